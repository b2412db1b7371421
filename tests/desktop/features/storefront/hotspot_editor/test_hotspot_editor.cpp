// The hotspot editor: its pointer model as tables of press, moves and release,
// and the editor over a picture served on loopback.

#include "desktop/features/storefront/hotspot_editor/hotspot_drag.h"
#include "desktop/features/storefront/hotspot_editor/hotspot_editor.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;
using namespace storefront;

namespace {

// The text has to be valid JSON with an object at the top: the result of the read is dereferenced
// without a check.
ojson::Map mapOf(const QString &text)
{
    return ojson::read(text.toUtf8())->toMap();
}

// Gives each area's coords as compact JSON, joined by spaces, such as "[12,10,60,60]". No areas
// gives an empty string, which the table uses for "nothing was added".
QString coordsOf(const ojson::Map &target)
{
    QStringList out;
    for (const ojson::Value &a : target.value(u"heatmapAreas"_qs).toList())
        out << QString::fromUtf8(ojson::write(a.toMap().value(u"coords"_qs)));
    return out.join(u' ');
}

// Expects exactly the "x,y" form; without the comma there is no second part to read.
QPointF pointOf(const QString &text)
{
    const QStringList xy = text.split(u',');
    return {xy.at(0).toDouble(), xy.at(1).toDouble()};
}

// The size sets the height-to-width ratio the editor measures, and the flat grey is the colour the
// canvas test looks for. PNG is lossless, so it comes back unchanged.
QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// The opacity the two buttons are shown at.
double buttonsOpacity(HotspotEditor *editor)
{
    // The effect sits on the row that holds the buttons, so it is reached through the parent of
    // one of them. A row without an effect is drawn fully opaque.
    QWidget *row = editor->findChild<QWidget *>(u"addArea"_qs)->parentWidget();
    auto *fx = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
    return fx ? fx->opacity() : 1.0;
}

// A themed, active window with a test server and a counter of reported changes. Measured ratios
// outlive a single editor, so they are cleared first: two tests serve "/cat.png" with different
// proportions.
struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(600, 900), .themed = true, .activate = true}) { HotImageRatio::clearForTests(); }
    BackendFixture f;
    int changes = 0;
    // The map is passed by value, yet the tests read the editor's edits in their own target, so
    // copies of a map share their content. The editor is a child of the window, which deletes it.
    HotspotEditor *open(ojson::Map target, const QString &url, double margin = 0)
    {
        auto *e = new HotspotEditor(target, url, margin, [this] { ++changes; }, {}, &w);
        // Wider than the 375 the canvas takes at most, so there is room beside the picture for the
        // centring check.
        e->setGeometry(0, 0, 420, 880);
        e->show();
        return e;
    }
};

} // namespace

