/*
 * Draws the controls around a master-detail list (search box, filter chips, density switch, sort
 * button and menu, batch bar) and the pane that cross-fades between details. The controls hold
 * only what they need to paint: a click runs a handler given at construction, and the owner pushes
 * the resulting state back through setters such as setState, setCurrent and setSelection.
 * Measuring and painting read the same kStyle numbers, so a size hint and the drawing it makes
 * room for have to change together. The detail pane swaps its child at once and animates a picture
 * of the old one over it.
 */
#include "desktop/kit/lists/master_detail_parts.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/ease_look.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/kit/overlay/menu_entry.h"
#include "desktop/theme/motion_curves.h"

#include <algorithm>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidgetAction>

namespace {
// Lengths and font sizes are pixels and the Ms fields are milliseconds. The int() casts further
// down drop any fraction given here, while the size hints round, so whole numbers are the
// predictable choice for heights and margins.
struct PartsStyle {
    qreal searchRadius = 10, searchPadX = 8, searchGlyph = 14, searchGap = 8, searchText = 13;
    qreal addGlyph = 18, addGap = 6;
    qreal chipHeight = 26, chipPadX = 11, chipText = 11, chipCount = 10.5, chipCountGap = 5;
    qreal segHeight = 28, segPadX = 9, segText = 11, segRadius = 10;
    qreal sortSize = 28, sortGlyph = 13, sortRadius = 10;
    qreal batchPadX = 14, batchPadY = 8, batchText = 12;
    qreal smallHeight = 26, smallPadX = 10, smallRadius = 6, smallGlyph = 12, smallText = 11, smallGap = 4;
    qreal menuEntry = 32, menuSlot = 16, menuGap = 6, menuCheck = 12, menuText = 12, menuPadX = 10,
          menuRadius = 10;
    int detailMs = 160;
    qreal detailRise = 0.02;
    int fadeMs = 120; // chips, segments and buttons ease between their looks
    int pressMs = 80;
    qreal pressScale = 0.985; // chips and the sort button shrink a little while pressed
};
const PartsStyle kStyle;
const QString kSearchGlyph = list_glyphs::search();
const QString kPlusGlyph = list_glyphs::plus();
const QString kSortGlyph = list_glyphs::sort();

using kit::uiFont;
using kit::withAlpha;

using ease_look::follow;

Tween *fade(QWidget *owner)
{
    return ease_look::fade(owner, kStyle.fadeMs);
}

// A glyph that runs a handler when clicked: as wide as its size, so the gaps beside it are the
// row's own (a little taller, for the glyph's ascent).
class GlyphButton : public QWidget {
public:
    GlyphButton(QString glyph, qreal px, QColor color, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_glyph(std::move(glyph)), m_px(px), m_color(color), m_onTap(std::move(onTap))
    {
        // A 14 px glyph gets a 14 by 18 widget. The width carries no padding, so the layout that
        // holds the button has to add the gaps itself.
        setFixedSize(qRound(px), qRound(px + 4));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(Glyphs::font(m_px));
        p.setPen(m_color);
        p.drawText(rect(), Qt::AlignCenter, m_glyph);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (tap::isClick(this, e) && m_onTap)
            m_onTap();
    }

private:
    QString m_glyph;
    qreal m_px;
    QColor m_color;
    std::function<void()> m_onTap;
};

// A text that runs a handler when clicked ("清除").
class TextLink : public QLabel {
public:
    TextLink(const QString &text, std::function<void()> onTap, QWidget *parent)
        : QLabel(parent), m_onTap(std::move(onTap))
    {
        // QLabel guesses the format by default and would render text that looks like markup; plain
        // text shows the label exactly as given.
        setTextFormat(Qt::PlainText);
        setText(text);
        setCursor(Qt::PointingHandCursor);
    }
    void click()
    {
        if (m_onTap)
            m_onTap();
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (tap::isClick(this, e))
            click();
    }

private:
    std::function<void()> m_onTap;
};

// The outgoing detail: a picture of it that fades out while sliding down.
class OldShot : public QWidget {
public:
    explicit OldShot(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QPixmap shot;
    // Progress of the leaving picture: 0 is fully opaque and in place, 1 is invisible and shifted
    // down by detailRise of the height. The pane writes it on each animation step and then asks
    // for a repaint.
    qreal t = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (shot.isNull())
            return;
        QPainter p(this);
        p.setOpacity(1 - t);
        p.drawPixmap(QPointF(0, height() * kStyle.detailRise * t), shot);
    }
};
} // namespace

// --- search box ---

MdSearchBox::MdSearchBox(const QString &hint, const QString &addLabel, std::function<void()> onAdd,
                         QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(kStyle.searchPadX), 0, int(kStyle.searchPadX), 0);
    row->setSpacing(0);
    // The empty handler makes this glyph decoration only: its release event finds no callback and
    // does nothing. The text cursor set next replaces the pointing hand from the GlyphButton
    // constructor, so it doesn't look clickable.
    auto *glyph = new GlyphButton(kSearchGlyph, kStyle.searchGlyph, AT::zinc500, {}, this);
    glyph->setCursor(Qt::IBeamCursor);
    row->addWidget(glyph);
    row->addSpacing(int(kStyle.searchGap));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("md-search"));
    m_field->setFrame(false);
    m_field->setPlaceholderText(hint);
    m_field->setFont(uiFont(kStyle.searchText, 400));
    kit::fieldTextAtEdge(m_field, 8);
    QPalette pal = m_field->palette();
    // The field's own background has to be see-through, because the rounded card behind it is
    // painted by MdSearchBox itself.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, AT::text);
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    m_field->setPalette(pal);
    row->addWidget(m_field, 1);
    // Without a handler no add button or gap is created, and the field takes the whole remaining
    // width.
    if (onAdd) {
        row->addSpacing(int(kStyle.addGap));
        m_add = new GlyphButton(kPlusGlyph, kStyle.addGlyph, AT::accent, std::move(onAdd), this);
        m_add->setToolTip(addLabel);
        m_add->setObjectName(QStringLiteral("md-add"));
        row->addWidget(m_add);
    }
}

void MdSearchBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::whiteA10, 1));
    p.setBrush(AT::card());
    // The half-pixel inset centres the 1 px pen on the edge pixels, which keeps the line crisp and
    // inside the widget. The other bordered controls here do the same.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStyle.searchRadius,
                      kStyle.searchRadius);
}

// --- chip ---

MdChip::MdChip(QString key, QString label, std::function<void()> onTap, QWidget *parent)
    : TapControl(std::move(onTap), Keys::activate, parent), m_key(std::move(key)), m_label(std::move(label)),
      m_selectFade(fade(this))
{
    // Tab focus only: a mouse click doesn't move the focus here, so clicking a chip doesn't bring
    // up the focus ring that paintEvent draws.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(int(kStyle.chipHeight));
    easeHover(kStyle.fadeMs);
    easePress(kStyle.pressScale, kStyle.pressMs);
}

void MdChip::setState(bool selected, std::optional<int> count)
{
    // An absent count and a count of 0 differ: the first shows no number, the second shows "0".
    // Returning early on equal state avoids a new layout pass and repaint when an owner pushes the
    // same values again.
    if (selected == m_selected && count == m_count)
        return;
    m_selected = selected;
    m_count = count;
    follow(m_selectFade, this, selected);
    updateGeometry();
    update();
}

// Reserves space for a two-digit count before one is known, so a chip doesn't change width when
// its number arrives.
void MdChip::setCountRoom(bool on)
{
    if (on == m_countRoom)
        return;
    m_countRoom = on;
    updateGeometry();
    update();
}

