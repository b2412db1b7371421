// Stand-in home figures, reminders and calendar: the finance statistics (summed
// over the finance area's records), the weight-alert settings, the hot topics
// and the home page's breeding plans (the pregnancies of the world's plans; the
// work figures are the analytics area's); the reminder detail, its creation, editing and deletion, and taking back one
// cat's confirmation (the list itself, its confirmations, status and
// assignment are the care area's, over the same "reminders"); and the month
// and day answers of the operations calendar, made from the reminders and the
// expected births.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QMap>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

// Answers the home, reminder and calendar requests from the JSON tables held in State. install
// binds each route to a small function; reads build a fresh answer from copies, while writes to an
// existing reminder first find its row by id. Created and edited reminders pass through stored,
// which turns the form's field names into the stored ones, and detailOf fills the gaps when a
// single reminder is read. The month and day answers share eventsOn, so both show the same events
// for a date. The handlers keep a reference to State, which must outlive them.
QJsonArray &reminders(State &state)
{
    return standin::table(state, QStringLiteral("reminders"));
}

Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("请求的资源不存在")}}, 404);
}

// Accepts only the plain decimal form of a positive id. The number is printed again and compared
// with the text, so "7" passes while "007", "+7", "0", "7a" and an empty text give nullopt.
std::optional<qint64> idOf(const QString &text)
{
    bool good = false;
    const qint64 id = text.toLongLong(&good);
    if (!good || id < 1 || QString::number(id) != text)
        return std::nullopt;
    return id;
}

// The bookkeeping records of the period (epoch milliseconds, both ends
// included; the whole book without bounds), summed per top-level category.
QJsonObject statistics(State &state, const RecordedRequest &r)
{
    const QJsonArray &cats = standin::table(state, QStringLiteral("accounting_categories"));
    QHash<qint64, QJsonObject> byId;
    for (const QJsonValue &v : cats)
        byId.insert(v.toObject().value("id").toInteger(), v.toObject());
    // Climbs at most one level: a child resolves to its parent, and a category whose parent is not
    // in the table stands for itself. An unknown id gives an empty object, whose id reads as 0, so
    // such records gather under key 0.
    const auto topOf = [&byId](qint64 id) {
        QJsonObject c = byId.value(id);
        if (c.contains("parent_id"))
            c = byId.value(c.value("parent_id").toInteger(), c);
        return c;
    };
    // A bound that is absent or not a number leaves its flag false and that end of the period
    // open.
    bool hasStart = false, hasEnd = false;
    const qint64 start = r.queryValue("start_date").toLongLong(&hasStart);
    const qint64 end = r.queryValue("end_date").toLongLong(&hasEnd);
    double income = 0, expense = 0;
    QMap<qint64, std::pair<double, int>> sums[2];
    // Months are keyed by year * 12 + month, which keeps neighbouring years apart: December 2024
    // is 24300 and January 2025 is 24301.
    QHash<int, double> monthIncome, monthExpense;
    const QDate today = CalendarDate::beijingToday();
    for (const QJsonValue &v : standin::table(state, QStringLiteral("accounting_records"))) {
        const QJsonObject rec = v.toObject();
        const qint64 at = rec.value("record_date").toInteger();
        // Type 1 is income and every other value counts as expense; the result is also the index
        // into sums.
        const int type = rec.value("type").toInt() == 1 ? 1 : 0;
        const double amount = rec.value("amount").isString() ? rec.value("amount").toString().toDouble()
                                                              : rec.value("amount").toDouble();
        const QDate on = CalendarDate::beijingDay(at);
        (type == 1 ? monthIncome : monthExpense)[on.year() * 12 + on.month()] += amount;
        // This test has to stay below the monthly totals: the trend reaches back over months
        // outside the asked period, and skipping earlier would leave them at 0.
        if ((hasStart && at < start) || (hasEnd && at > end))
            continue;
        (type == 1 ? income : expense) += amount;
        const QJsonObject top = topOf(rec.value("category_id").toInteger());
        auto &sum = sums[type][top.value("id").toInteger()];
        sum.first += amount;
        sum.second += 1;
    }
    // One row per top-level category in ascending id order, since QMap iterates by key. With a
    // total of 200, a category sum of 50 gives 25 percent; a total of 0 gives 0.0 instead of a
    // division by zero. A category missing from the table yields a row without name or colour,
    // because inserting an undefined value leaves the key out.
    const auto rows = [&](int type, double total) {
        QJsonArray out;
        for (auto it = sums[type].cbegin(); it != sums[type].cend(); ++it) {
            const QJsonObject c = byId.value(it.key());
            out.append(QJsonObject{{"category_id", it.key()}, {"category_name", c.value("name")},
                                   {"category_color", c.value("color")}, {"category_icon_code", c.value("icon_code")},
                                   {"amount", it.value().first}, {"count", it.value().second},
                                   {"percentage", total > 0 ? it.value().first * 100 / total : 0.0}});
        }
        return out;
    };
    // The trend is the six months that end with the asked period's last month (this month without
    // one): a past year draws its own months, not this year's.
    const QDate last = hasEnd ? CalendarDate::beijingDay(end) : today;
    QJsonArray trend;
    // Counts down so that the oldest month comes first. addMonths clamps the day to the month's
    // length: from 31 August the entries fall on 31 March, 30 April, 31 May, 30 June, 31 July and
    // 31 August, so no month is skipped or repeated.
    for (int i = 5; i >= 0; --i) {
        const QDate m = last.addMonths(-i);
        const double in = monthIncome.value(m.year() * 12 + m.month()), out = monthExpense.value(m.year() * 12 + m.month());
        trend.append(QJsonObject{{"month", m.month()}, {"total_income", in}, {"total_expense", out}, {"net_income", in - out}});
    }
    return QJsonObject{{"net_income", income - expense}, {"total_income", income}, {"total_expense", expense},
                       {"income_by_category", rows(1, income)}, {"expense_by_category", rows(0, expense)},
                       {"monthly_trend", trend}};
}

