/*
 * Drives the agent service against a loopback server, from the request it sends to the events,
 * values or errors it hands back. The first test class covers the streamed chat, whose body a test
 * can go on writing through a shared BodyStream after the call has been answered; the second
 * covers calls answered with plain JSON. A test sets up a BackendFixture first, tells its server
 * what to answer for a method and path, awaits the service's task, and then looks at the result or
 * at the last recorded request. Helpers turn exceptions into values that can be compared.
 * Time-outs are shortened through a scale shared by the whole process, which therefore has to be
 * put back after use.
 */
#include "desktop/app/backend/backend.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/common/json_read.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>

using namespace mewstead::test;

namespace {
// What a stream gave until it stopped. Events that came before an error are kept beside it, and an
// empty error means that the stream ended in the normal way.
struct Drained {
    QList<SseEvent> events;
    std::optional<TransportKind> error;
};

// Reads the stream to its end or its error.
Drained drain(SseStream &stream)
{
    Drained d;
    try {
        // An empty result from next() marks the end of the stream, so the loop needs no other
        // sign.
        while (auto e = await(stream.next()))
            d.events.append(*e);
    } catch (const TransportError &e) {
        // Only transport errors become a value here; an exception of another type leaves drain()
        // and fails the test.
        d.error = e.kind();
    }
    return d;
}

// Runs the task and returns the message of its PlainException. Another standard exception gets the
// prefix "other: " and success gives "no failure", so neither can pass for the text a test
// expects. The order of the handlers matters: the general one in front would catch whatever also
// derives from std::exception.
template <typename T> QString plainFailure(QCoro::Task<T> task)
{
    try {
        (void)await(std::move(task));
    } catch (const PlainException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("no failure");
}

// Returns the kind of the transport error, or nothing when the task succeeds. Other exceptions
// pass through, so an empty result can't hide one of them.
template <typename T> std::optional<TransportKind> transportFailure(QCoro::Task<T> task)
{
    try {
        (void)await(std::move(task));
    } catch (const TransportError &e) {
        return e.kind();
    }
    return std::nullopt;
}

// The smallest request the tests use: session and message only. A test that needs a provider,
// attachments or a cancel token sets them on the result.
AgentChatRequest turn(QString message = QStringLiteral("你好"))
{
    AgentChatRequest r;
    r.sessionId = QStringLiteral("s1");
    r.message = std::move(message);
    return r;
}

// Sets the scale for one scope. A failed QVERIFY or QCOMPARE returns from the slot, and the
// destructor still runs then, so later tests get real time-outs. It restores 1.0 and not the value
// found before, so guards must not be nested.
struct ScaleGuard {
    explicit ScaleGuard(double s) { AgentApiService::setTimeScaleForTests(s); }
    ~ScaleGuard() { AgentApiService::setTimeScaleForTests(1.0); }
};
} // namespace

class TestAgentChat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void streamsEventsAcrossWrites()
    {
        BackendFixture f;
        auto sse = std::make_shared<BodyStream>();
        f.server.on("POST", "/api/agent/chat", Answer::streamed(sse));
        AgentChatRequest req = turn();
        req.provider = QStringLiteral("kimi");
        // An empty list is not the same as no list in the request, but both must leave the key out
        // of the body, as checked below.
        req.imageUrls = QStringList{};
        req.videoThumbs = QJsonObject{{QStringLiteral("v.mp4"), QStringLiteral("v.jpg")}};
        auto stream = await(Backend::agent()->chat(req));

        // The call has returned although nothing of the body is written yet: chat() waits for the
        // start of the answer, not for its events.
        const RecordedRequest sent = f.server.last();
        QCOMPARE(sent.header("accept"), QByteArray("text/event-stream"));
        const QJsonObject body = sent.jsonObject();
        QCOMPARE(body.value(QStringLiteral("sessionId")).toString(), QStringLiteral("s1"));
        // The request sets neither capabilities nor confirmWrites; the service adds both on its
        // own.
        QCOMPARE(body.value(QStringLiteral("capabilities")).toArray(), QJsonArray{QStringLiteral("stage")});
        QCOMPARE(body.value(QStringLiteral("confirmWrites")), QJsonValue(true));
        QCOMPARE(body.value(QStringLiteral("provider")).toString(), QStringLiteral("kimi"));
        QVERIFY(!body.contains(QStringLiteral("context")));
        QVERIFY(!body.contains(QStringLiteral("imageUrls")));
        QVERIFY(body.contains(QStringLiteral("videoThumbs")));

