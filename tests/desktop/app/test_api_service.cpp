/*
 * Tests how a service response is turned into a value or an error. Each answer travels from the
 * loopback server through the fixture's client into an ApiResponse, which the static handler then
 * unpacks and passes to a conversion callback. The tests check what the callback was handed, and
 * which exception comes out when the status or the conversion fails.
 */
#include "shared/core/net/api_client.h"
#include "shared/data/services/api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

// Qt Test stores table columns as QVariant, so the type has to be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(mewstead::test::Answer)

class TestApiServiceBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handleApiResponse_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<QString>("error");
        // Even 201 and 204 count as failures. The payload column is just a filler in these rows
        // and is not compared.
        QTest::newRow("201 fails") << Answer::json(QJsonObject{{"data", 1}}, 201) << QJsonValue() << "API request failed with status: 201";
        QTest::newRow("204 fails") << Answer::status(204) << QJsonValue() << "API request failed with status: 204";
        QTest::newRow("data null") << Answer::json(QJsonObject{{"data", QJsonValue()}}) << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("data list") << Answer::json(QJsonObject{{"data", QJsonArray{1, 2}}, {"total", 2}})
                                   << QJsonValue(QJsonArray{1, 2}) << "";
        QTest::newRow("data map") << Answer::json(QJsonObject{{"data", QJsonObject{{"id", 1}}}, {"code", 0}})
                                  << QJsonValue(QJsonObject{{"id", 1}}) << "";
        // A list body is handed over whole: the data key inside its entry is not looked into. An
        // object without a data key is passed on whole as well.
        QTest::newRow("list body") << Answer::json(QJsonArray{QJsonObject{{"data", 1}}})
                                   << QJsonValue(QJsonArray{QJsonObject{{"data", 1}}}) << "";
        QTest::newRow("no data key") << Answer::json(QJsonObject{{"items", QJsonArray{}}})
                                     << QJsonValue(QJsonObject{{"items", QJsonArray{}}}) << "";
    }
    void handleApiResponse()
    {
        QFETCH(Answer, answer);
        QFETCH(QJsonValue, payload);
        QFETCH(QString, error);
        BackendFixture f;
        f.server.on("GET", "/api/admin/thing", answer);
        const ApiService service(f.client.get());
        // Awaited outside the try block, so the status error has to come from the handler and not
        // from the request.
        const ApiResponse response = await(service.get("/api/admin/thing"));

        // An empty optional means the callback never ran. That differs from the "data null" row,
        // where it runs and is handed a JSON null.
        std::optional<QJsonValue> handed;
        QString failure;
        try {
            ApiService::handleApiResponse(response, [&](const QJsonValue &v) {
                handed = v;
                return 0;
            });
        } catch (const PlainException &e) {
            failure = e.message();
        }
        QCOMPARE(failure, error);
        if (error.isEmpty())
            QCOMPARE(handed, payload);
        else
            QCOMPARE(handed, std::nullopt);
    }

    void conversionErrorReachesCaller()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/thing", Answer::json(QJsonObject{{"data", "x"}}));
        const ApiService service(f.client.get());
        const ApiResponse response = await(service.get("/api/admin/thing"));
        // The callback's own exception must come through with its type unchanged. The return type
        // is spelled out because a body that only throws would be deduced as void.
        QVERIFY_THROWS_EXCEPTION(ValidationException, ApiService::handleApiResponse(response, [](const QJsonValue &) -> int {
            throw ValidationException(QStringLiteral("bad payload"));
        }));
    }
};
MEWSTEAD_TEST(TestApiServiceBase)

#include "test_api_service.moc"
