/*
 * Holds the food details of a record: it reads them leniently from a JSON map, normalises them,
 * writes them back in one fixed shape and words them for display. tryParse, copyWith and empty all
 * build through the one constructor, which trims, removes blanks and drops out-of-range or
 * contradictory values, so the other methods rely on clean fields. toExtra writes under the same
 * keys tryParse reads. The display methods build on each other: summary joins shortLabel or
 * displayName with foodNames and amountText.
 */
#include "shared/domain/food/food_record_extra.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/food/protein_catalog.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>

namespace {

// These keys are the stored format, shared by tryParse and toExtra. A changed text would leave
// values already written under the old key unread.
const QString kV = QStringLiteral("food_v");
const QString kKind = QStringLiteral("food_kind");
const QString kStyle = QStringLiteral("food_style");
const QString kProteins = QStringLiteral("food_proteins");
const QString kCustom = QStringLiteral("food_custom");
const QString kBrand = QStringLiteral("food_brand");
const QString kName = QStringLiteral("food_name");
const QString kPack = QStringLiteral("food_pack");
const QString kMeals = QStringLiteral("food_meals");
const QString kFree = QStringLiteral("food_free");
const QString kGrams = QStringLiteral("food_grams");
const QString kGoodsId = QStringLiteral("food_goods_id");

// Accepts a list or a comma-separated text: "a, b" gives "a" and "b". In a list, numbers become
// texts and other kinds are skipped. Empty pieces, as from "a,,b", can remain here; the
// constructor removes them.
QStringList _stringList(const QJsonValue &v)
{
    QStringList out;
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray()) {
            if (e.isString())
                out.append(e.toString());
            else if (e.isDouble())
                out.append(json::textForm(e));
        }
        return out;
    }
    if (v.isString()) {
        const QString s = text::trim(v.toString());
        if (s.isEmpty())
            return out;
        for (const QString &piece : s.split(u','))
            out.append(text::trim(piece));
    }
    return out;
}

// Like _stringList, but a list may hold maps with an address inside, and its numbers are skipped.
// Anything that is no list goes to _stringList, so a plain text is split at its commas.
QStringList _urlList(const QJsonValue &v)
{
    if (!v.isArray())
        return _stringList(v);
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        if (e.isString()) {
            out.append(e.toString());
        } else if (e.isObject()) {
            const QJsonObject o = e.toObject();
            QJsonValue url = o.value(QStringLiteral("url"));
            // "file_url" is asked only when "url" is missing or null; an empty "url" text is kept
            // and later removed by _dedupe.
            if (url.isUndefined() || url.isNull())
                url = o.value(QStringLiteral("file_url"));
            if (url.isString())
                out.append(url.toString());
        }
    }
    return out;
}

std::optional<double> _toNum(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return jsonread::finiteDecimal(v.toString());
    return std::nullopt;
}

// Only true, the number 1 and the exact text "true" count. The text "1" or a padded " true" is
// false.
bool _toBool(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() == 1.0;
    if (v.isString())
        return v.toString() == u"true";
    return false;
}

// Compares after trimming, so "a" and "a " are one entry; the first occurrence keeps its place.
QStringList _dedupe(const QStringList &items)
{
    QStringList out;
    for (const QString &raw : items) {
        const QString s = text::trim(raw);
        if (!s.isEmpty() && !out.contains(s))
            out.append(s);
    }
    return out;
}

std::optional<double> _validGrams(std::optional<double> g)
{
    // The NaN test is needed because NaN fails both comparisons and would pass as valid. The
    // limits themselves are excluded: 0 and 100000 give none, 0.5 is kept.
    if (!g || std::isnan(*g) || *g <= 0 || *g >= 100000)
        return std::nullopt;
    return g;
}

struct Words {
    const char16_t *key;
    const char16_t *zh;
    const char16_t *hant;
    const char16_t *en;
};

