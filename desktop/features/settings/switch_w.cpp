#include "desktop/features/settings/switch_w.h"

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
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The on fill fades in over the off one while the knob travels.
    QColor fill = AT::primary;
    fill.setAlphaF(fill.alphaF() * m_knob);
    p.setBrush(AT::whiteA10);
    p.drawRoundedRect(QRectF(0, 0, 40, 24), 12, 12);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 40, 24), 12, 12);
    p.setBrush(Qt::white);
    const qreal x = 2 + m_knob * (40 - 4 - 20);
    p.drawEllipse(QRectF(x, 2, 20, 20));
}

void SwitchW::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onChanged) {
        kit::leaveTapped(this, m_value ? 1 : 0);
        m_onChanged(!m_value);
    }
}
