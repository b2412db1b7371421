/*
 * Holds the built-in cat settings as a JSON document and answers typed questions about its
 * breeding section. SpeciesProfileRegistry hands out a SpeciesProfile, whose breeding() copies
 * that section into a SpeciesBreeding, and coi() does the same one level down. Accessors parse the
 * JSON on each call and replace missing or unreadable values with fixed ones, so a damaged
 * document still gives usable numbers. The one piece of shared state is the registered reader of
 * the stored species, which must be set before merchantSpecies can return a code.
 */
#include "shared/domain/species/species_profile.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <cmath>

namespace {

// A value that is not a map becomes an empty one, so the accessors built on it find no keys and
// answer with their fallbacks.
QJsonObject _map(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

// Accepts whole numbers, reals and decimal text. Integers are taken first so that large ones do
// not lose digits on the way through a double.
std::optional<qint64> _int(const QJsonValue &v)
{
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The bound lies just under the 64-bit limit of about 9.22e18, beyond which llround has no
        // defined result.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        // Rounds to nearest with halves away from zero: 62.5 gives 63.
        return qint64(std::llround(d));
    }
    if (v.isString())
        return integer_text::decimal(text::trim(v.toString()));
    return std::nullopt;
}

// None means "not a list", which lets the caller tell it from an empty list. Unreadable elements
// are skipped: [63, null, 65] gives 63 and 65.
std::optional<QList<qint64>> _intList(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<qint64> out;
    for (const QJsonValue &e : v.toArray()) {
        if (const auto n = _int(e))
            out << *n;
    }
    return out;
}

// In field order: default, min, max, quick picks. The values equal the gestation map in
// builtInCat, so change both together or a document without that map will answer differently.
const SpeciesDayRange kGestationFallback{65, 55, 70, {63, 65}};

// Returns a reference to one function-local static, so the setter and merchantSpecies work on the
// same slot. It is created on first use, which avoids depending on the initialization order of
// globals.
std::function<std::optional<qint64>()> &storedSpeciesReader()
{
    static std::function<std::optional<qint64>()> reader;
    return reader;
}

// "incubation" is null here, so incubation() gives none and daysFor(true) ends at the gestation
// range with its default of 65 days. Numbers in "breeding" that repeat an accessor's fallback,
// such as 6.25 and 12.5 under "warn", need to change along with it.
QJsonObject builtInCat()
{
    const auto list = [](std::initializer_list<QJsonValue> items) { return QJsonArray(items); };
    return QJsonObject{
        {"key", "cat"},
        {"name", "猫"},
        {"name_en", "Cat"},
        {"terms",
         QJsonObject{{"animal", "猫"}, {"baby", "幼猫"}, {"adult", "成猫"}, {"shop", "猫舍"}, {"litter", "窝"},
                     {"pregnancy_tab", "猫孕"}, {"sale_heading", "在售猫咪"}, {"sale_heading_en", "Available Kittens"},
                     {"shop_en", "Mewstead"}, {"baby_en", "kitten"}}},
        {"modules",
         QJsonObject{{"breeding", true}, {"estrus", false}, {"ovulation_test", false}, {"nursing", true},
                     {"companion_handover", true}, {"cend", true}, {"seo", true}, {"genetics", "cat"}}},
        {"breeding",
         QJsonObject{
             {"mode", "live"},
             {"gestation", QJsonObject{{"default", 65}, {"min", 55}, {"max", 70}, {"quick", list({63, 65})}}},
             {"stage_days", list({20, 45})},
             {"incubation", QJsonValue::Null},
             {"offspring_sex_unknown", false},
             {"risk", QJsonObject{{"mother_min_days", 120}, {"gestation_range", list({50, 75})}}},
             {"coi", QJsonObject{{"generations", 5}, {"generations_max", 10}, {"warn", list({6.25, 12.5})},
                                 {"confirm", 25}}},
         }},
        {"nursing", QJsonObject{{"mode", "milk"}, {"ref", "cat"}, {"show_until_days", 60}}},
        {"health",
         QJsonObject{
             {"vaccine", QJsonObject{{"show", true}, {"shots", 3}, {"presets", list({"妙三多", "猫三联", "狂犬疫苗"})},
                                     {"first_age_days", 60}, {"interval_days", 21}, {"booster_days", 365}}},
             {"deworm", QJsonObject{{"show", true}, {"interval_days", 30},
                                    {"presets", list({"大宠爱", "爱沃克", "博来恩", "海乐妙", "拜宠清"})}}},
             {"patrol", QJsonObject{{"rows", list({"bowel_movement", "urination", "eating", "drinking", "skin",
                                                   "respiratory", "ear", "eye"})},
                                    {"phrases", QJsonValue::Null},
                                    {"extra_rows", QJsonArray()}}},
             {"weight", QJsonObject{{"unit", "g"}, {"max_g", 50000}, {"min_g", 0.1}, {"flat_g", 2},
                                    {"drop_alert", true}}},
             {"blood_type", "feline"},
         }},
        {"fields", QJsonObject{{"id_tag", "microchip"}, {"sterilization", true}, {"titles", QJsonValue::Null},
                               {"traits", QJsonValue::Null}}},
        {"milestones", QJsonObject{{"windows", QJsonObject{{"birth", list({0, 2})}, {"eyes_open", list({7, 16})},
                                                          {"one_month", list({26, 34})}, {"weaning", list({40, 65})}}},
                                   {"hidden", QJsonArray()},
                                   {"extra", QJsonArray()}}},
        {"diet", QJsonObject{{"scopes", list({"meat", "organ", "fish", "staple"})}, {"exotic_items", false}}},
        {"events", QJsonObject{{"hidden", QJsonArray()}}},
        {"seo", QJsonObject{{"index", true}}},
    };
}

} // namespace

