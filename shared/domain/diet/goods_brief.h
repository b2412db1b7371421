#pragma once
// A shop goods item as the service puts it inside diet data.

#include <QJsonObject>
#include <QString>
#include <optional>

struct GoodsBrief {
    qint64 goodsId = 0;
    QString name;
    QString image;
    std::optional<qint64> priceFen;
    bool onSale = true;
    std::optional<qint64> netWeightG;
    std::optional<qint64> skuId;
    QString skuText;

    static GoodsBrief fromJson(const QJsonObject &json);
    // A map whose brief has a goods id of 1 or more; anything else gives nothing.
    static std::optional<GoodsBrief> tryParse(const QJsonValue &value);
    QJsonObject toJson() const;
};
