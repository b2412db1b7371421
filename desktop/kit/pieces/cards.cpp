/*
 * Composes the small building blocks of cards and sections: headings, labelled values, figure
 * cards, share rows and bars. Most are functions that assemble a widget from layouts and return it
 * without a parent, so the caller must place it or own it. ShareTrack, BarGrow and Bento paint
 * themselves; Bento is the card surface the figure and tree pieces sit on, and BarGrow animates
 * from its first show and on each later change of value.
 */
#include "desktop/kit/pieces/cards.h"

#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/base/tween.h"
#include "shared/core/text/text.h"
#include "desktop/theme/motion_curves.h"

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
using namespace kit::pieces;

// The hairline has the only stretch in the row, so it fills whatever the title, the optional note
// and the optional action leave free. Spacing is added together with each optional part, so an
// absent one leaves no double gap.
QWidget *secHead(const QString &title, QWidget *action, const QString &note)
{
    auto *w = new QWidget;
    auto *col = vbox(w, QMargins(0, 0, 0, 14));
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
    row->addWidget(hairlineRule(), 1, Qt::AlignVCenter);
    if (action) {
        row->addSpacing(12);
        row->addWidget(action);
    }
    col->addLayout(row);
    return w;
}

// The stretch pushes the trailing widget to the right edge; without one the title simply stays
// left.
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

// Gives the views equal widths. The entries must not be null, as each is dereferenced.
QWidget *eqRow(const QList<QWidget *> &views)
{
    auto *w = new QWidget;
    auto *row = hbox(w, {}, 24);
    for (QWidget *v : views) {
        // With the Ignored policy the size hints no longer count, so equal stretch means equal
        // width: three views sharing 600 px get 200 each, however long their content. The vertical
        // policy is kept.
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
    // A card narrower than its figure shows the figure smaller, never cut.
    auto *figure = new RollingNumber(value, AT::monoStyle(alert ? AT::rose : AT::text, 32, 500));
    figure->setShrinkToFit(true);
    col->addWidget(figure, 0, Qt::AlignLeft);
    return new Bento(content, 24, 24);
}

QWidget *statMini(const QColor &color, QWidget *value)
{
    // The adjusted colour serves both the glyph and its pale disc, so the two stay in one hue.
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

QWidget *treeNode(const QString &name, const std::optional<QString> &subtitle)
{
    auto *content = new QWidget;
    auto *col = vbox(content);
    // A card of a fixed width cuts a long name at its end with an ellipsis, never centred and
    // clipped at both ends (which loses its first characters).
    auto *n = new ElidedText(name, 15, 500, AT::text);
    n->setAlignment(Qt::AlignCenter);
    col->addWidget(n);
    // Only a missing subtitle drops the second line; an empty string still adds the gap and an
    // empty label.
    if (subtitle) {
        col->addSpacing(4);
        auto *s = new ElidedText(*subtitle, 10, 400, AT::textDim);
        s->setAlignment(Qt::AlignCenter);
        col->addWidget(s);
    }
    return new Bento(content, 16, 10);
}

QWidget *panelHeader(const QString &title, QWidget *trailing, std::optional<Glyph> icon)
{
    auto *w = new QWidget;
    auto *outer = vbox(w);
    // The row lives in a plain widget: a Box lays out its one child itself.
    auto *inner = new QWidget;
    auto *row = hbox(inner, QMargins(20, 20, 20, 20));
    auto *strip = new kit::Box(inner, {AT::whiteA03, QColor(), 0, 1});
    if (icon) {
        row->addWidget(Glyphs::label(*icon, 16, AT::zinc400));
        row->addSpacing(8);
    }
    // The title's stretch takes the free width, which holds the trailing widget at the right edge.
    row->addWidget(kit::text(title, 15, 500, AT::text), 1);
    if (trailing)
        row->addWidget(trailing);
    outer->addWidget(strip);
    outer->addWidget(hairlineRule());
    return w;
}

// The fraction is clamped once here, so painting can rely on 0 to 1 and the filled part never
// passes the track.
ShareTrack::ShareTrack(QColor color, qreal fraction, int height, QWidget *parent)
    : QWidget(parent), m_color(std::move(color)), m_fraction(std::clamp(fraction, 0.0, 1.0))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareTrack::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Half the height as radius gives round ends at whatever height was chosen.
    const qreal radius = height() / 2.0;
    p.setBrush(m_track.isValid() ? m_track : AT::whiteA05);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    // The fill starts at the left edge over the track: 0.25 of a 200 px track covers 50 px. At 0
    // nothing is drawn over the track.
    if (m_fraction > 0) {
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), radius, radius);
    }
}

