/*
 * A list of two-line tiles that reports a picked id through a callback. Picking does not mark a
 * tile: the mark follows `m_selected`, which changes only through `setSelected`. The model holds
 * the items, the delegate paints them from the list's own state, and the list changes that state
 * first and then touches the affected rows so they repaint. Selection is kept by id and survives
 * new items, while hover is kept by row and is reset with them. One animation drives both the tile
 * fading in and the tile fading out.
 */
#include "desktop/features/treatment/tx_drug_list.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_curves.h"

#include <QVariantAnimation>
#include <QAbstractListModel>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// The gap lies outside the tile: `sizeHint` adds it to the row, while painting and hit tests stop
// at `tileHeight()`.
struct TileStyle {
    qreal padX = 10, padY = 8;
    qreal gap = 4; // between two tiles
    qreal lineGap = 2;
    qreal titleSize = 13, subSize = 11;
    qreal radius = 10;
    qreal markerInset = 8;
};
const TileStyle kTile;

// Measured on the first call and kept from then on. With font heights of 18 and 15 it gives 16 +
// 18 + 2 + 15 = 51.
qreal tileHeight()
{
    static const qreal h = kTile.padY * 2 + QFontMetricsF(kit::uiFont(kTile.titleSize, 600)).height() +
                           kTile.lineGap + QFontMetricsF(kit::uiFont(kTile.subSize, 400)).height();
    return h;
}
} // namespace

class TxDrugListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(items.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= items.size())
            return {};
        // The delegate reads `items` directly; the title is given here for the view's type-to-find
        // and for screen readers.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return items.at(index.row()).title;
        return {};
    }
    void take(QList<TxDrugList::Item> next)
    {
        // A reset also drops the view's current index, which is why `setItems` sets it again
        // afterwards.
        beginResetModel();
        items = std::move(next);
        endResetModel();
    }
    // Rows out of range are ignored, so callers can pass -1 for "no row" without checking.
    void touch(int row)
    {
        if (row >= 0 && row < items.size())
            Q_EMIT dataChanged(index(row), index(row));
    }
    int rowOf(qint64 id) const
    {
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).id == id)
                return i;
        return -1;
    }

    QList<TxDrugList::Item> items;
};

class TxDrugTileDelegate : public QStyledItemDelegate {
public:
    explicit TxDrugTileDelegate(TxDrugList *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const bool last = index.row() == m_list->m_model->rowCount() - 1;
        // Rounded up so that a fractional tile is not cut: 51.3 plus the gap of 4 gives 56, and
        // the last row, which has no gap, gives 52.
        return QSize(0, int(std::ceil(tileHeight() + (last ? 0 : kTile.gap))));
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TxDrugList::Item &item = m_list->m_model->items.at(index.row());
        const QRectF tile(option.rect.left(), option.rect.top(), option.rect.width(), tileHeight());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so that the one-pixel focus outline falls on whole pixels.
        const QRectF r = tile.adjusted(0.5, 0.5, -0.5, -0.5);
        const bool selected = m_list->m_selected && *m_list->m_selected == item.id;
        if (selected) {
            p->setPen(Qt::NoPen);
            p->setBrush(AT::selectWash);
            p->drawRoundedRect(r, kTile.radius, kTile.radius);
            p->setBrush(AT::primary);
            p->drawRoundedRect(QRectF(tile.left() + 4, tile.top() + kTile.markerInset, 2,
                                      tile.height() - 2 * kTile.markerInset),
                               2, 2);
        } else if (const qreal a = m_list->hoverAlpha(index.row()); a > 0) {
            // The hover strength scales the wash's own alpha: 0.04 at half strength is painted as
            // 0.02. A selected tile never gets here, so it shows no hover.
            QColor wash = AT::whiteA05;
            wash.setAlphaF(wash.alphaF() * a);
            p->setPen(Qt::NoPen);
            p->setBrush(wash);
            p->drawRoundedRect(r, kTile.radius, kTile.radius);
        }
        if (m_list->hasFocus() && m_list->currentIndex() == index) {
            p->setPen(QPen(AT::primary, 1));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(r, kTile.radius, kTile.radius);
        }
        const QRectF inner = tile.adjusted(kTile.padX, kTile.padY, -kTile.padX, -kTile.padY);
        const QFont sub = kit::uiFont(kTile.subSize, 400);
        const QFontMetricsF subFm(sub);
        const qreal trailingW = subFm.horizontalAdvance(item.trailing);
        p->setFont(sub);
        p->setPen(AT::textDim);
        p->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, item.trailing);
        // The trailing text is never shortened; the two lines get what it leaves. An inner width
        // of 200 with 40 of trailing text leaves 152. The 8 is taken even when the trailing text
        // is empty, and a very narrow tile ends at 0, not below.
        const qreal room = std::max<qreal>(0, inner.width() - trailingW - 8);
        const QFont title = kit::uiFont(kTile.titleSize, 600);
        const QFontMetricsF titleFm(title);
        p->setFont(title);
        p->setPen(AT::text);
        p->drawText(QRectF(inner.left(), inner.top(), room, titleFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    titleFm.elidedText(item.title, Qt::ElideRight, room));
        p->setFont(sub);
        p->setPen(AT::textDim);
        p->drawText(QRectF(inner.left(), inner.top() + titleFm.height() + kTile.lineGap, room, subFm.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, subFm.elidedText(item.subtitle, Qt::ElideRight, room));
        p->restore();
    }

private:
    TxDrugList *m_list;
};

TxDrugList::TxDrugList(std::function<void(qint64)> onPick, QWidget *parent)
    : QListView(parent), m_onPick(std::move(onPick)), m_model(new TxDrugListModel(this))
{
    setObjectName(QStringLiteral("tx-drug-list"));
    setModel(m_model);
    setItemDelegate(new TxDrugTileDelegate(this));
    setFrameShape(QFrame::NoFrame);
    // The view's own selection is off because the delegate paints `m_selected`. The current index
    // still moves with the keyboard and carries the focus outline.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The last row is shorter than the others by the gap.
    setUniformItemSizes(false);
    // Without tracking, moves arrive only while a button is down and hover would not work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    kit::scrollLook(this);
}

void TxDrugList::setItems(QList<Item> items)
{
    // These are row numbers of the old list, so they are cleared and the fade is stopped before
    // the items change. A tile under a resting pointer lights up again at the next move.
    m_hoverRow = -1;
    m_fadeRow = -1;
    if (m_hoverAnim)
        m_hoverAnim->stop();
    m_progress = 1;
    m_model->take(std::move(items));
    // An id absent from the new items stays in `m_selected` and shows again once a later list
    // contains it.
    if (m_selected) {
        const int row = m_model->rowOf(*m_selected);
        if (row >= 0)
            setCurrentIndex(m_model->index(row));
    }
}

const QList<TxDrugList::Item> &TxDrugList::items() const
{
    return m_model->items;
}

void TxDrugList::setSelected(std::optional<qint64> id)
{
    if (id == m_selected)
        return;
    // The old row is found before the id is overwritten, because both tiles must repaint. Passing
    // no id removes the mark but leaves the current index where it is.
    const int before = m_selected ? m_model->rowOf(*m_selected) : -1;
    m_selected = id;
    const int after = id ? m_model->rowOf(*id) : -1;
    m_model->touch(before);
    m_model->touch(after);
    if (after >= 0 && currentIndex().row() != after)
        setCurrentIndex(m_model->index(after));
}

// In viewport coordinates and without the gap; an unknown id gives an empty rectangle.
QRect TxDrugList::tileRect(qint64 id) const
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return {};
    QRect r = visualRect(m_model->index(row));
    r.setHeight(int(tileHeight()));
    return r;
}

