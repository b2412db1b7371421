// The stand-in assistant's reading of the world: which records a request names, and the
// answers to the questions the panel offers, each counted from the tables the views read.

#include "tools/standin/standin_agent_answers.h"

#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/pregnancy_days.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace standin::agent {

namespace {

// Field readers feed this raw numbers, so it tries the normalized calendar value first and falls
// back on the Beijing day of the untouched milliseconds when decoding yields nothing.
QDate dayOf(qint64 ms)
{
    // A missing or non-numeric field reads as 0, so an unset date becomes an invalid QDate here
    // instead of a day in 1970. Callers rely on that: it equals no real day and sorts before all
    // of them.
    if (ms < 1)
        return {};
    return CalendarDate::decode(CalendarDate::normalize(ms)).value_or(CalendarDate::beijingDay(ms));
}

// A day as the records hold it: a day's epoch milliseconds, or a text ("2026-12-30").
QDate dayOf(const QJsonValue &v)
{
    // Text goes straight from its parsed milliseconds to the Beijing day, without the decode step
    // used for numbers. Text that does not parse gives an invalid day.
    if (v.isString()) {
        const std::optional<qint64> ms = CalendarDate::serviceMs(v.toString());
        return ms ? CalendarDate::beijingDay(*ms) : QDate();
    }
    return dayOf(v.toInteger());
}

// A moment as the records hold it: epoch milliseconds or the service's text.
qint64 momentOf(const QJsonValue &v)
{
    // Unparsable text becomes 0, which the callers here take as no moment at all: campaignsRunning
    // reads it as an open end, and dayOf turns it into an invalid day.
    if (v.isString())
        return CalendarDate::serviceMs(v.toString()).value_or(0);
    return v.toInteger();
}

// Amounts may be stored as a number or as text such as "88.50". Anything that does not parse
// counts as 0, so it adds nothing to a sum.
double amountOf(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// Two decimals and no thousands separators. A negative value keeps its minus sign behind the
// currency sign, so -120 prints as "¥-120.00"; monthNet can produce that.
QString money(double v)
{
    return QStringLiteral("¥") + QString::number(v, 'f', 2);
}

// The year is left out, so callers limit the period themselves or accept that the text does not
// show it. An invalid day gets a fixed phrase instead of numbers.
QString monthDay(const QDate &d)
{
    return d.isValid() ? QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()) : QStringLiteral("日期不明");
}

// At most `n` items joined by "、", "等 N 项" after them when there are more.
QString listed(const QStringList &items, int n = 6, const QString &unit = QStringLiteral("项"))
{
    // The count that follows is the whole size, not the remainder: eight items with n = 6 print
    // six names and then " 等 8 项".
    QString out = items.mid(0, n).join(QStringLiteral("、"));
    if (items.size() > n)
        out += QStringLiteral(" 等 ") + QString::number(items.size()) + QStringLiteral(" ") + unit;
    return out;
}

// Plain substring search, where one hit is enough. There are no word boundaries, so a short word
// also matches inside a longer one, and the order of the tests in worldAnswer matters for that
// reason.
bool has(const QString &message, std::initializer_list<const char16_t *> words)
{
    for (const char16_t *w : words)
        if (message.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

// Scans the category table on each call and returns an empty string for an unknown id. Callers
// test for that and put in their own wording or leave the name out.
QString categoryName(State &state, qint64 id)
{
    for (const QJsonValue &c : table(state, QStringLiteral("accounting_categories")))
        if (c.toObject().value("id").toInteger() == id)
            return c.toObject().value("name").toString();
    return {};
}

// The words a person may name a journal record by: its category and the parts of its note.
QStringList recordWords(State &state, const QJsonObject &record)
{
    QStringList words;
    const QString category = categoryName(state, record.value("category_id").toInteger());
    // An empty word must not get into the list: QString::contains is true for an empty string, so
    // the record would match whatever message came in.
    if (!category.isEmpty())
        words << category;
    // Parts made only of digits and dots are dropped, because figures in a message are matched as
    // amounts by parseAsked. Single characters are dropped too, as they would match too easily. A
    // note "猫粮 120 大 2.5" leaves just "猫粮".
    static const QRegularExpression digits(QStringLiteral("^[\\d.]+$"));
    for (const QString &part : record.value("note").toString().split(u' ', Qt::SkipEmptyParts))
        if (part.size() >= 2 && !digits.match(part).hasMatch())
            words << part;
    return words;
}

// The record's words are looked for in the message, not the other way round. An empty list matches
// nothing.
bool wordsIn(const QStringList &words, const QString &message)
{
    return std::any_of(words.cbegin(), words.cend(), [&message](const QString &w) { return message.contains(w); });
}

QList<QJsonObject> newestFirst(const QJsonArray &journal)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : journal)
        out.append(v.toObject());
    // Compares day first and id second, both descending, so that of two records on one day the one
    // with the higher id comes first. The strict comparison is what std::stable_sort requires.
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return std::pair{a.value("record_date").toInteger(), a.value("id").toInteger()} >
               std::pair{b.value("record_date").toInteger(), b.value("id").toInteger()};
    });
    return out;
}

