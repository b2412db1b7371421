// The shop modules of the storefront: goods rows and cards, shelf sources matched against
// one hand-built catalogue, shop links, the shelf, the goods tabs and search bar, and the
// magic cube's automatic cells and goods counts.

#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods/goods_card.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/goods/shelf_source.h"
#include "shared/domain/storefront/goods/shelf_view.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>

using namespace storefront;
using sftest::J;
using sftest::W;

// Qt Test runs the private slots one after another. A slot whose name ends in "_data" fills a
// table, and the slot without that ending then runs once per row, reading the columns with QFETCH
// under the names given to addColumn. The catalogue from pool() is built anew at each call, so a
// test may change its own copy without touching the others.
class TestDecorShop : public QObject {
    Q_OBJECT

    // A row from JSON written with single quotes.
    static QJsonObject R(const char *json)
    {
        // The rows are typed with single quotes to avoid escaping, and each one becomes a double
        // quote before parsing. A value therefore cannot hold an apostrophe. Text that is not JSON
        // stops the whole run through qFatal instead of giving an empty row that might let a test
        // pass by accident.
        QJsonParseError error{};
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray(json).replace('\'', '"'), &error);
        if (error.error != QJsonParseError::NoError)
            qFatal("bad test row: %s", json);
        return d.object();
    }

    // An id that cannot be read becomes -1 instead of being dropped, so the result keeps the
    // length and order of the rows and a bad row shows up in the comparison.
    static QList<qint64> idsOf(const QList<QJsonObject> &rows)
    {
        QList<qint64> out;
        for (const QJsonObject &r : rows)
            out << toGoodsId(r.value("id")).value_or(-1);
        return out;
    }

    // Ten goods on sale (one off sale) in categories 1 (with sub-category 2, whose child 3 is
    // a grandchild), brands and groups; prices, sales and creation times differ.
    static GoodsPool pool()
    {
        // Goods 4 is the row with status 0, so a match over the whole catalogue totals 7. Some
        // values are texts on purpose: goods 5 has status, category and brand as '1', '1' and '7'
        // and must still match numeric ids. Goods 6, 7 and 8 carry flash prices, with an end on 2
        // January 2030, an end on 1 January 2030 and no end.
        GoodsPool p;
        p.goods = {R("{'id': 1, 'status': 1, 'category_id': 1, 'price': 30, 'sales_count': 5, 'created_at': 1700000000}"),
                   R("{'id': 2, 'status': 1, 'category_id': 2, 'price': 0, 'sales_count': 50, 'created_at': 1700000500000}"),
                   R("{'id': 3, 'status': 1, 'category_id': 3, 'price': 10, 'brand_id': 7, 'created_at': '2023-11-14 22:20:00Z'}"),
                   R("{'id': 4, 'status': 0, 'category_id': 1, 'price': 5}"),
                   R("{'id': 5, 'status': '1', 'category_id': '1', 'brand_id': '7', 'is_recommended': 1, 'group_ids': [9]}"),
                   R("{'id': 6, 'status': 1, 'price': 20, 'groups': '9, 8', 'flash': {'price': 1, 'end_at': '2030-01-02'}}"),
                   R("{'id': 7, 'status': 1, 'price': 15, 'flash': {'price': 1, 'end_at': '2030-01-01'}}"),
                   R("{'id': 8, 'status': 1, 'price': 25, 'flash': {'price': 1}}")};
        // The parents form the chain 1, 2, 3. Goods 3 sits in category 3, two levels under
        // category 1, which lets the tests tell direct sub-categories from deeper ones.
        p.categories = {R("{'id': 1, 'name': '猫粮'}"), R("{'id': 2, 'name': '干粮', 'parent_id': 1}"),
                        R("{'id': 3, 'name': '幼猫干粮', 'parent_id': 2}")};
        // Group 9 has blanks around its name and a true badge. Group 8 has the text '0' as its
        // badge, which has to count as no badge.
        p.groups = {R("{'id': 9, 'name': ' 新品 ', 'badge': true}"), R("{'id': 8, 'name': '热卖', 'badge': '0'}")};
        return p;
    }

