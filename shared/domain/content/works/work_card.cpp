/*
 * Works out what a work's card shows and which view continues the work. Title and cover come from
 * the work's JSON through chains of fall-backs, while summary and route also follow the kind and
 * state in WorkInfo, so that info must be derived from the same work. Nothing is stored or
 * changed.
 */
#include "shared/domain/content/works/work_card.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/content/today/content_display.h"

#include <QJsonArray>

namespace {

QString wk(const char *key)
{
    return QString::fromLatin1(key);
}

// A script that is not an object reads as empty, so the lookups in it end in their fall-backs.
QJsonObject wcScriptOf(const QJsonObject &work)
{
    return work.value(wk("script")).toObject();
}

// Numbers and texts go through different readers; a value of another type, null included, gives
// none.
std::optional<qint64> wcIntegerAt(const QJsonValue &v)
{
    if (v.isDouble())
        return jsonread::integerOf(v);
    if (v.isString())
        return jsonread::lenientInteger(v);
    return std::nullopt;
}

} // namespace

QString workCardTitle(const QJsonObject &work)
{
    const QJsonObject script = wcScriptOf(work);
    const QString title = text::trim(json::textOrEmpty(script.value(wk("title"))));
    if (!title.isEmpty())
        return title;
    // The first entry is taken without trimming or a test for empty text, so a non-empty list ends
    // the search before the topic is looked at.
    const QJsonArray titles = script.value(wk("titles")).toArray();
    if (!titles.isEmpty())
        return json::textForm(titles.first());
    const QString topic = json::textOrEmpty(work.value(wk("topic_title")));
    return topic.isEmpty() ? QStringLiteral("未命名") : topic;
}

QString workCardCover(const QJsonObject &work, const QString &kind)
{
    const QJsonObject script = wcScriptOf(work);
    if (kind == QLatin1String("poster")) {
        const QJsonValue poster = script.value(wk("poster_url"));
        return json::textOrEmpty(json::isAbsent(poster) ? work.value(wk("cover")) : poster);
    }
    if (kind == QLatin1String("note") || kind == QLatin1String("article"))
        return json::textOrEmpty(script.value(wk("cover")).toObject().value(wk("url")));
    if (kind == QLatin1String("video"))
        return json::textOrEmpty(work.value(wk("cover")));
    // A kind without a branch above is read like a note.
    return json::textOrEmpty(script.value(wk("cover")).toObject().value(wk("url")));
}

QString workCardSummary(const QJsonObject &work, const WorkInfo &info)
{
    const bool video = info.kind == QLatin1String("video");
    switch (info.state) {
    case WorkState::needMaterial:
        return video ? QStringLiteral("脚本已备好,交给它素材就能出") : QStringLiteral("文案已生成,还差图片");
    case WorkState::ready:
        return video ? QStringLiteral("已有 ") + QString::number(info.filled) + QStringLiteral(" 段素材,可补也可直接出")
                     : QStringLiteral("内容齐了");
    case WorkState::working: return QStringLiteral("正在出片,出完自动更新");
    case WorkState::done:
        if (video)
            return QStringLiteral("成片就绪");
        return info.kind == QLatin1String("poster") ? QStringLiteral("海报已生成") : QStringLiteral("已打包取件");
    case WorkState::published: {
        // keys() comes sorted by key, not by time of publication: bilibili is named before douyin.
        const QStringList keys =
            work.value(wk("published")).toObject().value(wk("platforms")).toObject().keys();
        if (keys.isEmpty())
            return QStringLiteral("已发布");
        QStringList names;
        for (const QString &key : keys)
            names << contentday::platformLabel(key);
        return QStringLiteral("已发 ") + names.join(QStringLiteral(" · "));
    }
    case WorkState::failed: return info.error.value_or(QStringLiteral("出片中断"));
    }
    // Reached only by a value outside the enumerators. Without a default label the compiler can
    // warn when a new state has no case.
    return {};
}

WorkRoute workRouteOf(const QJsonObject &work, const WorkInfo &info)
{
    WorkRoute route;
    route.workId = wcIntegerAt(work.value(wk("id")));
    // Without a readable id the parameters still carry the key, with null as its value.
    const QJsonValue id = route.workId ? QJsonValue(*route.workId) : QJsonValue(QJsonValue::Null);
    const QJsonObject params{{wk("id"), id}, {wk("title"), workCardTitle(work)}};
    const QJsonObject toDesk{{wk("projectId"), id}};

    const bool growth = json::textOrEmpty(wcScriptOf(work).value(wk("source"))) == QLatin1String("growth");
    // An unfinished growth work goes to its own desk if it has an id and its first cat id is above
    // 0. viewId and params then stay empty, and growthCatId is what the caller has to test.
    // Otherwise the ordinary views below apply.
    if (growth && route.workId && info.state != WorkState::done && info.state != WorkState::published) {
        const QJsonArray cats = work.value(wk("cat_ids")).toArray();
        // 0 stands for no usable cat: an empty list or an unreadable first entry gives 0, and [7,
        // 9] gives 7.
        const qint64 cat = cats.isEmpty() ? 0 : wcIntegerAt(cats.first()).value_or(0);
        if (cat > 0) {
            route.growthCatId = cat;
            return route;
        }
    }
    // Kind is tested before state, so a note or article opens in its editor even when done. Only
    // other kinds reach the publish desk from here.
    if (info.kind == QLatin1String("note")) {
        route.viewId = QStringLiteral("creationNote");
        route.params = params;
    } else if (info.kind == QLatin1String("article")) {
        route.viewId = QStringLiteral("articleNote");
        route.params = params;
    } else if (info.state == WorkState::done) {
        route.viewId = QStringLiteral("publishChannels");
        route.params = toDesk;
    } else if (info.kind != QLatin1String("poster") && info.state == WorkState::needMaterial) {
        route.viewId = QStringLiteral("creationShoot");
        route.params = params;
    } else {
        // Takes what is left: works that are ready, working, published or failed, and a poster
        // that is not done.
        route.viewId = QStringLiteral("workDetail");
        route.params = params;
    }
    return route;
}
