/*
 * Takes files through a queue into object storage and then writes the stored address into the
 * record that wanted it. A task goes from enqueue through _pump, _run, _transfer and _applyTarget,
 * and the end of a run pumps again for the next one. Pause, cancel and exit stop a run through its
 * cancel token; _failRun then tells them apart by pauseRequested and the task's state. Coroutines
 * can outlive the center, so _run, _transfer and cancel hold a QPointer to it and test that after
 * waiting. Changes to one cat's media queue up behind a lock per cat, because an addition reads a
 * list and posts it back whole.
 */
#include "desktop/app/uploads/upload_center.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "shared/core/async/async.h"
#include "shared/core/config/hosts.h"
#include "shared/core/json/json_value.h"
#include "shared/core/media/upload_image_compressor.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/net/transport_cancel.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/common/json_read.h"
#include "shared/data/services/upload/cos_multipart_upload_service.h"
#include "shared/data/services/upload/file_api_service.h"
#include "shared/data/services/upload/upload_resume_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace {
// 10 x 1024 x 1024 bytes. A file of up to this size goes in one request; a larger one goes in
// parts and can pick up where it stopped.
constexpr qint64 kSinglePutLimit = 10'485'760;
// 30 days in milliseconds (30 x 86,400,000), more than a 32-bit int holds. An instant-reuse entry
// older than this is dropped.
constexpr qint64 kQuickMaxAgeMs = 2'592'000'000;
// 30 x 1024 x 1024 bytes, the largest picture enqueueForCat accepts; a picture of exactly this
// size still passes.
constexpr qint64 kImageLimit = 31'457'280;
const QString kQuickContainer = QStringLiteral("mewstead_upload_quick");

// Both counters belong to the process and not to a center, so two centers living side by side
// still hand out different task ids and object keys.
int &taskSequence()
{
    static int n = 0;
    return n;
}
int &keySequence()
{
    static int n = 0;
    return n;
}

const QStringList &imageExts()
{
    static const QStringList l{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                               QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("heic"),
                               QStringLiteral("bmp")};
    return l;
}
const QStringList &videoExts()
{
    static const QStringList l{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                               QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("mkv")};
    return l;
}

// Wall clock, for what is stored and read again in a later run: object keys and the age of reuse
// entries.
qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}
// Monotonic clock, for throttling, retry times and speed. Setting the computer's clock must not
// release a retry early or hold it back for hours.
qint64 monoMs()
{
    return Clock::instance().monotonicMs();
}

bool isReadOnlyError(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const ReadOnlyException &) {
        return true;
    } catch (const TransportError &t) {
        // The exception can also arrive as the inner cause of a transport error, so both shapes
        // are checked. _failRun gives up at once on either.
        return t.wrapped() && dynamic_cast<const ReadOnlyException *>(t.wrapped().get());
    } catch (...) {
        return false;
    }
}

[[noreturn]] void throwStopped()
{
    // Throws what a cancelled transfer looks like, so that a stop noticed between two steps takes
    // the pause and cancel branch of _failRun and not the retry branch.
    throw TransportError(TransportKind::Cancel, ApiRequest{}, std::nullopt, QStringLiteral("cancelled"));
}

// Called between steps that are not given the token, such as hashing, compressing and fetching
// credentials: a stop asked for during one of them takes effect as soon as it returns.
void checkStopped(const UploadTaskPtr &task)
{
    if (task->cancelToken && task->cancelToken->isCancelled())
        throwStopped();
}

// Accepts both kinds of separator: "a\b/c.jpg" gives "c.jpg". A path that ends in a separator
// gives an empty name.
QString nameOfPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash >= 0 ? p.mid(slash + 1) : p;
}

// Deletes a compressed copy when the transfer step ends, whatever its outcome.
struct CopyGuard {
    // Empty while the original file is what travels. It must not be given the original's path,
    // because the destructor deletes whatever is named here.
    std::optional<QString> path;
    ~CopyGuard()
    {
        if (path)
            QFile::remove(*path);
    }
};

QString mediaAddress(const QJsonObject &o)
{
    // "file_url" stands in for a "url" that is missing or null.
    const QJsonValue url = o.value(QStringLiteral("url"));
    const QJsonValue v = json::isAbsent(url) ? o.value(QStringLiteral("file_url")) : url;
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}

// Returns an array or throws. Absent, null, blank, "null" and "[]" mean an empty list; anything
// else that is not an array throws. The callers post the list back whole, so reading a damaged one
// as empty would wipe the cat's media.
QJsonValue decodedMediaValue(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QJsonArray{};
    if (value.isString()) {
        const QString t = text::trim(value.toString());
        if (t.isEmpty() || t == QLatin1String("null") || t == QLatin1String("[]"))
            return QJsonArray{};
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray())
            throw PlainException(QStringLiteral("猫咪的媒体列表无法读取,未作修改"));
        return doc.array();
    }
    if (!value.isArray())
        throw PlainException(QStringLiteral("猫咪的媒体列表无法读取,未作修改"));
    return value;
}

// Beijing's wall clock without a zone: the service's own clock, read back as that day.
QString createdAtNow()
{
    return CalendarDate::beijingNow().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString catPath(qint64 catId, const char *rest)
{
    return QStringLiteral("/api/admin/cats/") + net::pathSegment(catId) + QLatin1String(rest);
}

QCoro::Task<QJsonObject> catDetail(qint64 catId)
{
    const QString path = QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(catId);
    auto pending = Backend::obj(path);
    co_return co_await std::move(pending);
}

// Flattens dropped files and folders into one list of files. A file dropped by itself is taken
// whatever its type, so that enqueueForCat can count it as skipped; inside a folder only pictures
// and videos are picked up.
PathNamePairs expandNow(const PathNamePairs &pairs)
{
    PathNamePairs out;
    for (const auto &[path, name] : pairs) {
        // The limit holds for the whole drop and not per folder, hence the same test again in the
        // inner loop.
        if (out.size() >= UploadCenter::kDropLimit)
            break;
        try {
            const QFileInfo info(path);
            if (!info.isDir()) {
                out.append({path, name});
                continue;
            }
            // Links inside a dropped folder are neither listed nor followed.
            QDirIterator it(path, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString entry = it.next();
                const QFileInfo fi = it.fileInfo();
                if (fi.isSymLink() || !fi.isFile())
                    continue;
                if (out.size() >= UploadCenter::kDropLimit)
                    break;
                const QString entryName = nameOfPath(entry);
                const QString ext = extOf(entryName);
                if (imageExts().contains(ext) || videoExts().contains(ext))
                    out.append({entry, entryName});
            }
        } catch (...) {
            // One unreadable pair does not stop the others.
        }
    }
    return out;
}
} // namespace

const char *uploadStateName(UploadState state)
{
    switch (state) {
    case UploadState::queued:
        return "queued";
    case UploadState::uploading:
        return "uploading";
    case UploadState::paused:
        return "paused";
    case UploadState::failed:
        return "failed";
    case UploadState::done:
        return "done";
    case UploadState::canceled:
        return "canceled";
    }
    // Reached only by a value outside the enum.
    return "queued";
}

// ---------------------------------------------------------------- targets

UploadTarget UploadTarget::callback(QString label, std::function<QCoro::Task<>(QString)> onDone)
{
    UploadTarget t;
    // _applyTarget branches on this text and reads the params by the names given in these
    // factories, so a rename has to be made in both places. A kind it does not know applies
    // nothing and the task still ends as done.
    t.kind = QStringLiteral("callback");
    t.label = std::move(label);
    t.onDone = std::move(onDone);
    return t;
}

