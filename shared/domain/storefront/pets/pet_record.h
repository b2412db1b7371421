#pragma once
// One flat pet record from a pet module's list entry: the cat as the designer stored it
// (under "cat", sometimes with the full service record under "__raw") and the overrides
// written on the entry itself. Ages and dates in Beijing time (beijing_dates.h).

#include "shared/core/json/ordered_value.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace storefront {

struct NormalizedPet {
    ojson::Value id;
    QString name;
    QString thumb;
    QStringList photos;
    QString introduce;
    QString variety;
    QString age;
    QString birthdayText;
    QString levelText;
    std::optional<qint64> sex;
    QString sexText;
    std::optional<qint64> category;
    QString categoryText;
    ojson::Value price;       // a number, or null
    ojson::Value isShowPrice; // false, true or null (unset)
    ojson::Value isShowAge;   // as stored
    ojson::Value marketing;   // a map, or null
    ojson::Map raw;
    ojson::Map toJson() const;
};

// None when the entry is not a map. `nowMs` is the clock when absent.
std::optional<NormalizedPet> normalizePet(const ojson::Value &entry, std::optional<qint64> nowMs = std::nullopt);

QStringList _normalizePhotos(const ojson::Value &v);
// False, a number equal to 0 or the text "0".
bool _isExplicitlyOff(const ojson::Value &v);

} // namespace storefront
