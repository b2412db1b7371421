/*
 * Lays out the home dashboard: four slots with interchangeable cards, several fixed cards around
 * them and a dock, arranged to suit the width. The constructor builds the parts and fills the
 * slots from the saved order; relayout() then moves those same widgets into a fresh block and
 * retires the old page. A drag between slots and a preset from the menu both end in applySlots(),
 * which also saves the order. Data wanted by several cards comes from one shared request per kind,
 * and the reload methods drop it or change a counter before the cards ask again. When the shop
 * turns out to hold neither cats nor plans, the intro takes the page's place and laying out stops.
 */
#include "desktop/features/home/home_dashboard.h"

#include "desktop/kit/lists/async_box.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/home/home_cards.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/module_intro.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "desktop/kit/overlay/menu_entry.h"
#include "shared/core/time/clock.h"
#include "shared/data/services/cat/cat_api_service.h"
#include "shared/data/services/home/overview_api_service.h"
#include "desktop/theme/motion_curves.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidgetAction>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// Milliseconds between two redraws. The HomeDashboard constructor reads it, so a new value reaches
// dashboards built afterwards, not a timer already set up.
int g_redrawMs = 30'000;

// Hands the widget back so that it can be sized inside the lists relayout() passes to its columns.
// It sets both the minimum and the maximum height, which is why relayout() resets both first.
QWidget *fixedHeight(QWidget *w, int h)
{
    w->setFixedHeight(h);
    return w;
}

// An upright wheel over a row that scrolls sideways moves it sideways (a plain mouse wheel
// reaches every entry of the dock).
class SidewaysWheel : public QObject {
public:
    // The filter sits on the viewport because that is where a scroll area receives its wheel
    // events. The area is also the parent, so the filter lives exactly as long as the row it
    // serves.
    explicit SidewaysWheel(QScrollArea *area) : QObject(area), m_area(area) { area->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || watched != m_area->viewport())
            return false;
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        QScrollBar *bar = m_area->horizontalScrollBar();
        // A wheel or trackpad that already moves sideways, and a row that fits without scrolling,
        // are left to Qt's own handling.
        if (delta.x() != 0 || delta.y() == 0 || bar->maximum() <= 0)
            return false;
        // Turning the wheel towards the user gives a negative delta: -120 raises the value by 120
        // and moves the row on to the right. setValue() clamps at both ends.
        bar->setValue(bar->value() - delta.y());
        return true;
    }

private:
    QScrollArea *m_area;
};

QVBoxLayout *vbox(QWidget *w, int spacing = 16)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}
} // namespace

namespace home {

// ---- LiveContent ----

LiveContent::LiveContent(std::function<QWidget *(LiveContent *)> build, QWidget *parent,
                         std::function<QString()> changes)
    : QWidget(parent), m_build(std::move(build)), m_changes(std::move(changes))
{
    // The layout has to exist before refresh(), which adds the content through layout(). The build
    // callback therefore runs while the constructor is still at work, before the caller holds the
    // new pointer.
    vbox(this, 0);
    refresh();
}

// Asks the nearest slot above this widget whether it is low. Content with no slot among its
// parents, such as a card still being put together, gets the fallback.
bool LiveContent::compactOr(bool fallback) const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *slot = qobject_cast<SlotFrame *>(w))
            return slot->compact();
    return fallback;
}

// Called from the dashboard's tick. With a change function the rebuild is skipped while the string
// is the one noted at the last build; without one, or with no content yet, it rebuilds on each
// call.
void LiveContent::redraw()
{
    if (m_changes && m_child && m_changes() == m_builtAt)
        return;
    refresh();
}

void LiveContent::refresh()
{
    // The state is noted before the build, so something that changes during the build still
    // differs at the next redraw and is not missed.
    if (m_changes)
        m_builtAt = m_changes();
    // The builder may return null. The box is then left empty, and since m_child is null too, the
    // next redraw tries again whatever the change string says.
    QWidget *next = m_build ? m_build(this) : nullptr;
    if (m_child)
        kit::retire(m_child);
    m_child = next;
    if (next) {
        layout()->addWidget(next);
        next->show();
    }
}

// ---- SlotFrame ----

namespace {
// The change of a slot's card: over the base duration the old card (a grab) fades out, ease-in,
// while the new one under it comes up out of the page's background, ease-out.
class CrossFade : public QWidget {
public:
    CrossFade(QPixmap old, QWidget *parent) : QWidget(parent), m_old(std::move(old))
    {
        setObjectName(QStringLiteral("home-slot-fade"));
        // The overlay covers the whole slot while it fades; without this it would swallow clicks
        // meant for the new card beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *anim = new QVariantAnimation(this);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        anim->setDuration(AT::d(200));
        connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_t = v.toReal();
            update();
        });
        connect(anim, &QVariantAnimation::finished, this, [this] { kit::retire(this); });
        // The animation deletes itself when it stops, and its finished signal retires the overlay,
        // so setKey() keeps no pointer to either.
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor cover = AT::bg;
        // The background cover goes down first, then the old card over it. At m_t 0 both are
        // opaque and the new card is hidden; at 1 both are gone. The ease-out curve clears the
        // cover early while the ease-in curve holds the old picture longer.
        cover.setAlphaF(1 - motion::ease(motion::Curve::easeOutCubic, m_t));
        p.fillRect(rect(), cover);
        p.setOpacity(1 - motion::ease(motion::Curve::easeInCubic, m_t));
        p.drawPixmap(0, 0, m_old);
    }

private:
    QPixmap m_old;
    qreal m_t = 0;
};
} // namespace