UploadTarget UploadTarget::catPhoto(qint64 catId, const QString &catName)
{
    UploadTarget t;
    t.kind = QStringLiteral("cat_photo");
    t.params.insert(QStringLiteral("cat_id"), catId);
    t.label = QStringLiteral("→ ") + catName + QStringLiteral(" 的相册");
    return t;
}

UploadTarget UploadTarget::catVideo(qint64 catId, const QString &catName)
{
    UploadTarget t;
    t.kind = QStringLiteral("cat_video");
    t.params.insert(QStringLiteral("cat_id"), catId);
    t.label = QStringLiteral("→ ") + catName + QStringLiteral(" 的视频");
    return t;
}

UploadTarget UploadTarget::clip(const QString &projectId, qint64 shotNo, std::optional<QJsonObject> vision)
{
    UploadTarget t;
    t.kind = QStringLiteral("clip");
    t.params.insert(QStringLiteral("project_id"), projectId);
    t.params.insert(QStringLiteral("shot_no"), shotNo);
    // A vision result that is handed in goes along with the clip, and _applyTarget then does not
    // ask for an analysis of it.
    if (vision)
        t.params.insert(QStringLiteral("vision"), *vision);
    t.label = QStringLiteral("→ 镜 ") + QString::number(shotNo);
    return t;
}

// ---------------------------------------------------------------- task

UploadTask::UploadTask() : m_promise(std::make_shared<QPromise<QString>>())
{
    // Started at once, so that a caller can take the future and wait on it before the task has had
    // its first run.
    m_promise->start();
    m_completion = m_promise->future();
}

void UploadTask::complete(const QString &url)
{
    // The first outcome is the final one, since a promise finishes once. Cancel, the last failed
    // attempt and the center's destructor can all reach the same task, and the later ones must do
    // nothing.
    if (m_completed)
        return;
    m_completed = true;
    m_promise->addResult(url);
    m_promise->finish();
}

void UploadTask::failCompletion(const QString &message)
{
    if (m_completed)
        return;
    m_completed = true;
    // Stored as an exception, so that done.result() in enqueueAndWait rethrows it to the caller
    // with this message.
    m_promise->setException(std::make_exception_ptr(PlainException(message)));
    m_promise->finish();
}

qint64 UploadTask::sentBytes() const
{
    // Worked out from the progress and the size of the file that was picked, also when a smaller
    // copy of it travels: 0.25 of 8,000 bytes gives 2,000.
    return qint64(std::llround(progress * double(size)));
}

std::optional<qint64> UploadTask::etaSeconds() const
{
    // No estimate without a usable speed or a known size; this also keeps zero out of the
    // division. With 10,000,000 bytes, half of them sent, at 1,000,000 bytes a second the answer
    // is 5.
    if (speedBps <= 1 || size <= 0)
        return std::nullopt;
    const qint64 remaining = size - sentBytes();
    return remaining > 0 ? qint64(std::llround(double(remaining) / speedBps)) : 0;
}

bool UploadTask::hasEnded() const
{
    // A paused task counts neither as ended nor as active: it can still be cancelled or resumed,
    // but remove() and clearFinished() leave it in the list.
    return state == UploadState::done || state == UploadState::failed || state == UploadState::canceled;
}

bool UploadTask::isActive() const
{
    return state == UploadState::queued || state == UploadState::uploading;
}

bool UploadTask::canPause() const
{
    // A queued task just waits; a running one pauses when it is a large file not
    // yet stored (it goes multipart and keeps what it sent), also while it is
    // still being prepared, except while the smaller copy of a photo goes in one
    // request, which has nothing to keep.
    return state == UploadState::queued ||
           (state == UploadState::uploading && !cosUrl && size > kSinglePutLimit && !singlePutRunning);
}

// ---------------------------------------------------------------- queue

UploadCenter::UploadCenter(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)),
      m_resume(std::make_unique<ResumeStore>(m_options.resumeDirectory)), m_retryTimer(new QTimer(this))
{
    // Precise: a coarse timer may fire a little before the retry is due.
    m_retryTimer->setTimerType(Qt::PreciseTimer);
    // One shot is enough. A pump that finds nothing ready arms the timer again, and one that finds
    // all places taken is repeated when a run ends.
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &UploadCenter::_pump);
}

UploadCenter::~UploadCenter()
{
    // Stop every run while the members still live; no new run starts.
    m_closing = true;
    for (const auto &t : m_tasks) {
        if (t->state == UploadState::uploading && t->cancelToken)
            t->cancelToken->cancel();
    }
    m_resume->flush();
    // A task the queue leaves unfinished never ends by itself: whoever waits for it hears
    // that it was cancelled (its resume record stays for the next start).
    for (const auto &t : m_tasks)
        t->failCompletion(QStringLiteral("已取消"));
}

UploadCenter &UploadCenter::instance()
{
    // Made on first use and not deleted, so the destructor's flush does not run for it; the
    // aboutToQuit handler does that job.
    static UploadCenter *center = [] {
        auto *made = new UploadCenter(Options{});
        // The queue lives to the end of the process: its resume records reach the disk before it ends.
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, made,
                             [made] { made->m_resume->flush(); });
        return made;
    }();
    return *center;
}

std::unique_ptr<UploadCenter> UploadCenter::create(Options options)
{
    return std::unique_ptr<UploadCenter>(new UploadCenter(std::move(options)));
}

FileApiService *UploadCenter::fileApi()
{
    if (!m_fileApi) {
        // reset() takes ownership of the client. The service below gets only the bare pointer, so
        // the client has to live at least as long as the service.
        m_fileClient.reset(m_options.fileClient ? m_options.fileClient()
                                                : ApiClientFactory::createFileServiceClient());
        m_fileApi = std::make_unique<FileApiService>(m_fileClient.get());
    }
    return m_fileApi.get();
}

CosMultipartUploadService *UploadCenter::multipart()
{
    // Works over the storage client of fileApi(), so asking for it also creates that service if it
    // is not there yet.
    if (!m_multipart)
        m_multipart = std::make_unique<CosMultipartUploadService>(fileApi()->storageClient(),
                                                                  m_options.partRetryBaseMs);
    return m_multipart.get();
}

UploadTaskPtr UploadCenter::enqueue(const QString &name, const QString &path, UploadTarget target,
                                    std::function<void(double)> onProgress)
{
    UploadTaskPtr task(new UploadTask());
    task->id = QStringLiteral("ut_") + QString::number(++taskSequence());
    task->path = path;
    task->name = name;
    task->isVideo = videoExts().contains(extOf(name));
    const QFileInfo info(path);
    // A path that is empty or no longer a file gets size 0 and is queued all the same; _transfer
    // then reports the missing file as the task's error.
    task->size = !path.isEmpty() && info.isFile() ? info.size() : 0;
    task->target = std::move(target);
    task->onProgress = std::move(onProgress);
    // New tasks go to the front, so the list reads newest first. _pump walks it from the back,
    // which makes the oldest waiting task start first.
    m_tasks.prepend(task);
    _notify(true);
    // The run begins inside this call when a place is free, so the task returned may already be
    // uploading.
    _pump();
    return task;
}

