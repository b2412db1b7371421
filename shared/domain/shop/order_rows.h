#pragma once
// The texts of the orders list and the order detail: money, row title and
// subtitle, the variant of an item (size, colour), the timeline, the status tone.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace shop {

// Yuan: whole numbers without decimals, others with two; 0 when unreadable; the "too large"
// text when its fen 64 bits do not hold.
QString orderMoney(const QJsonValue &yuan);
// "¥" and `orderMoney`, or the "too large" text alone.
QString orderYuan(const QJsonValue &yuan);
// The first of the keys whose text is not empty, else "".
QString firstText(const QJsonObject &order, const QStringList &keys);
// "pay_price", else "total_amount", else "total_price", as given.
QString orderListAmount(const QJsonObject &order);
QString orderRowTitle(const QJsonObject &order);
QString orderRowSubtitle(const QJsonObject &order);
// The order number, else "订单 #" and the id.
QString orderHeading(const QJsonObject &order);
// A variant sent as a JSON object is reduced to its values joined with " · ".
QString orderSpecText(const QString &spec);

struct TimelineEntry {
    QString label;
    QString date;
    bool operator==(const TimelineEntry &) const = default;
};
QList<TimelineEntry> orderTimeline(const QJsonObject &order);

enum class OrderTone { amber, accent, blue, emerald, rose, neutral };
OrderTone orderStatusTone(const QString &key);

} // namespace shop
