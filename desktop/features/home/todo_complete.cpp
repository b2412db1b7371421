/*
 * Completes a to-do after asking the user, choosing one of three routes: a treatment is confirmed
 * whole, a to-do without cats is confirmed whole with an offer to record it, and one with cats
 * opens a dialog that splits them into done and later. The split goes to the service together with
 * the reminder's detail, so the later cats come back as a new reminder some days on. A completion
 * that went through is then announced to the other views under the to-do's id. Widgets can vanish
 * while a coroutine is suspended, so the context is held in a QPointer and checked again after the
 * waits.
 */
#include "desktop/features/home/todo_complete.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/data/services/home/event_reminder_api_service.h"
#include "shared/data/services/home/overview_api_service.h"
#include "shared/data/services/home/todo_event_service.h"
#include "shared/domain/cat/cat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kFailed = QStringLiteral("操作失败,稍后再试");

void errorToast(QWidget *context, const QString &text, int duration = 1800)
{
    toast(context, text, ToastOptions{.duration = duration, .error = true});
}

QList<QJsonObject> catMaps(const QList<CatInfo> &cats)
{
    QList<QJsonObject> out;
    for (const CatInfo &c : cats)
        out << todoCatMap(c);
    return out;
}

// Carries over just the id, name and thumbnail; both dates stay invalid QDateTime values, so code
// that receives this cat must not rely on them.
Cat toCat(const CatInfo &info)
{
    Cat cat(info.id, info.name, QDateTime(), QDateTime());
    cat.thumb = info.thumbnail;
    return cat;
}

// Confirms the to-do without a per-cat split. The result tells whether the confirmation went
// through, not whether the user saw it or took up the record offer. Pass offerRecord as false to
// suppress the follow-up question.
QCoro::Task<bool> confirmWhole(QWidget *context, TodoItem todo, bool offerRecord)
{
    QPointer<QWidget> ctx(context);
    try {
        auto confirming = Backend::overview()->confirmTodo(todo.id);
        co_await std::move(confirming);
    } catch (...) {
        // The failure may arrive after the context widget was destroyed; then the toast is skipped
        // but false is still returned.
        if (ctx)
            errorToast(ctx, kFailed);
        co_return false;
    }
    // The confirmation has already succeeded here, so a vanished widget still yields true and the
    // caller can announce the change.
    if (!ctx)
        co_return true;
    toast(ctx, QStringLiteral("已完成"));
    // Without a positive event id no record is offered at all, which is stricter than
    // promptRecordAfterTodo, where a missing id merely leaves the type unset.
    if (offerRecord && todo.eventId > 0) {
        auto prompting = promptRecordAfterTodo(ctx, catMaps(todo.cats), todo.eventId, todo.name);
        co_await std::move(prompting);
    }
    co_return true;
}

// Builds one cat's line in the dialog. An unticked row is not a neutral state: its amber label
// says this cat will be reminded again. The row keeps no state of its own; a tap runs onTap, and
// the changed tick shows up when the dialog builds fresh rows.
QWidget *catRow(const CatInfo &cat, bool ticked, std::function<void()> onTap)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 8, 12, 8);
    h->setSpacing(10);
    h->addWidget(Glyphs::label(ticked ? Glyph::checkCircle : Glyph::check, 18,
                               ticked ? AT::emerald : AT::zinc500));
    auto *thumb = new NetImg(NetImg::Settings{.url = cat.thumbnail.value_or(QString()),
                                              .width = 28,
                                              .height = 28,
                                              .radius = 14,
                                              .icon = Glyphs::text(Glyph::pets)});
    h->addWidget(thumb);
    // One line, cut with an ellipsis.
    auto *name = new ElidedText(cat.name.isEmpty() ? QStringLiteral("未命名") : cat.name, 13, 500,
                                ticked ? AT::text : AT::textMut);
    name->setMinimumWidth(10);
    h->addWidget(name, 1);
    h->addWidget(kit::text(ticked ? QStringLiteral("做完了") : QStringLiteral("再提醒"), 11, 500,
                           ticked ? AT::emerald : AT::amber));
    kit::BoxLook look;
    look.radius = 12;
    look.fill = ticked ? kit::withAlpha(AT::emerald, 0.08) : AT::whiteA03;
    look.outline = ticked ? kit::withAlpha(AT::emerald, 0.35) : AT::whiteA08;
    auto *box = new kit::Box(row, look);
    auto *tap = new Clickable(box, std::move(onTap));
    tap->setObjectName(QStringLiteral("todo-cat-") + cat.id);
    return tap;
}

} // namespace

