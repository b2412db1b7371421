// The retouch dialog's views: frame, header and footer, the plan and custom
// choices, progress, failure, result with its compare area and detail panel,
// and the backdrop picker with its compose. Every state change rebuilds the
// header, body and footer from the dialog's state; only the elapsed line is
// redrawn in place by the 1-s ticker.

#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_backdrops.h"
#include "desktop/features/retouch/retouch_banners.h"
#include "desktop/features/retouch/retouch_dialog.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/features/uploads/image_upload_tiles.h"
#include "desktop/kit/base/frame_ticker.h"
#include "desktop/kit/base/ease_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "shared/domain/retouch/retouch_copy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <utility>

// ---- the two animations ----

namespace {

// A light band sweeping down the photo, 1.8 s per sweep, on the kit's frame ticker.
class ScanLight : public QWidget {
public:
    // Mouse events pass through the band to the widgets beneath it. It starts no clock here: the
    // tick subscription is taken in showEvent and given back by stop(), so a band that is built
    // but not shown costs no frames.
    explicit ScanLight(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("scanLight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // stop() is needed here as well as in hideEvent: by the time the base destructor runs, this
    // class's hideEvent can no longer be reached, and a band destroyed while visible would leave
    // its retain() on the shared ticker.
    ~ScanLight() override { stop(); }
    bool ticking() const { return m_ticking; }

protected:
    // A second show event without a hide between them must not retain the ticker twice, since
    // stop() releases it once; m_ticking guards that pairing. With reduced motion no tick is
    // connected, so the band does not move by itself.
    void showEvent(QShowEvent *) override
    {
        if (AT::reduceMotion() || m_ticking)
            return;
        m_ticking = true;
        FrameTicker::I().retain();
        m_conn = connect(&FrameTicker::I(), &FrameTicker::tick, this, [this] { update(); });
    }
    void hideEvent(QHideEvent *) override { stop(); }
    void paintEvent(QPaintEvent *) override
    {
        // The position comes from the ticker's shared clock and not from a counter of this widget,
        // so a band built anew by a refresh picks up the sweep where the old one stood. At 2700
        // ms, 2700 % 1800 = 900 and t is 0.5.
        const qreal t = qreal(FrameTicker::I().elapsedMs() % 1800) / 1800.0;
        const qreal band = height() * 0.35;
        const qreal align = 3.2 * t - 1.6; // −1 top edge, +1 bottom edge
        // The range of align goes past ±1 so that the band runs partly out of the photo at both
        // ends. For a height of 200 the band is 70 and its travel 130: top is −39 at t = 0, 65 at
        // t = 0.5 and 169 as t nears 1.
        const qreal top = (height() - band) * (align + 1) / 2;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // Without this clip the band, a plain rectangle, would paint over the rounded corners.
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        p.setClipPath(clip);
        QLinearGradient g(0, top, 0, top + band);
        g.setColorAt(0, QColor(255, 255, 255, 0));
        // The band peaks at 56 of 255, about 22 % white, in its middle and falls to nothing at
        // both edges, so it has no visible border while it moves.
        g.setColorAt(0.5, QColor(255, 255, 255, 56));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, top, width(), band), g);
    }

private:
    // Reached from hideEvent and from the destructor, often both for one widget. The flag turns
    // the second call into a no-op, so each retain() is matched by a single release().
    void stop()
    {
        if (!m_ticking)
            return;
        m_ticking = false;
        disconnect(m_conn);
        FrameTicker::I().release();
    }
    bool m_ticking = false;
    QMetaObject::Connection m_conn;
};

// An 8-px gold dot breathing between 30 % and full opacity, 1.2 s each way.
class Breath : public QWidget {
public:
    // Reduced motion is read once, at construction, so showEvent and paintEvent agree for the
    // widget's whole life: a still dot takes no ticks and is painted at full opacity.
    explicit Breath(QWidget *parent = nullptr) : QWidget(parent), m_still(AT::reduceMotion())
    {
        setObjectName(QStringLiteral("breath"));
        setFixedSize(8, 8);
    }
    ~Breath() override { stop(); }

protected:
    void showEvent(QShowEvent *) override
    {
        if (m_still || m_ticking)
            return;
        m_ticking = true;
        FrameTicker::I().retain();
        m_conn = connect(&FrameTicker::I(), &FrameTicker::tick, this, [this] { update(); });
    }
    void hideEvent(QHideEvent *) override { stop(); }
    void paintEvent(QPaintEvent *) override
    {
        qreal opacity = 1;
        if (!m_still) {
            const qreal t = qreal(FrameTicker::I().elapsedMs() % 2400) / 1200.0; // 0..2
            // A triangle wave: t rises from 0 to 1, then 2 − t brings it back. At 600 ms t is 0.5
            // and the opacity 0.65, at 1200 ms it is 1, and at 1800 ms t is 1.5 and the opacity
            // 0.65 again.
            opacity = 0.3 + 0.7 * (t <= 1 ? t : 2 - t);
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        p.setPen(Qt::NoPen);
        p.setBrush(rtGold());
        p.drawEllipse(QRectF(rect()));
    }

private:
    void stop()
    {
        if (!m_ticking)
            return;
        m_ticking = false;
        disconnect(m_conn);
        FrameTicker::I().release();
    }
    bool m_still;
    bool m_ticking = false;
    QMetaObject::Connection m_conn;
};

// A round radio mark, a ring or a ring with a dot.
class Mark : public QWidget {
public:
    // `dotted` picks between two drawings. The dotted radio follows m_level and can animate; the
    // plain mark is painted straight from m_on, so easing has no visible effect on it.
    Mark(qreal size, bool on, bool dotted, QWidget *parent = nullptr)
        : QWidget(parent), m_on(on), m_dotted(dotted), m_level(ease_look::fade(this, 120))
    {
        setFixedSize(qCeil(size), qCeil(size));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // jump() sets the level at once, so a mark that is built in its final state does not
        // animate on its first appearance; movement comes from easeFrom alone.
        m_level->jump(on ? 1 : 0);
    }
    // Built for a card whose choice changed: the radio moves from the old look.
    void easeFrom(bool wasOn)
    {
        // A card whose choice is the same as before must stay still, although the whole view
        // around it was built anew.
        if (wasOn == m_on)
            return;
        // The constructor has already put the level at the new state, so it is first set back to
        // the old one; going straight to the target would have no distance to cover.
        m_level->jump(wasOn ? 1 : 0);
        m_level->to(m_on ? 1 : 0);
    }
    qreal level() const { return m_level->value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The mark fills its square: a ring's stroke stays inside it, a filled mark is as wide as it.
        const auto inset = [this](qreal stroke) { return QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2); };
        if (!m_dotted) { // a filled gold mark or an empty ring
            p.setPen(m_on ? Qt::NoPen : QPen(AT::textFaint, 1.2));
            p.setBrush(m_on ? rtGold() : QColor(Qt::transparent));
            p.drawEllipse(m_on ? QRectF(rect()) : inset(1.2));
            return;
        }
        // With a 16-px mark and a 1.5-px stroke the ring's rectangle runs from 0.75 to 15.25,
        // which puts the outer edge of the stroke exactly on the widget's border and keeps it from
        // being cut off.
        const QRectF r = inset(1.5);
        const qreal t = m_level->value();
        p.setPen(QPen(mix(AT::textFaint, AT::primary, t), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        // The dot grows with the level while the ring changes colour: at 0.5 its radius is 2 px,
        // at 1 it is 4 px. At 0 it is skipped altogether.
        if (t > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::primary);
            p.drawEllipse(r.center(), 4 * t, 4 * t);
        }
    }

private:
    bool m_on;
    bool m_dotted;
    Tween *m_level;
};

// Lays widgets out side by side without margins. A null entry in `items` stands for a stretch,
// which is how callers push items to one side or centre them: {nullptr, spinner, nullptr} centres
// the spinner. The items become children of the returned widget, which itself has no parent until
// the caller places it.
QWidget *row(std::initializer_list<QWidget *> items, int spacing = 8, QWidget *stretchAfter = nullptr)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget *i : items) {
        if (!i)
            h->addStretch(1);
        else
            h->addWidget(i);
        // The null test comes first because stretchAfter is null by default; without it a null
        // entry would match that default and add a second stretch.
        if (i && i == stretchAfter)
            h->addStretch(1);
    }
    return w;
}

// A text label that breaks into lines; the plain kit::text labels around it are used for short
// captions.
QLabel *wrapped(const QString &t, qreal px, const QColor &c, int weight = 400)
{
    QLabel *l = kit::text(t, px, weight, c);
    l->setWordWrap(true);
    return l;
}

