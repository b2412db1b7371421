/*
 * Prepares the rows of an income or expense breakdown for display and reads the labels, images and
 * amount of a single bookkeeping record. For the bars, compRows yields the rows, compMaximum finds
 * the longest one, and barFraction scales each amount against it, so the maximum must come from
 * the same rows. The remaining functions stand alone and answer missing fields with a fallback
 * text or an empty result.
 */
#include "shared/domain/finance/composition.h"

#include "shared/core/json/json_value.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace finance {

QList<QJsonObject> compRows(const QJsonValue &raw)
{
    return json::mapElements(raw);
}

double compMaximum(const QList<QJsonObject> &rows)
{
    // Starting from 0 means negative amounts never win; a list of only those gives 0, which
    // barFraction turns into an empty bar.
    double max = 0;
    for (const QJsonObject &r : rows)
        max = std::max(max, amountOf(r.value(QStringLiteral("amount"))));
    return max;
}

double barFraction(double amount, double maximum)
{
    if (maximum <= 0)
        return 0;
    // 10 of 1000 would be 0.01 and is drawn as 0.05. An amount of 0 gets that minimum as well, as
    // long as the maximum is positive.
    return std::clamp(amount / maximum, 0.05, 1.0);
}

QString percentText(const QJsonObject &row, double total)
{
    const QJsonValue p = row.value(QStringLiteral("percentage"));
    // Only a real number is taken; a percentage sent as text falls through to the calculation from
    // the total.
    if (p.isDouble())
        return figure::percent(p.toDouble());
    if (total > 0)
        return figure::percent(amountOf(row.value(QStringLiteral("amount"))) / total * 100);
    return {};
}

QJsonObject categoryLook(const QJsonObject &row)
{
    // Renames the row's prefixed fields to the plain keys of a category map.
    return QJsonObject{{QStringLiteral("color"), row.value(QStringLiteral("category_color"))},
                       {QStringLiteral("icon_code"), row.value(QStringLiteral("category_icon_code"))}};
}

QJsonObject drillParams(qint64 start, qint64 end, int type, std::optional<qint64> categoryId,
                        std::optional<QString> categoryName)
{
    // Type 1, category 7 and start 1000 give "drill-1-7-1000"; without a category the middle part
    // stays empty, "drill-1--1000". The end is not part of the id.
    QJsonObject p{{QStringLiteral("id"), QStringLiteral("drill-%1-%2-%3")
                                             .arg(type)
                                             .arg(categoryId ? QString::number(*categoryId) : QString())
                                             .arg(start)},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("start"), start},
                  {QStringLiteral("end"), end}};
    if (categoryId)
        p.insert(QStringLiteral("category_id"), *categoryId);
    if (categoryName)
        p.insert(QStringLiteral("category_name"), *categoryName);
    return p;
}

QString planLabel(const QJsonObject &plan)
{
    QStringList names;
    // The mother comes first. A parent that is no map or has no name is skipped, so one name can
    // stand alone without the "×".
    for (const char *key : {"mother", "father"}) {
        const QJsonValue v = plan.value(QString::fromLatin1(key));
        if (!v.isObject())
            continue;
        const QString name = mapStr(v.toObject(), QStringLiteral("name"));
        if (!name.isEmpty())
            names << name;
    }
    if (names.isEmpty())
        return QStringLiteral("繁育计划 #") + json::textOrEmpty(plan.value(QStringLiteral("id")));
    return names.join(QStringLiteral(" × "));
}

QString customerLabel(const QJsonObject &customer)
{
    for (const char *key : {"name", "nickname"}) {
        const QString s = mapStr(customer, QString::fromLatin1(key));
        if (!s.isEmpty())
            return s;
    }
    return QStringLiteral("客户 #") + json::textOrEmpty(customer.value(QStringLiteral("id")));
}

QStringList imageUrls(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &v : value.toArray()) {
        QString url;
        // For a map, "url" is the fallback handed to the reading of "image_url". Other kinds of
        // element leave the text empty and are dropped below.
        if (v.isString())
            url = v.toString();
        else if (v.isObject())
            url = mapStr(v.toObject(), QStringLiteral("image_url"), mapStr(v.toObject(), QStringLiteral("url")));
        if (!url.isEmpty())
            out << url;
    }
    return out;
}

QString recordAmount(const QJsonObject &record)
{
    // Type 1 is the income; any other type is signed as an expense.
    return signedMoney(record.value(QStringLiteral("amount")), mapInt(record, QStringLiteral("type")) == 1);
}

} // namespace finance