// Cat ids are strings in CatInfo but numbers in this map. Surrounding spaces are tolerated, and an
// id that isn't a decimal number becomes 0: " 42 " gives 42, "a7" gives 0.
QJsonObject todoCatMap(const CatInfo &cat)
{
    bool ok = false;
    const qint64 id = cat.id.trimmed().toLongLong(&ok, 10);
    return QJsonObject{{QStringLiteral("id"), ok ? id : 0},
                       {QStringLiteral("name"), cat.name},
                       {QStringLiteral("thumb"), cat.thumbnail.value_or(QString())}};
}

// ---- the dialog ----

TodoCompleteDialog::TodoCompleteDialog(TodoItem todo, DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_todo(std::move(todo)), m_route(route)
{
    setObjectName(QStringLiteral("TodoCompleteDialog"));
    // Every cat starts ticked, so confirming straight away completes the whole to-do.
    for (const CatInfo &c : m_todo.cats)
        m_done.insert(c.id);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    setMaximumWidth(480);
    // Must come after the layout and m_done are set up: rebuild adds its shell to the layout and
    // reads the ticks.
    rebuild();
}

// Yields the split, or nullopt when the dialog was left without its primary button. The route's
// result only carries a bool, so the split itself travels through a shared slot that both the
// dialog and this coroutine keep alive.
QCoro::Task<std::optional<TodoPick>> TodoCompleteDialog::ask(QWidget *context, TodoItem todo)
{
    auto answer = std::make_shared<std::optional<TodoPick>>();
    DialogBuilder build = [todo, answer](DialogRoute *route) -> QWidget * {
        auto *dialog = new TodoCompleteDialog(todo, route);
        dialog->setAnswerSlot(answer);
        return escDismissible(dialog);
    };
    auto showing = showDesktopDialog(context, build);
    const QVariant result = co_await std::move(showing);
    if (!result.toBool() || !*answer)
        co_return std::nullopt;
    co_return std::optional<TodoPick>(**answer);
}

// Splits the cats by their ticks, keeping the to-do's order, so each cat lands in exactly one
// list. With cats A, B, C and B unticked, done is A, C and later is B.
TodoPick TodoCompleteDialog::pick() const
{
    TodoPick p;
    for (const CatInfo &c : m_todo.cats)
        (m_done.contains(c.id) ? p.done : p.later).append(c);
    p.laterDays = m_laterDays;
    return p;
}

void TodoCompleteDialog::toggle(const QString &catId)
{
    // QSet::remove returns true if the id was there, so a ticked cat is unticked here and an
    // unticked one is inserted.
    if (!m_done.remove(catId))
        m_done.insert(catId);
    rebuild();
}

void TodoCompleteDialog::setAll(bool ticked)
{
    m_done.clear();
    if (ticked)
        for (const CatInfo &c : m_todo.cats)
            m_done.insert(c.id);
    rebuild();
}

void TodoCompleteDialog::setLaterDays(int days)
{
    m_laterDays = days;
    rebuild();
}

void TodoCompleteDialog::confirm()
{
    // Fill the slot before popping: ask reads it once the route has finished and treats an empty
    // slot as a cancel.
    if (m_answer)
        *m_answer = pick();
    if (m_route)
        m_route->pop(true);
}

// With nothing ticked, confirming just moves the to-do, so the button names the delay; with
// m_laterDays at 3 it reads "都改到 3 天后".
QString TodoCompleteDialog::primaryLabel() const
{
    if (pick().done.isEmpty())
        return QStringLiteral("都改到 ") + QString::number(m_laterDays) + QStringLiteral(" 天后");
    return QStringLiteral("完成");
}

QString TodoCompleteDialog::allActionLabel() const
{
    // One cat can be toggled by its own row; the empty label makes rebuild leave the action out.
    if (m_todo.cats.size() <= 1)
        return {};
    return pick().later.isEmpty() ? QStringLiteral("全不选") : QStringLiteral("全选");
}

// Replaces the whole shell after every change of state instead of updating widgets in place, so
// rows, delay box and button label can't disagree. The setters call it, and it must not change the
// ticks or the delay itself.
void TodoCompleteDialog::rebuild()
{
    QPointer<TodoCompleteDialog> self(this);
    // Wraps a setter call so that it runs from the event loop. Each setter rebuilds and retires
    // the shell holding the tapped widget, so calling it directly would pull that widget away in
    // the middle of its own handler. The inner check covers a dialog destroyed before the queued
    // call runs.
    const auto later = [self](auto fn) {
        return [self, fn] {
            // After the tap has finished with the widget it came from.
            QMetaObject::invokeMethod(
                self.data(), [self, fn] { if (self) fn(self.data()); }, Qt::QueuedConnection);
        };
    };

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->addWidget(kit::text(QStringLiteral("勾上已经做完的"), 12, 400, AT::textMut));
    head->addStretch(1);
    const QString all = allActionLabel();
    if (!all.isEmpty()) {
        // The direction of the action is read back from its label, so this text must stay
        // identical to the one allActionLabel returns.
        const bool tickAll = all == u"全选";
        auto *action = new Clickable(kit::text(all, 12, 500, AT::accent),
                                     later([tickAll](TodoCompleteDialog *d) { d->setAll(tickAll); }));
        action->setObjectName(QStringLiteral("todo-all"));
        head->addWidget(action);
    }
    v->addLayout(head);

    for (const CatInfo &c : m_todo.cats) {
        const QString id = c.id;
        v->addWidget(catRow(c, m_done.contains(id), later([id](TodoCompleteDialog *d) { d->toggle(id); })));
    }

    const TodoPick p = pick();
    // The delay choices matter only while some cat is unticked; with all ticked the box is left
    // out, though m_laterDays keeps its value for the next time.
    if (!p.later.isEmpty()) {
        auto *laterBox = new QWidget;
        auto *lv = new QVBoxLayout(laterBox);
        lv->setContentsMargins(12, 10, 12, 12);
        lv->setSpacing(8);
        lv->addWidget(kit::text(QStringLiteral("没勾的 ") + QString::number(p.later.size()) +
                                    QStringLiteral(" 只,过几天再提醒一次"),
                                12, 500, AT::amber));
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 6, 6);
        for (int days : kLaterChoices) {
            auto *chip = new ChipW(QString::number(days) + QStringLiteral(" 天后"), days == m_laterDays,
                                   later([days](TodoCompleteDialog *d) { d->setLaterDays(days); }));
            chip->setObjectName(QStringLiteral("todo-later-") + QString::number(days));
            flow->addWidget(chip);
        }
        lv->addWidget(chips);
        kit::BoxLook look;
        look.radius = 12;
        look.fill = kit::withAlpha(AT::amber, 0.08);
        look.outline = kit::withAlpha(AT::amber, 0.3);
        v->addWidget(new kit::Box(laterBox, look));
    }

    DialogShellSettings s;
    s.title = QStringLiteral("完成「") + m_todo.name + QStringLiteral("」");
    s.icon = Glyphs::text(Glyph::checkCircle);
    s.iconColor = AT::emerald;
    s.children = {body};
    s.primaryLabel = primaryLabel();
    // Needs no queueing, since confirm closes the route without rebuilding the shell.
    s.onPrimary = [self] {
        if (self)
            self->confirm();
    };
    s.width = 480;
    auto *shell = new DialogShell(s);
    // There is no earlier shell on the first call, the one from the constructor.
    if (m_shell)
        kit::retire(m_shell);
    m_shell = shell;
    layout()->addWidget(shell);
    shell->show();
    if (m_route)
        m_route->fit();
}

