#pragma once
// The service's inbreeding checks: the answer for one pairing, and the request
// and answer of a batch check against every candidate partner. The answers are
// read strictly: a required key missing or of the wrong kind throws
// JsonTypeError and the whole answer fails.

#include <QJsonObject>
#include <QList>
#include <QString>

// How complete the pedigree behind a coefficient is.
enum class CoiPedigree { full, partial, none };
// "full", "partial", "none"; anything else by the percentage (above 0: full).
CoiPedigree decodeCoiPedigree(const QJsonValue &value, double percent);

struct CommonAncestorDisplay {
    QString name;
    QList<qint64> sireDepths; // generations at which it occurs on the sire's side
    QList<qint64> damDepths;
    double contribution = 0;  // its share of the coefficient, percent

    static CommonAncestorDisplay fromJson(const QJsonObject &json);
    bool operator==(const CommonAncestorDisplay &) const = default;
};

struct CoiResult {
    double coiPercent = 0;
    QList<CommonAncestorDisplay> commonAncestors;
    CoiPedigree pedigree = CoiPedigree::none;
    qint64 knownDepth = 0;
    bool deeperExists = false;
    qint64 generations = 5;

    static CoiResult fromJson(const QJsonObject &json);
};

struct PairCoi {
    qint64 sireId = 0;
    qint64 damId = 0;
    double coiPercent = 0;
    CoiPedigree pedigree = CoiPedigree::none;

    static PairCoi fromJson(const QJsonObject &json);
    bool operator==(const PairCoi &) const = default;
};

struct BreedingCheckBatchResult {
    qint64 generations = 5;
    QList<PairCoi> results;
    qint64 excludedUnsexed = 0; // candidates left out for want of a recorded sex

    static BreedingCheckBatchResult fromJson(const QJsonObject &json);
};

struct BreedingCheckBatchRequest {
    qint64 anchorId = 0;
    QString role; // "sire" or "dam"
    qint64 generations = 5;

    QJsonObject toJson() const;
};