// The first column must match the texts of foodKindName and foodStyleName, since labels are looked
// up by them. "{n}" marks where the number goes.
constexpr Words kWords[] = {
    {u"commercial", u"成品粮", u"成品糧", u"Commercial food"},
    {u"homemade", u"自制", u"自製", u"Homemade"},
    {u"raw", u"生骨肉", u"生骨肉", u"Raw"},
    {u"lowtemp", u"低温慢煮", u"低溫慢煮", u"Low-temp cooked"},
    {u"cooked", u"熟食", u"熟食", u"Cooked"},
    {u"free", u"自由采食", u"自由採食", u"Free-fed"},
    {u"meals", u"每天 {n} 顿", u"每天 {n} 頓", u"{n} meals a day"},
    {u"perMeal", u"每顿 {n} 克", u"每頓 {n} 克", u"{n} g per meal"},
    {u"perDay", u"每天约 {n} 克", u"每天約 {n} 克", u"about {n} g a day"},
};

QString _w(const QString &key, const std::optional<QLocale> &locale, std::optional<double> n = std::nullopt)
{
    const QString lang = ProteinCatalog::langOf(locale);
    for (const Words &w : kWords) {
        if (key != QStringView(w.key))
            continue;
        // English needs its own singular; the Chinese texts read the same for every number.
        if (lang == u"en" && key == u"meals" && n && *n == 1)
            return QStringLiteral("1 meal a day");
        // A language other than "en" and "hant" gets the simplified Chinese text.
        QString out = QString::fromUtf16(lang == u"en" ? w.en : lang == u"hant" ? w.hant : w.zh);
        if (n)
            out.replace(QStringLiteral("{n}"), FoodRecordExtra::formatNumber(*n));
        return out;
    }
    // A key outside the table is shown as it is rather than as an empty text.
    return key;
}

// None only for an absent key; a stored null still comes back as a value.
std::optional<QJsonValue> present(const QJsonObject &m, const QString &key)
{
    if (!m.contains(key))
        return std::nullopt;
    return m.value(key);
}

} // namespace

QString foodKindName(FoodKind kind)
{
    return kind == FoodKind::commercial ? QStringLiteral("commercial") : QStringLiteral("homemade");
}

QString foodStyleName(FoodStyle style)
{
    switch (style) {
    case FoodStyle::raw:
        return QStringLiteral("raw");
    case FoodStyle::lowtemp:
        return QStringLiteral("lowtemp");
    case FoodStyle::cooked:
        // Leaves to the final return, which also answers for a value outside the enum.
        break;
    }
    return QStringLiteral("cooked");
}

// The one place where the rules between fields are applied. Values that break them are dropped
// silently rather than reported or clamped, so callers may pass raw input.
FoodRecordExtra::FoodRecordExtra(std::optional<FoodKind> kind, const QStringList &proteins, Options o)
    : m_kind(kind), m_free(o.free)
{
    QStringList codes;
    for (const QString &raw : proteins) {
        const QString c = text::trim(raw);
        if (!c.isEmpty())
            codes.append(c);
    }
    m_proteins = ProteinCatalog::sortCodes(codes);
    m_brand = text::trim(o.brand.value_or(QString()));
    m_name = text::trim(o.name.value_or(QString()));
    // A commercial food has no preparation style; a homemade one or one of unset kind keeps it.
    m_style = kind == FoodKind::commercial ? std::nullopt : o.style;
    m_custom = _dedupe(o.custom);
    m_pack = _dedupe(o.pack);
    // Free feeding excludes a meal count. 7 meals give none, not 6, and the range is checked
    // before the 64-bit value is narrowed to int.
    if (!o.free && o.meals && *o.meals >= 1 && *o.meals <= 6)
        m_meals = int(*o.meals);
    m_grams = _validGrams(o.grams);
    // The mirror of the style rule: a homemade food refers to no goods, and an id below 1 means
    // none.
    if (kind != FoodKind::homemade && o.goodsId && *o.goodsId >= 1)
        m_goodsId = o.goodsId;
}

