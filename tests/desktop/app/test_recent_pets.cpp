/*
 * Checks the list of recent pets and the last group picked together, which Prefs holds as two
 * separate strings. Recording picks writes both: the picks go to the front of a list cut to 12,
 * and their ids become the group if there are at least two. Reading the group back looks its ids
 * up in the list, so it shrinks as pets drop out. The expected lists count on empty prefs once the
 * fixture is built.
 */
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/prefs/recent_pets.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

namespace {
QJsonObject cat(const QJsonValue &id, const QString &name = {}, const QString &thumb = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"thumb", thumb}};
}

// Keeps order and repeats, so comparing the result checks both as well as membership.
QList<qint64> ids(const QList<RecentPet> &pets)
{
    QList<qint64> out;
    for (const RecentPet &p : pets)
        out << p.id;
    return out;
}

QList<QJsonObject> cats(std::initializer_list<int> list)
{
    QList<QJsonObject> out;
    for (int id : list)
        out << cat(id, QStringLiteral("猫%1").arg(id));
    return out;
}
} // namespace

class TestRecentPets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picksMoveToTheFront()
    {
        BackendFixture f;
        RecentPets::record(cats({7, 3, 9}));
        // 7 is listed already, so it moves instead of repeating: 5,7 in front of what is left of
        // 7,3,9 gives 5,7,3,9.
        RecentPets::record(cats({5, 7}));
        QCOMPARE(ids(RecentPets::load()), (QList<qint64>{5, 7, 3, 9}));
        QCOMPARE(Prefs::recentCombo(), QStringLiteral("5,7"));
        QCOMPARE(ids(RecentPets::lastCombo()), (QList<qint64>{5, 7}));

        // One pick is no group, so this call also clears the "5,7" stored before.
        RecentPets::record(cats({3}));
        QCOMPARE(ids(RecentPets::load()), (QList<qint64>{3, 5, 7, 9}));
        QCOMPARE(Prefs::recentCombo(), QString());
        QVERIFY(RecentPets::lastCombo().isEmpty());
        QCOMPARE(RecentPets::load().first().toCat(), (QJsonObject{{"id", 3}, {"name", "猫3"}, {"thumb", ""}}));
    }

    void twelveKeptAllIdsInTheGroup()
    {
        BackendFixture f;
        QList<QJsonObject> thirteen;
        for (int i = 1; i <= 13; ++i)
            thirteen << cat(i);
        RecentPets::record(thirteen);
        QCOMPARE(RecentPets::load().size(), 12);
        // The cut to 12 applies to the list alone. The group string keeps all 13 ids, but only 12
        // of them can still be looked up.
        QCOMPARE(Prefs::recentCombo(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13"));
        QCOMPARE(RecentPets::lastCombo().size(), 12);
    }

    void groupOutOfTheList()
    {
        BackendFixture f;
        RecentPets::record(cats({1, 2}));
        for (int i = 100; i < 111; ++i)
            RecentPets::record(cats({i}));
        // 1 is now the 12th pet and 2 fell out: the group has one pet left.
        QCOMPARE(Prefs::recentCombo(), QString());
        // The single picks cleared the group, so it is set by hand. Of "1,2" only 1 is still
        // listed, and one pet does not make a group.
        Prefs::setRecentCombo(QStringLiteral("1,2"));
        QVERIFY(RecentPets::lastCombo().isEmpty());
        // x is skipped and the space before 109 is accepted. The result follows the order of this
        // string, not of the list, where 110 and 109 stand before 1.
        Prefs::setRecentCombo(QStringLiteral("1,x,110, 109"));
        QCOMPARE(ids(RecentPets::lastCombo()), (QList<qint64>{1, 110, 109}));
    }

    void unusableIdsChangeNothing()
    {
        BackendFixture f;
        RecentPets::record(cats({4, 8}));
        const QString before = Prefs::recentPets();
        // Missing, zero, negative, non-numeric, null and array ids are all refused. With no usable
        // id left, the call must not count as a small pick, which would clear the group.
        RecentPets::record({QJsonObject{{"name", "无名"}}, cat(0), cat(-3), cat("abc"), cat(QJsonValue::Null),
                            cat(QJsonArray{1})});
        RecentPets::record({});
        QCOMPARE(Prefs::recentPets(), before);
        QCOMPARE(Prefs::recentCombo(), QStringLiteral("4,8"));
    }

    void idForms()
    {
        BackendFixture f;
        // Text is trimmed and parsed, and 12.9 loses its fraction. 12 then appears twice: repeats
        // within one call are not merged.
        RecentPets::record({cat("12", "a"), cat(12.9, "b"), cat(" 30 ", "c")});
        QCOMPARE(ids(RecentPets::load()), (QList<qint64>{12, 12, 30}));
        RecentPets::record({QJsonObject{{"id", 5}, {"name", 77}, {"thumb", QJsonValue::Null}}});
        const RecentPet p = RecentPets::load().first();
        QCOMPARE(p.name, QStringLiteral("77"));
        QCOMPARE(p.thumb, QString());
    }

    void namesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("thumb");
        QTest::newRow("colon") << "咪:咪" << "https://p/1.jpg?x=1:2";
        QTest::newRow("bar") << "a|b" << "||";
        QTest::newRow("backslash") << "C:\\cats\\" << "\\";
        // Text that already looks like an escape must come back as typed. Unless the backslash is
        // itself escaped, \c would be read as a colon.
        QTest::newRow("escape lookalikes") << "\\c\\p\\\\" << "\\cp:|\\";
        QTest::newRow("empty") << "" << "";
    }
    void namesRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, thumb);
        BackendFixture f;
        // The final order is 3, 2, 9, so each text is tried as name and as thumb, and at both ends
        // of the stored string.
        RecentPets::record({cat(2, "plain"), cat(9, name, thumb)});
        RecentPets::record({cat(3, thumb, name)});
        const QList<RecentPet> pets = RecentPets::load();
        QCOMPARE(pets.size(), 3);
        QCOMPARE(pets[0], (RecentPet{3, thumb, name}));
        QCOMPARE(pets[2], (RecentPet{9, name, thumb}));
        QCOMPARE(RecentPets::decode(RecentPets::encode(pets)), pets);
    }

    void storedFormIsRead()
    {
        BackendFixture f;
        // Bars separate pets and colons separate fields, with \c and \p standing for the two
        // characters inside a field. The empty entry and ids 0, abc and -2 are dropped, 7 is
        // dropped for lacking a third field, and 8 keeps its first three and ignores "extra".
        Prefs::setRecentPets(QStringLiteral("5:小白:https\\c//p/5.jpg||0:x:y|7:only|abc:q:r|8:多\\p余:t:extra|-2:n:t"));
        const QList<RecentPet> pets = RecentPets::load();
        QCOMPARE(pets, (QList<RecentPet>{{5, "小白", "https://p/5.jpg"}, {8, "多|余", "t"}}));
        Prefs::setRecentPets(QString());
        QVERIFY(RecentPets::load().isEmpty());
    }
};
MEWSTEAD_TEST(TestRecentPets)
#include "test_recent_pets.moc"
