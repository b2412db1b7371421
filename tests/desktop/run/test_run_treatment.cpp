// A medication on the stand-in from start to undo: started in the room, shown on the
// plans page, one dose recorded from the grid and taken back, the plan undone.

#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/plans/tx_dose_grid.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fake_ticket_print_service.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QTest>

using namespace mewstead::test;

class TestRunTreatment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startRecordAndUndo()
    {
        TicketPrinter::resetForTests();
        auto fake = std::make_shared<FakeTicketPrintService>();
        fake->dialogAnswer = false;
        TicketPrinter::setService(fake);
        TxPrintPrefs::resetForTests();
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        OverlayWindow win(WindowSetup{.size = QSize(1300, 800), .wait = WindowSetup::Wait::none});
        TxDesk desk(ApiTxRepo::instance());
        auto *room = new TxRoomPage(&desk, &win.w);
        room->resize(1300, 800);
        room->show();
        QTRY_VERIFY(room->canStart());
        const qint64 cat = room->targets().first().id();
        await(room->start(false));
        auto toasts = [&] { return win.host()->toastLayer()->findChildren<ToastView *>(); };
        QTRY_VERIFY(!toasts().isEmpty());
        QVERIFY2(toasts().last()->message().startsWith(QStringLiteral("已建方案 · ")),
                 qPrintable(toasts().last()->message()));
        QTRY_VERIFY(room->catOf(cat) && room->catOf(cat)->onMed());
        delete room;

        auto *plans = new TxPlansPage(&desk, &win.w);
        plans->resize(1300, 800);
        plans->show();
        QTRY_VERIFY(plans->plan() && plans->findChild<TxDoseGrid *>());
        TxDoseGrid *grid = plans->findChild<TxDoseGrid *>();
        QCOMPARE(grid->cellOf(cat, 1).state, TreatmentCell::todo);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(cat, 1).center().toPoint());
        QTRY_VERIFY(plans->findChild<TxDoseGrid *>() &&
                    plans->findChild<TxDoseGrid *>()->cellOf(cat, 1).state == TreatmentCell::done);
        grid = plans->findChild<TxDoseGrid *>();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(cat, 1).center().toPoint());
        QTRY_VERIFY(plans->findChild<TxDoseGrid *>() &&
                    plans->findChild<TxDoseGrid *>()->cellOf(cat, 1).state == TreatmentCell::todo);
        const qint64 planId = plans->plan()->id;
        delete plans;

        // The undo of the start takes the plan away again.
        await(ApiTxRepo::instance().removePlan(planId));
        const TreatmentBoard board = await(ApiTxRepo::instance().board());
        for (const TreatmentPlan &p : board.dueToday)
            QVERIFY(p.id != planId);
        TicketPrinter::resetForTests();
    }
};

MEWSTEAD_TEST(TestRunTreatment)
#include "test_run_treatment.moc"
