/*
 * Carries a breeding plan from its record to the form and back to a request. fromPlan fills a
 * PlanDraft, planValidationError checks it, planBody turns it into request fields and planBodyText
 * writes those as text in a fixed key order. planBody does not validate, so the checks have to run
 * before it. The record being edited stays in the draft's m, which lets the validation tell a kept
 * parent from a newly chosen one. The count stays text in the draft, and planCount is the reading
 * shared by the body and the birth stamp.
 */
#include "shared/domain/breeding/plan_draft.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/breeding_age.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include <tuple>

namespace {

// Nothing is returned for a missing, null or non-object value, so "no record" stays distinct from
// an empty object.
std::optional<QJsonObject> objectAt(const QJsonObject &m, const char *key)
{
    const QJsonValue v = m.value(QLatin1String(key));
    return v.isObject() ? std::optional(v.toObject()) : std::nullopt;
}

qint64 idOf(const std::optional<QJsonObject> &cat)
{
    return cat ? mapInt(*cat, QStringLiteral("id")) : 0;
}

} // namespace

PlanDraft PlanDraft::fromPlan(const std::optional<QJsonObject> &plan, qint64 todayDay)
{
    PlanDraft d;
    if (!plan) {
        // A new draft sets only the planned day; the rest keeps the member defaults, such as 65
        // days and both display switches on.
        d.planeDate = todayDay;
        return d;
    }
    const QJsonObject &m = *plan;
    d.isEdit = true;
    d.m = m;
    d.mother = objectAt(m, "mother");
    // The ids of the mother and main sire come from their nested objects, so a record without a
    // mother object gives 0 and fails the first validation check. The borrowed sire's id has its
    // own key and is read even when its object is absent.
    d.motherId = idOf(d.mother);
    d.father = objectAt(m, "father");
    d.fatherId = idOf(d.father);
    d.visualFatherId = mapInt(m, QStringLiteral("father_visual_id"));
    d.visualFather = objectAt(m, "visual_father");
    for (const QJsonValue &v : m.value(QStringLiteral("secondary_fathers")).toArray())
        if (v.isObject())
            d.secondary << v.toObject();
    d.status = mapInt(m, QStringLiteral("status"));
    d.planeDate = mapInt(m, QStringLiteral("plane_breeding_date"));
    d.actualBreed = mapInt(m, QStringLiteral("actual_breeding_date"));
    d.actualProduce = mapInt(m, QStringLiteral("actual_production_date"));
    const qint64 days = mapInt(m, QStringLiteral("expected_production_days"));
    // A missing, zero or negative gestation becomes 65, so later date sums have a positive length
    // to work with.
    d.days = days > 0 ? days : 65;
    d.estrusCycleId = mapInt(m, QStringLiteral("estrus_cycle_id"));
    d.ovulationDate = mapInt(m, QStringLiteral("ovulation_date"));
    // Checked before mapInt, because a plain number could not show that the key was unset. The
    // optional stays empty then, and planBody leaves the key out.
    const QJsonValue standard = m.value(QStringLiteral("standard_id"));
    if (!standard.isUndefined() && !standard.isNull())
        d.standardId = mapInt(m, QStringLiteral("standard_id"));
    d.isShow = mapInt(m, QStringLiteral("is_show")) == 1;
    // The default of 1 makes a record without this key count as switched on, as in a new draft.
    d.isShowForecast = mapInt(m, QStringLiteral("is_show_forecast"), 1) == 1;
    const qint64 count = mapInt(m, QStringLiteral("production_count"));
    // A count below 1 leaves the field blank instead of showing 0.
    d.count = count >= 1 ? QString::number(count) : QString();
    d.descendant = mapStr(m, QStringLiteral("descendant"));
    return d;
}

std::optional<QString> planValidationError(const PlanDraft &d)
{
    // The order of the checks decides which message the user sees when several fail.
    if (d.motherId < 1)
        return QStringLiteral("请选择种母");
    if (d.status == planPairing && d.planeDate < 1)
        return QStringLiteral("请选择计划搭配时间");
    // Covers archived plans too, since 3 is above planPairing; the birth date below is demanded
    // only for exactly planBorn.
    if (d.status > planPairing && d.actualBreed < 1)
        return QStringLiteral("请选择第一脚配种时间");
    if (d.status == planBorn && d.actualProduce < 1)
        return QStringLiteral("请选择实际生产时间");
    if (d.fatherId > 0 && d.visualFatherId > 0)
        return QStringLiteral("种公与借配种公只可二选一");
    if (d.fatherId > 0)
        for (const QJsonObject &s : d.secondary)
            if (mapInt(s, QStringLiteral("id")) == d.fatherId)
                return QStringLiteral("次种公不能与主种公重复");
    // A parent new to the plan is of breeding age on the mating's day (the first mating, else the
    // planned one); one the plan already had was let through when it was chosen.
    const std::optional<QDate> day =
        CalendarDate::decode(CalendarDate::normalize(d.actualBreed > 0 ? d.actualBreed : d.planeDate));
    // The tuples hold references to the draft's optionals, so the parent records are not copied;
    // the array must not outlive d.
    const std::tuple<qint64, const std::optional<QJsonObject> &, const char *> parents[] = {
        {d.motherId, d.mother, "mother"}, {d.fatherId, d.father, "father"}};
    for (const auto &[id, cat, key] : parents) {
        // The age check needs a chosen parent, its record and a decodable day; if one is missing
        // it is skipped, not failed.
        if (id < 1 || !cat || !day)
            continue;
        const QLatin1String side(key);
        // Compares with both the nested object's id and the flat mother_id or father_id, so a kept
        // parent is recognised in either form. If the plan had mother 12, keeping 12 skips the age
        // check while changing to 15 runs it.
        if (d.isEdit && (id == mapInt(d.m.value(side).toObject(), QStringLiteral("id")) ||
                         id == mapInt(d.m, side + QStringLiteral("_id"))))
            continue;
        if (const QString refused = breeding_age::ageRefusal(*cat, *day); !refused.isEmpty())
            return refused;
    }
    return std::nullopt;
}

