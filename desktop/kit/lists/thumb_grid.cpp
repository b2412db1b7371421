/*
 * Shows a scrolling grid of thumbnails with optional captions, badges and marks. ThumbGridModel
 * holds the items and their pictures; ThumbGridDelegate paints a cell and, by asking the model for
 * a picture, starts its download, so loading follows painting. An arrived picture makes the model
 * emit dataChanged, which has the cells painted again. ThumbGrid sizes the cells from its own
 * width and passes on taps that hit the painted shape, so the corner radius of 10 and the caption
 * height must agree between `paint` and `tappableAt`.
 */
#include "desktop/kit/base/viewport_pointer.h"
#include "desktop/kit/lists/thumb_grid.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/image_url.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Icon font code points that the kit's glyph table does not name.
const QChar kImageIcon(0xE3F4); // image
const QChar kPlayIcon(0xE037);  // play_arrow
} // namespace

// The picture cache and the set of requested addresses are left alone, so an address already
// loaded shows at once in the new items.
void ThumbGridModel::setItems(QList<Item> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

int ThumbGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ThumbGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    // The caption is the cell's text; without one the badge text stands in.
    if (role == Qt::DisplayRole)
        return m_items[index.row()].caption.isEmpty() ? m_items[index.row()].badgeText
                                                      : m_items[index.row()].caption;
    return {};
}

// Returns what is there now, a null image until the picture has arrived, and does not wait.
// Pictures are kept under the address alone, so the box of the first request decides the size
// asked for.
QImage ThumbGridModel::picture(const QString &url, QSize box) const
{
    if (!NetImageLoader::isWebAddress(url))
        return {};
    if (auto it = m_pictures.constFind(url); it != m_pictures.constEnd())
        return *it;
    if (!m_asked.contains(url)) {
        // Marked before the load starts, so repaints during the download do not request the
        // address again.
        m_asked.insert(url);
        auto *self = const_cast<ThumbGridModel *>(this);
        const QString thumb = cdnThumbForBox(url, box.width(), box.height());
        NetImageLoader::instance().load(thumb, self, [self, url](const QImage &img) {
            // Stored under the item's own address, not the thumbnail's, because that is what
            // `paint` looks up.
            self->m_pictures.insert(url, img);
            // All rows are reported because several items may share the address, as a picture or
            // as a badge avatar. The items may also have been replaced by now, and an empty list
            // has no last row to name.
            if (!self->m_items.isEmpty())
                Q_EMIT self->dataChanged(self->index(0), self->index(int(self->m_items.size()) - 1));
        }, NetThumbs::fitFor(QSizeF(box)));
    }
    return {};
}

QSize ThumbGridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return cell;
}

void ThumbGridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto &items = m_model->items();
    if (index.row() >= items.size())
        return;
    const ThumbGridModel::Item &it = items[index.row()];
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    // The view's spacing separates cells; the picture fills the cell above the caption.
    QRectF box = QRectF(option.rect);
    box.setHeight(box.height() - captionHeight);
    QPainterPath clip;
    clip.addRoundedRect(box, 10, 10);
    // This clip stays on for the picture, the hover tint, the play mark and the chips, which keeps
    // them inside the rounded corners.
    p->setClipPath(clip);
    p->fillRect(box, AT::whiteA05);
    // Asks for twice the box in each direction, so a 120 x 100 box requests 240 x 200.
    const QImage img = m_model->picture(it.imageUrl, box.size().toSize() * 2);
    if (!img.isNull()) {
        // Fills the box and lets the clip cut the excess: a 400 x 200 picture in a 100 x 100 box
        // is drawn at 200 x 100, losing 50 px on the left and on the right.
        const QSizeF s = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
        p->drawImage(target, img);
    } else {
        p->setFont(Glyphs::font(24));
        p->setPen(AT::textFaint);
        p->drawText(box, Qt::AlignCenter, it.placeholder.isEmpty() ? QString(kImageIcon) : it.placeholder);
    }
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(box, AT::whiteA08);
    if (it.playMark) {
        const QRectF c(box.center() - QPointF(16, 16), QSizeF(32, 32));
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, 130));
        p->drawEllipse(c);
        p->setFont(Glyphs::font(20));
        p->setPen(Qt::white);
        p->drawText(c, Qt::AlignCenter, QString(kPlayIcon));
    }
    const QColor chipFill(0, 0, 0, 150);
    if (!it.cornerChip.isEmpty()) {
        p->setFont(kit::uiFont(10, 500));
        const qreal tw = p->fontMetrics().horizontalAdvance(it.cornerChip);
        // The chip has 4 px of padding beside its text and ends 6 px from the right edge: -14 + 8
        // = -6.
        const QRectF r(box.right() - tw - 14, box.top() + 6, tw + 8, 16);
        p->setPen(Qt::NoPen);
        p->setBrush(chipFill);
        p->drawRoundedRect(r, 5, 5);
        p->setPen(Qt::white);
        p->drawText(r, Qt::AlignCenter, it.cornerChip);
    }
    if (!it.badgeText.isEmpty()) {
        p->setFont(kit::uiFont(10, 500));
        // The badge is its text plus 30 px and starts 6 px in, so 40 leaves 4 px free on the
        // right. In a 120 px box the text gets at most 80 and the badge spans 6 to 116.
        const qreal maxText = box.width() - 40;
        const QString shown = p->fontMetrics().elidedText(it.badgeText, Qt::ElideRight, int(maxText));
        const qreal tw = p->fontMetrics().horizontalAdvance(shown);
        const QRectF r(box.left() + 6, box.bottom() - 26, tw + 30, 20);
        p->setPen(Qt::NoPen);
        p->setBrush(chipFill);
        p->drawRoundedRect(r, 10, 10);
        const QRectF av(r.left() + 2, r.top() + 2, 16, 16);
        const QImage a = m_model->picture(it.badgeAvatar, QSize(32, 32));
        p->setBrush(AT::whiteA15);
        p->drawEllipse(av);
        if (!a.isNull()) {
            p->save();
            QPainterPath round;
            round.addEllipse(av);
            // Intersecting keeps the cell's rounded clip in force; the inner save and restore
            // bring it back alone for the badge text.
            p->setClipPath(round, Qt::IntersectClip);
            p->drawImage(av, a);
            p->restore();
        }
        p->setPen(Qt::white);
        p->drawText(QRectF(av.right() + 4, r.top(), tw + 4, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                    shown);
    }
    // The caption lies below the box, where the clip would hide it.
    p->setClipping(false);
    if (captionHeight > 0) {
        p->setFont(kit::uiFont(12, 500));
        p->setPen(AT::textBody);
        const QRectF cap(option.rect.left(), box.bottom() + 4, option.rect.width(), captionHeight - 4);
        p->drawText(cap, Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(it.caption, Qt::ElideRight, int(cap.width())));
    }
    p->restore();
}

