/*
 * Sends a storefront document through a full round trip against a loopback service: fetch it,
 * change one header key, put it back, and compare the recorded body byte for byte. A second test
 * covers a failing fetch and a refused write. Each test owns its BackendFixture, whose server
 * gives the answers and records what arrives.
 */
#include "desktop/app/storefront/cat_doc_requests.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;
using namespace storefront;

class TestCatDocRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneHeaderKeyGoesBackWithTheRestAsRead()
    {
        BackendFixture f;
        // Number forms and key order of the stored entries must survive the round trip.
        f.server.on("GET", "/api/admin/category",
                    Answer::bytes(QByteArray("{\"code\":0,\"data\":{\"category\":[{\"title\":\"a\",\"query\":"
                                            "{\"category\":1.0,\"sex\":2}}],\"color\":{\"text\":{\"hex\":\"#333\"}},"
                                            "\"header_config\":\"{\\\"sub_nav\\\":\\\"top\\\",\\\"k\\\":2.50}\"}}"), "application/json"));
        f.server.on("PUT", "/api/admin/category/update", Answer::json(QJsonObject{{"code", 0}}));
        const CatDoc doc = await(fetchCatDoc());
        QCOMPARE(doc.subNav(), u"top"_qs);
        CatDocChange change;
        // The hook receives the header as read and returns the new one, so the keys it leaves
        // alone, sub_nav and k, go back beside the added one.
        change.header = [](ojson::Map h) {
            h.insert(QStringLiteral("detail_hero"), QStringLiteral("photo_first"));
            return h;
        };
        await(putCatDoc(doc, change));
        // category and color go back as JSON text in a string, while header_config, which arrived
        // as a string, goes back as an object. 1.0 stays 1.0, but 2.50 comes out as 2.5.
        QCOMPARE(f.server.last().body,
                 QByteArray("{\"category\":\"[{\\\"title\\\":\\\"a\\\",\\\"query\\\":{\\\"category\\\":1.0,"
                            "\\\"sex\\\":2}}]\",\"color\":\"{\\\"text\\\":{\\\"hex\\\":\\\"#333\\\"}}\","
                            "\"header_config\":{\"sub_nav\":\"top\",\"k\":2.5,\"detail_hero\":\"photo_first\"}}"));
    }

    void failuresReachTheCaller()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/category", Answer::status(500));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(fetchCatDoc()));
        f.server.on("GET", "/api/admin/category", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        const CatDoc doc = await(fetchCatDoc());
        Backend::setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(putCatDoc(doc, CatDocChange{})));
        // Read-only mode refuses the write before it is sent, so the server has counted no PUT.
        QCOMPARE(f.server.count("PUT", "/api/admin/category/update"), 0);
        Backend::setReadOnly(false);
    }
};

MEWSTEAD_TEST(TestCatDocRequests)
#include "test_cat_doc_requests.moc"
