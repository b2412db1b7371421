// The breeding plans list: its first page's query, the rows, and the
// introduction a business without plans sees.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/breeding/plans_view.h"
#include "desktop/kit/lists/master_detail.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/view_intents.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

class TestPlansView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsThePlans()
    {
        BackendFixture f;
        const QJsonArray plans{QJsonObject{{"id", 7}, {"status", 1},
                                           {"mother", QJsonObject{{"name", "糯米"}}},
                                           {"father", QJsonObject{{"name", "可乐"}}},
                                           {"plane_breeding_date", *CalendarDate::encode(QDate(2026, 10, 1))}}};
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", plans}}));
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.dispatch(rail(QStringLiteral("breedingPlans")));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 800)});
        auto *view = new BreedingPlansView(&win.w);
        view->resize(1200, 800);
        view->show();
        QTRY_COMPARE(view->master()->items().size(), 1);
        const RecordedRequest &asked = f.server.requestsTo("/api/admin/cat/planes").first();
        QCOMPARE(asked.queryValue("page_num"), u"0"_qs);
        QCOMPARE(asked.queryValue("page_size"), u"30"_qs);
        QVERIFY(!asked.hasQuery("status"));
        const EntityRow row = view->row(view->master()->items().first(), false);
        QCOMPARE(row.title, u"糯米 × 可乐"_qs);
        QCOMPARE(row.subtitle, u"配种 10-01  ·  预产 12-03"_qs);
        QCOMPARE(row.status, u"待生产"_qs);
        QVERIFY(!view->introMode());
    }

    void anEmptyFirstPageShowsTheIntroduction()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.dispatch(rail(QStringLiteral("breedingPlans")));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 800)});
        auto *view = new BreedingPlansView(&win.w);
        view->show();
        QTRY_VERIFY(view->introMode());
        QTRY_VERIFY(view->findChild<QWidget *>("plansIntro"));
        QVERIFY(!view->master());
    }
};
MEWSTEAD_TEST(TestPlansView)

#include "test_plans_view.moc"
