/*
 * Works out the figures of a pregnancy board from plan records. PregFigures::of derives one plan's
 * numbers, PregTag::of turns them into a worded tag, and pregnantPlans selects and orders the
 * plans that pregDueWithin then counts.
 */
#include "shared/domain/breeding/pregnancy.h"

#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/pregnancy_days.h"

#include <algorithm>

PregFigures PregFigures::of(const QJsonObject &plan, qint64 nowMs)
{
    PregFigures f;
    f.gestation = cat_display::gestDays(plan);
    f.bred = cat_display::bredMs(plan);
    f.due = cat_display::dueMs(plan);
    const pregnancy::Days d = pregnancy::ofPlan(plan, pregnancy::dayOfNow(nowMs));
    f.day = d.day;
    // A left of 0 can mean due today or no due day, so code that must tell them apart has to look
    // at due as well.
    f.left = f.due != 0 ? d.toDue : 0;
    f.progress = d.progress;
    f.overdue = f.due != 0 && f.left < 0;
    return f;
}

PregTag PregTag::of(const PregFigures &f)
{
    // Tested first because a negative left is also non-zero and would be printed as days to go.
    if (f.overdue)
        return {QStringLiteral("待生产"), PregTone::rose};
    // The tone changes at a week: 8 days left is accent, 7 is amber.
    if (f.left != 0)
        return {QStringLiteral("距预产 ") + QString::number(f.left) + QStringLiteral(" 天"),
                f.left > 7 ? PregTone::accent : PregTone::amber};
    return {QStringLiteral("预产期"), PregTone::amber};
}

QList<QJsonObject> pregnantPlans(const QList<QJsonObject> &plans)
{
    QList<QJsonObject> out;
    for (const QJsonObject &p : plans)
        if (mapInt(p, QStringLiteral("status")) == 1)
            out << p;
    // The stable sort keeps plans with the same due day in their incoming order.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return cat_display::dueMs(a) < cat_display::dueMs(b);
    });
    return out;
}

int pregDueWithin(const QList<QJsonObject> &plans, qint64 nowMs, qint64 days)
{
    int n = 0;
    for (const QJsonObject &p : pregnantPlans(plans)) {
        const PregFigures f = PregFigures::of(p, nowMs);
        // With days = 7, plans with 0 to 7 days left count; 8, overdue and undated ones do not.
        if (f.due != 0 && f.left >= 0 && f.left <= days)
            ++n;
    }
    return n;
}

int planStatusCount(const QList<QJsonObject> &plans, qint64 status)
{
    return int(std::count_if(plans.begin(), plans.end(), [status](const QJsonObject &p) {
        return mapInt(p, QStringLiteral("status")) == status;
    }));
}

QString pregTitle(const QJsonObject &plan)
{
    const QJsonObject mother = plan.value(QStringLiteral("mother")).toObject();
    const QJsonObject father = plan.value(QStringLiteral("father")).toObject();
    QString title = mapStr(mother, QStringLiteral("name"), QStringLiteral("母猫"));
    const QString sire = mapStr(father, QStringLiteral("name"));
    if (!sire.isEmpty())
        title += QStringLiteral(" × ") + sire;
    return title;
}
