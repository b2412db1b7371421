#pragma once
// Tolerant readers shared by every treatment record. The service has sent the same
// record under several generations of keys and kinds: numbers as text, flags as
// 0/1 or "true", dates as day texts or epoch numbers, lists wrapped in envelopes.
// All readers accept the same forms and fall back alike, and none of them throws
// (only an epoch beyond the range of dates does, see treatment_dates.h).

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

namespace treatment {

// Null and missing both mean "no value".
inline bool isNone(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined();
}

// The value under a key as it stands (undefined when missing).
inline QJsonValue _key(const QJsonObject &m, const char *k)
{
    return m.value(QLatin1String(k));
}

// Text form, trimmed; nothing for none and for a blank result.
std::optional<QString> _str(const QJsonValue &v);
// Integers as is, reals truncated, texts as decimal (optional sign) or "0x" hexadecimal.
std::optional<qint64> _int(const QJsonValue &v);
// Numbers as is, texts as decimal reals (exponent form accepted).
std::optional<double> _double(const QJsonValue &v);
// Booleans as is, numbers other than 0, texts "true"/"1" and "false"/"0" (any case).
bool _bool(const QJsonValue &v, bool fallback = false);
// The first of the keys whose value is not none. A present empty text, 0 or false
// ends the search. Undefined when every key is missing or null.
QJsonValue _pick(const QJsonObject &m, std::initializer_list<const char *> keys);
QJsonObject _map(const QJsonValue &v);
// The map elements of a list, in order; other elements are skipped.
QList<QJsonObject> _maps(const QJsonValue &v);

// The same text-to-integer rule as `_int`, for callers that start from a text.
std::optional<qint64> parseIntText(const QString &s);

// Texts and integers of a list, dropping elements that give nothing.
QStringList strList(const QJsonValue &v);
QList<qint64> intList(const QJsonValue &v);

} // namespace treatment

// The record inside an answer envelope: the "data" map unless the top map has an "id" key.
QJsonObject treatmentUnwrap(const QJsonValue &answer);
// The first list under one of the keys, searching nested maps with the same keys.
QList<QJsonObject> treatmentList(const QJsonValue &answer, std::initializer_list<const char *> keys);

// "头孢克肟 + 蒙脱石 颗粒": drug names joined, with a shared ending written once.
QString treatmentTitleOf(const QStringList &names);
// "阿莫 + 甲硝 + 益生菌": every part of a "+"-joined title cut to two code points when long.
QString treatmentShortTitle(const QString &title);

// A time stamp in local time: epoch seconds or milliseconds (also as text) or ISO 8601.
std::optional<QDateTime> treatmentMoment(const QJsonValue &value);
// A birthday sent as epoch seconds or milliseconds only; date texts are not accepted.
std::optional<QDateTime> treatmentBirthday(const QJsonValue &value);
