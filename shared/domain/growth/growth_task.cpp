#include "shared/domain/growth/growth_task.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/growth/growth_values.h"

#include <QJsonArray>

using namespace growthjson;

GrowthTask GrowthTask::fromJson(const QJsonObject &json)
{
    GrowthTask t;
    t.id = _int(json.value(QStringLiteral("id"))).value_or(0);
    t.status = _str(json.value(QStringLiteral("status"))).value_or(QStringLiteral("pending"));
    t.sample = trueOnly(json.value(QStringLiteral("sample")));
    t.catId = _int(json.value(QStringLiteral("cat_id"))).value_or(0);
    t.projectId = _int(json.value(QStringLiteral("project_id")));
    t.resultUrl = _str(json.value(QStringLiteral("result_url")));
    t.coverUrl = _str(json.value(QStringLiteral("cover_url")));
    t.coverXhsUrl = _str(json.value(QStringLiteral("cover_xhs_url")));
    t.duration = _double(json.value(QStringLiteral("duration")));
    t.decisions = _strList(json.value(QStringLiteral("decisions")));
    t.error = _str(json.value(QStringLiteral("error")));
    t.failedSegment = _int(json.value(QStringLiteral("failed_segment")));
    t.failedKey = _str(json.value(QStringLiteral("failed_key")));
    t.queueAhead = _int(json.value(QStringLiteral("queue_ahead")));
    t.etaSeconds = _int(json.value(QStringLiteral("eta_seconds")));
    t.createdAt = _ms(json.value(QStringLiteral("created_at")));
    return t;
}

GrowthTask GrowthTask::gone(qint64 id)
{
    GrowthTask t;
    t.id = id;
    t.status = QStringLiteral("gone");
    return t;
}

QJsonObject GrowthTask::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("sample"), sample},
                       {QStringLiteral("cat_id"), catId},
                       {QStringLiteral("project_id"), orNull(projectId)},
                       {QStringLiteral("result_url"), orNull(resultUrl)},
                       {QStringLiteral("cover_url"), orNull(coverUrl)},
                       {QStringLiteral("cover_xhs_url"), orNull(coverXhsUrl)},
                       {QStringLiteral("duration"), orNull(duration)},
                       {QStringLiteral("decisions"), QJsonArray::fromStringList(decisions)},
                       {QStringLiteral("error"), orNull(error)},
                       {QStringLiteral("failed_segment"), orNull(failedSegment)},
                       {QStringLiteral("failed_key"), orNull(failedKey)},
                       {QStringLiteral("created_at"), orNull(createdAt)}};
}

GrowthProject GrowthProject::fromJson(const QJsonObject &json)
{
    GrowthProject p;
    p.id = _int(json.value(QStringLiteral("project_id"))).value_or(0);
    p.catId = _int(json.value(QStringLiteral("cat_id")));
    p.catName = _str(json.value(QStringLiteral("cat_name")));
    p.title = textOf(json, QStringLiteral("title"));
    p.hook = _str(json.value(QStringLiteral("hook")));
    p.ratio = _str(json.value(QStringLiteral("ratio")));
    p.status = _str(json.value(QStringLiteral("status"))).value_or(QStringLiteral("done"));
    p.url = _str(json.value(QStringLiteral("url")));
    p.coverUrl = _str(json.value(QStringLiteral("cover_url")));
    p.coverXhsUrl = _str(json.value(QStringLiteral("cover_xhs_url")));
    p.duration = _double(json.value(QStringLiteral("duration")));
    p.decisions = _strList(json.value(QStringLiteral("decisions")));
    p.error = _str(json.value(QStringLiteral("error")));
    p.albumVideoId = _int(json.value(QStringLiteral("album_video_id")));
    const QJsonValue names = json.value(QStringLiteral("names"));
    if (!json::isAbsent(names) && !names.isObject())
        jsonread::throwKind(QStringLiteral("names"), names, "Map<String, dynamic>?");
    const QJsonObject n = names.toObject();
    p.videoName = _str(n.value(QStringLiteral("video")));
    p.coverName = _str(n.value(QStringLiteral("cover")));
    p.coverXhsName = _str(n.value(QStringLiteral("cover_xhs")));
    p.createdAt = _ms(json.value(QStringLiteral("created_at")));
    p.updatedAt = _ms(json.value(QStringLiteral("updated_at")));
    const QJsonValue task = json.value(QStringLiteral("task"));
    if (task.isObject())
        p.task = GrowthTask::fromJson(task.toObject());
    return p;
}
