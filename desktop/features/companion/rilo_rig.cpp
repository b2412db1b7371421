/*
 * Animates and paints the mascot, and turns mouse input into pats, holds and callbacks.
 * RiloController holds the state, the running clip and the pat count, and RiloRig listens to its
 * signals, so several rigs can follow one controller. The rig samples its animations and the
 * shared motion clock into a RiloPoseInput; riloPose turns that into offsets and angles without
 * touching the widget, and paintPuppet draws them. While a clip is set, its frames replace the
 * puppet. The clock and the window's event filter are held from show to hide, and showEvent
 * catches up on controller changes ignored while hidden.
 */
#include "desktop/features/companion/rilo_rig.h"

#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"
#include "desktop/theme/rilo.h"
#include "shared/core/time/clock.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>
#include <QVariantAnimation>
#include <QtMath>

namespace {
const QColor kInk(0x1C, 0x1C, 0x1E);

// Progress from 0 to 1, read back through valueOf; the owner deletes the animation as its child.
QVariantAnimation *makeAnimation(QObject *owner, int ms)
{
    auto *a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(AT::d(ms));
    return a;
}

bool running(const QVariantAnimation *a)
{
    return a->state() == QAbstractAnimation::Running;
}

qreal valueOf(const QVariantAnimation *a)
{
    return a->currentValue().toReal();
}

// Stopping first lets an animation that is still running begin again from 0, so a second pat in
// quick succession shows in full.
void restart(QVariantAnimation *a, int ms)
{
    a->stop();
    a->setDuration(AT::d(ms));
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->start();
}
} // namespace

// --- the controller ---

RiloController::RiloController(QObject *parent) : QObject(parent), m_lastTouch(Clock::instance().now()) {}

// The names play accepts; a clip missing here is ignored there.
const QStringList &RiloController::clips()
{
    static const QStringList names{QStringLiteral("wave"), QStringLiteral("hop"), QStringLiteral("note"),
                                   QStringLiteral("stretch")};
    return names;
}

void RiloController::set(RiloState state)
{
    // Setting the same state again emits nothing, so callers may repeat it without causing
    // repaints.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed();
}

// Playing while a clip runs replaces it and starts from frame 0, even when it is the same clip.
void RiloController::play(const QString &clip)
{
    if (!clips().contains(clip))
        return;
    m_clip = clip;
    m_frame = 0;
    Q_EMIT changed();
}

// Moves the clip on by one frame and tells the caller whether to keep its timer. Frames 0 to
// kClipFrames - 1 are shown; the step that reaches kClipFrames clears the clip before emitting, so
// listeners already find the puppet back in place.
bool RiloController::stepClip()
{
    if (!m_clip)
        return false;
    ++m_frame;
    if (m_frame < kClipFrames) {
        Q_EMIT changed();
        return true;
    }
    m_clip.reset();
    m_frame = 0;
    Q_EMIT changed();
    return false;
}

void RiloController::touch()
{
    m_lastTouch = Clock::instance().now();
}

// Counts as a touch too, which puts off falling asleep. Listeners get the running total, not a
// difference.
void RiloController::pat()
{
    touch();
    ++m_pats;
    Q_EMIT patted(m_pats);
}

// --- the pose ---

const RiloGeom &riloGeom(bool dog)
{
    // Measures are in units of a 240 by 280 box, which paintPuppet scales by size / 280. The eye
    // centres are counted from the top left corner of the head part, not of the box.
    static const RiloGeom cat{{200, 172}, {183.5, 139.5}, {48.5, 37.6}, {75, 76.5}, 32.5, 8.2, 94, 146,
                              {64.2, 105.5}, {135.45, 105.5}};
    static const RiloGeom dogGeom{{195.5, 147}, {170.5, 123}, {57.5, 36.8}, {68, 63}, 23, 6.7, 90, 150,
                                  {63.15, 87.75}, {131.45, 87.7}};
    return dog ? dogGeom : cat;
}

