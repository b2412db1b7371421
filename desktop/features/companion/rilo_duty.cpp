/*
 * Turns four backend answers and the updater's offer into DutyItem prompts, ranks them, and
 * navigates to the place where one is handled. scanDuty starts the four request coroutines, wraps
 * them so that an exception becomes an empty list, and merges their results with the update duty,
 * which needs no request. The priority numbers share one scale across the sources, so changing one
 * moves that duty against the others. A duty carries either a view, which gotoDuty opens, or an
 * onGo callback, which the holder of the item has to call itself.
 */
#include "desktop/features/companion/rilo_duty.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/json/json_value.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/home/overview_api_service.h"
#include "shared/domain/cat/pregnancy_days.h"
#include "shared/domain/reminders/reminder_rules.h"

#include <QJsonArray>
#include <QPointer>
#include <algorithm>

namespace {

// Highest number first. The sort is stable, so items of equal priority keep the order in which
// they were appended.
void byPriority(QList<DutyItem> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const DutyItem &a, const DutyItem &b) { return a.priority > b.priority; });
}

// Cuts one source's candidates down to its most pressing. Priorities 88, 100 and 90 leave the 100;
// among equals the one listed earliest by the backend stays. An empty list passes through
// unchanged.
QList<DutyItem> first(QList<DutyItem> items)
{
    byPriority(items);
    if (items.size() > 1)
        items.resize(1);
    return items;
}

// A source's duties, or none when it fails in any way.
QCoro::Task<QList<DutyItem>> quietly(QCoro::Task<QList<DutyItem>> source)
{
    // Awaiting rethrows what the source threw, so the await has to sit inside the try. One failed
    // request then costs its own duty and not the whole scan.
    try {
        QList<DutyItem> out = co_await std::move(source);
        co_return out;
    } catch (...) {
    }
    co_return QList<DutyItem>{};
}
} // namespace

std::function<void(QWidget *, const UpdateInfo &)> &duty::updateDialog()
{
    // A function-local static handed out by reference: the caller that installs the dialog assigns
    // through it. Until then the function is empty, and calling it would throw, so test it first.
    static std::function<void(QWidget *, const UpdateInfo &)> open;
    return open;
}

QCoro::Task<QList<DutyItem>> duty::dueBreeding()
{
    const QJsonObject query{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 100}};
    auto loading = Backend::list(QStringLiteral("/api/admin/cat/planes"), query);
    const QList<QJsonObject> plans = co_await std::move(loading);
    const QDate today = CalendarDate::beijingToday();
    QList<DutyItem> items;
    for (const QJsonObject &plan : plans) {
        // The default of -1 makes a plan without a status fail the test, just as one with another
        // status does.
        if (mapInt(plan, QStringLiteral("status"), -1) != 1)
            continue;
        // A plan needs a positive actual date or a non-zero planned one; with neither there is
        // nothing to count from.
        if (mapInt(plan, QStringLiteral("actual_breeding_date")) <= 0 &&
            mapInt(plan, QStringLiteral("plane_breeding_date")) == 0)
            continue;
        const pregnancy::Days figures = pregnancy::ofPlan(plan, today);
        if (!figures.known)
            continue;
        const qint64 days = figures.toDue;
        // There is no lower bound: toDue is negative once the date has passed, and such plans stay
        // in however late they are.
        if (days > 3)
            continue;
        QString name = QStringLiteral("种母");
        const QJsonValue mother = plan.value(QStringLiteral("mother"));
        if (mother.isObject()) {
            const QString n = mapStr(mother.toObject(), QStringLiteral("name"));
            if (!n.isEmpty())
                name = n;
        }
        const qint64 id = mapInt(plan, QStringLiteral("id"));
        DutyItem item;
        item.key = days >= 0 ? QStringLiteral("due_soon") : QStringLiteral("due_over");
        if (days > 0)
            item.text = QStringLiteral("「") + name + QStringLiteral("」还有 ") + QString::number(days) +
                        QStringLiteral(" 天预产。");
        else if (days == 0)
            item.text = QStringLiteral("「") + name + QStringLiteral("」今天预产。");
        else
            item.text = QStringLiteral("「") + name + QStringLiteral("」已过预产 ") + QString::number(-days) +
                        QStringLiteral(" 天。");
        item.label = QStringLiteral("看繁育计划");
        item.view = QStringLiteral("breedingPlans");
        // Without a usable id targetId stays unset, and gotoDuty then opens the view without a
        // target.
        if (id > 0)
            item.targetId = QString::number(id);
        // An overdue litter gets 100, one due today 90, one due in three days 87, so the nearest
        // date wins. Overdue plans all tie at 100, whatever their delay, and the backend's order
        // decides between them.
        item.priority = days < 0 ? 100 : int(90 - days);
        item.mood = RiloState::note;
        items.append(item);
    }
    co_return first(items);
}

