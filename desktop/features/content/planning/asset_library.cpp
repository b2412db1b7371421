/*
 * Shows the service's clips as a grid of hand-painted cards, filtered by kind and tag, to be
 * played, selected, deleted, reused in a project or turned into a video. An AsyncBox hands each
 * answer to screen(), which keeps the parsed lists and builds the widgets; redraw() and the
 * narrower refilter() fill them, and bump() asks for a new load. partRect() gives the card
 * geometry to painting and hit tests alike, and a click travels as tapped(row, part) to onTap().
 * The view owns the selection, a list of raw addresses the grid reads through a pointer.
 * Coroutines check a QPointer after suspending before they touch the view.
 */
#include "desktop/features/content/planning/asset_library.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/planning/asset_reuse.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/content/planning/asset_rules.h"
#include "shared/domain/content/editing/creation_err.h"

#include <QAbstractListModel>
#include <QCache>
#include <QJsonArray>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace creation;

namespace {

// The room between cards in both directions: cardRect() adds it between columns, relayout() adds
// it to the height of a cell.
constexpr qreal kGap = 12;
// The strip under the picture: 6 above the caption, 34 for its two lines and 4 below.
constexpr qreal kCaptionHeight = 44;

// The picture of a card: the stored snapshot wins, else a cover address is derived from the
// video's own address. Empty when there is neither, and paint() then requests no picture and
// leaves the area black.
QString assetCover(const QJsonObject &asset)
{
    const QString snap = mapStr(asset, QStringLiteral("snapshot_url"));
    if (!snap.isEmpty())
        return snap;
    const QString raw = assets::rawUrl(asset);
    return raw.isEmpty() ? QString() : videoCoverUrl(raw);
}

// Without a "vision" object this reads from an empty one, so clips not yet recognised need no
// check of their own.
qint64 catsSeen(const QJsonObject &asset)
{
    return mapInt(asset.value(QStringLiteral("vision")).toObject(), QStringLiteral("cats"));
}

// Empty for a clip that was not recognised; paint() takes that as the sign to show its prompt
// instead.
QString actionOf(const QJsonObject &asset)
{
    return mapStr(asset.value(QStringLiteral("vision")).toObject(), QStringLiteral("action"));
}

// One font for measuring and for drawing: partRect() sizes the cat chip with it and paint() writes
// with it, so a change here keeps both in step.
QFont pillFont()
{
    return kit::uiFont(10.5, 500);
}

// The text on at most two lines of `width`, the second cut with an ellipsis. The first line
// is the longest start that fits, found by halves (a start is never narrower than a shorter one):
// a few measures a card, not one per character.
QStringList twoLines(const QFontMetricsF &fm, const QString &text, qreal width)
{
    int fit = 0;
    for (int lo = 0, hi = int(text.size()); lo < hi;) {
        // The middle is rounded up so that `lo = mid` always moves on: with lo 3 and hi 4,
        // rounding down would give 3 again and the loop would never end.
        const int mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid)) <= width)
            fit = lo = mid;
        else
            hi = mid - 1;
    }
    // Everything fits, which includes the empty text: the answer is a single line.
    if (fit >= text.size())
        return {text};
    // Never cut between the two halves of a surrogate pair, or an emoji at the break would turn
    // into two broken characters.
    if (fit > 0 && text.at(fit - 1).isHighSurrogate())
        --fit;
    // When not even one character fits, the first line is empty and the whole text goes, cut, to
    // the second.
    return {text.left(fit), fm.elidedText(text.mid(fit), Qt::ElideRight, width)};
}

} // namespace

// ---- the grid

class AssetGridModel : public QAbstractListModel {
public:
    // The callback given to `thumbs` repaints the whole viewport, since it does not look up which
    // cards use the address. The guarded pointer makes a late call harmless once the viewport is
    // destroyed.
    AssetGridModel(QObject *parent, QWidget *viewport)
        : QAbstractListModel(parent), thumbs(this, [viewport = QPointer<QWidget>(viewport)](const QString &) {
              if (viewport)
                  viewport->update();
          })
    {
    }
    // A flat list: no item has children, so a valid parent has no rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(items.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // For readers that go through the model's roles; the delegate takes the asset straight
        // from `items`.
        if (role == Qt::DisplayRole && index.isValid() && index.row() < items.size())
            return actionOf(items.at(index.row()));
        return {};
    }
    // Replaces the whole list and invalidates every index. The caches below stay, as they are
    // keyed by what a card shows and not by its row.
    void reset(QList<QJsonObject> list)
    {
        beginResetModel();
        items = std::move(list);
        endResetModel();
    }
    // Selection goes by raw address, not by row, so it holds across filtering, and two assets with
    // the same address are marked together. An address that is not a web one is never marked, in
    // line with AssetLibrary::toggle().
    bool selected(const QJsonObject &asset) const
    {
        return selection && selection->contains(assets::rawUrl(asset)) && assets::isWeb(assets::rawUrl(asset));
    }

    QList<QJsonObject> items;
    // Borrowed from the view and null until the first setAssets(); read at each paint, so the list
    // behind it must stay alive.
    const QStringList *selection = nullptr;
    bool canDelete = false;
    mutable NetThumbs thumbs;
    // A caption's lines at the width they were fitted to (cards painted again fit nothing again).
    mutable QCache<QString, QStringList> captionLines{512};
    // Each card's look without its texts, by what it shows (its pictures, the selection, its
    // parts' sizes, the card's width and place within a pixel, the pixel ratio); cost in KiB.
    mutable QCache<QString, QPixmap> looks{48 * 1024};
    // The width the kept lines belong to; -1 matches no real width, so the first paint sets it.
    mutable qreal captionWidth = -1;
};

