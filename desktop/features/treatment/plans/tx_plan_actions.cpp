// The plans page's actions on the loaded plan: recording, printing, recomputing,
// the extend question, the more menu and the dialogs behind the footer.

#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/plans/tx_plan_dialogs.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/async/async.h"

namespace {

ToastOptions errorToast()
{
    ToastOptions o;
    o.error = true;
    return o;
}

} // namespace

// Common tail of the actions that change a plan: the desk is told that plans changed, then the
// board is loaded again. No member is used after the await, so this coroutine needs no pointer
// guard of its own; a caller that goes on afterwards has to check its own.
QCoro::Task<> TxPlansPage::after()
{
    if (m_desk)
        m_desk->touched(QStringLiteral("plans"));
    auto loading = loadBoard(true);
    co_await std::move(loading);
}

// Runs an action, shows the success text, then reloads through after(). The action is taken by
// value so that it lives in this coroutine's frame: callers pass lambda coroutines, which read
// their captures from the closure after each suspension, and the closure must still exist then. A
// throw from the reload lands in the same catch as one from the action, so an error toast can
// follow the success toast.
QCoro::Task<> TxPlansPage::call(std::function<QCoro::Task<>()> action, QString success)
{
    // The page can be deleted while this coroutine is suspended. The QPointer turns null then, and
    // it must be tested after an await before `this` or a member is used; the other actions here
    // follow the same rule.
    QPointer<TxPlansPage> self(this);
    try {
        auto running = action();
        co_await std::move(running);
        if (!self)
            co_return;
        toast(this, success);
        auto reloading = after();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), errorToast());
    }
}

// Opens a dialog through the opener and waits for its text. No text means there is nothing to
// report, so neither a toast nor a reload follows; a text, even an empty one, leads to both.
QCoro::Task<> TxPlansPage::op(std::function<QCoro::Task<std::optional<QString>>(QWidget *context)> opener)
{
    QPointer<TxPlansPage> self(this);
    auto showing = opener(this);
    const std::optional<QString> text = co_await std::move(showing);
    if (!self || !text)
        co_return;
    toast(this, *text);
    auto reloading = after();
    co_await std::move(reloading);
}

// Fetches the plan's ticket, prints it and reports the page count. `m_printing` keeps a second run
// from starting while one is under way; it is set before the first await, so a quick second click
// already finds it true.
QCoro::Task<> TxPlansPage::print(std::optional<QList<qint64>> catIds, QString prefix)
{
    if (!m_plan || m_printing || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    const qint64 planId = m_plan->id;
    m_printing = true;
    // Redrawn at once because detailHead reads `m_printing`: the print button changes its label
    // and loses its tap until the second redraw below.
    redraw();
    try {
        auto fetching = desk->repo().planTicket(planId, catIds);
        const TreatmentTicket ticket = co_await std::move(fetching);
        if (!self)
            co_return;
        QList<TreatmentTicket> tickets{ticket};
        auto printing = TxPrinting::print(QPointer<QObject>(self.data()), TxPrintPrefs::eachLayout(), tickets);
        const TxPrintDone done = co_await std::move(printing);
        if (self) {
            ToastOptions o;
            // A cancelled print is not an error, so it gets the ordinary toast; outcomes other
            // than done and cancelled get the error look.
            o.error = done.outcome != TicketPrintOutcome::done && done.outcome != TicketPrintOutcome::cancelled;
            // The prefix lets a caller put its own result in the same toast. With recalc's prefix
            // for two cats A and B and two pages, the text begins "A、B 按新体重重算了 · 2 张小票", followed
            // by the phrase for the outcome.
            toast(this, prefix + QString::number(done.pages) + QStringLiteral(" 张小票") + TxPrinting::phrase(done), o);
        }
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), errorToast());
    }
    // Placed after the try block so that success and failure both release the flag. Left set, it
    // would make every later call return at its first check.
    if (self) {
        m_printing = false;
        redraw();
    }
}

// Has the doses of the given cats computed again, shows the plan that comes back, then prints
// tickets for those cats alone. It does not go through after(): the answer already is the new
// plan, so the desk is told but the board is not reloaded from here.
QCoro::Task<> TxPlansPage::recalc(QList<TreatmentPlanCat> cats)
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    QList<qint64> ids;
    QStringList names;
    for (const TreatmentPlanCat &c : cats) {
        ids.append(c.catId);
        names.append(c.name);
    }
    try {
        auto computing = desk->repo().recalc(m_plan->id, ids);
        TreatmentPlan plan = co_await std::move(computing);
        if (!self)
            co_return;
        m_plan = std::move(plan);
        redraw();
        auto printing = print(ids, names.join(QStringLiteral("、")) + QStringLiteral(" 按新体重重算了 · "));
        // print() catches its own failures, so a printer problem does not end up in the catch
        // below and the desk is still told about the new doses.
        co_await std::move(printing);
        // Only the desk is tested, not the page: the doses have changed even if the page was
        // closed during printing.
        if (desk)
            desk->touched(QStringLiteral("plans"));
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), errorToast());
    }
}

