/*
 * Reads the reply to a generation or render request, with the task it started and the sample
 * counts.
 */
#include "shared/domain/growth/growth_results.h"

#include "shared/domain/growth/growth_values.h"

using namespace growthjson;

GrowthGenerateResult GrowthGenerateResult::fromJson(const QJsonObject &m)
{
    GrowthGenerateResult r;
    r.ok = trueOnly(m.value(QStringLiteral("ok")));
    r.reason = _str(m.value(QStringLiteral("reason")));
    r.message = _str(m.value(QStringLiteral("message")));
    const QJsonValue task = m.value(QStringLiteral("task"));
    if (task.isObject())
        r.task = GrowthTask::fromJson(task.toObject());
    r.projectId = _int(m.value(QStringLiteral("project_id")));
    r.missing = _strList(m.value(QStringLiteral("missing")));
    const QJsonValue sample = m.value(QStringLiteral("sample"));
    // Both counts come from one place, never mixed. With "used": 3 in the reply and "sample":
    // {"limit": 10}, the limit is 10 and `used` stays empty. A "sample" that is no map, such as
    // true, selects the reply itself.
    const QJsonObject counts = sample.isObject() ? sample.toObject() : m;
    r.used = _int(counts.value(QStringLiteral("used")));
    r.limit = _int(counts.value(QStringLiteral("limit")));
    return r;
}