QWidget *errorLine(const QString &t)
{
    auto *w = row({Glyphs::label(rt_icons::warning(), 14, AT::rose), wrapped(t, 12, AT::rose)});
    w->setObjectName(QStringLiteral("errorLine"));
    return w;
}

// Sets the object name and hands the same widget back, so naming fits inside an addWidget call.
// The names are not mere decoration: the header's menu finds its anchor by looking up
// "moreButton".
QWidget *named(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// The segmented control of the picker. `before`: the value it showed when last built; an option
// whose selection changed since eases from its old look.
QWidget *seg(const QList<std::pair<QString, QString>> &options, const QString &value,
             std::function<void(const QString &)> onChange, const QString &name, const std::optional<QString> &before)
{
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(2);
    for (const auto &[v, label] : options) {
        const bool on = v == value;
        QLabel *l = kit::text(label, 12, on ? 600 : 400, on ? AT::text : AT::textDim);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedHeight(26);
        // One function gives the look for both states, so the fade below can ask for the opposite
        // of the present look and the two cannot drift apart.
        const auto look = [](bool selected) { return kit::BoxLook{selected ? AT::surface : QColor(), QColor(), 8, 1}; };
        auto *box = new kit::Box(l, look(on));
        if (on)
            rtSegmentLift(box);
        box->setObjectName(QStringLiteral("segOption"));
        // True just for options whose state flipped. Going from "eye" to "top", "eye" was selected
        // and is not now, "top" the other way round, so both fade; "close" was and stays
        // unselected and is left alone. Without a value in `before` nothing fades.
        if (before && (*before == v) != on)
            box->fadeFrom(look(!on), 120);
        // The click comes long after this function has returned and its `options` are gone, so the
        // handler holds its own copy of the key, along with a copy of the callback.
        const QString chosen = v;
        auto *c = new Clickable(box, [onChange, chosen] { onChange(chosen); });
        // The name joins control and key, for example "kind:studio" or "angle:top", so equal keys
        // in different controls would still be told apart.
        c->setObjectName(name + QStringLiteral(":") + v);
        // The equal stretch lets the options share the control's width evenly, whatever the length
        // of their labels.
        h->addWidget(c, 1);
    }
    return new kit::Box(inner, {AT::sunken, AT::hairline, 10, 1});
}

} // namespace

// The old right panel of the result, fading out over the new one.
class FadeOut : public QWidget {
public:
    FadeOut(const QPixmap &shot, int ms, QWidget *parent) : QWidget(parent), m_shot(shot)
    {
        // The picture lies over the new panel for the length of the fade; clicks must reach the
        // live controls beneath it in that time.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *a = new QVariantAnimation(this);
        a->setStartValue(1.0);
        a->setEndValue(0.0);
        a->setDuration(ms);
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacity = v.toReal();
            update();
        });
        // Nobody keeps a pointer to this widget: it removes itself when the fade ends, and if the
        // dialog goes first, it is destroyed as the dialog's child, with the animation as its own
        // child.
        connect(a, &QVariantAnimation::finished, this, &QObject::deleteLater);
        a->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(0, 0, m_shot);
    }

private:
    QPixmap m_shot;
    qreal m_opacity = 1;
};

// The look of a plan card or task tile, chosen or not.
static kit::BoxLook choiceLook(bool on)
{
    // Cards and tiles call this with `on` for their look and with `!on` for the look to fade from,
    // so a change here reaches both ends of the fade.
    return {on ? AT::selectWash : AT::card(), on ? AT::primary : AT::hairline, 10, on ? 1.5 : 1};
}

// ---- building ----

class RetouchDialogViews {
public:
    using D = RetouchDialog;
    using P = RetouchDialog::Phase;

    // Builds the top bar from the dialog's state. It keeps nothing between builds; the phase
    // decides whether a back arrow or the badge leads, and whether the count of chosen tasks or
    // the menu button stands before the closing cross.
    static QWidget *header(D *d)
    {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(20, 14, 16, 14);
        h->setSpacing(10);
        // The custom phase is a second step after the plan choice, so it gets a way back in the
        // badge's place; going back changes the phase and leaves the chosen tasks as they are at
        // this point.
        if (d->m_phase == P::custom) {
            auto *back = new Clickable(Glyphs::label(rt_icons::back(), 18, AT::textBody), [d] { d->setPhase(P::plan); });
            h->addWidget(named(back, QStringLiteral("headerBack")));
        } else {
            auto *badge = Glyphs::label(rt_icons::retouch(), 18, rtGold());
            badge->setFixedSize(32, 32);
            h->addWidget(new kit::Box(badge, {AT::whiteA05, AT::hairline, 9, 1}));
        }
        h->addWidget(named(kit::text(d->title(), 15, 600, AT::text), QStringLiteral("dialogTitle")));
        // The job's cat name comes first, then the source's. A reopened job with an empty name and
        // no source gives an empty string, and the stretch further down then takes the name's
        // place so that the right-hand items stay on the right.
        const QString cat = d->m_job && !d->m_job->catName().isEmpty() ? d->m_job->catName()
                            : d->m_source                              ? d->m_source->catName
                                                                       : QString();
        if (!cat.isEmpty()) {
            PtTextLine *c = rtOneLine(QStringLiteral("· ") + cat, 13, 400, AT::textDim);
            c->setObjectName(QStringLiteral("dialogCat"));
            h->addWidget(c, 1);
        } else {
            h->addStretch(1);
        }
        // The count comes from customTasks(), the same list the footer uses to decide whether the
        // start button works, so the two agree.
        if (d->m_phase == P::custom)
            h->addWidget(named(kit::text(RtCopy::customSelected(int(d->customTasks().size())), 12, 500, rtGold()),
                               QStringLiteral("selectedCount")));
        // The menu's entries act on a finished result, so the button is built in the result phase
        // alone.
        if (d->m_phase == P::result) {
            QPointer<D> self(d);
            auto *more = new Clickable(Glyphs::label(rt_icons::more(), 18, AT::textBody), [self] {
                if (!self)
                    return;
                QList<ThumbMenu::Entry> entries;
                // The menu asks moreMenuValues() at the moment it opens, not when the header is
                // built, so the cut-out entry reflects the job as it is at the click.
                if (self->moreMenuValues().contains(QStringLiteral("cutout")))
                    entries.append({rt_icons::save(), QStringLiteral("保存透明底图"), QStringLiteral("cutout")});
                entries.append({rt_icons::retry(), QStringLiteral("换个方案再修"), QStringLiteral("rerun")});
                entries.append({QString(), QString(), QString()});
                entries.append({rt_icons::remove(), QStringLiteral("删除这次结果"), QStringLiteral("delete"), true});
                auto *menu = new ThumbMenu(entries, self);
                menu->setObjectName(QStringLiteral("moreMenu"));
                menu->setRowHeights(48, 16);
                // The menu reports its end through one signal with a value, and chooseMore decides
                // what that value does. The guard is repeated here because the dialog may have
                // gone while the menu stood open.
                QObject::connect(menu, &ThumbMenu::closed, self, [self](const QString &v) {
                    if (self)
                        self->chooseMore(v);
                });
                // The button is looked up afresh at each opening, as a refresh replaces the header
                // and with it the button. The menu opens 32 px below the button's top edge, or at
                // the mouse pointer when no such button is found.
                const QWidget *anchor = self->findChild<QWidget *>(QStringLiteral("moreButton"));
                menu->popupAt(anchor ? anchor->mapToGlobal(QPoint(0, 32)) : QCursor::pos());
            });
            more->setToolTip(kit::plainToolTip(QStringLiteral("更多")));
            h->addWidget(named(more, QStringLiteral("moreButton")));
        }
        auto *close = new Clickable(Glyphs::label(rt_icons::close(), 18, AT::textDim), [d] { d->closeDialog(); });
        h->addWidget(named(close, QStringLiteral("closeCross")));
        return w;
    }

    static RtButton *button(const QString &name, RtButtonSettings settings)
    {
        auto *b = new RtButton(std::move(settings));
        b->setObjectName(name);
        return b;
    }

