// Stand-in shop goods: the sample shop's goods in pages, its categories,
// brands and groups, and the search of goods by a food's name.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace standin {

const QJsonArray &sampleGoods()
{
    static const QJsonArray goods = [] {
        struct Row {
            const char *name;
            const char *brand;
            int priceFen;
            int grams;
            int status;
        };
        const Row rows[] = {
            {"渴望 六种鱼 全猫粮", "渴望", 45800, 5400, 1},      {"Ziwi Peak 鹿肉 风干猫粮", "Ziwi", 39900, 1000, 1},
            {"巅峰 鸡肉 主食罐", "巅峰", 2350, 85, 1},          {"爱肯拿 农场盛宴 猫粮", "爱肯拿", 32900, 1800, 1},
            {"冻干鸡胸肉 零食", "自营", 5900, 100, 1},          {"豆腐猫砂 原味", "自营", 3990, 6000, 1},
            {"不锈钢 猫碗 双碗", "自营", 6800, 0, 1},           {"老款 鱼肉 幼猫粮", "渴望", 19800, 1000, 0},
        };
        QJsonArray out;
        int id = 501;
        for (const Row &r : rows) {
            QJsonObject g{{"id", id++},
                          {"name", QString::fromUtf8(r.name)},
                          {"brand", QString::fromUtf8(r.brand)},
                          {"price_fen", r.priceFen},
                          {"status", r.status},
                          {"thumb", QString()}};
            if (r.grams > 0)
                g.insert("net_weight_g", r.grams);
            out.append(g);
        }
        return out;
    }();
    return goods;
}

} // namespace standin

namespace {

Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

Answer goodsPage(const RecordedRequest &r)
{
    const int page = qMax(1, r.queryValue("page_num").toInt());
    const int size = qMax(1, r.queryValue("page_size").toInt());
    const QJsonArray &all = standin::sampleGoods();
    QJsonArray out;
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && out.size() < size; ++i)
        out.append(all.at(i));
    return ok(out);
}

// The goods whose name holds the text, or whose brand the text names.
Answer matchFood(const RecordedRequest &r)
{
    const QString text = r.queryValue("text").trimmed();
    QJsonArray list;
    for (const QJsonValue &v : standin::sampleGoods()) {
        const QJsonObject g = v.toObject();
        if (g.value("status").toInt() != 1)
            continue;
        const QString brand = g.value("brand").toString();
        if (g.value("name").toString().contains(text, Qt::CaseInsensitive) || (!brand.isEmpty() && text.contains(brand)))
            list.append(g);
    }
    return ok(QJsonObject{{"list", list}});
}

void install(LoopbackServer &server, standin::State &)
{
    server.on("GET", QStringLiteral("/api/admin/goods"), goodsPage);
    server.on("GET", QStringLiteral("/api/admin/goods/categories"),
              [](const RecordedRequest &) {
                  return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("主粮")}},
                                       QJsonObject{{"id", 2}, {"name", QStringLiteral("用品")}}});
              });
    server.on("GET", QStringLiteral("/api/admin/goods/brands"),
              [](const RecordedRequest &) { return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("渴望")}}}); });
    server.on("GET", QStringLiteral("/api/admin/goods/groups"), [](const RecordedRequest &) { return ok(QJsonArray{}); });
    server.on("GET", QStringLiteral("/api/admin/goods/match-food"), matchFood);
}

const standin::Area registered("shop", install);

} // namespace