// A value that is not an array gives an empty list, and an element that is not an object becomes
// an empty object, so callers can read fields without checking types.
QList<QJsonObject> rows(const QJsonValue &v)
{
    QList<QJsonObject> out;
    for (const QJsonValue &e : v.toArray())
        out.append(e.toObject());
    return out;
}

// A reminder is open while event_status is 0, and one lacking the field counts as open too, since
// toInt() then gives 0. Sorting by time puts the longest overdue first, which decides what
// survives the cut made by listed().
QList<QJsonObject> openTodos(State &state)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : table(state, QStringLiteral("reminders")))
        if (v.toObject().value("event_status").toInt() == 0)
            out.append(v.toObject());
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("event_time").toInteger() < b.value("event_time").toInteger();
    });
    return out;
}

QString todoCats(const QJsonObject &todo)
{
    QStringList names;
    for (const QJsonValue &c : todo.value("cats").toArray()) {
        const QJsonObject cat = c.toObject();
        // The fallback to cat_name applies when name is absent or not a string; a name that is
        // present but empty stays empty.
        names << cat.value("name").toString(cat.value("cat_name").toString());
    }
    // A to-do with no cats attached is read as concerning the whole cattery.
    return names.isEmpty() ? QStringLiteral("全舍") : listed(names, 3, QStringLiteral("只"));
}

// ---- the answers

QString todosToday(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    QStringList due;
    for (const QJsonObject &t : openTodos(state)) {
        const qint64 at = t.value("event_time").toInteger();
        const QDate on = CalendarDate::beijingDay(at);
        // Later days are dropped, while overdue ones stay in the answer next to today's.
        if (on > today)
            continue;
        // An overdue item shows its age in whole days, one of today its clock time. With today the
        // 5th, an item of the 3rd reads "已超期 2 天".
        const QString when = on < today ? QStringLiteral("已超期 %1 天").arg(on.daysTo(today))
                                        : CalendarDate::beijingTime(at).toString(QStringLiteral("HH:mm"));
        due << t.value("name").toString() + QStringLiteral("(") + when + QStringLiteral(" · ") + todoCats(t) + QStringLiteral(")");
    }
    if (due.isEmpty())
        return QStringLiteral("今天的待办都办完了,也没有超期的。");
    return QStringLiteral("今天要办的待办有 %1 项:").arg(due.size()) + listed(due) + QStringLiteral("。");
}

// Counts the orders whose status is 1 and gives each with its room type and last day.
// boardingLeaving uses the same status when it looks for the next guest to go.
QString boardingInStore(State &state)
{
    QStringList guests;
    for (const QJsonValue &v : table(state, QStringLiteral("boarding_orders"))) {
        const QJsonObject o = v.toObject();
        if (o.value("status").toInt() == 1)
            guests << o.value("pet_name").toString() + QStringLiteral("(") + o.value("room_type_name").toString() +
                          QStringLiteral(",住到 ") + monthDay(dayOf(o.value("end_date"))) + QStringLiteral(")");
    }
    if (guests.isEmpty())
        return QStringLiteral("现在店里没有在住的寄养。");
    return QStringLiteral("在店寄养 %1 只:").arg(guests.size()) + listed(guests) + QStringLiteral("。");
}

// One pass collects the orders that end today and, alongside, the nearest later departure, which
// is reported only when nobody leaves today.
QString boardingLeaving(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    QStringList leaving;
    std::optional<QJsonObject> next;
    for (const QJsonValue &v : table(state, QStringLiteral("boarding_orders"))) {
        const QJsonObject o = v.toObject();
        const QDate end = dayOf(o.value("end_date"));
        // The two uses differ in what they accept: an order ending today is listed with any status
        // from 1 up, but just status 1 can become the next departure below.
        if (o.value("status").toInt() < 1)
            continue;
        if (end == today)
            leaving << o.value("pet_name").toString() + QStringLiteral("(") + o.value("contact_name").toString() + QStringLiteral(")");
        else if (o.value("status").toInt() == 1 && end > today &&
                 (!next || end < dayOf(next->value("end_date"))))
            next = o;
    }
    if (!leaving.isEmpty())
        return QStringLiteral("今天离店的寄养 %1 只:").arg(leaving.size()) + listed(leaving) + QStringLiteral("。");
    QString out = QStringLiteral("今天没有离店的寄养。");
    if (next)
        out += QStringLiteral("最近一只是") + next->value("pet_name").toString() + QStringLiteral(",") +
               monthDay(dayOf(next->value("end_date"))) + QStringLiteral("离店。");
    return out;
}

