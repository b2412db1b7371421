// Where the pointer shows a hand, over one table of real views: the pointer is moved over them
// the way the window system moves it, and the shape read is the cursor of the widget under the
// point. A hand only over what a click acts on; the arrow over the room between rows, cells and
// chips, over a list's margins, past its last row, over heads and footers that do nothing, in a
// rounded cell's corners, and over a control that is off (busy, no handler) until it is on again.

#include "desktop/app/backend/backend.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/features/cats/cat_feed.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/care/protein_marks.h"
#include "desktop/features/content/planning/asset_library.h"
#include "desktop/features/content/shoot/batch_dialog.h"
#include "desktop/features/content/today/library_table_view.h"
#include "desktop/features/content/today/today_bits.h"
#include "desktop/features/growth_video/desk/gv_material_picker.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/features/media_wall/wall_grid.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/uploads/upload_panel.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/utils/calendar_date.h"
#include "desktop/features/finance/record_detail.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/category/banner_grid.h"
#include "desktop/features/storefront/link_picker/link_picker.h"
#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/features/storefront/settings/nav_page.h"
#include "desktop/features/storefront/settings/splash_page.h"
#include "desktop/features/storefront/shop_editor/shop_editor.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/lists/thumb_grid.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/app/workbench/view_intent.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/account/login_window.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/desktop/kit/page_gate.h"
#include "tests/support/await.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QCursor>
#include <QGridLayout>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace mewstead::test;

namespace {

// The pointer moved onto `local` of `w` as the window system moves it; the shape shown there is
// the cursor of the innermost widget under the point, as Qt picks it: the nearest of it and its
// parents that has a cursor of its own (or the window), the arrow when that one is disabled.
Qt::CursorShape shapeAt(QWidget *w, QPoint local)
{
    // Layout changes are posted, not done at once. Delivering the pending requests first means
    // mapTo and childAt below see the geometry that a state change just before this probe leads
    // to, not the one before it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *top = w->window();
    const QPoint at = w->mapTo(top, local);
    // setPos puts the real pointer there, and the move event is also handed to the window itself
    // with no button held, so code that picks its shape on mouse move runs whether or not the
    // platform reports the setPos as a move.
    QCursor::setPos(top->mapToGlobal(at));
    windowMouseEvent(top->windowHandle(), QEvent::MouseMove, at, Qt::NoButton);
    QCoreApplication::processEvents();
    // childAt passes over widgets that are transparent for mouse events, so the widget found can
    // differ from `w`: `w` only gives the coordinates. Null means that no child covers the point,
    // and then the window itself is asked.
    QWidget *c = top->childAt(at);
    if (!c)
        c = top;
    // QWidget::cursor() would climb to the parents by itself. The walk is made by hand because the
    // enabled check below has to look at the widget that owns the cursor, not at a plain child
    // lying on top of it.
    while (!c->isWindow() && !c->testAttribute(Qt::WA_SetCursor))
        c = c->parentWidget();
    // isEnabled() is also false when a parent is disabled, so a hand set on a control inside a
    // disabled group reads as the arrow here.
    return c->isEnabled() ? c->cursor().shape() : Qt::ArrowCursor;
}

QString shapeName(Qt::CursorShape s)
{
    // Only the two common shapes get a word. Any other is told by its Qt number, so an open hand
    // shown in the wrong place reads as "17, not arrow".
    return s == Qt::PointingHandCursor ? QStringLiteral("hand") : s == Qt::ArrowCursor ? QStringLiteral("arrow")
                                                                                        : QString::number(int(s));
}

// One place to point at and the shape wanted there.
struct Probe {
    // Names the place in the failure message, so it should be unique within one check.
    QString where;
    std::function<QPoint()> at; // in the widget's coordinates, read when the pointer moves
    // The frame for `at`, which need not be the widget that owns the shape. Being a QPointer it
    // turns null if a step of `between` destroys the widget, and check() then fails by name
    // instead of reading a dead pointer.
    QPointer<QWidget> widget;
    Qt::CursorShape want;
};

// One cat record for the faked list answers. The id goes into the name as well, so cat(2) is 猫2
// and rows can be told apart on screen.
QJsonObject cat(qint64 id)
{
    return QJsonObject{{"id", id}, {"name", QStringLiteral("猫%1").arg(id)}, {"variety", QStringLiteral("布偶")}, {"sex", 1}};
}

// A point `by` pixels under the row's last pixel line. QRect::bottom() is top + height - 1, so
// `by` = 0 still lies inside the row's rectangle: a row at 0 that is 60 high gives y = 59. The
// callers use 0 for the room between rows, which the list counts as part of the item, and 20 or 30
// for the empty space past the last row.
QPoint below(QListView *list, int row, int by)
{
    const QRect r = list->visualRect(list->model()->index(row, 0));
    return QPoint(r.center().x(), r.bottom() + by);
}

} // namespace

