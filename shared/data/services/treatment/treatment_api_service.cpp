/*
 * Turns each treatment operation into one HTTP request under the admin paths and reads the JSON
 * answer back into a typed record. Requests that change the service's data run `guard()` before
 * anything is sent, either inside `change()` or by hand next to `orderedWrite()`, which is used
 * where the body's key order must be kept. Reads go straight to `get()` without that check. Where
 * a write's answer may be sparse, as for recipes, drugs and settings, a static helper fills the
 * gaps from the values that were sent. Failures travel as exceptions through the awaiting
 * coroutines, and the readers at the end take a code or a message out of a caught one.
 */
#include "shared/data/services/treatment/treatment_api_service.h"

#include "shared/core/json/ordered_json.h"

#include "shared/core/net/api_client.h"
#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QJsonArray>
#include <cmath>

using namespace treatment;

namespace {

// The base paths end without a slash, so whatever is appended to them has to bring its own.
const QString kPlans = QStringLiteral("/api/admin/treatments");
const QString kRecipes = QStringLiteral("/api/admin/treatment-recipes");
const QString kDrugs = QStringLiteral("/api/admin/treatment-drugs");
const QString kRooms = QStringLiteral("/api/admin/treatment-rooms");

// A `tail` starts with its slash: plan 7 with "/undo" gives "/api/admin/treatments/7/undo", and no
// tail gives the path of the plan itself.
QString planPath(qint64 planId, const QString &tail = {})
{
    return kPlans + u'/' + QString::number(planId) + tail;
}

// A slot is addressed by its `seq` within the plan, so plan 7, seq 3 and "/skip" give
// "/api/admin/treatments/7/slots/3/skip".
QString slotPath(qint64 planId, qint64 seq, const QString &tail)
{
    return planPath(planId, QStringLiteral("/slots/") + QString::number(seq) + tail);
}

// A write whose JSON body keeps its keys in the order given (a Qt object would sort them).
ApiRequest orderedWrite(QByteArray method, QString path, const ojson::Map &body)
{
    // Only `rawBody` is filled and `body` is left alone, because going through a `QJsonObject`
    // would lose the order. The request carries no read-only check of its own, so a caller must
    // run `guard()` before sending it.
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.rawBody = ojson::write(body);
    return r;
}

// Keeps the order and any duplicates of the list; an empty list becomes an empty array, not a
// missing value.
QJsonArray idArray(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return a;
}

// Builds the comma form used in query strings: ids 4 and 9 become "4,9".
QString joinedIds(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(u',');
}

} // namespace

TreatmentApiService::TreatmentApiService(ApiClient *client, std::function<bool()> readOnly)
    : ApiService(client), m_readOnly(std::move(readOnly))
{
}

// Asks the callback anew on each write, so a switch to read-only takes effect with the next
// operation. With no callback set, writes are allowed.
void TreatmentApiService::guard() const
{
    if (m_readOnly && m_readOnly())
        throw ReadOnlyException();
}

// Common path of the writes whose key order does not matter. Passing `nullopt` leaves the
// request's body unset, which is not the same as passing an empty object.
QCoro::Task<ApiResponse> TreatmentApiService::change(QByteArray method, QString path,
                                                     std::optional<QJsonValue> body) const
{
    // The check comes before the request exists, so a refused write never reaches the client.
    // Since this is a coroutine, the `ReadOnlyException` surfaces where the caller awaits the
    // task, not at the call.
    guard();
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    auto pending = client()->send(std::move(r));
    co_return co_await std::move(pending);
}

// ---- plans

QCoro::Task<TreatmentBoard> TreatmentApiService::getPlans() const
{
    // Asks for the active plans of page 1 only; no further pages are fetched here.
    QueryList query;
    query.append({QStringLiteral("status"), QStringLiteral("active")});
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    auto pending = get(kPlans, query);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentBoard::fromJson(r.body);
}

QCoro::Task<TreatmentPlan> TreatmentApiService::getPlan(qint64 planId) const
{
    auto pending = get(planPath(planId));
    const ApiResponse r = co_await std::move(pending);
    // A plan is a map; anything else (a list, a bare value) is a broken answer, never an empty plan.
    if (!r.body.isObject())
        throw PlainException(QStringLiteral("方案的内容读不出来"));
    co_return TreatmentPlan::fromJson(treatmentUnwrap(r.body));
}

