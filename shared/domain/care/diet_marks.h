#pragma once
// Rules of the diet views: the proteins offered to the merchant, those a
// summary has not recorded yet, a kitten's short name in the litter matrix,
// and how a custom food's name is set as a mark.

#include <QString>
#include <QStringList>
#include <optional>

namespace diet_marks {

// The protein codes offered: the visible codes of the merchant type, or of no
// type while the merchant's main species is 5.
QStringList offeredCodes(const std::optional<QString> &merchantType, std::optional<qint64> targetSpecies);
// The offered codes not among `recorded`, in catalogue order.
QStringList unrecordedCodes(const QStringList &offered, const QStringList &recorded);
// "3号 小白" → "小白"; "12#" keeps its name; "Snowball" → "Snow"; none → "幼猫".
QString kittenShortName(const QString &name);

struct CustomMarkText {
    QString text;    // with "\n" between the two lines of a long name
    qreal fontScale; // of the mark's size; 0 for nothing shown
};
CustomMarkText customFoodMark(const QString &name, qreal size);

} // namespace diet_marks
