/*
 * Drives the shared Updater through checking, skipping, downloading and revealing, against a local
 * HTTP server whose answers the tests script. A fixture points the manifest address at that
 * server, pins the running build at 57 and replaces the two desktop actions with recorders, so a
 * test can assert what would have been opened or revealed. Manifests go in as JSON, offers come
 * back from check(), and install() leaves its file in the folder for build 58. Updater, the
 * environment and the recorded analytics outlive a test, so the fixture must be built before the
 * Updater is used, and its destructor undoes the setup. Reading the events also empties them,
 * which the tests use to separate one phase from the next.
 */
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/system/updater.h"
#include "shared/core/async/async.h"
#include "shared/core/services/analytics.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {
// Holds the state of one test. The shell callbacks keep a pointer to this object and write to its
// lists, so it has to stay in place for as long as they are installed, and two fixtures must not
// overlap.
struct UpdaterFixture {
    UpdaterFixture()
    {
        // The server is a member, so it is already built when this body runs and its address can
        // be put in the environment.
        qputenv("MEWSTEAD_UPDATE_MANIFEST",
                f.server.url(QStringLiteral("/desktop/latest.json")).toString().toUtf8());
        // The reset comes before the version and the shell are set, so that it cannot undo either
        // of them.
        Updater::I().resetForTests();
        // Tests measure against build 57: a manifest with 58 is newer, one with 57 offers nothing.
        Updater::I().setVersionForTests(QStringLiteral("3.8.20"), 57);
        // Both callbacks return true, which tells the Updater that the desktop did as asked.
        Updater::setShellForTests(Updater::Shell{[this](const QUrl &u) {
                                                     opened << u;
                                                     return true;
                                                 },
                                                 [this](const QString &p) {
                                                     revealed << p;
                                                     return true;
                                                 }});
        (void)Analytics::takeRecorded();
    }
    // The body runs while the members still exist, so the callbacks that point here are gone
    // before the lists they write to.
    ~UpdaterFixture()
    {
        Updater::I().resetForTests();
        Updater::setShellForTests(std::nullopt);
        qunsetenv("MEWSTEAD_UPDATE_MANIFEST");
    }
    // Can be called again within a test to change what the next check sees.
    void manifest(const QByteArray &json)
    {
        f.server.on("GET", "/desktop/latest.json", Answer::bytes(json, "application/json"));
    }
    // Serves `body` as the installer and returns the manifest offering it as build 58.
    QByteArray offer(const QByteArray &body, const QString &name, std::optional<QString> sha)
    {
        // Any path: Qt resolves dot segments in an address before it asks.
        f.server.on("GET", QStringLiteral("*"), Answer::bytes(body, "application/octet-stream"));
        // The name is appended as it is, so percent escapes, queries and fragments reach the
        // manifest undecoded. The size is the true length of the body.
        QJsonObject win{
            {QStringLiteral("url"), QString(f.server.baseUrl() + QStringLiteral("/files/") + name)},
            {QStringLiteral("size"), qint64(body.size())}};
        // No value leaves the key out, while an empty string writes the key with an empty value.
        // The parser sees two different manifests.
        if (sha)
            win.insert(QStringLiteral("sha256"), *sha);
        return QJsonDocument(QJsonObject{{QStringLiteral("build"), 58}, {UpdateInfo::platformKey(), win}})
            .toJson();
    }
    // Dereferences the parse result unchecked, so the JSON must be a manifest that parse() accepts
    // when the running build is 57.
    UpdateInfo infoOf(const QByteArray &json) { return *UpdateInfo::parse(QString::fromUtf8(json), 57); }
    // Takes the events out of the recorder: a second call returns just what was recorded in
    // between. Some tests call it merely to discard earlier events.
    static QStringList eventNames()
    {
        QStringList out;
        for (const AnalyticsEvent &e : Analytics::takeRecorded())
            out << e.name;
        return out;
    }
    // Searches subfolders too, so a leftover partial file shows up beside the installer. A folder
    // that does not exist gives an empty list, the same as an empty one.
    static QStringList filesUnder(const QString &dir)
    {
        QStringList out;
        QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    }

    BackendFixture f;
    QList<QUrl> opened;
    QStringList revealed;
};

