// The overlay on screen: which layers an instant shows and in what order, the
// element images kept while a layer only moves or fades, repainting for new
// fonts, and the cover view of a document without cover settings.

#include "desktop/features/growth_video/gv_overlay_views.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QTest>

namespace {

GvElementSpec dotSpec(const QString &accent = QStringLiteral("gold"))
{
    GvElementSpec s;
    s.kind = QStringLiteral("progress_dot");
    s.pack = QStringLiteral("hud");
    s.params = ojson::Map{{QStringLiteral("accent"), accent}, {QStringLiteral("scale"), 1.0}};
    return s;
}

GvLayer layerOf(const QString &id, qint64 start, qint64 end, qint64 z, double x = 0, QColor fill = Qt::red)
{
    GvLayer l;
    l.id = id;
    l.start = start;
    l.end = end;
    l.z = z;
    l.rect = GvRect{x, 0, 44, 44};
    l.element = dotSpec(fill == Qt::red ? QStringLiteral("pink") : QStringLiteral("mint"));
    return l;
}

QStringList idsOf(const QList<GvLayer> &layers)
{
    QStringList out;
    for (const GvLayer &l : layers)
        out.append(l.id);
    return out;
}

} // namespace

class TestGvOverlayViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visibleAt()
    {
        const QList<GvLayer> layers = {layerOf("a", 0, 100, 2), layerOf("b", 100, 200, 0), layerOf("c", 50, 99, 0),
                                       layerOf("d", 0, 500, 2), layerOf("e", 0, 500, 1)};
        // Both ends count; higher z on top, plan order among equals.
        QCOMPARE(idsOf(GvOverlayStack::visibleAt(layers, 100)), (QStringList{"b", "e", "a", "d"}));
        QCOMPARE(idsOf(GvOverlayStack::visibleAt(layers, 0)), (QStringList{"e", "a", "d"}));
        QCOMPARE(idsOf(GvOverlayStack::visibleAt(layers, 101)), (QStringList{"b", "e", "d"}));
        QVERIFY(GvOverlayStack::visibleAt({}, 0).isEmpty());
    }

    void painterRepaintTest()
    {
        const GvElementPainter a(dotSpec(), 3);
        // Another map with the same content and the same generation: no repaint.
        QVERIFY(!GvElementPainter(dotSpec(), 3).shouldRepaint(a));
        QVERIFY(GvElementPainter(dotSpec(), 4).shouldRepaint(a));
        QVERIFY(GvElementPainter(dotSpec(QStringLiteral("mint")), 3).shouldRepaint(a));
        GvElementSpec otherPack = dotSpec();
        otherPack.pack = QStringLiteral("seal");
        QVERIFY(GvElementPainter(otherPack, 3).shouldRepaint(a));
    }

    void stackKeepsElementImages()
    {
        GvOverlayStackView view(QSizeF(200, 100));
        view.resize(200, 100);
        GvLayer fading = layerOf("f", 0, 1000, 0);
        fading.fadeIn = 500;
        GvLayer moving = layerOf("m", 0, 1000, 1, 100);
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
        QCOMPARE(qAlpha(at700.pixel(122, 22)), 0);
        // A new spec paints its layer again.
        GvLayer recoloured = moving;
        recoloured.element = dotSpec(QStringLiteral("white"));
        view.setLayers({fading, recoloured});
        (void)view.grab();
        QCOMPARE(view.elementPaints(), 3);
    }

    void stackOrderAndSpan()
    {
        GvOverlayStackView view(QSizeF(100, 50));
        view.resize(100, 50);
        // The mint dot has the higher z, though it comes first in the plan.
        GvLayer top = layerOf("top", 0, 10, 5, 0, Qt::green);
        GvLayer under = layerOf("under", 0, 10, 1, 0, Qt::red);
        view.setLayers({top, under});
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
        view.setSpec(dotSpec());
        (void)view.grab();
        QCOMPARE(view.paintCount(), 1);
        Q_EMIT GvFonts::instance().generationChanged(GvFonts::generation() + 1);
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
        GvCoverView view(doc, facts, QImage(), GvCoverSize::v34);
        QCOMPARE(view.layers().size(), 2);
        QCOMPARE(view.layers().last().id, QStringLiteral("cover/title"));
        view.resize(270, 360);
        const QImage img = view.grab().toImage();
        // The frame's dark fill shows through the clear middle of the cover scrim.
        const QRgb mid = img.pixel(135, 180);
        QVERIFY2(qAlpha(mid) == 255 && std::abs(qRed(mid) - 0x11) <= 3, qPrintable(QString::number(mid, 16)));
    }
};

MEWSTEAD_TEST(TestGvOverlayViews)
#include "test_gv_overlay_views.moc"