// The index is the slot's fixed place, 0 to 3, and travels as the drag's payload; the key names
// the card it shows at the moment and changes with swaps and presets.
SlotFrame::SlotFrame(HomeDashboard *dashboard, int index, QWidget *parent)
    : QWidget(parent), m_dash(dashboard), m_index(index), m_hoverAnim(new QVariantAnimation(this)),
      m_press(new QTimer(this))
{
    setObjectName(QStringLiteral("home-slot-") + QString::number(index));
    setAcceptDrops(true);
    vbox(this, 0);
    // Holding the left button for 500 ms starts a drag. eventFilter() starts this timer on a press
    // and stops it on a release or when the pointer wanders off.
    m_press->setSingleShot(true);
    m_press->setInterval(500);
    connect(m_press, &QTimer::timeout, this, &SlotFrame::startDrag);
    m_hoverAnim->setEasingCurve(motion::curve(motion::Curve::easeInOutCubic));
    connect(m_hoverAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverT = v.toReal();
        update();
    });
}

void SlotFrame::setKey(const QString &key)
{
    // The same key is a no-op, so applySlots() can call this on all four slots and just the
    // changed ones fade. The test on m_card lets the first call build a card whatever the key is.
    if (key == m_key && m_card)
        return;
    QPixmap old;
    // The picture must be taken before placeCard() retires the card. None is taken when the slot
    // is not visible or when AT::d() reduces the duration to 0, and the change is then immediate.
    if (m_card && isVisible() && AT::d(200) > 0)
        old = m_card->grab();
    m_key = key;
    placeCard();
    if (!old.isNull()) {
        // The overlay is a child of the slot but not in its layout, so it is sized by hand and
        // raised above the card just added.
        auto *fade = new CrossFade(old, this);
        fade->setGeometry(rect());
        fade->show();
        fade->raise();
    }
}

// Builds the card anew under the same key, which setKey() would refuse, and without a cross-fade.
void SlotFrame::rebuild()
{
    placeCard();
}

void SlotFrame::placeCard()
{
    if (m_card)
        kit::retire(m_card);
    if (!m_dash)
        return;
    QWidget *card = m_dash->buildMod(m_key, m_compact);
    m_card = card;
    layout()->addWidget(card);
    card->show();
    // Presses land on the card's inner widgets rather than on the slot, so the long press can be
    // noticed only through a filter on all of them.
    watch(card);
}

void SlotFrame::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const bool compact = height() < kCompactBelow;
    // Content is rebuilt when the height crosses kCompactBelow, not at each resize step. It uses
    // refresh() because redraw() may skip the work when its change string is the same.
    if (compact != m_compact) {
        m_compact = compact;
        // Content built later reads the flag itself; what is shown follows now.
        if (m_card)
            for (LiveContent *c : m_card->findChildren<LiveContent *>())
                c->refresh();
    }
}

void SlotFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // During a drag the real card is hidden, and its picture at 35 % marks the place it came from.
    if (m_dragging && !m_leftBehind.isNull()) {
        p.setOpacity(0.35);
        p.drawPixmap(0, 0, m_leftBehind);
        p.setOpacity(1);
    }
    if (m_hoverT > 0) {
        QColor c = AT::primary;
        c.setAlphaF(0.35 * m_hoverT);
        p.setPen(QPen(c, 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the 1.5 pen width, which keeps the whole stroke inside the
        // widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 24, 24);
    }
}

void SlotFrame::setHover(bool on)
{
    if (on == m_hover)
        return;
    m_hover = on;
    m_hoverAnim->stop();
    // Starting from the present strength avoids a jump when the pointer leaves halfway: a frame at
    // 0.4 fades from 0.4 to 0.
    m_hoverAnim->setStartValue(m_hoverT);
    m_hoverAnim->setEndValue(on ? 1.0 : 0.0);
    m_hoverAnim->setDuration(AT::d(260));
    // With a duration of 0 the end value is set directly and the animation is not started.
    if (m_hoverAnim->duration() == 0) {
        m_hoverT = on ? 1 : 0;
        update();
    } else {
        m_hoverAnim->start();
    }
}

namespace {
// Reads the source slot from a drag. Data of another format, text that is not a number and indexes
// outside 0 to 3 all give nullopt: "2" yields 2, while "4" or an empty payload yields nothing.
std::optional<int> draggedIndex(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(QLatin1String(SlotFrame::kMime)))
        return std::nullopt;
    bool ok = false;
    const int i = QString::fromLatin1(mime->data(QLatin1String(SlotFrame::kMime))).toInt(&ok);
    if (!ok || i < 0 || i > 3)
        return std::nullopt;
    return i;
}
} // namespace

void SlotFrame::dragEnterEvent(QDragEnterEvent *e)
{
    const auto from = draggedIndex(e->mimeData());
    // A slot refuses its own card as well as foreign drags, so it does not light up as a target
    // for itself.
    if (!from || *from == m_index) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    setHover(true);
}