FoodRecordExtra FoodRecordExtra::empty(std::optional<FoodKind> kind)
{
    return FoodRecordExtra(kind, {});
}

const QStringList &FoodRecordExtra::keys()
{
    static const QStringList k{kV,    kKind, kStyle, kProteins, kCustom, kBrand,
                               kName, kPack, kMeals, kFree,     kGrams,  kGoodsId};
    return k;
}

std::optional<FoodKind> FoodRecordExtra::parseKind(const std::optional<QJsonValue> &value)
{
    if (!value)
        return std::nullopt;
    // The match is exact after trimming, so "Homemade" with a capital gives none.
    const QString t = text::trim(json::textForm(*value));
    if (t == u"commercial")
        return FoodKind::commercial;
    if (t == u"homemade")
        return FoodKind::homemade;
    return std::nullopt;
}

std::optional<FoodStyle> FoodRecordExtra::parseStyle(const std::optional<QJsonValue> &value)
{
    if (!value)
        return std::nullopt;
    const QString t = text::trim(json::textForm(*value));
    if (t == u"raw")
        return FoodStyle::raw;
    if (t == u"lowtemp")
        return FoodStyle::lowtemp;
    if (t == u"cooked")
        return FoodStyle::cooked;
    return std::nullopt;
}

std::optional<FoodRecordExtra> FoodRecordExtra::tryParse(const QJsonObject &extra)
{
    if (extra.isEmpty())
        return std::nullopt;
    bool any = false;
    for (const QString &k : keys()) {
        // The version key alone does not make a food record; at least one other food key must be
        // there, even if its value is unusable.
        if (k != kV && extra.contains(k)) {
            any = true;
            break;
        }
    }
    if (!any)
        return std::nullopt;

    // Gives none for an absent or null value, which the constructor turns into an empty text. A
    // number is taken in its text form.
    auto textOf = [&extra](const QString &key) -> std::optional<QString> {
        const QJsonValue v = extra.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return json::textForm(v);
    };
    // The version is not consulted: the readers accept each shape by its value type. They check
    // form only; ranges are left to the constructor, so 9 meals are read here and dropped there.
    Options o;
    o.style = parseStyle(present(extra, kStyle));
    o.custom = _stringList(extra.value(kCustom));
    o.brand = textOf(kBrand);
    o.name = textOf(kName);
    o.pack = _urlList(extra.value(kPack));
    o.meals = jsonread::lenientInteger(extra.value(kMeals));
    o.free = _toBool(extra.value(kFree));
    o.grams = _toNum(extra.value(kGrams));
    o.goodsId = jsonread::lenientInteger(extra.value(kGoodsId));
    return FoodRecordExtra(parseKind(present(extra, kKind)), _stringList(extra.value(kProteins)),
                           std::move(o));
}

std::pair<QString, QString> FoodRecordExtra::splitFoodText(const QString &typed)
{
    const QString t = text::trim(typed);
    if (t.isEmpty())
        return {};
    static const QRegularExpression space = text::jsRegex(QStringLiteral("\\s+"));
    // Cut at the first run of blanks: "A  B 27" gives brand "A" and name "B 27". A single word is
    // the name, with an empty brand. The trim above ensures that text stands on both sides of the
    // match.
    const QRegularExpressionMatch m = space.match(t);
    if (!m.hasMatch())
        return {QString(), t};
    return {t.left(m.capturedStart()), text::trim(t.mid(m.capturedEnd()))};
}

