// Stand-in storefront: what the designer's link picker and cat filter read, and
// the storefront's settings. The varieties and the colours in use come from the
// world's cats (so a filter picked here matches cats of the register); the
// articles and the mini-program's system pages are a small fixed set. The brand
// page's columns are shown or hidden one by one (the columns themselves are
// edited in the web admin, so the world seeds a few of each kind); the
// category-page document is absent until first saved, as for a new shop; the cat
// detail page keeps its configuration; the decorated pages are kept with their
// template rows (none yet: the category and detail pages show the platform's
// default). The splash document starts as a shop that filled in part of it,
// with a key of the web admin's own that the desktop never reads.

#include "tools/standin/standin_routes.h"
#include "tools/standin/storefront/standin_storefront.h"

#include "tests/support/net/loopback_server.h"
#include "shared/core/utils/calendar_date.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <algorithm>
#include <optional>
#include <utility>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::ok;

// ---- the link picker's lists

using standin::State;

// The colours the cats wear, with how many wear each, most worn first.
QJsonObject colours(State &state)
{
    QMap<QString, int> counts;
    QStringList order;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QString colour = v.toObject().value("color").toString();
        if (colour.isEmpty())
            continue;
        if (!counts.contains(colour))
            order << colour;
        ++counts[colour];
    }
    std::stable_sort(order.begin(), order.end(), [&](const QString &a, const QString &b) { return counts[a] > counts[b]; });
    QJsonArray used;
    for (const QString &colour : order)
        used.append(QJsonObject{{"color", colour}, {"count", counts[colour]}});
    return QJsonObject{{"used", used}};
}

QJsonArray articles()
{
    return QJsonArray{QJsonObject{{"id", 301}, {"title", QStringLiteral("接猫回家的第一周")}},
                      QJsonObject{{"id", 302}, {"title", QStringLiteral("幼猫疫苗与驱虫时间表")}},
                      QJsonObject{{"id", 303}, {"title", QStringLiteral("暖阳猫舍的繁育理念")}}};
}

// The mini-program's own pages: every page the tab bar's four first entries lead to among them
// (简介, 种群, 品牌, 我的), so that the bar's editor can point a tab back at any of them.
QJsonArray miniPages()
{
    return QJsonArray{QJsonObject{{"name", QStringLiteral("首页")}, {"page", "pages/introduction/index"}},
                      QJsonObject{{"name", QStringLiteral("种群")}, {"page", "pages/mewstead/index"}},
                      QJsonObject{{"name", QStringLiteral("日常记录")}, {"page", "pages/record-list/index"}},
                      QJsonObject{{"name", QStringLiteral("商城")}, {"page", "pages/goods/list"}},
                      QJsonObject{{"name", QStringLiteral("全部崽崽")}, {"page", "pages/cats/list"}},
                      QJsonObject{{"name", QStringLiteral("领券中心")}, {"page", "pages/coupon/center"}},
                      QJsonObject{{"name", QStringLiteral("品牌页")}, {"page", "pages/brand/index"}},
                      QJsonObject{{"name", QStringLiteral("我的")}, {"page", "pages/mine/index"}}};
}

void installPickerLists(LoopbackServer &server, State &state)
{
    // The breeds the link picker offers are the dictionary's (the settings area answers
    // "/api/admin/cat/varieties"): one list of breeds for the one merchant.
    server.on("GET", QStringLiteral("/api/admin/cat-colors"), [&state](const RecordedRequest &) { return ok(colours(state)); });
    server.on("GET", QStringLiteral("/api/admin/articles"), [](const RecordedRequest &) { return ok(articles()); });
    server.on("GET", QStringLiteral("/api/admin/weixin/mini/pages"), [](const RecordedRequest &) { return ok(miniPages()); });
}

// ---- the brand page