QString pregnancies(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    QStringList lines;
    for (const QJsonValue &v : table(state, QStringLiteral("plans"))) {
        const QJsonObject p = v.toObject();
        if (p.value("status").toInt() != 1)
            continue;
        // The day count and the distance to the due day both come from the shared pregnancy
        // calculation. A plan it cannot place in time is left out of the list and of the total.
        const pregnancy::Days d = pregnancy::ofPlan(p, today);
        if (!d.known)
            continue;
        // The dam may be given by id or as a nested object, so each is a fallback for the other:
        // first for the id, then for the name, which catName supplies when the plan carries none.
        const qint64 dam = p.value("mother_id").toInteger(p.value("mother").toObject().value("id").toInteger());
        const QString name = p.value("mother").toObject().value("name").toString(catName(state, dam));
        // The sign of toDue picks the wording: 5 gives "距预产 5 天", 0 gives "今天预产", and -3 gives
        // "已过预产 3 天".
        const QString due = d.toDue > 0 ? QStringLiteral("距预产 %1 天").arg(d.toDue)
                            : d.toDue == 0 ? QStringLiteral("今天预产") : QStringLiteral("已过预产 %1 天").arg(-d.toDue);
        // The due date is worked back from toDue, so it cannot disagree with the day count beside
        // it; a negative value lands on a past day.
        lines << name + QStringLiteral(" 孕期第 %1 天,").arg(d.day) + due + QStringLiteral("(") +
                     monthDay(today.addDays(d.toDue)) + QStringLiteral(")");
    }
    if (lines.isEmpty())
        return QStringLiteral("现在没有在孕期的猫。");
    return QStringLiteral("在孕期的猫有 %1 只:").arg(lines.size()) + listed(lines) + QStringLiteral("。");
}

// Lists the cats of category 1. A price that is missing, zero or unreadable is left out of the
// entry, but the cat still counts.
QString forSale(State &state)
{
    QStringList cats;
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject c = v.toObject();
        if (c.value("category").toInt() != 1)
            continue;
        const double price = amountOf(c.value("price"));
        cats << c.value("name").toString() + QStringLiteral("(") + c.value("variety").toString() +
                    (price > 0 ? QStringLiteral(" ") + money(price) : QString()) + QStringLiteral(")");
    }
    if (cats.isEmpty())
        return QStringLiteral("现在没有待售的崽崽。");
    return QStringLiteral("在舍可售的幼猫有 %1 只:").arg(cats.size()) + listed(cats, 6, QStringLiteral("只")) + QStringLiteral("。");
}

QString studs(State &state)
{
    QStringList males;
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject c = v.toObject();
        // Both conditions are needed: category 2 alone does not tell the sexes apart, and sex
        // alone would take in cats of the other categories.
        if (c.value("sex").toInt() == 1 && c.value("category").toInt() == 2)
            males << c.value("name").toString() + QStringLiteral("(") + c.value("variety").toString() + QStringLiteral(")");
    }
    if (males.isEmpty())
        return QStringLiteral("档案里没有现役的公猫。");
    return QStringLiteral("现役能配种的公猫有 %1 只:").arg(males.size()) + listed(males, 6, QStringLiteral("只")) +
           QStringLiteral("。配之前记得在繁育计划里看一下近亲系数。");
}

QString byVariety(State &state)
{
    QMap<QString, int> counts;
    int total = 0;
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject c = v.toObject();
        // Category 5 is skipped before either counter moves, so the total always equals the sum of
        // the per-variety figures.
        if (c.value("category").toInt() == 5)
            continue;
        ++counts[c.value("variety").toString(QStringLiteral("未填品种"))];
        ++total;
    }
    QList<std::pair<QString, int>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({it.key(), it.value()});
    // The map hands over its entries in key order and the stable sort keeps that order among equal
    // counts, so the same data gives the same sentence each time. The varieties are joined in
    // full, without the cut that listed() makes.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList parts;
    for (const auto &[name, n] : sorted)
        parts << name + QStringLiteral(" %1 只").arg(n);
    return QStringLiteral("在舍 %1 只,按品种:").arg(total) + parts.join(QStringLiteral("、")) + QStringLiteral("。");
}

