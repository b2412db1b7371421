/*
 * Assigns recovered clip files to shots, by file name or from an AI matcher's reply. Shot numbers
 * and reply indexes pass through one strict whole-number reader, and unusable entries are skipped
 * instead of failing the batch. The caller owns the sets of taken and filled shots; nothing here
 * updates them.
 */
#include "shared/domain/content/editing/batch_match.h"

#include "shared/core/json/json_value.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Accepts 3 and 3.0 but not 2.5 or the text "3". The upper bound is excluded since 2^63 is one
// past the largest qint64, while -2^63 still fits.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // A number of the answer past the 64-bit range (1e300) has no whole-number reading here:
    // converting it would be undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(d);
}

} // namespace

QList<qint64> batchShotNos(const QList<QJsonObject> &shots)
{
    QList<qint64> out;
    for (const QJsonObject &s : shots)
        if (const std::optional<qint64> n = wholeNumber(s.value(QStringLiteral("no"))); n && *n > 0)
            out.append(*n);
    return out;
}

// The caller must add the result to `taken` before asking for the next file, or the same free shot
// comes back.
std::optional<qint64> batchAssign(const QString &fileName, const QList<qint64> &shotNos, const QSet<qint64> &taken)
{
    // At most three digits are read and the rest ignored: "007_a.mp4" means 7, "1234.mp4" means
    // 123. With shots 1, 2, 3 and 2 taken, "02.mp4" falls back to shot 1.
    static const QRegularExpression lead(QStringLiteral("^([0-9]{1,3})"));
    if (const QRegularExpressionMatch m = lead.match(fileName); m.hasMatch()) {
        const qint64 n = m.captured(1).toLongLong();
        if (shotNos.contains(n) && !taken.contains(n))
            return n;
    }
    for (qint64 n : shotNos)
        if (!taken.contains(n))
            return n;
    return std::nullopt;
}

bool batchIsVideo(const QString &fileName)
{
    // Only the part after the last dot counts, in any case: "a.b.MP4" is a video, a bare "mp4" is
    // not.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    static const QStringList videos{"mp4", "mov", "m4v", "webm", "avi", "mkv"};
    return videos.contains(fileName.mid(dot + 1).toLower());
}

QJsonArray matchShots(const QList<QJsonObject> &shots, const QSet<qint64> &filled)
{
    QJsonArray out;
    for (const QJsonObject &s : shots) {
        const std::optional<qint64> n = wholeNumber(s.value(QStringLiteral("no")));
        if (n && filled.contains(*n))
            continue;
        // Values are passed on as stored; a missing one is undefined, which leaves its key out of
        // the object.
        out.append(QJsonObject{{QStringLiteral("no"), s.value(QStringLiteral("no"))},
                               {QStringLiteral("visual"), s.value(QStringLiteral("visual"))},
                               {QStringLiteral("say"), s.value(QStringLiteral("say"))}});
    }
    return out;
}

QList<MatchPlace> readMatchAssign(const QJsonObject &reply, int clipCount)
{
    QList<MatchPlace> out;
    QSet<int> placed;
    for (const QJsonValue &e : reply.value(QStringLiteral("assign")).toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject m = e.toObject();
        const std::optional<qint64> clip = wholeNumber(m.value(QStringLiteral("clip")));
        const std::optional<qint64> shot = wholeNumber(m.value(QStringLiteral("shot_no")));
        // The range tests come before the narrowing to int, so that cast cannot overflow. Clips
        // count from 0 and shots from 1: with three clips, indexes 0 to 2 are usable.
        if (!clip || *clip < 0 || *clip >= clipCount || !shot || *shot < 1 || placed.contains(int(*clip)))
            continue;
        placed.insert(int(*clip));
        out.append({int(*clip), *shot, json::textOrEmpty(m.value(QStringLiteral("reason")))});
    }
    return out;
}

QList<std::optional<QJsonObject>> readMatchVisions(const QJsonObject &reply, int clipCount)
{
    // Sized up front so that index i always belongs to clip i; a short reply leaves the remaining
    // places empty and surplus entries are ignored.
    QList<std::optional<QJsonObject>> out(clipCount);
    const QJsonArray visions = reply.value(QStringLiteral("visions")).toArray();
    for (int i = 0; i < clipCount && i < visions.size(); ++i)
        if (visions.at(i).isObject())
            out[i] = visions.at(i).toObject();
    return out;
}
