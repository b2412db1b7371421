#pragma once
// The texts of the goods list and the goods detail.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace shop {

// "¥" and yuan: whole amounts without decimals, others with two; 0 when unreadable.
QString goodsYuan(const QJsonValue &v);
bool goodsIsOnSale(const QJsonObject &goods);
// The addresses of "images": a list, or the JSON text of one.
QStringList goodsImages(const QJsonValue &v);

struct GoodsSpec {
    QString name;
    QString values;
    bool operator==(const GoodsSpec &) const = default;
};
// The map elements of "specs" (a list, or the JSON text of one): name and values joined with " / ".
QList<GoodsSpec> goodsSpecs(const QJsonValue &v);

} // namespace shop