QCoro::Task<QString> UploadCenter::enqueueAndWait(QString fileName, QString localPath,
                                                  std::function<void(double)> onProgress)
{
    const UploadTaskPtr task = enqueue(fileName, localPath, UploadTarget::none(), std::move(onProgress));
    QFuture<QString> done = task->completion();
    // Waits for success, final failure or cancellation. A pause does not finish the future: the
    // caller goes on waiting until the task is resumed or cancelled, or the center goes.
    co_await done;
    co_return done.result(); // rethrows the failure
}

UploadTaskPtr UploadCenter::enqueuePrebound(const QString &name, UploadTarget target, const QString &url)
{
    UploadTaskPtr task(new UploadTask());
    task->id = QStringLiteral("ut_") + QString::number(++taskSequence());
    task->name = name;
    task->isVideo = videoExts().contains(extOf(name));
    task->target = std::move(target);
    // With the address already known, _run skips the transfer and applies the target alone. Path
    // and size are left unset.
    task->cosUrl = url;
    task->progress = 1;
    m_tasks.prepend(task);
    _notify(true);
    _pump();
    return task;
}

void UploadCenter::_notify(bool force)
{
    const qint64 now = monoMs();
    // Progress signals that come too close together are dropped and not sent later; the next one
    // shows the newer values. State changes pass `force`, so that the last state of a task is not
    // lost this way.
    if (!force && now - m_lastNotify < m_options.notifyThrottleMs)
        return;
    m_lastNotify = now;
    Q_EMIT changed();
}

void UploadCenter::_pump()
{
    // Both flags are set before running uploads are stopped. Without this test the place freed by
    // a stopped run would be given to the next waiting task.
    if (m_closing || m_exiting)
        return;
    // Three uploads at most run at a time. The loop goes on until the places are full or nothing
    // is ready.
    while (m_running < 3) {
        const qint64 now = monoMs();
        UploadTaskPtr next;
        for (auto it = m_tasks.crbegin(); it != m_tasks.crend(); ++it) {
            const UploadTaskPtr &t = *it;
            // A task waiting for its retry time is passed over and does not block newer ones
            // behind it.
            if (t->state == UploadState::queued && (!t->nextAttemptAt || *t->nextAttemptAt <= now)) {
                next = t;
                break;
            }
        }
        if (!next) {
            // Nothing ready: wake when the next retry is due (even a timer that
            // fired early lands here and waits for the rest).
            _armRetry();
            return;
        }
        // Counted before the start, because _run can go right through without waiting; it then
        // lowers the count and pumps again inside this very call.
        ++m_running;
        async::detach(_run(next)); // marks the task uploading before it first waits
    }
}

