/*
 * Runs ids through net::pathSegment and through services that build request paths, then looks at
 * what reached a loopback server. Accepted ids are checked twice against the same expected
 * segment, once as the function's result and once in the raw request target. Refused ids must
 * raise PathSegmentError and leave the server's request count at zero.
 */
#include "shared/core/net/path_segment.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/domain/growth/growth_task.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mewstead::test;

// Ids reach a request path as one percent-encoded segment, and ids that cannot be
// one are refused before anything is sent.
class TestPathSegment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesOneSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("segment");
        QTest::newRow("unreserved characters stay") << QStringLiteral("T-1_a.b~") << QByteArray("T-1_a.b~");
        QTest::newRow("slash") << QStringLiteral("a/../../cats") << QByteArray("a%2F..%2F..%2Fcats");
        QTest::newRow("query and fragment") << QStringLiteral("x?y=1#z") << QByteArray("x%3Fy%3D1%23z");
        // A percent sign is itself encoded, to %25, so decoding once gives back the text %2E%2E
        // and not two dots.
        QTest::newRow("encoded dots stay text") << QStringLiteral("%2E%2E") << QByteArray("%252E%252E");
        QTest::newRow("backslash") << QStringLiteral("..\\x") << QByteArray("..%5Cx");
        QTest::newRow("blank and Chinese") << QStringLiteral("猫 1") << QByteArray("%E7%8C%AB%201");
        QTest::newRow("three dots are a name") << QStringLiteral("...") << QByteArray("...");
    }
    void encodesOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, segment);
        QCOMPARE(net::pathSegment(id), QString::fromLatin1(segment));

        ApiLoopbackFixture f;
        // The wildcard answers whatever path arrives, so a wrongly encoded id shows up in the
        // target check below and not as a missing route.
        f.server.on("GET", QStringLiteral("*"),
                    Answer::json(QJsonObject{{"data", QJsonObject{{"id", id}, {"status", "running"}}}}));
        GrowthVideoApiService api(f.client.get());
        const std::optional<GrowthTask> task = await(api.task(id));
        QVERIFY(task);
        QCOMPARE(f.server.count(), 1);
        QCOMPARE(f.server.last().target, QByteArray("/api/admin/growth-video/tasks/") + segment);
    }

    void refusesWhatIsNoSegment_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("two dots") << QStringLiteral("..");
    }
    void refusesWhatIsNoSegment()
    {
        QFETCH(QString, id);
        QVERIFY_THROWS_EXCEPTION(PathSegmentError, net::pathSegment(id));

        ApiLoopbackFixture f;
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonArray{}); });
        GrowthVideoApiService growth(f.client.get());
        // The same refusal surfaces in two ways: growth.task() turns it into an empty optional,
        // while getSessionMessages() lets the exception through.
        QVERIFY(!await(growth.task(id)));
        AgentApiService agent(f.client.get());
        // Stays empty if nothing is thrown, and the message check below then fails.
        QString failure;
        try {
            (void)await(agent.getSessionMessages(id));
        } catch (const PathSegmentError &e) {
            failure = e.message();
        }
        QCOMPARE(failure, QStringLiteral("编号无效,请求没有发出"));
        QCOMPARE(f.server.count(), 0);
    }
};

MEWSTEAD_TEST(TestPathSegment)
#include "test_path_segment.moc"
