/*
 * Shows remote images one at a time over the whole window. showImageViewer() keeps the web
 * addresses, opens the view through the dialog layer and stays suspended until that dialog closes.
 * The view owns the index and at most two pages, the one in view and the one sliding out. Arrows,
 * keys and swipes all change the page through go(), which clamps the index, swaps the pages and
 * starts the slide. A page zooms and pans its own image but reports drags at scale 1 through a
 * callback, because the view is what moves pages.
 */
#include "desktop/kit/overlay/image_viewer.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/image_url.h"
#include "desktop/theme/motion_curves.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int kEdge = 24;
constexpr int kTop = 20;
constexpr int kButton = 40;
constexpr int kSlideMs = 220;
constexpr qreal kMaxScale = 5;
constexpr char32_t kBrokenImage = 0xE3AD; // broken_image
constexpr char32_t kDownload = 0xE2C4;    // file_download

// A round arrow or close button; a disabled one is drawn at 25 % (fading over 150 ms) and does nothing.
class RoundButton : public QWidget {
public:
    RoundButton(char32_t cp, QWidget *parent) : QWidget(parent), m_glyph(QString::fromUcs4(&cp, 1)), m_look(this, 150)
    {
        setFixedSize(kButton, kButton);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_look.jump(1);
    }
    // Changes the painting only: a click on a dimmed arrow still calls go(), which changes no page
    // there because its clamped target equals the current index.
    void setEnabledLook(bool on) { m_look.to(on ? 1 : 0); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(0.25 + 0.75 * m_look.value());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(QRectF(rect()));
        p.setFont(Glyphs::font(22));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_glyph);
    }

private:
    QString m_glyph;
    Tween m_look;
};

// refreshChrome() casts the returned widget to Clickable and its child to RoundButton without a
// check, so a change of this nesting has to be made there too.
QWidget *button(char32_t cp, std::function<void()> onTap, QWidget *parent)
{
    auto *face = new RoundButton(cp, nullptr);
    auto *c = new Clickable(face, std::move(onTap), parent);
    c->setFixedSize(kButton, kButton);
    return c;
}

// One page: the image fitted into the page, zoomable and pannable; a spinner while it
// loads, the broken-image mark when it cannot be had. At scale 1 a horizontal drag
// swipes the pager instead.
class ViewerPage : public QWidget {
public:
    using Swipe = std::function<void(qreal dx, bool finished)>;
    ViewerPage(const QString &url, Swipe swipe, QWidget *parent) : QWidget(parent), m_swipe(std::move(swipe))
    {
        setObjectName(QStringLiteral("imageViewerPage"));
        m_spinner = new Spinner(16, 2, Qt::white, this);
        // The answer may come after the page is gone, since fast paging deletes pages that are
        // still loading; the guarded pointer is then null and the image is dropped.
        QPointer<ViewerPage> self(this);
        // At full resolution: no size, quality 90 where the address is rewritten.
        NetImageLoader::instance().load(cdnImage(url, QString(), 90), this, [self](const QImage &image) {
            if (!self)
                return;
            self->m_loaded = true;
            self->m_image = image;
            self->m_spinner->hide();
            self->update();
        });
    }
    bool failed() const { return m_loaded && m_image.isNull(); }
    bool loading() const { return !m_loaded; }
    qreal scale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
        clampPan();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (failed()) {
            p.setFont(Glyphs::font(48));
            p.setPen(QColor(255, 255, 255, 140));
            p.drawText(rect(), Qt::AlignCenter, Glyphs::text(kBrokenImage));
            return;
        }
        if (m_image.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(imageRect(), m_image);
    }
    void wheelEvent(QWheelEvent *e) override
    {
        if (m_image.isNull())
            return;
        const qreal steps = e->angleDelta().y() / 120.0;
        // A notch of the wheel is 120 units and scales by 1.2, so nine notches up from 1 reach the
        // limit (1.2^9 is about 5.16, cut to 5).
        const qreal next = std::clamp(m_scale * std::pow(1.2, steps), 1.0, kMaxScale);
        // Zoom about the pointer: the point under it stays where it is.
        const QPointF at = e->position() - QPointF(width() / 2.0, height() / 2.0);
        // The pan is the offset of the image's centre from the page's. With scale 1, no pan and
        // the pointer 100 px right of centre, one notch gives 100 - 100 * 1.2 = -20: the point now
        // lies at 120 - 20 = 100, where it was. This needs the old scale, so m_scale is set
        // afterwards. clampPan() may still shift the image at its edges.
        m_pan = at - (at - m_pan) * (next / m_scale);
        m_scale = next;
        clampPan();
        update();
        e->accept();
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        m_dragFrom = e->position();
        m_panFrom = m_pan;
        m_dragging = true;
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_dragging)
            return;
        const QPointF d = e->position() - m_dragFrom;
        // The margin above 1 absorbs rounding from repeated multiplication, so an image zoomed in
        // and back out swipes again rather than pans.
        if (m_scale > 1.0001) {
            m_pan = m_panFrom + d;
            clampPan();
            update();
        } else if (m_swipe) {
            m_swipe(d.x(), false);
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_dragging || e->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        if (m_scale <= 1.0001 && m_swipe)
            m_swipe(e->position().x() - m_dragFrom.x(), true);
    }

private:
    // Small images are enlarged as well. A 4000 x 3000 image in a 1200 x 600 page becomes 800 x
    // 600 at x = 200, y = 0.
    QRectF fitted() const
    {
        const QSizeF s = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
        return {(width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()};
    }
    QRectF imageRect() const
    {
        const QRectF f = fitted();
        const QSizeF s = f.size() * m_scale;
        const QPointF c = f.center() + m_pan;
        return {c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height()};
    }
    // The zoomed image never leaves a gap it could cover.
    void clampPan()
    {
        if (m_image.isNull())
            return;
        const QSizeF s = fitted().size() * m_scale;
        // Half the overhang on each axis is the limit. An 800 x 600 fit at scale 2 is 1600 x 1200,
        // so in a 1200 x 600 page the pan may reach 200 sideways and 300 up or down; at scale 1
        // nothing overhangs and the pan is forced to 0.
        const qreal mx = std::max(0.0, (s.width() - width()) / 2);
        const qreal my = std::max(0.0, (s.height() - height()) / 2);
        m_pan = QPointF(std::clamp(m_pan.x(), -mx, mx), std::clamp(m_pan.y(), -my, my));
    }

    Swipe m_swipe;
    Spinner *m_spinner;
    QImage m_image;
    bool m_loaded = false;
    qreal m_scale = 1;
    QPointF m_pan;
    bool m_dragging = false;
    QPointF m_dragFrom;
    QPointF m_panFrom;
};
} // namespace

