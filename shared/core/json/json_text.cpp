#include "shared/core/json/json_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using Byte = unsigned char;

// Qt's reader refuses containers nested deeper than this.
constexpr int kMaxNesting = 1024;

bool isBlank(Byte c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const Byte *skipBlanks(const Byte *p, const Byte *e)
{
    while (p < e && isBlank(*p))
        ++p;
    return p;
}

bool isDigit(Byte c)
{
    return c >= '0' && c <= '9';
}

int hexValue(Byte c)
{
    return json::hexDigitValue(char(c));
}

// Where the run of plain ASCII string bytes at `p` ends: at the first quote, backslash or
// byte of 0x80 or more. Eight bytes at a time; a large piece is mostly such a run.
const Byte *plainRunEnd(const Byte *p, const Byte *e)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    while (e - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if ((w & kHigh) | hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\')))
            break;
        p += 8;
    }
    while (p < e && *p != '"' && *p != '\\' && *p < 0x80)
        ++p;
    return p;
}

// The text after the byte order mark that may open it.
const Byte *afterMark(const Byte *p, const Byte *e)
{
    return e - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? p + 3 : p;
}

// One UTF-8 sequence at `p` (a byte of 0x80 or more): where it ends, or null when it is
// not a valid sequence (overlong forms, surrogates and code points past U+10FFFF are not).
const Byte *skipSequence(const Byte *p, const Byte *e)
{
    const Byte c = *p;
    int more = 0;
    Byte low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return nullptr;
    }
    if (e - p <= more || p[1] < low || p[1] > high)
        return nullptr;
    for (int k = 2; k <= more; ++k)
        if ((p[k] & 0xC0) != 0x80)
            return nullptr;
    return p + more + 1;
}

// A string at `p` (its opening quote): where it ends, or null when it does not read.
const Byte *skipString(const Byte *p, const Byte *e)
{
    ++p;
    for (;;) {
        p = plainRunEnd(p, e);
        if (p == e)
            return nullptr;
        if (*p == '"')
            return p + 1;
        if (*p == '\\') {
            if (++p == e)
                return nullptr;
            const Byte c = *p++;
            if (c == 'u') {
                if (e - p < 4)
                    return nullptr;
                for (int k = 0; k < 4; ++k)
                    if (hexValue(*p++) < 0)
                        return nullptr;
            } else if (c >= 0x80) {
                return nullptr;
            }
        } else if (!(p = skipSequence(p, e))) {
            return nullptr;
        }
    }
}

// A number at `p`, scanned and converted as Qt's reader does (its scan is more lenient than
// the grammar, its conversion decides): where it ends, or null when it does not convert.
const Byte *skipNumber(const Byte *p, const Byte *e)
{
    const Byte *start = p;
    bool integral = true;
    if (p < e && *p == '-')
        ++p;
    if (p < e && *p == '0') {
        ++p;
    } else {
        while (p < e && isDigit(*p))
            ++p;
    }
    if (p < e && *p == '.') {
        ++p;
        while (p < e && isDigit(*p)) {
            integral = integral && *p == '0';
            ++p;
        }
    }
    if (p < e && (*p == 'e' || *p == 'E')) {
        integral = false;
        ++p;
        if (p < e && (*p == '-' || *p == '+'))
            ++p;
        while (p < e && isDigit(*p))
            ++p;
    }
    const QByteArrayView number(start, p - start);
    bool ok = false;
    if (integral)
        (void)number.toLongLong(&ok);
    if (!ok)
        (void)number.toDouble(&ok);
    return ok ? p : nullptr;
}

const Byte *skipWord(const Byte *p, const Byte *e, QByteArrayView word)
{
    if (e - p < word.size() || QByteArrayView(p, word.size()) != word)
        return nullptr;
    return p + word.size();
}

// A scalar at `p`: where it ends, or null.
const Byte *skipScalar(const Byte *p, const Byte *e)
{
    switch (*p) {
    case '"':
        return skipString(p, e);
    case 't':
        return skipWord(p, e, "true");
    case 'f':
        return skipWord(p, e, "false");
    case 'n':
        return skipWord(p, e, "null");
    default:
        return skipNumber(p, e);
    }
}

// The character an escape stands for; `p` is just past its backslash, and moves past it. An
// unknown escape stands for the character escaped; \\u takes four hex digits (what is missing or
// no digit counts as 0: the text was checked before).
char32_t escaped(const Byte *&p, const Byte *e)
{
    const Byte x = *p++;
    switch (x) {
    case 'b':
        return 0x08;
    case 'f':
        return 0x0C;
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'u': {
        char32_t c = 0;
        for (int k = 0; k < 4 && p < e; ++k)
            c = (c << 4) | char32_t(std::max(hexValue(*p++), 0));
        return c;
    }
    default:
        return x;
    }
}

// Whether the raw key between `p` and `e` (inside its quotes, escapes as written) decodes to `key`.
bool keyIs(const Byte *p, const Byte *e, QLatin1StringView key)
{
    qsizetype i = 0;
    while (p < e) {
        char32_t c = *p++;
        if (c == '\\' && p < e) {
            c = escaped(p, e);
        } else if (c >= 0x80) {
            return false; // the keys looked for are plain ASCII
        }
        if (i == key.size() || char32_t(uchar(key[i].toLatin1())) != c)
            return false;
        ++i;
    }
    return i == key.size();
}

