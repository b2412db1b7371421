/*
 * Runs the animated card shown in the overlay's toast layer, along with the two self-animating
 * pieces inside it. showMoment builds the card, wraps it in a MomentToastView and hands over the
 * callback that later takes the view out of the overlay. Each animated widget has a linear 0 to 1
 * controller whose steps only ask for a repaint; the curve is applied while painting. During an
 * entrance a grabbed picture stands in for the hidden live widget, which returns at the end. The
 * order is layout, inner animations, grab, hide, and the host's hit region is refreshed once the
 * view is shown or removed.
 */
#include "desktop/kit/overlay/moments.h"

#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
// Length of the moving part alone: a delay is added to the run instead of squeezing the motion, so
// 200 ms of delay makes a 460 ms controller.
constexpr int kVisibleMs = 260;
constexpr int kMomentDwellMs = 4200;
constexpr int kMomentTop = 76;
constexpr int kMomentRight = 24;
constexpr int kMomentWidth = 360;
// Margin around the card box inside the view, because a widget cannot paint its shadow outside its
// own rectangle. Placement and hit testing both have to take it off again.
constexpr int kShadowRoom = 64;

// The owner is parent and repaint target in one, so the animation dies with the widget it redraws.
// Callers start it themselves, and skip that when the duration is 0.
QVariantAnimation *onceController(QWidget *owner, int ms)
{
    auto *a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(ms);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner, qOverload<>(&QWidget::update));
    return a;
}

// A controller left unstarted because its duration is 0 is stopped and faces forward, so it reads
// as 1.0, the rest state, once `started` is set.
qreal controllerT(const QVariantAnimation *a, bool started)
{
    if (!started)
        return 0;
    if (a->state() != QAbstractAnimation::Running)
        return a->direction() == QAbstractAnimation::Forward ? 1.0 : 0.0;
    return a->currentValue().toDouble();
}

} // namespace

// With a delay of 200, start is 200/460 = 0.435. At t = 0.5 (230 ms) local is 0.065/0.565, about
// 0.115, which is 30 ms into the 260 ms of motion. Before the start the clamp holds local at 0.
qreal delayedCurve(qreal t, int delay, motion::Curve curve)
{
    const qreal start = delay > 0 ? qreal(delay) / (delay + kVisibleMs) : 0.0;
    const qreal local = std::clamp((t - start) / (1.0 - start), 0.0, 1.0);
    return motion::ease(curve, local);
}

// `height` matters only to the "assets/" branch. An empty path gives a null pixmap, which callers
// test before drawing.
QPixmap assetPixmap(const QString &asset, int height)
{
    if (asset.isEmpty())
        return {};
    if (asset.startsWith(QLatin1String("assets/")))
        return Rilo::pixmap(asset, height);
    return QPixmap(asset);
}

// ---- fade-in ----

FadeIn::FadeIn(QWidget *child, int delay, qreal offset, QWidget *parent)
    : QWidget(parent), m_child(child), m_delay(std::max(0, delay)), m_offset(offset)
{
    child->setParent(this);
    m_anim = onceController(this, AT::d(m_delay + kVisibleMs));
    // Dropping the picture makes paintEvent draw nothing, so the live child does not appear on top
    // of its own copy.
    connect(m_anim, &QAbstractAnimation::finished, this, [this] {
        m_shot = QPixmap();
        m_child->show();
        update();
    });
}

qreal FadeIn::value() const
{
    // Before the start, a duration that AT::d shrinks to 0 means there will be no motion, so the
    // rest value is reported at once.
    if (!m_started)
        return AT::d(1) == 0 ? 1.0 : 0.0;
    return delayedCurve(controllerT(m_anim, true), m_delay, motion::Curve::easeOutCubic);
}

QSize FadeIn::sizeHint() const
{
    return m_child->sizeHint();
}

QSize FadeIn::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}

bool FadeIn::hasHeightForWidth() const
{
    return m_child->hasHeightForWidth();
}

int FadeIn::heightForWidth(int width) const
{
    return m_child->heightForWidth(width);
}

bool FadeIn::event(QEvent *e)
{
    // The child's sizes changed: the layout holding this wrapper asks again (without a
    // layout of its own the request would stop here).
    if (e->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(e);
}

void FadeIn::resizeEvent(QResizeEvent *)
{
    m_child->setGeometry(rect());
}

void FadeIn::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    start();
}

