/*
 * Reads, writes and labels treatment recipes and the answers around them. Reading runs from the
 * recipe into its lines and their weight bands; a line takes missing drug details from a nested
 * drug map. Its dosing rule is settled while reading, and writing goes by that rule to send only
 * the dose key it uses. The ordered maps hold the layout of each body, and the Qt forms are
 * converted from them. Drafts reuse the recipe reader, with the id reset to 0.
 */
#include "shared/domain/treatment/treatment_recipe.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace treatment;

using jsonread::orNull;

// Case and outer blanks do not matter, and an unknown text counts as perKg, so the result is
// always one of the three rules.
QString RxRule::normalize(const QString &rule)
{
    const QString r = text::trim(rule).toLower();
    if (r == u"bands" || r == u"band")
        return bands.toString();
    if (r == u"fixed" || r == u"fix")
        return fixed.toString();
    return perKg.toString();
}

QString RxRule::infer(const QString &rule, bool hasBands, bool hasFixed)
{
    // A rule text that is not blank wins over the content, even an unknown one, which becomes
    // perKg although bands exist.
    if (!text::trim(rule).isEmpty())
        return normalize(rule);
    if (hasBands)
        return bands.toString();
    if (hasFixed)
        return fixed.toString();
    return perKg.toString();
}

RxBand RxBand::fromJson(const QJsonObject &m)
{
    return {_double(_pick(m, {"max_kg", "max"})), _str(_key(m, "dose")).value_or(QString())};
}

ojson::Map RxBand::toOrderedJson() const
{
    return ojson::Map{{QStringLiteral("max_kg"), maxKg ? ojson::Value(*maxKg) : ojson::Value(nullptr)},
                      {QStringLiteral("dose"), dose}};
}

QJsonObject RxBand::toJson() const
{
    return ojson::toQt(toOrderedJson()).toObject();
}

TreatmentRecipeItem TreatmentRecipeItem::fromJson(const QJsonObject &m)
{
    const bool hasDrug = _key(m, "drug").isObject();
    const QJsonObject src = hasDrug ? _key(m, "drug").toObject() : m;
    // The line's own value comes first, then the drug's; a blank text counts as missing. Without a
    // nested drug both lookups read the same map, so the fallback changes nothing.
    auto own = [&](const char *k) {
        const std::optional<QString> s = _str(_key(m, k));
        return s ? s : _str(_key(src, k));
    };
    auto ownReal = [&](const char *k) {
        const std::optional<double> d = _double(_key(m, k));
        return d ? d : _double(_key(src, k));
    };

    TreatmentRecipeItem i;
    const QList<QJsonObject> bandMaps = _maps(_key(m, "bands"));
    // The rule has to be known before "dose" is looked at below. A line with "dose" but neither
    // rule, bands nor "fixed" is therefore read as perKg, and its dose is not taken.
    i.rule = RxRule::infer(_str(_key(m, "rule")).value_or(QString()), !bandMaps.isEmpty(),
                           _str(_key(m, "fixed")).has_value());
    i.drugId = _int(_key(m, "drug_id"));
    // Only a nested drug may supply the id this way; on a flat line src is the line itself, and
    // "id" would not be the drug's.
    if (!i.drugId && hasDrug)
        i.drugId = _int(_key(src, "id"));
    std::optional<QString> name = _str(_pick(m, {"name", "drug_name"}));
    i.name = (name ? name : _str(_key(src, "name"))).value_or(QString());
    i.mgPerKg = _double(_pick(m, {"mg_per_kg", "mgkg"}));
    for (const QJsonObject &b : bandMaps)
        i.bands.append(RxBand::fromJson(b));
    i.fixed = _str(_key(m, "fixed"));
    if (!i.fixed && i.rule == RxRule::fixed)
        i.fixed = _str(_key(m, "dose"));
    i.use = _str(_key(m, "use"));
    i.spec = own("spec");
    i.unit = own("unit");
    i.strengthMg = ownReal("strength_mg");
    i.minStep = ownReal("min_step");
    i.usageNote = own("usage_note");
    return i;
}

ojson::Map TreatmentRecipeItem::toOrderedJson(bool withSpec) const
{
    ojson::Map o;
    if (drugId)
        o.insert(QStringLiteral("drug_id"), *drugId);
    o.insert(QStringLiteral("name"), text::trim(name));
    o.insert(QStringLiteral("rule"), rule);
    // Values of the other rules may still be held but are not sent: a fixed line that also has
    // bands writes only "fixed".
    if (rule == RxRule::perKg && mgPerKg)
        o.insert(QStringLiteral("mg_per_kg"), *mgPerKg);
    if (rule == RxRule::bands) {
        ojson::List list;
        for (const RxBand &b : bands)
            list.append(b.toOrderedJson());
        o.insert(QStringLiteral("bands"), list);
    }
    if (rule == RxRule::fixed && fixed && !fixed->isEmpty())
        o.insert(QStringLiteral("fixed"), *fixed);
    if (use && !use->isEmpty())
        o.insert(QStringLiteral("use"), *use);
    if (withSpec) {
        if (strengthMg && *strengthMg > 0)
            o.insert(QStringLiteral("strength_mg"), *strengthMg);
        if (unit && !text::trim(*unit).isEmpty())
            o.insert(QStringLiteral("unit"), text::trim(*unit));
        if (minStep && *minStep > 0)
            o.insert(QStringLiteral("min_step"), *minStep);
        if (usageNote && !text::trim(*usageNote).isEmpty())
            o.insert(QStringLiteral("usage_note"), text::trim(*usageNote));
    }
    return o;
}

