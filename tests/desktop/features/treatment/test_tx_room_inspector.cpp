/*
 * Follows a medication from the room page's inspector to its results: the plan body the backend
 * receives, the ticket handed to the printer, and the toast that reports both. TxShop holds the
 * backend's side, keeping the plans made and the create bodies sent, while a fake print service
 * takes the tickets. The printer and its preferences are static state, so init() installs a new
 * fake before each test and cleanup() resets them. Tests build the page, wait until it has loaded,
 * usually until canStart() holds, then change weights, course or picks and call start() or press a
 * control.
 */
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/tx_desk_view.h"
#include "desktop/features/treatment/plans/tx_plans_page.h"
#include "desktop/features/treatment/room/tx_owner_picker.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/treatment/tx_shop.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_ticket_print_service.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimeZone>

using namespace mewstead::test;
using txshop::TxShop;

namespace {

// The shop is declared first and so is built before the desk and the page, which find its answers
// ready when they load. On the way out the page and the desk are deleted by hand, then the window
// goes, then the shop.
struct Room {
    explicit Room(BackendFixture &f) : shop(f)
    {
        desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        page = new TxRoomPage(desk, &win.w);
        page->resize(1280, 760);
        page->show();
    }
    ~Room()
    {
        // Page before desk, since the page was built on it; both before the window, which is their
        // parent and would otherwise delete them itself.
        delete page;
        delete desk;
    }
    QList<ToastView *> toasts() const { return win.host()->toastLayer()->findChildren<ToastView *>(); }
    ToastView *lastToast() const
    {
        // findChildren lists siblings in child order, so the last entry is taken as the newest
        // toast.
        const QList<ToastView *> all = toasts();
        return all.isEmpty() ? nullptr : all.last();
    }
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : toasts())
            out.append(t->message());
        return out;
    }
    Interactive *control(const QString &name) const
    {
        return page->findChild<Interactive *>(name);
    }
    // Finds a control by its exact accessible name, anew on each call, so that no test holds a
    // pointer across a redraw of the inspector. Null when nothing matches.
    Interactive *labelled(const QString &label) const
    {
        for (Interactive *i : page->findChildren<Interactive *>())
            if (i->accessibleName() == label)
                return i;
        return nullptr;
    }
    QString text(const QString &name) const
    {
        auto *l = page->findChild<QLabel *>(name);
        // A missing label reads as an empty string, so a test comparing texts fails with a message
        // instead of crashing.
        return l ? l->text() : QString();
    }

    TxShop shop;
    OverlayWindow win{WindowSetup{.size = QSize(1280, 760), .wait = WindowSetup::Wait::none}};
    TxDesk *desk;
    TxRoomPage *page;
};