QJsonArray &brandColumns(standin::State &state)
{
    const QString name = QStringLiteral("brand_columns");
    if (!state.tables.contains(name)) {
        const QJsonObject poster{{"background", QJsonArray{QJsonObject{{"url", standin::pictureUrl(state, "brand-poster")}}}},
                                 {"buttons", QJsonArray{QJsonObject{{"text", QStringLiteral("预约看猫")}},
                                                        QJsonObject{{"text", QStringLiteral("联系主理人")}}}}};
        const QJsonObject story{{"content", QStringLiteral("<p>我们是一家小小的家庭猫舍,</p><p>只养&nbsp;英短和布偶。</p>")}};
        state.tables.insert(name, QJsonArray{
            QJsonObject{{"id", 1}, {"type", 0}, {"title", QStringLiteral("猫舍海报")}, {"is_show", 1}, {"data", poster}},
            QJsonObject{{"id", 2}, {"type", 3}, {"title", QStringLiteral("猫舍故事")}, {"is_show", 1},
                        {"data", QString::fromUtf8(QJsonDocument(story).toJson(QJsonDocument::Compact))}},
            QJsonObject{{"id", 3}, {"type", 1}, {"title", QString(QStringLiteral("公众号:") + state.merchant.value("name").toString())}, {"is_show", 0},
                        {"data", QJsonObject{}}},
            QJsonObject{{"id", 4}, {"type", 2}, {"title", QStringLiteral("新手养猫须知")}, {"is_show", true},
                        {"data", QJsonObject{}}},
        });
    }
    return state.tables[name];
}

void installBrand(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/brands"), [&state](const RecordedRequest &) {
        return ok(brandColumns(state));
    });
    server.on("PUT", QStringLiteral("/api/admin/brands/update/*"), [&state](const RecordedRequest &r) {
        // "<id>/show"
        const QStringList parts = r.rest.split(u'/');
        if (parts.size() != 2 || parts[1] != u"show")
            return Answer::json(QJsonObject{{"message", QStringLiteral("接口不存在")}}, 404);
        QJsonArray &columns = brandColumns(state);
        const qsizetype at = standin::indexById(columns, parts[0].toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"message", QStringLiteral("栏目不存在")}}, 404);
        QJsonObject column = columns.at(at).toObject();
        const QJsonValue show = r.jsonObject().value("is_show");
        column.insert("is_show", show.toInt() == 1 || show.toBool() ? 1 : 0);
        columns.replace(at, column);
        return ok();
    });
}

// ---- the category-page document and the detail page's configuration

QJsonValue decoded(const QJsonValue &v)
{
    if (!v.isString())
        return v;
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
    return doc.isArray() ? QJsonValue(doc.array()) : doc.isObject() ? QJsonValue(doc.object()) : QJsonValue();
}

void installCategoryDoc(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/category"), [&state](const RecordedRequest &) {
        QJsonObject doc = state.values.value("category_doc").toObject();
        const QString text = state.values.value("category_text").toString();
        if (text.isEmpty() || !doc.contains("category"))
            return ok(doc);
        // The list goes back as the text it was written in: its keys in their order, its numbers
        // in their form (the editor compares that text before each write).
        doc.remove("category");
        QByteArray rest = QJsonDocument(doc).toJson(QJsonDocument::Compact);
        rest.remove(0, 1);
        const QByteArray data = "{\"category\":" + text.toUtf8() + (rest == "}" ? rest : "," + rest);
        return Answer::bytes("{\"code\":0,\"data\":" + data + "}", "application/json");
    });
    server.on("PUT", QStringLiteral("/api/admin/category/update"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        QJsonObject doc = state.values.value("category_doc").toObject();
        doc.insert("category", decoded(body.value("category")));
        if (body.value("category").isString() && decoded(body.value("category")).isArray())
            state.values.insert("category_text", body.value("category"));
        else
            state.values.remove("category_text");
        doc.insert("color", decoded(body.value("color")));
        for (const char *key : {"style_type", "is_hidden_total", "header_config"}) {
            if (body.contains(QLatin1String(key)))
                doc.insert(QLatin1String(key), body.value(QLatin1String(key)));
        }
        state.values.insert("category_doc", doc);
        return ok();
    });
}

void installDetailConfig(LoopbackServer &server, standin::State &state)
{
    const QString path = QStringLiteral("/api/admin/shops/detail/config");
    server.on("GET", path, [&state](const RecordedRequest &) {
        // A shop that never changed it still holds the older default text.
        const QJsonValue config = state.values.value("detail_config");
        return ok(QJsonObject{
            {"config", config.isObject() ? config : QJsonObject{{"contactBtnText", QStringLiteral("添加微信")}}}});
    });
    server.on("PUT", path, [&state](const RecordedRequest &r) {
        const QJsonValue config = decoded(r.jsonObject().value("config"));
        if (!config.isObject())
            return Answer::json(QJsonObject{{"message", QStringLiteral("config 不是对象")}}, 422);
        state.values.insert("detail_config", config);
        return ok();
    });
}

// ---- the splash screen