// Qt asks again as the pointer moves, so the test has to agree with dragEnterEvent(); otherwise
// the drop would be refused or offered wrongly.
void SlotFrame::dragMoveEvent(QDragMoveEvent *e)
{
    const auto from = draggedIndex(e->mimeData());
    if (!from || *from == m_index) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void SlotFrame::dragLeaveEvent(QDragLeaveEvent *)
{
    setHover(false);
}

void SlotFrame::dropEvent(QDropEvent *e)
{
    // A drop is not followed by a leave event, so the outline has to be cleared here, before the
    // early return as well.
    setHover(false);
    const auto from = draggedIndex(e->mimeData());
    if (!from || *from == m_index || !m_dash) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The swap rebuilds the slots; let the drag finish with this one first.
    QPointer<HomeDashboard> dash = m_dash;
    // Plain numbers are copied because the event does not outlive this handler. The dashboard is
    // held by a QPointer, since it may be gone when the queued call runs.
    const int a = *from, b = m_index;
    QMetaObject::invokeMethod(
        dash.data(), [dash, a, b] { if (dash) dash->swapSlots(a, b); }, Qt::QueuedConnection);
}

// Puts the filter on a widget and on all widgets below it; layouts, timers and other plain objects
// are skipped. Qt does not install the same filter twice on one object, so visiting a subtree
// again does not double its events.
void SlotFrame::watch(QObject *o)
{
    if (!o->isWidgetType())
        return;
    o->installEventFilter(this);
    for (QObject *c : o->children())
        watch(c);
}

void SlotFrame::childEvent(QChildEvent *e)
{
    QWidget::childEvent(e);
}

// Watches for the long press without consuming anything: the base class returns false, so taps and
// buttons inside the card go on working.
bool SlotFrame::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Cards replace their content while shown, for instance at a redraw. New widgets are
        // picked up here, or a long press on them would go unnoticed.
        watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            // The event's own position is relative to whichever inner widget was hit. Going
            // through global coordinates gives a point in the slot, which startDrag() also uses
            // for the hot spot.
            m_pressPos = mapFromGlobal(me->globalPosition().toPoint());
            m_press->start();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        // Small jitter is tolerated. With a drag distance of 10, a move by (7, 4) counts as 11 and
        // cancels the long press, while (5, 4) counts as 9 and does not.
        if (m_press->isActive() &&
            (mapFromGlobal(me->globalPosition().toPoint()) - m_pressPos).manhattanLength() >
                QApplication::startDragDistance())
            m_press->stop();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_press->stop();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SlotFrame::startDrag()
{
    if (!m_card || m_dragging)
        return;
    // The ghost: the card's title under a grip, framed in the accent.
    auto *ghost = new QWidget;
    // This widget is never shown; it is laid out to get its size, rendered into the pixmap below
    // and deleted.
    ghost->setFixedWidth(232);
    auto *gl = new QHBoxLayout(ghost);
    gl->setContentsMargins(16, 12, 16, 12);
    gl->setSpacing(10);
    gl->addWidget(glyphLabel(icon::grip, 18, AT::textMut));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kit::text(modLabel(m_key), 13, 600, AT::text));
    texts->addWidget(kit::text(QStringLiteral("松手放到目标槽互换"), 11, 400, AT::textFaint));
    gl->addLayout(texts, 1);
    ghost->adjustSize();
    const qreal scale = AT::reduceMotion() ? 1.0 : 1.02;
    const QSize inner = ghost->size();
    const int pad = 10;
    // The size is worked out in logical pixels and then multiplied for the screen. A width of 232
    // at scale 1.02 gives 236, plus 10 of padding on both sides makes 256, or 512 real pixels at a
    // ratio of 2. The padding leaves room for the shadow.
    QPixmap pix(QSize(int(inner.width() * scale) + 2 * pad, int(inner.height() * scale) + 2 * pad) * devicePixelRatioF());
    pix.setDevicePixelRatio(devicePixelRatioF());
    pix.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the drag.
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(pad, pad, inner.width() * scale, inner.height() * scale);
        kit::paintShadow(p, box, 24, QColor(0, 0, 0, 90), QPointF(0, 6), 18);
        p.setBrush(AT::surface);
        p.setPen(QPen(AT::accent, 1.5));
        p.drawRoundedRect(box, 24, 24);
        p.translate(box.topLeft());
        p.scale(scale, scale);
        // Drawing just the children leaves out the widget's own background, which would cover the
        // rounded box painted beneath.
        ghost->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    delete ghost;

    auto *mime = new QMimeData;
    // The slot's index is sent as decimal text, the form draggedIndex() reads back. The drag then
    // takes ownership of the mime data.
    mime->setData(QLatin1String(kMime), QByteArray::number(m_index));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(pix);
    // The ghost keeps the place where the card was grabbed under the pointer.
    drag->setHotSpot(m_pressPos + QPoint(pad, pad));

    // The card is grabbed before it is hidden, and m_dragging is set before the repaint, as
    // paintEvent() needs both to show the faded picture.
    m_leftBehind = m_card->grab();
    m_dragging = true;
    m_card->hide();
    update();
    QPointer<SlotFrame> self(this);
    // exec() runs an event loop until the drag ends, and anything may happen meanwhile. The slot
    // itself may be deleted, so no member is touched until self has been checked.
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_dragging = false;
    m_leftBehind = {};
    // The card may have been replaced during the drag, so the pointer is tested again and
    // whichever card is there now is shown.
    if (m_card)
        m_card->show();
    update();
}

// ---- FadeUp ----

FadeUp::FadeUp(QWidget *child, int delayMs, QWidget *parent)
    : QWidget(parent), m_child(child), m_anim(new QVariantAnimation(this)),
      m_start(delayMs > 0 ? qreal(delayMs) / qreal(delayMs + 600) : 0)
{
    child->setParent(this);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    // One animation covers both the wait and the 600 ms of movement, with m_start as the share
    // spent waiting. A delay of 180 gives 780 ms in all and a start at 180 / 780, about 0.23.
    m_anim->setDuration(delayMs + 600);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toReal();
        update();
    });
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        // By the time finished arrives the animation is no longer running, so place() moves the
        // real child into the visible box and the grabs stop.
        m_t = 1;
        place();
        update();
    });
    setSizePolicy(child->sizePolicy());
    // The wrapper takes the child's place in the layout, so it must carry the same limits. A
    // height fixed on the child before wrapping holds; one set later would not reach the wrapper.
    setMinimumHeight(child->minimumHeight());
    setMaximumHeight(child->maximumHeight());
    // The animation starts before place(), which asks running() to decide where the child goes.
    m_anim->start();
    place();
}

// There is no layout in this widget, so both size hints are passed on from the child by hand.
QSize FadeUp::sizeHint() const
{
    return m_child->sizeHint();
}

QSize FadeUp::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}

bool FadeUp::running() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

// Brings the entrance to its end at once, and may be called again later. The animation has to stop
// before place(), or the child would be parked outside the box once more.
void FadeUp::finish()
{
    if (running()) {
        m_anim->setCurrentTime(m_anim->duration());
        m_anim->stop();
    }
    m_t = 1;
    place();
    update();
}

void FadeUp::place()
{
    // While it plays, the card sits outside the visible box and is painted from grabs.
    if (m_child->parentWidget() != this)
        return; // moved on to another layout
    const QRect r = rect();
    // In a box 300 high the child is parked at y 10300. Being moved rather than hidden, it keeps
    // its full size and can be grabbed as it will finally look.
    m_child->setGeometry(running() ? r.translated(0, r.height() + 10000) : r);
}