QString littersThisYear(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    int litters = 0, kittens = 0;
    QStringList lines;
    // The births the breeding plans hold (the seeded litters' and every one recorded since).
    for (const QJsonValue &v : table(state, QStringLiteral("plans"))) {
        const QJsonObject p = v.toObject();
        const QDate born = dayOf(p.value("actual_production_date"));
        // The validity test comes first because a plan without a birth has no
        // actual_production_date and must not be counted as a litter.
        if (!born.isValid() || born.year() != today.year())
            continue;
        // The count may be stored as text or number, hence amountOf. A birth with no count still
        // adds a litter, with 0 kittens.
        const int n = int(amountOf(p.value("production_count")));
        ++litters;
        kittens += n;
        lines << monthDay(born) + QStringLiteral(" ") + catName(state, p.value("mother_id").toInteger()) + QStringLiteral(" %1 只").arg(n);
    }
    if (litters == 0)
        return QStringLiteral("今年还没有产仔。");
    return QStringLiteral("今年产了 %1 窝、%2 只崽:").arg(litters).arg(kittens) + listed(lines) + QStringLiteral("。");
}

QString pairings(State &state)
{
    QList<QJsonObject> planned;
    for (const QJsonValue &v : table(state, QStringLiteral("plans")))
        if (v.toObject().value("status").toInt() == 0)
            planned.append(v.toObject());
    // The earliest planned day has to come first, since the reply below presents the first line on
    // its own as the nearest pairing.
    std::stable_sort(planned.begin(), planned.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("plane_breeding_date").toInteger() < b.value("plane_breeding_date").toInteger();
    });
    if (planned.isEmpty())
        return QStringLiteral("现在没有待配对的计划。");
    QStringList lines;
    for (const QJsonObject &p : planned)
        lines << monthDay(dayOf(p.value("plane_breeding_date").toInteger())) + QStringLiteral(" ") +
                     catName(state, p.value("father_id").toInteger()) + QStringLiteral(" × ") +
                     catName(state, p.value("mother_id").toInteger());
    // The first plan is named separately and the rest are cut to four. With seven plans the tail
    // shows four and " 等 6 项", because its count covers only those after the first.
    return QStringLiteral("待配对的计划有 %1 个,最近的是 ").arg(planned.size()) + lines.first() +
           (lines.size() > 1 ? QStringLiteral(";其后:") + listed(lines.mid(1), 4) : QString()) + QStringLiteral("。");
}

// Open to-dos of one event type, by their day against today.
QString todosOfType(State &state, int eventId, bool overdueOnly)
{
    const QDate today = CalendarDate::beijingToday();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so on a Wednesday the offset is 1 - 3 =
    // -2 and lands on Monday. The week includes both its ends.
    const QDate monday = today.addDays(1 - today.dayOfWeek()), sunday = monday.addDays(6);
    QStringList lines;
    for (const QJsonObject &t : openTodos(state)) {
        if (t.value("event_id").toInt() != eventId)
            continue;
        const QDate on = CalendarDate::beijingDay(t.value("event_time").toInteger());
        // With overdueOnly set, everything before today is kept, however old, and today itself is
        // not overdue. Otherwise the whole current week is kept, including its days already past.
        if (overdueOnly ? on >= today : (on < monday || on > sunday))
            continue;
        lines << t.value("name").toString() + QStringLiteral("(") + monthDay(on) +
                     (on < today ? QStringLiteral(",已过 %1 天").arg(on.daysTo(today)) : QString()) + QStringLiteral(" · ") +
                     todoCats(t) + QStringLiteral(")");
    }
    // The wording follows eventId while the filter follows overdueOnly, so the two must be passed
    // as matching pairs: 1 with false and 2 with true, as worldAnswer does.
    if (eventId == 1)
        return lines.isEmpty() ? QStringLiteral("本周没有到期的疫苗。")
                               : QStringLiteral("本周到期的疫苗:") + listed(lines) + QStringLiteral("。");
    return lines.isEmpty() ? QStringLiteral("没有过期的驱虫。")
                           : QStringLiteral("驱虫过期了的:") + listed(lines) + QStringLiteral("。去「提醒」里处理。");
}

QString recentHealth(State &state)
{
    QList<QJsonObject> records = rows(table(state, QStringLiteral("records")));
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("event_date").toInteger() > b.value("event_date").toInteger();
    });
    if (records.isEmpty())
        return QStringLiteral("还没有日常记录。");
    QStringList lines;
    // Only the three newest records are told, and mid() simply returns fewer when the table is
    // shorter.
    for (const QJsonObject &r : records.mid(0, 3)) {
        QStringList cats;
        for (const QJsonValue &c : r.value("cats").toArray())
            cats << c.toObject().value("name").toString();
        lines << monthDay(dayOf(r.value("event_date").toInteger())) + QStringLiteral(" ") + r.value("event_name").toString() +
                     QStringLiteral(" · ") + listed(cats, 3, QStringLiteral("只"));
    }
    return QStringLiteral("最近的记录:") + lines.join(QStringLiteral(";")) + QStringLiteral("。");
}

// Totals of the journal over a span of days. largestExpense stays empty when the span holds no
// expense, and incomeBy is keyed by category name, with income of unknown category gathered under
// the empty key.
struct Period {
    double income = 0, expense = 0;
    std::optional<QJsonObject> largestExpense;
    QMap<QString, double> incomeBy;
};

