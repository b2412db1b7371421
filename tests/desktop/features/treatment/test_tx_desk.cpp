/*
 * Checks TxDesk, the object that treatment pages share for the open page, stale marks, loaded
 * lists and a pending command. Static functions turn JSON parameters into an Applied value, whose
 * command or page can then drive a desk. Desk tests listen to the changed signal and count
 * emissions, since how often and when it fires is part of what is checked. Tests that load data
 * use BackendFixture, whose server answers must be set before the load that needs them. The last
 * test checks how exceptions become text for the user.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/features/treatment/tx_desk.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;
using treatment_test::json;

namespace {

QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

} // namespace

// Slots that need a desk build their own, so no page, stale mark or pending command carries over
// from one slot to the next.
class TestTxDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows flatten optional values: an empty string or -1 means missing, so a row cannot tell
    // an absent text from an empty one.
    void params_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("kind"); // "" for no command
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("id"); // -1 for none
        QTest::addColumn<QString>("page");
        // The name is trimmed, catId is read as a number although it comes as text, and the plan
        // in the same object is ignored.
        QTest::newRow("rx wins over plan") << "{\"rx\": \" 团子 \", \"catId\": \"12\", \"plan\": 3}" << "rx" << "团子"
                                           << qint64(12) << "";
        // Two spaces trim to nothing, yet the command is still rx, with neither a name nor an id.
        QTest::newRow("new with a blank rx") << "{\"rx\": \"  \", \"new\": true}" << "rx" << "" << qint64(-1) << "";
        // The text "true" is not the JSON boolean, so it starts nothing.
        QTest::newRow("new must be true") << "{\"new\": \"true\"}" << "" << "" << qint64(-1) << "";
        QTest::newRow("print a room") << "{\"printRoom\": \"1 号房\"}" << "printRoom" << "1 号房" << qint64(-1) << "";
        QTest::newRow("recipe") << "{\"recipe\": \"驱虫\"}" << "recipe" << "驱虫" << qint64(-1) << "";
        QTest::newRow("plan as text") << "{\"plan\": \"42\"}" << "plan" << "" << qint64(42) << "";
        // An id may come as text or as a number with a zero fraction; both give 42. The next row
        // shows that "x42" is refused as a whole, with its digits not picked out.
        QTest::newRow("plan as 42.0") << "{\"plan\": 42.0}" << "plan" << "" << qint64(42) << "";
        QTest::newRow("plan with a letter") << "{\"plan\": \"x42\"}" << "" << "" << qint64(-1) << "";
        // A page is reported apart from the command: here it is trimmed to "recipes" while the
        // command stays empty.
        QTest::newRow("page") << "{\"page\": \" recipes \"}" << "" << "" << qint64(-1) << "recipes";
        QTest::newRow("nothing") << "{}" << "" << "" << qint64(-1) << "";
    }
    void params()
    {
        QFETCH(QString, params);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(qint64, id);
        QFETCH(QString, page);
        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid while obj parses it.
        const TxDesk::Applied a = TxDesk::paramsOf(obj(params.toUtf8().constData()));
        // Rows without a command leave the optional empty, so each check tests it before reading a
        // field.
        QCOMPARE(a.command ? a.command->kind : QString(), kind);
        QCOMPARE(a.command ? a.command->text.value_or(QString()) : QString(), text);
        QCOMPARE(a.command ? a.command->id.value_or(-1) : -1, id);
        QCOMPARE(a.page.value_or(QString()), page);
    }

    // A draft object becomes a newRecipe command with its gaps filled: only a name is given, so
    // the id is 0 and both the times per day and the maximum days are 1. Warnings become text, the
    // number 1 turning into "1". A draft that is not an object gives no command.
    void draftParams()
    {
        const TxDesk::Applied a = TxDesk::paramsOf(obj("{\"draft\": {\"name\": \"鼻支\"}, \"warnings\": [1, \"看不清\"]}"));
        // QVERIFY leaves the slot on failure, which keeps the lines below from reading an empty
        // optional.
        QVERIFY(a.command);
        QCOMPARE(a.command->kind, QStringLiteral("newRecipe"));
        QCOMPARE(a.command->draft->id, 0);
        QCOMPARE(a.command->draft->timesPerDay, 1);
        QCOMPARE(a.command->draft->daysMax, 1);
        QCOMPARE(a.command->warnings, (QStringList{QStringLiteral("1"), QStringLiteral("看不清")}));
        QVERIFY(!TxDesk::paramsOf(obj("{\"draft\": \"x\"}")).command);
    }

    // Decides whether a second set of parameters must be applied after a first. With t and page
    // equal, a different rx is not enough; a new t is enough even with the same rx, and so is a
    // page that appears while t stays 1.
    void reapplying()
    {
        QVERIFY(!TxDesk::reapplies(obj("{\"t\": 1, \"page\": \"room\", \"rx\": \"a\"}"),
                                   obj("{\"t\": 1, \"page\": \"room\", \"rx\": \"b\"}")));
        QVERIFY(TxDesk::reapplies(obj("{\"t\": 1, \"rx\": \"a\"}"), obj("{\"t\": 2, \"rx\": \"a\"}")));
        QVERIFY(TxDesk::reapplies(obj("{\"t\": 1}"), obj("{\"t\": 1, \"page\": \"plans\"}")));
    }

    void goAndCommand()
    {
        TxDesk desk;
        QSignalSpy spy(&desk, &TxDesk::changed);
        int planReloads = 0;
        desk.registerPage(QStringLiteral("plans"), [&] { ++planReloads; });
        // A fresh desk is already on room, and "nowhere" is no page it knows, so neither call
        // emits changed.
        desk.go(QStringLiteral("room"));
        desk.go(QStringLiteral("nowhere"));
        QCOMPARE(spy.count(), 0);

        // The page that made a change is already up to date, so touched marks the other four and
        // leaves room out.
        desk.touched(QStringLiteral("room"));
        QCOMPARE(desk.stale(), (QSet<QString>{"overview", "plans", "drugs", "recipes"}));
        // A stale page notifies first, then reloads.
        connect(&desk, &TxDesk::changed, this, [&] { QCOMPARE(planReloads, 0); });
        desk.go(QStringLiteral("plans"));
        // This check has to go before the later moves: planReloads is 1 from now on, and every
        // further changed signal would fail it.
        disconnect(&desk, &TxDesk::changed, this, nullptr);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(planReloads, 1);
        QVERIFY(!desk.stale().contains(QStringLiteral("plans")));

        desk.touched(QStringLiteral("plans"));
        // Opening plans cleared its mark and left overview, drugs and recipes; this touch adds
        // room and spares plans.
        QCOMPARE(desk.stale(), (QSet<QString>{"room", "overview", "drugs", "recipes"}));
        // Without a name the current page counts as the one that made the change, so plans stays
        // unmarked.
        desk.touched();
        QVERIFY(!desk.stale().contains(QStringLiteral("plans")));

        // "rx" from the plans page goes to the room page and notifies once.
        spy.clear();
        desk.command(TxCommand{QStringLiteral("rx"), {}, {}, {}, {}});
        QCOMPARE(desk.page(), QStringLiteral("room"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(desk.commandSerial(), 1);
        desk.go(QStringLiteral("plans"));
        spy.clear();
        // The desk is already on plans, so the page does not change, yet listeners must still hear
        // of the new command. The serial goes from 1 to 2.
        desk.command(TxCommand{QStringLiteral("plan"), {}, 4, {}, {}});
        QCOMPARE(desk.page(), QStringLiteral("plans"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(desk.commandSerial(), 2);

        // The plan command replaced the rx command that was not taken. Asking for the wrong kind
        // returns nothing and leaves the pending command alone; asking for the right kind hands it
        // over once, so a second take finds nothing.
        QVERIFY(!desk.takeCommand(QStringLiteral("rx")));
        QVERIFY(desk.pending());
        QCOMPARE(desk.takeCommand(QStringLiteral("plan"))->id, 4);
        QVERIFY(!desk.takeCommand(QStringLiteral("plan")));
    }

    void registration()
    {
        TxDesk desk;
        QStringList ran;
        // The callbacks are reload, print and room print, in that order. Registering the page
        // again replaces the print callback, so the run below gives "print2" and then "room".
        desk.registerPage(QStringLiteral("room"), [] {}, [&] { ran << "print"; }, [&] { ran << "room"; });
        desk.registerPage(QStringLiteral("room"), [] {}, [&] { ran << "print2"; });
        QVERIFY(desk.primaryPrint());
        QVERIFY(desk.roomPrint()); // the earlier room print stays
        QCOMPARE(ran, (QStringList{"print2", "room"}));
        desk.unregisterPage(QStringLiteral("room"));
        QVERIFY(!desk.primaryPrint());
        QVERIFY(!desk.roomPrint());
        QVERIFY(!desk.hasReload(QStringLiteral("room")));
        // The result tells whether a callback ran: drugs has none registered, so printing there
        // reports false.
        desk.go(QStringLiteral("drugs"));
        QVERIFY(!desk.primaryPrint());
    }

    void todayPlansAndSettings()
    {
        TxDesk desk;
        QSignalSpy spy(&desk, &TxDesk::changed);
        // Zero is what the desk starts with, so setting it again must not notify; the change to 3
        // does, once.
        desk.setTodayPlans(0);
        QCOMPARE(spy.count(), 0);
        desk.setTodayPlans(3);
        QCOMPARE(spy.count(), 1);

        TreatmentSettings s;
        s.roomGroup = QStringLiteral("猫房");
        // Settings can arrive before any room list. The desk then makes an empty list that carries
        // them, with the group name copied from roomGroup and no unassigned count.
        desk.setSettings(s);
        QVERIFY(desk.rooms());
        QVERIFY(desk.rooms()->rooms.isEmpty());
        QCOMPARE(desk.rooms()->unassignedCount, 0);
        QCOMPARE(desk.rooms()->group, QStringLiteral("猫房"));
        QCOMPARE(desk.rooms()->settings, s);
    }

    void recipeByName()
    {
        TxDesk desk;
        // Before the recipes are loaded a lookup finds nothing and does not fail.
        QVERIFY(!desk.recipeByName(QStringLiteral("驱虫")));
        BackendFixture f;
        // Recipe 1 comes first and its name also begins with the short name of recipe 2, so a
        // plain search for contained text would return 1.
        f.server.on("GET", "/api/admin/treatment-recipes",
                    Answer::json(obj("{\"recipes\": [{\"id\": 1, \"name\": \"上呼吸道鼻支加强\"},"
                                     " {\"id\": 2, \"name\": \"上呼吸道(鼻支)\"}, {\"id\": 3, \"name\": \"驱虫\"}]}")));
        await(desk.loadRecipes());
        // A blank name has to be turned away early, because an empty string is contained in every
        // name.
        QVERIFY(!desk.recipeByName(QStringLiteral("  ")));
        // The short name matches in the first pass, ahead of a name that merely contains it.
        QCOMPARE(desk.recipeByName(QStringLiteral("上呼吸道"))->id, 2);
        // The later passes work in both directions: here the query is part of a recipe's name, and
        // on the next line the recipe's name is part of a longer query.
        QCOMPARE(desk.recipeByName(QStringLiteral("鼻支加"))->id, 1);
        QCOMPARE(desk.recipeByName(QStringLiteral("今天驱虫一下"))->id, 3);
        QCOMPARE(desk.recipeById(3)->name, QStringLiteral("驱虫"));
        QVERIFY(!desk.recipeById(9));
    }

    void loads()
    {
        BackendFixture f;
        TxDesk desk;
        QSignalSpy spy(&desk, &TxDesk::changed);
        f.server.on("GET", "/api/admin/treatment-rooms", Answer::json(obj("{\"rooms\": [{\"tag_id\": 3, \"name\": \"1 号房\"}]}")));
        await(desk.loadRooms());
        QCOMPARE(desk.rooms()->rooms.size(), 1);
        // Setting the same route again changes the answer for the next load, here from a list to a
        // failure.
        f.server.on("GET", "/api/admin/treatment-rooms", Answer::status(500));
        await(desk.loadRooms());
        QVERIFY(desk.roomsError());
        QCOMPARE(desk.rooms()->rooms.size(), 1); // the previous list stays
        // One successful and one failed load notify once each, since listeners must also learn of
        // an error.
        QCOMPARE(spy.count(), 2);

        // Members load once; a failure leaves an empty list, not retried.
        f.server.on("GET", "/api/admin/structure/members", Answer::status(500));
        await(desk.loadMembers());
        QVERIFY(desk.members() && desk.members()->isEmpty());
        // The server could now answer with a member, so the list staying empty and the request
        // count staying at 1 show that the second load did not ask.
        f.server.on("GET", "/api/admin/structure/members", Answer::json(obj("{\"list\": [{\"admin_id\": 1}]}")));
        await(desk.loadMembers());
        QVERIFY(desk.members()->isEmpty());
        QCOMPARE(f.server.count("/api/admin/structure/members"), 1);

        // After disposal, loads that finish notify nobody.
        spy.clear();
        desk.dispose();
        f.server.on("GET", "/api/admin/treatment-rooms", Answer::json(obj("{\"rooms\": []}")));
        await(desk.loadRooms());
        QCOMPARE(spy.count(), 0);
    }

    // While a FrameScope is alive, changes to the desk are recorded but not announced. The two
    // changes inside it end in a single signal.
    void frameScopeDefers()
    {
        TxDesk desk;
        int told = 0;
        connect(&desk, &TxDesk::changed, this, [&] { ++told; });
        {
            TxDesk::FrameScope frame(desk);
            desk.setTodayPlans(2);
            desk.setTodayPlans(5);
            QCOMPARE(told, 0);
        }
        // The end of the scope does not emit either; the signal comes from the event loop, which
        // QTRY_COMPARE keeps running while it waits.
        QCOMPARE(told, 0);
        QTRY_COMPARE(told, 1);
    }

    void errorTexts()
    {
        BackendFixture f;
        ApiTxRepo &repo = ApiTxRepo::instance();
        // Loads the rooms with the given answer and returns the text of the failure. If the load
        // unexpectedly succeeds, "no failure" makes the comparison fail with a readable value.
        auto failureOf = [&](const Answer &answer) {
            f.server.on("GET", "/api/admin/treatment-rooms", answer);
            try {
                await(repo.rooms());
            } catch (...) {
                // The exception can only be fetched inside the handler; outside it,
                // current_exception would give a null pointer.
                return txError(std::current_exception());
            }
            return QStringLiteral("no failure");
        };
        // A bare 404 is read as a feature the server does not have yet. When the body carries a
        // message, as in the next case, that message is shown instead.
        QCOMPARE(failureOf(Answer::status(404)), QStringLiteral("服务还没有开通这个功能,请等待更新"));
        QCOMPARE(failureOf(Answer::json(obj("{\"message\": \"房间不存在\"}"), 404)), QStringLiteral("房间不存在"));
        QCOMPARE(failureOf(Answer::status(500)), QStringLiteral("服务器开小差了,请稍后再试"));
        QCOMPARE(txError(std::make_exception_ptr(TxNameTaken(QStringLiteral("重名了")))), QStringLiteral("重名了"));
        QCOMPARE(txError(std::make_exception_ptr(ReadOnlyException())), QStringLiteral("只读账号,无编辑权限"));
        // The text of a PlainException is not meant for the user, so a general sentence replaces
        // it, while TxNameTaken above keeps its own words.
        QCOMPARE(txError(std::make_exception_ptr(PlainException(QStringLiteral("no desk")))), QStringLiteral("操作没有完成,请稍后重试"));
    }
};
MEWSTEAD_TEST(TestTxDesk)
#include "test_tx_desk.moc"
