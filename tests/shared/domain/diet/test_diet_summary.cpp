/*
 * Feeds small JSON literals to the cat and plan summaries, their current foods and the goods
 * brief, and compares the parsed fields with expected values. Many literals mix well-formed
 * entries with malformed ones, so the tests pin down which input is dropped, which falls back to a
 * default and which throws. Times enter as seconds or milliseconds and come out as local
 * date-times, and the freshness test measures such an anchor against a fake clock. The test
 * methods share no state and need no particular order.
 */
#include "shared/domain/common/json_read.h"
#include "shared/domain/diet/diet_summary.h"
#include "shared/domain/diet/goods_brief.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using domain_test::obj;

class TestDietSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statsKeepOnlyRealEntries()
    {
        // Of the five proteins only beef and cod survive: a count must be above zero and the code
        // must not be empty. The custom list drops a blank name, an unreadable count and a non-map
        // in the same way. A non-map inside "proteins" would throw instead, see
        // strictListsFailTheSummary.
        const CatDietSummary s = CatDietSummary::fromJson(obj(R"({
            "cat_id": 7,
            "proteins": [{"code": "beef", "count": "3", "first_at": 1, "cats_covered": 2},
                         {"code": "duck", "count": 0}, {"code": "egg", "count": -2}, {"code": "", "count": 4},
                         {"code": "cod", "count": 2.7}],
            "custom": [{"name": " 鸡胸 ", "count": 2, "cats_covered": null}, {"name": "  ", "count": 5},
                       {"name": "x", "count": "abc"}, "not a map", {"name": "y", "count": 1, "cats_covered": "3"}]
        })"));
        QCOMPARE(s.catId, QStringLiteral("7"));
        QCOMPARE(s.proteins.size(), 2);
        QCOMPARE(s.proteins[0].code, QStringLiteral("beef"));
        QCOMPARE(s.proteins[0].count, 3);
        // 2.7 is cut to 2, not rounded to 3.
        QCOMPARE(s.proteins[1].count, 2);
        QCOMPARE(s.custom.size(), 2);
        QCOMPARE(s.custom[0].name, u"鸡胸"_qs);
        // A null coverage stays "no value" and does not become 0, while the text "3" in the next
        // kept entry reads as 3.
        QVERIFY(!s.custom[0].catsCovered);
        QCOMPARE(s.custom[1].catsCovered, std::optional<qint64>(3));
        QVERIFY(s.current.isEmpty());
        QVERIFY(!s.currentAnchorAt);
    }

    void timesInSecondsOrMilliseconds_data()
    {
        QTest::addColumn<QString>("value"); // JSON
        QTest::addColumn<qint64>("ms");     // -1: nothing
        QTest::newRow("seconds") << "1714521600" << qint64(1714521600000);
        QTest::newRow("milliseconds") << "1714521600000" << qint64(1714521600000);
        QTest::newRow("seconds as text") << "\"1714521600\"" << qint64(1714521600000);
        // The fraction survives the conversion: .5 s adds 500 ms.
        QTest::newRow("fractional seconds") << "1714521600.5" << qint64(1714521600500);
        QTest::newRow("zero") << "0" << qint64(-1);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("garbage") << "\"soon\"" << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1);
        QTest::newRow("list") << "[1714521600]" << qint64(-1);
        // The value is far past what 64-bit milliseconds hold, so it must give no time rather than
        // an overflowed one.
        QTest::newRow("beyond any date") << "1e300" << qint64(-1);
    }
    void timesInSecondsOrMilliseconds()
    {
        QFETCH(QString, value);
        QFETCH(qint64, ms);
        // The value is pasted in without added quotes, so each row also picks the JSON type:
        // number, text, null or list.
        const QJsonObject entry =
            QJsonDocument::fromJson(("{\"code\":\"beef\",\"last_at\":" + value + "}").toUtf8()).object();
        // The entry has no count, yet its time is read: dropping entries without a positive count
        // happens when the summary gathers its list, not here.
        const std::optional<QDateTime> at = ProteinStat::fromJson(entry).lastAt;
        QCOMPARE(at ? at->toMSecsSinceEpoch() : -1, ms);
        // Equal milliseconds say nothing about the zone, so the local time spec needs its own
        // check.
        if (at)
            QCOMPARE(at->timeSpec(), Qt::LocalTime);
    }

    void currentFoodsReadTheShortKeys()
    {
        const QList<DietCurrentFood> foods = DietCurrentFood::listFrom(QJsonDocument::fromJson(R"([
            {"kind": "homemade", "style": "raw", "proteins": ["beef", "chicken"], "meals": 2, "goods_id": 5,
             "at": 1714521600, "cats": "2", "goods": {"id": 1}, "desc": "x"},
            {"kind": "commercial", "goods_id": null, "food_goods_id": "9", "brand": "甲牌", "grams": "35"},
            3, null,
            {"proteins": null}
        ])")
                                                                           .array());
        // Five elements give three foods: 3 and null are skipped because they are not maps, while
        // the last map is kept although it yields an empty food.
        QCOMPARE(foods.size(), 3);
        const FoodRecordExtra &raw = foods[0].food;
        QCOMPARE(raw.kind(), std::optional<FoodKind>(FoodKind::homemade));
        QCOMPARE(raw.style(), std::optional<FoodStyle>(FoodStyle::raw));
        // The input order was beef, chicken; the reader puts the codes in an order of its own.
        QCOMPARE(raw.proteins(), QStringList({"chicken", "beef"}));
        QCOMPARE(raw.meals(), std::optional<int>(2));
        // The entry carries goods_id 5, but a homemade food reports no goods.
        QVERIFY(!raw.goodsId());
        QCOMPARE(foods[0].cats, std::optional<qint64>(2));
        QCOMPARE(foods[0].at->toMSecsSinceEpoch(), qint64(1714521600000));
        // goods_id is null here, so the id comes from food_goods_id, given as text.
        QCOMPARE(foods[1].food.goodsId(), std::optional<qint64>(9));
        QCOMPARE(foods[1].food.grams(), std::optional<double>(35));
        QVERIFY(!foods[1].cats);
        QVERIFY(foods[2].food.isEmpty());
        // A text is not a list even when it spells one; it gives no foods and does not throw.
        QVERIFY(DietCurrentFood::listFrom(QJsonValue(u"[]"_qs)).isEmpty());
    }

    void planSummary()
    {
        // Ids become text whether they come as 11 or "12". A matrix row whose counts are a list
        // stays as a row with no counts, and "custom" or "current" of the wrong kind reads as
        // empty.
        const PlaneDietSummary p = PlaneDietSummary::fromJson(obj(R"({
            "plane_id": 3, "cat_ids": [11, "12"],
            "proteins": [{"code": "quail", "count": 4}],
            "matrix": [{"cat_id": 11, "counts": {"quail": "3", "egg": 1.5}}, {"cat_id": 12, "counts": [1]}],
            "custom": {"name": "not a list"}, "current": "none"
        })"));
        QCOMPARE(p.catIds, QStringList({"11", "12"}));
        QCOMPARE(p.matrix.size(), 2);
        QCOMPARE(p.matrix[0].counts.value("quail"), 3);
        QCOMPARE(p.matrix[0].counts.value("egg"), 1);
        QVERIFY(p.matrix[1].counts.isEmpty());
        QVERIFY(p.custom.isEmpty());
        QVERIFY(p.current.isEmpty());
    }

    // Three keys are strict: "proteins", "matrix" and "cat_ids" throw when they are not lists, and
    // the first two also when an element is not a map. The plan column picks the summary that
    // parses the row.
    void strictListsFailTheSummary_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("plan");
        QTest::newRow("proteins a map") << R"({"proteins": {"code": "beef"}})" << false;
        QTest::newRow("proteins a text") << R"({"proteins": "beef"})" << false;
        QTest::newRow("protein not a map") << R"({"proteins": ["beef"]})" << false;
        QTest::newRow("matrix a number") << R"({"matrix": 3})" << true;
        QTest::newRow("matrix row not a map") << R"({"matrix": [null]})" << true;
        QTest::newRow("cat ids a text") << R"({"cat_ids": "1,2"})" << true;
    }
    void strictListsFailTheSummary()
    {
        QFETCH(QString, json);
        QFETCH(bool, plan);
        // A literal that failed to parse would become an empty object, which throws nothing, so a
        // typo in a row shows up as a failed test.
        const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
        if (plan)
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, PlaneDietSummary::fromJson(o));
        else
            QVERIFY_THROWS_EXCEPTION(JsonTypeError, CatDietSummary::fromJson(o));
    }

    // A null "proteins" counts as absent, so the strict rule does not fire.
    void wrongKindsElsewhereTakeDefaults()
    {
        const CatDietSummary s = CatDietSummary::fromJson(obj(R"({
            "cat_id": null, "proteins": null, "custom": [{"name": ["x"], "count": {"n": 1}}],
            "current": [{"kind": {"k": 1}, "proteins": {"a": 1}, "meals": [1], "at": {"t": 1}, "cats": [2]}],
            "current_anchor_at": [1]
        })"));
        QCOMPARE(s.catId, QString());
        QVERIFY(s.proteins.isEmpty());
        QVERIFY(s.custom.isEmpty());
        QCOMPARE(s.current.size(), 1);
        QVERIFY(s.current[0].food.isEmpty());
        QVERIFY(!s.current[0].at);
        // A value of the wrong kind reads as 0, whereas a missing "cats" gives no value at all.
        QCOMPARE(s.current[0].cats, std::optional<qint64>(0));
        QVERIFY(!s.currentAnchorAt);
    }

    void freshnessWindowIsThirtyDays()
    {
        // currentIsFresh() takes no time argument, so this clock has to exist before it is asked;
        // advancing it below changes the answer.
        mewstead::test::FakeClock clock;
        const qint64 now = clock.now().toMSecsSinceEpoch();
        auto summaryAt = [](std::optional<qint64> anchorMs) {
            QJsonObject o;
            if (anchorMs)
                o.insert(QStringLiteral("current_anchor_at"), *anchorMs);
            return CatDietSummary::fromJson(o);
        };
        // The LL matters: the product is 2,592,000,000, which does not fit in a 32-bit int.
        constexpr qint64 thirtyDays = 30LL * 24 * 3600 * 1000;
        QVERIFY(!summaryAt(std::nullopt).currentIsFresh());
        // The limit is inclusive: an anchor exactly thirty days old is still fresh, and one second
        // more is not.
        QVERIFY(summaryAt(now - thirtyDays).currentIsFresh());
        QVERIFY(!summaryAt(now - thirtyDays - 1000).currentIsFresh());
        // An anchor one day in the future counts as fresh too.
        QVERIFY(summaryAt(now + 86'400'000).currentIsFresh());
        QVERIFY(summaryAt(now).currentIsFresh());
        QJsonObject plan{{"current_anchor_at", now - thirtyDays}};
        QVERIFY(PlaneDietSummary::fromJson(plan).currentIsFresh());
        // The anchor sits exactly on the limit, so any step forward takes the same JSON out of the
        // window.
        clock.advance(1);
        QVERIFY(!PlaneDietSummary::fromJson(plan).currentIsFresh());
    }

    void goodsBrief()
    {
        // The pictures come as the text of a JSON list.
        QJsonObject source = obj(R"({"id": "12", "name": " 鸡肉冻干 ", "price": "12.5", "on_sale": "0",
                                     "net_weight_g": 0, "sku_id": "4", "spec_text": " 500g "})");
        // Each %1 becomes a double quote, giving ["a.jpg", "b.jpg"] as one text; the first picture
        // becomes the image.
        source.insert(QStringLiteral("images"), QStringLiteral("[%1a.jpg%1, %1b.jpg%1]").arg(QChar(u'"')));
        const std::optional<GoodsBrief> g = GoodsBrief::tryParse(source);
        QVERIFY(g);
        QCOMPARE(g->goodsId, 12);
        QCOMPARE(g->name, u"鸡肉冻干"_qs);
        QCOMPARE(g->image, QStringLiteral("a.jpg"));
        // The price text is in yuan and is held in fen: 12.5 becomes 1250.
        QCOMPARE(g->priceFen, std::optional<qint64>(1250));
        QVERIFY(!g->onSale);
        QVERIFY(!g->netWeightG);
        QCOMPARE(g->skuId, std::optional<qint64>(4));
        QCOMPARE(g->skuText, QStringLiteral("500g"));
        // Writing gives the price twice, as text with two decimals and as whole fen, and leaves
        // out the weight, which was 0 and so read as absent.
        const QJsonObject written = g->toJson();
        QCOMPARE(written.value("price").toString(), QStringLiteral("12.50"));
        QCOMPARE(written.value("price_fen").toInteger(), 1250);
        QVERIFY(!written.contains("net_weight_g"));
        QCOMPARE(GoodsBrief::fromJson(written).goodsId, 12);

        // "id" stands in only when goods_id is missing: a goods_id of 0 is not replaced by the 5,
        // and the brief is refused.
        QVERIFY(!GoodsBrief::tryParse(obj(R"({"goods_id": 0, "id": 5})")));
        QVERIFY(!GoodsBrief::tryParse(QJsonArray{1}));
        QVERIFY(!GoodsBrief::tryParse(QJsonValue(u"12"_qs)));
        // On sale is the default: a missing or unreadable flag keeps it, while false or "0" turns
        // it off.
        QVERIFY(GoodsBrief::fromJson(obj(R"({"goods_id": 1})")).onSale);
        QVERIFY(GoodsBrief::fromJson(obj(R"({"goods_id": 1, "on_sale": "maybe"})")).onSale);
        QVERIFY(!GoodsBrief::fromJson(obj(R"({"goods_id": 1, "on_sale": false})")).onSale);
        QCOMPARE(GoodsBrief::fromJson(obj(R"({"goods_id": 1, "image": "a.jpg,b.jpg"})")).image,
                 QStringLiteral("a.jpg"));
        // Null and blank entries are passed over and the first usable one is trimmed.
        QCOMPARE(GoodsBrief::fromJson(obj(R"({"goods_id": 1, "image": [null, " ", " c.jpg"]})")).image,
                 QStringLiteral("c.jpg"));
        // A text that opens like a list but does not parse gives no image; it is not taken as a
        // file name.
        const GoodsBrief broken = GoodsBrief::fromJson(QJsonObject{{"goods_id", 1}, {"image", "[broken"}});
        QCOMPARE(broken.image, QString());
        // fromJson does not refuse: an unreadable id leaves 0, the value tryParse turns away.
        QCOMPARE(
            GoodsBrief::fromJson(obj(R"({"goods_id": [1], "name": {"a": 1}, "image": {"u": 1}})")).goodsId,
            0);
    }
};
MEWSTEAD_TEST(TestDietSummary)
#include "test_diet_summary.moc"
