// The goods detail and its delivery settings against the loopback service:
// the switches and what they send, the delivery dialog's units, choices and
// refusals, and the whole update body as it goes out.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/shop/goods_delivery.h"
#include "desktop/features/shop/goods_view.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/settings/pt_row.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QAccessible>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace mewstead::test;

namespace {

// Wraps a payload in the envelope with code 0 that the succeeding cases answer with. A refusal is
// built by hand instead, with code 1, a message and status 400, as in toggleFailures.
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// The service's answer as bytes, so that its number forms reach the reader.
Answer okBytes(const QByteArray &data)
{
    // The bytes are spliced in as they stand, so data must be valid JSON by itself. Built through
    // QJsonObject, a price of 12.0 would be written as 12, and the delivery test could not check
    // that "12.0" survives the round trip.
    return Answer::bytes("{\"code\":0,\"data\":" + data + "}", "application/json");
}

// Method and path must both match exactly. The result is a copy of what has arrived so far, so a
// test that expects a request calls this inside QTRY_COMPARE, which evaluates it again until the
// count fits.
QList<RecordedRequest> requestsTo(const LoopbackServer &server, const QByteArray &method, const QString &path)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : server.requests())
        if (r.method == method && r.path == path)
            out << r;
    return out;
}

// Looks the widget up on each call, so it also finds one built anew after a reload. A missing
// widget gives an empty string, which makes the comparison fail instead of dereferencing null.
QString accessible(QWidget *root, const char *name)
{
    auto *w = root ? root->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
    return w ? w->accessibleName() : QString();
}

