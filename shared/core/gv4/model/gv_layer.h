#pragma once
// Positioned overlay layers: what the overlay planner makes of a compiled
// timeline, and what the preview draws, hit-tests and the export rasterizes.
// A layer's times are in its own frame: from the start of its segment when
// `seg` is set, from the start of the film otherwise. `alphaAt` and `offsetAt`
// take a time in that frame: the planner lays segment layers out so, and the
// player, the stack and the render plan read them so (a segment's local time).

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

struct GvRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    // "GvRect(40,120 1000×180)", values rounded.
    QString text() const;
    ojson::Map toJson() const;
};

struct GvEnter {
    double dx = 0;
    double dy = 0;
    qint64 dur = 0;

    ojson::Map toJson() const;
};

struct GvMove {
    double x1 = 0;
    double y1 = 0;
    qint64 t0 = 0;
    qint64 dur = 600;

    ojson::Map toJson() const;
};

struct GvElementSpec {
    QString kind;
    std::optional<QString> pack;
    ojson::Map params;

    // The identity of what is painted: the rasterizer keys its cache on it.
    ojson::Map toJson() const;
};

struct GvLayer {
    QString id;
    std::optional<QString> seg;
    GvElementSpec element;
    GvRect rect;
    qint64 start = 0;
    qint64 end = 0; // inclusive
    qint64 fadeIn = 0;
    qint64 fadeOut = 0;
    std::optional<GvEnter> enter;
    std::optional<GvMove> move;
    qint64 z = 0;
    bool previewOnly = false;
    std::optional<QString> target;

    double alphaAt(qint64 t) const;
    // The rect's top-left corner at `t`; the size does not change.
    QPointF offsetAt(qint64 t) const;
    ojson::Map toJson() const;
};

struct GvLayerPlan {
    QList<GvLayer> layers;
    // The font generation the plan was laid out under, once stamped (GvFonts::stamp).
    std::optional<qint64> fontGeneration;

    QList<GvLayer> ofSegment(const QString &segmentId) const;
    ojson::List toJson() const;
};
