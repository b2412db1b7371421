/*
 * Builds the query for one page of a cat's media, sends it and parses the reply. Paging is up to
 * the caller, who passes a cursor to continue.
 */
#include "shared/data/services/media_export_api_service.h"

#include "shared/core/net/path_segment.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/common/json_read.h"

#include <QJsonObject>

QCoro::Task<MediaWallPage> MediaExportApiService::getCatMedia(qint64 catId, QString kind, std::optional<QString> cursor,
                                                              std::optional<QDate> from, std::optional<QDate> to) const
{
    QueryList query;
    query.append({QStringLiteral("kind"), kind});
    query.append({QStringLiteral("source"), QStringLiteral("all")});
    query.append({QStringLiteral("limit"), QStringLiteral("120")});
    // Each bound is sent on its own and left out when it encodes to nothing, so a range may be
    // open at either end.
    if (const auto f = CalendarDate::encode(from))
        query.append({QStringLiteral("from"), QString::number(*f)});
    if (const auto t = CalendarDate::encode(to))
        query.append({QStringLiteral("to"), QString::number(*t)});
    // An empty cursor is treated like a missing one, and the request then starts at the first
    // page.
    if (cursor && !cursor->isEmpty())
        query.append({QStringLiteral("cursor"), *cursor});
    const QString path = QStringLiteral("/api/admin/cats/") + net::pathSegment(catId) + QStringLiteral("/media");
    auto pending = get(path, query);
    const ApiResponse r = co_await std::move(pending);
    co_return handleApiResponse(r, [](const QJsonValue &payload) {
        // toObject() would make an empty object of any other kind, and a wrong reply could pass
        // for an empty page.
        if (!payload.isObject())
            throw JsonTypeError(QStringLiteral("media page is a %1, not a map").arg(jsonread::kindName(payload)));
        return MediaWallPage::fromJson(payload.toObject());
    });
}
