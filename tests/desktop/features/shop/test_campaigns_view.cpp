// The campaigns list grouped by state with the ended ones folded, and a
// campaign's detail with its pets fetched side by side, against the loopback
// service at a fixed clock.
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/shop/campaigns_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/list_row.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

// A successful reply: code 0 with the payload under "data", which may be an array for the list or
// an object for a single campaign.
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// The states below are relative to this instant: an end on 1 May lies a month back, and a start on
// 5 June is four days ahead.
const QDateTime kNow(QDate(2024, 6, 1), QTime(15, 30), Qt::UTC);

// Builds a popup campaign and lays `more` over it. insert() replaces an existing key, so a test
// can override the defaults, the type included.
QJsonObject campaign(int id, const QString &name, const QJsonObject &more)
{
    QJsonObject c{{"id", id}, {"name", name}, {"campaign_type", "popup_ad"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

// Names the groups that would show inside the view, in tree order. isVisibleTo() ignores whether
// the window itself is up, but leaves out a group that is folded away.
QStringList groupNames(QWidget *view)
{
    QStringList out;
    for (QWidget *g : view->findChildren<QWidget *>("campaignGroup"))
        if (g->isVisibleTo(view))
            out << g->accessibleName();
    return out;
}

} // namespace

// The tests install a fake clock where the state of a campaign or an offer is read against the
// time, and leave it out where the dates play no part.
class TestCampaignsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void groupsAndTheEndedCard()
    {
        BackendFixture f;
        // Installed before the view is created, so the grouping never sees the real date.
        FakeClock clock(kNow);
        QJsonArray list;
        // Still flagged active, so it is the end time in the past that makes these five count as
        // ended.
        for (int i = 0; i < 5; ++i)
            list.append(campaign(10 + i, QStringLiteral("旧活动%1").arg(i), {{"is_active", true}, {"end_time", "2024-05-01T00:00:00Z"}}));
        list.append(campaign(1, "下架", {{"is_active", false}}));
        list.append(campaign(2, "未开始", {{"is_active", true}, {"start_time", "2024-06-05T00:00:00Z"}}));
        // "is_active" comes as the number 1 and "materials" as a JSON string instead of an array;
        // the campaign must still be listed as running.
        list.append(campaign(3, "进行中", {{"is_active", 1}, {"materials", "[{\"url\": \"ftp://x\"}]"}}));
        f.server.on("GET", "/api/admin/marketing/campaigns", ok(list));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 900)});
        auto *view = new CampaignsView(&win.w);
        view->resize(960, 860);
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("campaignsList"));
        QCOMPARE(f.server.requests().first().queryValue("types"), u"all"_qs);
        // The groups follow a fixed order, not that of the reply, which sent the withdrawn
        // campaign ahead of the other two. The ended ones are missing here because they are folded
        // into a card.
        QTRY_COMPARE(groupNames(view), (QStringList{u"进行中"_qs, u"未开始"_qs, u"已下架"_qs}));
        auto *ended = view->findChild<ListRowW *>("campaignsEnded");
        QVERIFY(ended);
        // The card counts all five ended campaigns but names just the first three.
        QCOMPARE(ended->property("title").toString(), u"已结束 5 个"_qs);
        QCOMPARE(ended->property("subtitle").toString(), u"旧活动0、旧活动1、旧活动2"_qs);
        QTRY_VERIFY(ended->isVisible());
        win.clickOn(ended);
        // Opening the card adds the ended group as the fourth, at the end, so the groups above it
        // keep their places.
        QTRY_COMPARE(groupNames(view).size(), 4);
        QCOMPARE(groupNames(view).last(), u"已结束"_qs);
        QVERIFY(view->findChild<QWidget *>("campaignsFold"));
        // Adding a bool counts the visible rows: 5 ended + 1 withdrawn + 1 upcoming + 1 running =
        // 8.
        int rows = 0;
        for (ListRowW *r : view->findChildren<ListRowW *>("campaignRow"))
            rows += r->isVisibleTo(view);
        QCOMPARE(rows, 8);
    }

    // An empty list is a successful reply, and the view answers it with an introduction in place
    // of the groups.
    void noCampaignsIntroduceTheModule()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/marketing/campaigns", ok(QJsonArray{}));
        OverlayWindow win;
        auto *view = new CampaignsView(&win.w);
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("campaignsIntro"));
    }

    void anOfferWithItsPets()
    {
        BackendFixture f;
        FakeClock clock(kNow);
        // Four offers cover the cases: cat 1001 as a number, 1002 as a string, 1001 a second time,
        // and one without an id. The reply has no campaign name, so the heading has to come from
        // the view's parameters.
        f.server.on("GET", "/api/admin/marketing/campaigns/9",
                    ok(QJsonObject{{"id", 9}, {"campaign_type", "cat_special_offer"}, {"is_active", true},
                                   {"stats", QJsonObject{{"offer_view", 0}}},
                                   {"materials", QJsonArray{QJsonObject{{"cat_id", 1001}, {"price", "680"}, {"badge", "限时"}},
                                                            QJsonObject{{"cat_id", "1002"}, {"cat_name", "雪球"}, {"price", "500"}},
                                                            QJsonObject{{"cat_id", 1001}, {"price", "700"}},
                                                            QJsonObject{{"cat_name", "没编号"}, {"price", "300"}}}}}));
        // Held back by 100 ms so that it overlaps the failing read of the other cat; the page has
        // to cope with replies that do not arrive together.
        f.server.on("GET", "/api/admin/cats/detail/1001",
                    ok(QJsonObject{{"name", "团子"}, {"price", "800"}, {"category", 5}}).delayed(100));
        f.server.on("GET", "/api/admin/cats/detail/1002", Answer::status(500));
        // Registered as current before the detail is created, so that the click on a pet further
        // down has a controller to reach.
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        QWidget *detail = campaignDetailView(&win.w, ViewParams{{"id", "9"}, {"name", "春季特价"}});
        detail->resize(1060, 860);
        detail->show();
        QTRY_VERIFY(detail->findChild<QWidget *>("campaignDetailBody"));
        // Four offers lead to two reads: the repeated cat shares one, and the offer without an id
        // causes none.
        int petReads = 0;
        for (const RecordedRequest &r : f.server.requests())
            petReads += r.path.startsWith(u"/api/admin/cats/detail/");
        QCOMPARE(petReads, 2); // one per distinct cat
        QCOMPARE(detail->findChild<QLabel *>("campaignName")->text(), u"春季特价"_qs);
        QVERIFY(detail->findChild<QWidget *>("campaignFigures")); // zeros shown too
        const QList<ListRowW *> pets = detail->findChildren<ListRowW *>("offerPetRow");
        // The repeated cat is read once but keeps both of its rows, since each is an offer with
        // its own price.
        QCOMPARE(pets.size(), 4);
        // The first name comes from the cat's own record, as the offer carries none. The second
        // cat's read failed, so its row falls back to the name in the offer.
        QCOMPARE(pets.at(0)->property("title").toString(), u"团子"_qs);
        QCOMPARE(pets.at(1)->property("title").toString(), u"雪球"_qs);
        // Without an id there is no dossier to open, so the row must not react to a click.
        QVERIFY(!pets.at(3)->property("tappable").toBool());
        // The offer price over the regular one: 680 / 800 = 0.85, written as 8.5 折.
        QCOMPARE(pets.at(0)->findChild<QLabel *>("offerDiscount")->text(), u"8.5 折"_qs);
        QCOMPARE(pets.at(0)->findChild<QLabel *>("offerRegular")->text(), u"¥800"_qs);
        QVERIFY(pets.at(0)->findChild<QLabel *>("offerRegular")->font().strikeOut());
        QVERIFY(!pets.at(1)->findChild<QLabel *>("offerDiscount")); // the pet could not be read
        QCOMPARE(pets.at(1)->findChild<QLabel *>("offerPrice")->text(), u"¥500"_qs);
        // A pet opens its dossier in the register, on that cat.
        QTRY_VERIFY(pets.at(1)->isVisible() && pets.at(1)->height() > 0);
        // This is the cat whose read failed; its id from the offer is enough to open it.
        win.clickOn(pets.at(1));
        QTRY_COMPARE(controller.intent().viewId, u"cats"_qs);
        QCOMPARE(controller.stageSelection(), std::optional<QString>(u"1002"_qs));
        // The kind's content and the campaign's facts share the width 2 : 1.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Positions are read after the pending layout requests have been delivered, since stale
        // ones would compare the wrong widths.
        const QWidget *content = detail->findChild<QWidget *>("campaignContent");
        const QWidget *info = detail->findChild<QWidget *>("campaignInfo");
        const int both = content->width() + info->width();
        // The gap between the two is not part of `both`. Of 1020 px the content gets 680, with 1
        // px allowed for rounding; equal tops show that they stand side by side.
        QVERIFY2(qAbs(content->width() - both * 2 / 3) <= 1 && content->y() == info->y(),
                 qPrintable(QStringLiteral("%1 and %2").arg(content->width()).arg(info->width())));
    }

    void aLitterWithoutMaterials()
    {
        BackendFixture f;
        // The "materials" key is missing altogether, which has to be treated as no plan chosen and
        // not as a failed load.
        f.server.on("GET", "/api/admin/marketing/campaigns/9",
                    ok(QJsonObject{{"id", 9}, {"name", "新窝"}, {"campaign_type", "litter_preview"}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        QWidget *detail = campaignDetailView(&win.w, ViewParams{{"id", "9"}});
        detail->resize(1060, 860);
        detail->show();
        QTRY_VERIFY(detail->findChild<QWidget *>("campaignDetailBody"));
        QCOMPARE(detail->findChild<QLabel *>("litterMissing")->text(), u"还没选繁育计划。"_qs);
        QStringList shown;
        for (QLabel *l : detail->findChildren<QLabel *>())
            shown << l->text();
        // The facts are shown even though the reply holds none of them, with their default
        // wording.
        for (const QString &field : {u"显示"_qs, u"开放 · 不限人数"_qs, u"提醒"_qs})
            QVERIFY2(shown.contains(field), qPrintable(field));
        // The campaign itself is the one thing read: without a chosen plan there is nothing
        // further to fetch.
        QCOMPARE(f.server.requests().size(), 1);
    }

    void emptyContentSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        // Every kind explains its emptiness in its own words, and a kind the view does not know
        // gets a message instead of a blank page.
        QTest::newRow("an offer without pets") << "cat_special_offer" << "这个活动里还没有宠物";
        QTest::newRow("a popup without a picture") << "popup_ad" << "这个弹窗还没有图片";
        QTest::newRow("a kind not known here") << "lucky_draw" << "这种活动桌面端还不会显示";
    }
    void emptyContentSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        BackendFixture f;
        f.server.on("GET", "/api/admin/marketing/campaigns/9",
                    ok(QJsonObject{{"id", 9}, {"name", "空活动"}, {"campaign_type", kind}, {"materials", QJsonArray{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        QWidget *detail = campaignDetailView(&win.w, ViewParams{{"id", "9"}});
        detail->resize(1060, 860);
        detail->show();
        // Looks the widget up anew on each try, because it does not exist until the reply has
        // arrived.
        const auto empty = [detail] { return detail->findChild<EmptyState *>("campaignEmpty"); };
        QTRY_VERIFY(empty() && empty()->isVisible());
        QCOMPARE(empty()->titleText(), title);
        // The text is on screen, whole: a visible label holds it, as wide as it needs.
        QLabel *shown = nullptr;
        for (QLabel *l : empty()->findChildren<QLabel *>())
            if (l->text() == title && l->isVisible())
                shown = l;
        QVERIFY(shown);
        // isVisible() is also true for a label squeezed to nothing, so its size is compared with
        // what the font needs for the title.
        QVERIFY(shown->height() >= shown->fontMetrics().height());
        QVERIFY(shown->width() >= shown->fontMetrics().horizontalAdvance(title));
    }

    // At 1440 × 900 the stage is some 1100 px wide: a long name wraps inside it.
    void aLongNameStaysOnTheStage()
    {
        BackendFixture f;
        const QString name = QStringLiteral("春季特价·暖阳猫舍英短蓝猫与布偶双血统幼猫限时优惠活动,名额有限先到先得,"
                                            "老客户凭邀请码再减两百元,活动解释权归本店所有");
        f.server.on("GET", "/api/admin/marketing/campaigns/9",
                    ok(QJsonObject{{"id", 9}, {"name", name}, {"campaign_type", "popup_ad"}, {"materials", QJsonArray{}}}));
        // Themed, because the real fonts decide how wide the name runs and where it wraps.
        OverlayWindow win(WindowSetup{.size = QSize(1140, 900), .themed = true});
        QWidget *detail = campaignDetailView(&win.w, ViewParams{{"id", "9"}});
        detail->setGeometry(20, 20, 1100, 860);
        detail->show();
        QLabel *heading = nullptr;
        QTRY_VERIFY((heading = detail->findChild<QLabel *>("campaignName")) && heading->isVisible());
        QCOMPARE(heading->text(), name);
        // A heading that could not wrap would push the minimum width of the whole page past the
        // stage.
        QVERIFY(detail->minimumSizeHint().width() <= 1100);
        QTRY_VERIFY(heading->geometry().right() < 1100);
        QVERIFY(heading->height() > heading->fontMetrics().lineSpacing()); // on more than one line
        QTest::qWait(350); // the fade-in
        win.w.grab().save(screenshotDir(QStringLiteral("shop")) + QStringLiteral("/campaign-long-name.png"));
    }

    void aChangedCampaignIsReadAgain()
    {
        BackendFixture f;
        // The list and the detail have separate paths, so their reads can be counted apart.
        f.server.on("GET", "/api/admin/marketing/campaigns", ok(QJsonArray{campaign(9, "春季特价", {{"is_active", true}})}));
        f.server.on("GET", "/api/admin/marketing/campaigns/9", ok(campaign(9, "春季特价", {{"is_active", true}})));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        auto *list = new CampaignsView(&win.w);
        list->setGeometry(0, 0, 500, 900);
        list->show();
        QWidget *detail = campaignDetailView(&win.w, ViewParams{{"id", "9"}});
        detail->setGeometry(520, 0, 560, 900);
        detail->show();
        // Both first loads must be finished before the change is told; the counts of 2 below then
        // stand for a second read of each.
        QTRY_VERIFY(list->findChild<QWidget *>("campaignsList"));
        QTRY_VERIFY(detail->findChild<QWidget *>("campaignDetailBody"));
        RecordChanges::instance().tell(RecordChanges::campaign, "9");
        QTRY_COMPARE(f.server.count("/api/admin/marketing/campaigns"), 2);
        QTRY_COMPARE(f.server.count("/api/admin/marketing/campaigns/9"), 2);
        RecordChanges::instance().tell(RecordChanges::campaign, "8"); // another one: the list alone
        // Waiting for the list's third read gives the detail its chance to react as well, so its
        // unchanged count on the next line means something.
        QTRY_COMPARE(f.server.count("/api/admin/marketing/campaigns"), 3);
        QCOMPARE(f.server.count("/api/admin/marketing/campaigns/9"), 2);
    }

    // A detail opened without an id has nothing to ask for. The missing state is checked without a
    // wait, so it must be built right away and not after a reply.
    void noIdNoRequest()
    {
        BackendFixture f;
        OverlayWindow win;
        QWidget *detail = campaignDetailView(&win.w, ViewParams{{"name", 3}});
        detail->show();
        QVERIFY(detail->findChild<QWidget *>("campaignMissing"));
        QVERIFY(f.server.requests().isEmpty());
    }
};
MEWSTEAD_TEST(TestCampaignsView)

#include "test_campaigns_view.moc"
