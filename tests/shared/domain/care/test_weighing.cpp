#include "shared/domain/care/weighing.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

#include <algorithm>

using domain_test::jo;
using namespace weighing;

class TestWeighing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void input_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grams");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("zero") << "g" << "0" << "" << "请输入有效体重";
        QTest::newRow("not a number") << "kg" << "四" << "" << "请输入有效体重";
        QTest::newRow("tiny") << "kg" << "0.00005" << "" << "体重太小了,请核对单位";
        QTest::newRow("120 斤") << "jin" << "120" << "" << "最多 100 斤,请核对单位";
        QTest::newRow("too many kg") << "kg" << "50.5" << "" << "最多 50 kg,请核对单位";
        QTest::newRow("too many g") << "g" << "50001" << "" << "最多 50000 g,请核对单位";
        QTest::newRow("50 kg") << "kg" << "50" << "50000.0" << "";
        QTest::newRow("4.2 kg") << "kg" << " 4.2 " << "4200.0" << "";
        QTest::newRow("1.005 kg as it falls") << "kg" << "1.005" << "1004.9999999999999" << "";
        QTest::newRow("8.4 斤") << "jin" << "8.4" << "4200.0" << "";
        QTest::newRow("grams") << "x" << "4200" << "4200.0" << "";
    }
    void input()
    {
        QFETCH(QString, unit);
        QFETCH(QString, typed);
        QFETCH(QString, grams);
        QFETCH(QString, refusal);
        const auto r = gramsFromInput(unit, typed);
        if (refusal.isEmpty())
            QCOMPARE(gramsText(std::get<double>(r)), grams);
        else
            QCOMPARE(std::get<QString>(r), refusal);
    }

    void trendGeometry()
    {
        // Equal weights lie on the bottom line; equal times at the left margin.
        const QList<QPointF> flat = trendPositions({{0, 4000}, {100, 4000}}, 400, 180);
        QCOMPARE(flat.at(0), QPointF(24, 156));
        QCOMPARE(flat.at(1), QPointF(376, 156));
        const QList<QPointF> sameTime = trendPositions({{5, 4000}, {5, 4100}}, 400, 180);
        QCOMPARE(sameTime.at(0).x(), 24.0);
        QCOMPARE(sameTime.at(1), QPointF(24, 24));
        QCOMPARE(markerProgress(0, 2, 0), 0.0);
        QCOMPARE(markerProgress(0, 2, 0.12), 1.0);
        QCOMPARE(markerProgress(1, 2, 0.5), 0.0);
    }

    // Years of weighings in a chart 480 px wide: the points its pixels can show, the lightest
    // and the heaviest among them.
    void aLongTrendKeepsWhatItsWidthShows()
    {
        QList<TrendPoint> points;
        for (int i = 0; i < 200'000; ++i)
            points.append({qint64(i) * 3'600'000, 3000 + (i % 50) * 10.0});
        points[123'456].grams = 9000;
        points[7].grams = 1000;
        const QList<QPointF> at = trendPositions(points, 480, 180);
        QVERIFY(at.size() <= 4 * (480 / 3 + 1)); // four a column of the 3-px pen
        const auto [low, high] = std::minmax_element(at.begin(), at.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
        QCOMPARE(low->y(), 24.0);   // 9000 g, at the top
        QCOMPARE(high->y(), 156.0); // 1000 g, on the bottom line
        QCOMPARE(at.first().x(), 24.0);
        QCOMPARE(at.last().x(), 456.0);
    }

    void entries()
    {
        const TrendPoint p = trendPointOf(jo("{'weight': ' 4200.5 ', 'created_at': '1700000000000'}"));
        QCOMPARE(p.grams, 4200.5);
        QCOMPARE(p.at, 1700000000000);
        QCOMPARE(trendPointOf(jo("{'weight': 4100}")).grams, 4100.0);
        QCOMPARE(trendPointOf(jo("{'weight': 'heavy'}")).grams, 0.0);
        QCOMPARE(dayText(jo("{}")), u"—"_qs);
        QVERIFY(dayText(jo("{'created_at': 1709769600000}")).startsWith(u"2024-03-0"_qs));
    }

    // A day picked in the sheet (00:00 in UTC+8) is that day in every zone; the sheet's untouched
    // value, the instant it opened, is the Beijing day of that instant, as the dossier reads it.
    void daysInEveryZone()
    {
        const qint64 picked = *CalendarDate::encode(QDate(2025, 3, 7));
        QCOMPARE(dayText(QJsonObject{{"created_at", picked}}), u"2025-03-07"_qs);
        const QDateTime late(QDate(2025, 3, 9), QTime(23, 30), QTimeZone(8 * 3600));
        QCOMPARE(dayText(QJsonObject{{"created_at", late.toMSecsSinceEpoch()}}), u"2025-03-09"_qs);
        const QDateTime early(QDate(2025, 3, 9), QTime(0, 10), QTimeZone(8 * 3600));
        QCOMPARE(dayText(QJsonObject{{"created_at", early.toMSecsSinceEpoch()}}), u"2025-03-09"_qs);
    }
};
MEWSTEAD_TEST(TestWeighing)
#include "test_weighing.moc"
