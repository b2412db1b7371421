// Motion runs for as long as written, on the curve written. Each curve name stands for a cubic
// Bézier (ease-out-cubic is (0.215, 0.61, 0.355, 1)); the reference here solves that Bézier on
// its own, so a curve of a like name but another shape (Qt's polynomial OutCubic) fails.
// The animations themselves are read from what the real event starts: the running animation's
// duration and curve, or the value the piece paints with. One table for the program's motion:
// the kit's, the shell's and the views'.

#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/care/weight_chart.h"
#include "desktop/features/storefront/pets/pc_magic_record.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/master_detail_parts.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/shell/command_palette.h"
#include "desktop/shell/nav_rail.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"
#include "desktop/theme/motion_curves.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/page/page_style.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/view_intents.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(std::function<qreal(qreal)>)

namespace {

using mewstead::test::Bezier;
using mewstead::test::bezierAt;
using mewstead::test::kEaseInCubic;
using mewstead::test::kEaseInOut;
using mewstead::test::kEaseInOutCubic;
using mewstead::test::kEaseOut;
using mewstead::test::kEaseOutCubic;
using mewstead::test::kLinear;
using mewstead::test::Seen;

// The running animation of `root` lasting `ms`, as seen.
Seen running(QObject *root, int ms)
{
    return mewstead::test::runningUnder(root, ms);
}

// What a row builds; the window goes first, then what its widgets stood on.
struct Rig {
    // Members die in reverse order of declaration, so the window and the pieces parented to it are
    // gone before the controller. RailList is built on *controller; with the two lines swapped it
    // would outlive it.
    std::unique_ptr<WorkbenchController> controller;
    // Rows create their pieces with a bare new and hand them this window as parent, which is what
    // deletes them.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

// The running animation of `root` lasting `ms`, itself.
QVariantAnimation *runningAnimation(QObject *root, int ms)
{
    // findChildren searches the whole tree below root, and the duration is the only mark that
    // tells one animation from another. Of two running ones with equal length the first found is
    // returned.
    for (QVariantAnimation *a : root->findChildren<QVariantAnimation *>())
        if (a->state() == QAbstractAnimation::Running && a->duration() == ms)
            return a;
    // Callers test for null and then leave the Seen as running() gave it.
    return nullptr;
}

// The value `read` gives with the animation `a` put at each point of its run.
std::function<qreal(qreal)> along(QVariantAnimation *a, std::function<qreal()> read)
{
    // Holds the bare pointer a, so the result may be called only while the Rig that owns the
    // animation is alive.
    return [a, read](qreal x) {
        // Animation time is in whole milliseconds: x = 0.1 of 160 ms is 16. Reaching the full
        // duration stops the animation, so the end point should be asked for last.
        a->setCurrentTime(qRound(x * a->duration()));
        // Read after the time is set: setCurrentTime brings the animation's value up to date
        // before it returns.
        return read();
    };
}

// A detail pane that has just switched from one record to another.
MdDetailPane *switchedDetail(Rig &rig)
{
    auto *pane = new MdDetailPane(rig.window.get());
    pane->setGeometry(0, 0, 400, 300);
    // Gives a builder, not a widget: the QLabel is made when the pane calls it. Only the pointer
    // to the text is captured, which is enough for a string literal, as that lives as long as the
    // program.
    const auto label = [](const char *text) { return [text] { return static_cast<QWidget *>(new QLabel(QString::fromUtf8(text))); }; };
    pane->showDetail(QStringLiteral("a"), label("档案 1"), false);
    mewstead::test::showExposed(*rig.window, QSize(400, 300));
    // A different key on a pane already on screen is what makes this a switch. The first record
    // went in before the window was shown.
    pane->showDetail(QStringLiteral("b"), label("档案 2"), true);
    return pane;
}

} // namespace

// Two tables, each a slot paired with a _data slot that Qt Test runs first to fill the rows. The
// first checks motion::ease() alone, the second what the pieces do with their curves. Q_OBJECT in
// a .cpp file needs the .moc include at the end.
class TestMotionCurves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every row. The setting is reached through a static call and not held by this
    // object, so a value left by an earlier test would otherwise carry over.
    void init() { AT::setReduceMotion(false); }

