// Stand-in storefront settings of the pages that save each change at once: the
// goods page's configuration. It starts as the service's first values (a shop
// that never opened the settings), while the buyer side already writes the
// sold count, so the desktop shows sales on until the merchant turns them off.
// A write carries one known key and changes only it.
//
// The mini-program overview: the demo merchant's bound, both codes drawn here, three trial
// members (one added without a WeChat id); a created merchant's not bound, no members yet;
// adds and removals answer with the platform's codes.
// The decorated pages: created empty and deleted (never the default home page);
// decoration packages are not offered. The tools: ten switches the service flips
// itself ("砍价" among them, which the desktop never shows), the watermark and the
// share cover, kept as the JSON texts written.
//
// The tab bar: one active set with the four factory tabs (their icons served
// here as small drawn pictures). A set's tabs and colours are kept as the JSON
// text the desktop wrote and handed back byte for byte, because the desktop
// compares tab lists by their text, key order included.

#include "tools/standin/standin_routes.h"
#include "tools/standin/standin_qr.h"
#include "tools/standin/storefront/standin_storefront.h"

#include "tests/support/net/loopback_server.h"
#include "shared/core/utils/calendar_date.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::ok;

// The answer to a write that doesn't fit, with 422 in the body and as the HTTP status. The
// handlers in this file return it before they store anything, so a refused write leaves the state
// as it was.
Answer refused(const QString &message)
{
    return Answer::json(QJsonObject{{"code", 422}, {"message", message}}, 422);
}

QJsonObject goodsConfig(const standin::State &state)
{
    // The first values are returned but not stored. "goods_config" therefore stays absent until
    // the first accepted write, and the buyer-side route uses that absence to tell that the shop
    // has never saved its settings.
    const QJsonValue stored = state.values.value("goods_config");
    if (stored.isObject())
        return stored.toObject();
    // The switches are the numbers 0 and 1, not booleans, and putGoodsConfig() accepts them only
    // in that form.
    return QJsonObject{{"title_zh", QStringLiteral("甄选好物")}, {"title_en", "PREMIUM SELECTION"}, {"show_title", 1},
                       {"list_layout", "vertical"},              {"card_style", "card"},              {"show_sales", 0},
                       {"show_stock", 0},                         {"default_sort", "created_at"},      {"page_size", 20}};
}

Answer putGoodsConfig(standin::State &state, const RecordedRequest &r)
{
    // Works on a local copy and stores it only after the loop, so a body is taken as a whole or
    // not at all: with {"show_stock":1,"page_size":"x"} the second key is refused and "show_stock"
    // keeps its old value.
    const QJsonObject body = r.jsonObject();
    QJsonObject config = goodsConfig(state);
    for (auto it = body.begin(); it != body.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        if (key == u"title_zh" || key == u"title_en" || key == u"default_sort") {
            if (!v.isString())
                return refused(key + QStringLiteral(" 不是文字"));
        } else if (key == u"list_layout") {
            // QJsonValue compares type and value together, so a number or null is refused here
            // just like an unknown word.
            if (v != QJsonValue("vertical") && v != QJsonValue("horizontal"))
                return refused(QStringLiteral("分类导航只有 vertical 和 horizontal"));
        } else if (key == u"card_style") {
            if (v != QJsonValue("card") && v != QJsonValue("list"))
                return refused(QStringLiteral("商品样式只有 card 和 list"));
        } else if (key == u"show_sales" || key == u"show_stock" || key == u"show_title") {
            // For the same reason true and "1" are refused: only the JSON numbers 0 and 1 are
            // equal to these values.
            if (v != QJsonValue(0) && v != QJsonValue(1))
                return refused(key + QStringLiteral(" 只能是 0 或 1"));
        } else if (key == u"page_size") {
            // isDouble() holds for JSON numbers, whole ones included, so 20 passes and the text
            // "20" doesn't.
            if (!v.isDouble())
                return refused(QStringLiteral("page_size 不是数字"));
        } else {
            // A misspelt key gets an error naming it, where silently ignoring it would look like a
            // saved setting.
            return refused(QStringLiteral("不认识的设置 ") + key);
        }
        // Reached only by a value that passed its branch. A new setting needs a branch above, or
        // it ends in the refusal.
        config.insert(key, v);
    }
    // The full configuration is stored, not just the changed key. From here on goodsConfig()
    // returns this copy instead of its first values, and the buyer-side route stops putting in its
    // own sold-count default.
    state.values.insert("goods_config", config);
    return ok();
}