namespace {

// Paints a card without the style option: every rectangle comes from the grid, so what is drawn is
// exactly what a click can hit.
class AssetCardDelegate : public QStyledItemDelegate {
public:
    AssetCardDelegate(AssetGrid *grid, AssetGridModel *model) : QStyledItemDelegate(grid), m_grid(grid), m_model(model) {}
    // Each item is as large as a grid cell, gap included; relayout() decides that size.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_grid->gridSize(); }
    void paint(QPainter *p, const QStyleOptionViewItem &, const QModelIndex &index) const override;

private:
    AssetGrid *m_grid;
    AssetGridModel *m_model;
};

// Paints in two passes: shapes and pictures come from a kept pixmap, made here when its key is
// new, then the texts are written over it. All coordinates are the viewport's.
void AssetCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int row = index.row();
    if (row < 0 || row >= m_model->items.size())
        return;
    const QJsonObject &asset = m_model->items.at(row);
    const bool selected = m_model->selected(asset);
    const QRectF card = m_grid->cardRect(row);
    // An upright 3:4 picture: a card 180 wide has one 240 tall, and with the caption strip the
    // card is 284 tall.
    const QRectF media(card.topLeft(), QSizeF(card.width(), card.width() * 4 / 3));
    const QRectF mark = m_grid->partRect(row, AssetGrid::Part::Select);
    const QRectF reuse = m_grid->partRect(row, AssetGrid::Part::Reuse);
    const QRectF chip = m_grid->partRect(row, AssetGrid::Part::Cat);
    const QRectF del = m_grid->partRect(row, AssetGrid::Part::Delete);
    const QRectF av(chip.left() + 3, chip.top() + 3, 20, 20);
    const qint64 cats = catsSeen(asset);
    const QString catsText = cats > 0 ? QStringLiteral("%1 只猫").arg(cats) : QString();
    // Sits 6 under the selection mark, with 6 of padding on either side of its text. Its width is
    // 0 without cats, and that width is also part of the look's key.
    const QRectF catsPill(mark.left(), mark.bottom() + 6, cats > 0 ? QFontMetricsF(pillFont()).horizontalAdvance(catsText) + 12 : 0, 18);
    const QString cover = assetCover(asset);
    // The image may still be null here; the card is then drawn black and painted again when the
    // viewport is updated.
    const QImage img = cover.isEmpty() ? QImage() : m_model->thumbs.image(cover, media.size());
    const QString avatar = chip.isEmpty() ? QString() : mapStr(asset, QStringLiteral("cat_avatar"));
    const QImage a = avatar.isEmpty() ? QImage() : m_model->thumbs.image(avatar, av.size());
    const QColor plainFill(0, 0, 0, 150);

