/*
 * Shows a desk's treatment plans in two columns, a grouped list of cards on the left and the
 * chosen plan on the right. A board load decides which plan is selected and then starts a separate
 * load for that plan's detail. Both loads store their result in members and call redraw(), which
 * throws the widgets away and builds new ones from those members. Clicks, desk commands and the
 * refresh callback therefore change state first and never patch a widget. The loads are coroutines
 * that can outlast the page, so they check a guarded pointer after waiting before they touch a
 * member.
 */
#include "desktop/features/treatment/plans/tx_plans_page.h"

#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

// Hands out a reference to one shared function, so assigning to it changes the confirmation
// question for every later caller, not just for one page.
TxPlansPage::Confirm &TxPlansPage::confirmer()
{
    static Confirm c = [](QWidget *context, QString title, ConfirmOptions options) -> QCoro::Task<bool> {
        auto asking = confirmDialog(context, title, options);
        co_return co_await std::move(asking);
    };
    return c;
}

TxPlansPage::TxPlansPage(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("tx-plans-page"));
    QPointer<TxPlansPage> self(this);
    desk->registerPage(
        QStringLiteral("plans"),
        [self] {
            // The desk holds these callbacks, so each one checks that the page still exists before
            // using it.
            if (self)
                async::detach(self->loadBoard(true));
        },
        [self] {
            if (self)
                async::detach(self->print());
        });
    connect(desk, &TxDesk::changed, this, &TxPlansPage::onDesk);
    // The serial is noted before the waiting command is taken, so onDesk() does not treat that
    // same command as new when the desk next signals a change.
    m_commandSeen = desk->commandSerial();
    const std::optional<TxCommand> c = desk->takeCommand(QStringLiteral("plan"));
    redraw();
    // A plan named by the command goes straight into the first load, which selects it instead of
    // the first plan on the board.
    async::detach(loadBoard(false, c ? c->id : std::nullopt));
}

TxPlansPage::~TxPlansPage()
{
    if (m_desk) {
        disconnect(m_desk, nullptr, this, nullptr);
        m_desk->unregisterPage(QStringLiteral("plans"));
    }
}

void TxPlansPage::onDesk()
{
    // An unchanged serial means the signal was about something other than a new command, and
    // reloading the board for it would be wasted work.
    if (!m_desk || m_desk->disposed() || m_desk->commandSerial() == m_commandSeen)
        return;
    m_commandSeen = m_desk->commandSerial();
    const std::optional<TxCommand> c = m_desk->takeCommand(QStringLiteral("plan"));
    // A command without an id is still taken and its serial remembered, but it leaves the board
    // and the selection as they are.
    if (c && c->id)
        async::detach(loadBoard(false, c->id));
}

QDate TxPlansPage::today() const
{
    // The date that came with the board wins over the local reckoning, so card texts and
    // missed-slot lookups use the same day as the board. The Beijing date only fills in until a
    // board with a valid date is there.
    if (m_board && m_board->today.isValid())
        return m_board->today;
    return TreatmentDates::beijingToday();
}

QList<TreatmentPlan> TxPlansPage::allPlans() const
{
    QList<TreatmentPlan> all;
    // This order matches the groups drawn by list(), so the default selection, the first entry
    // here, is also the topmost card.
    if (m_board)
        all << m_board->dueToday << m_board->missed << m_board->upcoming;
    return all;
}

std::optional<TreatmentPlan> TxPlansPage::boardPlan(qint64 id) const
{
    for (const TreatmentPlan &p : allPlans())
        if (p.id == id)
            return p;
    return std::nullopt;
}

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
        // An explicit id comes first, then the current selection if keep is set, then the first
        // plan. With plan 5 selected, select 8 gives 8, keep alone gives 5, and neither gives the
        // top card. The wanted id is not looked up in the board, so a plan that has left the three
        // groups can stay selected.
        const std::optional<qint64> wanted = select ? select : (keep ? m_selected : std::nullopt);
        if (wanted) {
            m_selected = wanted;
        } else {
            const QList<TreatmentPlan> all = allPlans();
            m_selected = all.isEmpty() ? std::nullopt : std::optional<qint64>(all.first().id);
        }
        // Drops a detail that belongs to another plan, so the right column cannot show one plan
        // while the list marks a different one.
        if (m_plan && m_plan->id != m_selected.value_or(-1))
            m_plan.reset();
        desk->setTodayPlans(int(m_board->dueToday.size()));
        // Not awaited, so the list is drawn without waiting for the detail to arrive.
        if (m_selected)
            async::detach(loadPlan(*m_selected));
    } catch (...) {
        if (self)
            m_boardError = std::current_exception();
    }
    if (self)
        redraw();
}

QCoro::Task<> TxPlansPage::loadPlan(qint64 planId)
{
    // Each load takes a number, and only the newest may store its result. If plan 5 starts as load
    // 1 and plan 8 as load 2, a late answer for 5 finds 1 against 2 and is dropped, whether it
    // succeeded or failed.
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
    // When the same plan is picked again, the copy already held stays until the fresh one replaces
    // it.
    if (m_plan && m_plan->id != planId)
        m_plan.reset();
    async::detach(loadPlan(planId));
}

