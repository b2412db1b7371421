/*
 * Builds small widgets from the texts, colours and handlers a caller passes, mostly by nesting
 * labels and layouts inside a `kit::Box` or a `Bento` card. The builder functions set no parent on
 * what they return, so the caller has to place the result in a layout or give it a parent. Classes
 * appear where a piece must remember something or paint by hand: the bar, the card, the list row,
 * the chip, the intro and the seal. Buttons and chips share `fadingHover`, which builds a new box
 * per hover state and fades it in from the previous one. Apart from `BarGrow::setFraction`, a
 * piece takes its content at construction, so a new text or selection means building a new piece.
 */
#include "desktop/components/kit_pieces.h"

#include "desktop/components/kit_paint.h"
#include "desktop/components/moments.h"
#include "desktop/components/rolling_number.h"
#include "desktop/components/tween.h"
#include "desktop/data/backend.h"
#include "desktop/shell/workbench_controller.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

using kit::withAlpha;

namespace {

QHBoxLayout *hbox(QWidget *owner, QMargins m = {}, int spacing = 0)
{
    auto *l = new QHBoxLayout(owner);
    // Qt layouts start with margins and spacing from the platform style; both are overwritten so
    // that the gaps are the pixel values given here on every platform.
    l->setContentsMargins(m);
    l->setSpacing(spacing);
    return l;
}

QVBoxLayout *vbox(QWidget *owner, QMargins m = {}, int spacing = 0)
{
    auto *l = new QVBoxLayout(owner);
    l->setContentsMargins(m);
    l->setSpacing(spacing);
    return l;
}

QWidget *hairlineRule()
{
    return kit::rule(AT::hairline);
}

kit::Box *buttonLook(const QString &label, std::optional<Glyph> icon, QColor fill, QColor border, QColor text,
                     QColor glyph, int glyphGap, bool full)
{
    // The content widget gets no parent here; it is handed to the `kit::Box` at the end, and the
    // icon and label belong to it through its layout.
    auto *content = new QWidget;
    auto *row = hbox(content);
    if (full)
        row->addStretch(1);
    if (icon) {
        row->addWidget(Glyphs::label(*icon, 14, glyph));
        row->addSpacing(glyphGap);
    }
    auto *l = kit::text(label, 13, 400, text);
    if (full) {
        // A full-width button must be able to get narrower than its text. Minimum width 0 with the
        // Ignored policy stops the label's size hint from forcing the parent wider; a button that
        // isn't full keeps its natural label width.
        l->setMinimumWidth(0);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setAlignment(Qt::AlignCenter);
        row->addWidget(l, 1);
    } else {
        row->addWidget(l);
    }
    if (full)
        row->addStretch(1);
    return new kit::Box(content, {fill, border, 10, 1}, QMargins(16, 8, 16, 8));
}

// Buttons and chips change their look over this (through `AT::d`).
constexpr int kLookFadeMs = 120;

// A hover look whose box eases from what the previous build showed into its own look.
HoverBuilder *fadingHover(std::function<kit::Box *(bool hovered)> build)
{
    // The last box is held in a shared `QPointer`. The shared pointer lets the const lambda, and
    // any copy of it, update one common slot. The `QPointer` turns null by itself once the old box
    // is deleted, so a first build, or one after the old box is gone, simply shows without a fade.
    auto shown = std::make_shared<QPointer<kit::Box>>();
    return new HoverBuilder([build = std::move(build), shown](bool hovered) -> QWidget * {
        kit::Box *box = build(hovered);
        // The old look has to be read before the slot is overwritten with the new box. `shownLook`
        // is asked rather than the final look, so that a hover change in mid-fade carries on from
        // there.
        if (*shown)
            box->fadeFrom((*shown)->shownLook(), kLookFadeMs);
        *shown = box;
        return box;
    });
}

} // namespace

// A current controller decides through `canEdit`; the backend's flag counts only while there is no
// controller.
bool accountReadOnly()
{
    if (WorkbenchController *c = WorkbenchController::current())
        return !c->canEdit();
    return Backend::readOnly();
}

HoverBuilder *primaryButton(const QString &label, bool enabled, bool full, std::optional<Glyph> icon)
{
    // Captured by value, because the builder can run again on hover long after this function's
    // arguments are gone. The `AT` colours are read inside the lambda, so each build takes the
    // values of that moment.
    auto *b = fadingHover([=](bool hovered) {
        // Disabled is tested before hover, so a disabled button looks the same with the pointer
        // over it. It is only a look: `enabled` blocks no taps, and the caller decides whether to
        // attach a handler.
        const QColor fill = !enabled ? AT::whiteA08 : hovered ? mix(AT::primary, AT::onPrimary, 0.1) : AT::primary;
        const QColor text = enabled ? AT::onPrimary : AT::textFaint;
        return buttonLook(label, icon, fill, QColor(), text, text, 8, full);
    });
    // The policy goes on the `HoverBuilder`, as that is the widget the caller's layout sees;
    // stretching the label inside would not widen the button itself.
    if (full)
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return b;
}

