#include "tests/support/test_registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QTest>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <exception>
#include <vector>

#include <netdb.h>

// Qt Test's own result state (exported, declared in a private header Debian does not ship).
class QTestResult {
public:
    static void setSkipCurrentTest(bool value);
};

namespace mewstead::test {
namespace {
struct Entry {
    const char *name;
    Factory factory;
};
std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}
} // namespace

bool registerTest(const char *name, Factory factory)
{
    entries().push_back({name, std::move(factory)});
    return true;
}

int runRegistered(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // A temporary folder of this process's own: test programs run side by side
    // and some of them look at what is left in the temporary folder.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/mewstead-run-XXXXXX"));
    if (tmp.isValid())
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // Threads read the environment behind Qt's back: the resolver's first lookup reads RES_OPTIONS
    // and its kin, and glibc's setenv moves the whole table when it adds a name, so a fixture that
    // added one while a lookup of an earlier test began crashed the lookup's thread. The names the
    // fixtures set and give back exist from the start (empty reads as unset everywhere), and the
    // resolver is set up once here, before any thread runs.
    for (const char *name : {"MEWSTEAD_API_BASE", "MEWSTEAD_WEB_HOST", "MEWSTEAD_CDN_HOST", "MEWSTEAD_OSS_HOST",
                             "MEWSTEAD_SITE_ORIGIN", "MEWSTEAD_UPDATE_MANIFEST", "MEWSTEAD_CREATOR_HOST_DOUYIN",
                             "MEWSTEAD_CREATOR_HOST_XHS", "MEWSTEAD_CREATOR_HOST_BILIBILI", "USERPROFILE",
                             "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, QByteArray(""));
    }
    if (addrinfo *found = nullptr; ::getaddrinfo("localhost", nullptr, nullptr, &found) == 0)
        ::freeaddrinfo(found);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mewstead-tests"));
    // MEWSTEAD_TEST_STALL_MS=n: every 40 ms the event loop stops for a random 0..n ms, as a
    // process does that a loaded machine leaves waiting. Timers then fire late and in bunches.
    if (const int stall = qEnvironmentVariableIntValue("MEWSTEAD_TEST_STALL_MS"); stall > 0) {
        auto *stalls = new QTimer(&app);
        QObject::connect(stalls, &QTimer::timeout, [stall] {
            QThread::msleep(QRandomGenerator::global()->bounded(stall + 1));
        });
        stalls->start(40);
    }

    std::vector<char *> args(argv, argv + argc);
    const char *only = nullptr;
    // -shard k/n: only every n-th class, starting from the k-th (1-based), so that CTest can run
    // the parts of a large program side by side, each within its own time-out.
    int shard = 0;
    int shards = 1;
    for (size_t i = 1; i + 1 < args.size();) {
        if (std::strcmp(args[i], "-class") == 0) {
            only = args[i + 1];
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        } else if (std::strcmp(args[i], "-shard") == 0) {
            if (std::sscanf(args[i + 1], "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 1
                || shard > shards) {
                std::fprintf(stderr, "-shard takes k/n with 1 <= k <= n, not %s\n", args[i + 1]);
                return 2;
            }
            --shard;
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        } else {
            ++i;
        }
    }
    // Each class also writes a TAP record of its own, so that the failed functions can be
    // named once more at the end: CI shows the start and the end of a long output only.
    const bool ownLoggers = std::none_of(args.begin() + 1, args.end(),
                                         [](const char *a) { return std::strcmp(a, "-o") == 0; });
    const QByteArray tapPath = QFile::encodeName(tmp.path()) + "/class.tap";
    const QByteArray tapArg = tapPath + ",tap";
    QByteArray stdoutArg("-,txt");
    QByteArray dashO("-o");
    if (ownLoggers && tmp.isValid()) {
        args.insert(args.begin() + 1, {dashO.data(), stdoutArg.data(), dashO.data(), const_cast<char *>(tapArg.constData())});
    }
    // MEWSTEAD_TEST_SKIP: classes (comma-separated) that a run of the whole program or of its
    // shards leaves out, because they run as entries of their own (-class still runs them).
    const QList<QByteArray> skipped = qgetenv("MEWSTEAD_TEST_SKIP").split(',');
    QStringList failures;
    int failed = 0;
    int index = -1;
    for (const Entry &e : entries()) {
        ++index;
        if (only && std::strcmp(only, e.name) != 0)
            continue;
        if (!only && (index % shards != shard || skipped.contains(QByteArray(e.name))))
            continue;
        // Qt Test keeps a skip from a class's initTestCase for the next qExec of the process: every
        // class after it would run no function at all and pass. Each class starts unskipped.
        QTestResult::setSkipCurrentTest(false);
        auto object = e.factory();
        // Qt Test rethrows an exception that escapes a test function (an await()
        // that timed out, an unexpected error), which would end the whole
        // executable; the class is already marked failed, so go on with the next.
        int classFailed = 0;
        try {
            classFailed = QTest::qExec(object.get(), int(args.size()), args.data());
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s stopped by an exception: %s\n", e.name, error.what());
            failures.append(QString::fromUtf8(e.name) + QStringLiteral(" (stopped by an exception)"));
            classFailed = 1;
        } catch (...) {
            std::fprintf(stderr, "%s stopped by an exception\n", e.name);
            failures.append(QString::fromUtf8(e.name) + QStringLiteral(" (stopped by an exception)"));
            classFailed = 1;
        }
        if (classFailed != 0 && ownLoggers) {
            QFile tap(QFile::decodeName(tapPath));
            if (tap.open(QIODevice::ReadOnly)) {
                bool named = false;
                bool inFailure = false;
                while (!tap.atEnd()) {
                    const QString line = QString::fromUtf8(tap.readLine()).trimmed();
                    if (line.startsWith(QStringLiteral("not ok "))) {
                        // "not ok 4 - vectors(two blocks)"
                        const qsizetype dash = line.indexOf(QStringLiteral(" - "));
                        const QString fn = dash < 0 ? line.mid(7) : line.mid(dash + 3);
                        failures.append(QString::fromUtf8(e.name) + QStringLiteral("::") + fn);
                        named = true;
                        inFailure = true;
                    } else if (inFailure && line == u"...") {
                        inFailure = false;
                    } else if (inFailure && (line.startsWith(u"message:") || line.startsWith(u"file:") || line.startsWith(u"line:"))) {
                        // The failure's own words and place, from its YAML block (the
                        // messages logged before it follow, and are left out).
                        failures.append(QStringLiteral("    ") + line);
                        if (line.startsWith(u"line:"))
                            inFailure = false;
                    }
                }
                if (!named)
                    failures.append(QString::fromUtf8(e.name));
            }
        }
        failed += classFailed;
    }
    if (!failures.isEmpty()) {
        std::fprintf(stdout, "\nFailed in this run:\n");
        for (const QString &f : std::as_const(failures))
            std::fprintf(stdout, "  %s\n", f.toUtf8().constData());
        std::fflush(stdout);
    }
#if defined(__SANITIZE_ADDRESS__)
    // Before the leak check: the windows the tests left go, and for a moment the event loop
    // runs, so that requests to servers that are gone fail and the tasks awaiting them end.
    // What is still suspended after that is reported.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows.append(w);
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
    QElapsedTimer winding;
    winding.start();
    while (winding.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
#endif
    return failed == 0 ? 0 : 1;
}

} // namespace mewstead::test

int main(int argc, char **argv)
{
    return mewstead::test::runRegistered(argc, argv);
}
