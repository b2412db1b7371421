#pragma once
// Shared pieces of the entity readers: the type error of a strict key, JSON held
// as text, plain debug-console lines, truncation of reals and ISO 8601 times.
//
// A strict key must hold its kind or be missing or null; anything else throws
// JsonTypeError, which ends the reading of the whole record.

#include "shared/core/net/errors.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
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

// Text form of a value, nothing when it is missing or null.
std::optional<QString> textFormOrNone(const QJsonValue &v);

// A real truncated towards zero; nothing when it is not finite or does not fit.
std::optional<qint64> truncate(double d);
// Any number as an integer (integers unchanged, reals truncated).
std::optional<qint64> integerOf(const QJsonValue &v);

// A real number written in decimal, or "NaN" / "Infinity" / "-Infinity"; blanks around allowed.
std::optional<double> parseReal(const QString &s);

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