QCoro::Task<> UploadCenter::_run(UploadTaskPtr task)
{
    // After each wait the center may be gone. Then the coroutine returns without touching a
    // member; the task itself is kept alive by its pointer.
    QPointer<UploadCenter> self(this);
    task->state = UploadState::uploading;
    // Counts starts. _failRun gives up once it reaches three, and retry() sets it back to zero.
    task->attempts += 1;
    task->error.reset();
    task->note.reset();
    // A token stays cancelled once it was cancelled, so each run needs a new one; with the old one
    // a resumed task would stop at its first check.
    task->cancelToken = std::make_shared<CancelToken>();
    _notify(true);

    std::exception_ptr failure;
    try {
        // The address survives a failed target step: the next attempt only applies the target and
        // does not send the file again.
        if (!task->cosUrl) {
            auto transferring = _transfer(task);
            co_await std::move(transferring);
            if (!self)
                co_return;
        }
        // cancel() can come too late for the transfer to notice it, for example during the last
        // request, which then ends well. The record must not be changed for such a task.
        if (task->state == UploadState::canceled)
            throwStopped(); // canceled before the target was touched: it stays canceled
        // From here until the target is applied cancel() does nothing, so a record cannot end up
        // holding the address of a task shown as cancelled.
        task->applyingTarget = true;
        auto applying = _applyTarget(task);
        co_await std::move(applying);
        if (!self)
            co_return;
        task->applyingTarget = false;
        task->state = UploadState::done;
        task->progress = 1;
        task->complete(*task->cosUrl);
        // Delivered from the event loop, after this run has given up its place, so a listener
        // finds the queue settled. With the center as context the call is dropped if the center
        // goes first.
        QMetaObject::invokeMethod(
            this, [this, task] { Q_EMIT taskDone(task); }, Qt::QueuedConnection);
    } catch (...) {
        // Kept for after the try block, so that success and failure share the steps that release
        // the place.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    task->applyingTarget = false;
    task->multipartRunning = false;
    task->singlePutRunning = false;
    if (failure)
        _failRun(task, failure);
    // The place is given back before _pump looks for free ones; the other way round, a full queue
    // would stand still after its last run.
    --m_running;
    _notify(true);
    _pump();
}

// Checks the file, hashes it, tries instant reuse, compresses a picture, fetches credentials and
// sends. Success leaves the address in task->cosUrl; every other end is an exception, except that
// it returns quietly when the center is gone.
QCoro::Task<> UploadCenter::_transfer(UploadTaskPtr task)
{
    QPointer<UploadCenter> self(this);
    const QFileInfo info(task->path);
    if (task->path.isEmpty() || !info.exists() || !info.isFile())
        throw PlainException(QStringLiteral("文件不存在(可能已移动或无访问权限)"));
    // Kept on the task, so a retry or a resumed run does not hash a large file a second time.
    if (!task->fingerprint) {
        auto hashing = computeFileFingerprint(task->path);
        task->fingerprint = co_await std::move(hashing);
    }
    if (!self)
        co_return;
    checkStopped(task);
    const QString scoped = _scopedKey(*task->fingerprint);
    // The same content was stored earlier for this merchant: no compression, no credentials and no
    // transfer are needed, and _run goes straight to the target.
    if (const auto reused = _quickLookup(scoped)) {
        task->cosUrl = *reused;
        task->progress = 1;
        task->note = QStringLiteral("秒传 · 复用已上传文件");
        co_return;
    }

    QString sentName = task->name;
    QString sentPath = task->path;
    // Lives in the coroutine's frame, so the copy exists for as long as the transfer reads it and
    // goes on return and on exception alike.
    CopyGuard copy;
    if (!task->isVideo) {
        task->note = QStringLiteral("正在压缩…");
        _notify(true);
        auto compressing = UploadImageCompressor::compressIfNeeded(task->path);
        copy.path = co_await std::move(compressing);
        if (!self)
            co_return;
        task->note.reset();
        // An empty answer means that the original is sent. Otherwise name and path both switch to
        // the copy, as the extension in the object key has to fit the bytes that travel.
        if (copy.path) {
            sentName = UploadImageCompressor::withProductExt(task->name, *copy.path);
            sentPath = *copy.path;
        }
    }
    checkStopped(task);
    const STSCredentials credentials = co_await _sts();
    if (!self)
        co_return;
    checkStopped(task);

    const QString key = _makeObjectKey(sentName);
    // The size of what really travels decides the road. A 12 MiB photo with a 4 MiB copy goes in
    // one request although task->size is above the limit, which is why canPause() also asks for
    // singlePutRunning.
    const qint64 length = copy.path ? QFileInfo(*copy.path).size() : task->size;
    QPointer<UploadCenter> guard(this);
    // Progress may still be reported after the center is gone, so the callback holds a guarded
    // pointer to it and keeps the task alive.
    std::function<void(double)> progress = [guard, task](double v) {
        if (guard)
            guard->_progress(task, v);
    };
    QString url;
    if (length <= kSinglePutLimit) {
        task->singlePutRunning = true;
        if (copy.path)
            _notify(true); // a large photo's smaller copy: no pause from here on
        const std::shared_ptr<CancelToken> token = task->cancelToken;
        auto uploading = fileApi()->uploadToCOS(token, key, credentials, sentName, sentPath, progress);
        url = co_await std::move(uploading);
    } else {
        // A compressed copy resumes under the original's fingerprint, and only
        // when the new copy has the same content as the one the record was made for.
        task->resumeKey = copy.path ? scoped + u':' + contentFingerprint(*copy.path) : scoped;
        task->multipartRunning = true;
        _notify(true);
        // Lets a long multipart upload get new credentials on the way. If the center has gone by
        // then, the upload ends like a cancelled one.
        CosMultipartUploadService::Refresher refresh = [guard]() -> QCoro::Task<STSCredentials> {
            if (!guard)
                throwStopped();
            return guard->_sts();
        };
        const std::shared_ptr<CancelToken> token = task->cancelToken;
        const QString resumeKey = task->resumeKey;
        auto awaited = multipart()->uploadLargeFile(token, key, credentials, sentPath, progress, refresh,
                                                    m_resume.get(), resumeKey);
        url = co_await std::move(awaited);
    }
    if (!self)
        co_return;
    task->multipartRunning = false;
    task->cosUrl = url;
    // Saved under the original's fingerprint even when a copy was sent, since the lookup above
    // runs before any copy is made.
    _quickSave(scoped, url);
}

// Decides what follows a failed run: paused, cancelled, failed for good, or queued again with a
// delay. It only sets the state; _run frees the place and pumps afterwards.
void UploadCenter::_failRun(const UploadTaskPtr &task, std::exception_ptr error)
{
    // A stop is no failure and is not retried. With pauseRequested set the task becomes paused and
    // its waiters keep waiting; without it the task counts as cancelled and they are told. A state
    // that cancel() already set stays.
    if (isTransportCancel(error)) {
        if (task->pauseRequested) {
            task->pauseRequested = false;
            if (task->state != UploadState::canceled) {
                task->state = UploadState::paused;
                task->note = QStringLiteral("已暂停 · 进度已保存");
            }
        } else if (task->state != UploadState::canceled) {
            task->state = UploadState::canceled;
            task->failCompletion(QStringLiteral("已取消"));
        }
        return;
    }
    // A pause asked for while the run failed otherwise has nothing left to pause.
    task->pauseRequested = false;
    if (task->state == UploadState::canceled)
        return;
    const QString text = _shortErr(uploadErrorText(error));
    // A read-only refusal would come again on each attempt, so it ends the task at once; other
    // errors end it at the third start.
    if (isReadOnlyError(error) || task->attempts >= 3) {
        task->state = UploadState::failed;
        task->error = text;
        task->note.reset();
        task->failCompletion(text);
        return;
    }
    // The wait grows with the attempts. With a base of 2,000 ms the second start comes 2 s after
    // the first failure and the third 4 s after the second.
    const qint64 delay = qint64(task->attempts) * m_options.retryBaseMs;
    task->state = UploadState::queued;
    task->note = QStringLiteral("第") + QString::number(task->attempts) + QStringLiteral("次失败,") +
                 QString::number(delay / 1000) + QStringLiteral("s 后自动重试:") + text;
    task->nextAttemptAt = monoMs() + delay;
    _armRetry();
}

// Sets the one timer to the earliest retry among the queued tasks, or stops it when there is none.
// With retries due in 2 s and 5 s it fires after 2 s, and the pump then arms it for the other.
void UploadCenter::_armRetry()
{
    std::optional<qint64> due;
    for (const UploadTaskPtr &t : std::as_const(m_tasks)) {
        if (t->state == UploadState::queued && t->nextAttemptAt && (!due || *t->nextAttemptAt < *due))
            due = t->nextAttemptAt;
    }
    if (!due) {
        m_retryTimer->stop();
        return;
    }
    // A retry that is already due gives 0 and not a negative interval, and the upper bound keeps
    // the value inside the int that the timer takes.
    m_retryTimer->start(int(std::clamp<qint64>(*due - monoMs(), 0, std::numeric_limits<int>::max())));
}

void UploadCenter::_progress(const UploadTaskPtr &task, double value)
{
    // Set before _sample, which works out the sent bytes from it. The task's own callback hears
    // each step, while the signal of the center is throttled.
    task->progress = std::clamp(value, 0.0, 1.0);
    _sample(task);
    if (task->onProgress)
        task->onProgress(task->progress);
    _notify(false);
}

// Keeps a sliding window of about four seconds and takes the speed between its first and last
// sample: 4,000,000 bytes more over 2,000 ms gives 2,000,000 bytes a second.
void UploadCenter::_sample(const UploadTaskPtr &task)
{
    const qint64 now = monoMs();
    task->samples.append({now, task->sentBytes()});
    // Two samples stay however old they are, so an upload that reports rarely still has a distance
    // to measure.
    while (task->samples.size() > 2 && now - task->samples.first().first > 4000)
        task->samples.removeFirst();
    if (task->samples.size() >= 2) {
        const qint64 span = task->samples.last().first - task->samples.first().first;
        const qint64 delta = task->samples.last().second - task->samples.first().second;
        // Samples less than about a third of a second apart would make the figure jump, and
        // progress that went back, as after a new start, would make it negative. In both cases the
        // last speed stands.
        if (span > 300 && delta >= 0)
            task->speedBps = double(delta) * 1000.0 / double(span);
    }
}

std::optional<qint64> UploadCenter::_merchantId() const
{
    return StorageService::readInt(StorageService::kMerchantId);
}

QCoro::Task<STSCredentials> UploadCenter::_sts()
{
    const auto merchant = _merchantId();
    std::optional<QString> id;
    // Without a merchant the credentials are asked for with no id, unlike keys and scopes, which
    // write 0 in its place.
    if (merchant)
        id = QString::number(*merchant);
    auto fetching = fileApi()->getStsCredentials(id);
    co_return co_await std::move(fetching);
}

// Instant reuse and resume records are kept per merchant: an object stored under one
// merchant's keys (and its credentials) is never handed to another on the same machine.
QString UploadCenter::_scopedKey(const QString &fingerprint) const
{
    // Merchant 12 and fingerprint "abc" give "12:abc"; with no merchant it is "0:abc". The key is
    // built anew at each use, so it follows the merchant of that moment.
    return QString::number(_merchantId().value_or(0)) + u':' + fingerprint;
}

QString UploadCenter::objectKeyExtension(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,10}$"));
    const QString ext = extOf(name);
    // Takes up to ten lower-case letters and digits, and "bin" for anything else. "IMG.JPEG" gives
    // "jpeg", since extOf lowers the case; a name with no dot, or with a space in its ending,
    // gives "bin".
    return plain.match(ext).hasMatch() ? ext : QStringLiteral("bin");
}

QString UploadCenter::_makeObjectKey(const QString &sentName)
{
    // Merchant 12, clock 5000, third key and "a.jpg" give "/mewstead-mini/12/desk_5000_3.jpg". The
    // counter keeps two keys made in the same millisecond apart.
    return QStringLiteral("/mewstead-mini/") + QString::number(_merchantId().value_or(0)) +
           QStringLiteral("/desk_") + QString::number(nowMs()) + u'_' + QString::number(++keySequence()) + u'.' +
           objectKeyExtension(sentName);
}