// ---- the tab bar

QByteArray tabbarIcons(const standin::State &state, const QString &file, const QString &selected)
{
    const QString base = state.base + QStringLiteral("/mewstead-mini/icons/tabbars/");
    const QJsonArray normal{QJsonObject{{"url", QString(base + file)}}};
    const QJsonArray sel{QJsonObject{{"url", QString(base + selected)}}};
    return QByteArray("\"iconPath\":") + QJsonDocument(normal).toJson(QJsonDocument::Compact) +
           ",\"selectedIconPath\":" + QJsonDocument(sel).toJson(QJsonDocument::Compact);
}

// The sets: {"id", "name", "is_active", "updated_at", "tabbar" (text), "color" (text)}.
QJsonArray tabbarSets(standin::State &state)
{
    // The first read makes the factory set and stores it; later reads return what is stored. Each
    // route reaches the sets through here, so a write finds them seeded whichever request comes
    // first.
    if (state.values.value("tabbar_sets").isArray())
        return state.values.value("tabbar_sets").toArray();
    // Writes one tab by hand to fix the key order: pagePath, text, is_hidden, iconPath,
    // selectedIconPath.
    auto tab = [&](const char *path, const QString &text, bool hidden, const char *icon, const char *sel) -> QByteArray {
        // The label is escaped by serialising a list with just that string and cutting off the
        // brackets: ["简介"] becomes "简介" with its quotes. QJsonDocument takes only an array or an
        // object at the top, so a lone string can't be serialised directly.
        QByteArray t = QByteArray("{\"pagePath\":\"") + path + "\",\"text\":" +
                       QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        // The key is written only for a hidden tab; for a visible one it is absent, not false.
        if (hidden)
            t += ",\"is_hidden\":true";
        return QByteArray(t + "," + tabbarIcons(state, QString::fromLatin1(icon), QString::fromLatin1(sel)) + "}");
    };
    const QByteArray tabs = "[" + tab("/pages/introduction/index", QStringLiteral("简介"), false, "Home.png", "Home_HL.png") + "," +
                            tab("/pages/mewstead/index", QStringLiteral("种群"), false, "Mewstead.png", "Mewstead_HL.png") + "," +
                            tab("/pages/brand/index", QStringLiteral("品牌"), true, "PinPai.png", "PinPai_HL.png") + "," +
                            tab("/pages/mine/index", QStringLiteral("我的"), false, "Mine.png", "Mine_HL.png") + "]";
    // Tabs and colours are kept as strings inside the set. Stored as nested objects, their keys
    // would be sorted and the text handed back would differ from the text written.
    const QJsonArray sets{QJsonObject{{"id", 1},
                                      {"name", QStringLiteral("底部导航")},
                                      {"is_active", true},
                                      {"updated_at", "2026-11-02 10:20:00"},
                                      {"tabbar", QString::fromUtf8(tabs)},
                                      {"color", QStringLiteral(R"({"background":{"hex":"#fff"},"text":{"hex":"#333"},"activeText":{"hex":"#2383e7"}})")}}};
    state.values.insert("tabbar_sets", sets);
    // The factory set has id 1, so the next added one gets 2. The add route counts this up.
    state.values.insert("tabbar_next_id", 2);
    return sets;
}

// A set as the list gives it: its tabs and colours as written.
QByteArray tabbarSetBytes(const QJsonObject &set)
{
    // The two text members are taken out first; left in, they would be serialised as quoted
    // strings with escaped quotes and not as JSON.
    QJsonObject plain = set;
    plain.remove("tabbar");
    plain.remove("color");
    QByteArray out = QJsonDocument(plain).toJson(QJsonDocument::Compact);
    // Drops the closing brace so that the raw texts can be joined on: {"id":1} becomes {"id":1 and
    // then gets ,"tabbar":[…],"color":{…}}. The comma is right because at least the id is always
    // left in the object.
    out.chop(1);
    return out + ",\"tabbar\":" + set.value("tabbar").toString().toUtf8() + ",\"color\":" + set.value("color").toString().toUtf8() +
           "}";
}

// The success envelope for data that is already JSON text. Going through ok() would mean parsing
// it into Qt's JSON types, which would reorder the keys. Nothing is checked here, so the caller
// must pass one complete JSON value.
Answer okBytes(const QByteArray &data)
{
    return Answer::bytes(QByteArray("{\"code\":0,\"data\":") + data + "}", "application/json");
}

// True for a string that itself holds a JSON array (list true) or a JSON object (list false). The
// string "[]" passes as a list, while a real array in the body, an empty string or "{}" doesn't.
// The tab bar routes depend on it, as they later paste such texts into their answers unparsed.
bool validJsonText(const QJsonValue &v, bool list)
{
    if (!v.isString())
        return false;
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(v.toString().toUtf8(), &e);
    return e.error == QJsonParseError::NoError && (list ? d.isArray() : d.isObject());
}

// The factory tabs' icons, by their file names: a house, a cat's head, a star and a person, in
// outline, grey or (the selected one, "_HL") blue; any other name a rounded square.
QByteArray tabbarIconPng(const QString &file)
{
    // Only the pen colour depends on "_HL". The shape goes by the start of the name, so "Home.png"
    // and "Home_HL.png" are the same house in two colours.
    const bool selected = file.contains(QStringLiteral("_HL"));
    QImage img(81, 81, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is cleared before drawing; this also gives the
    // icon its transparent background.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The round cap matters beyond the line ends: it makes the single points drawn for the cat's
    // eyes come out as round dots as wide as the pen.
    p.setPen(QPen(selected ? QColor(0x23, 0x83, 0xE7) : QColor(0x99, 0x99, 0x99), 6, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (file.startsWith(QStringLiteral("Home"))) {
        p.drawPolyline(QPolygonF{QPointF(12, 40), QPointF(40.5, 15), QPointF(69, 40)});
        p.drawPolyline(QPolygonF{QPointF(22, 36), QPointF(22, 66), QPointF(59, 66), QPointF(59, 36)});
        p.drawLine(QPointF(40.5, 66), QPointF(40.5, 50));
    } else if (file.startsWith(QStringLiteral("Mewstead"))) {
        p.drawPolygon(QPolygonF{QPointF(16, 64), QPointF(16, 18), QPointF(30, 32), QPointF(51, 32), QPointF(65, 18),
                                QPointF(65, 64)});
        p.drawPoint(QPointF(31, 47));
        p.drawPoint(QPointF(50, 47));
    } else if (file.startsWith(QStringLiteral("PinPai"))) {
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between radius 28 and 12 around (40.5, 43). The
        // start at -90 degrees points up, as y grows downwards: i = 0 gives (40.5, 15), the top
        // tip, and i = 1 an inner corner at about (47.6, 33.3).
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? 12 : 28;
            const qreal a = M_PI / 5 * i - M_PI / 2;
            star << QPointF(40.5 + r * std::cos(a), 43 + r * std::sin(a));
        }
        p.drawPolygon(star);
    } else if (file.startsWith(QStringLiteral("Mine"))) {
        p.drawEllipse(QPointF(40.5, 28), 12, 12);
        // Angles are in sixteenths of a degree, so 180 * 16 is a half circle, running from the
        // right over the top. The rectangle reaches down to 86, past the 81 pixel image, but the
        // drawn upper half ends at its middle, y = 66.
        p.drawArc(QRectF(16, 46, 49, 40), 0, 180 * 16);
    } else {
        p.drawRoundedRect(QRectF(14, 14, 53, 53), 12, 12);
    }
    // Painting is finished before the image is read for saving.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, so the PNG is built in memory and no file is
    // involved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

void installTabbar(LoopbackServer &server, standin::State &state)
{
    // Answers the tabs and colours of the first active set, pasted in as they were written. With
    // no active set the tabs are an empty list and there is no "color" key.
    server.on("GET", QStringLiteral("/api/admin/tabbar"), [&state](const RecordedRequest &) {
        for (const QJsonValue &v : tabbarSets(state)) {
            const QJsonObject set = v.toObject();
            if (set.value("is_active").toBool())
                return okBytes("{\"tabbars\":" + set.value("tabbar").toString().toUtf8() + ",\"color\":" +
                               set.value("color").toString().toUtf8() + "}");
        }
        return okBytes("{\"tabbars\":[]}");
    });
    server.on("GET", QStringLiteral("/api/admin/tabbar/list"), [&state](const RecordedRequest &r) {
        // Only "status=active" filters; without it, or with another value, all sets are listed.
        const bool activeOnly = r.queryValue(QStringLiteral("status")) == u"active";
        QByteArray list = "[";
        for (const QJsonValue &v : tabbarSets(state)) {
            const QJsonObject set = v.toObject();
            if (activeOnly && !set.value("is_active").toBool())
                continue;
            // The text starts as "[", so a size above 1 means a set has already been written and a
            // comma is due. This counts written sets, not loop turns, so a skipped inactive set
            // leaves no stray comma.
            if (list.size() > 1)
                list += ",";
            list += tabbarSetBytes(set);
        }
        return okBytes("{\"list\":" + list + "]}");
    });
    server.on("PUT", QStringLiteral("/api/admin/tabbar/update/*"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        // Checked before storing because the texts go into later answers as raw JSON: one broken
        // text would make the whole list unreadable.
        if (!validJsonText(body.value("tabbars"), true) || !validJsonText(body.value("color"), false))
            return refused(QStringLiteral("tabbars 和 color 要是 JSON 文字"));
        QJsonArray sets = tabbarSets(state);
        for (int i = 0; i < sets.size(); ++i) {
            QJsonObject set = sets.at(i).toObject();
            // The id from the path is compared as text, so "1" finds set 1 and "01" finds none.
            if (QString::number(set.value("id").toInteger()) != r.rest)
                continue;
            set.insert("tabbar", body.value("tabbars"));
            set.insert("color", body.value("color"));
            // The name is optional here; a body without one keeps the old name.
            if (body.value("name").isString())
                set.insert("name", body.value("name"));
            set.insert("updated_at", CalendarDate::beijingNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            // Both steps are needed: set is a copy of the row and sets a copy of the stored list,
            // so the change counts only once the list is put back into the state.
            sets[i] = set;
            state.values.insert("tabbar_sets", sets);
            return ok();
        }
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("没有这套导航")}}, 404);
    });
    // Making one set active stops the others.
    server.on("PUT", QStringLiteral("/api/admin/tabbar/set-active/*"), [&state](const RecordedRequest &r) {
        // All sets are rewritten in the local copy, the named one to active and the others to
        // inactive. Whether the id exists is known only after the loop; for an unknown id the
        // copy, now with nothing active, is dropped and the stored sets stay as they were.
        QJsonArray sets = tabbarSets(state);
        bool found = false;
        for (int i = 0; i < sets.size(); ++i) {
            QJsonObject set = sets.at(i).toObject();
            const bool me = QString::number(set.value("id").toInteger()) == r.rest;
            found = found || me;
            set.insert("is_active", me);
            sets[i] = set;
        }
        if (!found)
            return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("没有这套导航")}}, 404);
        state.values.insert("tabbar_sets", sets);
        return ok();
    });
    server.on("POST", QStringLiteral("/api/admin/tabbar/add"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        if (!validJsonText(body.value("tabbars"), true) || !validJsonText(body.value("color"), false))
            return refused(QStringLiteral("tabbars 和 color 要是 JSON 文字"));
        // Must come before the counter is read: on a fresh world this call seeds the counter along
        // with the factory set.
        QJsonArray sets = tabbarSets(state);
        const int id = state.values.value("tabbar_next_id").toInt(2);
        // Ids come from a counter, not from the list. The first added set gets 2 and leaves 3 for
        // the next.
        state.values.insert("tabbar_next_id", id + 1);
        sets.append(QJsonObject{{"id", id},
                                {"name", body.value("name").toString()},
                                {"is_active", body.value("is_active").toBool()},
                                {"updated_at", CalendarDate::beijingNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                {"tabbar", body.value("tabbars")},
                                {"color", body.value("color")}});
        state.values.insert("tabbar_sets", sets);
        return ok(QJsonObject{{"id", id}});
    });
    // The icons are drawn on request from the file name alone. An unknown name gets the rounded
    // square instead of a 404.
    server.on("GET", QStringLiteral("/mewstead-mini/icons/tabbars/*"), [](const RecordedRequest &r) {
        return Answer::bytes(tabbarIconPng(r.rest), "image/png");
    });
}

// ---- the mini-program overview: bound, with two codes and two trial members

QJsonArray testers(standin::State &state)
{
    // The order of the two checks matters. A world without the sample first gets an empty list, so
    // the second check finds an array and doesn't fill in the demo members. After that the stored
    // list wins in both worlds, and removing all members doesn't bring the demo ones back.
    if (!state.values.value("mini_testers").isArray() && !standin::holdsSample(state)) {
        state.values.insert("mini_testers", QJsonArray{});
        state.values.insert("mini_tester_next", 24);
    }
    if (!state.values.value("mini_testers").isArray()) {
        // The last member has only a "userstr". That is why removal goes by "userstr", which each
        // member has, and not by "wechatid".
        state.values.insert("mini_testers", QJsonArray{QJsonObject{{"wechatid", "nuanyang_cat"}, {"userstr", "u-7f21"}},
                                                       QJsonObject{{"wechatid", QStringLiteral("小林的猫")}, {"userstr", "u-7f22"}},
                                                       QJsonObject{{"userstr", "u-7f23"}}});
        // The demo members end at u-7f23, so the next one added becomes u-7f24.
        state.values.insert("mini_tester_next", 24);
    }
    return state.values.value("mini_testers").toArray();
}

// What the two codes of the mini-program stand for: the released program by the platform's
// link to its home page, the trial version by the platform's trial link.
QString miniCodeAddress(const QString &appId, bool trial)
{
    // This is the text encoded in the code's picture. The trial form carries the app id as a query
    // value, the released form in its path.
    if (trial)
        return QStringLiteral("https://open.weixin.qq.com/sns/getexpappinfo?appid=") + appId + QStringLiteral("#wechat-redirect");
    return QStringLiteral("https://mp.weixin.qq.com/a/~") + appId;
}

void installMiniOverview(LoopbackServer &server, standin::State &state)
{
    // One id for the bind status, the overview and both codes, so they agree. The handlers capture
    // it by value because this local is gone when they run.
    const QString appId = QStringLiteral("wx5f3c1a2b9d8e7f60");
    // Only the demo merchant has bound a mini-program; a merchant's own world has none yet.
    server.on("GET", QStringLiteral("/api/admin/weixin/mini/bind-status"), [&state, appId](const RecordedRequest &) {
        if (!standin::holdsSample(state))
            return ok(QJsonObject{{"bound", false}});
        return ok(QJsonObject{{"bound", true}, {"authorizer_appid", appId}});
    });
    server.on("GET", QStringLiteral("/api/admin/weixin/mini"), [&state, appId](const RecordedRequest &) {
        // An unbound world gets a successful answer with an empty object, so a reader has to check
        // for the keys and not for an error.
        if (!standin::holdsSample(state))
            return ok(QJsonObject{});
        const QString base = state.base + QStringLiteral("/standin-mini/qrcode/");
        // The picture addresses lead back to the route below, which draws the codes on request.
        return ok(QJsonObject{{"authorizer_appid", appId},
                              {"qrcode", QString(base + QStringLiteral("release.png"))},
                              {"test_qrcode", QString(base + QStringLiteral("trial.png"))}});
    });
    server.on("GET", QStringLiteral("/standin-mini/qrcode/*"), [appId](const RecordedRequest &r) {
        // Just these two names exist. The check comes first because the drawing below only asks
        // whether it is the trial code and would take any other name for the released one.
        if (r.rest != u"release.png" && r.rest != u"trial.png")
            return Answer::json(QJsonObject{{"code", 404}}, 404);
        return Answer::bytes(standin::qrPicture(miniCodeAddress(appId, r.rest == u"trial.png"), "PNG"), "image/png");
    });
    // The platform's own answers (errcode, errmsg) inside the envelope; "memebers" is the platform's spelling.
    const QString path = QStringLiteral("/api/admin/weixin/mini/tester");
    // Refusals on this path also go out through ok(), so the envelope reports success and the
    // outcome is in the inner "errcode", where 0 means done.
    server.on("GET", path, [&state](const RecordedRequest &) {
        return ok(QJsonObject{{"errcode", 0}, {"errmsg", "ok"}, {"memebers", testers(state)}});
    });
    server.on("POST", path, [&state](const RecordedRequest &r) {
        // Trimmed before all checks, so " cat " counts as "cat" and spaces alone count as empty.
        const QString id = r.jsonObject().value("wechatid").toString().trimmed();
        QJsonArray list = testers(state);
        if (id.isEmpty())
            return ok(QJsonObject{{"errcode", 85001}, {"errmsg", "invalid wechatid"}});
        // The duplicate check comes before the limit: adding an existing member to a full list
        // answers "already tester", not "tester limit". Members without a "wechatid" read as empty
        // and can't match, since an empty id was turned away above.
        for (const QJsonValue &t : std::as_const(list))
            if (t.toObject().value("wechatid").toString() == id)
                return ok(QJsonObject{{"errcode", 85004}, {"errmsg", "already tester"}});
        // With 14 members one more is accepted; with 15 the next is refused.
        if (list.size() >= 15)
            return ok(QJsonObject{{"errcode", 85002}, {"errmsg", "tester limit"}});
        // The number comes from a counter and not from the length of the list, so a removal
        // doesn't lead to a "userstr" being given out twice.
        const int next = state.values.value("mini_tester_next").toInt(24);
        state.values.insert("mini_tester_next", next + 1);
        list.append(QJsonObject{{"wechatid", id}, {"userstr", QStringLiteral("u-7f%1").arg(next)}});
        state.values.insert("mini_testers", list);
        return ok(QJsonObject{{"errcode", 0}, {"errmsg", "ok"}});
    });
    server.on("DELETE", path, [&state](const RecordedRequest &r) {
        const QString userstr = r.jsonObject().value("userstr").toString();
        QJsonArray list = testers(state);
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The test for an empty "userstr" makes a request without one match nobody.
            if (list.at(i).toObject().value("userstr").toString() == userstr && !userstr.isEmpty()) {
                // Returning right after the removal matters too: the following members move up by
                // one, and the loop's index would no longer fit.
                list.removeAt(i);
                state.values.insert("mini_testers", list);
                return ok(QJsonObject{{"errcode", 0}, {"errmsg", "ok"}});
            }
        }
        return ok(QJsonObject{{"errcode", -1}, {"errmsg", "not a tester"}});
    });
}

// ---- the decorated pages list: create and delete (the list itself is the storefront's)

void installShopPages(LoopbackServer &server, standin::State &state)
{
    server.on("POST", QStringLiteral("/api/admin/shops/add"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        // The name is trimmed before the check, so one made of spaces is refused, and the trimmed
        // form becomes the title.
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty())
            return refused(QStringLiteral("页面名称不能空着"));
        // Both must be present as strings. They are stored as the texts they are, without being
        // parsed here.
        if (!body.value("content").isString() || !body.value("global_config").isString())
            return refused(QStringLiteral("content 和 global_config 要是 JSON 文字"));
        // A reference into the world's own list, so the append below is the store. The tab bar
        // routes differ: they work on a copy and have to put it back.
        QJsonArray &pages = standin::decoratedPageRows(state);
        // New ids start at 10 and stay above the existing ones: with rows 3 and 7 the new page
        // gets 10, with 12 as the highest it gets 13.
        qint64 id = 10;
        for (const QJsonValue &v : std::as_const(pages))
            id = std::max(id, v.toObject().value("id").toInteger() + 1);
        const QString now = CalendarDate::beijingNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        pages.append(QJsonObject{{"id", id},
                                 {"page_type", "custom"},
                                 {"title", name},
                                 {"is_default", 0},
                                 {"content", body.value("content")},
                                 {"global_config", body.value("global_config")},
                                 {"updated_at", now},
                                 {"created_at", now}});
        return ok(QJsonObject{{"id", id}});
    });
    server.on("DELETE", QStringLiteral("/api/admin/shops/delete/*"), [&state](const RecordedRequest &r) {
        QJsonArray &pages = standin::decoratedPageRows(state);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // The row is only read here; the removal works on the list itself by index.
            const QJsonObject row = pages.at(i).toObject();
            if (QString::number(row.value("id").toInteger()) != r.rest)
                continue;
            // The default home page is refused before anything is removed. A row without
            // "is_default" reads as 0 and can be deleted.
            if (row.value("is_default").toInt() == 1)
                return refused(QStringLiteral("默认首页不能删"));
            pages.removeAt(i);
            return ok();
        }
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("页面不存在")}}, 404);
    });
    // Decoration packages are offered (the maker's packages page of the decor area): the probe
    // answers; no page applied is kept as a scheme, so that probe answers 404. The published
    // distributions the count asks for are the outputs area's.
    server.on("GET", QStringLiteral("/api/admin/decor-fill/pending"), [](const RecordedRequest &) {
        return ok(QJsonObject{{"list", QJsonArray{}}});
    });
    server.on("GET", QStringLiteral("/api/admin/decor-schemes"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"code", 404}, {"message", "not found"}}, 404);
    });
}

