#pragma once
// The dossier's doors into areas that open their own forms: the breeding-plan
// form and the daily care forms (a care record, a weighing). Each area installs
// its opener when it registers; until then opening answers false and shows
// nothing, so the dossier never includes another area.

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct DossierHooks {
    // The plan form: a new plan when `plan` is none, else that plan in edit
    // mode; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, std::optional<QJsonObject> plan)> planForm;
    // The daily record form for one cat; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, QString catId, QString catName)> careRecord;
    // The weighing sheet for one cat; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, QString catId, QString catName)> weighing;
    static DossierHooks &instance();
};

QCoro::Task<bool> openPlanForm(QWidget *context, std::optional<QJsonObject> plan);
QCoro::Task<bool> openCareRecord(QWidget *context, QString catId, QString catName);
QCoro::Task<bool> openWeighing(QWidget *context, QString catId, QString catName);
