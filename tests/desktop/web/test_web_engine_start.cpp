// The browser engine's start as the program runs it: as root, without anything set
// in the environment by whoever started it. The engine reads the sandbox switch
// once per process, when it starts, and CTest sets QTWEBENGINE_DISABLE_SANDBOX for
// every test program; so the case runs this program again, as a child without the
// variable, and the child opens two pages. Before the program set the switch
// itself, the engine ended such a child at its first page ("Running as root without
// --no-sandbox is not supported").

#include "desktop/app/system/web_engine.h"
#include "desktop/web/web_host.h"
#include "tests/desktop/web/engine_view.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

const char *const kChildVariable = "MEWSTEAD_TEST_ENGINE_START_CHILD";
const QString kRootLine = QStringLiteral("running as root: the browser engine starts without its sandbox");

using mewstead::test::engineView;
using mewstead::test::titleOf;

} // namespace

class TestWebEngineStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAsRootWithNothingSetBeforehand()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        // Without a session bus libdbus starts one by forking dbus-launch from a process whose other
        // threads may hold the allocator's lock: under the sanitizer build's allocator the forked
        // half then waits on it for ever (and holds the test's output open). The start under test
        // needs no bus: an address that fails at once keeps libdbus from starting one.
        if (!env.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/mewstead-no-session-bus"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-class"), QStringLiteral("TestWebEngineStartChild")});
        QVERIFY(child.waitForStarted(30'000));
        QVERIFY(child.waitForFinished(240'000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(output.right(3000)));
        QVERIFY2(child.exitCode() == 0, qPrintable(output.right(3000)));
        QVERIFY2(output.contains(QStringLiteral("PASS   : TestWebEngineStartChild::twoPagesOpen()")),
                 qPrintable(output.right(3000)));
        // Logged once for the process, not once per page.
        QCOMPARE(output.count(kRootLine), ::geteuid() == 0 ? 1 : 0);
    }
};

// Runs only as the child of the case above.
class TestWebEngineStartChild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("run by TestWebEngineStart in a process of its own");
    }

    void twoPagesOpen()
    {
        QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
        mewstead::test::TempHome home;
        mewstead::test::LoopbackServer server;
        qputenv("MEWSTEAD_WEB_HOST", server.baseUrl().toUtf8());
        server.on("GET", QStringLiteral("/page"),
                  mewstead::test::Answer::bytes("<html><head><title>opened</title></head><body></body></html>",
                                                QByteArrayLiteral("text/html; charset=utf-8")));
        for (int i = 0; i < 2; ++i) {
            DesktopWebViewSettings s;
            s.url = server.baseUrl() + QStringLiteral("/page");
            DesktopWebView view(std::move(s));
            view.resize(300, 200);
            view.show();
            QVERIFY2(engineView(view), qPrintable(view.engineError()));
            QTRY_COMPARE_WITH_TIMEOUT(titleOf(view), QStringLiteral("opened"), 60'000);
        }
        QCOMPARE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), ::geteuid() == 0);
    }
};

MEWSTEAD_TEST(TestWebEngineStart)
MEWSTEAD_TEST(TestWebEngineStartChild)
#include "test_web_engine_start.moc"
