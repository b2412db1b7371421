// Stand-in publishing sites: the four platforms' creator pages as the publishing desk's adapter
// meets them (the real sites cannot be reached from here). `scripts/run` points the creator
// hosts at this service under the name "localhost", an origin of their own beside the API and
// the web host (127.0.0.1). Each platform has its upload page at the path the desk opens, a
// login page of one button (a cookie of the platform, for this session), and the works list it
// goes to once "发布" (or "立即投稿", "发表") is pressed, which the adapter takes for published.
// The upload page holds what the adapter fills: a file input, a title input whose placeholder
// names "标题", a content-editable body, and the avatar of a signed-in user.

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"

#include <QString>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Serves the pages of four platforms from one server, told apart by path alone, with a Site row
// supplying each one's texts and paths. install adds three GET routes per row: upload, login and
// works. Scripts in the pages do the rest in the browser: login sets a cookie that signedIn looks
// for on later requests, and publishing carries the title in the address to the works page, which
// keeps it in localStorage. The server stores nothing itself, so the area has no dump or restore.
struct Site {
    // Part of the cookie name, the login path and the localStorage key, so it must be unique;
    // changing it signs the browser out and leaves the earlier works list behind under the old
    // key.
    const char *key;
    const char16_t *name;
    // Paths must differ across all rows, since the four sites share one server and nothing but the
    // path selects the site.
    const char *upload;   // the path the desk opens
    const char *manage;   // where the site goes after publishing
    const char16_t *publish;
    // Goes into a double-quoted placeholder attribute as it stands, so it must hold no double
    // quote.
    const char16_t *titleHint;
};

const QList<Site> &sites()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The rows point at string literals, which makes copying a Site into a handler cheap
    // and lasting.
    static const QList<Site> list{
        {"douyin", u"抖音创作者中心", "/creator-micro/content/upload", "/creator-micro/content/manage", u"发布",
         u"填写作品标题,为作品获得更多流量"},
        {"xhs", u"小红书创作服务平台", "/publish/publish", "/new/note-manager", u"发布", u"填写标题会有更多赞哦"},
        {"bilibili", u"哔哩哔哩创作中心", "/platform/upload/video/frame", "/platform/upload-manager/article", u"立即投稿",
         u"请输入稿件标题"},
        {"shipinhao", u"视频号助手", "/platform/post/create", "/platform/post/list", u"发表", u"概括视频主要内容,标题"},
    };
    return list;
}

// Shared by the script that sets the cookie and the check that reads it, so the two cannot drift
// apart.
QString cookieName(const Site &s)
{
    return QStringLiteral("standin_login_") + QLatin1String(s.key);
}

bool signedIn(const Site &s, const RecordedRequest &r)
{
    const QString cookies = QString::fromUtf8(r.header("cookie"));
    // Searches the whole Cookie header for text such as "standin_login_xhs=1". The fixed prefix
    // and the "=" enclose the key, so being signed in to one platform does not count for another.
    return cookies.contains(cookieName(s) + QStringLiteral("=1"));
}

