#pragma once
// What every storefront view needs to know of a module before drawing it: its type code, the
// name and icon the designer lists it under, and the loose readers the previews share (hex
// colours as the phone stores them, numbers, picture address lists). None of them fails.

#include "shared/core/json/ordered_value.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace storefront {

// The module's "type" cut toward zero; -1 when it is missing, not a number, not finite or
// beyond the range of an int.
int moduleType(const ojson::Value &module);

// The module's "name" as text: "" when missing or null, a text as it is, anything else in its
// text form.
QString moduleNameText(const ojson::Value &module);

struct ModuleMeta {
    QString name;
    // A code point of the shipped icon font (Material Icons), chosen by meaning.
    char32_t icon = 0;
};

// `name` when it is not empty (as it is, blanks included), else the type's own name.
ModuleMeta miniModuleMeta(int type, const QString &name = {});
// The type's own name: "模块 7" for a type without one.
QString moduleTypeName(int type);
char32_t moduleTypeIcon(int type);

// A hex colour text: trimmed, every "#" removed; six digits are opaque, eight carry the alpha
// last (red, green, blue, alpha), any other length is read as it stands (so three or four
// digits give a transparent colour). None when the rest does not read as a hex number.
std::optional<QColor> parseHexColor(const QString &text);

// A stored colour: a hex text, a map with a "hex" text, or a map with an "rgba" map ("r", "g",
// "b" cut to whole numbers of which the low 8 bits count, "a" from 0 to 1). Anything else, or a
// text that does not read, gives `fallback` (#333333 when none is given).
QColor miniColor(const ojson::Value &value, const std::optional<QColor> &fallback = std::nullopt);

// A number as itself; anything else read from its text form as a decimal real number
// ("12", " 1.5e2 ", "Infinity"), else `fallback`. Units and hex prefixes do not read.
// Not the basic modules' `_num` (decor_readers.h), which accepts both.
double _realNum(const ojson::Value &value, double fallback);

// The "url" texts of the maps of a list, in order, the empty ones dropped; not trimmed.
QStringList picUrls(const ojson::Value &value);

} // namespace storefront
