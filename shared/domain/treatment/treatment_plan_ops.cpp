#include "shared/domain/treatment/treatment_plan_ops.h"

#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QJsonArray>

using namespace treatment;

QJsonObject TreatmentDraft::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("category"), QStringLiteral("drug"));
    if (!catIds.isEmpty()) {
        QJsonArray ids;
        for (qint64 id : catIds)
            ids.append(id);
        o.insert(QLatin1String("cat_ids"), ids);
    }
    if (assigneeId)
        o.insert(QLatin1String("assignee_id"), *assigneeId);
    o.insert(QLatin1String("interval_days"), 1);
    o.insert(QLatin1String("doses"), doses);
    o.insert(QLatin1String("times_per_day"), timesPerDay);
    o.insert(QLatin1String("start_on"), TreatmentDates::encode(startOn));
    o.insert(QLatin1String("backfill"), true);
    o.insert(QLatin1String("remind_at"), QStringLiteral("09:00"));
    if (reason && !reason->isEmpty())
        o.insert(QLatin1String("reason"), *reason);
    if (note) {
        const QString n = text::trim(*note);
        if (!n.isEmpty())
            o.insert(QLatin1String("note"), n);
    }
    o.insert(QLatin1String("record_today"), false);
    o.insert(QLatin1String("recipe_id"), recipeId);
    if (!weights.isEmpty()) {
        QJsonObject w;
        for (auto it = weights.constBegin(); it != weights.constEnd(); ++it)
            w.insert(QString::number(it.key()), it.value());
        o.insert(QLatin1String("weights"), w);
    }
    if (daysMin)
        o.insert(QLatin1String("days_min"), *daysMin);
    o.insert(QLatin1String("auto_record"), autoRecord);
    o.insert(QLatin1String("print"), true);
    return o;
}

QJsonObject TreatmentStop::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("cat_id"), catId);
    if (reason && !reason->isEmpty())
        o.insert(QLatin1String("reason"), *reason);
    return o;
}

TreatmentCompleteResult TreatmentCompleteResult::fromJson(const QJsonValue &answer)
{
    const QJsonObject m = treatmentUnwrap(answer);
    TreatmentCompleteResult r;
    r.batchId = _str(m.value(QLatin1String("batch_id")));
    if (const std::optional<qint64> n = _int(_pick(m, {"count", "done", "cats"})))
        r.count = *n;
    else if (m.value(QLatin1String("completed")).isArray())
        r.count = m.value(QLatin1String("completed")).toArray().size();
    else if (m.value(QLatin1String("cat_ids")).isArray())
        r.count = m.value(QLatin1String("cat_ids")).toArray().size();
    // The plan that comes along is not kept, but it is read: a broken plan fails the answer.
    const QJsonValue plan = m.value(QLatin1String("plan"));
    if (plan.isObject())
        (void)TreatmentPlan::fromJson(plan.toObject());
    return r;
}
