// The page previews of the storefront settings: the shared pieces (top bar, photo, cat name,
// price with tabular figures, the letter disc), the home and the goods page, checked on the laid-out tree.

#include "desktop/features/storefront/page_previews/brand_preview.h"
#include "desktop/features/storefront/page_previews/category_preview.h"
#include "desktop/features/storefront/page_previews/detail_preview.h"
#include "desktop/features/storefront/page_previews/forward_preview.h"
#include "desktop/features/storefront/page_previews/goods_preview.h"
#include "desktop/features/storefront/page_previews/pc_home_preview.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/page_previews/splash_preview.h"
#include "desktop/features/storefront/page_previews/tabbar_preview.h"
#include "desktop/features/storefront/page_previews/watermark_preview.h"
#include "desktop/features/storefront/pc_tabular_text.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QPainter>
#include <QTest>

#include <functional>

using namespace pc;
using mewstead::test::screenshotDir;

namespace {

NodeP laidOut(NodeP n, qreal width = 375)
{
    pc::layout(*n, width);
    return n;
}

QStringList sectionsOf(const Node &root)
{
    QStringList out;
    // Depth first, in order: the sections are children of the page's column.
    const std::function<void(const Node &)> walk = [&](const Node &n) {
        if (n.tag.startsWith(u"section-") && n.tag != u"section-title")
            out << n.tag.mid(8);
        for (const NodeP &c : n.children)
            walk(*c);
    };
    walk(root);
    return out;
}

HomePreview sample()
{
    HomePreview h;
    h.name = QStringLiteral("栖爪猫舍");
    h.nameEn = QStringLiteral("Mewstead Cattery");
    h.infoLine = QStringLiteral("始于 2016 · 杭州");
    h.slogan = QStringLiteral("每一只都亲手养大");
    h.stats = {{QStringLiteral("12 只"), QStringLiteral("在售")}, {QStringLiteral("8 年"), QStringLiteral("立舍")}};
    h.saleCats = {MiniCat{QStringLiteral("团子"), {}, QStringLiteral("弟弟"), {}, QStringLiteral("3,200"), false}};
    return h;
}

// Where a node of a page stands: any edge or size left NaN is not checked; `below` names a node
// whose bottom edge this one's top stands `gap` under.
struct Want {
    qreal l = qQNaN(), t = qQNaN(), r = qQNaN(), b = qQNaN(), w = qQNaN(), h = qQNaN();
    qreal cx = qQNaN(), cy = qQNaN(); // the middle
    qreal wider = qQNaN();            // at least this wide
    QString below;
    qreal gap = 0;
};

// A node by a path of tags ("section-sale/mini-photo#1": the second photo inside the sale section).
const Node *nodeAt(const Node &root, const QString &path)
{
    const Node *at = &root;
    for (const QString &step : path.split(u'/')) {
        const QStringList parts = step.split(u'#');
        const std::vector<const Node *> all = findAll(*at, parts.front());
        const size_t i = parts.size() > 1 ? parts.at(1).toUInt() : 0;
        if (i >= all.size())
            return nullptr;
        at = all[i];
    }
    return at;
}

NodeP pageNamed(const QString &name)
{
    if (name == u"detail")
        return detailPreview(MiniCat{u"团子"_qs, {}, u"弟弟"_qs, u"英短 · 3 月龄"_qs, u"3,200"_qs, true}, true, u"联系猫舍"_qs);
    if (name == u"home")
        return sample().build();
    if (name == u"home custom") {
        HomePreview h = sample();
        h.mode = u"custom"_qs;
        return h.build();
    }
    GoodsPreview g;
    g.title = u"全部商品"_qs;
    g.goodsStyle = name == u"goods list" ? u"list"_qs : u"card"_qs;
    g.layout = name == u"goods side" ? u"horizontal"_qs : u"vertical"_qs;
    if (name == u"goods side")
        g.categories = {u"全部"_qs, u"主粮"_qs, u"Litter, scoops and every kind of mat"_qs, u"用品"_qs};
    return g.build();
}

} // namespace

Q_DECLARE_METATYPE(Want)

