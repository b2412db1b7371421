// The decoration windows' bridge without a browser: every action of both windows
// with its answer and its effect, the packages window's page stack, the addresses
// a sub-page may open, the page type a loaded address names, and the pickers'
// answers. The decorator origin is an https web host here.

#include "desktop/features/storefront/decor/decor_bridge.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace storefront;

namespace {

// Has no trailing slash, so the tests append paths that start with one. initTestCase puts it into
// the environment, where the bridge takes its host from.
const QString kHost = QStringLiteral("https://decor.example");

// Leaving out params gives an empty object, which is how a call without arguments looks to the
// router. The fourth member is "cb" in each call, and no check here reads it back.
WebBridgeCall callOf(const QString &module, const QString &action, const QJsonObject &params = {})
{
    return WebBridgeCall{module, action, params, QStringLiteral("cb")};
}

} // namespace

// Test tables store their columns through Qt's meta-type system, so both enums are declared to it.
// The macro specialises a Qt template and has to stand at global scope, hence the qualified names.
Q_DECLARE_METATYPE(storefront::DecorWindowKind)
Q_DECLARE_METATYPE(storefront::DecorEffect)

class TestDecorBridge : public QObject {
    Q_OBJECT
    QByteArray m_oldHost;

private Q_SLOTS:
    // Qt Test runs this once, before the first test and its data function, so the host is in place
    // when the rows are built.
    void initTestCase()
    {
        // The environment belongs to the whole process, so the value from before is kept for
        // cleanupTestCase to put back.
        m_oldHost = qgetenv("MEWSTEAD_WEB_HOST");
        qputenv("MEWSTEAD_WEB_HOST", kHost.toUtf8());
    }
    void cleanupTestCase() { qputenv("MEWSTEAD_WEB_HOST", m_oldHost); }

    void addresses()
    {
        // The page type becomes the last path segment, straight after the host; loadedPageTypes
        // checks the way back from such an address to the type.
        QCOMPARE(decorTemplateEditorUrl(QStringLiteral("detail")),
                 QStringLiteral("https://decor.example/ws-mobile/shop/list/template/detail"));
        QCOMPARE(decorPackagesUrl(), QStringLiteral("https://decor.example/ws-mobile/shop/packages"));
    }

