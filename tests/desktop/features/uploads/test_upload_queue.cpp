/*
 * Runs an upload queue against a loopback server and checks the state, requests and stored results
 * of its tasks. Tests enqueue files, hold chosen server answers to freeze a task at a known point,
 * then pause, cancel or release and watch what follows. Holds are set before the files are
 * enqueued, since a request could otherwise be answered too early. The fixture supplies the queue,
 * the object store and the server, whose request counts show whether something was sent again or
 * not sent at all. State changes arrive through the event loop, so results that take time are
 * polled with QTRY macros or awaited.
 */
#include "desktop/app/backend/backend.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/data/services/upload/upload_resume_store.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QImage>
#include <QPromise>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include <qcoro/qcorofuture.h>

using namespace mewstead::test;

namespace {
// One byte over 10 MiB (10,485,761 bytes). The tests below count exactly three part requests for a
// file of this size.
constexpr qint64 kThreeParts = 10 * 1'048'576 + 1;

// Reading the result of a failed completion rethrows the stored exception, and its text is
// returned. A completion that succeeded gives a null string.
QString failureOf(const UploadTaskPtr &task)
{
    try {
        task->completion().result();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
} // namespace

// Each private slot is one test. Apart from formatting, they all build their own fixture and
// queue, so no task carries over.
class TestUploadQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatting()
    {
        QCOMPARE(fmtBytes(1023), "1023 B");
        // Kilobytes are rounded to whole numbers: 1536 / 1024 = 1.5 becomes 2. Megabytes and
        // gigabytes keep one decimal.
        QCOMPARE(fmtBytes(1536), "2 KB");
        QCOMPARE(fmtBytes(1048576), "1.0 MB");
        QCOMPARE(fmtBytes(3LL * 1024 * 1024 * 1024), "3.0 GB");
        QCOMPARE(fmtEta(std::nullopt), "");
        QCOMPARE(fmtEta(59), "59s");
        QCOMPARE(fmtEta(60), "1m0s");
        // 125 seconds is 2 * 60 + 5. From 3600 on, the text changes to hours and minutes, so 3900
        // gives 1h5m.
        QCOMPARE(fmtEta(125), "2m5s");
        QCOMPARE(fmtEta(3600), "1h0m");
        QCOMPARE(fmtEta(3900), "1h5m");
        QCOMPARE(UploadCenter::_shortErr(QString(120, u'x')), QString(120, u'x'));
        // The limit is 120 characters before the ellipsis, so a shortened text is 121 characters
        // long and a text of exactly 120 stays whole.
        QCOMPARE(UploadCenter::_shortErr(QString(121, u'x')), QString(120, u'x') + "…");
        // The leading exception name is dropped and the transport error name is replaced by
        // readable text, while the message around them stays.
        QCOMPARE(UploadCenter::_shortErr("Exception: 上传失败: TransportError: HTTP 500"), "上传失败: 网络异常: HTTP 500");
        QCOMPARE(videoCoverUrl(" https://c/v.mp4 "), "https://c/v.mp4?ci-process=snapshot&time=1&format=jpg");
        // An address that already has a query is extended with & instead of a second question
        // mark. One that already carries ci-process is returned unchanged, and a local path is
        // only trimmed.
        QCOMPARE(videoCoverUrl("https://c/v.mp4?a=1"), "https://c/v.mp4?a=1&ci-process=snapshot&time=1&format=jpg");
        QCOMPARE(videoCoverUrl("https://c/v.mp4?ci-process=x"), "https://c/v.mp4?ci-process=x");
        QCOMPARE(videoCoverUrl(" /local/v.mp4"), "/local/v.mp4");
        QCOMPARE(videoCoverUrl(""), "");
    }

    void preboundEntriesAndTotals()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        QStringList attached;
        // The callback records the address it is given. Its co_return makes the lambda a
        // coroutine, although it never waits for anything.
        UploadTarget target = UploadTarget::callback("新宠物档案照片", [&attached](QString url) -> QCoro::Task<> {
            attached << url;
            co_return;
        });
        QSignalSpy changes(queue.get(), &UploadCenter::changed);
        const UploadTaskPtr known = queue->enqueuePrebound("a.jpg", target, "https://c/a.jpg");
        // Size and progress are checked before the event loop runs again: a prebound entry has no
        // bytes to send and counts as complete from the start.
        QCOMPARE(known->size, 0);
        QCOMPARE(known->progress, 1.0);
        QTRY_COMPARE(known->state, UploadState::done);
        QCOMPARE(attached, QStringList{"https://c/a.jpg"});
        // The address was known beforehand, so the task reached done without asking for upload
        // credentials.
        QCOMPARE(f.backend.server.count("/api/filems/sts"), 0);
        QVERIFY(changes.size() >= 3); // queued, running, done: every change of state notifies
        QCOMPARE(queue->aggregateProgress(), 1.0);

        // Both uploads are kept unanswered, so neither can finish while the total is checked.
        f.store.holdPuts(2);
        const UploadTaskPtr big = queue->enqueue("b.png", f.file("b.png", 3000));
        const UploadTaskPtr empty = queue->enqueue("e.png", f.file("e.png", 0));
        QTRY_COMPARE(f.backend.server.heldCount(), 2);
        // Set by hand to give the sum a known value: 3000 * 0.5 = 1500 over 3000 + 1. The finished
        // prebound entry is left out; at one byte it would have made this 1501 / 3002.
        big->progress = 0.5;
        QCOMPARE(queue->aggregateProgress(), 1500.0 / 3001.0); // an empty file weighs one byte
        queue->remove(big); // not ended: stays
        QCOMPARE(queue->tasks().size(), 3);
        f.backend.server.releaseHeld();
        QTRY_COMPARE(empty->state, UploadState::done);
        QTRY_COMPARE(big->state, UploadState::done);
        queue->remove(big);
        QCOMPARE(queue->tasks().size(), 2);
    }