// Records one dose number without a cat list, where tapCell names its one cat. `makeUp` changes
// nothing but the wording of the toast. Unlike call(), it reloads first and shows the toast
// afterwards.
QCoro::Task<> TxPlansPage::completeAll(qint64 seq, bool makeUp)
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    const qint64 planId = m_plan->id;
    // Id and title are copied before the awaits, since the reload can put another plan object into
    // `m_plan` while the toast and its undo still mean this one.
    const QString title = m_plan->title;
    try {
        auto recording = desk->repo().complete(planId, seq);
        const TreatmentCompleteResult result = co_await std::move(recording);
        if (!self)
            co_return;
        auto reloading = after();
        co_await std::move(reloading);
        if (!self)
            co_return;
        ToastOptions o;
        o.duration = 5000;
        // Undo works on the whole batch, so the toast offers it only when the answer carries a
        // batch id.
        if (result.batchId) {
            const QString batch = *result.batchId;
            o.actionLabel = QStringLiteral("撤销");
            // Runs when the toast's button is pressed, long after this coroutine has ended. It
            // therefore holds copies and guarded pointers, nothing that refers to this frame.
            o.onAction = [self, desk, planId, batch] {
                if (!self || !desk)
                    return;
                // This lambda captures nothing and gets everything as arguments. Arguments are
                // copied into the coroutine frame; captures would stay in the temporary closure,
                // which is destroyed at the end of this statement while the coroutine may still be
                // suspended.
                async::detach([](QPointer<TxPlansPage> page, QPointer<TxDesk> d, qint64 id,
                                 QString b) -> QCoro::Task<> {
                    try {
                        auto undoing = d->repo().undoBatch(id, b);
                        co_await std::move(undoing);
                        if (!page)
                            co_return;
                        toast(page, QStringLiteral("撤销了"));
                        auto reloading = page->after();
                        co_await std::move(reloading);
                    } catch (...) {
                        if (page)
                            toast(page, txError(std::current_exception()), errorToast());
                    }
                }(self, desk, planId, batch));
            };
        }
        // With a count of 3 and a plan titled T this reads "已记 3 只 · T", or "补记了 3 只 · T" for a
        // made-up day.
        toast(this,
              (makeUp ? QStringLiteral("补记了") : QStringLiteral("已记")) + QStringLiteral(" ") +
                  QString::number(result.count) + QStringLiteral(" 只 · ") + title,
              o);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), errorToast());
    }
}

// Sends the answer to the card built by extendCard: true to go on to the full number of days,
// false to stop here. The total is read before the request because the toast names the plan as it
// was when the question was answered.
QCoro::Task<> TxPlansPage::extend(bool goOn)
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    const qint64 total = m_plan->dosesTotal;
    try {
        auto deciding = desk->repo().extendDecision(m_plan->id, goOn);
        co_await std::move(deciding);
        if (!self)
            co_return;
        toast(this, goOn ? QString(QStringLiteral("喂满 ") + QString::number(total) +
                                   QStringLiteral(" 天,后面的天也按小票记"))
                         : QStringLiteral("到此结束,没到的天不再提醒"));
        auto reloading = after();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), errorToast());
    }
}

// Switches first and asks afterwards: the new value is shown at once and taken back if the request
// throws. On success nothing more is done, since the shown plan already carries the value.
QCoro::Task<> TxPlansPage::toggleAuto(bool on)
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    const TreatmentPlan before = *m_plan;
    m_plan = m_plan->copyWith(on);
    redraw();
    try {
        auto switching = desk->repo().setAutoRecord(before.id, on);
        co_await std::move(switching);
    } catch (...) {
        if (!self)
            co_return;
        // Only the plan it switched is put back; a newer plan shown meanwhile stays.
        if (m_plan && m_plan->id == before.id)
            m_plan = m_plan->copyWith(before.autoRecord);
        redraw();
        toast(this, txError(std::current_exception()), errorToast());
    }
}

