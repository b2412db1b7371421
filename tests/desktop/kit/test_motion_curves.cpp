// Motion runs for as long as written, on the curve written. Each curve name stands for a cubic
// Bézier (ease-out-cubic is (0.215, 0.61, 0.355, 1)); the reference here solves that Bézier on
// its own, so a curve of a like name but another shape (Qt's polynomial OutCubic) fails.
// The animations themselves are read from what the real event starts: the running animation's
// duration and curve, or the value the piece paints with.

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"
#include "desktop/theme/motion_curves.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/on_screen.h"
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
using mewstead::test::kEaseInOut;
using mewstead::test::kEaseOut;
using mewstead::test::kEaseOutCubic;
using mewstead::test::Seen;

// The running animation of `root` lasting `ms`, as seen.
Seen running(QObject *root, int ms)
{
    return mewstead::test::runningUnder(root, ms);
}

struct Rig {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

} // namespace

class TestMotionCurves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(false); }

    void curvesAreTheirBeziers_data()
    {
        QTest::addColumn<int>("curve");
        QTest::addColumn<qreal>("x1");
        QTest::addColumn<qreal>("y1");
        QTest::addColumn<qreal>("x2");
        QTest::addColumn<qreal>("y2");
        using motion::Curve;
        QTest::newRow("linear") << int(Curve::linear) << 0.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("ease") << int(Curve::ease) << 0.25 << 0.1 << 0.25 << 1.0;
        QTest::newRow("ease-in") << int(Curve::easeIn) << 0.42 << 0.0 << 1.0 << 1.0;
        QTest::newRow("ease-out") << int(Curve::easeOut) << 0.0 << 0.0 << 0.58 << 1.0;
        QTest::newRow("ease-in-out") << int(Curve::easeInOut) << 0.42 << 0.0 << 0.58 << 1.0;
        QTest::newRow("ease-in-cubic") << int(Curve::easeInCubic) << 0.55 << 0.055 << 0.675 << 0.19;
        QTest::newRow("ease-out-cubic") << int(Curve::easeOutCubic) << 0.215 << 0.61 << 0.355 << 1.0;
        QTest::newRow("ease-in-out-cubic") << int(Curve::easeInOutCubic) << 0.645 << 0.045 << 0.355 << 1.0;
        QTest::newRow("ease-out-back") << int(Curve::easeOutBack) << 0.175 << 0.885 << 0.32 << 1.275;
    }
    void curvesAreTheirBeziers()
    {
        QFETCH(int, curve);
        QFETCH(qreal, x1);
        QFETCH(qreal, y1);
        QFETCH(qreal, x2);
        QFETCH(qreal, y2);
        for (int i = 0; i <= 20; ++i) {
            const qreal x = i / 20.0;
            const qreal want = bezierAt({x1, y1, x2, y2}, x);
            const qreal got = motion::ease(motion::Curve(curve), x);
            QVERIFY2(qAbs(got - want) < 1e-6, qPrintable(QStringLiteral("at %1: %2, want %3").arg(x).arg(got).arg(want)));
        }
    }

    // Each row drives the piece's real event and reads the motion it starts.
    void motionRunsAsWritten_data()
    {
        QTest::addColumn<std::function<Seen(Rig &)>>("start");
        QTest::addColumn<int>("ms"); // -1: no duration of its own
        QTest::addColumn<qreal>("x1");
        QTest::addColumn<qreal>("y1");
        QTest::addColumn<qreal>("x2");
        QTest::addColumn<qreal>("y2");
        const auto interactive = [](Rig &rig) {
            auto *w = new Interactive(new QLabel(QStringLiteral("猫")),
                                      InteractiveSettings{.onTap = [] {}, .hoverFill = true, .pressScale = true, .radius = 8},
                                      rig.window.get());
            rig.window->resize(200, 80);
            w->setGeometry(0, 0, 100, 40);
            mewstead::test::showExposed(*rig.window, QSize(200, 80));
            return w;
        };
        QTest::newRow("hover fill of a control") << std::function<Seen(Rig &)>([interactive](Rig &rig) {
            Interactive *w = interactive(rig);
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(w, &enter);
            return running(w, 120);
        }) << 120 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("press scale of a control") << std::function<Seen(Rig &)>([interactive](Rig &rig) {
            Interactive *w = interactive(rig);
            QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
            return running(w, 80);
        }) << 80 << kEaseOutCubic.x1 << kEaseOutCubic.y1 << kEaseOutCubic.x2 << kEaseOutCubic.y2;
        QTest::newRow("toast entering") << std::function<Seen(Rig &)>([](Rig &rig) {
            rig.window->resize(600, 400);
            OverlayHost::ensure(rig.window.get());
            mewstead::test::showExposed(*rig.window, QSize(600, 400));
            toast(rig.window.get(), QStringLiteral("已保存"));
            Seen s = running(rig.window.get(), 220);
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
        // The shared idle phase rises over 650 ms of its 1.3-s cycle.
        QTest::newRow("motion clock rising") << std::function<Seen(Rig &)>([](Rig &) {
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
        Rig rig;
        const Seen seen = start(rig);
        QCOMPARE(seen.ms, ms);
        QVERIFY(seen.eased);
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
