/*
 * Reads text, integers and days out of JSON maps whose values may have another type than expected.
 * Each reader tries the number forms that suit it and otherwise works on json::textForm of the
 * value. An unusable value ends in the fallback or, for a day, in an empty or unchecked text.
 */
#include "shared/core/utils/loose_json.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/integer_text.h"

#include <cmath>

namespace {
// A key that holds null counts as missing: a null is no value the views could show.
bool missing(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}
} // namespace

QString mapStr(const QJsonObject &map, const QString &key, const QString &fallback)
{
    const QJsonValue v = map.value(key);
    if (missing(v))
        return fallback;
    const QString s = json::textForm(v);
    return s.isEmpty() ? fallback : s;
}

qint64 mapInt(const QJsonObject &map, const QString &key, qint64 fallback)
{
    const QJsonValue v = map.value(key);
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isDouble()) {
        const double d = std::trunc(v.toDouble());
        // The bound lies just under 2^63, so the cast is defined; NaN fails the comparison too and
        // gives the fallback.
        return std::fabs(d) < 9.2e18 ? qint64(d) : fallback;
    }
    return integer_text::decimalOrHex(text::trim(json::textForm(v))).value_or(fallback);
}

QString mapDate(const QJsonObject &map, const QString &key)
{
    const QJsonValue v = map.value(key);
    if (missing(v))
        return {};
    // Only a positive number is taken as a moment; zero and negatives go on to the text form
    // below.
    if (v.isDouble() && v.toDouble() > 0) {
        std::optional<QDate> day;
        if (json::isInteger(v))
            day = CalendarDate::decode(v.toInteger());
        else if (v.toDouble() < 9.2e18)
            day = CalendarDate::decode(qint64(std::trunc(v.toDouble())));
        if (!day)
            return {};
        return QString::number(day->year()) + u'-' + QString::number(day->month()).rightJustified(2, u'0')
            + u'-' + QString::number(day->day()).rightJustified(2, u'0');
    }
    // Text is cut, not checked as a date: "2024-01-05T08:00" gives "2024-01-05".
    const QString s = json::textForm(v);
    if (s.size() <= 10)
        return s;
    // Never leave half a surrogate pair at the cut.
    return s.left(s.at(9).isHighSurrogate() ? 9 : 10);
}