// ---- save button ----

ViewerSaveButton::ViewerSaveButton(std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_action(std::move(action))
{
    setObjectName(QStringLiteral("viewerSave"));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    setToolTip(kit::plainToolTip(QStringLiteral("另存为(Ctrl+S)")));
    new TooltipDelay(this, 500);
    m_spinner = new Spinner(12, 2, Qt::white, this);
    m_spinner->hide();
    resize(sizeHint());
}

QSize ViewerSaveButton::sizeHint() const
{
    // Left padding 14, mark 14, gap 6, label, right padding 14. paintEvent() and setBusy() use the
    // same offsets, so they have to change together.
    const QFontMetrics fm(kit::uiFont(13, 500));
    return {14 + 14 + 6 + fm.horizontalAdvance(QStringLiteral("另存为")) + 14, 36};
}

// The spinner takes the place of the download mark, so the width stays the same. The button never
// calls this itself: whoever runs the save turns it on and off.
void ViewerSaveButton::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->move(14, (height() - m_spinner->height()) / 2);
    m_spinner->setVisible(busy);
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void ViewerSaveButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(Qt::white);
    if (!m_busy) {
        p.setFont(Glyphs::font(14));
        p.drawText(QRectF(14, 0, 14, height()), Qt::AlignCenter, Glyphs::text(kDownload));
    }
    p.setFont(kit::uiFont(13, 500));
    p.drawText(QRectF(14 + 14 + 6, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("另存为"));
}

void ViewerSaveButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && !m_busy && m_action)
        m_action();
}

// ---- viewer ----

ImageViewerStart imageViewerStart(const QStringList &urls, int initialIndex)
{
    ImageViewerStart s;
    int start = -1;
    for (int i = 0; i < urls.size(); ++i) {
        if (!NetImageLoader::isWebAddress(urls.at(i)))
            continue;
        if (i == initialIndex)
            start = int(s.urls.size());
        s.urls.append(urls.at(i));
    }
    // Returns before the clamp below, whose upper bound would be -1 for an empty list.
    if (s.urls.isEmpty())
        return s;
    s.index = start >= 0 ? start : std::clamp(initialIndex, 0, int(s.urls.size()) - 1);
    return s;
}

