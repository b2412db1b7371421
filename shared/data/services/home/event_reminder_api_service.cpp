/*
 * Sends the reminder requests and checks the shape of a reply before reading it. Each call runs
 * its request and its reading inside one try, so a reply that does not read is logged just like a
 * failed request. The failure is held as an exception pointer and rethrown after the log line, so
 * callers still see the original exception type.
 */
#include "shared/data/services/home/event_reminder_api_service.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/net/path_segment.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/format_error.h"

#include <exception>

QCoro::Task<std::optional<qint64>>
EventReminderApiService::createEventReminder(EventReminderRequest request) const
{
    std::exception_ptr failure;
    try {
        auto sending = post(QStringLiteral("/api/admin/common/event/add"), QJsonValue(request.toJson()));
        const ApiResponse r = co_await std::move(sending);
        // A body that is no object counts as an answer without an id, not as a failure.
        if (!r.body.isObject())
            co_return std::nullopt;
        const QJsonObject body = r.body.toObject();
        const QJsonValue id = body.value(QStringLiteral("id"));
        if (id.isUndefined() || id.isNull())
            co_return std::nullopt;
        // Checked first because toInteger() would quietly turn an id such as 12.5 into 0. The
        // request has already been answered here, so this failure does not mean that no reminder
        // was added.
        if (!json::isInteger(id))
            jsonread::throwKind(QStringLiteral("id"), id, "int?");
        co_return id.toInteger();
    } catch (...) {
        failure = std::current_exception();
    }
    AppLogger::e(QStringLiteral("创建提醒失败: ") + errorTextOf(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<> EventReminderApiService::confirmEventReminder(qint64 id) const
{
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/admin/common/event/confirm/") + net::pathSegment(id);
        auto pending = put(path);
        // The reply's body is not looked at; returning without an exception is the whole result.
        co_await std::move(pending);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    AppLogger::e(QStringLiteral("确认提醒失败: ") + errorTextOf(failure));
    std::rethrow_exception(failure);
}

QCoro::Task<EventReminderWithCats> EventReminderApiService::getEventReminderDetail(qint64 id) const
{
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/admin/common/event/reminds/detail/") + net::pathSegment(id);
        auto pending = get(path);
        const ApiResponse r = co_await std::move(pending);
        if (!r.body.isObject())
            jsonread::throwKind(QStringLiteral("detail"), r.body, "Map<String, dynamic>");
        co_return EventReminderWithCats::fromJson(r.body.toObject());
    } catch (...) {
        failure = std::current_exception();
    }
    AppLogger::e(QStringLiteral("获取提醒详情失败: ") + errorTextOf(failure));
    std::rethrow_exception(failure);
}
