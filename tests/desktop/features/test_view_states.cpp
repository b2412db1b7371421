// Views that load their content, over one table: with every answer late, a view shows its
// loading state and no value that is not true yet (no empty state, no failure); with every answer
// failing, it shows the failure with a retry, and the retry asks again. The storefront settings
// views, over a second table, do the same through their loader (a spinner; the row "没拉到…,
// 点这里重试", tapped). (The mini-program overview is not there: it reads a failed answer as an
// empty one and shows the page of a program not yet authorised.) (The works list is not here:
// its failure is an empty state with the failure's text, retried by its refresh icon and its poll.)
// Over a second table, long texts in the answers stay inside the boxes that show them; over a
// third, the same for views whose answers carry their texts under their own names.
#include "desktop/app/workbench/view_intent.h"
#include "desktop/features/analytics/analytics_view.h"
#include "desktop/features/analytics/cat_analytics_view.h"
#include "desktop/features/analytics/leads_view.h"
#include "desktop/features/breeding/estrus_view.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/breeding/plans_view.h"
#include "desktop/features/breeding/pregnancy_view.h"
#include "desktop/features/breeding/stud_service_view.h"
#include "desktop/features/breeding/wish_list_view.h"
#include "desktop/features/care/record_detail.h"
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/features/cats/pedigree_view.h"
#include "desktop/features/content/article/article_workbench.h"
#include "desktop/features/content/note/note_workbench.h"
#include "desktop/features/content/creation/persona_view.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "desktop/features/content/planning/asset_library.h"
#include "desktop/features/content/planning/calendar_board.h"
#include "desktop/features/content/publish/mp_channels_panel.h"
#include "desktop/features/content/shoot/shoot_board.h"
#include "desktop/features/content/today/library_view.h"
#include "desktop/features/content/today/today_view.h"
#include "desktop/features/content/works/work_detail.h"
#include "desktop/features/content/works/works_list.h"
#include "desktop/features/customers/customer_detail.h"
#include "desktop/features/customers/customer_list_view.h"
#include "desktop/features/customers/feedback_view.h"
#include "desktop/features/customers/invite_view.h"
#include "desktop/features/customers/knife_view.h"
#include "desktop/features/customers/member_levels_view.h"
#include "desktop/features/customers/points_view.h"
#include "desktop/features/customers/rating_view.h"
#include "desktop/features/customers/staff_view.h"
#include "desktop/features/finance/categories_view.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/features/finance/transactions_view.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/home/calendar_view.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/shop/campaigns_view.h"
#include "desktop/features/shop/goods_view.h"
#include "desktop/features/shop/order_detail.h"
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
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QAbstractScrollArea>
#include <functional>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

using Builder = QWidget *(*)(QWidget *, const ViewParams &);
using SettingsBuilder = QWidget *(*)(QWidget *);

// The boards take their title from the view's parameters, as the works list opens them.
ViewParams titled(const ViewParams &params)
{
    ViewParams p = params;
    p.insert(QStringLiteral("title"), QStringLiteral("一只小橘猫从到家第一天到满三个月的成长记录,每周一条,这是第十二周的拍摄任务"));
    return p;
}
QWidget *shootBoardTitled(QWidget *parent, const ViewParams &params)
{
    return creationShootView(parent, titled(params));
}
QWidget *reviewTitled(QWidget *parent, const ViewParams &params)
{
    return creationReviewView(parent, titled(params));
}

template <typename T> QList<T *> shown(QWidget *root)
{
    QList<T *> out;
    for (T *w : root->findChildren<T *>())
        if (w->isVisibleTo(root))
            out << w;
    return out;
}

// Longer than two lines of any box that shows it.
QString theLongText()
{
    return QStringLiteral("一只名字特别特别长的英国短毛猫蓝白双色弟弟来自杭州市西湖区文三路的猫舍,"
                          "出窝前做完两次疫苗和三次驱虫,每天早晚各称一次体重,"
                          "喜欢趴在窗台上晒太阳,见到人就翻肚皮,已经会自己用猫砂盆和猫抓板了,"
                          "接回家以后请先单独住一周,慢慢熟悉新家的气味,再和家里原来的猫见面");
}

