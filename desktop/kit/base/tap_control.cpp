/*
 * Turns enter, leave, mouse and key events into a hovered flag, a pressed flag and calls of the
 * handler. Each flag flips at once; its fade, created only on request, follows, and painting reads
 * the fade. Mouse and keyboard both end in `click()`, which does nothing when no handler was
 * given.
 */
#include "desktop/kit/base/tap_control.h"

#include "desktop/kit/base/ease_look.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tap {

bool isActivation(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) &&
           !e->isAutoRepeat();
}

bool isClick(const QWidget *w, const QMouseEvent *e)
{
    return e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint());
}

} // namespace tap

TapControl::TapControl(std::function<void()> onTap, Keys keys, QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_keys(keys)
{
}

void TapControl::click()
{
    if (m_onTap)
        m_onTap();
}

void TapControl::easeHover(int ms)
{
    // A repeated call keeps the first fade, and with it the first duration.
    if (!m_hoverFade) {
        m_hoverFade = ease_look::fade(this, ms);
    }
    m_hoverFade->jump(m_hovered ? 1 : 0);
}

void TapControl::easePress(qreal scale, int ms)
{
    if (!m_pressFade)
        m_pressFade = ease_look::fade(this, ms);
    m_pressScale = scale;
    m_pressFade->jump(m_pressed ? 1 : 0);
}

void TapControl::applyPress(QPainter &p) const
{
    if (!m_pressFade || m_pressFade->value() <= 0)
        return;
    // With a scale of 0.985 and the fade at 0.5, s is 1 - 0.015 * 0.5 = 0.9925.
    const qreal s = 1 - (1 - m_pressScale) * m_pressFade->value();
    const QPointF c = QRectF(rect()).center();
    // The painter stays transformed afterwards, so only what is drawn after this call shrinks.
    p.translate(c);
    p.scale(s, s);
    p.translate(-c);
}

void TapControl::setPressed(bool on)
{
    if (on == m_pressed)
        return;
    m_pressed = on;
    if (m_pressFade)
        m_pressFade->to(on ? 1 : 0);
}

qreal TapControl::hoverAmount() const
{
    if (m_hoverFade)
        return m_hoverFade->value();
    return m_hovered ? 1 : 0;
}

void TapControl::hoverChanged()
{
    update();
}

void TapControl::setHovered(bool on)
{
    m_hovered = on;
    if (m_hoverFade)
        m_hoverFade->to(on ? 1 : 0);
    hoverChanged();
}

void TapControl::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    setHovered(true);
}

void TapControl::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    setPressed(false); // a press dragged out of the control no longer shows
    setHovered(false);
}

void TapControl::mousePressEvent(QMouseEvent *e)
{
    // Without `easePress` the flag is never raised, so `pressed()` stays false.
    if (m_pressFade && e->button() == Qt::LeftButton)
        setPressed(true);
    QWidget::mousePressEvent(e);
}

void TapControl::mouseReleaseEvent(QMouseEvent *e)
{
    // The press look is let go before the handler runs, and no member is touched after it.
    setPressed(false);
    if (tap::isClick(this, e))
        click();
}

void TapControl::keyPressEvent(QKeyEvent *e)
{
    if (m_keys == Keys::activate && tap::isActivation(e)) {
        click();
        return;
    }
    QWidget::keyPressEvent(e);
}
