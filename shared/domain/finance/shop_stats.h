#pragma once
// The shop's statistics as the analytics views compute them from the latest
// orders (the goods ranking and the e-commerce figures) and the texts and
// readings of their figures.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace finance {

// Whole yuan, halves away from zero, "," between groups of three: 1234567.5 → "1,234,568";
// the "too large" text for an amount whose whole yuan 64 bits do not hold.
QString fmtMoney(double x);
// (`figure::wholeYuan` puts "¥" before it, or shows the "too large" text alone.)
// The tone of a change text: "+…" up, "-…" down, anything else neutral.
enum class RateTone { up, down, neutral };
RateTone rateTone(const QString &change);
// A number as it is, a numeric text parsed, else 0.
double dnum(const QJsonValue &v);

struct GoodsEntry {
    QString name;
    double amount = 0;
    std::optional<qint64> quantity = 0; // none once the sum passes 64 bits
};
// The goods of the orders by amount sold, largest first; orders of status 4 are left out.
QList<GoodsEntry> goodsRanking(const QList<QJsonObject> &orders);

struct EcommerceFigures {
    int orders = 0;
    int dealt = 0; // status 1, 2 or 3
    double gmv = 0;
    double average = 0;
    double refunds = 0;
    int paid = 0;      // status above 0
    int shipped = 0;   // status 2 or 3
    int completed = 0; // status 3
};
EcommerceFigures ecommerceFigures(const QList<QJsonObject> &orders);

// The visit trend: the chosen series ("pv", "uv", "consult") read as numbers.
QList<double> trendSeries(const QJsonObject &trend, int metric);
// The dates as axis labels: a text longer than 9 characters from its sixth on.
QStringList trendLabels(const QJsonObject &trend);
// No dates, or only zero values.
bool trendEmpty(const QStringList &labels, const QList<double> &values);

} // namespace finance
