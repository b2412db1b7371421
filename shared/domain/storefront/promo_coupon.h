#pragma once
// The shop's coupon templates read into one record, their rule line, and the
// picker rows the designer's coupon panels show.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace storefront {

struct PromoCoupon {
    std::optional<qint64> templateId;
    QString name;
    int kind = 2; // 1 amount off above a threshold, 2 amount off without one, 3 a discount rate
    qint64 amountFen = 0;
    double rate = 0; // tenths of the price: 8.8 means the buyer pays 88 %
    qint64 maxOffFen = 0;
    qint64 thresholdFen = 0;
    int validType = 0; // 1 days after claiming, 2 between fixed times
    qint64 endMs = 0;
};

PromoCoupon readCoupon(const QJsonValue &raw);
// Fen of map[key + "_fen"], else of map[key] in yuan ("¥", "," allowed); none when unreadable.
std::optional<qint64> fenOf(const QJsonObject &map, const QString &key);
// Yuan: 12, 12.5, 12.05.
QString fenText(qint64 fen);
// "满 100 减 20", "无门槛 5 元", "满 200 打 8.8 折 封顶 50 元", "9 折".
QString couponRuleText(const PromoCoupon &c);

struct CouponRefRow {
    bool active = true;
    QString big;  // the face amount
    qint64 id = 0;
    QString name;
    QString sub;  // the rule line
    QString unit; // "折" or "¥"
};
// One row per coupon map with a valid id, at `nowMs`.
QList<CouponRefRow> couponRefRows(const QList<QJsonObject> &coupons, qint64 nowMs);

} // namespace storefront
