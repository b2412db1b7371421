/*
 * Turns one plan record into the values of a detail view and into the request bodies of its
 * actions, keeping nothing between calls. PlanDetailFigures::of gathers the mating, gestation and
 * due figures through cat_display and pregnancy, and dueText and showsStrip answer from those
 * stored figures. journeyStages and timelineRows read recorded days through dayText, so both treat
 * an unset day alike. Where the status matters it is passed in beside the record, not read from
 * it, so the caller has to keep the two in step.
 */
#include "shared/domain/breeding/plan_detail.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/integer_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/plan_dates.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/pregnancy_days.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QString orDash(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("—") : s;
}

// A plan's day as the rail and the timeline show it; empty when the plan has
// none. The service writes a day not reached yet as 0 (a number or its text):
// zero and negative days are no date, never a "0" to show.
QString dayText(const QJsonObject &plan, const QString &key)
{
    // The type of the JSON value decides the test: a number is compared directly, a string only
    // once its trimmed text reads as a whole number. So 0 and "0" both give an empty result, while
    // text that is not an integer goes on to mapDate.
    const QJsonValue v = plan.value(key);
    if (v.isDouble() && v.toDouble() <= 0)
        return {};
    if (v.isString())
        if (const std::optional<qint64> n = integer_text::decimal(text::trim(v.toString())); n && *n <= 0)
            return {};
    return mapDate(plan, key);
}

// Missing, null and "" count as no value. A 0 or false counts as present, so the bodies below send
// a date of 0 as it is and do not use the fallback.
bool present(const QJsonValue &v)
{
    return !v.isUndefined() && !v.isNull() && !(v.isString() && v.toString().isEmpty());
}

} // namespace

PlanDetailFigures PlanDetailFigures::of(const QJsonObject &plan, qint64 nowMs)
{
    PlanDetailFigures f;
    f.bred = cat_display::bredMs(plan);
    f.gestation = cat_display::gestDays(plan);
    f.due = cat_display::dueMs(plan);
    const pregnancy::Days d = pregnancy::ofPlan(plan, pregnancy::dayOfNow(nowMs));
    f.day = d.day;
    f.toDue = d.toDue;
    f.progress = d.progress;
    // The test on due keeps a plan without a due day from being overdue, whatever toDue holds. On
    // the due day itself toDue is 0, which is not overdue yet.
    f.overdue = f.due >= 1 && f.toDue < 0;
    return f;
}

QString PlanDetailFigures::dueText() const
{
    // Has to come first: without a due day overdue is false, and the last line would print a day
    // count that refers to nothing.
    if (due < 1)
        return QStringLiteral("预产待定");
    if (overdue)
        return QStringLiteral("已超预产,尽快检查");
    return QStringLiteral("距预产 ") + QString::number(toDue) + QStringLiteral(" 天");
}

bool PlanDetailFigures::showsStrip(qint64 status) const
{
    return status == 1 && bred >= 1 && gestation >= 1;
}

QList<JourneyStage> journeyStages(const QJsonObject &plan, qint64 s, qint64 d)
{
    // Keeps the shown day within 0 to 999: -3 becomes 0 and 1200 becomes 999.
    const qint64 day = std::clamp<qint64>(d, 0, 999);
    const QString planned = dayText(plan, QStringLiteral("plane_breeding_date"));
    const QString actual = dayText(plan, QStringLiteral("actual_breeding_date"));
    const QString produced = dayText(plan, QStringLiteral("actual_production_date"));
    const qint64 due = cat_display::dueMs(plan);
    const qint64 count = mapInt(plan, QStringLiteral("production_count"));
    QString birth = orDash(produced);
    // The count is only added to a known birth day; a count without a day leaves the plain dash.
    if (!produced.isEmpty() && count >= 1)
        birth += QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" 只");
    QString pregnancy = QStringLiteral("—");
    if (s >= 2)
        pregnancy = QStringLiteral("足月");
    else if (s == 1)
        pregnancy = QStringLiteral("第 ") + QString::number(day) + QStringLiteral(" 天");
    // The due and birth stages share this state, so they go from pending to done together and are
    // never current. For s = 1 the rail reads done, done, current, pending, pending; an archived
    // plan (3) also passes s >= 2 and shows all five as done.
    const StageState later = s >= 2 ? StageState::done : StageState::pending;
    return {
        {QStringLiteral("计划配种"), orDash(planned), s < 1 ? StageState::current : StageState::done},
        {QStringLiteral("实际配种"), actual.isEmpty() ? (s >= 1 ? QStringLiteral("已配") : QStringLiteral("—")) : actual,
         s >= 1 ? StageState::done : StageState::pending},
        {QStringLiteral("妊娠"), pregnancy, s >= 2 ? StageState::done : (s == 1 ? StageState::current : StageState::pending)},
        {QStringLiteral("预产"), due >= 1 ? planDateText(due) : QStringLiteral("—"), later},
        {QStringLiteral("生产"), birth, later},
    };
}

