// The platform page bridge without a browser: a scripted page driver answers the
// controller's evaluations; media come from a loopback server.

#include "desktop/web/platform_web.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <qcoro/qcorofuture.h>

using mewstead::test::Answer;
using mewstead::test::await;
using mewstead::test::LoopbackServer;

namespace {

// A page that answers each evaluated script through `answer`; `hang` leaves every
// evaluation unanswered.
class FakePage : public PlatformPageDriver {
public:
    QStringList scripts;
    QList<QUrl> loads;
    QUrl top;
    bool hang = false;
    std::function<QJsonValue(const QString &)> answer = [](const QString &) { return QJsonValue(); };

    QCoro::Task<QJsonValue> evaluate(QString script) override
    {
        scripts.append(script);
        if (hang) {
            QPromise<void> never;
            never.start();
            QFuture<void> f = never.future();
            auto keep = std::make_shared<QPromise<void>>(std::move(never));
            m_hung.append(keep);
            co_await f;
            co_return QJsonValue();
        }
        co_return answer(script);
    }
    void load(const QUrl &url) override
    {
        loads.append(url);
        top = url;
    }
    QUrl topUrl() const override { return top; }
    int count(const QString &part) const
    {
        int n = 0;
        for (const QString &s : scripts)
            n += s.contains(part) ? 1 : 0;
        return n;
    }

private:
    QList<std::shared_ptr<QPromise<void>>> m_hung;
};

const QString kCreator = QStringLiteral("http://127.0.0.1:8765");

QJsonValue stateOf(bool present, const QJsonValue &detect, const QString &script)
{
    if (script.startsWith(QStringLiteral("!!(window.__mewstead")))
        return present;
    if (script.startsWith(QStringLiteral("JSON.stringify(window.__mewstead.detect(")))
        return detect;
    return {};
}

QString stateText(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

PublishPayload videoPayload(QStringList media = {QStringLiteral("https://cdn.example/film.mp4")})
{
    return PublishPayload(QStringLiteral("video"), QStringLiteral("标题"), QStringLiteral("正文"), {}, media,
                          std::nullopt, std::nullopt, std::nullopt, false);
}

} // namespace

class TestPlatformWeb : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePage> m_page;
    std::unique_ptr<PlatformWebController> m_ctl;

    PlatformWebController &douyin()
    {
        m_ctl = std::make_unique<PlatformWebController>(*publishPlatformOf(QStringLiteral("douyin")));
        m_page = std::make_unique<FakePage>();
        m_page->top = QUrl(kCreator + QStringLiteral("/creator-micro/home"));
        m_ctl->attach(m_page.get());
        return *m_ctl;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("MEWSTEAD_CREATOR_HOST_DOUYIN", kCreator.toUtf8());
        qputenv("MEWSTEAD_CREATOR_HOST_XHS", "http://127.0.0.1:8766");
        PlatformWebController::setAdaptersScript(QStringLiteral("/*adapter*/"));
    }
    void init() { PlatformWebController::setTiming({.detectMs = 3'600'000, .entryWaitMs = 1, .entryTries = 40, .evalTimeoutMs = 2000}); }
    void cleanup()
    {
        if (m_ctl)
            m_ctl->dispose();
        m_ctl.reset();
        m_page.reset();
    }

    void injectsOnlyWithoutTheCurrentVersion_data()
    {
        QTest::addColumn<QJsonValue>("present");
        QTest::addColumn<int>("adapters");
        QTest::newRow("v5 there") << QJsonValue(true) << 0;
        QTest::newRow("v4 or none") << QJsonValue(false) << 1;
        QTest::newRow("odd answer") << QJsonValue(QStringLiteral("true")) << 1;
    }
    void injectsOnlyWithoutTheCurrentVersion()
    {
        QFETCH(QJsonValue, present);
        QFETCH(int, adapters);
        PlatformWebController &c = douyin();
        m_page->answer = [present](const QString &s) {
            return s.startsWith(QStringLiteral("!!(window.__mewstead")) ? present : QJsonValue();
        };
        await(c.detect());
        QCOMPARE(m_page->count(QStringLiteral("/*adapter*/")), adapters);
    }