    // The card's shapes and pictures (everything but its texts) are drawn once per look into a
    // kept picture; the texts go over it, as none of the shapes drawn after a text covers it.
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QPointF origin = card.topLeft();
    // The images' cache keys belong in the key: a look drawn while a picture was missing must not
    // be reused once the picture is there.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(cover, QString::number(img.cacheKey()), avatar, QString::number(a.cacheKey()))
                            .arg(int(selected))
                            .arg(QString::number(card.width(), 'g', 10), QString::number(ratio, 'g', 10))
                            .arg(QStringLiteral("%1,%2,%3,%4").arg(catsPill.width()).arg(reuse.width()).arg(chip.width()).arg(int(!del.isEmpty())))
                            .arg(QString::number(origin.x() - std::floor(origin.x()), 'g', 6) + u',' +
                                 QString::number(origin.y() - std::floor(origin.y()), 'g', 6));
    const QPixmap *base = m_model->looks.object(key);
    // The kept pixmap starts and ends on whole pixels, while the card may not. A card from 192.4
    // to 372.8 gets a pixmap from 192 to 373, which is 181 wide, and its fraction of .4 is part of
    // the key because the edges are smoothed differently for each fraction.
    const QPointF whole(std::floor(origin.x()), std::floor(origin.y()));
    const QRectF bounds(whole, QSizeF(std::ceil(card.right()) - whole.x(), std::ceil(card.bottom()) - whole.y()));
    if (!base) {
        // Sized in device pixels: 181 wide at a ratio of 2 makes 362. Setting the ratio next lets
        // the painter go on in logical units.
        auto *pm = new QPixmap((bounds.size() * ratio).toSize());
        pm->setDevicePixelRatio(ratio);
        pm->fill(Qt::transparent);
        QPainter bp(pm);
        // With this shift the rectangles in viewport coordinates can be used as they are for
        // drawing into the pixmap.
        bp.translate(-whole);
        bp.setRenderHint(QPainter::Antialiasing);
        bp.setRenderHint(QPainter::SmoothPixmapTransform);
        bp.setPen(Qt::NoPen);
        bp.setBrush(AT::surface);
        bp.drawRoundedRect(card, 12, 12);
        {
            // The clip with rounded corners is for the picture only; restore() drops it before the
            // marks and the border are drawn.
            bp.save();
            QPainterPath clip;
            clip.addRoundedRect(media, 12, 12);
            bp.setClipPath(clip);
            bp.fillRect(media, Qt::black);
            if (!img.isNull()) {
                // The picture fills the area and is cut evenly on both sides: a square image in
                // 180 by 240 is scaled to 240 by 240 and loses 30 at the left and right.
                const QSizeF s = QSizeF(img.size()).scaled(media.size(), Qt::KeepAspectRatioByExpanding);
                bp.drawImage(QRectF(media.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
            }
            bp.restore();
        }
        // The play mark, dimmed.
        bp.setBrush(QColor(0, 0, 0, 110));
        bp.drawEllipse(QRectF(media.center() - QPointF(18, 18), QSizeF(36, 36)));
        // The selection mark.
        if (selected) {
            bp.setPen(Qt::NoPen);
            bp.setBrush(AT::primary);
            bp.drawEllipse(mark);
        } else {
            bp.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
            bp.setBrush(QColor(0, 0, 0, 120));
            // Drawn in by 1 so that the outer half of the 1.5 pen (0.75) stays inside the mark's
            // rectangle.
            bp.drawEllipse(mark.adjusted(1, 1, -1, -1));
        }
        if (cats > 0) {
            bp.setPen(Qt::NoPen);
            bp.setBrush(plainFill);
            bp.drawRoundedRect(catsPill, 9, 9);
        }
        bp.setPen(Qt::NoPen);
        bp.setBrush(AT::accentFill);
        bp.drawRoundedRect(reuse, 9, 9);
        if (!chip.isEmpty()) {
            bp.setPen(Qt::NoPen);
            bp.setBrush(plainFill);
            bp.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
            bp.setBrush(AT::whiteA15);
            bp.drawEllipse(av);
            if (!a.isNull()) {
                bp.save();
                QPainterPath round;
                round.addEllipse(av);
                bp.setClipPath(round, Qt::IntersectClip);
                bp.drawImage(av, a);
                bp.restore();
            }
        }
        if (!del.isEmpty()) {
            bp.setPen(Qt::NoPen);
            bp.setBrush(QColor(0, 0, 0, 150));
            bp.drawEllipse(del);
        }
        // The border: primary and thicker while selected.
        bp.setBrush(Qt::NoBrush);
        // Drawn last, over the picture's edges.
        bp.setPen(QPen(selected ? AT::primary : AT::hairline, selected ? 2 : 1));
        // Moved in by half a pixel, so the 1 wide line falls within the card instead of straddling
        // its edge.
        bp.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // The painter must let go of the pixmap before it is handed over: the cache may delete it
        // during the insert.
        bp.end();
        // The cost is 4 bytes a pixel, in KiB. A look of 362 by 570 pixels costs 806, so the
        // 49,152 allowed hold about 60 of them before the least recently used go. The cache owns
        // the pixmap from here on.
        m_model->looks.insert(key, pm, int(pm->width() * pm->height() * 4 / 1024));
        // Looked up again rather than using `pm`: a pixmap that costs more than the cache allows
        // is deleted by the insert. `base` is then null and only the texts are painted.
        base = m_model->looks.object(key);
    }
    p->save();
    if (base)
        p->drawPixmap(whole, *base);
    // The texts, in the order they were drawn among the shapes.
    p->setRenderHint(QPainter::Antialiasing);
    p->setFont(Glyphs::font(22));
    p->setPen(QColor(255, 255, 255, 200));
    // The same 36 by 36 square as the dimmed disc in the pixmap, so the glyph sits in its centre.
    p->drawText(QRectF(media.center() - QPointF(18, 18), QSizeF(36, 36)), Qt::AlignCenter, Glyphs::text(char32_t(0xe037)));
    if (selected) {
        p->setFont(Glyphs::font(15));
        p->setPen(AT::onPrimary);
        p->drawText(mark, Qt::AlignCenter, Glyphs::text(Glyph::check));
    }
    p->setFont(pillFont());
    if (cats > 0) {
        p->setPen(AT::zinc300);
        p->drawText(catsPill, Qt::AlignCenter, catsText);
    }
    p->setFont(kit::uiFont(10.5, 700));
    p->setPen(Qt::white);
    p->drawText(reuse, Qt::AlignCenter, QStringLiteral("用到项目"));
    if (!chip.isEmpty()) {
        p->setFont(pillFont());
        p->setPen(Qt::white);
        // Begins 5 after the avatar. For a name 40 wide, partRect() makes the chip 76 wide and
        // this leaves 43, so an uncapped name is not cut by rounding; one whose chip was capped
        // ends in an ellipsis.
        const QRectF name(av.right() + 5, chip.top(), chip.right() - av.right() - 10, chip.height());
        p->drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                    p->fontMetrics().elidedText(mapStr(asset, QStringLiteral("cat_name")), Qt::ElideRight, int(name.width())));
    }
    if (!del.isEmpty()) {
        p->setFont(Glyphs::font(15));
        p->setPen(AT::rose);
        p->drawText(del, Qt::AlignCenter, Glyphs::text(char32_t(0xe872)));
    }
    // The action, on up to two lines.
    const QString action = actionOf(asset);
    const QFont f = kit::uiFont(11.5, 400);
    p->setFont(f);
    p->setPen(action.isEmpty() ? AT::textFaint : AT::textBody);
    const QRectF cap(card.left() + 10, media.bottom() + 6, card.width() - 20, kCaptionHeight - 10);
    const QString caption = action.isEmpty() ? QStringLiteral("未识别 · 点上方「AI 识别」") : action;
    // The kept lines are keyed by the caption alone, so they are good for one width only. Another
    // card width throws them all away, and this must happen before the lookup below.
    if (!qFuzzyCompare(m_model->captionWidth, cap.width())) {
        m_model->captionLines.clear();
        m_model->captionWidth = cap.width();
    }
    QStringList lines;
    if (const QStringList *kept = m_model->captionLines.object(caption)) {
        lines = *kept;
    } else {
        // A cache miss is fitted once and stored as a copy; `lines` stays a value of its own, so
        // nothing here depends on the cache keeping the entry.
        lines = twoLines(QFontMetricsF(f), caption, cap.width());
        m_model->captionLines.insert(caption, new QStringList(lines));
    }
    const qreal lh = QFontMetricsF(f).height();
    for (int i = 0; i < lines.size(); ++i)
        p->drawText(QRectF(cap.left(), cap.top() + i * lh, cap.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
    p->restore();
}

} // namespace

AssetGrid::AssetGrid(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("assetGrid"));
    // The model and the delegate are children of the grid and go with it. The viewport already
    // exists here, as the base constructor makes it.
    m_model = new AssetGridModel(this, viewport());
    setModel(m_model);
    setItemDelegate(new AssetCardDelegate(this, m_model));
    // A wrapping list, not the icon mode: that one makes an item with its own place for every
    // asset and files them all in a tree on each layout (a fifth of a 20,000-asset first paint).
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // All cells have one size, so the view need not ask for the size of each item.
    setUniformItemSizes(true);
    // No spacing from the view: the gap is already in the cell size and in cardRect(), and would
    // count twice.
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    kit::scrollLook(this);
    // Qt's own selection is off; which cards are marked comes from the view's list of addresses.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown at all times, so the room relayout() sets aside for it is really taken and the width
    // for cards does not depend on how many there are.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    setMouseTracking(true); // the pointer's shape follows the parts of the cards
}

// Shows a new list. `selection` is kept as a pointer and not copied, so later changes to that list
// need only a repaint. It is set before the reset, so that no paint pairs the new items with old
// settings.
void AssetGrid::setAssets(QList<QJsonObject> list, const QStringList *selection, bool canDelete)
{
    m_model->selection = selection;
    m_model->canDelete = canDelete;
    m_model->reset(std::move(list));
    // Returns early when the size of the cards has not changed, which is why the items are laid
    // out explicitly afterwards.
    relayout();
    // The cards' places are needed at once (hit tests), not at the next layout pass.
    doItemsLayout();
}

const QList<QJsonObject> &AssetGrid::assets() const
{
    return m_model->items;
}

// Only repaints: the marks are read from the selection while painting, and neither the items nor
// their places changed.
void AssetGrid::easeSelection()
{
    viewport()->update();
}

void AssetGrid::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    relayout();
}

