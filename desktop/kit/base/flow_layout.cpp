/*
 * Lays items out in rows that wrap at the available width. One pass, `place`, serves both for
 * measuring and for moving: `heightForWidth` runs it without touching the items and `setGeometry`
 * runs it to place them, so the height reported and the rows shown follow the same wrapping rules.
 * Items that report themselves empty, such as hidden widgets, take neither space nor spacing.
 */
#include "desktop/kit/base/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing) : QLayout(parent), m_h(hSpacing), m_v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, and the QLayout destructor does not delete them. `takeAt` returns
    // null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The largest single minimum, not the sum, because items can wrap down to one per row.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // The hint is everything in one row, with spacing only between items: widths 30 and 40
        // with a gap of 8 give 78.
        width += (width ? m_h : 0) + s.width();
        height = qMax(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    QList<std::pair<QLayoutItem *, QRect>> row; // the row being filled, placed as it closes
    const auto closeRow = [&] {
        if (apply && !row.isEmpty()) {
            // QRect::right() is the last pixel inside, hence the + 1. A row using 60 of 100 px
            // shifts by 20 when centred.
            const int used = row.last().second.right() + 1 - area.x();
            const int shift = m_centred ? std::max(0, (area.width() - used) / 2) : 0;
            for (const auto &[item, r] : std::as_const(row))
                item->setGeometry(r.translated(shift, m_crossCentred ? (rowHeight - r.height()) / 2 : 0));
        }
        row.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the whole row takes the row's width, when it can shrink that far
        // (a text cut with an ellipsis); a row never runs past its width because of one item.
        QSize s = item->sizeHint();
        if (s.width() > area.width())
            s.setWidth(std::max(area.width(), item->minimumSize().width()));
        // The first item of a row never wraps, however wide it is; otherwise an empty row would
        // open above it.
        if (x > area.x() && x + s.width() > area.right() + 1) {
            closeRow();
            x = area.x();
            y += rowHeight + m_v;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), s)});
        x += s.width() + m_h;
        rowHeight = qMax(rowHeight, s.height());
    }
    // The last row has no wrap after it to close it, so it is placed here.
    closeRow();
    // `y` already includes the top margin, so only the bottom one is added.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

void FlowLayout::setCentred(bool centred)
{
    if (m_centred == centred)
        return;
    m_centred = centred;
    invalidate();
}

void FlowLayout::setCrossCentred(bool centred)
{
    if (m_crossCentred == centred)
        return;
    m_crossCentred = centred;
    invalidate();
}

QWidget *kit::flowRow(const QList<QWidget *> &items, int hSpacing, int vSpacing)
{
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, hSpacing, vSpacing);
    for (QWidget *i : items)
        if (i)
            flow->addWidget(i);
    QSizePolicy p = w->sizePolicy();
    p.setHeightForWidth(true);
    w->setSizePolicy(p);
    return w;
}