    // Module + action, parameters → the answer (code -2: none), the effect and the state after.
    void routes_data()
    {
        QTest::addColumn<DecorWindowKind>("kind");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("params");
        // -2 exists in this table alone: routes() turns it into "the step carries no reply" and
        // then skips the data and message columns.
        QTest::addColumn<int>("code");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("message");
        QTest::addColumn<DecorEffect>("effect");
        QTest::addColumn<QString>("after"); // guard, draft, changed as "g d c" letters

        const auto T = DecorWindowKind::templates;
        const auto P = DecorWindowKind::packages;
        // In the rows with code -2, null is a mere filler; in the rows with code -1 it is
        // compared, so a refusal has to carry JSON null as its data.
        const QJsonValue yes(true), null(QJsonValue::Null);
        const auto none = DecorEffect::none;
        QTest::newRow("guard on") << T << "ui" << "setBackGuard" << QJsonObject{{"enabled", true}} << 0 << yes << ""
                                  << none << "g";
        // The string "true" is still answered with success, but the guard stays off: the value has
        // to be the JSON boolean.
        QTest::newRow("guard: only true counts") << T << "ui" << "setBackGuard" << QJsonObject{{"enabled", "true"}} << 0
                                                 << yes << "" << none << "";
        QTest::newRow("guard in packages") << P << "ui" << "setBackGuard" << QJsonObject{{"enabled", true}} << 0 << yes
                                           << "" << none << "g";
        QTest::newRow("close") << T << "ui" << "closePage" << QJsonObject{} << 0 << yes << "" << DecorEffect::close << "";
        // With an empty stack there is no page to go back to, so the packages window closes just
        // as the decorator does. thePageStack covers the case with sub-pages.
        QTest::newRow("packages close, no sub-page")
            << P << "ui" << "closePage" << QJsonObject{} << 0 << yes << "" << DecorEffect::close << "";
        QTest::newRow("shop pages changed") << T << "desktop" << "markDirty" << QJsonObject{{"key", "shop-pages"}} << -2
                                            << null << "" << none << "c";
        // The key starts with "shop-pages" but goes on, so this row fails if the comparison
        // becomes a prefix match.
        QTest::newRow("another key") << P << "desktop" << "markDirty" << QJsonObject{{"key", "shop-pages-x"}} << -2
                                     << null << "" << none << "";
        QTest::newRow("draft on") << T << "desktop" << "draft" << QJsonObject{{"on", true}} << -2 << null << "" << none
                                  << "d";
        QTest::newRow("draft: 1 is not true") << P << "desktop" << "draft" << QJsonObject{{"on", 1}} << -2 << null << ""
                                              << none << "";
        // The call gets no answer at this point, only an effect. The reply is built from the
        // picker's result by the functions that pickerAnswers checks.
        QTest::newRow("image") << T << "media" << "pickImageCustom" << QJsonObject{} << -2 << null << ""
                               << DecorEffect::pickImage << "";
        QTest::newRow("cats") << T << "cat" << "pickCat" << QJsonObject{{"multiple", true}} << -2 << null << ""
                              << DecorEffect::pickCats << "";
        // "yes" is not the boolean true, so the call falls back to picking a single cat instead of
        // being refused.
        QTest::newRow("one cat") << T << "cat" << "pickCat" << QJsonObject{{"multiple", "yes"}} << -2 << null << ""
                                 << DecorEffect::pickCat << "";
        // A known action that is turned down with its own message. The next row shows the general
        // refusal, which names module and action.
        QTest::newRow("template picture") << T << "template" << "openEditor" << QJsonObject{} << -1 << null
                                          << "电脑上还改不了模板图,在 App 里改" << none << "";
        QTest::newRow("unknown") << T << "cat" << "sing" << QJsonObject{} << -1 << null << "电脑版还不支持这一步(cat.sing)"
                                 << none << "";
        // The address is on the decorator host, so it is the kind of window that refuses it. The
        // QString(...) wrap turns the concatenation into a plain string even when Qt's string
        // builder is enabled, whose temporary type does not convert to a JSON value by itself.
        QTest::newRow("no sub-pages in the decorator")
            << T << "ui" << "pushPage" << QJsonObject{{"url", QString(kHost + "/x")}} << -1 << null
            << "电脑版还不支持这一步(ui.pushPage)" << none << "";
        QTest::newRow("no pictures in packages") << P << "media" << "pickImageCustom" << QJsonObject{} << -1 << null
                                                 << "电脑版还不支持这一步(media.pickImageCustom)" << none << "";
        QTest::newRow("no cats in packages") << P << "cat" << "pickCat" << QJsonObject{} << -1 << null
                                             << "电脑版还不支持这一步(cat.pickCat)" << none << "";
        // The special message belongs to the decorator window; here the same action gets the
        // general one.
        QTest::newRow("no template picture in packages")
            << P << "template" << "openEditor" << QJsonObject{} << -1 << null
            << "电脑版还不支持这一步(template.openEditor)" << none << "";
    }
    void routes()
    {
        QFETCH(DecorWindowKind, kind);
        QFETCH(QString, module);
        QFETCH(QString, action);
        QFETCH(QJsonObject, params);
        QFETCH(int, code);
        QFETCH(QJsonValue, data);
        QFETCH(QString, message);
        QFETCH(DecorEffect, effect);
        QFETCH(QString, after);

        // Each row starts from a fresh state, so a letter in the after column can come from this
        // one call alone.
        DecorBridgeState state;
        const DecorStep step = routeDecorCall(kind, state, callOf(module, action, params));
        QCOMPARE(step.effect, effect);
        // Checked before the reply is read: a failed QCOMPARE leaves the function, and the branch
        // below keeps a row without an answer from dereferencing an empty optional.
        QCOMPARE(step.reply.has_value(), code != -2);
        if (step.reply) {
            QCOMPARE(step.reply->code, code);
            QCOMPARE(step.reply->data, data);
            QCOMPARE(step.reply->message, message);
        }
        // All three flags are compared in each row, so an action that also touches a flag it
        // should leave alone fails here.
        QCOMPARE(state.backGuard, after.contains(u'g'));
        QCOMPARE(state.draft, after.contains(u'd'));
        QCOMPARE(state.changed, after.contains(u'c'));
    }