// The pregnancies under way, as the home page's pregnancy card reads them.
QJsonObject plans(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    QJsonArray list;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("plans"))) {
        const QJsonObject p = v.toObject();
        if (p.value("status").toInt() != 1)
            continue;
        const qint64 mated = p.value("actual_breeding_date").toInteger();
        // A mating date that cannot be decoded counts as today, which leaves the whole gestation
        // to run.
        const QDate matedOn = CalendarDate::decode(mated).value_or(today);
        const qint64 gestation = p.value("expected_production_days").toInteger(65);
        QJsonObject entry = p;
        entry.insert("id", QString::number(p.value("id").toInteger()));
        // Gestation less the days since mating, never below 0: mated 60 days ago with 65 days
        // expected gives 5, and 70 days ago gives 0. Without a stored length, 65 is used.
        entry.insert("countdownDay", std::max<qint64>(0, gestation - matedOn.daysTo(today)));
        list.append(entry);
    }
    return QJsonObject{{"list", list}};
}

// A priority as the reminder views write it: "low", "normal" or "high" (a world saved
// before held 0, 1 and 2).
QJsonValue priorityWord(const QJsonValue &v)
{
    // Text and null pass through unchanged; a missing value becomes null, because inserting an
    // undefined value would remove the key from the answer.
    if (v.isString() || v.isNull() || v.isUndefined())
        return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
    const qint64 n = v.toInteger();
    return n >= 2 ? QStringLiteral("high") : n == 1 ? QStringLiteral("normal") : QStringLiteral("low");
}

// A reminder as the detail endpoint answers it (the body itself, no envelope), every key
// the detail's reader requires there with its kind: the service's status word, a text
// icon and priority, the linked records as the record form wrote them.
std::optional<QJsonObject> detailOf(State &state, qint64 id)
{
    const qsizetype at = standin::indexById(reminders(state), id);
    if (at < 0)
        return std::nullopt;
    // Works on a copy, so the defaults filled in below reach the answer and not the stored
    // reminder.
    QJsonObject r = reminders(state).at(at).toObject();
    const bool done = r.value("event_status").toInt() == 1;
    r.insert("id", id);
    r.insert("admin_id", r.value("admin_id").toInteger(state.user.value("id").toInteger(1)));
    r.insert("name", r.value("name").toString());
    r.insert("icon", r.value("icon").toString());
    const qint64 when = r.value("event_time").isDouble() ? r.value("event_time").toInteger() : r.value("event_date").toInteger();
    r.insert("event_time", when);
    r.insert("need_remind", r.value("need_remind").toInteger());
    r.insert("event_status", done ? 1 : 0);
    r.insert("status", done ? QStringLiteral("completed") : QStringLiteral("pending"));
    r.insert("priority", priorityWord(r.value("priority")));
    if (!r.value("notify_time").isDouble())
        r.remove("notify_time");
    if (!r.value("extra").isObject())
        r.insert("extra", QJsonObject{});
    QJsonArray linked;
    // Entries that are not objects are dropped first, and linked_count is taken from the filtered
    // list, so the count refers to the list that is sent.
    for (const QJsonValue &v : r.value("linked_records").toArray())
        if (v.isObject())
            linked.append(v);
    r.insert("linked_records", linked);
    r.insert("linked_count", standin::linkedRecordCount(linked));
    return r;
}