KvBox *UploadCenter::_quickBox()
{
    KvBox *box = StoragePaths::box(kQuickContainer);
    box->load();
    return box;
}

// Finds the address stored earlier for the same content. An entry that is missing, damaged or too
// old, or a store that throws, gives nothing, and the file is simply uploaded.
std::optional<QString> UploadCenter::_quickLookup(const QString &key)
{
    try {
        KvBox *box = _quickBox();
        if (!box->contains(key))
            return std::nullopt;
        QJsonValue v = box->value(key);
        // _quickSave writes the entry as JSON text; a value that already is an object is taken as
        // it stands.
        if (v.isString()) {
            const auto decoded = jsonread::decode(v.toString());
            v = decoded.value_or(QJsonValue());
        }
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        const qint64 ts = jsonread::integerOf(o.value(QStringLiteral("ts"))).value_or(0);
        // An entry without a readable time counts as time 0 and is therefore removed as too old.
        if (nowMs() - ts > kQuickMaxAgeMs) {
            box->remove(key);
            return std::nullopt;
        }
        const QJsonValue url = o.value(QStringLiteral("url"));
        const QString text = url.isUndefined() || url.isNull() ? QString() : json::textForm(url);
        if (text.startsWith(QLatin1String("http")))
            return text;
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

void UploadCenter::_quickSave(const QString &key, const QString &url)
{
    // The file is already stored at this point. A store that cannot be written costs a later reuse
    // and must not fail the upload, so exceptions stop here.
    try {
        KvBox *box = _quickBox();
        const QJsonObject entry{{QStringLiteral("url"), url}, {QStringLiteral("ts"), nowMs()}};
        box->put(key, QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
        const QJsonObject all = box->all();
        // Above 400 entries the 80 oldest go in one sweep, so the sorting is not repeated at each
        // save: 401 entries become 321. Unreadable entries count as time 0 and go first.
        if (all.size() <= 400)
            return;
        QList<QPair<qint64, QString>> byAge;
        for (auto it = all.begin(); it != all.end(); ++it) {
            qint64 ts = 0;
            const QJsonValue v = it.value();
            const auto decoded = v.isString() ? jsonread::decode(v.toString()) : std::optional<QJsonValue>(v);
            if (decoded && decoded->isObject())
                ts = jsonread::integerOf(decoded->toObject().value(QStringLiteral("ts"))).value_or(0);
            byAge.append({ts, it.key()});
        }
        std::stable_sort(byAge.begin(), byAge.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (int i = 0; i < 80 && i < byAge.size(); ++i)
            box->remove(byAge.at(i).second);
    } catch (...) {
    }
}

// ---------------------------------------------------------------- task operations

void UploadCenter::pause(const UploadTaskPtr &task)
{
    if (!task || task->hasEnded())
        return;
    // A queued task has no run to stop, so changing its state is all it takes.
    if (task->state == UploadState::queued) {
        task->state = UploadState::paused;
        _notify(true);
        return;
    }
    if (task->canPause()) {
        // Set before the token is cancelled, because _failRun reads it to tell a pause from a
        // cancellation. The state stays `uploading` until the run has really stopped.
        task->pauseRequested = true;
        if (task->cancelToken)
            task->cancelToken->cancel();
    }
}

void UploadCenter::resumeTask(const UploadTaskPtr &task)
{
    if (!task || task->state != UploadState::paused)
        return;
    task->state = UploadState::queued;
    task->note.reset();
    // Drops a retry delay left from before the pause, so the task may start at once.
    task->nextAttemptAt.reset();
    _notify(true);
    _pump();
}

void UploadCenter::retry(const UploadTaskPtr &task)
{
    if (!task || (task->state != UploadState::failed && task->state != UploadState::canceled))
        return;
    task->state = UploadState::queued;
    task->error.reset();
    task->note.reset();
    task->nextAttemptAt.reset();
    // Gives the task its full number of starts again. Fingerprint and stored address are kept, so
    // a file that had already arrived is not sent twice.
    task->attempts = 0;
    _notify(true);
    _pump();
}

QCoro::Task<> UploadCenter::cancel(UploadTaskPtr task)
{
    if (!task || task->hasEnded())
        co_return;
    // The address is being handed to its record: the upload can no longer be taken back.
    if (task->applyingTarget)
        co_return;
    QPointer<UploadCenter> self(this);
    // Noted before the state changes. A running task pumps by itself when its run ends; an idle
    // one has no run, so this method must pump at its end.
    const bool wasIdle = task->state == UploadState::queued || task->state == UploadState::paused;
    task->pauseRequested = false;
    // Set before the token is cancelled: the run that now stops finds the task cancelled and
    // leaves the state alone.
    task->state = UploadState::canceled;
    if (task->cancelToken)
        task->cancelToken->cancel();
    // Waiters hear of it now and need not wait for the run to wind down or for the clean-up below.
    task->failCompletion(QStringLiteral("已取消"));
    _notify(true);

    if (task->fingerprint) {
        // resumeKey exists once a multipart upload has begun. Before that the scoped fingerprint
        // is used, under which an earlier upload of the same file may have left a record.
        const QString key = task->resumeKey.isEmpty() ? _scopedKey(*task->fingerprint) : task->resumeKey;
        // Two tasks for the same content use one resume record. Aborting it would take the stored
        // parts away from the other task, so the record stays while an unfinished task may need
        // it.
        bool shared = false;
        for (const auto &other : m_tasks) {
            if (other == task || other->hasEnded())
                continue;
            const QString otherKey = !other->resumeKey.isEmpty() ? other->resumeKey
                                     : other->fingerprint        ? _scopedKey(*other->fingerprint)
                                                                 : QString();
            // A task that has not run yet has no fingerprint: the same file is the same record.
            if (otherKey == key || (!other->fingerprint && !other->path.isEmpty() && other->path == task->path))
                shared = true;
        }
        if (!shared) {
            try {
                auto reading = m_resume->load(key);
                const auto record = co_await std::move(reading);
                if (record && self) {
                    const STSCredentials credentials = co_await _sts();
                    const ResumeRecord stored = *record;
                    if (self) {
                        // Aborts the upload the record stands for; this takes credentials of its
                        // own, as the cancelled run's are not kept on the task.
                        auto aborting = multipart()->abortRecord(credentials, stored, m_resume.get());
                        co_await std::move(aborting);
                    }
                }
            } catch (...) {
                // The cancellation stands whatever the clean-up meets.
            }
        }
    }
    if (self && wasIdle)
        _pump();
}

void UploadCenter::remove(const UploadTaskPtr &task)
{
    // A task that has not ended must stay listed: pause on exit, retry timing and the destructor's
    // last word to waiters all go through m_tasks.
    if (!task || !task->hasEnded())
        return;
    m_tasks.removeAll(task);
    _notify(true);
}

void UploadCenter::clearFinished()
{
    m_tasks.removeIf([](const UploadTaskPtr &t) { return t->hasEnded(); });
    _notify(true);
}

void UploadCenter::pauseAllForExit()
{
    // The program is about to end: no waiting task starts in the freed places.
    m_exiting = true;
    for (const auto &t : m_tasks) {
        if (t->state != UploadState::uploading)
            continue;
        // Uploads that cannot be paused are stopped too, but without the flag, so _failRun marks
        // them cancelled and not paused.
        if (t->canPause())
            t->pauseRequested = true;
        if (t->cancelToken)
            t->cancelToken->cancel();
    }
}

QCoro::Task<> UploadCenter::pauseAllForExitAndSettle(int timeoutMs)
{
    QPointer<UploadCenter> self(this);
    pauseAllForExit();
    const qint64 deadline = monoMs() + timeoutMs;
    // Looks every 20 ms whether the stopped runs have wound down. When the time is up it goes on
    // with runs still open, so an upload that hangs cannot hold up the exit.
    while (self && m_running > 0 && monoMs() < deadline) {
        const std::chrono::milliseconds step(20);
        auto pause = QCoro::sleepFor(step);
        co_await std::move(pause);
    }
    if (self)
        m_resume->flush();
}

QCoro::Task<int> UploadCenter::pendingResumeCount()
{
    // Counts the records in the resume store and not the tasks in the list.
    const QList<ResumeRecord> records = co_await m_resume->all();
    co_return int(records.size());
}

int UploadCenter::activeCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const auto &t) { return t->isActive(); }));
}

