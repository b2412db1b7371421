// The timeline's geometry without widgets: lane layout, view transform, ruler,
// hit testing, snapping, trims, the reorder slot and the music's drawn end.
#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"

#include "tests/support/test_registry.h"

#include <QTest>

namespace {

// Checks pure timeline functions against pixel and millisecond values worked out by hand, with no
// widget involved. The cases share one mapping: x = 64 + ms * pxPerMs - scroll, where 64 is the
// width of the label column. Clips come from clipAt, which makes the visible span equal to the
// full span, so a case that needs speed, an in-point or a hook sets it afterwards. Slots ending in
// _data supply the rows for the slot of the same name, and the expected numbers depend on each
// other: the lane tops checked in lanes() are the y values that the hit rows aim at.
GvTrackClip clipAt(int index, qint64 start, qint64 dur, const QString &kind = QStringLiteral("photo"))
{
    GvTrackClip c;
    c.id = QStringLiteral("c") + QString::number(index);
    c.index = index;
    c.kind = kind;
    c.start = start;
    c.dur = dur;
    c.visStart = start;
    c.visEnd = start + dur;
    return c;
}

// The clips abut, so each junction time equals the start of the next clip and the total equals the
// end of the last one. Keep these in step when changing a duration: dropIndex() counts on the
// midpoints 1000, 3000 and 5000.
GvTimelineModel threeClips()
{
    GvTimelineModel m;
    m.clips = {clipAt(0, 0, 2000), clipAt(1, 2000, 2000), clipAt(2, 4000, 2000)};
    m.junctions = {{0, QStringLiteral("cut"), 2000}, {1, QStringLiteral("fade"), 4000}};
    m.total = 6000;
    return m;
}

} // namespace

