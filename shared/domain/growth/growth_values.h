#pragma once
// The tolerant value readers of the service's growth-video records. Each takes
// one JSON value; a missing key reads like null.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <optional>

namespace growthjson {

// Null gives nothing; anything else its text form, nothing when that is empty.
std::optional<QString> _str(const QJsonValue &v);
// A number's integer part (nothing when it is not finite or beyond 64 bits);
// anything else its text form (empty for null) parsed as a decimal integer.
std::optional<qint64> _int(const QJsonValue &v);
// A finite number, or a text form parsed as a finite decimal real.
std::optional<double> _double(const QJsonValue &v);
// `_int`; when positive, the local date-time of those epoch milliseconds.
// Nothing for 0, negatives and values beyond the range of date-times: a time
// the service got wrong loses that time, not the record or list it came in
// (only a list key that holds no list fails a reading).
std::optional<QDateTime> _ms(const QJsonValue &v);
// The elements of a list that are not null, as texts, empty texts left out.
QStringList _strList(const QJsonValue &v);
// The value when it is a map, else a new empty map.
QJsonObject _map(const QJsonValue &v);

// The text form of a key, or the empty text when it is missing or null.
QString textOf(const QJsonObject &m, const QString &key);
// True exactly when the value is the boolean true.
bool trueOnly(const QJsonValue &v);
// False exactly when the value is the boolean false.
bool falseOnly(const QJsonValue &v);
// The map elements under a list key; a present value that is neither null nor a
// list throws JsonTypeError.
QList<QJsonObject> listOf(const QJsonObject &m, const QString &key);

// Writing: the value, or null.
QJsonValue orNull(const std::optional<QString> &v);
QJsonValue orNull(const std::optional<qint64> &v);
QJsonValue orNull(const std::optional<double> &v);
QJsonValue orNull(const std::optional<QDateTime> &v); // epoch milliseconds

} // namespace growthjson
