/*
 * Maps whole steps to pixels and back over one inset track, so painting, picking a thumb and
 * dragging agree. A left press stores the grabbed thumb in m_drag; press, move and release then
 * all go through dragTo, which changes that end, repaints and calls the callback.
 */
#include "desktop/features/growth_video/editor/tabs/ge_range_slider.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kRangeThumb = 8;  // radius
constexpr qreal kRangeHalo = 16;  // radius of the touch halo
} // namespace

GeRangeSlider::GeRangeSlider(int min, int max, int low, int high, std::function<void(int, int)> onChange,
                             QWidget *parent)
    : QWidget(parent), m_min(min), m_max(std::max(max, min)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("geRangeSlider"));
    // Low is settled first and then bounds high, so m_min <= m_low <= m_high <= m_max holds from
    // the start: 0..10 with low 8 and high 3 gives 8 and 8.
    m_low = std::clamp(low, m_min, m_max);
    m_high = std::clamp(high, m_low, m_max);
    setMinimumHeight(32);
    setCursor(Qt::PointingHandCursor);
}

// A halo's radius stays free at both ends so the halo is not cut off. At 240 px the track is 208
// long, and step 5 of 0..10 sits at 16 + 208 * 5 / 10 = 120.
qreal GeRangeSlider::xOf(int step) const
{
    const qreal left = kRangeHalo, span = std::max<qreal>(1, width() - 2 * kRangeHalo);
    if (m_max == m_min)
        return left;
    return left + span * (step - m_min) / qreal(m_max - m_min);
}

int GeRangeSlider::stepAt(qreal x) const
{
    const qreal span = std::max<qreal>(1, width() - 2 * kRangeHalo);
    const qreal t = std::clamp((x - kRangeHalo) / span, 0.0, 1.0);
    return std::clamp(int(std::lround(m_min + t * (m_max - m_min))), m_min, m_max);
}

void GeRangeSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal y = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(AT::hairline);
    p.drawRoundedRect(QRectF(kRangeHalo, y - 1.5, width() - 2 * kRangeHalo, 3), 1.5, 1.5);
    const qreal a = xOf(m_low), b = xOf(m_high);
    p.setBrush(AT::accent);
    p.drawRoundedRect(QRectF(a, y - 1.5, std::max<qreal>(b - a, 0), 3), 1.5, 1.5);
    if (m_drag != Thumb::none) {
        p.setBrush(kit::withAlpha(AT::accent, 0.08));
        const qreal x = m_drag == Thumb::low ? a : b;
        p.drawEllipse(QPointF(x, y), kRangeHalo, kRangeHalo);
    }
    p.setBrush(AT::accent);
    p.drawEllipse(QPointF(a, y), kRangeThumb, kRangeThumb);
    p.drawEllipse(QPointF(b, y), kRangeThumb, kRangeThumb);
}

void GeRangeSlider::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const qreal x = e->position().x();
    const qreal da = std::abs(x - xOf(m_low)), db = std::abs(x - xOf(m_high));
    // On a shared step both distances tie. Taking low every time would make a press to the right
    // do nothing, since low cannot pass high.
    if (m_low == m_high)
        m_drag = x > xOf(m_high) ? Thumb::high : Thumb::low;
    else
        m_drag = da <= db ? Thumb::low : Thumb::high;
    dragTo(x);
}

void GeRangeSlider::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag != Thumb::none)
        dragTo(e->position().x());
}

void GeRangeSlider::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_drag == Thumb::none)
        return;
    dragTo(e->position().x());
    // Cleared after dragTo, which still reads it; the extra update removes the halo.
    m_drag = Thumb::none;
    update();
}

// Needs a grabbed thumb, as anything but low moves high. With low 2 and high 6, pulling low to 9
// stops it at 6. The callback runs even when neither end changed.
void GeRangeSlider::dragTo(qreal x)
{
    const int s = stepAt(x);
    if (m_drag == Thumb::low)
        m_low = std::min(s, m_high);
    else
        m_high = std::max(s, m_low);
    update();
    if (m_onChange)
        m_onChange(m_low, m_high);
}
