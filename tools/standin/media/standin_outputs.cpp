// The dossier's output tab on the stand-in: a small published catalogue of
// templates (a poster, a certificate, two sale cards), the merchant's default
// template of each purpose, and the template editor's page at the web host
// ("/editor/"), which draws one template for one cat. Headless, it hands the
// picture back through the page bridge; opened for fine-tuning, it shows it with
// a line of text to add, and saves or exports it: an export is drawn once and kept
// in the world ("/editor/exports/<n>.png"), so that the output stored from it
// stays the picture that was exported.
//
// The pictures themselves are painted here ("/editor/render/official-<id>/<cat>.png",
// with "?line=" for the added line) from the register as it is now, so the page
// only fetches them; the catalogue's thumbnails are the same pictures, small.

#include "tools/standin/standin_routes.h"
#include "tools/standin/storefront/standin_storefront.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

// One catalogue entry. Its purpose selects the layout in draw(): "sale" is the square card, "cert"
// the framed certificate, and any other word falls through to the dossier layout.
struct Template {
    qint64 id;
    const char *purpose; // the catalogue's category
    const char *name;
    QColor ground;
    QColor accent;
};

// Built on first use and not changed afterwards, so the reference, and the pointers templateById()
// takes into it, hold for the rest of the run. The order here is the order of the published list
// and of its pages.
const QList<Template> &catalogue()
{
    // Ids have to be distinct, since templateById() stops at the first match, and 3, 11 and 21
    // have to stay because install() names them as the defaults.
    static const QList<Template> list{
        {3, "dossier", "暖阳档案", QColor(0xFB, 0xF3, 0xE8), QColor(0xD9, 0x7B, 0x3C)},
        {4, "dossier", "雾蓝档案", QColor(0xEC, 0xF1, 0xF6), QColor(0x4F, 0x6D, 0x8F)},
        {11, "cert", "血统证书", QColor(0xFC, 0xF8, 0xEE), QColor(0x8C, 0x6A, 0x2E)},
        {21, "sale", "报喜 · 暖橘", QColor(0xFF, 0xF0, 0xE2), QColor(0xE0, 0x6B, 0x3A)},
        {22, "sale", "报喜 · 樱粉", QColor(0xFD, 0xEE, 0xF1), QColor(0xC8, 0x5A, 0x78)},
    };
    return list;
}

// Gives a pointer into catalogue(), not to be deleted, or null for an unknown id; render() and
// exportPicture() turn null into a refusal.
const Template *templateById(qint64 id)
{
    for (const Template &t : catalogue())
        if (t.id == id)
            return &t;
    return nullptr;
}

// The address that render() takes apart again, so the "official-" prefix and the ".png" ending
// must match what it strips. Template 3 and cat 12 give "/editor/render/official-3/12.png" after
// the base. The query is appended as it stands and has to bring its own "?".
QString pictureAddress(const State &state, qint64 templateId, qint64 catId, const QString &query = {})
{
    return state.base + QStringLiteral("/editor/render/official-%1/%2.png").arg(templateId).arg(catId) + query;
}

QJsonObject entryOf(State &state, const Template &t)
{
    const qint64 sample = standin::table(state, QStringLiteral("cats")).first().toObject().value("id").toInteger();
    // The distribution has a number of its own beside the template's: template 11 is distribution
    // 711. The source "official" is the word exportPicture() insists on.
    return QJsonObject{{"resourceId", t.id},
                       {"distributionId", 700 + t.id},
                       {"name", QString::fromUtf8(t.name)},
                       {"category", QString::fromLatin1(t.purpose)},
                       {"templateSource", "official"},
                       {"catalogStatus", "current"},
                       {"distributionType", "template"},
                       {"status", "published"},
                       {"thumbnail", pictureAddress(state, t.id, sample, QStringLiteral("?w=180"))}};
}