    // Builds the buttons for the present phase. Whether a button can act is settled here, at build
    // time, through a missing onTap or the busy flag, so every change of m_starting, m_running or
    // m_selected has to be followed by a refresh to show up.
    static QWidget *footer(D *d)
    {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(20, 12, 20, 12);
        h->setSpacing(8);
        QPointer<D> self(d);
        // Turns one of the dialog's coroutine methods into a plain tap callback. The dialog is
        // checked at the tap, then the task is detached because a button has nobody to await it;
        // the method itself must check for a closed dialog after its own waits.
        const auto later = [self](auto f) {
            return [self, f] {
                if (self)
                    async::detach(f(self.data()));
            };
        };
        const auto closeBtn = [d](const QString &label, bool primary) {
            return button(QStringLiteral("closeButton"), {.label = label, .onTap = [d] { d->closeDialog(); }, .primary = primary});
        };
        switch (d->m_phase) {
        case P::loading:
            h->addStretch(1);
            h->addWidget(closeBtn(QStringLiteral("关闭"), false));
            break;
        case P::plan: {
            h->addStretch(1);
            h->addWidget(closeBtn(QStringLiteral("取消"), false));
            // Busy follows m_starting, the flag for one start at a time, so the button shows a
            // start that is still waiting for its answer.
            RtButtonSettings start{.primary = true, .busy = d->m_starting};
            // The custom plan sends nothing yet: the button leads to the task choice, and the
            // request starts from that phase's own button. The other plans start from here, with
            // their expected time in the label.
            if (d->m_plan == RetouchPlan::custom) {
                start.label = QStringLiteral("下一步");
                start.onTap = [d] { d->setPhase(P::custom); };
            } else {
                start.label = RtCopy::startCta(RtCopy::planSeconds(d->m_plan));
                start.onTap = later([](D *x) { return x->start(); });
            }
            h->addWidget(button(QStringLiteral("startButton"), start));
            break;
        }
        case P::custom: {
            h->addWidget(button(QStringLiteral("backButton"),
                                {.label = QStringLiteral("返回"), .icon = rt_icons::back(),
                                 .onTap = [d] { d->setPhase(P::plan); }}));
            h->addStretch(1);
            const int n = int(d->customTasks().size());
            RtButtonSettings start{.primary = true, .busy = d->m_starting};
            // With nothing chosen the label says what is missing and onTap stays empty, so the tap
            // has no start to run. With tasks chosen their number goes into the time estimate
            // shown on the button.
            if (n == 0) {
                start.label = QStringLiteral("至少选一项");
            } else {
                start.label = RtCopy::startCta(RtCopy::planSeconds(RetouchPlan::custom, n));
                start.onTap = later([](D *x) { return x->start(); });
            }
            h->addWidget(button(QStringLiteral("startButton"), start));
            break;
        }
        case P::processing:
            // Cancelling is offered while the job waits in the queue. Once it runs, the button is
            // gone and leaving the job to finish in the background is the one choice in this
            // footer.
            if (d->m_job && d->m_job->status == RetouchJobStatus::queued)
                h->addWidget(button(QStringLiteral("cancelJobButton"),
                                    {.label = QStringLiteral("取消修图"), .onTap = later([](D *x) { return x->cancel(); })}));
            h->addStretch(1);
            // This closes the dialog and nothing more; the job goes on.
            h->addWidget(closeBtn(QStringLiteral("后台处理"), true));
            break;
        case P::result: {
            QString status;
            // A variant can be marked as adopted in more than one way, and the cover is tested
            // first: with both "album" and "cover" present the line speaks of the cover. Without a
            // selection or a mark the label is empty but still there.
            if (d->m_selected)
                status = d->m_selected->adopted.contains(QStringLiteral("cover"))   ? QStringLiteral("当前封面")
                         : d->m_selected->adopted.contains(QStringLiteral("album")) ? QStringLiteral("已在照片集")
                                                                                    : QString();
            h->addWidget(named(kit::text(status, 12, 400, AT::textFaint), QStringLiteral("variantStatus")));
            h->addStretch(1);
            // Without a selected variant there is nothing to save or adopt, so all three buttons
            // get a null onTap.
            const bool has = d->m_selected.has_value();
            // Compares the running action's key with the button's own. m_running holds one key at
            // a time, so at most one of the three shows as busy; with no action running the empty
            // optional equals none of them.
            const auto busy = [d](const char *k) { return d->m_running == QLatin1String(k); };
            h->addWidget(button(QStringLiteral("saveButton"),
                                {.label = QStringLiteral("保存图片"), .icon = rt_icons::save(),
                                 .onTap = has ? std::function<void()>(later([](D *x) { return x->save(); })) : nullptr,
                                 .busy = busy("save")}));
            h->addWidget(button(QStringLiteral("albumButton"),
                                {.label = QStringLiteral("加入照片集"), .icon = rt_icons::album(),
                                 .onTap = has ? std::function<void()>(later([](D *x) { return x->adopt(QStringLiteral("album")); }))
                                              : nullptr,
                                 .busy = busy("album")}));
            // A missing job, a missing cat id and an id below 1 all count as no cat. The label
            // then ends in an ellipsis: an id of 0 gets it, an id of 7 does not.
            const bool noCat = !d->m_job || !d->m_job->catId || *d->m_job->catId < 1;
            h->addWidget(button(QStringLiteral("coverButton"),
                                {.label = noCat ? QStringLiteral("设为封面…") : QStringLiteral("设为封面"),
                                 .onTap = has ? std::function<void()>(later([](D *x) { return x->adopt(QStringLiteral("cover")); }))
                                              : nullptr,
                                 .primary = true, .busy = busy("cover")}));
            break;
        }
        case P::failed: {
            h->addStretch(1);
            // Without a job record there is nothing to retry, so closing is all that is offered;
            // failedView shows m_error's text in the same case.
            if (!d->m_job) {
                // When the photo itself was the reason, another run on it would not help, so there
                // is no retry button; the button closes the dialog so that another photo can be
                // picked.
                h->addWidget(closeBtn(QStringLiteral("关闭"), true));
            } else if (d->m_job->error && (d->m_job->error->noPet() || d->m_job->error->notPhoto())) {
                h->addWidget(closeBtn(QStringLiteral("换一张"), true));
            } else {
                h->addWidget(closeBtn(QStringLiteral("关闭"), false));
                h->addWidget(button(QStringLiteral("retryButton"),
                                    {.label = QStringLiteral("重试"), .icon = rt_icons::retry(),
                                     .onTap = later([](D *x) { return x->retry(); }), .primary = true,
                                     .busy = d->m_starting}));
            }
            break;
        }
        }
        return w;
    }

    // The picture at the left of the plan, custom, processing and failed views. A job's own source
    // address wins over the one the dialog was opened with, so a job reopened without a source
    // still shows its photo; with neither, the frame gets an empty address.
    static QWidget *sourcePreview(D *d, bool scanning)
    {
        const QString url = d->m_job && !d->m_job->sourceUrl.isEmpty() ? d->m_job->sourceUrl
                            : d->m_source                               ? d->m_source->photoUrl
                                                                        : QString();
        // 220 by 293.33 is a 3:4 portrait, the same shape the result's panes use.
        auto *frame = new RtFrame(url, 220, 293.33, true);
        frame->setObjectName(QStringLiteral("sourcePreview"));
        if (scanning && !AT::reduceMotion()) {
            auto *scan = new ScanLight(frame);
            // The band is laid over the frame by hand, outside any layout, so it takes the frame's
            // size once, here, and would not follow a later resize.
            scan->setGeometry(frame->rect());
        }
        return frame;
    }

    // One selectable plan. A tap goes to choosePlan and the card does not change itself: the
    // selected look comes with the next build, which reads m_plan again.
    static QWidget *planCard(D *d, RetouchPlan plan, const QString &title, const QString &what, const QString &second)
    {
        const bool on = d->m_plan == plan;
        auto *inner = new QWidget;
        auto *h = new QHBoxLayout(inner);
        h->setContentsMargins(14, 12, 14, 12);
        auto *col = new QVBoxLayout;
        col->setSpacing(3);
        // The sale plan alone carries the recommendation tag and so needs a row; the other titles
        // are plain labels.
        QWidget *titleRow = plan == RetouchPlan::sale
                                ? row({kit::text(title, 13, 600, AT::text), tagW(QStringLiteral("推荐"), rtGold()), nullptr}, 6)
                                : kit::text(title, 13, 600, AT::text);
        col->addWidget(titleRow);
        col->addWidget(kit::text(what, 12, 400, AT::textBody));
        col->addWidget(named(rtLines(second, 12, AT::textFaint, 1.5), QStringLiteral("planSecond")));
        h->addLayout(col, 1);
        auto *radio = new Mark(16, on, true);
        radio->setObjectName(QStringLiteral("planRadio"));
        h->addWidget(radio, 0, Qt::AlignVCenter);
        auto *box = new kit::Box(inner, choiceLook(on));
        // A card fades when its state differs from what it was under the previous plan. Changing
        // from sale to scene, those two cards fade in opposite directions and the custom card
        // stays still. The radio gets the same old state, so frame and mark move together.
        if (d->m_prevPlan && (*d->m_prevPlan == plan) != on) {
            box->fadeFrom(choiceLook(!on), 120);
            radio->easeFrom(!on);
        }
        auto *c = new Interactive(box, {.onTap = [d, plan] { d->choosePlan(plan); }, .hoverFill = true, .pressScale = true, .radius = 10});
        c->setObjectName(QStringLiteral("plan:") + retouch::wire(plan));
        return c;
    }

