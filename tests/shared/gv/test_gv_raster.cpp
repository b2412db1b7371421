// The rasterizer: sizes clamped, equal layers drawn once, the cache emptied past
// its bound, missing faces refused before any drawing, and both cover formats.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_rasterizer.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTest>

using mewstead::test::await;

namespace {

// The w parameter becomes part of the cache key, so callers vary it to get drawings that count as
// different, and leave it out to get equal ones.
GvElementSpec scrimSpec(double w = 1080)
{
    GvElementSpec s;
    s.kind = QStringLiteral("scrim");
    s.pack = QStringLiteral("hud");
    // Both values are doubles and w comes before h, which is how the key test expects to read
    // them: "w":1080.0 and then "h":1920.0.
    s.params = ojson::Map{{QStringLiteral("w"), w}, {QStringLiteral("h"), 1920.0}};
    return s;
}

GvLayer layerOf(const QString &id, const GvElementSpec &spec, double w, double h)
{
    GvLayer l;
    l.id = id;
    l.element = spec;
    l.rect = GvRect{0, 0, w, h};
    l.end = 1000;
    return l;
}

// Bytes that are not a PNG give a null image of size 0 × 0, so a bad drawing fails the size
// comparison instead of crashing.
QSize pngSize(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "PNG").size();
}

} // namespace

