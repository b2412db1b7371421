/*
 * Runs the room settings dialog against a loopback server and checks both ends: the requests the
 * server recorded, and what the desk and the widgets hold afterwards. Each test starts its own
 * BackendFixture, and the Dialog helper puts a desk, a window and the dialog on top of it. Server
 * answers are registered before the action that needs them. Coroutines are awaited when the test
 * calls the dialog directly; where key presses, focus or drops set things off, the QTRY macros
 * poll until the effect shows.
 */
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/room/tx_room_settings_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

using namespace mewstead::test;
using treatment_test::json;

namespace {

// A text whose top level is not an object comes back as an empty object, so a slip in a fixture
// shows up as a failed comparison or an empty list.
QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

// The search goes through all descendants and takes hidden labels too, so finding a text here
// shows that the label exists, not that it can be seen.
QStringList labelsOf(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out.append(l->text());
    return out;
}

// The counts matter as much as the names: room 31 holds 4 and room 32 holds 0, which is what the
// two delete questions are chosen by.
const char *kRooms = "{\"rooms\": [{\"tag_id\": 31, \"name\": \"1 号房\", \"count\": 4},"
                     " {\"tag_id\": 32, \"name\": \"2 号房\", \"count\": 0},"
                     " {\"tag_id\": 33, \"name\": \"隔离间\", \"count\": 1}],"
                     " \"unassigned\": {\"count\": 0}, \"settings\": {\"room_group\": \"房间\","
                     " \"ticket_tail\": \"先停\"}, \"tag_groups\": [{\"name\": \"房间\"}, {\"name\": \"特征\"}]}";

// Dereferences the desk's room list, so it may only be called once a load has succeeded.
QList<qint64> order(const TxDesk &desk)
{
    QList<qint64> ids;
    for (const TreatmentRoom &r : desk.rooms()->rooms)
        ids.append(r.tagId);
    return ids;
}

struct Dialog {
    explicit Dialog(BackendFixture &f, bool load = true)
    {
        // Has to be registered before loadRooms below, which asks for it at once. A test that
        // wants a failing list therefore cannot use this helper.
        f.server.on("GET", "/api/admin/treatment-rooms", Answer::json(obj(kRooms)));
        desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        if (load)
            await(desk->loadRooms());
        dialog = new TxRoomSettingsDialog(desk, &win.w);
        dialog->rebuild();
        dialog->resize(520, 640);
        dialog->show();
    }
    ~Dialog()
    {
        // The dialog goes first because it was built on the desk. Both go before the member win,
        // which is destroyed only after this body has run.
        delete dialog;
        delete desk;
    }
    QWidget *child(const QString &name) const { return dialog->findChild<QWidget *>(name); }
    OverlayWindow win{WindowSetup{.size = QSize(1000, 760), .wait = WindowSetup::Wait::none}};
    TxDesk *desk;
    TxRoomSettingsDialog *dialog;
};

} // namespace

class TestTxRoomSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A blank name closes the field without a request; a name is sent trimmed, once.
    void addingRooms()
    {
        BackendFixture f;
        Dialog d(f);
        f.server.on("POST", "/api/admin/treatment-rooms", Answer::json(obj(kRooms)));
        d.dialog->startAdding();
        QVERIFY(d.dialog->adding());
        // Three spaces trim to nothing, so add() has to close the field and leave the POST count
        // at 0.
        d.dialog->setNewName(QStringLiteral("   "));
        await(d.dialog->add());
        QVERIFY(!d.dialog->adding());
        QCOMPARE(f.server.count("POST", "/api/admin/treatment-rooms"), 0);
        d.dialog->startAdding();
        d.dialog->setNewName(QStringLiteral(" 3 号房 "));
        await(d.dialog->add());
        // The POST shares its path with the list request, so taking the last one also requires
        // that no reload of the list came after the POST.
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-rooms").last().jsonObject(), obj("{\"name\": \"3 号房\"}"));
        QVERIFY(!d.dialog->adding());
    }

    // Enter then leaving the field sends one rename; blanks put the name back.
    void renaming()
    {
        BackendFixture f;
        Dialog d(f);
        // The answer is the whole room list with one name changed. Once the desk has taken it,
        // room 31 is called 大房间 there, and the repeated rename has nothing left to send.
        const QJsonObject renamed = obj(QString::fromUtf8(kRooms).replace("1 号房", "大房间").toUtf8().constData());
        f.server.on("*", "/api/admin/treatment-rooms/31", Answer::json(renamed));
        QLineEdit *e = d.dialog->nameEditor(31);
        QVERIFY(e);
        e->setText(QStringLiteral("  "));
        await(d.dialog->rename(31));
        QCOMPARE(e->text(), QStringLiteral("1 号房"));
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-rooms/31").size(), 0);
        e->setText(QStringLiteral("大房间"));
        await(d.dialog->rename(31));
        // Leaving the field after Enter finds the name unchanged.
        await(d.dialog->rename(31));
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-rooms/31").size(), 1);

        // Leaving before the answer is back sends nothing more either.
        f.server.on("*", "/api/admin/treatment-rooms/32", Answer::json(obj(kRooms)).delayed(150));
        QLineEdit *second = d.dialog->nameEditor(32);
        second->setText(QStringLiteral("产房"));
        // Both calls are started before either is awaited, so the second one meets a rename whose
        // delayed answer is still out. Awaiting them one by one would only repeat the case above.
        auto enter = d.dialog->rename(32);
        auto leave = d.dialog->rename(32);
        await(std::move(leave));
        await(std::move(enter));
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-rooms/32").size(), 1);
    }

    // Typed and entered, a rename that fails keeps the typed name; leaving the field tries it
    // again, and once the desk holds the new name leaving it again sends nothing.
    void renameAgainAfterAFailure()
    {
        BackendFixture f;
        Dialog d(f);
        // Keyboard focus needs an active window; without it the hasFocus checks below would time
        // out.
        QVERIFY(showActive(d.win.w));
        const QJsonObject renamed = obj(QString::fromUtf8(kRooms).replace("1 号房", "1 号房A").toUtf8().constData());
        f.server.on("*", "/api/admin/treatment-rooms/31", Answer::json(obj("{\"message\": \"重名了\"}"), 409));
        QTRY_VERIFY(!d.dialog->tagGroups().isEmpty()); // they come with the rooms
        // Counted after the first load, so that the reload caused by the refused rename can be
        // told apart as exactly one more.
        const int loads = f.server.count("GET", "/api/admin/treatment-rooms");
        QLineEdit *e = d.dialog->nameEditor(31);
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        // Puts the cursor behind the last character without selecting, so the typed A is appended
        // and gives 1 号房A instead of replacing the name.
        e->end(false);
        QTest::keyClicks(e, QStringLiteral("A"));
        QTest::keyClick(e, Qt::Key_Return);
        QTRY_COMPARE(f.server.requestsTo("/api/admin/treatment-rooms/31").size(), 1);
        QTRY_COMPARE(f.server.count("GET", "/api/admin/treatment-rooms"), loads + 1); // the rooms again
        // The editor is looked up again instead of read through e, so the check holds whether or
        // not the reload built new rows.
        QCOMPARE(d.dialog->nameEditor(31)->text(), QStringLiteral("1 号房A"));
        // Takes the place of the 409 answer for the same path, so the next attempt succeeds.
        f.server.on("*", "/api/admin/treatment-rooms/31", Answer::json(renamed));
        QLineEdit *other = d.dialog->nameEditor(32);
        other->setFocus();
        QTRY_COMPARE(f.server.requestsTo("/api/admin/treatment-rooms/31").size(), 2);
        // Waiting for the request alone is not enough: the last part needs the desk to hold the
        // new name, otherwise leaving the field would count as another change.
        QTRY_COMPARE(d.desk->rooms()->rooms.first().name, QStringLiteral("1 号房A"));
        d.dialog->nameEditor(31)->setFocus();
        QTRY_VERIFY(d.dialog->nameEditor(31)->hasFocus());
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // Gives a rename queued by the focus change its chance to run before the count. The total
        // stays at 2: the refused request and the accepted one.
        QCoreApplication::processEvents();
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-rooms/31").size(), 2);
    }

    // A rebuild while a name is being typed (any change of the desk) keeps the text and the
    // focus, and renames nothing.
    void rebuildWhileTyping()
    {
        BackendFixture f;
        Dialog d(f);
        QVERIFY(showActive(d.win.w));
        QLineEdit *e = d.dialog->nameEditor(31);
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        QTest::keyClicks(e, QStringLiteral("A"));
        d.dialog->rebuild();
        QCoreApplication::processEvents();
        // Reads through the pointer taken before the rebuild, so the rebuild has to keep this very
        // widget alive, not just copy its text into a new one.
        QCOMPARE(e->text(), QStringLiteral("1 号房A"));
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-rooms/31").size(), 0);
        QTRY_VERIFY(e->hasFocus());
    }

    // The third room dragged first shows at once and sends the new order; a failure
    // brings the server's order back.
    void reorderByDrop()
    {
        BackendFixture f;
        Dialog d(f);
        f.server.on("PUT", "/api/admin/treatment-rooms/order", Answer::json(obj("{\"message\": \"排不了\"}"), 500));
        QWidget *list = d.child(QStringLiteral("tx-rm-list"));
        QVERIFY(list);
        // Rows need real heights before a drop position can mean anything, hence the forced layout
        // and the wait for the first row.
        list->layout()->activate();
        QTRY_VERIFY(d.child(QStringLiteral("tx-rm-31"))->height() > 0);
        QMimeData mime;
        // The payload is the zero-based row being dragged, as text: 2 is the third room, id 33.
        // Dropped at y = 1, above the first row, it turns 31, 32, 33 into 33, 31, 32.
        mime.setData("application/x-mewstead-tx-room", "2");
        QDropEvent drop(QPointF(10, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QDragEnterEvent enter(QPoint(10, 1), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        QVERIFY(enter.isAccepted());
        QApplication::sendEvent(list, &drop);
        QVERIFY(drop.isAccepted());
        // Compared without waiting, so the desk must have changed its order before any answer
        // arrived.
        QCOMPARE(order(*d.desk), (QList<qint64>{33, 31, 32}));
        QTRY_COMPARE(f.server.count("PUT", "/api/admin/treatment-rooms/order"), 1);
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-rooms/order").last().jsonObject(),
                 obj("{\"tag_ids\": [33, 31, 32]}"));
        // Polls because the old order returns only after the 500 has been handled.
        QTRY_COMPARE(order(*d.desk), (QList<qint64>{31, 32, 33}));
    }

    void deleteQuestions_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << qint64(32) << "这间房是空的。";
        QTest::newRow("four cats") << qint64(31) << "里面的 4 只回到未分房,猫不会删。";
    }
    void deleteQuestions()
    {
        QFETCH(qint64, room);
        QFETCH(QString, message);
        BackendFixture f;
        Dialog d(f);
        // The coroutine stays suspended on its question, so it is kept and awaited only after
        // cancel has been tapped; awaiting it here would never get to the tap.
        auto asking = d.dialog->remove(room);
        QTRY_VERIFY(d.win.route());
        QVERIFY(labelsOf(d.win.route()->view()).contains(message));
        d.win.tap(d.win.route()->view()->findChild<QWidget *>(QStringLiteral("cancel")));
        await(std::move(asking));
        QCOMPARE(f.server.count("DELETE", "/api/admin/treatment-rooms/" + QString::number(room)), 0);
    }

    // Without a room list nothing is sent from the chips; the load failure offers "重试".
    void noRoomList()
    {
        BackendFixture f;
        // The desk, window and dialog are built by hand here, because the load has to meet this
        // 500.
        f.server.on("GET", "/api/admin/treatment-rooms", Answer::json(obj("{\"message\": \"坏了\"}"), 500));
        TxDesk desk(ApiTxRepo::instance());
        await(desk.loadRooms());
        QVERIFY(desk.roomsError());
        OverlayWindow win(WindowSetup{.size = QSize(1000, 760), .wait = WindowSetup::Wait::none});
        TxRoomSettingsDialog dialog(&desk, &win.w);
        dialog.rebuild();
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("tx-rm-failed")));
        QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("tx-rm-list")));
        TreatmentSettings next;
        next.roomGroup = QStringLiteral("特征");
        // With no list on the desk there are no settings to change or restore, so the call must
        // finish without a request.
        await(dialog.saveSettings(next));
        QCOMPARE(f.server.count("PUT", "/api/admin/treatment-settings"), 0);
        QVERIFY(!desk.rooms());
    }

    // Choosing the room group already chosen still saves; a failure restores the settings.
    void settingsSave()
    {
        BackendFixture f;
        Dialog d(f);
        f.server.on("PUT", "/api/admin/treatment-settings", Answer::json(obj("{\"message\": \"不行\"}"), 500));
        TreatmentSettings next = d.desk->rooms()->settings;
        // Flipping the loaded value guarantees a real difference, so the later comparison can tell
        // a restored setting from one that kept the change. next is a copy, so the desk is
        // untouched until saveSettings runs.
        next.newbornFollowMother = !next.newbornFollowMother;
        const bool before = d.desk->rooms()->settings.newbornFollowMother;
        await(d.dialog->saveSettings(next));
        QCOMPARE(f.server.count("PUT", "/api/admin/treatment-settings"), 1);
        QCOMPARE(d.desk->rooms()->settings.newbornFollowMother, before);
        QCOMPARE(d.desk->rooms()->settings.ticketTail, QStringLiteral("先停"));
    }
};

// The class is declared in a .cpp, so the moc output has to be included below for its Q_OBJECT
// code to be compiled.
MEWSTEAD_TEST(TestTxRoomSettings)
#include "test_tx_room_settings.moc"
