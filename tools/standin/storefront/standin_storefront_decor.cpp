// Stand-in storefront, the maker's decorator pages on the web host (the stand-in's
// own address) and the little service they talk to:
// - "/ws-mobile/shop/list/template/list" and ".../detail": the decorator of the
//   category page and of the cat detail page. It shows whether the page is
//   decorated, lets the merchant set a headline, a cover (the desktop's image
//   picker) and the cats shown first (the desktop's cat picker), keeps the draft
//   under "ct-decor-draft:<type>" and guards the back step while a draft is open,
//   and publishes it (POST /api/admin/decor/templates/publish), which makes the
//   template row of the page among the decorated pages and sets
//   "wm:dirty:shop-pages". A link goes to the other page's decorator.
// - "/ws-mobile/shop/packages": the decoration packages (GET /api/admin/decor/packages),
//   each opening its sub-page through "ui.pushPage"; "/ws-mobile/shop/packages/detail"
//   lists a package's pages and applies it (POST /api/admin/decor/packages/apply),
//   which adds its pages to the decorated pages.

#include "tools/standin/storefront/standin_storefront.h"

#include "tests/support/net/loopback_server.h"
#include "shared/core/utils/calendar_date.h"

#include <QDateTime>
#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Wraps a payload in the envelope the service's answers share: code 0, a message and the payload
// under "data". Called without an argument, "data" is JSON null rather than absent. The packages
// page relies on this shape, as it reads its list from "data".
Answer okData(const QJsonValue &data = QJsonValue(QJsonValue::Null))
{
    return Answer::json(QJsonObject{{"code", 0}, {"message", "ok"}, {"data", data}});
}

// Beijing wall-clock time as text. The rows keep it as a string, and the decorator page shows it
// unchanged in front of " 改过", so a change of format here shows on the page.
QString nowText()
{
    return CalendarDate::beijingNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One more than the highest id in the list: rows 3 and 7 give 8, and an empty list gives 1. A row
// whose id is missing or not a number counts as 0. The result holds only until the next append, so
// a caller adding several rows must ask again for each.
qint64 nextPageId(QJsonArray &pages)
{
    qint64 top = 0;
    for (const QJsonValue &v : pages)
        top = std::max(top, v.toObject().value("id").toInteger());
    return top + 1;
}

} // namespace

// The packages on offer: a name, a line, a colour for the card and the pages it brings.
QJsonArray standin::decorPackages()
{
    // The texts come in as UTF-8 literals and are decoded here. The page titles stay a plain list
    // of strings, because the apply route turns each one into the title of a new row.
    auto pkg = [](int id, const char *name, const char *line, const char *color, QStringList pages) {
        return QJsonObject{{"id", id},
                           {"name", QString::fromUtf8(name)},
                           {"line", QString::fromUtf8(line)},
                           {"color", color},
                           {"pages", QJsonArray::fromStringList(pages)}};
    };
    // Built afresh on each call and independent of any state. The ids are the link between the
    // parts: the detail page gets one as "?id=" and the apply route looks the package up by it, so
    // they must stay unique and above 0.
    return QJsonArray{
        pkg(1, "奶油暖阳", "米色底、圆角卡片,适合家庭猫舍", "#E9C9A0",
            {QStringLiteral("首页 · 奶油暖阳"), QStringLiteral("待售崽崽 · 奶油暖阳")}),
        pkg(2, "雾蓝极简", "大图留白,突出每只猫的照片", "#9FB4C7",
            {QStringLiteral("首页 · 雾蓝极简"), QStringLiteral("种猫展示 · 雾蓝极简"), QStringLiteral("关于我们 · 雾蓝极简")}),
        pkg(3, "新春限定", "红金配色,年货季上新用", "#D9534F", {QStringLiteral("新春上新专场")}),
    };
}

