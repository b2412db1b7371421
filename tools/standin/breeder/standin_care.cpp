// Stand-in daily care records of the world: the event types; the care records
// ("records": listed by page, event and cat, created, edited, deleted), with
// their cats' names as the service joins them; the cats with a bound parent;
// the pending reminders ("reminders", which the home area shows too) and
// their confirmation, whole or per cat; the storefront's click statistics;
// each cat's weighings ("weights"). Each cat's shop goods: attached by hand
// ("cat_goods") or through a diet record linked to a goods item, the diet
// records that could be linked (their brand names a goods item of the shop),
// and the link itself.

#include "tools/standin/standin_routes.h"
#include "tools/standin/storefront/standin_storefront.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <functional>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

QJsonArray &records(State &state)
{
    return standin::table(state, QStringLiteral("records"));
}

QJsonArray &todos(State &state)
{
    return standin::table(state, QStringLiteral("reminders"));
}

// Without an argument "data" is an empty object, so an answer with nothing to report still carries
// the key.
Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("请求的资源不存在")}}, 404);
}

const QJsonArray &sampleEvents()
{
    // Built once, on the first call. Other code leans on these rows: dietRecords looks for event
    // id 3, and remindsNext and nextCareTodo search the event's name for 疫苗 and 驱虫. Renaming or
    // renumbering a row here changes which records count as diet and which ones make a to-do.
    static const QJsonArray events{
        QJsonObject{{"id", 1}, {"name", QStringLiteral("疫苗")}, {"group_name", QStringLiteral("健康护理")}},
        QJsonObject{{"id", 2}, {"name", QStringLiteral("驱虫")}, {"group_name", QStringLiteral("健康护理")}},
        QJsonObject{{"id", 3}, {"name", QStringLiteral("饮食")}, {"group_name", QStringLiteral("饮食喂养")}},
        QJsonObject{{"id", 4}, {"name", QStringLiteral("看病")}, {"group_name", QStringLiteral("健康护理")}},
        QJsonObject{{"id", 5}, {"name", QStringLiteral("日常")}, {"group_name", QStringLiteral("生活记录")}},
    };
    return events;
}

// The event types as the record form, the records view and the to-do form read them: each with
// its group and its icon, the picture its reminders carry.
QJsonArray eventTypes(const State &state)
{
    QJsonArray types;
    for (const QJsonValue &v : sampleEvents()) {
        QJsonObject type = v.toObject();
        type.insert("icon", standin::eventIcon(state, type.value("id").toInteger()));
        types.append(type);
    }
    return types;
}

// Reads an id only in its plain form. The number is printed back and compared with the text, so
// "007" and "+7" are refused although both parse as 7; zero and negative numbers are refused too.
std::optional<qint64> idOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id < 1 || QString::number(id) != text)
        return std::nullopt;
    return id;
}

// Folds an unreadable id into the same -1 as an id that no to-do has, so callers need a single
// check for both.
qsizetype todoIndex(State &state, std::optional<qint64> id)
{
    return id ? standin::indexById(todos(state), *id) : -1;
}

// An id outside the sample events gives an empty string, not an error.
QString eventName(qint64 eventId)
{
    for (const QJsonValue &v : sampleEvents())
        if (v.toObject().value("id").toInteger() == eventId)
            return v.toObject().value("name").toString();
    return {};
}

// A record as the service keeps it: the form's body with its id, its event's name
// and its cats' names and pictures joined in.
QJsonObject joined(State &state, QJsonObject record)
{
    QJsonArray cats;
    for (const QJsonValue &v : record.value("cat_ids").toArray()) {
        // The form may send cat ids as text or as numbers. A number's toString() would be empty
        // and a text's toInteger() 0, so the kind is checked first; recordHasCat does the same.
        const qint64 id = v.isString() ? v.toString().toLongLong() : v.toInteger();
        const QJsonObject brief = standin::catBrief(state, id);
        cats.append(QJsonObject{{"id", id}, {"name", brief.value("name")}, {"thumb", brief.value("thumb")}});
    }
    record.insert("cats", cats);
    if (!cats.isEmpty())
        record.insert("cat", cats.first());
    const qint64 eventId = record.value("event_id").toInteger();
    // The name is filled in only when it is empty. A name already on the record wins over the
    // event id, which is why updateRecord has to drop the old name when the event changes.
    if (record.value("event_name").toString().isEmpty())
        record.insert("event_name", eventName(eventId));
    if (!record.contains("event_date"))
        record.insert("event_date", QDateTime::currentMSecsSinceEpoch());
    // Defaults are set only where the key is missing. updateRecord runs a stored record through
    // here again, and this check is what keeps its first creation time and its author.
    if (!record.contains("created_at"))
        record.insert("created_at", QDateTime::currentMSecsSinceEpoch());
    if (!record.contains("admin_name"))
        record.insert("admin_name", state.user.value("name"));
    return record;
}

// Compares as numbers whatever form the ids were sent in, so a record stored with "5" is found
// when cat 5 is asked for.
bool recordHasCat(const QJsonObject &record, qint64 cat)
{
    for (const QJsonValue &v : record.value("cat_ids").toArray())
        if ((v.isString() ? v.toString().toLongLong() : v.toInteger()) == cat)
            return true;
    return false;
}

