/*
 * Builds the treatment overview from the service's answer and judges its cells: the short title,
 * whether a cat is on medication, whether its vaccination has a gap. The overview reader settles
 * the day, then passes it to every row; a row chooses how to read each cell from the shape of its
 * JSON. The day matters only to the custom series given as a list, where it decides what is due.
 * Cells that did not come stay unset, which differs from a cell filled with defaults.
 */
#include "shared/domain/treatment/treatment_overview.h"

#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"

#include <algorithm>

using namespace treatment;

TreatmentMedCell TreatmentMedCell::fromJson(const QJsonObject &m)
{
    TreatmentMedCell c;
    c.planId = _int(_pick(m, {"treatment_id", "plan_id"}));
    c.title = _str(_pick(m, {"title", "name"})).value_or(QString());
    c.short_ = _str(_key(m, "short"));
    c.seq = _int(_pick(m, {"seq", "day"}));
    c.total = _int(_pick(m, {"total", "doses"}));
    c.nextOn = TreatmentDates::parse(_pick(m, {"next_on", "next_due_on"}));
    // A cell without a state is taken as "active", so onMeds() counts it as current medication.
    c.state = _str(_pick(m, {"state", "status"})).value_or(QStringLiteral("active"));
    c.text = _str(_key(m, "text"));
    return c;
}

QString TreatmentMedCell::shortTitle() const
{
    // An empty short title is treated like an absent one, and the title is shortened instead.
    if (short_ && !short_->isEmpty())
        return *short_;
    return treatmentShortTitle(title);
}

bool TreatmentMedCell::onMeds() const
{
    return state == u"active" || state == u"interval" || state == u"record";
}

TreatmentVaccineCell TreatmentVaccineCell::fromJson(const QJsonObject &m)
{
    TreatmentVaccineCell c;
    c.shots = _int(_pick(m, {"shots", "count", "done"})).value_or(0);
    c.total = _int(_pick(m, {"of", "total"}));
    c.state = _str(_key(m, "state"));
    // The completion flags are read only when no state came. "booster_due" sets allDone because
    // the series itself is finished, yet gap() still reports a gap for it, so both can be true at
    // once.
    if (!c.state)
        c.allDone = _bool(_pick(m, {"complete", "done_all", "full"}));
    else
        c.allDone = *c.state == u"complete" || *c.state == u"booster_due";
    c.last = TreatmentDates::parse(_pick(m, {"last_date", "last_on", "latest_on"}));
    c.overdue = _bool(_key(m, "overdue"));
    c.text = _str(_key(m, "text"));
    return c;
}

bool TreatmentVaccineCell::gap() const
{
    // A listed state decides alone. Another text falls through to allDone, which fromJson leaves
    // false for such a state, so an unfamiliar state shows as a gap.
    if (state) {
        const QString &s = *state;
        if (s == u"partial" || s == u"overdue" || s == u"booster_due" || s == u"none")
            return true;
        if (s == u"complete" || s == u"not_due" || s == u"na")
            return false;
    }
    return !allDone;
}

TreatmentCustomCell TreatmentCustomCell::fromJson(const QJsonObject &m)
{
    TreatmentCustomCell c;
    c.seq = _int(_pick(m, {"seq", "shots"}));
    c.total = _int(_pick(m, {"total", "doses"}));
    c.next = TreatmentDates::parse(_pick(m, {"next_due_on", "next_on"}));
    c.due = _bool(_pick(m, {"due", "pending"}));
    c.text = _str(_key(m, "text"));
    return c;
}

// Works in three steps: read the entries, split off those with a total and those still open, then
// reduce the chosen ones to a single cell.
std::optional<TreatmentCustomCell> TreatmentCustomCell::fromList(const QJsonArray &list, const QDate &today)
{
    struct Entry {
        qint64 shot;
        std::optional<qint64> total;
        std::optional<QDate> next;
        bool pending;
    };
    QList<Entry> entries;
    for (const QJsonObject &m : _maps(list)) {
        // An entry without a shot number counts as shot 0, which makes an open series due below.
        entries.append({_int(_pick(m, {"shot", "seq"})).value_or(0), _int(_key(m, "total")),
                        TreatmentDates::parse(_pick(m, {"next_on", "next_due_on"})),
                        _str(_key(m, "state")) == QStringLiteral("pending")});
    }
    if (entries.isEmpty())
        return std::nullopt;

    QList<Entry> counted, open;
    for (const Entry &e : std::as_const(entries)) {
        if (!e.total)
            continue;
        // Once one series has a total, those without one no longer influence the cell.
        counted.append(e);
        if (e.shot < *e.total)
            open.append(e);
    }
    TreatmentCustomCell c;
    if (counted.isEmpty()) {
        // Without totals the cell shows just the highest shot: entries at 1 and 3 give seq 3, with
        // total and next unset and due false. The list is not empty here, so max_element points at
        // an entry.
        c.seq = std::max_element(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
                    return a.shot < b.shot;
                })->shot;
        return c;
    }
    // Finished series matter only when none is open. The lowest shot and the highest total are
    // found separately and may come from different series: 1 of 3 and 2 of 4 give 1 of 4.
    const QList<Entry> &chosen = open.isEmpty() ? counted : open;
    for (const Entry &e : chosen) {
        c.seq = c.seq ? std::min(*c.seq, e.shot) : e.shot;
        c.total = c.total ? std::max(*c.total, *e.total) : *e.total;
    }
    for (const Entry &e : std::as_const(open)) {
        // The earliest next day among the open series is kept; finished series do not contribute
        // one.
        if (e.next && (!c.next || *e.next < *c.next))
            c.next = e.next;
        // One due series makes the whole cell due. A next day of 3 March seen on 5 March gives 2
        // and is due, the day itself gives 0 and is due, and 6 March gives -1 and is not due by
        // its date.
        if (e.shot <= 0 || e.pending || (e.next && TreatmentDates::daysBetween(*e.next, today) >= 0))
            c.due = true;
    }
    return c;
}