void TxPlansPage::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The list's fixed width is worked out from the page width while building, so a new size needs
    // a rebuild.
    redraw();
}

QString TxPlansPage::cardLine(const TreatmentPlan &plan, const QString &kind, const QDate &today)
{
    const QString cats = QString::number(plan.catTotal()) + QStringLiteral(" 只");
    const QString total = QString::number(plan.dosesTotal);
    // Has to come before the plain upcoming case, which would otherwise count the days to the
    // start date of a paused plan.
    if (kind == u"upcoming" && plan.isPaused()) {
        // A paused course waits for its resume day, whatever day it started on.
        QString line = cats + QStringLiteral(" · 暂停中");
        if (plan.resumeOn)
            line += QStringLiteral(" · ") + TreatmentDates::md(*plan.resumeOn) + QStringLiteral(" 继续");
        return line;
    }
    if (kind == u"upcoming")
        return cats + QStringLiteral(" · ") + TreatmentDates::md(plan.startOn) + QStringLiteral(" · ") +
               QString::number(TreatmentDates::daysBetween(today, plan.startOn)) + QStringLiteral(" 天后");
    if (kind == u"missed") {
        const std::optional<TreatmentSlot> m = plan.recentMissed(today);
        return cats + QStringLiteral(" · 第 ") + (m ? QString::number(m->seq) : QStringLiteral("?")) +
               QStringLiteral("/") + total + QStringLiteral(" 天 · ") +
               (m ? QString(TreatmentDates::md(m->dueOn) + QStringLiteral(" 没记")) : QString());
    }
    // Today's slot supplies both the day number and the progress. Without one, the plan's own
    // number and summary are used, and "?" if there is no number. Two cats on slot 3 of 7 with one
    // done give "2 只 · 第 3/7 天 · 已完成 1/2".
    const std::optional<TreatmentSlot> s = plan.todaySlot(today);
    QString k = QStringLiteral("?");
    if (s)
        k = QString::number(s->seq);
    else if (plan.seq)
        k = QString::number(*plan.seq);
    const TreatmentProgress pr = s ? plan.progressOf(s->seq) : plan.summaryProgress();
    QString line = cats + QStringLiteral(" · 第 ") + k + QStringLiteral("/") + total + QStringLiteral(" 天 · 已完成 ") +
                   QString::number(pr.done) + QStringLiteral("/") + QString::number(pr.total);
    if (plan.remindAt && !plan.remindAt->isEmpty())
        line += QStringLiteral(" · ") + TreatmentRemind::display(*plan.remindAt);
    return line;
}

// ---- drawing

void TxPlansPage::redraw()
{
    // Scroll positions must be read before the content is cleared, because the scroll areas go
    // with it.
    if (m_listScroll)
        m_listPlace = m_listScroll->verticalScrollBar()->value();
    if (m_detailScroll)
        m_detailPlace = m_detailScroll->verticalScrollBar()->value();
    txClearContent(this);
    // Qt refuses a second layout on a widget, so the old one has to be gone by this point.
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    QPointer<TxPlansPage> self(this);
    if (!m_board) {
        // The spinner (or the failure) stands on the surface colour, as the columns after it do.
        if (m_boardError) {
            l->addWidget(txOnSurface(txError(m_boardError, [self] {
                if (self)
                    async::detach(self->loadBoard());
            }), true));
        } else {
            l->addWidget(txOnSurface(new Spinner(22, 2)));
        }
        // list() reads m_board without checking it, so drawing must stop here while there is no
        // board.
        return;
    }
    l->addWidget(list());
    auto *rule = new QWidget;
    rule->setFixedWidth(1);
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(pal);
    l->addWidget(rule);
    l->addWidget(detail(), 1);
}