QCoro::Task<QList<DutyItem>> duty::overdueTodos()
{
    OverviewApiService *api = Backend::overview();
    if (!api)
        co_return QList<DutyItem>{};
    auto loading = api->getTodoItems();
    const QList<TodoItem> todos = co_await std::move(loading);
    // The reminder list's buckets: overdue is a day before today; a passed hour of today is today's.
    const reminders::DayBounds today = reminders::DayBounds::of(Clock::instance().now());
    int overdue = 0, dueToday = 0;
    for (const TodoItem &t : todos) {
        // Milliseconds since the epoch, with 0 standing for an event time that is not valid.
        const qint64 at = t.eventTime.isValid() ? t.eventTime.toMSecsSinceEpoch() : 0;
        switch (reminders::bucketAt(at, t.eventStatus == 1, today)) {
        case reminders::Bucket::overdue:
            ++overdue;
            break;
        case reminders::Bucket::today:
            ++dueToday;
            break;
        default:
            break;
        }
    }
    DutyItem item;
    item.view = QStringLiteral("reminder");
    item.mood = RiloState::note;
    // Overdue items hide today's: with 2 overdue and 5 due today the duty speaks of the 2, at
    // priority 80. Today's count is used when nothing is overdue, and with both at zero there is
    // no duty.
    if (overdue > 0) {
        item.key = QStringLiteral("todo_overdue");
        item.text = QString::number(overdue) + QStringLiteral(" 项待办超期了。");
        item.label = QStringLiteral("去处理");
        item.priority = 80;
    } else if (dueToday > 0) {
        item.key = QStringLiteral("todo_today");
        item.text = QStringLiteral("今天还有 ") + QString::number(dueToday) + QStringLiteral(" 项待办。");
        item.label = QStringLiteral("看看");
        item.priority = 40;
    } else {
        co_return QList<DutyItem>{};
    }
    co_return QList<DutyItem>{item};
}

QCoro::Task<QList<DutyItem>> duty::openLeads()
{
    // The total comes from unhandled_count in the answer, so a page of one row is enough.
    const QJsonObject query{{QStringLiteral("page"), 1}, {QStringLiteral("page_size"), 1}, {QStringLiteral("days"), 30}};
    auto loading = Backend::obj(QStringLiteral("/api/admin/leads"), query);
    const QJsonObject answer = co_await std::move(loading);
    const qint64 count = mapInt(answer, QStringLiteral("unhandled_count"));
    if (count < 1)
        co_return QList<DutyItem>{};
    DutyItem item;
    item.key = QStringLiteral("leads");
    item.text = QString::number(count) + QStringLiteral(" 条线索还没处理。");
    item.label = QStringLiteral("去看线索");
    item.view = QStringLiteral("leads");
    item.priority = 60;
    item.mood = RiloState::think;
    co_return QList<DutyItem>{item};
}