// The records page: newest first, by the event types and the cat asked for.
Answer listRecords(State &state, const RecordedRequest &r)
{
    // Pages count from 1 here, unlike in pending. A missing page number reads as 0 and becomes 1;
    // a missing page size also reads as 0 and is raised to 1, so a caller that wants more than one
    // row must name the size.
    const int page = std::max(1, r.queryValue("page_num").toInt());
    const int size = std::clamp(r.queryValue("page_size").toInt(), 1, 200);
    QList<qint64> events;
    for (const QString &part : r.queryValue("event_ids").split(u',', Qt::SkipEmptyParts))
        events << part.trimmed().toLongLong();
    // A missing or unreadable cat id reads as 0, which the loop takes as no filter. An empty list
    // of events likewise lets every event type through.
    const qint64 cat = r.queryValue("cat_id").toLongLong();
    QList<QJsonObject> matching;
    for (const QJsonValue &v : records(state)) {
        const QJsonObject rec = v.toObject();
        if (!events.isEmpty() && !events.contains(rec.value("event_id").toInteger()))
            continue;
        if (cat > 0 && !recordHasCat(rec, cat))
            continue;
        matching.append(rec);
    }
    // The sort is stable, so records with the same event date keep the order in which they stand
    // in the table and paging gives the same rows each time.
    std::stable_sort(matching.begin(), matching.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("event_date").toInteger() > b.value("event_date").toInteger();
    });
    QJsonArray list;
    // The page is widened before the multiplication, so a huge page number doesn't overflow an
    // int. Page 3 with size 20 starts at index 40 and stops after index 59; a page past the end
    // gives an empty list.
    for (qsizetype i = qsizetype(page - 1) * size; i < matching.size() && list.size() < size; ++i)
        list.append(matching.at(i));
    // The total counts the matching records before paging, so the caller can work out how many
    // pages there are.
    return Answer::json(QJsonObject{{"code", 0}, {"list", list}, {"total", matching.size()}});
}

// A record written against a to-do ("related_type" "reminder", "related_id") joins that
// to-do's linked records, one brief per cat; "linked_count" counts the records.
void linkToTodo(State &state, const QJsonObject &record)
{
    // Expects a record that has been through joined and has its id, because the briefs are built
    // from "cats" and "id". Only createRecord calls this: an edit through here would append the
    // same briefs a second time.
    if (record.value("related_type").toString() != u"reminder")
        return;
    const QJsonValue related = record.value("related_id");
    const qsizetype i = todoIndex(state, related.isString() ? idOf(related.toString()) : std::optional<qint64>(related.toInteger()));
    if (i < 0)
        return;
    QJsonObject todo = todos(state).at(i).toObject();
    QJsonArray linked = todo.value("linked_records").toArray();
    const qint64 day = CalendarDate::normalize(record.value("event_date").toInteger());
    // A record for two cats adds two briefs with the same record id. That is why the count below
    // is worked out by linkedRecordCount and not taken from the array's size.
    for (const QJsonValue &c : record.value("cats").toArray())
        linked.append(QJsonObject{{"id", record.value("id")}, {"cat_id", c.toObject().value("id")},
                                  {"cat_name", c.toObject().value("name")}, {"event_date", day}});
    todo.insert("linked_records", linked);
    todo.insert("linked_count", standin::linkedRecordCount(linked));
    // The to-do above is a copy, as Qt's JSON values are, so without this write the changes would
    // be lost.
    todos(state)[i] = todo;
}

