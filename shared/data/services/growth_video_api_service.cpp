/*
 * Fetches one task by id and turns the outcome into a value: a parsed task, a "gone" task or
 * nothing.
 */
#include "shared/data/services/growth_video_api_service.h"

#include "shared/core/net/path_segment.h"
#include "shared/core/utils/integer_text.h"

#include <QJsonObject>

// The id is taken by value because it is read again after the wait, when a 404 needs it.
QCoro::Task<std::optional<GrowthTask>> GrowthVideoApiService::task(QString id) const
{
    try {
        const QString path = QStringLiteral("/api/admin/growth-video/tasks/") + net::pathSegment(id);
        auto pending = get(path);
        const ApiResponse r = co_await std::move(pending);
        co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthTask::fromJson(p.toObject()); });
    } catch (const TransportError &e) {
        // A gone task still carries its number; an id that does not read as a decimal gives 0.
        if (e.status() == 404)
            co_return GrowthTask::gone(integer_text::decimal(id).value_or(0));
        co_return std::nullopt;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