    void curvesAreTheirBeziers_data()
    {
        QTest::addColumn<int>("curve");
        QTest::addColumn<qreal>("x1");
        QTest::addColumn<qreal>("y1");
        QTest::addColumn<qreal>("x2");
        QTest::addColumn<qreal>("y2");
        using motion::Curve;
        // Both control points lie on the diagonal, so y equals x throughout.
        QTest::newRow("linear") << int(Curve::linear) << 0.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("ease") << int(Curve::ease) << 0.25 << 0.1 << 0.25 << 1.0;
        QTest::newRow("ease-in") << int(Curve::easeIn) << 0.42 << 0.0 << 1.0 << 1.0;
        QTest::newRow("ease-out") << int(Curve::easeOut) << 0.0 << 0.0 << 0.58 << 1.0;
        QTest::newRow("ease-in-out") << int(Curve::easeInOut) << 0.42 << 0.0 << 0.58 << 1.0;
        QTest::newRow("ease-in-cubic") << int(Curve::easeInCubic) << 0.55 << 0.055 << 0.675 << 0.19;
        QTest::newRow("ease-out-cubic") << int(Curve::easeOutCubic) << 0.215 << 0.61 << 0.355 << 1.0;
        QTest::newRow("ease-in-out-cubic") << int(Curve::easeInOutCubic) << 0.645 << 0.045 << 0.355 << 1.0;
        // y2 above 1 makes this curve overshoot before it settles: at parameter 0.8 it stands near
        // x = 0.652, y = 1.087. An ease() that clamped its result to 1 would fail here.
        QTest::newRow("ease-out-back") << int(Curve::easeOutBack) << 0.175 << 0.885 << 0.32 << 1.275;
    }
    void curvesAreTheirBeziers()
    {
        QFETCH(int, curve);
        QFETCH(qreal, x1);
        QFETCH(qreal, y1);
        QFETCH(qreal, x2);
        QFETCH(qreal, y2);
        // Steps of 0.05 with both ends included. The ends are 0 and 1 for each of these curves, so
        // only the points between can tell them apart.
        for (int i = 0; i <= 20; ++i) {
            const qreal x = i / 20.0;
            const qreal want = bezierAt({x1, y1, x2, y2}, x);
            const qreal got = motion::ease(motion::Curve(curve), x);
            // The tolerance has to be this tight. At x = 0.5 ease-out-cubic gives about 0.87509
            // and the polynomial 1 - 0.5³ gives 0.875, a gap of only 0.00009.
            QVERIFY2(qAbs(got - want) < 1e-6, qPrintable(QStringLiteral("at %1: %2, want %3").arg(x).arg(got).arg(want)));
        }
    }

