#include "desktop/features/care/weight_chart.h"

#include "desktop/theme/at.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

WeightTrendChart::WeightTrendChart(QList<weighing::TrendPoint> points, QWidget *parent)
    : QWidget(parent), m_points(std::move(points)), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("WeightTrendChart"));
    setFixedHeight(180);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toReal();
        update();
    });
    start();
}

void WeightTrendChart::setPoints(QList<weighing::TrendPoint> points)
{
    m_points = std::move(points);
    m_placedFor = QSize();
    start();
}

void WeightTrendChart::start()
{
    m_anim->stop();
    const int ms = AT::d(360);
    if (ms <= 0) {
        m_t = 1;
        update();
        return;
    }
    m_t = 0;
    m_anim->setDuration(ms);
    m_anim->start();
    update();
}

void WeightTrendChart::paintTrend(QPainter &p, const QList<weighing::TrendPoint> &points, qreal t, QSizeF size)
{
    if (points.size() < 2 || t <= 0)
        return;
    paintPositions(p, weighing::trendPositions(points, size.width(), size.height()), t, size);
}

void WeightTrendChart::paintPositions(QPainter &p, const QList<QPointF> &at, qreal t, QSizeF size)
{
    if (at.size() < 2 || t <= 0)
        return;
    QPainterPath line(at.first());
    for (qsizetype i = 1; i < at.size(); ++i)
        line.lineTo(at.at(i));
    QPainterPath shown = line;
    if (t < 1) {
        // The first part of the polyline, t of its length.
        const qreal want = line.length() * t;
        shown = QPainterPath(at.first());
        qreal walked = 0;
        for (qsizetype i = 1; i < at.size(); ++i) {
            const QLineF seg(at.at(i - 1), at.at(i));
            if (walked + seg.length() >= want) {
                const qreal part = seg.length() > 0 ? (want - walked) / seg.length() : 0;
                shown.lineTo(seg.pointAt(part));
                break;
            }
            shown.lineTo(at.at(i));
            walked += seg.length();
        }
    }
    QLinearGradient shade(0, 0, size.width(), 0);
    shade.setColorAt(0, QColor(0x3B, 0x82, 0xF6, 77));
    shade.setColorAt(1, QColor(0x3B, 0x82, 0xF6, 255));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(shade), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(shown);
    const int n = int(at.size());
    // A marker where it stands clear of the one before (its 8 px): a dense stretch of weighings
    // is its line, not thousands of rings over each other.
    QPointF lastMarker(-1e9, -1e9);
    for (int i = 0; i < n - 1; ++i) {
        if (QLineF(lastMarker, at.at(i)).length() < 8)
            continue;
        lastMarker = at.at(i);
        const qreal grown = weighing::markerProgress(i, n, t);
        if (grown <= 0)
            continue;
        p.setPen(QPen(AT::accentLight, 2));
        p.setBrush(AT::surface);
        p.drawEllipse(at.at(i), 4 * grown, 4 * grown);
    }
    if (t >= 1) {
        p.setPen(QPen(AT::accentLight, 3));
        p.setBrush(AT::zinc100);
        p.drawEllipse(at.last(), 6, 6);
    }
}

void WeightTrendChart::paintEvent(QPaintEvent *)
{
    if (m_points.size() < 2 || m_t <= 0)
        return;
    // Each frame of the drawing-in paints the same points: placed once for the size.
    if (m_placedFor != size()) {
        m_placedFor = size();
        m_placed = weighing::trendPositions(m_points, width(), height());
    }
    QPainter p(this);
    paintPositions(p, m_placed, m_t, size());
}
