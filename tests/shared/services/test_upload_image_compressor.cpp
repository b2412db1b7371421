/*
 * Builds image files on disk, hands their paths to UploadImageCompressor and checks what comes
 * back: a path to a new file, or nullopt when no copy is offered. The helpers encode synthetic
 * pictures in memory, and writeSized pads them to a chosen length, so file size can be tested
 * apart from picture content. TMPDIR is redirected before the first test, so finished copies can
 * be counted by listing a folder. That folder is emptied after each test, and the counting checks
 * depend on this.
 */
#include "shared/core/media/upload_image_compressor.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace mewstead::test;

namespace {
QByteArray encode(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Random pixels leave a JPEG encoder little to exploit, so the files come out large. The fixed
// seed yields the same picture on every run.
QImage noise(int w, int h, quint32 seed = 7)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (rng.generate() & 0xffffffu);
    }
    return image;
}

// Smooth ramps encode compactly. Dividing by w and h keeps each channel within 0 to 254: at w =
// 400 the last column gives 399 * 255 / 400 = 254.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x * 255 / w, y * 255 / h, 128);
    }
    return image;
}

// An APP1 "Exif" segment holding one IFD0 entry: Orientation (0x0112) = `orientation`.
QByteArray exifOrientation(quint16 orientation)
{
    QByteArray tiff;
    tiff += "MM";                                    // big-endian
    tiff += QByteArray::fromHex("002a00000008");     // magic 42, IFD0 at offset 8
    tiff += QByteArray::fromHex("0001");             // one entry:
    tiff += QByteArray::fromHex("0112000300000001"); // tag, type SHORT, count 1,
    tiff += char(orientation >> 8);                  // the value left-justified in 4 bytes
    tiff += char(orientation & 0xff);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next IFD
    QByteArray payload = QByteArray("Exif") + QByteArray(2, '\0') + tiff;
    QByteArray seg = QByteArray::fromHex("ffe1");
    // The segment length counts its own two bytes but not the ffe1 marker. Here the TIFF part is
    // 26 bytes and the payload 32, so len is 34, written high byte first as 00 22.
    const int len = int(payload.size()) + 2;
    seg += char(len >> 8);
    seg += char(len & 0xff);
    return seg + payload;
}

// A JPEG stream with the segment put right after the start-of-image marker.
QByteArray withSegment(const QByteArray &jpeg, const QByteArray &segment)
{
    // The start-of-image marker is two bytes long, hence the cut at 2.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Decoders stop at the end-of-image marker, so trailing bytes make a file of any size.
QString writeSized(const QString &path, QByteArray bytes, qint64 size)
{
    // Size only ever grows a file; passing 0, or anything below the real length, writes the bytes
    // unchanged. The QFile closes on return, so the data is on disk before a caller uses the path.
    // An empty string means the file could not be opened.
    if (size > bytes.size())
        bytes += QByteArray(size - bytes.size(), '\0');
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

QStringList products(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("upcmp_*")}, QDir::Files);
}
} // namespace

