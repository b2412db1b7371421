#pragma once
// What the pick-up verification reads: the typed or scanned field text, the
// rows the lookup answers, and the texts of a candidate row.

#include "shared/domain/shop/order_helpers.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace shop {

// The field text without any white space (U+3000 included), read as a bare
// code or the QR form; none for an empty or unreadable text.
std::optional<PickupScan> readPickupInput(const QString &field);
// The map rows of the answer; with an order number, its rows first.
QList<QJsonObject> pickupLookupRows(const QJsonValue &answer, const QString &orderNo);
// The id of a row as text ("" without one): how rows are told apart.
QString pickupRowId(const QJsonObject &row);
// Contact name and phone, else "订单 #" and the id.
QString pickupRowTitle(const QJsonObject &row);
// Order number, agreed pick-up time, order day.
QString pickupRowMeta(const QJsonObject &row);
// The message asking to verify one known order.
QString pickupConfirmMessage(const QJsonObject &order);

} // namespace shop