// Sends Return straight to the control, which needs neither focus nor an active window, and
// returns after the control has handled it. On a null widget QVERIFY marks the test failed but
// leaves only this helper; the calling test runs on.
void press(QWidget *w)
{
    QVERIFY(w);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Starting a medication from the room's inspector: the plan's body, the ticket, the
// toast and its undo.
class TestTxRoomInspector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so a fake changed by one
    // row never reaches the next.
    void init()
    {
        TicketPrinter::resetForTests();
        fake = std::make_shared<FakeTicketPrintService>();
        TicketPrinter::setService(fake);
        TxPrintPrefs::resetForTests();
        TxPrinting::setBackendForTests(nullptr);
    }
    // Runs after a failed test too, so the direct-printing preferences set by outcomeToasts do not
    // leak into a later test.
    void cleanup()
    {
        TicketPrinter::resetForTests();
        TxPrintPrefs::resetForTests();
    }

    // The weight stepper: 0.05 steps rounded to hundredths, kept within 0.05..30 kg; a
    // step back onto the recorded weight sends no weight.
    void weightStepper()
    {
        BackendFixture f;
        Room r(f);
        QTRY_COMPARE(r.page->selected(), 1);
        QTRY_VERIFY(r.labelled(QStringLiteral("体重减 0.05 千克")));
        QCOMPARE(r.text("tx-weight-note"), QStringLiteral("7 天前称"));
        press(r.labelled(QStringLiteral("体重减 0.05 千克")));
        QCOMPARE(r.page->weights().value(1), 4.15);
        QCOMPARE(r.text("tx-weight-note"), QStringLiteral("刚改 · 存成一条体重记录"));
        // weights() holds what was changed here by cat id, weightsFor() what a start would send.
        // From the recorded 4.20, one step down gives 4.15 in both; one step up is 4.20 again,
        // which equals the record, so weightsFor() leaves it out.
        QCOMPARE(r.page->weightsFor(r.page->targets()).value(1), 4.15);
        press(r.labelled(QStringLiteral("体重加 0.05 千克")));
        QCOMPARE(r.text("tx-weight-note"), QStringLiteral("7 天前称"));
        QVERIFY(r.page->weightsFor(r.page->targets()).isEmpty());

        // B was weighed 8 days ago; C never: "— kg", no minus, one plus gives 1.00 kg.
        r.page->select(2);
        QCOMPARE(r.text("tx-weight-note"), QStringLiteral("8 天前 · 幼崽长得快，先称一下"));
        r.page->select(3);
        QCOMPARE(r.text("tx-weight-note"), QStringLiteral("还没称过 · 先称一下"));
        QVERIFY(!r.labelled(QStringLiteral("体重减 0.05 千克"))->isActive());
        // A weight-based dose cannot be worked out: both buttons and Ctrl P do nothing.
        QVERIFY(!r.page->canStart());
        QVERIFY(!r.control("tx-start")->isActive());
        QVERIFY(!r.control("tx-only")->isActive());
        // True means only that the key was taken: the next line shows that no plan was sent.
        QVERIFY(r.desk->primaryPrint());
        QCOMPARE(r.shop.createBodies().size(), 0);
        press(r.labelled(QStringLiteral("体重加 0.05 千克")));
        // Without a recorded weight the first plus jumps to 1.00 instead of adding 0.05 to
        // nothing, and with a weight the dose can be worked out.
        QCOMPARE(r.page->weights().value(3), 1.0);
        QVERIFY(r.page->canStart());

        // Writes the map directly to get next to the limits without hundreds of steps. 0.07 − 0.05
        // would be 0.02 and is raised to 0.05; 29.98 + 0.05 would be 30.03 and is cut to 30.
        r.page->weights()[3] = 0.07;
        r.page->nudgeWeight(3, -0.05);
        QCOMPARE(r.page->weights().value(3), 0.05);
        r.page->weights()[3] = 29.98;
        r.page->nudgeWeight(3, 0.05);
        QCOMPARE(r.page->weights().value(3), 30.0);
    }

    // The course steppers and the days hint of a 5 to 7 day recipe.
    void courseAndHint()
    {
        BackendFixture f;
        Room r(f);
        QTRY_VERIFY(r.page->findChild<QWidget *>(QStringLiteral("tx-days")));
        // The course starts at the recipe's maximum. The hint's second part names the days above
        // the minimum of 5, here 6 to 7, and goes away once the course is 5.
        QCOMPARE(r.page->days(), 7);
        QCOMPARE(r.text("tx-days-hint"), QStringLiteral("方子写 5~7 天 · 6–7 天看情况"));
        r.page->setDays(5);
        r.page->setFilter(r.page->filter()); // redraws
        QCOMPARE(r.text("tx-days-hint"), QStringLiteral("方子写 5~7 天"));
        // 60 days and 6 times a day are the upper ends, 1 and 1 the lower ones; at an end the
        // button leading further is inactive. The steppers name their buttons alike, so each is
        // looked up through its own parent.
        r.page->setDays(60);
        r.page->setTimesPerDay(6);
        r.page->setFilter(r.page->filter());
        QVERIFY(!r.page->findChild<QWidget *>(QStringLiteral("tx-days"))->findChild<Interactive *>("tx-stepper-plus")->isActive());
        QVERIFY(!r.page->findChild<QWidget *>(QStringLiteral("tx-times"))->findChild<Interactive *>("tx-stepper-plus")->isActive());
        r.page->setDays(1);
        r.page->setTimesPerDay(1);
        r.page->setFilter(r.page->filter());
        QVERIFY(!r.page->findChild<QWidget *>(QStringLiteral("tx-days"))->findChild<Interactive *>("tx-stepper-minus")->isActive());
        QVERIFY(!r.page->findChild<QWidget *>(QStringLiteral("tx-times"))->findChild<Interactive *>("tx-stepper-minus")->isActive());

        // Another recipe brings its own course and keeps the weights and the switch.
        r.page->weights()[1] = 4.0;
        // The switch starts on, so one press turns it off; the check after the recipe change would
        // catch a reset to on.
        press(r.control("tx-auto"));
        press(r.control("tx-rx-6"));
        QCOMPARE(r.page->recipeId(), 6);
        QCOMPARE(r.page->days(), 1);
        QCOMPARE(r.page->timesPerDay(), 1);
        QCOMPARE(r.page->weights().value(1), 4.0);
        QVERIFY(!r.page->autoRecord());
        QCOMPARE(r.text("tx-days-hint"), QStringLiteral("方子写 1 天"));
    }

    // The body of the new plan, with today in Beijing whatever the machine's zone.
    void createBody_data()
    {
        // An override of 0 leaves the weight alone. The expected column is the complete body, so
        // an extra key fails the row just as a missing one does.
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("override");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QJsonObject>("expected");
        // "doses" counts days, not single givings: 7 days at 2 times a day send 7, not 14.
        const QJsonObject base{{"category", "drug"},   {"cat_ids", QJsonArray{1}}, {"interval_days", 1},
                               {"doses", 7},           {"times_per_day", 2},       {"start_on", "2025-03-21"},
                               {"backfill", true},     {"remind_at", "09:00"},     {"reason", "打喷嚏"},
                               {"note", "喂满"},       {"record_today", false},    {"recipe_id", 5},
                               {"days_min", 5},        {"auto_record", true},      {"print", true}};
        QTest::newRow("recipe course") << 7 << 0.0 << false << base;
        QJsonObject shorter = base;
        shorter.insert("doses", 5);
        // days_min goes along only while the course is longer than it: 7 days send 5 as the
        // minimum, a course of exactly 5 leaves the key out.
        shorter.remove("days_min");
        QTest::newRow("at the least days") << 5 << 0.0 << false << shorter;
        QJsonObject weighed = base;
        // JSON object keys are strings, so cat 1 becomes "1" here while cat_ids holds it as a
        // number.
        weighed.insert("weights", QJsonObject{{"1", 4.15}});
        QTest::newRow("changed weight") << 7 << 4.15 << false << weighed;
        // 4.2009 is 0.0009 kg off the recorded 4.20, less than a gram, so it counts as unchanged
        // and no weights are sent.
        QTest::newRow("weight within a gram") << 7 << 4.2009 << false << base;
        QJsonObject owned = base;
        owned.insert("assignee_id", 8);
        QTest::newRow("owner") << 7 << 0.0 << true << owned;
    }
    void createBody()
    {
        QFETCH(int, days);
        QFETCH(double, override);
        QFETCH(bool, owner);
        QFETCH(QJsonObject, expected);
        // 01:30 on the 21st in Beijing is still the 20th in UTC and America.
        FakeClock clock(QDateTime(QDate(2025, 3, 20), QTime(17, 30), QTimeZone::utc()));
        BackendFixture f;
        Room r(f);
        r.shop.members = QJsonArray{QJsonObject{{"admin_id", 8}, {"nickname", "小王"}}};
        QTRY_VERIFY(r.control("tx-start") && r.control("tx-start")->isActive());
        r.page->setDays(days);
        // Written directly, because 4.2009 cannot be reached in steps of 0.05.
        if (override > 0)
            r.page->weights()[1] = override;
        if (owner) {
            // The order matters: the members are loaded, the redraw gives the owner picker the new
            // list, and only then can one be chosen from it.
            await(r.desk->loadMembers());
            r.page->setFilter(r.page->filter());
            chooseOwner(r.page, 8);
        }
        await(r.page->start(false));
        QCOMPARE(r.shop.createBodies().size(), 1);
        QCOMPARE(r.shop.createBodies().first(), expected);
    }

    // One toast per outcome; only a made plan offers "撤销" (5 s).
    void outcomeToasts_data()
    {
        // "outcome" is only a key that the test below turns into settings of the fake or of the
        // print preferences. A cancelled dialog is the user's choice and no error; a printer that
        // cannot print or fails is one, although the plan was made.
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("ticketOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("dialog done") << "done" << false << "已建方案 · A · 7 天 · 1 张小票已交给系统打印" << false;
        // The printer set for this row is called "前台 · 58", but the toast names only the part
        // before the dot.
        QTest::newRow("direct done") << "direct" << false << "已建方案 · A · 7 天 · 1 张小票已送到 前台" << false;
        QTest::newRow("cancelled") << "cancelled" << false << "已建方案 · A · 7 天 · 小票没打,在方案里还能再打" << false;
        QTest::newRow("unavailable") << "unavailable" << false
                                     << "已建方案 · A · 7 天 · 小票这台电脑打不了,在方案里还能再打" << true;
        QTest::newRow("failed") << "failed" << false << "已建方案 · A · 7 天 · 小票没打出来,在方案里还能再打" << true;
        QTest::newRow("ticket only") << "cancelled" << true << "没建方案 · A · 7 天 · 小票没打" << false;
    }
    void outcomeToasts()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, ticketOnly);
        QFETCH(QString, text);
        QFETCH(bool, error);
        if (outcome == u"cancelled")
            fake->dialogAnswer = false;
        if (outcome == u"unavailable")
            fake->supportAnswer.canPrint = false;
        // The fake calls this function in place of printing, so the exception comes from the print
        // service and the page has to turn it into a toast.
        if (outcome == u"failed")
            fake->failWith = [] { throw std::runtime_error("jam"); };
        if (outcome == u"direct") {
            // These three preferences together choose printing without a dialog on a named
            // printer; they are set before the page is built.
            TxPrintPrefs::setAsk(false);
            TxPrintPrefs::setDirect(true);
            TxPrintPrefs::setPrinter(TicketPrinterDevice{QStringLiteral("q1"), QStringLiteral("前台 · 58")});
        }
        BackendFixture f;
        Room r(f);
        QTRY_VERIFY(r.page->canStart());
        // A weight other than the recorded one, so that there is something to clear or keep at the
        // end.
        r.page->weights()[1] = 4.0;
        await(r.page->start(ticketOnly));
        ToastView *t = r.lastToast();
        QVERIFY(t);
        QCOMPARE(t->message(), text);
        QCOMPARE(t->isError(), error);
        QCOMPARE(t->hasAction(), !ticketOnly);
        QCOMPARE(r.shop.plans.size(), ticketOnly ? 0 : 1);
        // A start clears the weights typed here; a ticket alone keeps them.
        QCOMPARE(r.page->weights().isEmpty(), !ticketOnly);
        if (ticketOnly)
            QCOMPARE(f.server.requestsTo("/api/admin/treatment-recipes/5/ticket").size(), 1);
    }

    // "撤销" takes the plan back on the service and the room shows the cat off medication.
    void undoTakesThePlanBack()
    {
        BackendFixture f;
        Room r(f);
        QTRY_VERIFY(r.page->canStart());
        await(r.page->start(false));
        QCOMPARE(r.shop.plans.size(), 1);
        // Waiting for the cat to be on medication first gives the last check its meaning: without
        // it, "not on medication" could be the state from before the start.
        QTRY_VERIFY(r.page->catOf(1) && r.page->catOf(1)->onMed());
        // The plans page was not open for this start, so the desk marks it stale.
        QVERIFY(r.desk->stale().contains(QStringLiteral("plans")));
        ToastView *t = r.lastToast();
        QVERIFY(t && t->hasAction());
        t->tapAction();
        QTRY_VERIFY(r.toastTexts().contains(QStringLiteral("已撤销这个方案")));
        QVERIFY(r.shop.plans.isEmpty());
        QTRY_VERIFY(!r.page->catOf(1)->onMed());
        // The shop gave the plan id 900; the last request to its address must be the one that
        // takes it back.
        QCOMPARE(f.server.requestsTo("/api/admin/treatments/900").last().method, QByteArray("DELETE"));
    }

    // A plan made before its ticket failed stays: the error, no "撤销", no reload.
    void failedTicketKeepsThePlan()
    {
        BackendFixture f;
        Room r(f);
        QTRY_VERIFY(r.page->canStart());
        // Only the ticket request fails; creating the plan still succeeds, as the one plan in the
        // shop shows.
        r.shop.failTicket = true;
        r.page->weights()[1] = 4.0;
        const int overviews = f.server.requestsTo("/api/admin/treatments/overview").size();
        await(r.page->start(false));
        QCOMPARE(r.shop.plans.size(), 1);
        ToastView *t = r.lastToast();
        QVERIFY(t);
        QCOMPARE(t->message(), QStringLiteral("小票出不来"));
        QVERIFY(t->isError());
        QVERIFY(!t->hasAction());
        QCOMPARE(f.server.requestsTo("/api/admin/treatments/overview").size(), overviews);
        // Unlike a jam in the printer, which counts as a finished start and clears the weights, a
        // ticket that the backend refuses leaves them in place.
        QCOMPARE(r.page->weights().value(1), 4.0);
        // The flag must drop on failure too, since canStart() stays false while it is set and the
        // page could never start again.
        QVERIFY(!r.page->starting());
    }

    // Ctrl P held down while the first start runs makes one plan.
    void heldPrintKeyStartsOnce()
    {
        BackendFixture f;
        Room r(f);
        QTRY_VERIFY(r.page->canStart());
        // Keeps the create request unanswered, so the first start is still running when the key
        // comes again.
        r.shop.holdCreate = true;
        QVERIFY(r.desk->primaryPrint());
        // Waits until the request has reached the server; the presses below then surely fall into
        // the running start.
        QTRY_COMPARE(f.server.heldCount(), 1);
        QVERIFY(!r.page->canStart());
        QVERIFY(r.desk->primaryPrint());
        QVERIFY(r.desk->primaryPrint());
        f.server.releaseHeld();
        QTRY_VERIFY(!r.page->starting());
        QCOMPARE(r.shop.createBodies().size(), 1);
    }

    // Several picks make one plan, in pick order, and one ticket per cat.
    void severalCatsMakeOnePlan()
    {
        BackendFixture f;
        Room r(f);
        QTRY_VERIFY(r.page->canStart());
        // Cat 3 has never been weighed, and without a weight its dose would block the shared
        // start.
        r.page->weights()[3] = 2.5;
        // Each picked cat's box shows the icon font's check mark.
        const auto checks = [&r] {
            int n = 0;
            // Reading before the screen has settled could miss a mark, so a screen that does not
            // settle gives -1 and the comparison below fails.
            if (!settleFor(0))
                return -1;
            for (const ScreenText &t : screenTexts(r.page))
                n += t.text.size() == 1 && drawsIcon(t.text.at(0).unicode(), QStringLiteral("check"));
            return n;
        };
        // Other check marks may already be on the page, so the test counts the increase, one for
        // each pick.
        const int before = checks();
        r.page->togglePick(3);
        r.page->togglePick(1);
        QCOMPARE(checks(), before + 2);
        QVERIFY(r.page->findChild<QWidget *>(QStringLiteral("tx-insp-multi")));
        QCOMPARE(r.text("tx-insp-head"), QStringLiteral("一起开药 · 2 只"));
        QVERIFY(r.page->findChild<QWidget *>(QStringLiteral("tx-mrow-3")));
        QVERIFY(r.control("tx-start-multi")->isActive());
        // Printing a ticket without a plan is offered for a single cat only.
        QVERIFY(!r.control("tx-only"));
        await(r.page->start(false));
        QCOMPARE(r.shop.createBodies().size(), 1);
        // Cat 3 was picked first, so the body says 3, 1 and not the sorted order. Only cat 3
        // appears in the weights, because cat 1 still has its recorded one.
        QCOMPARE(r.shop.createBodies().first().value("cat_ids").toArray(), (QJsonArray{3, 1}));
        QCOMPARE(r.shop.createBodies().first().value("weights").toObject(), (QJsonObject{{"3", 2.5}}));
        QVERIFY(r.lastToast()->message().startsWith(QStringLiteral("已建方案 · 2 只 · 7 天 · 2 张小票")));
        QVERIFY(r.page->picks().isEmpty());
        QVERIFY(r.page->findChild<QWidget *>(QStringLiteral("tx-insp-single")));

        // A picked cat whose dose cannot be worked out holds the start back for all.
        r.page->togglePick(3);
        r.page->togglePick(1);
        // The start cleared the 2.5 kg typed for cat 3, which leaves it without a weight again.
        QVERIFY(!r.page->canStart());
        QVERIFY(!r.control("tx-start-multi")->isActive());
        press(r.control("tx-multi-cancel"));
        QVERIFY(r.page->picks().isEmpty());
    }

    // The view's parameters open and select; they never start a plan or print.
    void parametersOpenButNeverStart()
    {
        BackendFixture f;
        TxShop shop(f);
        f.server.on("GET", "/api/admin/treatments/*", Answer::json(QJsonObject{{"id", 77}, {"title", "阿莫"}}));
        f.server.on("GET", "/api/admin/treatments",
                    Answer::json(QJsonObject{{"date", "2025-03-20"}, {"groups", QJsonObject{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1280, 760), .wait = WindowSetup::Wait::none});
        auto *view = new TreatmentDeskView(QJsonObject{{"rx", "B"}}, &win.w);
        view->resize(1280, 760);
        view->show();
        auto *room = qobject_cast<TxRoomPage *>(view->pageWidget(QStringLiteral("room")));
        // Waiting for canStart() shows that a start was possible at this point, so the missing
        // create body below means the parameters did not ask for one.
        QTRY_VERIFY(room && room->selected() == 2 && room->canStart());
        view->setParams(QJsonObject{{"plan", 77}, {"t", 1}});
        QTRY_COMPARE(view->desk()->page(), QStringLiteral("plans"));
        auto *plans = qobject_cast<TxPlansPage *>(view->pageWidget(QStringLiteral("plans")));
        QTRY_VERIFY(plans && plans->plan() && plans->plan()->id == 77);
        QCOMPARE(shop.createBodies().size(), 0);
        QCOMPARE(fake->calls.size(), 0);
        // The view goes while the window, the shop and the fixture it uses still exist.
        delete view;
    }

    // The inspector's top rule follows the keyboard focus.
    void focusRule()
    {
        BackendFixture f;
        Room r(f);
        // Keyboard focus needs an active window, and the window setup used here does not wait for
        // one.
        QVERIFY(showActive(r.win.w));
        QTRY_VERIFY(r.page->canStart());
        r.page->focusInspector();
        QTRY_VERIFY(r.page->inspectorFocused());
        r.page->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!r.page->inspectorFocused());
    }

    // One cat and several cats, in both themes; below 980 wide the inspector lies over the page's
    // right edge, full height and 380 wide. Pictures for a person to look at are kept as well.
    void screenshots()
    {
        for (const bool dark : {true, false}) {
            // Applied before the window and the page are made, so they are built in this theme.
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            BackendFixture f;
            OverlayWindow win(WindowSetup{.size = QSize(1280, 760), .themed = true, .wait = WindowSetup::Wait::none});
            TxShop shop(f);
            // Set before the page loads, because the baseline check below looks for this number on
            // screen.
            shop.cats[0].catNo = QStringLiteral("MX-0017");
            TxDesk desk;
            auto *page = new TxRoomPage(&desk, &win.w);
            page->resize(1280, 760);
            page->show();
            QTRY_VERIFY(page->canStart());
            {
                // The heading's name and the cat number at its right stand on one baseline. The
                // placeholder shown before a cat is chosen has the heading's name too: wait for the
                // two texts themselves.
                std::optional<qreal> head, number;
                const auto read = [&] {
                    // Both are cleared on every try, so a baseline from an earlier layout is never
                    // compared with one from a later layout.
                    head.reset();
                    number.reset();
                    for (const ScreenText &t : screenTexts(page)) {
                        if (t.text.startsWith(u"开药 · "))
                            head = t.baseline;
                        else if (t.text == u"MX-0017")
                            number = t.baseline;
                    }
                    return head && number;
                };
                QTRY_VERIFY(read());
                QVERIFY2(qAbs(*head - *number) <= 0.5, qPrintable(QStringLiteral("name on %1, number on %2").arg(*head).arg(*number)));
            }
            const QString dir = screenshotDir(QStringLiteral("treatment"));
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            QTest::qWait(50); // layout, for the picture only
            QVERIFY(win.w.grab().save(dir + QStringLiteral("/room_one_cat_") + theme + QStringLiteral(".png")));
            // The inspector's field rows keep their labels in a 42-wide column, each shown whole.
            const QList<ScreenText> runs = screenTexts(page);
            // Counts the labels that were really checked. Without the comparison with 5 below, a
            // renamed or hidden label would simply be skipped and the loop would still pass.
            int rows = 0;
            for (QLabel *label : page->findChildren<QLabel *>()) {
                const QString text = label->text();
                if (!QStringList{u"体重"_qs, u"病症"_qs, u"每天"_qs, u"天数"_qs, u"负责人"_qs}.contains(text) || !label->isVisible())
                    continue;
                ++rows;
                QCOMPARE(label->width(), 42);
                for (const ScreenText &t : runs)
                    if (t.text == text)
                        QVERIFY2(!cutAtTheRight(t) && t.rect.width() <= 42, qPrintable(text));
            }
            QCOMPARE(rows, 5);
            page->togglePick(1);
            page->togglePick(2);
            QTest::qWait(50); // layout, for the picture only
            QVERIFY(win.w.grab().save(dir + QStringLiteral("/room_several_cats_") + theme + QStringLiteral(".png")));
            // Back to one cat before the page gets narrow, so the drawer is shown for a single
            // cat.
            page->clearPicks();
            win.w.resize(900, 760);
            // The page was sized by hand and does not follow the window, so both are resized.
            page->resize(900, 760);
            // At this width the inspector is brought up by focusing it; the wait below is for it
            // to be shown.
            page->focusInspector();
            QTRY_VERIFY(page->inspectorShown());
            QTest::qWait(50); // layout, for the picture only
            QVERIFY(win.w.grab().save(dir + QStringLiteral("/room_drawer_900_") + theme + QStringLiteral(".png")));
            QWidget *drawer = page->findChild<QWidget *>(QStringLiteral("tx-insp"));
            QVERIFY(drawer && drawer->isVisible());
            // 900 − 380 = 520, so the drawer covers x from 520 to the right edge, from top to
            // bottom.
            QCOMPARE(QRect(drawer->mapTo(page, QPoint()), drawer->size()), QRect(900 - 380, 0, 380, 760));
            // Samples a point near the lower left corner. HexArgb compares the alpha as well, so a
            // drawer that lets the page shine through fails even if the colour is right.
            QCOMPARE(drawnColourAt(drawer, QPoint(8, drawer->height() - 4)).name(QColor::HexArgb),
                     AT::surface.name(QColor::HexArgb));
            // The desk is a local declared after the window and is gone before it. Left to the
            // window, the page would outlive its desk.
            delete page;
        }
        // The theme is shared state, so the dark mode is put back for the tests that follow.
        AT::applyMode(QStringLiteral("dark"));
    }

private:
    static void chooseOwner(TxRoomPage *page, qint64 adminId);
    // Shared with TicketPrinter, so a test can change the fake's answers and read its calls after
    // it has been installed.
    std::shared_ptr<FakeTicketPrintService> fake;
};

void TestTxRoomInspector::chooseOwner(TxRoomPage *page, qint64 adminId)
{
    auto *picker = page->findChild<TxOwnerPicker *>(QStringLiteral("tx-owner"));
    QVERIFY(picker);
    // Triggers the entry from code, with no click on the menu, which is why the menu has to be
    // closed by hand below.
    QMenu *menu = picker->openMenu();
    QVERIFY(menu);
    for (QAction *a : menu->actions()) {
        // Matched by the nickname that createBody gives the shop's only member, so adminId has to
        // be that member's id.
        if (a->text() == QStringLiteral("小王")) {
            a->trigger();
            break;
        }
    }
    menu->close();
    // No owner reads as 0, which cannot match a real id, so this waits until the choice has
    // reached the page.
    QTRY_COMPARE(page->owner() ? page->owner()->adminId : 0, adminId);
}

MEWSTEAD_TEST(TestTxRoomInspector)
#include "test_tx_room_inspector.moc"
