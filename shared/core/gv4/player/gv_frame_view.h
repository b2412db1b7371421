#pragma once
// One described frame as pixels: the background, the segment on screen (or the
// two of a transition combined by their cross-fade look), each segment with its
// blurred background, its film grade and its own overlay layers, then the
// layers of the whole film on top. Stateless: pictures, overlays and the
// images to paint into come from the caller, so the player view and the
// benchmarks share it. Any thread.

#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/player/gv_frame.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <optional>

class QPainter;

// The images one caller paints its frames into, kept from one frame to the next: a frame of
// the size of the last paints over the same memory instead of fresh pages (which cost more
// than the painting at preview sizes). `render` hands its frame out of `frame` and the caller
// gives it back once drawn (a frame not given back, or still shared, is simply made anew).
struct GvFrameBuffers {
    QImage frame;
    QImage a, b;
    // A segment's blurred, graded copy at its small size, and what it was made of: a frame of the
    // same picture (paused, scrubbed, a photo, a text dragged over it) blurs nothing again.
    struct Backdrop {
        QImage image;
        qint64 picture = 0;
        QRectF rect;
        QSize work;
        int canvasH = 0;
        bool graded = false;
    };
    Backdrop backdropA, backdropB;
    // A segment's picture stack (the blurred copy, the picture, the grade) before its layers, and
    // what it was made of. Kept once two frames running showed the same one: later frames copy it
    // instead of drawing it again (a paused or scrubbed photo, the frames of a transition between
    // photos), while a new picture every frame (a playing video) keeps none.
    struct Stack {
        struct Key {
            qint64 picture = 0;
            QRectF rect;
            std::optional<QRectF> blur;
            QSize pixels;
            int canvasH = 0;
            bool graded = false;
            bool operator==(const Key &) const = default;
        };
        std::optional<Key> key; // of the last frame's stack
        QImage image;           // that stack, once kept
    };
    Stack stackA, stackB;
};

struct GvFrameInputs {
    // A segment's media picture, drawn stretched to its placement (null: nothing drawn).
    std::function<QImage(const GvSegDraw &)> picture;
    std::function<QList<GvLayer>(const QString &segId)> layersOf;
    QList<GvLayer> globals;
    // Paints layers at a time into (0, 0, canvas); the painter is in canvas pixels.
    std::function<void(QPainter &, QSizeF canvas, const QList<GvLayer> &, qint64 t)> overlay;
    QColor background = QColor::fromRgba(0xFF111111);
    // Where to paint (null: fresh images for every frame).
    GvFrameBuffers *buffers = nullptr;
    // Bands of rows a frame-size step is drawn in at once, on the pool's threads (0: by the
    // frame's size and the pool's threads). Any count draws the same pixels.
    int bands = 0;
};

class GvFrameView {
public:
    static constexpr double kBlurSigma = 26; // canvas pixels
    static constexpr double kBlurWorkSigma = 4; // pixels of the smaller picture it is blurred at

    // The frame at `pixels` (the 1080 × h canvas scaled to it), painted into `in.buffers`
    // when given.
    static QImage render(const GvFrameDesc &desc, QSize pixels, const GvFrameInputs &in);
    // One segment's picture stack with its layers, transparent where nothing is drawn.
    static QImage segment(const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in);

private:
    static void segmentInto(QImage &out, GvFrameBuffers::Backdrop *kept, GvFrameBuffers::Stack *stack,
                            const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in);
    static QImage pictureFor(const GvSegDraw &d, const GvFrameInputs &in);
    static void layersInto(QImage &out, const GvSegDraw &d, int canvasH, QSize pixels, const GvFrameInputs &in);
};
