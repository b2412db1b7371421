// A coupon's phase, channels, sold-out state, why buyers would not see it, its
// name and picker subtitle, and the rule line of its template.
#include "shared/domain/shop/coupons.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "tests/support/test_registry.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

using namespace shop;

namespace {
// Noon UTC is 20:00 in Beijing; the rows place their end times an hour before or after it.
const qint64 kNow = QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
}

class TestCoupons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void phases_data()
    {
        QTest::addColumn<QJsonObject>("coupon");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fixed period ended an hour ago")
            << QJsonObject{{"valid_type", 2}, {"status", 1}, {"end_at", "2024-06-01T11:00:00Z"}} << "ended" << "已结束";
        // The end is the same as in the row above, but with valid_type 1 it is ignored, since such
        // a coupon runs from the day it is claimed.
        QTest::newRow("days after claiming")
            << QJsonObject{{"valid_type", 1}, {"end_at", "2024-06-01T11:00:00Z"}} << "active" << "";
        // 21:00 without a zone is Beijing time, or 13:00 UTC, an hour after now. Read as UTC it
        // would also be active, so the ended row above is what pins the limit.
        QTest::newRow("Beijing wall clock, still running")
            << QJsonObject{{"valid_type", "2"}, {"end_at", "2024-06-01 21:00"}} << "active" << "";
        // The coupon is also sold out, with 1 of 1 issued, but being stopped is the reason
        // reported first.
        QTest::newRow("status 0") << QJsonObject{{"status", "0"}, {"total", 1}, {"issued", 1}} << "stopped" << "已停发";
        QTest::newRow("no status") << QJsonObject{} << "active" << "";
        // Selling out gives a reason but leaves the phase active, so phase and reason must be
        // checked apart.
        QTest::newRow("sold out") << QJsonObject{{"total", 100}, {"issued", 100}} << "active" << "发完了";
        // A total of 0 means no limit, so 900 issued do not sell it out.
        QTest::newRow("unlimited") << QJsonObject{{"total", 0}, {"issued", 900}} << "active" << "";
        // An empty list closes self claiming, while a missing list, as in the "no status" row,
        // leaves it open.
        QTest::newRow("no self claim") << QJsonObject{{"channels", QJsonArray{}}} << "active" << "买家不能自己领";
    }
    void phases()
    {
        QFETCH(QJsonObject, coupon);
        QFETCH(QString, phase);
        QFETCH(QString, reason);
        QCOMPARE(couponPhaseOf(coupon, kNow), phase);
        QCOMPARE(couponOffReason(coupon, kNow), reason);
    }

    void channels()
    {
        const QStringList two{"claim", "parents"};
        // The result comes in a fixed order, not the order of the input: claim stands first
        // although parents was given first.
        QCOMPARE(couponChannelsOf(QJsonValue("[\"parents\", \"claim\"]")), two);
        // Comma-separated text is accepted too, with spaces trimmed and the unknown vip dropped.
        QCOMPARE(couponChannelsOf(QJsonValue(" parents , claim , vip ")), two);
        QCOMPARE(couponChannelsOf(QJsonValue("[oops")), QStringList());
        // A repeated channel is returned once.
        QCOMPARE(couponChannelsOf(QJsonArray{"after_order", "claim", "claim"}), (QStringList{"claim", "after_order"}));
        QVERIFY(couponSelfClaim(QJsonObject{}));
        QVERIFY(couponSelfClaim(QJsonObject{{"channels", QJsonValue()}}));
        QVERIFY(!couponSelfClaim(QJsonObject{{"channels", "new_customer"}}));
    }

    void namesAndRules_data()
    {
        QTest::addColumn<QJsonObject>("coupon");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sub");
        QTest::newRow("named") << QJsonObject{{"id", 1}, {"name", " 新人券 "}, {"amount", 5}} << "新人券" << "无门槛 5 元";
        // amount_fen is in hundredths, so 2050 gives 20.5, while the threshold is in whole yuan.
        // Without a name the rule line serves as the name.
        QTest::newRow("threshold") << QJsonObject{{"id", 1}, {"threshold", "100"}, {"amount_fen", 2050}} << "满 100 减 20.5"
                                   << "满 100 减 20.5";
        // The factor 0.88 becomes 8.8 in tenths, and the currency sign is stripped from the cap.
        // In the next row a rate of 90 is read as a percentage and gives 9.
        QTest::newRow("discount with cap")
            << QJsonObject{{"id", 1}, {"discount", 0.88}, {"threshold", 200}, {"max_off", "¥50"}}
            << "满 200 打 8.8 折 封顶 50 元" << "满 200 打 8.8 折 封顶 50 元";
        QTest::newRow("bare discount") << QJsonObject{{"id", 1}, {"rate", 90}} << "9 折" << "9 折";
        // More issued than the total still counts as sold out, and both reasons follow the rule
        // line in turn.
        QTest::newRow("sold out, not claimable")
            << QJsonObject{{"id", 1}, {"name", "券"}, {"amount", 3}, {"total", 2}, {"issued", 5}, {"channels", "parents"}}
            << "券" << "无门槛 3 元 · 发完了 · 买家不能自己领";
        // For a stopped coupon the notice replaces the rule line instead of being appended to it.
        QTest::newRow("stopped") << QJsonObject{{"id", 1}, {"name", "券"}, {"status", 0}} << "券"
                                 << "已停发或已结束,买家那边不出";
        // Without an id the subtitle is empty, though the name is still given.
        QTest::newRow("no id") << QJsonObject{{"name", "券"}} << "券" << "";
    }
    void namesAndRules()
    {
        QFETCH(QJsonObject, coupon);
        QFETCH(QString, name);
        QFETCH(QString, sub);
        QCOMPARE(couponNameOf(coupon), name);
        QCOMPARE(couponPickSub(coupon, kNow), sub);
    }

    void fenTexts()
    {
        QCOMPARE(storefront::fenText(1200), u"12"_qs);
        QCOMPARE(storefront::fenText(1250), u"12.5"_qs);
        // The 5 hundredths keep their leading zero, so 1205 does not turn into 12.5.
        QCOMPARE(storefront::fenText(1205), u"12.05"_qs);
        // The whole part is 0, which has no sign of its own, so the minus must be added
        // separately.
        QCOMPARE(storefront::fenText(-50), u"-0.5"_qs);
    }
};
MEWSTEAD_TEST(TestCoupons)

#include "test_coupons.moc"
