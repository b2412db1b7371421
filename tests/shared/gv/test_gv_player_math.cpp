// The preview's pure arithmetic: fades and ducking of the three sound sources,
// where a picture lies on the canvas, and the cross-fade looks.

#include "shared/core/gv4/player/gv_audio_math.h"
#include "shared/core/gv4/player/gv_framing.h"
#include "shared/core/gv4/player/gv_xfade.h"
#include "tests/support/test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Builds two touching 2000 ms video clips with their original sound on. A cut puts b at 2000,
// giving a total of 4000; another transition pulls b back by dur, so 500 ms gives an overlap from
// 1500 to 2000 and a total of 3500. The dur passed with a cut is stored but does not move b.
GvTimeline twoClips(const QString &transition, qint64 dur)
{
    GvTimeline t;
    GvSegment a;
    a.id = QStringLiteral("a");
    a.kind = QStringLiteral("video");
    a.dur = 2000;
    a.orig.on = true;
    GvSegment b = a;
    b.id = QStringLiteral("b");
    b.start = transition == u"cut" ? 2000 : 2000 - dur;
    t.segments = {a, b};
    t.transitions = {GvTransitionSpec{transition, dur}};
    t.total = b.start + b.dur;
    return t;
}

// The comparison is strict, and a NaN on either side makes it false, so a broken calculation
// cannot pass as close enough.
bool near(double a, double b, double eps = 1e-3)
{
    return std::abs(a - b) < eps;
}

} // namespace