// Derives columns, card size and cell size from the width of the widget. Runs on each resize and
// each new list.
void AssetGrid::relayout()
{
    // Room for the scroll bar is kept whether it shows or not, so the cards never jump.
    const qreal w = std::max<qreal>(1, width() - kit::kScrollBarThickness - 2);
    const int columns = assets::columnsFor(w);
    const qreal cw = std::max<qreal>(20, assets::cardWidth(w, columns));
    // For a card 180.4 wide the picture is about 240.5 tall and the card 284.5; with the gap the
    // cell becomes 297 high.
    const qreal ch = cw * 4 / 3 + kCaptionHeight;
    // The label never changes, so it is measured here and not for each card; 14 is its padding, 7
    // on either side.
    m_reuseWidth = QFontMetricsF(kit::uiFont(10.5, 700)).horizontalAdvance(QStringLiteral("用到项目")) + 14;
    // Nothing that affects the cells changed, so the costly layout is skipped. The check of the
    // grid size lets the very first call through.
    if (columns == m_columns && qFuzzyCompare(cw, m_cardWidth) && gridSize().isValid())
        return;
    m_columns = columns;
    m_cardWidth = cw;
    m_cardHeight = ch;
    // The cell width is rounded down so that all columns fit in the row. With 953 for 5 columns a
    // cell is 190; rounded up to 191 they would need 955, the view would wrap after four, and
    // cardRect(), which counts five, would be wrong. The height is rounded up so that cards of
    // neighbouring rows keep their gap.
    setGridSize(QSize(int(std::floor(w / columns)), int(std::ceil(ch + kGap))));
    doItemsLayout();
}

// The top comes from the view's cell, which follows the scrolling; the left is computed, as cells
// have whole widths and cards do not. In 5 columns of 180.4, row 7 is in column 2 and starts at
// 384.8. This relies on the view placing exactly m_columns cells in a row.
QRectF AssetGrid::cardRect(int row) const
{
    const QRect cell = visualRect(m_model->index(row));
    const int col = row % std::max(1, m_columns);
    return QRectF(col * (m_cardWidth + kGap), cell.top(), m_cardWidth, m_cardHeight);
}

// The one place that says where the parts of a card are, used by paint() and partAt(). An empty
// rectangle means the card lacks that part, so it is neither drawn nor hit.
QRectF AssetGrid::partRect(int row, Part part) const
{
    if (row < 0 || row >= m_model->items.size())
        return {};
    const QJsonObject &asset = m_model->items.at(row);
    const QRectF card = cardRect(row);
    const QRectF media(card.topLeft(), QSizeF(card.width(), card.width() * 4 / 3));
    switch (part) {
    case Part::Select:
        return QRectF(media.left() + 8, media.top() + 8, 22, 22);
    case Part::Reuse: {
        const qreal tw = m_reuseWidth;
        return QRectF(media.right() - 8 - tw, media.top() + 8, tw, 20);
    }
    case Part::Cat: {
        const QString name = mapStr(asset, QStringLiteral("cat_name"));
        if (name.isEmpty())
            return {};
        const qreal tw = QFontMetricsF(pillFont()).horizontalAdvance(name);
        // Leaves 8 at either side and, where deleting is possible, 34 for that button: on a card
        // 180 wide the chip is at most 130. The room is kept even on cards that show no button.
        const qreal maxW = media.width() - 16 - (m_model->canDelete ? 34 : 0);
        // The 36 beyond the name hold the avatar and the padding around both.
        return QRectF(media.left() + 8, media.bottom() - 34, std::min(maxW, tw + 36), 26);
    }
    case Part::Delete:
        // Only assets whose origin is "asset" can be deleted; the other ones listed here get no
        // button.
        if (!m_model->canDelete || mapStr(asset, QStringLiteral("origin")) != u"asset")
            return {};
        return QRectF(media.right() - 34, media.bottom() - 34, 26, 26);
    case Part::Play:
        // The whole picture plays, including the area under the other parts; partAt() has to test
        // those first.
        return media;
    case Part::None:
        break;
    }
    return {};
}

AssetGrid::Part AssetGrid::partAt(int row, QPointF p) const
{
    // Order matters: Play covers the whole picture and would swallow clicks on the mark, the pills
    // and the buttons if it came earlier.
    for (Part part : {Part::Select, Part::Reuse, Part::Delete, Part::Cat, Part::Play}) {
        const QRectF r = partRect(row, part);
        if (!r.isEmpty() && r.contains(p))
            return part;
    }
    return Part::None;
}