void FadeUp::resizeEvent(QResizeEvent *)
{
    place();
}

void FadeUp::paintEvent(QPaintEvent *)
{
    // Once the entrance is over the child paints itself. A child that relayout() has moved into
    // another block no longer belongs to this wrapper and must not be painted here.
    if (!running() || m_child->parentWidget() != this)
        return;
    // Rescales the time after the delay to 0 to 1. With a delay of 180, m_t 0.5 gives (0.5 - 0.23)
    // / 0.77, about 0.35; before the start it is 0 and nothing is painted.
    const qreal local = m_t <= m_start ? 0 : (m_t - m_start) / (1 - m_start);
    const qreal eased = motion::ease(motion::Curve::easeOutCubic, local);
    if (eased <= 0)
        return;
    QPainter p(this);
    p.setOpacity(eased);
    // The card rises by 4.5 % of its height while it becomes opaque: at a height of 200 it begins
    // 9 px low and ends at 0.
    p.drawPixmap(QPointF(0, (1 - eased) * 0.045 * height()), m_child->grab(QRect(QPoint(), size())));
}

// ---- BreathingDot ----

BreathingDot::BreathingDot(const QColor &color, QWidget *parent)
    : QWidget(parent), m_color(color), m_anim(new QVariantAnimation(this))
{
    setFixedSize(12, 12);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setDuration(1500);
    // The loop has no end, so showEvent() and hideEvent() start and stop it; a hidden dot costs no
    // timer ticks.
    m_anim->setLoopCount(-1);
    // The signal carries a value and update() is overloaded, so the version without arguments is
    // named explicitly. The paint code reads the value from the animation itself.
    connect(m_anim, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

bool BreathingDot::animating() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

void BreathingDot::showEvent(QShowEvent *)
{
    m_anim->start();
}

void BreathingDot::hideEvent(QHideEvent *)
{
    m_anim->stop();
}

void BreathingDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal t = m_anim->currentValue().toReal();
    QColor halo = m_color;
    // The halo begins at 60 % of the dot's own opacity and fades to nothing in each round: halfway
    // through it is at 30 %.
    halo.setAlphaF(m_color.alphaF() * 0.6 * (1 - t));
    p.setBrush(halo);
    p.drawEllipse(QRectF(0, 0, 12, 12));
    p.setBrush(m_color);
    p.drawEllipse(QRectF(3.5, 3.5, 5, 5));
}

// ---- RingPainter ----

RingPainter::RingPainter(qreal progress, qreal side, QWidget *parent) : QWidget(parent), m_progress(progress)
{
    setFixedSize(int(side), int(side));
}

// Gives start and span in sixteenths of a degree, the unit drawArc() expects. The start 1440 is
// twelve o'clock; a progress of 0.25 gives a span of -1440, a quarter turn clockwise, and values
// above 1 are held at -5760, one full turn.
std::pair<int, int> RingPainter::arcAngles(qreal progress)
{
    // drawArc turns counter-clockwise for positive spans: clockwise from the top is negative.
    const qreal share = std::clamp(progress, 0.0, 1.0);
    return {90 * 16, -int(std::lround(share * 360 * 16))};
}

void RingPainter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // The radius stays 5 px inside the edge, enough for the 2.75 px that half of the 5.5 pen
    // reaches outwards.
    const qreal r = std::min(width(), height()) / 2.0 - 5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    // The track is 48 dots, 7.5 degrees apart, drawn first so that the progress arc lies over
    // them.
    for (int k = 0; k < 48; ++k) {
        const qreal a = k / 48.0 * 2 * M_PI;
        p.drawEllipse(QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a)), 1.3, 1.3);
    }
    // With no progress the dotted track stands alone.
    if (m_progress <= 0)
        return;
    // The gradient also turns counter-clockwise: its stops are mirrored so that the
    // colour runs from the top clockwise.
    QConicalGradient g(c, 90);
    g.setColorAt(0, QColor(0x0E, 0x9F, 0x6E));
    g.setColorAt(1, QColor(0x34, 0xD3, 0x99));
    QPen pen(QBrush(g), 5.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const auto [start, span] = arcAngles(m_progress);
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, span);
}

} // namespace home

// ---- HomeDashboard ----

void HomeDashboard::setRedrawPeriodForTests(int ms)
{
    // Has to be called before the dashboard under test is constructed.
    g_redrawMs = ms;
}

HomeDashboard::HomeDashboard(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("HomeDashboard"));
    m_slots = home::loadSlots(Prefs::homeSlots());
    m_root = vbox(this, 0);
    m_timer->setInterval(g_redrawMs);
    connect(m_timer, &QTimer::timeout, this, &HomeDashboard::tick);

    // The frames come first but stay empty; setKey() fills them further down, when the other parts
    // exist.
    for (int i = 0; i < 4; ++i)
        m_slotFrames << new home::SlotFrame(this, i);
    m_kpi = home::kpiBand(this);
    m_hotStrip = home::hotRisingStrip(this);
    m_queen = home::queenCard(this);
    // The week and to-do cards get lasting holders. rebuildTodoCards() can then exchange what is
    // inside while relayout() goes on moving the same two widgets.
    m_week = new QWidget;
    vbox(m_week, 0);
    m_todo = new QWidget;
    vbox(m_todo, 0);
    m_dock = dock();
    rebuildTodoCards();
    for (int i = 0; i < 4; ++i)
        m_slotFrames.at(i)->setKey(m_slots.at(i));
    // A to-do changed in another view (the reminder list): the cached list is stale. A
    // bookkeeping record saved anywhere changes the finance card's figures.
    // A breeding plan written anywhere moves the pregnancy card and the band's pregnancy; a cat
    // added, sold or deleted the band's count of cats in the house.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind) {
        if (kind == RecordChanges::reminder)
            reloadTodos();
        else if (kind == RecordChanges::financeRecord)
            reloadFinance();
        else if (kind == RecordChanges::breedingPlan)
            reloadHerd(true);
        else if (kind == RecordChanges::cat)
            reloadHerd(false);
    });
    // Removals arrive on their own signal. A deleted plan reloads the pregnancy card as well as
    // the band, a deleted cat just the band.
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, [this](const QString &kind) {
        if (kind == RecordChanges::cat || kind == RecordChanges::breedingPlan)
            reloadHerd(kind == RecordChanges::breedingPlan);
    });
    // The question runs beside the dashboard, which is built without waiting for it; the intro
    // replaces it later if the answer is yes.
    async::detach(decide());
}