// Both bounds are inclusive, so callers pass the real last day of the month or year.
Period periodOf(State &state, const QDate &from, const QDate &to)
{
    Period p;
    for (const QJsonValue &v : table(state, QStringLiteral("accounting_records"))) {
        const QJsonObject r = v.toObject();
        const QDate on = dayOf(r.value("record_date").toInteger());
        // A record without a valid date is dropped here too, because an invalid QDate compares as
        // earlier than the first day.
        if (on < from || on > to)
            continue;
        const double amount = amountOf(r.value("amount"));
        // Type 1 is income and any other value, a missing one included, is booked as expense.
        if (r.value("type").toInt() == 1) {
            p.income += amount;
            p.incomeBy[categoryName(state, r.value("category_id").toInteger())] += amount;
        } else {
            p.expense += amount;
            // The strict comparison keeps the first record in table order when two expenses are
            // equally large.
            if (!p.largestExpense || amount > amountOf(p.largestExpense->value("amount")))
                p.largestExpense = r;
        }
    }
    return p;
}

QString monthNet(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    // The span runs to the end of the month rather than to today, so entries dated later this
    // month are counted as well.
    const Period p = periodOf(state, QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
    return QStringLiteral("这个月收入 %1,支出 %2,净结余 %3。").arg(money(p.income), money(p.expense), money(p.income - p.expense));
}

QString yearIncome(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    const Period p = periodOf(state, QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    QStringList parts;
    // Categories come out in the order of their names, not of their amounts. The empty key, which
    // sorts first, is shown as "其他".
    for (auto it = p.incomeBy.cbegin(); it != p.incomeBy.cend(); ++it)
        parts << (it.key().isEmpty() ? QStringLiteral("其他") : it.key()) + QStringLiteral(" ") + money(it.value());
    return QStringLiteral("今年营收 %1").arg(money(p.income)) +
           (parts.isEmpty() ? QString() : QStringLiteral(":") + parts.join(QStringLiteral("、"))) + QStringLiteral("。");
}

QString largestExpense(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    const Period p = periodOf(state, QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()));
    if (!p.largestExpense)
        return QStringLiteral("这个月还没有支出。");
    // Uses the same naming as journalRecordName gives elsewhere, so a record reads alike wherever
    // it is mentioned.
    return QStringLiteral("这个月最大的一笔支出:") + journalRecordName(state, *p.largestExpense) + QStringLiteral("。");
}

QString groomingToday(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    QStringList lines;
    for (const QJsonValue &v : table(state, QStringLiteral("grooming"))) {
        const QJsonObject g = v.toObject();
        // The appointment day may be stored as milliseconds or as text; the JSON overload of dayOf
        // reads both before the comparison.
        if (dayOf(g.value("appointment_date")) != today)
            continue;
        const QString pet = g.value("pet_name").toString();
        lines << (pet.isEmpty() ? QString() : pet + QStringLiteral(" · ")) + g.value("contact_name").toString() + QStringLiteral(" ") +
                     g.value("appointment_time_slot").toString();
    }
    if (lines.isEmpty())
        return QStringLiteral("今天没有洗护预约。");
    return QStringLiteral("今天有 %1 单洗护:").arg(lines.size()) + listed(lines) + QStringLiteral("。");
}

QString queueToday(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    QStringList lines;
    for (const QJsonValue &v : table(state, QStringLiteral("queue"))) {
        const QJsonObject q = v.toObject();
        // An entry whose date cannot be read gives an invalid day, which differs from today, so it
        // is left out.
        if (dayOf(q.value("queue_date")) != today)
            continue;
        const QString demand = q.value("demand").toString();
        lines << q.value("contact_name").toString() + (demand.isEmpty() ? QString() : QStringLiteral("(") + demand + QStringLiteral(")"));
    }
    if (lines.isEmpty())
        return QStringLiteral("今天现场没有人排队。");
    return QStringLiteral("今天现场排队 %1 人:").arg(lines.size()) + listed(lines) + QStringLiteral("。");
}

// Levels are not a table of their own but a list inside the customers area. An unknown level gives
// an empty name, and topCustomers then omits it.
QString levelName(State &state, qint64 level)
{
    for (const QJsonValue &v : areaRecords(state, QStringLiteral("customers")).toObject().value("levels").toArray())
        if (v.toObject().value("id").toInteger() == level)
            return v.toObject().value("name").toString();
    return {};
}

QString topCustomers(State &state)
{
    QList<QJsonObject> users = rows(customerRows(state));
    // The descending order is what lets the loop below stop at the first customer under the limit
    // instead of scanning on.
    std::stable_sort(users.begin(), users.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return amountOf(a.value("total_spent")) > amountOf(b.value("total_spent"));
    });
    QStringList lines;
    for (const QJsonObject &u : users) {
        const double spent = amountOf(u.value("total_spent"));
        // The limit is inclusive: of 5200, 3000 and 2999.99, the first two are listed. The same
        // figure is written into both reply texts, so a change must touch all three places.
        if (spent < 3000)
            break;
        const QString level = levelName(state, u.value("member_level").toInteger());
        lines << u.value("user_name").toString(u.value("nickname").toString()) + QStringLiteral("(累计 ") + money(spent) +
                     (level.isEmpty() ? QString() : QStringLiteral(" · ") + level) + QStringLiteral(")");
    }
    if (lines.isEmpty())
        return QStringLiteral("还没有累计消费满 ¥3000.00 的客户。");
    return QStringLiteral("累计消费满 ¥3000.00 的客户有 %1 位:").arg(lines.size()) + listed(lines, 5, QStringLiteral("位")) +
           QStringLiteral("。");
}

