/*
 * Reads whole texts as 64-bit integers. The signed readers strip the sign in signedDigits, hex
 * skips that step, and both routes end in digits, which accumulates and checks the range.
 */
#include "shared/core/utils/integer_text.h"

#include <limits>

namespace integer_text {
namespace {

int digitValue(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    // In base 10 the letter "a" has value 10, which is not below the base, so it is refused.
    return v < base ? v : -1;
}

std::optional<qint64> digits(QStringView s, int base, bool negative)
{
    if (s.isEmpty())
        return std::nullopt;
    // The negative side reaches one further, so "-9223372036854775808" still reads.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (const QChar ch : s) {
        const int d = digitValue(ch.unicode(), base);
        // Tested before multiplying, so value * base + d cannot pass the limit.
        if (d < 0 || value > (limit - quint64(d)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    return negative ? qint64(0 - value) : qint64(value);
}

std::optional<qint64> signedDigits(QStringView s, bool allowHex)
{
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    // A bare "0x" is too short for this branch and fails as decimal at the "x".
    if (allowHex && s.size() > 2 && s.front() == u'0' && (s.at(1) == u'x' || s.at(1) == u'X'))
        return digits(s.mid(2), 16, negative);
    return digits(s, 10, negative);
}

} // namespace

std::optional<qint64> decimal(QStringView s)
{
    return signedDigits(s, false);
}

std::optional<qint64> hex(QStringView s)
{
    return digits(s, 16, false);
}

std::optional<qint64> decimalOrHex(QStringView s)
{
    return signedDigits(s, true);
}

} // namespace integer_text
