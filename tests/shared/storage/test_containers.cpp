/*
 * Runs the JSON container code against real files in a temporary home, covering repair, copying of
 * older containers, merged writes and a writer killed in mid-run. Most tests plant raw bytes as a
 * .gs main file and a .bak backup, drive the coroutine under test through await, then compare what
 * is left on disk. StoragePaths holds process-wide state, so it is reset around each test
 * function. The kill test starts this same executable again as a child process, with the second
 * test class as its writer.
 */
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <algorithm>

using namespace mewstead::test;

namespace {
// By default a failed QVERIFY returns from this helper only, so the calling test carries on with
// the failure already recorded. The file closes when f goes out of scope, before the code under
// test opens it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that can't be opened reads as a marker text, which keeps an absent file apart from an
// empty one in the comparisons.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestContainers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls init and cleanup around each data row as well, so the rows of repair can't see
    // each other's state.
    void init() { StoragePaths::resetForTests(); }
    void cleanup() { StoragePaths::resetForTests(); }

    void repair_data()
    {
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("backup"); // "<none>": no backup file
        QTest::addColumn<QString>("result");    // empty: nothing done
        QTest::addColumn<QByteArray>("mainAfter");
        QTest::addColumn<QByteArray>("backupAfter");

        // The unreadable backup shows that a readable main file ends the check: neither file is
        // touched.
        QTest::newRow("good main") << QByteArray(R"({"a":1})") << QByteArray("garbage") << QString()
                                   << QByteArray(R"({"a":1})") << QByteArray("garbage");
        // Zero length does not count as damage here, so no repair is reported and the backup keeps
        // its junk.
        QTest::newRow("zero-length main") << QByteArray() << QByteArray("junk") << QString() << QByteArray()
                                          << QByteArray("junk");
        // The main file is cut off after the colon. The backup parses as an object, so its bytes
        // end up in both files.
        QTest::newRow("damaged, good backup") << QByteArray(R"({"a":)") << QByteArray(R"({"b":2})")
                                              << QStringLiteral("backup") << QByteArray(R"({"b":2})")
                                              << QByteArray(R"({"b":2})");
        // Valid JSON is not enough: the top level has to be an object.
        QTest::newRow("array counts as damaged") << QByteArray("[1,2]") << QByteArray(R"({"b":2})")
                                                 << QStringLiteral("backup") << QByteArray(R"({"b":2})")
                                                 << QByteArray(R"({"b":2})");
        // The backup is a valid JSON string but no object, so it can't serve as a source and both
        // files restart as {}.
        QTest::newRow("both damaged") << QByteArray("{oops") << QByteArray("\"text\"") << QStringLiteral("empty")
                                      << QByteArray("{}") << QByteArray("{}");
        QTest::newRow("empty backup") << QByteArray("42") << QByteArray() << QStringLiteral("empty")
                                      << QByteArray("{}") << QByteArray("{}");
        // A backup is created even though there was none before.
        QTest::newRow("no backup") << QByteArray("nul") << QByteArray("<none>") << QStringLiteral("empty")
                                   << QByteArray("{}") << QByteArray("{}");
        // The byte 0xff can't occur in UTF-8. The hex escape ends at the backslash that follows
        // it, so exactly one bad byte is written.
        QTest::newRow("malformed UTF-8") << QByteArray("{\"a\":\"\xff\"}") << QByteArray("<none>")
                                         << QStringLiteral("empty") << QByteArray("{}") << QByteArray("{}");
    }
    void repair()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, backup);
        QFETCH(QString, result);
        QFETCH(QByteArray, mainAfter);
        QFETCH(QByteArray, backupAfter);
        TempHome home;
        const QString dir = home.documents();
        writeBytes(dir + "/box.gs", main);
        if (backup != "<none>")
            writeBytes(dir + "/box.bak", backup);
        const auto got = await(StoragePaths::repairIfCorrupt(dir, QStringLiteral("box")));
        // An absent result is folded into the empty string, which is how the rows spell "nothing
        // done".
        QCOMPARE(got.value_or(QString()), result);
        QCOMPARE(readBytes(dir + "/box.gs"), mainAfter);
        QCOMPARE(readBytes(dir + "/box.bak"), backupAfter);
        // A damaged file is kept under a new name before anything is written over it.
        QStringList aside = QDir(dir).entryList({"box.*-*"}, QDir::Files);
        // The pattern asks for a hyphen after the dot, so box.gs and box.bak themselves don't
        // match. Both lists are sorted because they are compared by index, with box.bak names
        // ahead of box.gs names.
        aside.sort();
        QStringList expected;
        if (!result.isEmpty())
            expected << "box.gs.damaged-";
        // For "both damaged" the list becomes box.gs.damaged- and box.bak.damaged-. For "good
        // main" the backup is garbage too, but the result is empty, so nothing may have been set
        // aside.
        if (result == "backup" || backup == "<none>" || backup.isEmpty())
            ; // a good, missing or empty backup is nothing to keep
        else if (!result.isEmpty())
            expected << "box.bak.damaged-";
        std::sort(expected.begin(), expected.end());
        // Equal sizes are settled first, so expected.at(i) stays in range below.
        QCOMPARE(aside.size(), expected.size());
        for (int i = 0; i < aside.size(); ++i) {
            QVERIFY2(aside.at(i).startsWith(expected.at(i)), qPrintable(aside.at(i)));
            // The set-aside copy must hold the original bytes, not the repaired ones.
            QCOMPARE(readBytes(dir + u'/' + aside.at(i)), aside.at(i).startsWith("box.gs") ? main : backup);
        }
    }

    // A missing main file is not damage: no result comes back and no file is created.
    void missingMainIsNotRepaired()
    {
        TempHome home;
        QVERIFY(!await(StoragePaths::repairIfCorrupt(home.documents(), QStringLiteral("none"))));
        QVERIFY(!QFile::exists(home.documents() + "/none.gs"));
    }

    // The first open restores the main file from the backup. The second open of the same name must
    // leave the file alone, so the bytes planted in between survive to the last check.
    // takeRepaired hands over the names and empties its list, hence the empty second answer.
    void openRepairsOnceAndReportsOnce()
    {
        TempHome home;
        writeBytes(home.documents() + "/analytics_desk.gs", "broken");
        writeBytes(home.documents() + "/analytics_desk.bak", R"({"q":[1]})");
        await(StoragePaths::open(QStringLiteral("analytics_desk")));
        QCOMPARE(StoragePaths::box(QStringLiteral("analytics_desk"))->value("q").toArray().size(), 1);
        writeBytes(home.documents() + "/analytics_desk.gs", "broken again");
        await(StoragePaths::open(QStringLiteral("analytics_desk")));
        QCOMPARE(StoragePaths::takeRepaired(), QStringList{QStringLiteral("analytics_desk")});
        QCOMPARE(StoragePaths::takeRepaired(), QStringList{});
        QCOMPARE(readBytes(home.documents() + "/analytics_desk.gs"), QByteArray("broken again"));
    }

    // Opening the default container reports no repair although its main file is an array. The
    // values still come from the backup, through the box's own loading.
    void defaultContainerIsNeverRepairedButLoadsBackup()
    {
        TempHome home;
        const QString main = home.documents() + '/' + StoragePaths::kDefaultName + ".gs";
        writeBytes(main, "[]");
        writeBytes(home.documents() + '/' + StoragePaths::kDefaultName + ".bak", R"({"user_info":{"n":1}})");
        await(StoragePaths::open());
        QVERIFY(StoragePaths::takeRepaired().isEmpty());
        QCOMPARE(StoragePaths::defaultBox()->value("user_info").toObject().value("n").toInt(), 1);
        // The store wrote what it loaded back into the main file, the damaged one kept aside.
        QVERIFY(StoragePaths::isJsonObject(readBytes(main)));
        const QStringList aside = QDir(home.documents()).entryList({StoragePaths::kDefaultName + ".gs.damaged-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readBytes(home.documents() + '/' + aside.first()), QByteArray("[]"));
    }

    // Repair leaves a zero-length main file as it is, but opening the container gives an empty box
    // and rewrites the file as {}.
    void zeroLengthMainOpensEmpty()
    {
        TempHome home;
        writeBytes(home.documents() + "/q.gs", "");
        await(StoragePaths::open(QStringLiteral("q")));
        QVERIFY(StoragePaths::box(QStringLiteral("q"))->all().isEmpty());
        QCOMPARE(readBytes(home.documents() + "/q.gs"), QByteArray("{}"));
    }

    // Only a.gs and a.bak qualify: b.gs already exists in the target, c.GS differs in case, d.json
    // has another ending and e.gs lies in a subdirectory. A missing source directory yields an
    // empty list, not an error.
    void legacyCopySkipsWhatExists()
    {
        TempHome home;
        const QString docs = home.documents();
        const QString target = home.root() + "/new";
        QDir().mkpath(target);
        writeBytes(docs + "/a.gs", "old-a");
        writeBytes(docs + "/a.bak", "old-a-bak");
        writeBytes(docs + "/b.gs", "old-b");
        writeBytes(docs + "/c.GS", "caps");
        writeBytes(docs + "/d.json", "other");
        QDir().mkpath(docs + "/sub");
        writeBytes(docs + "/sub/e.gs", "nested");
        writeBytes(target + "/b.gs", "new-b");
        QStringList copied = await(StoragePaths::copyStorageFiles(docs, target));
        copied.sort();
        QCOMPARE(copied, (QStringList{"a.bak", "a.gs"}));
        QCOMPARE(readBytes(target + "/b.gs"), QByteArray("new-b"));
        QVERIFY(!QFile::exists(target + "/c.GS"));
        QVERIFY(!QFile::exists(target + "/e.gs"));
        QVERIFY(await(StoragePaths::copyStorageFiles(home.root() + "/missing", target)).isEmpty());
    }

    void prepareMovesLegacyContainers()
    {
        TempHome home;
        writeBytes(home.documents() + "/mewstead_desk.gs", R"({"k":1})");
        const QString support = home.root() + "/support";
        // The test does not create the support directory itself. Once this completes, that
        // directory is also the effective one.
        const auto dir = await(StoragePaths::prepareIn(support, home.documents()));
        QCOMPARE(dir.value_or(QString()), support);
        QCOMPARE(StoragePaths::effectiveDirectory(), support);
        QCOMPARE(readBytes(support + "/mewstead_desk.gs"), QByteArray(R"({"k":1})"));
    }

    void concurrentPrepareAwaitsTheSameRun()
    {
        // Under the test runner preparation yields no directory; both callers must
        // still complete with the same answer rather than the second getting nothing early.
        auto a = StoragePaths::prepare();
        auto b = StoragePaths::prepare();
        // QCoro tasks start running when called, so both preparations are under way before the
        // first wait. Tasks can only be moved, hence std::move.
        QVERIFY(!await(std::move(a)));
        QVERIFY(!await(std::move(b)));
    }

    // The loop of puts never returns to the event loop, so no write can have happened by the first
    // check. QTRY_COMPARE then runs events until the count is 1, and the file holds the last
    // value, 199, with an identical backup.
    void writesAreCoalesced()
    {
        TempHome home;
        KvBox box(QStringLiteral("w"), home.documents());
        box.load();
        for (int i = 0; i < 200; ++i)
            box.put(QStringLiteral("k"), i);
        QCOMPARE(box.fileWrites(), 0);
        QTRY_COMPARE(box.fileWrites(), 1);
        const QJsonObject onDisk = QJsonDocument::fromJson(readBytes(box.mainPath())).object();
        QCOMPARE(onDisk.value("k").toInt(), 199);
        QCOMPARE(readBytes(box.backupPath()), readBytes(box.mainPath()));
        box.put(QStringLiteral("k"), 199); // unchanged value: no write
        QCoreApplication::processEvents();
        QCOMPARE(box.fileWrites(), 1);
    }

    void writeKilledHalfwayLeavesReadableContainer()
    {
        TempHome home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable tells the child where to write and also enables it: without a directory the
        // child skips.
        env.insert(QStringLiteral("MEWSTEAD_KV_CHILD_DIR"), home.documents());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-class"), QStringLiteral("KvWriterChild")});
        QVERIFY(child.waitForStarted());
        // The backup's appearance shows that the child is writing. The extra 150 ms let it get
        // into later rounds, so the kill can land inside a write.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.documents() + "/killed.bak"), 10000);
        QTest::qWait(150);
        child.kill();
        child.waitForFinished();
        KvBox box(QStringLiteral("killed"), home.documents());
        box.load();
        // The child counts from 1, while a missing or unreadable value converts to 0, so a
        // positive number proves that real data was loaded.
        QVERIFY(box.value("n").toInt() > 0);
        QVERIFY(StoragePaths::isJsonObject(readBytes(box.mainPath())));
    }
};

// Runs only as the child of writeKilledHalfwayLeavesReadableContainer: writes a
// large container over and over until it is killed.
class KvWriterChild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeForever()
    {
        const QString dir = qEnvironmentVariable("MEWSTEAD_KV_CHILD_DIR");
        if (dir.isEmpty())
            QSKIP("only runs as a child process");
        KvBox box(QStringLiteral("killed"), dir);
        box.load();
        // The 200,000 characters make each write take longer, which raises the chance that the
        // kill interrupts one.
        const QString filler(200'000, u'x');
        for (int n = 1;; ++n) {
            box.put(QStringLiteral("n"), n);
            // The number at the end changes the text each round, since putting an unchanged value
            // causes no write.
            box.put(QStringLiteral("filler"), QString(filler + QString::number(n)));
            // This loop never returns to the event loop, so a deferred write would not run; flush
            // writes at once.
            box.flush();
        }
    }
};

MEWSTEAD_TEST(TestContainers)
MEWSTEAD_TEST(KvWriterChild)
#include "test_containers.moc"