QString newMembers(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    int fresh = 0, members = 0;
    QStringList names;
    for (const QJsonValue &v : customerRows(state)) {
        const QJsonObject u = v.toObject();
        // Going through momentOf first lets created_at be text or milliseconds.
        const QDate joined = dayOf(momentOf(u.value("created_at")));
        // A customer without a readable join date is skipped, as an invalid QDate has year 0 and
        // cannot match the current one.
        if (joined.year() != today.year() || joined.month() != today.month())
            continue;
        ++fresh;
        if (u.value("member_level").toInt() > 0)
            ++members;
        names << u.value("user_name").toString(u.value("nickname").toString());
    }
    if (fresh == 0)
        return QStringLiteral("本月还没有新增的客户。");
    return QStringLiteral("本月新增客户 %1 位,其中会员 %2 位:").arg(fresh).arg(members) + listed(names, 5, QStringLiteral("位")) +
           QStringLiteral("。");
}

QString campaignsRunning(State &state)
{
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    QStringList lines;
    for (const QJsonObject &c : rows(areaRecords(state, QStringLiteral("shop")).toObject().value("campaigns"))) {
        const QJsonValue active = c.value("is_active");
        // JSON values do not convert between kinds: toBool() is false for the number 1, and
        // toInt() is 0 for true. Both tests are needed to accept either form of the flag.
        if (!(active.toBool() || active.toInt() == 1))
            continue;
        const qint64 start = momentOf(c.value("start_time")), end = momentOf(c.value("end_time"));
        // An end of 0 means none was set, and without the guard such a campaign would look long
        // finished. A campaign ending at this very millisecond still counts as running.
        if ((start > 0 && start > now) || (end > 0 && end < now))
            continue;
        QStringList figures;
        const QJsonObject stats = c.value("stats").toObject();
        // Asks whether the key exists, not whether the value is above zero, so a counted 0 is
        // shown while a figure that was never kept is omitted.
        if (stats.contains("offer_view"))
            figures << QStringLiteral("浏览 %1 次").arg(stats.value("offer_view").toInt());
        if (stats.contains("litter_view"))
            figures << QStringLiteral("浏览 %1 次").arg(stats.value("litter_view").toInt());
        if (stats.contains("queue_apply"))
            figures << QStringLiteral("排队报名 %1 人").arg(stats.value("queue_apply").toInt());
        if (end > 0)
            figures << monthDay(CalendarDate::beijingDay(end)) + QStringLiteral("结束");
        lines << c.value("name").toString() + (figures.isEmpty() ? QString() : QStringLiteral("(") + figures.join(QStringLiteral(",")) + QStringLiteral(")"));
    }
    if (lines.isEmpty())
        return QStringLiteral("现在没有进行中的活动。");
    return QStringLiteral("进行中的活动 %1 个:").arg(lines.size()) + listed(lines) + QStringLiteral("。");
}

QString pendingOrders(State &state)
{
    int ship = 0, pickup = 0;
    for (const QJsonValue &v : shopOrders(state)) {
        const QJsonObject o = v.toObject();
        if (o.value("status").toInt() != 1)
            continue;
        // Delivery type 2 is pickup; any other value, a missing one included, goes to shipping, so
        // the two counts always add up to the total.
        if (o.value("delivery_type").toInt() == 2)
            ++pickup;
        else
            ++ship;
    }
    if (ship + pickup == 0)
        return QStringLiteral("没有待处理的订单。");
    return QStringLiteral("待处理的订单有 %1 笔:待发货 %2 笔,待自提 %3 笔。").arg(ship + pickup).arg(ship).arg(pickup);
}

} // namespace

