// The overlay on screen: which layers an instant shows and in what order, the
// element images kept while a layer only moves or fades, repainting for new
// fonts, and the cover view of a document without cover settings.

#include "desktop/features/growth_video/gv_overlay_views.h"
#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/gv4/overlay/gv_rasterizer.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <QImage>
#include <QTest>

namespace {

// Every call builds a new spec with its own parameter map. Two calls with the same accent are
// therefore equal only by content, which is what the repaint tests below rely on.
GvElementSpec dotSpec(const QString &accent = QStringLiteral("gold"))
{
    GvElementSpec s;
    s.kind = QStringLiteral("progress_dot");
    s.pack = QStringLiteral("hud");
    s.params = ojson::Map{{QStringLiteral("accent"), accent}, {QStringLiteral("scale"), 1.0}};
    return s;
}

// A 44 by 44 layer whose top edge is at y 0. The ends go in as given, and a test that needs a fade
// or a move sets it on the result.
GvLayer layerOf(const QString &id, qint64 start, qint64 end, qint64 z, double x = 0, QColor fill = Qt::red)
{
    GvLayer l;
    l.id = id;
    l.start = start;
    l.end = end;
    l.z = z;
    l.rect = GvRect{x, 0, 44, 44};
    // The colour is never painted; it only picks the accent. Qt::red gives pink and any other
    // colour gives mint, so Qt::blue and Qt::green produce the same dot.
    l.element = dotSpec(fill == Qt::red ? QStringLiteral("pink") : QStringLiteral("mint"));
    return l;
}

// Keeps the order of the list, so comparing its result checks the stacking order as well as which
// layers are there.
QStringList idsOf(const QList<GvLayer> &layers)
{
    QStringList out;
    for (const GvLayer &l : layers)
        out.append(l.id);
    return out;
}

// One film of three clips with every sticker's data, for the pictures.
GvFacts pictureFacts()
{
    GrowthDraft d;
    d.catName = QStringLiteral("咪咪");
    // pictureDoc names the assets of its clips a1 to a3 as well; change the two together.
    const char *keys[] = {"a1", "a2", "a3"};
    const qint64 days[] = {10, 17, 29};
    const char *weights[] = {"0.8 kg", "1.05 kg", "1.3 kg"};
    for (int i = 0; i < 3; ++i) {
        GrowthSegInfo info;
        info.key = QString::fromLatin1(keys[i]);
        info.url = QStringLiteral("https://cdn.test/") + info.key;
        info.width = 1080;
        info.height = 1440;
        info.date = QDate(2024, 3, 1 + 9 * i);
        // Gives 800, 1050 and 1300 g, the same weights as the strings above. The dates in the line
        // before come out as 1, 10 and 19 March.
        info.weightG = 800 + 250 * i;
        info.slots.day = days[i];
        info.slots.weightText = QString::fromLatin1(weights[i]);
        info.slots.deltaText = QStringLiteral("▲ +250 g");
        info.slots.chapter = i == 2 ? QStringLiteral("满月") : QStringLiteral("到家");
        info.slots.english = QStringLiteral("HOME");
        info.slots.curveIndex = i;
        info.slots.progressPos = 0.3 * (i + 1);
        info.slots.progressLabel = i == 2 ? QStringLiteral("满月") : QStringLiteral("到家");
        d.segments.append(info);
    }
    GrowthCurve c;
    c.points = {{0, 0.1}, {0.5, 0.45}, {1, 0.9}};
    c.range = QStringLiteral("0.8–1.3kg");
    d.curve = c;
    d.progressNodes = {{QStringLiteral("到家"), 0}, {QStringLiteral("疫苗"), 0.5}, {QStringLiteral("满月"), 1}};
    return GvFacts(d);
}

// The document that goes with pictureFacts: three clips, a caption, a free text, a hook, an end
// card title and a cover with two stickers, so that a pack has many kinds of layer to draw.
GvDoc pictureDoc(const QString &pack, const QString &ratio)
{
    GvDoc d = GvDoc::fromJson(ojson::Map{});
    d.ratio = ratio;
    d.style.pack = pack;
    d.style.accent = pack == u"minimal" ? QStringLiteral("white") : (pack == u"bubble" ? QStringLiteral("pink") : QStringLiteral("gold"));
    for (int i = 0; i < 3; ++i) {
        GvClip c;
        c.id = QStringLiteral("c_%1").arg(i + 1);
        c.asset = QStringLiteral("a%1").arg(i + 1);
        // In milliseconds. packsAndCovers looks 1500 into the second clip, which is its middle; a
        // shorter clip would move that instant towards its end.
        c.dur = 3000;
        d.clips.append(c);
    }
    GvText cap;
    cap.id = QStringLiteral("t_1");
    // Bound to the second clip, the one packsAndCovers paints, so the caption belongs to the
    // segment in the picture.
    cap.clip = QStringLiteral("c_2");
    cap.text = QStringLiteral("第一次打疫苗，一声没哭\nBrave little one");
    // The emphasised word has to occur in the caption text above; edit both together.
    cap.emphasis = {QStringLiteral("疫苗")};
    GvText free;
    free.id = QStringLiteral("t_2");
    free.role = QStringLiteral("free");
    free.text = QStringLiteral("胖了 250g");
    free.pos = GvPos{0.5, 0.42};
    free.speak = false;
    d.texts = {cap, free};
    GvHook hook;
    hook.lines = {QStringLiteral("30 天"), QStringLiteral("从巴掌大到一只小胖猫")};
    d.hook = hook;
    d.endCard.title = QStringLiteral("咪咪的第一个月");
    GvCover cover;
    cover.stickers = {QStringLiteral("day"), QStringLiteral("weight")};
    d.cover = cover;
    return d;
}

// Depends on nothing but the size, so two calls with the same size give the same pixels.
// packsAndCovers needs that when it compares a picture with the bare film.
QImage pictureStill(QSize size)
{
    // A new QImage holds undefined pixels; the gradient below covers its whole rectangle, so none
    // of them remain.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x8A, 0x9B, 0x7A));
    g.setColorAt(1, QColor(0x5A, 0x4B, 0x3E));
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(0xE8, 0xC9, 0x9A));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(size.width() * 0.55, size.height() * 0.5), size.width() * 0.22, size.width() * 0.18);
    return img;
}

} // namespace

class TestGvOverlayViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visibleAt()
    {
        // At 100, layer a is on its last instant and b on its first, while c ended one earlier.
        // Sorted by z that gives b (0), e (1), then a and d (both 2) in the order they are listed.
        const QList<GvLayer> layers = {layerOf("a", 0, 100, 2), layerOf("b", 100, 200, 0), layerOf("c", 50, 99, 0),
                                       layerOf("d", 0, 500, 2), layerOf("e", 0, 500, 1)};
        // Both ends count; higher z on top, plan order among equals.
        QCOMPARE(idsOf(GvOverlayStack::visibleAt(layers, 100)), (QStringList{"b", "e", "a", "d"}));
        QCOMPARE(idsOf(GvOverlayStack::visibleAt(layers, 0)), (QStringList{"e", "a", "d"}));
        // One past the end of a, which drops out, while b and the two long layers stay.
        QCOMPARE(idsOf(GvOverlayStack::visibleAt(layers, 101)), (QStringList{"b", "e", "d"}));
        QVERIFY(GvOverlayStack::visibleAt({}, 0).isEmpty());
    }

    void painterRepaintTest()
    {
        const GvElementPainter a(dotSpec(), 3);
        // Another map with the same content and the same generation: no repaint.
        QVERIFY(!GvElementPainter(dotSpec(), 3).shouldRepaint(a));
        // This check and the two after it each change one input alone: the generation, a
        // parameter, then the pack. A comparison that ignored one of them would fail on its own
        // line.
        QVERIFY(GvElementPainter(dotSpec(), 4).shouldRepaint(a));
        QVERIFY(GvElementPainter(dotSpec(QStringLiteral("mint")), 3).shouldRepaint(a));
        GvElementSpec otherPack = dotSpec();
        otherPack.pack = QStringLiteral("seal");
        QVERIFY(GvElementPainter(otherPack, 3).shouldRepaint(a));
    }

    void stackKeepsElementImages()
    {
        // Paint counts are totals since the view was made, not per grab, so each number below
        // builds on the one before.
        GvOverlayStackView view(QSizeF(200, 100));
        view.resize(200, 100);
        GvLayer fading = layerOf("f", 0, 1000, 0);
        fading.fadeIn = 500;
        GvLayer moving = layerOf("m", 0, 1000, 1, 100);
        // The instants 100 and 400 fall while the dot is on its way, and 700 comes after it has
        // arrived.
        moving.move = GvMove{150, 50, 0, 600};
        view.setLayers({fading, moving});
        view.setTime(100);
        (void)view.grab();
        QCOMPARE(view.elementPaints(), 2);
        // Later instants only move and fade the same images.
        view.setTime(400);
        (void)view.grab();
        // Equal specs in a new plan paint nothing again either.
        view.setLayers({fading, moving});
        view.setTime(700);
        const QImage at700 = view.grab().toImage();
        QCOMPARE(view.elementPaints(), 2);
        // The move has ended: the dot rests with its top-left corner at (150, 50).
        QVERIFY(qAlpha(at700.pixel(172, 72)) > 0);
        // Both probes are the centre of the 44 px dot: 150 + 22 and 50 + 22 where it rests, 100 +
        // 22 and 0 + 22 where it started. A clear pixel here shows that nothing was left behind.
        QCOMPARE(qAlpha(at700.pixel(122, 22)), 0);
        // A new spec paints its layer again.
        GvLayer recoloured = moving;
        // The id, place and move stay as they were, so only the spec can cause the repaint. The
        // count goes from 2 to 3 because the fading layer keeps its image.
        recoloured.element = dotSpec(QStringLiteral("white"));
        view.setLayers({fading, recoloured});
        (void)view.grab();
        QCOMPARE(view.elementPaints(), 3);
        // Fonts loaded since: every visible layer is painted again.
        GvFonts::bumpGenerationForTesting();
        (void)view.grab();
        // Three paints so far plus one for each of the two visible layers. The layers and the time
        // did not change, so the new font generation alone brings this about.
        QCOMPARE(view.elementPaints(), 5);
    }

    // A frame paints several stacks with one set of images (a segment's layers, then the film's):
    // neither throws out the other's, and a layer missing from a whole frame is dropped.
    void framesKeepTheImagesOfEveryStack()
    {
        // The set of images outlives the single frames; the counts below are its total paints.
        GvLayerImages images;
        QImage img(108, 192, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        const QList<GvLayer> segment{layerOf("s", 0, 1000, 0)};
        const QList<GvLayer> film{layerOf("g", 0, 1000, 0, 50, Qt::blue)};
        // beginFrame and endFrame enclose both stacks. Closing the frame after the first stack
        // would make the images of the second look unused, and the two would push each other out.
        const auto frame = [&](bool withSegment) {
            QPainter p(&img);
            images.beginFrame();
            if (withSegment)
                GvOverlayStack::paint(p, QSizeF(108, 192), segment, 500, &images);
            GvOverlayStack::paint(p, QSizeF(108, 192), film, 500, &images);
            images.endFrame();
        };
        frame(true);
        QCOMPARE(images.paints(), 2);
        frame(true);
        QCOMPARE(images.paints(), 2);
        // Nothing new is painted here, but the segment's layer is absent from a whole frame and
        // its image goes. That is why the next full frame paints once more, 2 to 3, while the
        // film's image is kept.
        frame(false);
        QCOMPARE(images.paints(), 2);
        frame(true);
        QCOMPARE(images.paints(), 3);
    }

    void stackOrderAndSpan()
    {
        GvOverlayStackView view(QSizeF(100, 50));
        view.resize(100, 50);
        // The mint dot has the higher z, though it comes first in the plan.
        GvLayer top = layerOf("top", 0, 10, 5, 0, Qt::green);
        // Same place and span as the other dot, so the pixel at their common centre (22, 22) shows
        // whichever was painted last.
        GvLayer under = layerOf("under", 0, 10, 1, 0, Qt::red);
        view.setLayers({top, under});
        // 10 is the last instant of both layers and still shows them; at 11 the same pixel must be
        // clear.
        view.setTime(10);
        QImage img = view.grab().toImage();
        const QRgb c = img.pixel(22, 22);
        QVERIFY2(qGreen(c) > qRed(c), qPrintable(QString::number(c, 16)));
        view.setTime(11);
        img = view.grab().toImage();
        QCOMPARE(qAlpha(img.pixel(22, 22)), 0);
        // An empty stack is transparent at its size.
        view.setLayers({});
        img = view.grab().toImage();
        QCOMPARE(img.size(), QSize(100, 50));
        QCOMPARE(qAlpha(img.pixel(50, 25)), 0);
    }

    void elementViewRepaintsForNewFonts()
    {
        GvElementView view(dotSpec(), QSizeF(44, 44));
        (void)view.grab();
        QCOMPARE(view.paintCount(), 1);
        // An equal spec set again must not cost a paint, so the count stays at 1.
        view.setSpec(dotSpec());
        (void)view.grab();
        QCOMPARE(view.paintCount(), 1);
        GvFonts::bumpGenerationForTesting();
        (void)view.grab();
        QCOMPARE(view.paintCount(), 2);
    }

    void coverViewWithoutCoverSettings()
    {
        GvDoc doc = GvDoc::fromJson(ojson::Map{});
        GvHook hook;
        hook.lines = {QStringLiteral("30 天")};
        doc.hook = hook;
        GvFacts facts{GrowthDraft{}};
        // With a null image there is no still to cover the frame's own fill, which the pixel check
        // below looks for.
        GvCoverView view(doc, facts, QImage(), GvCoverSize::v34);
        QCOMPARE(view.layers().size(), 2);
        QCOMPARE(view.layers().last().id, QStringLiteral("cover/title"));
        view.resize(270, 360);
        const QImage img = view.grab().toImage();
        // The frame's dark fill shows through the clear middle of the cover scrim.
        const QRgb mid = img.pixel(135, 180);
        // The red channel may lie between 14 and 20 (0x11 is 17), which leaves room for rounding
        // in the blend. The pixel must also be fully opaque.
        QVERIFY2(qAlpha(mid) == 255 && std::abs(qRed(mid) - 0x11) <= 3, qPrintable(QString::number(mid, 16)));
    }
};

