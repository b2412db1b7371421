// Coupons as the storefront reads them: the record of a template, money in fen, promotion
// times in Beijing, the card texts and claim states; the coupons module's view, its cards
// from live templates, placeholders or samples, and its colours.

#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/readers/promo_time.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace storefront;
using sftest::J;
using sftest::W;

// Checks coupons from raw template JSON to the cards and picker rows a shop sees. readCoupon turns
// loose fields into one PromoCoupon, and the text functions, the claim state and
// couponsPreviewCards all build on that record, so the early tests pin the reading and the later
// ones the selection. Times are passed in as fixed milliseconds, mostly built as Beijing wall
// clock, so results do not depend on the day or the machine. One test changes the storefront's
// local zone, which outlives the call, and has to put it back before going on.
class TestPromoCoupons : public QObject {
    Q_OBJECT

    static QJsonObject R(const char *json)
    {
        // Rows are written with single quotes for legibility and all of them are turned into
        // double quotes here, so a row's text cannot contain an apostrophe.
        QJsonParseError error{};
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray(json).replace('\'', '"'), &error);
        // A malformed row ends the whole run; otherwise it would become an empty object and could
        // pass as a coupon without fields.
        if (error.error != QJsonParseError::NoError)
            qFatal("bad test row: %s", json);
        return d.object();
    }

    static qint64 bj(int y, int m, int d, int h = 0, int min = 0)
    {
        // A fixed offset of eight hours, so no daylight saving applies: bj(2026, 3, 1) is 16:00
        // UTC on 28 February.
        return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
    }

