// What the cat form and the dossier's 编辑父母 ask about before they save: a parent that closes a
// loop in the pedigree (at any depth its known ancestors reach) or is of the other sex is
// refused, a parent born on or after the cat, a sire who is the dam's own son, a dam who is
// the sire's own daughter and a second cat of one name are warned about.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_form_checks.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace cat_form;

namespace {

// The day must be a real date, since the encoded value is dereferenced unchecked.
qint64 day(int y, int m, int d)
{
    return *CalendarDate::encode(QDate(y, m, d));
}

// A parent id of 0 means that the parent is unknown. The record has no sex, which the checks let
// pass, so a row that is about the sex has to insert it.
QJsonObject cat(qint64 id, const char *name, qint64 birthday, qint64 father = 0, qint64 mother = 0)
{
    return QJsonObject{{"id", id}, {"name", QString::fromUtf8(name)}, {"birthday", birthday},
                       {"father_id", father}, {"mother_id", mother}};
}

} // namespace

// Each row tries one pair of parents and a list of similarly named cats on the same kitten, 团子,
// born on 2025-05-01. A refusal and warnings are separate results, and the rows with a refusal
// expect no warnings beside it.
class TestCatFormChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A catId of 0 is a cat not saved yet, so it cannot be its own parent or ancestor.
    void parentsAndNames_data()
    {
        QTest::addColumn<qint64>("catId");
        QTest::addColumn<QJsonObject>("father");
        QTest::addColumn<QJsonObject>("mother");
        QTest::addColumn<QJsonArray>("sameName");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("warnings");
        // This must stay the day that parentsAndNames() passes to checkCatForm, or the birthday
        // rows no longer test the boundary.
        const qint64 born = day(2025, 5, 1);
        const QJsonObject sire = cat(3, "墨砚", day(2021, 1, 1));
        const QJsonObject dam = cat(6, "云朵", day(2022, 2, 2));
        QTest::newRow("sound") << qint64(0) << sire << dam << QJsonArray{} << QString() << QStringList{};
        QTest::newRow("no parents") << qint64(12) << QJsonObject{} << QJsonObject{} << QJsonArray{} << QString()
                                    << QStringList{};
        QTest::newRow("a father born after") << qint64(0) << cat(3, "墨砚", day(2025, 6, 1)) << dam << QJsonArray{}
                                             << QString()
                                             << QStringList{u"父(种公)「墨砚」生于 2025-06-01,不早于这只猫的生日 2025-05-01"_qs};
        // A birthday sent as text must give the same warning as the timestamp in the row before.
        QJsonObject textBorn = sire;
        textBorn.insert("birthday", "2025-06-01");
        QTest::newRow("a father born after, his day sent as text")
            << qint64(0) << textBorn << dam << QJsonArray{} << QString()
            << QStringList{u"父(种公)「墨砚」生于 2025-06-01,不早于这只猫的生日 2025-05-01"_qs};
        // The boundary case: born on the same day is already too late for a parent.
        QTest::newRow("a mother born the same day") << qint64(0) << sire << cat(6, "云朵", born) << QJsonArray{} << QString()
                                                    << QStringList{u"母(种母)「云朵」生于 2025-05-01,不早于这只猫的生日 2025-05-01"_qs};
        // The father's mother_id is 6, the id of the chosen dam.
        QTest::newRow("the dam's own son") << qint64(0) << cat(3, "墨砚", day(2023, 1, 1), 9, 6) << dam << QJsonArray{}
                                           << QString() << QStringList{u"父(种公)「墨砚」是母(种母)「云朵」自己生的"_qs};
        QTest::newRow("the sire's own daughter") << qint64(0) << sire << cat(6, "云朵", day(2023, 1, 1), 3, 0)
                                                 << QJsonArray{} << QString()
                                                 << QStringList{u"母(种母)「云朵」是父(种公)「墨砚」自己的女儿"_qs};
        QTest::newRow("itself") << qint64(12) << cat(12, "雪球", day(2021, 1, 1)) << dam << QJsonArray{}
                                << u"父(种公)不能是它自己"_qs << QStringList{};
        // The mother's father_id is 12, the cat being edited, so the loop shows in her own record.
        QTest::newRow("its own kitten") << qint64(12) << sire << cat(6, "云朵", day(2026, 1, 1), 12, 0) << QJsonArray{}
                                        << u"母(种母)「云朵」是这只猫的孩子,不能当它的母(种母)"_qs << QStringList{};
        // Neither parent, 20 or 21, is the cat itself, so this loop can be found only through the
        // ancestors filled in by parentsAndNames().
        QJsonObject grandchild = cat(7, "小满", day(2024, 1, 1), 20, 21);
        grandchild.insert("sex", 2);
        QTest::newRow("its own grandkitten") << qint64(12) << sire << grandchild << QJsonArray{}
                                             << u"母(种母)「小满」是这只猫的后代,不能当它的母(种母)"_qs << QStringList{};
        QJsonObject queen = cat(6, "云朵", day(2022, 2, 2));
        queen.insert("sex", 2);
        QTest::newRow("a father who is no male") << qint64(0) << queen << dam << QJsonArray{}
                                                 << u"父(种公)「云朵」不是公猫"_qs << QStringList{};
        // Names are compared whole after trimming: " 团子 " matches and 团子二号 does not, so the
        // warning names #41.
        QTest::newRow("a second of one name") << qint64(0) << QJsonObject{} << QJsonObject{}
                                              << QJsonArray{cat(40, "团子二号", 0), cat(41, " 团子 ", 0)} << QString()
                                              << QStringList{u"已经有一只叫「团子」的猫了(#41)"_qs};
        // The cat being edited is itself among those of its name and must not be warned about.
        QTest::newRow("its own name") << qint64(41) << QJsonObject{} << QJsonObject{} << QJsonArray{cat(41, "团子", 0)}
                                      << QString() << QStringList{};
    }
    void parentsAndNames()
    {
        QFETCH(qint64, catId);
        QFETCH(QJsonObject, father);
        QFETCH(QJsonObject, mother);
        QFETCH(QJsonArray, sameName);
        QList<QJsonObject> named;
        for (const QJsonValue &v : sameName)
            named << v.toObject();
        // The ancestors are set by hand for the one row whose mother has the id 7. The 12 among
        // them is the edited cat, which makes her its descendant.
        ParentFacts dam = parentFacts(mother);
        // The grandkitten's father (#20) is a kitten of the cat's.
        if (dam.id == 7)
            dam.ancestors = {20, 12, 21};
        const FormChecks checks = checkCatForm(catId, QStringLiteral("团子"), day(2025, 5, 1), parentFacts(father),
                                               dam, named);
        // QTEST compares with the named column of the current row, and a missing refusal is turned
        // into the empty text that the table uses for none.
        QTEST(checks.refusal.value_or(QString()), "refusal");
        QTEST(checks.warnings, "warnings");
    }
};

MEWSTEAD_TEST(TestCatFormChecks)
#include "test_cat_form_checks.moc"
