/*
 * Draws a list entry as a compact, standard or gallery item, and wraps that drawing in a widget
 * that handles hover, clicks and pictures. Painting goes in two steps: the layout functions work
 * out rectangles from the row's texts, then the paint functions fill them using the same fonts and
 * widths, so measuring and drawing have to change together. The widget feeds this with its hover
 * and selection fades and with whatever picture has arrived, and repaints when a picture lands or
 * the loading shade moves. Fonts and finished tiles are cached on the UI thread; painting from
 * another thread bypasses both caches.
 */
#include "desktop/kit/lists/entity_row.h"

#include "desktop/kit/base/ease_look.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/scope_follow.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "desktop/theme/motion_clock.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/image_url.h"
#include "shared/domain/category/category_icons.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>

namespace {
// Layout, painting and the callers of entityRowStyle() read this single instance, so a measure
// changed in the style moves the drawing and the rectangles together.
const EntityRowStyle kStyle;
constexpr int kTooltipMs = 400;

// Declared early because cachedFont needs it; the body stands beside the pixmap cache, which
// follows the same thread rule.
bool onUiThread();

QFont makeFont(int kind, int size, int weight)
{
    // Kind 0 is the interface font, 1 the category icon font, and anything else the monospaced
    // style. The weight is applied to kind 0 alone.
    QFont f;
    if (kind == 0) {
        f = AT::baseFont();
        f.setPixelSize(size);
        f.setWeight(QFont::Weight(weight));
    } else if (kind == 1) {
        f = QFont(CategoryIcons::fontFamily());
        f.setPixelSize(size);
    } else {
        f = AT::monoStyle(AT::textBody, size).font;
    }
    return f;
}

// Rows paint thousands of times: fonts are made once per size and weight. The cache is the UI
// thread's: a QFont copy shares its private part, where each thread that lays text out with it
// swaps in font engines of its own, so a font shared with a worker can pull the engine out from
// under the UI thread's text (a crash in FreeType). Off the UI thread each font is made afresh.
QFont cachedFont(int kind, qreal px, int weight)
{
    // Sizes are whole pixels, at least 1, since QFont refuses a pixel size of 0 or less. Sizes
    // that round alike share an entry: 11.5 and 12 both give 12, while 11.4 gives 11.
    const int size = std::max(1, qRound(px));
    if (!onUiThread())
        return makeFont(kind, size, weight);
    static QHash<quint64, QFont> fonts;
    // The three numbers sit in separate bit ranges: size from bit 0, weight from bit 20, kind from
    // bit 40. Kind 0, weight 600, size 14 gives 600 * 2^20 + 14. A size or weight of 2^20 or more
    // would run into its neighbour's range.
    const quint64 key = (quint64(kind) << 40) | (quint64(weight) << 20) | quint64(size);
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.insert(key, makeFont(kind, size, weight));
    return *it;
}

QFont uiFont(qreal px, int weight)
{
    return cachedFont(0, px, weight);
}

QFont glyphFont(qreal px)
{
    // The 400 here and the 500 in monoFont merely complete the cache key, as makeFont ignores the
    // weight for these kinds.
    return cachedFont(1, px, 400);
}

QFont monoFont(qreal px)
{
    return cachedFont(2, px, 500);
}

const EntityRowSizes &sizesFor(ListDensity d)
{
    // Gallery falls to the standard sizes too; the card painter takes its own measures from kStyle
    // instead.
    return d == ListDensity::compact ? kStyle.compact : kStyle.standard;
}

// The row's tile look where it has one and the density is the standard one.
const EntityRowLook *lookOf(const EntityRow &row, ListDensity d)
{
    // A null result means the plain row: hairline below, selection bar at the left, sizes from
    // kStyle. Callers test the pointer for that choice, so compact rows ignore a look even when
    // the row carries one.
    return d == ListDensity::compact ? nullptr : row.look;
}

// The title's and the second line's sizes of a standard row.
qreal titleSizeOf(const EntityRowLook *look)
{
    return look ? look->titleSize : kStyle.titleStandard;
}

qreal subtitleSizeOf(const EntityRowLook *look)
{
    return look ? look->subtitleSize : kStyle.subtitleSize;
}

// `tagW`'s box around its text: 8 px either side and 4 above and below, corners of 6 px.
constexpr qreal kTagText = 10, kTagPadX = 8, kTagPadY = 4, kTagRadius = 6;

// One piece of a styled line.
struct Piece {
    QString text;
    QFont font;
    QColor color;
    qreal gapBefore = 0;
    // Whether this colour is valid decides between pill and plain text, in measuring as well as in
    // painting. An outline or the tag flag has no effect without it.
    QColor fill; // pill behind the text
    QColor outline; // the pill's border
    bool tag = false; // the pill is `tagW`'s box
};

qreal pieceWidth(const Piece &p)
{
    // The space a piece takes, without its gapBefore, which callers add themselves. For a text 30
    // px wide that is 46 as a tag, 38 as another pill and 30 as plain text. Title layout and
    // paintLine both advance by this number, so padding changed here moves whatever follows the
    // piece.
    const qreal w = QFontMetricsF(p.font).horizontalAdvance(p.text);
    if (p.fill.isValid() && p.tag)
        return w + 2 * kTagPadX;
    return p.fill.isValid() ? w + 8 : w;
}

// A pill's height on a line: a tag's box is whole, whatever the line; other pills keep inside it.
qreal pillHeight(const Piece &p, qreal lineHeight)
{
    // With text 14 px high, an ordinary pill is 16 px high on a line of 20 but 12 on a line of 12,
    // while a tag is 22 on either. A tag can therefore reach above and below its line, which is
    // why titleRowHeight makes room for it.
    const qreal text = QFontMetricsF(p.font).height();
    return p.tag ? text + 2 * kTagPadY : std::min(lineHeight, text + 2);
}

// A piece's pill: its fill, fully rounded, or with a 1-px border and corners of 6 px.
void paintPill(QPainter &p, const QRectF &r, const Piece &piece)
{
    p.setBrush(piece.fill);
    if (piece.outline.isValid()) {
        p.setPen(QPen(piece.outline, 1));
        // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole stroke within
        // the rectangle and on one row of pixels. The other 1 px borders below use the same inset.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        return;
    }
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// Draws pieces left to right on one line centred on `line`; the first piece
// that does not fit is cut with an ellipsis and ends the line.
void paintLine(QPainter &p, const QRectF &line, const QList<Piece> &pieces)
{
    qreal x = line.left();
    for (const Piece &piece : pieces) {
        x += piece.gapBefore;
        const qreal room = line.right() - x;
        if (room <= 0)
            break;
        QFontMetricsF fm(piece.font);
        const qreal natural = pieceWidth(piece);
        p.setFont(piece.font);
        if (piece.fill.isValid()) {
            // Unlike plain text, a pill is not shortened: if it does not fit whole, it is left out
            // and the line ends before it.
            if (natural > room)
                break;
            const qreal h = pillHeight(piece, line.height());
            const QRectF pill(x, line.center().y() - h / 2, natural, h);
            paintPill(p, pill, piece);
            p.setPen(piece.color);
            p.drawText(pill, Qt::AlignCenter, piece.text);
            x += natural;
            continue;
        }
        p.setPen(piece.color);
        const QRectF r(x, line.top(), room, line.height());
        if (natural <= room) {
            p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, piece.text);
            x += natural;
            continue;
        }
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(piece.text, Qt::ElideRight, room));
        break;
    }
}

