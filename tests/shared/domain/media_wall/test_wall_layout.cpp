/*
 * Pins the geometry of the media wall and the selection that works on its keys. The layout slots
 * build a wall from item counts per day and a width, then ask it for rows, tops, rectangles and
 * hits. The selection slots drive a fresh WallSelection through a chain of calls, so each check
 * depends on the steps before it.
 */
#include "shared/domain/media_wall/wall_layout.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {
QStringList keys(int from, int to)
{
    QStringList out;
    for (int i = from; i < to; ++i)
        out.append(QString::number(i));
    return out;
}
} // namespace

class TestWallLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columns_data()
    {
        // For 1000 the usable width is 952, and nine columns with eight gaps of 8 leave 888 / 9 =
        // 98.666. The row wants 98.66, cut and not rounded, and QCOMPARE is too strict on reals to
        // hide the difference. Width 0 still gives two columns of 24.
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("cols");
        QTest::addColumn<qreal>("tile");
        QTest::newRow("300") << qreal(300) << 2 << qreal(122);
        QTest::newRow("1000") << qreal(1000) << 9 << qreal(98.66);
        QTest::newRow("0") << qreal(0) << 2 << qreal(24);
    }
    void columns()
    {
        QFETCH(qreal, width);
        QFETCH(int, cols);
        QFETCH(qreal, tile);
        const WallLayout l = WallLayout::build({1}, width);
        QCOMPARE(l.cols, cols);
        QCOMPARE(l.tile, tile);
    }

    void rowsAndHits()
    {
        WallLayout l = WallLayout::build({3, 5}, 48 + 4 * 100 + 3 * 8); // 4 columns of 100
        QCOMPARE(l.cols, 4);
        QCOMPARE(l.tile, 100.0);
        // Each row reads header flag, day, first item, end item, the end being exclusive. Item
        // numbers run on across days, so day 1 starts at 3.
        const QList<WallRow> rows{{true, 0, 0, 0}, {false, 0, 0, 3}, {true, 1, 0, 0}, {false, 1, 3, 7}, {false, 1, 7, 8}};
        QCOMPARE(l.rows, rows);
        // A header takes 44 and a tile row 108, which is 100 plus the gap of 8.
        QCOMPARE(l.tops, (QList<qreal>{0, 44, 152, 196, 304}));
        QCOMPARE(l.itemAt({24, 44}), std::optional<int>(0));
        QCOMPARE(l.itemAt({124, 50}), std::nullopt); // the gap between tiles
        QCOMPARE(l.itemAt({30, 146}), std::nullopt); // below the tiles
        QCOMPARE(l.itemAt({24 + 3 * 108, 50}), std::nullopt); // no fourth tile on day 0
        QCOMPARE(l.itemAt({24 + 108, 310}), std::nullopt);
        QCOMPARE(l.itemAt({30, 310}), std::optional<int>(7));
        QCOMPARE(l.headerAt({5, 160}), std::optional<int>(1));
        QCOMPARE(l.headerAt({30, 50}), std::nullopt);
        // Past the end the answer is the row count, one beyond the last index.
        QCOMPARE(l.firstRowAt(10000), 5);
        QCOMPARE(l.rectOf(5), std::optional<QRectF>(QRectF(24 + 2 * 108, 196, 100, 100)));
        QCOMPARE(l.rectOf(8), std::nullopt);
        // x 100 to 140 meets columns 24–124 and 132–232, and y 100 to 200 meets both days' first
        // tile rows.
        QCOMPARE(l.hitTest(QRectF(QPointF(100, 100), QPointF(140, 200))), (QList<int>{0, 1, 3, 4}));
        QCOMPARE(l.hitTest(QRectF(QPointF(124, 144), QPointF(132, 196))), QList<int>{}); // touching edges only
        QCOMPARE(WallLayout::build({0}, 500).rows.size(), 1);
    }

    void clicksRangesAndToggles()
    {
        const QStringList order = keys(0, 10);
        WallSelection s;
        QCOMPARE(s.extendTo(order, "4"), 0); // no anchor: a plain click
        QCOMPARE(s.keys(), QStringList{"4"});
        s.extendTo(order, "7");
        QCOMPARE(s.keys(), (QStringList{"4", "5", "6", "7"}));
        QCOMPARE(s.anchor(), std::optional<QString>("4"));
        s.extendTo(order, "2");
        QCOMPARE(s.size(), 6);
        // Numbers follow the wall order: "2" joined after "4" to "7" and still comes first.
        QCOMPARE(s.numbering(order).value("2"), 1);
        QVERIFY(s.toggle("5"));
        QVERIFY(!s.contains("5"));
        // Removing a key by toggle also makes it the anchor.
        QCOMPARE(s.anchor(), std::optional<QString>("5"));
        s.click("9");
        QCOMPARE(s.keys(), QStringList{"9"});
        // The anchor was unloaded: the next range starts over.
        QCOMPARE(s.extendTo({"1", "2"}, "2"), 0);
        QCOMPARE(s.keys(), QStringList{"2"});
        QCOMPARE(s.extendTo(order, "x"), 0);
        s.clear();
        QVERIFY(!s.isNotEmpty() && !s.anchor());
    }

    void days()
    {
        WallSelection s;
        const QStringList day = keys(0, 3);
        QCOMPARE(s.dayState(day), std::optional<bool>(false));
        s.click("1");
        QCOMPARE(s.dayState(day), std::nullopt);
        // A partly selected day is filled up first; a second toggle removes that day's keys and
        // leaves "9" alone.
        QCOMPARE(s.toggleDay(day), 0);
        QCOMPARE(s.dayState(day), std::optional<bool>(true));
        s.addAll({"9"});
        s.toggleDay(day);
        QCOMPARE(s.keys(), QStringList{"9"});
        QCOMPARE(s.dayState({}), std::optional<bool>(false));
    }

    void theLimit()
    {
        WallSelection s;
        QCOMPARE(s.addAll(keys(0, 1000)), 0);
        QVERIFY(!s.toggle("1000"));
        QCOMPARE(s.size(), 1000);
        // The refused key still becomes the anchor.
        QCOMPARE(s.anchor(), std::optional<QString>("1000"));
        // 995 to 999 are already in, so just the five new keys count as left out.
        QCOMPARE(s.addAll(keys(995, 1005)), 5);
        // The base of 999 keys leaves one place, which "2000" takes; the other two hits are
        // reported.
        QCOMPARE(s.applyMarquee(keys(0, 999), keys(2000, 2003)), 2);
        QCOMPARE(s.size(), 1000);
        QCOMPARE(s.keys().last(), QStringLiteral("2000"));
        QCOMPARE(s.applyMarquee({}, {"a"}), 0);
        QCOMPARE(s.keys(), QStringList{"a"});
    }
};

MEWSTEAD_TEST(TestWallLayout)
#include "test_wall_layout.moc"
