// The export queue against a loopback service and a loopback file host whose
// answers the test holds, streams, cuts and fails; a scripted file layer for
// full disks and refused folders.

#include "desktop/app/media/media_export_center.h"
#include "desktop/app/media/media_files.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/media_wall/media_export_plan.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/net/scripted_answer.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>

using namespace mewstead::test;

namespace {

// Tickets are asked for at this path; the calls about one ticket, such as its reports, lie below
// it.
const QString kTicket = QStringLiteral("/api/admin/media/download-ticket");

// One line of a ticket as the tests write it. An empty name leaves the export item's own file name
// in use.
struct File {
    QString key;
    QString name;
    QString path; // on the file host
};

// One export setup per test: the shared center is reset and pointed at a loopback service, a
// second server acts as the file host, and the target folder lies in a temporary directory. Time
// comes from the clock member, so a ticket expires exactly when the test says. Helpers build
// tickets and items and read back what was reported and what lies in the folder.
class Rig {
public:
    Rig()
    {
        // The reset comes before the pointer is taken, so that center is the fresh instance.
        MediaExportCenter::resetForTests();
        center = &MediaExportCenter::instance();
        center->api = [this] { return &service; };
        center->nowMs = [this] { return clock; };
        center->timing.flushMs = 5;
        center->timing.exitReportMs = 50;
        // Covers the calls below the ticket path, not a request for a new ticket. A test in which
        // a ticket is renewed or replaced sets that route itself.
        api.server.on("POST", kTicket + "/*", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        root = dir.path() + "/团子";
    }
    ~Rig()
    {
        // Takes out whatever file layer the test had put in. The center is then reset while the
        // members still exist, because its hooks point into this object.
        MediaFiles::setInstance(nullptr);
        MediaExportCenter::resetForTests();
    }

    // Without an expiry the ticket has no end of its own. The addresses point at the file host,
    // not at the service.
    MediaTicketResult ticket(qint64 id, const QList<File> &files, std::optional<qint64> expires = std::nullopt)
    {
        MediaTicketResult t;
        t.ok = true;
        t.ticketId = id;
        t.expiresAt = expires;
        for (const File &f : files) {
            MediaTicketItem i;
            i.key = f.key;
            i.url = cdn.baseUrl() + f.path;
            i.name = f.name;
            t.items.append(i);
        }
        return t;
    }

    static ExportItem item(const QString &key, const QString &day = "2024-05-07")
    {
        ExportItem i;
        i.key = key;
        i.day = day;
        // The colon of a key is not kept in file names: "p:1" becomes "p_1.jpg", the name the
        // tests look for on disk.
        i.fileName = QString(key).replace(':', '_') + ".jpg";
        i.relPath = i.fileName;
        i.rawUrl = "https://store/" + key;
        return i;
    }

    // The 3 is the cat's id, which a renewed ticket request sends back as cat_ids.
    std::shared_ptr<ExportTask> start(QList<ExportItem> items, QList<MediaTicketResult> tickets, bool overwrite = false)
    {
        return center->start(false, 3, QStringLiteral("团子"), true, items, overwrite, "raw", root, 0, tickets);
    }

    QString at(const QString &rel) const { return mediaexport::joinExportPath(root, rel); }

    // Keys reported per list over every report sent so far.
    QStringList reported(const char *list) const
    {
        // Nothing is merged here: a key sent twice is listed twice, so the size of the result
        // shows whether each was reported once.
        QStringList out;
        for (const RecordedRequest &r : api.server.requests()) {
            if (r.path.endsWith("/report"))
                for (const QJsonValue &v : r.jsonObject().value(QLatin1String(list)).toArray())
                    out.append(v.toString());
        }
        return out;
    }

    // Looks at the export folder itself and not at folders below it.
    QStringList parts() const
    {
        QStringList out;
        QDir d(root);
        for (const QString &f : d.entryList({"*.part"}, QDir::Files))
            out.append(f);
        return out;
    }

    // The order matters: service is built from api.client, and members are initialised in the
    // order they are declared.
    ApiLoopbackFixture api;
    LoopbackServer cdn;
    MediaExportApiService service{api.client.get()};
    QTemporaryDir dir;
    QString root;
    qint64 clock = 1'000'000;
    MediaExportCenter *center = nullptr;
};

// The bytes contain the key, so contents that ended up in another file's place show up in a
// comparison.
QByteArray bodyOf(const QString &key)
{
    return QByteArray("bytes of ") + key.toUtf8();
}

// A file layer whose download sinks or folders fail with an operating-system code.
class FailingFiles : public MediaFiles {
public:
    // Zero stands for no failure. Both codes can be changed while the test runs, as is done before
    // resuming.
    int sinkCode = 0;
    int dirCode = 0;
    void makeDirs(const QString &path) override
    {
        if (dirCode)
            throw FileError("refused " + path, dirCode);
        MediaFiles::makeDirs(path);
    }
    std::unique_ptr<Sink> openSink(const QString &path) override
    {
        // Each write throws, while close still reaches the real sink, so the part file can be
        // closed and removed.
        struct Failing : Sink {
            std::unique_ptr<Sink> real;
            int code;
            void write(const QByteArray &) override { throw FileError("full", code); }
            void close() override { real->close(); }
        };
        // The real sink is opened even when writes will fail: the part file then exists, and the
        // test can tell that it was cleaned up.
        auto inner = MediaFiles::openSink(path);
        if (!sinkCode)
            return inner;
        auto s = std::make_unique<Failing>();
        s->real = std::move(inner);
        // Copied when the sink is opened, so a change to sinkCode takes effect with the next file
        // that is opened.
        s->code = sinkCode;
        return s;
    }
};

// A file layer that counts the calls made on the window's thread.
class ThreadNotingFiles : public MediaFiles {
public:
    // Atomic because the calls arrive from the writers' threads as well as possibly from the
    // window's.
    std::atomic<int> calls{0};
    std::atomic<int> onWindow{0};
    // The comma runs note() first and then gives back the base class's result, so counting does
    // not change behaviour.
    bool exists(const QString &path) override { return note(), MediaFiles::exists(path); }
    void makeDirs(const QString &path) override { note(), MediaFiles::makeDirs(path); }
    void remove(const QString &path) override { note(), MediaFiles::remove(path); }
    void replace(const QString &from, const QString &to) override { note(), MediaFiles::replace(from, to); }
    bool resolvesInside(const QString &root, const QString &folder) override
    {
        return note(), MediaFiles::resolvesInside(root, folder);
    }
    std::unique_ptr<Sink> openSink(const QString &path) override { return note(), MediaFiles::openSink(path); }
    std::unique_ptr<QIODevice> openRead(const QString &path) override { return note(), MediaFiles::openRead(path); }
    QString readText(const QString &path) override { return note(), MediaFiles::readText(path); }
    void writeText(const QString &path, const QString &text) override { note(), MediaFiles::writeText(path, text); }
    bool writeStream(const QString &path, const Fill &fill) override { return note(), MediaFiles::writeStream(path, fill); }

private:
    void note()
    {
        ++calls;
        // The application object lives on the window's thread, so its thread is the one to compare
        // with.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++onWindow;
    }
};

} // namespace

class TestMediaExportCenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeFilesAtATimeThenTheManifest()
    {
        Rig rig;
        // r.rest is what the star in the route matched, here the key, so one route can give each
        // file its own bytes.
        rig.cdn.on("GET", "/f/*", [](const RecordedRequest &r) {
            return Answer::bytes(bodyOf(r.rest), "image/jpeg").held();
        });
        QList<File> files;
        QList<ExportItem> items;
        for (int i = 0; i < 4; ++i) {
            const QString key = QStringLiteral("p:%1").arg(i);
            files.append({key, "", "/f/" + key});
            items.append(Rig::item(key));
        }
        // Already on disk: it takes no download and no report, but it still gets a row in the
        // manifest.
        ExportItem there = Rig::item("p:9");
        there.existed = true;
        items.append(there);
        const auto task = rig.start(items, {rig.ticket(7, files)});
        // Four files are waiting, yet three requests are out; the fourth is sent once a place is
        // free.
        QTRY_COMPARE(rig.cdn.heldCount(), 3);
        QCOMPARE(rig.cdn.count(), 3);
        rig.cdn.releaseHeld();
        QTRY_COMPARE(rig.cdn.heldCount(), 1);
        rig.cdn.releaseHeld();
        QTRY_COMPARE(task->state, ExportTaskState::done);
        // The four fetched ones; the file that was already there is skipped and not counted as
        // done.
        QCOMPARE(task->doneCount(), 4);
        QCOMPARE(task->items.last().state, ExportItemState::skipped);
        for (int i = 0; i < 4; ++i) {
            QFile f(rig.at(QStringLiteral("p_%1.jpg").arg(i)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), bodyOf(QStringLiteral("p:%1").arg(i)));
        }
        QVERIFY(rig.parts().isEmpty());
        // The file host is not the service, so the credentials must not be sent to it.
        for (const RecordedRequest &r : rig.cdn.requests())
            QVERIFY(!r.hasHeader("authorization"));
        // Each key reported once, the file that was there not at all.
        QTRY_COMPARE(rig.reported("done").size(), 4);
        QStringList done = rig.reported("done");
        // Three downloads run side by side, so the order in which they finish and are reported is
        // not fixed.
        done.sort();
        QCOMPARE(done, (QStringList{"p:0", "p:1", "p:2", "p:3"}));
        QVERIFY(rig.reported("skipped").isEmpty());
        // A report stays pending until the service has answered it, which can come after it arrived.
        QTRY_VERIFY(rig.center->pendingReports().isEmpty());
        // The manifest is written on a writer's thread once the reports are sent.
        const auto manifest = [&rig] {
            // Gives no rows while the file is missing, which lets the check below poll until it
            // has been written.
            return QFile::exists(rig.at(mediaexport::kManifestName))
                       ? mediaexport::decodeManifest(MediaFiles::instance().readText(rig.at(mediaexport::kManifestName)))
                       : QList<ManifestRow>();
        };
        // Four fetched files and the one that was there.
        QTRY_COMPARE(manifest().size(), 5);
        const QList<ManifestRow> rows = manifest();
        // The link is the item's lasting address, not the ticket's address on the file host.
        QCOMPARE(rows.first().link, QStringLiteral("https://store/p:0"));
    }

