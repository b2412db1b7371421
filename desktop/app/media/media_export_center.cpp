/*
 * Downloads the files of export tasks over ticket addresses into a folder and reports the outcomes
 * back to the service. `start` builds a task and launches `run`, which renews expired tickets,
 * lets three workers fetch files and calls `finish` when nothing is pending. Pausing, cancelling
 * and retrying work by changing task and file states, which the workers read between files, and by
 * cancelling download tokens. Reports gather in `m_reports`, leave through `flushReports` and
 * return there on failure. Tasks and unsent reports share one stored document, which is read
 * before it is first overwritten.
 */
#include "desktop/app/media/media_export_center.h"

#include "desktop/app/media/media_files.h"
#include "shared/core/async/async.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/net/errors.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/media_wall/media_export_plan.h"

#include <QDateTime>
#include <QIODevice>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPromise>
#include <algorithm>
#include <utility>
#include <vector>
#include <qcoro/qcorofuture.h>

namespace {

const QString kBoxName = QStringLiteral("media_export_desk");
const QString kKey = QStringLiteral("tasks_v1");
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr int kWorkers = 3;

void console(const QString &line)
{
    qWarning().noquote() << QStringLiteral("[MediaExport] ") + line;
}

QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QString::fromUtf8(e.what());
}

// Counts from its first use and does not follow changes of the system clock, so the throttling in
// `notify` cannot stall or rush when the clock is set.
QElapsedTimer &monotonic()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

// Owned outside `instance` so that `resetForTests` can take the center out; the next `instance`
// call then makes a new one.
std::unique_ptr<MediaExportCenter> &slot()
{
    static std::unique_ptr<MediaExportCenter> center;
    return center;
}

// A paused task counts as live: it can be resumed, it cannot be dismissed, and it is stored
// without a limit on number.
bool isLive(const ExportTask &t)
{
    return t.state == ExportTaskState::running || t.state == ExportTaskState::paused;
}

// Hands a ticket's keys back as cancelled, the list `flushReports` passes in the same place.
// Errors are swallowed because it runs detached, with no caller to take them.
QCoro::Task<> reportQuietly(const MediaExportApiService *api, qint64 ticketId, QStringList keys)
{
    try {
        auto report = api->reportTicket(ticketId, keys);
        co_await std::move(report);
    } catch (...) {
    }
}

QStringList keysOf(const MediaTicketResult &t)
{
    QStringList keys;
    for (const MediaTicketItem &i : t.items)
        keys.append(i.key);
    return keys;
}

// Whether `target` lies inside `root` once both are cleaned.
bool staysInside(const QString &root, const QString &target)
{
    const QString r = QDir::cleanPath(QDir::fromNativeSeparators(root));
    const QString t = QDir::cleanPath(QDir::fromNativeSeparators(target));
    // The slash keeps siblings out: with root "/a/out", "/a/out/x.jpg" passes but "/a/out2/x.jpg"
    // does not. The root itself does not pass either. Cleaning has already resolved any ".." by
    // then.
    return t.startsWith(r.endsWith(u'/') ? r : r + u'/');
}

} // namespace

// Counts an operation in flight, so that a reset never frees the queue under it.
struct MediaExportCenter::Busy {
    explicit Busy(MediaExportCenter *c) : center(c) { ++center->m_busy; }
    ~Busy() { --center->m_busy; }
    MediaExportCenter *center;
};

MediaExportCenter &MediaExportCenter::instance()
{
    if (!slot())
        slot().reset(new MediaExportCenter());
    return *slot();
}

void MediaExportCenter::resetForTests()
{
    std::unique_ptr<MediaExportCenter> old = std::move(slot());
    if (!old)
        return;
    old->m_flushTimer.stop();
    old->m_persistTimer.stop();
    old->m_notifyTimer.stop();
    // An idle center is simply deleted when `old` goes out of scope; one with work in flight must
    // outlive that work.
    if (!old->m_runningIds.isEmpty() || !old->m_sending.isEmpty() || old->m_busy > 0) {
        // A run loop or a report still refers to it: it stays, unhooked, until the process ends.
        old->persistEnabled = false;
        old->api = nullptr;
        old->httpFactory = nullptr;
        old->onFinished = nullptr;
        for (const auto &tokens : std::as_const(old->m_cancelTokens))
            for (const auto &token : tokens)
                token->cancel(QStringLiteral("cancel"));
        // Kept where the process can still reach it, and deleted once its last run loop ends.
        static std::vector<std::unique_ptr<MediaExportCenter>> retired;
        // Sweeps out centers retired by earlier resets whose work has since ended. The one retired
        // now stays at least until a later reset comes through here.
        std::erase_if(retired, [](const std::unique_ptr<MediaExportCenter> &c) {
            return c->m_runningIds.isEmpty() && c->m_sending.isEmpty() && c->m_busy == 0;
        });
        retired.push_back(std::move(old));
    }
}

MediaExportCenter::MediaExportCenter()
{
    persistEnabled = !config::testMode();
    m_flushTimer.setSingleShot(true);
    m_persistTimer.setSingleShot(true);
    m_notifyTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, [this] { async::detach(flushReports()); });
    connect(&m_persistTimer, &QTimer::timeout, this, [this] { async::detach(persistNow()); });
    connect(&m_notifyTimer, &QTimer::timeout, this, [this] {
        m_lastNotify = monotonic().elapsed();
        Q_EMIT changed();
    });
    // Far in the past, so the first `notify` is not throttled although the monotonic clock starts
    // near 0: at 5 ms the gap already reads 1,000,005 ms.
    m_lastNotify = -1'000'000;
}

// Throws when no provider is set. Callers make the call inside a try block, where it is handled
// like a failed request.
MediaExportApiService *MediaExportCenter::apiService() const
{
    if (!api)
        throw StateError(QStringLiteral("MediaExportCenter.api 还没接上(Backend.init)"));
    return api();
}

// The clock for ticket expiry, replaceable through `nowMs`. Task ids and the age check on restored
// tasks use the system clock instead.
qint64 MediaExportCenter::now() const
{
    return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch();
}

