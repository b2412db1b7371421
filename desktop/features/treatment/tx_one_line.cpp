#include "desktop/features/treatment/tx_one_line.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

ElidedText *txOneLine(const QString &text, std::optional<QColor> color, qreal size, int weight)
{
    return new ElidedText(text, size, weight, color.value_or(AT::textDim));
}

TxClampedText::TxClampedText(const QString &text, int lines, QWidget *parent)
    : QLabel(text, parent), m_lines(std::max(1, lines))
{
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList TxClampedText::linesAt(int width) const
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
        if (out.size() == m_lines - 1) {
            out.append(fontMetrics().elidedText(all.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        out.append(all.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return out;
}

int TxClampedText::heightForWidth(int width) const
{
    const int m = contentsMargins().left() + contentsMargins().right();
    return int(linesAt(width - m).size()) * fontMetrics().lineSpacing() + contentsMargins().top() +
           contentsMargins().bottom();
}

QSize TxClampedText::sizeHint() const
{
    const int w = std::min(fontMetrics().horizontalAdvance(text()), 320);
    return QSize(w, heightForWidth(w));
}

QSize TxClampedText::minimumSizeHint() const
{
    return QSize(0, fontMetrics().lineSpacing());
}

void TxClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    int y = box.top();
    for (const QString &line : linesAt(box.width())) {
        p.drawText(QRect(box.left(), y, box.width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::TextSingleLine,
                   line.trimmed());
        y += fontMetrics().lineSpacing();
    }
}