ThumbGrid::ThumbGrid(int columns, qreal aspect, qreal captionHeight, QWidget *parent)
    : QWidget(parent), m_columns(columns), m_aspect(aspect), m_model(new ThumbGridModel(this)),
      m_view(new QListView(this))
{
    m_delegate = new ThumbGridDelegate(m_model, this);
    m_delegate->captionHeight = captionHeight;
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setViewMode(QListView::IconMode);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(true);
    m_view->setResizeMode(QListView::Adjust);
    // Icon mode otherwise defaults to free movement, which lets the user drag cells about.
    m_view->setMovement(QListView::Static);
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(6); // 12 px between cells
    m_view->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(m_view);
    m_view->setMouseTracking(true);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    m_pointer = new ViewportPointer(m_view, [this](QPoint at) { return tappableAt(at); });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_view);
    // The signal names the cell but not the point, so the pointer helper, built on `tappableAt`,
    // has to agree as well. onTap is looked up at each click and may be set after construction.
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &i) {
        if (onTap && i.isValid() && m_pointer->releasedWhereItActs())
            onTap(i.row());
    });
}

bool ThumbGrid::tappableAt(const QPoint &viewportPos) const
{
    if (!onTap)
        return false;
    const QModelIndex i = m_view->indexAt(viewportPos);
    if (!i.isValid())
        return false;
    const QRectF cell = m_view->visualRect(i);
    if (!cell.contains(viewportPos))
        return false;
    // The picture is rounded as it is painted; the caption under it is square.
    QRectF picture = cell;
    picture.setHeight(cell.height() - m_delegate->captionHeight);
    QPainterPath hit;
    // Leaves out the picture's cut corners, the lower two above a caption included.
    hit.addRoundedRect(picture, 10, 10);
    if (m_delegate->captionHeight > 0)
        hit.addRect(QRectF(picture.left(), picture.bottom(), cell.width(), m_delegate->captionHeight));
    // Tests the pixel's centre: the cell's first pixel becomes (0.5, 0.5), which lies outside the
    // corner's arc.
    return hit.contains(QPointF(viewportPos) + QPointF(0.5, 0.5));
}

void ThumbGrid::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ThumbGrid::relayout()
{
    const int spacing = m_view->spacing();
    // Room for a scroll bar is kept whether it shows or not, so the cells never jump.
    const int avail = width() - kit::kScrollBarThickness - 2;
    // The extra 1 px keeps the columns strictly narrower than the room, so the last one does not
    // wrap. With 590 px and 4 columns, (590 - 48 - 1) / 4 gives 135, and 4 * 147 = 588 fits. Below
    // the 40 px minimum the view wraps to fewer columns instead.
    const int w = std::max(40, (avail - 2 * spacing * m_columns - 1) / m_columns);
    // The aspect is the whole cell's, its caption included.
    const int h = int(std::lround(w / m_aspect));
    // Must be set before the layout runs, because the delegate's `sizeHint` returns it for each
    // cell.
    m_delegate->cell = QSize(w, h);
    m_view->setGridSize(QSize(w + 2 * spacing, h + 2 * spacing));
    m_view->doItemsLayout();
}
