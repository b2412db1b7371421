/*
 * Checks how a cat's record turns into what the dossier shows: plan dates, age, status, group,
 * media and money texts, plus the sort keys and list helpers behind them. Qt Test calls a slot
 * ending in _data first to fill a table, then runs the slot of the same name once a row, where
 * QFETCH reads the columns by name and type. Days in the tables go through day(), so input and
 * expected value share one encoding. Where a result depends on the current day, that day is an
 * argument, so the outcome does not hang on the clock.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/cat_edits.h"
#include "shared/domain/cat/cat_money.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace domain_test;
using namespace cat_display;

namespace {
// The encoded value is dereferenced without a check, so y, m and d must form a real date.
qint64 day(int y, int m, int d)
{
    return *CalendarDate::encode(QDate(y, m, d));
}
} // namespace

class TestCatDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 65 days is the fallback when the stored length is absent, zero, negative or not a number; a
    // number sent as text, such as "63", is used. A breeding date of 0 means none is known.
    void planDays_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<qint64>("gest");
        QTest::addColumn<qint64>("bred");
        // The actual day lies 31 days before the planned one, so a row holding both shows which of
        // them was used.
        const qint64 a = day(2026, 3, 1), p = day(2026, 4, 1);
        QTest::newRow("none") << QJsonObject{} << qint64(65) << qint64(0);
        QTest::newRow("zero days") << QJsonObject{{"expected_production_days", 0}} << qint64(65) << qint64(0);
        QTest::newRow("negative") << QJsonObject{{"expected_production_days", -4}} << qint64(65) << qint64(0);
        QTest::newRow("text 63") << QJsonObject{{"expected_production_days", "63"}} << qint64(63) << qint64(0);
        QTest::newRow("letters") << QJsonObject{{"expected_production_days", "abc"}} << qint64(65) << qint64(0);
        QTest::newRow("planned only") << QJsonObject{{"plane_breeding_date", p}} << qint64(65) << p;
        // The actual date wins although the plan is later, so taking the larger of the two would
        // fail here.
        QTest::newRow("actual wins over later plan")
            << QJsonObject{{"plane_breeding_date", p}, {"actual_breeding_date", a}} << qint64(65) << a;
    }
    void planDays()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(qint64, gest);
        QFETCH(qint64, bred);
        QCOMPARE(gestDays(plan), gest);
        QCOMPARE(bredMs(plan), bred);
        // No breeding date means no due date: the result is 0, not 65 days after the epoch. Bred
        // on 2026-03-01 with 65 days gives 2026-05-05.
        QCOMPARE(dueMs(plan), bred == 0 ? 0 : bred + gest * CalendarDate::kDayMs);
    }

    // Only completed months count and left-over days are dropped: 2025-12-01 to 2026-03-02 is
    // three months and a day, and reads as 3 个月. Whole years leave the month part out, and a
    // birthday of 0 or one after today gives an empty text.
    void ages_data()
    {
        QTest::addColumn<qint64>("birthday");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("age");
        QTest::newRow("none") << qint64(0) << QDate(2026, 2, 28) << QString();
        // February has no 31st, so its last day does not complete the month.
        QTest::newRow("31 Jan to 28 Feb") << day(2026, 1, 31) << QDate(2026, 2, 28) << QStringLiteral("未满月");
        QTest::newRow("a day short of a year") << day(2025, 3, 15) << QDate(2026, 3, 14) << QStringLiteral("11 个月");
        QTest::newRow("one year") << day(2025, 3, 15) << QDate(2026, 3, 15) << QStringLiteral("1 岁");
        QTest::newRow("years and months") << day(2023, 12, 1) << QDate(2026, 3, 1) << QStringLiteral("2 岁 3 个月");
        QTest::newRow("three months") << day(2025, 12, 1) << QDate(2026, 3, 2) << QStringLiteral("3 个月");
        QTest::newRow("tomorrow") << day(2026, 3, 16) << QDate(2026, 3, 15) << QString();
    }
    void ages()
    {
        QFETCH(qint64, birthday);
        QFETCH(QDate, today);
        QFETCH(QString, age);
        QCOMPARE(ageOf(birthday, today), age);
    }

    // The age counts from the day the dossier shows as the birthday, also one sent as text.
    void birthdays_data()
    {
        // The column holds a QJsonValue so that one table can carry numbers, texts and an absent
        // value.
        QTest::addColumn<QJsonValue>("birthday");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("timestamp") << QJsonValue(day(2024, 3, 5)) << day(2024, 3, 5);
        QTest::newRow("timestamp as text") << QJsonValue(QString::number(day(2024, 3, 5))) << day(2024, 3, 5);
        QTest::newRow("a day as text") << QJsonValue("2024-03-05") << day(2024, 3, 5);
        // The time of day is dropped: 08:30 gives the same milliseconds as the bare day.
        QTest::newRow("a day and a time") << QJsonValue("2024-03-05 08:30:00") << day(2024, 3, 5);
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("zero") << QJsonValue(0) << qint64(0);
        QTest::newRow("zero as text") << QJsonValue("0") << qint64(0);
        QTest::newRow("not a day") << QJsonValue("soon") << qint64(0);
    }
    void birthdays()
    {
        QFETCH(QJsonValue, birthday);
        QFETCH(qint64, ms);
        QJsonObject cat;
        // Undefined stands for a record without the key, so nothing is inserted for that row.
        if (!birthday.isUndefined())
            cat.insert("birthday", birthday);
        QCOMPARE(birthdayMs(cat), ms);
    }

    // The 满月 is the first day the age reads a month.
    void fullMoon_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QDate>("fullMoon");
        QTest::newRow("mid-month") << QDate(2026, 11, 25) << QDate(2026, 12, 25);
        // When the next month lacks the day, the date moves on to the first of the month after
        // instead of falling back to its last day: 31 January 2026 gives 1 March, not 28 February.
        QTest::newRow("31 Jan") << QDate(2026, 1, 31) << QDate(2026, 3, 1);
        QTest::newRow("30 Jan") << QDate(2026, 1, 30) << QDate(2026, 3, 1);
        QTest::newRow("28 Jan") << QDate(2026, 1, 28) << QDate(2026, 2, 28);
        QTest::newRow("31 Dec") << QDate(2026, 12, 31) << QDate(2027, 1, 31);
        QTest::newRow("none") << QDate() << QDate();
    }
    void fullMoon()
    {
        QFETCH(QDate, born);
        QFETCH(QDate, fullMoon);
        QCOMPARE(fullMoonDay(born), fullMoon);
        // An invalid day has no encoded value to dereference, so the row without a birthday stops
        // before this part.
        if (born.isValid()) {
            const qint64 birthday = *CalendarDate::encode(born);
            // Ties fullMoonDay to ageOf: the day before must still read as under a month and the
            // day itself as one month. A change to month counting in just one of them breaks this.
            QCOMPARE(ageOf(birthday, fullMoon.addDays(-1)), QStringLiteral("未满月"));
            QCOMPARE(ageOf(birthday, fullMoon), QStringLiteral("1 个月"));
        }
    }

    // Label and group are decided separately. Category 2 is split by sex, 1 into stud and 2 into
    // dam, and without a sex the group is other while the label stays 现役. The tone travels through
    // the table as an int and is cast back for the comparison.
    void statusAndGroups_data()
    {
        QTest::addColumn<QJsonObject>("cat");
        QTest::addColumn<qint64>("preg");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("group");
        auto c = [](int category, int sex) { return QJsonObject{{"category", category}, {"sex", sex}}; };
        // A pregnancy of more than 0 days replaces the label of the category, but the cat stays in
        // the dam group.
        QTest::newRow("pregnant dam") << c(2, 2) << qint64(12) << QStringLiteral("妊娠 12 天") << int(CatTone::rose)
                                      << QStringLiteral("dam");
        QTest::newRow("kitten") << c(0, 1) << qint64(0) << QStringLiteral("幼宠") << int(CatTone::emerald)
                                << QStringLiteral("kitten");
        QTest::newRow("for sale") << c(1, 2) << qint64(0) << QStringLiteral("待售") << int(CatTone::gold)
                                  << QStringLiteral("sale");
        QTest::newRow("stud") << c(2, 1) << qint64(0) << QStringLiteral("种公") << int(CatTone::primary)
                              << QStringLiteral("stud");
        QTest::newRow("active, no sex") << c(2, 0) << qint64(0) << QStringLiteral("现役") << int(CatTone::primary)
                                        << QStringLiteral("other");
        // Sex splits category 2 only: this male in category 3 stays in reserve and does not become
        // a stud.
        QTest::newRow("reserve male") << c(3, 1) << qint64(0) << QStringLiteral("预备役") << int(CatTone::primary)
                                      << QStringLiteral("reserve");
        QTest::newRow("retired") << c(4, 2) << qint64(0) << QStringLiteral("退役") << int(CatTone::textFaint)
                                 << QStringLiteral("retired");
        QTest::newRow("sold as text") << QJsonObject{{"category", "5"}} << qint64(0) << QStringLiteral("已售")
                                      << int(CatTone::textFaint) << QStringLiteral("sold");
        // A category outside the known ones gives an empty label and still lands in a group, so
        // the cat is not lost from a grouped list.
        QTest::newRow("unknown") << c(9, 1) << qint64(0) << QString() << int(CatTone::textFaint)
                                 << QStringLiteral("other");
    }
    void statusAndGroups()
    {
        QFETCH(QJsonObject, cat);
        QFETCH(qint64, preg);
        QFETCH(QString, label);
        QFETCH(int, tone);
        QFETCH(QString, group);
        // The parentheses around the braced value keep its comma from splitting the macro's
        // arguments.
        QCOMPARE(catStatus(cat, preg), (CatStatusLabel{label, CatTone(tone)}));
        QCOMPARE(catGroupKey(cat), group);
    }

    // An unknown group key gets the label 其他 and an unknown plan status a dash, so neither shows
    // up blank.
    void labels()
    {
        QCOMPARE(catGroupLabel("stud"), QStringLiteral("种公"));
        QCOMPARE(catGroupLabel("reserve"), QStringLiteral("预备役"));
        QCOMPARE(catGroupLabel("nothing"), QStringLiteral("其他"));
        QCOMPARE(planDetailStatus(1), (CatStatusLabel{QStringLiteral("待生产"), CatTone::rose}));
        QCOMPARE(planDetailStatus(7).text, QStringLiteral("—"));
    }

    // The value may be a list or the JSON text of one. Entries are addresses or objects holding
    // one, and what does not start with a lower-case http scheme is dropped, as '3.jpg' is.
    void media_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("json text") << QJsonValue(jsonText(
            "['https://a/1.jpg', {'file_url': 'https://a/2.jpg'}, '3.jpg']"))
                                   << QStringList{"https://a/1.jpg", "https://a/2.jpg"};
        // A null url falls through to file_url, the number 5 is skipped, and the repeated address
        // stays twice, so the result follows the list's order without merging.
        QTest::newRow("list, url over file_url, duplicates kept")
            << jv("[{'url': 'https://a/1.jpg', 'file_url': 'https://b'}, 'https://a/1.jpg', 5, {'url': null, "
                  "'file_url': 'http://c'}]")
            << QStringList{"https://a/1.jpg", "https://a/1.jpg", "http://c"};
        // A bare address is not JSON, so it yields no entries rather than a single one.
        QTest::newRow("not json") << QJsonValue(QStringLiteral("https://a/1.jpg")) << QStringList{};
        QTest::newRow("map") << jv("{'url': 'https://a'}") << QStringList{};
        QTest::newRow("case matters") << jv("['HTTPS://a']") << QStringList{};
        QTest::newRow("null") << QJsonValue() << QStringList{};
    }
    void media()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, urls);
        QCOMPARE(mediaUrls(value), urls);
    }

    // Whole amounts show no decimals and fractions show two: 12800.5 becomes 12,800.50. Text that
    // does not parse as a number comes back as it was, which is also how "1,200" passes through.
    void money_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("whole") << "12800" << "12,800";
        QTest::newRow("fraction") << "12800.5" << "12,800.50";
        QTest::newRow("small") << "880" << "880";
        QTest::newRow("million") << " 1234567 " << "1,234,567";
        QTest::newRow("letters") << "abc" << "abc";
        QTest::newRow("grouped text is not a number") << "1,200" << "1,200";
    }
    void money()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(cat_money::money(in), out);
    }

    // Unlike money(), priceNum reads through the thousands comma, so "1,200" sorts as 1200. Text
    // without a number sorts as 0.
    void sortKeys()
    {
        QCOMPARE(cat_money::priceNum(QJsonObject{{"price", "1,200"}}), 1200.0);
        QCOMPARE(cat_money::priceNum(QJsonObject{{"price", "面议"}}), 0.0);
        QCOMPARE(cat_money::priceNum(QJsonObject{{"price", 99.5}}), 99.5);
        // A missing birthday becomes 2 to the power of 62, larger than any real timestamp, so such
        // cats come last in ascending order.
        QCOMPARE(cat_money::birthMs(QJsonObject{}), qint64(1) << 62);
        QCOMPARE(cat_money::birthMs(QJsonObject{{"birthday", 5}}), qint64(5));
    }

    // The two start values treat the same price differently. The sale one is rewritten as a
    // number, so 1200.50 becomes 1200.5, and is empty for zero, negatives and letters. The form
    // one keeps the stored text and empties only the exact text "0", so "0.00" stays.
    void prices_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("saleInit");
        QTest::addColumn<QString>("formInit");
        QTest::newRow("1200.00") << "1200.00" << "1200" << "1200.00";
        QTest::newRow("1200.50") << "1200.50" << "1200.5" << "1200.50";
        QTest::newRow("0") << "0" << "" << "";
        QTest::newRow("0.00") << "0.00" << "" << "0.00";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("letters") << "abc" << "" << "abc";
        QTest::newRow("negative") << "-5" << "" << "-5";
    }
    void prices()
    {
        QFETCH(QString, in);
        QFETCH(QString, saleInit);
        QFETCH(QString, formInit);
        QCOMPARE(cat_money::salePriceInit(in), saleInit);
        QCOMPARE(cat_money::formPriceInit(in), formInit);
    }

    // Ids 3 and '4' come from the first generation and 5 from the second. The id 0, the id 'x',
    // the bare 7 and 'junk' add nothing, and 3.7 brings no second 3. The order of first appearance
    // is kept.
    void offspringOnceEach()
    {
        const QJsonObject wall = jo("{'generations': [{'offspring': [{'id': 3}, {'id': '4'}, {'id': 0}, 7]},"
                                    " {'offspring': [{'id': 3.7}, {'id': 'x'}, {'id': 5}]}, 'junk']}");
        QList<qint64> ids;
        for (const QJsonObject &o : cat_edits::flattenOffspring(wall))
            ids.append(o.value("id").toVariant().toLongLong());
        QCOMPARE(ids, (QList<qint64>{3, 4, 5}));
    }

    // A plan belongs to a cat that is its father or its mother, with the id as a number or as
    // text. Plan 4 names no parents and must not match the id -1.
    void ownPlans()
    {
        const QList<QJsonObject> plans{jo("{'id': 1, 'father': {'id': 12}}"), jo("{'id': 2, 'mother': {'id': '12'}}"),
                                       jo("{'id': 3, 'father': {'id': 15}}"), jo("{'id': 4}")};
        QCOMPARE(cat_edits::plansOf(plans, 12).size(), 2);
        QCOMPARE(cat_edits::plansOf(plans, -1).size(), 0);
    }
};

// The class is defined in a .cpp file, so the .moc include has to stay below it: the generated
// code needs the full class definition.
MEWSTEAD_TEST(TestCatDisplay)
#include "test_cat_display.moc"
