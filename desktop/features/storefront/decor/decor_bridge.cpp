/*
 * Works out what a decorator page is told and what its window must do, without touching a widget
 * or a browser. Calls enter through routeDecorCall, which updates the window's DecorBridgeState
 * and returns a DecorStep holding an answer, an effect and a redraw flag. Two of the calls it
 * takes come from the storage watch script built here, which turns localStorage writes into bridge
 * messages. The caller must carry out the effect, and for pickers it builds the answer afterwards
 * with the reply functions near the end. The state is passed in by reference, so one object has to
 * serve all the calls of a window.
 */
#include "desktop/features/storefront/decor/decor_bridge.h"

#include "shared/core/config/hosts.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace storefront {

namespace {

const QString kPackagesTitle = QStringLiteral("装修套装");

// A text as a JavaScript string literal.
QString decorJsString(const QString &s)
{
    // The text is wrapped in a one-element array so that the JSON writer does the quoting, then
    // the two brackets are cut off: a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray json = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The text a parameter holds: its text form, empty when absent or null.
QString paramText(const QJsonObject &params, const QString &key)
{
    const QJsonValue v = params.value(key);
    if (v.isUndefined() || v.isNull())
        return QString();
    // A value that isn't a string, such as a number, goes through its JSON text form, so a page
    // may send either type.
    return v.isString() ? v.toString() : json::textForm(v);
}

bool paramTrue(const QJsonObject &params, const QString &key)
{
    // Only a real JSON true counts: a missing key, the string "true" and the number 1 all give
    // false.
    const QJsonValue v = params.value(key);
    return v.isBool() && v.toBool();
}

WebBridgeReply done()
{
    return WebBridgeReply::ok(true);
}

} // namespace

QString decorTemplateEditorUrl(const QString &pageType)
{
    return webOrigin(Hosts::webHost()) + QStringLiteral("/ws-mobile/shop/list/template/") + pageType;
}

QString decorPackagesUrl()
{
    return webOrigin(Hosts::webHost()) + QStringLiteral("/ws-mobile/shop/packages");
}

bool decorPackagesAllowedUrl(const QString &address)
{
    const QUrl base(decorPackagesUrl(), QUrl::StrictMode);
    // A relative address can still parse as a valid QUrl. It is refused below because its scheme
    // is empty.
    const QUrl url(address, QUrl::StrictMode);
    if (!base.isValid() || !url.isValid() || address.isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    // The scheme must also equal that of the packages address, so an http page is refused when the
    // web host is https, and javascript: or file: addresses fail in either case.
    if ((scheme != u"https" && scheme != u"http") || scheme != base.scheme().toLower())
        return false;
    if (url.host().isEmpty() || url.host().toLower() != base.host().toLower())
        return false;
    const int defaultPort = scheme == u"https" ? 443 : 80;
    return url.port(defaultPort) == base.port(defaultPort);
}

std::optional<QString> decorTemplatePageTypeOf(const QString &address)
{
    // The character after the type must end the path segment: "/template/list?x=1" gives "list",
    // but "/template/listing" gives nothing. The trailing group doesn't capture, so captured(1) is
    // the bare type.
    static const QRegularExpression re(QStringLiteral("/template/(list|detail)(?:[/?#]|\\z)"));
    const QRegularExpressionMatch m = re.match(address);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

QJsonObject catForWeb(const QJsonObject &cat)
{
    // An absent field becomes an explicit null. Inserting an undefined value into a QJsonObject
    // drops the key, and the page would then get an object without it.
    auto field = [&cat](const char *key) {
        const QJsonValue v = cat.value(QLatin1String(key));
        return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    };
    // The stored names differ from the page's: "variety" goes out as "breed" and "variety_type" as
    // "varietyType".
    return QJsonObject{{"id", field("id")},
                       {"name", field("name")},
                       {"thumb", field("thumb")},
                       {"breed", field("variety")},
                       {"varietyType", field("variety_type")}};
}

QString decorSafeAreaScript()
{
    // At document start the root element may not exist yet. apply() then returns false and is
    // tried again on DOMContentLoaded. It sets fixed values, so running it repeatedly does no
    // harm.
    return QStringLiteral(
        "(function() {\n"
        "  function apply() {\n"
        "    var el = document.documentElement;\n"
        "    if (!el) return false;\n"
        "    ['top', 'bottom', 'left', 'right'].forEach(function(side) {\n"
        "      el.style.setProperty('--safe-area-inset-' + side, '0px');\n"
        "    });\n"
        "    window.__SAFE_AREA_TOP__ = 0;\n"
        "    window.__SAFE_AREA_BOTTOM__ = 0;\n"
        "    window.__HOST_SAFE_AREA__ = true;\n"
        "    return true;\n"
        "  }\n"
        "  try {\n"
        "    if (!apply()) document.addEventListener('DOMContentLoaded', apply);\n"
        "  } catch (e) {}\n"
        "})();");
}

// The original method runs before the report, so a setItem that throws, for example on a full
// quota, reports nothing. Writing "wm:dirty:shop-pages" drops the nine-character prefix and posts
// markDirty with key "shop-pages", the one key routeDecorCall acts on. Removing a dirty key posts
// nothing, while setting or removing a "ct-decor-draft:" key posts draft on or off. The window
// flag keeps a second run from wrapping the methods twice, which would report each write twice.
QString decorStorageWatchScript()
{
    // Storage's own methods are wrapped on its prototype: a property set on the
    // storage object itself would be stored as an item of that name.
    return QStringLiteral(
        "(function() {\n"
        "  if (window.__lmStorageWatch) return;\n"
        "  window.__lmStorageWatch = true;\n"
        "  try {\n"
        "    var proto = Storage.prototype, set = proto.setItem, remove = proto.removeItem;\n"
        "    var post = function(action, params) {\n"
        "      try {\n"
        "        var channel = window.LMBridgeChannel;\n"
        "        if (channel && typeof channel.postMessage === 'function')\n"
        "          channel.postMessage(JSON.stringify({ module: 'desktop', action: action, params: params }));\n"
        "      } catch (e) {}\n"
        "    };\n"
        "    var report = function(store, key, on) {\n"
        "      try {\n"
        "        if (store !== window.localStorage) return;\n"
        "        key = String(key);\n"
        "        if (key.indexOf('wm:dirty:') === 0) { if (on) post('markDirty', { key: key.substring(9) }); }\n"
        "        else if (key.indexOf('ct-decor-draft:') === 0) post('draft', { on: on });\n"
        "      } catch (e) {}\n"
        "    };\n"
        "    proto.setItem = function(key, value) {\n"
        "      var r = set.apply(this, arguments);\n"
        "      report(this, key, true);\n"
        "      return r;\n"
        "    };\n"
        "    proto.removeItem = function(key) {\n"
        "      var r = remove.apply(this, arguments);\n"
        "      report(this, key, false);\n"
        "      return r;\n"
        "    };\n"
        "  } catch (e) {}\n"
        "})();");
}

QStringList decorStartScripts(std::optional<qint64> merchantId)
{
    return {desktopMerchantHeaderShim(merchantId), decorSafeAreaScript(), decorStorageWatchScript()};
}

QString decorNavigateScript(const QString &url)
{
    // The address goes in as a quoted literal, so a quote inside it can't end the string.
    // replace() adds no browser history entry, which is why the way back is kept in
    // DecorBridgeState::stack.
    return QStringLiteral("window.location.replace(") + decorJsString(url) + QStringLiteral(");");
}

// The state is already changed when this returns, before the window has acted on the step.
// Branches that set no reply either expect no answer (desktop.markDirty, desktop.draft) or leave
// it to the picker's result.
DecorStep routeDecorCall(DecorWindowKind kind, DecorBridgeState &state, const WebBridgeCall &call)
{
    const QString name = call.module + u'.' + call.action;
    const bool packages = kind == DecorWindowKind::packages;
    DecorStep step;
    if (name == u"ui.setBackGuard") {
        const bool on = paramTrue(call.params, QStringLiteral("enabled"));
        step.redraw = on != state.backGuard;
        state.backGuard = on;
        step.reply = done();
    } else if (name == u"ui.closePage") {
        step.reply = done();
        // A templates window closes at once. A packages window first goes back through its
        // sub-pages and closes when the stack is empty.
        if (!packages || state.stack.isEmpty()) {
            step.effect = DecorEffect::close;
        } else {
            // The entry is taken off before the redraw, so the title falls back to the one below
            // it or to the default.
            const DecorPageEntry top = state.stack.takeLast();
            step.effect = DecorEffect::navigate;
            step.navigateTo = top.returnUrl;
            step.redraw = true;
        }
    } else if (name == u"desktop.markDirty") {
        // This flag is raised here and not lowered by any call, so one change to the shop's pages
        // holds until the window reports its result.
        if (paramText(call.params, QStringLiteral("key")) == u"shop-pages")
            state.changed = true;
    } else if (name == u"desktop.draft") {
        const bool on = paramTrue(call.params, QStringLiteral("on"));
        step.redraw = on != state.draft;
        state.draft = on;
    } else if (packages && name == u"ui.pushPage") {
        const QString url = paramText(call.params, QStringLiteral("url"));
        // A refused address leaves the stack and the current page as they were.
        if (!decorPackagesAllowedUrl(url)) {
            step.reply = WebBridgeReply::fail(QStringLiteral("电脑版打不开这个地址"));
        } else {
            const QString title = text::trim(paramText(call.params, QStringLiteral("title")));
            // currentUrl is still the page being left, because the new load hasn't started.
            // Pushing from ".../packages" to ".../packages/5" therefore stores ".../packages" as
            // the address that a later ui.closePage returns to.
            state.stack.append({state.currentUrl, title.isEmpty() ? kPackagesTitle : title});
            step.effect = DecorEffect::navigate;
            step.navigateTo = url;
            step.redraw = true;
            step.reply = done();
        }
    } else if (!packages && name == u"media.pickImageCustom") {
        step.effect = DecorEffect::pickImage;
    } else if (!packages && name == u"cat.pickCat") {
        step.effect = paramTrue(call.params, QStringLiteral("multiple")) ? DecorEffect::pickCats : DecorEffect::pickCat;
    } else if (!packages && name == u"template.openEditor") {
        step.reply = WebBridgeReply::fail(QStringLiteral("电脑上还改不了模板图,在 App 里改"));
    } else {
        // Calls known only to the other kind of window also land here, such as ui.pushPage from a
        // templates page or cat.pickCat from a packages page.
        step.reply = WebBridgeReply::fail(QStringLiteral("电脑版还不支持这一步(") + name + u')');
    }
    return step;
}

WebBridgeReply decorImageReply(const std::optional<QString> &url)
{
    QJsonArray picked;
    // No pick and an empty address both give an empty array, so the page needs a single test for
    // "nothing picked".
    if (url && !url->isEmpty())
        picked.append(QJsonObject{{"url", *url}});
    return WebBridgeReply::ok(picked);
}

WebBridgeReply decorCatReply(const std::optional<QJsonObject> &cat)
{
    return WebBridgeReply::ok(cat ? QJsonValue(catForWeb(*cat)) : QJsonValue(QJsonValue::Null));
}

WebBridgeReply decorCatsReply(const std::optional<QList<QJsonObject>> &cats)
{
    // An empty list is answered like a cancelled pick, so the page doesn't get a "cats" array
    // without entries.
    if (!cats || cats->isEmpty())
        return WebBridgeReply::ok();
    QJsonArray out;
    for (const QJsonObject &cat : *cats)
        out.append(catForWeb(cat));
    return WebBridgeReply::ok(QJsonObject{{"cats", out}});
}

QString decorPackagesTitle(const DecorBridgeState &state)
{
    return state.stack.isEmpty() ? kPackagesTitle : state.stack.last().title;
}

} // namespace storefront