QJsonObject TreatmentRecipeItem::toJson(bool withSpec) const
{
    return ojson::toQt(toOrderedJson(withSpec)).toObject();
}

std::optional<QString> TreatmentRecipeItem::useText() const
{
    if (use && !use->isEmpty())
        return use;
    return usageNote;
}

TreatmentRecipe TreatmentRecipe::fromJson(const QJsonObject &outer)
{
    const QJsonObject m = _key(outer, "recipe").isObject() ? _key(outer, "recipe").toObject() : outer;
    TreatmentRecipe r;
    r.id = _int(_key(m, "id")).value_or(0);
    r.name = _str(_key(m, "name")).value_or(QString());
    r.reason = _str(_key(m, "reason"));
    for (const QJsonObject &i : _maps(_key(m, "items")))
        r.items.append(TreatmentRecipeItem::fromJson(i));
    r.timesPerDay = _int(_key(m, "times_per_day")).value_or(1);
    r.daysMin = _int(_key(m, "days_min"));
    // The first key that is not null decides: days_max 7 beside doses 14 gives 7, and an
    // unreadable days_max gives 1 without a look at doses.
    r.daysMax = _int(_pick(m, {"days_max", "days", "doses"})).value_or(1);
    r.note = _str(_key(m, "note"));
    r.sort = _int(_key(m, "sort")).value_or(0);
    const QJsonValue used = _pick(m, {"used", "use_count", "used_count"});
    r.used = used.isBool() ? (used.toBool() ? 1 : 0) : _int(used).value_or(0);
    r.disabled = _bool(_key(m, "disabled"));
    // An epoch beyond the range of dates throws here and is not caught, so it fails the whole
    // recipe.
    r.createdAt = treatmentMoment(_key(m, "created_at"));
    r.updatedAt = treatmentMoment(_key(m, "updated_at"));
    return r;
}

ojson::Map TreatmentRecipe::toOrderedJson(bool withSpec) const
{
    ojson::Map o;
    o.insert(QStringLiteral("name"), text::trim(name));
    if (reason && !reason->isEmpty())
        o.insert(QStringLiteral("reason"), *reason);
    ojson::List list;
    for (const TreatmentRecipeItem &i : items)
        list.append(i.toOrderedJson(withSpec));
    o.insert(QStringLiteral("items"), list);
    o.insert(QStringLiteral("times_per_day"), timesPerDay);
    // Unlike reason and note, a missing minimum is sent as null. The id, use count, disabled flag
    // and time stamps are not part of the body.
    o.insert(QStringLiteral("days_min"), daysMin ? ojson::Value(*daysMin) : ojson::Value(nullptr));
    o.insert(QStringLiteral("days_max"), daysMax);
    if (note && !text::trim(*note).isEmpty())
        o.insert(QStringLiteral("note"), text::trim(*note));
    o.insert(QStringLiteral("sort"), sort);
    return o;
}

QJsonObject TreatmentRecipe::toJson(bool withSpec) const
{
    return ojson::toQt(toOrderedJson(withSpec)).toObject();
}

QString TreatmentRecipe::daysText() const
{
    // Reading *daysMin relies on hasRange() holding only when a minimum is set. A range of 5 and 7
    // gives "5 ~ 7 天", without a range it is "7 天".
    if (hasRange())
        return QString::number(*daysMin) + QStringLiteral(" ~ ") + QString::number(daysMax) +
               QStringLiteral(" 天");
    return QString::number(daysMax) + QStringLiteral(" 天");
}

QString TreatmentRecipe::shortName() const
{
    // Matches one closing note in ASCII or full-width brackets, so "A (x) (y)" becomes "A (x)".
    static const QRegularExpression note = text::jsRegex(QStringLiteral("\\s*[(（][^)）]*[)）]\\s*$"));
    const QString cut = text::trim(QString(name).replace(note, QString()));
    // A name that is nothing but a bracketed note would end up empty, so it is kept whole.
    return cut.isEmpty() ? name : cut;
}

TreatmentRecipe TreatmentRecipe::copyWith(qint64 newId) const
{
    TreatmentRecipe r = *this;
    r.id = newId;
    return r;
}

TreatmentRecipeDraft TreatmentRecipeDraft::fromJson(const QJsonValue &answer)
{
    QJsonObject m = treatmentUnwrap(answer);
    if (_key(m, "draft").isObject())
        m = _key(m, "draft").toObject();
    // The flag is read from the map opened here, even when the recipe itself sits one level deeper
    // under "recipe".
    return {TreatmentRecipe::fromJson(m).copyWith(0), _bool(_key(m, "name_taken"))};
}

RxDrugSpec RxDrugSpec::fromJson(const QJsonValue &value)
{
    const QJsonObject m = _map(value);
    return {_double(_key(m, "strength_mg")), _str(_key(m, "unit"))};
}

std::optional<QString> RxDrugSpec::text() const
{
    return RxFormat::spec(strengthMg, unit.value_or(QString()));
}

std::optional<TreatmentSpecConflict> TreatmentSpecConflict::maybe(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject m = value.toObject();
    // A missing code differs from the literal too, so only an object with exactly this code is
    // read as a conflict.
    if (_str(_key(m, "code")) != QStringLiteral("spec_conflict"))
        return std::nullopt;
    TreatmentSpecConflict c;
    c.drugId = _int(_key(m, "drug_id"));
    c.name = _str(_key(m, "name")).value_or(QString());
    c.message = _str(_key(m, "message")).value_or(QString());
    c.library = RxDrugSpec::fromJson(_key(m, "library"));
    c.given = RxDrugSpec::fromJson(_key(m, "given"));
    return c;
}