// The next vaccination or deworming a record asks to be reminded of ("vaccine_remind" or
// "generic_remind" with its days in the extra) is a to-do of the world: that many days after
// the record's day, at 09:00 in Beijing, for the record's cats, of the record's event type.
// One per record: an edit moves it while it is open, switching the reminder off takes it away.
void nextCareTodo(State &state, const QJsonObject &record)
{
    // The form sends the extra as a JSON text; an older client as a map.
    const QJsonValue given = record.value("extra");
    // Text that isn't valid JSON gives an empty object. The reminder then reads as switched off,
    // and an open to-do of this record is taken away below.
    const QJsonObject extra = given.isString() ? QJsonDocument::fromJson(given.toString().toUtf8()).object() : given.toObject();
    // A vaccine's keys for a type named with 疫苗, else the deworming's (as the form writes them).
    const bool vaccine = record.value("event_name").toString().contains(QStringLiteral("疫苗"));
    const bool on = extra.value(vaccine ? "vaccine_remind" : "generic_remind").toBool();
    const qint64 days = extra.value(vaccine ? "vaccine_remind_days" : "generic_remind_days").toInteger();
    const qint64 recordId = record.value("id").toInteger();
    // The to-do made for a record is found by the mark in its own extra, "source" and "record_id",
    // written when the to-do is created further down. Changing either key in one place only would
    // make each edit add another to-do.
    qsizetype existing = -1;
    for (qsizetype i = 0; i < todos(state).size(); ++i) {
        const QJsonObject e = todos(state).at(i).toObject().value("extra").toObject();
        if (e.value("source").toString() == u"care_record" && e.value("record_id").toInteger() == recordId)
            existing = i;
    }
    // This has to come before the switched-off check. Otherwise an edit could remove or move a
    // to-do that has already been done.
    if (existing >= 0 && todos(state).at(existing).toObject().value("event_status").toInt() == 1)
        return; // done already: it stays as it was
    // Fewer than one day counts as switched off. An open to-do goes away; when there was none,
    // nothing happens.
    if (!on || days < 1) {
        if (existing >= 0)
            todos(state).removeAt(existing);
        return;
    }
    // Counts whole calendar days from the record's day, whatever hour it was written. A record of
    // 1 March with 21 days gives 22 March. If the day can't be decoded, today's date in Beijing is
    // the start.
    const QDate day = CalendarDate::decode(CalendarDate::normalize(record.value("event_date").toInteger()))
                          .value_or(CalendarDate::beijingToday())
                          .addDays(days);
    const qint64 when = CalendarDate::beijingMs(day, QTime(9, 0));
    const qint64 eventId = record.value("event_id").toInteger();
    // Two names are enough because remindsNext lets only events named with 疫苗 or 驱虫 reach this
    // point, so what isn't a vaccine is a deworming.
    const QString kind = vaccine ? QStringLiteral("疫苗") : QStringLiteral("驱虫");
    const QString what = vaccine ? extra.value("vaccine_name").toString() : extra.value("deworm_medicine").toString();
    QJsonArray cats;
    QStringList ids;
    for (const QJsonValue &c : record.value("cats").toArray()) {
        const QJsonObject cat = c.toObject();
        // Each cat carries its id and name under two pairs of keys. confirmCat reads "cat_id" from
        // here to decide whether every cat is done.
        cats.append(QJsonObject{{"cat_id", cat.value("id")}, {"cat_name", cat.value("name")}, {"id", cat.value("id")},
                                {"name", cat.value("name")}, {"thumb", cat.value("thumb")}});
        ids << QString::number(cat.value("id").toInteger());
    }
    // An existing to-do is taken over whole, so its id, assignee, confirmed cats and linked
    // records survive an edit. Only the fields inserted below are renewed. The starting values,
    // and a new id, are made only when there is no to-do yet.
    QJsonObject todo = existing >= 0 ? todos(state).at(existing).toObject()
                                     : QJsonObject{{"id", standin::nextId(state, QStringLiteral("reminder"), 31)},
                                                   {"admin_id", state.user.value("id")},
                                                   {"creator_id", state.user.value("id")},
                                                   {"event_status", 0},
                                                   {"task_status", "pending"},
                                                   {"priority", "normal"},
                                                   {"assignee_id", QJsonValue::Null},
                                                   {"completed_cat_ids", QJsonArray{}},
                                                   {"linked_records", QJsonArray{}},
                                                   {"linked_count", 0},
                                                   {"extra", QJsonObject{{"source", "care_record"}, {"record_id", recordId}}}};
    todo.insert("name", QString(QStringLiteral("下次") + kind));
    todo.insert("desc", what.isEmpty() ? QString() : what);
    todo.insert("icon", standin::eventIcon(state, eventId));
    todo.insert("event_id", eventId);
    todo.insert("event_time", when);
    todo.insert("event_date", when);
    // The notice comes one hour before the event, 3,600,000 ms earlier: 08:00 for a to-do at
    // 09:00.
    todo.insert("notify_time", when - 3'600'000);
    todo.insert("need_remind", 1);
    todo.insert("cats", cats);
    // On a to-do the cat ids are one text such as "5,8", while on a record "cat_ids" is an array.
    todo.insert("cat_ids", ids.join(u','));
    // The index found above still holds, because the only removal in this function is on a path
    // that has already returned.
    if (existing >= 0)
        todos(state)[existing] = todo;
    else
        todos(state).append(todo);
}

// Goes by the event's name and not its id, so it must run on a record that joined has already
// given its name.
bool remindsNext(const QJsonObject &record)
{
    const QString name = record.value("event_name").toString();
    return name.contains(QStringLiteral("疫苗")) || name.contains(QStringLiteral("驱虫"));
}

Answer createRecord(State &state, const RecordedRequest &r)
{
    // The order of the steps below matters: joined supplies the cats and the event name that
    // linkToTodo, remindsNext and nextCareTodo read, and the id must exist before either to-do is
    // tied to the record.
    QJsonObject record = r.jsonObject();
    // "cat_ids" must be an array with something in it; a text reads as an empty array and is
    // refused. For the event only the key's presence is checked. Nothing has been stored or
    // numbered at this point.
    if (record.value("cat_ids").toArray().isEmpty() || !record.contains("event_id"))
        return Answer::json(QJsonObject{{"message", QStringLiteral("缺少猫咪或事件类型")}}, 400);
    record.insert("id", standin::nextId(state, QStringLiteral("record"), 20001));
    record = joined(state, record);
    records(state).append(record);
    linkToTodo(state, record);
    if (remindsNext(record))
        nextCareTodo(state, record);
    return ok(record);
}

Answer updateRecord(State &state, const RecordedRequest &r)
{
    const auto id = idOf(r.rest);
    // An unreadable id and an unknown one both end as -1, and so as the same 404.
    const qsizetype at = id ? standin::indexById(records(state), *id) : -1;
    if (at < 0)
        return notFound();
    QJsonObject stored = records(state).at(at).toObject();
    // Keys an edit leaves out are kept as stored.
    const QJsonObject edit = r.jsonObject();
    // The merge goes one level deep: a key that is sent replaces the whole stored value. An edit
    // that sends "extra" must therefore send all of it, as the old extra's other keys are not
    // kept.
    for (auto it = edit.begin(); it != edit.end(); ++it)
        stored.insert(it.key(), it.value());
    // joined fills in only an empty name, so the stored one has to go first. Moving a record from
    // event 1 to 2 without this would leave it named 疫苗 instead of 驱虫.
    if (edit.contains("event_id") && !edit.contains("event_name"))
        stored.remove("event_name");
    stored = joined(state, stored);
    records(state)[at] = stored;
    // Runs on the merged record, so an edit that changes only the date still finds the stored
    // reminder settings and moves the open to-do.
    if (remindsNext(stored))
        nextCareTodo(state, stored);
    return ok(stored);
}

Answer oneRecord(State &state, const RecordedRequest &r)
{
    const auto id = idOf(r.rest);
    const qsizetype at = id ? standin::indexById(records(state), *id) : -1;
    return at < 0 ? notFound() : ok(records(state).at(at));
}

