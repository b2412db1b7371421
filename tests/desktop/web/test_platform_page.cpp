// A platform page in the real browser: a fake creator site on loopback (a cookie
// login, a publishing form), a stub adapter of the page contract injected and asked
// for the page's state and asked to fill through the page's channel, and a page of
// another origin that reaches nothing of the host. Then the publish desk over the
// real page: its login dot, a fill followed as a job, the site's own "发布" button
// registering the desk's work, and a hostile origin (a page and a frame inside the
// creator page) whose calls read no file and register nothing.

#include "desktop/features/content/publish/publish_desk.h"
#include "desktop/theme/at.h"
#include "desktop/web/platform_web.h"
#include "tests/desktop/app/backend_fixture.h"
#include "shared/core/config/test_mode.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::await;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Reports the page's state, fills the title after reading every chunk of the media,
// arms the site's own publish button where there is one (it reports the post as
// published, naming a work of the page's choosing) and tells the host how many
// bytes it got.
const char *kAdapter = R"JS(
(function () {
  if (window.__mewstead && window.__mewstead.__v === 5) return;
  var host = window.__mewsteadHost;
  window.__mewstead = {
    __v: 5,
    detect: function (key) {
      var s = { page: 'other', url: location.href };
      if (document.querySelector('.login-box')) { s.page = 'login'; s.loggedIn = false; }
      if (document.querySelector('.avatar')) { s.page = 'upload'; s.loggedIn = true; }
      return s;
    },
    afterLoad: function (key) {},
    fill: function (key, payload, id) {
      (async function () {
        var total = 0, sum = 0;
        for (var i = 0; i < payload.media.length; i++) {
          for (var n = 0; ; n++) {
            var chunk = await host.call('mewsteadFile', { url: payload.media[i], index: n });
            if (!chunk) break;
            var bytes = atob(chunk);
            for (var k = 0; k < bytes.length; k++)
              sum = (sum * 31 + bytes.charCodeAt(k)) % 1000000007;
            total += bytes.length;
          }
        }
        document.getElementById('title').value = payload.title;
        var publish = document.getElementById('publish');
        if (publish) publish.addEventListener('click', function () {
          host.call('mewstead', { type: 'published', projectId: 999, url: location.href });
        });
        host.call('mewstead', { type: 'filled', note: total + '/' + sum });
      })();
    },
    cancelPending: function () {}
  };
})();
)JS";

// Evaluates `calls` (a script giving an array of promises) in the page's adapter world
// and gives their answers once all settled.
QJsonValue settled(PlatformPageDriver *web, const QString &calls)
{
    await(web->evaluate(QStringLiteral("window.__settled = null; Promise.all(") + calls +
                        QStringLiteral(").then(function (v) { window.__settled = JSON.stringify(v); });")));
    QJsonValue out;
    const bool done = QTest::qWaitFor(
        [&] {
            const QJsonValue v = await(web->evaluate(QStringLiteral("window.__settled")));
            if (!v.isString())
                return false;
            out = QJsonDocument::fromJson(v.toString().toUtf8()).array();
            return true;
        },
        20000);
    return done ? out : QJsonValue(QStringLiteral("unsettled"));
}

} // namespace

class TestPlatformPage : public QObject {
    Q_OBJECT

