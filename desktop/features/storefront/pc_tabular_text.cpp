#include "desktop/features/storefront/pc_tabular_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace pc {

namespace tabular_impl {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qreal digitAdvance(const QFontMetricsF &fm)
{
    qreal widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, fm.horizontalAdvance(QChar(d)));
    return widest;
}

} // namespace tabular_impl

qreal pcTabularWidth(const QString &text, const TextStyle &style)
{
    const QFontMetricsF fm(style.font());
    const qreal digit = tabular_impl::digitAdvance(fm);
    qreal w = 0;
    // Runs of non-digits keep their shaping; each digit takes the common advance.
    QString run;
    for (const QChar c : text) {
        if (tabular_impl::isDigit(c)) {
            w += fm.horizontalAdvance(run) + digit;
            run.clear();
        } else {
            run += c;
        }
    }
    return w + fm.horizontalAdvance(run);
}

NodeP pcTabularText(const QString &text, const TextStyle &style)
{
    const qreal lineH = style.size * style.height;
    NodeP n = custom(pcTabularWidth(text, style), lineH, [text, style](QPainter &p, const QRectF &r) {
        const QFont font = style.font();
        const QFontMetricsF fm(font);
        const qreal digit = tabular_impl::digitAdvance(fm);
        const qreal baseline = r.top() + (r.height() - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.setFont(font);
        p.setPen(style.color);
        qreal x = r.left();
        QString run;
        const auto flush = [&] {
            if (run.isEmpty())
                return;
            p.drawText(QPointF(x, baseline), run);
            x += fm.horizontalAdvance(run);
            run.clear();
        };
        for (const QChar c : text) {
            if (!tabular_impl::isDigit(c)) {
                run += c;
                continue;
            }
            flush();
            // Centred in the common advance, as a font's tabular digits are.
            p.drawText(QPointF(x + (digit - fm.horizontalAdvance(c)) / 2, baseline), QString(c));
            x += digit;
        }
        flush();
        p.restore();
    });
    n->text = text; // for finding and for tests; painted by the node itself
    n->tag = QStringLiteral("tabular");
    return n;
}

} // namespace pc
