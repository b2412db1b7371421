#pragma once
// Small helpers over Qt JSON shared by every reader.
//
// Qt's parser keeps integers and reals apart only by value: a number whose
// value is whole and fits in 64 bits reads as an integer (so "12.0" on the
// wire arrives as the integer 12). `isInteger` tells the two apart the way
// the readers need it.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class QJsonArray;

namespace json {

// True for a number that Qt holds as a 64-bit integer.
bool isInteger(const QJsonValue &v);
// True for a number that Qt holds as a double (not integral, or out of range).
bool isReal(const QJsonValue &v);

// A missing key or a null: what the readers treat as "not given".
inline bool isAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// The text form of a value, as the rules quote it: integers "12", reals "12.5",
// whole reals "12.0", large ones "1e+21", null "null", booleans "true"/"false",
// lists "[1, 2]", maps "{a: 1}". An undefined value gives "null".
QString textForm(const QJsonValue &v);
// The text form, or the empty text for an absent value.
QString textOrEmpty(const QJsonValue &v);
// Text form of a real alone (shortest round-trip form, ".0" on whole values).
QString realText(double d);

// A map, or a map written as JSON text; nothing for anything else.
std::optional<QJsonObject> objectOrJsonText(const QJsonValue &v);

// A list, or a list written as JSON text (blanks around allowed); an empty list for anything
// else: absent, null, a blank text, "null", a text that is no JSON or holds no list, a map.
QJsonArray listOrJsonText(const QJsonValue &v);

// The map elements of a list, in order; other elements, and anything but a list, give nothing.
QList<QJsonObject> mapElements(const QJsonValue &v);

// Compact JSON text of a value (objects and arrays as JSON, scalars as their JSON literal).
QString compact(const QJsonValue &v);

} // namespace json
