/*
 * Builds the request bodies for starting a plan and for taking a cat out of it, and reads the
 * answer to recorded doses. The ordered map is the one place where a draft's keys are chosen; the
 * Qt form is converted from it, so both carry the same fields. Optional fields that are unset are
 * left out of a body, not sent as null.
 */
#include "shared/domain/treatment/treatment_plan_ops.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QJsonArray>

using namespace treatment;

ojson::Map TreatmentDraft::toOrderedJson() const
{
    ojson::Map o;
    o.insert(QStringLiteral("category"), QStringLiteral("drug"));
    if (!catIds.isEmpty()) {
        ojson::List ids;
        for (qint64 id : catIds)
            ids.append(id);
        o.insert(QStringLiteral("cat_ids"), ids);
    }
    if (assigneeId)
        o.insert(QStringLiteral("assignee_id"), *assigneeId);
    o.insert(QStringLiteral("interval_days"), 1);
    o.insert(QStringLiteral("doses"), doses);
    o.insert(QStringLiteral("times_per_day"), timesPerDay);
    o.insert(QStringLiteral("start_on"), TreatmentDates::encode(startOn));
    o.insert(QStringLiteral("backfill"), true);
    o.insert(QStringLiteral("remind_at"), QStringLiteral("09:00"));
    if (reason && !reason->isEmpty())
        o.insert(QStringLiteral("reason"), *reason);
    // The note is trimmed first, so one of blanks alone adds no key; the reason above is sent as
    // it stands unless empty.
    if (note) {
        const QString n = text::trim(*note);
        if (!n.isEmpty())
            o.insert(QStringLiteral("note"), n);
    }
    o.insert(QStringLiteral("record_today"), false);
    o.insert(QStringLiteral("recipe_id"), recipeId);
    if (!weights.isEmpty()) {
        ojson::Map w;
        // JSON keys are texts, so the cat id is written in decimal: cat 12 at 4.5 kg becomes "12":
        // 4.5.
        for (auto it = weights.constBegin(); it != weights.constEnd(); ++it)
            w.insert(QString::number(it.key()), it.value());
        o.insert(QStringLiteral("weights"), w);
    }
    if (daysMin)
        o.insert(QStringLiteral("days_min"), *daysMin);
    o.insert(QStringLiteral("auto_record"), autoRecord);
    o.insert(QStringLiteral("print"), true);
    return o;
}

QJsonObject TreatmentDraft::toJson() const
{
    // QJsonObject sorts its keys, so use toOrderedJson() where the order of the body matters.
    return ojson::toQt(toOrderedJson()).toObject();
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
    // A readable number wins over the lists: count 3 beside four completed entries gives 3.
    // Without one the length of completed is taken, then that of cat_ids, and with none of them
    // count stays 0.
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
