/*
 * Paints a wrapping grid of material tiles in a single widget and turns mouse positions back into
 * tiles. Filtering maps materials to slots: m_order goes from slot to material index, m_slotOf
 * goes back, and painting, hit testing and sizing share the geometry of slotRect(). setMaterials()
 * has to come first, since setShown() and setPicked() look things up in the tables it builds.
 * Painting also drives loading: a tile asks for its picture when it is first painted without one,
 * and the answer triggers another paint. Tiles still waiting are repainted on each motion clock
 * change.
 */
#include "desktop/features/content/make/make_tiles.h"

#include "desktop/features/content/make/make_pieces.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/text/shaped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_clock.h"
#include "shared/core/utils/image_url.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPixmap>
#include <QtMath>
#include <QStaticText>

#include <algorithm>

namespace makedesk {

namespace {

constexpr int kGap = 10;

constexpr int kTileHeight = kTileThumbHeight + 24; // the picture and the cats' line
// Row pitch with the gap included, so y / kRowStep gives the row even for a point in the gap below
// a tile.
constexpr int kRowStep = kTileHeight + kGap;

} // namespace

MakeTileGrid::MakeTileGrid(QWidget *dropTile, std::function<void(const QString &)> onTap, QWidget *parent)
    : QWidget(parent), m_dropTile(dropTile), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("makeTiles"));
    setMouseTracking(true); // the pointing hand over the tiles only
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The upload tile becomes a child of the grid, so its geometry is in the same coordinates as
    // slotRect() and Qt deletes it with the grid.
    m_dropTile->setParent(this);
    connect(&MotionClock::I(), &MotionClock::valueChanged, this, [this] { repaintLoading(); });
}

// Rebuilds everything keyed by material index, then lets setShown() work out the slots. m_pictures
// and m_materials must stay the same length, because paintTile() reads both with one index.
void MakeTileGrid::setMaterials(QList<MakeMaterial> materials, const QList<bool> &shown, const QSet<QString> &picked)
{
    m_materials = std::move(materials);
    m_pictures.clear();
    m_indexOf.clear();
    for (int i = 0; i < m_materials.size(); ++i) {
        const MakeMaterial &m = m_materials.at(i);
        // As a picture widget of the tile's size asks for it.
        m_pictures << (NetImageLoader::isWebAddress(m.thumb) ? cdnThumbForBox(m.thumb, kTileWidth, kTileThumbHeight) : QString());
        // If two materials share an address the later one wins here, so tileRect() and setPicked()
        // find that one.
        m_indexOf.insert(m.url, i);
    }
    m_picked = picked;
    m_texts.clear();
    // Emptied so that setShown() cannot take its early return: equal indices may now stand for
    // different materials.
    m_order.clear();
    setShown(shown);
}

// Turns the filter flags into the two slot tables. Materials beyond the end of `shown` count as
// hidden. With flags true, false, true the order is 0, 2 and m_slotOf is 0, -1, 1.
void MakeTileGrid::setShown(const QList<bool> &shown)
{
    QList<int> order;
    for (int i = 0; i < m_materials.size() && i < shown.size(); ++i)
        if (shown.at(i))
            order << i;
    // Slot numbers are about to change meaning, so a press held now must not become a tap on
    // whichever tile moves into that slot.
    m_pressed = -1;
    m_loadingInSight.clear();
    // An empty order goes on regardless, because the upload tile still has to be placed when
    // nothing is shown.
    if (order == m_order && !m_order.isEmpty())
        return;
    m_order = std::move(order);
    m_slotOf = QList<int>(m_materials.size(), -1);
    for (int slot = 0; slot < m_order.size(); ++slot)
        m_slotOf[m_order.at(slot)] = slot;
    placeDropTile();
    update();
    // The layout is asked again only when the rows need a different height.
    if (heightForWidth(width()) != height())
        updateGeometry();
}

void MakeTileGrid::setPicked(const QSet<QString> &picked)
{
    // Only the tiles whose mark changes are painted again.
    const int w = width();
    // Called once per direction, it covers the symmetric difference: marks that go, then marks
    // that come. Addresses not in the list or filtered out are skipped.
    const auto repaint = [&](const QSet<QString> &from, const QSet<QString> &other) {
        for (const QString &url : from) {
            if (other.contains(url))
                continue;
            const auto it = m_indexOf.constFind(url);
            if (it == m_indexOf.constEnd())
                continue;
            // One extra pixel to the right and below, because a pressed tile is painted shifted by
            // one.
            if (const int slot = m_slotOf.value(*it, -1); slot >= 0)
                update(slotRect(slot, w).adjusted(0, 0, 1, 1));
        }
    };
    repaint(m_picked, picked);
    repaint(picked, m_picked);
    m_picked = picked;
}

