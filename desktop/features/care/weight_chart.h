#pragma once
// A cat's weight trend: the line through its weighings, drawn along its length
// with a blue gradient as the chart appears (at once under reduce-motion), and
// a marker on every weighing it draws (of thousands, those its pixels can show:
// `weighing::trendPositions`). More points than its 3-px pen has columns are drawn
// as the band the line covers, without markers. No axes and no texts.

#include "shared/domain/care/weighing.h"

#include <QList>
#include <QWidget>

class QVariantAnimation;

class WeightTrendChart : public QWidget {
    Q_OBJECT
public:
    // More weighings than this appear at once, without the drawing-in.
    static constexpr qsizetype kDrawnInAtMost = 1000;
    explicit WeightTrendChart(QList<weighing::TrendPoint> points, QWidget *parent = nullptr);
    // Another list replays the animation (unless motion is reduced).
    void setPoints(QList<weighing::TrendPoint> points);
    const QList<weighing::TrendPoint> &points() const { return m_points; }
    qreal progress() const { return m_t; }
    QSize sizeHint() const override { return QSize(480, 180); }

    // How far the marker of point `i` of `n` has grown at progress `t`: its share of the
    // drawing-in on the ease-out-cubic curve.
    static qreal markerGrowth(int i, int n, qreal t);
    // Draws the chart of `points` at progress `t` into a box of `size`.
    static void paintTrend(QPainter &p, const QList<weighing::TrendPoint> &points, qreal t, QSizeF size);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    static void paintPositions(QPainter &p, const QList<QPointF> &at, qreal t, QSizeF size);
    void start();
    QList<weighing::TrendPoint> m_points;
    QSize m_placedFor;
    QList<QPointF> m_placed; // where the points worth drawing lie at m_placedFor
    QVariantAnimation *m_anim;
    qreal m_t = 0;
};
