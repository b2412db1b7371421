/*
 * Builds and paints the small controls that the editor's panels are assembled from. The painted
 * ones work out their look on each paint from the values they hold, and hand taps and drags to
 * stored callbacks. A switch does not flip itself: it leaves its knob position with the kit, calls
 * back, and the switch built in its place picks that position up on its first paint. A slider does
 * own its value, from press to release. The builder functions return widgets without a parent, so
 * the caller has to place them in a layout or otherwise own them.
 */
#include "desktop/features/growth_video/editor/ge_controls.h"

#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/kit/base/ease_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/pieces/tapped_in_place.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A QLabel guesses by default whether its text is rich text. Forcing plain text shows a label
// containing something like "<b>" as typed.
QLabel *geLabelOf(const QString &text, const TextStyle &style, QWidget *parent = nullptr)
{
    QLabel *l = kit::text(text, style.font, style.color, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Leaves the glyph font and pen set on the painter, so a caller that draws text afterwards has to
// set its own again.
void paintGeGlyph(QPainter &p, const QRectF &box, char32_t glyph, qreal px, const QColor &color)
{
    p.setFont(Glyphs::font(px));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, Glyphs::text(glyph));
}

} // namespace

void geTooltip(QWidget *widget, const QString &text, int delayMs)
{
    // May be called again on the same widget: the text is replaced each time, but the delay object
    // is made once, so the first delay given stays in force. Empty text on a widget without a
    // delay object creates none.
    widget->setToolTip(kit::plainToolTip(text));
    if (!text.isEmpty() && !widget->findChild<TooltipDelay *>(QString(), Qt::FindDirectChildrenOnly))
        new TooltipDelay(widget, delayMs);
}

// --- switch --------------------------------------------------------------------

GeSwitch::GeSwitch(bool value, std::function<void(bool)> onChange, QWidget *parent)
    : QAbstractButton(parent), m_onChange(std::move(onChange)), m_knob(value ? 1 : 0)
{
    setCheckable(true);
    setChecked(value);
    // An empty callback disables the button, so clicks never reach nextCheckState; painting then
    // dims the whole switch to 40 %.
    setEnabled(bool(m_onChange));
    setCursor(m_onChange ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(34, 20);
    m_tween = ease_look::fade(this, 120);
    // Starts the animation at rest on the switch's own value, so a switch that replaces nothing is
    // drawn in place without sliding.
    m_tween->jump(m_knob);
}

void GeSwitch::nextCheckState()
{
    // The switch does not change by itself: the caller builds it again with the new value.
    if (m_onChange) {
        // Has to run before the callback, which may already rebuild the panel and with it this
        // switch. The position left is the old one, 1 for on and 0 for off.
        kit::leaveTapped(this, isChecked() ? 1 : 0);
        // The local copy keeps the function alive while it runs, even if the call destroys this
        // switch and its member.
        const std::function<void(bool)> change = m_onChange;
        change(!isChecked());
    }
}

void GeSwitch::paintEvent(QPaintEvent *)
{
    if (!m_painted) {
        // First drawn where the tapped switch stood, with the value it turned to: slide there.
        m_painted = true;
        // Asked once, at the first paint. For a switch just turned on, m_knob is 1 and the
        // position taken over is 0, so the tween jumps to 0 and runs to 1.
        if (const std::optional<qreal> from = kit::takeTapped(this, m_knob)) {
            m_tween->jump(*from);
            m_tween->to(m_knob);
        }
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_onChange)
        p.setOpacity(0.4);
    const qreal t = m_tween->value();
    const QColor track = mix(AT::whiteA15, AT::primary, t);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(QRectF(0, 0, 34, 20), 10, 10);
    // The 16 px knob travels 14 px: x is 2 when off and 16 when on, which leaves 2 px free at
    // either end of the 34 px track.
    const qreal x = 2 + t * 14;
    // The knob's soft shadow: black at 15 %, 1 px down, its edge blurred over 2 px.
    QRadialGradient shade(QPointF(x + 8, 11), 10);
    shade.setColorAt(0, QColor(0, 0, 0, 38));
    // 0.8 of the 10 px radius is 8 px, the knob's own radius, so the shadow is full under the knob
    // and fades out over the last 2 px.
    shade.setColorAt(0.8, QColor(0, 0, 0, 38));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawEllipse(QPointF(x + 8, 11), 10, 10);
    p.setBrush(mix(QColor(Qt::white), AT::onPrimary, t));
    p.drawEllipse(QRectF(x, 2, 16, 16));
}

// --- slider --------------------------------------------------------------------

GeSlider::GeSlider(double value, double min, double max, std::function<void(double)> onChange,
                   std::function<void(double)> onEnd, bool enabled, QWidget *parent)
    : QWidget(parent), m_value(value), m_min(min), m_max(max > min ? max : min + 1), m_onChange(std::move(onChange)),
      m_onEnd(std::move(onEnd)), m_enabled(enabled)
{
    setFixedHeight(28);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void GeSlider::setValue(double value)
{
    // Rebuilds or playback may push values during a drag; they are dropped, not queued, so the
    // knob stays under the pointer.
    if (m_drag || value == m_value)
        return;
    m_value = value;
    update();
}

double GeSlider::shown() const
{
    // The value is stored as given and clamped only here. With a range of 0 to 100, a value of 150
    // draws at 100 while m_value stays 150 until a drag or setValue replaces it.
    return std::clamp(m_value, m_min, m_max);
}

double GeSlider::valueAt(qreal x) const
{
    // The track is inset by 14 px, the radius of the drag halo, so the halo is not cut off at
    // either end. The lower bound on the right edge keeps the division below from reaching zero in
    // a very narrow widget.
    const qreal left = 14, right = std::max<qreal>(left + 1, width() - 14);
    const double f = std::clamp((x - left) / (right - left), 0.0, 1.0);
    // At a width of 160 the track runs from 14 to 146. A pointer at 80 gives 66 / 132 = 0.5, which
    // is 50 in a range of 0 to 100. Positions beyond the track give the minimum or maximum.
    return m_min + f * (m_max - m_min);
}

void GeSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Must stay the same track as in valueAt, or the knob would drift away from the pointer during
    // a drag.
    const qreal left = 14, right = std::max<qreal>(left + 1, width() - 14), cy = height() / 2.0;
    // The inverse of valueAt: 25 in a range of 0 to 100 at width 160 lands at 14 + 0.25 * 132 =
    // 47. The constructor keeps the maximum above the minimum, so the divisor is not zero.
    const qreal x = left + (shown() - m_min) / (m_max - m_min) * (right - left);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::hairline);
    p.drawRoundedRect(QRectF(left, cy - 1.5, right - left, 3), 1.5, 1.5);
    p.setBrush(m_enabled ? AT::primary : AT::whiteA15);
    p.drawRoundedRect(QRectF(left, cy - 1.5, x - left, 3), 1.5, 1.5);
    if (m_drag) {
        p.setBrush(kit::withAlpha(AT::primary, 0.08));
        p.drawEllipse(QPointF(x, cy), 14, 14);
    }
    p.setBrush(m_enabled ? AT::primary : AT::textFaint);
    const qreal r = m_enabled ? 7 : 6;
    p.drawEllipse(QPointF(x, cy), r, r);
}

