#pragma once
// What depends on the species a merchant keeps, as one nested settings document.
// Every merchant gets the built-in cat profile; only the "breeding" section has
// accessors (gestation days, newborn sex, inbreeding-coefficient levels), each
// with a fixed fallback when the document lacks or garbles a value. Nothing is
// cached: every call builds a fresh copy.

#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>

struct SpeciesDayRange {
    qint64 defaultDays = 0;
    qint64 min = 0;
    qint64 max = 0;
    QList<qint64> quick; // offered as quick picks

    // A map with "default", "min", "max" and "quick"; missing parts from the fallback.
    static std::optional<SpeciesDayRange> fromJson(const QJsonValue &value,
                                                   const std::optional<SpeciesDayRange> &fallback = std::nullopt);
    bool operator==(const SpeciesDayRange &) const = default;
};

// The "coi" map of the breeding section; values are percentages.
class SpeciesCoi {
public:
    explicit SpeciesCoi(QJsonObject map) : m_map(std::move(map)) {}
    qint64 generations() const;    // pedigree generations a check uses (5)
    qint64 generationsMax() const; // most generations a check may ask for (10)
    double confirm() const;        // from here a pairing must be confirmed (25)
    double caution() const;        // first warning level (6.25)
    double high() const;           // second warning level (12.5)

private:
    QJsonObject m_map;
};

class SpeciesBreeding {
public:
    explicit SpeciesBreeding(QJsonObject map) : m_map(std::move(map)) {}
    SpeciesCoi coi() const;
    SpeciesDayRange gestation() const;
    std::optional<SpeciesDayRange> incubation() const;
    // Incubation days when asked for and the species has them, else gestation days.
    SpeciesDayRange daysFor(bool incubation) const;
    // The sex of newborns is told only later.
    bool offspringSexUnknown() const;

private:
    QJsonObject m_map;
};

class SpeciesProfile {
public:
    explicit SpeciesProfile(QJsonObject document) : m_document(std::move(document)) {}
    // The built-in cat profile, a fresh copy on every call.
    static SpeciesProfile legacyCat();

    const QJsonObject &document() const { return m_document; }
    SpeciesBreeding breeding() const;

private:
    QJsonObject m_document;
};

// `base` with `overrides` merged in: null clears a key, a map merges into a map,
// anything else replaces.
QJsonObject speciesDeepMerge(const QJsonObject &base, const std::optional<QJsonObject> &overrides = std::nullopt);

class SpeciesProfileRegistry {
public:
    // The stored target species of the current merchant; nothing when no store
    // is registered, the read fails or the code is 0.
    static std::optional<qint64> merchantSpecies();
    static SpeciesProfile forSpecies(std::optional<qint64> species);
    static SpeciesProfile forMerchant();

    // Where the stored species comes from (the desktop program registers none).
    static void setStoredSpeciesReader(std::function<std::optional<qint64>()> reader);
};