// "/api/admin/cat/<id>/record"
Answer deleteRecord(State &state, const RecordedRequest &r)
{
    // The route is a wildcard over everything below "/api/admin/cat/", so the shape is checked
    // here: "15/record" deletes record 15, and any other shape is answered with 404.
    const QStringList parts = r.rest.split(u'/');
    const auto id = parts.size() == 2 && parts.at(1) == u"record" ? idOf(parts.at(0)) : std::nullopt;
    const qsizetype at = id ? standin::indexById(records(state), *id) : -1;
    if (at < 0)
        return notFound();
    records(state).removeAt(at);
    return ok();
}

// A parent bound to the cat's storefront page: the cats sold to a buyer.
// The asked cats that a customer holds as a parent (bound in the customer area), whatever
// their category.
Answer parentBound(State &state, const RecordedRequest &r)
{
    // All the customers' cats are gathered into one set first, so each asked cat needs a single
    // lookup and not a walk through every customer.
    QSet<qint64> held;
    for (const QJsonValue &u : standin::customerRows(state))
        for (const QJsonValue &c : u.toObject().value("cat_ids").toArray())
            held.insert(c.toInteger());
    QJsonArray bound;
    for (const QString &part : r.queryValue("cat_ids").split(u',', Qt::SkipEmptyParts)) {
        const auto id = idOf(part.trimmed());
        // The answer follows the order asked and names a cat once: for "5,5,7" with both held it
        // is 5, 7. Parts that aren't plain ids are skipped without an error.
        if (id && held.contains(*id) && !bound.contains(*id))
            bound.append(*id);
    }
    return ok(QJsonObject{{"bound_cat_ids", bound}});
}

// The reminders, by their state when one is asked for, soonest first.
Answer pending(State &state, const RecordedRequest &r)
{
    const QString wanted = r.queryValue("event_status");
    QList<QJsonObject> matching;
    // The state is compared as text with the query's value. A to-do without "event_status" reads
    // as 0 and so counts as open.
    for (const QJsonValue &v : todos(state))
        if (wanted.isEmpty() || QString::number(v.toObject().value("event_status").toInt()) == wanted)
            matching.append(v.toObject());
    std::stable_sort(matching.begin(), matching.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("event_time").toInteger() < b.value("event_time").toInteger();
    });
    // The asked page ("page_num" from 0), each to-do with its times as the service words them
    // for display (Beijing's wall clock): the home's to-do rows lead with "event_time_str".
    bool sized = false;
    const int size = r.queryValue("page_size").toInt(&sized);
    // Without a usable page size the start is 0 and the loop below has no limit, so the whole list
    // is returned whatever page was named. With size 5, page 1 starts at index 5, the sixth to-do.
    const qsizetype first = qsizetype(std::max(0, r.queryValue("page_num").toInt())) * (sized && size > 0 ? size : 0);
    // A missing, zero or non-numeric time becomes an empty text, so no date from 1970 is shown.
    const auto shown = [](const QJsonValue &ms) {
        return ms.isDouble() && ms.toInteger() > 0
            ? CalendarDate::beijingTime(ms.toInteger()).toString(QStringLiteral("MM-dd HH:mm"))
            : QString();
    };
    QJsonArray list;
    for (qsizetype i = first; i < matching.size() && (!sized || size <= 0 || list.size() < size); ++i) {
        // A copy is changed, so the display texts go out with the answer but are never stored with
        // the to-do.
        QJsonObject o = matching.at(i);
        o.insert("event_time_str", shown(o.value("event_time")));
        o.insert("remind_time_str", shown(o.value("notify_time")));
        list.append(o);
    }
    return ok(QJsonObject{{"list", list}, {"total", matching.size()}});
}

Answer confirmWhole(State &state, const RecordedRequest &r)
{
    const qsizetype i = todoIndex(state, idOf(r.rest));
    if (i < 0)
        return notFound();
    // Marks the to-do done without filling in "completed_cat_ids", so a done to-do doesn't imply
    // that its cats were confirmed one by one. Confirming again changes nothing.
    QJsonObject todo = todos(state).at(i).toObject();
    todo.insert("event_status", 1);
    todo.insert("task_status", "completed");
    todos(state)[i] = todo;
    return ok();
}

// "/api/admin/common/event/reminds/<id>/cats/<cat>/confirm"; the reminder is done
// once every one of its cats is. Also "<id>/status" and "<id>/assign".
Answer confirmCat(State &state, const RecordedRequest &r)
{
    // One wildcard route serves three actions, told apart by the number of parts: two for
    // "<id>/status" and "<id>/assign", four for "<id>/cats/<cat>/confirm".
    const QStringList parts = r.rest.split(u'/');
    if (parts.size() == 2 && (parts.at(1) == u"status" || parts.at(1) == u"assign")) {
        const qsizetype i = todoIndex(state, idOf(parts.at(0)));
        if (i < 0)
            return notFound();
        QJsonObject todo = todos(state).at(i).toObject();
        const QJsonObject body = r.jsonObject();
        if (parts.at(1) == u"status") {
            const QString status = body.value("task_status").toString();
            todo.insert("task_status", status);
            // The event status follows the task status: completed and cancelled both close the
            // to-do with 1. Any other status sets 0, which also reopens one that was closed.
            todo.insert("event_status", status == u"completed" || status == u"cancelled" ? 1 : 0);
        } else {
            // A null assignee is stored as null. When the body lacks the key the value is
            // undefined, and Qt's insert then removes the key from the to-do.
            todo.insert("assignee_id", body.value("assignee_id"));
        }
        todos(state)[i] = todo;
        return ok();
    }
    if (parts.size() != 4 || parts.at(1) != u"cats" || parts.at(3) != u"confirm")
        return notFound();
    const qsizetype i = todoIndex(state, idOf(parts.at(0)));
    const auto cat = idOf(parts.at(2));
    if (i < 0 || !cat)
        return notFound();
    QJsonObject todo = todos(state).at(i).toObject();
    QJsonArray done = todo.value("completed_cat_ids").toArray();
    // Confirming a cat twice leaves one entry, so a repeated request does no harm.
    if (!done.contains(*cat))
        done.append(*cat);
    todo.insert("completed_cat_ids", done);
    // With cats 5 and 8, confirming 5 leaves this false and the to-do open; confirming 8 then
    // makes it true. For a to-do without cats it stays true, so a single confirmation finishes it.
    bool all = true;
    for (const QJsonValue &c : todo.value("cats").toArray())
        all = all && done.contains(c.toObject().value("cat_id").toInteger());
    if (all) {
        todo.insert("event_status", 1);
        todo.insert("task_status", "completed");
    }
    todos(state)[i] = todo;
    return ok();
}

