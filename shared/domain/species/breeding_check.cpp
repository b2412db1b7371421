/*
 * Decodes inbreeding answers from JSON into plain structs and encodes the batch request. The
 * static fromJson methods nest: a batch decodes its pairs and a single result its ancestors, with
 * required fields going through helpers that throw on a wrong kind. Nothing here catches those
 * exceptions, so one bad nested entry discards the whole answer instead of leaving a shortened
 * list. Some fields are checked although their values are not stored.
 */
#include "shared/domain/species/breeding_check.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

namespace {

double requiredNumber(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (!v.isDouble())
        jsonread::throwKind(key, v, "num");
    return v.toDouble();
}

QJsonArray requiredList(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (!v.isArray())
        jsonread::throwKind(key, v, "List<dynamic>");
    return v.toArray();
}

QList<qint64> integerList(const QJsonObject &m, const QString &key)
{
    QList<qint64> out;
    for (const QJsonValue &e : requiredList(m, key)) {
        // Checked per element: [1, "2"] throws at the second one, and the error carries the key of
        // the list.
        if (!json::isInteger(e))
            jsonread::throwKind(key, e, "int");
        out << e.toInteger();
    }
    return out;
}

// A number or absent; reals truncated.
qint64 optionalCount(const QJsonObject &m, const QString &key, qint64 fallback)
{
    return jsonread::truncated(m, key).value_or(fallback);
}

} // namespace

// A missing, non-string or unknown value becomes a text that matches no name, and the percentage
// decides: 3.1 gives full, 0 gives none. Partial comes solely from the explicit word.
CoiPedigree decodeCoiPedigree(const QJsonValue &value, double percent)
{
    const QString s = value.isString() ? value.toString() : QString();
    if (s == QLatin1String("full"))
        return CoiPedigree::full;
    if (s == QLatin1String("partial"))
        return CoiPedigree::partial;
    if (s == QLatin1String("none"))
        return CoiPedigree::none;
    return percent > 0 ? CoiPedigree::full : CoiPedigree::none;
}

CommonAncestorDisplay CommonAncestorDisplay::fromJson(const QJsonObject &json)
{
    // The id is not kept, but an ancestor without a valid one still fails the answer.
    jsonread::requiredInteger(json, QStringLiteral("cat_id"));
    CommonAncestorDisplay a;
    a.name = jsonread::requiredText(json, QStringLiteral("name"));
    a.sireDepths = integerList(json, QStringLiteral("sire_depths"));
    a.damDepths = integerList(json, QStringLiteral("dam_depths"));
    a.contribution = requiredNumber(json, QStringLiteral("contribution"));
    return a;
}

CoiResult CoiResult::fromJson(const QJsonObject &json)
{
    CoiResult r;
    r.coiPercent = requiredNumber(json, QStringLiteral("coi_percent"));
    // Required to be present as text; the value itself is not stored.
    jsonread::requiredText(json, QStringLiteral("risk_level"));
    const QJsonArray ancestors = requiredList(json, QStringLiteral("common_ancestors"));
    for (const QJsonObject &m : jsonread::maps(ancestors, QStringLiteral("common_ancestors")))
        r.commonAncestors << CommonAncestorDisplay::fromJson(m);
    // Must follow the reading of coi_percent, since decodeCoiPedigree falls back on that number;
    // earlier, it would see the initial 0 and answer none.
    r.pedigree = decodeCoiPedigree(json.value(QStringLiteral("pedigree")), r.coiPercent);
    r.knownDepth = optionalCount(json, QStringLiteral("known_depth"), 0);
    const QJsonValue deeper = json.value(QStringLiteral("deeper_exists"));
    // Read leniently, unlike the required keys: absent or not a boolean means false and does not
    // throw.
    r.deeperExists = deeper.isBool() && deeper.toBool();
    r.generations = optionalCount(json, QStringLiteral("generations"), 5);
    return r;
}

PairCoi PairCoi::fromJson(const QJsonObject &json)
{
    PairCoi p;
    p.sireId = jsonread::requiredInteger(json, QStringLiteral("sire_id"));
    p.damId = jsonread::requiredInteger(json, QStringLiteral("dam_id"));
    p.coiPercent = requiredNumber(json, QStringLiteral("coi_percent"));
    p.pedigree = decodeCoiPedigree(json.value(QStringLiteral("pedigree")), p.coiPercent);
    // This read and the ancestor loop below exist for their checks: results are dropped, but a
    // malformed ancestor throws and fails the pair, and with it the batch.
    jsonread::number(json, QStringLiteral("known_depth"));
    for (const QJsonObject &m : jsonread::mapList(json, QStringLiteral("top_ancestors")))
        CommonAncestorDisplay::fromJson(m);
    return p;
}

BreedingCheckBatchResult BreedingCheckBatchResult::fromJson(const QJsonObject &json)
{
    BreedingCheckBatchResult b;
    b.generations = optionalCount(json, QStringLiteral("generations"), 5);
    for (const QJsonObject &m : jsonread::mapList(json, QStringLiteral("results")))
        b.results << PairCoi::fromJson(m);
    b.excludedUnsexed = optionalCount(json, QStringLiteral("excluded_unsexed"), 0);
    return b;
}

QJsonObject BreedingCheckBatchRequest::toJson() const
{
    // The population is fixed to "all"; callers choose the anchor, its role and the number of
    // generations.
    return QJsonObject{{QStringLiteral("anchor_id"), anchorId},
                       {QStringLiteral("role"), role},
                       {QStringLiteral("population"), QStringLiteral("all")},
                       {QStringLiteral("generations"), generations}};
}