Piece markPiece(const InlineMark &m)
{
    Piece piece;
    piece.text = m.text;
    // A glyph mark is fixed at 12 px, whatever size or weight the mark asks for. For text marks, a
    // size of 0 or less means the default of 11 px.
    piece.font = m.glyph ? glyphFont(12) : uiFont(m.px > 0 ? m.px : 11, m.weight);
    piece.color = m.color.isValid() ? m.color : AT::textDim;
    piece.fill = m.fill;
    piece.outline = m.outline;
    piece.tag = m.tag;
    // A negative gap stands for the style's default, so 0 remains usable for a mark that touches
    // what precedes it.
    piece.gapBefore = m.gapBefore >= 0 ? m.gapBefore : kStyle.markGap;
    return piece;
}

// A title line of a standard row or a card, as high as its text, or as its tag marks when they are
// taller: the tag stands whole beside the title and the second line goes below it.
qreal titleRowHeight(const EntityRow &row, qreal size)
{
    qreal h = size * kStyle.titleLine;
    // Only filled tags can raise the line, because other pills are kept within it. The 0 passed as
    // line height is harmless here: pillHeight ignores that argument for tags. With a text line of
    // 18 px and a tag of 22, the result is 22.
    for (const std::optional<InlineMark> *m : {&row.badge, &row.flag})
        if (*m && (*m)->tag && (*m)->fill.isValid())
            h = std::max(h, pillHeight(markPiece(**m), 0));
    return h;
}

void paintMark(QPainter &p, const QRectF &r, const InlineMark &m)
{
    // The rectangle comes from titleLine, which already counted the pill's padding, so a pill's
    // text is centred in it and plain text starts at its left edge.
    const Piece piece = markPiece(m);
    p.setFont(piece.font);
    if (piece.fill.isValid())
        paintPill(p, r, piece);
    p.setPen(piece.color);
    p.drawText(r, piece.fill.isValid() ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter), piece.text);
}

// The title line as laid out by entity_row::titleLine.
void paintTitleLine(QPainter &p, const QRectF &line, const EntityRow &row, qreal size, const QString &tail,
                    const EntityRowLook *look = nullptr)
{
    // The weight given to the layout has to be the one set on the painter below. Bold text
    // measured as regular would be wider than its rectangle, and the marks after it would stand
    // too close.
    const entity_row::TitleLineLayout l = entity_row::titleLine(line, row, size, tail, look ? look->titleWeight : 600);
    if (!l.title.isEmpty()) {
        p.setFont(uiFont(size, look ? look->titleWeight : 600));
        // A tile's title is brighter when the tile is selected.
        p.setPen(look && !row.selected ? AT::textBody : AT::text);
        p.drawText(l.titleRect, Qt::AlignLeft | Qt::AlignVCenter, l.title);
    }
    // The layout leaves the rectangle of a mark it had to give up null, so having a badge or flag
    // is not enough to draw it.
    if (row.badge && !l.badgeRect.isNull())
        paintMark(p, l.badgeRect, *row.badge);
    if (row.flag && !l.flagRect.isNull())
        paintMark(p, l.flagRect, *row.flag);
    if (!l.tail.isEmpty()) {
        p.setFont(uiFont(12, 400));
        p.setPen(AT::textDim);
        p.drawText(l.tailRect, Qt::AlignLeft | Qt::AlignVCenter, l.tail);
    }
}

QList<Piece> subtitlePieces(const EntityRow &row, bool spans, const EntityRowLook *look = nullptr)
{
    QList<Piece> pieces;
    // A look with a monospaced second line wins over spans. Spans are used when the caller asks
    // for them and the row has some; cards pass false and so show the plain subtitle in one
    // colour.
    if (look && look->monoSubtitle) {
        pieces.append({row.subtitle, monoFont(look->subtitleSize), AT::textDim});
    } else if (spans && !row.subtitleSpans.isEmpty()) {
        for (const TextSpan &s : row.subtitleSpans)
            pieces.append(
                {s.text, uiFont(kStyle.subtitleSize, s.weight), s.color.isValid() ? s.color : AT::textDim});
    } else {
        pieces.append({row.subtitle, uiFont(kStyle.subtitleSize, 400), AT::textDim});
    }
    return pieces;
}

QColor statusTextColour(const EntityRow &row, bool card)
{
    // A row's own status text colour applies in rows; cards keep the dim tone whatever the row
    // says.
    if (!card && row.statusTextColor)
        return *row.statusTextColor;
    return AT::textDim;
}

// The status as `tagW` draws a tag: 10 px text in the readable tone over a tint of it at 10 %,
// edged at 20 %, 8 px either side and 4 above and below (kTag… above).

qreal statusTagWidth(const EntityRow &row)
{
    return QFontMetricsF(uiFont(kTagText, 400)).horizontalAdvance(row.status) + 2 * kTagPadX;
}