    // The block under the choices, shared by the plan and custom views so that both report a
    // refused start alike: the fidelity line, then the busy notice, then the error, the last two
    // when they are set.
    static void notices(D *d, QVBoxLayout *v)
    {
        v->addWidget(rtFidelityLine());
        if (d->m_busyMessage) {
            QPointer<D> self(d);
            // The link to the other job needs its id. With a message but no id the same notice
            // appears without an action.
            QWidget *n = d->m_busyJobId ? rtNotice(*d->m_busyMessage, QStringLiteral("查看进度"),
                                                   [self] {
                                                       if (self)
                                                           async::detach(self->viewBusy());
                                                   })
                                        : rtNotice(*d->m_busyMessage);
            v->addWidget(named(n, QStringLiteral("busyNotice")));
        }
        if (d->m_error)
            v->addWidget(errorLine(*d->m_error));
    }

    static QWidget *planView(D *d)
    {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        v->addWidget(planCard(d, RetouchPlan::sale, QStringLiteral("卖相图"), QStringLiteral("换背景、调光线、去泪痕"),
                              QStringLiteral("几种背景一次出齐,出完再挑")));
        v->addWidget(planCard(d, RetouchPlan::scene, QStringLiteral("保留原景"), QStringLiteral("背景虚化、调光线"),
                              QStringLiteral("家里的场景还在,背景不抢眼")));
        v->addWidget(planCard(d, RetouchPlan::custom, QStringLiteral("自己选"), QStringLiteral("10 项任选"),
                              QStringLiteral("光线、画质、调色、泪痕、眼神光、聪明毛、碎毛、背景")));
        notices(d, v);
        // The stretch takes up spare height, so the cards keep their own size at the top.
        v->addStretch(1);
        return w;
    }

    // One task that can be switched on and off. The label comes from RtCopy and the hint from the
    // table in customView; the frame fades on a change, while the small mark switches at once
    // because it is a plain one.
    static QWidget *taskTile(D *d, RetouchTask t, const QString &hint)
    {
        const bool on = d->m_tasks.contains(t);
        auto *inner = new QWidget;
        auto *h = new QHBoxLayout(inner);
        h->setContentsMargins(10, 8, 10, 8);
        h->setSpacing(8);
        h->addWidget(new Mark(8, on, false), 0, Qt::AlignVCenter);
        auto *col = new QVBoxLayout;
        col->setSpacing(1);
        col->addWidget(kit::text(RtCopy::taskLabel(t), 13, 500, AT::text));
        col->addWidget(rtOneLine(hint, 11, 400, AT::textFaint));
        h->addLayout(col, 1);
        auto *box = new kit::Box(inner, choiceLook(on));
        // Compares membership before and after the last change. If a tap adds one task and removes
        // another, both tiles fade and the rest stay still.
        if (d->m_prevTasks && d->m_prevTasks->contains(t) != on)
            box->fadeFrom(choiceLook(!on), 120);
        auto *c = new Interactive(box, {.onTap = [d, t] { d->toggle(t); }, .hoverFill = true, .radius = 10});
        c->setObjectName(QStringLiteral("task:") + retouch::wire(t));
        return c;
    }

    // Lists the tasks in three groups with their hints. The table fixes the order on screen and
    // holds ten tasks (3 + 4 + 3); the custom card in planView states that number in its text, so
    // the two must change together.
    static QWidget *customView(D *d)
    {
        using T = RetouchTask;
        struct Group {
            QString heading, hint;
            QList<std::pair<T, QString>> tasks;
        };
        const QList<Group> groups{
            {QStringLiteral("整体画质"), QStringLiteral("只调明暗和颜色"),
             {{T::enhance, QStringLiteral("偏暗、偏黄、逆光")}, {T::quality, QStringLiteral("糊、噪点、压缩痕")},
              {T::styleTone, QStringLiteral("奶油、日系、胶片、清新")}}},
            {QStringLiteral("宠物的细节"), QStringLiteral("只清洁和提亮,不改五官"),
             {{T::eyeClean, QStringLiteral("眼下泪痕、眼屎")}, {T::eyeLight, QStringLiteral("眼睛更有神")},
              {T::earFurnish, QStringLiteral("耳尖绒毛更清楚")}, {T::strayFur, QStringLiteral("轮廓外的杂毛")}}},
            {QStringLiteral("背景"), QStringLiteral("宠物本身不动"),
             {{T::bgReplace, QStringLiteral("棚拍色和赛照台面")}, {T::bgBlur, QStringLiteral("场景保留")},
              {T::declutter, QStringLiteral("拿掉背景里的杂物")}}},
        };
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(18);
        for (int gi = 0; gi < groups.size(); ++gi) {
            const Group &g = groups[gi];
            auto *gw = new QWidget;
            auto *gv = new QVBoxLayout(gw);
            gv->setContentsMargins(0, 0, 0, 0);
            gv->setSpacing(8);
            QLabel *heading = kit::text(g.heading, 12, 600, AT::textMut);
            kit::setLetterSpacing(heading, 1);
            PtTextLine *hint = rtOneLine(g.hint, 11, 400, AT::textFaint);
            auto *headRow = row({heading, hint});
            // The cast relies on row() building its widget with a QHBoxLayout. The hint takes the
            // width left over by the heading, which gives its one-line text room to show.
            static_cast<QHBoxLayout *>(headRow->layout())->setStretchFactor(hint, 1);
            gv->addWidget(headRow);
            auto *grid = new QGridLayout;
            grid->setSpacing(8);
            // Two tiles to a line: the third task, index 2, lands in row 1, column 0.
            for (int i = 0; i < g.tasks.size(); ++i)
                grid->addWidget(taskTile(d, g.tasks[i].first, g.tasks[i].second), i / 2, i % 2);
            gv->addLayout(grid);
            // The tone choice belongs to the styleTone task and shows while that task is chosen.
            // It is tied to the first group by its index, so moving styleTone to another group
            // means changing this test too.
            if (gi == 0 && d->m_tasks.contains(T::styleTone)) {
                const QList<std::pair<RetouchStyleTone, QString>> tones{
                    {RetouchStyleTone::cream, QStringLiteral("奶油柔调")}, {RetouchStyleTone::japan, QStringLiteral("日系清透")},
                    {RetouchStyleTone::film, QStringLiteral("胶片质感")}, {RetouchStyleTone::fresh, QStringLiteral("清新高亮")}};
                auto *chips = new QWidget;
                chips->setObjectName(QStringLiteral("toneChips"));
                auto *ch = new QHBoxLayout(chips);
                ch->setContentsMargins(0, 0, 0, 0);
                ch->setSpacing(6);
                for (const auto &[tone, label] : tones) {
                    // The click handler outlives the list of tones, so it takes the tone by value.
                    auto *chip = new ChipW(label, d->m_tone == tone, [d, tone = tone] { d->chooseTone(tone); });
                    chip->setObjectName(QStringLiteral("tone:") + retouch::wire(tone));
                    ch->addWidget(chip);
                }
                ch->addStretch(1);
                gv->addWidget(chips);
            }
            v->addWidget(gw);
        }
        v->addWidget(named(rtLines(QStringLiteral("换背景与背景虚化二选一。清杂物会补画背景,成品带 AI 生成标识。"), 12, AT::textFaint, 1.5),
                          QStringLiteral("customFootnote")));
        notices(d, v);
        return w;
    }

