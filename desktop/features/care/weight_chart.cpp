#include "desktop/features/care/weight_chart.h"

#include "desktop/theme/at.h"
#include "desktop/theme/motion_curves.h"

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
    m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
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
    // A long trend is a band rather than a line to follow: it comes whole, as each frame of the
    // drawing-in would stroke most of it again.
    if (ms <= 0 || m_points.size() > kDrawnInAtMost) {
        m_t = 1;
        update();
        return;
    }
    m_t = 0;
    m_anim->setDuration(ms);
    m_anim->start();
    update();
}

qreal WeightTrendChart::markerGrowth(int i, int n, qreal t)
{
    return motion::ease(motion::Curve::easeOutCubic, weighing::markerProgress(i, n, t));
}

void WeightTrendChart::paintTrend(QPainter &p, const QList<weighing::TrendPoint> &points, qreal t, QSizeF size)
{
    if (points.size() < 2 || t <= 0)
        return;
    paintPositions(p, weighing::trendPositions(points, size.width(), size.height()), t, size);
}

namespace {

constexpr qreal kPen = 3;

// The band a dense line covers: for each pen-wide column, from its highest to its lowest point
// widened by half the pen, a rectangle on whole pixels. A stroke up and down every column, or one
// antialiased outline of so jagged a band, took 60 to 250 ms for thousands of noisy weighings;
// the rectangles take well under a millisecond.
QList<QRectF> bandOf(const QList<QPointF> &at)
{
    QList<QRectF> columns;
    qreal column = -1e9, top = 0, bottom = 0;
    const auto close = [&] {
        if (column > -1e9)
            columns.append(QRectF(QPointF(column * kPen, std::floor(top - kPen / 2)),
                                  QPointF(column * kPen + kPen, std::ceil(bottom + kPen / 2))));
    };
    for (const QPointF &pt : at) {
        const qreal c = std::floor(pt.x() / kPen);
        if (c != column) {
            close();
            column = c;
            top = bottom = pt.y();
        }
        top = std::min(top, pt.y());
        bottom = std::max(bottom, pt.y());
    }
    close();
    return columns;
}

} // namespace

void WeightTrendChart::paintPositions(QPainter &p, const QList<QPointF> &at, qreal t, QSizeF size)
{
    if (at.size() < 2 || t <= 0)
        return;
    // More points than pen-wide columns: the line runs up and down in place, drawn as its band.
    if (at.size() > size.width() / kPen) {
        QLinearGradient shade(0, 0, size.width(), 0);
        shade.setColorAt(0, QColor(0x3B, 0x82, 0xF6, 77));
        shade.setColorAt(1, QColor(0x3B, 0x82, 0xF6, 255));
        p.save();
        if (t < 1)
            p.setClipRect(QRectF(0, 0, at.first().x() + (at.last().x() - at.first().x()) * t, size.height()));
        for (const QRectF &r : bandOf(at))
            p.fillRect(r, shade);
        p.restore();
        if (t >= 1) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(AT::accentLight, 3));
            p.setBrush(AT::zinc100);
            p.drawEllipse(at.last(), 6, 6);
        }
        return;
    }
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
    for (int i = 0; i < n - 1; ++i) {
        const qreal grown = markerGrowth(i, n, t);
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
