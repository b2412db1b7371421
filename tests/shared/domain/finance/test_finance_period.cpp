// The finance overview's periods of Beijing's days (weeks from Monday, months,
// years, custom runs of days and their steps, the period an opening intent
// asks for), its figures, and the short visit time. Runs under several zones,
// America/New_York across its spring-forward week: the moments are stated in UTC+8.
#include "shared/domain/finance/finance_period.h"
#include "shared/domain/finance/visit_time.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>
#include <QTimeZone>

using namespace finance;

namespace {

const QTimeZone kBeijing(8 * 3600);

QDateTime at(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), kBeijing);
}

QDateTime startOf(QDate d)
{
    return d.startOfDay(kBeijing);
}

QDateTime endOf(QDate d)
{
    return d.endOfDay(kBeijing);
}

Period periodOf(int mode, const QDateTime &anchor)
{
    Period p;
    p.mode = mode;
    p.anchor = anchor;
    return p;
}

Period customOf(QDate first, QDate last)
{
    Period p;
    p.mode = kCustom;
    p.anchor = startOf(first);
    p.customStart = startOf(first);
    p.customEnd = startOf(last);
    return p;
}

} // namespace

class TestFinancePeriod : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ranges_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDateTime>("anchor");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("label");
        QTest::newRow("week of a Sunday") << int(kWeek) << at(2025, 3, 16) << QDate(2025, 3, 10) << QDate(2025, 3, 16)
                                          << u"03-10 ~ 03-16"_qs;
        QTest::newRow("week of a Monday") << int(kWeek) << at(2025, 3, 10) << QDate(2025, 3, 10) << QDate(2025, 3, 16)
                                          << u"03-10 ~ 03-16"_qs;
        QTest::newRow("spring-forward week") << int(kWeek) << at(2025, 3, 9) << QDate(2025, 3, 3) << QDate(2025, 3, 9)
                                             << u"03-03 ~ 03-09"_qs;
        QTest::newRow("month") << int(kMonth) << at(2025, 2, 14) << QDate(2025, 2, 1) << QDate(2025, 2, 28) << u"2025年2月"_qs;
        QTest::newRow("year") << int(kYear) << at(2024, 7, 1) << QDate(2024, 1, 1) << QDate(2024, 12, 31) << u"2024年"_qs;
    }
    void ranges()
    {
        QFETCH(int, mode);
        QFETCH(QDateTime, anchor);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, label);
        const Period p = periodOf(mode, anchor);
        const PeriodRange r = periodRange(p, at(2026, 1, 1));
        QCOMPARE(r.start, startOf(first));
        QCOMPARE(r.end.date(), last);
        QCOMPARE(r.end.time(), QTime(23, 59, 59, 999));
        // The next period starts 1 ms later, whatever the clocks did in between.
        const PeriodRange next = periodRange(shiftPeriod(p, 1, at(2030, 1, 1)), at(2030, 1, 1));
        QCOMPARE(next.startMs(), r.endMs() + 1);
        QCOMPARE(periodLabel(p, at(2026, 1, 1)), label);
    }

    // The month is Beijing's: half an hour into 1 April there (still 31 March in UTC and west of
    // it) is April, and a record saved at 23:30 on 31 March falls in March.
    void periodsAreBeijingDays()
    {
        const QDateTime now = at(2025, 4, 1, 0, 30);
        const Period month = periodOf(kMonth, now);
        const PeriodRange april = periodRange(month, now);
        QCOMPARE(april.startMs(), startOf(QDate(2025, 4, 1)).toMSecsSinceEpoch());
        QCOMPARE(periodLabel(month, now), u"2025年4月"_qs);
        const qint64 saved = at(2025, 3, 31, 23, 30).toMSecsSinceEpoch();
        const PeriodRange march = periodRange(shiftPeriod(month, -1, now), now);
        QVERIFY(march.startMs() <= saved && saved <= march.endMs());
        QCOMPARE(march.endMs() + 1, april.startMs());
        QCOMPARE(monthDay(saved), u"03-31"_qs);
        // April's first day alone so far: the daily expense is the whole expense.
        QCOMPARE(overviewFigures(QJsonObject{{"total_expense", 30}}, april, now).dailyExpense, 30.0);
        // The week of that moment is Beijing's too: Monday 31 March to Sunday 6 April.
        QCOMPARE(periodLabel(periodOf(kWeek, now), now), u"03-31 ~ 04-06"_qs);
    }

    void stepsAndTheForwardArrow()
    {
        // 31 January + one month is February, not March.
        const Period feb = shiftPeriod(periodOf(kMonth, at(2025, 1, 31)), 1, at(2026, 1, 1));
        QCOMPARE(periodRange(feb, at(2026, 1, 1)).start.date(), QDate(2025, 2, 1));
        QCOMPARE(periodRange(shiftPeriod(periodOf(kYear, at(2024, 2, 29)), 1, at(2026, 1, 1)), at(2026, 1, 1)).start.date(),
                 QDate(2025, 1, 1));
        // The current period cannot step forward; the one before can.
        const QDateTime now = at(2025, 6, 18);
        for (int mode : {int(kWeek), int(kMonth), int(kYear)}) {
            const Period current = periodOf(mode, now);
            QVERIFY(!canStepForward(current, now));
            QVERIFY(canStepForward(shiftPeriod(current, -1, now), now));
        }
    }

    void customRunsKeepTheirDays()
    {
        const QDateTime now = at(2025, 6, 1);
        Period p = customOf(QDate(2025, 3, 1), QDate(2025, 3, 7));
        QCOMPARE(periodLabel(p, now), u"2025-03-01 ~ 2025-03-07"_qs);
        const QList<std::pair<QDate, QDate>> expected{{QDate(2025, 2, 23), QDate(2025, 3, 1)},
                                                      {QDate(2025, 2, 17), QDate(2025, 2, 23)},
                                                      {QDate(2025, 2, 23), QDate(2025, 3, 1)}};
        const int steps[] = {-1, -1, 1};
        for (int i = 0; i < 3; ++i) {
            p = shiftPeriod(p, steps[i], now);
            const PeriodRange r = periodRange(p, now);
            QCOMPARE(r.start, startOf(expected.at(i).first));
            QCOMPARE(r.end, endOf(expected.at(i).second));
        }
        // Without a chosen end the run ends today.
        Period open;
        open.mode = kCustom;
        open.anchor = now;
        QCOMPARE(periodRange(open, now).start.date(), QDate(2025, 6, 1));
        QCOMPARE(periodRange(open, now).end, endOf(now.date()));
    }

    void openingWithARange_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QDate>("first");
        const auto ms = [](QDateTime t) { return QJsonValue(t.toMSecsSinceEpoch()); };
        QTest::newRow("January opens the year")
            << QJsonObject{{"start", ms(startOf(QDate(2025, 1, 1)))}, {"end", ms(endOf(QDate(2025, 1, 31)))}} << int(kYear)
            << QDate(2025, 1, 1);
        QTest::newRow("March opens the month")
            << QJsonObject{{"start", ms(startOf(QDate(2025, 3, 1)))}, {"end", ms(endOf(QDate(2025, 3, 31)))}} << int(kMonth)
            << QDate(2025, 3, 1);
        QTest::newRow("5 March is custom")
            << QJsonObject{{"start", ms(startOf(QDate(2025, 3, 5)))}, {"end", ms(endOf(QDate(2025, 3, 5)))}} << int(kCustom)
            << QDate(2025, 3, 5);
        QTest::newRow("a text is no integer")
            << QJsonObject{{"start", QString::number(startOf(QDate(2025, 3, 5)).toMSecsSinceEpoch())},
                           {"end", ms(endOf(QDate(2025, 3, 5)))}}
            << int(kMonth) << QDate(2025, 6, 1);
        QTest::newRow("start alone") << QJsonObject{{"start", ms(startOf(QDate(2025, 3, 5)))}} << int(kMonth) << QDate(2025, 6, 1);
    }
    void openingWithARange()
    {
        QFETCH(QJsonObject, params);
        QFETCH(int, mode);
        QFETCH(QDate, first);
        const QDateTime now = at(2025, 6, 18);
        const Period p = periodFromParams(params, now);
        QCOMPARE(p.mode, mode);
        QCOMPARE(periodRange(p, now).start.date(), first);
    }

    void monthOnMonth_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<QJsonValue>("previous"); // undefined: the period before could not be read
        QTest::addColumn<QString>("text");
        QTest::newRow("period before unread") << 100.0 << QJsonValue(QJsonValue::Undefined) << u"—"_qs;
        QTest::newRow("nothing booked before") << 100.0 << QJsonValue(0) << u"—"_qs;
        QTest::newRow("loss to gain") << 100.0 << QJsonValue(-200) << u"+150%"_qs;
        QTest::newRow("down") << 300.0 << QJsonValue(400) << u"-25%"_qs;
        QTest::newRow("nothing booked now") << 0.0 << QJsonValue(250) << u"-100%"_qs;
        QTest::newRow("unchanged") << 80.0 << QJsonValue(80) << u"+0%"_qs;
        QTest::newRow("a fall that rounds to nothing") << 99.999 << QJsonValue(100) << u"0%"_qs;
        // A change no whole number holds shows the "too large" text, never a wrapped one.
        QTest::newRow("change past 64 bits") << 1e308 << QJsonValue(1) << u"数值过大,无法显示"_qs;
        QTest::newRow("fall past 64 bits") << -1e300 << QJsonValue(1e-10) << u"数值过大,无法显示"_qs;
    }
    void monthOnMonth()
    {
        QFETCH(double, net);
        QFETCH(QJsonValue, previous);
        QFETCH(QString, text);
        const std::optional<double> before = previous.isUndefined() ? std::nullopt : std::optional(previous.toDouble());
        QCOMPARE(monthOnMonthText(net, before), text);
    }

    void figures()
    {
        const QDateTime now = at(2025, 3, 10);
        // One day: the expense is divided by 1; no income gives a margin of 0.
        const PeriodRange today = periodRange(customOf(now.date(), now.date()), now);
        OverviewFigures f = overviewFigures(
            QJsonObject{{"total_income", 0}, {"total_expense", "90"}, {"net_income", -90},
                        {"income_by_category", QJsonArray{}},
                        {"expense_by_category", QJsonArray{QJsonObject{{"count", 2}}, QJsonObject{{"count", "3"}}, "x"}}},
            today, now);
        QCOMPARE(f.dailyExpense, 90.0);
        QCOMPARE(f.margin, 0.0);
        QCOMPARE(f.count, std::optional<qint64>(5));
        // Counts that add up past 64 bits are no count.
        f = overviewFigures(QJsonObject{{"income_by_category", QJsonArray{QJsonObject{{"count", "9223372036854775807"}}}},
                                        {"expense_by_category", QJsonArray{QJsonObject{{"count", 1}}}}},
                            today, now);
        QCOMPARE(f.count, std::nullopt);
        // The current month counts its days up to today; a list for a number reads as 0.
        f = overviewFigures(QJsonObject{{"total_income", 200}, {"total_expense", 100}, {"net_income", QJsonArray{1}}},
                            periodRange(periodOf(kMonth, now), now), now);
        QCOMPARE(f.dailyExpense, 10.0);
        QCOMPARE(f.net, 0.0);
        QCOMPARE(f.monthOnMonth, u"—"_qs);
        // 环比 is against the period before, whatever the trend rows say.
        const QJsonArray trend{QJsonObject{{"net_income", 500}}, QJsonObject{{"net_income", 300}}};
        f = overviewFigures(QJsonObject{{"net_income", 150}, {"monthly_trend", trend}}, periodRange(periodOf(kMonth, now), now),
                            now, 100);
        QCOMPARE(f.monthOnMonth, u"+50%"_qs);
    }

    void shortVisitTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("local") << u"2025-03-08T06:05:00"_qs << u"03-08 06:05"_qs;
        QTest::newRow("blank for T") << u"2025-03-08 06:05:09"_qs << u"03-08 06:05"_qs;
        QTest::newRow("short text") << u"昨天"_qs << u"昨天"_qs;
        QTest::newRow("20 characters") << u"abcdefghijklmnopqrst"_qs << u"abcdefghijklmnop"_qs;
        QTest::newRow("16 characters past the basic plane")
            << u"😺😺😺😺😺😺😺😺😺😺😺😺😺😺😺😺😺😺"_qs << u"😺😺😺😺😺😺😺😺😺😺😺😺😺😺😺😺"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void shortVisitTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(shortVisitTime(text), shown);
    }

    // A zone designator converts to Beijing time, whatever the machine's zone.
    void shortVisitTimeConvertsZones_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTC") << u"2025-03-08T06:05:00Z"_qs << u"03-08 14:05"_qs;
        QTest::newRow("Beijing") << u"2025-03-08T14:05:00+08:00"_qs << u"03-08 14:05"_qs;
        QTest::newRow("late in UTC") << u"2025-03-08T17:00:00Z"_qs << u"03-09 01:00"_qs;
        QTest::newRow("west of UTC") << u"2025-03-08 09:30:00-08:00"_qs << u"03-09 01:30"_qs;
    }
    void shortVisitTimeConvertsZones()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(shortVisitTime(text), shown);
    }
};
MEWSTEAD_TEST(TestFinancePeriod)

#include "test_finance_period.moc"
