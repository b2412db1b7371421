/*
 * Runs one plan through several separate calculations of a pregnancy's day, days left and
 * progress, and requires them to agree. Some take the instant in milliseconds and others a date
 * made from it, so the conversion is checked along with the counting. A change to the counting in
 * one place alone fails here.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_detail.h"
#include "shared/domain/breeding/pregnancy.h"
#include "shared/domain/cat/dossier_facts.h"
#include "shared/domain/cat/pregnancy_days.h"
#include "shared/domain/home/home_rules.h"
#include "shared/domain/overview/overview_models.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {

constexpr qint64 kHour = 3'600'000;
// The rows add hours to this value, so it has to be the first moment of the Beijing day: 23 hours
// later must still be the mating day.
const qint64 kBred = *CalendarDate::encode(QDate(2026, 10, 1));

// With 65 expected days, a mating on 1 October is due on 5 December.
QJsonObject pregnantPlan()
{
    return QJsonObject{{"id", 7}, {"status", 1}, {"actual_breeding_date", kBred}, {"expected_production_days", 65}};
}

} // namespace

// One pregnancy read by the rules of every view that shows its day and its days to the due
// date: the home's card and figure band, the pregnancy board, the plan detail and the dossier.
// They count the same Beijing calendar days, at every hour of the day and in every zone.
class TestPregnancyDays : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In each row day and toDue add up to 66, because the mating day counts as day 1 while the
    // days left start at the full 65. On day 59, 58 days have passed and 65 - 58 = 7 are left.
    void everyViewCountsTheSameDays_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<qint64>("toDue");
        QTest::newRow("the mating day, early") << kBred + 1 * kHour << qint64(1) << qint64(65);
        QTest::newRow("the mating day, late") << kBred + 23 * kHour << qint64(1) << qint64(65);
        QTest::newRow("day 59, morning") << kBred + 58 * 24 * kHour + 9 * kHour << qint64(59) << qint64(7);
        QTest::newRow("day 59, before midnight") << kBred + 58 * 24 * kHour + 23 * kHour + 59 * 60'000 << qint64(59)
                                                 << qint64(7);
        QTest::newRow("the due day") << kBred + 65 * 24 * kHour + 12 * kHour << qint64(66) << qint64(0);
        // Past the due date the day keeps rising and the days left go negative; neither stops at
        // the term.
        QTest::newRow("two days past") << kBred + 67 * 24 * kHour + 20 * kHour << qint64(68) << qint64(-2);
    }
    void everyViewCountsTheSameDays()
    {
        QFETCH(qint64, now);
        QFETCH(qint64, day);
        QFETCH(qint64, toDue);
        const QJsonObject plan = pregnantPlan();
        const QDate today = CalendarDate::beijingDay(now);

        const pregnancy::Days rule = pregnancy::ofPlan(plan, today);
        QCOMPARE(rule.day, day);
        QCOMPARE(rule.toDue, toDue);

        const PregFigures board = PregFigures::of(plan, now);
        QCOMPARE(board.day, day);
        QCOMPARE(board.left, toDue);

        const PlanDetailFigures detail = PlanDetailFigures::of(plan, now);
        QCOMPARE(detail.day, day);
        QCOMPARE(detail.toDue, toDue);
        // The table has no column for progress, so the views are only compared with one another,
        // not with a fixed value.
        QCOMPARE(detail.progress, board.progress);

        QCOMPARE(dossier_facts::pregnancyDay(plan, now), day);

        // The home rules work on a parsed BreedingPlan, so this also covers the reading of the
        // status, mating date and term from JSON.
        const BreedingPlan home = BreedingPlan::fromJson(plan);
        const std::optional<home::Gestation> g = home::gestationOf(home, today);
        // A failed QVERIFY leaves the slot at once, so g is not dereferenced when it is empty.
        QVERIFY(g);
        QCOMPARE(g->day, day);
        QCOMPARE(g->progress, board.progress);
        QCOMPARE(home::breedCountdown(home, today), toDue);
    }
};

MEWSTEAD_TEST(TestPregnancyDays)
#include "test_pregnancy_days.moc"