// Merges recursively: {"a":{"x":1,"y":2}} with {"a":{"y":null,"z":3}} gives
// {"a":{"x":1,"y":null,"z":3}}. A cleared key stays in the map holding null. Lists are replaced
// whole, not element by element, so a "warn" of [5] leaves no second level behind.
QJsonObject speciesDeepMerge(const QJsonObject &base, const std::optional<QJsonObject> &overrides)
{
    // Qt's JSON containers are values: copying one is a deep copy as far as any
    // caller can tell, so the result never shares state with `base`.
    QJsonObject out = base;
    if (!overrides)
        return out;
    for (auto it = overrides->begin(); it != overrides->end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isNull())
            out.insert(it.key(), QJsonValue::Null);
        else if (v.isObject() && out.value(it.key()).isObject())
            out.insert(it.key(), speciesDeepMerge(out.value(it.key()).toObject(), v.toObject()));
        else
            out.insert(it.key(), v);
    }
    return out;
}

std::optional<SpeciesDayRange> SpeciesDayRange::fromJson(const QJsonValue &value,
                                                         const std::optional<SpeciesDayRange> &fallback)
{
    if (!value.isObject())
        return fallback;
    const QJsonObject m = value.toObject();
    std::optional<qint64> d = _int(m.value(QStringLiteral("default")));
    std::optional<qint64> lo = _int(m.value(QStringLiteral("min")));
    std::optional<qint64> hi = _int(m.value(QStringLiteral("max")));
    // Each number falls back by itself: {"min":60} against the gestation fallback gives default
    // 65, min 60, max 70.
    if (fallback) {
        d = d.value_or(fallback->defaultDays);
        lo = lo.value_or(fallback->min);
        hi = hi.value_or(fallback->max);
    }
    // Reached with a gap only when there is no fallback, since the block above fills all three;
    // the result is then none, and a partial range is not returned.
    if (!d || !lo || !hi)
        return fallback;
    SpeciesDayRange r{*d, *lo, *hi, {}};
    // An empty list counts as given and is kept; the fallback's picks are used only when "quick"
    // is not a list.
    if (const auto quick = _intList(m.value(QStringLiteral("quick"))))
        r.quick = *quick;
    else if (fallback)
        r.quick = fallback->quick;
    return r;
}