// Fetches a recipe draft from the plan and hands it to the desk as a "newRecipe" command; nothing
// is saved here. A name already in use does not stop it, but travels along as a warning.
QCoro::Task<> TxPlansPage::saveAsRecipe()
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    try {
        auto fetching = desk->repo().recipeDraft(m_plan->id);
        const TreatmentRecipeDraft draft = co_await std::move(fetching);
        if (!self || !desk)
            co_return;
        TxCommand c;
        c.kind = QStringLiteral("newRecipe");
        c.draft = draft.recipe;
        if (draft.nameTaken)
            c.warnings.append(QStringLiteral("已经有叫「") + draft.recipe.name + QStringLiteral("」的方子了,改个名字再存"));
        desk->command(c);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), errorToast());
    }
}

// Asks first, then runs the action through call(), which adds the toast, the reload and the error
// handling. For a plan titled T, remove() asks "删除「T」?" and reports "「T」删掉了". A refusal ends it
// without a toast.
QCoro::Task<> TxPlansPage::confirmedCall(QString verb, ConfirmOptions options,
                                         std::function<QCoro::Task<>(TxDesk &desk, qint64 planId)> action,
                                         QString done)
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    // Taken before the question is shown, so the action hits the plan that the question named even
    // if the page shows another one by the time it is answered.
    const qint64 id = m_plan->id;
    const QString title = m_plan->title;
    auto asking = confirmer()(this, verb + QStringLiteral("「") + title + QStringLiteral("」?"), options);
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    auto calling = call(
        [desk, id, action]() -> QCoro::Task<> {
            if (!desk)
                co_return;
            auto running = action(*desk, id);
            co_await std::move(running);
        },
        QStringLiteral("「") + title + QStringLiteral("」") + done);
    co_await std::move(calling);
}

// moreEntries offers this for plans that have not ended; the method makes no such test itself.
QCoro::Task<> TxPlansPage::finish()
{
    ConfirmOptions o;
    o.message = QStringLiteral("没到的天删掉、不再提醒,方案进「已结束」;已经记下的不动。");
    o.confirmLabel = QStringLiteral("结束");
    auto running = confirmedCall(
        QStringLiteral("结束"), o,
        [](TxDesk &desk, qint64 id) -> QCoro::Task<> {
            auto finishing = desk.repo().finish(id);
            co_await std::move(finishing);
        },
        QStringLiteral("结束了"));
    co_await std::move(running);
}

// The message says that no dose has been recorded. That rests on moreEntries, which lists the
// entry only while `anyDose()` is false; another caller would have to make the same check.
QCoro::Task<> TxPlansPage::remove()
{
    ConfirmOptions o;
    o.message = QStringLiteral("还没有一条完成记录,删了就当没开过。");
    o.confirmLabel = QStringLiteral("删除");
    auto running = confirmedCall(
        QStringLiteral("删除"), o,
        [](TxDesk &desk, qint64 id) -> QCoro::Task<> {
            auto removing = desk.repo().removePlan(id);
            co_await std::move(removing);
        },
        QStringLiteral("删掉了"));
    co_await std::move(running);
}

// A tap toggles one cell: a done cell is undone, a cell in another state is recorded. Cat and slot
// are taken by value because the grid passes references, and a redraw can replace that grid while
// this coroutine is suspended. For cat A and dose number 3 the toasts read "已记 A 第 3 天" and "已撤销 A
// 第 3 天".
QCoro::Task<> TxPlansPage::tapCell(TreatmentPlanCat cat, TreatmentSlot slot, TreatmentCell state)
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxPlansPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    const qint64 planId = m_plan->id;
    const qint64 seq = slot.seq;
    const qint64 catId = cat.catId;
    const QString what = cat.name + QStringLiteral(" 第 ") + QString::number(seq) + QStringLiteral(" 天");
    try {
        if (state == TreatmentCell::done) {
            auto undoing = desk->repo().undoCell(planId, seq, catId);
            co_await std::move(undoing);
            if (self)
                toast(this, QStringLiteral("已撤销 ") + what);
        } else {
            // The list with one id limits the recording to the tapped cat.
            QList<qint64> ids{catId};
            auto recording = desk->repo().complete(planId, seq, ids);
            co_await std::move(recording);
            if (self) {
                ToastOptions o;
                o.duration = 5000;
                o.actionLabel = QStringLiteral("撤销");
                // Undo goes by plan, dose number and cat, the same call as tapping the done cell
                // again, so no batch id is needed. The coroutine below takes arguments instead of
                // captures for the reason given in completeAll.
                o.onAction = [self, desk, planId, seq, catId] {
                    if (!self || !desk)
                        return;
                    async::detach([](QPointer<TxPlansPage> page, QPointer<TxDesk> d, qint64 id, qint64 n,
                                     qint64 c) -> QCoro::Task<> {
                        try {
                            auto undoing = d->repo().undoCell(id, n, c);
                            co_await std::move(undoing);
                            if (!page)
                                co_return;
                            auto reloading = page->after();
                            co_await std::move(reloading);
                        } catch (...) {
                            if (page)
                                toast(page, txError(std::current_exception()), errorToast());
                        }
                    }(self, desk, planId, seq, catId));
                };
                toast(this, QStringLiteral("已记 ") + what, o);
            }
        }
        if (!self)
            co_return;
        auto reloading = after();
        co_await std::move(reloading);
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), errorToast());
    }
}