// Squash and stretch over a pat, as x and y factors in three straight pieces that meet at their
// ends: (1, 1) at 0, (1.06, 0.93) at 0.3, (0.97, 1.04) at 0.6 and (1, 1) again at 1. Changing one
// piece means matching its neighbour, or the body jumps.
QPointF riloPatScale(qreal t)
{
    if (t < 0.3) {
        const qreal u = t / 0.3;
        return {1 + 0.06 * u, 1 - 0.07 * u};
    }
    if (t < 0.6) {
        const qreal u = (t - 0.3) / 0.3;
        return {1.06 - 0.09 * u, 0.93 + 0.11 * u};
    }
    const qreal u = (t - 0.6) / 0.4;
    return {0.97 + 0.03 * u, 1.04 - 0.04 * u};
}

// Depends on nothing but its input, so the same input gives the same pose. Offsets are in box
// units with positive y downwards, angles in degrees.
RiloPose riloPose(const RiloPoseInput &in)
{
    RiloPose out;
    const qreal c = in.c;
    // Reduced motion freezes the breath, which reads v; the gestures tied to a state read c
    // directly.
    const qreal v = in.reduceMotion ? 0.0 : c;
    const qreal p = in.pose;
    const bool cheer = in.happyRunning;
    if (in.patRunning) {
        const QPointF s = riloPatScale(in.pat);
        out.scaleX = s.x();
        out.scaleY = s.y();
    }
    // The breath lifts the head by up to 1.5 units and sleep lowers it by 10: fully asleep at v =
    // 0.5 the offset is 8.5 downwards.
    out.headDy = -1.5 * qSin(M_PI * v) + 10 * p;
    if (in.hover && in.state != RiloState::sleep)
        out.headDy -= 1.5;
    if (in.state == RiloState::busy)
        out.headDy += 3;
    out.headAngle = in.tilt - 6 * p;
    if (in.held)
        out.headAngle += 2 * qSin(2 * M_PI * c);
    if (in.state == RiloState::think)
        out.headAngle -= 5;
    // At rest the tail sways from -4 to 5 degrees as v goes from 0 to 1, and sleep shrinks that to
    // 40 %, -1.6 to 2. Happy or cheering, it wags 15 degrees to either side, three times per unit
    // of c.
    if (in.state != RiloState::happy && !cheer)
        out.tailAngle = (9 * v - 4) * (1 - 0.6 * p);
    else
        out.tailAngle = 15 * qSin(6 * M_PI * c);
    // A pat takes the bell over from the note state: one and a half swings that fade out, since
    // the factor 1 - pat reaches 0 at the end.
    if (in.patRunning)
        out.bellAngle = 18 * qSin(3 * M_PI * in.pat) * (1 - in.pat);
    else if (in.state == RiloState::note)
        out.bellAngle = 8 * qSin(2 * M_PI * c);
    // Mode 0 is the open eye, 1 an upward arch, 2 a downward curve. Being held wins over sleep,
    // and sleep over happiness. Sleeping eyes change at the middle of the transition, when p
    // passes 0.5, together with the letters below.
    if (p > 0.5 || in.held)
        out.eyeMode = in.held ? 1 : 2;
    else
        out.eyeMode = (!cheer && in.state != RiloState::happy) ? 0 : 1;
    // Half a sine turns linear progress into closing and opening: 0 at the start, 1 halfway, 0
    // again at the end.
    out.blink = in.reduceMotion ? 0.0 : qSin(M_PI * in.blink);
    out.bodyScaleX = 1 + 0.006 * v;
    out.bodyScaleY = 1 + 0.018 * v;
    if (in.state == RiloState::busy) {
        // The absolute value keeps the paws from sinking below their resting place; the shift of
        // 1.5 radians makes them tap in turn.
        out.pawLdy = -4 * qAbs(qSin(4 * M_PI * c));
        out.pawRdy = -4 * qAbs(qSin(4 * M_PI * c + 1.5));
    } else if (cheer) {
        out.pawRdy = -6;
    }
    if (cheer)
        out.pawRAngle = -8;
    out.dots = in.state == RiloState::think;
    out.zzz = in.state == RiloState::sleep && p > 0.5;
    out.badge = in.state == RiloState::note;
    return out;
}

