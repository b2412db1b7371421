#include "shared/data/services/growth_video_api_service.h"

#include <QJsonObject>

QCoro::Task<std::optional<GrowthTask>> GrowthVideoApiService::task(QString id) const
{
    try {
        auto fetching = get(QStringLiteral("/api/admin/growth-video/tasks/") + id);
        const ApiResponse r = co_await std::move(fetching);
        co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthTask::fromJson(p.toObject()); });
    } catch (const TransportError &e) {
        if (e.status() == 404)
            co_return GrowthTask::gone(id);
        co_return std::nullopt;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}
