// An export whose program is killed (SIGKILL) in the middle of its downloads:
// the next start restores the stored queue intact and finishes it with no file
// twice, no short file and no ".part" left. The child is this test program run
// again with one class and the addresses in its environment.

#include "desktop/app/media/media_export_center.h"
#include "shared/core/storage/storage_paths.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace mewstead::test;

namespace {
// Twice the three downloads that run at once, so the kill finds three files half written and three
// not begun.
constexpr int kFiles = 6;
// Bytes in each file. The parent first sends half, 100,000, under a Content-Length of the whole,
// which keeps the downloads open.
constexpr int kSize = 200'000;
} // namespace

// The child: starts the export, stores the queue, says so, then runs until killed.
class TestMediaExportChild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs in the second process. It shares no memory with the parent: the two meet through the
    // environment, standard output, the loopback server and the files on disk.
    void run()
    {
        const QString cdn = qEnvironmentVariable("MEWSTEAD_EXPORT_CDN");
        // This class is registered like the others, so a plain run of the test program reaches it
        // too and must pass it by.
        if (cdn.isEmpty())
            QSKIP("run by TestMediaExportRestart");
        MediaExportCenter &center = MediaExportCenter::instance();
        center.persistEnabled = true;
        center.timing.persistMs = 1;
        QList<ExportItem> items;
        // The ticket is handed over ready made, and its items carry the same keys as the export
        // items: "k1" is fetched from "/f/k1" and saved as "k1.jpg".
        MediaTicketResult ticket;
        ticket.ok = true;
        for (int i = 0; i < kFiles; ++i) {
            ExportItem it;
            it.key = QStringLiteral("k%1").arg(i);
            it.fileName = it.relPath = it.key + QStringLiteral(".jpg");
            items.append(it);
            MediaTicketItem ti;
            ti.key = it.key;
            ti.url = cdn + QStringLiteral("/f/") + it.key;
            ticket.items.append(ti);
        }
        center.start(false, 3, QStringLiteral("团子"), false, items, false, "raw",
                     qEnvironmentVariable("MEWSTEAD_EXPORT_ROOT"), 0, {ticket});
        // Waits for the store, so "ready" is not said before the queue is on disk; a kill after
        // that word finds something to restore.
        await(center.persistNow());
        std::fputs("ready\n", stdout);
        // Standard output to a pipe is buffered in blocks, so without the flush the parent would
        // wait in vain for the word.
        std::fflush(stdout);
        // The wait keeps the event loop turning, which the downloads need to go on.
        QTest::qWait(60'000); // killed long before
    }
};

class TestMediaExportRestart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aKilledExportResumesIntact()
    {
#ifndef Q_OS_LINUX
        QSKIP("needs SIGKILL");
#endif
        TempHome home;
        LoopbackServer cdn;
        // Keeps the streams of the child's requests, so that the test decides how much of each
        // file is sent.
        QList<std::shared_ptr<BodyStream>> streams;
        cdn.on("GET", "/f/*", [&streams](const RecordedRequest &) {
            auto s = std::make_shared<BodyStream>();
            streams.append(s);
            return Answer::streamed(s).header("Content-Length", QByteArray::number(kSize));
        });
        const QString root = home.root() + QStringLiteral("/out");
        QProcess child;
        // Read after TempHome is made, so what that put into the environment reaches the child.
        // Both processes must use the same store, or there would be nothing to restore.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MEWSTEAD_EXPORT_CDN", cdn.baseUrl());
        env.insert("MEWSTEAD_EXPORT_ROOT", root);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray said;
        connect(&child, &QProcess::readyRead, &child, [&] { said += child.readAll(); });
        child.start(QCoreApplication::applicationFilePath(), {"-class", "TestMediaExportChild"});
        QVERIFY(child.waitForStarted());
        // On a timeout the message is all the child printed, its error output included.
        QTRY_VERIFY2_WITH_TIMEOUT(said.contains("ready\n"), said.constData(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(int(streams.size()), 3, 15000);
        for (const auto &s : streams) {
            QTRY_VERIFY(s->isAttached());
            s->write(QByteArray(kSize / 2, 'a'));
        }
        // Waits until the three begun files are on disk, so the kill leaves real remains behind.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(root).entryList({"*.part"}, QDir::Files).size(), 3, 15000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        // From here on the path gives whole files of "b" where the halves held "a". A new answer
        // appended to an old half would make 300,000 bytes and fail the size check below.
        cdn.on("GET", "/f/*", [](const RecordedRequest &) { return Answer::bytes(QByteArray(kSize, 'b'), "image/jpeg"); });

        // Drops what this process holds in memory, so the task below can come from the disk alone,
        // as after a new start.
        StoragePaths::resetForTests();
        MediaExportCenter::resetForTests();
        MediaExportCenter &center = MediaExportCenter::instance();
        center.persistEnabled = true;
        await(center.restore());
        QCOMPARE(center.tasks.size(), 1);
        const auto task = center.tasks.first();
        // A restored task does not run on by itself: it waits, with the relaunch as its reason,
        // until it is resumed.
        QCOMPARE(task->state, ExportTaskState::paused);
        QCOMPARE(task->pause, ExportPause::relaunch);
        // The three half-written files count as pending, like the three not begun.
        QCOMPARE(task->pendingCount(), kFiles);
        await(center.resume(task->id));
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QCOMPARE(task->doneCount(), kFiles);
        const QStringList left = QDir(root).entryList(QDir::Files);
        // A file saved twice under another name, or a part file left over, would raise the count
        // above six.
        QCOMPARE(left.size(), kFiles);
        for (const QString &name : left) {
            QVERIFY2(!name.endsWith(".part"), qPrintable(name));
            QCOMPARE(QFileInfo(root + "/" + name).size(), kSize);
        }
        center.persistEnabled = false;
        MediaExportCenter::resetForTests();
        StoragePaths::resetForTests();
    }
};

// Registered so that the "-class" argument of the parent's call can find it.
MEWSTEAD_TEST(TestMediaExportChild)
MEWSTEAD_TEST(TestMediaExportRestart)
#include "test_media_export_restart.moc"