QStringList MakeTileGrid::shownUrls() const
{
    QStringList out;
    for (int i : m_order)
        out << m_materials.at(i).url;
    return out;
}

QRect MakeTileGrid::tileRect(const QString &url) const
{
    const auto it = m_indexOf.constFind(url);
    if (it == m_indexOf.constEnd())
        return {};
    const int slot = m_slotOf.value(*it, -1);
    return slot < 0 ? QRect() : slotRect(slot, width());
}

QString MakeTileGrid::urlAt(QPoint pos) const
{
    const int slot = slotAt(pos);
    return slot < 0 ? QString() : m_materials.at(m_order.at(slot)).url;
}

// Left to right, wrapping when the next tile would pass the right edge, as a flow of the
// tiles and the upload tile placed them.
int MakeTileGrid::perRow(int width) const
{
    // n tiles need n widths and n - 1 gaps, so one gap is added to the width before dividing. Were
    // a tile 100 wide, 320 would give 330 / 110 = 3 and 319 only 2. The floor of one keeps the
    // divisions elsewhere from dividing by zero.
    return std::max(1, (width + kGap) / (kTileWidth + kGap));
}

QRect MakeTileGrid::slotRect(int slot, int width) const
{
    const int n = perRow(width);
    // The slot just past the last shown tile belongs to the upload tile, which has no line of text
    // below it.
    const int h = slot < m_order.size() ? kTileHeight : kTileThumbHeight;
    return QRect((slot % n) * (kTileWidth + kGap), (slot / n) * kRowStep, kTileWidth, h);
}

int MakeTileGrid::slotAt(QPoint pos) const
{
    // Integer division rounds towards zero, so a slightly negative position would otherwise count
    // as column or row 0.
    if (pos.x() < 0 || pos.y() < 0)
        return -1;
    const int n = perRow(width());
    const int col = pos.x() / (kTileWidth + kGap);
    const int slot = (pos.y() / kRowStep) * n + col;
    // The column check stops a point right of the last column from running on into the next row,
    // and contains() rejects the gaps. The upload tile's slot is out of range here too.
    if (col >= n || slot >= m_order.size() || !slotRect(slot, width()).contains(pos))
        return -1;
    return slot;
}

int MakeTileGrid::heightForWidth(int width) const
{
    // The extra slot is the upload tile, and the row count is rounded up. With 3 per row, 3 tiles
    // make 4 slots and 2 rows.
    const int slots = int(m_order.size()) + 1;
    const int n = perRow(width);
    const int rows = (slots + n - 1) / n;
    // True when the last row starts with a material tile. With 3 per row and 3 tiles, the second
    // row holds just the upload tile and needs only the picture height; a fourth tile makes it
    // full height.
    const bool lastHasTile = (rows - 1) * n < m_order.size();
    return (rows - 1) * kRowStep + (lastHasTile ? kTileHeight : kTileThumbHeight);
}

QSize MakeTileGrid::sizeHint() const
{
    // The preferred size is everything in one row; narrower widths are handled by
    // heightForWidth().
    const int slots = int(m_order.size()) + 1;
    return QSize(slots * (kTileWidth + kGap) - kGap, m_order.isEmpty() ? kTileThumbHeight : kTileHeight);
}

QSize MakeTileGrid::minimumSizeHint() const
{
    return QSize(kTileWidth, m_order.isEmpty() ? kTileThumbHeight : kTileHeight);
}

void MakeTileGrid::placeDropTile()
{
    m_dropTile->setGeometry(slotRect(int(m_order.size()), width()));
}

void MakeTileGrid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The number of columns follows the width, so the upload tile may have to change row or
    // column.
    placeDropTile();
}

void MakeTileGrid::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QRect exposed = e->rect();
    const int n = perRow(width());
    // Only rows touching the exposed area are visited. The one pixel shift of a pressed tile stays
    // inside its row pitch, so it cannot be missed.
    const int firstRow = std::max(0, exposed.top() / kRowStep);
    const int lastRow = exposed.bottom() / kRowStep;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < n; ++col) {
            const int slot = row * n + col;
            // Slots run in reading order, so the first one past the end finishes the painting; the
            // upload tile paints itself.
            if (slot >= m_order.size())
                return;
            QRect r = slotRect(slot, width());
            if (slot == m_pressed)
                r.translate(1, 1); // pressed: the tile sinks by a pixel
            if (r.intersects(exposed))
                paintTile(p, slot, r.topLeft());
        }
}

