/*
 * Builds tickets from fixed names, dates and medicines, so that pixel hashes taken from them do
 * not change with the day of the run. makeTicket() wraps the cats made by cat(), which gives each
 * one two items from rx().
 */
#pragma once
// Tickets for the page, painter and print tests.

#include "shared/domain/treatment/treatment_ticket.h"

#include <QDate>
#include <QString>

namespace ticket_test {

// An empty spec or use is left unset, so the item looks as if the field was never given.
inline RxItem rx(const QString &name, const QString &dose, const QString &spec = {}, const QString &use = {})
{
    RxItem r;
    r.name = name;
    r.dose = dose;
    if (!spec.isEmpty())
        r.spec = spec;
    if (!use.isEmpty())
        r.use = use;
    return r;
}

inline TreatmentTicketCat cat(qint64 id, const QString &name, const QString &room = {}, bool zero = false)
{
    TreatmentTicketCat c;
    c.catId = id;
    c.name = name;
    // Sex and weight follow from the id, so cats differ but repeat exactly: id 1 is sex 1 at 3.3
    // kg, id 2 is sex 2 at 3.4 kg.
    c.sex = id % 2 ? 1 : 2;
    if (!room.isEmpty())
        c.room = room;
    c.catNo = QStringLiteral("NO-%1").arg(id);
    TreatmentCatWeight w;
    w.kg = 3.2 + id / 10.0;
    w.at = QDate(2025, 3, 18);
    c.weight = w;
    c.rx = {rx(QStringLiteral("阿莫西林克拉维酸钾"), QStringLiteral("1/4 片"), QStringLiteral("50 mg/片"),
               QStringLiteral("饭后")),
            rx(QStringLiteral("益生菌"), QStringLiteral("1 包"))};
    c.zero = zero;
    return c;
}

// Slots, note and the lower day count are left for the caller to add.
inline TreatmentTicket makeTicket(qint64 planId, qint64 days, QList<TreatmentTicketCat> cats, qint64 times = 2)
{
    TreatmentTicket t;
    t.planId = planId;
    t.title = QStringLiteral("阿莫 + 益生菌");
    t.recipeName = QStringLiteral("上呼吸道");
    t.merchantName = QStringLiteral("暖阳猫舍");
    t.ownerName = QStringLiteral("小王");
    t.issuedOn = QDate(2025, 3, 20);
    t.startOn = QDate(2025, 3, 20);
    t.days = days;
    t.timesPerDay = times;
    t.tail = QStringLiteral("有异常先停，拍照发群里");
    t.cats = std::move(cats);
    return t;
}

} // namespace ticket_test
