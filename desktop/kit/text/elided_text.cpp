#include "desktop/kit/text/elided_text.h"

#include "desktop/kit/base/kit_paint.h"

#include <QPainter>

ElidedText::ElidedText(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent)
    : QLabel(parent), m_full(text)
{
    setFont(kit::uiFont(px, weight, 0));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumHeight(fontMetrics().height());
    setText(text);
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignVCenter | int(alignment() & Qt::AlignHorizontal_Mask),
               fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
}