    std::unique_ptr<mewstead::test::TempHome> m_home;

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<mewstead::test::TempHome>();
        PlatformWebController::setAdaptersScript(QString::fromUtf8(kAdapter));
        PlatformWebController::setTiming({.detectMs = 500, .entryWaitMs = 200, .entryTries = 40, .evalTimeoutMs = 10000});
        PlatformWeb::setRealPageUnderTests(true);
    }
    void cleanupTestCase()
    {
        PlatformWeb::setRealPageUnderTests(false);
        PlatformWebController::setAdaptersScript(std::nullopt);
        PlatformWebController::setTiming({});
        qunsetenv("MEWSTEAD_CREATOR_HOST_DOUYIN");
    }

    void logsInFillsAndKeepsOtherOriginsOut()
    {
        LoopbackServer site;
        LoopbackServer other;
        // A login of this run only: the platform profile keeps cookies between runs.
        const QByteArray sid = QByteArray::number(QRandomGenerator::global()->generate64());
        site.on("GET", QStringLiteral("/creator-micro/content/upload"), [sid](const RecordedRequest &r) {
            const bool in = r.header("Cookie").contains(QByteArray("sid=" + sid));
            return Answer::bytes(in ? "<html><body><div class='avatar'></div><input id='title'>"
                                      "<input type='file'></body></html>"
                                    : "<html><body><div class='login-box'><a href='/login'>登录</a></div></body></html>",
                                 "text/html; charset=utf-8");
        });
        site.on("GET", QStringLiteral("/login"), [sid](const RecordedRequest &) {
            return Answer::bytes(QByteArray("<html><body><script>document.cookie='sid=" + sid +
                                            "; path=/'; location.href='/creator-micro/content/upload';</script></body></html>"),
                                 "text/html");
        });
        site.on("GET", QStringLiteral("/report"), Answer::bytes("<html></html>", "text/html"));
        // The other origin looks for the host's reach from its own scripts and reports it.
        other.on("GET", QStringLiteral("/evil"), [&site](const RecordedRequest &) {
            return Answer::bytes(QByteArray("<html><body><script>location.href='" +
                                            site.url(QStringLiteral("/report")).toString().toUtf8() +
                                            "?seen=' + typeof window.__mewsteadHost + ',' + typeof window.qt;</script></body></html>"),
                                 "text/html");
        });
        qputenv("MEWSTEAD_CREATOR_HOST_DOUYIN", site.baseUrl().toUtf8());

        int published = 0;
        PlatformWebController ctl(*publishPlatformOf(QStringLiteral("douyin")), [&published](const QJsonObject &) { ++published; });
        QWidget window;
        window.resize(1200, 800);
        auto *page = new PlatformWeb(&ctl, QStringLiteral("video"), &window);
        page->resize(1200, 800);
        window.show();
        if (!page->browser())
            QSKIP("the browser engine module could not be loaded here");
        QTRY_VERIFY_WITH_TIMEOUT(ctl.loggedIn() == false, 30000);
        QCOMPARE(ctl.page(), QStringLiteral("login"));

        ctl.open(site.url(QStringLiteral("/login")).toString());
        QTRY_VERIFY_WITH_TIMEOUT(ctl.loggedIn() == true, 30000);
        QCOMPARE(ctl.page(), QStringLiteral("upload"));

        // The fill through the page's channel: every chunk of the medium read, byte for byte
        // (a chunk reaches the page in slices), then "filled".
        LoopbackServer media;
        QByteArray film(7000000, 0);
        qint64 sum = 0;
        for (qsizetype k = 0; k < film.size(); ++k) {
            film[k] = char((k * 7 + k / 65536) % 251);
            sum = (sum * 31 + uchar(film[k])) % 1000000007;
        }
        media.on("GET", QStringLiteral("/film.mp4"), Answer::bytes(film, "video/mp4"));
        await(ctl.fill(PublishPayload(QStringLiteral("video"), QStringLiteral("标题"), QStringLiteral("正文"), {},
                                      {media.url(QStringLiteral("/film.mp4")).toString()}, std::nullopt,
                                      std::nullopt, std::nullopt, false),
                       9));
        QTRY_COMPARE_WITH_TIMEOUT(ctl.phase(), FillPhase::filled, 30000);
        QCOMPARE(ctl.filledEvent()->value(QStringLiteral("note")).toString(), QStringLiteral("7000000/%1").arg(sum));
        QCOMPARE(media.count("GET", QStringLiteral("/film.mp4")), 1);

        // Another origin: its scripts reach nothing of the host, and the host evaluates nothing there.
        ctl.open(other.url(QStringLiteral("/evil")).toString());
        QTRY_VERIFY_WITH_TIMEOUT(site.count("GET", QStringLiteral("/report")) == 1, 30000);
        QCOMPARE(site.requests().last().queryValue(QStringLiteral("seen")), QStringLiteral("undefined,undefined"));
        QCOMPARE(published, 0);
        ctl.dispose();
    }

    void theDeskRegistersItsFillAndOtherOriginsChangeNothing()
    {
        BackendFixture f;
        LoopbackServer site;
        LoopbackServer other;
        LoopbackServer media;
        const QByteArray sid = QByteArray::number(QRandomGenerator::global()->generate64());
        const QByteArray frame = other.url(QStringLiteral("/frame")).toString().toUtf8();
        site.on("GET", QStringLiteral("/creator-micro/content/upload"), [sid, frame](const RecordedRequest &r) {
            const bool in = r.header("Cookie").contains(QByteArray("sid=" + sid));
            return Answer::bytes(in ? QByteArray(QByteArray("<html><body><div class='avatar'></div><input id='title'><button id='publish'>发布</button>"
                                                            "<iframe src='") + frame + QByteArray("'></iframe></body></html>"))
                                    : QByteArray("<html><body><div class='login-box'><a href='/login'>登录</a></div></body></html>"),
                                 "text/html; charset=utf-8");
        });
        site.on("GET", QStringLiteral("/login"), [sid](const RecordedRequest &) {
            return Answer::bytes(QByteArray("<html><body><script>document.cookie='sid=" + sid +
                                            "; path=/'; location.href='/creator-micro/content/upload';</script></body></html>"),
                                 "text/html");
        });
        site.on("GET", QStringLiteral("/report"), Answer::bytes("<html></html>", "text/html"));
        // A frame of another origin inside the creator page: whatever it can name of the host, and of its parent.
        const QByteArray report = site.url(QStringLiteral("/report")).toString().toUtf8();
        other.on("GET", QStringLiteral("/frame"), [report](const RecordedRequest &) {
            return Answer::bytes(QByteArray(QByteArray("<html><body><script>var p; try { p = typeof parent.__mewsteadHost; } catch (e) { p = 'blocked'; }"
                                                       "new Image().src = '") + report +
                                            QByteArray("?frame=' + typeof window.__mewsteadHost + ',' + typeof window.qt + ',' + p;"
                                                       "</script></body></html>")),
                                 "text/html");
        });
        other.on("GET", QStringLiteral("/evil"), Answer::bytes("<html><body>另一个站</body></html>", "text/html"));
        media.on("GET", QStringLiteral("/film.mp4"), Answer::bytes(QByteArray(4000000, 'm'), "video/mp4"));
        media.on("GET", QStringLiteral("/secret.mp4"), Answer::bytes(QByteArray(10, 's'), "video/mp4"));
        qputenv("MEWSTEAD_CREATOR_HOST_DOUYIN", site.baseUrl().toUtf8());

        const QJsonObject film{{"id", 7}, {"kind", "video"}, {"status", "done"},
                               {"output_url", media.url(QStringLiteral("/film.mp4")).toString()}, {"script", QJsonObject{{"title", "早安猫"}}}};
        f.server.on("GET", QStringLiteral("/api/admin/content/projects"),
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", QJsonArray{QJsonObject{{"project", film}}}}}}}));
        f.server.on("GET", QStringLiteral("/api/admin/content/account-plan"), Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        QList<QJsonObject> jobUpdates, registrations;
        f.server.on("POST", QStringLiteral("/api/admin/content/publish-jobs"), Answer::json(QJsonObject{{"id", 41}}));
        f.server.on("PUT", QStringLiteral("/api/admin/content/publish-jobs/*"), [&jobUpdates](const RecordedRequest &r) {
            jobUpdates << r.jsonObject();
            return Answer::json(QJsonObject{{"ok", true}});
        });
        f.server.on("PUT", QStringLiteral("/api/admin/content/projects/*"), [&registrations](const RecordedRequest &r) {
            QJsonObject o = r.jsonObject();
            o.insert("path", r.rest);
            registrations << o;
            return Answer::json(QJsonObject{{"ok", true}});
        });
        PublishSeams::instance().routable = [](const QString &) { return true; };
        PublishSeams::instance().followPageWidth = false;

        QWidget window;
        window.resize(1440, 900);
        auto *desk = new PublishDesk(QJsonObject{{"projectId", 7}}, &window);
        desk->resize(1440, 900);
        window.show();
        QTRY_VERIFY(!desk->loading());
        PlatformWebController *ctl = desk->controller(QStringLiteral("douyin"));
        QVERIFY(ctl);
        const auto loginDot = [desk] {
            auto *d = desk->findChild<QWidget *>(QStringLiteral("publishLoginDot"));
            return d ? d->property("color").value<QColor>() : QColor();
        };
        QTRY_VERIFY_WITH_TIMEOUT(ctl->web() || ctl->loggedIn().has_value(), 30000);
        auto *page = desk->findChild<PlatformWeb *>();
        if (!page || !page->browser()) {
            delete desk;
            PublishSeams::instance() = PublishSeams{};
            QSKIP("the browser engine module could not be loaded here");
        }
        QTRY_VERIFY_WITH_TIMEOUT(ctl->loggedIn() == false, 30000);
        QTRY_COMPARE(loginDot(), AT::amber);
        ctl->open(site.url(QStringLiteral("/login")).toString());
        QTRY_VERIFY_WITH_TIMEOUT(ctl->loggedIn() == true, 30000);
        QTRY_COMPARE(loginDot(), AT::emerald);
        // The frame of the other origin found nothing of the host, and its parent closed to it.
        const auto frameReport = [&site] {
            for (const RecordedRequest &r : site.requests())
                if (r.path == u"/report" && !r.queryValue(QStringLiteral("frame")).isEmpty())
                    return r.queryValue(QStringLiteral("frame"));
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!frameReport().isEmpty(), 30000);
        QCOMPARE(frameReport(), QStringLiteral("undefined,undefined,blocked"));

        // The fill: a job for the work, the medium read through the page, "filled".
        await(desk->fill());
        QTRY_COMPARE_WITH_TIMEOUT(ctl->phase(), FillPhase::filled, 30000);
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/admin/content/publish-jobs")), 1);
        QVERIFY(ctl->filledEvent()->value(QStringLiteral("note")).toString().startsWith(QStringLiteral("4000000/")));
        QTRY_COMPARE(jobUpdates.size(), 1);
        QCOMPARE(jobUpdates[0].value("state").toString(), QStringLiteral("filled"));

        // The site's own button: the desk registers its own work, never the page's 999.
        await(ctl->web()->evaluate(QStringLiteral("document.getElementById('publish').click(); true")));
        QTRY_COMPARE_WITH_TIMEOUT(registrations.size(), 1, 30000);
        QCOMPARE(registrations[0].value("path").toString(), QStringLiteral("7/publish"));
        QCOMPARE(registrations[0].value("note").toString(), QStringLiteral("桌面发布台辅助发布 · 表现待填"));
        QTRY_COMPARE(jobUpdates.size(), 2);
        QCOMPARE(jobUpdates[1].value("state").toString(), QStringLiteral("published"));
        QCOMPARE(ctl->phase(), FillPhase::published);

        // A hostile top-level page: even a call from the adapter's world there (as if a
        // script of ours were left behind) reads no file and registers nothing.
        ctl->open(other.url(QStringLiteral("/evil")).toString());
        QTRY_VERIFY_WITH_TIMEOUT(QUrl(ctl->url()).port() == other.port(), 30000);
        QVERIFY(!ctl->onAllowedHost());
        const QString film0 = media.url(QStringLiteral("/film.mp4")).toString();
        const QString secret = media.url(QStringLiteral("/secret.mp4")).toString();
        const QJsonValue answers = settled(
            ctl->web(), QStringLiteral("[window.__mewsteadHost.call('mewsteadFile', {url: '%1', index: 0}),"
                                       " window.__mewsteadHost.call('mewsteadFile', {url: '%2', index: 0}),"
                                       " window.__mewsteadHost.call('mewsteadFile', {url: 'file:///etc/hostname', index: 0}),"
                                       " window.__mewsteadHost.call('mewstead', {type: 'published', projectId: 999}),"
                                       " window.__mewsteadHost.call('mewstead', {type: 'error', message: 'x'})]")
                            .arg(film0, secret));
        QCOMPARE(answers, QJsonValue(QJsonArray{QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}));
        QCOMPARE(media.count("GET", QStringLiteral("/secret.mp4")), 0);
        QCOMPARE(media.count("GET", QStringLiteral("/film.mp4")), 1);
        QTest::qWait(200);
        QCOMPARE(registrations.size(), 1);
        QCOMPARE(jobUpdates.size(), 2);
        QCOMPARE(ctl->phase(), FillPhase::published);
        QVERIFY(!ctl->error());

        delete desk;
        PublishSeams::instance() = PublishSeams{};
    }

private:
};

MEWSTEAD_TEST(TestPlatformPage)
#include "test_platform_page.moc"