HomeDashboard::~HomeDashboard() = default;

// An index outside the list gives null.
home::SlotFrame *HomeDashboard::slotFrame(int index) const
{
    return m_slotFrames.value(index);
}

void HomeDashboard::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_timer->isActive())
        m_timer->start();
    // Covers a first show before a layout was made. While the intro is up there is nothing to lay
    // out.
    if (!m_laidOut && !m_intro)
        relayout(true);
}

void HomeDashboard::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!m_intro)
        relayout();
}

// Moves the followed contents on, then drops the entries whose widgets have been deleted. The list
// holds guarded pointers and does not own the contents.
void HomeDashboard::tick()
{
    for (const QPointer<home::LiveContent> &c : std::as_const(m_live))
        if (c)
            c->redraw();
    m_live.removeAll(nullptr);
    Q_EMIT redrawn();
}

void HomeDashboard::follow(home::LiveContent *content)
{
    // Cards register anew whenever they are rebuilt, so dead entries are cleared here too and the
    // list does not grow between ticks.
    m_live.removeAll(nullptr);
    m_live << content;
}

// Makes the card for a slot's key; the caller places and owns it. An unknown or empty key gives a
// notice card rather than null, and SlotFrame::placeCard() relies on that.
QWidget *HomeDashboard::buildMod(const QString &key, bool compact)
{
    if (key == u"fin")
        return home::finCard(this, compact);
    if (key == u"ring")
        return home::ringCard(this, compact);
    if (key == u"weight")
        return home::weightCard(this);
    if (key == u"panel")
        return home::panelCard();
    return emptyBento(QStringLiteral("未知模块"));
}

// The one way to change the order once the dashboard is built. A list with fewer than four keys
// passes empty strings for the rest, which show the notice card.
void HomeDashboard::applySlots(const QStringList &slots)
{
    m_slots = slots;
    for (int i = 0; i < 4 && i < m_slotFrames.size(); ++i)
        m_slotFrames.at(i)->setKey(m_slots.value(i));
    // The joined string has the same form as a preset's value, for example
    // "fin,ring,weight,panel", so presetItems() can compare the two directly.
    Prefs::setHomeSlots(m_slots.join(QLatin1Char(',')));
}

void HomeDashboard::swapSlots(int a, int b)
{
    applySlots(home::swapSlots(m_slots, a, b));
}

// A preset is marked when the present order equals it exactly, even if it was reached by dragging.
// The same cards in another order mark nothing.
QList<HomeDashboard::PresetItem> HomeDashboard::presetItems() const
{
    QList<PresetItem> out;
    const QString current = m_slots.join(QLatin1Char(','));
    for (const home::SlotPreset &p : home::slotPresets())
        out << PresetItem{p.label, p.value, p.value == current};
    return out;
}

void HomeDashboard::choosePreset(int index)
{
    const QList<home::SlotPreset> &presets = home::slotPresets();
    // An index outside the list is ignored.
    if (index >= 0 && index < presets.size())
        applySlots(presets.at(index).value.split(QLatin1Char(',')));
}

// Lets several cards share one request: the first to ask starts it and the others wait on the same
// result. A new request starts after reloadTodos() or after a failure.
QCoro::Task<QList<TodoItem>> HomeDashboard::todos()
{
    if (!m_todos.isValid()) {
        // The number tells requests apart. If an older one fails after a reload has started a
        // newer one, the numbers differ and the newer result stays.
        const int gen = ++m_todosGen;
        QPointer<HomeDashboard> self(this);
        // The dashboard and the number are passed as parameters, not captured: a coroutine copies
        // its parameters into its own frame, while captures would vanish with the lambda at the
        // end of this block.
        auto fetch = [](QPointer<HomeDashboard> self, int gen) -> QCoro::Task<QList<TodoItem>> {
            try {
                auto loading = Backend::overview()->getTodoItems();
                co_return co_await std::move(loading);
            } catch (...) {
                // A failed request is not kept: the next card to ask starts a new one.
                if (self && self->m_todosGen == gen)
                    self->m_todos = {};
                throw;
            }
        };
        m_todos = async::Shared<QList<TodoItem>>(fetch(self, gen));
    }
    // A copy of the handle keeps this request alive while waiting, even if reloadTodos() clears
    // the member in the meantime.
    const async::Shared<QList<TodoItem>> shared = m_todos;
    auto waiting = shared.wait();
    co_return co_await std::move(waiting);
}

void HomeDashboard::reloadTodos()
{
    ++m_todoReload;
    m_todos = {};
    ++m_todosGen;
    rebuildTodoCards();
    // The ring loads again under its new key; the slot keeps its card key, so no cross-fade.
    for (home::SlotFrame *s : std::as_const(m_slotFrames))
        if (s && s->key() == u"ring")
            s->rebuild();
}

void HomeDashboard::reloadFinance()
{
    // The counter changes even when no slot shows the finance card, and before any rebuild, so a
    // new card sees the new number.
    ++m_finReload;
    for (home::SlotFrame *s : std::as_const(m_slotFrames))
        if (s && s->key() == u"fin")
            s->rebuild();
}

void HomeDashboard::reloadHerd(bool plans)
{
    // Both boxes are kept and told to load again through a new key. The band is reloaded in either
    // case, the pregnancy card just when plans changed.
    ++m_herdReload;
    if (auto *band = qobject_cast<AsyncBoxBase *>(m_kpi.data()))
        band->setRefreshKey(m_herdReload);
    if (!plans)
        return;
    if (auto *queen = qobject_cast<AsyncBoxBase *>(m_queen.data()))
        queen->setRefreshKey(m_herdReload);
}

