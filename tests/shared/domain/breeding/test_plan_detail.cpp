// What the plan detail reads of a record: the journey rail, the timeline, the
// chips, the pregnancy figures (days cut toward zero), the action matrix and
// the action bodies.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_detail.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

namespace {
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;
// Midnight at the start of 2026-10-01; with 65 days of gestation the due day is 2026-12-05.
const qint64 kBred = *CalendarDate::encode(QDate(2026, 10, 1));

// Flattens the rail to its texts so that one comparison covers the five stages and their order.
QStringList values(const QList<JourneyStage> &stages)
{
    QStringList out;
    for (const JourneyStage &s : stages)
        out << s.value;
    return out;
}
QList<int> states(const QList<JourneyStage> &stages)
{
    QList<int> out;
    for (const JourneyStage &s : stages)
        out << int(s.state);
    return out;
}
} // namespace

class TestPlanDetail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rail()
    {
        const auto p = int(StageState::pending), c = int(StageState::current), d = int(StageState::done);
        const QList<JourneyStage> waiting = journeyStages(QJsonObject{{"status", 0}}, 0, 0);
        QCOMPARE(values(waiting), (QStringList{"—", "—", "—", "—", "—"}));
        QCOMPARE(states(waiting), (QList<int>{c, p, p, p, p}));
        // The record has no mating day, yet the second stage reads as mated: the word comes from
        // the status.
        const QList<JourneyStage> mated = journeyStages(QJsonObject{{"status", 1}}, 1, 0);
        QCOMPARE(values(mated), (QStringList{"—", "已配", "第 0 天", "—", "—"}));
        QCOMPARE(states(mated), (QList<int>{d, d, c, p, p}));
        // Born 64 days after mating, one day before the due day, so the last two stages show 12-05
        // and 12-04. With the birth in, the middle stage says full term instead of day 90.
        const QJsonObject born{{"status", 2},
                               {"actual_breeding_date", kBred},
                               {"actual_production_date", kBred + 64 * kDay},
                               {"production_count", 4}};
        const QList<JourneyStage> done = journeyStages(born, 2, 90);
        QCOMPARE(values(done), (QStringList{"—", "2026-10-01", "足月", "2026-12-05", "2026-12-04 · 4 只"}));
        QCOMPARE(states(done), (QList<int>{d, d, d, d, d}));
        // Day 1500 is cut to 999.
        QCOMPARE(journeyStages(QJsonObject{{"actual_breeding_date", kBred}}, 1, 1500).at(2).value, u"第 999 天"_qs);
    }

    // A plan not mated yet, or mated and not born yet, comes with its later days
    // as 0 (or "0"): those are no dates, shown as a missing one.
    void daysNotReached_data()
    {
        QTest::addColumn<QJsonValue>("none");
        QTest::newRow("zero") << QJsonValue(0);
        QTest::newRow("zero as text") << QJsonValue("0");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("empty text") << QJsonValue("");
    }
    void daysNotReached()
    {
        QFETCH(QJsonValue, none);
        QJsonObject plan{{"plane_breeding_date", none},
                         {"ovulation_date", none},
                         {"actual_breeding_date", none},
                         {"actual_production_date", none},
                         {"production_count", 0}};
        plan.insert("status", 0);
        QCOMPARE(values(journeyStages(plan, 0, 0)), (QStringList{"—", "—", "—", "—", "—"}));
        QVERIFY(timelineRows(plan).isEmpty());
        // Moving to status 1 changes the rail but adds no timeline row, since a row needs a date.
        plan.insert("status", 1);
        QCOMPARE(values(journeyStages(plan, 1, 0)), (QStringList{"—", "已配", "第 0 天", "—", "—"}));
        QVERIFY(timelineRows(plan).isEmpty());
    }

    void timelineAndChips()
    {
        QVERIFY(timelineRows(QJsonObject{}).isEmpty());
        // Only the two days present get a row. The ISO text loses its time, and the litter size
        // goes in the subtitle; without a count the birth is just called complete.
        const QList<TimelineRow> rows = timelineRows(QJsonObject{{"plane_breeding_date", kBred},
                                                                 {"actual_production_date", "2026-12-04T08:00"},
                                                                 {"production_count", 4}});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].title, u"合笼配种"_qs);
        QCOMPARE(rows[1].subtitle, u"产仔 4 只"_qs);
        QCOMPARE(rows[1].date, u"2026-12-04"_qs);
        QCOMPARE(timelineRows(QJsonObject{{"actual_production_date", kBred}}).first().subtitle, u"完成生产"_qs);

        // The number 3 is skipped, while an object without a name keeps its chip with a dash.
        // Extra fathers come first, then the visual id and the cycle.
        const QList<DetailChip> chips = mateExtras(QJsonObject{
            {"secondary_fathers", QJsonArray{QJsonObject{{"name", "雪球"}}, 3, QJsonObject{}}},
            {"father_visual_id", 12},
            {"estrus_cycle_id", 5}});
        QStringList texts;
        for (const DetailChip &c : chips)
            texts << c.text;
        QCOMPARE(texts, (QStringList{"次种公 雪球", "次种公 —", "借配 #12", "关联发情周期 #5"}));
        QCOMPARE(litterKittens(QJsonObject{{"cats", QJsonArray{QJsonObject{{"id", 1}}, "x"}}}).size(), 1);
    }

    // Calendar days in Beijing: the mating day is day 1, the due day the mating day plus the
    // gestation days; the hour of the clock plays no part.
    void pregnancyFigures_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QString>("due");
        // Three hours into the mating day is day 1 already, with the whole 65 still to go.
        QTest::newRow("mating day") << kBred + 3 * kHour << qint64(1) << false << u"距预产 65 天"_qs;
        QTest::newRow("70 days after mating, 65 of gestation")
            << kBred + 70 * kDay << qint64(71) << true << u"已超预产,尽快检查"_qs;
        // Three hours are left until the due day, which cut to whole days would be 0; the calendar
        // still gives 1.
        QTest::newRow("the evening before the due day") << kBred + 65 * kDay - 3 * kHour << qint64(65) << false
                                                        << u"距预产 1 天"_qs;
        // The due day itself is day 66 and not overdue.
        QTest::newRow("the due day") << kBred + 65 * kDay + 3 * kHour << qint64(66) << false << u"距预产 0 天"_qs;
        // 30 hours before is the evening of 2026-09-29, two calendar days ahead: 65 + 2 = 67 days
        // are left. The day count stops at 0 instead of going negative.
        QTest::newRow("mating ahead") << kBred - 30 * kHour << qint64(0) << false << u"距预产 67 天"_qs;
    }
    void pregnancyFigures()
    {
        QFETCH(qint64, now);
        QFETCH(qint64, day);
        QFETCH(bool, overdue);
        QFETCH(QString, due);
        // The record names no gestation, so the 65 days are the default.
        const PlanDetailFigures f = PlanDetailFigures::of(QJsonObject{{"actual_breeding_date", kBred}}, now);
        QCOMPARE(f.day, day);
        QCOMPARE(f.overdue, overdue);
        QCOMPARE(f.dueText(), due);
        // The strip needs both status 1 and a mating day.
        QVERIFY(f.showsStrip(1) && !f.showsStrip(2));
        QCOMPARE(PlanDetailFigures::of(QJsonObject{}, now).dueText(), u"预产待定"_qs);
        QVERIFY(!PlanDetailFigures::of(QJsonObject{}, now).showsStrip(1));
    }

    void actions_data()
    {
        QTest::addColumn<qint64>("status");
        QTest::addColumn<QStringList>("buttons");
        // The confirm button follows the status: mating at 0, birth at 1, none at 2. Status 3
        // leaves editing alone.
        QTest::newRow("0") << qint64(0) << QStringList{"编辑", "确认搭配", "产期提醒", "归档"};
        QTest::newRow("1") << qint64(1) << QStringList{"编辑", "确认生产", "产期提醒", "归档"};
        QTest::newRow("2") << qint64(2) << QStringList{"编辑", "产期提醒", "归档"};
        QTest::newRow("3") << qint64(3) << QStringList{"编辑"};
    }
    void actions()
    {
        QFETCH(qint64, status);
        QFETCH(QStringList, buttons);
        QCOMPARE(planActions(status), buttons);
    }

    void bodies()
    {
        // Off the start of the day by hours and milliseconds, so a body that should carry now can
        // be told from one that carries kBred.
        const qint64 now = kBred + 5 * kHour + 17;
        QCOMPARE(confirmBreedingBody(QJsonValue(now), now), (QJsonObject{{"breed_date", now}}));
        QCOMPARE(confirmBreedingBody(QJsonValue(kBred), now), (QJsonObject{{"breed_date", kBred}}));
        QCOMPARE(confirmBreedingBody(QJsonValue(), now), (QJsonObject{{"breed_date", now}}));
        QCOMPARE(confirmProductionBody(QJsonValue(kBred), QJsonValue(""), kBred),
                 (QJsonObject{{"birthday", kBred}, {"production_count", 0}, {"children", QJsonArray{}}}));
        // Spaces around the count are ignored, and a text that is no whole number, such as 2.5 or
        // an empty one, counts as 0 rather than being rounded.
        QCOMPARE(confirmProductionBody(QJsonValue(kBred + 3 * kHour), QJsonValue(" 5 "), kBred).value("production_count"),
                 QJsonValue(5));
        // A birth three hours into the day is sent as the start of that day.
        QCOMPARE(confirmProductionBody(QJsonValue(kBred + 3 * kHour), QJsonValue("2.5"), kBred).value("birthday"),
                 QJsonValue(kBred));
        QCOMPARE(confirmProductionBody(QJsonValue(), QJsonValue("2.5"), kBred).value("production_count"), QJsonValue(0));
        // Both keys are sent even when nothing was entered: the date as now, the message as an
        // empty text.
        QCOMPARE(reminderBody(QJsonValue(), QJsonValue(""), now), (QJsonObject{{"reminder_date", now}, {"message", ""}}));
    }
};
MEWSTEAD_TEST(TestPlanDetail)

#include "test_plan_detail.moc"
