// Stand-in shop page editor: a decorated page's record with its stored texts
// ("content", the module list, and "global_config", the page configuration,
// both JSON texts written back as the editor sent them), the page saved whole,
// the default page, and the merchant's marketing switch of the home page. The
// pages are the storefront area's rows; their decoration is seeded on first
// read: the home page holds the modules the care area's click figures count
// (ids 1 to 3, a module without id at place 3).

#include "tools/standin/standin_routes.h"
#include "tools/standin/storefront/standin_storefront.h"

#include "tests/support/loopback_server.h"

#include <QDateTime>
#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;
using standin::State;

namespace {

using standin::ok;

Answer missing()
{
    return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("页面不存在")}}, 404);
}

// The seeded decoration of a page: written as JSON text, kept as the editor stores it.
QString seededContent(State &state, qint64 id)
{
    const QString a = standin::pictureUrl(state, QStringLiteral("cat-1001"));
    const QString b = standin::pictureUrl(state, QStringLiteral("cat-1002"));
    QString json;
    if (id == 10) {
        json = QStringLiteral(
                   "[{\"id\":1,\"type\":0,\"key\":\"swiper\",\"name\":\"轮播图\",\"object\":{\"indicator\":\"line\",\"mode\":0,"
                   "\"width\":750,\"height\":500,\"radius\":0,\"autoplay\":true,\"interval\":5000,\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}},\"list\":[{\"url\":\"%1\",\"linkType\":\"\",\"link\":\"\"},"
                   "{\"url\":\"%2\",\"linkType\":\"goods\",\"link\":\"\"}]},"
                   "{\"id\":2,\"type\":1,\"key\":\"title\",\"name\":\"标题\",\"object\":{\"type\":1,\"title\":\"在售崽崽\","
                   "\"fontAlign\":\"left\",\"fontSize\":\"16\",\"fontColor\":{\"hex\":\"#333333\"},\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}}},"
                   "{\"id\":3,\"type\":5,\"key\":\"button\",\"name\":\"按钮\",\"object\":{\"variant\":\"solid\",\"shape\":\"pill\","
                   "\"fit\":\"center\",\"button\":{\"text\":\"预约看猫\",\"linkType\":\"\",\"link\":\"\"},\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}}},"
                   "{\"type\":2,\"key\":\"text\",\"name\":\"正文\",\"object\":{\"type\":2,\"content\":\"暖阳猫舍只做英短与布偶,"
                   "每只崽崽都有完整的疫苗与体检记录,欢迎到店看猫。\",\"textAlign\":\"left\",\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}}},"
                   "{\"id\":5,\"type\":9,\"key\":\"separator\",\"name\":\"分割线\",\"object\":{\"style\":\"hairline\","
                   "\"space\":{\"above\":\"page\",\"below\":\"page\",\"side\":\"page\"}}}]")
                   .arg(a, b);
    } else if (id == 11) {
        json = QStringLiteral("[{\"id\":1,\"type\":1,\"key\":\"title\",\"name\":\"标题\",\"object\":{\"type\":1,\"title\":\"春季上新\","
                              "\"fontAlign\":\"center\",\"fontSize\":\"20\"}},{\"id\":2,\"type\":3,\"key\":\"photo\",\"name\":\"单张图片\","
                              "\"object\":{\"pics\":[{\"url\":\"%1\"}],\"radius\":12,\"margin\":0,\"vMargin\":0,\"linkType\":\"\",\"link\":\"\"}},"
                              "{\"id\":3,\"type\":11,\"key\":\"multi-menu\",\"name\":\"多行菜单\",\"object\":{\"column\":4,"
                              "\"iconStyle\":\"chip\"},\"list\":[{\"name\":\"英短\",\"iconText\":\"英\",\"icon\":[],\"linkType\":\"\","
                              "\"link\":\"\",\"badge\":{\"text\":\"热卖\",\"style\":\"ink\"}},{\"name\":\"布偶\",\"iconText\":\"布\","
                              "\"icon\":[],\"linkType\":\"\",\"link\":\"\"},{\"name\":\"猫粮\",\"iconText\":\"粮\",\"icon\":[],"
                              "\"linkType\":\"\",\"link\":\"\",\"badge\":{\"text\":\"新品\",\"style\":\"gold\"}},{\"name\":\"预约\","
                              "\"iconText\":\"约\",\"icon\":[],\"linkType\":\"\",\"link\":\"\"}]},"
                              "{\"id\":4,\"type\":24,\"key\":\"magic-cube\",\"name\":\"魔方\",\"object\":{\"layout\":\"row2\","
                              "\"gap\":8,\"textStyle\":\"overlay\"},\"list\":[{\"url\":\"%1\",\"title\":\"幼猫专区\",\"subtitle\":"
                              "\"三月龄起\",\"linkType\":\"\",\"link\":\"\",\"query\":{}},{\"url\":\"%1\",\"title\":\"成猫\","
                              "\"subtitle\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}]},"
                              "{\"id\":5,\"type\":25,\"key\":\"goods-search\",\"name\":\"商品搜索\",\"object\":{\"style\":\"hotwords\","
                              "\"placeholder\":\"搜猫粮、猫砂\",\"hotwords\":[\"幼猫粮\",\"猫砂\",\"逗猫棒\"]}}]")
                   .arg(b);
    } else {
        json = QStringLiteral("[]");
    }
    return json;
}

