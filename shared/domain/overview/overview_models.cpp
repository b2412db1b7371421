#include "shared/domain/overview/overview_models.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/species/species_profile.h"

#include <QJsonArray>

namespace {

QString _stringFromJson(const QJsonValue &v)
{
    return json::textOrEmpty(v);
}

// A value that cannot be read as an integer becomes 0, so the caller cannot tell it from a real 0.
// Use _intOrNullFromJson where a missing figure must stay visible.
qint64 _intFromJson(const QJsonValue &v)
{
    return jsonread::lenientInteger(v).value_or(0);
}

// Only an absent value gives nothing. A value that is present but unreadable still goes through
// _intFromJson and comes out as 0.
std::optional<qint64> _intOrNullFromJson(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    return _intFromJson(v);
}

// Accepts two forms: ISO text, converted to local time, and a whole number of epoch milliseconds.
// A string of digits goes to the ISO parser and is never tried as milliseconds.
std::optional<QDateTime> _dateTimeFromJson(const QJsonValue &v)
{
    if (v.isString()) {
        if (const auto t = jsonread::parseIsoDateTime(v.toString()))
            return t->toLocalTime();
        return std::nullopt;
    }
    if (json::isInteger(v)) {
        const qint64 ms = v.toInteger();
        // The limit is 100,000,000 days of 86,400,000 ms on either side of the epoch. The limit
        // itself still passes; one millisecond beyond it counts as no time.
        if (ms > 8'640'000'000'000'000 || ms < -8'640'000'000'000'000)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(ms);
    }
    return std::nullopt;
}

// An absent or unreadable time becomes the clock's present moment, so the record always has a time
// to sort or show. Two reads of the same payload can therefore differ.
QDateTime _dateTimeFromJsonRequired(const QJsonValue &v)
{
    if (const auto t = _dateTimeFromJson(v))
        return *t;
    return Clock::instance().now();
}

std::optional<QDate> _calendarDateFromJson(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    return CalendarDate::decodeLoose(v);
}

// Anything that is not an object turns into an empty map. _nullableMapFromJson below keeps that
// case apart as no value.
QJsonObject _mapFromJson(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

std::optional<QJsonObject> _nullableMapFromJson(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

// Has three results: nothing when the key is absent, the boolean when it is one, and a throw for
// the rest. A 1 or the text "true" is not taken as a boolean.
std::optional<bool> strictBool(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    if (!v.isBool())
        jsonread::throwKind(key, v, "bool?");
    return v.toBool();
}

QJsonValue isoOrNull(const std::optional<QDateTime> &t)
{
    return t ? QJsonValue(jsonread::isoText(*t)) : QJsonValue(QJsonValue::Null);
}

// Writes the day as a date-time at local midnight, because isoText takes a date-time and not a
// bare day.
QJsonValue dayOrNull(const std::optional<QDate> &d)
{
    return d ? QJsonValue(jsonread::isoText(QDateTime(*d, QTime(0, 0)))) : QJsonValue(QJsonValue::Null);
}

using jsonread::orNull;

// Empty text counts as no text, so a blank photo address never becomes a thumbnail.
std::optional<QString> nonEmptyText(const QJsonValue &v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

} // namespace

// ---- CatInfo

CatInfo CatInfo::fromJson(const QJsonObject &json)
{
    CatInfo c;
    c.id = _stringFromJson(json.value(QStringLiteral("id")));
    c.name = _stringFromJson(json.value(QStringLiteral("name")));
    const QJsonValue sex = json.value(QStringLiteral("sex"));
    // An absent sex takes 1, the same as the field's default, while a present but unreadable one
    // becomes 0 through _intFromJson.
    c.sex = json::isAbsent(sex) ? 1 : _intFromJson(sex);
    c.category = _stringFromJson(json.value(QStringLiteral("category")));
    c.thumbnail = _parseThumbFromJson(json);
    return c;
}

// Prefers a non-empty "thumb" and otherwise takes the first entry of "photos". For example, with
// no thumb and photos holding one object whose path is a.jpg, the result is a.jpg.
std::optional<QString> CatInfo::_parseThumbFromJson(const QJsonObject &json)
{
    const QString thumb = _stringFromJson(json.value(QStringLiteral("thumb")));
    if (!thumb.isEmpty())
        return thumb;
    const QJsonValue photos = json.value(QStringLiteral("photos"));
    QJsonArray list;
    if (photos.isString()) {
        if (photos.toString().isEmpty())
            return std::nullopt;
        // The photo list may arrive as JSON text inside a string. Text that does not decode to an
        // array gives no thumbnail and does not fail the cat.
        const std::optional<QJsonValue> decoded = jsonread::decode(photos.toString());
        if (!decoded || !decoded->isArray())
            return std::nullopt;
        list = decoded->toArray();
    } else if (photos.isArray()) {
        list = photos.toArray();
    } else {
        return std::nullopt;
    }
    // first() needs a non-empty array, so this check has to stay ahead of it.
    if (list.isEmpty())
        return std::nullopt;
    // Only the first entry is looked at. If it is blank or of another kind, the result is nothing,
    // even when later photos have an address.
    const QJsonValue first = list.first();
    if (first.isString())
        return nonEmptyText(first);
    if (first.isObject()) {
        const QJsonObject o = first.toObject();
        QJsonValue url = o.value(QStringLiteral("url"));
        // "path" is consulted only when "url" is absent. A url that is present but is not text
        // ends in no thumbnail.
        if (json::isAbsent(url))
            url = o.value(QStringLiteral("path"));
        return nonEmptyText(url);
    }
    return std::nullopt;
}

// The thumbnail is not written, so a cat read back from this JSON has none.
QJsonObject CatInfo::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("sex"), sex},
            {QStringLiteral("category"), category}};
}

