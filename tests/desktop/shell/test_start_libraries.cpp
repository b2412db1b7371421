// The browser engine stays out of the program until a web page needs it, and
// sound and video until something plays: with the login screen and then the
// workbench shown, no library of Qt WebEngine (nor Qt Quick or Qml that it pulls
// in) and none of Qt Multimedia (nor the sound server's) is mapped into the
// process. The sound module, once asked for, loads and makes a player.

#include "desktop/app/system/media_engine.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/root_view.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QTest>

namespace {
QStringList laterLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        for (const char *name :
             {"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "libQt6WebChannel", "libQt6Multimedia", "libpulse"}) {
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
    void noBrowserNorSoundAtStart()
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
        QVERIFY2(laterLibrariesMapped().isEmpty(), qPrintable(laterLibrariesMapped().join(u' ')));
        c.setLoggedIn(true);
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        QCoreApplication::processEvents();
        QVERIFY2(laterLibrariesMapped().isEmpty(), qPrintable(laterLibrariesMapped().join(u' ')));
    }

    void theSoundModuleLoadsWhenAsked()
    {
        MediaEngineModule *engine = mediaengine::module();
        QVERIFY2(engine, qPrintable(mediaengine::loadError()));
        QVERIFY(mediaengine::loaded());
        std::unique_ptr<MediaModulePlayer> player = engine->createPlayer(true, {});
        QVERIFY(player);
        QVERIFY(!player->isPlaying());
        QCOMPARE(player->duration(), 0);
        QVERIFY(laterLibrariesMapped().join(u' ').contains(QStringLiteral("libQt6Multimedia")));
    }
};

MEWSTEAD_TEST(TestStartLibraries)
#include "test_start_libraries.moc"
