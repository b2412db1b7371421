// Headless renders against a fake hidden page, with short time limits.

#include "desktop/web/template_renderer.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using mewstead::test::await;

namespace {

class FakePage : public RenderPageController {
public:
    QStringList loads;
    QCoro::Task<> load(QString url) override
    {
        loads << url;
        co_return;
    }
};

QCoro::Task<> record(std::shared_ptr<QStringList> log, QString script)
{
    log->append(script);
    co_return;
}

QString errorText(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.text();
    }
    return QStringLiteral("no failure");
}

const TemplateRenderService::Timeouts kShort{std::chrono::milliseconds(80), std::chrono::milliseconds(300)};

} // namespace

class TestTemplateRenderer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("MEWSTEAD_WEB_HOST", "http://127.0.0.1:9"); }

    void dataAddressWithLineBreaksDecodes()
    {
        TemplateRenderService service(kShort);
        FakePage page;
        service.attachController(&page);
        QList<RenderStage> stages;
        connect(&service, &TemplateRenderService::stageChanged, this, [&stages](RenderStage s) { stages << s; });

        auto task = service.render(QStringLiteral("cattery"), QStringLiteral("c 1"), -12);
        QTRY_COMPARE(page.loads.size(), 1);
        QVERIFY(page.loads[0].startsWith(QStringLiteral(
            "http://127.0.0.1:9/editor/?headless=1&template_id=12&template_source=user&business_mode=cattery"
            "&cat_id=c+1&pixel_ratio=4&format=png&_t=")));
        service.onInjected();
        const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n-some-bytes-");
        const QString b64 = QString::fromLatin1(png.toBase64());
        // Another template's image is ignored; the render goes on waiting.
        service.onRenderComplete({{"template_id", 13}, {"image_base64", b64}});
        const QString wrapped = QStringLiteral("data:image/png;base64,") + b64.left(8) + QStringLiteral("\r\n") +
                                b64.mid(8, 8) + QStringLiteral("\n ") + b64.mid(16);
        service.onRenderComplete({{"template_id", "12"}, {"image_base64", wrapped}});
        QCOMPARE(await(std::move(task)), png);
        QCOMPARE(stages, (QList<RenderStage>{RenderStage::loading, RenderStage::rendering, RenderStage::done}));
        QVERIFY(service.injected());
    }

    void secondRenderAbortsTheFirst()
    {
        TemplateRenderService service(kShort);
        FakePage page;
        service.attachController(&page);
        auto first = service.render(QStringLiteral("m"), QStringLiteral("1"), 1);
        QTRY_COMPARE(page.loads.size(), 1);
        QList<RenderStage> stages;
        connect(&service, &TemplateRenderService::stageChanged, this, [&stages](RenderStage s) { stages << s; });
        auto second = service.render(QStringLiteral("m"), QStringLiteral("2"), 2);
        QCOMPARE(errorText([&] { await(std::move(first)); }), QStringLiteral("RenderFailed: aborted"));
        QTRY_COMPARE(page.loads.size(), 2);
        QVERIFY(page.loads[1].contains(QStringLiteral("cat_id=2")));
        // An image without a template id belongs to whatever render is pending.
        service.onRenderComplete({{"image_base64", "AAEC"}});
        QCOMPARE(await(std::move(second)), QByteArray("\x00\x01\x02", 3));
        QCOMPARE(stages, (QList<RenderStage>{RenderStage::idle, RenderStage::loading, RenderStage::done}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page error") << "error" << QJsonObject{{"message", "字体缺失"}} << "RenderFailed: 字体缺失";
        QTest::newRow("page error, no text") << "error" << QJsonObject{} << "RenderFailed: render failed";
        QTest::newRow("empty image") << "complete" << QJsonObject{{"image_base64", ""}}
                                     << "RenderFailed: empty image_base64";
        QTest::newRow("not base64") << "complete" << QJsonObject{{"image_base64", "ab$c"}}
                                    << "RenderFailed: decode failed: FormatException: Invalid base64 text";
        QTest::newRow("load failure") << "load" << QJsonObject{}
                                      << "RenderFailed: 页面加载失败:ConnectionErrorDomain: refused";
        QTest::newRow("nothing arrives") << "none" << QJsonObject{}
                                         << "TimeoutException: no image within 300 ms";
        QTest::newRow("disposed") << "dispose" << QJsonObject{} << "RenderFailed: aborted";
    }
    void failures()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, params);
        TemplateRenderService service(kShort);
        FakePage page;
        service.attachController(&page);
        auto task = service.render(QStringLiteral("m"), QStringLiteral("1"), 5);
        QTRY_COMPARE(page.loads.size(), 1);
        if (action == QLatin1String("error"))
            service.onRenderError(params);
        else if (action == QLatin1String("complete"))
            service.onRenderComplete(params);
        else if (action == QLatin1String("load"))
            service.onLoadFailed(QStringLiteral("ConnectionErrorDomain: refused"));
        else if (action == QLatin1String("dispose"))
            service.dispose();
        QTEST(errorText([&] { await(std::move(task)); }), "expected");
        // Late messages change nothing.
        service.onRenderComplete({{"image_base64", "AAEC"}});
        QCOMPARE(service.stage(), action == QLatin1String("dispose") ? RenderStage::idle : RenderStage::loading);
    }

    void noHostInTheWindow()
    {
        TemplateRenderService service(kShort);
        auto task = service.render(QStringLiteral("m"), QStringLiteral("1"), 5);
        QCOMPARE(errorText([&] { await(std::move(task)); }), QStringLiteral("RenderFailed: render webview not attached"));
        // A page attached later serves the next render.
        FakePage page;
        service.attachController(&page);
        auto next = service.render(QStringLiteral("m"), QStringLiteral("1"), 5);
        QTRY_COMPARE(page.loads.size(), 1);
        service.onRenderComplete({{"template_id", 5}, {"image_base64", "AAEC"}});
        QCOMPARE(await(std::move(next)).size(), 3);
    }

    void consoleKeepsTheLast40()
    {
        TemplateRenderService service(kShort);
        for (int i = 1; i <= 41; ++i)
            service.logFromPage(QStringLiteral("line %1").arg(i));
        const QStringList lines = service.recentConsole();
        QCOMPARE(lines.size(), 40);
        QCOMPARE(lines.first(), QStringLiteral("line 2"));
        QCOMPARE(lines.last(), QStringLiteral("line 41"));
    }

    void bridgeAnswers_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("answer"); // empty: none
        QTest::newRow("other module") << "{\"module\":\"cat\",\"action\":\"x\",\"callbackId\":\"a\"}"
                                      << "{\"code\":-1,\"data\":null,\"message\":\"unsupported module: cat\"}";
        QTest::newRow("no module") << "{\"action\":\"x\",\"callbackId\":\"a\"}"
                                   << "{\"code\":-1,\"data\":null,\"message\":\"unsupported module: null\"}";
        QTest::newRow("other editor action") << "{\"module\":\"editor\",\"action\":\"ping\",\"callbackId\":\"a\"}"
                                             << "{\"code\":0,\"data\":{\"success\":true},\"message\":\"\"}";
        QTest::newRow("params a list") << "{\"module\":\"editor\",\"params\":[1],\"callbackId\":\"a\"}"
                                       << "{\"code\":-1,\"data\":null,\"message\":\"TypeError: \\\"params\\\" is not a map\"}";
        QTest::newRow("not an object") << "[1,2]" << "";
        QTest::newRow("not json") << "renderComplete" << "";
    }
    void bridgeAnswers()
    {
        QFETCH(QString, message);
        QFETCH(QString, answer);
        TemplateRenderService service(kShort);
        auto log = std::make_shared<QStringList>();
        WebEval eval = [log](QString s) { return record(log, std::move(s)); };
        await(TemplateRenderBridge::handle(&service, message, eval));
        if (answer.isEmpty()) {
            QVERIFY(log->isEmpty());
            return;
        }
        QCOMPARE(log->size(), 1);
        QCOMPARE(log->at(0), QStringLiteral("window.LMBridge.receiveCallback(\"a\", ") + answer + QStringLiteral(");"));
    }

    void bridgeDeliversTheImage()
    {
        TemplateRenderService service(kShort);
        FakePage page;
        service.attachController(&page);
        auto task = service.render(QStringLiteral("m"), QStringLiteral("1"), 7);
        QTRY_COMPARE(page.loads.size(), 1);
        auto log = std::make_shared<QStringList>();
        WebEval eval = [log](QString s) { return record(log, std::move(s)); };
        await(TemplateRenderBridge::handle(
            &service,
            QStringLiteral("{\"module\":\"editor\",\"action\":\"renderComplete\",\"callbackId\":\"r\","
                           "\"params\":{\"template_id\":7,\"image_base64\":\"AAEC\"}}"),
            eval));
        QCOMPARE(await(std::move(task)), QByteArray("\x00\x01\x02", 3));
        QCOMPARE(log->size(), 1);
    }
};