void HomeDashboard::rebuildTodoCards()
{
    const auto replace = [](QWidget *holder, QWidget *content) {
        // Direct children are enough, since whatever lies deeper goes with them.
        for (QWidget *old : holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            kit::retire(old);
        holder->layout()->addWidget(content);
        content->show();
    };
    replace(m_todo, home::todoCard(this));
    replace(m_week, home::weekCard(this));
}

// True when there are no cats and no breeding plans. A single cat settles it without the second
// request; no cats but one plan still counts as not empty.
QCoro::Task<bool> HomeDashboard::emptyShop()
{
    if (!m_empty.isValid()) {
        auto ask = []() -> QCoro::Task<bool> {
            // A cat count that could not be read fails the question (the dashboard shows): a shop
            // with cats is never greeted with "还没有任何档案" because one request failed.
            auto counting = Backend::cats()->getCats();
            const auto page = co_await std::move(counting);
            if (page.total >= 1)
                co_return false;
            auto planning = Backend::overview()->getBreedingPlans();
            const QList<BreedingPlan> plans = co_await std::move(planning);
            co_return plans.isEmpty();
        };
        m_empty = async::Shared<bool>(ask());
    }
    const async::Shared<bool> shared = m_empty;
    auto waiting = shared.wait();
    co_return co_await std::move(waiting);
}

// The strip is put together from two separate readings, and either may fail without spoiling the
// other. Errors are swallowed here, so the waiting card gets a strip that may be partly or wholly
// empty.
QCoro::Task<home::HotStrip> HomeDashboard::hotStrip()
{
    if (!m_hot.isValid()) {
        auto ask = []() -> QCoro::Task<home::HotStrip> {
            home::HotStrip strip;
            try {
                auto reading = Backend::obj(QStringLiteral("/api/admin/content/cat-ledger"));
                const QJsonObject ledger = co_await std::move(reading);
                home::readLedger(strip, ledger);
            } catch (...) {
                // The reading may have been partly stored when the error came, so the names are
                // cleared rather than left half filled.
                strip.gapNames.clear();
            }
            try {
                QJsonObject query{{"sort", "rising"}, {"tier", "breed"}, {"days", 3}, {"limit", 12}};
                auto reading = Backend::list(QStringLiteral("/api/admin/hot-topics"), query);
                const QList<QJsonObject> topics = co_await std::move(reading);
                home::readRising(strip, topics);
            } catch (...) {
                strip.rising.clear();
            }
            co_return strip;
        };
        m_hot = async::Shared<home::HotStrip>(ask());
    }
    const async::Shared<home::HotStrip> shared = m_hot;
    auto waiting = shared.wait();
    co_return co_await std::move(waiting);
}

QCoro::Task<> HomeDashboard::decide()
{
    QPointer<HomeDashboard> self(this);
    bool empty = false;
    try {
        auto asking = emptyShop();
        empty = co_await std::move(asking);
    } catch (...) {
        empty = false; // a failed question shows the dashboard
    }
    // The dashboard may have been deleted while the answer was under way, so the guarded pointer
    // is checked before any member is used.
    if (self && empty)
        self->showIntro();
}

void HomeDashboard::showIntro()
{
    // The kept cards sit inside the page and leave with it. relayout() must not run after this,
    // and m_intro holds it off in showEvent() and resizeEvent().
    if (m_page)
        kit::retire(m_page);
    m_page = nullptr;
    m_block = nullptr;
    QList<ModuleIntroAction> actions{
        {QStringLiteral("建第一只档案"), [] { goView(QStringLiteral("cats"), ViewParams{{"add", true}}); }},
        {QStringLiteral("让小栗帮你建"),
         [] {
             WorkbenchController *c = WorkbenchController::current();
             if (!c)
                 return;
             // The panel is opened before the message is sent, so that the conversation is in
             // view. Without a current controller the action does nothing.
             if (!c->agentPanelOn())
                 c->toggleAgentPanel(true);
             async::detach(c->send(QStringLiteral("帮我建第一只档案")));
         }},
        {QStringLiteral("Excel 导入"), [] { goView(QStringLiteral("dataBackup")); }},
    };
    auto *intro = new ModuleIntro(Rilo::desk(), QStringLiteral("欢迎来到你的宠舍"),
                                  QStringLiteral("还没有任何档案。建第一只,首页就会活起来。"), actions);
    intro->setObjectName(QStringLiteral("home-intro"));
    m_intro = intro;
    m_root->addWidget(intro);
    intro->show();
    m_timer->stop();
}

// Rebuilds the page when the width passes into another layout, or when forced. Within one layout a
// resize is left to Qt, except that the wide block's height cap follows the width.
void HomeDashboard::relayout(bool force)
{
    const qreal w = width();
    const home::Layout next = home::layoutFor(w);
    if (m_laidOut && next == m_layout && !force) {
        if (next == home::Layout::wide && m_block)
            m_block->setMaximumHeight(int(home::wideMaxHeight(w)));
        return;
    }
    m_layout = next;
    m_laidOut = true;

    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("home-block"));
    auto *v = new QVBoxLayout(block);
    v->setSpacing(0);
    QWidget *slot[4];
    for (int i = 0; i < 4; ++i) {
        slot[i] = m_slotFrames.at(i);
        // The layouts other than the wide one fix these heights. Without the reset a slot fixed at
        // 260 would keep that height in the wide layout, where it has to stretch.
        slot[i]->setMinimumHeight(0);
        slot[i]->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    for (QWidget *part : {m_queen.data(), m_week.data(), m_todo.data()}) {
        part->setMinimumHeight(0);
        part->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    const auto row = [](QList<std::pair<QWidget *, int>> parts, Qt::Alignment align = {}) {
        auto *h = new QHBoxLayout;
        h->setSpacing(16);
        for (auto &[w, stretch] : parts)
            h->addWidget(w, stretch, align);
        return h;
    };
    const auto col = [](QList<std::pair<QWidget *, int>> parts) {
        auto *c = new QVBoxLayout;
        c->setSpacing(16);
        for (auto &[w, stretch] : parts)
            c->addWidget(w, stretch);
        return c;
    };

    const bool wide = next == home::Layout::wide;
    // Just the wide layout wraps its parts, with delays from 60 to 460 ms so that they come in one
    // after another. New wrappers are made at each rebuild, so the entrance plays again on
    // returning to it.
    const auto fade = [wide](QWidget *w, int delay) -> QWidget * { return wide ? new home::FadeUp(w, delay) : w; };

    // Adding a kept part to the new block takes it out of the old page, which is why that page may
    // be retired further down but not before.
    v->addWidget(fade(m_kpi, 60));
    v->addWidget(m_hotStrip);
    v->addSpacing(16);
    switch (next) {
    case home::Layout::wide: {
        block->setMaximumWidth(1560);
        block->setMaximumHeight(int(home::wideMaxHeight(w)));
        v->setContentsMargins(24, 20, 24, 16);
        // The stretches share the height as 132 to 100: of 464 px the upper card gets 264 and the
        // lower one 200.
        auto *left = col({{fade(m_queen, 180), 132}, {fade(slot[3], 300), 100}});
        auto *pair = new QWidget;
        auto *ph = new QHBoxLayout(pair);
        ph->setContentsMargins(0, 0, 0, 0);
        ph->setSpacing(16);
        ph->addWidget(fade(slot[0], 220), 1);
        ph->addWidget(fade(slot[1], 260), 1);
        auto *middle = col({{pair, 107}, {fade(m_week, 340), 100}});
        // The height must be fixed before fade() is called below, because the wrapper copies the
        // limits when it is made.
        slot[2]->setFixedHeight(172);
        auto *right = col({{fade(slot[2], 280), 0}, {fade(m_todo, 380), 1}});
        auto *h = new QHBoxLayout;
        h->setSpacing(16);
        // Stretches of 3, 6 and 3 give the middle column half the width and the outer ones a
        // quarter each.
        h->addLayout(left, 3);
        h->addLayout(middle, 6);
        h->addLayout(right, 3);
        v->addLayout(h, 1);
        break;
    }
    case home::Layout::tri: {
        v->setContentsMargins(24, 16, 24, 16);
        auto *h = new QHBoxLayout;
        h->setSpacing(16);
        // The three columns end level at 554 px: 320 + 16 + 218, 260 + 16 + 278 and 172 + 16 +
        // 366. Changing one height means changing its partner too.
        h->addLayout(col({{fixedHeight(m_queen, 320), 0}, {fixedHeight(slot[3], 218), 0}}), 1);
        h->addLayout(col({{fixedHeight(slot[0], 260), 0}, {fixedHeight(slot[1], 278), 0}}), 1);
        h->addLayout(col({{fixedHeight(slot[2], 172), 0}, {fixedHeight(m_todo, 366), 0}}), 1);
        h->setAlignment(Qt::AlignTop);
        v->addLayout(h);
        v->addSpacing(16);
        v->addWidget(fixedHeight(m_week, 290));
        break;
    }
    case home::Layout::mid: {
        v->setContentsMargins(24, 16, 24, 16);
        auto *h = new QHBoxLayout;
        h->setSpacing(16);
        // Two columns of 554 px here; the third column's cards move into a row of their own below.
        h->addLayout(col({{fixedHeight(m_queen, 320), 0}, {fixedHeight(slot[3], 218), 0}}), 1);
        h->addLayout(col({{fixedHeight(slot[0], 260), 0}, {fixedHeight(slot[1], 278), 0}}), 1);
        v->addLayout(h);
        v->addSpacing(16);
        // Both cards are 320 high so that the row ends level, and they share the width as 2 to 3.
        v->addLayout(row({{fixedHeight(slot[2], 320), 2}, {fixedHeight(m_todo, 320), 3}}));
        v->addSpacing(16);
        v->addWidget(fixedHeight(m_week, 300));
        break;
    }
    case home::Layout::narrow: {
        v->setContentsMargins(20, 16, 20, 16);
        // A single column whose cards and gaps add up to 1940 px, so it relies on the scroll area
        // made below.
        v->addLayout(col({{fixedHeight(m_queen, 300), 0},
                          {fixedHeight(slot[0], 244), 0},
                          {fixedHeight(slot[1], 244), 0},
                          {fixedHeight(slot[2], 172), 0},
                          {fixedHeight(slot[3], 224), 0},
                          {fixedHeight(m_todo, 380), 0},
                          {fixedHeight(m_week, 280), 0}}));
        break;
    }
    }
    v->addSpacing(16);
    v->addWidget(fade(m_dock, 460));
    // A scrolling layout in a taller stage keeps its cards together at the top.
    if (!wide)
        v->addStretch(1);

    QWidget *page = block;
    if (!wide) {
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("home-scroll"));
        scroll->setWidget(block);
        page = scroll;
    } else {
        // Centred, at most 1560 wide and as high as the cap allows.
        auto *centre = new QWidget;
        auto *cl = new QVBoxLayout(centre);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(0);
        // The outer stretches are 0 against the block's 1, so the block grows to its maximum first
        // and the remainder is split between the sides: at a width of 1760, 100 px each.
        cl->addStretch(0);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addStretch(0);
        row->addWidget(block, 1);
        row->addStretch(0);
        cl->addLayout(row, 1);
        cl->addStretch(0);
        block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        page = centre;
    }
    if (m_page) {
        // The kept parts have moved into the new block; what is left goes.
        kit::retire(m_page);
    }
    m_page = page;
    m_block = block;
    m_root->addWidget(page);
    page->show();
}

// Builds the bottom bar: a row of jumps that can scroll, and the layout button beside it. It is
// made once and moved along by relayout().
QWidget *HomeDashboard::dock()
{
    struct Entry {
        const char *label;
        const char *view;
        char32_t icon;
    };
    static const Entry entries[] = {
        {"模板库", "templates", home::icon::templates}, {"数据备份", "dataBackup", home::icon::backup},
        {"AI 识图", "aiScan", home::icon::scan},        {"相册", "gallery", home::icon::gallery},
        {"档案交接", "transfer", home::icon::transfer}, {"小程序", "miniOverview", home::icon::mini},
    };
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("home-dock"));
    bar->setFixedHeight(46);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(6, 0, 6, 0);
    h->setSpacing(4);
    auto *strip = new QWidget;
    auto *sh = new QHBoxLayout(strip);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(4);
    for (const Entry &e : entries) {
        auto *item = new QWidget;
        auto *ih = new QHBoxLayout(item);
        ih->setContentsMargins(10, 6, 10, 6);
        ih->setSpacing(6);
        ih->addWidget(home::glyphLabel(e.icon, 13, AT::textMut));
        ih->addWidget(kit::text(QString::fromUtf8(e.label), 12, 500, AT::textBody));
        // The view's name becomes a QString that the tap handler copies, so the handler does not
        // depend on the loop's variables.
        const QString view = QString::fromLatin1(e.view);
        auto *tap = new Interactive(item, InteractiveSettings{.onTap = [view] { goView(view); },
                                                              .hoverFill = true,
                                                              .radius = 16});
        tap->setObjectName(QStringLiteral("home-dock-") + view);
        sh->addWidget(tap);
    }
    sh->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    // Both scroll bars are hidden to keep the bar slim, which leaves the wheel filter installed
    // below to bring hidden entries into reach.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setObjectName(QStringLiteral("home-dock-strip"));
    new SidewaysWheel(scroll);
    h->addWidget(scroll, 1);

    // This button stays outside the scrolling strip, so it remains in view however narrow the bar
    // becomes.
    auto *layoutBtn = new QWidget;
    auto *lh = new QHBoxLayout(layoutBtn);
    lh->setContentsMargins(10, 6, 12, 6);
    lh->setSpacing(6);
    lh->addWidget(home::glyphLabel(home::icon::layout, 13, AT::textMut));
    lh->addWidget(kit::text(QStringLiteral("布局"), 12, 500, AT::textBody));
    QPointer<HomeDashboard> self(this);
    auto *presets = new Interactive(layoutBtn, InteractiveSettings{.onTap =
                                                                       [self] {
                                                                           // The button is looked up by name at the tap,
                                                                           // because it does not exist yet when this handler is
                                                                           // written into its settings.
                                                                           if (self)
                                                                               self->openPresetMenu(self->findChild<QWidget *>(
                                                                                   QStringLiteral("home-presets")));
                                                                       },
                                                                   .hoverFill = true,
                                                                   .radius = 16});
    presets->setObjectName(QStringLiteral("home-presets"));
    presets->setToolTip(kit::plainToolTip(QStringLiteral("长按卡片可拖拽换位;此处一键换预设")));
    h->addWidget(presets);

    // A radius of 23 is half of the 46 px height, which makes the ends fully round.
    auto *frame = new kit::Box(bar, kit::BoxLook{.fill = AT::whiteA03, .outline = AT::whiteA05, .radius = 23});
    frame->setFixedHeight(46);
    return frame;
}

