/*
 * Turns raw fields of cat and plan records into what the views show: days, ages, labels, group
 * keys and addresses. The functions keep no state and build on one another: dueMs takes its start
 * from bredMs and its length from gestDays, ageOf expects the timestamp that birthdayMs yields,
 * and fullMoonDay mirrors the month count of ageOf. Both catStatus and catGroupKey switch on the
 * category number, so a new category needs a case in each.
 */
#include "shared/domain/cat/cat_display.h"

#include "shared/core/json/json_value.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cat_display {

qint64 gestDays(const QJsonObject &plan)
{
    const qint64 days = mapInt(plan, QStringLiteral("expected_production_days"));
    return days > 0 ? days : kDefaultGestationDays;
}

qint64 bredMs(const QJsonObject &plan)
{
    const qint64 actual = mapInt(plan, QStringLiteral("actual_breeding_date"));
    return actual > 0 ? actual : mapInt(plan, QStringLiteral("plane_breeding_date"));
}

qint64 dueMs(const QJsonObject &plan)
{
    const qint64 bred = bredMs(plan);
    // A missing mating day has to stay 0: adding the default 65 days to it would show 7 March 1970
    // as the due day.
    return bred == 0 ? 0 : bred + gestDays(plan) * CalendarDate::kDayMs;
}

QString ageOf(qint64 birthday, QDate today)
{
    if (birthday <= 0)
        return {};
    const std::optional<QDate> born = CalendarDate::decode(birthday);
    if (!born)
        return {};
    if (!today.isValid())
        today = CalendarDate::beijingToday();
    // Whole months lived are the calendar difference, less one until the day of the month is
    // reached. Born 20 November 2023, seen on 5 March 2024: 12 + (3 - 11) = 4, then 5 < 20 makes
    // it 3.
    qint64 months = qint64(today.year() - born->year()) * 12 + (today.month() - born->month());
    if (today.day() < born->day())
        months -= 1;
    // Negative means a birthday still to come, even one later this month (0 - 1 = -1).
    if (months < 0)
        return {};
    const qint64 years = months / 12;
    const qint64 rest = months % 12;
    if (years == 0)
        return rest > 0 ? QString::number(rest) + QStringLiteral(" 个月") : QStringLiteral("未满月");
    if (rest == 0)
        return QString::number(years) + QStringLiteral(" 岁");
    return QString::number(years) + QStringLiteral(" 岁 ") + QString::number(rest) + QStringLiteral(" 个月");
}