void AssetGrid::mouseMoveEvent(QMouseEvent *e)
{
    QListView::mouseMoveEvent(e);
    // A hand over the parts of a card a click acts on (its picture, mark, pills and buttons);
    // the arrow over its texts, the room between the cards and past the last.
    const QModelIndex i = indexAt(e->position().toPoint());
    const bool onPart = i.isValid() && partAt(i.row(), e->position()) != Part::None;
    viewport()->setCursor(onPart ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// A click counts on release, with the left button only. A release over a caption or in a gap hits
// no part and emits nothing.
void AssetGrid::mouseReleaseEvent(QMouseEvent *e)
{
    QListView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex i = indexAt(e->position().toPoint());
    if (!i.isValid())
        return;
    const Part part = partAt(i.row(), e->position());
    if (part != Part::None)
        Q_EMIT tapped(i.row(), part);
}

// ---- the view

AssetLibrary::AssetLibrary(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("assetLibrary"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(20, 20, 20, 20);
    // The box keeps the builder and may call it late, so the builder gets a guarded pointer and
    // returns a bare widget if the view is gone.
    QPointer<AssetLibrary> self(this);
    auto *box = new AsyncBox<QJsonObject>({.loader = [] { return Backend::obj(QStringLiteral("/api/admin/content/assets")); },
                                           .builder = [self](QWidget *, const QJsonObject &answer) -> QWidget * {
                                               return self ? self->screen(answer) : new QWidget;
                                           },
                                           .skeletonHeight = 400,
                                           .refreshKey = 0},
                                          this);
    m_box = box;
    l->addWidget(box, 1);
}

QWidget *creationAssetsView(QWidget *context, const ViewParams &)
{
    return new AssetLibrary(context);
}

// Asks for a fresh load through a key the box has not had before; the counter only goes up, so two
// calls in a row never pass the same key.
void AssetLibrary::bump()
{
    ++m_reloads;
    m_box->setRefreshKey(m_reloads);
}

// Builds the content for one answer. The widgets are new each time, while the filters and the
// selection are kept from before, so a reload does not lose them.
QWidget *AssetLibrary::screen(const QJsonObject &answer)
{
    // The assets with what the filters and the tag chips read of each, in one walk per answer.
    assets::ListRead a = assets::readListOnce(answer);
    // m_loaded, m_kinds and m_tagsOf run in parallel: refilter() reads all three with the same
    // index, so they must always be replaced together.
    m_loaded = std::move(a.list);
    m_total = a.total;
    m_tagged = a.tagged;
    m_kinds = std::move(a.kinds);
    m_tagsOf = std::move(a.tagsOf);
    m_tagCounts = std::move(a.tagCounts);
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    m_top = kit::holder();
    l->addWidget(m_top);
    auto *body = new QWidget;
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    m_grid = new AssetGrid;
    QPointer<AssetLibrary> self(this);
    connect(m_grid, &AssetGrid::tapped, this, [self](int row, AssetGrid::Part part) {
        // After the click has been handled: a tap may redraw the grid.
        QTimer::singleShot(0, self, [self, row, part] {
            if (self)
                self->onTap(row, part);
        });
    });
    // The grid and the holder for the empty state share this space; refilter() shows one and hides
    // the other.
    bl->addWidget(m_grid, 1);
    m_body = kit::holder();
    bl->addWidget(m_body, 1);
    l->addWidget(body, 1);
    m_bar = kit::holder();
    l->addWidget(m_bar);
    // Fills the holders made above, so it has to come after the last of them.
    redraw();
    // Sent one turn of the event loop later: the widget is only handed to the box by the return
    // below, so it is not in place yet.
    QTimer::singleShot(0, this, [self] {
        if (self)
            Q_EMIT self->shown();
    });
    return w;
}

// Rebuilds everything around the grid, for changes the header shows, such as a running
// recognition. Does nothing before the first answer.
void AssetLibrary::redraw()
{
    if (!m_grid)
        return;
    auto *top = new QWidget;
    auto *tl = new QVBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(10);
    tl->addWidget(header());
    QLabel *hint = label(QStringLiteral("你拍过的所有视频都在这(自动同步宠物档案与日常记录)—— 认得出的猫标了头像,点头像看详情。"), 12, AT::textDim, 400, true);
    tl->addWidget(hint);
    m_kindHolder = kit::holder();
    tl->addWidget(m_kindHolder);
    m_tagHolder = kit::holder();
    tl->addWidget(m_tagHolder);
    // The two chip holders are new and empty. Forgetting which filter they were filled for makes
    // refilter() fill them; otherwise it would take them as up to date and leave them blank.
    m_kindChipsFor.reset();
    m_tagChipsFor.reset();
    kit::setContent(m_top, top);
    refilter();
}

// A filter redraws its own chip row (the other row shows nothing that changed) and the grid's
// list; the header and the hint stay.
void AssetLibrary::refilter()
{
    // Before the first answer redraw() simply returns. With a grid it creates both holders before
    // it calls back here, so the two do not call each other endlessly.
    if (!m_grid || !m_kindHolder || !m_tagHolder) {
        redraw();
        return;
    }
    // An unset value differs from any filter, even the empty one for "all", so the row is always
    // built after a redraw.
    if (m_kindChipsFor != m_kind) {
        kit::setContent(m_kindHolder, kindChips());
        m_kindChipsFor = m_kind;
    }
    if (m_tagChipsFor != m_tag) {
        kit::setContent(m_tagHolder, m_tagCounts.isEmpty() ? nullptr : tagChips());
        m_tagChipsFor = m_tag;
    }

    // Keeps the order of the answer. The rows of the grid are positions in this shorter list, not
    // in m_loaded.
    QList<QJsonObject> shown;
    for (qsizetype i = 0; i < m_loaded.size(); ++i)
        if (assets::passes(m_kinds.at(i), m_tagsOf.at(i), m_kind, m_tag))
            shown << m_loaded.at(i);
    const bool none = shown.isEmpty();
    // The grid gets the address of the member, so toggle() can change the selection without
    // handing the list over again. A read-only account gets no delete buttons.
    m_grid->setAssets(std::move(shown), &m_selection, !Backend::readOnly());
    m_grid->setVisible(!none);
    kit::setContent(m_body, none ? empty() : nullptr);
    m_body->setVisible(none);

    // The bar is there while something is selected or a one-click video is under way, and never
    // for a read-only account. toggle() applies the same rule and must be changed along with this
    // one.
    const bool bar = !Backend::readOnly() && (!m_selection.isEmpty() || m_progress);
    kit::setContent(m_bar, bar ? autoCreateBar() : nullptr);
    m_bar->setVisible(bar);
}

QWidget *AssetLibrary::header()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(label(QStringLiteral("素材库"), 18, AT::text, 700));
    // Both numbers are for the whole library as read from the answer; the filters do not change
    // them.
    QLabel *count = label(QStringLiteral("共 %1 段 · %2 段已识别").arg(m_total).arg(m_tagged), 12, AT::textDim);
    count->setObjectName(QStringLiteral("assetCount"));
    l->addWidget(count);
    l->addStretch();
    // Offered only while something is left to do: 40 clips with 33 recognised give a chip for 7.
    // While the work runs the chip shows a spinner, and a tap on it ends at the first check in
    // backfill().
    const qint64 untagged = m_total - m_tagged;
    if (untagged > 0 && !Backend::readOnly()) {
        auto *face = new Box(kit::withAlpha(AT::accent, 0.12), kit::withAlpha(AT::accent, 0.35), 14);
        auto *fl = new QHBoxLayout(face);
        fl->setContentsMargins(10, 4, 12, 4);
        fl->setSpacing(6);
        if (m_backfilling) {
            fl->addWidget(new Spinner(12, 1.6, AT::accent));
            fl->addWidget(label(QStringLiteral("AI 识别中…"), 12, AT::accent, 500));
        } else {
            fl->addWidget(Glyphs::label(Glyph::sparkle, 13, AT::accent));
            fl->addWidget(label(QStringLiteral("AI 识别 %1 段未标").arg(untagged), 12, AT::accent, 500));
        }
        QPointer<AssetLibrary> self(this);
        QWidget *chip = creation::tap(QStringLiteral("backfillChip"), face, [self] {
            if (self)
                async::detach(self->backfill());
        });
        chip->setProperty("text", m_backfilling ? QStringLiteral("AI 识别中…") : QStringLiteral("AI 识别 %1 段未标").arg(untagged));
        l->addWidget(chip);
    }
    QPointer<AssetLibrary> self(this);
    l->addWidget(creation::tap(QStringLiteral("assetsRefresh"), Glyphs::label(Glyph::update, 18, AT::textDim), [self] {
        if (self)
            self->bump();
    }));
    return w;
}

QWidget *AssetLibrary::kindChips()
{
    // The label of each chip with the kind it filters by; the empty kind stands for all.
    static const QList<std::pair<const char16_t *, const char *>> kinds{
        {u"全部", ""}, {u"猫视频", "cat_video"}, {u"日常记录", "record_video"}, {u"实况", "live-photo-video"}};
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    QPointer<AssetLibrary> self(this);
    for (const auto &[text, kind] : kinds) {
        const QString k = QString::fromLatin1(kind);
        // Choosing a kind replaces the row this chip sits in, so the change waits until the click
        // has been dealt with.
        auto *chip = new ChipW(QString::fromUtf16(text), k == m_kind, [self, k] {
            QTimer::singleShot(0, self, [self, k] {
                if (self)
                    self->setKind(k);
            });
        });
        chip->setObjectName(QStringLiteral("kindChip"));
        chip->setProperty("kind", k);
        l->addWidget(chip);
    }
    l->addStretch();
    return w;
}

QWidget *AssetLibrary::tagChips()
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    QPointer<AssetLibrary> self(this);
    // One chip; like the kind chips it sets the filter only after the click is over, since its row
    // is replaced.
    auto add = [&](const QString &text, const QString &tag) {
        auto *chip = new ChipW(text, tag == m_tag, [self, tag] {
            QTimer::singleShot(0, self, [self, tag] {
                if (self)
                    self->setTag(tag);
            });
        });
        chip->setObjectName(QStringLiteral("tagChip"));
        chip->setProperty("tag", tag);
        l->addWidget(chip);
    };
    // A null string as the tag means no tag filter; it compares equal to an empty m_tag, so this
    // chip is lit at such times.
    add(QStringLiteral("全部"), QString());
    for (const auto &[tag, n] : m_tagCounts)
        add(tag + u' ' + QString::number(n), tag);
    l->addStretch();
    // There can be more tags than fit in the width, so the row scrolls sideways at a fixed height
    // and does not widen the view.
    auto *scroll = kit::scrollArea(QStringLiteral("tagChipScroll"));
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(30);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return scroll;
}

QWidget *AssetLibrary::empty()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("assetsEmpty"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 60, 0, 60);
    l->setSpacing(10);
    l->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe04b)), 40, AT::textFaint), 0, Qt::AlignCenter);
    // Tells an empty library from a filter that matches nothing: the total of the answer decides,
    // not the filtered list.
    QLabel *t = label(m_total == 0 ? QStringLiteral("还没有素材 —— 去拍摄回收里上传") : QStringLiteral("没有匹配这个标签的素材"), 13, AT::textDim);
    t->setObjectName(QStringLiteral("assetsEmptyText"));
    l->addWidget(t, 0, Qt::AlignCenter);
    l->addStretch();
    return w;
}

