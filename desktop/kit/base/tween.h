#pragma once
// `Tween`: a 0 → 1 value that follows a target over a duration, repainting its
// owner on every step (hover, selected and active looks that fade rather than
// switch). Durations go through `AT::d`, so reduce-motion makes every change
// immediate. `mix` blends two colours by such a value.

#include <QColor>
#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

class Tween : public QObject {
    Q_OBJECT
public:
    Tween(QWidget *owner, int ms);
    // Linear unless set.
    void setEasing(const QEasingCurve &curve);
    qreal value() const { return m_value; }
    void to(qreal target);
    void jump(qreal target);

private:
    QWidget *m_owner;
    int m_ms;
    qreal m_value = 0;
    qreal m_target = 0;
    QVariantAnimation *m_anim;
};

// `a` at 0 and below, `b` at 1 and above, exactly; blended in between.
QColor mix(const QColor &a, const QColor &b, qreal t);
