#pragma once
// How an order's amount came about, in whole fen: the money lines of the order
// detail, the per-item pay and refund lines, and the refund and after-sale
// records gathered from the several lists the service may send. Unreadable
// money counts as 0, unreadable lists as empty; nothing throws. An amount of 9e15
// fen or more (past a double's whole numbers), and a sum or product that 64 bits
// cannot hold, is never wrapped nor 0: its line carries the "too large" note.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace shop {

struct OrderMoneyLine {
    // "goods", "original", "discount", "coupon", "freight", "points", "refunded" or "total".
    QString key;
    QString label;
    qint64 fen = 0; // deductions are negative
    QString note;   // shown instead of the amount when set
    bool isTotal = false;
    bool isRefund = false;

    QString toString() const;
};

// The order's goods lines: "items" as a list or as the JSON text of one; elements that are not maps
// are left out. Every view of an order's goods (its list, its count, its money lines) reads them here.
QList<QJsonObject> orderItems(const QJsonObject &order);
QList<OrderMoneyLine> orderMoneyLines(const QJsonObject &order, bool isPickup);
// "¥19.99", "−¥20", or the note.
QString orderMoneyText(const OrderMoneyLine &line);
std::optional<qint64> orderPaidFen(const QJsonObject &order);
// None when the refunds add up past what 64 bits hold.
std::optional<qint64> orderRefundedFen(const QJsonObject &order);
QString orderCouponName(const QJsonObject &order);
// The entry key + "_fen" when it reads as a number, else the entry key in yuan; 0 when
// neither reads, none when too large.
std::optional<qint64> fenOfMoney(const QJsonObject &map, const QString &key);
// An item's unit price ("price_fen", else "price" in yuan) and its line: "total_amount" (or
// "total_amount_fen") when given, else the unit price times the quantity. Every view of an
// item and the goods sum read an item through these.
std::optional<qint64> itemPriceFen(const QJsonObject &item);
std::optional<qint64> itemListFen(const QJsonObject &item);
// "¥19.99", "−¥20", or the "too large" note.
QString fenMoneyText(std::optional<qint64> fen);
// Yuan without decimals when whole, else with two.
QString aftersaleMoney(const QJsonValue &yuan);
QString itemPayLine(const QJsonObject &item);
QString itemRefundLine(const QJsonObject &item);

struct RefundItem {
    QString name;
    qint64 quantity = 0;
    QString toString() const;
};

enum class RefundTone { amber, neutral, emerald, rose };

struct RefundRecord {
    QString id;
    double amount = 0; // yuan
    bool amountTooLarge = false;
    int type = 1;      // 1 refund only, 2 goods returned and refunded
    qint64 status = 0;
    QString statusText;
    QString channelText;
    QString source;
    QString sourceText;
    QString reason;
    QString description;
    int photoCount = 0;
    QString returnCompany;
    QString returnNo;
    QString failReason;
    QString rejectReason;
    QString closedReason;
    QString createdDate;  // Beijing day, yyyy-MM-dd, or ""
    QString refundedDate; // the same
    QList<RefundItem> items;

    // "¥30", or the "too large" note.
    QString amountText() const;
    QString subline() const;
    QString typeText() const;
    bool open() const;
};

QList<RefundRecord> refundRecordsOf(const QJsonObject &order);
RefundTone refundStatusColor(qint64 status);
bool isRefundOpen(qint64 status);

// The after-sale rows of an answer that belong to the order: rows naming
// another order are dropped, rows naming none are kept.
QList<QJsonObject> aftersalesOfOrder(const QList<QJsonObject> &rows, const QString &orderId);

} // namespace shop