// Picks a day, an amount and a type out of free text. The date is read first and cut from the
// working copy, so that its digits are not taken for an amount: "12月30日 88" leaves 88. Parts the
// message does not mention stay unset.
Asked parseAsked(const QString &message, const QDate &today)
{
    Asked a;
    QString rest = message;
    // The full date must be tried before the short forms. They would match just the "12月30日" of
    // "2026年12月30日", losing the year and leaving 2026 behind to be read as an amount.
    static const QRegularExpression full(QStringLiteral("(\\d{4})\\s*[年\\-/.]\\s*(\\d{1,2})\\s*[月\\-/.]\\s*(\\d{1,2})\\s*[日号]?"));
    static const QRegularExpression md(QStringLiteral("(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]?"));
    // The guards on both sides keep the pattern from starting or ending inside a longer number, so
    // "1200-1500" is not read as the day 00-15.
    static const QRegularExpression mdDash(QStringLiteral("(?<![\\d.])(\\d{1,2})[-/](\\d{1,2})(?![\\d.])"));
    if (const QRegularExpressionMatch m = full.match(rest); m.hasMatch()) {
        a.day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        rest.remove(m.capturedStart(), m.capturedLength());
    } else {
        QRegularExpressionMatch hit = md.match(rest);
        if (!hit.hasMatch())
            hit = mdDash.match(rest);
        if (hit.hasMatch()) {
            const int month = hit.captured(1).toInt(), day = hit.captured(2).toInt();
            // A date without a year means its latest occurrence up to today. On 2026-03-10,
            // "12月30日" becomes 2025-12-30, while "3月10日" stays in 2026.
            QDate d(today.year(), month, day);
            if (d.isValid() && d > today)
                d = QDate(today.year() - 1, month, day);
            a.day = d;
            rest.remove(hit.capturedStart(), hit.capturedLength());
        } else if (rest.contains(QStringLiteral("今天"))) {
            a.day = today;
        } else if (rest.contains(QStringLiteral("昨天"))) {
            a.day = today.addDays(-1);
        } else if (rest.contains(QStringLiteral("前天"))) {
            a.day = today.addDays(-2);
        }
    }
    // The optional stays filled although the day is invalid, so journalRecordsNamed still treats
    // the message as having named something and does not fall back on the newest records.
    if (a.day && !a.day->isValid())
        a.day = QDate(); // a day asked that no calendar has: it names nothing that exists
    // A number marked as money, by a sign before it or a unit after it, wins over bare numbers.
    // The two alternatives capture into different groups, hence the choice between group 1 and
    // group 2 below.
    static const QRegularExpression priced(QStringLiteral("[¥￥]\\s*(\\d+(?:\\.\\d+)?)|(\\d+(?:\\.\\d+)?)\\s*(?:元|块)"));
    static const QRegularExpression number(QStringLiteral("\\d+(?:\\.\\d+)?"));
    if (const QRegularExpressionMatch m = priced.match(rest); m.hasMatch()) {
        a.amount = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toDouble();
    } else {
        QStringList numbers;
        for (auto it = number.globalMatch(rest); it.hasNext();)
            numbers << it.next().captured(0);
        // A bare number is trusted only when it stands alone. "买了 3 袋 120" holds two and gives no
        // amount, as nothing tells which one is the price.
        if (numbers.size() == 1)
            a.amount = numbers.first().toDouble();
    }
    // Searches the original message, and expense words win when both kinds occur. With neither,
    // the type stays unset and does not filter.
    if (has(message, {u"支出", u"开支", u"花销"}))
        a.type = 0;
    else if (has(message, {u"收入", u"进账"}))
        a.type = 1;
    return a;
}

// Builds one line from day, category, amount and note, for example "12月30日 猫粮 ¥88.00 · 两袋". An
// unknown category is replaced by a general word, and the note is added only when something is
// left after trimming.
QString journalRecordName(State &state, const QJsonObject &record)
{
    const QString category = categoryName(state, record.value("category_id").toInteger());
    QString named = monthDay(dayOf(record.value("record_date").toInteger())) + QStringLiteral(" ") +
                    (category.isEmpty() ? QStringLiteral("记账") : category) + QStringLiteral(" ") +
                    money(amountOf(record.value("amount")));
    const QString note = record.value("note").toString().trimmed();
    if (!note.isEmpty())
        named += QStringLiteral(" · ") + note;
    return named;
}

