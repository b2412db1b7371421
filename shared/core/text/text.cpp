#include "shared/core/text/text.h"


namespace text {

bool isSpace(char32_t c)
{
    return c == 0xFEFF || QChar::isSpace(c);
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
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, o);
}

} // namespace text