void GeSlider::mousePressEvent(QMouseEvent *e)
{
    if (!m_enabled || e->button() != Qt::LeftButton)
        return;
    // A press anywhere on the widget starts a drag and moves the knob there at once; it need not
    // hit the knob.
    m_drag = true;
    m_value = valueAt(e->position().x());
    update();
    if (m_onChange)
        m_onChange(m_value);
}

void GeSlider::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_drag)
        return;
    m_value = valueAt(e->position().x());
    update();
    if (m_onChange)
        m_onChange(m_value);
}

void GeSlider::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_drag)
        return;
    // Cleared before the callback, so a setValue made from within it is accepted again.
    m_drag = false;
    m_value = valueAt(e->position().x());
    update();
    if (m_onEnd) {
        // The final value goes to the end callback only; the change callback is not called for the
        // release. The copy outlives the slider should the callback destroy it.
        const std::function<void(double)> end = m_onEnd;
        end(m_value);
    }
}

// --- buttons -------------------------------------------------------------------

GeIconBtn::GeIconBtn(char32_t glyph, GeIconBtnOptions o, QWidget *parent)
    : GvPressable(parent), m_glyph(glyph), m_o(std::move(o))
{
    setFixedSize(m_o.box, m_o.box);
    // The disabled action is used only when there is no real one. The button then still takes
    // taps, while enabled() looks at the real action alone and keeps it drawn faint and without
    // hover.
    if (m_o.onTap)
        onTap = m_o.onTap;
    else if (m_o.onDisabledTap)
        onTap = m_o.onDisabledTap;
    setCursor(m_o.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!m_o.tooltip.isEmpty())
        geTooltip(this, m_o.tooltip, m_o.tooltipDelay);
}

QColor GeIconBtn::iconColor() const
{
    if (!enabled())
        return AT::textFaint;
    if (m_o.color)
        return *m_o.color;
    return m_o.danger ? AT::rose : AT::textMut;
}

void GeIconBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels, which keeps it sharp and inside
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (enabled() && hoverLevel() > 0) {
        p.setPen(Qt::NoPen);
        // The hover colour is already translucent, so its own alpha is scaled: the fill fades in
        // from nothing up to that alpha.
        p.setBrush(kit::withAlpha(AT::whiteA05, AT::whiteA05.alphaF() * hoverLevel()));
        p.drawRoundedRect(r, 6, 6);
    }
    if (m_o.bordered) {
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 6, 6);
    }
    paintGeGlyph(p, rect(), m_glyph, m_o.icon, iconColor());
}

GeActionBtn::GeActionBtn(QString label, char32_t glyph, GeActionBtnOptions o, QWidget *parent)
    : GvPressable(parent), m_label(std::move(label)), m_glyph(glyph), m_o(std::move(o))
{
    setFixedHeight(30);
    setAccessibleName(m_label); // painted: the label is its name for screen readers
    if (m_o.onTap)
        onTap = m_o.onTap;
    else if (m_o.onDisabledTap)
        onTap = m_o.onDisabledTap;
    setCursor(m_o.onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!m_o.tooltip.isEmpty())
        geTooltip(this, m_o.tooltip, 450);
}

QColor GeActionBtn::contentColor() const
{
    if (!enabled())
        return AT::textFaint;
    return m_o.danger ? AT::rose : AT::text;
}

QSize GeActionBtn::sizeHint() const
{
    const QFontMetrics fm(AT::caption(QColor(), 500).font);
    // Left padding 10, glyph 14, gap 5, label, right padding 10. The paint code relies on the same
    // sums: the label starts at 29 and loses 39 of the width. A label 40 px wide gives a button 79
    // px wide.
    return {10 + 14 + 5 + fm.horizontalAdvance(m_label) + 10, 30};
}

void GeActionBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = enabled() ? hoverLevel() : 0;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(mix(AT::hairline, AT::whiteA15, h), 1));
    p.setBrush(mix(AT::surface, AT::whiteA05, h));
    p.drawRoundedRect(r, 10, 10);
    paintGeGlyph(p, QRectF(10, 0, 14, height()), m_glyph, 14, contentColor());
    p.setFont(AT::caption(QColor(), 500).font);
    p.setPen(contentColor());
    p.drawText(QRectF(29, 0, width() - 39, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

// --- rows and heads ------------------------------------------------------------

QWidget *geRow(const QString &label, const std::optional<QString> &sub, std::optional<QColor> subColor,
               QWidget *trailing, bool enabled)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("geRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 7, 0, 7);
    h->setSpacing(12);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(geLabelOf(label, AT::body(enabled ? AT::text : AT::textFaint)));
    if (sub && !sub->isEmpty()) {
        const TextStyle cap = AT::caption(subColor.value_or(AT::textDim));
        auto *s = new FittedText(*sub, cap.font, cap.color, nullptr, 1.45, Qt::AlignLeft);
        s->setObjectName(QStringLiteral("geRowSub"));
        col->addWidget(s);
    }
    // The text column takes all spare width, which pushes the trailing control to the right end.
    h->addLayout(col, 1);
    if (trailing)
        h->addWidget(trailing);
    return row;
}

QWidget *gePanelHead(const QString &title, const std::optional<QString> &sub, QWidget *trailing)
{
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("gePanelHead"));
    head->setFixedHeight(44);
    auto *v = new QVBoxLayout(head);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The title row in a widget of its own: a layout of fixed-height items alone would stop
    // short of the head's height and leave the hairline above its foot.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 16, 0);
    line->setSpacing(0);
    QFont f = AT::title().font;
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    line->addWidget(kit::text(title, f, AT::text));
    if (sub && !sub->isEmpty()) {
        line->addSpacing(8);
        const TextStyle cap = AT::caption(AT::textDim);
        auto *s = new ElidedText(*sub, cap.size(), cap.font.weight(), cap.color);
        s->setObjectName(QStringLiteral("gePanelHeadSub"));
        // With the horizontal hint ignored, a long sub-title cannot widen the panel; it gets the
        // width left over and is elided to it.
        s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(s, 1);
    } else {
        // Without a sub-title nothing else would stretch, so this keeps the trailing control at
        // the right end.
        line->addStretch(1);
    }
    if (trailing)
        line->addWidget(trailing);
    v->addWidget(row, 1);
    v->addWidget(kit::rule(AT::hairline));
    return head;
}

GeHintBar::GeHintBar(QString message, std::optional<QString> actionLabel, std::function<void()> tap, bool warn,
                     QWidget *parent)
    : GvPressable(parent), m_warn(warn)
{
    onTap = std::move(tap);
    // Reads the inherited member just assigned; the parameter has been moved from and can no
    // longer be tested.
    setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(8);
    const TextStyle cap = AT::caption(warn ? AT::rose : AT::textMut);
    auto *m = new FittedText(message, cap.font, cap.color, nullptr, 1.45, Qt::AlignLeft);
    m->setObjectName(QStringLiteral("geHintBarMessage"));
    h->addWidget(m, 1);
    if (actionLabel)
        h->addWidget(geLabelOf(*actionLabel, AT::caption(AT::text, 600)));
}

void GeHintBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_warn) {
        p.setPen(QPen(kit::withAlpha(AT::rose, 0.45), 1));
        p.setBrush(AT::surface);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::sunken);
    }
    p.drawRoundedRect(r, 10, 10);
}

