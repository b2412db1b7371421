#include "shared/domain/treatment/treatment_room.h"

#include "shared/domain/treatment/treatment_readers.h"

using namespace treatment;

std::optional<TreatmentRoomRef> TreatmentRoomRef::of(const QJsonValue &value)
{
    if (isNone(value))
        return std::nullopt;
    if (!value.isObject()) {
        const std::optional<QString> name = _str(value);
        if (!name)
            return std::nullopt;
        return TreatmentRoomRef{std::nullopt, *name};
    }
    const QJsonObject m = value.toObject();
    const std::optional<QString> name = _str(_pick(m, {"name", "room", "tag_name"}));
    if (!name)
        return std::nullopt;
    return TreatmentRoomRef{_int(_pick(m, {"tag_id", "id"})), *name};
}

TreatmentRoom TreatmentRoom::fromJson(const QJsonObject &outer)
{
    QJsonObject m = outer;
    if (outer.value(QLatin1String("room")).isObject())
        m = outer.value(QLatin1String("room")).toObject();
    else if (outer.value(QLatin1String("tag")).isObject())
        m = outer.value(QLatin1String("tag")).toObject();
    TreatmentRoom r;
    r.tagId = _int(_pick(m, {"tag_id", "id"})).value_or(0);
    r.name = _str(_pick(m, {"name", "tag_name"})).value_or(QString());
    r.count = _int(_pick(m, {"count", "cat_count"})).value_or(0);
    r.medCount = _int(_pick(m, {"med_count", "on_med"})).value_or(0);
    return r;
}

TreatmentTagGroup TreatmentTagGroup::fromJson(const QJsonObject &m)
{
    return {_str(_pick(m, {"name", "group", "group_name"})).value_or(QString())};
}

TreatmentRoomList TreatmentRoomList::fromJson(const QJsonValue &answer)
{
    const QJsonObject m = treatmentUnwrap(answer);
    TreatmentRoomList l;
    l.settings = TreatmentSettings::fromJson(m.value(QLatin1String("settings")));
    l.group = _str(m.value(QLatin1String("group"))).value_or(l.settings.roomGroup);
    for (const QJsonObject &r : _maps(m.value(QLatin1String("rooms"))))
        l.rooms.append(TreatmentRoom::fromJson(r));
    const QJsonObject unassigned = _map(m.value(QLatin1String("unassigned")));
    l.unassignedCount = _int(unassigned.value(QLatin1String("count"))).value_or(0);
    l.unassignedMedCount = _int(unassigned.value(QLatin1String("med_count"))).value_or(0);
    for (const QJsonObject &g : _maps(m.value(QLatin1String("tag_groups"))))
        l.tagGroups.append(TreatmentTagGroup::fromJson(g));
    return l;
}
