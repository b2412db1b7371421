// Ink bounds and hit testing on the overlay, and the drag geometry of items
// on the canvas.

#include "shared/core/gv4/overlay/gv_ink_bounds.h"
#include "shared/core/gv4/overlay/gv_overlay_hit.h"
#include "shared/core/gv4/session/gv_drag_geom.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <vector>

namespace {

// Unless told otherwise a layer lives from 0 to 1000. The target names the item that a hit
// selects; passing nullopt makes a layer that is seen but cannot be picked.
GvLayer layerOf(const QString &id, GvRect rect, qint64 z, std::optional<QString> target, qint64 start = 0,
                qint64 end = 1000)
{
    GvLayer l;
    l.id = id;
    l.rect = rect;
    l.z = z;
    l.target = std::move(target);
    l.start = start;
    l.end = end;
    l.element.kind = QStringLiteral("freeText");
    return l;
}

} // namespace

// The ink lookup keeps its cache, queue, version and on/off switch in static state shared by all
// these tests, while boundsOfRgba and the hit functions are given their whole input as arguments.
class TestGvOverlayHit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so nothing cached or switched
    // on by one test reaches the next. offUnderTheTestRunner depends on it, being declared after
    // tests that switch the lookup on.
    void cleanup() { GvInkBounds::resetForTesting(); }

    // Alpha 24 of 255 is the first value that counts as ink; fainter pixels, such as the soft rim
    // of a shadow, do not widen the bounds.
    void alphaThreshold_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("ink");
        QTest::newRow("23") << 23 << false;
        QTest::newRow("24") << 24 << true;
    }
    void alphaThreshold()
    {
        QFETCH(int, alpha);
        QFETCH(bool, ink);
        std::vector<uchar> px(4 * 4 * 4, 0);
        // Four bytes per pixel with alpha last: row 1, column 2 gives (1 · 4 + 2) · 4 + 3 = 27.
        // Colour bytes stay 0, so alpha alone decides.
        px[(1 * 4 + 2) * 4 + 3] = uchar(alpha); // x 2, y 1
        // The picture was made at scale 0.5, so bounds are divided by it. The pixel covers x 2 to
        // 3 and y 1 to 2, which is x 4 to 6 and y 2 to 4 in the layer.
        const auto r = GvInkBounds::boundsOfRgba(px.data(), 4, 4, 0.5, 8, 8);
        QCOMPARE(r.has_value(), ink);
        if (ink)
            QCOMPARE(*r, QRectF(QPointF(4, 2), QPointF(6, 4)));
    }

    void boundsAreLimitedToTheLayer()
    {
        // All pixels are ink, and 2 / 0.25 = 8 would reach past the layer on both axes. The
        // rounded-up picture must not make the bounds larger than the layer itself.
        std::vector<uchar> px(2 * 2 * 4, 255);
        const auto r = GvInkBounds::boundsOfRgba(px.data(), 2, 2, 0.25, 7, 6);
        QCOMPARE(*r, QRectF(QPointF(0, 0), QPointF(6, 7)));
    }

    // Among equal z the later layer is painted over the earlier, so it is the one a user sees and
    // means. Layers without a target are passed over even with the highest z, letting a click
    // reach what lies below.
    void higherZWinsThenLaterListed()
    {
        const QList<GvLayer> layers{layerOf("a", {0, 0, 100, 100}, 5, QStringLiteral("t_a")),
                                    layerOf("b", {0, 0, 100, 100}, 2, QStringLiteral("t_b")),
                                    layerOf("c", {0, 0, 100, 100}, 0, std::nullopt)};
        QCOMPARE(GvOverlayHit::layerAt(layers, {50, 50}, 10)->id, QStringLiteral("a"));
        const QList<GvLayer> equal{layerOf("a", {0, 0, 100, 100}, 2, QStringLiteral("t_a")),
                                   layerOf("b", {0, 0, 100, 100}, 2, QStringLiteral("t_b"))};
        QCOMPARE(GvOverlayHit::layerAt(equal, {50, 50}, 10)->id, QStringLiteral("b"));
        const QList<GvLayer> untargeted{layerOf("c", {0, 0, 100, 100}, 9, std::nullopt)};
        QVERIFY(!GvOverlayHit::layerAt(untargeted, {50, 50}, 10));
    }

    // The rectangle covers x 10 to 110 and y 20 to 120. Left and top belong to it, right and
    // bottom do not, so neighbours never share a point; in time, however, the end instant still
    // belongs to the layer.
    void edgesAndSpan_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<qint64>("t");
        QTest::addColumn<bool>("hit");
        QTest::newRow("left edge") << QPointF(10, 50) << qint64(0) << true;
        QTest::newRow("top edge") << QPointF(50, 20) << qint64(0) << true;
        QTest::newRow("right edge") << QPointF(110, 50) << qint64(0) << false;
        QTest::newRow("bottom edge") << QPointF(50, 120) << qint64(0) << false;
        QTest::newRow("at the end") << QPointF(50, 50) << qint64(1000) << true;
        QTest::newRow("after the end") << QPointF(50, 50) << qint64(1001) << false;
    }
    void edgesAndSpan()
    {
        QFETCH(QPointF, point);
        QFETCH(qint64, t);
        QFETCH(bool, hit);
        const QList<GvLayer> layers{layerOf("a", {10, 20, 100, 100}, 1, QStringLiteral("t_a"))};
        QCOMPARE(GvOverlayHit::layerAt(layers, point, t) != nullptr, hit);
        // The point is 2 beyond the right edge at 110, and the last argument widens the layer by
        // 3, so it is hit.
        QVERIFY(GvOverlayHit::layerAt(layers, {112, 50}, 0, 3));
    }

    void boundsOfOwner()
    {
        const QList<GvLayer> layers{layerOf("a", {0, 0, 10, 10}, 1, QStringLiteral("hook")),
                                    layerOf("b", {50, 50, 10, 10}, 1, QStringLiteral("hook")),
                                    layerOf("c", {500, 500, 10, 10}, 1, QStringLiteral("hook"), 2000, 3000)};
        // An owner's layers are united: 0 to 10 and 50 to 60 give one box of 60 × 60. The third
        // layer has the same owner but starts at 2000, so at time 10 it must not stretch the box.
        QCOMPARE(*GvOverlayHit::boundsOf(layers, QStringLiteral("hook"), 10), QRectF(0, 0, 60, 60));
        QVERIFY(!GvOverlayHit::boundsOf(layers, QStringLiteral("endcard"), 10));
    }

    // The first lookup answers at once with nothing and leaves the work to a job; the version
    // change later tells listeners to ask again. Asking twice before that must not queue the work
    // twice.
    void firstLookupQueuesOneJob()
    {
        GvInkBounds::setEnabledForTesting(true);
        GvLayer l = layerOf("a", {0, 0, 400, 120}, 1, QStringLiteral("t_a"));
        l.element.kind = QStringLiteral("no-such-kind"); // paints nothing
        QSignalSpy version(&GvInkBounds::instance(), &GvInkBounds::versionChanged);
        const qint64 before = GvInkBounds::version();
        QVERIFY(!GvInkBounds::localOf(l));
        QVERIFY(!GvInkBounds::localOf(l));
        QCOMPARE(GvInkBounds::queuedCount(), 1);
        // The job finishes through the event loop, so the test waits with it running instead of
        // comparing at once.
        QTRY_COMPARE(GvInkBounds::version(), before + 1);
        QCOMPARE(GvInkBounds::queuedCount(), 0);
        QVERIFY(!GvInkBounds::localOf(l)); // the no-ink mark
        // Without ink the layer's whole rectangle serves, which keeps an item that paints nothing
        // selectable.
        QCOMPARE(GvOverlayHit::inkAt(l, 0), QRectF(0, 0, 400, 120));
        QCOMPARE(version.count(), 1);
    }

    void fullCacheEmptiesBeforeStoring()
    {
        GvInkBounds::setEnabledForTesting(true);
        for (int i = 0; i < 514; ++i) {
            // The growing width makes each layer a different cache entry; equal layers would share
            // one and never fill the cache.
            GvLayer l = layerOf("a", {0, 0, double(10 + i), 10}, 1, std::nullopt);
            l.element.kind = QStringLiteral("no-such-kind");
            GvInkBounds::localOf(l);
            // Waits until all 513 results are stored, so that the 514th is the one that finds the
            // cache full. It empties the cache and is then stored alone, leaving a count of 1.
            if (i == 512)
                QTRY_COMPARE(GvInkBounds::cachedCount(), 513);
        }
        QTRY_COMPARE(GvInkBounds::queuedCount(), 0);
        QCOMPARE(GvInkBounds::cachedCount(), 1);
    }

    void offUnderTheTestRunner() { QVERIFY(!GvInkBounds::enabled()); }
};

