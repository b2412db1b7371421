/*
 * Pins down, with fixed inputs, the rules that turn a cat's JSON record and breeding plans into
 * what its dossier shows, offers or sends. Most tests come in pairs: Qt Test runs the slot ending
 * in _data first, then calls the slot of the same name once per row, which fetches the columns by
 * name. Records are built in memory and times are passed in as arguments, so the results don't
 * depend on the day the tests run. Rows that look alike usually differ in one input, and that
 * input is the rule under test.
 */
#include "shared/domain/cat/cat_detail_photo.h"
#include "shared/domain/cat/dossier_facts.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using dossier_facts::PrimaryAction;
using dossier_facts::StateFact;

namespace {
// One day in milliseconds (24 * 60 * 60 * 1000). The 64-bit type matters: 40 * kDay is
// 3,456,000,000, which overflows a 32-bit int, and the column it is streamed into is declared
// qint64.
constexpr qint64 kDay = 86'400'000;
// Builds the smallest plan the rules read. role is the key under which the parent cat is nested,
// and bred is a QJsonValue so that a row can pass either a time or the 0 that means no mating day.
QJsonObject plan(qint64 status, QJsonValue bred, const char *role = "mother", qint64 cat = 12)
{
    return QJsonObject{{"status", status}, {"actual_breeding_date", bred}, {role, QJsonObject{{"id", cat}}}};
}
} // namespace

class TestDossierFacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule is calendar days since the mating plus one, never below 0: 40 days later gives 41,
    // and two days before the mating gives -1, which is raised to 0.
    void pregnancyDayCountsTheMatingDayAsOne_data()
    {
        // Each streamed value must have exactly the type of its column, hence the qint64(...)
        // wrappers in the rows; a bare int would not match.
        QTest::addColumn<QJsonValue>("bred");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<qint64>("day");
        // This instant is 06:13:20 on 15 November 2023 in Beijing, well inside the day, so adding
        // 5 ms or taking off 1 ms doesn't change the date. The test slot repeats the value and
        // must keep the same one, since elapsed is added to it there.
        const qint64 base = 1'700'000'000'000;
        QTest::newRow("40 days later") << QJsonValue(base) << 40 * kDay << qint64(41);
        QTest::newRow("the same day") << QJsonValue(base) << qint64(5) << qint64(1);
        QTest::newRow("in the future") << QJsonValue(base) << -2 * kDay << qint64(0);
        // Elapsed time is negative here, yet the answer is 1: the dates are compared, not the
        // instants.
        QTest::newRow("a moment before the mating, that day") << QJsonValue(base) << qint64(-1) << qint64(1);
        // A 0 counts as no date. Read as a real time it would be a day in 1970 and give a huge
        // count.
        QTest::newRow("no mating day") << QJsonValue(0) << 40 * kDay << qint64(0);
    }
    void pregnancyDayCountsTheMatingDayAsOne()
    {
        QFETCH(QJsonValue, bred);
        QFETCH(qint64, elapsed);
        QFETCH(qint64, day);
        const qint64 base = 1'700'000'000'000;
        // The plan with status 2 comes first and has a valid date, so only a choice by status
        // finds the second one. In the row without a mating day the plan must still be found, and
        // only its day is 0.
        const auto p = dossier_facts::pregnancyPlan({plan(2, base), plan(1, bred)});
        QVERIFY(p);
        QCOMPARE(dossier_facts::pregnancyDay(p, base + elapsed), day);
        QCOMPARE(dossier_facts::pregnancyDay(std::nullopt, base), qint64(0));
        // With no plan of status 1 in the list the result is empty, and the check above shows that
        // an empty plan counts as day 0.
        QVERIFY(!dossier_facts::pregnancyPlan({plan(2, base), plan(3, base)}));
    }

    // The category decides first. A pregnancy changes the action only for a female (sex 2) in
    // category 2 or 3; the growing and the sold cat are passed as pregnant too and keep their
    // category's action.
    void primaryActionFollowsTheCategory_data()
    {
        QTest::addColumn<qint64>("category");
        QTest::addColumn<qint64>("sex");
        QTest::addColumn<bool>("pregnant");
        QTest::addColumn<QString>("label");
        QTest::newRow("growing") << qint64(0) << qint64(2) << true << "定价";
        QTest::newRow("for sale") << qint64(1) << qint64(2) << false << "登记成交";
        QTest::newRow("dam with a litter") << qint64(2) << qint64(2) << true << "记录生产";
        QTest::newRow("reserve dam with a litter") << qint64(3) << qint64(2) << true << "记录生产";
        // Same category and same pregnant flag as the dam above; sex alone turns recording the
        // birth into starting a new plan.
        QTest::newRow("sire of a litter") << qint64(2) << qint64(1) << true << "新建繁育计划";
        QTest::newRow("dam without") << qint64(2) << qint64(2) << false << "新建繁育计划";
        QTest::newRow("retired") << qint64(4) << qint64(1) << false << "定价";
        QTest::newRow("sold") << qint64(5) << qint64(2) << true << "补成交信息";
    }
    void primaryActionFollowsTheCategory()
    {
        QFETCH(qint64, category);
        QFETCH(qint64, sex);
        QFETCH(bool, pregnant);
        QFETCH(QString, label);
        const QJsonObject cat{{"category", category}, {"sex", sex}};
        // Goes from record to action to label in one step, so a change in either mapping shows up
        // as a wrong label.
        QCOMPARE(dossier_facts::primaryLabel(dossier_facts::primaryAction(cat, pregnant)), label);
    }

    // The first fact that applies wins: a pregnancy day above 0, then unread plans, then the
    // offspring of a stud, then a price. Each row switches off what the row before it won by.
    void stateFactOrder_data()
    {
        QTest::addColumn<QJsonObject>("cat");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<bool>("plansUnread");
        QTest::addColumn<bool>("offspringUnread");
        QTest::addColumn<int>("fact");
        const QJsonObject stud{{"category", 3}, {"sex", 1}}, dam{{"category", 2}, {"sex", 2}};
        // Both unread flags are set and the cat is sold, yet the day of 3 still wins.
        QTest::newRow("pregnancy before all") << QJsonObject{{"category", 5}} << qint64(3) << true << true
                                              << int(StateFact::pregnancy);
        QTest::newRow("plans unread, any cat") << QJsonObject{{"category", 0}} << qint64(0) << true << false
                                               << int(StateFact::plansUnread);
        QTest::newRow("stud, offspring unread") << stud << qint64(0) << false << true << int(StateFact::offspringUnread);
        QTest::newRow("stud") << stud << qint64(0) << false << false << int(StateFact::offspring);
        // The offspring flag is set but has no effect, because offspring are a stud's fact and not
        // a dam's.
        QTest::newRow("dam shows the price") << dam << qint64(0) << false << true << int(StateFact::price);
        // A sold male is no stud: sex 1 leads to offspring in category 3 but not in category 5.
        QTest::newRow("sold") << QJsonObject{{"category", 5}, {"sex", 1}} << qint64(0) << false << false
                              << int(StateFact::soldPrice);
    }
    void stateFactOrder()
    {
        QFETCH(QJsonObject, cat);
        QFETCH(qint64, day);
        QFETCH(bool, plansUnread);
        QFETCH(bool, offspringUnread);
        QFETCH(int, fact);
        QCOMPARE(int(dossier_facts::stateFact(cat, day, plansUnread, offspringUnread)), fact);
    }

    // A missing price, the number 0 and the text "0" all mean unpriced, while the text "0.00"
    // counts as a price. The dossier list keeps the same distinction, so the two must change
    // together.
    void pricedAndLinks()
    {
        QVERIFY(!dossier_facts::priced(QJsonObject{{"price", "0"}}));
        QVERIFY(!dossier_facts::priced(QJsonObject{{"price", 0}}));
        QVERIFY(!dossier_facts::priced(QJsonObject{}));
        QVERIFY(dossier_facts::priced(QJsonObject{{"price", "0.00"}}));
        QVERIFY(dossier_facts::priced(QJsonObject{{"price", 3500}}));
        const QUrl origin(QStringLiteral("https://shop.example/"));
        QCOMPARE(dossier_facts::publicLink(origin, "12"), QStringLiteral("https://shop.example/cat/12"));
        // The slash is encoded as %2F, which keeps the whole id in one path segment; the dots
        // inside it then have no special meaning.
        QCOMPARE(dossier_facts::publicLink(origin, "1/../x"), QStringLiteral("https://shop.example/cat/1%2F..%2Fx"));
        // An id of ".." holds nothing to encode and would be a path segment that leads out of
        // /cat/, so it is refused with an exception.
        QVERIFY_THROWS_EXCEPTION(std::exception, dossier_facts::publicLink(origin, ".."));
    }

    void deceasedBodyTakesThePickedDayElseTheStart()
    {
        // A null picked day falls back to the start time, 1234, and the reason is trimmed. The
        // extra parentheses around the expected object keep the macro from splitting it at its
        // commas.
        QCOMPARE(dossier_facts::deceasedBody(QJsonValue(), 1234, "  年老 "),
                 (QJsonObject{{"deceased_at", 1234}, {"deceased_reason", "年老"}}));
        // A picked day replaces the start, and an empty reason is still sent as an empty string
        // instead of leaving the key out.
        QCOMPARE(dossier_facts::deceasedBody(QJsonValue(qint64(1746201600000)), 1234, QString()),
                 (QJsonObject{{"deceased_at", qint64(1746201600000)}, {"deceased_reason", ""}}));
    }

    // A health word may stand anywhere in the name. action_name is read only when event_name is
    // empty.
    void healthWords_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("health");
        QTest::newRow("美容") << QJsonObject{{"event_name", "美容"}} << true;
        QTest::newRow("inside a longer name") << QJsonObject{{"event_name", "第二针疫苗加强"}} << true;
        QTest::newRow("action name when the event name is empty")
            << QJsonObject{{"event_name", ""}, {"action_name", "驱虫"}} << true;
        // The action alone would match, as the row above shows, but a non-empty event name hides
        // it.
        QTest::newRow("event name wins") << QJsonObject{{"event_name", "玩耍"}, {"action_name", "驱虫"}} << false;
        QTest::newRow("喂药 is none") << QJsonObject{{"event_name", "喂药"}} << false;
        QTest::newRow("nothing") << QJsonObject{} << false;
    }
    void healthWords()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, health);
        QCOMPARE(dossier_facts::isHealthRecord(record), health);
    }

    // The result is the chosen keys that are still stored, each once at its first place, followed
    // by stored keys that were not chosen. So ["b", "a"] with "c" newly stored gives ["b", "a",
    // "c"].
    void keptOrder_data()
    {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("as chosen") << QStringList{"b", "a"} << QStringList{"a", "b"} << QStringList{"b", "a"};
        QTest::newRow("a newcomer goes last") << QStringList{"b", "a"} << QStringList{"a", "b", "c"}
                                              << QStringList{"b", "a", "c"};
        QTest::newRow("a removed one is dropped") << QStringList{"b", "a"} << QStringList{"a"} << QStringList{"a"};
        QTest::newRow("twice chosen, once kept") << QStringList{"a", "a", "b"} << QStringList{"b", "a"}
                                                 << QStringList{"a", "b"};
    }
    void keptOrder()
    {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, order);
        QCOMPARE(dossier_facts::keptOrder(chosen, stored), order);
    }

    void detailPhotosInANewOrder()
    {
        // The address "a" appears twice with different captions, so the result shows which of the
        // two was kept.
        const QList<CatDetailPhoto> items{{"a", "眼睛"}, {"b", ""}, {"a", "侧颜"}, {"c", "爪爪"}};
        // A later item of one address wins; an unknown address gets an empty part; "c" is left out.
        QCOMPARE(reorderDetailPhotos(items, {"d", "a", "b"}),
                 (QList<CatDetailPhoto>{{"d", ""}, {"a", "侧颜"}, {"b", ""}}));
        // Null counts as a scalar and stays; arrays and objects are dropped even when empty.
        QCOMPARE(dossier_facts::scalarEntries(QJsonObject{{"id", 1}, {"note", QJsonValue()}, {"tags", QJsonArray{}},
                                                          {"father", QJsonObject{}}, {"price", "0"}}),
                 (QJsonObject{{"id", 1}, {"note", QJsonValue()}, {"price", "0"}}));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a source file here;
// without it the class's meta-object code would be missing at link time.
MEWSTEAD_TEST(TestDossierFacts)
#include "test_dossier_facts.moc"
