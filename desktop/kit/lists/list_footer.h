#pragma once
// The footer of the paged lists (PagedListView, MasterDetail): the line it
// paints while the next page loads or after that page failed, and when the
// list should ask for the next page.

#include <QRectF>
#include <QString>

class QListView;
class QModelIndex;
class QPainter;

struct ListFooterStyle {
    qreal text = 12;
    qreal glyph = 13;
    qreal gap = 6;
};

namespace list_footer {
// "正在加载…" centred in the dim text colour.
void paintLoading(QPainter &p, const QRectF &r, const ListFooterStyle &s);
// A glyph and a text centred together in rose: a failed page, tapped to try again.
void paintFailed(QPainter &p, const QRectF &r, const QString &glyph, const QString &text,
                 const ListFooterStyle &s);
// The footer item is in view or less than `margin` below the visible area.
bool isNear(const QListView *list, const QModelIndex &footer, qreal margin);
} // namespace list_footer
