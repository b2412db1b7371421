/*
 * Turns an inbreeding percentage and the completeness of its pedigree into display text, tone and
 * flags, and reads the service's check answers into typed results. DeskCoiLook::of makes the
 * choices; ofResult and ofPair hand it the fields of their source. Tones follow the species
 * thresholds while relation names follow fixed steps, so the two can change at different
 * percentages. Both parse functions look through an optional "data" wrapper first.
 */
#include "shared/domain/breeding/coi_look.h"

#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// A "data" that is absent, null or a list leaves the answer itself as the object to read.
QJsonObject unwrapData(const QJsonObject &answer)
{
    const QJsonValue data = answer.value(QStringLiteral("data"));
    return data.isObject() ? data.toObject() : answer;
}

// Depths above 0, without repeats, ascending, joined with "、".
QString depthText(const QList<qint64> &depths)
{
    // Sorted first, so a repeat stands next to its twin: one pass, whatever the count.
    QList<qint64> kept;
    kept.reserve(depths.size());
    // Depth 0 is the parent itself, which coiAncestorWhere words separately. Depths 3, 2, 0, 3
    // come out as "2、3".
    for (qint64 d : depths)
        if (d > 0)
            kept << d;
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    QStringList parts;
    for (qint64 d : kept)
        parts << QString::number(d);
    return parts.join(QStringLiteral("、"));
}

} // namespace

SpeciesCoi coiThresholds()
{
    return SpeciesProfileRegistry::forMerchant().breeding().coi();
}

// Steps are tested from the top down and include their lower bound: 12.5 is the half-sibling step,
// 12.4 the cousin one. Zero and NaN would fall through to the last text, so DeskCoiLook::of calls
// this only for figures above zero.
QString coiRelation(double percent)
{
    if (percent >= 25)
        return QStringLiteral("相当于亲子 / 全同胞");
    if (percent >= 12.5)
        return QStringLiteral("相当于半同胞");
    if (percent >= 6.25)
        return QStringLiteral("相当于表兄妹");
    return QStringLiteral("远亲");
}

QString coiPartialText()
{
    return QStringLiteral("谱系不全");
}

// Judges the unrounded figure. With a high threshold of 12.5, a percent of 12.46 is still amber
// although fmt shows it as "12.5".
CoiTone DeskCoiLook::toneOf(const SpeciesCoi &thresholds, double percent)
{
    if (percent >= thresholds.high())
        return CoiTone::rose;
    if (percent >= thresholds.caution())
        return CoiTone::amber;
    return CoiTone::emerald;
}

QString DeskCoiLook::fmt(double percent)
{
    // Only an exact zero loses its decimal; 0.04 gives "0.0", which keeps a tiny share apart from
    // none.
    if (percent == 0)
        return QStringLiteral("0");
    // std::round rounds halves away from zero; QString::number alone would not promise it.
    const double tenths = std::round(percent * 10) / 10;
    // Rounding -0.04 gives a negative zero; it is replaced by plain zero so that no sign can reach
    // the text.
    return QString::number(tenths == 0 ? 0.0 : tenths, 'f', 1);
}

DeskCoiLook DeskCoiLook::of(qint64 generations, CoiPedigree pedigree, double percent,
                            const std::optional<SpeciesCoi> &thresholds)
{
    const SpeciesCoi t = thresholds ? *thresholds : coiThresholds();
    const bool above = percent > 0; // NaN is not above zero
    DeskCoiLook look;
    switch (pedigree) {
    // The percent is ignored here: without registered parents there is no figure to show, not even
    // 0.
    case CoiPedigree::none:
        look.value = QStringLiteral("—");
        look.tone = CoiTone::textDim;
        look.label = QStringLiteral("没登记父母");
        look.muted = true;
        break;
    case CoiPedigree::full:
        look.value = fmt(percent) + QStringLiteral("%");
        look.tone = toneOf(t, percent);
        look.label = above ? coiRelation(percent) : QString::number(generations) + QStringLiteral(" 代内无共同祖先");
        look.toned = true;
        break;
    // Unregistered ancestors can only add to the coefficient, so a positive figure is a lower
    // bound and gets "≥". A zero proves nothing about relatedness and therefore stays dim and
    // untoned, unlike the emerald zero of a full pedigree.
    case CoiPedigree::partial:
        look.partial = true;
        if (above) {
            look.value = QStringLiteral("≥") + fmt(percent) + QStringLiteral("%");
            look.tone = toneOf(t, percent);
            look.label = coiRelation(percent);
            look.toned = true;
        } else {
            look.value = QStringLiteral("0%");
            look.tone = CoiTone::textDim;
            look.label = QStringLiteral("已登记的祖先没有重合");
        }
        break;
    }
    return look;
}

DeskCoiLook DeskCoiLook::ofResult(const CoiResult &result, const std::optional<SpeciesCoi> &thresholds)
{
    return of(result.generations, result.pedigree, result.coiPercent, thresholds);
}

DeskCoiLook DeskCoiLook::ofPair(const PairCoi &pair, qint64 generations, const std::optional<SpeciesCoi> &thresholds)
{
    return of(generations, pair.pedigree, pair.coiPercent, thresholds);
}

// A depth of 0 marks the parent itself, and the sire is tested first. Sire depths {0} with dam
// depths {2, 1} give "种公本身 · 母方第 1、2 代".
QString coiAncestorWhere(const CommonAncestorDisplay &ancestor)
{
    const QString s = depthText(ancestor.sireDepths);
    const QString d = depthText(ancestor.damDepths);
    if (ancestor.sireDepths.contains(0))
        return QStringLiteral("种公本身 · 母方第 ") + d + QStringLiteral(" 代");
    if (ancestor.damDepths.contains(0))
        return QStringLiteral("种母本身 · 公方第 ") + s + QStringLiteral(" 代");
    return QStringLiteral("公方第 ") + s + QStringLiteral(" 代 · 母方第 ") + d + QStringLiteral(" 代");
}

QJsonObject coiPairBody(qint64 sireId, qint64 damId, qint64 generations)
{
    return QJsonObject{{QStringLiteral("sire_id"), sireId},
                       {QStringLiteral("dam_id"), damId},
                       {QStringLiteral("generations"), generations}};
}

std::optional<CoiResult> parseCoiResult(const QJsonObject &answer)
{
    QJsonObject m = unwrapData(answer);
    if (!m.value(QStringLiteral("coi_percent")).isDouble())
        return std::nullopt;
    const QString risk = QStringLiteral("risk_level");
    const QString ancestors = QStringLiteral("common_ancestors");
    // A missing or null risk level or ancestor list is filled with an empty one before fromJson
    // reads the object. A value of the wrong kind is passed on unchanged.
    if (m.value(risk).isUndefined() || m.value(risk).isNull())
        m.insert(risk, QString());
    if (m.value(ancestors).isUndefined() || m.value(ancestors).isNull())
        m.insert(ancestors, QJsonArray());
    try {
        return CoiResult::fromJson(m);
    } catch (const JsonTypeError &) {
        return std::nullopt;
    } catch (const JsonRangeError &) {
        // A count past 64 bits ("known_depth" 1e300) is as unreadable as one of the wrong kind.
        return std::nullopt;
    }
}

std::optional<BreedingCheckBatchResult> parseCoiBatch(const QJsonValue &answer)
{
    // An answer that is not an object becomes an empty one here and so ends as nothing. An empty
    // "results" list still counts as an answer.
    const QJsonObject m = unwrapData(answer.toObject());
    if (!m.value(QStringLiteral("results")).isArray())
        return std::nullopt;
    return BreedingCheckBatchResult::fromJson(m);
}
