#pragma once
// The treatment desk's repository: the one process-wide object through which every
// treatment page, dialog and print reaches the service.
//
// Each operation is one call of the treatment API client (made at first use over
// the shared client and kept) and hands back typed records: `TxCat` rows for the
// room page, `TxOverview`, `TxMember`s, `TxPhotoDraft`. Failures pass through as
// they come, except `saveRecipe`, which turns the service's spec-conflict and
// name-clash refusals into `TxSpecConflict` and `TxNameTaken`.
//
// The program wires it once (`ApiTxRepo::wiring()`): the shared client, the
// read-only check, the member list reader and the signed-in names.

#include "shared/core/json/ordered_value.h"
#include "shared/core/net/errors.h"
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
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;
class TreatmentApiService;

// One cat row of the room page.
struct TxCat {
    TreatmentOverviewRow row;
    std::optional<QString> catNo;
    std::optional<QString> age;

    // The first medication cell that is running ("active", "interval", "record").
    std::optional<TreatmentMedCell> med() const;
    std::optional<QString> feature() const;
    bool onMed() const { return row.onMeds(); }
    qint64 id() const { return row.catId; }

    bool operator==(const TxCat &) const = default;
};

// A member of the shop who can be in charge of a plan.
struct TxMember {
    qint64 adminId = 0; // at least 1
    QString name;       // never empty

    bool operator==(const TxMember &) const = default;
};

struct TxOverview {
    QList<TxCat> cats;
    QMap<QString, qint64> counts;
    QList<std::pair<QString, QString>> groupLabels; // key → label, in the service's order
};

// A recipe read from a photo of a prescription.
struct TxPhotoDraft {
    TreatmentRecipe draft; // id 0
    QStringList warnings;
    QSet<QString> missing; // "times_per_day", "days_max"

    static TxPhotoDraft fromJson(const QJsonObject &map);
};

class TxNameTaken : public AppError {
public:
    explicit TxNameTaken(QString message) : AppError(std::move(message)) {}
};

class TxSpecConflict : public AppError {
public:
    TxSpecConflict(QString message, std::optional<QString> drugName, std::optional<qint64> drugId,
                   std::optional<QString> librarySpec, std::optional<QString> givenSpec)
        : AppError(std::move(message)), drugName(std::move(drugName)), drugId(drugId),
          librarySpec(std::move(librarySpec)), givenSpec(std::move(givenSpec))
    {
    }
    std::optional<QString> drugName;
    std::optional<qint64> drugId;
    std::optional<QString> librarySpec;
    std::optional<QString> givenSpec;
};

TxSpecConflict txSpecConflictOf(const TreatmentSpecConflict &details);

// "12 天", "5 月", "1 岁"; nothing without a birthday or for one after today.
std::optional<QString> txAgeOf(const std::optional<QDate> &birthday, const QDate &today);

class ApiTxRepo {
public:
    struct Wiring {
        std::function<ApiClient *()> client;
        std::function<bool()> readOnly;
        // A GET read as a list of maps (the body list, or its first list).
        std::function<QCoro::Task<QList<QJsonObject>>(QString path)> list;
        std::function<std::optional<QString>()> ownerName;
        std::function<std::optional<QString>()> merchantName;
        // How long the assistant may take to read a prescription photo.
        int photoReadTimeoutMs = 60'000;
    };
    static Wiring &wiring();

    static ApiTxRepo &instance();
    // Drops the service so the next call builds it over the current wiring.
    static void resetForTests();

    TreatmentApiService &api();

    std::optional<QString> ownerName() const;
    std::optional<QString> merchantName() const;

