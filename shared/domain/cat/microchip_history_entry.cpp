/*
 * Turns loosely shaped JSON into earlier chips: listFrom unwraps and filters the list, and
 * fromJson reads one map without judging it.
 */
#include "shared/domain/cat/microchip_history_entry.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

MicrochipHistoryEntry MicrochipHistoryEntry::fromJson(const QJsonObject &json)
{
    MicrochipHistoryEntry e;
    // A chip number sent as a JSON number is taken in its text form; an absent one becomes empty,
    // which listFrom takes as the sign to drop the entry.
    e.microchipNo = text::trim(jsonread::textFormOrNone(json.value(QStringLiteral("microchip_no"))).value_or(QString()));
    e.implantedAt = CalendarDate::decodeLoose(json.value(QStringLiteral("implanted_at")));
    e.replacedAt = CalendarDate::decodeLoose(json.value(QStringLiteral("replaced_at")));
    return e;
}

QList<MicrochipHistoryEntry> MicrochipHistoryEntry::listFrom(const QJsonValue &value)
{
    QJsonValue v = value;
    // Text that does not decode becomes null and so ends as an empty list at the array test below.
    if (v.isString() && !text::trim(v.toString()).isEmpty())
        v = jsonread::decode(v.toString()).value_or(QJsonValue());
    QList<MicrochipHistoryEntry> out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            continue;
        MicrochipHistoryEntry entry = fromJson(e.toObject());
        if (!entry.microchipNo.isEmpty())
            out << std::move(entry);
    }
    return out;
}
