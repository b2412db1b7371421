/*
 * Shared painting and placement for the last row of a paged list. Nothing is kept between calls:
 * the caller passes the area and style each time.
 */
#include "desktop/kit/lists/list_footer.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>

namespace list_footer {

void paintLoading(QPainter &p, const QRectF &r, const ListFooterStyle &s)
{
    p.setFont(kit::uiFont(s.text, 400));
    p.setPen(AT::textDim);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("正在加载…"));
}

void paintFailed(QPainter &p, const QRectF &r, const QString &glyph, const QString &text,
                 const ListFooterStyle &s)
{
    const QFont f = kit::uiFont(s.text, 500);
    const qreal tw = QFontMetricsF(f).horizontalAdvance(text);
    // Glyph, gap and text are centred as one run: 13 + 6 + a text 81 wide makes 100, so x starts
    // 50 left of the centre.
    qreal x = r.center().x() - (s.glyph + s.gap + tw) / 2;
    p.setPen(AT::rose);
    p.setFont(Glyphs::font(s.glyph));
    p.drawText(QRectF(x, r.top(), s.glyph, r.height()), Qt::AlignCenter, glyph);
    x += s.glyph + s.gap;
    p.setFont(f);
    p.drawText(QRectF(x, r.top(), tw + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

bool isNear(const QListView *list, const QModelIndex &footer, qreal margin)
{
    return list->visualRect(footer).top() < list->viewport()->height() + margin;
}

} // namespace list_footer
