/*
 * Reads one cat of a plan from JSON, filling gaps with defaults so that a partial record still
 * gives a cat, and joins its dose lines into one phrase.
 */
#include "shared/domain/treatment/treatment_plan_cat.h"

#include "shared/domain/treatment/treatment_readers.h"

#include <QStringList>

using namespace treatment;

TreatmentPlanCat TreatmentPlanCat::fromJson(const QJsonObject &m)
{
    TreatmentPlanCat c;
    c.catId = _int(_pick(m, {"cat_id", "id"})).value_or(0);
    c.name = _str(_pick(m, {"name", "cat_name"})).value_or(QString());
    for (const QJsonObject &line : _maps(m.value(QLatin1String("rx"))))
        c.rx.append(RxItem::fromJson(line));
    c.weight = TreatmentCatWeight::maybe(m.value(QLatin1String("weight")));
    c.regrow = TreatmentRegrow::maybe(m.value(QLatin1String("regrow")));
    // Without a range the cat covers every dose from 1 on; from_seq 3 with to_seq 5 covers doses 3
    // and 4, since toSeq is exclusive.
    c.fromSeq = _int(m.value(QLatin1String("from_seq"))).value_or(1);
    c.toSeq = _int(m.value(QLatin1String("to_seq")));
    return c;
}

std::optional<QString> TreatmentPlanCat::rxPhrase() const
{
    if (rx.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const RxItem &line : rx)
        parts.append(line.phrase());
    return parts.join(QStringLiteral(" + "));
}