const MakeTileGrid::TileTexts &MakeTileGrid::textsOf(int index)
{
    const QFont catsFont = kit::uiFont(11);
    const QFont badgeFont = kit::uiFont(10, 500);
    // All texts are dropped when a font differs or setMaterials() emptied the list. The returned
    // reference points into this list, so it must not be kept across such a reset.
    if (m_texts.size() != m_materials.size() || catsFont != m_catsFont || badgeFont != m_badgeFont) {
        m_texts = QList<std::optional<TileTexts>>(m_materials.size());
        m_catsFont = catsFont;
        m_badgeFont = badgeFont;
    }
    std::optional<TileTexts> &kept = m_texts[index];
    if (!kept) {
        const MakeMaterial &m = m_materials.at(index);
        TileTexts t;
        const QString cats = m.catLine();
        t.noCats = cats.isEmpty();
        const QFontMetrics catsMetrics(catsFont);
        t.cats = kit::shapedText(catsMetrics.elidedText(t.noCats ? QStringLiteral("还没认出是哪只") : cats, Qt::ElideRight, kTileWidth),
                              catsFont);
        const QString badge = m.badgeText();
        const QFontMetrics badgeMetrics(badgeFont);
        // Six pixels of padding on either side, capped to stay within the tile. A text 30 wide
        // gets a badge of 42 and may use 34, so it is not elided; elision starts only once the cap
        // bites.
        t.badgeWidth = std::min(badgeMetrics.horizontalAdvance(badge) + 12, kTileWidth - 12);
        t.badge = kit::shapedText(badgeMetrics.elidedText(badge, Qt::ElideRight, t.badgeWidth - 8), badgeFont);
        kept = std::move(t);
    }
    return *kept;
}

// The picture's border, drawn once per look and pixel ratio: a stroked rounded rectangle is
// the dearest part of a tile.
const QPixmap &MakeTileGrid::borderOf(bool picked, qreal ratio)
{
    const QColor colour = picked ? kit::withAlpha(AT::primary, 0.35) : AT::hairline;
    Border &b = m_borders[picked ? 1 : 0];
    // Comparing the colour makes a theme change redraw the border, and comparing the ratio does so
    // for a move to another screen.
    if (b.pixmap.isNull() || b.colour != colour || !qFuzzyCompare(b.ratio, ratio)) {
        b.colour = colour;
        b.ratio = ratio;
        b.pixmap = QPixmap(QSize(qCeil(kTileWidth * ratio), qCeil(kTileThumbHeight * ratio)));
        b.pixmap.setDevicePixelRatio(ratio);
        b.pixmap.fill(Qt::transparent);
        QPainter p(&b.pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = picked ? 1.5 : 1;
        p.setPen(QPen(colour, w));
        p.setBrush(Qt::NoBrush);
        // The outline is moved in by half the pen width, 0.75 for a picked tile, so the stroke is
        // not cut off at the pixmap's edge.
        p.drawRoundedRect(QRectF(0, 0, kTileWidth, kTileThumbHeight).adjusted(w / 2, w / 2, -w / 2, -w / 2), 10, 10);
    }
    return b.pixmap;
}

void MakeTileGrid::paintTile(QPainter &p, int slot, QPoint at)
{
    const int index = m_order.at(slot);
    const MakeMaterial &m = m_materials.at(index);
    const bool picked = m_picked.contains(m.url);
    // Must run before the fonts are used below, as textsOf() also brings m_catsFont and
    // m_badgeFont up to date.
    const TileTexts &texts = textsOf(index);
    // Drawn where a text aligned in its box lands.
    const auto centred = [](const QStaticText &t, const QRectF &box, bool across) {
        return QPointF(across ? box.left() + (box.width() - t.size().width()) / 2 : box.left(),
                       box.top() + (box.height() - t.size().height()) / 2);
    };
    // The cats under the picture.
    p.save();
    p.setFont(m_catsFont);
    p.setPen(texts.noCats ? AT::textFaint : AT::textDim);
    p.drawStaticText(centred(texts.cats, QRectF(at.x(), at.y() + kTileThumbHeight + 4, kTileWidth, 18), false), texts.cats);
    p.restore();
    // The picture, as the network picture widget shows it.
    const QString &address = m_pictures.at(index);
    NetImg::State state = NetImg::State::Placeholder;
    QImage image;
    if (!address.isEmpty() && !m_failed.contains(address)) {
        const QSize fit = NetThumbs::fitFor(QSizeF(kTileWidth, kTileThumbHeight));
        image = NetImageLoader::instance().cached(address, fit);
        state = image.isNull() ? NetImg::State::Loading : NetImg::State::Shown;
        // m_asked keeps repaints from sending the same request again while one is under way.
        if (image.isNull() && !m_asked.contains(address)) {
            m_asked.insert(address);
            QPointer<MakeTileGrid> self(this);
            NetImageLoader::instance().load(address, this, [self, address](const QImage &got) {
                if (!self)
                    return;
                self->m_asked.remove(address);
                // A failed address is remembered, so later paints show the placeholder instead of
                // asking again.
                if (got.isNull())
                    self->m_failed.insert(address);
                // The whole grid is repainted, since the slot may have changed during the load and
                // several tiles may share the address.
                self->update();
            }, fit);
        }
    }
    if (state == NetImg::State::Loading)
        m_loadingInSight.insert(slot);
    else
        m_loadingInSight.remove(slot);
    const QRectF thumb(at, QSizeF(kTileWidth, kTileThumbHeight));
    NetImg::paintBox(p, thumb, 10, state, image, Glyphs::text(m.isVideo ? char32_t(0xe02c) : char32_t(0xe410)),
                     NetImg::Fit::Cover, NetImg::placeholderIconSizeFor(kTileThumbHeight));
    // The marks over it: the border, the badge and the check.
    p.save();
    p.translate(at);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, borderOf(picked, p.device()->devicePixelRatioF()));
    const QRectF br(6, 6, texts.badgeWidth, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 128));
    p.drawRoundedRect(br, 9, 9);
    p.setFont(m_badgeFont);
    p.setPen(QColor(255, 255, 255, 235));
    p.drawStaticText(centred(texts.badge, br, true), texts.badge);
    if (picked) {
        const QRectF cr(kTileWidth - 26, 6, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::accent);
        p.drawEllipse(cr);
        p.setPen(Qt::white);
        p.setFont(Glyphs::font(14));
        p.drawText(cr, Qt::AlignCenter, Glyphs::text(Glyph::check));
    }
    p.restore();
}