// ---- the tools: buyer-side switches, the watermark and the share cover

QJsonArray miniTools(standin::State &state)
{
    // Seeded on first read and kept in the state, so a flipped switch survives the next GET.
    if (state.values.value("mini_tools").isArray())
        return state.values.value("mini_tools").toArray();
    // The id goes out under two names, "tool_id" and "id"; the switch route searches by "tool_id".
    // "enabled" is the number 0 or 1, which that route reads with toInt().
    auto tool = [](int id, const QString &name, int enabled, const QString &description) {
        return QJsonObject{{"tool_id", id}, {"id", id}, {"name", name}, {"enabled", enabled}, {"description", description}};
    };
    const QJsonArray tools{tool(1, QStringLiteral("繁育计划"), 1, QStringLiteral("繁育计划展示")),
                           tool(2, QStringLiteral("记录公开"), 0, QStringLiteral("记录公开")),
                           tool(3, QStringLiteral("首屏视频"), 0, QStringLiteral("首屏视频")),
                           tool(4, QStringLiteral("排队"), 1, QStringLiteral("排队")),
                           tool(5, QStringLiteral("洗护预约"), 0, QStringLiteral("洗护")),
                           tool(6, QStringLiteral("寄养服务"), 1, QStringLiteral("寄养")),
                           tool(7, QStringLiteral("水印"), 1, QStringLiteral("图片水印")),
                           tool(8, QStringLiteral("转发封面"), 0, QStringLiteral("自定义转发封面")),
                           tool(9, QStringLiteral("砍价"), 0, QStringLiteral("砍价活动"))};
    // No image recognition is connected in this world (工具 › AI 识图 says so): no switch offers it.
    state.values.insert("mini_tools", tools);
    return tools;
}