QJsonObject splashDocument(standin::State &state)
{
    const QJsonValue stored = state.values.value("intro_splash");
    if (stored.isObject())
        return stored.toObject();
    // The world's one merchant: its name and city.
    return QJsonObject{{"asset", QJsonObject{{"type", "avatar"}, {"url", ""}, {"fit", "cover"}}},
                       {"brand_cn", state.merchant.value("mewstead_name").toString()},
                       {"brand_en", "Nuanyang Cattery"},
                       {"slogan", QStringLiteral("每一只都是家里养大的")},
                       {"show_slogan", true},
                       {"est_year", 2016},
                       {"show_est_year", true},
                       {"location", QString(QStringLiteral("浙江") + state.merchant.value("city").toString())},
                       {"show_location", true},
                       {"cert_badges", QJsonArray{"CFA", "TICA"}},
                       {"show_cert_badges", false},
                       {"duration_ms", 1200}};
}

void installSplash(LoopbackServer &server, standin::State &state)
{
    const QString path = QStringLiteral("/api/admin/merchant/theme/intro-splash");
    server.on("GET", path, [&state](const RecordedRequest &) { return ok(splashDocument(state)); });
    server.on("PUT", path, [&state](const RecordedRequest &r) {
        const QJsonDocument body = QJsonDocument::fromJson(r.body);
        if (!body.isObject())
            return Answer::json(QJsonObject{{"message", QStringLiteral("内容不是对象")}}, 422);
        state.values.insert("intro_splash", body.object());
        return ok();
    });
}

// ---- the category page's counts: the register's cats each entry's filter finds

// The filter's typed text ("id" the cat's number, "name" its name), found within the cat's own.
bool typedMatches(const QJsonValue &typed, const QJsonValue &own)
{
    const QString text = typed.isDouble() ? QString::number(typed.toInteger()) : typed.toString().trimmed();
    return text.isEmpty() || own.toString().contains(text, Qt::CaseInsensitive);
}

int countMatching(standin::State &state, const QJsonObject &query)
{
    const QList<qint64> categories = standin::filterIds(query.value("category"));
    const int sex = query.value("sex").isArray() ? query.value("sex").toArray().first().toInt()
                                                 : query.value("sex").toVariant().toInt();
    int n = 0;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        if (!categories.isEmpty() && !categories.contains(cat.value("category").toInteger()))
            continue;
        if (sex > 0 && cat.value("sex").toInt() != sex)
            continue;
        if (!standin::catOfVarieties(state, cat, query.value("variety_type")))
            continue;
        if (!standin::catOfColors(cat, query.value("color")))
            continue;
        if (!typedMatches(query.value("id"), cat.value("cat_no")) || !typedMatches(query.value("name"), cat.value("name")))
            continue;
        if (!standin::catWithinPrice(cat, query.value("price")))
            continue;
        ++n;
    }
    return n;
}

QJsonObject categoryGroupCounts(standin::State &state)
{
    const QJsonObject doc = state.values.value("category_doc").toObject();
    QJsonArray entries = doc.value("category").toArray();
    if (!doc.contains("category")) {
        // The service's own five entries of a page never saved.
        for (const QJsonObject &q : {QJsonObject{{"category", 1}}, QJsonObject{{"category", 0}},
                                     QJsonObject{{"category", 2}, {"sex", 1}}, QJsonObject{{"category", 2}, {"sex", 2}},
                                     QJsonObject{{"category", "3, 5"}}})
            entries.append(QJsonObject{{"query", q}});
    }
    QJsonArray groups;
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const QJsonObject query = entry.value("query").toObject();
        QJsonArray subs;
        for (const QJsonValue &sub : entry.value("sub_category").toArray()) {
            QJsonObject laid = query;
            const QJsonObject own = sub.toObject().value("query").toObject();
            for (auto it = own.begin(); it != own.end(); ++it)
                laid.insert(it.key(), it.value());
            subs.append(countMatching(state, laid));
        }
        groups.append(QJsonObject{{"idx", i}, {"count", countMatching(state, query)}, {"subs", subs}});
    }
    return QJsonObject{{"total_show", countMatching(state, QJsonObject{})}, {"groups", groups}};
}

// ---- the default home page