QCoro::Task<> showImageViewer(QWidget *context, QStringList urls, int initialIndex)
{
    const ImageViewerStart start = imageViewerStart(urls, initialIndex);
    if (start.urls.isEmpty() || !context)
        co_return;
    DialogOptions o;
    o.barrierColor = QColor(0, 0, 0, 237); // black at 93 %
    o.fillWindow = true;
    DialogBuilder build = [start](DialogRoute *) -> QWidget * {
        return new ImageViewerView(start.urls, start.index);
    };
    auto shown = showDesktopDialog(context, build, o);
    co_await std::move(shown);
}

// m_i is clamped against m_urls, not the moved-from parameter, so m_urls has to stay declared
// before m_i. An empty list gives index 0.
ImageViewerView::ImageViewerView(QStringList urls, int index, QWidget *parent)
    : QWidget(parent), m_urls(std::move(urls)), m_i(std::clamp(index, 0, std::max(0, int(m_urls.size()) - 1)))
{
    setObjectName(QStringLiteral("imageViewer"));
    setFocusPolicy(Qt::StrongFocus);
    m_slide = new QVariantAnimation(this);
    m_slide->setEasingCurve(motion::curve(motion::Curve::easeOut));
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // 0 → 1: the new page from its side to the middle, the old one out the other way.
        if (!m_page)
            return;
        const int from = m_page->property("slideFrom").toInt();
        const int x = qRound(from * (1 - v.toReal()));
        m_page->move(x, 0);
        if (m_leaving)
            m_leaving->move(x - (from > 0 ? width() : -width()), 0);
    });
    // Comes only when the slide runs to its end. stop() does not emit finished, so go() itself
    // deletes the page left over from an interrupted slide.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        delete m_leaving;
        m_leaving = nullptr;
        if (m_page)
            m_page->move(0, 0);
    });
    m_pill = new QLabel(this);
    m_pill->setObjectName(QStringLiteral("imageViewerPosition"));
    m_pill->setTextFormat(Qt::PlainText);
    m_pill->setAlignment(Qt::AlignCenter);
    QFont f = AT::baseFont();
    f.setPixelSize(12);
    m_pill->setFont(f);
    QPalette pp = m_pill->palette();
    pp.setColor(QPalette::WindowText, Qt::white);
    pp.setColor(QPalette::Window, QColor(0, 0, 0, 120));
    m_pill->setPalette(pp);
    m_pill->setAutoFillBackground(true);
    // The route is looked up at the click, because the view is built before the dialog layer holds
    // it.
    m_close = button(
        0xE5CD,
        [this] {
            if (DialogRoute *r = DialogRoute::of(this))
                r->maybePop();
        },
        this);
    m_close->setObjectName(QStringLiteral("viewerClose"));
    // The arrows are made together or not at all, so refreshChrome() and place() test m_prev for
    // both.
    if (m_urls.size() >= 2) {
        m_prev = button(
            0xE5CB, [this] { go(-1); }, this);
        m_next = button(
            0xE5CC, [this] { go(1); }, this);
        m_prev->setObjectName(QStringLiteral("imageViewerPrev"));
        m_next->setObjectName(QStringLiteral("imageViewerNext"));
    } else {
        m_pill->hide();
    }
    m_page = makePage(m_i);
    refreshChrome();
}

QWidget *ImageViewerView::makePage(int index)
{
    auto *page = new ViewerPage(m_urls.value(index), [this](qreal dx, bool finished) { swipe(dx, finished); }, this);
    page->setGeometry(rect());
    page->show();
    page->lower();
    return page;
}

// The button and the shortcuts are built on the first call; later calls only replace the action,
// which both read when used.
void ImageViewerView::setSaveAction(std::function<void()> action)
{
    m_saveAction = std::move(action);
    if (!m_save) {
        m_save = new ViewerSaveButton([this] {
            if (m_saveAction)
                m_saveAction();
        }, this);
        m_save->show();
        // Qt swaps Ctrl and Meta on macOS, so with both sequences the Control and the Command key
        // work there.
        for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::META | Qt::Key_S)}) {
            auto *shortcut = new QShortcut(keys, this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] {
                // The shortcut does not pass through the button's mouse handling, so it checks
                // busy for itself.
                if (m_save && !m_save->busy() && m_saveAction)
                    m_saveAction();
            });
        }
    }
    place();
}