QWidget *AssetLibrary::autoCreateBar()
{
    auto *bar = new Box(kit::withAlpha(AT::accent, 0.10), kit::withAlpha(AT::accent, 0.30), 12);
    bar->setObjectName(QStringLiteral("autoCreateBar"));
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(14, 10, 14, 10);
    l->setSpacing(10);
    // While a video is being made the bar shows only its progress and returns here, so it offers
    // neither clearing nor a second start.
    if (m_progress) {
        l->addWidget(new Spinner(14, 2, AT::accent));
        QLabel *t = label(*m_progress, 12.5, AT::text, 500);
        t->setObjectName(QStringLiteral("autoCreateProgress"));
        l->addWidget(t, 1);
        return bar;
    }
    QLabel *n = label(QStringLiteral("已选 %1 段").arg(m_selection.size()), 13, AT::text, 600);
    n->setObjectName(QStringLiteral("selectedCount"));
    l->addWidget(n);
    l->addWidget(label(QStringLiteral("AI 看内容定选题、写脚本、对位、直接出片 —— 不用你想拍什么"), 11.5, AT::textDim, 400, true), 1);
    QPointer<AssetLibrary> self(this);
    // Clearing takes this bar away, so it too waits for the click to finish.
    l->addWidget(creation::tap(QStringLiteral("clearSelection"), ghostButton(QStringLiteral("清除")), [self] {
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->clearSelection();
        });
    }));
    // A one-click video needs at least two clips; below that the button is disabled and has no
    // action. autoCreate() checks again on the clips it really sends.
    const bool enough = m_selection.size() >= 2;
    QWidget *go = creation::tap(QStringLiteral("autoCreate"), primaryButton(QStringLiteral("AI 一键成片"), enough, false, Glyph::sparkle),
                      enough ? std::function<void()>([self] {
                          if (self)
                              async::detach(self->autoCreate());
                      })
                             : std::function<void()>());
    go->setEnabled(enough);
    l->addWidget(go);
    return bar;
}

