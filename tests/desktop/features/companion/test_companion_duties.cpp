/*
 * Runs the duty sources against a loopback server with canned JSON and checks which DutyItems come
 * back, in what order, and with which text, priority and target. DutyDesk gives each server-backed
 * test a ready backend whose four sources report nothing, so a test registers answers just for the
 * sources it is about. Dates are built from the Clock singleton, so a test that moves the fake
 * clock must do so before it builds its data. The last tests cover the update duty, a backend that
 * is not ready or fails, and how gotoDuty turns an item into a workbench intent.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/companion/rilo_duty.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {
constexpr qint64 kDay = 86'400'000;

// The cat/planes answers do not use this shape: they carry "list" beside "code", not inside
// "data".
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"code", 0}, {"data", data}};
}

// Noon of today plus `days`, local time, in epoch ms.
qint64 dayMs(int days)
{
    // Noon leaves room on both sides: taking off whole 24-hour days across a one-hour clock change
    // gives 11:00 or 13:00, still the intended date.
    return QDateTime(Clock::instance().now().date().addDays(days), QTime(12, 0)).toMSecsSinceEpoch();
}

// The duties' service on the loopback, every source answering nothing unless set.
struct DutyDesk {
    // Declared before the fixture, so the fake clock is built first and destroyed last.
    FakeClock clock;
    BackendFixture f;
    DutyDesk()
    {
        // Without this scanDuty() returns an empty list and sends no request, as
        // notReadyOrFailing() shows.
        Backend::setReadyForTests(true);
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(envelope(QJsonObject{{"list", QJsonArray{}}})));
        f.server.on("GET", "/api/admin/leads", Answer::json(envelope(QJsonObject{{"unhandled_count", 0}})));
        f.server.on("GET", "/api/admin/content/cat-ledger", Answer::json(envelope(QJsonObject{{"list", QJsonArray{}}})));
    }
    void plans(const QJsonArray &list)
    {
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", list}}));
    }
};

// Only an Undefined `days` or `mother` leaves its key out. A default QJsonValue() is Null, so it
// is written to the plan as null.
QJsonObject plan(qint64 id, const QJsonValue &status, qint64 actual, qint64 planned, const QJsonValue &days,
                 const QJsonValue &mother)
{
    QJsonObject p{{"id", id}, {"status", status}, {"actual_breeding_date", actual}, {"plane_breeding_date", planned}};
    if (!days.isUndefined())
        p.insert("expected_production_days", days);
    if (!mother.isUndefined())
        p.insert("mother", mother);
    return p;
}
} // namespace

class TestCompanionDuties : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Priority falls by one for each day left: 90 today, 89 at one day, 87 at three. Four days
    // ahead is already outside the window, and a birth two days over ranks above them all at 100.
    void dueLitters_data()
    {
        QTest::addColumn<int>("dueIn");     // days from today to the birth
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<bool>("gestation"); // false: no "expected_production_days" (65)
        QTest::addColumn<QJsonValue>("mother");
        QTest::addColumn<QString>("key");    // empty: no duty
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("priority");
        const QJsonValue named(QJsonObject{{"name", "豆豆"}});
        QTest::newRow("today") << 0 << QJsonValue(1) << true << named << "due_soon" << "「豆豆」今天预产。" << 90;
        QTest::newRow("in 3 days") << 3 << QJsonValue(1) << true << named << "due_soon" << "「豆豆」还有 3 天预产。"
                                   << 87;
        QTest::newRow("in 4 days") << 4 << QJsonValue(1) << true << named << QString() << QString() << 0;
        QTest::newRow("2 days over") << -2 << QJsonValue(1) << true << named << "due_over"
                                     << "「豆豆」已过预产 2 天。" << 100;
        QTest::newRow("status 2") << 0 << QJsonValue(2) << true << named << QString() << QString() << 0;
        // A status sent as the string "1" must count like the number 1.
        QTest::newRow("status as text") << 1 << QJsonValue("1") << true << named << "due_soon"
                                        << "「豆豆」还有 1 天预产。" << 89;
        QTest::newRow("65 days without gestation") << 0 << QJsonValue(1) << false << named << "due_soon"
                                                   << "「豆豆」今天预产。" << 90;
        QTest::newRow("mother without a name") << 0 << QJsonValue(1) << true << QJsonValue(QJsonObject{{"name", ""}})
                                               << "due_soon" << "「种母」今天预产。" << 90;
    }

    void dueLitters()
    {
        QFETCH(int, dueIn);
        QFETCH(QJsonValue, status);
        QFETCH(bool, gestation);
        QFETCH(QJsonValue, mother);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, priority);
        DutyDesk d;
        // A plan without a usable gestation is bred 65 days before the birth, so it reads as due
        // today only if the code falls back to 65. A fallback of 63 would make it two days over.
        const int days = gestation ? 63 : 65;
        // Works back from the wanted birth: with dueIn 3 and 63 days, the breeding date is noon 60
        // days ago.
        d.plans({plan(7, status, dayMs(dueIn) - days * kDay, 0, gestation ? QJsonValue(days) : QJsonValue(),
                      mother),
                 plan(8, 1, 0, 0, 63, QJsonValue())}); // no breeding day: never a duty
        const QList<DutyItem> found = await(duty::dueBreeding());
        // Checked before first() is used, since a failed QCOMPARE leaves the function and first()
        // must not be called on an empty list.
        QCOMPARE(found.size(), key.isEmpty() ? 0 : 1);
        if (key.isEmpty())
            return;
        QCOMPARE(found.first().key, key);
        QCOMPARE(found.first().text, text);
        QCOMPARE(found.first().priority, priority);
        QCOMPARE(found.first().targetId, QStringLiteral("7"));
        QCOMPARE(found.first().view, QStringLiteral("breedingPlans"));
        const RecordedRequest asked = d.f.server.requestsTo(QStringLiteral("/api/admin/cat/planes")).first();
        QCOMPARE(asked.queryValue("page_size"), QStringLiteral("100"));
    }

    void todosLeadsAndGaps()
    {
        DutyDesk d;
        // Fixed at noon so that an hour ago and a minute ahead both fall on today; near midnight
        // either could slip into another date. It has to come before `now` and the dayMs() calls.
        d.clock.setNow(QDateTime(QDate(2024, 6, 3), QTime(12, 0)));
        const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
        // Overdue as the reminder list has it: a day before today; an hour passed today is today's.
        QJsonArray todos;
        // Noon on 2 June, 1 June and 31 May: the three that the overdue text counts.
        for (int i = 0; i < 3; ++i)
            todos << QJsonObject{{"id", i}, {"event_status", 0}, {"event_time", dayMs(-1 - i)}};
        // Also a day old, but with event_status 1; counting it would make the text say 4.
        todos << QJsonObject{{"id", 9}, {"event_status", 1}, {"event_time", dayMs(-1)}};
        const QJsonObject passedToday{{"id", 12}, {"event_status", 0}, {"event_time", now - 3'600'000}};
        todos << passedToday;
        for (int i = 0; i < 2; ++i)
            todos << QJsonObject{{"id", 10 + i}, {"event_status", 0}, {"event_time", now + 60'000}};
        d.f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(envelope(QJsonObject{{"list", todos}})));
        d.f.server.on("GET", "/api/admin/leads", Answer::json(envelope(QJsonObject{{"unhandled_count", 4}})));
        const QJsonObject gap{{"cat_id", 31}, {"cat_name", "奶糖"}, {"ledger", QJsonObject{{"gap", 40}}}};
        const QJsonObject fine{{"cat_id", 32}, {"cat_name", "年糕"}, {"ledger", QJsonObject{{"gap", QJsonValue::Null}}}};
        // One real gap, one null gap and one entry that is not an object. Only the first may
        // become a duty, which is why the text can name the cat.
        d.f.server.on("GET", "/api/admin/content/cat-ledger",
                      Answer::json(envelope(QJsonObject{{"list", QJsonArray{gap, fine, 5}}})));

        const QList<DutyItem> all = await(scanDuty());
        QStringList keys;
        for (const DutyItem &i : all)
            keys << i.key;
        // Three to-dos also fall today, yet no duty for them appears while there are overdue ones.
        QCOMPARE(keys, (QStringList{"todo_overdue", "leads", "content_gap"}));
        QCOMPARE(all.at(0).text, QStringLiteral("3 项待办超期了。"));
        QCOMPARE(all.at(1).text, QStringLiteral("4 条线索还没处理。"));
        QCOMPARE(all.at(2).text, QStringLiteral("「奶糖」很久没有新照片了。"));
        QCOMPARE(all.at(2).targetId, QStringLiteral("31"));
        const RecordedRequest leads = d.f.server.requestsTo(QStringLiteral("/api/admin/leads")).first();
        QCOMPARE(leads.queryValue("page_size"), QStringLiteral("1"));
        QCOMPARE(leads.queryValue("days"), QStringLiteral("30"));

        // Two gaps: the count, and no cat to select.
        d.f.server.on("GET", "/api/admin/content/cat-ledger",
                      Answer::json(envelope(QJsonObject{{"list", QJsonArray{gap, gap}}})));
        // Nothing is overdue now, so the to-dos at 11:00 and 12:01 give today's duty instead. The
        // leads answer from above still stands, which makes three duties again.
        d.f.server.on("GET", "/api/admin/common/event/reminds",
                      Answer::json(envelope(QJsonObject{{"list", QJsonArray{passedToday, todos.last()}}})));
        const QList<DutyItem> later = await(scanDuty());
        QCOMPARE(later.last().text, QStringLiteral("2 只在售的猫很久没有新照片了。"));
        QVERIFY(!later.last().targetId);
        QCOMPARE(later.size(), 3);
        QCOMPARE(later.at(1).text, QStringLiteral("今天还有 2 项待办。"));
        QCOMPARE(later.at(1).priority, 40);
    }

    // Set against currentBuild 110: a minBuild of 120 is above it, so the update is needed and
    // ranks 95, while 100 is already met and gives 70. The qint64 casts matter because Qt Test
    // requires a row's value to have the column's exact type.
    void updates_data()
    {
        QTest::addColumn<qint64>("minBuild");
        QTest::addColumn<int>("priority");
        QTest::newRow("needed") << qint64(120) << 95;
        QTest::newRow("optional") << qint64(100) << 70;
    }

    void updates()
    {
        QFETCH(qint64, minBuild);
        QFETCH(int, priority);
        UpdateInfo info;
        info.version = QStringLiteral("2.4.0");
        info.build = 130;
        info.minBuild = minBuild;
        info.currentBuild = 110;
        const QList<DutyItem> found = duty::updateAvailable(info);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().key, QStringLiteral("update_130"));
        QCOMPARE(found.first().text, QStringLiteral("有新版本 2.4.0 可以更新。"));
        QCOMPARE(found.first().priority, priority);
        // This duty opens no view; it carries its own onGo action instead.
        QVERIFY(!found.first().view);
        QVERIFY(found.first().onGo);
        QVERIFY(duty::updateAvailable(std::nullopt).isEmpty());
    }

    void notReadyOrFailing()
    {
        DutyDesk d;
        Backend::setReadyForTests(false);
        QVERIFY(await(scanDuty()).isEmpty());
        QVERIFY(d.f.server.requests().isEmpty());
        Backend::setReadyForTests(true);
        for (const char *path : {"/api/admin/cat/planes", "/api/admin/common/event/reminds", "/api/admin/leads",
                                 "/api/admin/content/cat-ledger"})
            d.f.server.on("GET", QLatin1String(path), Answer::json(QJsonObject{{"message", "坏了"}}).withStatus(500));
        QVERIFY(await(scanDuty()).isEmpty());
        // One request per source: a 500 from one neither stops the others nor causes a second try,
        // and the scan still ends with an empty list.
        QCOMPARE(d.f.server.requests().size(), 4);
    }

    void goingToADuty()
    {
        DutyDesk d;
        WorkbenchController c;
        // gotoDuty() is given no controller, so it can reach this one only once it is registered
        // as current.
        c.registerAsCurrent();
        DutyItem plan{.key = "due_soon", .view = QStringLiteral("breedingPlans"), .targetId = QStringLiteral("7")};
        gotoDuty(plan);
        QCOMPARE(c.navOrigin, QStringLiteral("duty"));
        QCOMPARE(c.intent().viewId, QStringLiteral("breedingPlans"));
        QCOMPARE(c.intent().params.value("id").toString(), QStringLiteral("7"));
        QCOMPARE(c.intent().source, ViewSource::rail); // a to-do, not the assistant
        DutyItem leads{.key = "leads", .view = QStringLiteral("leads")};
        gotoDuty(leads);
        QCOMPARE(c.intent().viewId, QStringLiteral("leads"));
        QCOMPARE(c.intent().source, ViewSource::rail);
        // With neither a view nor an action there is nowhere to go, so the intent must stay on the
        // leads view set before.
        gotoDuty(DutyItem{.key = "nowhere"});
        QCOMPARE(c.intent().viewId, QStringLiteral("leads"));
    }
};

// The .moc include has to stay below the class, because a Q_OBJECT class defined in a .cpp gets
// its meta-object code from there.
MEWSTEAD_TEST(TestCompanionDuties)
#include "test_companion_duties.moc"
