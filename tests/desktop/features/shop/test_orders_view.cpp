// The orders list and the order detail against the loopback service: the
// pick-up switch and the queries it changes, the detail shown from the row and
// then merged, the after-sales asked for only when they may exist.
#include "desktop/features/shop/order_detail.h"
#include "desktop/features/shop/orders_view.h"
#include "desktop/features/shop/pickup_verify.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/pieces/list_row.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace mewstead::test;

namespace {

Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// Compares the path only, not the method. The match is exact, so reads of /api/admin/orders/7 are
// not counted among those of the list at /api/admin/orders.
QList<RecordedRequest> requestsTo(const LoopbackServer &server, const QString &path)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : server.requests())
        if (r.path == path)
            out << r;
    return out;
}

// Visibility is judged relative to the view, so a chip hidden inside it is left out, while the
// chips of a view that is itself hidden would still count.
QStringList chipLabels(QWidget *view)
{
    QStringList out;
    for (QWidget *c : view->findChildren<QWidget *>("orderChip"))
        if (c->isVisibleTo(view))
            out << c->accessibleName();
    return out;
}

// Returns null when no visible chip has this label. Callers that tap the result must therefore be
// sure the chip is there, as pickupSwitch is after counting the chips.
QWidget *chip(QWidget *view, const QString &label)
{
    for (QWidget *c : view->findChildren<QWidget *>("orderChip"))
        if (c->accessibleName() == label && c->isVisibleTo(view))
            return c;
    return nullptr;
}

// Searches the whole tree below root, hidden labels included, and without regard to their place on
// screen. The tests therefore ask whether a text is contained, not where it stands.
QStringList texts(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Reads accessible names and ignores visibility, which lets aListBehindTheDetailFollowsIt check a
// list that has been hidden.
QStringList statuses(QWidget *list)
{
    QStringList out;
    for (QWidget *w : list->findChildren<QWidget *>("orderStatus"))
        out << w->accessibleName();
    return out;
}

// A shop with one order waiting for pick-up with the code 2368, which the
// verification finishes; the orders page and the order's detail side by side.
struct PickupShop {
    // Declared first and so destroyed last: the window, and with it the two views it owns, is gone
    // before the server they send requests to.
    BackendFixture f;
    // The handlers hold copies of this pointer, so the flag is shared between them and the test,
    // which can wait on it to learn that the POST has arrived.
    std::shared_ptr<bool> verified = std::make_shared<bool>(false);
    OverlayWindow win{WindowSetup{.size = QSize(1700, 900), .activate = true}};
    OrdersView *list = nullptr;
    OrderDetail *detail = nullptr;

    PickupShop()
    {
        // Builds the order anew for each answer: status 1 with delivery type 2 reads as 待自提, and
        // status 3 as 已完成 once the flag is set. The list, the detail and the lookup all use it and
        // so change together.
        const auto order = [v = verified] {
            return QJsonObject{{"id", 7}, {"order_no", "SO7"}, {"status", *v ? 3 : 1}, {"delivery_type", 2},
                               {"pickup_code", "2368"}, {"contact_name", "李先生"}, {"aftersales", QJsonArray{}}};
        };
        f.server.on("GET", "/api/admin/pickup/settings", ok(QJsonObject{{"enabled", true}}));
        f.server.on("GET", "/api/admin/orders", [order](const RecordedRequest &) { return ok(QJsonArray{order()}); });
        f.server.on("GET", "/api/admin/orders/7", [order](const RecordedRequest &) { return ok(QJsonObject{{"order", order()}}); });
        f.server.on("GET", "/api/admin/orders/pickup/lookup", [order, v = verified](const RecordedRequest &) {
            // Once verified, the order no longer turns up under its code, so looking up 2368 again
            // would find nothing.
            return ok(*v ? QJsonArray{} : QJsonArray{order()});
        });
        f.server.on("POST", "/api/admin/orders/7/pickup", [v = verified](const RecordedRequest &) {
            *v = true;
            return ok(QJsonObject{{"id", 7}, {"status", 3}});
        });
        // Both views are children of the window's widget, which deletes them; the pointers kept
        // here own nothing. The list takes x from 0 to 640 and the detail from 660 to 1680, so
        // clicks on one never hit the other.
        list = new OrdersView(&win.w);
        list->setGeometry(0, 0, 640, 900);
        list->show();
        detail = new OrderDetail(ViewParams{{"id", "7"}}, &win.w);
        detail->setGeometry(660, 0, 1020, 900);
        detail->show();
    }
    // Counts every read of the list since the shop was built, the first one included. Tests
    // compare it with a value noted earlier.
    int listReads() const { return requestsTo(f.server, "/api/admin/orders").size(); }
};

} // namespace

