/*
 * Turns typed weights into grams and weighings into chart positions. trendPointOf reads one JSON
 * entry, and trendPositions scales a list of such points to the box and thins it for drawing. The
 * functions keep no state. An unreadable weight becomes 0 grams instead of dropping out, so it
 * still takes part in the chart's range.
 */
#include "shared/domain/care/weighing.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/series_runs.h"
#include "shared/domain/care/care_record.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace weighing {

QString gramsText(double grams)
{
    QString t = QString::number(grams, 'g', QLocale::FloatingPointShortest);
    // The shortest form of a whole number has no point and needs the ".0"; text with an exponent,
    // and infinity or NaN, is left as it is.
    if (!t.contains(u'.') && !t.contains(u'e') && std::isfinite(grams))
        t += QStringLiteral(".0");
    return t;
}

std::variant<double, QString> gramsFromInput(const QString &unitKey, const QString &typed)
{
    double perUnit = 1;
    double limit = 50000;
    QString word = QStringLiteral("g");
    if (unitKey == u"kg") {
        perUnit = 1000;
        limit = 50;
        word = QStringLiteral("kg");
    } else if (unitKey == u"jin") {
        perUnit = 500;
        limit = 100;
        word = QStringLiteral("斤");
    }
    bool ok = false;
    const double n = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n) || n <= 0)
        return QStringLiteral("请输入有效体重");
    const double grams = n * perUnit;
    if (grams < 0.1)
        return QStringLiteral("体重太小了,请核对单位");
    // The cap is tested in grams for every unit, and limit only words the message: 101 jin is
    // 50500 g and is refused with "最多 100 斤". A change to the cap has to touch both.
    if (grams > 50000)
        return QStringLiteral("最多 ") + QString::number(qint64(limit)) + u' ' + word + QStringLiteral(",请核对单位");
    return grams;
}

QString dayText(const QJsonObject &entry)
{
    const qint64 at = care::looseInt(entry.value(QStringLiteral("created_at")));
    if (at < 1)
        return QStringLiteral("—");
    // A day picked in the sheet travels as 00:00 in UTC+8 (CalendarDate): that day in every zone.
    // The sheet's untouched value is the instant it opened: the Beijing day of it, as everywhere.
    const QDate d = CalendarDate::beijingDay(at);
    return QString::number(d.year()) + QStringLiteral("-%1-%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

TrendPoint trendPointOf(const QJsonObject &entry)
{
    TrendPoint p;
    p.at = care::looseInt(entry.value(QStringLiteral("created_at")));
    const QJsonValue w = entry.value(QStringLiteral("weight"));
    QString text;
    // Text and numbers are both brought to text and parsed by one path; other JSON kinds leave it
    // empty and give 0 grams.
    if (w.isString())
        text = w.toString();
    else if (w.isDouble())
        text = QString::number(w.toDouble(), 'g', 17);
    bool ok = false;
    const double g = text.trimmed().toDouble(&ok);
    p.grams = ok && std::isfinite(g) ? g : 0;
    return p;
}

QList<QPointF> trendPositions(const QList<TrendPoint> &points, qreal w, qreal h, qreal columnWidth)
{
    QList<QPointF> out;
    if (points.isEmpty())
        return out;
    qint64 minX = points.first().at, maxX = minX;
    double minY = points.first().grams, maxY = minY;
    for (const TrendPoint &p : points) {
        minX = std::min(minX, p.at);
        maxX = std::max(maxX, p.at);
        minY = std::min(minY, p.grams);
        maxY = std::max(maxY, p.grams);
    }
    // As doubles: two far instants are further apart than a qint64 holds.
    double spanX = double(maxX) - double(minX);
    // Points that share one instant would otherwise divide 0 by 0.
    if (spanX == 0)
        spanX = 1;
    // The floor of 0.2 g prevents a division by zero for equal weights and keeps tiny differences
    // small: a gap of 0.1 g fills half the height.
    const double spanY = std::max(maxY - minY, 0.2);
    const auto xOf = [&](qsizetype i) { return (double(points.at(i).at) - double(minX)) / spanX * (w - 48) + 24; };
    const auto yOf = [&](qsizetype i) { return h - 24 - (points.at(i).grams - minY) / spanY * (h - 48); };
    const QList<qsizetype> kept = series::thinPolyline(points.size(), xOf, yOf, columnWidth);
    out.reserve(kept.size());
    for (qsizetype i : kept)
        out.append(QPointF(xOf(i), yOf(i)));
    return out;
}

qreal markerProgress(int i, int n, qreal t)
{
    if (n < 2)
        return 0;
    return std::clamp((t - qreal(i) / qreal(n - 1)) / 0.12, 0.0, 1.0);
}

} // namespace weighing
