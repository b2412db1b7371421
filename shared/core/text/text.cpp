#include "shared/core/text/text.h"

namespace text {

namespace {

// JavaScript's white space and line terminators (what \s and String.prototype.trim take), as the
// inside of a character class.
const QLatin1StringView kJsSpaceClass(
    "\\x{09}-\\x{0D}\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");

// Copies one escape starting at pattern[i] (a backslash) and returns the index after it.
qsizetype escapeEnd(const QString &pattern, qsizetype i)
{
    qsizetype j = i + 1;
    if (j >= pattern.size())
        return j;
    const QChar c = pattern.at(j);
    if ((c == u'x' || c == u'p' || c == u'P' || c == u'o' || c == u'N') && j + 1 < pattern.size()
        && pattern.at(j + 1) == u'{') {
        const qsizetype close = pattern.indexOf(u'}', j + 2);
        return close < 0 ? pattern.size() : close + 1;
    }
    if (c.isHighSurrogate() && j + 1 < pattern.size())
        return j + 2;
    return j + 1;
}

// Rewrites one character class starting at pattern[i] ('['), appending it to out; returns the
// index after its closing ']'. \s takes the JavaScript set; a \S inside the class becomes an
// alternative (or, in a negated class, a look-ahead), since PCRE has no class subtraction.
qsizetype translateClass(const QString &pattern, qsizetype i, QString &out)
{
    qsizetype j = i + 1;
    bool negated = false;
    if (j < pattern.size() && pattern.at(j) == u'^') {
        negated = true;
        ++j;
    }
    QString items;
    bool notSpace = false;
    bool first = true;
    while (j < pattern.size()) {
        const QChar c = pattern.at(j);
        if (c == u']' && !first)
            break;
        first = false;
        if (c == u'\\') {
            const qsizetype end = escapeEnd(pattern, j);
            const QStringView esc = QStringView(pattern).mid(j, end - j);
            if (esc == u"\\s")
                items += kJsSpaceClass;
            else if (esc == u"\\S")
                notSpace = true;
            else if (esc == u"\\v")
                items += QLatin1StringView("\\x{0B}");
            else
                items += esc;
            j = end;
        } else if (c == u'[' && j + 1 < pattern.size() && pattern.at(j + 1) == u':') {
            const qsizetype close = pattern.indexOf(QLatin1StringView(":]"), j + 2);
            const qsizetype end = close < 0 ? j + 1 : close + 2;
            items += QStringView(pattern).mid(j, end - j);
            j = end;
        } else {
            items += c;
            ++j;
        }
    }
    const qsizetype after = j < pattern.size() ? j + 1 : j;
    const QString space = QStringLiteral("[") + kJsSpaceClass + u']';
    const QString notSpaceClass = QStringLiteral("[^") + kJsSpaceClass + u']';
    if (!notSpace) {
        out += u'[';
        if (negated)
            out += u'^';
        out += items;
        out += u']';
    } else if (!negated) {
        // Any of the items, or anything that is not white space.
        out += items.isEmpty() ? notSpaceClass
                               : QStringLiteral("(?:[") + items + QStringLiteral("]|") + notSpaceClass + u')';
    } else {
        // Neither an item nor non-space: white space that is not one of the items.
        out += items.isEmpty() ? space : QStringLiteral("(?:(?![") + items + QStringLiteral("])") + space + u')';
    }
    return after;
}

QString translateJsPattern(const QString &pattern)
{
    QString out;
    out.reserve(pattern.size() + 16);
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'\\') {
            const qsizetype end = escapeEnd(pattern, i);
            const QStringView esc = QStringView(pattern).mid(i, end - i);
            if (esc == u"\\s")
                out += QStringLiteral("[") + kJsSpaceClass + u']';
            else if (esc == u"\\S")
                out += QStringLiteral("[^") + kJsSpaceClass + u']';
            else if (esc == u"\\v")
                out += QLatin1StringView("\\x{0B}");
            else
                out += esc;
            i = end;
        } else if (c == u'[') {
            i = translateClass(pattern, i, out);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

bool isSpace(char32_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QString trim(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isSpace(s.at(b).unicode()))
        ++b;
    while (e > b && isSpace(s.at(e - 1).unicode()))
        --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

qsizetype codePoints(const QString &s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
    }
    return n;
}

QString leftCodePoints(const QString &s, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype count = 0; i < s.size() && count < n; ++i, ++count) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
    }
    return s.left(i);
}

namespace {

template <typename Keep>
QString mendSurrogates(const QString &s, Keep keep)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            break;
    }
    if (i >= n)
        return s;
    QString out = s.left(i);
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
            out += c;
            out += s.at(++i);
        } else if (c.isSurrogate()) {
            keep(out);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString replaceLoneSurrogates(const QString &s)
{
    return mendSurrogates(s, [](QString &out) { out += QChar(QChar::ReplacementCharacter); });
}

QString dropLoneSurrogates(const QString &s)
{
    return mendSurrogates(s, [](QString &) {});
}

QRegularExpression jsRegex(const QString &pattern, bool caseInsensitive)
{
    // Without Unicode properties \d, \w and \b are ASCII-only, as in JavaScript; case folding
    // still covers all of Unicode. \s is spelled out because PCRE's differs from JavaScript's.
    QRegularExpression::PatternOptions o = QRegularExpression::NoPatternOption;
    if (caseInsensitive)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(translateJsPattern(pattern), o);
}

} // namespace text