qint64 SpeciesCoi::generations() const
{
    return _int(m_map.value(QStringLiteral("generations"))).value_or(5);
}

qint64 SpeciesCoi::generationsMax() const
{
    return _int(m_map.value(QStringLiteral("generations_max"))).value_or(10);
}

double SpeciesCoi::confirm() const
{
    return jsonread::lenientReal(m_map.value(QStringLiteral("confirm"))).value_or(25);
}

// The first element of "warn" is the lower level. A missing list, an empty one and an unreadable
// element all give 6.25.
double SpeciesCoi::caution() const
{
    const QJsonValue warn = m_map.value(QStringLiteral("warn"));
    if (warn.isArray() && !warn.toArray().isEmpty())
        return jsonread::lenientReal(warn.toArray().at(0)).value_or(6.25);
    return 6.25;
}

// Needs a second element: with "warn" as [5], caution() gives 5 while this stays at 12.5.
double SpeciesCoi::high() const
{
    const QJsonValue warn = m_map.value(QStringLiteral("warn"));
    if (warn.isArray() && warn.toArray().size() >= 2)
        return jsonread::lenientReal(warn.toArray().at(1)).value_or(12.5);
    return 12.5;
}

SpeciesCoi SpeciesBreeding::coi() const
{
    return SpeciesCoi(_map(m_map.value(QStringLiteral("coi"))));
}

SpeciesDayRange SpeciesBreeding::gestation() const
{
    // The dereference relies on fromJson returning a value whenever it is passed a fallback;
    // dropping that argument would break it.
    return *SpeciesDayRange::fromJson(m_map.value(QStringLiteral("gestation")), kGestationFallback);
}

std::optional<SpeciesDayRange> SpeciesBreeding::incubation() const
{
    // No fallback is passed, so null or an incomplete map gives none, which daysFor takes as "no
    // incubation".
    return SpeciesDayRange::fromJson(m_map.value(QStringLiteral("incubation")));
}

SpeciesDayRange SpeciesBreeding::daysFor(bool wantIncubation) const
{
    if (wantIncubation) {
        if (const auto r = incubation())
            return *r;
    }
    return gestation();
}

bool SpeciesBreeding::offspringSexUnknown() const
{
    return jsonread::lenientFlag(m_map.value(QStringLiteral("offspring_sex_unknown")));
}

SpeciesProfile SpeciesProfile::legacyCat()
{
    // Merging without overrides returns the built-in document unchanged.
    return SpeciesProfile(speciesDeepMerge(builtInCat()));
}

SpeciesBreeding SpeciesProfile::breeding() const
{
    return SpeciesBreeding(_map(m_document.value(QStringLiteral("breeding"))));
}

std::optional<qint64> SpeciesProfileRegistry::merchantSpecies()
{
    const auto &reader = storedSpeciesReader();
    if (!reader)
        return std::nullopt;
    // Whatever the registered reader throws ends here as "no species", so callers need no handling
    // of their own.
    try {
        const std::optional<qint64> code = reader();
        // A stored 0 counts as not set, the same as no code.
        if (!code || *code == 0)
            return std::nullopt;
        return code;
    } catch (...) {
        return std::nullopt;
    }
}

SpeciesProfile SpeciesProfileRegistry::forSpecies(std::optional<qint64>)
{
    // One profile is built in; every species is served the cat's for now.
    return SpeciesProfile::legacyCat();
}

SpeciesProfile SpeciesProfileRegistry::forMerchant()
{
    return forSpecies(merchantSpecies());
}

// Replaces the earlier reader. Passing an empty function unregisters it, after which
// merchantSpecies gives none.
void SpeciesProfileRegistry::setStoredSpeciesReader(std::function<std::optional<qint64>()> reader)
{
    storedSpeciesReader() = std::move(reader);
}
