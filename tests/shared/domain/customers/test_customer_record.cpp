// The customer record's readers: kind, tabs, row and hero texts, relative
// days, money, the phone mask, the points ledger and the inputs of the actions.
#include "shared/domain/customers/customer_record.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace customers;
using domain_test::jsonOf;

namespace {
QJsonObject rec(const char *json)
{
    // Text that does not parse would give an empty object, and a mistyped record would then pass
    // as a customer without any fields.
    return QJsonDocument::fromJson(jsonOf(json)).object();
}
// U+2212, the typographic minus, is not the ASCII hyphen. Expected amounts must be built with it,
// since a text with "-" would compare unequal.
const QString kMinus = QStringLiteral("\u2212");
} // namespace

// Each slot with a matching _data slot runs once per row; the others build their records in place.
// Wherever a result depends on today, the test passes the moment in, so that the outcome does not
// change with the clock. Records are loosely typed on purpose: numbers also arrive as text, and
// fields may be missing, empty or 0.
class TestCustomerRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kind_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        // Pets outrank the level: with level 2 as well, this customer is still a parent and not a
        // member.
        QTest::newRow("pets without the tag") << "{'cats': [{'id': 1}], 'member_level': 2}" << "parent" << "家长";
        QTest::newRow("the tag without pets") << "{'tags': ['parent']}" << "parent" << "家长";
        // Entries of "cats" count when they are maps; with a number and a text alone the customer
        // has no pets.
        QTest::newRow("non-map pets are skipped") << "{'cats': [1, 'x']}" << "visitor" << "访客";
        // A booking stored as 0 is still a booking here, though events further down makes no
        // timeline entry of it.
        QTest::newRow("booking at 0 is a lead") << "{'member_level': 0, 'reserved_at': 0}" << "lead" << "线索";
        QTest::newRow("visits make a lead") << "{'visit_count': '3'}" << "lead" << "线索";
        QTest::newRow("nothing is a visitor") << "{'member_level': 0}" << "visitor" << "访客";
        QTest::newRow("level 1") << "{'member_level': 1}" << "member" << "金卡";
        // The level may arrive as text. 3 is the highest level with a card name here; 4 falls back
        // to the plain "会员".
        QTest::newRow("level 3") << "{'member_level': '3'}" << "member" << "黑钻";
        QTest::newRow("level 4") << "{'member_level': 4}" << "member" << "会员";
    }
    void kind()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QFETCH(QString, label);
        const CustomerKind k = custKind(rec(json.toUtf8().constData()));
        QCOMPARE(k.key, key);
        QCOMPARE(k.label, label);
    }

    void tabsAndRowTests()
    {
        QCOMPARE(filterTabs(false).size(), 5);
        // The position matters as well as the label: with the flag set, the goods buyers' tab must
        // be the third.
        QCOMPARE(filterTabs(true).at(2).second, u"买过用品"_qs);
        // The goods tab becomes a tag query for the server. Gold gives an empty filter, so a gold
        // row has to be told from the others by rowMatches.
        QCOMPARE(serverFilter(u"goods_buyer"_qs), (QJsonObject{{"tag", "goods_buyer"}}));
        QVERIFY(serverFilter(u"gold"_qs).isEmpty());
        const QJsonObject member = rec("{'member_level': 2, 'tags': ['stored_value', 'goods_buyer']}");
        QVERIFY(rowMatches(member, u"potential"_qs)); // members too
        QVERIFY(rowMatches(member, u"black"_qs));
        QVERIFY(!rowMatches(member, u"gold"_qs));
        // A level past the two cards (one the merchant made) reads "会员" and is counted under neither.
        QVERIFY(rowMatches(rec("{'member_level': 3}"), u"black"_qs));
        for (const char *level : {"{'member_level': 4}", "{'member_level': 10}"}) {
            QCOMPARE(custKind(rec(level)).label, u"会员"_qs);
            QVERIFY(!rowMatches(rec(level), u"black"_qs));
            QVERIFY(!rowMatches(rec(level), u"gold"_qs));
        }
        QVERIFY(rowMatches(member, u"stored_value"_qs));
        // The texts come in a fixed order, not the record's: stored_value stands first in the tags
        // but is listed second.
        QCOMPARE(extraTags(member), (QStringList{u"买过用品"_qs, u"储值客户"_qs}));
        // A parent is left out of "potential", although a member is let in.
        QVERIFY(!rowMatches(rec("{'tags': ['parent']}"), u"potential"_qs));
        // The list counts as having no customers when both numbers are 0 and the object between
        // them is empty; the next two lines change one argument each, and either change is enough
        // to make it false.
        QVERIFY(noCustomers(0, {}, 0));
        QVERIFY(!noCustomers(0, QJsonObject{{"user_name", "x"}}, 0));
        QVERIFY(!noCustomers(1, {}, 0));
    }

    void names_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::newRow("user name") << "{'user_name': 'a', 'nickname': 'b'}" << "a";
        // An empty user_name is passed over like a missing one, and the nickname comes before the
        // phone.
        QTest::newRow("nickname") << "{'user_name': '', 'nickname': 'b', 'phone': '1'}" << "b";
        // A phone stored as a JSON number exceeds 32 bits and must still come out digit by digit,
        // with no exponent.
        QTest::newRow("phone") << "{'phone': 13800000000}" << "13800000000";
        QTest::newRow("none") << "{}" << "客户";
    }
    void names()
    {
        QFETCH(QString, json);
        QFETCH(QString, name);
        QCOMPARE(userName(rec(json.toUtf8().constData())), name);
    }

    void relativeDays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("today") << "2026-06-15" << "今天";
        // A date ahead of now is shown as today rather than as a negative number of days.
        QTest::newRow("tomorrow") << "2026-06-16" << "今天";
        QTest::newRow("yesterday") << "2026-06-14" << "昨天";
        // Only 31 minutes separate 23:59 from the 00:30 passed as now, yet it reads as yesterday:
        // calendar days are counted, not spans of 24 hours.
        QTest::newRow("late yesterday with a time") << "2026-06-14 23:59:00" << "昨天";
        QTest::newRow("29 days") << "2026-05-17" << "29 天前";
        // Months are whole lots of 30 days: 45 / 30 gives 1, and 364 / 30 in the next row gives
        // 12. At 400 days the date itself is shown.
        QTest::newRow("45 days") << "2026-05-01" << "1 个月前";
        QTest::newRow("364 days") << "2025-06-16" << "12 个月前";
        QTest::newRow("400 days") << "2025-05-11" << "2025-05-11";
        // Text that cannot be read as a date is shown as it stands.
        QTest::newRow("unreadable") << "上周" << "上周";
    }
    void relativeDays()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(rel(text, QDateTime(QDate(2026, 6, 15), QTime(0, 30))), shown);
    }

    void yuanText_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        // Cents are written with two digits when there are any; a whole amount such as 1200 has no
        // decimals at all.
        QTest::newRow("decimals") << 1234.5 << "¥1,234.50";
        QTest::newRow("whole") << 1200.0 << "¥1,200";
        QTest::newRow("zero") << 0.0 << "¥0";
        // The minus goes before the currency sign, not between the sign and the digits.
        QTest::newRow("negative") << -3000.0 << kMinus + "¥3,000";
        QTest::newRow("million") << 1000000.0 << "¥1,000,000";
        // Rounding to cents comes before the choice of decimals and the grouping: 999.999 becomes
        // 1000.00, which is whole and needs a comma.
        QTest::newRow("rounds up") << 999.999 << "¥1,000";
        // -0.001 rounds to zero and must lose its minus, too.
        QTest::newRow("rounds to nothing") << -0.001 << "¥0";
    }
    void yuanText()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(yuan(x), text);
    }

    void numbers()
    {
        QCOMPARE(num(QJsonValue(12.5)), 12.5);
        QCOMPARE(num(QJsonValue(u" 88.8 "_qs)), 88.8);
        // A grouping comma makes the text unreadable, which gives 0 and not 1 or 1200. The null
        // value in the next line gives 0 as well.
        QCOMPARE(num(QJsonValue(u"1,200"_qs)), 0.0);
        QCOMPARE(num(QJsonValue()), 0.0);
    }

    void rowSubtitles_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("pets, visit and points")
            << "{'cats': [{'id': 1}, {'id': 2}], 'last_visit': '2026-06-14', 'points': 30}"
            << "2 只爱宠 · 来访 昨天 · 30 积分";
        // The number of views is shown here because there is no last visit; next to a last visit
        // the subtitle speaks of the visit instead.
        QTest::newRow("views without a last visit") << "{'visit_count': 4}" << "浏览 4 次";
        QTest::newRow("only registered") << "{'created_at': '2026-01-02 10:00:00'}" << "注册 2026-01-02";
        // The registration date is a last resort: the points alone are enough to push it out.
        QTest::newRow("registration waits behind others") << "{'points': 5, 'created_at': '2026-01-02'}" << "5 积分";
    }
    void rowSubtitles()
    {
        QFETCH(QString, json);
        QFETCH(QString, subtitle);
        // The moment carries a fixed offset of 8 * 3600 = 28800 seconds, so the result does not
        // hang on the time zone of the machine running the test.
        QCOMPARE(rowSubtitle(rec(json.toUtf8().constData()), QDateTime(QDate(2026, 6, 15), QTime(9, 0), QTimeZone(8 * 3600))), subtitle);
    }

    void phoneMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Outer spaces are trimmed first; of the 11 digits the first three and the last four stay
        // readable.
        QTest::newRow("mobile") << " 13812345678 " << "138 **** 5678";
        // Spaces inside the number keep it from being recognised, so it is returned unmasked, as
        // is the 11-character text ending in a letter.
        QTest::newRow("spaced") << "138 1234 5678" << "138 1234 5678";
        QTest::newRow("short") << "12345" << "12345";
        QTest::newRow("letters") << "1381234567a" << "1381234567a";
    }
    void phoneMask()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(maskPhone(text), shown);
    }

    void ledgerSigns_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("label");
        QTest::newRow("redeem") << "{'type': 'redeem', 'points': -30}" << kMinus + "30" << "消费";
        // The sign comes from the entry's type and the stored sign is dropped: a refund of -30
        // shows +30, and an expiry of 5 further down shows a minus.
        QTest::newRow("refund of a negative") << "{'type': 'refund', 'points': -30}" << "+30" << "返还";
        QTest::newRow("missing type earns") << "{'points': 10}" << "+10" << "获取";
        QTest::newRow("expire") << "{'type': 'expire', 'points': 5}" << kMinus + "5" << "过期";
        // A type that is not known counts as spending, whereas a missing type, two rows up, counts
        // as earning.
        QTest::newRow("other") << "{'type': 'gift', 'points': 5}" << kMinus + "5" << "变动";
        // The most negative integer has no positive counterpart in 64 bits: its magnitude is written whole.
        QTest::newRow("earn of the most negative")
            << "{'type': 'earn', 'points': -9223372036854775808}" << "+9223372036854775808" << "获取";
        QTest::newRow("spend of the most negative, as text")
            << "{'type': 'spend', 'points': '-9223372036854775808'}" << kMinus + "9223372036854775808" << "消费";
    }
    void ledgerSigns()
    {
        QFETCH(QString, json);
        QFETCH(QString, amount);
        QFETCH(QString, label);
        const QJsonObject e = rec(json.toUtf8().constData());
        QCOMPARE(pointsAmount(e), amount);
        // The label is looked up through entryType and not the raw field, which lets an entry
        // without a type be named "获取".
        QCOMPARE(pointType(entryType(e)).label, label);
    }

    void timelineAndTabs()
    {
        const QJsonObject c = rec("{'reserved_at': 0, 'last_visit': '2026-03-05', 'visit_count': 2, "
                                  "'created_at': '2025-12-01'}");
        const QList<TimelineEntry> e = events(c);
        QCOMPARE(e.size(), 2); // no booking at "0"
        // The total of views is mentioned from 2 on; the record with a single visit below has just
        // "小程序" as its detail.
        QCOMPARE(e.first(), (TimelineEntry{u"2026-03-05"_qs, u"来访"_qs, u"小程序 · 累计 2 次浏览"_qs}));
        // The registration comes first here, while the timeline built from the same record starts
        // with the visit.
        QCOMPARE(heroDates(c, QDateTime(QDate(2026, 3, 6), QTime(8, 0), QTimeZone(8 * 3600))), u"注册 2025-12-01 · 来访 昨天"_qs);
        // The year is dropped when it equals the one passed in, so only the 2025 date keeps its
        // own.
        QCOMPARE(timelineDate(u"2026-03-05"_qs, 2026), u"03-05"_qs);
        QCOMPARE(timelineDate(u"2025-12-01"_qs, 2026), u"2025-12-01"_qs);
        QCOMPARE(events(rec("{'last_visit': '2026-01-01', 'visit_count': 1}")).first().detail, u"小程序"_qs);

        const QJsonObject onlyBooking = rec("{'reserved_at': 0}");
        // A booking at 0 counts as an interaction, so the "acts" tab is offered even though its
        // count is 0. Whether the tab exists must not be derived from the count.
        QVERIFY(hasInteraction(onlyBooking));
        const QList<DetailTab> tabs = detailTabs(onlyBooking, 0);
        QCOMPARE(tabs.last().key, u"acts"_qs);
        QCOMPARE(tabs.last().count, 0);
        // Asking for a tab that this customer does not have falls back to the overview.
        QCOMPARE(shownTab(detailTabs(rec("{}"), 0), u"acts"_qs), u"overview"_qs);
        QCOMPARE(shownTab(tabs, u"acts"_qs), u"acts"_qs);
    }

    void factsCard()
    {
        // Pets and a negative balance do not fill the card. Any one of the three fields below
        // does, including a booking at 0.
        QVERIFY(factsEmpty(rec("{'cats': [{'id': 1}], 'balance': -5}")));
        QVERIFY(!factsEmpty(rec("{'points': 1}")));
        QVERIFY(!factsEmpty(rec("{'total_spent': '0.5'}")));
        QVERIFY(!factsEmpty(rec("{'reserved_at': 0}")));
    }

    void pointInputs_data()
    {
        QTest::addColumn<QString>("text");
        // The rows need the qint64 casts, because QFETCH insists on the column's exact type. 0 can
        // stand for a refusal since a typed zero is refused as well.
        QTest::addColumn<qint64>("points"); // 0: refused
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("letters") << "abc" << qint64(0);
        QTest::newRow("fraction") << "1.5" << qint64(0);
        QTest::newRow("plus") << "+20" << qint64(20);
        QTest::newRow("minus") << " -20 " << qint64(-20);
    }
    void pointInputs()
    {
        QFETCH(QString, text);
        QFETCH(qint64, points);
        QCOMPARE(pointsInput(text).value_or(0), points);
    }

    void balanceAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-5" << "";
        QTest::newRow("letters") << "abc" << "";
        // The check for zero applies to the rounded amount: 0.004 would be sent as 0.00 and is
        // refused.
        QTest::newRow("rounds to nothing") << "0.004" << "";
        QTest::newRow("rounded") << "12.345" << "12.35";
        // The amount is sent as text with two decimals, even when it is whole.
        QTest::newRow("whole") << "7" << "7.00";
    }
    void balanceAmounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QCOMPARE(balanceAmount(text).value_or(QString()), sent);
    }

    void sheetChoices()
    {
        const QJsonObject c = rec("{'cats': [{'id': 2, 'name': 'b'}]}");
        const QList<QJsonObject> cats{rec("{'id': 1, 'name': 'a'}"), rec("{'id': '2'}"), rec("{'id': 3.7}")};
        // Ids are compared as whole numbers whatever their type: '2' equals the pet 2 that the
        // customer already has and is left out, while 3.7 is cut to 3. A pet without a name is
        // offered as "爱宠".
        QCOMPARE(bindChoices(cats, c),
                 (QList<std::pair<QString, QString>>{{u"1"_qs, u"a"_qs}, {u"3"_qs, u"爱宠"_qs}}));
        const auto levels = levelChoices({rec("{'id': 5, 'name': '金卡'}"), rec("{'id': 6}")});
        // The first choice, 0, clears the level and is added in front of the merchant's own
        // levels. A level without a name is shown by its id.
        QCOMPARE(levels.first(), (std::pair{u"0"_qs, u"普通(清除等级)"_qs}));
        QCOMPARE(levels.last(), (std::pair{u"6"_qs, u"等级 6"_qs}));
    }
};
MEWSTEAD_TEST(TestCustomerRecord)

#include "test_customer_record.moc"