// Where the eyes look, as a vector of length 0 to 1, and the head's tilt. A pointer 80 units to
// the right gives (0.5, 0) and a tilt of 1.5 degrees; from 160 on the length stays at 1. Beyond
// 320 the gaze returns to the centre with no tilt given, so the rig keeps its last one.
RiloGaze riloGaze(QPointF ref, QPointF pointer)
{
    const QPointF d = pointer - ref;
    const qreal dist = std::hypot(d.x(), d.y());
    if (dist > 320)
        return {};
    // Handled apart because the division by dist below needs a non-zero distance. Here the tilt is
    // given as 0, unlike the far case.
    if (dist == 0)
        return {QPointF(), 0.0};
    const qreal len = std::clamp(dist / 160, 0.0, 1.0);
    const QPointF gaze = d / dist * len;
    return {gaze, 3 * gaze.x()};
}

// --- the rig ---

RiloRig::RiloRig(Settings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings)), m_ctl(m_s.controller),
      m_random(m_s.seed ? *m_s.seed : QRandomGenerator::global()->generate())
{
    setObjectName(QStringLiteral("rilo-rig"));
    // A controller made here is the rig's child and dies with it; one passed in belongs to the
    // caller.
    if (!m_ctl) {
        m_ctl = new RiloController(this);
        m_ownsController = true;
    }
    const QSizeF box = boxSize();
    // Rounded up so that a fractional box still fits: a size of 100 is 85.7 wide and gets 86
    // pixels.
    setFixedSize(int(std::ceil(box.width())), int(std::ceil(box.height())));
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);

    m_pose = makeAnimation(this, 200);
    m_pose->setStartValue(0.0);
    m_pose->setEndValue(0.0);
    m_blink = makeAnimation(this, 140);
    m_happy = makeAnimation(this, 900);
    m_pat = makeAnimation(this, 420);
    for (QVariantAnimation *a : {m_pose, m_blink, m_happy, m_pat}) {
        connect(a, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        // pose() checks whether an animation is running, so its end changes the picture as well
        // and needs a paint.
        connect(a, &QAbstractAnimation::finished, this, qOverload<>(&QWidget::update));
    }

    auto timer = [this](bool single) {
        auto *t = new QTimer(this);
        t->setSingleShot(single);
        return t;
    };
    m_blinkTimer = timer(true);
    m_secondBlink = timer(true);
    m_clipTimer = timer(false);
    m_sleepTimer = timer(false);
    m_holdTimer = timer(true);
    m_clipTimer->setTimerType(Qt::PreciseTimer);
    m_secondBlink->setInterval(400);
    m_holdTimer->setInterval(kHoldMs);
    m_sleepTimer->setInterval(kSleepCheckMs);
    connect(m_blinkTimer, &QTimer::timeout, this, &RiloRig::blink);
    // Visibility, state and the motion setting are checked again, as they may have changed during
    // the 400 ms wait.
    connect(m_secondBlink, &QTimer::timeout, this, [this] {
        if (isVisible() && m_ctl->state() != RiloState::sleep && !AT::reduceMotion())
            restart(m_blink, 140);
    });
    connect(m_clipTimer, &QTimer::timeout, this, [this] {
        if (!m_ctl->stepClip())
            m_clipTimer->stop();
    });
    connect(m_sleepTimer, &QTimer::timeout, this, &RiloRig::checkSleep);
    // Firing means the button stayed down for kHoldMs; mouseReleaseEvent then ends a hold and does
    // not count a pat.
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            m_held = true;
            update();
        }
    });

    connect(m_ctl, &RiloController::changed, this, &RiloRig::onControllerChanged);
    connect(m_ctl, &RiloController::patted, this, &RiloRig::onPatted);
    m_lastPats = m_ctl->pats();
    scheduleBlink();
    if (m_s.autoSleep)
        m_sleepTimer->start();
    // Start and end take the same value, so a rig created for a sleeping controller appears asleep
    // at once, with no transition.
    m_pose->setStartValue(m_ctl->state() == RiloState::sleep ? 1.0 : 0.0);
    m_pose->setEndValue(m_pose->startValue());
}

