#pragma once
// The drawn pieces of the growth-video frame preview: the hud's progress bar
// and weight-curve card, the bubble's tail and the big outlined poster lines.
// Each is a value made anew on every build of its view; `paint` draws into the
// box it is given and keeps nothing, `shouldRepaint` tells whether a new value
// draws differently from the old. Lengths are design units times the scale.

#include "shared/domain/growth/growth_draft.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <optional>

class QPainter;

namespace gvframe {

// The one place that turns a weight into a font of the installed faces.
QFont frameFont(double pixelSize, int weight);

struct ProgressPainter {
    QList<GrowthNode> nodes;
    double pos = 0;
    std::optional<QString> current; // the label of the node the frame stands at
    QColor accent;
    double s = 1;

    void paint(QPainter &p, QSizeF box) const;
    bool shouldRepaint(const ProgressPainter &old) const;
    // Left edge of a label of that width under a node at `nodePos` (0..1), kept inside the box.
    static double labelLeft(double nodePos, double boxWidth, double labelWidth, double s);
    static bool reached(double nodePos, double pos) { return nodePos <= pos + 0.000001; }
};

struct CurvePainter {
    GrowthCurve curve;
    qint64 index = 0;
    QColor accent;
    double s = 1;

    void paint(QPainter &p, QSizeF box) const;
    bool shouldRepaint(const CurvePainter &old) const;
    QPointF plot(const GrowthCurvePoint &pt, QSizeF box) const;
    // The dashes from a to b, restarting at a; nothing for a zero length.
    static QList<QLineF> dashes(QPointF a, QPointF b, double dash, double gap);
};

// The bubble's tail: a triangle whose tip is the box's bottom-left corner.
void paintTail(QPainter &p, QSizeF box);

// The poster's lines: the first at the base size (120, or 104 with more lines), the rest at 72 %.
// Their outlines are wide strokes of text paths, the dearest thing a frame draws: from the second
// paint at one device scale and sub-pixel place on, `paint` renders the lines once into an image,
// kept in a small process-wide cache, and then copies that image whole (the first paint at a
// place, and a painter that rotates, shears, fades or blends otherwise, draws them directly).
// The cache is not locked: paint on the UI thread only.
struct PosterLines {
    QStringList lines;
    double s = 1;

    double sizeOf(qsizetype line) const;
    double height() const;
    void paint(QPainter &p, double width) const;
    // The lines drawn straight onto `p`, nothing kept.
    void draw(QPainter &p, double width) const;
    // How many times lines were rendered into a kept image (for tests).
    static int renders();
};

} // namespace gvframe