// Finds the records a message points at by day, amount, type and words. When named is true and
// records is empty, the message did describe something but no record fits it.
Named journalRecordsNamed(State &state, const QString &message)
{
    const QList<QJsonObject> journal = newestFirst(table(state, QStringLiteral("accounting_records")));
    const Asked asked = parseAsked(message, CalendarDate::beijingToday());
    bool byWords = false;
    // Words become a criterion only if they fit at least one record in the journal; otherwise the
    // words of the message are ignored instead of ruling everything out.
    for (const QJsonObject &r : journal)
        byWords = byWords || wordsIn(recordWords(state, r), message);
    Named out;
    // The type is left out on purpose of this test: a message that only says "支出" names no
    // particular record and gets the five newest, of either type.
    out.named = asked.day || asked.amount || byWords;
    if (!out.named) {
        out.records = journal.mid(0, 5);
        return out;
    }
    // Each criterion the message supplied must hold, so a day together with an amount narrows the
    // result. The newest-first order is kept.
    for (const QJsonObject &r : journal) {
        if (asked.day && dayOf(r.value("record_date").toInteger()) != *asked.day)
            continue;
        // Amounts are doubles, so they are compared within half a cent: 88 matches a stored 88.00
        // but not 88.01.
        if (asked.amount && std::abs(amountOf(r.value("amount")) - *asked.amount) >= 0.005)
            continue;
        if (asked.type && r.value("type").toInt() != *asked.type)
            continue;
        if (byWords && !wordsIn(recordWords(state, r), message))
            continue;
        out.records.append(r);
    }
    return out;
}

// Works in two passes, since whether a name is part of a longer one can be judged only after all
// the names found in the message are known.
QList<QJsonObject> catsNamed(State &state, const QString &message)
{
    QList<QJsonObject> found;
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QString name = v.toObject().value("name").toString();
        if (!name.isEmpty() && message.contains(name))
            found.append(v.toObject());
    }
    QList<QJsonObject> out;
    for (const QJsonObject &c : found) {
        const QString name = c.value("name").toString();
        // Drops a name contained in a longer one that was also found: for "小白白", a cat called "小白"
        // matches too, and only "小白白" is kept. Two cats with the very same name both stay, as
        // neither is longer.
        const bool inLonger = std::any_of(found.cbegin(), found.cend(), [&name](const QJsonObject &o) {
            const QString other = o.value("name").toString();
            return other.size() > name.size() && other.contains(name);
        });
        if (!inLonger)
            out.append(c);
    }
    return out;
}

// Routes a question by keywords, and the first test that matches answers it. The order is
// therefore part of the behaviour, and a new test must be placed with the words of the others in
// mind.
std::optional<QString> worldAnswer(State &state, const QString &message)
{
    // The word for today is not enough by itself, so questions about today's boarding, grooming or
    // queue pass on to their own tests below.
    if (has(message, {u"待办"}) || (message.contains(QStringLiteral("今天")) && has(message, {u"要做", u"要办", u"做什么"})))
        return todosToday(state);
    // Boarding questions split here: words for leaving lead to the departures, everything else to
    // the guests now in store.
    if (message.contains(QStringLiteral("寄养")))
        return has(message, {u"离店", u"接走"}) ? boardingLeaving(state) : boardingInStore(state);
    if (has(message, {u"待产", u"预产", u"孕期", u"怀孕"}))
        return pregnancies(state);
    // Needs both words, and stands before the pairing test, so a question holding "公猫" and "配对"
    // gets the list of studs rather than the plans.
    if (message.contains(QStringLiteral("公猫")) && message.contains(QStringLiteral("配")))
        return studs(state);
    if (has(message, {u"可售", u"在售", u"待售"}))
        return forSale(state);
    if (message.contains(QStringLiteral("品种")))
        return byVariety(state);
    if (has(message, {u"产仔", u"生了几", u"产崽"}))
        return littersThisYear(state);
    if (has(message, {u"配对", u"配种计划", u"繁育计划"}))
        return pairings(state);
    if (message.contains(QStringLiteral("疫苗")))
        return todosOfType(state, 1, false);
    if (message.contains(QStringLiteral("驱虫")))
        return todosOfType(state, 2, true);
    if (has(message, {u"健康记录", u"日常记录", u"最近的记录"}))
        return recentHealth(state);
    // Must come before the revenue test: "净收入多少" also contains "收入多少" and would otherwise be
    // answered with the year's income instead of the month's net.
    if (has(message, {u"结余", u"净收入"}))
        return monthNet(state);
    if (has(message, {u"营收", u"收入多少"}))
        return yearIncome(state);
    if (message.contains(QStringLiteral("支出")))
        return largestExpense(state);
    if (message.contains(QStringLiteral("洗护")))
        return groomingToday(state);
    // Comes before the campaign test, so a question that mentions both a queue and a campaign is
    // answered from today's queue.
    if (message.contains(QStringLiteral("排队")))
        return queueToday(state);
    if (has(message, {u"高净值", u"大客户"}))
        return topCustomers(state);
    if (message.contains(QStringLiteral("会员")))
        return newMembers(state);
    if (message.contains(QStringLiteral("活动")))
        return campaignsRunning(state);
    if (message.contains(QStringLiteral("订单")))
        return pendingOrders(state);
    // No keyword matched. An empty optional lets the caller tell this apart from an answer saying
    // that there is nothing to report.
    return std::nullopt;
}

} // namespace standin::agent
