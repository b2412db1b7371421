/*
 * Draws and drives a pill switch whose knob position, a number from 0 to 1, is kept apart from the
 * boolean it shows. setValue changes the boolean and slide() runs the knob towards it, each
 * animation step asking for a repaint. A tap changes no state here: it hands the negated value to
 * the callback, and the look follows once the owner calls setValue or builds a new switch.
 */
#include "desktop/features/settings/switch_w.h"

#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/tapped_in_place.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_curves.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

SwitchW::SwitchW(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), m_value(value), m_knob(value ? 1 : 0), m_onChanged(std::move(onChanged)),
      m_anim(new QVariantAnimation(this))
{
    setFixedSize(40, 24);
    setCursor(Qt::PointingHandCursor);
    m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_knob = v.toReal();
        update();
    });
}

void SwitchW::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    if (!isVisible()) {
        m_knob = value ? 1 : 0;
        update();
        return;
    }
    slide();
}

void SwitchW::slide()
{
    m_anim->stop();
    const int ms = AT::d(140);
    if (ms <= 0) {
        m_knob = m_value ? 1 : 0;
        update();
        return;
    }
    m_anim->setDuration(ms);
    // Starting from the knob's present place keeps a reversal smooth: switched off at 0.6, it runs
    // from 0.6 to 0 without a jump.
    m_anim->setStartValue(m_knob);
    m_anim->setEndValue(m_value ? 1.0 : 0.0);
    m_anim->start();
}

void SwitchW::paintEvent(QPaintEvent *)
{
    if (!m_painted) {
        // Built again in place of the switch just tapped: the knob slides from the old end.
        m_painted = true;
        if (const std::optional<qreal> from = kit::takeTapped(this, m_value ? 1 : 0)) {
            m_knob = *from;
            slide();
        }
    }
    // The kit's switch look, its knob wherever the slide has taken it.
    QPainter p(this);
    kit::paintSwitch(p, QPointF(0, 0), 1.0, m_knob, AT::accent);
}

void SwitchW::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onChanged) {
        // Left before the callback runs, because the owner may rebuild the view inside it.
        kit::leaveTapped(this, m_value ? 1 : 0);
        m_onChanged(!m_value);
    }
}
