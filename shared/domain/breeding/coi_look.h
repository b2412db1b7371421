#pragma once
// How one inbreeding coefficient is shown wherever a pair is chosen (the cat
// picker's badges, the plan form, the plan detail), and the reading of the
// service's single and batch checks. Everything here depends only on its
// arguments, except the defaults taken from the current merchant's species
// profile. Coefficients and ancestor shares are percentages (6.25 = 6.25 %).

#include "shared/domain/species/breeding_check.h"
#include "shared/domain/species/species_profile.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The theme colour a coefficient is shown in; the desktop maps it onto its
// theme (`textDim` is the dim text colour, the others are theme colours).
enum class CoiTone { textDim, emerald, amber, rose };

// The display form of one coefficient.
struct DeskCoiLook {
    QString value;                   // "—", "0%", "6.3%", "≥12.5%"
    CoiTone tone = CoiTone::textDim; // the warning tone
    QString label;                   // the relation the figure equals, or why there is none
    bool partial = false;            // incomplete pedigree: add the "谱系不全" tag
    bool muted = false;              // nothing computed: dim figure, no bar
    bool toned = false;              // colour the label's tag with `tone`

    // `thresholds` none: the current merchant's species settings.
    static DeskCoiLook of(qint64 generations, CoiPedigree pedigree, double percent,
                          const std::optional<SpeciesCoi> &thresholds = std::nullopt);
    static DeskCoiLook ofResult(const CoiResult &result, const std::optional<SpeciesCoi> &thresholds = std::nullopt);
    static DeskCoiLook ofPair(const PairCoi &pair, qint64 generations,
                              const std::optional<SpeciesCoi> &thresholds = std::nullopt);

    // rose from the high threshold on, amber from the caution threshold on, else emerald.
    static CoiTone toneOf(const SpeciesCoi &thresholds, double percent);
    // "0" for exactly 0, else one decimal rounded half away from zero (6.25 → "6.3").
    static QString fmt(double percent);

    bool operator==(const DeskCoiLook &) const = default;
};

// The merchant's inbreeding settings (generations 5, deeper 10, warn 6.25 / 12.5, confirm 25).
SpeciesCoi coiThresholds();

// The fixed relation steps, independent of the species thresholds.
QString coiRelation(double percent);

// The text of the partial-pedigree tag.
QString coiPartialText();

// Where a common ancestor sits: "公方第 2、3 代 · 母方第 2 代", or "种公本身 · …" /
// "种母本身 · …" when it is the sire or the dam itself.
QString coiAncestorWhere(const CommonAncestorDisplay &ancestor);

// The body of the single check of one sire–dam pair.
QJsonObject coiPairBody(qint64 sireId, qint64 damId, qint64 generations);

// The single check's answer (the object itself or under "data"); nothing when
// "coi_percent" is not a number or any part of the answer is malformed.
std::optional<CoiResult> parseCoiResult(const QJsonObject &answer);

// The batch check's answer (the object itself or under "data"); nothing when it
// has no "results" list. A malformed pair entry throws JsonTypeError.
std::optional<BreedingCheckBatchResult> parseCoiBatch(const QJsonValue &answer);