bool UploadCenter::hasActive() const
{
    return activeCount() > 0;
}

int UploadCenter::pausedCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(),
                             [](const auto &t) { return t->state == UploadState::paused; }));
}

int UploadCenter::failedCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(),
                             [](const auto &t) { return t->state == UploadState::failed; }));
}

// Overall progress of the unfinished tasks, weighted by size: 100 bytes at 0.5 and 300 bytes at 0
// give 50 / 400 = 0.125. A task of unknown size weighs 1 byte so that it still counts, and with
// nothing unfinished the answer is 1.
double UploadCenter::aggregateProgress() const
{
    double sum = 0;
    double weights = 0;
    for (const auto &t : m_tasks) {
        if (t->state != UploadState::queued && t->state != UploadState::uploading && t->state != UploadState::paused)
            continue;
        const double w = double(std::max<qint64>(t->size, 1));
        sum += double(std::llround(t->progress * w));
        weights += w;
    }
    return weights > 0 ? sum / weights : 1.0;
}

// ---------------------------------------------------------------- targets applied

template <typename T>
QCoro::Task<T> UploadCenter::_withCatLock(qint64 catId, std::function<QCoro::Task<T>()> operation)
{
    // Each caller takes the future of the one before it and leaves its own, so operations on one
    // cat run in the order they were asked for. No wait may come between reading and inserting, or
    // two callers would follow the same predecessor and run together.
    const QFuture<void> previous = m_catLocks.value(catId);
    auto mine = std::make_shared<QPromise<void>>();
    mine->start();
    m_catLocks.insert(catId, mine->future());
    if (previous.isValid() && !previous.isFinished()) {
        QFuture<void> wait = previous;
        co_await wait;
    }
    try {
        // An operation must not ask for the lock of the same cat again: it would wait for its own
        // future, which finishes only after it returns.
        auto running = operation();
        T result = co_await std::move(running);
        mine->finish();
        co_return result;
    } catch (...) {
        // The turn has to be passed on after a failure too, otherwise each later change to this
        // cat would wait for good.
        mine->finish();
        throw;
    }
}

QCoro::Task<> UploadCenter::withCatLock(qint64 catId, std::function<QCoro::Task<>()> operation)
{
    // The lock stores the operation's result in a variable, which cannot be void, so an operation
    // without a result is wrapped into one that returns true.
    std::function<QCoro::Task<bool>()> op = [operation]() -> QCoro::Task<bool> {
        auto running = operation();
        co_await std::move(running);
        co_return true;
    };
    auto locked = _withCatLock<bool>(catId, std::move(op));
    co_await std::move(locked);
}

QCoro::Task<> UploadCenter::_postVideos(qint64 catId, QList<QJsonObject> videos)
{
    QJsonArray list;
    for (const auto &v : videos)
        list.append(v);
    // Videos travel as JSON text inside a string field, unlike photos, which are posted as a plain
    // array. The list is sent whole, so callers hold the cat's lock from reading it to here.
    const QString text = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("video_objects_json"), text}};
    const QString path = catPath(catId, "/videos/add");
    auto sending = Backend::post(path, body);
    co_await std::move(sending);
}

namespace {
// A file that reached a cat's album changes the cat: its dossier, its row in the register and its
// media wall read it again.
void tellCat(qint64 catId)
{
    if (catId > 0)
        RecordChanges::instance().tell(RecordChanges::cat, QString::number(catId));
}
} // namespace

// Writes the stored address where the target wants it. An exception goes back to _run, which may
// queue the task again; since the address is kept, that attempt repeats this step alone.
QCoro::Task<> UploadCenter::_applyTarget(UploadTaskPtr task)
{
    const QString url = task->cosUrl.value_or(QString());
    const UploadTarget &target = task->target;
    if (target.kind == QLatin1String("callback")) {
        if (target.onDone) {
            auto applying = target.onDone(url);
            co_await std::move(applying);
        }
    } else if (target.kind == QLatin1String("cat_photo")) {
        const qint64 catId = mapInt(target.params, QStringLiteral("cat_id"));
        auto adding = addCatPhoto(catId, url);
        // A photo the album already had changes nothing, so no one is told to read the cat again.
        if (co_await std::move(adding))
            tellCat(catId);
    } else if (target.kind == QLatin1String("cat_video")) {
        const qint64 catId = mapInt(target.params, QStringLiteral("cat_id"));
        const QString name = task->name;
        const qint64 size = task->size;
        // Captures copies, not the task: the operation may wait behind others for this cat. The
        // videos are read inside the lock, because a list read earlier could lack what those
        // others added.
        std::function<QCoro::Task<bool>()> op = [catId, url, name, size]() -> QCoro::Task<bool> {
            auto fetching = catDetail(catId);
            const QJsonObject detail = co_await std::move(fetching);
            QList<QJsonObject> videos = _decodeMediaList(detail.value(QStringLiteral("videos")));
            videos.append(QJsonObject{{QStringLiteral("url"), url},
                                      {QStringLiteral("file_url"), url},
                                      {QStringLiteral("file_name"), name},
                                      {QStringLiteral("file_size"), size},
                                      {QStringLiteral("file_type"), QStringLiteral("video")},
                                      {QStringLiteral("thumb_url"), videoCoverUrl(url)},
                                      {QStringLiteral("created_at"), createdAtNow()}});
            auto posting = _postVideos(catId, videos);
            co_await std::move(posting);
            co_return true;
        };
        auto locked = _withCatLock<bool>(catId, std::move(op));
        co_await std::move(locked);
        tellCat(catId);
    } else if (target.kind == QLatin1String("clip")) {
        const QString cover = videoCoverUrl(url);
        const QString projectId = mapStr(target.params, QStringLiteral("project_id"));
        QJsonObject body{{QStringLiteral("shot_no"), target.params.value(QStringLiteral("shot_no"))},
                         {QStringLiteral("raw_url"), url},
                         {QStringLiteral("snapshot_url"), cover},
                         {QStringLiteral("source"), QStringLiteral("desktop")}};
        const QJsonValue vision = target.params.value(QStringLiteral("vision"));
        const bool hasVision = vision.isObject();
        if (hasVision)
            body.insert(QStringLiteral("vision"), vision);
        const QString path = QStringLiteral("/api/admin/content/projects/") + net::pathSegment(projectId) +
                             QStringLiteral("/clips");
        const std::optional<QJsonValue> payload = body;
        auto sending = Backend::post(path, payload);
        const QJsonObject answer = co_await std::move(sending);
        const QJsonValue clipId = answer.value(QStringLiteral("clip_id"));
        // The analysis is asked for only when the clip came without a vision result and the answer
        // carries a numeric id to refer to.
        if (!hasVision && clipId.isDouble() && Backend::client()) {
            QString base = Hosts::apiBase().toString();
            // Trailing slashes go, because the path added below starts with one.
            while (base.endsWith(u'/'))
                base.chop(1);
            const QJsonObject analyze{{QStringLiteral("clip_id"), qint64(clipId.toDouble())},
                                      {QStringLiteral("snapshot_url"), cover}};
            // Takes its data as parameters and captures nothing: the lambda object is gone before
            // the detached coroutine ends, while parameters are copied into the coroutine's frame.
            // Failures are swallowed, as the clip itself is already saved.
            auto fire = [](QString address, QJsonObject payload) -> QCoro::Task<> {
                try {
                    const std::optional<QJsonValue> json = payload;
                    auto awaited = Backend::client()->post(address, json);
                    co_await std::move(awaited);
                } catch (...) {
                }
            };
            const QString address = base + QStringLiteral("/api/agent/content/analyze-clip");
            async::detach(fire(address, analyze));
        }
    }
}

