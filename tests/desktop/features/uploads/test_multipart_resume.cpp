/*
 * Runs multipart uploads against the fake store and checks what survives a pause, a restart and
 * storage faults. The early tests take the fingerprint, the resume record and its store by
 * themselves; the later ones put files through a queue and look at the store's request counters
 * and the finished object. The record on disk, found by merchant and fingerprint, links one queue
 * to the next. Fixture and store outlive the queues of a test, so the counters add up over both
 * runs.
 */
#include "shared/data/services/upload/cos_multipart_upload_service.h"
#include "shared/core/storage/kv_box.h"
#include "shared/data/services/upload/file_api_service.h"
#include "shared/data/services/upload/upload_resume_store.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

namespace {
constexpr qint64 kMiB = 1'048'576;
// Parts are 5 MiB, so 10,485,761 bytes make two full parts and a third of one byte: the smallest
// file that goes up in three.
constexpr qint64 kThreeParts = 10 * kMiB + 1;

// Records are kept per merchant: the fixture's id, a colon, then the fingerprint. The key must
// match the queue's exactly, or a test would look at no record.
QString keyOf(const QString &path)
{
    return QStringLiteral("1024:") + await(computeFileFingerprint(path));
}

void writeRecord(UploadFixture &f, const ResumeRecord &r)
{
    ResumeStore store(f.backend.home.documents());
    await(store.save(r));
}

// load passes over expired and unreadable records, so an empty result means no usable record, not
// that nothing was ever saved.
std::optional<ResumeRecord> readRecord(UploadFixture &f, const QString &key)
{
    ResumeStore store(f.backend.home.documents());
    return await(store.load(key));
}

// Takes for granted that the URL begins with the endpoint. The slash after it stays, as in
// /k/a.mp4, because the store's keys begin with one.
QString uploadedKey(const QString &url, const FakeObjectStore &store)
{
    return url.mid(store.endpoint().size());
}

// Starts a three-part upload with part 2 held, pauses it once parts 1 and 3
// are stored, and returns with the task paused (the queue is destroyed: a restart).
void pausedUpload(UploadFixture &f, const QString &path, QString *objectKey)
{
    // The QTRY and QVERIFY macros return from the function they stand in, which must be void; so
    // the key comes back through a pointer, which may be null.
    auto queue = f.makeQueue();
    f.store.holdPart(2);
    UploadTaskPtr task = queue->enqueue("big.mp4", path);
    // Parts 1 and 3 are answered; part 2 hangs.
    QTRY_COMPARE_WITH_TIMEOUT(f.store.count("part"), 3, 10000);
    // Three requests seen does not mean two parts saved. The pause has to wait for the record, or
    // a part could be sent again later and the counts would be off. Until the first save, value_or
    // supplies a record with no parts.
    QTRY_COMPARE_WITH_TIMEOUT(readRecord(f, keyOf(path)).value_or(ResumeRecord{}).parts.size(), 2, 5000);
    QVERIFY2(task->canPause(), "pause offered while the multipart transfer runs");
    queue->pause(task);
    QTRY_COMPARE_WITH_TIMEOUT(task->state, UploadState::paused, 5000);
    QCOMPARE(task->note, std::optional<QString>(QStringLiteral("已暂停 · 进度已保存")));
    // The held request is dropped only after the pause has settled, so that the task cannot take
    // the cut for a failed part and send it again.
    f.backend.server.cutHeld();
    queue.reset();
    if (objectKey)
        *objectKey = readRecord(f, keyOf(path)).value_or(ResumeRecord{}).cosKey;
}
} // namespace