void installHome(LoopbackServer &server, standin::State &state)
{
    const QString path = QStringLiteral("/api/admin/merchant/theme/home");
    server.on("GET", path, [&state](const RecordedRequest &) { return ok(standin::homeDocument(state)); });
    server.on("PUT", path, [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        if (!body.value("sections").isObject() || !body.value("texts").isObject())
            return Answer::json(QJsonObject{{"message", QStringLiteral("分段或文字不是对象")}}, 422);
        QJsonObject doc = standin::homeDocument(state);
        for (auto it = body.begin(); it != body.end(); ++it)
            doc.insert(it.key(), it.value());
        standin::setHomeDocument(state, doc);
        return ok();
    });
    // The buyer side's shop counts: the register's cats for sale (category 1), the cats listed
    // and one group per entry of the category page.
    server.on("GET", QStringLiteral("/api/mini/shop/category/counts"), [&state](const RecordedRequest &) {
        int sale = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
            if (v.toObject().value("category").toInt() == 1)
                ++sale;
        QJsonObject counts = categoryGroupCounts(state);
        counts.insert("total_sale", sale);
        return ok(counts);
    });
}

// ---- decorated pages and the template rows of the category and detail pages

QJsonArray &decoratedPages(standin::State &state)
{
    const QString name = QStringLiteral("decorated_pages");
    if (!state.tables.contains(name) && !standin::holdsSample(state)) {
        // A merchant's own world: the default home page alone, with nothing on it yet.
        const QString now = CalendarDate::beijingNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        state.tables.insert(name, QJsonArray{QJsonObject{{"id", 10}, {"page_type", "custom"}, {"title", QStringLiteral("首页")},
                                                         {"is_default", 1}, {"updated_at", now}, {"created_at", now},
                                                         {"content", "[]"}, {"global_config", "{}"}}});
    }
    if (!state.tables.contains(name)) {
        state.tables.insert(name, QJsonArray{
            QJsonObject{{"id", 10}, {"page_type", "custom"}, {"title", QStringLiteral("首页")}, {"is_default", 1},
                        {"updated_at", "2026-01-12 18:40:00"}, {"created_at", "2025-11-02 09:00:00"}},
            QJsonObject{{"id", 11}, {"page_type", "custom"}, {"title", QStringLiteral("春季上新")}, {"is_default", 0},
                        {"updated_at", "2026-03-02 10:20:00"}, {"created_at", "2026-02-20 09:00:00"}},
            QJsonObject{{"id", 12}, {"page_type", "custom"}, {"title", QStringLiteral("待售崽崽专场")}, {"is_default", 0},
                        {"updated_at", "2026-04-18 21:05:00"}, {"created_at", "2026-04-15 14:30:00"}},
        });
    }
    return state.tables[name];
}

void installDecoratedPages(LoopbackServer &server, standin::State &state)
{
    // The page rows come as a bare list (no envelope).
    server.on("GET", QStringLiteral("/api/admin/shops"), [&state](const RecordedRequest &r) {
        const QStringList types = r.queryValue("types").split(u',', Qt::SkipEmptyParts);
        QJsonArray out;
        const QJsonArray &pages = decoratedPages(state);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // Without "types" the merchant's own pages; the template rows only when asked for.
            const QString type = pages.at(i).toObject().value("page_type").toString();
            if (types.isEmpty() ? type != u"list" && type != u"detail" : types.contains(type))
                out.append(standin::listedPageRow(state, i));
        }
        return Answer::json(out);
    });
    server.on("GET", QStringLiteral("/api/admin/shops/deleted"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"revisions", QJsonArray{}}});
    });
}

void install(LoopbackServer &server, standin::State &state)
{
    installPickerLists(server, state);
    installBrand(server, state);
    installCategoryDoc(server, state);
    installDetailConfig(server, state);
    installSplash(server, state);
    installHome(server, state);
    installDecoratedPages(server, state);
}

} // namespace

QJsonObject standin::homeDocument(standin::State &state)
{
    const QJsonValue stored = state.values.value("theme_home");
    if (stored.isObject())
        return stored.toObject();
    // A shop that set its words once and hid the footprint; "hero" is the web admin's own.
    return QJsonObject{{"mode", "auto"},
                       {"sections", QJsonObject{{"footprint", false}, {"hero", true}}},
                       {"texts", QJsonObject{{"voiceA", QStringLiteral("每只崽都在家里长大")},
                                             {"contactBtn", QStringLiteral("加主理人微信")}}},
                       {"updated_by", "web"}};
}

void standin::setHomeDocument(standin::State &state, const QJsonObject &doc)
{
    state.values.insert("theme_home", doc);
}

QJsonArray &standin::decoratedPageRows(standin::State &state)
{
    return ::decoratedPages(state);
}

static standin::Area area("storefront", install);