void FadeIn::start()
{
    if (m_started)
        return;
    m_started = true;
    // The grab below takes the child at its present size, so the child has to fill the wrapper
    // first.
    m_child->setGeometry(rect());
    if (m_anim->duration() == 0)
        return; // reduce-motion: shown at once
    // The child moves as a picture; the live child returns once it rests.
    m_shot = m_child->grab();
    // Hidden only after the grab. This explicit hide is also what mousePressEvent checks to tell
    // that the picture is still standing in.
    m_child->hide();
    m_anim->start();
}

void FadeIn::paintEvent(QPaintEvent *)
{
    if (m_shot.isNull())
        return;
    QPainter p(this);
    const qreal v = value();
    p.setOpacity(std::clamp(v, 0.0, 1.0));
    // The picture rises into place: with an offset of 8 and v = 0.25 it is drawn 6 px low, and at
    // v = 1 exactly where the live child will be.
    p.drawPixmap(QPointF(0, m_offset * (1 - v)), m_shot);
}

void FadeIn::mousePressEvent(QMouseEvent *e)
{
    // A press during the fade lands here, on a picture that takes no clicks: the first click on a
    // control that had just appeared was lost. Hidden, the child gets no events of its own.
    if (m_forwarding || m_shot.isNull() || !m_child->isHidden()) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_anim->setCurrentTime(m_anim->duration()); // finishes: the live child is back
    // If the finished handler has not brought the child back, do it here, since the press is about
    // to go to the live widgets.
    if (m_child->isHidden()) {
        m_shot = QPixmap();
        m_child->show();
        update();
    }
    // childAt returns null when the press hits the child itself and none of its own children; the
    // child is then the target.
    QWidget *at = m_child->childAt(m_child->mapFrom(this, e->position().toPoint()));
    m_pressTarget = at ? at : m_child;
    forward(e);
}

void FadeIn::mouseMoveEvent(QMouseEvent *e)
{
    if (m_forwarding || !m_pressTarget) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    forward(e);
}

void FadeIn::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_forwarding || !m_pressTarget) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    forward(e);
    // buttons() on a release no longer holds the button let go, so the target is kept while
    // another button is still down.
    if (!e->buttons())
        m_pressTarget = nullptr;
}

void FadeIn::forward(QMouseEvent *e)
{
    QPointer<QWidget> target = m_pressTarget;
    if (!target) {
        e->ignore();
        return;
    }
    // Sent to the widget under the press, the event climbs its parents as a press of the window
    // would; back here it is left alone.
    QMouseEvent copy(e->type(), target->mapFrom(this, e->position()), e->scenePosition(), e->globalPosition(),
                     e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    // The receiver may delete this wrapper while handling the event; after that no member may be
    // touched.
    QPointer<FadeIn> self(this);
    m_forwarding = true;
    QCoreApplication::sendEvent(target, &copy);
    if (!self)
        return;
    m_forwarding = false;
    e->setAccepted(copy.isAccepted());
}

// ---- seal stamp ----

QString Seals::deal()
{
    return QStringLiteral("assets/rilo/seals/deal.png");
}

QString Seals::birth()
{
    return QStringLiteral("assets/rilo/seals/birth.png");
}

QString Seals::done()
{
    return QStringLiteral("assets/rilo/seals/done.png");
}

QStringList Seals::all()
{
    return {deal(), birth(), done()};
}

SealStamp::SealStamp(qreal size, const QString &asset, int delay, QWidget *parent)
    : QWidget(parent), m_size(size), m_image(assetPixmap(asset)), m_delay(std::max(0, delay))
{
    setFixedSize(qCeil(size), qCeil(size));
    m_anim = onceController(this, AT::d(m_delay + kVisibleMs));
}

QSize SealStamp::sizeHint() const
{
    return QSize(qCeil(m_size), qCeil(m_size));
}

qreal SealStamp::value() const
{
    if (!m_started)
        return AT::d(1) == 0 ? 1.0 : 0.0;
    // easeOutBack runs past 1 before settling, which gives the stamp its bounce; poseAt has to
    // accept such values.
    return delayedCurve(controllerT(m_anim, true), m_delay, motion::Curve::easeOutBack);
}

// At v = 0 the seal is 1.4 times its size, turned by -0.105 rad (about -6 degrees) and invisible;
// at v = 1 it is at rest. An overshoot of 1.1 gives scale 0.96 and a slight turn the other way,
// while opacity stays capped at 1.
SealStamp::Pose SealStamp::poseAt(qreal v)
{
    const qreal a = std::clamp(v, 0.0, 1.2);
    return {1.4 - 0.4 * a, -0.105 * (1 - a), std::clamp(a, 0.0, 1.0)};
}

void SealStamp::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    start();
}