// Decodes the string whose opening quote is at `p`, writing its UTF-16 to `out` when given:
// how many code units it has. Counting and writing take the same path, so a text sized by
// the first is filled exactly by the second, whatever the bytes.
template <bool Write> qsizetype decodeString(const Byte *p, const Byte *e, char16_t *out)
{
    qsizetype n = 0;
    auto put = [&](char32_t c) {
        if (c >= 0x10000) {
            if constexpr (Write) {
                out[n] = char16_t(0xD800 + ((c - 0x10000) >> 10));
                out[n + 1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            n += 2;
        } else {
            if constexpr (Write)
                out[n] = char16_t(c);
            ++n;
        }
    };
    ++p;
    while (p < e && *p != '"') {
        if (*p < 0x80 && *p != '\\') {
            const Byte *run = plainRunEnd(p, e);
            if constexpr (Write)
                std::copy(p, run, out + n);
            n += run - p;
            p = run;
            continue;
        }
        if (*p == '\\') {
            if (++p == e)
                break;
            put(escaped(p, e));
            continue;
        }
        const Byte lead = *p++;
        const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t c = more ? lead & (0x3F >> more) : lead;
        for (int k = 0; k < more && p < e && (*p & 0xC0) == 0x80; ++k)
            c = (c << 6) | (*p++ & 0x3F);
        put(c);
    }
    return n;
}

} // namespace

namespace json {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isObjectText(QByteArrayView utf8)
{
    const Byte *p = reinterpret_cast<const Byte *>(utf8.data());
    const Byte *const e = p + utf8.size();
    p = skipBlanks(afterMark(p, e), e);
    if (p == e || *p != '{')
        return false;

    // One bit a level: set for a map, clear for a list.
    std::uint64_t maps[kMaxNesting / 64] = {};
    int depth = 0;
    auto inMap = [&] { return (maps[(depth - 1) / 64] >> ((depth - 1) % 64)) & 1; };

    enum class Next { value, key, after } next = Next::value;
    for (;;) {
        p = skipBlanks(p, e);
        if (p == e)
            return false;
        switch (next) {
        case Next::value:
            if (*p == '{' || *p == '[') {
                if (++depth > kMaxNesting)
                    return false;
                const bool map = *p == '{';
                std::uint64_t &bits = maps[(depth - 1) / 64];
                const std::uint64_t bit = std::uint64_t(1) << ((depth - 1) % 64);
                bits = map ? bits | bit : bits & ~bit;
                p = skipBlanks(p + 1, e);
                if (p == e)
                    return false;
                if (*p == (map ? '}' : ']')) {
                    ++p;
                    if (--depth == 0)
                        return skipBlanks(p, e) == e;
                    next = Next::after;
                } else {
                    next = map ? Next::key : Next::value;
                }
                break;
            }
            if (!(p = skipScalar(p, e)))
                return false;
            next = Next::after;
            break;
        case Next::key:
            if (*p != '"' || !(p = skipString(p, e)))
                return false;
            p = skipBlanks(p, e);
            if (p == e || *p != ':')
                return false;
            ++p;
            next = Next::value;
            break;
        case Next::after:
            if (*p == ',') {
                ++p;
                next = inMap() ? Next::key : Next::value;
            } else if (*p == (inMap() ? '}' : ']')) {
                ++p;
                if (--depth == 0)
                    return skipBlanks(p, e) == e;
            } else {
                return false;
            }
            break;
        }
    }
}

QString firstText(QByteArrayView utf8, std::initializer_list<QLatin1StringView> keys)
{
    const Byte *p = reinterpret_cast<const Byte *>(utf8.data());
    const Byte *const e = p + utf8.size();
    p = skipBlanks(afterMark(p, e), e);
    if (p == e || *p != '{')
        return QString();
    ++p;

    // Where the value of each key's last occurrence starts.
    constexpr int kMaxKeys = 8;
    const Byte *last[kMaxKeys] = {};
    const int keyCount = int(std::min<std::size_t>(keys.size(), kMaxKeys));

    for (;;) {
        p = skipBlanks(p, e);
        if (p == e || *p != '"')
            break;
        const Byte *keyStart = p + 1;
        const Byte *keyEnd = skipString(p, e);
        if (!keyEnd)
            break;
        p = skipBlanks(keyEnd, e);
        if (p == e || *p != ':')
            break;
        p = skipBlanks(p + 1, e);
        if (p == e)
            break;
        const Byte *value = p;
        int k = 0;
        for (QLatin1StringView key : keys) {
            if (k < keyCount && keyIs(keyStart, keyEnd - 1, key))
                last[k] = value;
            ++k;
        }
        // Past the value: a container by counting its brackets outside strings.
        if (*p == '{' || *p == '[') {
            qsizetype open = 0;
            do {
                if (*p == '"') {
                    p = skipString(p, e);
                    if (!p)
                        break;
                    continue;
                }
                if (*p == '{' || *p == '[')
                    ++open;
                else if (*p == '}' || *p == ']')
                    --open;
                ++p;
            } while (open > 0 && p < e);
            if (!p || open > 0)
                break;
        } else if (!(p = skipScalar(p, e))) {
            break;
        }
        p = skipBlanks(p, e);
        if (p == e || *p != ',')
            break;
        ++p;
    }

    for (int k = 0; k < keyCount; ++k) {
        const Byte *value = last[k];
        if (!value || *value != '"')
            continue;
        const qsizetype n = decodeString<false>(value, e, nullptr);
        if (n == 0)
            continue;
        QString text(n, Qt::Uninitialized);
        decodeString<true>(value, e, reinterpret_cast<char16_t *>(text.data()));
        return text;
    }
    return QString();
}

} // namespace json
