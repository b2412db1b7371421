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
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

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
    int failed = 0;
    int index = -1;
    for (const Entry &e : entries()) {
        ++index;
        if (only && std::strcmp(only, e.name) != 0)
            continue;
        if (!only && index % shards != shard)
            continue;
        auto object = e.factory();
        // Qt Test rethrows an exception that escapes a test function (an await()
        // that timed out, an unexpected error), which would end the whole
        // executable; the class is already marked failed, so go on with the next.
        try {
            failed += QTest::qExec(object.get(), int(args.size()), args.data());
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s stopped by an exception: %s\n", e.name, error.what());
            ++failed;
        } catch (...) {
            std::fprintf(stderr, "%s stopped by an exception\n", e.name);
            ++failed;
        }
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
