/*
 * Converts a recipe into the plain texts an editor types into, and those texts back into a recipe.
 * `open` spreads a recipe over the form and its lines, `blocker` judges the texts as they stand,
 * and `build` parses them through `toItem`. Keeping texts rather than numbers lets a half-typed
 * value exist while it is being edited. When the library disputes a spec, `lineOf`,
 * `renameForConflict` and `txConflictDrug` find the line and the library entry concerned.
 */
#include "desktop/features/treatment/recipes/tx_recipe_form.h"

#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/treatment/rx_dose_calculator.h"

#include <cmath>

std::optional<qint64> txWholeNumber(const QString &text)
{
    const QString t = text::trim(text);
    if (t.isEmpty())
        return std::nullopt;
    // Checked digit by digit because toLongLong also takes a sign: "-5" and "+5" give nothing
    // here.
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone can still be too many for a qint64; `ok` is then false and the result is
    // nothing.
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> txNumber(const QString &text)
{
    bool ok = false;
    const double x = text::trim(text).toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

namespace {

QString num(const std::optional<double> &x)
{
    // A missing number becomes an empty field, which `txNumber` reads back as missing.
    return x ? RxFormat::num2(*x) : QString();
}

std::optional<QString> nonEmpty(const QString &text)
{
    const QString t = text::trim(text);
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

TxRecipeLine TxRecipeLine::of(const TreatmentRecipeItem &item, bool needsConfirm)
{
    TxRecipeLine l;
    l.drugId = item.drugId;
    l.rule = RxRule::normalize(item.rule);
    l.spec = item.spec;
    l.unit = item.unit;
    l.strengthMg = item.strengthMg;
    l.minStep = item.minStep;
    l.usageNote = item.usageNote;
    l.name = item.name;
    l.mgPerKg = num(item.mgPerKg);
    l.fixed = item.fixed.value_or(QString());
    l.use = item.use.value_or(QString());
    for (const RxBand &b : RxDoseCalculator::sortBands(item.bands))
        l.bands.append({num(b.maxKg), b.dose});
    l.needsConfirm = needsConfirm;
    return l;
}

std::optional<QString> TxRecipeLine::specText() const
{
    if (spec)
        return spec;
    return RxFormat::spec(strengthMg, unit.value_or(QString()));
}

TreatmentRecipeItem TxRecipeLine::toItem() const
{
    TreatmentRecipeItem it;
    it.drugId = drugId;
    it.name = text::trim(name);
    it.rule = rule;
    it.mgPerKg = txNumber(mgPerKg);
    for (const auto &[maxKg, dose] : bands) {
        const QString d = text::trim(dose);
        // A band without a dose is dropped: ("5", "") vanishes, while ("", "1 片") stays as a band
        // without a maximum.
        if (d.isEmpty())
            continue;
        it.bands.append(RxBand{txNumber(maxKg), d});
    }
    it.fixed = nonEmpty(fixed);
    it.use = nonEmpty(use);
    it.spec = spec;
    it.unit = unit;
    it.strengthMg = strengthMg;
    it.minStep = minStep;
    it.usageNote = usageNote;
    return it;
}

TreatmentRecipe TxRecipeForm::newRecipe()
{
    TreatmentRecipe r;
    r.daysMax = 7;
    return r;
}

void TxRecipeForm::open(const TreatmentRecipe &recipe, bool draft, const QStringList &draftWarnings)
{
    openId = recipe.id;
    name = recipe.name;
    note = recipe.note.value_or(QString());
    daysMin = recipe.hasRange() ? QString::number(*recipe.daysMin) : QString();
    daysMax = QString::number(recipe.daysMax);
    reason = recipe.reason;
    timesPerDay = recipe.timesPerDay;
    rows.clear();
    for (const TreatmentRecipeItem &item : recipe.items)
        rows.append(TxRecipeLine::of(item, draft));
    // An empty recipe still gets one line to type in; `build` skips it as long as it has no name.
    if (rows.isEmpty())
        rows.append(TxRecipeLine::blank());
    warnings = draftWarnings;
    draftMode = draft;
    // A draft or a new recipe can be saved without further typing, while a stored one starts
    // unchanged, which keeps `canSave` false until an edit.
    changed = draft || recipe.id == 0;
}

std::optional<QString> TxRecipeForm::blocker() const
{
    if (text::trim(name).isEmpty())
        return QStringLiteral("方子名还没填");
    bool named = false;
    int unconfirmed = 0;
    for (const TxRecipeLine &l : rows) {
        named = named || !text::trim(l.name).isEmpty();
        if (l.needsConfirm && !l.confirmed)
            ++unconfirmed;
    }
    if (!named)
        return QStringLiteral("至少写一款药");
    if (!txWholeNumber(daysMax))
        return QStringLiteral("天数还没填");
    if (unconfirmed > 0)
        return QString(QStringLiteral("还有 ") + QString::number(unconfirmed) +
                       QStringLiteral(" 款没核对,逐项勾上「对」才能存"));
    return std::nullopt;
}

QString TxRecipeForm::saveLabel() const
{
    return saving ? QStringLiteral("正在存…") : QStringLiteral("保存方子");
}

TreatmentRecipe TxRecipeForm::build(qint64 sort) const
{
    TreatmentRecipe r;
    r.id = openId.value_or(0);
    r.name = text::trim(name);
    r.reason = reason;
    for (const TxRecipeLine &l : rows) {
        if (!text::trim(l.name).isEmpty())
            r.items.append(l.toItem());
    }
    r.timesPerDay = timesPerDay;
    // `blocker` refuses a text that does not parse, so the 1 matters only when `build` runs
    // without that check.
    r.daysMax = txWholeNumber(daysMax).value_or(1);
    const auto min = txWholeNumber(daysMin);
    // The minimum counts only below the maximum: "5" and "7" give 5 to 7 days, but "7" and "7", or
    // "9" and "7", give plain 7 days.
    if (min && *min < r.daysMax)
        r.daysMin = min;
    r.note = nonEmpty(note);
    r.sort = sort;
    return r;
}

int TxRecipeForm::lineOf(const QString &drugName) const
{
    // A refusal that names no drug concerns no line: not the blank one being typed.
    if (text::trim(drugName).isEmpty())
        return -1;
    for (int i = 0; i < rows.size(); ++i) {
        // Only the line's side is trimmed; `drugName` is compared as given. With the same drug on
        // two lines, the upper one is found.
        if (text::trim(rows[i].name) == drugName)
            return i;
    }
    return -1;
}

std::optional<QString> TxRecipeForm::renameForConflict(const QString &drugName)
{
    const int i = lineOf(drugName);
    if (i < 0)
        return std::nullopt;
    TxRecipeLine &l = rows[i];
    const QString next = QString(text::trim(l.name) + u'(' + l.specText().value_or(QStringLiteral("新规格")) + u')');
    l.name = next;
    // With the old id kept, the line would still point at the library drug whose spec is disputed.
    l.drugId.reset();
    changed = true;
    return next;
}

std::optional<TreatmentDrug> txConflictDrug(const QList<TreatmentDrug> &drugs, std::optional<qint64> drugId,
                                            const QString &drugName)
{
    for (const TreatmentDrug &d : drugs) {
        if ((drugId && d.id == *drugId) || d.name == drugName)
            return d;
    }
    return std::nullopt;
}
