// The layer index and the frame description: which segments are on screen at
// an instant, the media time they show, where they lie, and the layers' order.

#include "shared/core/gv4/player/gv_frame.h"
#include "shared/core/gv4/player/gv_frame_painter.h"
#include "tests/shared/gv/gv_player_rig.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace gvtest;

namespace {

// A layer without a segment id is a global one: the index lists it under globals and not under a
// segment.
GvLayer layer(const QString &id, std::optional<QString> segId, qint64 z)
{
    GvLayer l;
    l.id = id;
    l.seg = std::move(segId);
    l.z = z;
    return l;
}

QStringList ids(const QList<GvLayer> &layers)
{
    QStringList out;
    for (const GvLayer &l : layers)
        out.append(l.id);
    return out;
}

// Describes an instant with an empty layer index. Both callbacks give the same answer for every
// segment, and nullopt stands for a media length or picture size that is not known yet.
GvFrameDesc describe(const GvTimeline &tl, qint64 t, std::optional<qint64> mediaMs = std::nullopt,
                     std::optional<QSizeF> size = std::nullopt)
{
    return GvFrameComposer::describeIndexed(
        tl, GvLayerIndex(), t, [&](const QString &) { return mediaMs; }, [&](const QString &) { return size; });
}

// Mean absolute difference per channel of two images of one size.
double meanDiff(const QImage &x, const QImage &y)
{
    // Both images are brought to one 32-bit format first, since the rows are read as QRgb below.
    // The loops run over the first image's size, so the caller must make sure that the sizes
    // match. Alpha is not compared.
    const QImage a = x.convertToFormat(QImage::Format_ARGB32);
    const QImage b = y.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int r = 0; r < a.height(); ++r) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(r));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(r));
        for (int c = 0; c < a.width(); ++c)
            sum += std::abs(qRed(la[c]) - qRed(lb[c])) + std::abs(qGreen(la[c]) - qGreen(lb[c])) +
                   std::abs(qBlue(la[c]) - qBlue(lb[c]));
    }
    // Dividing by three channels per pixel keeps the result on the 0 to 255 scale. Opaque red
    // against opaque blue gives (255 + 0 + 255) / 3 = 170.
    return sum / (3.0 * a.width() * a.height());
}

QImage flat(QSize size, QColor colour)
{
    QImage i(size, QImage::Format_ARGB32_Premultiplied);
    i.fill(colour);
    return i;
}

} // namespace

class TestGvFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layersStackByZThenPlanOrder()
    {
        GvLayerPlan plan;
        plan.layers = {layer("a", "s1", 2), layer("g1", std::nullopt, 5), layer("b", "s1", 1),
                       layer("c", "s1", 2), layer("d", "s2", 0),          layer("g0", std::nullopt, 1)};
        const GvLayerIndex index(plan);
        // b has z 1 and comes first; a and c tie at 2 and keep their order in the plan. Globals
        // are sorted the same way, so g0 goes before g1 although the plan lists it later.
        QCOMPARE(ids(index.of("s1")), (QStringList{"b", "a", "c"}));
        QCOMPARE(ids(index.of("s2")), QStringList{"d"});
        QCOMPARE(ids(index.globals()), (QStringList{"g0", "g1"}));
        QVERIFY(index.of("unknown").isEmpty());
    }

    void emptyTimeline()
    {
        GvTimeline tl = timelineOf({});
        // The height is set by hand to show that the frame takes it from the timeline even when
        // there is nothing to draw. The instant asked for, 500, falls back to 0 because the total
        // is 0.
        tl.h = 1440;
        const GvFrameDesc d = describe(tl, 500);
        QCOMPARE(d.t, 0);
        QCOMPARE(d.w, 1080);
        QCOMPARE(d.h, 1440);
        QVERIFY(!d.a && !d.b && !d.look);
        QVERIFY(d.segments().isEmpty());
    }

    void timeIsClamped_data()
    {
        QTest::addColumn<qint64>("t");
        QTest::addColumn<qint64>("described");
        // The end is exclusive: a timeline of 3000 ms has its last instant at 2999, and asking for
        // 3000 or later shows that one.
        QTest::newRow("total") << qint64(3000) << qint64(2999);
        QTest::newRow("past the end") << qint64(9000) << qint64(2999);
        QTest::newRow("negative") << qint64(-5) << qint64(0);
    }
    void timeIsClamped()
    {
        QFETCH(qint64, t);
        QFETCH(qint64, described);
        const GvFrameDesc d = describe(timelineOf({seg("s1", "photo", 0, 3000)}), t);
        QCOMPARE(d.t, described);
        // The segment starts at 0, so its local time equals the clamped time.
        QCOMPARE(d.a->local, described);
    }

    void transitionOverlap_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withTransition");
        QTest::newRow("wipe") << "wipeleft" << true;
        QTest::newRow("too few transitions: fade") << "" << false;
    }
    void transitionOverlap()
    {
        QFETCH(QString, type);
        QFETCH(bool, withTransition);
        // s1 runs to 2000 and s2 starts at 1500, so the two overlap for 500 ms.
        GvTimeline tl = timelineOf({seg("s1", "photo", 0, 2000), seg("s2", "photo", 1500, 2000)});
        // The list is emptied so that the second row really has fewer transitions than overlaps,
        // and has to fall back to a fade.
        tl.transitions.clear();
        if (withTransition)
            tl.transitions = {GvTransitionSpec{type, 500}};
        // At the first instant of the overlap the outgoing segment is a, the incoming one is b at
        // local time 0, and the outgoing picture still has full weight.
        const GvFrameDesc first = describe(tl, 1500);
        QCOMPARE(first.a->seg.id, QStringLiteral("s1"));
        QCOMPARE(first.b->seg.id, QStringLiteral("s2"));
        QCOMPARE(first.b->local, 0);
        QVERIFY(first.look);
        if (withTransition) {
            const auto *wipe = std::get_if<GvXfadeWipe>(&*first.look);
            QVERIFY(wipe);
            QCOMPARE(wipe->split, 1080); // progress 1: the outgoing picture covers the frame
        } else {
            const auto *mix = std::get_if<GvXfadeMix>(&*first.look);
            QVERIFY(mix);
            QCOMPARE(mix->a, 1.0);
        }
        // 2000 is the exclusive end of s1, so s2 moves up to a and there is no second picture and
        // no look.
        const GvFrameDesc later = describe(tl, 2000);
        QCOMPARE(later.a->seg.id, QStringLiteral("s2"));
        QVERIFY(!later.b && !later.look);
    }

    void thirdOverlappingSegmentIsIgnored()
    {
        const GvTimeline tl = timelineOf(
            {seg("s1", "photo", 0, 3000), seg("s2", "photo", 1000, 3000), seg("s3", "photo", 1500, 3000)});
        // All three segments cover 2000, and the two that started first are kept.
        const GvFrameDesc d = describe(tl, 2000);
        QCOMPARE(d.segments().size(), 2);
        QCOMPARE(d.b->seg.id, QStringLiteral("s2"));
    }

    void gapShowsTheLastStartedSegment()
    {
        // The total of 5000 reaches past the last segment, so 4000 is a valid instant and is not
        // clamped. s2 started at 2000, which gives a local time of 2000 although it lasts only
        // 1000.
        const GvTimeline tl = timelineOf({seg("s1", "photo", 0, 1000), seg("s2", "photo", 2000, 1000)}, 5000);
        QCOMPARE(describe(tl, 1500).a->seg.id, QStringLiteral("s1"));
        const GvFrameDesc after = describe(tl, 4000);
        QCOMPARE(after.a->seg.id, QStringLiteral("s2"));
        QCOMPARE(after.a->local, 2000); // past its duration
    }

    void sourceTimes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("freeze");
        QTest::addColumn<qint64>("local");
        QTest::addColumn<qint64>("mediaMs"); // 0: unknown
        QTest::addColumn<bool>("clamped");
        QTest::addColumn<qint64>("src");
        // The segment begins 500 ms into its media, so a running video shows 500 + local: 1000
        // gives 1500.
        QTest::newRow("inside") << "video" << false << qint64(1000) << qint64(5000) << false << qint64(1500);
        QTest::newRow("40 before the end") << "video" << false << qint64(4460) << qint64(5000) << false
                                           << qint64(4960);
        // The latest time shown is 40 ms before the media's end, here 5000 - 40 = 4960. Local 4490
        // asks for 4990 and is clamped, while 4460 in the row above lands exactly on the limit and
        // is not.
        QTest::newRow("4990 shows 4960") << "video" << false << qint64(4490) << qint64(5000) << true << qint64(4960);
        QTest::newRow("unknown length") << "video" << false << qint64(9000) << qint64(0) << false << qint64(9500);
        // A frozen segment and a card stay at their source start of 500, whatever the local time
        // is.
        QTest::newRow("frozen") << "video" << true << qint64(9000) << qint64(5000) << false << qint64(500);
        QTest::newRow("card") << "card" << false << qint64(900) << qint64(5000) << false << qint64(500);
        // 30 - 40 would be negative, so the limit stops at 0.
        QTest::newRow("tiny media") << "video" << false << qint64(100) << qint64(30) << true << qint64(0);
    }
    void sourceTimes()
    {
        QFETCH(QString, kind);
        QFETCH(bool, freeze);
        QFETCH(qint64, local);
        QFETCH(qint64, mediaMs);
        QFETCH(bool, clamped);
        QFETCH(qint64, src);
        // A duration of 20000 keeps the largest local time, 9000, inside the timeline; otherwise
        // describe would clamp it before the source time is worked out.
        GvSegment s = seg("s1", kind, 0, 20000, 500);
        s.freeze = freeze;
        const GvSourceTime st =
            GvFrameComposer::sourceOf(s, local, mediaMs ? std::optional<qint64>(mediaMs) : std::nullopt);
        QCOMPARE(st.clamped, clamped);
        QCOMPARE(st.source, src);
        const GvFrameDesc d = describe(timelineOf({s}), local, mediaMs ? std::optional<qint64>(mediaMs) : std::nullopt);
        QCOMPARE(d.a->src, src);
    }

    void placementUsesTheKnownSize()
    {
        GvSegment photo = seg("s1", "photo", 0, 3000);
        photo.frame.fit = "contain";
        GvSegment card = seg("s2", "card", 3000, 1000);
        const GvTimeline tl = timelineOf({photo, card});
        // Unknown size: the media covers the canvas.
        QCOMPARE(describe(tl, 100).a->placement->rect, QRectF(0, 0, 1080, 1920));
        // To fit 2000 by 1000 inside 1080 by 1920, the width decides: the scale is 1080 / 2000 =
        // 0.54, so the height becomes 540 and the blur is asked for.
        const GvFrameDesc wide = describe(tl, 100, std::nullopt, QSizeF(2000, 1000));
        QCOMPARE(wide.a->placement->rect.width(), 1080.0);
        QCOMPARE(wide.a->placement->rect.height(), 540.0);
        QVERIFY(wide.a->placement->blur);
        // 3500 falls in the card, which runs from 3000 to 4000 and has no media to place.
        QVERIFY(!describe(tl, 3500).a->placement);
    }
};

