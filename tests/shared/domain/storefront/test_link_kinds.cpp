/*
 * Pins how a stored link is summed up in one line, written into the object that carries it, and
 * turned into a web address and back. The summary cases are table rows, each a type and link text
 * with the exact line expected. The storing case is a chain, where each call works on the carrier
 * left by the one before. The other cases are single calls that share no state.
 */
#include "shared/domain/storefront/links/link_kinds.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace storefront;

class TestLinkKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summary_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("summary");
        QTest::newRow("nothing") << QString() << QString() << u"未设置"_qs;
        QTest::newRow("no type") << QString() << u"/pages/x"_qs << u"链接 · /pages/x"_qs;
        // The type decides both the label and the word before the number: cat says ID, while
        // article in the next row says 编号.
        QTest::newRow("cat: its record id, not its number") << u"cat"_qs << u"?id=3"_qs << u"崽崽详情 · ID 3"_qs;
        QTest::newRow("article") << u"article"_qs << u"?id=3"_qs << u"文章 · 编号 3"_qs;
        QTest::newRow("action") << u"action"_qs << u"wechat-contact"_qs << u"内置事件 · wechat-contact"_qs;
        QTest::newRow("web link decoded") << u"wechat"_qs << u"?url=a%20b"_qs << u"公众号链接 · a b"_qs;
        QTest::newRow("category without filter") << u"category"_qs << QString() << u"分类列表"_qs;
        // A type that is not known serves as its own label, so the link still shows something
        // readable.
        QTest::newRow("unknown kind") << u"mystery"_qs << u"x"_qs << u"mystery · x"_qs;
        // The id 12 is left out of the line; the label stands alone, as it does for a coupon.
        QTest::newRow("goods: no name looked up") << u"goods"_qs << u"?id=12"_qs << u"商品"_qs;
        QTest::newRow("search keyword decoded") << u"goods_search"_qs << u"?keyword=%E7%8C%AB%E7%A0%82"_qs << u"搜索 · 猫砂"_qs;
        QTest::newRow("coupon") << u"coupon"_qs << u"?id=2"_qs << u"优惠券"_qs;
    }
    void summary()
    {
        QFETCH(QString, type);
        QFETCH(QString, link);
        // QTEST fetches the expected "summary" column itself, which is why that column has no
        // QFETCH.
        QTEST(linkSummary(type, link), "summary");
    }

    void storingKeepsTheQueryOnlyWhereItBelongs()
    {
        QJsonObject carrier{{"linkType", "category"}, {"link", "?sex=2"}, {"query", QJsonObject{{"sex", 2}}}, {"title", "x"}};
        // The result carries a query, but a cat link must not store one, and the query left from
        // the category link has to go too. Goods links, stored next, do keep theirs.
        storeLink(carrier, LinkResult{u"cat"_qs, u"?id=3"_qs, QJsonObject{{"id", 3}}});
        QCOMPARE(carrier, (QJsonObject{{"linkType", "cat"}, {"link", "?id=3"}, {"title", "x"}}));
        storeLink(carrier, LinkResult{u"goods"_qs, u"?id=7"_qs, QJsonObject{{"id", 7}}});
        QCOMPARE(carrier.value("query"), QJsonValue(QJsonObject{{"id", 7}}));
        // No result clears the link: type and text stay as empty strings, the query key is
        // removed, and the title is untouched.
        storeLink(carrier, std::nullopt);
        QCOMPARE(carrier, (QJsonObject{{"linkType", ""}, {"link", ""}, {"title", "x"}}));
    }

    void webAddresses()
    {
        QCOMPARE(webAddressLink(u" a b/c: "_qs), std::optional<QString>(u"?url=a%20b%2Fc%3A"_qs));
        // The & becomes %26, so it cannot end the url parameter early. The characters ( ) ! * ' ~
        // stay as they are.
        QCOMPARE(webAddressLink(u"https://x.cn/s?a=1&b=(猫)!*'~"_qs),
                 std::optional<QString>(u"?url=https%3A%2F%2Fx.cn%2Fs%3Fa%3D1%26b%3D(%E7%8C%AB)!*'~"_qs));
        // The ideographic space U+3000 counts as blank too, so nothing is left to link to.
        QVERIFY(!webAddressLink(u" \u3000"_qs));
        QCOMPARE(webAddressOf(u"?url=a%20b+c"_qs), u"a b+c"_qs);
        QCOMPARE(webAddressOf(u"?url=%E7%8C"_qs), u"%E7%8C"_qs); // cut UTF-8: kept as it stands
        QCOMPARE(webAddressOf(u"?id=3"_qs), QString());
    }

    void numbersOrNull()
    {
        QCOMPARE(toNumberOrNull(QJsonValue(2.5)), std::optional<double>(2.5));
        QCOMPARE(toNumberOrNull(QJsonValue(u" 12 "_qs)), std::optional<double>(12));
        // The whole text must be a number; the leading 12 is not enough.
        QVERIFY(!toNumberOrNull(QJsonValue(u"12px"_qs)));
        QVERIFY(!toNumberOrNull(QJsonValue()));
        QVERIFY(!toNumberOrNull(QJsonValue(true)));
    }
};

MEWSTEAD_TEST(TestLinkKinds)
#include "test_link_kinds.moc"
