#pragma once
// The pet previews' small shared rules: a card's price text (with the struck-through list
// price under a lower promotion), the before-and-after pair of the magic-record module,
// and the category filter of a module's list entries.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/pets/pet_record.h"

#include <QString>
#include <functional>
#include <optional>

namespace storefront {

struct PriceDisplay {
    bool show = false;
    QString text;     // "¥ 2,500"
    QString amount;   // "2,500"
    QString original; // "¥ 3,000" under a lower promotion, else ""
    ojson::Map toJson() const;
};

struct ComparePoint {
    ojson::Value id;
    ojson::Value date;
    QString dateText;
    QString ageText;
    QString photo;
    QString title;
    ojson::Map raw;
    ojson::Map toJson() const;
};

struct ComparePair {
    QString mode = QStringLiteral("none"); // "compare", "single" or "none"
    std::optional<ComparePoint> before, after;
    qsizetype count = 0;
    bool soleFirst = false;
    ojson::Map toJson() const;
};

PriceDisplay resolvePriceDisplay(const NormalizedPet &pet, const ojson::Value &moduleOrObject);
ComparePair resolveComparePair(const ojson::Value &records, const ojson::Value &options);
QString pickRecordPhoto(const ojson::Value &record);
QString resolveRecordAge(const ojson::Value &birthday, const ojson::Value &date);
ComparePoint _toComparePoint(const ojson::Map &record, const ojson::Value &birthday);
ojson::List filterByItemCategoryId(const ojson::Value &list, const ojson::Value &id);
bool hasItemCategoryId(const ojson::Value &list);
QString _itemCategoryId(const ojson::Value &entry);
bool _hasExplicitCategory(const ojson::Value &entry);
// `less` orders two elements; equal ones keep their order.
ojson::List _stableSorted(const ojson::List &list, const std::function<int(const ojson::Value &, const ojson::Value &)> &compare);

} // namespace storefront