        // "喵" is E5 96 B5: split it over two writes, and a CRLF over two more.
        sse->write("event: content_delta\r");
        // The line feed belongs to the carriage return sent before it. Taken as a line end of its
        // own it would make a blank line, which closes an event, and the data would no longer
        // carry the name content_delta.
        sse->write("\ndata: {\"t\":\"\xE5\x96");
        // The first byte completes the character and the blank line completes the event. A line
        // that starts with a colon is a comment in an event stream, so the ping must not show up
        // as an event later.
        sse->write("\xB5\"}\n\n: ping\n");
        auto first = await(stream->next());
        QVERIFY(first);
        QCOMPARE(first->event, QStringLiteral("content_delta"));
        QCOMPARE(first->data().value(QStringLiteral("t")).toString(), QStringLiteral("喵"));

        // Written before anyone reads: kept in order.
        sse->write("event: tool_use\ndata: {\"n\":1}\n\nevent: turn_end\ndata: {}\n\n");
        sse->end();
        const Drained rest = drain(*stream);
        QVERIFY(!rest.error);
        // Two events and not three, since the ping counts for nothing.
        QCOMPARE(rest.events.size(), 2);
        QCOMPARE(rest.events[0].event, QStringLiteral("tool_use"));
        QCOMPARE(rest.events[1].event, QStringLiteral("turn_end"));
    }