class TestOrdersView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only a JSON true turns pick-up on. The number 1 does not, although the goods record accepts
    // 1 for its own pickup field.
    void pickupSwitch_data()
    {
        QTest::addColumn<QJsonValue>("enabled");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("the number 1") << QJsonValue(1) << false;
        // A default QJsonValue is null, so the key is sent with the value null.
        QTest::newRow("missing") << QJsonValue() << false;
    }
    void pickupSwitch()
    {
        QFETCH(QJsonValue, enabled);
        QFETCH(bool, on);
        BackendFixture f;
        f.server.on("GET", "/api/admin/pickup/settings", ok(QJsonObject{{"enabled", enabled}}));
        f.server.on("GET", "/api/admin/orders",
                    ok(QJsonArray{QJsonObject{{"id", 1}, {"order_no", "SO1"}, {"status", 1}, {"pay_price", 99.5},
                                              {"product_count", 0}, {"created_at", "2024-03-02 10:00:00"}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800)});
        auto *view = new OrdersView(&win.w);
        view->resize(960, 760);
        view->show();
        QTRY_VERIFY(view->findChild<ListRowW *>("orderRow"));
        QTRY_COMPARE(requestsTo(f.server, "/api/admin/pickup/settings").size(), 1);
        QTRY_COMPARE(view->pickupOn(), on);
        // The seventh chip is 待自提, which exists for the user only while the shop offers pick-up;
        // the button that opens the verification follows the same setting.
        QTRY_COMPARE(chipLabels(view).size(), on ? 7 : 6);
        QCOMPARE(bool(view->findChild<QWidget *>("ordersPickupButton")), on);
        QCOMPARE(view->findChild<QLabel *>("orderAmount")->text(), u"¥99.50"_qs);
        // The title is made from the id, 1, and not from the order number SO1.
        QCOMPARE(view->findChild<ListRowW *>("orderRow")->property("title").toString(), u"订单 #1"_qs);

        QWidget *toShip = chip(view, u"待发货"_qs);
        QTRY_VERIFY(toShip->isVisible());
        // The chip itself is a container; the tap goes to the Clickable inside it.
        OverlayWindow::tap(toShip->findChild<Clickable *>());
        QTRY_COMPARE(requestsTo(f.server, "/api/admin/orders").size(), 2); // the switch alone keeps "全部" as it was
        const RecordedRequest last = requestsTo(f.server, "/api/admin/orders").last();
        QCOMPARE(last.queryValue("status"), u"1"_qs);
        QCOMPARE(last.queryValue("page_num"), u"1"_qs);
        QCOMPARE(last.queryValue("page_size"), u"20"_qs);
        // Paid orders to be shipped and those to be picked up share status 1. With pick-up on, the
        // two chips are told apart by delivery_type, 1 for shipping and 2 for pick-up; with it off
        // the parameter is left out altogether.
        QCOMPARE(last.hasQuery("delivery_type"), on);
        if (on) {
            QCOMPARE(last.queryValue("delivery_type"), u"1"_qs);
            OverlayWindow::tap(chip(view, u"待自提"_qs)->findChild<Clickable *>());
            QTRY_COMPARE(requestsTo(f.server, "/api/admin/orders").size(), 3);
            QCOMPARE(requestsTo(f.server, "/api/admin/orders").last().queryValue("delivery_type"), u"2"_qs);
        }
    }

    void aRowVerifiesAndTheListReloads()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/pickup/settings", ok(QJsonObject{{"enabled", true}}));
        // Order 7 has delivery type 2 and order 8 has none, though both have status 1. The verify
        // action must therefore depend on the delivery type as well as the status.
        f.server.on("GET", "/api/admin/orders",
                    ok(QJsonArray{QJsonObject{{"id", 7}, {"status", 1}, {"delivery_type", 2}, {"contact_name", "李先生"}},
                                  QJsonObject{{"id", 8}, {"status", 1}}}));
        f.server.on("POST", "/api/admin/orders/7/pickup", ok(QJsonObject{}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *view = new OrdersView(&win.w);
        view->resize(960, 760);
        view->show();
        QTRY_COMPARE(view->findChildren<ListRowW *>("orderRow").size(), 2);
        // Only the order that waits for pick-up offers it.
        QCOMPARE(view->findChildren<QWidget *>("orderRowVerify").size(), 1);
        QWidget *action = view->findChild<QWidget *>("orderRowVerify");
        OverlayWindow::tap(action);
        // The route can exist before its button is laid out, so the test waits first for the route
        // and its button, then for the button to be visible, and clicks only after that.
        QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(win.route()->findChild<QWidget *>("confirm")->isVisible());
        win.clickOn(win.route()->findChild<QWidget *>("confirm"));
        QTRY_COMPARE(requestsTo(f.server, "/api/admin/orders/7/pickup").size(), 1);
        // One refresh and one more read of the list, two in all, and that read starts from the
        // first page.
        QTRY_COMPARE(view->refreshCount(), 1);
        QTRY_COMPARE(requestsTo(f.server, "/api/admin/orders").size(), 2);
        QCOMPARE(requestsTo(f.server, "/api/admin/orders").last().queryValue("page_num"), u"1"_qs);
    }

    // 核销 in the pick-up dialog: the list reads again once (the dialog's callback and
    // the order's change come in one turn), and the order's detail beside it reloads.
    void theDialogsVerificationReachesListAndDetail()
    {
        PickupShop shop;
        QTRY_COMPARE(statuses(shop.list), QStringList{u"待自提"_qs});
        // The detail offers its own verify button at first. That it disappears later shows that
        // the change made in the dialog has reached it.
        QTRY_VERIFY(shop.detail->findChild<QWidget *>("orderVerify"));
        QWidget *open = shop.list->findChild<QWidget *>("ordersPickupButton");
        QTRY_VERIFY(open && open->isVisible());
        shop.win.clickOn(open);
        QTRY_VERIFY(shop.win.inRoute<PickupVerifyDialog>());
        PickupVerifyDialog *dialog = shop.win.inRoute<PickupVerifyDialog>();
        QTRY_VERIFY(dialog->field()->isVisible());
        // Typing the code and pressing Return looks the order up; the verify button appears only
        // with the order that was found.
        QTest::keyClicks(dialog->field(), "2368");
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QTRY_VERIFY(dialog->findChild<QWidget *>("pickupVerify") && dialog->findChild<QWidget *>("pickupVerify")->isVisible());
        // Noted just before the verification, so that reads caused by opening the page or the
        // dialog do not enter the count below.
        const int readsBefore = shop.listReads();
        shop.win.clickOn(dialog->findChild<QWidget *>("pickupVerify"));
        // It asks first: the confirmation stands over the dialog.
        QTRY_VERIFY(shop.win.routes().size() == 2 && shop.win.routes().last()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(shop.win.routes().last()->findChild<QWidget *>("confirm")->isVisible());
        shop.win.clickOn(shop.win.routes().last()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(dialog->findChild<QWidget *>("pickupDone"));
        // The pressed button is gone; the focus is back in the field, and Escape still closes.
        QTRY_COMPARE(shop.win.w.focusWidget(), static_cast<QWidget *>(dialog->field()));
        // The old code is selected, so typing the next customer's code replaces it without
        // clearing the field first.
        QCOMPARE(dialog->field()->selectedText(), u"2368"_qs);
        // Sent to whichever widget has the focus and not to the dialog directly: had the focus
        // stayed nowhere after the button vanished, Escape would have had no one to reach.
        QTest::keyClick(shop.win.w.focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!shop.win.route());
        QTRY_COMPARE(statuses(shop.list), QStringList{u"已完成"_qs});
        QTRY_VERIFY(!shop.detail->findChild<QWidget *>("orderVerify"));
        // Compared only after the list and the detail both show the new state. Two separate
        // refreshes, one for the callback and one for the order's change, would make this
        // readsBefore + 2.
        QCOMPARE(shop.listReads(), readsBefore + 1);
        QCOMPARE(shop.list->refreshCount(), 1);
        QCOMPARE(requestsTo(shop.f.server, "/api/admin/orders").last().queryValue("page_num"), u"1"_qs);
    }

    // The list kept behind the detail on the stage (hidden) follows a verification made in the detail.
    void aListBehindTheDetailFollowsIt()
    {
        PickupShop shop;
        QTRY_COMPARE(statuses(shop.list), QStringList{u"待自提"_qs});
        // Hidden, not deleted: the list keeps its place in the window and must go on listening for
        // changes to its orders.
        shop.list->hide();
        QWidget *verify = nullptr;
        QTRY_VERIFY((verify = shop.detail->findChild<QWidget *>("orderVerify")) && verify->isVisible());
        shop.win.clickOn(verify);
        QTRY_VERIFY(shop.win.route() && shop.win.route()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(shop.win.route()->findChild<QWidget *>("confirm")->isVisible());
        shop.win.clickOn(shop.win.route()->findChild<QWidget *>("confirm"));
        // The POST handler sets the flag, so from here on any fresh read answers with status 3.
        QTRY_VERIFY(*shop.verified);
        QTRY_COMPARE(statuses(shop.list), QStringList{u"已完成"_qs});
        QTRY_VERIFY(!shop.detail->findChild<QWidget *>("orderVerify"));
        QCOMPARE(shop.list->refreshCount(), 1);
    }

    // An order of 11,000 goods builds the rows in sight, whether a scroll area holds the detail
    // (the stage) or not (laid out bare, once Qt's painting of 110,000 siblings ran out of stack);
    // scrolled to its end, the last goods are there.
    void aLongOrderBuildsOnlyWhatIsInView_data()
    {
        QTest::addColumn<bool>("inScrollArea");
        QTest::newRow("in a scroll area") << true;
        QTest::newRow("bare") << false;
    }
    void aLongOrderBuildsOnlyWhatIsInView()
    {
        QFETCH(bool, inScrollArea);
        QJsonArray items;
        // The names are numbered from 0, so the last of the 11,000 goods is 猫粮 10999, the text
        // looked for after scrolling.
        for (int i = 0; i < 11'000; ++i)
            items.append(QJsonObject{{"goods_name", QStringLiteral("猫粮 %1").arg(i)}, {"price", 10}, {"quantity", 1},
                                     {"total_amount", 10}});
        const QJsonObject order{{"id", 9}, {"order_no", "SO9"}, {"status", 1}, {"items", items}};
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        // The body is created without a parent and with a callback that does nothing. Each branch
        // below hands it to an owner: setWidget gives it to the scroll area, setParent to the
        // window.
        QWidget *body = orderDetailBody(order, [] {});
        QScrollArea *stage = nullptr;
        if (inScrollArea) {
            stage = new QScrollArea(&win.w);
            // Lets the scroll area fit the body to its viewport; otherwise the body would keep a
            // size of its own.
            stage->setWidgetResizable(true);
            stage->setWidget(body);
            stage->resize(1060, 860);
            stage->show();
        } else {
            body->setParent(&win.w);
            body->resize(1060, 860);
            // setParent leaves a widget hidden, so it has to be shown explicitly after the move.
            body->show();
        }
        QTRY_VERIFY(body->findChild<QWidget *>("orderItemRow"));
        // Rendering into a pixmap forces the whole body to be painted right here, so trouble with
        // painting shows at this line and not in some later event.
        QVERIFY(body->grab().width() > 0);
        const auto rows = [body] { return body->findChildren<QWidget *>("orderItemRow"); };
        // An area 860 pixels high needs far fewer than 60 rows. On failure the message gives the
        // number that was really built.
        QVERIFY2(rows().size() < 60, qPrintable(QString::number(rows().size())));
        QVERIFY(texts(body).contains(u"11000 项"_qs));
        auto *goods = body->findChild<QScrollArea *>("orderGoodsScroll");
        QVERIFY(goods);
        // The goods have a scroll area of their own inside the body, in both rows of the table,
        // and that is the one to move, not the outer stage.
        goods->verticalScrollBar()->setValue(goods->verticalScrollBar()->maximum());
        QTRY_VERIFY(texts(body).contains(u"猫粮 10999"_qs));
        // Twice the first bound, which leaves room for rows from the top that are still alive
        // beside those built for the end.
        QVERIFY(rows().size() < 120);
    }

    void detailFromTheRowThenMerged()
    {
        BackendFixture f;
        // The answer is held back until the test completes it, which gives time to check what the
        // detail shows from the row alone.
        auto pending = std::make_shared<DeferredAnswer>();
        f.server.on("GET", "/api/admin/orders/7", Answer::later(pending));
        f.server.on("GET", "/api/admin/aftersales",
                    ok(QJsonArray{QJsonObject{{"id", 1}, {"order_id", 7}, {"status", 1}, {"amount", 5}},
                                  QJsonObject{{"id", 2}, {"order_id", 8}, {"status", 1}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        const QJsonObject row{{"id", 7}, {"order_no", "SO7"}, {"status", 3}, {"receiver_name", "李先生"}};
        auto *detail = new OrderDetail(ViewParams{{"id", "7"}, {"no", "SO7"}, {"order", row}}, &win.w);
        detail->resize(1060, 860);
        detail->show();
        QTRY_VERIFY(detail->box()->content());
        QVERIFY(texts(detail).contains(u"这单没有商品明细,可能是线下成交后补录的。"_qs));
        QCOMPARE(detail->findChild<QLabel *>("orderHeading")->text(), u"SO7"_qs);
        // The request must have reached the handler before its answer is completed. The checks
        // above ran without any answer, so the heading SO7 came from the row.
        QTRY_VERIFY(pending->isAttached());
        // The order inside has no order_no, so the merge must keep the row's. The "items" beside
        // it is a stray text and must not displace the list within the order. The SKU name is JSON
        // text of which only the value, 6L, is shown.
        pending->complete(ok(QJsonObject{
            {"order", QJsonObject{{"id", 7}, {"status", 3}, {"remark", "轻放"},
                                  {"items", QJsonArray{QJsonObject{{"goods_name", "猫砂"}, {"price", 10}, {"quantity", 2},
                                                                   {"total_amount", 20}, {"sku_name", "{\"规格\":\"6L\"}"}}}}}},
            {"items", "oops"}}));
        QTRY_VERIFY(detail->findChild<QWidget *>("orderItemRow"));
        QTRY_VERIFY(detail->findChild<QWidget *>("refund_1"));
        // The service returned a record of order 8 as well, although it was asked for order 7, so
        // the detail has to filter by order_id itself.
        QVERIFY(!detail->findChild<QWidget *>("refund_2"));
        const QStringList shown = texts(detail);
        QVERIFY(shown.contains(u"6L"_qs));
        QVERIFY(shown.contains(u"轻放"_qs));
        QVERIFY(shown.contains(u"SO7"_qs)); // the row's number stays under the merged order
        const QList<RecordedRequest> asked = requestsTo(f.server, "/api/admin/aftersales");
        QCOMPARE(asked.size(), 1);
        // The query carries both the id and the order number, the latter known only from the row,
        // since the answer left it out.
        QCOMPARE(asked.first().queryValue("order_id"), u"7"_qs);
        QCOMPARE(asked.first().queryValue("keyword"), u"SO7"_qs);
    }

    void detailAnswers_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("aftersaleStatus");
        QTest::addColumn<int>("aftersaleRequests");
        QTest::addColumn<QString>("heading");
        QTest::newRow("unpaid asks for no after-sales") << QJsonObject{{"id", 7}, {"status", 0}} << 200 << 0 << "订单 #7";
        QTest::newRow("carried after-sales are not asked for")
            << QJsonObject{{"id", 7}, {"status", 3}, {"after_sales", QJsonArray{QJsonObject{{"id", 3}}}}} << 200 << 0
            << "订单 #7";
        // The failed read is asked for once and does not spoil the detail: the content and heading
        // appear as they do for the other rows.
        QTest::newRow("a failed after-sales read") << QJsonObject{{"id", 7}, {"status", 3}} << 500 << 1 << "订单 #7";
        // An id that is no number becomes 0, hence 订单 #0 although the page was opened for 7. An
        // unreadable status asks for no after-sales, just as an unpaid order does.
        QTest::newRow("malformed")
            << QJsonObject{{"id", "x"}, {"status", "?"}, {"items", "oops"}, {"refunds", "[1"}, {"pickup_point", 3},
                           {"created_at", QJsonArray{}}, {"delivery_type", QJsonObject{}}, {"sku_name", 5}}
            << 200 << 0 << "订单 #0";
    }
    void detailAnswers()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, aftersaleStatus);
        QFETCH(int, aftersaleRequests);
        QFETCH(QString, heading);
        BackendFixture f;
        // The order is sent without the "order" wrapper. With no row to fall back on, the detail
        // takes the data itself as the order; anAnswerWithoutOrderKeepsTheRow shows the other
        // case.
        f.server.on("GET", "/api/admin/orders/7", ok(answer));
        f.server.on("GET", "/api/admin/aftersales",
                    aftersaleStatus == 200 ? ok(QJsonArray{}) : Answer::status(aftersaleStatus));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        auto *detail = new OrderDetail(ViewParams{{"id", "7"}}, &win.w);
        detail->resize(1060, 860);
        detail->show();
        QTRY_VERIFY(detail->box()->content());
        QCOMPARE(detail->findChild<QLabel *>("orderHeading")->text(), heading);
        // Compared without waiting: by the time the content is there, the after-sales request must
        // already have been sent, or not be coming.
        QCOMPARE(requestsTo(f.server, "/api/admin/aftersales").size(), aftersaleRequests);
    }

    // An item's unit price and line are read as the goods sum reads them: "price_fen" before
    // "price", the line from the unit price when no total comes; an amount too large shows so.
    void itemPricesReadAsTheGoodsSum()
    {
        BackendFixture f;
        // The first item has 1000 fen, which is ¥10, and no total, so its line is 10 × 11000 =
        // 110000. The second has no quantity, which reads as 1, and amounts of 1e308 that cannot
        // be shown.
        const QJsonArray items{QJsonObject{{"goods_name", "猫砂"}, {"price_fen", 1000}, {"quantity", 11000}},
                               QJsonObject{{"goods_name", "冻干"}, {"price", 1e308}, {"total_amount", 1e308}}};
        f.server.on("GET", "/api/admin/orders/7", ok(QJsonObject{{"order", QJsonObject{{"id", 7}, {"status", 0}, {"items", items}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        auto *detail = new OrderDetail(ViewParams{{"id", "7"}}, &win.w);
        detail->resize(1060, 860);
        detail->show();
        QTRY_COMPARE(detail->findChildren<QWidget *>("orderItemRow").size(), 2);
        const QList<QWidget *> rows = detail->findChildren<QWidget *>("orderItemRow");
        const QStringList first = texts(rows.at(0)), second = texts(rows.at(1));
        QVERIFY2(first.contains(u"¥10 × 11000"_qs) && first.contains(u"¥110000"_qs), qPrintable(first.join(u" | ")));
        QVERIFY2(second.contains(u"金额过大,无法显示 × 1"_qs) && second.contains(u"金额过大,无法显示"_qs),
                 qPrintable(second.join(u" | ")));
        // One amount that is too large makes the whole sum too large; the sum must not quietly
        // fall back to the ¥110000 of the first item.
        QCOMPARE(detail->findChild<QWidget *>("orderMoney_goods")->findChild<QLabel *>("orderMoneyValue")->text(),
                 u"金额过大,无法显示"_qs);
    }

    // Goods sent as a list or as its JSON text are one list: the same rows, the same count, the
    // same goods sum.
    void goodsAsAListOrItsText_data()
    {
        QTest::addColumn<bool>("asText");
        QTest::newRow("list") << false;
        QTest::newRow("JSON text") << true;
    }
    void goodsAsAListOrItsText()
    {
        QFETCH(bool, asText);
        BackendFixture f;
        const QJsonArray items{QJsonObject{{"goods_name", "猫砂"}, {"price", 10}, {"quantity", 2}, {"total_amount", 20}},
                               QJsonObject{{"goods_name", "冻干"}, {"price", 5}, {"quantity", 1}, {"total_amount", 5}}};
        // toJson writes indented text by default, so the reader also has to cope with line breaks
        // and spaces around the values.
        const QJsonValue sent = asText ? QJsonValue(QString::fromUtf8(QJsonDocument(items).toJson())) : QJsonValue(items);
        f.server.on("GET", "/api/admin/orders/7", ok(QJsonObject{{"order", QJsonObject{{"id", 7}, {"status", 0}, {"items", sent}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        auto *detail = new OrderDetail(ViewParams{{"id", "7"}}, &win.w);
        detail->resize(1060, 860);
        detail->show();
        QTRY_VERIFY(detail->findChild<QWidget *>("orderMoney_goods"));
        QCOMPARE(detail->findChildren<QWidget *>("orderItemRow").size(), 2);
        QVERIFY(texts(detail).contains(u"2 项"_qs));
        QVERIFY(!texts(detail).contains(u"这单没有商品明细,可能是线下成交后补录的。"_qs));
        // The sum of the two totals, 20 + 5. Reading the text form wrongly would lose the rows,
        // the count of 2 项 or this amount.
        QCOMPARE(detail->findChild<QWidget *>("orderMoney_goods")->findChild<QLabel *>("orderMoneyValue")->text(), u"¥25"_qs);
    }

    void anAnswerWithoutOrderKeepsTheRow()
    {
        BackendFixture f;
        // A different number under the same id: had the answer been merged into the row, the
        // heading would turn to OTHER.
        f.server.on("GET", "/api/admin/orders/7", ok(QJsonObject{{"id", 7}, {"order_no", "OTHER"}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        const QJsonObject row{{"id", 7}, {"order_no", "SO7"}, {"status", 0}};
        auto *detail = new OrderDetail(ViewParams{{"id", "7"}, {"order", row}}, &win.w);
        detail->resize(1060, 860);
        detail->show();
        QTRY_VERIFY(detail->box()->content());
        QTRY_COMPARE(requestsTo(f.server, "/api/admin/orders/7").size(), 1);
        // The heading already says SO7 from the row, so comparing it too early would pass for the
        // wrong reason. The test waits for the request, then for the reload to be counted, then
        // for the box to be settled again.
        QTRY_COMPARE(detail->reloads(), 1);
        QTRY_VERIFY(detail->box()->phase() == AsyncBoxBase::Phase::Shown);
        QCOMPARE(detail->findChild<QLabel *>("orderHeading")->text(), u"SO7"_qs);
    }

    void verifyingFromTheDetailReloadsIt()
    {
        BackendFixture f;
        auto verified = std::make_shared<bool>(false);
        f.server.on("GET", "/api/admin/orders/7", [verified](const RecordedRequest &) {
            // The code is text with a leading zero, and the badge must show all four characters;
            // read as a number it would become 417.
            return ok(QJsonObject{{"order", QJsonObject{{"id", 7}, {"status", *verified ? 3 : 1}, {"delivery_type", 2},
                                                        {"pickup_code", "0417"}, {"aftersales", QJsonArray{}}}}});
        });
        f.server.on("POST", "/api/admin/orders/7/pickup", [verified](const RecordedRequest &) {
            *verified = true;
            // The answer says nothing about the order, so the new status can only come from a
            // second read of it, which is counted below.
            return ok(QJsonObject{});
        });
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900), .activate = true});
        auto *detail = new OrderDetail(ViewParams{{"id", "7"}}, &win.w);
        detail->resize(1060, 860);
        detail->show();
        QTRY_VERIFY(detail->findChild<QWidget *>("orderVerify"));
        QCOMPARE(detail->findChild<QLabel *>("pickupCodeBadge")->text(), u"0417"_qs);
        QWidget *verify = detail->findChild<QWidget *>("orderVerify");
        QTRY_VERIFY(verify->isVisible());
        win.clickOn(verify);
        QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(win.route()->findChild<QWidget *>("confirm")->isVisible());
        win.clickOn(win.route()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(*verified);
        QTRY_COMPARE(requestsTo(f.server, "/api/admin/orders/7").size(), 2);
        QTRY_VERIFY(!detail->findChild<QWidget *>("orderVerify")); // done: nothing to verify
        // The order to verify is named by the path alone; the POST carries no body.
        QVERIFY(requestsTo(f.server, "/api/admin/orders/7/pickup").first().body.isEmpty());
    }

    void aRefusedIdSendsNothing()
    {
        BackendFixture f;
        OverlayWindow win(WindowSetup{.size = QSize(1100, 900)});
        // In a URL path ".." stands for the parent segment, so used as an id it would no longer
        // point at an order. The detail goes to its failed state without asking.
        auto *detail = new OrderDetail(ViewParams{{"id", ".."}}, &win.w);
        detail->resize(1060, 860);
        detail->show();
        QTRY_COMPARE(detail->box()->phase(), AsyncBoxBase::Phase::Failed);
        // Checks the requests to every path, so neither the order nor its after-sales may have
        // been asked for.
        QVERIFY(f.server.requests().isEmpty());
    }
};
// Registers the class with the test runner. As it carries Q_OBJECT in a .cpp file, its own moc
// file has to follow at the end.
MEWSTEAD_TEST(TestOrdersView)

#include "test_orders_view.moc"
