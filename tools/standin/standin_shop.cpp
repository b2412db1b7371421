// Stand-in shop goods: the world's goods ("goods") in pages, its categories,
// brands and groups, and the search of goods by a food's name.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Serves the admin goods endpoints from the shared goods array: a paged list, a search by food
// text, and small fixed lists of categories, brands and groups. Both the list and the search read
// the same array on each request and wrap their result in the same code-and-data envelope. The
// route handlers hold the state by reference, so it has to outlive the server's use of them.
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

Answer goodsPage(standin::State &state, const RecordedRequest &r)
{
    // Missing, non-numeric or non-positive numbers become 1, since toInt gives 0 for text it can't
    // parse.
    const int page = qMax(1, r.queryValue("page_num").toInt());
    const int size = qMax(1, r.queryValue("page_size").toInt());
    const QJsonArray &all = standin::sampleGoods(state);
    QJsonArray out;
    // Page 2 of size 3 starts at index 3 and takes 3, 4 and 5; a page past the end gives an empty
    // array.
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && out.size() < size; ++i)
        out.append(all.at(i));
    return ok(out);
}

// The goods whose name holds the text, or whose brand the text names.
Answer matchFood(standin::State &state, const RecordedRequest &r)
{
    const QString text = r.queryValue("text").trimmed();
    QJsonArray list;
    for (const QJsonValue &v : standin::sampleGoods(state)) {
        const QJsonObject g = v.toObject();
        if (g.value("status").toInt() != 1)
            continue;
        const QString brand = g.value("brand").toString();
        // The test runs both ways: "渴望 鸡肉" is in no seeded name but contains the brand 渴望, so that
        // brand's goods still match. An empty brand is ruled out first because it is contained in
        // whatever text was sent.
        if (g.value("name").toString().contains(text, Qt::CaseInsensitive) || (!brand.isEmpty() && text.contains(brand)))
            list.append(g);
    }
    return ok(QJsonObject{{"list", list}});
}

void install(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/goods"), [&state](const RecordedRequest &r) { return goodsPage(state, r); });
    server.on("GET", QStringLiteral("/api/admin/goods/categories"),
              [](const RecordedRequest &) {
                  return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("主粮")}},
                                       QJsonObject{{"id", 2}, {"name", QStringLiteral("用品")}}});
              });
    server.on("GET", QStringLiteral("/api/admin/goods/brands"),
              [](const RecordedRequest &) { return ok(QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("渴望")}}}); });
    server.on("GET", QStringLiteral("/api/admin/goods/groups"), [](const RecordedRequest &) { return ok(QJsonArray{}); });
    server.on("GET", QStringLiteral("/api/admin/goods/match-food"),
              [&state](const RecordedRequest &r) { return matchFood(state, r); });
}

const standin::Area registered("shop", install);

} // namespace