QList<TimelineRow> timelineRows(const QJsonObject &plan)
{
    QList<TimelineRow> rows;
    // Rows appear in the order of the calls below, not sorted by date, and a key without a usable
    // day adds no row.
    const auto add = [&](const char *key, const QString &title, const QString &subtitle, DetailColor color) {
        const QString date = dayText(plan, QLatin1String(key));
        if (!date.isEmpty())
            rows << TimelineRow{title, subtitle, date, color};
    };
    add("plane_breeding_date", QStringLiteral("合笼配种"), QStringLiteral("计划合笼"), DetailColor::emerald);
    add("ovulation_date", QStringLiteral("排卵日"), QStringLiteral("排卵记录"), DetailColor::accent);
    add("actual_breeding_date", QStringLiteral("确认受孕"), QStringLiteral("确认受孕"), DetailColor::emerald);
    const qint64 count = mapInt(plan, QStringLiteral("production_count"));
    add("actual_production_date", QStringLiteral("实际生产"),
        count >= 1 ? QStringLiteral("产仔 ") + QString::number(count) + QStringLiteral(" 只") : QStringLiteral("完成生产"),
        DetailColor::rose);
    return rows;
}

QList<DetailChip> mateExtras(const QJsonObject &plan)
{
    QList<DetailChip> chips;
    for (const QJsonValue &v : plan.value(QStringLiteral("secondary_fathers")).toArray())
        if (v.isObject())
            chips << DetailChip{QStringLiteral("次种公 ") + mapStr(v.toObject(), QStringLiteral("name"), QStringLiteral("—")),
                                DetailColor::blue};
    const qint64 visual = mapInt(plan, QStringLiteral("father_visual_id"));
    // The id decides whether the chip appears; the visual_father object only supplies the name.
    // With id 12 and no object the chip ends in "#12".
    if (visual >= 1) {
        const QJsonValue vf = plan.value(QStringLiteral("visual_father"));
        chips << DetailChip{QStringLiteral("借配 ")
                                + (vf.isObject() ? mapStr(vf.toObject(), QStringLiteral("name"), QStringLiteral("—"))
                                                 : QStringLiteral("#") + QString::number(visual)),
                            DetailColor::amber};
    }
    const qint64 cycle = mapInt(plan, QStringLiteral("estrus_cycle_id"));
    if (cycle >= 1)
        chips << DetailChip{QStringLiteral("关联发情周期 #") + QString::number(cycle), DetailColor::rose};
    return chips;
}

QList<QJsonObject> litterKittens(const QJsonObject &plan)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : plan.value(QStringLiteral("cats")).toArray())
        if (v.isObject())
            out << v.toObject();
    return out;
}

QStringList planActions(qint64 status)
{
    // Status 0 and status 1 each add their own confirm button, and an archived plan (3) keeps only
    // the edit button. Status 2 gives edit, reminder and archive.
    QStringList out{QStringLiteral("编辑")};
    if (status == 0)
        out << QStringLiteral("确认搭配");
    if (status == 1)
        out << QStringLiteral("确认生产");
    if (status != 3)
        out << QStringLiteral("产期提醒") << QStringLiteral("归档");
    return out;
}

QJsonObject confirmBreedingBody(const QJsonValue &breedDate, qint64 fallbackMs)
{
    // The chosen value is sent unchanged, without the normalizing that confirmProductionBody
    // applies to its birthday. The explicit QJsonValue gives both branches the same type.
    const QJsonValue value = present(breedDate) ? breedDate : QJsonValue(fallbackMs);
    return QJsonObject{{QStringLiteral("breed_date"), value}};
}

QJsonObject confirmProductionBody(const QJsonValue &birthday, const QJsonValue &count, qint64 fallbackDay)
{
    // Only a JSON number is taken as the birthday; null, a missing value or text uses fallbackDay.
    const qint64 day = birthday.isDouble() ? qint64(birthday.toDouble()) : fallbackDay;
    bool ok = false;
    const QString text = count.isString() ? count.toString().trimmed() : QString();
    qint64 n = 0;
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    // The pattern refuses decimals and mixed text, leaving ok false. Digits too large for qint64
    // match but fail to convert, so they end as 0 just like an empty field.
    if (whole.match(text).hasMatch())
        n = text.toLongLong(&ok, 10);
    if (!ok)
        n = 0;
    return QJsonObject{{QStringLiteral("birthday"), CalendarDate::normalize(day)},
                       {QStringLiteral("production_count"), n},
                       {QStringLiteral("children"), QJsonArray{}}};
}

QJsonObject reminderBody(const QJsonValue &date, const QJsonValue &message, qint64 fallbackMs)
{
    // Both keys are always sent; a message that is not text becomes an empty string.
    return QJsonObject{{QStringLiteral("reminder_date"), present(date) ? date : QJsonValue(fallbackMs)},
                       {QStringLiteral("message"), message.isString() ? message.toString() : QString()}};
}