std::optional<qint64> TxDrugList::hoveredId() const
{
    if (m_hoverRow < 0 || m_hoverRow >= m_model->items.size())
        return std::nullopt;
    return m_model->items.at(m_hoverRow).id;
}

// At progress 0.25, a row entering from 0 has 0.25 and a row leaving from 1 has 0.75; any other
// row has 0.
qreal TxDrugList::hoverAlpha(int row) const
{
    if (row < 0)
        return 0;
    if (row == m_hoverRow)
        return m_inFrom + (1 - m_inFrom) * m_progress;
    if (row == m_fadeRow)
        return m_fadeFrom * (1 - m_progress);
    return 0;
}

void TxDrugList::setHoverRow(int row)
{
    if (row == m_hoverRow)
        return;
    const int before = m_hoverRow;
    const int oldFade = m_fadeRow;
    // Both strengths are read before the fields change, so turning back midway does not jump.
    // Going from row 2 to row 3 and back at progress 0.25, row 2 resumes from 0.75 and row 3 fades
    // from 0.25.
    const qreal inFrom = hoverAlpha(row);
    m_fadeFrom = hoverAlpha(before);
    m_inFrom = inFrom;
    m_fadeRow = before;
    m_hoverRow = row;
    m_progress = 0;
    if (AT::dFast() <= 0) {
        m_progress = 1;
    } else {
        if (!m_hoverAnim) {
            m_hoverAnim = new QVariantAnimation(this);
            m_hoverAnim->setStartValue(0.0);
            m_hoverAnim->setEndValue(1.0);
            m_hoverAnim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
            // The rows are read at each tick, so one animation serves every later hover change.
            connect(m_hoverAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_progress = v.toReal();
                m_model->touch(m_fadeRow);
                m_model->touch(m_hoverRow);
            });
        }
        // `start()` does nothing on a running animation, so it must be stopped to begin again from
        // 0.
        m_hoverAnim->stop();
        m_hoverAnim->setDuration(AT::dFast());
        m_hoverAnim->start();
    }
    // Only two rows can fade at once; a third that was still fading drops to 0 and needs this
    // repaint.
    m_model->touch(oldFade);
    m_model->touch(before);
    m_model->touch(row);
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TxDrugList::mouseMoveEvent(QMouseEvent *e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    // The gap under a tile belongs to no drug.
    const bool onTile = at.isValid() && e->position().y() < visualRect(at).top() + tileHeight();
    setHoverRow(onTile ? at.row() : -1);
    QListView::mouseMoveEvent(e);
}

void TxDrugList::mouseReleaseEvent(QMouseEvent *e)
{
    QListView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!at.isValid() || e->position().y() >= visualRect(at).top() + tileHeight())
        return;
    // Copied before the call, since the callback may replace the items.
    const qint64 id = m_model->items.at(at.row()).id;
    if (m_onPick)
        m_onPick(id);
}

void TxDrugList::keyPressEvent(QKeyEvent *e)
{
    // With no current tile these keys go to the base class, as do the arrows, which move the
    // current index without picking.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) &&
        currentIndex().isValid()) {
        if (m_onPick)
            m_onPick(m_model->items.at(currentIndex().row()).id);
        e->accept();
        return;
    }
    QListView::keyPressEvent(e);
}

void TxDrugList::leaveEvent(QEvent *e)
{
    // No row is hovered now, so the tile just left becomes the fading one.
    setHoverRow(-1);
    QListView::leaveEvent(e);
}
