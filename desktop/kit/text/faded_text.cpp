/*
 * Draws one line of plain text and, when it is too wide, paints it with a gradient pen that runs
 * out to transparent. `fades` measures, `fadeSpan` places the gradient, and `paintEvent` follows
 * both; no result is stored, so each paint measures the current text, font and size.
 */
#include "desktop/kit/text/faded_text.h"

#include "desktop/kit/base/kit_paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

FadedText::FadedText(const QString &text, const QFont &font, const QColor &color, QWidget *parent) : QLabel(parent)
{
    setFont(font);
    kit::setColor(this, color);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
}

bool FadedText::fades() const
{
    // The slack absorbs fractional rounding: 100.005 px of text in a 100 px label still fits.
    return QFontMetricsF(font()).horizontalAdvance(text()) > contentsRect().width() + 0.01;
}

std::pair<qreal, qreal> FadedText::fadeSpan() const
{
    if (!fades())
        return {};
    const QRectF box = contentsRect();
    // A box narrower than the ellipsis fades over its whole width. With a 12 px ellipsis, a box
    // from 0 to 100 fades from 88 to 100.
    const qreal span = std::min(box.width(), QFontMetricsF(font()).horizontalAdvance(QStringLiteral("…")));
    return {box.right() - span, box.right()};
}

QSize FadedText::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void FadedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor color = palette().color(QPalette::WindowText);
    const QRect box = contentsRect();
    if (!fades()) {
        p.setPen(color);
        p.drawText(box, Qt::AlignVCenter | Qt::TextSingleLine | int(alignment() & Qt::AlignHorizontal_Mask), text());
        return;
    }
    const auto [from, to] = fadeSpan();
    QLinearGradient fade(from, 0, to, 0);
    QColor clear = color;
    clear.setAlpha(0);
    fade.setColorAt(0, color);
    fade.setColorAt(1, clear);
    p.setPen(QPen(QBrush(fade), 1));
    p.setClipRect(box);
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}
