/*
 * Holds the one export centre and hands out its API service, throwing StateError while `api` is
 * still unset.
 */
#include "desktop/data/media_export_center.h"

#include "shared/core/net/errors.h"

MediaExportCenter &MediaExportCenter::instance()
{
    static MediaExportCenter center;
    return center;
}

MediaExportApiService *MediaExportCenter::apiService() const
{
    if (!api)
        throw StateError(QStringLiteral("MediaExportCenter.api 还没接上(Backend.init)"));
    return api();
}
