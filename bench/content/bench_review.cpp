// The review desk's hot paths:
// 1. The stage: a 1080×1920 frame painted into a 340×604 box with the blurred
//    backdrop and the captions of each style, per frame, as a ratio of a plain
//    scaled drawImage of the same frame into the same box.
// 2. The timeline at 12, 120 and 1,200 shots: the layout and a repaint (the visible
//    part of the canvas, 1,000 px wide), per shot; one move of a duration drag at
//    120 and 1,200 shots (the edit, the relayout and the repaint).
// 3. Memory and threads after playing 10 and 30 real clips through the media module,
//    per opened player (skipped without ffmpeg or the module).
//
//   build/bench/bench_review [rounds]

#include "bench/bench_timing.h"
#include "desktop/app/system/media_engine.h"
#include "desktop/features/content/review/caption_paint.h"
#include "desktop/features/content/review/creation_timeline.h"
#include "desktop/features/content/review/review_pane.h"
#include "desktop/features/content/review/review_player.h"
#include "tests/desktop/features/content/review_fakes.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

using namespace reviewfakes;

namespace {

// The picture is set by the bench and handed back as it is, so no decoding falls inside the
// measured time.
class FramedHandle : public FakeHandle {
public:
    QImage picture;
    QImage frame() const override { return picture; }
};

QImage testFrame()
{
    QImage img(1080, 1920, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 1080, 1920);
    g.setColorAt(0, QColor(200, 140, 90));
    g.setColorAt(1, QColor(40, 60, 110));
    p.fillRect(img.rect(), g);
    // The remainders keep all forty blocks inside the frame: the left edge is at most 999 and the
    // top at most 1799, so an 80×120 block ends within 1080×1920. Block 11, for example, lands at
    // (67, 521) with hue 47.
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect((i * 97) % 1000, (i * 211) % 1800, 80, 120), QColor::fromHsv((i * 37) % 360, 160, 220));
    return img;
}

void stageBench(int rounds)
{
    const QImage frame = testFrame();
    const QSize box(340, 604);
    QImage out(box, QImage::Format_ARGB32_Premultiplied);
    // This median is the divisor of every "x plain" figure below, the captions' included, so it is
    // taken first and into a box of the same size.
    const double plain = bench::medianNs(rounds, [&] {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(box)), frame);
    });
    std::printf("stage, 1080x1920 into 340x604: plain scaled drawImage %.3f ms\n", plain / 1e6);
    for (const QString &style : {QStringLiteral("none"), QStringLiteral("karaoke"), QStringLiteral("stroke"),
                                 QStringLiteral("bar"), QStringLiteral("minimal")}) {
        // The fakes and the editor are declared before the player and the pane, so they are
        // destroyed after them. The player's document source is made from a bare pointer to the
        // editor, which therefore has to live longer.
        FakeMedia media;
        auto h = std::make_shared<FramedHandle>();
        h->len = 3000;
        h->picture = frame;
        media.handles.insert(clipUrl(1), h);
        Clips clips;
        clips.with->insert(1);
        EdlDoc d = docOf({{1, 3000, true, QStringLiteral("今天阳光正好,小橘在窗台上伸了一个大大的懒腰")}});
        d.captionStyle = style;
        auto editor = editorOf(std::move(d));
        ReviewPlayerSeams seams;
        seams.open = media.opener();
        seams.driver = [] { return std::make_unique<IdleDriver>(); };
        ReviewPlayerController player(clips.lookup(), EditorControllerDocSource::asDocSource(editor.get()), seams);
        (void)QCoro::waitFor(player.ensureBooted());
        ReviewPlayerPane pane(&player, {});
        pane.resize(420, 760);
        pane.show();
        QWidget *stage = pane.stage();
        // The stage is pinned to the box whatever the pane's own layout would give it, so it fills
        // as many pixels as the plain drawImage did. The events processed next let pending layout
        // and show work finish outside the measurement.
        stage->setFixedSize(box);
        QApplication::processEvents();
        QImage target(box, QImage::Format_ARGB32_Premultiplied);
        // Each frame paints a new picture; the backdrop is blurred again a few times a second.
        const double t = bench::medianNs(rounds, [&] {
            h->pos += 40;
            stage->render(&target);
        });
        std::printf("  stage frame, caption \"%s\": %.3f ms (%.1fx plain)\n", qPrintable(style), t / 1e6, t / plain);
        player.dispose();
    }
    // The stroke captions alone: from the cached image, and drawn as outlines each frame (a
    // painter scaled by a hair takes that road), as every frame did before the cache.
    const QString line = QStringLiteral("今天阳光正好,小橘在窗台上伸了一个大大的懒腰");
    const QRectF stageRect(QPointF(0, 0), QSizeF(box));
    for (const bool outlines : {false, true}) {
        const double t = bench::medianNs(rounds, [&] {
            // A fresh painter each round starts unscaled. On a kept one the tiny factor would
            // multiply up from round to round.
            QPainter p(&out);
            if (outlines)
                p.scale(1.000001, 1.000001);
            review::paintCaptions(p, stageRect, line, QStringLiteral("stroke"), 0, 3000);
        });
        std::printf("  stroke captions alone, %s: %.3f ms (%.1fx plain)\n",
                    outlines ? "outlines stroked each frame" : "from the cached image", t / 1e6, t / plain);
    }
}