qint64 birthdayMs(const QJsonObject &cat)
{
    const QString key = QStringLiteral("birthday");
    // The second read below, with fallback 1, tells a number from other text: "2024-03-05" gives 0
    // here and 1 there and goes on to be parsed as a day, while "0" gives 0 both times and is
    // returned as it stands.
    const qint64 ms = mapInt(cat, key);
    // A number, or a text that reads as one, is the timestamp as it stands.
    if (ms > 0 || mapInt(cat, key, 1) <= 0 || cat.value(key).isDouble())
        return ms;
    const QDate day = QDate::fromString(mapDate(cat, key), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? CalendarDate::encode(day).value_or(0) : 0;
}

QDate fullMoonDay(const QDate &born)
{
    if (!born.isValid())
        return {};
    // Born 31 March: one month on is 30 April, where ageOf still takes a month off because 30 <
    // 31, so the answer moves to 1 May.
    QDate day = born.addMonths(1);
    // addMonths keeps to the end of a shorter month (31 January + 1 = 28 February), a day
    // before the age turns a month.
    if (day.day() < born.day())
        day = day.addDays(1);
    return day;
}

CatStatusLabel catStatus(const QJsonObject &cat, qint64 pregDay)
{
    // A running pregnancy outranks the category, so a breeding female shows her day count instead
    // of 种母.
    if (pregDay > 0)
        return {QStringLiteral("妊娠 ") + QString::number(pregDay) + QStringLiteral(" 天"), CatTone::rose};
    const qint64 sex = mapInt(cat, QStringLiteral("sex"));
    // A record without a category reads as 0 and is labelled 幼宠; the empty label is left to
    // numbers outside 0 to 5.
    switch (mapInt(cat, QStringLiteral("category"))) {
    case 0:
        return {QStringLiteral("幼宠"), CatTone::emerald};
    case 1:
        return {QStringLiteral("待售"), CatTone::gold};
    case 2:
        if (sex == 1)
            return {QStringLiteral("种公"), CatTone::primary};
        if (sex == 2)
            return {QStringLiteral("种母"), CatTone::primary};
        return {QStringLiteral("现役"), CatTone::primary};
    case 3:
        return {QStringLiteral("预备役"), CatTone::primary};
    case 4:
        return {QStringLiteral("退役"), CatTone::textFaint};
    case 5:
        return {QStringLiteral("已售"), CatTone::textFaint};
    default:
        return {QString(), CatTone::textFaint};
    }
}

QString catGroupKey(const QJsonObject &cat)
{
    const qint64 sex = mapInt(cat, QStringLiteral("sex"));
    switch (mapInt(cat, QStringLiteral("category"))) {
    case 0:
        return QStringLiteral("kitten");
    case 1:
        return QStringLiteral("sale");
    case 2:
        // A category 2 cat whose sex is neither 1 nor 2 is grouped under "other", while catStatus
        // labels it 现役.
        return sex == 1 ? QStringLiteral("stud") : sex == 2 ? QStringLiteral("dam") : QStringLiteral("other");
    case 3:
        return QStringLiteral("reserve");
    case 4:
        return QStringLiteral("retired");
    case 5:
        return QStringLiteral("sold");
    default:
        return QStringLiteral("other");
    }
}

QString catGroupLabel(const QString &key)
{
    if (key == u"sale")
        return QStringLiteral("待售");
    if (key == u"kitten")
        return QStringLiteral("幼宠");
    if (key == u"dam")
        return QStringLiteral("种母");
    if (key == u"stud")
        return QStringLiteral("种公");
    if (key == u"reserve")
        return QStringLiteral("预备役");
    if (key == u"sold")
        return QStringLiteral("已售");
    if (key == u"retired")
        return QStringLiteral("退役");
    // Takes "other" and any key not listed above, so a new group key needs its own test to get its
    // own heading.
    return QStringLiteral("其他");
}

CatStatusLabel planDetailStatus(qint64 status)
{
    switch (status) {
    case 0:
        return {QStringLiteral("待搭配"), CatTone::zinc400};
    case 1:
        return {QStringLiteral("待生产"), CatTone::rose};
    case 2:
        return {QStringLiteral("已生产"), CatTone::emerald};
    case 3:
        return {QStringLiteral("已归档"), CatTone::zinc500};
    default:
        return {QStringLiteral("—"), CatTone::zinc400};
    }
}

namespace {
QStringList urlsOfList(const QJsonArray &list)
{
    QStringList out;
    for (const QJsonValue &e : list) {
        QString s;
        if (e.isObject()) {
            const QJsonObject m = e.toObject();
            // Only a missing or null url gives way to file_url; an empty url text is kept and then
            // fails the prefix test.
            QJsonValue u = m.value(QStringLiteral("url"));
            if (u.isUndefined() || u.isNull())
                u = m.value(QStringLiteral("file_url"));
            if (!u.isUndefined() && !u.isNull())
                s = json::textForm(u);
        } else if (e.isString()) {
            s = e.toString();
        }
        // Empty texts, relative paths and local files are dropped here; what remains keeps its
        // order.
        if (s.startsWith(QLatin1String("http")))
            out.append(s);
    }
    return out;
}
} // namespace

QStringList mediaUrls(const QJsonValue &value)
{
    return urlsOfList(json::listOrJsonText(value));
}

} // namespace cat_display