// A cat linked to a reminder, as the list and the detail answer it.
QJsonObject linkedCat(State &state, qint64 id)
{
    const QJsonObject brief = standin::catBrief(state, id);
    return QJsonObject{{"cat_id", id}, {"cat_name", brief.value("name")}, {"id", id},
                       {"name", brief.value("name")}, {"thumb", brief.value("thumb")}};
}

// The form's body onto a reminder: its cats ("cats", the ids in order; an older
// client's "cat_ids", a list or a text of ids) named as the register names them,
// its member in charge (none when the body names none).
QJsonObject stored(State &state, QJsonObject r, const QJsonObject &body)
{
    // A name, desc, event_date, remind_date or priority missing from the body arrives as
    // undefined, and inserting undefined removes the key from the reminder. By contrast, event_id,
    // extra and the cats stay as they were when the body leaves them out.
    r.insert("name", body.value("name"));
    r.insert("desc", body.value("desc"));
    r.insert("icon", body.value("icon").toString());
    r.insert("event_time", body.value("event_date"));
    r.insert("event_date", body.value("event_date"));
    r.insert("notify_time", body.value("remind_date"));
    r.insert("need_remind", body.value("need_remind").toBool() ? 1 : 0);
    if (body.contains("event_id"))
        r.insert("event_id", body.value("event_id"));
    if (body.value("extra").isObject())
        r.insert("extra", body.value("extra"));
    r.insert("priority", body.value("priority"));
    const qint64 assignee = body.value("assignee_id").toInteger();
    r.insert("assignee_id", assignee > 0 ? QJsonValue(assignee) : QJsonValue(QJsonValue::Null));
    const QJsonValue given = body.contains("cats") ? body.value("cats") : body.value("cat_ids");
    // An absent or null cat list keeps the linked cats, while an empty one unlinks them all.
    if (!given.isUndefined() && !given.isNull()) {
        QList<qint64> list;
        // Elements may be numbers, digits as text or objects with an id. Text that is not a number
        // becomes 0 and is dropped by the loop below: "3, 7,3,x" gives 3, 7, 3 and 0, and ends as
        // cat_ids "3,7".
        if (given.isArray())
            for (const QJsonValue &c : given.toArray())
                list << (c.isString() ? c.toString().toLongLong() : c.isObject() ? c.toObject().value("id").toInteger() : c.toInteger());
        else
            for (const QString &part : given.toString().split(u',', Qt::SkipEmptyParts))
                list << part.trimmed().toLongLong();
        QJsonArray cats;
        QStringList ids;
        QJsonArray done;
        // Confirmations survive an edit only for cats that remain linked: with 3 and 7 confirmed
        // and 7 and 9 given, completed_cat_ids keeps 7 alone.
        const QJsonArray wasDone = r.value("completed_cat_ids").toArray();
        for (qint64 c : list) {
            if (c < 1 || ids.contains(QString::number(c)))
                continue;
            cats.append(linkedCat(state, c));
            ids << QString::number(c);
            if (wasDone.contains(c))
                done.append(c);
        }
        r.insert("cats", cats);
        r.insert("cat_ids", ids.join(u','));
        r.insert("completed_cat_ids", done);
    }
    return r;
}

