/*
 * Holds the editing state of the cat filter form and converts it from and to the stored filter
 * map. restored() fills a draft from a map, the toggles and addCustomColor() change it, and
 * query() writes it back, with linkText() built on that result. Prices stay as typed text while
 * editing and become numbers only in query(). The map carries both the form's own price keys and a
 * "price" pair, and restored() works from the pair when the condition key is missing.
 */
#include "shared/domain/storefront/links/cat_filter_draft.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/links/cat_filter.h"
#include "shared/domain/storefront/readers/settings_json.h"

#include <QJsonArray>

#include <cmath>

namespace storefront {

namespace {

std::set<qint64> idSet(const QJsonValue &v)
{
    // The form takes lists and comma texts; a bare number restores nothing.
    if (!v.isArray() && !v.isString())
        return {};
    // The set sorts and drops repeats, so "9,3,9" becomes 3 and 9, and idList later writes them in
    // ascending order.
    const QList<qint64> ints = filterInts(v);
    return {ints.begin(), ints.end()};
}

QJsonArray idList(const std::set<qint64> &ids)
{
    QJsonArray out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

std::optional<double> decimalOf(const QString &raw)
{
    const QString t = text::trim(raw);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Texts such as "inf" convert successfully, so the finite check is what keeps them out of the
    // price fields.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

void toggleIn(std::set<qint64> &set, qint64 id)
{
    // erase returns how many elements it removed, so zero means the id was not there and must be
    // added.
    if (!set.erase(id))
        set.insert(id);
}

// Blank and unreadable text both count as 0, so query() can write a number whatever was typed.
double priceFieldValue(const QString &text)
{
    return decimalOf(text).value_or(0.0);
}

// Anything but an object gives a default draft. Each field is read separately, so one bad value
// does not cost the others.
CatFilterDraft CatFilterDraft::restored(const QJsonValue &filterValue)
{
    CatFilterDraft d;
    if (!filterValue.isObject())
        return d;
    const QJsonObject f = filterValue.toObject();

    const QJsonValue sex = f.value(u"sex");
    std::optional<qint64> s;
    if (sex.isDouble())
        s = static_cast<qint64>(std::trunc(sex.toDouble()));
    else if (sex.isString()) {
        bool ok = false;
        const qint64 v = text::trim(sex.toString()).toLongLong(&ok, 10);
        if (ok)
            s = v;
    }
    // The form offers male and female only; any other number means both.
    if (s == 1 || s == 2)
        d.sex = s;

    d.varieties = idSet(f.value(u"variety_type"));
    d.levels = idSet(f.value(u"tag"));
    d.categories = idSet(f.value(u"category"));
    d.tags = idSet(f.value(u"tags"));
    d.colors = filterColors(f.value(u"color"));
    d.number = json::textOrEmpty(f.value(u"id"));
    d.name = json::textOrEmpty(f.value(u"name"));

    const QJsonValue condition = f.value(u"priceCondition");
    d.priceCondition = json::isAbsent(condition) ? QStringLiteral("empty") : json::textForm(condition);
    d.priceValue = json::textOrEmpty(f.value(u"priceValue"));
    const QJsonValue range = f.value(u"priceRange");
    // Only an exact pair fills the two bounds; a list of another length leaves them as they were.
    if (range.isArray() && range.toArray().size() == 2) {
        d.priceLow = json::textOrEmpty(range.toArray().at(0));
        d.priceHigh = json::textOrEmpty(range.toArray().at(1));
    }

    // Tests for the key itself, not its value: a stored null condition stays "empty" and is not
    // replaced by a guess from "price".
    if (!f.contains(u"priceCondition")) {
        const QJsonValue price = f.value(u"price");
        QStringList parts;
        if (price.isArray()) {
            for (const QJsonValue &e : price.toArray())
                parts << json::textOrEmpty(e);
        } else {
            parts = json::textOrEmpty(price).split(u',');
        }
        QList<double> numbers;
        bool readable = true;
        // One unreadable part stops the reading and leaves the condition "empty". That covers a
        // missing price too, since splitting an empty text gives one empty part.
        for (const QString &p : parts) {
            const auto n = decimalOf(p);
            if (!n) {
                readable = false;
                break;
            }
            numbers << *n;
        }
        if (readable && numbers.size() >= 2) {
            const double a = numbers[0], b = numbers[1];
            // The order of tests matters, as it undoes what query() writes: "200,200" is equal,
            // "300,9999999" is greater than 300, "100,500" is a range and "0,500" is less than
            // 500. Equality goes first, so two bounds at the ceiling still read as equal.
            if (a == b) {
                d.priceCondition = QStringLiteral("equal");
                d.priceValue = priceBoundText(a);
            } else if (b >= 9999999) {
                d.priceCondition = QStringLiteral("greater");
                d.priceValue = priceBoundText(a);
            } else if (a > 0) {
                d.priceCondition = QStringLiteral("range");
                d.priceLow = priceBoundText(a);
                d.priceHigh = priceBoundText(b);
            } else {
                d.priceCondition = QStringLiteral("less");
                d.priceValue = priceBoundText(b);
            }
        }
    }
    return d;
}

void CatFilterDraft::toggleColor(const QString &color)
{
    if (!colors.removeOne(color))
        colors << color;
}

// The input is cleared even when the colour is already chosen; a blank input changes nothing.
void CatFilterDraft::addCustomColor()
{
    const QString c = text::trim(customColor);
    if (c.isEmpty())
        return;
    if (!colors.contains(c))
        colors << c;
    customColor.clear();
}

QJsonObject CatFilterDraft::query() const
{
    // A colour typed but not yet added is included through a copy, so saving does not lose it and
    // the draft stays unchanged.
    QStringList chosen = colors;
    const QString typed = text::trim(customColor);
    if (!typed.isEmpty() && !chosen.contains(typed))
        chosen << typed;

    QJsonObject q;
    if (!number.isEmpty())
        q.insert(QStringLiteral("id"), number);
    if (!name.isEmpty())
        q.insert(QStringLiteral("name"), name);
    if (sex)
        q.insert(QStringLiteral("sex"), *sex);
    // Id lists are written even when empty, unlike the text fields; catFilterLinkText leaves empty
    // ones out of the link.
    q.insert(QStringLiteral("variety_type"), idList(varieties));
    if (!chosen.isEmpty())
        q.insert(QStringLiteral("color"), chosen.join(u','));
    q.insert(QStringLiteral("tag"), idList(levels));
    q.insert(QStringLiteral("category"), idList(categories));
    q.insert(QStringLiteral("tags"), idList(tags));
    q.insert(QStringLiteral("priceCondition"), priceCondition);
    // Both bounds and the single value are stored whatever the condition, so the form can show
    // them again.
    const double low = priceFieldValue(priceLow), high = priceFieldValue(priceHigh), value = priceFieldValue(priceValue);
    q.insert(QStringLiteral("priceRange"), QJsonArray{low, high});
    q.insert(QStringLiteral("priceValue"), value);
    // Every condition is reduced to a "low,high" pair, with 0 or 9999999 filling the open side.
    // Any other condition, "empty" included, writes no "price" key.
    QString price;
    if (priceCondition == u"range")
        price = priceBoundText(low) + u',' + priceBoundText(high);
    else if (priceCondition == u"equal")
        price = priceBoundText(value) + u',' + priceBoundText(value);
    else if (priceCondition == u"greater")
        price = priceBoundText(value) + QStringLiteral(",9999999");
    else if (priceCondition == u"less")
        price = QStringLiteral("0,") + priceBoundText(value);
    if (!price.isEmpty())
        q.insert(QStringLiteral("price"), price);
    return q;
}

QString CatFilterDraft::linkText() const
{
    return catFilterLinkText(query());
}

} // namespace storefront
