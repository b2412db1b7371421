// The browser engine stays out of the program until a web page needs it: with
// the login screen and then the workbench shown, no library of Qt WebEngine,
// nor Qt Quick or Qml that it pulls in, is mapped into the process.

#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/root_view.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QTest>

namespace {
QStringList browserLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        for (const char *name : {"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "libQt6WebChannel"}) {
            if (line.contains('/') && path.section(u'/', -1).startsWith(QLatin1String(name)) && !found.contains(path))
                found << path;
        }
    }
    return found;
}
} // namespace

class TestStartLibraries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noBrowserBeforeTheFirstPage()
    {
        mewstead::test::TempHome home;
        WorkbenchController c;
        c.setTrustTestRunner(false);
        RootView root(&c);
        root.resize(1200, 800);
        root.show();
        mewstead::test::await(c._bootstrap());
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::login);
        QCoreApplication::processEvents();
        QVERIFY2(browserLibrariesMapped().isEmpty(), qPrintable(browserLibrariesMapped().join(u' ')));
        c.setLoggedIn(true);
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        QCoreApplication::processEvents();
        QVERIFY2(browserLibrariesMapped().isEmpty(), qPrintable(browserLibrariesMapped().join(u' ')));
    }
};

MEWSTEAD_TEST(TestStartLibraries)
#include "test_start_libraries.moc"
