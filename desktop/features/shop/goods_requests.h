#pragma once
// The requests of the goods views: the detail read with its number forms, the
// freight templates, the shop's pick-up switch and the delivery save.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/shop/goods_delivery.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

// GET "/api/admin/goods/<id>", read from the answer's bytes and unwrapped.
QCoro::Task<ojson::Map> loadGoodsRecord(QString id);
// GET "/api/admin/shipping/templates"; failures reach the caller.
QCoro::Task<QList<shop::TemplateRow>> loadShippingTemplates();
// The shop's "enabled" when it is a boolean; none otherwise and on any failure.
QCoro::Task<std::optional<bool>> loadPickupEnabled();
// Reads the record again and writes it whole with the freight keys laid over
// it, then tells `RecordChanges::goods` with that record. Throws DeliveryRefusal ("服务还不支持这几项", "商品信息没读全", "这件商品的规格没读全")
// before anything is written; request failures reach the caller.
QCoro::Task<> saveGoodsDelivery(QString id, shop::FreightForm form, QSet<QString> changed);
