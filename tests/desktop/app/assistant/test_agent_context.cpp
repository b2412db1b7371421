/*
 * Checks what surrounds a chat message: phrases that switch the view instead of being sent, the
 * files that go along, the stage context that describes the current view and selection, and the
 * session the conversation belongs to. Most tests set up the controller through the chat fixture,
 * send a message and compare the recorded request or the thread. The phrase tests call the lookup
 * functions directly. Files are written to the test's home folder, and where content matters they
 * must exist before send(), which is when it is read.
 */
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/view_phrases.h"
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

class TestAgentContext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty view means that no match is expected.
    void phraseTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("phrase alone")
            << QStringLiteral("寄养") << QStringLiteral("boarding") << QStringLiteral("寄养");
        QTest::newRow("verb") << QStringLiteral("打开寄养") << QStringLiteral("boarding")
                              << QStringLiteral("寄养");
        // Blanks count neither around the text nor between the verb and the phrase.
        QTest::newRow("verb and blank")
            << QStringLiteral(" 去 寄养 ") << QStringLiteral("boarding") << QStringLiteral("寄养");
        // If a shorter verb that begins this one were tried first, the rest would still hold the
        // end of the verb, such as 到设置, and match nothing.
        QTest::newRow("longest verb first")
            << QStringLiteral("切换到设置") << QStringLiteral("merchantSettings") << QStringLiteral("设置");
        // Just one verb is taken off: 去 leaves 看日历, which is not a phrase.
        QTest::newRow("two verbs") << QStringLiteral("去看日历") << QString() << QString();
        // What is left after the verb must be a whole phrase; starting with one, as 寄养的猫 does, is
        // not enough. Ordinary questions that mention a view thus still reach the assistant.
        QTest::newRow("part of a phrase") << QStringLiteral("打开寄养的猫") << QString() << QString();
        QTest::newRow("second entry of a view")
            << QStringLiteral("品牌与开屏") << QStringLiteral("brandSplash") << QStringLiteral("品牌与开屏");
    }

    void phraseTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, view);
        QFETCH(QString, phrase);
        const auto match = matchViewPhrase(text);
        if (view.isEmpty()) {
            QVERIFY(!match);
            return;
        }
        // The match is a pair of the view's id and the phrase without its verb.
        QVERIFY(match);
        QCOMPARE(match->first, view);
        QCOMPARE(match->second, phrase);
    }

    void tablesAreWhole()
    {
        // The sizes are pinned, so adding or removing an entry in either table means changing
        // these numbers too.
        QCOMPARE(kViewKeywords.size(), 117);
        QCOMPARE(kViewTitles.size(), 76);
        // Every id the two tables name is a view of the registry.
        for (const ViewPhrase &p : kViewKeywords)
            QVERIFY2(findViewSpec(QString::fromLatin1(p.viewId)), p.viewId);
        for (const ViewTitle &t : kViewTitles)
            QVERIFY2(findViewSpec(QString::fromLatin1(t.viewId)), t.viewId);
        QCOMPARE(viewTitle(QStringLiteral("miniNav")), QStringLiteral("小程序底部导航"));
    }

    // A message that is a view phrase is handled locally: the view changes and the thread records
    // it, but nothing is uploaded or asked.
    void switchingTheViewSendsNothing()
    {
        ChatFixture s;
        s.attach({QStringLiteral("a.png"), QStringLiteral("b.txt")});
        await(s.c.send(QStringLiteral("打开订单")));
        QCOMPARE(s.c.intent().viewId, QStringLiteral("orders"));
        QCOMPARE(s.c.intent().source, ViewSource::rail);
        QCOMPARE(s.c.thread().size(), 2);
        // The user's turn lists the attached files even though they were not sent; they remain in
        // the composer for the next message.
        QCOMPARE(s.item<UserTurn>(0)->text(), QStringLiteral("打开订单\n📎 a.png、b.txt"));
        QCOMPARE(s.item<NavTurn>(1)->text(), QStringLiteral("已切到 订单"));
        QCOMPARE(s.c.attachments().size(), 2);
        QVERIFY(s.chats().isEmpty());
        QVERIFY(s.uploaded.isEmpty());
    }

    // Sends files without any text, one for each outcome of reading a text file: at the limit,
    // over it, undecodable, missing, and small.
    void attachmentsAloneAndTextLimits()
    {
        ChatFixture s;
        s.answer(sse({{"content_delta", QJsonObject{{"text", "好"}}}}));
        AgentChat::PathPairs pairs;
        // The limit is inclusive: exactly kTextInlineLimit bytes go in whole, one byte more and
        // the file is only mentioned.
        pairs.append(
            {s.file(QStringLiteral("exact.txt"), AgentChat::kTextInlineLimit), QStringLiteral("exact.txt")});
        pairs.append(
            {s.file(QStringLiteral("big.md"), AgentChat::kTextInlineLimit + 1), QStringLiteral("big.md")});
        // 0xC3 opens a two-byte UTF-8 sequence and must be followed by a continuation byte, so
        // three of them in a row can't be decoded.
        pairs.append({s.file(QStringLiteral("bad.csv"), 3, char(0xC3)), QStringLiteral("bad.csv")});
        // Adding a path doesn't check that the file exists, so this one is accepted and fails only
        // when it is read for the message.
        pairs.append({QStringLiteral("/nowhere/gone.log"), QStringLiteral("gone.log")});
        pairs.append({s.file(QStringLiteral("e.json"), 2, '1'), QStringLiteral("e.json")});
        QCOMPARE(await(s.c.addDroppedPaths(pairs)), std::nullopt);
        await(s.c.send(QString()));

        // A default sentence takes the place of the missing text, and the list shows the first
        // three names and then the total.
        QCOMPARE(s.item<UserTurn>(0)->text(),
                 QStringLiteral("看看这些附件\n📎 exact.txt、big.md、bad.csv 等5个"));
        const QString message = s.chats().last().jsonObject().value("message").toString();
        // Sections are separated by a blank line. None of the file contents here has one, so the
        // split gives the sentence plus five files, in the order they were added.
        const QStringList parts = message.split(QStringLiteral("\n\n"));
        QCOMPARE(parts.size(), 6);
        QCOMPARE(parts[0], QStringLiteral("看看这些附件"));
        QCOMPARE(parts[1],
                 QStringLiteral("【附件 exact.txt】\n") + QString(AgentChat::kTextInlineLimit, u'a'));
        QCOMPARE(parts[2], QStringLiteral("【附件 big.md】(超过200KB,已跳过)"));
        QCOMPARE(parts[3], QStringLiteral("【附件 bad.csv】(读取失败)"));
        QCOMPARE(parts[4], QStringLiteral("【附件 gone.log】(读取失败)"));
        QCOMPARE(parts[5], QStringLiteral("【附件 e.json】\n11"));
        QVERIFY(s.c.attachments().isEmpty());
    }

    // Six dropped entries, three kept: the large sheet is refused, clip.webm and noext are of
    // unsupported types, and ok.xls and both a.PNG stay. Upper-case extensions count like
    // lower-case ones.
    void droppedFilesAndTheirLimits()
    {
        ChatFixture s;
        const QString sheet = s.file(QStringLiteral("big.XLSX"), 0);
        // 21 × 1024 × 1024 = 22,020,096. Resizing sets the length without writing the data, so the
        // test stays quick.
        QVERIFY(QFile::resize(sheet, 22'020'096)); // 21 MiB, sparse
        const QString small = s.file(QStringLiteral("ok.xls"), 10);
        AgentChat::PathPairs pairs{{sheet, QStringLiteral("big.XLSX")},
                                   {small, QStringLiteral("ok.xls")},
                                   {s.file(QStringLiteral("clip.webm"), 1), QStringLiteral("clip.webm")},
                                   {s.file(QStringLiteral("noext"), 1), QStringLiteral("noext")},
                                   {s.file(QStringLiteral("a.PNG"), 1), QStringLiteral("a.PNG")},
                                   {s.file(QStringLiteral("a.PNG"), 1), QStringLiteral("a.PNG")}};
        // Reasons of different kinds are joined into one note: the large sheet by its name, the
        // unsupported files by their number.
        const auto note = await(s.c.addDroppedPaths(pairs));
        QCOMPARE(note, QStringLiteral(
                           "「big.XLSX」表格太大,请先在 Excel 里筛选后再传 · 2 个文件类型不支持,已忽略"));
        QCOMPARE(s.c.attachments().size(), 3);
        QCOMPARE(s.c.attachments().at(0)->kind, AttachmentKind::sheet);
        // The same file twice is two attachments.
        QCOMPARE(s.c.attachments().at(1)->path, s.c.attachments().at(2)->path);

        // Attachments are removed by object, not by path, so the other entry with the same path
        // stays and two remain.
        s.c.removeAttachment(s.c.attachments().at(1));
        QCOMPARE(s.c.attachments().size(), 2);
        QCOMPARE(agentAttachExts().first(), QStringLiteral("jpg"));
        QCOMPARE(agentAttachExts().last(), QStringLiteral("yml"));
        // The first and last entry and the length together pin the list; a new extension means
        // changing the count.
        QCOMPARE(agentAttachExts().size(), 19);
    }

    // Sheets found inside a folder are skipped without a word, while a sheet dropped by itself is
    // attached.
    void droppedFolders()
    {
        ChatFixture s;
        // Puts the real expansion in place of the fixture's, which returns the pairs as they came
        // and would leave a folder unopened.
        s.c.chat()->expandPaths = [](AgentChat::PathPairs pairs) {
            return UploadCenter::expandDroppedPaths(std::move(pairs));
        };
        const QDir home(QDir::homePath());
        // The folders must exist first: file() can't create them, and it returns the path even
        // when the file could not be opened for writing.
        QVERIFY(home.mkpath(QStringLiteral("sheets/inner")) && home.mkpath(QStringLiteral("mixed")));
        s.file(QStringLiteral("sheets/a.xlsx"), 3);
        s.file(QStringLiteral("sheets/inner/b.xls"), 3);
        QCOMPARE(
            await(s.c.addDroppedPaths({{home.filePath(QStringLiteral("sheets")), QStringLiteral("sheets")}})),
            std::nullopt);
        // Both sheets, the nested one too, were passed over, and the absent note shows that they
        // aren't reported as unsupported.
        QVERIFY(s.c.attachments().isEmpty());

        s.file(QStringLiteral("mixed/a.xlsx"), 3);
        s.file(QStringLiteral("mixed/clip.webm"), 3);
        s.file(QStringLiteral("mixed/p.png"), 3);
        QCOMPARE(
            await(s.c.addDroppedPaths({{home.filePath(QStringLiteral("mixed")), QStringLiteral("mixed")}})),
            QStringLiteral("1 个文件类型不支持,已忽略"));
        // Of three files only the picture is attached. The note counts one, the webm; the sheet is
        // left out of it.
        QCOMPARE(s.c.attachments().size(), 1);
        QCOMPARE(s.c.attachments().first()->name, QStringLiteral("p.png"));
    }

    void thirtyAtMost()
    {
        ChatFixture s;
        AgentChat::PathPairs pairs;
        // The files are never written, as only their names matter for being added.
        for (int i = 0; i < 28; ++i)
            pairs.append({QStringLiteral("/tmp/p%1.jpg").arg(i), QStringLiteral("p%1.jpg").arg(i)});
        QCOMPARE(await(s.c.addDroppedPaths(pairs)), std::nullopt);
        pairs.clear();
        for (int i = 0; i < 5; ++i)
            pairs.append({QStringLiteral("/tmp/q%1.png").arg(i), QStringLiteral("q%1.png").arg(i)});
        pairs.append({QStringLiteral("/tmp/x.exe"), QStringLiteral("x.exe")});
        // 28 are there, so two of the five pictures fit and 5 - 2 = 3 are over. The exe is counted
        // for its type and not among those three.
        QCOMPARE(await(s.c.addDroppedPaths(pairs)),
                 QStringLiteral("最多 30 个附件,已忽略后 3 个 · 1 个文件类型不支持,已忽略"));
        QCOMPARE(s.c.attachments().size(), 30);
        // The places go to the files in the order they were dropped: q0 and q1 are in, q2 to q4
        // are not.
        QCOMPARE(s.c.attachments().last()->name, QStringLiteral("q1.png"));
    }

    // Follows the context text through its forms: the view alone, with a named selection, with an
    // id only, and a view that has no title.
    void stageContext()
    {
        ChatFixture s;
        s.c.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「猫咪档案」视图"));
        s.c.selectInStage(QStringLiteral("7"), QStringLiteral("豆豆"));
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「猫咪档案」视图,选中「豆豆」(id=7)"));
        // Clears the selection first, because selecting the same id again would keep the name 豆豆.
        s.c._resetStage();
        s.c.selectInStage(QStringLiteral("7"));
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「猫咪档案」视图,选中项 id=7"));
        s.c.dispatch(ViewIntent{QStringLiteral("recordDetail"), {}, ViewSource::rail});
        // A view without an entry in the title table appears under its id. The selection made in
        // the previous view is gone from the text.
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「recordDetail」视图"));

        // Off for one message: the request goes without, and the switch comes back.
        s.answer(sse({{"content_delta", QJsonObject{{"text", "好"}}}}));
        s.c.setShareStage(false);
        QCOMPARE(s.c.buildStageContext(), std::nullopt);
        await(s.c.send(QStringLiteral("你好")));
        QVERIFY(!s.chats().last().jsonObject().contains("context"));
        // Sharing was off for that one message only; the send turned it on again.
        QVERIFY(s.c.shareStage());
    }

    // The chip and the context name the record the stage shows, never one selected before it.
    void theContextNamesTheRecordShown()
    {
        ChatFixture s;
        s.c.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        // 花花 is selected before each change of record below, so that a name left over from the old
        // selection would show up in the text.
        s.c.selectInStage(QStringLiteral("5"), QStringLiteral("花花"));
        // "在舞台打开" on another cat's peek: that cat, by its title.
        s.c.openPeek(QStringLiteral("cats"), QStringLiteral("7"), QStringLiteral("大黄"));
        s.c.promotePeek();
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「猫咪档案」视图,选中「大黄」(id=7)"));
        // The label has the same name as the context but leaves the id out.
        QCOMPARE(s.c.stageContextLabel(), QStringLiteral("「猫咪档案」视图,选中「大黄」"));
        // A peek without a title, the assistant's jump, a selection the list makes itself: the id alone.
        s.c.openPeek(QStringLiteral("cats"), QStringLiteral("9"));
        s.c.promotePeek();
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「猫咪档案」视图,选中项 id=9"));
        s.c.selectInStage(QStringLiteral("5"), QStringLiteral("花花"));
        // A jump brings only an id, so the name of record 5 must not be attached to record 8.
        s.c.jumpStage(QStringLiteral("cats"), QStringLiteral("8"));
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「猫咪档案」视图,选中项 id=8"));
        s.c.selectInStage(QStringLiteral("5"), QStringLiteral("花花"));
        s.c.setStageSelection(QStringLiteral("6"));
        // With neither a name nor an id to show, the label falls back to the view; the context for
        // the same state would give the id.
        QCOMPARE(s.c.stageContextLabel(), QStringLiteral("「猫咪档案」视图"));
        // The same record again keeps its name.
        s.c.selectInStage(QStringLiteral("6"), QStringLiteral("小白"));
        // Selecting again without a title, by either way, must not wipe the name when the id is
        // unchanged.
        s.c.selectInStage(QStringLiteral("6"));
        s.c.setStageSelection(QStringLiteral("6"));
        QCOMPARE(s.c.buildStageContext(), QStringLiteral("「猫咪档案」视图,选中「小白」(id=6)"));
    }

    // An empty session means the answer's id couldn't be read. Text holding a number is accepted
    // here, and a null id lets session_id speak.
    void sessionOfTheFirstTurn_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("session");
        const QString twenty = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
        QTest::newRow("text id") << twenty << QJsonObject{{"id", "42"}} << twenty << QStringLiteral("42");
        // The message has 21 characters and the title keeps the first 20, so 多 is cut off.
        QTest::newRow("session_id") << twenty + u'多' << QJsonObject{{"id", QJsonValue()}, {"session_id", 7}}
                                    << twenty << QStringLiteral("7");
        QTest::newRow("unreadable id")
            << QStringLiteral("你好") << QJsonObject{{"id", "abc"}} << QStringLiteral("你好") << QString();
    }

    void sessionOfTheFirstTurn()
    {
        QFETCH(QString, message);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, title);
        QFETCH(QString, session);
        ChatFixture s;
        // Takes the place of the fixture's {"id": 1} for the same route, so it must come after the
        // fixture is made and before the first send, which creates the session.
        s.f.server.on("POST", "/api/agent/session", Answer::json(answer));
        s.answer(sse({{"content_delta", QJsonObject{{"text", "好"}}}}));
        await(s.c.send(message));
        QCOMPARE(
            s.f.server.requestsTo(QStringLiteral("/api/agent/session")).last().jsonObject().value("title"),
            QJsonValue(title));
        // Without a readable id the chat request still goes out, just with no session in it, and
        // the controller holds none either.
        QCOMPARE(s.chats().last().jsonObject().value("sessionId").toString(), session);
        QCOMPARE(s.c.sessionId().has_value(), !session.isEmpty());
    }

    // Loads old conversations, with one that fails, and then starts a new chat.
    void storedSessions()
    {
        ChatFixture s;
        // Three of the six entries become turns: the user's, the assistant's, and the one by "ai",
        // which counts as the assistant. The system entry, the empty text and the bare number are
        // skipped.
        const QJsonArray stored{QJsonObject{{"role", "user"}, {"content", "在吗"}},
                                QJsonObject{{"role", "assistant"}, {"content", "在"}},
                                QJsonObject{{"role", "system"}, {"content", "规则"}},
                                QJsonObject{{"role", "ai"}, {"content", "还有"}},
                                QJsonObject{{"role", "user"}, {"content", ""}},
                                QJsonValue(3)};
        s.f.server.on("GET", "/api/agent/session/5/messages", Answer::json(stored));
        s.f.server.on("GET", "/api/agent/session/6/messages", Answer::status(500));
        s.f.server.on("GET", "/api/agent/sessions", Answer::json(QJsonArray{QJsonObject{{"id", 5}}, 1}));
        // The list also holds a bare 1, which is dropped, leaving one session.
        QCOMPARE(await(s.c.loadSessions()).size(), 1);

        await(s.c.openSession(5));
        QCOMPARE(s.c.thread().size(), 3);
        QCOMPARE(s.item<UserTurn>(0)->text(), QStringLiteral("在吗"));
        QCOMPARE(s.item<AgentTextTurn>(1)->text(), QStringLiteral("在"));
        QVERIFY(!s.item<AgentTextTurn>(2)->streaming());
        QCOMPARE(s.c.sessionId(), std::optional<qint64>(5));

        // A failed load changes nothing that was open: the three turns and session 5 stay, and an
        // error turn is added as the fourth.
        await(s.c.openSession(6));
        QCOMPARE(s.c.thread().size(), 4);
        QCOMPARE(s.item<ErrorTurn>(3)->message(), QStringLiteral("会话加载失败,请重试"));
        // There is no message to send again, so the error turn has no prompt and offers no retry.
        QVERIFY(s.item<ErrorTurn>(3)->prompt().isEmpty());
        QCOMPARE(s.c.sessionId(), std::optional<qint64>(5));

        s.attach({QStringLiteral("keep.png")});
        s.c.openPeek(QStringLiteral("cats"), QStringLiteral("1"));
        // Starting anew clears the thread, the session and the open peek, but keeps files that are
        // attached and not yet sent.
        s.c.newChat();
        QVERIFY(s.c.thread().isEmpty());
        QVERIFY(!s.c.sessionId());
        QVERIFY(!s.c.peek());
        QCOMPARE(s.c.attachments().size(), 1);
    }

    // Changing the tenant drops only the session and leaves the turns readable; logging out
    // empties the thread as well.
    void logoutEmptiesTheConversation()
    {
        ChatFixture s;
        s.answer(sse({{"content_delta", QJsonObject{{"text", "好"}}}}));
        await(s.c.send(QStringLiteral("你好")));
        QCOMPARE(s.c.thread().size(), 2);
        s.c.reloadForTenantChange();
        QCOMPARE(s.c.thread().size(), 2);
        QVERIFY(!s.c.sessionId());
        s.c.logout();
        QVERIFY(s.c.thread().isEmpty());
    }
};

MEWSTEAD_TEST(TestAgentContext)
#include "test_agent_context.moc"
