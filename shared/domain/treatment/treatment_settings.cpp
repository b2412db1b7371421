#include "shared/domain/treatment/treatment_settings.h"

#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/treatment/treatment_readers.h"

using namespace treatment;

TreatmentSettings TreatmentSettings::fromJson(const QJsonValue &value)
{
    QJsonObject m = _map(value);
    const QJsonValue inner = m.value(QLatin1String("settings"));
    if (inner.isObject() && !m.contains(QLatin1String("room_group")))
        m = inner.toObject();
    TreatmentSettings s;
    s.roomGroup = _str(m.value(QLatin1String("room_group"))).value_or(QStringLiteral("房间"));
    s.newbornFollowMother = _bool(m.value(QLatin1String("newborn_follow_mother")), true);
    if (m.contains(QLatin1String("feature_group")))
        s.featureGroup = _str(m.value(QLatin1String("feature_group")));
    s.ticketTail = _str(m.value(QLatin1String("ticket_tail")));
    s.roomOrder = intList(m.value(QLatin1String("room_order")));
    return s;
}

QJsonObject TreatmentSettings::toJson() const
{
    QJsonObject o;
    o.insert(QLatin1String("room_group"), roomGroup);
    o.insert(QLatin1String("newborn_follow_mother"), newbornFollowMother);
    o.insert(QLatin1String("feature_group"), jsonread::orNull(featureGroup));
    const QString tail = ticketTail ? text::trim(*ticketTail) : QString();
    o.insert(QLatin1String("ticket_tail"), tail.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(tail));
    return o;
}

TreatmentSettings TreatmentSettings::copyWith(const Changes &c) const
{
    TreatmentSettings s = *this;
    if (c.roomGroup)
        s.roomGroup = *c.roomGroup;
    if (c.newbornFollowMother)
        s.newbornFollowMother = *c.newbornFollowMother;
    if (c.featureGroup)
        s.featureGroup = c.featureGroup;
    if (c.ticketTail)
        s.ticketTail = c.ticketTail;
    if (c.clearFeatureGroup)
        s.featureGroup.reset();
    if (c.clearTicketTail)
        s.ticketTail.reset();
    return s;
}