MEWSTEAD_TEST(TestTemplateRenderer)

namespace {
// The editor page in headless mode: draws (here: nothing) and posts its image.
const char *const kEditorPage =
    "<html><body><script>\n"
    "function done() {\n"
    "  if (!window.LMBridge || window.sent) return;\n"
    "  window.sent = true;\n"
    "  var q = new URLSearchParams(location.search);\n"
    "  console.log('drawing ' + q.get('template_id') + ' ' + q.get('template_source'));\n"
    "  LMBridge.postMessage(JSON.stringify({ module: 'editor', action: 'renderComplete', callbackId: 'r1',\n"
    "    params: { template_id: q.get('template_id'), image_base64: 'data:image/png;base64,AAEC\\nAwQ=' } }));\n"
    "}\n"
    "window.addEventListener('appDataReady', done);\n"
    "</script></body></html>";
} // namespace

// The hidden page against a loopback web host, in a window of its own.
class TestTemplateRenderHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rendersThroughTheHiddenPage()
    {
        mewstead::test::LoopbackServer server;
        qputenv("MEWSTEAD_WEB_HOST", server.baseUrl().toUtf8());
        server.on("GET", QStringLiteral("/editor/"),
                  mewstead::test::Answer::bytes(QByteArray(kEditorPage), QByteArrayLiteral("text/html")));
        QWidget window;
        window.resize(200, 200);
        TemplateRenderService service;
        auto *host = new TemplateRenderHost(&service, &window);
        window.show();
        QVERIFY(host->browser()); // the engine module loaded
        QCOMPARE(service.controller() != nullptr, true);

        auto task = service.render(QStringLiteral("cattery"), QStringLiteral("c1"), -3);
        QCOMPARE(await(std::move(task), 20000), QByteArray("\x00\x01\x02\x03\x04", 5));
        QTRY_VERIFY(service.injected()); // the image may beat the end of the injection
        const QStringList console = service.recentConsole();
        QVERIFY2(console.contains(QStringLiteral("[host] document-start ok")), qPrintable(console.join('|')));
        QVERIFY(console.contains(QStringLiteral("drawing 3 user")));
        QCOMPARE(server.requestsTo(QStringLiteral("/editor/")).value(0).queryValue(QStringLiteral("headless")),
                 QStringLiteral("1"));

        // The page draws in a window of its own, apart from the owner's, and only while a render
        // runs: the owner's window keeps painting without OpenGL, and an idle page draws nothing.
        QVERIFY(host->browser()->window() != &window);
        QCOMPARE(host->browser()->window(), host->pageWindow());
        QVERIFY(!host->pageWindow()->isVisible());
        // Shown again for the next render, which the page draws as the first.
        auto again = service.render(QStringLiteral("cattery"), QStringLiteral("c1"), -3);
        QCOMPARE(await(std::move(again), 20000), QByteArray("\x00\x01\x02\x03\x04", 5));
        QVERIFY(!host->pageWindow()->isVisible());

        // The host going away leaves the service without a page.
        delete host;
        QCOMPARE(service.controller(), nullptr);
        qputenv("MEWSTEAD_WEB_HOST", "http://127.0.0.1:9");
    }
};

MEWSTEAD_TEST(TestTemplateRenderHost)
#include "test_template_renderer.moc"
