/*
 * Turns times and caption lines into what the stage shows: clock texts, a line cut into chunks,
 * and the chunk lit at a given moment. The chunks of previewChunkWords go into karaokeActive,
 * which shares out the speaking time by previewWordWeight, so a change to the splitting or the
 * weights moves the highlight. The functions keep no state between calls, apart from constant
 * tables built once.
 */
#include "desktop/features/content/review/review_text.h"

#include "shared/core/text/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace review {

QString fmtClock(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    const qint64 tenths = (ms + 50) / 100;
    const qint64 minutes = tenths / 600;
    const qint64 rest = tenths % 600;
    const QString sec = QString::number(double(rest) / 10.0, 'f', 1);
    return QString::number(minutes) + u':' + sec.rightJustified(4, u'0');
}

QString stripSayPrefix(const QString &line)
{
    static const QRegularExpression prefix(QStringLiteral("^(字幕|旁白|口播|台词)[:：]\\s*"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString s = line;
    const auto m = prefix.match(s);
    if (m.hasMatch())
        s.remove(0, m.capturedLength());
    return text::trim(s);
}

namespace {

bool isIdeograph(char32_t c)
{
    return c >= 0x4E00 && c <= 0x9FA5;
}

bool isWordChar(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' || c == '#';
}

bool isMark(char32_t c)
{
    static const std::u32string marks = U",。!?、;:…~—.'\"「」()";
    return marks.find(c) != std::u32string::npos;
}

bool isBlank(char32_t c)
{
    return QChar::isSpace(c) || c == 0xFEFF;
}

bool singleIdeograph(const QString &chunk)
{
    const QList<uint> cps = chunk.toUcs4();
    return cps.size() == 1 && isIdeograph(cps.first());
}

} // namespace

QStringList previewChunkWords(const QString &line)
{
    QStringList chunks;
    QString word;
    for (const uint cp : line.toUcs4()) {
        const char32_t c = cp;
        const QString ch = QString::fromUcs4(&c, 1);
        if (isWordChar(c)) {
            word += ch;
            continue;
        }
        // Closes the pending word before marks are handled, so that in "ok!" the mark finds "ok"
        // as the last chunk and joins it.
        if (!word.isEmpty()) {
            chunks << word;
            word.clear();
        }
        if (isBlank(c))
            continue;
        if (isMark(c)) {
            if (chunks.isEmpty())
                chunks << ch;
            else
                chunks.last() += ch;
            continue;
        }
        chunks << ch;
    }
    if (!word.isEmpty())
        chunks << word;
    // Pairs are taken greedily from the left, so five ideographs in a row give 2, 2 and 1. One
    // with a mark attached is two code points long and stays unpaired.
    QStringList out;
    for (int i = 0; i < chunks.size(); ++i) {
        if (i + 1 < chunks.size() && singleIdeograph(chunks[i]) && singleIdeograph(chunks[i + 1])) {
            out << chunks[i] + chunks[i + 1];
            ++i;
        } else {
            out << chunks[i];
        }
    }
    return out;
}

double previewWordWeight(const QString &chunk)
{
    double w = 0;
    for (const uint cp : chunk.toUcs4()) {
        const char32_t c = cp;
        if (isIdeograph(c))
            w += 1.0;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            w += 0.45;
        else
            w += 0.3;
    }
    // The floor holds for an empty chunk too, so the sum that karaokeActive divides by is above
    // zero.
    return std::max(w, 0.3);
}

int karaokeActive(const QStringList &chunks, double effSec, double tSec)
{
    if (chunks.isEmpty())
        return -1;
    const double lead = std::clamp(0.06 * effSec, 0.0, 0.12);
    // For 3 s, lead is 0.12 and span 2.76; of two chunks weighing 2 and 1, the first is lit until
    // 0.12 + 2.76 * 2 / 3 = 1.96 s. The lower bound keeps span positive for a shot of no length.
    const double span = std::clamp(effSec - 2 * lead, 0.4, 999.0);
    double all = 0;
    for (const QString &c : chunks)
        all += previewWordWeight(c);
    if (tSec < lead)
        return 0;
    double before = 0;
    for (int k = 0; k < chunks.size(); ++k) {
        const double upTo = before + previewWordWeight(chunks[k]);
        const double from = lead + span * before / all;
        const double to = lead + span * upTo / all;
        if (tSec >= from && tSec < to)
            return k;
        before = upTo;
    }
    // Past the last chunk's end the last one stays lit.
    return int(chunks.size()) - 1;
}

double captionBaseSize(double width)
{
    return std::clamp(width / 1080.0 * 44.0, 13.0, 30.0);
}

QString secText(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1) + u's';
}

} // namespace review