// The form in which monthData writes its day keys and dateDetail expects its day, so a key from
// one can be passed to the other.
QString key(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// What happens on a day of the world: the reminders due, the births expected.
QJsonArray eventsOn(State &state, const QDate &day)
{
    QJsonArray events;
    const qint64 until = CalendarDate::beijingToday().daysTo(day);
    for (const QJsonValue &v : reminders(state)) {
        const QJsonObject r = v.toObject();
        const std::optional<QDate> on = CalendarDate::decode(CalendarDate::normalize(r.value("event_time").toInteger()));
        // An optional without a date never equals a day, so a reminder whose time cannot be
        // decoded appears on no day.
        if (on != day)
            continue;
        QJsonArray cats;
        for (const QJsonValue &c : r.value("cats").toArray())
            cats.append(QJsonObject{{"name", c.toObject().value("cat_name")}});
        const int event = r.value("event_id").toInt();
        // Overdue needs both a past day and an event_status of 0; a finished reminder from
        // yesterday is not overdue. Event ids other than 1 and 4 are shown as plain reminders.
        events.append(QJsonObject{{"event_type", event == 1 ? "vaccine_booster" : event == 4 ? "health_check" : "reminder"},
                                  {"title", r.value("name")},
                                  {"short_title", r.value("name")},
                                  {"related_cats", cats},
                                  {"is_overdue", until < 0 && r.value("event_status").toInt() == 0},
                                  {"days_until", until},
                                  {"status", r.value("event_status").toInt() ? "completed" : "pending"}});
    }
    for (const QJsonValue &v : standin::table(state, QStringLiteral("plans"))) {
        const QJsonObject p = v.toObject();
        // Status 0, which a missing status also reads as, is a planned mating and 1 a completed
        // one; higher values have no calendar event.
        if (p.value("status").toInt() > 1)
            continue;
        const bool mated = p.value("status").toInt() == 1;
        const qint64 from = mated ? p.value("actual_breeding_date").toInteger() : p.value("plane_breeding_date").toInteger();
        const std::optional<QDate> start = CalendarDate::decode(from);
        if (!start)
            continue;
        const QString mother = p.value("mother").toObject().value("name").toString();
        const QString father = p.value("father").toObject().value("name").toString();
        // Mated on 1 March with 65 days expected falls due on 5 May, and the event appears on that
        // day alone.
        if (mated && start->addDays(p.value("expected_production_days").toInteger(65)) == day)
            events.append(QJsonObject{{"event_type", "production_due"},
                                      {"title", QString(mother + QStringLiteral(" 预产"))},
                                      {"related_cats", QJsonArray{QJsonObject{{"name", mother}}}},
                                      {"days_until", until},
                                      {"status", "pending"}});
        if (!mated && *start == day)
            events.append(QJsonObject{{"event_type", "breeding_mating"},
                                      {"title", QString(father + QStringLiteral(" × ") + mother + QStringLiteral(" 配种"))},
                                      {"related_cats", QJsonArray{QJsonObject{{"name", father}}, QJsonObject{{"name", mother}}}},
                                      {"days_until", until},
                                      {"status", "pending"}});
    }
    return events;
}

QJsonObject monthData(State &state, int year, int month)
{
    QJsonObject days;
    const QDate first(year, month, 1);
    // Absent or non-numeric query values arrive as 0 and make no valid date; the answer is then an
    // empty summary without a statistics key.
    if (!first.isValid())
        return QJsonObject{{"daily_summary", days}};
    int total = 0;
    int overdue = 0;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QJsonArray events = eventsOn(state, QDate(year, month, d));
        if (events.isEmpty())
            continue;
        QJsonArray types;
        for (const QJsonValue &e : events) {
            // One entry per event, repeats included, which is why the size of types can serve as
            // the day's event count.
            types.append(e.toObject().value("event_type"));
            overdue += e.toObject().value("is_overdue").toBool() ? 1 : 0;
        }
        days.insert(key(QDate(year, month, d)), QJsonObject{{"event_types", types}});
        total += int(types.size());
    }
    return QJsonObject{{"daily_summary", days},
                       {"statistics", QJsonObject{{"total_events", total}, {"overdue_events", overdue}}}};
}

