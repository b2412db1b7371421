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

QRegularExpression jsRegex(const QString &pattern, bool caseInsensitive)
{
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, o);
}

} // namespace text
