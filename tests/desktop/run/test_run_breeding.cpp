// The stand-in's inbreeding checks read through the coefficient checks: the
// answers are well-formed and the same on every run.

#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/breeding/plane_form_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/pieces/coi_look.h"
#include "tests/support/overlay_window.h"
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

    void planFormAgainstTheStandIn()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        state.token.clear();
        standin::installRoutes(f.server, state);
        OverlayWindow win(WindowSetup{.size = QSize(1000, 900)});
        const QJsonObject plan{{"id", 500}, {"status", 1}, {"mother", QJsonObject{{"id", 1002}}},
                               {"father", QJsonObject{{"id", 1001}}}, {"actual_breeding_date", qint64(1'790'000'000'000)}};
        auto showing = PlaneFormDialog::show(&win.w, plan);
        QTRY_VERIFY(win.inRoute<PlaneFormDialog>());
        PlaneFormDialog *form = win.inRoute<PlaneFormDialog>();
        QTRY_VERIFY(form->coiResult());
        QTRY_VERIFY(!form->forecastBusy());
        QVERIFY(form->forecast() || !form->forecastError().isEmpty());
        QTRY_COMPARE(form->standards().size(), 3);
        // The dam's monitoring cycle is pointed out and its mating log taken over.
        QTRY_VERIFY(form->recentCycle());
        await(form->syncEstrus(*form->recentCycle()));
        QCOMPARE(form->draft().estrusCycleId, 40);
        QTRY_COMPARE(form->draft().fatherId, 1003);
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/update/500").size(), 1);
    }

    void planDetailMovesThePlanOn()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        state.token.clear();
        standin::installRoutes(f.server, state);
        QCoreApplication::processEvents(); // the deferred routes
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900)});
        auto *detail = new BreedingPlanDetail(QStringLiteral("502"), true, true, &win.w);
        detail->show();
        QTRY_VERIFY(detail->record());
        QCOMPARE(detail->record()->value("status"), QJsonValue(0));
        (void)detail->confirmBreeding();
        QTRY_VERIFY(win.inRoute<FormSheetView>());
        win.inRoute<FormSheetView>()->submit();
        QTRY_COMPARE(detail->reloadToken(), 1);
        QTRY_COMPARE(detail->record()->value("status"), QJsonValue(1));
        const QList<QJsonObject> list = await(Backend::list(QStringLiteral("/api/admin/cat/planes"),
                                                             QJsonObject{{"page_num", 0}, {"page_size", 100}}));
        QCOMPARE(list.size(), 8);
    }

    void studDealsMoveOn()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        state.token.clear();
        standin::installRoutes(f.server, state);
        const QString base = QStringLiteral("/api/admin/breeding/transaction/");
        const QJsonObject page{{"page", 1}, {"page_size", 50}};
        const qsizetype before = await(Backend::list(base + "list", page)).size();
        (void)await(Backend::postJsonText(base + "create", R"({"stud_cat_id":1001,"transaction_type":1,"price":300.0})"));
        const QList<QJsonObject> after = await(Backend::list(base + "list", page));
        QCOMPARE(after.size(), before + 1);
        const QString id = QString::number(after.first().value("id").toInteger());
        QCOMPARE(after.first().value("stud_cat_name"), QJsonValue(QStringLiteral("团子1")));
        (void)await(Backend::post(base + id + "/mating", QJsonObject{{"mating_date", 1}}));
        QCOMPARE(await(Backend::list(base + "list", page)).first().value("status"), QJsonValue(2));
        const QList<QJsonObject> following = await(Backend::list("/api/admin/wishes", QJsonObject{{"status", 1}}));
        QVERIFY(!following.isEmpty());
        for (const QJsonObject &w : following)
            QCOMPARE(w.value("status"), QJsonValue(1));
    }
};

MEWSTEAD_TEST(TestRunBreeding)
#include "test_run_breeding.moc"