bool planCoiNeedsConfirm(const std::optional<CoiResult> &coi, const SpeciesCoi &thresholds)
{
    // The level itself counts: a coefficient equal to confirm() already asks.
    return coi && coi->pedigree != CoiPedigree::none && coi->coiPercent >= thresholds.confirm();
}

QString planCoiConfirmMessage(double percent)
{
    return QStringLiteral("这对搭配的近交系数为 ") + QString::number(percent, 'f', 2)
           + QStringLiteral("%,远高于建议上限,后代出现遗传缺陷的概率显著上升。确认仍要保存吗?");
}

bool planNeedsReconcile(const PlanDraft &d)
{
    return d.status == planPairing && d.actualBreed > 0;
}

std::optional<qint64> planCount(const QString &countText)
{
    // Surrounding blanks and a sign are accepted, so " +3 " gives 3. "3.5" fails the pattern, "0"
    // and "-2" fail the test above zero, and a number beyond qint64 clears ok; all of these give
    // nothing.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = countText.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n > 0 ? std::optional(n) : std::nullopt;
}

QJsonObject planBody(const PlanDraft &d, qint64 todayDay)
{
    // The further sires travel as one string such as "[4,9]", not as a JSON array. Entries without
    // a positive id are left out, and with no sires the string is "[]".
    QStringList sires;
    for (const QJsonObject &s : d.secondary) {
        const qint64 id = mapInt(s, QStringLiteral("id"));
        if (id > 0)
            sires << QString::number(id);
    }
    // An unset planned day is replaced by todayDay as given, without normalizing, so the caller
    // has to pass a calendar day.
    QJsonObject body{
        {QStringLiteral("mother_id"), d.motherId},
        {QStringLiteral("father_id"), d.fatherId},
        {QStringLiteral("father_visual_id"), d.visualFatherId},
        {QStringLiteral("secondary_father_ids"), QString(QStringLiteral("[") + sires.join(',') + QStringLiteral("]"))},
        {QStringLiteral("status"), d.status},
        {QStringLiteral("plane_breeding_date"), d.planeDate < 1 ? todayDay : CalendarDate::normalize(d.planeDate)},
        {QStringLiteral("actual_breeding_date"), CalendarDate::normalize(d.actualBreed)},
        {QStringLiteral("actual_production_date"), CalendarDate::normalize(d.actualProduce)},
        {QStringLiteral("expected_production_days"), d.days},
        {QStringLiteral("estrus_cycle_id"), d.estrusCycleId},
        {QStringLiteral("is_show"), d.isShow ? 1 : 0},
        {QStringLiteral("is_show_forecast"), d.isShowForecast ? 1 : 0},
        {QStringLiteral("descendant"), d.descendant.trimmed()},
    };
    // The ovulation day, standard and count are left out when unset, not sent as 0.
    if (d.ovulationDate > 0)
        body.insert(QStringLiteral("ovulation_date"), CalendarDate::normalize(d.ovulationDate));
    if (d.standardId)
        body.insert(QStringLiteral("standard_id"), *d.standardId);
    if (const auto n = planCount(d.count))
        body.insert(QStringLiteral("production_count"), *n);
    return body;
}

QByteArray planBodyText(const PlanDraft &d, qint64 todayDay)
{
    // QJsonObject keeps its keys sorted, so the order is rebuilt here from this list. A key added
    // to planBody must be added here as well, or it is silently dropped from the text; optional
    // keys that planBody left out are skipped.
    static const char *const order[] = {"mother_id", "father_id", "father_visual_id", "secondary_father_ids",
                                        "status", "plane_breeding_date", "actual_breeding_date",
                                        "actual_production_date", "expected_production_days", "estrus_cycle_id",
                                        "ovulation_date", "standard_id", "is_show", "is_show_forecast", "descendant",
                                        "production_count"};
    const QJsonObject body = planBody(d, todayDay);
    ojson::Map out;
    for (const char *key : order)
        if (const QJsonValue v = body.value(QLatin1String(key)); !v.isUndefined())
            out.insert(QLatin1String(key), ojson::fromQt(v));
    return ojson::write(ojson::Value(out));
}

QString planBirthStamp(const QString &countText)
{
    if (const auto n = planCount(countText))
        return QStringLiteral("生了 ") + QString::number(*n) + QStringLiteral(" 只");
    return QStringLiteral("已记录生产");
}