// The plan returned is read from the service's answer, not from the draft, so it carries what the
// service sent back.
QCoro::Task<TreatmentPlan> TreatmentApiService::create(TreatmentDraft draft) const
{
    guard();
    auto pending = client()->send(orderedWrite("POST", kPlans, draft.toOrderedJson()));
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentPlan::fromJson(treatmentUnwrap(r.body));
}

// Sends `fields` exactly as given, so the caller decides which keys are changed. The answer is
// dropped; a caller who needs the updated plan has to load it again.
QCoro::Task<> TreatmentApiService::update(qint64 planId, ojson::Map fields) const
{
    guard();
    auto pending = client()->send(orderedWrite("PATCH", planPath(planId), fields));
    co_await std::move(pending);
}

QCoro::Task<> TreatmentApiService::setAutoRecord(qint64 planId, bool on) const
{
    // Goes through `update()`, which already runs the read-only check, so none is needed here.
    auto pending = update(planId, ojson::Map{{QStringLiteral("auto_record"), on}});
    co_await std::move(pending);
}

QCoro::Task<> TreatmentApiService::remove(qint64 planId) const
{
    auto pending = change("DELETE", planPath(planId), std::nullopt);
    co_await std::move(pending);
}

// Without `catIds` the key is left out of the body, while an empty list is sent as an empty array;
// callers must not swap one for the other.
QCoro::Task<TreatmentCompleteResult> TreatmentApiService::complete(qint64 planId, qint64 seq,
                                                                   std::optional<QList<qint64>> catIds,
                                                                   std::optional<QString> note) const
{
    QJsonObject body;
    if (catIds)
        body.insert(QStringLiteral("cat_ids"), idArray(*catIds));
    // A note is trimmed first, so one made of spaces counts as no note and its key is left out.
    const QString n = note ? text::trim(*note) : QString();
    if (!n.isEmpty())
        body.insert(QStringLiteral("note"), n);
    auto pending2 = change("POST", slotPath(planId, seq, QStringLiteral("/complete")), body);
    const ApiResponse r = co_await std::move(pending2);
    co_return TreatmentCompleteResult::fromJson(r.body);
}

// The body is an ordered map: `cat_ids`, then `reason`, then `note`, each present only when given.
// Inserting them in another order changes the bytes sent.
QCoro::Task<> TreatmentApiService::skip(qint64 planId, qint64 seq, std::optional<QList<qint64>> catIds,
                                        QString note, QString reason) const
{
    ojson::Map body;
    if (catIds)
        body.insert(QStringLiteral("cat_ids"), ojson::fromQt(idArray(*catIds)));
    // Unlike the note below, the reason is sent untrimmed, so a reason of spaces would still go
    // out.
    if (!reason.isEmpty())
        body.insert(QStringLiteral("reason"), reason);
    const QString n = text::trim(note);
    if (!n.isEmpty())
        body.insert(QStringLiteral("note"), n);
    // Needed here because the request goes straight to the client and not through `change()`.
    guard();
    auto pending3 = client()->send(orderedWrite("POST", slotPath(planId, seq, QStringLiteral("/skip")), body));
    co_await std::move(pending3);
}

// Takes back one cat's entry in one slot: plan 7, seq 3, cat 12 is a DELETE on
// "/api/admin/treatments/7/slots/3/cats/12".
QCoro::Task<> TreatmentApiService::undoCell(qint64 planId, qint64 seq, qint64 catId) const
{
    auto pending = change("DELETE", slotPath(planId, seq, QStringLiteral("/cats/") + QString::number(catId)),
                          std::nullopt);
    co_await std::move(pending);
}

// `batchId` goes out untouched, so it has to be the identifier exactly as the service knows it.
QCoro::Task<> TreatmentApiService::undo(qint64 planId, QString batchId) const
{
    QJsonObject body;
    body.insert(QStringLiteral("batch_id"), batchId);
    auto pending = change("POST", planPath(planId, QStringLiteral("/undo")), body);
    co_await std::move(pending);
}