void paintStatusTag(QPainter &p, const QRectF &r, const EntityRow &row)
{
    // Without a status colour the tag turns neutral: muted text, a hairline edge and a faint fill.
    // With one, text, edge and fill derive from the same readable tone.
    const QColor tone = row.statusColor ? AT::readable(*row.statusColor) : AT::textMut;
    const QFont f = uiFont(kTagText, 400);
    const QFontMetricsF fm(f);
    const qreal h = fm.height() + 2 * kTagPadY;
    // The box is as wide as its text needs but no wider than the room given, and is centred on the
    // row's middle. Its height comes from the font, so it may exceed the height of r.
    const QRectF tag(r.left(), r.center().y() - h / 2, std::min(r.width(), statusTagWidth(row)), h);
    p.setPen(QPen(row.statusColor ? kit::withAlpha(tone, 0.2) : AT::hairline, 1));
    p.setBrush(row.statusColor ? kit::withAlpha(tone, 0.1) : AT::whiteA05);
    p.drawRoundedRect(tag.adjusted(0.5, 0.5, -0.5, -0.5), kTagRadius, kTagRadius);
    p.setFont(f);
    p.setPen(tone);
    const QRectF text = tag.adjusted(kTagPadX, 0, -kTagPadX, 0);
    // The half pixel of slack keeps rounding from cutting a text whose box was measured exactly to
    // fit it.
    p.drawText(text, Qt::AlignCenter, fm.elidedText(row.status, Qt::ElideRight, text.width() + 0.5));
}

void paintStatus(QPainter &p, const QRectF &r, const EntityRow &row, bool card)
{
    // A tag needs text; a tag status with just a colour falls through and is drawn as a bare dot.
    // statusWidth makes the same choice, so both conditions have to stay alike.
    if (row.statusTag && !row.status.isEmpty()) {
        paintStatusTag(p, r, row);
        return;
    }
    qreal x = r.left();
    if (row.statusColor) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::readable(*row.statusColor));
        p.drawEllipse(QRectF(x, r.center().y() - kStyle.dot / 2, kStyle.dot, kStyle.dot));
        x += kStyle.dot + kStyle.dotGap;
    }
    // When the dot has used up the room, the text is skipped, as there would be no width left to
    // shorten it into.
    if (!row.status.isEmpty() && x < r.right()) {
        const QFont f = uiFont(kStyle.statusSize, 400);
        p.setFont(f);
        p.setPen(statusTextColour(row, card));
        const QRectF tr(x, r.top(), r.right() - x, r.height());
        p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(f).elidedText(row.status, Qt::ElideRight, tr.width()));
    }
}

void paintValue(QPainter &p, const QRectF &r, const EntityRow &row)
{
    p.setFont(monoFont(kStyle.valueSize));
    p.setPen(row.valueColor ? AT::readable(*row.valueColor) : AT::textBody);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, row.value);
}

void drawCover(QPainter &p, const QRectF &box, const QImage &img)
{
    // The picture is scaled until it covers the box, then centred, so one dimension usually
    // overflows. A 400x200 image in a 100x100 box becomes 200x100 and runs from x = -50 to 150.
    // The caller has to clip, or the overflow shows.
    const QSizeF s = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(),
                        s.height());
    p.drawImage(target, img);
}

// Pixmaps and their cache belong to the UI thread; elsewhere everything is drawn afresh.
bool onUiThread()
{
    // With no application object there is no UI thread to compare with, and the answer is false,
    // so callers take the uncached path.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Draws `draw(painter, box)` into `rect` through the pixmap cache: once per key,
// then copied. `keyOf(pixelSize, ratio)` names the drawing at that size. Off the
// UI thread it draws straight onto `onto`.
template <typename KeyOf, typename Draw>
void paintCached(QPainter &onto, const QRectF &rect, KeyOf keyOf, Draw draw)
{
    const qreal dpr = onto.device() ? onto.device()->devicePixelRatioF() : 1.0;
    // The tile is made in device pixels: a 40x40 box at ratio 1.5 needs 60x60. A box that rounds
    // to nothing is skipped, as no pixmap could be made for it.
    const QSize px = (rect.size() * dpr).toSize();
    if (px.isEmpty())
        return;
    if (!onUiThread()) {
        draw(onto, rect);
        return;
    }
    // The key has to name everything that changes the drawing, because a hit is copied without
    // calling draw. An input added to a draw function but not to its key would show stale tiles.
    const QString key = keyOf(px, dpr);
    QPixmap tile;
    if (!QPixmapCache::find(key, &tile)) {
        tile = QPixmap(px);
        tile.setDevicePixelRatio(dpr);
        tile.fill(Qt::transparent);
        QPainter p(&tile);
        // The tile carries the device ratio, so the drawing still works in logical units, but from
        // the origin instead of the rectangle's place. A draw function must therefore use the box
        // it is handed, not the outer rectangle.
        draw(p, QRectF(QPointF(0, 0), rect.size()));
        // The painter is ended before the pixmap is shared with the cache. Should the cache not
        // keep the tile, the local copy is still drawn below.
        p.end();
        QPixmapCache::insert(key, tile);
    }
    onto.drawPixmap(rect.topLeft(), tile);
}

// A picture (cover fit) or a seal in a rounded box; a card's band is square at the bottom.
void paintBandDirect(QPainter &p, const QRectF &r, const QString &seal, const QImage *picture, qreal radius,
                     bool topOnly)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // For a square bottom the rounded shape is made one radius taller than the band, which pushes
    // its lower corners out of it. A band 150 high with radius 12 gets a shape 162 high, whose
    // lower curves begin at 150.
    clip.addRoundedRect(topOnly ? r.adjusted(0, 0, 0, radius) : r, radius, radius);
    p.setClipPath(clip, Qt::IntersectClip);
    // A missing or null picture falls back to the seal. It gets radius 0 because the clip already
    // rounds the corners.
    if (picture && !picture->isNull())
        drawCover(p, r, *picture);
    else
        entity_row::paintSealTile(p, r, seal, 0);
    p.restore();
}

// The same, drawn once per picture (or seal), size and look and then copied:
// clipping on every paint is slow.
void paintBand(QPainter &onto, const QRectF &rect, const QString &seal, const QImage *picture, qreal radius,
               bool topOnly)
{
    const auto keyOf = [&](const QSize &px, qreal dpr) {
        const bool photo = picture && !picture->isNull();
        // A photo is identified by its image's cache key, a seal by the one character it shows, so
        // rows with the same character share a tile. The theme epoch is part of the key so that a
        // new epoch draws afresh.
        const QString what = photo ? QStringLiteral("img%1").arg(picture->cacheKey())
                                   : QStringLiteral("seal") + MonogramSeal::characterOf(seal);
        return QStringLiteral("mewstead-band:%1:%2x%3:%4:%5:%6:%7")
            .arg(what)
            .arg(px.width())
            .arg(px.height())
            .arg(AT::epoch())
            .arg(dpr)
            .arg(radius)
            .arg(topOnly);
    };
    paintCached(onto, rect, keyOf, [&](QPainter &p, const QRectF &box) {
        paintBandDirect(p, box, seal, picture, radius, topOnly);
    });
}

