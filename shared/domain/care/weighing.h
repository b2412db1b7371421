#pragma once
// Weighings of a cat: the typed weight turned into grams (or the reason it is
// refused), the grams as the service takes them, and where the trend chart puts
// each weighing.

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>
#include <variant>

namespace weighing {

// The grams as decimal text in the shortest form that reads back the same, always
// with a fraction or exponent: 4200 gives "4200.0".
QString gramsText(double grams);

// The grams of a weight typed in the unit "g", "jin" or "kg" (anything else is grams),
// or the refusal: "请输入有效体重", "体重太小了,请核对单位", "最多 50 kg,请核对单位"…
std::variant<double, QString> gramsFromInput(const QString &unitKey, const QString &typed);

// The day of a weighing's "created_at" ("2024-03-07"), or "—" without one: a picked day (00:00 in
// UTC+8) is that day in every zone, any other value the local day of the instant.
QString dayText(const QJsonObject &entry);

struct TrendPoint {
    qint64 at = 0; // epoch milliseconds
    double grams = 0;
};
// A weighing as a trend point: "created_at" read loosely, "weight" as trimmed text parsed.
TrendPoint trendPointOf(const QJsonObject &entry);
// Where the points lie in a box of `w` × `h`, 24 px in from every side; later to the
// right, heavier higher. Equal times lie at x = 24, equal weights on the bottom line. Only the
// points worth drawing at that width (`series::thinPolyline`): at most four a column of
// `columnWidth` pixels (the chart's line is 3 px wide).
QList<QPointF> trendPositions(const QList<TrendPoint> &points, qreal w, qreal h, qreal columnWidth = 3);
// How far along its own growth the marker of point `i` of `n` is at progress `t` (0..1), before
// the chart eases it.
qreal markerProgress(int i, int n, qreal t);

} // namespace weighing
