/*
 * Turns the asset service's loosely typed maps into what the library page needs and builds the
 * bodies it sends back. A list answer is read either by `readList` or by `readListOnce`, which
 * also gathers kinds, tags and counts in the same walk. The tag functions and both `passes`
 * overloads work from the asset maps or from those gathered values. Entries that aren't objects
 * are dropped wherever a list is read, so no reader fails on a malformed answer. The reuse readers
 * feed a two-stage picker, works first and then shots, whose choice ends in `attachBody`.
 */
#include "shared/domain/content/planning/asset_rules.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/http_types.h"
#include "shared/core/utils/loose_json.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// A missing key or a value of another type gives an empty array in Qt, hence an empty list.
QList<QJsonObject> objectsOf(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const QJsonValue &e : v.toArray())
        if (e.isObject())
            out << e.toObject();
    return out;
}

} // namespace

QString aiDownText()
{
    // The merchant's words: the host is a remote service here (its address a setting), so neither a
    // local port nor a restart of the program that would start it means anything to them.
    return QStringLiteral("AI 服务连不上,请检查网络后重试");
}

// `error` must hold an exception, since rethrowing a null pointer is undefined. Any other
// exception type falls through to false.
bool hostUnreachable(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        // A response means the host was reached, so such an error doesn't count even when its kind
        // is a connection one.
        return !e.response() && (e.kind() == TransportKind::ConnectionError || e.kind() == TransportKind::ConnectionTimeout);
    } catch (...) {
    }
    return false;
}

ListAnswer readList(const QJsonObject &answer)
{
    ListAnswer a;
    a.list = objectsOf(answer.value(QStringLiteral("list")));
    // The fallback is the filtered size: without "total", a list of two objects and a number gives
    // 2.
    a.total = mapInt(answer, QStringLiteral("total"), a.list.size());
    a.tagged = mapInt(answer, QStringLiteral("tagged"), 0);
    return a;
}

