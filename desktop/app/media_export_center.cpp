/*
 * Lists the exports that still have work and pauses the running ones in memory. Both walk the same
 * `tasks`, and `unfinished` gives the same tasks before and after the pause, because it counts
 * paused ones too.
 */
#include "desktop/app/media_export_center.h"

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

QList<std::shared_ptr<ExportTask>> MediaExportCenter::unfinished() const
{
    QList<std::shared_ptr<ExportTask>> out;
    for (const auto &t : tasks) {
        const bool live = t->status == ExportTask::Status::running || t->status == ExportTask::Status::paused;
        // One retryable failure is enough here, even with nothing pending.
        if (live && t->hasWork())
            out.append(t);
    }
    return out;
}

QCoro::Task<> MediaExportCenter::pauseAllForExit()
{
    for (const auto &t : tasks) {
        if (t->status == ExportTask::Status::running)
            t->status = ExportTask::Status::paused;
    }
    co_return;
}
