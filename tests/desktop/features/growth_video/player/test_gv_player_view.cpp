// The player view over the player on fake engines and the facts' media source
// with a network picture loader that answers on the next turn: decode edges,
// pictures loaded ahead, learnt sizes, the frame's pixels (screenshots of a
// photo, a blurred contain, the film grade and every look), and the real
// engine over the media module on a VP8 WebM clip ffmpeg writes.

#include "desktop/app/system/media_engine.h"
#include "desktop/features/growth_video/player/gv_module_engine.h"
#include "desktop/features/growth_video/player/gv_player_view.h"
#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_player.h"
#include "tests/shared/gv/gv_player_rig.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace gvtest;

namespace {

// Media of known colours and sizes: "https://cdn.test/<key>" answers a picture of the size and
// colour given for the key, or nothing when it has none.
struct Pictures {
    // Keyed by the last section of the address, so a thumbnail has an entry of its own under
    // "<key>_t". A missing key stands for a picture that cannot be loaded.
    QHash<QString, std::pair<QSize, QColor>> of;
    // Each request in order with the box it named, including those that are answered with no
    // picture.
    QList<std::pair<QString, QSize>> asked;

    // The returned function keeps a pointer to this object, so the object must outlive the media
    // source that calls it and must not be moved.
    GvFactsMediaSource::NetworkImages loader()
    {
        return [this](const QString &url, QSize box, QObject *context, std::function<void(const QImage &)> done) {
            // The box is only recorded. The answer comes at the picture's full size, so tests
            // check the decode edge here and not on the image.
            asked.append({url.section(u'/', -1), box});
            // The table is read at request time, so a test can still remove an entry after the
            // source is built. An unknown key leaves the image null.
            const auto it = of.constFind(url.section(u'/', -1));
            QImage image;
            if (it != of.cend()) {
                image = QImage(it->first, QImage::Format_RGB32);
                image.fill(it->second);
            }
            // Answering from a zero timer means the caller never gets its picture inside the call
            // that asked for it. With `context` as receiver, the answer is dropped if that object
            // is gone by then.
            QTimer::singleShot(0, context, [done, image] { done(image); });
        };
    }
    // Matches the whole key, so asking for "v2" does not count requests for "v2_t".
    int askedFor(const QString &key) const
    {
        int n = 0;
        for (const auto &a : asked)
            n += a.first == key;
        return n;
    }
};

// Without a size, width and height keep their defaults, which is how a test makes an asset whose
// size has to be learnt from its picture.
GrowthSegInfo material(const QString &key, const QString &kind, std::optional<QSize> size)
{
    GrowthSegInfo i;
    i.key = key;
    i.kind = kind;
    i.url = QStringLiteral("https://cdn.test/") + key;
    i.thumbUrl = QStringLiteral("https://cdn.test/") + key + QStringLiteral("_t");
    i.duration = 10;
    if (size) {
        i.width = size->width();
        i.height = size->height();
    }
    return i;
}

// The asset is set to the key, so one string names the material, the segment's asset, the sizes
// asked of the player and the entry in `Pictures`. Start and duration are in milliseconds.
GvSegment segOf(const QString &key, const QString &kind, qint64 start, qint64 dur)
{
    GvSegment s = seg(key, kind, start, dur);
    s.asset = key;
    return s;
}

// Member order matters. The player holds a raw pointer to the source, the view holds raw pointers
// to both, and the source's loader points at `pictures`; destruction in reverse order takes each
// user down before what it uses.
struct ViewRig {
    Pictures pictures;
    GrowthDraft draft;
    std::unique_ptr<GvFactsMediaSource> source;
    FakeEngineHub hub;
    HandTicker *ticker = nullptr;
    std::unique_ptr<GvPlayer> player;
    std::unique_ptr<GvPlayerView> view;

