/*
 * Parses feeding summaries, for one cat or for a whole plane, into typed values. Both summary
 * types take the same route: proteinList for the proteins, then readCurrentFoods for the custom
 * foods, current foods and anchor; the plane adds its cat ids and the per-cat matrix. Counts and
 * times go through diet_read, which turns unreadable input into 0 or nothing. Freshness is
 * computed from the anchor against Clock at each call, so the answer can change while the summary
 * stays the same.
 */
#include "shared/domain/diet/diet_summary.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <cmath>

namespace {

QString textOrEmpty(const QJsonValue &v)
{
    return json::textOrEmpty(v);
}

QList<ProteinStat> proteinList(const QJsonObject &json)
{
    QList<ProteinStat> out;
    for (const QJsonObject &o : jsonread::mapList(json, QStringLiteral("proteins"))) {
        ProteinStat s = ProteinStat::fromJson(o);
        // An entry without a code or with a count below 1 says nothing about what was fed, so it
        // is dropped here; ProteinStat::fromJson itself rejects nothing.
        if (!s.code.isEmpty() && s.count > 0)
            out.append(std::move(s));
    }
    return out;
}

// A count that stays unknown when missing or null.
std::optional<qint64> countOrNone(const QJsonValue &v)
{
    // Absence must be caught before count(), which would turn it into 0 and make "unknown" look
    // like "no cats".
    if (json::isAbsent(v))
        return std::nullopt;
    return diet_read::count(v);
}

// The custom foods, the current foods and their anchor, read alike for one cat and for a plane.
template <typename Summary> void readCurrentFoods(const QJsonObject &json, Summary &s)
{
    // Works for any type with these three members, so both summary types must keep the same names
    // and types for them.
    s.custom = CustomFoodStat::listFrom(json.value(QStringLiteral("custom")));
    s.current = DietCurrentFood::listFrom(json.value(QStringLiteral("current")));
    s.currentAnchorAt = diet_read::msToDate(json.value(QStringLiteral("current_anchor_at")));
}

bool _isFresh(const std::optional<QDateTime> &anchor)
{
    // Without an anchor the age is unknown, which counts as not fresh.
    if (!anchor)
        return false;
    // Thirty days of 24 hours to the millisecond is still fresh.
    constexpr qint64 kWindowMs = 2'592'000'000;
    // Compares instants, so the time zone does not matter. An anchor in the future gives a
    // negative age and passes.
    return Clock::instance().now().toMSecsSinceEpoch() - anchor->toMSecsSinceEpoch() <= kWindowMs;
}

} // namespace

namespace diet_read {

qint64 count(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return 0;
    if (v.isDouble())
        return jsonread::integerOf(v).value_or(0);
    // Text must be a whole decimal integer once trimmed: the number 3.7 gives 3, but the text
    // "3.7" gives 0.
    return integer_text::decimal(text::trim(json::textForm(v))).value_or(0);
}

std::optional<QDateTime> msToDate(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    // Stays empty when the value's text is no finite decimal, and then no date results.
    std::optional<double> n;
    if (json::isInteger(v))
        n = double(v.toInteger());
    else if (v.isDouble())
        n = v.toDouble();
    else
        n = jsonread::finiteDecimal(json::textForm(v));
    // Zero and negative values mean no time, not 1970 or earlier.
    if (!n || !std::isfinite(*n) || *n <= 0)
        return std::nullopt;
    // The size tells the unit: 1700000000 is below 10^11 and becomes 1700000000000, while
    // 1700000000000 is kept. A millisecond instant before March 1973 would therefore be taken for
    // seconds.
    double ms = *n < 1e11 ? *n * 1000 : *n;
    // Cut after scaling, so a fraction of a second survives as milliseconds: 1700000000.5 gives
    // 1700000000500.
    ms = std::trunc(ms);
    // Beyond the range of dates there is no instant to show.
    if (ms > 8.64e15)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(ms));
}

} // namespace diet_read

ProteinStat ProteinStat::fromJson(const QJsonObject &json)
{
    return {textOrEmpty(json.value(QStringLiteral("code"))),
            diet_read::count(json.value(QStringLiteral("count"))),
            diet_read::msToDate(json.value(QStringLiteral("last_at")))};
}

CustomFoodStat CustomFoodStat::fromJson(const QJsonObject &json)
{
    CustomFoodStat s;
    // Trimmed here so that listFrom's empty test also catches names made of blanks.
    s.name = text::trim(textOrEmpty(json.value(QStringLiteral("name"))));
    s.count = diet_read::count(json.value(QStringLiteral("count")));
    s.lastAt = diet_read::msToDate(json.value(QStringLiteral("last_at")));
    s.catsCovered = countOrNone(json.value(QStringLiteral("cats_covered")));
    return s;
}

