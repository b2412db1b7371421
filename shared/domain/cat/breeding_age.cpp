/*
 * Judges a cat's raw JSON and words the reason when it may not be bred. refusal tests sale, then
 * death, then age, so a sold kitten is reported as sold. breedable applies the same three tests,
 * and the two must stay in step.
 */
#include "shared/domain/cat/breeding_age.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"

namespace breeding_age {

namespace {

bool sold(const QJsonObject &cat)
{
    return mapInt(cat, QStringLiteral("category")) == 5;
}

bool deceased(const QJsonObject &cat)
{
    const QJsonValue v = cat.value(QStringLiteral("deceased_at"));
    // Missing, null and 0 all mean the cat is living.
    return !(v.isUndefined() || v.isNull() || v == QJsonValue(0) || v == QJsonValue(QString()));
}

QString named(const QJsonObject &cat)
{
    const QString name = mapStr(cat, QStringLiteral("name"));
    return name.isEmpty() ? QStringLiteral("这只猫") : QStringLiteral("「") + name + QStringLiteral("」");
}

} // namespace

bool ofAge(const QJsonObject &cat, const QDate &today)
{
    const qint64 birthday = mapInt(cat, QStringLiteral("birthday"));
    if (birthday < 1)
        return true;
    const std::optional<QDate> born = CalendarDate::decode(CalendarDate::normalize(birthday));
    // A birthday that decodes to no date passes, like a missing one. The day itself counts: a cat
    // born on 10 January is of age from 10 September.
    return !born || born->addMonths(kMonths) <= today;
}

bool breedable(const QJsonObject &cat, const QDate &today)
{
    return !sold(cat) && !deceased(cat) && ofAge(cat, today);
}

QString refusal(const QJsonObject &cat, const QDate &today)
{
    if (sold(cat))
        return named(cat) + QStringLiteral("已经卖出,不再繁育");
    if (deceased(cat))
        return named(cat) + QStringLiteral("已离世");
    return ageRefusal(cat, today);
}

QString ageRefusal(const QJsonObject &cat, const QDate &day)
{
    if (!ofAge(cat, day))
        return named(cat) + QStringLiteral("还不满 ") + QString::number(kMonths) + QStringLiteral(" 个月,不到繁育年龄");
    return {};
}

} // namespace breeding_age
