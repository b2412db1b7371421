/*
 * Works out a layer's opacity and position at a moment and writes layers and plans out as JSON.
 * alphaAt and offsetAt depend on nothing but the layer's fields and the time given, so a caller
 * may ask for moments in any order. Writing runs from the plan down through each layer to its
 * parts, rounding coordinates to whole numbers and leaving times as stored.
 */
#include "shared/core/gv4/model/gv_layer.h"

#include "shared/core/gv4/model/gv_timeline.h"

#include <algorithm>

using ojson::Map;
using ojson::Value;

QString GvRect::text() const
{
    return QStringLiteral("GvRect(%1,%2 %3×%4)")
        .arg(gvRoundHalfAway(x))
        .arg(gvRoundHalfAway(y))
        .arg(gvRoundHalfAway(w))
        .arg(gvRoundHalfAway(h));
}

Map GvRect::toJson() const
{
    return Map{{QStringLiteral("x"), gvRoundHalfAway(x)}, {QStringLiteral("y"), gvRoundHalfAway(y)},
               {QStringLiteral("w"), gvRoundHalfAway(w)}, {QStringLiteral("h"), gvRoundHalfAway(h)}};
}

Map GvEnter::toJson() const
{
    return Map{{QStringLiteral("dx"), gvRoundHalfAway(dx)}, {QStringLiteral("dy"), gvRoundHalfAway(dy)},
               {QStringLiteral("dur"), dur}};
}

Map GvMove::toJson() const
{
    return Map{{QStringLiteral("x1"), gvRoundHalfAway(x1)}, {QStringLiteral("y1"), gvRoundHalfAway(y1)},
               {QStringLiteral("t0"), t0}, {QStringLiteral("dur"), dur}};
}

Map GvElementSpec::toJson() const
{
    return Map{{QStringLiteral("kind"), kind}, {QStringLiteral("pack"), pack ? Value(*pack) : Value()},
               {QStringLiteral("params"), params}};
}

// The two fades multiply, so they combine where they overlap. With start 1000, end 3000, fadeIn
// 200 and fadeOut 400, t = 1100 gives 100/200 = 0.5 and t = 2900 gives 100/400 = 0.25. A fade
// below 1 ms is skipped, which also keeps the division from meeting zero.
double GvLayer::alphaAt(qint64 t) const
{
    if (t < start || t > end)
        return 0;
    double a = 1;
    if (fadeIn >= 1)
        a *= std::clamp(double(t - start) / double(fadeIn), 0.0, 1.0);
    if (fadeOut >= 1)
        a *= std::clamp(double(end - t) / double(fadeOut), 0.0, 1.0);
    return a;
}

QPointF GvLayer::offsetAt(qint64 t) const
{
    double x = rect.x, y = rect.y;
    if (move) {
        // Every move runs over 600 ms.
        const double k = std::clamp(double(t - move->t0) / 600.0, 0.0, 1.0);
        x += (move->x1 - x) * k;
        y += (move->y1 - y) * k;
    }
    if (enter && enter->dur > 0) {
        // The entrance starts displaced by (dx, dy) and shrinks to nothing after `dur`, on top of
        // whatever the move added. Before `start` the factor exceeds 1, but alphaAt is 0 there.
        const double e = std::max(0.0, 1.0 - double(t - start) / double(enter->dur));
        x += enter->dx * e;
        y += enter->dy * e;
    }
    return {x, y};
}

Map GvLayer::toJson() const
{
    Map m{{QStringLiteral("id"), id},
          {QStringLiteral("seg"), seg ? Value(*seg) : Value()},
          {QStringLiteral("element"), element.toJson()},
          {QStringLiteral("rect"), rect.toJson()},
          {QStringLiteral("start"), start},
          {QStringLiteral("end"), end},
          {QStringLiteral("fadeIn"), fadeIn},
          {QStringLiteral("fadeOut"), fadeOut},
          {QStringLiteral("enter"), enter ? Value(enter->toJson()) : Value()},
          {QStringLiteral("move"), move ? Value(move->toJson()) : Value()},
          {QStringLiteral("z"), z}};
    // These two keys appear just when set, unlike `seg`, `enter` and `move`, which are written as
    // null.
    if (previewOnly)
        m.insert(QStringLiteral("previewOnly"), true);
    if (target)
        m.insert(QStringLiteral("target"), *target);
    return m;
}

QList<GvLayer> GvLayerPlan::ofSegment(const QString &segmentId) const
{
    QList<GvLayer> out;
    for (const GvLayer &l : layers) {
        // A film-wide layer has no `seg` and so matches no id, not even an empty one.
        if (l.seg == segmentId)
            out.append(l);
    }
    return out;
}

ojson::List GvLayerPlan::toJson() const
{
    ojson::List out;
    for (const GvLayer &l : layers)
        out.append(l.toJson());
    return out;
}