// Opens the day dialog of one cat. The dialog works on a copy of the plan, because `m_plan` can be
// replaced by a reload while it is open.
QCoro::Task<> TxPlansPage::catDay(TreatmentPlanCat cat)
{
    if (!m_plan || !m_desk)
        co_return;
    QPointer<TxDesk> desk = m_desk;
    const TreatmentPlan plan = *m_plan;
    const QDate day = today();
    auto opening = op([cat, plan, desk, day](QWidget *context) {
        return showTxCatDayDialog(context, cat, plan, desk->repo(), day);
    });
    co_await std::move(opening);
}

// Builds the menu as pairs of value and text. The values are the keys that chooseMore compares, so
// both lists must change together; a pair of empty strings stands for a divider. A running vaccine
// plan without a dose gets edit, pause, finish and delete; an ended vaccine plan with a dose gets
// an empty list.
QList<std::pair<QString, QString>> TxPlansPage::moreEntries() const
{
    QList<std::pair<QString, QString>> out;
    if (!m_plan)
        return out;
    const TreatmentPlan &p = *m_plan;
    const bool vaccine = p.isVaccine();
    const bool ended = p.isEnded();
    if (!vaccine && p.recipeId)
        out.append({QStringLiteral("reissue"), QStringLiteral("重出小票(按最近体重重算)")});
    if (!vaccine) {
        out.append({QStringLiteral("recipe"), QStringLiteral("这次的量存成方子")});
        out.append({QStringLiteral("auto"), p.autoRecord ? QStringLiteral("关掉「按小票喂 · 每晚 22:00 自动记」")
                                                         : QStringLiteral("打开「按小票喂 · 每晚 22:00 自动记」")});
    }
    // The divider needs entries on both sides: a plan that is no vaccine has at least two above,
    // and one that has not ended has the edit group below.
    if (!ended && !vaccine)
        out.append({QString(), QString()});
    if (!ended) {
        out.append({QStringLiteral("edit"), QStringLiteral("改方案…")});
        if (p.isPaused())
            out.append({QStringLiteral("resume"), QStringLiteral("继续")});
        else
            out.append({QStringLiteral("pause"), QStringLiteral("暂停…")});
        out.append({QStringLiteral("finish"), QStringLiteral("结束方案")});
    }
    // Kept outside the test for ended plans, so an ended plan without a recorded dose can still be
    // deleted.
    if (!p.anyDose())
        out.append({QStringLiteral("delete"), QStringLiteral("删除方案")});
    return out;
}

// Starts the action behind a menu value; an unknown value does nothing. The plan is copied first,
// as the actions started here can replace `m_plan` while their dialogs or requests are still
// running.
void TxPlansPage::chooseMore(const QString &value)
{
    if (!m_plan || !m_desk)
        return;
    QPointer<TxDesk> desk = m_desk;
    const TreatmentPlan plan = *m_plan;
    if (value == u"reissue") {
        // With two of five cats regrown, just those two are computed again; with none regrown, all
        // five are.
        const QList<TreatmentPlanCat> regrow = plan.regrowCats();
        async::detach(recalc(regrow.isEmpty() ? plan.cats : regrow));
    } else if (value == u"recipe") {
        async::detach(saveAsRecipe());
    } else if (value == u"auto") {
        async::detach(toggleAuto(!plan.autoRecord));
    } else if (value == u"edit") {
        async::detach(op([plan, desk](QWidget *c) { return showTxEditPlanDialog(c, plan, desk->repo()); }));
    } else if (value == u"pause") {
        const QDate day = today();
        async::detach(op([plan, desk, day](QWidget *c) { return showTxPauseDialog(c, plan, desk->repo(), day); }));
    } else if (value == u"resume") {
        const qint64 id = plan.id;
        async::detach(call(
            [desk, id]() -> QCoro::Task<> {
                if (!desk)
                    co_return;
                auto resuming = desk->repo().resume(id);
                co_await std::move(resuming);
            },
            QStringLiteral("「") + plan.title + QStringLiteral("」继续了")));
    } else if (value == u"finish") {
        async::detach(finish());
    } else if (value == u"delete") {
        async::detach(remove());
    }
}