// The selection is left alone: a clip the new filter hides stays selected and still counts in the
// bar.
void AssetLibrary::setKind(const QString &kind)
{
    m_kind = kind;
    refilter();
}

void AssetLibrary::setTag(const QString &tag)
{
    m_tag = tag;
    refilter();
}

void AssetLibrary::toggle(const QString &rawUrl)
{
    // A clip without a web address cannot be selected, so the list holds web addresses only.
    if (!assets::isWeb(rawUrl))
        return;
    // Removes the address if it is there, else appends it, so the list is in the order of picking:
    // from a, b a tap on a leaves b, and another gives b, a.
    if (!m_selection.removeOne(rawUrl))
        m_selection.append(rawUrl);
    // The cards are only repainted and the bar rebuilt; a refilter would reset the grid's list for
    // nothing.
    if (m_grid)
        m_grid->easeSelection();
    const bool bar = !Backend::readOnly() && (!m_selection.isEmpty() || m_progress);
    if (m_bar) {
        kit::setContent(m_bar, bar ? autoCreateBar() : nullptr);
        m_bar->setVisible(bar);
    }
}

void AssetLibrary::clearSelection()
{
    m_selection.clear();
    redraw();
}

void AssetLibrary::onTap(int row, AssetGrid::Part part)
{
    // The row was noted at the click and arrives one turn later, when the list may already be
    // shorter.
    if (!m_grid || row < 0 || row >= m_grid->assets().size())
        return;
    // A copy, because the grid's list may be replaced while an action started below is still
    // running.
    const QJsonObject asset = m_grid->assets().at(row);
    const QString url = assets::rawUrl(asset);
    switch (part) {
    case AssetGrid::Part::Select:
        toggle(url);
        break;
    case AssetGrid::Part::Play:
        // The shared player, titled "素材" (no cat: nothing to save under one).
        if (assets::isWeb(url))
            async::detach(openVideoPlayer(this, url, 0, QStringLiteral("素材")));
        break;
    case AssetGrid::Part::Reuse:
        async::detach(reuse(asset));
        break;
    case AssetGrid::Part::Cat:
        goCatById(mapInt(asset, QStringLiteral("cat_id")), mapStr(asset, QStringLiteral("cat_name")));
        break;
    case AssetGrid::Part::Delete:
        async::detach(deleteAsset(asset));
        break;
    case AssetGrid::Part::None:
        break;
    }
}

// ---- backfill and deletion

QCoro::Task<> AssetLibrary::backfill()
{
    // m_backfilling is both the lock against a second run and what makes the header show its
    // spinner.
    if (m_backfilling)
        co_return;
    QPointer<AssetLibrary> self(this);
    if (Backend::readOnly()) {
        toast(this, ReadOnlyException().text(), {.error = true});
        co_return;
    }
    m_backfilling = true;
    redraw();
    try {
        // The service lives in the frame: its call reads it after the first suspension.
        const ContentHostService service(Backend::client());
        auto calling = service.postMap(QStringLiteral("/api/agent/content/backfill-tags"), std::nullopt, assets::kAiTimeoutMs);
        const QJsonObject reply = co_await std::move(calling);
        if (self) {
            const assets::Toast t = assets::backfillToast(mapInt(reply, QStringLiteral("tagged")), mapInt(reply, QStringLiteral("total")));
            toast(self, t.text, {.error = t.error});
            // The new tags are on the service, so the list is loaded again and not patched here.
            self->bump();
        }
    } catch (...) {
        // An AI host that cannot be reached gets a text of its own; any other failure is shown
        // with its reason.
        if (self)
            toast(self, assets::hostUnreachable(std::current_exception()) ? assets::aiDownText() : QStringLiteral("批量识别失败:") + plainFailureText(std::current_exception()),
                  {.error = true});
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the chip can never stay in its running state
    // while the view lives.
    self->m_backfilling = false;
    self->redraw();
}

QCoro::Task<> AssetLibrary::deleteAsset(QJsonObject asset)
{
    QPointer<AssetLibrary> self(this);
    // The asset is a by-value parameter and so lives in the coroutine's frame while the dialog is
    // open.
    auto asking = confirmDialog(this, QStringLiteral("从素材库删除?"), {.message = QStringLiteral("只从素材库移除,不影响宠物档案里的原视频。")});
    const bool yes = co_await std::move(asking);
    // The view may have closed while the question was showing; then nothing is deleted, even after
    // a yes.
    if (!yes || !self)
        co_return;
    try {
        auto deleting = Backend::del(QStringLiteral("/api/admin/content/assets/") + net::pathSegment(mapStr(asset, QStringLiteral("id"))));
        co_await std::move(deleting);
        if (!self)
            co_return;
        toast(self, QStringLiteral("已删除"));
        // The card disappears with the reload and is not taken out of the list here; after a
        // failure it stays.
        self->bump();
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("删除失败:") + plainFailureText(std::current_exception()), {.error = true});
    }
}

