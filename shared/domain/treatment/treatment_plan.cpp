/*
 * Reads a treatment plan from the different layouts of the service's answers and works out what
 * the views show of it. The plan reader fills the lists of items, cats, slots and dose records
 * first, then the summary figures, with some fallbacks depending on lists read before them. The
 * query methods change nothing: pending cats, table cells and progress all rest on doseOf, which
 * finds the record of one cat and one dose number. Slots are kept sorted by number, and the start
 * day and the slot searches depend on that order.
 */
#include "shared/domain/treatment/treatment_plan.h"

#include "shared/core/time/clock.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <QJsonArray>
#include <algorithm>

using namespace treatment;

TreatmentPlanItem TreatmentPlanItem::fromJson(const QJsonObject &m)
{
    TreatmentPlanItem i;
    i.drugId = _int(_key(m, "drug_id"));
    i.name = _str(_key(m, "name")).value_or(QString());
    i.dose = _str(_key(m, "dose"));
    i.batchNo = _str(_key(m, "batch_no"));
    return i;
}

// The name is written even when empty, while an unset drug_id and an unset or empty dose or batch
// number are left out of the object.
QJsonObject TreatmentPlanItem::toJson() const
{
    QJsonObject o;
    if (drugId)
        o.insert(QLatin1String("drug_id"), *drugId);
    o.insert(QLatin1String("name"), name);
    if (dose && !dose->isEmpty())
        o.insert(QLatin1String("dose"), *dose);
    if (batchNo && !batchNo->isEmpty())
        o.insert(QLatin1String("batch_no"), *batchNo);
    return o;
}

TreatmentSlot TreatmentSlot::fromJson(const QJsonObject &m)
{
    TreatmentSlot s;
    s.seq = _int(_key(m, "seq")).value_or(0);
    const std::optional<QDate> due = TreatmentDates::parse(_pick(m, {"due_on", "date"}));
    // A slot without a due day falls on today in Beijing, since dueOn is used in day counts
    // without a check.
    s.dueOn = due ? *due : TreatmentDates::beijingToday();
    const QJsonValue skipped = _key(m, "skipped");
    // Only the boolean itself marks a slot skipped now; 1 or "true" do not.
    if (skipped.isBool() && skipped.toBool())
        s.skippedAt = Clock::instance().now();
    else
        s.skippedAt = treatmentMoment(_key(m, "skipped_at"));
    return s;
}

TreatmentDose TreatmentDose::fromJson(const QJsonObject &m)
{
    TreatmentDose d;
    d.catId = _int(_key(m, "cat_id")).value_or(0);
    d.seq = _int(_key(m, "seq")).value_or(0);
    d.skipped = _bool(_key(m, "skipped"));
    d.skipReason = _str(_key(m, "skip_reason"));
    return d;
}

