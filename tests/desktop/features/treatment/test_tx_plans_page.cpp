/*
 * Checks which plan the plans page selects and loads, which answer it shows when several are under
 * way, and when TxDesk reports a new count for today. The page reads the board and the single
 * plans from the stubbed server and passes the count of today's plans on to the desk. Held answers
 * make the order of arrival certain.
 */
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {

QJsonObject plan(qint64 id, const QString &title)
{
    return QJsonObject{{"id", id}, {"title", title}, {"start_on", "2025-03-20"}, {"days", 3}};
}

// Plans 1 and 2 due today, 3 coming up; with `holdA` the answers for plan 1 wait.
void shop(BackendFixture &f, bool holdA = false)
{
    f.server.on("GET", "/api/admin/treatments",
                Answer::json(QJsonObject{{"date", "2025-03-20"},
                                         {"groups", QJsonObject{{"today", QJsonArray{plan(1, "A"), plan(2, "B")}},
                                                                {"upcoming", QJsonArray{plan(3, "C")}}}}}));
    // The id is the first path segment after the prefix. Any number gets a plan, so 7 can be
    // loaded although the board does not list it.
    f.server.on("GET", "/api/admin/treatments/*", [holdA](const RecordedRequest &r) {
        const qint64 id = r.rest.section('/', 0, 0).toLongLong();
        Answer a = Answer::json(plan(id, QStringLiteral("方案 ") + QString::number(id)));
        return id == 1 && holdA ? a.held() : a;
    });
}

} // namespace

class TestTxPlansPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A pending "plan" 7 that the board lacks is still selected and loaded.
    void pendingPlanNotOnTheBoard()
    {
        BackendFixture f;
        shop(f);
        TxDesk desk(ApiTxRepo::instance());
        // Given before the page exists, so the page has to pick up the waiting command by itself.
        desk.command(TxCommand{QStringLiteral("plan"), {}, 7, {}, {}});
        OverlayWindow win(WindowSetup{.size = QSize(1000, 600), .wait = WindowSetup::Wait::none});
        auto *page = new TxPlansPage(&desk, &win.w);
        QTRY_VERIFY(page->plan());
        QCOMPARE(page->selected(), 7);
        QCOMPARE(page->plan()->id, 7);
        // Only the "today" group counts, A and B; the upcoming C does not.
        QCOMPARE(desk.todayPlans(), 2);
        delete page;
    }

    // A picked, then B: A answering last still shows B.
    void newestPlanLoadWins()
    {
        BackendFixture f;
        shop(f, true);
        TxDesk desk(ApiTxRepo::instance());
        OverlayWindow win(WindowSetup{.size = QSize(1000, 600), .wait = WindowSetup::Wait::none});
        auto *page = new TxPlansPage(&desk, &win.w);
        QTRY_VERIFY(page->board());
        QCOMPARE(page->selected(), 1);
        auto a = page->loadPlan(1);
        // Two held requests for plan 1: the page's own load of its first selection and the call
        // above.
        QTRY_COMPARE(f.server.heldCount(), 2);
        page->pick(2);
        QTRY_VERIFY(page->plan());
        QCOMPARE(page->plan()->id, 2);
        // The held answers for A arrive last and are dropped.
        f.server.releaseHeld();
        await(std::move(a));
        QCOMPARE(page->plan()->id, 2);
        QCOMPARE(page->selected(), 2);
        delete page;
    }

    // Today's count notifies only when it changes.
    void todayCountNotifiesOnChange()
    {
        TxDesk desk(ApiTxRepo::instance());
        QSignalSpy spy(&desk, &TxDesk::changed);
        // The count starts at 0, so 2 notifies, the repeated 2 does not, and going back to 0
        // notifies again.
        desk.setTodayPlans(2);
        desk.setTodayPlans(2);
        QCOMPARE(spy.count(), 1);
        desk.setTodayPlans(0);
        QCOMPARE(spy.count(), 2);
    }
};

MEWSTEAD_TEST(TestTxPlansPage)
#include "test_tx_plans_page.moc"
