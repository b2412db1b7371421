#pragma once
// The reminder list's and the reminder form's rules over the list items as
// the service sends them (loose maps): the due bucket, the status flow, the
// remind modes and the body a save sends. Clock readings are arguments; days
// are those of the local calendar, and the form's date value is a calendar-day
// timestamp (`CalendarDate`).

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace reminders {

enum class Bucket { overdue, today, upcoming, ended };
QString bucketTitle(Bucket b);
// The local day of a clock reading as two instants (ms since the epoch): its first moment and
// the next day's. A list takes them once: every local-time conversion asks the C library for the
// zone again (a stat of /etc/localtime), which for a thousand reminders was most of the list's
// build.
struct DayBounds {
    qint64 start = 0;
    qint64 end = 0;
    static DayBounds of(const QDateTime &now);
};
Bucket bucketOf(const QJsonObject &reminder, const DayBounds &today);
// The same rule over a reminder already read (a to-do): ended, else by its event time in ms
// (none at 0 or below): overdue before today, today, or upcoming.
Bucket bucketAt(qint64 eventTimeMs, bool ended, const DayBounds &today);

struct StatusEntry {
    QString value;
    QString label;
};
const QList<StatusEntry> &statusFlow();
// The label of a status value: its flow label, else the value itself ("待办" when empty).
QString statusLabel(const QString &value);
// Whether the value is one of the flow (the others show in grey).
bool isKnownStatus(const QString &value);
// The status chips a card offers: the flow without the current value and "completed".
QStringList statusChips(const QString &current);
// "指派" without an assignee value, "改指派" with one (0 included).
QString assignLabel(const QJsonObject &reminder);
// The numeric entries of "completed_cat_ids".
QList<qint64> completedCatIds(const QJsonObject &reminder);
// The map entries of "cats".
QList<QJsonObject> catsOf(const QJsonObject &reminder);

// ---- the form ----
inline const QStringList kRemindModes{QStringLiteral("d0"), QStringLiteral("d1"), QStringLiteral("d3"),
                                      QStringLiteral("off")};
QString remindModeLabel(const QString &mode);
// 09:00 local on today's local day.
qint64 todayAt(const QDateTime &now);
// The mode an edited reminder opens in; "d0" for a new one (no reminder).
QString initialRemindMode(const std::optional<QJsonObject> &reminder);
// 09:00 local on the day the date value shows, moved by the mode; 0 for "off";
// "custom" keeps a stored notify time above 0.
qint64 remindMs(qint64 dateValue, const QString &mode, qint64 storedNotify);
// "2025-03-09 09:00" in local time, "—" below 1.
QString fmtDateTime(qint64 ms);

struct ReminderDraft {
    QString name;
    QString desc;
    QString icon;
    qint64 date = 0;
    QString mode = QStringLiteral("d0");
    qint64 storedNotify = 0;
    QList<qint64> catIds;
    qint64 eventId = 0;
    QString priority = QStringLiteral("normal");
    qint64 assigneeId = 0;
};
// The save body; none when the trimmed name is empty.
std::optional<QJsonObject> reminderBody(const ReminderDraft &draft);

// ---- members ----
qint64 adminIdOf(const QJsonObject &member);
// "不指派" below 1; "<nickname> · #<id>" for a loaded member; none otherwise.
std::optional<QString> memberLabel(const QList<QJsonObject> &members, qint64 id);

// ---- the operations calendar ----
namespace calendar {
QString dateKey(const QDate &day);
// Blank cells before the 1st (the week starts on Monday).
int leadingBlanks(int year, int month);
int daysInMonth(int year, int month);
// (year, month) moved by `delta` months.
std::pair<int, int> shiftMonth(int year, int month, int delta);
enum class EventKind { breeding, birth, health, reminder, other };
EventKind kindOf(const QString &typeCode);
QString legendLabel(EventKind kind);
// "已逾期", "今天", "还有 n 天" or "n 天前".
QString timingText(bool overdue, qint64 daysUntil);
// The related cats' names joined by " × " (empty names dropped).
QString catsText(const QJsonObject &event);
// The first related cat with a name, and its "id" (0 when the event gives none): the
// cat a tap on the event opens.
struct RelatedCat {
    qint64 id = 0;
    QString name;
};
std::optional<RelatedCat> firstRelatedCat(const QJsonObject &event);
QString subtitleOf(const QJsonObject &event);
// "12 项", "12 项 · 逾期 3", or empty without events.
QString monthFigure(qint64 total, qint64 overdue);
// The same from the month answer's "statistics" ("total_events", "overdue_events", each a number
// truncated, 0 otherwise): the "too large" text when either does not fit 64 bits.
QString monthFigure(const QJsonObject &statistics);
} // namespace calendar

} // namespace reminders
