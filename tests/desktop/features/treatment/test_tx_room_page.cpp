/*
 * Drives the treatment room page, the desk view around it and two print dialogs as real widgets
 * against a scripted backend, and checks what they show, send and print. A Shop registers the
 * backend's answers, and a Page builds a TxDesk and a TxRoomPage over them in an overlay window.
 * Answers land through the event loop, so a test first waits until the loaded state appears and
 * then acts by method call, synthetic event or desk command. Checks made right after an action
 * prove that it worked at once; the waiting ones allow for a reply, a redraw or a slide. The print
 * tests swap the printer for a fake whose call log shows what would have reached it. Page hooks,
 * printer service, print preferences and colour mode are shared by the whole process, so the tests
 * that change them put them back.
 */
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/treatment/tx_desk_view.h"
#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/room/tx_owner_picker.h"
#include "desktop/features/treatment/printing/tx_print_room_dialog.h"
#include "desktop/features/treatment/printing/tx_print_settings_dialog.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/fakes/fake_ticket_print_service.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QAccessible>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace mewstead::test;
using treatment_test::json;

namespace {

// Gives an empty object when the text is not a JSON object, so a typing mistake in a literal shows
// up as missing fields in the page rather than as an error here.
QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

// Without a plan the "on_med" and "med" keys are left out altogether, not sent as false or empty.
// The room's name knows two cases: 31 is "1 号房" and any other id is "2 号房", so a further room id
// would need its own name here.
QJsonObject cat(qint64 id, const QString &name, std::optional<qint64> plan = std::nullopt, qint64 room = 31)
{
    QJsonObject c{{"cat_id", id},
                  {"name", name},
                  {"weight", QJsonObject{{"kg", 3.2}, {"days_ago", 2}}},
                  {"room", QJsonObject{{"tag_id", room}, {"name", room == 31 ? "1 号房" : "2 号房"}}}};
    if (plan) {
        c.insert("on_med", true);
        c.insert("med", QJsonArray{QJsonObject{{"plan_id", *plan}, {"title", "阿莫"}, {"state", "active"}}});
    }
    return c;
}

// The day is fixed, so nothing a test reads from the answer depends on the machine's clock.
QJsonObject overviewOf(const QJsonArray &rows)
{
    return QJsonObject{{"today", "2025-03-20"}, {"rows", rows}};
}

// Reads the toasts that are in the layer at this moment, older ones included. Callers therefore
// look for a text in the list instead of comparing the whole list.
QStringList toastTexts(const OverlayWindow &win)
{
    QStringList out;
    for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
        out.append(t->message());
    return out;
}

// Lets rebuilt widgets lay out and an opening dialog finish its animation (pictures only).
void settle()
{
    // Ten rounds of at least 40 ms give 400 ms or more, in which posted layout requests, deferred
    // deletions and timers get their turn.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }
}

// Sends the event straight to the widget and returns after it was handled, so a check may follow
// on the next line and neither focus nor an active window is needed. The event carries no text,
// and repeat marks it as coming from a key held down.
void key(QWidget *w, int k, Qt::KeyboardModifiers m = {}, bool repeat = false)
{
    QKeyEvent e(QEvent::KeyPress, k, m, QString(), repeat);
    QApplication::sendEvent(w, &e);
}

// A shop of two rooms: room 31 holds A (plan 1), B (plan 2) and C (plan 1), room 32 holds D.
struct Shop {
    // The overview handler keeps a pointer to this object and reads rooms and hold at each
    // request. A Shop must therefore stay where it was built while the page can still ask, and a
    // test may change both fields after the page exists.
    explicit Shop(BackendFixture &f)
    {
        // The counts repeat what the rooms map below holds: three cats in room 31, one in room 32,
        // none without a room. Keep both in step when adding cats.
        f.server.on("GET", "/api/admin/treatment-rooms",
                    Answer::json(obj("{\"rooms\": [{\"tag_id\": 31, \"name\": \"1 号房\", \"count\": 3},"
                                     " {\"tag_id\": 32, \"name\": \"2 号房\", \"count\": 1}],"
                                     " \"unassigned\": {\"count\": 0}, \"settings\": {\"room_group\": \"房间\","
                                     " \"ticket_tail\": \"先停\"}}")));
        // The one recipe a booting page can pick. Its days_max of 7 shows up as the page's days,
        // days_min of 3 as its minimum, and times_per_day of 3 as its doses.
        f.server.on("GET", "/api/admin/treatment-recipes",
                    Answer::json(obj("{\"recipes\": [{\"id\": 5, \"name\": \"鼻支\", \"times_per_day\": 3,"
                                     " \"days_min\": 3, \"days_max\": 7}]}")));
        f.server.on("GET", "/api/admin/structure/members", Answer::json(obj("{\"list\": []}")));
        f.server.on("GET", "/api/admin/treatments/overview", [this](const RecordedRequest &r) {
            const QString group = r.queryValue(QStringLiteral("group"));
            // The rows are put into the answer when the request arrives, and only the delivery
            // waits for releaseHeld(). Changing rooms afterwards does not alter an answer already
            // held.
            if (hold && group == hold)
                return Answer::json(overviewOf(rooms.value(group))).held();
            // A group the map does not know, such as a request without a group, gets the cats of
            // all rooms. A test that invents a room has to add its entry, even an empty one, or
            // that room would show everybody.
            return Answer::json(overviewOf(rooms.value(group, all())));
        });
        rooms.insert("room:31", QJsonArray{cat(1, "A", 1), cat(2, "B", 2), cat(3, "C", 1)});
        rooms.insert("room:32", QJsonArray{cat(4, "D", std::nullopt, 32)});
        // The empty entry matters: without it the unassigned room would fall back to all() and
        // show A, B, C and D.
        rooms.insert("room:none", QJsonArray{});
    }
    QJsonArray all() const
    {
        QJsonArray a;
        // QMap walks its keys in sorted order, so the result is stable: room:31, room:32, then
        // room:none, which gives A, B, C, D.
        for (const QJsonArray &r : rooms)
            for (const QJsonValue &v : r)
                a.append(v);
        return a;
    }
    // Keyed by the value of the request's "group" parameter, for example "room:31".
    QMap<QString, QJsonArray> rooms;
    // While set, requests for exactly this group are held back; other groups are answered at once.
    std::optional<QString> hold;
};

// Member order counts: shop is initialised before the constructor's body creates the desk and the
// page, so the answers are registered before the page can ask for them. The window also exists by
// then, as desk and page are its children.
struct Page {
    explicit Page(BackendFixture &f) : shop(f)
    {
        desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        page = new TxRoomPage(desk, &win.w);
        page->resize(1200, 700);
        page->show();
    }
    ~Page()
    {
        // The page works on the desk, so it goes first. Both go here, while the window that
        // parents them still exists; a deleted child leaves its parent's list, so the window does
        // not delete them again.
        delete page;
        delete desk;
        // The opener is shared by all pages, and tests store lambdas in it that refer to their
        // local variables. Clearing it keeps a later test from calling into variables that are
        // gone.
        TxRoomPage::printRoomOpener() = nullptr;
    }
    // An empty list can mean that the cats have not arrived yet or that the room has none, so
    // waiting for an empty list would not prove that a room has loaded.
    QStringList names() const
    {
        QStringList out;
        if (page->cats())
            for (const TxCat &c : *page->cats())
                out.append(c.row.name);
        return out;
    }
    Shop shop;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 700), .wait = WindowSetup::Wait::none}};
    TxDesk *desk;
    TxRoomPage *page;
};

} // namespace