// A rig destroyed while visible still holds the clock. The base destructor can no longer reach
// this class's hideEvent, so the release has to happen here to balance the retain.
RiloRig::~RiloRig()
{
    watchWindow(false);
    if (m_holdingClock)
        MotionClock::I().release();
    // The controller's notifications end here; one made by the rig goes with it.
    if (!m_ownsController && m_ctl)
        disconnect(m_ctl, nullptr, this, nullptr);
}

QSizeF RiloRig::boxSize() const
{
    return {m_s.size * 240.0 / 280.0, m_s.size};
}

QSize RiloRig::sizeHint() const
{
    return size();
}

qreal RiloRig::phase() const
{
    return MotionClock::I().value();
}

bool RiloRig::patAnimating() const
{
    return running(m_pat);
}
bool RiloRig::happyAnimating() const
{
    return running(m_happy);
}
bool RiloRig::blinkAnimating() const
{
    return running(m_blink);
}
bool RiloRig::clipTimerRunning() const
{
    return m_clipTimer->isActive();
}
bool RiloRig::sleepCheckRunning() const
{
    return m_sleepTimer->isActive();
}

RiloPose RiloRig::pose() const
{
    RiloPoseInput in;
    in.state = m_ctl->state();
    in.c = phase();
    in.reduceMotion = AT::reduceMotion();
    in.pose = valueOf(m_pose);
    in.patRunning = running(m_pat);
    in.pat = valueOf(m_pat);
    in.happyRunning = running(m_happy);
    // A finished animation keeps its last value, so progress counts only while the blink runs.
    in.blink = running(m_blink) ? valueOf(m_blink) : 0.0;
    in.held = m_held;
    in.hover = m_hover;
    in.tilt = m_tilt;
    return riloPose(in);
}

// A random wait of 2800 to 6199 ms, so the blinks do not fall into a rhythm.
void RiloRig::scheduleBlink()
{
    m_blinkTimer->start(2800 + int(m_random.bounded(3400)));
}

// The timer is single-shot, so each path has to schedule the next blink, the hidden one included,
// or blinking would stop for good. One blink in four, on average, is followed by a second.
void RiloRig::blink()
{
    if (!isVisible()) {
        scheduleBlink();
        return;
    }
    if (m_ctl->state() != RiloState::sleep && !AT::reduceMotion()) {
        restart(m_blink, 140);
        if (m_random.generateDouble() < 0.25)
            m_secondBlink->start();
    }
    scheduleBlink();
}

// Idle is the one state that may drift into sleep; a busy or thinking mascot stays as it is. The
// last touch is read from the controller, so a touch through another rig that shares it counts
// too.
void RiloRig::checkSleep()
{
    if (!m_s.autoSleep || m_ctl->state() != RiloState::idle)
        return;
    if (m_ctl->lastTouch().secsTo(Clock::instance().now()) > kSleepAfterS)
        m_ctl->set(RiloState::sleep);
}

void RiloRig::onControllerChanged()
{
    if (!isVisible())
        return;
    // The signal also comes with each clip frame, so a timer already running is left alone. 125 ms
    // is eight frames a second; with reduced motion the clip is rushed through at 1 ms a frame.
    if (m_ctl->clip() && !m_clipTimer->isActive())
        m_clipTimer->start(AT::reduceMotion() ? 1 : 125);
    const qreal target = m_ctl->state() == RiloState::sleep ? 1.0 : 0.0;
    // Compares with the target of the current transition, not its momentary value, so a repeated
    // signal does not restart it. Adding 1 to both sides is needed because qFuzzyCompare does not
    // work against 0.
    if (!qFuzzyCompare(1 + m_pose->endValue().toReal(), 1 + target)) {
        // Read before the start value is replaced: waking up at 0.4 goes from 0.4 back to 0
        // without first jumping to fully asleep.
        const qreal from = valueOf(m_pose);
        m_pose->stop();
        m_pose->setStartValue(from);
        m_pose->setEndValue(target);
        m_pose->setDuration(AT::d(260));
        m_pose->setEasingCurve(motion::curve(motion::Curve::easeInOutCubic));
        m_pose->start();
    }
    update();
}