QJsonObject dateDetail(State &state, const QString &dayKey)
{
    const QDate day = QDate::fromString(dayKey, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return QJsonObject{{"events", QJsonArray{}}, {"suggestions", QJsonArray{}}};
    const QJsonArray events = eventsOn(state, day);
    QJsonArray suggestions;
    // One suggestion per expected birth: two litters due on the same day give it twice.
    for (const QJsonValue &e : events)
        if (e.toObject().value("event_type").toString() == u"production_due")
            suggestions.append(QJsonObject{{"title", QStringLiteral("提前备好产箱")},
                                           {"description", QStringLiteral("预产前 3 天把产箱放到安静角落")}});
    return QJsonObject{{"events", events}, {"suggestions", suggestions}};
}

void install(LoopbackServer &server, State &state)
{
    server.on("GET", QStringLiteral("/api/admin/accounting/statistics"),
              [&state](const RecordedRequest &r) { return ok(statistics(state, r)); });
    server.on("GET", QStringLiteral("/api/admin/weight-alert/settings"), [](const RecordedRequest &) {
        return ok(QJsonObject{{"enabled", true}, {"min_drop_grams", 50}, {"window_days", 3}, {"notify_app", false}});
    });
    server.on("GET", QStringLiteral("/api/admin/cat/bepro/planes"), [&state](const RecordedRequest &) { return ok(plans(state)); });

    server.on("GET", QStringLiteral("/api/admin/common/event/reminds/detail/*"), [&state](const RecordedRequest &r) {
        const auto id = idOf(r.rest);
        const std::optional<QJsonObject> found = id ? detailOf(state, *id) : std::nullopt;
        return found ? Answer::json(*found) : notFound();
    });
    server.on("PUT", QStringLiteral("/api/admin/common/event/reminds/detail/*"), [&state](const RecordedRequest &r) {
        const auto id = idOf(r.rest);
        const qsizetype at = id ? standin::indexById(reminders(state), *id) : -1;
        if (at < 0)
            return notFound();
        // stored gets a copy of the old reminder and returns the merged one, so keys it does not
        // set, such as event_status and linked_records, survive the edit.
        reminders(state)[at] = stored(state, reminders(state).at(at).toObject(), r.jsonObject());
        return ok();
    });
    server.on("DELETE", QStringLiteral("/api/admin/common/event/reminds/detail/*"), [&state](const RecordedRequest &r) {
        const auto id = idOf(r.rest);
        const qsizetype at = id ? standin::indexById(reminders(state), *id) : -1;
        if (at < 0)
            return notFound();
        reminders(state).removeAt(at);
        return ok();
    });
    server.on("POST", QStringLiteral("/api/admin/common/event/add"), [&state](const RecordedRequest &r) {
        const qint64 id = standin::nextId(state, QStringLiteral("reminder"), 31);
        // The defaults come first and the body is laid over them by stored, which sets neither the
        // status nor the linked records; a new reminder therefore starts pending whatever the body
        // says.
        const QJsonObject fresh{{"id", id},
                                {"admin_id", state.user.value("id")},
                                {"creator_id", state.user.value("id")},
                                {"event_status", 0},
                                {"task_status", "pending"},
                                {"cats", QJsonArray{}},
                                {"cat_ids", QString()},
                                {"completed_cat_ids", QJsonArray{}},
                                {"extra", QJsonObject{}},
                                {"linked_records", QJsonArray{}},
                                {"linked_count", 0}};
        reminders(state).append(stored(state, fresh, r.jsonObject()));
        return ok(QJsonObject{{"id", id}});
    });
    // Taking back one cat's confirmation: "<id>/cats/<cat>/confirm".
    server.on("DELETE", QStringLiteral("/api/admin/common/event/reminds/*"), [&state](const RecordedRequest &r) {
        // The rest of the path "12/cats/1003/confirm" splits into four parts, with the reminder id
        // at 0 and the cat id at 2; another number of parts answers 404.
        const QStringList parts = r.rest.split(u'/');
        const auto id = parts.size() == 4 ? idOf(parts.at(0)) : std::nullopt;
        const auto cat = parts.size() == 4 ? idOf(parts.at(2)) : std::nullopt;
        const qsizetype at = id ? standin::indexById(reminders(state), *id) : -1;
        if (at < 0 || !cat)
            return notFound();
        QJsonObject reminder = reminders(state).at(at).toObject();
        QJsonArray done = reminder.value("completed_cat_ids").toArray();
        // Runs from the back, since removing an element shifts those after it; duplicates of the
        // cat go as well.
        for (qsizetype i = done.size() - 1; i >= 0; --i)
            if (done.at(i).toInteger() == *cat)
                done.removeAt(i);
        reminder.insert("completed_cat_ids", done);
        // The reminder is opened again in the same step, also when the cat was not among the
        // confirmed ones.
        reminder.insert("event_status", 0);
        reminders(state)[at] = reminder;
        return ok();
    });

    server.on("GET", QStringLiteral("/api/admin/calendar/month-data"), [&state](const RecordedRequest &r) {
        return ok(monthData(state, r.queryValue("year").toInt(), r.queryValue("month").toInt()));
    });
    server.on("GET", QStringLiteral("/api/admin/calendar/date-detail"),
              [&state](const RecordedRequest &r) { return ok(dateDetail(state, r.queryValue("date"))); });
}

const standin::Area registered("home", install);

} // namespace
