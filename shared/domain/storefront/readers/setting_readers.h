#pragma once
// How the buyer's phone reads a storefront setting. Pages and modules are loosely typed
// maps that several editors write: a setting may come as a number, a numeric text with
// blanks or thousands separators, a boolean, null, a list or a map. Every preview and
// editor reads a setting through these functions so that it shows what the phone shows.
//
// Numbers follow the phone script's number form: a value computed here that is whole and
// zero or below 2^53 in magnitude is an integer, any other a real; -0 is the integer 0.
// "None" is a null value. None of these functions changes its argument or fails.

#include "shared/core/json/ordered_value.h"

#include <QString>
#include <optional>

namespace storefront {

namespace readers_impl {
// The script's decimal number grammar over a whole text (no blanks, no radix prefix), or none.
std::optional<double> readDecimal(QStringView s);
} // namespace readers_impl

// The script's text of a value: "null", "true", digits, "NaN", "1e+21", "[1, 2]"... (not trimmed).
QString _jsString(const ojson::Value &v);
// The script's text of a real: shortest digits, fixed from 1e-6 up to below 1e21.
QString jsNumberText(double d);
// The text of a setting, trimmed; null and false give the empty text.
QString toText(const ojson::Value &v);
// A numeric text read as the script reads it (blanks around, "0x"/"0o"/"0b", exponent); none on failure.
ojson::Value _jsNumber(const QString &text);
// A setting as a number: numbers pass through when finite, texts have their commas taken out.
ojson::Value toNumber(const ojson::Value &v);
// The same as a real, or nothing.
std::optional<double> toReal(const ojson::Value &v);
// A real in the number form above.
ojson::Value _asJsNum(double d);
// Math.round: halves towards positive infinity. Integers, NaN and infinities pass through.
ojson::Value jsRound(const ojson::Value &n);
double jsRoundReal(double x);
// True for null, false, "" and any number equal to zero (NaN is not falsy).
bool _jsFalsy(const ojson::Value &v);
// The colour text of a colour setting (a text, {"hex"} or {"rgba": {r, g, b, a}}), or "".
QString getColorValue(const ojson::Value &v);
// toText lower-cased, "#abc" spelt out as "#aabbcc": for comparing with a known default.
QString _normalizeHex(const ojson::Value &v);
// The settings of a module: the "object" map of a module map, a settings map itself, or
// the one frozen empty map (ojson::Map::frozenEmpty) for anything else.
ojson::Map _asObject(const ojson::Value &v);
// toText of the page token map's entry under `key`; "" when `page` is no map.
QString _pageSlot(const ojson::Value &page, const QString &key);
// An amount for display: at most two decimals (halves up), thousands grouped by ",".
QString formatAmount(const ojson::Value &v);

} // namespace storefront
