#pragma once
// The home dashboard's rules without widgets: the slot order and its presets,
// the layout by width, the week and today's schedule over the open to-dos, the
// figures' number forms, the pregnancy countdown and the hot-topics strip.
// Clock readings are arguments; days are counted on the local calendar.

#include "shared/domain/overview/overview_models.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace home {

// ---- slots ----
inline const QString kDefaultSlots = QStringLiteral("fin,ring,weight,panel");
struct SlotPreset {
    QString label;
    QString value;
};
const QList<SlotPreset> &slotPresets();
// The stored order when it names each of the four cards once, else the default.
QStringList loadSlots(const QString &stored);
// The title a card key's drag ghost shows; empty for an unknown key.
QString modLabel(const QString &key);
QStringList swapSlots(QStringList slots, int a, int b);
// The preset whose value equals the order, or -1.
int presetIndexOf(const QStringList &slots);

// ---- layout ----
enum class Layout { narrow, mid, tri, wide };
Layout layoutFor(qreal width);
// The wide layout's block height cap: min(0.62 × width, 900).
qreal wideMaxHeight(qreal width);
// A slot smaller than this builds its card compact.
inline constexpr qreal kCompactBelow = 235;

// ---- small texts ----
bool sameDay(const QDateTime &a, const QDateTime &b);
QString md(const QDate &date);
QString hm(const QDateTime &t);
// A number's own value; any other value read as text and parsed, else 0.
double numberOf(const QJsonValue &v);
// Rounded half away from zero, digits grouped by three with ","; the "too large" text past 64 bits.
QString money(double v);

// ---- to-dos ----
// "event_time_str · first cat · desc", the parts that are not empty.
QString todoDetailLine(const TodoItem &todo);
// The treatment plan a to-do row opens: the treatment link, else a
// "treatment_extend_ask" to-do's "plan_id".
std::optional<qint64> todoLinkedPlan(const TodoItem &todo);

// The Monday of the week holding `day` (Monday is weekday 1, Sunday 7).
QDate weekStart(const QDate &day);
// The seven days from that Monday, counted on the calendar.
QList<QDate> weekDays(const QDate &day);
// The to-dos of each day of the week (in event-time order), seven lists.
QList<QList<TodoItem>> weekBuckets(const QList<TodoItem> &todos, const QDate &today);
inline const QStringList kWeekdayLabels{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                        QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                        QStringLiteral("日")};

struct RingState {
    QList<TodoItem> today; // in event-time order
    int passed = 0;
    double progress = 0;
    std::optional<TodoItem> next;
    // "hh:mm" until next, or "—".
    QString countdown;
};
RingState ringState(const QList<TodoItem> &todos, const QDateTime &now);
// What the to-do card lists under 今日待办: the open to-dos due today or overdue, by the reminder
// list's one rule (`reminders::bucketAt`: overdue is a day before today's, a passed hour of today
// is today's), earliest first. Its header counts them all, the rows show the first six; the ring
// counts today's of them, the companion the overdue ones.
QList<TodoItem> dueTodos(const QList<TodoItem> &todos, const QDateTime &now);

// ---- weight watch ----
struct WeightWatch {
    bool enabled = false;
    QString status;
    QString detail;
};
WeightWatch weightWatch(const QJsonObject &settings);

// ---- pregnancy ----
// The breeding day a plan counts from: the actual one, else the planned one.
std::optional<QDate> breedingDay(const BreedingPlan &plan);
// Days until birth (may be negative); the server's countdown when it cannot be computed.
qint64 breedCountdown(const BreedingPlan &plan, const QDate &today);
// The plan awaiting birth with the smallest countdown (the first of equals).
std::optional<BreedingPlan> nearestPregnant(const QList<BreedingPlan> &plans, const QDate &today);
struct Gestation {
    qint64 day = 0;      // day of the pregnancy (`pregnancy::Days`: the mating day is day 1), 0 before it
    double progress = 0; // 0..1
};
// Only with a breeding day and at least one gestation day.
std::optional<Gestation> gestationOf(const BreedingPlan &plan, const QDate &today);
// The actual breeding day plus the gestation days; none without an actual day.
std::optional<QDate> dueDay(const BreedingPlan &plan);
// "预产 03-10", "预计今日" or "预产待定".
QString duePill(const BreedingPlan &plan, const QDate &today);
// "<mother> × <father>", "—" for a missing cat.
QString pairName(const BreedingPlan &plan);
QString motherName(const BreedingPlan &plan);
QString fatherName(const BreedingPlan &plan);

// ---- hot-topics strip ----
struct HotStrip {
    qint64 gapCount = 0;
    QString gapNames;
    QList<QJsonObject> rising;

    bool gapMode() const { return gapCount > 0 && !gapNames.isEmpty(); }
    bool shown() const { return gapMode() || !rising.isEmpty(); }
    QString headline() const;
    QString detail() const;
};
// The gap part of the ledger answer (`ok` false when reading it failed midway).
void readLedger(HotStrip &strip, const QJsonObject &ledger);
void readRising(HotStrip &strip, const QList<QJsonObject> &topics);

} // namespace home