// The pointer model by itself, without a widget: points go in as page coordinates, on a page 375
// wide.
class TestHotspotDrag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pointerSteps_data()
    {
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("areas");
        // -1 stands for no selection, here and in selectedAfter.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("steps"); // "x,y" pressed first, moved through, released at the last
        QTest::addColumn<QString>("coords");
        QTest::addColumn<int>("selectedAfter");
        // What release() returns: whether areas changed. A mere change of selection is not
        // reported.
        QTest::addColumn<bool>("reported");
        // The press at x 5 lies in the margin of 12, so the left side becomes 12; y is not cut and
        // stays 10.
        QTest::newRow("a drawing in the margin is cut at the picture's edge")
            << 12.0 << "[]" << -1 << QStringList{"5,10", "30,30", "60,60"} << "[12,10,60,60]" << 0 << true;
        QTest::newRow("the same without a margin") << 0.0 << "[]" << -1 << QStringList{"5,10", "60,60"} << "[5,10,60,60]" << 0 << true;
        // 15 wide is too little even at 40 high: each side has to reach 16, which the next row
        // meets exactly.
        QTest::newRow("15 by 40 adds nothing") << 0.0 << "[]" << -1 << QStringList{"10,10", "25,50"} << "" << -1 << false;
        QTest::newRow("16 by 16 adds an area") << 0.0 << "[]" << -1 << QStringList{"10,10", "26,26"} << "[10,10,26,26]" << 0 << true;
        // Two pixels are still a tap, so the area stays where it was and gets selected, and
        // nothing is reported.
        QTest::newRow("a 2-px drag is a tap that selects")
            << 0.0 << "[{\"coords\": [10, 10, 50, 50]}]" << -1 << QStringList{"20,20", "22,20"} << "[10,10,50,50]" << 0 << false;
        QTest::newRow("a tap outside deselects")
            << 0.0 << "[{\"coords\": [10, 10, 50, 50]}]" << 0 << QStringList{"100,100"} << "[10,10,50,50]" << -1 << false;
        // The press hits the top-left corner of the selected area, so 50,50 stays fixed. Dragged
        // to 80,80 the corners have crossed, and they are stored in order again, smaller values
        // first.
        QTest::newRow("nw dragged past se swaps the corners")
            << 0.0 << "[{\"coords\": [10, 10, 50, 50]}]" << 0 << QStringList{"10,10", "80,80"} << "[50,50,80,80]" << 0 << true;
        // Moving by 80 would give 380 to 440. The area keeps its width of 60 and is pushed back
        // until its right side is at 375, which gives 315.
        QTest::newRow("a rectangle stops at the right edge")
            << 0.0 << "[{\"coords\": [300, 10, 360, 50]}]" << -1 << QStringList{"320,20", "400,20"} << "[315,10,375,50]" << 0 << true;
        // Coords of a circle are centre and radius. The centre may reach 375, although with the
        // radius of 10 the circle then extends to 385.
        QTest::newRow("a circle is not stopped at the edge")
            << 0.0 << "[{\"shape\": \"circle\", \"coords\": [350, 30, 10]}]" << -1 << QStringList{"350,30", "375,30"} << "[375,30,10]" << 0
            << true;
        // Moving by -20 would put the left side at 0; it stops at the margin, 12, and keeps the
        // width of 40, so the right side is 52. Vertically it moves by 5. The stored values count
        // from the page's edge, not the picture's.
        QTest::newRow("with a margin a move keeps page coordinates")
            << 12.0 << "[{\"coords\": [20, 10, 60, 50]}]" << -1 << QStringList{"30,20", "10,25"} << "[12,15,52,55]" << 0 << true;
    }

    void pointerSteps()
    {
        QFETCH(double, margin);
        QFETCH(QString, areas);
        QFETCH(int, selected);
        QFETCH(QStringList, steps);
        QFETCH(QString, coords);
        QFETCH(int, selectedAfter);
        QFETCH(bool, reported);
        ojson::Map target = mapOf(u"{\"heatmapAreas\": "_qs + areas + u"}"_qs);
        HotspotDrag drag(target, margin, 1);
        drag.select(selected);
        // The first step is the press and the others are moves. A row with one step is a press and
        // release on the spot.
        drag.press(pointOf(steps.first()));
        for (const QString &s : steps.mid(1))
            drag.move(pointOf(s));
        QCOMPARE(drag.release(), reported);
        QCOMPARE(coordsOf(target), coords);
        QCOMPARE(drag.selected(), selectedAfter);
        // Whatever the outcome, release() has to leave the model idle, or the next press would
        // start from a stale drag.
        QCOMPARE(drag.mode(), HotspotDrag::Mode::none);
        QVERIFY(!drag.drawing());
    }

    void gridNamesAndDeletes()
    {
        ojson::Map target;
        // The third argument is height divided by width, so a page 375 wide is 500 high here.
        HotspotDrag drag(target, 0, 500.0 / 375);
        QVERIFY(target.value(u"heatmapAreas"_qs).isNull());
        QVERIFY(drag.areas().isEmpty());
        QVERIFY(target.value(u"heatmapAreas"_qs).isList()); // made, not reported
        // Two columns and three rows: 375 / 2 = 187.5 rounds to 188 and 500 / 3 = 166.67 rounds to
        // 167, the far corner of the first cell below.
        QVERIFY(drag.grid(2, 3));
        const ojson::List areas = drag.areas();
        QCOMPARE(areas.size(), 6);
        QCOMPARE(QString::fromUtf8(ojson::write(areas.at(0).toMap().value(u"coords"_qs))), u"[0,0,188,167]"_qs);
        QCOMPARE(areas.at(5).toMap().value(u"name"_qs).toString(), u"区域 6"_qs);
        // The target started empty, so it was the grid that switched the areas on.
        QCOMPARE(target.value(u"heatmapEnabled"_qs).toBool(), true);

        // The new number follows the highest one in use, 7, and not the count of 2, which would
        // have given 3.
        ojson::Map named = mapOf(u"{\"heatmapAreas\": [{\"name\": \"区域 1\"}, {\"name\": \"区域 7\"}]}"_qs);
        HotspotDrag two(named, 0, 1);
        two.addDefault();
        QCOMPARE(two.areas().at(2).toMap().value(u"name"_qs).toString(), u"区域 8"_qs);
        QVERIFY(two.areas().at(2).toMap().value(u"id"_qs).toString().startsWith(u"area_"));
        QCOMPARE(two.selected(), 2);
        // With no number in the names the count decides: three areas, so the fourth gets 4. The
        // empty entry shows that an area may lack a name.
        ojson::Map other = mapOf(u"{\"heatmapAreas\": [{\"name\": \"门\"}, {\"name\": \"窗\"}, {}]}"_qs);
        HotspotDrag three(other, 0, 1);
        three.addDefault();
        QCOMPARE(three.areas().at(3).toMap().value(u"name"_qs).toString(), u"区域 4"_qs);
        // Ids have to differ even between two targets filled directly after one another.
        QVERIFY(three.areas().at(3).toMap().value(u"id"_qs).toString() != two.areas().at(2).toMap().value(u"id"_qs).toString());

        // Deleting the first of three with the second selected keeps the second place.
        ojson::Map del = mapOf(u"{\"heatmapAreas\": [{\"name\": \"a\"}, {\"name\": \"b\"}, {\"name\": \"c\"}]}"_qs);
        HotspotDrag d(del, 0, 1);
        d.select(1);
        d.remove(0);
        // The selection is a position, not an area: b and c remain, and position 1 now holds c.
        QCOMPARE(d.selected(), 1);
        QCOMPARE(d.areas().at(1).toMap().value(u"name"_qs).toString(), u"c"_qs);
        // Removing c leaves b alone. Position 1 no longer exists, so the selection moves back to
        // the last one, 0.
        d.remove(1);
        QCOMPARE(d.selected(), 0);
    }
};

