// The picture pickers of the module panels: the decor icon of a menu item (its captions fading
// where a cell is too narrow) and the layout tiles (the schematic's tone in both looks).

#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/text/faded_text.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/modules/decor_icons.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

// Takes UTF-8 bytes that must hold a JSON object, as the result is dereferenced unchecked.
ojson::Map mapOf(const char *text)
{
    return ojson::read(QByteArrayView(text))->toMap();
}

// Keys are written in their stored order, so comparing this text also pins where a key removed and
// set again ends up.
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

// Returns the names with the prefix cut off, so "icon-auto" gives "auto". Visibility is asked
// relative to root, which lets it work on a picker that was never shown.
QStringList selectedOf(QWidget *root, const QString &prefix)
{
    QStringList out;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->objectName().startsWith(prefix) && w->property("selected").toBool() && w->isVisibleTo(root))
            out << w->objectName().mid(prefix.size());
    return out;
}

// Passes over hidden cells of the same name. The callers use the result at once without a null
// check, so the name has to be one the picker shows.
QWidget *cellOf(QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("icon-") + name))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

// The host filled with the theme's background, as the panels stand on it.
void fillWithTheme(QWidget &host)
{
    // The colour is read from the theme at this moment, so the mode must be applied before the
    // call. Without autofill the palette's Window colour would not be painted for a child-level
    // grab.
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, AT::bg);
    host.setPalette(pal);
}

} // namespace