QCoro::Task<> TreatmentApiService::addSlot(qint64 planId, qint64 count) const
{
    QJsonObject body;
    // The key is sent only above 1: a count of 3 gives {"count": 3}, while 1 gives an empty
    // object, which is still handed over as a body.
    if (count > 1)
        body.insert(QStringLiteral("count"), count);
    auto pending = change("POST", planPath(planId, QStringLiteral("/slots")), body);
    co_await std::move(pending);
}

// Adding and stopping travel in one request, so one call can exchange cats. Both keys are always
// present, as empty arrays when there is nothing to add or stop.
QCoro::Task<> TreatmentApiService::changeCats(qint64 planId, QList<qint64> add, QList<TreatmentStop> stop) const
{
    QJsonArray stops;
    for (const TreatmentStop &s : stop)
        stops.append(s.toJson());
    QJsonObject body;
    body.insert(QStringLiteral("add"), idArray(add));
    body.insert(QStringLiteral("stop"), stops);
    auto pending = change("POST", planPath(planId, QStringLiteral("/cats")), body);
    co_await std::move(pending);
}

// The recalculated plan comes back in the answer, so the caller can show it without a second read.
QCoro::Task<TreatmentPlan> TreatmentApiService::recalc(qint64 planId, QList<qint64> catIds) const
{
    QJsonObject body;
    body.insert(QStringLiteral("cat_ids"), idArray(catIds));
    auto pending = change("POST", planPath(planId, QStringLiteral("/recalc")), body);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentPlan::fromJson(treatmentUnwrap(r.body));
}

QCoro::Task<TreatmentPlan> TreatmentApiService::extendDecision(qint64 planId, bool continueIt) const
{
    QJsonObject body;
    // The answer to the decision is always explicit: `false` is sent as a value, not expressed by
    // leaving the key out.
    body.insert(QStringLiteral("continue"), continueIt);
    auto pending = change("POST", planPath(planId, QStringLiteral("/extend-decision")), body);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentPlan::fromJson(treatmentUnwrap(r.body));
}

QCoro::Task<> TreatmentApiService::pause(qint64 planId, QDate resumeOn) const
{
    QJsonObject body;
    // The date goes through `TreatmentDates::encode`, which keeps the wire format in one place; do
    // not format it here.
    body.insert(QStringLiteral("resume_on"), TreatmentDates::encode(resumeOn));
    auto pending = change("POST", planPath(planId, QStringLiteral("/pause")), body);
    co_await std::move(pending);
}

QCoro::Task<> TreatmentApiService::resume(qint64 planId) const
{
    auto pending = change("POST", planPath(planId, QStringLiteral("/resume")), std::nullopt);
    co_await std::move(pending);
}

QCoro::Task<> TreatmentApiService::finish(qint64 planId) const
{
    auto pending = change("POST", planPath(planId, QStringLiteral("/finish")), std::nullopt);
    co_await std::move(pending);
}

QCoro::Task<TreatmentTicket> TreatmentApiService::getTicket(qint64 planId, std::optional<QList<qint64>> catIds) const
{
    QueryList query;
    // An empty list is treated like no list and sends no filter, unlike in `complete()`, where an
    // empty list is sent as such.
    if (catIds && !catIds->isEmpty())
        query.append({QStringLiteral("cat_ids"), joinedIds(*catIds)});
    auto pending = get(planPath(planId, QStringLiteral("/ticket")), query);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentTicket::fromJson(r.body);
}

QCoro::Task<TreatmentRecipeDraft> TreatmentApiService::recipeDraft(qint64 planId) const
{
    auto pending = get(planPath(planId, QStringLiteral("/recipe-draft")));
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentRecipeDraft::fromJson(r.body);
}

QCoro::Task<TreatmentOverview> TreatmentApiService::getOverview(std::optional<QString> group) const
{
    QueryList query;
    // An absent and an empty group make the same request, without a `group` parameter.
    if (group && !group->isEmpty())
        query.append({QStringLiteral("group"), *group});
    auto pending = get(kPlans + QStringLiteral("/overview"), query);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentOverview::fromJson(r.body);
}

// ---- recipes