// Starts from the current values, lays the changes over them and normalises again. A change can
// therefore remove other fields: turning free feeding on drops the meals, and turning it off later
// does not bring them back.
FoodRecordExtra FoodRecordExtra::copyWith(const Changes &c) const
{
    Options o;
    o.brand = m_brand;
    o.name = m_name;
    // A typed text replaces brand and name together, so an empty one clears both.
    if (c.foodText) {
        auto [brand, name] = splitFoodText(*c.foodText);
        o.brand = brand;
        o.name = name;
    }
    // The order for each clearable field: the clear flag wins, then a new value, then the current
    // one.
    o.style = c.clearStyle ? std::nullopt : (c.style ? c.style : m_style);
    o.custom = c.custom.value_or(m_custom);
    o.pack = c.pack.value_or(m_pack);
    if (!c.clearMeals)
        o.meals = c.meals ? c.meals : (m_meals ? std::optional<qint64>(*m_meals) : std::nullopt);
    o.free = c.free.value_or(m_free);
    o.grams = c.clearGrams ? std::nullopt : (c.grams ? c.grams : m_grams);
    o.goodsId = c.clearGoodsId ? std::nullopt : (c.goodsId ? c.goodsId : m_goodsId);
    // The kind has no clear flag here; it can be replaced but not unset.
    return FoodRecordExtra(c.kind ? c.kind : m_kind, c.proteins.value_or(m_proteins), std::move(o));
}

QJsonObject FoodRecordExtra::toExtra() const
{
    QJsonObject out;
    out.insert(kV, 2);
    if (m_kind)
        out.insert(kKind, foodKindName(*m_kind));
    if (m_style)
        out.insert(kStyle, foodStyleName(*m_style));
    // Written even when empty. It gives the map a key besides the version, so tryParse returns a
    // record for it instead of none.
    out.insert(kProteins, QJsonArray::fromStringList(m_proteins));
    if (!m_custom.isEmpty())
        out.insert(kCustom, QJsonArray::fromStringList(m_custom));
    if (!m_brand.isEmpty())
        out.insert(kBrand, m_brand);
    if (!m_name.isEmpty())
        out.insert(kName, m_name);
    if (!m_pack.isEmpty())
        out.insert(kPack, QJsonArray::fromStringList(m_pack));
    if (m_free)
        out.insert(kFree, true);
    if (m_meals)
        out.insert(kMeals, *m_meals);
    if (m_grams) {
        const double g = *m_grams;
        // Whole amounts are stored as integers, 50 rather than a double, while 12.5 stays as it
        // is. The constructor's limit of 100000 keeps the conversion well within range.
        if (g == std::floor(g))
            out.insert(kGrams, qint64(g));
        else
            out.insert(kGrams, g);
    }
    if (m_goodsId)
        out.insert(kGoodsId, *m_goodsId);
    return out;
}

bool FoodRecordExtra::hasFoods() const
{
    // Looks only at ingredients; a brand or product name does not count.
    return !m_proteins.isEmpty() || !m_custom.isEmpty();
}

QString FoodRecordExtra::displayName() const
{
    QStringList parts;
    if (!m_brand.isEmpty())
        parts.append(m_brand);
    if (!m_name.isEmpty())
        parts.append(m_name);
    return parts.join(u' ');
}

FoodKind FoodRecordExtra::effectiveKind() const
{
    if (m_kind)
        return *m_kind;
    // Without a stored kind, a brand or name points to a bought product. Ingredients or a pack
    // entry alone still give homemade.
    return displayName().isEmpty() ? FoodKind::homemade : FoodKind::commercial;
}

bool FoodRecordExtra::isEmpty() const
{
    // The kind and the goods id are not considered, so a record that has only its kind chosen is
    // still empty.
    return m_proteins.isEmpty() && m_custom.isEmpty() && m_pack.isEmpty() && displayName().isEmpty() &&
           !m_style && !m_meals && !m_grams && !m_free;
}

bool FoodRecordExtra::canSaveCommercial() const
{
    // A pack entry is enough even when neither brand nor name was typed.
    return !displayName().isEmpty() || !m_pack.isEmpty();
}

