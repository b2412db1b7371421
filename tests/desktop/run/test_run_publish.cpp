// The publishing desk over the stand-in's creator pages, as a new user meets it in the demo: the
// program's own adapter script, the site signed out, its login page, the upload page detected,
// and 填入内容 filling the page's title, body and medium from a finished film of the world.

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/publish/publish_desk.h"
#include "desktop/web/platform_web.h"
#include "shared/domain/content/works/publish_payload.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

// Evaluates `script` in the page's adapter world and reads its JSON text back as an object.
QJsonObject pageState(PlatformPageDriver *web, const QString &script)
{
    const QJsonValue v = await(web->evaluate(QStringLiteral("JSON.stringify(") + script + u')'));
    return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

// The platforms a work of the world is registered on.
QStringList publishedOn(qint64 id)
{
    const QJsonObject work = await(Backend::obj(QStringLiteral("/api/admin/content/projects/%1").arg(id))).value("project").toObject();
    return work.value("published").toObject().value("platforms").toObject().keys();
}

QString statusLine(QWidget *desk)
{
    auto *line = desk->findChild<QLabel *>(QStringLiteral("publishLoginLine"));
    return line ? line->text() : QString();
}

} // namespace

class TestRunPublish : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        PlatformWeb::setRealPageUnderTests(true);
        PlatformWebController::setTiming({.detectMs = 500, .entryWaitMs = 200, .entryTries = 40, .evalTimeoutMs = 10000});
        PublishSeams::instance().followPageWidth = false;
    }
    void cleanup()
    {
        PlatformWeb::setRealPageUnderTests(false);
        PlatformWebController::setTiming({});
        PublishSeams::instance() = PublishSeams{};
        for (const char *key : {"DOUYIN", "XHS", "BILIBILI", "SHIPINHAO"})
            qunsetenv(QByteArray(QByteArray("MEWSTEAD_CREATOR_HOST_") + key).constData());
    }

    void theDeskFillsTheStandInsPage()
    {
        PlatformWebController::setAdaptersScript(std::nullopt);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        // As scripts/run names the creator hosts.
        const QByteArray sites = "http://localhost:" + QByteArray::number(f.server.port());
        for (const char *key : {"DOUYIN", "XHS", "BILIBILI", "SHIPINHAO"})
            qputenv(QByteArray(QByteArray("MEWSTEAD_CREATOR_HOST_") + key).constData(), sites);

        QWidget window;
        window.resize(1440, 900);
        auto *desk = new PublishDesk(QJsonObject{{"projectId", 2}}, &window); // the world's finished growth film
        desk->resize(1440, 900);
        window.show();
        QTRY_VERIFY(!desk->loading());
        PlatformWebController *ctl = desk->controller(QStringLiteral("douyin"));
        QVERIFY(ctl);
        // The program carries its adapter: without it no page is ever detected.
        QVERIFY(PlatformWebController::adaptersJs().contains(QStringLiteral("window.__mewstead = {")));
        QTRY_VERIFY_WITH_TIMEOUT(desk->findChild<PlatformWeb *>(), 10000);
        if (!desk->findChild<PlatformWeb *>()->browser())
            QSKIP("the browser engine module could not be loaded here");

        // Signed out: the site's login box on its upload page.
        QTRY_VERIFY_WITH_TIMEOUT(ctl->loggedIn() == false, 30000);
        QCOMPARE(ctl->page(), QStringLiteral("upload"));
        QTRY_VERIFY(statusLine(desk).startsWith(QStringLiteral("未登录")));
        // 去登录, then the login page's 登录: the platform's cookie, back on the upload page.
        await(ctl->web()->evaluate(QStringLiteral("document.querySelector('.login-box a').click(); true")));
        QTRY_COMPARE_WITH_TIMEOUT(ctl->page(), QStringLiteral("login"), 30000);
        await(ctl->web()->evaluate(QStringLiteral("document.getElementById('login').click(); true")));
        QTRY_VERIFY_WITH_TIMEOUT(ctl->loggedIn() == true && ctl->page() == u"upload", 30000);
        QTRY_VERIFY(statusLine(desk).startsWith(QStringLiteral("已登录 · ")));

        // 填入内容: the title, the body and the film land in the page's form.
        QWidget *fill = nullptr;
        QTRY_VERIFY((fill = desk->findChild<QWidget *>(QStringLiteral("publishFill"))) && fill->isEnabled());
        tap(fill);
        QTRY_COMPARE_WITH_TIMEOUT(ctl->phase(), FillPhase::filled, 30000);
        const QJsonObject form = pageState(ctl->web(), QStringLiteral(
            "{title: document.getElementById('title').value, body: document.querySelector('.editor').textContent,"
            " files: document.querySelector('input[type=file]').files.length,"
            " shown: document.getElementById('files').textContent}"));
        QVERIFY2(form.value("title").toString().contains(QStringLiteral("的成长")), qPrintable(form.value("title").toString()));
        QVERIFY2(!form.value("body").toString().trimmed().isEmpty(), "the body stays empty");
        QCOMPARE(form.value("files").toInt(), 1);
        QVERIFY2(form.value("shown").toString().startsWith(QStringLiteral("已选 1 个文件")), qPrintable(form.value("shown").toString()));
        // The page shows the picked film, or says it cannot play its format: never a black box.
        QTRY_VERIFY_WITH_TIMEOUT(await(ctl->web()->evaluate(QStringLiteral(
                                     "(function () { var v = document.querySelector('#preview video');"
                                     " return !!document.querySelector('#preview .picked') || !!(v && v.readyState > 0); })()")))
                                     .toBool(),
                                 10000);
        QVERIFY(!ctl->error());

        // The site's own 发布 loads its works page afresh: the desk sees the post go out and
        // registers the film in the world.
        await(ctl->web()->evaluate(QStringLiteral("document.getElementById('publish').click(); true")));
        QTRY_COMPARE_WITH_TIMEOUT(ctl->phase(), FillPhase::published, 30000);
        QCOMPARE(ctl->page(), QStringLiteral("manage"));
        QTRY_COMPARE(f.server.count("PUT", QStringLiteral("/api/admin/content/projects/2/publish")), 1);
        QTRY_VERIFY(publishedOn(2).contains(QStringLiteral("douyin")));
        delete desk;
    }

    void theStandInTakesEveryRegistration()
    {
        // The world's picture note registered by hand on 小红书, and today's hand-off registered
        // under its slot's negative id, as the desk does once the page reports the post.
        PlatformWeb::setRealPageUnderTests(false);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        OverlayWindow win{WindowSetup{.size = QSize(1440, 900)}};
        auto *toasts = new ToastLog(win.host()->toastLayer());
        auto *desk = new PublishDesk(QJsonObject{{"projectId", 201}}, &win.w);
        desk->resize(1440, 900);
        desk->show();
        QTRY_VERIFY(!desk->loading());
        desk->setTab(QStringLiteral("xhs"));
        QWidget *reg = nullptr;
        QTRY_VERIFY((reg = desk->findChild<QWidget *>(QStringLiteral("publishRegister"))) && reg->isEnabled());
        tap(reg);
        QTRY_COMPARE(toasts->shown, QStringList{QStringLiteral("已登记:小红书 已发布")});
        QVERIFY(publishedOn(201).contains(QStringLiteral("xhs")));

        const QJsonObject queue = await(Backend::obj(QStringLiteral("/api/admin/content/queue")));
        const qint64 slot = queue.value("items").toArray().first().toObject().value("queue").toObject().value("id").toInteger();
        QVERIFY(slot > 0);
        await(desk->registerPublished(QStringLiteral("douyin"), -slot, true));
        QCOMPARE(f.server.count("PUT", QStringLiteral("/api/admin/content/projects/-%1/publish").arg(slot)), 1);
        QTRY_COMPARE(toasts->shown.size(), 2);
        QCOMPARE(toasts->shown.last(), QStringLiteral("已登记:抖音 已发布"));
        delete desk;
    }
};

MEWSTEAD_TEST(TestRunPublish)
#include "test_run_publish.moc"
