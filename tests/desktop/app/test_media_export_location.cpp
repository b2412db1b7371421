// Where exports go: the base, the cat folder, picked folders, probing and opening.

#include "desktop/app/media/media_export_location.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/system/updater.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using namespace mewstead::test;

// The methods share process-wide state (environment, preferences, the updater's shell), so each
// one that changes it puts it back at its end.
class TestMediaExportLocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickedFolders_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("cat");
        QTest::addColumn<QString>("base");
        QTest::newRow("cat-folder") << "D:\\Photos\\Mimi\\" << "Mimi" << "D:\\Photos";
        // Taking the cat folder off a drive's top level leaves "D:" with no backslash.
        QTest::newRow("drive-cat") << "D:\\Mimi" << "Mimi" << "D:";
        QTest::newRow("other") << "D:\\Photos" << "Mimi" << "D:\\Photos";
        // The folder is matched against the cleaned name. "Mi*mi" becomes "Mi_mi", so a folder
        // called "Mimi" is an ordinary base and is kept whole, while in the next row "Mi_mi" is
        // taken off and leaves "/p".
        QTest::newRow("cleaned-name") << "/p/Mimi" << "Mi*mi" << "/p/Mimi";
        QTest::newRow("cleaned-match") << "/p/Mi_mi/" << "Mi*mi" << "/p";
    }
    void pickedFolders()
    {
        QFETCH(QString, picked);
        QFETCH(QString, cat);
        QFETCH(QString, base);
        QCOMPARE(ExportLocation::baseFromPicked(picked, cat), base);
    }

    void baseAndCatFolder()
    {
        TempHome home;
        qputenv("USERPROFILE", "/users/demo");
        QCOMPARE(ExportLocation::base(), QDir::toNativeSeparators("/users/demo/Pictures/栖爪工坊"));
        // Blanks count as no choice, so the default under the profile's Pictures stays.
        ExportLocation::remember("   ");
        QCOMPARE(ExportLocation::base(), QDir::toNativeSeparators("/users/demo/Pictures/栖爪工坊"));
        ExportLocation::remember("/x/y");
        QCOMPARE(ExportLocation::base(), QStringLiteral("/x/y"));
        // The base's trailing slash is not doubled, and the slash in the cat's name becomes an
        // underscore, so the name gives one folder and not two nested ones.
        QCOMPARE(ExportLocation::catDir("/x/y/", "a/b"), QDir::toNativeSeparators("/x/y/a_b"));
        qunsetenv("USERPROFILE");
        Prefs::setExportBase({});
    }

    void probeAndOpen()
    {
        TempHome home;
        const QString folder = home.root() + "/new/deeper";
        // Probing creates the missing levels itself: neither "new" nor "deeper" exists yet.
        QVERIFY(await(ExportLocation::probeWritable(folder)));
        QVERIFY(QDir(folder).exists());
        // The probe's own file must be gone afterwards, or it would lie among the exports.
        QVERIFY(!QFile::exists(folder + "/" + ExportLocation::kProbeName));
        QVERIFY(!await(ExportLocation::probeWritable("  ")));
#ifdef Q_OS_LINUX
        // Root may write whatever the permission bits say, so the refusal cannot be shown there.
        if (::geteuid() != 0) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QVERIFY(!await(ExportLocation::probeWritable(folder)));
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
#endif
        QList<QUrl> opened;
        Updater::setShellForTests(Updater::Shell{[&opened](const QUrl &u) { opened.append(u); return true; }, {}});
        // A file where the folder should be is never opened.
        QFile file(home.root() + "/run.exe");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        await(ExportLocation::openFolder(file.fileName()));
        QVERIFY(opened.isEmpty());
        // A missing folder is made first and then opened.
        await(ExportLocation::openFolder(home.root() + "/made"));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(home.root() + "/made")});
        QVERIFY(QDir(home.root() + "/made").exists());
        // The lambda refers to the local list, so it is taken out before that list goes away.
        Updater::setShellForTests(std::nullopt);
    }
};

MEWSTEAD_TEST(TestMediaExportLocation)
#include "test_media_export_location.moc"
