#include "desktop/kit/text/elided_text.h"

#include "desktop/kit/base/kit_paint.h"

#include <QApplication>
#include <QPainter>

ElidedText::ElidedText(const QString &text, qreal px, int weight, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    setFont(kit::uiFont(px, weight, 0));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
}

// One line of the font it has now, even while empty: callers often set another font after
// building it, and the height must follow that font, not the one it was built with.
int ElidedText::lineHeight() const
{
    const QMargins m = contentsMargins();
    return fontMetrics().height() + m.top() + m.bottom() + 2 * margin();
}

QSize ElidedText::minimumSizeHint() const
{
    return QSize(0, qMax(QLabel::minimumSizeHint().height(), lineHeight()));
}

QSize ElidedText::sizeHint() const
{
    const QSize s = QLabel::sizeHint();
    return QSize(s.width(), qMax(s.height(), lineHeight()));
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    p.drawText(box, Qt::AlignVCenter | Qt::TextSingleLine | int(alignment() & Qt::AlignHorizontal_Mask),
               fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}

ElidedText *labelLikeElidedText(const QString &text, qreal px, int weight, const QColor &color)
{
    auto *l = new ElidedText(text, px, weight, color);
    QFont f = QApplication::font("QLabel");
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return l;
}