class TestGeTimelineGeom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each text row past the first pushes the lanes below down by 25 px (three rows: 128 + 50 =
    // 178), and a second data row pushes music and voice down by 19 (151 to 170). Voice stays 33
    // px below music, and the height ends 26 px below the voice top.
    void lanes_data()
    {
        QTest::addColumn<int>("textRows");
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<int>("dataY");
        QTest::addColumn<int>("musicY");
        QTest::addColumn<int>("voiceY");
        QTest::addColumn<int>("height");
        QTest::newRow("one and one") << 1 << 1 << 128 << 151 << 184 << 210;
        QTest::newRow("none counts as one") << 0 << 0 << 128 << 151 << 184 << 210;
        QTest::newRow("three text rows") << 3 << 1 << 178 << 201 << 234 << 260;
        QTest::newRow("two data rows") << 1 << 2 << 128 << 170 << 203 << 229;
    }
    void lanes()
    {
        QFETCH(int, textRows);
        QFETCH(int, dataRows);
        const GeTimelineLay l = GeTimelineLay::of(textRows, dataRows);
        // The main and text lanes lie above everything that grows, so their tops hold for all row
        // counts.
        QCOMPARE(l.mainY, 30);
        QCOMPARE(l.textY, 99);
        QTEST(l.dataY, "dataY");
        QTEST(l.musicY, "musicY");
        QTEST(l.voiceY, "voiceY");
        QTEST(l.height, "height");
        QCOMPARE(l.mainCentre(), 61);
    }

    // The steps keep neighbouring ticks readable: 0.08 * 1000 is 80 px, while 500 ms would give
    // 40. At 0.05 a 1 s step would be 50 px apart, so 2 s (100 px) is taken. At 0.4 the step stays
    // at 500 ms although that is 200 px.
    void rulerStep_data()
    {
        QTest::addColumn<double>("pxPerMs");
        QTest::addColumn<qint64>("step");
        QTest::newRow("0.08: 1 s") << 0.08 << qint64(1000);
        QTest::newRow("0.05: 2 s") << 0.05 << qint64(2000);
        QTest::newRow("0.2: 0.5 s") << 0.2 << qint64(500);
        QTest::newRow("0.02: 5 s") << 0.02 << qint64(5000);
        QTest::newRow("0.4: 0.5 s") << 0.4 << qint64(500);
    }
    void rulerStep()
    {
        QFETCH(double, pxPerMs);
        QFETCH(qint64, step);
        QCOMPARE(geRulerStep(pxPerMs), step);
    }

    void tickLabels()
    {
        // A time off the whole second is written in decimal seconds; whole seconds use minutes and
        // seconds, even with a 500 ms step.
        QCOMPARE(geTickLabel(1500, 500), QStringLiteral("1.5s"));
        QCOMPARE(geTickLabel(2000, 500), QStringLiteral("0:02"));
        QCOMPARE(geTickLabel(65000, 5000), QStringLiteral("1:05"));
        GeDeskTimelineState s;
        s.viewWidth = 800;
        s.pxPerMs = 0.08;
        s.scroll = 0;
        // The lanes show (800 - 64) / 0.08 = 9200 ms; the range ends on a whole step beyond that.
        QCOMPARE(geRulerTicks(s, 1000), std::make_pair(qint64(0), qint64(10000)));
        s.scroll = 120; // 1500 ms
        // The start is rounded down to a step, so the first tick can lie left of the visible
        // lanes.
        QCOMPARE(geRulerTicks(s, 1000).first, qint64(1000));
    }

    // With 868 px usable, 60 s would need 0.0145 and 2 s would need 0.434, so both hit a limit; 8
    // s gives 0.1085, inside the limits.
    void fit_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("pxPerMs");
        QTest::newRow("60 s clamps to 0.02") << qint64(60000) << 0.02;
        QTest::newRow("2 s clamps to 0.4") << qint64(2000) << 0.4;
        QTest::newRow("8 s") << qint64(8000) << 868.0 / 8000;
    }
    void fit()
    {
        QFETCH(qint64, total);
        QFETCH(double, pxPerMs);
        GeDeskTimelineState s;
        s.viewWidth = 1000;
        s.scroll = 50;
        s.fit(total);
        QCOMPARE(s.pxPerMs, pxPerMs);
        QCOMPARE(s.scroll, 0.0);

        // The first layout fits once (64 + 44 + 24 off the width); a later one keeps the scale.
        GeDeskTimelineState first;
        first.layout(1000, total);
        QVERIFY(first.fitted);
        // Stands for a scale chosen by zooming. A second fit at width 900 would give 0.02, 0.384
        // or 0.096 for the three rows, never 0.1, so it would be noticed.
        first.pxPerMs = 0.1;
        first.layout(900, total);
        QCOMPARE(first.pxPerMs, 0.1);
    }

    // A total of zero gives nothing to divide by: the default scale stays, and fitted stays false
    // so that the one-time fit is not used up on an empty film.
    void emptyFilm()
    {
        GeDeskTimelineState s;
        s.layout(1000, 0);
        QVERIFY(!s.fitted);
        QCOMPARE(s.pxPerMs, 0.08);
        s.fit(0);
        QCOMPARE(s.pxPerMs, 0.08);
        QCOMPARE(s.x(0) + 8, 72.0); // the add button's left edge
        QCOMPARE(s.maxScroll(0), 0.0);
    }

    // In the first row x 500 shows (500 - 64 + 400) / 0.1 = 8360 ms. At 0.125 the scroll must
    // become 8360 * 0.125 - 436 = 609 to keep it there. The rows are chosen so that the new scroll
    // stays in range; a clamped scroll would move the anchored time.
    void zoomKeepsTheAnchoredTime_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("anchor");
        QTest::newRow("in about 500") << 1.25 << 500.0;
        QTest::newRow("out about 700") << 0.8 << 700.0;
        QTest::newRow("in about 300") << 1.197 << 300.0;
    }
    void zoomKeepsTheAnchoredTime()
    {
        QFETCH(double, factor);
        QFETCH(double, anchor);
        GeDeskTimelineState s;
        s.viewWidth = 1000;
        s.pxPerMs = 0.1;
        s.scroll = 400;
        const qint64 total = 60000;
        const double before = s.t(anchor);
        s.zoomBy(factor, total, anchor);
        QCOMPARE(s.pxPerMs, 0.1 * factor);
        QVERIFY(std::abs(s.t(anchor) - before) < 1e-6);
        // Without an anchor the lane area's centre stays.
        const double centre = (1000 - 64) / 2.0 + 64;
        const double mid = s.t(centre);
        s.zoomBy(0.9, total);
        QVERIFY(std::abs(s.t(centre) - mid) < 1e-6);
        // The scale stays within 0.02..0.4 and the scroll within its range.
        s.zoomBy(100, total);
        QCOMPARE(s.pxPerMs, 0.4);
        s.zoomBy(0.0001, total);
        QCOMPARE(s.pxPerMs, 0.02);
        // In the first row the centre is near 8616 ms, which at 0.02 would ask for a scroll of 172
        // - 468, below zero, so the clamp has to win over the anchor.
        QVERIFY(s.scroll >= 0 && s.scroll <= s.maxScroll(total));
    }

    // The y values follow the layout with one text and one data row: main 30, text 99, data 128,
    // music 151, voice 184. The index is that of the item within its own lane, or -1 for parts
    // that have none.
    void hits_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("index");
        // 0.1 px/ms, scroll 0: clip 0 spans x 64..264, clip 1 264..464, the narrow clip 3 from 664 to 674.
        QTest::newRow("label column") << QPointF(30, 60) << "none" << -1;
        QTest::newRow("ruler") << QPointF(300, 10) << "ruler" << -1;
        QTest::newRow("clip body") << QPointF(150, 60) << "clipBody" << 0;
        QTest::newRow("clip left edge") << QPointF(268, 40) << "clipLeft" << 1;
        QTest::newRow("clip right edge") << QPointF(460, 40) << "clipRight" << 1;
        // The junction is drawn around x 264 at the lane's centre, y 61, and must win over the
        // clip beneath it. The row at (268, 40) shows that the same edge is still a trim grip
        // higher up.
        QTest::newRow("junction over a clip") << QPointF(266, 61) << "junction" << 0;
        // x 670 is 6 px from the left edge and 4 from the right, within reach of both; the left
        // one takes precedence.
        QTest::newRow("narrow clip: both edges, left") << QPointF(670, 40) << "clipLeft" << 3;
        // The small text spans x 84 to 105, so this point is 5 px from its right end and must
        // still count as the body.
        QTest::newRow("text of 21 px: body") << QPointF(100, 110) << "textBody" << 0;
        QTest::newRow("wide text left edge") << QPointF(305, 110) << "textLeft" << 1;
        QTest::newRow("wide text right edge") << QPointF(460, 110) << "textRight" << 1;
        QTest::newRow("wide text body") << QPointF(380, 110) << "textBody" << 1;
        QTest::newRow("text row gap") << QPointF(380, 124) << "empty" << -1;
        QTest::newRow("data") << QPointF(100, 135) << "data" << 0;
        QTest::newRow("music left") << QPointF(66, 160) << "musicLeft" << -1;
        QTest::newRow("music body") << QPointF(300, 160) << "musicBody" << -1;
        // The grip sits at the drawn end, x 564, not at the stored end of 6100 ms, which would be
        // x 674.
        QTest::newRow("music right (drawn end)") << QPointF(562, 160) << "musicRight" << -1;
        QTest::newRow("voice") << QPointF(200, 190) << "voice" << 0;
        // The film ends at x 64 + 610 = 674 and the button starts 8 px later, at 682.
        QTest::newRow("add button") << QPointF(700, 60) << "add" << -1;
        QTest::newRow("past the add button") << QPointF(760, 60) << "empty" << -1;
        // The hook runs to 1200 ms, x 184, but takes just the top strip of the clip: (150, 60) is
        // inside the same span and hits the body.
        QTest::newRow("hook") << QPointF(100, 35) << "hook" << -1;
    }
    void hits()
    {
        QFETCH(QPointF, at);
        QFETCH(QString, part);
        QFETCH(int, index);
        GvTimelineModel m;
        m.clips = {clipAt(0, 0, 2000), clipAt(1, 2000, 2000), clipAt(2, 4000, 2000), clipAt(3, 6000, 100)};
        m.clips[0].hookEnd = 1200;
        m.junctions = {{0, QStringLiteral("cut"), 2000}};
        m.total = 6100;
        GvTrackText small;
        small.id = QStringLiteral("t0");
        small.start = 200;
        small.end = 410; // 21 px
        GvTrackText wide;
        wide.id = QStringLiteral("t1");
        wide.start = 2400;
        wide.end = 4000;
        m.texts = {small, wide};
        m.data = {{QStringLiteral("day"), 0, 2000, true, 0}};
        GvTrackMusic music;
        music.start = 0;
        music.end = 6100;
        music.loop = false;
        music.durationMs = 5000; // drawn to 5000 ms: x 564
        m.music = music;
        m.voices = {{QStringLiteral("t0"), 1000, 2000, GvVoiceState::ready}};
        GeDeskTimelineState s;
        s.pxPerMs = 0.1;
        s.viewWidth = 1000;
        const GeTlHit hit = geHitAt(m, GeTimelineLay::of(m), s, true, at);
        QCOMPARE(geTlPartName(hit.part), part);
        QCOMPARE(hit.index, index);
    }

    void snapping()
    {
        const QList<GvSnapTarget> targets{{1000, GvSnapKind::edge}};
        QCOMPARE(geSnapMs(1100, targets, 0.08, false).first, qint64(1000)); // 8 px
        QVERIFY(geSnapMs(1100, targets, 0.08, false).second.has_value());
        // One millisecond more is 8.08 px, outside the reach. The reach is in pixels, so it covers
        // less time as the scale grows.
        QCOMPARE(geSnapMs(1101, targets, 0.08, false).first, qint64(1101));
        QVERIFY(!geSnapMs(1101, targets, 0.08, false).second);
        QCOMPARE(geSnapMs(1099.6, targets, 0.08, true).first, qint64(1100)); // Alt: rounded only
        QVERIFY(!geSnapMs(1050, {}, 0.08, false).second);
    }

    void trims()
    {
        // A 3000-ms photo's left edge 5000 ms to the right: 300 ms remain.
        const GvTrackClip photo = clipAt(0, 0, 3000);
        QCOMPARE(photo.trimLeft(5000).dur, qint64(300));
        // A video at speed 2 with its in-point at 1000: 1000 ms to the left moves 500 and sets the in-point to 0.
        GvTrackClip video = clipAt(0, 0, 3000, QStringLiteral("video"));
        video.speed = 2;
        video.inMs = 1000;
        video.srcDurMs = 20000;
        // The in-point counts source time, the duration timeline time. The asked 1000 ms would
        // need 2000 ms of source at speed 2, but just 1000 lie before the in-point.
        const GvTrim t = video.trimLeft(-1000);
        QCOMPARE(t.inMs, qint64(0));
        QCOMPARE(t.dur, qint64(3500));
    }

    // The slot is the number of clips whose midpoint is at or before the time, so it runs from 0
    // to the clip count. Slot 3 has no clip to start at and maps to the film's end.
    void dropIndex()
    {
        const GvTimelineModel m = threeClips();
        QCOMPARE(geDropIndex(m, 500), 0);
        QCOMPARE(geDropIndex(m, 1000), 1); // at the first clip's midpoint
        QCOMPARE(geDropIndex(m, 3100), 2); // past the right neighbour's midpoint
        QCOMPARE(geDropIndex(m, 9000), 3);
        QCOMPARE(geDropTime(m, 2), qint64(4000));
        QCOMPARE(geDropTime(m, 3), qint64(6000));
    }

    void musicDrawnEnd()
    {
        GvTrackMusic m;
        m.start = 0;
        m.end = 30000;
        m.inMs = 5000;
        m.durationMs = 20000;
        m.loop = false;
        // From the in-point 20000 - 5000 = 15000 ms of sound remain, less than the 30000 ms span.
        QCOMPARE(geMusicDrawnEnd(m), qint64(15000));
        m.loop = true;
        QCOMPARE(geMusicDrawnEnd(m), qint64(30000));
        m.loop = false;
        // With an unknown length the stored end is the best bound there is.
        m.durationMs.reset();
        QCOMPARE(geMusicDrawnEnd(m), qint64(30000));
    }

    // Numbers start at 1 for index 0, trailing zeros are dropped, and speed appears just when it
    // is not 1. The duration is shown as stored, not divided by the speed.
    void clipLabels_data()
    {
        QTest::addColumn<qint64>("dur");
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("freeze");
        QTest::addColumn<QString>("label");
        QTest::newRow("whole") << qint64(3000) << 1.0 << false << QStringLiteral("1 · 3s");
        QTest::newRow("speed 2") << qint64(4500) << 2.0 << false << QStringLiteral("1 · 4.5s · 2×");
        QTest::newRow("frozen") << qint64(2400) << 0.5 << true << QStringLiteral("1 · 2.4s · 0.5× · 定格");
        QTest::newRow("1.25") << qint64(2000) << 1.25 << false << QStringLiteral("1 · 2s · 1.25×");
    }
    void clipLabels()
    {
        QFETCH(qint64, dur);
        QFETCH(double, speed);
        QFETCH(bool, freeze);
        GvTrackClip c = clipAt(0, 0, dur);
        c.speed = speed;
        c.freeze = freeze;
        QTEST(geClipLabel(c), "label");
    }
};

MEWSTEAD_TEST(TestGeTimelineGeom)
#include "test_ge_timeline_geom.moc"