// Gives 64 lower-case hex digits for the 32 bytes of the digest.
QString sha256Hex(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

// A file manager on the session bus, as freedesktop's interface has it.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public Q_SLOTS:
    // D-Bus finds this slot by its name and argument types, a list of strings and a string, so
    // neither can change without the call missing it.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

// Opened folders, where the desktop's handler of file addresses would be asked.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Looked up by the name "open" when the URL handler is set, so it has to remain a slot taking
    // one QUrl.
    void open(const QUrl &url) { urls << url; }
};

// The session bus, with a bus of the test's own when the machine runs none (a headless run).
bool sessionBus(QProcess &daemon)
{
    // When the variable is already set, the machine's bus is used and the daemon stays unstarted.
    // The caller's cleanup tells the two cases apart by the process state.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // Without forking, the bus remains the direct child of this QProcess, so killing the
        // process ends the bus. Its address is printed to standard output.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(10000))
            return false;
        QByteArray address;
        // The address may arrive in pieces, so reading goes on until the line end. The wait
        // returns false on a timeout or when the daemon exits, and the check below then gives up.
        while (!address.contains('\n') && daemon.waitForReadyRead(30000))
            address += daemon.readAllStandardOutput();
        if (!address.contains('\n'))
            return false;
        // Has to be set before the first call to QDBusConnection::sessionBus(), because Qt
        // connects on first use and keeps that connection. Trimming drops the line end.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
    }
    return QDBusConnection::sessionBus().isConnected();
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the rows for the
// slot of the same name, which then runs once per row.
class TestUpdater : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows without a usable newer build run as manual checks with no build skipped, so an
    // empty result cannot come from skipping.
    void check_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<qint64>("skipped");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<qint64>("offered"); // 0: nothing
        QTest::addColumn<QString>("event");  // empty: none
        QTest::newRow("newer") << QByteArray("{\"build\": 58}") << qint64(0) << false << qint64(58)
                               << "desk.update.available";
        // The build may be text and the version a number: the types are swapped from what one
        // would expect, and the offer still stands.
        QTest::newRow("build as text") << QByteArray("{\"build\": \"58\", \"version\": 3.9}") << qint64(0)
                                       << false << qint64(58) << "desk.update.available";
        QTest::newRow("same build") << QByteArray("{\"build\": 57}") << qint64(0) << true << qint64(0) << "";
        QTest::newRow("build 0") << QByteArray("{\"build\": 0}") << qint64(0) << true << qint64(0) << "";
        QTest::newRow("build abc") << QByteArray("{\"build\": \"abc\"}") << qint64(0) << true << qint64(0)
                                   << "";
        QTest::newRow("no build") << QByteArray("{\"version\": \"4\"}") << qint64(0) << true << qint64(0)
                                  << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << qint64(0) << true << qint64(0) << "";
        // This row and the next differ just in who asks. With build 58 skipped, an automatic check
        // hides it and records the suppression, while a manual check offers it.
        QTest::newRow("skipped, automatic")
            << QByteArray("{\"build\": 58}") << qint64(58) << false << qint64(0) << "desk.update.suppressed";
        QTest::newRow("skipped, manual")
            << QByteArray("{\"build\": 58}") << qint64(58) << true << qint64(58) << "desk.update.available";
        // The running build 57 is below min_build 58, so the skip no longer counts, even for an
        // automatic check. The minimum is given as text here.
        QTest::newRow("skipped, below min_build")
            << QByteArray("{\"build\": 58, \"min_build\": \"58\"}") << qint64(58) << false << qint64(58)
            << "desk.update.available";
        // A skip applies to the one build it names: 56 was skipped, so 58 is offered.
        QTest::newRow("another build skipped")
            << QByteArray("{\"build\": 58}") << qint64(56) << false << qint64(58) << "desk.update.available";
    }
    void check()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(qint64, skipped);
        QFETCH(bool, manual);
        QFETCH(qint64, offered);
        QFETCH(QString, event);
        UpdaterFixture u;
        u.manifest(manifest);
        // Must come before the check, which compares the offered build with this preference.
        Prefs::setUpdateSkippedBuild(skipped);
        const auto result = await(Updater::I().check(manual));
        // No result is read as 0, to match the 0 in the rows that expect nothing. The next line
        // makes sure the stored offer agrees with the returned one.
        QCOMPARE(result ? result->build : 0, offered);
        QCOMPARE(Updater::I().offered() ? Updater::I().offered()->build : 0, offered);
        // The whole list is compared, so an unexpected extra event fails the row as well.
        QCOMPARE(UpdaterFixture::eventNames(), event.isEmpty() ? QStringList{} : QStringList{event});
        QCOMPARE(Updater::I().status(), QString());
        // A check counts as made even when the manifest was unusable, as in the "not JSON" row.
        QVERIFY(Updater::I().lastCheck().has_value());
        QVERIFY(u.f.server.last().hasQuery(QStringLiteral("t")));
        QCOMPARE(u.f.server.last().header("user-agent"), QByteArray("MewsteadKeeper-Desktop-Updater"));
    }

    void automaticCheckKeepsAManualOfferOfASkippedBuild()
    {
        UpdaterFixture u;
        u.manifest("{\"build\": 58}");
        Prefs::setUpdateSkippedBuild(58);
        QCOMPARE(await(Updater::I().check(true))->build, 58);
        // Discards the event of the manual check, so the comparison below sees just what the
        // automatic one records.
        UpdaterFixture::eventNames();
        // The next automatic check keeps quiet about the skipped build, and leaves the offer the
        // merchant asked for standing.
        QVERIFY(!await(Updater::I().check(false)));
        QCOMPARE(UpdaterFixture::eventNames(), QStringList{QStringLiteral("desk.update.suppressed")});
        QVERIFY(Updater::I().offered());
        QCOMPARE(Updater::I().offered()->build, 58);
    }

    // Follows one offer through its life: skipping some other build leaves it, skipping its own
    // build removes it, a manual check brings it back, and a manifest with the running build
    // removes it again.
    void offerWithdrawnBySameBuildAndSkip()
    {
        UpdaterFixture u;
        u.manifest("{\"build\": 58}");
        const UpdateInfo info = *await(Updater::I().check());
        // Build 60 is not the one offered, so the offer of 58 has to survive this.
        Updater::I().skip(UpdateInfo{.build = 60});
        QVERIFY(Updater::I().offered());
        Updater::I().skip(info);
        QVERIFY(!Updater::I().offered());
        QCOMPARE(Prefs::updateSkippedBuild(), 58);
        (void)await(Updater::I().check(true));
        QVERIFY(Updater::I().offered());
        // The manifest now names the running build 57, so the next check finds nothing newer and
        // the offer from the previous check must go.
        u.manifest("{\"build\": 57}");
        (void)await(Updater::I().check(true));
        QVERIFY(!Updater::I().offered());
    }

    // The same 503 answer is silent for an automatic check and gives a text for a manual one.
    void serviceUnavailableText()
    {
        UpdaterFixture u;
        u.f.server.on("GET", "/desktop/latest.json", Answer::status(503));
        (void)await(Updater::I().check(false));
        QCOMPARE(Updater::I().error(), QString());
        (void)await(Updater::I().check(true));
        QCOMPARE(Updater::I().error(), QStringLiteral("更新服务暂时不可用(503)。"));
        // With the server stopped there is no HTTP status to report, so the text changes from the
        // service being unavailable to the network being down.
        u.f.server.stop();
        (void)await(Updater::I().check(true));
        QCOMPARE(Updater::I().error(), QStringLiteral("网络不通,稍后再试。"));
    }

    // The automatic check runs detached (from its timers): a manifest that fails in any way
    // ends it quietly, with no error shown and nothing escaping; a manual check afterwards
    // still runs and shows the failure.
    void automaticCheckFailsQuietly_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("manualText"); // empty: no error, nothing offered
        QTest::newRow("404") << Answer::status(404) << QStringLiteral("更新服务暂时不可用(404)。");
        QTest::newRow("500") << Answer::text(QStringLiteral("oops"), 500) << QStringLiteral("更新服务暂时不可用(500)。");
        // The connection breaks before any status arrives, so this row expects the network text
        // and not one with a status code.
        QTest::newRow("connection reset") << Answer::status(200).cutBeforeHeaders().withReset()
                                          << QStringLiteral("网络不通,稍后再试。");
        // The JSON is cut off in the middle. The download itself worked, so a manual check treats
        // it like a manifest without an offer and shows no error.
        QTest::newRow("malformed body") << Answer::bytes("{\"build\": 58, \"windows\": {", "application/json")
                                        << QString();
    }
    void automaticCheckFailsQuietly()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, manualText);
        UpdaterFixture u;
        QStringList escaped;
        // Exceptions that leave a detached task end up here. Rethrowing the pointer is the way to
        // get at its message, and the second catch notes exceptions of other types too.
        async::setUncaughtHandler([&escaped](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception &error) {
                escaped << QString::fromUtf8(error.what());
            } catch (...) {
                escaped << QStringLiteral("?");
            }
        });
        // Declared after the list the handler writes to, so it is destroyed first and the handler
        // is removed while the list still exists.
        const auto restore = qScopeGuard([] { async::setUncaughtHandler(nullptr); });
        // A good check first shows that the address answers, so what follows is due to the answer
        // swapped in below.
        u.manifest("{\"build\": 58}");
        (void)await(Updater::I().check(true));
        QVERIFY(Updater::I().offered());
        u.f.server.on("GET", "/desktop/latest.json", answer);
        // Taken before the detached check, so that a higher count later proves a request was
        // really sent.
        const int asked = u.f.server.count(QStringLiteral("/desktop/latest.json"));

        // The spy must exist before the check starts, or the first status change could be missed.
        QSignalSpy ended(&Updater::I(), &Updater::statusChanged);
        async::detach(Updater::I().check(false));
        // The status is empty before the check begins as well as after it ends, so emptiness alone
        // would pass at once. Two changes, one on entering and one on leaving, show that the check
        // has run through.
        QTRY_VERIFY_WITH_TIMEOUT(ended.size() >= 2 && Updater::I().status().isEmpty(), 20000);
        QCOMPARE(Updater::I().error(), QString());
        QCOMPARE(escaped, QStringList());
        // Qt sends a GET once more on a reset connection.
        QVERIFY(u.f.server.count(QStringLiteral("/desktop/latest.json")) > asked);

        (void)await(Updater::I().check(true));
        QCOMPARE(Updater::I().error(), manualText);
        QCOMPARE(Updater::I().status(), QString());
        QCOMPARE(escaped, QStringList());
    }

    // An override of blanks counts as not set, and the address is then built from the CDN host. A
    // real override wins over the host and loses its surrounding spaces.
    void manifestAddress()
    {
        qputenv("MEWSTEAD_UPDATE_MANIFEST", "   ");
        qputenv("MEWSTEAD_CDN_HOST", "https://cdn.example.test");
        QCOMPARE(Updater::manifestUrl(), QStringLiteral("https://cdn.example.test/desktop/latest.json"));
        qputenv("MEWSTEAD_UPDATE_MANIFEST", " https://x.test/m.json ");
        QCOMPARE(Updater::manifestUrl(), QStringLiteral("https://x.test/m.json"));
        qunsetenv("MEWSTEAD_UPDATE_MANIFEST");
        qunsetenv("MEWSTEAD_CDN_HOST");
    }

    void verifiedDownloadIsRevealed()
    {
        UpdaterFixture u;
        // The distinct tail makes a file that was cut short, or put together in the wrong order,
        // differ from the body of 300'003 bytes.
        const QByteArray body = QByteArray(300'000, 'm') + "end";
        // The escaped space must be decoded and the query dropped for the file name. The digest is
        // given in upper case to show that the comparison ignores case.
        const UpdateInfo info =
            u.infoOf(u.offer(body, QStringLiteral("Mewstead%20Setup.exe?sig=1"), sha256Hex(body).toUpper()));
        QCOMPARE(info.fileName(), QStringLiteral("Mewstead Setup.exe"));
        await(Updater::I().install(info));
        QCOMPARE(Updater::I().error(), QString());
        QCOMPARE(Updater::I().status(), QString());
        QCOMPARE(Updater::I().progress(), 1.0);
        const QString path = Updater::downloadPath(info);
        QCOMPARE(u.revealed, QStringList{path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), body);
        // The installer is the one file left, so the partial file is gone once the download has
        // been verified.
        QCOMPARE(UpdaterFixture::filesUnder(Updater::downloadFolder(58)), QStringList{path});
        // A successful install records its start and nothing more.
        QCOMPARE(UpdaterFixture::eventNames(), QStringList{"desk.update.install.start"});
    }

    // A link left at the download's partial name is replaced, never written through, and the
    // installer that is revealed is a file of ours.
    void aLinkAtThePartialNameIsNotFollowed()
    {
        UpdaterFixture u;
        const QByteArray body("the installer");
        const UpdateInfo info = u.infoOf(u.offer(body, QStringLiteral("setup.exe"), sha256Hex(body)));
        const QString path = Updater::downloadPath(info);
        // The folder is made by hand because the link has to be in place before the install
        // begins.
        QVERIFY(QDir().mkpath(Updater::downloadFolder(58)));
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("notes.txt"));
        {
            QFile other(target);
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write("mine") == 4);
        }
        // Reading is opened to group and others so that the last check has something to lose: had
        // the updater changed permissions through the link, ReadOther would be missing from the
        // target.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
        QVERIFY(QFile::link(target, path + QStringLiteral(".part")));
        await(Updater::I().install(info));
        QCOMPARE(Updater::I().error(), QString());
        QCOMPARE(u.revealed, QStringList{path});
        QVERIFY(!QFileInfo(path).isSymLink());
        QFile installer(path);
        QVERIFY(installer.open(QIODevice::ReadOnly));
        QCOMPARE(installer.readAll(), body);
        QFile other(target);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("mine"));
        QVERIFY(other.permissions() & QFileDevice::ReadOther);
    }

    void unverifiedDownloadFails_data()
    {
        QTest::addColumn<std::optional<QString>>("sha");
        // Well formed at 64 characters but not the digest of the body, so the comparison itself
        // has to fail it. The other two rows have no digest to compare with, and that must fail in
        // the same way.
        QTest::newRow("mismatch") << std::optional<QString>(QString(64, u'0'));
        QTest::newRow("missing") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
    }
    void unverifiedDownloadFails()
    {
        QFETCH(std::optional<QString>, sha);
        UpdaterFixture u;
        const UpdateInfo info = u.infoOf(u.offer("not the installer", QStringLiteral("setup.exe"), sha));
        await(Updater::I().install(info));
        QCOMPARE(Updater::I().status(), Updater::kFailed);
        QCOMPARE(Updater::I().error(), QStringLiteral("安装包校验没通过,已停止安装。请稍后重试。"));
        QVERIFY(u.revealed.isEmpty());
        // Neither the rejected file nor its partial form may remain.
        QCOMPARE(UpdaterFixture::filesUnder(Updater::downloadFolder(58)), QStringList{});
        const QList<AnalyticsEvent> events = Analytics::takeRecorded();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[1].name, QStringLiteral("desk.update.install.fail"));
        // The reason is read from the last entry of the event's details, so the order in which
        // they are added matters here. The first of the two events is the start.
        QCOMPARE(events[1].meta.last().second.toString(), QStringLiteral("sha"));
    }

    void failedDownloadLeavesNothing()
    {
        UpdaterFixture u;
        const UpdateInfo info = u.infoOf(u.offer("x", QStringLiteral("setup.exe"), QString(64, u'a')));
        // offer() has registered a good answer for the same pattern, so the failure must be set
        // after it. The digest is never reached.
        u.f.server.on("GET", QStringLiteral("*"), Answer::status(503));
        await(Updater::I().install(info));
        QCOMPARE(Updater::I().status(), Updater::kFailed);
        QCOMPARE(Updater::I().error(), QStringLiteral("更新服务暂时不可用(503)。"));
        QCOMPARE(UpdaterFixture::filesUnder(Updater::downloadFolder(58)), QStringList{});
        // A failed transfer gives the reason "net", where a failed digest gives "sha".
        QCOMPARE(Analytics::takeRecorded().last().meta.last().second.toString(), QStringLiteral("net"));
    }

    void hostileNamesStayInside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The escape %5C decodes to a backslash, which separates folders on Windows. Decoded, the
        // name would climb two folders up, so the fallback name is used.
        QTest::newRow("encoded backslashes") << "..%5C..%5Cx.exe" << UpdateInfo::kFallbackName;
        QTest::newRow("encoded slash") << "%2F" << UpdateInfo::kFallbackName;
        QTest::newRow("empty") << "" << UpdateInfo::kFallbackName;
        // Decodes to "..", which names the parent folder and not a file.
        QTest::newRow("dot dot") << "%2E%2E" << UpdateInfo::kFallbackName;
        // CON is a reserved device name on Windows, also with an extension.
        QTest::newRow("device name") << "CON.exe" << UpdateInfo::kFallbackName;
        QTest::newRow("drive") << "C:%5Cx.exe" << UpdateInfo::kFallbackName;
        // The query holds slashes of its own. It has to be cut off before the last path segment is
        // taken, or the name would come out as "x". The next row does the same with a fragment.
        QTest::newRow("query with path") << "setup.exe?next=/../../x"
                                         << "setup.exe";
        QTest::newRow("fragment") << "setup.exe#/../x"
                                  << "setup.exe";
    }
    void hostileNamesStayInside()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        UpdaterFixture u;
        const QByteArray body("payload");
        const UpdateInfo info = u.infoOf(u.offer(body, name, sha256Hex(body)));
        QCOMPARE(info.fileName(), expected);
        const QString folder = Updater::downloadFolder(58);
        QCOMPARE(Updater::downloadPath(info), QString(folder + u'/' + expected));
        await(Updater::I().install(info));
        QCOMPARE(u.revealed, QStringList{QString(folder + u'/' + expected)});
        // The listing starts two folders above the download folder, so a file that escaped by one
        // or two levels would appear in it.
        QCOMPARE(UpdaterFixture::filesUnder(QDir::cleanPath(folder + QStringLiteral("/../.."))),
                 QStringList{QString(folder + u'/' + expected)});
    }

    // An address that is present but empty does not fall back to "dmg", so the install opens the
    // download page. When "url" is absent, as in the last comparison, "dmg" is taken.
    void withoutAddressOpensDownloadPage()
    {
        UpdaterFixture u;
        const UpdateInfo info =
            u.infoOf("{\"build\": 58, \"linux\": {\"url\": \"\", \"dmg\": \"https://x.test/a.dmg\"}}");
        QVERIFY(!info.url);
        await(Updater::I().install(info));
        QCOMPARE(u.opened, QList<QUrl>{Updater::downloadPage()});
        QCOMPARE(Updater::I().installNote(), QStringLiteral("no_url"));
        QCOMPARE(UpdaterFixture::eventNames(),
                 (QStringList{"desk.update.install.start", "desk.update.install.manual"}));
        QCOMPARE(u.infoOf("{\"build\": 58, \"linux\": {\"dmg\": \"https://x.test/a.dmg\"}}").url,
                 std::optional<QString>(QStringLiteral("https://x.test/a.dmg")));
    }

    // On Linux the "linux" entry is offered; another system's installer is not, and without an
    // entry for this system the download page opens. The install events name this system.
    void onlyThisSystemsEntry_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("url"); // empty: none, the download page
        const QByteArray linux_ = "\"linux\": {\"url\": \"https://x.test/mewstead_3.9_amd64.deb\"}";
        const QByteArray windows = "\"windows\": {\"url\": \"https://x.test/setup.exe\", \"sha256\": \"00\"}";
        QTest::newRow("linux") << QByteArray("{\"build\": 58, " + linux_ + "}")
                               << "https://x.test/mewstead_3.9_amd64.deb";
        QTest::newRow("both") << QByteArray("{\"build\": 58, " + windows + ", " + linux_ + "}")
                              << "https://x.test/mewstead_3.9_amd64.deb";
        QTest::newRow("windows only") << QByteArray("{\"build\": 58, " + windows + "}") << QString();
        // An entry of the wrong type counts as no entry, yet the build is still offered, and the
        // install goes to the download page.
        QTest::newRow("linux not an object")
            << QByteArray("{\"build\": 58, \"linux\": \"https://x.test/a.deb\"}") << QString();
    }
    void onlyThisSystemsEntry()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, url);
        UpdaterFixture u;
        u.manifest(manifest);
        const std::optional<UpdateInfo> info = await(Updater::I().check(true));
        QVERIFY(info);
        QCOMPARE(info->url.value_or(QString()), url);
        // Rows with an address end here, since installing would request it from a host outside the
        // test.
        if (!url.isEmpty())
            return;
        (void)Analytics::takeRecorded();
        await(Updater::I().install(*info));
        QCOMPARE(u.opened, QList<QUrl>{Updater::downloadPage()});
        QVERIFY(u.revealed.isEmpty());
        const QList<AnalyticsEvent> events = Analytics::takeRecorded();
        // The event of the check was discarded before the install, so these two belong to the
        // install alone.
        QCOMPARE(events.size(), 2);
        for (const AnalyticsEvent &e : events)
            QVERIFY2(e.meta.contains({QStringLiteral("os"), QJsonValue(QStringLiteral("linux"))}), qPrintable(e.name));
    }

    // On Linux the file manager is asked over D-Bus to select the file; with none that answers,
    // the file's folder is opened instead.
    void revealSelectsTheFileThroughTheFileManager()
    {
        QProcess daemon;
        // Declared after the process, so it runs while the process object still exists. A daemon
        // that is not running means the machine's own bus was used, and then the variable is left
        // alone.
        const auto stopDaemon = qScopeGuard([&daemon] {
            if (daemon.state() != QProcess::NotRunning) {
                // The bus of the test's own goes, and the classes after this one see none, as before.
                daemon.kill();
                daemon.waitForFinished();
                qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            }
        });
        if (!sessionBus(daemon))
            QSKIP("no session bus to be had (dbus-daemon)");
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The process id keeps two runs on the same bus from claiming one name.
        const QString service = QStringLiteral("test.mewstead.FileManager%1").arg(QCoreApplication::applicationPid());
        FakeFileManager manager;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(service));
        OpenedUrls opened;
        // Takes over the opening of file addresses, so the fallback is recorded instead of
        // starting a real file manager.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
        const QString before = Updater::fileManagerService;
        // Guards run in reverse order, so this one gives up the name and the object while the bus
        // still runs, before the daemon is killed. It also removes the handler before its receiver
        // is destroyed.
        const auto restore = qScopeGuard([&] {
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
            Updater::fileManagerService = before;
            QDBusConnection::sessionBus().unregisterService(service);
            QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        });
        mewstead::test::TempHome home;
        // The non-ASCII folder and the space in the name make the percent encoding of the address
        // matter in the comparison below.
        const QString path = QDir(home.home()).filePath(QStringLiteral("下载/mewstead 3.9_amd64.deb"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));

        Updater::fileManagerService = service;
        await(Updater::revealInFolder(path));
        QCOMPARE(manager.shown, QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
        QCOMPARE(opened.urls, QList<QUrl>{});

        // No one has registered this name, so the call fails. The count of shown items stays at 1,
        // and the folder is opened rather than the file.
        Updater::fileManagerService = service + QStringLiteral(".nobody");
        await(Updater::revealInFolder(path));
        QCOMPARE(manager.shown.size(), 1);
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(path).path())});
    }

    void secondInstallWhileDownloadingIsRefused()
    {
        UpdaterFixture u;
        const QByteArray body("payload");
        const UpdateInfo info = u.infoOf(u.offer(body, QStringLiteral("setup.exe"), sha256Hex(body)));
        // The held answer keeps the first download in progress until releaseHeld(), which leaves
        // time for the second call.
        u.f.server.on("GET", QStringLiteral("*"), Answer::bytes(body, "application/octet-stream").held());
        // Shared with the coroutine, so the flag remains valid if the test returns early while the
        // coroutine is still suspended.
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes its arguments by value. The coroutine outlives
        // this temporary lambda, so captures would dangle, while parameters are copied into the
        // coroutine's own frame.
        [](UpdateInfo i, std::shared_ptr<bool> d) -> QCoro::Task<> {
            co_await Updater::I().install(i);
            *d = true;
        }(info, done);
        // Waits until the request has reached the server. Asserting the status any earlier would
        // race with the start of the download.
        QTRY_COMPARE(u.f.server.heldCount(), 1);
        QCOMPARE(Updater::I().status(), Updater::kDownloading);
        // Returns while the first download is still held, and the request count of 1 shows that it
        // asked for nothing.
        await(Updater::I().install(info));
        QCOMPARE(u.f.server.count(QStringLiteral("/files/setup.exe")), 1);
        u.f.server.releaseHeld();
        QTRY_VERIFY(*done);
        QCOMPARE(u.revealed.size(), 1);
    }

    void progressFallsBackToManifestSize_data()
    {
        QTest::addColumn<bool>("manifestSize");
        QTest::newRow("manifest size") << true;
        QTest::newRow("no size anywhere") << false;
    }
    // Without an announced length the share comes from the manifest's size: 100'000 of 400'000
    // bytes is 0.25. Without that size either, nothing is reported until the final 1.0.
    void progressFallsBackToManifestSize()
    {
        QFETCH(bool, manifestSize);
        UpdaterFixture u;
        const QByteArray body(400'000, 'p');
        UpdateInfo info = u.infoOf(u.offer(body, QStringLiteral("setup.exe"), sha256Hex(body)));
        if (!manifestSize)
            info.size.reset();
        // Chunked: the server announces no length. Qt reports progress at most every 100 ms.
        u.f.server.on(
            "GET", QStringLiteral("/files/setup.exe"),
            Answer::bytes(body, "application/octet-stream").trickled(100'000, 150).chunked(100'000));
        QList<double> seen;
        // The lambda writes to a local list, while the Updater lives on after the test, so the
        // connection must be cut before the list goes. The null receiver below drops all
        // connections of this signal.
        QObject::connect(&Updater::I(), &Updater::progressChanged, &Updater::I(),
                         [&] { seen << Updater::I().progress(); });
        await(Updater::I().install(info));
        QObject::disconnect(&Updater::I(), &Updater::progressChanged, nullptr, nullptr);
        QCOMPARE(seen.last(), 1.0);
        if (manifestSize) {
            // A share of the manifest's size shows before the end (how many, the network's
            // batching decides).
            QVERIFY(std::any_of(seen.cbegin(), seen.cend() - 1, [](double v) { return v > 0.0 && v < 1.0; }));
        } else {
            QCOMPARE(seen, QList<double>{1.0});
        }
    }

    void redirectsOnlyToAcceptableAddresses()
    {
        UpdaterFixture u;
        const QByteArray body("payload");
        const UpdateInfo info = u.infoOf(u.offer(body, QStringLiteral("setup.exe"), sha256Hex(body)));
        // This answer for the exact path stands beside the one offer() set for all paths, which
        // then serves the redirect's target.
        u.f.server.on("GET", QStringLiteral("/files/setup.exe"),
                      Answer::status(302).header(
                          "Location", u.f.server.url(QStringLiteral("/cdn/setup.exe")).toEncoded()));
        await(Updater::I().install(info));
        QCOMPARE(Updater::I().error(), QString());
        QCOMPARE(u.revealed.size(), 1);

        // Plain HTTP to a host other than the local one must not be followed, even though the
        // manifest's own address was acceptable.
        u.f.server.on("GET", QStringLiteral("/files/setup.exe"),
                      Answer::status(302).header("Location", "http://updates.example.test/setup.exe"));
        await(Updater::I().install(info));
        QCOMPARE(Updater::I().status(), Updater::kFailed);
        QVERIFY(Updater::I().error().startsWith(QStringLiteral("安装没有完成:")));
        QCOMPARE(u.revealed.size(), 1);
        // The first install has already put its file in this folder, so the check names the
        // partial file instead of expecting the folder to be empty.
        QVERIFY(!QFile::exists(Updater::downloadPath(info) + QStringLiteral(".part")));
    }

    void plainHttpOnlyForLoopback()
    {
        UpdaterFixture u;
        // Replaces the address set by the fixture. The fixture's own address is plain HTTP too,
        // but on the local machine, which is why the other tests get through.
        qputenv("MEWSTEAD_UPDATE_MANIFEST", "http://updates.example.test/latest.json");
        QVERIFY(!await(Updater::I().check(true)));
        QCOMPARE(Updater::I().error(), QStringLiteral("检查更新没有成功,稍后再试。"));
        await(Updater::I().install(
            u.infoOf("{\"build\": 58, \"linux\": {\"url\": \"http://updates.example.test/setup.exe\", "
                     "\"sha256\": \"00\"}}")));
        QCOMPARE(Updater::I().status(), Updater::kFailed);
        QVERIFY(Updater::I().error().startsWith(QStringLiteral("安装没有完成:")));
        // Both the check and the install were refused without a request to the local server.
        QCOMPARE(u.f.server.count(), 0);
    }
};
// The classes with Q_OBJECT are defined in this .cpp, so the generated moc code is included below.
// Without it their meta-objects would be undefined when linking.
MEWSTEAD_TEST(TestUpdater)
#include "test_updater.moc"