// ---- TodoItem

TodoItem TodoItem::fromJson(const QJsonObject &json)
{
    TodoItem t;
    t.id = _stringFromJson(json.value(QStringLiteral("id")));
    t.name = _stringFromJson(json.value(QStringLiteral("name")));
    t.icon = _stringFromJson(json.value(QStringLiteral("icon")));
    t.eventStatus = _intFromJson(json.value(QStringLiteral("event_status")));
    // The event time always gets a value, if need be the present moment, whereas the notify time
    // below may stay empty.
    t.eventTime = _dateTimeFromJsonRequired(json.value(QStringLiteral("event_time")));
    t.notifyTime = _dateTimeFromJson(json.value(QStringLiteral("notify_time")));
    for (const QJsonObject &c : jsonread::mapList(json, QStringLiteral("cats")))
        t.cats.append(CatInfo::fromJson(c));
    t.eventTimeStr = _stringFromJson(json.value(QStringLiteral("event_time_str")));
    t.remindTimeStr = _stringFromJson(json.value(QStringLiteral("remind_time_str")));
    t.desc = _stringFromJson(json.value(QStringLiteral("desc")));
    t.eventId = _intFromJson(json.value(QStringLiteral("event_id")));
    t.totalStages = _intFromJson(json.value(QStringLiteral("total_stages")));
    t.completedStages = _intFromJson(json.value(QStringLiteral("completed_stages")));
    // Kept optional so that no extra data differs from an empty map; toJson writes the first as
    // null. isTreatment relies on this field.
    t.extra = _nullableMapFromJson(json.value(QStringLiteral("extra")));
    return t;
}

// Times go out as ISO text even if they came in as milliseconds. fromJson reads both forms, so the
// output can be read again.
QJsonObject TodoItem::toJson() const
{
    QJsonArray catList;
    for (const CatInfo &c : cats)
        catList.append(c.toJson());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("event_status"), eventStatus},
            {QStringLiteral("event_time"), jsonread::isoText(eventTime)},
            {QStringLiteral("notify_time"), isoOrNull(notifyTime)},
            {QStringLiteral("cats"), catList},
            {QStringLiteral("event_time_str"), eventTimeStr},
            {QStringLiteral("remind_time_str"), remindTimeStr},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("event_id"), eventId},
            {QStringLiteral("total_stages"), totalStages},
            {QStringLiteral("completed_stages"), completedStages},
            {QStringLiteral("extra"), orNull(extra)}};
}

