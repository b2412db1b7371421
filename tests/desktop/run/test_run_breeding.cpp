// The stand-in's inbreeding checks read through the coefficient checks: the
// answers are well-formed and the same on every run.

#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/breeding/plane_form_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/pieces/coi_look.h"
#include "tests/support/screen/overlay_window.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QTest>

using namespace mewstead::test;

// Each case seeds its own state and installs the routes over it, so what one case changes isn't
// seen by the next. Replies come through the event loop, hence the polling checks after an action.
class TestRunBreeding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standInChecksPairs()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        // Pairs of founders (no parents in the register), of a founder and a kitten, of two kittens.
        QSet<int> pedigrees;
        for (const auto &[sire, dam] : QList<std::pair<qint64, qint64>>{{1001, 1013}, {1001, 1040}, {1016, 1040}, {1002, 1006}}) {
            const auto r = await(fetchCoiPair(sire, dam, 5));
            QVERIFY(r);
            pedigrees << int(r->pedigree);
            // A coefficient above zero needs a common ancestor and the other way round; one
            // without the other fails here.
            QCOMPARE(r->commonAncestors.isEmpty(), r->coiPercent <= 0);
            const auto again = await(fetchCoiPair(sire, dam, 5));
            QCOMPARE(again->coiPercent, r->coiPercent);
        }
        // Four pairs have to give three different pedigree values, so exactly two of them share
        // one.
        QCOMPARE(pedigrees.size(), 3);
        // Two kittens of one father by two mothers share him: a half-sibling pairing.
        qint64 brother = 0, sister = 0;
        // The pair is picked by parentage and sex, so their ids may change with the seed: a son of
        // 1001 and 1006, a daughter of 1001 and 1008. An id left at 0 means that no such kitten
        // was found.
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
            const QJsonObject cat = v.toObject();
            if (cat.value("father_id").toInteger() != 1001)
                continue;
            if (cat.value("sex").toInt() == 1 && cat.value("mother_id").toInteger() == 1006)
                brother = cat.value("id").toInteger();
            if (cat.value("sex").toInt() == 2 && cat.value("mother_id").toInteger() == 1008)
                sister = cat.value("id").toInteger();
        }
        QVERIFY(brother && sister);
        const auto half = await(fetchCoiPair(brother, sister, 5));
        QVERIFY(half);
        // With one shared father, not himself inbred, one step up on each side, the coefficient is
        // (1/2)^(1+1+1) = 1/8, or 12.5 percent.
        QCOMPARE(half->coiPercent, 12.5);
        QCOMPARE(half->commonAncestors.size(), 1);
        const auto batch = await(fetchCoiBatch(1002, false, 5));
        QVERIFY(batch && !batch->results.isEmpty());
    }

    void planFormAgainstTheStandIn()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        OverlayWindow win(WindowSetup{.size = QSize(1000, 900)});
        // 奶糖's pregnancy by 墨砚; her last cycle ended five weeks ago with his matings.
        qint64 planId = 0;
        // Finds the plan by its dam and status; with several matches the last one would be taken.
        for (const QJsonValue &v : standin::table(state, QStringLiteral("plans")))
            if (v.toObject().value("mother_id").toInteger() == 1007 && v.toObject().value("status").toInt() == 1)
                planId = v.toObject().value("id").toInteger();
        QVERIFY(planId);
        // The sire starts as 1002; taking over the cycle must later replace him with 1001.
        const QJsonObject plan{{"id", planId}, {"status", 1}, {"mother", QJsonObject{{"id", 1007}}},
                               {"father", QJsonObject{{"id", 1002}}}, {"actual_breeding_date", qint64(1'790'000'000'000)}};
        // show() finishes only once the dialog closes, so it is held here, the form is worked
        // meanwhile, and the result is awaited after submit().
        auto showing = PlaneFormDialog::show(&win.w, plan);
        QTRY_VERIFY(win.inRoute<PlaneFormDialog>());
        PlaneFormDialog *form = win.inRoute<PlaneFormDialog>();
        QTRY_VERIFY(form->coiResult());
        QTRY_VERIFY(!form->forecastBusy());
        // Either a forecast or an error will do: the check is that the request has settled and the
        // form holds one of them.
        QVERIFY(form->forecast() || !form->forecastError().isEmpty());
        QTRY_COMPARE(form->standards().size(), 5); // the stand-in's breed standards
        // The dam's monitoring cycle is pointed out and its mating log taken over.
        QTRY_VERIFY(form->recentCycle());
        await(form->syncEstrus(*form->recentCycle()));
        QCOMPARE(form->draft().estrusCycleId, 43);
        // The sire may arrive after syncEstrus is done, so he is polled for, while the cycle's id
        // is compared at once.
        QTRY_COMPARE(form->draft().fatherId, 1001);
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        // One request exactly: a submit that saved twice would fail here.
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/cat/planes/update/") + QString::number(planId)).size(), 1);
    }

    void planDetailMovesThePlanOn()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        QCoreApplication::processEvents(); // the deferred routes
        OverlayWindow win(WindowSetup{.size = QSize(1200, 900)});
        // 乌龙 × 茉莉, planned for ten days from now.
        QString planned;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("plans")))
            if (v.toObject().value("mother_id").toInteger() == 1008 && v.toObject().value("status").toInt() == 0)
                planned = QString::number(v.toObject().value("id").toInteger());
        QVERIFY(!planned.isEmpty());
        auto *detail = new BreedingPlanDetail(planned, true, true, &win.w);
        detail->show();
        QTRY_VERIFY(detail->record());
        QCOMPARE(detail->record()->value("status"), QJsonValue(0));
        (void)detail->confirmBreeding();
        // confirmBreeding() isn't awaited, as it waits for the sheet that is submitted just below;
        // awaiting it first would block this case before it could submit.
        QTRY_VERIFY(win.inRoute<FormSheetView>());
        win.inRoute<FormSheetView>()->submit();
        // The token counts the reloads: 1 after the save. The status is polled too, because the
        // reloaded record may come in later than the token.
        QTRY_COMPARE(detail->reloadToken(), 1);
        QTRY_COMPARE(detail->record()->value("status"), QJsonValue(1));
        const QList<QJsonObject> list = await(Backend::list(QStringLiteral("/api/admin/cat/planes"),
                                                             QJsonObject{{"page_num", 0}, {"page_size", 100}}));
        // Holds while the plans fit in one page of 100.
        QCOMPARE(list.size(), standin::table(state, QStringLiteral("plans")).size());
    }

    void studDealsMoveOn()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        const QString base = QStringLiteral("/api/admin/breeding/transaction/");
        const QJsonObject page{{"page", 1}, {"page_size", 50}};
        const qsizetype before = await(Backend::list(base + "list", page)).size();
        (void)await(Backend::postJsonText(base + "create", R"({"stud_cat_id":1001,"transaction_type":1,"price":300.0})"));
        const QList<QJsonObject> after = await(Backend::list(base + "list", page));
        QCOMPARE(after.size(), before + 1);
        // The list puts the new deal first, so its id is read there and it is looked for there
        // again after the mating.
        const QString id = QString::number(after.first().value("id").toInteger());
        QCOMPARE(after.first().value("stud_cat_name"), QJsonValue(QStringLiteral("墨砚")));
        (void)await(Backend::post(base + id + "/mating", QJsonObject{{"mating_date", 1}}));
        QCOMPARE(await(Backend::list(base + "list", page)).first().value("status"), QJsonValue(2));
        const QList<QJsonObject> following = await(Backend::list("/api/admin/wishes", QJsonObject{{"status", 1}}));
        // An empty answer would pass the loop below without a check.
        QVERIFY(!following.isEmpty());
        for (const QJsonObject &w : following)
            QCOMPARE(w.value("status"), QJsonValue(1));
    }
};

MEWSTEAD_TEST(TestRunBreeding)
#include "test_run_breeding.moc"