// Qt Test runs each slot ending in _data first, then calls its partner once per row. Every slot
// builds its own timeline or segment, so the tests share no state and can run in any order.
class TestGvPlayerMath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The qint64 casts matter: Qt Test checks each value against its column's type, and a bare 0
    // would be an int.
    void fade_data()
    {
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<qint64>("len");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<qint64>("out");
        QTest::addColumn<double>("gain");
        QTest::newRow("start of a fade-in") << qint64(0) << qint64(1000) << qint64(200) << qint64(0) << 0.0;
        QTest::newRow("half way in") << qint64(100) << qint64(1000) << qint64(200) << qint64(0) << 0.5;
        QTest::newRow("end of a fade-out") << qint64(1000) << qint64(1000) << qint64(0) << qint64(200) << 0.0;
        // This row and the next have no fades, so their zero can come only from the position lying
        // outside the clip.
        QTest::newRow("past the end") << qint64(1001) << qint64(1000) << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("before the start") << qint64(-1) << qint64(1000) << qint64(0) << qint64(0) << 0.0;
        QTest::newRow("no fades") << qint64(500) << qint64(1000) << qint64(0) << qint64(0) << 1.0;
        // A 1000 ms fade on a 500 ms clip is shortened to 500, so 250 / 500 gives 0.5; without the
        // limit it would be 0.25.
        QTest::newRow("fade cut to the length") << qint64(250) << qint64(500) << qint64(1000) << qint64(0) << 0.5;
        // At 50 of 100 the fade-in and the fade-out each give 0.5, and their product is 0.25.
        QTest::newRow("both fades multiply") << qint64(50) << qint64(100) << qint64(100) << qint64(100) << 0.25;
    }
    void fade()
    {
        QFETCH(qint64, pos);
        QFETCH(qint64, len);
        QFETCH(qint64, in);
        QFETCH(qint64, out);
        QFETCH(double, gain);
        QVERIFY(near(GvAudioMath::fade(pos, len, in, out), gain, 1e-12));
    }

    void duckAroundALine_data()
    {
        QTest::addColumn<qint64>("t");
        QTest::addColumn<double>("gain");
        // A line from 1000 to 2000 with the standard -10 dB, 120 ms, 300 ms.
        QTest::newRow("120 ms before") << qint64(880) << 1.0;
        // Half of the 120 ms ramp has passed. The floor is 10^(-10/20) = 0.316 and the ramp is
        // linear in gain, not in dB: 1 - 0.5 × 0.684 = 0.658.
        QTest::newRow("60 ms before") << qint64(940) << 0.658;
        QTest::newRow("during") << qint64(1500) << 0.316;
        QTest::newRow("150 ms after") << qint64(2150) << 0.658;
        QTest::newRow("300 ms after") << qint64(2300) << 1.0;
        QTest::newRow("far after") << qint64(5000) << 1.0;
    }
    void duckAroundALine()
    {
        QFETCH(qint64, t);
        QFETCH(double, gain);
        // The two numbers are start and length, so this line ends at 2000.
        const QList<GvVoicePlan> lines{GvVoicePlan{QString(), QString(), 1000, 1000}};
        QVERIFY2(near(GvAudioMath::duck(t, lines, GvDuck{}), gain), qPrintable(QString::number(GvAudioMath::duck(t, lines, GvDuck{}))));
        // Overlapping lines never duck below the floor; no record means no ducking.
        const QList<GvVoicePlan> both{lines.first(), GvVoicePlan{QString(), QString(), 1200, 500}};
        // Only the row at 1500 has both lines sounding; multiplying their gains there would give
        // 0.1, well under the floor of 0.316.
        QVERIFY(GvAudioMath::duck(t, both, GvDuck{}) >= GvAudioMath::duckFloor(-10) - 1e-12);
        QCOMPARE(GvAudioMath::duck(t, lines, std::nullopt), 1.0);
    }

    void musicGain()
    {
        GvTimeline t = twoClips(QStringLiteral("fade"), 500);
        QCOMPARE(GvAudioMath::bgmGain(t, 100), 0.0); // no music
        GvBgmPlan bgm;
        bgm.start = 0;
        bgm.end = 3000;
        bgm.volume = 0.8;
        bgm.fadeIn = 0;
        bgm.fadeOut = 0;
        t.audio.bgm = bgm;
        QCOMPARE(GvAudioMath::bgmGain(t, 100), 0.8);
        // Both fades are 0 here, so the silence comes from the end being exclusive, not from a
        // fade-out.
        QCOMPARE(GvAudioMath::bgmGain(t, 3000), 0.0); // the end is silent
        t.audio.voice = {GvVoicePlan{QString(), QString(), 0, 1000}};
        t.audio.duck = GvDuck{};
        // At 500 the voice line is sounding, so the volume is multiplied by the full duck, giving
        // about 0.253.
        QVERIFY(near(GvAudioMath::bgmGain(t, 500), 0.8 * 0.3162));
    }

    void originalSound()
    {
        GvTimeline t = twoClips(QStringLiteral("fade"), 500); // b starts at 1500
        QCOMPARE(GvAudioMath::originalGain(t, 0, 1000), 1.0);
        // Across the junction the two clips cross-fade.
        QVERIFY(near(GvAudioMath::originalGain(t, 0, 1750), 0.5));
        // 1750 is 250 ms into the 500 ms overlap, so the gains are 0.5 each and add up to 1.
        QVERIFY(near(GvAudioMath::originalGain(t, 1, 1750), 0.5));
        // An index past the last segment gives silence rather than an out-of-range read.
        QCOMPARE(GvAudioMath::originalGain(t, 2, 1750), 0.0);
        t.audio.keepOriginal = false;
        QCOMPARE(GvAudioMath::originalGain(t, 0, 1000), 0.0);

        // All cuts: a hard switch at the junction.
        GvTimeline cuts = twoClips(QStringLiteral("cut"), 0);
        // Segment ranges are half-open: at exactly 2000 the first clip is already silent and the
        // second is at full gain, so no instant has both or neither.
        QCOMPARE(GvAudioMath::originalGain(cuts, 0, 1999), 1.0);
        QCOMPARE(GvAudioMath::originalGain(cuts, 0, 2000), 0.0);
        QCOMPARE(GvAudioMath::originalGain(cuts, 1, 2000), 1.0);
    }

    void coverPlacements_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<std::optional<double>>("pan");
        QTest::addColumn<QRectF>("rect");
        // The 4000 × 3000 picture scales to 2560 × 1920 on a 1080-wide canvas, leaving 1480 to
        // spare. The left edge is -1480 × x, here -740.
        QTest::newRow("centre") << 0.5 << std::optional<double>() << QRectF(QPointF(-740, 0), QPointF(1820, 1920));
        QTest::newRow("left edge") << 0.0 << std::optional<double>() << QRectF(QPointF(0, 0), QPointF(2560, 1920));
        QTest::newRow("right edge") << 1.0 << std::optional<double>() << QRectF(QPointF(-1480, 0), QPointF(1080, 1920));
        // Panning enlarges the picture by about 12%, to 2867 × 2150, leaving 1787 to spare across.
        // The move runs from the centre towards x, so with x at 0.5 the progress of 0.7 changes
        // nothing and left stays at -893.5.
        QTest::newRow("pan, centre") << 0.5 << std::optional<double>(0.7)
                                     << QRectF(QPointF(-893.5, -115), QPointF(1973.5, 2035));
        // Half way from 0.5 to 1 is 0.75, and 1787 × 0.75 = 1340.25.
        QTest::newRow("pan to the right half way") << 1.0 << std::optional<double>(0.5)
                                                   << QRectF(QPointF(-1340.25, -115), QPointF(1526.75, 2035));
    }
    void coverPlacements()
    {
        QFETCH(double, x);
        QFETCH(std::optional<double>, pan);
        QFETCH(QRectF, rect);
        // Source height comes before width: 3000 is the height and 4000 the width.
        const GvPlacement p = GvFraming::cover(1920, pan, 1, x, 0.5, 3000, 4000, 1);
        QCOMPARE(p.rect, rect);
        QVERIFY(!p.blur);
    }

    // A sliver the facts size 1 × 10^9 covers the canvas 10^12 pixels tall: the placement keeps
    // that height (it overflowed an int and came out upside down).
    void coverOfASliver()
    {
        const GvPlacement p = GvFraming::cover(1920, std::nullopt, 1, 0.5, 0.5, 1e9, 1, 1);
        QCOMPARE(p.rect, QRectF(QPointF(0, -539999999040.0), QPointF(1080, 540000000960.0)));
        // QSize holds ints, so the height is capped at the int maximum here, while the QRectF
        // above keeps the full value in doubles.
        QCOMPARE(GvFraming::coverSize(1920, false, 1, 1e9, 1), QSize(1080, std::numeric_limits<int>::max()));
    }

    void containAndPlace()
    {
        GvPlacement p = GvFraming::contain(1920, 3000, 4000);
        QCOMPARE(p.rect, QRectF(QPointF(0, 555), QPointF(1080, 1365)));
        // The blurred backdrop uses the same rectangle as the centred cover placement, filling the
        // bands above and below the 810-pixel-high picture.
        QCOMPARE(*p.blur, QRectF(QPointF(-740, 0), QPointF(1820, 1920)));
        p = GvFraming::contain(1920, 1920, 1080);
        QCOMPARE(p.rect, QRectF(0, 0, 1080, 1920));
        QCOMPARE(*p.blur, QRectF(0, 0, 1080, 1920));

        // A video never pans; a photo does, and a segment of no length sits at its end.
        GvSegment seg;
        seg.kind = QStringLiteral("video");
        seg.dur = 4000;
        seg.frame.motion = QStringLiteral("pan");
        seg.frame.x = 1;
        seg.frame.y = 0.5;
        QCOMPARE(GvFraming::place(seg, 1920, 2000, 3000, 4000).rect.left(), -1480.0);
        seg.kind = QStringLiteral("photo");
        // 2000 of 4000 ms is a progress of 0.5, so this matches the half-way pan row above.
        QCOMPARE(GvFraming::place(seg, 1920, 2000, 3000, 4000).rect.left(), -1340.25);
        QCOMPARE(GvFraming::panProgress(0, 0), 1.0);
        seg.frame.fit = QStringLiteral("whatever");
        // An unknown fit falls back to contain, recognised by its blur rectangle, which cover
        // leaves empty.
        QVERIFY(GvFraming::place(seg, 1920, 0, 3000, 4000).blur);
    }

    void looks()
    {
        // Progress runs from 1, all first clip, down to 0, all second. std::get throws if the look
        // yields another alternative, so it checks the kind too. The three weights add up to 1.
        const auto mix = std::get<GvXfadeMix>(GvXfade::look(QStringLiteral("fadeblack"), 1920, 0.5));
        QCOMPARE(mix.a, 0.0);
        QCOMPARE(mix.b, 0.341796875);
        QCOMPARE(mix.bg, 0.658203125);
        QCOMPARE(*mix.bgLuma, 0);
        const auto white = std::get<GvXfadeMix>(GvXfade::look(QStringLiteral("fadewhite"), 1920, 0.5));
        // The expected channels exceed 255, so clamping inside bgRgb would break this check.
        QVERIFY(near(white.bgRgb()[0], 276.49, 0.01) && near(white.bgRgb()[1], 279.03, 0.01));

        QCOMPARE(std::get<GvXfadeWipe>(GvXfade::look(QStringLiteral("wipeleft"), 1920, 1)).split, 1080);
        // The split ends at 1, not 0, even when progress has run out.
        QCOMPARE(std::get<GvXfadeWipe>(GvXfade::look(QStringLiteral("wipeleft"), 1920, 0)).split, 1);

        const auto s1 = std::get<GvXfadeSlide>(GvXfade::look(QStringLiteral("slideleft"), 1920, 1));
        // The clips stay exactly one canvas width, 1080, apart at both ends of the slide.
        QCOMPARE(std::tuple(s1.ax, s1.bx), std::tuple(0, 1080));
        const auto s0 = std::get<GvXfadeSlide>(GvXfade::look(QStringLiteral("slideleft"), 1920, 0));
        QCOMPARE(std::tuple(s0.ax, s0.bx), std::tuple(-1080, 0));

        const auto open = std::get<GvXfadeRadial>(GvXfade::look(QStringLiteral("circleopen"), 1920, 1));
        // At either end of the transition the gradient is flat and needs just two stops; the soft
        // edge in between takes more than 40.
        QCOMPARE(open.gradient().second, QList<double>({0, 1}));
        QCOMPARE(open.gradient().first, QList<double>({1, 1}));
        const auto closed = std::get<GvXfadeRadial>(GvXfade::look(QStringLiteral("circleopen"), 1920, 0));
        QCOMPARE(closed.gradient().first, QList<double>({0, 0}));
        const auto mid = std::get<GvXfadeRadial>(GvXfade::look(QStringLiteral("circleopen"), 1920, 0.5));
        QVERIFY(mid.gradient().second.size() > 40);
        // The radius is half the canvas diagonal, about 1101, which reaches the corners from the
        // centre.
        QVERIFY(near(mid.radius(), std::sqrt(960.0 * 960 + 540 * 540)));

        // At 0.6 the mix is still fully 1, so the blend starts later than the transition itself.
        QCOMPARE(std::get<GvXfadeZoom>(GvXfade::look(QStringLiteral("zoomin"), 1920, 0.6)).mix, 1.0);
        // An unknown name falls back to a plain cross-fade with no background colour.
        const auto other = std::get<GvXfadeMix>(GvXfade::look(QStringLiteral("spin"), 1920, 0.25));
        QCOMPARE(std::tuple(other.a, other.b, other.bgLuma.has_value()), std::tuple(0.25, 0.75, false));
        QCOMPARE(GvXfade::ffmpegName(QStringLiteral("cut")), QStringLiteral("fade"));
        // With no duration there is nothing to divide by: progress is 1 before the start and 0
        // from the start on.
        QCOMPARE(GvXfade::progressAt(10, 20, 0), 1.0);
        QCOMPARE(GvXfade::progressAt(20, 20, 0), 0.0);
        // 250 of 500 ms have passed since the start at 20, so progress is 1 - 0.5.
        QCOMPARE(GvXfade::progressAt(270, 20, 500), 0.5);
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file rather
// than a header.
MEWSTEAD_TEST(TestGvPlayerMath)
#include "test_gv_player_math.moc"
