/*
 * Keeps one number that an animation moves towards a target, asking the owner to repaint at each
 * change; `to` eases there and `jump` lands at once.
 */
#include "desktop/kit/base/tween.h"

#include "desktop/theme/at.h"

#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // The ends are the two colours exactly, not a round trip through floating point.
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

Tween::Tween(QWidget *owner, int ms) : QObject(owner), m_owner(owner), m_ms(ms), m_anim(new QVariantAnimation(this))
{
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toDouble();
        m_owner->update();
    });
}

void Tween::setEasing(const QEasingCurve &curve)
{
    m_anim->setEasingCurve(curve);
}

void Tween::to(qreal target)
{
    // Repeating the target neither restarts a running fade nor starts one that has already
    // arrived.
    if (target == m_target && (m_anim->state() == QAbstractAnimation::Running || m_value == target))
        return;
    m_target = target;
    const int ms = AT::d(m_ms);
    m_anim->stop();
    if (ms == 0) {
        jump(target);
        return;
    }
    m_anim->setDuration(ms);
    // Starts from the value reached so far, so a fade turned back at 0.4 runs from 0.4 to 0
    // without a leap.
    m_anim->setStartValue(m_value);
    m_anim->setEndValue(target);
    m_anim->start();
}

void Tween::jump(qreal target)
{
    // A running animation would otherwise overwrite the value on its next step.
    m_anim->stop();
    m_target = target;
    m_value = target;
    m_owner->update();
}
