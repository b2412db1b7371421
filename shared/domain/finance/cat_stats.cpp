/*
 * Turns loosely typed cat records into chart and list data: births per month, variety shares, a
 * split by sex, and the texts of ranking rows. The functions keep no shared state, and each works
 * only on what it is given. varietyShares and sexCounts therefore count whatever list they
 * receive; narrowing it with catsInHouse is the caller's step and has to come first. Two counters
 * work in two passes: a first loop gathers raw counts, and varietyShares then sorts, cuts and
 * scales them.
 */
#include "shared/domain/finance/cat_stats.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace finance {

MonthBirths birthsByMonth(const QList<QJsonObject> &cats, const QDate &today)
{
    MonthBirths out;
    QList<QDate> months;
    // Anchored on the 1st, so addMonths never has to shorten a day such as the 31st. With today in
    // February 2024, i = 5 gives September 2023 and i = 0 gives February itself.
    const QDate first(today.year(), today.month(), 1);
    for (int i = 5; i >= 0; --i)
        months << first.addMonths(-i);
    for (const QDate &m : months) {
        out.labels << QString::number(m.month()) + QStringLiteral("月");
        out.counts << 0;
    }
    for (const QJsonObject &cat : cats) {
        const qint64 birthday = mapInt(cat, QStringLiteral("birthday"));
        // A birthday below 1 stands for none recorded.
        if (birthday < 1)
            continue;
        // The number is first tried as an encoded calendar date; only when that gives no valid day
        // is it read as an instant and placed on its Beijing day.
        QDate day = CalendarDate::decode(birthday).value_or(QDate());
        if (!day.isValid())
            day = CalendarDate::beijingDay(birthday);
        // The year is compared too, or a birth in the same month of an earlier year would be
        // counted. A day outside the six months matches no slot and is dropped.
        for (int i = 0; i < months.size(); ++i)
            if (months.at(i).year() == day.year() && months.at(i).month() == day.month()) {
                out.counts[i] += 1;
                out.any = true;
            }
    }
    return out;
}

QList<VarietyShare> varietyShares(const QList<QJsonObject> &cats)
{
    const int total = cats.isEmpty() ? 1 : int(cats.size());
    QList<VarietyShare> shares;
    // Variety name to its index in shares. The indexes go stale once the list is sorted, so the
    // map is used only in the counting loop.
    QHash<QString, qsizetype> at;
    for (const QJsonObject &cat : cats) {
        const QString name = mapStr(cat, QStringLiteral("variety"), QStringLiteral("未分类"));
        auto it = at.find(name);
        if (it == at.end()) {
            it = at.insert(name, shares.size());
            shares << VarietyShare{name, 0, {}, 0};
        }
        ++shares[*it].count;
    }
    // Stable, so varieties of equal count keep the order of their first cat, which also settles
    // who makes the cut to five.
    std::stable_sort(shares.begin(), shares.end(), [](const VarietyShare &a, const VarietyShare &b) { return a.count > b.count; });
    if (shares.size() > 5)
        shares = shares.mid(0, 5);
    const int largest = shares.isEmpty() ? 1 : shares.first().count;
    for (VarietyShare &s : shares) {
        // The divisor is all cats, including those of varieties cut off above, so the percents can
        // add up to less than 100. 1 of 3 gives "33%".
        s.percent = QString::number(std::llround(s.count * 100.0 / total)) + u'%';
        // With a largest count of 40, a single cat would get 0.025 and is raised to 0.05.
        s.fraction = std::clamp(double(s.count) / largest, 0.05, 1.0);
    }
    return shares;
}

bool inHouse(const QJsonObject &cat)
{
    // Category 5 decides first, whatever the death field holds.
    if (mapInt(cat, QStringLiteral("category")) == 5)
        return false;
    // A death is recorded as a day or a moment, 1 or more; a text that is no number counts too.
    const QJsonValue died = cat.value(QStringLiteral("deceased_at"));
    // Only a blank text or "0" means alive here. Any other text counts as a death, even "-1",
    // while the number -1 below does not.
    if (died.isString()) {
        const QString t = died.toString().trimmed();
        return t.isEmpty() || t == u"0";
    }
    return mapInt(cat, QStringLiteral("deceased_at")) < 1;
}

QList<QJsonObject> catsInHouse(const QList<QJsonObject> &cats)
{
    QList<QJsonObject> out;
    for (const QJsonObject &cat : cats)
        if (inHouse(cat))
            out << cat;
    return out;
}

SexCounts sexCounts(const QList<QJsonObject> &cats)
{
    SexCounts c;
    c.total = int(cats.size());
    for (const QJsonObject &cat : cats) {
        const qint64 sex = mapInt(cat, QStringLiteral("sex"));
        // The comparison adds 0 or 1. A cat of any other sex value is only in the total, so the
        // two counts need not add up to it.
        c.males += sex == 1;
        c.females += sex == 2;
    }
    return c;
}

QString viewedTitle(const QJsonObject &cat, int index)
{
    const QString name = mapStr(cat, QStringLiteral("cat_name"), QStringLiteral("宠物"));
    // The index is zero-based: 2 gives "3 · " before the name, 3 gives the name alone.
    return index < 3 ? QString::number(index + 1) + QStringLiteral(" · ") + name : name;
}

QString viewedSubtitle(const QJsonObject &cat)
{
    QStringList parts;
    const qint64 shares = mapInt(cat, QStringLiteral("share_count"));
    const qint64 favorites = mapInt(cat, QStringLiteral("favorite_count"));
    if (shares > 0)
        parts << QStringLiteral("分享 ") + QString::number(shares);
    if (favorites > 0)
        parts << QStringLiteral("收藏 ") + QString::number(favorites);
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(" · "));
}

QString breedingSubtitle(const QJsonObject &plan)
{
    return mapStr(plan, QStringLiteral("stud_cat_name"), QStringLiteral("—")) + QStringLiteral(" × ") +
           mapStr(plan, QStringLiteral("dam_cat_name"), QStringLiteral("—"));
}

QString breedingTrailing(const QJsonObject &plan)
{
    return QString::number(mapInt(plan, QStringLiteral("view_count"))) + QStringLiteral(" 看 · ") +
           QString::number(mapInt(plan, QStringLiteral("expect_count"))) + QStringLiteral(" 期待");
}

} // namespace finance