QWidget *TxPlansPage::list()
{
    auto *scroll = new QScrollArea;
    kit::scrollLook(scroll);
    scroll->setObjectName(QStringLiteral("tx-plans-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(int(txListWidth(width(), 340)));
    scroll->setAutoFillBackground(true);
    QPalette pal = scroll->palette();
    pal.setColor(QPalette::Window, AT::panel);
    scroll->setPalette(pal);
    auto *col = new QWidget;
    auto *v = new QVBoxLayout(col);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(4);
    auto head = [&](const QString &title, qint64 count) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(4, 8, 4, 2);
        h->setSpacing(6);
        QLabel *t = txLab(title, AT::textDim, 11);
        QFont f = t->font();
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        t->setFont(f);
        h->addWidget(t);
        h->addWidget(txMono(QString::number(count), 11, AT::textFaint, 400));
        h->addStretch(1);
        return row;
    };
    // The kind string is more than a key for the heading: it also picks the card's text, its dot
    // and its buttons.
    const QList<std::pair<QString, QList<TreatmentPlan>>> groups{
        {QStringLiteral("today"), m_board->dueToday},
        {QStringLiteral("missed"), m_board->missed},
        {QStringLiteral("upcoming"), m_board->upcoming}};
    const QMap<QString, QString> titles{{QStringLiteral("today"), QStringLiteral("今天")},
                                        {QStringLiteral("missed"), QStringLiteral("昨天没记")},
                                        {QStringLiteral("upcoming"), QStringLiteral("接下来")}};
    for (const auto &[kind, plans] : groups) {
        if (plans.isEmpty())
            continue;
        QWidget *h = head(titles.value(kind), plans.size());
        h->setObjectName(QStringLiteral("tx-group-") + kind);
        v->addWidget(h);
        for (const TreatmentPlan &p : plans)
            v->addWidget(card(p, kind));
    }
    // Ended plans appear only as a heading with their total, which is shown even when it is zero.
    QWidget *ended = head(QStringLiteral("已结束"), m_board->endedTotal);
    ended->setObjectName(QStringLiteral("tx-group-ended"));
    v->addWidget(ended);
    v->addStretch(1);
    scroll->setWidget(col);
    m_listScroll = scroll;
    const int place = m_listPlace;
    QPointer<QScrollArea> guard(scroll);
    // A scroll bar limits its value to the current range, and a new area has no range until it is
    // laid out. Setting the place right away would lose it, so this waits for the event loop.
    QMetaObject::invokeMethod(
        scroll,
        [guard, place] {
            if (guard)
                guard->verticalScrollBar()->setValue(place);
        },
        Qt::QueuedConnection);
    return scroll;
}

QWidget *TxPlansPage::card(const TreatmentPlan &plan, const QString &kind)
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    QLabel *title = txOneLine(plan.title, AT::text, 13.5, 600);
    title->setObjectName(QStringLiteral("tx-card-title"));
    // The title asks for its width and gives it up when the card is narrow, so the dot of
    // today's plans follows the title instead of standing at the card's edge.
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    top->addWidget(title);
    if (kind == u"today") {
        QWidget *mark = dot(AT::accent, 6);
        mark->setObjectName(QStringLiteral("tx-card-dot"));
        top->addWidget(mark, 0, Qt::AlignVCenter);
    }
    top->addStretch(1);
    v->addLayout(top);
    QLabel *line = txOneLine(cardLine(plan, kind, today()), AT::textDim, 12, 400);
    line->setObjectName(QStringLiteral("tx-card-line"));
    v->addWidget(line);
    QPointer<TxPlansPage> self(this);
    // The callbacks keep the id, not the plan reference, because the board may be replaced before
    // a click.
    const qint64 id = plan.id;
    if (kind == u"missed") {
        QWidget *makeUp = txChip(QStringLiteral("补记"), false, [self, id] {
            if (self)
                async::detach(self->makeUp(id));
        });
        makeUp->setObjectName(QStringLiteral("tx-plan-makeup-") + QString::number(id));
        QWidget *skip = txChip(QStringLiteral("跳过"), false, [self, id] {
            if (self)
                async::detach(self->skipMissed(id));
        });
        skip->setObjectName(QStringLiteral("tx-plan-skip-") + QString::number(id));
        v->addWidget(txRow({makeUp, skip}, 6));
    }
    QWidget *tile = txTile(content, m_selected == id, [self, id] {
        if (self)
            self->pick(id);
    });
    tile->setObjectName(QStringLiteral("tx-plan-") + QString::number(id));
    return tile;
}

QCoro::Task<> TxPlansPage::makeUp(qint64 planId)
{
    QPointer<TxPlansPage> self(this);
    const std::optional<TreatmentPlan> p = boardPlan(planId);
    const QDate day = today();
    // The slot is looked up on the board before any waiting, so a reload in between cannot change
    // which day is recorded.
    const std::optional<TreatmentSlot> missed = p ? p->recentMissed(day) : std::nullopt;
    pick(planId);
    if (!missed)
        co_return;
    // pick() has already started a load, but nothing here can wait for that one. This second load
    // outnumbers it, and awaiting it lets the detail settle before recording starts.
    auto loading = loadPlan(planId);
    co_await std::move(loading);
    // Stops if the user chose another plan meanwhile or the load left no plan behind.
    if (!self || !m_plan || m_plan->id != planId)
        co_return;
    auto recording = completeAll(missed->seq, true);
    co_await std::move(recording);
}

QCoro::Task<> TxPlansPage::skipMissed(qint64 planId)
{
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    const std::optional<TreatmentPlan> p = boardPlan(planId);
    const std::optional<TreatmentSlot> missed = p ? p->recentMissed(today()) : std::nullopt;
    // Unlike makeUp(), this leaves the selection alone when there is no missed slot.
    if (!missed || !desk)
        co_return;
    pick(planId);
    const qint64 seq = missed->seq;
    // The captured values live in the lambda object, not in its coroutine, so that object must
    // stay alive until the skip request has finished.
    auto calling = call(
        [desk, planId, seq]() -> QCoro::Task<> {
            if (!desk)
                co_return;
            auto skipping = desk->repo().skip(planId, seq);
            co_await std::move(skipping);
        },
        TreatmentDates::md(missed->dueOn) + QStringLiteral(" 那次跳过了"));
    co_await std::move(calling);
}
