/*
 * Makes fonts and labels and paints rounded boxes; the label setters change one property of the
 * label's current font or palette and write it back, so its other settings survive.
 */
#include "desktop/components/kit_paint.h"

#include "desktop/theme/at.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kit {

QFont uiFont(qreal px, int weight)
{
    QFont f = AT::baseFont();
    // Qt rejects pixel sizes of zero or less, hence the floor of 1; 12.6 becomes 13.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QLabel *text(const QString &t, qreal px, int weight, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(uiFont(px, weight));
    setColor(l, color);
    return l;
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

void setLetterSpacing(QLabel *label, qreal spacing)
{
    QFont f = label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    label->setFont(f);
}

// Scales the alpha already there: 0.5 on a half-transparent colour gives about 0.25.
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

Box::Box(QWidget *child, BoxLook look, QMargins margins, QWidget *parent)
    : QWidget(parent), m_child(child), m_look(look)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(margins);
    l->setSpacing(0);
    // The layout makes the child a child of this box, which then deletes it; null leaves an empty
    // box.
    if (child)
        l->addWidget(child);
}

void Box::setLook(BoxLook look)
{
    m_look = look;
    update();
}

void Box::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so half its width inwards keeps the outline from being
    // clipped.
    const qreal inset = m_look.outline.isValid() ? m_look.outlineWidth / 2 : 0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(m_look.outline.isValid() ? QPen(m_look.outline, m_look.outlineWidth) : Qt::NoPen);
    p.setBrush(m_look.fill.isValid() ? QBrush(m_look.fill) : Qt::NoBrush);
    // Caps the radius at half the shorter side: 40 by 20 without outline gives at most 10, a pill.
    const qreal radius = std::min({m_look.radius, r.width() / 2, r.height() / 2});
    p.drawRoundedRect(r, radius, radius);
}

} // namespace kit
