/*
 * Shows short messages and progress as pills that slide and fade in on the overlay host's toast
 * layer, and later fade out and are removed. One animation from 0 to 1 per view serves both ways:
 * forward on entry, backward in close(), whose end calls the remover made by onceRemover. A
 * progress handle writes snapshots into a state object it shares with the view; the state's signal
 * makes the view measure itself again and, once the work has ended, start its closing timer. The
 * presenters at the end wrap toast() for callers that have only a text and perhaps a window.
 */
#include "desktop/kit/overlay/toast.h"

#include <QApplication>
#include "shared/core/net/app_logger.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/paint/kept_shadow.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kTop = 28;      // pill top below the overlay's top edge
constexpr qreal kMargin = 36; // room around the pill for its shadow and slide
constexpr int kEnterMs = 220;
const QString kWarning = Glyphs::text(Glyph::warning);
const QString kCheck = Glyphs::text(Glyph::checkCircle);

// Toasts repaint on every step of their entrance and exit, and stack: their shadows are kept.
using kit::paintKeptShadow;
using kit::uiFont;

// Makes the animation but leaves starting it to the view. Its value runs linearly, so it can serve
// directly as opacity, while toastSlide bends it for the movement. Each step repaints the owner.
QVariantAnimation *controller(QWidget *owner)
{
    auto *a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(AT::d(kEnterMs));
    QObject::connect(a, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
    return a;
}

qreal ctrlValue(const QVariantAnimation *a)
{
    // With a duration of 0 there are no steps to read, so the direction alone gives the end state:
    // fully shown going forward, gone going backward.
    return a->duration() == 0 ? (a->direction() == QAbstractAnimation::Forward ? 1.0 : 0.0)
                              : a->currentValue().toDouble();
}

// Fade and the ease-out slide from -0.3 of the pill's height.
void enterTransform(QPainter &p, qreal t, qreal pillHeight)
{
    // A pill 40 px high starts 12 px above its place at t = 0 and reaches it at t = 1. The
    // transform acts on what is painted afterwards, so call this before drawing shadow and pill.
    p.setOpacity(std::clamp(t, 0.0, 1.0));
    p.translate(0, -0.3 * pillHeight * (1 - toastSlide(t)));
}

// Needs a parent, whose width it centres in. The widget is larger than the pill by kMargin on each
// side, so its top goes to 28 - 36 = -8 and the pill itself lands at 28.
void placeTop(QWidget *w)
{
    const QWidget *layer = w->parentWidget();
    w->move(int(std::floor((layer->width() - w->width()) / 2.0)), kTop - int(kMargin));
}

// Removes the entry once: later calls, delays and taps find nothing to do.
std::function<void()> onceRemover(QWidget *entry)
{
    // The flag is shared because copies of a std::function must agree on having run. The guard
    // covers the other case, a view already destroyed, for instance together with its window.
    QPointer<QWidget> guard(entry);
    auto used = std::make_shared<bool>(false);
    return [guard, used] {
        if (*used)
            return;
        *used = true;
        if (!guard)
            return;
        QWidget *w = guard.data();
        // Looked up before the view changes parents, while it still sits in the toast layer.
        OverlayHost *host = OverlayHost::of(w);
        w->hide();
        // Out of the toast layer at once, but within the window: taken out of the window, Qt
        // would walk the window's whole focus chain (milliseconds in a window of long lists).
        if (host)
            w->setParent(host);
        else
            w->setParent(nullptr);
        // Deletion is deferred because this can run from inside the view's own code, such as the
        // end of its fade or an action that dismisses its toast.
        w->deleteLater();
        if (host)
            host->refreshHitRegion();
    };
}

} // namespace

// ---- toast ----

qreal toastSlide(qreal t)
{
    return motion::ease(motion::Curve::easeOut, std::clamp(t, 0.0, 1.0));
}