class TestGvDragGeom : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitAndHandle()
    {
        // The ink is 200 × 40 around the anchor. Growing to the canvas allows 1080 / 200 = 5.4
        // across and 1920 / 40 = 48 down; the smaller one limits the handle, while shrinking to
        // 0.7 passes unchanged.
        const GvDragGeom g{{540, 960}, QRectF(440, 940, 200, 40), {1080, 1920}};
        QCOMPARE(g.maxRatioToFit(), 5.4);
        QCOMPARE(g.handleRatio(0.7), 0.7);
        QCOMPARE(g.handleRatio(9), 5.4);
    }

    void clampAtTheLeftEdge()
    {
        const GvDragGeom g{{540, 960}, QRectF(440, 940, 200, 40), {1080, 1920}};
        const QPointF p(70, 960); // ink from -30 to 170
        // The ink sticks out by 30 at the left, so the centre moves right by 30, from 70 to 100.
        QCOMPARE(g.clampCenter(p, 1), QPointF(100, 960));
    }

    void widerThanThePictureClosesTheGap()
    {
        // Ink of 1200 cannot fit in 1080, so the rule turns round: it must cover the picture. At
        // 400 it spans -200 to 1000 and leaves 80 free at the right, so the centre goes to 480.
        const GvDragGeom g{{540, 960}, QRectF(-60, 940, 1200, 40), {1080, 1920}};
        QCOMPARE(g.clampCenter(QPointF(500, 960), 1), QPointF(500, 960)); // over both edges: stays
        QCOMPARE(g.clampCenter(QPointF(400, 960), 1), QPointF(480, 960)); // a gap at the right: closed
    }

    void snapDistance_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("snapped");
        QTest::newRow("5 px") << 5.0 << true;
        QTest::newRow("6 px") << 6.0 << false;
    }
    void snapDistance()
    {
        QFETCH(double, offset);
        QFETCH(bool, snapped);
        const GvDragGeom g{{540, 960}, QRectF(440, 940, 200, 40), {1080, 1920}};
        // The distance must be below 6, not equal to it. The y of 700 is far from the middle at
        // 960, so snapping on one axis is shown not to pull the other.
        const GvSnapResult r = g.snap(QPointF(540 - offset, 700), 1, 6);
        QCOMPARE(r.snappedX, snapped);
        QVERIFY(!r.snappedY);
        QCOMPARE(r.point.x(), snapped ? 540.0 : 540 - offset);
    }

    void touchingTheTopKeepsRestSize()
    {
        // The ink already starts at y = 0, leaving no room to grow about this anchor. The handle
        // then stops at 1, so touching the edge does not shrink the item below the size it had at
        // rest.
        const GvDragGeom g{{540, 20}, QRectF(440, 0, 200, 40), {1080, 1920}};
        QVERIFY(g.maxRatioAt(g.anchor) <= 1);
        QCOMPARE(g.handleRatio(2), 1.0);
    }
};

MEWSTEAD_TEST(TestGvOverlayHit)
MEWSTEAD_TEST(TestGvDragGeom)
#include "test_gv_overlay_hit.moc"