// ---- completion ----

QCoro::Task<> promptRecordAfterTodo(QWidget *context, QList<QJsonObject> cats, std::optional<qint64> eventId,
                                    QString name, QList<QJsonObject> types)
{
    Q_UNUSED(types); // the record form loads the event types itself
    QPointer<QWidget> ctx(context);
    if (!ctx)
        co_return;
    ConfirmOptions o;
    o.message = QStringLiteral("把「") + (name.isEmpty() ? QStringLiteral("这件事") : name) +
                QStringLiteral("」记进日常记录,档案里才留得下这笔(疫苗针次、花费、照片都能一起存)。");
    o.confirmLabel = QStringLiteral("去记一条");
    o.cancelLabel = QStringLiteral("不用了");
    o.danger = false;
    auto asking = confirmDialog(ctx, QStringLiteral("已完成,顺手记一条?"), o);
    const bool yes = co_await std::move(asking);
    if (!yes || !ctx)
        co_return;
    const auto &open = CareServices::instance().openRecordForm;
    if (!open)
        co_return;
    // Ids below 1 count as no event type: 7 is passed on, while 0 becomes nullopt and the form
    // opens without a preset type.
    const std::optional<qint64> type = eventId && *eventId >= 1 ? eventId : std::nullopt;
    auto opening = open(ctx, std::nullopt, cats, type);
    (void)co_await std::move(opening);
}

namespace {
QCoro::Task<bool> completeTodoSteps(QWidget *context, TodoItem todo);
} // namespace

// Runs the steps and announces the change afterwards. The steps include the record prompt, so
// other views hear of the completion only once that prompt and the form opening have ended.
QCoro::Task<bool> completeTodo(QWidget *context, TodoItem todo)
{
    const QString id = todo.id;
    auto completing = completeTodoSteps(context, std::move(todo));
    const bool changed = co_await std::move(completing);
    // The other views of the to-dos follow (the reminder list, another dashboard's cards); the
    // cats left for later come back as a new reminder.
    if (changed)
        RecordChanges::instance().tell(RecordChanges::reminder, id);
    co_return changed;
}