// A picture on its way: the skeleton's block, in the shade of the motion clock.
void paintLoadingShade(QPainter &p, const QRectF &box, qreal radius, bool topOnly)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(topOnly ? box.adjusted(0, 0, 0, radius) : box, radius, radius);
    // Cuts off the extra radius that topOnly adds below the box. This block is drawn directly, not
    // through the pixmap cache, because its shade changes with the clock.
    p.setClipRect(box, Qt::IntersectClip);
    p.fillPath(clip, skeletonShade(MotionClock::I().value()));
    p.restore();
}

void paintThumb(QPainter &p, const QRectF &box, const EntityRow &row, qreal radius, const EntityRowPaintState &state)
{
    // The first source that applies wins: the row's own painter, the picture, the loading shade,
    // the placeholder, then the seal. A failed picture is neither present nor loading, so such a
    // row ends at the placeholder or the seal.
    if (row.thumbChild) {
        row.thumbChild(p, box);
        return;
    }
    if (state.picture && !state.picture->isNull()) {
        paintBand(p, box, row.seal, state.picture, radius, false);
        return;
    }
    if (state.pictureLoading) {
        paintLoadingShade(p, box, radius, false);
        return;
    }
    if (row.imagePlaceholder) {
        NetImg::paintBox(p, box, radius, NetImg::State::Placeholder, QImage(), QString());
        return;
    }
    entity_row::paintMonogramSeal(p, box, row.seal, radius);
}

qreal hoverAmount(const EntityRowPaintState &state)
{
    return entity_row::eased(state.hover, state.hovered);
}

qreal selectAmount(const EntityRowPaintState &state, const EntityRow &row)
{
    return entity_row::eased(state.select, row.selected);
}


// A soft shadow without a graphics effect: stacked rounded rects fading out.
void paintShadow(QPainter &p, const QRectF &r, qreal radius, QColor c, QPointF offset, qreal blur)
{
    if (c.alpha() == 0)
        return;
    // Each layer carries a sixth of the colour's alpha and is larger than the one before. With a
    // blur of 24 they grow by 2, 4, 6, 8, 10 and 12 px, so all six overlap under the shape and
    // just one reaches the rim. The shape has to be painted afterwards to cover the middle.
    const int steps = 6;
    QColor layer = c;
    layer.setAlphaF(c.alphaF() / steps);
    p.setPen(Qt::NoPen);
    p.setBrush(layer);
    for (int i = 0; i < steps; ++i) {
        const qreal grow = blur * (i + 1) / (2.0 * steps);
        p.drawRoundedRect(r.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow,
                          radius + grow);
    }
}
} // namespace

const EntityRowStyle &entityRowStyle()
{
    return kStyle;
}

