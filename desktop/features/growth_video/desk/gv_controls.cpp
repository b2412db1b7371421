/*
 * Draws the small painted controls of the desk (buttons, chips, segments, pills, check rows,
 * setting rows) and keeps a selection change smooth when the controls are built again. Most of
 * them share one base that handles hover, press and tap and holds a tween each for hover and
 * selection. They take their value at construction and don't change it when tapped: the tap calls
 * out, and the caller shows the new state. Just before that call the base records the looks in a
 * list shared by the process, and a new chip, segment or pill claims its look there at its first
 * paint.
 */
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"

#include "desktop/kit/base/ease_look.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>
#include <utility>

namespace {

QFont px(int size, int weight)
{
    return gvui::font(size, weight);
}

using gvui::roundedBox;

// The width a label needs in `font`, its fractional advance rounded up: `QFontMetrics::horizontalAdvance`
// rounds to the nearest pixel, and `elidedText` cuts a label given that width when it rounded down.
int labelWidth(const QString &label, const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(label)));
}

// The colour goes in through the palette's WindowText role, so no style sheet is involved.
QLabel *plain(const QString &text, int size, int weight, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // QLabel guesses the format by default, so a text holding something like <b> would be read as
    // rich text; this shows it literally.
    l->setTextFormat(Qt::PlainText);
    l->setFont(px(size, weight));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// The looks the selectable controls of a window showed when one of them was tapped: the tap
// builds them again, and each new one takes up the look of the one that stood in its place.
struct LeftLook {
    // Turns null when the window is destroyed, so an entry left over from it matches no live
    // control.
    QPointer<QWidget> window;
    QByteArray cls;
    QString key;
    // The control's centre in window coordinates, which stay comparable after its parent was
    // replaced.
    QPointF at;
    // The selection level at the moment of the tap, from 0 to 1; it lies between them when a tween
    // was still running.
    qreal level = 0;
};
// One list for all windows. It holds the looks of the latest tap only, so a tap in one window
// drops what another had not yet claimed.
QList<LeftLook> &leftLooks()
{
    static QList<LeftLook> looks;
    return looks;
}

} // namespace

GvPressable::GvPressable(QWidget *parent)
    : QWidget(parent), m_hoverTween(ease_look::fade(this, kHoverMs)), m_selectTween(new Tween(this, kHoverMs))
{
}

qreal GvPressable::hoverLevel() const
{
    return m_hoverTween->value();
}

qreal GvPressable::selectedLevel() const
{
    return m_selectTween->value();
}

// Jumps without animating, so a control that finds no earlier look stands at its final level from
// the first paint. carryLook later reads m_selectedOn as the level to animate to.
void GvPressable::setSelectedLook(bool on)
{
    m_selectedOn = on;
    m_selectTween->jump(on ? 1 : 0);
}

