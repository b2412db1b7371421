#include "shared/core/media/gv_frame_painters.h"
#include "shared/core/media/growth_frame_preview.h"
#include "tests/shared/core/media/growth_frame_sample.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTest>

using namespace gvframe;

namespace {

// The largest difference of any channel between two images of one size, and how many pixels
// differ by more than 2.
std::pair<int, qsizetype> difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    qsizetype off = 0;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) {
            const int d = std::max({std::abs(qRed(p[c]) - qRed(q[c])), std::abs(qGreen(p[c]) - qGreen(q[c])),
                                    std::abs(qBlue(p[c]) - qBlue(q[c])), std::abs(qAlpha(p[c]) - qAlpha(q[c]))});
            most = std::max(most, d);
            off += d > 2;
        }
    }
    return {most, off};
}

// A thumbnail with sharp edges and every level of red and blue, which a shifted or smeared sampling shows.
QImage patterned()
{
    QImage thumb(300, 400, QImage::Format_RGB32);
    for (int y = 0; y < thumb.height(); ++y)
        for (int x = 0; x < thumb.width(); ++x)
            thumb.setPixel(x, y, qRgb(x % 256, (x / 10 + y / 10) % 2 ? 200 : 40, y % 256));
    return thumb;
}

QImage canvas(QSize size, double dpr)
{
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(QColor(0x30, 0x60, 0x90));
    return img;
}

} // namespace