    void bodyErrorsEndTheStream_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("unreadable");
        // The enums travel through the table as ints, which QTest can fetch and print without
        // further registration.
        const int none = int(SseParser::Failure::None);
        QTest::newRow("idle past the receive time-out")
            << QStringLiteral("idle") << int(TransportKind::ReceiveTimeout) << none;
        QTest::newRow("malformed UTF-8")
            << QStringLiteral("utf8") << int(TransportKind::BadResponse) << int(SseParser::Failure::Malformed);
        QTest::newRow("a data line past the cap")
            << QStringLiteral("line") << int(TransportKind::BadResponse) << int(SseParser::Failure::TooLong);
        QTest::newRow("an event past the cap, each line under it")
            << QStringLiteral("event") << int(TransportKind::BadResponse) << int(SseParser::Failure::TooLong);
    }

    void bodyErrorsEndTheStream()
    {
        QFETCH(QString, how);
        QFETCH(int, kind);
        QFETCH(int, unreadable);
        // The 120 s receive time-out becomes 240 ms for the idle row. The other rows end on what
        // they read, not on time: they leave the time-outs 12 s, which the megabytes they send
        // take well within on a loaded or instrumented build (the time-out on progress restarts
        // only at a line's end).
        ScaleGuard scale(how == QLatin1String("idle") ? 0.002 : 0.1);
        BackendFixture f;
        auto sse = std::make_shared<BodyStream>();
        f.server.on("POST", "/api/agent/chat", Answer::streamed(sse));
        auto stream = await(Backend::agent()->chat(turn()));
        // One good event is read first, so the failure below is one of a running stream and not of
        // the call itself.
        sse->write("event: content_delta\ndata: {\"t\":\"a\"}\n\n");
        QVERIFY(await(stream->next()));
        const qsizetype cap = SseParser::kMaxLineBytes;
        const QByteArray mib(1024 * 1024, 'a');
        if (how == QLatin1String("utf8")) {
            // C3 opens a sequence of two bytes, but 28 is no continuation byte. The body is not
            // ended here, so the error itself has to stop the reader.
            sse->write("event: content_delta\ndata: {\"t\":\"\xC3\x28\"}\n\n");
        } else if (how == QLatin1String("line")) {
            // Written a mebibyte at a time, the line never ended: ended by the cap, not by memory.
            sse->write("event: content_delta\ndata: {\"t\":\"");
            // The loop runs while n is at most the cap, so the total always passes it: with a cap
            // of 4 MiB, say, it would write five blocks.
            for (qsizetype n = 0; n <= cap; n += mib.size())
                sse->write(mib);
            // The two rows about size close their event and end the body, so without a working cap
            // they would show as a normal end with an event rather than as a hang.
            sse->write("\"}\n\n");
            sse->end();
        } else if (how == QLatin1String("event")) {
            // Each line stays near half the cap, but the two values together exceed it: twice cap
            // / 2 plus the eight characters of JSON around the text. A limit on single lines alone
            // would let this event through.
            sse->write("event: " + QByteArray(cap / 2, 'e') + "\ndata: {\"t\":\"" + QByteArray(cap / 2, 'a') +
                       "\"}\n\n");
            sse->end();
        }
        const Drained d = drain(*stream);
        // The broken event must not come out in part. The idle row wrote nothing more, so it has
        // none either.
        QCOMPARE(d.events.size(), 0);
        QVERIFY(d.error);
        QCOMPARE(int(*d.error), kind);
        // BadResponse alone doesn't tell malformed bytes from too many; unreadable() does, and it
        // stays at None for the time-out.
        QCOMPARE(int(stream->unreadable()), unreadable);
    }

    // A byte every 20 ms re-arms the time-out on silence at every byte; the one on progress (no
    // line ended within the receive time-out, here 1.2 s) ends the stream while the bytes still come.
    void aLineThatNeverEndsTimesOut()
    {
        ScaleGuard scale(0.01);
        BackendFixture f;
        auto sse = std::make_shared<BodyStream>();
        f.server.on("POST", "/api/agent/chat", Answer::streamed(sse));
        auto stream = await(Backend::agent()->chat(turn()));
        sse->write("event: content_delta\ndata: {\"t\":\"");
        constexpr int kBytes = 1500; // 30 s of bytes
        int written = 0;
        QTimer trickle;
        // The timer fires from the event loop that runs while drain() waits, so bytes arrive
        // during the read. It stops itself at kBytes, which bounds the test when the stream fails
        // to end.
        connect(&trickle, &QTimer::timeout, this, [&] {
            sse->write("a");
            if (++written == kBytes)
                trickle.stop();
        });
        trickle.start(20);
        const Drained d = drain(*stream);
        trickle.stop();
        QCOMPARE(d.error, std::optional(TransportKind::ReceiveTimeout));
        // Had all 1500 bytes gone out, silence could have ended the stream just as well, and the
        // right error kind would prove nothing about progress.
        QVERIFY2(written < kBytes, "the stream ended only once the bytes stopped coming");
    }

    void streamOverBeforeItIsRead()
    {
        BackendFixture f;
        // The content type carries a charset here, which must not keep the answer from being taken
        // as an event stream.
        f.server.on(
            "POST", "/api/agent/chat",
            Answer::bytes("event: turn_end\ndata: {\"ok\":true}\n\n", "text/event-stream; charset=utf-8"));
        auto stream = await(Backend::agent()->chat(turn()));
        const Drained d = drain(*stream);
        QVERIFY(!d.error);
        QCOMPARE(d.events.size(), 1);
        QCOMPARE(d.events[0].event, QStringLiteral("turn_end"));
    }

    // A long answer that came whole, with its end, is read over several turns: every event in
    // its order, and then the end, as from a body that came piece by piece.
    void aLongBodyAtOnceEndsWhole()
    {
        BackendFixture f;
        QByteArray body;
        for (int i = 0; i < 20'000; ++i)
            body += "event: tool_use\ndata: {\"n\":" + QByteArray::number(i) + "}\n\n";
        body += "event: turn_end\ndata: {}\n\n";
        // Keeps the test meaningful: the body is about 689,000 bytes, and if kReadBytes grew until
        // a few reads could take it all, this line would fail instead of the test quietly losing
        // its point.
        QVERIFY(body.size() > 8 * SseStream::kReadBytes);
        f.server.on("POST", "/api/agent/chat", Answer::bytes(body, "text/event-stream"));
        auto stream = await(Backend::agent()->chat(turn()));
        const Drained d = drain(*stream);
        QVERIFY(!d.error);
        // The 20,000 numbered events and the turn_end, which the loop below leaves out because it
        // has no n.
        QCOMPARE(d.events.size(), 20'001);
        for (int i = 0; i < 20'000; ++i)
            QCOMPARE(d.events[i].data().value(QStringLiteral("n")).toInt(), i);
        QCOMPARE(d.events.last().event, QStringLiteral("turn_end"));
    }

    void lostConnection()
    {
        // A body cut short of its announced length: Qt reliably reports that one
        // (an orderly close inside a chunked body it sometimes takes for the end).
        BackendFixture f;
        const QByteArray first = "event: content_delta\ndata: {\"t\":\"a\"}\n\n";
        const QByteArray body = first + "event: content_delta\ndata: {\"t\":\"b\"}\n\n";
        // The cut falls five bytes into the second event, so the first one is whole and must be
        // delivered, while the rest is dropped and the loss is reported as an error, not as the
        // end.
        f.server.on("POST", "/api/agent/chat",
                    Answer::bytes(body, "text/event-stream").cutAfterBodyBytes(first.size() + 5));
        auto stream = await(Backend::agent()->chat(turn()));
        const Drained d = drain(*stream);
        QCOMPARE(d.events.size(), 1);
        QCOMPARE(d.error, std::optional(TransportKind::ConnectionError));
    }

    void cancelStopsReading()
    {
        BackendFixture f;
        auto sse = std::make_shared<BodyStream>();
        f.server.on("POST", "/api/agent/chat", Answer::streamed(sse));
        AgentChatRequest req = turn();
        req.cancel = std::make_shared<CancelToken>();
        auto stream = await(Backend::agent()->chat(req));
        sse->write("event: content_delta\ndata: {\"t\":\"a\"}\n\n");
        QVERIFY(await(stream->next()));
        sse->write("event: content_delta\ndata: {\"t\":\"b\"}\n\n");
        // The second event was written before the cancel but has not been read, and it must not be
        // delivered any more.
        req.cancel->cancel();
        // Cancelling a running stream through its token ends it quietly: next() gives nothing and
        // doesn't throw.
        QVERIFY(!await(stream->next()));
        // The server learns of the closed connection only through its own event loop, hence the
        // check that retries.
        QTRY_VERIFY(sse->isClientGone());
    }

    void clientGoneMidStream()
    {
        BackendFixture f;
        auto sse = std::make_shared<BodyStream>();
        f.server.on("POST", "/api/agent/chat", Answer::streamed(sse));
        auto stream = await(Backend::agent()->chat(turn()));
        // The stream outlives both the service and the client here. It must not touch them
        // afterwards, and it reports Cancel as an error, unlike a cancel through the request's own
        // token in mid-stream.
        Backend::resetForTests();
        f.client.reset();
        QCOMPARE(drain(*stream).error, std::optional(TransportKind::Cancel));
    }

    void cancelBeforeTheAnswer()
    {
        BackendFixture f;
        f.server.on("POST", "/api/agent/chat", Answer::status(200).held());
        AgentChatRequest req = turn();
        req.cancel = std::make_shared<CancelToken>();
        // The task is kept, not awaited: it starts to run at once, so the server can see the
        // request before the token is cancelled. Awaiting it here would wait for an answer that is
        // held back.
        auto task = Backend::agent()->chat(req);
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/agent/chat")));
        req.cancel->cancel();
        // Before the answer there is no stream that could end quietly, so the cancel comes out of
        // the call as an exception.
        QCOMPARE(transportFailure(std::move(task)), std::optional(TransportKind::Cancel));
    }

    void answersThatAreNoStream_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QByteArray json = "application/json; charset=utf-8";
        // For a 401 the text is a fixed one, and the server's own message is not shown.
        QTest::newRow("401 with a message") << 401 << json << QByteArray(R"({"message":"token bad"})")
                                            << QStringLiteral("登录已过期，请重新登录");
        // With both keys present, message goes before error; the next row shows that error serves
        // when it stands alone, and that status 200 doesn't make a JSON answer a success.
        QTest::newRow("400 message") << 400 << json << QByteArray(R"({"message":"会话不存在","error":"x"})")
                                     << QStringLiteral("会话不存在");
        QTest::newRow("200 JSON error")
            << 200 << json << QByteArray(R"({"error":"busy"})") << QStringLiteral("busy");
        // A body without either text, or one that is not JSON as in the next row, gives the
        // general text and never its raw content.
        QTest::newRow("JSON without texts")
            << 429 << json << QByteArray(R"({"code":7})") << QStringLiteral("服务暂时不可用，请稍后再试");
        QTest::newRow("404 HTML page")
            << 404 << QByteArray("text/html") << QByteArray("<html>Not Found</html>")
            << QStringLiteral("服务暂时不可用，请稍后再试");
    }

    void answersThatAreNoStream()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        BackendFixture f;
        int expired = 0;
        Backend::setOnSessionExpired([&] { ++expired; });
        f.server.on("POST", "/api/agent/chat", Answer::bytes(body, type, status));
        QCOMPARE(plainFailure(Backend::agent()->chat(turn())), text);
        // A 401 takes the same session-expired road as every other call.
        QTRY_COMPARE(expired, status == 401 ? 1 : 0);
    }

    // A 502 stays a TransportError with its status, even though its body has a message; the 4xx
    // answers above became plain texts.
    void serverErrorIsATransportError()
    {
        BackendFixture f;
        f.server.on("POST", "/api/agent/chat",
                    Answer::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("x")}}, 502));
        try {
            (void)await(Backend::agent()->chat(turn()));
            QFAIL("no failure");
        } catch (const TransportError &e) {
            QCOMPARE(e.status(), std::optional(502));
        }
    }
};
MEWSTEAD_TEST(TestAgentChat)

