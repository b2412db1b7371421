/*
 * Reads what the publish desk is opened with and derives the texts, states and records it shows or
 * stores. A handoff passes from `publishDeskParams` to `readHandoff`, which picks a tab and builds
 * a payload only when there is media to post. The work functions take a work's JSON and look into
 * its "published" or "script" map, where a missing map reads as empty and so as not done.
 * `publishedPlatformOrder` recovers the platform order from the raw reply, in the form
 * `platformsInOrder` takes. No state is shared, and changes are made on copies.
 */
#include "shared/domain/content/works/publish_desk_rules.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/today/content_display.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Accepts 12, 12.0 and " 12 ", but neither 12.5 nor the text "12.0". The bound of 9.0e15 lies just
// under 2^53, the range in which a double holds each whole number exactly, so the cast cannot
// alter an id.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Going through a variant lets a number stand where text is expected: 12 reads as "12".
QString trimmedText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    return v.toVariant().toString().trimmed();
}

} // namespace

PublishDeskParams publishDeskParams(const QJsonObject &params)
{
    PublishDeskParams out;
    // The presence of "projectId" decides, not its value: when it is there but null, "id" is not
    // consulted and the result has no id.
    const QJsonValue id = params.contains(QLatin1String("projectId")) ? params.value(QLatin1String("projectId"))
                                                                      : params.value(QLatin1String("id"));
    out.projectId = wholeNumber(id);
    if (params.value(QLatin1String("handoff")).isObject())
        out.handoff = params.value(QLatin1String("handoff")).toObject();
    return out;
}

PublishHandoff readHandoff(const QJsonObject &handoff, const QStringList &keys)
{
    PublishHandoff out;
    // Only an absent platform falls back to douyin. One that is present but empty, or not among
    // `keys`, leaves the tab unset.
    const QString platform = handoff.contains(QLatin1String("platform")) ? trimmedText(handoff, "platform")
                                                                          : QStringLiteral("douyin");
    if (keys.contains(platform))
        out.tab = platform;
    const QString asset = trimmedText(handoff, "asset_url");
    const QString cover = trimmedText(handoff, "cover_url");
    // The tab and the queue id are filled before the media check, so a handoff without usable
    // media still returns them, just without a payload.
    out.queueId = wholeNumber(handoff.value(QLatin1String("queue_id")));
    QStringList media;
    for (const QJsonValue &v : handoff.value(QLatin1String("media")).toArray()) {
        const QString m = v.isString() ? v.toString().trimmed() : QString();
        if (m.startsWith(QLatin1String("http")))
            media << m;
    }
    // The asset address is a fallback, not an addition: it is used only when no entry of "media"
    // was a web address.
    if (media.isEmpty() && asset.startsWith(QLatin1String("http")))
        media << asset;
    if (media.isEmpty())
        return out;
    const bool note = trimmedText(handoff, "kind") == QLatin1String("note");
    out.payload = PublishPayload(note ? QStringLiteral("note") : QStringLiteral("video"), trimmedText(handoff, "title"),
                                 trimmedText(handoff, "description"),
                                 PublishPayload::normalizeTags(handoff.value(QLatin1String("tags")).toArray()), media,
                                 cover.startsWith(QLatin1String("http")) ? std::optional<QString>(cover) : std::nullopt,
                                 std::nullopt, std::nullopt, false);
    return out;
}

// The plan's own order decides: the first platform that is both known here and in `keys` wins.
// Both spellings of xhs map to one key, and unknown names are passed over.
std::optional<QString> planTab(const QJsonObject &answer, const QStringList &keys)
{
    const QJsonObject plan = answer.value(QLatin1String("plan")).toObject();
    for (const QJsonValue &v : plan.value(QLatin1String("platforms")).toArray()) {
        const QString name = v.toVariant().toString();
        QString key;
        if (name == QLatin1String("xhs") || name == QLatin1String("xiaohongshu"))
            key = QStringLiteral("xhs");
        else if (name == QLatin1String("douyin") || name == QLatin1String("bilibili") ||
                 name == QLatin1String("shipinhao"))
            key = name;
        if (!key.isEmpty() && keys.contains(key))
            return key;
    }
    return std::nullopt;
}

// Empty input returns an empty text, which differs from none: none means that something was typed
// but does not have the form. The pattern checks the digits' layout, not whether the day or hour
// exists.
std::optional<QString> scheduleText(const QString &typed)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
    const QString t = typed.trimmed();
    if (t.isEmpty() || form.match(t).hasMatch())
        return t;
    return std::nullopt;
}

std::optional<double> fitFactor(double width)
{
    if (!std::isfinite(width) || width <= 0)
        return std::nullopt;
    // A width of 1180 or more gives full scale, 944 gives 0.8, and 590 would give 0.5 but is held
    // at 0.6.
    return std::clamp(width / 1180.0, 0.6, 1.0);
}

QString fitChipLabel(double fit)
{
    // Rounding comes before the comparison, so a fit of 0.996 counts as 100 and shows the plain
    // label, while 0.8 shows 80%.
    const int percent = int(std::lround(fit * 100));
    return percent < 100 ? QStringLiteral("适应 %1%").arg(percent) : QStringLiteral("适应");
}

QString registrationGrade(const QJsonObject &work, const std::optional<QString> &given)
{
    // A given grade wins even when it is empty; the recorded one is read only when none was
    // passed.
    if (given)
        return *given;
    const QString recorded =
        work.value(QLatin1String("published")).toObject().value(QLatin1String("performance")).toVariant().toString();
    return recorded.isEmpty() ? QStringLiteral("ok") : recorded;
}