// Each test builds its own GvRasterizer, so cache counts start from zero and the tests do not
// depend on their order.
class TestGvRaster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizesAreClamped_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSize>("pixels");
        // A side that would round to 0 is raised to 1, since an image without width cannot be
        // encoded.
        QTest::newRow("0.4 wide") << QSizeF(0.4, 10) << QSize(1, 10);
        QTest::newRow("20000 wide") << QSizeF(20000, 1) << QSize(16384, 1);
        // 2.5 tells the roundings apart: half up gives 3, while rounding to even would give 2.
        QTest::newRow("halves round up") << QSizeF(2.5, 3.5) << QSize(3, 4);
        // NaN passes through ordinary comparisons as false, so it needs its own row; it ends as
        // the smallest side, 1.
        QTest::newRow("not a number") << QSizeF(std::nan(""), 2) << QSize(1, 2);
    }
    void sizesAreClamped()
    {
        QFETCH(QSizeF, size);
        QFETCH(QSize, pixels);
        GvRasterizer r;
        const GvRaster raster = r.renderElement(scrimSpec(), size);
        QCOMPARE(pngSize(raster.bytes), pixels);
        // The hash is taken over the encoded PNG bytes, not the pixels, and written as lower-case
        // hex.
        QCOMPARE(raster.sha1, QString::fromLatin1(QCryptographicHash::hash(raster.bytes, QCryptographicHash::Sha1).toHex()));
    }

    void equalLayersDrawOnce()
    {
        GvRasterizer r;
        QList<GvLayer> layers;
        // Five ids share one spec and one size, 40 × 60 once 60.2 is rounded, so one drawing
        // serves all of them.
        for (int i = 0; i < 5; ++i)
            layers.append(layerOf(QStringLiteral("l%1").arg(i), scrimSpec(), 40, 60.2));
        GvLayer badge = layerOf(QStringLiteral("badge"), scrimSpec(7), 10, 10);
        // The badge has its own w, so if preview-only layers were drawn the progress total would
        // be 2 and the cache would hold 2.
        badge.previewOnly = true;
        layers.append(badge);
        QList<std::pair<qint64, qint64>> progress;
        const QHash<QString, GvRaster> out =
            r.renderAll(layers, [&](qint64 done, qint64 total) { progress.append({done, total}); }, {});
        // Progress counts distinct drawings, not layers: one call before the work starts, then one
        // for the single drawing.
        QCOMPARE(progress, (QList<std::pair<qint64, qint64>>{{0, 1}, {1, 1}}));
        QCOMPARE(out.size(), 5);
        QVERIFY(!out.contains(QStringLiteral("badge")));
        QCOMPARE(r.cacheSize(), 1);
        for (const GvRaster &x : out)
            QCOMPARE(x.sha1, out.value(QStringLiteral("l0")).sha1);
    }

    void cacheIsEmptiedPastItsBound()
    {
        GvRasterizer r;
        // w runs from 1000 to 1256, giving 257 different keys at the same 1 × 1 size.
        for (int i = 0; i < 257; ++i)
            r.renderElement(scrimSpec(1000 + i), QSizeF(1, 1));
        QCOMPARE(r.cacheSize(), 257);
        // A hit adds nothing, so it must not empty the cache even though the cache is already past
        // its bound.
        r.renderElement(scrimSpec(1000), QSizeF(1, 1));
        QCOMPARE(r.cacheSize(), 257);
        // 5000 is a new key. The count is tested before the new drawing is stored, so the 257 old
        // entries go and this one remains.
        r.renderElement(scrimSpec(5000), QSizeF(1, 1));
        QCOMPARE(r.cacheSize(), 1);
    }

    void keyNamesGenerationSizeAndSpec()
    {
        // The font generation leads the key, so drawings made under an earlier generation are not
        // found again after it changes.
        QCOMPARE(GvRasterizer::keyOf(scrimSpec(), 3, 4),
                 QString::number(GvFonts::generation()) + QStringLiteral("|3×4|{\"kind\":\"scrim\",\"pack\":\"hud\",\"params\":{\"w\":1080.0,\"h\":1920.0}}"));
    }

    void missingFaceThrowsBeforeProgress()
    {
        GvRasterizer r;
        bool called = false;
        QVERIFY_THROWS_EXCEPTION(GvFontsNotReady,
                                 r.renderAll({layerOf(QStringLiteral("a"), scrimSpec(), 5, 5)},
                                             [&](qint64, qint64) { called = true; }, {QStringLiteral("Nope@400")}));
        QVERIFY(!called);
        // The refusal leaves no trace: neither a progress call nor a cached drawing.
        QCOMPARE(r.cacheSize(), 0);
        // The cover path is a coroutine, so its exception surfaces only when the task is awaited.
        QVERIFY_THROWS_EXCEPTION(GvFontsNotReady, await(r.renderCover(GvDoc(), gvtest::factsOf({}), QImage(),
                                                                       {QStringLiteral("Nope@400")}, GvCoverSize::v916)));
    }

    void covers_data()
    {
        // The enum travels as an int, which a QTest column can hold without registering a type.
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("9:16") << int(GvCoverSize::v916) << QSize(1080, 1920);
        QTest::newRow("3:4") << int(GvCoverSize::v34) << QSize(1242, 1656);
    }
    void covers()
    {
        QFETCH(int, size);
        QFETCH(QSize, pixels);
        GvRasterizer r;
        // No cover record and no still: the default framing over the dark fill.
        const GvDoc doc = GvDoc::fromJson(gvtest::parseMap(R"({"clips":[{"id":"c1","asset":"a"}]})"));
        const GvCoverRaster jpg = await(r.renderCover(doc, gvtest::factsOf({}), QImage(), {}, GvCoverSize(size)));
        QCOMPARE(jpg.ext, QStringLiteral("jpg"));
        const QImage img = QImage::fromData(jpg.bytes, "JPG");
        QCOMPARE(img.size(), pixels);
        QCOMPARE(jpg.sha1.size(), 40);
        // The clear middle band of the cover scrim shows the frame's fill.
        const QRgb mid = img.pixel(pixels.width() / 2, pixels.height() / 2);
        // JPEG is lossy, so each channel may be off by 3 from 0x11, that is 14 to 20.
        QVERIFY2(std::abs(qRed(mid) - 0x11) <= 3 && std::abs(qBlue(mid) - 0x11) <= 3, qPrintable(QString::number(mid, 16)));
        QCOMPARE(gvCoverPlanKey(GvCoverSize(size)), size == int(GvCoverSize::v916) ? QStringLiteral("vertical") : QStringLiteral("xhs"));
    }

    void coverScalesItsLayout()
    {
        // A still of two halves: the 3:4 cover shows the same crop as its 1080 × 1440 layout.
        QImage still(800, 600, QImage::Format_RGB32);
        still.fill(Qt::blue);
        // The left 400 of 800 columns become red and the rest stay blue, so the split is at the
        // centre of the still.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 400; ++x)
                still.setPixel(x, y, qRgb(255, 0, 0));
        GvDoc doc;
        GvCover cover;
        // 0.5 centres the crop. A 3:4 crop of a still 600 high is 450 wide, columns 175 to 625,
        // with the split at 400 in its middle.
        cover.frame.x = 0.5;
        doc.cover = cover;
        const QImage big = GvRasterizer::coverImage(doc, gvtest::factsOf({}), still, GvCoverSize::v34);
        QCOMPARE(big.size(), QSize(1242, 1656));
        // The split of the still sits in the middle of the picture.
        QVERIFY(qRed(big.pixel(600, 800)) > 200);
        QVERIFY(qBlue(big.pixel(642, 800)) > 200);
    }
};

MEWSTEAD_TEST(TestGvRaster)
#include "test_gv_raster.moc"