class TestAgentEndpoints : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the JSON value true counts as matched. The text "true", the number 1 and an answer that
    // is no object all give false rather than an error.
    void toolDecision_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("matched") << QJsonValue(QJsonObject{{QStringLiteral("matched"), true}}) << true;
        QTest::newRow("text true") << QJsonValue(
                                          QJsonObject{{QStringLiteral("matched"), QStringLiteral("true")}})
                                   << false;
        QTest::newRow("one") << QJsonValue(QJsonObject{{QStringLiteral("matched"), 1}}) << false;
        QTest::newRow("list") << QJsonValue(QJsonArray{true}) << false;
    }

    void toolDecision()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(bool, expected);
        BackendFixture f;
        f.server.on("POST", "/api/agent/tool-decision", Answer::jsonValue(answer));
        // The call always sends approved as false, yet the first row expects true: the result is
        // the server's matched, not an echo of the decision.
        QCOMPARE(await(Backend::agent()->toolDecision(QStringLiteral("tu_1"), false)), expected);
        const QJsonObject body = f.server.last().jsonObject();
        QCOMPARE(body.value(QStringLiteral("toolUseId")).toString(), QStringLiteral("tu_1"));
        QCOMPARE(body.value(QStringLiteral("approved")), QJsonValue(false));
    }

    void petIntroEnrich()
    {
        BackendFixture f;
        // Queued answers are used up in order, one for each of the three calls below.
        f.server.queue(
            "POST", "/api/agent/pet-intro/enrich",
            {Answer::json(QJsonObject{{QStringLiteral("text"), QStringLiteral("  亲人的小猫 \n")}}),
             Answer::json(QJsonObject{{QStringLiteral("text"), QStringLiteral("  ")}}),
             Answer::json(QJsonArray{})});
        AgentApiService *agent = Backend::agent();
        QCOMPARE(await(agent->petIntroEnrich(std::nullopt, QStringLiteral("草稿"), {})),
                 QStringLiteral("亲人的小猫"));
        const QJsonObject body = f.server.last().jsonObject();
        // Without a cat and with the other arguments empty, draft is the only key sent.
        QCOMPARE(body.keys(), QStringList{QStringLiteral("draft")});
        // The text is trimmed before it is tested, so blanks alone count as empty.
        QCOMPARE(
            plainFailure(agent->petIntroEnrich(QJsonValue(5), QStringLiteral("d"), {}, QStringLiteral("p"))),
            QStringLiteral("pet intro enrich returned empty text"));
        QCOMPARE(f.server.last().jsonObject().value(QStringLiteral("cat_id")), QJsonValue(5));
        // The third answer is a list and has no text at all; it ends in the same message as an
        // empty text.
        QCOMPARE(plainFailure(agent->petIntroEnrich(std::nullopt, QStringLiteral("d"), {})),
                 QStringLiteral("pet intro enrich returned empty text"));
    }

    void optionalBodyKeys()
    {
        BackendFixture f;
        f.server.onAny([](const RecordedRequest &) {
            return Answer::json(QJsonObject{{QStringLiteral("ok"), 1}});
        });
        AgentApiService *agent = Backend::agent();
        (void)await(agent->contentRoleCardDraft(QString(), QStringLiteral("cat")));
        // An empty text is left out of the body, not sent as "".
        QCOMPARE(f.server.last().jsonObject().keys(), QStringList{QStringLiteral("kind")});
        (void)await(agent->contentNote(QString(), QJsonArray{}, QStringLiteral("t"), QStringList{}));
        QCOMPARE(f.server.last().jsonObject().keys(), QStringList{QStringLiteral("title")});
        (void)await(agent->contentNote(QStringLiteral("a"), QJsonArray{1}, QStringLiteral("t"),
                                       QStringList{QStringLiteral("k")}));
        // QJsonObject gives its keys sorted, so this list has to be alphabetical whatever the
        // order of the arguments.
        QCOMPARE(f.server.last().jsonObject().keys(),
                 (QStringList{QStringLiteral("angle"), QStringLiteral("cats"), QStringLiteral("keywords"),
                              QStringLiteral("title")}));
        (void)await(agent->contentRadar());
        // The rule for empty values doesn't reach booleans: force is sent even when it is false.
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{QStringLiteral("force"), false}}));
        QCOMPARE(f.server.last().path, QStringLiteral("/api/agent/content/radar"));
    }

    void answerShapes()
    {
        BackendFixture f;
        // Each answer has a shape to test. The session list must be a bare list, so an object
        // around it is refused; the messages come as a list and are read; a new session must be an
        // object, so a list is refused.
        f.server.on("GET", "/api/agent/sessions",
                    Answer::json(QJsonObject{{QStringLiteral("list"), QJsonArray{}}}));
        f.server.on("GET", "/api/agent/session/*", Answer::json(QJsonArray{QJsonObject{}}));
        f.server.on("POST", "/api/agent/session", Answer::json(QJsonArray{}));
        AgentApiService *agent = Backend::agent();
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(agent->getSessions()));
        QCOMPARE(await(agent->getSessionMessages(QStringLiteral("42"))).size(), 1);
        QCOMPARE(f.server.last().path, QStringLiteral("/api/agent/session/42/messages"));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(agent->createSession(QStringLiteral("t"))));
    }

    void perRequestReceiveTimeouts()
    {
        // 10 s, 120 s, 180 s and 240 s become 100 ms, 1.2 s, 1.8 s and 2.4 s.
        ScaleGuard scale(0.01);
        BackendFixture f;
        const Answer ok = Answer::json(QJsonObject{{QStringLiteral("ok"), true}});
        // The delays lie on either side of each limit: 400 ms is too long for the 100 ms of this
        // call.
        f.server.on("POST", "/api/agent/session", ok.delayed(400));
        // The same call is made twice, since 1.2 s must let 400 ms pass and stop 1500 ms.
        f.server.queue("POST", "/api/agent/content/topic-brief", {ok.delayed(400), ok.delayed(1500)});
        // The same 1500 ms that stops the topic brief must pass here and in the next call, which
        // shows that their limits are longer.
        f.server.on("POST", "/api/agent/content/script", ok.delayed(1500));
        f.server.on("POST", "/api/agent/content/auto-create", ok.delayed(1500));
        AgentApiService *agent = Backend::agent();
        QCOMPARE(transportFailure(agent->createSession(QStringLiteral("t"))),
                 std::optional(TransportKind::ReceiveTimeout));
        QCOMPARE(transportFailure(agent->contentTopicBrief(QJsonValue(1))), std::nullopt);
        QCOMPARE(transportFailure(agent->contentTopicBrief(QJsonValue(1))),
                 std::optional(TransportKind::ReceiveTimeout));
        QCOMPARE(transportFailure(agent->contentScript(QJsonObject{})), std::nullopt);
        const QJsonObject plan{{QStringLiteral("clips"), QJsonArray{}}};
        QCOMPARE(transportFailure(agent->contentAutoCreate(plan)), std::nullopt);
        // The plan is the whole request body, with nothing wrapped around it.
        QCOMPARE(f.server.last().jsonObject(), plan);
    }
};
MEWSTEAD_TEST(TestAgentEndpoints)
#include "test_agent_api_service.moc"
