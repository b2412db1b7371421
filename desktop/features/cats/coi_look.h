#pragma once
// How an inbreeding coefficient is shown, and the batch check that rates every
// candidate partner of one cat. `DeskCoiLook::of` turns a percentage and the
// completeness of the pedigree behind it into a value text, a tone and a
// relation; `fetchCoiBatch` asks the service once for all partners and gives
// nothing when the service does not offer the check.

#include "shared/domain/species/breeding_check.h"
#include "shared/domain/species/species_profile.h"

#include <QColor>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct DeskCoiLook {
    QString valueText;
    QColor tone;
    QString relationText;
    bool partial = false; // the pedigree is incomplete: the value is a lower bound
    bool muted = false;   // no parents registered
    bool hasValue = false;

    // `thresholds` none: the current merchant's species settings.
    static DeskCoiLook of(qint64 generations, CoiPedigree pedigree, double percent,
                          const std::optional<SpeciesCoi> &thresholds = std::nullopt);
    static DeskCoiLook ofPair(const PairCoi &pair, qint64 generations, const SpeciesCoi &species);
};

// The pill "谱系不全" beside a lower-bound value.
QWidget *coiPartialTag();

// Rates every candidate against `anchorId` (the candidates are sires when the
// anchor is the dam). Nothing when the answer holds no "results" list or the
// service declines the check (business code 808 or 810); other failures throw.
QCoro::Task<std::optional<BreedingCheckBatchResult>> fetchCoiBatch(qint64 anchorId, bool anchorIsDam,
                                                                   qint64 generations);
