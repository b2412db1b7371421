/*
 * Paints small schematics and sets them out as tappable choices. ThumbPicker builds its tiles
 * once, in its constructor, and a tap only calls the owner's onChange, so the highlight stays
 * where it was until a new picker is built. DecorIconPicker works the other way: a tap edits the
 * icon fields of its menu item, redraws the grid and then calls onChange. The free art functions
 * fit ThumbArt; a tile runs the one it was given from its paint event, with pen, brush and clip
 * already set.
 */
#include "desktop/features/storefront/module_panels/thumb_picker.h"

#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/text/faded_text.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/modules/decor_icons.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace storefront {

namespace {

// Cells run left to right: cell i goes to row i / 6 and column i % 6, so cell 7 lands in row 1,
// column 1.
constexpr int kIconColumns = 6;

// Fills with the brush the painter holds at the time and draws no outline, so a caller sets the
// brush first.
void block(QPainter &p, const QRectF &r, qreal radius = 2)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, p.brush());
}

// Shares out what the gaps leave. In a box 52 wide and 36 high, three columns and two rows at gap
// 3 give cells of (52 - 6) / 3 = 15.33 by (36 - 3) / 2 = 16.5. Both counts must be at least 1,
// since they are divisors.
void gridArt(QPainter &p, const QRectF &box, int columns, int rows, qreal gap = 3)
{
    const qreal w = (box.width() - gap * (columns - 1)) / columns;
    const qreal h = (box.height() - gap * (rows - 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            block(p, QRectF(box.left() + c * (w + gap), box.top() + r * (h + gap), w, h));
}

// A tile of the thumb picker: the schematic in its box.
class ThumbTile : public QWidget {
public:
    ThumbTile(ThumbArt art, QString key, bool selected, QSizeF size)
        : m_art(std::move(art)), m_key(std::move(key)), m_selected(selected)
    {
        setFixedSize(size.toSize());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AT::surface;
        if (AT::isDark())
            fill.setAlphaF(0.4);
        const qreal border = m_selected ? 2 : 1;
        // A stroke is centred on its path, so the outline is pulled in by half its width;
        // otherwise its outer half would be cut off at the widget's edge.
        const QRectF outer = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        // The theme's overlay tones: a fixed white one vanished on the light theme.
        p.setPen(QPen(m_selected ? AT::text : AT::whiteA10, border));
        p.setBrush(fill);
        p.drawRoundedRect(outer, 8, 8);
        // Calling an empty std::function throws, so a tile without art stops at its frame.
        if (m_art) {
            const QColor ink = m_selected ? AT::zinc400 : AT::whiteA10;
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.save();
            // The default tile of 64 by 48 leaves 52 by 36 here. The fixed pixel measures in the
            // art functions are drawn against this box.
            const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6);
            // Some art runs past the box on purpose and relies on this clip; the restore below
            // lifts it again.
            p.setClipRect(inner);
            m_art(p, inner, m_key, ink);
            p.restore();
        }
    }

private:
    ThumbArt m_art;
    QString m_key;
    bool m_selected;
};

// The glyph of a cell: the text centred in the serif face, scaled down to fit.
class GlyphBox : public QWidget {
public:
    explicit GlyphBox(QString text) : m_text(std::move(text)) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont f = AT::serifStyle(14, AT::text, 1).font;
        const QFontMetricsF fm(f);
        const qreal w = fm.horizontalAdvance(m_text);
        // Scales by the ratio of box to text: a text 33 px wide gives k = 22 / 33, and a pixel
        // size of 14 becomes 9. pixelSize() is -1 for a font set in points, which is why there is
        // a second branch. The floor of 1 keeps a very long text from asking for size 0.
        if (w > width() && w > 0) {
            const qreal k = width() / w;
            if (f.pixelSize() > 0)
                f.setPixelSize(qMax(1, int(f.pixelSize() * k)));
            else
                f.setPointSizeF(f.pointSizeF() * k);
        }
        p.setFont(f);
        p.setPen(AT::text);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// Takes a code point rather than a QChar, so a character stored as a surrogate pair is not cut in
// half.
QString firstCharOf(const QString &text)
{
    return text.isEmpty() ? QString() : text::leftCodePoints(text, 1);
}

} // namespace

// The body reads m_s throughout, because setup has already been moved from.
ThumbPicker::ThumbPicker(Setup setup, QWidget *parent) : QWidget(parent), m_s(std::move(setup))
{
    setObjectName(QStringLiteral("thumbPicker"));
    auto *tiles = new QWidget;
    auto *flow = new FlowLayout(tiles, 8, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[key, label] : m_s.options) {
        // Selection goes by key, so a selected key that is not among the options leaves every tile
        // plain.
        const bool selected = key == m_s.selected;
        // The tap target is the box alone; the label under it only names it.
        auto *click = new Clickable(new ThumbTile(m_s.art, key, selected, QSizeF(m_s.tileWidth, m_s.tileHeight)),
                                    [this, key = key] {
                                        // The handler owns its copy of the key, as the loop's
                                        // binding is gone by the time of a tap.
                                        if (m_s.onChange)
                                            m_s.onChange(key);
                                    });
        click->setObjectName(QStringLiteral("thumb-") + key);
        click->setProperty("selected", selected);
        auto *tile = new QWidget;
        auto *col = new QVBoxLayout(tile);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(5);
        col->addWidget(click, 0, Qt::AlignHCenter);
        col->addWidget(kit::text(label, 11, selected ? 600 : 400, selected ? AT::text : AT::textMut), 0, Qt::AlignHCenter);
        flow->addWidget(tile);
    }
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    lay->addWidget(tiles);
    if (!m_s.tip.isEmpty())
        lay->addWidget(panelTip(m_s.tip));
}

// An unknown key draws the title mode. The fixed offsets stack up from the top: in search mode the
// title ends at 5, the field runs from 9 to 17 and the content starts at 21.
void topbarModeArt(QPainter &p, const QRectF &box, const QString &key, const QColor &color)
{
    p.setBrush(color);
    if (key == u"search") {
        block(p, QRectF(box.left(), box.top(), 30, 5));
        block(p, QRectF(box.left(), box.top() + 9, box.width(), 8), 4);
        block(p, QRectF(box.left(), box.top() + 21, box.width(), box.height() - 21), 3);
    } else if (key == u"immersive") {
        // The content fills the whole box and the bar floats over it in white at 217 / 255, about
        // 85 percent. The brush is then put back to the ink the caller set.
        block(p, box, 3);
        p.setBrush(QColor(255, 255, 255, 217));
        block(p, QRectF(box.left() + 4, box.top() + 4, 40, 8), 4);
        p.setBrush(color);
    } else {
        block(p, QRectF(box.left(), box.top(), 30, 5));
        block(p, QRectF(box.left(), box.top() + 10, box.width(), box.height() - 10), 3);
    }
}

// An unknown key draws the grid of two columns.
void commodityLayoutArt(QPainter &p, const QRectF &box, const QString &key, const QColor &color)
{
    p.setBrush(color);
    if (key == u"big") {
        // The space under the picture: a gap of 4, a line of 3, a gap of 3 and a line of 3, 13 in
        // all. In a box 36 high the picture takes 23 and the lines start at 27 and 33, which is
        // what the 9 and 3 from the bottom below give.
        const qreal tail = 4 + 3 + 3 + 3;
        block(p, QRectF(box.left(), box.top(), box.width(), box.height() - tail), 3);
        block(p, QRectF(box.left(), box.bottom() - 9, 26, 3));
        block(p, QRectF(box.left(), box.bottom() - 3, 15, 3));
    } else if (key == u"three") {
        gridArt(p, box, 3, 2);
    } else if (key == u"list") {
        const qreal rowH = (box.height() - 5) / 2;
        for (int i = 0; i < 2; ++i) {
            const qreal top = box.top() + i * (rowH + 5);
            block(p, QRectF(box.left(), top, 15, rowH));
            const qreal x = box.left() + 19;
            // The two text lines lie evenly about the middle of the row, each starting or ending
            // 1.5 from it.
            const qreal mid = top + rowH / 2;
            block(p, QRectF(x, mid - 4.5, box.right() - x, 3));
            block(p, QRectF(x, mid + 1.5, 14, 3));
        }
    } else if (key == u"scroll") {
        // The blocks start at 0, 21 and 42, so in a box 52 wide the third would end at 59. The
        // tile's clip cuts it, which shows that the row scrolls on.
        for (int i = 0; i < 3; ++i)
            block(p, QRectF(box.left() + i * 21, box.top(), 17, 26), 3);
    } else {
        gridArt(p, box, 2, 2);
    }
}

void magicCubeLayoutArt(QPainter &p, const QRectF &box, const QString &key, const QColor &color)
{
    p.setBrush(color);
    // A strip of `n` blocks `h` high, `gap` apart, centred in the box.
    const auto strip = [&](int n, qreal h, qreal gap) {
        gridArt(p, QRectF(box.left(), box.center().y() - h / 2, box.width(), h), n, 1, gap);
    };
    const qreal gap = 3;
    if (key == u"row2") {
        strip(2, 22, 3);
    } else if (key == u"row3") {
        strip(3, 14, 3);
    } else if (key == u"row4") {
        strip(4, 10, 2);
    } else if (key == u"left1right2") {
        // Both halves use the same width and gap, so the split on the right lines up with the tall
        // block: 24.5 each in a box 52 wide.
        const qreal w = (box.width() - gap) / 2;
        block(p, QRectF(box.left(), box.top(), w, box.height()));
        gridArt(p, QRectF(box.left() + w + gap, box.top(), w, box.height()), 1, 2, gap);
    } else if (key == u"top1bottom2") {
        const qreal h = (box.height() - gap) / 2;
        block(p, QRectF(box.left(), box.top(), box.width(), h));
        gridArt(p, QRectF(box.left(), box.top() + h + gap, box.width(), h), 2, 1, gap);
    } else {
        // The fallback shows outlined tiles, each with a small filled square at its right. A box
        // 36 high gives three rows of (36 - 6) / 3 = 10.
        const qreal w = (box.width() - gap) / 2;
        const qreal h = (box.height() - 2 * gap) / 3;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                const QRectF cell(box.left() + c * (w + gap), box.top() + r * (h + gap), w, h);
                // The outline needs a pen and no brush. The restore must come before the square is
                // drawn, since block() fills with the current brush and would otherwise paint
                // nothing.
                p.save();
                p.setPen(QPen(color, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
                p.restore();
                const QRectF inner = cell.adjusted(2, 2, -2, -2);
                // A tile 10 high leaves 6 inside its insets, so the square is 6; in a lower tile
                // it shrinks to fit.
                const qreal side = std::min<qreal>(6, inner.height());
                block(p, QRectF(inner.right() - side, inner.center().y() - side / 2, side, side));
            }
    }
}

DecorIconPicker::DecorIconPicker(ojson::Map item, ojson::Value list, std::function<void()> onChange, QWidget *parent)
    : QWidget(parent), m_item(std::move(item)), m_list(std::move(list)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("decorIconPicker"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The holder stays item 0 of the layout for good: refresh() finds it by that index and swaps
    // only its content, so nothing may be added before it.
    lay->addWidget(kit::holder());
    refresh();
}

// Worked out from the item on each call instead of being stored, so it cannot drift from the
// fields the picks write.
QString DecorIconPicker::mode() const
{
    return menuIconPickMode(m_item, m_list);
}

// A missing or blank name gives a middle dot, so the glyph is never empty.
QString DecorIconPicker::firstChar() const
{
    const QString name = text::trim(toText(m_item.value(QStringLiteral("name"))));
    return name.isEmpty() ? QStringLiteral("·") : firstCharOf(name);
}

// The item's own text wins and is returned whole, not cut to one character; GlyphBox shrinks it
// where it is too wide.
QString DecorIconPicker::glyph() const
{
    const QString t = text::trim(toText(m_item.value(QStringLiteral("iconText"))));
    return t.isEmpty() ? firstChar() : t;
}

void DecorIconPicker::refresh()
{
    const QString tone = AT::isDark() ? QStringLiteral("ivory") : QStringLiteral("ink");
    const QString current = mode();
    const QString guessed = guessDecorIcon(m_item.value(QStringLiteral("name")));
    QList<QWidget *> cells;
    // With a guess the cell shows that icon, and the glyph serves as its placeholder. Without one
    // the address is empty and the cell shows the name's first character.
    cells << cell(QStringLiteral("auto"), QStringLiteral("按名字"), guessed.isEmpty() ? QString() : decorIconUrl(guessed, tone),
                  guessed.isEmpty() ? firstChar() : glyph(), current == u"auto", [this] { pickAuto(); });
    for (const DecorIcon &icon : decorIcons())
        cells << cell(icon.key, icon.label, decorIconUrl(icon.key, tone), firstCharOf(icon.label), current == icon.key,
                      [this, key = icon.key] { pickKey(key); });
    // The empty address makes cell() draw the glyph directly, with no picture to load.
    cells << cell(QStringLiteral("text"), QStringLiteral("文字"), QString(), glyph(), current == u"text", [this] { pickText(); });

    auto *grid = new QWidget;
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(4);
    for (int i = 0; i < cells.size(); ++i)
        g->addWidget(cells.at(i), i / kIconColumns, i % kIconColumns);
    // Equal stretch shares the spare width among all six columns, also where the last row is
    // short.
    for (int c = 0; c < kIconColumns; ++c)
        g->setColumnStretch(c, 1);
    kit::setContent(layout()->itemAt(0)->widget(), grid);
}

QWidget *DecorIconPicker::cell(const QString &name, const QString &caption, const QString &url, const QString &fallback,
                               bool selected, std::function<void()> onTap)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(2, 6, 2, 4);
    col->setSpacing(3);
    // Glyph and picture are both 22 px square, so the caption keeps its place whichever is shown.
    QWidget *picture = url.isEmpty()
        ? static_cast<QWidget *>(new GlyphBox(fallback))
        : new NetImg({.url = url, .width = 22, .height = 22, .placeholder = new GlyphBox(fallback), .fit = NetImg::Fit::Contain});
    col->addWidget(picture, 0, Qt::AlignHCenter);
    // One line at a line height of 1.2, fading out where the cell is too narrow for it.
    auto *label = new FadedText(caption, kit::uiFont(11), selected ? AT::text : AT::textDim);
    label->setObjectName(QStringLiteral("iconCaption"));
    label->setAlignment(Qt::AlignHCenter);
    // 11 * 1.2 is 13.2, rounded up to 14 because widget heights are whole pixels.
    label->setFixedHeight(qCeil(11 * 1.2));
    col->addWidget(label);
    QColor border = AT::primary;
    border.setAlphaF(0.35);
    auto *box = new kit::Box(inner, {selected ? AT::selectWash : QColor(), selected ? border : QColor(), 8, 1});
    auto *click = new Clickable(box, std::move(onTap));
    click->setObjectName(QStringLiteral("icon-") + name);
    click->setProperty("selected", selected);
    return click;
}

// Drops the key and writes the mode, so the two fields never name different choices. The item is
// complete before refresh() and onChange read it.
void DecorIconPicker::pickAuto()
{
    m_item.remove(QStringLiteral("iconKey"));
    m_item.insert(QStringLiteral("iconMode"), QStringLiteral("auto"));
    fillLegacyIconText(m_item);
    refresh();
    if (m_onChange)
        m_onChange();
}

void DecorIconPicker::pickKey(const QString &key)
{
    // The key refers to the copy held by the tapped cell's handler, and refresh() replaces that
    // cell, so it is read here and not after the redraw.
    m_item.insert(QStringLiteral("iconKey"), key);
    // A picked icon is stored as a key without a mode, the reverse of the other two picks.
    m_item.remove(QStringLiteral("iconMode"));
    fillLegacyIconText(m_item);
    refresh();
    if (m_onChange)
        m_onChange();
}

// Leaves iconText as it is, so glyph() shows the item's own text, or the first character of the
// name while there is none.
void DecorIconPicker::pickText()
{
    m_item.insert(QStringLiteral("iconMode"), QStringLiteral("text"));
    m_item.remove(QStringLiteral("iconKey"));
    refresh();
    if (m_onChange)
        m_onChange();
}

} // namespace storefront