namespace entity_row {

qreal eased(qreal amount, bool on)
{
    // A negative amount means that no fade is running the value, and the flag alone decides: -1
    // with on set gives 1. Otherwise the flag is ignored and the amount kept within 0 to 1, so 0.4
    // stays 0.4 and 1.2 becomes 1.
    if (amount >= 0)
        return std::clamp<qreal>(amount, 0, 1);
    return on ? 1 : 0;
}

bool isWebAddress(const QString &url)
{
    return NetImageLoader::isWebAddress(url);
}

qreal rowHeight(ListDensity density)
{
    return sizesFor(density).height;
}

qreal rowHeight(ListDensity density, const EntityRowLook *look)
{
    // A look's height includes the gap under its tile, which rowGeometry takes off again through
    // gapBelow.
    return look && density != ListDensity::compact ? look->height : rowHeight(density);
}

qreal valueWidth(const EntityRow &row)
{
    return row.hasValue() ? QFontMetricsF(monoFont(kStyle.valueSize)).horizontalAdvance(row.value) : 0;
}

qreal statusWidth(const EntityRow &row)
{
    if (row.statusTag && !row.status.isEmpty())
        return statusTagWidth(row);
    qreal w = 0;
    // Follows paintStatus step by step: the gap after the dot counts only when text comes after
    // it, so a lone dot is exactly one dot wide.
    if (row.statusColor)
        w += kStyle.dot + (row.status.isEmpty() ? 0 : kStyle.dotGap);
    if (!row.status.isEmpty())
        w += QFontMetricsF(uiFont(kStyle.statusSize, 400)).horizontalAdvance(row.status);
    return w;
}

TitleLineLayout titleLine(const QRectF &line, const EntityRow &row, qreal size, const QString &tail, int weight)
{
    TitleLineLayout out;
    const QFontMetricsF fm(uiFont(size, weight));
    struct Mark {
        const InlineMark *mark;
        QRectF *rect;
        qreal width;
        qreal gap;
    };
    QList<Mark> marks;
    // The order matters twice: marks are laid out in it, and they are dropped from its end, so the
    // badge outlives the flag. The rectangles point into out and stay null for marks that are not
    // placed.
    for (const auto &[mark, rect] : {std::pair{&row.badge, &out.badgeRect}, std::pair{&row.flag, &out.flagRect}})
        if (*mark) {
            const Piece piece = markPiece(**mark);
            marks.append({&**mark, rect, pieceWidth(piece), piece.gapBefore});
        }
    const auto marksWidth = [&](qsizetype n) {
        qreal w = 0;
        for (qsizetype i = 0; i < n; ++i)
            w += marks.at(i).gap + marks.at(i).width;
        return w;
    };
    const qreal width = std::max<qreal>(0, line.width());
    qsizetype kept = marks.size();
    out.title = row.title;
    // Say the width is 100, the title 90, the badge 26 and the flag 20, gaps included. Both marks
    // stay and the title is cut to 54. At a width of 50 only 4 would remain for the title, too
    // little for a letter, so the flag goes and the title gets 24.
    if (fm.horizontalAdvance(row.title) + marksWidth(kept) > width) {
        // The title gives way, cut with an ellipsis, so that the marks keep their
        // room; a mark that would leave the title no letter goes, the flag first.
        const QString ellipsis(QChar(0x2026));
        for (;; --kept) {
            const qreal room = width - marksWidth(kept);
            const QString cut = room > 0 ? fm.elidedText(row.title, Qt::ElideRight, room) : QString();
            // Ends at the latest with no marks left, even if the title is then empty or a bare
            // ellipsis. A row without a title stops at once and keeps its marks, as dropping them
            // would gain no letters.
            if (kept == 0 || row.title.isEmpty() || (!cut.isEmpty() && cut != ellipsis)) {
                out.title = cut;
                break;
            }
        }
    }
    qreal x = line.left();
    const qreal titleWidth = out.title.isEmpty() ? 0 : fm.horizontalAdvance(out.title);
    out.titleRect = QRectF(x, line.top(), titleWidth, line.height());
    x += titleWidth;
    for (qsizetype i = 0; i < kept; ++i) {
        const Mark &m = marks.at(i);
        x += m.gap;
        qreal h = line.height();
        // A pill gets a rectangle of its own height centred on the line, so its background fits
        // the text; a plain mark takes the full line height.
        if (m.mark->fill.isValid())
            h = pillHeight(markPiece(*m.mark), line.height());
        *m.rect = QRectF(x, line.center().y() - h / 2, m.width, h);
        x += m.width;
    }
    // The tail takes what is left, cut with an ellipsis; it goes once the title is cut.
    if (!tail.isEmpty() && out.title == row.title) {
        const QFontMetricsF tm(uiFont(12, 400));
        const qreal room = line.right() - x;
        // The three spaces are the gap before the tail and are measured with it. If the cut leaves
        // nothing but those spaces or an ellipsis, the tail is dropped.
        const QString text = QStringLiteral("   ") + tail;
        const QString cut = room > 0 ? tm.elidedText(text, Qt::ElideRight, room) : QString();
        if (!text::trim(cut).isEmpty() && text::trim(cut) != QString(QChar(0x2026))) {
            out.tail = cut;
            out.tailRect = QRectF(x, line.top(), tm.horizontalAdvance(cut), line.height());
        }
    }
    return out;
}

TitleLineLayout rowTitleLine(const QRectF &rect, const EntityRow &row, ListDensity density, bool hovered)
{
    // Tells where the title, marks and tail of a row stand without painting it. It repeats the
    // vertical arithmetic of paintRow, so a change to the title block in one has to be made in the
    // other, or the reported rectangles drift from the drawn ones.
    const EntityRowGeometry g = rowGeometry(rect, row, density, hovered);
    if (density == ListDensity::compact)
        return titleLine(g.text, row, kStyle.titleCompact, row.subtitle);
    const EntityRowLook *look = lookOf(row, density);
    const qreal titleH = titleRowHeight(row, titleSizeOf(look));
    const qreal subH = subtitleSizeOf(look) * kStyle.subtitleLine;
    const qreal h = row.subtitle.isEmpty() ? titleH : titleH + kStyle.subtitleGap + subH;
    const qreal top = g.text.center().y() - h / 2;
    return titleLine(QRectF(g.text.left(), top, g.text.width(), titleH), row, titleSizeOf(look), {},
                     look ? look->titleWeight : 600);
}

EntityRowGeometry rowGeometry(const QRectF &rect, const EntityRow &row, ListDensity density, bool hovered)
{
    const EntityRowSizes &sz = sizesFor(density);
    const EntityRowLook *look = lookOf(row, density);
    const bool compact = density == ListDensity::compact;
    EntityRowGeometry g;
    // A tile fills its height except for the gap below it and has no selection bar, so bar stays
    // null; a plain row is inset on all sides.
    g.inner = look ? rect.adjusted(kStyle.padX, 0, -kStyle.padX, -look->gapBelow)
                   : rect.adjusted(kStyle.padX, kStyle.padY, -kStyle.padX, -kStyle.padY);
    const QRectF content = g.inner.adjusted(kStyle.innerPadX, 0, -kStyle.innerPadX, 0);
    const qreal thumb = look ? look->thumb : sz.thumb;
    g.thumb = QRectF(content.left(), content.center().y() - thumb / 2, thumb, thumb);
    if (!look)
        g.bar = QRectF(g.inner.left(), g.inner.top() + sz.barInset, 2,
                       std::max<qreal>(0, g.inner.height() - 2 * sz.barInset));

    const qreal textLeft = g.thumb.right() + (look ? look->thumbGap : sz.thumbGap);
    const qreal free = std::max<qreal>(0, content.right() - textLeft);
    qreal textWidth = free;
    // While hovered, the actions take the place of value and status, and trailing stays empty. Two
    // actions of 28 px with a gap of 4 would take 60 px, and the text gives up those plus the end
    // gap.
    if (hovered && !row.actions.isEmpty()) {
        const int n = int(row.actions.size());
        const qreal w = n * kStyle.actionSize + (n - 1) * kStyle.actionGap;
        textWidth = std::max<qreal>(0, free - kStyle.endGap - w);
        g.actions =
            QRectF(content.right() - w, content.center().y() - kStyle.actionSize / 2, w, kStyle.actionSize);
    } else if (row.hasValue() || row.hasStatus()) {
        const qreal avail = std::max<qreal>(0, free - kStyle.endGap);
        // A tag without a value stands on the row's middle, not under a value line.
        const bool stacked = !compact && !row.subtitle.isEmpty() && !(row.statusTag && !row.hasValue());
        const qreal vw = valueWidth(row), sw = statusWidth(row);
        // Stacked, value and status stand above each other and the wider one counts; side by side,
        // their widths add up, with a gap only when both are there.
        const qreal natural = stacked
                                  ? std::max(vw, sw)
                                  : sw + vw + (row.hasValue() && row.hasStatus() ? kStyle.statusValueGap : 0);
        qreal areaWidth;
        // With a fixed width the text gets the rest; without one it gets half and the trailing
        // parts at most the other half. With 200 px available, a fixed 80 leaves the text 120.
        // Without it the text has 100, even if the parts need only 40.
        if (row.trailingWidth) {
            areaWidth = std::min(*row.trailingWidth, avail);
            textWidth = std::max<qreal>(0, avail - areaWidth);
        } else {
            textWidth = avail / 2;
            areaWidth = std::min(natural, avail / 2);
        }
        // Parts too wide for their area are shrunk, not cut: 150 px of content in 100 px gives a
        // scale of 2/3. The check on natural avoids dividing by zero.
        g.trailingScale = natural > areaWidth && natural > 0 ? areaWidth / natural : 1;
        const qreal titleH = titleRowHeight(row, titleSizeOf(look));
        const qreal subH = subtitleSizeOf(look) * kStyle.subtitleLine;
        const qreal h = stacked ? titleH + kStyle.subtitleGap + subH : titleH;
        // As high as the title block and centred like it, so a stacked value lines up with the
        // title and the status with the second line.
        g.trailing = QRectF(content.right() - areaWidth, content.center().y() - h / 2, areaWidth, h);
        // Parts at natural size in a box of natural width, right-aligned; scaled later.
        if (stacked) {
            if (row.hasValue())
                g.valueRect = QRectF(natural - vw, 0, vw, titleH);
            if (row.hasStatus())
                g.statusRect = QRectF(natural - sw, titleH + kStyle.subtitleGap, sw, subH);
        } else {
            if (row.hasStatus())
                g.statusRect = QRectF(0, 0, sw, h);
            if (row.hasValue())
                g.valueRect = QRectF(natural - vw, 0, vw, h);
        }
    }
    g.text = QRectF(textLeft, g.inner.top(), textWidth, g.inner.height());
    return g;
}

void paintRow(QPainter &p, const QRectF &rect, const EntityRow &row, ListDensity density,
              const EntityRowPaintState &state)
{
    const bool compact = density == ListDensity::compact;
    const EntityRowSizes &sz = sizesFor(density);
    const EntityRowLook *look = lookOf(row, density);
    // The layout follows the hovered flag at once, while the hover fill further down follows the
    // fade. The text therefore makes way for the action buttons immediately, as the widget places
    // them by this same geometry.
    const EntityRowGeometry g = rowGeometry(rect, row, density, state.hovered);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.setPen(Qt::NoPen);
    if (!look) {
        p.setBrush(AT::hairline);
        p.drawRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1));
    }

    // The hover fill is faded by its alpha first, then mixed towards the selection colour. A
    // selected row shows the full selection colour whether hovered or not, and a fill that ends up
    // transparent is not drawn.
    QColor hoverFill = AT::whiteA05;
    hoverFill.setAlphaF(hoverFill.alphaF() * hoverAmount(state));
    const qreal selected = selectAmount(state, row);
    const bool accent = look && look->accentSelection;
    const QColor fill = mix(hoverFill, accent ? AT::accentSoft : AT::selectWash, selected);
    if (fill.alpha() > 0) {
        p.setBrush(fill);
        p.drawRoundedRect(g.inner, kStyle.radius, kStyle.radius);
    }
    if (look && selected > 0) {
        QColor border = accent ? AT::accent : AT::primary;
        // The accent border reaches its full strength, the primary one 35 % of it; both grow with
        // the selection fade.
        border.setAlphaF(border.alphaF() * (accent ? 1.0 : 0.35) * selected);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(g.inner.adjusted(0.5, 0.5, -0.5, -0.5), kStyle.radius, kStyle.radius);
        p.setPen(Qt::NoPen);
    }

    paintThumb(p, g.thumb, row, look ? look->thumbRadius : sz.thumbRadius, state);

    if (compact) {
        // A compact row has a single line: the subtitle becomes the title's tail, and so vanishes
        // when the title has to be cut.
        paintTitleLine(p, g.text, row, kStyle.titleCompact, row.subtitle);
    } else {
        const qreal titleH = titleRowHeight(row, titleSizeOf(look));
        const qreal subH = subtitleSizeOf(look) * kStyle.subtitleLine;
        const bool sub = !row.subtitle.isEmpty();
        const qreal h = sub ? titleH + kStyle.subtitleGap + subH : titleH;
        const qreal top = g.text.center().y() - h / 2;
        paintTitleLine(p, QRectF(g.text.left(), top, g.text.width(), titleH), row, titleSizeOf(look), {}, look);
        if (sub)
            paintLine(p, QRectF(g.text.left(), top + titleH + kStyle.subtitleGap, g.text.width(), subH),
                      subtitlePieces(row, true, look));
    }

    // With no room at all the area is empty and its scale is 0, so this check also guards the
    // division below.
    if (!g.trailing.isEmpty()) {
        p.save();
        // Parts are laid out at natural size from the right edge, then scaled down.
        const qreal natural = g.trailing.width() / g.trailingScale;
        p.translate(g.trailing.right(), g.trailing.top());
        p.scale(g.trailingScale, g.trailingScale);
        // The painter's origin is at the area's right edge, so the unscaled box spans -natural to
        // 0. For an area of 100 at scale 2/3, natural is 150, and the box shrinks back to exactly
        // those 100 px.
        p.translate(-natural, 0);
        if (row.hasStatus())
            paintStatus(p, g.statusRect, row, false);
        if (row.hasValue())
            paintValue(p, g.valueRect, row);
        p.restore();
    }

    if (row.selected && !look) {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::primary);
        p.drawRoundedRect(g.bar, 2, 2);
    }
    p.restore();
}

