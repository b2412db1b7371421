#include "shared/domain/treatment/treatment_settings.h"

#include "shared/core/json/ordered_json.h"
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

ojson::Map TreatmentSettings::toOrderedJson() const
{
    ojson::Map o;
    o.insert(QStringLiteral("room_group"), roomGroup);
    o.insert(QStringLiteral("newborn_follow_mother"), newbornFollowMother);
    o.insert(QStringLiteral("feature_group"), featureGroup ? ojson::Value(*featureGroup) : ojson::Value(nullptr));
    const QString tail = ticketTail ? text::trim(*ticketTail) : QString();
    o.insert(QStringLiteral("ticket_tail"), tail.isEmpty() ? ojson::Value(nullptr) : ojson::Value(tail));
    return o;
}

QJsonObject TreatmentSettings::toJson() const
{
    return ojson::toQt(toOrderedJson()).toObject();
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