// GET the published catalogue: the templates of one category (or all), a page at a time.
// Other kinds of distribution (decoration packages) have none here.
Answer published(State &state, const RecordedRequest &r)
{
    // No type at all is taken as templates; a type other than the two handled below leaves the
    // list empty and still answers with code 0.
    const QString type = r.queryValue(QStringLiteral("distributionType"));
    const QString category = r.queryValue(QStringLiteral("category"));
    QJsonArray all;
    if (type.isEmpty() || type == u"template")
        for (const Template &t : catalogue())
            if (category.isEmpty() || category == u"all" || category == QLatin1String(t.purpose))
                all.append(entryOf(state, t));
    if (type == u"decoration_package")
        for (const QJsonValue &v : standin::decorPackages())
            all.append(QJsonObject{{"id", v.toObject().value("id")},
                                   {"name", v.toObject().value("name")},
                                   {"distributionType", "decoration_package"},
                                   {"status", "published"}});
    // A missing or unreadable number reads as 0, so the page becomes 1 and the size below becomes
    // 1 as well; sizes above 100 are cut to 100.
    const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
    const int size = std::clamp(r.queryValue(QStringLiteral("pageSize")).toInt(), 1, 100);
    QJsonArray items;
    // Page 2 at size 2 of the five templates takes indexes 2 and 3, which are ids 11 and 21. The
    // numbers are widened before multiplying, as a large page times 100 would not fit an int. A
    // page past the end yields no items, while the total still counts all matches.
    for (qsizetype i = qsizetype(page - 1) * size; i < std::min<qsizetype>(all.size(), qsizetype(page) * size); ++i)
        items.append(all.at(i));
    return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}, {"total", all.size()}}}});
}

QString sexText(int sex)
{
    return sex == 1 ? QStringLiteral("公") : sex == 2 ? QStringLiteral("母") : QStringLiteral("未知");
}

QString dayText(const QJsonValue &ms)
{
    const std::optional<QDate> day = CalendarDate::decode(ms.toInteger());
    return day ? day->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("未登记");
}

// Draws one line of words into the box. The painter keeps the font and pen set here, so code that
// draws outlines afterwards has to set its own pen first.
void text(QPainter &p, const QRectF &box, const QString &words, int px, int weight, const QColor &colour,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QFont font = p.font();
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    p.setFont(font);
    p.setPen(colour);
    // fontMetrics() measures with the painter's current font, so the font must be set before this,
    // or the words would be shortened for the wrong size.
    p.drawText(box, int(align) | Qt::TextSingleLine, p.fontMetrics().elidedText(words, Qt::ElideRight, int(box.width())));
}

// Paints the cat's still over the whole box, clipped to rounded corners. A radius of half the side
// turns a square box into a circle, as with 300 and 150 on the sale card.
void photo(QPainter &p, qint64 catId, const QRectF &box, qreal radius)
{
    QImage still;
    still.loadFromData(standin::pictureOf(QStringLiteral("cat-") + QString::number(catId), QString(), 0, 480, 480), "JPG");
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    // The clip must end with this picture; without save() and restore() it would cut off what is
    // painted later.
    p.save();
    p.setClipPath(clip);
    // Scaled to cover the box, not to fit inside it, and then centred: a square still in the
    // dossier's 540 by 440 box becomes 540 by 540, and the clip takes 50 pixels off the top and
    // the bottom.
    const QImage cover = still.scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QPointF(box.center().x() - cover.width() / 2.0, box.center().y() - cover.height() / 2.0), cover);
    p.restore();
}

