#pragma once
// The cat filter query: the one map that selects the merchant's cats for a
// category entry and for a link of kind "category". The filter form writes
// every key in one form; the readers here also take the older forms (a number,
// numeric texts, "3, 5"), since stored queries and the built-in category list
// use them. Nothing here fails on any value.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace storefront {

// Integers of a value: a number cut to an integer; a list's elements whose text
// form reads as an integer; a text's comma-separated parts that do; else none.
QList<qint64> filterInts(const QJsonValue &v);
// The first integer of a value: a number cut; a list's first element; a text's
// part before the first ","; none otherwise.
std::optional<qint64> firstFilterInt(const QJsonValue &v);
// Colour names of a value: a list's text forms, or a text split at "," and "，";
// trimmed, empty ones and repeats dropped, in order.
QStringList filterColors(const QJsonValue &v);

// One line describing the filter ("待售、现役 · 母 · 品种 3 个 · 按价格"); "" for an empty one.
QString querySummary(const QJsonValue &filter, const QHash<qint64, QString> &varietyNames);
// The filter ready for the form: a copy whose list keys not held as lists are
// read as integer lists, and whose "sex" is its integer (dropped below 1).
QJsonObject queryForPicker(const QJsonValue &filter);
// The link text of a category link: "?sex=2&category=1,2&price=100,500", "" when nothing is set.
QString catFilterLinkText(const QJsonObject &filter);
// A price bound as the buyer's list writes it: whole numbers without a decimal part.
QString priceBoundText(double value);

// A sample cat of the phone previews.
struct MiniCat {
    QString name;
    QString thumb;
    QString sexText;
    QString meta;
    QString priceText;
    bool hasVideo = false;
    bool operator==(const MiniCat &) const = default;
};

// One cat of the admin API as a preview card, its age counted up to the instant `now` (a birthday
// without a time is its Beijing day's first moment).
MiniCat catToMini(const QJsonObject &cat, const QDateTime &now);
// "12,346" for "12345.6"; "" for no number, zero or less; the "too large" text past 64 bits.
QString thousandsPriceText(const QJsonValue &price);
// "1岁", "3个月" or "" for a birthday (epoch seconds or milliseconds, or an ISO text).
QString catAgeText(const QJsonValue &birthday, const QDateTime &now);
// The query of a preview request: page 0, `n` cats, the filter's first category and sex,
// its breeds as "variety_type" (the ids ascending, joined by ",") and its coats as "color"
// (the names in order, joined by ",") when it names any.
QJsonObject previewCatsQuery(const QJsonValue &filter, int n = 6);

// The first of the merchant's feature tags.
QString firstFeatureTag(const QJsonValue &v);
// The certificate line of the category page's header band.
QString certTextOf(const QJsonObject &splash, const QJsonObject &merchant);
// The city line of the category page's header band.
QString cityTextOf(const QJsonObject &splash, const QJsonObject &merchant);

} // namespace storefront
