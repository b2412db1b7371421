/*
 * Keeps the one upload queue and counts its tasks. `CosUploader::upload` forwards to
 * `enqueueAndWait`, which ends in an exception, so its caller gets that exception at the await.
 */
#include "desktop/data/upload_center.h"

#include "shared/core/net/api_client.h"
#include "shared/data/services/cos_multipart_upload_service.h"
#include "shared/data/services/file_api_service.h"
#include "shared/data/services/upload_resume_store.h"

#include <QPromise>

UploadTask::UploadTask() = default;

UploadCenter::UploadCenter(Options options, QObject *parent) : QObject(parent), m_options(std::move(options)) {}
UploadCenter::~UploadCenter() = default;

UploadCenter &UploadCenter::instance()
{
    // Made with new and not deleted, so no destructor runs during static destruction at exit.
    static UploadCenter *center = new UploadCenter(Options{});
    return *center;
}

int UploadCenter::activeCount() const
{
    int n = 0;
    // The comparison adds 1 or 0: one queued, one uploading and one in another state give 2.
    for (const auto &t : m_tasks)
        n += t->state == UploadState::queued || t->state == UploadState::uploading;
    return n;
}

bool UploadCenter::hasActive() const { return activeCount() > 0; }

QCoro::Task<QString> UploadCenter::enqueueAndWait(QString, QString, std::function<void(double)>)
{
    throw PlainException(QStringLiteral("上传尚不可用"));
    // Not reached, but its co_return makes this a coroutine, so the exception is kept for whoever
    // awaits the task.
    co_return QString();
}

void UploadCenter::pauseAllForExit() {}
QCoro::Task<> UploadCenter::pauseAllForExitAndSettle(int) { co_return; }
QCoro::Task<PathNamePairs> UploadCenter::expandDroppedPaths(PathNamePairs pairs) { co_return pairs; }

QCoro::Task<QString> CosUploader::upload(QString fileName, QString localPath, std::function<void(double)> onProgress)
{
    co_return co_await UploadCenter::instance().enqueueAndWait(std::move(fileName), std::move(localPath),
                                                               std::move(onProgress));
}
