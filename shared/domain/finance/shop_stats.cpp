/*
 * Computes the goods ranking and order totals from raw order maps, and reads visit trends into
 * plottable numbers and labels. Amounts in both order reports and in the trend go through dnum,
 * which accepts numbers and numeric texts. Each function makes its own pass over its input and
 * keeps nothing between calls, so the ranking and the totals agree only when given the same
 * orders.
 */
#include "shared/domain/finance/shop_stats.h"

#include "shared/core/json/json_value.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace finance {

QString fmtMoney(double x)
{
    return figure::grouped(x).value_or(figure::tooLargeMoney());
}

RateTone rateTone(const QString &change)
{
    // Only the first character is looked at, so "0%" and "—" are neutral.
    if (change.startsWith(u'+'))
        return RateTone::up;
    if (change.startsWith(u'-'))
        return RateTone::down;
    return RateTone::neutral;
}

double dnum(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    // A text that is no decimal counts as 0, while a number above is returned without a check that
    // it is finite.
    if (v.isString())
        return cat_money::decimalOf(v.toString()).value_or(0);
    return 0;
}

QList<GoodsEntry> goodsRanking(const QList<QJsonObject> &orders)
{
    QList<GoodsEntry> entries;
    // Goods name to its index in entries, so lines of the same name merge across orders, and
    // nameless ones merge under one default name. The indexes are valid only until the sort.
    QHash<QString, qsizetype> at;
    for (const QJsonObject &o : orders) {
        if (mapInt(o, QStringLiteral("status")) == 4)
            continue;
        for (const QJsonObject &line : json::mapElements(o.value(QStringLiteral("items")))) {
            const QString name = mapStr(line, QStringLiteral("goods_name"), QStringLiteral("商品"));
            auto it = at.find(name);
            if (it == at.end()) {
                it = at.insert(name, entries.size());
                entries << GoodsEntry{name, 0, 0};
            }
            entries[*it].amount += dnum(line.value(QStringLiteral("total_amount")));
            entries[*it].quantity = figure::add(entries[*it].quantity, mapInt(line, QStringLiteral("quantity")));
        }
    }
    // Amounts of opposite infinities add up to no number, which no order compares: it goes last.
    const auto key = [](double amount) { return std::isnan(amount) ? -qInf() : amount; };
    // NaN compares false with everything, which would break the strict ordering std::stable_sort
    // requires, hence the key. Goods of equal amount keep the order of their first sale.
    std::stable_sort(entries.begin(), entries.end(),
                     [&key](const GoodsEntry &a, const GoodsEntry &b) { return key(a.amount) > key(b.amount); });
    return entries;
}

EcommerceFigures ecommerceFigures(const QList<QJsonObject> &orders)
{
    EcommerceFigures f;
    f.orders = int(orders.size());
    for (const QJsonObject &o : orders) {
        const qint64 status = mapInt(o, QStringLiteral("status"));
        // The groups overlap: an order of status 3 raises dealt, paid, shipped and completed, one
        // of status 4 only paid.
        if (status >= 1 && status <= 3) {
            ++f.dealt;
            f.gmv += dnum(o.value(QStringLiteral("pay_price")));
        }
        // Refunds are added for every order, whatever its status.
        f.refunds += dnum(o.value(QStringLiteral("refund_price")));
        if (status > 0)
            ++f.paid;
        if (status == 2 || status == 3)
            ++f.shipped;
        if (status == 3)
            ++f.completed;
    }
    // Averaged over the dealt orders only: 300 from 3 of them is 100, however many others there
    // are.
    f.average = f.dealt > 0 ? f.gmv / f.dealt : 0;
    return f;
}

QList<double> trendSeries(const QJsonObject &trend, int metric)
{
    // Any metric other than 1 or 2 selects "pv".
    const QString key = metric == 1 ? QStringLiteral("uv") : metric == 2 ? QStringLiteral("consult") : QStringLiteral("pv");
    QList<double> out;
    for (const QJsonValue &v : trend.value(key).toArray())
        out << dnum(v);
    return out;
}

QStringList trendLabels(const QJsonObject &trend)
{
    QStringList out;
    for (const QJsonValue &v : trend.value(QStringLiteral("dates")).toArray()) {
        const QString d = json::textOrEmpty(v);
        // "2024-03-08" has 10 characters and becomes "03-08"; a label that is already short stays
        // whole.
        out << (d.size() > 9 ? d.mid(5) : d);
    }
    return out;
}

bool trendEmpty(const QStringList &labels, const QList<double> &values)
{
    // all_of is true for an empty list, so dates without values also count as an empty trend.
    return labels.isEmpty() || std::all_of(values.begin(), values.end(), [](double v) { return v == 0; });
}

} // namespace finance
