// Pictures of the shop's screens for a person to look at (build/screenshots/shop),
// in the dark and the light look: an order detail with its money lines, pick-up
// block and after-sale cards, the pick-up dialog, the goods detail with its
// delivery dialog, the campaigns; each is also read for what it must show: the
// order's two columns, the pick-up dialog's width and place, the campaigns' groups.
#include "desktop/features/shop/campaigns_view.h"
#include "desktop/features/shop/goods_delivery.h"
#include "desktop/features/shop/goods_view.h"
#include "desktop/features/shop/order_detail.h"
#include "desktop/features/shop/pickup_verify.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;

namespace {

// The envelope for a success: code 0, with the payload under data.
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// All the answers the four screens ask for, registered together before the first view is built.
// The ids tie them to the test: order 1001, goods 9, and shipping template 2, which goods 9 uses.
void serve(LoopbackServer &s)
{
    // The order is filled so that each block of the detail has something to draw. The two
    // after-sale cards differ in shape: 9001 carries an amount and points at item 2, while 9002
    // has an apply_amount, a description and pictures but no items. Note that sku_name is JSON
    // inside a string, and images is one string with commas.
    const QJsonObject order{
        {"id", 1001}, {"order_no", "SO202406011001"}, {"status", 1}, {"delivery_type", 2}, {"pay_status", 1},
        {"contact_name", "李先生"}, {"contact_phone", "13900001000"}, {"pickup_code", "2368"}, {"pickup_time", "明天下午"},
        {"pickup_point", QJsonObject{{"name", "暖阳猫舍"}, {"address", "良渚街道 8 号"}, {"hours", "10:00-19:00"}}},
        {"original_price", 498}, {"discount_price", 30}, {"member_price", 1}, {"coupon_price", 20}, {"coupon_name", "新人券"},
        {"point_price", 3}, {"use_point", 300}, {"pay_price", 445}, {"give_point", 44}, {"refund_status", 2}, {"refund_price", 39.9},
        {"created_at", "2024-06-01 10:12:00"}, {"paid_at", "2024-06-01 10:13:00"}, {"remark", "麻烦用纸箱装"},
        {"items", QJsonArray{QJsonObject{{"id", 1}, {"goods_name", "渴望 六种鱼 全猫粮"}, {"price", 458}, {"quantity", 1},
                                         {"total_amount", 458}, {"sku_name", "{\"规格\":\"5.4kg\"}"}},
                             QJsonObject{{"id", 2}, {"goods_name", "豆腐猫砂 原味"}, {"price", 39.9}, {"quantity", 1},
                                         {"total_amount", 39.9}, {"refunded_amount", 39.9}, {"refund_quantity", 1}}}},
        {"aftersales", QJsonArray{QJsonObject{{"id", 9001}, {"status", 3}, {"channel", "wechat"}, {"source", "buyer"},
                                              {"amount", 39.9}, {"reason", "少发了一件"}, {"created_at", "2024-06-01 12:00"},
                                              {"refunded_at", "2024-06-02 09:00"}, {"items", QJsonArray{QJsonObject{{"order_item_id", 2}, {"quantity", 1}}}}},
                                  QJsonObject{{"id", 9002}, {"status", 0}, {"type", 2}, {"source", "buyer"}, {"apply_amount", 20},
                                              {"description", "外箱压坏了"}, {"images", "a.jpg,b.jpg"}, {"created_at", "2024-06-02 08:00"}}}}};
    // The order sits one level down, under "order" within data; the goods answer below is nested
    // in the same way, with its skus beside it.
    s.on("GET", "/api/admin/orders/1001", ok(QJsonObject{{"order", order}}));
    // The code asked for is not looked at. The second row has just an id, a number and an amount,
    // so the picture also shows how a row looks when the contact, the summary and the times are
    // absent.
    s.on("GET", "/api/admin/orders/pickup/lookup",
         ok(QJsonArray{QJsonObject{{"id", 1001}, {"order_no", "SO202406011001"}, {"contact_name", "李先生"},
                                   {"contact_phone", "13900001000"}, {"total_amount", 445}, {"items_summary", "渴望 六种鱼 × 1;豆腐猫砂 × 1"},
                                   {"pickup_time", "明天下午"}, {"created_at", "2024-06-01 10:12:00"}},
                       QJsonObject{{"id", 1012}, {"order_no", "SO202406021012"}, {"total_amount", 39.5}}}));
    // The weight of 5500, the template 2 and the pick-up switch return in the form that the test
    // passes to the delivery dialog; change them in both places.
    s.on("GET", "/api/admin/goods/9",
         ok(QJsonObject{{"goods", QJsonObject{{"id", 9}, {"name", "渴望 六种鱼 全猫粮"}, {"status", 1}, {"is_recommended", 1},
                                              {"price", 458}, {"original_price", 498}, {"stock", 0}, {"sales_count", 37},
                                              {"description", "无谷配方,六种鱼。"}, {"images", QJsonArray{}},
                                              {"specs", QJsonArray{QJsonObject{{"name", "规格"}, {"values", QJsonArray{"1.8kg", "5.4kg"}}}}},
                                              {"weight", 5500}, {"pickup_enabled", true}, {"shipping_template_id", 2}}},
                        {"skus", QJsonArray{}}}));
    s.on("GET", "/api/admin/shipping/templates",
         ok(QJsonArray{QJsonObject{{"id", 1}, {"name", "江浙沪包邮"}, {"is_default", 1}},
                       QJsonObject{{"id", 2}, {"name", "按重量 · 全国"}, {"charge_type", 1}}}));
    s.on("GET", "/api/admin/pickup/settings", ok(QJsonObject{{"enabled", true}}));
    // The campaigns' times are counted from now, so that each stays in its group whatever day the
    // test runs: the first ends in 6 days, the second starts in 3, the rest ended 10 to 13 days
    // ago.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray campaigns;
    campaigns.append(QJsonObject{{"id", 1}, {"name", "春季特价"}, {"campaign_type", "cat_special_offer"}, {"is_active", true},
                                 {"end_time", now.addDays(6).toString(Qt::ISODate)},
                                 {"materials", QJsonArray{QJsonObject{{"cat_name", "团子"}}, QJsonObject{{"cat_name", "雪球"}}}},
                                 {"stats", QJsonObject{{"offer_view", 182}}}});
    campaigns.append(QJsonObject{{"id", 2}, {"name", "周年庆弹窗"}, {"campaign_type", "popup_ad"}, {"is_active", true},
                                 {"start_time", now.addDays(3).toString(Qt::ISODate)},
                                 {"materials", QJsonArray{QJsonObject{{"frequency", 1}, {"linkType", "goods"}}}}});
    // Four, because the folded card names the first three: one more is needed to show that the
    // list is cut. They get the ids 10 to 13 and the names 旧活动 1 to 旧活动 4.
    for (int i = 0; i < 4; ++i)
        campaigns.append(QJsonObject{{"id", 10 + i}, {"name", QStringLiteral("旧活动 %1").arg(i + 1)}, {"campaign_type", "litter_preview"},
                                     {"end_time", now.addDays(-10 - i).toString(Qt::ISODate)}});
    s.on("GET", "/api/admin/marketing/campaigns", ok(campaigns));
}

// The picture of `w`, saved; read what it shows from the answer.
Drawn save(QWidget *w, const QString &mode, const char *name)
{
    // The window is drawn once, and the file and the later checks both come from that drawing, so
    // a person sees the same picture the test has judged.
    Drawn shot(w);
    // The mode is part of the file name, as in dark-order-detail.png, so the light run does not
    // overwrite the dark one. A picture that cannot be written gives a warning and does not fail
    // the test.
    if (!shot.save(screenshotDir(QStringLiteral("shop")) + u'/' + mode + u'-' + QLatin1String(name) + QStringLiteral(".png")))
        qWarning("the picture %s was not saved", name);
    return shot;
}

} // namespace