void installTools(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/tools"), [&state](const RecordedRequest &) { return ok(miniTools(state)); });
    // The service flips the switch itself.
    server.on("PUT", QStringLiteral("/api/admin/tools/*"), [&state](const RecordedRequest &r) {
        // The rest of the path has two parts: "7/switch" gives the id "7" and the action "switch".
        // The second call takes everything after the first slash, so "7/switch/x" is not accepted.
        const QString id = r.rest.section(u'/', 0, 0);
        if (r.rest.section(u'/', 1) != u"switch")
            return Answer::json(QJsonObject{{"code", 404}, {"message", "not found"}}, 404);
        QJsonArray tools = miniTools(state);
        for (qsizetype i = 0; i < tools.size(); ++i) {
            QJsonObject t = tools.at(i).toObject();
            if (QString::number(t.value("tool_id").toInteger()) != id)
                continue;
            // The request body is not read: 1 becomes 0 and anything else becomes 1. Sending the
            // same request twice therefore restores the first value, and the changed tool in the
            // answer tells the caller where the switch now stands.
            t.insert("enabled", t.value("enabled").toInt() == 1 ? 0 : 1);
            tools[i] = t;
            state.values.insert("mini_tools", tools);
            return ok(t);
        }
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("没有这个功能")}}, 404);
    });
    const QString wm = QStringLiteral("/api/admin/tool/watermark");
    // Gives the stored watermark or the first values, without storing those. Both handlers capture
    // this function by value, since the local is gone when they run; the state inside it remains a
    // reference, so they see later changes.
    auto watermark = [&state]() {
        const QJsonValue v = state.values.value("mini_watermark");
        return v.isObject() ? v.toObject()
                            : QJsonObject{{"watermark_text", ""}, {"watermark_url", ""}, {"watermark_position", "bottom-right"}};
    };
    server.on("GET", wm, [watermark](const RecordedRequest &) { return ok(watermark()); });
    server.on("PUT", wm, [&state, watermark](const RecordedRequest &r) {
        static const QStringList places{"top-left", "top", "top-right", "left", "center", "right", "bottom-left", "bottom", "bottom-right"};
        const QJsonObject body = r.jsonObject();
        // All three keys are needed on each write. The picture may be an empty string for none or
        // a JSON list as text, and the position must be one of the nine names above.
        if (!body.value("watermark_text").isString() || !(body.value("watermark_url") == QJsonValue("") || validJsonText(body.value("watermark_url"), true)) ||
            !places.contains(body.value("watermark_position").toString()))
            return refused(QStringLiteral("水印设置不对"));
        QJsonObject stored = watermark();
        // Copies just the three known keys, so anything else in the body is dropped.
        for (const char *key : {"watermark_text", "watermark_url", "watermark_position"})
            stored.insert(key, body.value(key));
        state.values.insert("mini_watermark", stored);
        return ok(stored);
    });
    server.on("GET", QStringLiteral("/api/admin/forward"), [&state](const RecordedRequest &) {
        const QJsonValue url = state.values.value("mini_forward_url");
        // The default is the text "[]", not an empty array, the same form the POST below takes.
        return ok(QJsonObject{{"url", url.isString() ? url : QJsonValue("[]")}});
    });
    server.on("POST", QStringLiteral("/api/admin/forward/set"), [&state](const RecordedRequest &r) {
        const QJsonValue url = r.jsonObject().value("url");
        // Clearing the cover means sending "[]". An empty string is refused here, unlike for the
        // watermark's picture, because it isn't a JSON list.
        if (!validJsonText(url, true))
            return refused(QStringLiteral("url 要是 JSON 列表文字"));
        state.values.insert("mini_forward_url", url);
        return ok();
    });
}

