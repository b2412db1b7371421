/*
 * Checks how a cat's JSON record becomes the labelled rows of its dossier: the text shown, whether
 * the row counts as filled, what it opens and what it copies. Rows are looked up by label, and the
 * length of the whole list is compared too, so a row that appears or vanishes by accident fails
 * even if the one looked up is right. Where an age or a date matters, today is passed in.
 */
#include "shared/domain/cat/dossier_list.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

namespace {
// Returns a pointer into the given list, or nullptr when no row has the label. The pointer is good
// only while that list lives, so callers keep the list in a local variable and don't pass a
// temporary.
const DossierEntry *find(const QList<DossierEntry> &list, const QString &label)
{
    for (const DossierEntry &e : list)
        if (e.label == label)
            return &e;
    return nullptr;
}
} // namespace

class TestDossierList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty record already gives 12 rows. Only a chip key, even with an empty value, or a
    // caretaker brings the total to 13.
    void entries_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value"); // "<absent>" when the row is not there
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("total");
        // The filled value of an absent row is never compared, as the test returns before that.
        QTest::newRow("no chip key") << QJsonObject{} << "芯片号" << "<absent>" << false << 12;
        QTest::newRow("empty chip") << QJsonObject{{"microchip_no", ""}} << "芯片号" << "未登记" << false << 13;
        // Blood 4 and blood 0 show the same words; only filled separates them, so a check of the
        // text alone would miss a mix-up.
        QTest::newRow("blood 4") << QJsonObject{{"blood", 4}} << "血型" << "未验" << true << 12;
        QTest::newRow("blood 0") << QJsonObject{{"blood", 0}} << "血型" << "未验" << false << 12;
        // The number arrives as text here and must be read like a numeric 3.
        QTest::newRow("blood 3") << QJsonObject{{"blood", "3"}} << "血型" << "AB 型" << true << 12;
        QTest::newRow("price 0") << QJsonObject{{"price", "0"}} << "售价" << "未定价" << false << 12;
        // Unlike "0", this text counts as a set price, so the row is filled and shows ¥0.
        QTest::newRow("price 0.00") << QJsonObject{{"price", "0.00"}} << "售价" << "¥0" << true << 12;
        // Prices in the list's one form, whatever form the service stored them in.
        QTest::newRow("price 4200.00") << QJsonObject{{"price", "4200.00"}} << "售价" << "¥4,200" << true << 12;
        QTest::newRow("price 4200.5") << QJsonObject{{"price", "4200.5"}} << "售价" << "¥4,200.50" << true << 12;
        // The sale price is looked up under its own label, yet the total stays at 12, so a sold
        // cat gets no extra row.
        QTest::newRow("sold") << QJsonObject{{"category", 5}, {"sold_price", "8800"}} << "成交价" << "¥8,800" << true << 12;
        QTest::newRow("no category") << QJsonObject{} << "档案分类" << "成长期" << true << 12;
        // A colour without a breed is shown but doesn't make the row filled.
        QTest::newRow("colour only") << QJsonObject{{"color", "蓝"}} << "品种毛色" << "蓝" << false << 12;
        // Null means nobody has answered, while 0 in the next row is an answer, "not neutered",
        // and counts as filled.
        QTest::newRow("neutered null") << QJsonObject{{"is_neutered", QJsonValue()}} << "绝育" << "未登记" << false << 12;
        QTest::newRow("neutered 0") << QJsonObject{{"is_neutered", 0}} << "绝育" << "未绝育" << true << 12;
        // The upper-case extension and the query after it must not keep the file from counting as
        // uploaded.
        QTest::newRow("pdf certificates")
            << QJsonObject{{"pedigree_cert_url", QJsonArray{"https://x/a.PDF?sig=1"}}} << "血统证书" << "已上传" << true << 12;
        QTest::newRow("gene reports") << QJsonObject{{"gene_photos", QJsonArray{"https://x/a.jpg", "https://x/b.jpg"}}}
                                      << "基因报告" << "2 份" << true << 12;
        // The id is turned into a name through the map that the test passes to entries, where 3 is
        // 小林.
        QTest::newRow("caretaker") << QJsonObject{{"caretaker_id", 3}} << "饲养员" << "小林" << true << 13;
        // The titles come as JSON inside a string: it is parsed, " GC " is trimmed, the blank
        // title is dropped, and the rest is joined to the registered name.
        QTest::newRow("titles as JSON text")
            << QJsonObject{{"titles", "[\" GC \", \"\"]"}, {"registered_name", "Snow"}} << "登记名" << "GC · Snow" << true << 12;
    }
    void entries()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(bool, filled);
        QFETCH(int, total);
        const QList<DossierEntry> list = dossier_list::entries(record, {{3, QStringLiteral("小林")}}, QDate(2026, 1, 1));
        QCOMPARE(list.size(), total);
        const DossierEntry *e = find(list, label);
        if (value == u"<absent>") {
            QVERIFY(!e);
            return;
        }
        QVERIFY(e);
        QCOMPARE(e->value, value);
        QCOMPARE(e->filled, filled);
    }

    void onlyPdfCertificatesOpenNothing()
    {
        const auto pdf = dossier_list::entries(QJsonObject{{"pedigree_cert_url", QJsonArray{"https://x/a.pdf"}}}, {});
        QCOMPARE(find(pdf, "血统证书")->action, DossierEntryAction::none);
        // One image among the files is enough to give the row its action; with only a PDF it has
        // none.
        const auto img = dossier_list::entries(
            QJsonObject{{"pedigree_cert_url", QJsonArray{"https://x/a.pdf", "https://x/b.png"}}}, {});
        QCOMPARE(find(img, "血统证书")->action, DossierEntryAction::certificates);
        // The gene row acts also without reports.
        QCOMPARE(find(pdf, "基因报告")->action, DossierEntryAction::genePhotos);
    }

    // Valid minutes run from 0 to 1439, which is 23 * 60 + 59. Values outside are left out of the
    // line, neither clamped nor wrapped, and 0 is a real time, midnight.
    void birthMinutes_data()
    {
        QTest::addColumn<QJsonValue>("minutes");
        QTest::addColumn<QString>("line");
        QTest::newRow("1439") << QJsonValue(1439) << "2025-01-01 · 23:59 · 1 岁";
        QTest::newRow("0") << QJsonValue(0) << "2025-01-01 · 00:00 · 1 岁";
        QTest::newRow("1440") << QJsonValue(1440) << "2025-01-01 · 1 岁";
        QTest::newRow("-1") << QJsonValue(-1) << "2025-01-01 · 1 岁";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "2025-01-01 · 1 岁";
    }
    void birthMinutes()
    {
        QFETCH(QJsonValue, minutes);
        QFETCH(QString, line);
        QJsonObject r{{"birthday", *CalendarDate::encode(QDate(2025, 1, 1))}};
        // An undefined value is not inserted, so the "absent" row tests a record without the key.
        if (!minutes.isUndefined())
            r.insert("birth_minutes", minutes);
        QCOMPARE(dossier_list::birthLineOf(r, QDate(2026, 1, 1)), line);
    }

    void microchipShowsGroupsAndCopiesTheDigits()
    {
        const auto list = dossier_list::entries(
            QJsonObject{{"microchip_no", " 900123456789012 "}, {"microchip_at", "2024-05-01"}}, {});
        const DossierEntry *chip = find(list, "芯片号");
        QVERIFY(chip && chip->filled);
        QCOMPARE(chip->copyText, QStringLiteral("900123456789012"));
        // Only a difference is required, so the grouping of the shown number can change without
        // breaking this test; the copied text must stay the bare, trimmed digits.
        QVERIFY(chip->value != chip->copyText);
        QCOMPARE(chip->sub, QStringLiteral("2024-05-01 植入"));
    }
};

MEWSTEAD_TEST(TestDossierList)
#include "test_dossier_list.moc"