    // One line of the progress list. `done` is tested before `current`, so a step flagged as both
    // would show the check mark.
    static QWidget *stepRow(const QString &label, bool current, bool done)
    {
        auto *slot = new QWidget;
        // Check mark, breathing dot and empty ring differ in size; a fixed 18-px slot keeps the
        // labels in one column and stops them shifting as a step advances.
        slot->setFixedSize(18, 18);
        auto *sl = new QHBoxLayout(slot);
        sl->setContentsMargins(0, 0, 0, 0);
        if (done)
            sl->addWidget(Glyphs::label(rt_icons::check(), 14, rtGold()), 0, Qt::AlignCenter);
        else if (current)
            sl->addWidget(new Breath, 0, Qt::AlignCenter);
        else
            sl->addWidget(new Mark(8, false, false), 0, Qt::AlignCenter);
        QLabel *l = kit::text(label, 13, current ? 500 : 400, done || current ? AT::text : AT::textFaint);
        auto *w = row({slot, l, nullptr}, 8);
        w->setObjectName(done ? QStringLiteral("stepDone") : current ? QStringLiteral("stepCurrent") : QStringLiteral("step"));
        return w;
    }

    // Needs m_job to be set, which body() checks before calling. It shows the title, the elapsed
    // line and the list of steps with the present one marked.
    static QWidget *processingView(D *d)
    {
        const RetouchJob &j = *d->m_job;
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        v->addWidget(named(kit::text(j.status == RetouchJobStatus::queued ? QStringLiteral("排队中") : QStringLiteral("正在修图"),
                                     17, 600, AT::text),
                           QStringLiteral("processingTitle")));
        QLabel *status = kit::text(d->statusLine(), 13, 400, AT::textDim);
        status->setObjectName(QStringLiteral("statusLine"));
        // Registers the label for refreshStatusLine, which then changes its text each second
        // without a rebuild. The pointer is set anew with every build, because the old label goes
        // with the old content.
        d->m_statusLabel = status;
        v->addWidget(status);
        QList<RetouchStage> steps;
        // The job's own stages are used when it names any, otherwise a standard list of five.
        // Stages whose text is empty have nothing to show and are left out.
        for (RetouchStage s : j.stages.isEmpty() ? QList<RetouchStage>{RetouchStage::analyze, RetouchStage::light,
                                                                       RetouchStage::matting, RetouchStage::compose,
                                                                       RetouchStage::check}
                                                 : j.stages)
            if (!RtCopy::stage(s)->isEmpty())
                steps.append(s);
        // If the filter removed every stage the job named, the standard list is used again, so the
        // view does not end up without steps.
        if (steps.isEmpty())
            steps = {RetouchStage::analyze, RetouchStage::light, RetouchStage::matting, RetouchStage::compose,
                     RetouchStage::check};
        // The index is −1 when the job names no stage or one that is not among the steps shown. A
        // running job then counts as being at the first step, so something is seen to move; a
        // queued one gets no mark at all.
        int current = j.stage ? int(steps.indexOf(*j.stage)) : -1;
        const bool queued = j.status == RetouchJobStatus::queued;
        if (!queued && current < 0)
            current = 0;
        // With analyze, light and matting as steps and light as the stage, current is 1: analyze
        // gets the check mark, light the breathing dot and matting the empty ring.
        for (int i = 0; i < steps.size(); ++i)
            v->addWidget(stepRow(*RtCopy::stage(steps[i]), !queued && i == current, !queued && i < current));
        v->addWidget(kit::text(QStringLiteral("可以先离开,好了会通知你。"), 12, 400, AT::textFaint));
        v->addStretch(1);
        return w;
    }

    // Chooses heading, text and tips by what went wrong. The general wording stands unless a more
    // exact case applies, so an unknown error still gives a complete view.
    static QWidget *failedView(D *d)
    {
        QString heading = QStringLiteral("这次没有修好");
        QString text = QStringLiteral("修图服务暂时不稳定。");
        bool tips = false;
        // No job record means it could not be loaded or attached, so the reason, if there is one,
        // is in m_error and not in a job's error.
        if (!d->m_job) {
            text = d->m_error.value_or(text);
        } else if (d->m_job->error && d->m_job->error->noPet()) {
            heading = QStringLiteral("没有找到宠物");
            text = QStringLiteral("换一张照片再试。");
            tips = true;
        } else if (d->m_job->error && d->m_job->error->notPhoto()) {
            heading = QStringLiteral("这张不是实拍照片");
            text = QStringLiteral("修图要用直接拍的照片。海报、拼图、截图和画都修不了,换一张原图再试。");
        }
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        v->addWidget(named(kit::text(heading, 17, 600, AT::text), QStringLiteral("failedHeading")));
        v->addWidget(named(rtLines(text, 13, AT::textMut, 1.6), QStringLiteral("failedText")));
        if (tips)
            for (const QString &t : {QStringLiteral("宠物在画面中间,占一半以上"), QStringLiteral("自然光,别背对窗户拍"),
                                     QStringLiteral("背景越简单,边缘越干净")}) {
                auto *dotW = new Mark(5, true, false);
                dotW->setObjectName(QStringLiteral("tipDot"));
                v->addWidget(row({dotW, kit::text(t, 13, 400, AT::textMut), nullptr}));
            }
        v->addStretch(1);
        return w;
    }

    // One side of the comparison: a label line above a 3:4 picture that can be tapped. The caller
    // gives both panes the same width, and `name` serves for the picture and, with "Label" added,
    // for its caption.
    static QWidget *pane(const QString &label, QWidget *tag, const QString &url, qreal w, std::function<void()> onTap,
                         bool composing, const QString &name)
    {
        auto *col = new QWidget;
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        PtTextLine *l = rtOneLine(label, 12, 500, AT::textDim);
        l->setObjectName(name + QStringLiteral("Label"));
        auto *labelRow = tag ? row({l, tag, nullptr}, 6) : row({l, nullptr});
        // The fixed 26 px is the height compare() subtracts before sizing the pictures; changing
        // one without the other would make the panes too tall or leave a gap. It also keeps both
        // pictures level when one side has a tag.
        labelRow->setFixedHeight(26);
        labelRow->setFixedWidth(qRound(w));
        v->addWidget(labelRow);
        auto *frame = new RtFrame(url, w, w * 4 / 3, true);
        auto *c = new Clickable(frame, std::move(onTap));
        c->setObjectName(name);
        if (composing) {
            auto *cover = new kit::Box(row({nullptr, new Spinner(16, 2), kit::text(QStringLiteral("正在换背景…"), 12, 400, AT::text), nullptr}, 8),
                                       {kit::withAlpha(AT::panel, 0.72), QColor(), 10, 1});
            // The cover is a child of the picture's frame, placed by hand over its whole area. The
            // frame has not been shown yet at this point, so the cover appears together with it.
            cover->setParent(frame);
            cover->setGeometry(frame->rect());
            cover->setObjectName(QStringLiteral("composingCover"));
        }
        v->addWidget(c);
        return col;
    }

    static QWidget *compare(D *d, qreal W, qreal H)
    {
        // W and H are the room inside the margins. The width is the smaller of what half the row
        // and the height allow at 3:4. With W = 771 and H = 598, h is 572 and w is min(377.5, 429)
        // = 377.5; with H = 426, h is 400 and w becomes 300. The floor of 120 keeps a very low
        // window from giving a zero or negative size.
        const qreal h = std::max(H - 26, 120.0);
        const qreal w = std::min((W - 16) / 2, h * 3 / 4);
        const RetouchJob &j = *d->m_job;
        const QString planTitle = RtCopy::planTitle(j.plan);
        // A variant without a name of its own, or no selection yet, is captioned with the plan's
        // title.
        const QString right = d->m_selected && !d->m_selected->name.isEmpty() ? d->m_selected->name : planTitle;
        auto *r = new QWidget;
        r->setObjectName(QStringLiteral("compare"));
        auto *hl = new QHBoxLayout(r);
        hl->setContentsMargins(24, 18, 24, 18);
        hl->setSpacing(16);
        hl->addStretch(1);
        // The numbers passed to viewLarge follow the panes from left to right, 0 for the original
        // photo and 1 for the selected variant.
        hl->addWidget(pane(QStringLiteral("原图"), nullptr, j.sourceUrl, w, [d] { d->viewLarge(0); }, false,
                           QStringLiteral("leftPane")),
                      0, Qt::AlignVCenter);
        hl->addWidget(pane(right, d->m_selected && d->m_selected->recommended ? tagW(QStringLiteral("推荐"), rtGold()) : nullptr,
                           d->m_selected ? d->m_selected->url : QString(), w, [d] { d->viewLarge(1); }, d->m_composing,
                           QStringLiteral("rightPane")),
                      0, Qt::AlignVCenter);
        hl->addStretch(1);
        return r;
    }

