#pragma once
// One described frame as pixels: the background, the segment on screen (or the
// two of a transition combined by their cross-fade look), each segment with its
// blurred background, its film grade and its own overlay layers, then the
// layers of the whole film on top. Stateless: pictures and overlays come from
// the caller, so the player view and the benchmarks share it. Any thread.

#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/player/gv_frame.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>

#include <functional>

class QPainter;

struct GvFrameInputs {
    // A segment's media picture, drawn stretched to its placement (null: nothing drawn).
    std::function<QImage(const GvSegDraw &)> picture;
    std::function<QList<GvLayer>(const QString &segId)> layersOf;
    QList<GvLayer> globals;
    // Paints layers at a time into (0, 0, canvas); the painter is in canvas pixels.
    std::function<void(QPainter &, QSizeF canvas, const QList<GvLayer> &, qint64 t)> overlay;
    QColor background = QColor::fromRgba(0xFF111111);
};

class GvFrameView {
public:
    static constexpr double kBlurSigma = 26; // canvas pixels
    static constexpr double kBlurWorkSigma = 4; // pixels of the smaller picture it is blurred at

    // The frame at `pixels` (the 1080 × h canvas scaled to it).
    static QImage render(const GvFrameDesc &desc, QSize pixels, const GvFrameInputs &in);
    // One segment's picture stack with its layers, transparent where nothing is drawn.
    static QImage segment(const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in);
};