// One slot run once per mode. Each screen has its own block, so its window is gone before the next
// is built, while the server and its answers serve all of them.
class TestShopShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screens()
    {
        QFETCH(QString, mode);
        // Applied before any window exists, so that every widget is built in the look it is
        // pictured in.
        AT::applyMode(mode);
        BackendFixture f;
        serve(f.server);
        {
            OverlayWindow win(WindowSetup{.size = QSize(1200, 1400), .themed = true});
            auto *detail = new OrderDetail(ViewParams{{"id", "1001"}}, &win.w);
            // Leaves a margin of 24 on every side of the 1200 by 1400 window: 24 + 1152 + 24 and
            // 24 + 1352 + 24. The other two views placed by hand follow the same sum.
            detail->setGeometry(24, 24, 1152, 1352);
            detail->show();
            // The card of the second after-sale can exist only once the order has been answered,
            // so waiting for it keeps the picture from showing a loading state.
            QTRY_VERIFY(detail->findChild<QWidget *>("refund_9002") && detail->findChild<QWidget *>("refund_9002")->isVisible());
            QVERIFY(settleFor(350)); // the fade-in
            const Drawn shot = save(&win.w, mode, "order-detail");
            // The items and the money side by side, 3 : 2.
            const QRectF items = shot.placeOf(u"商品清单"), money = shot.placeOf(u"金额明细");
            QVERIFY2(!items.isNull() && !money.isNull(), qPrintable(shot.wordsText()));
            // Equal tops mean that the two headings stand in one row; stacked columns would fail
            // here before the share is measured.
            QCOMPARE(items.top(), money.top());
            // The distance between the two headings' left edges against the whole width. A 3 : 2
            // split puts it near 3/5 = 0.6; the bounds leave room for gaps and padding, about 657
            // to 726 of the 1152 pixels.
            const qreal share = (money.left() - items.left()) / detail->width();
            QVERIFY2(share > 0.57 && share < 0.63, qPrintable(QString::number(share)));
            // Words from every block of the order: both items, the money lines with the coupon's
            // name, and the reason of each after-sale card. The paid amount 445 is drawn without
            // decimals.
            for (const char *words : {"渴望 六种鱼 全猫粮", "豆腐猫砂 原味", "实付", "¥445", "优惠券(新人券)", "少发了一件", "外箱压坏了"})
                QVERIFY2(shot.shows(QString::fromUtf8(words)), qPrintable(words + (u" not in "_qs + shot.wordsText())));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(900, 760), .themed = true, .activate = true});
            // Detached and not awaited, so that the test can go on to work the dialog while it is
            // open.
            async::detach(showPickupVerifyDialog(&win.w, [] {}));
            QTRY_VERIFY(win.inRoute<PickupVerifyDialog>());
            PickupVerifyDialog *dialog = win.inRoute<PickupVerifyDialog>();
            // A scan that names the first order. The wait below is for the second row, 1012, so
            // both are in the picture.
            dialog->field()->setText("pickup:SO202406011001:2368");
            dialog->search();
            QTRY_VERIFY(dialog->findChild<QWidget *>("pickup_row_1012"));
            QVERIFY(settleFor(350));
            const Drawn shot = save(&win.w, mode, "pickup-dialog");
            // The box is measured in the same drawing that was saved, with 520 as the width to
            // hold.
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, win.route()->view(), QSize(520, 0)));
            QVERIFY(shot.shows(u"SO202406021012"));
            // Closed while its window still stands; the window goes at the end of this block.
            win.route()->pop();
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(900, 1000), .themed = true, .activate = true});
            auto *detail = new GoodsDetail("9", true, &win.w);
            detail->setGeometry(24, 24, 852, 952);
            detail->show();
            // The delivery section is part of the loaded detail, so its presence tells that the
            // goods have been answered.
            QTRY_VERIFY(detail->findChild<QWidget *>("goodsDeliverySection"));
            QVERIFY(settleFor(350));
            QVERIFY(save(&win.w, mode, "goods-detail").shows(u"无谷配方,六种鱼。"));
            // The form is given by hand with the values served for goods 9: template 2, weight
            // 5500, pick-up on. The dialog's yes or no is of no interest here and is dropped.
            async::detach(GoodsDeliveryDialog::show(&win.w, "9", shop::FreightForm{2, 5500, true, {}}).then([](bool) {}));
            // The dialog may be open before its templates are there, so the wait also covers the
            // entry of template 2. The first half of the condition guards the second against a
            // null dialog.
            QTRY_VERIFY(win.inRoute<GoodsDeliveryDialog>() && win.inRoute<GoodsDeliveryDialog>()->findChild<QWidget *>("tpl_2"));
            QVERIFY(settleFor(350));
            const Drawn shot = save(&win.w, mode, "goods-delivery-dialog");
            QVERIFY(shot.shows(u"江浙沪包邮") && shot.shows(u"按重量 · 全国"));
            // An empty result is a pass; otherwise the result itself is printed as the failure's
            // text.
            QVERIFY2(seeThroughText(win.route()->view()).isEmpty(), qPrintable(seeThroughText(win.route()->view())));
            win.route()->pop();
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 900), .themed = true});
            auto *view = new CampaignsView(&win.w);
            view->setGeometry(24, 24, 952, 852);
            view->show();
            // The card of the ended campaigns has to be on screen, not merely built, before the
            // picture is taken.
            QTRY_VERIFY(view->findChild<QWidget *>("campaignsEnded") && view->findChild<QWidget *>("campaignsEnded")->isVisible());
            QVERIFY(settleFor(350));
            const Drawn shot = save(&win.w, mode, "campaigns");
            // Running, then not started, then the ended ones folded into one card naming the first three.
            const QRectF running = shot.placeOf(u"春季特价"), coming = shot.placeOf(u"周年庆弹窗"), ended = shot.placeOf(u"已结束 4 个");
            // A null rectangle means that the words were not found. This is ruled out first, as
            // the tops of missing words would say nothing about the order of the groups.
            QVERIFY2(!running.isNull() && !coming.isNull() && !ended.isNull(), qPrintable(shot.wordsText()));
            QVERIFY(running.top() < coming.top() && coming.top() < ended.top());
            QVERIFY2(shot.shows(u"旧活动 1、旧活动 2、旧活动 3"), qPrintable(shot.wordsText()));
            // The fourth is counted in 已结束 4 个 but not named, which tells the folded card from a
            // plain list.
            QVERIFY(!shot.shows(u"旧活动 4"));
        }
        // The mode is not tied to the fixture or to a window, so without this the light row would
        // leave its look to whatever runs next.
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestShopShots)

#include "test_shop_shots.moc"