// Accepts plain addresses and objects mixed and reduces both to addresses. Entries without one are
// left out.
QStringList UploadCenter::_decodeMediaUrls(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : decodedMediaValue(value).toArray()) {
        if (v.isString()) {
            if (!v.toString().isEmpty())
                out << v.toString();
        } else if (v.isObject()) {
            const QString a = mediaAddress(v.toObject());
            if (!a.isEmpty())
                out << a;
        }
    }
    return out;
}

// Keeps the objects whole, with fields this code does not know, because _postVideos sends the same
// objects back.
QList<QJsonObject> UploadCenter::_decodeMediaList(const QJsonValue &value)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : decodedMediaValue(value).toArray()) {
        if (v.isObject())
            out << v.toObject();
    }
    return out;
}

// Answers true when the photo was added and false when it was already there. That check also makes
// a repeated attempt harmless when the first post arrived but its answer was lost.
QCoro::Task<bool> UploadCenter::addCatPhoto(qint64 catId, QString url)
{
    std::function<QCoro::Task<bool>()> op = [catId, url]() -> QCoro::Task<bool> {
        auto fetching = catDetail(catId);
        // Read inside the lock, because the post below sends the whole list: with an older copy, a
        // photo added in between would be dropped again.
        const QJsonObject detail = co_await std::move(fetching);
        QStringList photos = _decodeMediaUrls(detail.value(QStringLiteral("photos")));
        if (photos.contains(url))
            co_return false;
        photos << url;
        const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("photos"), QJsonArray::fromStringList(photos)}};
        const QString path = catPath(catId, "/photos/add");
        auto sending = Backend::post(path, body);
        co_await std::move(sending);
        co_return true;
    };
    auto locked = _withCatLock<bool>(catId, std::move(op));
    co_return co_await std::move(locked);
}

QCoro::Task<bool> UploadCenter::addCatVideo(qint64 catId, QJsonObject video)
{
    const QString url = mediaAddress(video);
    if (url.isEmpty())
        co_return false;
    QString thumb;
    const QJsonValue t = video.value(QStringLiteral("thumb_url"));
    // A cover the caller brings wins; without one, the address of a snapshot is derived from the
    // video's own address.
    if (t.isString() && !t.toString().isEmpty())
        thumb = t.toString();
    else
        thumb = videoCoverUrl(url);
    std::function<QCoro::Task<bool>()> op = [catId, url, thumb]() -> QCoro::Task<bool> {
        auto fetching = catDetail(catId);
        const QJsonObject detail = co_await std::move(fetching);
        QList<QJsonObject> videos = _decodeMediaList(detail.value(QStringLiteral("videos")));
        for (const auto &v : videos) {
            // Compared by mediaAddress, so a stored entry that has only "file_url" is still
            // recognised as the same video.
            if (mediaAddress(v) == url)
                co_return false;
        }
        videos.append(QJsonObject{{QStringLiteral("url"), url},
                                  {QStringLiteral("file_url"), url},
                                  {QStringLiteral("file_type"), QStringLiteral("video")},
                                  {QStringLiteral("thumb_url"), thumb},
                                  {QStringLiteral("created_at"), createdAtNow()}});
        auto posting = _postVideos(catId, videos);
        co_await std::move(posting);
        co_return true;
    };
    auto locked = _withCatLock<bool>(catId, std::move(op));
    co_return co_await std::move(locked);
}

// Adds many files with one read and at most one post per kind, and answers how many were new. With
// "b" stored, photos "a", "a", "b" add 1: the list grows as it is filled, so repeats within the
// batch are caught too.
QCoro::Task<int> UploadCenter::addCatMediaBatch(qint64 catId, QStringList photos, QList<QJsonObject> videos)
{
    std::function<QCoro::Task<int>()> op = [catId, photos, videos]() -> QCoro::Task<int> {
        auto fetching = catDetail(catId);
        const QJsonObject detail = co_await std::move(fetching);
        int added = 0;
        if (!photos.isEmpty()) {
            QStringList list = _decodeMediaUrls(detail.value(QStringLiteral("photos")));
            int appended = 0;
            for (const QString &p : photos) {
                if (p.isEmpty() || list.contains(p))
                    continue;
                list << p;
                ++appended;
            }
            if (appended > 0) {
                const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("photos"), QJsonArray::fromStringList(list)}};
                const QString path = catPath(catId, "/photos/add");
                auto sending = Backend::post(path, body);
                co_await std::move(sending);
            }
            added += appended;
        }
        // The photos are already posted by now. If this part throws they stay, and calling again
        // with the same batch skips them as known.
        if (!videos.isEmpty()) {
            QList<QJsonObject> list = _decodeMediaList(detail.value(QStringLiteral("videos")));
            QStringList known;
            for (const auto &v : list)
                known << mediaAddress(v);
            int appended = 0;
            for (const QJsonObject &v : videos) {
                const QString url = mediaAddress(v);
                if (url.isEmpty() || known.contains(url))
                    continue;
                const QJsonValue t = v.value(QStringLiteral("thumb_url"));
                const QString thumbText = t.isUndefined() || t.isNull() ? QString() : json::textForm(t);
                list.append(QJsonObject{{QStringLiteral("url"), url},
                                        {QStringLiteral("file_url"), url},
                                        {QStringLiteral("file_type"), QStringLiteral("video")},
                                        {QStringLiteral("thumb_url"),
                                         thumbText.isEmpty() ? videoCoverUrl(url) : thumbText},
                                        {QStringLiteral("created_at"), createdAtNow()}});
                known << url;
                ++appended;
            }
            if (appended > 0) {
                auto posting = _postVideos(catId, list);
                co_await std::move(posting);
            }
            added += appended;
        }
        co_return added;
    };
    auto locked = _withCatLock<int>(catId, std::move(op));
    co_return co_await std::move(locked);
}