private Q_SLOTS:
    void coupons_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("key");
        // The expected kinds: 1 is money off above a threshold, 2 is money off without one, 3 is a
        // discount.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("cond");
        QTest::addColumn<QString>("rule");
        // The currency sign and the trailing zero go: ¥12.50 is shown as ¥12.5.
        QTest::newRow("yuan texts") << QByteArray("{'id': 7, 'amount': '¥12.50', 'threshold': '199'}") << "t7" << 1 << "¥12.5"
                                    << u"满 199 可用"_qs << u"满 199 减 12.5"_qs;
        // A readable amount in fen beats the one in yuan: 2000 fen are 20 yuan and the 5 is
        // ignored. Without an id the key is empty.
        QTest::newRow("fen wins") << QByteArray("{'amount_fen': 2000, 'amount': 5}") << "" << 2 << "¥20" << u"无门槛"_qs
                                  << u"无门槛 20 元"_qs;
        // An unreadable fen amount gives way to the yuan text, read without its comma. A threshold
        // of 1 fen still counts and reads as 0.01 yuan.
        QTest::newRow("fen text no number") << QByteArray("{'amount_fen': 'x', 'amount': '1,299.00', 'threshold_fen': 1}") << "" << 1
                                            << "¥1299" << u"满 0.01 可用"_qs << u"满 0.01 减 1299"_qs;
        // template_id comes before id in the key. The discount may be written as 88, as 0.88 or as
        // 9, and these three rows read them as 8.8, 8.8 and 9 折. With no threshold the condition
        // line shows the cap, 3000 fen being 30 yuan.
        QTest::newRow("discount 88") << QByteArray("{'template_id': '12', 'id': 3, 'discount': 88, 'max_off_fen': 3000}") << "t12" << 3
                                     << "8.8折" << u"最多减 30 元"_qs << u"8.8 折 封顶 30 元"_qs;
        QTest::newRow("discount 0.88 over a threshold") << QByteArray("{'rate': 0.88, 'threshold': 200}") << "" << 3 << "8.8折"
                                                        << u"满 200 可用"_qs << u"满 200 打 8.8 折"_qs;
        QTest::newRow("kind text 3") << QByteArray("{'kind': '3', 'discount': 9, 'amount': 5}") << "" << 3 << "9折" << u"无门槛"_qs
                                     << u"9 折"_qs;
        // An unknown kind is worked out from the fields: an amount without a threshold makes it
        // kind 2.
        QTest::newRow("kind 4 derived") << QByteArray("{'kind': 4, 'amount_fen': 500}") << "" << 2 << "¥5" << u"无门槛"_qs
                                        << u"无门槛 5 元"_qs;
        QTest::newRow("hex id") << QByteArray("{'id': '0x1A', 'amount': 1}") << "t26" << 2 << "¥1" << u"无门槛"_qs << u"无门槛 1 元"_qs;
        // A fractional or negative id counts as none, leaving the key empty, while the hexadecimal
        // text in the row above is accepted as 26.
        QTest::newRow("bad ids") << QByteArray("{'id': 2.5, 'template_id': -3, 'amount': 1}") << "" << 2 << "¥1" << u"无门槛"_qs
                                 << u"无门槛 1 元"_qs;
        // When a template is nested its fields are the ones read, so the key comes from the inner
        // id 4.
        QTest::newRow("nested template") << QByteArray("{'template': {'id': 4, 'amount': 3, 'name': 'in'}, 'name': 'out'}") << "t4" << 2
                                         << "¥3" << u"无门槛"_qs << u"无门槛 3 元"_qs;
    }
    void coupons()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(QString, face);
        QFETCH(QString, cond);
        QFETCH(QString, rule);
        const PromoCoupon c = readCoupon(R(raw.constData()));
        QCOMPARE(c.key, key);
        QCOMPARE(c.kind, kind);
        const CouponFace f = couponFace(c);
        QCOMPARE(f.prefix + f.amount + f.suffix, face);
        QCOMPARE(couponCondText(c), cond);
        QCOMPARE(couponRuleText(c), rule);
        // Writing a coupon, reading it back and writing it again must give the same JSON, so no
        // field is lost or altered by being stored.
        QCOMPARE(W(PromoCoupon::fromJson(c.toJson()).toJson()), W(c.toJson()));
    }

    void mineAndMoney()
    {
        // An owned coupon is keyed by its own id with a "u", and the template's id is kept beside
        // it. The status text 2.7 is cut to 2, not rounded.
        const PromoCoupon mine = readCoupon(R("{'id': 5, 'template_id': 9, 'status': '2.7', 'tip': '送你', 'order_id': '31'}"), "mine");
        QCOMPARE(mine.key, u"u5"_qs);
        QCOMPARE(mine.templateId, std::optional<qint64>(9));
        QCOMPARE(mine.status, std::optional<qint64>(2));
        QCOMPARE(mine.state, u"owned"_qs);
        QCOMPARE(mine.note, u"送你"_qs);
        QCOMPARE(mine.orderId, std::optional<qint64>(31));
        QVERIFY(!readCoupon(R("{'status': 2}")).status); // only an owned coupon has one
        // A value that is not an object still gives a coupon, of kind 2, and not a failure.
        QCOMPARE(readCoupon(QJsonValue(3)).kind, 2);
        QCOMPARE(fenText(1205), u"12.05"_qs);
        QCOMPARE(fenText(-150), u"-1.5"_qs);
        // The full-width sign and the comma are skipped, and 129900.5 fen round up to 129901.
        QCOMPARE(moneyFen(QJsonValue(u"￥1,299.005"_qs)), std::optional<qint64>(129901));
        // A boolean or a lone currency sign is no amount, which differs from an amount of zero.
        QCOMPARE(moneyFen(QJsonValue(true)), std::nullopt);
        QCOMPARE(moneyFen(QJsonValue("¥")), std::nullopt);
    }

    void times()
    {
        // A number of this size is taken as seconds and multiplied by 1000; the larger one is
        // already in milliseconds, so both name the same moment.
        QCOMPARE(promoTimeMs(QJsonValue(1700000000)), promoTimeMs(QJsonValue(1700000000000.0)));
        QCOMPARE(promoTimeMs(QJsonValue("1700000000")), qint64(1700000000000));
        // A bare day starts at midnight in Beijing, which is 16:00 UTC on the day before.
        QCOMPARE(promoTimeMs(QJsonValue("2026-03-01")), QDateTime(QDate(2026, 2, 28), QTime(16, 0), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(promoTimeMs(QJsonValue("2026-3-1 9:05")), bj(2026, 3, 1, 9, 5));
        QCOMPARE(promoTimeMs(QJsonValue("2026-13-01")), bj(2027, 1, 1)); // the calendar rolls over
        // A stated zone is honoured, and digits beyond the millisecond are cut off.
        QCOMPARE(promoTimeMs(QJsonValue("2026-03-01T10:00:00.123456Z")),
                 QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 123), Qt::UTC).toMSecsSinceEpoch());
        // Without a zone a time is Beijing's wall clock, a fraction too, whatever the machine's zone.
        QCOMPARE(promoTimeMs(QJsonValue("2026-03-01T10:00:00.123456")), bj(2026, 3, 1, 10) + 123);
        QCOMPARE(promoTimeMs(QJsonValue("2026-03-01 23:30:00.5")), bj(2026, 3, 1, 23, 30) + 500);
        // Four hundred digits are beyond the range of a double. Such a number and a negative one
        // both give 0, the value for no time.
        QCOMPARE(promoTimeMs(QJsonValue(QString(400, u'9'))), 0);
        QCOMPARE(promoTimeMs(QJsonValue(-5)), 0);
        // The shop's date reading: a bare day is midnight UTC, a time without a zone is local.
        setStorefrontLocalZone(QTimeZone("America/New_York"));
        QCOMPARE(_dateParseMs(QJsonValue("2026-03-01")), QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
        // New York is five hours behind UTC on that day, so 10:00 there is 15:00 UTC.
        QCOMPARE(_dateParseMs(QJsonValue("2026-03-01 10:00:00")),
                 QDateTime(QDate(2026, 3, 1), QTime(15, 0), Qt::UTC).toMSecsSinceEpoch());
        // A written offset wins over the local zone, which is still New York here.
        QCOMPARE(_dateParseMs(QJsonValue("20260301T1000+0800")), bj(2026, 3, 1, 10));
        // The zone stays set until it is reset; the next line expects Beijing's again, as would
        // any later test that reads local times.
        resetStorefrontLocalZone();
        QCOMPARE(_dateParseMs(QJsonValue("2026-03-01 23:30:00")), std::optional<qint64>(bj(2026, 3, 1, 23, 30))); // Beijing's unless set
        // This reading is stricter than promoTimeMs: it takes no plain numbers, refuses 30
        // February instead of rolling it over, and reports failure as no value rather than 0.
        QCOMPARE(_dateParseMs(QJsonValue(1700000000)), std::nullopt);
        QCOMPARE(_dateParseMs(QJsonValue("2026-02-30")), std::nullopt);
        QCOMPARE(_dateParseMs(QJsonValue("")), std::nullopt);
    }

    void expiryTexts()
    {
        const qint64 now = bj(2026, 3, 10, 12);
        PromoCoupon c;
        // An end at exactly midnight excludes the day it names, so the last valid day is 31 March.
        // Two lines on, an end at 10:00 keeps 1 April as the last day.
        c.endMs = bj(2026, 4, 1);
        QCOMPARE(couponExpiryText(c, now), u"3 月 31 日前有效"_qs);
        c.endMs = bj(2026, 4, 1, 10);
        QCOMPARE(couponExpiryText(c, now), u"4 月 1 日前有效"_qs);
        // The start is shown while it still lies ahead: now is 10 March and the coupon begins on
        // the 20th.
        c.startMs = bj(2026, 3, 20);
        QCOMPARE(couponExpiryText(c, now), u"3 月 20 日至 4 月 1 日有效"_qs);
        c.endMs = bj(2027, 1, 2);
        // By 25 March the start has passed and drops out of the text. The year appears because the
        // end falls in another year, and midnight on 2 January makes 1 January the last day.
        QCOMPARE(couponExpiryText(c, bj(2026, 3, 25)), u"2027 年 1 月 1 日前有效"_qs);
        // This type runs from the day of claiming, so the text names a number of days and no date.
        c = readCoupon(R("{'valid_type': 1, 'valid_days': 30}"));
        QCOMPARE(couponExpiryText(c, now), u"领后 30 天内有效"_qs);
        QCOMPARE(couponExpiryText(PromoCoupon(), now), QString());
    }

    void claimStates_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("state");
        // Having claimed the coupon outranks there being none left, so the buyer reads that it is
        // theirs and not that it is gone.
        QTest::newRow("remaining 0, received") << QByteArray("{'remaining': 0, 'received': true}") << "claimed";
        QTest::newRow("remaining 0") << QByteArray("{'remaining': 0}") << "gone";
        // A remaining of null sets no limit, and total against issued is then not consulted,
        // although they are equal here. In the next row remaining is absent and the two figures do
        // decide.
        QTest::newRow("remaining null") << QByteArray("{'remaining': null, 'total': 1, 'issued': 1}") << "claim";
        QTest::newRow("all issued") << QByteArray("{'total': 10, 'issued': 10}") << "gone";
        // The buyer may claim until the count reaches per_user: one of two is still open, two of
        // two is claimed.
        QTest::newRow("one of two") << QByteArray("{'received_count': 1, 'per_user': 2}") << "claim";
        QTest::newRow("two of two") << QByteArray("{'received_count': 2, 'per_user': 2}") << "claimed";
        QTest::newRow("closed") << QByteArray("{'can_claim': false}") << "gone";
        // An explicit claimable flag outranks the remaining count, and in the "stated" row an
        // explicit claim_state outranks such a flag in turn.
        QTest::newRow("open beats remaining") << QByteArray("{'claimable': true, 'remaining': 0}") << "claim";
        QTest::newRow("parents") << QByteArray("{'source': 'parents'}") << "owned";
        QTest::newRow("stated") << QByteArray("{'claim_state': 'gone', 'can_claim': true}") << "gone";
        QTest::newRow("claimed flag") << QByteArray("{'claimed': true}") << "claimed";
    }
    void claimStates()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, state);
        const PromoCoupon c = readCoupon(R(raw.constData()));
        QCOMPARE(c.state, state);
        QCOMPARE(couponActionText(c.state), QString::fromUtf8(state == u"claim" ? "领取" : state == u"claimed" ? "已领"
                                                              : state == u"owned" ? "已有" : "领完了"));
        // An unknown state gets the same text as an open coupon.
        QCOMPARE(couponActionText("other"), u"领取"_qs);
    }

    void moduleView()
    {
        // Picked ids keep their order while repeats, zero, negatives and fractions fall out. "4px"
        // reads as 4 and an object gives its template_id before its id. Six ids are the limit, so
        // the 9 is cut.
        CouponsView v = resolveCouponsView(J("{\"object\": {\"mode\": \"pick\", \"layout\": \"list\","
                                             " \"list\": [3, 3, 0, -1, 2.5, \"4px\", {\"template_id\": 12, \"id\": 5}, 6, 7, 8, 9]}}"));
        QCOMPARE(v.templateIds, (QList<qint64>{3, 4, 12, 6, 7, 8}));
        QCOMPARE(v.layout, u"list"_qs);
        QCOMPARE(v.header.title, u"领券"_qs);
        // pickEmpty needs the pick mode: an empty list in the automatic mode is normal, because
        // the shop's catalogue fills the cards.
        QVERIFY(resolveCouponsView(J("{\"mode\": \"pick\", \"list\": []}")).pickEmpty);
        QVERIFY(!resolveCouponsView(J("{\"list\": []}")).pickEmpty);
        // A title stored as empty stays empty; the default 领券 applies when there is none.
        QVERIFY(resolveCouponsView(J("{\"header\": {\"title\": \"\"}}")).header.title.isEmpty());
        QVERIFY(isHiddenForBuyer(J("{\"key\": \"coupons\", \"object\": {\"mode\": \"pick\"}}")));
        // The list may stand beside the object as well as inside it, and one picked id is enough
        // to keep the module visible.
        QVERIFY(!isHiddenForBuyer(J("{\"key\": \"coupons\", \"object\": {\"mode\": \"pick\"}, \"list\": [4]}")));
        QVERIFY(isHiddenForBuyer(J("{\"key\": \"commerce-commodity\", \"object\": {\"source\": {\"type\": \"brand\"}}}")));
    }

    void previewCards()
    {
        const qint64 now = bj(2026, 3, 10, 12);
        // Two of the six can be shown. Statuses 0 and null are off, the third ended an hour before
        // now, and a discount of 100 takes nothing off; that leaves ids 4 and 6.
        const QList<QJsonObject> six{R("{'id': 1, 'amount': 5, 'status': 0}"), R("{'id': 2, 'amount': 5, 'status': null}"),
                                     R("{'id': 3, 'amount': 5, 'valid_type': 2, 'end_at': '2026-03-10 11:00'}"),
                                     R("{'id': 4, 'amount': 6, 'per_user': 1}"), R("{'id': 5, 'discount': 100}"),
                                     R("{'id': 6, 'discount': 8.5, 'status': 1}")};
        const CouponsView autoView = resolveCouponsView(J("{}"));
        CouponsPreview p = couponsPreviewCards(autoView, six, now);
        QVERIFY(!p.sample);
        QCOMPARE(p.cards.size(), 2);
        QCOMPARE(p.cards.at(0).templateId, std::optional<qint64>(4));
        QCOMPARE(p.cards.at(0).state, u"claim"_qs); // every real card as a buyer who has not claimed sees it
        QCOMPARE(p.cards.at(1).templateId, std::optional<qint64>(6));
        QList<QJsonObject> eleven;
        for (int i = 1; i <= 11; ++i)
            eleven << QJsonObject{{"id", i}, {"amount", i}};
        // The preview stops at ten cards, so the eleventh coupon is left out.
        QCOMPARE(couponsPreviewCards(autoView, eleven, now).cards.size(), 10);
        // The same list written in place since is read anew.
        for (QJsonObject &m : eleven)
            m.insert("status", 0);
        QVERIFY(couponsPreviewCards(autoView, eleven, now).sample);
        // An empty catalogue in the automatic mode gives three sample cards, which carry no
        // template id and so cannot be taken for real coupons.
        p = couponsPreviewCards(autoView, QList<QJsonObject>{}, now);
        QVERIFY(p.sample);
        QCOMPARE(p.cards.size(), 3);
        QVERIFY(!p.cards.at(0).templateId);
        QCOMPARE(couponRuleText(p.cards.at(2)), u"8.8 折 封顶 30 元"_qs);
        // Picked ids without a catalogue: placeholders that cycle the samples.
        const CouponsView pick = resolveCouponsView(J("{\"mode\": \"pick\", \"list\": [41, 42, 43, 44]}"));
        // No catalogue at all differs from an empty one: the picked ids are known but their
        // contents are not, so each gets a numbered placeholder.
        p = couponsPreviewCards(pick, std::nullopt, now);
        QVERIFY(p.sample);
        QCOMPARE(p.cards.size(), 4);
        QCOMPARE(p.cards.at(0).name, u"第 1 张券"_qs);
        QCOMPARE(couponRuleText(p.cards.at(0)), u"满 199 减 20"_qs);
        QCOMPARE(couponRuleText(p.cards.at(1)), u"无门槛 5 元"_qs);
        // Three samples are used in turn, so the fourth card wraps round to the first sample's
        // rule while keeping its own id, 44.
        QCOMPARE(couponRuleText(p.cards.at(3)), u"满 199 减 20"_qs);
        QCOMPARE(p.cards.at(3).templateId, std::optional<qint64>(44));
        // With a catalogue in which none is live: real and empty.
        p = couponsPreviewCards(pick, six, now);
        // Once a catalogue is there, picked ids it does not hold are dropped without samples in
        // their place.
        QVERIFY(!p.sample);
        QVERIFY(p.cards.isEmpty());
    }

    // The module offers only what a buyer can take: the automatic mode leaves out a coupon with
    // none left or one buyers cannot claim themselves; a picked one with none left reads 领完了,
    // a picked one buyers cannot claim is not offered. The panel lists what the preview draws.
    void claimableOnly_data()
    {
        QTest::addColumn<QByteArray>("coupon");
        QTest::addColumn<bool>("listedAuto");
        QTest::addColumn<QString>("pickedState"); // "" when not shown
        QTest::newRow("open to all") << QByteArray("{'id': 9, 'amount': 5}") << true << u"claim"_qs;
        // One "claim" among several channels is enough, and the channels may be a text separated
        // by commas, a list or a JSON text.
        QTest::newRow("claim channel in a text") << QByteArray("{'id': 9, 'amount': 5, 'channels': 'claim,new_customer'}") << true
                                                 << u"claim"_qs;
        QTest::newRow("sold out") << QByteArray("{'id': 9, 'discount': 9, 'total': 100, 'issued': 100}") << false << u"gone"_qs;
        QTest::newRow("none remaining") << QByteArray("{'id': 9, 'amount': 6, 'remaining': 0}") << false << u"gone"_qs;
        QTest::newRow("claiming closed") << QByteArray("{'id': 9, 'amount': 6, 'can_claim': false}") << false << u"gone"_qs;
        // With channels that leave claiming out, a picked coupon is not shown at all, unlike one
        // that is sold out or closed, which stays visible as gone.
        QTest::newRow("parents only") << QByteArray("{'id': 9, 'amount': 5, 'channels': ['parents']}") << false << QString();
        QTest::newRow("after an order, as JSON text") << QByteArray("{'id': 9, 'amount': 5, 'channels': '[\\\"after_order\\\"]'}")
                                                       << false << QString();
    }
    void claimableOnly()
    {
        QFETCH(QByteArray, coupon);
        QFETCH(bool, listedAuto);
        QFETCH(QString, pickedState);
        const qint64 now = bj(2026, 3, 10, 12);
        // The first coupon can be claimed in each row, so the automatic mode has a real card to
        // show and does not turn to samples.
        const QList<QJsonObject> shop{R("{'id': 1, 'amount': 20, 'threshold': 199}"), R(coupon.constData())};
        const CouponsPreview automatic = couponsPreviewCards(resolveCouponsView(J("{}")), shop, now);
        QVERIFY(!automatic.sample);
        QCOMPARE(automatic.cards.size(), listedAuto ? 2 : 1);
        QCOMPARE(automatic.cards.first().templateId, std::optional<qint64>(1));
        for (const PromoCoupon &c : automatic.cards)
            QCOMPARE(c.state, u"claim"_qs);
        // Id 9 is picked before 1 although the shop lists it second, so the checks below also show
        // that cards follow the picked order.
        const CouponsView pick = resolveCouponsView(J("{\"mode\": \"pick\", \"list\": [9, 1]}"));
        const QList<PromoCoupon> picked = couponsShown(pick, shop, now);
        // One card is left when the coupon under test is not offered; otherwise it stands first
        // with the state the row expects.
        QCOMPARE(picked.size(), pickedState.isEmpty() ? 1 : 2);
        if (!pickedState.isEmpty()) {
            QCOMPARE(picked.first().templateId, std::optional<qint64>(9));
            QCOMPARE(picked.first().state, pickedState);
        }
        QCOMPARE(picked.last().state, u"claim"_qs);
    }

    void colours()
    {
        // On a light background the dash has a fixed colour and does not follow the line, and a
        // blank ink falls back to #1A1A1A.
        CouponsColors c = couponsColors(J("{\"bg\": \"#FFFFFF\", \"line\": \"#123456\", \"ink\": \" \"}"));
        QVERIFY(!c.dark);
        QCOMPARE(c.dash, u"#D6D5CF"_qs);
        QCOMPARE(c.line, u"#123456"_qs);
        QCOMPARE(c.ink, u"#1A1A1A"_qs);
        c = couponsColors(J("{\"bg\": \"#0B0B0C\", \"line\": \"#333333\"}"));
        QVERIFY(c.dark);
        // On a dark background the dash takes the line's colour instead.
        QCOMPARE(c.dash, u"#333333"_qs);
        QCOMPARE(c.owned.bg, u"#21201B"_qs);
    }

    void pickerRows()
    {
        // couponRefRows is given no time of its own, so the clock is set up before the call, at
        // 04:00 UTC, which is noon in Beijing.
        const mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(4, 0), Qt::UTC));
        const QList<CouponRefRow> rows = couponRefRows({R("{'id': 1, 'amount': 5, 'status': 0, 'name': 'x'}"),
                                                        R("{'id': 2, 'discount': 9}"),
                                                        R("{'id': 3, 'amount': 5, 'valid_type': '2', 'end_at': '2026-03-09'}"),
                                                        R("{'amount': 5}")});
        // Four coupons give three rows: the one without an id cannot be referred to and is left
        // out, while switched-off and expired ones stay in the list as inactive.
        QCOMPARE(rows.size(), 3);
        QVERIFY(!rows.at(0).active);
        QVERIFY(rows.at(1).active);
        // A coupon without a name is listed under its rule text.
        QCOMPARE(rows.at(1).name, u"9 折"_qs);
        QCOMPARE(rows.at(1).unit, u"折"_qs);
        QVERIFY(!rows.at(2).active);
    }
};
MEWSTEAD_TEST(TestPromoCoupons)

#include "test_promo_coupons.moc"
