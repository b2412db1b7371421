/*
 * Reads values out of JSON at two levels of strictness and converts between JSON, text, numbers
 * and times. The readers that take a map and a key throw on a wrong kind; most of them give none
 * for an absent key, while the required ones throw for that too. The lenient readers take a bare
 * value and answer none or a fallback where they cannot read it. Both sides share integerOf and
 * truncate for whole numbers, so the range limits are kept in one place.
 */
#include "shared/domain/common/json_read.h"

#include "shared/core/utils/iso_time.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace jsonread {

namespace {
constexpr qint64 kMaxInstantMs = 8'640'000'000'000'000;
}

// Names the kind for error texts only. An absent key and an explicit null both read as Null.
QString kindName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("Null");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return json::isInteger(v) ? QStringLiteral("int") : QStringLiteral("double");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Array:
        return QStringLiteral("List");
    case QJsonValue::Object:
        return QStringLiteral("Map");
    }
    return QStringLiteral("unknown");
}

// Never returns, and callers rely on it: they convert the value right after the call without an
// else. A string under "age" read by number gives: type 'String' is not a subtype of type 'num?'
// of "age".
void throwKind(const QString &key, const QJsonValue &v, const char *expected)
{
    throw JsonTypeError(QStringLiteral("type '%1' is not a subtype of type '%2' of \"%3\"")
                            .arg(kindName(v), QLatin1String(expected), key));
}

std::optional<QString> text(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    if (!v.isString())
        throwKind(key, v, "String?");
    return v.toString();
}

std::optional<double> number(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    if (!v.isDouble())
        throwKind(key, v, "num?");
    return v.toDouble();
}

// Drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. A number too large, such as
// 1e30, throws a range error, distinct from the type error for a wrong kind.
std::optional<qint64> truncated(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    if (!v.isDouble())
        throwKind(key, v, "num?");
    if (const auto n = integerOf(v))
        return n;
    throw JsonRangeError(QStringLiteral("\"%1\" does not fit an integer").arg(key));
}

std::optional<QJsonObject> object(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    if (!v.isObject())
        throwKind(key, v, "Map<String, dynamic>?");
    return v.toObject();
}

std::optional<QJsonArray> list(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    if (!v.isArray())
        throwKind(key, v, "List<dynamic>?");
    return v.toArray();
}

// An absent key gives an empty list, but a single element that is not a map throws for the whole
// list.
QList<QJsonObject> mapList(const QJsonObject &m, const QString &key)
{
    const std::optional<QJsonArray> l = list(m, key);
    return l ? maps(*l, key) : QList<QJsonObject>();
}

// A missing key gives an undefined value, which is not a string, so absence throws here as well.
QString requiredText(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (!v.isString())
        throwKind(key, v, "String");
    return v.toString();
}

// Refuses a number that is not an integer, where truncated would cut it.
qint64 requiredInteger(const QJsonObject &m, const QString &key)
{
    const QJsonValue v = m.value(key);
    if (!json::isInteger(v))
        throwKind(key, v, "int");
    return v.toInteger();
}

QList<QJsonObject> maps(const QJsonArray &list, const QString &key)
{
    QList<QJsonObject> out;
    for (const QJsonValue &e : list) {
        if (!e.isObject())
            throwKind(key, e, "Map<String, dynamic>");
        out.append(e.toObject());
    }
    return out;
}

QList<QJsonObject> mapElements(const QJsonValue &v)
{
    return json::mapElements(v);
}

// A JSON number loses its fraction, so 2.9 gives 2, while text has to pass the decimal integer
// parser.
std::optional<qint64> lenientInteger(const QJsonValue &v)
{
    if (v.isDouble())
        return integerOf(v);
    if (v.isString())
        return integer_text::decimal(text::trim(v.toString()));
    return std::nullopt;
}

// Text such as "NaN" or "Infinity" is accepted; use lenientFinite where the result goes into
// arithmetic.
std::optional<double> lenientReal(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return parseReal(v.toString());
    return std::nullopt;
}

std::optional<double> lenientFinite(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

// Numbers and text differ: the number 2 is true, but the text "2" is not recognised and gives the
// fallback.
bool lenientFlag(const QJsonValue &v, bool fallback)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString s = text::trim(v.toString()).toLower();
        if (s == u"true" || s == u"1")
            return true;
        if (s == u"false" || s == u"0")
            return false;
    }
    return fallback;
}

