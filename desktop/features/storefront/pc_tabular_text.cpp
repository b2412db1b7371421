/*
 * Measures, cuts and paints a line under one rule: runs of other characters are taken whole, and
 * each digit fills a shared cell. widthIn applies the rule for measuring and cutting, and the
 * paint callback walks the text in the same way, so a change to one must be matched in the other.
 * The node's width is measured when it is built, but the cut is made at paint time from the width
 * it then has.
 */
#include "desktop/features/storefront/pc_tabular_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace pc {

namespace tabular_impl {

// Kept to ASCII because digitAdvance measures just these ten; QChar::isDigit would accept digits
// of other scripts as well.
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

qreal widthIn(const QFontMetricsF &fm, qreal digit, QStringView text)
{
    qreal w = 0;
    // Runs of non-digits keep their shaping; each digit takes the common advance.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            // Adds the run before the digit, then the digit's cell. For "a12b" with a cell of 8
            // this gives "a" + 8, then an empty run + 8, and the return adds "b".
            w += fm.horizontalAdvance(text.mid(run, i - run).toString()) + digit;
            run = i + 1;
        }
    }
    return w + fm.horizontalAdvance(text.mid(run).toString());
}

} // namespace tabular_impl

qreal pcTabularWidth(const QString &text, const TextStyle &style)
{
    const QFontMetricsF fm(style.font());
    return tabular_impl::widthIn(fm, tabular_impl::digitAdvance(fm), text);
}

QString pcTabularShown(const QString &text, const TextStyle &style, qreal width)
{
    const QFontMetricsF fm(style.font());
    const qreal digit = tabular_impl::digitAdvance(fm);
    // The small tolerance keeps rounding from cutting a text that was given exactly its own
    // measured width.
    if (tabular_impl::widthIn(fm, digit, text) <= width + 0.01)
        return text;
    const QString ellipsis = QStringLiteral("…");
    // This is negative when the width is less than the ellipsis; the search then ends at 0 and the
    // ellipsis stands alone.
    const qreal room = width - fm.horizontalAdvance(ellipsis);
    // The longest head that leaves room for the ellipsis, never half of a surrogate pair.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        // Rounds up so that the search ends: with lo 3 and hi 4, rounding down would give 3 again
        // and never move lo.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (tabular_impl::widthIn(fm, digit, QStringView(text).left(mid)) <= room + 0.01)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && text.at(lo - 1).isHighSurrogate())
        --lo;
    return text.left(lo) + ellipsis;
}

NodeP pcTabularText(const QString &text, const TextStyle &style)
{
    const qreal lineH = style.size * style.height;
    NodeP n = custom(pcTabularWidth(text, style), lineH, [text, style](QPainter &p, const QRectF &r) {
        const QString shown = pcTabularShown(text, style, r.width());
        const QFont font = style.font();
        const QFontMetricsF fm(font);
        const qreal digit = tabular_impl::digitAdvance(fm);
        // Centres ascent plus descent in the line: for height 20, ascent 12 and descent 4 the
        // baseline lies 2 + 12 = 14 below the top.
        const qreal baseline = r.top() + (r.height() - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.setFont(font);
        p.setPen(style.color);
        qreal x = r.left();
        QString run;
        // Draws the waiting run and moves x past it. It must run before each digit, to keep the
        // order, and once after the loop, or trailing text would be lost.
        const auto flush = [&] {
            if (run.isEmpty())
                return;
            p.drawText(QPointF(x, baseline), run);
            x += fm.horizontalAdvance(run);
            run.clear();
        };
        for (const QChar c : shown) {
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
    n->widthIsCap = true;
    n->text = text; // for finding and for tests; painted by the node itself
    n->tag = QStringLiteral("tabular");
    return n;
}

} // namespace pc