void RiloRig::onPatted()
{
    m_lastPats = m_ctl->pats();
    if (!isVisible())
        return;
    restart(m_pat, 420);
    restart(m_happy, 900);
}

// Takes a position in window coordinates. Asleep or thinking, the eyes go back to the centre and
// the pointer is ignored.
void RiloRig::pointerAt(QPointF windowPos)
{
    if (!isVisible())
        return;
    const RiloState st = m_ctl->state();
    if (st == RiloState::sleep || st == RiloState::think) {
        if (!m_gaze.isNull()) {
            m_gaze = QPointF();
            update();
        }
        return;
    }
    QWidget *win = window();
    if (!win || width() <= 0)
        return;
    // The gaze is measured from the middle of the width, 38 % down: a 240 by 280 rig at (100, 50)
    // looks out from (220, 156.4).
    const QPointF ref = QPointF(mapTo(win, QPoint(0, 0))) + QPointF(width() / 2.0, height() * 0.38);
    const RiloGaze g = riloGaze(ref, windowPos);
    // Pointer moves come often, so a repaint is asked for when something changed. A missing tilt
    // leaves m_tilt as it was.
    if (g.gaze != m_gaze || (g.tilt && *g.tilt != m_tilt)) {
        m_gaze = g.gaze;
        if (g.tilt)
            m_tilt = *g.tilt;
        update();
    }
}

// Any earlier filter is taken off first, so calling this again on a new show moves the watch and
// never doubles it. Before the platform window exists there is nothing to watch.
void RiloRig::watchWindow(bool on)
{
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = nullptr;
    }
    // Every pointer event of the window passes its platform window first, whichever
    // child is under the pointer and whether or not that child tracks the mouse.
    if (on && window() && window()->windowHandle()) {
        m_watchedWindow = window()->windowHandle();
        m_watchedWindow->installEventFilter(this);
    }
}

bool RiloRig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow.data() && event->type() == QEvent::MouseMove) {
        auto *e = static_cast<QMouseEvent *>(event);
        // Moves with a button down are left out, so the gaze holds still during a press or drag.
        // Returning false below lets the window handle the event as usual.
        if (e->buttons() == Qt::NoButton)
            pointerAt(e->position());
    }
    return false;
}

void RiloRig::showEvent(QShowEvent *)
{
    // The flag keeps retain and release in pairs even if a second show event arrives without a
    // hide.
    if (!m_holdingClock) {
        m_holdingClock = true;
        MotionClock::I().retain();
        connect(&MotionClock::I(), &MotionClock::valueChanged, this, &RiloRig::clockTicked);
    }
    watchWindow(true);
    // Changes made while hidden were skipped, so the sleep pose and a waiting clip are picked up
    // here.
    onControllerChanged();
}

// At rest (idle or asleep, neither held nor under the pointer, no cheer) the clock moves only the
// breath, a pixel and a half over 1.3 s, and the sleep letters: 20 paints a second show them as
// smoothly as the clock's 60 did, which cost a mascot at rest 4 % of a core. Idle with motion
// reduced nothing moves, and nothing is painted. Otherwise every tick paints.
void RiloRig::clockTicked()
{
    constexpr int kRestFrameMs = 50;
    const RiloState state = m_ctl->state();
    const bool resting = !m_held && !m_hover && !running(m_happy) &&
                         (state == RiloState::idle || state == RiloState::sleep);
    if (resting) {
        if (state == RiloState::idle && AT::reduceMotion())
            return;
        // The timer is invalid before the first paint, which therefore goes ahead at once. At 60
        // ticks a second, those about 17 and 33 ms after a paint are dropped.
        if (m_sinceClockPaint.isValid() && m_sinceClockPaint.elapsed() < kRestFrameMs)
            return;
    }
    m_sinceClockPaint.start();
    update();
}

