#pragma once
// What the today view, its card, its two-week strip and its right rail derive
// from the loaded records without a widget: the card's status and meta lines,
// the cross-post tags, the strip's cells, the rail's texts, the window of the
// queue request, the main button's step and the parameters handed to the publish
// desk and the make desk.

#include "shared/domain/content/works/content_library.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace todayrules {

// The day the card and strip stand on: the service's "date", else `fallback` (the machine's day).
QDate todayOf(const QString &date, const QDate &fallback);

// The refreshed title when set, else the library item's title, else empty.
QString displayTitle(const ContentToday &today);
// "3 月 5 日 · 周五", then the state's part: "08:30 已推到手机", "已发出", "今天跳过了", "挪到明天".
// A push is dated by the cadence's "remind_at" only once that time has come on `day` by `now`
// (Beijing's wall clock): a push whose time is still ahead (the time moved after it) reads "已推到手机".
QString statusLine(const ContentToday &today, const QDate &day, const QDateTime &now);
// The meta line's parts in order ("原标题：…", "1.2 万赞", "首发 …", "重发 …", "已发 2 次").
QStringList metaParts(const ContentToday &today);
// The account's platform when there is one and it is not empty, else the cadence's.
QString primaryPlatform(const ContentToday &today);
// "抖音 · 主要平台", then "小红书 · 图文版", "B 站 · 横版", "视频号 · 表现自己记" without the primary.
QStringList crossPostTags(const QString &primary);

// One cell of the two-week strip.
enum class CellTone { text, gold, emerald, muted, faint };
struct StripCell {
    QDate day;
    QString key;   // yyyy-MM-dd
    QString top;   // "05 五": day of month padded, a blank, the weekday character
    QString label; // "今天", "S", "休"...
    CellTone tone = CellTone::faint;
    bool emphasised = false;
    bool today = false;
};
// Fourteen cells from `start`; when two slots share a date, the later one in the list decides.
QList<StripCell> stripCells(const QList<ContentQueueSlot> &slots, const QDate &start);
// 7 columns from 720 px on, else 4.
int stripColumns(int width);

// The rail's panel texts.
QString yesterdayText(const ContentYesterday &yesterday);
QString stockText(const std::optional<QString> &stockUntil);
// The important-day suggestion: its title, its note and the text of its chip.
QString eventTitle(const ContentEvent &event);
QString eventNote(const ContentEvent &event);
QString eventChipText(const ContentEvent &event);
// Whether the bound account's posts can be pulled again ("douyin", "xhs").
bool canReimport(const std::optional<ContentAccount> &account);

// The queue window: today and the 13 days after it, as day keys.
std::pair<QString, QString> queueWindow(const QDate &today);

// What the main button does, by today's queue item.
enum class PrimaryStep { fill, library, make, handoff };
PrimaryStep primaryStep(const std::optional<ContentQueueItem> &queue);

// The "handoff" parameter of the publish desk: "queue_id" (the hand-off's, else the slot's),
// "kind", "media", "asset_url", "title", "description", "tags", "platform", and "cover_url"
// only when the hand-off has one.
QJsonObject handoffParams(const ContentHandoff &handoff, qint64 queueId);
// The make desk's parameters for a make or shoot slot: "catId" from the event's "cat_id",
// "topic" from the reason.
QJsonObject makeParams(const ContentQueueItem &queue);

} // namespace todayrules
