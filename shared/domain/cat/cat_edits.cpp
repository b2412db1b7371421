/*
 * Builds the JSON bodies for a price change, a sale and its undo, and tidies the lists the dossier
 * receives. Both sale bodies share dateValue and addSaleDetails, so a blank price or buyer field
 * is left out of either. They differ in the day: saleInfoBody passes the number on or omits it,
 * while saleBody always settles on a day, falling back to that of now.
 */
#include "shared/domain/cat/cat_edits.h"

#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_money.h"

#include <QJsonArray>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace cat_edits {

QByteArray priceBody(const QString &typed)
{
    ojson::Map body;
    // QJsonDocument would write a whole number as 1200, without the fraction this body needs,
    // hence the ojson writer.
    body.insert(QStringLiteral("price"), cat_money::decimalOf(typed).value_or(0.0));
    return ojson::write(ojson::Value(body));
}

namespace {
QString valueText(const QJsonObject &values, const char *key)
{
    const QJsonValue v = values.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}

// An integer of the date field, none for anything else.
std::optional<qint64> dateValue(const QJsonObject &values)
{
    const QJsonValue v = values.value(QStringLiteral("sold_at"));
    if (json::isInteger(v))
        return v.toInteger();
    // A fraction is cut toward zero; a date sent as text counts as none.
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return qint64(std::trunc(v.toDouble()));
    return std::nullopt;
}

void addSaleDetails(QJsonObject &body, const QJsonObject &values)
{
    const std::optional<double> price = cat_money::decimalOf(valueText(values, "sold_price"));
    // Zero or less counts as not entered, like text that is no number.
    if (price && *price > 0)
        body.insert(QStringLiteral("sold_price"), cat_money::fmtPrice(*price));
    for (const char *key : {"buyer_province", "buyer_city"}) {
        const QString t = text::trim(valueText(values, key));
        if (!t.isEmpty())
            body.insert(QLatin1String(key), t);
    }
}
} // namespace

QJsonObject saleInfoBody(const QJsonObject &values)
{
    QJsonObject body;
    const std::optional<qint64> day = dateValue(values);
    if (day && *day > 0)
        body.insert(QStringLiteral("sold_at"), *day);
    addSaleDetails(body, values);
    return body;
}

QJsonObject saleBody(const QJsonObject &values, qint64 startSoldAt, const QDateTime &now)
{
    QDate day = CalendarDate::beijingDay(now);
    const std::optional<qint64> v = dateValue(values);
    // The untouched start value is a moment in time and is mapped to its Beijing day, while any
    // other value is decoded as a calendar day. A value below 1, or one that decode refuses,
    // leaves the day of now in place.
    if (v && *v >= 1) {
        if (*v == startSoldAt)
            day = CalendarDate::beijingDay(*v);
        else if (const std::optional<QDate> picked = CalendarDate::decode(*v))
            day = *picked;
    }
    QJsonObject body;
    body.insert(QStringLiteral("sold_at"), CalendarDate::beijingMs(day));
    addSaleDetails(body, values);
    return body;
}

QJsonObject undoBody(qint64 previousCategory)
{
    // Category 5 is sold itself, so the clamp keeps an undo from restoring that state: 5 becomes
    // 4, and -1 becomes 0.
    return QJsonObject{{QStringLiteral("restore_category"), std::clamp<qint64>(previousCategory, 0, 4)}};
}

namespace {
qint64 looseId(const QJsonValue &v)
{
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? qint64(std::trunc(v.toDouble())) : 0;
    // Text must be a number as a whole: " 12 " gives 12, "12a" gives 0, and flattenOffspring skips
    // ids below 1.
    bool ok = false;
    const qint64 n = text::trim(json::textForm(v)).toLongLong(&ok, 10);
    return ok ? n : 0;
}
} // namespace

QList<QJsonObject> flattenOffspring(const QJsonObject &wall)
{
    QList<QJsonObject> out;
    // The set spans all generations, so a kitten listed under two of them stays at its first place
    // only.
    QSet<qint64> seen;
    for (const QJsonValue &g : wall.value(QStringLiteral("generations")).toArray()) {
        if (!g.isObject())
            continue;
        for (const QJsonValue &e : g.toObject().value(QStringLiteral("offspring")).toArray()) {
            if (!e.isObject())
                continue;
            const qint64 id = looseId(e.toObject().value(QStringLiteral("id")));
            if (id < 1 || seen.contains(id))
                continue;
            seen.insert(id);
            out.append(e.toObject());
        }
    }
    return out;
}

QList<QJsonObject> sortedWeights(QList<QJsonObject> entries)
{
    // Entries without created_at read as 0 and come before the dated ones; equal times keep their
    // order of arrival.
    std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return mapInt(a, QStringLiteral("created_at")) < mapInt(b, QStringLiteral("created_at"));
    });
    return entries;
}

QList<QJsonObject> plansOf(const QList<QJsonObject> &plans, qint64 catId)
{
    QList<QJsonObject> out;
    for (const QJsonObject &p : plans) {
        for (const char *side : {"father", "mother"}) {
            const QJsonValue parent = p.value(QLatin1String(side));
            // The fallback -2 keeps a parent without an id from matching a catId of 0 or -1.
            if (parent.isObject() && mapInt(parent.toObject(), QStringLiteral("id"), -2) == catId) {
                out.append(p);
                // A plan that names the cat on both sides is still listed once.
                break;
            }
        }
    }
    return out;
}

} // namespace cat_edits