// Width taken by the count, including the gap before it. With room reserved, a count of 7 still
// takes the width of "00" and the chip stays put, while 100 is wider than the reserve and makes it
// grow. With neither a count nor reserved room the result is 0.
qreal MdChip::countWidth() const
{
    const QFontMetricsF fm(AT::monoStyle(AT::textFaint, kStyle.chipCount).font);
    const qreal room = m_countRoom ? kStyle.chipCountGap + fm.horizontalAdvance(QStringLiteral("00")) : 0;
    if (!m_count)
        return room;
    return std::max(room, kStyle.chipCountGap + fm.horizontalAdvance(QString::number(*m_count)));
}

QSize MdChip::sizeHint() const
{
    const qreal w = kStyle.chipPadX * 2 + QFontMetricsF(uiFont(kStyle.chipText, 500)).horizontalAdvance(m_label) + countWidth();
    // The extra pixel covers fractional text widths. A computed 52.3 becomes 53, which leaves at
    // least the label's full width in paintEvent; rounding down to 52 would cut the label with
    // "…".
    return {qRound(w + 1), int(kStyle.chipHeight)};
}

// A label longer than the row is wide gives way down to its first character and "…"; the count
// stays whole.
QSize MdChip::minimumSizeHint() const
{
    const QFontMetricsF fm(uiFont(kStyle.chipText, 500));
    const qreal w = kStyle.chipPadX * 2 + fm.horizontalAdvance(m_label.left(1) + QStringLiteral("…")) + countWidth();
    // Capped at the size hint because a one-character label followed by "…" is wider than the
    // label alone, and a minimum above the preferred width would stretch the chip.
    return {std::min(qRound(w + 1), sizeHint().width()), int(kStyle.chipHeight)};
}

void MdChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyPress(p);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The selected look eases in over the plain one, whose border follows the pointer.
    const qreal sel = m_selectFade->value();
    const QColor onFill = AT::dark ? withAlpha(AT::gold(), 0.12) : AT::primary;
    const QColor onBorder = AT::dark ? withAlpha(AT::gold(), 0.45) : AT::primary;
    const QColor onText = AT::dark ? AT::gold() : AT::onPrimary;
    const QColor offBorder = mix(AT::hairline, AT::whiteA15, hoverAmount());
    const QColor fill = mix(AT::surface, onFill, sel);
    const QColor border = mix(offBorder, onBorder, sel);
    const QColor text = mix(AT::textMut, onText, sel);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QFont f = uiFont(kStyle.chipText, 500);
    const QFontMetricsF fm(f);
    // Cut with "…" where the row gave the chip less than its whole label.
    const QString label = fm.elidedText(m_label, Qt::ElideRight, std::max<qreal>(0, width() - kStyle.chipPadX * 2 - countWidth()));
    const qreal lw = fm.horizontalAdvance(label);
    const QFont countFont = AT::monoStyle(AT::textFaint, kStyle.chipCount).font;
    const QString count = m_count ? QString::number(*m_count) : QString();
    // Label and count (or the label alone in the room kept for a count) centred in the chip.
    const qreal cw = m_count ? kStyle.chipCountGap + QFontMetricsF(countFont).horizontalAdvance(count) : 0;
    const qreal x = std::max<qreal>(kStyle.chipPadX, (width() - lw - cw) / 2);
    p.setFont(f);
    p.setPen(text);
    p.drawText(QRectF(x, 0, lw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    if (m_count) {
        p.setFont(countFont);
        p.setPen(mix(AT::textFaint, withAlpha(onText, 0.75), sel));
        p.drawText(QRectF(x + lw + kStyle.chipCountGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, count);
    }
    if (hasFocus()) {
        // The 2 px ring lies 1 px further in than the border, so its whole stroke stays inside the
        // widget and isn't clipped.
        p.setPen(QPen(withAlpha(AT::gold(), 0.75), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.height() / 2 - 1, r.height() / 2 - 1);
    }
}

// --- density switch ---

MdDensitySwitch::MdDensitySwitch(QList<ListDensity> allowed, std::function<void(ListDensity)> onPick,
                                 QWidget *parent)
    : QWidget(parent), m_onPick(std::move(onPick))
{
    // Walking a fixed list rather than the argument gives the segments the same order whatever
    // order the caller used, and drops duplicates.
    for (ListDensity d : {ListDensity::standard, ListDensity::compact, ListDensity::gallery})
        if (allowed.contains(d))
            m_segments.append(d);
    for (ListDensity d : std::as_const(m_segments)) {
        // m_fills runs parallel to m_segments: the fade at index i belongs to the segment at index
        // i, and setCurrent and paintEvent rely on that. The jump puts each fade at its resting
        // value, so nothing animates when the switch first appears.
        m_fills.append(fade(this));
        m_fills.last()->jump(d == m_current ? 1 : 0);
    }
    setCursor(Qt::PointingHandCursor);
    // Has to come after the segments are filled in, since sizeHint adds up their widths. The size
    // is then fixed, which works because neither the segments nor their labels change later.
    setFixedSize(sizeHint());
}

QString MdDensitySwitch::label(ListDensity d)
{
    switch (d) {
    case ListDensity::compact:
        return QStringLiteral("紧凑");
    case ListDensity::gallery:
        return QStringLiteral("画廊");
    case ListDensity::standard:
        break;
    }
    return QStringLiteral("标准");
}

// Measured at weight 500 for every segment, although unselected ones are drawn at 400, so the
// segments don't shift when the selection moves. Painting and hit testing both use these widths.
QList<qreal> MdDensitySwitch::widths() const
{
    QList<qreal> out;
    for (ListDensity d : m_segments)
        out.append(kStyle.segPadX * 2 +
                   QFontMetricsF(uiFont(kStyle.segText, 500)).horizontalAdvance(label(d)));
    return out;
}

QSize MdDensitySwitch::sizeHint() const
{
    qreal w = 0;
    for (qreal x : widths())
        w += x;
    // One extra pixel on each side for the outline, which is why paintEvent and mouseReleaseEvent
    // both start at x = 1.
    return {qRound(w + 2), int(kStyle.segHeight)};
}

// Moves the highlight without calling the pick handler, so an owner can call it from that handler
// without looping.
void MdDensitySwitch::setCurrent(ListDensity d)
{
    m_current = d;
    for (int i = 0; i < m_segments.size(); ++i)
        follow(m_fills.at(i), this, m_segments.at(i) == d);
    update();
}

// Only reports the choice. The highlight stays where it is until the owner answers with
// setCurrent, so a refused choice needs no undoing.
void MdDensitySwitch::pick(ListDensity d)
{
    if (m_onPick)
        m_onPick(d);
}

void MdDensitySwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(outer, kStyle.segRadius, kStyle.segRadius);
    // The segments are plain rectangles, and the clip is what rounds the outer corners of the
    // first and last one. It is lifted before the outline is drawn, since it would otherwise cut
    // away the outer half of that stroke.
    p.setClipPath(clip);
    qreal x = 1;
    const QList<qreal> ws = widths();
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool on = m_segments.at(i) == m_current;
        const qreal t = m_fills.at(i)->value();
        const QRectF seg(x, 0, ws.at(i), height());
        if (t > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(t >= 1 ? AT::primary : withAlpha(AT::primary, AT::primary.alphaF() * t));
            p.drawRect(seg);
        }
        p.setFont(uiFont(kStyle.segText, on ? 500 : 400));
        p.setPen(mix(AT::textDim, AT::onPrimary, t));
        p.drawText(seg, Qt::AlignCenter, label(m_segments.at(i)));
        x += ws.at(i);
    }
    p.setClipping(false);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer, kStyle.segRadius, kStyle.segRadius);
}

void MdDensitySwitch::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    qreal x = 1;
    const QList<qreal> ws = widths();
    for (int i = 0; i < m_segments.size(); ++i) {
        // The ranges are half open, so a shared edge belongs to the segment on its right. With
        // widths of 40 each, the first covers 1 up to but not including 41, and x = 41 picks the
        // second.
        if (e->position().x() >= x && e->position().x() < x + ws.at(i)) {
            pick(m_segments.at(i));
            return;
        }
        x += ws.at(i);
    }
}

