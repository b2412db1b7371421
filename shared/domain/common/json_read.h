#pragma once
// Shared pieces of the entity readers: the type error of a strict key, JSON held
// as text, plain debug-console lines, truncation of reals and ISO 8601 times.
//
// A strict key must hold its kind or be missing or null; anything else throws
// JsonTypeError, which ends the reading of the whole record. A required key must
// hold its kind, missing and null included. Lenient readers never throw: they take
// the kinds the service has been seen to send and give nothing (or a fallback) for
// the rest.

#include "shared/core/net/errors.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>

class JsonTypeError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("TypeError: ") + message(); }
};

// A value of the right kind that no record can hold (a time beyond the range of dates).
class JsonRangeError : public AppError {
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("RangeError: ") + message(); }
};

namespace jsonread {

// "null", "bool", "int", "double", "String", "List", "Map".
QString kindName(const QJsonValue &v);
[[noreturn]] void throwKind(const QString &key, const QJsonValue &v, const char *expected);

// Strict readers: missing or null gives nothing, the named kind its value, any other kind throws.
std::optional<QString> text(const QJsonObject &m, const QString &key);
std::optional<double> number(const QJsonObject &m, const QString &key);
// A number truncated towards zero (throws for another kind or a real beyond 64 bits).
std::optional<qint64> truncated(const QJsonObject &m, const QString &key);
std::optional<QJsonObject> object(const QJsonObject &m, const QString &key);
std::optional<QJsonArray> list(const QJsonObject &m, const QString &key);
// Missing or null is empty; anything but a list of maps throws.
QList<QJsonObject> mapList(const QJsonObject &m, const QString &key);

// Required readers: the named kind gives its value, anything else throws.
QString requiredText(const QJsonObject &m, const QString &key);
// An integer proper (12, not 12.5 nor "12").
qint64 requiredInteger(const QJsonObject &m, const QString &key);
// Every element of a list read from `key` must be a map.
QList<QJsonObject> maps(const QJsonArray &list, const QString &key);

// Lenient readers.
// The map elements of a list, in order; other elements, and anything but a list, give nothing.
QList<QJsonObject> mapElements(const QJsonValue &v);
// A number truncated, or a text parsed as a decimal integer (blanks around allowed).
std::optional<qint64> lenientInteger(const QJsonValue &v);
// A number as is, or a text parsed by `parseReal`.
std::optional<double> lenientReal(const QJsonValue &v);
// A finite number as is, or a text Qt reads as a finite number once trimmed (no "NaN" or
// "Infinity", unlike `lenientReal`); nothing for anything else.
std::optional<double> lenientFinite(const QJsonValue &v);
// Booleans as is, numbers other than 0, texts "true"/"1" and "false"/"0" (any case,
// blanks around allowed); `fallback` for anything else.
bool lenientFlag(const QJsonValue &v, bool fallback = false);

// The value written back: null when there is none.
template <typename T> QJsonValue orNull(const std::optional<T> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// The value of the first of the alias keys that holds something other than null;
// a present empty text, 0 or false ends the search.
std::optional<QJsonValue> firstPresent(const QJsonObject &m, std::initializer_list<const char *> keys);

// Text form of a value, nothing when it is missing or null.
std::optional<QString> textFormOrNone(const QJsonValue &v);

// A real truncated towards zero; nothing when it is not finite or does not fit.
std::optional<qint64> truncate(double d);
// Any number as an integer (integers unchanged, reals truncated).
std::optional<qint64> integerOf(const QJsonValue &v);

// A real number written in decimal, or "NaN" / "Infinity" / "-Infinity"; blanks around allowed.
std::optional<double> parseReal(const QString &s);
// A finite real written in decimal as typed: optional sign, digits with an optional
// fraction, optional exponent; blanks around allowed. Nothing for overflow.
std::optional<double> finiteDecimal(const QString &s);

// Decodes JSON held as text; any top-level value is accepted ("12", "null", "[1]").
// On failure gives nothing and puts the parser's message in `error`.
std::optional<QJsonValue> decode(const QString &jsonText, QString *error = nullptr);
// Compact JSON text of a list or map.
QString encode(const QJsonValue &v);

// One plain line on the debug console.
void debugLine(const QString &line);

// ISO 8601 date or date-time (extended or basic form, "T" or a blank between).
// With a zone the result is in UTC, without one in local time.
std::optional<QDateTime> parseIsoDateTime(const QString &s);
// Local date-time without a zone designator, with milliseconds: 2024-03-05T12:00:00.000.
QString isoText(const QDateTime &t);
// The local date-time of epoch milliseconds; throws when no date-time lies there.
QDateTime localFromEpochMs(qint64 ms);

} // namespace jsonread