// Some tests read state from pickers that are never shown, others read geometry or pixels from a
// shown host or a direct render. The theme mode is shared by them all.
class TestThumbPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this after each test function and data row, even when a check failed and
    // returned early, so a light mode left on doesn't reach the next one.
    void cleanup() { AT::applyMode(u"dark"_qs); }

    void anItemWithNothingGuessesByName()
    {
        ojson::Map item = mapOf("{}");
        int changes = 0;
        // A module whose items are not in letter mode.
        DecorIconPicker picker(item, ojson::Value(), [&] { ++changes; });
        QCOMPARE(picker.mode(), u"auto"_qs);
        QCOMPARE(picker.firstChar(), u"·"_qs);
        QCOMPARE(selectedOf(&picker, u"icon-"_qs), QStringList{u"auto"_qs});
        // Two dozen decor icons between the name and the text cells.
        int cells = 0;
        // The picker itself isn't shown, so isVisible() would be false for its cells;
        // isVisibleTo() asks whether they would show with it.
        for (QWidget *w : picker.findChildren<QWidget *>())
            if (w->objectName().startsWith(u"icon-") && w->isVisibleTo(&picker))
                ++cells;
        QCOMPARE(cells, 26);
        // Building the picker and choosing its starting cell must not count as an edit.
        QCOMPARE(changes, 0);
    }

    // Taps walk one item through picture, text, name, picture, name. A picture sets iconKey and
    // drops iconMode; text and name set iconMode and drop iconKey; iconText stays through it all.
    void picturesFillTheGlyphAndTextKeepsIt()
    {
        // The name starts with a blank on purpose: the glyph filled in later has to be 预, the
        // first character after the blank.
        ojson::Map item = mapOf("{\"name\": \" 预约看猫\", \"iconMode\": \"text\"}");
        int changes = 0;
        DecorIconPicker picker(item, ojson::List{item}, [&] { ++changes; });
        QCOMPARE(picker.mode(), u"text"_qs);
        // The name cell draws the guessed booking icon.
        auto *guess = cellOf(&picker, u"auto"_qs)->findChild<NetImg *>();
        QVERIFY(guess);
        const QString key = guessDecorIcon(item.value(u"name"_qs));
        QCOMPARE(key, u"booking"_qs);
        // An empty url passes as well; one that is there must belong to the booking picture.
        QVERIFY(guess->displayUrl().isEmpty() || guess->displayUrl().contains(u"booking"_qs));

        tap(cellOf(&picker, key));
        // iconMode is gone and iconText has been filled from the name, so going back to text later
        // finds its glyph ready.
        QCOMPARE(textOf(item), u"{\"name\":\" 预约看猫\",\"iconKey\":\"booking\",\"iconText\":\"预\"}"_qs);
        QCOMPARE(selectedOf(&picker, u"icon-"_qs), QStringList{key});
        tap(cellOf(&picker, u"text"_qs));
        // iconMode was removed by the tap before, so it comes back as a new key at the end, behind
        // iconText.
        QCOMPARE(textOf(item), u"{\"name\":\" 预约看猫\",\"iconText\":\"预\",\"iconMode\":\"text\"}"_qs);
        QCOMPARE(picker.glyph(), u"预"_qs);
        tap(cellOf(&picker, u"auto"_qs));
        QCOMPARE(textOf(item), u"{\"name\":\" 预约看猫\",\"iconText\":\"预\",\"iconMode\":\"auto\"}"_qs);
        tap(cellOf(&picker, key));
        QVERIFY(!item.contains(u"iconMode"_qs));
        tap(cellOf(&picker, u"auto"_qs));
        QVERIFY(!item.contains(u"iconKey"_qs));
        // One report for each of the five taps.
        QCOMPARE(changes, 5);
    }

    void thumbTilesReportEveryTap()
    {
        QStringList picked;
        QWidget host;
        auto *lay = new QVBoxLayout(&host);
        auto *picker = new ThumbPicker({.options = {{u"two"_qs, u"两列"_qs}, {u"big"_qs, u"大图"_qs}, {u"list"_qs, u"列表"_qs}},
                                        .selected = u"three"_qs,
                                        .onChange = [&](const QString &k) { picked << k; },
                                        .art = commodityLayoutArt,
                                        .tip = u"版式"_qs});
        lay->addWidget(picker);
        QVERIFY(showExposed(host, QSize(400, 200)));
        QVERIFY(selectedOf(picker, u"thumb-"_qs).isEmpty()); // a key not offered selects nothing
        tap(picker->findChild<QWidget *>(u"thumb-big"_qs));
        // The second tap lands on the tile just chosen and is still reported, so picked holds
        // "big" twice.
        tap(picker->findChild<QWidget *>(u"thumb-big"_qs));
        ThumbPicker again({.options = {{u"big"_qs, u"大图"_qs}}, .selected = u"big"_qs, .art = commodityLayoutArt});
        QCOMPARE(selectedOf(&again, u"thumb-"_qs), QStringList{u"big"_qs});
        QCOMPARE(picked, (QStringList{u"big"_qs, u"big"_qs}));
    }

    void screenshots()
    {
        for (const bool dark : {true, false}) {
            // Applied before the widgets are made, so that colours read during construction belong
            // to the mode being shot.
            AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
            QWidget host;
            fillWithTheme(host);
            auto *lay = new QVBoxLayout(&host);
            ojson::Map item = mapOf("{\"name\": \"预约看猫\"}");
            lay->addWidget(new DecorIconPicker(item, ojson::List{item}, [] {}));
            lay->addWidget(new ThumbPicker({.options = {{u"search"_qs, u"搜索栏"_qs}, {u"immersive"_qs, u"沉浸"_qs}, {u"title"_qs, u"标题"_qs}},
                                            .selected = u"search"_qs, .art = topbarModeArt, .tileWidth = 72, .tileHeight = 54}));
            lay->addWidget(new ThumbPicker({.options = {{u"two"_qs, u"两列"_qs}, {u"three"_qs, u"三列"_qs}, {u"big"_qs, u"大图"_qs},
                                                        {u"list"_qs, u"列表"_qs}, {u"scroll"_qs, u"横滑"_qs}},
                                            .selected = u"list"_qs, .art = commodityLayoutArt}));
            lay->addStretch();
            QVERIFY(showExposed(host, QSize(420, 560)));
            // Lets the event loop run a little before the picture is taken, so pending layout and
            // paint work is done.
            QTest::qWait(50);
            const Drawn shot(&host);
            QVERIFY(shot.save(screenshotDir(u"storefront"_qs) + QStringLiteral("/pickers_%1.png").arg(dark ? u"dark"_qs : u"light"_qs)));
            // The icon cells: six equal columns, 4 px apart across and down, the last row's two as
            // wide as the others; each picture 22 × 22, 6 px below the cell's top, centred across.
            QList<QRect> cells;
            for (QWidget *w : host.findChildren<QWidget *>())
                if (w->objectName().startsWith(u"icon-"_qs))
                    cells << shot.rectOf(w);
            QCOMPARE(cells.size(), 26);
            // Puts the cells in reading order, as findChildren() follows the widget tree and not
            // the screen. After this i % 6 is the column, and 26 cells make four full rows and one
            // of two.
            std::sort(cells.begin(), cells.end(), [](const QRect &a, const QRect &b) {
                return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
            });
            for (int i = 0; i < cells.size(); ++i) {
                QCOMPARE(cells[i].width(), cells[0].width());
                // QRect::right() and bottom() name the last pixel inside, hence the extra 1: a
                // cell 60 wide at left 0 has right 59, and the next starts at 59 + 1 + 4 = 64. A
                // cell in the first column is measured against the one six places back, straight
                // above it.
                if (i % 6)
                    QCOMPARE(cells[i].left(), cells[i - 1].right() + 1 + 4);
                else if (i)
                    QCOMPARE(cells[i].top(), cells[i - 6].bottom() + 1 + 4);
            }
            for (QWidget *w : host.findChildren<QWidget *>()) {
                if (!w->objectName().startsWith(u"icon-"_qs))
                    continue;
                const QRect cell = shot.rectOf(w);
                QWidget *picture = nullptr;
                for (QWidget *c : w->findChildren<QWidget *>())
                    if (c->size() == QSize(22, 22) && !picture)
                        picture = c;
                QVERIFY2(picture, qPrintable(w->objectName()));
                const QRect at = shot.rectOf(picture);
                QCOMPARE(at.top() - cell.top(), 6);
                // One pixel of difference is allowed because an odd remainder can't be halved: a
                // cell 61 wide leaves 39 beside the picture, 19 on one side and 20 on the other.
                QVERIFY2(qAbs((at.left() - cell.left()) - (cell.right() - at.right())) <= 1, qPrintable(w->objectName()));
            }
            // The layout tiles: exactly the tile's size, 8 px apart, the label 5 px under the box.
            // (The box alone takes the tap: "thumb-…" is the box's tap target, its tile holds the label.)
            QList<QWidget *> tiles;
            for (QWidget *w : host.findChildren<QWidget *>())
                if (w->objectName().startsWith(u"thumb-"_qs))
                    tiles << w->parentWidget();
            // Three top bar tiles and five layout tiles, from the two pickers above.
            QCOMPARE(tiles.size(), 8);
            for (QWidget *t : tiles) {
                // Hides the tap() helper inside this loop; here it is the widget that takes the
                // tap.
                QWidget *tap = nullptr;
                for (QWidget *c : t->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (c->objectName().startsWith(u"thumb-"_qs))
                        tap = c;
                // value(0) gives null for an empty list where indexing would assert, so a missing
                // box is caught by the check below.
                QWidget *box = tap ? tap->findChildren<QWidget *>().value(0) : nullptr;
                // An empty name matches any label; the search stays with direct children so that a
                // label deeper in the tile can't be taken for the caption.
                QWidget *label = t->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
                QVERIFY(box && label);
                // The top bar picker was added first, so tiles[0] is one of its tiles and sharing
                // its parent tells the two sizes apart. The layout picker names no size and gets
                // 64 × 48.
                const bool topbar = t->parentWidget() == tiles[0]->parentWidget();
                QCOMPARE(box->size(), topbar ? QSize(72, 54) : QSize(64, 48));
                QCOMPARE(shot.rectOf(label).top() - shot.rectOf(box).bottom() - 1, 5);
            }
            // Neighbours in the list are compared when they share a picker and a row; a step to
            // the next picker or a wrapped row has no 8-px gap to measure.
            for (int i = 1; i < tiles.size(); ++i)
                if (tiles[i]->parentWidget() == tiles[i - 1]->parentWidget() && tiles[i]->y() == tiles[i - 1]->y())
                    QCOMPARE(tiles[i]->x() - tiles[i - 1]->geometry().right() - 1, 8);
        }
        AT::applyMode(u"dark"_qs);
    }

    // A caption that fades: full colour where it starts, clear at the label's right edge.
    void decorCaptionsFade()
    {
        QWidget host;
        fillWithTheme(host);
        auto *lay = new QVBoxLayout(&host);
        lay->setContentsMargins(0, 0, 0, 0);
        ojson::Map item = mapOf("{\"name\": \"预约看猫\"}");
        auto *picker = new DecorIconPicker(item, ojson::List{item}, [] {});
        lay->addWidget(picker);
        // With six columns and five 4-px gaps, a cell gets at most (200 − 20) / 6 = 30 px, which
        // is why the host's margins are set to 0.
        QVERIFY(showExposed(host, QSize(200, 400))); // cells too narrow for a three-character caption
        FadedText *cut = nullptr;
        for (FadedText *c : picker->findChildren<FadedText *>(u"iconCaption"_qs))
            if (c->fades())
                cut = c;
        QVERIFY2(cut, "no caption is too long for its cell at this width");
        // Grabs the host and not the label alone, so that the cell's background behind the caption
        // is in the picture and can serve as the ground.
        const QImage img = host.grab(QRect(cut->mapTo(&host, QPoint()), cut->size())).toImage();
        const auto [from, to] = cut->fadeSpan();
        // A fade starting at 0 would leave no full-strength columns for the loop below to read.
        // The half pixel absorbs rounding at the right edge.
        QVERIFY(from > 0 && to <= cut->width() + 0.5);
        // The columns before the fade carry the text at full strength; the last column none. The
        // ground is the cell's (the corner above the glyphs).
        const QColor ground = img.pixelColor(0, 0);
        // The strongest difference in lightness from the ground within one column: 0 for a blank
        // column, 1 for white on black. A maximum, unlike a sum, isn't thinned out by the empty
        // pixels above and below a stroke.
        const auto columnInk = [&](int x) {
            qreal ink = 0;
            for (int y = 0; y < img.height(); ++y) {
                const QColor c = img.pixelColor(x, y);
                ink = std::max(ink, qreal(std::abs(c.lightnessF() - ground.lightnessF())));
            }
            return ink;
        };
        qreal headInk = 0;
        // Takes the best of all columns before the fade, since a single one may fall between two
        // glyphs.
        for (int x = 0; x < int(from); ++x)
            headInk = std::max(headInk, columnInk(x));
        QVERIFY(headInk > 0.3);
        QVERIFY2(columnInk(img.width() - 1) < 0.05, "the caption is cut, not faded, at its right edge");
    }

    // Each schematic's shapes stand where they are written, read off a selected 92 × 60 tile
    // (the art in the zinc400 tone over the tile's fill) at points inside its 6-px inner spacing:
    // inked, bare, or under the immersive mode's white bar.
    void schematicsStandWhereWritten_data()
    {
        // Chooses the drawing function: topbarModeArt when true, commodityLayoutArt when false.
        // Points count from the inner box, which is 92 − 12 = 80 by 60 − 12 = 48 px.
        QTest::addColumn<bool>("topbar");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<QPoint>>("inked");
        QTest::addColumn<QList<QPoint>>("bare");
        QTest::addColumn<QList<QPoint>>("white");
        using P = QList<QPoint>;
        // The points lie on a shape's first and last rows and columns and just beside them, so that
        // a shape one pixel off shows.
        QTest::newRow("search: 30 × 5, 4, a full-width 8-px bar, 4, the rest")
            << true << u"search"_qs << P{{15, 0}, {15, 4}, {29, 2}, {40, 9}, {40, 16}, {40, 21}, {40, 47}}
            << P{{30, 2}, {15, 5}, {40, 8}, {40, 17}, {40, 20}} << P{};
        // The bar covers columns 4 to 43 and rows 4 to 11, so rows 3 and 12 and columns 2 and 50
        // must still show the filled tone.
        QTest::newRow("immersive: filled, a 40 × 8 white bar 4 px in")
            << true << u"immersive"_qs << P{{20, 3}, {20, 12}, {2, 8}, {50, 8}} << P{} << P{{20, 4}, {20, 11}};
        QTest::newRow("title: 30 × 5, 5, the rest")
            << true << u"title"_qs << P{{15, 0}, {15, 4}, {29, 2}, {40, 10}, {40, 47}} << P{{30, 2}, {15, 5}, {40, 9}} << P{};
        // The block takes what the rest leaves, 48 − 4 − 3 − 3 − 3 = 35 rows, 0 to 34. The bars
        // then fill rows 39 to 41 and 45 to 47.
        QTest::newRow("big: a block, 4, 26 × 3, 3, 15 × 3")
            << false << u"big"_qs << P{{40, 34}, {13, 39}, {13, 41}, {24, 40}, {7, 45}, {7, 47}, {13, 46}}
            << P{{40, 35}, {40, 38}, {26, 40}, {13, 42}, {13, 44}, {15, 46}} << P{};
        QTest::newRow("list: two rows 5 apart, a 15-px block, 4, two bars 3 apart")
            << false << u"list"_qs << P{{14, 10}, {50, 7}, {50, 8}, {25, 13}, {7, 27}}
            << P{{15, 10}, {18, 10}, {25, 10}, {34, 13}, {7, 25}} << P{};
        // The blocks cover columns 0 to 16, 21 to 37 and 42 to 58, so 58 is inked and 59 bare; 26
        // rows end at 25.
        QTest::newRow("scroll: three 17 × 26 blocks 4 apart")
            << false << u"scroll"_qs << P{{16, 13}, {21, 13}, {8, 25}, {58, 13}} << P{{17, 13}, {20, 13}, {8, 26}, {59, 13}} << P{};
        QTest::newRow("three: 3 × 2 blocks 3 apart")
            << false << u"three"_qs << P{{12, 11}, {23, 11}, {12, 21}, {12, 26}} << P{{25, 11}, {26, 11}, {12, 23}, {12, 24}} << P{};
        // Sizes are fractional here: (80 − 3) / 2 = 38.5 across and (48 − 3) / 2 = 22.5 down. The
        // gaps run from 38.5 to 41.5 and from 22.5 to 25.5, so the points keep off columns 38 and
        // 41 and rows 22 and 25, which are part ink.
        QTest::newRow("two: 2 × 2 blocks 3 apart")
            << false << u"two"_qs << P{{37, 11}, {42, 11}, {20, 21}, {20, 26}} << P{{39, 11}, {40, 11}, {20, 23}, {20, 24}} << P{};
    }
    void schematicsStandWhereWritten()
    {
        QFETCH(bool, topbar);
        QFETCH(QString, key);
        QFETCH(QList<QPoint>, inked);
        QFETCH(QList<QPoint>, bare);
        QFETCH(QList<QPoint>, white);
        // The one option is also the selected one, because a selected tile draws its shapes in
        // zinc400.
        ThumbPicker picker({.options = {{key, key}},
                            .selected = key,
                            .art = topbar ? ThumbArt(topbarModeArt) : ThumbArt(commodityLayoutArt),
                            .tileWidth = 92,
                            .tileHeight = 60});
        // The picker is never shown, so its size and style have to be settled by hand before the
        // tile is rendered.
        picker.resize(200, 100);
        picker.ensurePolished();
        QWidget *tile = nullptr;
        for (QWidget *w : picker.findChildren<QWidget *>())
            if (w->size() == QSize(92, 60))
                tile = w;
        QVERIFY(tile);
        QImage img(tile->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the window's colour out, so the image
        // holds just what the tile and its children paint over transparency.
        tile->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // Paints the layers into one pixel of the same premultiplied format. Blending by hand
        // could round differently, and the colours below are compared exactly.
        const auto blended = [](QList<QColor> layers) {
            QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
            one.fill(Qt::transparent);
            QPainter p(&one);
            for (const QColor &c : layers)
                p.fillRect(QRect(0, 0, 1, 1), c);
            p.end();
            return one.pixelColor(0, 0);
        };
        QColor fill = AT::surface;
        if (AT::isDark())
            fill.setAlphaF(0.4);
        // The bar's white has alpha 217 of 255, about 85 %, so the zinc400 beneath still tints it.
        const QColor ink = blended({fill, AT::zinc400}), ground = blended({fill}),
                     bar = blended({fill, AT::zinc400, QColor(255, 255, 255, 217)});
        const auto check = [&](const QList<QPoint> &points, const QColor &want, const char *what) {
            for (const QPoint &at : points) {
                // Moves from the inner box to the tile: point (15, 0) is read at pixel (21, 6).
                const QColor seen = img.pixelColor(at + QPoint(6, 6));
                QVERIFY2(seen == want, qPrintable(QStringLiteral("(%1, %2) of the inner box is %3, not %4 (%5)")
                                                      .arg(at.x()).arg(at.y()).arg(seen.name(QColor::HexArgb),
                                                                                   want.name(QColor::HexArgb), QLatin1String(what))));
            }
        };
        check(inked, ink, "inked");
        check(bare, ground, "bare");
        check(white, bar, "under the white bar");
    }

    // Unselected layout tiles draw their schematic in white at 10 % (the theme's 10 % overlay).
    void thumbTileSchematicTone_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void thumbTileSchematicTone()
    {
        QFETCH(bool, dark);
        AT::applyMode(dark ? u"dark"_qs : u"light"_qs);
        ThumbPicker picker({.options = {{u"two"_qs, u"两列"_qs}, {u"big"_qs, u"大图"_qs}},
                                        .selected = u"big"_qs,
                                        .art = commodityLayoutArt,
                                        .tileWidth = 64,
                                        .tileHeight = 48});
        picker.resize(300, 120);
        picker.ensurePolished();
        QWidget *tile = nullptr;
        // Both tiles are 64 × 48, so the search starts from the unselected one's own tap target
        // and not from the picker.
        for (QWidget *w : picker.findChild<QWidget *>(u"thumb-two"_qs)->findChildren<QWidget *>())
            if (w->size() == QSize(64, 48))
                tile = w;
        QVERIFY(tile);
        QImage img(tile->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        tile->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // The top-left block of the two-column schematic, over the tile's own fill.
        QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixel is read.
            QPainter p(&expected);
            QColor fill = AT::surface;
            if (dark)
                fill.setAlphaF(0.4);
            p.fillRect(QRect(0, 0, 1, 1), fill);
            p.fillRect(QRect(0, 0, 1, 1), AT::whiteA10);
        }
        // Less the 6-px spacing this is (12, 8) in an inner box of 52 × 36, whose blocks are 24.5
        // × 16.5, so the point is well inside the first block.
        QCOMPARE(img.pixelColor(18, 14), expected.pixelColor(0, 0));
    }
};

MEWSTEAD_TEST(TestThumbPicker)
#include "test_thumb_picker.moc"