    void appliesDetectionResults_data()
    {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<int>("logged"); // -1 none, 0 false, 1 true
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("url");
        const QJsonObject full{{"loggedIn", true}, {"page", "upload"}, {"url", "http://127.0.0.1:8765/u"}};
        QTest::newRow("json text") << QJsonValue(stateText(full)) << 1 << "upload" << "http://127.0.0.1:8765/u";
        QTest::newRow("object") << QJsonValue(full) << 1 << "upload" << "http://127.0.0.1:8765/u";
        QTest::newRow("not json") << QJsonValue(QStringLiteral("{nope")) << 0 << "login" << "was";
        QTest::newRow("json array") << QJsonValue(QStringLiteral("[1]")) << 0 << "login" << "was";
        QTest::newRow("no loggedIn, no page") << QJsonValue(QJsonObject{}) << -1 << "other" << "was";
    }
    void appliesDetectionResults()
    {
        QFETCH(QJsonValue, result);
        QFETCH(int, logged);
        QFETCH(QString, page);
        QFETCH(QString, url);
        PlatformWebController &c = douyin();
        c.handleEvent(QJsonObject{{"type", "state"}, {"loggedIn", false}, {"page", "login"}, {"url", "was"}});
        m_page->answer = [result](const QString &s) { return stateOf(true, result, s); };
        await(c.detect());
        QCOMPARE(c.loggedIn().has_value() ? int(*c.loggedIn()) : -1, logged);
        QCOMPARE(c.page(), page);
        QCOMPARE(c.url(), url);
    }

    void offTheSiteNothingIsEvaluated()
    {
        PlatformWebController &c = douyin();
        m_page->top = QUrl(QStringLiteral("http://127.0.0.2:8765/phish"));
        await(c.detect());
        QVERIFY(m_page->scripts.isEmpty());
        QVERIFY(c.logs().last().startsWith(QStringLiteral("检测失败:")));
        await(c.onLoadStop(QStringLiteral("http://127.0.0.2:8765/phish")));
        QVERIFY(m_page->scripts.isEmpty());
    }

    void aHungEvaluationTimesOut()
    {
        PlatformWebController::setTiming({.detectMs = 3'600'000, .entryWaitMs = 1, .entryTries = 40, .evalTimeoutMs = 50});
        PlatformWebController &c = douyin();
        m_page->hang = true;
        await(c.detect());
        QCOMPARE(c.logs().last(), QStringLiteral("检测失败:页面没有回应"));
    }

    void aLoggedOutUserFailsAtOnce()
    {
        PlatformWebController &c = douyin();
        m_page->answer = [](const QString &s) {
            return stateOf(true, QJsonObject{{"loggedIn", false}, {"page", "other"}}, s);
        };
        await(c.fill(videoPayload(), 3));
        QCOMPARE(c.phase(), FillPhase::failed);
        QCOMPARE(*c.error(), QStringLiteral("请先在右侧页面里登录抖音"));
        QVERIFY(m_page->loads.isEmpty());
    }

    void givesUpAfterFortyTries()
    {
        PlatformWebController &c = douyin();
        m_page->answer = [](const QString &s) { return stateOf(true, QJsonObject{{"loggedIn", true}, {"page", "other"}}, s); };
        await(c.fill(videoPayload(), 3));
        QCOMPARE(*c.error(), QStringLiteral("没能打开发布页,点「打开发布页」后再试"));
        QCOMPARE(m_page->loads.size(), 1);
        QCOMPARE(m_page->count(QStringLiteral(".detect(")), 41);
        QCOMPARE(m_page->count(QStringLiteral(".fill(")), 0);
    }