TreatmentPlan TreatmentPlan::fromJson(const QJsonObject &a)
{
    // The answer is either the plan itself or an object holding it under "plan" with more keys
    // beside it. Here a is the whole answer, p the plan, and s the summary object, or the plan
    // when the figures lie directly in it.
    const bool wrapped = _key(a, "plan").isObject();
    const QJsonObject p = wrapped ? _key(a, "plan").toObject() : a;
    const QJsonObject s = _key(p, "summary").isObject() ? _key(p, "summary").toObject() : p;
    // A list key of a wrapped answer comes from beside the plan when it is there.
    auto aOrP = [&](const char *k) {
        const QJsonValue top = _key(a, k);
        return (wrapped && !isNone(top)) ? top : _key(p, k);
    };
    // Prefers the key beside the plan. For a bare plan a and p are the same object, so the
    // preference has no effect there.
    auto aThenP = [&](const char *k) {
        const QJsonValue top = _key(a, k);
        return !isNone(top) ? top : _key(p, k);
    };

    TreatmentPlan t;
    t.id = _int(_key(p, "id")).value_or(0);
    t.category = TreatmentCategory::normalize(_str(_key(p, "category")).value_or(QString()));
    for (const QJsonObject &m : _maps(_key(p, "items")))
        t.items.append(TreatmentPlanItem::fromJson(m));
    // The fallback title is composed from the items, which must be read before this line.
    t.title = _str(_key(p, "title")).value_or(titleOf(t.items));
    t.recipeId = _int(_key(p, "recipe_id"));
    t.daysMin = _int(_key(p, "days_min"));
    t.autoRecord = _bool(_key(p, "auto_record"));
    t.extendAsk = _bool(aThenP("extend_ask"));
    t.recipeName = _str(aThenP("recipe_name"));
    t.weightsWritten = intList(aThenP("weights_written"));
    t.print = _bool(aThenP("print"));
    t.decided = _str(aThenP("decided"));
    t.recalculated = intList(aThenP("recalculated"));
    // "summary" comes in two forms: an object supplies the figures read through s, a string is
    // kept as text. The one beside the plan goes first.
    if (_key(a, "summary").isString())
        t.summaryText = _str(_key(a, "summary"));
    else if (_key(p, "summary").isString())
        t.summaryText = _str(_key(p, "summary"));

    for (const QJsonObject &m : _maps(aOrP("cats")))
        t.cats.append(TreatmentPlanCat::fromJson(m));
    t.reason = _str(_key(p, "reason"));
    t.note = _str(_key(p, "note"));
    const QJsonValue photos = _key(p, "photos");
    if (photos.isArray()) {
        for (const QJsonValue &e : photos.toArray()) {
            // A photo is a plain text or an object with a "url"; entries that yield no text are
            // skipped.
            if (std::optional<QString> url =
                    _str(e.isObject() ? e.toObject().value(QLatin1String("url")) : e))
                t.photos.append(*url);
        }
    }

    for (const QJsonObject &m : _maps(aOrP("slots")))
        t.slots.append(TreatmentSlot::fromJson(m));
    // Which doses must be given is listed in the order the slots arrived, before sorting.
    const QJsonValue must = aThenP("slots_must");
    // Flags and slots are paired by position, so a list of another length is ignored. Storing them
    // by dose number lets them outlive the sort: slots 2, 1 with flags false, true mark dose 2 as
    // optional and dose 1 as required.
    if (must.isArray() && must.toArray().size() == t.slots.size()) {
        const QJsonArray flags = must.toArray();
        for (qsizetype i = 0; i < t.slots.size(); ++i)
            t.slotMust.insert(t.slots.at(i).seq, _bool(flags.at(i), true));
    }
    // A stable sort leaves slots with equal numbers in the order they arrived, which decides which
    // one the searches below return.
    std::stable_sort(t.slots.begin(), t.slots.end(),
                     [](const TreatmentSlot &x, const TreatmentSlot &y) { return x.seq < y.seq; });

    if (const std::optional<QDate> start = TreatmentDates::parse(_key(p, "start_on")))
        t.startOn = *start;
    else
        t.startOn = t.slots.isEmpty() ? TreatmentDates::beijingToday() : t.slots.first().dueOn;
    t.intervalDays = _int(_key(p, "interval_days")).value_or(1);
    const QJsonValue doses = _key(p, "doses");
    // "doses" may be a count or an array of dose records. An array gives no total here and may
    // serve as the records further down.
    std::optional<qint64> total = doses.isArray() ? std::nullopt : _int(doses);
    if (!total)
        total = _int(_pick(p, {"doses_total", "total"}));
    // With no written total the slots are counted: 4 slots give 4, and an empty list gives 1, not
    // 0.
    t.dosesTotal = total ? *total : (t.slots.isEmpty() ? 1 : t.slots.size());
    t.timesPerDay = _int(_key(p, "times_per_day")).value_or(1);
    t.remindAt = TreatmentRemind::normalize(_key(p, "remind_at"));
    t.status = _str(_key(p, "status")).value_or(QStringLiteral("active"));
    t.resumeOn = TreatmentDates::parse(_key(p, "resume_on"));
    t.endedOn = TreatmentDates::parse(_key(p, "ended_on"));
    t.assigneeId = _int(_key(p, "assignee_id"));
    t.assigneeName = _str(_pick(p, {"assignee_name", "assignee"}));
    t.createdBy = _int(_key(p, "created_by"));
    t.createdByName = _str(_key(p, "created_by_name"));
    t.createdAt = treatmentMoment(_key(p, "created_at"));

    QJsonValue records;
    // The first key with a value ends the search, and key order outranks place: a "doses_list"
    // inside the plan wins over "records" beside it.
    for (const char *k : {"doses_list", "dose_records", "records"}) {
        records = aOrP(k);
        if (!isNone(records))
            break;
    }
    if (isNone(records) && _key(a, "doses").isArray())
        records = _key(a, "doses");
    for (const QJsonObject &m : _maps(records))
        t.doseRecords.append(TreatmentDose::fromJson(m));
    for (const QJsonObject &m : _maps(aOrP("weights")))
        t.weights.append(TreatmentWeightSpan::fromJson(m));

    t.catCount = _int(_pick(s, {"cat_count", "cats_count"}));
    t.seq = _int(_pick(s, {"seq", "current_seq"}));
    t.dueOn = TreatmentDates::parse(_key(s, "due_on"));
    t.doneCount = _int(_pick(s, {"done_count", "done"}));
    t.activeCount = _int(_key(s, "active_count"));
    // Without a written figure, the active count is the expected one less the skipped: 6 expected
    // and 2 skipped give 4. If "expected" is missing too, it stays unset and summaryProgress()
    // turns to other sources.
    if (!t.activeCount) {
        if (const std::optional<qint64> expected = _int(_key(s, "expected")))
            t.activeCount = *expected - _int(_key(s, "skipped")).value_or(0);
    }
    t.skippedCount = _int(_key(s, "skipped"));
    t.completedAt = treatmentMoment(_pick(s, {"completed_at", "done_at", "last_done_at"}));
    t.completedByName = _str(_pick(s, {"completed_by_name", "done_by", "last_done_by"}));
    t.missedStreak = _int(_pick(s, {"missed_streak", "missed_count"})).value_or(0);
    t.firstCatName = _str(_pick(s, {"first_cat_name", "sole_cat_name", "cat_name"}));
    const QJsonValue next = _key(s, "next");
    // The nested form brings both day and number; the flat form brings only the day, so nextSeq
    // stays unset.
    if (next.isObject()) {
        t.nextDueOn = TreatmentDates::parse(next.toObject().value(QLatin1String("due_on")));
        t.nextSeq = _int(next.toObject().value(QLatin1String("seq")));
    } else {
        t.nextDueOn = TreatmentDates::parse(_pick(s, {"next_due_on", "next_on"}));
    }
    const QJsonValue hasDoses = _key(p, "has_doses");
    // The flag goes before the count of doses done. With neither, hasDoses stays unset and
    // anyDose() examines the records.
    if (!isNone(hasDoses))
        t.hasDoses = _bool(hasDoses);
    else if (const std::optional<qint64> done = _int(_key(p, "doses_done")))
        t.hasDoses = *done > 0;
    t.today = TreatmentDates::parse(aThenP("today"));
    return t;
}