// --- builders ------------------------------------------------------------------

QWidget *geDivider(int top, int bottom)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, top, 0, bottom);
    v->addWidget(kit::rule(AT::hairline));
    return w;
}

void gePaintChosenRing(QWidget *w)
{
    // Opens its own painter on the widget, so it may be called only from that widget's paint
    // event, after any other painter on it has ended.
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::primary, 2));
    p.setBrush(Qt::NoBrush);
    // The 2 px pen is centred on its path, so an inset of 1 px puts the ring's outer edge exactly
    // on the widget's edge.
    p.drawRoundedRect(QRectF(w->rect()).adjusted(1, 1, -1, -1), 6, 6);
}

QLabel *geDeskText(const QString &text, const TextStyle &style)
{
    QLabel *l = kit::text(text, style.font, style.color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QWidget *geValueLabel(const QString &label, const QString &value, int top)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, top, 0, 0);
    h->addWidget(geLabelOf(label, AT::caption(AT::textMut)), 1);
    h->addWidget(kit::monoText(value, 12, AT::text, 500));
    return w;
}

QWidget *geStepper(const QString &label, const QString &value, std::function<void()> onMinus,
                   std::function<void()> onPlus)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(geLabelOf(label, AT::body(AT::text)), 1);
    // An empty callback leaves this button disabled, which is how a caller shows that the value is
    // at its lower end; the plus button works alike.
    h->addWidget(new GeIconBtn(geglyph::kMinus, {.onTap = std::move(onMinus), .bordered = true, .box = 28, .icon = 14}));
    QLabel *v = kit::monoText(value, 13, AT::text, 500);
    v->setAlignment(Qt::AlignCenter);
    // The fixed slot keeps the minus button from shifting under the pointer when the value gets
    // longer or shorter.
    v->setFixedWidth(64);
    h->addWidget(v);
    h->addWidget(new GeIconBtn(Glyphs::codePoint(Glyph::plus), {.onTap = std::move(onPlus), .bordered = true, .box = 28, .icon = 14}));
    return w;
}

QWidget *geWrap(const QList<QWidget *> &children, int spacing, int runSpacing)
{
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, spacing, runSpacing);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setCrossCentred(true);
    for (QWidget *c : children)
        flow->addWidget(c);
    QSizePolicy policy = w->sizePolicy();
    // A narrower row wraps into more runs and grows taller, so enclosing layouts have to ask for
    // the height at a given width.
    policy.setHeightForWidth(true);
    w->setSizePolicy(policy);
    return w;
}

void geInputDecoration(QWidget *field, const QString &hint, std::optional<int> inset)
{
    const QString padding = inset ? QStringLiteral("%1px").arg(*inset) : QStringLiteral("10px 12px");
    auto *plain = qobject_cast<QPlainTextEdit *>(field);
    auto *line = qobject_cast<QLineEdit *>(field);
    // The class name becomes the style sheet's selector, which keeps the border and padding off
    // the field's child widgets. Whatever is not a QPlainTextEdit is styled as a QLineEdit.
    const QString cls = plain ? QStringLiteral("QPlainTextEdit") : QStringLiteral("QLineEdit");
    if (plain)
        plain->setPlaceholderText(hint);
    else if (line)
        line->setPlaceholderText(hint);
    field->setFont(AT::body().font);
    if (line)
        line->setTextMargins(0, 0, 0, 0);
    // All five values are filled in by one call, so text inserted for one marker is not scanned
    // for others. HexArgb keeps the alpha of translucent theme colours. On focus the border takes
    // the text colour.
    field->setStyleSheet(QStringLiteral("%4 { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                                        " padding: %5; }"
                                        "%4:focus { border-color: %2; }")
                             .arg(AT::surface.name(QColor::HexArgb), AT::text.name(QColor::HexArgb),
                                  AT::hairline.name(QColor::HexArgb), cls, padding));
    // The style sheet names no colour for the hint, so it is set through the palette.
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    field->setPalette(pal);
}

QWidget *geImg(const QString &url, int height, int width)
{
    // The parameters come height first, then width; both are plain ints, so a swapped call still
    // compiles.
    NetImg::Settings s;
    s.url = url;
    s.width = width;
    s.height = height;
    s.radius = 4;
    s.fit = NetImg::Fit::Cover;
    return new NetImg(s);
}
