/*
 * Converts a prescription line between its JSON form and the struct, and words it for display. The
 * reader accepts several keys for the name and the usage, while the writer puts out one key for
 * each, so a round trip settles on "name" and "use".
 */
#include "shared/domain/treatment/rx_item.h"

#include "shared/domain/common/json_read.h"
#include "shared/domain/treatment/treatment_readers.h"

using namespace treatment;

RxItem RxItem::fromJson(const QJsonObject &m)
{
    RxItem r;
    r.drugId = _int(m.value(QLatin1String("drug_id")));
    // Without a name the line is still built, with an empty text; nothing here rejects a line.
    r.name = _str(_pick(m, {"name", "drug", "drug_name"})).value_or(QString());
    r.spec = _str(m.value(QLatin1String("spec")));
    r.unit = _str(m.value(QLatin1String("unit")));
    r.dose = _str(m.value(QLatin1String("dose"))).value_or(QString());
    r.mg = _double(m.value(QLatin1String("mg")));
    r.calc = _str(m.value(QLatin1String("calc"))).value_or(QString());
    r.warn = _str(m.value(QLatin1String("warn"))).value_or(QString());
    r.zero = _bool(m.value(QLatin1String("zero")));
    r.use = _str(_pick(m, {"use", "usage_note"}));
    r.edited = _bool(m.value(QLatin1String("edited")));
    return r;
}

QJsonObject RxItem::toJson() const
{
    QJsonObject o;
    if (drugId)
        o.insert(QLatin1String("drug_id"), *drugId);
    o.insert(QLatin1String("name"), name);
    if (spec)
        o.insert(QLatin1String("spec"), *spec);
    if (unit)
        o.insert(QLatin1String("unit"), *unit);
    o.insert(QLatin1String("dose"), dose);
    // The "mg" key is written even when no amount is set, whereas an unset drug id, spec, unit or
    // usage leaves its key out.
    o.insert(QLatin1String("mg"), jsonread::orNull(mg));
    o.insert(QLatin1String("calc"), calc);
    o.insert(QLatin1String("warn"), warn);
    o.insert(QLatin1String("zero"), zero);
    if (use)
        o.insert(QLatin1String("use"), *use);
    o.insert(QLatin1String("edited"), edited);
    return o;
}

QString RxItem::phrase() const
{
    // The space is added only with a dose, so a bare name has no trailing blank.
    return dose.isEmpty() ? name : name + u' ' + dose;
}