// Pictures for a person to look at: every pack in every ratio over one film
// (the middle clip 1.5 s in), and both covers. Each picture is also held against
// the bare film: a pack whose layers draw nothing over it fails.
class TestGvOverlayPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the faces that scripts/fetch_gv4_fonts keeps on this machine, the pictures
    // show the real faces: they are loaded through the font loader from a loopback
    // content host, which also checks the shipped table against the files.
    void initTestCase()
    {
        const QString over = qEnvironmentVariable("MEWSTEAD_GV4_FONTS");
        const QString folder = over.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/mewstead/gv4_fonts") : over;
        QStringList keys;
        for (const GvFontFace &f : GvConst::faces()) {
            // One missing face is enough to give up on all of them. The function returns without
            // failing, so the pictures are still made and checked with fallback fonts.
            if (!QFile::exists(folder + u'/' + f.file + QStringLiteral(".gz"))) {
                qInfo("growth-video faces not fetched: the pictures use fallback fonts");
                return;
            }
            keys.append(f.key());
        }
        mewstead::test::TempHome home;
        mewstead::test::LoopbackServer server;
        server.on("GET", QStringLiteral("/static/fonts/gv4/*"), [folder](const mewstead::test::RecordedRequest &r) {
            QFile f(folder + u'/' + r.rest);
            return f.open(QIODevice::ReadOnly) ? mewstead::test::Answer::bytes(f.readAll(), "application/gzip")
                                               : mewstead::test::Answer::status(404);
        });
        const QByteArray old = qgetenv("MEWSTEAD_CDN_HOST");
        qputenv("MEWSTEAD_CDN_HOST", server.baseUrl().toUtf8());
        GvFonts::useFacesForTesting(GvConst::faces());
        GvFonts::resetForTesting();
        // The server lives only as long as this function, so the load has to finish here and
        // cannot run on into the picture test.
        const bool ok = mewstead::test::await(GvFonts::ensure(keys), 60000);
        // Written back before the checks, because QVERIFY leaves the function when it fails and
        // the address of a stopped server would stay in the environment.
        qputenv("MEWSTEAD_CDN_HOST", old);
        QVERIFY(ok);
        QVERIFY(GvFonts::isReady(keys));
    }

    void packsAndCovers()
    {
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("gv_overlay"));
        const GvFacts facts = pictureFacts();
        for (const char *pack : {"hud", "minimal", "seal", "bubble", "film", "journal", "poster", "editorial"}) {
            for (const auto &[ratio, name] : {std::pair{"9:16", "916"}, {"3:4", "34"}, {"1:1", "11"}}) {
                const GvDoc doc = pictureDoc(QString::fromLatin1(pack), QString::fromLatin1(ratio));
                const GvTimeline tl = GvCompiler::compile(doc, facts, QStringLiteral("tencent"));
                const GvLayerPlan plan = GvOverlayPlanner::plan(tl, doc, facts);
                const QSizeF canvas(1080, tl.h);
                // Half the size of the canvas on which the layers are planned; a canvas height of
                // 1920 gives a 960 px picture.
                QImage img(540, tl.h / 2, QImage::Format_ARGB32_Premultiplied);
                QPainter p(&img);
                // Drawn before the scale is set, because the still is made in picture pixels while
                // the layers use canvas units.
                p.drawImage(img.rect(), pictureStill(img.size()));
                p.scale(0.5, 0.5);
                const GvSegment &seg = tl.segments.at(1);
                // A segment's layers take the time within the segment. The film's layers, painted
                // below, take the time on the whole film, hence seg.start + 1500 there.
                GvOverlayStack::paint(p, canvas, plan.ofSegment(seg.id), 1500);
                QList<GvLayer> global;
                for (const GvLayer &l : plan.layers) {
                    if (!l.seg)
                        global.append(l);
                }
                GvOverlayStack::paint(p, canvas, global, seg.start + 1500);
                p.end();
                QVERIFY(img.save(dir + QStringLiteral("/%1_%2.png").arg(QString::fromLatin1(pack), QString::fromLatin1(name))));
                // Same format, size and still as the picture, so two pixels differ only where a
                // layer drew. The format's four bytes a pixel also allow the rows to be read as
                // QRgb.
                QImage bare(img.size(), QImage::Format_ARGB32_Premultiplied);
                QPainter b(&bare);
                b.drawImage(bare.rect(), pictureStill(bare.size()));
                b.end();
                qsizetype drawn = 0;
                for (int y = 0; y < img.height(); ++y) {
                    const QRgb *a = reinterpret_cast<const QRgb *>(img.constScanLine(y));
                    const QRgb *c = reinterpret_cast<const QRgb *>(bare.constScanLine(y));
                    for (int x = 0; x < img.width(); ++x)
                        drawn += a[x] != c[x];
                }
                // At least one pixel in 200, or 0.5 %, must differ. A picture of 540 by 960 has
                // 518400 pixels, so it needs 2592.
                QVERIFY2(drawn * 200 >= qsizetype(img.width()) * img.height(),
                         qPrintable(QStringLiteral("%1 %2 draws over %3 pixels").arg(QString::fromLatin1(pack), QString::fromLatin1(ratio)).arg(drawn)));
            }
        }
        for (const GvCoverSize size : {GvCoverSize::v916, GvCoverSize::v34}) {
            const GvDoc doc = pictureDoc(QStringLiteral("hud"), QStringLiteral("9:16"));
            const GvCoverDims d = gvCoverDims(size);
            // Both covers get the same 3:4 still and the same document; only the size argument
            // tells them apart.
            const QImage img = GvRasterizer::coverImage(doc, facts, pictureStill(QSize(1080, 1440)), size);
            QCOMPARE(img.size(), QSize(d.outputW, d.outputH));
            QVERIFY(img.scaled(img.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .save(dir + QStringLiteral("/cover_%1.png").arg(gvCoverPlanKey(size))));
        }
    }
};

