// Bookkeeping amounts, colours, days, the category tree and the record body.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/finance/bookkeeping.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QTest>

using namespace finance;
using domain_test::jv;

// The tables hold JSON in the single-quoted form that jv understands, so a row chooses the type as
// well as the value: 12.5 is a number, '12.5' a text.
class TestBookkeeping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moneyText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimals") << "1234.5" << "¥1,234.50";
        QTest::newRow("negative") << "-5" << "-¥5.00";
        QTest::newRow("negative grouped") << "-1234.5" << "-¥1,234.50";
        QTest::newRow("text with blanks") << "' 12.5 '" << "¥12.50";
        // Grouping has to follow rounding: 999.999 gains its thousands separator only once it has
        // become 1000.00.
        QTest::newRow("rounds up") << "999.999" << "¥1,000.00";
        // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not
        // 1.01.
        QTest::newRow("half follows the double") << "1.005" << "¥1.00";
        QTest::newRow("hundred") << "100" << "¥100.00";
        QTest::newRow("zero") << "0" << "¥0.00";
        // The sign must not come from the sign bit, or this would show as -¥0.00.
        QTest::newRow("negative zero") << "-0.0" << "¥0.00";
        QTest::newRow("absent") << "null" << "¥0.00";
        // The comma is not stripped: the whole text is unreadable and counts as 0, neither 1200
        // nor 1.
        QTest::newRow("separator is unreadable") << "'1,200'" << "¥0.00";
    }
    void moneyText()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid while jv reads it.
        QCOMPARE(money(jv(json.toUtf8().constData())), text);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("argb"); // empty: the grey fallback
        // Six digits get a full alpha of ff; eight digits are read with the alpha first.
        QTest::newRow("lower case with #") << "'#ff5252'" << "#ffff5252";
        QTest::newRow("bare") << "'FF5252'" << "#ffff5252";
        QTest::newRow("alpha") << "'#80FF5252'" << "#80ff5252";
        QTest::newRow("0x prefix") << "'0xFFFF5252'" << "#ffff5252";
        // QColor itself would accept a name or three digits, so the reader has to check for six or
        // eight hex digits on its own.
        QTest::newRow("name") << "'red'" << "";
        QTest::newRow("empty") << "''" << "";
        QTest::newRow("three digits") << "'#FFF'" << "";
        QTest::newRow("absent") << "null" << "";
    }
    void colours()
    {
        QFETCH(QString, json);
        QFETCH(QString, argb);
        const std::optional<QRgb> c = catColorArgb(jv(json.toUtf8().constData()));
        QCOMPARE(c ? QColor::fromRgba(*c).name(QColor::HexArgb) : QString(), argb);
    }

    void days()
    {
        // Zero and negative values mean no date and show a dash; 1 ms is already a real instant.
        QCOMPARE(ymd(0), u"—"_qs);
        QCOMPARE(ymd(-1), u"—"_qs);
        // An instant reads as its Beijing day, whatever the machine's zone.
        const QDateTime late(QDate(2025, 3, 7), QTime(23, 30), QTimeZone(8 * 3600));
        QCOMPARE(ymd(late.toMSecsSinceEpoch()), u"2025-03-07"_qs);
        // One hour on it is 00:30 on the 8th in Beijing but still 16:30 on the 7th in UTC, so a
        // reading in UTC would fail here.
        QCOMPARE(ymd(late.addSecs(3600).toMSecsSinceEpoch()), u"2025-03-08"_qs);
        QCOMPARE(ymd(1), u"1970-01-01"_qs);
    }

    // A picked day (00:00 in UTC+8) is that day in every zone; another value is an instant, read
    // as its Beijing day (a record saved half an hour after another shows the same day or a later one).
    void recordDays()
    {
        // This midnight is 16:00 on 6 March in UTC; reading it there would show the day before.
        const qint64 picked = *CalendarDate::encode(QDate(2025, 3, 7));
        QCOMPARE(recordYmd(picked), u"2025-03-07"_qs);
        QCOMPARE(recordMonthDay(picked), u"03-07"_qs);
        QCOMPARE(recordYmd(picked + 30 * 60'000), u"2025-03-07"_qs);
        const QDateTime late(QDate(2025, 3, 9), QTime(23, 30), QTimeZone(8 * 3600));
        QCOMPARE(recordYmd(late.toMSecsSinceEpoch()), u"2025-03-09"_qs);
        // The half hour lands exactly on midnight, the form a picked day has, and both readings
        // agree on the 10th.
        QCOMPARE(recordYmd(late.addSecs(1800).toMSecsSinceEpoch()), u"2025-03-10"_qs);
        QCOMPARE(recordMonthDay(QDateTime(QDate(2025, 3, 9), QTime(0, 10), QTimeZone(8 * 3600)).toMSecsSinceEpoch()), u"03-09"_qs);
        QCOMPARE(recordYmd(0), u"—"_qs);
        QCOMPARE(recordMonthDay(-5), u"—"_qs);
    }

    void recordPetsInEitherForm()
    {
        const QJsonObject maps = domain_test::jv("{'pets': [{'id': 5, 'name': 'a'}, 7], 'pet_ids': [9]}").toObject();
        // Maps in "pets" win over "pet_ids", so 9 is not used, and the 7 that is not a map is
        // skipped.
        QCOMPARE(recordPets(maps), (QList<QJsonObject>{QJsonObject{{"id", 5}, {"name", "a"}}}));
        // With "pets" empty the ids take over, as a number, a text or a map with an id; 'x' and 0
        // are dropped.
        const QJsonObject ids = domain_test::jv("{'pets': [], 'pet_ids': [5, '6', {'id': 7}, 'x', 0]}").toObject();
        QCOMPARE(recordPets(ids), (QList<QJsonObject>{QJsonObject{{"id", 5}}, QJsonObject{{"id", 6}}, QJsonObject{{"id", 7}}}));
        QVERIFY(holdsPets(ids));
        // holdsPets asks whether the record carries the pet keys, not whether it has pets: an
        // empty list still counts.
        QVERIFY(holdsPets(QJsonObject{{"pets", QJsonArray{}}}));
        QVERIFY(!holdsPets(QJsonObject{{"id", 9}}));
        QVERIFY(recordPets(QJsonObject{{"id", 9}}).isEmpty());
        // A body that is not to touch the pets leaves "pet_ids" out.
        RecordDraft draft{0, 3, u"5"_qs, QString(), 1, {}};
        draft.sendPets = false;
        // std::get throws if recordBody refused the draft, so the draft needs a category and a
        // valid amount even though only the pets matter here.
        QVERIFY(!std::get<QJsonObject>(recordBody(draft)).contains("pet_ids"));
    }

    void categoryTree()
    {
        // The ids come as text, integer and 32.0 and still have to match; the stray 5 is no
        // subcategory.
        const QJsonObject food = domain_test::jv("{'id': '3', 'subcategories': [{'id': 31}, 5, {'id': 32.0}]}").toObject();
        const QJsonObject rent = domain_test::jv("{'id': 4}").toObject();
        QCOMPARE(subsOf(food).size(), 2);
        // The id of a subcategory leads to the top category that holds it, and a top category's
        // own id leads to itself. An unknown id gives nothing.
        QCOMPARE(selectedTop({rent, food}, 32).value_or(QJsonObject()), food);
        QCOMPARE(selectedTop({rent, food}, 4).value_or(QJsonObject()), rent);
        QVERIFY(!selectedTop({rent, food}, 9));
        QVERIFY(subsOf(rent).isEmpty());
    }

    void recordFields()
    {
        QCOMPARE(amountFieldText(QJsonObject{{"amount", 88}}), u"88.00"_qs);
        // An unreadable amount fills the field with 0.00, but a missing one leaves it empty.
        QCOMPARE(amountFieldText(QJsonObject{{"amount", "x"}}), u"0.00"_qs);
        QCOMPARE(amountFieldText(QJsonObject{}), QString());
        // An empty note counts as missing, so the description is shown.
        QCOMPARE(noteOf(QJsonObject{{"note", ""}, {"description", "d"}}), u"d"_qs);
    }

    void bodies_data()
    {
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("result"); // the sent amount, or the refusal
        // Both fields are wrong here, which fixes the order: the category is checked before the
        // amount.
        QTest::newRow("no category first") << qint64(0) << "" << "请选择分类";
        QTest::newRow("zero") << qint64(3) << "0" << "请输入有效金额";
        QTest::newRow("zero decimals") << qint64(3) << "0.00" << "请输入有效金额";
        QTest::newRow("lone point") << qint64(3) << "." << "请输入有效金额";
        QTest::newRow("two points") << qint64(3) << "1.2.3" << "请输入有效金额";
        // Extra decimals are refused, not rounded away.
        QTest::newRow("a third decimal") << qint64(3) << "0.004" << "金额最多两位小数(到分)";
        // This breaks the size and the decimals rule at once; the size message has to come first.
        QTest::newRow("past what the record holds") << qint64(3) << "99999999999.999" << "金额最多 9,999,999.99 元";
        QTest::newRow("the largest") << qint64(3) << "9999999.99" << "9999999.99";
        QTest::newRow("one decimal") << qint64(3) << " 12.3 " << "12.30";
        QTest::newRow("whole") << qint64(3) << "7" << "7.00";
    }
    void bodies()
    {
        QFETCH(qint64, category);
        QFETCH(QString, amount);
        QFETCH(QString, result);
        // The result is either the body or the text of a refusal, and the row's result column is
        // compared with whichever came back.
        const auto body = recordBody(RecordDraft{1, category, amount, u"  疫苗 "_qs, 1700000000000, {5, 6}});
        if (const QString *refusal = std::get_if<QString>(&body)) {
            QCOMPARE(*refusal, result);
            return;
        }
        const QJsonObject b = std::get<QJsonObject>(body);
        // The amount is sent as text with two decimals, so " 12.3 " goes out as 12.30.
        QCOMPARE(b.value("amount").toString(), result);
        QCOMPARE(b.value("note").toString(), u"疫苗"_qs);
        QCOMPARE(b.value("type").toInt(), 1);
        QCOMPARE(b.value("category_id").toInteger(), category);
        QCOMPARE(b.value("record_date").toInteger(), 1700000000000);
        QCOMPARE(b.value("pet_ids").toArray(), (QJsonArray{5, 6}));
    }
};
MEWSTEAD_TEST(TestBookkeeping)

#include "test_bookkeeping.moc"