namespace {
// Returns true when the to-do was changed on the service, including when it was merely put off,
// and false on a cancel or failure. That result decides whether completeTodo announces anything.
QCoro::Task<bool> completeTodoSteps(QWidget *context, TodoItem todo)
{
    QPointer<QWidget> ctx(context);
    if (!ctx)
        co_return false;
    // The confirmation and the re-creation run on services of their own: refuse here.
    if (accountReadOnly()) {
        errorToast(ctx, ReadOnlyException().text());
        co_return false;
    }
    const QString title = QStringLiteral("完成「") + todo.name + QStringLiteral("」?");
    ConfirmOptions o;
    o.confirmLabel = QStringLiteral("完成");
    o.cancelLabel = QStringLiteral("取消");
    o.danger = false;

    // Treatments are tested before the cat list, so they never reach the per-cat dialog even when
    // they have cats, and they pass false to skip the record offer.
    if (todo.isTreatment()) {
        if (!todo.cats.isEmpty())
            o.message = QStringLiteral("这一次方案里的 ") + QString::number(todo.cats.size()) +
                        QStringLiteral(" 只都记上(今天跳过的不记)。");
        auto asking = confirmDialog(ctx, title, o);
        const bool yes = co_await std::move(asking);
        if (!yes || !ctx)
            co_return false;
        auto confirming = confirmWhole(ctx, todo, false);
        co_return co_await std::move(confirming);
    }

    if (todo.cats.isEmpty()) {
        auto asking = confirmDialog(ctx, title, o);
        const bool yes = co_await std::move(asking);
        if (!yes || !ctx)
            co_return false;
        auto confirming = confirmWhole(ctx, todo, true);
        co_return co_await std::move(confirming);
    }

    auto picking = TodoCompleteDialog::ask(ctx, todo);
    const std::optional<TodoPick> pick = co_await std::move(picking);
    if (!pick || !ctx)
        co_return false;

    // The detail is read only after the user has confirmed the split, and before anything is
    // written, so a failed read leaves the to-do untouched.
    EventReminderWithCats detail;
    try {
        bool ok = false;
        const qint64 id = todo.id.trimmed().toLongLong(&ok, 10);
        // Thrown inside the try so that a non-numeric id ends in the same toast and false result
        // as a failed read.
        if (!ok)
            throw AppError(QStringLiteral("待办编号不是数字"));
        auto reading = todoEventService().apiService()->getEventReminderDetail(id);
        detail = co_await std::move(reading);
    } catch (...) {
        if (ctx)
            errorToast(ctx, QStringLiteral("没读到这条待办,稍后再试"));
        co_return false;
    }

    QList<Cat> laterCats;
    for (const CatInfo &c : pick->later)
        laterCats << toCat(c);
    // One call both confirms the to-do and sets up the new reminder. When every cat was ticked
    // laterCats is empty, and the delay has no cats to apply to.
    auto confirming = todoEventService().confirmEventWithRecreate(todo.id, laterCats, pick->laterDays, todo.name,
                                                                  detail);
    const TodoEventServiceResult result = co_await std::move(confirming);
    // The write is over by now, so its real outcome is returned even without a widget; returning
    // false would keep the other views from following.
    if (!ctx)
        co_return result.success;
    if (!result.success) {
        errorToast(ctx, kFailed);
        co_return false;
    }
    const qsizetype n = pick->later.size();
    const QString days = QString::number(pick->laterDays);
    // Confirming and re-creating can end differently. Here the to-do is complete but the later
    // cats got no new reminder, so the toast stays longer and says where to add one; the function
    // still goes on to return true. Otherwise, with three cats, one unticked and a delay of 3, the
    // message says done, 1 cat reminded again in 3 days.
    if (n > 0 && result.recreateResult && !result.recreateResult->success)
        errorToast(ctx,
                   QStringLiteral("已完成,但没勾的 ") + QString::number(n) +
                       QStringLiteral(" 只没排上,去「提醒」里补一条"),
                   4000);
    else if (!pick->done.isEmpty())
        toast(ctx, n == 0 ? QStringLiteral("已完成")
                          : QString(QStringLiteral("已完成,没勾的 ") + QString::number(n) + QStringLiteral(" 只 ") +
                                    days + QStringLiteral(" 天后再提醒")));
    else
        toast(ctx, QStringLiteral("已改到 ") + days + QStringLiteral(" 天后再提醒"));

    // Only the ticked cats are offered for a record, and the event id comes from the detail just
    // read, not from the to-do. If all were put off, nothing happened yet that could be recorded.
    if (!pick->done.isEmpty() && detail.eventId && *detail.eventId > 0) {
        auto prompting = promptRecordAfterTodo(ctx, catMaps(pick->done), detail.eventId, todo.name);
        co_await std::move(prompting);
    }
    co_return true;
}
} // namespace