// --- sort button ---

MdSortButton::MdSortButton(std::function<void()> onTap, QWidget *parent)
    : TapControl(std::move(onTap), Keys::activate, parent)
{
    setFixedSize(int(kStyle.sortSize), int(kStyle.sortSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("排序"));
    easeHover(kStyle.fadeMs);
    easePress(kStyle.pressScale, kStyle.pressMs);
}

void MdSortButton::setActive(bool on)
{
    m_active = on;
    update();
}

void MdSortButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyPress(p);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The active state colours the border and the glyph at once, while the pointer only eases the
    // fill, so both can show together.
    p.setPen(QPen(m_active ? AT::primary : AT::hairline, 1));
    p.setBrush(mix(AT::surface, AT::whiteA05, hoverAmount()));
    p.drawRoundedRect(r, kStyle.sortRadius, kStyle.sortRadius);
    p.setFont(Glyphs::font(kStyle.sortGlyph));
    p.setPen(m_active ? AT::primary : AT::textDim);
    p.drawText(rect(), Qt::AlignCenter, kSortGlyph);
}

// --- batch bar ---

MdBatchBar::MdBatchBar(std::function<void()> onClear, QWidget *parent)
    : QWidget(parent), m_onClear(std::move(onClear))
{
    setObjectName(QStringLiteral("md-batch"));
    auto *row = new QHBoxLayout(this);
    // The extra pixel at the top makes up for the hairline that paintEvent draws along the first
    // row, which keeps the contents evenly padded below it.
    row->setContentsMargins(int(kStyle.batchPadX), int(kStyle.batchPadY) + 1, int(kStyle.batchPadX),
                            int(kStyle.batchPadY));
    row->setSpacing(0);
    m_count = kit::text(QString(), kStyle.batchText, 600, AT::text, this);
    row->addWidget(m_count);
    row->addSpacing(8);
    row->addWidget(kit::text(QStringLiteral("·"), kStyle.batchText, 400, AT::textFaint, this));
    row->addSpacing(8);
    auto *clear = new TextLink(
        QStringLiteral("清除"), [this] { this->clear(); }, this);
    clear->setObjectName(QStringLiteral("md-batch-clear"));
    clear->setFont(uiFont(kStyle.batchText, 400));
    QPalette pal = clear->palette();
    pal.setColor(QPalette::WindowText, AT::textDim);
    clear->setPalette(pal);
    row->addWidget(clear);
    row->addSpacing(12);
    // The actions scroll sideways, anchored at their right end.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(scroll);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the strip grow to the viewport's width. Only then does the leading stretch have space
    // to fill, which pushes a short row of buttons to the right end.
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(int(kStyle.smallHeight));
    scroll->viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    m_actions = new QHBoxLayout(strip);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(6);
    m_actions->addStretch(1);
    scroll->setWidget(strip);
    // Repeated on purpose: QScrollArea::setWidget turns automatic background filling on for the
    // widget it receives, which would cover the bar's own surface colour.
    strip->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
}

// Rebuilds the buttons on each call, even for the same actions, so pointers obtained earlier from
// actionButtons are dead afterwards. Deleting a button also takes it out of the layout; the
// leading stretch stays, and new buttons are added after it in the order given.
void MdBatchBar::setSelection(int count, const QList<RowAction> &actions)
{
    m_count->setText(QStringLiteral("已选 ") + QString::number(count));
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const RowAction &a : actions) {
        auto *b = new MdSmallButton(a, m_actions->parentWidget());
        m_actions->addWidget(b);
        m_buttons.append(b);
    }
}

QString MdBatchBar::countText() const
{
    return m_count->text();
}

QList<QWidget *> MdBatchBar::actionButtons() const
{
    return m_buttons;
}

