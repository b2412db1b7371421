/*
 * Reads a goods record's delivery settings, offers and checks them for editing, and builds the
 * bodies that save them. `readFreight` gives the form plus the set of freight keys the record had;
 * that set and the user's changed keys decide in `freightPayload` what is sent, and
 * `goodsUpdatePayload` lays the result over the rebuilt record. Weights are held in grams
 * throughout, and kilograms exist just in input and display texts. The value readers at the top
 * differ on purpose in how they treat empty and unreadable input, so they can't be swapped freely.
 */
#include "shared/domain/shop/goods_delivery.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"

#include <QRegularExpression>

#include <cmath>

namespace shop {

namespace {

// The text form of a value: texts unchanged, integers their digits, reals their
// shortest form with a point ("12.0"), booleans "true"/"false"; "" for null.
QString asText(const ojson::Value &v)
{
    if (v.isNull())
        return {};
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return ojson::textForm(v);
}

QString trimmedText(const ojson::Value &v)
{
    return text::trim(asText(v));
}

// Null and blank text count as 0 here, unlike in `intOrNull` and `gramsOf`, which tell an empty
// value from a zero. Lists, maps, unreadable texts and non-finite numbers give none.
std::optional<double> numberOf(const ojson::Value &v)
{
    if (v.isNull())
        return 0.0;
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isNumber()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.isList() || v.isMap())
        return std::nullopt;
    const QString t = trimmedText(v);
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression number(QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    const double d = t.toDouble();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Lists, maps and null all fall through to true; `readFreight` settles null before it calls this.
bool truthy(const ojson::Value &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isNumber())
        return v.toDouble() != 0 && !std::isnan(v.toDouble());
    if (v.isString())
        return !v.toString().isEmpty();
    return true;
}

// Null, empty and unreadable values give none, so the caller can choose a fallback. A real 12.7 is
// cut to 12, but the text "12.7" gives none because texts must be whole numbers.
std::optional<qint64> intOrNull(const ojson::Value &v)
{
    if (v.isNull() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    if (v.isInt())
        return v.toInt();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The bound lies just under the largest 64-bit integer, as casting a double outside that
        // range is undefined.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? std::optional<qint64>(qint64(std::trunc(d))) : std::nullopt;
    }
    bool ok = false;
    const qint64 n = trimmedText(v).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Whole values lose their decimals, so 2000 g over 1000 prints "2", while 1250 g prints "1.25".
QString numText(double d)
{
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Rounding comes before the sign test, so 0.4 g becomes 0 and counts as no weight, while 0.5 g
// becomes 1. A stored 0 therefore reads the same as a missing weight.
std::optional<qint64> gramsOf(const ojson::Value &v)
{
    if (v.isNull() || (v.isString() && v.toString().isEmpty()))
        return std::nullopt;
    const std::optional<double> d = numberOf(v);
    if (!d || std::fabs(*d) > 9e15)
        return std::nullopt;
    const qint64 g = qint64(std::round(*d));
    return g > 0 ? std::optional<qint64>(g) : std::nullopt;
}

std::optional<qint64> gramsOf(std::optional<qint64> g)
{
    return g && *g > 0 ? g : std::nullopt;
}

// A text unchanged, anything else as JSON text; `ifNull` for null.
ojson::Value encoded(const ojson::Value &v, const ojson::Value &ifNull)
{
    // Text is passed through because it is taken to be encoded already; writing it again would
    // wrap it in a second pair of quotes.
    if (v.isNull())
        return ifNull;
    if (v.isString())
        return v;
    return QString::fromUtf8(ojson::write(v));
}

ojson::Value textOrNull(const ojson::Value &v)
{
    return v.isNull() ? ojson::Value() : ojson::Value(asText(v));
}

// The fallback stands in for unreadable values as well as for null ones; without a fallback the
// result is null.
ojson::Value intOr(const ojson::Value &v, std::optional<qint64> fallback)
{
    const std::optional<qint64> n = intOrNull(v);
    if (n)
        return *n;
    return fallback ? ojson::Value(*fallback) : ojson::Value();
}

QString chargeText(int chargeType)
{
    return chargeType == 1 ? QStringLiteral("按重量") : QStringLiteral("按件数");
}

} // namespace

bool goodsHasFreight(const ojson::Map &goods)
{
    return goods.contains(kPickupKey);
}

// In the wrapped form the SKUs sit beside the record, so they are moved into it, replacing any
// "skus" it had. A missing or odd list becomes an empty one, which `goodsUpdatePayload` later
// refuses for an item of several specs. The deep copy keeps the insert away from the caller's
// answer.
ojson::Map unwrapGoodsDetail(const ojson::Value &answer)
{
    const ojson::Map outer = answer.toMap();
    const ojson::Value inner = outer.value(QStringLiteral("goods"));
    if (!inner.isMap())
        return outer;
    ojson::Map out = ojson::deepCopy(inner).toMap();
    const ojson::Value skus = outer.value(QStringLiteral("skus"));
    out.insert(QStringLiteral("skus"), skus.isList() ? skus : ojson::Value(ojson::List()));
    return out;
}

std::pair<FreightForm, QSet<QString>> readFreight(const ojson::Map &goods)
{
    FreightForm f;
    // Presence is noted apart from the values because a null or unreadable key gives the same form
    // as a missing one, yet `freightPayload` must tell them apart.
    QSet<QString> present;
    for (const QString &k : {kTemplateKey, kWeightKey, kPickupKey})
        if (goods.contains(k))
            present.insert(k);
    // An id of 0 or below means no template of its own, hence the shop's default.
    const std::optional<double> id = numberOf(goods.value(kTemplateKey));
    if (id && *id > 0 && *id < 9e15)
        f.templateId = qint64(std::trunc(*id));
    f.weight = gramsOf(goods.value(kWeightKey));
    const ojson::Value pickup = goods.value(kPickupKey);
    // Pickup is on when the key is null or missing. It is off for false, 0, empty text and the
    // text "0", which `truthy` alone would take as on.
    f.pickupEnabled = pickup.isNull() || (truthy(pickup) && !(pickup.isString() && pickup.toString() == u"0"));
    // A null "shipping_template_name" gives way to "template_name", but an empty one does not.
    const ojson::Value name = goods.contains(QStringLiteral("shipping_template_name"))
            && !goods.value(QStringLiteral("shipping_template_name")).isNull()
        ? goods.value(QStringLiteral("shipping_template_name"))
        : goods.value(QStringLiteral("template_name"));
    f.templateName = trimmedText(name);
    return {f, present};
}

// The set of present keys is dropped here, so this form suits display; a save needs the other
// overload.
FreightForm readFreight(const QJsonObject &goods)
{
    return readFreight(ojson::fromQt(goods).toMap()).first;
}

// Default rows move to the front and the given order is kept within both groups: ids 3, 5
// (default), 7 come out as 5, 3, 7. Records whose id is not a positive whole number are skipped,
// since they could not be chosen or saved.
QList<TemplateRow> templateRows(const QList<QJsonObject> &records)
{
    QList<TemplateRow> defaults, others;
    for (const QJsonObject &record : records) {
        const ojson::Map m = ojson::fromQt(record).toMap();
        const std::optional<double> id = numberOf(m.value(QStringLiteral("id")));
        if (!id || *id <= 0 || *id != std::trunc(*id) || *id > 9e15)
            continue;
        TemplateRow row;
        row.id = qint64(*id);
        row.name = trimmedText(m.value(QStringLiteral("name")));
        if (row.name.isEmpty())
            row.name = QStringLiteral("未命名模板");
        // Any charge type other than 1, unreadable ones included, is taken as by piece.
        row.chargeType = numberOf(m.value(QStringLiteral("charge_type"))) == 1.0 ? 1 : 0;
        row.isDefault = numberOf(m.value(QStringLiteral("is_default"))) == 1.0;
        (row.isDefault ? defaults : others).append(row);
    }
    return defaults + others;
}

std::optional<TemplateRow> defaultTemplate(const QList<TemplateRow> &rows)
{
    for (const TemplateRow &r : rows)
        if (r.isDefault)
            return r;
    return std::nullopt;
}

// An id that is not among the rows falls back to the default template, just like no id. The result
// is none when no row is a default.
std::optional<TemplateRow> effectiveTemplate(std::optional<qint64> id, const QList<TemplateRow> &rows)
{
    if (id)
        for (const TemplateRow &r : rows)
            if (r.id == *id)
                return r;
    return defaultTemplate(rows);
}

// The first option carries no id and stands for the shop's default; its hint names that template,
// or says that no freight is charged and why. The rows follow in their given order.
QList<TemplateOption> templateOptions(const QList<TemplateRow> &rows, std::optional<qint64> chosen,
                                      const QString &templateName)
{
    QList<TemplateOption> out;
    QString hint;
    if (const std::optional<TemplateRow> d = defaultTemplate(rows))
        hint = QStringLiteral("现在是「") + d->name + QStringLiteral("」· ") + chargeText(d->chargeType);
    else
        hint = rows.isEmpty() ? QStringLiteral("还没有运费模板,现在不收运费") : QStringLiteral("还没设默认模板,现在不收运费");
    out.append({std::nullopt, QStringLiteral("用店铺默认模板"), hint});
    bool listed = false;
    for (const TemplateRow &r : rows) {
        out.append({r.id, r.name, chargeText(r.chargeType) + (r.isDefault ? QStringLiteral(" · 默认") : QString())});
        listed = listed || (chosen && r.id == *chosen);
    }
    // A chosen template that is no longer listed still gets an option, so the picker can show the
    // current choice and a save keeps its id. Without a name it is labelled by its number.
    if (chosen && *chosen > 0 && !listed) {
        const QString name = text::trim(templateName);
        out.append({chosen, name.isEmpty() ? QString(QStringLiteral("模板 ") + QString::number(*chosen)) : name,
                    QStringLiteral("这个模板已经不在了,保存会照旧带着它")});
    }
    return out;
}

// Blank input is valid and has no grams, which means the weight is cleared. A default result has
// `valid` false, so callers must test that before reading `grams`, because both cases lack a
// number.
ParsedWeight parseWeight(const QString &raw, const QString &unit)
{
    const QString t = text::trim(raw);
    if (t.isEmpty())
        return {std::nullopt, true};
    static const QRegularExpression kg = text::jsRegex(QStringLiteral("^\\d+(\\.\\d{1,3})?\\z"));
    static const QRegularExpression g = text::jsRegex(QStringLiteral("^\\d+\\z"));
    double grams = 0;
    if (unit == u"kg") {
        if (!kg.match(t).hasMatch())
            return {};
        // Rounding is needed because the product can land just under the whole gram: 1.005 times
        // 1000 comes out slightly below 1005, and the cast at the end would cut it to 1004.
        grams = std::round(t.toDouble() * 1000);
    } else {
        if (!g.match(t).hasMatch())
            return {};
        grams = t.toDouble();
    }
    // Checked on the double, before the cast, so a very long run of digits is refused instead of
    // overflowing.
    if (!(grams >= 0 && grams <= 200000))
        return {};
    return {qint64(grams), true};
}

QString weightError(const QString &text, const QString &unit)
{
    if (parseWeight(text, unit).valid)
        return {};
    return unit == u"kg" ? QStringLiteral("重量填 0–200 千克,最多三位小数") : QStringLiteral("重量填 0–200000 之间的整数(克)");
}

// The hint depends on the template that would really apply, so with no id the shop's default
// decides. A weight of 0 counts as missing, and charging by piece needs none.
QString weightMissingHint(std::optional<qint64> templateId, const QList<TemplateRow> &rows, std::optional<qint64> grams)
{
    const std::optional<TemplateRow> t = effectiveTemplate(templateId, rows);
    if (t && t->chargeType == 1 && (!grams || *grams <= 0))
        return QStringLiteral("「") + t->name + QStringLiteral("」按重量算运费,这件商品要填重量");
    return {};
}

QString weightInput(std::optional<qint64> grams, const QString &unit)
{
    const std::optional<qint64> g = gramsOf(grams);
    if (!g)
        return {};
    return unit == u"kg" ? numText(double(*g) / 1000.0) : QString::number(*g);
}

// The switch to kilograms is at 1000 g: 999 stays in grams, 1000 becomes 1 and 1250 becomes 1.25.
// No weight gives an empty text.
QString weightText(std::optional<qint64> grams)
{
    const std::optional<qint64> g = gramsOf(grams);
    if (!g)
        return {};
    if (*g < 1000)
        return QString::number(*g) + QStringLiteral(" 克");
    return numText(double(*g) / 1000.0) + QStringLiteral(" 千克");
}

// Kilograms are picked from 1000 g up when at most one decimal is needed: 1500 opens as 1.5 kg,
// while 1250 and 900 open in grams.
QString defaultUnit(std::optional<qint64> grams)
{
    const std::optional<qint64> g = gramsOf(grams);
    return g && *g >= 1000 && *g % 100 == 0 ? QStringLiteral("kg") : QStringLiteral("g");
}

// Converts by way of grams, so "1.5" from "kg" to "g" gives "1500". Input that does not parse is
// kept as typed apart from trimming, so switching units never wipes a text the user is still
// correcting.
QString convertWeightInput(const QString &t, const QString &from, const QString &to)
{
    if (from != to) {
        const ParsedWeight p = parseWeight(t, from);
        if (p.valid) {
            if (!p.grams)
                return {};
            // Zero is answered here because `weightInput` gives an empty text for it, which would
            // turn a typed 0 into no weight.
            if (*p.grams == 0)
                return QStringLiteral("0");
            return weightInput(p.grams, to);
        }
    }
    return text::trim(t);
}

ojson::Map freightPayload(const FreightForm &form, const QSet<QString> &present, const QSet<QString> &changed)
{
    ojson::Map out;
    // Null is sent on purpose when no template is chosen: it selects the shop's default, where
    // leaving the key out would say nothing.
    if (present.contains(kTemplateKey) || changed.contains(kTemplateKey))
        out.insert(kTemplateKey, form.templateId ? ojson::Value(*form.templateId) : ojson::Value());
    // A cleared weight is sent as 0 if the user changed it. If untouched, a record without a
    // usable weight has the key left out, so saving another setting does not write a 0 nobody
    // entered.
    if (changed.contains(kWeightKey))
        out.insert(kWeightKey, form.weight ? *form.weight : qint64(0));
    else if (present.contains(kWeightKey) && form.weight)
        out.insert(kWeightKey, *form.weight);
    if (present.contains(kPickupKey) || changed.contains(kPickupKey))
        out.insert(kPickupKey, form.pickupEnabled);
    return out;
}

// Works on the record from `unwrapGoodsDetail`, where the SKUs are inside. The two refusals come
// before any of the body is built, because sending an incompletely read record would overwrite
// good data with blanks.
ojson::Map goodsUpdatePayload(const ojson::Map &goods, const ojson::Map &freight)
{
    const QString name = asText(goods.value(QStringLiteral("name")));
    if (text::trim(name).isEmpty())
        throw DeliveryRefusal(QStringLiteral("商品信息没读全"));
    // Decides both whether SKUs are required and whether "skus" is sent; a single-spec item goes
    // out without that key.
    const bool multi = intOrNull(goods.value(QStringLiteral("is_multi_spec"))) == 1;
    QList<ojson::Map> skus;
    const ojson::Value skuList = goods.value(QStringLiteral("skus"));
    if (skuList.isList())
        for (const ojson::Value &s : skuList.toList())
            if (s.isMap())
                skus.append(s.toMap());
    if (multi && skus.isEmpty())
        throw DeliveryRefusal(QStringLiteral("这件商品的规格没读全"));
    const auto v = [&goods](const char *key) { return goods.value(QString::fromLatin1(key)); };
    ojson::Map body;
    body.insert(QStringLiteral("name"), name);
    // Prices travel as text in the record's own form, so a real 12.0 stays "12.0". A null price
    // becomes "0", while the original and cost prices stay null.
    body.insert(QStringLiteral("price"), v("price").isNull() ? QStringLiteral("0") : asText(v("price")));
    body.insert(QStringLiteral("original_price"), textOrNull(v("original_price")));
    body.insert(QStringLiteral("cost_price"), textOrNull(v("cost_price")));
    body.insert(QStringLiteral("stock"), intOr(v("stock"), 0));
    body.insert(QStringLiteral("images"), encoded(v("images"), QStringLiteral("[]")));
    body.insert(QStringLiteral("description"), textOrNull(v("description")));
    body.insert(QStringLiteral("category_id"), intOr(v("category_id"), std::nullopt));
    body.insert(QStringLiteral("sort"), intOr(v("sort"), 0));
    body.insert(QStringLiteral("is_multi_spec"), multi ? 1 : 0);
    body.insert(QStringLiteral("specs"), encoded(v("specs"), ojson::Value()));
    body.insert(QStringLiteral("rich_content"), textOrNull(v("rich_content")));
    if (multi) {
        ojson::List list;
        for (const ojson::Map &s : skus) {
            const auto sv = [&s](const char *key) { return s.value(QString::fromLatin1(key)); };
            ojson::Map m;
            // A SKU without a readable id is still sent, with a null id.
            m.insert(QStringLiteral("id"), intOr(sv("id"), std::nullopt));
            m.insert(QStringLiteral("sku_code"), textOrNull(sv("sku_code")));
            m.insert(QStringLiteral("spec_values"), encoded(sv("spec_values"), QStringLiteral("{}")));
            m.insert(QStringLiteral("price"), sv("price").isNull() ? QStringLiteral("0") : asText(sv("price")));
            m.insert(QStringLiteral("original_price"), textOrNull(sv("original_price")));
            m.insert(QStringLiteral("cost_price"), textOrNull(sv("cost_price")));
            m.insert(QStringLiteral("stock"), intOr(sv("stock"), 0));
            m.insert(QStringLiteral("image"), textOrNull(sv("image")));
            list.append(m);
        }
        body.insert(QStringLiteral("skus"), list);
    }
    // Laid on last so the freight keys win. Keys that `freightPayload` left out stay out of the
    // body too.
    for (const auto &[key, value] : freight)
        body.insert(key, value);
    return body;
}

} // namespace shop
