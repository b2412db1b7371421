#pragma once
// Readers of the shop's order maps, as loose as the service that sends them:
// the state key and its label, the delivery type, the pick-up code (typed or
// scanned from the buyer's QR code), the pick-up point, the status chips of the
// orders list with the query keys each one sends, and the flattening of an
// order-detail answer. None of them throws.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace shop {

// One of "unpaid", "to_ship", "to_pickup", "to_receive", "done", "cancelled",
// "refunding", "refunded", "refund_failed". A non-map counts as an empty map.
QString orderStatusKey(const QJsonValue &order);
QString orderStatusLabel(const QString &key);
QString orderStatusText(const QJsonValue &order);

// 2 (self pick-up) when the order's "delivery_type" (or the bare value) reads 2, else 1 (express).
int deliveryTypeOf(const QJsonValue &orderOrValue);
QString deliveryTypeLabel(const QJsonValue &orderOrValue);
bool isPickupOrder(const QJsonValue &orderOrValue);
bool isAwaitingPickup(const QJsonValue &order);

// "退款失败", "有退款" or none: the refund beside a state that does not say it.
std::optional<QString> extraRefundTag(const QJsonObject &order);

// The order's "pickup_code" (or the bare value) when it is 4 to 8 digits, else "".
QString pickupCodeOf(const QJsonValue &orderOrValue);

struct PickupScan {
    QString code;
    QString orderNo; // "" for a bare code
    bool operator==(const PickupScan &) const = default;
};
// "pickup:<order no>:<code>" or a bare 4 to 8 digit code.
std::optional<PickupScan> parsePickupQr(const QString &text);

struct PickupPoint {
    std::optional<qint64> id;
    QString name;
    QString address;
    QString hours;
    QString phone;
    std::optional<double> lat;
    std::optional<double> lng;

    QJsonObject toJson() const;
};
std::optional<PickupPoint> readPickupPoint(const QJsonValue &v);
// Address and hours, the non-empty ones joined with " · ".
QString pickupPointLine(const PickupPoint &point);
// Name and line of the order's pick-up point; "" when it names none.
QString pickupPointText(const QJsonObject &order);

// A status filter of the orders list: undefined for all orders, an integer 0
// to 4, or the text "pickup".
using OrderFilter = QJsonValue;
struct OrderChip {
    QString label;
    OrderFilter value;
};
QList<OrderChip> orderChips(bool pickupOn);
QJsonObject orderListQuery(const OrderFilter &filter, bool pickupOn);

// The non-empty parts joined with `sep`.
QString joinNonEmpty(const QStringList &parts, const QString &sep);

// The order of an order-detail answer that wraps it under "order", with the
// answer's other entries over it; any other answer unchanged.
QJsonObject flattenOrderDetail(const QJsonObject &answer);

} // namespace shop