// ---- one-click video and reuse

QCoro::Task<> AssetLibrary::autoCreate()
{
    // The progress text doubles as the lock: as long as it is set, no second run starts.
    if (m_progress)
        co_return;
    // Built from all loaded assets and not from the filtered ones, so selected clips that a filter
    // hides are passed in as well.
    const QJsonArray clips = assets::oneClickClips(m_loaded, m_selection);
    if (clips.size() < 2) {
        toast(this, QStringLiteral("至少选 2 段素材"), {.error = true});
        co_return;
    }
    if (Backend::readOnly()) {
        toast(this, ReadOnlyException().text(), {.error = true});
        co_return;
    }
    QPointer<AssetLibrary> self(this);
    m_progress = QStringLiteral("AI 正在看素材、定选题、写脚本…(约 1 分钟)");
    redraw();
    try {
        const QJsonObject body{{QStringLiteral("clips"), clips}};
        const ContentHostService service(Backend::client());
        auto planning = service.postMap(QStringLiteral("/api/agent/content/auto-create"), body, assets::kAiTimeoutMs);
        const QJsonObject plan = co_await std::move(planning);
        // The request may succeed and still bring no project. That counts as a failure: the throw
        // carries the service's own error text, or a general one, to the outer catch below.
        const QJsonValue pidValue = plan.value(QStringLiteral("project_id"));
        if (pidValue.isUndefined() || pidValue.isNull())
            throw AppError(mapStr(plan, QStringLiteral("error"), QStringLiteral("策划失败")));
        const qint64 pid = mapInt(plan, QStringLiteral("project_id"));
        const QString title = mapStr(plan, QStringLiteral("topic_title"), QStringLiteral("一键成片"));
        const qsizetype dropped = plan.value(QStringLiteral("dropped")).toArray().size();
        // Gone: the work stays as the service made it, uncomposed.
        if (!self)
            co_return;
        self->m_progress = QStringLiteral("《%1》已成型,正在出片…").arg(title);
        self->redraw();
        // The caption style used if the persona cannot be read. The inner catch swallows that
        // failure on purpose of this default: it must not stop the video.
        QString caption = QStringLiteral("karaoke");
        try {
            auto reading = Backend::obj(QStringLiteral("/api/admin/content/persona"));
            const QJsonObject persona = co_await std::move(reading);
            caption = assets::captionOf(mapStr(persona.value(QStringLiteral("persona")).toObject(), QStringLiteral("persona_key")));
        } catch (...) {
        }
        const QJsonObject compose{{QStringLiteral("caption"), caption}, {QStringLiteral("voice_mode"), QStringLiteral("none")}};
        // From here on only locals are used until the next check, so the video is still ordered if
        // the view closes meanwhile.
        auto composing = Backend::post(QStringLiteral("/api/admin/content/projects/") + net::pathSegment(pid) + QStringLiteral("/compose"), compose);
        co_await std::move(composing);
        // Told before the check for the view, because other views need to hear of the changed work
        // even if this one is gone.
        workchanges::tellWork(pid);
        if (!self)
            co_return;
        toast(self, QStringLiteral("《%1》出片中").arg(title) + (dropped > 0 ? QStringLiteral(" · %1 段素材被 AI 淘汰").arg(dropped) : QString()));
        // Both must be cleared before the redraw, or the bar would be drawn again with the old
        // count or progress.
        self->m_selection.clear();
        self->m_progress.reset();
        self->redraw();
        goView(QStringLiteral("creationReview"), QJsonObject{{QStringLiteral("id"), pid}, {QStringLiteral("title"), title}});
    } catch (...) {
        // Every failure of planning or composing ends here. The lock is released and the selection
        // kept, so the same clips can be tried again.
        const std::exception_ptr e = std::current_exception();
        if (self) {
            toast(self, assets::hostUnreachable(e) ? assets::aiDownText() : creationErr(e, QStringLiteral("一键成片失败")), {.error = true});
            self->m_progress.reset();
            self->redraw();
        }
    }
}

QCoro::Task<> AssetLibrary::reuse(QJsonObject asset)
{
    // Without a web address there is nothing to attach, so the tap has no effect.
    if (!assets::isWeb(assets::rawUrl(asset)))
        co_return;
    QPointer<AssetLibrary> self(this);
    QList<assets::ReuseWork> works;
    try {
        auto listing = Backend::obj(QStringLiteral("/api/admin/content/projects"));
        const QJsonObject answer = co_await std::move(listing);
        works = assets::reuseWorks(answer);
    } catch (...) {
    }
    if (!self)
        co_return;
    if (works.isEmpty()) {
        toast(self, QStringLiteral("还没有创作项目 — 先去选题雷达建一个"), {.error = true});
        co_return;
    }
    // The works are captured by value, so the dialog has its own list to build the picker from.
    auto showing = showDesktopDialog(self, [works](DialogRoute *route) { return escDismissible(new ReusePicker(route, works)); });
    const QVariant result = co_await std::move(showing);
    // An invalid result means the dialog was closed without a choice.
    if (!self || !result.isValid())
        co_return;
    // The picker answers with the ids of the work and the shot as one object.
    const QJsonObject pair = result.toJsonObject();
    const qint64 work = mapInt(pair, QStringLiteral("work"));
    const qint64 shot = mapInt(pair, QStringLiteral("shot"));
    try {
        auto attaching = Backend::post(QStringLiteral("/api/admin/content/projects/") + net::pathSegment(work) + QStringLiteral("/clips"),
                                       assets::attachBody(asset, shot));
        co_await std::move(attaching);
        // As after composing, the news goes out whether or not the view still lives. The library
        // itself is not reloaded.
        workchanges::tellWork(work);
        if (self)
            toast(self, QStringLiteral("已复用到项目镜 %1").arg(shot));
    } catch (...) {
        if (self)
            toast(self, QStringLiteral("复用失败:") + plainFailureText(std::current_exception()), {.error = true});
    }
}
