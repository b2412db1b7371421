#pragma once
// The desk's "plans" page: how it loads the plan board and the picked plan, which
// plan is selected, and how overlapping loads settle (only the newest plan load
// may show). The board list shows the plans' titles and the detail pane the plan's
// title; the plan cards, the detail and the dose grid grow here.

#include "desktop/features/treatment/tx_desk.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class TxPlansPage : public QWidget {
    Q_OBJECT
public:
    explicit TxPlansPage(TxDesk *desk, QWidget *parent = nullptr);
    ~TxPlansPage() override;

    const std::optional<TreatmentBoard> &board() const { return m_board; }
    std::optional<qint64> selected() const { return m_selected; }
    const std::optional<TreatmentPlan> &plan() const { return m_plan; }
    std::exception_ptr planError() const { return m_planError; }

    QCoro::Task<> loadBoard(bool keep = false, std::optional<qint64> select = std::nullopt);
    QCoro::Task<> loadPlan(qint64 planId);
    void pick(qint64 planId);
    void redraw();

private:
    void onDesk();
    QList<TreatmentPlan> allPlans() const;

    QPointer<TxDesk> m_desk;
    std::optional<TreatmentBoard> m_board;
    std::exception_ptr m_boardError;
    std::optional<qint64> m_selected;
    std::optional<TreatmentPlan> m_plan;
    std::exception_ptr m_planError;
    int m_planLoad = 0;
    int m_commandSeen = -1;
};
