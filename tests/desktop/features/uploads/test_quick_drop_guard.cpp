#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "shared/core/async/async.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace {
// Whether a check made now still falls inside the grace that started at `since`, with
// room to spare; a loaded machine can oversleep a wait, and then the check tells nothing.
bool withinGrace(const QElapsedTimer &since)
{
    return since.elapsed() < QuickDropGuard::kGraceMs - 40;
}
} // namespace

class TestQuickDropGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QuickDropGuard::reset(); }
    void cleanup() { QuickDropGuard::reset(); }

    void noPanelSwallowsNothing()
    {
        QVERIFY(!QuickDropGuard::swallows(QPointF(0, 0)));
        QVERIFY(!QuickDropGuard::swallows(QPointF(500, 700)));
        QuickDropGuard::deactivate();
        QVERIFY(!QuickDropGuard::swallows(QPointF(500, 700)));
    }

    void rectangleOutlivesThePanelByTheGrace()
    {
        QuickDropGuard::setPanelRect(QRectF(100, 600, 560, 140));
        QVERIFY(QuickDropGuard::swallows(QPointF(300, 650)));
        QVERIFY(!QuickDropGuard::swallows(QPointF(300, 590)));
        QElapsedTimer since;
        since.start();
        QuickDropGuard::deactivate();
        QTest::qWait(100);
        if (withinGrace(since))
            QVERIFY(QuickDropGuard::swallows(QPointF(300, 650)));
        QTRY_VERIFY_WITH_TIMEOUT(!QuickDropGuard::swallows(QPointF(300, 650)), 2000);
        QVERIFY(since.elapsed() >= QuickDropGuard::kGraceMs - 20);
    }

    void laterDeactivationTakesOverTheClearing()
    {
        QuickDropGuard::setPanelRect(QRectF(0, 0, 100, 100));
        QElapsedTimer first;
        first.start();
        QuickDropGuard::deactivate();
        QTest::qWait(200);
        const bool secondInTime = withinGrace(first);
        QElapsedTimer since;
        since.start();
        QuickDropGuard::deactivate();
        QTest::qWait(QuickDropGuard::kGraceMs - 200 + 120); // past the first clearing, not the second
        if (secondInTime && withinGrace(since))
            QVERIFY(QuickDropGuard::swallows(QPointF(50, 50)));
        QTRY_VERIFY_WITH_TIMEOUT(!QuickDropGuard::swallows(QPointF(50, 50)), 2000);
        QCOMPARE(QuickDropGuard::deactivationCount(), 2);
    }

    void panelOpenAgainKeepsItsRectangle()
    {
        // Inactive, then active again within the grace: the first clearing must not hit the new panel.
        QuickDropGuard::setPanelRect(QRectF(0, 0, 100, 100));
        QuickDropGuard::deactivate();
        QTest::qWait(100);
        QuickDropGuard::activate();
        QuickDropGuard::setPanelRect(QRectF(10, 10, 100, 100));
        QTest::qWait(400);
        QVERIFY(QuickDropGuard::swallows(QPointF(60, 60)));

        // Active again before the panel is measured: the old clearing is void as well.
        QuickDropGuard::deactivate();
        QTest::qWait(100);
        QuickDropGuard::activate();
        QTest::qWait(400);
        QVERIFY(QuickDropGuard::swallows(QPointF(60, 60)));
    }

    void targetsBelowAnOpenDialogAreNotOnTop()
    {
        QWidget window;
        window.resize(800, 600);
        auto *field = new QWidget(&window);
        field->setGeometry(20, 500, 200, 80);
        window.show();
        QVERIFY(dropTargetOnTop(field));
        QVERIFY(dropTargetTakes(field, QPointF(10, 10)));

        QWidget *inDialog = nullptr;
        DialogBuilder build = [&inDialog](DialogRoute *) {
            auto *view = new QWidget;
            view->resize(300, 200);
            inDialog = new QWidget(view);
            inDialog->setGeometry(0, 0, 100, 100);
            return view;
        };
        QCoro::Task<QVariant> open = showDesktopDialog(&window, build);
        QTRY_VERIFY(inDialog);
        QVERIFY(!dropTargetOnTop(field));
        QVERIFY(!dropTargetTakes(field, QPointF(10, 10)));
        QVERIFY(dropTargetOnTop(inDialog));

        // The panel's rectangle takes the point even from a target on top.
        QuickDropGuard::setPanelRect(QRectF(0, 0, 800, 600));
        QVERIFY(!dropTargetTakes(inDialog, QPointF(5, 5)));
        DialogRoute::of(inDialog)->pop();
        mewstead::test::await(std::move(open));
        QTRY_VERIFY(dropTargetOnTop(field));
    }
};

MEWSTEAD_TEST(TestQuickDropGuard)
#include "test_quick_drop_guard.moc"