void RiloRig::hideEvent(QHideEvent *)
{
    watchWindow(false);
    if (m_holdingClock) {
        m_holdingClock = false;
        disconnect(&MotionClock::I(), &MotionClock::valueChanged, this, nullptr);
        MotionClock::I().release();
    }
    m_holdTimer->stop();
    // The controller keeps its clip and frame, so the clip goes on from there when the rig is
    // shown again.
    m_clipTimer->stop();
}

void RiloRig::setLook(qreal opacity, qreal scale)
{
    if (opacity == m_opacity && scale == m_lookScale)
        return;
    m_opacity = opacity;
    m_lookScale = scale;
    update();
}

// Drops the press, so the release that follows is neither a tap nor the end of a hold.
void RiloRig::cancelPress()
{
    m_pressed = false;
    m_holdTimer->stop();
    m_held = false;
}

void RiloRig::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        if (m_s.onSecondaryTapDown)
            m_s.onSecondaryTapDown(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    // Comes before waking: an idle state with an old touch time would be put back to sleep by the
    // next checkSleep.
    m_ctl->touch();
    if (m_ctl->state() == RiloState::sleep) {
        m_ctl->set(RiloState::idle);
        m_ctl->play(QStringLiteral("stretch"));
    }
    m_holdTimer->start();
}

void RiloRig::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    m_holdTimer->stop();
    // The end of a long hold brings a cheer, without a pat or onTap.
    if (m_held) {
        m_held = false;
        restart(m_happy, 900);
        return;
    }
    // Slots run inside pat() and may delete the rig, so m_s is not read until the pointer is
    // checked.
    QPointer<RiloRig> self(this);
    m_ctl->pat();
    if (self && m_s.onTap)
        m_s.onTap();
}

// Qt sends the release of the first click before this event, so a double click normally comes
// after one pat and one onTap.
void RiloRig::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The press of the second click: its release is no tap of its own.
    m_pressed = false;
    m_holdTimer->stop();
    if (m_s.onDoubleTap)
        m_s.onDoubleTap();
}

void RiloRig::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void RiloRig::leaveEvent(QEvent *)
{
    m_hover = false;
    m_held = false;
    m_holdTimer->stop();
    update();
}

// Scales a part once for the current widget size and pixel ratio and caches it by path; a change
// of either empties the cache. The units are not in the key, so a path has to be requested with
// the same units each time. Artwork that fails to load is cached as a null pixmap, which callers
// must check for.
const QPixmap &RiloRig::part(const QString &path, QSizeF units, qreal s)
{
    const qreal ratio = devicePixelRatioF();
    if (m_partsFor != size() || m_partsRatio != ratio) {
        m_parts.clear();
        m_partsFor = size();
        m_partsRatio = ratio;
    }
    auto it = m_parts.find(path);
    if (it == m_parts.end()) {
        QPixmap art = Rilo::pixmap(path);
        // Device pixels: 60 by 40 units at s = 0.5 and ratio 1.5 become 45 by 30. At least 1 by 1
        // is kept, so a tiny rig never asks for an empty image.
        const QSize px = (units * s * ratio).toSize().expandedTo(QSize(1, 1));
        if (!art.isNull()) {
            art = art.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            art.setDevicePixelRatio(ratio);
        }
        ++m_scaledCount;
        it = m_parts.insert(path, art);
    }
    return *it;
}

