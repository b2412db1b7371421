/*
 * Paints a plain background with a centred mark above a bar whose segment loops while the bar is
 * visible. The show event starts the animation and the hide event stops it; each value is stored
 * in m_t and asks for a repaint, which reads it to place the segment.
 */
#include "desktop/shell/boot_splash.h"

#include "desktop/kit/base/brand_mark.h"
#include "desktop/theme/at.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

BootSplash::BootSplash(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bootSplash"));
    auto *col = new QVBoxLayout(this);
    col->setSpacing(0);
    col->addStretch(1);
    col->addWidget(new BrandMark(56), 0, Qt::AlignHCenter);
    col->addSpacing(22);
    col->addWidget(new IndeterminateBar(120, 2), 0, Qt::AlignHCenter);
    col->addStretch(1);
}

void BootSplash::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), AT::bg);
}

IndeterminateBar::IndeterminateBar(int width, int height, QWidget *parent)
    : QWidget(parent), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("indeterminateBar"));
    setFixedSize(width, height);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        update();
    });
}

bool IndeterminateBar::running() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

void IndeterminateBar::showEvent(QShowEvent *)
{
    const int ms = AT::d(1200);
    // A duration of zero or less leaves the animation stopped, and paintEvent then draws a still
    // segment.
    if (ms > 0) {
        m_anim->setDuration(ms);
        m_anim->start();
    }
}

void IndeterminateBar::hideEvent(QHideEvent *)
{
    m_anim->stop();
}

void IndeterminateBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const qreal r = height() / 2.0;
    p.setBrush(AT::whiteA10);
    p.drawRoundedRect(track, r, r);
    // A segment of 40 % of the track running across it; still at the start when motion is off.
    const qreal seg = track.width() * 0.4;
    // On a track 120 wide the segment is 48, so x goes from -48 (just out of sight) at m_t 0 to
    // 120 at m_t 1; when not running, 0.5 gives 36, which centres it.
    const qreal x = -seg + (track.width() + seg) * (running() ? m_t : 0.5);
    p.setClipRect(track);
    p.setBrush(AT::primary);
    p.drawRoundedRect(QRectF(x, 0, seg, track.height()), r, r);
}
