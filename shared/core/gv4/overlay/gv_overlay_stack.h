#pragma once
// Composing the layers visible at one instant: each visible layer in z, then
// plan order, at its animated offset and opacity, clipped to the canvas. Each
// layer's element is painted once into an image kept by spec JSON, size, font
// generation and device ratio, so a layer that only fades or moves is not
// painted again.

#include "shared/core/gv4/model/gv_layer.h"

#include <QHash>
#include <QSet>
#include <QImage>
#include <QSizeF>

class QPainter;

// One element spec under one font generation; equal painters draw the same.
class GvElementPainter {
public:
    GvElementPainter(GvElementSpec spec, qint64 generation) : m_spec(std::move(spec)), m_generation(generation) {}

    void paint(QPainter &p, QSizeF size) const;
    // False only for the same generation, kind, pack and parameters (as JSON values).
    bool shouldRepaint(const GvElementPainter &old) const;
    const GvElementSpec &spec() const { return m_spec; }
    qint64 generation() const { return m_generation; }

private:
    GvElementSpec m_spec;
    qint64 m_generation;
};

// The element images of one stack, by layer id.
class GvLayerImages {
public:
    // The layer's element at its rectangle's size and `dpr`, painted when anything it
    // depends on changed.
    QImage imageOf(const GvLayer &layer, qreal dpr);
    // Drops the images of layers not in `ids`; within a frame, once the frame ends.
    void keepOnly(const QSet<QString> &ids);
    qint64 paints() const { return m_paints; }

    // One frame that paints several stacks with these images (each segment's layers, then the
    // film's): what one stack leaves out is kept until the frame ends, so the stacks do not
    // throw out each other's images. A frame keeps the images of every stack painted in it.
    void beginFrame();
    void endFrame();

private:
    struct Entry {
        GvElementPainter painter;
        QSize pixels;
        qreal dpr = 1;
        QImage image;
    };
    QHash<QString, Entry> m_entries;
    qint64 m_paints = 0;
    bool m_inFrame = false;
    QSet<QString> m_frameIds;
};

class GvOverlayStack {
public:
    // The layers with start ≤ t ≤ end, by z and then by their place in `layers`.
    static QList<GvLayer> visibleAt(const QList<GvLayer> &layers, qint64 t);
    // Draws the layers visible at `t` into (0, 0, size), clipped to it.
    static void paint(QPainter &p, QSizeF size, const QList<GvLayer> &layers, qint64 t, GvLayerImages *images = nullptr);
};

// An element painted alone into an image of `pixels`, `dpr` image pixels per canvas
// pixel; a null image when the image cannot be allocated.
QImage gvElementImage(const GvElementSpec &spec, QSize pixels, qreal dpr = 1);
