/*
 * Drives the loopback HTTP server with Qt's real network client and compares what either side saw.
 * A test sets up routes first, then sends a request, and finally checks the client's reply, the
 * server's record of the request, or both. Where the outcome matters only once the reply is over,
 * the request goes through fetch() and await(). Where the test has to act while the answer is
 * still open, as with held, deferred and streamed answers, it keeps the raw reply and polls with
 * the QTRY macros, which keep the event loop running for client and server alike.
 */
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/test_registry.h"
#include "tests/support_tests/http_fetch.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace mewstead::test;

// Each test function makes its own server and client, so routes, records and kept-alive
// connections do not leak from one to the next.
class TestLoopbackServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsWhatTheClientSent()
    {
        LoopbackServer server;
        QVERIFY(server.isListening());
        QVERIFY(server.baseUrl().startsWith(QLatin1String("http://127.0.0.1:")));
        // The star matches the remainder of the path, slashes included, and the handler gets it as
        // rest: /api/admin/cats/42/photos gives "42/photos". The query is not part of it.
        server.on("POST", QStringLiteral("/api/admin/cats/*"), [](const RecordedRequest &r) {
            return Answer::json(QJsonObject{{QStringLiteral("rest"), r.rest},
                                            {QStringLiteral("name"), r.jsonObject().value(QStringLiteral("name"))}},
                                201)
                .header("X-Trace", "t-1");
        });
        // The spy has to exist before the request is sent, or it would miss the signal.
        QSignalSpy arrived(&server, &LoopbackServer::requestArrived);

        QNetworkAccessManager manager;
        // Mixes an escaped plus, a literal plus and escaped UTF-8, so that the raw query and the
        // decoded values differ and both can be checked.
        const QByteArray query = "a=1&b=%2B2+3&c=%E5%96%B5";
        const Fetched reply = await(fetch(manager, "POST", server.url(QStringLiteral("/api/admin/cats/42/photos?") + QString::fromLatin1(query)),
                                          QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("团子")}}).toJson(),
                                          {{"Content-Type", "application/json"}, {"X-Mixed-Case", "v1"},
                                           {"Authorization", "Bearer secret"}}));

        QCOMPARE(reply.error, QNetworkReply::NoError);
        QCOMPARE(reply.status, 201);
        // Sent as X-Trace and asked for in lower case: the lookup ignores case.
        QCOMPARE(reply.header("x-trace"), QByteArray("t-1"));
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        QCOMPARE(answer.value(QStringLiteral("rest")).toString(), QStringLiteral("42/photos"));
        QCOMPARE(answer.value(QStringLiteral("name")).toString(), QStringLiteral("团子"));

        QCOMPARE(arrived.count(), 1);
        QCOMPARE(server.count(), 1);
        // Counting by path leaves the query out; the next line shows that a method narrows the
        // count.
        QCOMPARE(server.count(QStringLiteral("/api/admin/cats/42/photos")), 1);
        QCOMPARE(server.count("GET", QStringLiteral("/api/admin/cats/42/photos")), 0);
        const RecordedRequest r = server.last();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/admin/cats/42/photos"));
        QCOMPARE(r.rawQuery, query);
        QCOMPARE(r.target, "/api/admin/cats/42/photos?" + query);
        QCOMPARE(r.queryValue(QStringLiteral("a")), QStringLiteral("1"));
        // %2B decodes to a plus and the literal plus stays one, so "%2B2+3" reads "+2+3". The form
        // rule that turns a plus into a space is not applied.
        QCOMPARE(r.queryValue(QStringLiteral("b")), QStringLiteral("+2+3"));
        QCOMPARE(r.queryValue(QStringLiteral("c")), QStringLiteral("喵"));
        QVERIFY(!r.hasQuery(QStringLiteral("d")));
        QCOMPARE(r.header("x-mixed-case"), QByteArray("v1"));
        QCOMPARE(r.header("AUTHORIZATION"), QByteArray("Bearer secret"));
        QVERIFY(!r.hasHeader("Cookie"));
        // The header names keep the client's spelling.
        QVERIFY(std::any_of(r.headers.cbegin(), r.headers.cend(),
                            [](const auto &h) { return h.first == "X-Mixed-Case"; }));
        QCOMPARE(r.jsonObject().value(QStringLiteral("name")).toString(), QStringLiteral("团子"));
        QCOMPARE(r.rest, QStringLiteral("42/photos"));

        // Clearing drops the records, so a test can count afresh from a chosen point.
        server.clear();
        QCOMPARE(server.count(), 0);
    }

    void picksTheRoute_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The rows are read against the routes set up in picksTheRoute(); the body names the route
        // that answered.
        QTest::newRow("exact, overridden later") << QByteArray("GET") << QStringLiteral("/a/b") << 200 << QByteArray("exact-2");
        QTest::newRow("prefix") << QByteArray("GET") << QStringLiteral("/a/c") << 200 << QByteArray("prefix-a");
        QTest::newRow("longer prefix") << QByteArray("GET") << QStringLiteral("/a/b/c") << 200 << QByteArray("prefix-ab");
        QTest::newRow("by method") << QByteArray("POST") << QStringLiteral("/a/b") << 200 << QByteArray("post");
        QTest::newRow("any method, any path") << QByteArray("DELETE") << QStringLiteral("/z") << 200 << QByteArray("any");
        QTest::newRow("prefix is for GET only") << QByteArray("PUT") << QStringLiteral("/a/c") << 200 << QByteArray("any");
    }
    void picksTheRoute()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LoopbackServer server;
        // Registered again at the end with another answer: for the same method and path the later
        // one wins, which lets a test override a default.
        server.on("GET", QStringLiteral("/a/b"), Answer::text(QStringLiteral("exact-1")));
        // The longer prefix is registered before the shorter one on purpose. Were the latest match
        // to win, /a/b/c would get prefix-a; the expected prefix-ab shows that length decides.
        server.on("GET", QStringLiteral("/a/b/*"), Answer::text(QStringLiteral("prefix-ab")));
        server.on("GET", QStringLiteral("/a/*"), Answer::text(QStringLiteral("prefix-a")));
        // The catch-all comes before the POST route and must not hide it, so a specific route wins
        // wherever it stands in the order.
        server.onAny([](const RecordedRequest &) { return Answer::text(QStringLiteral("any")); });
        server.on("POST", QStringLiteral("/a/b"), Answer::text(QStringLiteral("post")));
        server.on("GET", QStringLiteral("/a/b"), Answer::text(QStringLiteral("exact-2")));

        QNetworkAccessManager manager;
        // A GET goes without a body so that fetch() sends it as an ordinary get().
        const Fetched reply = await(fetch(manager, method, server.url(path), method == "GET" ? QByteArray() : "x"));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.body, body);
    }

    void unroutedRequestsGet404()
    {
        LoopbackServer server;
        QNetworkAccessManager manager;
        // Has to be announced before the request. Qt Test also fails the function if the warning
        // does not come, so this checks the message as well.
        QTest::ignoreMessage(QtWarningMsg, "LoopbackServer: no route for GET /nothing");
        const Fetched reply = await(fetch(manager, "GET", server.url(QStringLiteral("/nothing"))));
        QCOMPARE(reply.status, 404);
        // A request without a route is still recorded, so a test can find out what was asked for
        // in vain.
        QCOMPARE(server.count(QStringLiteral("/nothing")), 1);
    }

    void queuedAnswersGoInOrderOnOneConnection()
    {
        LoopbackServer server;
        // Three answers for four requests: they are used up in order and the last one then
        // repeats, so the fourth request gets [3] again.
        server.queue("GET", QStringLiteral("/ping"),
                     {Answer::status(503), Answer::json(QJsonObject{{QStringLiteral("n"), 2}}),
                      Answer::json(QJsonArray{3})});
        QNetworkAccessManager manager;
        QList<int> statuses;
        QList<QByteArray> bodies;
        for (int i = 0; i < 4; ++i) {
            // One request at a time on the same manager, so a second connection would mean that
            // the first could not be kept.
            const Fetched reply = await(fetch(manager, "GET", server.url(QStringLiteral("/ping"))));
            statuses << reply.status;
            bodies << reply.body;
        }
        QCOMPARE(statuses, QList<int>({503, 200, 200, 200}));
        QCOMPARE(bodies, QList<QByteArray>({"", "{\"n\":2}", "[3]", "[3]"}));
        // The answers are framed right, so the client could reuse its connection.
        QCOMPARE(server.acceptedConnections(), 1);
        // The fourth request names the same connection as the first, the server's own view of the
        // reuse.
        QCOMPARE(server.requests().at(3).connection, server.requests().at(0).connection);
    }

    // An answer's head and body are separate sends: with Nagle's algorithm on, the body of a
    // kept-alive connection's answer waited for the client's delayed acknowledgement (40 ms).
    void acceptedConnectionsSendWithoutDelay()
    {
        LoopbackServer server;
        // A large body on a route asked for twice: the second round goes over the kept-alive
        // connection.
        server.on("GET", QStringLiteral("/big"), Answer::text(QString(18'000, u'x')));
        QNetworkAccessManager manager;
        for (int i = 0; i < 2; ++i)
            QCOMPARE(await(fetch(manager, "GET", server.url(QStringLiteral("/big")))).body.size(), 18'000);
        // The accepted sockets are children of the server, which is how the test reaches them.
        // Just one after two requests confirms the reuse.
        const QList<QTcpSocket *> sockets = server.findChildren<QTcpSocket *>();
        QCOMPARE(sockets.size(), 1);
        // LowDelayOption is TCP_NODELAY; 1 means that Nagle's algorithm is off.
        QCOMPARE(sockets.first()->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    }

    void delayHoldsTheAnswerBack()
    {
        LoopbackServer server;
        server.on("GET", QStringLiteral("/late"), Answer::text(QStringLiteral("late")).delayed(300));
        QNetworkAccessManager manager;
        QElapsedTimer timer;
        // Started before the request is sent, so the measured time covers the whole delay.
        timer.start();
        const Fetched reply = await(fetch(manager, "GET", server.url(QStringLiteral("/late"))));
        QCOMPARE(reply.body, QByteArray("late"));
        // The limit is 290 and not 300 ms, because a timer may fire slightly early. There is no
        // upper limit, as a busy machine may take longer.
        QVERIFY2(timer.elapsed() >= 290, QByteArray::number(timer.elapsed()).constData());
    }

    void cutConnectionsFailTheClient_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("requests");
        // Sixteen distinct characters, so a partial body shows exactly where it was cut: after 6
        // bytes it reads 012345.
        const Answer full = Answer::text(QStringLiteral("0123456789abcdef"));
        // With nothing answered Qt's client sends the request once more, even a POST.
        QTest::newRow("before headers, POST") << full.cutBeforeHeaders() << QByteArray("POST") << QByteArray() << 2;
        QTest::newRow("before headers, GET") << full.cutBeforeHeaders() << QByteArray("GET") << QByteArray() << 2;
        // Once the headers are out the client has an answer, though a broken one, and does not
        // send the request again: one request instead of two.
        QTest::newRow("after headers") << full.cutAfterHeaders() << QByteArray("POST") << QByteArray() << 1;
        QTest::newRow("in the body") << full.cutAfterBodyBytes(6) << QByteArray("GET") << QByteArray("012345") << 1;
        // The same cut, but ended by a reset instead of an ordinary close; the client must still
        // have the first six bytes.
        QTest::newRow("in the body, reset") << full.cutAfterBodyBytes(6).withReset() << QByteArray("GET")
                                            << QByteArray("012345") << 1;
    }
    void cutConnectionsFailTheClient()
    {
        QFETCH(Answer, answer);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, received);
        QFETCH(int, requests);
        LoopbackServer server;
        // The star stands for any method, so one route serves the GET and the POST rows.
        server.on("*", QStringLiteral("/cut"), answer);
        QNetworkAccessManager manager;
        const Fetched reply = await(fetch(manager, method, server.url(QStringLiteral("/cut")),
                                          method == "POST" ? QByteArray("x") : QByteArray()));
        QVERIFY2(reply.error != QNetworkReply::NoError, "the client should see the connection break");
        // For the rows that expect no body the empty prefix matches anything, so this check bears
        // on the cuts within the body.
        QVERIFY2(reply.body.startsWith(received), reply.body.constData());
        // The count includes the client's own resend, which is why the rows cut before the headers
        // expect 2.
        QCOMPARE(server.count(QStringLiteral("/cut")), requests);
    }

    void chunkedCutStopsShortOfTheBody()
    {
        // Qt's client may take this for a complete answer, or even send the GET again,
        // so only the body is checked.
        LoopbackServer server;
        // Six is not a multiple of the chunk size 4, so the cut does not fall on a chunk's end.
        // The client may hand over less than was sent, hence any beginning of 012345 is accepted,
        // even an empty one.
        server.on("GET", QStringLiteral("/cut"), Answer::text(QStringLiteral("0123456789abcdef")).chunked(4).cutAfterBodyBytes(6));
        QNetworkAccessManager manager;
        const Fetched reply = await(fetch(manager, "GET", server.url(QStringLiteral("/cut"))));
        QCOMPARE(reply.header("transfer-encoding"), QByteArray("chunked"));
        QVERIFY2(reply.body.size() <= 6 && QByteArray("012345").startsWith(reply.body), reply.body.constData());
    }

    void heldAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answered");
        QTest::newRow("released") << QStringLiteral("release") << true;
        QTest::newRow("cut") << QStringLiteral("cut") << false;
        QTest::newRow("server stopped") << QStringLiteral("stop") << false;
    }
    void heldAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, answered);
        LoopbackServer server;
        // Qt's client resends a request that got no answer, so only the first one is held.
        server.queue("GET", QStringLiteral("/hold"),
                     {Answer::json(QJsonObject{{QStringLiteral("ok"), true}}).held(), Answer::status(500).cutBeforeHeaders()});
        QNetworkAccessManager manager;
        // Not through fetch(), which would wait for the end: the test has to look at the reply
        // while it is still open.
        QNetworkReply *reply = manager.get(QNetworkRequest(server.url(QStringLiteral("/hold"))));
        // Waits for the request to arrive and then for the answer to be held, since releasing or
        // cutting before that would find nothing.
        QVERIFY(server.waitForPath(QStringLiteral("/hold")));
        QTRY_COMPARE(server.heldCount(), 1);
        // Gives an answer that was wrongly sent the time to arrive; without the pause the next
        // check would prove little.
        QTest::qWait(100);
        QVERIFY(!reply->isFinished());

        if (how == QLatin1String("release"))
            server.releaseHeld();
        else if (how == QLatin1String("cut"))
            server.cutHeld();
        else
            server.stop();
        QTRY_VERIFY(reply->isFinished());
        // Compares two booleans: only the released row ends without an error, and the cut and the
        // stopped server must both surface as one.
        QCOMPARE(reply->error() == QNetworkReply::NoError, answered);
        if (answered)
            QCOMPARE(reply->readAll(), QByteArray("{\"ok\":true}"));
        // Whichever way it ended, the server must not go on counting the answer as held.
        QCOMPARE(server.heldCount(), 0);
        delete reply;
    }

    void deferredAnswers_data()
    {
        QTest::addColumn<bool>("completeFirst");
        QTest::newRow("completed after the request") << false;
        QTest::newRow("completed before the request") << true;
    }
    void deferredAnswers()
    {
        QFETCH(bool, completeFirst);
        LoopbackServer server;
        // Shared between the test and the route's handler, so the answer can be completed from
        // outside while the request waits.
        auto pending = std::make_shared<DeferredAnswer>();
        server.on("GET", QStringLiteral("/later"), [pending](const RecordedRequest &) { return Answer::later(pending); });
        const Answer answer = Answer::text(QStringLiteral("done"), 202);
        // Completed while no request exists yet: the answer has to be kept and sent as soon as one
        // attaches.
        if (completeFirst)
            pending->complete(answer);
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(server.url(QStringLiteral("/later"))));
        // Attached means that the request has reached the handler and been tied to this answer;
        // completing it after this point covers the other order.
        QTRY_VERIFY(pending->isAttached());
        if (!completeFirst) {
            // The reply must stay open for as long as nobody completes the answer.
            QTest::qWait(50);
            QVERIFY(!reply->isFinished());
            pending->complete(answer);
        }
        QTRY_VERIFY(reply->isFinished());
        // 202 is not the usual 200, so it proves that the status came from the deferred answer.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 202);
        QCOMPARE(reply->readAll(), QByteArray("done"));
        delete reply;
    }

    void slowAndChunkedBodiesArriveWhole_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("inPieces");
        QByteArray body;
        // Gives 310 bytes, 10 lines of 7 and 30 of 8. Numbered lines make a lost, doubled or
        // swapped piece show up in the comparison.
        for (int i = 0; i < 40; ++i)
            body += "line " + QByteArray::number(i) + '\n';
        const Answer plain = Answer::bytes(body, "text/plain");
        QTest::newRow("trickled") << plain.trickled(body.size() / 8, 20) << false << true;
        // 310 is not a multiple of 37 (8 * 37 = 296, 14 left over). No arrival in pieces is
        // demanded here, as an answer sent without pauses may reach the client at once.
        QTest::newRow("chunked") << plain.chunked(37) << true << false;
        QTest::newRow("chunked and trickled") << plain.chunked().trickled(50, 15) << true << true;
    }
    void slowAndChunkedBodiesArriveWhole()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, chunked);
        QFETCH(bool, inPieces);
        LoopbackServer server;
        server.on("GET", QStringLiteral("/file"), answer);
        QNetworkAccessManager manager;
        const Fetched reply = await(fetch(manager, "GET", server.url(QStringLiteral("/file"))));
        QCOMPARE(reply.error, QNetworkReply::NoError);
        // Compared with the body stored in the answer itself, so chunk framing must not leave a
        // trace in what the client reads.
        QCOMPARE(reply.body, answer.body);
        QCOMPARE(reply.header("transfer-encoding") == "chunked", chunked);
        // Uses the count of readyRead signals kept by fetch(). More than one shows that the body
        // was really spread over time and not sent in one go at the end.
        if (inPieces)
            QVERIFY2(reply.readyReads > 1, QByteArray::number(reply.readyReads).constData());
    }

    void streamedBodies_data()
    {
        QTest::addColumn<BodyStream::Framing>("framing");
        QTest::addColumn<bool>("cut");
        // Chunked framing marks its end with a last empty chunk, whereas a close-delimited body
        // ends when the connection closes. Each is tried with a regular end and with a cut.
        QTest::newRow("chunked, ended") << BodyStream::Framing::Chunked << false;
        QTest::newRow("chunked, cut") << BodyStream::Framing::Chunked << true;
        QTest::newRow("close-delimited, ended") << BodyStream::Framing::CloseDelimited << false;
        QTest::newRow("close-delimited, cut") << BodyStream::Framing::CloseDelimited << true;
    }
    void streamedBodies()
    {
        QFETCH(BodyStream::Framing, framing);
        QFETCH(bool, cut);
        LoopbackServer server;
        // The stream is shared with the route, so the test can go on writing after the answer has
        // begun.
        auto stream = std::make_shared<BodyStream>(framing);
        stream->write("data: early\n\n"); // written before the client asked
        server.on("POST", QStringLiteral("/chat"), Answer::streamed(stream));
        QNetworkAccessManager manager;
        QNetworkRequest request(server.url(QStringLiteral("/chat")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply *reply = manager.post(request, QByteArray("{}"));
        QByteArray got;
        // Collects as the data comes in, so the comparisons below can see the body grow while the
        // reply is still open.
        connect(reply, &QNetworkReply::readyRead, reply, [&] { got += reply->readAll(); });
        QTRY_VERIFY(stream->isAttached());
        // The part written before the request must not be lost: it goes out once the client is
        // attached.
        QTRY_COMPARE(got, QByteArray("data: early\n\n"));
        QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("text/event-stream"));
        // Written while the client is connected; it has to arrive without waiting for the stream
        // to end.
        stream->write("data: 喵\n\n");
        QTRY_COMPARE(got, QByteArray("data: early\n\ndata: 喵\n\n"));
        QVERIFY(!reply->isFinished());
        if (cut)
            stream->cut();
        else
            stream->end();
        QTRY_VERIFY(reply->isFinished());
        // Picks up what may be left after the last readyRead, so the final comparison sees the
        // whole body.
        got += reply->readAll();
        // A cut may or may not surface as an error in Qt's client; an end never does.
        if (!cut)
            QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(got, QByteArray("data: early\n\ndata: 喵\n\n"));
        // Ending or cutting from the server's side is not the client leaving, so the flag stays
        // unset.
        QVERIFY(!stream->isClientGone());
        delete reply;
    }

    void streamNoticesTheClientLeaving()
    {
        LoopbackServer server;
        auto stream = std::make_shared<BodyStream>();
        server.on("GET", QStringLiteral("/events"), Answer::streamed(stream));
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(server.url(QStringLiteral("/events"))));
        QTRY_VERIFY(stream->isAttached());
        // Set up before the abort, so the signal cannot slip by unseen.
        QSignalSpy gone(stream.get(), &BodyStream::clientGone);
        reply->abort();
        // The server learns of the abort only when its socket reports the disconnect, hence the
        // retry. Exactly one signal is expected.
        QTRY_COMPARE(gone.count(), 1);
        QVERIFY(stream->isClientGone());
        stream->write("ignored"); // nobody to write to: must be harmless
        delete reply;
    }
};
// Registers under the class's name, the one that -class on the command line is compared with.
MEWSTEAD_TEST(TestLoopbackServer)
#include "test_loopback_server.moc"