// Called from paintEvent, not from a constructor, because the place in the window is known only
// once the layout has run. The flag lets the first paint alone search, so later repaints don't
// restart the tween or claim another entry.
void GvPressable::carryLook()
{
    if (std::exchange(m_carried, true))
        return;
    // A subclass without Q_OBJECT, such as SegCell, reports its base's class name here, so for it
    // the key and the place do the telling apart.
    const QByteArray cls = metaObject()->className();
    const QString key = lookKey();
    const QPointF at = mapTo(window(), QPointF(rect().center()));
    QList<LeftLook> &looks = leftLooks();
    // The nearest that stood at about this place with the same label.
    qsizetype best = -1;
    // The centre may have moved by less than 48 px, as when a label changes weight and shifts its
    // neighbours. The limit shrinks with each match: with candidates at 30 and 12 px, the one at
    // 12 wins.
    qreal bestDistance = 48;
    for (qsizetype i = 0; i < looks.size(); ++i) {
        const LeftLook &l = looks.at(i);
        const qreal d = QLineF(l.at, at).length();
        if (l.window == window() && l.cls == cls && l.key == key && d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best < 0)
        return;
    // Taking the entry out of the list keeps a second control with the same label nearby from
    // claiming the same look.
    const qreal from = looks.takeAt(best).level;
    const qreal to = m_selectedOn ? 1 : 0;
    // qFuzzyCompare is of no use when one side is 0, hence the 1 added to both. With equal levels
    // nothing moves, since setSelectedLook already jumped there.
    if (qFuzzyCompare(1 + from, 1 + to))
        return;
    // Starts at the old look and runs to the new. If the choice moves from A to B, the new A goes
    // from 1 to 0 while the new B goes from 0 to 1.
    m_selectTween->jump(from);
    m_selectTween->to(to);
}

void GvPressable::enterEvent(QEnterEvent *)
{
    m_hover = true;
    ease_look::follow(m_hoverTween, this, true);
    update();
}

void GvPressable::leaveEvent(QEvent *)
{
    m_hover = false;
    ease_look::follow(m_hoverTween, this, false);
    update();
}

void GvPressable::mousePressEvent(QMouseEvent *e)
{
    // A control without onTap never arms, so disabled ones need no check of their own on release.
    m_pressed = e->button() == Qt::LeftButton && onTap;
    if (m_pressed)
        update();
    QWidget::mousePressEvent(e);
}

void GvPressable::mouseReleaseEvent(QMouseEvent *e)
{
    // Letting go outside the control cancels the tap.
    const bool click = m_pressed && rect().contains(e->position().toPoint());
    if (m_pressed)
        update();
    m_pressed = false;
    if (click && onTap) {
        QList<LeftLook> &looks = leftLooks();
        looks.clear();
        // Takes the whole window, not just the tapped control, because a choice also changes the
        // look of the one that was selected before. It must run ahead of the tap, which may delete
        // these controls. Hidden ones and those with an empty key are left out.
        for (GvPressable *c : window()->findChildren<GvPressable *>())
            if (const QString key = c->lookKey(); !key.isEmpty() && c->isVisible())
                looks.append({c->window(), c->metaObject()->className(), key, c->mapTo(c->window(), QPointF(c->rect().center())),
                              c->selectedLevel()});
        const std::function<void()> tap = onTap; // the tap may rebuild the caller, this control with it
        // The control may be gone when this returns, so nothing after it touches a member or calls
        // the base handler.
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// --- button ---------------------------------------------------------------------

GvButton::GvButton(QString label, std::function<void()> tap, GvButtonOptions o, QWidget *parent)
    : GvPressable(parent), m_label(std::move(label)), m_tap(std::move(tap)), m_o(o)
{
    setObjectName(QStringLiteral("gvButton"));
    // Without onTap the base ignores presses. This is decided once, here, so a button that becomes
    // busy or enabled has to be built again.
    if (active()) {
        onTap = m_tap;
        setCursor(Qt::PointingHandCursor);
    }
    setSizePolicy(m_o.expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(int(m_o.height));
    setAttribute(Qt::WA_Hover);
    if (m_o.busy) {
        // This place is provisional: paintEvent moves the spinner beside the centred label.
        auto *spin = new Spinner(12, 1.6, contentColor(), this);
        spin->move(14, int((m_o.height - 12) / 2));
    }
}

// A button with no tap counts as inactive too, though it keeps the colours of an enabled one.
bool GvButton::active() const
{
    return m_o.enabled && !m_o.busy && m_tap;
}

QColor GvButton::fillColor() const
{
    // Only an active button shows a hover fill; the border follows the pointer either way.
    const qreal hover = active() ? hoverLevel() : 0;
    // A busy primary button keeps its full colour, since only disabling greys it; its hover is
    // held at 0 above.
    if (m_o.primary) {
        if (!m_o.enabled)
            return AT::whiteA08;
        return mix(AT::primary, mix(AT::primary, AT::onPrimary, 0.1), hover);
    }
    return mix(AT::surface, AT::whiteA05, hover);
}

QColor GvButton::borderColor() const
{
    if (m_o.primary)
        return QColor();
    if (!m_o.enabled)
        return AT::whiteA05;
    return mix(AT::hairline, AT::whiteA15, hoverLevel());
}

QColor GvButton::contentColor() const
{
    if (!m_o.enabled)
        return AT::textFaint;
    return m_o.primary ? AT::onPrimary : AT::text;
}

QSize GvButton::sizeHint() const
{
    // As wide as the paint needs: the spinner 12 px, an icon 15, then 6 before the label, and the label's
    // advance rounded up (a rounded-down width elides it).
    const int lead = m_o.busy ? 12 + 6 : !m_o.icon.isEmpty() ? 15 + 6 : 0;
    // The 28 is 14 px of room on either side. With an icon and a label 50.2 px wide this gives 28
    // + 21 + 51 = 100.
    return QSize(28 + lead + labelWidth(m_label, px(13, m_o.primary ? 600 : 500)), int(m_o.height));
}

// Undoes the sum in sizeHint, so the two must use the same padding and lead. At 100 px with an
// icon, 51 remain and a label of 50.2 fits; at 80 only 31 remain and it is cut. The floor at 0
// covers a button narrower than its padding.
QString GvButton::shownLabel() const
{
    const int leadW = m_o.busy ? 12 + 6 : !m_o.icon.isEmpty() ? 15 + 6 : 0;
    return QFontMetrics(px(13, m_o.primary ? 600 : 500))
        .elidedText(m_label, Qt::ElideRight, std::max(0, width() - 28 - leadW));
}

void GvButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    roundedBox(p, QRectF(rect()), 10, fillColor(), borderColor(), 1);
    const QFont f = px(13, m_o.primary ? 600 : 500);
    const QFontMetrics m(f);
    const bool lead = m_o.busy || !m_o.icon.isEmpty();
    const int leadW = lead ? (m_o.busy ? 12 : 15) + 6 : 0;
    const QString label = shownLabel();
    const int contentW = leadW + m.horizontalAdvance(label);
    // Centres lead and label as one block: in a 100 px button with an icon and a label measured at
    // 50, x is (100 - 71) / 2 = 14.
    int x = (width() - contentW) / 2;
    p.setPen(contentColor());
    if (!m_o.busy && !m_o.icon.isEmpty()) {
        p.setFont(Glyphs::font(15));
        p.drawText(QRect(x, 0, 15, height()), Qt::AlignCenter, m_o.icon);
    }
    // Busy wins over an icon, which is then not drawn. The spinner is a child widget that paints
    // itself, so it is only moved here.
    if (m_o.busy) {
        if (auto *spin = findChild<Spinner *>())
            spin->move(x, (height() - 12) / 2);
    }
    p.setFont(f);
    // The rectangle runs past the right edge on purpose of no cut: the text is left-aligned and
    // already shortened to fit.
    p.drawText(QRect(x + leadW, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

// --- dot ------------------------------------------------------------------------

namespace {

class DotView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::surface, 1.5));
        p.setBrush(AT::rose);
        // The 1.5 px pen reaches 0.75 px beyond the ellipse on each side, so the ring spans 0 to
        // 11 and just fills the fixed size set in gvDot.
        p.drawEllipse(QRectF(0.75, 0.75, 9.5, 9.5));
    }
};

} // namespace

QWidget *gvDot(QWidget *parent)
{
    auto *d = new DotView(parent);
    d->setObjectName(QStringLiteral("gvDot"));
    d->setFixedSize(11, 11);
    return d;
}

// --- chip -------------------------------------------------------------------------

GvChip::GvChip(QString label, bool selected, std::function<void()> tap, QWidget *parent)
    : GvPressable(parent), m_label(std::move(label)), m_selected(selected)
{
    setObjectName(QStringLiteral("gvChip"));
    setSelectedLook(selected);
    // Set for a selected chip as well, so tapping it again calls the callback, unlike a selected
    // segment.
    onTap = std::move(tap);
    setFixedHeight(30);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

QSize GvChip::sizeHint() const
{
    // The selected weight is wider, so a chip's width depends on its selection, and its neighbours
    // may shift when it is built again.
    return QSize(24 + labelWidth(m_label, px(12, m_selected ? 600 : 400)), 30);
}

void GvChip::paintEvent(QPaintEvent *)
{
    carryLook();
    QPainter p(this);
    QColor fill, border, ink;
    if (AT::dark) {
        const QColor gold = QColor::fromRgba(0xFFB8924A);
        fill = gold;
        fill.setAlphaF(0.12f);
        border = gold;
        border.setAlphaF(0.45f);
        ink = gold;
    } else {
        fill = border = AT::primary;
        ink = AT::onPrimary;
    }
    // From the plain look (with its hover) to the selected one.
    const qreal s = selectedLevel();
    // At s = 0 this is the plain fill with its hover, at 1 the selected one. A selected chip
    // leaves hover out, so the pointer can't tint it while the tween runs.
    fill = mix(mix(AT::surface, AT::whiteA05, m_selected ? 0 : hoverLevel()), fill, s);
    border = mix(AT::hairline, border, s);
    ink = mix(AT::textMut, ink, s);
    roundedBox(p, QRectF(rect()), height() / 2.0, fill, border, 1);
    p.setPen(ink);
    // The weight can't be blended, so it switches at once while the colours fade.
    p.setFont(px(12, m_selected ? 600 : 400));
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

// --- segmented control --------------------------------------------------------------

namespace {

// One segment of GvSeg. It paints only its raised surface and label; the sunken ground and the
// shadow belong to the frame behind it.
class SegCell : public GvPressable {
public:
    SegCell(QString label, bool selected, bool compact, QWidget *parent)
        : GvPressable(parent), m_label(std::move(label)), m_selected(selected), m_compact(compact)
    {
        setFixedHeight(compact ? 24 : 26);
        setSelectedLook(selected);
    }
    QSize sizeHint() const override
    {
        return QSize((m_compact ? 16 : 20) + QFontMetrics(px(12, m_selected ? 600 : 400)).horizontalAdvance(m_label),
                     m_compact ? 24 : 26);
    }

protected:
    // The label is what carryLook matches by, so segments of one control need different labels to
    // be told apart reliably.
    QString lookKey() const override { return m_label; }
    void paintEvent(QPaintEvent *) override
    {
        carryLook();
        QPainter p(this);
        if (const qreal s = selectedLevel(); s > 0) {
            QColor raised = AT::surface;
            // Scales the surface's own alpha, so at level 0.25 the raised cell has a quarter of
            // its opacity and the sunken frame shows through.
            raised.setAlphaF(raised.alphaF() * s);
            roundedBox(p, QRectF(rect()), 6, raised, QColor(), 0);
        }
        p.setPen(mix(AT::textMut, AT::text, selectedLevel()));
        p.setFont(px(12, m_selected ? 600 : 400));
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    bool m_selected;
    bool m_compact;
};

// The sunken frame, and under its raised cell that cell's soft shadow, 1 px lower: the shadow
// falls outside the cell, which keeps its whole height.
class SegFrame : public QWidget {
public:
    using QWidget::QWidget;
    // The selected cell, or null when no option matches the value; then no shadow is drawn.
    QPointer<QWidget> raised;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        roundedBox(p, QRectF(rect()), 8, AT::sunken, QColor(), 0);
        if (raised) {
            // 1 px down, blurred over 2 px: it shows as a soft line under the cell and a faint edge
            // beside it.
            p.setRenderHint(QPainter::Antialiasing);
            // The cell is a child of this frame, so its geometry is already in the frame's
            // coordinates, and it paints after the frame and covers the shadow's middle.
            kit::paintShadow(p, QRectF(raised->geometry()), 6, QColor::fromRgba(0x1A141414), QPointF(0, 1), 2);
        }
    }
};

} // namespace

GvSeg::GvSeg(QList<GvSegOption> options, QVariant value, std::function<void(const QVariant &)> onChange, bool compact,
             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gvSeg"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new SegFrame(this);
    auto *row = new QHBoxLayout(frame);
    // The 3 px margin shows the sunken frame around the cells and leaves room for the shadow. It
    // makes the control 32 px high, or 30 when compact.
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    for (const GvSegOption &o : options) {
        // If several options equal the value, each looks selected, but only the last one gets the
        // shadow.
        const bool selected = o.value == value;
        auto *cell = new SegCell(o.label, selected, compact, frame);
        if (selected)
            frame->raised = cell;
        // The selected cell gets no tap, so onChange is called only with a value other than the
        // current one.
        if (!selected && onChange) {
            const QVariant v = o.value;
            cell->onTap = [onChange, v] { onChange(v); };
            cell->setCursor(Qt::PointingHandCursor);
        }
        row->addWidget(cell);
        m_cells.append(cell);
    }
    outer->addWidget(frame);
    // Takes up the spare width, so the frame keeps its natural size at the left.
    outer->addStretch(1);
}

GvPressable *GvSeg::cell(int i) const
{
    // Gives null for an index out of range.
    return m_cells.value(i);
}

// --- pill -------------------------------------------------------------------------

GvPill::GvPill(QString label, bool selected, bool enabled, std::function<void()> tap, std::optional<double> maxWidth,
               QWidget *parent)
    : GvPressable(parent), m_label(std::move(label)), m_selected(selected), m_enabled(enabled), m_max(maxWidth)
{
    setObjectName(QStringLiteral("gvPill"));
    setSelectedLook(selected);
    // A disabled pill drops the callback but can still show as selected.
    if (enabled) {
        onTap = std::move(tap);
        setCursor(Qt::PointingHandCursor);
    }
    setMinimumHeight(28);
    setAttribute(Qt::WA_Hover);
    if (m_max)
        setMaximumWidth(int(*m_max));
}

QSize GvPill::sizeHint() const
{
    // With a maximum of 120 and a label of 130.4 px, the wish of 20 + 131 = 151 is held to 120,
    // and shownLabel then cuts the label to 100.
    int w = 20 + labelWidth(m_label, px(12, m_selected ? 600 : 400));
    if (m_max)
        w = std::min(w, int(*m_max));
    return QSize(w, 28);
}

QString GvPill::shownLabel() const
{
    return QFontMetrics(px(12, m_selected ? 600 : 400)).elidedText(m_label, Qt::ElideRight, std::max(0, width() - 20));
}

void GvPill::paintEvent(QPaintEvent *)
{
    carryLook();
    QPainter p(this);
    // From the plain look (with its hover) to the selected one.
    const qreal s = selectedLevel();
    const QColor plain = mix(AT::surface, AT::whiteA05, m_enabled && !m_selected ? hoverLevel() : 0);
    // The border thickens with the selection too, from 1 to 1.2 px.
    roundedBox(p, QRectF(rect()), height() / 2.0, mix(plain, AT::selectWash, s), mix(AT::hairline, AT::primary, s), 1 + 0.2 * s);
    // The disabled ink ignores the selection level, so a selected disabled pill keeps faint text
    // on the selected fill.
    p.setPen(!m_enabled ? AT::textFaint : mix(AT::textMut, AT::text, s));
    const QFont f = px(12, m_selected ? 600 : 400);
    p.setFont(f);
    p.drawText(rect().adjusted(10, 4, -10, -4), Qt::AlignCenter, shownLabel());
}

// --- check row --------------------------------------------------------------------

GvCheck::GvCheck(QString label, bool value, std::function<void(bool)> onChange, std::optional<QString> disabledReason,
                 QWidget *parent)
    : GvPressable(parent), m_label(std::move(label)), m_value(value), m_reason(std::move(disabledReason)),
      m_box(new ExportCheck(value && !m_reason, this))
{
    setObjectName(QStringLiteral("gvCheck"));
    // Lets clicks on the box fall through to the row, which handles the tap for box and label
    // alike.
    m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box->setFixedSize(16, 16);
    if (m_reason) {
        auto *faded = new QGraphicsOpacityEffect(m_box);
        faded->setOpacity(0.4);
        m_box->setGraphicsEffect(faded);
    }
    // A reason makes the row inert even when a callback was given.
    if (!m_reason && onChange) {
        // Sends the opposite of the value given at construction: a row built with true calls
        // onChange(false), and does so again on a second tap until it is rebuilt.
        onTap = [onChange, value] { onChange(!value); };
        setCursor(Qt::PointingHandCursor);
    }
    setMinimumHeight(26);
}

QSize GvCheck::sizeHint() const
{
    // Box and gap make 22 px, the x at which paintEvent starts the label; change them together.
    int w = 16 + 6 + QFontMetrics(px(12, 400)).horizontalAdvance(m_label);
    if (m_reason)
        w += 4 + QFontMetrics(px(11, 400)).horizontalAdvance(QStringLiteral("· ") + *m_reason);
    return QSize(w, 26);
}

void GvCheck::resizeEvent(QResizeEvent *e)
{
    GvPressable::resizeEvent(e);
    // The box is not in a layout, so it is centred again at each resize.
    m_box->move(0, (height() - 16) / 2);
}

void GvCheck::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont f = px(12, 400);
    p.setFont(f);
    p.setPen(m_reason ? AT::textFaint : AT::textMut);
    const int x = 22;
    p.drawText(QRect(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    if (m_reason) {
        p.setFont(px(11, 400));
        p.setPen(AT::textFaint);
        // The reason follows the label by 4 px: a label 60 px wide puts it at 22 + 60 + 4 = 86.
        // sizeHint adds up the same parts.
        p.drawText(QRect(x + QFontMetrics(f).horizontalAdvance(m_label) + 4, 0, width(), height()),
                   Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("· ") + *m_reason);
    }
}

// --- settings row ------------------------------------------------------------------

GvSetRow::GvSetRow(QString label, QWidget *value, std::function<void()> tap, bool first, QWidget *parent)
    : QWidget(parent), m_first(first)
{
    setObjectName(QStringLiteral("gvSetRow"));
    // Built without a parent because its place depends on the tap: it goes into the Interactive
    // when there is one, else straight into this row.
    auto *content = new QWidget;
    content->setMinimumHeight(40);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(plain(label, 13, 400, AT::textDim, content));
    row->addStretch(1);
    if (value) {
        // The row takes over the value widget; null leaves the label alone.
        value->setParent(content);
        row->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto *outer = new QVBoxLayout(this);
    // Rows after the first keep 1 px free at the top for the dividing line that paintEvent draws,
    // so the content doesn't cover it.
    outer->setContentsMargins(0, first ? 0 : 1, 0, 0);
    outer->setSpacing(0);
    if (tap) {
        m_tap = new Interactive(content, {.onTap = std::move(tap),
                                          .hoverFill = true,
                                          .hoverColor = AT::whiteA03,
                                          .pressScale = true,
                                          .focusable = true,
                                          .radius = 6},
                                this);
        m_tap->setCursor(Qt::PointingHandCursor);
        outer->addWidget(m_tap);
    } else {
        content->setParent(this);
        outer->addWidget(content);
    }
}

void GvSetRow::paintEvent(QPaintEvent *)
{
    if (m_first)
        return;
    QPainter p(this);
    p.fillRect(QRectF(0, 0, width(), 1), AT::whiteA08);
}

QLabel *gvValue(const QString &text, QWidget *parent)
{
    auto *l = new ElidedText(text + QStringLiteral(" ›"), 13, 600, AT::text, parent);
    l->setObjectName(QStringLiteral("gvValue"));
    // Preferred lets a narrow row give the label less than its hint.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return l;
}

QLabel *gvLabel(const QString &text, QWidget *parent)
{
    auto *l = plain(text, 12, 400, AT::textDim, parent);
    l->setObjectName(QStringLiteral("gvLabel"));
    return l;
}

QLabel *gvText(const QString &text, int size, int weight, const QColor &color, QWidget *parent)
{
    return plain(text, size, weight, color, parent);
}

QLabel *gvLines(const QString &text, int size, int weight, const QColor &color, qreal lineHeight, QWidget *parent)
{
    return new FittedText(text, px(size, weight), color, parent, lineHeight, Qt::AlignLeft);
}
