#include "shared/domain/growth/growth_task.h"

#include "shared/core/utils/loose_json.h"

GrowthTask GrowthTask::fromJson(const QJsonObject &json)
{
    GrowthTask t;
    t.id = mapStr(json, QStringLiteral("id"), mapStr(json, QStringLiteral("task_id")));
    t.status = mapStr(json, QStringLiteral("status"));
    t.progress = int(mapInt(json, QStringLiteral("progress")));
    t.videoUrl = mapStr(json, QStringLiteral("video_url"));
    t.error = mapStr(json, QStringLiteral("error"));
    t.raw = json;
    return t;
}

GrowthTask GrowthTask::gone(const QString &id)
{
    GrowthTask t;
    t.id = id;
    t.status = QStringLiteral("gone");
    return t;
}