namespace {
// One entry of the layout menu: 38 high, the mark and a 12-pt label, brighter on the preset of
// the current order. The pointer and the arrow keys share the menu's one active entry; Enter
// and a click both trigger the entry's action.
class PresetEntry : public kit::MenuEntry {
public:
    // The mark is fixed when the entry is made; that is enough because openPresetMenu() builds a
    // new menu at each opening.
    PresetEntry(QAction *action, QMenu *menu, bool marked) : kit::MenuEntry(action, menu, 38), m_marked(marked) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The highlight is painted first so that the mark and the label lie on top of it.
        paintActiveWash(p, 8);
        p.setFont(Glyphs::font(15));
        p.setPen(m_marked ? AT::accent : AT::textFaint);
        p.drawText(QRectF(12, 0, 18, height()), Qt::AlignCenter,
                   home::glyph(m_marked ? home::icon::marked : home::icon::unmarked));
        p.setFont(kit::uiFont(12, m_marked ? 600 : 400));
        p.setPen(m_marked ? AT::text : AT::textMut);
        p.drawText(QRectF(38, 0, width() - 38 - 16, height()), Qt::AlignLeft | Qt::AlignVCenter, action()->text());
    }

private:
    bool m_marked;
};
} // namespace

void HomeDashboard::openPresetMenu(QWidget *anchor)
{
    QPointer<HomeDashboard> self(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("home-preset-menu"));
    // The menu deletes itself on closing, and its actions go with it as its children.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(false);
    const QList<PresetItem> items = presetItems();
    for (int i = 0; i < items.size(); ++i) {
        const PresetItem &item = items.at(i);
        auto *action = new QWidgetAction(menu);
        // The entry paints the action's text, so the label is set here and not on the widget.
        action->setText(item.label);
        auto *entry = new PresetEntry(action, menu, item.marked);
        entry->setObjectName(QStringLiteral("home-preset-") + QString::number(i));
        action->setDefaultWidget(entry);
        // The position in the list is captured, and choosePreset() reads the same preset list by
        // that position.
        connect(action, &QAction::triggered, this, [self, i] {
            if (self)
                self->choosePreset(i);
        });
        menu->addAction(action);
    }
    // The arrow keys move the active entry: each entry paints whether it is the one.
    connect(menu, &QMenu::hovered, menu, [menu] {
        // All entries are repainted, since the one that was active before has to lose its
        // highlight as well.
        for (QAction *a : menu->actions())
            if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget())
                w->defaultWidget()->update();
    });
    // "布局" sits at the window's foot: the menu opens above it there, inside the window.
    if (anchor)
        kit::popupWithin(menu, anchor);
    else
        menu->popup(mapToGlobal(QPoint()));
}

// Builds the view for the shell; the parameters are not used, and the context becomes the parent
// that owns the dashboard.
QWidget *overviewView(QWidget *context, const QJsonObject &)
{
    return new HomeDashboard(context);
}
