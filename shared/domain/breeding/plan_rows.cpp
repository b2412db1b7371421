/*
 * Words plan records as list rows and builds the query that asks for them. planListQuery turns the
 * status tab and the search text into a query, planMatchesStatus applies the tab to a single
 * record, and planListIsEmpty looks at the query again to tell an empty list from a filter without
 * hits.
 */
#include "shared/domain/breeding/plan_rows.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"

#include <QDateTime>
#include <QStringList>

namespace {

QJsonObject objectOf(const QJsonObject &plan, const char *key)
{
    return plan.value(QLatin1String(key)).toObject();
}

QString monthDay(qint64 ms)
{
    // When decode yields no day, the Beijing day of the instant is shown instead.
    const std::optional<QDate> d = CalendarDate::decode(ms);
    const QDate day = d ? *d : CalendarDate::beijingDay(ms);
    return day.toString(QStringLiteral("MM-dd"));
}

} // namespace

bool planMatchesStatus(const QJsonObject &plan, const QString &tab)
{
    if (tab.isEmpty())
        return true;
    // A tab that is not a number matches no plan. A plan without a status key matches no numbered
    // tab, so it is not mistaken for status 0.
    bool ok = false;
    const qint64 wanted = tab.toLongLong(&ok);
    return ok && plan.contains(QStringLiteral("status")) && mapInt(plan, QStringLiteral("status"), -1) == wanted;
}

QString planRowTitle(const QJsonObject &plan)
{
    return mapStr(objectOf(plan, "mother"), QStringLiteral("name"), QStringLiteral("母")) + QStringLiteral(" × ")
           + mapStr(objectOf(plan, "father"), QStringLiteral("name"), QStringLiteral("父"));
}

QString planRowLabel(const QJsonObject &plan)
{
    return mapStr(objectOf(plan, "mother"), QStringLiteral("name")) + u' '
           + mapStr(objectOf(plan, "father"), QStringLiteral("name"));
}

QString planRowDates(const QJsonObject &plan)
{
    const qint64 actual = mapInt(plan, QStringLiteral("actual_breeding_date"));
    const qint64 mating = actual >= 1 ? actual : mapInt(plan, QStringLiteral("plane_breeding_date"));
    // 63 days when the key is missing; a present value counts as it is, even 0.
    const qint64 days = plan.contains(QStringLiteral("expected_production_days"))
                            ? mapInt(plan, QStringLiteral("expected_production_days"))
                            : 63;
    QStringList parts;
    if (mating > 0) {
        parts << QStringLiteral("配种 ") + monthDay(mating);
        // A mating on 10-01 with 63 days gives 12-03. Without a mating day there is no base, so
        // neither part is shown.
        const qint64 due = mating + days * CalendarDate::kDayMs;
        if (due > 0)
            parts << QStringLiteral("预产 ") + monthDay(due);
    }
    return parts.isEmpty() ? QStringLiteral("繁育配对") : parts.join(QStringLiteral("  ·  "));
}

QJsonObject planListQuery(const QString &tab, const QString &search)
{
    QJsonObject q;
    if (!tab.isEmpty())
        q.insert(QStringLiteral("status"), tab);
    const QString name = search.trimmed();
    if (!name.isEmpty())
        q.insert(QStringLiteral("name"), name);
    return q;
}

bool planListIsEmpty(int page, const QJsonObject &query, int rows)
{
    // Pages count from 0; a tab or a search makes the query non-empty and the answer false.
    return page == 0 && query.isEmpty() && rows == 0;
}