    // The marks follow the page's last word; the changed flag never goes back.
    void marksAndRedraws()
    {
        DecorBridgeState state;
        const auto T = DecorWindowKind::templates;
        // redraw reports a change of state, not the arrival of a call: off to on asks for it, the
        // same value again does not, and on to off does.
        QVERIFY(routeDecorCall(T, state, callOf("desktop", "draft", {{"on", true}})).redraw);
        QVERIFY(!routeDecorCall(T, state, callOf("desktop", "draft", {{"on", true}})).redraw);
        QVERIFY(routeDecorCall(T, state, callOf("desktop", "draft", {{"on", false}})).redraw);
        QVERIFY(!state.draft);
        QVERIFY(routeDecorCall(T, state, callOf("ui", "setBackGuard", {{"enabled", true}})).redraw);
        // A call without "enabled" counts as switching the guard off, and since it was on, that is
        // a change to redraw.
        QVERIFY(routeDecorCall(T, state, callOf("ui", "setBackGuard", {})).redraw);
        QVERIFY(!state.backGuard);
        routeDecorCall(T, state, callOf("desktop", "markDirty", {{"key", "shop-pages"}}));
        routeDecorCall(T, state, callOf("desktop", "markDirty", {{"key", "other"}}));
        QVERIFY(state.changed);
    }

    void thePageStack()
    {
        const auto P = DecorWindowKind::packages;
        DecorBridgeState state;
        // The router does not learn the loaded address by itself: currentUrl is set from outside,
        // and pushPage stores it as the address to return to.
        state.currentUrl = decorPackagesUrl();
        QCOMPARE(decorPackagesTitle(state), u"装修套装"_qs);

        const QString sub = kHost + "/ws-mobile/shop/packages/detail?id=2";
        // The spaces around the title are there to be trimmed; the title checked below has none.
        DecorStep step = routeDecorCall(P, state, callOf("ui", "pushPage", {{"url", sub}, {"title", "  雾蓝极简 "}}));
        QCOMPARE(step.effect, DecorEffect::navigate);
        QCOMPARE(step.navigateTo, sub);
        QCOMPARE(step.reply->code, 0);
        QCOMPARE(step.reply->data, QJsonValue(true));
        QVERIFY(step.redraw);
        QCOMPARE(decorPackagesTitle(state), u"雾蓝极简"_qs);
        // An entry pairs the address being left with the title of the page being opened. So the
        // top entry gives both the present title and the way back.
        QCOMPARE(state.stack, (QList<DecorPageEntry>{{decorPackagesUrl(), "雾蓝极简"}}));

        // The page moved (the window keeps the address it started); an empty title reads as the window's.
        state.currentUrl = sub;
        // This pushes {sub, no title}. The title falls back to the window's own, not to the one of
        // the sub-page below.
        step = routeDecorCall(P, state, callOf("ui", "pushPage", {{"url", QString(kHost + "/ws-mobile/shop/packages/x")}}));
        QCOMPARE(decorPackagesTitle(state), u"装修套装"_qs);
        QCOMPARE(state.stack.size(), 2);

        // Refused addresses change nothing.
        for (const QString &url : {QStringLiteral("http://decor.example/ws-mobile/y"),
                                   QStringLiteral("https://decor.example:8443/ws-mobile/y"),
                                   QStringLiteral("/ws-mobile/shop/packages/y"), QString()}) {
            // Wrong scheme, wrong port, no host and empty, in that order. Each comes with a title,
            // so an entry pushed by mistake would show up in the stack size checked after the
            // loop.
            step = routeDecorCall(P, state, callOf("ui", "pushPage", {{"url", url}, {"title", "外面"}}));
            QCOMPARE(step.effect, DecorEffect::none);
            QCOMPARE(step.reply->code, -1);
            QCOMPARE(step.reply->message, u"电脑版打不开这个地址"_qs);
        }
        QCOMPARE(state.stack.size(), 2);
        // A missing url is refused like an empty one.
        step = routeDecorCall(P, state, callOf("ui", "pushPage", {{"title", "没有地址"}}));
        QCOMPARE(step.reply->code, -1);

        // Back out one sub-page at a time, then the window closes.
        step = routeDecorCall(P, state, callOf("ui", "closePage"));
        // Popping {sub, no title} navigates to sub and uncovers the first entry, whose title is
        // shown again. The next close pops that one and returns to the packages address, and the
        // third finds the stack empty.
        QCOMPARE(step.effect, DecorEffect::navigate);
        QCOMPARE(step.navigateTo, sub);
        QCOMPARE(decorPackagesTitle(state), u"雾蓝极简"_qs);
        step = routeDecorCall(P, state, callOf("ui", "closePage"));
        QCOMPARE(step.navigateTo, decorPackagesUrl());
        QCOMPARE(decorPackagesTitle(state), u"装修套装"_qs);
        QCOMPARE(routeDecorCall(P, state, callOf("ui", "closePage")).effect, DecorEffect::close);
    }

