#pragma once
// What the breeding area borrows of the cats area without including it: the
// cat pickers, with the pairing hints of a breeding pair. The program's start
// fills them from the cats area's pickers; tests replace them. Unset, a
// picker answers nothing.

#include "shared/domain/species/species_profile.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// The parent already chosen: the picker rates each candidate against it.
struct BreedingPairing {
    qint64 partnerId = 0;
    QString partnerName;
    bool partnerIsDam = false; // the father is being picked
    SpeciesCoi coiTable = SpeciesCoi(QJsonObject{});
};

struct BreedingServices {
    // One cat of `sex` (1 male, 2 female), or nothing.
    std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget *context, QString title, int sex,
                                                          std::optional<BreedingPairing> pairing)>
        pickCat;
    // Several cats of `sex` in the order chosen, or nothing when closed otherwise.
    std::function<QCoro::Task<std::optional<QList<QJsonObject>>>(QWidget *context, QString title, int sex,
                                                                 QList<QJsonObject> preselected)>
        pickCats;
    // The new cat's form started from a litter (its parents and birth day); true when saved.
    std::function<QCoro::Task<bool>(QWidget *context, QJsonObject kitten)> registerKitten;
    static BreedingServices &instance();
};

QCoro::Task<std::optional<QJsonObject>> breedingPickCat(QWidget *context, QString title, int sex,
                                                        std::optional<BreedingPairing> pairing);
QCoro::Task<std::optional<QList<QJsonObject>>> breedingPickCats(QWidget *context, QString title, int sex,
                                                                QList<QJsonObject> preselected);
