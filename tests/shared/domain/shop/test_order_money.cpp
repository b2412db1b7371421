// An order's money lines in whole fen, the per-item lines, and the refund and
// after-sale records merged from the lists the service may send.
#include "shared/domain/shop/order_money.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

#include <limits>

using namespace shop;

namespace {

// Flattens each line to key|label|text, so that one list comparison covers order, wording and
// amounts together. The total flag is not part of this text, which is why lines() checks it
// separately.
QStringList linesOf(const QJsonObject &order, bool pickup = false)
{
    QStringList out;
    for (const OrderMoneyLine &l : orderMoneyLines(order, pickup))
        out << l.key + u'|' + l.label + u'|' + orderMoneyText(l);
    return out;
}

} // namespace

// The tables write amounts in yuan or, under keys ending in _fen, in whole fen, where 100 fen are
// one yuan. An amount too large to hold has its own outcome, an empty optional or a note in the
// text, and must never pass for 0.
class TestOrderMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives an order, whether it is picked up, and the complete list of lines expected
    // from it.
    void lines_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<bool>("pickup");
        QTest::addColumn<QStringList>("lines");
        // The member_price and flash_price fields only name the discount; their values are not
        // subtracted. The total is pay_price as sent, 88, which matches 100 − 20 + 8.
        QTest::newRow("original and discount")
            << QJsonObject{{"original_price", 100}, {"discount_price", 20}, {"member_price", 1}, {"flash_price", "5"},
                           {"delivery_price", 8}, {"pay_price", 88}, {"status", 1}}
            << false
            << QStringList{"original|商品原价|¥100", "discount|限时价、会员价省|−¥20", "freight|运费|¥8",
                           "total|实付|¥88"};
        // Without a price tag the label names both possible reasons. With no pay_price the total
        // comes from total_amount, and a missing delivery price reads as free shipping.
        QTest::newRow("discount without a tag")
            << QJsonObject{{"original_price", 100}, {"discount_price", 20}, {"total_amount", 80}} << false
            << QStringList{"original|商品原价|¥100", "discount|会员价 / 限时价省|−¥20", "freight|运费|包邮",
                           "total|实付|¥80"};
        // 19.99 × 2 is 3998 fen, plus 1001 gives 4999, so ¥49.99; the stray 3 is skipped. The
        // total is still the order's own 50.99 and not this sum. Status 0 changes its label to the
        // amount due.
        QTest::newRow("goods from the items")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"price", "19.99"}, {"quantity", 2}},
                                                QJsonObject{{"total_amount_fen", 1001}}, 3}},
                           {"total_amount", 50.99}, {"status", 0}}
            << false << QStringList{"goods|商品合计|¥49.99", "freight|运费|包邮", "total|应付|¥50.99"};
        // An empty list sent as text gives no items to add up, so the goods line falls back to
        // total_amount.
        QTest::newRow("items as the text of an empty list")
            << QJsonObject{{"items", "[]"}, {"total_amount", 12}} << false
            << QStringList{"goods|商品合计|¥12", "freight|运费|包邮", "total|实付|¥12"};
        // The delivery price of 10 is ignored for pick-up, and the line says so instead of
        // claiming free shipping.
        QTest::newRow("pick-up charges no freight")
            << QJsonObject{{"total_amount", 12}, {"delivery_price", 10}} << true
            << QStringList{"goods|商品合计|¥12", "freight|运费|自提不收", "total|实付|¥12"};
        // Checks the order of the lines when most of them appear. The refund of 10 is shown on its
        // own line and not taken off the total, which stays at the 92 paid: 100 − 5 − 3. An
        // unreadable status uses the label for a paid order.
        QTest::newRow("coupon, points and a refund")
            << QJsonObject{{"total_amount", 100}, {"coupon_price", 5}, {"coupon", QJsonObject{{"name", "新客券"}}},
                           {"point_price", 3}, {"use_point", 300}, {"refund_price", 10}, {"refund_status", 2},
                           {"pay_price", 92}, {"status", "x"}}
            << false
            << QStringList{"goods|商品合计|¥100", "coupon|优惠券(新客券)|−¥5", "freight|运费|包邮",
                           "points|积分抵扣(300 积分)|−¥3", "refunded|已退款|−¥10", "total|实付|¥92"};
        // 9e14 × 11000 is 9.9e18, beyond the 64-bit limit of about 9.22e18. The goods line shows
        // the note, while the total, read from its own field, is unaffected.
        QTest::newRow("a product past 64 bits")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"price_fen", 900000000000000.0}, {"quantity", 11000}}}},
                           {"total_amount", 1}}
            << false << QStringList{"goods|商品合计|金额过大,无法显示", "freight|运费|包邮", "total|实付|¥1"};
        // Each product is 8e18 and fits, but the two together make 1.6e19. The addition needs its
        // own overflow check besides the one on the product.
        QTest::newRow("a sum of items past 64 bits")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"price_fen", 800000000000000.0}, {"quantity", 10000}},
                                                QJsonObject{{"price_fen", 800000000000000.0}, {"quantity", 10000}}}},
                           {"total_amount", 1}}
            << false << QStringList{"goods|商品合计|金额过大,无法显示", "freight|运费|包邮", "total|实付|¥1"};
        // 1100 refunds of 8.9e15 fen add up to about 9.79e18, past 64 bits. The goods line stays
        // at ¥5 because original_price is used before the items are summed.
        QTest::newRow("refunds past 64 bits")
            << [] {
                   // The list is built in a lambda called on the spot, so that the 1100 items can
                   // stay inside the row.
                   QJsonArray items;
                   for (int i = 0; i < 1100; ++i)
                       items.append(QJsonObject{{"total_amount", 1}, {"refunded_amount_fen", 8.9e15}});
                   return QJsonObject{{"items", items}, {"original_price", 5}};
               }()
            << false
            << QStringList{"goods|商品合计|¥5", "freight|运费|包邮", "refunded|已退款|金额过大,无法显示",
                           "total|实付|¥0"};
        // Without use_point or a coupon name the brackets disappear from the labels, but the
        // amounts are still shown.
        QTest::newRow("points without a count")
            << QJsonObject{{"total_amount", 10}, {"point_price", 1}, {"coupon_price", 2}} << false
            << QStringList{"goods|商品合计|¥10", "coupon|优惠券|−¥2", "freight|运费|包邮", "points|积分抵扣|−¥1",
                           "total|实付|¥10"};
        // A single amount too large for a line shows the note, never ¥0.
        QTest::newRow("amounts past what a line holds")
            << QJsonObject{{"original_price", 1e308}, {"discount_price", "9300000000000000000"}, {"coupon_price_fen", 9e15},
                           {"delivery_price", 1e19}, {"point_price", 1e300}, {"pay_price", 1e308}}
            << false
            << QStringList{"original|商品原价|金额过大,无法显示", "discount|会员价 / 限时价省|金额过大,无法显示",
                           "coupon|优惠券|金额过大,无法显示", "freight|运费|金额过大,无法显示",
                           "points|积分抵扣|金额过大,无法显示", "total|实付|金额过大,无法显示"};
        // 1000 × 11000 is 11000000 fen, or ¥110000, well within range. The total reads ¥0 because
        // it is not worked out from the items when the order gives no amount of its own.
        QTest::newRow("items priced by fen only")
            << QJsonObject{{"items", QJsonArray{QJsonObject{{"price_fen", 1000}, {"quantity", 11000}}}}}
            << false << QStringList{"goods|商品合计|¥110000", "freight|运费|包邮", "total|实付|¥0"};
        // The refunded line waits for refund_status 2. At 1 the money has not gone back yet, so
        // showing it would mislead.
        QTest::newRow("a refund in progress is not shown")
            << QJsonObject{{"total_amount", 10}, {"refund_price", 10}, {"refund_status", 1}} << false
            << QStringList{"goods|商品合计|¥10", "freight|运费|包邮", "total|实付|¥10"};
    }
    void lines()
    {
        QFETCH(QJsonObject, order);
        QFETCH(bool, pickup);
        QFETCH(QStringList, lines);
        QCOMPARE(linesOf(order, pickup), lines);
        const QList<OrderMoneyLine> all = orderMoneyLines(order, pickup);
        // The total closes the list and is marked as such; last() also relies on the list never
        // being empty.
        QVERIFY(all.last().isTotal);
    }

    // The _fen key comes first and the yuan key is the fallback, used when fen is missing or
    // unreadable. An invalid QVariant in the second column stands for an amount that is too large.
    void fen_data()
    {
        QTest::addColumn<QJsonObject>("map");
        QTest::addColumn<QVariant>("fen"); // none: too large
        QTest::newRow("price_fen") << QJsonObject{{"price_fen", 1999}, {"price", 1}} << QVariant(1999);
        // 19.99 has no exact double, so the conversion has to round to the nearest fen; cutting
        // off the fraction could lose one.
        QTest::newRow("yuan number") << QJsonObject{{"price", 19.99}} << QVariant(1999);
        QTest::newRow("yuan text") << QJsonObject{{"price", "19.99"}} << QVariant(1999);
        QTest::newRow("unreadable fen falls back") << QJsonObject{{"price_fen", "x"}, {"price", "19.99"}} << QVariant(1999);
        QTest::newRow("half a fen rounds up") << QJsonObject{{"price", 0.005}} << QVariant(1);
        // A bool is not read as an amount, so true gives 0 and not 1 yuan.
        QTest::newRow("nothing") << QJsonObject{{"price", true}} << QVariant(0);
        // Past a double's whole numbers an amount is too large, never 0.
        QTest::newRow("fen 9e15") << QJsonObject{{"price_fen", 9e15}} << QVariant();
        QTest::newRow("yuan 1e308") << QJsonObject{{"price", 1e308}} << QVariant();
        QTest::newRow("yuan text past 64 bits") << QJsonObject{{"price", "9300000000000000000"}} << QVariant();
        // A large amount that is still accepted, next to the refused 9e15 above.
        QTest::newRow("fen 1e15") << QJsonObject{{"price_fen", 1e15}} << QVariant(1000000000000000LL);
    }
    void fen()
    {
        QFETCH(QJsonObject, map);
        QFETCH(QVariant, fen);
        // Keeps too large apart from zero: an invalid variant becomes nullopt, while QVariant(0)
        // stays a real 0.
        const std::optional<qint64> expected = fen.isValid() ? std::optional<qint64>(fen.toLongLong()) : std::nullopt;
        QCOMPARE(fenOfMoney(map, "price"), expected);
    }

    void texts()
    {
        // Whole yuan are shown without decimals and broken ones with two. Unreadable input gives
        // 0.
        QCOMPARE(aftersaleMoney(12), u"12"_qs);
        QCOMPARE(aftersaleMoney(12.5), u"12.50"_qs);
        QCOMPARE(aftersaleMoney("oops"), u"0"_qs);
        QCOMPARE(orderMoneyText({"discount", "x", -2000}), u"−¥20"_qs);
        QCOMPARE(orderMoneyText({"goods", "x", 1999}), u"¥19.99"_qs);
        // A zero amount alone prints as ¥0. It is the fourth field, used in the next line, that
        // replaces the amount with words such as free shipping.
        QCOMPARE(orderMoneyText({"freight", "运费", 0}), u"¥0"_qs);
        QCOMPARE((OrderMoneyLine{"freight", "运费", 0, "包邮"}).toString(), u"运费 包邮"_qs);
        // The list price is 10 × 2 = 20 and 18 was paid, so the paid line has something to say. In
        // the item after it, 20 yuan and 2000 fen are equal, and the line is left out.
        const QJsonObject item{{"price", 10}, {"quantity", 2}, {"pay_amount", 18}, {"refunded_amount", 9},
                               {"refund_quantity", 1}};
        QCOMPARE(itemPayLine(item), u"实付 ¥18"_qs);
        QCOMPARE(itemPayLine(QJsonObject{{"total_amount", 20}, {"pay_amount_fen", 2000}}), QString());
        QCOMPARE(itemRefundLine(item), u"已退 1 件 · ¥9"_qs);
        // With no refunded quantity the line gives the amount alone.
        QCOMPARE(itemRefundLine(QJsonObject{{"refunded_amount", 9.5}}), u"已退 ¥9.50"_qs);
        QCOMPARE(itemRefundLine(QJsonObject{}), QString());
        QCOMPARE(itemPayLine(QJsonObject{{"pay_amount", 1e308}}), u"实付 金额过大,无法显示"_qs);
        // The unusable quantity is dropped, while the amount that is too large is still reported
        // with the note.
        QCOMPARE(itemRefundLine(QJsonObject{{"refunded_amount_fen", 1e19}, {"refund_quantity", 1e308}}),
                 u"已退 金额过大,无法显示"_qs);
        // One reader of an item's price: its unit and line in fen, as the goods sum counts them.
        const QJsonObject byFen{{"price_fen", 1000}, {"price", 3}, {"quantity", "11000"}};
        // price_fen wins over the price of 3 yuan. The quantity may come as text: 1000 × 11000 =
        // 11000000 fen.
        QCOMPARE(itemPriceFen(byFen), std::optional<qint64>(1000));
        QCOMPARE(itemListFen(byFen), std::optional<qint64>(11000000));
        QCOMPARE(fenMoneyText(itemPriceFen(byFen)), u"¥10"_qs);
        QCOMPARE(fenMoneyText(std::nullopt), u"金额过大,无法显示"_qs);
        // The smallest qint64 has no positive counterpart, so simply flipping its sign would
        // overflow. The full number must still come out, to the last fen.
        QCOMPARE(fenMoneyText(std::numeric_limits<qint64>::min()), u"−¥92233720368547758.08"_qs);
        // An empty coupon_name counts as missing, and the title is used instead.
        QCOMPARE(orderCouponName(QJsonObject{{"coupon_name", ""}, {"coupon_title", "满减"}}), u"满减"_qs);
    }

    void mergedRecords()
    {
        // Refund 1 and after-sale "1" describe the same case, one with a number as id and the
        // other with text, and must end up as one record. The refund without an id stays on its
        // own, and "junk" is skipped.
        const QJsonObject order{
            {"items", QJsonArray{QJsonObject{{"id", 5}, {"goods_name", "猫砂"}}}},
            {"refunds", QJsonArray{QJsonObject{{"id", 1}, {"status", 0}, {"amount", 10}, {"reason", "破损"}},
                                   QJsonObject{{"status", 3}, {"amount_fen", 250}}}},
            {"refund_records", QJsonArray{QJsonObject{{"id", 9}}}}, // the non-empty "refunds" wins
            {"aftersales", QJsonArray{QJsonObject{{"id", "1"}, {"status", 1}, {"apply_amount", 50},
                                                  {"agreed_amount", 30},
                                                  {"items", QJsonArray{QJsonObject{{"order_item_id", 5}, {"quantity", 2}},
                                                                       QJsonObject{{"quantity", 1}}}}},
                                      "junk"}},
        };
        const QList<RefundRecord> r = refundRecordsOf(order);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r.at(0).id, u"1"_qs);        // the first place stays
        QCOMPARE(r.at(0).status, qint64(1)); // the later row's fields win
        // Of the amounts 10, 50 and 30 the agreed one is shown, because the merged status is now
        // 1.
        QCOMPARE(r.at(0).amount, 30.0);
        // Only the refund row has a reason, so a merge must not blank a field that the later row
        // lacks.
        QCOMPARE(r.at(0).reason, u"破损"_qs);
        // The item without an order_item_id can't be matched and is dropped. The other takes its
        // name from the order's item 5.
        QCOMPARE(r.at(0).items.size(), 1);
        QCOMPARE(r.at(0).items.at(0).toString(), u"猫砂 × 2"_qs);
        // A row without an id gets a made-up one from its place in the list, counted from 0. Its
        // 250 fen come out as 2.5, since record amounts are in yuan.
        QCOMPARE(r.at(1).id, u"r1"_qs);
        QCOMPARE(r.at(1).amount, 2.5);
        QCOMPARE(r.at(1).statusText, u"已退款"_qs);
    }

    // Each row looks at one field of one record. The field column holds a name that recordFields()
    // maps to a member, so a new field needs a branch there as well.
    void recordFields_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The amount depends on the status: while pending it is what the buyer asked for, 50, and
        // once agreed it is the 30 that was granted.
        QTest::newRow("pending shows the asked amount")
            << QJsonObject{{"status", 0}, {"apply_amount", 50}, {"agreed_amount", 30}} << "amount" << "50";
        QTest::newRow("agreed shows the agreed amount")
            << QJsonObject{{"status", 1}, {"apply_amount", 50}, {"agreed_amount", 30}} << "amount" << "30";
        QTest::newRow("no status is pending") << QJsonObject{{"status", "?"}} << "statusText" << "待处理";
        // For a status it does not know, the record uses the text the service sent along.
        QTest::newRow("unknown status") << QJsonObject{{"status", 12}, {"status_text", "仲裁中"}} << "statusText"
                                        << "仲裁中";
        // The fail reason is tied to status 4 and the reject reason to status 2, so a leftover
        // reason from another stage is not shown.
        QTest::newRow("fail reason only when failed") << QJsonObject{{"status", 2}, {"fail_reason", "x"}}
                                                      << "failReason" << "";
        QTest::newRow("fail reason when failed") << QJsonObject{{"status", 4}, {"fail_reason", "x"}} << "failReason"
                                                 << "x";
        QTest::newRow("reject reason when rejected") << QJsonObject{{"status", 2}, {"reject_reason", "y"}}
                                                     << "rejectReason" << "y";
        QTest::newRow("five photos") << QJsonObject{{"images", "a,b,c,d,e"}} << "photos" << "5";
        // The count stops at six, however many photos were sent.
        QTest::newRow("eight photos count six") << QJsonObject{{"images", "a,b,c,d,e,f,g,h"}} << "photos" << "6";
        // Only entries with a non-empty url count, so one of the three is left. The JSON text in
        // the next row drops its empty entry in the same way.
        QTest::newRow("photo maps need a url")
            << QJsonObject{{"images", QJsonArray{QJsonObject{{"url", "a"}}, QJsonObject{{"url", ""}}, QJsonObject{}}}}
            << "photos" << "1";
        QTest::newRow("photos as JSON text") << QJsonObject{{"images", R"(["a", ""])"}} << "photos" << "1";
        // 1704468600 is 15:30 UTC on January 5, which is 23:30 in Beijing and so still the same
        // day there. The next row gives the same moment in milliseconds, and both must be told
        // apart by size.
        QTest::newRow("seconds") << QJsonObject{{"created_at", 1704468600}} << "created" << "2024-01-05";
        QTest::newRow("milliseconds") << QJsonObject{{"created_at", 1704468600000LL}} << "created" << "2024-01-05";
        // A time without a zone is already Beijing time, so it must not be shifted: eight hours
        // more would move 23:30 to the next day.
        QTest::newRow("Beijing wall clock") << QJsonObject{{"created_at", "2024-1-5 23:30"}} << "created"
                                            << "2024-01-05";
        // With a Z the time is UTC, and 20:00 plus eight hours is 04:00 on January 6.
        QTest::newRow("20:00 UTC is the next day") << QJsonObject{{"created_at", "2024-01-05T20:00:00Z"}} << "created"
                                                   << "2024-01-06";
        QTest::newRow("unreadable date") << QJsonObject{{"created_at", "soon"}} << "created" << "";
        // The expected value joins the source key and its text. An automatic refund without a
        // source counts as "system"; in the next row the unknown "bot" keeps its key but borrows
        // the automatic text.
        QTest::newRow("auto without source") << QJsonObject{{"auto", true}} << "source" << "system|自动退回";
        QTest::newRow("unknown source, auto") << QJsonObject{{"auto", true}, {"source", "bot"}} << "source"
                                              << "bot|自动退回";
        QTest::newRow("unknown source") << QJsonObject{{"source", "bot"}} << "source" << "bot|";
        QTest::newRow("channel text") << QJsonObject{{"channel", "card"}, {"channel_text", "银行卡"}} << "channel"
                                      << "银行卡";
        QTest::newRow("bare channel") << QJsonObject{{"channel", "card"}} << "channel" << "card";
        QTest::newRow("wechat") << QJsonObject{{"channel", "wechat"}} << "channel" << "原路退回微信";
        QTest::newRow("return and refund") << QJsonObject{{"refund_type", 2}} << "type" << "退货退款";
        // An unreadable type falls back to refund only, so nobody is told to send goods back by
        // mistake.
        QTest::newRow("refund only") << QJsonObject{{"type", "x"}} << "type" << "仅退款";
        // Fixes the order of the parts: date asked, date refunded, who asked, and the reason.
        QTest::newRow("subline")
            << QJsonObject{{"status", 3}, {"source", "buyer"}, {"created_at", "2024-01-05"},
                           {"refunded_at", "2024-01-07"}, {"reason", "不想要了"}}
            << "subline" << "2024-01-05 申请 · 2024-01-07 退到 · 买家申请 · 不想要了";
    }
    void recordFields()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // The row goes in alone under after_sales, a different spelling from the aftersales used
        // above, so this list name is covered too.
        const QList<RefundRecord> all = refundRecordsOf(QJsonObject{{"after_sales", QJsonArray{row}}});
        QCOMPARE(all.size(), 1);
        const RefundRecord &r = all.first();
        // Stays empty if no branch matches, so the field names in the table have to be spelled
        // exactly as they are here.
        QString got;
        if (field == u"amount")
            got = aftersaleMoney(r.amount);
        else if (field == u"statusText")
            got = r.statusText;
        else if (field == u"failReason")
            got = r.failReason;
        else if (field == u"rejectReason")
            got = r.rejectReason;
        else if (field == u"photos")
            got = QString::number(r.photoCount);
        else if (field == u"created")
            got = r.createdDate;
        else if (field == u"source")
            got = r.source + u'|' + r.sourceText;
        else if (field == u"channel")
            got = r.channelText;
        else if (field == u"type")
            got = r.typeText();
        else if (field == u"subline")
            got = r.subline();
        QCOMPARE(got, value);
    }

    void openAndTones()
    {
        // Even an empty map makes a record. It has no status, counts as pending and is therefore
        // open.
        QCOMPARE(refundRecordsOf(QJsonObject{{"refunds", QJsonArray{QJsonObject{}}}}).first().open(), true);
        for (qint64 s : {2, 3, 4, 7, 8, 9})
            QVERIFY(!isRefundOpen(s));
        QCOMPARE(refundStatusColor(4), RefundTone::rose);
        QCOMPARE(refundStatusColor(3), RefundTone::emerald);
        QCOMPARE(refundStatusColor(6), RefundTone::amber);
        // A status without a tone of its own falls back to neutral.
        QCOMPARE(refundStatusColor(42), RefundTone::neutral);
    }

    // Only a row that names another order is dropped. The one with no order_id stays, as nothing
    // speaks against it, and the number 7 matches the text "7".
    void aftersalesOfOtherOrdersDropped()
    {
        const QList<QJsonObject> rows{QJsonObject{{"id", 1}, {"order_id", 7}}, QJsonObject{{"id", 2}, {"order_id", "8"}},
                                      QJsonObject{{"id", 3}}};
        const QList<QJsonObject> kept = aftersalesOfOrder(rows, "7");
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(1).value("id"), QJsonValue(3));
    }
};
MEWSTEAD_TEST(TestOrderMoney)

#include "test_order_money.moc"