namespace {

// Tags counted in the order they first occurred, then sorted by count (equal counts keep it).
class TagTally {
public:
    // `m_at` maps a tag to its index in `m_counts`. For "a", "b", "a" the third call finds index 0
    // and raises that count to 2.
    void add(const QString &t)
    {
        if (t.isEmpty())
            return;
        const auto it = m_at.constFind(t);
        if (it == m_at.constEnd()) {
            // The size is read before the append, so it is the index the new pair is about to get.
            m_at.insert(t, m_counts.size());
            m_counts.append({t, 1});
        } else {
            ++m_counts[*it].second;
        }
    }
    // Call it once, after the last `add`: sorting makes the indexes in `m_at` stale and the counts
    // are moved out.
    QList<std::pair<QString, int>> first(int limit)
    {
        // Stability keeps ties in order of first occurrence: cat 2, dog 3, sun 2 becomes dog, cat,
        // sun.
        std::stable_sort(m_counts.begin(), m_counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        if (m_counts.size() > limit)
            m_counts.resize(limit);
        return std::move(m_counts);
    }

private:
    QList<std::pair<QString, int>> m_counts;
    QHash<QString, qsizetype> m_at;
};

} // namespace

// `list`, `kinds` and `tagsOf` run parallel: index i in each belongs to the same asset, so an
// entry must append to all three or to none.
ListRead readListOnce(const QJsonObject &answer, int limit)
{
    ListRead r;
    const QJsonArray list = answer.value(QLatin1StringView("list")).toArray();
    r.list.reserve(list.size());
    r.kinds.reserve(list.size());
    r.tagsOf.reserve(list.size());
    TagTally tally;
    // The keys are looked up as Latin-1, as the answer's keys are kept; a repeated tag's text is
    // made once (the same tags recur across thousands of assets).
    QStringList tags;
    for (const QJsonValue &e : list) {
        // Skipping before anything is appended keeps the three lists aligned.
        if (!e.isObject())
            continue;
        const QJsonObject a = e.toObject();
        const QJsonValue kind = a.value(QLatin1StringView("kind"));
        r.kinds << (kind.isString() ? kind.toString() : kind.isNull() || kind.isUndefined() ? QString() : json::textForm(kind));
        // The list is reused between entries; without the clear an asset would inherit the tags of
        // the one before it.
        tags.clear();
        const QJsonValue vision = a.value(QLatin1StringView("vision"));
        if (vision.isObject()) {
            const QJsonValue list = vision.toObject().value(QLatin1StringView("tags"));
            if (list.isArray())
                for (const QJsonValue &t : list.toArray()) {
                    // A null tag stays as an empty text in the asset's own list, while the tally
                    // ignores it.
                    tags << (t.isNull() ? QString() : t.isString() ? t.toString() : json::textForm(t));
                    tally.add(tags.constLast());
                }
        }
        r.tagsOf << tags;
        r.list << a;
    }
    // Read after the walk, because the fallback needs the number of entries that were kept.
    r.total = mapInt(answer, QStringLiteral("total"), r.list.size());
    r.tagged = mapInt(answer, QStringLiteral("tagged"), 0);
    r.tagCounts = tally.first(limit);
    return r;
}

// Only the leading letters are compared, so http and https both pass and an empty address doesn't.
bool isWeb(const QString &url)
{
    return url.startsWith(u"http");
}

QString rawUrl(const QJsonObject &asset)
{
    return mapStr(asset, QStringLiteral("raw_url"));
}

QStringList tagsOf(const QJsonObject &asset)
{
    QStringList out;
    // Each missing level turns into an empty object or array, so an asset without "vision" has no
    // tags.
    const QJsonValue tags = asset.value(QStringLiteral("vision")).toObject().value(QStringLiteral("tags"));
    for (const QJsonValue &t : tags.toArray())
        out << (t.isNull() ? QString() : json::textForm(t));
    return out;
}

int columnsFor(qreal width)
{
    // A width of 390 gives 1 and is raised to 2; 1000 gives 5; 1500 gives 7 and is cut to 6.
    return std::clamp(int(std::floor(width / 200)), 2, 6);
}

qreal cardWidth(qreal width, int columns)
{
    // `columns` must be at least 1. Five columns in 1000 px lose 48 px to four gaps, leaving 190.4
    // px each.
    return (width - (columns - 1) * 12.0) / columns;
}

QList<std::pair<QString, int>> tagCounts(const QList<QJsonObject> &assets, int limit)
{
    QList<QStringList> tags;
    tags.reserve(assets.size());
    for (const QJsonObject &a : assets)
        tags << tagsOf(a);
    return tagCounts(tags, limit);
}

QList<std::pair<QString, int>> tagCounts(const QList<QStringList> &tagsOfEach, int limit)
{
    TagTally tally;
    for (const QStringList &tags : tagsOfEach)
        for (const QString &t : tags)
            tally.add(t);
    return tally.first(limit);
}

bool passes(const QString &assetKind, const QStringList &assetTags, const QString &kind, const QString &tag)
{
    // Both filters must hold, and a tag has to match in full, not as a part of a longer one.
    return (kind.isEmpty() || assetKind == kind) && (tag.isEmpty() || assetTags.contains(tag));
}

// Builds the asset's tag list anew on each call; for repeated filtering, the overload taking
// values from `readListOnce` avoids that.
bool passes(const QJsonObject &asset, const QString &kind, const QString &tag)
{
    return passes(mapStr(asset, QStringLiteral("kind")), tagsOf(asset), kind, tag);
}

// Walks the loaded assets, not the selection, so a selected address that isn't loaded yields no
// clip.
QJsonArray oneClickClips(const QList<QJsonObject> &loaded, const QStringList &selection)
{
    const QSet<QString> chosen(selection.begin(), selection.end());
    QJsonArray clips;
    for (const QJsonObject &a : loaded) {
        const QString url = rawUrl(a);
        if (url.isEmpty() || !chosen.contains(url))
            continue;
        QJsonObject clip{{QStringLiteral("url"), url}, {QStringLiteral("snapshot_url"), mapStr(a, QStringLiteral("snapshot_url"))}};
        // The key is left out unless "vision" is an object, so the request never carries a null
        // there.
        if (a.value(QStringLiteral("vision")).isObject())
            clip.insert(QStringLiteral("vision"), a.value(QStringLiteral("vision")));
        clips.append(clip);
    }
    return clips;
}

// An unknown or empty key falls to the last style.
QString captionOf(const QString &personaKey)
{
    if (personaKey == u"premium")
        return QStringLiteral("minimal");
    if (personaKey == u"pro")
        return QStringLiteral("bar");
    if (personaKey == u"warm")
        return QStringLiteral("stroke");
    return QStringLiteral("karaoke");
}

Toast backfillToast(qint64 tagged, qint64 total)
{
    // Tested first, since 0 of 0 would also satisfy the next condition and be announced as a
    // success.
    if (total == 0)
        return {QStringLiteral("没有需要识别的素材")};
    if (tagged >= total)
        return {QStringLiteral("AI 已识别 %1 段素材").arg(tagged)};
    // Here some assets are still untagged: 3 of 5 is a partial result, while 0 of 5 goes on to the
    // error toast.
    if (tagged > 0)
        return {QStringLiteral("已识别 %1/%2 段(部分失败,可重试)").arg(tagged).arg(total)};
    return {QStringLiteral("AI 识别失败(视觉服务可能未配置),请重试"), true};
}

QList<ReuseWork> reuseWorks(const QJsonObject &worksAnswer)
{
    QList<ReuseWork> out;
    for (const QJsonObject &entry : objectsOf(worksAnswer.value(QStringLiteral("list")))) {
        // An entry either wraps the work in "project" or is the work itself; the id and title come
        // from whichever applies.
        const QJsonObject work = entry.value(QStringLiteral("project")).isObject() ? entry.value(QStringLiteral("project")).toObject() : entry;
        ReuseWork w;
        w.id = mapInt(work, QStringLiteral("id"));
        w.title = mapStr(work, QStringLiteral("topic_title"), mapStr(work, QStringLiteral("title"), QStringLiteral("项目")));
        // The counts sit on the entry, beside "project", so they aren't read from `work`.
        w.filled = mapInt(entry, QStringLiteral("filled"));
        w.total = mapInt(entry, QStringLiteral("total"));
        out << w;
    }
    return out;
}

QList<ReuseShot> reuseShots(const QJsonObject &workDetail)
{
    const QJsonObject script = workDetail.value(QStringLiteral("project")).toObject().value(QStringLiteral("script")).toObject();
    // Shot numbers that have a clip. Clips on 2 and 2 with shots 1, 2 and 3 mark only shot 2 as
    // filled.
    QSet<qint64> taken;
    for (const QJsonObject &clip : objectsOf(workDetail.value(QStringLiteral("clips"))))
        taken.insert(mapInt(clip, QStringLiteral("shot_no")));
    QList<ReuseShot> out;
    for (const QJsonObject &shot : objectsOf(script.value(QStringLiteral("shots")))) {
        ReuseShot s;
        s.no = mapInt(shot, QStringLiteral("no"));
        s.visual = mapStr(shot, QStringLiteral("visual"));
        s.filled = taken.contains(s.no);
        out << s;
    }
    return out;
}

QJsonObject attachBody(const QJsonObject &asset, qint64 shotNo)
{
    QJsonObject body{{QStringLiteral("shot_no"), shotNo}, {QStringLiteral("raw_url"), rawUrl(asset)}, {QStringLiteral("source"), QStringLiteral("library")}};
    // An empty snapshot is omitted here, whereas `oneClickClips` sends the key regardless.
    if (const QString snap = mapStr(asset, QStringLiteral("snapshot_url")); !snap.isEmpty())
        body.insert(QStringLiteral("snapshot_url"), snap);
    if (asset.value(QStringLiteral("vision")).isObject())
        body.insert(QStringLiteral("vision"), asset.value(QStringLiteral("vision")));
    return body;
}

} // namespace assets
