#pragma once
// The overlay on screen: one element at one size, the stack of layers visible at
// an instant, and a cover with its overlay. All three paint through the engine's
// painters (no widget per layer) and repaint when new fonts have loaded.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/overlay/gv_cover.h"
#include "shared/core/gv4/overlay/gv_overlay_stack.h"

#include <QWidget>

#include <optional>

class GvElementView : public QWidget {
    Q_OBJECT
public:
    GvElementView(GvElementSpec spec, QSizeF size, QWidget *parent = nullptr);
    void setSpec(GvElementSpec spec);
    QSize sizeHint() const override;
    qint64 paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void onGeneration(qint64 generation);
    GvElementPainter m_painter;
    QSizeF m_size;
    QImage m_image;
    bool m_dirty = true;
    qint64 m_paints = 0;
};

// The layers visible at `time`, at their animated places and opacities, scaled to
// the widget from a canvas of `canvas` pixels and clipped to it.
class GvOverlayStackView : public QWidget {
    Q_OBJECT
public:
    explicit GvOverlayStackView(QSizeF canvas, QWidget *parent = nullptr);
    void setLayers(QList<GvLayer> layers);
    void setTime(qint64 t);
    void setCanvas(QSizeF canvas);
    qint64 time() const { return m_t; }
    // How many element images were painted so far (a layer that only moves or fades paints none).
    qint64 elementPaints() const { return m_images.paints(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<GvLayer> m_layers;
    qint64 m_t = 0;
    QSizeF m_canvas;
    GvLayerImages m_images;
};

// One cover: the frame image cropped by the cover's framing, under the cover
// layers (the given ones, or the document's own plan, planned again when fonts
// load), laid out at 1080 × the format's layout height and scaled to the widget.
class GvCoverView : public QWidget {
    Q_OBJECT
public:
    GvCoverView(GvDoc doc, const GvFacts &facts, QImage still, GvCoverSize size,
                std::optional<QList<GvLayer>> layers = std::nullopt, QWidget *parent = nullptr);
    static QList<GvLayer> planFor(const GvDoc &doc, const GvFacts &facts, GvCoverSize size);
    const QList<GvLayer> &layers() const { return m_layers; }
    QSize sizeHint() const override;
    // Rounds the picture's corners (0, the default: square).
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    GvDoc m_doc;
    QImage m_still;
    GvCoverSize m_size;
    qreal m_radius = 0;
    QList<GvLayer> m_layers;
    // Kept when the view plans its own layers: new fonts measure the title anew.
    std::optional<GvFacts> m_facts;
};
