// The magic cube's view model, top-level categories and the exact geometry of its layouts.

#include "shared/domain/storefront/modules/magic_cube.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace storefront;
using sftest::J;
using sftest::W;

// The tables feed settings and geometry, while the other slots build their input inline. Together
// they follow a cube from its stored settings to cells, from a cell count to box sizes, and from
// both to placed slots.
class TestMagicCube : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settings_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QString>("textStyle");
        QTest::addColumn<int>("cells");
        // Layout row5 is not known and falls back to row2, which takes two of the five entries.
        // The gap of 6 ends as 8.
        QTest::newRow("unknown layout, gap 6") << QByteArray("{\"layout\": \"row5\", \"gap\": 6}") << u"row2"_qs << 8.0
                                               << u"overlay"_qs << 2;
        QTest::newRow("gap 12px") << QByteArray("{\"layout\": \"row3\", \"gap\": \"12px\", \"textStyle\": \"below\"}")
                                  << u"row3"_qs << 12.0 << u"below"_qs << 3;
        // A gap of 0 is a real choice and stays 0, whereas a missing gap becomes 8. The text style
        // "below" is kept for row3 but turns into overlay in this layout.
        QTest::newRow("below on left1right2") << QByteArray("{\"layout\": \"left1right2\", \"textStyle\": \"below\", \"gap\": 0}")
                                              << u"left1right2"_qs << 0.0 << u"overlay"_qs << 3;
        // Automatic filling does not apply to row2: the fixture expects an empty autoFill and
        // ordinary cells.
        QTest::newRow("auto ignored on row2") << QByteArray("{\"auto\": \"categories\"}") << u"row2"_qs << 8.0
                                              << u"overlay"_qs << 2;
        // Tiles come in pairs, so five entries make six cells, the last one a filler.
        QTest::newRow("tiles, five entries") << QByteArray("{\"layout\": \"tiles\", \"gap\": \"0x4\"}") << u"tiles"_qs << 8.0
                                             << u"overlay"_qs << 6;
    }
    void settings()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, layout);
        QFETCH(double, gap);
        QFETCH(QString, textStyle);
        QFETCH(int, cells);
        const ojson::Value list = J("[{}, {}, {}, {}, {}]");
        // The settings sit under an "object" key here, while emptiness passes them bare; both
        // shapes must be read.
        const MagicCubeView v = resolveMagicCubeView(ojson::Map{{u"object"_qs, J(object.constData())}}, list);
        QCOMPARE(v.layout, layout);
        QCOMPARE(v.gap, gap);
        QCOMPARE(v.textStyle, textStyle);
        QCOMPARE(v.cells.size(), cells);
        QCOMPARE(v.autoFill, QString());
        // Cells are numbered from 0 without gaps, fillers included: the sixth tile has index 5.
        QCOMPARE(v.cells.last().index, cells - 1);
    }

    void emptiness()
    {
        // An automatic cube has no cells of its own, yet must not count as empty, or a cube about
        // to be filled from the categories would look unset.
        const MagicCubeView automatic = resolveMagicCubeView(J("{\"layout\": \"tiles\", \"auto\": \"categories\"}"), J("[{}]"));
        QCOMPARE(automatic.autoFill, u"categories"_qs);
        QVERIFY(automatic.cells.isEmpty());
        QVERIFY(!automatic.empty);

        // One titled tile is too few for a filled cube; two, as in the next check, are enough.
        QVERIFY(resolveMagicCubeView(J("{\"layout\": \"tiles\"}"), J("[{\"title\": \"a\"}, {}, {}]")).empty);
        QVERIFY(!resolveMagicCubeView(J("{\"layout\": \"tiles\"}"), J("[{\"title\": \"a\"}, {\"title\": \"b\"}]")).empty);
        QVERIFY(resolveMagicCubeView(J("{\"layout\": \"row3\"}"), J("[{\"title\": \"a\"}]")).empty);
        // One pictured cell of two is enough to fill row2. Its image is a list whose url is blank,
        // so src supplies the address. The third entry falls outside the two cells.
        const MagicCubeView picture = resolveMagicCubeView(
            J("{\"layout\": \"row2\"}"),
            J("[{\"url\": \"\", \"image\": \"https://a/x.jpg\"}, {\"image\": [{\"url\": \" \", \"src\": \"https://a/y.jpg\"}], \"link\": \"/p\"},"
              " {\"image\": \"https://a/ignored.jpg\"}]"));
        QVERIFY(picture.cells.at(0).empty); // "url" present, even empty, wins over "image"
        QCOMPARE(picture.cells.at(1).image, u"https://a/y.jpg"_qs);
        QCOMPARE(picture.cells.at(1).link.value(u"link"_qs).toString(), u"/p"_qs);
        QVERIFY(!picture.empty);
        // Tile counts are rounded up to an even number and held between 2 and 8: 0 gives 2, 3
        // gives 4, 9 gives 8, and 4.5 goes up to 6.
        QCOMPARE(cubeCellCount(u"tiles"_qs, 0), 2);
        QCOMPARE(cubeCellCount(u"tiles"_qs, 3), 4);
        QCOMPARE(cubeCellCount(u"tiles"_qs, 9), 8);
        QCOMPARE(cubeCellCount(u"tiles"_qs, 4.5), 6);
    }

    void categories()
    {
        // 罐头 drops out because its parent 1 is listed. 玩具 counts as top-level because parent 99 is
        // not there, and so does 砂, whose parent 4 is itself dropped for its blank name. An id of
        // 0 is dropped as well.
        const QJsonArray cats = QJsonDocument::fromJson(
            "[{\"id\": 1, \"name\": \"猫粮\"}, {\"id\": \"2\", \"name\": \"罐头\", \"parent_id\": 1},"
            " {\"id\": 3, \"name\": \"玩具\", \"parent_id\": 99}, {\"id\": 4, \"name\": \" \"}, {\"id\": 0, \"name\": \"x\"},"
            " {\"id\": 5, \"name\": \"砂\", \"parent_id\": 4}]").array();
        QStringList names;
        for (const QJsonObject &c : topGoodsCategories(cats))
            names << c.value(u"name"_qs).toString();
        QCOMPARE(names, QStringList({u"猫粮"_qs, u"玩具"_qs, u"砂"_qs}));
        // Text counts lose their fraction and negatives become 0, but unreadable text gives no
        // count at all, which differs from a count of zero.
        QCOMPARE(_countOf(QJsonObject{{u"goods_count"_qs, u"7.9"_qs}}), std::optional<qint64>(7));
        QCOMPARE(_countOf(QJsonObject{{u"goods_count"_qs, -3}}), std::optional<qint64>(0));
        QCOMPARE(_countOf(QJsonObject{{u"goods_count"_qs, u"many"_qs}}), std::nullopt);
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("cells");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<double>("height");
        // Two cells share what the gap leaves: (343 - 8) / 2 = 167.5. The height is three quarters
        // of that, 125.625, rounded up to two decimals.
        QTest::newRow("row2") << u"row2"_qs << 2 << 343.0 << 8.0 << u"CubeBox(167.5, 125.63) CubeBox(167.5, 125.63)"_qs << 125.63;
        QTest::newRow("row3") << u"row3"_qs << 3 << 343.0 << 8.0 << u"CubeBox(109, 109) CubeBox(109, 109) CubeBox(109, 109)"_qs
                              << 109.0;
        // Three gaps come off before dividing: (343 - 24) / 4 = 79.75, and the cells are square.
        QTest::newRow("row4") << u"row4"_qs << 4 << 343.0 << 8.0
                              << u"CubeBox(79.75, 79.75) CubeBox(79.75, 79.75) CubeBox(79.75, 79.75) CubeBox(79.75, 79.75)"_qs
                              << 79.75;
        // The two stacked cells and the gap between them fill the height of the large one: (205.8
        // - 8) / 2 = 98.9.
        QTest::newRow("left1right2") << u"left1right2"_qs << 3 << 343.0 << 8.0
                                     << u"CubeBox(167.5, 205.8) CubeBox(167.5, 98.9, stack 2)"_qs << 205.8;
        // The total adds both rows and the gap between them: 106.33 + 8 + 94.22 = 208.55.
        QTest::newRow("top1bottom2") << u"top1bottom2"_qs << 3 << 343.0 << 8.0
                                     << u"CubeBox(343, 106.33) | CubeBox(167.5, 94.22) CubeBox(167.5, 94.22)"_qs << 208.55;
        // Three rows of 80 and two gaps of 8 make 256. A tile stays 80 high at any width tried
        // here, as the row with width 375 shows.
        QTest::newRow("tiles 6") << u"tiles"_qs << 6 << 343.0 << 8.0
                                 << u"CubeBox(167.5, 80) CubeBox(167.5, 80) | CubeBox(167.5, 80) CubeBox(167.5, 80) | "
                                    "CubeBox(167.5, 80) CubeBox(167.5, 80)"_qs
                                 << 256.0;
        QTest::newRow("row2 wide, no gap") << u"row2"_qs << 2 << 375.0 << 0.0
                                           << u"CubeBox(187.5, 140.63) CubeBox(187.5, 140.63)"_qs << 140.63;
        QTest::newRow("tiles 2 wide") << u"tiles"_qs << 2 << 375.0 << 0.0 << u"CubeBox(187.5, 80) CubeBox(187.5, 80)"_qs << 80.0;
        // NaN stands for a size that was not given. The result equals row2 at width 343 with gap
        // 8, so those are the defaults.
        QTest::newRow("other layout, width unset") << u"grid"_qs << 2 << qQNaN() << qQNaN()
                                                   << u"CubeBox(167.5, 125.63) CubeBox(167.5, 125.63)"_qs << 125.63;
    }
    void geometry()
    {
        QFETCH(QString, layout);
        QFETCH(int, cells);
        QFETCH(double, width);
        QFETCH(double, gap);
        QFETCH(QString, boxes);
        QFETCH(double, height);
        const CubeGeometry g = cubeGeometry(layout, cells, width, gap);
        QStringList rows;
        for (const QList<CubeBox> &row : g.rows) {
            QStringList r;
            for (const CubeBox &b : row)
                r << b.toString();
            rows << r.join(u' ');
        }
        QCOMPARE(rows.join(u" | "_qs), boxes);
        // QCOMPARE on doubles allows a tiny relative error, so sums of rounded sizes need not
        // match to the last bit.
        QCOMPARE(g.height, height);
        // A stack height exists just for the layout that stacks two cells in one column; readers
        // of other layouts must expect none.
        QCOMPARE(g.stackHeight.has_value(), layout == u"left1right2");
    }

    void placement()
    {
        const MagicCubeView v = resolveMagicCubeView(J("{\"layout\": \"left1right2\"}"), J("[{\"title\": \"big\"}, {\"title\": \"b\"}]"));
        // Two cells go into a layout with three places, so the last place has to be filled by
        // cubeLayout itself.
        const CubeLayout l = cubeLayout(v.layout, v.cells.mid(0, 2), 343, 8);
        QCOMPARE(l.rows.size(), 1);
        QCOMPARE(l.rows.at(0).cols.size(), 2);
        const CubeCol left = l.rows.at(0).cols.at(0), right = l.rows.at(0).cols.at(1);
        // A member named slots compiles only while Qt's lower-case slots macro is switched off, so
        // the test classes must keep to Q_SLOTS.
        QCOMPARE(left.slots.size(), 1);
        QVERIFY(left.slots.at(0).large);
        QCOMPARE(left.slots.at(0).cell.title, u"big"_qs);
        QCOMPARE(right.slots.size(), 2);
        QCOMPARE(right.slots.at(1).height, 98.9);
        QVERIFY(right.slots.at(1).cell.empty); // a filler past the cells
        QCOMPARE(right.slots.at(1).cell.index, 2);

        // With no cells at all the frame is still complete. Numbering runs on across rows: index 0
        // is the large slot, and the second one below it has index 2.
        const CubeLayout t = cubeLayout(u"top1bottom2"_qs, {}, 343, 8);
        QCOMPARE(t.rows.size(), 2);
        QVERIFY(t.rows.at(0).cols.at(0).slots.at(0).large);
        QVERIFY(!t.rows.at(1).cols.at(1).slots.at(0).large);
        QCOMPARE(t.rows.at(1).cols.at(1).slots.at(0).cell.index, 2);
        // Equal boxes must also hash alike, or the set would keep both.
        QCOMPARE(QSet<CubeBox>({CubeBox{1, 2, 0}, CubeBox{1, 2, 0}}).size(), 1);
    }
};
MEWSTEAD_TEST(TestMagicCube)

#include "test_magic_cube.moc"