QCoro::Task<QList<TreatmentRecipe>> TreatmentApiService::getRecipes() const
{
    auto pending = get(kRecipes);
    const ApiResponse r = co_await std::move(pending);
    QList<TreatmentRecipe> out;
    // The list is looked for under several keys because the answer's wrapping may differ.
    for (const QJsonObject &m : treatmentList(r.body, {"recipes", "items", "list", "data"})) {
        TreatmentRecipe recipe = TreatmentRecipe::fromJson(m);
        // An entry whose name reads as empty is dropped, so the result can be shorter than the
        // service's list.
        if (!recipe.name.isEmpty())
            out.append(std::move(recipe));
    }
    co_return out;
}

// Picks the recipe to return after a save. An answer with a name is taken whole; otherwise the
// recipe that was sent is returned, with the answer's id if there is one. If the answer yields
// only id 31, the result is the sent recipe with id 31.
TreatmentRecipe TreatmentApiService::recipeOr(const QJsonValue &answer, const TreatmentRecipe &fallback)
{
    const TreatmentRecipe parsed = TreatmentRecipe::fromJson(treatmentUnwrap(answer));
    if (!parsed.name.isEmpty())
        return parsed;
    // Id 0 means the answer gave none, so the fallback keeps its own id.
    return fallback.copyWith(parsed.id != 0 ? parsed.id : fallback.id);
}

QCoro::Task<TreatmentRecipe> TreatmentApiService::createRecipe(TreatmentRecipe recipe) const
{
    guard();
    auto pending = client()->send(orderedWrite("POST", kRecipes, recipe.toOrderedJson(true)));
    const ApiResponse r = co_await std::move(pending);
    co_return recipeOr(r.body, recipe);
}

QCoro::Task<TreatmentRecipe> TreatmentApiService::updateRecipe(qint64 recipeId, TreatmentRecipe recipe) const
{
    guard();
    auto pending = client()->send(orderedWrite("PATCH", kRecipes + u'/' + QString::number(recipeId), recipe.toOrderedJson(true)));
    const ApiResponse r = co_await std::move(pending);
    // The fallback is given `recipeId` first, so an answer without name or id still yields the id
    // that was addressed, whatever id the passed recipe held.
    co_return recipeOr(r.body, recipe.copyWith(recipeId));
}

// The operation is a DELETE on the recipe's path; it has no body.
QCoro::Task<> TreatmentApiService::disableRecipe(qint64 recipeId) const
{
    auto pending = change("DELETE", kRecipes + u'/' + QString::number(recipeId), std::nullopt);
    co_await std::move(pending);
}

QCoro::Task<TreatmentTicket> TreatmentApiService::recipeTicket(qint64 recipeId, QList<qint64> catIds, qint64 days,
                                                               std::optional<qint64> daysMin, qint64 timesPerDay,
                                                               QMap<qint64, double> weights) const
{
    // A ticket request changes nothing on the service: a read-only account may print.
    QJsonObject body;
    body.insert(QStringLiteral("cat_ids"), idArray(catIds));
    body.insert(QStringLiteral("days"), days);
    body.insert(QStringLiteral("times_per_day"), timesPerDay);
    // JSON object keys are strings, so cat 12 at 3.5 becomes {"12": 3.5}. With no weights the key
    // is left out altogether.
    if (!weights.isEmpty()) {
        QJsonObject w;
        for (auto it = weights.cbegin(); it != weights.cend(); ++it)
            w.insert(QString::number(it.key()), it.value());
        body.insert(QStringLiteral("weights"), w);
    }
    if (daysMin)
        body.insert(QStringLiteral("days_min"), *daysMin);
    // Uses `post()` and not `change()`, because `change()` would refuse a read-only account.
    auto pending2 = post(kRecipes + u'/' + QString::number(recipeId) + QStringLiteral("/ticket"), body);
    const ApiResponse r = co_await std::move(pending2);
    co_return TreatmentTicket::fromJson(r.body);
}

// ---- drugs

QCoro::Task<TreatmentDrugList> TreatmentApiService::getDrugs() const
{
    QueryList query;
    // Requests the usage figures along with the drugs.
    query.append({QStringLiteral("usage"), QStringLiteral("1")});
    auto pending = get(kDrugs, query);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentDrugList::fromJson(r.body);
}