EdlDoc shotsDoc(int n)
{
    QList<ShotSpec> specs;
    // Lengths run through a cycle of five, 2200, 2900, 3600, 4300 and 1500, so neighbouring blocks
    // differ in width, and the number in each line makes its text different too.
    for (int i = 1; i <= n; ++i)
        specs.append({i, 1500 + (i % 5) * 700, false, QStringLiteral("第%1镜的台词,慢慢说").arg(i)});
    return docOf(specs);
}

void timelineBench(int rounds)
{
    for (int n : {12, 120, 1200}) {
        auto editor = editorOf(shotsDoc(n));
        // The view is given only pointers to the selection and the editor, so both are declared
        // before it and outlive it.
        ShotSelection selection;
        TimelineInputs in;
        in.editor = editor.get();
        // No shot has a clip here, so the figures cover blocks without footage.
        in.clipOf = [](qint64) -> std::optional<QJsonObject> { return std::nullopt; };
        in.selection = &selection;
        CreationTimeline view(std::move(in));
        view.resize(1000, 420);
        view.show();
        (void)QTest::qWaitForWindowExposed(&view);
        double fit = 0;
        const double layout = bench::medianNs(rounds, [&] {
            (void)timeline::layout(editor->doc(), 900, std::nullopt, &fit);
        });
        // repaint() paints before it returns. update() would only post a request, and the loop
        // would time next to nothing.
        const double paint = bench::medianNs(rounds, [&] { view.canvas()->repaint(); });
        // The medians are in nanoseconds: 1,200,000 ns at 1,200 shots prints as 1.200 ms and 1.00
        // us per shot.
        std::printf("timeline, %3d shots: layout %.3f ms (%.2f us per shot), repaint %.3f ms (%.2f us per shot)\n", n,
                    layout / 1e6, layout / 1e3 / n, paint / 1e6, paint / 1e3 / n);
        // A duration drag on the first block's right edge: each move is one live edit.
        QWidget *canvas = view.canvas();
        // The segment is copied, and the press point is worked out from it once, before any edit
        // moves the block's edge. The point lies 4 px inside the right edge; from then on only the
        // pointer's own steps move it.
        const TimelineSeg s = view.segs()[0];
        const int y = int(timeline::kLaneTop + 30);
        QPoint at(int(s.left + s.width - 4), y);
        QTest::mousePress(canvas, Qt::LeftButton, {}, at);
        int step = 0;
        const double move = bench::medianNs(rounds, [&] {
            // The steps alternate +4 and -3, so the pointer moves on every round and each event
            // carries a new position, yet it drifts only 1 px per two moves: 200 moves end 100 px
            // to the right.
            at.rx() += (step++ % 2) ? -3 : 4;
            // A move event names no button as its cause but lists the left one as held, which is
            // how Qt describes a drag. sendEvent() runs the handler at once, so the edit is inside
            // the measured time.
            QMouseEvent e(QEvent::MouseMove, at, canvas->mapTo(canvas->window(), at), canvas->mapToGlobal(at),
                          Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(canvas, &e);
            canvas->repaint();
        });
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
        std::printf("  duration drag: %.3f ms per move (%.2f us per shot)\n", move / 1e6, move / 1e3 / n);
    }
}

// Reads one number from Linux's status listing of this process. The name must include its colon:
// with "VmRSS:" the line "VmRSS:   51200 kB" gives 51200, in kB, while "Threads:" gives a plain
// count. The result is -1 if the file can't be opened or has no such line.
qint64 statusField(const char *name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').first().toLongLong();
    return -1;
}

void playersBench()
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        std::printf("players: skipped, ffmpeg is not installed\n");
        return;
    }
    if (!mediaengine::module()) {
        std::printf("players: skipped, no media module: %s\n", qPrintable(mediaengine::loadError()));
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.webm"));
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=360x640:rate=25:duration=1",
                                        "-c:v", "libvpx", "-b:v", "400k", "-pix_fmt", "yuv420p", path});
    // A timeout, a failed start and a non-zero exit, such as from an ffmpeg built without this
    // encoder, all end in the skip.
    if (!ff.waitForFinished(60000) || ff.exitCode() != 0) {
        std::printf("players: skipped, ffmpeg wrote no clip\n");
        return;
    }
    const QString url = QUrl::fromLocalFile(path).toString();
    for (int n : {10, 30}) {
        // The baseline is read anew for each size, before the editor and player exist, so whatever
        // the run of 10 leaves in the process is not charged to the run of 30.
        const qint64 rss0 = statusField("VmRSS:"), threads0 = statusField("Threads:");
        QList<ShotSpec> specs;
        for (int i = 1; i <= n; ++i)
            specs.append({i, 300, true});
        auto editor = editorOf(docOf(specs));
        ReviewPlayerSeams seams;
        seams.open = [](QString u) { return openMediaAt(u); };
        // The player is on the heap so that it can be destroyed before the last reading, while the
        // editor is still alive. Its lookup ignores the shot's id and answers with the same file
        // every time, so one encoded clip serves both sizes.
        auto player = std::make_unique<ReviewPlayerController>(
            [url](qint64) -> std::optional<QJsonObject> {
                return QJsonObject{{QStringLiteral("raw_url"), url}};
            },
            EditorControllerDocSource::asDocSource(editor.get()), seams);
        (void)QCoro::waitFor(player->ensureBooted());
        (void)QCoro::waitFor(player->play());
        // qWaitFor keeps the event loop turning while it waits, which playback needs. If the end
        // is not reached in two minutes the whole function returns, so a larger size still to come
        // is not run.
        if (!QTest::qWaitFor([&] { return player->ended(); }, 120000)) {
            std::printf("players: %d clips did not play to the end\n", n);
            return;
        }
        QTest::qWait(300);
        const qint64 rss1 = statusField("VmRSS:"), threads1 = statusField("Threads:");
        player->dispose();
        player.reset();
        // Turning the event loop for half a second lets deferred deletions and ending threads
        // finish before the "after dispose" reading.
        QTest::qWait(500);
        const qint64 rss2 = statusField("VmRSS:"), threads2 = statusField("Threads:");
        // Growth is divided by the number of clips: a rise from 80,000 to 130,000 kB over 10 clips
        // prints as +50000 kB and 5000 kB per player.
        std::printf("players, %d clips played: +%lld kB, +%lld threads (%.0f kB and %.1f threads per player); after "
                    "dispose +%lld kB, +%lld threads\n",
                    n, rss1 - rss0, threads1 - threads0, double(rss1 - rss0) / n, double(threads1 - threads0) / n,
                    rss2 - rss0, threads2 - threads0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so this has to be set before it;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg"); // as the program's main sets it, before any thread runs
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    // The rounds apply to the first two benches only; the players' bench plays each size once.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    stageBench(rounds);
    timelineBench(rounds);
    playersBench();
    return 0;
}