// The same model behind real widgets, with pictures fetched over HTTP, so what depends on loading
// or layout is awaited with QTRY checks.
class TestHotspotEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picturesThatCannotBeEdited()
    {
        Rig rig;
        rig.f.server.on("GET", "/missing.png", Answer::status(404));
        ojson::Map target = mapOf(u"{\"heatmapEnabled\": true}"_qs);
        // An address without a host counts as no picture here, so the notice is there at once,
        // without waiting for a request.
        HotspotEditor *plain = rig.open(target, u"/uploads/a.png"_qs);
        QVERIFY(visibleChild<QWidget>(plain, u"hotspotNotice"_qs));
        bool found = false;
        for (QLabel *l : plain->findChildren<QLabel *>())
            found = found || l->text() == u"先放一张图,再在图上分区域。";
        QVERIFY(found);
        QVERIFY(!plain->findChild<QWidget *>(u"addArea"_qs)->isEnabled());
        QCOMPARE(buttonsOpacity(plain), 0.45);
        {
            const Drawn shot(plain);
            QVERIFY(shot.save(screenshotDir(u"storefront"_qs) + u"/hotspot_no_picture.png"_qs));
            QVERIFY2(shot.shows(u"先放一张图,再在图上分区域。"), qPrintable(shot.wordsText()));
        }
        // Opening the editor creates the missing list, but that is not an edit by the user and the
        // change counter stays at 0.
        QVERIFY(target.value(u"heatmapAreas"_qs).isList());
        QCOMPARE(rig.changes, 0);

        HotspotEditor *missing = rig.open(target, rig.f.server.baseUrl() + u"/missing.png"_qs);
        // The measuring sign goes once the 404 has arrived; before that the failure text could not
        // be expected.
        QTRY_VERIFY(!missing->findChild<QWidget *>(u"hotspotMeasuring"_qs));
        const QList<QLabel *> labels = missing->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                            [](QLabel *l) { return l->text() == u"图片没加载出来,画不了区域。换一张能打开的图再试。"; }));
        QVERIFY(!missing->findChild<QWidget *>(u"gridAreas"_qs)->isEnabled());
    }

    void drawOnTheCanvasAndKeepAreasOnNo()
    {
        Rig rig;
        // 1000 / 750 makes the canvas about 500 high at full width, which is why the test waits
        // for more than 400 before it uses positions.
        rig.f.server.on("GET", "/cat.png", Answer::bytes(png(750, 1000), "image/png"));
        ojson::Map target = mapOf(u"{\"heatmapEnabled\": true}"_qs);
        HotspotEditor *editor = rig.open(target, rig.f.server.baseUrl() + u"/cat.png"_qs);
        QTRY_VERIFY(editor->ready());
        QTRY_VERIFY(editor->canvas() && editor->canvas()->isVisible());
        HotspotCanvas *canvas = editor->canvas();
        QTRY_VERIFY(canvas->height() > 400);
        QCOMPARE(buttonsOpacity(editor), 1.0);
        const double s = canvas->scale();
        // Page point 40,40 in canvas pixels: scaled by s, then shifted by half of the width the
        // picture leaves free.
        const QPoint from = QPointF(40 * s + (canvas->width() - 375 * s) / 2, 40 * s).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, from + QPoint(60, 80));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(60, 80));
        // Press, move and release together count as one change, reported at the end.
        QCOMPARE(rig.changes, 1);
        QCOMPARE(target.value(u"heatmapAreas"_qs).toList().size(), 1);
        QTRY_VERIFY(editor->findChild<QWidget *>(u"areaCardSelected"_qs));
        {
            // The canvas at most 375 wide and centred: the picture runs from its left edge to its right.
            const double width = std::min(canvas->width(), 375), left = (canvas->width() - width) / 2;
            const QColor picture(Qt::gray);
            // A new drawing is taken on each try, since the picture can appear after the canvas
            // does.
            QTRY_COMPARE(Drawn(editor).at(canvas, QPoint(qCeil(left) + 1, 300)), picture); // once it has loaded
            const Drawn shot(editor);
            QVERIFY(shot.save(screenshotDir(u"storefront"_qs) + u"/hotspot_one_area.png"_qs));
            QCOMPARE(shot.at(canvas, QPoint(qCeil(left) + 1, 300)), picture);
            QCOMPARE(shot.at(canvas, QPoint(qFloor(left + width) - 2, 300)), picture);
            if (left >= 2)
                QVERIFY(shot.at(canvas, QPoint(qFloor(left) - 2, 300)) != picture);
            // The selected area: its number on an 18 × 18 tag in the text colour at its top-left
            // corner, and a white handle centred on each corner.
            const ojson::List c = target.value(u"heatmapAreas"_qs).toList().at(0).toMap().value(u"coords"_qs).toList();
            // Turns the stored page coordinates back into canvas pixels, the reverse of the step
            // from pointer to area.
            const QRectF r(QPointF(left + c.at(0).toDouble() * s, c.at(1).toDouble() * s),
                           QPointF(left + c.at(2).toDouble() * s, c.at(3).toDouble() * s));
            const QPoint corner = r.topLeft().toPoint();
            // The probes lie on both sides of the tag's 18 pixels: 15 is still on it, 21 is past
            // it, checked to the right and downwards.
            QCOMPARE(shot.at(canvas, corner + QPoint(15, 15)), AT::text);
            QCOMPARE(shot.at(canvas, corner + QPoint(3, 15)), AT::text);
            QVERIFY(shot.at(canvas, corner + QPoint(21, 15)) != AT::text);
            QVERIFY(shot.at(canvas, corner + QPoint(15, 21)) != AT::text);
            for (const QPointF at : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
                QCOMPARE(shot.at(canvas, at.toPoint()), QColor(Qt::white));
        }

        // "No" to the grid question keeps the area.
        async::detach(editor->grid(2, 2));
        QTRY_VERIFY(rig.route() && rig.route()->isVisible());
        // Closing the dialog without a result counts as "no".
        rig.route()->pop();
        QTRY_VERIFY(!rig.route());
        QCOMPARE(target.value(u"heatmapAreas"_qs).toList().size(), 1);
        QCOMPARE(rig.changes, 1);
        // The ratio is measured once per address.
        QCOMPARE(HotImageRatio::cached(rig.f.server.baseUrl() + u"/cat.png"_qs), std::optional<double>(1000.0 / 750));
        rig.open(target, rig.f.server.baseUrl() + u"/cat.png"_qs);
        // One request served both the measuring and the drawing, and the second editor finds the
        // ratio already stored.
        QCOMPARE(rig.f.server.count("/cat.png"), 1);
    }

    void anAreaNameKeepsItsFocusThroughARedraw()
    {
        Rig rig;
        ojson::Map target = mapOf(u"{\"heatmapEnabled\": true, \"heatmapAreas\": [{\"name\": \"门\", \"coords\": [10, 10, 100, 100]}]}"_qs);
        // The name fields are there even though this address gives no usable picture; only drawing
        // needs one.
        HotspotEditor *editor = rig.open(target, u"/uploads/a.png"_qs);
        auto *name = editor->findChild<PanelTextField *>(u"areaName"_qs);
        QVERIFY(name && name->lineEdit());
        name->lineEdit()->setFocus();
        // Puts the caret at the end without selecting, so the typed 2 is added to the name and
        // does not replace it.
        name->lineEdit()->end(false);
        QTest::keyClicks(name->lineEdit(), u"2"_qs);
        QCOMPARE(target.value(u"heatmapAreas"_qs).toList().at(0).toMap().value(u"name"_qs).toString(), u"门2"_qs);
        QCOMPARE(rig.changes, 1);
        // Drawn again (the module's form redrew, a selection moved): the field keeps the focus and the caret.
        editor->refresh();
        QCoreApplication::processEvents();
        // The very same field object: refresh() keeps it instead of building a new one, and that
        // is how focus and caret survive.
        QCOMPARE(editor->findChild<PanelTextField *>(u"areaName"_qs), name);
        QVERIFY(name->lineEdit()->hasFocus());
        QCOMPARE(name->lineEdit()->cursorPosition(), 2);
    }

    void aDragTakenAwayReportsNothing()
    {
        Rig rig;
        rig.f.server.on("GET", "/cat.png", Answer::bytes(png(750, 750), "image/png"));
        // The area covers 10 to 100, so a press at 200,200 starts a drawing and one at 50,50 takes
        // hold of the area.
        ojson::Map target = mapOf(u"{\"heatmapEnabled\": true, \"heatmapAreas\": [{\"coords\": [10, 10, 100, 100]}]}"_qs);
        HotspotEditor *editor = rig.open(target, rig.f.server.baseUrl() + u"/cat.png"_qs);
        QTRY_VERIFY(editor->ready());
        QTRY_VERIFY(editor->canvas() && editor->canvas()->isVisible());
        HotspotCanvas *canvas = editor->canvas();
        QTRY_VERIFY(canvas->height() > 300);
        const double s = canvas->scale();
        const double left = (canvas->width() - 375 * s) / 2;
        // From page coordinates to canvas pixels, so the points below can be read against the
        // area's coords.
        const auto at = [&](double x, double y) { return QPointF(left + x * s, y * s).toPoint(); };

        // A drawing whose window loses the focus midway (another window came up) is dropped unreported.
        QTest::mousePress(canvas, Qt::LeftButton, {}, at(200, 200));
        // 60 by 60 is large enough to become an area on release, so the checks below show that
        // losing the focus is what discards it.
        QTest::mouseMove(canvas, at(260, 260));
        QVERIFY(editor->drag().drawing());
        QWidget other;
        other.resize(200, 200);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(editor->drag().mode(), HotspotDrag::Mode::none);
        QVERIFY(!editor->drag().drawing());
        other.close();
        // The window has to be active again before the second half, so that a change of focus is
        // not what ends the move there.
        rig.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.w));

        // A move cut short by the canvas going away is not reported either, nor its late release.
        QTest::mousePress(canvas, Qt::LeftButton, {}, at(50, 50));
        QTest::mouseMove(canvas, at(80, 80));
        QCOMPARE(editor->drag().mode(), HotspotDrag::Mode::move);
        canvas->hide();
        QCOMPARE(editor->drag().mode(), HotspotDrag::Mode::none);
        canvas->show();
        // The release reaches a canvas that is visible again but has no drag under way, so it must
        // not be taken as the end of one.
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(80, 80));
        QCOMPARE(rig.changes, 0);
        QCOMPARE(target.value(u"heatmapAreas"_qs).toList().size(), 1);
    }
};

// Both classes are registered separately, while the one generated file included below covers the
// two of them.
MEWSTEAD_TEST(TestHotspotDrag)
MEWSTEAD_TEST(TestHotspotEditor)
#include "test_hotspot_editor.moc"
