// The parent-foods module: settings, grouping of the food rows, run-out words and the sample.

#include "shared/domain/storefront/modules/decor_care.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

using namespace storefront;
using sftest::J;
using sftest::W;

// Parses small JSON settings and replies with J, passes them to the parent-foods functions and
// compares the resulting text, ids and colours with fixed values. Settings become a view, while
// reply rows become one card per cat, with the run-out words already in each food. The sample body
// goes through the same grouping as a real reply, so its shape has to stay readable by
// groupParentFoods.
class TestParentFoods : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void view()
    {
        const ParentFoodsView d = resolveParentFoodsView(J("{}"));
        QCOMPARE(d.title, u"你家的猫在吃"_qs);
        QCOMPARE(d.header.title, u"你家的猫在吃"_qs);
        QVERIFY(d.showRunOut);
        QCOMPARE(d.layout, u"card"_qs);
        // The last character takes two UTF-16 units, so the title is 21 units long; the cut to 16
        // falls among the plain characters before it.
        const QString twenty = QString(19, u'猫') + u"𝒞"_qs;
        // Choice words are case-sensitive, so "ROW" falls back to "card", and the text "0" counts
        // as false. The header keeps its own align, but its title "x" gives way to the module's
        // title.
        const ojson::Map object{{u"title"_qs, twenty}, {u"layout"_qs, u"ROW"_qs}, {u"showRunOut"_qs, u"0"_qs},
                                {u"header"_qs, J("{\"title\": \"x\", \"align\": \"center\"}")}};
        const QByteArray before = W(object);
        const ParentFoodsView v = resolveParentFoodsView(object);
        QCOMPARE(W(object), before);
        QCOMPARE(v.title, QString(16, u'猫'));
        QCOMPARE(v.header.title, QString(16, u'猫'));
        QCOMPARE(v.header.align, u"center"_qs);
        QCOMPARE(v.layout, u"card"_qs);
        QVERIFY(!v.showRunOut);
        QCOMPARE(resolveParentFoodsView(J("{\"title\": 0, \"layout\": \"row\"}")).title, u"0"_qs);
        // The default title stands in for a missing key only; an empty title stays empty.
        QCOMPARE(resolveParentFoodsView(J("{\"title\": \"\"}")).title, QString());
        QCOMPARE(resolveParentFoodsView(J("{\"layout\": \"row\"}")).layout, u"row"_qs);
    }

    void grouping()
    {
        // Cat 5 arrives as a number and as text, yet gets one card. Its second row repeats goods 9
        // and is dropped, so the first name and date win. Cat 6 gets no card: one row has a null
        // goods_id beside its id, the other has on_sale "0". Cat ids 0 and 1.5 and the bare 3 are
        // skipped, leaving cats 5 and 7.
        const ojson::Value reply = J(
            "{\"list\": ["
            " {\"cat_id\": 5, \"cat_name\": \" 豆包 \", \"goods\": {\"goods_id\": 9, \"name\": \"猫粮\"}, \"run_out_on\": \"2026-07-08T10:00:00\"},"
            " {\"cat_id\": \"5\", \"goods\": {\"goods_id\": 9, \"name\": \"later\"}, \"run_out_on\": \"2026-01-01\"},"
            " {\"cat_id\": 6, \"goods\": {\"goods_id\": null, \"id\": 3}},"
            " {\"cat_id\": 6, \"goods\": {\"id\": 4, \"on_sale\": \"0\"}},"
            " {\"cat_id\": 7, \"cat_name\": false, \"goods\": {\"id\": 4}, \"run_out_on\": \"2026-13-01\"},"
            " {\"cat_id\": 0, \"goods\": {\"id\": 4}}, {\"cat_id\": 1.5, \"goods\": {\"id\": 4}}, 3,"
            " {\"cat_id\": 5, \"goods\": {\"id\": 10, \"on_sale\": 1, \"name\": 12.0}}]}");
        const QList<ParentFoodsCard> cards = groupParentFoods(reply);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0).catName, u"豆包"_qs);
        QCOMPARE(cards.at(0).headline, u"豆包离舍时在吃"_qs);
        QCOMPARE(cards.at(0).foods.size(), 2);
        QCOMPARE(cards.at(0).foods.at(0).name, u"猫粮"_qs);
        QCOMPARE(cards.at(0).foods.at(0).runOutText, u"约 7 月 8 日吃完"_qs);
        QCOMPARE(cards.at(0).foods.at(1).name, u"12"_qs);
        QCOMPARE(cards.at(1).catId, 7);
        QCOMPARE(cards.at(1).headline, u"你家的猫离舍时在吃"_qs);
        // An impossible month costs the food its run-out words, not its place on the card.
        QCOMPARE(cards.at(1).foods.at(0).runOutText, QString());
        QVERIFY(groupParentFoods(J("{\"list\": {}}")).isEmpty());
    }

    void runOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("leading zeros") << u"2026-03-05"_qs << u"约 3 月 5 日吃完"_qs;
        QTest::newRow("month 13") << u"2026-13-01"_qs << QString();
        // The day is not checked against the length of the month, so 31 passes in February while 0
        // does not.
        QTest::newRow("day 31 of February") << u"2026-2-31"_qs << u"约 2 月 31 日吃完"_qs;
        QTest::newRow("day 0") << u"2026-02-00"_qs << QString();
        QTest::newRow("short year") << u"26-02-01"_qs << QString();
    }
    void runOut()
    {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(parentFoodRunOutText(text), words);
    }

    void sampleAndColors()
    {
        // A fixed day late in December makes the 21-day offset cross into 2027, while the 9-day
        // one stays in 2026.
        const ojson::Map body = parentFoodsSampleBody(QDate(2026, 12, 20));
        const ojson::List list = body.value(u"list"_qs).toList();
        QCOMPARE(list.at(0).toMap().value(u"run_out_on"_qs).toString(), u"2027-01-10"_qs);
        QCOMPARE(list.at(1).toMap().value(u"run_out_on"_qs).toString(), u"2026-12-29"_qs);
        const QList<ParentFoodsCard> cards = groupParentFoods(body);
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0).headline, u"豆包离舍时在吃"_qs);
        // Sample ids are negative, and grouping has to accept them although it drops a cat id of
        // 0.
        QCOMPARE(cards.at(0).catId, -1);
        QCOMPARE(cards.at(1).foods.at(0).goodsId, -12);
        QCOMPARE(cards.at(1).foods.at(0).runOutText, u"约 12 月 29 日吃完"_qs);

        // A colour of blanks only counts as missing and takes the default.
        const ParentFoodsColors c = parentFoodsColors(J("{\"ink\": \"#111\", \"line\": \" \"}"));
        QCOMPARE(c.ink, u"#111"_qs);
        QCOMPARE(c.line, u"#E4E3DE"_qs);
        QCOMPARE(parentFoodsColors(J("null")).onInverse, u"#FFFFFF"_qs);
    }
};
MEWSTEAD_TEST(TestParentFoods)

#include "test_decor_care.moc"
