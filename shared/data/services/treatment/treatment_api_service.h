#pragma once
// The client of every treatment endpoint of the admin API: plans and their dose
// slots, recipes, the drug library, rooms, settings, tickets and the overview.
//
// Each operation is one request on the shared client and one reading of its answer
// into the treatment records. Nothing is caught: a failed request reaches the
// caller as the client's TransportError, and `TreatmentApiError::of` and
// `treatmentErrorMessage` read the service's codes and message out of it.
//
// Changes (every POST, PUT, PATCH and DELETE except the recipe ticket) are refused
// before sending when the read-only check says so, with ReadOnlyException.

#include "shared/core/json/ordered_value.h"
#include "shared/data/services/api_service.h"
#include "shared/domain/treatment/treatment_board.h"
#include "shared/domain/treatment/treatment_drug.h"
#include "shared/domain/treatment/treatment_overview.h"
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_plan_ops.h"
#include "shared/domain/treatment/treatment_recipe.h"
#include "shared/domain/treatment/treatment_room.h"
#include "shared/domain/treatment/treatment_settings.h"
#include "shared/domain/treatment/treatment_ticket.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class TreatmentApiService : public ApiService {
public:
    // `readOnly` is asked before every change; none means changes are allowed.
    explicit TreatmentApiService(ApiClient *client, std::function<bool()> readOnly = {});

    // Plans
    QCoro::Task<TreatmentBoard> getPlans() const;
    QCoro::Task<TreatmentPlan> getPlan(qint64 planId) const;
    QCoro::Task<TreatmentPlan> create(TreatmentDraft draft) const;
    // The plan's own fields, in the order given.
    QCoro::Task<> update(qint64 planId, ojson::Map fields) const;
    QCoro::Task<> setAutoRecord(qint64 planId, bool on) const;
    QCoro::Task<> remove(qint64 planId) const;
    QCoro::Task<TreatmentCompleteResult> complete(qint64 planId, qint64 seq, std::optional<QList<qint64>> catIds,
                                                  std::optional<QString> note = std::nullopt) const;
    QCoro::Task<> skip(qint64 planId, qint64 seq, std::optional<QList<qint64>> catIds, QString note,
                       QString reason) const;
    QCoro::Task<> undoCell(qint64 planId, qint64 seq, qint64 catId) const;
    QCoro::Task<> undo(qint64 planId, QString batchId) const;
    QCoro::Task<> addSlot(qint64 planId, qint64 count) const;
    QCoro::Task<> changeCats(qint64 planId, QList<qint64> add, QList<TreatmentStop> stop) const;
    QCoro::Task<TreatmentPlan> recalc(qint64 planId, QList<qint64> catIds) const;
    QCoro::Task<TreatmentPlan> extendDecision(qint64 planId, bool continueIt) const;
    QCoro::Task<> pause(qint64 planId, QDate resumeOn) const;
    QCoro::Task<> resume(qint64 planId) const;
    QCoro::Task<> finish(qint64 planId) const;
    QCoro::Task<TreatmentTicket> getTicket(qint64 planId, std::optional<QList<qint64>> catIds = std::nullopt) const;
    QCoro::Task<TreatmentRecipeDraft> recipeDraft(qint64 planId) const;
    QCoro::Task<TreatmentOverview> getOverview(std::optional<QString> group = std::nullopt) const;

    // Recipes
    QCoro::Task<QList<TreatmentRecipe>> getRecipes() const;
    QCoro::Task<TreatmentRecipe> createRecipe(TreatmentRecipe recipe) const;
    QCoro::Task<TreatmentRecipe> updateRecipe(qint64 recipeId, TreatmentRecipe recipe) const;
    QCoro::Task<> disableRecipe(qint64 recipeId) const;
    QCoro::Task<TreatmentTicket> recipeTicket(qint64 recipeId, QList<qint64> catIds, qint64 days,
                                              std::optional<qint64> daysMin, qint64 timesPerDay,
                                              QMap<qint64, double> weights) const;

    // Drugs
    QCoro::Task<TreatmentDrugList> getDrugs() const;
    QCoro::Task<TreatmentDrugUsage> getDrugUsage(qint64 drugId) const;
    QCoro::Task<TreatmentDrug> createDrug(QString category, QString kind, QString name,
                                          std::optional<double> strengthMg, QString unit) const;
    QCoro::Task<> updateDrugSpec(qint64 drugId, std::optional<double> minStep, std::optional<double> strengthMg,
                                 QString unit, QString usageNote) const;
    QCoro::Task<qint64> importDrugs() const;

    // Rooms
    QCoro::Task<TreatmentRoomList> getRooms() const;
    QCoro::Task<TreatmentRoomList> createRoom(QString name) const;
    QCoro::Task<TreatmentRoomList> renameRoom(qint64 roomId, QString name) const;
    QCoro::Task<TreatmentRoomList> deleteRoom(qint64 roomId) const;
    QCoro::Task<TreatmentRoomList> reorderRooms(QList<qint64> roomIds) const;
    QCoro::Task<TreatmentRoomList> moveCatsToRoom(QList<qint64> catIds, std::optional<qint64> roomId) const;

    // Settings
    QCoro::Task<TreatmentSettings> getSettings() const;
    QCoro::Task<TreatmentSettings> updateSettings(TreatmentSettings settings) const;

    // Answer rules, public for their tests.
    static TreatmentRecipe recipeOr(const QJsonValue &answer, const TreatmentRecipe &fallback);
    static TreatmentDrug drugOf(const QJsonValue &answer, const QString &category, const QString &kind,
                                const QString &name, std::optional<double> strengthMg, const QString &unit);
    static qint64 importCountOf(const QJsonValue &answer);
    static TreatmentSettings settingsOr(const QJsonValue &answer, const TreatmentSettings &sent);

private:
    void guard() const;
    QCoro::Task<ApiResponse> change(QByteArray method, QString path, std::optional<QJsonValue> body) const;

    std::function<bool()> m_readOnly;
};

// One failed request's treatment error: the service's own code, message and body.
struct TreatmentApiError {
    QString code; // trimmed, never blank
    std::optional<QString> message;
    QJsonObject body;

    bool isNameTaken() const { return code == QStringLiteral("name_taken"); }
    // Present only when the body's "code" (not "error") is exactly "spec_conflict".
    std::optional<TreatmentSpecConflict> specConflictBody() const;

    // Only a request failure with a map body gives an error.
    static std::optional<TreatmentApiError> of(const std::exception &error);
};

// The server's message of a failed request, trimmed; nothing for any other error.
std::optional<QString> treatmentErrorMessage(const std::exception &error);
std::optional<QString> treatmentErrorMessage(const std::exception_ptr &error);
