// Views that load their content, over one table: with every answer late, a view shows its
// loading state and no value that is not true yet (no empty state, no failure); with every answer
// failing, it shows the failure with a retry, and the retry asks again. The storefront settings
// views, over a second table, do the same through their loader (a spinner; the row "没拉到…,
// 点这里重试", tapped). (The mini-program overview is not there: it reads a failed answer as an
// empty one and shows the page of a program not yet authorised.) (The works list is not here:
// its failure is an empty state with the failure's text, retried by its refresh icon and its poll.)
#include "desktop/app/workbench/view_intent.h"
#include "desktop/features/analytics/analytics_view.h"
#include "desktop/features/analytics/cat_analytics_view.h"
#include "desktop/features/analytics/leads_view.h"
#include "desktop/features/breeding/estrus_view.h"
#include "desktop/features/breeding/pregnancy_view.h"
#include "desktop/features/breeding/stud_service_view.h"
#include "desktop/features/breeding/wish_list_view.h"
#include "desktop/features/care/record_detail.h"
#include "desktop/features/content/planning/asset_library.h"
#include "desktop/features/content/today/library_view.h"
#include "desktop/features/customers/feedback_view.h"
#include "desktop/features/customers/knife_view.h"
#include "desktop/features/customers/member_levels_view.h"
#include "desktop/features/customers/points_view.h"
#include "desktop/features/customers/rating_view.h"
#include "desktop/features/customers/staff_view.h"
#include "desktop/features/finance/categories_view.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/features/finance/transactions_view.h"
#include "desktop/features/shop/campaigns_view.h"
#include "desktop/features/shop/orders_view.h"
#include "desktop/features/storefront/category/category_page.h"
#include "desktop/features/storefront/settings/brand_page.h"
#include "desktop/features/storefront/settings/detail_page.h"
#include "desktop/features/storefront/settings/goods_page.h"
#include "desktop/features/storefront/settings/home_page.h"
#include "desktop/features/storefront/settings/nav_page.h"
#include "desktop/features/storefront/settings/shops_page.h"
#include "desktop/features/storefront/settings/tools_page.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {

using Builder = QWidget *(*)(QWidget *, const ViewParams &);
using SettingsBuilder = QWidget *(*)(QWidget *);

template <typename T> QList<T *> shown(QWidget *root)
{
    QList<T *> out;
    for (T *w : root->findChildren<T *>())
        if (w->isVisibleTo(root))
            out << w;
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Builder)
Q_DECLARE_METATYPE(SettingsBuilder)

class TestViewStates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lateAndFailingAnswers_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::newRow("member levels") << Builder(memberLevelsView);
        QTest::newRow("points") << Builder(pointsView);
        QTest::newRow("staff") << Builder(staffView);
        QTest::newRow("feedback") << Builder(feedbackView);
        QTest::newRow("rating dimensions") << Builder(ratingView);
        QTest::newRow("bargaining") << Builder(knifeView);
        QTest::newRow("event types") << Builder(eventListView);
        QTest::newRow("vaccine list") << Builder(vaccineListView);
        QTest::newRow("campaigns") << Builder(campaignsView);
        QTest::newRow("shop analytics") << Builder(analyticsView);
        QTest::newRow("cat analytics") << Builder(catAnalyticsView);
        QTest::newRow("leads") << Builder(leadsView);
        QTest::newRow("finance overview") << Builder(financeView);
        QTest::newRow("transactions") << Builder(transactionsView);
        QTest::newRow("bookkeeping categories") << Builder(categoriesView);
        QTest::newRow("orders") << Builder(ordersView);
        QTest::newRow("estrus") << Builder(estrusView);
        QTest::newRow("pregnancies") << Builder(pregnancyView);
        QTest::newRow("stud service") << Builder(studServiceView);
        QTest::newRow("wish list") << Builder(wishListView);
        QTest::newRow("asset library") << Builder(creationAssetsView);
        QTest::newRow("content library") << Builder(libraryView);
    }
    void lateAndFailingAnswers()
    {
        QFETCH(Builder, build);
        {
            BackendFixture f;
            f.server.on("GET", "/api/*", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}).held());
            OverlayWindow win(WindowSetup{.size = QSize(1100, 800)});
            QWidget *view = build(&win.w, {});
            view->resize(1100, 800);
            view->show();
            QTRY_VERIFY(f.server.heldCount() > 0);
            QTRY_VERIFY(!shown<SkeletonShape>(view).isEmpty() || !shown<Spinner>(view).isEmpty());
            QVERIFY(shown<EmptyState>(view).isEmpty());
            QVERIFY(shown<ErrorState>(view).isEmpty());
            delete view;
        }
        BackendFixture f;
        f.server.on("GET", "/api/*", Answer::json(QJsonObject{{"code", 500}, {"message", "坏了"}}, 500));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 800)});
        QWidget *view = build(&win.w, {});
        view->resize(1100, 800);
        view->show();
        QTRY_VERIFY(!shown<ErrorState>(view).isEmpty());
        const int asked = f.server.count();
        shown<ErrorState>(view).first()->retry();
        QTRY_VERIFY(f.server.count() > asked);
        delete view;
    }

    void settingsLoadersLateAndFailing_data()
    {
        QTest::addColumn<SettingsBuilder>("build");
        QTest::newRow("decorated pages") << SettingsBuilder(miniShopsView);
        QTest::newRow("tab bar") << SettingsBuilder(miniNavView);
        QTest::newRow("home page") << SettingsBuilder(miniThemeView);
        QTest::newRow("cat detail page") << SettingsBuilder(miniDetailView);
        QTest::newRow("goods page") << SettingsBuilder(miniGoodsView);
        QTest::newRow("brand page") << SettingsBuilder(miniBrandView);
        QTest::newRow("tools") << SettingsBuilder(miniToolsView);
        QTest::newRow("category page") << SettingsBuilder(miniCategoryView);
    }
    void settingsLoadersLateAndFailing()
    {
        QFETCH(SettingsBuilder, build);
        const auto retryRow = [](QWidget *view) {
            QWidget *row = view->findChild<QWidget *>(QStringLiteral("ptRetryRow"));
            return row && row->isVisibleTo(view) ? row : nullptr;
        };
        {
            BackendFixture f;
            f.server.on("GET", "/api/*", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}).held());
            OverlayWindow win(WindowSetup{.size = QSize(1100, 800)});
            QWidget *view = build(&win.w);
            view->resize(1100, 800);
            view->show();
            QTRY_VERIFY(f.server.heldCount() > 0);
            QTRY_VERIFY(!shown<Spinner>(view).isEmpty());
            QVERIFY(!retryRow(view));
            delete view;
        }
        BackendFixture f;
        f.server.on("GET", "/api/*", Answer::json(QJsonObject{{"code", 500}, {"message", "坏了"}}, 500));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 800)});
        QWidget *view = build(&win.w);
        view->resize(1100, 800);
        view->show();
        QWidget *row = nullptr;
        QTRY_VERIFY((row = retryRow(view)));
        const int asked = f.server.count();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QTRY_VERIFY(f.server.count() > asked);
        delete view;
    }
};
MEWSTEAD_TEST(TestViewStates)

#include "test_view_states.moc"
