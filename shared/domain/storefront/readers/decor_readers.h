#pragma once
// How the decor modules read their settings. A module is made from a template that carries
// sample colours, texts and pictures; a setting still equal to such a sample counts as not
// set, so the preview falls back to the page's own colours and hides the sample content.
// Numbers are read the way the phone page's script reads them. Every reader takes a whole
// module map or its settings map, never changes it and never fails.

#include "shared/core/json/ordered_value.h"

#include <QString>
#include <optional>

namespace storefront {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// The colour setting at `keyPath` as CSS text, or "" when unset or still the kind's sample colour.
QString basicColor(const ojson::Value &module, const QString &kind, const QString &keyPath);
// Whether two colour values denote the same colour (alphas within 0.01).
bool sameColor(const ojson::Value &a, const ojson::Value &b);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", "rgb()" and "rgba()"; named colours do not read.
std::optional<Rgba> _parseRgba(const ojson::Value &v);
// The text setting at `keyPath` as stored, or "" when empty, only markup or the kind's sample text.
QString basicText(const ojson::Value &module, const QString &kind, const QString &keyPath);
// The text without tags, "&nbsp;" and any white space.
QString _plainText(const ojson::Value &v);
// The value at a dotted path ("border.color"), or null.
ojson::Value _getPath(const ojson::Value &map, const QString &path);
// The value when it is a map, else a new empty map.
ojson::Map _mapOf(const ojson::Value &v);
// An image address from a text, a list (its first entry) or a map ("url", "file_url", "src").
QString imageUrlOf(const ojson::Value &v);
// Whether an address (its query cut off, with or without scheme) is one of the templates' pictures.
bool isFactoryImage(const ojson::Value &url);
// The templates' sample picture addresses.
QStringList factoryImages();
QString _stripScheme(const QString &url);
// imageUrlOf unless it is a template picture.
QString _realImage(const ojson::Value &v);
// null, false, "", 0 and NaN.
bool _falsy(const ojson::Value &v);
// A link map with a "linkType" or "link".
bool _linked(const ojson::Value &v);
// A setting as a number ("12px" is 12, "0x1A" is 26), or `fallback`.
ojson::Value _num(const ojson::Value &v, const ojson::Value &fallback);
double _numOr(const ojson::Value &v, double fallback);
double _clamp(double low, double high, double value);

// The shop modules' own number reading: the text form trimmed, "px" cut after trimming, no
// radix prefixes; a whole result below 2^53 is an integer.
namespace shop {
ojson::Value _jsNumber(const QString &text);
ojson::Value _num(const ojson::Value &v, const ojson::Value &fallback);
double _numOr(const ojson::Value &v, double fallback);
} // namespace shop

} // namespace storefront