// One template drawn for one cat, 600 wide (800 high, the sale cards 600).
QImage draw(State &state, const Template &t, const QJsonObject &cat, const QString &line)
{
    const QString purpose = QString::fromLatin1(t.purpose);
    const QSize size(600, purpose == u"sale" ? 600 : 800);
    // A new QImage starts with undefined contents, so the ground has to be filled in before
    // anything is painted.
    QImage image(size, QImage::Format_RGB32);
    image.fill(t.ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qint64 id = cat.value("id").toInteger();
    const QString name = cat.value("name").toString();
    const QString merchant = state.merchant.value("name").toString();
    const QColor ink(0x3B, 0x30, 0x29);
    const QColor dim(0x8A, 0x7D, 0x70);
    const qreal w = size.width();
    if (purpose == u"sale") {
        const standin::SaleCardWords words = standin::saleCardWords(cat);
        p.fillRect(QRectF(0, 0, w, 86), t.accent);
        text(p, QRectF(0, 0, w, 86), words.banner, 40, 700, Qt::white, Qt::AlignCenter);
        photo(p, id, QRectF(150, 116, 300, 300), 150);
        text(p, QRectF(30, 432, w - 60, 50), words.headline, 34, 700, ink, Qt::AlignCenter);
        // On a sale card the added line takes the place of the card's own; the other layouts give
        // it a row near the bottom, and only when there is one.
        text(p, QRectF(30, 484, w - 60, 34), line.isEmpty() ? words.line : line, 22, 400, dim, Qt::AlignCenter);
        text(p, QRectF(30, 540, w - 60, 36), merchant, 20, 600, t.accent, Qt::AlignCenter);
    } else {
        const bool cert = purpose == u"cert";
        if (cert) {
            p.setPen(QPen(t.accent, 6));
            p.drawRect(QRectF(18, 18, w - 36, size.height() - 36));
            p.setPen(QPen(t.accent, 1.5));
            p.drawRect(QRectF(32, 32, w - 64, size.height() - 64));
            text(p, QRectF(0, 60, w, 60), QStringLiteral("血 统 证 书"), 42, 700, t.accent, Qt::AlignCenter);
            text(p, QRectF(0, 118, w, 30), QStringLiteral("谱 系 清 晰 · 猫 舍 出 具"), 16, 500, dim, Qt::AlignCenter);
            photo(p, id, QRectF(w / 2 - 90, 168, 180, 180), 90);
        } else {
            photo(p, id, QRectF(30, 30, w - 60, 440), 22);
            p.fillRect(QRectF(30, 486, 8, 56), t.accent);
        }
        // Top of the name's row, from which the facts hang as well. The dossier's accent bar above
        // has the same 486 written out and has to move with it.
        const qreal top = cert ? 370 : 486;
        text(p, QRectF(cert ? 0 : 54, top, cert ? w : w - 84, 56), name, 40, 700, ink,
             cert ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        // The order matters for the dossier, which sets two facts to a row: 品种 with 性别, 生日 with
        // 编号, 父亲 with 母亲.
        const QList<std::pair<QString, QString>> facts{
            {QStringLiteral("品种"), cat.value("variety").toString() + QStringLiteral(" · ") + cat.value("color").toString()},
            {QStringLiteral("性别"), sexText(cat.value("sex").toInt())},
            {QStringLiteral("生日"), dayText(cat.value("birthday"))},
            {QStringLiteral("编号"), cat.value("cat_no").toString()},
            {QStringLiteral("父亲"), standin::catName(state, cat.value("father_id").toInteger())},
            {QStringLiteral("母亲"), standin::catName(state, cat.value("mother_id").toInteger())},
        };
        // The certificate's six rows start at 440 to 630, 38 apart; the dossier's three at 556 to
        // 628, 36 apart. Both end above the added line, whose box starts at 704.
        qreal y = top + 70;
        for (int i = 0; i < facts.size(); ++i) {
            const qreal x = cert ? 80 : 54 + (i % 2) * 270;
            const QString value = facts[i].second.isEmpty() ? QStringLiteral("—") : facts[i].second;
            text(p, QRectF(x, y, 70, 30), facts[i].first, 18, 500, dim);
            text(p, QRectF(x + 64, y, cert ? w - 220 : 200, 30), value, 20, 600, ink);
            // The certificate moves down after each fact, the dossier only after the right-hand
            // one (odd i), so that a pair shares one y.
            if (cert || i % 2 == 1)
                y += cert ? 38 : 36;
        }
        if (!line.isEmpty())
            text(p, QRectF(54, size.height() - 96, w - 108, 34), line, 22, 500, t.accent, Qt::AlignCenter);
        // The certificate carries the day it is drawn, in Beijing time, so the same render address
        // gives another picture tomorrow, while a kept export retains its date.
        text(p, QRectF(0, size.height() - (cert ? 70 : 52), w, 30),
             merchant + (cert ? QStringLiteral(" 签发 · ") + CalendarDate::beijingToday().toString(QStringLiteral("yyyy-MM-dd")) : QString()),
             18, 600, cert ? t.accent : dim, Qt::AlignCenter);
    }
    // Ended explicitly, because the painter would otherwise still be active on the image while it
    // is being returned.
    p.end();
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The words go out as plain text because the editor's page reads the body of a refused request and
// uses it as its error message. The callers here leave the status at 404.
Answer failed(const QString &why, int status = 404)
{
    return Answer::bytes(why.toUtf8(), "text/plain; charset=utf-8", status);
}

// GET "/editor/render/official-<template>/<cat>.png": the picture of one template for one cat.
Answer render(State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    if (parts.size() != 2 || !parts[0].startsWith(QLatin1String("official-")) || !parts[1].endsWith(QLatin1String(".png")))
        return failed(QStringLiteral("没有这个样式"));
    bool ok = false;
    // Nine is the length of "official-". An id that is no number, as in "official-x", reads as 0,
    // and ok is what tells it from a real 0.
    const Template *t = templateById(parts[0].mid(9).toLongLong(&ok));
    if (!ok || !t)
        return failed(QStringLiteral("没有这个样式"));
    const std::optional<QJsonObject> cat = standin::catById(state, parts[1].chopped(4).toLongLong());
    if (!cat)
        return failed(QStringLiteral("档案里没有这只宠物"));
    // The same limit of 40 as in exportPicture(), so that the picture shown and the one exported
    // carry the same line. The page's own field stops at 24.
    const QImage image = draw(state, *t, *cat, r.queryValue(QStringLiteral("line")).left(40));
    // The width can only shrink the picture: 180 makes a dossier 180 by 240, while nothing, 0, or
    // 600 and more leaves it at full size. Scaling comes after drawing, so a thumbnail has the
    // same layout.
    const int width = r.queryValue(QStringLiteral("w")).toInt();
    if (width > 0 && width < image.width())
        return Answer::bytes(png(image.scaledToWidth(width, Qt::SmoothTransformation)), "image/png");
    return Answer::bytes(png(image), "image/png");
}

// POST "/editor/exports" {template_id, template_source, cat_id, line}: the editor's export, drawn now
// and kept in the world as it was exported, so that the stored output stays the picture it was
// (the render address draws the register as it is at each look). Answers its address.
Answer exportPicture(State &state, const RecordedRequest &r)
{
    // A body that is not a JSON object reads as an empty one and is refused at the next test, its
    // source being empty.
    const QJsonObject body = QJsonDocument::fromJson(r.body).object();
    if (body.value("template_source").toString() != u"official")
        return failed(QStringLiteral("没有这个样式"));
    // Read through QVariant because the page sends its ids as strings, taken from its own address;
    // toInteger() would turn "3" into 0. A JSON number works too.
    const Template *t = templateById(body.value("template_id").toVariant().toLongLong());
    if (!t)
        return failed(QStringLiteral("没有这个样式"));
    const std::optional<QJsonObject> cat = standin::catById(state, body.value("cat_id").toVariant().toLongLong());
    if (!cat)
        return failed(QStringLiteral("档案里没有这只宠物"));
    // A reference into the world's own table, so that the append below keeps the picture;
    // appending to a copy would lose it.
    QJsonArray &kept = standin::table(state, QStringLiteral("editor_exports"));
    const QByteArray bytes = png(draw(state, *t, *cat, body.value("line").toString().left(40)));
    kept.append(QString::fromLatin1(bytes.toBase64()));
    // Counted after the append, so the first export is 1.png and sits at index 0. Entries are only
    // added here, never taken out, which keeps an address on its picture.
    const QString address = state.base + QStringLiteral("/editor/exports/%1.png").arg(kept.size());
    return Answer::json(QJsonObject{{"url", address}});
}

// GET "/editor/exports/<n>.png": an export as it was made.
Answer exported(State &state, const RecordedRequest &r)
{
    const QJsonArray &kept = standin::table(state, QStringLiteral("editor_exports"));
    bool ok = false;
    // ok stays false when the ending is missing, so that case, an unreadable number, 0 and a
    // number past the last export all get the same refusal.
    const qsizetype n = r.rest.endsWith(QLatin1String(".png")) ? r.rest.chopped(4).toLongLong(&ok) : 0;
    if (!ok || n < 1 || n > kept.size())
        return failed(QStringLiteral("没有这张图"));
    return Answer::bytes(QByteArray::fromBase64(kept.at(n - 1).toString().toLatin1()), "image/png");
}

} // namespace

// Category 5 announces a new home, 1 offers the cat, and anything else, a missing category
// included, says it is staying. The braces fill banner, headline and line in that order, so the
// strings cannot be swapped freely.
standin::SaleCardWords standin::saleCardWords(const QJsonObject &cat)
{
    const QString name = cat.value("name").toString();
    switch (cat.value("category").toInt()) {
    case 5:
        return {QStringLiteral("报 喜"), name + QStringLiteral(" 找到了新家"), QStringLiteral("愿你被温柔以待,一生平安喜乐")};
    case 1:
        return {QStringLiteral("待 售"), name + QStringLiteral(" 在等一个新家"), QStringLiteral("欢迎预约看猫")};
    default: {
        const QString variety = cat.value("variety").toString();
        // Without a variety the separator is left out too, and the headline is the bare name.
        return {QStringLiteral("在 舍"), variety.isEmpty() ? name : name + QStringLiteral(" · ") + variety,
                QStringLiteral("猫舍的家人,不对外出售")};
    }
    }
}

namespace {

// The editor's page. Headless ("headless=1") it fetches the picture and reports it (or
// why not) through the bridge; otherwise it shows it with its tools.
const QByteArray &editorPage()
{
    // The page takes template and cat from its own address, so one constant text serves them all.
    // start() waits for appDataReady and the bridge; its flag is set only once the bridge is
    // there, so an early event does not use up the start and a repeated one does not start twice.
    // Headless, the picture travels as a data address, "data:" prefix included. An export sends
    // the line now in the field, even if it was not redrawn, and its failure only reaches the
    // console.
    static const QByteArray page = QStringLiteral(R"HTML(<!doctype html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>出图</title>
<style>
body { margin: 0; background: #f6f1ea; color: #3b3029; font: 14px sans-serif; }
.bar { display: flex; gap: 10px; align-items: center; padding: 10px 18px; border-bottom: 1px solid #e6dccf; background: #fffaf3; }
.bar input { width: 260px; padding: 6px 8px; border: 1px solid #d9cbb9; border-radius: 6px; }
.bar button { padding: 6px 14px; border: 1px solid #d9cbb9; border-radius: 6px; background: #fff; cursor: pointer; }
.bar button.main { background: #d97b3c; border-color: #d97b3c; color: #fff; }
.bar .gap { flex: 1; }
.stage { display: flex; justify-content: center; padding: 18px; }
.stage img { max-height: 560px; border-radius: 8px; box-shadow: 0 4px 18px rgba(0, 0, 0, .12); }
</style></head>
<body>
<div class="bar" id="bar" hidden>
  <label>加一句话 <input id="line" maxlength="24" placeholder="比如:三个月大,已驱虫"></label>
  <button id="redraw">重画</button><span class="gap"></span>
  <button id="save">保存</button><button id="export" class="main">导出</button><button id="close">关闭</button>
</div>
<div class="stage"><img id="shot" alt=""></div>
<script>
(function () {
  var q = new URLSearchParams(location.search);
  var template = q.get('template_id') || '';
  var source = q.get('template_source') || 'official';
  var cat = q.get('cat_id') || '';
  var headless = q.get('headless') === '1';
  var calls = 0;
  function address(line) {
    return location.origin + '/editor/render/' + encodeURIComponent(source + '-' + template) + '/' +
      encodeURIComponent(cat) + '.png' + (line ? '?line=' + encodeURIComponent(line) : '');
  }
  function call(action, params) {
    window.LMBridge.postMessage(JSON.stringify({ module: 'editor', action: action, params: params,
                                                 callbackId: 'standin-' + (++calls) }));
  }
  function asDataAddress(blob) {
    return new Promise(function (done, fail) {
      var reader = new FileReader();
      reader.onload = function () { done(reader.result); };
      reader.onerror = function () { fail(reader.error); };
      reader.readAsDataURL(blob);
    });
  }
  function start() {
    if (!window.LMBridge || window.__standinStarted) return;
    window.__standinStarted = true;
    if (headless) {
      fetch(address('')).then(function (r) {
        if (!r.ok) return r.text().then(function (t) { throw new Error(t || ('HTTP ' + r.status)); });
        return r.blob();
      }).then(asDataAddress).then(function (data) {
        call('renderComplete', { template_id: template, image_base64: data });
      }).catch(function (e) {
        call('renderError', { template_id: template, message: String(e && e.message || e) });
      });
      return;
    }
    var line = document.getElementById('line');
    var shot = document.getElementById('shot');
    function show() { shot.src = address(line.value.trim()); }
    document.getElementById('bar').hidden = false;
    document.getElementById('redraw').onclick = show;
    document.getElementById('save').onclick = function () { call('saveComplete', {}); };
    document.getElementById('export').onclick = function () {
      fetch(location.origin + '/editor/exports', {
        method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ template_id: template, template_source: source, cat_id: cat, line: line.value.trim() })
      }).then(function (r) {
        if (!r.ok) return r.text().then(function (t) { throw new Error(t || ('HTTP ' + r.status)); });
        return r.json();
      }).then(function (made) {
        call('saveComplete', { saveType: 'export', exportedImageUrl: made.url });
      }).catch(function (e) { console.error('[export] ' + String(e && e.message || e)); });
    };
    document.getElementById('close').onclick = function () { call('closePage', {}); };
    show();
  }
  window.addEventListener('appDataReady', start);
})();
</script>
</body></html>
)HTML").toUtf8();
    return page;
}

// The handlers hold state by reference and read it at each request, so they see the register as it
// then is, and state has to outlive them.
void install(LoopbackServer &server, State &state)
{
    server.on("GET", QStringLiteral("/api/admin/template-distributions/published"),
              [&state](const RecordedRequest &r) { return published(state, r); });
    server.on("GET", QStringLiteral("/api/admin/output-defaults"), [](const RecordedRequest &) {
        QJsonArray items;
        for (const auto &[purpose, id] : {std::pair{"dossier", 3}, std::pair{"cert", 11}, std::pair{"sale", 21}})
            items.append(QJsonObject{{"purpose", purpose}, {"template_id", id}, {"template_source", "official"}});
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}}}});
    });
    // A fixed answer, made here once for both spellings of the address; the query is left to the
    // page's script.
    for (const char *path : {"/editor/", "/editor"})
        server.on("GET", QString::fromLatin1(path), Answer::bytes(editorPage(), "text/html; charset=utf-8"));
    server.on("GET", QStringLiteral("/editor/render/*"), [&state](const RecordedRequest &r) { return render(state, r); });
    server.on("POST", QStringLiteral("/editor/exports"), [&state](const RecordedRequest &r) { return exportPicture(state, r); });
    server.on("GET", QStringLiteral("/editor/exports/*"), [&state](const RecordedRequest &r) { return exported(state, r); });
    // What the browser asks of every page's site: nothing to show.
    server.on("GET", QStringLiteral("/favicon.ico"), Answer::status(204));
}

// Constructed with the program's other static objects; this is the one place in the file that
// hands install() on.
const standin::Area registered("outputs", install);

} // namespace