class TestGvFramePainters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void progressLabels_data()
    {
        QTest::addColumn<double>("nodePos");
        QTest::addColumn<double>("labelWidth");
        QTest::addColumn<double>("left");
        QTest::newRow("middle") << 0.5 << 40.0 << 480.0;
        QTest::newRow("at the start stays inside") << 0.0 << 60.0 << 0.0;
        QTest::newRow("at the end stays inside") << 1.0 << 60.0 << 940.0;
        QTest::newRow("wider than the box starts at 0") << 0.7 << 1200.0 << 0.0;
    }
    void progressLabels()
    {
        QFETCH(double, nodePos);
        QFETCH(double, labelWidth);
        QFETCH(double, left);
        QCOMPARE(ProgressPainter::labelLeft(nodePos, 1000, labelWidth, 1), left);
    }

    void progressReachAndPaint()
    {
        QVERIFY(ProgressPainter::reached(0.5, 0.5));
        QVERIFY(ProgressPainter::reached(0.5000009, 0.5));
        QVERIFY(!ProgressPainter::reached(1, 0.5));
        ProgressPainter p{{GrowthNode{QStringLiteral("出生"), 0}, GrowthNode{QStringLiteral("满月"), 0.5},
                           GrowthNode{QStringLiteral("到家"), 1}},
                          0.5, QStringLiteral("满月"), QColor::fromRgba(0xFFE5C07B), 1};
        QImage img(400, 70, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter painter(&img);
        p.paint(painter, img.size());
        painter.end();
        QCOMPARE(img.pixelColor(200, 16).rgb(), QColor::fromRgba(0xFFE5C07B).rgb()); // the marker
        QVERIFY(img.pixelColor(100, 16).lightness() > 240); // filled part of the track
        ProgressPainter same = p;
        QVERIFY(!same.shouldRepaint(p));
        same.pos = 0.6;
        QVERIFY(same.shouldRepaint(p));
    }

    void dashes()
    {
        QCOMPARE(CurvePainter::dashes(QPointF(1, 1), QPointF(1, 1), 5, 7).size(), 0);
        const QList<QLineF> shortOne = CurvePainter::dashes(QPointF(0, 0), QPointF(3, 0), 5, 7);
        QCOMPARE(shortOne.size(), 1);
        QCOMPARE(shortOne.first().length(), 3.0);
        const QList<QLineF> longer = CurvePainter::dashes(QPointF(0, 0), QPointF(0, 30), 5, 7);
        QCOMPARE(longer.size(), 3); // 0-5, 12-17, 24-29
        QCOMPARE(longer.last().p2(), QPointF(0, 29));
    }

    // The dashes end where they are measured to: 5 long, 7 apart, the stroke adding nothing to either end.
    void dashesPaintFlatEnds()
    {
        CurvePainter c;
        c.curve.points = {{0, 0.5}, {1, 0.5}};
        c.index = 0;
        c.accent = QColor::fromRgba(0xFFE5C07B);
        c.s = 4; // dashes 20, gaps 28, stroke 12
        const QSizeF box(362.5 * 4, 246.5 * 4);
        QImage img(box.toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter painter(&img);
        c.paint(painter, box);
        painter.end();
        const QPointF a = c.plot(c.curve.points.first(), box);
        const QPointF b = c.plot(c.curve.points.last(), box);
        // Past the current dot (radius 8 · 4), within the second dash, then just past its end.
        const int y = int(a.y());
        QVERIFY(qGray(img.pixel(int(a.x() + 48 + 10), y)) > 30);
        QCOMPARE(qGray(img.pixel(int(a.x() + 48 + 20 + 3), y)), 0);
        QVERIFY(b.x() > a.x());
    }

    void curvePlotAndIndex()
    {
        CurvePainter c;
        c.curve.points = {{0, 0}, {0.5, 0.5}, {1, 1}};
        c.index = -3;
        c.accent = QColor::fromRgba(0xFF9BE7C4);
        const QSizeF box(362.5, 246.5);
        QCOMPARE(c.plot({0, 1}, box), QPointF(22, 64));
        QCOMPARE(c.plot({1, 0}, box), QPointF(362.5 - 22, 246.5 - 18));
        QImage img(box.toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter painter(&img);
        c.paint(painter, box);
        painter.end();
        // A negative index counts as 0: the current dot sits on the first point.
        const QPointF first = c.plot(c.curve.points.first(), box);
        QCOMPARE(img.pixelColor(first.toPoint()).rgb(), c.accent.rgb());
    }

    void posterSizes()
    {
        const PosterLines one{{QStringLiteral("一行")}, 1};
        QCOMPARE(one.sizeOf(0), 120.0);
        const PosterLines two{{QStringLiteral("第一行"), QStringLiteral("第二行")}, 1};
        QCOMPARE(two.sizeOf(0), 104.0);
        QVERIFY(std::abs(two.sizeOf(1) - 74.88) < 1e-9);
        QVERIFY(std::abs(two.height() - (104 * 1.15 + 18 + 74.88 * 1.15)) < 1e-9);
    }

    // The poster lines are rendered once per scale and sub-pixel place (at its second paint) and
    // then copied: what the copy shows is what drawing the strokes straight onto the page shows,
    // at both pixel ratios and at a fractional place.
    void posterKeptMatchesDrawn_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("1x, whole pixels") << 1.0 << 0.3 << QPointF(10, 20);
        QTest::newRow("1x, a fractional place") << 1.0 << 0.37 << QPointF(10.4, 20.7);
        QTest::newRow("2x") << 2.0 << 0.25 << QPointF(3.3, 5.5);
    }
    void posterKeptMatchesDrawn()
    {
        QFETCH(double, dpr);
        QFETCH(double, scale);
        QFETCH(QPointF, at);
        const PosterLines lines{{QStringLiteral("满月啦"), QStringLiteral("长到 1.2 kg")}, 1};
        const QSize size(400, 140);
        QImage drawn = canvas(size, dpr);
        QImage kept = canvas(size, dpr);
        const auto place = [&](QPainter &p) {
            p.translate(at);
            p.scale(scale, scale);
        };
        {
            QPainter p(&drawn);
            place(p);
            lines.draw(p, 1080);
        }
        const int before = PosterLines::renders();
        for (int i = 0; i < 3; ++i) {
            kept.fill(QColor(0x30, 0x60, 0x90));
            QPainter p(&kept);
            place(p);
            lines.paint(p, 1080);
            // The first paint at a place draws; the second renders what the third copies.
            QCOMPARE(PosterLines::renders(), before + (i > 0));
        }
        const auto [most, off] = difference(drawn, kept);
        // The semi-opaque outline is blended onto a clear image first, then onto the page: a few
        // levels of rounding apart where it is partly covered.
        QVERIFY2(most <= 8, qPrintable(QStringLiteral("largest difference %1").arg(most)));
        QVERIFY2(off < drawn.width() * drawn.height() / 50, qPrintable(QStringLiteral("%1 pixels differ").arg(off)));
    }

    // A painter that rotates or fades draws the lines straight, nothing rendered for keeping.
    void posterDrawnWhenTurned()
    {
        const PosterLines lines{{QStringLiteral("转一下")}, 1};
        QImage img = canvas(QSize(300, 300), 1);
        const int before = PosterLines::renders();
        QPainter p(&img);
        p.translate(150, 150);
        p.rotate(12);
        p.scale(0.2, 0.2);
        lines.paint(p, 1080);
        p.resetTransform();
        p.setOpacity(0.5);
        p.scale(0.2, 0.2);
        lines.paint(p, 1080);
        QCOMPARE(PosterLines::renders(), before);
    }

    // The frame's ground (fill, thumbnail to cover, scrim) is scaled once: the second paint of the
    // same thumbnail at the same size renders it, later ones copy it, and the frame equals one
    // drawn without keeping anything (recorded into a picture and played back); a large frame's
    // ground too, whose picture is a mapping of memory of its own.
    void groundScaledOnce_data()
    {
        QTest::addColumn<double>("width");
        QTest::newRow("small") << 216.0;
        QTest::newRow("8 MiB, in memory of its own") << 1080.5;
    }
    void groundScaledOnce()
    {
        QFETCH(double, width);
        const QImage thumb = patterned();
        const GvFrameInput in = gvtest::fullFrame(QStringLiteral("poster"), width);
        const GvFrameLayout layout = layoutGrowthFrame(in);
        const QSize size(int(std::ceil(width)), int(std::ceil(layout.height * layout.s)));
        QImage kept = canvas(size, 1);
        const int before = gvFrameGroundRenders();
        for (int i = 0; i < 3; ++i) {
            kept.fill(QColor(0x30, 0x60, 0x90));
            QPainter p(&kept);
            paintGrowthFrame(p, layout, thumb, in);
            QCOMPARE(gvFrameGroundRenders(), before + (i > 0));
        }
        QPicture recorded;
        {
            QPainter p(&recorded);
            paintGrowthFrame(p, layout, thumb, in);
        }
        QCOMPARE(gvFrameGroundRenders(), before + 1);
        QImage drawn = canvas(size, 1);
        {
            QPainter p(&drawn);
            recorded.play(&p);
        }
        const auto [most, off] = difference(drawn, kept);
        // The poster lines' outline goes onto raster pixels as its contours' strokes antialiased one
        // by one, into a picture as each line's one stroke: a few edge pixels where the contours'
        // strokes meet are some tens of levels apart.
        QVERIFY2(most <= 48, qPrintable(QStringLiteral("largest difference %1").arg(most)));
        QVERIFY2(off < size.width() * size.height() / 200, qPrintable(QStringLiteral("%1 pixels differ").arg(off)));
    }

    // The ground's scrim is graded once per thumbnail, ratio and scrim, into a picture at the
    // thumbnail's own pixels that every new size of the frame scales: two sizes grade one picture, and
    // each shows what drawing the thumbnail and the scrim straight at that size shows (recorded into a
    // picture and played back) to a few levels, but for the outer pixels, which both cover in part.
    void groundGradedOncePerThumbnail_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<bool>("withThumbnail");
        QTest::newRow("the standard scrim") << QStringLiteral("hud") << true;
        QTest::newRow("the film's radial ones") << QStringLiteral("film") << true;
        QTest::newRow("the seal's") << QStringLiteral("seal") << true;
        QTest::newRow("no thumbnail yet") << QStringLiteral("film") << false;
    }
    void groundGradedOncePerThumbnail()
    {
        QFETCH(QString, pack);
        QFETCH(bool, withThumbnail);
        const QImage thumb = withThumbnail ? patterned() : QImage();
        const int before = gvFrameGroundPictures();
        for (const double width : {301.7, 540.0}) {
            const GvFrameInput in = gvtest::fullFrame(pack, width);
            GvFrameLayout layout = layoutGrowthFrame(in);
            layout.elements.clear(); // the ground alone
            const QSize size(int(std::ceil(width)), int(std::ceil(layout.height * layout.s)));
            QImage scaled = canvas(size, 1);
            {
                QPainter p(&scaled);
                paintGrowthFrame(p, layout, thumb, in);
            }
            QPicture recorded;
            {
                QPainter p(&recorded);
                paintGrowthFrame(p, layout, thumb, in);
            }
            QImage drawn = canvas(size, 1);
            {
                QPainter p(&drawn);
                recorded.play(&p);
            }
            const QRect inside = QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1);
            const auto [most, off] = difference(scaled.copy(inside), drawn.copy(inside));
            QVERIFY2(most <= 3 && off < inside.width() * inside.height() / 1000,
                     qPrintable(QStringLiteral("at %1 px: largest difference %2, %3 pixels past 2").arg(width).arg(most).arg(off)));
        }
        QCOMPARE(gvFrameGroundPictures(), before + 1);
    }

    // A turned element's shadow is blurred square to the page, its silhouette turned into the layer:
    // round the seal's stamp it shows what the unturned stamp's shadow shows turned, to a few levels.
    void turnedShadowLooksTurned()
    {
        const GvFrameInput in = gvtest::fullFrame(QStringLiteral("seal"), 540);
        GvFrameLayout layout = layoutGrowthFrame(in);
        layout.scrim.clear(); // a flat ground, which turning leaves as it is
        GvFramePlaced stamp = *layout.find(QStringLiteral("stamp"));
        stamp.text.runs.clear();
        QCOMPARE(stamp.rotation, 7.0);
        QVERIFY(!stamp.shadows.isEmpty());
        const QSize size(540, 960);
        const auto paint = [&](double rotation) {
            GvFrameLayout one = layout;
            one.elements = {stamp};
            one.elements.first().rotation = rotation;
            QImage img = canvas(size, 1);
            QPainter p(&img);
            paintGrowthFrame(p, one, QImage(), in);
            return img;
        };
        const QImage turned = paint(7);
        const QImage square = paint(0);
        const QPointF centre = stamp.rect.center() * layout.s;
        QImage expected = canvas(size, 1);
        {
            QPainter p(&expected);
            p.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(0xFF111111));
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(centre);
            p.rotate(7);
            p.translate(-centre);
            p.drawImage(0, 0, square);
        }
        // Round the box, not on it: its own edge is drawn turned by the raster engine in one and by
        // a turned picture in the other.
        QTransform back;
        back.translate(centre.x(), centre.y());
        back.rotate(-7);
        back.translate(-centre.x(), -centre.y());
        const QRectF box(stamp.rect.topLeft() * layout.s, stamp.rect.size() * layout.s);
        int most = 0;
        int shaded = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (box.adjusted(-3, -3, 3, 3).contains(back.map(QPointF(x + 0.5, y + 0.5))))
                    continue;
                const QRgb a = turned.pixel(x, y), b = expected.pixel(x, y);
                most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                shaded += qRed(a) != 0x11 || qGreen(a) != 0x11; // the shadow's red tint
            }
        }
        QVERIFY2(shaded > 10000, qPrintable(QString::number(shaded))); // there is a shadow to compare
        QVERIFY2(most <= 4, qPrintable(QStringLiteral("largest difference %1").arg(most)));
    }
};

MEWSTEAD_TEST(TestGvFramePainters)
#include "test_gv_frame_painters.moc"