HoverBuilder *ghostButton(const QString &label, bool enabled, std::optional<Glyph> icon)
{
    return fadingHover([=](bool hovered) {
        // Fill and border both follow this one flag, so hovering a disabled button changes
        // neither.
        const bool hot = enabled && hovered;
        const QColor border = !enabled ? AT::whiteA05 : hot ? AT::whiteA15 : AT::hairline;
        return buttonLook(label, icon, hot ? AT::whiteA05 : QColor(), border, enabled ? AT::textMut : AT::textFaint,
                          AT::zinc400, 6, false);
    });
}

QWidget *addButton(const QString &label, std::function<void()> onTap, Glyph icon)
{
    // Read-only is checked once, at build time. The caller still gets a real widget it can put in
    // a layout, 0 by 0 pixels and without the handler; if the right to edit changes later, the
    // button has to be built again.
    if (accountReadOnly()) {
        auto *none = new QWidget;
        none->setObjectName(QStringLiteral("addButtonNone"));
        none->setFixedSize(0, 0);
        return none;
    }
    auto *content = new QWidget;
    auto *row = hbox(content, {}, 6);
    row->addWidget(Glyphs::label(icon, 13, AT::onPrimary));
    row->addWidget(kit::text(label, 12, 400, AT::onPrimary));
    auto *box = new kit::Box(content, {AT::primary, QColor(), 10, 1}, QMargins(16, 8, 16, 8));
    return new Clickable(box, std::move(onTap));
}

QWidget *tagW(const QString &text, std::optional<QColor> color)
{
    kit::BoxLook look{AT::whiteA05, AT::hairline, 6, 1};
    QColor textColor = AT::textMut;
    if (color) {
        // The adjusted colour is used for text, fill and border alike, so the tag keeps one hue:
        // the text at full strength, the fill at 0.1 and the border at 0.2 alpha.
        const QColor c = AT::readable(*color);
        look = {withAlpha(c, 0.1), withAlpha(c, 0.2), 6, 1};
        textColor = c;
    }
    auto *box = new kit::Box(kit::text(text, 10, 400, textColor), look, QMargins(8, 4, 8, 4));
    box->setObjectName(QStringLiteral("tagW"));
    // Fixed both ways, so a layout with spare room leaves the tag at the size of its text plus
    // padding.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// A box with half its size as corner radius, which makes a circle. The widget is rounded up to
// whole pixels: size 6 gives 6 by 6 with radius 3, size 6.5 gives 7 by 7 with radius 3.25.
QWidget *dot(const QColor &color, qreal size)
{
    auto *b = new kit::Box(nullptr, {color, QColor(), size / 2, 1});
    b->setFixedSize(qCeil(size), qCeil(size));
    return b;
}

QWidget *secHead(const QString &title, QWidget *action, const QString &note)
{
    auto *w = new QWidget;
    auto *col = vbox(w, QMargins(0, 0, 0, 14));
    // Created without an owner because it is nested: `addLayout` below hands it to the column, and
    // at that point Qt also gives the widgets in it the parent `w`.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *t = kit::text(title, 12, 600, AT::textMut);
    kit::setLetterSpacing(t, 1.5);
    row->addWidget(t);
    if (!note.isEmpty()) {
        row->addSpacing(10);
        row->addWidget(kit::monoText(note, 11, AT::textFaint));
    }
    row->addSpacing(12);
    // The rule is the one stretching item, so it fills whatever width the title, note and action
    // leave and pushes the action to the right edge.
    row->addWidget(hairlineRule(), 1, Qt::AlignVCenter);
    if (action) {
        row->addSpacing(12);
        row->addWidget(action);
    }
    col->addLayout(row);
    return w;
}

QWidget *sectionLabel(const QString &title, QWidget *trailing)
{
    auto *w = new QWidget;
    auto *row = hbox(w, QMargins(4, 0, 0, 16));
    row->addWidget(kit::text(title, 15, 500, AT::textMut));
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing);
    return w;
}