void RiloRig::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(m_opacity);
    // Scales about the bottom centre, so the feet stay in place.
    if (m_lookScale != 1) {
        p.translate(width() / 2.0, height());
        p.scale(m_lookScale, m_lookScale);
        p.translate(-width() / 2.0, -height());
    }
    if (const auto &clip = m_ctl->clip()) {
        const QPixmap frame = Rilo::pixmap(Rilo::clipFrame(*clip, m_ctl->frame()));
        // A frame that fails to load leaves the previous one on screen, which avoids a blank flash
        // in mid-clip.
        if (!frame.isNull())
            m_lastFrame = frame;
        if (!m_lastFrame.isNull()) {
            const qreal h = m_s.size;
            // Full height, with the width following the frame's proportions, centred and standing
            // on the bottom edge.
            const qreal w = h * m_lastFrame.width() / std::max(1, m_lastFrame.height());
            p.drawPixmap(QRectF((width() - w) / 2.0, height() - h, w, h), m_lastFrame, QRectF(m_lastFrame.rect()));
        }
    } else {
        paintPuppet(p, pose());
    }
    // The intro starts once, after the first paint. Deferring it to the event loop keeps play()
    // from emitting changed in the middle of painting, and the guarded pointer covers a controller
    // deleted before then.
    if (!m_introDone) {
        m_introDone = true;
        if (m_s.intro) {
            const QString clip = *m_s.intro;
            QPointer<RiloController> ctl(m_ctl);
            QTimer::singleShot(0, this, [ctl, clip] {
                if (ctl)
                    ctl->play(clip);
            });
        }
    }
}

