#include "desktop/kit/text/fitted_text.h"

#include "desktop/kit/base/kit_paint.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// Lays `text` out at `width` and hands each line over while its layout lives.
template<typename F> void forEachLine(const QString &text, const QFont &font, int width, F &&onLine)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(std::max(1, width));
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i)
            onLine(layout.lineAt(i));
    }
}
} // namespace

FittedText::FittedText(const QString &text, const QFont &font, const QColor &color, QWidget *parent,
                       qreal lineHeight, Qt::Alignment alignment)
    : QLabel(text, parent), m_lineHeight(lineHeight)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    kit::setColor(this, color);
    setWordWrap(true);
    setAlignment(alignment);
}

QSize FittedText::sizeHint() const
{
    qreal widest = 0;
    const QFontMetricsF fm(font());
    for (const QString &line : text().split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int w = std::min(int(std::ceil(widest)) + 1, maximumWidth());
    return QSize(w, heightForWidth(w));
}

QSize FittedText::minimumSizeHint() const
{
    const QSize least = QLabel::minimumSizeHint();
    if (m_lineHeight <= 0)
        return least;
    // QLabel's least height counts its own line spacing; these lines are the given height apart.
    return QSize(least.width(), heightForWidth(sizeHint().width()));
}

int FittedText::heightForWidth(int w) const
{
    // A column asks at its own width; the label is never laid out wider than its maximum, so its
    // lines are those at the narrower width (asked at a wide column's width it gave the height of
    // one line and its second was cut off).
    w = std::min(w, maximumWidth());
    if (m_lineHeight <= 0)
        return QLabel::heightForWidth(w);
    return int(std::ceil(lineCount(w) * linePx()));
}

void FittedText::paintEvent(QPaintEvent *e)
{
    if (m_lineHeight <= 0) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const qreal step = linePx();
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    qreal y = 0;
    forEachLine(text(), font(), width(), [&](const QTextLine &line) {
        const qreal free = width() - line.naturalTextWidth();
        const qreal x = h & Qt::AlignHCenter ? free / 2 : (h & Qt::AlignRight ? free : 0);
        line.draw(&p, QPointF(x - line.x(), y + (step - line.height()) / 2 - line.y()));
        y += step;
    });
}

qreal FittedText::linePx() const
{
    const int px = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    return px * m_lineHeight;
}

int FittedText::lineCount(int w) const
{
    int n = 0;
    forEachLine(text(), font(), w, [&](const QTextLine &) { ++n; });
    return n;
}
