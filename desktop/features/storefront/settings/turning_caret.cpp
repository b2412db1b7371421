/*
 * Draws a chevron turned by the tween's value: the constructor jumps to it without motion, setOpen
 * starts the turn, and paintEvent reads the value back, so 0.5 gives 45 degrees.
 */
#include "desktop/features/storefront/settings/turning_caret.h"

#include "desktop/kit/base/tween.h"
#include "desktop/kit/settings/pt_tokens.h"

#include <QPainter>

TurningCaret::TurningCaret(bool open, QWidget *parent)
    : QWidget(parent), m_turn(new Tween(this, 160)), m_open(open)
{
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->jump(open ? 1 : 0);
}

void TurningCaret::setOpen(bool open)
{
    if (open == m_open)
        return;
    m_open = open;
    m_turn->to(open ? 1 : 0);
}

qreal TurningCaret::turn() const
{
    return m_turn->value();
}

void TurningCaret::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle for the turn and back afterwards; otherwise the glyph would
    // swing around the top-left corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(90 * m_turn->value());
    p.translate(-width() / 2.0, -height() / 2.0);
    p.setFont(ptglyph::font(16));
    p.setPen(PT::t3());
    p.drawText(rect(), Qt::AlignCenter, ptglyph::chevronRight());
}