    void threeRunAndTheOldestWaitingStartsNext()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        // Three holds cover the first running uploads, and the fourth catches the one that starts
        // after the cancel.
        f.store.holdPuts(4);
        QList<UploadTaskPtr> t;
        for (int i = 0; i < 4; ++i)
            t << queue->enqueue(QString("p%1.png").arg(i), f.file(QString("p%1.png").arg(i), 2000 + i));
        // Four files are queued but only three requests arrive, which shows the limit on running
        // tasks.
        QTRY_COMPARE(f.backend.server.heldCount(), 3);
        QCOMPARE(queue->tasks().first(), t[3]); // newest first
        QCOMPARE(t[3]->state, UploadState::queued);
        // The waiting task counts as active too: three running plus one queued.
        QCOMPARE(queue->activeCount(), 4);
        const UploadTaskPtr newer = queue->enqueue("p9.png", f.file("p9.png", 10));
        QCOMPARE(newer->state, UploadState::queued);

        // A small running file offers no pause.
        queue->pause(t[0]);
        QCOMPARE(t[0]->state, UploadState::uploading);
        await(queue->cancel(t[0]));
        QCOMPARE(t[0]->state, UploadState::canceled);
        QCOMPARE(failureOf(t[0]), "已取消");
        // The cancel frees one slot, and it goes to t[3], which has waited longer than the file
        // added after it.
        QTRY_COMPARE(t[3]->state, UploadState::uploading);
        // The three first requests plus the one from t[3]. The slots are full again, so the newer
        // file still has to wait.
        QTRY_COMPARE(f.store.count("put"), 4);
        QCOMPARE(newer->state, UploadState::queued);
        f.backend.server.releaseHeld();
        QTRY_COMPARE(newer->state, UploadState::done);
        QCOMPARE(queue->activeCount(), 0);
        // The canceled task does not keep the total below 1.
        QCOMPARE(queue->aggregateProgress(), 1.0);
        QCOMPARE(t[1]->completion().result(), *t[1]->cosUrl);
        // The path contains the current merchant id, 1024 here. The reuse test below switches it
        // to 2048 and finds that number in the path instead.
        QVERIFY(t[1]->cosUrl->contains("/mewstead-mini/1024/desk_"));
        queue->clearFinished();
        // Canceled tasks are cleared along with the done ones.
        QVERIFY(queue->tasks().isEmpty());
    }

    void retriesThenTheThirdFailureIsFinal()
    {
        UploadFixture f;
        // The argument is the base wait in milliseconds: the first retry comes after 1 s and the
        // second after 2 s, as the notes below say.
        auto queue = f.makeQueue(1000);
        // The times the service is asked, so the wait between attempts is measured where it happens
        // and not by how quickly this test gets to look under load.
        QElapsedTimer clock;
        clock.start();
        QList<qint64> asked;
        f.backend.server.on("GET", "/api/filems/sts", [&](const RecordedRequest &) {
            asked << clock.elapsed();
            return Answer::status(500);
        });
        const UploadTaskPtr task = queue->enqueue("a.png", f.file("a.png", 100));
        QTRY_COMPARE(task->attempts, 1);
        // A failed attempt that still has retries left puts the task back to queued and explains
        // the wait in its note, not yet in its error.
        QTRY_COMPARE(task->state, UploadState::queued);
        QCOMPARE(task->note, std::optional<QString>("第1次失败,1s 后自动重试:网络错误: 服务器内部错误"));
        QTRY_COMPARE_WITH_TIMEOUT(task->attempts, 2, 10000);
        QTRY_COMPARE(asked.size(), 2); // the attempt counts as it starts, before its request arrives
        // The bound sits 100 ms below the nominal wait of 1000 ms, to leave room for timer and
        // clock tolerance. The second gap is checked the same way, with 1900 for 2000.
        QVERIFY2(asked[1] - asked[0] >= 900, qPrintable(QString::number(asked[1] - asked[0]))); // waited its turn
        QTRY_COMPARE(task->state, UploadState::queued);
        QCOMPARE(task->note, std::optional<QString>("第2次失败,2s 后自动重试:网络错误: 服务器内部错误"));
        QTRY_COMPARE_WITH_TIMEOUT(task->state, UploadState::failed, 10000);
        QCOMPARE(task->attempts, 3);
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked[2] - asked[1] >= 1900, qPrintable(QString::number(asked[2] - asked[1])));
        QCOMPARE(task->error, std::optional<QString>("网络错误: 服务器内部错误"));
        // Once the failure is final, the reason moves to the error and the retry note is removed.
        QVERIFY(!task->note);
        QCOMPARE(failureOf(task), "网络错误: 服务器内部错误");
        QCOMPARE(queue->failedCount(), 1);

        // A retry by hand after the service recovered; the completion keeps its failure.
        f.backend.server.on("GET", "/api/filems/sts", [&f](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"data", f.store.stsAnswer()}});
        });
        queue->retry(task);
        QTRY_COMPARE(task->state, UploadState::done);
        QCOMPARE(failureOf(task), "网络错误: 服务器内部错误");
    }

    void missingFileAndReadOnlyRefusal()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        f.backend.server.on("GET", "/api/admin/cats/detail/7", Answer::json(QJsonObject{{"data", QJsonObject{{"photos", QJsonArray{}}}}}));
        // The flag is set through a static function and so is not tied to this fixture. It has to
        // be switched back before other uploads rely on writing.
        Backend::setReadOnly(true);
        const UploadTaskPtr task = queue->enqueue("a.png", f.file("a.png", 100), UploadTarget::catPhoto(7, "团子"));
        QTRY_COMPARE(task->state, UploadState::failed);
        // A refusal for lack of rights is final at once. Waiting would not change it, so the
        // automatic retries are not used.
        QCOMPARE(task->attempts, 1);
        QCOMPARE(task->error, std::optional<QString>("只读账号,无编辑权限"));
        QVERIFY(task->cosUrl); // stored: a retry only applies the target
        // The refusal happens on the client: the request that would add the photo never reaches
        // the server.
        QCOMPARE(f.backend.server.count("POST", "/api/admin/cats/7/photos/add"), 0);
        Backend::setReadOnly(false);

        const UploadTaskPtr gone = queue->enqueue("x.png", f.backend.home.path("nothing.png"));
        // A missing file is still accepted into the queue with size 0, and the problem shows up
        // only when its attempt runs.
        QCOMPARE(gone->size, 0);
        QTRY_COMPARE(gone->attempts, 1);
        // Only the ending is compared, because a retry note puts the attempt number and the wait
        // in front of the reason.
        QTRY_COMPARE(gone->note.value_or(QString()).endsWith("文件不存在(可能已移动或无访问权限)"), true);
    }

    void instantReuseWithinThirtyDaysPerMerchant()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        const QString path = f.file("a.png", 5000);
        // The first upload really sends the file and leaves the entry that the next one reuses.
        const QString first = await(queue->enqueueAndWait("a.png", path));
        QCOMPARE(f.store.count("put"), 1);

        const UploadTaskPtr again = queue->enqueue("a.png", path);
        QTRY_COMPARE(again->state, UploadState::done);
        QCOMPARE(*again->cosUrl, first);
        QCOMPARE(again->note, std::optional<QString>("秒传 · 复用已上传文件"));
        QCOMPARE(again->progress, 1.0);
        // Still one stored request: the second task finished from the remembered address.
        QCOMPARE(f.store.count("put"), 1);

        // Another merchant never reuses this merchant's object.
        StorageService::write(StorageService::kMerchantId, 2048);
        const QString other = await(queue->enqueueAndWait("a.png", path));
        QVERIFY(other.contains("/mewstead-mini/2048/"));
        QCOMPARE(f.store.count("put"), 2);

        // An entry older than 30 days is dropped and the file sent again.
        StorageService::write(StorageService::kMerchantId, 1024);
        KvBox *box = StoragePaths::box("mewstead_upload_quick");
        // All remembered entries are rewritten with a time 2,592,060,000 ms ago, which is 30 days
        // (2,592,000,000 ms) plus one minute. The loop runs over a separate list of keys, so
        // writing to the box does not disturb it.
        for (const QString &key : box->all().keys())
            box->put(key, QString::fromUtf8(QJsonDocument(QJsonObject{{"url", first}, {"ts", QDateTime::currentMSecsSinceEpoch() - 2'592'060'000LL}}).toJson()));
        const QString fresh = await(queue->enqueueAndWait("a.png", path));
        // Sending the same file again gives a new address, so it does not overwrite the earlier
        // object.
        QVERIFY(fresh != first);
        QCOMPARE(f.store.count("put"), 3);
    }

    void largePhotoGoesAsItsSmallerCopy()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        const QString path = f.backend.home.path("files/photo.bmp");
        // At three bytes a pixel the bitmap takes about 1200 * 900 * 3 = 3,240,000 bytes, well
        // over the 1,572,864 checked below.
        QImage image(1200, 900, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        QVERIFY(image.save(path, "BMP"));
        QVERIFY(QFileInfo(path).size() > 1'572'864);
        // Other copies may already lie in the temporary folder, so the listing is compared with
        // its earlier state and not with an empty one.
        const QStringList before = QDir(QDir::tempPath()).entryList({"upcmp_*"});
        const QString url = await(queue->enqueueAndWait("photo.bmp", path), 30000);
        QVERIFY2(url.endsWith(".jpg"), qPrintable(url));
        QCOMPARE(f.store.lastContentType(), "image/jpeg");
        // Removing the endpoint from the address leaves the object's path, by which the store
        // looks up the size it received.
        QVERIFY(f.store.objectSize(url.mid(f.store.endpoint().size())) < QFileInfo(path).size());
        QCOMPARE(QDir(QDir::tempPath()).entryList({"upcmp_*"}), before); // the copy is deleted
    }

    void cancelIsRefusedOnceTheTargetIsApplied()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        // The promise holds the target open until the test finishes it. QPromise can only be
        // moved, so a shared pointer lets the copyable callback and the test use the same one.
        auto gate = std::make_shared<QPromise<void>>();
        gate->start();
        QStringList attached;
        UploadTarget target = UploadTarget::callback("表单图片", [gate, &attached](QString url) -> QCoro::Task<> {
            QFuture<void> open = gate->future();
            co_await open;
            attached << url;
        });
        QSignalSpy published(queue.get(), &UploadCenter::taskDone);
        const UploadTaskPtr task = queue->enqueue("a.png", f.file("a.png", 100), target);
        // The flag turns true only when the file is stored and the callback is waiting at the
        // gate, which is the moment from which a cancel comes too late.
        QTRY_VERIFY(task->applyingTarget);
        // The cancel returns without effect. The task goes on and, once the gate opens, ends as
        // done with its address applied once.
        await(queue->cancel(task));
        QCOMPARE(task->state, UploadState::uploading);
        gate->finish();
        QTRY_COMPARE(task->state, UploadState::done);
        QCOMPARE(attached.size(), 1);
        QCOMPARE(task->completion().result(), attached.first());
        QTRY_COMPARE(published.size(), 1);
    }

    void pauseAllForExitKeepsLargeUploadsResumable()
    {
        UploadFixture f;
        const QString big = f.file("big.mp4", kThreeParts);
        QString storedKey;
        {
            // The inner scope destroys the first queue, so the second can learn of the unfinished
            // upload only from what was saved.
            auto queue = f.makeQueue();
            f.store.holdPart(2);
            f.store.holdPuts(2);
            const UploadTaskPtr large = queue->enqueue("big.mp4", big);
            const UploadTaskPtr small = queue->enqueue("s.png", f.file("s.png", 100));
            const UploadTaskPtr small2 = queue->enqueue("s2.png", f.file("s2.png", 101));
            const UploadTaskPtr waiting = queue->enqueue("w.png", f.file("w.png", 102));
            QTRY_COMPARE_WITH_TIMEOUT(f.store.count("part"), 3, 10000);
            // One held part plus two held small uploads. These tasks fill the three slots, so the
            // fourth file is still waiting when the exit begins.
            QTRY_COMPARE(f.backend.server.heldCount(), 3);
            QTRY_VERIFY(large->canPause());
            QVERIFY(queue->hasActive());
            // Each task settles by what can be kept: the large upload pauses, the small running
            // ones are canceled because a single request cannot be continued, and the waiting one
            // stays queued.
            await(queue->pauseAllForExitAndSettle());
            QCOMPARE(large->state, UploadState::paused);
            QCOMPARE(small->state, UploadState::canceled);
            QCOMPARE(small2->state, UploadState::canceled);
            QCOMPARE(waiting->state, UploadState::queued);
            QCOMPARE(queue->pausedCount(), 1);
            f.backend.server.cutHeld();
        }
        auto queue = f.makeQueue();
        QCOMPARE(await(queue->pendingResumeCount()), 1);
        await(queue->enqueueAndWait("big.mp4", big), 20000);
        // Counted over both queues: the multipart upload was started once, and part 1, finished
        // before the exit, was not sent again.
        QCOMPARE(f.store.count("initiate"), 1);
        QCOMPARE(f.store.partRequests(1), 1);
    }

    void aLargeFilePausesWhileItIsStillPrepared()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        // Holding the credentials keeps the task running before any multipart upload exists.
        f.backend.server.on("GET", "/api/filems/sts", [&f](const RecordedRequest &) {
            return Answer::json(QJsonObject{{QStringLiteral("data"), f.store.stsAnswer()}}).held();
        });
        const UploadTaskPtr large = queue->enqueue("big.mp4", f.file("big.mp4", kThreeParts));
        QTRY_COMPARE(f.backend.server.heldCount(), 1); // the run waits for its credentials
        QCOMPARE(large->state, UploadState::uploading);
        QVERIFY(large->canPause());
        // The pause is asked for in the middle of preparation. When the credentials arrive, the
        // run has to stop as paused and not go on to start a multipart upload.
        queue->pause(large);
        f.backend.server.releaseHeld();
        QTRY_COMPARE(large->state, UploadState::paused);
        QCOMPARE(large->note.value_or(QString()), QStringLiteral("已暂停 · 进度已保存"));
        QCOMPARE(f.store.count("initiate"), 0);
    }

    void aLargePhotoSentAsOneSmallCopyOffersNoPause()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        const QString path = f.backend.home.path("files/wide.bmp");
        // About 2000 * 1800 * 3 = 10,800,000 bytes, so the original exceeds 10 MiB. What decides
        // about pausing is the copy that is sent, not the size of the original.
        QImage image(2000, 1800, QImage::Format_RGB32);
        image.fill(qRgb(120, 90, 60));
        QVERIFY(image.save(path, "BMP"));
        QVERIFY(QFileInfo(path).size() > 10'485'760);
        f.store.holdPuts(1);
        const UploadTaskPtr task = queue->enqueue("wide.bmp", path);
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.server.heldCount(), 1, 20000); // the small copy is being sent
        QVERIFY(!task->canPause());
        queue->pause(task); // nothing of a single request could be kept
        f.backend.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(task->state, UploadState::done, 10000);
        QCOMPARE(f.store.count("initiate"), 0);
    }

    void cancelLeavesARecordAnotherTaskStillNeeds()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        const QString big = f.file("big.mp4", kThreeParts);
        // The held part keeps the first task unfinished, and the two held small uploads take the
        // remaining slots, so the second task for the same file cannot start.
        f.store.holdPart(2);
        f.store.holdPuts(2);
        const UploadTaskPtr first = queue->enqueue("big.mp4", big);
        queue->enqueue("s1.png", f.file("s1.png", 10));
        queue->enqueue("s2.png", f.file("s2.png", 11));
        const UploadTaskPtr second = queue->enqueue("big.mp4", big);
        queue->pause(second); // queued → paused, not yet fingerprinted
        QCOMPARE(second->state, UploadState::paused);
        QTRY_COMPARE_WITH_TIMEOUT(f.store.count("part"), 3, 10000);
        QTRY_VERIFY(first->canPause());
        queue->pause(first);
        QTRY_COMPARE(first->state, UploadState::paused);
        f.backend.server.releaseHeld();
        // Both tasks depend on the same saved upload. Canceling the first must neither abort it on
        // the store nor delete its record while the second is paused.
        await(queue->cancel(first));
        QCOMPARE(f.store.count("abort"), 0);
        QCOMPARE(await(queue->pendingResumeCount()), 1);
        queue->resumeTask(second);
        QTRY_COMPARE_WITH_TIMEOUT(second->state, UploadState::done, 20000);
        // The second task continued the upload begun by the first, so it was started only once.
        QCOMPARE(f.store.count("initiate"), 1);
    }
};
// The class has Q_OBJECT inside a .cpp file, so its generated moc code is included after the
// definition.
MEWSTEAD_TEST(TestUploadQueue)
#include "test_upload_queue.moc"