void paintCard(QPainter &p, const QRectF &rect, const EntityRow &row, const EntityRowPaintState &state)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal radius = kStyle.radius;
    // The lifted shadow eases in over the resting one while the pointer is over the card.
    const qreal selected = selectAmount(state, row);
    // Selection takes the lift away: a fully hovered card that is half selected lifts by 0.5, and
    // a selected one not at all.
    const qreal lift = hoverAmount(state) * (1 - selected);
    const auto faded = [](QRgb c, qreal amount) {
        QColor q = QColor::fromRgba(c);
        q.setAlphaF(q.alphaF() * amount);
        return q;
    };
    // The dark theme has no resting shadow, just the lifted one. In the light theme the two
    // cross-fade, one weighted by lift and the other by 1 - lift. All of them lie under the
    // surface drawn next.
    if (AT::dark) {
        paintShadow(p, rect, radius, faded(0x66000000, lift), {0, 12}, 32);
    } else {
        paintShadow(p, rect, radius, faded(0x0D141414, 1 - lift), {0, 1}, 2);
        paintShadow(p, rect, radius, faded(0x14000000, lift), {0, 8}, 24);
    }

    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::surface);
    p.drawPath(clip);

    p.save();
    const QRectF band(rect.left(), rect.top(), rect.width(), kStyle.cardPicture);
    // A picture in hand beats the loading and placeholder flags, as in paintThumb; cards do not
    // consult thumbChild.
    if (state.pictureLoading && !(state.picture && !state.picture->isNull()))
        paintLoadingShade(p, band, radius, true);
    else if (row.imagePlaceholder && !(state.picture && !state.picture->isNull()))
        // Its lower corners, rounded, show the card's own surface: the placeholder's fill.
        NetImg::paintBox(p, band, radius, NetImg::State::Placeholder, QImage(), QString());
    else
        paintBand(p, band, row.seal, state.picture, radius, true);

    const QRectF body = QRectF(rect.left(), band.bottom(), rect.width(), rect.bottom() - band.bottom())
                            .adjusted(kStyle.cardPadX, kStyle.cardPadY, -kStyle.cardPadX, -kStyle.cardPadY);
    const qreal titleH = titleRowHeight(row, kStyle.titleStandard);
    paintTitleLine(p, QRectF(body.left(), body.top(), body.width(), titleH), row, kStyle.titleStandard, {});
    if (!row.subtitle.isEmpty())
        paintLine(p,
                  QRectF(body.left(), body.top() + titleH + kStyle.subtitleGap, body.width(),
                         kStyle.subtitleSize * kStyle.subtitleLine),
                  subtitlePieces(row, false));
    if (row.hasStatus() || row.hasValue()) {
        const qreal lineH = kStyle.subtitleSize * kStyle.subtitleLine;
        // Status and value are anchored to the bottom of the card, independent of how high the
        // title and subtitle are.
        const QRectF line(body.left(), body.bottom() - lineH, body.width(), lineH);
        // One share is held back as free space. With both parts on a line of 180 px each may take
        // 60; with one part it may take 90. A longer status is cut with an ellipsis, while a
        // longer value is shrunk: 80 px in a share of 60 is drawn at 0.75.
        const int shares = 1 + (row.hasStatus() ? 1 : 0) + (row.hasValue() ? 1 : 0);
        const qreal share = line.width() / shares;
        if (row.hasStatus())
            paintStatus(p, QRectF(line.left(), line.top(), std::min(share, statusWidth(row)), lineH), row,
                        true);
        if (row.hasValue()) {
            const qreal vw = valueWidth(row);
            const qreal scale = vw > share ? share / vw : 1;
            p.save();
            // The origin is the line's right end at mid-height, so a shrunk value stays
            // right-aligned and vertically centred.
            p.translate(line.right(), line.center().y());
            p.scale(scale, scale);
            paintValue(p, QRectF(-vw, -lineH / 2, vw, lineH), row);
            p.restore();
        }
    }
    p.restore();

    p.setBrush(Qt::NoBrush);
    if (selected >= 1) {
        p.setPen(QPen(AT::primary, 2));
        p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    } else if (selected <= 0) {
        p.setPen(QPen(AT::hairline, 1));
        p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        // The border thickens and takes the primary colour as the card is selected.
        const qreal w = 1 + selected;
        p.setPen(QPen(mix(AT::hairline, AT::primary, selected), w));
        p.drawRoundedRect(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius - w / 2, radius - w / 2);
    }
    p.restore();
}

