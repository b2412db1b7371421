/*
 * Turns a stored cat filter, whose values may be numbers, texts or lists, into the forms other
 * code needs: a summary line, a map for the picker, a link text and a preview request. The
 * summary, picker and preview functions go through the same tolerant readers, filterInts,
 * firstFilterInt and filterColors, so they agree on what a value means. A second group turns a cat
 * record into a preview card and picks the header band's texts from the splash settings, with the
 * merchant record as fallback. Nothing is kept between calls; the current time comes in as an
 * argument.
 */
#include "shared/domain/storefront/links/cat_filter.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/domain/storefront/readers/settings_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

#include <cmath>

namespace storefront {

namespace {

// The whole trimmed text must be a base-10 integer: " 5 " gives 5, while "5x" and "5.0" give none.
std::optional<qint64> intOfText(const QString &raw)
{
    const QString t = text::trim(raw);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. Values held as integers take the direct path
// and never pass through a double.
std::optional<qint64> cutNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    if (json::isInteger(v))
        return v.toInteger();
    const double d = v.toDouble();
    // qint64 ends near 9.22e18, and casting a double beyond its range is undefined, so such values
    // are turned away before the cast.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(d));
}

std::optional<double> decimalOfText(const QString &raw)
{
    const QString t = text::trim(raw);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A number without a label is shown as its digits, so a new category still appears in the summary.
QString catCategoryName(qint64 c)
{
    switch (c) {
    case 0: return QStringLiteral("成长期");
    case 1: return QStringLiteral("待售");
    case 2: return QStringLiteral("现役");
    case 3: return QStringLiteral("预备役");
    case 4: return QStringLiteral("退役");
    case 5: return QStringLiteral("已回家");
    default: return QString::number(c);
    }
}

// A list becomes one comma-joined text, [1,2] giving "1,2"; an empty list gives "", which the link
// writer then skips.
QString joinedValue(const QJsonValue &v)
{
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue &e : v.toArray())
            parts << json::textOrEmpty(e);
        return parts.join(u',');
    }
    return json::textOrEmpty(v);
}

} // namespace

// Unreadable parts are skipped rather than failing the whole value: "3, x, 5" gives 3 and 5. Order
// and repeats are kept, so a caller that needs distinct ids must reduce them itself.
QList<qint64> filterInts(const QJsonValue &v)
{
    QList<qint64> out;
    if (v.isDouble()) {
        if (auto n = cutNumber(v))
            out << *n;
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray()) {
            if (json::isAbsent(e))
                continue;
            if (auto n = intOfText(json::textForm(e)))
                out << *n;
        }
    } else if (v.isString()) {
        const QString t = v.toString();
        if (!text::trim(t).isEmpty()) {
            for (const QString &part : t.split(u','))
                if (auto n = intOfText(part))
                    out << *n;
        }
    }
    return out;
}

// Only the first position is tried: "x,5" gives none here, though filterInts would find 5. A list
// hands its first element back to this function, so ["2,3"] gives 2.
std::optional<qint64> firstFilterInt(const QJsonValue &v)
{
    if (v.isDouble())
        return cutNumber(v);
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        return a.isEmpty() ? std::nullopt : firstFilterInt(a.first());
    }
    if (v.isString()) {
        const QString t = v.toString();
        if (text::trim(t).isEmpty())
            return std::nullopt;
        return intOfText(t.section(u',', 0, 0));
    }
    return std::nullopt;
}

// List elements are taken whole, while a text is split at both comma forms. The match is exact
// after trimming, and the first occurrence fixes a name's place.
QStringList filterColors(const QJsonValue &v)
{
    QStringList raw;
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            raw << json::textOrEmpty(e);
    } else if (!json::isAbsent(v)) {
        static const QRegularExpression commas(QStringLiteral("[,，]"));
        raw = json::textForm(v).split(commas);
    }
    QStringList out;
    for (const QString &r : raw) {
        const QString c = text::trim(r);
        if (!c.isEmpty() && !out.contains(c))
            out << c;
    }
    return out;
}

