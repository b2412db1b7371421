/*
 * Starts a chat turn or a session load against the fixture's fake server, interferes with it
 * halfway, then checks what is left of it. Each test keeps the task in a variable so that it can
 * act while the coroutine is suspended, and awaits it before the final checks. Slow uploads, a
 * streamed body or a deferred answer hold the task open at a known point.
 */
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <chrono>
#include <qcoro/qcorotimer.h>

using namespace mewstead::test;

namespace {
// Uploads that take a while, so that the user can act while they run.
void slowUploads(ChatFixture &s)
{
    // The name is recorded before the sleep, so a test can see that an upload has begun while its
    // result is still 60 ms away.
    s.c.chat()->upload = [&s](QString name, QString, std::function<void(double)>) -> QCoro::Task<QString> {
        s.uploaded.append(name);
        co_await QCoro::sleepFor(std::chrono::milliseconds(60));
        co_return QStringLiteral("https://cos.test/") + name;
    };
}
} // namespace

// Turns that meet the user's other actions while they run.
class TestAgentLifecycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stopWhileUploading()
    {
        ChatFixture s;
        slowUploads(s);
        s.answer(sse({{"content_delta", QJsonObject{{"text", "好"}}}}));
        s.attach({QStringLiteral("a.png")});
        auto turn = s.c.send(QStringLiteral("看图"));
        // Holds without any waiting: send() has run as far as the sleep in the upload by the time
        // it returns.
        QCOMPARE(s.uploaded.size(), 1);
        s.c.stop();
        await(std::move(turn));
        QVERIFY(!s.c.replying());
        QCOMPARE(s.c.thread().size(), 1);
        // Stopped before the upload gave its address, the turn sends no chat request; the message
        // stays in the thread and a.png stays attached.
        QVERIFY(s.chats().isEmpty());
        QCOMPARE(s.c.attachments().size(), 1);
    }

    void filesDroppedDuringATurnWaitForTheNext()
    {
        ChatFixture s;
        slowUploads(s);
        s.answer(sse({{"content_delta", QJsonObject{{"text", "好"}}}}));
        s.attach({QStringLiteral("a.png")});
        auto turn = s.c.send(QStringLiteral("看图"));
        // Added while a.png is still uploading, so this file must neither join the running request
        // nor be cleared with it.
        s.attach({QStringLiteral("later.png")});
        await(std::move(turn));
        QCOMPARE(s.chats().last().jsonObject().value("imageUrls").toArray(),
                 QJsonArray{"https://cos.test/a.png"});
        QCOMPARE(s.c.attachments().size(), 1);
        QCOMPARE(s.c.attachments().first()->name, QStringLiteral("later.png"));
    }

    void logoutDuringAReply()
    {
        ChatFixture s;
        auto body = std::make_shared<BodyStream>();
        s.f.server.on("POST", "/api/agent/chat", Answer::streamed(body));
        auto turn = s.c.send(QStringLiteral("讲个故事"));
        QTRY_VERIFY(body->isAttached());
        body->write(sse({{"content_delta", QJsonObject{{"text", "从前"}}}}));
        // The user's message and the started reply make two; waiting for both ensures that logout
        // meets a reply already in progress.
        QTRY_COMPARE(s.c.thread().size(), 2);
        s.c.logout();
        // The next account starts with nothing of the old turn, also once it has wound up.
        body->write(sse({{"tool_use", QJsonObject{{"id", "t"}, {"name", "get_tags"}}}}));
        // The test does not end the stream, so the turn has to finish because of the logout.
        await(std::move(turn));
        QVERIFY(s.c.thread().isEmpty());
        QVERIFY(!s.c.replying());
        QVERIFY(!s.c.sessionId());
    }

    void aSessionLoadOvertakenByANewChat()
    {
        ChatFixture s;
        auto late = std::make_shared<DeferredAnswer>();
        s.f.server.on("GET", "/api/agent/session/5/messages", Answer::later(late));
        auto loading = s.c.openSession(5);
        QTRY_VERIFY(late->isAttached());
        s.c.newChat();
        // Applied late, this answer would put one old message into the new chat and bring back
        // session 5.
        late->complete(Answer::json(QJsonArray{QJsonObject{{"role", "user"}, {"content", "旧的"}}}));
        await(std::move(loading));
        QVERIFY(s.c.thread().isEmpty());
        QVERIFY(!s.c.sessionId());
    }
};

MEWSTEAD_TEST(TestAgentLifecycle)
#include "test_agent_lifecycle.moc"