// A topic brief and a hot topic of the topic radar with every text long.
QJsonObject longBrief()
{
    const QString L = theLongText();
    const QJsonObject sourceContent{{"title", L}, {"url", "https://www.bilibili.com/video/1"}, {"hot_value", 12345}};
    return QJsonObject{{"title", L}, {"uniqueness", 82}, {"matched_dims", QJsonArray{QStringLiteral("在售"), L}},
                       {"is_duplicate", true}, {"dup_note", L}, {"why_you", L}, {"have_material", true},
                       {"material_note", L}, {"borrow_mode", L}, {"source", L}, {"source_content", sourceContent},
                       {"hot_topic_id", 3}, {"fit_score", 60}, {"honest_note", L}, {"why_now", L}, {"angle", L},
                       {"matched_cats", QJsonArray{L, L}}, {"hook", L}};
}

QJsonObject longTopic()
{
    const QString L = theLongText();
    return QJsonObject{{"id", 3}, {"title", L}, {"url", "https://www.bilibili.com/video/1"}, {"source", L},
                       {"vertical_tier", "breed"}, {"cat_breeds", QJsonArray{L}}, {"hot_value", 12345},
                       {"rising", 2300}, {"last_seen", "2026-12-28T10:00:00+08:00"}};
}

// Views that read several routes, each row with the answer of every route it reads: the media
// wall (its pages; drawn afresh, so that what its grid paints is read too), the invitation view
// (its code, asked for at once), the content studio's today view (today and the two weeks) and
// the topic radar (its week and its series tabs, the picks with a brief shown and the plaza with
// a topic shown, the trend of both).
QList<std::tuple<const char *, Builder, QJsonObject>> viewsOverTheirRoutes()
{
    const QString L = QStringLiteral("…");
    const QDate today = CalendarDate::beijingToday();
    const auto day = [&](int ahead) { return today.addDays(ahead).toString(u"yyyy-MM-dd"); };
    const auto ok = [](const QJsonValue &data) { return QJsonObject{{"code", 0}, {"data", data}}; };

    const QJsonObject record{{"type", QStringLiteral("疫苗")}, {"title", L}};
    const QJsonObject names{{"raw", L}, {"lite", L}};
    QJsonArray media;
    for (const char *key : {"a", "b", "c"})
        media.append(QJsonObject{{"key", QString::fromLatin1(key)},
                                 {"kind", qstrcmp(key, "b") == 0 ? "video" : "photo"},
                                 {"duration", 65},
                                 {"date", *CalendarDate::encode(today)},
                                 {"day_no", 60},
                                 {"weight_g", 1200},
                                 {"milestone", L},
                                 {"milestone_label", L},
                                 {"record", record},
                                 {"names", names},
                                 {"cat_name", L}});
    const QJsonObject wallCat{{"id", 7}, {"name", L}};
    const QJsonObject wallPage{{"cat", wallCat}, {"items", media}, {"total", 3},
                               {"counts", QJsonObject{{"all", 3}, {"video", 1}, {"photo", 2}}}};
    // Everything selected once the page is in, so that the inspector shows the selection's
    // texts (the folder a light export writes to names the cat); a spinner stands until then.
    const Builder wall = [](QWidget *parent, const ViewParams &params) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto *w = new CatMediaWall(params, box);
        w->grid()->setKeepTiles(false);
        l->addWidget(w);
        auto *waiting = new Spinner(16, 2, std::nullopt, box);
        auto *poll = new QTimer(box);
        QObject::connect(poll, &QTimer::timeout, box, [w, waiting, poll] {
            if (w->loading() || w->items().isEmpty())
                return;
            poll->stop();
            async::detach(w->selectAll());
            delete waiting;
        });
        poll->start(0);
        return box;
    };

    const Builder invite = [](QWidget *parent, const ViewParams &) -> QWidget * {
        auto *w = new InviteView(parent);
        async::detach(w->generate());
        return w;
    };

    const QString otherTitle = QStringLiteral("原来那条标题也很长:一窝四只蓝白和蓝猫满两个月了,"
                                              "第一次洗澡吹毛全程不叫,还会自己排队等着被抱去吹干");
    const QJsonObject eventRef{{"label", L}, {"cat_name", L}, {"kind", L}};
    const QJsonObject libraryItem{{"id", 9}, {"title", otherTitle}, {"description", L}, {"likes", 12000},
                                  {"published_at", "2026-03-01T10:00:00"}, {"last_posted_at", "2026-09-01T10:00:00"},
                                  {"times_posted", 3}, {"tier", "S"}, {"cat_names", QJsonArray{L}}};
    const QJsonObject refresh{{"title", L}};
    const QJsonObject queueItem{{"id", 5}, {"slot_date", day(0)}, {"kind", "post"}, {"source", "event"},
                                {"state", "pushed"}, {"event_ref", eventRef}, {"refresh", refresh}, {"reason", L}};
    const QJsonObject event{{"kind", L}, {"date", day(2)}, {"cat_name", L}, {"label", L}, {"note", L}, {"reason", L}};
    const QJsonObject todayAnswer{
        {"date", day(0)},
        {"queue", queueItem},
        {"item", libraryItem},
        {"refresh", refresh},
        {"stock", QJsonObject{{"S", 3}, {"A", 2}, {"B", 1}, {"stock_until", "2027-03-01"}}},
        {"cadence", QJsonObject{{"remind_at", L}, {"primary_platform", L}}},
        {"yesterday", QJsonObject{{"detected", true}, {"likes", 5}, {"posted_at", L}, {"title", L}}},
        {"account", QJsonObject{{"id", 1}, {"platform", L}, {"nickname", L}}},
        {"caption", L},
        {"events", QJsonArray{event}},
    };
    QJsonArray slots;
    for (int i = 0; i < 14; ++i) {
        const QJsonObject q{{"id", 20 + i}, {"slot_date", day(i)}, {"kind", "post"},
                            {"source", i % 2 ? "event" : "rotation"}, {"event_ref", eventRef}};
        slots.append(QJsonObject{{"queue", q}, {"item", libraryItem}});
    }

    const QJsonObject trend{{"points", QJsonArray{QJsonObject{{"v", 100}}, QJsonObject{{"v", 150}}}}};
    const QJsonObject ledger{{"list", QJsonArray{QJsonObject{{"name", L}, {"cat_name", L}, {"ledger", QJsonObject{{"gap", L}}}}}}};
    QJsonArray weekSlots;
    for (const char *source : {"event", "series", "free"})
        weekSlots.append(QJsonObject{{"source", QString::fromLatin1(source)}, {"date_hint", day(1)}, {"label", L},
                                     {"node", L}, {"days_old", 30}, {"must_recover_hook", L}, {"finale", true}});
    const QJsonObject schedule{{"slots", weekSlots},
                               {"fuel", QJsonObject{{"events_pending", 2}, {"series_due", 1}, {"genres_total", 12}}},
                               {"scale", QJsonObject{{"label", L}, {"weekly_slots", 5}, {"shoot_budget", L}}}};
    QJsonArray series;
    for (const char *arc : {"ongoing", "finale_due", "done"})
        series.append(QJsonObject{{"id", 4}, {"title", L}, {"arc_state", QString::fromLatin1(arc)}, {"due", true},
                                  {"stale_days", 9}, {"next_hook", L}, {"episode_no", 3}, {"kind", L},
                                  {"update_rhythm", L}});
    const Builder seriesTab = [](QWidget *parent, const ViewParams &) -> QWidget * {
        auto *w = new CreationWorkspace(parent);
        w->setTab(QStringLiteral("series"));
        return w;
    };
    const Builder picks = [](QWidget *parent, const ViewParams &) -> QWidget * {
        auto *w = new CreationWorkspace(parent);
        w->setTab(QStringLiteral("radar"));
        w->selectBrief(ojson::fromQt(longBrief()).toMap());
        return w;
    };
    // The brief's storyboard script, asked for at once; a spinner stands until it is shown.
    const Builder script = [](QWidget *parent, const ViewParams &) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto *w = new CreationWorkspace(box);
        l->addWidget(w);
        auto *waiting = new Spinner(16, 2, std::nullopt, box);
        QObject::connect(w, &CreationWorkspace::rebuilt, waiting, [w, waiting] {
            if (w->script())
                waiting->deleteLater();
        });
        w->setTab(QStringLiteral("radar"));
        w->selectBrief(ojson::fromQt(longBrief()).toMap());
        async::detach(w->genScript());
        return box;
    };
    QJsonArray shots;
    for (int no = 1; no <= 3; ++no)
        shots.append(QJsonObject{{"no", no}, {"dur", L}, {"visual", L}, {"say", L}, {"move", L}});
    const QJsonObject storyboard{{"shots", shots}, {"titles", QJsonArray{L, L}}, {"hook", L}, {"bgm", L}, {"tags", QJsonArray{L}}};
    const Builder plaza = [](QWidget *parent, const ViewParams &) -> QWidget * {
        auto *w = new CreationWorkspace(parent);
        w->setTab(QStringLiteral("radar"));
        w->setRadarMode(QStringLiteral("plaza"));
        w->selectPlaza(longTopic());
        return w;
    };

    return {
        {"media wall", wall, QJsonObject{{"GET /api/admin/cats/*", ok(wallPage)}}},
        {"invitation", invite, QJsonObject{{"POST /api/admin/structure/invite-qrcode", ok(QJsonObject{{"invite_code", L}})}}},
        {"today", todayView,
         QJsonObject{{"GET /api/admin/content/today", ok(todayAnswer)},
                     {"GET /api/admin/content/queue", ok(QJsonObject{{"items", slots}})}}},
        {"topic radar, this week", creationView,
         QJsonObject{{"GET /api/admin/content/schedule", ok(schedule)}, {"GET /api/admin/content/cat-ledger", ok(ledger)}}},
        {"topic radar, series", seriesTab,
         QJsonObject{{"GET /api/admin/content/series", ok(QJsonObject{{"list", series}, {"ongoing", 2}})}}},
        {"topic radar, AI picks", picks,
         QJsonObject{{"POST /api/agent/content/radar", QJsonObject{{"brief", QJsonArray{longBrief(), longBrief()}}}},
                     {"GET /api/admin/hot-topics/*", ok(trend)},
                     {"GET /api/admin/content/cat-ledger", ok(ledger)}}},
        {"topic radar, a script", script,
         QJsonObject{{"POST /api/agent/content/radar", QJsonObject{{"brief", QJsonArray{longBrief()}}}},
                     {"POST /api/agent/content/script", QJsonObject{{"script", storyboard}}},
                     {"GET /api/admin/hot-topics/*", ok(trend)},
                     {"GET /api/admin/content/cat-ledger", ok(ledger)}}},
        {"topic radar, plaza", plaza,
         QJsonObject{{"GET /api/admin/hot-topics", ok(QJsonObject{{"list", QJsonArray{longTopic(), longTopic()}}})},
                     {"GET /api/admin/hot-topics/*", ok(trend)}}},
    };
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
        QTest::newRow("official-account channels")
            << Builder([](QWidget *parent, const ViewParams &) -> QWidget * { return new MpChannelsPanel(parent); });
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

    // With a long text in every text field of its answers, no text a view shows runs past the
    // box it is painted in: it wraps, or it ends in "…" inside its width, in a wide stage and in
    // a narrow one (where a text that asks for its whole width pushes the view out of its window);
    // no run is cut at the edge of the window (a box a long text pushed out of the view); and no
    // line of it is cut off at the foot of its box (a two-line cap shows two lines).
    void longTextsStayInTheirBoxes_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<int>("width");
        const QList<std::pair<const char *, Builder>> views{
            {"member levels", memberLevelsView},
            {"points", pointsView},
            {"staff", staffView},
            {"rating dimensions", ratingView},
            {"event types", eventListView},
            {"vaccine list", vaccineListView},
            {"campaigns", campaignsView},
            {"cat analytics", catAnalyticsView},
            {"orders", ordersView},
            {"estrus", estrusView},
            {"wish list", wishListView},
            {"asset library", creationAssetsView},
            {"content library", libraryView},
            {"transactions", transactionsView},
            {"customers", userMasterDetail},
            {"health list", healthListView},
            {"goods", goodsView},
            {"order detail", orderDetailView},
            {"campaign detail", campaignDetailView},
            {"customer detail", userDetailView},
            {"record detail", recordDetailView},
            {"breeding plans", breedingPlansView},
            {"feedback", feedbackView},
            {"bargaining", knifeView},
            {"bookkeeping categories", categoriesView},
            {"reminders", reminderView},
            {"overview", overviewView},
            {"cats", catsMasterDetail},
            {"pedigree", pedigreeView},
        };
        for (const auto &[name, build] : views)
            for (const int width : {1100, 760})
                QTest::addRow("%s, %d px", name, width) << build << width;
    }
    void longTextsStayInTheirBoxes()
    {
        QFETCH(Builder, build);
        QFETCH(int, width);
        longTextsStayIn(build, width, {});
    }

    // The views whose answers name their texts in their own way: each row's shape adds the
    // fields that view reads ("…" a long text, "[]" the list of rows) to the rows above; a key
    // "GET /api/…" gives that route an answer of its own.
    void longTextsInTheirOwnAnswers_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<int>("width");
        QTest::addColumn<QJsonObject>("shape");
        const QString L = QStringLiteral("…");
        const QString rows = QStringLiteral("[]");
        // The content project boards read the project (its script's shots, one of them with a
        // clip, the last compose's result, what was published), the persona and the voices; the
        // growth-video desk its cat's draft and works and the work it opens on.
        const auto ok = [](const QJsonValue &data) { return QJsonObject{{"code", 0}, {"data", data}}; };
        QJsonObject shot{{"no", 1}, {"visual", L}, {"tip", L}, {"dur", L}, {"say", L}};
        QJsonObject shot2 = shot;
        shot2.insert("no", 2);
        const QJsonObject script{{"title", L}, {"hook", L}, {"titles", QJsonArray{L, L}}, {"tags", QJsonArray{L, L}},
                                 {"shots", QJsonArray{shot, shot2}}};
        const QJsonObject clip{{"id", 5}, {"shot_no", 1}, {"source", "i2v"}, {"vision", QJsonObject{{"action", L}}}};
        const QJsonObject composeConfig{{"bgm_url", "http://127.0.0.1:9/bgm.mp3"}, {"bgm_label", L}, {"voice_mode", "tts"}, {"tts_voice", "v1"}};
        const QJsonObject composeResult{{"error", L}, {"duration", 12.5}, {"decisions", QJsonArray{L, L}}};
        const QJsonObject published{{"platform", "douyin"}, {"performance", "good"}, {"note", L}, {"url", L}};
        const auto projectAnswer = [&](const char *status) {
            const QJsonObject project{{"id", 7}, {"title", L}, {"status", status}, {"script", script},
                                      {"compose_config", composeConfig}, {"compose_result", composeResult},
                                      {"published", published}, {"output_url", "http://127.0.0.1:9/film.mp4"}};
            return QJsonObject{{"project", project}, {"clips", QJsonArray{clip}}};
        };
        const QJsonObject voice{{"id", "v1"}, {"name", L}};
        const QJsonObject voices{{"voices", QJsonArray{voice}}, {"label", L}};
        const auto board = [&](const char *status) {
            return QJsonObject{{"GET /api/admin/content/projects/7", ok(projectAnswer(status))},
                               {"GET /api/admin/content/persona", ok(QJsonObject{{"persona", QJsonObject{{"persona_key", "meng"}}}})},
                               {"GET /api/tts/voices", voices}};
        };
        // The desk's draft: its materials, captions, opening hooks, music and end card.
        const QJsonObject slotTexts{{"day_text", L}, {"weight_text", L}, {"delta_text", L}, {"date_text", L},
                                    {"chapter", L}, {"progress_label", L}, {"marker", L}, {"english", L}};
        const QJsonObject record{{"type", "weight"}, {"title", L}, {"note", L}};
        QJsonArray materials, segments;
        for (const char *key : {"m1", "m2", "m3"}) {
            materials.append(QJsonObject{{"key", key}, {"kind", "photo"}, {"milestone", L}, {"milestone_label", L},
                                         {"record", record}, {"slots", slotTexts}});
            segments.append(QJsonObject{{"key", key}, {"caption", QJsonObject{{"text", L}}}});
        }
        const QJsonObject hook{{"type", "custom"}, {"lines", QJsonArray{L, L}}};
        const QJsonObject config{{"segments", segments}, {"hook", hook}};
        const QJsonObject music{{"id", 1}, {"title", L}, {"mood", "warm"}};
        const QJsonObject draft{{"cat", QJsonObject{{"name", L}}}, {"segments", materials}, {"config", config},
                                {"hooks", QJsonArray{hook}}, {"music", QJsonArray{music}},
                                {"progress_nodes", QJsonArray{QJsonObject{{"label", L}, {"pos", 0.5}}}},
                                {"end_card", QJsonObject{{"title", L}, {"sub", L}}}};
        const QJsonObject work{{"project_id", 9}, {"cat_id", 7}, {"cat_name", L}, {"title", L}, {"hook", L},
                               {"status", "done"}, {"decisions", QJsonArray{L}}};
        QJsonObject desk{{"POST /api/admin/cats/7/growth-video/draft", ok(draft)},
                         {"GET /api/admin/cats/7/growth-videos", ok(QJsonObject{{"items", QJsonArray{work}}})}};
        // Opened on a finished work, and on one that failed: the desk reads that project too.
        QJsonObject deskDone = desk, deskFailed = desk;
        QJsonObject done = work;
        done.insert("url", "http://127.0.0.1:9/film.mp4");
        done.insert("ratio", "9:16");
        done.insert("decisions", QJsonArray{L, L});
        deskDone.insert("GET /api/admin/growth-video/projects/9", ok(done));
        QJsonObject failed = work;
        failed.insert("status", "failed");
        failed.insert("error", L);
        failed.insert("task", QJsonObject{{"id", 4}, {"status", "failed"}, {"project_id", 9}, {"error", L}, {"failed_key", "m2"}});
        deskFailed.insert("GET /api/admin/growth-video/projects/9", ok(failed));
        QJsonObject deskGenerating = desk;
        QJsonObject generating = work;
        generating.insert("status", "processing");
        generating.insert("task", QJsonObject{{"id", 4}, {"status", "processing"}, {"project_id", 9}, {"queue_ahead", 2}, {"eta_seconds", 90}});
        deskGenerating.insert("GET /api/admin/growth-video/projects/9", ok(generating));
        const QList<std::tuple<const char *, Builder, QJsonObject>> views{
            {"pregnancies", pregnancyView, QJsonObject{{"status", 1}}},
            {"stud service", studServiceView,
             QJsonObject{{"stud_cat_name", L}, {"dam_cat_name", L}, {"external_client_name", L},
                         {"counterpart_mewstead_name", L}, {"status", 1}}},
            {"leads", leadsView, QJsonObject{{"leads", rows}, {"target_cat", QJsonObject{{"cat_id", 3}, {"cat_name", L}}}}},
            {"shop analytics", analyticsView, QJsonObject{{"visitors", rows}, {"source_channel", L}}},
            {"plan detail", breedingPlanDetailView, QJsonObject{}},
            {"calendar", calendarView, QJsonObject{{"events", rows}, {"suggestions", rows}, {"short_title", L}}},
            {"works", worksView, QJsonObject{{"topic_title", L}, {"script", QJsonObject{{"title", L}}}}},
            {"work detail", workDetailView, QJsonObject{{"topic_title", L}, {"script", QJsonObject{{"title", L}}}}},
            {"content calendar", creationCalendarView,
             QJsonObject{{"cal_date", "today()"}, {"brief", L},
                         {"event_ref", QJsonObject{{"label", L}}}}},
            {"note", creationNoteView, QJsonObject{{"topic_title", L}, {"script", QJsonObject{{"title", L}, {"body", L}}}}},
            {"article", creationArticleView, QJsonObject{{"topic_title", L}, {"script", QJsonObject{{"title", L}, {"body", L}, {"content", L}, {"digest", L}}}}},
            {"persona", creationPersonaView,
             QJsonObject{{"presets", rows}, {"persona", QJsonObject{{"custom_note", L}}}, {"tone", L}, {"sample", L}}},
            {"shoot board", shootBoardTitled, board("shooting")},
            {"review", reviewTitled, board("failed")},
            {"review, composed", reviewTitled, board("done")},
            {"growth-video desk",
             [](QWidget *parent, const ViewParams &) { return growthVideoView(parent, QJsonObject{{"id", "7@1"}, {"catId", 7}}); },
             desk},
            {"growth-video desk, done",
             [](QWidget *parent, const ViewParams &) {
                 return growthVideoView(parent, QJsonObject{{"id", "7@2"}, {"catId", 7}, {"projectId", 9}});
             },
             deskDone},
            {"growth-video desk, failed",
             [](QWidget *parent, const ViewParams &) {
                 return growthVideoView(parent, QJsonObject{{"id", "7@3"}, {"catId", 7}, {"projectId", 9}});
             },
             deskFailed},
            {"growth-video desk, generating",
             [](QWidget *parent, const ViewParams &) {
                 return growthVideoView(parent, QJsonObject{{"id", "7@4"}, {"catId", 7}, {"projectId", 9}});
             },
             deskGenerating},
            {"finance overview", financeView,
             QJsonObject{{"income_by_category", rows}, {"expense_by_category", rows}, {"amount", 120}}},
        };
        for (const auto &[name, build, shape] : views)
            for (const int width : {1100, 760})
                QTest::addRow("%s, %d px", name, width) << build << width << shape;
        // Views that read several routes: each route its own answer.
        for (const auto &[name, build, shape] : viewsOverTheirRoutes())
            for (const int width : {1100, 760})
                QTest::addRow("%s, %d px", name, width) << build << width << shape;
    }
    void longTextsInTheirOwnAnswers()
    {
        QFETCH(Builder, build);
        QFETCH(int, width);
        QFETCH(QJsonObject, shape);
        longTextsStayIn(build, width, shape);
    }