namespace {

// The list route and the apply route both read the packages through here, so what a page shows and
// what can be applied come from the same list.
QJsonArray packages()
{
    return standin::decorPackages();
}

// What both pages use: a bridge call as a promise, the service with the session's
// token, an element by id.
const char *const kPageHelpers = R"JS(var calls = 0;
  window._lmCallbacks = window._lmCallbacks || {};
  function call(module, action, params) {
    return new Promise(function (resolve, reject) {
      var id = 'standin-' + (++calls);
      window._lmCallbacks[id] = { resolve: resolve, reject: reject };
      window.LMBridge.postMessage(JSON.stringify({ module: module, action: action, params: params || {}, callbackId: id }));
    });
  }
  function api(method, path, body) {
    var headers = { 'Authorization': localStorage.getItem('token') || '' };
    if (body) headers['Content-Type'] = 'application/json';
    return fetch(path, { method: method, headers: headers, body: body ? JSON.stringify(body) : undefined })
      .then(function (r) { return r.json().then(function (j) { if (!r.ok) throw new Error(j.message || r.status); return j; }); });
  }
  function $(id) { return document.getElementById(id); })JS";

// Puts the shared script in place of the marker inside each page. The marker stands within the
// page's own function, so call, api, $ and the call counter are local to that function and not
// globals. A page without the marker would come back unchanged and its script would fail at the
// first call of a helper.
QByteArray withHelpers(QByteArray page)
{
    return page.replace("/*helpers*/", kPageHelpers);
}

