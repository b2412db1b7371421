/*
 * Reads the dashboard's data and confirms to-dos. The reading calls pass their reply through
 * handleApiResponse with a small parser, and what a parser throws reaches the awaiting caller.
 * Nothing is caught or logged here, so callers handle failures themselves.
 */
#include "shared/data/services/home/overview_api_service.h"

#include "shared/core/net/path_segment.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/format_error.h"

#include <QJsonArray>

QCoro::Task<TodoPage> OverviewApiService::getTodoPage() const
{
    QueryList query;
    query.append({QString::fromLatin1("event_status"), QString::fromLatin1("0")});
    // Pages count from 0, so 60 entries from page 0 are the start of the list.
    query.append({QString::fromLatin1("page_size"), QString::fromLatin1("60")});
    query.append({QString::fromLatin1("page_num"), QString::fromLatin1("0")});
    query.append({QString::fromLatin1("with_recheck_summary"), QString::fromLatin1("1")});
    auto fetching = get(QStringLiteral("/api/admin/common/event/reminds"), std::move(query));
    const ApiResponse r = co_await std::move(fetching);
    co_return handleApiResponse(r, [](const QJsonValue &payload) { return TodoPage::fromJson(payload); });
}

// Makes the same request as getTodoPage and keeps just the page's items, so a caller needing both
// should ask for the page once.
QCoro::Task<QList<TodoItem>> OverviewApiService::getTodoItems() const
{
    const TodoPage page = co_await getTodoPage();
    co_return page.items;
}

QCoro::Task<> OverviewApiService::confirmTodo(QString id) const
{
    // The path is built from the parsed number, not from the caller's text. It is the same
    // endpoint that EventReminderApiService::confirmEventReminder uses.
    const qint64 n = parseIdText(id);
    const QString path = QStringLiteral("/api/admin/common/event/confirm/") + net::pathSegment(n);
    auto pending = put(path);
    co_await std::move(pending);
}

QCoro::Task<QList<BreedingPlan>> OverviewApiService::getBreedingPlans() const
{
    auto fetching = get(QStringLiteral("/api/admin/cat/bepro/planes"));
    const ApiResponse r = co_await std::move(fetching);
    co_return handleApiResponse(r, [](const QJsonValue &payload) {
        QList<BreedingPlan> plans;
        if (!payload.isObject())
            jsonread::throwKind(QStringLiteral("data"), payload, "Map<String, dynamic>");
        // An absent list means no plans and gives an empty result. An entry that is not an object
        // fails the whole call, so a caller never gets a shortened list.
        const std::optional<QJsonArray> list = jsonread::list(payload.toObject(), QStringLiteral("list"));
        if (!list)
            return plans;
        for (const QJsonValue &e : *list) {
            if (!e.isObject())
                jsonread::throwKind(QStringLiteral("list"), e, "Map<String, dynamic>");
            plans.append(BreedingPlan::fromJson(e.toObject()));
        }
        return plans;
    });
}

QCoro::Task<WorkStatistics> OverviewApiService::getWorkStatistics() const
{
    auto fetching = get(QStringLiteral("/api/admin/work/statis"));
    const ApiResponse r = co_await std::move(fetching);
    co_return handleApiResponse(r, [](const QJsonValue &payload) {
        // Without this check toObject() would turn a wrong payload into an empty object, and the
        // error would be hidden.
        if (!payload.isObject())
            jsonread::throwKind(QStringLiteral("data"), payload, "Map<String, dynamic>");
        return WorkStatistics::fromJson(payload.toObject());
    });
}