void MdBatchBar::clear()
{
    if (m_onClear)
        m_onClear();
}

void MdBatchBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::surface);
    p.fillRect(QRect(0, 0, width(), 1), AT::hairline);
}

// --- small button ---

MdSmallButton::MdSmallButton(RowAction action, QWidget *parent)
    : TapControl(action.onTap, Keys::activate, parent), m_action(std::move(action))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Depends on m_action being set already, as the width comes from its label. A 22 px label
    // gives 20 + 12 + 4 + 22 = 58, plus one pixel of slack for fractional text widths.
    setFixedSize(sizeHint());
    easeHover(kStyle.fadeMs);
}

QSize MdSmallButton::sizeHint() const
{
    const qreal w = kStyle.smallPadX * 2 + kStyle.smallGlyph + kStyle.smallGap +
                    QFontMetricsF(uiFont(kStyle.smallText, 400)).horizontalAdvance(m_action.label);
    return {qRound(w + 1), int(kStyle.smallHeight)};
}

void MdSmallButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal h = hoverAmount();
    p.setPen(QPen(mix(AT::hairline, AT::whiteA20, h), 1));
    p.setBrush(AT::card());
    p.drawRoundedRect(r, kStyle.smallRadius, kStyle.smallRadius);
    qreal x = kStyle.smallPadX;
    p.setFont(Glyphs::font(kStyle.smallGlyph));
    p.setPen(mix(AT::textMut, AT::text, h));
    p.drawText(QRectF(x, 0, kStyle.smallGlyph, height()), Qt::AlignCenter, m_action.icon);
    x += kStyle.smallGlyph + kStyle.smallGap;
    p.setFont(uiFont(kStyle.smallText, 400));
    p.setPen(mix(AT::textBody, AT::text, h));
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_action.label);
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(AT::gold(), 0.75), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), kStyle.smallRadius, kStyle.smallRadius);
    }
}

// --- sort menu ---

namespace {
class SortEntry : public kit::MenuEntry {
public:
    SortEntry(QAction *action, QMenu *menu) : kit::MenuEntry(action, menu, int(kStyle.menuEntry)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The entry the pointer or the arrow keys are on: the menu's active one.
        paintActiveWash(p, 6);
        qreal x = kStyle.menuPadX;
        if (action()->isChecked()) {
            p.setFont(Glyphs::font(kStyle.menuCheck));
            p.setPen(AT::text);
            p.drawText(QRectF(x, 0, kStyle.menuSlot, height()), Qt::AlignCenter, list_glyphs::check());
        }
        // The check's slot is skipped whether or not a check was drawn, so all labels start at 10
        // + 16 + 6 = 32 px and line up.
        x += kStyle.menuSlot + kStyle.menuGap;
        p.setFont(uiFont(kStyle.menuText, 400));
        p.setPen(AT::textBody);
        p.drawText(QRectF(x, 0, width() - x - kStyle.menuPadX, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   action()->text());
    }

private:
};
} // namespace

MdSortMenu::MdSortMenu(QWidget *parent) : QMenu(parent)
{
    // The existing flags are kept because they make the window a popup. Removing the frame and the
    // system shadow, together with the translucent background, leaves only the rounded panel from
    // paintEvent visible at the corners.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setContentsMargins(0, 4, 0, 4);
    // Arrow keys move the active entry; each entry paints whether it is the one.
    connect(this, &QMenu::hovered, this, [this] {
        // The signal names only the newly active action, but the entry that just lost the
        // highlight has to repaint as well, so every entry is updated.
        for (QAction *a : actions())
            if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget())
                w->defaultWidget()->update();
    });
}

// The caller marks the entry in use through current; the entries aren't put in an action group, so
// nothing here makes the checks exclusive. The menu owns the action, and the action owns its
// widget.
QAction *MdSortMenu::addEntry(const QString &label, bool current)
{
    auto *action = new QWidgetAction(this);
    action->setText(label);
    action->setCheckable(true);
    action->setChecked(current);
    action->setDefaultWidget(new SortEntry(action, this));
    addAction(action);
    return action;
}

void MdSortMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kStyle.menuRadius, kStyle.menuRadius);
}

// --- detail pane ---

MdDetailPane::MdDetailPane(QWidget *parent) : QWidget(parent), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("md-detail"));
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    auto *shot = new OldShot(this);
    shot->setObjectName(QStringLiteral("md-detail-old"));
    shot->hide();
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this, shot](const QVariant &v) {
        // The new detail comes in on ease-out-cubic; the old one leaves on ease-in-cubic.
        m_t = v.toDouble();
        const int ms = m_anim->duration();
        // Computed from elapsed time, since v is already eased for the incoming view. Halfway
        // through, m_t is 0.875 and m_leaving is 0.125: in a 500 px pane the new view sits about 1
        // px below its place, and the old picture is still 87.5% opaque. The guard avoids dividing
        // by a zero duration.
        m_leaving = ms > 0 ? motion::ease(motion::Curve::easeInCubic, qreal(m_anim->currentTime()) / ms) : 1;
        shot->t = m_leaving;
        shot->update();
        if (m_view)
            m_view->move(0, qRound(height() * kStyle.detailRise * (1 - m_t)));
    });
    connect(m_anim, &QVariantAnimation::finished, this, [this, shot] {
        // Frees the picture once it has faded out, and puts the view exactly at the top whatever
        // the last step rounded to.
        shot->shot = QPixmap();
        shot->hide();
        if (m_view)
            m_view->move(0, 0);
    });
}

bool MdDetailPane::animating() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

// Shows the view for a key, building it with make. The same key is ignored while a view exists; if
// make was empty or returned null the pane stays blank, and the same key tries again next time.
// The pane takes over the returned widget and deletes it at the next change.
void MdDetailPane::showDetail(const QString &key, const std::function<QWidget *()> &make, bool animate)
{
    if (key == m_key && m_view)
        return;
    // OldShot has no Q_OBJECT, so the type alone would match any QWidget; the object name is what
    // singles it out and has to match the one set in the constructor.
    auto *shot = findChild<OldShot *>(QStringLiteral("md-detail-old"), Qt::FindDirectChildrenOnly);
    const int ms = AT::d(kStyle.detailMs);
    if (m_view && animate && ms > 0 && isVisible()) {
        // The picture has to be taken before the old view is discarded. If an earlier fade is
        // still running, its picture is replaced by one of the current view.
        shot->shot = m_view->grab();
        shot->t = m_leaving = 0;
        shot->setGeometry(rect());
    } else {
        shot->shot = QPixmap();
    }
    if (m_view)
        m_view->deleteLater();
    m_key = key;
    QWidget *next = make ? make() : nullptr;
    m_view = next;
    if (next) {
        next->setParent(this);
        next->setGeometry(rect());
        // setParent leaves a widget hidden, so it needs an explicit show. It also lands on top of
        // its siblings, which is why the old picture is raised again below.
        next->show();
    }
    if (!shot->shot.isNull()) {
        shot->show();
        shot->raise();
        // Calling start on a running animation does nothing, so a quick second change has to stop
        // it first. stop doesn't emit finished, so the handler that clears the picture doesn't
        // wipe the one just taken.
        m_anim->stop();
        m_anim->setDuration(ms);
        m_anim->start();
    } else {
        shot->hide();
    }
}

void MdDetailPane::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Only the size changes, so a view in mid-slide keeps its current offset. The old picture's
    // widget is resized too, but its pixmap is drawn unscaled from the left edge.
    if (m_view)
        m_view->resize(size());
    if (auto *shot = findChild<OldShot *>(QStringLiteral("md-detail-old"), Qt::FindDirectChildrenOnly))
        shot->resize(size());
}

void MdDetailPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // During the slide the incoming view starts up to 2% of the height too low, and this fill is
    // what shows in the strip above it.
    p.fillRect(rect(), AT::bg);
}