// The same read, check and post as addCatPhoto, on the separate list "gene_photos".
QCoro::Task<bool> UploadCenter::addCatGenePhoto(qint64 catId, QString url)
{
    std::function<QCoro::Task<bool>()> op = [catId, url]() -> QCoro::Task<bool> {
        auto fetching = catDetail(catId);
        const QJsonObject detail = co_await std::move(fetching);
        QStringList photos = _decodeMediaUrls(detail.value(QStringLiteral("gene_photos")));
        if (photos.contains(url))
            co_return false;
        photos << url;
        const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("gene_photos"), QJsonArray::fromStringList(photos)}};
        const QString path = catPath(catId, "/gene_photos/add");
        auto sending = Backend::post(path, body);
        co_await std::move(sending);
        co_return true;
    };
    auto locked = _withCatLock<bool>(catId, std::move(op));
    co_return co_await std::move(locked);
}

// Sends just the address and reads no list, but still takes the lock: between the read and the
// post of an addition, the removed photo would come back with the posted list.
QCoro::Task<> UploadCenter::removeCatGenePhoto(qint64 catId, QString url)
{
    std::function<QCoro::Task<bool>()> op = [catId, url]() -> QCoro::Task<bool> {
        const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("photo_url"), url}};
        const QString path = catPath(catId, "/gene_photos/delete");
        auto sending = Backend::del(path, body);
        co_await std::move(sending);
        co_return true;
    };
    auto locked = _withCatLock<bool>(catId, std::move(op));
    co_await std::move(locked);
}

QCoro::Task<> UploadCenter::replaceCatGenePhotos(qint64 catId, QStringList urls)
{
    std::function<QCoro::Task<bool>()> op = [catId, urls]() -> QCoro::Task<bool> {
        const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("gene_photos"), QJsonArray::fromStringList(urls)}};
        // The same path an addition uses, since an addition posts the full list as well; here the
        // given list is posted without reading the present one.
        const QString path = catPath(catId, "/gene_photos/add");
        auto sending = Backend::post(path, body);
        co_await std::move(sending);
        co_return true;
    };
    auto locked = _withCatLock<bool>(catId, std::move(op));
    co_await std::move(locked);
}

QCoro::Task<> UploadCenter::replaceCatVideos(qint64 catId, QList<QJsonObject> videos)
{
    std::function<QCoro::Task<bool>()> op = [catId, videos]() -> QCoro::Task<bool> {
        // Waits its turn like the additions, so that one of them cannot post an older list over
        // this one.
        auto posting = _postVideos(catId, videos);
        co_await std::move(posting);
        co_return true;
    };
    auto locked = _withCatLock<bool>(catId, std::move(op));
    co_await std::move(locked);
}

QCoro::Task<PathNamePairs> UploadCenter::expandDroppedPaths(PathNamePairs pairs)
{
    // Listing big folders stays off the UI thread.
    QFuture<PathNamePairs> listing = QtConcurrent::run([pairs] { return expandNow(pairs); });
    co_await listing;
    co_return listing.result();
}

QCoro::Task<QPair<int, int>> UploadCenter::enqueueForCat(qint64 catId, QString catName, PathNamePairs pairs)
{
    QPointer<UploadCenter> self(this);
    auto expanding = expandDroppedPaths(pairs);
    const PathNamePairs files = co_await std::move(expanding);
    int queued = 0;
    int skipped = 0;
    // With the center gone nothing can be queued, so all the files count as skipped.
    if (!self)
        co_return qMakePair(0, int(files.size()));
    for (const auto &[path, name] : files) {
        const QString ext = extOf(name);
        if (imageExts().contains(ext)) {
            const QFileInfo info(path);
            const qint64 size = info.isFile() ? info.size() : 0;
            // The limit is for pictures; videos are queued whatever their size. A 2 MiB jpg, a 40
            // MiB jpg and a txt file give 1 queued and 2 skipped.
            if (size <= kImageLimit) {
                enqueue(name, path, UploadTarget::catPhoto(catId, catName));
                ++queued;
            } else {
                ++skipped;
            }
        } else if (videoExts().contains(ext)) {
            enqueue(name, path, UploadTarget::catVideo(catId, catName));
            ++queued;
        } else {
            ++skipped;
        }
    }
    co_return qMakePair(queued, skipped);
}

// ---------------------------------------------------------------- helpers

QString UploadCenter::_shortErr(const QString &text)
{
    QString t = text;
    const qsizetype e = t.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: ", so "Exception: disk full" becomes "disk full". Only the
    // first occurrence is cut.
    if (e >= 0)
        t.remove(e, 11);
    const qsizetype n = t.indexOf(StorageHttpClient::kErrorName);
    if (n >= 0)
        t.replace(n, StorageHttpClient::kErrorName.size(), QStringLiteral("网络异常"));
    // The text goes into a task's error and note; anything longer is cut to 120 characters plus
    // the ellipsis.
    if (t.size() > 120)
        t = t.left(120) + QStringLiteral("…");
    return t;
}

QCoro::Task<QString> CosUploader::upload(QString fileName, QString localPath, std::function<void(double)> onProgress)
{
    // Goes through the shared queue, so these uploads compete with all others there for its three
    // places.
    auto uploading = UploadCenter::instance().enqueueAndWait(std::move(fileName), std::move(localPath),
                                                           std::move(onProgress));
    co_return co_await std::move(uploading);
}

// Adds the query for a jpg snapshot at second 1, with "?" or, when the address already has a
// query, with "&". An address that already carries a processing request comes back as it is, so
// applying this twice does no harm; so does text that is not an http address.
QString videoCoverUrl(const QString &url)
{
    const QString t = text::trim(url);
    if (t.isEmpty() || !t.startsWith(QLatin1String("http")) || t.contains(QLatin1String("ci-process=")))
        return t;
    return t + (t.contains(u'?') ? u'&' : u'?') + QStringLiteral("ci-process=snapshot&time=1&format=jpg");
}

QString extOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // The part after the last dot in lower case: "a.TAR.GZ" gives "gz". No dot, or a dot at the
    // very end, gives an empty text.
    return dot >= 0 ? name.mid(dot + 1).toLower() : QString();
}

// Steps of 1,024, with a decimal only from MB upwards: 1,023 gives "1023 B", 2,048 gives "2 KB"
// and 5,242,880 gives "5.0 MB".
QString fmtBytes(qint64 n)
{
    const double d = double(n);
    if (n >= 1024LL * 1024 * 1024)
        return QString::number(d / (1024.0 * 1024 * 1024), 'f', 1) + QStringLiteral(" GB");
    if (n >= 1024LL * 1024)
        return QString::number(d / (1024.0 * 1024), 'f', 1) + QStringLiteral(" MB");
    if (n >= 1024)
        return QString::number(d / 1024.0, 'f', 0) + QStringLiteral(" KB");
    return QString::number(n) + QStringLiteral(" B");
}

// Shows the two largest units at most: 59 gives "59s", 125 gives "2m5s" and 3,725 gives "1h2m",
// where the seconds are dropped. No estimate gives an empty text.
QString fmtEta(std::optional<qint64> seconds)
{
    if (!seconds)
        return QString();
    const qint64 s = *seconds;
    if (s < 60)
        return QString::number(s) + u's';
    if (s >= 3600)
        return QString::number(s / 3600) + u'h' + QString::number((s % 3600) / 60) + u'm';
    return QString::number(s / 60) + u'm' + QString::number(s % 60) + u's';
}
