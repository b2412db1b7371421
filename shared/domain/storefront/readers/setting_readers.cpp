/*
 * Turns loosely typed values into text, numbers, colours and display amounts through two
 * conversions: _jsString writes a value as text, and _jsNumber reads a text as a number. toNumber
 * chains the two with the commas taken out between them, and toReal and formatAmount start from
 * its result. _jsString and the list and map writers call each other, so nested values are written
 * out too. Numbers read from text or rounded into a value pass through _asJsNum, which settles
 * whether they are held as an integer or a real. A failed reading travels as a null value or
 * nullopt.
 */
#include "shared/domain/storefront/readers/setting_readers.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"

#include <QStringList>

#include <charconv>
#include <cmath>

namespace storefront {

namespace readers_impl {

// 2^53: below it a real holds each whole number exactly, so turning one into qint64 loses nothing.
constexpr double kTwo53 = 9007199254740992.0;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Letters count on from 10 in either case, so 'f' and 'F' are both 15. Other characters give 99,
// which is above the bases 2, 8 and 16 used here, so readRadix turns them down by the same test as
// a digit too large for its base.
int digitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'z')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c.unicode() - u'A' + 10;
    return 99;
}

// Digits of `base` after an optional sign, as a real (a long hex text goes past 64 bits).
std::optional<double> readRadix(QStringView s, int base)
{
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    if (s.isEmpty())
        return std::nullopt;
    double v = 0;
    for (QChar c : s) {
        const int d = digitValue(c);
        if (d >= base)
            return std::nullopt;
        // "1f" in base 16 goes 0, 1, 1 * 16 + 15 = 31. Past 2^53 the sum may be rounded, and a
        // very long text can reach infinity, which _jsNumber refuses.
        v = v * base + d;
    }
    return negative ? -v : v;
}

// The decimal grammar of the script's number reading: sign, digits with an optional point
// and fraction (or a point and digits), optional exponent. Whole text or nothing.
std::optional<double> readDecimal(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    const qsizetype mantissaStart = i;
    qsizetype intDigits = 0, fracDigits = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, which
    // from_chars can read.
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        ++intDigits;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;
    const qsizetype mantissaEnd = i;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && s[j] >= u'0' && s[j] <= u'9')
            ++j;
        if (j == expStart)
            return std::nullopt;
        i = j;
    }
    if (i != n)
        return std::nullopt;
    // from_chars accepts a leading minus but no plus, so the sign is left out here and put back on
    // the result.
    const QByteArray latin = s.mid(mantissaStart).toLatin1();
    double v = 0;
    const auto r = std::from_chars(latin.constData(), latin.constData() + latin.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Past the range of a real: a huge value is infinite (not a number for us), a tiny one 0.
        const QStringView mantissa = s.mid(mantissaStart, mantissaEnd - mantissaStart);
        bool anyDigit = false;
        qsizetype lead = 0; // decimal exponent of the first non-zero digit, roughly
        qsizetype pos = 0;
        for (QChar c : mantissa) {
            if (c == u'.') {
                continue;
            }
            if (c != u'0') {
                anyDigit = true;
                break;
            }
            ++pos;
        }
        if (!anyDigit)
            return negative ? -0.0 : 0.0;
        // pos counts the zeros before the first other digit. Only the sign of the sum below
        // matters: "1e400" gives 1 + 400 and so infinity, "1e-400" gives 1 - 400 and so zero.
        lead = intDigits - pos;
        long long exp = 0;
        if (mantissaEnd < n) {
            const QByteArray e = s.mid(mantissaEnd + 1).toLatin1();
            exp = e.toLongLong();
            // toLongLong gives 0 for an exponent too long for 64 bits, so a text of more than 18
            // characters is replaced by a large value of the same sign.
            if (e.size() > 18)
                exp = e.startsWith('-') ? -1000000000LL : 1000000000LL;
        }
        return (lead + exp > 0) ? std::optional<double>(HUGE_VAL) : std::optional<double>(negative ? -0.0 : 0.0);
    }
    if (r.ec != std::errc() || r.ptr != latin.constData() + latin.size())
        return std::nullopt;
    return negative ? -v : v;
}