void MakeTileGrid::repaintLoading()
{
    if (m_loadingInSight.isEmpty() || !isVisible())
        return;
    for (int slot : std::as_const(m_loadingInSight))
        if (slot < m_order.size())
            update(slotRect(slot, width()).adjusted(0, 0, 1, 1));
}

void MakeTileGrid::setPressed(int slot)
{
    if (slot == m_pressed)
        return;
    // Both the tile let go and the one newly pressed are repainted; -1 stands for none and is
    // skipped.
    for (int s : {m_pressed, slot})
        if (s >= 0 && s < m_order.size())
            update(slotRect(s, width()).adjusted(0, 0, 1, 1));
    m_pressed = slot;
}

void MakeTileGrid::mousePressEvent(QMouseEvent *e)
{
    const int slot = slotAt(e->position().toPoint());
    if (slot < 0) {
        e->ignore(); // between tiles the press goes on to the area around, as it did
        return;
    }
    // Other buttons are accepted on a tile but do not press it.
    if (e->button() == Qt::LeftButton)
        setPressed(slot);
    e->accept();
}

void MakeTileGrid::mouseMoveEvent(QMouseEvent *e)
{
    const int slot = slotAt(e->position().toPoint());
    if (slot >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (m_pressed >= 0 && slot != m_pressed)
        setPressed(-1); // a press dragged off its tile no longer counts
    if (slot < 0 && !(e->buttons() & Qt::LeftButton))
        e->ignore();
    else
        e->accept();
}

void MakeTileGrid::mouseReleaseEvent(QMouseEvent *e)
{
    const int slot = slotAt(e->position().toPoint());
    if (e->button() != Qt::LeftButton) {
        if (slot < 0)
            e->ignore();
        return;
    }
    // Kept aside because setPressed(-1) clears the member before the tap is decided.
    const int pressed = m_pressed;
    setPressed(-1);
    if (pressed < 0 && slot < 0) {
        e->ignore();
        return;
    }
    e->accept();
    // A tap needs press and release on the same slot.
    if (pressed >= 0 && pressed == slot && m_onTap)
        m_onTap(m_materials.at(m_order.at(slot)).url); // last: the tap may redraw the desk
}

void MakeTileGrid::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    setPressed(-1);
    unsetCursor();
}

} // namespace makedesk