    // Call it before `make`, which builds the facts from the draft. An asset without a known size
    // still gets a real picture of 1000 × 2000, so there is something to learn.
    void add(const QString &key, const QString &kind, std::optional<QSize> size, QColor colour)
    {
        draft.segments.append(material(key, kind, size));
        pictures.of.insert(key, {size.value_or(QSize(1000, 2000)), colour});
        // The thumbnail has half the brightness of the full picture, so a pixel tells which of the
        // two was drawn.
        pictures.of.insert(key + QStringLiteral("_t"), {QSize(90, 160), colour.darker(200)});
    }
    // Builds source, player and view in the order they depend on each other. The view's height
    // follows from its width: on the 1080 × 1920 canvas a width of 270 gives 480, so pixel (135,
    // 240) is the centre.
    GvPlayerView &make(GvTimeline timeline, int width, GvLayerPlan plan = {})
    {
        source = std::make_unique<GvFactsMediaSource>(std::make_shared<GvFacts>(draft), nullptr, pictures.loader());
        player = std::make_unique<GvPlayer>(std::move(plan), source.get(), std::move(timeline), hub.factory(),
                                            handTickers(&ticker));
        view = std::make_unique<GvPlayerView>(player.get(), source.get());
        view->resize(width, view->heightForWidth(width));
        return *view;
    }
    // Renders, lets the pictures arrive, renders again.
    QImage settled(qreal dpr = 1)
    {
        // This first render is made for its requests and its image is thrown away. The loader
        // answers from a zero timer, so the event loop must turn before the second render can draw
        // the pictures.
        view->frameImage(dpr);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        return view->frameImage(dpr);
    }
};

// Compares channel by channel with the tolerance included, and ignores alpha. A tolerance of 0
// asks for the exact colour.
bool near(QRgb a, QColor b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

} // namespace

// Each test builds its own rig or player, so no state passes from one test to the next and they
// can run in any order.
class TestGvPlayerView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The edge is the longer side of the drawn photo times the scale, rounded up to a step of 256
    // and kept between 256 and 4096. The scale is width / 1080 × dpr.
    void decodesPhotosAtTheDrawnSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QString>("fit");
        QTest::addColumn<int>("edge");
        // A 4000 × 3000 photo covers the 1080 × 1920 canvas at 2560 × 1920.
        QTest::newRow("540 at 2: scale 1") << 540 << 2.0 << "cover" << 2560;
        // The scale is 0.25, and 2560 × 0.25 = 640 lies between the steps 512 and 768.
        QTest::newRow("270 at 1: 640 up to 768") << 270 << 1.0 << "cover" << 768;
        // The scale is 2, which would need 5120.
        QTest::newRow("1080 at 2: capped at 4096") << 1080 << 2.0 << "cover" << 4096;
        // Contained it is 1080 × 810.
        QTest::newRow("contain 540 at 2") << 540 << 2.0 << "contain" << 1280;
        // The drawn width is only 100 pixels, below the smallest edge.
        QTest::newRow("contain 100 at 1: at least 256") << 100 << 1.0 << "contain" << 256;
    }
    void decodesPhotosAtTheDrawnSize()
    {
        QFETCH(int, width);
        QFETCH(double, dpr);
        QFETCH(QString, fit);
        QFETCH(int, edge);
        ViewRig rig;
        rig.add("p1", "photo", QSize(4000, 3000), Qt::red);
        GvSegment s = segOf("p1", "photo", 0, 3000);
        s.frame.fit = fit;
        GvPlayerView &view = rig.make(timelineOf({s}), width);
        QCOMPARE(view.scaleAt(dpr), width / 1080.0 * dpr);
        rig.settled(dpr);
        // The two renders in `settled` must share one request, and its box is a square of the edge
        // whatever the photo's aspect.
        QCOMPARE(rig.pictures.askedFor("p1"), 1);
        QCOMPARE(rig.pictures.asked.first().second, QSize(edge, edge));
        // A little narrower stays within the step: the decoded picture is reused.
        view.resize(width - 2, view.heightForWidth(width - 2));
        // For the 270 row, 268 / 1080 × 2560 is about 635, which still rounds up to 768. The other
        // rows stay on their edge in the same way.
        rig.settled(dpr);
        QCOMPARE(rig.pictures.askedFor("p1"), 1);
    }

    void loadsWhatComesWithin1500MsOnce()
    {
        ViewRig rig;
        rig.add("p1", "photo", QSize(1080, 1920), Qt::red);
        rig.add("v2", "video", QSize(1080, 1920), Qt::green);
        rig.add("p3", "photo", QSize(1080, 1920), Qt::blue);
        rig.add("p4", "photo", QSize(1080, 1920), Qt::yellow);
        GvSegment card = segOf("c0", "card", 4500, 1000);
        card.color = QStringLiteral("#1A2B3C");
        // The uneven lengths put the starts at 0, 1500, 3001 and 4500, so that the limit of 1500
        // ms can be tested from both sides to the millisecond.
        GvPlayerView &view = rig.make(timelineOf({segOf("p1", "photo", 0, 1500), segOf("v2", "video", 1500, 1501),
                                                  segOf("p3", "photo", 3001, 1499), card}),
                                      270);
        rig.settled();
        QCOMPARE(view.precachedCount(), 2); // p1 on screen, v2's thumbnail 1500 ms ahead
        QCOMPARE(rig.pictures.askedFor("v2_t"), 1);
        QCOMPARE(rig.pictures.askedFor("v2"), 0); // a video is never decoded as a still
        QCOMPARE(rig.pictures.askedFor("p3"), 0);
        rig.settled();
        QCOMPARE(view.precachedCount(), 2);
        // The total covers p1 and v2_t. Rendering again at the same position asks for nothing new.
        QCOMPARE(rig.pictures.asked.size(), 2);

        rig.player->seek(1500); // p3 starts 1501 ms later: not yet
        rig.settled();
        QCOMPARE(rig.pictures.askedFor("p3"), 0);
        // p3 now starts exactly 1500 ms later, and the limit itself counts as near enough.
        rig.player->seek(1501);
        rig.settled();
        QCOMPARE(rig.pictures.askedFor("p3"), 1);
        // The count adds up what has been loaded so far: p1 is still in it although the position
        // has moved past it.
        QCOMPARE(view.precachedCount(), 3);
        rig.player->seek(3500); // the card ahead needs no picture
        rig.settled();
        QCOMPARE(view.precachedCount(), 3);
    }

    void learnsSizesTheSourceDoesNotKnow_data()
    {
        QTest::addColumn<bool>("decodes");
        QTest::newRow("decoded") << true;
        QTest::newRow("cannot be decoded") << false;
    }
    void learnsSizesTheSourceDoesNotKnow()
    {
        QFETCH(bool, decodes);
        ViewRig rig;
        rig.add("p1", "photo", std::nullopt, Qt::red); // 1000 × 2000, the facts give no size
        // Only the full picture is taken away, so the loader answers its request with a null
        // image.
        if (!decodes)
            rig.pictures.of.remove("p1");
        rig.add("p2", "photo", QSize(1080, 1920), Qt::blue);
        GvPlayerView &view = rig.make(timelineOf({segOf("p1", "photo", 0, 1000), segOf("p2", "photo", 1000, 1000)}), 270);
        int changes = 0;
        connect(rig.player.get(), &GvPlayer::changed, &view, [&] { ++changes; });
        const QImage first = rig.settled();
        // The probe is noted in both rows. A picture that cannot be decoded counts as probed too.
        QCOMPARE(view.probedAssets(), QSet<QString>{"p1"});
        if (decodes) {
            QTRY_VERIFY(rig.player->sizeOf("p1"));
            const QSizeF learnt = *rig.player->sizeOf("p1");
            // The test fixes the aspect and not the size in pixels: 1000 / 2000 = 0.5.
            QCOMPARE(learnt.width() / learnt.height(), 0.5);
            QVERIFY(changes > 0);
            // The placement now follows the picture's aspect; no second probe of it.
            rig.settled();
            QCOMPARE(view.probedAssets(), QSet<QString>{"p1"});
            QVERIFY(near(rig.view->frameImage(1).pixel(135, 240), Qt::red, 2));
        } else {
            // Turning the event loop for a while gives a late answer the chance to arrive, so the
            // missing size below means something.
            QTest::qWait(20);
            QVERIFY(!rig.player->sizeOf("p1"));
            // Nothing drawn: the background shows.
            QVERIFY(near(first.pixel(135, 240), QColor(0x11, 0x11, 0x11), 0));
        }
    }

    // Four segments of one second each are visited in turn: contained photo at 0, graded photo at
    // 1500, card at 2500 and video at 3500.
    void paintsTheFrame()
    {
        ViewRig rig;
        rig.add("p1", "photo", QSize(4000, 3000), QColor(200, 40, 40));
        rig.add("v2", "video", QSize(1080, 1920), Qt::green);
        GvSegment contained = segOf("p1", "photo", 0, 1000);
        contained.frame.fit = QStringLiteral("contain");
        GvSegment graded = segOf("p1", "photo", 1000, 1000);
        graded.id = QStringLiteral("g1");
        graded.grade = QStringLiteral("film");
        GvSegment card = segOf("c3", "card", 2000, 1000);
        card.color = QStringLiteral("#1A2B3C");
        GvPlayerView &view = rig.make(
            timelineOf({contained, graded, card, segOf("v2", "video", 3000, 1000)}), 270);
        // The film's own layers on top: here a white corner of 108 × 192 canvas pixels.
        GvLayer global;
        global.id = QStringLiteral("g");
        // The painter works in canvas pixels. At 270 wide the scale is 0.25, so the corner covers
        // 27 × 48 pixels of the view: (5, 5) is inside it and the centre is not.
        view.setOverlay([](QPainter &p, QSizeF, const QList<GvLayer> &, qint64) {
            p.fillRect(QRectF(0, 0, 108, 192), Qt::white);
        });
        GvLayerPlan plan;
        plan.layers = {global};
        rig.player->update(rig.player->timeline(), plan);
        const QString shots = mewstead::test::screenshotDir(QStringLiteral("growth_video"));

        QImage f = rig.settled();
        QVERIFY(f.save(shots + QStringLiteral("/player_contain.png")));
        QVERIFY(near(f.pixel(5, 5), Qt::white, 0));
        QVERIFY(near(f.pixel(135, 240), QColor(200, 40, 40), 2));
        // Above and below the contained photo: its blurred copy, darkened by the grade.
        const QRgb behind = f.pixel(135, 100);
        // The contained photo is 270 × 202.5 here and spans y from about 139 to 341, so y = 100
        // shows what lies behind it. Red below 200 proves the darkening, and red above 120 proves
        // it is not the plain background.
        QVERIFY(qRed(behind) > 120 && qRed(behind) < 200);
        QVERIFY(qGreen(behind) < 60);

        rig.player->seek(1500);
        f = rig.settled();
        QVERIFY(f.save(shots + QStringLiteral("/player_film.png")));
        // The expected colour is computed by putting one pixel through the same film maths, so the
        // test checks that the view applies the grade and does not pin the grade's own numbers.
        QImage expected(1, 1, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(200, 40, 40));
        GvColorMath::apply(expected, GvColorMath::film());
        QVERIFY(near(f.pixel(135, 240), expected.pixel(0, 0), 2));

        rig.player->seek(2500);
        f = rig.settled();
        // An exact comparison that includes alpha: the card's colour must arrive opaque and
        // ungraded.
        QCOMPARE(f.pixel(135, 240), qRgb(0x1A, 0x2B, 0x3C));

        // A video shows its thumbnail until its engine has a picture.
        rig.player->seek(3500);
        f = rig.settled();
        QVERIFY(near(f.pixel(135, 240), QColor(Qt::green).darker(200), 2));
        // Seeking into the video has already created its engine, although that engine has reported
        // nothing yet.
        FakeEngine *engine = rig.hub.of("v2");
        QVERIFY(engine);
        // The picture is in place before the engine reports ready and its seeks land, so the frame
        // rendered after that can already use it. Magenta occurs nowhere else in this test.
        engine->picture = QImage(64, 64, QImage::Format_RGB32);
        engine->picture.fill(Qt::magenta);
        engine->ready(10000, QSize(1080, 1920));
        engine->landSeeks();
        QVERIFY(rig.player->videoFor("v2"));
        f = rig.settled();
        QVERIFY(near(f.pixel(135, 240), Qt::magenta, 2));
        QVERIFY(f.save(shots + QStringLiteral("/player_video.png")));
    }

    void showsEveryLook_data()
    {
        QTest::addColumn<QString>("type");
        for (const char *t : {"fade", "fadeblack", "wipeleft", "slideleft", "circleopen", "zoomin"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void showsEveryLook()
    {
        QFETCH(QString, type);
        ViewRig rig;
        rig.add("p1", "photo", QSize(1080, 1920), QColor(220, 60, 40));
        rig.add("p2", "photo", QSize(1080, 1920), QColor(40, 90, 220));
        // p1 runs from 0 to 2000 and p2 from 1000 to 3000; the shared second is where the
        // transition plays.
        GvTimeline t = timelineOf({segOf("p1", "photo", 0, 2000), segOf("p2", "photo", 1000, 2000)});
        t.transitions = {GvTransitionSpec{type, 1000}};
        rig.make(t, 270);
        rig.player->seek(1750); // a quarter of the way back from B to A
        const QImage f = rig.settled();
        QVERIFY(f.save(mewstead::test::screenshotDir(QStringLiteral("growth_video")) + QStringLiteral("/player_look_") +
                       type + QStringLiteral(".png")));
        // The frame is neither picture alone.
        QSet<QRgb> colours;
        // Every eighth pixel both ways gives 60 × 34 samples of the 270 × 480 frame, enough to
        // meet both sides of a wipe or a circle.
        for (int y = 0; y < f.height(); y += 8)
            for (int x = 0; x < f.width(); x += 8)
                colours.insert(f.pixel(x, y));
        // Looks that divide the frame pass by showing several colours. An even blend such as a
        // fade may give just one, which then has to differ from both pictures.
        QVERIFY(colours.size() > 1 || (!near(*colours.begin(), QColor(220, 60, 40), 4) &&
                                       !near(*colours.begin(), QColor(40, 90, 220), 4)));
    }

    // The view paints each frame over the images of the last one: every frame shows what a view
    // that never painted shows, and a frame a caller holds is never painted over.
    void paintsEachFrameAfresh()
    {
        ViewRig rig;
        rig.add("p1", "photo", QSize(1080, 1920), QColor(220, 60, 40));
        rig.add("p2", "photo", QSize(4000, 3000), QColor(40, 90, 220));
        rig.add("p3", "photo", QSize(1080, 1920), Qt::green);
        rig.pictures.of.remove("p3"); // draws nothing: the background shows
        GvSegment contained = segOf("p2", "photo", 1000, 2000);
        contained.frame.fit = QStringLiteral("contain");
        GvTimeline t = timelineOf({segOf("p1", "photo", 0, 2000), contained, segOf("p3", "photo", 3000, 1000)});
        t.transitions = {GvTransitionSpec{QStringLiteral("wipeleft"), 1000}, GvTransitionSpec{}};
        GvPlayerView &view = rig.make(t, 270);
        // The order matters: 3500, where no picture is drawn, comes after other frames, once
        // straight after the full photo at 500, so anything left over from the last frame would
        // show. 1500 and 1250 lie inside the wipe.
        const QList<qint64> times{1500, 2500, 3500, 500, 3500, 1250};
        // This first pass loads the pictures. The second pass never waits for the event loop, so a
        // picture not loaded by now would be missing from its frames.
        for (qint64 at : times) {
            rig.player->seek(at);
            rig.settled();
        }
        rig.player->seek(times.first());
        const QImage held = view.frameImage(1);
        // `copy` duplicates the pixels, whereas a plain assignment would share them with `held`
        // and could not reveal a change.
        const QImage heldCopy = held.copy();
        for (qint64 at : times) {
            rig.player->seek(at);
            // `grab` goes through the widget's own painting. The result is converted because
            // images of different pixel formats do not compare equal.
            const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // A new view for each position has no earlier frame to paint over, yet it shares the
            // player and source, so position and pictures are the same.
            GvPlayerView fresh(rig.player.get(), rig.source.get());
            fresh.resize(view.size());
            QCOMPARE(shown, fresh.frameImage(1));
        }
        QCOMPARE(held, heldCopy);
    }

    void playsOnlyWebAddressesAndCachedFiles_data()
    {
        // In `plays`, an empty string means the address is refused, and "file:" is followed by a
        // name inside the cache folder.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("local"); // relative to the cache folder; "/" starts an absolute path
        QTest::addColumn<QString>("plays");
        QTest::newRow("https") << "https://cdn.test/v.mp4" << "" << "https://cdn.test/v.mp4";
        QTest::newRow("http") << "http://cdn.test/v.mp4" << "" << "http://cdn.test/v.mp4";
        QTest::newRow("file address") << "file:///etc/passwd" << "" << "";
        QTest::newRow("no host") << "https:///v.mp4" << "" << "";
        // A file in the cache is preferred to the web address, though that address could be played
        // too.
        QTest::newRow("cached file") << "https://cdn.test/v.mp4" << "v.mp4" << "file:v.mp4";
        // In this row and the next two the web address is fine but the local path is not, and the
        // answer is nothing: a refused local path does not fall back to the web.
        QTest::newRow("out by ..") << "https://cdn.test/v.mp4" << "../outside.mp4" << "";
        QTest::newRow("elsewhere") << "https://cdn.test/v.mp4" << "/etc/hostname" << "";
        QTest::newRow("missing file") << "https://cdn.test/v.mp4" << "gone.mp4" << "";
    }
    void playsOnlyWebAddressesAndCachedFiles()
    {
        QFETCH(QString, url);
        QFETCH(QString, local);
        QFETCH(QString, plays);
        QTemporaryDir root;
        // The cache is a folder inside the temporary one, so "../outside.mp4" leads to a file that
        // does exist. Its refusal is then due to where it lies and not to its absence.
        QVERIFY(QDir(root.path()).mkdir("cache"));
        const QString cache = root.path() + QStringLiteral("/cache");
        // The files stay empty, since only their paths matter here.
        for (const QString &name : QStringList{cache + "/v.mp4", root.path() + "/outside.mp4"}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        GvMediaRef ref{"v", "video", url, std::nullopt};
        if (!local.isEmpty())
            ref.localPath = local.startsWith(u'/') ? local : cache + u'/' + local;
        const std::optional<QUrl> got = gvEngineSource(ref, cache);
        if (plays.isEmpty()) {
            QVERIFY(!got);
        } else if (plays.startsWith("file:")) {
            QVERIFY(got);
            // The canonical path is compared because the temporary folder may itself be reached
            // through a link. `mid(5)` cuts off "file:".
            QCOMPARE(got->toLocalFile(), QFileInfo(cache + u'/' + plays.mid(5)).canonicalFilePath());
        } else {
            QCOMPARE(got, std::optional<QUrl>(QUrl(plays)));
        }
        // Without a cache folder no local file plays.
        if (ref.localPath)
            QVERIFY(!gvEngineSource(ref, std::nullopt));
    }

    // The real engine over the media module, through the player and the view.
    void playsAVp8ClipThroughTheMediaModule()
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed (scripts/setup installs it)");
        if (!mediaengine::module())
            QSKIP(qPrintable(QStringLiteral("the media module cannot be loaded: ") + mediaengine::loadError()));
        QTemporaryDir cache;
        const QString clip = cache.path() + QStringLiteral("/clip.webm");
        QProcess make;
        // Two seconds of one flat colour. 160 × 284 is close to the canvas's 9:16, and both sides
        // are even, as yuv420p needs for its halved colour planes.
        make.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "color=c=0x2040E0:s=160x284:r=30:d=2", "-c:v",
                            "libvpx", "-b:v", "400k", "-pix_fmt", "yuv420p", "-y", clip});
        // A process that does not start or finish fails the test, while one that ends with an
        // error, for example for want of libvpx, only skips it.
        QVERIFY(make.waitForFinished(60000));
        if (make.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("ffmpeg cannot write VP8: ") + make.readAllStandardError()));

        const GvMediaRef ref{"v1", "video", "https://cdn.test/v1", clip};
        {
            GvModuleEngine engine(ref, cache.path());
            // The optional tells "not answered yet" from an empty string, which means success.
            // `seek` below works the same way.
            std::optional<QString> init;
            engine.initialize([&](const QString &error) { init = error; });
            QTRY_VERIFY_WITH_TIMEOUT(init.has_value(), 20000);
            if (!init->isEmpty())
                QSKIP(qPrintable(QStringLiteral("the backend cannot play VP8 in WebM: ") + *init));
            QTRY_VERIFY_WITH_TIMEOUT(engine.durationMs() > 0, 5000);
            // The container may round the length to whole frames, so 100 ms either way is
            // accepted.
            QVERIFY(qAbs(engine.durationMs() - 2000) <= 100);
            QTRY_COMPARE_WITH_TIMEOUT(engine.naturalSize(), QSize(160, 284), 5000);
            std::optional<QString> seek;
            engine.seekTo(1000, [&](const QString &error) { seek = error; });
            QTRY_VERIFY_WITH_TIMEOUT(seek.has_value(), 5000);
            QCOMPARE(*seek, QString());
            QTRY_VERIFY_WITH_TIMEOUT(!engine.frame().isNull(), 5000);
            // Nothing is called once it is disposed.
            bool late = false;
            // The engine is disposed before the event loop turns again, so an answer to `play`
            // would have to come late, during the wait.
            engine.play([&](const QString &) { late = true; });
            engine.dispose();
            QTest::qWait(50);
            QVERIFY(!late);
        }

        // The second half repeats the clip through player and view, with a source that supplies
        // the file, length and size directly.
        FakeSource source;
        source.localFiles.insert("v1", clip);
        source.durations.insert("v1", 2000);
        source.sizes.insert("v1", QSizeF(160, 284));
        const QString folder = cache.path();
        GvPlayer player({}, &source, timelineOf({segOf("v1", "video", 0, 2000)}),
                        [folder](const GvMediaRef &r) -> std::unique_ptr<GvMediaEngine> {
                            // The folder is captured by value, so the factory does not depend on a
                            // local variable whenever the player calls it.
                            return std::make_unique<GvModuleEngine>(r, folder);
                        });
        GvPlayerView view(&player, &source);
        view.resize(270, view.heightForWidth(270));
        player.seek(500);
        // The clip's blue fills the frame once the engine has shown its picture.
        QTRY_VERIFY_WITH_TIMEOUT(player.videoFor("v1"), 20000);
        // Lossy coding and the conversion from YUV shift the colour, hence the wide tolerance of
        // 24 per channel.
        QTRY_VERIFY_WITH_TIMEOUT(near(view.frameImage(1).pixel(135, 240), QColor(0x20, 0x40, 0xE0), 24), 5000);
        player.play();
        // Playback starts from 500, so passing 700 shows that the position really advances.
        QTRY_VERIFY_WITH_TIMEOUT(player.ms() > 700, 5000);
        // The player is disposed while the view, the source and the clip's folder still exist; the
        // destructors then run view first, player next, source after it.
        player.dispose();
    }
};

MEWSTEAD_TEST(TestGvPlayerView)
#include "test_gv_player_view.moc"
