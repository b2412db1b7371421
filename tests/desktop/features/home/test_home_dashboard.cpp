/*
 * Drives the home dashboard and the to-do completion dialogs as real widgets while a loopback HTTP
 * server plays the backend. A test fills the server with canned answers, sets the clock, stored
 * slot order or hooks it depends on, and then builds the window, because the dashboard starts
 * asking as soon as it exists. After that it acts through clicks, drops, ticks or change notices,
 * and checks both the widgets and the server's request counts. Answers arrive through the event
 * loop, so the results of a load are awaited with QTRY macros, while plain comparisons mark what
 * must hold at once. Preferences, hooks, services and the read-only flag are shared by the whole
 * process, so tests that change them mostly put them back before they end.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/finance_area.h"
#include "desktop/features/finance/record_dialog.h"
#include "desktop/features/home/home_cards.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/home/reminder_form_dialog.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/features/home/todo_complete.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/home/event_reminder_api_service.h"
#include "shared/data/services/home/todo_event_service.h"
#include "shared/domain/finance/finance_period.h"
#include "shared/domain/home/home_rules.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/screen/screen_texts.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "tests/support/test_registry.h"

#include <QDragEnterEvent>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace mewstead::test;

namespace {

// Wraps a payload the way endpoints with a "data" member answer, code 0 meaning success. The cat
// list and the confirm call answer with a flat body instead, so those are written out by hand
// where they are served.
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"code", 0}, {"data", data}};
}

// The tests' usual moment, a Beijing afternoon: to-dos a few minutes or hours apart stay in its day.
QDateTime anAfternoon()
{
    // The zone is a fixed offset of 8 × 3600 seconds, so the moment is the same whatever zone the
    // test machine runs in. 14:20 is also what the ring test counts from: 40 minutes before its
    // 15:00 entry.
    return QDateTime(QDate(2026, 3, 11), QTime(14, 20), QTimeZone(8 * 3600));
}

// Builds one entry of the reminder list in wire form: the id is a string, the time is in epoch
// milliseconds and status 0 stands for a to-do still open. Leaving out `cats` and `eventId` gives
// a to-do for no particular cat and without an event type, which the completion tests treat
// differently.
QJsonObject todo(qint64 id, const QString &name, const QDateTime &at, QJsonArray cats = {}, qint64 eventId = 0)
{
    return QJsonObject{{"id", QString::number(id)}, {"name", name},          {"event_status", 0},
                       {"event_time", at.toMSecsSinceEpoch()}, {"cats", cats}, {"event_id", eventId}};
}

// Makes n cats with the string ids "101" to "100 + n", so catsOf(5) yields 101 to 105. The
// completion tests tick and untick cats by these ids, and an empty array comes back for n = 0.
QJsonArray catsOf(int n)
{
    QJsonArray out;
    for (int i = 1; i <= n; ++i)
        out.append(QJsonObject{{"id", QString::number(100 + i)}, {"name", QStringLiteral("猫%1").arg(i)}});
    return out;
}

// The home service: to-dos, plans, a cat count and the figures.
void serveHome(LoopbackServer &s, const QJsonArray &todos = {}, qint64 cats = 3, QJsonArray plans = {})
{
    // A test that needs a different answer registers the same path again after calling this; the
    // later registration is the one the server then uses. Calling it the other way round would put
    // the defaults back over the test's own answer.
    s.on("GET", "/api/admin/common/event/reminds", Answer::json(envelope(QJsonObject{{"list", todos}})));
    // The total sits beside "code", not inside "data". The list stays empty because the tests look
    // at the count alone.
    s.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"code", 0}, {"total", cats}, {"cats", QJsonArray{}}}));
    s.on("GET", "/api/admin/cat/bepro/planes", Answer::json(envelope(QJsonObject{{"list", plans}})));
    s.on("GET", "/api/admin/work/statis",
         Answer::json(envelope(QJsonObject{{"user_count_today", 2}, {"apply_boarding_count", 1}, {"wish_count", 4}})));
    s.on("GET", "/api/admin/accounting/statistics",
         Answer::json(envelope(QJsonObject{{"net_income", -300}, {"total_income", 1200}, {"total_expense", 1500}})));
    s.on("GET", "/api/admin/weight-alert/settings", Answer::json(envelope(QJsonObject{{"enabled", false}})));
    s.on("GET", "/api/admin/content/cat-ledger", Answer::json(envelope(QJsonObject{{"gap_count", 0}})));
    s.on("GET", "/api/admin/hot-topics", Answer::json(envelope(QJsonArray{})));
    s.on("PUT", "/api/admin/common/event/confirm/*", Answer::json(QJsonObject{{"code", 0}}));
    s.on("POST", "/api/admin/common/event/add", Answer::json(envelope(QJsonObject{{"id", 900}})));
}

// A test window with the dashboard filling it. The dashboard is a child of the window and goes
// away with it. Build it after the server answers, the fake clock, the stored slots and the hooks
// are in place, since the first build already reads them.
struct Home : OverlayWindow {
    explicit Home(QSize size = QSize(1300, 860)) : OverlayWindow(WindowSetup{.size = size})
    {
        dash = new HomeDashboard(&w);
        dash->setGeometry(0, 0, size.width(), size.height());
        dash->show();
    }
    // CareServices is a process-wide set of callbacks. Tests install lambdas in it that may
    // capture their locals, so it is emptied when the window closes and the next test starts
    // without them.
    ~Home() { CareServices::instance() = {}; }
    QStringList toastTexts() const
    {
        // Reads the messages of the toast widgets that exist in the layer at this moment. A toast
        // that has already been removed is not listed, so callers ask soon after the action that
        // raises it.
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
    // Gives null while no label of that name exists, which is how tests wait for a card to finish
    // loading. Cards are built again on reload, so look the label up each time instead of keeping
    // the pointer.
    QLabel *label(const char *name) const { return dash->findChild<QLabel *>(QLatin1String(name)); }
    HomeDashboard *dash;
};

// Counts requests by HTTP method whatever their path. The completion tests use it to show that no
// write at all went out, which a count for one path could not show.
int requestsOf(const LoopbackServer &s, const QByteArray &method)
{
    int n = 0;
    for (const RecordedRequest &r : s.requests())
        n += r.method == method;
    return n;
}

// Imitates dragging the slot `fromIndex` onto `target` without the system's drag loop, which would
// block the test. The index travels as decimal text under the slot's own mime type, and the enter
// event comes before the drop, as it does in a real drag.
void drop(QWidget *target, int fromIndex)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(home::SlotFrame::kMime), QByteArray::number(fromIndex));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropping(QPointF(at), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropping);
    // sendEvent delivers synchronously and the events do not own the mime data, so it is freed
    // here once both have been handled.
    delete mime;
}

} // namespace

// The dashboard's own behaviour: layout by width, slots, loading and failure, what a redraw may
// change, and which change notices lead to new requests. Locals are declared in the order server,
// clock, window, so the window is destroyed before what it depends on.
class TestHomeDashboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 639 and 640 hold the narrow boundary from both sides. The 1800 row is wider than the block
    // may grow, so it checks the centring as well: (1800 − 1560) / 2 leaves 120 px on either side.
    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("layout");
        QTest::newRow("639") << 639 << int(home::Layout::narrow);
        QTest::newRow("640") << 640 << int(home::Layout::mid);
        QTest::newRow("820") << 820 << int(home::Layout::tri);
        QTest::newRow("1150") << 1150 << int(home::Layout::wide);
        QTest::newRow("1200") << 1200 << int(home::Layout::wide);
        QTest::newRow("1800") << 1800 << int(home::Layout::wide);
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, layout);
        BackendFixture f;
        serveHome(f.server);
        Home home(QSize(1300, 1000));
        // The window starts at 1300 and is resized afterwards, so a row with another layout goes
        // through a real switch. That is what makes the check on the slot frames at the end
        // meaningful, since the frames have to be carried over from the block they were first
        // placed in.
        home.dash->resize(width, 1000);
        QTRY_COMPARE(int(home.dash->layoutKind()), layout);
        QVERIFY(home.dash->block());
        if (layout == int(home::Layout::wide)) {
            // Centred, at most 1560 wide and min(0.62 × width, 900) high; the band 24 in from
            // the sides and 20 from the top.
            QWidget *block = home.dash->block();
            // At width 1800 this gives w = 1560 and, with the height limit at its 900 cap, h =
            // min(1000, 900) = 900. The block is then expected at x = 120 and y = (1000 − 900) / 2
            // = 50.
            const int w = std::min(width, 1560), h = std::min(1000, int(home::wideMaxHeight(width)));
            // The size has to match exactly, but the position may be off by one pixel, because
            // halving an odd remainder in whole pixels loses half a pixel.
            const auto centred = [&] {
                const QPoint at = block->mapTo(home.dash, QPoint()) - QPoint((width - w) / 2, (1000 - h) / 2);
                return block->size() == QSize(w, h) && qAbs(at.x()) <= 1 && qAbs(at.y()) <= 1;
            };
            QTRY_VERIFY2(centred(), qPrintable(QStringLiteral("block at %1,%2, %3 × %4")
                                                   .arg(block->mapTo(home.dash, QPoint()).x())
                                                   .arg(block->mapTo(home.dash, QPoint()).y())
                                                   .arg(block->width())
                                                   .arg(block->height())));
            // The parts enter with a moving fade. Ending it puts them at their final places,
            // without which the band could be measured halfway through its rise.
            for (home::FadeUp *fade : block->findChildren<home::FadeUp *>())
                fade->finish();
            QWidget *band = block->findChild<QWidget *>(QStringLiteral("home-kpi"));
            QVERIFY(band);
            const QRect kpi(band->mapTo(block, QPoint()), band->size());
            QCOMPARE(kpi.topLeft(), QPoint(24, 20));
            // QRect::right() is left + width − 1, so one more is taken off to get the true gap. A
            // band 1152 wide starting at 24 in a block of 1200 has right() = 1175, and 1200 − 1175
            // − 1 = 24.
            QCOMPARE(w - kpi.right() - 1, 24);
        }
        // Every kept part moved into the new block.
        for (int i = 0; i < 4; ++i)
            QVERIFY(home.dash->block()->isAncestorOf(home.dash->slotFrame(i)));
    }

    // While the figures load, the band holds four blocks of 72 × 30, each at the left of one of
    // four equal columns inside its 24 px sides.
    void kpiPlaceholdersStandInFourColumns()
    {
        BackendFixture f;
        serveHome(f.server);
        // Holding this answer back keeps the band in its loading state for the length of the test.
        // Otherwise the figures could replace the placeholders before they are measured.
        f.server.on("GET", "/api/admin/work/statis", Answer::status(200).held());
        Home home(QSize(1300, 860));
        QWidget *band = nullptr;
        QTRY_VERIFY((band = visibleChild<QWidget>(home.dash, QStringLiteral("home-kpi"))));
        QList<Skeleton *> blocks;
        QTRY_COMPARE((blocks = band->findChildren<Skeleton *>()).size(), 4);
        // Lets the pending layout run, so the positions read below are the final ones.
        QVERIFY(settleFor(0));
        // findChildren returns widgets in object-tree order, which need not be their order on
        // screen, so they are sorted from left to right before being matched to columns.
        std::sort(blocks.begin(), blocks.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        const QWidget *row = blocks.first()->parentWidget();
        // 48 is the two 24 px sides. In a row 1248 wide a column is (1248 − 48) / 4 = 300, which
        // puts the blocks at 24, 324, 624 and 924. The division is in floating point, hence the
        // one pixel of tolerance below.
        const qreal column = (row->width() - 48) / 4.0;
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(blocks.at(k)->size(), QSize(72, 30));
            QVERIFY2(qAbs(blocks.at(k)->x() - (24 + k * column)) <= 1,
                     qPrintable(QStringLiteral("block %1 at %2, column at %3").arg(k).arg(blocks.at(k)->x()).arg(24 + k * column)));
        }
    }

    // Follows the slot order through three ways of changing it: a drop, the preset menu by mouse,
    // and the same menu by keyboard. After an accepted change the order on screen, the stored
    // string and the marked preset have to agree.
    void droppedSlotSwapsAndStores()
    {
        BackendFixture f;
        serveHome(f.server);
        // An empty stored value makes the dashboard fall back to its default order, which is also
        // the first preset. Without this, an order left behind by another test would decide the
        // starting point.
        Prefs::setHomeSlots(QString());
        Home home;
        QCOMPARE(home.dash->slots().join(','), QStringLiteral("fin,ring,weight,panel"));
        QVERIFY(home.dash->presetItems().at(0).marked);
        // Its own index is refused.
        drop(home.dash->slotFrame(3), 3);
        QCOMPARE(home.dash->slots().join(','), QStringLiteral("fin,ring,weight,panel"));
        // Slot 1 dropped on slot 3 exchanges the two and leaves the others alone:
        // fin,ring,weight,panel becomes fin,panel,weight,ring. It is a swap, not an insertion that
        // would shift the slots between them.
        drop(home.dash->slotFrame(3), 1);
        QTRY_COMPARE(home.dash->slots().join(','), QStringLiteral("fin,panel,weight,ring"));
        QCOMPARE(Prefs::homeSlots(), QStringLiteral("fin,panel,weight,ring"));
        // The frames stay where they are and take over the other card's key, so slotFrame(3) still
        // means the fourth place after a swap.
        QCOMPARE(home.dash->slotFrame(3)->key(), QStringLiteral("ring"));
        // The order reached by the drop is none of the presets, so no entry may stay marked.
        for (const auto &item : home.dash->presetItems())
            QVERIFY(!item.marked);
        // "布局" lists the presets; a click on "监护优先" applies and stores it.
        QWidget *layoutButton = home.dash->findChild<QWidget *>(QStringLiteral("home-presets"));
        QVERIFY(layoutButton);
        QTest::mouseClick(layoutButton, Qt::LeftButton, {}, layoutButton->rect().center());
        QMenu *menu = nullptr;
        // The menu is made when the button is clicked, so both its existence and its visibility
        // are awaited.
        QTRY_VERIFY((menu = home.dash->findChild<QMenu *>(QStringLiteral("home-preset-menu"))) && menu->isVisible());
        QWidget *entry = menu->findChild<QWidget *>(QStringLiteral("home-preset-2"));
        QVERIFY(entry);
        QTRY_VERIFY(entry->isVisible());
        QCOMPARE(entry->height(), 38);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        QTRY_COMPARE(Prefs::homeSlots(), QStringLiteral("weight,ring,fin,panel"));
        QVERIFY(home.dash->presetItems().at(2).marked);
        // Waiting until the old menu is gone matters for the next step: the lookup by name could
        // otherwise return the menu that is just closing.
        QTRY_VERIFY(!home.dash->findChild<QMenu *>(QStringLiteral("home-preset-menu")));
        // The arrow keys and Enter choose as well.
        QTest::mouseClick(layoutButton, Qt::LeftButton, {}, layoutButton->rect().center());
        QTRY_VERIFY((menu = home.dash->findChild<QMenu *>(QStringLiteral("home-preset-menu"))) && menu->isVisible());
        // In a freshly opened menu the first Down selects the first entry, so Enter applies preset
        // 0 and brings back the default order.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(Prefs::homeSlots(), QStringLiteral("fin,ring,weight,panel"));
        QVERIFY(home.dash->presetItems().at(0).marked);
    }

    // A redraw works from the data already loaded and the clock. The test first waits for the
    // cards to finish, then moves the time and checks that the text changes while the request
    // count does not.
    void redrawSendsNoRequestAndMovesTheRing()
    {
        BackendFixture f;
        FakeClock clock(anAfternoon());
        const QDate day(2026, 3, 11);
        // At 14:20 the entries of 8:00 and 9:00 have passed and those of 15:00 and 18:00 have not,
        // which gives the count 2/4, the next item at 15:00 and 40 minutes to go.
        serveHome(f.server, QJsonArray{todo(1, "a", QDateTime(day, QTime(8, 0), QTimeZone(8 * 3600))), todo(2, "b", QDateTime(day, QTime(9, 0), QTimeZone(8 * 3600))),
                                       todo(3, "c", QDateTime(day, QTime(15, 0), QTimeZone(8 * 3600))),
                                       todo(4, "d", QDateTime(day, QTime(18, 0), QTimeZone(8 * 3600)))});
        Home home;
        QTRY_VERIFY(home.label("home-ring-countdown"));
        QCOMPARE(home.label("home-ring-countdown")->text(), QStringLiteral("00:40"));
        QCOMPARE(home.label("home-ring-count")->text(), QStringLiteral("2/4"));
        QCOMPARE(home.label("home-ring-next")->text(), QStringLiteral("距下一项 · 15:00"));
        // One request serves the three to-do cards.
        QTRY_COMPARE(f.server.count("/api/admin/common/event/reminds"), 1);
        // These two waits let the weight card and the band finish loading. A request of theirs
        // that was still to come would be counted after `before` is taken and look like one sent
        // by the redraw.
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-weight-status")));
        QTRY_VERIFY(home.dash->findChild<QObject *>(QStringLiteral("home-kpi-cats")));
        const int before = f.server.count();
        // 14:20:30 leaves 39 minutes and 30 seconds until 15:00. The countdown drops the seconds
        // and does not round up, so it reads 00:39.
        clock.advance(30'000);
        home.dash->tick();
        QCOMPARE(home.label("home-ring-countdown")->text(), QStringLiteral("00:39"));
        // Turns the event loop once, so a request that the redraw had merely queued would show up
        // in the count.
        QTest::qWait(0);
        QCOMPARE(f.server.count(), before);
        QCOMPARE(home.dash->redrawTimer()->interval(), 30'000);
    }

    // Without a next item the line says why, in agreement with the count beside the title.
    void ringWithoutANextItem_data()
    {
        QTest::addColumn<QJsonArray>("todos");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("line");
        const QDate day(2026, 3, 11);
        QTest::newRow("all of today passed") << QJsonArray{todo(1, "a", QDateTime(day, QTime(8, 0), QTimeZone(8 * 3600)))} << u"1/1"_qs
                                             << u"今日日程已全部到点"_qs;
        QTest::newRow("nothing today") << QJsonArray{todo(1, "a", QDateTime(day.addDays(1), QTime(8, 0), QTimeZone(8 * 3600)))} << u"0/0"_qs
                                       << u"今日无待办日程"_qs;
    }
    void ringWithoutANextItem()
    {
        QFETCH(QJsonArray, todos);
        QFETCH(QString, count);
        QFETCH(QString, line);
        BackendFixture f;
        FakeClock clock(anAfternoon());
        serveHome(f.server, todos);
        Home home;
        QTRY_VERIFY(home.label("home-ring-next"));
        QCOMPARE(home.label("home-ring-count")->text(), count);
        QCOMPARE(home.label("home-ring-next")->text(), line);
        // With nothing to count down to, the figure is a dash, so it cannot be mistaken for a time
        // that has run out.
        QCOMPARE(home.label("home-ring-countdown")->text(), u"—"_qs);
    }

    // "本月净收入" is the month's: the statistics are asked for this month's first to last millisecond
    // in Beijing. At 16:30 UTC on 31 March (00:30 on 1 April there) that month is April.
    void theFinanceCardAsksForThisMonth()
    {
        BackendFixture f;
        // The clock is set in UTC, where it is still March. A month taken from the clock's own
        // zone or from the machine's would give March and fail the comparisons below.
        FakeClock clock(QDateTime(QDate(2026, 3, 31), QTime(16, 30), Qt::UTC));
        serveHome(f.server);
        Home home;
        QTRY_VERIFY(home.label("home-fin-net"));
        // The net figure is shown once the statistics have been answered, so after the wait above
        // at least one request exists and first() is valid.
        const RecordedRequest asked = f.server.requestsTo("/api/admin/accounting/statistics").first();
        const QTimeZone beijing(8 * 3600);
        QCOMPARE(asked.queryValue("start_date").toLongLong(), QDate(2026, 4, 1).startOfDay(beijing).toMSecsSinceEpoch());
        // endOfDay gives 23:59:59.999, so the range reaches the last millisecond of 30 April and
        // stops short of 1 May.
        QCOMPARE(asked.queryValue("end_date").toLongLong(), QDate(2026, 4, 30).endOfDay(beijing).toMSecsSinceEpoch());
    }

    // A record booked with "入账再记" from the card's "记一笔", the dialog then cancelled (it answers
    // false): the card's figures are read again all the same.
    void aRecordBookedAgainReloadsTheFinanceCard()
    {
        BackendFixture f;
        serveHome(f.server);
        // The categories depend on the type asked for: type 0 gets a single category with id 12
        // and other types get an empty list. The dialog therefore has exactly one category of type
        // 0 to pick.
        f.server.on("GET", "/api/admin/accounting/categories", [](const RecordedRequest &r) {
            QJsonArray list;
            if (r.queryValue("type") == u"0")
                list = QJsonArray{QJsonObject{{"id", 12}, {"name", "医疗"}}};
            return Answer::json(QJsonObject{{"code", 0}, {"list", list}});
        });
        f.server.on("POST", "/api/admin/accounting/records",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 70}}}}));
        FinanceHooks::instance() = {};
        registerFinanceArea();
        Prefs::setHomeSlots(QStringLiteral("fin,ring,weight,panel"));
        {
            // The inner scope closes the window before the hooks are reset further down, so the
            // card does not outlive the dialog hook it offers.
            Home home(QSize(1000, 1400));
            QWidget *add = nullptr;
            QTRY_VERIFY((add = home.dash->findChild<QWidget *>(QStringLiteral("home-fin-add"))) && add->isVisible());
            // The count is taken before the dialog opens, since the claim is about how many more
            // times the statistics are asked for.
            const int asked = f.server.count("/api/admin/accounting/statistics");
            home.clickOn(add);
            RecordDialog *d = nullptr;
            QTRY_VERIFY((d = home.inRoute<RecordDialog>()) && d->categories(0) && d->isVisible());
            QTRY_VERIFY(d->findChild<QWidget *>("record-cat-12"));
            OverlayWindow::tap(d->findChild<QWidget *>("record-cat-12"));
            QTRY_COMPARE(d->categoryId(), 12);
            d->amountField()->setText(QStringLiteral("30"));
            // The secondary button books the record and leaves the dialog open for the next one.
            // The dialog has not returned yet at this point, so the card cannot learn of the
            // record from its result.
            OverlayWindow::tap(d->shell()->secondaryButton());
            QTRY_COMPARE(f.server.count("/api/admin/accounting/records"), 1);
            // The booking has to be over before the cancel button is pressed. The POST being
            // counted only shows that the request arrived, not that the dialog has handled the
            // answer.
            QTRY_VERIFY(!d->busy());
            OverlayWindow::tap(d->shell()->cancelButton());
            QTRY_VERIFY(!home.inRoute<RecordDialog>());
            // Exactly one more read is expected: the record already booked calls for it, and the
            // cancelled dialog adds no second one.
            QTRY_COMPARE(f.server.count("/api/admin/accounting/statistics"), asked + 1);
            QTRY_VERIFY(home.label("home-fin-net"));
        }
        FinanceHooks::instance() = {};
        Prefs::setHomeSlots(QString());
    }

    // A to-do made in the reminder form reaches the dashboard's to-do card at once.
    void theTodoCardFollowsANewTodo()
    {
        BackendFixture f;
        FakeClock clock(anAfternoon());
        const QDateTime now = clock.now();
        serveHome(f.server);
        bool made = false;
        // Replaces the fixed list with one that depends on `made`, so the second to-do appears
        // once the POST below has been received. The times are one and two minutes after 14:20 and
        // therefore belong to today.
        f.server.on("GET", "/api/admin/common/event/reminds", [&](const RecordedRequest &) {
            QJsonArray list{todo(1, QStringLiteral("第二针"), now.addSecs(60))};
            if (made)
                list.append(todo(2, QStringLiteral("驱虫"), now.addSecs(120)));
            return Answer::json(envelope(QJsonObject{{"list", list}}));
        });
        f.server.on("POST", "/api/admin/common/event/add", [&](const RecordedRequest &) {
            made = true;
            return Answer::json(envelope(QJsonObject{{"id", 2}}));
        });
        f.server.on("GET", "/api/admin/common/events", Answer::json(envelope(QJsonArray{})));
        f.server.on("GET", "/api/admin/structure/members", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        Home home;
        QTRY_VERIFY(home.label("home-todo-count"));
        QCOMPARE(home.label("home-todo-count")->text(), u"1 项待处理"_qs);

        // The form runs in a window of its own, with no widget in common with the dashboard. The
        // card can then be refreshed only through what the two share outside their widget trees.
        OverlayWindow other(WindowSetup{.size = QSize(900, 900)});
        // The detached coroutine may still be running when this scope ends, so the flag is held
        // jointly and not as a plain local.
        std::shared_ptr<bool> saved = std::make_shared<bool>(false);
        // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
        // into the coroutine's frame, while captures live in the lambda object, a temporary that
        // is gone after this statement although the coroutine still has to resume.
        async::detach([](QWidget *ctx, std::shared_ptr<bool> out) -> QCoro::Task<> {
            auto showing = ReminderFormDialog::show(ctx, QList<QJsonObject>{QJsonObject{{"id", 1}, {"name", "疫苗"}}});
            *out = co_await std::move(showing);
        }(&other.w, saved));
        ReminderFormDialog *form = nullptr;
        QTRY_VERIFY((form = other.inRoute<ReminderFormDialog>()));
        form->nameField()->setText(QStringLiteral("驱虫"));
        async::detach(form->submit());
        QTRY_VERIFY(*saved);
        QVERIFY(made);
        // The label can be missing for a moment while the card is rebuilt. An empty string stands
        // in for it then, so the wait goes on instead of reading through a null pointer.
        QTRY_COMPARE(home.label("home-todo-count") ? home.label("home-todo-count")->text() : QString(), u"2 项待处理"_qs);
    }

    // A failed load must not be remembered as the result: the retry has to ask the server again.
    // The queue answers the first request with a 500 and the second with an empty list.
    void failedTodosAreNotKept()
    {
        BackendFixture f;
        serveHome(f.server);
        f.server.queue("GET", "/api/admin/common/event/reminds",
                       {Answer::status(500), Answer::json(envelope(QJsonObject{{"list", QJsonArray{}}}))});
        Home home;
        QTRY_COMPARE(home.dash->findChild<AsyncBoxBase *>(QStringLiteral("home-todo-card"))->phase(),
                     AsyncBoxBase::Phase::Failed);
        // One request, although several cards read the to-dos: the failure is shared between them
        // and is not repeated until the user asks for it.
        QCOMPARE(f.server.count("/api/admin/common/event/reminds"), 1);
        home.dash->findChild<AsyncBoxBase *>(QStringLiteral("home-todo-card"))->retry();
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-todo-empty")));
        QCOMPARE(f.server.count("/api/admin/common/event/reminds"), 2);
    }

    void todoCards_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("ten") << 10;
        QTest::newRow("none") << 0;
    }
    // With ten to-dos the times run from 14:20 to 14:29, one minute apart and all within the day.
    // The header then says 10 and six rows exist. With none the header says 0 and the empty state
    // is shown.
    void todoCards()
    {
        QFETCH(int, count);
        BackendFixture f;
        FakeClock clock(anAfternoon());
        QJsonArray todos;
        const QDateTime now = clock.now();
        for (int i = 0; i < count; ++i)
            todos.append(todo(i + 1, QStringLiteral("事%1").arg(i), now.addSecs(60 * i)));
        serveHome(f.server, todos);
        Home home;
        QTRY_VERIFY(home.label("home-todo-count"));
        // The header counts every to-do of today, the rows show six.
        QCOMPARE(home.label("home-todo-count")->text(), QString::number(count) + QStringLiteral(" 项待处理"));
        int rows = 0;
        // Rows are named after the to-do's id, and the ids start at 1 here, so the loop looks up
        // each to-do in turn and counts those that got a row.
        for (int i = 1; i <= count; ++i)
            rows += home.dash->findChild<QWidget *>(QStringLiteral("home-todo-") + QString::number(i)) != nullptr;
        QCOMPARE(rows, std::min(count, 6));
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-week-today")));
        // The week strip is loaded with the same data, and the chip count is read once its cell
        // for today exists.
        const int chips = int(home.dash->findChildren<QWidget *>(QStringLiteral("home-week-chip")).size());
        if (count == 0) {
            QVERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-todo-seal")));
            QCOMPARE(chips, 0);
            // Today's cell has a name of its own, so the ordinary cells are the six other days of
            // the week.
            QCOMPARE(home.dash->findChildren<QWidget *>(QStringLiteral("home-week-day")).size(), 6);
        } else {
            QVERIFY(chips >= 1);
        }
    }

    // 今日待办 holds what is due today or overdue, by the reminder list's rule: a to-do of tomorrow
    // or next week is not today's, one of yesterday is overdue and stays; the header counts them.
    void todoCardListsTodayAndOverdue()
    {
        BackendFixture f;
        const QDate day(2026, 3, 11);
        const QTimeZone beijing(8 * 3600);
        FakeClock clock(QDateTime(day, QTime(12, 0), beijing));
        // At noon on the 11th, ids 1 and 2 are overdue, 3 is still ahead today, 4 is tomorrow and
        // 5 is a week away. The first three make up the count of 3, and the other two must have no
        // row.
        serveHome(f.server, QJsonArray{todo(1, "昨天", QDateTime(day.addDays(-1), QTime(10, 0), beijing)),
                                       todo(2, "早上", QDateTime(day, QTime(8, 0), beijing)),
                                       todo(3, "下午", QDateTime(day, QTime(15, 0), beijing)),
                                       todo(4, "明天", QDateTime(day.addDays(1), QTime(9, 0), beijing)),
                                       todo(5, "下周", QDateTime(day.addDays(7), QTime(9, 0), beijing))});
        Home home;
        QTRY_VERIFY(home.label("home-todo-count"));
        QCOMPARE(home.label("home-todo-count")->text(), QStringLiteral("3 项待处理"));
        for (int id : {1, 2, 3})
            QVERIFY2(home.dash->findChild<QWidget *>(QStringLiteral("home-todo-%1").arg(id)), qPrintable(QString::number(id)));
        for (int id : {4, 5})
            QVERIFY2(!home.dash->findChild<QWidget *>(QStringLiteral("home-todo-%1").arg(id)), qPrintable(QString::number(id)));
    }

    // A dashboard left open overnight: past Beijing's midnight the redraw brings the new day's
    // to-dos into 今日待办, as into the ring, without a request; a redraw within the day leaves
    // the card as it was built.
    void todoCardMovesOnPastMidnight()
    {
        BackendFixture f;
        const QDate day(2026, 3, 11);
        const QTimeZone beijing(8 * 3600);
        // One minute before midnight, so that two ticks are enough to test both sides of it: +30 s
        // is 23:59:30 on the same day, and a further +60 s is 00:00:30 on the next.
        FakeClock clock(QDateTime(day, QTime(23, 59), beijing));
        serveHome(f.server, QJsonArray{todo(1, "明早", QDateTime(day.addDays(1), QTime(9, 0), beijing))});
        Home home;
        QTRY_VERIFY(home.label("home-todo-count"));
        QCOMPARE(home.label("home-todo-count")->text(), QStringLiteral("0 项待处理"));
        // A QPointer turns null when its widget is destroyed, so it can tell the original widget
        // from a new one with the same name. A second lookup by name would miss a rebuild.
        QPointer<QWidget> seal = home.dash->findChild<QWidget *>(QStringLiteral("home-todo-seal"));
        QVERIFY(seal);
        QTRY_VERIFY(home.label("home-ring-count"));
        const int before = f.server.count("/api/admin/common/event/reminds");
        clock.advance(30'000);
        home.dash->tick();
        QVERIFY2(seal && home.dash->isAncestorOf(seal), "a redraw within the day builds the card again");
        clock.advance(60'000);
        home.dash->tick();
        QCOMPARE(home.label("home-todo-count")->text(), QStringLiteral("1 项待处理"));
        QVERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-todo-1")));
        // The old widget may already be deleted, or be out of the dashboard and waiting for
        // deferred deletion. Either one counts as the card having been rebuilt.
        QVERIFY(!seal || !home.dash->isAncestorOf(seal));
        // At 00:00:30 the 9:00 entry belongs to today but has not passed, so the ring counts 0 of
        // 1.
        QCOMPARE(home.label("home-ring-count")->text(), QStringLiteral("0/1"));
        QTest::qWait(0);
        QCOMPARE(f.server.count("/api/admin/common/event/reminds"), before);
    }

    // A to-do completed in the reminder list, while the dashboard is kept in
    // the same window, leaves the dashboard's to-do card too.
    void todoCardFollowsTheReminderList_data()
    {
        // The reminder list can complete a to-do in two ways, which send their PUT to different
        // paths. The card has to follow both of them.
        QTest::addColumn<QString>("how");
        QTest::newRow("status") << QStringLiteral("status");
        QTest::newRow("confirm") << QStringLiteral("confirm");
    }
    void todoCardFollowsTheReminderList()
    {
        QFETCH(QString, how);
        BackendFixture f;
        FakeClock clock(anAfternoon());
        const QDateTime now = clock.now();
        serveHome(f.server);
        bool done = false;
        // The list is answered from `done`, so to-do 1 disappears from the server once either PUT
        // has arrived. The dashboard must read again to notice, as nothing else takes the row
        // away.
        f.server.on("GET", "/api/admin/common/event/reminds", [&](const RecordedRequest &) {
            QJsonArray list;
            if (!done)
                list.append(todo(1, QStringLiteral("第二针"), now.addSecs(60)));
            list.append(todo(2, QStringLiteral("驱虫"), now.addSecs(120)));
            return Answer::json(envelope(QJsonObject{{"list", list}}));
        });
        const auto write = [&](const RecordedRequest &) {
            done = true;
            return Answer::json(QJsonObject{{"code", 0}});
        };
        f.server.on("PUT", "/api/admin/common/event/reminds/*", write);
        f.server.on("PUT", "/api/admin/common/event/confirm/*", write);
        f.server.on("GET", "/api/admin/common/events", Answer::json(envelope(QJsonArray{})));
        // A record form that answers "not saved" straight away, so nothing waits on a dialog of
        // another area if a completion goes on to offer a record.
        CareServices::instance().openRecordForm = [](QWidget *, std::optional<QJsonObject>, QList<QJsonObject>,
                                                     std::optional<qint64>) -> QCoro::Task<bool> { co_return false; };
        Home home;
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-todo-1")));
        // The number of reloads is noted before the second view exists, so one caused merely by
        // building that view would show up in the comparison below.
        const int reloads = home.dash->todoReloads();

        OverlayWindow list(WindowSetup{.size = QSize(1100, 900)});
        auto *view = new ReminderView(&list.w);
        view->setGeometry(0, 0, 1100, 900);
        view->show();
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("reminder-summary")));
        const QJsonObject first = todo(1, QStringLiteral("第二针"), now.addSecs(60));
        if (how == u"status") {
            await(view->setStatus(1, QStringLiteral("completed")));
        } else {
            // The coroutine is started and kept, not awaited at once, because it stops at its
            // confirmation dialog. The test has to tap that dialog first and can wait for the end
            // afterwards.
            auto confirming = view->confirmWhole(first);
            QWidget *yes = nullptr;
            QTRY_VERIFY(list.route() && list.route()->view()->isVisible() &&
                        (yes = list.route()->findChild<QWidget *>(QStringLiteral("confirm"))));
            OverlayWindow::tap(yes);
            await(std::move(confirming));
        }
        QVERIFY(done);
        // One completion leads to one reload. A second would mean that the same write was
        // announced or handled twice.
        QTRY_COMPARE(home.dash->todoReloads(), reloads + 1);
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-todo-2")) &&
                    !home.dash->findChild<QWidget *>(QStringLiteral("home-todo-1")));
    }

    // The introduction is for a shop known to have neither cats nor plans, so one of either is
    // enough to hide it. A count that failed is unknown, not zero, and must not bring the
    // introduction up either.
    void emptyShopQuestion_data()
    {
        QTest::addColumn<qint64>("cats");
        QTest::addColumn<int>("plans");
        QTest::addColumn<bool>("countFails");
        QTest::addColumn<bool>("intro");
        QTest::newRow("nothing") << qint64(0) << 0 << false << true;
        QTest::newRow("one cat") << qint64(1) << 0 << false << false;
        QTest::newRow("one plan") << qint64(0) << 1 << false << false;
        QTest::newRow("count fails") << qint64(0) << 0 << true << false;
    }
    void emptyShopQuestion()
    {
        QFETCH(qint64, cats);
        QFETCH(int, plans);
        QFETCH(bool, countFails);
        QFETCH(bool, intro);
        BackendFixture f;
        QJsonArray list;
        for (int i = 0; i < plans; ++i)
            list.append(QJsonObject{{"id", "9"}, {"status", 0}});
        serveHome(f.server, {}, cats, list);
        // Registered after serveHome, so it takes the place of the count served there.
        if (countFails)
            f.server.on("GET", "/api/admin/cats", Answer::status(500));
        Home home;
        QTRY_VERIFY(f.server.count("/api/admin/cats") >= 1);
        if (intro) {
            QTRY_VERIFY(home.dash->showsIntro());
            return;
        }
        auto *kpi = home.dash->findChild<AsyncBoxBase *>(QStringLiteral("home-kpi"));
        // Waits until the band has left its loading state. Without this the check that no
        // introduction is shown could pass simply because the answers had not come yet.
        QTRY_VERIFY(kpi->phase() != AsyncBoxBase::Phase::Loading);
        QCOMPARE(kpi->phase(), countFails ? AsyncBoxBase::Phase::Failed : AsyncBoxBase::Phase::Shown);
        QVERIFY(!home.dash->showsIntro());
    }

    // 在舍猫咪 counts the cats in the house: a sold cat (category 5) is no longer there.
    void catsInTheHouseLeaveTheSoldOut()
    {
        // The server tells 61 cats in all and 2 for category 5. The band asks for both and shows
        // the difference, 61 − 2 = 59.
        BackendFixture f;
        serveHome(f.server);
        f.server.on("GET", "/api/admin/cats", [](const RecordedRequest &r) {
            const qint64 total = r.queryValue("category") == u"5" ? 2 : 61;
            return Answer::json(QJsonObject{{"code", 0}, {"total", total}, {"cats", QJsonArray{}}});
        });
        Home home;
        RollingNumber *cats = nullptr;
        QTRY_VERIFY((cats = home.dash->findChild<RollingNumber *>(QStringLiteral("home-kpi-cats"))));
        QCOMPARE(cats->text(), QStringLiteral("59"));
    }

    void compactSlotsAndFigures()
    {
        BackendFixture f;
        QJsonArray todos;
        // Index 4 of the current Beijing week, which is Friday when counting from Monday as 0. The
        // real clock is in use here, and a day of this week keeps the to-dos in the strip whatever
        // day the test runs on.
        const QDate friday = home::weekDays(CalendarDate::beijingToday()).at(4);
        for (int i = 0; i < 5; ++i)
            todos.append(todo(i + 1, QStringLiteral("周五%1").arg(i), QDateTime(friday, QTime(9 + i, 0), QTimeZone(8 * 3600))));
        serveHome(f.server, todos);
        Prefs::setHomeSlots(QStringLiteral("weight,ring,fin,panel"));
        // The hook is installed so that the missing button can be put down to the compact slot.
        // Without a dialog the button would be missing in any slot and the check would prove
        // nothing.
        FinanceHooks::instance().recordDialog = [](QWidget *, std::optional<QJsonObject>, bool) -> QCoro::Task<bool> {
            co_return false;
        };
        Home home(QSize(1000, 1400));
        QTRY_COMPARE(int(home.dash->layoutKind()), int(home::Layout::tri));
        // Slot 2 is 172 high in this layout: the finance card there is compact, without "记一笔".
        QTRY_VERIFY(home.label("home-fin-net"));
        QCOMPARE(home.dash->slotFrame(2)->key(), QStringLiteral("fin"));
        QVERIFY(home.dash->slotFrame(2)->compact());
        QVERIFY(!home.dash->findChild<QWidget *>(QStringLiteral("home-fin-add")));
        QCOMPARE(home.label("home-fin-net")->text(), QStringLiteral("¥-300"));
        QCOMPARE(home.label("home-fin-caption")->text(), QStringLiteral("本月净收入 · 负"));
        // The swap takes the finance card from the low slot 2 to slot 0, where there is room for
        // the button. It appears without any change to the hook, so the slot's size alone makes
        // the difference.
        home.dash->swapSlots(0, 2);
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-fin-add")));
        QTRY_VERIFY(home.label("home-weight-status"));
        QCOMPARE(home.label("home-weight-status")->text(), QStringLiteral("未开启掉重预警"));
        // Five to-dos on one day: three chips and "+2".
        QTRY_VERIFY(home.label("home-week-more"));
        QCOMPARE(home.label("home-week-more")->text(), QStringLiteral("+2"));
        // Five to-dos less the three chips shown leave two, the number behind the plus sign.
        QCOMPARE(home.dash->findChildren<QWidget *>(QStringLiteral("home-week-chip")).size(), 3);
        Prefs::setHomeSlots(QString());
        FinanceHooks::instance() = {};
    }

    // A to-do or a bookkeeping record changed elsewhere reloads the ring and the finance card in
    // their slots as they are: no cross-fade from a passing blank card ("未知模块"). A swap of
    // two slots still cross-fades.
    void reloadedCardsChangeInPlace()
    {
        BackendFixture f;
        serveHome(f.server, QJsonArray{todo(1, QStringLiteral("喂药"), QDateTime::currentDateTime().addSecs(600))});
        Prefs::setHomeSlots(QString());
        Home home;
        // Checks that animations have a duration at all. If motion were reduced, no fade would
        // appear in any case and the checks below would say nothing.
        QVERIFY(AT::d(200) > 0);
        QTRY_VERIFY(home.label("home-ring-count") && home.label("home-fin-net"));
        // The first showing may fade in by itself. It has to be over, so that a fade found later
        // belongs to the step under test.
        QTRY_VERIFY(!home.dash->findChild<QWidget *>(QStringLiteral("home-slot-fade")));
        // Looks for the placeholder text among the labels currently visible. It is called straight
        // after the notices, before the event loop can hide a blank card that was shown for an
        // instant.
        const auto blankShown = [&home] {
            for (QLabel *l : home.dash->findChildren<QLabel *>())
                if (l->text().contains(QStringLiteral("未知模块")) && l->isVisible())
                    return true;
            return false;
        };
        const int todoReloads = home.dash->todoReloads();
        RecordChanges::instance().tell(RecordChanges::reminder, QStringLiteral("1"));
        // Compared without waiting: the notice is delivered directly, so the reload has already
        // been counted when tell() returns.
        QCOMPARE(home.dash->todoReloads(), todoReloads + 1);
        RecordChanges::instance().tell(RecordChanges::financeRecord, QStringLiteral("7"));
        QVERIFY(!home.dash->findChild<QWidget *>(QStringLiteral("home-slot-fade")));
        QVERIFY(!blankShown());
        QTRY_VERIFY(home.label("home-ring-count") && home.label("home-fin-net"));
        // The counterpart to the checks above: a swap does create the fade widget under this name,
        // which shows that the earlier searches looked for the right thing.
        home.dash->swapSlots(0, 1);
        QVERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-slot-fade")));
        Prefs::setHomeSlots(QString());
    }

    // A plan written anywhere moves the pregnancy card and the band; a cat added, sold or deleted
    // the band's count. Both read again in place; other kinds leave them.
    void theHerdsFiguresFollowWritesOfPlansAndCats_data()
    {
        // The band reads the plans once and the cats twice, in all and sold, while the pregnancy
        // card reads the plans once. A plan therefore costs 2 and 2 requests, a cat 1 and 2
        // because the card is left alone, and goods none.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<int>("planReads"); // more asks for the plans: the band's and the card's
        QTest::addColumn<int>("catReads");  // more asks for the cats: all and sold
        QTest::newRow("plan") << RecordChanges::breedingPlan << false << 2 << 2;
        QTest::newRow("cat") << RecordChanges::cat << false << 1 << 2;
        QTest::newRow("cat deleted") << RecordChanges::cat << true << 1 << 2;
        QTest::newRow("goods") << RecordChanges::goods << false << 0 << 0;
    }
    void theHerdsFiguresFollowWritesOfPlansAndCats()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QFETCH(int, planReads);
        QFETCH(int, catReads);
        BackendFixture f;
        serveHome(f.server, QJsonArray{todo(1, QStringLiteral("喂药"), QDateTime::currentDateTime().addSecs(600))});
        Home home;
        auto *band = home.dash->findChild<AsyncBoxBase *>(QStringLiteral("home-kpi"));
        auto *queen = home.dash->findChild<AsyncBoxBase *>(QStringLiteral("home-queen-card"));
        QVERIFY(band && queen);
        QTRY_COMPARE(band->phase(), AsyncBoxBase::Phase::Shown);
        QTRY_COMPARE(queen->phase(), AsyncBoxBase::Phase::Shown);
        // Gives requests from the first load time to arrive before the baseline is taken.
        // Otherwise late ones would be put down to the notice.
        QTest::qWait(50);
        const int plans = f.server.count("/api/admin/cat/bepro/planes");
        const int cats = f.server.count("/api/admin/cats");
        if (removed)
            RecordChanges::instance().tellRemoved(kind, QStringLiteral("9"));
        else
            RecordChanges::instance().tell(kind, QStringLiteral("9"));
        QTRY_COMPARE(f.server.count("/api/admin/cat/bepro/planes"), plans + planReads);
        QTRY_COMPARE(f.server.count("/api/admin/cats"), cats + catReads);
        // The waits above end as soon as the expected number is reached. This pause and the exact
        // comparison after it catch a request too many.
        QTest::qWait(50);
        QCOMPARE(f.server.count("/api/admin/cat/bepro/planes"), plans + planReads);
        QCOMPARE(f.server.count("/api/admin/cats"), cats + catReads);
        // The band stays in its shown phase through the reload, so the old figures are not
        // replaced by placeholders in the meantime.
        QCOMPARE(band->phase(), AsyncBoxBase::Phase::Shown);
    }

    // The band is built anew on every reload and redraw: a figure that changed rolls from what it
    // showed, one that did not stays still.
    void aChangedFigureRollsFromWhatItShowed()
    {
        BackendFixture f;
        serveHome(f.server);
        Home home;
        auto *band = home.dash->findChild<AsyncBoxBase *>(QStringLiteral("home-kpi"));
        QVERIFY(band);
        QTRY_COMPARE(band->phase(), AsyncBoxBase::Phase::Shown);
        // Looks the figure up anew on each call, since a rebuilt band holds a different widget
        // under the same name.
        const auto users = [&home] {
            return home.dash->findChild<RollingNumber *>(QStringLiteral("home-kpi-userList"));
        };
        QTRY_VERIFY(users());
        QCOMPARE(users()->text(), QStringLiteral("2"));
        QCOMPARE(users()->rolledFrom(), QStringLiteral("2")); // a first showing does not roll
        // A redraw with the same data makes a new figure widget whose text is still 2. It has to
        // start from 2 as well, or it would roll every time the timer fires.
        home.dash->tick();
        QCOMPARE(users()->rolledFrom(), QStringLiteral("2"));
        // From here on the server answers 7 visitors and leaves the other figures alone. The
        // change notice below makes the band read again, so one figure should roll from 2 to 7 and
        // the wish count should stay at 4.
        f.server.on("GET", "/api/admin/work/statis",
                    Answer::json(envelope(QJsonObject{{"user_count_today", 7}, {"apply_boarding_count", 1}, {"wish_count", 4}})));
        RecordChanges::instance().tell(RecordChanges::cat, QStringLiteral("9"));
        QTRY_VERIFY(users() && users()->text() == u"7");
        QCOMPARE(users()->rolledFrom(), QStringLiteral("2"));
        QCOMPARE(home.dash->findChild<RollingNumber *>(QStringLiteral("home-kpi-wishList"))->rolledFrom(),
                 QStringLiteral("4"));
    }

    // A figure too wide for its card is drawn smaller and keeps every digit; a long to-do name
    // stays on its line, cut with an ellipsis.
    void longFiguresShrinkAndLongNamesAreCut()
    {
        BackendFixture f;
        FakeClock clock(anAfternoon());
        const QString name = QStringLiteral("给三号房的阿花、小黑和团子一起做第二针疫苗加驱虫并复称体重");
        serveHome(f.server, QJsonArray{todo(1, name, clock.now().addSecs(600))});
        f.server.on("GET", "/api/admin/accounting/statistics",
                    Answer::json(envelope(QJsonObject{{"net_income", 123456789012.0},
                                                      {"total_income", 987654321098.0},
                                                      {"total_expense", 864197532086.0}})));
        // Puts the finance card into slot 2, the low one of this layout, where its twelve-digit
        // amounts have the least room.
        Prefs::setHomeSlots(QStringLiteral("weight,ring,fin,panel"));
        Home home(QSize(1000, 1400));
        QTRY_COMPARE(int(home.dash->layoutKind()), int(home::Layout::tri));
        QTRY_VERIFY(home.label("home-fin-net") && home.label("home-fin-net")->width() > 0);
        for (const char *id : {"home-fin-net", "home-fin-io"}) {
            auto *figure = dynamic_cast<home::ShrinkText *>(home.label(id));
            QVERIFY2(figure, id);
            // Below 1 shows that the text really had to shrink. The lower limit of 0.2 guards
            // against a figure squeezed down to almost nothing.
            QVERIFY2(figure->scale() < 1, id);
            QVERIFY(figure->scale() > 0.2);
        }
        QCOMPARE(home.label("home-fin-net")->text(), QStringLiteral("¥123,456,789,012"));
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-todo-1")));
        QWidget *row = home.dash->findChild<QWidget *>(QStringLiteral("home-todo-1"));
        ElidedText *shown = nullptr;
        // The label is recognised by its full text. What it paints may already be cut, so a
        // comparison with the visible text would not find it.
        for (QLabel *l : row->findChildren<QLabel *>())
            if (auto *e = dynamic_cast<ElidedText *>(l); e && e->fullText() == name)
                shown = e;
        QVERIFY(shown);
        // The name measured in the label's own font is wider than the label, so it cannot have
        // fitted without being cut.
        QVERIFY(shown->fontMetrics().horizontalAdvance(name) > shown->width());
        Prefs::setHomeSlots(QString());
    }

    // In a narrow stage the dock's entries run past its end: a plain mouse wheel over them
    // moves them sideways, so the last one can be reached.
    void theDockScrollsWithAnUprightWheel()
    {
        BackendFixture f;
        serveHome(f.server);
        Home home(QSize(480, 900));
        QTRY_COMPARE(int(home.dash->layoutKind()), int(home::Layout::narrow));
        auto *strip = home.dash->findChild<QScrollArea *>(QStringLiteral("home-dock-strip"));
        QVERIFY(strip);
        QScrollBar *bar = strip->horizontalScrollBar();
        // The entries must be wider than the strip for the test to mean anything: with a maximum
        // of 0 the bar could not move whatever the wheel did.
        QTRY_VERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        const QPointF at = QPointF(strip->viewport()->rect().center());
        // A single notch of an ordinary mouse wheel: −120 on the vertical axis, nothing on the
        // horizontal one and no pixel delta. The event goes to the viewport, which is where a
        // scroll area receives its wheel events.
        QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip->viewport(), &wheel);
        QVERIFY(bar->value() > 0);
    }

    // "记一笔" opens the finance area's dialog: without it the card offers nothing to
    // click; with it a click opens it, and a save reloads the card's figures.
    void bookkeepingOnlyWithItsDialog()
    {
        BackendFixture f;
        serveHome(f.server);
        Prefs::setHomeSlots(QStringLiteral("fin,ring,weight,panel"));
        {
            Home home(QSize(1000, 1400));
            QTRY_VERIFY(home.label("home-fin-net"));
            // The slot is not compact, so the button can be missing for one reason only, the
            // absent hook.
            QVERIFY(!home.dash->slotFrame(0)->compact());
            QVERIFY(!home.dash->findChild<QWidget *>(QStringLiteral("home-fin-add")));
        }
        int opened = 0;
        // The hook counts just the openings for a new record, with no record passed and no copy
        // asked for. Its answer true means saved, and that is what should make the card load
        // again.
        FinanceHooks::instance().recordDialog = [&opened](QWidget *, std::optional<QJsonObject> record,
                                                          bool copy) -> QCoro::Task<bool> {
            opened += !record && !copy;
            co_return true;
        };
        {
            // A new window is built because the card looks for the hook while it is being built.
            // The scope also ends the window before the hook, which refers to the local `opened`,
            // is cleared.
            Home home(QSize(1000, 1400));
            QWidget *add = nullptr;
            QTRY_VERIFY((add = home.dash->findChild<QWidget *>(QStringLiteral("home-fin-add"))) && add->isVisible());
            const int reloads = home.dash->financeReloads();
            QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
            QTRY_COMPARE(opened, 1);
            QTRY_COMPARE(home.dash->financeReloads(), reloads + 1);
        }
        FinanceHooks::instance() = {};
        Prefs::setHomeSlots(QString());
    }

    // A long press starts a drag while a short one has to stay an ordinary click on the row. The
    // press is made on a row inside the slot and not on the frame itself, so the frame has to
    // notice presses that go to its children.
    void longPressArmsTheDrag()
    {
        BackendFixture f;
        serveHome(f.server);
        Home home;
        home::SlotFrame *slot = home.dash->slotFrame(3);
        QTRY_VERIFY(slot->findChild<QWidget *>(QStringLiteral("home-panel-transactions")));
        QWidget *row = slot->findChild<QWidget *>(QStringLiteral("home-panel-transactions"));
        QTest::mousePress(row, Qt::LeftButton, {}, row->rect().center());
        QVERIFY(slot->pressTimer()->isActive());
        QCOMPARE(slot->pressTimer()->interval(), 500);
        QTest::mouseRelease(row, Qt::LeftButton, {}, row->rect().center());
        // Letting go before the 500 ms are over stops the timer, so a plain click cannot turn into
        // a drag afterwards.
        QVERIFY(!slot->pressTimer()->isActive());
    }

    void ringArcAndBreathingDot()
    {
        // Clockwise from the top: drawArc's spans run counter-clockwise, so the span is negative.
        QCOMPARE(home::RingPainter::arcAngles(0.5), (std::pair<int, int>(90 * 16, -180 * 16)));
        // Qt counts angles in sixteenths of a degree, so the start at the top is 90 × 16 = 1440
        // and half a ring is −180 × 16 = −2880. A share above 1 is limited to one full turn,
        // −5760, and does not wrap round.
        QCOMPARE(home::RingPainter::arcAngles(1.7), (std::pair<int, int>(90 * 16, -360 * 16)));
        QWidget holder;
        // The dot runs while it is visible on screen. Its parent has not been shown yet, so it
        // must be still, and hiding the parent has to stop it at once so that it does not use
        // timer ticks unseen.
        auto *dot = new home::BreathingDot(Qt::red, &holder);
        QVERIFY(!dot->animating());
        holder.show();
        QTRY_VERIFY(dot->animating());
        holder.hide();
        QVERIFY(!dot->animating());
    }

    void pregnancyCountdown()
    {
        BackendFixture f;
        // The business day: the pregnancy's days are Beijing calendar days in every view.
        const QDate today = CalendarDate::beijingToday();
        // encode() returns an optional, and the dates made here are valid, so it is read directly.
        // The plans use the same encoding as the app and not a text format written out in the
        // test.
        const auto bred = [](const QDate &d) { return QJsonValue(*CalendarDate::encode(d)); };
        // Both plans run for 65 days. The first was mated 40 days ago and has 25 to go, the second
        // 62 days ago with 3 to go. The nearer one is listed second, so taking the first in the
        // list would show the wrong cat.
        serveHome(f.server, {}, 2,
                  QJsonArray{QJsonObject{{"id", "5"}, {"status", 1}, {"expected_production_days", 65},
                                         {"actual_breeding_date", bred(today.addDays(-40))},
                                         {"mother", QJsonObject{{"id", "1"}, {"name", "花花"}}}},
                             QJsonObject{{"id", "6"}, {"status", 1}, {"expected_production_days", 65},
                                         {"actual_breeding_date", bred(today.addDays(-62))},
                                         {"mother", QJsonObject{{"id", "2"}, {"name", "奶糖"}}}}});
        Home home;
        QTRY_VERIFY(home.label("home-queen-state"));
        // 62 days after the mating day is day 63 (the mating day is day 1), three days to the due date.
        QCOMPARE(home.label("home-queen-state")->text(), QStringLiteral("待产 · 妊娠第 63 天"));
        QTRY_VERIFY(home.label("home-kpi-preg"));
        QCOMPARE(home.label("home-kpi-preg")->text(), QStringLiteral("3"));
        // The countdown and " 天到预产" after it share a baseline.
        QVERIFY(settleFor(0));
        // The positions come from the text actually painted, since the geometry of the widgets
        // does not tell where the baselines lie. Optionals make a piece of text that was not
        // painted fail the check instead of comparing as 0.
        std::optional<qreal> figure, words;
        for (const ScreenText &t : screenTexts(home.label("home-kpi-preg")->parentWidget())) {
            if (t.text == u"3")
                figure = t.baseline;
            else if (t.text.trimmed() == u"天到预产")
                words = t.baseline;
        }
        QVERIFY(figure && words);
        QVERIFY2(qAbs(*figure - *words) <= 0.5, qPrintable(QStringLiteral("figure on %1, words on %2").arg(*figure).arg(*words)));
    }

    // The pregnancy card and the band move only with the day: a redraw within the day keeps them
    // (the card's bar does not grow from empty again every 30 s), the next day's redraw moves them on.
    void pregnancyFiguresMoveWithTheDay()
    {
        BackendFixture f;
        const QTimeZone beijing(8 * 3600);
        const QDate day(2026, 3, 11);
        FakeClock clock(QDateTime(day, QTime(23, 59), beijing));
        // Mated 40 days before the 11th, so that day is day 41 and 65 − 40 = 25 days remain. After
        // midnight the same data has to read day 42 and 24 days.
        serveHome(f.server, {}, 2,
                  QJsonArray{QJsonObject{{"id", "5"}, {"status", 1}, {"expected_production_days", 65},
                                         {"actual_breeding_date", QJsonValue(*CalendarDate::encode(day.addDays(-40)))},
                                         {"mother", QJsonObject{{"id", "1"}, {"name", "花花"}}}}});
        Home home;
        QTRY_VERIFY(home.label("home-queen-state"));
        QTRY_VERIFY(home.label("home-kpi-preg"));
        QCOMPARE(home.label("home-queen-state")->text(), QStringLiteral("待产 · 妊娠第 41 天"));
        QCOMPARE(home.label("home-kpi-preg")->text(), QStringLiteral("25"));
        // Both widgets are watched by identity. The first tick, at 23:59:30, has to leave these
        // very objects in place, and the second, at 00:00:30, may replace them.
        QPointer<QWidget> bar = home.dash->findChild<QWidget *>(QStringLiteral("home-queen-bar"));
        QPointer<QWidget> figure = home.label("home-kpi-preg");
        QVERIFY(bar && figure);
        clock.advance(30'000);
        home.dash->tick();
        QVERIFY2(bar && home.dash->isAncestorOf(bar), "a redraw within the day builds the card again");
        QVERIFY2(figure && home.dash->isAncestorOf(figure), "a redraw within the day builds the band again");
        clock.advance(60'000);
        home.dash->tick();
        QCOMPARE(home.label("home-queen-state")->text(), QStringLiteral("待产 · 妊娠第 42 天"));
        QCOMPARE(home.label("home-kpi-preg")->text(), QStringLiteral("24"));
    }

    // The mother's photo covers the whole card, under the shade (not a strip at its top).
    void queenPhotoCoversTheCard()
    {
        BackendFixture f;
        // The photo is served by the same loopback server, so the image loader takes its usual
        // path over HTTP without any outside network.
        f.server.on("GET", "/cat.png", Answer::bytes(mewstead::test::redPng(QSize(400, 400)), "image/png"));
        const QString thumb = f.server.baseUrl() + QStringLiteral("/cat.png");
        serveHome(f.server, {}, 2,
                  QJsonArray{QJsonObject{{"id", "5"}, {"status", 1}, {"expected_production_days", 65},
                                         {"actual_breeding_date", QJsonValue(*CalendarDate::encode(CalendarDate::beijingToday().addDays(-40)))},
                                         {"mother", QJsonObject{{"id", "1"}, {"name", "花花"}, {"thumb", thumb}}}}});
        Home home;
        QTRY_VERIFY(home.dash->findChild<QWidget *>(QStringLiteral("home-queen")));
        QWidget *card = home.dash->findChild<QWidget *>(QStringLiteral("home-queen"));
        // The card needs its real height before the sizes are compared, because two widgets that
        // have not been laid out yet could agree by chance.
        QTRY_VERIFY(card->isVisible() && card->height() > 100);
        auto *photo = card->findChild<NetImg *>();
        QVERIFY(photo);
        QTRY_COMPARE(photo->state(), NetImg::State::Shown);
        // The photo has the size of the whole card, not of a strip in it. This is awaited too, as
        // the picture can arrive before the last layout pass.
        QTRY_COMPARE(photo->size(), card->size());
    }

    // In a narrow stage the band keeps its five equal segments inside the page: a figure wider
    // than its segment, and the pregnancy countdown with its words, are drawn smaller, whole.
    void kpiFiguresShrinkIntoTheirSegments()
    {
        BackendFixture f;
        const QDate today = CalendarDate::beijingToday();
        // Mated two days ago, so 65 − 2 = 63 days are left, the two-digit figure that has to fit
        // its segment together with the words after it.
        serveHome(f.server, {}, 2,
                  QJsonArray{QJsonObject{{"id", "5"}, {"status", 1}, {"expected_production_days", 65},
                                         {"actual_breeding_date", QJsonValue(*CalendarDate::encode(today.addDays(-2)))},
                                         {"mother", QJsonObject{{"id", "1"}, {"name", "花花"}}}}});
        f.server.on("GET", "/api/admin/work/statis",
                    Answer::json(envelope(QJsonObject{{"user_count_today", 123456789012.0},
                                                      {"apply_boarding_count", 1},
                                                      {"wish_count", 4}})));
        Home home(QSize(480, 900));
        QTRY_COMPARE(int(home.dash->layoutKind()), int(home::Layout::narrow));
        RollingNumber *users = nullptr;
        QTRY_VERIFY((users = home.dash->findChild<RollingNumber *>(QStringLiteral("home-kpi-userList"))));
        QTRY_VERIFY(home.label("home-kpi-preg"));
        QVERIFY(settleFor(0));
        auto *scroll = home.dash->findChild<QScrollArea *>(QStringLiteral("home-scroll"));
        QVERIFY(scroll);
        // A maximum of 0 means that the page cannot be scrolled sideways: the long figure has not
        // pushed the band wider than the view.
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QWidget *band = home.dash->findChild<QWidget *>(QStringLiteral("home-kpi"));
        QVERIFY(band->width() <= scroll->viewport()->width());
        QCOMPARE(users->text(), QStringLiteral("123456789012"));
        // The widget got less width than it would like, while its text above still has all twelve
        // digits. Together they show that the figure shrinks and is not cut.
        QVERIFY(users->width() < users->sizeHint().width());
        QLabel *countdown = home.label("home-kpi-preg");
        QCOMPARE(countdown->text(), QStringLiteral("63"));
        QVERIFY(countdown->width() < countdown->sizeHint().width());
        // The number and its words are painted by the one label here, although text() returns just
        // the number. Reading back what was painted is therefore the way to see that both are
        // still there.
        QStringList painted;
        for (const ScreenText &t : screenTexts(countdown))
            painted << t.text.trimmed();
        QVERIFY2(painted.contains(u"63") && painted.contains(u"天到预产"), qPrintable(painted.join(u'|')));
    }

    // The initial tile of a mother without a photo shows her name's whole first character, one
    // outside the basic plane (two UTF-16 units) included.
    void theInitialTileKeepsAWholeCharacter()
    {
        BackendFixture f;
        // The first character takes two UTF-16 units. Taking one QChar off the front would leave
        // half of a surrogate pair, which does not draw as the cat.
        const QString name = QStringLiteral("🐱咪");
        serveHome(f.server, {}, 2,
                  QJsonArray{QJsonObject{{"id", "5"}, {"status", 1}, {"expected_production_days", 65},
                                         {"actual_breeding_date", QJsonValue(*CalendarDate::encode(CalendarDate::beijingToday().addDays(-40)))},
                                         {"mother", QJsonObject{{"id", "1"}, {"name", name}}}}});
        Home home;
        QWidget *card = nullptr;
        QTRY_VERIFY((card = home.dash->findChild<QWidget *>(QStringLiteral("home-queen"))));
        QVERIFY(settleFor(0));
        // The tile is the card's middle: the run drawn there is the initial (the name runs below).
        const QPointF middle = QRectF(card->rect()).center();
        // An optional tells a tile that paints nothing at its middle from one that paints an empty
        // text.
        std::optional<QString> initial;
        for (const ScreenText &t : screenTexts(card))
            if (t.rect.contains(middle))
                initial = t.text;
        QVERIFY(initial);
        QCOMPARE(*initial, QStringLiteral("🐱"));
    }
};

// Completion against the loopback service.
class TestTodoComplete : public QObject {
    Q_OBJECT

    struct Fixture {
        // Connects the shared to-do service to the loopback client and records what would be
        // handed to the record form. Declare it before the window, because the window's destructor
        // clears the callback that captures this object.
        Fixture()
        {
            todoEventService().setApiService(std::make_unique<EventReminderApiService>(f.client.get()));
            serveHome(f.server);
            CareServices::instance().openRecordForm = [this](QWidget *, std::optional<QJsonObject>,
                                                             QList<QJsonObject> cats, std::optional<qint64> eventId)
                -> QCoro::Task<bool> {
                recordCats = cats;
                recordEvent = eventId;
                // The form answers "not saved". The tests here check what is passed to it, and
                // completing the to-do has to succeed regardless of this answer.
                co_return false;
            };
        }
        ~Fixture()
        {
            // The shared service holds an API object that uses this fixture's client, so it is
            // reset before the client is destroyed along with `f`.
            todoEventService().resetForTests();
            CareServices::instance() = {};
        }
        void detail(const QJsonObject &reminder)
        {
            // The detail is read as the answer's body.
            f.server.on("GET", "/api/admin/common/event/reminds/detail/*", Answer::json(reminder));
        }
        BackendFixture f;
        QList<QJsonObject> recordCats;
        std::optional<qint64> recordEvent;
    };

    // A full reminder as the detail endpoint returns it. The `extra` entry k = v is there to show
    // that a follow-up to-do carries over what it found, and the distance between the two times is
    // the lead that the follow-up has to keep.
    static QJsonObject reminder(qint64 eventTime, qint64 notifyTime)
    {
        return QJsonObject{{"id", 42},          {"admin_id", 1},         {"name", "驱虫"},
                           {"icon", "i.png"},   {"event_time", eventTime}, {"notify_time", notifyTime},
                           {"need_remind", 1},  {"event_status", 0},     {"status", "0"},
                           {"event_id", 3},     {"extra", QJsonObject{{"k", "v"}}}, {"linked_records", QJsonArray{}},
                           {"linked_count", 0}};
    }

    // The to-do as the cards hold it, with the same id 42 and event type 3 as the detail. `cats`
    // sets how many cats it covers, with ids from 101 upwards.
    static TodoItem item(int cats)
    {
        return TodoItem::fromJson(todo(42, QStringLiteral("驱虫"), QDateTime::currentDateTime(), catsOf(cats), 3));
    }

    // Answers the open dialogs in turn: the per-cat dialog through `act`, the record prompt with yes.
    static QWidget *openConfirm(OverlayWindow &win)
    {
        for (DialogRoute *r : win.routes())
            if (!r->isClosing() && r->view() && r->view()->isVisible())
                if (auto *c = r->findChild<QWidget *>(QStringLiteral("confirm")))
                    return c;
        return nullptr;
    }
    // Waits for the button, since the prompt follows the answers of the server and is not there
    // straight after the previous dialog.
    static void answerPrompt(OverlayWindow &win)
    {
        QWidget *confirm = nullptr;
        QTRY_VERIFY((confirm = openConfirm(win)));
        OverlayWindow::tap(confirm);
    }

private Q_SLOTS:
    // Motion is reduced around each test of this class, so dialogs do not have to be waited out
    // while they animate. The setting is global and has to be put back, because the dashboard
    // tests rely on animations having a duration.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void unchangedDialogCompletesForAllCats()
    {
        Fixture fx;
        fx.detail(reminder(1'700'000'000'000, 1'699'990'000'000));
        Home win;
        // The coroutine runs to its first dialog and is kept in `done`. Awaiting it here would
        // block, as nobody would be left to answer the dialog.
        auto done = completeTodo(&win.w, item(2));
        QTRY_VERIFY(win.inRoute<TodoCompleteDialog>());
        TodoCompleteDialog *dialog = win.inRoute<TodoCompleteDialog>();
        QCOMPARE(dialog->primaryLabel(), QStringLiteral("完成"));
        // The dialog opens with every cat ticked, so the action on offer is to untick them all.
        QCOMPARE(dialog->allActionLabel(), QStringLiteral("全不选"));
        dialog->confirm();
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已完成")));
        answerPrompt(win);
        QVERIFY(await(std::move(done)));
        QCOMPARE(fx.f.server.requestsTo("/api/admin/common/event/confirm/42").size(), 1);
        // With no cat left over there is nothing to put off, so the confirmation is the one write
        // and no follow-up to-do is added.
        QCOMPARE(fx.f.server.count("/api/admin/common/event/add"), 0);
        QCOMPARE(fx.recordCats.size(), 2);
        // The ids came as strings in the to-do ("101") and are handed to the record form as
        // numbers.
        QCOMPARE(fx.recordCats.first().value("id"), QJsonValue(101));
        QCOMPARE(fx.recordEvent, std::optional<qint64>(3));
    }

    void twoOfFiveLaterAtFourteenDays()
    {
        Fixture fx;
        // The reminder is due one hour (3,600,000 ms) after its notice. The distance is given a
        // name because the follow-up must keep it.
        const qint64 at = 1'700'000'000'000, lead = 3'600'000;
        fx.detail(reminder(at, at - lead));
        Home win;
        auto done = completeTodo(&win.w, item(5));
        QTRY_VERIFY(win.inRoute<TodoCompleteDialog>());
        TodoCompleteDialog *dialog = win.inRoute<TodoCompleteDialog>();
        // All five start ticked, so these two toggles untick 102 and 104. Three cats are done and
        // two are put off.
        dialog->toggle(QStringLiteral("102"));
        dialog->toggle(QStringLiteral("104"));
        dialog->setLaterDays(14);
        QCOMPARE(dialog->allActionLabel(), QStringLiteral("全选"));
        dialog->confirm();
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已完成,没勾的 2 只 14 天后再提醒")));
        answerPrompt(win);
        QVERIFY(await(std::move(done)));
        const QJsonObject body = fx.f.server.requestsTo("/api/admin/common/event/add").first().jsonObject();
        // 14 days are 1,209,600,000 ms, so the new date is 1,701,209,600,000 and its notice one
        // hour earlier, 1,701,206,000,000. Both are counted from the original due time and not
        // from the moment of completion.
        QCOMPARE(body.value("event_date").toInteger(), at + 14 * 86'400'000LL);
        QCOMPARE(body.value("remind_date").toInteger(), at + 14 * 86'400'000LL - lead);
        QCOMPARE(body.value("cats").toArray(), (QJsonArray{102, 104}));
        // The follow-up names the to-do it came from and keeps the entries that `extra` already
        // had. Writing a new object instead of adding to the old one would lose k.
        QCOMPARE(body.value("extra").toObject().value("source_reminder_id"), QJsonValue(42));
        QCOMPARE(body.value("extra").toObject().value("k"), QJsonValue("v"));
        // The record is offered for the three cats that were done, not for the two put off.
        QCOMPARE(fx.recordCats.size(), 3);
    }

    void noneTickedPutsAllOff()
    {
        Fixture fx;
        fx.detail(reminder(1'700'000'000'000, 0));
        Home win;
        auto done = completeTodo(&win.w, item(2));
        QTRY_VERIFY(win.inRoute<TodoCompleteDialog>());
        TodoCompleteDialog *dialog = win.inRoute<TodoCompleteDialog>();
        // With nobody ticked the dialog no longer completes anything, and its main button changes
        // to the postponement, with 7 days as the default.
        dialog->setAll(false);
        QCOMPARE(dialog->primaryLabel(), QStringLiteral("都改到 7 天后"));
        dialog->confirm();
        QVERIFY(await(std::move(done)));
        QVERIFY(win.toastTexts().contains(QStringLiteral("已改到 7 天后再提醒")));
        QCOMPARE(fx.f.server.count("/api/admin/common/event/add"), 1);
        // No cat was treated, so there is nothing to record: the flow ends without the second
        // prompt, and the record form is not opened.
        QVERIFY(!win.route());
        QVERIFY(fx.recordCats.isEmpty());
    }

    void failedDetailConfirmsNothing()
    {
        Fixture fx;
        fx.f.server.on("GET", "/api/admin/common/event/reminds/detail/*", Answer::status(500));
        Home win;
        // A single cat leaves nothing to choose between, which is why the dialog offers no action
        // for all of them. The detail is read after the confirmation and fails here.
        auto done = completeTodo(&win.w, item(1));
        QTRY_VERIFY(win.inRoute<TodoCompleteDialog>());
        QCOMPARE(win.inRoute<TodoCompleteDialog>()->allActionLabel(), QString());
        win.inRoute<TodoCompleteDialog>()->confirm();
        QVERIFY(!await(std::move(done)));
        QVERIFY(win.toastTexts().contains(QStringLiteral("没读到这条待办,稍后再试")));
        // The detail is needed before any write, so its failure must leave the to-do open on the
        // server: no PUT goes out, and the user gets a message to try again later.
        QCOMPARE(requestsOf(fx.f.server, "PUT"), 0);
    }

    void dismissedOrReadOnlySendsNothing()
    {
        Fixture fx;
        Home win;
        auto done = completeTodo(&win.w, item(2));
        QTRY_VERIFY(win.route());
        // Dismisses the dialog without choosing. The coroutine still has to end, with false, and
        // must not stay suspended.
        win.route()->pop();
        QVERIFY(!await(std::move(done)));
        Backend::setReadOnly(true);
        // Awaited directly, as a read-only account is turned away with a toast before any dialog
        // opens. If a dialog did open here, nothing would answer it.
        QVERIFY(!await(completeTodo(&win.w, item(0))));
        QVERIFY(win.toastTexts().contains(QStringLiteral("只读账号,无编辑权限")));
        // The flag is shared by the process, and left on it would block the writes of the tests
        // that follow.
        Backend::setReadOnly(false);
        QCOMPARE(requestsOf(fx.f.server, "PUT") + requestsOf(fx.f.server, "POST"), 0);
        // Opening and dismissing the dialog costs no request either, since the detail is left
        // until the user confirms.
        QCOMPARE(fx.f.server.count("/api/admin/common/event/reminds/detail/42"), 0);
    }

    // A button inside a tappable row takes its own click: a real click on a row's ✓, or on the
    // ring's "完成下一项", completes that to-do and opens no other view.
    void theTickCompletesAndOpensNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("to-do row") << QStringLiteral("home-todo-done-7");
        QTest::newRow("ring") << QStringLiteral("home-ring-complete");
    }
    void theTickCompletesAndOpensNothing()
    {
        QFETCH(QString, button);
        Fixture fx;
        const QDate day(2026, 3, 11);
        FakeClock clock(QDateTime(day, QTime(14, 20), QTimeZone(8 * 3600)));
        // Served again over the fixture's empty list. The to-do at 15:00 is the next item at
        // 14:20, so the row and the ring both refer to id 7, and with no cats it asks one question
        // for the whole.
        serveHome(fx.f.server, QJsonArray{todo(7, QStringLiteral("全舍消毒"), QDateTime(day, QTime(15, 0), QTimeZone(8 * 3600)))});
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.dispatch(ViewIntent{QStringLiteral("overview"), {}, ViewSource::rail});
        // The spy is made after the first dispatch, so it counts just the view changes that the
        // click causes.
        QSignalSpy opened(&controller, &WorkbenchController::intentChanged);
        Home win;
        QWidget *tick = nullptr;
        QTRY_VERIFY((tick = win.dash->findChild<QWidget *>(button)) && tick->isVisible());
        // The cards rise into place from pictures; a click reaches them once they rest.
        const auto resting = [&win] {
            // Collects the fades anew on each call, since the cards and their fades can be
            // replaced while they load.
            const QList<home::FadeUp *> fades = win.dash->findChildren<home::FadeUp *>();
            return std::none_of(fades.cbegin(), fades.cend(), [](const home::FadeUp *f) { return f->running(); });
        };
        QTRY_VERIFY(resting());
        win.clickOn(tick);
        QWidget *confirm = nullptr;
        QTRY_VERIFY((confirm = openConfirm(win)));
        // A real click is used for the answer as well, so the dialog must be on top and reachable
        // by the mouse.
        win.clickOn(confirm);
        QTRY_COMPARE(fx.f.server.requestsTo("/api/admin/common/event/confirm/7").size(), 1);
        // If the click had also reached the row around the button, the controller would have been
        // asked to open another view and the spy would have counted it.
        QCOMPARE(opened.count(), 0);
        QCOMPARE(controller.intent().viewId, QStringLiteral("overview"));
    }

    void wholeConfirmationOffersARecordOnlyWithAType()
    {
        Fixture fx;
        Home win;
        // Event type 0 and no cats, so there is nothing to make a record from. One confirmation is
        // the whole exchange, and the coroutine ends right after it.
        TodoItem plain = TodoItem::fromJson(todo(7, QStringLiteral("全舍消毒"), QDateTime::currentDateTime(), {}, 0));
        auto done = completeTodo(&win.w, plain);
        answerPrompt(win);
        QVERIFY(await(std::move(done)));
        QVERIFY(win.toastTexts().contains(QStringLiteral("已完成")));
        QCOMPARE(fx.f.server.requestsTo("/api/admin/common/event/confirm/7").size(), 1);
        QTRY_VERIFY(!win.route());
        // A treatment to-do asks with its count and never offers a record.
        QJsonObject t = todo(8, QStringLiteral("喂药"), QDateTime::currentDateTime(), catsOf(2), 3);
        // This to-do has two cats and an event type, which would normally lead to the record
        // prompt. The source "treatment" alone has to prevent it.
        t.insert("extra", QJsonObject{{"source", "treatment"}, {"plan_id", 5}});
        auto treated = completeTodo(&win.w, TodoItem::fromJson(t));
        QTRY_VERIFY(win.route());
        answerPrompt(win);
        QVERIFY(await(std::move(treated)));
        QTRY_VERIFY(!win.route());
        // Covers both completions above: neither handed any cats to the record form.
        QVERIFY(fx.recordCats.isEmpty());
    }
};

// Both classes carry Q_OBJECT and are defined in a .cpp file, so the moc output is included below
// them, where their definitions are already known.
MEWSTEAD_TEST(TestHomeDashboard)
MEWSTEAD_TEST(TestTodoComplete)
#include "test_home_dashboard.moc"
