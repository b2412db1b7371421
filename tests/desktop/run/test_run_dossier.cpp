// The stand-in's dossier routes beside the upload area's media writes: a death
// recorded and revoked, a photo removed, outputs stored, listed and removed,
// and a cat's content ledger.

#include "shared/data/services/cat/output_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

class TestRunDossier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standInServesTheDossierWrites()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        state.token.clear(); // the fixture signs in with no token
        standin::installRoutes(f.server, state);
        QCoreApplication::processEvents(); // the routes registered after start-up

        const QString detail = QStringLiteral("/api/admin/cats/detail/1002");
        await(Backend::put(QStringLiteral("/api/admin/cats/1002/deceased"),
                           QJsonObject{{"deceased_at", 1'750'000'000'000LL}, {"deceased_reason", "年老"}}));
        QCOMPARE(await(Backend::obj(detail)).value("deceased_at").toInteger(), 1'750'000'000'000LL);
        await(Backend::del(QStringLiteral("/api/admin/cats/1002/deceased")));
        QVERIFY(await(Backend::obj(detail)).value("deceased_at").isNull());

        // The upload area's media writes still answer under the same prefix.
        await(Backend::post(QStringLiteral("/api/admin/cats/1002/photos/add"),
                            QJsonObject{{"photos", QJsonArray{"https://x/a.jpg", "https://x/b.jpg"}}}));
        await(Backend::del(QStringLiteral("/api/admin/cats/1002/photos/delete"), QJsonObject{{"photo_url", "https://x/a.jpg"}}));
        QCOMPARE(await(Backend::obj(detail)).value("photos").toArray(), QJsonArray{"https://x/b.jpg"});

        OutputApiService *outputs = Backend::outputs();
        const int before = int(await(outputs->listOutputs("1002")).items.size());
        const CatOutput made = await(outputs->createOutput("1002", "dossier", "https://x/o.png", "auto", "output_1002_3_1.png", 3));
        QCOMPARE(int(await(outputs->listOutputs("1002")).items.size()), before + 1);
        await(outputs->deleteOutput("1002", made.id));
        QCOMPARE(int(await(outputs->listOutputs("1002")).items.size()), before);
        bool refused = false;
        try {
            await(outputs->deleteOutput("1002", made.id));
        } catch (const std::exception &) {
            refused = true;
        }
        QVERIFY(refused);

        const QJsonObject ledger = await(Backend::obj(QStringLiteral("/api/admin/content/cat-ledger/1002")));
        QVERIFY(ledger.value("stats").isObject());
        QVERIFY(ledger.value("items").isArray());
    }
};

MEWSTEAD_TEST(TestRunDossier)
#include "test_run_dossier.moc"
