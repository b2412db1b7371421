// The levels' discount as stored, shown and typed, and the body of a save.
#include "shared/domain/customers/member_levels.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace customers;
using domain_test::jv;

// A discount exists in two scales: a rate such as 0.95, and the "zhe" people type, which is ten
// times that. stored covers reading either scale back, typed covers turning input into a rate, and
// bodies covers how the two meet when a level is saved.
class TestMemberLevels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stored_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("zhe");
        QTest::addColumn<QString>("label");
        // A value below 1 is read as a rate and multiplied by 10 for the field, so 0.95 and the
        // 9.5 of the next row show the same.
        QTest::newRow("rate 0.95") << "0.95" << "9.5" << "九五折";
        QTest::newRow("zhe 9.5") << "9.5" << "9.5" << "九五折";
        QTest::newRow("text 0.9") << "'0.9'" << "9" << "九折";
        QTest::newRow("rate 0.925") << "0.925" << "9.25" << "9.25 折";
        QTest::newRow("rate 0.05") << "0.05" << "0.5" << "0.5 折";
        // 1 as a rate and 10 as zhe both mean the full price, so the field stays empty.
        QTest::newRow("1") << "1" << "" << "不打折";
        QTest::newRow("10") << "10" << "" << "不打折";
        QTest::newRow("null") << "null" << "" << "不打折";
        QTest::newRow("no number") << "'abc'" << "" << "不打折";
        // A value outside both scales also leaves the field empty, and it is the label that tells
        // it apart from having no discount.
        QTest::newRow("12") << "12" << "" << "折扣填错了,点编辑重填";
        QTest::newRow("-1") << "-1" << "" << "折扣填错了,点编辑重填";
    }
    void stored()
    {
        QFETCH(QString, json);
        QFETCH(QString, zhe);
        QFETCH(QString, label);
        const QJsonValue v = jv(json.toUtf8().constData());
        QCOMPARE(discountZheOf(v), zhe);
        QCOMPARE(discountLabelOf(v), label);
    }

    void typed_data()
    {
        QTest::addColumn<QString>("text");
        // The rate column holds two markers that no real rate can equal, so one number tells all
        // three outcomes apart.
        QTest::addColumn<double>("rate"); // -1: none; -2: refused
        QTest::newRow("9.5") << "9.5" << 0.95;
        QTest::newRow("9.25") << " 9.25 " << 0.925;
        QTest::newRow("0.05") << "0.05" << 0.005;
        // 9.99999 / 10 is rounded to 1 and is still returned as a rate, while a typed 10 returns
        // no rate at all.
        QTest::newRow("9.99999 rounds to 1") << "9.99999" << 1.0;
        QTest::newRow("10 is none") << "10" << -1.0;
        QTest::newRow("empty is none") << "" << -1.0;
        QTest::newRow("0") << "0" << -2.0;
        QTest::newRow("10.5") << "10.5" << -2.0;
        QTest::newRow("text") << "九五" << -2.0;
    }
    void typed()
    {
        QFETCH(QString, text);
        QFETCH(double, rate);
        const DiscountRate r = discountRateFromZhe(text);
        if (rate == -2.0) {
            QCOMPARE(r.refusal, u"几折填 0.1 到 9.9 之间的数,比如 9.5 是九五折;不打折留空"_qs);
            return;
        }
        QVERIFY(r.refusal.isEmpty());
        // QCOMPARE allows a tiny relative difference between doubles, so the division by 10 need
        // not be exact to the last bit.
        QCOMPARE(r.rate.value_or(-1.0), rate);
    }

    void bodies()
    {
        // levelBody returns either a refusal text or the body. std::get throws when the other one
        // is held, so each call also checks which came back.
        const auto refused = levelBody(QJsonObject{{"name", "   "}}, std::nullopt);
        QCOMPARE(std::get<QString>(refused), u"请输入等级名称"_qs);

        const QJsonObject fresh = std::get<QJsonObject>(levelBody(QJsonObject{{"name", " 金卡 "}, {"min_spent", ""}}, std::nullopt));
        QCOMPARE(fresh.value("name").toString(), u"金卡"_qs);
        QCOMPARE(fresh.value("min_spent").toString(), u"0"_qs);
        // For a new level, no discount is sent as an explicit null and not left out.
        QVERIFY(fresh.contains("discount_rate") && fresh.value("discount_rate").isNull());
        QCOMPARE(fresh.value("color").toString(), u"#A8843A"_qs);
        QCOMPARE(fresh.value("icon").toString(), u"crown"_qs);
        QCOMPARE(fresh.value("sort").toInt(), 0);

        const QJsonObject stored{{"id", 3}, {"discount_rate", 9.5}, {"sort", 2}, {"color", "#123456"}};
        // The typed 9.5 equals what the stored value already shows, so the stored 9.5 goes back
        // untouched and is not turned into 0.95. Sort and color, missing from the form, come from
        // the stored level, too.
        const QJsonObject kept = std::get<QJsonObject>(levelBody(QJsonObject{{"name", "黑钻"}, {"discount", "9.5"}}, stored));
        QCOMPARE(kept.value("discount_rate").toDouble(), 9.5); // sent back as stored
        QCOMPARE(kept.value("sort").toInt(), 2);
        QCOMPARE(kept.value("color").toString(), u"#123456"_qs);
        const QJsonObject wrong{{"id", 3}, {"discount_rate", 12}};
        // A stored 12 shows as an empty field, so leaving it empty is no change. The key is then
        // left out, unlike the null sent for a new level.
        QVERIFY(!std::get<QJsonObject>(levelBody(QJsonObject{{"name", "x"}, {"discount", ""}}, wrong)).contains("discount_rate"));
        const QJsonObject changed = std::get<QJsonObject>(levelBody(QJsonObject{{"name", "x"}, {"discount", "8"}}, stored));
        // Once the discount is edited it is sent as a rate: 8 becomes 0.8, although the stored
        // value was in zhe.
        QCOMPARE(changed.value("discount_rate").toDouble(), 0.8);
        QCOMPARE(std::get<QString>(levelBody(QJsonObject{{"name", "x"}, {"discount", "0"}}, stored)),
                 u"几折填 0.1 到 9.9 之间的数,比如 9.5 是九五折;不打折留空"_qs);
    }
};
MEWSTEAD_TEST(TestMemberLevels)

#include "test_member_levels.moc"