QCoro::Task<TreatmentDrugUsage> TreatmentApiService::getDrugUsage(qint64 drugId) const
{
    auto pending = get(kDrugs + u'/' + QString::number(drugId) + QStringLiteral("/usage"));
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentDrugUsage::fromJson(r.body);
}

// Builds the new drug from the answer, filling in what it lacks from the values that were sent.
// The dose defaults, step and usage note have no sent counterpart and come from the answer alone.
TreatmentDrug TreatmentApiService::drugOf(const QJsonValue &answer, const QString &category, const QString &kind,
                                          const QString &name, std::optional<double> strengthMg,
                                          const QString &unit)
{
    QJsonObject m = treatmentUnwrap(answer);
    // The drug may sit one level deeper under "drug"; if so, that inner map is the one to read.
    if (m.value(QStringLiteral("drug")).isObject())
        m = m.value(QStringLiteral("drug")).toObject();
    const TreatmentDrug parsed = TreatmentDrug::fromJson(m);
    TreatmentDrug d;
    d.id = parsed.id;
    d.vaccineType = parsed.vaccineType;
    d.privateDefault = parsed.privateDefault;
    d.defaultDose = parsed.defaultDose;
    d.defaultDays = parsed.defaultDays;
    d.defaultInterval = parsed.defaultInterval;
    d.defaultDoses = parsed.defaultDoses;
    d.defaultTimes = parsed.defaultTimes;
    d.minStep = parsed.minStep;
    d.usageNote = parsed.usageNote;
    // Name and category are taken as a pair: without a name in the answer, both come from the
    // request, even if a category was parsed.
    if (!parsed.name.isEmpty()) {
        d.name = parsed.name;
        d.category = parsed.category;
    } else {
        d.name = text::trim(name);
        d.category = category;
    }
    // Kind, strength and unit each fall back on their own, and an empty sent string becomes "no
    // value" rather than an empty text.
    d.kind = parsed.kind ? parsed.kind : (kind.isEmpty() ? std::nullopt : std::optional<QString>(kind));
    d.strengthMg = parsed.strengthMg ? parsed.strengthMg : strengthMg;
    d.unit = parsed.unit ? parsed.unit : (unit.isEmpty() ? std::nullopt : std::optional<QString>(unit));
    // A drug just created is set as enabled and unused here, whatever the answer says about these
    // three fields.
    d.disabled = false;
    d.useCount = 0;
    d.activePlans = 0;
    return d;
}

// The parameters are taken by value because `drugOf()` reads them after the wait, when references
// to a caller's temporaries could be gone.
QCoro::Task<TreatmentDrug> TreatmentApiService::createDrug(QString category, QString kind, QString name,
                                                           std::optional<double> strengthMg, QString unit) const
{
    ojson::Map body;
    body.insert(QStringLiteral("category"), category);
    body.insert(QStringLiteral("name"), text::trim(name));
    if (!kind.isEmpty())
        body.insert(QStringLiteral("kind"), kind);
    if (strengthMg)
        body.insert(QStringLiteral("strength_mg"), *strengthMg);
    if (!unit.isEmpty())
        body.insert(QStringLiteral("unit"), unit);
    guard();
    auto pending2 = client()->send(orderedWrite("POST", kDrugs, body));
    const ApiResponse r = co_await std::move(pending2);
    co_return drugOf(r.body, category, kind, name, strengthMg, unit);
}

// Sends all four fields each time, with null for a missing number or a blank text. A caller who
// changes only one field must therefore pass the current values of the other three, or they go out
// as null.
QCoro::Task<> TreatmentApiService::updateDrugSpec(qint64 drugId, std::optional<double> minStep,
                                                  std::optional<double> strengthMg, QString unit,
                                                  QString usageNote) const
{
    auto numOrNull = [](std::optional<double> v) { return v ? ojson::Value(*v) : ojson::Value(nullptr); };
    auto textOrNull = [](const QString &s) {
        const QString t = text::trim(s);
        return t.isEmpty() ? ojson::Value(nullptr) : ojson::Value(t);
    };
    ojson::Map body;
    body.insert(QStringLiteral("strength_mg"), numOrNull(strengthMg));
    body.insert(QStringLiteral("min_step"), numOrNull(minStep));
    body.insert(QStringLiteral("unit"), textOrNull(unit));
    body.insert(QStringLiteral("usage_note"), textOrNull(usageNote));
    guard();
    auto pending3 = client()->send(orderedWrite("PATCH", kDrugs + u'/' + QString::number(drugId), body));
    co_await std::move(pending3);
}