// The entry is written twice: flat into "published", where it describes the latest registration,
// and under its platform in "platforms". After douyin and then xhs, the flat fields say xhs while
// "platforms" holds both. Registering a platform again replaces its entry, and other keys in
// "published" stay.
QJsonObject registeredWork(const QJsonObject &work, const QString &platform, const QString &grade, const QDateTime &at)
{
    QJsonObject published = work.value(QLatin1String("published")).toObject();
    QJsonObject platforms = published.value(QLatin1String("platforms")).toObject();
    const QJsonObject entry{{QStringLiteral("platform"), platform},
                            {QStringLiteral("performance"), grade},
                            {QStringLiteral("published_at"), at.toString(Qt::ISODate)}};
    for (auto it = entry.begin(); it != entry.end(); ++it)
        published.insert(it.key(), it.value());
    platforms.insert(platform, entry);
    // The nested objects are copies, so each must be put back into its parent, from the inside
    // out, or the change would be lost.
    published.insert(QStringLiteral("platforms"), platforms);
    QJsonObject out = work;
    out.insert(QStringLiteral("published"), published);
    return out;
}

QString platformLabelOf(const QString &key)
{
    return contentday::platformLabel(key);
}

QString pageKindText(const QString &page)
{
    if (page == QLatin1String("upload"))
        return QStringLiteral("发布页");
    if (page == QLatin1String("edit"))
        return QStringLiteral("编辑页");
    if (page == QLatin1String("manage"))
        return QStringLiteral("作品管理");
    if (page == QLatin1String("login"))
        return QStringLiteral("登录页");
    return QStringLiteral("其他页面");
}

namespace {
// Only absence and null count as unset; an empty text or a 0 still counts as set.
bool isSet(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}
QJsonObject scriptOf(const QJsonObject &work) { return work.value(QLatin1String("script")).toObject(); }
} // namespace

QList<QJsonObject> articleWorks(const QJsonObject &listAnswer)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : listAnswer.value(QLatin1String("list")).toArray()) {
        // An entry that is not a map yields an undefined project here and is skipped by the test
        // below.
        const QJsonValue project = v.toObject().value(QLatin1String("project"));
        if (project.isObject() && project.toObject().value(QLatin1String("kind")).toVariant().toString() == QLatin1String("article"))
            out << project.toObject();
    }
    return out;
}

QString articleKindTag(const QJsonObject &work)
{
    const QString mode = scriptOf(work).value(QLatin1String("mode")).toVariant().toString();
    if (mode == QLatin1String("cat"))
        return QStringLiteral("单猫稿");
    if (mode == QLatin1String("guide"))
        return QStringLiteral("干货稿");
    return QStringLiteral("窝次稿");
}

bool articleInDrafts(const QJsonObject &work)
{
    return isSet(scriptOf(work).value(QLatin1String("mp")).toObject(), "draft_media_id");
}

bool articleOnSite(const QJsonObject &work)
{
    return isSet(scriptOf(work).value(QLatin1String("site")).toObject(), "post_id");
}

// Either channel is enough: an article address under "mp" or a post id under "site".
bool articlePublished(const QJsonObject &work)
{
    return isSet(scriptOf(work).value(QLatin1String("mp")).toObject(), "article_url") || articleOnSite(work);
}

QString articleMpState(const QJsonObject &work)
{
    // The address is tested before the draft id, so a work that has both shows as published rather
    // than as a draft.
    if (isSet(scriptOf(work).value(QLatin1String("mp")).toObject(), "article_url"))
        return QStringLiteral("已发布");
    return articleInDrafts(work) ? QStringLiteral("草稿箱") : QStringLiteral("未同步");
}

QString articleSiteState(const QJsonObject &work)
{
    return articleOnSite(work) ? QStringLiteral("已发布") : QStringLiteral("未开");
}

// Works on the raw bytes because `QJsonObject` sorts its keys, which would lose the order the
// reply lists the platforms in. A body that does not parse, or is not a map, gives an empty
// result.
QHash<qint64, QStringList> publishedPlatformOrder(const QByteArray &rawListAnswer)
{
    QHash<qint64, QStringList> out;
    const std::optional<ojson::Value> body = ojson::read(rawListAnswer);
    if (!body || !body->isMap())
        return out;
    ojson::Map answer = body->toMap();
    // The list may sit inside a "data" map or at the top level; both are read the same way from
    // here on.
    if (const ojson::Value data = answer.value(QStringLiteral("data")); data.isMap())
        answer = data.toMap();
    for (const ojson::Value &entry : answer.value(QStringLiteral("list")).toList()) {
        const ojson::Map project = entry.toMap().value(QStringLiteral("project")).toMap();
        const ojson::Map platforms =
            project.value(QStringLiteral("published")).toMap().value(QStringLiteral("platforms")).toMap();
        if (platforms.isEmpty())
            continue;
        // The id as the desk reads a work's: a number, its whole part.
        const ojson::Value id = project.value(QStringLiteral("id"));
        QStringList keys;
        for (const auto &[key, value] : platforms)
            keys << key;
        // Works without a numeric id share the key 0, where a later one replaces an earlier one.
        out.insert(id.isNumber() ? qint64(id.toDouble()) : 0, keys);
    }
    return out;
}

// `order` only ranks and never adds: its keys that `platforms` lacks are dropped, and repeats
// count once. The rest follow in the object's sorted key order, so no platform is lost. With
// bilibili, douyin and xhs present and an order of just xhs, the result is xhs, bilibili, douyin.
QStringList platformsInOrder(const QJsonObject &platforms, const QStringList &order)
{
    QStringList out;
    for (const QString &key : order)
        if (platforms.contains(key) && !out.contains(key))
            out << key;
    for (auto it = platforms.begin(); it != platforms.end(); ++it)
        if (!out.contains(it.key()))
            out << it.key();
    return out;
}