// Builds the parts in a fixed order and joins the ones that apply, so an empty filter gives an
// empty line. For example, category "1,2" with sex 2 gives "待售、现役 · 母".
QString querySummary(const QJsonValue &filterValue, const QHash<qint64, QString> &varietyNames)
{
    const QJsonObject f = asMap(filterValue);
    QStringList parts;

    // Negative categories are dropped here, as in previewCatsQuery; 0 is a real category and
    // stays.
    QList<qint64> cats;
    for (qint64 c : filterInts(f.value(u"category")))
        if (c >= 0)
            cats << c;
    const qint64 sex = firstFilterInt(f.value(u"sex")).value_or(0);
    // Category 2 alone together with a sex has its own single word, which replaces the separate
    // category and sex parts.
    if (cats == QList<qint64>{2} && sex > 0) {
        parts << (sex == 1 ? QStringLiteral("种公") : QStringLiteral("种母"));
    } else {
        // Appending this list to the parts adds its entries one by one, so an empty list leaves no
        // stray separator.
        QStringList line;
        if (!cats.isEmpty()) {
            QStringList names;
            for (qint64 c : cats)
                names << catCategoryName(c);
            line << names.join(u'、');
        }
        if (sex == 1)
            line << QStringLiteral("公");
        else if (sex == 2)
            line << QStringLiteral("母");
        // Categories and sex are one part each ("待售、现役 · 母").
        parts << line;
    }

    // The older key "variety" is consulted only when "variety_type" is absent; previewCatsQuery
    // applies the same rule.
    const QJsonValue varietyValue =
        json::isAbsent(f.value(u"variety_type")) ? f.value(u"variety") : f.value(u"variety_type");
    const QList<qint64> varieties = filterInts(varietyValue);
    if (!varieties.isEmpty()) {
        // Names appear only for one or two breeds that are all in the map. One unknown id switches
        // the whole part to the count, so the line never shows a partial list.
        bool named = varieties.size() <= 2;
        QStringList names;
        for (qint64 id : varieties) {
            const auto it = varietyNames.constFind(id);
            if (it == varietyNames.cend()) {
                named = false;
                break;
            }
            names << *it;
        }
        parts << (named ? names.join(u'、') : QStringLiteral("品种 %1 个").arg(varieties.size()));
    }

    const QStringList colors = filterColors(f.value(u"color"));
    if (colors.size() >= 3)
        parts << QStringLiteral("花色 %1 个").arg(colors.size());
    else if (!colors.isEmpty())
        parts << colors.join(u'、');

    if (!filterInts(f.value(u"tag")).isEmpty())
        parts << QStringLiteral("按定级");
    if (!filterInts(f.value(u"tags")).isEmpty())
        parts << QStringLiteral("按标签");

    // A stored condition decides on its own, and "empty" means no price part even if "price" holds
    // text. Without a condition, any "price" text counts.
    const QString condition = strOf(f.value(u"priceCondition"));
    if ((!condition.isEmpty() && condition != u"empty") || (condition.isEmpty() && !strOf(f.value(u"price")).isEmpty()))
        parts << QStringLiteral("按价格");
    if (!strOf(f.value(u"name")).isEmpty() || !strOf(f.value(u"id")).isEmpty())
        parts << QStringLiteral("按名字");

    return parts.join(QStringLiteral(" · "));
}

// Works on a copy and adds no key that was missing. Values that are already lists pass unchanged,
// with their elements unchecked.
QJsonObject queryForPicker(const QJsonValue &filter)
{
    QJsonObject out = asMap(filter);
    for (const char16_t *key : {u"category", u"variety_type", u"tag", u"tags"}) {
        const QString k = QString::fromUtf16(key);
        // A text "1,2" becomes [1,2]; a null or unreadable value becomes an empty list.
        if (out.contains(k) && !out.value(k).isArray()) {
            QJsonArray ints;
            for (qint64 n : filterInts(out.value(k)))
                ints.append(n);
            out.insert(k, ints);
        }
    }
    if (out.contains(u"sex")) {
        const auto sex = firstFilterInt(out.value(u"sex"));
        if (sex && *sex >= 1)
            out.insert(QStringLiteral("sex"), *sex);
        else
            out.remove(QStringLiteral("sex"));
    }
    return out;
}

