#pragma once
// The dose grid of a plan: one row per cat, one column per dose number. The whole
// grid is one painted widget: the head row, the name cells (seal, name, weight and
// prescription lines) and every cell are drawn from the plan; a click is hit-tested
// to a cat's name, its regrowth link or one cell. What a cell shows and whether it
// takes a click follow `TreatmentPlan::cellOf`: only today's circles and those of
// the recent missed dose number can be tapped.

#include "shared/domain/treatment/treatment_plan.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class TxDoseGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kNameWidth = 200;
    static constexpr qreal kCellWidth = 38;
    static constexpr qreal kCellHeight = 46;
    static constexpr qreal kHeadHeight = 40;

    // What one cell shows; `missedNow` marks a missed cell at the recent missed dose number.
    struct Cell {
        TreatmentCell state = TreatmentCell::blank;
        bool missedNow = false;
        bool maybe = false;
        bool tappable() const;
        // "tx-cell-<cat>-<seq>" for a tappable cell, else empty.
        QString key;
        QString label; // the accessible name, empty when none
    };

    TxDoseGrid(TreatmentPlan plan, QDate today, QWidget *parent = nullptr);

    const TreatmentPlan &plan() const { return m_plan; }
    std::optional<qint64> todaySeq() const { return m_todaySeq; }
    std::optional<qint64> missedSeq() const { return m_missedSeq; }

    Cell cellOf(qint64 catId, qint64 seq) const;
    // In this widget's coordinates; empty for a cat or dose number the plan does not have.
    QRectF cellRect(qint64 catId, qint64 seq) const;
    QRectF nameRect(qint64 catId) const;
    // The accessible name of a cat's name: a click opens its day (skip, note, stop).
    QString nameLabel(qint64 catId) const;
    // The regrowth link of a cat's weight line; empty without one.
    QRectF regrowRect(qint64 catId) const;

    std::function<void(const TreatmentPlanCat &, const TreatmentSlot &, TreatmentCell)> onCell;
    std::function<void(const TreatmentPlanCat &)> onName;
    std::function<void(const TreatmentPlanCat &)> onRegrow;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints the grid on any painter (the widget, a benchmark's image).
    void paintOn(QPainter &p, const QRectF &clip) const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    struct Hit {
        int row = -1;
        int column = -1; // -1: the name cell
        bool regrow = false;
    };
    Hit hitAt(const QPointF &pos) const;
    int rowOf(qint64 catId) const;
    int columnOf(qint64 seq) const;
    QString regrowText(const TreatmentPlanCat &cat) const;
    QString weightText(const TreatmentPlanCat &cat) const;

    TreatmentPlan m_plan;
    QDate m_today;
    std::optional<qint64> m_todaySeq;
    std::optional<qint64> m_missedSeq;
};
