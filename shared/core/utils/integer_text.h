#pragma once
// Strict readers of integers written as text. No white space is skipped (callers
// trim by their own rule), no octal, no overflow: a text that does not fit gives nothing.

#include <QStringView>
#include <optional>

namespace integer_text {

// Optional sign, then one or more ASCII digits.
std::optional<qint64> decimal(QStringView s);
// One or more hexadecimal digits, no prefix and no sign.
std::optional<qint64> hex(QStringView s);
// Optional sign, then decimal digits or "0x"/"0X" and hexadecimal digits.
std::optional<qint64> decimalOrHex(QStringView s);

} // namespace integer_text