// Prefers a single overall number and otherwise adds up the counts per kind. An unwrapped answer
// of {"drug": 12, "vaccine": 3} gives 15; with no numbers at all the result is 0.
qint64 TreatmentApiService::importCountOf(const QJsonValue &answer)
{
    const QJsonObject m = treatmentUnwrap(answer);
    const QJsonValue first = _pick(m, {"count", "imported", "total"});
    // JSON numbers arrive as doubles, so any fraction is cut off, not rounded: 12.9 counts as 12.
    if (first.isDouble())
        return qint64(std::trunc(first.toDouble()));
    qint64 sum = 0;
    for (const char *k : {"drug", "vaccine", "dewormer"}) {
        const QJsonValue v = _key(m, k);
        if (v.isDouble())
            sum += qint64(std::trunc(v.toDouble()));
    }
    return sum;
}

QCoro::Task<qint64> TreatmentApiService::importDrugs() const
{
    auto pending = change("POST", kDrugs + QStringLiteral("/import"), std::nullopt);
    const ApiResponse r = co_await std::move(pending);
    co_return importCountOf(r.body);
}

// ---- rooms

QCoro::Task<TreatmentRoomList> TreatmentApiService::getRooms() const
{
    auto pending = get(kRooms);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentRoomList::fromJson(r.body);
}

// Like the other room writes, this reads a room list from the answer, so the caller can replace
// its list without calling `getRooms()`.
QCoro::Task<TreatmentRoomList> TreatmentApiService::createRoom(QString name) const
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), text::trim(name));
    auto pending = change("POST", kRooms, body);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentRoomList::fromJson(r.body);
}

QCoro::Task<TreatmentRoomList> TreatmentApiService::renameRoom(qint64 roomId, QString name) const
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), text::trim(name));
    auto pending = change("PATCH", kRooms + u'/' + QString::number(roomId), body);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentRoomList::fromJson(r.body);
}

QCoro::Task<TreatmentRoomList> TreatmentApiService::deleteRoom(qint64 roomId) const
{
    auto pending = change("DELETE", kRooms + u'/' + QString::number(roomId), std::nullopt);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentRoomList::fromJson(r.body);
}

// The order of `roomIds` is the message itself; the array keeps it, so the list must not be sorted
// on the way.
QCoro::Task<TreatmentRoomList> TreatmentApiService::reorderRooms(QList<qint64> roomIds) const
{
    QJsonObject body;
    body.insert(QStringLiteral("tag_ids"), idArray(roomIds));
    auto pending = change("PUT", kRooms + QStringLiteral("/order"), body);
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentRoomList::fromJson(r.body);
}

QCoro::Task<TreatmentRoomList> TreatmentApiService::moveCatsToRoom(QList<qint64> catIds,
                                                                   std::optional<qint64> roomId) const
{
    QJsonObject body;
    body.insert(QStringLiteral("cat_ids"), idArray(catIds));
    // `tag_id` is always present: without a room it is an explicit null, so the request still
    // states a target.
    body.insert(QStringLiteral("tag_id"), roomId ? QJsonValue(*roomId) : QJsonValue(QJsonValue::Null));
    auto pending2 = change("POST", QStringLiteral("/api/admin/cats/room"), body);
    const ApiResponse r = co_await std::move(pending2);
    co_return TreatmentRoomList::fromJson(r.body);
}

// ---- settings

QCoro::Task<TreatmentSettings> TreatmentApiService::getSettings() const
{
    auto pending = get(QStringLiteral("/api/admin/treatment-settings"));
    const ApiResponse r = co_await std::move(pending);
    co_return TreatmentSettings::fromJson(treatmentUnwrap(r.body));
}

