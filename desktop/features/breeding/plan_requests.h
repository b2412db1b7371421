#pragma once
// Requests of the breeding views: saving a plan (add or update), loading the
// mother's finished litters, and the herd the add forms pick from. Failures reach
// the caller as the facade throws them (a read-only account is refused before sending).

#include "shared/domain/breeding/plan_draft.h"

#include <QJsonObject>
#include <QList>

#include <qcoro/qcorotask.h>

// Sends the draft's body: PUT "/api/admin/cat/planes/update/<id>" when it edits
// a plan, else POST "/api/admin/cat/planes/add". An unset planned date sends
// `todayDay`. A saved plan is announced (`announcePlan`) before the answer returns.
QCoro::Task<QJsonObject> savePlan(PlanDraft draft, qint64 todayDay);

// After a write of the plan `planId`: reads the plan again and tells every view of
// plans (`RecordChanges::breedingPlan`), with the record as the service now holds it,
// or without one when it could not be read. Never throws.
QCoro::Task<> announcePlan(QString planId);

// One mother's finished litters, most recent first, the edited plan left out.
// The answer carries the mother it was asked for, so that a form whose mother
// changed meanwhile can drop it.
struct MotherHistory {
    qint64 motherId = 0;
    QList<QJsonObject> litters;
};
QCoro::Task<MotherHistory> loadMotherHistory(qint64 motherId, qint64 editedPlanId);

// The herd an add form picks its cats from: the first 200 of "/api/admin/cats".
QCoro::Task<QList<QJsonObject>> loadFormHerd();
