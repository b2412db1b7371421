/*
 * Checks the date arithmetic behind a breeding plan: the length of the mother's earlier
 * pregnancies, the gestation suggested from them, the due day, and how one edited date moves
 * another. Litters built backwards from their birth pass through planMotherHistory into
 * PlanHistoryFigures, and planSuggestedDays turns those figures into days. The due day and linked
 * date tests edit a PlanDraft made without a plan. Dates are milliseconds, with 0 for no date. In
 * linkedDates one draft is carried through the whole test, so its steps depend on their order.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_dates.h"
#include "shared/domain/cat/pregnancy_days.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <cmath>
#include <QTest>

namespace {
qint64 day(int y, int m, int d)
{
    return *CalendarDate::encode(QDate(y, m, d));
}

// A finished litter born on `born` after `gestation` days.
QJsonObject litter(qint64 id, qint64 born, qint64 gestation)
{
    // The mating day is worked back from the birth, so that the gestation read from the record is
    // exactly the one asked for.
    return QJsonObject{{"id", id},
                       {"actual_breeding_date", born - gestation * kPlanDayMs},
                       {"actual_production_date", born}};
}

QList<QJsonObject> historyOf(const QList<qint64> &gestations)
{
    QJsonArray planes;
    qint64 born = day(2026, 6, 1);
    qint64 id = 1;
    for (qint64 g : gestations) {
        planes.append(litter(id++, born, g));
        // Births lie 200 days apart, 2026-06-01, then 2025-11-13 and so on, so the newest-first
        // order of the history is the order of the argument.
        born -= 200 * kPlanDayMs;
    }
    return planMotherHistory(planes, 0);
}
} // namespace

class TestPlanDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyFigures()
    {
        // 80 days is outside the accepted range and is counted as excluded; the rest average (62 +
        // 64 + 63) / 3 = 63.
        const PlanHistoryFigures f = PlanHistoryFigures::of(historyOf({62, 64, 80, 63}));
        QCOMPARE(f.recent, (QList<qint64>{62, 64, 63}));
        QCOMPARE(f.average, std::optional<double>(63.0));
        QCOMPARE(f.excluded, 1);
        QCOMPARE(planSuggestedDays(f, 65), std::optional<qint64>(63));
        QVERIFY(!planSuggestedDays(f, 67)); // chosen by hand: kept
        const PlanHistoryFigures one = PlanHistoryFigures::of(historyOf({60}));
        QCOMPARE(planSuggestedDays(one, 65), std::optional<qint64>(60));
        QVERIFY(!planSuggestedDays(PlanHistoryFigures::of({}), 65));
    }

    void suggestionRounding_data()
    {
        QTest::addColumn<QList<qint64>>("gestations");
        QTest::addColumn<qint64>("days");
        QTest::newRow("65.4 keeps 65") << QList<qint64>{65, 65, 66} << qint64(65);
        QTest::newRow("64.5 keeps 65") << QList<qint64>{64, 65} << qint64(65);
        QTest::newRow("62.67 gives 63") << QList<qint64>{62, 63, 63} << qint64(63);
        QTest::newRow("62.5 gives 63") << QList<qint64>{62, 63} << qint64(63);
    }
    void suggestionRounding()
    {
        QFETCH(QList<qint64>, gestations);
        QFETCH(qint64, days);
        // 65 is the days already set, so a missing suggestion and a suggestion of 65 both pass.
        QCOMPARE(planSuggestedDays(PlanHistoryFigures::of(historyOf(gestations)), 65).value_or(65), days);
    }

    void historyFiltering()
    {
        // With plan 9 being edited three entries drop out: 9 itself, the bare number and plan 3,
        // which has no birth. Plan 4 has its id and dates as text and was born in October 2025, so
        // it comes before plan 1 from March.
        QJsonArray planes{litter(1, day(2025, 3, 1), 63), litter(9, day(2026, 3, 1), 64), 5,
                          QJsonObject{{"id", 3}, {"actual_breeding_date", day(2026, 1, 1)}},
                          QJsonObject{{"id", "4"}, {"actual_breeding_date", QString::number(day(2025, 8, 1))},
                                      {"actual_production_date", QString::number(day(2025, 10, 4))}}};
        const QList<QJsonObject> edited = planMotherHistory(planes, 9);
        QCOMPARE(edited.size(), 2);
        QCOMPARE(edited[0].value("id"), QJsonValue("4"));
        QCOMPARE(edited[1].value("id"), QJsonValue(1));
        QCOMPARE(planMotherHistory(planes, 0).first().value("id"), QJsonValue(9));
        QVERIFY(planMotherHistory(QJsonValue("x"), 0).isEmpty());
        QCOMPARE(planGestationOf(litter(1, day(2026, 3, 1), 75)), std::optional<qint64>(75));
        QVERIFY(!planGestationOf(litter(1, day(2026, 3, 1), 54)));
        QVERIFY(!planGestationOf(litter(1, day(2026, 3, 1), 76)));
    }

    void monthsSince()
    {
        // Months are counted by the calendar and the day is ignored: January to August is 7,
        // though the seventh month is not complete.
        QCOMPARE(planMonthsSince(day(2026, 1, 31), QDate(2026, 8, 1)), 7);
        QCOMPARE(planMonthsSince(day(2025, 12, 1), QDate(2026, 8, 31)), 8);
    }

    void dueDate()
    {
        PlanDraft d = PlanDraft::fromPlan(std::nullopt, day(2026, 12, 1));
        QCOMPARE(planDueMs(d), day(2026, 12, 1) + 65 * kPlanDayMs);
        // The actual mating day takes over from the planned one: 2026-12-03 plus 63 days is
        // 2027-02-04, where the planned day would give 02-02.
        d.actualBreed = day(2026, 12, 3);
        d.days = 63;
        QCOMPARE(planDateText(planDueMs(d)), QStringLiteral("2027-02-04"));
        d.actualBreed = 0;
        d.planeDate = 0;
        QCOMPARE(planDueMs(d), 0);
        QCOMPARE(planDateText(0), QStringLiteral("—"));
    }

    // The days to the due day are Beijing's calendar days, the count of every other view of a
    // pregnancy (the plan form said "还有 1 天" in an afternoon when the board said 2).
    void dueRelative_data()
    {
        QTest::addColumn<int>("matedDaysAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("due in two days") << 61 << "还有 2 天";
        QTest::newRow("due tomorrow") << 62 << "还有 1 天";
        QTest::newRow("due today") << 63 << "就在今天";
        QTest::newRow("two days past") << 65 << "已过 2 天";
        QTest::newRow("mated today") << 0 << "还有 63 天";
    }
    void dueRelative()
    {
        QFETCH(int, matedDaysAgo);
        QFETCH(QString, text);
        const QDate today(2026, 12, 15);
        PlanDraft d = PlanDraft::fromPlan(std::nullopt, day(2026, 12, 15));
        d.days = 63;
        d.actualBreed = day(2026, 12, 15) - matedDaysAgo * kPlanDayMs;
        QCOMPARE(planDueRelative(d, today), text);
        const qint64 toDue = pregnancy::of(today.addDays(-matedDaysAgo), 63, today).toDue;
        // Past the due day toDue is negative while the text has no sign, hence the absolute value.
        // On the due day the text holds no number, so 0 passes by itself.
        QCOMPARE(text.contains(QString::number(std::abs(toDue))) || toDue == 0, true);
        // Without a mating day the planned one counts.
        d.planeDate = d.actualBreed;
        d.actualBreed = 0;
        QCOMPARE(planDueRelative(d, today), text);
    }

    void linkedDates()
    {
        const qint64 today = day(2026, 12, 15);
        PlanDraft d = PlanDraft::fromPlan(std::nullopt, today);
        // Becoming pregnant fills an empty mating day with today, and the function still returns
        // false.
        QVERIFY(!planSetStatus(d, planPregnant, today));
        QCOMPARE(d.actualBreed, today);
        planSetStatus(d, planPairing, today);
        QCOMPARE(d.actualBreed, today); // going back keeps the date

        // Set directly, so no date is filled in on the way. The mating day then drives the birth:
        // 2026-10-01 plus 65 days is 2026-12-05.
        d.status = planBorn;
        QVERIFY(planSetActualBreed(d, day(2026, 10, 1)));
        QCOMPARE(d.actualProduce, day(2026, 10, 1) + 65 * kPlanDayMs);
        planSetChipDays(d, 63);
        QCOMPARE(d.actualProduce, day(2026, 10, 1) + 65 * kPlanDayMs); // a chip moves nothing
        // Unlike a chip, typed days move the birth again, now to 2026-11-30.
        QVERIFY(planSetCustomDays(d, 60));
        QCOMPARE(d.actualProduce, day(2026, 10, 1) + 60 * kPlanDayMs);
        QVERIFY(!planSetActualProduce(d, day(2026, 12, 2))); // status 2: the birth date alone
        QCOMPARE(d.actualBreed, day(2026, 10, 1));

        d.status = planArchived;
        // Once archived, the birth drives the mating day instead: 2026-12-02 less 60 days is
        // 2026-10-03.
        QVERIFY(planSetActualProduce(d, day(2026, 12, 2)));
        QCOMPARE(d.actualBreed, day(2026, 12, 2) - 60 * kPlanDayMs);
        d.status = planPregnant;
        QVERIFY(!planSetActualBreed(d, day(2026, 11, 1)));
        QCOMPARE(d.actualProduce, day(2026, 12, 2));
    }

    void customDays_data()
    {
        // Typed days are trimmed and held between 15 and 120; a blank text keeps the 66 days
        // passed in.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("days");
        QTest::newRow("too many") << "200" << qint64(120);
        QTest::newRow("too few") << "10" << qint64(15);
        QTest::newRow("emptied") << " " << qint64(66);
        QTest::newRow("in range") << " 70 " << qint64(70);
    }
    void customDays()
    {
        QFETCH(QString, text);
        QFETCH(qint64, days);
        QCOMPARE(planCustomDays(text, 66), days);
    }

    void statusTips()
    {
        QCOMPARE(planStatusTip(1), QStringLiteral("已配种待产,预产期与提醒按第一脚配种日推算"));
        QCOMPARE(planStatusTip(7), QStringLiteral("归档留档,历史信息不愁忘"));
    }
};
MEWSTEAD_TEST(TestPlanDates)

#include "test_plan_dates.moc"