void SealStamp::start()
{
    if (m_started)
        return;
    m_started = true;
    // With a duration of 0 the flag set above is enough: value() then reads the rest state.
    if (m_anim->duration() > 0)
        m_anim->start();
}

void SealStamp::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const Pose pose = poseAt(value());
    p.setOpacity(pose.opacity);
    // The origin moves to the centre so that the turn and the scaling pivot there and not on the
    // corner. rotate() takes degrees, the pose holds radians.
    p.translate(m_size / 2, m_size / 2);
    p.rotate(pose.rotation * 180.0 / M_PI);
    p.scale(pose.scale, pose.scale);
    p.drawPixmap(QRectF(-m_size / 2, -m_size / 2, m_size, m_size), m_image, m_image.rect());
}

// ---- card ----

QWidget *momentCard(const QString &art, const QString &title, const QString &body, const QString &seal)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *artLabel = new QLabel;
    const QPixmap artPm = assetPixmap(art, 88);
    if (!artPm.isNull())
        artLabel->setPixmap(artPm.scaledToHeight(88, Qt::SmoothTransformation));
    artLabel->setFixedHeight(88);
    row->addWidget(new FadeIn(artLabel, 0, 8));
    row->addSpacing(14);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addStretch(1);
    auto *t = kit::text(title, 15, 600, AT::text);
    t->setObjectName(QStringLiteral("momentTitle"));
    t->setWordWrap(true);
    col->addWidget(t);
    if (!body.isEmpty()) {
        col->addSpacing(3);
        auto *b = new FittedText(body, kit::uiFont(12, 400), AT::textMut, nullptr, 1.5, Qt::AlignLeft);
        b->setObjectName(QStringLiteral("momentBody"));
        col->addWidget(b);
    }
    col->addStretch(1);
    row->addLayout(col, 1);
    row->addSpacing(12);
    // The 200 ms delay lets the seal land after the art has mostly faded in. Its 460 ms run
    // outlasts a 260 ms entrance, so the stamp finishes on the live card.
    row->addWidget(new SealStamp(52, seal, 200), 0, Qt::AlignVCenter);
    const QColor gold = AT::gold();
    auto *card = new kit::Box(content, {kit::withAlpha(gold, 0.12), kit::withAlpha(gold, 0.25), 16, 1},
                              QMargins(16, 12, 16, 12));
    card->setObjectName(QStringLiteral("MomentCard"));
    return card;
}

// ---- the moment in the overlay ----

void showMoment(QWidget *context, const QString &body, const QString &art, const QString &seal, const QString &title)
{
    OverlayHost *host = OverlayHost::of(context);
    if (!host)
        return;
    // Shared, because the callback is copied into a std::function and all copies must see the same
    // flag; removal happens once.
    auto used = std::make_shared<bool>(false);
    // Filled in after the view exists, since the view's constructor already needs the callback.
    // The QPointer turns null if the view is destroyed some other way.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto remove = [used, holder] {
        if (*used)
            return;
        *used = true;
        if (QWidget *w = holder->data()) {
            // Looked up before the view is detached: without a parent the view would be its own
            // window and no host would be found.
            OverlayHost *h = OverlayHost::of(w);
            w->hide();
            w->setParent(nullptr);
            // The callback runs inside the view's own code, so the view must outlive this call.
            w->deleteLater();
            if (h)
                h->refreshHitRegion();
        }
    };
    auto *view = new MomentToastView(momentCard(art, title, body, seal), remove, host->toastLayer());
    *holder = view;
    view->show();
    view->raise();
    // The layer refreshes by itself only on removals, so a newly shown view needs this to enter
    // the mask.
    host->refreshHitRegion();
}