// The window is declared first because the constructor parents the detail to it, and the window's
// widget then owns the detail. Tests declare the BackendFixture before this struct: locals are
// destroyed in reverse, so the detail goes before the server it talks to.
struct Detail {
    OverlayWindow win{WindowSetup{.size = QSize(900, 900), .activate = true}};
    GoodsDetail *detail;
    ToastLog *log;
    // The default id matches the paths ending in /goods/9 that the tests register; another id
    // needs handlers of its own.
    explicit Detail(const QString &id = QStringLiteral("9"))
    {
        detail = new GoodsDetail(id, true, &win.w);
        detail->resize(860, 860);
        detail->show();
        log = new ToastLog(win.host()->toastLayer());
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot it is named after, which then runs once per row and reads its
// values with QFETCH.
class TestGoodsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takingOffSale()
    {
        BackendFixture f;
        // Both handlers capture this pointer by value and so share one flag. The PUT clears it,
        // and the next GET reports status 0, as a service that stored the change would.
        auto onSale = std::make_shared<bool>(true);
        f.server.on("GET", "/api/admin/goods/9", [onSale](const RecordedRequest &) {
            // Images and specs come as JSON text, not as lists. The specs hold three entries of
            // different worth: a full one, a bare number and an empty map.
            return ok(QJsonObject{{"goods", QJsonObject{{"id", 9}, {"name", "猫砂"}, {"status", *onSale ? 1 : 0},
                                                        {"price", 12.5}, {"stock", 0}, {"images", "[\"a.jpg\", \"b.jpg\"]"},
                                                        {"specs", "[{\"name\": \"口味\", \"values\": [\"鸡\", \"鱼\"]}, 3, {}]"}}}});
        });
        f.server.on("PUT", "/api/admin/goods/9/status", [onSale](const RecordedRequest &) {
            *onSale = false;
            return ok(QJsonObject{});
        });
        Detail d;
        QTRY_VERIFY(d.detail->box()->content());
        QCOMPARE(d.detail->findChildren<NetImg *>("goodsImage").size(), 2);
        QStringList specs;
        for (QLabel *l : d.detail->findChildren<QLabel *>("goodsSpecValues"))
            specs << l->text();
        // The number 3 is skipped, while the empty map still gets a row with no values: three
        // entries in, two labels out.
        QCOMPARE(specs, (QStringList{u"鸡 / 鱼"_qs, QString()}));
        QVERIFY(!d.detail->findChild<QWidget *>("goodsDeliverySection")); // no "pickup_enabled"
        // Starts as false, so the check below also fails when no figure is named 库存. The record's
        // stock of 0 is what raises the alert.
        bool stockAlert = false;
        for (QLabel *figure : d.detail->findChildren<QLabel *>("goodsFigure"))
            if (figure->accessibleName() == u"库存")
                stockAlert = figure->property("alert").toBool();
        QVERIFY(stockAlert);
        // The button names what a click will do, not the present state: goods with status 1 offer
        // 下架. After the click the two texts part ways, the button saying 上架 and the state 下架.
        QCOMPARE(accessible(d.detail, "goodsStatusButton"), u"下架"_qs);

        QWidget *button = d.detail->findChild<QWidget *>("goodsStatusButton");
        QTRY_VERIFY(button->isVisible());
        d.win.clickOn(button);
        QTRY_COMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/status").size(), 1);
        QCOMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/status").first().json(), QJsonValue(QJsonObject{{"status", 0}}));
        QTRY_VERIFY(d.log->shown.contains(u"已下架"_qs));
        QTRY_COMPARE(accessible(d.detail, "goodsStatusButton"), u"上架"_qs);
        QCOMPARE(accessible(d.detail, "goodsState"), u"下架"_qs);
    }

    // While one switch's request runs both switches rest: a click on the other sends nothing, and
    // both come back once the answer is in.
    void theSwitchesRestWhileOneRuns()
    {
        BackendFixture f;
        // Here the record is the data itself, without the "goods" wrapper used in takingOffSale;
        // the detail reads both forms.
        f.server.on("GET", "/api/admin/goods/9", ok(QJsonObject{{"id", 9}, {"name", "猫砂"}, {"status", 1}, {"is_recommended", 1}}));
        // The delay keeps the request in flight for 400 ms, the time in which the test must see
        // both switches at rest and click the second one.
        f.server.on("PUT", "/api/admin/goods/9/status", ok(QJsonObject{}).delayed(400));
        Detail d;
        QTRY_VERIFY(d.detail->box()->content());
        QWidget *status = d.detail->findChild<QWidget *>("goodsStatusButton");
        QTRY_VERIFY(status && status->isVisible());
        QVERIFY(status->property("enabled").toBool());
        d.win.clickOn(status);
        QTRY_VERIFY(d.detail->busy());
        QWidget *reco = nullptr;
        // The lookup stands inside the macro, so every retry fetches the button again and reco
        // ends up pointing at the one that passed the check.
        QTRY_VERIFY((reco = d.detail->findChild<QWidget *>("goodsRecoButton")) && !reco->property("enabled").toBool());
        QVERIFY(!d.detail->findChild<QWidget *>("goodsStatusButton")->property("enabled").toBool());
        // The button must be on screen before it is clicked, otherwise the count of 0 below would
        // prove nothing about a resting switch.
        QTRY_VERIFY(reco->isVisible());
        d.win.clickOn(reco);
        // Counting waits until the first request is over, so a click that was merely held back and
        // sent afterwards has a chance to show up.
        QTRY_VERIFY(!d.detail->busy());
        QCOMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/recommended").size(), 0);
        QTRY_VERIFY(d.detail->findChild<QWidget *>("goodsRecoButton")->property("enabled").toBool());
    }

    void toggleFailures_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("toast");
        QTest::newRow("the service refuses") << false << "操作失败:库存锁定中";
        // The toast has the same prefix as a refusal by the service, but the reason comes from the
        // client: this row expects no request at all.
        QTest::newRow("read-only") << true << "操作失败:只读账号,无编辑权限";
    }
    void toggleFailures()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, toast);
        BackendFixture f;
        f.server.on("GET", "/api/admin/goods/9", ok(QJsonObject{{"id", 9}, {"is_recommended", 1}}));
        f.server.on("PUT", "/api/admin/goods/9/recommended", Answer::json(QJsonObject{{"code", 1}, {"message", "库存锁定中"}}, 400));
        Detail d;
        QTRY_VERIFY(d.detail->box()->content());
        QCOMPARE(accessible(d.detail, "goodsRecoButton"), u"取消推荐"_qs);
        // Switched on only after the detail has loaded, so the row tests the toggle alone and not
        // the reading of the record.
        Backend::setReadOnly(readOnly);
        d.detail->toggleReco(true);
        QTRY_VERIFY(!d.log->shown.isEmpty());
        // Set back before the comparisons: a failing QCOMPARE returns from the test at once, and
        // the setting, reached through a static call, would stay on for the tests after it.
        Backend::setReadOnly(false);
        QCOMPARE(d.log->shown.last(), toast);
        QCOMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/recommended").size(), readOnly ? 0 : 1);
        QVERIFY(!d.detail->busy());
        // A failed toggle does not reload the detail; the epoch would be 1 after a reload, as the
        // delivery test shows.
        QCOMPARE(d.detail->epoch(), 0);
    }

    void malformedRecords_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not a map") << QByteArray("[1, 2]");
        QTest::newRow("odd values")
            << QByteArray("{\"goods\": {\"name\": 5, \"images\": \"oops\", \"specs\": {\"a\": 1}, \"price\": \"¥\","
                          " \"stock\": \"x\", \"pickup_enabled\": {}, \"weight\": [1], \"shipping_template_id\": \"seven\"},"
                          " \"skus\": 3}");
    }
    // Both answers carry code 0, so only the shape of the data is wrong. The detail must still
    // bring up content, and images given as the text "oops" count as no pictures.
    void malformedRecords()
    {
        QFETCH(QByteArray, data);
        BackendFixture f;
        f.server.on("GET", "/api/admin/goods/9", okBytes(data));
        Detail d;
        QTRY_VERIFY(d.detail->box()->content());
        QVERIFY(d.detail->findChildren<NetImg *>("goodsImage").isEmpty());
    }

    void deliverySectionAndDialog()
    {
        BackendFixture f;
        // Sent as bytes to keep 12.0. The weight is in grams, so 1500 reads as 1.5 千克 on the page.
        // Template 7 is absent from the list registered below, which leaves "template_name" as the
        // source of its name.
        const QByteArray record = "{\"goods\": {\"id\": 9, \"name\": \"猫砂\", \"price\": 12.0, \"stock\": 3, \"images\": [],"
                                  " \"is_multi_spec\": 0, \"weight\": 1500, \"pickup_enabled\": 1, \"shipping_template_id\": 7,"
                                  " \"template_name\": \"旧模板\"}, \"skus\": []}";
        f.server.on("GET", "/api/admin/goods/9", okBytes(record));
        f.server.on("GET", "/api/admin/shipping/templates",
                    ok(QJsonArray{QJsonObject{{"id", 1}, {"name", "按重量"}, {"charge_type", 1}, {"is_default", 1}}}));
        f.server.on("GET", "/api/admin/pickup/settings", ok(QJsonObject{{"enabled", false}}));
        f.server.on("PUT", "/api/admin/goods/9/update", ok(QJsonObject{}));
        Detail d;
        QTRY_VERIFY(d.detail->findChild<QWidget *>("goodsDeliverySection"));
        QStringList values;
        for (QLabel *l : d.detail->findChildren<QLabel *>("deliveryValue"))
            values << l->text();
        QCOMPARE(values, (QStringList{u"旧模板"_qs, u"1.5 千克"_qs, u"能到店自提"_qs}));

        QWidget *edit = d.detail->findChild<QWidget *>("deliveryEdit");
        QTRY_VERIFY(edit->isVisible());
        d.win.clickOn(edit);
        QTRY_VERIFY(d.win.inRoute<GoodsDeliveryDialog>());
        GoodsDeliveryDialog *dialog = d.win.inRoute<GoodsDeliveryDialog>();
        QCOMPARE(dialog->unit(), u"kg"_qs);
        QCOMPARE(dialog->weightField()->text(), u"1.5"_qs);
        // The templates arrive by a request of their own, hence the wait. Template 7 is offered
        // and chosen although the list holds only template 1, so opening the dialog does not
        // quietly change the goods' template.
        QTRY_VERIFY(dialog->findChild<QWidget *>("tpl_7"));
        QVERIFY(dialog->findChild<QWidget *>("tpl_7")->property("chosen").toBool());
        QCOMPARE(dialog->findChild<QLabel *>("deliveryTemplateNote")->text(), u"这个模板已经不在了,保存会照旧带着它。"_qs);
        QTRY_COMPARE(dialog->findChild<QLabel *>("deliveryPickupLine")->text(),
                     u"店里还没开到店自提,开了以后买家才看得到这一项。"_qs);

        // Changing the unit rewrites the text, 1.5 kg to 1500 g, but not the weight meant, so no
        // field may count as touched.
        dialog->switchUnit("g");
        QCOMPARE(dialog->weightField()->text(), u"1500"_qs);
        QVERIFY(dialog->touched().isEmpty());
        // Emptying the weight is a change: it goes out as 0.
        dialog->weightField()->selectAll();
        // A key press edits the field as a user would; setText would emit textChanged but not
        // textEdited.
        QTest::keyClick(dialog->weightField(), Qt::Key_Backspace);
        QVERIFY(dialog->touched().contains("weight"));
        // The vanished template leaves the shop's default, which charges by weight: a hint, not a block.
        QCOMPARE(dialog->findChild<QLabel *>("deliveryWeightLine")->text(), u"「按重量」按重量算运费,这件商品要填重量"_qs);
        QVERIFY(dialog->findChild<QWidget *>("deliverySave")->property("enabled").toBool());
        dialog->save();
        QTRY_COMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/update").size(), 1);
        // Compared as bytes, since a parsed QJsonObject would lose the order of the keys and the
        // number forms. The price goes out as the text "12.0", the empty image list as the text
        // "[]", absent fields as null except sort, which becomes 0, and a pickup value of 1 as
        // true.
        QCOMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/update").first().body,
                 QByteArray("{\"name\":\"猫砂\",\"price\":\"12.0\",\"original_price\":null,\"cost_price\":null,\"stock\":3,"
                            "\"images\":\"[]\",\"description\":null,\"category_id\":null,\"sort\":0,\"is_multi_spec\":0,"
                            "\"specs\":null,\"rich_content\":null,\"shipping_template_id\":7,\"weight\":0,\"pickup_enabled\":true}"));
        QTRY_VERIFY(d.log->shown.contains(u"运费与配送已保存"_qs));
        QTRY_VERIFY(!d.win.route());
        QTRY_COMPARE(d.detail->epoch(), 1); // the detail reloads
    }

    void thePickupSwitchFollowsTheClick_data()
    {
        QTest::addColumn<bool>("start");
        QTest::newRow("on, clicked off") << true;
        QTest::newRow("off, clicked on") << false;
    }
    void thePickupSwitchFollowsTheClick()
    {
        QFETCH(bool, start);
        BackendFixture f;
        f.server.on("GET", "/api/admin/goods/9",
                    okBytes(QByteArray("{\"id\": 9, \"name\": \"猫砂\", \"price\": 12, \"pickup_enabled\": ")
                            + (start ? "true" : "false") + "}"));
        f.server.on("GET", "/api/admin/shipping/templates", ok(QJsonArray{}));
        f.server.on("GET", "/api/admin/pickup/settings", ok(QJsonObject{{"enabled", true}}));
        f.server.on("PUT", "/api/admin/goods/9/update", ok(QJsonObject{}));
        OverlayWindow win(WindowSetup{.activate = true});
        // The dialog's result is not needed here, so the task is detached and its bool dropped.
        // The third member of the form is the pickup state the switch starts from; the test checks
        // that below.
        async::detach(GoodsDeliveryDialog::show(&win.w, "9", shop::FreightForm{{}, {}, start, {}}).then([](bool) {}));
        QTRY_VERIFY(win.inRoute<GoodsDeliveryDialog>());
        GoodsDeliveryDialog *dialog = win.inRoute<GoodsDeliveryDialog>();
        auto *toggle = dialog->findChild<PtSwitch *>("deliveryPickup");
        QTRY_VERIFY(toggle->isVisible());
        QCOMPARE(toggle->value(), start);
        win.clickOn(toggle);
        // The dialog's value, the switch and its accessible state must agree right after the
        // click. Only the knob is given time, since it moves gradually between 0 for off and 1 for
        // on.
        QCOMPARE(dialog->pickup(), !start);
        QCOMPARE(toggle->value(), !start);
        QCOMPARE(QAccessible::queryAccessibleInterface(toggle)->state().checked, !start);
        const qreal end = start ? 0 : 1;
        QTRY_VERIFY(qAbs(toggle->knobPosition() - end) < 0.01); // the knob goes over
        QWidget *save = dialog->findChild<QWidget *>("deliverySave");
        QTRY_VERIFY(save->isVisible());
        win.clickOn(save);
        QTRY_COMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/update").size(), 1);
        // The value must be a JSON boolean: a QJsonValue holding 1 or 0 would not equal one
        // holding true or false.
        QCOMPARE(requestsTo(f.server, "PUT", "/api/admin/goods/9/update").first().json().toObject().value("pickup_enabled"),
                 QJsonValue(!start));
        QTRY_VERIFY(!win.route());
    }

    // The peek's switch reaches the goods page beside it: the list's row takes the
    // new state in place, and the page's own detail of the item reads it again.
    void aToggleInThePeekReachesThePage()
    {
        BackendFixture f;
        auto onSale = std::make_shared<bool>(true);
        // The list and the single record are both built from this one function, so after the PUT
        // they cannot disagree about the status of goods 9.
        const auto item = [onSale] {
            return QJsonObject{{"id", 9}, {"name", "猫砂"}, {"status", *onSale ? 1 : 0}, {"price", 12}, {"stock", 3}};
        };
        f.server.on("GET", "/api/admin/goods", [item](const RecordedRequest &) {
            return ok(QJsonArray{item(), QJsonObject{{"id", 10}, {"name", "猫粮"}, {"status", 1}}});
        });
        f.server.on("GET", "/api/admin/goods/9", [item](const RecordedRequest &) { return ok(QJsonObject{{"goods", item()}}); });
        f.server.on("PUT", "/api/admin/goods/9/status", [onSale](const RecordedRequest &) {
            *onSale = false;
            return ok(QJsonObject{});
        });
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.dispatch(ViewIntent{QStringLiteral("goods"), {}, ViewSource::rail});
        OverlayWindow win(WindowSetup{.size = QSize(1400, 800), .activate = true});
        auto *page = qobject_cast<MasterDetail *>(goodsView(&win.w, {}));
        QVERIFY(page);
        // The page ends at x = 900 and the peek runs from 920 to 1380 in a window 1400 wide, so
        // neither covers the other and the click lands on the peek.
        page->setGeometry(0, 0, 900, 800);
        page->show();
        auto *peek = qobject_cast<GoodsDetail *>(goodsDetailPanel(&win.w, "9"));
        peek->setGeometry(920, 0, 460, 800);
        peek->show();
        QTRY_COMPARE(page->items().size(), 2);
        QCOMPARE(page->describe(0).status, u"在售"_qs);
        // The search starts at the page, and the peek is a child of the window, so this finds the
        // detail the page itself made for its first item.
        QTRY_VERIFY(page->findChild<GoodsDetail *>() && page->findChild<GoodsDetail *>()->box()->content());
        // A QPointer turns null when its widget is deleted. That is how the check near the end can
        // tell a detail that was read again from one that was replaced.
        QPointer<GoodsDetail> besideList = page->findChild<GoodsDetail *>();
        QCOMPARE(accessible(besideList, "goodsState"), u"在售"_qs);

        QTRY_VERIFY(peek->box()->content());
        QWidget *button = peek->findChild<QWidget *>("goodsStatusButton");
        QTRY_VERIFY(button->isVisible());
        win.clickOn(button);
        QTRY_COMPARE(page->describe(0).status, u"下架"_qs);
        QCOMPARE(page->describe(1).status, u"在售"_qs);
        QCOMPARE(requestsTo(f.server, "GET", "/api/admin/goods").size(), 1); // patched, not reloaded
        QTRY_COMPARE(accessible(peek, "goodsState"), u"下架"_qs);
        QTRY_COMPARE(accessible(besideList, "goodsState"), u"下架"_qs);
        QVERIFY(besideList); // the same detail, read again
        // Exactly 1 for each detail: the one whose button was clicked must not reload a second
        // time on hearing of its own change.
        QCOMPARE(peek->epoch(), 1);
        QCOMPARE(besideList->epoch(), 1);
    }

    void refusalsCarryTheSuffix_data()
    {
        QTest::addColumn<QByteArray>("fresh");
        QTest::addColumn<QString>("toast");
        // Each row breaks one condition for building the update body: no "pickup_enabled" key, no
        // name, or several specs without the SKUs that belong to them. The ending of the toast is
        // the same in all three.
        QTest::newRow("the key dropped") << QByteArray("{\"id\": 9, \"name\": \"猫砂\"}")
                                         << "服务还不支持这几项,这件商品请到网页后台或手机 App 里改";
        QTest::newRow("no name") << QByteArray("{\"id\": 9, \"pickup_enabled\": true}")
                                 << "商品信息没读全,这件商品请到网页后台或手机 App 里改";
        QTest::newRow("specs without SKUs")
            << QByteArray("{\"goods\": {\"id\": 9, \"name\": \"猫粮\", \"is_multi_spec\": 1, \"pickup_enabled\": true}}")
            << "这件商品的规格没读全,这件商品请到网页后台或手机 App 里改";
    }
    void refusalsCarryTheSuffix()
    {
        QFETCH(QByteArray, fresh);
        QFETCH(QString, toast);
        BackendFixture f;
        f.server.on("GET", "/api/admin/goods/9", okBytes(fresh));
        // Both side reads fail, which brings up the retry button but must not decide the outcome:
        // the expected toasts speak of the goods record alone.
        f.server.on("GET", "/api/admin/shipping/templates", Answer::status(500));
        f.server.on("GET", "/api/admin/pickup/settings", Answer::status(500));
        OverlayWindow win(WindowSetup{.activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        async::detach(GoodsDeliveryDialog::show(&win.w, "9", shop::FreightForm{}).then([](bool) {}));
        QTRY_VERIFY(win.inRoute<GoodsDeliveryDialog>());
        GoodsDeliveryDialog *dialog = win.inRoute<GoodsDeliveryDialog>();
        QTRY_VERIFY(dialog->findChild<QWidget *>("deliveryRetry"));
        // Called directly, so the state of the save button plays no part. The form passed in was
        // empty; the refusal comes from the record that is read from the service.
        dialog->save();
        QTRY_VERIFY(!log->shown.isEmpty());
        QCOMPARE(log->shown.last(), toast);
        QVERIFY(requestsTo(f.server, "PUT", "/api/admin/goods/9/update").isEmpty());
        QVERIFY(!dialog->saving());
        QVERIFY(win.route()); // stays open with its values
    }
};
// The class has Q_OBJECT inside a .cpp file, so the moc file must be included below it; without
// that its meta-object code would be missing at link time.
MEWSTEAD_TEST(TestGoodsView)

#include "test_goods_view.moc"
