#pragma once
// The cats as statistics: births of the last six months, the varieties'
// shares, the sexes, and the texts of the viewed and breeding rankings.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace finance {

struct MonthBirths {
    QStringList labels; // "12月", "1月" …, oldest first
    QList<double> counts;
    bool any = false;
};
// The current month of `today` and the five before it.
MonthBirths birthsByMonth(const QList<QJsonObject> &cats, const QDate &today);

struct VarietyShare {
    QString name;
    int count = 0;
    QString percent;  // count / all cats, whole percent
    double fraction = 0; // count / the largest, at least 0.05
};
// The five largest varieties ("未分类" for none).
QList<VarietyShare> varietyShares(const QList<QJsonObject> &cats);

// The cats in the house: every living cat of the register but those gone to their new homes
// (category 5, "已有家长"), as the holding figures' 在养总数 counts them. The varieties, the sexes
// and the 在养总数 under them are of these cats; the births are of every cat of the register.
bool inHouse(const QJsonObject &cat);
QList<QJsonObject> catsInHouse(const QList<QJsonObject> &cats);

struct SexCounts {
    int males = 0, females = 0, total = 0;
};
SexCounts sexCounts(const QList<QJsonObject> &cats);

// "1 · 名字" for the first three, the name alone after.
QString viewedTitle(const QJsonObject &cat, int index);
// "分享 N · 收藏 M", one of them, or "—".
QString viewedSubtitle(const QJsonObject &cat);
QString breedingSubtitle(const QJsonObject &plan);
QString breedingTrailing(const QJsonObject &plan);

} // namespace finance