std::function<void()> toast(QWidget *context, const QString &message, ToastOptions options)
{
    OverlayHost *host = OverlayHost::of(context);
    // The caller gets a function that does nothing, so it can call the result without checking for
    // a host.
    if (!host)
        return [] {};
    // View and remover need each other: the view takes its callback when constructed, the remover
    // takes the finished view. The shared, at first empty function breaks the circle and must be
    // filled before anything calls it. The returned function removes the toast without a fade,
    // unlike close().
    auto dismiss = std::make_shared<std::function<void()>>();
    auto *view = new ToastView(
        message, std::move(options), [dismiss] { (*dismiss)(); }, host->toastLayer());
    *dismiss = onceRemover(view);
    view->show();
    view->raise();
    host->refreshHitRegion();
    return [dismiss] { (*dismiss)(); };
}

ToastView::ToastView(const QString &message, ToastOptions options, std::function<void()> onDone,
                     QWidget *parent)
    : OverlayPassThrough(parent), m_message(message), m_o(std::move(options)), m_onDone(std::move(onDone))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Tracking delivers moves without a pressed button, which the hand cursor over the action
    // needs.
    setMouseTracking(hasAction());
    const QFontMetricsF msg(uiFont(13, 500));
    // Padding, glyph, gap, text, padding: a 100 px message gives 163. A 30 px action label adds a
    // gap, the divider, a second gap and itself, 63 in all, for 226. paintEvent walks through the
    // same numbers, so change both together.
    qreal w = 20 + 15 + 8 + msg.horizontalAdvance(m_message) + 20;
    if (hasAction())
        w += 16 + 1 + 16 + QFontMetricsF(uiFont(13, 600)).horizontalAdvance(m_o.actionLabel);
    const qreal h = 12 + std::max<qreal>(15, msg.height()) + 12;
    m_pill = QSizeF(w, h);
    resize(int(std::ceil(w + 2 * kMargin)), int(std::ceil(h + 2 * kMargin)));
    placeTop(this);

    m_ctrl = controller(this);
    m_ctrl->start();
    // With the view as context object, the timer's call is dropped if the view is destroyed first.
    QTimer::singleShot(m_o.duration, this, [this] { close(); });
}

QRectF ToastView::pillRect() const
{
    return QRectF(QPointF(kMargin, kMargin), m_pill);
}

QRectF ToastView::actionRect() const
{
    if (!hasAction())
        return {};
    // For a 30 px label in a pill that ends at x = 262, the target starts at 204, 8 px before the
    // label, and is 58 wide, so it ends exactly at the pill's edge.
    const qreal aw = QFontMetricsF(uiFont(13, 600)).horizontalAdvance(m_o.actionLabel);
    const QRectF pill = pillRect();
    // The label and the margin right of it, full pill height: an easy target.
    return QRectF(pill.right() - 20 - aw - 8, pill.top(), aw + 28, pill.height());
}

// With an action the whole pill takes the pointer, not just the label; the shadow margin around it
// doesn't, nor does a toast without an action.
bool ToastView::takesPointerAt(QPoint p) const
{
    return hasAction() && pillRect().contains(p);
}

