/*
 * Converts tasks and projects between the service's JSON and the structs. A task can be read,
 * written back with `toJson` and read again, since the keys and the epoch-millisecond time match
 * on both sides. A project is only read here, and it may embed the task that belongs to it. Almost
 * every field tolerates bad input; the one check here that rejects a whole record is on a
 * project's "names".
 */
#include "shared/domain/growth/growth_task.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/growth/growth_values.h"


using namespace growthjson;

GrowthTask GrowthTask::fromJson(const QJsonObject &json)
{
    GrowthTask t;
    t.id = _int(json.value(QStringLiteral("id"))).value_or(0);
    // A task without a status counts as pending, so `isActive` holds for it, whereas a project
    // without one counts as done.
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

// Only the id and status are set, so `catId` stays 0 and the optional fields stay empty. "gone"
// matches neither `isActive` nor `isFailed`, which makes it a final state of its own.
GrowthTask GrowthTask::gone(qint64 id)
{
    GrowthTask t;
    t.id = id;
    t.status = QStringLiteral("gone");
    return t;
}

ojson::Map GrowthTask::toJson() const
{
    // An empty optional becomes an explicit null, so the key set is the same for every task.
    // `fromJson` reads that null back as an empty optional.
    const auto text = [](const std::optional<QString> &v) { return v ? ojson::Value(*v) : ojson::Value(); };
    const auto integer = [](const std::optional<qint64> &v) { return v ? ojson::Value(*v) : ojson::Value(); };
    ojson::List notes;
    for (const QString &d : decisions)
        notes.append(d);
    return ojson::Map{{QStringLiteral("id"), id},
                      {QStringLiteral("status"), status},
                      {QStringLiteral("sample"), sample},
                      {QStringLiteral("cat_id"), catId},
                      {QStringLiteral("project_id"), integer(projectId)},
                      {QStringLiteral("result_url"), text(resultUrl)},
                      {QStringLiteral("cover_url"), text(coverUrl)},
                      {QStringLiteral("cover_xhs_url"), text(coverXhsUrl)},
                      {QStringLiteral("duration"), duration ? ojson::Value(*duration) : ojson::Value()},
                      {QStringLiteral("decisions"), notes},
                      {QStringLiteral("error"), text(error)},
                      {QStringLiteral("failed_segment"), integer(failedSegment)},
                      {QStringLiteral("failed_key"), text(failedKey)},
                      {QStringLiteral("created_at"), integer(createdAt ? std::optional<qint64>(createdAt->toMSecsSinceEpoch())
                                                                       : std::nullopt)}};
}

GrowthProject GrowthProject::fromJson(const QJsonObject &json)
{
    GrowthProject p;
    // The id is under "project_id" here, the key that in a task names the project it belongs to.
    // Without it the id is 0.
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
    // A missing or null "names" is accepted, but a text or a list there ends the reading with an
    // exception, and nothing of the project is returned.
    if (!json::isAbsent(names) && !names.isObject())
        jsonread::throwKind(QStringLiteral("names"), names, "Map<String, dynamic>?");
    // For a missing or null value `toObject` returns an empty object, so the three file names
    // below come out empty without a separate branch.
    const QJsonObject n = names.toObject();
    p.videoName = _str(n.value(QStringLiteral("video")));
    p.coverName = _str(n.value(QStringLiteral("cover")));
    p.coverXhsName = _str(n.value(QStringLiteral("cover_xhs")));
    p.createdAt = _ms(json.value(QStringLiteral("created_at")));
    p.updatedAt = _ms(json.value(QStringLiteral("updated_at")));
    const QJsonValue task = json.value(QStringLiteral("task"));
    // Anything but a map leaves `task` empty, so a caller can tell a project without a task from
    // one whose task has only default values.
    if (task.isObject())
        p.task = GrowthTask::fromJson(task.toObject());
    return p;
}