private:
    static void longTextsStayIn(Builder build, int width, const QJsonObject &shape)
    {
        const QString longText = theLongText();
        QJsonObject row{{"id", 7}};
        for (const char *k : {"name", "title", "nickname", "category_name", "description", "content", "remark",
                              "goods_name", "contact_name", "cat_name", "event_name", "action_name", "event_desc", "note",
                              "level_name", "real_name", "role_name", "dimension_name", "label", "text", "summary",
                              "father_name", "mother_name", "customer_name", "items_summary", "variety", "product_name",
                              "source", "detail", "user_nickname", "lead_type_name", "desc"})
            row.insert(QString::fromLatin1(k), longText);
        // "…" anywhere in the shape, nested objects and lists too, stands for the long text, and
        // "today()" for the Beijing day the view is built on (the rows are made well before).
        const QString today = CalendarDate::beijingToday().toString(u"yyyy-MM-dd");
        const std::function<QJsonValue(const QJsonValue &)> filled = [&](const QJsonValue &v) -> QJsonValue {
            if (v == QJsonValue(QStringLiteral("…")))
                return longText;
            if (v == QJsonValue(QStringLiteral("today()")))
                return today;
            if (v.isArray()) {
                QJsonArray a = v.toArray();
                for (auto it = a.begin(); it != a.end(); ++it)
                    *it = filled(*it);
                return a;
            }
            if (!v.isObject())
                return v;
            QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                it.value() = filled(it.value());
            return o;
        };
        // A key "GET /api/…" (a method, a blank and a path, "*" ending a prefix) names a route of
        // its own: its value, filled, is that route's whole answer.
        const auto isRoute = [](const QString &key) { return key.contains(QLatin1String(" /")); };
        for (auto it = shape.begin(); it != shape.end(); ++it)
            if (it.value() != QJsonValue(QStringLiteral("[]")) && !isRoute(it.key()))
                row.insert(it.key(), filled(it.value()));
        // The cats, parents and buyers a row names, as the rows that nest them send them.
        const QJsonObject named = row;
        for (const char *k : {"cat", "mother", "father", "female_cat", "male_cat", "buyer", "user", "customer", "project"})
            row.insert(QString::fromLatin1(k), named);
        const QJsonArray list{row, row};
        QJsonObject whole = row;
        whole.insert("list", list);
        whole.insert("items", list);
        QJsonObject answer{{"code", 0}, {"list", list}, {"items", list}, {"total", 2}};
        for (auto it = shape.begin(); it != shape.end(); ++it)
            if (it.value() == QJsonValue(QStringLiteral("[]"))) {
                whole.insert(it.key(), list);
                answer.insert(it.key(), list);
            }
        answer.insert("data", whole);
        BackendFixture f;
        f.server.on("GET", "/api/*", Answer::json(answer));
        for (auto it = shape.begin(); it != shape.end(); ++it)
            if (isRoute(it.key())) {
                const qsizetype blank = it.key().indexOf(u' ');
                f.server.on(it.key().left(blank).toLatin1(), it.key().mid(blank + 1), Answer::json(filled(it.value()).toObject()));
            }
        OverlayWindow win(WindowSetup{.size = QSize(width, 800)});
        QWidget *view = build(&win.w, ViewParams{{QStringLiteral("id"), 7}});
        view->resize(width, 800);
        view->show();
        // Loaded: the long text is on screen and nothing is still loading.
        const auto settled = [&] {
            if (!shown<SkeletonShape>(view).isEmpty() || !shown<Spinner>(view).isEmpty())
                return false;
            for (const ScreenText &t : screenTexts(view))
                if (t.text.startsWith(longText.left(2)))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 3000);
        // The stage scrolls a view taller than itself: it is never squeezed below the height it
        // needs at its width. A part that answers later can still make the view taller, so the
        // height and the faults are read again until the view stands at rest.
        const auto faultsNow = [&] {
            const int needed = std::max(view->minimumSizeHint().height(), view->hasHeightForWidth() ? view->heightForWidth(width) : 0);
            if (needed > 800) {
                view->resize(width, needed);
                QCoreApplication::processEvents();
            }
            QStringList faults;
            // No run reaches past where it can show in the window either (a box pushed past the
            // view's edge by a text that asks for its whole width cuts what it holds, though each
            // label is as wide as its text).
            for (const ScreenText &t : screenTexts(view))
                if (cutAtTheRight(t)) {
                    const QWidget *at = view->childAt(QPoint(int(t.rect.left()) + 1, int(t.rect.center().y())));
                    faults << QStringLiteral("%1 cut at %2 px, drawn to %3 px, in %4 %5")
                                  .arg(t.text.left(12))
                                  .arg(t.shown.right())
                                  .arg(t.rect.right())
                                  .arg(QString::fromLatin1(at ? at->metaObject()->className() : "the view"), at ? at->objectName() : QString());
                }
            for (QWidget *w : view->findChildren<QWidget *>()) {
                // Leaves only; a field or a scrolled area shows its own part of a longer text.
                if (!w->isVisibleTo(view) || !w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()
                    || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractScrollArea *>(w)
                    || (w->parentWidget() && qobject_cast<QAbstractScrollArea *>(w->parentWidget())))
                    continue;
                for (const ScreenText &t : screenTexts(w)) {
                    if (t.rect.right() > w->width() + 1.5 || t.rect.left() < -1.5)
                        faults << QStringLiteral("%1 %2 (%3 px): %4 drawn %5 px wide")
                                      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                                      .arg(w->width())
                                      .arg(t.text.left(12))
                                      .arg(t.rect.width());
                    // A line cut off at the foot of its box (half a third line under a two-line cap);
                    // a line box a little taller than its label, its ink inside, is no cut.
                    if (t.rect.top() < w->height() && t.rect.bottom() - w->height() > t.rect.height() / 4)
                        faults << QStringLiteral("%1 %2 in %6 (%3 px high): %4 cut off at its foot, down to %5")
                                      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                                      .arg(w->height())
                                      .arg(t.text.left(12))
                                      .arg(t.rect.bottom())
                                      .arg(w->parentWidget()->objectName() + QLatin1Char('/') + w->parentWidget()->parentWidget()->objectName());
                }
            }
            return faults;
        };
        QStringList faults;
        QTRY_VERIFY2_WITH_TIMEOUT((faults = faultsNow()).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))), 3000);
        delete view;
    }
};
MEWSTEAD_TEST(TestViewStates)

#include "test_view_states.moc"