void ImageViewerView::go(int delta)
{
    const int target = std::clamp(m_i + delta, 0, std::max(0, count() - 1));
    if (target == m_i) {
        if (m_page && !m_slide->state())
            m_page->move(0, 0); // a swipe past either end springs back
        return;
    }
    const int dir = target > m_i ? 1 : -1;
    m_i = target;
    if (m_slide->state() == QAbstractAnimation::Running)
        m_slide->stop();
    delete m_leaving;
    m_leaving = m_page;
    m_page = makePage(m_i);
    // Only the page in view and the one leaving it exist.
    const int from = (m_leaving ? m_leaving->x() : 0) + dir * width();
    // The new page starts edge to edge with the old one, wherever that stands. With a width of 900
    // and the old page at -200, going forward gives 700: the new page runs from 700 to 0 and the
    // old one from -200 to -900. Stored before start(), because the valueChanged handler reads it.
    m_page->setProperty("slideFrom", from);
    refreshChrome();
    const int ms = AT::d(kSlideMs);
    if (ms <= 0) {
        delete m_leaving;
        m_leaving = nullptr;
        m_page->move(0, 0);
        return;
    }
    m_page->move(from, 0);
    m_slide->setDuration(ms);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->start();
}

void ImageViewerView::swipe(qreal dx, bool finished)
{
    // During a slide the animation sets the positions, and a drag would fight it.
    if (!m_page || m_slide->state() == QAbstractAnimation::Running)
        return;
    if (!finished) {
        m_page->move(qRound(dx), 0);
        return;
    }
    // At a width of 900 the drag has to pass 150 px; a shorter one puts the page back. A negative
    // dx, a drag to the left, brings the next image.
    if (std::abs(dx) > width() / 6.0)
        go(dx < 0 ? 1 : -1);
    else
        m_page->move(0, 0);
}

void ImageViewerView::refreshChrome()
{
    m_pill->setText(QString::number(m_i + 1) + QStringLiteral(" / ") + QString::number(count()));
    m_pill->adjustSize();
    // adjustSize() first returns the pill to its text's width, so the 20 px do not add up from one
    // page change to the next.
    m_pill->resize(m_pill->width() + 20, 28);
    if (m_prev) {
        static_cast<RoundButton *>(static_cast<Clickable *>(m_prev)->child())->setEnabledLook(m_i > 0);
        static_cast<RoundButton *>(static_cast<Clickable *>(m_next)->child())->setEnabledLook(m_i < count() - 1);
    }
}

QSize ImageViewerView::sizeHint() const
{
    const QWidget *route = parentWidget();
    return route ? route->size() : QSize(960, 720);
}

void ImageViewerView::place()
{
    m_pill->move(kEdge, kTop);
    // The close button is placed first because the save button is measured from it: at width 1000
    // close starts at 936 and save ends at 928.
    m_close->move(width() - kEdge - kButton, kTop);
    if (m_save) {
        m_save->resize(m_save->sizeHint());
        m_save->move(m_close->x() - 8 - m_save->width(), kTop + (kButton - m_save->height()) / 2);
        m_save->raise();
    }
    if (m_prev) {
        m_prev->move(kEdge, (height() - kButton) / 2);
        m_next->move(width() - kEdge - kButton, (height() - kButton) / 2);
    }
}

void ImageViewerView::resizeEvent(QResizeEvent *)
{
    place();
    if (m_page) {
        // A page in mid-slide keeps its x, which the next animation step sets; at rest x returns
        // to 0.
        m_page->setGeometry(QRect(QPoint(m_slide->state() == QAbstractAnimation::Running ? m_page->x() : 0, 0), size()));
    }
    if (m_leaving)
        m_leaving->resize(size());
}

void ImageViewerView::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        if (DialogRoute *r = DialogRoute::of(this))
            r->maybePop();
        return;
    case Qt::Key_Left:
        go(-1);
        return;
    case Qt::Key_Right:
        go(1);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void ImageViewerView::paintEvent(QPaintEvent *)
{
    // The keyboard is the viewer's once its first frame is out.
    if (!m_focusAsked) {
        // Asked once, since paint events repeat, and queued so that the focus change happens
        // outside painting.
        m_focusAsked = true;
        QPointer<ImageViewerView> self(this);
        QMetaObject::invokeMethod(this, [self] {
            if (self)
                self->setFocus(Qt::OtherFocusReason);
        }, Qt::QueuedConnection);
    }
}
