// The storefront's video, row, guide-bar and video-grid previews, the goods card and the shop
// modules (shelf, magic cube, goods search, goods tabs), the coupons and the parent foods; the
// canvas holding the shop's catalogues and moving rails with the wheel.

#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/pets/pc_legacy_pets.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_goods_card.h"
#include "desktop/features/storefront/renderer/pc_goods_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/renderer/pc_rails.h"
#include "desktop/features/storefront/renderer/pc_sell_modules.h"
#include "desktop/features/storefront/renderer/pc_topbars.h"
#include "desktop/features/storefront/renderer/pc_shop_modules.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "shared/domain/storefront/goods/goods_index.h"
#include "shared/domain/storefront/readers/beijing_dates.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QMouseEvent>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>

using namespace pc;
using mewstead::test::screenshotDir;
using mewstead::test::showExposed;

namespace {

// Parses a JSON literal for a test. A literal that does not parse ends the whole run through
// qFatal and prints its text: a typo would otherwise reach a preview as an empty value and look
// like one of the empty states tested below.
ojson::Value J(const QByteArray &json)
{
    const std::optional<ojson::Value> v = ojson::read(json);
    if (!v)
        qFatal("bad test JSON: %s", json.constData());
    return *v;
}

// Builds the smallest module the previews read: a type, a parsed object and, where given, a list.
// With no list text the "list" key is left out altogether, which differs from passing "[]":
// typed(21) yields just the type and an empty object.
ojson::Map typed(int type, const QByteArray &object = "{}", const QByteArray &list = {})
{
    ojson::Map m{{QStringLiteral("type"), qint64(type)}, {QStringLiteral("object"), J(object)}};
    if (!list.isEmpty())
        m.insert(QStringLiteral("list"), J(list));
    return m;
}

// Lays the tree out in place and hands the same node back, so a test can build and measure in one
// expression. The rects the tests compare are set by this step. The default of 375 leaves 343
// between margins of 16, a width many expected values below start from.
NodeP laid(NodeP n, qreal width = 375)
{
    pc::layout(*n, width);
    return n;
}

// Text of the notice in the tree, or an empty string when there is none. Tests compare with
// QString() to say that no notice shows, so a notice node with empty text would read the same as a
// missing one.
QString noticeOf(const Node &root)
{
    const Node *n = find(root, QStringLiteral("buyer-notice"));
    return n ? n->text : QString();
}

// The cast turns the container's size into an int, as QCOMPARE wants both sides of one type and
// the expected counts are plain int literals. Tags match whole: "guide-entry" does not count
// "guide-entry-active".
int countOf(const Node &root, const QString &tag)
{
    return int(findAll(root, tag).size());
}

// Collects texts depth first, a node's own before its children's, so first() is the topmost text
// in tree order. A text made of several styled spans comes out as one joined entry: a currency
// sign and its amount in separate spans read as "¥6".
QStringList textsUnder(const Node &n)
{
    QStringList out;
    if (n.kind == Node::Kind::Text) {
        if (!n.spans.empty()) {
            QString joined;
            for (const auto &s : n.spans)
                joined += s.first;
            out << joined;
        } else {
            out << n.text;
        }
    }
    for (const NodeP &c : n.children)
        out << textsUnder(*c);
    return out;
}

// A goods row as the catalogue holds it.
QJsonObject goodsRow(int id, int category, double price, const QJsonValue &stock = 10, int status = 1)
{
    // The defaults give a row that is on sale: stock 10 and status 1. Tests pass status 0 for
    // goods off sale. Stock is a QJsonValue so that a test can give a number, an empty string or
    // nothing at all.
    QJsonObject o{{"id", id}, {"name", QStringLiteral("商品%1").arg(id)}, {"price", price}, {"status", status},
                  {"category_id", category}, {"images", QStringLiteral("https://i.example/g%1.png").arg(id)}};
    // QJsonValue::Undefined stands for a row without a stock key, a case shelfGoods sets beside a
    // stock of 0 and an empty string.
    if (!stock.isUndefined())
        o.insert("stock", stock);
    return o;
}

// Returns a copy of the scope with a catalogue in it; the caller's scope stays as it was. The rows
// pass through indexedPool before they are shared as const. A scope that has not been through here
// has no pool, which the previews treat as a catalogue not loaded, unlike a pool in which nothing
// matches.
PcScope withGoods(PcScope scope, QList<QJsonObject> goods, QList<QJsonObject> categories = {})
{
    storefront::GoodsPool pool;
    pool.goods = std::move(goods);
    pool.categories = std::move(categories);
    scope.goods = std::make_shared<const storefront::GoodsPool>(storefront::indexedPool(std::move(pool)));
    return scope;
}

// Three top-level categories with ids 1 to 3. The category argument of goodsRow refers to these
// ids, and the expected tile order in magicCube follows the order here.
const QList<QJsonObject> kCategories{QJsonObject{{"id", 1}, {"name", "猫粮"}, {"parent_id", 0}},
                                     QJsonObject{{"id", 2}, {"name", "猫砂"}, {"parent_id", 0}},
                                     QJsonObject{{"id", 3}, {"name", "玩具"}, {"parent_id", 0}}};

} // namespace