class TestPagePreviews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pieces()
    {
        QCOMPARE(miniFill({}, 4).size(), 4);
        QCOMPARE(miniFill({}, 4).first().name, u"\u3000\u3000\u3000"_qs);
        const QList<MiniCat> two{MiniCat{u"A"_qs}, MiniCat{u"B"_qs}};
        QCOMPARE(miniFill(two, 4).size(), 2);

        NodeP none = laidOut(miniPrice({}));
        QCOMPARE(none->rect.size(), QSizeF(0, 0));
        NodeP price = laidOut(miniPrice(u"1,200"_qs));
        QCOMPARE(price->text, u"¥1,200"_qs);
        // In the serif face the price keeps the face's own spacing (the cat's name spaces its letters, not the price).
        pc::TextStyle serifPrice = miniSerif(mini::kInk, 17, 400);
        serifPrice.letterSpacing = 0;
        QCOMPARE(laidOut(miniPrice(u"1,200"_qs, true, 17))->rect.width(), pcTabularWidth(u"¥1,200"_qs, serifPrice));
        // Tabular figures: every digit the same advance.
        const pc::TextStyle s = miniSans(mini::kInk, 15, 600);
        QCOMPARE(pcTabularWidth(u"111"_qs, s), pcTabularWidth(u"888"_qs, s));

        QVERIFY(!find(*laidOut(miniPhoto(u"file:///etc/passwd"_qs, 100, 80)), u"photo-image"_qs));
        QVERIFY(!find(*laidOut(miniPhoto({}, 100, 80)), u"photo-image"_qs));
        NodeP photo = laidOut(miniPhoto(u"https://cdn.example/a.jpg"_qs, 100, 80));
        QVERIFY(find(*photo, u"photo-image"_qs));
        QCOMPARE(photo->rect.size(), QSizeF(100, 80));

        QVERIFY(!find(*laidOut(miniTopBar(false)), u"topbar-back"_qs));
        NodeP back = laidOut(miniTopBar(true));
        QVERIFY(find(*back, u"topbar-back"_qs));
        // Centred in the 44 px under the status bar's room.
        QCOMPARE(find(*back, u"topbar-capsule"_qs)->rect, QRectF(375 - 10 - 88, 44 + 6, 88, 32));

        // A long name gives way; the sex text stays on the line.
        MiniCat longName{QString(300, u'喵'), {}, u"妹妹"_qs};
        NodeP line = laidOut(miniCatName(longName), 200);
        QVERIFY(find(*line, u"cat-sex"_qs)->rect.right() <= 200.5);
        QVERIFY(find(*line, u"cat-name"_qs)->lines.front().text.endsWith(u'…'));
        QVERIFY(!find(*laidOut(miniCatName(MiniCat{u"A"_qs}), 200), u"cat-sex"_qs));
    }

    // The light count pill on a category ring: white, a 0.5-px line, and its shadow (#1D1D1B at
    // alpha 0x1F, 2 px down, blur 5) drawn from the pill drawn 2 px smaller on every side, so
    // that it shows below the pill and hardly beside it.
    void ringPillShadowIsDrawnInward()
    {
        NodeP pill = laidOut(CategoryPreview::_ringPill(u"12"_qs));
        const QRectF r = pill->rect;
        QCOMPARE(r.height(), 18.0);
        const QPointF at(20, 20);
        QImage shown(int(r.width()) + 40, int(r.height()) + 40, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        QImage wanted = shown;
        {
            QPainter p(&shown);
            p.translate(at - r.topLeft());
            pc::paint(*pill, p);
        }
        {
            QPainter p(&wanted);
            p.setRenderHint(QPainter::Antialiasing);
            kit::paintShadow(p, r.translated(at - r.topLeft()).adjusted(2, 2, -2, -2), 9 - 2,
                             QColor(0x1D, 0x1D, 0x1B, 0x1F), QPointF(0, 2), 5);
        }
        // Beside the pill at its middle, and under it.
        for (const QPoint q : {QPoint(int(at.x()) - 2, int(at.y() + r.height() / 2)),
                               QPoint(int(at.x()) - 4, int(at.y() + r.height() / 2)),
                               QPoint(int(at.x() + r.width() / 2), int(at.y() + r.height()) + 1),
                               QPoint(int(at.x() + r.width() / 2), int(at.y() + r.height()) + 3)})
            QVERIFY2(qAbs(qAlpha(shown.pixel(q)) - qAlpha(wanted.pixel(q))) <= 1,
                     qPrintable(QStringLiteral("(%1, %2): alpha %3, not %4")
                                    .arg(q.x()).arg(q.y()).arg(qAlpha(shown.pixel(q))).arg(qAlpha(wanted.pixel(q)))));
    }

    void letterDiscKeepsTheGrapheme_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        QTest::newRow("family") << u"👨‍👩‍👧猫舍"_qs << u"👨‍👩‍👧"_qs;
        QTest::newRow("han") << u"栖爪"_qs << u"栖"_qs;
        QTest::newRow("combining") << u"e\u0301lan"_qs << u"e\u0301"_qs;
        QTest::newRow("empty") << QString() << QString();
    }
    void letterDiscKeepsTheGrapheme()
    {
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(miniFirstGrapheme(name), letter);
        HomePreview h = sample();
        h.name = name;
        NodeP page = laidOut(h.build());
        const Node *l = find(*page, u"disc-letter"_qs);
        QCOMPARE(l->text, letter);
        // Centred in the disc.
        const QPointF mid = find(*page, u"letter-disc"_qs)->rect.center();
        if (!letter.isEmpty())
            QVERIFY2(QLineF(l->rect.center(), mid).length() < 1,
                     qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(l->rect.center().x()).arg(l->rect.center().y()).arg(mid.x()).arg(mid.y())));
    }

    void homeSections()
    {
        // No switches: every section; the voice only with words; the page cut at 812.
        HomePreview h = sample();
        NodeP page = laidOut(h.build());
        QCOMPARE(sectionsOf(*page), (QStringList{u"sale"_qs, u"kings"_qs, u"plans"_qs, u"graduates"_qs, u"contact"_qs}));
        QCOMPARE(page->rect.size(), QSizeF(375, 812));
        QVERIFY(page->children.front()->rect.height() > 812);
        QVERIFY(find(*page, u"footprint-line"_qs));
        QCOMPARE(find(*find(*page, u"section-kings"_qs), u"section-title"_qs)->text, u"种猫"_qs);
        QCOMPARE(find(*page, u"stats"_qs)->children.front()->children.size(), size_t(2));
        const std::vector<const Node *> stats = findAll(*page, u"stat"_qs);
        QCOMPARE(stats.size(), size_t(2));
        QCOMPARE(stats[0]->rect.width(), stats[1]->rect.width());

        h.sections = {{u"sale"_qs, false}, {u"graduates"_qs, false}, {u"footprint"_qs, true}};
        h.titles = {{u"plans"_qs, u"配种"_qs}};
        h.voiceB = u"我们只养布偶"_qs;
        h.stats = {{u"12 只"_qs, u"在售"_qs}};
        page = laidOut(h.build());
        QCOMPARE(sectionsOf(*page), (QStringList{u"kings"_qs, u"plans"_qs, u"voice"_qs, u"contact"_qs}));
        QVERIFY(!find(*page, u"footprint-line"_qs));
        QVERIFY(!find(*page, u"stats"_qs));
        QCOMPARE(findAll(*page, u"voice"_qs).size(), size_t(1));
        QCOMPARE(find(*find(*page, u"section-plans"_qs), u"section-title"_qs)->text, u"配种"_qs);
        h.sections.insert(u"statis"_qs, false);
        h.stats = sample().stats;
        QVERIFY(!find(*laidOut(h.build()), u"stats"_qs));
    }

    // The sizes and places of the phone pages: the top bar, the cover and identity of the home
    // page, the detail page's hero, rows and action bar, the goods page's tabs, grid, cards and rows.
    void pagePlaces_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("node");
        QTest::addColumn<Want>("want");
        const auto add = [](const char *page, const char *node, Want want) {
            QTest::addRow("%s: %s", page, node) << QString::fromUtf8(page) << QString::fromUtf8(node) << want;
        };
        add("detail", "topbar", {.l = 0, .t = 0, .w = 375, .h = 88});
        // Under the 44 px left for the status bar, the row's items stand in the middle of the rest.
        add("detail", "topbar-back", {.l = 12, .t = 55, .w = 22, .h = 22});
        add("detail", "topbar-capsule", {.l = 277, .t = 50, .w = 88, .h = 32});
        // The menu (18), the divider (1) and the close mark (16) spaced evenly: 13.25 around each.
        add("detail", "topbar-capsule/glyph#0", {.l = 277 + 13.25, .w = 18, .cy = 66});
        add("detail", "topbar-capsule/glyph#1", {.r = 365 - 13.25, .w = 16, .cy = 66});
        add("detail", "video-veil", {.l = 0, .t = 0, .w = 375, .h = 400});
        add("detail", "video-veil/glyph", {.l = 165.5, .t = 178, .w = 44, .h = 44});
        add("detail", "media-pill", {.r = 361, .b = 388});
        add("detail", "cat-name-line", {.l = 20, .t = 418});
        add("detail", "dossier-row#0", {.l = 20, .w = 335, .h = 52, .below = u"price"_qs, .gap = 22});
        add("detail", "dossier-row#1", {.l = 20, .w = 335, .h = 52, .below = u"dossier-row#0"_qs, .gap = 10});
        add("detail", "dossier-row#2", {.l = 20, .w = 335, .h = 52, .below = u"dossier-row#1"_qs, .gap = 10});
        add("detail", "action-bar", {.l = 0, .r = 375, .b = 812, .h = 84});
        add("detail", "contact-button", {.l = 100, .t = 738, .r = 355, .h = 44});
        add("home", "cover", {.l = 0, .t = 0, .w = 375, .h = 250});
        add("home", "letter-disc", {.l = 20, .t = 268, .w = 60, .h = 60});
        add("home", "shop-name", {.l = 94});
        add("home", "info-line", {.l = 20, .below = u"letter-disc"_qs, .gap = 14});
        add("home", "diamond", {.l = 20, .w = 5, .h = 5});
        add("home", "slogan", {.l = 20 + 5 + 8, .below = u"info-line"_qs, .gap = 8});
        add("home", "stats", {.l = 20, .r = 355, .below = u"slogan"_qs, .gap = 16});
        add("home", "stat-value#0", {.cx = 20 + 335 / 4.0});
        add("home", "stat-value#1", {.cx = 20 + 335 * 3 / 4.0});
        add("home", "section-sale", {.l = 20, .r = 355, .below = u"stats"_qs, .gap = 26});
        add("home", "section-sale/mini-photo#0", {.l = 20, .w = 162.5, .h = 180});
        add("home", "section-sale/mini-photo#1", {.l = 192.5, .w = 162.5, .h = 180});
        add("home", "placeholder-row", {.l = 20, .r = 355, .h = 64});
        add("home", "contact-button", {.h = 32});
        add("home", "letter-disc/disc-letter", {.cx = 50, .cy = 298});
        add("home custom", "custom-note", {.cx = 375 / 2.0, .cy = (88 + 812) / 2.0});
        add("goods", "goods-title", {.l = 16, .t = 88});
        add("goods", "goods-tabs", {.l = 0, .w = 375, .h = 36, .below = u"goods-title"_qs, .gap = 14});
        add("goods", "goods-tab#0", {.l = 16, .below = u"goods-title"_qs, .gap = 14});
        add("goods", "goods-tab-line#0", {.w = 16, .h = 2, .below = u"goods-tab#0"_qs, .gap = 4});
        add("goods", "goods-cell#0", {.l = 16, .w = 165.5, .below = u"goods-tabs"_qs, .gap = 12});
        add("goods", "goods-cell#1", {.l = 193.5, .w = 165.5, .below = u"goods-tabs"_qs, .gap = 12});
        add("goods", "goods-cell#0/mini-photo", {.l = 16, .w = 165.5, .h = 165.5});
        add("goods", "goods-cell#2", {.l = 16, .below = u"goods-cell#0"_qs, .gap = 14});
        add("goods list", "goods-big#0/mini-photo", {.l = 16, .w = 343, .h = 220, .below = u"goods-tabs"_qs, .gap = 12});
        add("goods side", "goods-side", {.l = 0, .w = 88, .h = 200, .below = u"goods-title"_qs, .gap = 14});
        add("goods side", "goods-side-cell#1", {.l = 0, .w = 88, .h = 50, .below = u"goods-side-cell#0"_qs});
        // A name centred in its cell, a long one cut at the cell's own edges.
        // (The side column starts under the 24-px title's line of 33.6 and its 14.)
        add("goods side", "goods-side-name#1", {.cx = 44, .cy = 88 + 33.6 + 14 + 50 + 25});
        add("goods side", "goods-side-name#2", {.cx = 44, .wider = 80});
        add("goods side", "goods-row#0/mini-photo", {.l = 100, .w = 84, .h = 84, .below = u"goods-title"_qs, .gap = 14});
        add("goods side", "goods-row#0", {.l = 100, .r = 359});
        add("goods side", "goods-row#1/mini-photo", {.l = 100, .below = u"goods-row#0/mini-photo"_qs, .gap = 14});
    }
    void pagePlaces()
    {
        QFETCH(QString, page);
        QFETCH(QString, node);
        QFETCH(Want, want);
        const NodeP root = laidOut(pageNamed(page));
        const Node *n = nodeAt(*root, node);
        QVERIFY2(n, qPrintable(node));
        const QRectF r = n->rect;
        const auto check = [&](const char *what, qreal got, qreal expected) {
            if (!qIsNaN(expected) && !qFuzzyCompare(got + 1000, expected + 1000))
                QFAIL(qPrintable(QStringLiteral("%1 %2: %3, not %4").arg(node, QLatin1String(what)).arg(got).arg(expected)));
        };
        check("left", r.left(), want.l);
        check("top", r.top(), want.t);
        check("right", r.right(), want.r);
        check("bottom", r.bottom(), want.b);
        check("width", r.width(), want.w);
        check("height", r.height(), want.h);
        check("middle across", r.center().x(), want.cx);
        check("middle down", r.center().y(), want.cy);
        if (!qIsNaN(want.wider) && !(r.width() > want.wider && r.width() <= 88))
            QFAIL(qPrintable(QStringLiteral("%1 width: %2, not between %3 and its cell's").arg(node).arg(r.width()).arg(want.wider)));
        if (!want.below.isEmpty()) {
            const Node *above = nodeAt(*root, want.below);
            QVERIFY2(above, qPrintable(want.below));
            check("top", r.top(), above->rect.bottom() + want.gap);
        }
    }

    void roundedClipAwayFromTheOrigin_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
    }
    void roundedClipAwayFromTheOrigin()
    {
        // A clipped rounded box whose left half is red, laid out 23 px right and 37 px down.
        QFETCH(qreal, dpr);
        NodeP half = box();
        half->width = 30;
        half->height = 60;
        half->fill = Qt::red;
        NodeP clipped = box(row({half}, 0, Align::Start));
        clipped->width = 60;
        clipped->height = 60;
        clipped->radius = 10;
        clipped->clip = true;
        NodeP root = column({gapNode(0, 37), row({gapNode(23, 0), clipped}, 0, Align::Start)}, 0, Align::Start);
        const QImage img = pc::render(*root, 100, dpr, Qt::white);
        const auto at = [&](qreal x, qreal y) { return img.pixelColor(QPointF((23 + x) * dpr, (37 + y) * dpr).toPoint()); };
        QCOMPARE(at(25, 30), QColor(Qt::red));
        QCOMPARE(at(35, 30), QColor(Qt::white));
        QCOMPARE(at(1, 1), QColor(Qt::white)); // outside the rounded corner
    }

    void homeCustomAndLongNames()
    {
        HomePreview h = sample();
        h.mode = u"custom"_qs;
        NodeP page = laidOut(h.build());
        QVERIFY(find(*page, u"topbar"_qs) && find(*page, u"custom-note"_qs));
        QVERIFY(!find(*page, u"identity"_qs) && !find(*page, u"cover"_qs));

        HomePreview big = sample();
        big.name = QString(10000, u'猫');
        big.avatarUrl = u"https://cdn.example/avatar.png"_qs;
        page = laidOut(big.build());
        const Node *name = find(*page, u"shop-name"_qs);
        QCOMPARE(name->lines.size(), size_t(1));
        QVERIFY(name->rect.right() <= 375 - 20 + 0.5);
        QVERIFY(find(*page, u"avatar-image"_qs));

        NodeP disc = miniLetterDisc(u"栖爪"_qs, 60, 22);
        QVERIFY(pc::render(*disc, 60, 1, Qt::white).save(screenshotDir(u"storefront"_qs) + u"/page_disc1.png"_qs));
        QVERIFY(pc::render(*disc, 60, 2, Qt::white).save(screenshotDir(u"storefront"_qs) + u"/page_disc2.png"_qs));
        NodeP home = sample().build();
        QImage img = pc::render(*home, 375, 2, mini::kPage);
        QCOMPARE(img.size(), QSize(750, 1624));
        // The diamond is drawn whole, its corners past its 5-px place in the row.
        const QRectF diamond = find(*home, u"diamond"_qs)->rect;
        QCOMPARE(img.pixelColor((diamond.center() * 2).toPoint()), mini::kGold);
        QVERIFY(img.pixelColor(QPointF(diamond.left() * 2 - 1, diamond.center().y() * 2).toPoint()) != mini::kPage);
        QVERIFY(img.save(screenshotDir(u"storefront"_qs) + u"/page_home.png"_qs));
    }

    void goodsMeta_data()
    {
        QTest::addColumn<qint64>("specs");
        QTest::addColumn<qint64>("sales");
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<bool>("showStock");
        QTest::addColumn<QString>("meta");
        QTest::newRow("four specs, none sold") << qint64(4) << qint64(0) << qint64(0) << false << "4 种规格";
        QTest::newRow("all three") << qint64(2) << qint64(9) << qint64(3) << true << "2 种规格 · 已售 9 · 库存 3";
        QTest::newRow("stock switched off") << qint64(1) << qint64(9) << qint64(3) << false << "已售 9";
        QTest::newRow("nothing") << qint64(1) << qint64(0) << qint64(5) << false << "";
    }
    void goodsMeta()
    {
        QFETCH(QString, meta);
        QFETCH(bool, showStock);
        QFETCH(qint64, specs);
        QFETCH(qint64, sales);
        QFETCH(qint64, stock);
        GoodsPreview g;
        g.showStock = showStock;
        MiniGoods item;
        item.name = u"猫粮"_qs;
        item.priceText = u"12"_qs;
        item.specCount = specs;
        item.sales = sales;
        item.stock = stock;
        g.goods = {item};
        QCOMPARE(g.meta(item), meta);
        NodeP page = laidOut(g.build());
        const Node *line = find(*page, u"goods-meta"_qs);
        QCOMPARE(line != nullptr, !meta.isEmpty());
        // Without a meta line the price follows the name's 4-px gap only.
        const Node *name = find(*page, u"goods-name"_qs);
        const Node *price = find(*page, u"price"_qs);
        QVERIFY(name && price);
        const qreal gap = price->rect.top() - name->rect.bottom();
        if (meta.isEmpty())
            QCOMPARE(gap, 4.0);
        else
            QVERIFY(gap > 7);
    }

    void goodsLayouts()
    {
        GoodsPreview g;
        QStringList ten{u"全部"_qs};
        for (int i = 1; i < 10; ++i)
            ten << QStringLiteral("类%1").arg(i);
        g.categories = ten;
        MiniGoods a, b, c;
        a.name = u"甲"_qs;
        b.name = QString();
        c.name = u"丙"_qs;
        g.goods = {a, b, c};
        // On top: six tabs, two rows of the grid, the second with its right half empty.
        NodeP page = laidOut(g.build());
        QCOMPARE(findAll(*page, u"goods-tab"_qs).size(), size_t(6));
        const std::vector<const Node *> cells = findAll(*page, u"goods-cell"_qs);
        QCOMPARE(cells.size(), size_t(3));
        QCOMPARE(cells[0]->rect.top(), cells[1]->rect.top());
        QVERIFY(cells[2]->rect.top() > cells[0]->rect.bottom());
        QCOMPARE(cells[2]->rect.left(), cells[0]->rect.left());
        // An empty name keeps the line's height.
        const std::vector<const Node *> names = findAll(*page, u"goods-name"_qs);
        QCOMPARE(names[1]->rect.height(), names[0]->rect.height());
        QCOMPARE(cells[1]->rect.height(), cells[0]->rect.height());
        // On top with the list style: two big cards.
        g.goodsStyle = u"list"_qs;
        page = laidOut(g.build());
        QCOMPARE(findAll(*page, u"goods-big"_qs).size(), size_t(2));
        // Down the left: the style is not used; eight names, rows.
        g.layout = u"horizontal"_qs;
        page = laidOut(g.build());
        QCOMPARE(findAll(*page, u"goods-side-name"_qs).size(), size_t(8));
        QCOMPARE(findAll(*page, u"goods-row"_qs).size(), size_t(3));
        QVERIFY(findAll(*page, u"goods-big"_qs).empty());
        const Node *row = find(*page, u"goods-row"_qs);
        const std::vector<const Node *> prices = findAll(*row, u"price"_qs);
        QVERIFY(prices.empty()); // blank goods have no price
        QVERIFY(pc::render(*page, 375, 2, mini::kPage).save(screenshotDir(u"storefront"_qs) + u"/page_goods_side.png"_qs));
        // No goods and no categories: the samples.
        GoodsPreview empty;
        page = laidOut(empty.build());
        QCOMPARE(findAll(*page, u"goods-tab"_qs).size(), size_t(4));
        QCOMPARE(findAll(*page, u"goods-cell"_qs).size(), size_t(4));
        QVERIFY(pc::render(*page, 375, 2, mini::kPage).save(screenshotDir(u"storefront"_qs) + u"/page_goods.png"_qs));
    }

    // A picture that falls back to a letter disc or the default tab icon shows that fallback only
    // once it failed: on its way its box is a plain block (the disc's ground), no letter or icon.
    void picturesOnTheirWayShowNoFallback_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("splash logo") << 0;
        QTest::newRow("home avatar") << 1;
        QTest::newRow("tab icon") << 2;
        QTest::newRow("category ring") << 3;
    }
    void picturesOnTheirWayShowNoFallback()
    {
        QFETCH(int, which);
        const QString url = u"https://cdn.example/p.png"_qs;
        NodeP page;
        QString tag;
        if (which == 0) {
            page = splashPreview(MiniSplash{url, u"暖阳猫舍"_qs, {}, {}, {}});
            tag = u"photo-image"_qs;
        } else if (which == 1) {
            HomePreview h = sample();
            h.avatarUrl = url;
            page = h.build();
            tag = u"avatar-image"_qs;
        } else if (which == 2) {
            TabbarPreview t;
            t.tabs.append(MiniTab{u"首页"_qs, url, url, false});
            t.tabs.append(MiniTab{u"我的"_qs, url, url, false});
            page = t.build();
            tag = u"tab-icon"_qs;
        } else {
            CategoryPreview c;
            c.rings = {MiniRing{u"英短"_qs, url, {}, {}}};
            page = c.build();
            tag = u"ring-image"_qs;
        }
        layout(*page, 375);
        const Node *pic = find(*page, tag);
        QVERIFY(pic);
        // The square inside the picture's box (its disc, when round).
        const qreal side = pic->rect.width() * 0.6;
        const QRect inside = QRectF(pic->rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toAlignedRect();
        const auto shades = [&](bool waiting) {
            const QImage shot = pc::render(*page, 375, 1, Qt::white, [](const QString &, QSize) { return QImage(); },
                                           [waiting](const QString &, QSize) { return waiting; });
            QSet<QRgb> seen;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    seen.insert(shot.pixel(x, y));
            return seen.size();
        };
        QCOMPARE(shades(true), 1);
        QVERIFY(shades(false) > 1);
    }

    // A palette logo (a PNG of eight-bit colours, dithered) comes out as its shades blended, not as
    // a speckle of its single pixels: a picture is drawn smoothed into its box.
    void aPaletteLogoIsDrawnSmooth()
    {
        const QString url = u"https://cdn.example/logo.png"_qs;
        NodeP page = splashPreview(MiniSplash{url, u"暖阳猫舍"_qs, {}, {}, {}});
        layout(*page, 375);
        const Node *pic = find(*page, u"photo-image"_qs);
        QVERIFY(pic);
        // Black and white pixels in turn, as a dither of a mid grey; twice the box, as decoded.
        const auto dithered = [](const QString &, QSize fit) {
            QImage img(fit, QImage::Format_Indexed8);
            img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(x, y, uint((x + y) % 2));
            return img;
        };
        const QImage shot = pc::render(*page, 375, 1, Qt::white, dithered);
        const qreal side = pic->rect.width() * 0.5;
        const QRect inside = QRectF(pic->rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toAlignedRect();
        int pure = 0, all = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x, ++all)
                if (const int g = qGray(shot.pixel(x, y)); g < 40 || g > 215)
                    ++pure;
        QVERIFY2(pure * 10 < all, qPrintable(QStringLiteral("%1 of %2 pixels pure black or white").arg(pure).arg(all)));
    }

    // The splash: the middle column 18 % above the page's centre line (whatever the foot line),
    // the gold diamond under the names, the facts line 56 px above the bottom.
    void splashPage()
    {
        const MiniSplash full{{}, u"暖阳猫舍"_qs, u"Sunny Cattery"_qs, u"每一只都认真养大"_qs, u"始于 2019 · 杭州"_qs};
        NodeP page = laidOut(splashPreview(full));
        const Node *middle = find(*page, u"splash-middle"_qs);
        QVERIFY(middle);
        QCOMPARE(middle->rect.top(), (812 - middle->rect.height()) * 0.41);
        QCOMPARE(find(*page, u"disc-letter"_qs)->text, u"暖"_qs);
        const Node *diamond = find(*page, u"splash-diamond"_qs);
        QVERIFY(diamond && diamond->rect.top() > find(*page, u"splash-en"_qs)->rect.bottom());
        QCOMPARE(find(*page, u"splash-bottom"_qs)->rect.bottom(), 812.0 - 56);
        QVERIFY(pc::render(*page, 375, 2, mini::kPage).save(screenshotDir(u"storefront"_qs) + u"/page_splash.png"_qs));
        MiniSplash bare = full;
        bare.bottomLine.clear();
        NodeP plain = laidOut(splashPreview(bare));
        QVERIFY(!find(*plain, u"splash-bottom"_qs));
        QCOMPARE(find(*plain, u"splash-middle"_qs)->rect, middle->rect);
    }

    // The brand page: ten titles of twelve, each centred down its 54-px cell (a two-line one
    // too), the first column's text at the right.
    void brandTitles()
    {
        QList<MiniBrandColumn> columns;
        for (int i = 0; i < 12; ++i)
            columns.append(MiniBrandColumn{i == 1 ? u"猫舍的故事与理念"_qs : u"栏目"_qs + QString::number(i), {}, {}});
        NodeP page = laidOut(brandPreview(columns));
        const std::vector<const Node *> titles = findAll(*page, u"brand-title"_qs);
        QCOMPARE(titles.size(), size_t(10));
        QVERIFY(titles[1]->lines.size() == 2);
        for (size_t i = 1; i < titles.size(); ++i)
            QCOMPARE(titles[i]->rect.center().y() - titles[0]->rect.center().y(), 54.0 * qreal(i));
        QCOMPARE(find(*page, u"brand-content"_qs)->text, u"栏目0"_qs);
    }

    // The tab bar: one equal slot per shown tab, the first the current one with its selected
    // icon; docked 84 px at the foot, floating 60 px with 34 px (and its margin) below.
    void tabbarStyles()
    {
        TabbarPreview t;
        for (int i = 0; i < 5; ++i)
            t.tabs.append(MiniTab{QString::number(i), u"https://x.cn/i.png"_qs, u"https://x.cn/s.png"_qs, i == 0 || i == 3});
        t.tabs[2].iconUrl.clear();
        NodeP page = laidOut(t.build());
        const std::vector<const Node *> slots = findAll(*page, u"tab-slot"_qs);
        QCOMPARE(slots.size(), size_t(3));
        QCOMPARE(slots[0]->rect.width(), 125.0);
        QCOMPARE(find(*page, u"tab-current"_qs)->text, u"1"_qs);
        QCOMPARE(find(*slots[0], u"tab-icon"_qs)->url, u"https://x.cn/s.png"_qs);
        QCOMPARE(find(*slots[2], u"tab-icon"_qs)->url, u"https://x.cn/i.png"_qs);
        QVERIFY(!find(*slots[1], u"tab-icon"_qs) && find(*slots[1], u"tab-icon-default"_qs));
        const Node *bar = find(*page, u"tabbar"_qs);
        QCOMPARE(bar->rect, QRectF(0, 812 - 84, 375, 84));
        QCOMPARE(find(*page, u"tabbar-border"_qs)->rect, QRectF(0, 812 - 84, 375, 1));
        QVERIFY(pc::render(*page, 375, 2, mini::kPage).save(screenshotDir(u"storefront"_qs) + u"/page_tabbar_docked.png"_qs));
        t.floating = true;
        t.radius = 16;
        t.marginSide = 12;
        t.shadow = true;
        page = laidOut(t.build());
        QCOMPARE(find(*page, u"tabbar"_qs)->rect, QRectF(12, 812 - 34 - 60, 351, 60));
        QVERIFY(!find(*page, u"tabbar-border"_qs));
        QVERIFY(pc::render(*page, 375, 2, mini::kPage).save(screenshotDir(u"storefront"_qs) + u"/page_tabbar_floating.png"_qs));
        t.tabs.clear();
        QCOMPARE(find(*laidOut(t.build()), u"tabbar"_qs)->rect.height(), 60.0);
    }

    // A tab's label too long for its slot is cut at the slot's edge, without "…"; a short one
    // stands centred.
    void aLongTabLabelIsCut()
    {
        TabbarPreview t;
        t.tabs.append(MiniTab{u"首页"_qs, {}, {}, false});
        t.tabs.append(MiniTab{QString(40, u'猫'), {}, {}, false});
        t.tabs.append(MiniTab{u"我的"_qs, {}, {}, false});
        NodeP page = laidOut(t.build());
        const std::vector<const Node *> slots = findAll(*page, u"tab-slot"_qs);
        QCOMPARE(slots.size(), size_t(3));
        const Node *label = find(*slots[1], u"tab"_qs);
        QVERIFY(label && label->lines.size() == 1);
        QVERIFY2(!label->lines[0].text.contains(u'…'), qPrintable(label->lines[0].text));
        QVERIFY(label->lines[0].text.startsWith(u"猫猫猫"_qs));
        QCOMPARE(label->lines[0].at.x(), 0.0);
        QVERIFY(label->rect.right() <= slots[1]->rect.right());
        const Node *home = find(*slots[0], u"tab-current"_qs);
        QVERIFY(home->lines[0].at.x() > 0); // centred
        // Nothing of the long label is painted past its slot.
        const QImage shot = pc::render(*page, 375, 1, Qt::white);
        const int y = int(label->rect.center().y());
        for (int x = int(std::ceil(label->rect.right())) + 1; x < int(slots[2]->rect.left()) + 20; ++x)
            QCOMPARE(shot.pixelColor(x, y).rgb(), shot.pixelColor(int(slots[2]->rect.left()) + 2, y).rgb());
    }

    // The mark stands inside the 12-px margin of the 220-px photo where its key says; any
    // other key (and "bottom-right") at the bottom right.
    void watermarkPlaces_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<int>("across"); // -1 left, 0 centre, 1 right
        QTest::addColumn<int>("down");
        QTest::newRow("top-left text") << "top-left" << false << -1 << -1;
        QTest::newRow("top logo") << "top" << true << 0 << -1;
        QTest::newRow("center text") << "center" << false << 0 << 0;
        QTest::newRow("right logo") << "right" << true << 1 << 0;
        QTest::newRow("bottom text") << "bottom" << false << 0 << 1;
        QTest::newRow("middle is no key") << "middle" << false << 1 << 1;
        QTest::newRow("empty") << "" << true << 1 << 1;
    }
    void watermarkPlaces()
    {
        QFETCH(QString, position);
        QFETCH(bool, logo);
        QFETCH(int, across);
        QFETCH(int, down);
        WatermarkPreview w{u"https://x.cn/cat.jpg"_qs, true, u"暖阳猫舍"_qs, logo ? u"https://x.cn/logo.png"_qs : u"logo.png"_qs,
                           position, 220};
        NodeP card = laidOut(w.build(), 343);
        QCOMPARE(card->rect.size(), QSizeF(343, 220));
        const Node *mark = find(*card, logo ? u"watermark-logo"_qs : u"watermark-text"_qs);
        QVERIFY(mark);
        QVERIFY(!find(*card, logo ? u"watermark-text"_qs : u"watermark-logo"_qs));
        const QRectF r = mark->rect;
        const qreal left = across < 0 ? 12 : across == 0 ? (343 - r.width()) / 2 : 343 - 12 - r.width();
        const qreal top = down < 0 ? 12 : down == 0 ? (220 - r.height()) / 2 : 220 - 12 - r.height();
        QVERIFY2(qAbs(r.left() - left) < 0.6 && qAbs(r.top() - top) < 0.6,
                 qPrintable(QStringLiteral("at %1,%2 want %3,%4").arg(r.left()).arg(r.top()).arg(left).arg(top)));
        if (logo)
            QCOMPARE(r.size(), QSizeF(56, 56));
    }

    void watermarkOffAndShareCard()
    {
        // Off: the photo alone.
        WatermarkPreview off{u"https://x.cn/cat.jpg"_qs, false, u"暖阳猫舍"_qs, {}, u"top"_qs, 220};
        NodeP card = laidOut(off.build(), 343);
        QVERIFY(find(*card, u"watermark-photo"_qs));
        QVERIFY(!find(*card, u"watermark-text"_qs));
        QVERIFY(pc::render(*laidOut(WatermarkPreview{{}, true, u"暖阳猫舍"_qs, {}, u"bottom-right"_qs, 220}.build(), 343),
                           343, 2, mini::kPage)
                    .save(screenshotDir(u"storefront"_qs) + u"/page_watermark.png"_qs));

        // The share card: off with a cover set shows "页面截图"; on with an "http" cover shows it.
        ForwardPreview share{u"暖阳猫舍"_qs, {}, u"https://x.cn/cover.jpg"_qs, false};
        NodeP chat = laidOut(share.build(), 343);
        QVERIFY(find(*chat, u"forward-cover-empty"_qs));
        QVERIFY(!find(*chat, u"forward-cover-photo"_qs));
        QCOMPARE(find(*chat, u"forward-title"_qs)->text, u"猫舍 | 暖阳猫舍"_qs);
        const Node *cover = find(*chat, u"forward-cover"_qs);
        QVERIFY(qAbs(cover->rect.width() / cover->rect.height() - 1.25) < 0.01);
        // The cover is as wide as the card's content: 343 − 28 (chat) − 44 (sender and gap) − 24 (card).
        QCOMPARE(cover->rect.width(), 247.0);
        QVERIFY(pc::render(*chat, 343, 2, mini::kPage).save(screenshotDir(u"storefront"_qs) + u"/page_forward.png"_qs));
        share.enabled = true;
        chat = laidOut(share.build(), 343);
        QVERIFY(find(*chat, u"forward-cover-photo"_qs));
        QVERIFY(!find(*chat, u"forward-cover-empty"_qs));
        // A name of 10,000 characters stays on one line.
        share.shopName = QString(10000, u'猫');
        chat = laidOut(share.build(), 343);
        QCOMPARE(find(*chat, u"forward-title"_qs)->lines.size(), size_t(1));
        QCOMPARE(find(*chat, u"forward-name"_qs)->lines.size(), size_t(1));
    }

    // A watermark logo or a share card's avatar that cannot be loaded shows the image control's
    // placeholder: its fill, and the picture glyph drawn in it.
    void failedPicturesShowThePlaceholder_data()
    {
        QTest::addColumn<bool>("watermark");
        QTest::newRow("watermark logo") << true;
        QTest::newRow("share card avatar") << false;
    }
    void failedPicturesShowThePlaceholder()
    {
        QFETCH(bool, watermark);
        AT::applyMode(QStringLiteral("light"));
        NodeP n = watermark ? WatermarkPreview{{}, true, u"暖阳猫舍"_qs, u"https://x.cn/logo.png"_qs, u"center"_qs, 220}.build()
                            : ForwardPreview{u"暖阳猫舍"_qs, u"https://x.cn/avatar.png"_qs, {}, false}.build();
        n = laidOut(n, 343);
        const Node *box = find(*n, watermark ? u"watermark-logo"_qs : u"forward-avatar"_qs);
        QVERIFY(box);
        const Node *glyph = find(*box, u"net-img-glyph"_qs);
        QVERIFY(glyph);
        QCOMPARE(glyph->rect.width(), watermark ? 25.2 : 12.0); // 0.45 of the box's height, at least 12
        const QImage shot = pc::render(*n, 343, 1, Qt::black);
        QCOMPARE(shot.pixelColor(box->rect.topLeft().toPoint() + QPoint(box->rect.width() / 2, 1)).rgba(), AT::surface.rgba());
        int inked = 0;
        const QRect g = glyph->rect.toAlignedRect();
        for (int y = g.top(); y <= g.bottom(); ++y)
            for (int x = g.left(); x <= g.right(); ++x)
                inked += shot.pixelColor(x, y).rgba() == AT::zinc600.rgba();
        QVERIFY2(inked > 4, qPrintable(QString::number(inked)));
    }
};

MEWSTEAD_TEST(TestPagePreviews)
#include "test_page_previews.moc"