// One slot runs once per data row. Each branch builds its view with local fakes, waits until it is
// laid out, and hands check() a list of probes; some then click the same points, to show that the
// shape and the effect of a click agree. Objects are local to their branch, so what is declared
// first there is destroyed last and outlives the views that use it.
class TestPointerShapes : public QObject {
    Q_OBJECT
private:
    // Checks every probe in order; `between` runs before the probe of that index (a change of
    // state). Every step runs whatever a probe shows, so the view ends as it would; the probes
    // that show the wrong shape are told together at the end.
    static void check(const QList<Probe> &probes, const QHash<int, std::function<void()>> &between = {})
    {
        // Collects the mismatches instead of stopping at the first. QVERIFY2 returns only from
        // check(), so after a failure the calling branch still goes on to its own cleanup, such as
        // closing a dialog.
        QStringList wrong;
        for (int i = 0; i < probes.size(); ++i) {
            // The key is the index of the probe that should see the new state: {1, f} runs f after
            // probe 0 and before probe 1. Indices without an entry go straight on.
            if (between.contains(i)) {
                between.value(i)();
                // A QVERIFY inside the step's lambda returns from that lambda alone. Without this
                // test the remaining probes would read a view that never reached the state they
                // are about.
                if (QTest::currentTestFailed())
                    return;
            }
            const Probe &p = probes.at(i);
            // A hidden widget would still map to some point, and the shape read there would belong
            // to whatever else is shown. A missing or hidden widget therefore ends the check at
            // once, under the probe's name.
            QVERIFY2(p.widget && p.widget->isVisible(), qPrintable(p.where));
            // `at` is called only now, after the step for this index, so rectangles that moved
            // through scrolling or a new layout are taken fresh.
            const Qt::CursorShape got = shapeAt(p.widget, p.at());
            if (got != p.want)
                wrong << QStringLiteral("%1: %2, not %3").arg(p.where, shapeName(got), shapeName(p.want));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; ")));
    }

private Q_SLOTS:
    // Runs once before the first data row, so the setting is in force before any view is built and
    // holds for all of them. The shapes are then read from views at rest.
    void initTestCase() { AT::setReduceMotion(true); }

    // Each row has a title for the person reading a failure and a short key for the code. The key
    // must equal the string compared in one branch of the test below: "cat feed" runs the `view ==
    // u"cat feed"` branch, and a key with no branch ends in QFAIL.
    void handOnlyWhereAClickActs_data()
    {
        // The column's name and type have to match QFETCH(QString, view) in the test, since Qt
        // looks the value up by both at run time.
        QTest::addColumn<QString>("view");
        QTest::newRow("cat picker: rows, the room between them, a failed page's footer") << u"cat picker"_qs;
        QTest::newRow("cat feed: a section head, past the last row") << u"cat feed"_qs;
        QTest::newRow("archive grid: cells, the room between them, a rounded corner") << u"thumb grid"_qs;
        QTest::newRow("media picker: the upload zone while busy") << u"upload zone"_qs;
        QTest::newRow("login: the submit button while busy") << u"login"_qs;
        QTest::newRow("master-detail list: rows and past them") << u"master detail"_qs;
        QTest::newRow("paged list: rows, a failed page's footer, past them") << u"paged list"_qs;
        QTest::newRow("transfer list: a row's buttons and the rest of the row") << u"upload panel"_qs;
        QTest::newRow("asset library: a card's parts, its texts, past the cards") << u"asset grid"_qs;
        QTest::newRow("content library: rows and past them") << u"library table"_qs;
        QTest::newRow("growth material picker: tiles, the room between them, a tile in the video") << u"material picker"_qs;
        QTest::newRow("batch recovery: a row's drop-down and retry, the rest of the row") << u"batch rows"_qs;
        QTest::newRow("media wall: a day's action, its head, a tile, the footer as it retries") << u"media wall"_qs;
        QTest::newRow("today card: a button without its action") << u"today button"_qs;
        QTest::newRow("treatment stepper: the value between its buttons, a button at its limit") << u"tx stepper"_qs;
        QTest::newRow("diet summary: a tile a read-only account cannot tap") << u"diet tile"_qs;
        QTest::newRow("export dialog: a disabled action") << u"media action"_qs;
        QTest::newRow("settings kit: a busy button") << u"settings button"_qs;
        QTest::newRow("category banners: the add cell, read-only") << u"banner add"_qs;
        QTest::newRow("shop page editor: save with nothing to save") << u"shop save"_qs;
        QTest::newRow("settings kit: rows, switches, buttons, choices and segments with and without their actions")
            << u"settings kit"_qs;
        QTest::newRow("layout picker: a tile's box, its label, beside a narrow box; an icon cell's caption")
            << u"thumb picker"_qs;
        QTest::newRow("tab bar editor: a row, its switch and drag handle, the fixed home tab, page chips, read-only")
            << u"tab bar"_qs;
        QTest::newRow("splash page: the logo switch's pills, the room between them, a pill's round end, read-only")
            << u"splash segment"_qs;
        QTest::newRow("link picker: a row, a row whose record gives no link, past the last row, the rail")
            << u"link picker"_qs;
        QTest::newRow("bookkeeping record: a cat chip, a customer's and a plan's, vouchers, the actions")
            << u"record detail"_qs;
    }
    void handOnlyWhereAClickActs()
    {
        QFETCH(QString, view);
        // Short names keep the probe tables readable. The one other shape wanted, the open hand of
        // a drag handle, is written out where it is used.
        const Qt::CursorShape hand = Qt::PointingHandCursor, arrow = Qt::ArrowCursor;

        if (view == u"cat picker") {
            BackendFixture f;
            QJsonArray page;
            // The first page is filled to exactly CatFeed::pageSize, so the feed has reason to ask
            // for a second one. That request is what brings up the failed footer looked at later.
            for (int i = 1; i <= CatFeed::pageSize; ++i)
                page.append(cat(i));
            // Queued answers are handed out in order: the first request gets the full page, the
            // next one a 500.
            f.server.queue("GET", "/api/admin/cats", {Answer::json(QJsonObject{{"list", page}}), Answer::status(500)});
            QWidget win;
            win.resize(900, 700);
            // The picker is looked for in this host's dialog layer below, so the host is set up on
            // the window before pickCat is called.
            OverlayHost::ensure(&win);
            QVERIFY(showExposed(win, QSize(900, 700)));
            // The returned task is kept, not awaited yet: it finishes when the picker closes, and
            // awaiting it here would block before a single probe.
            auto picking = pickCat(&win, QStringLiteral("选猫"));
            CatPicker *picker = nullptr;
            // The assignment sits inside the retried expression, so the search is repeated until
            // the dialog has been built and has its feed.
            QTRY_VERIFY((picker = OverlayHost::of(&win)->dialogLayer()->findChild<CatPicker *>()) && picker->feed());
            CatFeed *feed = picker->feed();
            QTRY_VERIFY(feed->settled() && feed->list()->isVisible() && feed->model()->rowCount() >= 2);
            QListView *list = feed->list();
            // In a QListView the viewport takes the mouse and visualRect is given in its
            // coordinates, so it is the frame for the probes on rows, here and in the other list
            // branches.
            QWidget *vp = list->viewport();
            const auto rowRect = [list](int row) { return list->visualRect(list->model()->index(row, 0)); };
            // Hands and arrows take turns on purpose. An arrow right after a hand shows that the
            // hand is taken away when the pointer leaves a row, and the last probe shows that it
            // comes back.
            check({
                {u"a cat row"_qs, [&] { return rowRect(0).center(); }, vp, hand},
                {u"between two rows"_qs, [&] { return below(list, 0, 0); }, vp, arrow},
                {u"the list's side margin"_qs, [&] { return QPoint(3, rowRect(1).center().y()); }, vp, arrow},
                {u"the next row"_qs, [&] { return rowRect(1).center(); }, vp, hand},
            });
            // The scroll to the end is what sets off the next page, so the test first waits until
            // no fetch is running. Otherwise the scroll could fall into a request that is still
            // open.
            QTRY_VERIFY(!feed->fetching());
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            // Two things are awaited: the feed knows of the error, and its last entry is marked as
            // failed. That entry is the footer, an ordinary row of the model, which is why its
            // index is rowCount() - 1 below.
            QTRY_VERIFY(feed->error() && feed->model()->entries().last().failed);
            const int last = feed->model()->rowCount() - 1;
            // The failed footer may change the height of the content, so the probe waits until the
            // middle of that row really lies in the visible part of the viewport.
            QTRY_VERIFY(vp->rect().contains(rowRect(last).center()));
            check({{u"the failed page's footer"_qs, [&] { return rowRect(last).center(); }, vp, hand}});
            // Escape leaves the picker without a choice, which the task reports as nullopt.
            // Awaiting it also lets the coroutine end before the window and the faked backend are
            // destroyed.
            QTest::keyClick(picker, Qt::Key_Escape);
            QCOMPARE(await(std::move(picking)), std::nullopt);
        } else if (view == u"cat feed") {
            BackendFixture f;
            f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{cat(1), cat(2)}}}));
            // A leading entry stands before the cats, so row 0 is the head and rows 1 and 2 are
            // the two cats. That makes the three rows waited for below.
            CatFeedEntry head;
            head.kind = CatFeedEntry::Kind::section;
            head.text = QStringLiteral("全部宠物");
            // Counts activations, so one number shows both that a click in the gap did nothing and
            // that a click on a cat counted exactly once.
            int picked = 0;
            CatFeed feed(CatFeedSettings{.leading = {head}, .onActivate = [&picked](const CatFeedEntry &) { ++picked; }});
            QVERIFY(showExposed(feed, QSize(420, 500)));
            // Waiting for hasMore() to be false matters for the probe past the last row: with
            // another page to come, a footer row could take up that space.
            QTRY_VERIFY(feed.settled() && !feed.hasMore() && feed.model()->rowCount() == 3);
            QListView *list = feed.list();
            QWidget *vp = list->viewport();
            const auto rowRect = [list](int row) { return list->visualRect(list->model()->index(row, 0)); };
            check({
                {u"the section head"_qs, [&] { return rowRect(0).center(); }, vp, arrow},
                {u"a cat row"_qs, [&] { return rowRect(1).center(); }, vp, hand},
                {u"past the last row"_qs, [&] { return below(list, 2, 20); }, vp, arrow},
            });
            // A click in the room between two rows picks nothing.
            QTest::mouseClick(vp, Qt::LeftButton, {}, below(list, 1, 0));
            // The point clicked is the last pixel line of row 1, inside the rectangle the view
            // gives the row but in the room left between rows. A click that went by the row's
            // index alone would have raised the count.
            QCOMPARE(picked, 0);
            QTest::mouseClick(vp, Qt::LeftButton, {}, rowRect(2).center());
            QCOMPARE(picked, 1);
        } else if (view == u"thumb grid") {
            QWidget win;
            auto *grid = new ThumbGrid(4, 1.0, 0, &win);
            // -1 stands for "no tap yet", since 0 is a real row.
            int tapped = -1;
            grid->onTap = [&tapped](int row) { tapped = row; };
            grid->model()->setItems({ThumbGridModel::Item{}, ThumbGridModel::Item{}});
            grid->resize(600, 400);
            QVERIFY(showExposed(win, QSize(600, 400)));
            QListView *v = grid->view();
            QWidget *vp = v->viewport();
            const auto cell = [v](int row) { return v->visualRect(v->model()->index(row, 0)); };
            // The probe between the cells takes the middle of this gap. Asking for more than 6 px
            // keeps it clearly clear of both edges: cells ending at 140 and starting at 152 give
            // 146.
            QVERIFY(cell(1).left() - cell(0).right() > 6);
            // The corner point is one pixel inside the cell's rectangle yet outside its rounded
            // outline, so the hit test has to follow the outline. The place of the missing third
            // cell is the second cell's middle moved on by the distance between the two left
            // edges: lefts of 0 and 150 put it 150 px further right.
            check({
                {u"a cell"_qs, [&] { return cell(0).center(); }, vp, hand},
                {u"between two cells"_qs, [&] { return QPoint((cell(0).right() + cell(1).left()) / 2, cell(0).center().y()); }, vp, arrow},
                {u"a cell's rounded corner"_qs, [&] { return cell(0).topLeft() + QPoint(1, 1); }, vp, arrow},
                {u"where a third cell would be"_qs, [&] { return cell(1).center() + QPoint(cell(1).left() - cell(0).left(), 0); }, vp, arrow},
                {u"the next cell"_qs, [&] { return cell(1).center(); }, vp, hand},
            });
            QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint((cell(0).right() + cell(1).left()) / 2, cell(0).center().y()));
            QCOMPARE(tapped, -1);
            QTest::mouseClick(vp, Qt::LeftButton, {}, cell(1).center());
            QCOMPARE(tapped, 1);
            // The handler is taken away while the grid stands, with the items untouched. The shape
            // has to follow whether a tap is taken at that moment, not what was set when the grid
            // was made.
            grid->onTap = nullptr;
            check({{u"a cell of a grid that takes no tap"_qs, [&] { return cell(0).center(); }, vp, arrow}});
        } else if (view == u"upload zone") {
            UploadFixture f;
            // The credentials never come while the zone is looked at: the upload stays busy.
            f.backend.server.on("GET", "/api/filems/sts", Answer::status(200).held());
            // The queue is made first and only its pointer goes into the options. It is declared
            // before the window, so it is destroyed after it.
            auto queue = f.makeQueue(20, 20);
            QWidget win;
            QVERIFY(showExposed(win, QSize(1000, 800)));
            MediaPickerOptions o;
            o.queue = queue.get();
            auto showing = showMediaPicker(&win, MediaKind::image, QStringLiteral("选封面照片"), o);
            MediaPickerDialog *dialog = nullptr;
            QTRY_VERIFY((dialog = win.findChild<MediaPickerDialog *>()) && dialog->zoneTap()->isVisible());
            QWidget *zone = dialog->zoneTap();
            const auto middle = [zone] { return zone->rect().center(); };
            // Holds the upload's task outside the lambda that starts it. A task local to the step
            // would go out of scope as soon as the step returned, while the upload is still meant
            // to be running.
            std::optional<QCoro::Task<>> uploading;
            // The same point three times: the hand while idle, the arrow while the upload runs,
            // the hand once it has failed. The keys 1 and 2 of the second argument change the
            // state before the second and third probe.
            check({{u"the zone, idle"_qs, middle, zone, hand}, {u"the zone, uploading"_qs, middle, zone, arrow},
                   {u"the zone, idle again"_qs, middle, zone, hand}},
                  {{1,
                    [&] {
                        // The dialog has to be busy as soon as uploadLocal returns its task. The
                        // held answer for the credentials then keeps it so for as long as the
                        // probe needs.
                        uploading.emplace(dialog->uploadLocal(f.file(QStringLiteral("a.jpg"), 2048), QStringLiteral("a.jpg")));
                        QVERIFY(dialog->busy());
                    }},
                   {2, [&] {
                        // The new answer is put in place before the held request is cut, so a
                        // request sent again for the credentials gets the 500 rather than being
                        // held once more.
                        f.backend.server.on("GET", "/api/filems/sts", Answer::status(500));
                        f.backend.server.cutHeld();
                        // Allows 20 seconds, more than the 5 that QTRY_VERIFY waits by default,
                        // because the upload may try again before it gives up.
                        QTRY_VERIFY_WITH_TIMEOUT(!dialog->busy(), 20000);
                    }}});
            // Empty when check() returned before its first step, for instance because the zone was
            // hidden. Otherwise the task is awaited here, so the upload has ended before the
            // dialog is closed.
            if (uploading)
                await(std::move(*uploading));
            // Closes the dialog through its own route, and with nothing chosen the caller gets
            // nullopt.
            DialogRoute::of(dialog)->pop();
            QCOMPARE(await(std::move(showing)), std::nullopt);
        } else if (view == u"login") {
            LoginWindow w;
            // Shared between the test and the faked server. The request stays open until
            // complete() is called, so the test decides how long the screen is busy.
            auto pending = std::make_shared<DeferredAnswer>();
            w.f.server.on("PUT", "/api/admin/app/register", Answer::later(pending));
            // Both fields and the agreement are filled in first, so that the idle probe sees a
            // form that is ready to be sent.
            w.screen->phoneField()->setText(QStringLiteral("13800000000"));
            w.screen->codeField()->setText(QStringLiteral("123456"));
            w.screen->setAgreed(true);
            QWidget *submit = w.screen->submitButton();
            const auto middle = [submit] { return submit->rect().center(); };
            check({{u"submit, idle"_qs, middle, submit, hand}, {u"submit, busy"_qs, middle, submit, arrow},
                   {u"submit, idle again"_qs, middle, submit, hand}},
                  {{1,
                    [&] {
                        // The tap has to go through the real button. Waiting for the request to
                        // arrive proves that the tap was taken before busy() is asked.
                        LoginWindow::tap(submit);
                        QVERIFY(w.f.server.waitForRequests(1));
                        QVERIFY(w.screen->busy());
                    }},
                   {2, [&] {
                        // A failed answer rather than a good one: the screen stays where it is and
                        // the button has to come back to life.
                        pending->complete(Answer::status(500));
                        QTRY_VERIFY(!w.screen->busy());
                    }}});
        } else if (view == u"master detail") {
            WorkbenchController controller;
            // Puts the workbench on the cats view before the list is built, since the list is
            // given this controller and may read its state from the start.
            controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
            PageGate gate;
            MasterDetailSettings s;
            s.controller = &controller;
            // Each load goes to the gate, which leaves the call open until the test answers it by
            // its index. It captures the gate by reference, so the gate is declared before the
            // list.
            s.fetch = [&gate](int page, int size, QJsonObject query) { return gate.call(page, size, query); };
            s.pageSize = 30;
            s.idOf = [](const QJsonObject &r) { return QString::number(r.value(u"id"_qs).toInt()); };
            s.titleOf = [](const QJsonObject &r) { return r.value(u"name"_qs).toString(); };
            // Builds the description of a row from its record. `selected` has to be passed on, as
            // the row has no other way to know it.
            s.rowBuilder = [](const QJsonObject &r, bool selected) {
                EntityRow row;
                row.title = r.value(u"name"_qs).toString();
                row.selected = selected;
                return row;
            };
            s.detailBuilder = [](const QString &id) { return new QLabel(id); };
            MasterDetail md(std::move(s));
            QVERIFY(showExposed(md, QSize(900, 640)));
            QTRY_COMPARE(gate.count(), 1);
            // Three rows against a page size of 30, so they are numbered 0 to 2 and the space
            // under row 2 is empty.
            gate.answer(0, rowsFrom(0, 3));
            MasterDetailListView *list = md.listView();
            // The rectangle becomes valid only after the rows have arrived and been laid out, so
            // this also waits for the answer to take effect.
            QTRY_VERIFY(list->rowRect(2).isValid());
            QWidget *vp = list->viewport();
            check({
                {u"a row"_qs, [&] { return list->rowRect(1).center(); }, vp, hand},
                {u"past the last row"_qs, [&] { return QPoint(list->rowRect(2).center().x(), list->rowRect(2).bottom() + 40); }, vp, arrow},
            });
        } else if (view == u"paged list") {
            // Declared before the list whose loader refers to it, so it is destroyed after the
            // list.
            PageGate gate;
            PagedListSettings s;
            s.loader = [&gate](int page, int size) { return gate.call(page, size); };
            // As large as the first answer below. Three rows for a page of three make a full page,
            // and the list then goes on to ask for another.
            s.pageSize = 3;
            s.itemHeight = [](const QJsonObject &) { return 40.0; };
            // An empty handler is enough: the hand depends on a tap being taken, not on what it
            // does.
            s.onTap = [](const QJsonObject &, int) {};
            PagedListView list(s);
            QVERIFY(showExposed(list, QSize(400, 400)));
            QTRY_COMPARE(gate.count(), 1);
            gate.answer(0, rowsFrom(0, 3));
            QTRY_COMPARE(gate.count(), 2); // the footer came into view and asked for the next page
            // Calls are numbered from 0, so this fails the second page and leaves the first one
            // standing.
            gate.fail(1);
            QListView *v = list.listView();
            // Three records and the footer, which is a row of the model too and has index 3.
            QTRY_COMPARE(v->model()->rowCount(), 4);
            QWidget *vp = v->viewport();
            const auto rowRect = [v](int row) { return v->visualRect(v->model()->index(row, 0)); };
            // A later page that fails must not turn the whole list into an error view: the rows
            // stay, and only the footer tells of the failure.
            QTRY_VERIFY(list.phase() == PagedListView::Phase::Rows);
            check({
                {u"a row"_qs, [&] { return rowRect(0).center(); }, vp, hand},
                {u"the failed page's footer"_qs, [&] { return rowRect(3).center(); }, vp, hand},
                {u"past the footer"_qs, [&] { return below(v, 3, 20); }, vp, arrow},
            });
            // Asks for the failed page again, as the gate's third call. While it is open the same
            // footer has nothing to offer a click, so its hand must go although its row stays
            // where it was.
            list.retryFooter();
            check({{u"the footer while the page loads"_qs, [&] { return rowRect(3).center(); }, vp, arrow}});
            // Ends the open call with an empty page, so that no load is left waiting when the list
            // goes away.
            gate.answer(2, {});
        } else if (view == u"upload panel") {
            // Holds what the queue keeps for resuming uploads. It is declared before the queue and
            // is removed from disk after the queue is gone.
            QTemporaryDir dir;
            UploadCenter::Options o;
            o.resumeDirectory = dir.path();
            o.fileClient = [] { return ApiClientFactory::createFileServiceClient(); };
            std::unique_ptr<UploadCenter> queue = UploadCenter::create(o);
            queue->pauseAllForExit(); // starts nothing: the row keeps the state it is given
            UploadTaskPtr t = queue->enqueue(u"a.jpg"_qs, QString(), UploadTarget{});
            // The state is written straight into the task, so no real upload has to fail.
            // refresh() is called afterwards to have the panel show it.
            t->state = UploadState::failed;
            UploadPanel panel(*queue);
            panel.refresh();
            QVERIFY(showExposed(panel, QSize(panel.width(), 400)));
            QWidget *vp = panel.list()->viewport();
            QTRY_VERIFY(panel.actionRect(0, UploadAction::retry).isValid());
            // The name is probed at the height of the retry button, so only the distance across
            // separates the two: in this list a row as a whole is no target, just its buttons are.
            check({
                {u"the retry button"_qs, [&] { return panel.actionRect(0, UploadAction::retry).center(); }, vp, hand},
                {u"the row's name"_qs, [&] { return QPoint(40, panel.actionRect(0, UploadAction::retry).center().y()); }, vp, arrow},
                {u"the remove button"_qs, [&] { return panel.actionRect(0, UploadAction::remove).center(); }, vp, hand},
                {u"past the last row"_qs, [&] { return QPoint(40, vp->height() - 4); }, vp, arrow},
            });
        } else if (view == u"asset grid") {
            BackendFixture f;
            // The first asset has a cat, so its card has a cat chip to point at. The second has
            // none and serves as the neighbour for the gap and as the last card.
            const QJsonArray list{QJsonObject{{"id", 1}, {"raw_url", "http://x/1.mp4"}, {"kind", "cat_video"}, {"origin", "asset"},
                                              {"cat_id", 3}, {"cat_name", QStringLiteral("团子")}},
                                  QJsonObject{{"id", 2}, {"raw_url", "http://x/2.mp4"}, {"kind", "cat_video"}, {"origin", "dossier"}}};
            f.server.on("GET", "/api/admin/content/assets",
                        Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", list}, {"total", 2}, {"tagged", 0}}}}));
            OverlayWindow win{{.size = QSize(1200, 900), .themed = true}};
            auto *lib = new AssetLibrary(&win.w);
            lib->resize(1200, 880);
            lib->show();
            QTRY_VERIFY(lib->grid() && lib->grid()->isVisible() && lib->grid()->assets().size() == 2);
            AssetGrid *g = lib->grid();
            QWidget *vp = g->viewport();
            // Reads the part's rectangle anew at each call and rounds its centre to whole pixels,
            // since the grid works in fractions and the mouse does not.
            const auto part = [g](int row, AssetGrid::Part p) { return g->partRect(row, p).center().toPoint(); };
            const auto card = [g](int row) { return g->cardRect(row); };
            // The texts are met 6 px above the card's lower edge. The point past the last card is
            // about where a third card's middle would be: a second card ending at 600 and 280 wide
            // gives 600 + 140 + 16 = 756.
            check({
                {u"a card's picture"_qs, [&] { return part(0, AssetGrid::Part::Play); }, vp, hand},
                {u"a card's mark"_qs, [&] { return part(0, AssetGrid::Part::Select); }, vp, hand},
                {u"a card's cat chip"_qs, [&] { return part(0, AssetGrid::Part::Cat); }, vp, hand},
                {u"a card's texts under its picture"_qs, [&] { return QPoint(int(card(0).center().x()), int(card(0).bottom()) - 6); }, vp, arrow},
                {u"between two cards"_qs, [&] { return QPoint(int((card(0).right() + card(1).left()) / 2), int(card(0).top()) + 40); }, vp, arrow},
                {u"past the last card"_qs, [&] { return QPoint(int(card(1).right() + card(1).width() / 2 + 16), int(card(1).top()) + 40); }, vp, arrow},
            });
        } else if (view == u"library table") {
            // The callback does nothing, since only the shape is looked at here.
            LibraryTable table([](qint64) {});
            ContentLibraryItem a, b;
            a.id = 1;
            a.title = QStringLiteral("团子第一次洗澡");
            b.id = 2;
            // Row numbers follow this order: `a` is row 0 and `b`, which has no title, is row 1. A
            // row without a title must still show the hand.
            table.model()->setItems({a, b});
            QVERIFY(showExposed(table, QSize(900, 400)));
            QListView *l = table.list();
            QWidget *vp = l->viewport();
            const auto rowRect = [l](int row) { return l->visualRect(l->model()->index(row, 0)); };
            // The last probe goes back up from the empty space to row 1, so the hand has to be set
            // again after it was dropped.
            check({
                {u"a row"_qs, [&] { return rowRect(0).center(); }, vp, hand},
                {u"past the last row"_qs, [&] { return below(l, 1, 30); }, vp, arrow},
                {u"the next row"_qs, [&] { return rowRect(1).center(); }, vp, hand},
            });
        } else if (view == u"tx stepper") {
            QWidget win;
            // The first handler steps down, the second steps up. An empty one means that there is
            // no further step in that direction, which is how the plus button comes to be at its
            // limit here.
            auto *stepper = txStepper(u"2 次"_qs, [] {}, {}, u"少一次"_qs, u"多一次"_qs);
            auto *row = new QHBoxLayout(&win);
            // The stretch takes the spare width, so the stepper keeps its own size and the three
            // parts stay next to each other.
            row->addWidget(stepper);
            row->addStretch(1);
            QVERIFY(showExposed(win, QSize(300, 60)));
            QWidget *minus = stepper->findChild<QWidget *>(u"tx-stepper-minus"_qs);
            QWidget *value = stepper->findChild<QWidget *>(u"tx-stepper-value"_qs);
            QWidget *plus = stepper->findChild<QWidget *>(u"tx-stepper-plus"_qs);
            QVERIFY(minus && value && plus);
            check({
                {u"the button that steps"_qs, [minus] { return minus->rect().center(); }, minus, hand},
                {u"the value between the buttons"_qs, [value] { return value->rect().center(); }, value, arrow},
                {u"the button at its limit"_qs, [plus] { return plus->rect().center(); }, plus, arrow},
            });
        } else if (view == u"diet tile") {
            QWidget win;
            // The tap is the last argument and is left out here, as against the second tile, which
            // gets an empty one. The two are alike in all else that bears on the tap, so the
            // difference in shape can come only from that.
            auto *inert = proteinTile(u"chicken"_qs, std::nullopt, false, false, 56);
            auto *live = proteinTile(u"beef"_qs, std::nullopt, false, false, 56, [] {});
            auto *row = new QHBoxLayout(&win);
            row->addWidget(inert);
            row->addSpacing(12);
            row->addWidget(live);
            row->addStretch(1);
            QVERIFY(showExposed(win, QSize(300, 120)));
            check({
                {u"a tile without a tap"_qs, [inert] { return inert->rect().center(); }, inert, arrow},
                {u"a tile with a tap"_qs, [live] { return live->rect().center(); }, live, hand},
            });
        } else if (view == u"media action") {
            QWidget win;
            // This one has a handler and is off through its flag alone, so a test for the handler
            // by itself would wrongly give it the hand. The second leaves the flag at its default.
            auto *off = mediaActionButton(u"导出"_qs, {.enabled = false, .full = false, .onTap = [] {}});
            auto *on = mediaActionButton(u"导出"_qs, {.full = false, .onTap = [] {}});
            auto *row = new QHBoxLayout(&win);
            row->addWidget(off);
            row->addWidget(on);
            row->addStretch(1);
            QVERIFY(showExposed(win, QSize(400, 80)));
            check({
                {u"a disabled action"_qs, [off] { return off->rect().center(); }, off, arrow},
                {u"an enabled action"_qs, [on] { return on->rect().center(); }, on, hand},
            });
        } else if (view == u"material picker") {
            BackendFixture f;
            // Three photos with the keys k0 to k2, in the order of the grid's rows. The probes and
            // the clicks below rely on that.
            QJsonArray items;
            for (const char *k : {"k0", "k1", "k2"})
                items.append(QJsonObject{{"key", k}, {"kind", "photo"}, {"url", QStringLiteral("https://img.example/%1").arg(QLatin1String(k))},
                                         {"date", qint64(1'700'000'000'000)}});
            f.server.on("GET", "/api/admin/cats/12/media",
                        Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}, {"counts", QJsonObject{{"all", 3}}}}}}));
            OverlayWindow win{{.size = QSize(1200, 900), .themed = true}};
            GvPickerOptions o;
            o.single = true;
            // The list with k0 names what is in the video already. Its tile, row 0, is therefore
            // shown but cannot be picked again, and so has to keep the arrow.
            auto picking = showGrowthMaterialPicker(&win.w, 12, QStringLiteral("小橘"), {u"k0"_qs}, o);
            GvMaterialPicker *picker = nullptr;
            QTRY_VERIFY((picker = win.inRoute<GvMaterialPicker>()) && picker->isVisible() && picker->items().size() == 3);
            QListView *grid = picker->grid();
            QWidget *vp = grid->viewport();
            const auto cell = [grid](int row) { return grid->visualRect(grid->model()->index(row, 0)); };
            // The tile stands at the top of its cell, centred across; the cell's edges are the room between tiles.
            const auto tileMiddle = [&](int row) { return QPoint(cell(row).center().x(), cell(row).top() + picker->tileWidth() / 2); };
            // The gap is probed one pixel inside the cell's right edge at the height of a tile's
            // middle, and the space under the date line one pixel above the cell's lower edge.
            // Both are inside the item as the view sees it, so the shape cannot go by indexAt
            // alone.
            check({
                {u"a tile"_qs, [&] { return tileMiddle(1); }, vp, hand},
                {u"between two tiles"_qs, [&] { return QPoint(cell(1).right() - 1, cell(1).top() + picker->tileWidth() / 2); }, vp, arrow},
                {u"under a tile's date line"_qs, [&] { return QPoint(cell(1).center().x(), cell(1).bottom() - 1); }, vp, arrow},
                {u"a tile already in the video"_qs, [&] { return tileMiddle(0); }, vp, arrow},
            });
            // The same point as the gap probe, now clicked. Nothing may be chosen, while the
            // middle of row 2 must then give exactly k2.
            QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(cell(1).right() - 1, cell(1).top() + picker->tileWidth() / 2));
            QVERIFY(picker->keys().isEmpty());
            QTest::mouseClick(vp, Qt::LeftButton, {}, tileMiddle(2));
            QCOMPARE(picker->keys(), QStringList{u"k2"_qs});
            QTest::keyClick(picker, Qt::Key_Escape);
        } else if (view == u"batch rows") {
            QWidget win;
            // The two shots are what the rows' drop-downs choose from. There is no real work
            // behind the dialog, as the rows get their state by hand below.
            auto *d = new BatchDialog(nullptr, {}, u"5"_qs, {QJsonObject{{"no", 1}}, QJsonObject{{"no", 2}}});
            auto *l = new QVBoxLayout(&win);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(d);
            d->addPaths({{u"/in/1.mp4"_qs, u"1.mp4"_qs}, {u"/in/2.mp4"_qs, u"2.mp4"_qs}});
            // Writing to the item tells the view nothing, so touch(1) has to follow for row 1 to
            // be shown as failed.
            d->model()->items[1].status = BatchItem::St::failed;
            d->model()->touch(1);
            QVERIFY(showExposed(win, QSize(760, 560)));
            QWidget *vp = d->list()->viewport();
            // The rows must be laid out and the second one in view before its rectangles mean
            // anything.
            QTRY_VERIFY(vp->rect().contains(d->statusArea(1).center()));
            // The two rows mirror each other. While a row waits, its drop-down acts and its status
            // is plain text; once it has failed, the status area is the retry and the drop-down is
            // shut. The same two rectangles are asked with opposite wishes, so the shape has to
            // follow the row's state and not just its place.
            check({
                {u"a waiting row's drop-down"_qs, [d] { return d->shotArea(0).center(); }, vp, hand},
                {u"a waiting row's status"_qs, [d] { return d->statusArea(0).center(); }, vp, arrow},
                {u"a row's file name"_qs, [d] { return QPoint(40, d->shotArea(0).center().y()); }, vp, arrow},
                {u"a failed row's retry"_qs, [d] { return d->statusArea(1).center(); }, vp, hand},
                {u"a failed row's drop-down"_qs, [d] { return d->shotArea(1).center(); }, vp, arrow},
            });
        } else if (view == u"media wall") {
            BackendFixture f;
            QJsonArray items;
            // All three photos carry the same date and so fall under one day, which is why the day
            // asked for below is 0.
            for (int i = 0; i < 3; ++i)
                items.append(QJsonObject{{"key", QStringLiteral("p:%1").arg(i)}, {"kind", "photo"},
                                         {"url", QStringLiteral("https://cdn.invalid/%1.jpg").arg(i)}, {"size_raw", 1000},
                                         {"date", *CalendarDate::encode(QDate(2024, 6, 30))}});
            // Three items of a total of nine and a cursor for the next page tell the wall that
            // there is more to load.
            const QJsonObject first{{"items", items}, {"total", 9}, {"name", "团子"}, {"next_cursor", "3"},
                                    {"counts", QJsonObject{{"all", 9}, {"photo", 9}}}};
            // The first request gets the page, the second the failure that turns the footer into a
            // retry.
            f.server.queue("GET", "/api/admin/cats/3/media", {Answer::json(QJsonObject{{"data", first}}), Answer::status(500)});
            OverlayWindow win(WindowSetup{.size = QSize(1200, 700)});
            auto *wall = new CatMediaWall(QJsonObject{{"id", "3"}, {"name", "团子"}}, &win.w);
            auto *l = new QVBoxLayout(&win.w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(wall);
            wall->show();
            QTRY_VERIFY(wall->grid() && wall->grid()->isVisible() && wall->items().size() == 3);
            WallGrid *grid = wall->grid();
            // Asks for the second page outright instead of scrolling to it. Once the task has
            // ended the 500 has been dealt with, and the footer is only waited for until its text
            // offers the retry.
            await(wall->loadMore());
            QTRY_VERIFY(wall->footerText().contains(u"重试"));
            QWidget *vp = grid->viewport();
            const int day = 0;
            // The head is probed 120 px to the left of its action at the same height, and the
            // footer 8 px from the left edge, far from its centred text. In both bands only the
            // words themselves act, so the hand must not spread over the whole width.
            check({
                {u"the day's action"_qs, [&] { return grid->dayActionCenter(day); }, vp, hand},
                {u"the day's head, left of its action"_qs, [&] { return grid->dayActionCenter(day) - QPoint(120, 0); }, vp, arrow},
                {u"a tile (a file browser's arrow)"_qs, [&] { return grid->tileCenter(0); }, vp, arrow},
                {u"the footer's text, retrying"_qs, [&] { return grid->footerCenter(); }, vp, hand},
                {u"the footer, left of its text"_qs, [&] { return QPoint(8, grid->footerCenter().y()); }, vp, arrow},
            });
            // Beside its text the footer does nothing; on its text it asks for the page again.
            const int asked = f.server.count("/api/admin/cats/3/media");
            QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(8, grid->footerCenter().y()));
            // That no request was sent cannot be waited for as an event. The short pause gives a
            // wrong one time to reach the server before the count is compared.
            QTest::qWait(50);
            QCOMPARE(f.server.count("/api/admin/cats/3/media"), asked);
            QTest::mouseClick(vp, Qt::LeftButton, {}, grid->footerCenter());
            // One more than before the clicks: the click on the text asked once, and the one
            // beside it had no late effect.
            QTRY_COMPARE(f.server.count("/api/admin/cats/3/media"), asked + 1);
        } else if (view == u"today button") {
            QWidget win;
            // The last argument is the action. Empty here and set for the second button, it is
            // what decides the shape.
            auto *off = todaybits::button(u"refresh"_qs, QStringLiteral("改一下再发"), 0, false, {});
            auto *on = todaybits::button(u"copy"_qs, QStringLiteral("复制文案"), 0, false, [] {});
            auto *row = new QHBoxLayout(&win);
            row->addWidget(off);
            row->addSpacing(24);
            row->addWidget(on);
            row->addStretch(1);
            QVERIFY(showExposed(win, QSize(500, 80)));
            // The middle probe lies 12 px past the first button's right edge, half of the 24 px
            // spacing. It is given in that button's coordinates although it is outside it, which
            // works because the point is mapped to the window before a widget is looked for.
            check({
                {u"a button without its action"_qs, [off] { return off->rect().center(); }, off, arrow},
                {u"between the buttons"_qs, [off] { return QPoint(off->width() + 12, off->height() / 2); }, off, arrow},
                {u"a button with its action"_qs, [on] { return on->rect().center(); }, on, hand},
            });
        } else if (view == u"settings button") {
            QWidget win;
            auto *button = new PtButton({.label = QStringLiteral("保存"), .onTap = [] {}, .primary = true}, &win);
            // Placed by hand since the window has no layout, which also keeps the probed point the
            // same in all three states.
            button->setGeometry(20, 20, 160, 44);
            QVERIFY(showExposed(win, QSize(300, 100)));
            const auto middle = [button] { return button->rect().center(); };
            // The handler stays set throughout, and only the busy state changes, before the second
            // and the third probe. The hand has to return without the button being built again.
            check({{u"enabled"_qs, middle, button, hand}, {u"busy"_qs, middle, button, arrow}, {u"enabled again"_qs, middle, button, hand}},
                  {{1, [button] { button->setBusy(true); }}, {2, [button] { button->setBusy(false); }}});
        } else if (view == u"banner add") {
            // The add cell is there in both modes, as the check for it below demands. Read-only
            // takes away the hand, not the cell.
            for (const bool editable : {false, true}) {
                QWidget win;
                auto *grid = new BannerGrid({.urls = {}, .editable = editable}, &win);
                grid->setGeometry(0, 0, 500, 300);
                QVERIFY(showExposed(win, QSize(500, 300)));
                QWidget *add = grid->addCell();
                QVERIFY(add);
                check({{editable ? u"the add cell"_qs : u"the add cell, read-only"_qs, [add] { return add->rect().center(); }, add,
                        editable ? hand : arrow}});
            }
        } else if (view == u"shop save") {
            BackendFixture f;
            f.server.on("GET", "/api/admin/marketing/settings",
                        Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"special_zone", false}}}}));
            OverlayWindow win(WindowSetup{.size = QSize(1280, 860), .themed = true});
            // The page has no modules and its settings are JSON kept as text, so the editor opens
            // on a record with nothing changed in it.
            const QJsonObject record{{"id", 10}, {"name", QStringLiteral("首页")}, {"content", "[]"},
                                     {"global_config", "{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24}}"}, {"is_default", 1}};
            auto *editor = new storefront::ShopEditor(ojson::fromQt(record).toMap(), &win.w);
            editor->setGeometry(0, 0, win.w.width(), win.w.height());
            editor->show();
            // Waits for nothing: it has the editor carry out its pending update now, so that the
            // save control can be looked for straight away.
            editor->flush();
            // Asks the editor for the control each time instead of keeping the pointer, so the
            // tests below also hold if an update replaces the control.
            const auto save = [editor] { return editor->saveControl(); };
            QTRY_VERIFY(save() && save()->isVisible());
            // The state is checked before the shape. Otherwise an arrow could come from a control
            // that has not yet found out whether there is something to save.
            QCOMPARE(save()->property("state").toString(), u"off"_qs);
            check({{u"save, nothing to save"_qs, [save] { return save()->rect().center(); }, save(), arrow}});
            // Reports a change without making one, which is enough to switch the save control on.
            editor->moduleChanged();
            editor->flush();
            QTRY_VERIFY(save()->property("state").toString() == u"on"_qs && save()->isVisible());
            check({{u"save, with a change"_qs, [save] { return save()->rect().center(); }, save(), hand}});
            // The editor goes while the window and the faked backend are still there for it.
            delete editor;
        } else if (view == u"settings kit") {
            QWidget win;
            auto *grid = new QGridLayout(&win);
            grid->setHorizontalSpacing(24);
            grid->setVerticalSpacing(16);
            // The controls come in pairs, one that acts and one that does not. The second kind
            // differs in how it is off: some have no handler, while others, like rowDim and
            // tileOff, have a handler and are switched off by a flag. Both ways must end in the
            // arrow.
            auto *rowOn = new PtRow({.title = u"打开"_qs, .onTap = [] {}});
            auto *rowOff = new PtRow({.title = u"只看"_qs, .value = u"值"_qs});
            auto *rowDim = new PtRow({.title = u"停用"_qs, .onTap = [] {}, .enabled = false});
            auto *swOn = new PtSwitch(false, [](bool) {});
            // Switched on but without a handler, so that being on is not taken for being usable.
            auto *swOff = new PtSwitch(true, {});
            auto *textOn = new PtTextButton({.label = u"删除"_qs, .onTap = [] {}});
            auto *textOff = new PtTextButton({.label = u"删除"_qs});
            auto *buttonOff = new PtButton({.label = u"保存"_qs});
            auto *cardOn = new PtChoiceCard({.title = u"卡片"_qs, .onTap = [] {}});
            auto *cardOff = new PtChoiceCard({.title = u"卡片"_qs, .selected = true});
            auto *tileOn = new PtChoiceTile({.title = u"两列"_qs, .onTap = [] {}});
            auto *tileOff = new PtChoiceTile({.title = u"单列"_qs, .disabled = true, .onTap = [] {}});
            // The first segment is the selected one. It is still expected to show the hand further
            // down, so being selected does not switch a segment off.
            auto *segments = new Segmented({{u"a"_qs, u"按天"_qs}, {u"b"_qs, u"按周"_qs}}, u"a"_qs, [](const QString &) {});
            auto *imageOn = new PtImageRow({.title = u"标志图"_qs, .onChanged = [](QString) -> QCoro::Task<> { co_return; }});
            auto *imageOff = new PtImageRow({.title = u"标志图"_qs, .enabled = false,
                                             .onChanged = [](QString) -> QCoro::Task<> { co_return; }});
            auto *empty = new PtEmpty({.text = u"还没有入口"_qs, .actionLabel = u"加一个"_qs, .onAction = [] {}});
            // The load throws at once, so the loader shows its error with a retry row and the
            // function that would build the content is not reached.
            auto *loader = new PtLoader<int>([]() -> QCoro::Task<int> { throw PlainException(u"404"_qs); },
                                             [](QWidget *, const int &, std::function<void()>) { return new QWidget; },
                                             u"首页设置"_qs);
            const QList<QWidget *> cells{rowOn, rowOff, rowDim, swOn, swOff, textOn, textOff, buttonOff, cardOn,
                                         cardOff, tileOn, tileOff, segments, imageOn, imageOff, empty, loader};
            // Filled row by row in three columns: the loader, at index 16, lands in grid row 5,
            // column 1. Adding a control to the list is enough to place it.
            for (int i = 0; i < cells.size(); ++i)
                grid->addWidget(cells.at(i), i / 3, i % 3);
            QVERIFY(showExposed(win, QSize(1100, 900)));
            // The load fails in its own time, so both the error and the row that offers the retry
            // are awaited before the row is looked up.
            QTRY_VERIFY(loader->hasError() && loader->findChild<PtRow *>());
            QWidget *first = segments->findChild<QWidget *>(u"segment_a"_qs);
            QWidget *second = segments->findChild<QWidget *>(u"segment_b"_qs);
            QWidget *emptyButton = empty->findChild<PtButton *>();
            QWidget *retry = loader->findChild<PtRow *>();
            // Gives back a function that holds the pointer by value, so the probe can call it
            // later, after `middle` itself has returned.
            const auto middle = [](QWidget *w) { return [w] { return w->rect().center(); }; };
            check({
                {u"a row with its action"_qs, middle(rowOn), rowOn, hand},
                {u"a row without one"_qs, middle(rowOff), rowOff, arrow},
                {u"a row that is off"_qs, middle(rowDim), rowDim, arrow},
                {u"a switch with its action"_qs, middle(swOn), swOn, hand},
                {u"a switch without one"_qs, middle(swOff), swOff, arrow},
                {u"a text button with its action"_qs, middle(textOn), textOn, hand},
                {u"a text button without one"_qs, middle(textOff), textOff, arrow},
                {u"a button without its action"_qs, middle(buttonOff), buttonOff, arrow},
                {u"a choice card with its action"_qs, middle(cardOn), cardOn, hand},
                {u"a choice card without one"_qs, middle(cardOff), cardOff, arrow},
                {u"a choice tile"_qs, middle(tileOn), tileOn, hand},
                {u"a choice tile that is off"_qs, middle(tileOff), tileOff, arrow},
                {u"the selected segment"_qs, middle(first), first, hand},
                {u"between two segments"_qs, [first, second] {
                     // Halfway between the two neighbouring edges. geometry() is given in the
                     // parent's coordinates, so the point is read against the whole control and
                     // not against one segment.
                     return QPoint((first->geometry().right() + second->geometry().left()) / 2, first->geometry().center().y()); },
                 segments, arrow},
                {u"an image row"_qs, middle(imageOn), imageOn, hand},
                {u"an image row that is off"_qs, middle(imageOff), imageOff, arrow},
                {u"an empty group's action"_qs, middle(emptyButton), emptyButton, hand},
                {u"an empty group's text"_qs, [empty] { return QPoint(empty->width() / 2, 34); }, empty, arrow},
                {u"a failed load's retry row"_qs, middle(retry), retry, hand},
            });
        } else if (view == u"thumb picker") {
            QWidget win;
            auto *l = new QVBoxLayout(&win);
            // Boxes of 40 × 40 with a label much longer than that under the first: the tile is
            // wider than the part of it that acts, which is what the probes are after.
            auto *thumbs = new storefront::ThumbPicker({.options = {{u"two"_qs, u"一行两件的大图排法"_qs}, {u"big"_qs, u"大图"_qs}},
                                            .onChange = [](const QString &) {},
                                            .art = storefront::commodityLayoutArt,
                                            .tileWidth = 40,
                                            .tileHeight = 40});
            l->addWidget(thumbs);
            ojson::Map item = ojson::fromQt(QJsonObject{{"name", u"预约看猫"_qs}}).toMap();
            auto *icons = new storefront::DecorIconPicker(item, ojson::List{item}, [] {});
            l->addWidget(icons);
            l->addStretch(1);
            QVERIFY(showExposed(win, QSize(420, 600)));
            // The first tile's box (40 × 40) and the label under it, wider than the box.
            QWidget *box = nullptr;
            // The box has no name of its own and is found by its size. The search covers the whole
            // window, so isAncestorOf keeps a widget of the same size in the icon picker from
            // being taken.
            for (QWidget *w : thumbs->findChild<QWidget *>(u"thumb-two"_qs)->window()->findChildren<QWidget *>())
                if (!box && w->size() == QSize(40, 40) && thumbs->isAncestorOf(w))
                    box = w;
            QLabel *label = nullptr;
            for (QLabel *t : thumbs->findChildren<QLabel *>())
                if (t->text() == u"一行两件的大图排法")
                    label = t;
            // The probe beside the box is 2 px in from the label's left edge. With a box centred
            // over a label of 100 px, the box starts 30 px in; more than 20 px of extra width
            // leaves over 10 px on each side, so the point misses the box.
            QVERIFY(box && label && label->width() > box->width() + 20);
            QWidget *cell = icons->findChild<QWidget *>(u"icon-auto"_qs);
            QWidget *caption = cell->findChild<QWidget *>(u"iconCaption"_qs);
            QVERIFY(cell && caption);
            // The two pickers differ. In a layout tile only the box acts and its label does not,
            // while an icon cell acts as a whole, caption included. The last probe is 2 px past
            // the cell's right edge, in the gap before the next one.
            check({
                {u"a tile's box"_qs, [box] { return box->rect().center(); }, box, hand},
                {u"the label under it"_qs, [label] { return label->rect().center(); }, label, arrow},
                {u"beside the box, over the wider label"_qs, [box, label, thumbs] {
                     return QPoint(label->mapTo(thumbs, QPoint(2, 0)).x(), box->mapTo(thumbs, box->rect().center()).y()); },
                 thumbs, arrow},
                {u"an icon cell's caption"_qs, [caption] { return caption->rect().center(); }, caption, hand},
                {u"between two icon cells"_qs, [cell] { return QPoint(cell->width() + 2, cell->height() / 2); }, cell, arrow},
            });
        } else if (view == u"tab bar") {
            for (const bool readOnly : {false, true}) {
                BackendFixture f;
                Backend::setReadOnly(readOnly);
                // The read-only flag is static and would carry over into later rows. The guard
                // clears it on every way out of the loop's body, also when a QVERIFY returns
                // early.
                const auto restore = qScopeGuard([] { Backend::setReadOnly(false); });
                // Two tabs: the first is the home tab, whose place and switch are fixed, and the
                // second is one that can be moved and hidden.
                const QByteArray tabs =
                    "[{\"text\":\"首页\",\"pagePath\":\"/pages/introduction/index\",\"iconPath\":[{\"url\":\"https://i/a.png\"}]},"
                    "{\"text\":\"种群\",\"pagePath\":\"/pages/cats\",\"iconPath\":[{\"url\":\"https://i/b.png\"}]}]";
                f.server.on("GET", "/api/admin/tabbar", Answer::bytes("{\"code\":0,\"data\":{\"tabbars\":" + tabs + "}}", "application/json"));
                f.server.on("GET", "/api/admin/tabbar/list",
                            Answer::bytes("{\"code\":0,\"data\":{\"list\":[{\"id\":7,\"name\":\"导航\",\"is_active\":true}]}}",
                                          "application/json"));
                f.server.on("GET", "/api/admin/weixin/mini/pages", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
                f.server.on("GET", "/api/admin/shops", Answer::json(QJsonArray{}));
                OverlayWindow win{{.size = QSize(1200, 860), .wait = WindowSetup::Wait::quiet}};
                // Everything the page needs is loaded first, so the page is built from a complete
                // bundle and the answers above have to be in place before this line.
                const NavBundle bundle = await(loadNavBundle());
                auto *l = new QVBoxLayout(&win.w);
                auto *page = new NavPage(bundle, [] {});
                l->addWidget(page);
                page->show();
                // Looks the row up by its index property and skips hidden ones, so a row that has
                // been taken out of view is not mistaken for the current one.
                const auto rowOf = [page](int i) -> QWidget * {
                    for (QWidget *r : page->findChildren<QWidget *>(u"navTabRow"_qs))
                        if (r->property("index").toInt() == i && r->isVisible())
                            return r;
                    return nullptr;
                };
                QTRY_VERIFY(rowOf(0) && rowOf(1));
                QWidget *home = rowOf(0), *other = rowOf(1);
                QWidget *homeSwitch = home->findChild<QWidget *>(u"navShownSwitch"_qs);
                QWidget *otherSwitch = other->findChild<QWidget *>(u"navShownSwitch"_qs);
                QWidget *handle = other->findChild<QWidget *>(u"navDragHandle"_qs);
                // The home tab has no drag handle at all, as against its switch, which is there
                // and shows the arrow in both modes.
                QVERIFY(homeSwitch && otherSwitch && handle && !home->findChild<QWidget *>(u"navDragHandle"_qs));
                const QString who = readOnly ? u", read-only"_qs : QString();
                // The row keeps its hand in read-only mode, because selecting a tab to look at it
                // is still allowed; the switch and the handle change the bar and lose theirs. A
                // third of the width is taken to stay clear of both. The handle wants the open
                // hand, since it is dragged and not clicked.
                check({
                    {u"a tab's row"_qs + who, [other] { return QPoint(other->width() / 3, other->height() / 2); }, other, hand},
                    {u"its switch"_qs + who, [otherSwitch] { return otherSwitch->rect().center(); }, otherSwitch, readOnly ? arrow : hand},
                    {u"its drag handle"_qs + who, [handle] { return handle->rect().center(); }, handle,
                     readOnly ? arrow : Qt::OpenHandCursor},
                    {u"the fixed home tab's switch"_qs + who, [homeSwitch] { return homeSwitch->rect().center(); }, homeSwitch, arrow},
                });
                // The page chips are shown for the selected tab, so the second one is selected
                // first. This click has to work in read-only mode as well.
                QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(other->width() / 3, other->height() / 2));
                QList<QWidget *> chips;
                QTRY_VERIFY(!(chips = page->findChildren<QWidget *>(u"navChip"_qs)).isEmpty() && chips.first()->isVisible());
                QWidget *chip = chips.first();
                // Choosing a page changes the tab, so the chip follows the mode although the row
                // that led to it does not.
                check({{u"a page chip"_qs + who, [chip] { return chip->rect().center(); }, chip, readOnly ? arrow : hand}});
            }
        } else if (view == u"splash segment") {
            for (const bool readOnly : {false, true}) {
                BackendFixture f;
                Backend::setReadOnly(readOnly);
                const auto restore = qScopeGuard([] { Backend::setReadOnly(false); });
                OverlayWindow win(WindowSetup{.size = QSize(1200, 860), .wait = WindowSetup::Wait::quiet});
                // The logo starts as the avatar, so the draft is not static at first, and a click
                // on the second pill has something to change.
                auto *page = new SplashPage(QJsonObject{{"asset", QJsonObject{{"type", "avatar"}}}, {"brand_cn", u"新窝猫舍"_qs}},
                                            QJsonObject{}, QString(), QJsonValue(), &win.w);
                auto *l = new QVBoxLayout(&win.w);
                l->addWidget(page);
                page->show();
                QWidget *segment = nullptr;
                QTRY_VERIFY((segment = page->findChild<QWidget *>(u"splashSegment"_qs)) && segment->isVisible());
                // Two pills 6 px apart, each half of the width less the gap, fully rounded.
                const auto pillWidth = [segment] { return (segment->width() - 6) / 2; };
                const QString who = readOnly ? u", read-only"_qs : QString();
                // The pills are drawn on one widget, so all four points share it and the shape has
                // to come from the position within it. The gap and the corner want the arrow in
                // both modes.
                check({
                    {u"the first pill"_qs + who, [=] { return QPoint(pillWidth() / 2, 15); }, segment, readOnly ? arrow : hand},
                    {u"between the pills"_qs + who, [=] { return QPoint(pillWidth() + 3, 15); }, segment, arrow},
                    {u"the second pill"_qs + who, [=] { return QPoint(pillWidth() + 6 + pillWidth() / 2, 15); }, segment,
                     readOnly ? arrow : hand},
                    {u"the corner a pill's round end leaves"_qs + who, [] { return QPoint(2, 2); }, segment, arrow},
                });
                // With read-only on there is no change to try, so only the editable round goes on
                // to the clicks.
                if (readOnly)
                    continue;
                // A click beside the pills changes nothing; one on a pill picks it.
                QTest::mouseClick(segment, Qt::LeftButton, {}, QPoint(pillWidth() + 3, 15));
                // One pixel in from the second pill's upper left corner, inside its rectangle but
                // outside its round end, so this click must miss just like the one in the gap.
                QTest::mouseClick(segment, Qt::LeftButton, {}, QPoint(pillWidth() + 6 + 1, 1));
                QVERIFY(!page->draft().isStatic());
                QTest::mouseClick(segment, Qt::LeftButton, {}, QPoint(pillWidth() + 6 + pillWidth() / 2, 15));
                QTRY_VERIFY(page->draft().isStatic());
            }
        } else if (view == u"link picker") {
            BackendFixture f;
            // Fills the goods catalogue directly. The second item has no id, so no link can be
            // made from it, and the one category gives the rail its other entry.
            GoodsCatalog::adoptForTests({QJsonObject{{"id", 1}, {"name", u"幼猫粮"_qs}, {"status", 1}},
                                         QJsonObject{{"name", u"没有编号"_qs}, {"status", 1}}},
                                        {QJsonObject{{"id", 5}, {"name", u"主粮"_qs}}});
            // The catalogue is shared and outlives this branch, so it is emptied again on every
            // way out, including a failed check.
            const auto forget = qScopeGuard([] { GoodsCatalog::resetForTests(); });
            OverlayWindow win(WindowSetup{.size = QSize(1000, 760), .themed = true});
            std::optional<storefront::LinkResult> picked;
            // Kept apart from `picked`, which is also empty when the picker is closed without a
            // choice and so cannot tell "not finished" from "nothing chosen".
            bool done = false;
            // The pointers are passed as parameters and not captured. Parameters live in the
            // coroutine's frame, while captures belong to the lambda object, which is gone at the
            // end of this statement, long before the picker closes.
            async::detach([](QWidget *w, std::optional<storefront::LinkResult> *out, bool *finished) -> QCoro::Task<> {
                *out = co_await storefront::pickLink(w, {.allowed = {u"goods"_qs, u"goods_category"_qs}, .currentType = u"goods"_qs});
                *finished = true;
            }(&win.w, &picked, &done));
            QListView *list = nullptr;
            QTRY_VERIFY(win.route() && (list = visibleChild<QListView>(win.route(), u"linkRows"_qs)) && list->model()->rowCount() == 2);
            QWidget *vp = list->viewport();
            QWidget *rail = visibleChild<QWidget>(win.route(), u"rail-goods_category"_qs);
            QVERIFY(rail);
            const auto rowRect = [list](int row) { return list->visualRect(list->model()->index(row, 0)); };
            // The order of the two rows is not taken for granted. `bad` is the row that shows the
            // item without an id, and 1 - bad is the other one.
            const int bad = list->model()->index(0, 0).data().toString() == u"没有编号" ? 0 : 1;
            check({
                {u"a goods row"_qs, [&] { return rowRect(1 - bad).center(); }, vp, hand},
                {u"a row whose record gives no link"_qs, [&] { return rowRect(bad).center(); }, vp, arrow},
                {u"past the last row"_qs, [&] { return below(list, 1, 30); }, vp, arrow},
                {u"a rail entry"_qs, [rail] { return rail->rect().center(); }, rail, hand},
            });
            QTest::mouseClick(vp, Qt::LeftButton, {}, rowRect(1 - bad).center());
            // The detached coroutine writes to `picked` and `done`, so it has to have finished
            // before these locals go out of scope.
            QTRY_VERIFY(done);
            QVERIFY(picked && picked->linkType == u"goods");
        } else if (view == u"record detail") {
            OverlayWindow win(WindowSetup{.size = QSize(700, 900)});
            // One cat, one customer and one plan make three chips, and two images make two
            // vouchers; the counts are checked below before a list is read by index.
            const QJsonObject record{
                {"id", 9}, {"type", 1}, {"amount", 80}, {"category_name", u"卖猫"_qs},
                {"pets", QJsonArray{QJsonObject{{"id", 3}, {"name", u"团子"_qs}}}},
                {"customers", QJsonArray{QJsonObject{{"id", 5}, {"name", u"王女士"_qs}}}},
                {"breeding_plans", QJsonArray{QJsonObject{{"id", 2}, {"mother", QJsonObject{{"name", u"米粒"_qs}}}}}},
                {"images", QJsonArray{"https://cdn.invalid/1.jpg", "https://cdn.invalid/2.jpg"}}};
            auto *panel = new RecordDetailPanel(record, [] {}, &win.w);
            auto *l = new QVBoxLayout(&win.w);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(panel);
            panel->show();
            QList<QWidget *> chips, vouchers;
            QTRY_VERIFY((chips = panel->findChildren<QWidget *>(u"record-assoc"_qs)).size() == 3 && chips.first()->isVisible());
            vouchers = panel->findChildren<QWidget *>(u"record-voucher"_qs);
            QWidget *edit = panel->findChild<QWidget *>(u"record-edit"_qs);
            QVERIFY(vouchers.size() == 2 && edit);
            const auto middle = [](QWidget *w) { return [w] { return w->rect().center(); }; };
            // The chips come in the order cat, customer, plan. They look alike, but only the cat's
            // leads somewhere, so the other two keep the arrow. The point between the vouchers is
            // 4 px past the first one's right edge, given in that voucher's coordinates.
            check({
                {u"the cat's chip"_qs, middle(chips.at(0)), chips.at(0), hand},
                {u"the customer's chip"_qs, middle(chips.at(1)), chips.at(1), arrow},
                {u"the plan's chip"_qs, middle(chips.at(2)), chips.at(2), arrow},
                {u"a voucher"_qs, middle(vouchers.at(0)), vouchers.at(0), hand},
                {u"between two vouchers"_qs, [&vouchers] { return QPoint(vouchers.at(0)->width() + 4, 45); }, vouchers.at(0), arrow},
                {u"the edit button"_qs, middle(edit), edit, hand},
            });
        } else {
            // Reached when a data row names a view that has no branch, so a mistyped key fails
            // instead of passing without a single probe.
            QFAIL("no such view");
        }
    }
};

// Puts the class into the test registry. The .moc file has to be included after it because a class
// with Q_OBJECT is defined in a .cpp file, and its meta-object code needs the full definition in
// sight.
MEWSTEAD_TEST(TestPointerShapes)
#include "test_pointer_shapes.moc"
