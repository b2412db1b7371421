/*
 * Writes a small picture with Qt's encoders, one format per row, then checks that `sniff` names
 * the format from the first bytes and that a reader set up by `pin` decodes the same buffer. A
 * second table feeds heads that must stay unnamed, and there `pin` has to leave the reader's own
 * detection on. `pngSize` runs beside `sniff` in both tests, so a size may come back for the PNG
 * row and for no other.
 */
#include "shared/core/media/image_format.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>

class TestImageFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What Qt's own writers make is told by its first bytes, and a reader pinned to that
    // format reads it back.
    void writtenPicturesAreKnown_data()
    {
        QTest::addColumn<QByteArray>("format");
        for (const char *f : {"png", "jpeg", "gif", "webp", "bmp", "tiff", "ico"})
            QTest::newRow(f) << QByteArray(f);
    }
    void writtenPicturesAreKnown()
    {
        QFETCH(QByteArray, format);
        // Which encoders exist depends on the Qt plugins installed; the skip ends just this row.
        if (!QImageWriter::supportedImageFormats().contains(format))
            QSKIP("Qt here writes no such picture");
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QVERIFY(QImageWriter(&buffer, format).write(picture));
        QCOMPARE(imageformat::sniff(buffer.data().left(imageformat::kHeadBytes)), format);
        // The PNG row must give 24 x 16 from the header bytes alone, the others an invalid
        // `QSize()`.
        const QSize headerSize = imageformat::pngSize(buffer.data().left(imageformat::kPngHeadBytes));
        QCOMPARE(headerSize, format == "png" ? picture.size() : QSize());

        // Writing left the position at the end, where the reader would find nothing to decode.
        buffer.seek(0);
        QImageReader reader(&buffer);
        imageformat::pin(reader, &buffer);
        QCOMPARE(reader.format(), format);
        QVERIFY(!reader.autoDetectImageFormat());
        QCOMPARE(reader.read().size(), picture.size());
    }

    // Anything else is left to Qt's guess; a head too short for a magic is not taken for it.
    void othersAreLeftToQt_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("<html><body>");
        QTest::newRow("svg") << QByteArray("<svg xmlns=\"");
        // The length is passed because the literal holds NULs: without it the array would stop
        // after five bytes and never reach "WAVE".
        QTest::newRow("riff, not webp") << QByteArray("RIFF\x10\0\0\0WAVE", 12);
        QTest::newRow("cut png") << QByteArray("\x89PNG", 4);
        QTest::newRow("two letters") << QByteArray("BM");
    }
    void othersAreLeftToQt()
    {
        QFETCH(QByteArray, head);
        QVERIFY(imageformat::sniff(head).isEmpty());
        QVERIFY(!imageformat::pngSize(head).isValid());
        QBuffer buffer;
        buffer.setData(head);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        imageformat::pin(reader, &buffer);
        QVERIFY(reader.autoDetectImageFormat());
    }
};

MEWSTEAD_TEST(TestImageFormat)
#include "test_image_format.moc"
