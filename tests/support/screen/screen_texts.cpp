/*
 * Paints a widget tree into a device that draws nothing and collects the text runs with their
 * positions. screenTexts renders through TextDevice, whose engine records each run's rectangle,
 * visible area and baseline; it then drops the runs outside the widget and marks those that end at
 * a viewport which scrolls on. cutAtTheRight depends on that mark, so it is meant for runs that
 * screenTexts returned.
 */
#include "tests/support/screen/screen_texts.h"

#include <QGraphicsDropShadowEffect>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintDevice>
#include <QScrollBar>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QWidget>

#include <algorithm>

namespace mewstead::test {
namespace {

// Keeps the text runs; everything else painted is dropped. It claims every feature, so the
// painter hands it each run whole instead of emulating through paths.
class TextEngine : public QPaintEngine {
public:
    TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<ScreenText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // The painter reports only what changed, so the transform is kept between runs. With every
        // feature claimed, positions arrive untransformed and are mapped here.
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        // `p` is the left end of the baseline and y grows downwards: baseline 20, ascent 12 and
        // descent 4 give a box from y 8 to 24.
        const QRectF local(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // Where the run can show: the widget's own region, narrowed by the painter's clip.
        QRectF shown = systemClip().isEmpty() ? QRectF() : QRectF(systemClip().boundingRect());
        if (painter() && painter()->hasClipping()) {
            // The painter gives its clip in logical coordinates, while the system clip is already
            // in the device's; both must match before they are intersected.
            const QRectF clip = m_transform.mapRect(painter()->clipBoundingRect());
            shown = shown.isNull() ? clip : shown.intersected(clip);
        }
        // The mark for scrolling stays false here, since the engine knows nothing of scroll bars;
        // screenTexts sets it.
        texts.append({text, m_transform.mapRect(local), shown, false, m_transform.map(p).y()});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform m_transform;
};

// Has the widget's size and logical dpi, so that fonts sized in points are measured as they are in
// the window.
class TextDevice : public QPaintDevice {
public:
    TextDevice(QSize size, int dpiX, int dpiY) : m_size(size), m_dpiX(dpiX), m_dpiY(dpiY) {}
    ~TextDevice() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<ScreenText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Pixels times 25.4 over dpi, in whole numbers: 960 pixels at 96 dpi give 254 mm.
            return m_size.width() * 254 / (10 * m_dpiX);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_dpiY);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        // A ratio of 1 keeps device pixels equal to the widget's logical coordinates, on a scaled
        // screen too.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpiX, m_dpiY;
    mutable TextEngine m_engine;
};

} // namespace

// With `shown` ending at x 100, a run from 20 to 101 passes as whole and one from 20 to 102 is
// cut; one starting at 98 or later counts as out of sight. The vertical centre must lie inside
// `shown`, which leaves out rows scrolled away.
bool cutAtTheRight(const ScreenText &t)
{
    return !t.scrolledOn && !t.shown.isNull() && t.rect.right() > t.shown.right() + 1 && t.rect.left() < t.shown.right() - 2
           && t.rect.center().y() > t.shown.top() && t.rect.center().y() < t.shown.bottom();
}

QList<ScreenText> screenTexts(QWidget *w)
{
    // As a window paints: the layouts asked for are done first (a list told to grow a turn ago
    // still has its old height until then).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    TextDevice device(w->size(), w->logicalDpiX(), w->logicalDpiY());
    // A drop shadow paints its widget into a picture first, where no run would be seen; it
    // changes nothing of the words, so it is left out of this pass.
    QList<QGraphicsEffect *> shadows;
    // Only enabled shadows are listed, so turning them back on afterwards does not switch on one
    // that was already off.
    for (QWidget *c : w->findChildren<QWidget *>())
        if (auto *e = qobject_cast<QGraphicsDropShadowEffect *>(c->graphicsEffect()); e && e->isEnabled())
            shadows.append(e), e->setEnabled(false);
    w->render(&device, QPoint(), QRegion(w->rect()), QWidget::DrawChildren);
    for (QGraphicsEffect *e : std::as_const(shadows))
        e->setEnabled(true);
    // The viewports that scroll on to the right, by a bar a person sees.
    QList<QRectF> scrollingOn;
    // findChildren leaves out `w` itself, which may be a scroll area too.
    QList<QAbstractScrollArea *> areas = w->findChildren<QAbstractScrollArea *>();
    if (auto *self = qobject_cast<QAbstractScrollArea *>(w))
        areas.prepend(self);
    for (QAbstractScrollArea *area : std::as_const(areas)) {
        const QScrollBar *bar = area->horizontalScrollBar();
        if (area->isVisible() && bar->isVisible() && bar->value() < bar->maximum())
            scrollingOn.append(QRectF(area->viewport()->mapTo(w, QPoint(0, 0)), area->viewport()->size()));
    }
    QList<ScreenText> texts;
    const QRectF bounds(w->rect());
    for (ScreenText t : device.texts()) {
        if (!t.rect.intersects(bounds))
            continue;
        // The run's visible part must end within 1 pixel of the viewport's right edge. The check
        // on height keeps a viewport elsewhere in the window, ending at the same x, from excusing
        // a run that is really cut.
        t.scrolledOn = !t.shown.isNull() && std::any_of(scrollingOn.begin(), scrollingOn.end(), [&t](const QRectF &v) {
            return qAbs(v.right() - t.shown.right()) <= 1 && t.rect.center().y() > v.top() && t.rect.center().y() < v.bottom();
        });
        texts.append(t);
    }
    return texts;
}

PaintedLine paintedLine(QWidget *w)
{
    PaintedLine line;
    for (const ScreenText &t : screenTexts(w)) {
        line.text += t.text;
        // The last run painted need not reach furthest: right edges 80, 120 and 95 give 120.
        // Without runs the result is empty text and 0.
        line.right = std::max(line.right, t.rect.right());
    }
    return line;
}

} // namespace mewstead::test
