/*
 * Converts reminder records between JSON and structs, and builds the JSON body for a new reminder.
 * The helpers at the top split keys into required ones, which throw when they are missing or of
 * the wrong kind, and optional ones, which may stay empty. EventReminderWithCats reads its cats
 * through Cat and its care records through LinkedRecordBrief, so a throw from either ends the
 * whole read. Each record is filled in a local variable and returned at the end, so a caller never
 * sees a half-read one.
 */
#include "shared/domain/reminders/event_reminder.h"

#include "shared/domain/common/json_read.h"

#include <QJsonArray>

namespace {

// Every JSON number passes isDouble, whole or not. The kind check must come before the
// dereference, because truncated returns an optional and a missing key has no number to put in it.
qint64 requiredInt(const QJsonObject &json, const char *key)
{
    const QString k = QLatin1String(key);
    const QJsonValue v = json.value(k);
    if (!v.isDouble())
        jsonread::throwKind(k, v, "int");
    return *jsonread::truncated(json, k);
}

QString requiredText(const QJsonObject &json, const char *key)
{
    return jsonread::requiredText(json, QLatin1String(key));
}

// Unlike requiredInt, this hands the optional on, so the caller can tell a missing number from 0.
std::optional<qint64> optionalInt(const QJsonObject &json, const char *key)
{
    return jsonread::truncated(json, QLatin1String(key));
}

std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    return jsonread::text(json, QLatin1String(key));
}

using jsonread::orNull;

} // namespace

// Only the cat's name may be missing; without an id, a cat id or a day the record is refused.
LinkedRecordBrief LinkedRecordBrief::fromJson(const QJsonObject &json)
{
    LinkedRecordBrief r;
    r.id = requiredInt(json, "id");
    r.catId = requiredInt(json, "cat_id");
    r.catName = optionalText(json, "cat_name");
    r.eventDate = requiredInt(json, "event_date");
    return r;
}

QJsonObject LinkedRecordBrief::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("cat_id"), catId},
            {QStringLiteral("cat_name"), orNull(catName)},
            {QStringLiteral("event_date"), eventDate}};
}

EventReminderWithCats EventReminderWithCats::fromJson(const QJsonObject &json)
{
    EventReminderWithCats r;
    r.id = requiredInt(json, "id");
    r.adminId = requiredInt(json, "admin_id");
    r.name = requiredText(json, "name");
    r.desc = optionalText(json, "desc");
    r.icon = requiredText(json, "icon");
    r.eventTime = requiredInt(json, "event_time");
    r.notifyTime = optionalInt(json, "notify_time");
    r.needRemind = requiredInt(json, "need_remind");
    r.eventStatus = requiredInt(json, "event_status");
    r.eventId = optionalInt(json, "event_id");
    r.catIds = optionalText(json, "cat_ids");
    // An absent list leaves the field empty, while an empty list is stored as a list with no ids.
    // toJson keeps the two apart as null and [].
    if (const auto done = jsonread::list(json, QStringLiteral("completed_cat_ids"))) {
        QList<qint64> ids;
        for (const QJsonValue &e : *done) {
            // One entry that is not a number fails the whole reminder; it is not skipped.
            if (!e.isDouble())
                jsonread::throwKind(QStringLiteral("completed_cat_ids"), e, "int");
            // A number that integerOf cannot turn into an integer is stored as 0, so the list
            // keeps its length and order.
            ids.append(jsonread::integerOf(e).value_or(0));
        }
        r.completedCatIds = ids;
    }
    // Follows the same rule as the completed ids: no list and an empty list remain different.
    if (const auto cats = jsonread::list(json, QStringLiteral("cats"))) {
        QList<Cat> list;
        for (const QJsonObject &c : jsonread::maps(*cats, QStringLiteral("cats")))
            list.append(Cat::fromJson(c));
        r.cats = list;
    }
    r.status = requiredText(json, "status");
    r.extra = jsonread::object(json, QStringLiteral("extra"));
    r.assigneeId = optionalInt(json, "assignee_id");
    r.creatorId = optionalInt(json, "creator_id");
    r.taskStatus = optionalText(json, "task_status");
    r.priority = optionalText(json, "priority");
    r.totalStages = optionalInt(json, "total_stages");
    r.completedStages = optionalInt(json, "completed_stages");
    for (const QJsonObject &o : jsonread::mapList(json, QStringLiteral("linked_records")))
        r.linkedRecords.append(LinkedRecordBrief::fromJson(o));
    // The count is taken from its own key and not from the size of linkedRecords, so the two may
    // differ. It is 0 when not given.
    r.linkedCount = optionalInt(json, "linked_count").value_or(0);
    return r;
}

// Mirrors fromJson key for key. Optional values without content become null, so no key is ever
// left out.
QJsonObject EventReminderWithCats::toJson() const
{
    QJsonValue doneIds(QJsonValue::Null);
    if (completedCatIds) {
        QJsonArray a;
        for (qint64 id : *completedCatIds)
            a.append(id);
        doneIds = a;
    }
    QJsonValue catList(QJsonValue::Null);
    if (cats) {
        QJsonArray a;
        for (const Cat &c : *cats)
            a.append(c.toJson());
        catList = a;
    }
    // Always written as an array, empty when there are no linked records, because this field is
    // not optional in the struct.
    QJsonArray linked;
    for (const LinkedRecordBrief &l : linkedRecords)
        linked.append(l.toJson());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("admin_id"), adminId},
            {QStringLiteral("name"), name},
            {QStringLiteral("desc"), orNull(desc)},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("event_time"), eventTime},
            {QStringLiteral("notify_time"), orNull(notifyTime)},
            {QStringLiteral("need_remind"), needRemind},
            {QStringLiteral("event_status"), eventStatus},
            {QStringLiteral("event_id"), orNull(eventId)},
            {QStringLiteral("cat_ids"), orNull(catIds)},
            {QStringLiteral("completed_cat_ids"), doneIds},
            {QStringLiteral("cats"), catList},
            {QStringLiteral("status"), status},
            {QStringLiteral("extra"), orNull(extra)},
            {QStringLiteral("assignee_id"), orNull(assigneeId)},
            {QStringLiteral("creator_id"), orNull(creatorId)},
            {QStringLiteral("task_status"), orNull(taskStatus)},
            {QStringLiteral("priority"), orNull(priority)},
            {QStringLiteral("total_stages"), orNull(totalStages)},
            {QStringLiteral("completed_stages"), orNull(completedStages)},
            {QStringLiteral("linked_records"), linked},
            {QStringLiteral("linked_count"), linkedCount}};
}

// Here "cats" holds bare ids, whereas the same key in EventReminderWithCats holds whole cat maps.
// "extra" is always written as an object, even when it is empty.
QJsonObject EventReminderRequest::toJson() const
{
    QJsonArray catList;
    for (qint64 id : cats)
        catList.append(id);
    return {{QStringLiteral("event_date"), eventDate},
            {QStringLiteral("remind_date"), orNull(remindDate)},
            {QStringLiteral("need_remind"), needRemind},
            {QStringLiteral("name"), name},
            {QStringLiteral("desc"), orNull(desc)},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("cats"), catList},
            {QStringLiteral("event_id"), orNull(eventId)},
            {QStringLiteral("extra"), extra},
            {QStringLiteral("assignee_id"), orNull(assigneeId)},
            {QStringLiteral("priority"), orNull(priority)}};
}