MomentToastView::MomentToastView(QWidget *card, std::function<void()> onDone, QWidget *parent)
    : OverlayPassThrough(parent), m_card(card), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("MomentToast"));
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    // 24 - 64 = -40: the view reaches 40 px past the window's right edge so that the card box
    // inside it ends 24 px before it. OverlayHost reads this on resize and arrives at the same x
    // as place().
    setProperty("overlayRightInset", kMomentRight - kShadowRoom);
    card->setParent(this);
    // Clicks anywhere on the card go to the view, which closes on them.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int w = kMomentWidth;
    const int inner = w - 12;
    card->setFixedWidth(inner);
    // The box is 6 px larger than the card on every side: a card 112 tall gives h = 124 and a view
    // 252 tall.
    const int h = (card->hasHeightForWidth() ? card->heightForWidth(inner) : card->sizeHint().height()) + 12;
    resize(w + 2 * kShadowRoom, h + 2 * kShadowRoom);
    card->setGeometry(kShadowRoom + 6, kShadowRoom + 6, inner, h - 12);
    place();
    m_ctrl = onceController(this, AT::d(kVisibleMs));
    // One handler serves both directions; m_closing tells the end of the exit from the end of the
    // entrance.
    connect(m_ctrl, &QAbstractAnimation::finished, this, [this] {
        if (m_closing) {
            if (m_onDone)
                m_onDone();
            return;
        }
        m_entering = false;
        m_shot = QPixmap();
        m_card->show();
        update();
    });
    if (m_ctrl->duration() > 0) {
        // The card enters as a picture, drawn afresh on every step: the art's fade and the seal's
        // stamp run with the entrance, as the card's own parts, not after it.
        if (QLayout *lay = card->layout())
            lay->activate();
        // The layout has to be settled by now, because each start() grabs its child at the
        // wrapper's current size.
        for (FadeIn *f : card->findChildren<FadeIn *>())
            f->start();
        for (SealStamp *s : card->findChildren<SealStamp *>())
            s->start();
        m_shot = m_card->grab();
        m_card->hide();
        m_ctrl->start();
    }
    // The dwell counts from construction, entrance included. With `this` as context the timer is
    // dropped if the view goes first, and close() ignores a second call.
    QTimer::singleShot(kMomentDwellMs, this, [this] { close(); });
}

void MomentToastView::place()
{
    if (QWidget *layer = parentWidget())
        move(layer->width() - kMomentRight - kMomentWidth - kShadowRoom, kMomentTop - kShadowRoom);
}

QRect MomentToastView::cardRect() const
{
    return rect().adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
}

// The shadow margin does not count, so presses there are passed on to what lies underneath.
bool MomentToastView::takesPointerAt(QPoint p) const
{
    return cardRect().contains(p);
}

void MomentToastView::releaseOnHitArea(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && cardRect().contains(e->position().toPoint()))
        close();
}

void MomentToastView::close()
{
    if (m_closing || !isVisible())
        return;
    m_closing = true;
    if (m_ctrl->duration() == 0) {
        if (m_onDone)
            m_onDone();
        return;
    }
    // Reverse from where the entrance stands.
    if (m_shot.isNull()) {
        m_shot = m_card->grab();
        m_card->hide();
    }
    // Read before pause(), which changes the state. A running entrance turns back from its current
    // point: 100 ms in, it takes 100 ms to leave. A finished one starts again from its end.
    const bool running = m_ctrl->state() == QAbstractAnimation::Running;
    // Stops paintEvent from grabbing afresh, so the card leaves as a frozen picture.
    m_entering = false;
    m_ctrl->pause();
    m_ctrl->setDirection(QAbstractAnimation::Backward);
    if (running)
        m_ctrl->resume();
    else
        m_ctrl->start();
}

void MomentToastView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    qreal t = 1.0;
    // A closing view keeps using the controller's value even after it stops; falling back to 1
    // would flash the full card before removal.
    if (m_ctrl->duration() > 0 && (m_ctrl->state() == QAbstractAnimation::Running || m_closing))
        t = m_ctrl->currentValue().toDouble();
    const qreal eased = motion::ease(motion::Curve::easeOutCubic, std::clamp(t, 0.0, 1.0));
    p.setOpacity(std::clamp(t, 0.0, 1.0));
    // Slides in from the right by up to 360 * 0.06 = 21.6 px; an eased value of 0.5 leaves 10.8 px
    // to go.
    p.translate(kMomentWidth * 0.06 * (1 - eased), 0);
    const QRectF box = cardRect();
    if (AT::isDark())
        kit::paintShadow(p, box, 16, QColor(0, 0, 0, 0x99), QPointF(0, 28), 64);
    else
        kit::paintShadow(p, box, 16, QColor(0, 0, 0, 0x1F), QPointF(0, 24), 48);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::panel);
    p.drawRoundedRect(box, 16, 16);
    if (m_entering && m_card->isHidden())
        m_shot = m_card->grab();
    if (!m_shot.isNull())
        p.drawPixmap(m_card->geometry().topLeft(), m_shot);
}