// Keys come out in the fixed order below, so equal filters give equal texts whatever order they
// were filled in. The form's own keys, such as "priceCondition", are not in the list and stay out
// of the link.
QString catFilterLinkText(const QJsonObject &filter)
{
    QStringList pairs;
    for (const char16_t *key : {u"id", u"name", u"sex", u"variety_type", u"color", u"tag", u"category", u"tags", u"price"}) {
        const QString k = QString::fromUtf16(key);
        const QJsonValue v = filter.value(k);
        if (json::isAbsent(v))
            continue;
        const QString value = joinedValue(v);
        if (!value.isEmpty())
            pairs << k + u'=' + value;
    }
    return pairs.isEmpty() ? QString() : QString(u'?' + pairs.join(u'&'));
}

// Whole values go through an integer because the 'g' format may switch to an exponent. The finite
// and 1e15 checks come first to keep the cast in range; 100.0 gives "100" and 99.5 gives "99.5".
QString priceBoundText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString thousandsPriceText(const QJsonValue &price)
{
    QString t = json::textOrEmpty(price);
    // Commas go first because the number reader would reject them: "1,200" is read as 1200.
    t.remove(u',');
    const auto d = decimalOfText(t);
    if (!d || *d <= 0)
        return {};
    return figure::grouped(*d).value_or(figure::tooLargeMoney());
}

QString catAgeText(const QJsonValue &birthday, const QDateTime &now)
{
    QDateTime born;
    if (birthday.isDouble()) {
        const double d = birthday.toDouble();
        // The negated comparison also turns away NaN, for which every ordering test is false.
        if (!(d > 0) || !std::isfinite(d))
            return {};
        // The size tells the unit: 1,700,000,000 is taken as seconds and multiplied by 1000, while
        // 1,700,000,000,000 is already milliseconds.
        const qint64 ms = d > 1e12 ? static_cast<qint64>(d) : static_cast<qint64>(d * 1000);
        born = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    } else if (birthday.isString() && !birthday.toString().isEmpty()) {
        const QString t = text::trim(birthday.toString());
        born = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!born.isValid())
            born = QDateTime::fromString(t, Qt::ISODate);
        if (!born.isValid()) {
            const QDate day = QDate::fromString(t, Qt::ISODate);
            if (day.isValid())
                born = CalendarDate::beijingTime(CalendarDate::beijingMs(day));
        }
    }
    if (!born.isValid())
        return {};
    // Whole days are divided by an average month of 30.4 days: 100 days give 3 months, 364 give
    // 11, and 365 give 12, shown as one year. Under a month, or with a birthday after `now`, the
    // result is empty.
    const qint64 days = (now.toMSecsSinceEpoch() - born.toMSecsSinceEpoch()) / 86'400'000;
    const qint64 months = static_cast<qint64>(std::floor(static_cast<double>(days) / 30.4));
    if (months >= 12)
        return QStringLiteral("%1岁").arg(months / 12);
    if (months >= 1)
        return QStringLiteral("%1个月").arg(months);
    return {};
}

// Each field falls back on its own, so a sparse record still gives a card: a missing name gets a
// placeholder and other missing texts stay empty.
MiniCat catToMini(const QJsonObject &cat, const QDateTime &now)
{
    MiniCat m;
    const QJsonValue sexValue = cat.value(u"sex");
    qint64 sex = 0;
    if (sexValue.isDouble())
        sex = cutNumber(sexValue).value_or(0);
    else if (sexValue.isString())
        sex = intOfText(sexValue.toString()).value_or(0);
    m.sexText = sex == 1 ? QStringLiteral("弟弟") : sex == 2 ? QStringLiteral("妹妹") : QString();

    // An absent flag shows the price; a present one must be the number 1 or true. Any other value,
    // the text "1" included, hides it.
    const QJsonValue shown = cat.value(u"is_show_price");
    const bool priceShown = json::isAbsent(shown) || (shown.isDouble() && shown.toDouble() == 1)
        || (shown.isBool() && shown.toBool());
    if (priceShown)
        m.priceText = thousandsPriceText(cat.value(u"price"));

    QStringList meta;
    const QString age = catAgeText(cat.value(u"birthday"), now);
    if (!age.isEmpty())
        meta << age;
    const QString variety = json::textOrEmpty(cat.value(u"variety"));
    if (!variety.isEmpty())
        meta << variety;
    m.meta = meta.join(QStringLiteral(" · "));

    m.name = json::textOrEmpty(cat.value(u"name"));
    if (m.name.isEmpty())
        m.name = QStringLiteral("未命名");
    m.thumb = json::textOrEmpty(cat.value(u"thumb"));

    const QJsonValue videos = cat.value(u"videos");
    // A text counts as a video only above four characters, so "[]" and "null" do not.
    m.hasVideo = (videos.isArray() && !videos.toArray().isEmpty()) || (videos.isString() && videos.toString().size() > 4);
    return m;
}

