/*
 * Plays whole chat turns through the workbench controller and checks what each leaves behind: the
 * turns in the thread, the JSON sent to the service, the session id and the attachments. A test
 * first scripts the loopback server's answer, then awaits send() or retry(), and only then reads
 * the state, since the reply is filled while the task runs. In the thread, row 0 is the user's
 * turn and the reply, tool or error turns follow it, so the row numbers in the checks depend on
 * that order. The last two tests need no server: they exercise a reply turn and the error texts
 * directly.
 */
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {
// Builds the usual payload of a delta event, {"text": t}; the cases that use another key or a
// wrong type spell their object out instead.
QJsonObject text(const QString &t)
{
    return QJsonObject{{"text", t}};
}
} // namespace

class TestAgentChatTurns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A full turn with each way a delta may carry its piece, unusable pieces and an unknown event
    // in between, and a tool call in the middle.
    void thinkingAndContentFillOneReply()
    {
        ChatFixture s;
        // The piece is the first non-empty string among text, delta and content. Thinking joins 想
        // (text) and 一想 (delta). The reply takes 你, then x because its text is empty, nothing from
        // the event with a number and an array, nothing from the unknown event, and 好 from
        // content: 你x好.
        s.answer(sse({{"thinking_delta", text("想")},
                      {"thinking_delta", QJsonObject{{"delta", "一想"}}},
                      {"content_delta", text("你")},
                      {"tool_use", QJsonObject{{"id", "t1"}, {"name", "get_overview_stats"}}},
                      {"content_delta", QJsonObject{{"text", ""}, {"delta", "x"}}},
                      {"content_delta", QJsonObject{{"text", 3}, {"content", QJsonArray{}}}},
                      {"mystery", text("skipped")},
                      {"content_delta", QJsonObject{{"content", "好"}}}}));
        // The blanks around the message are there to be trimmed; both the user's turn and the
        // request body below must show 你好 without them.
        await(s.c.send(QStringLiteral("  你好  ")));

        QCOMPARE(s.c.thread().size(), 3);
        QCOMPARE(s.item<UserTurn>(0)->text(), QStringLiteral("你好"));
        // item() casts and gives null for a wrong row or another kind of turn, so the pointer is
        // checked before it is used.
        const auto reply = s.item<AgentTextTurn>(1);
        QVERIFY(reply);
        QCOMPARE(reply->thinking(), QStringLiteral("想一想"));
        // Text after a tool call still goes into the one reply, above the tool turn.
        QCOMPARE(reply->text(), QStringLiteral("你x好"));
        QVERIFY(!reply->streaming());
        QVERIFY(!reply->interrupted());
        QVERIFY(s.item<ToolTurn>(2));
        QVERIFY(!s.c.replying());
        QVERIFY(s.c.shareStage());

        // The body is read from the request the server recorded, so it shows what really went over
        // the wire.
        const QJsonObject body = s.chats().last().jsonObject();
        QCOMPARE(body.value("message").toString(), QStringLiteral("你好"));
        // The session route answered the number 1, yet the chat request carries it as a string;
        // the controller itself keeps it as a number, as the last check shows.
        QCOMPARE(body.value("sessionId").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("provider").toString(), QStringLiteral("deepseek"));
        QCOMPARE(body.value("context").toString(), QStringLiteral("「首页概览」视图"));
        // Without attachments the key is left out altogether, not sent as an empty array.
        QVERIFY(!body.contains("imageUrls"));
        QCOMPARE(*s.c.sessionId(), 1);
    }

    // A delta's piece is read from the event's text as the service wrote it: escapes, pairs
    // of surrogates, a key written twice (the last one counts), members nested inside.
    void aPieceReadsAsWritten()
    {
        ChatFixture s;
        // The events are written by hand because QJsonObject can't hold a key twice. The first
        // gives 想 plus a line break, which only the second "text" has. In the second, "text" is an
        // object, so its inner "no" must not leak out and "delta" yields a quote, 😀 and a
        // backslash. In the third, the last "delta" is empty, so "content" gives 喵.
        s.answer("event: thinking_delta\ndata: {\"text\":\"\xE6\x83\xB3\",\"text\":\"\\u60f3\\n\"}\n\n"
                 "event: content_delta\ndata: {\"text\":{\"text\":\"no\"},\"delta\":\"\\\"\\ud83d\\ude00\\\\\"}\n\n"
                 "event: content_delta\ndata: {\"delta\":\"no\",\"delta\":\"\",\"content\":\"\xE5\x96\xB5\"}\n\n");
        await(s.c.send(QStringLiteral("你好")));
        const auto reply = s.item<AgentTextTurn>(1);
        QVERIFY(reply);
        QCOMPARE(reply->thinking(), u"想\n"_qs);
        QCOMPARE(reply->text(), u"\"😀\\喵"_qs);
    }

    // Covers both ways a turn can end without reply text: with a tool turn to show, no reply turn
    // remains; with nothing to show, a reply turn with a fixed text stands in.
    void toolsOnlyLeaveNoEmptyReply()
    {
        ChatFixture s;
        // The result finds its tool turn by toolUseId, which repeats the id of the tool_use event.
        // Its data is an array of two, hence the status 2 条.
        s.answer(sse({{"tool_use", QJsonObject{{"id", "t1"}, {"name", "get_tags"}}},
                      {"tool_result", QJsonObject{{"toolUseId", "t1"}, {"data", QJsonArray{1, 2}}}}}));
        await(s.c.send(QStringLiteral("有哪些标签")));
        QCOMPARE(s.c.thread().size(), 2);
        const auto tool = s.item<ToolTurn>(1);
        QCOMPARE(tool->phase(), ToolPhase::done);
        QCOMPARE(tool->status(), QStringLiteral("2 条"));
        QCOMPARE(s.count(ThreadItem::Kind::reply), 0);

        // Nothing at all: a reply says so.
        s.answer(QByteArray());
        await(s.c.send(QStringLiteral("再说一次")));
        // The second turn is appended to the same thread: rows 0 and 1 are from the first, row 2
        // is the new user turn, row 3 its reply.
        const auto empty = s.item<AgentTextTurn>(3);
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("(没有返回内容)"));
        QVERIFY(!empty->streaming());
    }

    // Qt Test calls this first and then runs errorEventEndsTheTurn once per row. The rows walk
    // down the choice of text: a string message, then error when message is null, then a fixed
    // text when message is a number and there is no error.
    void errorEventEndsTheTurn_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("shown");
        QTest::newRow("message") << QJsonObject{{"message", "额度用完了"}} << QStringLiteral("额度用完了");
        QTest::newRow("null message, error")
            << QJsonObject{{"message", QJsonValue()}, {"error", "坏了"}} << QStringLiteral("坏了");
        QTest::newRow("nothing usable") << QJsonObject{{"message", 5}} << QStringLiteral("agent 返回错误");
    }

    void errorEventEndsTheTurn()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, shown);
        ChatFixture s;
        // The thinking event opens a reply before the error arrives, and the content event after
        // the error must be ignored. Two turns remain: the user's and the error.
        s.answer(sse({{"thinking_delta", text("嗯")}, {"error", data}, {"content_delta", text("不会到这")}}));
        await(s.c.send(QStringLiteral("查一下")));
        // The reply that had no text yet is gone.
        QCOMPARE(s.c.thread().size(), 2);
        const auto error = s.item<ErrorTurn>(1);
        QCOMPARE(error->message(), shown);
        // The error turn keeps the user's text, which is what retry() sends again.
        QCOMPARE(error->prompt(), QStringLiteral("查一下"));
    }

    // What a stopped reply leaves depends on whether it has text: thinking alone isn't enough to
    // keep it.
    void stopBeforeAndAfterText_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("keepsReply");
        QTest::newRow("only thinking") << sse({{"thinking_delta", text("想")}}) << false;
        QTest::newRow("some text") << sse({{"content_delta", text("一半")}}) << true;
    }

    // Stops a turn while the server still holds the answer open, so the end can come only from
    // stop().
    void stopBeforeAndAfterText()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, keepsReply);
        ChatFixture s;
        // The body is shared between the test and the server's route: the test writes into it
        // piece by piece and later sees through it whether the client hung up.
        auto body = std::make_shared<BodyStream>();
        s.f.server.on("POST", "/api/agent/chat", Answer::streamed(body));
        // The task is kept and not awaited yet, because the answer has no end of its own and
        // awaiting here would never return.
        auto turn = s.c.send(QStringLiteral("讲个故事"));
        // Checked before any event loop runs, so send() has to raise the flag before it first
        // waits.
        QVERIFY(s.c.replying());
        // Waits until the request has reached the server and the body is connected to it.
        QTRY_VERIFY(body->isAttached());
        body->write(before);
        // The reply turn must be in the thread before stop() is called; otherwise the test could
        // stop a turn that had received nothing, and both rows would check the same case.
        QTRY_COMPARE(s.c.thread().size(), 2);
        s.c.stop();
        await(std::move(turn));

        QVERIFY(!s.c.replying());
        // Stopping is the user's own wish, so it leaves no error turn in either case.
        QCOMPARE(s.count(ThreadItem::Kind::error), 0);
        if (keepsReply) {
            const auto reply = s.item<AgentTextTurn>(1);
            QCOMPARE(reply->text(), QStringLiteral("一半"));
            QVERIFY(reply->interrupted());
            QVERIFY(!reply->streaming());
        } else {
            // The reply that held only thinking has been taken out again, and the user's turn is
            // alone.
            QCOMPARE(s.c.thread().size(), 1);
        }
        // stop() has to close the connection too, not just cease to read. The server notices this
        // a little later, hence the retrying check.
        QTRY_VERIFY(body->isClientGone());
    }

    // Loses the connection in the middle of an answer: the text received so far stays as an
    // interrupted reply, an error turn follows it, and retry() works from that error turn.
    void cutAfterTextIsInterruptedAndRetryable()
    {
        ChatFixture s;
        const QByteArray first = sse({{"content_delta", text("开头")}});
        const QByteArray whole = first + sse({{"content_delta", text("后面")}});
        // The first answer breaks off three bytes into the second event. That event never reaches
        // its closing blank line, so 后面 must not show up; the second answer is for the retry.
        s.f.server.queue("POST", "/api/agent/chat",
                         {Answer::bytes(whole, "text/event-stream").cutAfterBodyBytes(first.size() + 3),
                          Answer::bytes(sse({{"content_delta", text("重来")}}), "text/event-stream")});
        await(s.c.send(QStringLiteral("继续")));

        QCOMPARE(s.c.thread().size(), 3);
        const auto reply = s.item<AgentTextTurn>(1);
        QCOMPARE(reply->text(), QStringLiteral("开头"));
        QVERIFY(reply->interrupted());
        QVERIFY(!reply->streaming());
        const auto error = s.item<ErrorTurn>(2);
        QCOMPARE(error->message(), QStringLiteral("agent 服务不可达,请检查网络或稍后重试"));
        QCOMPARE(error->prompt(), QStringLiteral("继续"));

        // A retry while a reply runs does nothing; then it replaces the error turn.
        s.c.setReplying(true);
        await(s.c.retry(error));
        QCOMPARE(s.chats().size(), 1);
        s.c.setReplying(false);
        await(s.c.retry(error));
        QCOMPARE(s.chats().size(), 2);
        QCOMPARE(s.chats().last().jsonObject().value("message").toString(), QStringLiteral("继续"));
        QCOMPARE(s.count(ThreadItem::Kind::error), 0);
        // The thread is now the user's turn, the interrupted 开头 and 重来. Row 2 being the new reply
        // shows that the retry removed the error turn and added no second user turn.
        QCOMPARE(s.item<AgentTextTurn>(2)->text(), QStringLiteral("重来"));

        // An error turn without a prompt offers no retry.
        await(s.c.retry(std::make_shared<ErrorTurn>(QStringLiteral("x"), QString())));
        QCOMPARE(s.chats().size(), 2);
    }

    // An answer that cannot be read says so.
    void unreadableAnswersSaySo_data()
    {
        // The byte 0xFF can't occur in UTF-8, so no decoding of the first row's line can succeed.
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not UTF-8") << QByteArray("event: content_delta\ndata: {\"text\":\"\xFF\"}\n\n")
                                   << QStringLiteral("agent 的回复读不出来,已中断");
        // The payload alone is as long as the cap, so with the "data:" prefix and the JSON around
        // it the line is certain to exceed it.
        QTest::newRow("a line past the cap")
            << QByteArray("event: content_delta\ndata: {\"text\":\"" + QByteArray(SseParser::kMaxLineBytes, 'a') +
                          "\"}\n\n")
            << QStringLiteral("agent 的回复里有一段太长,读不下来,已中断");
    }

    void unreadableAnswersSaySo()
    {
        QFETCH(QByteArray, rest);
        QFETCH(QString, shown);
        ChatFixture s;
        s.answer(rest);
        await(s.c.send(QStringLiteral("你好")));
        // No reply turn, not even an empty one, stands between the user's turn and the error.
        QCOMPARE(s.c.thread().size(), 2);
        const auto error = s.item<ErrorTurn>(1);
        QVERIFY(error);
        QCOMPARE(error->message(), shown);
        QCOMPARE(error->prompt(), QStringLiteral("你好"));
    }

    // A 401 gets a fixed text about the login and the service's own "unauthorized" is not shown; a
    // 400 shows the service's message after a general prefix.
    void serviceRefusalsAsErrorTurns_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("expired login")
            << 401 << QJsonObject{{"message", "unauthorized"}} << QStringLiteral("登录已过期,请重新登录");
        QTest::newRow("own message") << 400 << QJsonObject{{"message", "消息太长"}}
                                     << QStringLiteral("agent 暂时不可用:消息太长");
    }

    void serviceRefusalsAsErrorTurns()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, shown);
        ChatFixture s;
        s.f.server.on("POST", "/api/agent/chat", Answer::json(body, status));
        await(s.c.send(QStringLiteral("你好")));
        const auto error = s.item<ErrorTurn>(1);
        QVERIFY(error);
        QCOMPARE(error->message(), shown);
        QCOMPARE(error->prompt(), QStringLiteral("你好"));
    }

    // The session route gives 1, so a row that expects 1 means the id in turn_end was not taken.
    // Only whole numbers count: the string "12" and 9.5 are ignored, and a null sessionId lets
    // session_id speak.
    void turnEndNamesTheSession_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<qint64>("session");
        QTest::newRow("whole number") << QJsonObject{{"sessionId", 12}} << qint64(12);
        QTest::newRow("text is ignored") << QJsonObject{{"sessionId", "12"}} << qint64(1);
        QTest::newRow("null falls back")
            << QJsonObject{{"sessionId", QJsonValue()}, {"session_id", 9}} << qint64(9);
        QTest::newRow("fraction is ignored") << QJsonObject{{"session_id", 9.5}} << qint64(1);
    }

    void turnEndNamesTheSession()
    {
        QFETCH(QJsonObject, data);
        QFETCH(qint64, session);
        ChatFixture s;
        s.answer(sse({{"content_delta", text("好")}, {"turn_end", data}}));
        await(s.c.send(QStringLiteral("你好")));
        QCOMPARE(s.c.sessionId(), std::optional<qint64>(session));
        // The next turn goes out under it and asks for no new session.
        await(s.c.send(QStringLiteral("再来")));
        QCOMPARE(s.chats().last().jsonObject().value("sessionId").toString(), QString::number(session));
        // Two turns went out but the session was created only once, by the first.
        QCOMPARE(s.f.server.count(QStringLiteral("/api/agent/session")), 1);
    }

    void notReadyKeepsTheAttachments()
    {
        ChatFixture s;
        s.attach({QStringLiteral("a.png"), QStringLiteral("b.txt")});
        // Replaces the fixture's service with none after the files are attached, so only the send
        // itself meets the missing service.
        s.c.chat()->service = [] { return static_cast<AgentApiService *>(nullptr); };
        await(s.c.send(QStringLiteral("看图")));
        const auto error = s.item<ErrorTurn>(1);
        QCOMPARE(error->message(), QStringLiteral("agent 服务未就绪"));
        QCOMPARE(error->prompt(), QStringLiteral("看图"));
        // Checked before anything went up: the files wait for the retry.
        QVERIFY(s.uploaded.isEmpty());
        QCOMPARE(s.c.attachments().size(), 2);
    }

    // Here the uploads succeed and the chat request is refused. The attachments have left the
    // composer by then, so the retry must bring along the addresses the first try obtained.
    void retrySendsWhatTheFailedTurnUploaded()
    {
        ChatFixture s;
        s.attach({QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.mp4")});
        s.f.server.queue("POST", "/api/agent/chat",
                         {Answer::json(QJsonObject{{"message", "忙"}}, 429),
                          Answer::bytes(sse({{"content_delta", text("看到了")}}), "text/event-stream")});
        await(s.c.send(QStringLiteral("看看")));
        QVERIFY(s.c.attachments().isEmpty());
        const auto error = s.item<ErrorTurn>(1);
        QVERIFY(error);
        await(s.c.retry(error));

        // Two requests but each file uploaded once: the retry reuses the addresses.
        QCOMPARE(s.uploaded, (QStringList{"a.png", "b.jpg", "c.mp4"}));
        const QList<RecordedRequest> sent = s.chats();
        QCOMPARE(sent.size(), 2);
        // Both requests must name the same files: pictures and videos in separate lists, and each
        // video's cover under the video's own address.
        for (const RecordedRequest &r : sent) {
            const QJsonObject body = r.jsonObject();
            QCOMPARE(body.value("imageUrls").toArray(),
                     (QJsonArray{"https://cos.test/a.png", "https://cos.test/b.jpg"}));
            QCOMPARE(body.value("videoUrls").toArray(), QJsonArray{"https://cos.test/c.mp4"});
            QCOMPARE(body.value("videoThumbs").toObject(),
                     (QJsonObject{{"https://cos.test/c.mp4", "https://cos.test/c.mp4?cover"}}));
        }
    }

    // The opposite case to a refused request: an upload fails, no chat request is made, and the
    // attachments stay in the composer with the failure noted on the one concerned.
    void failedUploadsKeepTheAttachments()
    {
        ChatFixture s;
        s.answer(sse({{"content_delta", text("收到")}}));
        s.attach({QStringLiteral("a.png"), QStringLiteral("表.xlsx"), QStringLiteral("v.mov")});
        s.failing = {QStringLiteral("v.mov")};
        await(s.c.send(QStringLiteral("整理一下")));

        const auto error = s.item<ErrorTurn>(1);
        QCOMPARE(error->message(), QStringLiteral("视频「v.mov」上传失败:网络断了;附件已保留,可重试"));
        QCOMPARE(error->prompt(), QStringLiteral("整理一下"));
        QCOMPARE(s.c.attachments().size(), 3);
        QCOMPARE(s.c.attachments().at(2)->error(), QStringLiteral("上传失败:网络断了"));
        QCOMPARE(s.c.attachments().at(2)->progress(), 0.0);
        QVERIFY(s.chats().isEmpty());

        // The retry uploads only what did not go up.
        s.failing.clear();
        await(s.c.retry(error));
        // Uploads start by kind, not in the order of attaching: the sheet, the picture, then the
        // video. v.mov appears twice for its failure and its retry, the other two once, as their
        // addresses were kept.
        QCOMPARE(s.uploaded, (QStringList{"表.xlsx", "a.png", "v.mov", "v.mov"}));
        QVERIFY(s.c.attachments().isEmpty());
        // A sheet travels as a note inside the message, with its address as file_key, after a
        // blank line behind the user's text.
        const QString message = s.chats().last().jsonObject().value("message").toString();
        QCOMPARE(message,
                 QStringLiteral("整理一下\n\n【附件 表.xlsx】已上传(file_key=https://cos.test/表.xlsx),"
                                "需要时用 read_spreadsheet 查看"));
    }

    // A picture that did not go up says so on its chip, as a sheet or a video does; the turn fails
    // with the general failure text and keeps every file for the retry.
    void aFailedPictureSaysSoOnItsChip()
    {
        ChatFixture s;
        s.attach({QStringLiteral("a.png"), QStringLiteral("b.jpg")});
        s.failing = {QStringLiteral("b.jpg")};
        await(s.c.send(QStringLiteral("看图")));

        const auto error = s.item<ErrorTurn>(1);
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("agent 暂时不可用:网络断了"));
        QCOMPARE(s.c.attachments().size(), 2);
        // Only the picture that failed is marked; the one that went up shows no error although it
        // stays attached as well.
        QVERIFY(s.c.attachments().at(0)->error().isEmpty());
        QCOMPARE(s.c.attachments().at(1)->error(), QStringLiteral("上传失败:网络断了"));
        QCOMPARE(s.c.attachments().at(1)->progress(), 0.0);
        QVERIFY(s.chats().isEmpty());
    }

    // Appending marks the turn as changed but holds the signal until the next frame, so a fast
    // stream doesn't notify once per piece.
    void streamedReplyNotifiesOncePerFrame()
    {
        AgentTextTurn reply;
        QSignalSpy changed(&reply, &ThreadItem::changed);
        for (int i = 0; i < 200; ++i)
            reply.appendText(QStringLiteral("喵"));
        // No event loop has run during the loop above, so the held signal can't have fired yet.
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        // Waits several frames more to prove that the 200 pieces gave one signal and no late
        // second one.
        QTest::qWait(3 * AgentTextTurn::kFrameMs);
        QCOMPARE(changed.count(), 1);
        reply.appendThinking(QStringLiteral("想"));
        // The end of the stream delivers the held change at once.
        reply.setStreaming(false);
        // One more signal, not two: the held thinking and the end of streaming are delivered
        // together, without waiting for a frame.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(reply.text().size(), 200);
    }

    // An empty "human" means the row checks the brief text alone.
    void errorTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("human");
        QTest::addColumn<QString>("brief");
        QTest::newRow("plain") << QStringLiteral("plain")
                               << QStringLiteral("agent 暂时不可用:服务暂时不可用，请稍后再试")
                               << QStringLiteral("服务暂时不可用，请稍后再试");
        QTest::newRow("timeout") << QStringLiteral("timeout") << QStringLiteral("agent 响应超时,已中断")
                                 << QStringLiteral("timed out");
        // A timeout is also recognised by its wording when the exception's type doesn't tell.
        // StateError puts "Bad state: " before its message, and the brief text keeps that.
        QTest::newRow("words of a timeout")
            << QStringLiteral("words") << QStringLiteral("agent 响应超时,已中断")
            << QStringLiteral("Bad state: Timeout after 3 s");
        // The input is 61 characters and a line break; the brief text keeps 60 and ends in an
        // ellipsis.
        QTest::newRow("long") << QStringLiteral("long") << QString() << QString(60, u'长') + u'…';
    }

    void errorTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, human);
        QFETCH(QString, brief);
        // Both functions take an exception_ptr, so the errors are made in place without throwing
        // or a server.
        std::exception_ptr e;
        if (kind == QLatin1String("plain"))
            e = std::make_exception_ptr(PlainException(QStringLiteral("服务暂时不可用，请稍后再试")));
        else if (kind == QLatin1String("timeout"))
            e = std::make_exception_ptr(TransportError(TransportKind::ReceiveTimeout, ApiRequest{},
                                                       std::nullopt, QStringLiteral("timed out")));
        else if (kind == QLatin1String("words"))
            e = std::make_exception_ptr(StateError(QStringLiteral("Timeout after 3 s")));
        else
            e = std::make_exception_ptr(PlainException(QString(61, u'长') + u'\n'));
        if (!human.isEmpty())
            QCOMPARE(agentHumanError(e), human);
        QCOMPARE(agentBriefError(e), brief);
    }
};

MEWSTEAD_TEST(TestAgentChatTurns)
#include "test_agent_chat.moc"
