/*
 * Checks how shop statistics are read and worded. DecorClicks::tryParse turns an answer into click
 * counts per module, decorModuleKey gives the key for a module, and rowClicksText and
 * leastClickedHint turn counts into display text. The customer tag helpers are tested separately.
 */
#include "shared/domain/care/storefront_stats.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using domain_test::jo;
using domain_test::jv;

Q_DECLARE_METATYPE(std::optional<qint64>)

class TestStorefrontStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void customerTags()
    {
        // Unknown tags are dropped, repeats are merged, and the result has its own order, not that
        // of the input.
        QCOMPARE(customerTagsOf(jo("{'tags': ['stored_value', 'parent', 'vip', 'parent']}")),
                 (QStringList{"parent", "stored_value"}));
        // A null tag list still counts as supported but empty; a missing key means unsupported.
        QVERIFY(customerTagsSupported(jo("{'tags': null}")));
        QVERIFY(customerTagsOf(jo("{'tags': null}")).isEmpty());
        QVERIFY(!customerTagsSupported(jo("{}")));
        QVERIFY(customerTagsOf(jo("{'tags': 'parent'}")).isEmpty());
        QCOMPARE(customerTagLabel("goods_buyer"), u"买过用品"_qs);
    }

    void moduleTotals_data()
    {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("from items") << QJsonValue() << qint64(8);
        QTest::newRow("null total") << QJsonValue(QJsonValue::Null) << qint64(8);
        QTest::newRow("given") << QJsonValue(20) << qint64(20);
        QTest::newRow("text") << QJsonValue(" 21 ") << qint64(21);
        // A total that is present but unreadable gives 0 and does not fall back to the sum of the
        // items.
        QTest::newRow("not a number") << QJsonValue("many") << qint64(0);
    }
    void moduleTotals()
    {
        QFETCH(QJsonValue, total);
        QFETCH(qint64, expected);
        // The item sum is 3 + 4 + 1 = 8: the text '4' is read as a number and key '-1' counts,
        // while '-2' and 'x' are skipped.
        QJsonObject entry = jo("{'items': {'0': 3, '2': '4', '-1': 1, '-2': 9, 'x': 5, '1': 0}}");
        // Undefined stands for no total at all, so the key is left out. The null row does insert
        // the key, and both cases use the items.
        if (!total.isUndefined())
            entry.insert("total", total);
        QJsonObject answer{{"modules", QJsonObject{{"m1", entry}, {"bad", 3}}}};
        const std::optional<DecorClicks> c = DecorClicks::tryParse(answer);
        QVERIFY(c);
        QCOMPARE(c->totalOf("m1"), expected);
        QVERIFY(!c->modules.contains("bad"));
        QCOMPARE(c->totalOf("missing"), 0);
        QCOMPARE(c->days, 7);
    }

    void daysAndShapes()
    {
        // A period of 0 days is replaced by the default of 7, the same as a missing one.
        QCOMPARE(DecorClicks::tryParse(jo("{'modules': {}, 'days': 0}"))->days, 7);
        QCOMPARE(DecorClicks::tryParse(jo("{'modules': {}, 'days': 30.9}"))->days, 30);
        QCOMPARE(DecorClicks::tryParse(jo("{'modules': {}, 'days': '14'}"))->days, 14);
        QVERIFY(!DecorClicks::tryParse(jo("{'modules': []}")));
        QVERIFY(!DecorClicks::tryParse(jv("[1]")));
    }

    void moduleKeys()
    {
        QCOMPARE(decorModuleKey(jo("{'id': 15}"), 0), u"15"_qs);
        QCOMPARE(decorModuleKey(jo("{'id': 15.0}"), 0), u"15"_qs);
        QCOMPARE(decorModuleKey(jo("{'id': 2.5}"), 0), u"2.5"_qs);
        QCOMPARE(decorModuleKey(jo("{'id': ' 7a '}"), 0), u"7a"_qs);
        // Without a usable id the key is built from the module's position.
        QCOMPARE(decorModuleKey(jo("{'id': ''}"), 3), u"idx:3"_qs);
        QCOMPARE(decorModuleKey(jo("{}"), 3), u"idx:3"_qs);
    }

    void rowTexts()
    {
        QCOMPARE(clicksCount(1234567), u"1,234,567"_qs);
        QCOMPARE(clicksCount(999), u"999"_qs);
        QCOMPARE(clicksCount(-4), u"0"_qs);
        // A "text" row shows no count even when one is given, and an unknown count shows nothing,
        // but a known zero is shown.
        QVERIFY(rowClicksText("text", 0, 7).isEmpty());
        QVERIFY(rowClicksText("swiper", std::nullopt, 7).isEmpty());
        QCOMPARE(rowClicksText("swiper", 0, 7), u"近 7 天 0 次"_qs);
        QCOMPARE(rowClicksText("swiper", 12345, 7), u"近 7 天 12,345 次"_qs);
    }

    void leastClicked_data()
    {
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<int>("index");
        QTest::newRow("far below") << QList<qint64>{100, 100, 10} << 2;
        QTest::newRow("not far enough") << QList<qint64>{100, 100, 30} << -1;
        // 5 is as far below 20 as many a real case, but 45 presses in total are too few to judge.
        QTest::newRow("too few presses") << QList<qint64>{20, 20, 5} << -1;
        QTest::newRow("two candidates") << QList<qint64>{100, 1} << -1;
        // On equal lowest counts the earlier row is chosen.
        QTest::newRow("first of the least") << QList<qint64>{0, 100, 0, 100} << 0;
    }
    void leastClicked()
    {
        QFETCH(QList<qint64>, counts);
        QFETCH(int, index);
        QList<DecorClickRow> rows;
        for (int i = 0; i < counts.size(); ++i)
            rows << DecorClickRow{i, QStringLiteral("swiper"), counts.at(i)};
        // These two rows must not take part. If the text row's 0 counted, it would beat the 10 in
        // the first case, and the pair {100, 1} would no longer be too small a group.
        rows << DecorClickRow{9, QStringLiteral("text"), 0} << DecorClickRow{10, QStringLiteral("menu"), std::nullopt};
        const auto hint = leastClickedHint(rows, 7);
        QCOMPARE(hint ? hint->first : -1, index);
    }

    void hintTexts()
    {
        // The wording depends on the count and the module type: zero clicks on a banner suggests a
        // new picture, while 3 clicks on a custom block suggests other content.
        const QList<DecorClickRow> rows{{0, "banner", 0}, {1, "menu", 60}, {2, "notice", 60}};
        QCOMPARE(leastClickedHint(rows, 7)->second, u"7 天没人点过,可以换一张图,或挪到前面"_qs);
        const QList<DecorClickRow> other{{0, "custom", 3}, {1, "menu", 60}, {2, "notice", 60}};
        QCOMPARE(leastClickedHint(other, 7)->second, u"7 天只被点了 3 次,可以挪到前面,或换成别的内容"_qs);
    }
};
MEWSTEAD_TEST(TestStorefrontStats)
#include "test_storefront_stats.moc"
