#pragma once
// The desk's "plans" page: the board of running plans on the left (grouped into
// today's, missed and upcoming plans), the picked plan's detail with its dose grid
// on the right, and every action on a plan.
//
// Loads: the board, then the picked plan; only the newest plan load may show, the
// last board answer wins. Every action reports through a toast; one that changed
// the plan marks the other pages stale and reloads the board keeping the selection
// (`after`), so the grid always shows the service's state. A failure shows
// `txError` and reloads nothing. Dialogs run their own calls and close with a text
// (shown as a toast, then `after`) or with nothing (nothing happens).

#include "desktop/features/treatment/tx_desk.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QMenu;
class QScrollArea;
struct ConfirmOptions;

class TxPlansPage : public QWidget {
    Q_OBJECT
public:
    explicit TxPlansPage(TxDesk *desk, QWidget *parent = nullptr);
    ~TxPlansPage() override;

    const std::optional<TreatmentBoard> &board() const { return m_board; }
    std::optional<qint64> selected() const { return m_selected; }
    const std::optional<TreatmentPlan> &plan() const { return m_plan; }
    std::exception_ptr planError() const { return m_planError; }
    bool printing() const { return m_printing; }
    // The board's day, Beijing's today before a board arrived.
    QDate today() const;

    QCoro::Task<> loadBoard(bool keep = false, std::optional<qint64> select = std::nullopt);
    QCoro::Task<> loadPlan(qint64 planId);
    void pick(qint64 planId);
    void redraw();

    // The facts line of a card of the group "today", "missed" or "upcoming".
    static QString cardLine(const TreatmentPlan &plan, const QString &kind, const QDate &today);

    // Actions on the loaded plan.
    QCoro::Task<> after();
    QCoro::Task<> call(std::function<QCoro::Task<>()> action, QString success);
    QCoro::Task<> op(std::function<QCoro::Task<std::optional<QString>>(QWidget *context)> opener);
    QCoro::Task<> print(std::optional<QList<qint64>> catIds = std::nullopt, QString prefix = {});
    QCoro::Task<> recalc(QList<TreatmentPlanCat> cats);
    QCoro::Task<> completeAll(qint64 seq, bool makeUp);
    QCoro::Task<> extend(bool goOn);
    QCoro::Task<> toggleAuto(bool on);
    QCoro::Task<> saveAsRecipe();
    QCoro::Task<> finish();
    QCoro::Task<> remove();
    // Asks "<verb>「title」?" with `options`, then runs `action` on the desk's repository for the
    // loaded plan and toasts "「title」<done>".
    QCoro::Task<> confirmedCall(QString verb, ConfirmOptions options,
                                std::function<QCoro::Task<>(TxDesk &desk, qint64 planId)> action, QString done);
    QCoro::Task<> tapCell(TreatmentPlanCat cat, TreatmentSlot slot, TreatmentCell state);
    QCoro::Task<> catDay(TreatmentPlanCat cat);
    QCoro::Task<> makeUp(qint64 planId);
    QCoro::Task<> skipMissed(qint64 planId);

    // The more menu of the loaded plan: (value, text) in order; "" is the divider.
    QList<std::pair<QString, QString>> moreEntries() const;
    // That menu, built for the plan loaded now (deleted when it closes).
    QMenu *moreMenu();
    void chooseMore(const QString &value);

    // The confirmation of finishing and deleting (tests answer it).
    using Confirm = std::function<QCoro::Task<bool>(QWidget *context, QString title, ConfirmOptions options)>;
    static Confirm &confirmer();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void onDesk();
    QList<TreatmentPlan> allPlans() const;
    std::optional<TreatmentPlan> boardPlan(qint64 id) const;
    QWidget *list();
    QWidget *card(const TreatmentPlan &plan, const QString &kind);
    QWidget *detail();
    QWidget *detailHead(const TreatmentPlan &plan);
    QWidget *extendCard(const TreatmentPlan &plan);
    QWidget *dayLine(const TreatmentPlan &plan);
    QWidget *legend(const TreatmentPlan &plan);
    QWidget *foot(const TreatmentPlan &plan);
    QWidget *moreButton();

    QPointer<TxDesk> m_desk;
    std::optional<TreatmentBoard> m_board;
    std::exception_ptr m_boardError;
    std::optional<qint64> m_selected;
    std::optional<TreatmentPlan> m_plan;
    std::exception_ptr m_planError;
    int m_planLoad = 0;
    int m_commandSeen = -1;
    bool m_printing = false;
    int m_listPlace = 0;
    int m_detailPlace = 0;
    QPointer<QScrollArea> m_listScroll;
    QPointer<QScrollArea> m_detailScroll;
};
