/*
 * Reads a project's JSON or an elapsed time and returns plain values for the work detail, keeping
 * no state between calls. Title and poster picture both go through scriptOf, so they agree on what
 * counts as the script.
 */
#include "shared/domain/content/works/work_detail_rules.h"

#include "shared/core/json/json_value.h"
#include "shared/core/utils/calendar_date.h"

#include <QJsonArray>

namespace workdetail {

namespace {

// A script that cannot be read becomes an empty object, which sends the readers below on to the
// project's own fields.
QJsonObject scriptOf(const QJsonObject &project)
{
    return json::objectOrJsonText(project.value(QLatin1String("script"))).value_or(QJsonObject{});
}

} // namespace

QString clockText(qint64 elapsedMs)
{
    // Part seconds are cut off: 125500 ms is 125 s and shows as 02:05.
    const qint64 seconds = std::max<qint64>(0, elapsedMs) / 1000;
    return QStringLiteral("已等待 ") + QStringLiteral("%1").arg(seconds / 60, 2, 10, QLatin1Char('0')) +
           QLatin1Char(':') + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')) +
           QStringLiteral(" · 通常 2 到 4 分钟");
}

int composeStage(qint64 elapsedMs)
{
    if (elapsedMs < 20'000)
        return 0;
    // Whole minutes are compared, so 239999 ms is still 3 minutes and stage 1, while 240000 ms
    // gives 4 and stage 2.
    return elapsedMs / 60'000 < 4 ? 1 : 2;
}

QDateTime composeStartOf(const QJsonObject &project, const QDateTime &now)
{
    const QDateTime at = CalendarDate::serviceTime(json::textOrEmpty(project.value(QLatin1String("updated_at"))));
    return at.isValid() ? at : now;
}

QString titleOf(const QJsonObject &project)
{
    const QJsonArray titles = scriptOf(project).value(QLatin1String("titles")).toArray();
    // A first title that is empty is returned as it is; the topic is used only when the list has
    // no entries.
    if (!titles.isEmpty())
        return json::textOrEmpty(titles.first());
    const QString topic = json::textOrEmpty(project.value(QLatin1String("topic_title")));
    return topic.isEmpty() ? QStringLiteral("作品") : topic;
}

QString posterImageOf(const QJsonObject &project)
{
    const QJsonValue poster = scriptOf(project).value(QLatin1String("poster_url"));
    return json::textOrEmpty(json::isAbsent(poster) ? project.value(QLatin1String("cover")) : poster);
}

QJsonObject performanceBody(const QJsonObject &project, const QString &performance)
{
    const QJsonObject record = project.value(QLatin1String("published")).toObject();
    const QString platform = json::textOrEmpty(record.value(QLatin1String("platform")));
    // The empty object tells the caller there is nothing to send.
    if (platform.isEmpty())
        return {};
    QJsonObject body{{QStringLiteral("platform"), platform}, {QStringLiteral("performance"), performance}};
    for (const char *key : {"note", "url"}) {
        const QString value = json::textOrEmpty(record.value(QLatin1String(key)));
        if (!value.isEmpty())
            body.insert(QLatin1String(key), value);
    }
    return body;
}

} // namespace workdetail