    // Core
    QCoro::Task<TreatmentBoard> board();
    QCoro::Task<TreatmentPlan> plan(qint64 planId);
    QCoro::Task<QList<TreatmentRecipe>> recipes();
    QCoro::Task<TreatmentDrugList> drugs();
    QCoro::Task<TreatmentDrugUsage> drugUsage(qint64 drugId);
    QCoro::Task<> updateDrugSpec(qint64 drugId, std::optional<double> minStep, std::optional<double> strengthMg,
                                 QString unit, QString usageNote);
    QCoro::Task<TreatmentTicket> planTicket(qint64 planId, std::optional<QList<qint64>> catIds = std::nullopt);
    QCoro::Task<TreatmentTicket> recipeTicket(qint64 recipeId, QList<qint64> catIds, qint64 days,
                                              std::optional<qint64> daysMin, qint64 timesPerDay,
                                              QMap<qint64, double> weights);
    QCoro::Task<TreatmentRoomList> rooms();
    QCoro::Task<QList<TxCat>> roomCats(std::optional<qint64> roomTagId);
    QCoro::Task<TreatmentRoomList> moveCats(QList<qint64> catIds, std::optional<qint64> roomTagId);
    QCoro::Task<TreatmentRoomList> createRoom(QString name);
    QCoro::Task<TreatmentRoomList> reorderRooms(QList<qint64> roomTagIds);
    QCoro::Task<TreatmentRoomList> deleteRoom(qint64 roomTagId);
    QCoro::Task<TreatmentSettings> updateSettings(TreatmentSettings settings);

    // Operations of the pages
    QCoro::Task<TreatmentRoomList> renameRoom(qint64 roomTagId, QString name);
    QCoro::Task<TxOverview> overview(bool byRoom = true);
    QCoro::Task<TreatmentCompleteResult> completeWithNote(qint64 planId, qint64 seq, qint64 catId, QString note);
    QCoro::Task<TreatmentCompleteResult> complete(qint64 planId, qint64 seq,
                                                  std::optional<QList<qint64>> catIds = std::nullopt);
    QCoro::Task<> skip(qint64 planId, qint64 seq, std::optional<QList<qint64>> catIds = std::nullopt,
                       QString note = {}, QString reason = {});
    QCoro::Task<> changeCats(qint64 planId, QList<qint64> add = {}, QList<TreatmentStop> stop = {});
    QCoro::Task<> updatePlan(qint64 planId, ojson::Map changes);
    QCoro::Task<> addSlots(qint64 planId, qint64 count);
    QCoro::Task<TreatmentPlan> recalc(qint64 planId, QList<qint64> catIds);
    QCoro::Task<> undoCell(qint64 planId, qint64 seq, qint64 catId);
    QCoro::Task<TreatmentPlan> extendDecision(qint64 planId, bool continueIt);
    QCoro::Task<> removePlan(qint64 planId);
    QCoro::Task<> finish(qint64 planId);
    QCoro::Task<> setAutoRecord(qint64 planId, bool on);
    QCoro::Task<TreatmentRecipeDraft> recipeDraft(qint64 planId);
    QCoro::Task<> resume(qint64 planId);
    QCoro::Task<> pause(qint64 planId, QDate resumeOn);
    QCoro::Task<> undoBatch(qint64 planId, QString batchId);
    QCoro::Task<TxPhotoDraft> draftFromPhoto(QString imageUrl);
    QCoro::Task<TreatmentRecipe> saveRecipe(TreatmentRecipe recipe);
    QCoro::Task<> disableRecipe(qint64 recipeId);
    QCoro::Task<TreatmentPlan> createPlan(TreatmentDraft draft);
    QCoro::Task<QStringList> tagGroups();
    QCoro::Task<TreatmentSettings> settings();
    QCoro::Task<qint64> importDrugs();
    QCoro::Task<TreatmentDrug> createDrug(QString category, std::optional<QString> kind, QString name,
                                          std::optional<double> strengthMg, std::optional<QString> unit);
    QCoro::Task<QList<TxMember>> members();

    // The row rule of the room page and the overview.
    static QList<TxCat> catsOf(const TreatmentOverview &overview);
    static QList<TxMember> membersOf(const QList<QJsonObject> &entries);
    static QStringList tagGroupsOf(const TreatmentRoomList &rooms);

private:
    std::unique_ptr<TreatmentApiService> m_api;
};