Answer listWeighings(State &state, const RecordedRequest &r)
{
    // Only the form of the id is checked here; whether such a cat exists is not asked.
    const auto cat = idOf(r.rest);
    if (!cat)
        return notFound();
    QJsonArray out;
    for (const QJsonObject &w : standin::weighingsOf(state, *cat))
        out.append(w);
    return ok(out);
}

Answer addWeighing(State &state, const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    // One time is shared by all the weighings of a request, even when they are of several cats.
    const qint64 at = body.value("created_at").toInteger();
    // Rows are collected here first and stored only after the whole request has been read, so one
    // bad row refuses the request and leaves the table untouched.
    QJsonArray added;
    for (const QJsonValue &v : body.value("weights").toArray()) {
        const QJsonObject w = v.toObject();
        const qint64 cat = w.value("id").toInteger();
        bool ok = false;
        // The weight must come as text: "4200" is accepted, while the JSON number 4200 reads as an
        // empty string and is refused. The row's "id" is the cat's; the weighing gets its own
        // below.
        const double grams = w.value("weight").toString().toDouble(&ok);
        if (cat < 1 || !ok || grams <= 0)
            return Answer::json(QJsonObject{{"message", QStringLiteral("体重不对")}}, 400);
        added.append(QJsonObject{{"id", standin::nextId(state, QStringLiteral("weight"), 300001)},
                                 {"cat_id", cat},
                                 {"weight", w.value("weight")},
                                 {"created_at", at}});
    }
    for (const QJsonValue &v : added)
        standin::table(state, QStringLiteral("weights")).append(v);
    return ok();
}

// "/api/admin/cat/weights/<id>/delete"
Answer deleteWeighing(State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    // Only the exact shape "<id>/delete" gives an id. Everything else falls through to the 404
    // below.
    const auto id = parts.size() == 2 && parts.at(1) == u"delete" ? idOf(parts.at(0)) : std::nullopt;
    QJsonArray &weights = standin::table(state, QStringLiteral("weights"));
    const qsizetype at = id ? standin::indexById(weights, *id) : -1;
    if (at < 0)
        return notFound();
    weights.removeAt(at);
    return ok();
}

// Presses of the storefront's modules, counted per page: the default home page's modules
// have been pressed (the banner far less than the rest); any other page, and every page
// made since, has no presses yet.
Answer decorClicks(State &state, const RecordedRequest &r)
{
    const qint64 page = r.queryValue("shop_id").toLongLong();
    if (page < 1)
        return Answer::json(QJsonObject{{"message", QStringLiteral("缺少店铺")}}, 400);
    // The "shop_id" of the query is looked up among the decorated pages, so here it means a page.
    // This 404 also carries a "code" in its body, which notFound leaves out.
    if (standin::indexById(standin::decoratedPageRows(state), page) < 0)
        return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("页面不存在")}}, 404);
    QJsonObject modules;
    // The first module is counted per item, 420 and 380, and the others by one total. Any other
    // page that exists gets an empty "modules" object, so the key is present either way.
    if (page == 10)
        modules = QJsonObject{{"1", QJsonObject{{"items", QJsonObject{{"0", 420}, {"1", 380}}}}},
                              {"2", QJsonObject{{"total", 12}}},
                              {"3", QJsonObject{{"total", 1234}}},
                              {"idx:3", QJsonObject{{"total", 0}}}};
    return ok(QJsonObject{{"days", 7}, {"modules", modules}});
}

// ---- cat goods ----

std::optional<QJsonObject> shopGoods(State &state, qint64 id)
{
    // Serves as a lookup and as the check that an item exists: catGoods and linkGoods refuse an id
    // that gives nothing here.
    for (const QJsonValue &v : standin::sampleGoods(state))
        if (v.toObject().value("id").toInteger() == id)
            return v.toObject();
    return std::nullopt;
}

// A record's extra may be stored as a map or as JSON text, and linkGoods turns it into text. Code
// that reads diet fields should go through here; a missing or unreadable extra gives an empty
// object.
QJsonObject extraOf(const QJsonObject &record)
{
    const QJsonValue extra = record.value("extra");
    if (extra.isObject())
        return extra.toObject();
    return QJsonDocument::fromJson(extra.toString().toUtf8()).object();
}

// The diet records of a cat, newest first.
QList<QJsonObject> dietRecords(State &state, qint64 cat)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : records(state)) {
        const QJsonObject r = v.toObject();
        // Being of event 3 is not enough: a diet record must also name a "food_kind", so a plain
        // feeding note stays out of the goods and the summaries. Prepending reverses the table's
        // order, so newest means stored last; the event date plays no part.
        if (r.value("event_id").toInteger() == 3 && recordHasCat(r, cat) && extraOf(r).contains("food_kind"))
            out.prepend(r);
    }
    return out;
}