private Q_SLOTS:
    void rowReaders()
    {
        // Ids: a text "12.0" is 12; no fractions, zero, negatives, letters or booleans.
        QCOMPARE(toGoodsId(QJsonValue(" 12.0 ")), std::optional<qint64>(12));
        // A unit after the digits is dropped, so "12px" reads as 12, while the refused values
        // below include "0x1A", which also begins with a digit.
        QCOMPARE(toGoodsId(QJsonValue("12px")), std::optional<qint64>(12));
        for (const QJsonValue &bad : {QJsonValue(0), QJsonValue(-3), QJsonValue(1.5), QJsonValue("abc"), QJsonValue(true),
                                      QJsonValue("0x1A"), QJsonValue()})
            QVERIFY2(!toGoodsId(bad), qPrintable(QJsonDocument(QJsonArray{bad}).toJson()));
        // Prices: the script's rounding, "," between thousands.
        const QList<std::pair<double, const char *>> prices{{19.995, "20"}, {1.005, "1"}, {1234567.891, "1,234,567.89"},
                                                            {-1234.5, "-1,234.5"}, {0.5, "0.5"}, {2, "2"}, {-1000, "-1,000"},
                                                            {std::nan(""), "NaN"}};
        // Two decimals are kept at most and trailing zeros go, so -1234.5 shows as "-1,234.5". The
        // value 1.005 shows as "1" because its binary form times 100 lies just under 100.5 and
        // rounds down to 100. NaN gives the text "NaN" instead of failing.
        for (const auto &[v, text] : prices)
            QCOMPARE(fmtGoodsPrice(v), QString::fromUtf8(text));
        // Pictures in every form; the thumb comes first.
        QCOMPARE(goodsImages(R("{'images': ' a.jpg '}")), QStringList{"a.jpg"});
        // The picture list is itself a JSON text inside the row. The three backslashes in the
        // source leave an escaped quote in the row, so after parsing the field holds a list with a
        // plain name and a map with "url". Both forms must be read.
        QCOMPARE(goodsImages(R("{'images': '[\\\"a.jpg\\\", {\\\"url\\\": \\\"b.jpg\\\"}]'}")), (QStringList{"a.jpg", "b.jpg"}));
        // A text that opens like a list but does not parse gives no pictures; it is not taken for
        // a file name, as ' a.jpg ' is.
        QCOMPARE(goodsImages(R("{'images': '[broken'}")), QStringList{});
        // Empty texts and the number 0 are skipped, names are trimmed, and a list inside the list
        // still yields its picture, so four entries give two names.
        QCOMPARE(goodsImages(R("{'images': [{'file_url': ' c.jpg '}, '', 0, ['d.jpg']]}")), (QStringList{"c.jpg", "d.jpg"}));
        QCOMPARE(goodsThumbOf(R("{'images': 'c.png'}")), u"c.png"_qs);
        // Sold out only when a stock reads 0 or less.
        QVERIFY(!isGoodsSoldOut(R("{'stock': ''}")));
        // Compare this with the empty stock above: '' does not read as 0, and neither does a
        // missing stock, so goods that do not state a stock stay for sale.
        QVERIFY(isGoodsSoldOut(R("{'stock': '0'}")));
        QVERIFY(isGoodsSoldOut(R("{'stock': -1}")));
        QVERIFY(!isGoodsSoldOut(R("{}")));
        // Groups: an empty "group_ids" wins over "groups"; texts are JSON or a comma list.
        QCOMPARE(goodsGroupIds(R("{'group_ids': '', 'groups': [1]}")), QList<qint64>{});
        // A comma list drops repeats: '3, 5,3' gives 3 and 5.
        QCOMPARE(goodsGroupIds(R("{'groups': '3, 5,3'}")), (QList<qint64>{3, 5}));
        // Inside a JSON text a map entry is passed over and the repeated 3 is dropped. In the real
        // list of the next check a map does give its id and the repeat stays, so callers cannot
        // count on the ids being unique.
        QCOMPARE(goodsGroupIds(R("{'groups': '[3, 3, {\\\"id\\\": 4}]'}")), QList<qint64>{3});
        QCOMPARE(goodsGroupIds(R("{'groups': [{'id': 4}, 'x', 4]}")), (QList<qint64>{4, 4}));
        // Badges from badge groups only; a row with its own badges keeps them.
        const GoodsPool p = pool();
        // Index 5 is goods 6, which lists groups 9 and 8. Group 9 gives its trimmed name and group
        // 8 gives nothing. The next check shows that an empty "badges" list counts as the row's
        // own and is not filled from group 9.
        QCOMPARE(buyerGoodsOf(p.goods.at(5), p.groups).value("badges").toArray(), QJsonArray{"新品"});
        QCOMPARE(buyerGoodsOf(R("{'badges': [], 'groups': [9]}"), p.groups).value("badges").toArray(), QJsonArray{});
    }

    void metaLine()
    {
        // Two axes are multiplied into one count: two colours times three sizes is 6, since the
        // null is left out. With two axes the values are not spelled out, so there is a single
        // option.
        const QJsonObject twoAxes = R("{'specs': [{'values': ['红', '蓝']}, {'options': ['S', 'M', ' L ', null]}]}");
        QCOMPARE(specOptions(twoAxes), QStringList{u"6 种规格"_qs});
        const QJsonObject colours = R("{'specs': '[{\\\"values\\\": [\\\"红\\\", \\\"蓝\\\"]}]', 'sales_count': '120'}");
        // One axis gives two options, the joined values first and the count second. The line maker
        // below relies on this order when it looks for a text that fits.
        QCOMPARE(specOptions(colours), (QStringList{u"红 / 蓝"_qs, u"2 种规格"_qs}));
        QCOMPARE(goodsMetaLine(colours, 13.45), u"红 / 蓝 · 已售 120"_qs);
        // The width is a sum of fractions of an em, so it is compared within a small tolerance. At
        // 8.295 the full line fits the 13.45 used above, but not the 7 used below.
        QVERIFY(qAbs(emWidth(u"红 / 蓝 · 已售 120"_qs) - 8.295) < 1e-9);
        QCOMPARE(goodsMetaLine(colours, 0), u"2 种规格 · 已售 120"_qs); // nothing fits: the last option and every stat
        QCOMPARE(goodsMetaLine(colours, 7), u"红 / 蓝"_qs);            // no stat fits: the first option alone
        // With no specs there is no option to fall back on, so the sales text is returned even
        // though it is wider than 1.
        QCOMPARE(goodsMetaLine(R("{'sales_count': 120}"), 1), u"已售 120"_qs);
        // "is_multi_spec" of 0 switches the specs off although two values are listed. Sales of 0
        // give no text either, so the last line comes out empty.
        QVERIFY(specOptions(R("{'is_multi_spec': 0, 'specs': [{'values': ['a', 'b']}]}")).isEmpty());
        QCOMPARE(goodsMetaLine(R("{'sales_count': 0}"), 20), QString());
    }

    void cards()
    {
        // The tests stand at noon UTC on 1 March 2026. The first row's flash, starting 2026-03-01,
        // has then begun, and the second row's, starting 2026-03-02, has not.
        const mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
        const ShelfShow show = resolveShelfShow(J("{\"show\": {\"struck\": false, \"member\": true}}"));
        const QJsonObject flash = R("{'name': ' 冻干 ', 'price': 19.9, 'original_price': 29.9, 'member_price': 9.5, 'badges': ['热'],"
                                    " 'flash': {'price_fen': 990, 'start_at': '2026-03-01', 'end_at': 1900000000}}");
        GoodsCardModel c = goodsCardModel(flash, show, 13.45);
        QCOMPARE(c.name, u"冻干"_qs);
        // The flash price of 990 fen becomes 9.9 and replaces the price. The struck price is then
        // the list price of 19.9, not the original 29.9, and the flash badge goes before the row's
        // own badge.
        QCOMPARE(c.price, std::optional<double>(9.9));
        QCOMPARE(c.struckPrice, std::optional<double>(19.9)); // even with the struck price off
        QCOMPARE(c.badge, u"限时"_qs);
        QCOMPARE(c.memberPriceText, u"9.5"_qs);
        c = goodsCardModel(flash, show, 13.45, GoodsTag{"  ", "", ""});
        QCOMPARE(c.badge, u"限时"_qs); // a blank tag does not count
        // A tag with text takes the place of the badge, so the badge must be empty or the card
        // would show both.
        c = goodsCardModel(flash, show, 13.45, GoodsTag{"店长推荐", "", ""});
        QVERIFY(c.badge.isEmpty());
        QCOMPARE(c.tag->text, u"店长推荐"_qs);
        // Not yet started, no flash: the list price, no equal struck or member prices.
        const QJsonObject plain = R("{'price': 19.9, 'original_price': 19.9, 'member_price': 19.9, 'badges': ['热'], 'stock': 0,"
                                    " 'flash': {'price': 1, 'start_at': '2026-03-02'}}");
        // The original and the member price both equal the price of 19.9, so neither is shown.
        // With the flash still to come the row's own badge returns. A NaN width must not stop the
        // card from being built.
        c = goodsCardModel(plain, resolveShelfShow(J("{\"show\": {\"member\": true}}")), std::nan(""));
        QCOMPARE(c.price, std::optional<double>(19.9));
        QVERIFY(!c.struckPrice);
        QVERIFY(c.memberPriceText.isEmpty());
        QCOMPARE(c.badge, u"热"_qs);
        QVERIFY(c.soldOut);
        QCOMPARE(c.cart, u"circle"_qs);
        // The extras: legacy without "show", defaults for an empty one, only exact values.
        QCOMPARE(resolveShelfShow(J("{}")), ShelfShow::legacy());
        QCOMPARE(W(ShelfShow::legacy().toJson()), W(J("{\"struck\": false, \"sales\": false, \"member\": false, "
                                                     "\"cart\": \"none\", \"badge\": true, \"soldout\": \"hide\"}")));
        // The settings may sit under "object". A value of the wrong kind falls back to its
        // default: the text "true" is no boolean, and "x" is no cart style, so "struck" is true
        // and the cart is "circle". The valid "hide" is kept.
        const ShelfShow loose = resolveShelfShow(J("{\"object\": {\"show\": {\"struck\": \"true\", \"cart\": \"x\", \"soldout\": \"hide\"}}}"));
        QVERIFY(loose.struck);
        QCOMPARE(loose.cart, u"circle"_qs);
        QCOMPARE(loose.soldout, u"hide"_qs);
        // A flash map of its own: limits and sku.
        const std::optional<GoodsFlash> f = readGoodsFlash(R("{'flash': {'price': '¥1,299.5', 'limit': '2.7', 'sku_id': '8'}}"),
                                                           clock.now().toMSecsSinceEpoch());
        // The currency sign and the thousands comma are stripped: '¥1,299.5' becomes 1299.5, then
        // 129950 fen. The limit '2.7' is cut down to 2, not rounded up. With no start or end the
        // flash counts as running.
        QCOMPARE(f->priceFen, 129950);
        QCOMPARE(f->limit, 2);
        QCOMPARE(f->skuId, std::optional<qint64>(8));
        // A price of 0 makes no flash at all, so goods cannot be offered for nothing through an
        // empty price.
        QVERIFY(!readGoodsFlash(R("{'flash': {'price': 0}}"), 0));
    }

    void sources_data()
    {
        QTest::addColumn<ojson::Value>("settings");
        QTest::addColumn<QString>("text");
        // Each row pairs raw settings with the whole source as text, so a change in any listed
        // field shows, not just in the one the row is named for. An unknown type turns into "hot",
        // and its sort falls back to "default".
        QTest::newRow("unknown kind is hot") << J("{\"source\": {\"type\": \"featured\", \"sort\": \"sales\"}}")
                                             << "ShelfSource(hot, [], children: true, limit: 6, legacy: false, ready: true, sort: default)";
        // The limit is held between 1 and 20 and is 6 when left out. So 0 becomes 1, 35 becomes
        // 20, and the text "7.5" is rounded to 8.
        QTest::newRow("limit 0") << J("{\"source\": {\"type\": \"new\", \"limit\": 0}}")
                                 << "ShelfSource(new, [], children: true, limit: 1, legacy: false, ready: true, sort: default)";
        QTest::newRow("limit 35") << J("{\"source\": {\"type\": \"hot\", \"limit\": 35}}")
                                  << "ShelfSource(hot, [], children: true, limit: 20, legacy: false, ready: true, sort: default)";
        QTest::newRow("limit text 7.5") << J("{\"source\": {\"type\": \"hot\", \"limit\": \"7.5\"}}")
                                        << "ShelfSource(hot, [], children: true, limit: 8, legacy: false, ready: true, sort: default)";
        // A category shelf has one target, so 9 is dropped. Only a literal false turns the
        // sub-categories off, as the next row shows; the 0 given here leaves them on.
        QTest::newRow("category keeps its first id") << J("{\"source\": {\"type\": \"category\", \"ids\": [5, 9], \"include_children\": 0, \"sort\": \"price_asc\"}}")
                                                     << "ShelfSource(category, [5], children: true, limit: 6, legacy: false, ready: true, sort: price_asc)";
        // Without a target the source is not ready, and the matching test expects such a source to
        // yield nothing instead of the whole catalogue.
        QTest::newRow("category without ids") << J("{\"source\": {\"type\": \"category\", \"include_children\": false, \"sort\": \"price_desc\"}}")
                                              << "ShelfSource(category, [], children: false, limit: 6, legacy: false, ready: false, sort: default)";
        QTest::newRow("recommend drops ids") << J("{\"source\": {\"type\": \"recommend\", \"ids\": [3]}}")
                                             << "ShelfSource(recommend, [], children: true, limit: 6, legacy: false, ready: true, sort: default)";
        // For a manual source the limit is the number of ids left after reading. The text "3"
        // repeats 3, while 0 and 1.5 are no ids and "2px" reads as 2, which leaves three.
        QTest::newRow("manual limit") << J("{\"source\": {\"type\": \"manual\", \"ids\": [3, \"3\", 4, 0, 1.5, \"2px\"]}}")
                                      << "ShelfSource(manual, [3, 4, 2], children: true, limit: 3, legacy: false, ready: true, sort: default)";
    }
    void sources()
    {
        QFETCH(ojson::Value, settings);
        QFETCH(QString, text);
        QCOMPARE(resolveShelfSource(settings, {}).toString(), text);
    }

    void legacySourcesAndCopies()
    {
        // Settings without a "source" are the legacy form, where the hand-made entries name the
        // goods. Sixty entries are held to 50, a higher cap than the 20 of a stored source.
        ojson::List sixty;
        for (int i = 1; i <= 60; ++i)
            sixty.append(ojson::Map{{u"id"_qs, qint64(i)}});
        const ShelfSource legacy = resolveShelfSource(J("{}"), sixty);
        QCOMPARE(legacy.limit, 50);
        QVERIFY(legacy.legacy && legacy.ready && legacy.manual());
        // Entries that give no id leave a legacy source with nothing to show, so it is not ready.
        QVERIFY(!resolveShelfSource(J("{}"), J("[{\"name\": \"x\"}, 3]")).ready);
        // The arguments are limit, sort, ids, sub-categories and type, and nullopt keeps the old
        // value. Moving to "brand" ends the legacy state, and the empty id list makes the source
        // unready until a brand is picked.
        const ShelfSource brand = legacy.copyWith(4, "sales", QList<qint64>{}, std::nullopt, QStringLiteral("brand"));
        QVERIFY(!brand.ready && !brand.legacy && brand.sortable());
        QCOMPARE(W(brand.toJson()), W(J("{\"type\": \"brand\", \"ids\": [], \"include_children\": true, \"limit\": 4, \"sort\": \"sales\"}")));
        // The reader returns the stored sort for a "hot" source as it stands, while resolving a
        // "hot" source gave "default" in the table above.
        QCOMPARE(readShelfSort(J("{\"source\": {\"type\": \"hot\", \"sort\": \"new\"}}")), u"new"_qs);
        QVERIFY(brand == brand.copyWith(4, "sales"));
        // Equal sources must have equal hashes, or a source used as a hash key would not be found
        // again.
        QCOMPARE(qHash(brand), qHash(brand.copyWith(4, "sales")));
    }

    void matching_data()
    {
        // "total" counts what matched before the limit and "ids" is what is left after it. They
        // differ for "hot": 7 goods match and 2 are returned.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("withFlashIds");
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("manual keeps order, skips off sale") << QByteArray("{\"type\": \"manual\", \"ids\": [7, 4, 1, 99]}") << false << 2
                                                            << QList<qint64>{7, 1};
        // Category 1 takes goods 1 and 5 directly and goods 2 through sub-category 2. Goods 3 is
        // one level too deep and goods 4 is off sale.
        QTest::newRow("category with children, no grandchildren") << QByteArray("{\"type\": \"category\", \"ids\": [1]}") << false << 3
                                                                  << QList<qint64>{1, 2, 5};
        QTest::newRow("category alone") << QByteArray("{\"type\": \"category\", \"ids\": [1], \"include_children\": false}") << false
                                        << 2 << QList<qint64>{1, 5};
        QTest::newRow("brand") << QByteArray("{\"type\": \"brand\", \"ids\": [7]}") << false << 2 << QList<qint64>{3, 5};
        QTest::newRow("group") << QByteArray("{\"type\": \"group\", \"ids\": [9]}") << false << 2 << QList<qint64>{5, 6};
        QTest::newRow("recommend") << QByteArray("{\"type\": \"recommend\"}") << false << 1 << QList<qint64>{5};
        QTest::newRow("price_asc, unpriced last") << QByteArray("{\"type\": \"recommend\", \"sort\": \"price_asc\"}") << false << 1
                                                  << QList<qint64>{5};
        QTest::newRow("hot by sales, limited") << QByteArray("{\"type\": \"hot\", \"limit\": 2}") << false << 7 << QList<qint64>{2, 1};
        // Times in seconds, milliseconds and text are brought to one scale. Goods 2 stands at
        // 1700000500 seconds, goods 3 at 1700000400 and goods 1 at 1700000000. Goods without a
        // time come after, highest id first, so 8 takes the fourth place.
        QTest::newRow("new: seconds and ms alike, ids after") << QByteArray("{\"type\": \"new\", \"limit\": 4}") << false << 7
                                                              << QList<qint64>{2, 3, 1, 8};
        // The earliest end comes first: goods 7, then 6, then 8, which has no end.
        QTest::newRow("flash by own ends") << QByteArray("{\"type\": \"flash\"}") << false << 3 << QList<qint64>{7, 6, 8};
        QTest::newRow("flash by the catalogue's ids") << QByteArray("{\"type\": \"flash\", \"limit\": 1}") << true << 2
                                                      << QList<qint64>{8};
        QTest::newRow("category without a target") << QByteArray("{\"type\": \"category\"}") << false << 0 << QList<qint64>{};
    }
    void matching()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, withFlashIds);
        QFETCH(int, total);
        QFETCH(QList<qint64>, ids);
        QByteArray settings = "{\"source\": " + source + "}";
        GoodsPool p = pool();
        // When the catalogue brings its own flash ids, their order decides. From 8, 4, 8, 6, 42
        // the repeat, the off-sale 4 and the unknown 42 drop out, leaving 8 and 6. The total is
        // therefore 2 although the limit of 1 returns only 8.
        if (withFlashIds)
            p.flashIds = QList<qint64>{8, 4, 8, 6, 42};
        const GoodsMatch m = matchGoods(resolveShelfSource(J(settings.constData()), {}), p);
        QCOMPARE(idsOf(m.goods), ids);
        QCOMPARE(m.total, total);
    }

    void manualShelfBeyondItsLimit()
    {
        GoodsPool p;
        ojson::List ids;
        // The goods run from 25 down to 1, so the first result tells whether the picked order was
        // kept or the ids were sorted.
        for (int i = 25; i >= 1; --i) {
            p.goods << QJsonObject{{"id", i}, {"status", 1}};
            ids.append(qint64(i));
        }
        const ShelfSource s = resolveShelfSource(ojson::Map{{u"source"_qs, ojson::Map{{u"type"_qs, u"manual"_qs}, {u"ids"_qs, ids}}}}, {});
        QCOMPARE(s.limit, 20);
        const GoodsMatch m = matchGoods(s, p);
        // The limit reads 20, yet all 25 goods come back: a manual shelf is not cut by its limit,
        // so no picked goods vanish.
        QCOMPARE(m.goods.size(), 25);
        QCOMPARE(toGoodsId(m.goods.first().value("id")), std::optional<qint64>(25));
    }

    void sortsAndCounts()
    {
        const QList<QJsonObject> rows{R("{'id': 1, 'price': 0}"), R("{'id': 2, 'price': 9}"), R("{'id': 3}"),
                                      R("{'id': 4, 'price': '3'}"), R("{'id': 5, 'price': 9}")};
        // A price of 0 counts as no price, so goods 1 goes to the end with goods 3 in both
        // directions. Equal prices keep their order, which leaves 2 before 5 whether the sort
        // rises or falls.
        QCOMPARE(idsOf(sortGoodsLocal(rows, "price_asc")), (QList<qint64>{4, 2, 5, 1, 3}));
        QCOMPARE(idsOf(sortGoodsLocal(rows, "price_desc")), (QList<qint64>{2, 5, 4, 1, 3}));
        QCOMPARE(idsOf(sortGoodsLocal(rows, "default")), (QList<qint64>{1, 2, 3, 4, 5}));
        QCOMPARE(_timeOf(QJsonValue(1700000000)), _timeOf(QJsonValue("1700000000000")));
        QCOMPARE(categoryScope(1, pool().categories), (QSet<qint64>{1, 2}));
        GoodsPool p = pool();
        QCOMPARE(goodsCountOf(p, "goods_category", 1), 3);
        // The first group row with id 9 has no stored count, so the goods are counted and 5 and 6
        // give 2. Once the row with "on_sale_count" stands in front, its 3 is used without
        // counting.
        p.groups << R("{'id': 9, 'on_sale_count': 3}");
        QCOMPARE(goodsCountOf(p, "goods_group", 9), 2); // the first row of an id answers
        p.groups.prepend(R("{'id': 9, 'on_sale_count': 3}"));
        QCOMPARE(goodsCountOf(p, "goods_group", 9), 3);
    }

    void links_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("link"); // "" for none
        QTest::newRow("goods") << "goods" << QJsonValue("12") << "?id=12";
        QTest::newRow("goods 0") << "goods" << QJsonValue(0) << "";
        QTest::newRow("goods 1.5") << "goods" << QJsonValue(1.5) << "";
        QTest::newRow("shop is no kind") << "shop" << QJsonValue(3) << "";
        QTest::newRow("category") << "goods_category" << QJsonValue(12.0) << "?category_id=12";
        QTest::newRow("search") << "goods_search" << QJsonValue(u" 猫粮 罐头 "_qs) << "?keyword=%E7%8C%AB%E7%B2%AE%20%E7%BD%90%E5%A4%B4";
        // These marks stay as they are, as encodeURIComponent leaves them, but "&" and "=" must be
        // encoded or the keyword would break into further query parts when read back.
        QTest::newRow("search keeps marks") << "goods_search" << QJsonValue("a(b)*!'~&=c") << "?keyword=a(b)*!'~%26%3Dc";
        QTest::newRow("empty search") << "goods_search" << QJsonValue("  ") << "";
    }
    void links()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonValue, value);
        QFETCH(QString, link);
        const std::optional<GoodsLinkTarget> t = buildGoodsLink(kind, value);
        // A missing target is compared as an empty text, so one column serves both outcomes, and
        // the rows without a link stop before the read-back.
        QCOMPARE(t ? t->link : QString(), link);
        if (!t)
            return;
        // What is built reads back.
        const std::optional<GoodsLinkRef> back = readGoodsLink(t->toJson());
        QVERIFY(back);
        // A search reads back trimmed but decoded. For the other kinds the single query value has
        // to equal the id that was read.
        if (kind == u"goods_search")
            QCOMPARE(back->keyword, text::trim(value.toString()));
        else
            QCOMPARE(QJsonValue(*back->id), t->query.value(t->query.keys().first()));
    }

    void readingLinks()
    {
        const auto read = [](const char *json) { return readGoodsLink(R(json)); };
        QCOMPARE(read("{'linkType': 'goods_brand', 'link': '/pages/goods/list?brand_id=7'}")->id, std::optional<qint64>(7));
        // The "query" map goes before the link text, so 9 wins over 7. Two checks below, an empty
        // map lets the link answer.
        QCOMPARE(read("{'linkType': 'goods_brand', 'link': '?brand_id=7', 'query': {'brand_id': '9'}}")->id, std::optional<qint64>(9));
        QCOMPARE(read("{'linkType': 'goods', 'link': 'id=4'}")->id, std::optional<qint64>(4)); // no "?": the whole text
        QCOMPARE(read("{'linkType': 'goods_search', 'link': '?keyword=%E7%8C%AB', 'query': {}}")->keyword, u"猫"_qs);
        // "%E7%8C" is only part of a UTF-8 character and cannot be decoded, so the raw text is
        // kept instead of being lost.
        QCOMPARE(read("{'linkType': 'goods_search', 'link': '?keyword=%E7%8C'}")->keyword, u"%E7%8C"_qs);
        // An id of 0 gives no target, yet the label for the same link still names its kind. An
        // unknown kind such as 'cat' gives an empty label.
        QVERIFY(!read("{'linkType': 'coupon', 'query': {'id': 0}}"));
        QCOMPARE(goodsLinkText(R("{'linkType': 'coupon', 'query': {'id': 0}}")), u"优惠券"_qs);
        QCOMPARE(goodsLinkText(R("{'linkType': 'cat', 'query': {'id': 3}}")), QString());
        QCOMPARE(goodsLinkText(R("{'linkType': 'goods_search', 'query': {'keyword': '罐头'}}")), u"搜索 · 罐头"_qs);
        // The pair without a name is passed over, and the value is split at the first "=" only, so
        // "b=c" stays whole.
        QCOMPARE(_readQueryParam(QJsonValue("?=1&a=b=c"), "a"), u"b=c"_qs);
    }

    void encodeLikeTheScript()
    {
        QJSEngine engine;
        const QJSValue encode = engine.evaluate(QStringLiteral("(function (s) { return encodeURIComponent(s); })"));
        // The fixed seed makes each run use the same texts, so a failure can be repeated. Their
        // length is 0 to 11 characters.
        QRandomGenerator rng(55);
        for (int round = 0; round < 400; ++round) {
            QString s;
            for (int i = 0, n = int(rng.bounded(12)); i < n; ++i) {
                // The ranges leave out the surrogates D800 to DFFF, because encodeURIComponent
                // throws on a lone one. Characters above FFFF are added as whole pairs instead,
                // and the upper bounds are exclusive.
                const int pick = int(rng.bounded(4));
                if (pick == 0)
                    s += QChar(char16_t(rng.bounded(32, 127)));
                else if (pick == 1)
                    s += QChar(char16_t(rng.bounded(0x80, 0xD800)));
                else if (pick == 2)
                    s += QString::fromUcs4(std::array<char32_t, 1>{char32_t(rng.bounded(0x10000, 0x110000))}.data(), 1);
                else
                    s += QChar(char16_t(rng.bounded(0xE000, 0x10000)));
            }
            QCOMPARE(encodeUriComponentJs(s), encode.call({QJSValue(s)}).toString());
        }
    }

    void shelfView()
    {
        const mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
        const ojson::Value list = J("[{\"id\": 6, \"name\": \"冻干\", \"thumb\": \"h.jpg\", \"tag\": \"店长推荐\", \"tagBgColor\": \"\"},"
                                    " {\"id\": 6, \"tag\": \"second\"}, {\"id\": 8, \"name\": \"罐头\", \"thumb\": \"c.jpg\", \"linkType\": \"page\"}]");
        // The category source has no target, which marks the view as empty although hand-made
        // entries exist. The top margin of 30 is halved to 15, and the missing bottom one takes
        // the default of 12.
        ShelfView v = resolveShelfView(J("{\"object\": {\"source\": {\"type\": \"category\"}, \"vMarginTop\": 30,"
                                         " \"tagBgColor\": \"#d4af37\", \"tagTextColor\": \"#222\"}}"), list);
        QVERIFY(v.empty);
        QVERIFY(v.classic);
        QCOMPARE(v.layout, u"scroll"_qs);
        QCOMPARE(v.margin.top, 15.0);
        QCOMPARE(v.margin.bottom, 12.0);
        // The first entry for an id sets its tag, so "second" is ignored. The entry's own blank
        // background stays blank, while the text colour it does not mention comes from the shelf.
        QCOMPARE(v.tags.value(6), (GoodsTag{u"店长推荐"_qs, QString(), u"#222"_qs}));
        QCOMPARE(v.header.action.text, QString());
        // An empty "linkText" is kept as a choice to show no words; it is not replaced by a
        // default.
        v = resolveShelfView(J("{\"source\": {\"type\": \"category\"}, \"link\": \"/p\", \"linkText\": \"\", \"layout\": \"two\"}"), {});
        QVERIFY(!v.empty);
        QCOMPARE(v.header.action.link, u"/p"_qs);
        QCOMPARE(v.header.action.text, QString());
        QCOMPARE(v.card.cap, 13.45);
        // Without a link of its own the flash shelf gets a built one with the default words, and
        // "shopLinkText" plays no part. The brand shelf below has its own link and does show those
        // words.
        v = resolveShelfView(J("{\"source\": {\"type\": \"flash\"}, \"shopLinkText\": \"逛逛\"}"), {});
        QCOMPARE(v.header.action.text, u"全部"_qs);
        QCOMPARE(v.header.action.linkType, u"function"_qs);
        QCOMPARE(v.header.action.link, u"/pages/goods/list?flash=1"_qs);
        v = resolveShelfView(J("{\"source\": {\"type\": \"brand\", \"ids\": [7]}, \"link\": \"/x\", \"shopLinkText\": \"逛逛\"}"), {});
        QCOMPARE(v.header.action.text, u"逛逛"_qs);
        QCOMPARE(shelfAutoLink(v.source)->link, u"?brand_id=7"_qs);

        // Classic items merge the catalogue's goods with the hand-made entries.
        v = resolveShelfView(J("{}"), list);
        const QList<QJsonObject> rows{R("{'id': 6, 'name': '冻干', 'price': '12', 'flash': {'price': 9.9}}"),
                                      R("{'id': 8, 'name': '罐头', 'images': ['x.jpg'], 'price': 5}"),
                                      R("{'id': 9, 'name': '无图'}"), R("{'name': '无号', 'images': 'y.jpg'}")};
        const QList<ShelfClassicItem> items = shelfClassicItems(v, rows);
        // Classic items need both an id and a picture, so goods 9 and the row without an id are
        // left out. The card form needs no picture and keeps goods 9, which makes three.
        QCOMPARE(items.size(), 2);
        // Goods 6 has no picture in the catalogue and borrows the entry's thumb. Goods 8 has one,
        // and it goes before the entry's "c.jpg".
        QCOMPARE(items.at(0).image, u"h.jpg"_qs);
        QCOMPARE(items.at(0).price, QJsonValue(9.9));
        QCOMPARE(items.at(0).tag, u"店长推荐"_qs);
        QCOMPARE(W(items.at(0).link.value(u"id"_qs)), QByteArray("6"));
        QCOMPARE(items.at(1).image, u"x.jpg"_qs);
        QCOMPARE(items.at(1).price, QJsonValue(5));
        // Index 1 is the entry for goods 8, since the second entry for goods 6 is not kept. That
        // entry has a "linkType", so it serves as the link itself, while goods 6 gets a link built
        // from its id.
        QVERIFY(items.at(1).link.sameAs(v.legacyGoods.at(1).raw)); // the entry's own link
        QCOMPARE(shelfCardItems(v, rows).size(), 3);
        QCOMPARE(shelfCardItems(v, rows).first().tag->text, u"店长推荐"_qs);
        // The resolvers leave the settings as they came.
        QCOMPARE(W(list), W(J("[{\"id\": 6, \"name\": \"冻干\", \"thumb\": \"h.jpg\", \"tag\": \"店长推荐\", \"tagBgColor\": \"\"},"
                                " {\"id\": 6, \"tag\": \"second\"}, {\"id\": 8, \"name\": \"罐头\", \"thumb\": \"c.jpg\", \"linkType\": \"page\"}]")));
    }

    void shelfRowsHideSoldOut()
    {
        GoodsPool p = pool();
        // Goods 1 is sold out but still on sale. "hide" takes it off the shelf, and an empty
        // "show" keeps it there.
        p.goods[0].insert("stock", 0);
        const ShelfView hide = resolveShelfView(J("{\"source\": {\"type\": \"hot\"}, \"show\": {\"soldout\": \"hide\"}}"), {});
        const ShelfView dim = resolveShelfView(J("{\"source\": {\"type\": \"hot\"}, \"show\": {}}"), {});
        QVERIFY(!idsOf(shelfRowsOf(hide, p)).contains(1));
        QVERIFY(idsOf(shelfRowsOf(dim, p)).contains(1));
        // The shelf rows have already been through the badge step: goods 6 shows the name of group
        // 9.
        QCOMPARE(shelfRowsOf(dim, p).at(idsOf(shelfRowsOf(dim, p)).indexOf(6)).value("badges").toArray(), QJsonArray{"新品"});
    }

    void tabs()
    {
        // A list with a tab map of a type means hand-picked tabs. Plain texts, or an empty map
        // beside "autoTabs" of 0, still leave the tabs automatic.
        QVERIFY(!readAutoTabs(J("{\"tabs\": [{\"type\": \"brand\"}]}")));
        QVERIFY(readAutoTabs(J("{\"tabs\": [\"a\"]}")));
        QVERIFY(readAutoTabs(J("{\"autoTabs\": 0, \"tabs\": [{}]}")));
        ojson::List picked;
        // Tab 4 has a type that tabs do not know and tab 2 has no name, so both are dropped. The
        // cut to eight comes before that, which is why 9 and 10 do not move up: six picked tabs
        // and "all" remain.
        for (int i = 1; i <= 10; ++i)
            picked.append(ojson::Map{{u"type"_qs, i == 4 ? u"goods_category"_qs : u"category"_qs}, {u"id"_qs, qint64(i)},
                                     {u"name"_qs, i == 2 ? QString() : u"分类"_qs + QString::number(i)}});
        GoodsTabsView v = resolveGoodsTabsView(ojson::Map{{u"tabs"_qs, picked}, {u"limit"_qs, qint64(50)}});
        QStringList keys;
        for (const GoodsTab &t : v.tabs)
            keys << t.key;
        QCOMPARE(keys, (QStringList{"all", "category-1", "category-3", "category-5", "category-6", "category-7", "category-8"}));
        QCOMPARE(v.limit, 20);
        QCOMPARE(v.show, resolveShelfShow(J("{\"show\": {}}")));
        QCOMPARE(v.tabs.first().link->link, u"/pages/goods/list"_qs);
        const GoodsTab brand = _tabModel("brand", 7, "渴望");
        QCOMPARE(brand.key, u"brand-7"_qs);
        QCOMPARE(brand.link->link, u"?brand_id=7"_qs);
        QCOMPARE(brand.link->linkType, u"goods_brand"_qs);
        // Automatic tabs: top categories with goods, at most 8; none while the catalogue loads.
        QList<QJsonObject> cats;
        // Category 1 has no goods and is passed over, so the eight tabs are categories 2 to 9.
        // "showAll" is false, so none of the eight places goes to the "all" tab.
        for (int i = 1; i <= 12; ++i)
            cats << QJsonObject{{"id", i}, {"name", QStringLiteral("c%1").arg(i)}, {"goods_count", i == 1 ? 0 : i}};
        v = resolveGoodsTabsView(J("{\"showAll\": false, \"limit\": 0}"), cats);
        QCOMPARE(v.tabs.size(), 8);
        QCOMPARE(v.tabs.first().key, u"category-2"_qs);
        QCOMPARE(v.limit, 1);
        QCOMPARE(resolveGoodsTabsView(J("{}")).tabs.size(), 1);
        // A tab's goods: category tabs take direct sub-categories, in catalogue order.
        const GoodsMatch m = matchTabGoods(_tabModel("category", 1, "猫粮"), 8, pool());
        QCOMPARE(idsOf(m.goods), (QList<qint64>{1, 2, 5}));
        // The limit of 2 cuts the rows but not the total, which still counts the seven goods on
        // sale.
        QCOMPARE(matchTabGoods(_tabModel("all"), 2, pool()).total, 7);
    }

    void search()
    {
        // A word is cut to six characters, a repeat is dropped, and a blank "text" lets "word"
        // answer. The number 12 becomes text and null is skipped.
        QCOMPARE(readHotwords(J("[\"猫粮猫砂猫玩具\", \"猫粮\", {\"word\": \"猫粮\"}, {\"text\": \" \", \"word\": \"罐头\"}, 12, null]")),
                 (QStringList{u"猫粮猫砂猫玩"_qs, u"猫粮"_qs, u"罐头"_qs, u"12"_qs}));
        ojson::List many;
        for (int i = 0; i < 12; ++i)
            many.append(QString(u"w"_qs + QString::number(i)));
        QCOMPARE(readHotwords(many).size(), 8);
        GoodsSearchView v = resolveGoodsSearchView(J("{\"style\": \"hotwords\", \"placeholder\": \"\"}"));
        QVERIFY(v.hotwords.isEmpty());
        QCOMPARE(v.placeholder, u"搜索商品"_qs);
        // An unknown style becomes "plate", and the hot words are then left out even though one is
        // set, because only the hot-word style shows them.
        v = resolveGoodsSearchView(J("{\"style\": \"round\", \"hotwords\": [\"a\"], \"buttonText\": \"找\"}"));
        QCOMPARE(v.style, u"plate"_qs);
        QVERIFY(v.hotwords.isEmpty());
        QCOMPARE(v.buttonText, u"找"_qs);
    }

    void cubeFromCategories()
    {
        const QList<QJsonObject> cats{R("{'id': 1, 'name': 'a', 'goods_count': 3, 'cover': {'url': 'a.jpg'}}"),
                                      R("{'id': 2, 'name': 'b', 'goods_count': 0}"), R("{'id': 3, 'name': 'c', 'goods_count': 'x'}"),
                                      R("{'id': 4, 'name': 'd', 'goods_count': 7}"), R("{'id': 5, 'name': 'e', 'goods_count': 1}"),
                                      R("{'id': 6, 'name': 'f', 'parent_id': 5}")};
        // Category 2 has no goods and category 6 is a sub-category, so neither gets a cell.
        // Category 3 has a count that cannot be read: it stays, without a subtitle. One category
        // alone, as checked below, makes no cube.
        const QList<CubeCell> cells = autoCubeCells(cats);
        QStringList subtitles;
        for (const CubeCell &c : cells)
            subtitles << c.subtitle;
        QCOMPARE(subtitles, (QStringList{u"3 件"_qs, QString(), u"7 件"_qs, u"1 件"_qs}));
        QCOMPARE(cells.first().image, u"a.jpg"_qs);
        QCOMPARE(W(cells.first().link), W(J("{\"link\": \"?category_id=1\", \"linkType\": \"goods_category\", \"query\": {\"category_id\": 1}}")));
        QVERIFY(autoCubeCells(cats.mid(0, 1)).isEmpty());
        // Buyer categories count sub-categories and borrow a goods picture as cover.
        GoodsPool p = pool();
        // Index 1 is goods 2, which lies in sub-category 2. Category 1 has no cover, so this
        // picture must reach it through the child, just as the count of 3 includes that goods.
        p.goods[1].insert("images", "dry.jpg");
        const QList<QJsonObject> buyer = buyerCategoriesOf(p);
        QCOMPARE(buyer.first().value("goods_count"), QJsonValue(3));
        QCOMPARE(buyer.first().value("cover"), QJsonValue("dry.jpg"));
        const GoodsCountMaps maps = goodsCountMapsOf(p);
        CubeCell tile;
        tile.subtitle = "自己的";
        tile.link = J("{\"linkType\": \"goods_group\", \"link\": \"?group_id=9\"}").toMap();
        // A count found for the link's target replaces the tile's own subtitle: group 9 has goods
        // 5 and 6. For the unknown brand 99, or with no counts at all, the tile keeps its own
        // words.
        QCOMPARE(cubeTileSubtitle(tile, maps), u"2 件"_qs);
        tile.link = J("{\"linkType\": \"goods_brand\", \"query\": {\"brand_id\": 99}}").toMap();
        QCOMPARE(cubeTileSubtitle(tile, maps), u"自己的"_qs);
        QCOMPARE(cubeTileSubtitle(tile, std::nullopt), u"自己的"_qs);
    }
};
// The class is declared in a .cpp file, so the moc output included below has to be compiled here
// too, or the meta-object that lists the slots would be missing.
MEWSTEAD_TEST(TestDecorShop)

#include "test_decor_shop.moc"
