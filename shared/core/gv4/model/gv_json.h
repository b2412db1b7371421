#pragma once
// The value readers of the growth-video document's JSON form. Reading never
// fails: a value of the wrong kind gives nothing (or an empty container) and
// the record readers fall back to their defaults.

#include "shared/core/json/ordered_value.h"

#include <QSet>
#include <QStringList>
#include <optional>

// The value itself when it is a map, else a new empty map.
ojson::Map gvMap(const ojson::Value &v);
// The map elements of a list, in order; anything but a list gives none.
QList<ojson::Map> gvMapList(const ojson::Value &v);
// The elements of a list that are not null, as texts (text form for non-texts),
// empty texts left out; anything but a list gives none.
QStringList gvStrList(const ojson::Value &v);
// A number's integer part; a text (trimmed) of decimal digits with an optional sign.
// Nothing for anything else, for reals that are not finite or beyond 64 bits.
std::optional<qint64> gvInt(const ojson::Value &v);
// A finite number, or a text holding a finite decimal real.
std::optional<double> gvDouble(const ojson::Value &v);
// Null gives nothing, anything else its text form; the empty text counts as nothing.
std::optional<QString> gvStr(const ojson::Value &v);
// Null gives the empty text, anything else its text form.
QString gvStrOrEmpty(const ojson::Value &v);
// The value when it is a boolean, else `fallback`.
bool gvBool(const ojson::Value &v, bool fallback);
// `gvStr` of the value when it is one of `values`, else `fallback`.
QString gvOneOf(const ojson::Value &v, std::initializer_list<const char16_t *> values, const QString &fallback);

qint64 gvClampInt(qint64 v, qint64 lo, qint64 hi);
double gvClampDouble(double v, double lo, double hi);

// The entries of `m` whose keys are not in `known`, in order, deep-copied.
ojson::Map gvExtra(const ojson::Map &m, const QSet<QString> &known);
// The kept entries first, then the known fields; a known key among the kept
// entries keeps its place and takes the field's value.
ojson::Map gvWithExtra(const ojson::Map &extra, const ojson::Map &fields);
// A deep copy (keys are texts already in this value type).
ojson::Value gvJsonCopy(const ojson::Value &v);
// Deep equality: maps regardless of key order, lists element by element,
// numbers by value (1 equals 1.0).
bool gvJsonEquals(const ojson::Value &a, const ojson::Value &b);

// Writing helpers: an optional value, or null.
inline ojson::Value gvOrNull(const std::optional<QString> &v) { return v ? ojson::Value(*v) : ojson::Value(); }
inline ojson::Value gvOrNull(const std::optional<qint64> &v) { return v ? ojson::Value(*v) : ojson::Value(); }
ojson::List gvTextList(const QStringList &l);