    // Each row drives the piece's real event and reads the motion it starts.
    void motionRunsAsWritten_data()
    {
        // The column holds a function, so filling the table builds no widgets; each row makes its
        // own inside the Rig of the running test.
        QTest::addColumn<std::function<Seen(Rig &)>>("start");
        QTest::addColumn<int>("ms"); // -1: no duration of its own
        QTest::addColumn<qreal>("x1");
        QTest::addColumn<qreal>("y1");
        QTest::addColumn<qreal>("x2");
        QTest::addColumn<qreal>("y2");
        const auto interactive = [](Rig &rig) {
            // Hover and press are both switched on, so the rows below tell the two motions apart
            // by length, 120 ms against 80.
            auto *w = new Interactive(new QLabel(QStringLiteral("猫")),
                                      InteractiveSettings{.onTap = [] {}, .hoverFill = true, .pressScale = true, .radius = 8},
                                      rig.window.get());
            rig.window->resize(200, 80);
            w->setGeometry(0, 0, 100, 40);
            mewstead::test::showExposed(*rig.window, QSize(200, 80));
            return w;
        };
        // The helper is captured by value because it is a local of this function, gone by the time
        // the row runs. The std::function wrapper is spelled out because the streamed type must
        // match the column's.
        QTest::newRow("hover fill of a control") << std::function<Seen(Rig &)>([interactive](Rig &rig) {
            Interactive *w = interactive(rig);
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            // sendEvent delivers at once, so the enter event has been handled before the animation
            // is looked for.
            QCoreApplication::sendEvent(w, &enter);
            return running(w, 120);
        }) << 120 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("press scale of a control") << std::function<Seen(Rig &)>([interactive](Rig &rig) {
            Interactive *w = interactive(rig);
            // Pressed and not released, so what is read is the way down.
            QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
            return running(w, 80);
        }) << 80 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("toast entering") << std::function<Seen(Rig &)>([](Rig &rig) {
            rig.window->resize(600, 400);
            OverlayHost::ensure(rig.window.get());
            mewstead::test::showExposed(*rig.window, QSize(600, 400));
            toast(rig.window.get(), QStringLiteral("已保存"));
            Seen s = running(rig.window.get(), 220);
            // Only the duration comes from the running animation here; the curve is read from
            // toastSlide itself.
            s.eased = toastSlide;
            return s;
        }) << 220 << kEaseOut.x1 << kEaseOut.y1 << kEaseOut.x2 << kEaseOut.y2;
        QTest::newRow("image viewer paging") << std::function<Seen(Rig &)>([](Rig &rig) {
            auto *view = new ImageViewerView({QStringLiteral("https://c/a.jpg"), QStringLiteral("https://c/b.jpg")}, 0,
                                             rig.window.get());
            view->setGeometry(0, 0, 600, 400);
            mewstead::test::showExposed(*rig.window, QSize(600, 400));
            QTest::keyClick(view, Qt::Key_Right);
            return running(view, 220);
        }) << 220 << kEaseOut.x1 << kEaseOut.y1 << kEaseOut.x2 << kEaseOut.y2;
        QTest::newRow("filter chip chosen in place") << std::function<Seen(Rig &)>([](Rig &rig) {
            auto *chip = new ChipW(QStringLiteral("删除"), false, [] {}, rig.window.get());
            mewstead::test::showExposed(*rig.window, QSize(200, 80));
            chip->setSelected(true);
            return running(chip, 120);
        }) << 120 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("detail coming in") << std::function<Seen(Rig &)>([](Rig &rig) {
            return running(switchedDetail(rig), 160);
        }) << 160 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("detail going out") << std::function<Seen(Rig &)>([](Rig &rig) {
            MdDetailPane *pane = switchedDetail(rig);
            Seen s = running(pane, 160);
            // The incoming row reads the animation's own curve; this one moves the 160 ms
            // animation along and reads leaving(), so it checks the value the pane derives from
            // it.
            if (QVariantAnimation *a = runningAnimation(pane, 160))
                s.eased = along(a, [pane] { return pane->leaving(); });
            return s;
        }) << 160 << kEaseInCubic.x1 << kEaseInCubic.y1 << kEaseInCubic.x2 << kEaseInCubic.y2;
        QTest::newRow("command palette opening") << std::function<Seen(Rig &)>([](Rig &rig) {
            mewstead::test::showExposed(*rig.window, QSize(1000, 700));
            rig.controller = std::make_unique<WorkbenchController>();
            // showCommandPalette is given only the window, so the controller is registered as the
            // current one before the call.
            rig.controller->registerAsCurrent();
            // Detached, not awaited: the row goes straight on to read the opening.
            async::detach(showCommandPalette(rig.window.get()));
            return running(rig.window.get(), 200);
        }) << 200 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("rail indicator moving") << std::function<Seen(Rig &)>([](Rig &rig) {
            rig.controller = std::make_unique<WorkbenchController>();
            auto *list = new RailList(*rig.controller, rig.window.get());
            list->setGeometry(0, 0, NavRail::kWidth, 900);
            mewstead::test::showExposed(*rig.window, QSize(NavRail::kWidth, 900));
            rig.controller->dispatch(mewstead::test::rail(QStringLiteral("finance")));
            return running(list, 200);
        }) << 200 << kEaseInOutCubic.x1 << kEaseInOutCubic.y1 << kEaseInOutCubic.x2 << kEaseInOutCubic.y2;
        const auto chart = [](Rig &rig) {
            auto *c = new WeightTrendChart({{1700000000000, 3000}, {1700600000000, 3300}, {1701200000000, 3500}},
                                           rig.window.get());
            c->setGeometry(0, 0, 480, 180);
            mewstead::test::showExposed(*rig.window, QSize(480, 180));
            return c;
        };
        QTest::newRow("weight chart drawing in") << std::function<Seen(Rig &)>([chart](Rig &rig) {
            // No event is sent after the chart is built and shown; the drawing-in has to start
            // from that alone.
            return running(chart(rig), 360);
        }) << 360 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        // The first marker grows over the first 12 % of the drawing-in.
        QTest::newRow("weight marker growing") << std::function<Seen(Rig &)>([](Rig &) {
            // No animation is involved, so -1 stands here and in the ms column. x = 0.5 asks for
            // the growth at 0.06 of the drawing-in, where the curve's value at its own midpoint is
            // expected.
            return Seen{-1, [](qreal x) { return WeightTrendChart::markerGrowth(0, 3, x * 0.12); }};
        }) << -1 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("before-and-after segment ground") << std::function<Seen(Rig &)>([](Rig &rig) {
            auto *record = new pc::PcMagicRecord(rig.window.get());
            const std::optional<ojson::Value> list = ojson::read("[{\"beforeImage\": \"http://x/1.jpg\", \"afterImage\": \"http://x/2.jpg\"}, "
                                                                 "{\"beforeImage\": \"http://x/3.jpg\", \"afterImage\": \"http://x/4.jpg\"}]");
            record->setInputs(ojson::Map{{QStringLiteral("type"), qint64(107)}, {QStringLiteral("key"), QStringLiteral("compose-magic-record")},
                                         {QStringLiteral("object"), ojson::Map()}, {QStringLiteral("list"), list.value_or(ojson::Value())}},
                              pc::PcScope::forPage(storefront::PageStyle::paperPreset()), 375);
            // Two entries in the list give a second segment to switch to. Unlike most rows, this
            // one never shows the window.
            record->select(1);
            Seen s = running(record, 200);
            // segGround(1) is the ground of the segment just selected. On a linear curve it must
            // equal x: 60 ms of 200 gives 0.3.
            if (QVariantAnimation *a = runningAnimation(record, 200))
                s.eased = along(a, [record] { return record->segGround(1); });
            return s;
        }) << 200 << kLinear.x1 << kLinear.y1 << kLinear.x2 << kLinear.y2;
        // The shared idle phase rises over 650 ms of its 1.3-s cycle.
        QTest::newRow("motion clock rising") << std::function<Seen(Rig &)>([](Rig &) {
            // 650 ms is half of the cycle. x = 0.1 asks for 65 ms.
            return Seen{-1, [](qreal x) { return MotionClock::phaseAt(qRound64(x * 650)); }};
        }) << -1 << kEaseInOut.x1 << kEaseInOut.y1 << kEaseInOut.x2 << kEaseInOut.y2;
    }
    void motionRunsAsWritten()
    {
        QFETCH(std::function<Seen(Rig &)>, start);
        QFETCH(int, ms);
        QFETCH(qreal, x1);
        QFETCH(qreal, y1);
        QFETCH(qreal, x2);
        QFETCH(qreal, y2);
        // Declared before seen, so it outlives the closures in it, which point at widgets and
        // animations of this Rig. It is also torn down when a check below returns early.
        Rig rig;
        const Seen seen = start(rig);
        QCOMPARE(seen.ms, ms);
        // Calling an empty std::function would throw, so this stands before the loop.
        QVERIFY(seen.eased);
        // Tenths fall on whole milliseconds for all the lengths in the table, such as 22 of 220 or
        // 65 of 650. Twentieths would not: 32.5 of 650 would be rounded, and that shift in x is
        // far beyond what the tolerance allows.
        for (int i = 0; i <= 10; ++i) {
            const qreal x = i / 10.0;
            const qreal want = bezierAt({x1, y1, x2, y2}, x);
            QVERIFY2(qAbs(seen.eased(x) - want) < 1e-6,
                     qPrintable(QStringLiteral("at %1: %2, want %3").arg(x).arg(seen.eased(x)).arg(want)));
        }
    }
};
MEWSTEAD_TEST(TestMotionCurves)
#include "test_motion_curves.moc"
