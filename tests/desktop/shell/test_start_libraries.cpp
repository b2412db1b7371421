// The browser engine stays out of the program until a web page needs it, and
// sound and video until something plays: with the login screen and then the
// workbench shown, no library of Qt WebEngine (nor Qt Quick or Qml that it pulls
// in), none of Qt Multimedia (nor the sound server's) and none of Qt Print
// Support is mapped into the process, nor Qt Pdf or Qt Svg, which the program
// does not call, nor libcrypto, loaded at the first digest; the login screen maps no image-format plugin (its pictures are
// PNG, which Qt reads itself). The sound and printing modules, once asked for,
// load (a player made, the printing system's service). Run alone too (test_shell_start_libraries): in the whole program an
// earlier class may have mapped the plugins already.

#include "desktop/app/system/media_engine.h"
#include "desktop/app/system/print_engine.h"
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
    return mapped({"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "libQt6WebChannel", "libQt6Multimedia", "libpulse",
                   "libQt6PrintSupport", "libQt6Pdf", "libQt6Svg", "libcrypto"});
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
        // Plugins and libraries that earlier classes of this program mapped do not count
        // (an earlier class's SVG picture maps Qt Svg through the image plugin).
        const QStringList pluginsBefore = imagePluginsMapped();
        const QStringList librariesBefore = laterLibrariesMapped();
        const auto newLibraries = [&librariesBefore] {
            QStringList now = laterLibrariesMapped();
            now.removeIf([&librariesBefore](const QString &path) { return librariesBefore.contains(path); });
            return now;
        };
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
        QVERIFY2(newLibraries().isEmpty(), qPrintable(newLibraries().join(u' ')));
        QStringList newPlugins = imagePluginsMapped();
        newPlugins.removeIf([&pluginsBefore](const QString &path) { return pluginsBefore.contains(path); });
        QVERIFY2(newPlugins.isEmpty(), qPrintable(newPlugins.join(u' ')));
        c.setLoggedIn(true);
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        QCoreApplication::processEvents();
        QVERIFY2(newLibraries().isEmpty(), qPrintable(newLibraries().join(u' ')));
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

    void thePrintModuleLoadsWhenAsked()
    {
        PrintEngineModule *engine = printengine::module();
        QVERIFY2(engine, qPrintable(printengine::loadError()));
        QVERIFY(engine->createService());
        QVERIFY(laterLibrariesMapped().join(u' ').contains(QStringLiteral("libQt6PrintSupport")));
    }
};

MEWSTEAD_TEST(TestStartLibraries)
#include "test_start_libraries.moc"