QJsonObject goodsEntry(const QJsonObject &goods, const char *source)
{
    // The whole goods item goes out, with its id repeated as "goods_id" and the source telling how
    // it got there: "diet" or "manual".
    QJsonObject e = goods;
    e.insert("goods_id", goods.value("id"));
    e.insert("source", QString::fromLatin1(source));
    return e;
}

QJsonArray &manualGoods(State &state)
{
    return standin::table(state, QStringLiteral("cat_goods"));
}

// "/api/admin/cats/<cat>/goods[/<goods id>]": the cat and what follows it.
Answer catGoods(State &state, qint64 cat, const QString &tail, const RecordedRequest &r)
{
    if (r.method == "GET") {
        if (!tail.isEmpty())
            return notFound();
        QJsonArray eat, use;
        // Remembers the items found through diet records. It must be complete before the
        // hand-attached goods are read, because those give way to it. It also keeps an item linked
        // by several records to one entry.
        QSet<qint64> dietEat;
        for (const QJsonObject &rec : dietRecords(state, cat)) {
            const qint64 gid = extraOf(rec).value("food_goods_id").toInteger();
            // A record that isn't linked reads as id 0. A linked item that the shop no longer has
            // is passed over as well.
            const auto g = shopGoods(state, gid);
            if (g && !dietEat.contains(gid)) {
                dietEat.insert(gid);
                eat.append(goodsEntry(*g, "diet"));
            }
        }
        for (const QJsonValue &v : manualGoods(state)) {
            const QJsonObject m = v.toObject();
            const qint64 gid = m.value("goods_id").toInteger();
            const QString kind = m.value("kind").toString();
            if (m.value("cat_id").toInteger() != cat)
                continue;
            // An item attached by hand as eaten is dropped when a diet record already brought it,
            // so it appears once, as "diet". The same item attached as used is still listed under
            // "use".
            if (const auto g = shopGoods(state, gid); g && !(kind == u"eat" && dietEat.contains(gid)))
                (kind == u"eat" ? eat : use).append(goodsEntry(*g, "manual"));
        }
        return ok(QJsonObject{{"eat", eat}, {"use", use}});
    }
    if (r.method == "POST") {
        const QJsonObject body = r.jsonObject();
        const qint64 gid = body.value("goods_id").toInteger();
        const QString kind = body.value("kind").toString();
        // Checked before anything is stored, so the table holds only the kinds "eat" and "use"
        // from here. The GET branch relies on that when it puts whatever isn't "eat" under "use".
        if (!tail.isEmpty() || !shopGoods(state, gid) || (kind != u"eat" && kind != u"use"))
            return Answer::json(QJsonObject{{"message", QStringLiteral("商品或用途不对")}}, 400);
        const QJsonObject entry{{"cat_id", cat}, {"goods_id", gid}, {"kind", kind}};
        // Whole entries are compared, so attaching the same item twice for the same purpose keeps
        // one row. The DELETE branch matches the same way: the three keys and their types must
        // stay alike in both places.
        if (!manualGoods(state).contains(entry))
            manualGoods(state).append(entry);
        return ok(QJsonObject{});
    }
    // The tail begins with a slash, so "/12" gives 12. An empty tail gives no id and ends in the
    // 404 below.
    const auto gid = idOf(tail.mid(1));
    if (r.method != "DELETE" || !tail.startsWith(u'/') || !gid)
        return notFound();
    // The purpose comes from the query, and only the row for that purpose is removed. When nothing
    // matches, the answer is still a success.
    const QJsonObject entry{{"cat_id", cat}, {"goods_id", *gid}, {"kind", r.queryValue("kind")}};
    QJsonArray &list = manualGoods(state);
    // Walks backwards, so removing a row doesn't shift the ones still to be looked at.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list.at(i).toObject() == entry)
            list.removeAt(i);
    return ok(QJsonObject{});
}

// "/api/admin/cat/record/<id>/link-goods"
Answer linkGoods(State &state, const RecordedRequest &r)
{
    const auto id = idOf(r.rest.section(u'/', 0, 0));
    const qint64 gid = r.jsonObject().value("goods_id").toInteger();
    // For "15/link-goods" the first section is the id and the rest must be exactly "link-goods".
    // An item that isn't in the shop gives the same 404 as a malformed path.
    if (!id || r.rest.section(u'/', 1) != u"link-goods" || !shopGoods(state, gid))
        return notFound();
    const qsizetype at = standin::indexById(records(state), *id);
    if (at < 0)
        return notFound();
    QJsonObject stored = records(state).at(at).toObject();
    // Starts from the stored extra so that brand, name, proteins and reminder settings are kept. A
    // link made earlier is replaced.
    QJsonObject extra = extraOf(stored);
    extra.insert("food_goods_id", gid);
    stored.insert("extra", QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact)));
    records(state)[at] = stored;
    return ok(QJsonObject{});
}

// One food a record names, as the summaries list the current foods: the shop's goods item
// offered when the food's brand names one and the record is not linked yet.
QJsonObject currentFood(State &state, const QJsonObject &rec)
{
    const QJsonObject extra = extraOf(rec);
    const QString brand = extra.value("food_brand").toString();
    QJsonObject food{{"record_id", QString::number(rec.value("id").toInteger())},
                     {"brand", brand},
                     {"name", extra.value("food_name").toString()},
                     {"kind", extra.value("food_kind")},
                     {"proteins", extra.value("food_proteins")},
                     {"at", rec.value("event_date").toInteger(QDateTime::currentMSecsSinceEpoch())}};
    if (extra.contains("food_custom"))
        food.insert("custom", extra.value("food_custom"));
    // A record that is linked gets its goods id and never a hint. Otherwise the first item with
    // the same brand and status 1 is offered, and the search stops there. Without a brand nothing
    // is offered.
    if (extra.contains("food_goods_id")) {
        food.insert("goods_id", extra.value("food_goods_id"));
    } else if (!brand.isEmpty()) {
        for (const QJsonValue &g : standin::sampleGoods(state))
            if (g.toObject().value("brand").toString() == brand && g.toObject().value("status").toInt() == 1) {
                food.insert("link_hint", goodsEntry(g.toObject(), "diet"));
                break;
            }
    }
    return food;
}

