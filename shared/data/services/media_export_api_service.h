#pragma once
// The media endpoints behind the media wall and the export queue.

#include "shared/data/services/api_service.h"
#include "shared/domain/media_wall/media_wall.h"

#include <QDate>
#include <optional>

class MediaExportApiService : public ApiService {
public:
    using ApiService::ApiService;

    // One page of a cat's wall: GET /api/admin/cats/<id>/media with "kind"
    // ("all", "video", "photo", "featured", "milestone"), "source" all, "limit"
    // 120, the day range as calendar days and the cursor when given. Throws on
    // a failed request and on a page that does not read.
    QCoro::Task<MediaWallPage> getCatMedia(qint64 catId, QString kind, std::optional<QString> cursor = std::nullopt,
                                           std::optional<QDate> from = std::nullopt,
                                           std::optional<QDate> to = std::nullopt) const;
};
