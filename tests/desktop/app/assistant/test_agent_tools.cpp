/*
 * Checks how an agent's tool calls are described, summed up and turned into movements of the user
 * interface. The first tests call the plain functions for metadata, summaries, entities and view
 * parameters directly. The later ones feed server-sent events through a whole chat turn and then
 * read the thread, the peek, the stage intent and the recorded requests. Functions ending in _data
 * supply rows, and Qt Test runs the function of the same name once per row with a fresh fixture
 * where one is used. Item 0 of a thread is the user's message, so the first tool call is item 1.
 */
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/assistant/tool_stage_registry.h"
#include "desktop/app/workbench/record_changes.h"
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

namespace {
// Builds the payload of a tool_use event. Without an input argument the event still carries an
// empty map, which differs from the case of an input that is no map at all.
QJsonObject use(const char *id, const char *name, const QJsonObject &input = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"input", input}};
}

// Builds the payload that answers the call with the same id. The data may be any JSON value, since
// failures in these tests carry a plain text where successes carry a map or a list.
QJsonObject result(const char *id, const QJsonValue &data, bool error = false)
{
    QJsonObject o{{"toolUseId", id}, {"data", data}};
    // The flag is left out on success, so the successful cases also show that a missing is_error
    // reads as no failure.
    if (error)
        o.insert("is_error", true);
    return o;
}
} // namespace

class TestAgentTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void metaByTableAndByName_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("writes");
        // These two rows have labels of their own. The others fall back on the name: a writing
        // name gives 执行操作, a reading one 查询.
        QTest::newRow("table") << QStringLiteral("get_pedigree_tree") << QStringLiteral("构建血统树")
                               << false;
        // Nothing at the start of this name matches the writing prefixes tried below, yet the call
        // counts as writing.
        QTest::newRow("table, writing")
            << QStringLiteral("compose_shop_page") << QStringLiteral("成套装修") << true;
        QTest::newRow("capital Update") << QStringLiteral("UpdateFoo") << QStringLiteral("执行操作") << true;
        QTest::newRow("breeding plan prefix")
            << QStringLiteral("breeding_plan_x") << QStringLiteral("执行操作") << true;
        QTest::newRow("reading") << QStringLiteral("list_things") << QStringLiteral("查询") << false;
        // The word update counts only at the start of the name. Matching it anywhere would turn
        // this lookup into a write.
        QTest::newRow("prefix not at start") << QStringLiteral("x_update") << QStringLiteral("查询") << false;
    }

    void metaByTableAndByName()
    {
        QFETCH(QString, tool);
        QFETCH(QString, label);
        QFETCH(bool, writes);
        const ToolMeta meta = toolMeta(tool);
        QCOMPARE(meta.label, label);
        QCOMPARE(meta.writes, writes);
        // Independent of the row. The order of the keys is part of the check, because QStringList
        // compares position by position.
        QCOMPARE(toolMeta(QStringLiteral("get_user_detail")).idKeys,
                 (QStringList{"userId", "user_id", "id"}));
        // A name that is not known still gets a progress text, so a new tool on the service shows
        // something while it runs.
        QCOMPARE(toolMeta(QStringLiteral("nothing_known")).progress, QStringLiteral("正在查询…"));
    }

    void resultSummaries_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("summary");
        // Longer than the summary allows, to exercise the cut in the long failure row.
        const QString eighty = QString(80, u'错');
        QTest::newRow("total") << "query_cats" << QJsonValue(QJsonObject{{"total", 37}}) << false
                               << QStringLiteral("共 37 条");
        // A fraction is cut off, not rounded: 4.7 gives 4, where rounding would give 5.
        QTest::newRow("real total") << "query_cats" << QJsonValue(QJsonObject{{"total", 4.7}}) << false
                                    << QStringLiteral("共 4 条");
        QTest::newRow("list") << "query_cats" << QJsonValue(QJsonArray{1, 2, 3}) << false
                              << QStringLiteral("3 条");
        QTest::newRow("records") << "get_orders" << QJsonValue(QJsonObject{{"records", QJsonArray{1}}})
                                 << false << QStringLiteral("1 条");
        // The key alone is not enough. Its value 3 is neither a list to count nor taken as a
        // count, so the general 完成 remains.
        QTest::newRow("list key not a list")
            << "get_orders" << QJsonValue(QJsonObject{{"list", 3}}) << false << QStringLiteral("完成");
        // A list key with an unusable value must not end the search: the text in list is passed
        // over and the two entries in records are counted.
        QTest::newRow("records after a list key that holds none")
            << "get_orders" << QJsonValue(QJsonObject{{"list", "x"}, {"records", QJsonArray{1, 2}}}) << false
            << QStringLiteral("2 条");
        // 1e30 is far above the largest qint64, about 9.2e18. Converting such a double to an
        // integer is undefined in C++, hence a text in place of a number.
        QTest::newRow("total past 64 bits")
            << "query_cats" << QJsonValue(QJsonObject{{"total", 1e30}}) << false << QStringLiteral("数值过大,无法显示");
        // For a writing tool the list of one is not counted as 1 条; the outcome is what the user
        // needs to see.
        QTest::newRow("writing") << "update_cat_price" << QJsonValue(QJsonArray{1}) << false
                                 << QStringLiteral("已完成");
        // An empty map offers no reason, so the summary is the bare word without the separating
        // dot.
        QTest::newRow("failed") << "query_cats" << QJsonValue(QJsonObject{}) << true
                                << QStringLiteral("失败");
        // A refusal reaches the client as an error as well; its text tells it apart from a real
        // failure.
        QTest::newRow("cancelled") << "query_cats" << QJsonValue(QStringLiteral("用户取消了")) << true
                                   << QStringLiteral("已取消");
        // Of the 80 characters 56 are kept, and the ellipsis follows them; the prefix is not
        // counted in the 56.
        QTest::newRow("long failure") << "query_cats" << QJsonValue(eighty) << true
                                      << QStringLiteral("失败 · ") + eighty.left(56) + u'…';
        // The line break becomes a space, which keeps the summary on one line.
        QTest::newRow("lines") << "query_cats" << QJsonValue(QStringLiteral("a\nb")) << true
                               << QStringLiteral("失败 · a b");
    }

    void resultSummaries()
    {
        QFETCH(QString, tool);
        QFETCH(QJsonValue, data);
        QFETCH(bool, error);
        QFETCH(QString, summary);
        QCOMPARE(toolResultSummary(data, tool, error), summary);
    }

    void entityOfAResult_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        const QJsonObject cat{{"id", 9}, {"name", "豆豆"}};
        // A list with a single record identifies it, provided the total agrees. The numeric id 9
        // comes back as the text 9.
        QTest::newRow("one in cats, total 1")
            << QJsonValue(QJsonObject{{"total", 1}, {"cats", QJsonArray{cat}}}) << "9"
            << "豆豆";
        // Only one record is listed, but a total of 2 means that the list is partial, so the
        // result is not about this one cat.
        QTest::newRow("total says more")
            << QJsonValue(QJsonObject{{"total", 2}, {"cats", QJsonArray{cat}}}) << QString() << QString();
        QTest::newRow("two") << QJsonValue(QJsonArray{cat, cat}) << QString() << QString();
        // An empty name does not count as a label, and the search goes on to order_no. The id A1
        // is accepted at this level; the stricter rule for call targets is tested further down.
        QTest::newRow("the record itself")
            << QJsonValue(QJsonObject{{"id", "A1"}, {"name", ""}, {"order_no", "NO-1"}}) << "A1"
            << "NO-1";
        // An id must be a plain value. Turning a map into text would give an entity that names
        // nothing.
        QTest::newRow("id is a map") << QJsonValue(QJsonObject{{"id", QJsonObject{}}}) << QString()
                                     << QString();
        QTest::newRow("not a record") << QJsonValue(QJsonArray{5}) << QString() << QString();
    }

    void entityOfAResult()
    {
        QFETCH(QJsonValue, data);
        QFETCH(QString, id);
        QFETCH(QString, label);
        const auto entity = toolResultEntity(data);
        // An empty id in the row stands for no entity at all, so the label is not compared there.
        if (id.isEmpty()) {
            QVERIFY(!entity);
            return;
        }
        QVERIFY(entity);
        QCOMPARE(entity->first, id);
        QCOMPARE(entity->second, label);
    }

    void viewParamsOfInputs()
    {
        // Category 2 together with sex 2 becomes the filter dam, and the keyword becomes the
        // search text. Raw service keys do not reach the view.
        const auto dam = toolViewParams(QStringLiteral("query_cats"),
                                        QJsonObject{{"category", 2}, {"sex", 2}, {"keyword", "豆"}});
        QCOMPARE(dam, (ToolParams{{"filter", "dam"}, {"search", "豆"}}));
        // A category without a matching filter, and a category given to a tool for another kind of
        // record, both yield no parameters instead of a guess.
        QVERIFY(toolViewParams(QStringLiteral("query_cats"), QJsonObject{{"category", 3}}).isEmpty());
        QVERIFY(toolViewParams(QStringLiteral("get_users"), QJsonObject{{"category", 1}}).isEmpty());
        // The start carries a Z and is read as UTC, giving 1709251200000 ms. The end date x cannot
        // be parsed and is dropped without spoiling the other parameters.
        const auto records = toolViewParams(
            QStringLiteral("get_accounting_records"),
            QJsonObject{
                {"category_id", 4}, {"type", 1}, {"start_date", "2024-03-01T00:00:00Z"}, {"end_date", "x"}});
        QCOMPARE(records, (ToolParams{{"type", 1}, {"start", qint64(1709251200000)}, {"category_id", 4}}));
        // A day alone, or a time without a zone, is Beijing's: the period the finance views count.
        const auto stats = toolViewParams(QStringLiteral("get_accounting_stats"),
                                          QJsonObject{{"start_date", "2024-03-01"}, {"end_date", "2024-03-31 23:59:59"}});
        // Midnight in Beijing is eight hours before midnight UTC: 1709251200000 - 28800000 =
        // 1709222400000. The end is 31 days after that, less one second, which is 23:59:59 on 31
        // March.
        QCOMPARE(stats, (ToolParams{{"start", qint64(1709222400000)}, {"end", qint64(1709222400000 + 31 * 86400000LL - 1000)}}));
        QCOMPARE(acceptedRecordId(QJsonValue(123456789)), QStringLiteral("123456789"));
        // Nineteen digits still fit a qint64 and must come back digit for digit. A detour through
        // double would alter the last ones.
        QCOMPARE(acceptedRecordId(QJsonValue(qint64(1234567890123456789))), QStringLiteral("1234567890123456789"));
        // Twenty digits exceed the qint64 maximum of 9223372036854775807, so the text is refused
        // although it holds digits only.
        QVERIFY(!acceptedRecordId(QJsonValue(QStringLiteral("12345678901234567890"))));
        // Whole and within 64 bits, but a double above 2^53 cannot tell neighbouring integers
        // apart, so it might name another record.
        QVERIFY(!acceptedRecordId(QJsonValue(1.5e18)));
        QVERIFY(!acceptedRecordId(QJsonValue(1.5)));
        QVERIFY(!acceptedRecordId(QJsonValue(QStringLiteral("-1"))));
    }

    void openViewJumpsAtOnce()
    {
        ChatFixture s;
        // The catId has twenty digits and is no acceptable record id, so the target has to come
        // from the next usable key, id, which gives 7.
        s.answer(
            sse({{"tool_use", use("t0", "")},
                 {"tool_use", use("t1", "open_view", {{"view", "cats"}, {"catId", "12345678901234567890"}, {"id", 7}})},
                 {"tool_result", result("t1", QJsonObject{{"ok", true}})}}));
        // Opened beforehand so that the jump has something to close; otherwise the later check for
        // no peek would prove nothing.
        s.c.openPeek(QStringLiteral("orders"), QStringLiteral("3"));
        await(s.c.send(QStringLiteral("打开七号猫")));
        // A call without a name adds nothing.
        QCOMPARE(s.c.thread().size(), 2);
        // The call without a name left no item behind, so t1 sits directly after the user's
        // message.
        const auto tool = s.item<ToolTurn>(1);
        QCOMPARE(tool->targetView(), QStringLiteral("cats"));
        QCOMPARE(tool->targetId(), QStringLiteral("7"));
        QVERIFY(!s.c.peek());
        QCOMPARE(s.c.intent().viewId, QStringLiteral("cats"));
        QCOMPARE(s.c.intent().source, ViewSource::agent);
        QCOMPARE(s.c.intent().params.value("id").toString(), QStringLiteral("7"));
        QCOMPARE(s.c.stageSelection(), QStringLiteral("7"));
    }

    void theTurnEndsWithAPeek()
    {
        ChatFixture s;
        // The input alone supplies the id 88; the name 奶糖 is known only once the result arrives,
        // and the peek needs both.
        s.answer(sse({{"tool_use", use("t1", "get_cat_detail", {{"cat_id", "88"}})},
                      {"tool_result", result("t1", QJsonObject{{"id", 88}, {"name", "奶糖"}})}}));
        await(s.c.send(QStringLiteral("看看88号")));
        const auto tool = s.item<ToolTurn>(1);
        QCOMPARE(tool->targetId(), QStringLiteral("88"));
        QCOMPARE(tool->targetLabel(), QStringLiteral("奶糖"));
        QVERIFY(s.c.peek());
        QCOMPARE(*s.c.peek(), (PeekTarget{"cats", "88", QStringLiteral("奶糖")}));
        // A peek opens beside the stage: the view stays where it was, unlike after open_view,
        // which changes the intent.
        QCOMPARE(s.c.intent().viewId, QStringLiteral("overview"));
    }

    void presentResultRules_data()
    {
        // Each row gives the events of one turn, the view on the stage before it, the view
        // expected after it, and the expected filter. An empty filter means that the query was not
        // applied.
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("afterView");
        QTest::addColumn<QString>("filter");
        // The total of 3 describes the state before the price changed. Once the write has
        // succeeded, the earlier query is no longer presented.
        const QByteArray queryThenWrite = sse({{"tool_use", use("a", "query_cats", {{"category", 1}})},
                                               {"tool_result", result("a", QJsonObject{{"total", 3}})},
                                               {"tool_use", use("b", "update_cat_price")},
                                               {"tool_result", result("b", QJsonObject{{"ok", true}})}});
        // Category 1 becomes the filter sale and the keyword becomes the search text; rows that
        // expect a filter are all built on this query.
        const QByteArray query =
            sse({{"tool_use", use("a", "query_cats", {{"category", 1}, {"keyword", "豆"}})},
                 {"tool_result", result("a", QJsonObject{{"total", 3}})}});
        const QByteArray failedQuery = sse({{"tool_use", use("a", "query_cats", {{"category", 1}})},
                                            {"tool_result", result("a", QStringLiteral("坏了"), true)}});
        QTest::newRow("a write after the query") << queryThenWrite << "cats"
                                                 << "cats" << QString();
        // The query belongs to cats while the user looks at orders. The turn's end must not pull
        // the stage away, so view and filter stay as they were.
        QTest::newRow("another view on the stage") << query << "orders"
                                                   << "orders" << QString();
        QTest::newRow("its view on the stage") << query << "cats"
                                               << "cats"
                                               << "sale";
        QTest::newRow("failed query") << failedQuery << "cats"
                                      << "cats" << QString();
        // The query after the last finished write is the one shown, whatever came before it; a
        // write that failed, or a call with no view after the query, leaves it so.
        const QByteArray write = sse({{"tool_use", use("w", "update_cat_price")},
                                      {"tool_result", result("w", QJsonObject{{"ok", true}})}});
        const QByteArray failedWrite = sse({{"tool_use", use("f", "update_cat_price")},
                                            {"tool_result", result("f", QStringLiteral("坏了"), true)}});
        const QByteArray noView = sse({{"tool_use", use("n", "some_new_lookup")},
                                       {"tool_result", result("n", QJsonObject{{"ok", true}})}});
        // The byte arrays are joined into one stream, so both calls belong to the same turn and
        // their order is the order of the sum.
        QTest::newRow("a query after a write") << write + query << "cats"
                                               << "cats"
                                               << "sale";
        QTest::newRow("a failed write after the query") << query + failedWrite << "cats"
                                                        << "cats"
                                                        << "sale";
        // The tool is unknown and leads to no view. It is neither a write that outdates the query
        // nor something to show in its place.
        QTest::newRow("a call with no view after the query") << query + noView << "cats"
                                                             << "cats"
                                                             << "sale";
    }

    void presentResultRules()
    {
        QFETCH(QByteArray, events);
        QFETCH(QString, shown);
        QFETCH(QString, afterView);
        QFETCH(QString, filter);
        ChatFixture s;
        // Marks the starting intent as coming from the rail, so that a source of agent afterwards
        // can only be the work of the turn.
        s.c.dispatch(ViewIntent{shown, {}, ViewSource::rail});
        s.answer(events);
        await(s.c.send(QStringLiteral("查一下")));
        // A total of 3 singles out no record, so these turns do not end with a peek even where the
        // query is presented.
        QVERIFY(!s.c.peek());
        QCOMPARE(s.c.intent().viewId, afterView);
        QCOMPARE(s.c.stageFilter(), filter);
        QCOMPARE(s.c.intent().source, filter.isEmpty() ? ViewSource::rail : ViewSource::agent);
        // The failed query and the query before a write have no keyword, so the search text is
        // checked only in rows with a filter.
        if (!filter.isEmpty())
            QCOMPARE(s.c.stageSearch(), QStringLiteral("豆"));
    }

    void shopProgressAndEpoch()
    {
        ChatFixture s;
        s.c.jumpStage(QStringLiteral("miniEditor"), QStringLiteral("5"));
        // Kept whole, so that the comparison below covers the view, its parameters and the source
        // together.
        const ViewIntent before = s.c.intent();
        // Shop 5 is already open in the editor, so its progress must not cause a new jump. The
        // second progress names a call that does not exist and must leave the text of t1 alone.
        // Both spellings of the call id, tool_use_id and toolUseId, occur in the stream.
        const QByteArray progress =
            sse({{"tool_use", use("t1", "update_shop_decoration")},
                 {"tool_progress", QJsonObject{{"tool_use_id", "t1"}, {"message", "排版中"}, {"shop_id", 5}}},
                 {"tool_progress", QJsonObject{{"toolUseId", "nobody"}, {"refresh_shop", true}}},
                 {"tool_result", result("t1", QJsonObject{})}});
        s.answer(progress);
        await(s.c.send(QStringLiteral("改装修")));
        QCOMPARE(s.c.intent(), before);
        QCOMPARE(s.item<ToolTurn>(1)->progress(), QStringLiteral("排版中"));
        QCOMPARE(s.c.shopEpoch(), 2);

        // Another shop opens its editor; with the switch off nothing moves.
        s.answer(sse({{"tool_progress", QJsonObject{{"shop_id", "6"}}}}));
        // This stream holds a progress event without any tool_use, and the shop id comes as text;
        // the jump from shop 5 to shop 6 needs neither a matching call nor a number.
        await(s.c.send(QStringLiteral("另一家")));
        QCOMPARE(s.c.intent().params.value("id").toString(), QStringLiteral("6"));
        Prefs::setAgentToStage(false);
        s.answer(sse({{"tool_progress", QJsonObject{{"shop_id", 7}}}}));
        await(s.c.send(QStringLiteral("第三家")));
        // The intent still names shop 6, so the event for shop 7 was read without moving the
        // stage.
        QCOMPARE(s.c.intent().params.value("id").toString(), QStringLiteral("6"));
    }

    // A writing tool done on the service tells the views that show its kind of record, with the
    // record the result names; a failed one, or a tool that only reads, tells nothing.
    void writesAreTold_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("told"); // "kind/id", empty when nothing is told
        QTest::newRow("journal record deleted") << "delete_accounting_record" << false << "financeRecord/88";
        QTest::newRow("failed") << "delete_accounting_record" << true << "";
        QTest::newRow("cat price") << "update_cat_price" << false << "cat/88";
        QTest::newRow("reading") << "get_accounting_records" << false << "";
    }

    void writesAreTold()
    {
        QFETCH(QString, tool);
        QFETCH(bool, error);
        QFETCH(QString, told);
        ChatFixture s;
        QStringList heard;
        // The sender is shared by the whole process. With s.c as the context object the connection
        // ends with the fixture, so one row's listener does not hear the changes of the next.
        QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, &s.c,
                         [&heard](const QString &kind, const QString &id, const QJsonObject &) { heard << kind + u'/' + id; });
        // Holds the bytes that constData() points to; calling toUtf8() inside a longer-lived
        // pointer would leave it dangling.
        const QByteArray name = tool.toUtf8();
        // The call has no input, so the id 88 in the announcement must come from the result. The
        // failing variant carries only a text, as there is no record to name.
        s.answer(sse({{"tool_use", use("t1", name.constData())},
                      {"tool_result", result("t1", error ? QJsonValue(QStringLiteral("记账记录不存在"))
                                                         : QJsonValue(QJsonObject{{"id", 88}, {"title", QStringLiteral("房租水电 ¥3200.00")}}),
                                             error)}}));
        await(s.c.send(QStringLiteral("删掉那笔账")));
        // Comparing the whole list also catches a change that is told twice, not just one that is
        // missing.
        QCOMPARE(heard, told.isEmpty() ? QStringList{} : QStringList{told});
    }

    void decisions()
    {
        ChatFixture s;
        s.f.server.on("POST", "/api/agent/tool-decision", Answer::json(QJsonObject{{"matched", true}}));
        auto body = std::make_shared<BodyStream>();
        s.f.server.on("POST", "/api/agent/chat", Answer::streamed(body));
        auto turn = s.c.send(QStringLiteral("删掉这条账"));
        // The body can be written once the request has reached the server, so the test waits for
        // that first.
        QTRY_VERIFY(body->isAttached());
        body->write(sse({{"tool_use", use("t1", "delete_accounting_record")},
                         {"tool_pending", QJsonObject{{"id", "t1"}, {"risk", "high"}}}}));
        // The events arrive through the event loop, hence the wait before the pending call is
        // fetched.
        QTRY_VERIFY(s.c.pendingTool());
        const ToolTurnPtr pending = s.c.pendingTool();
        QCOMPARE(pending->phase(), ToolPhase::pending);
        QCOMPARE(pending->risk(), QStringLiteral("high"));

        // The refusal settles the call here, while the chat stream is still open and no
        // tool_result has come.
        await(s.c.decideTool(pending, false));
        QCOMPARE(pending->phase(), ToolPhase::error);
        QCOMPARE(pending->status(), QStringLiteral("已取消"));
        QVERIFY(!s.c.pendingTool());
        // The chat request was recorded earlier and is still running, so the last request is the
        // decision.
        const RecordedRequest decision = s.f.server.last();
        QCOMPARE(decision.path, QStringLiteral("/api/agent/tool-decision"));
        QCOMPARE(decision.jsonObject(), (QJsonObject{{"toolUseId", "t1"}, {"approved", false}}));

        // Decided already: nothing is sent again.
        await(s.c.decideTool(pending, true));
        QCOMPARE(s.f.server.count(QStringLiteral("/api/agent/tool-decision")), 1);
        QCOMPARE(pending->phase(), ToolPhase::error);

        // The service confirms the refusal with an error result for the same call. It must not
        // replace 已取消 with a general failure text.
        body->write(sse({{"tool_result", result("t1", QStringLiteral("用户已取消"), true)}}));
        body->end();
        await(std::move(turn));
        QCOMPARE(pending->status(), QStringLiteral("已取消"));
    }

    // The service's key order survives for what the thread shows: the call's
    // input and an artifact's payload are read from the event's own text.
    void inputAndArtifactKeepTheServiceOrder()
    {
        // Written as raw event text because QJsonObject sorts its keys: building the events with
        // the helpers would lose the order under test. Sorted, the input would read alpha, dam,
        // sire and the data beta, kittens, zeta.
        ChatFixture s;
        s.answer(QByteArrayLiteral(
            "event: tool_use\ndata: {\"id\":\"t1\",\"name\":\"simulate_breeding\","
            "\"input\":{\"sire\":3,\"dam\":4,\"alpha\":\"x\"}}\n\n"
            "event: tool_result\ndata: {\"toolUseId\":\"t1\","
            "\"data\":{\"zeta\":1,\"kittens\":[1,2],\"beta\":\"y\"}}\n\n"));
        await(s.c.send(QStringLiteral("模拟一下")));
        const auto tool = s.item<ToolTurn>(1);
        QVERIFY(tool);
        QStringList inputKeys, dataKeys;
        for (const auto &[key, value] : tool->inputInOrder)
            inputKeys << key;
        QCOMPARE(inputKeys, (QStringList{"sire", "dam", "alpha"}));
        // The ordered data is optional and may hold something other than a map, so both are
        // checked before toMap() is used.
        QVERIFY(tool->dataInOrder && tool->dataInOrder->isMap());
        for (const auto &[key, value] : tool->dataInOrder->toMap())
            dataKeys << key;
        QCOMPARE(dataKeys, (QStringList{"zeta", "kittens", "beta"}));
        // The ordinary object is filled alongside the ordered one; lookups by key use it, where
        // order does not matter.
        QCOMPARE(tool->input.value("sire").toInt(), 3);
    }

    // Arguments that are not a map read as none: the call shows and the answer goes on.
    void argumentsNotAMapReadAsNone()
    {
        ChatFixture s;
        // The input is a bare text. The result and the reply after it show that the odd event does
        // not break off the reading of the stream.
        s.answer(QByteArrayLiteral(
            "event: tool_use\ndata: {\"id\":\"t1\",\"name\":\"query_cats\",\"input\":\"豆豆\"}\n\n"
            "event: tool_result\ndata: {\"toolUseId\":\"t1\",\"data\":[1]}\n\n"
            "event: content_delta\ndata: {\"text\":\"找到一只\"}\n\n"));
        await(s.c.send(QStringLiteral("找豆豆")));
        const auto tool = s.item<ToolTurn>(1);
        QVERIFY(tool);
        QVERIFY(tool->input.isEmpty());
        QVERIFY(tool->inputInOrder.isEmpty());
        QCOMPARE(tool->phase(), ToolPhase::done);
        QCOMPARE(s.count(ThreadItem::Kind::error), 0);
        // The reply is item 2, after the user's message and the tool call.
        const auto reply = s.item<AgentTextTurn>(2);
        QVERIFY(reply);
        QCOMPARE(reply->text(), QStringLiteral("找到一只"));
    }

    // A result's record id becomes the call's target only as a plain number:
    // the target later goes into request paths.
    void resultIdMustBeAPlainRecordId_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("target");
        QTest::newRow("number") << QJsonValue(12) << QStringLiteral("12");
        QTest::newRow("digits") << QJsonValue(QStringLiteral("12")) << QStringLiteral("12");
        // Put into a request path, 12/../x could lead to another address, so having digits at the
        // start is not enough.
        QTest::newRow("path") << QJsonValue(QStringLiteral("12/../x")) << QString();
        QTest::newRow("letters") << QJsonValue(QStringLiteral("A1")) << QString();
    }

    void resultIdMustBeAPlainRecordId()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QString, target);
        ChatFixture s;
        // The call has no input, so a target can only come from the result's id.
        s.answer(sse({{"tool_use", use("t1", "query_cats")},
                      {"tool_result", result("t1", QJsonObject{{"id", id}, {"name", "奶糖"}})}}));
        await(s.c.send(QStringLiteral("查奶糖")));
        const auto tool = s.item<ToolTurn>(1);
        // A missing target is turned into an empty text to match the empty value in the row.
        QCOMPARE(tool->targetId().value_or(QString()), target);
        // Label and id are judged separately: 奶糖 is kept even where the id is refused.
        QCOMPARE(tool->targetLabel(), QStringLiteral("奶糖"));
    }

    // A read-only account cannot approve a writing call from anywhere: nothing
    // is posted and the call stays pending; refusing it still goes through.
    void readOnlyCannotApproveAWrite()
    {
        ChatFixture s;
        QStringList shown;
        // Collects the messages meant for the user, so the reason for the refusal can be checked
        // as well.
        s.c.errorPresenter = [&](const QString &text) { shown << text; };
        s.f.server.on("POST", "/api/agent/tool-decision", Answer::json(QJsonObject{{"matched", true}}));
        auto body = std::make_shared<BodyStream>();
        s.f.server.on("POST", "/api/agent/chat", Answer::streamed(body));
        auto turn = s.c.send(QStringLiteral("删掉这条账"));
        QTRY_VERIFY(body->isAttached());
        body->write(sse({{"tool_use", use("t1", "delete_accounting_record")},
                         {"tool_pending", QJsonObject{{"id", "t1"}}}}));
        QTRY_VERIFY(s.c.pendingTool());
        const ToolTurnPtr pending = s.c.pendingTool();
        // QCOMPARE returns from the function when it fails. The destructor resets the static
        // read-only flag on that path too, so later tests can write again.
        struct ReadOnly {
            ReadOnly() { Backend::setReadOnly(true); }
            ~ReadOnly() { Backend::setReadOnly(false); }
        } readOnly;

        await(s.c.decideTool(pending, true));
        QCOMPARE(pending->phase(), ToolPhase::pending);
        // The same call must still be waiting, so that the user can decide on it again.
        QCOMPARE(s.c.pendingTool(), pending);
        QCOMPARE(s.f.server.count(QStringLiteral("/api/agent/tool-decision")), 0);
        QCOMPARE(shown, QStringList{QStringLiteral("只读账号,无编辑权限")});

        // A refusal changes no record, so the read-only flag does not block it; this makes the
        // first and only request to the decision address.
        await(s.c.decideTool(pending, false));
        QCOMPARE(pending->phase(), ToolPhase::error);
        QCOMPARE(s.f.server.count(QStringLiteral("/api/agent/tool-decision")), 1);
        // Ends the chat stream so that the awaited turn can finish before the fixture goes away.
        body->end();
        await(std::move(turn));
    }
};

MEWSTEAD_TEST(TestAgentTools)
#include "test_agent_tools.moc"
