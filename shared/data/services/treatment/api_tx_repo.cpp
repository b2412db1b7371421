/*
 * Gives the rest of the program one process-wide entry to the treatment endpoints and reshapes
 * some answers into the Tx records. Calls go through a `TreatmentApiService` that `api` builds on
 * first use from the static wiring, so the client must be wired before the first request;
 * `members` uses a separate list reader from the same wiring. Most methods forward their arguments
 * and hand back the answer, and failures pass through as thrown. `saveRecipe` is the exception,
 * turning two kinds of refusal into exceptions of its own. No answer is stored between calls here.
 */
#include "shared/data/services/treatment/api_tx_repo.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/data/services/treatment/treatment_api_service.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QJsonArray>
#include <cmath>

using namespace treatment;

// ---- records

std::optional<TreatmentMedCell> TxCat::med() const
{
    // Row order decides: the first cell in one of these three states wins, whichever of the states
    // it is. Cells in other states are passed over.
    for (const TreatmentMedCell &c : row.meds) {
        if (c.state == u"active" || c.state == u"interval" || c.state == u"record")
            return c;
    }
    return std::nullopt;
}

// A value that is present is trimmed and never empty; blank text counts as no feature.
std::optional<QString> TxCat::feature() const
{
    if (!row.feature)
        return std::nullopt;
    const QString f = text::trim(*row.feature);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

// Reads a recipe draft that may have gaps. The gaps are noted in `missing` first and then filled
// so that `TreatmentRecipe::fromJson` gets a complete map.
TxPhotoDraft TxPhotoDraft::fromJson(const QJsonObject &map)
{
    const QJsonValue inner = map.value(QStringLiteral("draft"));
    // The recipe may sit under "draft" or be the answer itself. It is copied, so the defaults
    // added below do not touch `map`.
    QJsonObject d = inner.isObject() ? inner.toObject() : map;
    TxPhotoDraft out;
    // Both checks must run before the defaults are inserted; afterwards a filled-in 1 could not be
    // told from a 1 that was read.
    if (isNone(d.value(QStringLiteral("times_per_day"))))
        out.missing.insert(QStringLiteral("times_per_day"));
    if (isNone(d.value(QStringLiteral("days_max"))))
        out.missing.insert(QStringLiteral("days_max"));
    // Any id in the answer is overwritten with 0, so `saveRecipe` creates a new recipe from the
    // draft instead of updating an existing one.
    d.insert(QStringLiteral("id"), 0);
    if (isNone(d.value(QStringLiteral("name"))))
        d.insert(QStringLiteral("name"), QString());
    if (out.missing.contains(QStringLiteral("times_per_day")))
        d.insert(QStringLiteral("times_per_day"), 1);
    // The 1 is only a placeholder. With "times_per_day" 2 and no "days_max", the draft holds 2 and
    // 1, and `missing` names "days_max"; code showing the draft has to consult that set.
    if (out.missing.contains(QStringLiteral("days_max")))
        d.insert(QStringLiteral("days_max"), 1);
    out.draft = TreatmentRecipe::fromJson(d);
    // Warnings come from the outer map, beside "draft" and not inside it. Entries that are not
    // text are converted, and those that end up empty are dropped.
    const QJsonValue warnings = map.value(QStringLiteral("warnings"));
    if (warnings.isArray()) {
        for (const QJsonValue &w : warnings.toArray()) {
            const QString t = json::textForm(w);
            if (!t.isEmpty())
                out.warnings.append(t);
        }
    }
    return out;
}

// An empty message gets a fixed text and an empty name becomes no value, so whoever catches the
// conflict can show the message without a check. A given spec without a unit is formatted with an
// empty one.
TxSpecConflict txSpecConflictOf(const TreatmentSpecConflict &details)
{
    return TxSpecConflict(details.message.isEmpty() ? QStringLiteral("规格和药品库里的对不上") : details.message,
                          details.name.isEmpty() ? std::nullopt : std::optional<QString>(details.name),
                          details.drugId, details.library.text(),
                          RxFormat::spec(details.given.strengthMg, details.given.unit.value_or(QString())));
}

// Counts completed calendar months and picks the unit from them: days below one month, months
// below twelve, then years.
std::optional<QString> txAgeOf(const std::optional<QDate> &birthday, const QDate &today)
{
    if (!birthday || !birthday->isValid())
        return std::nullopt;
    const QDate b = *birthday;
    // For a birthday on 20 May 2023 and today 10 March 2024 this is 12 + (3 - 5) = 10; the 20th
    // has not come yet, so the next step makes it 9, shown as "9 月".
    qint64 months = qint64(today.year() - b.year()) * 12 + (today.month() - b.month());
    if (today.day() < b.day())
        months -= 1;
    // A birthday after today ends below zero, even within the same month: the month difference is
    // 0 and the day correction makes it -1.
    if (months < 0)
        return std::nullopt;
    // The day count can pass 27: from 31 January to 28 February no month is complete, which gives
    // "28 天". A birth today gives "0 天".
    if (months == 0)
        return QString::number(b.daysTo(today)) + QStringLiteral(" 天");
    if (months < 12)
        return QString::number(months) + QStringLiteral(" 月");
    // Integer division drops the rest, so 23 months read as "1 岁".
    return QString::number(months / 12) + QStringLiteral(" 岁");
}

// ---- the repository

ApiTxRepo::Wiring &ApiTxRepo::wiring()
{
    // Built on first use and shared by the whole process. The reference is writable: start-up code
    // fills it in, and later changes are seen wherever the wiring is read again.
    static Wiring w;
    return w;
}

ApiTxRepo &ApiTxRepo::instance()
{
    static ApiTxRepo repo;
    return repo;
}

void ApiTxRepo::resetForTests()
{
    // Drops only the service; the repository object and the wiring stay. The next call builds a
    // new service from the client wired by then. No task may still be running, as it would have
    // been started on the destroyed service.
    instance().m_api.reset();
}

// The client is asked for once, when the service is built, so wiring another one later has no
// effect until the service is reset. If there is no client, this throws and leaves `m_api` empty,
// and a later call tries again.
TreatmentApiService &ApiTxRepo::api()
{
    if (!m_api) {
        ApiClient *client = wiring().client ? wiring().client() : nullptr;
        if (!client)
            throw StateError(QStringLiteral("ApiTxRepo has no client"));
        // Unlike the client, the read-only check is looked up in the wiring at each use, so
        // replacing it reaches a service that already exists. An unset check means not read-only.
        m_api = std::make_unique<TreatmentApiService>(client, [] {
            const auto &check = ApiTxRepo::wiring().readOnly;
            return check && check();
        });
    }
    return *m_api;
}

std::optional<QString> ApiTxRepo::ownerName() const
{
    // Unset wiring gives no value here instead of the error that `api` throws, so the name can be
    // asked for before the client is wired.
    return wiring().ownerName ? wiring().ownerName() : std::nullopt;
}

std::optional<QString> ApiTxRepo::merchantName() const
{
    return wiring().merchantName ? wiring().merchantName() : std::nullopt;
}

// Gives one cat per overview row, in the same order; `overview` and `roomCats` share it.
QList<TxCat> ApiTxRepo::catsOf(const TreatmentOverview &overview)
{
    QList<TxCat> out;
    out.reserve(overview.rows.size());
    for (const TreatmentOverviewRow &row : overview.rows) {
        TxCat c;
        c.row = row;
        c.catNo = row.catNo;
        // The age is measured against the day the overview itself carries, not the clock of the
        // device. Without a birthday `age` stays unset.
        if (row.birthday)
            c.age = txAgeOf(TreatmentDates::beijingToday(*row.birthday), overview.today);
        out.append(std::move(c));
    }
    return out;
}

// Turns loosely typed entries into members, keeping their order. An entry without a usable id is
// dropped, while one without a name gets a label made from its id.
QList<TxMember> ApiTxRepo::membersOf(const QList<QJsonObject> &entries)
{
    QList<TxMember> out;
    for (const QJsonObject &e : entries) {
        const QJsonValue idValue = e.value(QStringLiteral("admin_id"));
        std::optional<qint64> id;
        if (idValue.isDouble()) {
            const double d = idValue.toDouble();
            // Casting an infinite or NaN double to an integer is undefined in C++, so such a value
            // leaves the id unset.
            if (std::isfinite(d))
                id = qint64(std::trunc(d));
        } else {
            id = parseIntText(isNone(idValue) ? QString() : json::textForm(idValue));
        }
        // The test comes after truncation: 7.9 is kept as 7, but 0.5 has become 0 and is dropped.
        if (!id || *id < 1)
            continue;
        QJsonValue nameValue = e.value(QStringLiteral("nickname"));
        // "name" is consulted only when the "nickname" key is absent. A nickname that is null or
        // blank does not fall back to it: with id 7 the result is "成员 #7", whatever "name" holds.
        if (nameValue.isUndefined())
            nameValue = e.value(QStringLiteral("name"));
        QString name = nameValue.isUndefined() || nameValue.isNull() ? QString() : json::textForm(nameValue);
        name = text::trim(name);
        if (name.isEmpty())
            name = QStringLiteral("成员 #") + QString::number(*id);
        out.append(TxMember{*id, name});
    }
    return out;
}

// The room list's own group comes first, then the others in their order, without empty names or
// repeats: "A" with the groups "B", "A" and "" gives "A", "B".
QStringList ApiTxRepo::tagGroupsOf(const TreatmentRoomList &rooms)
{
    QStringList out;
    auto add = [&](const QString &name) {
        if (!name.isEmpty() && !out.contains(name))
            out.append(name);
    };
    add(rooms.group);
    for (const TreatmentTagGroup &g : rooms.tagGroups)
        add(g.name);
    return out;
}

// Sets the pattern for the forwarding methods below: `api` runs inside the coroutine, so missing
// wiring surfaces like a failed request, when the caller awaits the task.
QCoro::Task<TreatmentBoard> ApiTxRepo::board()
{
    auto pending = api().getPlans();
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentPlan> ApiTxRepo::plan(qint64 planId)
{
    auto pending = api().getPlan(planId);
    co_return co_await std::move(pending);
}

QCoro::Task<QList<TreatmentRecipe>> ApiTxRepo::recipes()
{
    auto pending = api().getRecipes();
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentDrugList> ApiTxRepo::drugs()
{
    auto pending = api().getDrugs();
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentDrugUsage> ApiTxRepo::drugUsage(qint64 drugId)
{
    auto pending = api().getDrugUsage(drugId);
    co_return co_await std::move(pending);
}

// A missing step or strength is passed on as no value, while the unit and the note are plain text
// and can only be empty.
QCoro::Task<> ApiTxRepo::updateDrugSpec(qint64 drugId, std::optional<double> minStep,
                                        std::optional<double> strengthMg, QString unit, QString usageNote)
{
    auto pending2 = api().updateDrugSpec(drugId, minStep, strengthMg, std::move(unit), std::move(usageNote));
    co_await std::move(pending2);
}

QCoro::Task<TreatmentTicket> ApiTxRepo::planTicket(qint64 planId, std::optional<QList<qint64>> catIds)
{
    auto pending = api().getTicket(planId, std::move(catIds));
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentTicket> ApiTxRepo::recipeTicket(qint64 recipeId, QList<qint64> catIds, qint64 days,
                                                     std::optional<qint64> daysMin, qint64 timesPerDay,
                                                     QMap<qint64, double> weights)
{
    auto pending2 =
        api().recipeTicket(recipeId, std::move(catIds), days, daysMin, timesPerDay, std::move(weights));
    co_return co_await std::move(pending2);
}

QCoro::Task<TreatmentRoomList> ApiTxRepo::rooms()
{
    auto pending = api().getRooms();
    co_return co_await std::move(pending);
}

QCoro::Task<QList<TxCat>> ApiTxRepo::roomCats(std::optional<qint64> roomTagId)
{
    // Room 12 becomes the group key "room:12", and no id becomes "room:none". Of the overview that
    // comes back only the cats are kept.
    const QString group =
        roomTagId ? QStringLiteral("room:") + QString::number(*roomTagId) : QStringLiteral("room:none");
    auto pending = api().getOverview(group);
    const TreatmentOverview o = co_await std::move(pending);
    co_return catsOf(o);
}

// Like the other room edits below, this gives back a room list of the same type as `rooms`, so a
// caller can take it over without a second request.
QCoro::Task<TreatmentRoomList> ApiTxRepo::moveCats(QList<qint64> catIds, std::optional<qint64> roomTagId)
{
    auto pending = api().moveCatsToRoom(std::move(catIds), roomTagId);
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentRoomList> ApiTxRepo::createRoom(QString name)
{
    auto pending = api().createRoom(std::move(name));
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentRoomList> ApiTxRepo::reorderRooms(QList<qint64> roomTagIds)
{
    auto pending = api().reorderRooms(std::move(roomTagIds));
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentRoomList> ApiTxRepo::deleteRoom(qint64 roomTagId)
{
    auto pending = api().deleteRoom(roomTagId);
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentSettings> ApiTxRepo::updateSettings(TreatmentSettings settings)
{
    auto pending = api().updateSettings(std::move(settings));
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentRoomList> ApiTxRepo::renameRoom(qint64 roomTagId, QString name)
{
    auto pending = api().renameRoom(roomTagId, std::move(name));
    co_return co_await std::move(pending);
}

QCoro::Task<TxOverview> ApiTxRepo::overview(bool byRoom)
{
    // Without `byRoom` no group is passed at all, which is not the same as passing an empty one.
    auto pending = api().getOverview(byRoom ? std::optional<QString>(QStringLiteral("room")) : std::nullopt);
    const TreatmentOverview o = co_await std::move(pending);
    TxOverview out;
    out.cats = catsOf(o);
    out.counts = o.counts;
    for (const TreatmentGroupOption &g : o.groups) {
        // A group without a key is left out because nothing could select it; one without a label
        // shows its key instead.
        if (g.key.isEmpty())
            continue;
        out.groupLabels.append({g.key, g.label.isEmpty() ? g.key : g.label});
    }
    co_return out;
}

// Covers exactly one cat, wrapped in a list of one, because the note belongs to that cat alone.
// `complete` takes an optional list and passes no note.
QCoro::Task<TreatmentCompleteResult> ApiTxRepo::completeWithNote(qint64 planId, qint64 seq, qint64 catId,
                                                                 QString note)
{
    QList<qint64> ids;
    ids.append(catId);
    auto pending2 = api().complete(planId, seq, ids, std::move(note));
    co_return co_await std::move(pending2);
}

QCoro::Task<TreatmentCompleteResult> ApiTxRepo::complete(qint64 planId, qint64 seq,
                                                         std::optional<QList<qint64>> catIds)
{
    auto pending3 = api().complete(planId, seq, std::move(catIds));
    co_return co_await std::move(pending3);
}

QCoro::Task<> ApiTxRepo::skip(qint64 planId, qint64 seq, std::optional<QList<qint64>> catIds, QString note,
                              QString reason)
{
    auto pending4 = api().skip(planId, seq, std::move(catIds), std::move(note), std::move(reason));
    co_await std::move(pending4);
}

QCoro::Task<> ApiTxRepo::changeCats(qint64 planId, QList<qint64> add, QList<TreatmentStop> stop)
{
    auto pending = api().changeCats(planId, std::move(add), std::move(stop));
    co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::updatePlan(qint64 planId, ojson::Map changes)
{
    auto pending = api().update(planId, std::move(changes));
    co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::addSlots(qint64 planId, qint64 count)
{
    auto pending = api().addSlot(planId, count);
    co_await std::move(pending);
}

QCoro::Task<TreatmentPlan> ApiTxRepo::recalc(qint64 planId, QList<qint64> catIds)
{
    auto pending = api().recalc(planId, std::move(catIds));
    co_return co_await std::move(pending);
}

// Addresses a single cell by plan, `seq` and cat; `undoBatch` takes a batch id instead.
QCoro::Task<> ApiTxRepo::undoCell(qint64 planId, qint64 seq, qint64 catId)
{
    auto pending = api().undoCell(planId, seq, catId);
    co_await std::move(pending);
}

QCoro::Task<TreatmentPlan> ApiTxRepo::extendDecision(qint64 planId, bool continueIt)
{
    auto pending = api().extendDecision(planId, continueIt);
    co_return co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::removePlan(qint64 planId)
{
    auto pending = api().remove(planId);
    co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::finish(qint64 planId)
{
    auto pending = api().finish(planId);
    co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::setAutoRecord(qint64 planId, bool on)
{
    auto pending = api().setAutoRecord(planId, on);
    co_await std::move(pending);
}

QCoro::Task<TreatmentRecipeDraft> ApiTxRepo::recipeDraft(qint64 planId)
{
    auto pending = api().recipeDraft(planId);
    co_return co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::resume(qint64 planId)
{
    auto pending = api().resume(planId);
    co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::pause(qint64 planId, QDate resumeOn)
{
    auto pending = api().pause(planId, resumeOn);
    co_await std::move(pending);
}

QCoro::Task<> ApiTxRepo::undoBatch(qint64 planId, QString batchId)
{
    auto pending = api().undo(planId, std::move(batchId));
    co_await std::move(pending);
}

QCoro::Task<TxPhotoDraft> ApiTxRepo::draftFromPhoto(QString imageUrl)
{
    // The assistant service answers on the API host; reading a photo may take long.
    TreatmentApiService &service = api();
    RequestOptions options;
    // The longer limit travels with this one request and leaves the other calls as they are. It is
    // read from the wiring at each call.
    options.receiveTimeoutMs = wiring().photoReadTimeoutMs;
    QJsonObject body;
    body.insert(QStringLiteral("image_url"), imageUrl);
    auto pending =
        service.post(QStringLiteral("/api/agent/treatment-recipe/draft-from-photo"), body, options);
    const ApiResponse r = co_await std::move(pending);
    // A body that is not an object is read as an empty map and goes through the same gap filling,
    // so it does not throw here; a failed request still does.
    co_return TxPhotoDraft::fromJson(r.body.isObject() ? r.body.toObject() : QJsonObject{});
}

// The id chooses the call: below 1 creates, anything else updates. Both are awaited inside the try
// block, since a failure surfaces at the await and would otherwise miss the handler.
QCoro::Task<TreatmentRecipe> ApiTxRepo::saveRecipe(TreatmentRecipe recipe)
{
    TreatmentApiService &service = api();
    std::optional<TreatmentApiError> refusal;
    try {
        if (recipe.id < 1) {
            auto creating = service.createRecipe(recipe);
            co_return co_await std::move(creating);
        }
        auto pending = service.updateRecipe(recipe.id, recipe);
        co_return co_await std::move(pending);
    } catch (const TransportError &e) {
        refusal = TreatmentApiError::of(e);
        // A failure that does not read as a treatment refusal goes on as the original exception,
        // which a bare `throw` keeps intact.
        if (!refusal)
            throw;
        // The spec conflict is looked for before the taken name, so it wins if a refusal could
        // pass for both. A refusal that is neither is rethrown unchanged at the end.
        if (const std::optional<TreatmentSpecConflict> c = refusal->specConflictBody())
            throw txSpecConflictOf(*c);
        if (refusal->isNameTaken())
            throw TxNameTaken(refusal->message.value_or(QStringLiteral("已经有同名的方子了")));
        throw;
    }
}

QCoro::Task<> ApiTxRepo::disableRecipe(qint64 recipeId)
{
    auto pending = api().disableRecipe(recipeId);
    co_await std::move(pending);
}

QCoro::Task<TreatmentPlan> ApiTxRepo::createPlan(TreatmentDraft draft)
{
    auto pending = api().create(std::move(draft));
    co_return co_await std::move(pending);
}

// Fetches the whole room list on each call and keeps only the group names.
QCoro::Task<QStringList> ApiTxRepo::tagGroups()
{
    auto pending = api().getRooms();
    const TreatmentRoomList rooms = co_await std::move(pending);
    co_return tagGroupsOf(rooms);
}

QCoro::Task<TreatmentSettings> ApiTxRepo::settings()
{
    auto pending = api().getSettings();
    co_return co_await std::move(pending);
}

QCoro::Task<qint64> ApiTxRepo::importDrugs()
{
    auto pending = api().importDrugs();
    co_return co_await std::move(pending);
}

QCoro::Task<TreatmentDrug> ApiTxRepo::createDrug(QString category, std::optional<QString> kind, QString name,
                                                 std::optional<double> strengthMg, std::optional<QString> unit)
{
    // A missing kind or unit is passed on as empty text, so from here on the two cases look alike;
    // a missing strength stays no value.
    auto pending2 = api().createDrug(std::move(category), kind.value_or(QString()), std::move(name),
                                     strengthMg, unit.value_or(QString()));
    co_return co_await std::move(pending2);
}

QCoro::Task<QList<TxMember>> ApiTxRepo::members()
{
    // This path does not touch the service, so it works without a wired client but needs its own
    // reader and throws when that is unset.
    const auto &reader = wiring().list;
    if (!reader)
        throw StateError(QStringLiteral("ApiTxRepo has no list reader"));
    auto pending = reader(QStringLiteral("/api/admin/structure/members"));
    const QList<QJsonObject> entries = co_await std::move(pending);
    co_return membersOf(entries);
}
