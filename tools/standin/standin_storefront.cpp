// Stand-in storefront: what the designer's link picker and cat filter read.
// The varieties and the colours in use come from the world's cats (so a filter
// picked here matches cats of the register); the articles, the decorated pages
// and the mini-program's system pages are a small fixed set.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>
#include <QMap>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// The cats' varieties in the order the register first shows them, numbered from 1.
QJsonArray varieties(State &state)
{
    QStringList names;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QString name = v.toObject().value("variety").toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    QJsonArray out;
    for (int i = 0; i < names.size(); ++i)
        out.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
    return out;
}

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

QJsonArray decoratedPages()
{
    return QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("首页")}, {"is_default", 1}},
                      QJsonObject{{"id", 2}, {"name", QStringLiteral("春季上新")}, {"is_default", 0}},
                      QJsonObject{{"id", 3}, {"name", QStringLiteral("待售崽崽专场")}, {"is_default", 0}}};
}

QJsonArray miniPages()
{
    return QJsonArray{QJsonObject{{"name", QStringLiteral("商城")}, {"page", "pages/goods/list"}},
                      QJsonObject{{"name", QStringLiteral("全部崽崽")}, {"page", "pages/cats/list"}},
                      QJsonObject{{"name", QStringLiteral("领券中心")}, {"page", "pages/coupon/center"}},
                      QJsonObject{{"name", QStringLiteral("我的")}, {"page", "pages/mine/index"}}};
}

void install(LoopbackServer &server, State &state)
{
    server.on("GET", QStringLiteral("/api/admin/cat/varieties"), [&state](const RecordedRequest &) { return ok(varieties(state)); });
    server.on("GET", QStringLiteral("/api/admin/cat-colors"), [&state](const RecordedRequest &) { return ok(colours(state)); });
    server.on("GET", QStringLiteral("/api/admin/articles"), [](const RecordedRequest &) { return ok(articles()); });
    server.on("GET", QStringLiteral("/api/admin/shops"), [](const RecordedRequest &) { return ok(decoratedPages()); });
    server.on("GET", QStringLiteral("/api/admin/weixin/mini/pages"), [](const RecordedRequest &) { return ok(miniPages()); });
}

const standin::Area registered("storefront", install);

} // namespace