QList<CustomFoodStat> CustomFoodStat::listFrom(const QJsonValue &value)
{
    QList<CustomFoodStat> out;
    for (const QJsonObject &o : jsonread::mapElements(value)) {
        CustomFoodStat s = fromJson(o);
        if (!s.name.isEmpty() && s.count > 0)
            out.append(std::move(s));
    }
    return out;
}

CatProteinCounts CatProteinCounts::fromJson(const QJsonObject &json)
{
    CatProteinCounts c;
    c.catId = textOrEmpty(json.value(QStringLiteral("cat_id")));
    const QJsonValue counts = json.value(QStringLiteral("counts"));
    // Counts that are not an object leave the map empty. Zero counts are kept, unlike in the
    // protein list.
    if (counts.isObject()) {
        const QJsonObject o = counts.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            c.counts.insert(it.key(), diet_read::count(it.value()));
    }
    return c;
}

DietCurrentFood DietCurrentFood::fromJson(const QJsonObject &json)
{
    // The entry names the food keys without their "food_" prefix.
    QJsonObject extra;
    static const std::pair<const char *, const char *> aliases[] = {
        {"kind", "food_kind"},   {"style", "food_style"}, {"brand", "food_brand"},
        {"name", "food_name"},   {"pack", "food_pack"},   {"custom", "food_custom"},
        {"meals", "food_meals"}, {"free", "food_free"},   {"grams", "food_grams"},
    };
    for (const auto &[shortKey, longKey] : aliases) {
        const QString k = QLatin1String(shortKey);
        // Tests for the key, not for a value, so a null is handed on as null and a missing key
        // stays missing.
        if (json.contains(k))
            extra.insert(QLatin1String(longKey), json.value(k));
    }
    const QJsonValue proteins = json.value(QStringLiteral("proteins"));
    // A missing or null protein list becomes an empty one, so the parser below finds a list in
    // both cases.
    extra.insert(QStringLiteral("food_proteins"), json::isAbsent(proteins) ? QJsonValue(QJsonArray()) : proteins);
    QJsonValue goods = json.value(QStringLiteral("goods_id"));
    // The short key wins unless it is missing or null. The check below leaves the key out when the
    // fallback is missing too, but passes on a null found there.
    if (json::isAbsent(goods))
        goods = json.value(QStringLiteral("food_goods_id"));
    if (!goods.isUndefined())
        extra.insert(QStringLiteral("food_goods_id"), goods);

    DietCurrentFood f;
    // A food that cannot be parsed becomes the empty food; the entry keeps its time and cat count
    // and stays in the list.
    f.food = FoodRecordExtra::tryParse(extra).value_or(FoodRecordExtra::empty());
    f.at = diet_read::msToDate(json.value(QStringLiteral("at")));
    f.cats = countOrNone(json.value(QStringLiteral("cats")));
    return f;
}

QList<DietCurrentFood> DietCurrentFood::listFrom(const QJsonValue &value)
{
    QList<DietCurrentFood> out;
    // No entry is filtered by content, so the result has one food for each object in the list.
    for (const QJsonObject &o : jsonread::mapElements(value))
        out.append(fromJson(o));
    return out;
}

CatDietSummary CatDietSummary::fromJson(const QJsonObject &json)
{
    CatDietSummary s;
    s.catId = textOrEmpty(json.value(QStringLiteral("cat_id")));
    s.proteins = proteinList(json);
    readCurrentFoods(json, s);
    return s;
}

bool CatDietSummary::currentIsFresh() const
{
    return _isFresh(currentAnchorAt);
}

PlaneDietSummary PlaneDietSummary::fromJson(const QJsonObject &json)
{
    PlaneDietSummary s;
    if (const auto ids = jsonread::list(json, QStringLiteral("cat_ids"))) {
        // Ids are taken as text whatever their JSON type, in the order they came.
        for (const QJsonValue &e : *ids)
            s.catIds.append(json::textForm(e));
    }
    s.proteins = proteinList(json);
    for (const QJsonObject &o : jsonread::mapList(json, QStringLiteral("matrix")))
        s.matrix.append(CatProteinCounts::fromJson(o));
    readCurrentFoods(json, s);
    return s;
}

bool PlaneDietSummary::currentIsFresh() const
{
    return _isFresh(currentAnchorAt);
}