QString TreatmentPlan::titleOf(const QList<TreatmentPlanItem> &items)
{
    QStringList names;
    for (const TreatmentPlanItem &i : items)
        names.append(i.name);
    return treatmentTitleOf(names);
}

TreatmentPlan TreatmentPlan::copyWith(bool autoRecord) const
{
    // The change is made on a copy; this plan keeps its own setting.
    TreatmentPlan t = *this;
    t.autoRecord = autoRecord;
    return t;
}

bool TreatmentPlan::hasRx() const
{
    return std::any_of(cats.begin(), cats.end(), [](const TreatmentPlanCat &c) { return c.hasRx(); });
}

qint64 TreatmentPlan::catTotal() const
{
    // The service's count wins. Otherwise cats with a toSeq are left out: 3 cats, one of them with
    // a toSeq, give 2.
    if (catCount)
        return *catCount;
    return std::count_if(cats.begin(), cats.end(), [](const TreatmentPlanCat &c) { return !c.toSeq; });
}

QList<TreatmentPlanCat> TreatmentPlan::regrowCats() const
{
    QList<TreatmentPlanCat> out;
    for (const TreatmentPlanCat &c : cats) {
        if (c.regrow && !c.toSeq)
            out.append(c);
    }
    return out;
}

bool TreatmentPlan::anyDose() const
{
    if (hasDoses)
        return *hasDoses;
    // Skipped records are no doses given, so a plan with nothing but skips answers false.
    return std::any_of(doseRecords.begin(), doseRecords.end(),
                       [](const TreatmentDose &d) { return !d.skipped; });
}

QDate TreatmentPlan::todayOrNow() const
{
    return today ? *today : TreatmentDates::beijingToday();
}

// Returns the first record that matches, which may be a skipped one; callers that need a dose
// really given must look at skipped.
std::optional<TreatmentDose> TreatmentPlan::doseOf(qint64 catId, qint64 seq) const
{
    for (const TreatmentDose &d : doseRecords) {
        if (d.catId == catId && d.seq == seq)
            return d;
    }
    return std::nullopt;
}

