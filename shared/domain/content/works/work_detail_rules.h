#pragma once
// The rules of the work detail that need no widget: the title it shows, the
// compose clock and its stage estimate, where a running compose is counted
// from, the poster's picture and the body that records how a post performed.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace workdetail {

// "已等待 MM:SS · 通常 2 到 4 分钟": whole minutes padded to two digits (never an
// hour part), seconds always two digits. A negative time reads as 0.
QString clockText(qint64 elapsedMs);
// The stage the compose is thought to be in, from the time alone: 0 under 20 s,
// 1 until the whole minutes reach 4, then 2.
int composeStage(qint64 elapsedMs);
// The project's "updated_at" as an ISO-8601 date-time, else `now`.
QDateTime composeStartOf(const QJsonObject &project, const QDateTime &now);
// The script's first title, else the project's "topic_title", else "作品".
QString titleOf(const QJsonObject &project);
// The script's "poster_url", or the project's "cover" while the script has none
// (an empty "poster_url" stops the fall-back).
QString posterImageOf(const QJsonObject &project);
// The PUT body that records `performance` on the project's publication:
// "platform", "performance", and "note" and "url" when not empty. An empty map
// when the publication names no platform (nothing is sent then).
QJsonObject performanceBody(const QJsonObject &project, const QString &performance);

} // namespace workdetail
