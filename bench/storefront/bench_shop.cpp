// The shop catalogues' costs:
// 1. The goods catalogue's load (1,000 goods in five pages, the categories,
//    brands and groups, 100 running promotions) with every answer 100 ms late:
//    the time as a multiple of one round trip (the pages come one after another,
//    the other reads beside them).
// 2. Link texts over the loaded catalogue: time per link, over links of every
//    goods kind, found and not found.
//
//   build/bench/bench_shop [rounds]

#include "bench/bench_timing.h"
#include "desktop/app/backend/backend.h"
#include "desktop/app/care/goods_catalog.h"
#include "tests/support/await.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QJsonArray>

#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr int kLateMs = 100;

    BackendFixture f;
    f.server.on("GET", "/api/admin/goods", [](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt();
        QJsonArray rows;
        for (int i = 0; i < 200; ++i) {
            const int id = (page - 1) * 200 + i + 1;
            rows.append(QJsonObject{{"id", id}, {"name", QStringLiteral("商品 %1").arg(id)}, {"status", id % 9 ? 1 : 0},
                                    {"category_id", 1 + id % 20}, {"brand_id", 1 + id % 30}, {"group_ids", QJsonArray{1 + id % 10}}});
        }
        return Answer::json(QJsonObject{{"data", rows}}).delayed(kLateMs);
    });
    const auto named = [](int n, const char *prefix) {
        QJsonArray out;
        for (int i = 1; i <= n; ++i)
            out.append(QJsonObject{{"id", i}, {"name", QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i)}});
        return out;
    };
    f.server.on("GET", "/api/admin/goods/categories", Answer::json(QJsonObject{{"data", named(20, "分类")}}).delayed(kLateMs));
    f.server.on("GET", "/api/admin/goods/brands", Answer::json(QJsonObject{{"data", named(30, "品牌")}}).delayed(kLateMs));
    f.server.on("GET", "/api/admin/goods/groups", Answer::json(QJsonObject{{"data", named(10, "分组")}}).delayed(kLateMs));
    QJsonArray promos;
    for (int i = 0; i < 100; ++i)
        promos.append(QJsonObject{{"goods_id", 1 + i * 7}, {"price_fen", 990 + i}, {"end_at", "2099-01-01T00:00:00Z"}});
    f.server.on("GET", "/api/admin/promotions", Answer::json(QJsonObject{{"data", promos}}).delayed(kLateMs));

    // One page of goods read alone: the round trip as the client meets it (the answer's own making,
    // sending and reading with the 100 ms).
    const double tripMs = bench::medianMs(rounds, [] {
        const QJsonObject query{{"page_num", 1}, {"page_size", 200}};
        await(Backend::list(QStringLiteral("/api/admin/goods"), query));
    });
    GoodsCatalog &c = GoodsCatalog::instance();
    const double loadMs = bench::medianMs(rounds, [&c] { await(c.ensure(true)); });
    std::printf("goods catalogue, 1000 goods + lists + 100 promotions, %d ms per answer: %.0f ms = %.2f round trips "
                "of %d ms, %.2f of one page read alone (%.1f ms)\n",
                kLateMs, loadMs, loadMs / kLateMs, kLateMs, loadMs / tripMs, tripMs);

    struct Link {
        QString type;
        QJsonObject query;
    };
    QList<Link> links;
    for (int i = 0; i < 2000; ++i) {
        links.append({QStringLiteral("goods"), QJsonObject{{"id", 1 + i % 1100}}});
        links.append({QStringLiteral("goods_category"), QJsonObject{{"category_id", 1 + i % 25}}});
        links.append({QStringLiteral("goods_brand"), QJsonObject{{"brand_id", QString::number(1 + i % 35)}}});
        links.append({QStringLiteral("goods_group"), QJsonObject{{"group_id", 1 + i % 12}}});
        links.append({QStringLiteral("goods_search"), QJsonObject{{"keyword", QStringLiteral("猫粮")}}});
    }
    qint64 chars = 0;
    const double perLinkNs = bench::medianNs(rounds, [&] {
                                 for (const Link &l : links)
                                     chars += c.linkText(l.type, QString(), l.query).size();
                             })
        / links.size();
    std::printf("link texts over the loaded catalogue, %lld links: %.2f µs per link (%lld chars)\n",
                (long long)links.size(), perLinkNs / 1000, (long long)chars);
    return 0;
}
