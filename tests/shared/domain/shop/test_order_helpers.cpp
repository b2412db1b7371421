// Order maps read as loosely as the service sends them: state keys, codes typed
// or scanned, pick-up points, chips and their queries, the detail's flattening.
#include "shared/domain/shop/order_helpers.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace shop;

// Most tables here pair one loosely typed input with its expected reading. Objects are compared as
// QJsonObject, which takes no account of key order, so these tests fix contents and not the order
// of bytes.
class TestOrderHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A missing status and a null one differ: the first reads as cancelled, the second as 0,
    // unpaid. The tag column holds the additional refund note, with an empty string for none.
    void statusKeys_data()
    {
        QTest::addColumn<QJsonValue>("order");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tag");
        QTest::newRow("not a map") << QJsonValue(3) << "cancelled" << "";
        QTest::newRow("no status at all") << QJsonValue(QJsonObject{}) << "cancelled" << "";
        QTest::newRow("null status") << QJsonValue(QJsonObject{{"status", QJsonValue()}}) << "unpaid" << "";
        // A running refund replaces the key of a paid order, but not that of an unpaid one, as the
        // next row shows.
        QTest::newRow("paid, refunding") << QJsonValue(QJsonObject{{"status", 1}, {"refund_status", 1}}) << "refunding"
                                         << "";
        QTest::newRow("unpaid beats refunding")
            << QJsonValue(QJsonObject{{"status", 0}, {"refund_status", 1}}) << "unpaid" << "";
        QTest::newRow("refunding without status") << QJsonValue(QJsonObject{{"refund_status", 1}}) << "refunding" << "";
        // A finished order keeps its own key and reports the refund through the tag.
        QTest::newRow("done with a refund") << QJsonValue(QJsonObject{{"status", 3}, {"refund_status", 2}}) << "done"
                                            << "有退款";
        // Here the key itself already says refunded, so a tag would repeat it.
        QTest::newRow("cancelled and refunded")
            << QJsonValue(QJsonObject{{"status", 4}, {"refund_status", 2}}) << "refunded" << "";
        QTest::newRow("receiving, refund failed")
            << QJsonValue(QJsonObject{{"status", 2}, {"refund_status", 3}}) << "to_receive" << "退款失败";
        QTest::newRow("texts for pick-up")
            << QJsonValue(QJsonObject{{"status", "1"}, {"delivery_type", "2"}}) << "to_pickup" << "";
        QTest::newRow("1.0 ships") << QJsonValue(QJsonObject{{"status", 1.0}}) << "to_ship" << "";
        QTest::newRow("true is 1") << QJsonValue(QJsonObject{{"status", true}}) << "to_ship" << "";
        // A fraction is neither rounded nor cut to 1. It counts as unreadable and ends up as
        // cancelled.
        QTest::newRow("1.5 is nothing") << QJsonValue(QJsonObject{{"status", 1.5}}) << "cancelled" << "";
        QTest::newRow("unreadable status") << QJsonValue(QJsonObject{{"status", "x"}}) << "cancelled" << "";
    }
    void statusKeys()
    {
        QFETCH(QJsonValue, order);
        QFETCH(QString, key);
        QFETCH(QString, tag);
        QCOMPARE(orderStatusKey(order), key);
        // toObject() turns a value that is no map into an empty object, so the "not a map" row can
        // take the same path and expect no tag.
        QCOMPARE(extraRefundTag(order.toObject()).value_or(QString()), tag);
        if (key == u"cancelled")
            QCOMPARE(orderStatusText(order), u"已取消"_qs);
    }

    // Anything that does not read as 2 counts as 1, express delivery, including null, 0, negative
    // numbers, unreadable text and the unknown 3.
    void deliveryTypes()
    {
        for (const QJsonValue &v : {QJsonValue(), QJsonValue(0), QJsonValue(-2), QJsonValue("x"), QJsonValue(3)})
            QCOMPARE(deliveryTypeOf(v), 1);
        // The function takes either the bare value, as in the loop above, or a whole order, from
        // which it reads delivery_type.
        QCOMPARE(deliveryTypeOf(QJsonObject{{"delivery_type", 2.0}}), 2);
        QCOMPARE(deliveryTypeLabel(QJsonValue(" 2 ")), u"到店自提"_qs);
        QCOMPARE(deliveryTypeLabel(QJsonObject{}), u"快递"_qs);
        QVERIFY(isAwaitingPickup(QJsonObject{{"status", 1}, {"delivery_type", 2}}));
        // Without a delivery_type the order counts as express, so a paid order alone is not
        // waiting for pick-up.
        QVERIFY(!isAwaitingPickup(QJsonObject{{"status", 1}}));
    }

    // A code is kept as text because its leading zeros count: "0123" is a valid code, while the
    // number 123 has lost the zero and is one digit short. Three and nine digits are both refused,
    // and so are digits outside ASCII. A line break at the end is dropped.
    void codes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("code");
        QTest::newRow("a number") << QJsonValue(2368) << "2368";
        QTest::newRow("a leading zero kept") << QJsonValue("0123") << "0123";
        QTest::newRow("a number loses it") << QJsonValue(123) << "";
        QTest::newRow("three digits") << QJsonValue("236") << "";
        QTest::newRow("nine digits") << QJsonValue("123456789") << "";
        QTest::newRow("a letter") << QJsonValue("23a8") << "";
        QTest::newRow("blanks") << QJsonValue("    ") << "";
        QTest::newRow("trailing line break") << QJsonValue("2368\n") << "2368";
        QTest::newRow("full-width digits") << QJsonValue(u"２３６８"_qs) << "";
    }
    void codes()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, code);
        QCOMPARE(pickupCodeOf(value), code);
        // The same value inside an order must give the same code as the bare one.
        QCOMPARE(pickupCodeOf(QJsonObject{{"pickup_code", value}}), code);
    }

    // Two forms are read: "pickup:", an order number, a colon and the code, or the bare digits,
    // which leave the order number empty. The prefix must be in lower case and the order number
    // must be neither empty nor contain blanks. A line break is accepted only at the very end.
    void scans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("orderNo");
        QTest::addColumn<bool>("read");
        QTest::newRow("qr") << "pickup:SO2024:2368" << "2368" << "SO2024" << true;
        QTest::newRow("qr with line break") << "pickup:SO2024:2368\n" << "2368" << "SO2024" << true;
        QTest::newRow("upper-case prefix") << "PICKUP:SO2024:2368" << "" << "" << false;
        QTest::newRow("empty order number") << "pickup::2368" << "" << "" << false;
        QTest::newRow("three-digit code") << "pickup:SO2024:236" << "" << "" << false;
        QTest::newRow("blank in the order number") << "pickup:SO 2024:2368" << "" << "" << false;
        QTest::newRow("line break before the end") << "pickup:SO2024:2368\nx" << "" << "" << false;
        QTest::newRow("eight bare digits") << "12345678" << "12345678" << "" << true;
    }
    void scans()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, orderNo);
        QFETCH(bool, read);
        const std::optional<PickupScan> scan = parsePickupQr(text);
        // QCOMPARE leaves the slot when it fails, so the dereference below is reached only if the
        // scan holds a value.
        QCOMPARE(scan.has_value(), read);
        if (read)
            QCOMPARE(*scan, (PickupScan{code, orderNo}));
    }

    void points()
    {
        // Only a real false switches a point off; the next line shows that 0 does not. A point
        // with neither name nor address is no point, and neither is a bare text.
        QVERIFY(!readPickupPoint(QJsonObject{{"enabled", false}, {"name", "本店"}}));
        QVERIFY(readPickupPoint(QJsonObject{{"enabled", 0}, {"name", "本店"}}));
        QVERIFY(!readPickupPoint(QJsonObject{{"name", ""}, {"address", QJsonValue()}}));
        QVERIFY(!readPickupPoint(QJsonValue("本店")));
        const PickupPoint p = *readPickupPoint(
            QJsonObject{{"id", "12"}, {"name", "本店"}, {"lat", "31.2"}, {"lng", "  "}, {"hours", "9-18"}});
        QCOMPARE(p.id, std::optional<qint64>(12));
        QCOMPARE(p.lat, std::optional<double>(31.2));
        QCOMPARE(p.lng, std::optional<double>(0)); // blanks read as 0
        // An unusable id does not cost the point itself: it is still read, only without an id.
        for (const QJsonValue &id : {QJsonValue(0), QJsonValue(-3), QJsonValue(2.5)})
            QCOMPARE(readPickupPoint(QJsonObject{{"id", id}, {"name", "a"}})->id, std::nullopt);
        QCOMPARE(p.toJson().value("lat"), QJsonValue(31.2));
        // A missing id is written as null.
        QVERIFY(readPickupPoint(QJsonObject{{"name", "a"}})->toJson().value("id").isNull());
        QCOMPARE(pickupPointLine(p), u"9-18"_qs);

        // The order may carry the point as flat fields or as a nested map. Both give the same
        // joined text, and empty parts leave no stray separator.
        QCOMPARE(pickupPointText(QJsonObject{{"pickup_point_name", "南门店"}, {"pickup_address", "人民路 1 号"}}),
                 u"南门店 · 人民路 1 号"_qs);
        QCOMPARE(pickupPointText(QJsonObject{{"pickup_point", QJsonObject{{"name", "南门店"}}}}), u"南门店"_qs);
        QCOMPARE(pickupPointText(
                     QJsonObject{{"pickup_point", QJsonObject{{"name", "南门店"}, {"address", "人民路"}, {"hours", "9-18"}}}}),
                 u"南门店 · 人民路 · 9-18"_qs);
        QCOMPARE(pickupPointText(QJsonObject{}), QString());
    }

    void chipsAndQueries()
    {
        // The switch adds one chip, pick-up, at index 3. The first chip has a null value, which
        // stands for no filter.
        QCOMPARE(orderChips(false).size(), 6);
        const QList<OrderChip> on = orderChips(true);
        QCOMPARE(on.size(), 7);
        QCOMPARE(on.at(3).label, u"待自提"_qs);
        QCOMPARE(on.at(3).value, QJsonValue("pickup"));
        QVERIFY(on.at(0).value.isNull());
        // With pick-up on, status 1 is narrowed to express orders, so that pick-up orders don't
        // turn up under both chips. With it off, the status alone is sent.
        QCOMPARE(orderListQuery(1, true), (QJsonObject{{"status", 1}, {"delivery_type", 1}}));
        QCOMPARE(orderListQuery(1, false), (QJsonObject{{"status", 1}}));
        QCOMPARE(orderListQuery("pickup", false), (QJsonObject{{"status", 1}, {"delivery_type", 2}}));
        // 0 is a real filter, unpaid, and must not be taken for an empty value. The 5 below sends
        // no filter, just like null.
        QCOMPARE(orderListQuery(0, true), (QJsonObject{{"status", 0}}));
        QCOMPARE(orderListQuery(5, true), QJsonObject());
        QCOMPARE(orderListQuery(QJsonValue(), true), QJsonObject());
    }

    void flattening()
    {
        // The inner order is the base and outer fields are laid over it: status 3 replaces 1 and
        // aftersales is added. The outer items is text and not a list, so it must not displace the
        // inner list.
        const QJsonObject answer{{"order", QJsonObject{{"id", 7}, {"items", QJsonArray{1}}, {"status", 1}}},
                                 {"items", "oops"},
                                 {"status", 3},
                                 {"aftersales", QJsonArray{}}};
        QCOMPARE(flattenOrderDetail(answer),
                 (QJsonObject{{"id", 7}, {"items", QJsonArray{1}}, {"status", 3}, {"aftersales", QJsonArray{}}}));
        // When "order" is not a map there is nothing to unwrap, and the answer comes back
        // unchanged with that key still in it.
        const QJsonObject bare{{"id", 7}, {"order", "x"}};
        QCOMPARE(flattenOrderDetail(bare), bare);
    }
};
MEWSTEAD_TEST(TestOrderHelpers)

#include "test_order_helpers.moc"
