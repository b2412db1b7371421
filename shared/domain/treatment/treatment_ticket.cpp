#include "shared/domain/treatment/treatment_ticket.h"

#include "shared/domain/common/json_read.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_readers.h"
#include "shared/domain/treatment/treatment_room.h"

#include <QJsonArray>
#include <algorithm>

using namespace treatment;

using jsonread::orNull;

namespace {
QJsonValue dayOrNull(const std::optional<QDate> &v)
{
    return v ? QJsonValue(TreatmentDates::encode(*v)) : QJsonValue(QJsonValue::Null);
}
} // namespace

std::optional<TreatmentTicketSlot> TreatmentTicketSlot::maybe(const QJsonObject &m)
{
    const std::optional<QDate> due = TreatmentDates::parse(_pick(m, {"due_on", "date", "on"}));
    const std::optional<qint64> seq = _int(_key(m, "seq"));
    if (!due || !seq)
        return std::nullopt;
    return TreatmentTicketSlot{*seq, *due, _bool(_key(m, "must"), true)};
}

QJsonObject TreatmentTicketSlot::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("seq"), seq);
    o.insert(QLatin1String("due_on"), TreatmentDates::encode(dueOn));
    o.insert(QLatin1String("must"), must);
    return o;
}

TreatmentTicketCat TreatmentTicketCat::fromJson(const QJsonObject &m)
{
    TreatmentTicketCat c;
    c.catId = _int(_pick(m, {"cat_id", "id"})).value_or(0);
    c.name = _str(_pick(m, {"name", "cat_name"})).value_or(QString());
    c.sex = _int(_key(m, "sex"));
    c.catNo = _str(_pick(m, {"cat_no", "no"}));
    c.feature = _str(_key(m, "feature"));
    const QJsonValue room = _key(m, "room");
    if (room.isObject()) {
        if (const std::optional<TreatmentRoomRef> ref = TreatmentRoomRef::of(room))
            c.room = ref->name;
    } else {
        c.room = _str(room);
    }
    c.weight = TreatmentCatWeight::maybe(_key(m, "weight"));
    for (const QJsonObject &line : _maps(_key(m, "rx")))
        c.rx.append(RxItem::fromJson(line));
    c.reissuedOn = TreatmentDates::parse(_key(m, "reissued_on"));
    const QJsonValue zero = _key(m, "zero");
    c.zero = !isNone(zero) ? _bool(zero)
                           : std::any_of(c.rx.begin(), c.rx.end(), [](const RxItem &l) { return l.zero; });
    return c;
}

QJsonObject TreatmentTicketCat::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("cat_id"), catId);
    o.insert(QLatin1String("name"), name);
    o.insert(QLatin1String("sex"), orNull(sex));
    o.insert(QLatin1String("cat_no"), orNull(catNo));
    o.insert(QLatin1String("feature"), orNull(feature));
    o.insert(QLatin1String("room"), orNull(room));
    if (weight) {
        QJsonObject w;
        w.insert(QLatin1String("kg"), weight->kg);
        w.insert(QLatin1String("at"), dayOrNull(weight->at));
        o.insert(QLatin1String("weight"), w);
    } else {
        o.insert(QLatin1String("weight"), QJsonValue(QJsonValue::Null));
    }
    QJsonArray lines;
    for (const RxItem &line : rx)
        lines.append(line.toJson());
    o.insert(QLatin1String("rx"), lines);
    o.insert(QLatin1String("reissued_on"), dayOrNull(reissuedOn));
    o.insert(QLatin1String("zero"), zero);
    return o;
}

TreatmentTicket TreatmentTicket::fromJson(const QJsonValue &answer)
{
    QJsonObject m = treatmentUnwrap(answer);
    if (_key(m, "ticket").isObject())
        m = _key(m, "ticket").toObject();
    TreatmentTicket t;
    t.planId = _int(_pick(m, {"plan_id", "treatment_id"}));
    t.recipeId = _int(_key(m, "recipe_id"));
    for (const QJsonObject &s : _maps(_key(m, "slots"))) {
        if (std::optional<TreatmentTicketSlot> slot = TreatmentTicketSlot::maybe(s))
            t.slots.append(*slot);
    }
    std::stable_sort(
        t.slots.begin(), t.slots.end(),
        [](const TreatmentTicketSlot &a, const TreatmentTicketSlot &b) { return a.seq < b.seq; });
    if (t.slots.size() > kMaxDays)
        t.slots.resize(kMaxDays);
    t.title = _str(_key(m, "title")).value_or(QString());
    t.recipeName = _str(_key(m, "recipe_name"));
    t.reason = _str(_key(m, "reason"));
    t.merchantName = _str(_pick(m, {"merchant_name", "mewstead_name"}));
    t.ownerName = _str(_pick(m, {"owner_name", "assignee_name"}));
    const std::optional<QDate> issued = TreatmentDates::parse(_pick(m, {"issued_on", "created_on"}));
    t.issuedOn = issued ? *issued : TreatmentDates::beijingToday();
    if (const std::optional<QDate> start = TreatmentDates::parse(_pick(m, {"start_on", "start"})))
        t.startOn = *start;
    else
        t.startOn = t.slots.isEmpty() ? TreatmentDates::beijingToday() : t.slots.first().dueOn;
    t.endOn = TreatmentDates::parse(_pick(m, {"end_on", "end"}));
    std::optional<qint64> days;
    if (!t.slots.isEmpty())
        days = t.slots.size();
    if (!days)
        days = _int(_pick(m, {"days", "doses", "days_max"}));
    if (!days)
        days = t.endOn ? TreatmentDates::daysBetween(t.startOn, *t.endOn) + 1 : 1;
    t.days = std::clamp<qint64>(*days, 1, kMaxDays);
    t.daysMin = _int(_key(m, "days_min"));
    t.times = strList(_key(m, "times"));
    if (t.times.size() > kMaxTimesPerDay)
        t.times.resize(kMaxTimesPerDay);
    const std::optional<qint64> perDay = _int(_key(m, "times_per_day"));
    t.timesPerDay = std::clamp<qint64>(perDay ? *perDay : (t.times.isEmpty() ? 1 : t.times.size()), 1,
                                       kMaxTimesPerDay);
    t.note = _str(_key(m, "note"));
    t.tail = _str(_key(m, "tail"));
    for (const QJsonObject &c : _maps(_key(m, "cats")))
        t.cats.append(TreatmentTicketCat::fromJson(c));
    return t;
}

