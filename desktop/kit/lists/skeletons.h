#pragma once
// Loading placeholders in the form of what will come. Every shape is a list of
// rounded blocks laid out from the widget's width and painted in one pass; the
// block shade follows MotionClock::I() (whiteA03 at 0, whiteA10 at 1), so all
// placeholders on screen breathe in step. Skeletons never retain the clock:
// they stand still at the last shade unless something else keeps it running.

#include <QRectF>
#include <QRegion>
#include <QVector>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

struct SkeletonBlock {
    enum Kind { Pulse, Divider, Hairline };
    QRectF rect;
    qreal radius = 0;
    Kind kind = Pulse;
};

struct SkeletonStyle {
    qreal rowHeight = 60;
    qreal rowPadX = 8;
    qreal rowPadY = 12;
    qreal avatar = 36;
    qreal avatarRadius = 10;
    qreal gap = 12;
    qreal pillW = 40;
    qreal pillH = 18;
};

// Layouts: blocks for a given width, origin at the top left.
namespace skeleton_layout {
QVector<SkeletonBlock> row(qreal width, qreal top = 0);
int rowCount(qreal minHeight, std::optional<int> rows);
QVector<SkeletonBlock> rows(qreal width, qreal minHeight, std::optional<int> rows);
qreal statsNaturalWidth(int count);
QVector<SkeletonBlock> stats(qreal width, int count, QPointF origin = {});
QVector<SkeletonBlock> dossier(qreal width);
QVector<SkeletonBlock> bars(qreal width);
} // namespace skeleton_layout

// The shade of a pulsing block at clock value v.
QColor skeletonShade(double v);

// One painted placeholder shape.
class SkeletonShape : public QWidget {
    Q_OBJECT
public:
    using Layout = std::function<QVector<SkeletonBlock>(qreal width)>;
    SkeletonShape(Layout layout, qreal height, QWidget *parent = nullptr);

    QVector<SkeletonBlock> blocks() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void onClock();
    const QVector<SkeletonBlock> &cached() const;

    Layout m_layout;
    qreal m_height;
    // Layout for the current width, and the area the pulsing blocks cover: a
    // clock frame repaints only that, not the page behind the whole shape.
    mutable QVector<SkeletonBlock> m_cache;
    mutable QRegion m_pulseRegion;
    mutable int m_cacheWidth = -1;
    // The pulse shade last painted: a clock tick that gives the same 8-bit shade repaints nothing.
    QRgb m_paintedShade = 0;
    bool m_painted = false;
};

// One block: width none fills the width available.
class Skeleton : public SkeletonShape {
    Q_OBJECT
public:
    Skeleton(std::optional<qreal> width, qreal height, qreal radius, QWidget *parent = nullptr);
};

QWidget *skeletonRow(QWidget *parent = nullptr);
QWidget *skeletonRows(qreal minHeight = 160, std::optional<int> rows = std::nullopt, QWidget *parent = nullptr);
QWidget *skeletonStats(int count, QWidget *parent = nullptr);
QWidget *skeletonDossier(QWidget *parent = nullptr);
QWidget *skeletonBars(QWidget *parent = nullptr);