// Absent or unreadable filter values add no key, leaving the request wider rather than failing it.
// Only the first category is sent, even when the filter names several.
QJsonObject previewCatsQuery(const QJsonValue &filterValue, int n)
{
    const QJsonObject f = asMap(filterValue);
    QJsonObject q{{"page_num", 0}, {"page_size", n}};
    // Category 0 is valid and is sent, while a sex of 0 means no choice and is left out.
    if (auto c = firstFilterInt(f.value(u"category")); c && *c >= 0)
        q.insert(QStringLiteral("category"), *c);
    if (auto s = firstFilterInt(f.value(u"sex")); s && *s > 0)
        q.insert(QStringLiteral("sex"), *s);
    // The breeds too, as the buyer's list reads them ("3,9"): without them an entry of
    // Ragdoll queens would show whichever queens come first.
    const QJsonValue varietyValue =
        json::isAbsent(f.value(u"variety_type")) ? f.value(u"variety") : f.value(u"variety_type");
    QList<qint64> varieties = filterInts(varietyValue);
    // std::unique removes only neighbouring repeats, so the sort must come first: "9,3,9" ends as
    // "3,9".
    std::sort(varieties.begin(), varieties.end());
    varieties.erase(std::unique(varieties.begin(), varieties.end()), varieties.end());
    if (!varieties.isEmpty()) {
        QStringList ids;
        for (qint64 id : varieties)
            ids << QString::number(id);
        q.insert(QStringLiteral("variety_type"), ids.join(u','));
    }
    // And its coats, as the link text writes them ("海豹双色,蓝色双色"): a sub-category of seal
    // bicolours would otherwise show every Ragdoll.
    const QStringList colors = filterColors(f.value(u"color"));
    if (!colors.isEmpty())
        q.insert(QStringLiteral("color"), colors.join(u','));
    return q;
}

// Takes a real list, a JSON list stored as text, or a comma text: ["a","b"], its text form and
// "a,b" all give "a".
QString firstFeatureTag(const QJsonValue &v)
{
    if (v.isArray()) {
        const QJsonArray a = v.toArray();
        return a.isEmpty() ? QString() : strOf(a.first());
    }
    const QString t = strOf(v);
    if (t.isEmpty())
        return {};
    // A leading bracket commits the text to JSON: if it then fails to parse, the result is empty
    // and not a fragment of the broken list.
    if (!t.startsWith(u'['))
        return text::trim(t.section(u',', 0, 0));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return {};
    return strOf(doc.array().first());
}

QString certTextOf(const QJsonObject &splash, const QJsonObject &merchant)
{
    const QJsonValue show = splash.value(u"show_cert_badges");
    const QJsonValue badges = splash.value(u"cert_badges");
    // Only an explicit false turns the badges off; a missing flag leaves them on. Either way, with
    // no badge to show, the merchant's first feature tag is used.
    if (!(show.isBool() && !show.toBool()) && badges.isArray()) {
        QStringList names;
        for (const QJsonValue &b : badges.toArray())
            if (const QString n = strOf(b); !n.isEmpty())
                names << n;
        if (!names.isEmpty())
            return names.join(QStringLiteral(" / "));
    }
    return firstFeatureTag(merchant.value(u"feature_tags"));
}

QString cityTextOf(const QJsonObject &splash, const QJsonObject &merchant)
{
    const QJsonValue show = splash.value(u"show_location");
    // A false flag skips only the splash location; the merchant's city is still returned.
    if (!(show.isBool() && !show.toBool())) {
        const QString location = strOf(splash.value(u"location"));
        if (!location.isEmpty())
            return location;
    }
    return strOf(merchant.value(u"city"));
}

} // namespace storefront