QWidget *fieldW(const QString &label, const QString &value, bool isMono)
{
    auto *w = new QWidget;
    auto *col = vbox(w, QMargins(0, 12, 0, 0));
    auto *l = kit::text(label.toUpper(), 11, 400, AT::textDim);
    kit::setLetterSpacing(l, 1.2);
    col->addWidget(l);
    col->addSpacing(4);
    col->addWidget(isMono ? kit::monoText(value, 15, AT::textBody) : kit::text(value, 15, 400, AT::textBody));
    col->addSpacing(12);
    col->addWidget(hairlineRule());
    return w;
}

// Lays the views out in columns of equal width. Ignoring each view's own width hint and giving all
// the same stretch makes the split independent of content: 3 views in 624 px lose 2 gaps of 24 and
// get 192 px each. The vertical policy is kept, and the views must not be null.
QWidget *eqRow(const QList<QWidget *> &views)
{
    auto *w = new QWidget;
    auto *row = hbox(w, {}, 24);
    for (QWidget *v : views) {
        v->setSizePolicy(QSizePolicy::Ignored, v->sizePolicy().verticalPolicy());
        row->addWidget(v, 1, Qt::AlignTop);
    }
    return w;
}

QWidget *kpiCard(const QString &label, const QString &value, bool alert)
{
    auto *content = new QWidget;
    auto *col = vbox(content);
    auto *l = kit::text(label, 12, 500, AT::textDim);
    kit::setLetterSpacing(l, 0.3);
    col->addWidget(l);
    col->addSpacing(16);
    // Left alignment keeps the number at its own width instead of stretching it across the card.
    col->addWidget(new RollingNumber(value, AT::monoStyle(alert ? AT::rose : AT::text, 32, 500)), 0, Qt::AlignLeft);
    return new Bento(content, 24, 24);
}

// Puts a caller-made `value` widget beside a tinted circle. The circle is 40 by 40 with radius 20,
// so size and radius must change together to keep it round.
QWidget *statMini(const QColor &color, QWidget *value)
{
    const QColor c = AT::readable(color);
    auto *content = new QWidget;
    auto *row = hbox(content);
    auto *glyph = Glyphs::label(Glyph::remaining, 20, c);
    auto *circle = new kit::Box(glyph, {withAlpha(c, 0.1), QColor(), 20, 1});
    circle->setFixedSize(40, 40);
    row->addWidget(circle);
    row->addSpacing(16);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(kit::text(QStringLiteral("剩余"), 12, 400, AT::textDim));
    col->addSpacing(2);
    col->addWidget(value);
    row->addLayout(col, 1);
    return new Bento(content, 16, 24);
}

QWidget *countBadge(const QString &text)
{
    auto *b = new kit::Box(kit::text(text, 10, 400, AT::text), {AT::whiteA10, QColor(), 999, 1}, QMargins(8, 2, 8, 2));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

QWidget *treeNode(const QString &name, const std::optional<QString> &subtitle)
{
    auto *content = new QWidget;
    auto *col = vbox(content);
    auto *n = kit::text(name, 15, 500, AT::text);
    n->setAlignment(Qt::AlignCenter);
    col->addWidget(n);
    // Tests for presence, not for text: an empty string still adds the 4 px gap and a blank line,
    // and only `nullopt` leaves the subtitle out.
    if (subtitle) {
        col->addSpacing(4);
        auto *s = kit::text(*subtitle, 10, 400, AT::textDim);
        s->setAlignment(Qt::AlignCenter);
        col->addWidget(s);
    }
    return new Bento(content, 16, 10);
}

QWidget *panelHeader(const QString &title, QWidget *trailing, std::optional<Glyph> icon)
{
    auto *w = new QWidget;
    auto *outer = vbox(w);
    auto *strip = new kit::Box(nullptr, {AT::whiteA03, QColor(), 0, 1});
    auto *row = hbox(strip, QMargins(20, 20, 20, 20));
    if (icon) {
        row->addWidget(Glyphs::label(*icon, 16, AT::zinc400));
        row->addSpacing(8);
    }
    // The title takes the stretch, which keeps `trailing` at the right edge whatever the title's
    // length.
    row->addWidget(kit::text(title, 15, 500, AT::text), 1);
    if (trailing)
        row->addWidget(trailing);
    outer->addWidget(strip);
    outer->addWidget(hairlineRule());
    return w;
}

namespace {
// A thin track with its left part filled to show a share. The fraction is clamped on entry, so
// painting never runs past the track: 1.4 fills it fully, and 0.25 on a 200 px track fills 50 px.
class ShareTrack : public QWidget {
public:
    ShareTrack(QColor color, qreal fraction) : m_color(color), m_fraction(std::clamp(fraction, 0.0, 1.0))
    {
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::whiteA05);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        // At 0 the fill is skipped altogether, leaving the bare track.
        if (m_fraction > 0) {
            p.setBrush(m_color);
            p.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 3, 3);
        }
    }
    QColor m_color;
    qreal m_fraction;
};
} // namespace