    // The right side of the result: notices, the selected variant with its angle, the strip of
    // variants, what was applied and skipped, and the notes. It needs m_job and copes with there
    // being no selection.
    static QWidget *detailPanel(D *d)
    {
        const RetouchJob &j = *d->m_job;
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(20, 18, 20, 18);
        v->setSpacing(10);
        QPointer<D> self(d);
        // The notices stand 8 px apart, closer than the panel's sections.
        auto *noticeCol = new QVBoxLayout;
        noticeCol->setContentsMargins(0, 0, 0, 0);
        noticeCol->setSpacing(8);
        // A poor cut-out shows at the fur's edge when the background is replaced. The notice
        // offers a new run with the scene plan, so it is left out when the job already used that
        // plan.
        if (j.analysis && j.analysis->edgeQuality == QLatin1String("poor") && j.plan != RetouchPlan::scene)
            noticeCol->addWidget(named(rtNotice(QStringLiteral("毛发边缘可能不干净"), QStringLiteral("改用背景虚化"),
                                                [self] {
                                                    if (self)
                                                        async::detach(self->rerunWith(RetouchPlan::scene));
                                                }),
                                       QStringLiteral("edgeNotice")));
        for (const QString &n : d->noticeTexts())
            noticeCol->addWidget(named(rtNotice(n), QStringLiteral("notice")));
        // An empty column would still take a section's spacing, so it is not added. A layout that
        // was not given to a parent has no owner and has to be deleted here.
        if (noticeCol->count() > 0)
            v->addLayout(noticeCol);
        else
            delete noticeCol;
        if (d->m_selected) {
            v->addWidget(named(kit::text(d->m_selected->name.isEmpty() ? RtCopy::planTitle(j.plan) : d->m_selected->name, 15,
                                         600, AT::text),
                               QStringLiteral("variantTitle")));
            const QString chip = RtCopy::angleChip(RtCopy::angleLabel(d->effectiveAngle(*d->m_selected)));
            // The angle chip is a shortcut to the picker, where the angle is changed; tapping it
            // does not change anything by itself.
            auto *angle = new Clickable(row({kit::text(chip, 12, 400, AT::textDim), Glyphs::label(Glyph::caretDown, 14, AT::textDim), nullptr}, 2),
                                        [self] {
                                            if (self)
                                                async::detach(self->openPicker());
                                        });
            v->addWidget(named(angle, QStringLiteral("angleChip")));
        }
        QLabel *section = kit::text(QStringLiteral("背景"), 12, 600, AT::textMut);
        kit::setLetterSpacing(section, 1);
        v->addWidget(section);
        auto *grid = new QGridLayout;
        grid->setSpacing(8);
        int i = 0;
        // A thumbnail whose selection changed since the strip was last built eases its ring.
        const std::optional<qint64> shownBefore = std::exchange(d->m_variantShown, d->m_selected ? d->m_selected->id : 0);
        for (const RetouchVariant &var : j.variants) {
            const qint64 id = var.id;
            const bool on = d->m_selected && d->m_selected->id == var.id;
            auto *t = new RtVariantThumb(var.url, on, var.recommended, 56, var.name,
                                         [self, id] {
                                             if (self)
                                                 self->selectVariant(id);
                                         });
            if (shownBefore)
                t->easeFrom(*shownBefore == id);
            t->setObjectName(QStringLiteral("variant:%1").arg(var.id));
            // Four thumbnails to a line. After the loop `i` is the next free cell, which the tile
            // for more backdrops takes: with five variants it stands in row 1, column 1.
            grid->addWidget(t, i / 4, i % 4);
            ++i;
        }
        // Another backdrop makes sense for a job that has a cut-out or was asked to replace the
        // background, by the sale plan or by the task. Other jobs do not get the tile.
        if (j.cutoutUrl || j.plan == RetouchPlan::sale || j.tasks.contains(RetouchTask::bgReplace)) {
            auto *tile = new QWidget;
            tile->setFixedSize(60, 80);
            auto *tv = new QVBoxLayout(tile);
            tv->setContentsMargins(0, 10, 0, 10);
            tv->setSpacing(2);
            tv->addWidget(Glyphs::label(rt_icons::backdrops(), 18, AT::textDim), 0, Qt::AlignHCenter);
            for (const QString &t : {QStringLiteral("更多"), QStringLiteral("背景")}) {
                QLabel *l = kit::text(t, 10, 400, AT::textDim);
                l->setAlignment(Qt::AlignCenter);
                tv->addWidget(l);
            }
            auto *box = new kit::Box(tile, {AT::whiteA03, AT::hairline, 10, 1});
            auto *c = new Interactive(box, {.onTap = [self] { if (self) async::detach(self->openPicker()); }, .hoverFill = true, .radius = 10});
            grid->addWidget(named(c, QStringLiteral("moreBackdrops")), i / 4, i % 4);
        }
        auto *gw = new QWidget;
        auto *gl = new QVBoxLayout(gw);
        gl->setContentsMargins(0, 0, 0, 0);
        // Columns 0 to 3 hold the thumbnails; the empty fifth takes the spare width, so they stay
        // together at the left and do not spread out.
        grid->setColumnStretch(4, 1);
        gl->addLayout(grid);
        v->addWidget(gw);
        v->addWidget(new RtInfoRows(rtInfoOf(rtAppliedOf(j), rtSkippedOf(j)), 44));
        // The variant is passed as a pointer into the optional, or null without a selection; it is
        // meant for the length of this call, since the next change of m_selected would alter what
        // it points to.
        QStringList notes = rtAigcNotes(&j, d->m_selected ? &*d->m_selected : nullptr);
        notes += d->extraNotes();
        for (const QString &n : notes)
            v->addWidget(named(rtLines(n, 12, AT::textFaint, 1.5), QStringLiteral("note")));
        v->addStretch(1);
        auto *scroll = kit::scrollArea(QStringLiteral("detailScroll"));
        scroll->setWidget(w);
        // This has to come after setWidget, because QScrollArea turns the background fill on for
        // the widget it is given. The picker and the scrolling body keep the same order.
        w->setAutoFillBackground(false); // the dialog's panel shows through
        return scroll;
    }

    // What the picker's control `name` showed when last built (none before), now `value`.
    static std::optional<QString> shownBefore(D *d, const QString &name, const QString &value)
    {
        // Reads the old value and stores the new one in a single step, so it may run once per
        // control and build: a second call would return the value just stored, and the change
        // would pass without a fade.
        std::optional<QString> before;
        if (d->m_segShown.contains(name))
            before = d->m_segShown.value(name);
        d->m_segShown.insert(name, value);
        return before;
    }

    static bool tileSelected(D *d, const RetouchBackdrop &b)
    {
        // Both the backdrop and the angle must match. A variant made on this backdrop at eye level
        // does not mark its tile while the picker is set to the top view.
        return d->m_selected && d->m_selected->backdrop == b.id && d->effectiveAngle(*d->m_selected) == d->m_angle;
    }

