#pragma once
// The loyalty levels' discount: typed in 折 (9.5 is 九五折), stored as a rate
// (0.95); older levels store the 折 value itself (9.5). And the body of a
// level's save.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace customers {

// The 折 text to edit: at most two decimals, trailing zeros dropped; empty for no discount.
QString discountZheOf(const QJsonValue &stored);
// "九五折", "九折", "9.25 折", "不打折", or "折扣填错了,点编辑重填".
QString discountLabelOf(const QJsonValue &stored);

// The rate to store for a typed 折 text: none for no discount (empty or 10);
// the refusal text for anything not above 0 and at most 10.
struct DiscountRate {
    std::optional<double> rate;
    QString refusal; // not empty: refused
};
DiscountRate discountRateFromZhe(const QString &typed);

// The body of a level's create or update from the sheet's values, or the refusal text.
std::variant<QJsonObject, QString> levelBody(const QJsonObject &values, const std::optional<QJsonObject> &existing);

} // namespace customers