// One line of a breakdown: label, track, amount, share. `share` is only text and `fraction` only
// drives the track; nothing here ties them together, so the caller must pass matching values.
QWidget *incomeRow(const QString &label, const QColor &color, const QString &amount, const QString &share, bool last,
                   qreal fraction)
{
    auto *w = new QWidget;
    auto *col = vbox(w);
    auto *row = hbox(nullptr);
    row->setContentsMargins(0, 12, 0, 12);
    auto *l = kit::text(label, 12, 400, AT::textMut);
    // The label (56), amount (64) and share (40) have fixed widths so that the columns line up
    // across rows stacked under each other. With the two 16 px gaps, a 400 px row leaves 208 px
    // for the track.
    l->setFixedWidth(56);
    row->addWidget(l);
    row->addSpacing(16);
    row->addWidget(new ShareTrack(color, fraction), 1, Qt::AlignVCenter);
    row->addSpacing(16);
    auto *a = kit::monoText(amount, 12, AT::textBody);
    a->setFixedWidth(64);
    a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(a);
    auto *s = kit::monoText(share, 12, AT::textDim);
    s->setFixedWidth(40);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(s);
    col->addLayout(row);
    // The rule separates a row from the next one, so the last row goes without.
    if (!last)
        col->addWidget(hairlineRule());
    return w;
}

QWidget *hintFooter(const QString &text)
{
    auto *w = new QWidget;
    auto *col = vbox(w, QMargins(0, 16, 0, 0));
    auto *l = kit::text(text, 12, 400, AT::textDim);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    col->addWidget(l);
    return w;
}

QWidget *magicNote()
{
    auto *w = new QWidget;
    auto *row = hbox(w, QMargins(0, 0, 0, 16));
    // Top alignment keeps the icon beside the first line when the text wraps to several.
    row->addWidget(Glyphs::label(Glyph::sparkle, 14, AT::accent), 0, Qt::AlignTop);
    row->addSpacing(8);
    auto *l = kit::text(QStringLiteral("买家在看它,还没内容 → 去创作台拍它"), 12, 400, AT::accent);
    l->setWordWrap(true);
    row->addWidget(l, 1);
    return w;
}

QWidget *cardLabel(const QString &text)
{
    auto *l = kit::text(text, 11, 500, AT::textDim);
    kit::setLetterSpacing(l, 1.5);
    return l;
}

// One column of a bar chart with its label underneath. The Ignored width lets columns in a row
// share the space without regard to label length.
QWidget *barCol(const QColor &color, const QString &label, bool highlighted, qreal value)
{
    auto *w = new QWidget;
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto *col = vbox(w);
    // A value of 150 fills the column: 75 gives half height, 300 is cut to full and a negative
    // value to empty.
    auto *bar = new BarGrow(std::clamp(value / 150.0, 0.0, 1.0), color);
    bar->setMaximumWidth(56);
    col->addWidget(bar, 1, Qt::AlignHCenter);
    col->addSpacing(12);
    auto *l = kit::monoText(label, 10, highlighted ? AT::textBody : AT::textDim, highlighted ? 500 : 400);
    l->setAlignment(Qt::AlignCenter);
    col->addWidget(l);
    return w;
}

// ---- bar grow ----

BarGrow::BarGrow(qreal fraction, const QColor &color, QWidget *parent)
    : QWidget(parent), m_target(fraction), m_color(color), m_anim(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(8, 24);
    // The animation runs over progress from 0 to 1, not over the bar's height. `shownFraction`
    // maps the progress onto the stretch from `m_from` to `m_target`, so a new target needs no new
    // key values.
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// Works out what to draw now. Before the first show it is 0 if animation is on, so the bar doesn't
// flash at full height before growing. While running it interpolates: from 0.2 to 0.8 at progress
// 0.5 gives 0.5. In any other state it is the target, which also covers a duration of 0.
qreal BarGrow::shownFraction() const
{
    qreal f = m_target;
    if (!m_started && AT::dSlow() > 0)
        f = 0;
    else if (m_anim->state() == QAbstractAnimation::Running)
        f = m_from + (m_target - m_from) * m_anim->currentValue().toDouble();
    return std::clamp(f, 0.0, 1.0);
}

void BarGrow::setFraction(qreal fraction)
{
    // Setting the same target again returns early, so a running growth isn't restarted.
    if (fraction == m_target)
        return;
    // This must come before the target changes and the animation stops, as `shownFraction` depends
    // on both. A bar growing from 0 to 0.8 that shows 0.4 when told 0.2 then moves from 0.4 to 0.2
    // without a jump.
    m_from = shownFraction();
    m_target = fraction;
    m_anim->stop();
    m_anim->setDuration(AT::dSlow());
    // Before the first show only the target is stored; `showEvent` starts the growth towards it.
    if (m_started && m_anim->duration() > 0)
        m_anim->start();
    update();
}

void BarGrow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Growing from zero happens on the first show only. Hiding and showing the bar again, as when
    // switching pages, keeps its height.
    if (m_started)
        return;
    m_started = true;
    m_from = 0;
    m_anim->setDuration(AT::dSlow());
    if (m_anim->duration() > 0)
        m_anim->start();
}

