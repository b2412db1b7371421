/*
 * Three widgets paint overlay elements, layer stacks and covers through the engine's painters, and
 * repaint when GvFonts reports a new generation. The element view keeps a rendered image until its
 * spec, the fonts or the pixel size change. The stack view leaves image keeping to its
 * GvLayerImages and only scales the painter. The cover view keeps a list of layers and, after a
 * font load, plans it again only if it made the plan itself.
 */
#include "desktop/features/growth_video/gv_overlay_views.h"

#include "shared/core/gv4/overlay/gv_fonts.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

GvElementView::GvElementView(GvElementSpec spec, QSizeF size, QWidget *parent)
    : QWidget(parent), m_painter(std::move(spec), GvFonts::generation()), m_size(size)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
    connect(&GvFonts::instance(), &GvFonts::generationChanged, this, &GvElementView::onGeneration);
}

void GvElementView::setSpec(GvElementSpec spec)
{
    GvElementPainter next(std::move(spec), GvFonts::generation());
    // Compared with the old painter before that is replaced. The flag stays set until a paint, so
    // a second, equal spec arriving first does not cancel the redraw.
    if (next.shouldRepaint(m_painter))
        m_dirty = true;
    m_painter = next;
    if (m_dirty)
        update();
}

void GvElementView::onGeneration(qint64 generation)
{
    // A new painter under the new generation; it always repaints.
    m_painter = GvElementPainter(m_painter.spec(), generation);
    m_dirty = true;
    update();
}

QSize GvElementView::sizeHint() const
{
    return QSize(int(std::ceil(m_size.width())), int(std::ceil(m_size.height())));
}

void GvElementView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // Rounded up to whole device pixels: 100.5 wide at a ratio of 1.5 is 150.75, so 151. A move to
    // a screen of another density changes this size and forces a new image.
    const QSize pixels(int(std::ceil(m_size.width() * dpr)), int(std::ceil(m_size.height() * dpr)));
    if (m_dirty || m_image.size() != pixels) {
        m_image = gvElementImage(m_painter.spec(), pixels, dpr);
        m_dirty = false;
        ++m_paints;
    }
    QPainter p(this);
    p.setClipRect(QRectF(QPointF(0, 0), m_size));
    if (!m_image.isNull())
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(m_image.width() / dpr, m_image.height() / dpr)), m_image);
}

GvOverlayStackView::GvOverlayStackView(QSizeF canvas, QWidget *parent) : QWidget(parent), m_canvas(canvas)
{
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&GvFonts::instance(), &GvFonts::generationChanged, this, [this] { update(); });
}

void GvOverlayStackView::setLayers(QList<GvLayer> layers)
{
    m_layers = std::move(layers);
    update();
}

void GvOverlayStackView::setTime(qint64 t)
{
    if (t == m_t)
        return;
    m_t = t;
    update();
}

void GvOverlayStackView::setCanvas(QSizeF canvas)
{
    m_canvas = canvas;
    update();
}

QSize GvOverlayStackView::sizeHint() const
{
    return QSize(int(std::ceil(m_canvas.width() / 4)), int(std::ceil(m_canvas.height() / 4)));
}

void GvOverlayStackView::paintEvent(QPaintEvent *)
{
    // An empty canvas would make the scale below divide by zero.
    if (m_canvas.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    // Width and height scale separately, so a widget of another aspect stretches the layers.
    p.scale(width() / m_canvas.width(), height() / m_canvas.height());
    GvOverlayStack::paint(p, m_canvas, m_layers, m_t, &m_images);
}

GvCoverView::GvCoverView(GvDoc doc, const GvFacts &facts, QImage still, GvCoverSize size,
                         std::optional<QList<GvLayer>> layers, QWidget *parent)
    : QWidget(parent), m_doc(std::move(doc)), m_still(std::move(still)), m_size(size)
{
    // Given layers leave m_facts empty, which tells the font handler below to keep them.
    if (layers) {
        m_layers = *layers;
    } else {
        m_facts = facts;
        m_layers = planFor(m_doc, facts, size);
    }
    connect(&GvFonts::instance(), &GvFonts::generationChanged, this, [this] {
        if (m_facts)
            m_layers = planFor(m_doc, *m_facts, m_size);
        update();
    });
}

QList<GvLayer> GvCoverView::planFor(const GvDoc &doc, const GvFacts &facts, GvCoverSize size)
{
    return gvCoverPlanFor(doc, facts, size);
}

QSize GvCoverView::sizeHint() const
{
    const GvCoverDims d = gvCoverDims(m_size);
    return QSize(1080 / 4, d.layoutH / 4);
}

void GvCoverView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void GvCoverView::paintEvent(QPaintEvent *)
{
    const GvCoverDims d = gvCoverDims(m_size);
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The clip is set before the scale, so the radius counts in widget pixels, not in the
    // 1080-wide layout.
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
    }
    p.scale(width() / 1080.0, height() / double(d.layoutH));
    gvPaintCover(p, m_doc, m_still, m_size, m_layers);
}
