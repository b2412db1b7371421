// The system's credential store on a machine where no session bus can be reached (a server, a
// container, CI): the store says so at once, without asking the message library, which would fork
// the program to look for a bus launcher that is not there.

#include "desktop/platform/keychain_secret_store.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Sets the three things that decide whether a bus can be reached, and puts them back after.
struct BusEnvironment {
    QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QByteArray path = qgetenv("PATH");
    bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");

    ~BusEnvironment()
    {
        hadAddress ? qputenv("DBUS_SESSION_BUS_ADDRESS", address) : qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        hadRuntime ? qputenv("XDG_RUNTIME_DIR", runtime) : qunsetenv("XDG_RUNTIME_DIR");
        qputenv("PATH", path);
    }
};

} // namespace

class TestKeychainSecretStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aBusIsReachableByAnyOfItsWays_data()
    {
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("socket");
        QTest::addColumn<bool>("launcher");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("none") << false << false << false << false;
        QTest::newRow("an address") << true << false << false << true;
        QTest::newRow("the runtime folder's socket") << false << true << false << true;
        QTest::newRow("a launcher") << false << false << true << true;
    }
    void aBusIsReachableByAnyOfItsWays()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("the message bus is Linux's");
#endif
        QFETCH(bool, address);
        QFETCH(bool, socket);
        QFETCH(bool, launcher);
        QFETCH(bool, reachable);
        BusEnvironment restore;
        QTemporaryDir runtime, bin;
        QVERIFY(runtime.isValid() && bin.isValid());
        address ? qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere") : qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (socket) {
            QFile bus(runtime.filePath(QStringLiteral("bus")));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        qputenv("PATH", QFile::encodeName(bin.path()));
        if (launcher) {
            QFile tool(bin.filePath(QStringLiteral("dbus-launch")));
            QVERIFY(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\nexit 1\n");
            tool.close();
            QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QCOMPARE(KeychainSecretStore::sessionBusReachable(), reachable);
        if (reachable)
            return;
        // Unreachable: every call answers at once, before the event loop turns.
        KeychainSecretStore store;
        auto reading = store.read(QStringLiteral("token"));
        QVERIFY(reading.isReady());
        auto writing = store.write(QStringLiteral("token"), QStringLiteral("secret"));
        QVERIFY(writing.isReady());
        QCOMPARE(mewstead::test::await(std::move(reading)).status, SecretStore::Status::Unavailable);
        QVERIFY(!mewstead::test::await(std::move(writing)));
    }
};

MEWSTEAD_TEST(TestKeychainSecretStore)
#include "test_keychain_secret_store.moc"