class TestGvFrameLooksScaled : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The preview composes at the display's pixels: a look there matches the canvas look scaled down.
    void matchTheCanvas_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("scale");
        for (const char *type : {"wipeleft", "wiperight", "slideleft", "slideup", "circleopen", "fade", "zoomin"}) {
            QTest::addRow("%s at 0.5", type) << QString::fromLatin1(type) << 0.5;
            QTest::addRow("%s at 1.5", type) << QString::fromLatin1(type) << 1.5;
        }
    }
    void matchTheCanvas()
    {
        QFETCH(QString, type);
        QFETCH(double, scale);
        const int h = 1080;
        // One look, worked out in canvas pixels, goes to both painters. compositeAt has to bring
        // its positions to the shown size itself.
        const GvXfadeLook look = GvXfade::look(type, h, 0.4);
        const QSize canvas(1080, h);
        // The canvas is 1080 square, so the shown sizes are 540 and 1620 square.
        const QSize shown = (QSizeF(canvas) * scale).toSize();
        const QImage full = GvFramePainter::composite(look, flat(canvas, Qt::red), flat(canvas, Qt::blue));
        const QImage scaled =
            GvFramePainter::compositeAt(look, flat(shown, Qt::red), flat(shown, Qt::blue));
        QCOMPARE(scaled.size(), shown);
        // Smooth scaling blends the pixels along an edge, so the pictures are compared by their
        // mean difference and not pixel by pixel.
        const QImage expected = full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A pixel that shows red for blue counts 170, so a limit of 4 allows about 2 percent of
        // the picture to be wrong. That leaves room for soft edges but not for a misplaced split.
        QVERIFY2(meanDiff(scaled, expected) < 4, qPrintable(QString::number(meanDiff(scaled, expected))));
    }
};

MEWSTEAD_TEST(TestGvFrame)
MEWSTEAD_TEST(TestGvFrameLooksScaled)
#include "test_gv_frame.moc"