class TestMultipartResume : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fingerprintReadsHeadAndTail_data()
    {
        // The sizes lie on both sides of the limit: up to one MiB the whole file is hashed, above
        // it the first and the last MiB. At one MiB and a byte these overlap; at three MiB the
        // middle is left out.
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one MiB") << kMiB;
        QTest::newRow("one MiB and a byte") << kMiB + 1;
        QTest::newRow("three MiB") << 3 * kMiB;
    }
    void fingerprintReadsHeadAndTail()
    {
        QFETCH(qint64, size);
        TempHome home;
        const QString path = home.path("f.bin");
        QByteArray bytes(size, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, which does not divide a MiB, so head and tail
        // differ and swapping them would change the hash.
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + 7) % 251);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        const QByteArray digested = size > kMiB ? bytes.left(kMiB) + bytes.right(kMiB) : bytes;
        const QString mtime = QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
        const QString expected = QString::number(size) + "-" + mtime + "-" +
                                 QCryptographicHash::hash(digested, QCryptographicHash::Md5).toHex();
        QCOMPARE(await(computeFileFingerprint(path)), expected);

        // A new modification time is a new file.
        QFile touch(path);
        // ReadWrite keeps the contents, whereas WriteOnly would empty the file; so size and hash
        // stay and the time alone makes the fingerprint differ.
        touch.open(QIODevice::ReadWrite);
        touch.setFileTime(QDateTime::fromMSecsSinceEpoch(1'600'000'000'000), QFileDevice::FileModificationTime);
        touch.close();
        QVERIFY(await(computeFileFingerprint(path)) != expected);
        QVERIFY_THROWS_EXCEPTION(PlainException, await(computeFileFingerprint(home.path("missing"))));
    }

    void recordsReadLeniently()
    {
        // Three flaws that must not cost the record: 10.7 is cut to 10, the part named x is no
        // number and part 2 has a null tag, so part 1 alone remains.
        const QJsonObject full{{"fingerprint", "fp"}, {"cos_key", "/k"}, {"upload_id", "u"}, {"file_size", 10.7},
                               {"part_size", 5}, {"parts", QJsonObject{{"1", "e1"}, {"x", "bad"}, {"2", QJsonValue()}}},
                               {"created_at_ms", 42}};
        const auto fromText = ResumeRecord::fromJson(QString::fromUtf8(QJsonDocument(full).toJson()));
        QVERIFY(fromText);
        QCOMPARE(fromText->fileSize, 10);
        QCOMPARE(fromText->parts, (QMap<int, QString>{{1, "e1"}}));
        QVERIFY(ResumeRecord::fromJson(full));
        QJsonObject noId = full;
        noId.remove("upload_id");
        QVERIFY(!ResumeRecord::fromJson(noId));
        QVERIFY(!ResumeRecord::fromJson(QStringLiteral("{not json")));
        QVERIFY(!ResumeRecord::fromJson(12));
        const QJsonObject written = fromText->withParts({{1, "a"}, {2, "b"}}).toJson();
        QCOMPARE(written.value("parts").toObject().keys(), (QStringList{"1", "2"}));
    }

    void storeDropsExpiredAndUnreadable()
    {
        TempHome home;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            ResumeStore store(home.documents());
            ResumeRecord r;
            r.cosKey = "/k";
            r.uploadId = "u";
            r.fingerprint = "old";
            // One second past the limit is expired; the fresh record below has a minute left,
            // enough for a slow run.
            r.createdAtMs = now - ResumeStore::kMaxAgeMs - 1000;
            await(store.save(r));
            r.fingerprint = "fresh";
            r.createdAtMs = now - ResumeStore::kMaxAgeMs + 60'000;
            await(store.save(r));
        }
        {
            // Written past ResumeStore to get incomplete entries in. The one named broken lacks
            // the upload id and must go; the one named object lacks sizes and parts and must still
            // load.
            KvBox box(ResumeStore::kContainer, home.documents());
            box.load();
            box.put("broken", QJsonObject{{"fingerprint", "broken"}, {"cos_key", "/k"}});
            box.put("object", QJsonObject{{"fingerprint", "object"}, {"cos_key", "/k"}, {"upload_id", "u"},
                                          {"created_at_ms", now}});
            box.flush();
        }
        ResumeStore store(home.documents());
        QVERIFY(!await(store.load("old")));
        QVERIFY(await(store.load("fresh")));
        QVERIFY(await(store.load("object")));
        QVERIFY(!await(store.load("broken")));
        QCOMPARE(await(store.all()).size(), 2);
        store.flush();
        QFile file(home.documents() + "/" + ResumeStore::kContainer + ".gs");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject left = QJsonDocument::fromJson(file.readAll()).object();
        // The expired and the broken entry are gone from the file, not merely hidden by load. JSON
        // object keys come sorted, so the order is fixed.
        QCOMPARE(left.keys(), (QStringList{"fresh", "object"}));
    }

    void sizeDecidesTheTransfer_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("puts");
        QTest::addColumn<int>("parts");
        QTest::newRow("10 MiB: one signed PUT") << 10 * kMiB << 1 << 0;
        QTest::newRow("one byte more: three parts") << kThreeParts << 0 << 3;
        // 15 MiB is exactly three times 5 MiB; counting parts as size / part size + 1 would give
        // an empty fourth.
        QTest::newRow("15 MiB: three parts, no empty fourth") << 15 * kMiB << 0 << 3;
        // More parts than buffers kept: later parts are read into buffers earlier ones were sent from.
        QTest::newRow("nine parts, buffers read into again") << 8 * CosMultipartUploadService::kPartSize + 1 << 0 << 9;
    }
    void sizeDecidesTheTransfer()
    {
        QFETCH(qint64, size);
        QFETCH(int, puts);
        QFETCH(int, parts);
        UploadFixture f;
        auto queue = f.makeQueue();
        const QString path = f.file("v.mp4", size);
        QString url;
        try {
            url = await(queue->enqueueAndWait("v.mp4", path), 30000);
        } catch (const std::exception &e) {
            QFAIL(qPrintable(uploadErrorText(e) + " / " + f.store.lastRefusal() + " / " + f.store.accessKeysSeen().join(",")));
        }
        const QString key = uploadedKey(url, f.store);
        QVERIFY2(key.startsWith("/mewstead-mini/1024/desk_") && key.endsWith(".mp4"), qPrintable(key));
        QCOMPARE(f.store.count("put"), puts);
        QCOMPARE(f.store.count("part"), parts);
        QCOMPARE(f.store.objectSize(key), size);
        // Besides the order of the parts this catches a buffer that was refilled before its part
        // had gone out.
        QCOMPARE(f.store.objectMd5(key), UploadFixture::md5Of(path));
        QCOMPARE(f.store.signatureFailures(), 0);
        QCOMPARE(f.store.foreignHeaderRequests(), 0);
        QCOMPARE(await(queue->pendingResumeCount()), 0);
    }

    void pauseAndResumeAfterARestart()
    {
        UploadFixture f;
        const QString path = f.file("big.mp4", kThreeParts);
        QString storedKey;
        pausedUpload(f, path, &storedKey);
        QVERIFY(!storedKey.isEmpty());
        const auto record = readRecord(f, keyOf(path));
        QVERIFY(record);
        QCOMPARE(record->parts.keys(), (QList<int>{1, 3}));

        auto queue = f.makeQueue(); // a new program run
        QCOMPARE(await(queue->pendingResumeCount()), 1);
        // Two parts are stored, so pages of one make two list requests; reading the first page
        // alone would miss part 3.
        f.store.setListPageSize(1); // the listing comes in pages
        QList<double> progress;
        const QString url = await(queue->enqueueAndWait("big.mp4", path, [&progress](double v) { progress << v; }), 20000);
        QCOMPARE(uploadedKey(url, f.store), storedKey);
        QCOMPARE(f.store.count("initiate"), 1);
        QCOMPARE(f.store.count("list"), 2);
        QVERIFY(!progress.isEmpty());
        // Parts 1 and 3 hold 5,242,880 + 1 of 10,485,761 bytes, just over 0.5.
        QVERIFY2(progress.first() > 0.49, "a resumed upload starts at its saved fraction");
        QCOMPARE(f.store.partRequests(1), 1);
        QCOMPARE(f.store.partRequests(3), 1);
        QCOMPARE(f.store.partRequests(2), 2);
        QCOMPARE(f.store.objectMd5(storedKey), UploadFixture::md5Of(path));
        QCOMPARE(await(queue->pendingResumeCount()), 0);
    }

    void listingFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404: the upload is gone, start afresh") << 404;
        QTest::newRow("500: go on with the local record") << 500;
    }
    void listingFailures()
    {
        QFETCH(int, status);
        UploadFixture f;
        const QString path = f.file("big.mp4", kThreeParts);
        QString storedKey;
        pausedUpload(f, path, &storedKey);
        f.store.setListStatus(status);
        auto queue = f.makeQueue();
        const QString url = await(queue->enqueueAndWait("big.mp4", path), 20000);
        const QString key = uploadedKey(url, f.store);
        QCOMPARE(f.store.objectMd5(key), UploadFixture::md5Of(path));
        // The counters include the paused run. After a 404 the saved parts are worthless, so part
        // 1 goes up a second time, under a new key; after a 500 it stays at one request and the
        // key is kept.
        if (status == 404) {
            QVERIFY(key != storedKey);
            QCOMPARE(f.store.count("initiate"), 2);
            QCOMPARE(f.store.partRequests(1), 2);
        } else {
            QCOMPARE(key, storedKey);
            QCOMPARE(f.store.count("initiate"), 1);
            QCOMPARE(f.store.partRequests(1), 1);
        }
    }

    void goneUploadOnAPartStartsAnew()
    {
        UploadFixture f;
        const QString path = f.file("big.mp4", kThreeParts);
        pausedUpload(f, path, nullptr);
        f.store.forgetUploads();
        f.store.setListStatus(500); // the listing cannot tell; the part's 404 does
        auto queue = f.makeQueue();
        const QString url = await(queue->enqueueAndWait("big.mp4", path), 20000);
        QCOMPARE(f.store.objectMd5(uploadedKey(url, f.store)), UploadFixture::md5Of(path));
        QCOMPARE(f.store.count("initiate"), 2);
    }

    void goneUploadOnCompletionStartsAnew()
    {
        UploadFixture f;
        f.store.loseUploadOnComplete();
        auto queue = f.makeQueue();
        const QString path = f.file("big.mp4", kThreeParts);
        const QString url = await(queue->enqueueAndWait("big.mp4", path), 20000);
        QCOMPARE(f.store.objectMd5(uploadedKey(url, f.store)), UploadFixture::md5Of(path));
        QCOMPARE(f.store.count("initiate"), 2);
        // The first completion gets the 404 and the second ends the new upload.
        QCOMPARE(f.store.count("complete"), 2);
        QCOMPARE(await(queue->pendingResumeCount()), 0);
    }

    void expiredRecordIsIgnored()
    {
        UploadFixture f;
        const QString path = f.file("big.mp4", kThreeParts);
        ResumeRecord old;
        // Key, size and part size fit the file, so age alone can make the queue pass the record
        // over. With a wrong key the test would succeed without testing the age.
        old.fingerprint = keyOf(path);
        old.cosKey = "/mewstead-mini/1024/old.mp4";
        old.uploadId = "old";
        old.fileSize = kThreeParts;
        old.partSize = CosMultipartUploadService::kPartSize;
        old.parts = {{1, "e"}};
        old.createdAtMs = QDateTime::currentMSecsSinceEpoch() - ResumeStore::kMaxAgeMs - 60'000;
        writeRecord(f, old);
        auto queue = f.makeQueue();
        const QString url = await(queue->enqueueAndWait("big.mp4", path), 20000);
        QVERIFY(!url.endsWith("old.mp4"));
        // Taking up a record starts with a listing, so zero shows that it was not tried.
        QCOMPARE(f.store.count("list"), 0);
        QCOMPARE(f.store.count("initiate"), 1);
    }

    void partFailingTwiceIsSentThreeTimes()
    {
        UploadFixture f;
        // Two failures and one success make three requests for part 2; part 1 is not repeated on
        // its account.
        f.store.failPart(2, 2);
        f.store.cutPart(3, 1);
        auto queue = f.makeQueue();
        const QString path = f.file("big.mp4", kThreeParts);
        const QString url = await(queue->enqueueAndWait("big.mp4", path), 20000);
        QCOMPARE(f.store.partRequests(2), 3);
        QCOMPARE(f.store.partRequests(1), 1);
        QVERIFY(f.store.partRequests(3) >= 2);
        QCOMPARE(f.store.objectMd5(uploadedKey(url, f.store)), UploadFixture::md5Of(path));
    }

    void cancelWhilePausedAbortsAndDropsTheRecord()
    {
        UploadFixture f;
        const QString path = f.file("big.mp4", kThreeParts);
        auto queue = f.makeQueue();
        f.store.holdPart(2);
        UploadTaskPtr task = queue->enqueue("big.mp4", path);
        QTRY_COMPARE_WITH_TIMEOUT(f.store.count("part"), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(readRecord(f, keyOf(path)).value_or(ResumeRecord{}).parts.size(), 2, 5000);
        queue->pause(task);
        QTRY_COMPARE_WITH_TIMEOUT(task->state, UploadState::paused, 5000);
        f.backend.server.cutHeld();
        // Pausing leaves the upload open in the storage, since its parts are needed to resume; the
        // cancel is what aborts it.
        QCOMPARE(f.store.openUploads(), 1);
        await(queue->cancel(task));
        QCOMPARE(task->state, UploadState::canceled);
        QCOMPARE(f.store.count("abort"), 1);
        QCOMPARE(f.store.openUploads(), 0);
        QCOMPARE(await(queue->pendingResumeCount()), 0);
        QVERIFY_THROWS_EXCEPTION(PlainException, task->completion().result());
    }

    void credentialsNearExpiryAreRenewed()
    {
        UploadFixture f;
        f.store.addCredentials("AKIDnew", "secret-new", "token-new");
        // The answers are used in order: the first set has 30 seconds left and the second 1800, so
        // the queue must ask again before it sends anything to the storage.
        f.backend.server.queue("GET", "/api/filems/sts",
                               {Answer::json(QJsonObject{{"data", f.store.stsAnswer("AKIDtest", 30)}}),
                                Answer::json(QJsonObject{{"data", f.store.stsAnswer("AKIDnew", 1800)}})});
        auto queue = f.makeQueue();
        const QString path = f.file("big.mp4", kThreeParts);
        await(queue->enqueueAndWait("big.mp4", path), 20000);
        QCOMPARE(f.backend.server.count("/api/filems/sts"), 2);
        // The list may name a key more than once, hence the set; the short-lived key must not
        // appear at all.
        QCOMPARE(QSet<QString>(f.store.accessKeysSeen().cbegin(), f.store.accessKeysSeen().cend()),
                 QSet<QString>{"AKIDnew"});
        QCOMPARE(f.store.signatureFailures(), 0);
    }
};
MEWSTEAD_TEST(TestMultipartResume)
#include "test_multipart_resume.moc"
