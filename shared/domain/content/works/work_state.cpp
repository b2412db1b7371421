/*
 * Derives a work's state from its JSON and words that state for display. workInfoOf settles the
 * kind and whether the work is published, then hands notes, articles and posters to a function of
 * their own and judges the remaining kinds by status, output address and compose error.
 * Publication is tested first on each of these paths, so a published work stays published whatever
 * its other fields say. The state is worked out afresh on each call and not written back.
 */
#include "shared/domain/content/works/work_state.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"

#include <QJsonArray>

namespace {

QString wsText(const QJsonObject &map, const char *key)
{
    return json::textOrEmpty(map.value(QLatin1String(key)));
}

bool wsIsWeb(const QString &address)
{
    return address.startsWith(QLatin1String("http"));
}

// An empty text counts as present; only an absent value does not.
bool wsPresent(const QJsonObject &map, const char *key)
{
    return !json::isAbsent(map.value(QLatin1String(key)));
}

WorkState noteState(const QJsonObject &script, bool published)
{
    if (published)
        return WorkState::published;
    // A pack address outranks the pictures, so a packed note is done even if its images are gone.
    if (!wsText(script, "pack_url").isEmpty())
        return WorkState::done;
    const QJsonValue images = script.value(QLatin1String("images"));
    // The list counts by its length, whatever its entries hold, while a lone cover needs a web
    // address.
    if ((images.isArray() && !images.toArray().isEmpty())
        || wsIsWeb(wsText(script.value(QLatin1String("cover")).toObject(), "url")))
        return WorkState::ready;
    return WorkState::needMaterial;
}

WorkState articleState(const QJsonObject &script, bool published)
{
    const QJsonValue mp = script.value(QLatin1String("mp"));
    // A post on the site or an article address on the account is enough, even when the work has no
    // "published" record.
    if (published || wsPresent(script.value(QLatin1String("site")).toObject(), "post_id")
        || wsPresent(mp.toObject(), "article_url"))
        return WorkState::published;
    // A draft on the account without an article address is done, not published.
    if (mp.isObject() && wsPresent(mp.toObject(), "draft_media_id"))
        return WorkState::done;
    const QJsonValue blocks = script.value(QLatin1String("blocks"));
    // A body of blanks alone does not count as writing, but a single block does.
    if (!text::trim(wsText(script, "body")).isEmpty() || (blocks.isArray() && !blocks.toArray().isEmpty()))
        return WorkState::ready;
    return WorkState::needMaterial;
}

// A poster is published, done or working, with no state for missing material or failure: without a
// web picture it reads as still being made.
WorkState posterState(const QJsonObject &work, const QJsonObject &script, bool published)
{
    if (published)
        return WorkState::published;
    // The first of these that is present ends the search, an empty text included.
    QString url;
    if (wsPresent(script, "poster_url"))
        url = wsText(script, "poster_url");
    else if (wsPresent(work, "cover"))
        url = wsText(work, "cover");
    else
        url = wsText(work, "output_url");
    return wsIsWeb(text::trim(url)) ? WorkState::done : WorkState::working;
}

} // namespace

QString workStateName(WorkState state)
{
    switch (state) {
    case WorkState::needMaterial: return QStringLiteral("WorkState.needMaterial");
    case WorkState::ready: return QStringLiteral("WorkState.ready");
    case WorkState::working: return QStringLiteral("WorkState.working");
    case WorkState::done: return QStringLiteral("WorkState.done");
    case WorkState::published: return QStringLiteral("WorkState.published");
    case WorkState::failed: return QStringLiteral("WorkState.failed");
    }
    // Reached only by a value outside the enumerators; a new state needs a case here, in
    // workStateLabel and in WorkInfo::next.
    return {};
}

QString workStateLabel(WorkState state)
{
    switch (state) {
    case WorkState::needMaterial: return QStringLiteral("待素材");
    case WorkState::ready: return QStringLiteral("可出片");
    case WorkState::working: return QStringLiteral("出片中");
    case WorkState::done: return QStringLiteral("已出片");
    case WorkState::published: return QStringLiteral("已发布");
    case WorkState::failed: return QStringLiteral("出片失败");
    }
    return {};
}

// Only notes and articles have wordings of their own, and only before the work is done. The other
// kinds share the video's wording, and from working onward the kind no longer matters.
QString WorkInfo::next() const
{
    switch (state) {
    case WorkState::needMaterial:
        if (kind == QLatin1String("note"))
            return QStringLiteral("添加照片");
        return kind == QLatin1String("article") ? QStringLiteral("继续写") : QStringLiteral("添加素材");
    case WorkState::ready:
        if (kind == QLatin1String("note"))
            return QStringLiteral("打包取件");
        return kind == QLatin1String("article") ? QStringLiteral("继续写") : QStringLiteral("出片");
    case WorkState::working: return QStringLiteral("等待");
    case WorkState::done: return QStringLiteral("去发布台");
    case WorkState::published: return QStringLiteral("改表现");
    case WorkState::failed: return QStringLiteral("重试");
    }
    return {};
}

// An empty object does not count: {} is unpublished, while an object with a platform in it is
// published.
bool workIsPublished(const QJsonObject &work)
{
    const QJsonValue published = work.value(QLatin1String("published"));
    return published.isObject() && !published.toObject().isEmpty();
}

WorkInfo workInfoOf(const QJsonObject &work, int filled)
{
    WorkInfo info;
    const QString kind = wsText(work, "kind");
    // An empty kind is treated as a video, just like an absent one.
    info.kind = kind.isEmpty() ? QStringLiteral("video") : kind;
    const QJsonObject script = work.value(QLatin1String("script")).toObject();
    const bool published = workIsPublished(work);

    if (info.kind == QLatin1String("note")) {
        info.state = noteState(script, published);
        return info;
    }
    if (info.kind == QLatin1String("article")) {
        info.state = articleState(script, published);
        return info;
    }
    if (info.kind == QLatin1String("poster")) {
        info.state = posterState(work, script, published);
        return info;
    }

    // Set only past the three branches above, so notes, articles and posters keep the default
    // count.
    info.filled = filled;
    const QString status = wsText(work, "status");
    // The order of the tests below matters. Composing comes before the error, so a retry shows as
    // working although the last error is still recorded. "done" without a web address moves on:
    // with an error it is failed, without one and with 3 filled it is ready.
    const QString error = text::trim(wsText(work.value(QLatin1String("compose_result")).toObject(), "error"));
    if (published)
        info.state = WorkState::published;
    else if (status == QLatin1String("composing"))
        info.state = WorkState::working;
    else if (status == QLatin1String("done") && wsIsWeb(wsText(work, "output_url")))
        info.state = WorkState::done;
    else if (!error.isEmpty()) {
        info.state = WorkState::failed;
        // Set only with the failed state, so an old message does not travel with a work that has
        // moved on.
        info.error = error;
    } else
        info.state = filled > 0 ? WorkState::ready : WorkState::needMaterial;
    return info;
}