// The test for extra comes first because reading through an empty optional is undefined. The
// source must be exactly the text "treatment", in that case.
bool TodoItem::isTreatment() const
{
    return extra && extra->value(QStringLiteral("source")) == QJsonValue(QStringLiteral("treatment"));
}

std::optional<qint64> TodoItem::treatmentPlanId() const
{
    // Besides filtering out other to-dos, this guarantees that extra holds a map before it is read
    // below.
    if (!isTreatment())
        return std::nullopt;
    const QJsonValue id = extra->value(QStringLiteral("plan_id"));
    // The plan id may be a number or text, so both are brought to text, trimmed and parsed as a
    // decimal: 42 and " 42 " give the same id. A missing key becomes empty text first.
    const QString t = id.isUndefined() ? QString() : json::textForm(id);
    return integer_text::decimal(text::trim(t));
}

// ---- TodoPage

TodoPage TodoPage::fromJson(const QJsonValue &payload)
{
    // Without this check toObject() would turn a wrong payload into an empty map, and the page
    // would look like one with no open to-dos.
    if (!payload.isObject())
        jsonread::throwKind(QStringLiteral("data"), payload, "Map<String, dynamic>");
    const QJsonObject o = payload.toObject();
    // Read for its kind only: the dashboard does not show it.
    (void)jsonread::number(o, QStringLiteral("recheck_done_today"));
    TodoPage page;
    for (const QJsonObject &item : jsonread::mapList(o, QStringLiteral("list")))
        page.items.append(TodoItem::fromJson(item));
    return page;
}

// ---- WorkStatistics

WorkStatistics WorkStatistics::fromJson(const QJsonObject &json)
{
    // Shorthand for the plain counts, where a missing key reads as 0. The figures further down
    // that must tell "not reported" from 0 do not use it.
    auto i = [&json](const char *key) { return _intFromJson(json.value(QLatin1String(key))); };
    WorkStatistics w;
    w.userCount = i("user_count");
    w.userCountToday = i("user_count_today");
    w.queueCount = i("queue_count");
    w.priceCount = i("price_count");
    w.applyDoorCount = i("apply_door_count");
    w.beDoorCount = i("be_door_count");
    w.applyGroomingCount = i("apply_grooming_count");
    w.applyBoardingCount = i("apply_boarding_count");
    w.wishCount = i("wish_count");
    // These three stay empty when the service does not report them, so "unknown" is not mistaken
    // for "off". A wrong kind fails the whole read.
    w.groomingConfigured = strictBool(json, QStringLiteral("grooming_configured"));
    w.boardingConfigured = strictBool(json, QStringLiteral("boarding_configured"));
    w.shopOn = strictBool(json, QStringLiteral("shop_on"));
    w.orderToShip = _intOrNullFromJson(json.value(QStringLiteral("order_to_ship")));
    // The amount is held as text, so no rounding or arithmetic is done on it here.
    w.orderTodayAmount = jsonread::textFormOrNone(json.value(QStringLiteral("order_today_amount")));
    w.orderTodayCount = _intOrNullFromJson(json.value(QStringLiteral("order_today_count")));
    return w;
}

