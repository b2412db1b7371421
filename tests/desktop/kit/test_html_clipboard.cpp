/*
 * Pins down the text the program hands to others: HTML put on the clipboard beside a plain-text
 * twin, and the addresses, scripts and base64 that a headless web render works with. Expected
 * strings are written out in full, so a changed parameter order, key or line break in a script
 * fails here. The clipboard tests go through the real clipboard and then through the stripping
 * step alone. The render tests read the web host from the environment, so one value is set before
 * the first of them and the old one put back after the last.
 */
#include "desktop/platform/html_clipboard.h"
#include "shared/core/web/headless_render_contract.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTest>
#include <QUrlQuery>

using namespace mewstead::test;

class TestHtmlClipboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiesHtmlAndPlainText()
    {
        const QString html = QStringLiteral("<html><head><style>p { color: red; }\n b {}</style></head>"
                                            "<body><p>喵星人 <b>今天</b>\n  很乖&amp;好</p></body></html>");
        // The copy is a task; the clipboard is read only after it has finished and reported
        // success.
        QVERIFY(await(HtmlClipboard::copyHtml(html)));
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->html(), html);
        // The style block goes with its contents, each tag turns into a blank, and a run of blanks
        // and line breaks folds into one: "</b>\n  很乖" leaves a single blank before 很乖. Entities
        // are not decoded.
        QCOMPARE(mime->text(), QStringLiteral("喵星人 今天 很乖&amp;好"));
    }

    void strip_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        // The block is cut although its tag has an attribute and its body a line break; cutting
        // the second block still leaves a blank between a and b.
        QTest::newRow("style over lines")
            << QStringLiteral("<style a='1'>x\n{}</style><p>a</p><style>y</style>b") << QStringLiteral("a b");
        // Style blocks are matched by case: the capital form loses its tags alone, and the x
        // inside survives as text.
        QTest::newRow("upper-case STYLE is only a tag")
            << QStringLiteral("<STYLE>x</STYLE>y") << QStringLiteral("x y");
        QTest::newRow("tags become blanks") << QStringLiteral("a<br>b<i>c</i>") << QStringLiteral("a b c");
        QTest::newRow("entities stay") << QStringLiteral("&nbsp;&lt;") << QStringLiteral("&nbsp;&lt;");
        // U+FEFF needs care of its own: QChar::isSpace() is false for it, so QString::simplified()
        // would leave it at the end.
        QTest::newRow("unicode blanks") << QStringLiteral("\u3000a\u00a0 b\uFEFF") << QStringLiteral("a b");
    }

    void strip()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QCOMPARE(HtmlClipboard::_strip(html), plain);
    }
};
MEWSTEAD_TEST(TestHtmlClipboard)

class TestHeadlessRenderContract : public QObject {
    Q_OBJECT
    QByteArray m_oldWeb;

private Q_SLOTS:
    void initTestCase()
    {
        // Environment variables belong to the whole process, so the old value is kept for
        // cleanupTestCase().
        m_oldWeb = qgetenv("MEWSTEAD_WEB_HOST");
        // The closing slash matters: the expected addresses have one slash before "editor/", and
        // the site addresses in the app data have none at the end.
        qputenv("MEWSTEAD_WEB_HOST", "https://site.mewstead.example/");
    }
    void cleanupTestCase()
    {
        // qgetenv() gives an empty array for a variable that is not set, so empty here means
        // removing it again.
        if (m_oldWeb.isEmpty())
            qunsetenv("MEWSTEAD_WEB_HOST");
        else
            qputenv("MEWSTEAD_WEB_HOST", m_oldWeb);
    }

    void addresses()
    {
        // The sign of the template number carries its source: -12 becomes template_id=12 with
        // source "user". The mode is form-encoded, a blank as "+" and "&" as %26, so it cannot
        // start a parameter of its own.
        QCOMPARE(
            HeadlessRenderContract::url(QStringLiteral("a b&c"), QStringLiteral("7"), 1700000000123, -12),
            QStringLiteral(
                "https://site.mewstead.example/editor/?headless=1&template_id=12&template_source=user"
                "&business_mode=a+b%26c&cat_id=7&pixel_ratio=4&format=png&_t=1700000000123"));
        // Zero counts as official. The mode is written twice, as business_mode and as mode.
        QCOMPARE(HeadlessRenderContract::editorUrl(QStringLiteral("shop"), QStringLiteral("猫"), 5, 0),
                 QStringLiteral("https://site.mewstead.example/editor/?template_id=0&template_source=official"
                                "&business_mode=shop&cat_id=%E7%8C%AB&mode=shop&_t=5"));
    }

