#include "shared/core/media/gv_frame_painters.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace gvframe;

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
};

MEWSTEAD_TEST(TestGvFramePainters)
#include "test_gv_frame_painters.moc"