    // Files of several megabytes, three at a time, arrive in many chunks that share the reader's
    // buffers with the writer: every byte lands in its own file, in its place.
    void largeFilesKeepEveryByte()
    {
        Rig rig;
        const auto bigBodyOf = [](const QString &key) {
            // 3 << 20 is 3145728 bytes. They start uninitialised, as the loop below fills each
            // one.
            QByteArray b(3 << 20, Qt::Uninitialized);
            const uint seed = qHash(key);
            // The first term repeats after 256 bytes, so i >> 12 is added to change the pattern
            // with each 4096 bytes: byte 0 is the seed, byte 4096 the seed plus 1. A chunk written
            // at the wrong offset therefore differs, and the seed tells the files apart.
            for (qsizetype i = 0; i < b.size(); ++i)
                b[i] = char((i * 131 + seed + (i >> 12)) & 0xff);
            return b;
        };
        rig.cdn.on("GET", "/f/*", [bigBodyOf](const RecordedRequest &r) {
            return Answer::bytes(bigBodyOf(r.rest), "image/jpeg");
        });
        QList<File> files;
        QList<ExportItem> items;
        for (int i = 0; i < 6; ++i) {
            const QString key = QStringLiteral("big:%1").arg(i);
            files.append({key, "", "/f/" + key});
            items.append(Rig::item(key));
        }
        const auto task = rig.start(items, {rig.ticket(7, files)});
        // Six files of 3 MiB may need longer than the default wait.
        QTRY_COMPARE_WITH_TIMEOUT(task->state, ExportTaskState::done, 20000);
        QCOMPARE(task->doneCount(), 6);
        for (int i = 0; i < 6; ++i) {
            QFile f(rig.at(QStringLiteral("big_%1.jpg").arg(i)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == bigBodyOf(QStringLiteral("big:%1").arg(i)));
        }
    }

    void failedDownloads_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("retryable");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("reportedFailed");
        const Answer ok = Answer::bytes(QByteArray(4000, 'x'), "image/jpeg");
        // For 404 and 410 trying again is pointless: these are final, and they are the rows that
        // are reported to the service as failed.
        QTest::newRow("404") << Answer::status(404) << false << "这个文件读不到了" << true;
        QTest::newRow("410") << Answer::status(410) << false << "这个文件读不到了" << true;
        // Failures that may pass are offered for a retry and not reported as failed. 502 has its
        // own text; 429 shares the one for a broken connection.
        QTest::newRow("502") << Answer::status(502) << true << "服务器开小差" << false;
        QTest::newRow("429") << Answer::status(429) << true << "网络中断" << false;
        QTest::newRow("no-answer") << ok.cutBeforeHeaders() << true << "网络中断" << false;
        // 1000 of the 4000 bytes arrive. A body shorter than announced must fail and not be taken
        // for a complete file.
        QTest::newRow("cut-body") << ok.cutAfterBodyBytes(1000) << true << "网络中断" << false;
        QTest::newRow("reset") << ok.cutAfterBodyBytes(1000).withReset() << true << "网络中断" << false;
    }
    void failedDownloads()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, retryable);
        QFETCH(QString, error);
        QFETCH(bool, reportedFailed);
        Rig rig;
        rig.cdn.on("GET", "/f/a", answer);
        const auto task = rig.start({Rig::item("p:1")}, {rig.ticket(7, {{"p:1", "", "/f/a"}})});
        // Done means that the task has nothing left to work on; the single file in it has failed.
        QTRY_COMPARE(task->state, ExportTaskState::done);
        const ExportItem &item = task->items.first();
        QCOMPARE(item.state, ExportItemState::failed);
        QCOMPARE(item.retryable, retryable);
        QCOMPARE(item.error.value_or(QString()), error);
        // Waits until the queue of reports is empty, since otherwise a report that is merely late
        // would look like one that was not sent.
        QTRY_VERIFY(rig.center->pendingReports().isEmpty());
        QCOMPARE(rig.reported("failed"), reportedFailed ? QStringList{"p:1"} : QStringList{});
        QVERIFY(!QFile::exists(rig.at("p_1.jpg")));
        QVERIFY(rig.parts().isEmpty());
        // A file that is not on the web is never fetched.
        ExportItem local = Rig::item("p:2");
        // The helper would put the file host's base in front, so the address is replaced
        // afterwards with a local one.
        MediaTicketResult t = rig.ticket(8, {{"p:2", "", ""}});
        t.items[0].url = QStringLiteral("file:///etc/passwd");
        const auto other = rig.start({local}, {t});
        QTRY_COMPARE(other->state, ExportTaskState::done);
        QCOMPARE(other->items.first().error.value_or(QString()), QStringLiteral("这个文件读不到了"));
    }

    void fullDiskAndRefusedFolderPause_data()
    {
        QTest::addColumn<int>("sinkCode");
        QTest::addColumn<int>("dirCode");
        QTest::addColumn<ExportPause>("reason");
        // The write fails with the operating system's code for a full disk; the two rows below
        // fail earlier, when the folder is made, and end in the same pause reason.
        QTest::newRow("disk-full") << ENOSPC << 0 << ExportPause::noSpace;
        QTest::newRow("refused") << 0 << EACCES << ExportPause::noAccess;
        QTest::newRow("read-only") << 0 << EROFS << ExportPause::noAccess;
    }
    void fullDiskAndRefusedFolderPause()
    {
        QFETCH(int, sinkCode);
        QFETCH(int, dirCode);
        QFETCH(ExportPause, reason);
        Rig rig;
        auto files = std::make_shared<FailingFiles>();
        files->sinkCode = sinkCode;
        files->dirCode = dirCode;
        // Has to be in place before the task starts. The test keeps its own pointer so it can
        // clear the codes later.
        MediaFiles::setInstance(files);
        rig.cdn.on("GET", "/f/a", Answer::bytes(QByteArray(4000, 'x'), "image/jpeg"));
        const auto task = rig.start({Rig::item("p:1"), Rig::item("p:2")},
                                    {rig.ticket(7, {{"p:1", "", "/f/a"}, {"p:2", "", "/f/a"}})});
        QTRY_COMPARE(task->state, ExportTaskState::paused);
        QCOMPARE(task->pause, reason);
        // The task says paused before its running downloads have wound up, so the leftovers are
        // looked at after it has stopped.
        QTRY_VERIFY(!rig.center->isRunning(task->id));
        // Both files go back to pending instead of failed: the trouble lies with the disk, and no
        // failure is reported for a file.
        QCOMPARE(task->pendingCount(), 2);
        QVERIFY(rig.parts().isEmpty());
        QVERIFY(rig.reported("failed").isEmpty());
        // After cleaning up, the same task goes on.
        files->sinkCode = 0;
        files->dirCode = 0;
        await(rig.center->resume(task->id));
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QCOMPARE(task->doneCount(), 2);
    }

    void aRealFullDisk()
    {
#ifndef Q_OS_LINUX
        // Leaves the test on systems without that device.
        QSKIP("needs /dev/full");
#endif
        // The part file's writes go to /dev/full: the operating system's own "no space" code.
        // (A link planted at the part file is no longer followed, so the sink opens it here.)
        struct FullDevice : MediaFiles {
            std::unique_ptr<Sink> openSink(const QString &path) override
            {
                struct Full : Sink {
                    QFile device{QStringLiteral("/dev/full")};
                    void write(const QByteArray &bytes) override
                    {
                        // Cleared first, so that a code left by an earlier call is not taken for
                        // the result of this write.
                        errno = 0;
                        // The device refuses writes with "no space". The flush is checked too, so
                        // the failure is caught even if the write itself had accepted the bytes.
                        if (device.write(bytes) != bytes.size() || !device.flush())
                            throw FileError("full", lastOsError());
                    }
                    void close() override { device.close(); }
                };
                auto real = MediaFiles::openSink(path); // the part file exists, as in a real run
                real->close();
                auto s = std::make_unique<Full>();
                // Unbuffered, so the bytes go to the device at once and the failure appears in
                // write and not at closing.
                if (!s->device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                    throw FileError("no device", lastOsError());
                return s;
            }
        };
        Rig rig;
        MediaFiles::setInstance(std::make_shared<FullDevice>());
        QVERIFY(QDir().mkpath(rig.root));
        rig.cdn.on("GET", "/f/a", Answer::bytes(QByteArray(4000, 'x'), "image/jpeg"));
        const auto task = rig.start({Rig::item("p:1")}, {rig.ticket(7, {{"p:1", "", "/f/a"}})});
        QTRY_COMPARE(task->state, ExportTaskState::paused);
        QCOMPARE(task->pause, ExportPause::noSpace);
        QTRY_VERIFY(!rig.center->isRunning(task->id));
        QVERIFY(!QFile::exists(rig.at("p_1.jpg.part")));
        QVERIFY(!QFile::exists(rig.at("p_1.jpg")));
    }

    // A file's folder, its check, its opening, its rename and a failed part's removal never
    // hold the window's thread, nor does the manifest merged into the one already there at the
    // end: a disk slow to answer, or a manifest of thousands of rows, would stall the window.
    void theDiskIsAskedOffTheWindowThread()
    {
        Rig rig;
        auto files = std::make_shared<ThreadNotingFiles>();
        MediaFiles::setInstance(files);
        rig.cdn.on("GET", "/f/a", Answer::bytes(QByteArray(4000, 'x'), "image/jpeg"));
        rig.cdn.on("GET", "/f/gone", Answer::status(404));
        QDir().mkpath(rig.root);
        // Item 3 is not marked as existing; the center has to find this file itself and, with
        // overwriting off, skip it.
        QFile there(rig.at("p_3.jpg"));
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.write("kept");
        there.close();
        const QList<ExportItem> items{Rig::item("p:1"), Rig::item("p:2"), Rig::item("p:3"), Rig::item("p:4")};
        QFile manifest(rig.at(mediaexport::kManifestName));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        // A manifest without rows is already there, so the end of the export takes the path that
        // reads and merges.
        manifest.write(mediaexport::encodeManifest({}).toUtf8());
        manifest.close();
        const auto task = rig.center->start(
            false, 3, QStringLiteral("团子"), true, items, false, "raw", rig.root, 0,
            {rig.ticket(7, {{"p:1", "", "/f/a"}, {"p:2", "", "/f/a"}, {"p:3", "", "/f/a"}, {"p:4", "", "/f/gone"}})});
        QTRY_VERIFY(!rig.center->isRunning(task->id));
        const auto rows = [&rig] {
            QFile f(rig.at(mediaexport::kManifestName));
            // Read with QFile directly: going through the counting layer would add calls on the
            // window's thread. The -1 keeps an unreadable file apart from one with 0 rows.
            return f.open(QIODevice::ReadOnly) ? mediaexport::decodeManifest(QString::fromUtf8(f.readAll())).size() : -1;
        };
        QTRY_COMPARE(rows(), 3); // the two fetched and the one that was there, merged on a writer's thread
        QCOMPARE(task->doneCount(), 2);
        QCOMPARE(task->items.at(2).state, ExportItemState::skipped);
        QCOMPARE(task->items.at(3).state, ExportItemState::failed);
        // The full 4000 bytes arrived even though each disk call ran on another thread.
        QCOMPARE(QFile(rig.at("p_1.jpg")).size(), 4000);
        QVERIFY(rig.parts().isEmpty());
        // Proves that the layer was in use; without it the zero below would also hold if no call
        // had come through.
        QVERIFY(files->calls > 10);
        QCOMPARE(files->onWindow.load(), 0);
    }

    void cancelWhileDownloading()
    {
        Rig rig;
        QList<std::shared_ptr<BodyStream>> streams;
        QList<File> files;
        QList<ExportItem> items;
        for (int i = 0; i < 4; ++i) {
            const QString key = QStringLiteral("p:%1").arg(i);
            auto s = std::make_shared<BodyStream>();
            streams.append(s);
            // 100000 bytes are announced and 500 will be sent, so each download stays open until
            // it is cancelled.
            rig.cdn.on("GET", "/f/" + key, Answer::streamed(s).header("Content-Length", "100000"));
            files.append({key, "", "/f/" + key});
            items.append(Rig::item(key));
        }
        const auto task = rig.start(items, {rig.ticket(7, files)});
        // Three streams only, since the fourth file waits for a free place and its stream is not
        // attached.
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(streams.at(i)->isAttached());
            streams.at(i)->write(QByteArray(500, 'y'));
        }
        // The part files must be on disk before the cancel, or their absence afterwards would
        // prove nothing.
        QTRY_COMPARE(rig.parts().size(), 3);
        // Three times 500 bytes.
        QTRY_VERIFY(task->bytesDone() >= 1500);
        await(rig.center->cancel(task->id));
        QCOMPARE(task->state, ExportTaskState::cancelled);
        // Includes the fourth file, which had not begun; below, it is reported as cancelled like
        // the others.
        for (const ExportItem &i : task->items)
            QCOMPARE(i.state, ExportItemState::cancelled);
        QTRY_VERIFY(!rig.center->isRunning(task->id));
        QVERIFY(rig.parts().isEmpty());
        QStringList cancelled = rig.reported("cancelled");
        cancelled.sort();
        QCOMPARE(cancelled, (QStringList{"p:0", "p:1", "p:2", "p:3"}));
        QVERIFY(!QFile::exists(rig.at(mediaexport::kManifestName))); // nothing was fetched
    }

    void collidingNamesGetTheirOwnFiles()
    {
        Rig rig;
        rig.cdn.on("GET", "/f/*", [](const RecordedRequest &r) { return Answer::bytes(bodyOf(r.rest), "image/jpeg"); });
        // A file from an earlier export that holds the name a_3.jpg without being downloaded here.
        // Its name still has to be left alone.
        ExportItem there = Rig::item("p:0");
        there.relPath = there.fileName = QStringLiteral("a_3.jpg");
        there.existed = true;
        // The ticket's names replace the items' own. The first a.jpg is free, the second becomes
        // a_2.jpg. A.jpg equals a.jpg when case is ignored, and with _2 and _3 taken in the same
        // sense it becomes A_4.jpg. Ignoring case matters on disks that would treat both spellings
        // as one file.
        const auto task = rig.start({Rig::item("p:1"), Rig::item("p:2"), there, Rig::item("p:4")},
                                    {rig.ticket(7, {{"p:1", "a.jpg", "/f/1"}, {"p:2", "a.jpg", "/f/2"},
                                                    {"p:4", "A.jpg", "/f/4"}})});
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QCOMPARE(task->items.at(0).relPath, QStringLiteral("a.jpg"));
        QCOMPARE(task->items.at(1).relPath, QStringLiteral("a_2.jpg"));
        QCOMPARE(task->items.at(3).relPath, QStringLiteral("A_4.jpg"));
        QFile second(rig.at("a_2.jpg"));
        // The renamed file must hold the second file's bytes, so names and downloads were not
        // mixed up.
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), bodyOf("2"));
    }

    // Links planted in the export folder are never followed: a part file that is a link is
    // replaced by a new file, a month folder that leads out of the folder is refused, and so
    // is a manifest that is a link.
    void linksInTheFolderAreNotFollowed()
    {
        Rig rig;
        rig.cdn.on("GET", "/f/*", [](const RecordedRequest &r) { return Answer::bytes(bodyOf(r.rest), "image/jpeg"); });
        QVERIFY(QDir().mkpath(rig.root));
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim.txt");
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("mine");
        v.close();
        // The three links cover the three places the export writes to: a part file, a folder below
        // the root and the manifest.
        QVERIFY(QFile::link(victim, rig.at("p_1.jpg.part")));
        QVERIFY(QFile::link(outside.path(), rig.at("2024-05")));
        QVERIFY(QFile::link(victim, rig.at(mediaexport::kManifestName)));
        ExportItem inMonth = Rig::item("p:2");
        // The path leads through the planted link 2024-05, so following it would put the file into
        // the outside folder.
        inMonth.relPath = QStringLiteral("2024-05/") + inMonth.fileName;
        const auto task = rig.center->start(true, 3, QStringLiteral("团子"), true, {Rig::item("p:1", ""), inMonth}, false,
                                            "raw", rig.root, 0,
                                            {rig.ticket(7, {{"p:1", "", "/f/1"}, {"p:2", "", "/f/2"}})});
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QCOMPARE(task->items.at(0).state, ExportItemState::done);
        QFile got(rig.at("p_1.jpg"));
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), bodyOf("1"));
        // Refused as a file that failed, while the other item of the same task still finishes.
        QCOMPARE(task->items.at(1).state, ExportItemState::failed);
        // Neither the finished file nor its part may turn up outside the export folder.
        QVERIFY(!QFile::exists(outside.filePath(inMonth.fileName)));
        QVERIFY(!QFile::exists(outside.filePath(inMonth.fileName + ".part")));
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("mine"));
        // Nor is the linked file read into a manifest: its lines never reach the export folder.
        const auto manifests = [&rig] {
            QFileInfoList out;
            for (const QFileInfo &csv : QDir(rig.root).entryInfoList({QStringLiteral("*.csv")}, QDir::Files))
                if (!csv.isSymLink())
                    out.append(csv);
            return out;
        };
        QTRY_COMPARE(manifests().size(), 1);
        QFile m(manifests().constFirst().filePath());
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QByteArray written = m.readAll();
        QVERIFY(written.contains("p_1.jpg"));
        // Merging with the linked file would have brought its text into the new manifest.
        QVERIFY2(!written.contains("mine"), written.constData());
    }

    void overwriteReplacesOnlyAfterAFullDownload()
    {
        Rig rig;
        QVERIFY(QDir().mkpath(rig.root));
        QFile old(rig.at("p_1.jpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // 100 of 4000 bytes arrive. Writing straight into p_1.jpg would have destroyed the old
        // contents by now.
        rig.cdn.on("GET", "/f/a", Answer::bytes(QByteArray(4000, 'x'), "image/jpeg").cutAfterBodyBytes(100));
        const auto task = rig.start({Rig::item("p:1")}, {rig.ticket(7, {{"p:1", "", "/f/a"}})}, true);
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        // Closed so that the same object can be opened again after the retry; a QFile that is
        // still open cannot be opened a second time.
        old.close();
        rig.cdn.on("GET", "/f/a", Answer::bytes("new", "image/jpeg"));
        // The cut counts as a failure that may be retried, and the route now gives a complete
        // body, so this time the old file is replaced.
        await(rig.center->retryFailed(task->id));
        QTRY_COMPARE(task->doneCount(), 1);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("new"));
    }

    void anExpiredTicketIsRenewed()
    {
        Rig rig;
        // Held so that the refusal arrives after the clock has been moved.
        rig.cdn.on("GET", "/f/old", Answer::status(403).held());
        rig.cdn.on("GET", "/f/new", Answer::bytes("fresh", "image/jpeg"));
        const QString cdnBase = rig.cdn.baseUrl();
        // The request for a fresh ticket. It answers with number 8 and another address for the
        // same key.
        rig.api.server.on("POST", kTicket, [cdnBase](const RecordedRequest &) {
            const QJsonArray items{QJsonObject{{"key", "p:1"}, {"url", QString(cdnBase + "/f/new")}}};
            return Answer::json(QJsonObject{{"data", QJsonObject{{"ok", true}, {"ticket_id", 8}, {"items", items}}}});
        });
        // Valid until 1001000, one second after the clock's start.
        const auto task = rig.start({Rig::item("p:1")}, {rig.ticket(7, {{"p:1", "", "/f/old"}}, rig.clock + 1000)});
        QTRY_COMPARE(rig.cdn.heldCount(), 1);
        rig.clock += 1000; // the ticket runs out exactly now
        rig.cdn.releaseHeld();
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QCOMPARE(task->items.first().state, ExportItemState::done);
        // The item now belongs to the new ticket, under which its end is reported.
        QCOMPARE(task->items.first().ticketId, 8);
        QTRY_VERIFY(rig.center->pendingReports().isEmpty());
        QVERIFY(rig.reported("failed").isEmpty());
        // The key is given back as cancelled and later reported as done. A refusal due to an
        // expired ticket does not count as a failure.
        QCOMPARE(rig.reported("cancelled"), QStringList{"p:1"});
        QCOMPARE(rig.reported("done"), QStringList{"p:1"});
        QCOMPARE(rig.api.server.requestsTo(kTicket).first().jsonObject().value("cat_ids").toArray(), QJsonArray{3});
    }

    void theRestSwitchesToLite()
    {
        Rig rig;
        rig.cdn.on("GET", "/f/a", Answer::status(502));
        rig.cdn.on("GET", "/f/lite", Answer::bytes("small", "image/jpeg"));
        const QString cdnBase = rig.cdn.baseUrl();
        rig.api.server.on("POST", kTicket, [cdnBase](const RecordedRequest &r) {
            const QJsonArray items{QJsonObject{{"key", "p:1"}, {"url", QString(cdnBase + "/f/lite")}, {"name", "a_lite.jpg"}}};
            // Agrees to the lite quality alone, so the switch works only if the request really
            // asks for it.
            const bool lite = r.jsonObject().value("quality").toString() == "lite";
            return Answer::json(QJsonObject{{"data", QJsonObject{{"ok", lite}, {"ticket_id", 8}, {"items", items}}}});
        });
        const auto task = rig.start({Rig::item("p:1")}, {rig.ticket(7, {{"p:1", "", "/f/a"}})});
        QTRY_COMPARE(task->state, ExportTaskState::done);
        // The 502 left one file that may be retried; such files are what the switch takes over.
        QCOMPARE(task->retryableFailed(), 1);
        // The result is an error text, or nullopt when the switch went ahead.
        QCOMPARE(await(rig.center->switchRemainingToLite("gone")), std::optional<QString>("任务不在了"));
        QCOMPARE(await(rig.center->switchRemainingToLite(task->id)), std::nullopt);
        QTRY_COMPARE(task->doneCount(), 1);
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QCOMPARE(task->quality, QStringLiteral("lite"));
        QVERIFY(task->items.first().lite);
        // The name comes from the new ticket, so the small version does not take the name of the
        // original.
        QCOMPARE(task->items.first().relPath, QStringLiteral("a_lite.jpg"));
        QTRY_COMPARE(rig.reported("cancelled"), QStringList{"p:1"}); // under the first ticket
        QCOMPARE(await(rig.center->switchRemainingToLite(task->id)), std::optional<QString>("没有剩下的了"));
    }

    void theStoredQueueSurvivesBrokenEntries()
    {
        Rig rig;
        rig.center->persistEnabled = true;
        // The box has to be open before the stored queue can be put into it.
        await(StoragePaths::open("media_export_desk"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        ExportTask live("1", 5, 3, "团子", "raw", rig.root, true, true, false, 0, {Rig::item("p:1")}, {{7, now}});
        ExportTask old("2", 5, 3, "旧", "raw", rig.root, true, true, false, 0, {}, {});
        old.state = ExportTaskState::done;
        // Eight days old and finished: too old to be kept when the queue is read. The copy below
        // has the same state and today's date and stays.
        old.createdAt = QDateTime::fromMSecsSinceEpoch(now - 8LL * 24 * 3600 * 1000);
        ExportTask recent = old;
        recent.id = "3";
        recent.createdAt = QDateTime::currentDateTime();
        QJsonObject brokenItems = live.toJson();
        brokenItems["id"] = "4";
        // One entry that is no usable item beside a good one: the task must survive with the good
        // one.
        brokenItems["items"] = QJsonArray{QJsonObject{{"e", 5}}, Rig::item("p:2").toJson()};
        QJsonObject brokenTask = live.toJson();
        brokenTask["id"] = "5";
        // Here the list itself is not an array, so nothing can be rescued and the whole task is
        // dropped.
        brokenTask["items"] = 5;
        // The task list also holds a bare 7 and the live task twice. Of the reports just "12" is
        // usable: "abc" is no number, "13" has a text where a list belongs, and -1 is no valid
        // ticket.
        const QJsonObject doc{
            {"tasks", QJsonArray{live.toJson(), 7, brokenTask, brokenItems, live.toJson(), old.toJson(), recent.toJson()}},
            {"reports", QJsonObject{{"12", QJsonObject{{"m", 5}, {"d", QJsonArray{"p:0"}}}},
                                    {"abc", QJsonObject{}},
                                    {"13", QJsonObject{{"d", "p:0"}}},
                                    {"-1", QJsonObject{}}}}};
        StoragePaths::box("media_export_desk")->put("tasks_v1", doc);

        // A task started before the queue was read does not overwrite it.
        rig.cdn.on("GET", "/f/*", Answer::status(200).held());
        const auto fresh = rig.start({Rig::item("p:9")}, {rig.ticket(9, {{"p:9", "", "/f/9"}})});
        // Writing before the stored queue has been read must not replace it with the one fresh
        // task; the restore below would otherwise find nothing.
        await(rig.center->persistNow());
        await(rig.center->restore());
        QStringList ids;
        for (const auto &t : rig.center->tasks)
            ids.append(t->id);
        // The fresh task comes first, then the stored ones in their order. Task 1 appears once
        // despite its double, 2 was too old and 5 was broken.
        QCOMPARE(ids, (QStringList{fresh->id, "1", "4", "3"}));
        const auto restored = rig.center->find("1");
        // The program that was running this task is gone, so it comes back paused with the reason
        // for it and waits to be resumed.
        QCOMPARE(restored->state, ExportTaskState::paused);
        QCOMPARE(restored->pause, ExportPause::relaunch);
        QVERIFY(restored->notified);
        QCOMPARE(rig.center->find("4")->items.size(), 1);
        QVERIFY(rig.center->find("3")->hidden);
        const auto reports = rig.center->pendingReports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first, 12);
        rig.center->merchantId = [] { return qint64(6); };
        QVERIFY(rig.center->resumable().isEmpty()); // another merchant's
        rig.center->merchantId = [] { return qint64(5); };
        // Tasks 1 and 4 belong to merchant 5 and are paused; task 3 is finished and has nothing to
        // resume.
        QCOMPARE(rig.center->resumable().size(), 2);
        // Its download is still held by the server, so it is stopped before the rig goes away.
        await(rig.center->cancel(fresh->id));
    }

    void exitKeepsAReportInFlight()
    {
        Rig rig;
        rig.center->persistEnabled = true;
        rig.api.server.on("POST", kTicket + "/*", Answer::json(QJsonObject{{"data", QJsonObject{}}}).held());
        rig.cdn.on("GET", "/f/a", Answer::bytes("a", "image/jpeg"));
        const auto task = rig.start({Rig::item("p:1")}, {rig.ticket(7, {{"p:1", "", "/f/a"}})});
        QTRY_COMPARE(task->state, ExportTaskState::done);
        // The report has arrived but has no answer yet, so the center cannot know whether it was
        // taken up.
        QTRY_COMPARE(rig.api.server.heldCount(), 1);
        // Must come back although the report stays unanswered: the wait for it at exit is limited
        // by exitReportMs, 50 in the rig.
        await(rig.center->pauseAllForExit());
        const QJsonObject stored = StoragePaths::box("media_export_desk")->value("tasks_v1").toObject();
        const QJsonObject report = stored.value("reports").toObject().value("7").toObject();
        // Stored under ticket number 7 with the finished key, so the report can be sent again
        // after the next start.
        QCOMPARE(report.value("d").toArray(), QJsonArray{"p:1"});
        QCOMPARE(stored.value("tasks").toArray().size(), 1);
        rig.api.server.releaseHeld();
        QTRY_VERIFY(rig.center->pendingReports().isEmpty());
    }
    // While files keep finishing, the queue is written an interval after the first one (a crash in
    // the middle of an export keeps its progress), not only once the files pause: the file host
    // serves each file once the one before is on disk, a stream of files that lasts far longer
    // than the interval, and the stored queue shows files done while most are still to come.
    void aRunningExportIsWrittenAsItGoes()
    {
        Rig rig;
        rig.center->persistEnabled = true;
        rig.center->timing.persistMs = 200;
        QList<std::shared_ptr<BodyStream>> streams;
        rig.cdn.on("GET", "/f/*", [&streams](const RecordedRequest &) {
            auto s = std::make_shared<BodyStream>();
            streams.append(s);
            // One byte is announced, so the single "x" written below completes a file.
            return Answer::streamed(s).header("Content-Length", "1");
        });
        constexpr int kFiles = 400;
        QList<ExportItem> items;
        QList<File> files;
        for (int i = 0; i < kFiles; ++i) {
            items.append(Rig::item(QStringLiteral("p:%1").arg(i)));
            files.append({QStringLiteral("p:%1").arg(i), "", QStringLiteral("/f/%1").arg(i)});
        }
        const auto task = rig.start(items, {rig.ticket(7, files)});
        // Counts the finished items of this task in what is stored, not in memory. A box that is
        // not open yet counts as 0.
        const auto storedDone = [id = task->id] {
            KvBox *box = StoragePaths::box("media_export_desk");
            int done = 0;
            for (const QJsonValue &t : box ? box->value("tasks_v1").toObject().value("tasks").toArray() : QJsonArray()) {
                if (t.toObject().value("id").toString() != id)
                    continue;
                for (const QJsonValue &item : t.toObject().value("items").toArray())
                    done += item.toObject().value("st").toInt() == int(ExportItemState::done);
            }
            return done;
        };
        int finished = 0;
        // Ends with the first stored progress. The second condition stops it after 400 files if
        // nothing is written in between.
        while (storedDone() == 0 && finished < kFiles) {
            // Up to three streams can be open at once; one that is attached and unfinished is
            // waiting for its byte.
            QTRY_VERIFY(std::any_of(streams.cbegin(), streams.cend(), [](const auto &s) { return s->isAttached() && !s->isFinished(); }));
            const auto open = std::find_if(streams.cbegin(), streams.cend(), [](const auto &s) { return s->isAttached() && !s->isFinished(); });
            (*open)->write("x");
            (*open)->end();
            ++finished;
            // The next file is not served until this one is counted, so files finish one by one
            // and keep coming for longer than the interval of 200 ms.
            QTRY_COMPARE(task->doneCount(), finished);
        }
        // Progress must be stored before 200 of the 400 files are through. A queue written just at
        // the end, or after a pause between files, would fail here.
        QVERIFY2(storedDone() > 0 && finished < kFiles / 2,
                 qPrintable(QStringLiteral("stored after %1 files of %2").arg(finished).arg(kFiles)));
        // Most files are still to come and their streams would stay open, so the task is
        // cancelled.
        await(rig.center->cancel(task->id));
    }
};

MEWSTEAD_TEST(TestMediaExportCenter)
#include "test_media_export_center.moc"