TreatmentDewormCell TreatmentDewormCell::fromJson(const QJsonObject &m)
{
    TreatmentDewormCell c;
    c.last = TreatmentDates::parse(_pick(m, {"last_date", "last_on", "latest_on"}));
    c.days = _int(_pick(m, {"days", "days_since"}));
    c.overdue = _bool(_pick(m, {"overdue", "due"}));
    c.text = _str(_key(m, "text"));
    return c;
}

TreatmentOverviewRow TreatmentOverviewRow::fromJson(const QJsonObject &m, const QDate &today)
{
    TreatmentOverviewRow r;
    r.catId = _int(_pick(m, {"cat_id", "id"})).value_or(0);
    r.name = _str(_pick(m, {"name", "cat_name"})).value_or(QString());
    r.group = _str(_pick(m, {"group", "group_name"}));
    r.sex = _int(_key(m, "sex"));
    const QJsonValue meds = _pick(m, {"med", "meds", "medications"});
    // A single medication sent as an object is wrapped in an array, so one loop reads both forms.
    for (const QJsonObject &c : _maps(meds.isObject() ? QJsonValue(QJsonArray{meds}) : meds))
        r.meds.append(TreatmentMedCell::fromJson(c));
    const QJsonValue vac = _pick(m, {"vac", "vaccine"});
    if (vac.isObject())
        r.vaccine = TreatmentVaccineCell::fromJson(vac.toObject());
    const QJsonValue custom = _pick(m, {"custom", "custom_vaccine"});
    // An object is one ready cell; an array holds several series to sum up, and an empty one
    // leaves custom unset.
    if (custom.isObject())
        r.custom = TreatmentCustomCell::fromJson(custom.toObject());
    else if (custom.isArray())
        r.custom = TreatmentCustomCell::fromList(custom.toArray(), today);
    const QJsonValue deworm = _pick(m, {"deworm", "dw"});
    if (deworm.isObject())
        r.deworm = TreatmentDewormCell::fromJson(deworm.toObject());
    r.room = TreatmentRoomRef::of(_key(m, "room"));
    r.weight = TreatmentCatWeight::maybe(_key(m, "weight"));
    r.feature = _str(_key(m, "feature"));
    r.regrow = TreatmentRegrow::maybe(_key(m, "regrow"));
    const QJsonValue onMed = _key(m, "on_med");
    // Unset and false must stay apart: onMeds() obeys a false but looks at the cells when nothing
    // came.
    if (!isNone(onMed))
        r.onMed = _bool(onMed);
    r.birthday = treatmentBirthday(_key(m, "birthday"));
    r.catNo = _str(_key(m, "cat_no"));
    return r;
}

bool TreatmentOverviewRow::onMeds() const
{
    // The service's flag wins even against an active cell. Without it one cell on medication is
    // enough, and a row without cells gives false.
    if (onMed)
        return *onMed;
    return std::any_of(meds.begin(), meds.end(), [](const TreatmentMedCell &c) { return c.onMeds(); });
}

TreatmentGroupOption TreatmentGroupOption::fromJson(const QJsonObject &m)
{
    return {_str(_pick(m, {"key", "id", "value"})).value_or(QString()),
            _str(_pick(m, {"name", "label"})).value_or(QString())};
}

TreatmentRoomGroup TreatmentRoomGroup::fromJson(const QJsonObject &m)
{
    return {_str(_key(m, "name")).value_or(QString())};
}

TreatmentOverview TreatmentOverview::fromJson(const QJsonValue &answer)
{
    const QJsonObject m = treatmentUnwrap(answer);
    TreatmentOverview o;
    // The day first: the rows are judged against it.
    const std::optional<QDate> today = TreatmentDates::parse(_key(m, "today"));
    o.today = today ? *today : TreatmentDates::beijingToday();
    const QJsonObject counts = _map(_key(m, "counts"));
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // A count that cannot be read as an integer is left out, not stored as 0.
        if (const std::optional<qint64> n = _int(it.value()))
            o.counts.insert(it.key(), *n);
    }
    const QList<QJsonObject> rows = treatmentList(m, {"rows", "cats", "items"});
    o.rows.reserve(rows.size());
    for (const QJsonObject &r : rows)
        o.rows.append(TreatmentOverviewRow::fromJson(r, o.today));
    for (const QJsonObject &g : _maps(_key(m, "groups")))
        o.groups.append(TreatmentGroupOption::fromJson(g));
    return o;
}
