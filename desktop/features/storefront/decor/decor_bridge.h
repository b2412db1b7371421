#pragma once
// What the two decoration windows say to the maker's decorator pages, without
// a browser: the page addresses, the scripts added to every page, and the
// router that turns one bridge call into its answer and what the window must
// do about it (close, move the page, open a picker). The windows
// (decor_window.h) only carry the steps out, so every action and answer of the
// bridge is tested here as a table.
//
// The decorator pages live on the web host (`Hosts::webHost()`), so the host's
// trust rules hold for them: the login and the bridge only on that origin's
// main frame.

#include "desktop/web/web_bridge.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace storefront {

// The decorator of a buyer page: web host + "/ws-mobile/shop/list/template/" + page type.
QString decorTemplateEditorUrl(const QString &pageType);
// The decoration packages: web host + "/ws-mobile/shop/packages".
QString decorPackagesUrl();
// Whether the packages page may open `address` as a sub-page: the packages
// address's scheme (http or https), host and port (a missing port is the
// scheme's own); any path. A relative or broken address is refused.
bool decorPackagesAllowedUrl(const QString &address);
// The page type a loaded decorator address names ("/template/list" or
// "/template/detail" followed by "/", "?", "#" or the end), or none.
std::optional<QString> decorTemplatePageTypeOf(const QString &address);
// A cat as the pages take it: id, name, thumb, breed and varietyType.
QJsonObject catForWeb(const QJsonObject &cat);

// The scripts every decorator page gets at document start, in this order:
// the merchant header (empty without a stored merchant), the safe area, the
// storage watch. The safe area runs again after every load.
QStringList decorStartScripts(std::optional<qint64> merchantId);
QString decorSafeAreaScript();
QString decorStorageWatchScript();
// Replaces the page's location with `url`.
QString decorNavigateScript(const QString &url);

// One sub-page of the packages window: where "返回" goes and the title it shows.
struct DecorPageEntry {
    QString returnUrl;
    QString title;
    bool operator==(const DecorPageEntry &) const = default;
};

// What one window knows of its page.
struct DecorBridgeState {
    bool backGuard = false;
    bool draft = false;   // the page holds changes not published yet
    bool changed = false; // the shop's pages changed: the window's result
    QString currentUrl;   // packages: the last started web address
    QList<DecorPageEntry> stack;
};

enum class DecorWindowKind { templates, packages };

// What the window does for a call before it answers.
enum class DecorEffect { none, close, navigate, pickImage, pickCat, pickCats };

struct DecorStep {
    // The answer; none: no answer at all. For a picker it is sent after the pick
    // (decorImageReply and the cat replies make it).
    std::optional<WebBridgeReply> reply;
    DecorEffect effect = DecorEffect::none;
    QString navigateTo; // DecorEffect::navigate
    bool redraw = false; // the header changed (title, draft mark)
};

// Routes one call of the page: changes `state` and says what is left to do.
DecorStep routeDecorCall(DecorWindowKind kind, DecorBridgeState &state, const WebBridgeCall &call);

// The answers to the pickers: the picked image as [{"url"}] (else []), one
// cat (else null), several cats as {"cats": [...]} (none or none picked: null).
WebBridgeReply decorImageReply(const std::optional<QString> &url);
WebBridgeReply decorCatReply(const std::optional<QJsonObject> &cat);
WebBridgeReply decorCatsReply(const std::optional<QList<QJsonObject>> &cats);

// The packages window's title: its top sub-page's, else "装修套装".
QString decorPackagesTitle(const DecorBridgeState &state);

} // namespace storefront