    void appData_data()
    {
        QTest::addColumn<QJsonValue>("user");
        QTest::addColumn<QString>("userJson");
        QTest::newRow("map") << QJsonValue(QJsonObject{{QStringLiteral("id"), 3}})
                             << QStringLiteral("{\"id\":3}");
        // Text is parsed and written anew, which is why the blanks around and inside it vanish.
        QTest::newRow("JSON text") << QJsonValue(QStringLiteral(" {\"id\": 3} "))
                                   << QStringLiteral("{\"id\":3}");
        // Text that does not parse becomes null; pasted in as it is, "{id" would break the syntax
        // of the whole script.
        QTest::newRow("invalid JSON text") << QJsonValue(QStringLiteral("{id")) << QStringLiteral("null");
        QTest::newRow("number") << QJsonValue(4) << QStringLiteral("null");
    }

    void appData()
    {
        QFETCH(QJsonValue, user);
        QFETCH(QString, userJson);
        const QString s = HeadlessRenderContract::appDataScript(42, std::nullopt, user, false);
        // With no token the script holds a bare null, without quotes.
        QVERIFY(s.contains(QStringLiteral("token: null,\n      platform: \"windows\",\n      userInfo: ") +
                           userJson +
                           QStringLiteral(",\n      seoSiteUrl: \"https://site.mewstead.example\",\n"
                                          "      webViewUrl: \"https://site.mewstead.example\",\n"
                                          "      headless: false,\n      timestamp: 42\n")));
        QVERIFY(
            s.contains(QStringLiteral("new CustomEvent('appDataReady', { detail: window.__APP_DATA__ })")));
        QVERIFY(s.contains(QStringLiteral("[HeadlessRender] 注入App数据失败:")));
        // The quote and U+2028 must come out escaped, or they could end the string literal early.
        // The last argument is left out, so this also checks that headless is true by default.
        const QString withToken =
            HeadlessRenderContract::appDataScript(1, QStringLiteral("t\"</script>\u2028"), QJsonValue());
        QVERIFY(withToken.contains(QStringLiteral("token: \"t\\\"</script>\\u2028\",")));
        QVERIFY(withToken.contains(QStringLiteral("headless: true")));
    }

    void callback()
    {
        // A missing message is written as null, so the page finds the same three keys in each
        // reply.
        QCOMPARE(
            HeadlessRenderContract::callbackScript(QStringLiteral("cb_1"), 0, QJsonValue::Null, std::nullopt),
            QStringLiteral(
                "window.LMBridge.receiveCallback(\"cb_1\", {\"code\":0,\"data\":null,\"message\":null});"));
        QCOMPARE(HeadlessRenderContract::callbackScript(
                     QStringLiteral("x"), -1, QJsonObject{{QStringLiteral("a"), 1}}, QStringLiteral("失败")),
                 QStringLiteral("window.LMBridge.receiveCallback(\"x\", "
                                "{\"code\":-1,\"data\":{\"a\":1},\"message\":\"失败\"});"));
        // A hostile id stays inside its string.
        QCOMPARE(HeadlessRenderContract::callbackScript(QStringLiteral("a\");alert(1);//\\"), 0,
                                                        QJsonValue::Null, std::nullopt),
                 QStringLiteral("window.LMBridge.receiveCallback(\"a\\\");alert(1);//\\\\\", "
                                "{\"code\":0,\"data\":null,\"message\":null});"));
    }

    void base64_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Everything up to the comma goes, then the blanks and line breaks within the data.
        QTest::newRow("data address over lines")
            << QStringLiteral("data:image/png;base64,iVBO\r\nRw0K\n Ggo=") << QStringLiteral("iVBORw0KGgo=");
        QTest::newRow("no prefix") << QStringLiteral(" iVBO Rw0K\t") << QStringLiteral("iVBORw0K");
        // Without a comma nothing marks where a prefix ends, so the text stays whole.
        QTest::newRow("data without comma") << QStringLiteral("data:abc") << QStringLiteral("data:abc");
        QTest::newRow("comma first after prefix") << QStringLiteral("data:,xy") << QStringLiteral("xy");
    }

    void base64()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(HeadlessRenderContract::normalizeBase64(in), out);
    }
};
MEWSTEAD_TEST(TestHeadlessRenderContract)
#include "test_html_clipboard.moc"
