// The pregnancy board's figures: day of pregnancy rounded down, days left
// rounded up, the due tag and the counters, at times around the due midnight.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/pregnancy.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kDay = 24 * kHour;
// The midnight that opens the mating day. The due day is 65 days later, 2026-12-05, and the rows
// below place the clock an hour before or after such a midnight.
const qint64 kBred = *CalendarDate::encode(QDate(2026, 10, 1));
const qint64 kDue = kBred + 65 * kDay;

// Leaves the gestation key out when days is 0, so the figures fall back on their default of 65,
// which kDue relies on.
QJsonObject pregnant(qint64 id, qint64 bred, qint64 days = 0)
{
    QJsonObject p{{"id", id}, {"status", 1}, {"actual_breeding_date", bred}};
    if (days)
        p.insert("expected_production_days", days);
    return p;
}
} // namespace

// Runs one plan through the figures, tag and due counter at several moments, then checks which
// plans the board takes and in what order.
class TestPregnancy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("within7");
        // Calendar days in Beijing: the mating day is day 1; the hour of the clock plays no part.
        QTest::newRow("8 days left") << kDue - 7 * kDay - kHour << qint64(58) << qint64(8) << u"距预产 8 天"_qs
                                     << int(PregTone::accent) << false;
        // At 23:00 on 11-28 the due day 12-05 is 7 calendar days off, and counting 10-01 as day 1
        // gives day 59. Seven is the first value with the amber tone and the first within the
        // week.
        QTest::newRow("7 days left") << kDue - 6 * kDay - kHour << qint64(59) << qint64(7) << u"距预产 7 天"_qs
                                     << int(PregTone::amber) << true;
        QTest::newRow("the due day") << kDue + kHour << qint64(66) << qint64(0) << u"预产期"_qs << int(PregTone::amber)
                                     << true;
        // Once late, the days left go negative, the tone turns rose and the plan drops out of the
        // due-soon count, which starts at 0.
        QTest::newRow("a day late") << kDue + kDay + kHour << qint64(67) << qint64(-1) << u"待生产"_qs
                                    << int(PregTone::rose) << false;
        // The clock stands at 23:00 on 09-28, three days before mating. The day would be -2 and is
        // held at 0, while the days left run past the gestation to 68.
        QTest::newRow("mating ahead") << kBred - 2 * kDay - kHour << qint64(0) << qint64(68) << u"距预产 68 天"_qs
                                      << int(PregTone::accent) << false;
    }
    void figures()
    {
        QFETCH(qint64, now);
        QFETCH(qint64, day);
        QFETCH(qint64, left);
        QFETCH(QString, tag);
        QFETCH(int, tone);
        QFETCH(bool, within7);
        const PregFigures f = PregFigures::of(pregnant(1, kBred), now);
        QCOMPARE(f.day, day);
        QCOMPARE(f.left, left);
        // With 8 days left this is 57 / 65. The clamp matters at both ends: 68 days left would
        // give a negative share and -1 more than the whole.
        QCOMPARE(f.progress, std::clamp(double(65 - left) / 65.0, 0.0, 1.0));
        const PregTag t = PregTag::of(f);
        QCOMPARE(t.text, tag);
        QCOMPARE(int(t.tone), tone);
        QCOMPARE(pregDueWithin({pregnant(1, kBred)}, now, 7), within7 ? 1 : 0);
    }

    void undatedPlansComeFirst()
    {
        const QJsonObject undated{{"id", 3}, {"status", 1}, {"mother", QJsonObject{{"name", ""}}}};
        // The input order differs from the expected one, so the sort is really tested: undated 3,
        // then 2, mated ten days earlier, then 1. Plans of status 2 and 3 are not on the board.
        const QList<QJsonObject> plans{pregnant(1, kBred), pregnant(2, kBred - 10 * kDay), undated,
                                       QJsonObject{{"id", 4}, {"status", 2}}, QJsonObject{{"id", 5}, {"status", 3}},
                                       QJsonObject{{"id", 6}, {"status", 3}}};
        const QList<QJsonObject> board = pregnantPlans(plans);
        QCOMPARE(board.size(), 3);
        QCOMPARE(board[0].value("id"), QJsonValue(3));
        QCOMPARE(board[1].value("id"), QJsonValue(2));
        // Without a mating date there is nothing to count from, so day and progress are 0 and the
        // tag reads as on the due day.
        const PregFigures f = PregFigures::of(undated, kDue);
        QCOMPARE(f.day, 0);
        QCOMPARE(f.progress, 0.0);
        QCOMPARE(PregTag::of(f).text, u"预产期"_qs);
        QCOMPARE(planStatusCount(plans, 3), 2);
        // Past its gestation the bar is full.
        QCOMPARE(PregFigures::of(pregnant(1, kBred, 60), kDue).progress, 1.0);
    }

    void titles()
    {
        QCOMPARE(pregTitle(QJsonObject{{"mother", QJsonObject{{"name", "糯米"}}}, {"father", QJsonObject{{"name", "可乐"}}}}),
                 u"糯米 × 可乐"_qs);
        // With no father the title is the mother's name alone, without the cross that planRowTitle
        // keeps.
        QCOMPARE(pregTitle(QJsonObject{{"mother", QJsonObject{{"name", "糯米"}}}}), u"糯米"_qs);
        // A mother given as a string has no name to read and gets the general word.
        QCOMPARE(pregTitle(QJsonObject{{"mother", "x"}}), u"母猫"_qs);
    }
};
MEWSTEAD_TEST(TestPregnancy)

#include "test_pregnancy.moc"