// Every key is written each time; the optional figures appear as null when they have no value.
QJsonObject WorkStatistics::toJson() const
{
    return {{QStringLiteral("user_count"), userCount},
            {QStringLiteral("user_count_today"), userCountToday},
            {QStringLiteral("queue_count"), queueCount},
            {QStringLiteral("price_count"), priceCount},
            {QStringLiteral("apply_door_count"), applyDoorCount},
            {QStringLiteral("be_door_count"), beDoorCount},
            {QStringLiteral("apply_grooming_count"), applyGroomingCount},
            {QStringLiteral("apply_boarding_count"), applyBoardingCount},
            {QStringLiteral("wish_count"), wishCount},
            {QStringLiteral("grooming_configured"), orNull(groomingConfigured)},
            {QStringLiteral("boarding_configured"), orNull(boardingConfigured)},
            {QStringLiteral("shop_on"), orNull(shopOn)},
            {QStringLiteral("order_to_ship"), orNull(orderToShip)},
            {QStringLiteral("order_today_amount"), orNull(orderTodayAmount)},
            {QStringLiteral("order_today_count"), orNull(orderTodayCount)}};
}

// ---- BreedingPlan

BreedingPlan BreedingPlan::fromJson(const QJsonObject &json)
{
    BreedingPlan p;
    p.id = _stringFromJson(json.value(QStringLiteral("id")));
    // A missing parent leaves the field empty, which is not the same as a CatInfo with blank
    // fields.
    if (const auto m = jsonread::object(json, QStringLiteral("mother")))
        p.mother = CatInfo::fromJson(*m);
    if (const auto f = jsonread::object(json, QStringLiteral("father")))
        p.father = CatInfo::fromJson(*f);
    p.status = _intFromJson(json.value(QStringLiteral("status")));
    p.expectedProductionDays = _intFromJson(json.value(QStringLiteral("expected_production_days")));
    p.countdownDay = _intFromJson(json.value(QStringLiteral("countdownDay")));
    p.planeBreedingDate = _calendarDateFromJson(json.value(QStringLiteral("plane_breeding_date")));
    p.statusText = _stringFromJson(json.value(QStringLiteral("statusText")));
    p.statusColor = _mapFromJson(json.value(QStringLiteral("statusColor")));
    p.actualBreedingDate = _calendarDateFromJson(json.value(QStringLiteral("actual_breeding_date")));
    p.actualProductionDate = _calendarDateFromJson(json.value(QStringLiteral("actual_production_date")));
    p.reproductionMode = jsonread::truncated(json, QStringLiteral("reproduction_mode"));
    // Must run after reproduction_mode is read, since the mode selects the default. With 0 days
    // and mode 1 the incubation default is taken; any other mode, or none, takes the other one.
    if (p.expectedProductionDays <= 0)
        p.expectedProductionDays = defaultGestationDaysFor(p.reproductionMode == 1);
    return p;
}

// Looked up on every call, so the answer follows the profile that forMerchant() returns at that
// moment.
qint64 BreedingPlan::defaultGestationDaysFor(bool incubation)
{
    return SpeciesProfileRegistry::forMerchant().breeding().daysFor(incubation).defaultDays;
}

std::optional<QDateTime> BreedingPlan::dueDate() const
{
    if (!actualBreedingDate)
        return std::nullopt;
    // A mating on 1 March with 63 days adds 5,443,200,000 ms and gives 3 May at 00:00. Elapsed
    // time is added, so in a zone whose clock changes in between, the result falls an hour off
    // midnight.
    return QDateTime(*actualBreedingDate, QTime(0, 0)).addMSecs(expectedProductionDays * 86'400'000);
}

// The days are written as local midnights and an absent parent as null. expected_production_days
// carries the default if fromJson put one in, not the figure that was received.
QJsonObject BreedingPlan::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("mother"), mother ? QJsonValue(mother->toJson()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("father"), father ? QJsonValue(father->toJson()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("status"), status},
            {QStringLiteral("expected_production_days"), expectedProductionDays},
            {QStringLiteral("countdownDay"), countdownDay},
            {QStringLiteral("plane_breeding_date"), dayOrNull(planeBreedingDate)},
            {QStringLiteral("statusText"), statusText},
            {QStringLiteral("statusColor"), statusColor},
            {QStringLiteral("actual_breeding_date"), dayOrNull(actualBreedingDate)},
            {QStringLiteral("actual_production_date"), dayOrNull(actualProductionDate)},
            {QStringLiteral("reproduction_mode"), orNull(reproductionMode)}};
}
