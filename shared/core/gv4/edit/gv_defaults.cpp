/*
 * Builds clips with template timing and framing, and cuts free text down to what a document may
 * hold. The text functions share two helpers, one that splits at line breaks and one that cuts to
 * the length limit, and differ in what they do with blank lines. Hook and cover lines go through
 * the single-line cleaning, so a break inside an entry becomes a space. Nothing here keeps state
 * between calls apart from a compiled pattern.
 */
#include "shared/core/gv4/edit/gv_defaults.h"

#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/text/text.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Counted in code points, so an emoji stored as a surrogate pair counts once.
constexpr qsizetype kLineCodePoints = 40;

// Blank entries do not use up the limit: "", "A", "B", "C" with a limit of 2 give "A" and "B". The
// limit must be at least 1, as it is compared only after an append.
QStringList cleanLines(const QStringList &lines, qsizetype keep)
{
    QStringList out;
    for (const QString &l : lines) {
        const QString c = GvDefaults::lineOf(l);
        if (c.isEmpty())
            continue;
        out.append(c);
        if (out.size() == keep)
            break;
    }
    return out;
}

} // namespace

std::optional<GvClip> GvDefaults::clip(const QString &asset, const GvFacts &facts, const QString &id,
                                       const QString &templateName)
{
    const GrowthSegInfo *info = facts.assetOf(asset);
    if (!info)
        return std::nullopt;
    const GvTemplate t = GvConst::templateOf(templateName);
    const GvFocal focal = facts.focalOf(asset);
    GvClip c;
    c.id = id;
    c.asset = asset;
    c.frame = frameOf(*info, focal.x, focal.y);
    if (info->kind == u"video") {
        const std::optional<qint64> source = facts.durationMsOf(asset);
        // Takes the template's length from the middle of the source: 3000 out of 10000 starts at
        // 3500. A shorter source is used whole, but not below 300: a source of 200 gives a length
        // of 300, and the max keeps its in-point at 0 instead of -50.
        qint64 dur = (source && *source >= 1 && *source < t.videoMs) ? *source : t.videoMs;
        dur = std::max<qint64>(dur, 300);
        c.kind = QStringLiteral("video");
        c.dur = dur;
        c.inMs = source ? std::max<qint64>(0, (*source - dur) / 2) : 0;
    } else {
        c.kind = QStringLiteral("photo");
        c.dur = std::clamp<qint64>(t.photoMs, 300, 30000);
        c.inMs = 0;
    }
    return c;
}

GvFrame GvDefaults::frameOf(const GrowthSegInfo &info, double x, double y)
{
    GvFrame f;
    // NaN would pass through std::clamp, so values that are not finite get a fixed focal point
    // first.
    f.x = std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.5;
    f.y = std::isfinite(y) ? std::clamp(y, 0.0, 1.0) : 0.45;
    f.zoom = 1;
    if (info.kind == u"video") {
        // A video of unknown size counts as not landscape and, like a square one, is fitted with
        // "cover".
        const bool landscape = info.width && info.height && *info.height < *info.width;
        f.fit = landscape ? QStringLiteral("contain") : QStringLiteral("cover");
        f.motion = QStringLiteral("none");
    } else {
        f.fit = QStringLiteral("cover");
        f.motion = QStringLiteral("pan");
    }
    return f;
}

QStringList GvDefaults::_lines(const QString &text)
{
    QString t = text;
    // The pair must go first; otherwise "\r\n" would turn into two breaks and add an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

QString GvDefaults::_take(const QString &text)
{
    return text::leftCodePoints(text, kLineCodePoints);
}

// Keeps blank lines and outer spaces, unlike cleanTextOf: "\n\nHi" gives two empty lines here and
// "Hi" there.
QString GvDefaults::textOf(const QString &text)
{
    QStringList out;
    for (const QString &l : _lines(text).mid(0, 2))
        out.append(_take(l));
    return out.join(u'\n');
}

QString GvDefaults::cleanTextOf(const QString &text)
{
    QStringList out;
    for (const QString &l : _lines(text)) {
        const QString t = text::trim(l);
        if (t.isEmpty())
            continue;
        // Cut after trimming, so that leading spaces do not use up the limit.
        out.append(_take(t));
        if (out.size() == 2)
            break;
    }
    return out.join(u'\n');
}

QString GvDefaults::lineOf(const QString &text)
{
    // Every run of CR and LF becomes one space.
    QString t;
    t.reserve(text.size());
    bool inBreak = false;
    // "A\r\n\nB" becomes "A B": the flag lets only the first character of a run add a space.
    for (const QChar c : text) {
        const bool isBreak = c == u'\r' || c == u'\n';
        if (isBreak && !inBreak)
            t += u' ';
        else if (!isBreak)
            t += c;
        inBreak = isBreak;
    }
    return _take(text::trim(t));
}

QStringList GvDefaults::hookLinesOf(const QStringList &lines)
{
    return cleanLines(lines, 2);
}

QStringList GvDefaults::coverLinesOf(const QStringList &lines)
{
    return cleanLines(lines, 3);
}

// Keeps the order of the words, drops duplicates and words that do not occur in the text with the
// same case.
QStringList GvDefaults::emphasisOf(const QStringList &words, const QString &text)
{
    QStringList out;
    for (const QString &w : words) {
        const QString t = text::trim(w);
        if (!t.isEmpty() && !out.contains(t) && text.contains(t))
            out.append(t);
    }
    return out;
}

QStringList GvDefaults::defaultEmphasis(const QString &text, const std::optional<QString> &extra)
{
    // ASCII digits only, as the ECMAScript \d: a full-width digit is no number here.
    static const QRegularExpression number(
        QStringLiteral("[0-9]+(?:\\.[0-9]+)?(?: ?(?:kg|g|克|天|个月|周|针))?"));
    QStringList out;
    // Matches hold only digits and units, so mending broken pairs changes none of them.
    auto it = number.globalMatch(text::replaceLoneSurrogates(text));
    while (it.hasNext()) {
        const QString m = it.next().captured(0);
        if (!out.contains(m))
            out.append(m);
    }
    if (extra && !extra->isEmpty() && text.contains(*extra) && !out.contains(*extra))
        out.append(*extra);
    // Numbers come before the extra word, which gets a place only when fewer than two different
    // ones were found: "3.5kg 2周" already fills both.
    return out.mid(0, 2);
}