QNetworkAccessManager *MediaExportCenter::cdn()
{
    if (!m_cdn) {
        // A plain client: ticket addresses are signed, so no credentials go with them.
        m_cdn = httpFactory ? httpFactory() : new QNetworkAccessManager(this);
    }
    return m_cdn;
}

std::shared_ptr<ExportTask> MediaExportCenter::find(const QString &id) const
{
    for (const auto &t : tasks) {
        if (t->id == id)
            return t;
    }
    return nullptr;
}

// Sorts the files into those already there, those with a grant and those without, settles the file
// names, then queues the task and starts it. The task handed back may already be downloading,
// because a coroutine runs at once up to its first suspension.
std::shared_ptr<ExportTask> MediaExportCenter::start(bool byMonth, qint64 catId, QString catName, bool manifest,
                                                     QList<ExportItem> items, bool overwrite, QString quality,
                                                     QString root, qint64 ticketMaxBytes,
                                                     QList<MediaTicketResult> granted)
{
    const qint64 at = now();
    QMap<qint64, qint64> ticketMap;
    QHash<QString, std::pair<MediaTicketItem, qint64>> byKey;
    for (const MediaTicketResult &t : granted) {
        // A ticket without an expiry is treated as valid for one day from now.
        ticketMap.insert(t.ticketId, t.expiresAt.value_or(at + kDayMs));
        for (const MediaTicketItem &i : t.items)
            byKey.insert(i.key, {i, t.ticketId});
    }
    // The id is the time in milliseconds times 1000 plus a microsecond part, so millisecond 5,000
    // with part 42 gives 5000042. The loop below adds 1 until no queued task has the same id.
    auto task = std::make_shared<ExportTask>(QString::number(QDateTime::currentMSecsSinceEpoch() * 1000 +
                                                             (monotonic().nsecsElapsed() / 1000) % 1000),
                                             merchantId ? merchantId() : 0, catId, std::move(catName), quality,
                                             std::move(root), byMonth, manifest, overwrite, ticketMaxBytes,
                                             std::move(items), ticketMap);
    while (find(task->id))
        task->id = QString::number(task->id.toLongLong() + 1);
    QList<int> granted_;
    std::vector<bool> isGranted(task->items.size(), false);
    for (int i = 0; i < task->items.size(); ++i) {
        ExportItem &item = task->items[i];
        if (item.existed || item.state == ExportItemState::skipped) {
            item.state = ExportItemState::skipped;
            item.existed = true;
            item.progress = 1;
        } else if (byKey.contains(item.key)) {
            granted_.append(i);
            isGranted[i] = true;
        } else {
            // Without a grant there is no address to fetch, so a retry could not help.
            item.state = ExportItemState::failed;
            item.retryable = false;
            item.error = QStringLiteral("这个文件读不到了");
        }
    }
    // Files that keep their names reserve them first; granted files then pick names around those.
    // Names are compared in lower case, so "A.jpg" and "a.JPG" count as the same file, as they do
    // on file systems that ignore case.
    QSet<QString> taken;
    taken.reserve(task->items.size());
    for (int i = 0; i < task->items.size(); ++i) {
        if (!isGranted[i])
            taken.insert(task->items.at(i).relPath.toLower());
    }
    for (const int i : granted_) {
        const auto &[ticketItem, ticketId] = byKey.value(task->items.at(i).key);
        applyTicketItem(*task, i, ticketItem, ticketId);
        ExportItem &item = task->items[i];
        item.relPath = mediaexport::uniqueName(item.relPath, [&taken](const QString &p) { return taken.contains(p.toLower()); });
        // Follows any renaming by `uniqueName`. For "may/a.jpg" the last slash is at 3, so the
        // name starts at 4; without a slash -1 + 1 gives 0, the whole path.
        item.fileName = item.relPath.mid(item.relPath.lastIndexOf(u'/') + 1);
        taken.insert(item.relPath.toLower());
        item.lite = quality == QStringLiteral("lite");
    }
    // Must come before `run`, which starts another round only for a task it can find in this list.
    tasks.append(task);
    notify(true);
    persist();
    async::detach(run(task));
    return task;
}

// Gives a file its new address, ticket and name and makes it pending again. The path it builds may
// clash with another file's, so both callers pass it through `uniqueName` afterwards.
void MediaExportCenter::applyTicketItem(ExportTask &task, int index, const MediaTicketItem &ticketItem,
                                        qint64 ticketId)
{
    ExportItem &item = task.items[index];
    item.url = ticketItem.url;
    // A size of 0 means the service did not tell, so the size known before is kept; a blank name
    // below is treated likewise.
    if (ticketItem.bytes > 0)
        item.bytes = ticketItem.bytes;
    const QString name = text::trim(ticketItem.name);
    if (!name.isEmpty())
        item.fileName = mediaexport::safeFileName(name, ticketItem.url, item.isVideo);
    item.ticketId = ticketId;
    const QString month = item.monthFolder();
    item.relPath = task.byMonth && !month.isEmpty() ? month + u'/' + item.fileName : item.fileName;
    item.state = ExportItemState::pending;
    item.retryable = true;
    item.error.reset();
}

// Starts the next round from the event loop instead of from inside the ending one, so rounds do
// not nest. By then the task may have been dismissed, hence the second lookup.
void MediaExportCenter::scheduleRun(const std::shared_ptr<ExportTask> &task)
{
    QTimer::singleShot(0, this, [this, task] {
        if (find(task->id) == task)
            async::detach(run(task));
    });
}

