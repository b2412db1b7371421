#pragma once
// The dialogs that change one plan: one cat's day (record, record with a note,
// skip, stop), adding and stopping cats, extending, pausing and editing a plan.
//
// Each runs its own call with a busy state and shows a failure inline; it closes
// with a short result text when the call succeeded and with nothing when the user
// closed it (a result that arrives after that is dropped). The opener shows the text
// as a toast and reloads.

#include "shared/data/services/treatment/api_tx_repo.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<QString>> showTxCatDayDialog(QWidget *context, TreatmentPlanCat cat, TreatmentPlan plan,
                                                       ApiTxRepo &repo, QDate today);
QCoro::Task<std::optional<QString>> showTxAddCatsDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo);
QCoro::Task<std::optional<QString>> showTxStopCatsDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo);
QCoro::Task<std::optional<QString>> showTxExtendDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo);
QCoro::Task<std::optional<QString>> showTxPauseDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo,
                                                      QDate today);
QCoro::Task<std::optional<QString>> showTxEditPlanDialog(QWidget *context, TreatmentPlan plan, ApiTxRepo &repo);

// The changes the edit-plan dialog sends: only the fields that differ from the plan,
// a cleared field as an explicit null; empty when nothing changed.
struct TxPlanEdits {
    QString title;
    QString reason;
    QString note;
    std::optional<QString> remindAt; // "HH:MM", none for no reminder
    std::optional<qint64> assigneeId;
};
ojson::Map txPlanChanges(const TreatmentPlan &plan, const TxPlanEdits &edits);
