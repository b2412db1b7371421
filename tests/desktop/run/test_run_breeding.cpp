// The stand-in's inbreeding checks read through the coefficient checks: the
// answers are well-formed and the same on every run.

#include "desktop/kit/pieces/coi_look.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QTest>

using namespace mewstead::test;

class TestRunBreeding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standInChecksPairs()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        state.token.clear(); // the fixture signs in with no token
        standin::installRoutes(f.server, state);
        QSet<int> pedigrees;
        for (qint64 dam = 1001; dam < 1016; ++dam) {
            const auto r = await(fetchCoiPair(1002, dam, 5));
            QVERIFY(r);
            pedigrees << int(r->pedigree);
            QCOMPARE(r->commonAncestors.isEmpty(), r->coiPercent <= 0);
            const auto again = await(fetchCoiPair(1002, dam, 5));
            QCOMPARE(again->coiPercent, r->coiPercent);
        }
        QCOMPARE(pedigrees.size(), 3);
        const auto batch = await(fetchCoiBatch(1002, false, 5));
        QVERIFY(batch && !batch->results.isEmpty());
    }
};

MEWSTEAD_TEST(TestRunBreeding)
#include "test_run_breeding.moc"
