#include "shared/domain/growth/gv_emphasis.h"

#include "shared/core/text/text.h"

#include <array>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isIdeograph(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

const std::array<QStringView, 7> &units()
{
    static const std::array<QStringView, 7> list{u"kg", u"g", u"克", u"天", u"个月", u"周", u"针"};
    return list;
}

// A Chinese numeral ("一", "两", "十二", "半"), which with the measure word after it is one word.
bool isChineseNumeral(QChar c)
{
    return QStringView(u"零〇一二两三四五六七八九十百千万半几").contains(c);
}

// The measure words a Chinese numeral keeps: "一天", "三个月", "两只"; longer ones first.
const std::array<QStringView, 26> &measureWords()
{
    static const std::array<QStringView, 26> list{u"个月", u"小时", u"分钟", u"周岁", u"公斤", u"个", u"天", u"周",
                                                  u"岁",   u"只",   u"次",   u"针",   u"斤",   u"克", u"年", u"月",
                                                  u"日",   u"号",   u"窝",   u"胎",   u"颗",   u"顿", u"口", u"位",
                                                  u"遍",   u"回"};
    return list;
}

qsizetype measureWordAt(const QString &s, qsizetype at)
{
    for (QStringView m : measureWords()) {
        if (QStringView(s).mid(at).startsWith(m))
            return m.size();
    }
    return 0;
}

// Length of the unit at `at`, 0 when none starts there.
qsizetype unitAt(const QString &s, qsizetype at)
{
    for (QStringView u : units()) {
        if (QStringView(s).mid(at).startsWith(u))
            return u.size();
    }
    return 0;
}

// Digits, then "." with digits when they follow; the end of that, or `at` when no digit starts there.
qsizetype numberEnd(const QString &s, qsizetype at)
{
    qsizetype i = at;
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i;
    if (i == at)
        return at;
    if (i + 1 < s.size() && s[i] == u'.' && isAsciiDigit(s[i + 1])) {
        i += 1;
        while (i < s.size() && isAsciiDigit(s[i]))
            ++i;
    }
    return i;
}

} // namespace

namespace gvdesk {

QList<GvToken> GvEmphasis::tokenize(const QString &s)
{
    QList<GvToken> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype start = i;
        qsizetype end = numberEnd(s, i);
        if (end > i) {
            // One white space may follow, kept even without a unit after it.
            if (end < n && text::isSpace(s[end].unicode()))
                ++end;
            end += unitAt(s, end);
        } else if (isAsciiLetter(s[i])) {
            while (end < n && isAsciiLetter(s[end]))
                ++end;
        } else if (isChineseNumeral(s[i])) {
            // A numeral with its measure word stays whole ("的一天" is 的 and 一天).
            while (end < n && isChineseNumeral(s[end]))
                ++end;
            end += measureWordAt(s, end);
        } else if (isIdeograph(s[i])) {
            // Without a dictionary a word's ends are unknown: one character a token, so that any
            // word is a run of whole tokens and never cut inside.
            end = i + 1;
        } else if (text::isSpace(s[i].unicode())) {
            ++i;
            continue;
        } else {
            // One other character; a surrogate pair stays whole.
            end = i + 1;
            if (s[i].isHighSurrogate() && end < n && s[end].isLowSurrogate())
                ++end;
        }
        out.append(GvToken{start, end, s.mid(start, end - start)});
        i = end;
    }
    return out;
}

QStringList GvEmphasis::defaults(const QString &s, const std::optional<QString> &chapter)
{
    QStringList words;
    qsizetype i = 0;
    while (i < s.size()) {
        qsizetype end = numberEnd(s, i);
        if (end == i) {
            ++i;
            continue;
        }
        // A plain space belongs to the match only when a unit follows it.
        const bool space = end < s.size() && s[end] == u' ';
        const qsizetype unit = unitAt(s, space ? end + 1 : end);
        if (unit > 0)
            end += (space ? 1 : 0) + unit;
        const QString word = s.mid(i, end - i);
        if (!words.contains(word))
            words.append(word);
        i = end;
    }
    if (chapter && !chapter->isEmpty() && s.contains(*chapter) && !words.contains(*chapter))
        words.append(*chapter);
    return words.mid(0, kMaxRuns);
}

QSet<int> GvEmphasis::pickedOf(const QString &s, const QList<GvToken> &tokens, const QStringList &words)
{
    QSet<int> picked;
    for (const QString &w : words) {
        if (w.isEmpty())
            continue;
        const qsizetype at = s.indexOf(w);
        if (at < 0)
            continue;
        const qsizetype until = at + w.size();
        for (int t = 0; t < tokens.size(); ++t) {
            if (tokens[t].start >= at && tokens[t].end <= until)
                picked.insert(t);
        }
    }
    return picked;
}

QStringList GvEmphasis::runs(const QString &s, const QList<GvToken> &tokens, const QSet<int> &picked)
{
    QStringList out;
    std::optional<std::pair<qsizetype, qsizetype>> open;
    for (int t = 0; t < tokens.size(); ++t) {
        if (picked.contains(t)) {
            if (open)
                open->second = tokens[t].end;
            else
                open = std::pair{tokens[t].start, tokens[t].end};
        } else if (open) {
            out.append(s.mid(open->first, open->second - open->first));
            open.reset();
        }
    }
    if (open)
        out.append(s.mid(open->first, open->second - open->first));
    return out;
}

bool GvEmphasis::toggle(const QString &s, const QList<GvToken> &tokens, QSet<int> &picked, int index)
{
    if (picked.remove(index))
        return true;
    if (index < 0 || index >= tokens.size())
        return false;
    picked.insert(index);
    if (runs(s, tokens, picked).size() > kMaxRuns) {
        picked.remove(index);
        return false;
    }
    return true;
}

} // namespace gvdesk
