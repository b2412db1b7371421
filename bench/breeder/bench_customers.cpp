// The customer list and the statistics computations.
//
// rows: 500 loaded customers, each given its kind (the list's grouping key)
// and its painted row (the row description and one paint into an image), per
// row; against reading three keys of each record.
// statistics: the goods ranking and the e-commerce figures over 300 orders, per
// order; the births, varieties and sexes over 500 cats, per cat; each against
// one pass that reads the same keys.
//
//   build/bench/bench_customers [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/customers/customer_list_view.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/customer_record.h"
#include "shared/domain/finance/cat_stats.h"
#include "shared/domain/finance/shop_stats.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <cstdio>

namespace {

// Builds fixed sets of customers, orders and cats, then times the list's row work and the
// statistics over them. Each measurement is a lambda that goes through a whole set, run by the
// shared median helper with the same number of rounds and divided by the set's size when printed.
// A plain read of some keys is timed first for each set and serves as the divisor of the ratios
// that follow.
QList<QJsonObject> customerRows(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i) {
        // Numbers come partly as text: customer 7 has id 8, 21 points, no visits, level 3 and a
        // total spent of "87.5".
        QJsonObject c{{"id", i + 1}, {"user_name", QStringLiteral("客户%1").arg(i)}, {"points", i * 3},
                      {"visit_count", i % 7}, {"last_visit", "2026-06-01"}, {"member_level", i % 4},
                      {"total_spent", QString::number(i * 12.5)}, {"tags", QJsonArray{"goods_buyer"}}};
        // Every fifth customer, 100 of the 500, has a cat; the others lack the key altogether
        // instead of holding an empty list.
        if (i % 5 == 0)
            c.insert("cats", QJsonArray{QJsonObject{{"id", i}, {"name", "糯米"}}});
        out << c;
    }
    return out;
}

// Each order has two items. The first takes one of 40 names and the second is the same goods
// throughout, so 300 orders hold 41 distinct names, one of them in every order. Every ninth order
// has a refund, and amounts appear both as numbers and as text.
QList<QJsonObject> orders(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out << QJsonObject{{"status", i % 5}, {"pay_price", 100 + i}, {"refund_price", i % 9 == 0 ? "20" : "0"},
                           {"items", QJsonArray{QJsonObject{{"goods_name", QStringLiteral("商品%1").arg(i % 40)},
                                                            {"total_amount", 50 + i % 30}, {"quantity", 1 + i % 3}},
                                                QJsonObject{{"goods_name", "猫砂"}, {"total_amount", "30"}, {"quantity", 2}}}}};
    return out;
}

// Birthdays go back three days per cat, so 500 cats cover 1,497 days, a little over four years.
// Sexes alternate and 12 varieties repeat.
QList<QJsonObject> cats(int n)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i)
        out << QJsonObject{{"sex", 1 + i % 2}, {"variety", QStringLiteral("品种%1").arg(i % 12)},
                           {"birthday", 1780000000000LL - qint64(i) * 86400000LL * 3}};
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // 15 rounds without an argument; zero, a negative number or text that is not a number gives 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    const QList<QJsonObject> rows = customerRows(500);
    // The view is never shown; it only turns a customer into the row description that gets
    // painted.
    CustomerListView view;
    // Has the size of the painted row and is not cleared in between, so each row is drawn over the
    // one before and no fill is timed.
    QImage image(340, 64, QImage::Format_ARGB32_Premultiplied);
    // Writes to a volatile cannot be left out, so the results added here have to be computed. The
    // sums are written in full because C++20 deprecates compound assignment on a volatile.
    volatile qint64 sink = 0;
    const double base = bench::medianNs(rounds, [&] {
        for (const QJsonObject &r : rows)
            sink = sink + mapInt(r, QStringLiteral("id")) + mapStr(r, QStringLiteral("user_name")).size() +
                   mapInt(r, QStringLiteral("member_level"));
    });
    const double grouping = bench::medianNs(rounds, [&] {
        for (const QJsonObject &r : rows)
            sink = sink + customers::custKind(r).key.size();
    });
    const double painting = bench::medianNs(rounds, [&] {
        for (const QJsonObject &r : rows) {
            // A painter is opened and closed for each row, and that cost is part of the row's
            // time.
            QPainter p(&image);
            entity_row::paintRow(p, QRectF(0, 0, 340, 64), view.row(r, false), ListDensity::standard, {});
        }
    });
    std::printf("rows (500 customers): read %.0f ns/row, kind %.0f ns/row (%.1fx), row and paint %.1f us/row (%.0fx)\n",
                base / 500, grouping / 500, grouping / base, painting / 500 / 1000, painting / base);

    const QList<QJsonObject> os = orders(300);
    // Reads the status and the number of items but nothing inside them, so going through the items
    // counts towards the ratio.
    const double orderBase = bench::medianNs(rounds, [&] {
        for (const QJsonObject &o : os)
            sink = sink + mapInt(o, QStringLiteral("status")) + o.value(QStringLiteral("items")).toArray().size();
    });
    const double orderStats = bench::medianNs(rounds, [&] {
        sink = sink + finance::goodsRanking(os).size() + finance::ecommerceFigures(os).dealt;
    });
    std::printf("statistics (300 orders): read %.0f ns/order, ranking and figures %.0f ns/order (%.1fx)\n",
                orderBase / 300, orderStats / 300, orderStats / orderBase);

    const QList<QJsonObject> cs = cats(500);
    // A fixed day keeps the births by month the same whenever the benchmark is run.
    const QDate today(2026, 6, 15);
    // The birthday is reduced to its remainder by 7 to keep the sum small; whole millisecond
    // values would add about 890,000,000,000,000 in each pass.
    const double catBase = bench::medianNs(rounds, [&] {
        for (const QJsonObject &c : cs)
            sink = sink + mapInt(c, QStringLiteral("sex")) + mapStr(c, QStringLiteral("variety")).size() +
                   mapInt(c, QStringLiteral("birthday")) % 7;
    });
    // Three separate computations over the full list share one sample, so the printed time per cat
    // is their sum.
    const double catStats = bench::medianNs(rounds, [&] {
        sink = sink + finance::birthsByMonth(cs, today).counts.size() + finance::varietyShares(cs).size() +
               finance::sexCounts(cs).males;
    });
    std::printf("statistics (500 cats): read %.0f ns/cat, births, varieties and sexes %.0f ns/cat (%.1fx)\n",
                catBase / 500, catStats / 500, catStats / catBase);
    return 0;
}