// The order of keys is the priority; the order inside the map plays no part.
std::optional<QJsonValue> firstPresent(const QJsonObject &m, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QJsonValue v = m.value(QLatin1String(k));
        if (!json::isAbsent(v))
            return v;
    }
    return std::nullopt;
}

std::optional<QString> textFormOrNone(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    return json::textForm(v);
}

// Casting a double outside the qint64 range is undefined, so the range is tested first. The bounds
// are uneven because -2^63 fits and 2^63 does not; NaN and infinities give none.
std::optional<qint64> truncate(double d)
{
    const double t = std::trunc(d);
    // 2^63 is exactly representable; everything below it fits.
    if (!std::isfinite(t) || t >= 9223372036854775808.0 || t < -9223372036854775808.0)
        return std::nullopt;
    return qint64(t);
}

std::optional<qint64> integerOf(const QJsonValue &v)
{
    // Integers are taken directly, since a detour through double would lose digits above 2^53:
    // 9007199254740993 would become 9007199254740992.
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isDouble())
        return truncate(v.toDouble());
    return std::nullopt;
}

// Reads decimal text and three spelled-out special values, matched with exact case. Forms such as
// "1." and ".5" are accepted.
std::optional<double> parseReal(const QString &s)
{
    static const QRegularExpression decimal =
        text::jsRegex(QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString t = text::trim(s);
    if (t == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (t == QLatin1String("Infinity") || t == QLatin1String("+Infinity"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // toDouble refuses overflow; the decimal form still names a real (infinite) number.
    if (!ok)
        return t.startsWith(u'-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return d;
}

// Takes the same decimal forms as parseReal but yields finite numbers only: "1e400" gives none
// here and infinity there.
std::optional<double> finiteDecimal(const QString &raw)
{
    static const QRegularExpression number =
        text::jsRegex(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString s = text::trim(raw);
    if (!number.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Gives none on failure and fills error only if the caller passed one. The text "null" succeeds
// and gives a JSON null, which differs from none.
std::optional<QJsonValue> decode(const QString &jsonText, QString *error)
{
    // Qt only takes a list or a map at the top; wrapping admits scalars too.
    QJsonParseError pe{};
    const QByteArray wrapped = QByteArray("[") + jsonText.toUtf8() + QByteArray("]");
    const QJsonDocument d = QJsonDocument::fromJson(wrapped, &pe);
    // The size test catches what the wrapping would let through: empty text becomes an empty list
    // and "1,2" a list of two, though neither is one JSON value.
    if (pe.error != QJsonParseError::NoError || !d.isArray() || d.array().size() != 1) {
        // One is taken off the offset for the added bracket, with 0 as the floor. It counts UTF-8
        // bytes, not characters.
        if (error) {
            *error = pe.error != QJsonParseError::NoError
                ? QStringLiteral("FormatException: %1 (at offset %2)").arg(pe.errorString()).arg(qMax(0, pe.offset - 1))
                : QStringLiteral("FormatException: Unexpected character");
        }
        return std::nullopt;
    }
    return d.array().at(0);
}

QString encode(const QJsonValue &v)
{
    return json::compact(v);
}

void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

std::optional<QDateTime> parseIsoDateTime(const QString &input)
{
    const auto p = parseIsoTimeParts(input);
    if (!p)
        return std::nullopt;
    const QTime time(p->hour, p->minute, p->second, p->millisecond);
    // Tests whether an offset was written, not whether it is zero. Without one the time is local;
    // with one it is converted, so 08:00 at +08:00 becomes 00:00 UTC.
    if (!p->offsetSeconds)
        return QDateTime(p->day, time);
    return QDateTime(p->day, time, QTimeZone(*p->offsetSeconds)).toUTC();
}

// Writes local time without an offset, which parseIsoDateTime reads as local again; the text means
// the same instant only in the same time zone.
QString isoText(const QDateTime &t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime localFromEpochMs(qint64 ms)
{
    // Both limits are themselves allowed; one millisecond beyond either throws.
    if (ms > kMaxInstantMs || ms < -kMaxInstantMs)
        throw JsonRangeError(QStringLiteral("time value %1 is out of range").arg(ms));
    return QDateTime::fromMSecsSinceEpoch(ms);
}

} // namespace jsonread
