// Colour grading and the cross-fade looks as pixels: the matrices to four
// decimals, card colours, photo decode edges, and parity with ffmpeg's xfade
// and eq filters on synthetic frames (skipped when ffmpeg is not installed).

#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_frame_painter.h"
#include "shared/core/gv4/player/gv_frame_view.h"
#include "shared/core/gv4/player/gv_framing.h"
#include "shared/core/gv4/player/gv_xfade.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QPainter>
#include <QRadialGradient>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

constexpr int kSide = 1080; // a 1:1 canvas

// Deterministic busy frames: gradients, stripes and blocks, different for A and B.
QImage synthetic(int seed)
{
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kSide; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const int r = (x * (3 + seed) + y) % 256;
            const int g = ((x / 40 + y / 40 + seed) % 2) ? 200 - seed * 30 : 40 + seed * 20;
            const int b = (y * (2 + seed) / 3 + seed * 50) % 256;
            line[x] = qRgb(r, g, b);
        }
    }
    return img;
}

// The frame `index` of ffmpeg's output of `filter` over A then B, as RGB.
QByteArray ffmpegRaw(const QString &dir, const QString &filter, int index, const char *pixFmt)
{
    QProcess p;
    const QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-loop"), QStringLiteral("1"),
                           QStringLiteral("-framerate"), QStringLiteral("30"), QStringLiteral("-t"), QStringLiteral("1.3"),
                           QStringLiteral("-i"), dir + QStringLiteral("/a.png"), QStringLiteral("-loop"), QStringLiteral("1"),
                           QStringLiteral("-framerate"), QStringLiteral("30"), QStringLiteral("-t"), QStringLiteral("1.3"),
                           QStringLiteral("-i"), dir + QStringLiteral("/b.png"), QStringLiteral("-filter_complex"),
                           filter + QStringLiteral(",select=eq(n\\,%1)").arg(index),
                           QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                           QStringLiteral("-pix_fmt"), QString::fromLatin1(pixFmt), QStringLiteral("-")};
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("ffmpeg: %s", p.readAllStandardError().constData());
        return {};
    }
    const QByteArray raw = p.readAllStandardOutput();
    return raw.size() == kSide * kSide * 3 ? raw : QByteArray();
}

QImage ffmpegFrame(const QString &dir, const QString &filter, int index)
{
    const QByteArray raw = ffmpegRaw(dir, filter, index, "rgb24");
    if (raw.isEmpty())
        return {};
    return QImage(reinterpret_cast<const uchar *>(raw.constData()), kSide, kSide, kSide * 3, QImage::Format_RGB888).copy();
}

// Limited-range BT.709 planes (Y, then Cb, then Cr) of an RGB image, rounded.
QByteArray tvYuv444(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const qsizetype n = qsizetype(kSide) * kSide;
    QByteArray out(n * 3, Qt::Uninitialized);
    for (int y = 0; y < kSide; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const double r = qRed(line[x]) / 255.0, g = qGreen(line[x]) / 255.0, b = qBlue(line[x]) / 255.0;
            const double ly = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            const qsizetype i = qsizetype(y) * kSide + x;
            out[i] = char(std::clamp<long>(std::lround(16 + 219 * ly), 0, 255));
            out[n + i] = char(std::clamp<long>(std::lround(128 + 224 * (b - ly) / 1.8556), 0, 255));
            out[2 * n + i] = char(std::clamp<long>(std::lround(128 + 224 * (r - ly) / 1.5748), 0, 255));
        }
    }
    return out;
}

int maxByteDiff(const QByteArray &a, const QByteArray &b)
{
    int worst = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(uchar(a[i])) - int(uchar(b[i]))));
    return a.size() == b.size() ? worst : 255;
}

int maxDiff(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) {
            worst = std::max({worst, std::abs(qRed(p[c]) - qRed(q[c])), std::abs(qGreen(p[c]) - qGreen(q[c])),
                              std::abs(qBlue(p[c]) - qBlue(q[c]))});
        }
    }
    return worst;
}

const char *const kToYuv = "scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd+full_chroma_int,format=yuv444p";
const char *const kToRgb = "scale=in_color_matrix=bt709:in_range=tv:flags=accurate_rnd+full_chroma_int,format=rgb24";

} // namespace

class TestGvFramePixels : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QImage m_a;
    QImage m_b;
    QImage m_aTv; // A and B after a round trip through limited-range BT.709 YUV
    QImage m_bTv;
    bool m_ffmpeg = false;
    bool m_parity = false;

