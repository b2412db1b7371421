#include "desktop/features/treatment/tx_one_line.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"

#include <QPainter>

TxOneLine::TxOneLine(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TxOneLine::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

void TxOneLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    p.drawText(box, int(alignment()) | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}

TxOneLine *txOneLine(const QString &text, std::optional<QColor> color, qreal size, int weight)
{
    auto *l = new TxOneLine(text);
    l->setFont(kit::uiFont(size, weight));
    kit::setColor(l, color.value_or(AT::textDim));
    return l;
}
