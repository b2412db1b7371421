#pragma once
// A breeding plan ("plane" in the service's words) as the plan form edits it:
// the values taken from a plan record, the checks before saving (in their
// order), the two confirmations and the write body. Calendar days are the
// epoch milliseconds of 00:00 at UTC+8 (`CalendarDate`), 0 meaning not set.

#include "shared/domain/species/breeding_check.h"
#include "shared/domain/species/species_profile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Plan statuses.
enum PlanStatus : qint64 { planPairing = 0, planPregnant = 1, planBorn = 2, planArchived = 3 };

struct PlanDraft {
    bool isEdit = false;
    QJsonObject m; // the record being edited
    qint64 motherId = 0;
    std::optional<QJsonObject> mother;
    qint64 fatherId = 0;
    std::optional<QJsonObject> father;
    qint64 visualFatherId = 0; // a sire borrowed through a stud-service deal
    std::optional<QJsonObject> visualFather;
    QList<QJsonObject> secondary; // further possible sires
    qint64 status = planPairing;
    qint64 planeDate = 0;
    qint64 actualBreed = 0;
    qint64 actualProduce = 0;
    qint64 days = 65;
    qint64 estrusCycleId = 0;
    qint64 ovulationDate = 0;
    std::optional<qint64> standardId;
    bool isShow = true;
    bool isShowForecast = true;
    QString count;      // the count field's text
    QString descendant; // the notes field's text

    // A new plan (no record) planned for `todayDay`, or the values of `plan`.
    static PlanDraft fromPlan(const std::optional<QJsonObject> &plan, qint64 todayDay);
};

// The first failed check's text, or nothing when the plan may be saved.
std::optional<QString> planValidationError(const PlanDraft &draft);

// Saving asks first when the pair's coefficient reaches the confirm level and
// the pedigree behind it is not empty.
bool planCoiNeedsConfirm(const std::optional<CoiResult> &coi, const SpeciesCoi &thresholds);
QString planCoiConfirmMessage(double percent);

// A first mating date on a plan still waiting for its pairing: offer to advance it.
bool planNeedsReconcile(const PlanDraft &draft);

// The count field read as a number of offspring: a whole number above 0, else nothing.
std::optional<qint64> planCount(const QString &countText);

// The body of the add and update requests; an unset planned date sends `todayDay`.
QJsonObject planBody(const PlanDraft &draft, qint64 todayDay);
// The same body as the JSON text sent, its keys in the form's order (mother, sires, status, dates,
// gestation, cycle, standard, the display switches, notes, count).
QByteArray planBodyText(const PlanDraft &draft, qint64 todayDay);

// The celebration stamp after recording a litter: "生了 3 只", or "已记录生产".
QString planBirthStamp(const QString &countText);