void ToastView::mouseMoveEvent(QMouseEvent *e)
{
    if (hasAction())
        setCursor(actionRect().contains(e->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    OverlayPassThrough::mouseMoveEvent(e);
}

void ToastView::pressOnHitArea(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !hasAction() || m_acted || !actionRect().contains(e->position()))
        return;
    // A press on the action holds the toast until its release: neither the end of its time nor
    // its fade takes the action away under the pointer.
    m_held = true;
    // Only a fade out is paused; an entrance may run on under the press.
    if (m_closing && m_ctrl->state() == QAbstractAnimation::Running)
        m_ctrl->pause();
}

void ToastView::releaseOnHitArea(QMouseEvent *e)
{
    // Cleared before anything else, because close() only marks itself due while the hold lasts.
    const bool held = std::exchange(m_held, false);
    if (e->button() == Qt::LeftButton && actionRect().contains(e->position())) {
        tapAction();
        return;
    }
    if (held)
        letGo();
}

void ToastView::tapAction()
{
    // The action runs once, whenever it is tapped while the toast shows, its fade included.
    if (m_acted || !hasAction())
        return;
    // Set before the action runs, so a second tap, or one made by the action itself, finds it
    // spent. The hold goes next, or close() would be put off again. The action comes last, when
    // the toast is already on its way out.
    m_acted = true;
    m_held = false;
    letGo();
    close();
    m_o.onAction();
}

void ToastView::letGo()
{
    if (std::exchange(m_closeDue, false))
        close();
    else if (m_closing && m_ctrl->state() == QAbstractAnimation::Paused)
        m_ctrl->resume();
}

void ToastView::close()
{
    // The end of the display time is only noted during a hold; letGo() picks it up after the
    // release.
    if (m_held) {
        m_closeDue = true;
        return;
    }
    if (m_closing || !isVisible())
        return;
    m_closing = true;
    // Once stopped, a backward animation starts from its end, so the fade begins at full opacity
    // even when the entrance was cut short.
    m_ctrl->stop();
    m_ctrl->setDirection(QAbstractAnimation::Backward);
    m_ctrl->setDuration(AT::d(kEnterMs));
    // Connected only now, because the entrance also ends with this signal and would otherwise
    // remove the toast as soon as it had arrived.
    connect(m_ctrl, &QAbstractAnimation::finished, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    m_ctrl->start();
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    enterTransform(p, ctrlValue(m_ctrl), pill.height());
    paintKeptShadow(p, pill, 10, QColor(0, 0, 0, 0x55), QPointF(0, 8), 24);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // From here x moves along the row, past the same paddings and gaps the constructor added up.
    qreal x = pill.left() + 20;
    const qreal cy = pill.center().y();
    p.setFont(Glyphs::font(15));
    p.setPen(m_o.error ? AT::rose : AT::emerald);
    p.drawText(QRectF(x, cy - 7.5, 15, 15), Qt::AlignCenter, m_o.error ? kWarning : kCheck);
    x += 15 + 8;
    const QFont mf = uiFont(13, 500);
    p.setFont(mf);
    p.setPen(AT::text);
    const qreal mw = QFontMetricsF(mf).horizontalAdvance(m_message);
    // The extra pixel keeps rounding of the measured width from cutting the last letter.
    p.drawText(QRectF(x, pill.top(), mw + 1, pill.height()), Qt::AlignVCenter | Qt::TextSingleLine,
               m_message);
    x += mw;
    if (hasAction()) {
        x += 16;
        p.fillRect(QRectF(x, cy - 7, 1, 14), AT::hairline);
        x += 1 + 16;
        p.setFont(uiFont(13, 600));
        p.drawText(QRectF(x, pill.top(), pill.right() - x, pill.height()),
                   Qt::AlignVCenter | Qt::TextSingleLine, m_o.actionLabel);
    }
}

// ---- progress toast ----

ToastProgressHandle::ToastProgressHandle(const QString &label) : m_state(new ToastProgressState)
{
    // No fraction yet means progress of unknown size, shown as a moving bar until the first
    // update().
    m_state->set(PgState{label, std::nullopt, PgPhase::running});
}

void ToastProgressHandle::update(double fraction)
{
    if (m_state->finished)
        return;
    // NaN needs its own test, since clamp would pass it through. Other values are limited, so 1.4
    // becomes 1.
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    m_state->set(PgState{m_state->value().label, f, PgPhase::running});
}

void ToastProgressHandle::done(const QString &message)
{
    if (m_state->finished)
        return;
    // Set before the new snapshot, because set() signals at once and listeners should already see
    // the end. It lives in the shared state, so copies of the handle stop as well.
    m_state->finished = true;
    m_state->set(PgState{message, 1.0, PgPhase::done});
}

void ToastProgressHandle::fail(const QString &message)
{
    if (m_state->finished)
        return;
    m_state->finished = true;
    // Keeps the last fraction in the snapshot, though the view fills its bar once the phase is no
    // longer running.
    m_state->set(PgState{message, m_state->value().fraction, PgPhase::failed});
}

ToastProgressHandle toastProgress(QWidget *context, const QString &label)
{
    ToastProgressHandle handle(label);
    OverlayHost *host = OverlayHost::of(context);
    // Without a host the handle still works and records its state; there is just no view
    // listening.
    if (!host)
        return handle;
    auto dismiss = std::make_shared<std::function<void()>>();
    auto *view = new ProgressToastView(
        handle.state(), [dismiss] { (*dismiss)(); }, host->toastLayer());
    *dismiss = onceRemover(view);
    view->show();
    view->raise();
    host->refreshHitRegion();
    return handle;
}

namespace {
constexpr qreal kPgMinW = 240, kPgMaxW = 420;
QColor phaseColor(PgPhase ph)
{
    switch (ph) {
    case PgPhase::done:
        return AT::emerald;
    case PgPhase::failed:
        return AT::rose;
    case PgPhase::running:
        break;
    }
    return AT::accentLight;
}
} // namespace

ProgressToastView::ProgressToastView(QSharedPointer<ToastProgressState> state, std::function<void()> onDone,
                                     QWidget *parent)
    : OverlayPassThrough(parent), m_state(std::move(state)), m_onDone(std::move(onDone))
{
    m_ctrl = controller(this);
    m_spinner = new Spinner(12, 1.6, AT::accentLight, this);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indet = new QVariantAnimation(this);
    m_indet->setStartValue(0.0);
    m_indet->setEndValue(1.0);
    m_indet->setDuration(1200);
    // Repeats until stopped, one sweep in 1200 ms.
    m_indet->setLoopCount(-1);
    connect(m_indet, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_indeterminate = v.toDouble();
        update();
    });
    connect(m_state.get(), &ToastProgressState::changed, this, &ProgressToastView::onChanged);
    // Gives the view its first size and place from the current state. It uses the spinner and the
    // sweep animation, so both have to exist by now.
    onChanged();
    m_ctrl->start();
}

ProgressToastView::~ProgressToastView()
{
    // The handle may outlive the view: stop listening before it goes.
    if (m_state)
        disconnect(m_state.get(), nullptr, this, nullptr);
}

QString ProgressToastView::percentText() const
{
    const PgState &s = m_state->value();
    if (s.phase != PgPhase::running || !s.fraction)
        return {};
    // Rounds to the nearest whole number: 0.456 shows 46%, and 0.996 already shows 100% while the
    // work still runs.
    return QString::number(qint64(std::floor(*s.fraction * 100 + 0.5))) + QStringLiteral("%");
}

std::optional<double> ProgressToastView::barValue() const
{
    const PgState &s = m_state->value();
    // A finished bar is full whatever the last fraction was, so a failure at 0.3 shows a full rose
    // bar.
    if (s.phase != PgPhase::running)
        return 1.0;
    return s.fraction;
}

int ProgressToastView::closeDelay() const
{
    // Milliseconds from the end of the work; a failure stays longer to be read.
    return m_state->value().phase == PgPhase::failed ? 4000 : 1800;
}

void ProgressToastView::onChanged()
{
    const PgState &s = m_state->value();
    const QFontMetricsF fm(uiFont(13, 500));
    // Reserves room for "100%" whatever the current number, so the pill doesn't change width as
    // digits are added.
    const qreal extra = percentText().isEmpty() ? 0
                                                : 12 + QFontMetricsF(AT::monoStyle(AT::textDim, 12).font)
                                                           .horizontalAdvance(QStringLiteral("100%"));
    // A 100 px label without a percentage comes to 164 and is raised to 240, leaving 177 for the
    // text. Past 420 the pill stops growing and the label wraps.
    const qreal w =
        std::clamp(20 + 15 + 8 + fm.horizontalAdvance(s.label) + extra + 20 + 1, kPgMinW, kPgMaxW);
    const qreal textW = w - (20 + 15 + 8 + 20) - extra;
    // Half a line of slack tells one line from more, and more counts as two, the most that
    // paintEvent draws. With 18 px lines the pill is 42 high for one and 60 for two.
    const qreal lines = fm.boundingRect(QRectF(0, 0, textW, 1000), Qt::TextWordWrap, s.label).height() >
                                fm.lineSpacing() * 1.5
                            ? 2
                            : 1;
    const qreal h = 12 + std::max<qreal>(15, fm.lineSpacing() * lines) + 10 + 2;
    resize(int(std::ceil(w + 2 * kMargin)), int(std::ceil(h + 2 * kMargin)));
    // placeTop reads the parent's width, so a view without a parent is only sized.
    if (parentWidget())
        placeTop(this);
    const qreal cy = kMargin + 12 + std::max<qreal>(15, fm.lineSpacing() * lines) / 2;
    m_spinner->setVisible(s.phase == PgPhase::running);
    m_spinner->move(int(kMargin + 20 + 1.5), int(cy - 6));
    const bool indeterminate = s.phase == PgPhase::running && !s.fraction;
    // Starts only when not yet running, since a restart would throw the sweep back to its
    // beginning. It also stays off when AT::d shortens durations to nothing.
    if (indeterminate && m_indet->state() != QAbstractAnimation::Running && AT::d(1) > 0)
        m_indet->start();
    else if (!indeterminate)
        m_indet->stop();
    // Runs for the first snapshot that is no longer running; from then on the timer's existence
    // marks the close as scheduled.
    if (s.phase != PgPhase::running && !m_closeTimer) {
        m_closeTimer = new QTimer(this);
        m_closeTimer->setSingleShot(true);
        connect(m_closeTimer, &QTimer::timeout, this, &ProgressToastView::close);
        m_closeTimer->start(closeDelay());
    }
    if (OverlayHost *host = OverlayHost::of(this))
        host->refreshHitRegion();
    update();
}

// Reverses the entrance as ToastView::close() does, but without a hold to respect. The timer is
// its only caller.
void ProgressToastView::close()
{
    if (m_closing || !isVisible())
        return;
    m_closing = true;
    m_ctrl->stop();
    m_ctrl->setDirection(QAbstractAnimation::Backward);
    connect(m_ctrl, &QAbstractAnimation::finished, this, [this] {
        if (m_onDone)
            m_onDone();
    });
    m_ctrl->start();
}

void ProgressToastView::paintEvent(QPaintEvent *)
{
    const PgState &s = m_state->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    enterTransform(p, ctrlValue(m_ctrl), box.height());
    if (AT::isDark())
        paintKeptShadow(p, box, 10, QColor(0, 0, 0, 0x66), QPointF(0, 12), 32);
    else
        paintKeptShadow(p, box, 10, QColor(0, 0, 0, 0x14), QPointF(0, 8), 24);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QPainterPath clip;
    // One pixel inside the outline with a radius smaller by one, so the bar at the bottom follows
    // the rounded corners without covering the border.
    clip.addRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    p.setClipPath(clip);

    const QColor pc = phaseColor(s.phase);
    // Takes the paddings and the bar off again, the reverse of the height sum in onChanged().
    const qreal rowH = box.height() - 12 - 10 - 2;
    const qreal cy = box.top() + 12 + rowH / 2;
    qreal x = box.left() + 20;
    // While running, the spinner child fills this 15 px slot, so nothing is painted there but x
    // still moves past it.
    if (s.phase != PgPhase::running) {
        p.setFont(Glyphs::font(15));
        p.setPen(pc);
        p.drawText(QRectF(x, cy - 7.5, 15, 15), Qt::AlignCenter,
                   s.phase == PgPhase::done ? kCheck : kWarning);
    }
    x += 15 + 8;
    const QString pct = percentText();
    const TextStyle mono = AT::monoStyle(AT::textDim, 12);
    const qreal pw = pct.isEmpty() ? 0 : QFontMetricsF(mono.font).horizontalAdvance(pct);
    const qreal textW = box.right() - 20 - x - (pct.isEmpty() ? 0 : 12 + pw);
    const QFont lf = uiFont(13, 500);
    p.setFont(lf);
    p.setPen(AT::text);
    const QFontMetricsF fm(lf);
    // Two lines at most, the second elided.
    QString first = s.label, second;
    const QRectF one = fm.boundingRect(QRectF(0, 0, textW, 1000), Qt::TextWordWrap, s.label);
    if (one.height() > fm.lineSpacing() * 1.5) {
        // Drops letters from the end until the first line fits, even within a word; at least one
        // letter stays. The rest goes to the second line and ends in an ellipsis if too long.
        int cut = s.label.size();
        while (cut > 1 && fm.horizontalAdvance(s.label.left(cut)) > textW)
            --cut;
        first = s.label.left(cut);
        second = fm.elidedText(s.label.mid(cut), Qt::ElideRight, textW);
    }
    const qreal th = fm.lineSpacing() * (second.isEmpty() ? 1 : 2);
    p.drawText(QRectF(x, cy - th / 2, textW, fm.lineSpacing()), Qt::AlignVCenter | Qt::TextSingleLine, first);
    if (!second.isEmpty())
        p.drawText(QRectF(x, cy - th / 2 + fm.lineSpacing(), textW, fm.lineSpacing()),
                   Qt::AlignVCenter | Qt::TextSingleLine, second);
    if (!pct.isEmpty()) {
        p.setFont(mono.font);
        p.setPen(mono.color);
        p.drawText(QRectF(box.right() - 20 - pw, cy - 8, pw + 1, 16), Qt::AlignVCenter | Qt::AlignRight, pct);
    }
    const QRectF track(box.left(), box.bottom() - 2, box.width(), 2);
    p.fillRect(track, AT::whiteA10);
    // Without a value a piece 30% wide crosses the track: at 0 it starts at -0.3 of the width, at
    // 0.5 at 0.35, at 1 at the right end. It enters and leaves out of sight, cut by the clip.
    if (const auto v = barValue())
        p.fillRect(QRectF(track.left(), track.top(), track.width() * *v, 2), pc);
    else
        p.fillRect(QRectF(track.left() + track.width() * (m_indeterminate * 1.3 - 0.3), track.top(),
                          track.width() * 0.3, 2),
                   pc);
}

namespace {

std::function<void(const QString &)> windowPresenter(QPointer<QWidget> window, bool error)
{
    return [window, error](const QString &text) {
        // The target is chosen for each message, not when the presenter is made: the given window
        // may be gone by then, which empties the pointer.
        QWidget *target = window.data();
        if (!target)
            target = QApplication::activeWindow();
        if (!target) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !w->parentWidget()) {
                    target = w;
                    break;
                }
        }
        if (!target) {
            AppLogger::w(text);
            return;
        }
        // Comes before toast(), which shows nothing when the window has no host.
        OverlayHost::ensure(target);
        toast(target, text, {.error = error});
    };
}

} // namespace

std::function<void(const QString &)> toastErrorPresenter(QPointer<QWidget> window)
{
    // The flag changes only the glyph and its colour; errors and notes stay equally long.
    return windowPresenter(std::move(window), true);
}

std::function<void(const QString &)> toastNotePresenter(QPointer<QWidget> window)
{
    return windowPresenter(std::move(window), false);
}