private Q_SLOTS:
    void initTestCase()
    {
        m_a = synthetic(0);
        m_b = synthetic(1);
        QVERIFY(m_a.save(m_dir.filePath(QStringLiteral("a.png"))));
        QVERIFY(m_b.save(m_dir.filePath(QStringLiteral("b.png"))));
        // The parity checks run in their own CTest entry (test_gv_ffmpeg_parity), once.
        m_parity = qEnvironmentVariableIsSet("MEWSTEAD_GV_FFMPEG_PARITY");
        m_ffmpeg = !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
        if (m_parity && m_ffmpeg) {
            const QString round = QStringLiteral("%1,%2").arg(QString::fromLatin1(kToYuv), QString::fromLatin1(kToRgb));
            m_aTv = ffmpegFrame(m_dir.path(), QStringLiteral("[0]") + round, 0);
            m_bTv = ffmpegFrame(m_dir.path(), QStringLiteral("[1]") + round, 0);
        }
    }

    // A picture that covers the whole frame is drawn as its source, with no blank first: the same
    // pixels as drawing it over a blank, on whole pixels and scaled, translucent pixels included,
    // into a kept segment image that held another frame.
    void coveringPictureAsOverABlank_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("rect");
        QTest::addRow("on whole pixels") << QSize(1920, 1440) << QRectF(-740, 0, 2560, 1920);
        QTest::addRow("scaled") << QSize(1500, 1125) << QRectF(-740.3, -0.7, 2561.1, 1921.4);
        QTest::addRow("not covering") << QSize(1500, 1125) << QRectF(-740, 20, 2560, 1920);
    }
    void coveringPictureAsOverABlank()
    {
        QFETCH(QSize, picture);
        QFETCH(QRectF, rect);
        QImage shown(picture, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < picture.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qPremultiply(qRgba(x % 256, (x / 7 + y) % 256, y % 256, (x * 3 + y) % 256));
        }
        GvSegDraw d;
        d.seg.id = QStringLiteral("p");
        d.seg.kind = QStringLiteral("photo");
        d.placement = GvPlacement{};
        d.placement->rect = rect;
        const QSize pixels(810, 1440);
        QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            p.scale(pixels.width() / 1080.0, pixels.height() / 1920.0);
            const QRectF device = p.transform().mapRect(rect);
            if (std::abs(device.width() - picture.width()) < 0.5 && std::abs(device.height() - picture.height()) < 0.5) {
                p.resetTransform();
                p.drawImage(QPoint(int(std::lround(device.x())), int(std::lround(device.y()))), shown);
            } else {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(rect, shown);
            }
        }
        GvFrameDesc desc;
        desc.a = d;
        GvFrameInputs in;
        in.picture = [&](const GvSegDraw &) { return shown; };
        in.background = Qt::transparent;
        GvFrameBuffers buffers;
        buffers.a = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        buffers.a.fill(Qt::red); // what a kept image held before
        in.buffers = &buffers;
        GvFrameView::render(desc, pixels, in);
        QCOMPARE(buffers.a, expected);
        QCOMPARE(GvFrameView::segment(d, 1920, pixels, in), expected);
    }

    // Frames of a transition between two photos with a layer that moves every frame, painted into
    // kept images: from the third frame on each segment's stack is copied from the one kept at the
    // second (the same image, not drawn again), and every frame is the frame drawn afresh, though
    // the look works on A in place and the layer is drawn over the copy; another picture, place or
    // grade draws the stack again.
    void keptStacksMatchAFreshFrame()
    {
        GvSegDraw a, b;
        a.seg.id = QStringLiteral("a");
        a.seg.kind = QStringLiteral("photo");
        a.placement = GvPlacement{QRectF(-40.5, 0, 1160, 1920), std::nullopt};
        b = a;
        b.seg.id = QStringLiteral("b");
        b.placement = GvPlacement{QRectF(0, 100, 1080, 1600), QRectF(-200, 0, 1480, 1920)};
        b.seg.grade = QStringLiteral("film");
        GvFrameDesc desc;
        desc.a = a;
        desc.b = b;
        desc.h = 1920;
        QImage pictureA = synthetic(0).scaled(700, 1000), pictureB = synthetic(1).scaled(640, 720);
        GvFrameInputs in;
        in.picture = [&](const GvSegDraw &d) { return d.seg.id == u"a" ? pictureA : pictureB; };
        in.layersOf = [](const QString &) { return QList<GvLayer>{GvLayer{}}; };
        in.overlay = [](QPainter &p, QSizeF, const QList<GvLayer> &, qint64 t) {
            p.fillRect(QRectF(t % 900, 300, 120, 80), QColor(255, 255, 0, 160));
        };
        const QSize pixels(540, 960);
        GvFrameBuffers buffers;
        GvFrameInputs kept = in;
        kept.buffers = &buffers;
        for (int frame = 0; frame < 5; ++frame) {
            desc.t = 1000 + frame * 33;
            desc.a->local = desc.t;
            desc.b->local = desc.t - 500;
            desc.look = GvXfade::look(QStringLiteral("circleopen"), 1920, 0.8 - frame * 0.1);
            const QImage fresh = GvFrameView::render(desc, pixels, in);
            const QImage out = GvFrameView::render(desc, pixels, kept);
            buffers.frame = out;
            QCOMPARE(out.copy(), fresh);
            QCOMPARE(buffers.stackA.image.isNull(), frame == 0);
            QCOMPARE(buffers.stackB.image.isNull(), frame == 0);
        }
        const qint64 keptA = buffers.stackA.image.cacheKey(), keptB = buffers.stackB.image.cacheKey();
        desc.look = GvXfade::look(QStringLiteral("zoomin"), 1920, 0.3);
        buffers.frame = GvFrameView::render(desc, pixels, kept);
        QCOMPARE(buffers.frame.copy(), GvFrameView::render(desc, pixels, in));
        QCOMPARE(buffers.stackA.image.cacheKey(), keptA);
        QCOMPARE(buffers.stackB.image.cacheKey(), keptB);
        // Another picture, another place, another grade: drawn again, never the kept one.
        pictureA = synthetic(2).scaled(700, 1000);
        buffers.frame = GvFrameView::render(desc, pixels, kept);
        QCOMPARE(buffers.frame.copy(), GvFrameView::render(desc, pixels, in));
        QVERIFY(buffers.stackA.image.isNull());
        desc.b->placement->rect.translate(3, 0);
        buffers.frame = GvFrameView::render(desc, pixels, kept);
        QCOMPARE(buffers.frame.copy(), GvFrameView::render(desc, pixels, in));
        desc.b->seg.grade.reset();
        buffers.frame = GvFrameView::render(desc, pixels, kept);
        QCOMPARE(buffers.frame.copy(), GvFrameView::render(desc, pixels, in));
        buffers.frame = GvFrameView::render(desc, pixels, kept);
        QCOMPARE(buffers.frame.copy(), GvFrameView::render(desc, pixels, in));
        QVERIFY(!buffers.stackB.image.isNull());
        // The transition over: the second segment's stack is let go of.
        desc.b.reset();
        desc.look.reset();
        buffers.frame = GvFrameView::render(desc, pixels, kept);
        QCOMPARE(buffers.frame.copy(), GvFrameView::render(desc, pixels, in));
        QVERIFY(buffers.stackB.image.isNull());
    }

    // Between pictures that move every frame both stacks are drawn each frame (at once; of A under
    // the zoom only the rows it enlarges): each frame is the two segments drawn whole one after the
    // other and combined by the look over the background, layers included.
    void movingTransitionAsItsSegmentsCombined_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("fadeblack") << QStringLiteral("fadeblack");
        QTest::newRow("zoomin") << QStringLiteral("zoomin");
    }
    void movingTransitionAsItsSegmentsCombined()
    {
        QFETCH(QString, look);
        GvSegDraw a;
        a.seg.id = QStringLiteral("a");
        a.seg.kind = QStringLiteral("photo");
        GvSegDraw b = a;
        b.seg.id = QStringLiteral("b");
        b.seg.grade = QStringLiteral("film");
        const QImage pictureA = synthetic(0).scaled(700, 1000), pictureB = synthetic(1).scaled(640, 720);
        GvFrameInputs in;
        in.picture = [&](const GvSegDraw &d) { return d.seg.id == u"a" ? pictureA : pictureB; };
        in.layersOf = [](const QString &) { return QList<GvLayer>{GvLayer{}}; };
        in.overlay = [](QPainter &p, QSizeF, const QList<GvLayer> &, qint64 t) {
            p.fillRect(QRectF(t % 900, 300, 120, 80), QColor(0, 255, 255, 160));
        };
        GvFrameBuffers buffers;
        GvFrameInputs kept = in;
        kept.buffers = &buffers;
        const QSize pixels(405, 720);
        for (int frame = 0; frame < 4; ++frame) {
            GvFrameDesc desc;
            desc.h = 1920;
            desc.t = 2000 + frame * 33;
            desc.a = a;
            desc.a->local = desc.t;
            desc.a->placement = GvPlacement{QRectF(-40.5 - frame * 1.3, 0, 1160, 1920), std::nullopt};
            desc.b = b;
            desc.b->local = desc.t - 700;
            desc.b->placement = GvPlacement{QRectF(frame * 0.7, 100, 1080, 1600), QRectF(-200, 0, 1480, 1920)};
            desc.look = GvXfade::look(look, 1920, 0.7 - frame * 0.15);
            QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
            expected.fill(in.background);
            {
                QImage segA = GvFrameView::segment(*desc.a, 1920, pixels, in);
                const QImage segB = GvFrameView::segment(*desc.b, 1920, pixels, in);
                QPainter p(&expected);
                GvFramePainter::compositeOnto(p, *desc.look, segA, segB);
            }
            const QImage out = GvFrameView::render(desc, pixels, kept);
            buffers.frame = out;
            QCOMPARE(out.copy(), expected);
        }
    }

    // A graded video over its blurred copy, painted into kept images: a frame of the same picture
    // keeps its blurred copy, a new picture makes a new one, and each is the frame drawn afresh.
    void keptBackdropMatchesAFreshFrame()
    {
        GvFrameDesc desc;
        GvSegDraw v;
        v.seg.id = QStringLiteral("v");
        v.seg.kind = QStringLiteral("video");
        v.seg.frame.fit = QStringLiteral("contain");
        v.seg.grade = QStringLiteral("film");
        v.seg.dur = 3000;
        v.placement = GvFraming::contain(1920, 720, 1280);
        QVERIFY(v.placement->blur);
        desc.a = v;
        desc.h = 1920;
        const QImage first = synthetic(0).scaled(640, 360), second = synthetic(1).scaled(640, 360);
        QImage shown = first;
        GvFrameInputs in;
        in.picture = [&](const GvSegDraw &) { return shown; };
        const QSize pixels(540, 960);
        const auto fresh = [&] { return GvFrameView::render(desc, pixels, in); };
        GvFrameBuffers buffers;
        GvFrameInputs kept = in;
        kept.buffers = &buffers;
        const auto again = [&] {
            const QImage out = GvFrameView::render(desc, pixels, kept);
            buffers.frame = out;
            return out.copy();
        };
        const QImage firstFresh = fresh();
        QCOMPARE(again(), firstFresh);
        const QImage backdrop = buffers.backdropA.image;
        QCOMPARE(again(), firstFresh); // the same picture: the same blurred copy, not made again
        QCOMPARE(buffers.backdropA.image.cacheKey(), backdrop.cacheKey());
        shown = second;
        const QImage secondFresh = fresh();
        QVERIFY(secondFresh != firstFresh);
        QCOMPARE(again(), secondFresh);
        QVERIFY(buffers.backdropA.image.cacheKey() != backdrop.cacheKey());
        // Without the grade the copy is made again too.
        desc.a->seg.grade.reset();
        QCOMPARE(again(), fresh());
    }

    // The opening circle and the zoom drawn onto the frame as the raster engine draws them: the
    // circle's alpha as the engine's radial gradient under destination-in (within one step where
    // the engine's single-precision distance takes the neighbouring table entry), the zoom's
    // enlarged A as the engine's nearest-pixel transformed draw, pixel for pixel, at the preview's
    // sizes, on pictures with translucent pixels, from the start of the look to its end.
    void circleAndZoomAsTheEngineDraws_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<int>("tolerance");
        for (const QSize pixels : {QSize(1080, 1920), QSize(810, 1440), QSize(405, 720)}) {
            QTest::addRow("circleopen %dx%d", pixels.width(), pixels.height()) << QStringLiteral("circleopen") << pixels << 1;
            QTest::addRow("zoomin %dx%d", pixels.width(), pixels.height()) << QStringLiteral("zoomin") << pixels << 0;
        }
    }
    void circleAndZoomAsTheEngineDraws()
    {
        QFETCH(QString, type);
        QFETCH(QSize, pixels);
        QFETCH(int, tolerance);
        const auto picture = [&](int seed) {
            QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < pixels.height(); ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < pixels.width(); ++x) {
                    const int alpha = (x * 7 + y * 3 + seed * 40) % 256;
                    line[x] = qPremultiply(qRgba((x * (3 + seed) + y * 7) % 256, ((x / 3 + y / 5 + seed) % 2) ? 190 : 60,
                                                 (y * (2 + seed) / 3 + seed * 50 + x) % 256, alpha));
                }
            }
            return img;
        };
        const QImage a = picture(0), b = picture(1);
        const double k = pixels.width() / 1080.0;
        // The look as the engine draws it: its gradient fill, its transformed draw.
        const auto reference = [&](const GvXfadeLook &look, QImage &frame) {
            QImage mine = a.copy();
            QPainter p(&frame);
            if (const auto *r = std::get_if<GvXfadeRadial>(&look)) {
                {
                    QPainter m(&mine);
                    m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                    QRadialGradient g(QPointF(540 * k, r->h / 2.0 * k), r->radius() * k);
                    const auto [values, stops] = r->gradient();
                    for (qsizetype i = 0; i < stops.size(); ++i)
                        g.setColorAt(stops.at(i), QColor(255, 255, 255, int(std::lround(std::clamp(values.at(i), 0.0, 1.0) * 255))));
                    g.setSpread(QGradient::PadSpread);
                    m.fillRect(mine.rect(), g);
                }
                p.drawImage(0, 0, b);
                p.drawImage(0, 0, mine);
                return;
            }
            const auto &z = std::get<GvXfadeZoom>(look);
            const double zz = std::max(z.zoom, 1.0 / 4096), h = z.h;
            const double sx = 1 / (1079 * zz / 1080), sy = 1 / (zz * (h - 1) / h);
            const QTransform canvas(sx, 0, 0, sy, (1 - sx) * 540.5 + sx * 0.001, ((h + 1) / 2) * (1 - sy) + 0.001 * sy);
            p.setTransform(QTransform::fromScale(1 / k, 1 / k) * canvas * QTransform::fromScale(k, k));
            p.drawImage(0, 0, mine);
            p.resetTransform();
            p.setOpacity(std::clamp(1 - z.mix, 0.0, 1.0));
            p.drawImage(0, 0, b);
        };
        // Progress runs from 1 to 0: the zoom's far enlargement from 0.5 down (and just above it).
        for (double progress : {0.97, 0.8, 0.62, 0.55, 0.51, 0.5, 0.35, 0.12, 0.0}) {
            const GvXfadeLook look = GvXfade::look(type, 1920, progress);
            QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
            expected.fill(QColor(17, 34, 51));
            QImage ours = expected.copy();
            reference(look, expected);
            QImage mine = a.copy();
            {
                QPainter p(&ours);
                GvFramePainter::compositeOnto(p, look, mine, b);
            }
            int worst = 0;
            for (int y = 0; y < pixels.height(); ++y) {
                const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
                const QRgb *o = reinterpret_cast<const QRgb *>(ours.constScanLine(y));
                for (int x = 0; x < pixels.width(); ++x) {
                    for (int shift = 0; shift < 32; shift += 8)
                        worst = std::max(worst, std::abs(int((e[x] >> shift) & 0xff) - int((o[x] >> shift) & 0xff)));
                }
            }
            QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("%1 at %2: off by %3").arg(type).arg(progress).arg(worst)));
        }
    }

    // A frame drawn in bands of rows on the pool's threads is the frame drawn whole, pixel for
    // pixel, whatever the count (bands of uneven height included): a photo panning at a fractional
    // place enlarged, a photo scaled down, a graded video over its blurred copy (a new picture every
    // frame), a picture with translucent pixels not covering the frame, a card; alone and under the
    // looks, layers drawn over each segment and the film.
    void bandsDrawTheFrameWhole_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QString>("look");
        for (const QSize pixels : {QSize(1080, 1920), QSize(405, 720)}) {
            for (const char *look : {"", "circleopen", "zoomin", "fadeblack", "slideleft"})
                QTest::addRow("%dx%d %s", pixels.width(), pixels.height(), *look ? look : "alone")
                    << pixels << QString::fromLatin1(look);
        }
    }
    void bandsDrawTheFrameWhole()
    {
        QFETCH(QSize, pixels);
        QFETCH(QString, look);
        const QImage photo = synthetic(0).scaled(1600, 1200);
        QImage translucent(700, 500, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < translucent.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(translucent.scanLine(y));
            for (int x = 0; x < translucent.width(); ++x)
                line[x] = qPremultiply(qRgba(x % 256, (x / 7 + y) % 256, y % 256, (x * 3 + y) % 256));
        }
        const QImage videoA = synthetic(1).scaled(1280, 720), videoB = synthetic(2).scaled(1280, 720);
        const QImage rgb32 = synthetic(3).scaled(900, 1600).convertToFormat(QImage::Format_RGB32);
        int tick = 0;
        GvFrameInputs in;
        in.picture = [&](const GvSegDraw &d) {
            if (d.seg.id == u"video")
                return tick % 2 ? videoA : videoB;
            if (d.seg.id == u"translucent")
                return translucent;
            if (d.seg.id == u"small")
                return rgb32;
            return photo;
        };
        in.layersOf = [](const QString &) { return QList<GvLayer>{GvLayer{}}; };
        in.overlay = [](QPainter &p, QSizeF, const QList<GvLayer> &, qint64 t) {
            p.fillRect(QRectF(t % 900, 300, 120, 80), QColor(255, 0, 255, 150));
        };
        in.globals = {GvLayer{}};
        const auto seg = [](const char *id, const char *kind) {
            GvSegDraw d;
            d.seg.id = QString::fromLatin1(id);
            d.seg.kind = QString::fromLatin1(kind);
            d.seg.dur = 3000;
            return d;
        };
        // Each frame's two segments: (a video, a panning photo), (a photo scaled down, a card),
        // (a translucent picture not covering, a panning photo).
        const auto segments = [&](int frame) {
            GvSegDraw pan = seg("pan", "photo");
            pan.local = 1000 + frame * 33;
            pan.placement = GvPlacement{QRectF(-893.5 + frame * 0.37, -115.3 + frame * 0.13, 2867, 2150), std::nullopt};
            GvSegDraw video = seg("video", "video");
            video.seg.frame.fit = QStringLiteral("contain");
            video.seg.grade = QStringLiteral("film");
            video.placement = GvFraming::contain(1920, 720, 1280);
            GvSegDraw small = seg("small", "photo");
            small.placement = GvPlacement{QRectF(-20.25, -10.5, 1120.5, 1990.1), std::nullopt};
            small.seg.grade = QStringLiteral("film");
            GvSegDraw card = seg("card", "card");
            card.seg.color = QStringLiteral("#FF336699");
            card.placement = GvPlacement{};
            GvSegDraw glass = seg("translucent", "photo");
            glass.placement = GvPlacement{QRectF(100.3, 200.7, 700.5, 1300.2), std::nullopt};
            switch (frame % 3) {
            case 0:
                return std::pair{video, pan};
            case 1:
                return std::pair{small, card};
            default:
                return std::pair{glass, pan};
            }
        };
        for (int frame = 0; frame < 3; ++frame) {
            tick = frame;
            const auto [a, b] = segments(frame);
            GvFrameDesc desc;
            desc.h = 1920;
            desc.t = 1000 + frame * 33;
            desc.a = a;
            if (!look.isEmpty()) {
                desc.b = b;
                desc.look = GvXfade::look(look, 1920, 0.9 - frame * 0.3);
            }
            GvFrameInputs whole = in;
            whole.bands = 1;
            const QImage expected = GvFrameView::render(desc, pixels, whole);
            for (int bands : {2, 7}) {
                GvFrameInputs banded = in;
                banded.bands = bands;
                QCOMPARE(GvFrameView::render(desc, pixels, banded), expected);
            }
        }
    }

    // The opening circle drawn onto a plain painter in one pass over the frame's pixels, in bands,
    // leaves what masking A and drawing B then A onto the frame leaves (the path for a painter that
    // clips), pixel for pixel, on translucent pictures.
    void circleInOnePassAsMaskedAndDrawn()
    {
        const QSize pixels(810, 1440);
        const auto picture = [&](int seed) {
            QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < pixels.height(); ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < pixels.width(); ++x)
                    line[x] = qPremultiply(qRgba((x * (3 + seed) + y * 7) % 256, (x / 3 + y / 5 + seed) % 256,
                                                 (y * 2 + seed * 50 + x) % 256, (x * 7 + y * 3 + seed * 40) % 256));
            }
            return img;
        };
        const QImage a = picture(0), b = picture(1);
        for (double progress : {0.95, 0.6, 0.5, 0.2, 0.0}) {
            const GvXfadeLook look = GvXfade::look(QStringLiteral("circleopen"), 1920, progress);
            QImage expected(pixels, QImage::Format_ARGB32_Premultiplied);
            expected.fill(QColor(17, 34, 51, 200));
            QImage ours = expected.copy();
            {
                QImage mine = a.copy();
                QPainter p(&expected);
                p.setClipRect(expected.rect());
                GvFramePainter::compositeOnto(p, look, mine, b);
            }
            for (const GvRowSplit split : {GvRowSplit{}, GvRowSplit::inBands(5)}) {
                QImage frame = ours.copy();
                QImage mine = a.copy();
                {
                    QPainter p(&frame);
                    GvFramePainter::compositeOnto(p, look, mine, b, split);
                }
                QCOMPARE(frame, expected);
            }
        }
    }

    // A grade over a rectangle leaves each pixel as the grade of that pixel alone (the rows' runs of
    // opaque pixels are graded eight at a time where the processor allows): opaque, translucent
    // and transparent pixels, every byte value, in the formats the preview grades.
    void gradeOverARectAsPixelByPixel_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    }
    void gradeOverARectAsPixelByPixel()
    {
        QFETCH(int, format);
        QImage image(259, 40, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Mostly opaque runs, a translucent or transparent pixel here and there.
                const int alpha = (x * 7 + y * 13) % 23 == 0 ? (x + y * 5) % 256 : 255;
                line[x] = qPremultiply(qRgba((x + y * 3) % 256, (x * 5 + y) % 256, (x * 11 + y * 7) % 256, alpha));
            }
        }
        image = image.convertToFormat(QImage::Format(format));
        for (const QList<double> &grade : {GvColorMath::film(), GvColorMath::blurBackground()}) {
            QImage whole = image.copy();
            GvColorMath::applyRect(whole, grade, QRect(3, 1, 250, 37));
            QImage alone = image.copy();
            for (int y = 1; y < 38; ++y)
                for (int x = 3; x < 253; ++x)
                    GvColorMath::applyRect(alone, grade, QRect(x, y, 1, 1));
            QCOMPARE(whole, alone);
            QVERIFY(whole != image);
        }
    }

    void matrices()
    {
        auto fourDecimals = [](const QList<double> &m) {
            QStringList out;
            for (int i = 0; i < 15; ++i)
                out.append(QString::number(m.at(i), 'f', 4));
            return out.join(u' ');
        };
        QCOMPARE(fourDecimals(GvColorMath::film()),
                 QStringLiteral("0.9296 0.1001 0.0101 0.0000 -9.1801 0.0297 1.0000 0.0101 0.0000 -5.8478 "
                                "0.0297 0.1001 0.9100 0.0000 -9.5996"));
        QCOMPARE(fourDecimals(GvColorMath::blurBackground()),
                 QStringLiteral("0.8818 0.1074 0.0108 0.0000 -25.7406 0.0319 0.9572 0.0108 0.0000 -23.9158 "
                                "0.0319 0.1074 0.8607 0.0000 -25.9703"));
        // The defaults darken slightly: not the identity.
        const QList<double> plain = GvColorMath::eqMatrix(1.0);
        QCOMPARE(QString::number(plain.at(4), 'f', 3), QStringLiteral("-2.957"));
        QCOMPARE(QString::number(plain.at(9), 'f', 3), QStringLiteral("-0.418"));
        QCOMPARE(QString::number(plain.at(14), 'f', 3), QStringLiteral("-3.277"));
    }

    void colorsAndEdges()
    {
        QCOMPARE(GvColorMath::parseColor(QStringLiteral("#1A2B3C")).rgba(), 0xFF1A2B3Cu);
        QCOMPARE(GvColorMath::parseColor(QStringLiteral("12345678")).rgba(), 0x12345678u);
        QCOMPARE(GvColorMath::parseColor(QStringLiteral("#zz")).rgba(), 0xFF15130Fu);
        QCOMPARE(GvColorMath::parseColor(std::nullopt).rgba(), 0xFF15130Fu);
        // Only hexadecimal digits are a colour: no "0x", sign or white space.
        for (const char *notHex : {"0x1A2B3C", " 1A2B3C", "1A2B3C ", "+12345678", "#-1A2B3C"})
            QCOMPARE(GvColorMath::parseColor(QString::fromLatin1(notHex)).rgba(), 0xFF15130Fu);
        // A 540-wide display at pixel ratio 2 draws one physical pixel per canvas pixel.
        QCOMPARE(GvColorMath::photoEdge(2560, 540.0 / 1080 * 2), 2560);
        QCOMPARE(GvColorMath::photoEdge(300, 1), 512);
        QCOMPARE(GvColorMath::photoEdge(100, 1), 256);
        QCOMPARE(GvColorMath::photoEdge(9000, 1), 4096);
        // A placement past what an int holds (a photo the facts call 1 × 10^9 pixels) still asks
        // for the largest edge.
        QCOMPARE(GvColorMath::photoEdge(1.08e12, 1), 4096);
    }

    void xfadeParity_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("yuv");       // mixed in limited-range YUV
        QTest::addColumn<bool>("compareRgb"); // compared as RGB (a background below the video range clamps there)
        QTest::addColumn<int>("tolerance");
        QTest::newRow("wipeleft") << "wipeleft" << false << true << 0;
        QTest::newRow("wiperight") << "wiperight" << false << true << 0;
        QTest::newRow("slideleft") << "slideleft" << false << true << 0;
        QTest::newRow("slideup") << "slideup" << false << true << 0;
        QTest::newRow("fade") << "fade" << true << false << 3;
        QTest::newRow("fadeblack") << "fadeblack" << true << true << 4;
        QTest::newRow("fadewhite") << "fadewhite" << true << true << 4;
        QTest::newRow("circleopen") << "circleopen" << true << false << 3;
    }
    void xfadeParity()
    {
        QFETCH(QString, type);
        QFETCH(bool, yuv);
        QFETCH(bool, compareRgb);
        QFETCH(int, tolerance);
        if (!m_parity)
            QSKIP("ffmpeg parity runs as test_gv_ffmpeg_parity");
        if (!m_ffmpeg)
            QSKIP("ffmpeg is not installed (scripts/setup installs it)");
        // 0.7 s from 0.5 s at 30 fps: frame 15 + k shows progress 1 - k / 21, never on a pixel boundary.
        for (int k : {5, 13}) {
            const double progress = 1.0 - k / 21.0;
            const QString pre = yuv ? QString::fromLatin1(kToYuv) : QStringLiteral("format=gbrp");
            const QString filter = QStringLiteral("[0]%1[a];[1]%1[b];[a][b]xfade=transition=%2:duration=0.7:offset=0.5")
                                       .arg(pre, GvXfade::ffmpegName(type));
            // The YUV looks start from what the conversion made of A and B, and are compared as YUV.
            const QImage a = yuv ? m_aTv : m_a;
            const QImage b = yuv ? m_bTv : m_b;
            QVERIFY(!a.isNull() && !b.isNull());
            const QImage ours = GvFramePainter::composite(GvXfade::look(type, kSide, progress),
                                                          a.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                                          b.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            int diff = 0;
            if (!compareRgb) {
                const QByteArray theirs = ffmpegRaw(m_dir.path(), filter, 15 + k, "yuv444p");
                QVERIFY2(!theirs.isEmpty(), "ffmpeg gave no frame");
                diff = maxByteDiff(tvYuv444(ours), theirs);
            } else {
                const QString post = yuv ? QString::fromLatin1(kToRgb) : QStringLiteral("format=rgb24");
                const QImage theirs = ffmpegFrame(m_dir.path(), filter + u',' + post, 15 + k);
                QVERIFY2(!theirs.isNull(), "ffmpeg gave no frame");
                diff = maxDiff(ours, theirs);
            }
            QVERIFY2(diff <= tolerance, qPrintable(QStringLiteral("%1 at frame %2: off by %3").arg(type).arg(k).arg(diff)));
        }
    }

    void eqParity_data()
    {
        QTest::addColumn<QString>("eq");
        QTest::addColumn<bool>("film");
        QTest::newRow("film") << "eq=saturation=0.9:contrast=1.04" << true;
        QTest::newRow("blurred background") << "eq=saturation=0.85:brightness=-0.07" << false;
    }
    void eqParity()
    {
        QFETCH(QString, eq);
        QFETCH(bool, film);
        if (!m_parity)
            QSKIP("ffmpeg parity runs as test_gv_ffmpeg_parity");
        if (!m_ffmpeg)
            QSKIP("ffmpeg is not installed (scripts/setup installs it)");
        const QImage theirs = ffmpegFrame(m_dir.path(),
                                          QStringLiteral("[0]%1,%2,%3").arg(QString::fromLatin1(kToYuv), eq, QString::fromLatin1(kToRgb)), 0);
        QVERIFY(!theirs.isNull() && !m_aTv.isNull());
        QImage ours = m_aTv.convertToFormat(QImage::Format_ARGB32);
        GvColorMath::apply(ours, film ? GvColorMath::film() : GvColorMath::blurBackground());
        const int diff = maxDiff(ours, theirs);
        QVERIFY2(diff <= 3, qPrintable(QStringLiteral("off by %1").arg(diff)));
    }
};

MEWSTEAD_TEST(TestGvFramePixels)
#include "test_gv_frame_pixels.moc"