void RiloRig::paintPuppet(QPainter &p, const RiloPose &pose)
{
    const bool dog = Rilo::species() == QLatin1String("dog");
    const RiloGeom &g = riloGeom(dog);
    const qreal s = m_s.size / 280.0;
    p.save();
    // The squash of a pat, about the bottom centre.
    p.translate(120 * s, 280 * s);
    p.scale(pose.scaleX, pose.scaleY);
    p.translate(-120 * s, -280 * s);

    struct Place {
        qreal x, bottom;
        QSizeF size;
        qreal dx = 0, dy = 0;
        QPointF origin{0.5, 1.0}; // inside the part, as fractions
        qreal rot = 0;            // degrees
        qreal sx = 1, sy = 1;
    };
    // Places a part by the centre of its bottom edge, then turns and scales it about its own
    // pivot. At s = 1, a 60 by 100 part at x 188 and bottom 262 has its corner at (158, 162), and
    // an origin of (0.1, 0.6) puts the pivot at (164, 222).
    auto place = [&](const Place &pl, const std::function<void(const QRectF &)> &draw) {
        const QRectF r((pl.x - pl.size.width() / 2 + pl.dx) * s, (pl.bottom - pl.size.height() + pl.dy) * s,
                       pl.size.width() * s, pl.size.height() * s);
        const QPointF o(r.left() + pl.origin.x() * r.width(), r.top() + pl.origin.y() * r.height());
        p.save();
        p.translate(o);
        p.rotate(pl.rot);
        p.scale(pl.sx, pl.sy);
        p.translate(-o);
        draw(r);
        p.restore();
    };
    auto image = [&](const QString &path, QSizeF units) {
        return [this, &p, path, units, s](const QRectF &r) {
            // The source rectangle is in the pixmap's own pixels, hence pm.size(), while r is in
            // widget units.
            const QPixmap &pm = part(path, units, s);
            if (!pm.isNull())
                p.drawPixmap(r, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
        };
    };

    // Parts are painted back to front, so the order of these calls decides what overlaps: the tail
    // lies behind the body, and the head covers the top of the bell.
    place({188, 262, g.tail, 0, 0, {0.1, 0.6}, pose.tailAngle}, image(Rilo::rigTail(), g.tail));
    place({120, 280, g.body, 0, 0, {0.5, 1.0}, 0, pose.bodyScaleX, pose.bodyScaleY}, image(Rilo::rigBody(), g.body));
    place({g.pawLx, 284, g.paw, 0, pose.pawLdy}, image(Rilo::rigPawL(), g.paw));
    place({g.pawRx, 284, g.paw, 0, pose.pawRdy, {0.5, 1.0}, pose.pawRAngle}, image(Rilo::rigPawR(), g.paw));
    const QSizeF bell(g.bell, g.bell);
    place({120, 198, bell, 0, 0, {0.5, 0.0}, pose.bellAngle}, image(Rilo::rigBell(), bell));
    place({120, 164, g.head, 0, pose.headDy, {0.5, 0.96}, pose.headAngle}, [&](const QRectF &r) {
        image(Rilo::rigHead(), g.head)(r);
        p.save();
        // Still inside the head's rotation, so the eyes turn and nod with it; the shift makes
        // their centres count from the head's corner.
        p.translate(r.topLeft());
        paintEyes(p, pose, g, s);
        p.restore();
    });

    const qreal c = phase();
    if (pose.dots) {
        for (int i = 0; i < 3; ++i) {
            QColor dot = kInk;
            // The opacity runs between 0.25 and 1, and each dot lags the one before, so a wave
            // passes along them. At c = 0.25 the first dot is at 1 and the second at about 0.85.
            dot.setAlphaF(0.25 + 0.75 * (qSin(M_PI * (2 * c - 0.3 * i)) + 1) / 2);
            p.setPen(Qt::NoPen);
            p.setBrush(dot);
            p.drawEllipse(QRectF((198 + i * 13) * s, 34 * s, 7 * s, 7 * s));
        }
    }
    if (pose.zzz) {
        const QRectF square(190 * s, 20 * s, 60 * s, 60 * s);
        for (int i = 0; i < 3; ++i) {
            QFont f;
            f.setFamilies(AT::monoFamilies());
            f.setBold(true);
            // Letters of 12, 16 and 20 units; the minimum of 1 is there because a font's pixel
            // size has to be positive.
            f.setPixelSize(std::max(1, int((12 + 4 * i) * s)));
            QColor ink = kInk;
            // As c grows the letters fade out while drifting up and to the right; the last one
            // goes from full ink at c = 0 to half at 0.5.
            ink.setAlphaF(std::clamp((0.4 + 0.3 * i) * (1 - c), 0.0, 1.0));
            p.setFont(f);
            p.setPen(ink);
            p.drawText(QPointF(square.left() + (12 * i + 10 * c) * s, square.bottom() - (14 * i + 14 * c) * s),
                       QStringLiteral("z"));
        }
    }
    if (pose.badge) {
        p.setPen(QPen(AT::surface, 2 * s));
        p.setBrush(AT::rose);
        p.drawEllipse(QRectF(164 * s, 190 * s, 12 * s, 12 * s));
    }
    p.restore();
}

void RiloRig::paintEyes(QPainter &p, const RiloPose &pose, const RiloGeom &g, qreal s)
{
    const qreal r = g.eyeR;
    for (const QPointF &centre : {g.eyeL, g.eyeR2}) {
        // The gaze is at most 1 long, so an eye moves no more than 3.2 units sideways and 2.4 up
        // or down.
        const QPointF c = centre + QPointF(3.2 * m_gaze.x(), 2.4 * m_gaze.y());
        if (pose.eyeMode == 0) {
            // A shut eye keeps 8 % of its height, so it shows as a thin line and does not vanish.
            const qreal squeeze = std::clamp(1 - pose.blink, 0.08, 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawEllipse(QPointF(c.x() * s, c.y() * s), r * s, r * squeeze * s);
            continue;
        }
        const qreal h = 1.2 * r;
        // Both closed shapes are one quadratic curve, whose middle lies halfway between y0 and y1:
        // 0.35 h above the centre for mode 1, an arch, and 0.25 h below it for mode 2, a bowl.
        const qreal y0 = pose.eyeMode == 1 ? c.y() + 0.3 * h : c.y() - 0.2 * h;
        const qreal y1 = pose.eyeMode == 1 ? c.y() - h : c.y() + 0.7 * h;
        QPainterPath path(QPointF((c.x() - 1.4 * r) * s, y0 * s));
        path.quadTo(QPointF(c.x() * s, y1 * s), QPointF((c.x() + 1.4 * r) * s, y0 * s));
        p.setPen(QPen(kInk, 0.45 * r * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}
