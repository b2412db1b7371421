#include "desktop/kit/text/clamped_text.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// The width a clamped text asks for at most: a long text wraps rather than widening its column.
constexpr int kWidestHint = 600;

} // namespace

ClampedText::ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : QLabel(parent), m_maxLines(std::max(1, maxLines))
{
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

QStringList ClampedText::linesAt(int width) const
{
    QStringList out;
    const QString all = text();
    if (all.isEmpty() || width <= 0)
        return out;
    QTextLayout layout(all, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() == m_maxLines - 1) {
            // The last line shown takes the rest of the text, cut where it no longer fits.
            out.append(fontMetrics().elidedText(all.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        out.append(all.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return out;
}

QStringList ClampedText::shownLines() const
{
    return linesAt(contentsRect().width());
}

int ClampedText::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = std::max<int>(1, int(linesAt(width - m.left() - m.right()).size()));
    return lines * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

QSize ClampedText::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = std::min(fontMetrics().horizontalAdvance(text()), kWidestHint) + m.left() + m.right();
    return {w, heightForWidth(w)};
}

QSize ClampedText::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {0, fontMetrics().lineSpacing() + m.top() + m.bottom()};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    const int step = fontMetrics().lineSpacing();
    int y = box.top();
    for (const QString &line : linesAt(box.width())) {
        p.drawText(QRect(box.left(), y, box.width(), step), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   line.trimmed());
        y += step;
    }
}
