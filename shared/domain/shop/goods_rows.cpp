/*
 * Turns raw goods fields into what the goods list and detail show. Images and specs share one
 * reader that takes a list or its JSON text, while amounts go through the same formatter as
 * orders, so both screens show money alike.
 */
#include "shared/domain/shop/goods_rows.h"

#include "shared/domain/shop/order_rows.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace shop {

namespace {

// Blank text, broken JSON and JSON that is not an array all give an empty list, so callers need no
// error path.
QJsonArray listOrJsonList(const QJsonValue &v)
{
    if (v.isArray())
        return v.toArray();
    if (!v.isString())
        return {};
    const QString t = text::trim(v.toString());
    if (t.isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
    return doc.isArray() ? doc.array() : QJsonArray();
}

} // namespace

QString goodsYuan(const QJsonValue &v)
{
    return orderYuan(v);
}

bool goodsIsOnSale(const QJsonObject &goods)
{
    return mapInt(goods, QStringLiteral("status")) == 1;
}

// One entry per element, so positions match the stored list.
QStringList goodsImages(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : listOrJsonList(v))
        out << json::textOrEmpty(e);
    return out;
}

// Elements that are not objects are skipped. Values "红" and "白" become "红 / 白"; a "values" that is
// not an array gives an empty text.
QList<GoodsSpec> goodsSpecs(const QJsonValue &v)
{
    QList<GoodsSpec> out;
    for (const QJsonValue &e : listOrJsonList(v)) {
        if (!e.isObject())
            continue;
        const QJsonObject m = e.toObject();
        QStringList values;
        for (const QJsonValue &value : m.value(QStringLiteral("values")).toArray())
            values << json::textOrEmpty(value);
        out.append({mapStr(m, QStringLiteral("name"), QStringLiteral("规格")), values.join(QStringLiteral(" / "))});
    }
    return out;
}

} // namespace shop
