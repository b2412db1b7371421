#pragma once
// The plan board: active plans due today, with missed doses, and coming up.

#include "shared/domain/treatment/treatment_plan.h"

#include <QDate>
#include <QJsonValue>
#include <QList>

struct TreatmentBoard {
    QDate today;
    QList<TreatmentPlan> dueToday;
    QList<TreatmentPlan> missed;
    QList<TreatmentPlan> upcoming;
    qint64 endedTotal = 0;

    static TreatmentBoard fromJson(const QJsonValue &answer);

    bool operator==(const TreatmentBoard &) const = default;
};
