// The browser engine stays out of the program until a web page needs it, and
// sound and video until something plays: with the login screen and then the
// workbench shown, no library of Qt WebEngine (nor Qt Quick or Qml that it pulls
// in) and none of Qt Multimedia (nor the sound server's) is mapped into the
// process; the login screen maps no image-format plugin (its pictures are PNG,
// which Qt reads itself). The sound module, once asked for, loads and makes a
// player. Run alone too (test_shell_start_libraries): in the whole program an
// earlier class may have mapped the plugins already.

#include "desktop/app/system/media_engine.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/root_view.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QTest>

namespace {
// Libraries mapped into the process whose file name starts with one of `names`, or that
// lie in a folder named `folder`.
QStringList mapped(std::initializer_list<const char *> names, const char *folder = nullptr)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (!line.contains('/'))
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        bool hit = folder && path.section(u'/', -2, -2) == QLatin1String(folder);
        for (const char *name : names)
            hit = hit || path.section(u'/', -1).startsWith(QLatin1String(name));
        if (hit && !found.contains(path))
            found << path;
    }
    return found;
}

QStringList laterLibrariesMapped()
{
    return mapped({"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "libQt6WebChannel", "libQt6Multimedia", "libpulse"});
}

QStringList imagePluginsMapped()
{
    return mapped({}, "imageformats");
}
} // namespace

class TestStartLibraries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noBrowserNorSoundAtStart()
    {
        // Plugins that earlier classes of this program mapped do not count.
        const QStringList pluginsBefore = imagePluginsMapped();
        mewstead::test::TempHome home;
        WorkbenchController c;
        c.setTrustTestRunner(false);
        RootView root(&c);
        root.resize(1200, 800);
        root.show();
        mewstead::test::await(c._bootstrap());
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::login);
        root.grab(); // the login screen painted whole, its pictures and glyphs with it
        QCoreApplication::processEvents();
        QVERIFY2(laterLibrariesMapped().isEmpty(), qPrintable(laterLibrariesMapped().join(u' ')));
        QStringList newPlugins = imagePluginsMapped();
        newPlugins.removeIf([&pluginsBefore](const QString &path) { return pluginsBefore.contains(path); });
        QVERIFY2(newPlugins.isEmpty(), qPrintable(newPlugins.join(u' ')));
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