// Which food a record names: its brand and name, or what a homemade meal held.
QString foodKey(const QJsonObject &rec)
{
    const QJsonObject extra = extraOf(rec);
    // Proteins and custom foods are part of the key so that homemade meals, which may have no
    // brand or name, stay apart: one of beef alone gives "||beef". The order within the lists
    // matters, as they are joined as they stand.
    QStringList parts{extra.value("food_brand").toString(), extra.value("food_name").toString()};
    for (const char *key : {"food_proteins", "food_custom"})
        for (const QJsonValue &v : extra.value(QLatin1String(key)).toArray())
            parts << v.toString();
    return parts.join(u'|');
}

// How often each protein and custom food was fed, with the newest use of each.
struct DietCounts {
    // In each pair the first number counts the uses and the second is the newest time in
    // milliseconds.
    QMap<QString, std::pair<int, qint64>> proteins, custom;
    // The newest time over all the records counted. 0 means there were none, and the summaries
    // then leave "current_anchor_at" out.
    qint64 anchor = 0;
};

DietCounts countDiet(const QList<QJsonObject> &recs)
{
    DietCounts counts;
    for (const QJsonObject &rec : recs) {
        const QJsonObject extra = extraOf(rec);
        // Falls back from the event date to the creation time and then to now, so a record without
        // dates still counts.
        const qint64 at = rec.value("event_date").toInteger(rec.value("created_at").toInteger(QDateTime::currentMSecsSinceEpoch()));
        counts.anchor = std::max(counts.anchor, at);
        for (const QJsonValue &p : extra.value("food_proteins").toArray()) {
            // A protein met for the first time starts at count 0 and time 0. Records at times 300
            // and 100 take it to (1, 300) and then (2, 300): the count grows while the newest time
            // stays.
            auto &e = counts.proteins[p.toString()];
            e = {e.first + 1, std::max(e.second, at)};
        }
        for (const QJsonValue &c : extra.value("food_custom").toArray()) {
            auto &e = counts.custom[c.toString()];
            e = {e.first + 1, std::max(e.second, at)};
        }
    }
    return counts;
}

QJsonArray statsOf(const QMap<QString, std::pair<int, qint64>> &counts, const char *key)
{
    QJsonArray out;
    // A QMap walks in key order, so the rows come out sorted by code or name and not by how often
    // each was fed.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.append(QJsonObject{{QLatin1String(key), it.key()}, {"count", it->first}, {"last_at", it->second}});
    return out;
}

// The current foods of each asked cat: its newest diet record per food.
Answer dietSummary(State &state, const RecordedRequest &r)
{
    QJsonArray cats;
    for (const QString &part : r.queryValue("cat_ids").split(u',', Qt::SkipEmptyParts)) {
        const auto cat = idOf(part.trimmed());
        if (!cat)
            continue;
        QJsonArray current;
        QSet<QString> seen;
        const QList<QJsonObject> recs = dietRecords(state, *cat);
        for (const QJsonObject &rec : recs) {
            const QJsonObject extra = extraOf(rec);
            // Here brand and name alone make the key, so records of one food that list different
            // proteins count as one, and the record met first stands for it. planDietSummary tells
            // them apart through foodKey.
            const QString key = extra.value("food_brand").toString() + u'|' + extra.value("food_name").toString();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            current.append(currentFood(state, rec));
        }
        // Counts every diet record of the cat, including those skipped above as repeats of a
        // current food.
        const DietCounts counts = countDiet(recs);
        QJsonObject summary{{"cat_id", QString::number(*cat)},
                            {"current", current},
                            {"proteins", statsOf(counts.proteins, "code")},
                            {"custom", statsOf(counts.custom, "name")}};
        if (counts.anchor > 0)
            summary.insert("current_anchor_at", counts.anchor);
        cats.append(summary);
    }
    return ok(QJsonObject{{"cats", cats}});
}