// A cover view that plans its own layers measures them again when fonts load: its
// title is then placed by the faces it is drawn with. Needs the fetched faces.
class TestGvCoverViewFonts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replansWhenFontsLoad()
    {
        const QString over = qEnvironmentVariable("MEWSTEAD_GV4_FONTS");
        const QString folder = over.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache/mewstead/gv4_fonts") : over;
        const QString film = QStringLiteral("ZCOOLXiaoWei-Regular");
        // Only the film face is needed here, whereas the picture test wants every face. Without it
        // the test is skipped, since there would be no change of font to observe.
        if (QDir(folder).entryList({film + QStringLiteral("*.gz")}).isEmpty())
            QSKIP("growth-video faces not fetched");
        GvFonts::useFacesForTesting(GvConst::faces());
        GvFonts::resetForTesting();
        GvDoc doc = GvDoc::fromJson(ojson::Map{});
        doc.style.pack = QStringLiteral("film");
        GvCover cover;
        cover.title.followHook = false;
        cover.title.style = QStringLiteral("pack");
        cover.title.lines = {QStringLiteral("长大的第三十天，一起晒太阳")};
        doc.cover = cover;
        GvFacts facts{GrowthDraft{}};
        // Built after the reset and before any face is loaded, so its first plan measures the
        // title with the fallback font. It must stay alive through the load, as its own reaction
        // is under test.
        GvCoverView view(doc, facts, QImage(), GvCoverSize::v916);
        const GvRect before = view.layers().last().rect;

        mewstead::test::TempHome home;
        mewstead::test::LoopbackServer server;
        server.on("GET", QStringLiteral("/static/fonts/gv4/*"), [folder](const mewstead::test::RecordedRequest &r) {
            QFile f(folder + u'/' + r.rest);
            return f.open(QIODevice::ReadOnly) ? mewstead::test::Answer::bytes(f.readAll(), "application/gzip")
                                               : mewstead::test::Answer::status(404);
        });
        const QByteArray old = qgetenv("MEWSTEAD_CDN_HOST");
        qputenv("MEWSTEAD_CDN_HOST", server.baseUrl().toUtf8());
        const bool ok = mewstead::test::await(GvFonts::ensure(GvFonts::requiredFor(doc)), 60000);
        qputenv("MEWSTEAD_CDN_HOST", old);
        QVERIFY(ok);
        // A fresh plan made with the loaded faces, used as the reference for what the view should
        // now hold.
        const GvRect after = GvCoverView::planFor(doc, facts, GvCoverSize::v916).last().rect;
        // Guards the two checks below: if both fonts gave the same width, they would pass even for
        // a view that never planned again.
        QVERIFY2(after.w != before.w, "the film face measures as the fallback does");
        QCOMPARE(view.layers().last().rect.w, after.w);
        QCOMPARE(view.layers().last().rect.x, after.x);
    }
};

// Each test class above has its line here. The moc include that follows is needed because classes
// with Q_OBJECT are declared in this .cpp and not in a header.
MEWSTEAD_TEST(TestGvOverlayViews)
MEWSTEAD_TEST(TestGvCoverViewFonts)
MEWSTEAD_TEST(TestGvOverlayPictures)
#include "test_gv_overlay_views.moc"
