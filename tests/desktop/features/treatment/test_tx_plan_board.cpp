/*
 * Drives the treatment plans page and its dose grid as real widgets against a fake server, and
 * checks what is drawn, which requests went out and which toast came up. A page test builds a
 * BackendFixture, then a Plans on it, fills shop.plans with JSON, calls open() and waits for the
 * page to load. After that it clicks or presses and polls, because answers and reloads come in
 * through the event loop. The sample plan runs nine days from 2025-03-14, so with 2025-03-20 as
 * today, day 7 is due and day 6 was yesterday. The confirmer, the read-only flag, the print
 * settings and the theme outlive a single test, so a test that changes one relies on it being put
 * back.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/plans/tx_dose_grid.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/treatment/tx_plan_shop.h"
#include "tests/support/fakes/fake_ticket_print_service.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace mewstead::test;
using txshop::TxPlanShop;

namespace {

// One plans page in its own window, with the service behind it. The fixture passed in must be
// declared before this object in a test, so that it is destroyed after it.
struct Plans {
    explicit Plans(BackendFixture &f, QSize size = QSize(1400, 800)) : shop(f)
    {
        win = std::make_unique<OverlayWindow>(
            WindowSetup{.size = size, .themed = true, .wait = WindowSetup::Wait::none});
        // The desk works on the real API repository, so each action of the page becomes a request
        // with a path and body that the tests can read back.
        desk = new TxDesk(ApiTxRepo::instance(), &win->w);
        m_size = size;
    }
    // The page was built with a pointer to the desk, so it goes first. Both go before the members,
    // and so before the window they were given as parent. An explicitly deleted QObject leaves its
    // parent's child list, so the window does not delete it again.
    ~Plans()
    {
        delete page;
        delete desk;
    }
    // Call this once per test, after the shop has its plans. A second call would overwrite the
    // pointer the destructor deletes.
    TxPlansPage *open()
    {
        page = new TxPlansPage(desk, &win->w);
        page->resize(m_size);
        page->show();
        return page;
    }
    // Looked up afresh on each call and null while no grid is up. A reload can replace the widget,
    // so tests ask again after each action instead of keeping the pointer across one.
    TxDoseGrid *grid() const { return page->findChild<TxDoseGrid *>(); }
    // A missing label gives an empty string, so a comparison fails with a readable difference
    // instead of crashing on null.
    QString text(const QString &name) const
    {
        auto *l = page->findChild<QLabel *>(name);
        return l ? l->text() : QString();
    }
    QList<ToastView *> toasts() const { return win->host()->toastLayer()->findChildren<ToastView *>(); }
    // Null when no toast is up, hence the guard in the waits. Later toasts come last among the
    // children, so this is the newest one and older ones may still be showing.
    ToastView *lastToast() const { return toasts().isEmpty() ? nullptr : toasts().last(); }
    Interactive *control(const QString &name) const { return page->findChild<Interactive *>(name); }
    // Waits for the plan to show as the service now has it.
    void settled(qint64 id) const
    {
        QTRY_VERIFY(page->plan() && page->plan()->id == id && grid());
    }

    TxPlanShop shop;
    std::unique_ptr<OverlayWindow> win;
    TxDesk *desk = nullptr;
    TxPlansPage *page = nullptr;
    QSize m_size;
};

// Activates a control by keyboard. The event is sent straight to the widget, so neither focus nor
// an active window is needed. sendEvent delivers before it returns, which is why the event may
// live on the stack.
void press(QWidget *w)
{
    QVERIFY(w);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Clicks the middle of a rectangle the grid itself reported, in the grid's own coordinates. For
// cat 1, day 7 that is x 428 to 466 and y 40 to 86, so the click lands at about (447, 63). An
// empty rectangle means the grid has no such target, and the check stops before clicking at the
// origin.
void click(TxDoseGrid *grid, const QRectF &r)
{
    QVERIFY(!r.isEmpty());
    QTest::mouseClick(grid, Qt::LeftButton, {}, r.center().toPoint());
}

TreatmentPlan planOf(const QJsonObject &o)
{
    return TreatmentPlan::fromJson(o);
}

} // namespace

// The plans page: the board's cards, the dose grid and the plan's actions against a
// service that keeps the plans it is told about.
class TestTxPlanBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row. finishAsks() installs a confirmer that
    // refers to its own local variables, so leaving it in place would let a later question touch
    // variables that are gone. The default restored here captures nothing and takes its title and
    // options by value, so they stay alive in the coroutine while the dialog is open.
    void cleanup()
    {
        TxPlansPage::confirmer() = [](QWidget *context, QString title, ConfirmOptions options) -> QCoro::Task<bool> {
            auto asking = confirmDialog(context, title, options);
            co_return co_await std::move(asking);
        };
    }

    // The facts line of a card in each group.
    void cardLines_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        const QJsonObject sample = TxPlanShop::sample(1);
        QTest::newRow("today") << sample << "today" << "1 只 · 第 7/9 天 · 已完成 0/1 · 9:00";
        // Without a reminder time the last part goes together with its separator.
        QJsonObject noRemind = sample;
        noRemind.remove("remind_at");
        QTest::newRow("today without a reminder") << noRemind << "today" << "1 只 · 第 7/9 天 · 已完成 0/1";
        QTest::newRow("missed") << sample << "missed" << "1 只 · 第 6/9 天 · 03-19 没记";
        // The missed line names a day before today that has no record. Records for cat 1 on days 3
        // to 6 close the open days, so there is no slot to name: the day number becomes "?" and
        // the date after the last separator stays empty.
        QJsonObject allDone = sample;
        QJsonArray records = allDone.value("records").toArray();
        for (int s = 3; s <= 6; ++s)
            records.append(QJsonObject{{"cat_id", 1}, {"seq", s}});
        allDone.insert("records", records);
        QTest::newRow("missed without a slot") << allDone << "missed" << "1 只 · 第 ?/9 天 · ";
        QJsonObject later = sample;
        later.insert("start_on", TxPlanShop::day(1));
        QTest::newRow("upcoming") << later << "upcoming" << "1 只 · 03-21 · 1 天后";
        // A paused course the service lists among the plans to come started days ago: it says it
        // waits, and for which day, rather than counting days back from today.
        QJsonObject paused = sample;
        paused.insert("status", "paused");
        paused.insert("resume_on", TxPlanShop::day(3));
        QTest::newRow("upcoming while paused") << paused << "upcoming" << "1 只 · 暂停中 · 03-23 继续";
        paused.remove("resume_on");
        QTest::newRow("upcoming while paused, no day") << paused << "upcoming" << "1 只 · 暂停中";
    }
    void cardLines()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(QString, kind);
        QFETCH(QString, line);
        // Today is passed in, so the expected dates do not depend on the clock.
        QCOMPARE(TxPlansPage::cardLine(planOf(plan), kind, QDate(2025, 3, 20)), line);
    }

    // The dot of a plan due today follows its title; a long title is cut, never pushing the dot out.
    void todayDotFollowsTheTitle()
    {
        BackendFixture f;
        Plans ps(f);
        // The second title is far wider than the card, so both cases are measured: a label that
        // holds its whole text and one that is cut.
        QJsonObject longer = TxPlanShop::sample(2);
        longer.insert("title", QStringLiteral("阿莫西林克拉维酸钾加益生菌加止咳糖浆一起喂满整整三十天的长方案"));
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.shop.plans.insert(2, longer);
        ps.open();
        ps.settled(1);
        for (const qint64 id : {1, 2}) {
            QWidget *card = ps.page->findChild<QWidget *>(QStringLiteral("tx-plan-") + QString::number(id));
            QVERIFY(card);
            auto *title = card->findChild<QLabel *>(QStringLiteral("tx-card-title"));
            auto *mark = card->findChild<QWidget *>(QStringLiteral("tx-card-dot"));
            QVERIFY(title && mark);
            // Once the card spans its column (inside the list's 10 px margins), its rows are laid out.
            auto *list = ps.page->findChild<QScrollArea *>(QStringLiteral("tx-plans-list"));
            QVERIFY(list);
            // Layout comes after the plan has loaded, so the width is polled. The 20 is the 10 px
            // margin on both sides; measuring earlier would compare positions that are still to
            // change.
            QTRY_COMPARE(card->width(), list->viewport()->width() - 20);
            QVERIFY(mark->isVisible() && mark->width() == 6);
            // Where the title's painted words end: its whole text, or its width once it is cut.
            const int words = std::min(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
            const int gap = mark->geometry().left() - (title->geometry().left() + words);
            // Above 0 means the dot does not touch the words, and at most 10 px means it follows
            // them instead of sitting at the card's far edge.
            QVERIFY2(gap > 0 && gap <= 10, qPrintable(QString::number(gap)));
            QVERIFY(mark->geometry().right() < card->width());
        }
    }

    // Every cell state of the fixture, its key and its accessible name.
    void cells_data()
    {
        QTest::addColumn<qint64>("cat");
        QTest::addColumn<qint64>("seq");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("done") << qint64(1) << qint64(1) << int(TreatmentCell::done) << "tx-cell-1-1"
                              << "A 第 1 天 已记,点开撤销";
        QTest::newRow("skipped dose") << qint64(1) << qint64(2) << int(TreatmentCell::skipped) << "" << "";
        QTest::newRow("skipped slot") << qint64(2) << qint64(3) << int(TreatmentCell::skipped) << "" << "";
        // Days 5 and 6 are both missed, but just yesterday's can still be recorded by a click, so
        // day 5 has a name and no key.
        QTest::newRow("old missed") << qint64(1) << qint64(5) << int(TreatmentCell::missed) << ""
                                    << "A 第 5 天 没记";
        QTest::newRow("recent missed") << qint64(1) << qint64(6) << int(TreatmentCell::missed) << "tx-cell-1-6"
                                       << "记 A 第 6 天";
        QTest::newRow("todo") << qint64(1) << qint64(7) << int(TreatmentCell::todo) << "tx-cell-1-7" << "记 A 第 7 天";
        QTest::newRow("future") << qint64(1) << qint64(8) << int(TreatmentCell::future) << "" << "A 第 8 天 未到";
        // Day 9 has the same state as day 8 and differs in its label alone: it may or may not be
        // given.
        QTest::newRow("optional") << qint64(1) << qint64(9) << int(TreatmentCell::future) << ""
                                  << "A 第 9 天 看情况";
        QTest::newRow("before its first dose") << qint64(2) << qint64(1) << int(TreatmentCell::blank) << "" << "";
        QTest::newRow("stopped") << qint64(2) << qint64(5) << int(TreatmentCell::stopped) << "" << "";
    }
    void cells()
    {
        QFETCH(qint64, cat);
        QFETCH(qint64, seq);
        QFETCH(int, state);
        QFETCH(QString, key);
        QFETCH(QString, label);
        // The grid is tested by itself here, with no page or server; plan and date are all it
        // needs.
        TxDoseGrid grid(planOf(TxPlanShop::sample(1)), QDate(2025, 3, 20));
        const TxDoseGrid::Cell c = grid.cellOf(cat, seq);
        QCOMPARE(int(c.state), state);
        QCOMPARE(c.key, key);
        QCOMPARE(c.label, label);
        QCOMPARE(c.tappable(), !key.isEmpty());
        // Columns are 38 px wide after 200 px of names, rows 46 px high below a 40 px head. Cat 2
        // on day 3 gives x = 200 + 38 * 2 = 276 and y = 40 + 46 = 86. The cat's id can serve as
        // its row because the sample's cats are 1 and 2, in that order.
        QCOMPARE(grid.cellRect(cat, seq), QRectF(200 + 38 * (seq - 1), 40 + 46 * (cat - 1), 38, 46));
        // Assistive tools see the named cells as the grid's children.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&grid);
        QVERIFY(a);
        QStringList names;
        for (int i = 0; i < a->childCount(); ++i)
            names.append(a->child(i)->text(QAccessible::Name));
        // This works in both directions. A labelled cell must be among the children, and for an
        // unlabelled one no child may have an empty name, so blank cells cannot slip in as
        // nameless children.
        QCOMPARE(names.contains(label), !label.isEmpty());
    }

    // Recomputing prints the new tickets of exactly those cats; Ctrl P waits for a print running.
    void recalcPrints()
    {
        // Printer and preferences are static state. They are reset at the start as well as at the
        // end, because a failed check returns early and would skip the reset below.
        TicketPrinter::resetForTests();
        auto fake = std::make_shared<FakeTicketPrintService>();
        TicketPrinter::setService(fake);
        TxPrintPrefs::resetForTests();
        // With asking off and direct printing on, a recompute goes on to print without a dialog,
        // which nothing in this test would answer.
        TxPrintPrefs::setAsk(false);
        TxPrintPrefs::setDirect(true);
        TxPrintPrefs::setPrinter(TicketPrinterDevice{QStringLiteral("q1"), QStringLiteral("前台 · 58")});
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        f.server.on("GET", "/api/admin/treatments/1/ticket",
                    Answer::json(QJsonObject{{"plan_id", 1}, {"title", "阿莫"}, {"start_on", "2025-03-14"}, {"days", 9},
                                             {"cats", QJsonArray{QJsonObject{{"cat_id", 1}, {"name", "A"}}}}}));
        // The answer is fixed to the plan as it is now, so the weights do not change by
        // recomputing. Cat 1 therefore still has its link for the second recompute further down.
        f.server.on("POST", "/api/admin/treatments/1/recalc",
                    Answer::json(QJsonObject{{"plan", ps.shop.plans.value(1)}}));
        ps.open();
        ps.settled(1);
        press(ps.control("tx-plan-recalc"));
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message().contains(QStringLiteral("按新体重重算了")));
        // The toast takes the part of the printer's name before the separator: "前台 · 58" becomes
        // "前台".
        QCOMPARE(ps.lastToast()->message(), QStringLiteral("A 按新体重重算了 · 1 张小票已送到 前台"));
        QVERIFY(!ps.lastToast()->isError());
        // The same single cat must be in both requests: as text in the ticket's query and as a
        // JSON array in the recompute's body.
        QCOMPARE(f.server.requestsTo("/api/admin/treatments/1/ticket").last().queryValue(QStringLiteral("cat_ids")),
                 QStringLiteral("1"));
        QCOMPARE(f.server.requestsTo("/api/admin/treatments/1/recalc").last().jsonObject().value("cat_ids").toArray(),
                 QJsonArray{1});

        // The weight line's link recomputes that one cat ("掉 16%": 5.00 kg then, 4.20 kg now).
        QVERIFY(!ps.grid()->regrowRect(1).isEmpty());
        click(ps.grid(), ps.grid()->regrowRect(1));
        QTRY_COMPARE(f.server.requestsTo("/api/admin/treatments/1/recalc").size(), 2);
        // Its ticket is fetched and printed once the recomputed plan is in: not printing yet
        // can also mean not started yet.
        QTRY_COMPARE(f.server.requestsTo("/api/admin/treatments/1/ticket").size(), 2);
        QTRY_VERIFY(!ps.page->printing());

        // Holding the print service keeps the first job open, which gives a steady moment to look
        // at the busy state and to ask for a second print.
        fake->holdCalls();
        auto first = ps.page->print();
        QTRY_VERIFY(ps.page->printing());
        QVERIFY(ps.control("tx-plan-print")->accessibleName().contains(QStringLiteral("正在打…")));
        await(ps.page->print()); // a second print while one runs does nothing
        // The release has to come before the wait for the first print, which could not finish
        // while the service holds its call.
        fake->releaseCalls();
        await(std::move(first));
        QVERIFY(!ps.page->printing());
        // One ticket request for each recompute and one for the held print make three. A fourth
        // would mean that the refused print had fetched its ticket anyway.
        QCOMPARE(f.server.requestsTo("/api/admin/treatments/1/ticket").size(), 3);
        TicketPrinter::resetForTests();
        TxPrintPrefs::resetForTests();
    }

    // Paused, ended and not yet started plans.
    void planKinds()
    {
        QJsonObject paused = TxPlanShop::sample(1);
        paused.insert("status", "paused");
        paused.insert("resume_on", TxPlanShop::day(2));
        TxDoseGrid p(planOf(paused), QDate(2025, 3, 20));
        // Day 7 would be due in a running plan. While paused it counts as still to come, and no
        // column is marked as today's.
        QCOMPARE(p.cellOf(1, 7).state, TreatmentCell::future);
        QVERIFY(!p.todaySeq());

        QJsonObject ended = TxPlanShop::sample(1);
        ended.insert("status", "done");
        TxDoseGrid e(planOf(ended), QDate(2025, 3, 20));
        // An ended plan keeps its gaps as history but no longer takes records: yesterday stays
        // missed without being clickable, and day 7 is blank, not due.
        QCOMPARE(e.cellOf(1, 6).state, TreatmentCell::missed);
        QVERIFY(!e.cellOf(1, 6).tappable());
        QCOMPARE(e.cellOf(1, 7).state, TreatmentCell::blank);

        BackendFixture f;
        Plans ps(f);
        QJsonObject later = TxPlanShop::sample(3);
        later.insert("start_on", TxPlanShop::day(1));
        ps.shop.plans.insert(3, later);
        ps.shop.plans.insert(1, paused);
        ps.open();
        QTRY_VERIFY(ps.page->plan());
        // The page chooses its first plan by itself and takes the paused one, not the one starting
        // tomorrow.
        QCOMPARE(ps.page->plan()->id, 1);
        QVERIFY(ps.text("tx-plan-facts").endsWith(QStringLiteral(" · 暂停中 · 03-22 继续")));
        ps.page->pick(3);
        QTRY_VERIFY(ps.page->plan() && ps.page->plan()->id == 3);
        QCOMPARE(ps.text("tx-plan-names"), QStringLiteral("A、B"));
        // A plan that has not started shows its cats' names in place of the grid and has no
        // footer, though it can be printed.
        QVERIFY(!ps.grid());
        QVERIFY(!ps.page->findChild<QWidget *>(QStringLiteral("tx-plan-foot")));
        QVERIFY(ps.control("tx-plan-print"));
    }

    // A click on today's circle records it with "撤销"; on a check mark it undoes it.
    void cellClicks()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.open();
        ps.settled(1);
        QCOMPARE(ps.text("tx-day-text"), QStringLiteral("今天 第 7 天 · 已完成 0/1"));
        click(ps.grid(), ps.grid()->cellRect(1, 7));
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message() == QStringLiteral("已记 A 第 7 天"));
        QVERIFY(ps.lastToast()->hasAction());
        // A click on one circle names its cat in the body. completeAll() below sends an empty
        // object for the same slot instead.
        QCOMPARE(ps.shop.calls("POST", "/slots/7/complete").last().jsonObject(), (QJsonObject{{"cat_ids", QJsonArray{1}}}));
        // The grid can be missing for a moment during the reload. The -1 matches no state, so the
        // poll goes on instead of reading through null.
        QTRY_COMPARE(ps.grid() ? int(ps.grid()->cellOf(1, 7).state) : -1, int(TreatmentCell::done));
        QCOMPARE(ps.text("tx-day-done"), QStringLiteral("已完成"));
        ps.lastToast()->tapAction();
        QTRY_COMPARE(ps.grid() ? int(ps.grid()->cellOf(1, 7).state) : -1, int(TreatmentCell::todo));
        QCOMPARE(ps.shop.calls("DELETE", "/slots/7/cats/1").size(), 1);

        // An older missed circle takes no click; the recent one does.
        click(ps.grid(), ps.grid()->cellRect(1, 5));
        click(ps.grid(), ps.grid()->cellRect(1, 6));
        QTRY_COMPARE(ps.grid() ? int(ps.grid()->cellOf(1, 6).state) : -1, int(TreatmentCell::done));
        QCOMPARE(ps.shop.calls("POST", "/slots/5/complete").size(), 0);
        click(ps.grid(), ps.grid()->cellRect(1, 1));
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message() == QStringLiteral("已撤销 A 第 1 天"));
        // Once undone, day 1 is a past day without a record, so it turns missed, whereas day 7
        // above went back to due.
        QTRY_COMPARE(ps.grid() ? int(ps.grid()->cellOf(1, 1).state) : -1, int(TreatmentCell::missed));

        // A failed record shows the service's words and reloads nothing.
        const int boards = int(ps.shop.calls("GET", "/api/admin/treatments").size());
        ps.shop.failNext = true;
        click(ps.grid(), ps.grid()->cellRect(1, 7));
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message() == QStringLiteral("服务器走神了"));
        QVERIFY(ps.lastToast()->isError());
        QCOMPARE(int(ps.shop.calls("GET", "/api/admin/treatments").size()), boards);
    }

    // A name opens the cat's day; what it records shows in the grid after the reload.
    void nameOpensTheCatDay()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.open();
        ps.settled(1);
        // Assistive tools see the name as a button that says what it opens, where it is drawn.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(ps.grid());
        QAccessibleInterface *name = nullptr;
        for (int i = 0; a && i < a->childCount(); ++i)
            if (a->child(i)->text(QAccessible::Name) == QStringLiteral("A:今天跳过、备注、停药"))
                name = a->child(i);
        // Null when no child has that exact name, so this stops the test before the pointer is
        // used.
        QVERIFY(name);
        QCOMPARE(name->role(), QAccessible::Button);
        // Accessible rectangles are in screen coordinates, while nameRect() is in the grid's own,
        // hence the mapping.
        QCOMPARE(name->rect().center(), ps.grid()->mapToGlobal(ps.grid()->nameRect(1).toRect().center()));
        click(ps.grid(), ps.grid()->nameRect(1));
        // The day opens as a route over the page, in the window's overlay, so its button is looked
        // up there and not below the page.
        QTRY_VERIFY(ps.win->route() && ps.win->route()->findChild<Interactive *>(QStringLiteral("tx-catday-done")));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(ps.win->route()->findChild<Interactive *>(QStringLiteral("tx-catday-done")), &enter);
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message() == QStringLiteral("已记 A 第 7 天"));
        QTRY_COMPARE(ps.grid() ? int(ps.grid()->cellOf(1, 7).state) : -1, int(TreatmentCell::done));
    }

    // The question after the least days: going on or ending here.
    void extendCard()
    {
        BackendFixture f;
        Plans ps(f);
        // The flag is what brings the card up. The 9 in the button and in the toast is the
        // sample's number of days.
        QJsonObject asking = TxPlanShop::sample(1);
        asking.insert("extend_ask", true);
        asking.insert("note", QStringLiteral("还流鼻涕就喂满"));
        ps.shop.plans.insert(1, asking);
        ps.open();
        ps.settled(1);
        QVERIFY(ps.page->findChild<QWidget *>(QStringLiteral("tx-extend-card")));
        QVERIFY(ps.control("tx-extend-go")->accessibleName().contains(QStringLiteral("喂满 9 天")));
        press(ps.control("tx-extend-go"));
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message() == QStringLiteral("喂满 9 天,后面的天也按小票记"));
        QCOMPARE(ps.shop.calls("POST", "/1/extend-decision").size(), 1);
    }

    // 30 slots do not fit beside the board at 1400 px and scroll sideways; 20 do.
    void wideGridScrolls_data()
    {
        QTest::addColumn<int>("slots");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("30 slots") << 30 << true;
        QTest::newRow("20 slots") << 20 << false;
    }
    void wideGridScrolls()
    {
        QFETCH(int, slots);
        QFETCH(bool, scrolls);
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1, slots));
        ps.open();
        ps.settled(1);
        auto *scroll = ps.page->findChild<QScrollArea *>(QStringLiteral("tx-grid-scroll"));
        QVERIFY(scroll);
        QCOMPARE(ps.grid()->width(), 200 + 38 * slots);
        // Before layout the viewport is narrow and even 20 slots would scroll. The scroll range
        // means something once the area has its real width.
        QTRY_VERIFY(scroll->viewport()->width() > 900);
        QCOMPARE(scroll->horizontalScrollBar()->maximum() > 0, scrolls);
    }

    // "全部完成" records every pending cat; "撤销" only with a batch id.
    void completeAll_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("with a batch") << true;
        QTest::newRow("without") << false;
    }
    void completeAll()
    {
        QFETCH(bool, batch);
        BackendFixture f;
        Plans ps(f);
        ps.shop.giveBatch = batch;
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.open();
        ps.settled(1);
        press(ps.control("tx-all-done"));
        // The wait looks for the beginning and the comparison that follows takes the whole text,
        // so wrong wording is reported as a difference and not as a timeout.
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message().startsWith(QStringLiteral("已记 ")));
        QCOMPARE(ps.lastToast()->message(), QStringLiteral("已记 2 只 · 阿莫 + 益生菌"));
        QCOMPARE(ps.lastToast()->hasAction(), batch);
        // An empty body leaves the choice of cats to the service; no list is sent.
        QCOMPARE(ps.shop.calls("POST", "/slots/7/complete").last().jsonObject(), QJsonObject{});
        if (batch) {
            ps.lastToast()->tapAction();
            // The request and the repaint are waited for one after the other, because the cell
            // goes back to due only after the reload that follows the undo.
            QTRY_COMPARE(ps.shop.calls("POST", "/1/undo").size(), 1);
            QTRY_COMPARE(ps.grid() ? int(ps.grid()->cellOf(1, 7).state) : -1, int(TreatmentCell::todo));
        }
    }

    // The missed group's chips: "补记" records the missed slot, "跳过" skips it.
    void missedChips()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        // Puts plan 1 in the board's missed group, where the two chips are.
        ps.shop.boardMissed.insert(1);
        ps.open();
        ps.settled(1);
        QVERIFY(ps.page->findChild<QWidget *>(QStringLiteral("tx-group-missed")));
        press(ps.page->findChild<Interactive *>(QStringLiteral("tx-plan-skip-1")));
        // Slot 6 is 03-14 plus five days, which is the 03-19 in the toast and the 6 in both
        // request paths.
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message() == QStringLiteral("03-19 那次跳过了"));
        QCOMPARE(ps.shop.calls("POST", "/slots/6/skip").last().jsonObject(), QJsonObject{});
        press(ps.page->findChild<Interactive *>(QStringLiteral("tx-plan-makeup-1")));
        QTRY_VERIFY(ps.lastToast() && ps.lastToast()->message().startsWith(QStringLiteral("补记了 ")));
        QCOMPARE(ps.shop.calls("POST", "/slots/6/complete").size(), 1);
    }

    // The more menu by kind of plan.
    void moreMenu_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QStringList>("values");
        QJsonObject fresh = TxPlanShop::sample(1);
        fresh.insert("records", QJsonArray{});
        QTest::newRow("running, nothing recorded")
            << fresh << QStringList{"reissue", "recipe", "auto", "", "edit", "pause", "finish", "delete"};
        QJsonObject vaccine = fresh;
        vaccine.insert("category", "vaccine");
        QTest::newRow("vaccine") << vaccine << QStringList{"edit", "pause", "finish", "delete"};
        // The sample has records, so "delete" is missing here; without a recipe "reissue" is
        // missing as well, and "resume" takes the place of "pause".
        QJsonObject paused = TxPlanShop::sample(1);
        paused.insert("status", "paused");
        paused.remove("recipe_id");
        QTest::newRow("paused, no recipe") << paused << QStringList{"recipe", "auto", "", "edit", "resume", "finish"};
        QJsonObject ended = TxPlanShop::sample(1);
        ended.insert("status", "done");
        QTest::newRow("ended") << ended << QStringList{"reissue", "recipe", "auto"};
        QJsonObject endedVaccine = ended;
        endedVaccine.insert("category", "vaccine");
        QTest::newRow("ended vaccine") << endedVaccine << QStringList{};
    }
    void moreMenu()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(QStringList, values);
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, plan);
        // An ended plan might not be listed, and then the page would have nothing to open. The
        // page starts with the plan running, then the row's own version is put back and fetched
        // directly by loadPlan().
        ps.shop.plans[1].insert("status", "active"); // on the board; the plan answer below decides
        ps.open();
        QTRY_VERIFY(ps.page->plan());
        ps.shop.plans.insert(1, plan);
        await(ps.page->loadPlan(1));
        QStringList got;
        for (const auto &[value, text] : ps.page->moreEntries())
            got.append(value);
        QCOMPARE(got, values);
        QCOMPARE(bool(ps.control("tx-plan-print")), !plan.value("category").toString().contains(u"vaccine"));
        // The menu itself: the look's ground, entries 34 px high, a divider of 8 px.
        QMenu *menu = ps.page->moreMenu();
        QCOMPARE(menu->palette().color(QPalette::Window), AT::palette().color(QPalette::Window));
        QCOMPARE(menu->palette().color(QPalette::WindowText), AT::palette().color(QPalette::WindowText));
        // Polishing applies the style to a menu that has not been shown, so the heights read below
        // are the styled ones.
        menu->ensurePolished();
        // A divider is an action too, so the count includes the empty entries.
        QCOMPARE(menu->actions().size(), values.size());
        for (QAction *a : menu->actions())
            QCOMPARE(menu->actionGeometry(a).height(), a->isSeparator() ? 8 : 34);
        delete menu;
    }

    // The footer: "加一针" for a spaced plan; "停药" needs a cat still in the plan.
    void footer()
    {
        BackendFixture f;
        Plans ps(f);
        QJsonObject spaced = TxPlanShop::sample(1);
        // Doses spaced by days are counted as shots, which changes the wording of the extend
        // button.
        spaced.insert("interval_days", 7);
        QJsonArray cats = spaced.value("cats").toArray();
        QJsonObject a = cats.at(0).toObject();
        // This gives cat A a last day, and cat B has already stopped, so nobody is left to stop.
        a.insert("to_seq", 8);
        // QJsonObject and QJsonArray are values, so the changed copy is written back at each
        // level: cat into array, array into plan.
        cats.replace(0, a);
        spaced.insert("cats", cats);
        ps.shop.plans.insert(1, spaced);
        ps.open();
        ps.settled(1);
        auto *extend = ps.control("tx-plan-extend");
        QVERIFY(extend);
        QVERIFY(extend->accessibleName().contains(QStringLiteral("加一针")));
        QVERIFY(!ps.control("tx-plan-stop-cats")->isActive());
        QVERIFY(ps.control("tx-plan-add-cats")->isActive());
    }

    // The switch shows at once and comes back when the service refuses it.
    void toggleAutoRollsBack()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.open();
        ps.settled(1);
        QVERIFY(!ps.page->plan()->autoRecord);
        ps.shop.failNext = true;
        // The task runs up to its first wait as soon as it is called, so the new value is visible
        // on the next line, before the refusal has been handled.
        auto switching = ps.page->toggleAuto(true);
        QVERIFY(ps.page->plan()->autoRecord);
        await(std::move(switching));
        QVERIFY(!ps.page->plan()->autoRecord);
        QCOMPARE(ps.lastToast()->message(), QStringLiteral("服务器走神了"));
        // The entry offers to switch on again, so the menu follows the value that was rolled back.
        QVERIFY(ps.page->moreEntries().contains(
            std::pair<QString, QString>{"auto", QStringLiteral("打开「按小票喂 · 每晚 22:00 自动记」")}));
    }

    // This plan's doses as a recipe: the recipes page gets the draft and the name warning.
    void saveAsRecipe()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.open();
        ps.settled(1);
        await(ps.page->saveAsRecipe());
        // Checked first, because the lines below read through it.
        QVERIFY(ps.desk->pending());
        QCOMPARE(ps.desk->pending()->kind, QStringLiteral("newRecipe"));
        QCOMPARE(ps.desk->pending()->draft->name, QStringLiteral("阿莫 + 益生菌"));
        QCOMPARE(ps.desk->pending()->warnings,
                 QStringList{QStringLiteral("已经有叫「阿莫 + 益生菌」的方子了,改个名字再存")});
        QCOMPARE(ps.desk->page(), QStringLiteral("recipes"));
    }

    // Finishing asks first; a "no" sends nothing.
    void finishAsks()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.open();
        ps.settled(1);
        QString asked;
        bool answer = false;
        // The answer is captured by reference, so flipping it later changes what this confirmer
        // says without installing it again.
        TxPlansPage::confirmer() = [&](QWidget *, QString title, ConfirmOptions) -> QCoro::Task<bool> {
            asked = title;
            const bool given = answer; // co_return of a capture moves from it
            co_return given;
        };
        // With the answer still false the question is asked, its title is kept, and no finish
        // request may follow.
        await(ps.page->finish());
        QCOMPARE(asked, QStringLiteral("结束「阿莫 + 益生菌」?"));
        QCOMPARE(ps.shop.calls("POST", "/1/finish").size(), 0);
        answer = true;
        await(ps.page->finish());
        QCOMPARE(ps.shop.calls("POST", "/1/finish").size(), 1);
        QCOMPARE(ps.lastToast()->message(), QStringLiteral("「阿莫 + 益生菌」结束了"));
    }

    // A read-only account's "全部完成" sends nothing and says why.
    void readOnlySendsNothing()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.open();
        ps.settled(1);
        Backend::setReadOnly(true);
        await(ps.page->completeAll(7, false));
        // Switched back before the checks, since a failing one returns at once and would leave
        // later tests read-only.
        Backend::setReadOnly(false);
        QCOMPARE(ps.shop.calls("POST", "/slots/7/complete").size(), 0);
        QCOMPARE(ps.lastToast()->message(), QStringLiteral("只读账号,无编辑权限"));
    }

    // The detail area stands on the surface colour in each of its states, and so does the page
    // before its board: an empty board, a plan that failed to load, a board that failed to load.
    void statesStandOnTheSurface_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("empty board") << "empty";
        QTest::newRow("plan error") << "plan";
        QTest::newRow("board error") << "board";
    }
    void statesStandOnTheSurface()
    {
        QFETCH(QString, state);
        BackendFixture f;
        Plans ps(f);
        if (state != u"empty")
            ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.shop.listInsteadOfPlan = state == u"plan";
        if (state == u"board")
            f.server.on("GET", "/api/admin/treatments", Answer::json(QJsonObject{{"message", "服务器走神了"}}, 500));
        ps.open();
        if (state == u"empty")
            QTRY_VERIFY(ps.page->findChild<QLabel *>(QStringLiteral("tx-plans-empty")));
        else
            QTRY_VERIFY(ps.page->findChild<QWidget *>(QStringLiteral("tx-error")));
        // Pending layouts are run now, so the pixel is taken from the final arrangement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The far corner of the detail area (of the whole page before a board), clear of any text.
        const QColor seen = drawnColourAt(ps.page, QPoint(ps.page->width() - 6, 6));
        // Colours are compared as 8-bit channels with alpha, so a see-through ground fails even if
        // its red, green and blue match.
        QVERIFY2(seen.rgba() == AT::surface.rgba(), qPrintable(seen.name(QColor::HexArgb)));
    }

    // A list where a plan belongs shows the error panel with its retry.
    void listForAPlan()
    {
        BackendFixture f;
        Plans ps(f);
        ps.shop.plans.insert(1, TxPlanShop::sample(1));
        ps.shop.listInsteadOfPlan = true;
        ps.open();
        // The error is known to the page before its panel is built, so the two are waited for in
        // turn.
        QTRY_VERIFY(ps.page->planError());
        QTRY_VERIFY(ps.page->findChild<QWidget *>(QStringLiteral("tx-error")));
    }

    // A 30-slot grid in both themes: each dose number of the head stands centred over its
    // column of cells, and today's column is tinted with the accent at 12 % down to its cells.
    // Pictures for a person to look at are kept as well.
    void screenshots()
    {
        for (const bool dark : {true, false}) {
            // The theme is set before the window and page are built, so they are made in it from
            // the start.
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            BackendFixture f;
            Plans ps(f);
            ps.shop.plans.insert(1, TxPlanShop::sample(1, 30));
            QJsonObject other = TxPlanShop::sample(2);
            other.insert("title", QStringLiteral("驱虫"));
            ps.shop.plans.insert(2, other);
            ps.shop.boardMissed.insert(2);
            ps.open();
            ps.settled(1);
            // A short turn of the event loop lets late layout and painting finish before the
            // picture is taken.
            QTest::qWait(50);
            QVERIFY(ps.win->w.grab().save(screenshotDir(QStringLiteral("treatment")) + QStringLiteral("/plans_grid_") +
                                          (dark ? QStringLiteral("dark") : QStringLiteral("light")) +
                                          QStringLiteral(".png")));
            TxDoseGrid *grid = ps.grid();
            QVERIFY(grid);
            int heads = 0;
            for (const ScreenText &t : screenTexts(grid)) {
                bool number = false;
                // Dose numbers are told from other text by parsing as a whole number and by ending
                // within the head. Words fail to parse, and digits further down belong to the
                // rows.
                const qint64 seq = t.text.toLongLong(&number);
                if (!number || t.rect.bottom() > TxDoseGrid::kHeadHeight)
                    continue;
                // The number read from the screen picks the column it should stand over, so a
                // number painted over the wrong column fails too.
                const QRectF column = grid->cellRect(1, seq);
                QVERIFY2(!column.isEmpty(), qPrintable(t.text));
                QVERIFY2(qAbs(t.rect.center().x() - column.center().x()) <= 0.5,
                         qPrintable(u"dose "_qs + t.text + u" at " + QString::number(t.rect.center().x()) + u", its column at "
                                    + QString::number(column.center().x())));
                ++heads;
            }
            // Guards against an empty pass: if no number were recognised, the loop above would
            // check nothing and still succeed.
            QVERIFY(heads >= 10);
            // A done dose shows the icon font's check mark in the middle of its cell.
            const QRectF done = grid->cellRect(1, 1);
            const QList<ScreenText> runs = screenTexts(grid);
            // The mark is a single character of the icon font, so it is matched by the icon it
            // draws and then by its place: within 1 px of the cell's middle across, and inside the
            // cell.
            QVERIFY(std::any_of(runs.begin(), runs.end(), [&done](const ScreenText &t) {
                return t.text.size() == 1 && drawsIcon(t.text.at(0).unicode(), QStringLiteral("check"))
                       && qAbs(t.rect.center().x() - done.center().x()) <= 1 && done.contains(t.rect.center());
            }));
            // The legend's "已记" follows the same mark.
            const QList<ScreenText> page = screenTexts(&ps.win->w);
            bool legend = false;
            for (const ScreenText &words : page)
                for (const ScreenText &mark : page)
                    legend = legend
                             || (words.text == u"已记" && mark.text.size() == 1
                                 && drawsIcon(mark.text.at(0).unicode(), QStringLiteral("check"))
                                 && mark.rect.right() <= words.rect.left() && words.rect.left() - mark.rect.right() < 12
                                 && qAbs(mark.rect.center().y() - words.rect.center().y()) < 3);
            QVERIFY(legend);
            // There may be no day due, so the value is checked before it is read.
            QVERIFY(grid->todaySeq());
            // The corner of today's first cell against the same corner one column on: the accent
            // at 12 % over what that column shows.
            const qint64 t = *grid->todaySeq();
            const QPoint corner = (grid->cellRect(1, t).topLeft() + QPointF(2, 2)).toPoint();
            // The column after today serves as the untinted ground, or the one before it when
            // today is the last.
            const QRectF next = grid->cellRect(1, t + 1).isEmpty() ? grid->cellRect(1, t - 1) : grid->cellRect(1, t + 1);
            QVERIFY(!next.isEmpty());
            const QColor under = drawnColourAt(grid, (next.topLeft() + QPointF(2, 2)).toPoint());
            const QColor seen = drawnColourAt(grid, corner);
            const QColor accent = AT::accent;
            // Blends one channel: with 100 below and an accent of 200 the result is 100 + 100 *
            // 0.12 = 112. The checks allow 1 either way for rounding to whole channel values.
            const auto over = [](int under, int over) { return under + (over - under) * 0.12; };
            QVERIFY2(qAbs(seen.red() - over(under.red(), accent.red())) <= 1
                         && qAbs(seen.green() - over(under.green(), accent.green())) <= 1
                         && qAbs(seen.blue() - over(under.blue(), accent.blue())) <= 1,
                     qPrintable(seen.name() + u" drawn over " + under.name()));
        }
        // The loop ends in the light theme, so the dark one is set again for the tests that
        // follow.
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The class is declared in a source file, so the moc output for its Q_OBJECT is included after it;
// without that include the test would not link.
MEWSTEAD_TEST(TestTxPlanBoard)
#include "test_tx_plan_board.moc"