void paintMonogramSeal(QPainter &p, const QRectF &rect, const QString &seal, qreal radius)
{
    // A large glyph is slow to draw: each seal is drawn once per look and size, then copied.
    const auto keyOf = [&](const QSize &px, qreal dpr) {
        return QStringLiteral("mewstead-seal:%1:%2x%3:%4:%5:%6")
            .arg(MonogramSeal::characterOf(seal))
            .arg(px.width())
            .arg(px.height())
            .arg(radius)
            .arg(AT::epoch())
            .arg(dpr);
    };
    paintCached(p, rect, keyOf,
                [&](QPainter &tp, const QRectF &box) { paintSealTile(tp, box, seal, radius); });
}

void paintSealTile(QPainter &p, const QRectF &rect, const QString &seal, qreal radius)
{
    // The kit's monogram seal, for a block as high as the rectangle (a card's band is 150).
    MonogramSeal::paintSeal(p, rect, seal, rect.height(), radius);
}

} // namespace entity_row

// --- RowPictures ---

RowPictures::RowPictures(QObject *parent) : QObject(parent)
{
    // The clock's ticks are passed on only while a picture is awaited, so rows with nothing
    // loading are not repainted on each tick.
    connect(&MotionClock::I(), &MotionClock::valueChanged, this, [this] {
        if (!m_pending.isEmpty())
            Q_EMIT shadeMoved();
    });
}

bool RowPictures::loading(const QString &url, qreal box) const
{
    // Pending entries are kept under the thumbnail address for a given box, not the original one,
    // so this has to be asked with the same box as picture().
    return entity_row::isWebAddress(url) && m_pending.contains(cdnThumbForBox(url, box, box));
}

qint64 RowPictures::decodedBytes() const
{
    qint64 total = 0;
    // Counts the pixel data of the pictures held here, at their decoded size in memory.
    for (const QImage &image : m_images)
        total += image.sizeInBytes();
    return total;
}

const QImage *RowPictures::picture(const QString &url, qreal box)
{
    if (!entity_row::isWebAddress(url))
        return nullptr;
    // An address is looked up by the size it will be shown at, so the same picture in another box
    // may be a separate load. The pointer returned below reaches into m_images and is meant for
    // immediate use, as a later insertion may move the entry.
    const QString display = cdnThumbForBox(url, box, box);
    const auto it = m_images.constFind(display);
    if (it != m_images.constEnd())
        return &*it;
    // A failed address is not requested again by this object; otherwise each repaint would start
    // another load.
    if (m_pending.contains(display) || m_failed.contains(display))
        return nullptr;
    // Marked as pending before the load starts. If the answer came from within load(), the
    // callback would find the mark and remove it; marking afterwards would leave the picture
    // loading for good.
    m_pending.insert(display);
    NetImageLoader::instance().load(display, this, [this, display](const QImage &image) {
        m_pending.remove(display);
        if (image.isNull())
            m_failed.insert(display);
        else
            m_images.insert(display, image);
        // Sent for failures as well, so that the loading shade gives way to the placeholder or the
        // seal.
        Q_EMIT arrived();
    }, NetThumbs::fitFor(QSizeF(box, box)));
    return nullptr;
}

// --- RowActionButton ---