QJsonObject TreatmentTicket::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("plan_id"), orNull(planId));
    o.insert(QLatin1String("recipe_id"), orNull(recipeId));
    if (!slots.isEmpty()) {
        QJsonArray list;
        for (const TreatmentTicketSlot &s : slots)
            list.append(s.toJson());
        o.insert(QLatin1String("slots"), list);
    }
    o.insert(QLatin1String("title"), title);
    o.insert(QLatin1String("recipe_name"), orNull(recipeName));
    o.insert(QLatin1String("reason"), orNull(reason));
    o.insert(QLatin1String("merchant_name"), orNull(merchantName));
    o.insert(QLatin1String("owner_name"), orNull(ownerName));
    o.insert(QLatin1String("issued_on"), TreatmentDates::encode(issuedOn));
    o.insert(QLatin1String("start_on"), TreatmentDates::encode(startOn));
    o.insert(QLatin1String("end_on"), TreatmentDates::encode(endOn ? *endOn : lastDay()));
    o.insert(QLatin1String("days"), days);
    o.insert(QLatin1String("days_min"), orNull(daysMin));
    o.insert(QLatin1String("times_per_day"), timesPerDay);
    o.insert(QLatin1String("times"), QJsonArray::fromStringList(timeLabels()));
    o.insert(QLatin1String("note"), orNull(note));
    o.insert(QLatin1String("tail"), orNull(tail));
    QJsonArray list;
    for (const TreatmentTicketCat &c : cats)
        list.append(c.toJson());
    o.insert(QLatin1String("cats"), list);
    return o;
}

QString TreatmentTicket::heading() const
{
    return (recipeName && !recipeName->isEmpty()) ? *recipeName : title;
}

QStringList TreatmentTicket::timeLabels() const
{
    return times.isEmpty() ? defaultTimes(timesPerDay) : times;
}

QStringList TreatmentTicket::defaultTimes(qint64 n)
{
    switch (n < 1 ? 1 : n) {
    case 1:
        return {QStringLiteral("早 8:00")};
    case 2:
        return {QStringLiteral("早 8:00"), QStringLiteral("晚 20:00")};
    case 3:
        return {QStringLiteral("8:00"), QStringLiteral("14:00"), QStringLiteral("20:00")};
    case 4:
        return {QStringLiteral("8:00"), QStringLiteral("12:00"), QStringLiteral("16:00"),
                QStringLiteral("20:00")};
    default:
        break;
    }
    QStringList out;
    for (qint64 i = 1; i <= std::min(n, kMaxTimesPerDay); ++i)
        out.append(QStringLiteral("第 ") + QString::number(i) + QStringLiteral(" 次"));
    return out;
}

QList<QDate> TreatmentTicket::dates() const
{
    QList<QDate> out;
    if (!slots.isEmpty()) {
        for (const TreatmentTicketSlot &s : slots)
            out.append(s.dueOn);
        return out;
    }
    for (qint64 i = 0; i < std::min(days, kMaxDays); ++i)
        out.append(startOn.addDays(i));
    return out;
}

QDate TreatmentTicket::lastDay() const
{
    if (!slots.isEmpty())
        return slots.last().dueOn;
    return days < 1 ? startOn : startOn.addDays(days - 1);
}

qint64 TreatmentTicket::mustDays() const
{
    if (!slots.isEmpty())
        return std::count_if(slots.begin(), slots.end(), [](const TreatmentTicketSlot &s) { return s.must; });
    return std::clamp<qint64>(daysMin.value_or(days), 0, std::max<qint64>(days, 0));
}

bool TreatmentTicket::hasMaybeDays() const
{
    if (!slots.isEmpty())
        return std::any_of(slots.begin(), slots.end(), [](const TreatmentTicketSlot &s) { return !s.must; });
    return mustDays() < days;
}