void BarGrow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // The rounded rectangle reaches 6 px below the widget, so its lower corners fall outside the
    // clip and the visible bottom edge is straight.
    QPainterPath track;
    track.addRoundedRect(r.adjusted(0, 0, 0, 6), 6, 6); // rounded top, square bottom
    p.setClipRect(r);
    p.fillPath(track, AT::sunken);
    // `setClipPath` replaces the earlier clip, so the widget's rectangle has to be intersected in
    // again. With both in force, a full bar follows the rounded top corners.
    p.setClipPath(track);
    p.setClipRect(r, Qt::IntersectClip);
    const qreal h = r.height() * shownFraction();
    p.fillRect(QRectF(r.left(), r.bottom() - h + 1, r.width(), h), m_color);
}

// ---- bento ----

Bento::Bento(QWidget *child, qreal padding, qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    const int pad = qRound(padding);
    // In the light theme the painting gives up the lowest 2 px to the shadow, so the bottom
    // padding grows by the same 2 px: 24 becomes 26. Change one and the other has to follow.
    auto *col = vbox(this, QMargins(pad, pad, pad, pad + (AT::isDark() ? 0 : 2)));
    if (child)
        col->addWidget(child);
    setObjectName(QStringLiteral("Bento"));
}

void Bento::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1 px outline on pixel centres, which keeps it sharp and
    // inside the widget.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!AT::isDark()) {
        // The shadow is drawn first and the card over it, so only its lower edge shows. In a 100
        // px high widget the card ends at 97.5 and the shadow at 99.5.
        r.adjust(0, 0, 0, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0x0D141414));
        p.drawRoundedRect(r.translated(0, 1).adjusted(-0.5, 0, 0.5, 1), m_radius, m_radius);
    }
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::card());
    p.drawRoundedRect(r, m_radius, m_radius);
}

// ---- list row ----

namespace {
// The floating card behind a row's hover actions. It keeps no opacity of its own but reads the
// row's value through a pointer; the row is its parent and outlives it, so the pointer stays valid
// whenever it paints.
class HoverCard : public QWidget {
public:
    HoverCard(QWidget *actions, const qreal *opacity) : m_opacity(opacity)
    {
        auto *l = hbox(this, QMargins(4, 2, 4, 2));
        l->addWidget(actions);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(*m_opacity);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    const qreal *m_opacity;
};
} // namespace

ListRowW::ListRowW(ListRowSettings s, QWidget *parent) : QWidget(parent)
{
    auto *content = new QWidget;
    auto *row = hbox(content, QMargins(16, 12, 16, 12));
    // A `leading` widget replaces the circle, and then `icon` and `tint` go unused. With neither
    // `leading` nor `icon` an empty circle is drawn, so the titles of neighbouring rows still line
    // up.
    if (s.leading) {
        row->addWidget(s.leading);
    } else {
        const QColor tint = s.tint ? AT::readable(*s.tint) : AT::zinc400;
        auto *circle = new kit::Box(s.icon ? Glyphs::label(*s.icon, 16, tint) : nullptr,
                                    {AT::whiteA05, AT::hairline, 16, 1});
        circle->setFixedSize(32, 32);
        row->addWidget(circle);
    }
    row->addSpacing(16);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    auto *title = kit::text(s.title, 13, 500, AT::textBody);
    // Title and subtitle give up their width hints, so a long text cannot push the row wider or
    // squeeze the trailing widget out.
    title->setMinimumWidth(0);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(title);
    col->addSpacing(2);
    auto *sub = kit::text(s.subtitle, 12, 400, AT::textDim);
    sub->setMinimumWidth(0);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(sub);
    row->addLayout(col, 1);
    if (s.trailing) {
        row->addSpacing(12);
        row->addWidget(s.trailing);
    }
    auto *outer = vbox(this);
    if (s.onTap) {
        auto *tap = new Interactive(content, {.onTap = s.onTap, .hoverFill = true, .hoverColor = AT::whiteA03,
                                              .pressScale = true, .radius = 10});
        outer->addWidget(tap);
    } else {
        outer->addWidget(content);
        // Only a row without a tap handler takes over the divider setting; with `onTap` set,
        // `m_divider` stays false even if the caller asked for one.
        m_divider = s.divider;
    }
    if (m_divider)
        outer->addWidget(hairlineRule());
    if (s.hoverActions) {
        m_hoverCard = new HoverCard(s.hoverActions, &m_hoverOpacity);
        // The card is a direct child and in no layout, so it floats over the content without
        // taking space. `resizeEvent` positions it.
        m_hoverCard->setParent(this);
        m_hoverCard->hide();
        m_fade = new QVariantAnimation(this);
        m_fade->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_hoverOpacity = v.toDouble();
            m_hoverCard->update();
        });
        connect(m_fade, &QAbstractAnimation::finished, this, [this] {
            // `finished` also comes after fading in, so the opacity tells the two ends apart: the
            // card is hidden only once it has faded out completely.
            if (m_hoverOpacity <= 0)
                m_hoverCard->hide();
        });
        setAttribute(Qt::WA_Hover);
    }
}