QString FoodRecordExtra::formatNumber(double n)
{
    // NaN and the infinities must leave here, as converting them to an integer is undefined.
    if (!std::isfinite(n))
        return json::realText(n);
    // Below 9.0e15 a double still holds each whole number exactly and fits in 64 bits.
    if (n == std::round(n) && std::fabs(n) < 9.0e15)
        return QString::number(qint64(n));
    // One decimal at most: 12.34 gives "12.3". 11.96 rounds to "12.0", and the cut below makes it
    // "12".
    QString s = QString::number(n, 'f', 1);
    if (s.endsWith(QStringLiteral(".0")))
        s.chop(2);
    return s;
}

QString FoodRecordExtra::amountText(const std::optional<QLocale> &locale) const
{
    QStringList parts;
    // The same grams mean a day's amount when feeding is free and one meal's otherwise: 50 reads
    // "about 50 g a day" in the first case and "50 g per meal" in the second.
    if (m_free) {
        parts.append(_w(QStringLiteral("free"), locale));
        if (m_grams)
            parts.append(_w(QStringLiteral("perDay"), locale, *m_grams));
    } else {
        if (m_meals)
            parts.append(_w(QStringLiteral("meals"), locale, double(*m_meals)));
        if (m_grams)
            parts.append(_w(QStringLiteral("perMeal"), locale, *m_grams));
    }
    return parts.join(QStringLiteral(" · "));
}

QString FoodRecordExtra::foodNames(const std::optional<QLocale> &locale) const
{
    QStringList parts;
    for (const QString &code : m_proteins)
        parts.append(ProteinCatalog::nameOf(code, locale));
    // Custom entries follow the catalogue's names as typed, without translation.
    parts.append(m_custom);
    return parts.join(QStringLiteral(" · "));
}

QString FoodRecordExtra::shortLabel(const std::optional<QLocale> &locale) const
{
    // An unset kind equals neither value and falls through both tests to the end, where the
    // ingredients stand in for a missing name; the result can then be empty.
    if (m_kind == FoodKind::commercial) {
        const QString d = displayName();
        return d.isEmpty() ? _w(QStringLiteral("commercial"), locale) : d;
    }
    // The style is the more telling word and replaces the general "homemade" when it is set.
    if (m_kind == FoodKind::homemade)
        return m_style ? _w(foodStyleName(*m_style), locale) : _w(QStringLiteral("homemade"), locale);
    const QString d = displayName();
    return d.isEmpty() ? foodNames(locale) : d;
}

QString FoodRecordExtra::summary(const std::optional<QLocale> &locale) const
{
    const QString names = foodNames(locale);
    // shortLabel falls back to the ingredients when the kind is unset, which would print them
    // twice, once as label and once in brackets. displayName avoids that.
    const QString label = m_kind ? shortLabel(locale) : displayName();
    QString head;
    if (names.isEmpty())
        head = label;
    else if (label.isEmpty())
        head = names;
    else
        head = label +
               (ProteinCatalog::langOf(locale) == u"en" ? QStringLiteral(" (") : QStringLiteral("(")) +
               names + u')';
    // Empty parts are left out, so no separator stands alone. Label "Raw", names "X" and 2 meals
    // give "Raw (X) · 2 meals a day" in English.
    QStringList parts;
    if (!head.isEmpty())
        parts.append(head);
    const QString amount = amountText(locale);
    if (!amount.isEmpty())
        parts.append(amount);
    return parts.join(QStringLiteral(" · "));
}

QString FoodRecordExtra::styleLabel(FoodStyle style)
{
    // Takes no locale; the language is whatever langOf picks without one.
    return _w(foodStyleName(style), std::nullopt);
}

QString FoodRecordExtra::kindLabel(std::optional<FoodKind> kind)
{
    // An unset kind reads as homemade here, whereas effectiveKind looks at brand and name first.
    return _w(kind == FoodKind::commercial ? QStringLiteral("commercial") : QStringLiteral("homemade"),
              std::nullopt);
}