    void opensTheNotePageWhereNeeded_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("loads");
        QTest::newRow("douyin video tab") << "douyin" << "/creator-micro/content/upload" << 1;
        QTest::newRow("douyin image tab") << "douyin" << "/creator-micro/content/upload?default-tab=3" << 0;
        QTest::newRow("xhs") << "xhs" << "/publish/publish" << 0;
    }
    void opensTheNotePageWhereNeeded()
    {
        QFETCH(QString, platform);
        QFETCH(QString, url);
        QFETCH(int, loads);
        m_ctl = std::make_unique<PlatformWebController>(*publishPlatformOf(platform));
        m_page = std::make_unique<FakePage>();
        const QString origin = Hosts_origin(platform);
        m_page->top = QUrl(origin + url);
        m_ctl->attach(m_page.get());
        FakePage *page = m_page.get();
        page->answer = [page](const QString &s) {
            return stateOf(true, QJsonObject{{"loggedIn", true}, {"page", "upload"}, {"url", page->top.toString()}}, s);
        };
        QVERIFY(await(m_ctl->ensureEntry(QStringLiteral("note"))));
        QCOMPARE(m_page->loads.size(), loads);
        if (loads)
            QVERIFY(m_page->loads.first().toString().endsWith(QStringLiteral("default-tab=3")));
    }

    void pageEventsCountOnlyDuringAFill()
    {
        int published = 0;
        m_page = std::make_unique<FakePage>();
        m_page->top = QUrl(kCreator + QStringLiteral("/creator-micro/home"));
        m_ctl = std::make_unique<PlatformWebController>(*publishPlatformOf(QStringLiteral("douyin")),
                                                       [&published](const QJsonObject &) { ++published; });
        m_ctl->attach(m_page.get());
        PlatformWebController &d = *m_ctl;
        d.handleEvent(QJsonObject{{"type", "published"}, {"projectId", 999}});
        d.handleEvent(QJsonObject{{"type", "filled"}});
        QCOMPARE(d.phase(), FillPhase::idle);
        QCOMPARE(published, 0);

        m_page->answer = [](const QString &s) { return stateOf(true, QJsonObject{{"loggedIn", true}, {"page", "upload"}}, s); };
        await(d.fill(videoPayload(), 7));
        QCOMPARE(d.phase(), FillPhase::running);
        QCOMPARE(m_page->count(QStringLiteral("window.__mewstead.fill(\"douyin\", {")), 1);
        QVERIFY(m_page->scripts.last().endsWith(QStringLiteral(", 7)")));
        d.handleEvent(QJsonObject{{"type", "error"}});
        QCOMPARE(*d.error(), QStringLiteral("填单失败"));
        QCOMPARE(d.logs().last(), QStringLiteral("失败:填单失败"));
        d.handleEvent(QJsonObject{{"type", "filled"}, {"note", "n"}});
        QCOMPARE(d.phase(), FillPhase::filled);
        d.handleEvent(QJsonObject{{"type", "published"}});
        QCOMPARE(published, 1);

        await(d.cancelPending());
        QCOMPARE(d.phase(), FillPhase::idle);
        QVERIFY(!d.fillId());
        d.handleEvent(QJsonObject{{"type", "published"}});
        QCOMPARE(published, 1);
    }

    void keepsTheLastTwoHundredLines()
    {
        PlatformWebController &c = douyin();
        for (int i = 0; i < 250; ++i)
            c.handleEvent(QJsonObject{{"type", "log"}, {"message", QString::number(i)}});
        QCOMPARE(c.logs().size(), 200);
        QCOMPARE(c.logs().first(), QStringLiteral("50"));
        c.handleEvent(QJsonObject{{"type", "log"}});
        QCOMPARE(c.logs().last(), QString());
        m_page->answer = [](const QString &s) { return stateOf(true, QJsonObject{{"loggedIn", true}, {"page", "upload"}}, s); };
        await(c.fill(videoPayload(), 1));
        QVERIFY(c.logs().isEmpty());
    }

    void zoomsWithinBounds()
    {
        PlatformWebController &c = douyin();
        c.setZoom(0.3);
        QCOMPARE(c.zoom(), 0.5);
        QTRY_COMPARE(m_page->scripts.last(), QStringLiteral("document.documentElement.style.zoom=0.50;"));
        c.setZoom(1.2);
        QCOMPARE(c.zoom(), 1.0);
        QTRY_COMPARE(m_page->scripts.last(), QStringLiteral("document.documentElement.style.zoom=1.00;"));
        m_page->answer = [](const QString &s) { return stateOf(true, {}, s); };
        m_page->scripts.clear();
        await(c.onLoadStop(std::nullopt));
        QCOMPARE(m_page->count(QStringLiteral("style.zoom")), 0);
        c.setZoom(0.85);
        m_page->scripts.clear();
        await(c.onLoadStop(std::nullopt));
        QTRY_COMPARE(m_page->count(QStringLiteral("style.zoom=0.85;")), 1);
    }

    void cancelWithoutAPage()
    {
        PlatformWebController c(*publishPlatformOf(QStringLiteral("xhs")));
        await(c.cancelPending());
        QCOMPARE(c.phase(), FillPhase::idle);
        QVERIFY(!c.fillId() && !c.error());
    }

    void namesFilesByAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("extension");
        QTest::newRow("query") << "https://cdn.example/a/film.mp4?sign=x" << "mp4";
        QTest::newRow("end") << "https://cdn.example/a/p.jpeg" << "jpeg";
        QTest::newRow("none") << "https://cdn.example/a/film" << "bin";
        QTest::newRow("too long") << "https://cdn.example/a/film.quick?x" << "bin";
    }
    void namesFilesByAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, extension);
        const QString path = FileChunks::localPath(address);
        QVERIFY(path.startsWith(FileChunks::folder() + u'/'));
        QVERIFY(!path.startsWith(QDir::tempPath()));
        QVERIFY(path.endsWith(u'.' + extension));
        QCOMPARE(FileChunks::localPath(address), path);
    }

    void servesChunksOfOneDownload()
    {
        LoopbackServer server;
        QByteArray big(7'000'000, 'x');
        for (int i = 0; i < big.size(); i += 4096)
            big[i] = char(i / 4096);
        server.on("GET", QStringLiteral("/big.mp4"), Answer::bytes(big, "video/mp4").delayed(50));
        const QString address = server.url(QStringLiteral("/big.mp4")).toString();
        QFile::remove(FileChunks::localPath(address));
        FileChunks::forget();

        // Two requests at once share one download.
        auto first = FileChunks::chunk(address, 0);
        auto second = FileChunks::chunk(address, 1);
        const auto c0 = await(std::move(first));
        const auto c1 = await(std::move(second));
        QCOMPARE(server.count("GET", QStringLiteral("/big.mp4")), 1);
        const auto c2 = await(FileChunks::chunk(address, 2));
        QCOMPARE(QByteArray::fromBase64(*c0).size(), 3'145'728);
        QCOMPARE(QByteArray::fromBase64(*c1).size(), 3'145'728);
        QCOMPARE(QByteArray::fromBase64(*c2), big.mid(2 * 3'145'728));
        QCOMPARE(QByteArray::fromBase64(*c2).size(), 708'544);
        QVERIFY(!await(FileChunks::chunk(address, 3)));
        // Across runs the file is reused.
        FileChunks::forget();
        QVERIFY(await(FileChunks::chunk(address, 0)));
        QCOMPARE(server.count("GET", QStringLiteral("/big.mp4")), 1);
        QFile::remove(FileChunks::localPath(address));
    }

    // An index whose offset passes 64 bits once wrapped to the start of the file.
    void farIndexesServeNothing_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::newRow("2^62") << (qint64(1) << 62);
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("just past the offsets") << std::numeric_limits<qint64>::max() / FileChunks::kChunk + 1;
    }
    void farIndexesServeNothing()
    {
        QFETCH(qint64, index);
        LoopbackServer server;
        server.on("GET", QStringLiteral("/far.mp4"), Answer::bytes(QByteArray(4000, 'f'), "video/mp4"));
        const QString address = server.url(QStringLiteral("/far.mp4")).toString();
        QFile::remove(FileChunks::localPath(address));
        FileChunks::forget();
        QVERIFY(await(FileChunks::chunk(address, 0)));
        QVERIFY(!await(FileChunks::chunk(address, index)));
        QVERIFY(!await(FileChunks::chunkJson(address, index)));
        QFile::remove(FileChunks::localPath(address));
        FileChunks::forget();
    }

    void aCutDownloadIsNeverKept()
    {
        LoopbackServer server;
        Answer cut = Answer::bytes(QByteArray(500'000, 'y'), "video/mp4");
        cut.cut = Answer::Cut::InBody;
        cut.cutAfterBytes = 100'000;
        server.queue("GET", QStringLiteral("/cut.mp4"), {cut, Answer::bytes(QByteArray(500'000, 'y'), "video/mp4")});
        const QString address = server.url(QStringLiteral("/cut.mp4")).toString();
        QFile::remove(FileChunks::localPath(address));
        FileChunks::forget();
        QVERIFY_THROWS_EXCEPTION(std::exception, await(FileChunks::chunk(address, 0)));
        QVERIFY(!QFile::exists(FileChunks::localPath(address)));
        const auto again = await(FileChunks::chunk(address, 0));
        QCOMPARE(QByteArray::fromBase64(*again).size(), 500'000);
        QFile::remove(FileChunks::localPath(address));
    }

    // Another user of the machine can plant links in a shared folder: the media stay in a folder of
    // ours alone, a link at the part file is neither followed nor kept, and a link at the final
    // name is never served (its target is read neither way).
    void plantedLinksAreNeitherFollowedNorServed_data()
    {
        QTest::addColumn<bool>("atPart");
        QTest::newRow("at the part file") << true;
        QTest::newRow("at the final name") << false;
    }
    void plantedLinksAreNeitherFollowedNorServed()
    {
        QFETCH(bool, atPart);
        LoopbackServer server;
        server.on("GET", QStringLiteral("/clip.mp4"), Answer::bytes(QByteArray(5000, 'm'), "video/mp4"));
        const QString address = server.url(QStringLiteral("/clip.mp4")).toString();
        const QString path = FileChunks::localPath(address);
        FileChunks::forget();
        QVERIFY(FileChunks::prepareFolder());
        QFile::remove(path);
        QFile::remove(path + ".part");
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("private.txt"));
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("private lines");
        v.close();
        QVERIFY(QFile::link(victim, atPart ? path + ".part" : path));

        const auto chunk = await(FileChunks::chunk(address, 0));
        QCOMPARE(QByteArray::fromBase64(*chunk), QByteArray(5000, 'm'));
        QCOMPARE(server.count("GET", QStringLiteral("/clip.mp4")), 1);
        const QFileInfo got(path);
        QVERIFY(!got.isSymLink());
        QVERIFY(got.isFile());
        QCOMPARE(got.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(QFileInfo(FileChunks::folder()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("private lines"));
        QFile::remove(path);
    }

    void thePageReadsOnlyTheFillsMedia_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("data") << "data:text/plain;base64,eA==";
        QTest::newRow("foreign") << "http://127.0.0.1:1/other.mp4";
    }
    void thePageReadsOnlyTheFillsMedia()
    {
        QFETCH(QString, address);
        LoopbackServer server;
        server.onAny([](const auto &) { return Answer::bytes("x", "video/mp4"); });
        PlatformWebController &c = douyin();
        m_page->answer = [](const QString &s) { return stateOf(true, QJsonObject{{"loggedIn", true}, {"page", "upload"}}, s); };
        await(c.fill(videoPayload({server.url(QStringLiteral("/film.mp4")).toString()}), 2));
        QVERIFY(!c.servedFiles().contains(address));
        QVERIFY(!await(c.fileCall(QJsonObject{{"url", address}, {"index", 0}})));
        QVERIFY(c.logs().last().startsWith(QStringLiteral("桌面端下载失败:")));
        QCOMPARE(server.requests().size(), 0);
        // After a cancel the fill's own media are no longer served either.
        await(c.cancelPending());
        QVERIFY(!await(c.fileCall(QJsonObject{{"url", server.url(QStringLiteral("/film.mp4")).toString()}})));
        QCOMPARE(server.requests().size(), 0);
    }

    void placeholderUnderTests()
    {
        PlatformWebController c(*publishPlatformOf(QStringLiteral("douyin")));
        PlatformWeb web(&c, QStringLiteral("video"));
        QVERIFY(!web.browser());
        QVERIFY(!c.web());
        QCOMPARE(web.findChild<QLabel *>()->text(), QStringLiteral("抖音 页面(测试环境占位)"));
    }

private:
    static QString Hosts_origin(const QString &platform)
    {
        return platform == QLatin1String("xhs") ? QStringLiteral("http://127.0.0.1:8766") : kCreator;
    }
};

MEWSTEAD_TEST(TestPlatformWeb)
#include "test_platform_web.moc"