    static QWidget *backdropTile(D *d, const RetouchBackdrop &b, qreal w, const std::optional<QString> &shownBefore)
    {
        // A backdrop that already has a variant at this angle shows that finished picture; the
        // others show a swatch. compose() makes the same lookup, so tapping a finished picture
        // selects it and sends no request.
        const std::optional<RetouchVariant> existing = d->variantFor(b);
        const bool selected = tileSelected(d, b);
        const bool available = b.offers(d->m_angle);
        auto *col = new QWidget;
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        QWidget *picture;
        if (existing)
            picture = new NetImg({.url = existing->url, .width = w - 8, .height = w * 4 / 3 - 8, .radius = 7});
        else
            picture = new RtBackdropSwatch(b, w - 8, w * 4 / 3 - 8);
        // With tiles of 94.67 px the picture is 87 by 118 px after rounding; the 8 px taken off
        // each side's length leave room for the frame around it.
        picture->setFixedSize(qRound(w - 8), qRound(w * 4 / 3 - 8));
        const auto frameLook = [](bool on) { return kit::BoxLook{QColor(), on ? AT::primary : QColor(), 10, 2}; };
        auto *frame = new kit::Box(picture, frameLook(selected), QMargins(2, 2, 2, 2));
        frame->setObjectName(QStringLiteral("backdropFrame"));
        // A tile fades when being selected now differs from being the recorded one. Moving from
        // one backdrop to another, the old tile and the new one fade and the others do not.
        if (shownBefore && (*shownBefore == b.id) != selected)
            frame->fadeFrom(frameLook(!selected), 120);
        v->addWidget(frame);
        PtTextLine *name = rtOneLine(b.name, 11, selected ? 600 : 400, selected ? AT::text : AT::textBody);
        name->setFixedWidth(qRound(w));
        v->addWidget(name);
        QPointer<D> self(d);
        // `b` refers to an entry of m_catalog, which openPicker can replace while this tile still
        // stands, so the handler keeps a copy of its own.
        const RetouchBackdrop copy = b;
        auto *c = new Clickable(col, [self, copy] {
            // Angle and composing state are read at the tap, not at the build. A backdrop that
            // does not offer the angle stays silent here; its tooltip gives the reason.
            if (self && !self->m_composing && copy.offers(self->m_angle))
                async::detach(self->compose(copy));
        });
        c->setObjectName(QStringLiteral("backdrop:") + b.id);
        if (!available) {
            c->setToolTip(kit::plainToolTip(RtCopy::angleMissing(RtCopy::angleLabel(d->m_angle))));
            c->setProperty("dimmed", true);
            // Drawn at 40 %: a translucent panel wash over the tile.
            auto *wash = new QWidget(col);
            // The wash is created after the tile's contents and outside their layout, so it lies
            // on top of them. At 60 % of the panel's colour it lets 40 % of the tile through.
            wash->setAutoFillBackground(true);
            QPalette pal = wash->palette();
            pal.setColor(QPalette::Window, kit::withAlpha(AT::panel, 0.6));
            wash->setPalette(pal);
            // The height covers the picture and the name below it: for a 94.67-px tile that is
            // 126.2 + 20, rounded to 146.
            wash->setGeometry(0, 0, qRound(w), qRound(w * 4 / 3 + 20));
            // Without this the wash would take the mouse, and the tile beneath would not get it.
            wash->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        return c;
    }

    // The right side of the result while the picker is open: two controls for kind and angle over
    // a grid of the matching backdrops. The controls change the dialog's state and the panel is
    // built again from it.
    static QWidget *pickerPanel(D *d)
    {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("picker"));
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(20, 18, 20, 18);
        v->setSpacing(12);
        auto *back = new Clickable(Glyphs::label(rt_icons::back(), 16, AT::textBody), [d] { d->closePicker(); });
        v->addWidget(row({named(back, QStringLiteral("pickerBack")), kit::text(QStringLiteral("选背景"), 14, 600, AT::text), nullptr}));
        // The options carry the wire names, so the same strings serve to compare with the present
        // state and, parsed back, to set the new one. The angle control works alike and falls back
        // to eye level for a name that does not parse.
        v->addWidget(seg({{QStringLiteral("studio"), QStringLiteral("棚拍色")}, {QStringLiteral("stage"), QStringLiteral("赛照台面")}},
                         retouch::wire(d->m_kind),
                         [d](const QString &k) { d->chooseKind(retouch::parseBackdropKind(QJsonValue(k))); }, QStringLiteral("kind"),
                         shownBefore(d, QStringLiteral("kind"), retouch::wire(d->m_kind))));
        v->addWidget(seg({{QStringLiteral("eye"), QStringLiteral("平视")}, {QStringLiteral("top"), QStringLiteral("俯拍")},
                          {QStringLiteral("close"), QStringLiteral("特写")}},
                         retouch::wire(d->m_angle),
                         [d](const QString &a) { d->chooseAngle(retouch::parseAngle(QJsonValue(a)).value_or(RetouchAngle::eye)); },
                         QStringLiteral("angle"), shownBefore(d, QStringLiteral("angle"), retouch::wire(d->m_angle))));
        // The spinner stands in for the grid while there is nothing to show. Leaving here, before
        // m_tileShown is touched, means that the first grid after loading counts as a first build
        // and does not fade.
        if (d->m_catalogLoading && d->m_catalog.isEmpty()) {
            v->addWidget(row({nullptr, new Spinner(16, 2), nullptr}), 1);
            return w;
        }
        // The 340-px panel less its two 20-px margins leaves 300; with two 8-px gaps each of the
        // three tiles gets 94.67 px.
        const qreal tileW = (300 - 16) / 3.0;
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(12);
        int i = 0;
        QString shownNow;
        // The selected tile is looked up before any tile is built, since each needs the previous
        // record while the new one is being stored. If the selected variant's backdrop is of the
        // other kind, nothing counts as selected here.
        for (const RetouchBackdrop &b : d->m_catalog)
            if (b.kind == d->m_kind && tileSelected(d, b))
                shownNow = b.id;
        const std::optional<QString> shownBefore = std::exchange(d->m_tileShown, shownNow);
        for (const RetouchBackdrop &b : d->m_catalog) {
            if (b.kind != d->m_kind)
                continue;
            // `i` counts the tiles placed, not the catalog entries, so backdrops of the other kind
            // leave no holes. The alignment keeps each tile at its own size in the top left of its
            // cell.
            grid->addWidget(backdropTile(d, b, tileW, shownBefore), i / 3, i % 3, Qt::AlignTop | Qt::AlignLeft);
            ++i;
        }
        auto *gw = new QWidget;
        auto *gl = new QVBoxLayout(gw);
        gl->setContentsMargins(0, 0, 0, 0);
        gl->addLayout(grid);
        gl->addStretch(1);
        auto *scroll = kit::scrollArea(QStringLiteral("pickerScroll"));
        scroll->setWidget(gw);
        gw->setAutoFillBackground(false); // the dialog's panel shows through
        v->addWidget(scroll, 1);
        return w;
    }

    // Splits the result into the comparison, a 1-px line and a right panel of 340 px. The height
    // is fixed, so switching between details and picker does not change the dialog's size; both
    // scroll inside it.
    static QWidget *resultView(D *d, qreal width, qreal height)
    {
        auto *w = new QWidget;
        w->setFixedHeight(qRound(height));
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // 341 is the right panel with its line, 48 and 36 are the margins set in compare(). A
        // width of 1160 and a height of 634 leave 771 by 598 for the two panes; a change of those
        // margins must be repeated here.
        h->addWidget(compare(d, width - 341 - 48, height - 36), 1);
        auto *line = new QWidget;
        line->setFixedWidth(1);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, AT::hairline);
        line->setPalette(pal);
        h->addWidget(line);
        QWidget *right = d->m_pickerOpen ? pickerPanel(d) : detailPanel(d);
        right->setObjectName(right->objectName().isEmpty() ? QStringLiteral("rightPanel") : right->objectName());
        // refresh() finds the panel to cross-fade by this property, because the object name
        // differs between the details and the picker.
        right->setProperty("rightPanel", true);
        right->setFixedWidth(340);
        h->addWidget(right);
        return w;
    }

    // Picks the middle part for the phase. Loading and the result have a set height and return
    // early; the others put the source photo beside their own content in a scroll area.
    static QWidget *body(D *d, qreal width)
    {
        if (d->m_phase == P::loading) {
            auto *w = row({nullptr, new Spinner(22, 2), nullptr});
            w->setFixedHeight(260);
            return w;
        }
        if (d->m_phase == P::result && d->m_job)
            return resultView(d, width, d->bodyHeight());
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(24, 20, 24, 20);
        h->setSpacing(24);
        // The light band marks work in progress, so a job that is still queued shows the photo
        // without it.
        const bool scanning = d->m_phase == P::processing && d->m_job && d->m_job->status == RetouchJobStatus::running;
        h->addWidget(sourcePreview(d, scanning), 0, Qt::AlignTop);
        QWidget *content = nullptr;
        switch (d->m_phase) {
        case P::plan: content = planView(d); break;
        case P::custom: content = customView(d); break;
        case P::processing: content = d->m_job ? processingView(d) : planView(d); break;
        // Loading has already returned, so this takes the failed phase and also a result phase
        // without a job record, which resultView could not draw.
        default: content = failedView(d); break;
        }
        h->addWidget(content, 1);
        auto *scroll = kit::scrollArea(QStringLiteral("bodyScroll"));
        scroll->setWidget(w);
        w->setAutoFillBackground(false); // the dialog's panel shows through
        const int natural = w->sizeHint().height();
        // Short content gets exactly its own height and the dialog stays small; longer content is
        // held at the window's limit and scrolls. In a 900-px window that limit is 634 px.
        scroll->setFixedHeight(std::min(natural, d->bodyMaxHeight()));
        return scroll;
    }
};

// The result's height follows the window between fixed bounds. A window of 900 px gives 774 − 140
// = 634; one of 1000 px gives 720, held at 640; one of 500 px falls below the floor and gets 360.
int RetouchDialog::bodyHeight() const
{
    return std::clamp(int(m_window.height() * 0.86) - 140, 360, 640);
}

