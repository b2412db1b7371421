/*
 * Strips leading role markers from a shot's spoken line and estimates how long the line takes to
 * say.
 */
#include "shared/domain/content/editing/spoken_line.h"

#include "shared/core/text/text.h"

#include <QRegularExpression>
#include <algorithm>

QString stripSayMarker(const QString &line)
{
    static const QRegularExpression marker = text::jsRegex(
        QStringLiteral("^\\s*(?:[(（\\[【]\\s*(?:字幕|旁白|口播|台词|画外音|OS|VO)\\s*[)）\\]】]\\s*[:：]?"
                       "|(?:字幕|旁白|口播|台词|画外音|OS|VO)\\s*[:：])\\s*"),
        true);
    QString out = text::trim(text::replaceLoneSurrogates(line));
    // Markers can be stacked: "【字幕】旁白:你好" loses the bracketed one in the first pass and the bare
    // one in the second.
    for (int pass = 0; pass < 3; ++pass) {
        const QRegularExpressionMatch m = marker.match(out);
        if (!m.hasMatch() || m.capturedLength() == 0)
            break;
        out = text::trim(out.remove(m.capturedStart(), m.capturedLength()));
    }
    return out;
}

double estSpeechSeconds(const QString &line)
{
    qsizetype n = 0;
    for (QChar c : line)
        if (!(c.isHighSurrogate() || c.isLowSurrogate()) && text::isSpace(c.unicode()))
            continue;
        else
            ++n;
    if (n == 0)
        return 0;
    // Ten characters give 3.2 s; the upper limit takes over from 178 characters.
    return std::clamp(0.16 * double(n) + 1.6, 1.5, 30.0);
}