class TestUploadImageCompressor : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // TMPDIR belongs to the whole process, so the earlier value is held here and put back once the
    // last test has run.
    QByteArray m_oldTmp;
    QString m_src;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        // Products land in the temporary folder: make it one the test can list.
        QDir(m_tmp.path()).mkdir(QStringLiteral("t"));
        QDir(m_tmp.path()).mkdir(QStringLiteral("s"));
        // QDir::tempPath() reads TMPDIR on Unix, so this has to be set before any test asks for a
        // copy or lists the folder. Sources go to the sibling folder "s", away from the products.
        qputenv("TMPDIR", (m_tmp.path() + QStringLiteral("/t")).toUtf8());
        m_src = m_tmp.path() + QStringLiteral("/s/");
    }
    void cleanupTestCase() { qputenv("TMPDIR", m_oldTmp); }
    // Runs after every test function and every data row, so a product left by one cannot upset the
    // emptiness and count checks of another.
    void cleanup()
    {
        for (const QString &p : products(QDir::tempPath()))
            QFile::remove(QDir::tempPath() + u'/' + p);
    }

    // Both files hold the same JPEG and differ by one padding byte. 1'572'864 bytes (1.5 * 1024 *
    // 1024) is still left alone, and one byte more triggers a copy. The upper-case .JPG also shows
    // that the extension check ignores case.
    void sizeBoundary()
    {
        const QByteArray jpeg = encode(gradient(400, 300), "jpeg", 95);
        const QString at = writeSized(m_src + QStringLiteral("at.jpg"), jpeg, 1'572'864);
        const QString above = writeSized(m_src + QStringLiteral("above.JPG"), jpeg, 1'572'865);
        QCOMPARE(await(UploadImageCompressor::compressIfNeeded(at)), std::nullopt);
        const auto made = await(UploadImageCompressor::compressIfNeeded(above));
        QVERIFY(made);
        QVERIFY(made->endsWith(QLatin1String(".jpg")));
        QVERIFY(QFileInfo(*made).fileName().startsWith(QLatin1String("upcmp_")));
        QCOMPARE(QFileInfo(*made).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(QFileInfo(*made).size() < 1'572'865);
        QCOMPARE(QImage(*made).size(), QSize(400, 300));
    }

    // The first two files hold a decodable JPEG well over the size limit, so only their extension
    // can be the reason for the refusal. A path with no file behind it gives nullopt too.
    void ineligible()
    {
        const QByteArray jpeg = encode(gradient(40, 30), "jpeg");
        QCOMPARE(await(UploadImageCompressor::compressIfNeeded(
                     writeSized(m_src + QStringLiteral("a.gif"), jpeg, 2'000'000))),
                 std::nullopt);
        QCOMPARE(await(UploadImageCompressor::compressIfNeeded(
                     writeSized(m_src + QStringLiteral("a.webp"), jpeg, 2'000'000))),
                 std::nullopt);
        QCOMPARE(await(UploadImageCompressor::compressIfNeeded(m_src + QStringLiteral("missing.jpg"))),
                 std::nullopt);
        QVERIFY(products(QDir::tempPath()).isEmpty());
    }

    void shortSideCap_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("expected");
        // The long side follows the ratio and is rounded to nearest: 3300 * 3200 / 3201 = 3298.97
        // becomes 3299, where truncation would give 3298. In the next row 6400 * 3200 / 3300 =
        // 6206.06 becomes 6206.
        QTest::newRow("3201 short side") << QSize(3300, 3201) << QSize(3299, 3200);
        QTest::newRow("portrait 3300 short side") << QSize(3300, 6400) << QSize(3200, 6206);
        QTest::newRow("exactly 3200 kept") << QSize(3300, 3200) << QSize(3300, 3200);
    }

    void shortSideCap()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, expected);
        const QString path =
            writeSized(m_src + QStringLiteral("big.jpeg"),
                       encode(gradient(source.width(), source.height()), "jpeg", 90), 4'000'000);
        const auto made = await(UploadImageCompressor::compressIfNeeded(path), 30000);
        QVERIFY(made);
        QCOMPARE(QImageReader(*made).size(), expected);
    }

    void exifRotatedComesOutUpright()
    {
        // Stored 40 x 20, red on the left, blue on the right; orientation 6 means
        // "turn 90 degrees clockwise to view", so upright it is 20 x 40, red on top.
        QImage stored(40, 20, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                stored.setPixel(x, y, qRgb(255, 0, 0));
        const QByteArray jpeg = withSegment(encode(stored, "jpeg", 95), exifOrientation(6));
        QByteArray stamped = jpeg;
        QBuffer stampedFile(&stamped);
        // Proves that Qt reads the handmade tag. Without this, a malformed segment would leave the
        // test running on an ordinary untagged picture.
        QCOMPARE(QImageReader(&stampedFile).transformation(), QImageIOHandler::TransformationRotate90);
        const QString path = writeSized(m_src + QStringLiteral("turned.jpg"), jpeg, 1'600'000);
        const auto made = await(UploadImageCompressor::compressIfNeeded(path));
        QVERIFY(made);
        QImageReader reader(*made);
        // With transformation off, the reader reports the pixels as stored, so a 40 x 20 product
        // that merely carried the tag along would fail the size check.
        reader.setAutoTransform(false);
        const QImage out = reader.read();
        QCOMPARE(out.size(), QSize(20, 40));
        // The samples sit 15 rows either side of the colour edge at row 20, and the loose
        // thresholds allow for JPEG loss.
        QVERIFY(qRed(out.pixel(10, 5)) > 200 && qBlue(out.pixel(10, 5)) < 60);
        QVERIFY(qBlue(out.pixel(10, 35)) > 200 && qRed(out.pixel(10, 35)) < 60);
    }

    void largerProductIsDiscarded()
    {
        // Noise at low quality re-encodes much larger at quality 88.
        const QImage source = noise(2400, 2000);
        QByteArray jpeg;
        // Quality climbs in steps of 10 until the file passes 1'600'000 bytes, keeping it as low
        // as the size limit permits. The file is then written unpadded, since padding would
        // enlarge the source and hide the growth being tested.
        for (int q = 30; q <= 70 && jpeg.size() <= 1'600'000; q += 10)
            jpeg = encode(source, "jpeg", q);
        QVERIFY(jpeg.size() > 1'572'864);
        const QString path = writeSized(m_src + QStringLiteral("noisy.jpg"), jpeg, 0);
        QCOMPARE(await(UploadImageCompressor::compressIfNeeded(path), 30000), std::nullopt);
        QVERIFY(products(QDir::tempPath()).isEmpty());
        // ...because the copy really came out larger.
        const QString probe = m_src + QStringLiteral("probe.jpg");
        // Calling the worker directly with a chosen destination keeps the larger result. This
        // shows that encoding succeeded and that the nullopt above was not a decoding failure.
        QCOMPARE(await(UploadImageCompressor::compressInWorker(path, probe, false), 30000),
                 std::optional(probe));
        QVERIFY(QFileInfo(probe).size() > jpeg.size());
    }

    void pngStaysPng()
    {
        const QString path =
            writeSized(m_src + QStringLiteral("shot.PNG"), encode(gradient(300, 200), "png"), 1'700'000);
        const auto made = await(UploadImageCompressor::compressIfNeeded(path));
        QVERIFY(made);
        QVERIFY(made->endsWith(QLatin1String(".png")));
        QCOMPARE(QImageReader(*made).format(), QByteArray("png"));
    }

    void corruptGivesNothingAndTheNextStillRuns()
    {
        QByteArray junk(1'700'000, '\0');
        QRandomGenerator rng(3);
        for (char &c : junk)
            c = char(rng.generate());
        const QString bad = writeSized(m_src + QStringLiteral("bad.jpg"), junk, 0);
        const QString good =
            writeSized(m_src + QStringLiteral("good.bmp"), encode(gradient(300, 200), "bmp"), 1'700'000);
        // Asked for together: they run one after the other, and the failure does not hold up the next.
        auto first = UploadImageCompressor::compressIfNeeded(bad);
        // Requested before the first result is awaited, so both are outstanding at once.
        auto second = UploadImageCompressor::compressIfNeeded(good);
        QCOMPARE(await(std::move(first)), std::nullopt);
        const auto made = await(std::move(second));
        QVERIFY(made);
        QVERIFY(made->endsWith(QLatin1String(".jpg")));
        // One product in total: the good picture's copy, with nothing left behind by the corrupt
        // one.
        QCOMPARE(products(QDir::tempPath()).size(), 1);
    }

    // The base comes from the upload's name and the extension from the product's path. Only the
    // part after the last dot is replaced, so "a.b.png" keeps its "a.b".
    void productExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("expected");
        QTest::newRow("heic") << QStringLiteral("IMG_0001.HEIC") << QStringLiteral("/t/upcmp_1_2.jpg")
                              << QStringLiteral("IMG_0001.jpg");
        QTest::newRow("no extension")
            << QStringLiteral("photo") << QStringLiteral("/t/upcmp_1_2.jpg") << QStringLiteral("photo.jpg");
        QTest::newRow("two dots") << QStringLiteral("a.b.png") << QStringLiteral("/t/upcmp_1_2.png")
                                  << QStringLiteral("a.b.png");
    }

    void productExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, product);
        QFETCH(QString, expected);
        QCOMPARE(UploadImageCompressor::withProductExt(name, product), expected);
    }
};
MEWSTEAD_TEST(TestUploadImageCompressor)
#include "test_upload_image_compressor.moc"