// Most tests build a node tree straight from a module, lay it out and compare tags, rects and
// texts; the canvas tests send real wheel and mouse events to a shown widget. A slot whose name
// ends in _data fills the table for the slot of the same name. State that outlives a test is the
// reduced-motion flag and the two catalogue singletons, which init and cleanup look after.
class TestShopPreviews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row. With motion reduced, the wheel tests can
    // read a rail's offset straight after sending the event, without waiting for a movement to
    // finish.
    void init() { AT::setReduceMotion(true); }
    void cleanup()
    {
        // Cleanup runs after a failed check too, so the flag does not leak. pressWash in
        // test_preview_regions.cpp requires motion not to be reduced and would fail if this stayed
        // on in the same process.
        AT::setReduceMotion(false);
        // canvasCatalogues and screenshots put goods into the singleton; without a reset a later
        // test would start with them.
        GoodsCatalog::resetForTests();
        CouponCatalog::resetForTests();
    }

    void video()
    {
        const PcScope scope;
        NodeP n = laid(pcBasicVideo(typed(4, "{\"margin\": 40, \"height\": 180}"), scope));
        // The margin is the total of both sides: 40 leaves 20 on the left and a width of 375 - 40
        // = 335. The height comes from the module.
        QCOMPARE(find(*n, "video-box")->rect, QRectF(20, 0, 335, 180));
        QCOMPARE(noticeOf(*n), u"还没放视频,买家看不到"_qs);
        n = laid(pcBasicVideo(typed(4, "{\"video\": \"https://v.example/a.mp4\", \"inset\": true}"), scope));
        // "inset" gives 16 on both sides, so 375 - 32 = 343, and with no height set the box is 200
        // high.
        QCOMPARE(find(*n, "video-box")->rect, QRectF(16, 0, 343, 200));
        QCOMPARE(find(*n, "video-box")->radius, 12.0);
        QCOMPARE(noticeOf(*n), QString());
        // The badge stands at the module's own corner, 0,0, although the inset has moved the box
        // to x 16.
        QCOMPARE(find(*n, "video-sound")->rect, QRectF(0, 0, 40, 25));
        // The play symbol, 46 across, in the middle of the box; the speaker in the middle of its badge.
        const Node *play = find(*find(*n, "video-box"), "glyph");
        // The play symbol and the speaker share the tag "glyph", so each is looked up beneath its
        // own parent; a search from the root could return the other one.
        QVERIFY(play);
        QCOMPARE(play->rect.size(), QSizeF(46, 46));
        QCOMPARE(play->rect.center(), find(*n, "video-box")->rect.center());
        QCOMPARE(find(*find(*n, "video-sound"), "glyph")->rect.center(), QPointF(20, 12.5));
    }

    // Under a heading the sound badge sits on the video's own corner, clear of the title's first
    // character.
    void theSoundBadgeLeavesTheTitleClear()
    {
        const PcScope scope;
        NodeP n = laid(pcBasicVideo(typed(4, "{\"video\": \"https://v.example/a.mp4\", \"header\": {\"title\": \"小猫日常\"}}"), scope));
        // The title is found by its text. The lambda calls itself, so it needs a std::function it
        // can capture by reference; a lambda held in auto could not name itself. It returns the
        // first match in tree order, or null once the children are exhausted.
        std::function<const Node *(const Node &)> titled = [&titled](const Node &node) -> const Node * {
            if (node.text == u"小猫日常")
                return &node;
            for (const NodeP &c : node.children)
                if (const Node *t = titled(*c))
                    return t;
            return nullptr;
        };
        const Node *title = titled(*n);
        QVERIFY(title);
        const QRectF badge = find(*n, "video-sound")->rect, video = find(*n, "video-box")->rect;
        // The failure message carries both top-left corners, as a bare "false" would not say which
        // of the two moved.
        QVERIFY2(!badge.intersects(title->rect), qPrintable(QStringLiteral("badge %1,%2 title %3,%4")
                                                                 .arg(badge.x()).arg(badge.y()).arg(title->rect.x()).arg(title->rect.y())));
        QCOMPARE(badge, QRectF(video.topLeft(), QSizeF(40, 25)));
    }

    void hscroll_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QList<qreal>>("tileX");
        QTest::addColumn<bool>("filled");
        const QByteArray three = "\"items\": [{\"image\": \"https://i.example/1.png\"}, {\"image\": \"https://i.example/2.png\"},"
                                 " {\"image\": \"https://i.example/3.png\"}]";
        // Tiles are 100 wide with a margin and a gap of 16 by default: 16, then 16 + 100 + 16 =
        // 132, then 248. The plain background colour fills the row.
        QTest::newRow("defaults") << "{" + three + ", \"background\": \"#ffeedd\"}" << QList<qreal>{16, 132, 248} << true;
        // The two zeros are read differently. A margin of 0 is taken as given, so the first tile
        // starts at 0; a gap of 0 falls back to 16, so the next ones start at 116 and 232 and not
        // at 100 and 200.
        QTest::newRow("hMargin 0 is a value, itemGap 0 is unset")
            << "{" + three + ", \"hMargin\": 0, \"itemGap\": 0}" << QList<qreal>{0, 116, 232} << false;
        QTest::newRow("a background picture never fills")
            << "{" + three + ", \"background\": \"#ffeedd\", \"backgroundImage\": \"https://i.example/bg.png\"}"
            << QList<qreal>{16, 132, 248} << false;
    }

    void hscroll()
    {
        QFETCH(QByteArray, object);
        QFETCH(QList<qreal>, tileX);
        QFETCH(bool, filled);
        NodeP n = laid(pcBasicHScroll(typed(21, object), PcScope()));
        QList<qreal> xs;
        for (const Node *t : findAll(*n, "hscroll-tile"))
            xs << t->rect.x();
        QCOMPARE(xs, tileX);
        // The fill is optional, so has_value() tells "no colour at all" from a colour that happens
        // to match the page.
        QCOMPARE(find(*n, "hscroll")->fill.has_value(), filled);
        QCOMPARE(noticeOf(*n), QString());
        // Factory pictures: shown dimmed with the factory note.
        n = laid(pcBasicHScroll(typed(21), PcScope()));
        // With no items the row still shows one tile, so the module has something to look at in
        // the editor, together with the notice.
        QCOMPARE(countOf(*n, "hscroll-tile"), 1);
        QCOMPARE(noticeOf(*n), u"还没放图片,买家看不到"_qs);
    }

    void guideNav()
    {
        const PcScope scope;
        // No real entry: the first is the active one, every factory entry dimmed, the notice under.
        NodeP n = laid(pcBasicGuideNav(typed(23, "{\"layout\": \"top\"}", "[{\"name\": \"菜单1\"}, {\"name\": \"菜单2\"}]"), scope));
        // Neither entry has a link, so both count as factory entries; the bar still marks one of
        // them active.
        QCOMPARE(countOf(*n, "guide-entry-active"), 1);
        QCOMPARE(find(*n, "guide-entry-active")->opacity, 0.45);
        QCOMPARE(noticeOf(*n), u"没设去处的出厂项,买家看不到"_qs);
        QVERIFY(!find(*n, "guide-icon"));
        QCOMPARE(find(*n, "guide-bar")->rect.height(), 50.0);
        // The entries stand in the middle of the bar's height.
        for (const Node *entry : findAll(*n, "guide-entry"))
            QCOMPARE(entry->rect.center().y(), find(*n, "guide-bar")->rect.center().y());
        // The active entry has a tag of its own, so the loop above does not reach it and it is
        // checked apart.
        QCOMPARE(find(*n, "guide-entry-active")->rect.center().y(), find(*n, "guide-bar")->rect.center().y());
        // A real entry with a letter icon; the side layout beside the content area.
        n = laid(pcBasicGuideNav(typed(23, "{}", "[{\"name\": \"新猫\", \"iconText\": \"新\", \"link\": \"/p/a\"}]"), scope));
        // The link is what makes this entry real and takes the notice away. With no layout given
        // the bar stands at the side, and the content area begins at x 90.
        QCOMPARE(noticeOf(*n), QString());
        QCOMPARE(find(*n, "guide-icon")->rect.size(), QSizeF(20, 20));
        QCOMPARE(find(*n, "guide-content")->rect.left(), 90.0);
        QVERIFY(find(*n, "guide-content")->rect.height() >= 100);
        // Nothing at all: the constant notice, not dimmed.
        n = laid(pcBasicGuideNav(typed(23), scope));
        // A module with no list key at all gets a different notice from one whose entries merely
        // lack a link.
        QCOMPARE(noticeOf(*n), u"还没有导流项,买家看不到"_qs);
    }

    void videoGrid()
    {
        // The expected columns follow from putting each tile in the shorter column, with 6 added
        // after each. The first goes left (206), the second right (106), the third right again
        // (212), and the fourth left, as 206 is less than 212. No heights give no columns.
        QCOMPARE(pcVideoGridColumns({200, 100, 100, 100}, 6), (std::vector<int>{0, 1, 1, 0}));
        QCOMPARE(pcVideoGridColumns({}, 6), std::vector<int>{});
        NodeP n = laid(pcBasicVideoGrid(typed(22), PcScope()));
        const Node *left = find(*n, "video-tile-left"), *right = find(*n, "video-tile-right");
        QVERIFY(left && right);
        QCOMPARE(left->rect.height(), 200.0);
        QCOMPARE(right->rect.top(), left->rect.top());
        QCOMPARE(left->rect.width(), right->rect.width());
        QCOMPARE(noticeOf(*n), u"还没放视频,买家看不到"_qs);
        n = laid(pcBasicVideoGrid(typed(22, "{\"gap\": 12}",
                                        "[{\"video\": \"https://v/1\", \"height\": 200}, {\"video\": \"https://v/2\", \"height\": 100},"
                                        " {\"video\": \"https://v/3\", \"height\": 100}, {\"video\": \"https://v/4\", \"height\": 100}]"),
                                  PcScope()));
        // The heights repeat those of the column check above, so the left side holds the first and
        // fourth entries and the right side the second and third. That is what lefts[1] and
        // rights[1] refer to below.
        QCOMPARE(countOf(*n, "video-tile-left"), 2);
        QCOMPARE(countOf(*n, "video-tile-right"), 2);
        // Half the gap on each side of the middle, the gap under every tile, the play symbol
        // 26 across in each tile's middle.
        const std::vector<const Node *> lefts = findAll(*n, "video-tile-left"), rights = findAll(*n, "video-tile-right");
        QCOMPARE(rights[0]->rect.left(), lefts[0]->rect.right() + 6);
        QCOMPARE(lefts[0]->rect.width(), rights[0]->rect.width());
        QCOMPARE(lefts[1]->rect.top(), lefts[0]->rect.bottom() + 6);
        QCOMPARE(rights[1]->rect.top(), rights[0]->rect.bottom() + 6);
        const Node *tilePlay = find(*lefts[0], "glyph");
        QCOMPARE(tilePlay->rect.size(), QSizeF(26, 26));
        QCOMPARE(tilePlay->rect.center(), lefts[0]->rect.center());
        QCOMPARE(noticeOf(*n), QString());
    }

    // A crafted page of twenty thousand entries in one module's list: each preview builds the
    // part its layout shows (a strip's first tiles, a grid's first rows, the cells a shared row
    // can show), and a list that long written by hand builds every entry.
    void longListsBuildWhatTheyShow_data()
    {
        // The columns describe one kind of list entry and the number of nodes it may grow to.
        // Values must be streamed with exactly the type the column was declared with, hence the
        // QByteArray(...) and int(...) wrappers in the rows.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("key"); // the object's key of the list, or empty for the module's "list"
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<int>("shown");
        const QByteArray menuEntry = "{\"name\": \"猫咪\", \"link\": \"/a\", \"linkType\": \"page\"}";
        const QByteArray guideEntry = "{\"name\": \"新猫\", \"link\": \"/p/a\"}";
        const QStringList guideTags{u"guide-entry"_qs, u"guide-entry-active"_qs};
        // Four columns of kPcMostRows rows: at 30 rows that is 4 * 30 = 120 cells out of the
        // twenty thousand.
        QTest::newRow("multi-row menu: 30 rows") << 11 << QByteArray("{\"column\": 4}") << QString() << menuEntry
                                                 << QStringList{u"menu-cell"_qs} << int(4 * kPcMostRows);
        // At 8 px a cell, 375 / 8 = 46.875, so 46 whole cells fit the row.
        QTest::newRow("single-row menu: 8 px a cell") << 20 << QByteArray("{}") << QString() << menuEntry
                                                      << QStringList{u"menu-cell"_qs} << 46;
        // This list sits in the module's object under "items", where the other rows leave the key
        // empty and use the module's own "list".
        QTest::newRow("picture row") << 21 << QByteArray("{}") << u"items"_qs
                                     << QByteArray("{\"image\": \"https://i.example/1.png\"}")
                                     << QStringList{u"hscroll-tile"_qs} << int(kPcRailMostTiles);
        QTest::newRow("guide bar at the top") << 23 << QByteArray("{\"layout\": \"top\"}") << QString() << guideEntry
                                              << guideTags << int(kPcRailMostTiles);
        QTest::newRow("guide bar at the side") << 23 << QByteArray("{}") << QString() << guideEntry << guideTags
                                               << int(kPcMostRows);
        QTest::newRow("video grid: two columns of 30")
            << 22 << QByteArray("{}") << QString() << QByteArray("{\"video\": \"https://v/1\", \"height\": 100}")
            << QStringList{u"video-tile-left"_qs, u"video-tile-right"_qs} << int(2 * kPcMostRows);
        QTest::newRow("swiper marks: the slide's width")
            << 0 << QByteArray("{\"indicator\": \"dot\"}") << QString() << QByteArray("{\"url\": \"https://a/1.jpg\"}")
            << QStringList{u"mark"_qs} << 31;
        QTest::newRow("classic shelf of its own list")
            << 200 << QByteArray("{}") << QString()
            << QByteArray("{\"id\": 1, \"name\": \"猫粮\", \"thumb\": \"https://i.example/g.png\", \"price\": 9}")
            << QStringList{u"classic-card"_qs} << int(kPcRailMostTiles);
    }

    void longListsBuildWhatTheyShow()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, object);
        QFETCH(QString, key);
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, tags);
        QFETCH(int, shown);
        // Builds a module whose list repeats one entry the given number of times and returns how
        // many nodes came out. pcModulePreview takes the whole module and its type, so this one
        // body serves the whole table.
        const auto built = [&](int entries) {
            QByteArray list = "[";
            for (int i = 0; i < entries; ++i)
                list += (i ? "," : "") + entry;
            list += "]";
            ojson::Map m = typed(type, object);
            if (key.isEmpty()) {
                m.insert(u"list"_qs, J(list));
            } else {
                ojson::Map o = m.value(u"object"_qs).toMap();
                o.insert(key, J(list));
                m.insert(u"object"_qs, o);
            }
            NodeP n = laid(pcModulePreview(m, PcScope(), 375));
            int count = 0;
            // Counts are summed over the tags because one list can be spread over several: the
            // active guide entry is tagged apart from the others, and the video grid has a tag for
            // each side.
            for (const QString &tag : tags)
                count += countOf(*n, tag);
            return count;
        };
        // Three lengths pin the limit down. A list far beyond it stops at the limit, a list
        // exactly as long loses nothing, and a short one is neither cut nor padded.
        QCOMPARE(built(20'000), shown);
        QCOMPARE(built(shown), shown);
        QCOMPARE(built(3), 3);
    }

    void goodsCard()
    {
        const PcScope paper;
        // The model is filled with a badge, a cart style and soldOut together so that the checks
        // show which wins: the label reads 售罄 while soldOut is set, and the badge's own text once
        // it is cleared further down.
        storefront::GoodsCardModel m;
        m.name = QStringLiteral("冻干");
        m.image = QStringLiteral("https://i.example/g.png");
        m.price = 39;
        m.badge = QStringLiteral("限时");
        m.soldOut = true;
        m.cart = QStringLiteral("circle");
        NodeP card = laid(pcGoodsCard(m, "card", storefront::ShelfShow(), std::nullopt, paper), 160);
        QVERIFY(find(*card, "goods-picture")->soldTint);
        QCOMPARE(textsUnder(*find(*card, "goods-label")), QStringList{u"售罄"_qs});
        // On its way the picture shows the page's skeleton over the shelf's own photo ground;
        // once it cannot come, that ground.
        {
            NodeP ground = laid(pcGoodsCard(m, "card", storefront::ShelfShow(), QColor(Qt::red), paper), 160);
            // The picture's middle in whole pixels, which is also its place in the image because
            // the render below is at scale 1.
            const QPoint mid = find(*ground, "goods-picture")->rect.center().toPoint();
            for (const bool waiting : {true, false}) {
                // The first callback supplies pictures and returns a null image, so nothing can be
                // drawn; the second says whether the picture is still on its way. Together they
                // give the waiting and the failed state without any network.
                const QImage shot = pc::render(*ground, 160, 1, Qt::white, [](const QString &, QSize) { return QImage(); },
                                               [waiting](const QString &, QSize) { return waiting; });
                QCOMPARE(shot.pixelColor(mid), waiting ? goodsLookOf(paper).track : QColor(Qt::red));
            }
        }
        const storefront::PcPageTokens unify = goodsLookOf(paper);
        // Selling out also changes colours: the price's last span turns muted and the cart symbol
        // faint. The symbol's colour sits two levels below its glyph node, which is why the next
        // line walks down through the first children.
        QCOMPARE(find(*card, "goods-price")->spans.back().second.color, unify.muted);
        QCOMPARE(find(*find(*card, "goods-cart-ring"), "glyph")->children.front()->children.front()->style.color, unify.faint);
        // Light pages share the fixed palette; a dark page keeps its own tokens.
        QCOMPARE(unify.ink, QColor("#1D1D1B"));
        QCOMPARE(goodsLookOf(PcScope::forPage(storefront::PageStyle::unifyPreset())).ink, unify.ink);
        const PcScope ink = PcScope::forPage(storefront::PageStyle::inkPreset());
        QCOMPARE(goodsLookOf(ink).ink, ink.tokens.ink);
        // Placeholder in "big" with sales on: bars, no cart pill; a real "big" card turns "circle" into the pill.
        card = laid(pcGoodsCard(std::nullopt, "big", storefront::ShelfShow(), std::nullopt, paper), 343);
        // std::nullopt in place of a model asks for the placeholder card, which gets no cart
        // control.
        QVERIFY(!find(*card, "goods-cart-pill"));
        m.soldOut = false;
        card = laid(pcGoodsCard(m, "big", storefront::ShelfShow(), std::nullopt, paper), 343);
        QVERIFY(find(*card, "goods-cart-pill"));
        QCOMPARE(textsUnder(*find(*card, "goods-label")), QStringList{u"限时"_qs});
        m.cart = QStringLiteral("text");
        card = laid(pcGoodsCard(m, "row", storefront::ShelfShow(), std::nullopt, paper), 343);
        // The "text" cart in a "row" card uses the small pill, which has a tag of its own.
        QCOMPARE(find(*card, "goods-cart-pill-small")->rect.height(), 28.0);
        // Layouts: three cards a row with empty cells; nothing without cards.
        std::vector<NodeP> four;
        for (int i = 0; i < 4; ++i)
            four.push_back(pcGoodsCard(std::nullopt, "mini", storefront::ShelfShow(), std::nullopt, paper));
        // Four cards in threes need two rows, so the grid has two children. A cell is (343 - 2 *
        // 10) / 3, about 107.67 wide; the two missing cards of the second row do not widen the one
        // that is there.
        NodeP grid = laid(pcGoodsLayout("three", four), 343);
        QCOMPARE(grid->children.size(), size_t(2));
        QCOMPARE(find(*grid, "goods-placeholder")->rect.width(), (343.0 - 20) / 3);
        // An empty list of cards still gives a node that can be laid out, with no height.
        QCOMPARE(laid(pcGoodsLayout("two", {}), 343)->rect.height(), 0.0);
    }

    void aStruckPriceFlowsUnderANarrowCardsPrice()
    {
        const PcScope paper;
        storefront::GoodsCardModel m;
        m.name = QStringLiteral("冻干");
        // Long amounts on purpose: side by side they fit a card 200 wide, but not one of about
        // 107.67.
        m.price = 12888.5;
        m.struckPrice = 19999.99;
        // A wide card keeps both on one line, bottoms aligned, 6 px apart.
        NodeP card = laid(pcGoodsCard(m, "mini", storefront::ShelfShow(), std::nullopt, paper), 200);
        const QRectF price = find(*card, "goods-price")->rect, struck = find(*card, "goods-struck")->rect;
        // The struck price is measured against the price itself and not against the card, so the
        // check holds whatever width the font gives the digits.
        QCOMPARE(struck.left(), price.right() + 6);
        QCOMPARE(struck.bottom(), price.bottom());
        // A three-column mini card is too narrow: the struck price starts a second line.
        card = laid(pcGoodsCard(m, "mini", storefront::ShelfShow(), std::nullopt, paper), (343.0 - 20) / 3);
        const QRectF p2 = find(*card, "goods-price")->rect, s2 = find(*card, "goods-struck")->rect;
        QCOMPARE(s2.left(), p2.left());
        // The 0.01 allows for rounding in the sums of line heights. The next check makes sure the
        // card grew to hold the second line.
        QVERIFY(s2.top() >= p2.bottom() - 0.01);
        QVERIFY(card->rect.bottom() >= s2.bottom() - 0.01);
    }

    void shelfStates_data()
    {
        // The table separates three situations: the shelf is not set up, the catalogue is there
        // but nothing matches, and the catalogue is not there yet. The first two give a note for
        // the seller, the last gives placeholders without one.
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<int>("placeholders");
        QTest::addColumn<QString>("note");
        QTest::newRow("category not chosen") << QByteArray("{\"layout\": \"two\", \"source\": {\"type\": \"category\"}}") << false << 2
                                             << u"还没选分类,买家看不到"_qs;
        // The layout decides the number of placeholders here: "three" shows one row of 3, although
        // the limit is 6.
        QTest::newRow("hot, nothing on sale") << QByteArray("{\"layout\": \"three\", \"source\": {\"type\": \"hot\", \"limit\": 6}}")
                                              << true << 3 << u"现在没有符合的在售商品,买家看不到"_qs;
        QTest::newRow("flash, none running") << QByteArray("{\"layout\": \"two\", \"source\": {\"type\": \"flash\"}}") << true << 2
                                             << u"现在没有进行中的限时价商品,买家看不到"_qs;
        // With hand-picked goods the number of ids decides instead: one id gives one placeholder,
        // even in a layout of three.
        QTest::newRow("manual one id before the catalogue")
            << QByteArray("{\"layout\": \"three\", \"source\": {\"type\": \"manual\", \"ids\": [7]}}") << false << 1 << QString();
        QTest::newRow("failed or missing catalogue: never the empty-match note")
            << QByteArray("{\"layout\": \"list\", \"source\": {\"type\": \"hot\"}}") << false << 2 << QString();
    }

    void shelfStates()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, catalogue);
        QFETCH(int, placeholders);
        QFETCH(QString, note);
        // The single row has status 0, so this catalogue is loaded yet offers nothing on sale.
        // That is different from PcScope(), which has no catalogue.
        const PcScope scope = catalogue ? withGoods(PcScope(), {goodsRow(1, 1, 10, 5, 0)}, kCategories) : PcScope();
        NodeP n = laid(pcCommodity(typed(200, object), scope));
        QCOMPARE(countOf(*n, "goods-placeholder"), placeholders);
        QCOMPARE(countOf(*n, "goods-card"), 0);
        QCOMPARE(noticeOf(*n), note);
        // The dimming may sit on the module's root or on its first child, so both places count. It
        // has to go together with the note: a shelf still waiting for its catalogue is not dimmed.
        const bool dimmed = n->opacity < 1 || (!n->children.empty() && n->children.front()->opacity < 1);
        QCOMPARE(dimmed, !note.isEmpty());
    }

    void shelfGoods()
    {
        // Three goods of category 1 that differ in stock: 0, an empty string and no key. Only the
        // number 0 means sold out.
        const PcScope scope = withGoods(PcScope(), {goodsRow(1, 1, 10, 0), goodsRow(2, 1, 20, ""), goodsRow(3, 1, 30, QJsonValue::Undefined)},
                                        kCategories);
        // Soldout "hide": stock 0 drops, empty or absent stock stays; "dim" keeps the sold-out look.
        NodeP n = laid(pcCommodity(typed(200, "{\"layout\": \"two\", \"source\": {\"type\": \"category\", \"ids\": [1]},"
                                              " \"show\": {\"soldout\": \"hide\"}}"),
                                   scope));
        QCOMPARE(countOf(*n, "goods-card"), 2);
        QCOMPARE(noticeOf(*n), QString());
        n = laid(pcCommodity(typed(200, "{\"layout\": \"two\", \"source\": {\"type\": \"category\", \"ids\": [1]},"
                                        " \"show\": {\"soldout\": \"dim\"}}"),
                             scope));
        // With "dim" the sold-out card stays, so there are three cards, and the single label
        // belongs to it.
        QCOMPARE(countOf(*n, "goods-card"), 3);
        QCOMPARE(countOf(*n, "goods-label"), 1);
        // "scroll": no right margin, the header keeps 16, the rail ends 16 after its last card.
        n = laid(pcCommodity(typed(200, "{\"layout\": \"scroll\", \"title\": \"新品\", \"source\": {\"type\": \"category\", \"ids\": [1]},"
                                            " \"show\": {\"soldout\": \"dim\"}}"),
                             scope));
        const Node *rail = find(*n, kPcRailTag);
        QCOMPARE(rail->rect.right(), 375.0);
        // The content is 16 + 3 * 128 + 2 * 12 + 16 = 440 wide in a rail of 375, so 65 remain to
        // be scrolled.
        QCOMPARE(pcRailOverflow(*rail), 16 + 3 * 128 + 2 * 12 + 16 - 375.0);
        // No layout: the classic rail, 170 high, even with the catalogue.
        n = laid(pcCommodity(typed(200, "{\"source\": {\"type\": \"category\", \"ids\": [1]}}"), scope));
        QCOMPARE(find(*n, kPcRailTag)->rect.height(), 170.0);
        QCOMPARE(countOf(*n, "classic-card"), 2); // a shelf without a "show" map hides sold-out goods
        // Its cards, from the shelf's own list: 110 wide and 10 apart, the tag 6 in from the
        // photo's corner and 18 high, the name 8 under the photo, the price 3 under the name.
        n = laid(pcCommodity(typed(200, "{}",
                                   "[{\"name\": \"猫粮\", \"thumb\": \"https://i/1\", \"price\": 189, \"tag\": \"新品\"},"
                                   " {\"name\": \"猫砂\", \"thumb\": \"https://i/2\", \"price\": 18.5}]"),
                             PcScope()));
        // PcScope() has no catalogue here, so these two cards can come from the module's own list
        // alone.
        const std::vector<const Node *> cards = findAll(*n, "classic-card");
        QCOMPARE(cards.size(), size_t(2));
        QCOMPARE(cards[0]->rect.left(), 16.0);
        QCOMPARE(cards[0]->rect.width(), 110.0);
        QCOMPARE(cards[1]->rect.left(), cards[0]->rect.right() + 10);
        const QRectF tag = find(*cards[0], "classic-tag")->rect, name = find(*cards[0], "classic-name")->rect;
        QCOMPARE(tag.topLeft(), cards[0]->rect.topLeft() + QPointF(6, 6));
        QCOMPARE(tag.height(), 18.0);
        // The photo is as high as the card is wide, 110, and the name starts 8 below it.
        QCOMPARE(name.top(), cards[0]->rect.top() + 110 + 8);
        QCOMPARE(find(*cards[0], "classic-price")->rect.top(), name.bottom() + 3);
    }

    void classicPrices_data()
    {
        // The price column holds a QJsonValue because a shelf's own list may give a price as a
        // number or as text.
        QTest::addColumn<QJsonValue>("price");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << QJsonValue(189) << u"189"_qs;
        QTest::newRow("two decimals") << QJsonValue(18.5) << u"18.50"_qs;
        // Text is trimmed and read as a number, then rounded to two decimals: " 12.345 " becomes
        // "12.35".
        QTest::newRow("text number") << QJsonValue(" 12.345 ") << u"12.35"_qs;
        QTest::newRow("not a number") << QJsonValue("abc") << QString();
        QTest::newRow("zero") << QJsonValue(0) << QString();
        QTest::newRow("negative") << QJsonValue(-3) << QString();
    }

    void classicPrices()
    {
        QFETCH(QJsonValue, price);
        QFETCH(QString, text);
        // The function returns an optional. value_or folds "no price" into an empty string, so the
        // rows for bad text, zero and negative amounts can state it in a plain text column.
        QCOMPARE(pcClassicPriceText(price).value_or(QString()), text);
    }

    void magicCube()
    {
        NodeP n = laid(pcMagicCube(typed(24, "{\"layout\": \"row4\", \"gap\": 8, \"textStyle\": \"below\"}",
                                         "[{\"image\": \"https://i/1\", \"title\": \"a\"}, {\"image\": \"https://i/2\"}, {}, {}]"),
                                   PcScope()));
        const std::vector<const Node *> cells = findAll(*n, "cube-cell");
        QCOMPARE(cells.size(), size_t(4));
        // Four cells share 343 less three gaps of 8: (343 - 24) / 4 = 79.75, and they are square.
        QCOMPARE(cells.front()->rect.size(), QSizeF(79.75, 79.75));
        QCOMPARE(cells.front()->radius, 6.0);
        QCOMPARE(countOf(*n, "cube-below"), 1); // only a cell with its picture and a title
        QCOMPARE(find(*n, "cube-below")->children.at(1)->textAlign, Qt::AlignHCenter);
        // No cell set: the cell numbers, dimmed, the note.
        n = laid(pcMagicCube(typed(24, "{\"layout\": \"row2\"}"), PcScope()));
        QStringList numbers;
        for (const Node *c : findAll(*n, "cube-number"))
            numbers << c->text;
        QCOMPARE(numbers, (QStringList{u"第 1 格"_qs, u"第 2 格"_qs}));
        QCOMPARE(noticeOf(*n), u"还没放图片,买家看不到"_qs);
        // Automatic tiles: four placeholder tiles without a catalogue, goods counts "N 件" with one.
        n = laid(pcMagicCube(typed(24, "{\"layout\": \"tiles\", \"auto\": \"categories\"}"), PcScope()));
        // Without a catalogue the automatic tiles appear at reduced opacity but with no notice, as
        // nothing is wrong with the module's own settings.
        QCOMPARE(countOf(*n, "cube-tile"), 4);
        QCOMPARE(find(*n, "cube-tile")->opacity, 0.6);
        QCOMPARE(noticeOf(*n), QString());
        QList<QJsonObject> goods;
        // Category c gets c goods, with ids 10, then 20 and 21, then 30 to 32, so a tile's count
        // tells which category it stands for. The expected list has two entries, for categories 1
        // and 2; the third gets no tile here.
        for (int c = 1; c <= 3; ++c)
            for (int i = 0; i < c; ++i)
                goods << goodsRow(c * 10 + i, c, 9);
        n = laid(pcMagicCube(typed(24, "{\"layout\": \"tiles\", \"auto\": \"categories\"}"), withGoods(PcScope(), goods, kCategories)));
        QStringList subtitles;
        for (const Node *s : findAll(*n, "cube-tile-subtitle"))
            subtitles << s->text;
        QCOMPARE(subtitles, (QStringList{u"1 件"_qs, u"2 件"_qs}));
    }

    // Where the cube's captions, tiles and the search's hot words stand.
    void cubeAndSearchPlaces()
    {
        // Overlay chips: 12 from the lead cell's left and bottom edges, 10 in the others, never
        // wider than 70 % of their cell.
        const QByteArray longTitle = "{\"image\": \"https://i/1\", \"title\": \"一个很长很长很长很长很长很长很长的名字\", \"subtitle\": \"副\"}";
        NodeP n = laid(pcMagicCube(typed(24, "{\"layout\": \"left1right2\", \"gap\": 8, \"textStyle\": \"overlay\"}",
                                         "[" + longTitle + ", {\"image\": \"https://i/2\", \"title\": \"b\"}, {}]"),
                                   PcScope()));
        const std::vector<const Node *> cells = findAll(*n, "cube-cell");
        QCOMPARE(cells.size(), size_t(3));
        // Two columns share the width: (375 - 32 - 8) / 2 = 167.5. The block is 0.6 * 343 = 205.8
        // high, so each of the two stacked cells gets (205.8 - 8) / 2 = 98.9.
        const qreal w = (375 - 32 - 8) / 2.0;
        QCOMPARE(cells[1]->rect, QRectF(16 + w + 8, cells[0]->rect.top(), w, (0.6 * 343 - 8) / 2));
        QCOMPARE(cells[2]->rect.top(), cells[1]->rect.bottom() + 8);
        const std::vector<const Node *> chips = findAll(*n, "cube-chip");
        // The third cell is an empty map, so it has a place in the layout but no chip.
        QCOMPARE(chips.size(), size_t(2));
        QCOMPARE(chips[0]->rect.left(), cells[0]->rect.left() + 12);
        QCOMPARE(chips[0]->rect.bottom(), cells[0]->rect.bottom() - 12);
        // The first title is far too long for its cell, so this checks that the chip is held to
        // its share of the width. The 0.01 covers rounding.
        QVERIFY(chips[0]->rect.width() <= 0.7 * cells[0]->rect.width() + 0.01);
        QCOMPARE(chips[1]->rect.left(), cells[1]->rect.left() + 10);
        QCOMPARE(chips[1]->rect.bottom(), cells[1]->rect.bottom() - 10);
        QVERIFY(chips[1]->rect.height() >= 22);

        // Tiles: 80 high, the picture 64 square 8 from the right edge, centred in the height.
        n = laid(pcMagicCube(typed(24, "{\"layout\": \"tiles\", \"gap\": 12}",
                                   "[{\"title\": \"主粮\", \"image\": \"https://i/1\"}, {\"title\": \"零食\"}]"),
                             PcScope()));
        const Node *tile = find(*n, "cube-tile");
        // Two tiles share 343 less the gap of 12, so each is 165.5 wide.
        QCOMPARE(tile->rect.size(), QSizeF((343 - 12) / 2.0, 80));
        QVERIFY(find(*tile, "cube-tile-picture"));
        const QRectF pic = find(*tile, "cube-tile-picture")->rect;
        QCOMPARE(pic.size(), QSizeF(64, 64));
        QCOMPARE(pic.right(), tile->rect.right() - 8);
        QCOMPARE(pic.center().y(), tile->rect.center().y());

        // Hot words: 10 under the field, chips 26 high, 8 apart in a line and 6 between lines.
        QByteArray words = "[";
        // Eight words are more than one line can hold, which the check of the second line below
        // depends on.
        for (int i = 0; i < 8; ++i)
            words += (i ? ", \"" : "\"") + QByteArray("热门好物") + QByteArray::number(i) + "\"";
        words += "]";
        n = laid(pcGoodsSearch(typed(25, "{\"style\": \"hotwords\", \"hotwords\": " + words + "}"), PcScope()));
        const QRectF field = find(*n, "search-field")->rect;
        const std::vector<const Node *> hot = findAll(*n, "search-hotword");
        QVERIFY(hot.size() > 4);
        QCOMPARE(hot[0]->rect.top(), field.bottom() + 10);
        QCOMPARE(hot[0]->rect.left(), field.left());
        QCOMPARE(hot[0]->rect.height(), 26.0);
        QCOMPARE(hot[1]->rect.left(), hot[0]->rect.right() + 8);
        // The first chip that stands lower than the first one opens the second line. Searching for
        // it keeps the test independent of how many chips the font lets into a line, and the check
        // for end() must come before it is used.
        const auto next = std::find_if(hot.begin(), hot.end(), [&](const Node *c) { return c->rect.top() > hot[0]->rect.top(); });
        QVERIFY(next != hot.end());
        QCOMPARE((*next)->rect.top(), hot[0]->rect.bottom() + 6);
        QCOMPARE((*next)->rect.left(), field.left());
    }

    void goodsSearch()
    {
        NodeP n = laid(pcGoodsSearch(typed(25, "{\"style\": \"hotwords\"}"), PcScope()));
        // This notice is advice and not a warning that the module stays hidden, so the search
        // field keeps its full opacity.
        QCOMPARE(noticeOf(*n), u"还没填热词,框下面那一排先空着"_qs);
        QCOMPARE(n->children.front()->opacity, 1.0);
        QCOMPARE(find(*n, "search-field")->rect.height(), 36.0);
        n = laid(pcGoodsSearch(typed(25, "{\"style\": \"outline\"}"), PcScope()));
        const Node *field = find(*n, "search-field"), *button = find(*n, "search-button");
        QCOMPARE(button->rect.right(), field->rect.right() - 4);
        QCOMPARE(textsUnder(*button), QStringList{u"搜索"_qs});
    }

    void goodsTabs()
    {
        // Automatic without a catalogue: "全部" and three placeholders, two placeholder cards, the see-all line.
        PcGoodsTabs live;
        // The object keeps the chosen tab from one setInputs to the next, so the same instance is
        // used to the end of this test and the order of the steps matters.
        live.setInputs(typed(201), PcScope(), 375);
        QCOMPARE(live.tabCount(), 4);
        QCOMPARE(countOf(*live.root(), "goods-placeholder"), 2);
        QVERIFY(find(*live.root(), "goods-tabs-more"));
        // Nothing to show as a tab: dimmed with the note.
        NodeP n = laid(pcGoodsTabs(typed(201, "{\"showAll\": false, \"autoTabs\": false}"), PcScope()));
        QCOMPARE(noticeOf(*n), u"一个 Tab 都没有,买家看不到"_qs);
        // The limit applies before sold-out goods drop.
        const PcScope scope = withGoods(PcScope(), {goodsRow(1, 1, 1, 0), goodsRow(2, 1, 2), goodsRow(3, 1, 3, 0), goodsRow(4, 1, 4),
                                                    goodsRow(5, 1, 5), goodsRow(6, 1, 6), goodsRow(7, 3, 7, 10, 0)},
                                        kCategories);
        const ojson::Map module = typed(201, "{\"showAll\": false, \"limit\": 4, \"show\": {\"soldout\": \"hide\"},"
                                             " \"tabs\": [{\"type\": \"category\", \"id\": 1, \"name\": \"猫粮\"},"
                                             " {\"type\": \"category\", \"id\": 2, \"name\": \"猫砂\"},"
                                             " {\"type\": \"category\", \"id\": 3, \"name\": \"玩具\"}]}");
        live.setInputs(module, scope, 375);
        // Category 1 holds goods 1 to 6, with 1 and 3 sold out. The limit of 4 takes 1, 2, 3 and
        // 4, and dropping the sold-out ones leaves 2 cards. Dropping them first would have left 4.
        QCOMPARE(countOf(*live.root(), "goods-card"), 2);
        // The third tab tapped: its goods are off sale; then two tabs removed: the last one is chosen.
        const Node *third = find(*live.root(), "goods-tab-2");
        QVERIFY(live.tap(third->rect.center()));
        QCOMPARE(live.selectedTab(), 2);
        // The single item in category 3, number 7, has status 0. The empty text shows and the
        // see-all line goes.
        QVERIFY(find(*live.root(), "goods-tabs-empty"));
        QVERIFY(!find(*live.root(), "goods-tabs-more"));
        ojson::List tabs = module.value(u"object"_qs).toMap().value(u"tabs"_qs).toList(); // the module's own list
        // Both entries are kept so that they can be put back later. The removals go from the back,
        // since removing index 1 first would move the other entry down.
        const ojson::Value cut1 = tabs.at(1), cut2 = tabs.at(2);
        tabs.removeAt(2);
        tabs.removeAt(1);
        live.setInputs(module, scope, 375);
        QCOMPARE(live.tabCount(), 1);
        // The choice was tab 2, and with one tab left it falls to tab 0, whose two cards show
        // again.
        QCOMPARE(live.selectedTab(), 0);
        QCOMPARE(countOf(*live.root(), "goods-card"), 2);
        // The tab shown chosen by a tap stays chosen when the other tabs come back.
        QVERIFY(live.tap(find(*live.root(), "goods-tab-0")->rect.center()));
        tabs.append(cut1);
        tabs.append(cut2);
        live.setInputs(module, scope, 375);
        QCOMPARE(live.tabCount(), 3);
        // The tap on tab 0 made it the chosen one. Without that tap this would not tell a new
        // choice from the fallback, since tab 2 exists again.
        QCOMPARE(live.selectedTab(), 0);
    }

    void coupons_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QString>("note");
        // A pick with no ids gives the same note with and without a catalogue. What differs is the
        // body: no cards when the catalogue is known, three samples when it is not.
        QTest::newRow("pick none, catalogue") << QByteArray("{\"mode\": \"pick\"}") << true << 0 << false << u"还没挑券,买家看不到"_qs;
        QTest::newRow("pick none, no catalogue") << QByteArray("{\"mode\": \"pick\"}") << false << 3 << true << u"还没挑券,买家看不到"_qs;
        QTest::newRow("picked all ended") << QByteArray("{\"mode\": \"pick\", \"ids\": [1, 2]}") << true << 0 << false
                                          << u"挑的券现在都领不了(停发或过期了),买家看不到"_qs;
        // Nothing was picked by hand here, so having no live coupon is not the seller's omission:
        // samples show without a note.
        QTest::newRow("auto, none live") << QByteArray("{}") << true << 3 << true << QString();
        QTest::newRow("auto, live") << QByteArray("{\"layout\": \"list\"}") << true << 1 << false << QString();
    }

    void coupons()
    {
        QFETCH(QByteArray, module);
        QFETCH(bool, catalogue);
        QFETCH(int, cards);
        QFETCH(bool, sample);
        QFETCH(QString, note);
        // Noon in Beijing on 10 March 2026, whatever the machine's zone.
        mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone(8 * 3600)));
        PcScope scope;
        if (catalogue) {
            // One list serves the catalogue rows of the table, and the data tag decides whether
            // coupon 3 can be claimed. Coupon 1 has status 0, and coupon 2 ended at 11:00, an hour
            // before the fixed clock, so neither counts as live.
            const bool live = QByteArray(QTest::currentDataTag()) == "auto, live";
            scope.coupons = std::make_shared<const QList<QJsonObject>>(QList<QJsonObject>{
                QJsonObject{{"id", 1}, {"amount", 5}, {"status", 0}},
                QJsonObject{{"id", 2}, {"amount", 5}, {"valid_type", 2}, {"end_at", "2026-03-10 11:00"}},
                QJsonObject{{"id", 3}, {"discount", 8.5}, {"status", live ? 1 : 0}}});
        }
        ojson::Map m = typed(202, module);
        const ojson::Value ids = m.value(u"object"_qs).toMap().value(u"ids"_qs);
        // Picked ids are also placed in the module's own "list"; rows without ids leave that key
        // absent.
        if (ids.isList())
            m.insert(u"list"_qs, ids);
        NodeP n = laid(pcCoupons(m, scope));
        int found = 0;
        // Samples and real coupons have numbered tags, the real ones by coupon id. Trying 0 to 9
        // covers ids 1 to 3 and the three samples, so the sum is the number of cards of either
        // kind.
        for (int i = 0; i < 10; ++i)
            found += countOf(*n, u"coupon_sample"_qs + QString::number(i)) + countOf(*n, u"coupon_t"_qs + QString::number(i));
        QCOMPARE(found, cards);
        QCOMPARE(bool(find(*n, "coupons-sample-hint")), sample);
        QCOMPARE(noticeOf(*n), note);
    }

    void couponCards()
    {
        mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone(8 * 3600)));
        PcScope scope;
        // Coupon 4 has no status key and is still shown; a missing status is not read as 0. One
        // gives an amount and the other a discount, for the two kinds of face text checked below.
        scope.coupons = std::make_shared<const QList<QJsonObject>>(
            QList<QJsonObject>{QJsonObject{{"id", 4}, {"amount", 6}}, QJsonObject{{"id", 6}, {"discount", 8.5}, {"status", 1}}});
        // "row": small tickets, the last followed by the inset, no right margin.
        NodeP n = laid(pcCoupons(typed(202), scope));
        const Node *rail = find(*n, kPcRailTag);
        QCOMPARE(find(*n, "coupon_t4")->rect.size(), QSizeF(156, 72));
        QCOMPARE(rail->rect.right(), 375.0);
        // The rail's last child includes the closing inset: two tickets of 156, a gap of 10 and 16
        // make 338.
        QCOMPARE(rail->children.back()->rect.right() - rail->rect.left(), 156.0 * 2 + 10 + 16);
        // An inset of 0: the rail ends at the last card.
        const NodeP flush = laid(pcCoupons(typed(202, "{\"spacing\": {\"inset\": 0}}"), scope));
        // rail now points into the second tree, which flush keeps alive. The checks that follow go
        // back to n.
        rail = find(*flush, kPcRailTag);
        QCOMPARE(rail->children.back()->rect.right() - rail->rect.left(), 156.0 * 2 + 10);
        QCOMPARE(textsUnder(*find(*n, "coupon_t4")).first(), u"¥6"_qs);
        QCOMPARE(textsUnder(*find(*n, "coupon_t6")).first(), u"8.5折"_qs);
        n = laid(pcCoupons(typed(202, "{\"layout\": \"list\"}"), scope));
        // The top is taken from the node itself, so this compares just the left edge, width and
        // height: 16, 343 and 84.
        QCOMPARE(find(*n, "coupon_t4")->rect, QRectF(16, find(*n, "coupon_t4")->rect.top(), 343, 84));
        QCOMPARE(find(*find(*n, "coupon_t4"), "coupon-action")->kind, Node::Kind::Box);

        // A face wider than its column is cut at the column's edge, never ended with "…".
        scope.coupons = std::make_shared<const QList<QJsonObject>>(QList<QJsonObject>{QJsonObject{{"id", 7}, {"amount", 123456.78}}});
        n = laid(pcCoupons(typed(202, "{\"layout\": \"list\"}"), scope));
        const Node *face = find(*find(*n, "coupon_t7"), "coupon-face");
        QVERIFY(face);
        QStringList runs;
        // spanRuns holds the runs as laid out, so the full amount here shows that the text was not
        // shortened, while the width check after it shows that the column did not grow to fit.
        for (const auto &run : face->spanRuns)
            runs << run.first;
        QCOMPARE(runs, (QStringList{u"¥"_qs, u"123456.78"_qs}));
        QVERIFY(face->rect.width() <= 94);
    }

    void parentFoods()
    {
        // The expected run-out days are counted from this date: 10 February is 21 days after 20
        // January, and 29 January is 9 days after it.
        mewstead::test::FakeClock clock(QDateTime(QDate(2026, 1, 20), QTime(9, 0), storefront::storefrontLocalZone()));
        NodeP n = laid(pcParentFoods(typed(203), PcScope()));
        QStringList runOut;
        for (const Node *r : findAll(*n, "parent-foods-runout"))
            runOut << r->text;
        QCOMPARE(runOut, (QStringList{u"约 2 月 10 日吃完"_qs, u"约 1 月 29 日吃完"_qs}));
        QVERIFY(find(*n, "pc_parent_foods_tag"));
        // The string "0" turns the run-out line off, just as a false value would be expected to in
        // stored settings.
        n = laid(pcParentFoods(typed(203, "{\"showRunOut\": \"0\", \"title\": \"\", \"layout\": \"row\"}"), PcScope()));
        QCOMPARE(countOf(*n, "parent-foods-runout"), 0);
        const Node *rail = find(*n, kPcRailTag);
        QCOMPARE(rail->rect.right(), 375.0);
        QCOMPARE(rail->children.front()->rect.width(), 248.0);
        // Two cards of 248, a gap of 10 and the closing 16 make 522. With an inset of 0 the rail
        // further down ends at 506.
        QCOMPARE(rail->children.back()->rect.right() - rail->rect.left(), 248.0 * 2 + 10 + 16);
        const NodeP flush = laid(pcParentFoods(typed(203, "{\"layout\": \"row\", \"spacing\": {\"inset\": 0}}"), PcScope()));
        rail = find(*flush, kPcRailTag);
        QCOMPARE(rail->children.back()->rect.right() - rail->rect.left(), 248.0 * 2 + 10);
        QCOMPARE(find(*n, "pc_parent_foods_tag")->rect.right(), 375.0 - 16);
    }

    // The canvas: catalogue pointers read when loaded, a change rebuilding the shop modules only;
    // the wheel over a rail moves it, elsewhere the page.
    void canvasCatalogues()
    {
        // Starts from an empty singleton, so the shelf's first build shows its three placeholders.
        GoodsCatalog::resetForTests();
        ojson::Page page;
        page.setModules(ojson::List{typed(1, "{\"title\": \"店铺\"}"),
                                    typed(200, "{\"layout\": \"scroll\", \"source\": {\"type\": \"category\", \"ids\": [1]}}"),
                                    typed(21, "{\"items\": [{\"image\": \"https://i/1\"}, {\"image\": \"https://i/2\"},"
                                              " {\"image\": \"https://i/3\"}, {\"image\": \"https://i/4\"}]}")});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        canvas.setCatalogs(&GoodsCatalog::instance(), &CouponCatalog::instance());
        QVERIFY(showExposed(canvas, QSize(387, 900)));
        QCOMPARE(countOf(*canvas.moduleNode(1), "goods-placeholder"), 3);
        // Taken after the canvas is shown, so the first builds are already in the number and the
        // difference below counts what the catalogue's change caused.
        const int builds = canvas.moduleBuilds();
        QList<QJsonObject> goods;
        for (int i = 1; i <= 5; ++i)
            goods << goodsRow(i, 1, 10 * i);
        // No call to the canvas follows: it has to notice the new goods by itself. One more build
        // means that the shelf was rebuilt, and not the title or the picture row.
        GoodsCatalog::adoptForTests(goods, kCategories);
        QCOMPARE(countOf(*canvas.moduleNode(1), "goods-card"), 5);
        QCOMPARE(canvas.moduleBuilds(), builds + 1);
        // A failed or forgotten catalogue: placeholders again, and no empty-match note.
        GoodsCatalog::resetForTests();
        // Passing no coupon catalogue is allowed. The shelf has to return to placeholders without
        // claiming that nothing matched, since nothing is known.
        canvas.setCatalogs(&GoodsCatalog::instance(), nullptr);
        QCOMPARE(countOf(*canvas.moduleNode(1), "goods-placeholder"), 3);
        QCOMPARE(noticeOf(*canvas.moduleNode(1)), QString());

        // The wheel over the picture row moves it to its end; the page stays.
        auto *rails = qobject_cast<PcRails *>(canvas.liveModule(2));
        // The cast gives null if the live module has no rails, so this has to come before the
        // offsets are read.
        QVERIFY(rails);
        const QPointF at = canvas.moduleRect(2).center();
        QWheelEvent wheel(at, canvas.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.viewport(), &wheel);
        // Four tiles and three gaps after the margin come to 16 + 400 + 48 = 464, less 359
        // visible, so 105 is the rail's end. One notch of the wheel, an angle of -120, gets there.
        QCOMPARE(rails->railOffset(0), 16 + 4 * 100 + 3 * 16 - 359.0);
        QCOMPARE(canvas.scrollOffset(), 0);
        // Scrolling reaches the tiles as a shift applied when painting, to the left by the rail's
        // offset.
        QCOMPARE(find(*canvas.moduleNode(2), "hscroll-tile")->paintShift, QPointF(-rails->railOffset(0), 0));
    }

    // The older skin's cat swiper and scroll rail: their rows move sideways under the wheel
    // like the current skin's, and the page stays.
    void legacyRowsMoveWithTheWheel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<qreal>("overflow");
        // Five tiles of 120 with 12 at both ends make 624, which is 249 more than the phone's 375.
        QTest::newRow("swiper") << 100 << QByteArray("[{\"name\": \"A\"}, {}, {}, {}, {}]") << qreal(12 + 5 * 120 + 12 - 375);
        // Four tiles fit the phone: nothing to move.
        QTest::newRow("scroll rail") << 109 << QByteArray() << qreal(0);
    }
    void legacyRowsMoveWithTheWheel()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, list);
        QFETCH(qreal, overflow);
        ojson::Page page;
        page.setModules(ojson::List{typed(type, "{\"skin\": \"legacy\"}", list)});
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 900)));
        auto *rails = qobject_cast<PcRails *>(canvas.liveModule(0));
        QVERIFY(rails);
        QCOMPARE(rails->railMax(0), overflow);
        const QPointF at = canvas.moduleRect(0).center();
        QWheelEvent wheel(at, canvas.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.viewport(), &wheel);
        // One check serves both rows: the swiper must have moved, and the rail that fits must have
        // stayed at 0.
        QCOMPARE(rails->railOffset(0) > 0, overflow > 0);
        QCOMPARE(canvas.scrollOffset(), 0);
        QVERIFY(find(*canvas.moduleNode(0), type == 100 ? "legacy-cats" : "legacy-cat-scroll"));
    }

    // The older skin's before-and-after labels, white on a pale half, cast a soft dark shadow
    // that shows around them.
    void legacyRecordLabelsCastAShadow()
    {
        // There is no laid() here. The render below is given the width, and the label's rect is
        // read after it.
        NodeP n = pcLegacyPetPreview(typed(107, "{\"skin\": \"legacy\"}", "[{\"beforeLabel\": \"刚到家\", \"afterLabel\": \"三个月\"}]"));
        QVERIFY(n);
        const QImage img = pc::render(*n, 375, 1, Qt::white);
        const Node *label = find(*n, "legacy-record-label");
        QVERIFY(label);
        int dark = 0;
        // Three pixels are added around the label to take in the shadow, and the result is cut to
        // the image so that no pixel outside it is read.
        const QRect around = label->rect.adjusted(-3, -3, 3, 3).toAlignedRect() & img.rect();
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                dark += qGray(img.pixel(x, y)) < 0xD0;
        // White labels on a pale ground would leave almost no pixel with a grey below 0xD0, so
        // more than 20 of them show that the shadow was painted. The count goes into the failure
        // message.
        QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
        QVERIFY(pc::render(*n, 375, 2, Qt::white).save(screenshotDir(u"storefront"_qs) + u"/legacy_record.png"_qs));
    }

    // The floating buttons stack the last stored one on top; three of them carry a caption.
    void floatingButtonsSayWhatTheyDo()
    {
        storefront::PageFloatView view;
        view.items = QStringList{u"cats"_qs, u"top"_qs, u"wechat"_qs};
        // The stack runs from top to bottom and is the reverse of items here, so wechat has to
        // come out above cats.
        view.stack = QStringList{u"wechat"_qs, u"top"_qs, u"cats"_qs};
        view.hidden = false;
        view.hasTop = true;
        NodeP n = laid(pcPageFloat(view, PcScope()), 375);
        const Node *wechat = find(*n, "float_wechat");
        const Node *top = find(*n, "float_top");
        const Node *cats = find(*n, "float_cats");
        QVERIFY(wechat && top && cats);
        QCOMPARE(textsUnder(*wechat), QStringList{u"加微信"_qs});
        // The top button has an arrow and no text, so it yields an empty list.
        QCOMPARE(textsUnder(*top), QStringList{});
        QCOMPARE(textsUnder(*cats), QStringList{u"种群"_qs});
        QVERIFY(wechat->rect.top() < cats->rect.top());
        const Node *caption = find(*wechat, "float-caption");
        QVERIFY(caption);
        QVERIFY(wechat->rect.contains(caption->rect));
        QVERIFY(pc::render(*n, 60, 2, QColor(0xF4, 0xF3, 0xEF)).save(screenshotDir(u"storefront"_qs) + u"/page_float.png"_qs));
    }

    // A page colour that does not read gives way to the button's own: the top button keeps its
    // light arrow on the dark fill, the others their frame.
    void floatingButtonColoursThatDoNotReadTakeTheirRoles()
    {
        storefront::PageFloatView view;
        view.items = QStringList{u"cats"_qs, u"top"_qs};
        view.stack = QStringList{u"top"_qs, u"cats"_qs};
        view.hidden = false;
        view.hasTop = true;
        PcScope scope;
        // These strings cannot be read as colours, which makes the preview fall back: the frame to
        // the fixed grey checked below, the arrow to a light tone.
        scope.style.onInverse = u"not a colour"_qs;
        scope.style.line = u"not a colour"_qs;
        NodeP n = pcPageFloat(view, scope);
        // The ground is transparent, so a pixel with high alpha must come from the buttons. The
        // loop counts pixels that are both nearly opaque and light, which leaves out the dark fill
        // and the faint edges.
        const QImage img = pc::render(*n, 375, 1, Qt::transparent);
        const Node *top = find(*n, "float_top");
        const Node *cats = find(*n, "float_cats");
        QVERIFY(top && cats);
        QCOMPARE(cats->borderWidth, 1.0);
        QCOMPARE(cats->borderColor, QColor(0xEA, 0xE9, 0xE4));
        const Node *arrow = find(*top, "stroke-top");
        QVERIFY(arrow);
        int light = 0;
        const QRect around = arrow->rect.toAlignedRect() & img.rect();
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                light += qAlpha(img.pixel(x, y)) > 0xC0 && qGray(img.pixel(x, y)) > 0xC0;
        QVERIFY2(light > 5, qPrintable(QString::number(light)));
    }

    // A hover frame draws the kept screen under its outline: no module painted again, and the
    // picture the same as a screen painted afresh.
    void hoverKeepsTheScreen()
    {
        ojson::Page page;
        page.setModules(ojson::List{typed(1, "{\"title\": \"一\"}"), typed(25), typed(202), typed(1, "{\"title\": \"二\"}")});
        page.edit([&] {
            ojson::Map config = page.globalConfig();
            config.insert(QStringLiteral("float"), J("{\"items\": [\"wechat\", \"top\"]}"));
        });
        PcModuleCanvas canvas;
        canvas.setPage(&page);
        QVERIFY(showExposed(canvas, QSize(387, 800)));
        // The first grab paints the screen that is kept. Both counters are read after it, so any
        // later rise is due to the hover or to the repaint asked for below.
        canvas.grab();
        const int paints = canvas.screenPaints();
        const int builds = canvas.moduleBuilds();
        const QPointF at = canvas.moduleRect(1).center();
        QMouseEvent move(QEvent::MouseMove, at, canvas.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.viewport(), &move);
        QCOMPARE(canvas.hoveredIndex(), 1);
        const QImage hovered = canvas.grab().toImage();
        QCOMPARE(canvas.screenPaints(), paints);
        QCOMPARE(canvas.moduleBuilds(), builds);
        // The pointer has not moved in between, so the second picture has the same outline and the
        // two images can be compared pixel by pixel.
        canvas.setStoreName(QString()); // the same screen, painted again
        const QImage fresh = canvas.grab().toImage();
        QCOMPARE(canvas.screenPaints(), paints + 1);
        QCOMPARE(hovered, fresh);
    }

    void screenshots()
    {
        // The clock is fixed so that dates drawn in the pictures, such as the run-out days, do not
        // change from one run to the next.
        mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone(8 * 3600)));
        QList<QJsonObject> goods;
        // The category is 1 + i % 3, so six goods fall two to a category, and number 2 is sold out
        // so that the pictures include that look.
        for (int i = 1; i <= 6; ++i)
            goods << goodsRow(i, 1 + i % 3, 19.9 * i, i == 2 ? 0 : 10);
        // Two page styles at two scales give four files: shop_paper.png, shop_ink.png and a @2x
        // version of each. Saving is all that is checked here; the pictures are for looking at.
        for (const char *config : {"{}", "{\"pageStyle\": \"ink\"}"}) {
            for (const qreal dpr : {1.0, 2.0}) {
                ojson::Page page;
                page.setGlobalConfig(J(config).toMap());
                page.setModules(ojson::List{
                    typed(25, "{\"style\": \"hotwords\", \"hotwords\": [\"猫粮\", \"猫砂\", \"冻干\"]}"),
                    typed(4, "{\"inset\": true, \"title\": \"店里的一天\"}"),
                    typed(200, "{\"layout\": \"two\", \"title\": \"热卖\", \"source\": {\"type\": \"hot\", \"limit\": 4}}"),
                    typed(200, "{\"layout\": \"big\", \"source\": {\"type\": \"new\", \"limit\": 1}, \"show\": {\"cart\": \"text\"}}"),
                    typed(200, "{\"layout\": \"list\", \"source\": {\"type\": \"category\", \"ids\": [1]}}"),
                    typed(200, "{\"layout\": \"scroll\", \"title\": \"滑动看\", \"source\": {\"type\": \"hot\"}}"),
                    typed(200, "{\"layout\": \"three\", \"source\": {\"type\": \"hot\", \"limit\": 3}}"),
                    typed(200, "{\"title\": \"经典\", \"source\": {\"type\": \"hot\"}}"),
                    typed(24, "{\"layout\": \"tiles\", \"auto\": \"categories\"}"),
                    typed(201, "{}"), typed(202, "{}"), typed(202, "{\"layout\": \"list\"}"), typed(203, "{}"),
                    typed(21, "{}"), typed(23, "{\"layout\": \"top\"}", "[{\"name\": \"上新\"}, {\"name\": \"热卖\"}]"),
                    typed(22, "{}")});
                GoodsCatalog::adoptForTests(goods, kCategories);
                PcModuleCanvas canvas;
                canvas.setPage(&page);
                canvas.setCatalogs(&GoodsCatalog::instance(), &CouponCatalog::instance());
                QVERIFY(showExposed(canvas, QSize(387, 4200)));
                // The image has dpr times as many pixels but keeps the logical size through its
                // device pixel ratio, so the canvas paints at the same coordinates and just more
                // finely. A new QImage has undefined contents, so it is filled before painting.
                QImage img(QSize(387, 4200) * dpr, QImage::Format_ARGB32_Premultiplied);
                img.setDevicePixelRatio(dpr);
                img.fill(Qt::white);
                canvas.render(&img);
                const QString name = u"/shop_"_qs + (QByteArray(config).contains("ink") ? u"ink"_qs : u"paper"_qs) +
                                     (dpr > 1 ? u"@2x"_qs : QString()) + u".png"_qs;
                QVERIFY(img.save(screenshotDir(u"storefront"_qs) + name));
            }
        }
    }
};
MEWSTEAD_TEST(TestShopPreviews)
#include "test_shop_previews.moc"