// The handlers registered here and in the four functions keep a reference to the state, so it must
// live as long as they can be called.
void install(LoopbackServer &server, standin::State &state)
{
    installMiniOverview(server, state);
    installShopPages(server, state);
    installTools(server, state);
    installTabbar(server, state);
    // Reading and writing share one path and differ by method.
    const QString path = QStringLiteral("/api/admin/goods/config");
    server.on("GET", path, [&state](const RecordedRequest &) { return ok(goodsConfig(state)); });
    server.on("PUT", path, [&state](const RecordedRequest &r) { return putGoodsConfig(state, r); });
    // The buyer side's copy: what the shop writes, or the buyer side's own default of the sold count.
    server.on("GET", QStringLiteral("/api/mini/goods/config"), [&state](const RecordedRequest &) {
        // Before the first accepted write the two sides differ: the desktop's GET gives
        // "show_sales" 0 and this one 1. Once a configuration is stored, both return it unchanged.
        // The override is made on a copy, so reading here doesn't count as saving.
        QJsonObject mini = goodsConfig(state);
        if (!state.values.value("goods_config").isObject())
            mini.insert("show_sales", 1);
        return ok(mini);
    });
}

} // namespace

// Hands over the area's name and its install function during static initialisation; the routes
// exist only once that function has been called with a server and a state.
static standin::Area area("storefront_settings", install);
