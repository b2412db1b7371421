/*
 * Checks the image addresses built for the CDN and the test for placeholder pictures.
 * `cdnThumbForBox` turns a box size into a thumbnail width, while `cdnImage` takes the width text
 * and quality directly and hands back unchanged any address it cannot process. `isPlaceholder`
 * judges an address by its text alone.
 */
#include "shared/core/utils/image_url.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <limits>

class TestImageUrl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thumbForBox_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QString>("suffix");
        const double inf = std::numeric_limits<double>::infinity();
        // The width is doubled, 120 to 240, and the height does not appear in the result.
        QTest::newRow("120x80") << 120.0 << 80.0 << "?imageMogr2/thumbnail/240x/format/webp/quality/82";
        QTest::newRow("empty") << 0.0 << 0.0 << "?imageMogr2/format/webp/quality/82";
        // Infinity has no integer value to cast to, so the thumbnail step is left out, as for an
        // empty box.
        QTest::newRow("infinite") << inf << inf << "?imageMogr2/format/webp/quality/82";
        // 1500 doubled is 3000, which is held to 2000.
        QTest::newRow("clamped") << 1500.0 << 10.0 << "?imageMogr2/thumbnail/2000x/format/webp/quality/82";
        // 0.3 doubled is 0.6, which must come out as 1, since a width of 0 would ask for no
        // picture.
        QTest::newRow("tiny") << 0.3 << 0.2 << "?imageMogr2/thumbnail/1x/format/webp/quality/82";
    }
    void thumbForBox()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QString, suffix);
        const QString url = QStringLiteral("https://cdn.mewstead.example/cats/1.jpg");
        QCOMPARE(cdnThumbForBox(url, w, h), url + suffix);
    }

    void onlyProcessableAddresses()
    {
        // Each of these comes back as it went in: one that already has a query, where a second "?"
        // would spoil it, then another host, a relative path, inline data and an empty string.
        for (const QString &u : {QStringLiteral("https://cdn.mewstead.example/a.jpg?x=1"),
                                 QStringLiteral("https://elsewhere.example/a.jpg"), QStringLiteral("/cats/1.jpg"),
                                 QStringLiteral("data:image/png;base64,AAAA"), QString()})
            QCOMPARE(cdnImage(u, QStringLiteral("600x")), u);
        // Blanks around the address are trimmed, and an empty width leaves out only the thumbnail
        // step.
        QCOMPARE(cdnImage(QStringLiteral("  https://oss.mewstead.example/a.png "), {}, 90),
                 QStringLiteral("https://oss.mewstead.example/a.png?imageMogr2/format/webp/quality/90"));
        // Quality 0 here and 101 below both drop the quality part rather than being moved to the
        // nearest allowed value.
        QCOMPARE(cdnImage(QStringLiteral("https://cdn.mewstead.example/a.png"), QStringLiteral("200x"), 0),
                 QStringLiteral("https://cdn.mewstead.example/a.png?imageMogr2/thumbnail/200x/format/webp"));
        QCOMPARE(cdnImage(QStringLiteral("https://cdn.mewstead.example/a.png"), {}, 101),
                 QStringLiteral("https://cdn.mewstead.example/a.png?imageMogr2/format/webp"));
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("placeholder");
        QTest::newRow("blank") << "   " << true;
        QTest::newRow("own icon") << "https://cdn.mewstead.example/mewstead-mini/icons/pet_cat_m.webp" << true;
        QTest::newRow("legacy avatar") << "https://cdn.mewstead.example/static/Default_Avatar_3.png" << true;
        // The extension is matched without regard to case and with the query set aside; the next
        // row has ".svg" only in its query and so is not a placeholder.
        QTest::newRow("svg with query") << "https://x.example/a.SVG?v=2" << true;
        QTest::newRow("png with svg query") << "https://x.example/a.png?f=.svg" << false;
        QTest::newRow("photo") << "https://cdn.mewstead.example/cats/1.jpg" << false;
    }
    void placeholders()
    {
        QFETCH(QString, url);
        QFETCH(bool, placeholder);
        QCOMPARE(PetImage::isPlaceholder(url), placeholder);
        // An absent address counts as a placeholder; this does not depend on the row and is simply
        // repeated for each.
        QVERIFY(PetImage::isPlaceholder(std::nullopt));
    }
};
MEWSTEAD_TEST(TestImageUrl)
#include "test_image_url.moc"