// Each test function makes its own BackendFixture and widgets, so request counts and recorded
// requests start fresh and the functions do not depend on their order.
class TestTxRoomPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bootsOnTheFirstRoom()
    {
        BackendFixture f;
        Page p(f);
        // Polls with the event loop running until the names match or the macro's time runs out.
        // The other values are read once afterwards, so this also requires them to be in place as
        // soon as the cats are shown.
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        QCOMPARE(p.page->room()->tagId, 31);
        // The values trace back to the Shop's recipe 5: days 7 from days_max, 3 doses a day, and a
        // minimum of 3 from days_min. The selected cat is the first of the list.
        QCOMPARE(p.page->recipeId(), 5);
        QCOMPARE(p.page->days(), 7);
        QCOMPARE(p.page->timesPerDay(), 3);
        QCOMPARE(p.page->selected(), 1);
        QCOMPARE(p.page->must(), 3);
        QVERIFY(p.page->findChild<QWidget *>(QStringLiteral("tx-room-31")));
        // The tile for cats without a room is there although its count is 0.
        QVERIFY(p.page->findChild<QWidget *>(QStringLiteral("tx-room-none")));
    }

    // The rooms column stands on the panel colour in both looks, under its tiles and below them;
    // the docked inspector on the surface colour with a hairline on its left edge.
    void columnsOnTheirColours_data() { addBothLooks(); }
    void columnsOnTheirColours()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        // The colours are read from drawn pixels, which mean nothing until the columns have their
        // final size.
        settle();
        QWidget *rooms = p.page->findChild<QWidget *>(QStringLiteral("tx-rooms-column"));
        QVERIFY(rooms);
        QCOMPARE(rooms->width(), 200);
        const QString hex = AT::panel.name(QColor::HexArgb);
        // Four pixels above the bottom edge is below the three tiles. The corner and the middle
        // are both read, so a background painted only behind the tiles, or only at the edge, would
        // show.
        QCOMPARE(drawnColourAt(rooms, QPoint(4, rooms->height() - 4)).name(QColor::HexArgb), hex);
        QCOMPARE(drawnColourAt(rooms, QPoint(rooms->width() / 2, rooms->height() - 4)).name(QColor::HexArgb), hex);
        QWidget *inspector = p.page->findChild<QWidget *>(QStringLiteral("tx-insp"));
        QVERIFY(inspector && inspector->isVisible());
        QCOMPARE(inspector->width(), 380);
        // The pixel at x 0 is the hairline and the one at x 8 lies well inside the column, so line
        // and fill are told apart.
        QCOMPARE(drawnColourAt(inspector, QPoint(0, inspector->height() - 4)).name(QColor::HexArgb),
                 AT::hairline.name(QColor::HexArgb));
        QCOMPARE(drawnColourAt(inspector, QPoint(8, inspector->height() - 4)).name(QColor::HexArgb),
                 AT::surface.name(QColor::HexArgb));
        // The look is set for the whole process; going back to dark gives the next test the look
        // it would have had without this one.
        AT::applyMode(QStringLiteral("dark"));
    }

    // Forty rooms do not fit the column's height: they scroll, the unassigned tile and the
    // settings link can be reached, and a redraw keeps the place. A long name is cut on one
    // line instead of widening the column.
    void manyRoomsScrollAndLongNamesAreCut()
    {
        BackendFixture f;
        QJsonArray rooms;
        // The ids run from 100 to 139. The long name belongs to the first room, which is the one
        // the page opens on, so its tile is built at the top of the column.
        for (int i = 0; i < 40; ++i) {
            const QString name = i == 0 ? QStringLiteral("靠窗那间最大的长毛猫与幼猫共用观察隔离房") : QString::number(i) + QStringLiteral(" 号房");
            rooms.append(QJsonObject{{"tag_id", 100 + i}, {"name", name}, {"count", i}});
        }
        Page p(f);
        // Without an entry for room:100 the Shop would answer with the cats of all rooms.
        p.shop.rooms.insert("room:100", QJsonArray{});
        // Registered after Page, because the Shop inside it registers a two-room list for the same
        // path.
        f.server.on("GET", "/api/admin/treatment-rooms",
                    Answer::json(QJsonObject{{"rooms", rooms},
                                             {"unassigned", QJsonObject{{"count", 0}}},
                                             {"settings", QJsonObject{{"room_group", "房间"}}}}));
        QTRY_VERIFY(p.page->room() && p.page->room()->tagId == 100);
        // The column is drawn again as each answer lands: take the one shown once it is laid out.
        auto shownScroll = [&]() -> QScrollArea * {
            // During a redraw an old column can still be a child of the page. Visibility together
            // with the final width of 200 picks the one that is in use and laid out.
            for (auto *a : p.page->findChildren<QScrollArea *>(QStringLiteral("tx-rooms-scroll")))
                if (a->isVisibleTo(p.page) && a->width() == 200)
                    return a;
            return nullptr;
        };
        QTRY_VERIFY(shownScroll());
        QScrollArea *scroll = shownScroll();
        // A range above 0 means that the tiles are taller than the viewport; without it the checks
        // on the scrolled place below would prove nothing.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        auto *longTile = p.page->findChild<QWidget *>(QStringLiteral("tx-room-100"));
        QVERIFY(longTile);
        QVERIFY(longTile->width() <= 200);
        const QStringList shown = [&] {
            QStringList out;
            for (auto *l : longTile->findChildren<QLabel *>())
                out.append(l->text());
            return out;
        }();
        QVERIFY(shown.contains(QStringLiteral("靠窗那间最大的长毛猫与幼猫共用观察隔离房"))); // whole text kept
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        auto *none = p.page->findChild<QWidget *>(QStringLiteral("tx-room-none"));
        QVERIFY(none);
        // The tile's rectangle in viewport coordinates. Containing it whole means the last tile is
        // fully in view at the end of the range, not merely its upper edge.
        const QRect inView(none->mapTo(scroll->viewport(), QPoint(0, 0)), none->size());
        QVERIFY(scroll->viewport()->rect().contains(inView));
        const int place = scroll->verticalScrollBar()->value();
        // A mouse event sent by QTest goes to the very widget it is given. The click is therefore
        // aimed at the child under the tile's centre, as a real one would be, with the position
        // converted to that child's coordinates.
        QWidget *hit = none->childAt(none->rect().center());
        QVERIFY(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(none, none->rect().center()));
        QTRY_VERIFY(p.page->room() && !p.page->room()->tagId);
        // A QPointer turns null when its widget is destroyed. Waiting for that proves that the
        // column really was rebuilt, so the scroll position found afterwards was carried over and
        // not just left alone.
        QPointer<QScrollArea> before(scroll);
        QTRY_VERIFY(!before); // the column was drawn again
        QTRY_VERIFY(shownScroll());
        QTRY_COMPARE(shownScroll()->verticalScrollBar()->value(), place);
    }

    // The move menu is 160 px wide: a long room name is cut there with "…" on its one line.
    void theMoveMenuCutsALongRoomName()
    {
        BackendFixture f;
        Page p(f);
        const QString longName = QStringLiteral("靠窗那间最大的长毛猫与幼猫共用观察隔离房");
        // Room 31 keeps its short name and stays the open room, so the long name appears in the
        // menu as a place to move to.
        f.server.on("GET", "/api/admin/treatment-rooms",
                    Answer::json(QJsonObject{{"rooms", QJsonArray{QJsonObject{{"tag_id", 31}, {"name", "1 号房"}, {"count", 3}},
                                                                  QJsonObject{{"tag_id", 32}, {"name", longName}, {"count", 1}}}},
                                             {"unassigned", QJsonObject{{"count", 0}}},
                                             {"settings", QJsonObject{{"room_group", "房间"}}}}));
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        // Picking two cats brings up the bar that holds the move button.
        p.page->togglePick(1);
        p.page->togglePick(2);
        QWidget *move = nullptr;
        // The lookup sits inside the condition so that each retry searches again; a pointer taken
        // once could stay null or belong to a bar that was replaced.
        QTRY_VERIFY((move = p.page->findChild<QWidget *>(QStringLiteral("tx-bulk-move"))) && move->isVisible());
        QTest::mouseClick(move, Qt::LeftButton, {}, move->rect().center());
        QWidget *item = nullptr;
        QTRY_VERIFY((item = p.page->findChild<QWidget *>(QStringLiteral("tx-move-32"))) && item->isVisible());
        auto *label = item->findChild<QLabel *>();
        // The label keeps the full text, and the cut happens when it is painted. That is why the
        // next checks read the painted line instead of text().
        QVERIFY(label && label->text() == longName);
        const auto [painted, right] = mewstead::test::paintedLine(label);
        // Without its last character, the "…", the painted text must be a beginning of the full
        // name. This rules out a cut in the middle or at the front.
        QVERIFY2(painted.endsWith(u'…') && longName.startsWith(painted.chopped(1)), qPrintable(painted));
        // Text positions are fractional, so half a pixel past the label's edge still counts as
        // inside.
        QVERIFY2(right <= label->width() + 0.5, qPrintable(QString::number(right)));
    }

    // The open room's name heads the cat list on one line: a long one is cut there with "…",
    // and the column keeps the width a short name leaves it.
    void theListHeaderCutsALongRoomName()
    {
        const QString longName = QStringLiteral("靠窗那间最大的长毛猫与幼猫共用观察隔离房,冬天暖气最足的那一间");
        // Builds a fresh backend and page for each name, so that the two column widths differ by
        // nothing but the name. Returns the painted title and whether it stays inside its label;
        // the column's width comes back through the pointer, -1 if there was no title.
        const auto header = [](const QString &name, int *columnWidth) {
            BackendFixture f;
            Page p(f);
            f.server.on("GET", "/api/admin/treatment-rooms",
                        Answer::json(QJsonObject{{"rooms", QJsonArray{QJsonObject{{"tag_id", 31}, {"name", name}, {"count", 3}}}},
                                                 {"unassigned", QJsonObject{{"count", 0}}},
                                                 {"settings", QJsonObject{{"room_group", "房间"}}}}));
            QLabel *title = nullptr;
            const auto shownTitle = [&] {
                for (auto *l : p.page->findChildren<QLabel *>(QStringLiteral("tx-room-title")))
                    if (l->isVisibleTo(p.page) && l->text() == name)
                        return l;
                return static_cast<QLabel *>(nullptr);
            };
            // QTRY_VERIFY leaves its function with a plain return when it fails, which does not
            // compile in a lambda that returns a pair. The inner void lambda takes that return;
            // the code after it then copes with a null title.
            [&] { QTRY_VERIFY((title = shownTitle()) && p.page->cats()); }();
            settle();
            // Looked up again because a redraw while settling may have replaced the label found
            // before.
            title = shownTitle();
            *columnWidth = title ? title->parentWidget()->width() : -1;
            QString painted;
            qreal right = 0;
            if (title)
                for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(title)) {
                    // The painted text can come in several pieces. They are joined in order, and
                    // the rightmost edge of all of them decides whether the line fits.
                    painted += t.text;
                    right = std::max(right, t.rect.right());
                }
            return std::pair{painted, right <= (title ? title->width() : 0) + 0.5};
        };
        int shortWidth = 0, longWidth = 0;
        // The short name is the measure: it is painted whole, without "…", and its column width is
        // what the long name has to match.
        QCOMPARE(header(QStringLiteral("1 号房"), &shortWidth), (std::pair{QStringLiteral("1 号房"), true}));
        const auto [painted, inside] = header(longName, &longWidth);
        QVERIFY2(painted.endsWith(u'…') && longName.startsWith(painted.chopped(1)), qPrintable(painted));
        QVERIFY(inside);
        QCOMPARE(longWidth, shortWidth);
    }

    // The recipe's days and doses a day arrive as any integer the service sends; without its
    // own minimum the course's minimum is its days.
    void recipeNumbersAreBoundedNotWrapped_data()
    {
        // Days and times are raw JSON text, so a row can send numbers beyond 32 bits, fractions
        // and quoted strings through the same template.
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("wantDays");
        QTest::addColumn<int>("wantTimes");
        // A recipe's own course past the steppers' 60 days and 6 doses is taken as it is.
        QTest::newRow("a long course") << "90" << "8" << 90 << 8;
        // 4294967303 is 2^32 + 7 and 4294967299 is 2^32 + 3. Cut to 32 bits they would become a
        // believable 7 and 3; bounding gives the upper limits 366 and 12 instead.
        QTest::newRow("past 32 bits") << "4294967303" << "4294967299" << 366 << 12;
        // Negative values and zero both end at the lower limit of 1, so a course has at least one
        // day and one dose a day.
        QTest::newRow("negative") << "-3" << "-1" << 1 << 1;
        QTest::newRow("zero") << "0" << "0" << 1 << 1;
        QTest::newRow("a million") << "1000000" << "1000000" << 366 << 12;
        // 9.7 becomes 9, which shows that the fraction is dropped and not rounded.
        QTest::newRow("fraction") << "9.7" << "2.5" << 9 << 2;
        // The inner quotes are part of the JSON, so the service sends the strings "12" and "4",
        // and they count as numbers.
        QTest::newRow("numeric text") << "\"12\"" << "\"4\"" << 12 << 4;
    }
    void recipeNumbersAreBoundedNotWrapped()
    {
        QFETCH(QString, days);
        QFETCH(QString, times);
        QFETCH(int, wantDays);
        QFETCH(int, wantTimes);
        BackendFixture f;
        Shop shop(f);
        // Set before a page exists, which is why Shop is used here without Page: the first recipe
        // answer the page gets is already the one under test. In the template %1 is the doses and
        // %2 the days, hence the order times, days.
        f.server.on("GET", "/api/admin/treatment-recipes",
                    Answer::json(obj(QStringLiteral("{\"recipes\": [{\"id\": 5, \"name\": \"鼻支\", "
                                                    "\"times_per_day\": %1, \"days_max\": %2}]}")
                                         .arg(times, days)
                                         .toUtf8()
                                         .constData())));
        OverlayWindow win{WindowSetup{.size = QSize(1200, 700), .wait = WindowSetup::Wait::none}};
        auto *desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        auto *page = new TxRoomPage(desk, &win.w);
        page->resize(1200, 700);
        page->show();
        // Waiting for the recipe's id shows that the answer was taken; a default number of days
        // could otherwise pass for the result.
        QTRY_COMPARE(page->recipeId(), std::optional<qint64>(5));
        QCOMPARE(page->days(), wantDays);
        QCOMPARE(page->timesPerDay(), wantTimes);
        // The answer has no days_min, so the minimum follows the bounded days: for 4294967303 both
        // are 366.
        QCOMPARE(page->must(), wantDays);
        delete page;
        delete desk;
    }

    // An answer for a room the user has left behind is dropped.
    void staleRoomAnswerIsDropped()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        // Set after the first load, so the page has booted normally and only the next request for
        // room 31 hangs.
        p.shop.hold = QStringLiteral("room:31");
        // Room 31 is open already; with true as the second argument the page asks for it again, as
        // the held request below shows.
        auto first = p.page->openRoom(TxRoomKey{31}, true);
        // Room 32 may be opened only once this request is at the server; otherwise the late answer
        // would not belong to a room left behind.
        QTRY_COMPARE(f.server.heldCount(), 1);
        await(p.page->openRoom(TxRoomKey{32}));
        QCOMPARE(p.names(), (QStringList{"D"}));
        f.server.releaseHeld();
        // Waits until the page has dealt with the late answer. Checking straight after the release
        // could pass simply because the answer had not been read yet.
        await(std::move(first));
        QCOMPARE(p.names(), (QStringList{"D"}));
        QCOMPARE(p.page->room()->tagId, 32);
    }

    // The cats leave at once; a failed move brings them back with the reload.
    void failedMoveBringsTheCatsBack()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        f.server.on("POST", "/api/admin/cats/room", Answer::json(obj("{\"message\": \"搬不动\"}"), 500));
        // Counts the change messages from here on. The same spy serves the failed and the
        // successful move, so its size must go from 0 to 1.
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        auto moving = p.page->move({1, 3}, TxRoomKey{32});
        // Read before the event loop turns: the cats leave the list on the call itself, without
        // waiting for the server.
        QCOMPARE(p.names(), (QStringList{"B"}));
        await(std::move(moving));
        QCOMPARE(p.names(), (QStringList{"A", "B", "C"}));
        QVERIFY(toastTexts(p.win).contains(QStringLiteral("搬不动")));
        // The last request is an overview, so A and C come back from a new answer of the server
        // and not from a copy the page kept.
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/treatments/overview"));
        QCOMPARE(told.size(), 0); // nothing moved, nothing told

        // A move that works toasts the names joined with "、".
        f.server.on("POST", "/api/admin/cats/room", Answer::json(obj("{\"rooms\": []}")));
        await(p.page->move({1, 3}, TxRoomKey{32}));
        // The target is room 32, yet the toast says "房间" and not "2 号房"; the answer to this move
        // carries an empty room list.
        QVERIFY2(toastTexts(p.win).contains(QStringLiteral("A、C 移到了 房间")), qPrintable(toastTexts(p.win).join('|')));
        QCOMPARE(f.server.requestsTo("/api/admin/cats/room").last().jsonObject(),
                 obj("{\"cat_ids\": [1, 3], \"tag_id\": 32}"));
        // A room is a tag of the cats: the cats are told changed (the register and their dossiers
        // read them again).
        QCOMPARE(told.size(), 1);
        // One message covers the whole move, although two cats went.
        QCOMPARE(told.first().at(0).toString(), RecordChanges::cat);
    }

    void picksDragsAndTargets()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        // Picking also moves the selection: the page booted on cat 1 and now stands on 3.
        p.page->togglePick(3);
        QCOMPARE(p.page->selected(), 3);
        p.page->togglePick(1);
        p.page->togglePick(2);
        // Dragging a picked cat takes all picks along, in the order they were picked and not in
        // list order: 3, 1, 2.
        QCOMPARE(p.page->dragIdsOf(1), (QList<qint64>{3, 1, 2}));
        // Dropping a pick and making it again puts it at the end of the order. Cat 2 was last
        // before, so the result is the same 3, 1, 2.
        p.page->togglePick(2);
        p.page->togglePick(2);
        QCOMPARE(p.page->dragIdsOf(2), (QList<qint64>{3, 1, 2}));
        QVERIFY(p.page->findChild<QWidget *>(QStringLiteral("tx-bulk")));
        // Not picked: only its own id, while others are picked.
        p.page->togglePick(2);
        QCOMPARE(p.page->dragIdsOf(2), (QList<qint64>{2}));
        // The open room is left out, and the place for cats without a room comes last.
        QCOMPARE(p.page->moveTargets(), (QList<TxRoomKey>{TxRoomKey{32}, TxRoomKey::unassigned()}));
        QVERIFY(!p.page->acceptsDrop(TxRoomKey{31}));
        QVERIFY(p.page->acceptsDrop(TxRoomKey{32}));

        // Synthetic drags: the open room refuses, another room takes the cats.
        QMimeData mime;
        // The drag carries the cat ids as the text of a JSON array under the page's own MIME type.
        mime.setData(QString::fromLatin1(TxRoomPage::kCatIdsMime), "[2]");
        QWidget *own = p.page->findChild<QWidget *>(QStringLiteral("tx-room-31"));
        // A real drag needs the platform's drag loop, so the events are built by hand and sent to
        // the tile. What the tile decided is then read from the event itself.
        QDragEnterEvent refused(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(own, &refused);
        QVERIFY(!refused.isAccepted());
        QWidget *other = p.page->findChild<QWidget *>(QStringLiteral("tx-room-32"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(other, &enter);
        QVERIFY(enter.isAccepted());
        // The page remembers which tile the drag is over; the drop further down has to clear it
        // again.
        QCOMPARE(p.page->dropHover(), TxRoomKey{32});
        f.server.on("POST", "/api/admin/cats/room", Answer::json(obj("{\"rooms\": []}")));
        // The hover marks the tile in place: Qt hands the drop to the very widget that took the enter.
        QPointer<QWidget> before(other);
        QCoreApplication::processEvents();
        // The tile must outlive a turn of the event loop after the enter. A redraw in that turn
        // would destroy it before the drop arrives.
        QVERIFY(before);
        QCOMPARE(p.page->findChild<QWidget *>(QStringLiteral("tx-room-32")), other);
        const QList<QWidget *> parts = other->findChildren<QWidget *>();
        // The mark sits on a child of the tile as a property, so any part that carries it counts.
        QVERIFY(std::any_of(parts.begin(), parts.end(), [](QWidget *w) { return w->property("dropHighlight").toBool(); }));
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(other, &drop);
        QTRY_COMPARE(f.server.count("POST", "/api/admin/cats/room"), 1);
        // The id comes from the dragged data, so cat 2 is moved alone although 3 and 1 are still
        // picked.
        QCOMPARE(f.server.requestsTo("/api/admin/cats/room").last().jsonObject(),
                 obj("{\"cat_ids\": [2], \"tag_id\": 32}"));
        QVERIFY(!p.page->dropHover());
        // The answer's room list has no rooms left: only "no room" remains to move to.
        QTRY_COMPARE(p.page->moveTargets(), (QList<TxRoomKey>{TxRoomKey::unassigned()}));
    }

    // Assistive tools hear a row's pick box: "多选 " and the cat's name, ticked while picked. A
    // click on the leading square ticks it.
    void rowsSayWhetherTheyArePicked()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        // Searches anew on each call, because a redraw may replace the rows. Gives null while the
        // row is not built or is of another type.
        auto rowOf = [&](qint64 id) {
            return qobject_cast<EntityRowWidget *>(
                p.page->findChild<QWidget *>(QStringLiteral("tx-cat-") + QString::number(id)));
        };
        // Reads the state that assistive tools get, not the page's own list of picks, so a row
        // that was not told about the change is noticed.
        auto ticked = [&](qint64 id) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(rowOf(id));
            return a && a->state().checkable && a->state().checked;
        };
        EntityRowWidget *row = nullptr;
        QTRY_VERIFY((row = rowOf(3)) && row->isVisible());
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(row);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("多选 C"));
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);

        // Works out the leading square with the geometry function of the row kit and the row's
        // present state, so the click hits it whatever the density or hover state.
        const EntityRowGeometry g =
            entity_row::rowGeometry(QRectF(row->rect()), row->row(), row->density(), row->hovered());
        QTest::mouseClick(row, Qt::LeftButton, {}, g.thumb.center().toPoint());
        QTRY_COMPARE(p.page->picks(), (QList<qint64>{3}));
        QTRY_VERIFY(ticked(3));
        QVERIFY(!ticked(1));
        p.page->togglePick(3);
        QTRY_VERIFY(!ticked(3));
    }

    // The list keeps its place through the page's redraws, and J brings a row out of view
    // to the middle of the list.
    void listKeepsItsPlace()
    {
        BackendFixture f;
        Page p(f);
        QJsonArray many;
        // Ids 101 to 130. The first 15 share plan 1 and the other 15 have no plan, which splits
        // the list into two groups, the second headed "其余".
        for (int i = 1; i <= 30; ++i)
            many.append(cat(100 + i, QStringLiteral("猫") + QString::number(i),
                            i <= 15 ? std::optional<qint64>(1) : std::nullopt));
        p.shop.rooms.insert("room:31", many);
        // The low height makes 30 rows overflow far enough for a scroll position of 300 to exist.
        p.page->resize(1200, 420);
        QTRY_COMPARE(p.page->cats() ? p.page->cats()->size() : 0, 30);
        auto list = [&] { return p.page->findChild<QScrollArea *>(QStringLiteral("tx-room-list")); };
        // The newest list: a redraw leaves the old one to its deferred deletion.
        auto live = [&] {
            // Children are listed in the order they were added, so the last match is the newest
            // list.
            const QList<QScrollArea *> all =
                p.page->findChildren<QScrollArea *>(QStringLiteral("tx-room-list"));
            return all.isEmpty() ? static_cast<QScrollArea *>(nullptr) : all.last();
        };
        QTRY_VERIFY2(live() && live()->verticalScrollBar()->maximum() > 300,
                     qPrintable(QString::number(live() ? live()->verticalScrollBar()->maximum() : -1) + u' ' +
                                QString::number(live() ? live()->viewport()->height() : -1)));
        QVERIFY(list());
        live()->verticalScrollBar()->setValue(300);
        p.page->togglePick(120); // redraws the list
        // A rebuilt list starts at 0, so finding 300 means that the position was handed over.
        QTRY_VERIFY(live() && live()->verticalScrollBar()->value() == 300);

        // The group scrolled through keeps its heading at the top.
        live()->verticalScrollBar()->setValue(live()->verticalScrollBar()->maximum());
        QWidget *pinned = nullptr;
        // At the bottom the heading of the second group has scrolled out of view itself, so the
        // pinned copy has to show that group's title and its count of 15.
        QTRY_VERIFY((pinned = live()->findChild<QWidget *>(QStringLiteral("tx-group-pinned"))) &&
                    pinned->isVisibleTo(live()));
        QCOMPARE(pinned->findChild<QLabel *>(QStringLiteral("tx-group-title"))->text(),
                 QStringLiteral("其余"));
        QCOMPARE(pinned->findChild<QLabel *>(QStringLiteral("tx-group-count"))->text(), QStringLiteral("15"));
        live()->verticalScrollBar()->setValue(0);
        // At the very top no heading has been scrolled past, so the pinned one hides, and it does
        // so within the scroll call.
        QVERIFY(!pinned->isVisibleTo(live()));

        p.page->clearPicks();
        p.page->select(101);
        // Cat 101 is the first row and in view already, so selecting it leaves the list at the
        // top.
        QTRY_VERIFY(live() && live()->verticalScrollBar()->value() == 0);
        for (int i = 0; i < 14; ++i)
            key(p.page, Qt::Key_J);
        // Fourteen steps from 101 end at 115, the last cat of the first group.
        QCOMPARE(p.page->selected(), 115);
        // Slid to the middle of the list over the kit's fast duration.
        auto offCentre = [&](qint64 id) {
            QScrollArea *area = live();
            QWidget *row =
                area ? area->widget()->findChild<QWidget *>(QStringLiteral("tx-cat-") + QString::number(id))
                     : nullptr;
            // The distance in pixels between the row's middle and the viewport's middle, negative
            // when the row is above it. A missing row gives 100000, which fails the check below
            // instead of passing as centred.
            return row ? row->mapTo(area->viewport(), row->rect().center()).y() -
                             area->viewport()->height() / 2
                       : 100000;
        };
        QTRY_VERIFY2(qAbs(offCentre(115)) <= 2, qPrintable(QString::number(offCentre(115))));
    }

    // A room of thousands holds the rows near the view, not the room's; a key or a tap changes
    // the rows in place (the list and its rows stay, the old and new selected rows change their
    // look), and a cat far out of view comes to the middle of the list.
    void aLongRoomHoldsTheRowsInViewAndKeysChangeThemInPlace()
    {
        BackendFixture f;
        Page p(f);
        QJsonArray many;
        // Ids 1001 to 3000; the first five are on plan 1, the rest have no plan.
        for (int i = 1; i <= 2000; ++i)
            many.append(cat(1000 + i, QStringLiteral("猫") + QString::number(i),
                            i <= 5 ? std::optional<qint64>(1) : std::nullopt));
        p.shop.rooms.insert("room:31", many);
        QTRY_COMPARE(p.page->cats() ? p.page->cats()->size() : 0, 2000);
        auto live = [&] {
            const QList<QScrollArea *> all =
                p.page->findChildren<QScrollArea *>(QStringLiteral("tx-room-list"));
            return all.isEmpty() ? static_cast<QScrollArea *>(nullptr) : all.last();
        };
        auto rowOf = [&](qint64 id) {
            return qobject_cast<EntityRowWidget *>(
                p.page->findChild<QWidget *>(QStringLiteral("tx-cat-") + QString::number(id)));
        };
        auto rows = [&] {
            QList<EntityRowWidget *> out;
            for (EntityRowWidget *w : p.page->findChildren<EntityRowWidget *>())
                if (w->objectName().startsWith(u"tx-cat-"))
                    out.append(w);
            return out;
        };
        QScrollArea *list = nullptr;
        // The scroll range must cover the whole room, over 120000 px for 2000 rows, although few
        // of the rows exist as widgets.
        QTRY_VERIFY((list = live()) && list->verticalScrollBar()->maximum() > 2000 * 60);
        QTRY_VERIFY(rowOf(1001) && rowOf(1001)->isVisible());
        // A few screens of rows at most: the one shown, and some ahead and behind.
        const int screen = list->viewport()->height() / 64 + 2;
        QVERIFY2(rows().size() <= 4 * screen, qPrintable(QString::number(rows().size())));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_VERIFY(rowOf(3000) && rowOf(3000)->isVisible());
        // The rows left behind are destroyed. Pointers to rows from before a long scroll must not
        // be used afterwards.
        QTRY_VERIFY(!rowOf(1001));
        QVERIFY2(rows().size() <= 4 * screen, qPrintable(QString::number(rows().size())));
        list->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(rowOf(1003) && rowOf(1003)->isVisible());

        QCOMPARE(p.page->selected(), 1001);
        // Taken after the scroll back to the top, which builds these rows anew. From here on they
        // must survive each key and tap, and a rebuild would turn them null.
        const QPointer<EntityRowWidget> first = rowOf(1001), second = rowOf(1002), third = rowOf(1003);
        const QPointer<QScrollArea> same = list;
        key(p.page, Qt::Key_J);
        QCOMPARE(p.page->selected(), 1002);
        // Widgets given to deleteLater() live on until this event is delivered. Flushing it makes
        // a hidden rebuild visible to the pointer checks on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first && second && third && same && live() == same);
        QVERIFY(!first->row().selected);
        QVERIFY(second->row().selected);
        QVERIFY(!third->row().selected);
        // The first pick puts a pick box on every row.
        key(p.page, Qt::Key_Space);
        QCOMPARE(p.page->picks(), (QList<qint64>{1002}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first && second && live() == same);
        // Goes through all built rows, including those outside the view, since they can scroll in
        // without being built again.
        for (EntityRowWidget *w : rows())
            QVERIFY2(w->row().thumbChild, qPrintable(w->objectName()));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(second.data());
        QVERIFY(a && a->state().checked);
        // With cats picked, Escape clears the picks, and the rows lose their pick boxes in place.
        key(p.page, Qt::Key_Escape);
        QVERIFY(p.page->picks().isEmpty());
        QVERIFY(!first->row().thumbChild);
        // A tap selects in place too.
        QTest::mouseClick(third, Qt::LeftButton, {}, QPoint(third->width() / 2, third->height() / 2));
        QCOMPARE(p.page->selected(), 1003);
        QVERIFY(p.page->inspectorShown());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(second && third && live() == same);
        QVERIFY(!second->row().selected);
        QVERIFY(third->row().selected);

        // A cat far out of view: its row is built where the list slides to, in its middle.
        p.page->select(2600);
        // The target row does not exist while the list is still at the top, so until it is built
        // the distance is the large value and the wait goes on.
        auto offCentre = [&](qint64 id) {
            QScrollArea *area = live();
            QWidget *row = rowOf(id);
            return row && area ? row->mapTo(area->viewport(), row->rect().center()).y() -
                                     area->viewport()->height() / 2
                               : 100000;
        };
        QTRY_VERIFY2(qAbs(offCentre(2600)) <= 2, qPrintable(QString::number(offCentre(2600))));
        QVERIFY(rowOf(2600)->row().selected);
    }

    // While a row's drag runs its own loop, the page rebuilds nothing (the dragged row must
    // live) and the drop's move waits for the drag's end.
    void dropWaitsForTheDragsEnd()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        f.server.on("POST", "/api/admin/cats/room", Answer::json(obj("{\"rooms\": []}")));
        // The list builds its rows as it shows them, a turn after the answer.
        QPointer<QWidget> row;
        // Held through a QPointer so that the test can tell when the row is destroyed: not during
        // the drag, but soon after its end.
        QTRY_VERIFY((row = p.page->findChild<QWidget *>(QStringLiteral("tx-cat-2"))));
        // Called by hand in place of a real drag, to put the page in the state it has while the
        // drag's loop runs.
        p.page->dragStarted();
        QMimeData mime;
        mime.setData(QString::fromLatin1(TxRoomPage::kCatIdsMime), "[2]");
        QWidget *other = p.page->findChild<QWidget *>(QStringLiteral("tx-room-32"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(other, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(other, &drop);
        p.page->togglePick(1); // a change that redraws, deferred
        // Several turns of the loop give a redraw or a request that was wrongly let through the
        // chance to happen before the checks.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(row);
        QCOMPARE(f.server.count("POST", "/api/admin/cats/room"), 0);
        p.page->dragEnded();
        // The end of the drag starts the waiting move at once: B has left the list before the
        // event loop turns, and the request follows.
        QCOMPARE(p.names(), (QStringList{"A", "C"}));
        QTRY_COMPARE(f.server.count("POST", "/api/admin/cats/room"), 1);
        // The held-back redraw now takes place, and the old row goes with it.
        QTRY_VERIFY(!row);
    }

    // The owner: the operator's name alone while the shop lists no staff; else a menu of the
    // members, the current one in semi-bold, a choice taking the first member of that id.
    void ownerPicker()
    {
        BackendFixture f;
        {
            Page p(f);
            QTRY_VERIFY(p.desk->members());
            // The returned widget belongs to the caller, so it is kept in a unique_ptr and does
            // not outlive the page.
            std::unique_ptr<QWidget> alone(p.page->ownerPicker());
            QCOMPARE(alone->objectName(), QStringLiteral("tx-owner-label"));
            QCOMPARE(alone->accessibleName(), QStringLiteral("我"));
        }
        Page p(f);
        // The list holds id 7 twice on purpose, as "小王" and later as "重名", to show which of the
        // two a choice resolves to.
        f.server.on(
            "GET", "/api/admin/structure/members",
            Answer::json(
                obj("{\"list\": [{\"admin_id\": 7, \"nickname\": \"小王\"},"
                    " {\"admin_id\": 9, \"name\": \"老李\"}, {\"admin_id\": 7, \"nickname\": \"重名\"}]}")));
        QTRY_VERIFY(p.desk->members() && p.desk->members()->size() == 3);
        std::unique_ptr<QWidget> w(p.page->ownerPicker());
        auto *picker = qobject_cast<TxOwnerPicker *>(w.get());
        QVERIFY(picker);
        QCOMPARE(picker->objectName(), QStringLiteral("tx-owner"));
        QCOMPARE(picker->toolTip().contains(QStringLiteral("换负责人")), true);
        QMenu *menu = picker->openMenu();
        QStringList lines;
        for (QAction *a : menu->actions())
            lines.append(a->text());
        // A line shows the nickname, or the name for a member without one, as "老李". Both entries
        // with id 7 stay in the menu.
        QCOMPARE(lines, (QStringList{"小王", "老李", "重名"}));
        for (QAction *a : menu->actions())
            QCOMPARE(menu->actionGeometry(a).height(), 32);
        // Chooses the third line, "重名" with id 7. The owner becomes the first member with that id,
        // so the name that appears is "小王".
        menu->actions().at(2)->trigger();
        QCOMPARE(p.page->owner(), (std::optional<TxMember>{TxMember{7, QStringLiteral("小王")}}));
        QCOMPARE(p.page->ownerLabel(), QStringLiteral("小王"));
        menu->close();

        // Builds a new picker, since the semi-bold line depends on who is the owner when the menu
        // is made.
        std::unique_ptr<QWidget> again(p.page->ownerPicker());
        QMenu *next = qobject_cast<TxOwnerPicker *>(again.get())->openMenu();
        QVERIFY(next->actions().at(0)->font().weight() >= QFont::DemiBold);
        QVERIFY(next->actions().at(1)->font().weight() < QFont::DemiBold);
        next->close();
    }

    void keys()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        key(p.page, Qt::Key_J);
        QCOMPARE(p.page->selected(), 2);
        // From B the first repeat goes to C; the second finds no further cat and the selection
        // stays there, without wrapping round to A.
        key(p.page, Qt::Key_J, {}, true); // held keys step on
        key(p.page, Qt::Key_J, {}, true);
        QCOMPARE(p.page->selected(), 3); // stops at the last
        key(p.page, Qt::Key_K);
        QCOMPARE(p.page->selected(), 2);
        // With Ctrl held the key is not a list step, so the selection stays on 2.
        key(p.page, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(p.page->selected(), 2);
        key(p.page, Qt::Key_Space);
        // Space toggles, so acting on the repeat would take the pick away again and leave the list
        // empty.
        key(p.page, Qt::Key_Space, {}, true); // a held space picks once
        QCOMPARE(p.page->picks(), (QList<qint64>{2}));
        key(p.page, Qt::Key_Escape);
        QVERIFY(p.page->picks().isEmpty());
    }

    // The keys work as soon as the page shows: it takes the focus from wherever it was (the
    // rail's button that opened it), so J steps on without a click into the list.
    void keysWorkFromTheFirstShow()
    {
        BackendFixture f;
        Shop shop(f);
        // Keyboard focus needs an active window, so this one asks to be activated; tests that send
        // events straight to the page can do without.
        OverlayWindow win{WindowSetup{.size = QSize(1200, 700), .activate = true}};
        // A field that takes text: if the page did not claim the focus, the J would be typed here,
        // and the check that it stayed empty would tell.
        auto *elsewhere = new QLineEdit(&win.w);
        elsewhere->show();
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        auto *desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        auto *page = new TxRoomPage(desk, &win.w);
        page->resize(1200, 700);
        page->show();
        QTRY_COMPARE(page->selected(), std::optional<qint64>(1));
        QTRY_VERIFY(page->hasFocus());
        // Sent to whatever widget has the focus, as the platform would do, and not to the page
        // directly.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_J);
        QCOMPARE(page->selected(), std::optional<qint64>(2));
        QVERIFY(elsewhere->text().isEmpty());
        delete page;
        delete desk;
    }

    // Below 980 px the inspector is a drawer over the list's right edge, opened by a
    // tapped row and closed by Escape; from 980 on it is the right column.
    void inspectorDrawer_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("760") << 760 << true;
        // 979 and 980 stand on the two sides of the switch, so a limit that is off by one fails in
        // one of the rows.
        QTest::newRow("979") << 979 << true;
        QTest::newRow("980") << 980 << false;
        QTest::newRow("1200") << 1200 << false;
    }
    void inspectorDrawer()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        BackendFixture f;
        Page p(f);
        // The window is resized along with the page, so that the page is not cut off by a window
        // of another width.
        p.win.w.resize(width, 700);
        p.page->resize(width, 700);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        QWidget *host = p.page->inspectorHost();
        QWidget *shadow = p.page->drawerShadow();
        QWidget *list = p.page->findChild<QWidget *>(QStringLiteral("tx-list-column"));
        const int rooms = width < 760 ? 168 : 200;
        // The inspector's place is the same in both layouts, at the right edge over the full
        // height. With the 380 px checked above, that starts at x 380 for a width of 760 and at
        // 820 for 1200.
        const QRect right(width - TxRoomPage::kInspectorWidth, 0, TxRoomPage::kInspectorWidth, 700);
        QCOMPARE(p.page->inspectorDocked(), !narrow);
        QTRY_COMPARE(host->isVisible(), !narrow);
        // The docked inspector takes its width from the list, the drawer does not: 980 leaves 980
        // - 200 - 380 = 400, while 979 leaves 779.
        QTRY_COMPARE(list->width(), width - rooms - (narrow ? 0 : TxRoomPage::kInspectorWidth));

        QWidget *row = nullptr;
        QTRY_VERIFY((row = p.page->findChild<QWidget *>(QStringLiteral("tx-cat-2"))) && row->isVisible());
        // The middle of the row, away from the leading square, so the tap selects the cat instead
        // of picking it.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
        QTRY_COMPARE(p.page->selected(), 2);
        QVERIFY(p.page->inspectorShown());
        QTRY_VERIFY(host->isVisible());
        QCOMPARE(host->geometry(), right);
        // The drawer lies over the list, which keeps its width, and casts its shadow on it.
        QCOMPARE(list->width(), width - rooms - (narrow ? 0 : TxRoomPage::kInspectorWidth));
        QCOMPARE(shadow->isVisible(), narrow);
        if (narrow) {
            // QRect::right() is the last column inside the rectangle, so the shadow ends on the
            // pixel just before the drawer begins.
            QCOMPARE(shadow->geometry().right(), right.left() - 1);
            QCOMPARE(shadow->height(), 700);
            // childAt() gives the topmost child at that point, which proves that the drawer lies
            // in front of the list and not merely at the same place.
            QWidget *top = p.page->childAt(right.center());
            QVERIFY(top == host || host->isAncestorOf(top));
        }

        key(p.page, Qt::Key_Escape);
        // No cat is picked here, so Escape goes to the inspector. Docked, the column stays visible
        // while inspectorShown() turns false: the flag and the widget's visibility are separate
        // things.
        QVERIFY(!p.page->inspectorShown());
        QCOMPARE(host->isVisible(), !narrow);
        QVERIFY(!shadow->isVisible());
        if (!narrow) {
            // Put away in the docked layout too: narrowing the page opens no drawer.
            p.win.w.resize(900, 700);
            p.page->resize(900, 700);
            // The layout changes as the page takes its new width. The flag cleared by Escape has
            // to carry over, so the drawer stays closed.
            QTRY_VERIFY(!p.page->inspectorDocked());
            QVERIFY(!host->isVisible());
            QVERIFY(!shadow->isVisible());
        }
        if (narrow) {
            // Enter brings it back for the selected cat; a wider page docks it again.
            key(p.page, Qt::Key_Return);
            QTRY_VERIFY(host->isVisible());
            QCOMPARE(host->geometry(), right);
            p.win.w.resize(1200, 700);
            p.page->resize(1200, 700);
            QTRY_VERIFY(p.page->inspectorDocked());
            QVERIFY(!shadow->isVisible());
            // Back at 1200 the inspector starts at 820, and the list shrinks to 1200 - 200 - 380 =
            // 620.
            QTRY_COMPARE(host->geometry(), QRect(1200 - TxRoomPage::kInspectorWidth, 0, TxRoomPage::kInspectorWidth, 700));
            QTRY_COMPARE(list->width(), 1200 - 200 - TxRoomPage::kInspectorWidth);
        }
    }

    void printRoomCommands()
    {
        BackendFixture f;
        Page p(f);
        QTRY_COMPARE(p.names(), (QStringList{"A", "B", "C"}));
        QStringList opened;
        // Replaces the opening of the print dialog and notes one line per call: the room's name,
        // how many cats came with it and the minimum days, or -1 when there is none.
        TxRoomPage::printRoomOpener() = [&](TxRoomPage *, const QString &room, const QList<TxCat> &cats,
                                            const std::optional<TreatmentRecipe> &, const QMap<qint64, double> &,
                                            int, int, std::optional<int> daysMin) {
            opened.append(room + QStringLiteral(" %1 %2").arg(cats.size()).arg(daysMin.value_or(-1)));
        };
        p.desk->command(TxCommand{QStringLiteral("printRoom"), QStringLiteral("2号房"), {}, {}, {}});
        // The command's "2号房" finds "2 号房" in spite of the missing space. The opener gets one cat,
        // which is D, so the room's own cats were loaded before it was called.
        QTRY_COMPARE(opened, (QStringList{QStringLiteral("2 号房 1 3")}));
        p.desk->command(TxCommand{QStringLiteral("printRoom"), QStringLiteral("未分房"), {}, {}, {}});
        QTRY_COMPARE(opened.size(), 2);
        // A room with no cats still opens its print, with a count of 0.
        QCOMPARE(opened.last(), QStringLiteral("未分房 0 3"));
        p.desk->command(TxCommand{QStringLiteral("printRoom"), QStringLiteral("阁楼"), {}, {}, {}});
        QTRY_VERIFY(toastTexts(p.win).contains(QStringLiteral("没找到「阁楼」这间房")));
        // No cat has id 99 and the command gives no name, so the quotes in the toast stay empty.
        p.desk->command(TxCommand{QStringLiteral("rx"), {}, 99, {}, {}});
        QTRY_VERIFY(toastTexts(p.win).contains(QStringLiteral("没找到「」")));
        p.desk->command(TxCommand{QStringLiteral("rx"), QStringLiteral("D"), {}, {}, {}});
        QTRY_COMPARE(p.page->selected(), 4);
        // The page was on the unassigned cats before. Looking for D by name also opens D's room,
        // selects D and shows the inspector.
        QCOMPARE(p.page->room()->tagId, 32);
        QVERIFY(p.page->inspectorShown());
    }

    void deskViewKeysAndPages()
    {
        BackendFixture f;
        Shop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1200, 700), .wait = WindowSetup::Wait::none});
        auto *view = new TreatmentDeskView(obj("{\"page\": \"plans\", \"t\": 1}"), &win.w);
        QCOMPARE(view->desk()->page(), QStringLiteral("plans"));
        // Pages are built when they are first needed: starting on plans leaves the room page
        // unbuilt.
        QCOMPARE(view->built(), (QSet<QString>{"plans"}));
        int prints = 0;
        int roomPrints = 0;
        // The last callback is what Ctrl P runs while this page is open; here it just counts.
        view->desk()->registerPage(QStringLiteral("plans"), [] {}, [&] { ++prints; });
        QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(view->handleKey(&ctrlP));
        QKeyEvent held(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QString(), true);
        // The repeat of a held Ctrl P is refused, so keeping the keys down prints once.
        QVERIFY(!view->handleKey(&held));
        QCOMPARE(prints, 1);
        QKeyEvent shiftP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!view->handleKey(&shiftP)); // no room print on the plans page
        // The same "t" and "page" change nothing; a new "t" applies.
        view->setParams(obj("{\"page\": \"plans\", \"t\": 1, \"rx\": \"A\"}"));
        QVERIFY(!view->desk()->pending());
        // Set before the command arrives, since the room page calls the opener as soon as it can
        // act on it.
        TxRoomPage::printRoomOpener() = [&](TxRoomPage *, const QString &, const QList<TxCat> &,
                                            const std::optional<TreatmentRecipe> &, const QMap<qint64, double> &,
                                            int, int, std::optional<int>) { ++roomPrints; };
        view->setParams(obj("{\"page\": \"plans\", \"t\": 2, \"printRoom\": \"1 号房\"}"));
        // The parameters still name the plans page, but a print command for a room leads to the
        // room page, which is built for it.
        QCOMPARE(view->desk()->page(), QStringLiteral("room"));
        QVERIFY(view->built().contains(QStringLiteral("room")));
        auto *room = qobject_cast<TxRoomPage *>(view->pageWidget(QStringLiteral("room")));
        QVERIFY(room);
        QTRY_COMPARE(roomPrints, 1); // the command opened the room and its print
        QTRY_VERIFY(room->cats().has_value());
        // The same key event that was refused on the plans page is taken here and prints the open
        // room within the call.
        QVERIFY(view->handleKey(&shiftP));
        QCOMPARE(roomPrints, 2);
        // The view goes while its window and the counters still exist, and the shared opener is
        // cleared after it.
        delete view;
        TxRoomPage::printRoomOpener() = nullptr;
    }

    // A window too narrow for the page bar: the pills scroll sideways under the wheel,
    // the page's button stays whole on the right, and a tap still goes to the page.
    void narrowBarScrollsThePills()
    {
        BackendFixture f;
        Shop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(380, 600), .wait = WindowSetup::Wait::none});
        auto *view = new TreatmentDeskView(QJsonObject{}, &win.w);
        view->setGeometry(0, 0, 380, 600);
        view->show();
        // The positions compared below depend on the bar's final layout.
        settle();
        auto *button = view->findChild<QWidget *>(QStringLiteral("tx-new-plan"));
        QVERIFY(button);
        // The button's rectangle in the view's coordinates; containing it whole means that no edge
        // is cut.
        const QRect shown(button->mapTo(view, QPoint(0, 0)), button->size());
        QVERIFY2(view->rect().contains(shown), "the page's button is cut off");
        auto *last = view->findChild<QWidget *>(QStringLiteral("tx-page-recipes"));
        auto *pills = view->findChild<QScrollArea *>(QStringLiteral("tx-page-pills"));
        QVERIFY(last && pills);
        const int before = last->mapTo(view, QPoint(0, 0)).x();
        QVERIFY(before + last->width() > pills->geometry().right()); // out of view at first
        const QPoint at = pills->viewport()->rect().center();
        // The wheel turns vertically, two notches of 120 down, and the pills have to move sideways
        // for it.
        QWheelEvent wheel(at, pills->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(pills->viewport(), &wheel);
        settle();
        const QRect lastShown(last->mapTo(view, QPoint(0, 0)), last->size());
        QVERIFY(lastShown.x() < before);
        // One such turn brings the last pill fully inside the visible strip.
        QVERIFY(lastShown.right() <= pills->geometry().right());
        QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
        QTRY_COMPARE(view->desk()->page(), QStringLiteral("recipes"));
        delete view;
    }
};
MEWSTEAD_TEST(TestTxRoomPage)

class TestTxPrintDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function, and once per data row, so each starts with a
    // new fake printer, an empty call log and default preferences.
    void init()
    {
        TicketPrinter::resetForTests();
        fake = std::make_shared<FakeTicketPrintService>();
        TicketPrinter::setService(fake);
        TxPrintPrefs::resetForTests();
        TxPrinting::setBackendForTests(nullptr);
    }
    // Runs after a failed test as well, so no fake printer or changed preference stays behind for
    // other test classes.
    void cleanup()
    {
        TicketPrinter::resetForTests();
        TxPrintPrefs::resetForTests();
    }

    // A (plan 1), B (plan 2), C (plan 1): two ticket requests, plan 1 with A and C.
    void medTicketsByPlan()
    {
        BackendFixture f;
        Shop shop(f);
        // The pattern also covers "/1/ticket". The part matched by the star starts with the plan's
        // id, so "1/ticket" answers with plan_id 1.
        f.server.on("GET", "/api/admin/treatments/*", [](const RecordedRequest &r) {
            return Answer::json(QJsonObject{{"plan_id", r.rest.section('/', 0, 0).toLongLong()},
                                            {"title", "阿莫"},
                                            {"start_on", "2025-03-20"},
                                            {"days", 2},
                                            {"cats", QJsonArray{QJsonObject{{"cat_id", 1}, {"name", "A"}}}}});
        });
        TxDesk desk;
        await(desk.loadRooms());
        // The dialog takes the cats as a plain list, so they are fetched through the repository
        // without a room page.
        const QList<TxCat> cats = await(ApiTxRepo::instance().roomCats(31));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 760), .wait = WindowSetup::Wait::none});
        auto task = showTxPrintRoomDialog(&win.w, TxPrintRoomInput{&desk, QStringLiteral("1 号房"), cats, {}, {}, 7, 2, {}});
        QTRY_VERIFY(win.inRoute<TxPrintRoomDialog>());
        TxPrintRoomDialog *dialog = win.inRoute<TxPrintRoomDialog>();
        QTRY_COMPARE(f.server.requestsTo("/api/admin/treatments/1/ticket").size() +
                         f.server.requestsTo("/api/admin/treatments/2/ticket").size(),
                     2);
        const auto tickets = f.server.requests();
        QStringList asked;
        // Walks the requests in the order they came and keeps those for tickets. Splitting
        // "/api/admin/treatments/1/ticket" at the slashes gives an empty part first, so the plan's
        // id is part 4.
        for (const RecordedRequest &r : tickets)
            if (r.path.endsWith(u"/ticket"))
                asked.append(r.path.section('/', 4, 4) + u'=' + r.queryValue(QStringLiteral("cat_ids")));
        // A and C share plan 1 and so share one request, "1=1,3", at A's place in the list; B's
        // plan follows.
        QCOMPARE(asked, (QStringList{"1=1,3", "2=2"}));

        // Ctrl P twice prints once.
        QTRY_VERIFY(dialog->findChild<TxTicketThumb *>());
        // The dialog's shortcuts are handled by this inner widget, so the keys are sent to it and
        // not to the dialog.
        QWidget *keys = dialog->findChild<TxDialogKeys *>();
        fake->holdCalls(); // the first print waits at the printer picker while Ctrl P comes again
        key(keys, Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(fake->calls.filter(QStringLiteral("pick")).size(), 1);
        key(keys, Qt::Key_P, Qt::ControlModifier);
        fake->releaseCalls();
        QTRY_VERIFY(fake->calls.filter(QStringLiteral("dialog")).size() + fake->calls.filter(QStringLiteral("direct")).size() +
                        fake->calls.filter(QStringLiteral("pick")).size() >=
                    1);
        // A finished print closes the dialog; the log is read after that, when no second print can
        // still be on its way.
        QTRY_VERIFY(!win.route());
        QCOMPARE(fake->calls.filter(QStringLiteral("pick")).size(), 1);
        // The one print went through the picker and then the system dialog, each a single time.
        QCOMPARE(fake->calls.filter(QStringLiteral("dialog")).size(), 1);
        await(std::move(task));
    }

    void nothingToPrint()
    {
        BackendFixture f;
        Shop shop(f);
        TxDesk desk;
        // Room 32 holds D alone, who has no plan, so the default scope "med" finds no ticket to
        // make.
        const QList<TxCat> cats = await(ApiTxRepo::instance().roomCats(32));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 760), .wait = WindowSetup::Wait::none});
        auto task = showTxPrintRoomDialog(&win.w, TxPrintRoomInput{&desk, QStringLiteral("2 号房"), cats, {}, {}, 7, 2, {}});
        QTRY_VERIFY(win.inRoute<TxPrintRoomDialog>());
        TxPrintRoomDialog *dialog = win.inRoute<TxPrintRoomDialog>();
        QCOMPARE(dialog->scope(), QStringLiteral("med"));
        QTRY_VERIFY(dialog->findChild<QWidget *>(QStringLiteral("tx-preview-none")));
        key(dialog->findChild<TxDialogKeys *>(), Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(toastTexts(win).contains(QStringLiteral("2 号房 · 没有能出的票")));
        // Nothing was printed, so the dialog stays open and the printer was not asked at all. The
        // test has to close it for the task to end.
        QVERIFY(win.route());
        QVERIFY(fake->calls.isEmpty());
        win.route()->pop();
        await(std::move(task));
    }

    // Clearing the closing sentence and pressing "完成" sends it as null.
    void clearedTailSendsNull()
    {
        BackendFixture f;
        Shop shop(f);
        f.server.on("PUT", "/api/admin/treatment-settings", Answer::json(obj("{\"room_group\": \"房间\"}")));
        f.server.on("GET", "/api/admin/treatment-settings", Answer::json(obj("{\"room_group\": \"房间\"}")));
        TxDesk desk;
        // The answer for the rooms carries the settings too, including the closing sentence "先停"
        // that the dialog shows.
        await(desk.loadRooms());
        OverlayWindow win(WindowSetup{.size = QSize(1200, 760), .wait = WindowSetup::Wait::none});
        auto task = showTxPrintSettingsDialog(&win.w, &desk);
        QTRY_VERIFY(win.inRoute<TxPrintSettingsDialog>());
        TxPrintSettingsDialog *dialog = win.inRoute<TxPrintSettingsDialog>();
        QCOMPARE(dialog->tail(), QStringLiteral("先停"));
        QTRY_VERIFY(!dialog->tagGroups().isEmpty());
        QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("tx-tail"));
        QVERIFY(edit);
        edit->clear();
        // Return in the field finishes the dialog and saves.
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(f.server.count("PUT", "/api/admin/treatment-settings"), 1);
        // Reading a key that was not sent gives Undefined, which differs from Null. The check
        // therefore demands that the key is sent and holds null, not an empty string.
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-settings").last().jsonObject().value("ticket_tail"),
                 QJsonValue(QJsonValue::Null));
        await(std::move(task));
        // The settings had come with the rooms, so the dialog did not fetch them again.
        QCOMPARE(f.server.count("GET", "/api/admin/treatment-settings"), 0);
    }

    // Without the server's settings nothing is saved over them.
    void failedSettingsFetchSavesNothing()
    {
        // No Shop here: both ways to the settings, the rooms answer and the settings' own path,
        // fail with 500.
        BackendFixture f;
        f.server.on("GET", "/api/admin/treatment-settings", Answer::status(500));
        f.server.on("GET", "/api/admin/treatment-rooms", Answer::status(500));
        TxDesk desk;
        OverlayWindow win(WindowSetup{.size = QSize(1200, 760), .wait = WindowSetup::Wait::none});
        auto task = showTxPrintSettingsDialog(&win.w, &desk);
        QTRY_VERIFY(win.inRoute<TxPrintSettingsDialog>());
        TxPrintSettingsDialog *dialog = win.inRoute<TxPrintSettingsDialog>();
        QTRY_VERIFY(dialog->settingsFailed());
        // The dialog falls back to "特征" while it has no settings, and that is no value to write to
        // the server.
        QCOMPARE(dialog->featureChoice(), QStringLiteral("特征"));
        // Both fields are changed so that there is something to save; the count of 0 at the end
        // then shows that it was held back on purpose.
        dialog->chooseFeature(QStringLiteral("项圈"));
        dialog->setTail(QStringLiteral("新的一句"));
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("tx-settings-error")));
        await(dialog->done());
        await(std::move(task));
        QCOMPARE(f.server.count("PUT", "/api/admin/treatment-settings"), 0);
    }

    void testPrintTwicePrintsOnce()
    {
        BackendFixture f;
        Shop shop(f);
        // With asking turned on, a print goes to the system dialog, which is where the fake holds
        // it.
        TxPrintPrefs::setAsk(true);
        TxDesk desk;
        await(desk.loadRooms());
        OverlayWindow win(WindowSetup{.size = QSize(1200, 760), .wait = WindowSetup::Wait::none});
        auto task = showTxPrintSettingsDialog(&win.w, &desk);
        QTRY_VERIFY(win.inRoute<TxPrintSettingsDialog>());
        TxPrintSettingsDialog *dialog = win.inRoute<TxPrintSettingsDialog>();
        // The first print waits at the system dialog while the second press comes.
        fake->holdCalls();
        auto a = dialog->testPrint();
        // The second press may come only once the first is waiting at the dialog; earlier, the two
        // would not overlap.
        QTRY_COMPARE(fake->calls.filter(QStringLiteral("dialog")).size(), 1);
        auto b = dialog->testPrint();
        // The second call returns a task that is already finished, while the first is still
        // waiting.
        QVERIFY(b.isReady());
        fake->releaseCalls();
        await(std::move(a));
        QCOMPARE(fake->calls.filter(QStringLiteral("dialog")).size(), 1);
        QTRY_VERIFY(toastTexts(win).contains(QStringLiteral("试打一张已交给系统打印")));
        // A test print leaves the settings dialog open, so it is closed here to let its task
        // finish.
        win.route()->pop();
        await(std::move(task));
    }

    // Pictures of the room page and the dialogs, for a person to look at.
    // The room page and its two print dialogs in both looks: each dialog stands opaque on the
    // surface colour over a barrier of black at 55 % (dark) or 28 % (light); the ticket
    // thumbnails are white cards on a soft shadow (black at 40 % or 8 %, 6 px down, 18 px blur).
    // Pictures for a person to look at are kept in <build>/treatment_screens.
    void screenshots_data() { addBothLooks(); }
    void screenshots()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        const bool dark = mode == u"dark";
        // Checks the dialog on top of the window. A failing macro leaves just this lambda: the
        // failure is recorded, and the test function goes on after the call.
        const auto txFrame = [dark](DialogRoute *route) {
            QVERIFY(route);
            QWidget *frame = route->view();
            // The helpers return an empty text when all is well and otherwise a description, which
            // becomes the failure message.
            const QString seen = seeThroughText(frame);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QString fill = fillDiffers(frame, AT::surface);
            QVERIFY2(fill.isEmpty(), qPrintable(fill));
            // The point 2, 2 of the route lies outside the dialog's frame, so the barrier alone is
            // read. 55 % of 255 is 140 and 28 % is 71.
            QCOMPARE(drawnColourAt(route, QPoint(2, 2)).name(QColor::HexArgb),
                     QColor(0, 0, 0, dark ? 140 : 71).name(QColor::HexArgb));
        };
        BackendFixture f;
        Shop shop(f);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/treatment_screens");
        QDir().mkpath(dir);
        OverlayWindow win(WindowSetup{.size = QSize(1200, 760), .themed = true, .wait = WindowSetup::Wait::none});
        auto *view = new TreatmentDeskView(QJsonObject{}, &win.w);
        view->resize(1200, 760);
        view->show();
        auto *room = qobject_cast<TxRoomPage *>(view->pageWidget(QStringLiteral("room")));
        QTRY_VERIFY(room && room->cats().has_value());
        // Two picks put the pick boxes and the bar for several cats into the picture.
        room->togglePick(1);
        room->togglePick(3);
        settle();
        win.w.grab().save(dir + u'/' + mode + QStringLiteral("_room_page.png"));
        // A copy of the list, so the dialog's input does not depend on what the page does with its
        // cats later.
        const QList<TxCat> cats = *room->cats();
        auto task = showTxPrintRoomDialog(&win.w, TxPrintRoomInput{view->desk(), QStringLiteral("1 号房"), cats,
                                                                   view->desk()->recipeById(5), {}, 7, 3, 3});
        QTRY_VERIFY(win.inRoute<TxPrintRoomDialog>());
        // With the scope "all" the picture and the thumbnails are not limited to the cats on
        // medicine, which is the default.
        win.inRoute<TxPrintRoomDialog>()->setScope(QStringLiteral("all"));
        settle();
        win.w.grab().save(dir + u'/' + mode + QStringLiteral("_print_room_dialog.png"));
        txFrame(win.route());
        const QList<TxTicketThumb *> thumbs = win.route()->findChildren<TxTicketThumb *>();
        // Without this check the loop would pass with no thumbnail at all.
        QVERIFY(!thumbs.isEmpty());
        for (TxTicketThumb *thumb : thumbs) {
            auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(thumb->graphicsEffect());
            QVERIFY(shadow);
            // Rounded to whole steps, 40 % of 255 is 102 and 8 % is 20.
            QCOMPARE(shadow->color().name(QColor::HexArgb), QColor(0, 0, 0, qRound(255 * (dark ? 0.40 : 0.08))).name(QColor::HexArgb));
            QCOMPARE(shadow->offset(), QPointF(0, 6));
            QCOMPARE(shadow->blurRadius(), 18.0);
        }
        win.route()->pop();
        await(std::move(task));
        auto settings = showTxPrintSettingsDialog(&win.w, view->desk());
        QTRY_VERIFY(win.inRoute<TxPrintSettingsDialog>());
        settle();
        win.w.grab().save(dir + u'/' + mode + QStringLiteral("_print_settings_dialog.png"));
        txFrame(win.route());
        win.route()->pop();
        await(std::move(settings));
        // The view goes before the window that holds it, and after both dialogs have ended, since
        // they use its desk.
        delete view;
        AT::applyMode(QStringLiteral("dark"));
    }

private:
    // Shared with TicketPrinter. The tests keep their own pointer to hold calls back, release them
    // and read the log; init() replaces it for each test.
    std::shared_ptr<FakeTicketPrintService> fake;
};
MEWSTEAD_TEST(TestTxPrintDialogs)
#include "test_tx_room_page.moc"