QString seededConfig(qint64 id)
{
    if (id == 10)
        return QStringLiteral("{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24},\"pageStyle\":\"paper\","
                              "\"share\":{\"title\":\"暖阳猫舍 · 在售崽崽\",\"image\":\"\"}}");
    return QStringLiteral("{}");
}

// The row of a page, its decoration seeded on first read; -1 when there is none.
qsizetype pageAt(State &state, const QString &idText)
{
    bool okId = false;
    const qint64 id = idText.toLongLong(&okId);
    if (!okId)
        return -1;
    QJsonArray &pages = standin::decoratedPageRows(state);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QJsonObject row = pages.at(i).toObject();
        if (row.value("id").toInteger() != id)
            continue;
        if (!row.contains("content")) {
            row.insert("content", seededContent(state, id));
            row.insert("global_config", seededConfig(id));
            pages[i] = row;
        }
        return i;
    }
    return -1;
}

// The marketing settings: the flash-sale zone of the home page starts on.
QJsonObject marketing(State &state)
{
    const QString key = QStringLiteral("marketing_settings");
    if (!state.values.value(key).isObject())
        state.values.insert(key, QJsonObject{{"special_zone", true}});
    return state.values.value(key).toObject();
}

void install(LoopbackServer &server, State &state)
{
    server.on("GET", QStringLiteral("/api/admin/shops/detail/*"), [&state](const RecordedRequest &r) {
        const qsizetype at = pageAt(state, r.rest);
        if (at < 0)
            return missing();
        QJsonObject row = standin::decoratedPageRows(state).at(at).toObject();
        row.insert("name", row.value("title"));
        for (const char *key : {"is_dy_default", "is_xhs_default"})
            if (!row.contains(key))
                row.insert(key, 0);
        return ok(row);
    });
    server.on("PUT", QStringLiteral("/api/admin/shops/update/*"), [&state](const RecordedRequest &r) {
        QString rest = r.rest;
        const bool makeDefault = rest.endsWith(QStringLiteral("/default"));
        if (makeDefault)
            rest.chop(8);
        const qsizetype at = pageAt(state, rest);
        if (at < 0)
            return missing();
        QJsonArray &pages = standin::decoratedPageRows(state);
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (makeDefault) {
            for (qsizetype i = 0; i < pages.size(); ++i) {
                QJsonObject row = pages.at(i).toObject();
                row.insert("is_default", i == at ? 1 : 0);
                pages[i] = row;
            }
            return ok();
        }
        const QJsonObject body = r.jsonObject();
        QJsonObject row = pages.at(at).toObject();
        for (const char *key : {"content", "global_config"}) {
            const QJsonValue v = body.value(key);
            if (!v.isString())
                return Answer::json(QJsonObject{{"code", 422}, {"message", QStringLiteral("%1 须为 JSON 文本").arg(key)}}, 422);
            row.insert(key, v);
        }
        if (body.value("name").isString() && !body.value("name").toString().isEmpty())
            row.insert("title", body.value("name"));
        row.insert("updated_at", now);
        pages[at] = row;
        return ok(row);
    });
    server.on("GET", QStringLiteral("/api/admin/marketing/settings"), [&state](const RecordedRequest &) { return ok(marketing(state)); });
    server.on("PUT", QStringLiteral("/api/admin/marketing/settings"), [&state](const RecordedRequest &r) {
        QJsonObject settings = marketing(state);
        const QJsonValue v = r.jsonObject().value("special_zone");
        if (v.isBool())
            settings.insert("special_zone", v);
        state.values.insert(QStringLiteral("marketing_settings"), settings);
        return ok(settings);
    });
}

} // namespace

QJsonObject standin::listedPageRow(State &state, qsizetype at)
{
    QJsonObject row = standin::decoratedPageRows(state).at(at).toObject();
    if (row.value("page_type") == QJsonValue("custom")) {
        (void)pageAt(state, QString::number(row.value("id").toInteger()));
        row = standin::decoratedPageRows(state).at(at).toObject();
    }
    if (!row.contains("name"))
        row.insert("name", row.value("title"));
    return row;
}

static standin::Area area("shop_editor", install);