// Joined to the page by concatenation and never passed through arg(), so its percent signs need no
// care.
const char *kStyle = R"CSS(
  body { margin: 0; font: 14px/1.6 "Noto Sans CJK SC", "PingFang SC", sans-serif; background: #f4f5f7; color: #1f2329; }
  header { display: flex; align-items: center; gap: 12px; padding: 12px 24px; background: #fff; border-bottom: 1px solid #e5e6eb; }
  header .brand { font-weight: 600; font-size: 16px; }
  header .note { color: #8a8f99; font-size: 12px; flex: 1; }
  .avatar { width: 32px; height: 32px; border-radius: 50%; background: #fe2c55; color: #fff; display: grid; place-items: center; font-weight: 600; }
  main { max-width: 760px; margin: 24px auto; background: #fff; border-radius: 12px; padding: 24px 28px; }
  h1 { font-size: 18px; margin: 0 0 16px; }
  .drop { border: 1px dashed #c9cdd4; border-radius: 10px; padding: 20px; text-align: center; color: #646a73; }
  .drop video, .drop img { max-width: 100%; max-height: 240px; margin-top: 12px; border-radius: 8px; }
  label { display: block; margin: 18px 0 6px; font-weight: 500; }
  input[type=text] { width: 100%; box-sizing: border-box; padding: 9px 12px; border: 1px solid #c9cdd4; border-radius: 8px; font: inherit; }
  .editor { min-height: 96px; padding: 9px 12px; border: 1px solid #c9cdd4; border-radius: 8px; white-space: pre-wrap; }
  button { margin-top: 22px; padding: 9px 28px; border: 0; border-radius: 8px; background: #fe2c55; color: #fff; font: inherit; font-weight: 600; cursor: pointer; }
  .login-box { max-width: 360px; margin: 80px auto; background: #fff; border-radius: 12px; padding: 32px; text-align: center; }
  .qr { width: 160px; height: 160px; margin: 16px auto; background:
        repeating-linear-gradient(45deg, #1f2329 0 6px, #fff 6px 12px); border-radius: 8px; }
  .done { color: #00a870; font-weight: 600; }
  .picked { margin-top: 12px; padding: 28px 16px; border-radius: 8px; background: #1f2329; color: #e5e6eb; }
  li { margin: 6px 0; }
)CSS";

// Title and body are put in as markup without escaping, so callers pass finished HTML. The avatar
// marks a signed-in user: uploadPage and worksPage, served after signedIn has passed, ask for it,
// while the two login views do not.
QByteArray page(const Site &s, const QString &title, const QString &body, bool avatar)
{
    QString html = QStringLiteral("<!doctype html><html lang=\"zh\"><head><meta charset=\"utf-8\"><title>") + title +
                   QStringLiteral("</title><style>") + QString::fromUtf8(kStyle) + QStringLiteral("</style></head><body><header><span class=\"brand\">") +
                   QString::fromUtf16(s.name) +
                   QStringLiteral("</span><span class=\"note\">演示站 · 栖爪工坊本地替身服务里的发布页,不会真的发到平台</span>");
    if (avatar)
        html += QStringLiteral("<span class=\"avatar\" title=\"暖阳猫舍\">暖</span>");
    html += QStringLiteral("</header>") + body + QStringLiteral("</body></html>");
    return html.toUtf8();
}

// The chosen files never leave the browser: the script lists their names and sizes and previews
// the first one. Publishing without a file shows an alert and stays on the page; otherwise just
// the title travels on, and the body text is not sent.
QByteArray uploadPage(const Site &s)
{
    // The markers are the title hint, the button text and the works path, in that order. A title
    // "A&B" on xhs leads to "/new/note-manager?published=A%26B"; the encoding keeps the "&" from
    // ending the value. Sizes are rounded but at least 1 KB, so 200 bytes shows as 1 and 1536 as
    // 2.
    const QString body = QStringLiteral(R"HTML(<main><h1>发布作品</h1>
<div class="drop"><input type="file" multiple accept="video/*,image/*"><div id="files">把视频或图片拖到这里,或点上面选择文件</div><div id="preview"></div></div>
<label>标题</label><input type="text" id="title" placeholder="%1">
<label>作品简介</label><div class="editor" contenteditable="true"></div>
<button id="publish">%2</button>
</main>
<script>
  var input = document.querySelector('input[type=file]');
  input.addEventListener('change', function () {
    var names = [], preview = document.getElementById('preview');
    preview.innerHTML = '';
    for (var i = 0; i < input.files.length; i++) {
      var f = input.files[i];
      names.push(f.name + '(' + Math.max(1, Math.round(f.size / 1024)) + ' KB)');
      if (i === 0) {
        var url = URL.createObjectURL(f);
        var el = document.createElement(/\.(jpe?g|png|webp)$/i.test(f.name) ? 'img' : 'video');
        el.src = url;
        if (el.tagName === 'VIDEO') {
          el.controls = true; el.muted = true;
          // The world's films are Motion-JPEG, which a browser does not play: say so in place of a black box.
          el.addEventListener('error', function () {
            var note = document.createElement('div');
            note.className = 'picked';
            note.textContent = '视频已选好 · 演示站的网页放不了这种格式,发到平台上照常播放';
            el.replaceWith(note);
          });
        }
        preview.appendChild(el);
      }
    }
    document.getElementById('files').textContent = names.length ? '已选 ' + names.length + ' 个文件:' + names.join('、') : '还没有素材';
  });
  document.getElementById('publish').addEventListener('click', function () {
    var title = document.getElementById('title').value;
    if (!input.files.length) { alert('请先上传素材'); return; }
    location.href = '%3?published=' + encodeURIComponent(title);
  });
</script>)HTML")
                             .arg(QString::fromUtf16(s.titleHint), QString::fromUtf16(s.publish), QLatin1String(s.manage));
    return page(s, QString::fromUtf16(s.name) + QStringLiteral(" · 发布"), body, true);
}

QByteArray signInPage(const Site &s)
{
    // "path=/" is needed because this page lives under /standin-login/: by default the cookie
    // would be sent to that folder alone, and the upload page would still see a signed-out user.
    // With no expiry given, it ends with the browser session.
    const QString body = QStringLiteral(R"HTML(<div class="login-box"><h1>登录 %1</h1><div class="qr"></div>
<p>演示站不用扫码:点下面登录即可</p><button id="login">登录</button></div>
<script>
  document.getElementById('login').addEventListener('click', function () {
    document.cookie = '%2=1; path=/';
    location.href = '%3';
  });
</script>)HTML")
                             .arg(QString::fromUtf16(s.name), cookieName(s), QLatin1String(s.upload));
    return page(s, QString::fromUtf16(s.name) + QStringLiteral(" · 登录"), body, false);
}

QByteArray worksPage(const Site &s)
{
    // The new work is put first and stored before the list is drawn, so it shows on the same load.
    // Titles are written with textContent, so markup typed into one appears as plain text. The key
    // holds the platform, as all four share an origin and thus one localStorage.
    const QString body = QStringLiteral(R"HTML(<main><h1>作品管理</h1><p id="state"></p><ul id="works"></ul></main>
<script>
  var title = new URLSearchParams(location.search).get('published');
  var key = 'standin_works_%1', works = JSON.parse(localStorage.getItem(key) || '[]');
  if (title !== null) {
    works.unshift({ title: title || '(无标题)', at: new Date().toLocaleString('zh-CN') });
    localStorage.setItem(key, JSON.stringify(works));
    document.getElementById('state').innerHTML = '<span class="done">发布成功</span> · 演示站只记在这台电脑的浏览器里';
  }
  works.forEach(function (w) {
    var li = document.createElement('li');
    li.textContent = w.title + ' · ' + w.at;
    document.getElementById('works').appendChild(li);
  });
  if (!works.length) document.getElementById('state').textContent = '还没有作品';
</script>)HTML")
                             .arg(QLatin1String(s.key));
    return page(s, QString::fromUtf16(s.name) + QStringLiteral(" · 作品管理"), body, true);
}

// Used for the route, the link on the signed-out page and the redirect, which must agree.
QString loginPath(const Site &s)
{
    return QStringLiteral("/standin-login/") + QLatin1String(s.key);
}

void install(LoopbackServer &server, standin::State &)
{
    for (const Site &s : sites()) {
        // Captures nothing, so the handlers can hold copies of it that outlive this loop.
        const auto html = [](const QByteArray &bytes) { return Answer::bytes(bytes, "text/html; charset=utf-8"); };
        server.on("GET", QLatin1String(s.upload), [s, html](const RecordedRequest &r) {
            // Checked on each request, so the same address changes from login box to upload form
            // once the cookie is there.
            if (signedIn(s, r))
                return html(uploadPage(s));
            // Signed out: the site's own login box, with the way to its login page.
            const QString body = QStringLiteral("<div class=\"login-box\"><h1>%1</h1><p>登录后才能发布作品</p>"
                                                "<a href=\"%2\"><button>去登录</button></a></div>")
                                     .arg(QString::fromUtf16(s.name), loginPath(s));
            return html(page(s, QString::fromUtf16(s.name), body, false));
        });
        // Open to everyone, signed in or not; the page's script then leads to the upload path.
        server.on("GET", loginPath(s), [s, html](const RecordedRequest &) { return html(signInPage(s)); });
        server.on("GET", QLatin1String(s.manage), [s, html](const RecordedRequest &r) {
            // Signed out, this redirects where the upload path answers with a box of its own. The
            // redirect drops the query, so a "published" title is not recorded, and login leads on
            // to the upload page, not back here.
            return signedIn(s, r) ? html(worksPage(s)) : Answer::status(302).header("Location", loginPath(s).toUtf8());
        });
    }
}

// Passes install alone: the sign-in and the works live in the browser, which leaves nothing to
// save with the world.
const standin::Area registered("publish_sites", install);

} // namespace
