#pragma once
// Which cats may be bred: a cat of the register old enough to breed (eight full months since its
// birthday), still the cattery's own (not sold, category 5) and living (no "deceased_at"). The
// same rule for the estrus cycles' queen list and their save, and for the order of the stud and
// queen pickers (breedable cats first, the rest after them). A cat without a birthday is taken as
// of age: the register does not always know it. The day is an argument.

#include <QDate>
#include <QJsonObject>
#include <QString>

namespace breeding_age {

inline constexpr int kMonths = 8;

bool ofAge(const QJsonObject &cat, const QDate &today);
bool breedable(const QJsonObject &cat, const QDate &today);
// Why the cat cannot be bred ("「团子」还不满 8 个月,不到繁育年龄"), or empty when it can.
QString refusal(const QJsonObject &cat, const QDate &today);
// The age's part of it alone, on the day of a mating (a plan may record one of a cat sold since).
QString ageRefusal(const QJsonObject &cat, const QDate &day);

} // namespace breeding_age