QWidget *incomeRow(const QString &label, const QColor &color, const QString &amount, const QString &share, bool last,
                   qreal fraction)
{
    auto *w = new QWidget;
    auto *col = vbox(w);
    // This layout starts without a parent; addLayout() below hands it to the column, and its
    // widgets become children of the row's widget.
    auto *row = hbox(nullptr);
    row->setContentsMargins(0, 12, 0, 12);
    // A label longer than its column ends in "…" rather than being cut through a character.
    auto *l = new ElidedText(label, 12, 400, AT::textMut);
    // Its 56 px are its room in the row too: with the ignored width policy of an `ElidedText` the
    // row laid the bar out from its own left edge, over the name.
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    l->setFixedWidth(56);
    row->addWidget(l);
    row->addSpacing(16);
    row->addWidget(new ShareTrack(color, fraction), 1, Qt::AlignVCenter);
    row->addSpacing(16);
    auto *a = kit::monoText(amount, 12, AT::textBody);
    // Fixed widths for the name, amount and share leave each bar the same room, so bars in rows of
    // equal width line up and can be compared.
    a->setFixedWidth(64);
    a->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(a);
    auto *s = kit::monoText(share, 12, AT::textDim);
    s->setFixedWidth(40);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(s);
    col->addLayout(row);
    // The rule separates rows, so the last one goes without.
    if (!last)
        col->addWidget(hairlineRule());
    return w;
}

QWidget *secBlock(const QString &title, QWidget *content)
{
    return kit::column({secHead(title), content}, 0);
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
    row->addWidget(Glyphs::label(Glyph::sparkle, 14, AT::accent), 0, Qt::AlignTop);
    row->addSpacing(8);
    auto *l = new FittedText(QStringLiteral("买家在看它,还没内容 → 去创作台拍它"), kit::uiFont(12, 400), AT::accent,
                             nullptr, 1.5, Qt::AlignLeft);
    row->addWidget(l, 1);
    return w;
}

QWidget *cardLabel(const QString &text)
{
    auto *l = kit::text(text, 11, 500, AT::textDim);
    kit::setLetterSpacing(l, 1.5);
    return l;
}

// One column of a bar chart. Its Ignored width policy lets a row with equal stretches share out
// the space without regard to the label's length.
QWidget *barCol(const QColor &color, const QString &label, bool highlighted, qreal value)
{
    auto *w = new QWidget;
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto *col = vbox(w);
    // A value of 75 fills half the height, and 150 or more fills it all; negative values give an
    // empty bar.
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
    // The animation only carries progress from 0 to 1. shownFraction() maps it onto m_from and
    // m_target, so a new target needs no new key values.
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(m_anim, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// Yields the height to paint now. Before the first show it is 0 when motion is on, while running
// it lies between the two ends, and otherwise it is the target. From 0.2 to 0.8 at progress 0.5 it
// gives 0.5. The clamp also covers targets outside 0 to 1, which are stored as given.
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
    if (fraction == m_target)
        return;
    // This has to be read before the target changes and the animation stops, since it depends on
    // both. A change in mid-run then continues from the height on screen instead of jumping.
    m_from = shownFraction();
    m_target = fraction;
    m_anim->stop();
    m_anim->setDuration(AT::dSlow());
    // Before the first show only the target is stored, and showEvent() starts the growth. With a
    // duration of 0 the bar goes straight to its target.
    if (m_started && m_anim->duration() > 0)
        m_anim->start();
    update();
}

void BarGrow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Growth from zero plays once per widget; hiding and showing it again does not replay it.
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
    QPainterPath track;
    // The path reaches 6 px below the widget, so its lower rounded corners fall outside and are
    // cut off by the clip.
    track.addRoundedRect(r.adjusted(0, 0, 0, 6), 6, 6); // rounded top, square bottom
    p.setClipRect(r);
    p.fillPath(track, AT::sunken);
    p.setClipPath(track);
    // setClipPath() replaced the earlier rectangle, so the rectangle is intersected again to keep
    // the fill inside both shapes.
    p.setClipRect(r, Qt::IntersectClip);
    const qreal h = r.height() * shownFraction();
    p.fillRect(QRectF(r.left(), r.bottom() - h + 1, r.width(), h), m_color);
}

// ---- bento ----

Bento::Bento(QWidget *child, qreal padding, qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    const int pad = qRound(padding);
    // The bottom margin grows by the shadow's room, because paintCard() ends the card that much
    // higher in the light theme; the padding inside the card stays even.
    auto *col = vbox(this, QMargins(pad, pad, pad, pad + shadowRoom()));
    if (child)
        col->addWidget(child);
    setObjectName(QStringLiteral("Bento"));
}

void Bento::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCard(p, QRectF(rect()), m_radius);
}

int Bento::shadowRoom()
{
    // Must equal the amount paintCard() takes off the bottom in the light theme, or the content
    // sits off centre in the card.
    return AT::isDark() ? 0 : 2;
}

// Paints the card surface into a given box. The painter belongs to the caller, so its state is
// saved and restored around the pen, brush and hint changes.
void Bento::paintCard(QPainter &p, const QRectF &box, qreal radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1 px border on pixel centres, which keeps it sharp under
    // antialiasing.
    QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (!AT::isDark()) {
        r.adjust(0, 0, 0, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0x0D141414));
        // For a light box of 100 x 50 the card spans 0.5 to 47.5 in height and the shadow 1.5 to
        // 49.5, over the full width. The shadow thus shows below the card yet stays inside the
        // box. It is drawn first so that the card covers the rest.
        p.drawRoundedRect(r.translated(0, 1).adjusted(-0.5, 0, 0.5, 1), radius, radius);
    }
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::card());
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}