QList<TreatmentPlanCat> TreatmentPlan::pendingAt(qint64 seq) const
{
    QList<TreatmentPlanCat> out;
    for (const TreatmentPlanCat &c : cats) {
        // Any record settles a cat's dose, a skip included, so only covered cats without a record
        // are pending.
        if (c.covers(seq) && !doseOf(c.catId, seq))
            out.append(c);
    }
    return out;
}

std::optional<TreatmentSlot> TreatmentPlan::todaySlot(std::optional<QDate> day) const
{
    // Only an active plan has a slot of today. If several slots fall on the day, the one with the
    // lowest number is returned.
    if (!isActive())
        return std::nullopt;
    const QDate d = day ? *day : todayOrNow();
    for (const TreatmentSlot &s : slots) {
        if (TreatmentDates::daysBetween(s.dueOn, d) == 0)
            return s;
    }
    return std::nullopt;
}

std::optional<TreatmentSlot> TreatmentPlan::recentMissed(const QDate &day) const
{
    if (isEnded())
        return std::nullopt;
    std::optional<TreatmentSlot> found;
    for (const TreatmentSlot &s : slots) {
        const qint64 back = TreatmentDates::daysBetween(s.dueOn, day);
        // The window is one to three days back: for 5 March, slots due from 2 to 4 March qualify,
        // today's does not. A slot also needs a cat still without a record. Later matches replace
        // earlier ones, so the highest dose number wins.
        if (back >= 1 && back <= 3 && !s.skippedAt && !pendingAt(s.seq).isEmpty())
            found = s;
    }
    return found;
}

TreatmentCell TreatmentPlan::cellOf(const TreatmentPlanCat &cat, const TreatmentSlot &slot,
                                    const QDate &today) const
{
    // The order of the checks is the rule here. A record speaks first, so a dose given outside the
    // cat's range still shows as done or skipped; then come the range, the skipped slot and last
    // the date.
    if (const std::optional<TreatmentDose> dose = doseOf(cat.catId, slot.seq))
        return dose->skipped ? TreatmentCell::skipped : TreatmentCell::done;
    if (!cat.covers(slot.seq))
        return slot.seq < cat.fromSeq ? TreatmentCell::blank : TreatmentCell::stopped;
    if (slot.skippedAt)
        return TreatmentCell::skipped;
    // Negative for a slot already past: today 5 March and due 3 March give -2, hence missed.
    const qint64 d = TreatmentDates::daysBetween(today, slot.dueOn);
    // An ended plan expects nothing more, so its slots from today on are blank instead of to do or
    // future.
    if (isEnded())
        return d < 0 ? TreatmentCell::missed : TreatmentCell::blank;
    if (d < 0)
        return TreatmentCell::missed;
    if (d > 0)
        return TreatmentCell::future;
    // A paused plan's slot of today waits for the resume.
    return isActive() ? TreatmentCell::todo : TreatmentCell::future;
}

bool TreatmentPlan::isMaybeSeq(qint64 seq) const
{
    const auto it = slotMust.constFind(seq);
    // A flag sent for this dose overrides the minimum. Without one, daysMin 5 makes dose 5
    // required and dose 6 optional; with no minimum either, the dose is required.
    if (it != slotMust.constEnd())
        return !it.value();
    return daysMin && seq > *daysMin;
}

TreatmentProgress TreatmentPlan::progressOf(qint64 seq) const
{
    qint64 done = 0, pending = 0;
    for (const TreatmentPlanCat &c : cats) {
        if (!c.covers(seq))
            continue;
        const std::optional<TreatmentDose> dose = doseOf(c.catId, seq);
        if (!dose)
            ++pending;
        else if (!dose->skipped)
            ++done;
    }
    // Skipped cats drop out of both numbers: of 5 covered cats with 3 done, 1 skipped and 1
    // without a record, the result is 3 of 4.
    return {done, done + pending};
}

TreatmentProgress TreatmentPlan::summaryProgress() const
{
    // The service's figures are used as a pair, so that a count from one source is not set against
    // a total from another while the records can supply both.
    if (doneCount && activeCount)
        return {*doneCount, *activeCount};
    // Next the dose is counted from the records, for the summary's number or else today's slot.
    // With no number or no cats, whatever single figures came are used, with 0 and catTotal()
    // filling the gaps.
    std::optional<qint64> q = seq;
    if (!q) {
        if (const std::optional<TreatmentSlot> slot = todaySlot())
            q = slot->seq;
    }
    if (q && !cats.isEmpty())
        return progressOf(*q);
    return {doneCount.value_or(0), activeCount ? *activeCount : catTotal()};
}