RowActionButton::RowActionButton(RowAction action, QWidget *parent)
    : TapControl(action.onTap, Keys::activate, parent), m_action(std::move(action))
{
    // The base class has already taken onTap at this point: bases are initialised before members,
    // so it is read before the action is moved into m_action.
    setFixedSize(int(kStyle.actionSize), int(kStyle.actionSize));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(m_action.label);
    new TooltipDelay(this, kTooltipMs);
    easeHover(entity_row::kFadeMs);
}

QSize RowActionButton::sizeHint() const
{
    return {int(kStyle.actionSize), int(kStyle.actionSize)};
}

void RowActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal h = hoverAmount();
    p.setPen(QPen(mix(AT::hairline, AT::whiteA20, h), 1));
    p.setBrush(mix(AT::surface, AT::whiteA05, h));
    p.drawRoundedRect(r, kStyle.actionRadius, kStyle.actionRadius);
    p.setFont(glyphFont(kStyle.actionGlyph));
    p.setPen(mix(AT::textMut, AT::text, h));
    p.drawText(rect(), Qt::AlignCenter, m_action.icon);
}

void RowActionButton::mousePressEvent(QMouseEvent *e)
{
    e->accept(); // the row under it does not see the click
}

// --- EntityRowWidget ---

EntityRowWidget::EntityRowWidget(EntityRow row, QWidget *parent)
    : QWidget(parent), m_row(std::move(row)), m_pictures(new RowPictures(this)),
      m_hoverFade(ease_look::fade(this, entity_row::kFadeMs)),
      m_selectFade(ease_look::fade(this, entity_row::kFadeMs))
{
    // Jumps instead of fading, so a row created as selected looks selected from its first paint.
    m_selectFade->jump(m_row.selected ? 1 : 0);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    connect(m_pictures, &RowPictures::arrived, this, qOverload<>(&QWidget::update));
    connect(m_pictures, &RowPictures::shadeMoved, this, qOverload<>(&QWidget::update));
    followScope();
}

void EntityRowWidget::setRow(EntityRow row)
{
    m_row = std::move(row);
    ease_look::follow(m_selectFade, this, m_row.selected);
    // The buttons were built from the old row's actions. They are removed, and setHovered builds
    // new ones if the pointer is still over the row.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    if (m_hovered)
        setHovered(true);
    updateGeometry();
    update();
}

QSize EntityRowWidget::sizeHint() const
{
    if (m_density == ListDensity::gallery)
        return {188, int(kStyle.cardHeight)};
    return {320, int(entity_row::rowHeight(m_density))};
}

void EntityRowWidget::followScope()
{
    ListDensityScope *scope = ListDensityScope::find(this);
    // The scope is found from the widget's place among its parents, and this function is also the
    // callback, so it may run many times. Without a scope the density is standard, and an
    // unchanged density costs no repaint.
    scope_follow::follow(m_scope, scope, this, &ListDensityScope::densityChanged, [this] { followScope(); });
    const ListDensity d = scope ? scope->density() : ListDensity::standard;
    if (d != m_density) {
        // A new density builds the row afresh: hover state and buttons reset.
        m_density = d;
        // The density is stored first, because setHovered reads it. This call starts a fade
        // towards 0, which the jump after it cuts short. The row then stays unhovered until the
        // pointer enters again.
        setHovered(false);
        m_hoverFade->jump(0);
        m_selectFade->jump(m_row.selected ? 1 : 0);
        updateGeometry();
        update();
    }
}

void EntityRowWidget::setHovered(bool on)
{
    // Has to be set before placeButtons, since the geometry has an actions rectangle only for a
    // hovered row.
    m_hovered = on;
    m_hoverFade->to(on ? 1 : 0);
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // Cards show no actions, so in the gallery hovering changes the shadow alone.
    if (on && m_density != ListDensity::gallery) {
        for (const RowAction &a : m_row.actions) {
            auto *b = new RowActionButton(a, this);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            b->show();
            m_buttons.append(b);
        }
        placeButtons();
    }
    update();
}

void EntityRowWidget::placeButtons()
{
    const EntityRowGeometry g = entity_row::rowGeometry(QRectF(rect()), m_row, m_density, m_hovered);
    qreal x = g.actions.left();
    for (RowActionButton *b : m_buttons) {
        // Rounding happens per button while x keeps its fraction, so rounding errors do not add up
        // along the row. Without buttons the loop does nothing, which lets resizeEvent call this
        // at any time.
        b->move(qRound(x), qRound(g.actions.top()));
        x += kStyle.actionSize + kStyle.actionGap;
    }
}

void EntityRowWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    EntityRowPaintState st;
    st.hovered = m_hovered;
    st.hover = m_hoverFade->value();
    st.select = m_selectFade->value();
    if (!m_row.thumb.isEmpty() && !m_row.thumbChild) {
        // Pictures are requested for a square box, so a card asks for the larger of its width and
        // the band's height, enough to cover the band.
        const qreal box = m_density == ListDensity::gallery ? std::max<qreal>(width(), kStyle.cardPicture)
                                                            : sizesFor(m_density).thumb;
        // Asking for the picture is also what starts its load, so it comes before loading(). In
        // the other order the first paint would not count as loading and would flash the seal or
        // placeholder.
        st.picture = m_pictures->picture(m_row.thumb, box);
        st.pictureLoading = !st.picture && m_pictures->loading(m_row.thumb, box);
    }
    if (m_density == ListDensity::gallery)
        entity_row::paintCard(p, QRectF(rect()), m_row, st);
    else
        entity_row::paintRow(p, QRectF(rect()), m_row, m_density, st);
}

void EntityRowWidget::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    // Skipped when already hovered, since setHovered would delete and rebuild the buttons.
    if (!m_hovered)
        setHovered(true);
}

void EntityRowWidget::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    if (m_hovered)
        setHovered(false);
}

void EntityRowWidget::mouseReleaseEvent(QMouseEvent *e)
{
    if (tap::isClick(this, e) && m_row.onTap)
        m_row.onTap();
}

void EntityRowWidget::keyPressEvent(QKeyEvent *e)
{
    // An activation key on a row without onTap goes to the base class like any other key, so a
    // parent can still receive it.
    if (tap::isActivation(e) && m_row.onTap) {
        m_row.onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void EntityRowWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeButtons();
}

bool EntityRowWidget::event(QEvent *e)
{
    // The scope is checked before the event is handled, so the base class already sees the row in
    // its new density.
    if (scope_follow::mayHaveMoved(e))
        followScope();
    return QWidget::event(e);
}