void ListRowW::fadeActions(bool in)
{
    // Rows without hover actions have neither card nor animation, and enter and leave events end
    // here.
    if (!m_hoverCard)
        return;
    m_fade->stop();
    m_fade->setDuration(AT::d(120));
    // Starting from the current opacity makes a quick change of direction smooth: leaving at 0.4
    // fades from 0.4 to 0, not from 1.
    m_fade->setStartValue(m_hoverOpacity);
    m_fade->setEndValue(in ? 1.0 : 0.0);
    if (in) {
        // The card has to be visible before the fade begins, and on top of the content it
        // overlaps. When fading out it stays visible until `finished` hides it.
        m_hoverCard->show();
        m_hoverCard->raise();
    }
    // While hidden it lets the pointer through.
    m_hoverCard->setAttribute(Qt::WA_TransparentForMouseEvents, !in);
    // With a zero duration the end state is set directly, visibility included, and the animation
    // isn't started.
    if (m_fade->duration() == 0) {
        m_hoverOpacity = in ? 1.0 : 0.0;
        m_hoverCard->setVisible(in);
        m_hoverCard->update();
        return;
    }
    m_fade->start();
}

void ListRowW::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    fadeActions(true);
}

void ListRowW::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    fadeActions(false);
}

void ListRowW::resizeEvent(QResizeEvent *)
{
    if (m_hoverCard) {
        const QSize s = m_hoverCard->sizeHint();
        // Keeps the card 8 px from the right edge and centred vertically. In a 400 by 56 row, a
        // card of 100 by 32 lands at x 292, y 12.
        m_hoverCard->setGeometry(width() - 8 - s.width(), (height() - s.height()) / 2, s.width(), s.height());
    }
}

void ListRowW::paintEvent(QPaintEvent *)
{
}

// ---- chip ----

ChipW::Look ChipW::lookFor(bool selected, bool hovered, bool hasHandler)
{
    // Selection is decided before hover, so a selected chip doesn't react to the pointer. An
    // unselected chip without a handler still gets the brighter border on hover, but no fill.
    if (selected) {
        if (AT::isDark()) {
            const QColor gold(0xFFB8924A);
            return {AT::goldSoft(), withAlpha(gold, 0.45), gold, 500};
        }
        return {AT::primary, AT::primary, AT::onPrimary, 500};
    }
    if (hovered)
        return {hasHandler ? AT::whiteA05 : QColor(), AT::whiteA15, AT::textMut, 400};
    return {QColor(), AT::hairline, AT::textMut, 400};
}

