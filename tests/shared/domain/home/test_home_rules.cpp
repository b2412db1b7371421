/*
 * Checks the rules behind the home dashboard, the reminders and the month calendar by calling free
 * functions with hand-built inputs and comparing exact results, texts included. QTest pairs a slot
 * such as money() with money_data(): the data slot fills a table, and the test slot then runs once
 * per row, fetching values by column name. The helpers at the top build to-dos and breeding plans,
 * so a case states just the fields it depends on. Moments are mostly fixed and passed in as
 * arguments; gestation() and the buckets() pair start from the current date instead and build
 * their inputs relative to it. The slots share no state and do not depend on their order.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/home/home_rules.h"
#include "shared/domain/reminders/reminder_rules.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

#include <limits>

namespace {

// A moment on Beijing's wall clock: the home counts the business day, whatever the machine's zone.
QDateTime local(int y, int m, int d, int h = 0, int min = 0)
{
    // The fixed offset of 8 * 3600 seconds needs no time zone database and has no daylight saving,
    // so a given wall-clock time yields the same instant on any machine.
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(8 * 3600));
}

// The id is the same for all to-dos built here, so cases tell them apart by name.
TodoItem todoAt(const QDateTime &t, const QString &name = QStringLiteral("t"))
{
    TodoItem item;
    item.id = QStringLiteral("1");
    item.name = name;
    item.eventTime = t;
    return item;
}

// Fills one of the two breeding dates and leaves the other invalid, which lets a case tell a
// mating that took place from one that is merely planned. Status 1 is what nearestPregnant()
// accepts below; a case that wants a finished plan overwrites it.
BreedingPlan planBred(const QDate &bred, qint64 gestation = 65, bool actual = true)
{
    BreedingPlan p;
    p.id = QStringLiteral("7");
    p.status = 1;
    p.expectedProductionDays = gestation;
    if (actual)
        p.actualBreedingDate = bred;
    else
        p.planeBreedingDate = bred;
    return p;
}

} // namespace

// The home dashboard's rules; run under several zones (the days are local calendar days).
class TestHomeRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each threshold belongs to the wider layout: 640 is already mid and 820 already tri, while
    // 639.9 and 1149 still fall in the layout below. The width is a qreal, so a fractional width
    // just under a limit must not be rounded up into the next layout.
    void layoutByWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("layout");
        QTest::newRow("639.9") << 639.9 << int(home::Layout::narrow);
        QTest::newRow("640") << 640.0 << int(home::Layout::mid);
        QTest::newRow("820") << 820.0 << int(home::Layout::tri);
        QTest::newRow("1149") << 1149.0 << int(home::Layout::tri);
        QTest::newRow("1150") << 1150.0 << int(home::Layout::wide);
    }
    void layoutByWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, layout);
        QCOMPARE(int(home::layoutFor(width)), layout);
        // 744 is 0.62 of 1200, but 1500 gives 900 and not the 930 that the same ratio would yield,
        // so the two values together show that the height stops following the width in proportion.
        QCOMPARE(home::wideMaxHeight(1200), 744.0);
        QCOMPARE(home::wideMaxHeight(1500), 900.0);
    }

    // A stored order is used as it stands only when it names the four known keys once each.
    // Anything else falls back to the whole default rather than being repaired: a missing key is
    // not appended, a duplicate is not dropped, and a fifth key is not cut off.
    void storedSlotOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        QTest::newRow("three keys") << "fin,ring,weight" << home::kDefaultSlots;
        QTest::newRow("weight twice") << "fin,ring,weight,weight" << home::kDefaultSlots;
        QTest::newRow("five keys") << "fin,ring,weight,panel,fin" << home::kDefaultSlots;
        QTest::newRow("unknown key") << "fin,ring,weight,bogus" << home::kDefaultSlots;
        QTest::newRow("reversed") << "panel,weight,ring,fin" << "panel,weight,ring,fin";
    }
    void storedSlotOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, used);
        QCOMPARE(home::loadSlots(stored).join(','), used);
    }

    void swapAndPresets()
    {
        // The positions count from zero. The default order is fin,ring,weight,panel, so exchanging
        // 1 and 3 moves panel forward and ring to the end.
        const QStringList swapped = home::swapSlots(home::loadSlots(home::kDefaultSlots), 1, 3);
        QCOMPARE(swapped.join(','), QStringLiteral("fin,panel,weight,ring"));
        // An order that matches no preset gives -1, so callers must test for it before using the
        // result as an index.
        QCOMPARE(home::presetIndexOf(swapped), -1);
        QCOMPARE(home::presetIndexOf(home::loadSlots(QStringLiteral("weight,ring,fin,panel"))), 2);
    }

    void weekStart_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("monday");
        // Weeks run from Monday to Sunday, so a Sunday closes the week that began six days
        // earlier: 8 March belongs to 2 March, not to 9 March.
        QTest::newRow("sunday") << QDate(2026, 3, 8) << QDate(2026, 3, 2);
        QTest::newRow("monday the 1st") << QDate(2026, 6, 1) << QDate(2026, 6, 1);
        // The week may begin in the previous month; the days are reached by date arithmetic, not
        // by counting within a month.
        QTest::newRow("wednesday the 1st") << QDate(2026, 4, 1) << QDate(2026, 3, 30);
        // Across a daylight-saving change (Sao Paulo's old one and the northern spring).
        QTest::newRow("dst week") << QDate(2018, 11, 7) << QDate(2018, 11, 5);
    }
    void weekStart()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, monday);
        const QList<QDate> days = home::weekDays(day);
        QCOMPARE(days.first(), monday);
        QCOMPARE(days.last(), monday.addDays(6));
        QCOMPARE(days.last().dayOfWeek(), 7);
    }

    // The bucket index is the weekday counted from Monday as 0, so Wednesday is 2. The week of 11
    // March 2026 covers 9 to 15 March; the to-do on the 16th has no bucket, which is why the total
    // is 3 out of 4.
    void weekBucketsSortAndDropOtherWeeks()
    {
        const QDate today(2026, 3, 11); // a Wednesday
        // The later Wednesday item is listed first, so the check on the first name fails if a
        // bucket merely keeps the input order. The item at 00:00 on the 9th sits on the very first
        // instant of the week and must still count.
        const QList<TodoItem> todos{todoAt(local(2026, 3, 11, 15), "late"), todoAt(local(2026, 3, 11, 8), "early"),
                                    todoAt(local(2026, 3, 16, 9), "next week"),
                                    todoAt(local(2026, 3, 9, 0, 0), "monday")};
        const auto buckets = home::weekBuckets(todos, today);
        QCOMPARE(buckets.size(), 7);
        QCOMPARE(buckets.at(0).size(), 1);
        QCOMPARE(buckets.at(2).size(), 2);
        QCOMPARE(buckets.at(2).first().name, QStringLiteral("early"));
        int all = 0;
        for (const auto &b : buckets)
            all += int(b.size());
        QCOMPARE(all, 3);
    }

    // The ring looks at the to-dos of the day that contains the given moment. At 14:20 the items
    // of 08:00 and 09:00 have passed, so progress is 2 / 4 = 0.5; the next is 15:00, 40 minutes
    // away. The input is unsorted and includes an item for the next day, which must not raise the
    // count to 5.
    void ringAtTwentyPastTwo()
    {
        const QList<TodoItem> todos{todoAt(local(2026, 3, 11, 18), "d"), todoAt(local(2026, 3, 11, 8), "a"),
                                    todoAt(local(2026, 3, 11, 15), "c"), todoAt(local(2026, 3, 11, 9), "b"),
                                    todoAt(local(2026, 3, 12, 9), "tomorrow")};
        const home::RingState r = home::ringState(todos, local(2026, 3, 11, 14, 20));
        QCOMPARE(r.today.size(), 4);
        QCOMPARE(r.passed, 2);
        QCOMPARE(r.progress, 0.5);
        QCOMPARE(r.countdown, QStringLiteral("00:40"));
        QVERIFY(r.next);
        QCOMPARE(r.next->name, QStringLiteral("c"));
        QCOMPARE(home::hm(r.next->eventTime), QStringLiteral("15:00"));

        // Once the last item has passed there is no next one, and the countdown becomes a dash
        // instead of a negative or zero time.
        const home::RingState late = home::ringState(todos, local(2026, 3, 11, 23));
        QCOMPARE(late.countdown, QStringLiteral("—"));
        QCOMPARE(late.progress, 1.0);
        QVERIFY(!late.next);
        // An empty day has progress 0, not the undefined 0 / 0 and not the 1.0 of a day that is
        // finished.
        const home::RingState none = home::ringState({}, local(2026, 3, 11, 23));
        QCOMPARE(none.progress, 0.0);
        QCOMPARE(none.today.size(), 0);
    }

    // Halves round away from zero, in both signs: 0.5 gives 1 and -0.5 gives -1, where rounding to
    // even would give 0. The group separators must not count the minus sign as a digit.
    void money_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half up") << 1234567.5 << "1,234,568";
        QTest::newRow("negative") << -1234.4 << "-1,234";
        QTest::newRow("small") << 999.0 << "999";
        QTest::newRow("half") << 0.5 << "1";
        QTest::newRow("negative half") << -0.5 << "-1";
        QTest::newRow("thousand") << 1000.0 << "1,000";
        // This is the smallest qint64 and is exactly representable as a double. It must print in
        // full, although its absolute value does not fit a qint64, so the digits cannot come from
        // a plain negation.
        QTest::newRow("-2^63") << -9223372036854775808.0 << "-9,223,372,036,854,775,808";
        // A value beyond the integer range yields a message, because converting such a double to
        // an integer is undefined in C++.
        QTest::newRow("1e308") << 1e308 << "金额过大,无法显示";
    }
    void money()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(home::money(value), text);
    }

    void numbersAndWeightWatch()
    {
        // Numbers may arrive as text, with blanks around them. Text that is no number and a null
        // value both count as 0 rather than as an error.
        QCOMPARE(home::numberOf(QJsonValue(" 12.5 ")), 12.5);
        QCOMPARE(home::numberOf(QJsonValue("x")), 0.0);
        QCOMPARE(home::numberOf(QJsonValue()), 0.0);
        // The window of 3.9 days is cut to 3, not rounded to 4. With notify_app false the detail
        // line names the service-account push.
        const auto on = home::weightWatch(QJsonObject{
            {"enabled", true}, {"min_drop_grams", 50}, {"window_days", 3.9}, {"notify_app", false}});
        QCOMPARE(on.status, QStringLiteral("守护中 · 每小时扫描"));
        QCOMPARE(on.detail, QStringLiteral("阈值 ↓50g / 3 天 · 服务号推送"));
        // The switch must be a real JSON boolean; the number 1 does not turn the watch on.
        QVERIFY(!home::weightWatch(QJsonObject{{"enabled", 1}}).enabled);
    }

    void todoRowLinks()
    {
        TodoItem t = todoAt(local(2026, 3, 11, 9));
        // With neither a time text nor a description the line is empty, without a stray separator,
        // even though eventTime itself is set: the line uses eventTimeStr.
        QCOMPARE(home::todoDetailLine(t), QString());
        t.extra = QJsonObject{{"source", "treatment_extend_ask"}, {"plan_id", 12}};
        QCOMPARE(home::todoLinkedPlan(t), std::optional<qint64>(12));
        // An unreadable plan id gives no link at all, not a link to plan 0.
        t.extra = QJsonObject{{"source", "treatment_extend_ask"}, {"plan_id", "x"}};
        QVERIFY(!home::todoLinkedPlan(t));
        t.eventTimeStr = QStringLiteral("09:00");
        t.desc = QStringLiteral("第二针");
        QCOMPARE(home::todoDetailLine(t), QStringLiteral("09:00 · 第二针"));
    }

    // Three figures derive from one elapsed count. For 62 days of 65 the countdown is 65 - 62 = 3,
    // the day is 62 + 1 = 63, and the progress is 62 / 65, so progress uses the elapsed days and
    // not the day number. Past the due date the countdown goes negative and the day keeps rising,
    // while progress stops at 1.
    void gestation_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<qint64>("countdown");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<double>("progress");
        // The mating day is day 1 of the pregnancy, as on the dossier and the pregnancy board.
        QTest::newRow("62 of 65") << 62 << qint64(3) << qint64(63) << 62.0 / 65.0;
        QTest::newRow("65 of 65") << 65 << qint64(0) << qint64(66) << 1.0;
        QTest::newRow("67 of 65") << 67 << qint64(-2) << qint64(68) << 1.0;
    }
    void gestation()
    {
        QFETCH(int, elapsed);
        QFETCH(qint64, countdown);
        QFETCH(qint64, day);
        QFETCH(double, progress);
        // Counted on the local calendar from a day that was read as a UTC+8 date.
        const QDate today = QDate::currentDate();
        const BreedingPlan p = planBred(today.addDays(-elapsed));
        QCOMPARE(home::breedCountdown(p, today), countdown);
        const auto g = home::gestationOf(p, today);
        QVERIFY(g);
        QCOMPARE(g->day, day);
        QCOMPARE(g->progress, progress);
        // The pill shows the mating day plus 65. Since that is today plus 65 - elapsed, an overdue
        // plan shows a date already past.
        QCOMPARE(home::duePill(p, today), QStringLiteral("预产 ") + home::md(today.addDays(65 - elapsed)));
        // With just a planned date there is no certain due date, so the pill shows a text without
        // a date: one for a countdown of exactly 0, another for the rows before and after it.
        const BreedingPlan planned = planBred(today.addDays(-elapsed), 65, false);
        QCOMPARE(home::duePill(planned, today),
                 countdown == 0 ? QStringLiteral("预计今日") : QStringLiteral("预产待定"));
    }

    void nearestPregnantTakesTheEarlierBred()
    {
        const QDate today(2026, 3, 11);
        // Mated 70 days ago, this plan has the earliest date of the three and would win if the
        // status were ignored. Status 2 takes it out, even when it is the sole plan in the list.
        BreedingPlan born = planBred(today.addDays(-70));
        born.status = 2;
        // The later mating stands first, so taking the first match would give 65 - 10 = 55; the
        // expected 35 is 65 - 30.
        const QList<BreedingPlan> plans{planBred(today.addDays(-10)), born, planBred(today.addDays(-30))};
        QCOMPARE(home::breedCountdown(*home::nearestPregnant(plans, today), today), qint64(35));
        QVERIFY(!home::nearestPregnant({born}, today));
        // Missing names on either side are replaced by dashes, so the pair keeps its shape.
        QCOMPARE(home::pairName(planBred(today)), QStringLiteral("— × —"));
    }

    void hotStrip()
    {
        home::HotStrip s;
        // A count without list entries does not open the strip: gap_count says 5, yet there is
        // nothing to name.
        home::readLedger(s, QJsonObject{{"gap_count", 5}, {"list", QJsonArray{}}});
        QVERIFY(!s.gapMode());
        QVERIFY(!s.shown());
        // The entries cover what the list may hold: a numeric gap, a bare number that is no
        // object, an empty ledger and a boolean gap. The first and the last are named, the other
        // two are passed over without stopping the read.
        QJsonArray list{QJsonObject{{"name", "A"}, {"ledger", QJsonObject{{"gap", 1}}}}, 3,
                        QJsonObject{{"name", "B"}, {"ledger", QJsonObject{}}},
                        QJsonObject{{"name", "C"}, {"ledger", QJsonObject{{"gap", true}}}}};
        // The same strip is read a second time, so the new answer must replace the empty state
        // left by the first. The headline takes its figure from gap_count, cut from 2.7 to 2.
        home::readLedger(s, QJsonObject{{"gap_count", 2.7}, {"list", list}});
        QVERIFY(s.gapMode());
        QCOMPARE(s.headline(), QStringLiteral("2 只在售爱宠被看爆了还没内容"));
        QCOMPARE(s.detail(), QStringLiteral("A  ·  C"));

        home::HotStrip r;
        QList<QJsonObject> topics;
        // Topics 0, 4 and 8 have a rising value above zero, which gives the 3 in the headline and
        // the names in the detail, in input order.
        for (int i = 0; i < 12; ++i)
            topics << QJsonObject{{"title", QStringLiteral("t%1").arg(i)}, {"rising", i % 4 == 0 ? 2 : 0}};
        home::readRising(r, topics);
        QCOMPARE(r.headline(), QStringLiteral("3 条品种热点近 3 天在上升"));
        QCOMPARE(r.detail(), QStringLiteral("t0  ·  t4  ·  t8"));
    }

    // ---- reminders ----
    void buckets_data()
    {
        QTest::addColumn<QJsonObject>("reminder");
        QTest::addColumn<int>("bucket");
        const QDate today = CalendarDate::beijingToday();
        const qint64 midnight = CalendarDate::beijingMs(today);
        const qint64 lastMinute = CalendarDate::beijingMs(today.addDays(-1), QTime(23, 59));
        const qint64 tomorrow = CalendarDate::beijingMs(today.addDays(1));
        QTest::newRow("done") << QJsonObject{{"event_status", 1}, {"event_time", lastMinute}} << int(reminders::Bucket::ended);
        QTest::newRow("cancelled") << QJsonObject{{"task_status", "cancelled"}, {"event_time", tomorrow}}
                                   << int(reminders::Bucket::ended);
        QTest::newRow("no time") << QJsonObject{} << int(reminders::Bucket::upcoming);
        QTest::newRow("23:59 yesterday") << QJsonObject{{"event_time", lastMinute}} << int(reminders::Bucket::overdue);
        QTest::newRow("00:00 today") << QJsonObject{{"event_time", midnight}} << int(reminders::Bucket::today);
        QTest::newRow("00:00 tomorrow") << QJsonObject{{"event_time", tomorrow}} << int(reminders::Bucket::upcoming);
    }
    void buckets()
    {
        QFETCH(QJsonObject, reminder);
        QFETCH(int, bucket);
        // The bounds are built from noon in Beijing, so the bucket must follow from the day around
        // that moment: an event at 00:00 today is today's, although twelve hours have gone by
        // since.
        QCOMPARE(int(reminders::bucketOf(reminder, reminders::DayBounds::of(QDateTime(CalendarDate::beijingToday(), QTime(12, 0), QTimeZone(8 * 3600))))), bucket);
    }

    // The chips are pending, in_progress and cancelled, in that order, without the current status.
    // Completed is never among the chips, and an unknown status removes none of them.
    void statusChips_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("pending") << "pending" << QStringList{"in_progress", "cancelled"};
        QTest::newRow("in_progress") << "in_progress" << QStringList{"pending", "cancelled"};
        QTest::newRow("cancelled") << "cancelled" << QStringList{"pending", "in_progress"};
        QTest::newRow("completed") << "completed" << QStringList{"pending", "in_progress", "cancelled"};
        QTest::newRow("other") << "waiting" << QStringList{"pending", "in_progress", "cancelled"};
    }
    void statusChips()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, chips);
        QCOMPARE(reminders::statusChips(current), chips);
        // An unknown status is shown as its raw code, while an empty one reads as a pending item.
        QCOMPARE(reminders::statusLabel(QStringLiteral("waiting")), QStringLiteral("waiting"));
        QCOMPARE(reminders::statusLabel(QString()), QStringLiteral("待办"));
        // A null assignee means nobody is assigned yet. The id 0 is a value like others here, so
        // the label changes to reassigning.
        QCOMPARE(reminders::assignLabel(QJsonObject{{"assignee_id", QJsonValue::Null}}), QStringLiteral("指派"));
        QCOMPARE(reminders::assignLabel(QJsonObject{{"assignee_id", 0}}), QStringLiteral("改指派"));
    }

    // The lead is event time minus notify time, in milliseconds, and is sorted by whole days:
    // 86,400,000 is one day, and one millisecond less is still day 0.
    void initialRemindMode_data()
    {
        QTest::addColumn<qint64>("lead");
        QTest::addColumn<QString>("mode");
        QTest::newRow("24 h") << qint64(86'400'000) << "d1";
        QTest::newRow("86,399,999 ms") << qint64(86'399'999) << "d0";
        QTest::newRow("72 h") << qint64(259'200'000) << "d3";
        // A notification after the event has a negative lead. Here it is about -0.98 days; cutting
        // that toward zero would give day 0 and wrongly pick d0, so the result must be custom.
        QTest::newRow("-23.5 h") << qint64(-84'600'000) << "custom";
        QTest::newRow("1 ms") << qint64(1) << "d0";
    }
    void initialRemindMode()
    {
        QFETCH(qint64, lead);
        QFETCH(QString, mode);
        const qint64 at = local(2026, 3, 10, 9).toMSecsSinceEpoch();
        QCOMPARE(reminders::initialRemindMode(
                     QJsonObject{{"event_time", at}, {"notify_time", at - lead}, {"need_remind", 1}}),
                 mode);
        // Without need_remind the mode is off, even though a notify time is present. With no
        // reminder at all the form begins at d0.
        QCOMPARE(reminders::initialRemindMode(QJsonObject{{"event_time", at}, {"notify_time", at - lead}}),
                 QStringLiteral("off"));
        QCOMPARE(reminders::initialRemindMode(std::nullopt), QStringLiteral("d0"));
    }

    void remindTimeIsNineOnTheShownDay()
    {
        // The date field holds the calendar-day value of 10 March; it shows 10 March in every zone.
        const qint64 tenth = *CalendarDate::encode(QDate(2026, 3, 10));
        // The mode decides how many days to go back from the event's day, and the hour is 09:00 in
        // Beijing: d1 from 10 March is 9 March, d3 is 7 March.
        QCOMPARE(reminders::remindMs(tenth, QStringLiteral("d1"), 0), local(2026, 3, 9, 9).toMSecsSinceEpoch());
        QCOMPARE(reminders::fmtDateTime(reminders::remindMs(tenth, QStringLiteral("d1"), 0)),
                 QStringLiteral("2026-03-09 09:00"));
        QCOMPARE(reminders::remindMs(tenth, QStringLiteral("d0"), 0), local(2026, 3, 10, 9).toMSecsSinceEpoch());
        QCOMPARE(reminders::remindMs(tenth, QStringLiteral("d3"), 0), local(2026, 3, 7, 9).toMSecsSinceEpoch());
        // The last argument matters for custom alone, which returns it unchanged; off gives 0 and
        // ignores the same 42.
        QCOMPARE(reminders::remindMs(tenth, QStringLiteral("custom"), 42), qint64(42));
        QCOMPARE(reminders::remindMs(tenth, QStringLiteral("off"), 42), qint64(0));
        // A new form's 09:00 today pushes at 09:00 of the day its date field shows.
        const qint64 start = reminders::todayAt(local(2026, 3, 10, 23, 30));
        QCOMPARE(CalendarDate::beijingTime(start).time(), QTime(9, 0));
        QCOMPARE(reminders::remindMs(start, QStringLiteral("d0"), 0),
                 CalendarDate::beijingMs(*CalendarDate::decode(start), QTime(9, 0)));
    }

    void reminderBody()
    {
        reminders::ReminderDraft d;
        // A name of blanks alone counts as empty and yields no body, so callers must check the
        // result before sending.
        d.name = QStringLiteral("  ");
        QVERIFY(!reminders::reminderBody(d));
        d.name = QStringLiteral(" 第二针 ");
        d.mode = QStringLiteral("off");
        d.catIds = {3, 1};
        const QJsonObject off = *reminders::reminderBody(d);
        QCOMPARE(off.value("name"), QJsonValue("第二针"));
        QCOMPARE(off.value("need_remind"), QJsonValue(false));
        // Fields that do not apply are left out of the object, not sent as null or 0: no
        // remind_date when the mode is off, no ids while the draft has none.
        QVERIFY(!off.contains("remind_date"));
        QVERIFY(!off.contains("assignee_id"));
        QVERIFY(!off.contains("event_id"));
        // The order of the cats is kept, not sorted. The extra parentheses are needed because the
        // preprocessor would split the macro argument at the comma inside the braces.
        QCOMPARE(off.value("cats").toArray(), (QJsonArray{3, 1}));
        d.mode = QStringLiteral("d0");
        d.assigneeId = 4;
        d.eventId = 2;
        const QJsonObject on = *reminders::reminderBody(d);
        QVERIFY(on.contains("remind_date"));
        QCOMPARE(on.value("assignee_id"), QJsonValue(4));
        QCOMPARE(on.value("event_id"), QJsonValue(2));
        // The member's id arrives as text and must still match the number 4; an empty nickname
        // falls back to a label made from the id. Id 0 stands for no assignment and needs no
        // member, while an id that is not in the list gives no label.
        const QList<QJsonObject> members{QJsonObject{{"admin_id", "4"}, {"nickname", ""}}};
        QCOMPARE(reminders::memberLabel(members, 4), std::optional<QString>(QStringLiteral("成员 · #4")));
        QCOMPARE(reminders::memberLabel(members, 0), std::optional<QString>(QStringLiteral("不指派")));
        QVERIFY(!reminders::memberLabel(members, 5));
    }

    // ---- calendar ----
    void monthGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("days");
        QTest::newRow("1st on Monday") << 2026 << 6 << 0 << 30;
        QTest::newRow("1st on Sunday") << 2026 << 3 << 6 << 31;
        QTest::newRow("leap February") << 2024 << 2 << 3 << 29;
        QTest::newRow("February") << 2026 << 2 << 6 << 28;
    }
    void monthGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, blanks);
        QFETCH(int, days);
        QCOMPARE(reminders::calendar::leadingBlanks(year, month), blanks);
        QCOMPARE(reminders::calendar::daysInMonth(year, month), days);
    }

    void monthShiftAndTexts()
    {
        using namespace reminders::calendar;
        QCOMPARE(shiftMonth(2026, 1, -1), (std::pair<int, int>(2025, 12)));
        QCOMPARE(shiftMonth(2026, 12, 1), (std::pair<int, int>(2027, 1)));
        QCOMPARE(dateKey(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        QCOMPARE(timingText(false, -3), QStringLiteral("3 天前"));
        QCOMPARE(timingText(false, 0), QStringLiteral("今天"));
        QCOMPARE(timingText(false, 2), QStringLiteral("还有 2 天"));
        // The overdue flag wins over the day count, even when the count lies in the future.
        QCOMPARE(timingText(true, 2), QStringLiteral("已逾期"));
        // The absolute value of the smallest qint64 does not fit a qint64, so the text cannot come
        // from simply negating the count.
        QCOMPARE(timingText(false, std::numeric_limits<qint64>::min()), QStringLiteral("9223372036854775808 天前"));
        const QJsonObject ev{{"related_cats", QJsonArray{QJsonObject{{"name", "A"}}, QJsonObject{{"name", "B"}}}},
                             {"days_until", 2}};
        QCOMPARE(subtitleOf(ev), QStringLiteral("A × B · 还有 2 天"));
        // A nameless cat adds neither a name nor a separator, and a missing days_until reads as 0,
        // hence today.
        QCOMPARE(subtitleOf(QJsonObject{{"related_cats", QJsonArray{QJsonObject{{"name", ""}}}}}),
                 QStringLiteral("今天"));
        // The event's cat: the first one named, by its id when the event gives one.
        const QJsonObject two{{"related_cats", QJsonArray{QJsonObject{{"id", 3}, {"name", ""}}, QJsonObject{{"id", 7}, {"name", "B × C"}},
                                                          QJsonObject{{"id", 8}, {"name", "D"}}}}};
        // The first cat has an id but no name and is passed over. The name of the second contains
        // the same sign that joins names in the subtitle, so it must come from the list and not
        // from splitting that text.
        QCOMPARE(firstRelatedCat(two)->id, 7);
        QCOMPARE(firstRelatedCat(two)->name, QStringLiteral("B × C"));
        QCOMPARE(firstRelatedCat(ev)->id, 0);
        QCOMPARE(firstRelatedCat(ev)->name, QStringLiteral("A"));
        // An id without a name is not enough: there is then no related cat, whereas a name without
        // an id gives id 0.
        QVERIFY(!firstRelatedCat(QJsonObject{{"related_cats", QJsonArray{QJsonObject{{"id", 3}}}}}));
        QCOMPARE(monthFigure(12, 0), QStringLiteral("12 项"));
        QCOMPARE(monthFigure(12, 3), QStringLiteral("12 项 · 逾期 3"));
        QCOMPARE(monthFigure(0, 0), QString());
        // Figures from JSON are cut to whole numbers, 12.7 to 12. Unlike numberOf() above, text
        // such as "12" is not read as a number and leaves the figure empty.
        QCOMPARE(monthFigure(QJsonObject{{"total_events", 12.7}, {"overdue_events", 3}}), QStringLiteral("12 项 · 逾期 3"));
        QCOMPARE(monthFigure(QJsonObject{{"total_events", "12"}}), QString());
        QCOMPARE(monthFigure(QJsonObject{{"total_events", 1e300}}), QStringLiteral("数值过大,无法显示"));
        // One figure out of range, in either direction, replaces the whole text, although the
        // total of 2 could be shown.
        QCOMPARE(monthFigure(QJsonObject{{"total_events", 2}, {"overdue_events", -1e300}}),
                 QStringLiteral("数值过大,无法显示"));
        // The codes may carry further parts around the telling word, as in cat_vaccine or
        // x_reminder, and a code that fits no kind falls to other.
        QCOMPARE(int(kindOf(QStringLiteral("breeding_due"))), int(EventKind::breeding));
        QCOMPARE(int(kindOf(QStringLiteral("production"))), int(EventKind::birth));
        QCOMPARE(int(kindOf(QStringLiteral("cat_vaccine"))), int(EventKind::health));
        QCOMPARE(int(kindOf(QStringLiteral("x_reminder"))), int(EventKind::reminder));
        QCOMPARE(int(kindOf(QStringLiteral("misc"))), int(EventKind::other));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the .moc include below must stay: it supplies the
// meta-object code through which QTest finds the slots.
MEWSTEAD_TEST(TestHomeRules)
#include "test_home_rules.moc"