    void allowedAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("the host") << "https://decor.example/ws-mobile/shop/packages/detail?id=1#top" << true;
        // 443 is the default port of https, so writing it out names the same origin as leaving it
        // away.
        QTest::newRow("default port written") << "https://decor.example:443/a" << true;
        QTest::newRow("host in capitals") << "https://DECOR.example/a" << true;
        QTest::newRow("http") << "http://decor.example/a" << false;
        QTest::newRow("another port") << "https://decor.example:444/a" << false;
        // Begins with the full decorator host, so a comparison by leading text would let it
        // through; the host has to match as a whole.
        QTest::newRow("another host") << "https://decor.example.evil.example/a" << false;
        // Relative addresses are not resolved against the current page, so without a scheme and
        // host they are refused.
        QTest::newRow("relative") << "ws-mobile/shop/packages" << false;
        QTest::newRow("root-relative") << "/ws-mobile/shop/packages" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https:///a" << false;
        // 99999 is above the highest port, 65535, so the address does not parse as a valid one.
        QTest::newRow("broken") << "https://decor.example:99999/a" << false;
        QTest::newRow("empty") << "" << false;
    }
    void allowedAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(decorPackagesAllowedUrl(url), allowed);
    }

    void aLoopbackHostKeepsItsPort()
    {
        // Changed in the middle of the run: the checks below hold only if the host is read again
        // for each call and not kept from the first.
        qputenv("MEWSTEAD_WEB_HOST", "http://127.0.0.1:8123");
        QVERIFY(decorPackagesAllowedUrl("http://127.0.0.1:8123/ws-mobile/x"));
        // Without a port, http means 80, which is not 8123. Plain http passes above because the
        // configured host uses it, and https is refused for the same reason.
        QVERIFY(!decorPackagesAllowedUrl("http://127.0.0.1/ws-mobile/x"));
        QVERIFY(!decorPackagesAllowedUrl("https://127.0.0.1:8123/ws-mobile/x"));
        // The tests after this one build their addresses from kHost, so it has to be the
        // configured host again.
        qputenv("MEWSTEAD_WEB_HOST", kHost.toUtf8());
    }

    void loadedPageTypes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("type"); // empty: none
        QTest::newRow("list") << QString(kHost + "/ws-mobile/shop/list/template/list") << "list";
        QTest::newRow("detail with a query") << QString(kHost + "/ws-mobile/shop/list/template/detail?from=list") << "detail";
        // The type ends at the next slash, so "detail/3" still gives "detail"; a query or a
        // fragment ends it too.
        QTest::newRow("slash") << QString(kHost + "/ws-mobile/shop/list/template/detail/3") << "detail";
        QTest::newRow("fragment") << QString(kHost + "/template/list#a") << "list";
        // "listing" starts with "list", but the name has to be a whole segment, so no type is
        // found.
        QTest::newRow("further letters") << QString(kHost + "/ws-mobile/shop/list/template/listing") << "";
        QTest::newRow("another page") << QString(kHost + "/ws-mobile/shop/packages") << "";
    }
    void loadedPageTypes()
    {
        QFETCH(QString, url);
        QFETCH(QString, type);
        // No type becomes an empty string here, and Qt compares a null string and "" as equal.
        QCOMPARE(decorTemplatePageTypeOf(url).value_or(QString()), type);
    }

    void pickerAnswers()
    {
        // A cancelled picture choice answers with an empty array, while both cat pickers answer
        // with null.
        QCOMPARE(decorImageReply(std::nullopt).data, QJsonValue(QJsonArray{}));
        QCOMPARE(decorImageReply(QStringLiteral("https://cdn.example/a.png")).data,
                 QJsonValue(QJsonArray{QJsonObject{{"url", "https://cdn.example/a.png"}}}));
        const QJsonObject cat{{"id", 7}, {"name", "奶糖"}, {"variety", "英短"}, {"sex", 2}};
        // The page's form of a cat: "variety" is renamed to "breed", "sex" is dropped, and "thumb"
        // and "varietyType" are present as null although the source has neither.
        const QJsonObject web{{"id", 7}, {"name", "奶糖"}, {"thumb", QJsonValue::Null}, {"breed", "英短"},
                              {"varietyType", QJsonValue::Null}};
        QCOMPARE(catForWeb(cat), web);
        QCOMPARE(decorCatReply(cat).data, QJsonValue(web));
        QCOMPARE(decorCatReply(std::nullopt).data, QJsonValue(QJsonValue::Null));
        // Confirming with no cat chosen reads the same to the page as cancelling.
        QCOMPARE(decorCatsReply(QList<QJsonObject>{}).data, QJsonValue(QJsonValue::Null));
        QCOMPARE(decorCatsReply(std::nullopt).data, QJsonValue(QJsonValue::Null));
        QCOMPARE(decorCatsReply(QList<QJsonObject>{cat, cat}).data, QJsonValue(QJsonObject{{"cats", QJsonArray{web, web}}}));
        // Cancelling is a success without a message, so the page has to tell it from the data.
        for (const WebBridgeReply &r : {decorImageReply(std::nullopt), decorCatReply(std::nullopt), decorCatsReply({})}) {
            QCOMPARE(r.code, 0);
            QVERIFY(r.message.isEmpty());
        }
    }

    void startScripts()
    {
        // The scripts are told apart by their place in the list, so the first stays as an empty
        // string when there is no value for it.
        const QStringList without = decorStartScripts(std::nullopt);
        QCOMPARE(without.size(), 3);
        QVERIFY(without[0].isEmpty());
        QVERIFY(decorStartScripts(42)[0].contains(u"42"));
        QVERIFY(without[2].contains(u"__lmStorageWatch"));
        // The quotes in the address are escaped, or they would end the script's string early.
        // replace() adds no entry to the browser's history, so the way back stays with the
        // bridge's own stack.
        QCOMPARE(decorNavigateScript(QStringLiteral("https://decor.example/a?b=\"c\"")),
                 QStringLiteral("window.location.replace(\"https://decor.example/a?b=\\\"c\\\"\");"));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated meta-object code has to be
// included at the end, after the class.
MEWSTEAD_TEST(TestDecorBridge)
#include "test_decor_bridge.moc"