// One round over a task: renew tickets, download, then finish or schedule another round. Rounds
// repeat because workers leave files with expired tickets pending, and the next round's start is
// what renews those.
QCoro::Task<> MediaExportCenter::run(std::shared_ptr<ExportTask> task)
{
    // One round at a time per task. A resume that arrives while the old round winds down returns
    // here; the old round then sees the state running with files pending and schedules the next
    // one itself.
    if (m_runningIds.contains(task->id))
        co_return;
    m_runningIds.insert(task->id);
    std::exception_ptr error;
    try {
        auto renewing = refreshExpiredTickets(task);
        co_await std::move(renewing);
        if (task->state == ExportTaskState::running) {
            // Each worker starts as it is created, so all three download side by side; the loop
            // below merely waits for them to end.
            std::vector<QCoro::Task<>> workers;
            for (int i = 0; i < kWorkers; ++i)
                workers.push_back(worker(task));
            for (auto &w : workers)
                co_await std::move(w);
            // Checked again after the downloads: a pause or cancel leaves another state, and
            // expired tickets leave files pending.
            if (task->state == ExportTaskState::running && task->pendingCount() == 0) {
                auto finishing = finish(task);
                co_await std::move(finishing);
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Freed before any rescheduling, or the next round would stop at the guard above. An error is
    // held back until this bookkeeping is done.
    m_runningIds.remove(task->id);
    if (task->state == ExportTaskState::running && task->pendingCount() > 0 && find(task->id) == task)
        scheduleRun(task);
    notify(true);
    persist();
    if (error)
        std::rethrow_exception(error);
}

// Takes the first eligible file, marks it running and fetches it, until none is left or the task
// stops running. Nothing suspends between choosing and marking, so two workers cannot take the
// same file.
QCoro::Task<> MediaExportCenter::worker(std::shared_ptr<ExportTask> task)
{
    while (task->state == ExportTaskState::running) {
        const qint64 at = now();
        int next = -1;
        for (int i = 0; i < task->items.size(); ++i) {
            const ExportItem &item = task->items.at(i);
            if (item.state != ExportItemState::pending)
                continue;
            // A file whose ticket has run out waits for the renewal of the next round.
            const auto expiry = task->tickets.constFind(item.ticketId);
            if (expiry != task->tickets.cend() && *expiry <= at)
                continue;
            next = i;
            break;
        }
        if (next < 0)
            co_return;
        ExportItem &item = task->items[next];
        item.state = ExportItemState::running;
        item.progress = 0;
        item.received = 0;
        notify();
        auto fetching = fetchOne(task, next);
        co_await std::move(fetching);
    }
}

// Brings one file to disk and turns whatever happens into a file state: done, skipped, failed, or
// back to pending. Disk and download errors end up in the handlers below, so a bad file does not
// stop its worker.
QCoro::Task<> MediaExportCenter::fetchOne(std::shared_ptr<ExportTask> task, int index)
{
    // Looks the file up at each use; a reference kept across a suspension could dangle if the
    // list's storage moved.
    const auto it = [&task, index]() -> ExportItem & { return task->items[index]; };
    const QString target = mediaexport::joinExportPath(task->root, it().relPath);
    // Downloaded beside the target, so the last step is a rename within one folder and an
    // incomplete file does not carry the final name.
    const QString part = target + QStringLiteral(".part");
    auto token = std::make_shared<MediaCancel>();
    // Registered so that `pause` and `cancel` can reach this download.
    m_cancelTokens[task->id].append(token);
    // Held by the work on the writers' threads, should the layer be replaced meanwhile.
    const std::shared_ptr<MediaFiles> layer = MediaFiles::held();
    bool done = false;
    const auto toPending = [&] {
        // `pause` or `cancel` may have set the state already; without this test a cancelled file
        // would become pending again.
        if (it().state == ExportItemState::running) {
            it().state = ExportItemState::pending;
            it().progress = 0;
            it().received = 0;
        }
    };
    const auto fail = [&](bool retryable, const QString &text) {
        it().state = ExportItemState::failed;
        it().retryable = retryable;
        it().error = text;
    };
    // What the disk is asked (folders, checks, the rename) is asked on a writer's thread.
    std::exception_ptr diskError;
    try {
        // The path is tested as text before any folder is made, so a name full of ".." creates
        // nothing outside.
        if (!staysInside(task->root, target))
            throw FileError(QStringLiteral("目标不在导出文件夹里"), 0);
        bool there = false;
        // The work captures locals of this coroutine by reference, which holds because the
        // coroutine awaits it before going on. Exceptions are carried back by hand in `diskError`.
        QFuture<void> preparing =
            onDiskThread([layer, &diskError, &there, root = task->root, target, overwrite = task->overwrite] {
                try {
                    const QString folder = QFileInfo(target).path();
                    layer->makeDirs(folder);
                    // The text stays inside; the folder on disk must too (a month folder may be a link).
                    if (!layer->resolvesInside(root, folder))
                        throw FileError(QStringLiteral("目标不在导出文件夹里"), 0);
                    // With `overwrite` set the answer stays false, so an existing file is
                    // downloaded again and replaced.
                    there = !overwrite && layer->exists(target);
                } catch (...) {
                    diskError = std::current_exception();
                }
            });
        co_await preparing;
        // `exchange` also empties `diskError`, so the rename later starts without an old error.
        if (diskError)
            std::rethrow_exception(std::exchange(diskError, nullptr));
        // The task may have been paused or cancelled while the disk was asked; this stops it
        // before any download begins.
        if (token->isCancelled())
            throw MediaDownloadError(MediaDownloadError::Kind::cancelled, token->reason());
        if (there) {
            it().state = ExportItemState::skipped;
            it().existed = true;
            it().progress = 1;
            queueReport(*task, it().ticketId, it().key, &PendingReport::skipped);
        } else {
            const auto onProgress = [this, task, index](qint64 received, qint64 total) {
                ExportItem &item = task->items[index];
                item.received = received;
                // Without a known total the progress stays where it is and just the byte count
                // moves; 25 of 100 bytes gives 0.25.
                if (total > 0) {
                    item.progress = double(received) / double(total);
                    if (item.bytes < 1)
                        item.bytes = total;
                }
                task->sample(QDateTime::currentMSecsSinceEpoch());
                notify();
            };
            auto downloading = downloadMedia(cdn(), it().url, part, token, onProgress,
                                             {timing.connectMs, timing.receiveMs});
            const qint64 received = co_await std::move(downloading);
            // A cancel can arrive just as the download ends; the file is then not moved into place
            // and the partial one is cleared below.
            if (token->isCancelled())
                throw MediaDownloadError(MediaDownloadError::Kind::cancelled, token->reason());
            // One rename over the old file: a failed replace keeps it.
            QFuture<void> moving = onDiskThread([layer, &diskError, &part, &target] {
                try {
                    layer->replace(part, target);
                } catch (...) {
                    diskError = std::current_exception();
                }
            });
            co_await moving;
            if (diskError)
                std::rethrow_exception(std::exchange(diskError, nullptr));
            it().state = ExportItemState::done;
            it().progress = 1;
            if (received > 0)
                it().bytes = received;
            queueReport(*task, it().ticketId, it().key, &PendingReport::done);
            done = true;
        }
    } catch (const MediaDownloadError &e) {
        switch (e.kind()) {
        case MediaDownloadError::Kind::cancelled:
            toPending();
            break;
        case MediaDownloadError::Kind::unsupported:
            // Final failures are reported at once. Retryable ones are not, because the file may
            // still be fetched or handed back under its ticket.
            fail(false, QStringLiteral("这个文件读不到了"));
            queueReport(*task, it().ticketId, it().key, &PendingReport::failed);
            break;
        case MediaDownloadError::Kind::status: {
            const int s = e.status();
            const auto expiry = task->tickets.constFind(it().ticketId);
            const bool expired = expiry != task->tickets.cend() && *expiry <= now();
            // A 403 is read by the ticket's age: with an expired ticket the file just waits for
            // renewal, with a live one the refusal is final, like 404 and 410.
            if (s == 403 && expired) {
                toPending(); // the renewal of the next round gives it a fresh address
            } else if (s == 403 || s == 404 || s == 410) {
                fail(false, QStringLiteral("这个文件读不到了"));
                queueReport(*task, it().ticketId, it().key, &PendingReport::failed);
            } else if (s >= 500) {
                fail(true, QStringLiteral("服务器开小差"));
            } else {
                fail(true, QStringLiteral("网络中断"));
            }
            break;
        }
        case MediaDownloadError::Kind::network:
            fail(true, QStringLiteral("网络中断"));
            break;
        }
    } catch (const FileError &e) {
        switch (e.kind()) {
        // Lack of access or space would hit the other files too, so the whole task pauses. This
        // file goes back to pending first, which lets a later resume fetch it.
        case FileError::Kind::access:
            toPending();
            pause(*task, ExportPause::noAccess);
            break;
        case FileError::Kind::noSpace:
            toPending();
            pause(*task, ExportPause::noSpace);
            break;
        case FileError::Kind::other:
            fail(true, QStringLiteral("没写进去"));
            console(e.text());
            break;
        }
    } catch (const std::exception &e) {
        fail(true, QStringLiteral("没写进去"));
        console(errorText(e));
    }
    m_cancelTokens[task->id].removeOne(token);
    // Covers failed, cancelled and skipped files alike. Since the partial file goes, a later
    // attempt downloads from the beginning.
    if (!done) {
        QFuture<void> clearing = onDiskThread([layer, &part] {
            try {
                if (layer->exists(part))
                    layer->remove(part);
            } catch (...) {
            }
        });
        co_await clearing;
    }
    notify();
    persist();
}

// Replaces tickets that have run out, for files that still need one. It runs before the round's
// workers start, so none of this task's downloads is under way here.
QCoro::Task<> MediaExportCenter::refreshExpiredTickets(std::shared_ptr<ExportTask> task)
{
    const qint64 at = now();
    QSet<qint64> expired;
    for (auto t = task->tickets.cbegin(); t != task->tickets.cend(); ++t) {
        // Reaching the expiry time counts as expired, the same test `worker` uses; if the two
        // differed, a file could be neither fetched nor renewed.
        if (t.value() <= at)
            expired.insert(t.key());
    }
    QList<int> files;
    for (int i = 0; i < task->items.size(); ++i) {
        const ExportItem &item = task->items.at(i);
        // Retryable failures are renewed along with pending files.
        const bool open = item.state == ExportItemState::pending ||
                          (item.state == ExportItemState::failed && item.retryable);
        if (open && expired.contains(item.ticketId))
            files.append(i);
    }
    if (files.isEmpty())
        co_return;
    // The unused keys are given back under the old ticket, and the flush is awaited before a new
    // ticket is asked for.
    for (const int i : files)
        queueReport(*task, task->items.at(i).ticketId, task->items.at(i).key, &PendingReport::cancelled);
    auto flushing = flushReports();
    co_await std::move(flushing);
    auto issuing = reissue(task, files, task->quality);
    const std::optional<QString> failure = co_await std::move(issuing);
    // No new ticket, so the task pauses without a reason. Leaving it running would make `run`
    // schedule round after round for files it cannot fetch.
    if (failure) {
        task->state = ExportTaskState::paused;
        task->pause = ExportPause::none;
        notify(true);
        persist();
    }
}

// Asks for new tickets for the listed files and applies them. Answers nothing on success, else a
// text for the user. No file is touched until every ticket has been granted, so a failure leaves
// the files as they were.
QCoro::Task<std::optional<QString>> MediaExportCenter::reissue(std::shared_ptr<ExportTask> task, QList<int> files,
                                                               QString quality)
{
    // Splits the files over several tickets by their sizes and the task's limit per ticket.
    const QList<QList<int>> chunks = mediaexport::chunkForTickets(
        files, [&task](int i) { return task->items.at(i).bytes; }, task->ticketMaxBytes);
    QList<MediaTicketResult> granted;
    // Gives back the tickets already granted when a later one fails. With three chunks and a
    // refusal on the third, the first two are reported as cancelled.
    const auto handBack = [&granted, this] {
        for (const MediaTicketResult &t : granted) {
            try {
                async::detach(reportQuietly(apiService(), t.ticketId, keysOf(t)));
            } catch (...) {
            }
        }
    };
    try {
        const MediaExportApiService *service = apiService();
        for (const QList<int> &chunk : chunks) {
            QStringList keys;
            for (const int i : chunk)
                keys.append(task->items.at(i).key);
            const QList<qint64> cats{task->catId};
            auto asking = service->createTicket(cats, keys, quality);
            const MediaTicketResult r = co_await std::move(asking);
            if (!r.ok) {
                handBack();
                const QString message = text::trim(r.message.value_or(QString()));
                co_return message.isEmpty() ? QStringLiteral("服务暂时发不了下载凭证,稍后再试") : message;
            }
            granted.append(r);
        }
    } catch (const std::exception &e) {
        handBack();
        console(QStringLiteral("reissue: ") + errorText(e));
        co_return QStringLiteral("没连上服务器,稍后再试");
    }
    const qint64 at = now();
    QHash<QString, std::pair<MediaTicketItem, qint64>> byKey;
    for (const MediaTicketResult &t : granted) {
        // New tickets join the old ones in the map; each file finds its own expiry through its
        // `ticketId`.
        task->tickets.insert(t.ticketId, t.expiresAt.value_or(at + kDayMs));
        for (const MediaTicketItem &i : t.items)
            byKey.insert(i.key, {i, t.ticketId});
    }
    std::vector<bool> reissued(task->items.size(), false);
    for (const int i : files)
        reissued[i] = true;
    // As in `start`, files outside this renewal keep their names and the renewed ones choose
    // around them.
    QSet<QString> taken;
    taken.reserve(task->items.size());
    for (int i = 0; i < task->items.size(); ++i) {
        if (!reissued[i])
            taken.insert(task->items.at(i).relPath.toLower());
    }
    for (const int i : files) {
        ExportItem &item = task->items[i];
        const auto found = byKey.constFind(item.key);
        if (found == byKey.cend()) {
            item.state = ExportItemState::failed;
            item.retryable = false;
            // With ticket 0 `queueReport` ignores the file, so nothing more is reported for it
            // under the old ticket.
            item.ticketId = 0;
            item.error = QStringLiteral("这个文件读不到了");
            continue;
        }
        applyTicketItem(*task, i, found->first, found->second);
        ExportItem &applied = task->items[i];
        applied.relPath =
            mediaexport::uniqueName(applied.relPath, [&taken](const QString &p) { return taken.contains(p.toLower()); });
        applied.fileName = applied.relPath.mid(applied.relPath.lastIndexOf(u'/') + 1);
        taken.insert(applied.relPath.toLower());
        applied.lite = quality == QStringLiteral("lite");
    }
    persist();
    co_return std::nullopt;
}

// Closes a task whose files are all settled: sends the reports, writes the manifest, then tells
// `onFinished`. That order lets the receiver see whether the manifest was written.
QCoro::Task<> MediaExportCenter::finish(std::shared_ptr<ExportTask> task)
{
    // Set before the first suspension, so a `resume` during the closing steps finds the task no
    // longer live and leaves it alone.
    task->state = ExportTaskState::done;
    notify(true);
    auto flushing = flushReports();
    co_await std::move(flushing);
    if (task->manifest) {
        auto writing = writeManifest(task);
        co_await std::move(writing);
    }
    persist();
    // Told once per task: a finished task whose failures are retried does not call `onFinished`
    // again when it ends.
    if (!task->notified) {
        task->notified = true;
        if (onFinished)
            onFinished(task);
    }
    notify(true);
}

// Adds the files that are on disk to the folder's manifest. A failure is logged and leaves
// `manifestWritten` unset, but does not change the task's state.
QCoro::Task<> MediaExportCenter::writeManifest(std::shared_ptr<ExportTask> task)
{
    const Busy busy(this);
    QList<ManifestRow> rows;
    for (const ExportItem &i : task->items) {
        const bool listed = i.state == ExportItemState::done || (i.state == ExportItemState::skipped && i.existed);
        if (!listed)
            continue;
        ManifestRow r;
        r.file = i.relPath;
        r.date = i.day;
        // Missing or negative day numbers give an empty cell, while day 0 is written as "0".
        // Weights below 1 are left empty in the same way.
        r.day = i.dayNo && *i.dayNo >= 0 ? QString::number(*i.dayNo) : QString();
        r.recordType = i.recordType;
        r.weight = i.weightG && *i.weightG >= 1 && weightFormatter ? weightFormatter(double(*i.weightG)) : QString();
        r.note = i.note;
        r.link = i.lite ? i.liteUrl : i.rawUrl;
        rows.append(r);
    }
    if (rows.isEmpty())
        co_return;
    // Read, merged and written on a writer's thread (a manifest of 3,000 rows held the window's thread
    // for 14 to 85 ms), one manifest at a time: two exports into one folder that end together merge
    // into the same file, one after the other.
    QString failure;
    QFuture<void> writing = onDiskThread([layer = MediaFiles::held(), root = task->root, rows = std::move(rows), &failure] {
        static QMutex oneAtATime;
        const QMutexLocker locked(&oneAtATime);
        try {
            layer->makeDirs(root);
            QString path = mediaexport::joinExportPath(root, mediaexport::kManifestName);
            std::unique_ptr<QIODevice> existing;
            if (layer->exists(path)) {
                try {
                    // An existing manifest that cannot be opened is left alone; the rows go to a
                    // second file with the Beijing date and minute in its name.
                    existing = layer->openRead(path);
                } catch (const std::exception &) {
                    const QDateTime t = CalendarDate::beijingNow();
                    path = mediaexport::joinExportPath(root, QStringLiteral("清单_") + t.toString("yyyyMMdd_HHmm") +
                                                                 QStringLiteral(".csv"));
                }
            }
            // Read and written as it goes (a manifest of a hundred megabytes took gigabytes whole); one
            // edited out of the program's order is merged whole.
            const bool streamed = layer->writeStream(path, [&](const std::function<void(const QByteArray &)> &write) {
                return mediaexport::mergeManifestStream(existing.get(), rows, write);
            });
            if (!streamed) {
                // The reader is closed before the same file is read whole and written again.
                existing.reset();
                layer->writeText(path, mediaexport::mergeManifest(layer->readText(path), rows));
            }
        } catch (const std::exception &e) {
            failure = errorText(e);
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
    });
    co_await writing;
    if (!failure.isEmpty())
        console(QStringLiteral("manifest: ") + failure);
    else
        task->manifestWritten = true;
}

// Adds one file's outcome to the report of its ticket; `set` names the list it belongs to. Files
// without a ticket have nothing to report.
void MediaExportCenter::queueReport(const ExportTask &task, qint64 ticketId, const QString &key,
                                    QStringList PendingReport::*set)
{
    if (ticketId <= 0)
        return;
    auto found = std::find_if(m_reports.begin(), m_reports.end(), [ticketId](const auto &p) { return p.first == ticketId; });
    if (found == m_reports.end()) {
        PendingReport r;
        r.merchantId = task.merchantId;
        m_reports.append({ticketId, r});
        // Appending may move the list's storage, so the iterator is taken anew.
        found = m_reports.end() - 1;
    }
    found->second.add(set, key);
    // A running timer is not restarted, so a steady flow of finished files cannot keep putting the
    // report off.
    if (!m_flushTimer.isActive())
        m_flushTimer.start(timing.flushMs);
}

// Merges instead of replacing, since new outcomes for the same ticket may have been queued while
// this report was being sent.
void MediaExportCenter::putBack(qint64 ticketId, const PendingReport &report)
{
    auto found = std::find_if(m_reports.begin(), m_reports.end(), [ticketId](const auto &p) { return p.first == ticketId; });
    if (found == m_reports.end())
        m_reports.append({ticketId, report});
    else
        found->second.merge(report);
}

// Sends the waiting reports one ticket at a time and queues again what could not be sent. It
// starts no timer for those; they go with the next flush.
QCoro::Task<> MediaExportCenter::flushReports()
{
    const Busy busy(this);
    m_flushTimer.stop();
    const qint64 current = merchantId ? merchantId() : 0;
    // Taken out in one step: outcomes that arrive during a request collect in a fresh `m_reports`
    // and are not lost.
    const QList<std::pair<qint64, PendingReport>> taken = std::exchange(m_reports, {});
    // What is being sent stays in the stored queue until the service took it.
    m_sending += taken;
    const auto sent = [this](const std::pair<qint64, PendingReport> &entry) {
        const auto at = std::find(m_sending.begin(), m_sending.end(), entry);
        if (at != m_sending.end())
            m_sending.erase(at);
    };
    for (const auto &entry : taken) {
        const auto &[ticketId, report] = entry;
        if (report.isEmpty()) {
            sent(entry);
            continue;
        }
        // A report goes out under its own account. With account 7 signed in, one made by 9 is kept
        // for later; 0 on either side means unknown and does not hold it back.
        if (current != 0 && report.merchantId != 0 && current != report.merchantId) {
            putBack(ticketId, report);
            sent(entry);
            continue;
        }
        try {
            const MediaExportApiService *service = apiService();
            auto reporting = service->reportTicket(ticketId, report.cancelled, report.done, report.failed,
                                                   report.skipped);
            co_await std::move(reporting);
        } catch (const std::exception &e) {
            console(QStringLiteral("report ") + QString::number(ticketId) + QStringLiteral(": ") + errorText(e));
            putBack(ticketId, report);
        }
        sent(entry);
    }
    if (!m_reports.isEmpty())
        persist();
}

// Joins what is being sent with what waits, so the stored copy covers reports the service has not
// yet confirmed.
QList<std::pair<qint64, PendingReport>> MediaExportCenter::pendingReports() const
{
    QList<std::pair<qint64, PendingReport>> out = m_sending;
    for (const auto &[id, r] : m_reports) {
        auto found = std::find_if(out.begin(), out.end(), [id = id](const auto &p) { return p.first == id; });
        if (found == out.end())
            out.append({id, r});
        else
            found->second.merge(r);
    }
    return out;
}

// Stops a task and returns its running files to pending. The state changes before the tokens are
// cancelled, so workers that wake up find the task stopped and end.
void MediaExportCenter::pause(ExportTask &task, ExportPause reason)
{
    task.state = ExportTaskState::paused;
    task.pause = reason;
    // `value` gives a copy of the list; `fetchOne` removes its token when it ends, which must not
    // disturb this loop.
    for (const auto &token : m_cancelTokens.value(task.id))
        token->cancel(QStringLiteral("pause"));
    for (ExportItem &i : task.items) {
        if (i.state == ExportItemState::running) {
            i.state = ExportItemState::pending;
            i.progress = 0;
            i.received = 0;
        }
    }
    notify(true);
    persist();
}

// Works for paused and running tasks; a running one meets the guard in `run`. Files whose tickets
// expired during the pause are renewed at the start of the round.
QCoro::Task<> MediaExportCenter::resume(QString id)
{
    const auto task = find(id);
    if (!task || !isLive(*task))
        co_return;
    task->state = ExportTaskState::running;
    task->pause = ExportPause::none;
    notify(true);
    async::detach(run(task));
}

// Ends a task for good but keeps what was downloaded: finished files stay on disk and still go
// into the manifest. The rest, retryable failures included, is reported as cancelled.
QCoro::Task<> MediaExportCenter::cancel(QString id)
{
    const Busy busy(this);
    const auto task = find(id);
    if (!task)
        co_return;
    for (const auto &token : m_cancelTokens.value(task->id))
        token->cancel(QStringLiteral("cancel"));
    for (ExportItem &i : task->items) {
        const bool open = i.state == ExportItemState::pending || i.state == ExportItemState::running ||
                          (i.state == ExportItemState::failed && i.retryable);
        if (!open)
            continue;
        i.state = ExportItemState::cancelled;
        i.progress = 0;
        queueReport(*task, i.ticketId, i.key, &PendingReport::cancelled);
    }
    task->state = ExportTaskState::cancelled;
    task->pause = ExportPause::none;
    notify(true);
    auto flushing = flushReports();
    co_await std::move(flushing);
    if (task->manifest) {
        auto writing = writeManifest(task);
        co_await std::move(writing);
    }
    notify(true);
    persist();
}

// Makes the retryable failures pending and runs the task again, even one that was done. Final
// failures stay as they are, and with nothing to retry the task is untouched.
QCoro::Task<> MediaExportCenter::retryFailed(QString id)
{
    const auto task = find(id);
    if (!task)
        co_return;
    int again = 0;
    for (ExportItem &i : task->items) {
        if (i.state == ExportItemState::failed && i.retryable) {
            i.state = ExportItemState::pending;
            i.error.reset();
            ++again;
        }
    }
    if (again == 0)
        co_return;
    task->state = ExportTaskState::running;
    task->pause = ExportPause::none;
    notify(true);
    persist();
    async::detach(run(task));
}

// Changes the folder for files fetched from now on. Finished files are not moved, and a download
// under way keeps the target it began with.
QCoro::Task<> MediaExportCenter::relocate(QString id, QString root)
{
    const Busy busy(this);
    const auto task = find(id);
    if (!task)
        co_return;
    task->root = root;
    persist();
    if (isLive(*task)) {
        auto resuming = resume(id);
        co_await std::move(resuming);
    }
}

// Answers nothing on success, else a text for the user. Files being downloaded at the time keep
// their quality; just the pending ones and retryable failures are switched.
QCoro::Task<std::optional<QString>> MediaExportCenter::switchRemainingToLite(QString id)
{
    const Busy busy(this);
    const auto task = find(id);
    if (!task)
        co_return QStringLiteral("任务不在了");
    QList<int> rest;
    for (int i = 0; i < task->items.size(); ++i) {
        const ExportItem &item = task->items.at(i);
        if (item.state == ExportItemState::pending || (item.state == ExportItemState::failed && item.retryable))
            rest.append(i);
    }
    if (rest.isEmpty())
        co_return QStringLiteral("没有剩下的了");
    for (const int i : rest)
        queueReport(*task, task->items.at(i).ticketId, task->items.at(i).key, &PendingReport::cancelled);
    auto flushing = flushReports();
    co_await std::move(flushing);
    auto issuing = reissue(task, rest, QStringLiteral("lite"));
    const std::optional<QString> failure = co_await std::move(issuing);
    if (failure)
        co_return *failure;
    // Set after the tickets are granted, so a refusal leaves the task on its former quality.
    // `resume` ignores tasks that are not live, which is why a done one is set running first.
    task->quality = QStringLiteral("lite");
    // A finished task whose failures were switched runs again, as a retry does.
    if (task->state == ExportTaskState::done)
        task->state = ExportTaskState::running;
    auto resuming = resume(id);
    co_await std::move(resuming);
    co_return std::nullopt;
}

// Takes an ended task off the list; a live one must be cancelled first. Its queued reports are
// kept apart from the task and are still sent.
void MediaExportCenter::dismiss(const QString &id)
{
    const auto task = find(id);
    if (!task || isLive(*task))
        return;
    tasks.removeOne(task);
    notify(true);
    persist();
}

QList<std::shared_ptr<ExportTask>> MediaExportCenter::unfinished() const
{
    QList<std::shared_ptr<ExportTask>> out;
    for (const auto &t : tasks) {
        if (t->unfinished())
            out.append(t);
    }
    return out;
}

// Tasks to offer after a restart or a new sign-in: held back for that reason, with files left, and
// of the current account. An account of 0 on either side counts as a match.
QList<std::shared_ptr<ExportTask>> MediaExportCenter::resumable() const
{
    const qint64 current = merchantId ? merchantId() : 0;
    QList<std::shared_ptr<ExportTask>> out;
    for (const auto &t : tasks) {
        if (t->state != ExportTaskState::paused || t->pause != ExportPause::relaunch || t->pendingCount() == 0)
            continue;
        if (current == 0 || t->merchantId == 0 || current == t->merchantId)
            out.append(t);
    }
    return out;
}

QCoro::Task<> MediaExportCenter::dropResumable()
{
    const Busy busy(this);
    // `resumable` returns a list of its own, so the state changes made by `cancel` do not affect
    // this loop.
    for (const auto &t : resumable()) {
        auto cancelling = cancel(t->id);
        co_await std::move(cancelling);
    }
}

// Marks tasks so that `resumable` offers them later. Pauses for access or space keep their reason
// and are therefore not offered.
void MediaExportCenter::holdForSessionEnd()
{
    for (const auto &t : tasks) {
        if (t->state == ExportTaskState::running)
            pause(*t, ExportPause::relaunch);
        else if (t->state == ExportTaskState::paused && t->pause == ExportPause::none)
            t->pause = ExportPause::relaunch;
    }
    notify(true);
    persist();
}

QCoro::Task<> MediaExportCenter::pauseAllForExit()
{
    const Busy busy(this);
    for (const auto &t : tasks) {
        if (t->state == ExportTaskState::running)
            pause(*t, ExportPause::relaunch);
        else if (t->state == ExportTaskState::paused && t->pause == ExportPause::none)
            t->pause = ExportPause::relaunch;
    }
    // The reports get a short while; what is not taken by then stays stored.
    auto promise = std::make_shared<QPromise<void>>();
    // The timer and the flush race to finish the promise; the flag makes the slower one do
    // nothing.
    auto settled = std::make_shared<bool>(false);
    const auto settle = [promise, settled] {
        if (*settled)
            return;
        *settled = true;
        promise->finish();
    };
    QFuture<void> future = promise->future();
    promise->start();
    QTimer::singleShot(timing.exitReportMs, this, settle);
    // The center and the callback are passed as parameters, not captured: the lambda object is
    // gone before the coroutine ends, while parameters live in its frame.
    async::detach([](MediaExportCenter *self, std::function<void()> done) -> QCoro::Task<> {
        try {
            auto flushing = self->flushReports();
            co_await std::move(flushing);
        } catch (...) {
        }
        done();
    }(this, settle));
    co_await future;
    // Written directly, because a write left to the timer might not happen before the program
    // ends.
    auto storing = persistNow();
    co_await std::move(storing);
}

// Emits `changed` at most about once per interval unless forced. A change that comes too early
// starts the timer, so the last one of a burst is still shown.
void MediaExportCenter::notify(bool force)
{
    const qint64 at = monotonic().elapsed();
    if (force || at - m_lastNotify >= timing.notifyMs) {
        m_notifyTimer.stop();
        m_lastNotify = at;
        Q_EMIT changed();
        return;
    }
    if (!m_notifyTimer.isActive())
        m_notifyTimer.start(timing.notifyMs);
}

// The queue is written an interval after the first change since the last write: a change while the
// timer runs leaves it running, so a running export's files, each a change, are written at least every
// interval (a timer started again at every file wrote the queue only once the files paused, and a
// crash in the middle of an export lost all its progress). The write holds the window's thread (three
// exports of 3,000 files: some 140 ms), so the interval is at least ten times the last write's time.
void MediaExportCenter::persist()
{
    if (!persistEnabled || m_persistTimer.isActive())
        return;
    // A last write of 140 ms gives 1,400 ms, raised to `persistMs` if that is longer; one of 7,000
    // ms would give 70,000 and is held at 60,000. `persistMs` must not exceed 60,000, as `clamp`
    // needs its bounds in order.
    m_persistTimer.start(int(std::clamp<qint64>(10 * m_lastPersistMs, timing.persistMs, 60'000)));
}

KvBox *MediaExportCenter::openedBox()
{
    return StoragePaths::box(kBoxName);
}

// Writes the queue now and replaces any write the timer had planned. Failures are logged, not
// thrown, and the state stays in memory for the next write.
QCoro::Task<> MediaExportCenter::persistNow()
{
    const Busy busy(this);
    if (!persistEnabled)
        co_return;
    m_persistTimer.stop();
    QPointer<MediaExportCenter> self(this);
    try {
        if (!m_boxOpened) {
            auto opening = StoragePaths::open(kBoxName);
            co_await std::move(opening);
            if (!self)
                co_return;
            m_boxOpened = true;
        }
        KvBox *box = openedBox();
        if (!box)
            throw StateError(QStringLiteral("no container"));
        // What the last run stored is read in before anything overwrites it.
        if (!m_read)
            readStored(box);
        QElapsedTimer writing;
        writing.start();
        box->put(kKey, snapshot());
        const bool written = box->flush();
        // Feeds the interval that `persist` chooses next.
        m_lastPersistMs = writing.elapsed();
        if (!written)
            throw PlainException(QStringLiteral("the container was not written"));
    } catch (const std::exception &e) {
        console(QStringLiteral("persist: ") + errorText(e));
    }
}

QJsonObject MediaExportCenter::snapshot() const
{
    QJsonArray list;
    QList<std::shared_ptr<ExportTask>> finished;
    for (const auto &t : tasks) {
        if (isLive(*t))
            list.append(t->toJson());
        else
            finished.append(t);
    }
    // Keeps the last five ended tasks: with 8 the loop starts at 3, with 2 the difference is -3
    // and `max` makes it 0.
    for (qsizetype i = std::max<qsizetype>(0, finished.size() - 5); i < finished.size(); ++i)
        list.append(finished.at(i)->toJson());
    QJsonObject reports;
    for (const auto &[id, r] : pendingReports())
        reports.insert(QString::number(id), r.toJson());
    return QJsonObject{{"tasks", list}, {"reports", reports}};
}

void MediaExportCenter::readStored(KvBox *box)
{
    // Set before looking at the content, so an empty or malformed document is not read again
    // later, over newer state.
    m_read = true;
    const QJsonValue stored = box->value(kKey);
    if (!stored.isObject())
        return;
    const QJsonObject doc = stored.toObject();
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    for (const QJsonValue &v : doc.value(QLatin1String("tasks")).toArray()) {
        if (!v.isObject())
            continue;
        std::shared_ptr<ExportTask> t;
        try {
            int skipped = 0;
            t = std::make_shared<ExportTask>(ExportTask::fromJson(v.toObject(), &skipped));
            if (skipped > 0)
                console(QStringLiteral("restore: ") + QString::number(skipped) + QStringLiteral(" broken files left out"));
        } catch (const std::exception &e) {
            console(QStringLiteral("restore: ") + errorText(e));
            continue; // one broken task does not cost the others
        }
        // A task already in the list belongs to this run and wins over its stored copy.
        if (t->id.isEmpty() || find(t->id))
            continue;
        const bool live = isLive(*t);
        // Ended tasks older than seven days are dropped; live ones return whatever their age.
        if (!live && at - t->createdAt.toMSecsSinceEpoch() > 7 * kDayMs)
            continue;
        // Treated as already announced, so `onFinished` does not fire for restored tasks.
        t->notified = true;
        t->hidden = !live;
        // No round is running for a restored task, so it comes back paused and waits for the
        // user's choice.
        if (t->state == ExportTaskState::running) {
            t->state = ExportTaskState::paused;
            t->pause = ExportPause::relaunch;
        } else if (t->state == ExportTaskState::paused && t->pause == ExportPause::none) {
            t->pause = ExportPause::relaunch;
        }
        tasks.append(t);
    }
    const QJsonObject reports = doc.value(QLatin1String("reports")).toObject();
    for (auto r = reports.begin(); r != reports.end(); ++r) {
        bool ok = false;
        const qint64 id = r.key().toLongLong(&ok, 10);
        if (!ok || id < 1 || !r.value().isObject())
            continue;
        try {
            // Merged, because this run may already have queued outcomes for the same ticket.
            putBack(id, PendingReport::fromJson(r.value().toObject()));
        } catch (const std::exception &e) {
            console(QStringLiteral("restore: ") + errorText(e));
        }
    }
}

// Reads the last run's queue once. `persistNow` may have read it earlier, which `m_read` tells;
// both paths must keep that order, or the first write would erase the stored tasks.
QCoro::Task<> MediaExportCenter::restore()
{
    const Busy busy(this);
    if (m_restored)
        co_return;
    m_restored = true;
    if (!persistEnabled)
        co_return;
    QPointer<MediaExportCenter> self(this);
    try {
        if (!m_boxOpened) {
            auto opening = StoragePaths::open(kBoxName);
            co_await std::move(opening);
            if (!self)
                co_return;
            m_boxOpened = true;
        }
        KvBox *box = openedBox();
        if (box && !m_read)
            readStored(box);
    } catch (const std::exception &e) {
        console(QStringLiteral("restore: ") + errorText(e));
    }
    // Reports left from the last run get their own delay; a flush already planned will carry them
    // anyway.
    if (!m_reports.isEmpty() && !m_flushTimer.isActive())
        m_flushTimer.start(timing.restoreFlushMs);
    notify(true);
}