// The width depends on the phase and the window alone, which lets refresh() ask for it before the
// new content exists. A 1280-px window gives 1160 for the result and 760 for the other phases. The
// height is that of the layout, held at 86 % of the window.
QSize RetouchDialog::sizeHint() const
{
    const int w = m_phase == Phase::result ? std::min(m_window.width() - 120, 1180) : std::min(760, m_window.width() - 48);
    return {w, std::min(QWidget::sizeHint().height(), int(m_window.height() * 0.86))};
}

// Replaces the whole content with one built from the present state. The order matters: height and
// old panel are captured first, then the records for fades are reset, the old content is retired,
// the new one built and shown, and at last the size is eased from the captured height.
void RetouchDialog::refresh()
{
    // The one-second ticker must not write to a label of the content being replaced.
    // processingView sets the pointer again, and in the other phases it stays null.
    m_statusLabel = nullptr;
    const int heightBefore = rtHeldDialogHeight(this, m_heightAnim);
    // The right panel of the result cross-fades between the details and the picker.
    QPixmap oldPanel;
    QRect oldPanelRect;
    const bool pickerNow = m_phase == Phase::result && m_job && m_pickerOpen;
    // The cross-fade is for a switch between details and picker within the result. It needs an
    // earlier build of the result to compare with, a visible dialog and a duration above zero; a
    // refresh that keeps the same panel takes no picture.
    if (m_content && m_builtPicker && *m_builtPicker != pickerNow && m_phase == Phase::result && AT::d(120) > 0 && isVisible())
        for (QWidget *w : m_content->findChildren<QWidget *>())
            if (w->property("rightPanel").toBool()) {
                // The picture has to be taken while the old panel still stands. Its place is
                // stored in the dialog's coordinates, since the overlay becomes a child of the
                // dialog and not of the content.
                oldPanel = w->grab();
                oldPanelRect = QRect(w->mapTo(this, QPoint(0, 0)), w->size());
            }
    // Outside the result the record is cleared, so arriving at the result from another phase does
    // not count as a switch of panels.
    m_builtPicker = m_phase == Phase::result && m_job ? std::optional<bool>(pickerNow) : std::nullopt;
    if (!pickerNow) { // a picker opened again shows its controls as they are
        m_tileShown.reset();
        m_segShown.clear();
    }
    if (!(m_phase == Phase::result && m_job) || pickerNow) // and so do the details shown again
        m_variantShown.reset();
    // A refresh often runs from a tap on a widget inside this very content, as with a plan card.
    // The old content is therefore handed to kit::retire and not deleted on the spot under its own
    // click handler.
    kit::retire(m_content);
    m_content = nullptr;
    const int width = sizeHint().width();
    rtEaseDialogWidth(this, m_widthAnim, width);
    m_content = new QWidget(this);
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(RetouchDialogViews::header(this));
    v->addWidget(kit::rule(AT::hairline));
    // The body gets the final width, not the one the dialog has at this moment of its easing, so
    // its panes are sized once and need no further build when the animation ends.
    v->addWidget(RetouchDialogViews::body(this, width));
    v->addWidget(kit::rule(AT::hairline));
    v->addWidget(RetouchDialogViews::footer(this));
    m_layout->addWidget(m_content);
    m_content->show(); // a child made after its parent is shown stays hidden (and sizeless) until shown
    updateGeometry();
    // The route is asked to fit after updateGeometry, so that it works with the new size hint. A
    // dialog that does not sit in a route skips this step.
    if (DialogRoute *r = DialogRoute::of(this))
        r->fit();
    rtEaseDialogHeight(this, m_heightAnim, heightBefore);
    if (!oldPanel.isNull()) {
        auto *fade = new FadeOut(oldPanel, AT::d(120), this);
        fade->setGeometry(oldPanelRect);
        fade->show();
        // The overlay has to lie above the content just added, otherwise the new panel would hide
        // the old picture and there would be no fade to see.
        fade->raise();
    }
}

// Changes the text of the present label and leaves every widget in place. Outside the processing
// view the pointer is null and the call does nothing.
void RetouchDialog::refreshStatusLine()
{
    if (m_statusLabel)
        m_statusLabel->setText(statusLine());
}

// ---- picker and compose ----

void RetouchDialog::chooseKind(RetouchBackdropKind kind)
{
    // The kind filters the grid in pickerPanel; both kinds come from the one catalog, so no
    // request is needed.
    m_kind = kind;
    refresh();
}

void RetouchDialog::chooseAngle(RetouchAngle angle)
{
    // The angle decides which tiles can be tapped, which finished variants they show and what
    // compose() sends. The selected variant stays selected, so the comparison beside the picker
    // does not change.
    m_angle = angle;
    refresh();
}

void RetouchDialog::closePicker()
{
    // The catalog is kept, so the next opening shows the grid at once.
    m_pickerOpen = false;
    refresh();
}

QCoro::Task<> RetouchDialog::openPicker()
{
    // The picker opens before the catalog is there; the refresh shows the controls at once and the
    // wait happens with the panel already in view.
    m_pickerOpen = true;
    refresh();
    // A catalog that is loaded or on its way is not asked for again, so closing and reopening the
    // picker during the wait leads to one request.
    if (!m_catalog.isEmpty() || m_catalogLoading)
        co_return;
    QPointer<RetouchDialog> self(this);
    m_catalogLoading = true;
    refresh();
    auto loading = RetouchDesk::catalog();
    const QList<RetouchBackdrop> list = co_await std::move(loading);
    // The dialog can be closed and destroyed during the wait; from here on members may be touched
    // only if it still exists.
    if (!self)
        co_return;
    // An empty answer is replaced by the built-in list. This also matters for the check at the
    // top: an empty m_catalog would make each opening load it again.
    m_catalog = list.isEmpty() ? RetouchBackdrop::builtIn() : list;
    m_catalogLoading = false;
    refresh();
}

// Puts the cat on another backdrop and selects the outcome. The backdrop is taken by value because
// the coroutine goes on after the caller has returned, and the catalog entry it came from may be
// replaced by then.
QCoro::Task<> RetouchDialog::compose(RetouchBackdrop backdrop)
{
    // One compose at a time, set by m_composing. The tiles test the same flag, but the check here
    // holds for every caller.
    if (!m_job || m_composing)
        co_return;
    // A variant that exists already is simply selected. This comes before the read-only check, so
    // an account that may not start work can still look at finished variants.
    if (const auto existing = variantFor(backdrop)) {
        m_selected = existing;
        refresh();
        co_return;
    }
    if (!backdrop.offers(m_angle)) {
        toast(this, RtCopy::angleMissing(RtCopy::angleLabel(m_angle)), {.error = true});
        co_return;
    }
    if (rtRefuseReadOnly(this))
        co_return;
    QPointer<RetouchDialog> self(this);
    // The job as it was at the start: its id goes into the request, and it is the fallback should
    // m_job be empty after the wait.
    const RetouchJob startedFrom = *m_job;
    m_composing = true;
    refresh();
    std::exception_ptr failure;
    std::optional<RetouchVariant> made;
    try {
        // The angle is read now, for the request. The picker's angle control still works during
        // the wait, so m_angle may have another value by the time the answer arrives.
        auto pending = RetouchDesk::api()->compose(startedFrom.id, m_angle, backdrop.id);
        made = co_await std::move(pending);
    } catch (...) {
        // The failure is stored and dealt with further down, after the check that the dialog still
        // exists, because rtHandleError is given the dialog.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (made) {
        // The new variant is added to the job as it is now, not to the copy from the start;
        // otherwise updates that the watcher delivered during the wait would be overwritten.
        const RetouchJob base = m_job.value_or(startedFrom);
        // A variant with the same id is dropped before the new one is appended, in case an update
        // has already brought it. With ids 11 and 12 in the job and 12 as the answer, the list
        // becomes 11 and the new 12, without a duplicate.
        QList<RetouchVariant> variants;
        for (const RetouchVariant &v : base.variants)
            if (v.id != made->id)
                variants.append(v);
        variants.append(*made);
        const RetouchJob copy = base.copyWith(std::nullopt, variants);
        m_job = copy;
        m_selected = made;
        // The watcher gets the same record, so that its copy of the job holds the new variant too.
        // It is a guarded pointer and may have become null during the wait.
        if (m_watcher)
            m_watcher->upsert(copy);
    } else if (failure) {
        rtHandleError(this, failure);
    }
    // Cleared after success and failure alike, and before the refresh, so that the cover over the
    // right pane goes and the tiles accept taps again.
    m_composing = false;
    refresh();
}
