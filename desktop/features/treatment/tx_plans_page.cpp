/*
 * Shows the board's plans in a column beside the title of the selected one. Loading the board
 * settles the selection and then starts the load of that plan; both loads write their result or
 * error into members and call redraw, which rebuilds the whole page from them. The loads run
 * detached, so after each wait they check that the page still exists before touching it.
 */
#include "desktop/features/treatment/tx_plans_page.h"

#include "desktop/features/treatment/tx_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"

#include <QBoxLayout>
#include <QLabel>

TxPlansPage::TxPlansPage(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("tx-plans-page"));
    QPointer<TxPlansPage> self(this);
    desk->registerPage(QStringLiteral("plans"), [self] {
        if (self)
            async::detach(self->loadBoard(true));
    });
    connect(desk, &TxDesk::changed, this, &TxPlansPage::onDesk);
    // The serial is noted before the command is taken, so a change signal carrying this same
    // serial makes onDesk return at once.
    m_commandSeen = desk->commandSerial();
    const std::optional<TxCommand> c = desk->takeCommand(QStringLiteral("plan"));
    redraw();
    async::detach(loadBoard(false, c ? c->id : std::nullopt));
}

TxPlansPage::~TxPlansPage()
{
    // The desk may be destroyed before the page; the guarded pointer is then null and there is
    // nothing to undo.
    if (m_desk) {
        disconnect(m_desk, nullptr, this, nullptr);
        m_desk->unregisterPage(QStringLiteral("plans"));
    }
}

void TxPlansPage::onDesk()
{
    if (!m_desk || m_desk->disposed() || m_desk->commandSerial() == m_commandSeen)
        return;
    m_commandSeen = m_desk->commandSerial();
    const std::optional<TxCommand> c = m_desk->takeCommand(QStringLiteral("plan"));
    if (c && c->id)
        async::detach(loadBoard(false, c->id));
}

QList<TreatmentPlan> TxPlansPage::allPlans() const
{
    QList<TreatmentPlan> all;
    // Plans due today lead the list, so the default selection, its first entry, is one of them
    // whenever there is one.
    if (m_board)
        all << m_board->dueToday << m_board->missed << m_board->upcoming;
    return all;
}

// An explicit `select` wins, then the old selection if `keep` is set, then the first plan. With 3
// selected, keep and select 7 give 7, keep alone stays on 3, and neither falls back to the first
// plan, or to no selection on an empty board.
QCoro::Task<> TxPlansPage::loadBoard(bool keep, std::optional<qint64> select)
{
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto loading = desk->repo().board();
        TreatmentBoard board = co_await std::move(loading);
        if (!self || !desk)
            co_return;
        m_board = std::move(board);
        m_boardError = nullptr;
        const std::optional<qint64> wanted = select ? select : (keep ? m_selected : std::nullopt);
        if (wanted) {
            m_selected = wanted;
        } else {
            const QList<TreatmentPlan> all = allPlans();
            m_selected = all.isEmpty() ? std::nullopt : std::optional<qint64>(all.first().id);
        }
        // A plan that is still selected stays on screen while it reloads; another one is dropped
        // so its title does not stand beside the new selection.
        if (m_plan && m_plan->id != m_selected.value_or(-1))
            m_plan.reset();
        desk->setTodayPlans(int(m_board->dueToday.size()));
        if (m_selected)
            async::detach(loadPlan(*m_selected));
    } catch (...) {
        // An earlier board is kept; redraw shows this error only while there is no board.
        if (self)
            m_boardError = std::current_exception();
    }
    if (self)
        redraw();
}

QCoro::Task<> TxPlansPage::loadPlan(qint64 planId)
{
    // Numbers the loads so that a late answer cannot replace a newer one. Pick 5, then 8: their
    // loads are 1 and 2, and when the answer for 5 comes last, `mine` is 1 while m_planLoad is 2,
    // so it is dropped. Failures are dropped in the same way.
    const int mine = ++m_planLoad;
    m_planError = nullptr;
    redraw();
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto loading = desk->repo().plan(planId);
        TreatmentPlan plan = co_await std::move(loading);
        if (!self || m_planLoad != mine)
            co_return;
        m_plan = std::move(plan);
    } catch (...) {
        if (!self || m_planLoad != mine)
            co_return;
        m_planError = std::current_exception();
    }
    redraw();
}

void TxPlansPage::pick(qint64 planId)
{
    m_selected = planId;
    if (m_plan && m_plan->id != planId)
        m_plan.reset();
    async::detach(loadPlan(planId));
}

void TxPlansPage::redraw()
{
    // Clearing must come first: a widget takes a new layout only when it has none.
    txClearContent(this);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    QPointer<TxPlansPage> self(this);
    if (!m_board) {
        if (m_boardError) {
            l->addWidget(txError(m_boardError, [self] {
                if (self)
                    async::detach(self->loadBoard());
            }));
        } else {
            l->addWidget(new Spinner(22, 2), 0, Qt::AlignCenter);
        }
        return;
    }
    auto *col = new QWidget;
    col->setFixedWidth(int(txListWidth(width(), 340)));
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(10, 10, 10, 10);
    for (const TreatmentPlan &p : allPlans()) {
        QLabel *title = txLab(p.title, std::nullopt, 13);
        // A title containing markup is shown literally instead of being rendered as rich text.
        title->setTextFormat(Qt::PlainText);
        QWidget *tile = txTile(title, m_selected == p.id, [self, id = p.id] {
            if (self)
                self->pick(id);
        });
        tile->setObjectName(QStringLiteral("tx-plan-") + QString::number(p.id));
        v->addWidget(tile);
    }
    v->addStretch(1);
    l->addWidget(col);
    QWidget *detail = nullptr;
    if (!m_selected) {
        // The error is tested before the plan, so a failed reload offers its retry even when an
        // older copy of the plan is still held.
        detail = txLab(QStringLiteral("没有进行中的方案 · 在「房间」里给猫开药"), AT::textDim, 13);
    } else if (m_planError) {
        const qint64 id = *m_selected;
        detail = txError(m_planError, [self, id] {
            if (self)
                async::detach(self->loadPlan(id));
        });
    } else if (!m_plan) {
        detail = new Spinner(22, 2);
    } else {
        QLabel *title = txLab(m_plan->title, std::nullopt, 18);
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(QStringLiteral("tx-plan-title"));
        detail = title;
    }
    l->addWidget(detail, 1, Qt::AlignCenter);
}