QString listText(const ojson::List &l)
{
    QStringList parts;
    for (const ojson::Value &e : l)
        parts << _jsString(e);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString mapText(const ojson::Map &m)
{
    QStringList parts;
    for (const auto &[k, e] : m)
        parts << k + QStringLiteral(": ") + _jsString(e);
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

} // namespace readers_impl

// to_chars gives the shortest digits that read back as the same real; digits and exponent are then
// taken apart and laid out anew. For 1234.5 it gives "1.2345e+03": digits "12345", k = 5, exp = 3,
// n = 4, so the point goes after the fourth digit.
QString jsNumberText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (d == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    const std::string_view sci(buf, size_t(r.ptr - buf));
    const size_t e = sci.find('e');
    std::string digits;
    bool negative = false;
    for (size_t i = 0; i < e; ++i) {
        if (sci[i] == '-')
            negative = true;
        else if (sci[i] != '.')
            digits += sci[i];
    }
    const int exp = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int k = int(digits.size());
    const int n = exp + 1; // the point sits after n digits
    std::string out;
    if (negative)
        out += '-';
    // Whole numbers, padded with zeros: 120 has digits "12" and n = 3. At 1e21 n is 22, which
    // leads to the exponent form.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(size_t(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, size_t(n));
        out += '.';
        out += digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        // 0.000001 has digits "1" and n = -5, so five zeros follow the point; 1e-7 has n = -6 and
        // goes to the branch below.
        out += "0.";
        out.append(size_t(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString _jsString(const ojson::Value &v)
{
    switch (v.type()) {
    case ojson::Value::Type::Null:
        return QStringLiteral("null");
    case ojson::Value::Type::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ojson::Value::Type::Int:
        return QString::number(v.toInt());
    case ojson::Value::Type::Double:
        return jsNumberText(v.toDouble());
    case ojson::Value::Type::String:
        return v.toString();
    case ojson::Value::Type::List:
        return readers_impl::listText(v.toList());
    case ojson::Value::Type::Map:
        return readers_impl::mapText(v.toMap());
    }
    return {};
}

QString toText(const ojson::Value &v)
{
    if (v.isNull() || (v.isBool() && !v.toBool()))
        return {};
    return text::trim(_jsString(v));
}

ojson::Value _asJsNum(double d)
{
    // NaN fails the first comparison and infinity the last, so neither reaches the cast, which is
    // undefined for them. 2.0 becomes the integer 2, 2.5 stays a real.
    if (d == std::trunc(d) && (d == 0 || std::fabs(d) < readers_impl::kTwo53))
        return qint64(d);
    return d;
}

ojson::Value _jsNumber(const QString &textIn)
{
    const QString s = text::trim(textIn);
    if (s.isEmpty())
        return qint64(0);
    if (s == u"Infinity" || s == u"+Infinity" || s == u"-Infinity")
        return {};
    if (s.size() > 2 && s[0] == u'0') {
        const QChar x = s[1].toLower();
        // Base 0 means no prefix, and the text goes on to readDecimal. A sign before the prefix,
        // as in "-0x10", also ends there and fails at the x.
        const int base = x == u'x' ? 16 : x == u'o' ? 8 : x == u'b' ? 2 : 0;
        if (base) {
            const std::optional<double> v = readers_impl::readRadix(QStringView(s).mid(2), base);
            if (!v || !std::isfinite(*v))
                return {};
            return _asJsNum(*v);
        }
    }
    const std::optional<double> v = readers_impl::readDecimal(s);
    if (!v || !std::isfinite(*v))
        return {};
    return _asJsNum(*v);
}

ojson::Value toNumber(const ojson::Value &v)
{
    switch (v.type()) {
    case ojson::Value::Type::Null:
    case ojson::Value::Type::Bool:
        return {};
    case ojson::Value::Type::Int:
        return v;
    case ojson::Value::Type::Double:
        return std::isfinite(v.toDouble()) ? v : ojson::Value();
    case ojson::Value::Type::String:
        // An empty text is none, yet one of blanks or commas alone goes on to _jsNumber and gives
        // 0.
        if (v.toString().isEmpty())
            return {};
        break;
    default:
        break;
    }
    QString s = _jsString(v);
    // "1,234.50" becomes "1234.50" and then 1234.5. Lists and maps arrive here too, but their
    // opening bracket or brace makes _jsNumber fail.
    s.remove(u',');
    return _jsNumber(s);
}

std::optional<double> toReal(const ojson::Value &v)
{
    const ojson::Value n = toNumber(v);
    if (n.isNull())
        return std::nullopt;
    return n.toDouble();
}

double jsRoundReal(double x)
{
    if (!std::isfinite(x))
        return x;
    // floor(x + 0.5) without the rounding error of the addition (0.49999999999999994 gives 0).
    double r = std::floor(x);
    // -2.5 has floor -3 and a remainder of 0.5, so it rounds up to -2, where std::round would give
    // -3.
    if (x - r >= 0.5)
        r += 1;
    return r;
}

ojson::Value jsRound(const ojson::Value &n)
{
    if (!n.isDouble())
        return n;
    const double x = n.toDouble();
    if (!std::isfinite(x))
        return n;
    return _asJsNum(jsRoundReal(x));
}

bool _jsFalsy(const ojson::Value &v)
{
    switch (v.type()) {
    case ojson::Value::Type::Null:
        return true;
    case ojson::Value::Type::Bool:
        return !v.toBool();
    case ojson::Value::Type::Int:
        return v.toInt() == 0;
    case ojson::Value::Type::Double:
        return v.toDouble() == 0;
    case ojson::Value::Type::String:
        return v.toString().isEmpty();
    default:
        // Lists and maps count as true even when empty.
        return false;
    }
}

QString getColorValue(const ojson::Value &v)
{
    if (_jsFalsy(v))
        return {};
    if (v.isString())
        return text::trim(v.toString());
    if (v.isMap()) {
        const ojson::Map m = v.toMap();
        const ojson::Value rgba = m.value(QStringLiteral("rgba"));
        // "rgba" wins over "hex" when both hold a colour. Red 255 with green and blue 0 and a null
        // alpha gives "rgba(255,0,0,1)".
        if (rgba.isMap()) {
            const ojson::Map c = rgba.toMap();
            const ojson::Value a = c.value(QStringLiteral("a"));
            return QStringLiteral("rgba(") + _jsString(c.value(QStringLiteral("r"))) + u',' +
                   _jsString(c.value(QStringLiteral("g"))) + u',' + _jsString(c.value(QStringLiteral("b"))) + u',' +
                   (a.isNull() ? QStringLiteral("1") : _jsString(a)) + u')';
        }
        return toText(m.value(QStringLiteral("hex")));
    }
    return {};
}

QString _normalizeHex(const ojson::Value &v)
{
    const QString s = toText(v).toLower();
    if (s.size() == 4 && s[0] == u'#' && readers_impl::isHexDigit(s[1]) && readers_impl::isHexDigit(s[2]) &&
        readers_impl::isHexDigit(s[3]))
        return QString(u'#') + s[1] + s[1] + s[2] + s[2] + s[3] + s[3];
    return s;
}

ojson::Map _asObject(const ojson::Value &v)
{
    if (!v.isMap())
        return ojson::Map::frozenEmpty();
    const ojson::Map m = v.toMap();
    const ojson::Value object = m.value(QStringLiteral("object"));
    return object.isMap() ? object.toMap() : m;
}

QString _pageSlot(const ojson::Value &page, const QString &key)
{
    return page.isMap() ? toText(page.toMap().value(key)) : QString();
}

QString formatAmount(const ojson::Value &v)
{
    ojson::Value n = toNumber(v);
    if (n.isNull())
        return {};
    if (n.isDouble()) {
        const double x = n.toDouble();
        // 1234.567 becomes 123456.7, rounds to 123457 and gives 1234.57. 1.999 becomes the integer
        // 2; no zeros are added, so 2.5 is shown as "2.5".
        if (std::fabs(x) != std::trunc(std::fabs(x)))
            n = _asJsNum(jsRoundReal(x * 100) / 100);
    }
    const QString s = _jsString(n);
    const qsizetype dot = s.indexOf(u'.');
    QString intPart = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    // The sign is taken off so that groupedDigits gets the integer part without it, and is put
    // back in front: -1234.5 gives "-1,234.5".
    const bool negative = intPart.startsWith(u'-');
    if (negative)
        intPart.remove(0, 1);
    const QString grouped = figure::groupedDigits(intPart);
    return (negative ? QStringLiteral("-") : QString()) + grouped + (dot < 0 ? QString() : u'.' + frac);
}

} // namespace storefront