// One document serves both decorators. Its script chooses the type from the path: a path with
// "/template/detail" gives "detail", anything else gives "list". The type then picks the label,
// the draft key, the row looked for and the link to the other page, so nothing is filled in on
// this side.
QByteArray decoratorPage()
{
    // Each edit stores the whole draft and switches the back guard on. A successful publish
    // removes the draft before status() runs, because status() takes headline and cover from the
    // published row only when no draft is stored. A failed publish skips that step, so draft and
    // guard stay. start() waits for "appDataReady" and sets its flag only once the bridge exists:
    // an event that comes too early does nothing, and a repeated one doesn't attach the handlers
    // twice.
    return withHelpers(QByteArrayLiteral(R"HTML(<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>装修</title>
<style>
body { margin: 0; background: #f7f3ee; color: #3b3029; font: 14px sans-serif;
       padding-top: var(--safe-area-inset-top, 20px); }
.card { margin: 12px; padding: 14px; background: #fff; border-radius: 12px; }
.muted { color: #8a7d72; font-size: 12px; }
.badge { display: inline-block; padding: 2px 8px; border-radius: 10px; background: #f1e4d3; font-size: 12px; }
label { display: block; margin: 10px 0 4px; font-size: 12px; color: #8a7d72; }
input { width: 100%; box-sizing: border-box; padding: 8px; border: 1px solid #ddd0c0; border-radius: 8px; }
button { padding: 8px 14px; margin: 6px 6px 0 0; border: 1px solid #ddd0c0; border-radius: 8px; background: #fff; }
button.main { background: #d97b3c; border-color: #d97b3c; color: #fff; }
#cover { width: 100%; max-height: 140px; object-fit: cover; border-radius: 8px; display: none; margin-top: 8px; }
#leave { display: none; position: fixed; left: 12px; right: 12px; bottom: 12px; padding: 14px; background: #3b3029;
         color: #fff; border-radius: 12px; }
#leave button { background: transparent; color: #fff; border-color: #8a7d72; }
a { color: #d97b3c; }
</style></head>
<body>
<div class="card">
  <div><b id="page"></b> <span class="badge" id="state">…</span></div>
  <div class="muted" id="when"></div>
</div>
<div class="card">
  <label for="headline">页面标题</label>
  <input id="headline" maxlength="20" placeholder="比如:暖阳家的崽崽">
  <button id="pickCover">换头图</button><button id="pickCats">选几只猫放前面</button>
  <button id="frame">改模板图</button>
  <img id="cover" alt="">
  <div class="muted" id="cats"></div>
</div>
<div class="card">
  <button id="publish" class="main">发布</button>
  <span class="muted" id="said"></span>
  <div class="muted" style="margin-top:10px"><a id="other" href="#"></a></div>
</div>
<div id="leave">有改动没发布,离开就不要了?<br>
  <button id="stay">继续改</button><button id="drop">不要了,离开</button></div>
<script>
(function () {
  var type = /\/template\/detail(?:[\/?#]|$)/.test(location.pathname) ? 'detail' : 'list';
  var label = type === 'detail' ? '详情页' : '种群页';
  var key = 'ct-decor-draft:' + type;
  var draft = JSON.parse(localStorage.getItem(key) || 'null') || { headline: '', cover: '', cats: [] };
  /*helpers*/
  function say(t) { $('said').textContent = t; }
  function show() {
    $('headline').value = draft.headline;
    $('cover').style.display = draft.cover ? 'block' : 'none';
    if (draft.cover) $('cover').src = draft.cover;
    $('cats').textContent = draft.cats.length ? '放在前面:' + draft.cats.map(function (c) { return c.name; }).join('、') : '';
  }
  function edited() {
    localStorage.setItem(key, JSON.stringify(draft));
    call('ui', 'setBackGuard', { enabled: true });
  }
  function status() {
    api('GET', '/api/admin/shops?types=' + type).then(function (rows) {
      var row = (rows || []).filter(function (r) { return r.page_type === type; })
        .sort(function (a, b) { return Number(a.id) - Number(b.id); })[0];
      $('state').textContent = row ? '已装修' : '平台默认';
      $('when').textContent = row ? ((row.updated_at || row.created_at || '') + ' 改过') : '还没装修过,发布后买家就看到新样子';
      if (row && !localStorage.getItem(key) && row.headline) { draft.headline = row.headline; draft.cover = row.cover || ''; show(); }
    }).catch(function (e) { $('state').textContent = '没拉到'; $('when').textContent = String(e.message || e); });
  }
  function start() {
    if (!window.LMBridge || window.__decorStarted) return;
    window.__decorStarted = true;
    $('page').textContent = label;
    document.title = '装修' + label;
    var other = type === 'detail' ? 'list' : 'detail';
    $('other').textContent = '去装修' + (other === 'detail' ? '详情页' : '种群页');
    $('other').href = '/ws-mobile/shop/list/template/' + other + '?from=' + type;
    $('headline').addEventListener('input', function () { draft.headline = this.value; edited(); });
    $('pickCover').onclick = function () {
      call('media', 'pickImageCustom', {}).then(function (list) {
        if (list && list.length) { draft.cover = list[0].url; show(); edited(); }
      });
    };
    $('pickCats').onclick = function () {
      call('cat', 'pickCat', { multiple: true }).then(function (d) {
        if (d && d.cats) { draft.cats = d.cats.map(function (c) { return { id: c.id, name: c.name }; }); show(); edited(); }
      });
    };
    $('frame').onclick = function () { call('template', 'openEditor', {}).catch(function (e) { say(e.message); }); };
    $('publish').onclick = function () {
      say('发布中…');
      api('POST', '/api/admin/decor/templates/publish', { page_type: type, headline: draft.headline, cover: draft.cover,
        cat_ids: draft.cats.map(function (c) { return c.id; }) }).then(function () {
        localStorage.removeItem(key);
        localStorage.setItem('wm:dirty:shop-pages', String(Date.now()));
        call('ui', 'setBackGuard', { enabled: false });
        say('已发布');
        status();
      }).catch(function (e) { say('没发布上:' + (e.message || e)); });
    };
    window.addEventListener('backPressed', function () { $('leave').style.display = 'block'; });
    $('stay').onclick = function () { $('leave').style.display = 'none'; };
    $('drop').onclick = function () { localStorage.removeItem(key); call('ui', 'closePage', {}); };
    show();
    status();
    if (localStorage.getItem(key)) { localStorage.setItem(key, localStorage.getItem(key)); call('ui', 'setBackGuard', { enabled: true }); }
  }
  window.addEventListener('appDataReady', start);
})();
</script>
</body></html>
)HTML"));
}

// One document for the list and for the detail view, told apart by the query alone: without "id"
// it draws the cards, with "id" it shows that package. Both views fetch the full list. The id from
// the address is text, so the script compares String(x.id) with it; an id not in the list gives
// the "已经下架了" line.
QByteArray packagesPage()
{
    // Names, lines and titles are set through textContent, so a "<" in one of them shows as a
    // character; innerHTML gets only the fixed card skeleton. The dirty mark for the shop pages is
    // written only after the apply call has succeeded, so a failed one doesn't announce a change.
    return withHelpers(QByteArrayLiteral(R"HTML(<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>装修套装</title>
<style>
body { margin: 0; background: #f7f3ee; color: #3b3029; font: 14px sans-serif; }
.card { display: flex; gap: 12px; margin: 12px; padding: 12px; background: #fff; border-radius: 12px; cursor: pointer; }
.swatch { width: 64px; height: 64px; border-radius: 10px; flex: none; }
.muted { color: #8a7d72; font-size: 12px; }
li { margin: 6px 0; }
button { padding: 8px 14px; margin: 6px 6px 0 0; border: 1px solid #ddd0c0; border-radius: 8px; background: #fff; }
button.main { background: #d97b3c; border-color: #d97b3c; color: #fff; }
</style></head>
<body>
<div id="list"></div>
<div id="detail" style="display:none; margin: 12px">
  <div class="card" style="cursor:default"><div class="swatch" id="swatch"></div>
    <div><b id="name"></b><div class="muted" id="line"></div></div></div>
  <div style="margin: 0 12px">这套带来这些页面:<ul id="pages"></ul>
  <button id="apply" class="main">用这套</button><button id="back">返回</button>
  <div class="muted" id="said"></div></div>
</div>
<script>
(function () {
  /*helpers*/
  function start() {
    if (!window.LMBridge || window.__pkgStarted) return;
    window.__pkgStarted = true;
    var id = new URLSearchParams(location.search).get('id');
    api('GET', '/api/admin/decor/packages').then(function (j) {
      var list = j.data || [];
      if (!id) {
        list.forEach(function (p) {
          var card = document.createElement('div');
          card.className = 'card';
          card.innerHTML = '<div class="swatch"></div><div><b></b><div class="muted"></div></div>';
          card.querySelector('.swatch').style.background = p.color;
          card.querySelector('b').textContent = p.name;
          card.querySelector('.muted').textContent = p.line + ' · ' + p.pages.length + ' 个页面';
          card.onclick = function () {
            call('ui', 'pushPage', { url: location.origin + '/ws-mobile/shop/packages/detail?id=' + p.id, title: ' ' + p.name + ' ' });
          };
          $('list').appendChild(card);
        });
        return;
      }
      var p = list.filter(function (x) { return String(x.id) === id; })[0];
      if (!p) { $('list').textContent = '这套已经下架了'; return; }
      $('detail').style.display = 'block';
      $('swatch').style.background = p.color;
      $('name').textContent = p.name;
      $('line').textContent = p.line;
      p.pages.forEach(function (t) { var li = document.createElement('li'); li.textContent = t; $('pages').appendChild(li); });
      $('back').onclick = function () { call('ui', 'closePage', {}); };
      $('apply').onclick = function () {
        $('said').textContent = '正在套用…';
        api('POST', '/api/admin/decor/packages/apply', { id: p.id }).then(function () {
          localStorage.setItem('wm:dirty:shop-pages', String(Date.now()));
          $('said').textContent = '已加进装修页面';
        }).catch(function (e) { $('said').textContent = '没套上:' + (e.message || e); });
      };
    }).catch(function (e) { $('list').textContent = '没拉到套装:' + (e.message || e); });
  }
  window.addEventListener('appDataReady', start);
})();
</script>
</body></html>
)HTML"));
}

// Handlers that change the world capture the state by reference, so the state has to outlive the
// server's use of them. The pages themselves need no state: they are built once here, and the same
// bytes are sent for each request.
void install(LoopbackServer &server, standin::State &state)
{
    const QByteArray html = QByteArrayLiteral("text/html; charset=utf-8");
    // Both paths get identical bytes; the script sorts out which page it is from the address. A
    // further type would also need a branch in the script and a place in the publish route's
    // check.
    for (const char *type : {"list", "detail"})
        server.on("GET", QStringLiteral("/ws-mobile/shop/list/template/") + QLatin1String(type),
                  Answer::bytes(decoratorPage(), html));
    // The list and the detail path share one document as well, with the "id" in the query making
    // the difference.
    server.on("GET", QStringLiteral("/ws-mobile/shop/packages"), Answer::bytes(packagesPage(), html));
    server.on("GET", QStringLiteral("/ws-mobile/shop/packages/detail"), Answer::bytes(packagesPage(), html));

    server.on("GET", QStringLiteral("/api/admin/decor/packages"), [](const RecordedRequest &) { return okData(packages()); });
    server.on("POST", QStringLiteral("/api/admin/decor/packages/apply"), [&state](const RecordedRequest &r) {
        // A missing or non-numeric id reads as 0, which no package carries, so such a request runs
        // through the loop and ends in the 404 below.
        const qint64 id = r.jsonObject().value("id").toInteger();
        for (const QJsonValue &v : packages()) {
            const QJsonObject pkg = v.toObject();
            if (pkg.value("id").toInteger() != id)
                continue;
            // This must stay a reference: the appends below change the world's own list, and there
            // is no later step that stores it. With a copy the new rows would be gone after the
            // answer.
            QJsonArray &pages = standin::decoratedPageRows(state);
            // Taken once before the loop, so all rows of one package carry the same time, and
            // created and updated are equal.
            const QString now = nowText();
            QJsonArray made;
            for (const QJsonValue &title : pkg.value("pages").toArray()) {
                // The id is worked out per row, after the previous row was appended. With 12 as
                // the highest id, package 2 with its three pages gets 13, 14 and 15. The type
                // "custom" keeps these rows apart from the "list" and "detail" rows that the
                // decorators look for, and "is_default" 0 keeps them deletable. Applying a package
                // a second time appends another set with new ids.
                const QJsonObject row{{"id", nextPageId(pages)}, {"page_type", "custom"}, {"title", title},
                                      {"is_default", 0},         {"updated_at", now},     {"created_at", now}};
                pages.append(row);
                made.append(row.value("id"));
            }
            // The new ids, in the order of the package's titles.
            return okData(QJsonObject{{"ids", made}});
        }
        // The code stands in the body and in the HTTP status. The page's api() helper throws on
        // the status and takes the message from the body, which is how this text reaches the
        // merchant.
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("这套已经下架了")}}, 404);
    });
    // Publishing a decorator draft: the page's template row is made on the first
    // publish and changed on every later one.
    server.on("POST", QStringLiteral("/api/admin/decor/templates/publish"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        // Only the two template types pass. The type is checked before the list is touched, so a
        // refused request leaves no row behind; a missing type reads as an empty string and is
        // refused too.
        const QString type = body.value("page_type").toString();
        if (type != u"list" && type != u"detail")
            return Answer::json(QJsonObject{{"code", 422}, {"message", QStringLiteral("不认识的页面")}}, 422);
        QJsonArray &pages = standin::decoratedPageRows(state);
        const QString now = nowText();
        // Looks for the first row of this type. When there is one, it is changed in place and
        // keeps its id, title and "created_at", so publishing repeatedly doesn't add rows.
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // This is a copy of the row; the changes reach the list only through the assignment to
            // pages[i] below.
            QJsonObject row = pages.at(i).toObject();
            if (row.value("page_type").toString() != type)
                continue;
            row.insert("updated_at", now);
            // Headline and cover are replaced together. A key missing from the body gives an
            // undefined value, and inserting that into a QJsonObject removes the key from the row.
            row.insert("headline", body.value("headline"));
            row.insert("cover", body.value("cover"));
            pages[i] = row;
            return okData(row);
        }
        // First publish of this type. The title is the fixed name of the page, the same as the
        // label in the decorator's script, while the merchant's own text is kept apart as
        // "headline".
        const QJsonObject row{{"id", nextPageId(pages)},
                              {"page_type", type},
                              {"title", type == u"list" ? QStringLiteral("种群页") : QStringLiteral("详情页")},
                              {"is_default", 0},
                              {"headline", body.value("headline")},
                              {"cover", body.value("cover")},
                              {"updated_at", now},
                              {"created_at", now}};
        pages.append(row);
        return okData(row);
    });
}

} // namespace

// Built during static initialisation, which hands over the name and the function. Nothing in this
// file calls install itself; the server and the state arrive with that call.
static standin::Area area("storefront_decor", install);