// `m_hasHandler` is taken in the initializer list, while `onTap` still holds the handler; the body
// moves it into the `Clickable` afterwards. The other members the hover lambda reads are set there
// too, before any build can run.
ChipW::ChipW(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_label(label), m_selected(selected), m_hasHandler(bool(onTap))
{
    m_hover = fadingHover([this](bool hovered) {
        const Look l = lookFor(m_selected, hovered, m_hasHandler);
        return new kit::Box(kit::text(m_label, 11, l.weight, l.label), {l.fill, l.border, 999, 1},
                            QMargins(12, 4, 12, 4));
    });
    auto *lay = vbox(this);
    lay->addWidget(new Clickable(m_hover, std::move(onTap)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ChipW::Look ChipW::look() const
{
    return lookFor(m_selected, m_hover->hovered(), m_hasHandler);
}

// ---- segmented ----

Segmented::Segmented(QList<std::pair<QString, QString>> options, const QString &value,
                     std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent)
{
    // A wrap: rows of segments, 8 px apart both ways, filled as the width allows.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int col = 0;
    for (const auto &[v, label] : options) {
        // The highlight comes from comparing with `value`: if no option matches, none is
        // highlighted, and options with equal values light up together.
        const bool on = v == value;
        auto *box = new kit::Box(kit::text(label, 12, on ? 600 : 400, on ? AT::text : AT::zinc300),
                                 on ? kit::BoxLook{AT::selectWash, withAlpha(AT::primary, 0.35), 10, 1}
                                    : kit::BoxLook{AT::whiteA05, AT::whiteA08, 10, 1},
                                 QMargins(16, 8, 16, 8));
        // The handler runs after the loop is over, so it holds its own copy of the value.
        const QString chosen = v;
        auto *c = new Clickable(box, [onChanged, chosen] {
            // The tap only reports the value and leaves the highlight as it is; the owner shows
            // the new choice by building the control again. Tapping the selected segment reports
            // too.
            if (onChanged)
                onChanged(chosen);
        });
        c->setObjectName(QStringLiteral("segment_") + v);
        grid->addWidget(c, 0, col++);
    }
    // The empty column after the last segment takes all spare width, which keeps the segments
    // packed to the left at their own size.
    grid->setColumnStretch(col, 1);
}

// ---- module intro ----

ModuleIntro::ModuleIntro(const QString &picture, const QString &title, const QString &text,
                         QList<ModuleIntroAction> actions, QWidget *parent)
    : QWidget(parent)
{
    m_content = new QWidget(this);
    auto *pic = new QLabel;
    pic->setObjectName(QStringLiteral("introPicture"));
    // The asset name is stored on the label so that `relayout` can load the picture again and
    // scale it from the source for each height, rather than rescaling a scaled copy.
    pic->setProperty("asset", picture);
    m_picture = new FadeIn(pic, 0, 8);
    m_picture->setParent(m_content);
    m_texts = new QWidget(m_content);
    auto *col = vbox(m_texts);
    m_title = kit::text(title, 18, 600, AT::text);
    kit::setLetterSpacing(m_title, -0.3);
    m_title->setWordWrap(true);
    col->addWidget(m_title);
    col->addSpacing(8);
    m_text = kit::text(text, 13, 400, AT::textMut);
    m_text->setWordWrap(true);
    col->addWidget(m_text);
    if (!actions.isEmpty()) {
        col->addSpacing(16);
        m_actions = new QWidget;
        auto *row = hbox(m_actions, {}, 8);
        for (int i = 0; i < actions.size(); ++i) {
            // The first action gets the primary look and the rest the ghost look, so the order of
            // the list sets the emphasis. The casts give both branches one common type.
            QWidget *look = i == 0 ? static_cast<QWidget *>(primaryButton(actions[i].label))
                                   : static_cast<QWidget *>(ghostButton(actions[i].label));
            row->addWidget(new Clickable(look, actions[i].onTap));
        }
        col->addWidget(m_actions);
    }
}

QRect ModuleIntro::contentRect() const
{
    const int w = std::min(760, width());
    return QRect((width() - w) / 2, 0, w, height());
}

void ModuleIntro::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Places picture and texts by hand, stacked when narrow and side by side otherwise. It runs on
// every resize, since the text height depends on the width available.
void ModuleIntro::relayout()
{
    const QRect box = contentRect();
    m_content->setGeometry(box);
    // 16 px are kept free on each side. The layout turns narrow below 560 px inside, that is below
    // 592 px overall; at 1000 px the box is 760 wide and the inside 728.
    const int inner = box.width() - 32;
    const bool narrow = inner < 560;
    m_narrow = narrow;
    // These casts rely on the constructor having wrapped a `QLabel` in a `FadeIn`; whoever changes
    // that nesting has to change this line too.
    auto *pic = static_cast<QLabel *>(static_cast<FadeIn *>(m_picture)->child());
    const int ph = narrow ? 160 : 220;
    const QPixmap pm = assetPixmap(pic->property("asset").toString());
    if (!pm.isNull())
        pic->setPixmap(pm.scaledToHeight(ph, Qt::SmoothTransformation));
    // The width follows the picture's proportions at the chosen height. A picture that could not
    // be loaded gets a square space, and `max` guards the division.
    const int pw = pm.isNull() ? ph : qRound(pm.width() * qreal(ph) / std::max(1, pm.height()));
    const Qt::Alignment align = narrow ? Qt::AlignHCenter : Qt::AlignLeft;
    m_title->setAlignment(align);
    m_text->setAlignment(align);
    if (m_actions)
        static_cast<QHBoxLayout *>(m_actions->layout())->setAlignment(narrow ? Qt::AlignHCenter : Qt::AlignLeft);
    if (narrow) {
        m_picture->setGeometry(16 + (inner - pw) / 2, 24, pw, ph);
        // `heightForWidth` accounts for wrapped lines but returns -1 when the layout has no such
        // dependency, hence the fallback to the size hint.
        const int th = m_texts->heightForWidth(inner) > 0 ? m_texts->heightForWidth(inner) : m_texts->sizeHint().height();
        m_texts->setGeometry(16, 24 + ph + 16, inner, th);
    } else {
        m_picture->setGeometry(16, 24, pw, ph);
        // The text gets what the picture and a 36 px gap leave: with 728 px inside and a 300 px
        // picture that is 392 px, never less than 0.
        const int tw = std::max(0, inner - pw - 36);
        const int th = m_texts->heightForWidth(tw) > 0 ? m_texts->heightForWidth(tw) : m_texts->sizeHint().height();
        // Texts lower than the picture are centred against it; taller ones start at its top edge
        // and run on below.
        m_texts->setGeometry(16 + pw + 36, 24 + std::max(0, (ph - th) / 2), tw, th);
    }
}

// ---- monogram seal ----

qreal MonogramSeal::diameterFor(qreal s)
{
    // Small tiles give the ring a larger part of the space: size 30 gives 21, size 60 gives 35.4,
    // and anything above 60 a constant 44.
    if (s <= 30)
        return 0.7 * s;
    if (s > 60)
        return 44;
    return 0.59 * s;
}

QString MonogramSeal::characterOf(const QString &name)
{
    // Takes the first grapheme rather than the first `QChar`, so a character made of several code
    // units isn't cut apart. A name with nothing left after trimming gives a middle dot.
    const QStringList g = graphemes(text::trim(name));
    return g.isEmpty() ? QStringLiteral("·") : g.first();
}

MonogramSeal::MonogramSeal(const QString &name, qreal size, qreal radius, std::optional<qreal> width, QWidget *parent)
    : QWidget(parent), m_char(characterOf(name)), m_size(size), m_radius(radius)
{
    setFixedSize(qCeil(width.value_or(size)), qCeil(size));
}

qreal MonogramSeal::sealDiameter() const
{
    return diameterFor(m_size);
}

qreal MonogramSeal::charSize() const
{
    // Half the ring, kept between 10 and 20 px: a ring of 16.8 would give 8.4 and is raised to 10,
    // one of 44 would give 22 and is lowered to 20.
    return std::clamp(0.5 * sealDiameter(), 10.0, 20.0);
}

void MonogramSeal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::sunken);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    const qreal d = sealDiameter();
    const QRectF seal(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d);
    const QColor gold = AT::gold();
    p.setPen(QPen(gold, borderWidth()));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the outline, so the ellipse shrinks by half a pen width on each side. A 44
    // px seal with a 1.5 px line stays 44 px across on the outside.
    p.drawEllipse(seal.adjusted(borderWidth() / 2, borderWidth() / 2, -borderWidth() / 2, -borderWidth() / 2));
    QFont f(QStringLiteral("NotoSerifSC"));
    // Qt tries the families in order, so a system without the first one falls back to another
    // serif face.
    f.setFamilies({QStringLiteral("NotoSerifSC"), QStringLiteral("STSong"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("SimSun"), QStringLiteral("serif")});
    f.setPixelSize(qMax(1, qRound(charSize())));
    p.setFont(f);
    p.setPen(AT::readable(gold));
    p.drawText(seal, Qt::AlignCenter | Qt::TextSingleLine, m_char);
}

// ---- back link ----

BackLink::BackLink(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *content = new QWidget;
    auto *row = hbox(content, {}, 8);
    row->addWidget(Glyphs::label(Glyph::arrowLeft, 14, AT::zinc400));
    row->addWidget(kit::text(label, 12, 400, AT::textMut));
    auto *col = vbox(this, QMargins(0, 0, 0, 24));
    auto *c = new Clickable(content, [] {
        // The controller is looked up when tapped, not when built, so the link follows whichever
        // is current then and does nothing if there is none.
        if (WorkbenchController *w = WorkbenchController::current())
            w->goBack();
    });
    // Left alignment limits the clickable area to the arrow and label instead of the whole row.
    col->addWidget(c, 0, Qt::AlignLeft);
}
