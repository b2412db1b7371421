#pragma once
// The finance overview's composition (how a period's income or expense splits
// over the categories, with the drill into the transactions list) and the
// readers of a bookkeeping record's detail.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace finance {

// The map entries of a statistics list, in order; none for anything else.
QList<QJsonObject> compRows(const QJsonValue &raw);
// The largest row amount; 0 without a positive one.
double compMaximum(const QList<QJsonObject> &rows);
// The bar's share of the largest: at least 0.05 and at most 1; 0 when the maximum is 0.
double barFraction(double amount, double maximum);
// "33%" from a numeric "percentage", else from the total; empty without either.
QString percentText(const QJsonObject &row, double total);
// The category map a statistics row or a record stands for ("color", "icon_code").
QJsonObject categoryLook(const QJsonObject &row);

// The transactions list's parameters for a drill from the composition.
QJsonObject drillParams(qint64 start, qint64 end, int type, std::optional<qint64> categoryId = std::nullopt,
                        std::optional<QString> categoryName = std::nullopt);

// A record's detail.
// "母 × 父", one of them, or "繁育计划 #id".
QString planLabel(const QJsonObject &plan);
// "name", else "nickname", else "客户 #id".
QString customerLabel(const QJsonObject &customer);
// The voucher addresses: texts as they are, maps by "image_url" or "url"; empty ones dropped.
QStringList imageUrls(const QJsonValue &value);
// "+¥80.00" for income, "-¥1,234.50" for expense.
QString recordAmount(const QJsonObject &record);

} // namespace finance