// "/api/admin/cat/planes/<id>/diet/summary": the diet of a plan's kittens, from their records:
// the uses of each protein and custom food over the litter (with how many kittens had each
// custom food), one row of protein counts per kitten, and the foods the kittens eat now with
// how many of them eat each.
Answer planDietSummary(State &state, const RecordedRequest &r)
{
    const QStringList parts = r.rest.split(u'/');
    // The route takes everything below "planes/", so only the exact shape "12/diet/summary" gives
    // a plan id; the rest ends in the 404.
    const auto plan = parts.size() == 3 && parts.at(1) == u"diet" && parts.at(2) == u"summary" ? idOf(parts.at(0)) : std::nullopt;
    const QJsonArray &plans = standin::table(state, QStringLiteral("plans"));
    const qsizetype at = plan ? standin::indexById(plans, *plan) : -1;
    if (at < 0)
        return notFound();
    QJsonArray catIds, matrix, current;
    QList<QJsonObject> all;
    QMap<QString, int> covered;
    QMap<QString, std::pair<QJsonObject, int>> eaten; // food key → its newest record, how many kittens eat it
    // Keeps the foods in the order they were first met, which the map, sorted by key, can't do.
    QStringList order;
    for (const QJsonValue &k : plans.at(at).toObject().value("cats").toArray()) {
        const qint64 cat = k.toObject().value("id").toInteger();
        catIds.append(QString::number(cat));
        const QList<QJsonObject> recs = dietRecords(state, cat);
        all << recs;
        const DietCounts counts = countDiet(recs);
        QJsonObject row;
        for (auto it = counts.proteins.cbegin(); it != counts.proteins.cend(); ++it)
            row.insert(it.key(), it->first);
        // A kitten without diet records still gets its row, with empty counts, so the matrix has
        // one row for each cat in "cat_ids".
        matrix.append(QJsonObject{{"cat_id", QString::number(cat)}, {"counts", row}});
        for (auto it = counts.custom.cbegin(); it != counts.custom.cend(); ++it)
            covered[it.key()] += 1;
        // Starts anew for each kitten, so a kitten adds at most 1 to a food however many of its
        // records name it.
        QSet<QString> seen;
        for (const QJsonObject &rec : recs) { // newest first
            const QString key = foodKey(rec);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            auto found = eaten.find(key);
            if (found == eaten.end()) {
                eaten.insert(key, {rec, 1});
                order << key;
            } else {
                found->second += 1;
                // Among the kittens that eat a food, the record with the latest event date stands
                // for it; on equal dates the one met first stays.
                if (rec.value("event_date").toInteger() > found->first.value("event_date").toInteger())
                    found->first = rec;
            }
        }
    }
    // The food most of the litter eats first.
    std::stable_sort(order.begin(), order.end(),
                     [&eaten](const QString &a, const QString &b) { return eaten.value(a).second > eaten.value(b).second; });
    for (const QString &key : std::as_const(order)) {
        QJsonObject food = currentFood(state, eaten.value(key).first);
        food.insert("cats", eaten.value(key).second);
        current.append(food);
    }
    // Counted anew over the whole litter's records, so "count" adds up the kittens' uses and
    // "last_at" is the newest among them all.
    const DietCounts counts = countDiet(all);
    QJsonArray custom = statsOf(counts.custom, "name");
    for (qsizetype i = 0; i < custom.size(); ++i) {
        QJsonObject c = custom.at(i).toObject();
        c.insert("cats_covered", covered.value(c.value("name").toString()));
        custom[i] = c;
    }
    QJsonObject summary{{"plane_id", QString::number(*plan)}, {"cat_ids", catIds}, {"proteins", statsOf(counts.proteins, "code")},
                        {"matrix", matrix}, {"custom", custom}, {"current", current}};
    if (counts.anchor > 0)
        summary.insert("current_anchor_at", counts.anchor);
    return ok(summary);
}

void install(LoopbackServer &server, State &state)
{
    // Turns a route function into the handler the server takes. The state is held by reference and
    // must outlive the routes; the function pointer is copied, as the parameter is gone once this
    // returns.
    const auto with = [&state](Answer (*route)(State &, const RecordedRequest &)) {
        return [&state, route](const RecordedRequest &r) { return route(state, r); };
    };
    server.on("GET", QStringLiteral("/api/admin/common/events"), [&state](const RecordedRequest &) { return ok(eventTypes(state)); });
    server.on("GET", QStringLiteral("/api/admin/cat/record/v2"), with(listRecords));
    server.on("POST", QStringLiteral("/api/admin/cat/record/v2"), with(createRecord));
    server.on("PUT", QStringLiteral("/api/admin/cat/record/*"), with(updateRecord));
    server.on("GET", QStringLiteral("/api/admin/cat/record/v2/*"), with(oneRecord));
    server.on("DELETE", QStringLiteral("/api/admin/cat/*"), with(deleteRecord));
    server.on("GET", QStringLiteral("/api/admin/cats/parent-bound"), with(parentBound));
    server.on("GET", QStringLiteral("/api/admin/common/event/reminds"), with(pending));
    server.on("PUT", QStringLiteral("/api/admin/common/event/confirm/*"), with(confirmWhole));
    server.on("PUT", QStringLiteral("/api/admin/common/event/reminds/*"), with(confirmCat));
    server.on("GET", QStringLiteral("/api/admin/decor/clicks"), with(decorClicks));
    server.on("GET", QStringLiteral("/api/admin/cat/planes/weights/cat/*"), with(listWeighings));
    server.on("POST", QStringLiteral("/api/admin/cat/planes/weights/cat"), with(addWeighing));
    server.on("DELETE", QStringLiteral("/api/admin/cat/weights/*"), with(deleteWeighing));
    // Longer prefixes than the cats and upload areas' "/api/admin/cats/*".
    state.perCat.append([&server, &state](qint64 cat) {
        const QString base = QStringLiteral("/api/admin/cats/") + QString::number(cat) + QStringLiteral("/goods");
        const auto route = [&state, cat, base](const RecordedRequest &r) {
            // What follows the base is the tail: empty for the plain address, "/12" when goods
            // item 12 is named. catGoods relies on that leading slash.
            return catGoods(state, cat, r.path.mid(base.size()), r);
        };
        server.on("GET", base, route);
        server.on("POST", base, route);
        server.on("DELETE", base + QStringLiteral("/*"), route);
    });
    server.on("POST", QStringLiteral("/api/admin/cat/record/*"), with(linkGoods));
    server.on("GET", QStringLiteral("/api/admin/cat/diet/summary"), with(dietSummary));
    // Longer than the cats area's "/api/admin/cat/*" and shorter than the breeding area's plan routes.
    server.on("GET", QStringLiteral("/api/admin/cat/planes/*"), with(planDietSummary));
}

// Constructing this object during static initialisation hands over the area's name and install;
// nothing else here calls install, so without it none of these routes would be set up from this
// code.
const standin::Area registered("care", install);
} // namespace