QCoro::Task<QList<DutyItem>> duty::contentGaps()
{
    auto loading = Backend::obj(QStringLiteral("/api/admin/content/cat-ledger"));
    const QJsonObject answer = co_await std::move(loading);
    QList<QJsonObject> kept;
    for (const QJsonValue &v : answer.value(QStringLiteral("list")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonValue ledger = v.toObject().value(QStringLiteral("ledger"));
        if (!ledger.isObject())
            continue;
        const QJsonObject l = ledger.toObject();
        // A gap that is absent and one that is null both mean there is nothing to point out for
        // this cat.
        if (!l.contains(QStringLiteral("gap")) || l.value(QStringLiteral("gap")).isNull())
            continue;
        kept.append(v.toObject());
    }
    if (kept.isEmpty())
        co_return QList<DutyItem>{};
    const qint64 id = mapInt(kept.first(), QStringLiteral("cat_id"));
    const QString name = mapStr(kept.first(), QStringLiteral("cat_name"));
    const bool one = kept.size() == 1;
    DutyItem item;
    item.key = QStringLiteral("content_gap");
    // The cat is named when it is the sole one and has a name; a single cat without a name falls
    // back to the count, as several do. The target below follows the same idea: with several cats
    // there is no one record to open.
    item.text = one && !name.isEmpty()
                    ? QString(QStringLiteral("「") + name + QStringLiteral("」很久没有新照片了。"))
                    : QString(QString::number(kept.size()) + QStringLiteral(" 只在售的猫很久没有新照片了。"));
    item.label = QStringLiteral("去补");
    item.view = QStringLiteral("cats");
    if (one && id > 0)
        item.targetId = QString::number(id);
    item.priority = 30;
    item.mood = RiloState::happy;
    co_return QList<DutyItem>{item};
}

QList<DutyItem> duty::updateAvailable(const std::optional<UpdateInfo> &offered)
{
    if (!offered)
        return {};
    const UpdateInfo info = *offered;
    DutyItem item;
    // The build number is part of the key, so a newer build counts as a different duty from the
    // one already mentioned.
    item.key = QStringLiteral("update_") + QString::number(info.build);
    item.text = QStringLiteral("有新版本 ") + info.version + QStringLiteral(" 可以更新。");
    item.label = QStringLiteral("看看");
    // A build below the minimum raises the priority: current 40 with minimum 42 gives 95, current
    // 42 gives 70.
    item.priority = info.currentBuild < info.minBuild ? 95 : 70;
    item.mood = RiloState::happy;
    // The closure owns a copy of the offer because it outlives this call. The dialog is looked up
    // when it runs, so one installed after the scan still opens, and with none installed nothing
    // happens.
    item.onGo = [info](QWidget *context) {
        if (const auto &open = updateDialog())
            open(context, info);
    };
    return {item};
}

QCoro::Task<QList<DutyItem>> scanDuty()
{
    if (!Backend::ready())
        co_return QList<DutyItem>{};
    // The tasks start at once and run side by side; each is then collected.
    QCoro::Task<QList<DutyItem>> sources[] = {quietly(duty::dueBreeding()), quietly(duty::overdueTodos()),
                                              quietly(duty::openLeads()), quietly(duty::contentGaps())};
    QList<DutyItem> all = duty::updateAvailable(Updater::I().offered());
    // Collected in a fixed order, whichever request finishes first, so the merged list does not
    // depend on network timing.
    for (auto &source : sources) {
        const QList<DutyItem> found = co_await std::move(source);
        all += found;
    }
    // Across sources this gives: overdue litter 100, update below the minimum build 95, litter due
    // soon 90 to 87, overdue to-dos 80, ordinary update 70, leads 60, to-dos of today 40, missing
    // photos 30.
    byPriority(all);
    co_return all;
}

void gotoDuty(const DutyItem &item)
{
    WorkbenchController *c = WorkbenchController::current();
    // The update duty has no view and ends here; onGo is not called from this function.
    if (!c || !item.view)
        return;
    // Set ahead of the navigation, so it is already in place while the controller carries out the
    // jump or dispatch.
    c->navOrigin = QStringLiteral("duty");
    // The user's own jump, as from the rail: an intent the assistant made would have the header
    // say the view came from the conversation (由对话生成).
    if (item.targetId)
        c->jumpStage(*item.view, item.targetId, {}, ViewSource::rail);
    else
        c->dispatch(ViewIntent{*item.view, {}, ViewSource::rail});
}