// Decides what a settings save returns. The answer counts as settings only if it holds
// `room_group`, possibly one level down under "settings"; a bare {"ok": true} gives back the
// settings that were sent instead of a record parsed from nothing.
TreatmentSettings TreatmentApiService::settingsOr(const QJsonValue &answer, const TreatmentSettings &sent)
{
    QJsonObject m = treatmentUnwrap(answer);
    if (m.value(QStringLiteral("settings")).isObject())
        m = m.value(QStringLiteral("settings")).toObject();
    if (m.contains(QStringLiteral("room_group")))
        return TreatmentSettings::fromJson(m);
    return sent;
}

QCoro::Task<TreatmentSettings> TreatmentApiService::updateSettings(TreatmentSettings settings) const
{
    // `settings` is used twice, for the body and again after the wait as the fallback for
    // `settingsOr()`, so it must not be moved into the request.
    guard();
    auto pending = client()->send(orderedWrite("PUT", QStringLiteral("/api/admin/treatment-settings"), settings.toOrderedJson()));
    const ApiResponse r = co_await std::move(pending);
    co_return settingsOr(r.body, settings);
}

// ---- error readers

namespace {

// Gives the JSON object of a failed request, or null for another kind of exception, a failure
// without a response, or a body that is not an object. The pointer refers to the caller's
// `holder`, so it is valid only as long as that lives.
const QJsonObject *answerMapOf(const std::exception &error, QJsonObject &holder)
{
    const auto *t = dynamic_cast<const TransportError *>(&error);
    if (!t || !t->response() || !t->response()->body.isObject())
        return nullptr;
    // `toObject()` returns a temporary; copying it into `holder` keeps it alive after this
    // function returns.
    holder = t->response()->body.toObject();
    return &holder;
}

} // namespace

std::optional<TreatmentSpecConflict> TreatmentApiError::specConflictBody() const
{
    // Compares the raw `code` key of the body exactly, not the trimmed `code` member, which `of()`
    // may have taken from `error`.
    if (body.value(QStringLiteral("code")) != QJsonValue(QStringLiteral("spec_conflict")))
        return std::nullopt;
    return TreatmentSpecConflict::maybe(body);
}

// Reads a caught exception as a service refusal with a code. Without a non-blank text code the
// result is empty, so a failure carrying just a message has to go through
// `treatmentErrorMessage()`.
std::optional<TreatmentApiError> TreatmentApiError::of(const std::exception &error)
{
    QJsonObject holder;
    const QJsonObject *m = answerMapOf(error, holder);
    if (!m)
        return std::nullopt;
    QJsonValue code = m->value(QStringLiteral("code"));
    // `code` has priority; `error` is looked at only when there is no `code`.
    if (isNone(code))
        code = m->value(QStringLiteral("error"));
    if (!code.isString() || text::trim(code.toString()).isEmpty())
        return std::nullopt;
    TreatmentApiError e;
    e.code = text::trim(code.toString());
    QJsonValue message = m->value(QStringLiteral("message"));
    if (isNone(message))
        message = m->value(QStringLiteral("msg"));
    // A blank or non-text message does not reject the error; the member simply keeps its initial
    // value.
    if (message.isString() && !text::trim(message.toString()).isEmpty())
        e.message = text::trim(message.toString());
    // The whole body is kept because `specConflictBody()` reads its details from it later.
    e.body = *m;
    return e;
}

// Needs no code, unlike `TreatmentApiError::of()`. A body of {"error": " busy "} gives "busy"; a
// blank or non-text value gives nothing, leaving the caller to choose its own wording.
std::optional<QString> treatmentErrorMessage(const std::exception &error)
{
    QJsonObject holder;
    const QJsonObject *m = answerMapOf(error, holder);
    if (!m)
        return std::nullopt;
    const QJsonValue v = _pick(*m, {"message", "msg", "error"});
    if (!v.isString())
        return std::nullopt;
    const QString t = text::trim(v.toString());
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// For callers that hold a stored exception. Rethrowing is the way to get at the object behind the
// pointer, and the pointer must not be null, since `std::rethrow_exception` requires an exception.
std::optional<QString> treatmentErrorMessage(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // Caught by reference, so the `dynamic_cast` in `answerMapOf()` still sees the real type.
        return treatmentErrorMessage(e);
    } catch (...) {
        return std::nullopt;
    }
}
