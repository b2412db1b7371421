// Clip slots: what a drop of files does, an archive pick, clearing, and the
// focus point at the picture's corners; compose and its poll.
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/features/content/shoot/clip_slot.h"
#include "desktop/features/content/shoot/focus_dialog.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>

using namespace mewstead::test;
using namespace contentshop;

namespace {

// A real drag over the slot and the drop, as the platform sends them.
void dropFiles(QWidget *target, const QStringList &paths)
{
    // Both events hold a bare pointer to this mime data. It can live on the stack because
    // sendEvent returns only after the handlers have run.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPoint at(target->width() / 2, target->height() / 2);
    // The enter has to come before the drop: Qt hands a drop to the widget that accepted the
    // preceding drag enter, not simply to the receiver named in sendEvent.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// The control of that name once it is on screen (slots rebuild their controls after a change).
QWidget *shown(QWidget *root, const char *name)
{
    // The lookup starts afresh on each try, so a control deleted by a rebuild is never kept from
    // an earlier try. After five seconds without success the last lookup is returned as it is:
    // null when there is no such child, or a control that is still hidden. The callers pass it
    // straight on to a click.
    QWidget *w = nullptr;
    (void)QTest::qWaitFor([&] {
        w = root->findChild<QWidget *>(QString::fromLatin1(name));
        return w && w->isVisible();
    }, 5000);
    return w;
}

} // namespace

// Each test builds its own backend, shop and window, in that order, so the window and its board
// are destroyed before the shop and server they talk to. A test with a _data twin runs once per
// row and gets fresh objects for each row.
class TestClipSlots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The enqueued and uploaded columns hold "name|path" entries: videos are expected in the
    // first, images in the second. An empty toast column means that the toast text is not checked,
    // not that no toast may appear.
    void drops_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("where"); // "", "dialog" or "quickdrop"
        QTest::addColumn<QStringList>("enqueued");
        QTest::addColumn<QStringList>("uploaded");
        QTest::addColumn<QString>("toast");
        // Three videos in one drop give one queue entry, the first file, and the toast points to
        // the batch dialog for the others.
        QTest::newRow("three videos") << QStringList{"/in/a.mp4", "/in/b.mov", "/in/c.mkv"} << ""
                                      << QStringList{"a.mp4|/in/a.mp4"} << QStringList{}
                                      << "一个槽位一次收一个;多个视频请用「批量回收」";
        // The picture comes first in the list, yet the video is the one taken: a video anywhere in
        // the drop wins over images, and the image is not uploaded.
        QTest::newRow("video and image") << QStringList{"/in/p.jpg", "/in/a.mp4"} << "" << QStringList{"a.mp4|/in/a.mp4"}
                                         << QStringList{} << "镜 2 已回收";
        // Without a video the first image is uploaded and the second is left alone. The capital
        // PNG also checks that the image suffix is matched without regard to case.
        QTest::newRow("images only") << QStringList{"/in/p.PNG", "/in/q.jpg"} << "" << QStringList{}
                                     << QStringList{"p.PNG|/in/p.PNG"} << "";
        // One unknown suffix and one name with no suffix at all: neither may count as a video or
        // an image, so the drop ends in the hint.
        QTest::newRow("text file") << QStringList{"/in/notes.txt", "/in/noext"} << "" << QStringList{} << QStringList{}
                                   << "放视频直接回收;放图片会走「AI 补镜」生成动态镜";
        QTest::newRow("upper case MOV") << QStringList{"/in/CLIP.MOV"} << "" << QStringList{"CLIP.MOV|/in/CLIP.MOV"}
                                        << QStringList{} << "镜 2 已回收";
        QTest::newRow("under a dialog") << QStringList{"/in/a.mp4"} << "dialog" << QStringList{} << QStringList{} << "";
        QTest::newRow("inside the quick-drop panel") << QStringList{"/in/a.mp4"} << "quickdrop" << QStringList{}
                                                     << QStringList{} << "";
    }
    void drops()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, where);
        QFETCH(QStringList, enqueued);
        QFETCH(QStringList, uploaded);
        QFETCH(QString, toast);
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        // Slots are listed in shot order from index 0, so index 1 is shot 2, the number that the
        // toasts and the shot_no check below expect.
        ClipSlot *slot = board->slots_().at(1);
        // The dialog must be in place before the drop. The event is sent to the slot directly,
        // past any hit testing by position, so the slot itself has to notice that something lies
        // above it.
        if (where == u"dialog") {
            (void)confirmDialog(&win.w, QStringLiteral("别的对话框"));
            QTRY_VERIFY(win.route());
        }
        // The guard is state shared by the whole process, so a rectangle left from elsewhere must
        // not decide this row. In the quickdrop row the panel is then made as large as the window,
        // which puts the middle of the slot inside it.
        QuickDropGuard::reset();
        if (where == u"quickdrop")
            QuickDropGuard::setPanelRect(QRectF(QPointF(0, 0), QSizeF(win.w.size())));
        dropFiles(slot, files);
        // This reset stands before the first check because a failing QVERIFY returns from the
        // function at once and would leave the panel rectangle set for later tests.
        QuickDropGuard::reset();
        // No hover mark may outlive the drop, whether the files were taken or refused; reloads of
        // the board wait while a drag is marked.
        QVERIFY(!board->dragOverShot());
        if (!toast.isEmpty())
            QTRY_VERIFY2(log->shown.contains(toast), qPrintable(log->shown.join(u" / ")));
        if (!uploaded.isEmpty())
            QTRY_VERIFY(win.inRoute<DialogShell>()); // the motion dialog of the AI fill
        // Gives an unwanted upload time to show up. Without the wait, the rows that expect empty
        // lists could pass before the board had acted.
        QTest::qWait(20);
        QCOMPARE(shop.enqueued, enqueued);
        QCOMPARE(shop.uploaded, uploaded);
        if (!enqueued.isEmpty()) {
            // The queue binds the clip to shot 2 of this project.
            QTRY_COMPARE(shop.writes("POST", "/projects/5/clips").size(), 1);
            QCOMPARE(shop.writes("POST", "/projects/5/clips").first().jsonObject().value("shot_no").toInt(), 2);
            // The upload mark of shot 2 has to go away once its clip is bound, or the slot would
            // keep showing an upload in progress.
            QTRY_VERIFY(!board->isUploading(2));
        }
        // Of the rows above, this holds for the text file alone: no cover, nothing uploaded and
        // nothing queued. The hint must then be the one toast shown, not one per refused file.
        if (where.isEmpty() && uploaded.isEmpty() && enqueued.isEmpty())
            QVERIFY(log->shown.size() == 1);
    }

    // A reload while files hover a slot waits for the drag to end: the new frame would
    // take the drag's target away under it.
    void reloadWaitsForTheDrag()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        ClipSlot *slot = board->slots_().at(0);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile("/in/a.mp4")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slot, &enter);
        QCOMPARE(board->dragOverShot(), std::optional<qint64>(1));
        // The count is taken after the board has opened and the drag has begun, so the comparisons
        // below see just the requests that bumpReload causes.
        const int gets = f.server.count("GET", "/api/admin/content/projects/5");
        board->bumpReload();
        QTest::qWait(30);
        QCOMPARE(f.server.count("GET", "/api/admin/content/projects/5"), gets);
        // Compares pointers: the very same slot widget must still be on the board, which shows
        // that the frame was not rebuilt under the drag.
        QVERIFY(board->slots_().contains(slot));
        // Leaving the slot lets the held reload go. Exactly one GET more is expected, so the
        // reload is neither lost nor doubled.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(slot, &leave);
        QTRY_COMPARE(f.server.count("GET", "/api/admin/content/projects/5"), gets + 1);
    }

    // A finished clip upload reloads its own project's board only, also a board kept behind
    // another view of the stage.
    void uploadDoneReloadsOnlyItsProject_data()
    {
        QTest::addColumn<bool>("keptBehind");
        QTest::newRow("shown") << false;
        QTest::newRow("kept behind") << true;
    }
    void uploadDoneReloadsOnlyItsProject()
    {
        QFETCH(bool, keptBehind);
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        if (keptBehind)
            board->hide();
        const int before = board->reloadCounter();
        // The upload for project 6 goes in first and the one for the open project 5 second. If the
        // foreign one also caused a reload, the counter would end at before + 2.
        shop.queue->enqueuePrebound(QStringLiteral("x.mp4"), UploadTarget::clip(QStringLiteral("6"), 1),
                                    QStringLiteral("http://cdn.test/x.mp4"));
        shop.queue->enqueuePrebound(QStringLiteral("y.mp4"), UploadTarget::clip(QStringLiteral("5"), 1),
                                    QStringLiteral("http://cdn.test/y.mp4"));
        QTRY_COMPARE(board->reloadCounter(), before + 1);
        // The comparison above passes as soon as the counter reaches before + 1. The wait and the
        // second comparison catch a further reload that arrives late.
        QTest::qWait(50);
        QCOMPARE(board->reloadCounter(), before + 1);
    }

    void pickWithoutNamePostsArchive()
    {
        BackendFixture f;
        ContentShop shop(f);
        QStringList titles;
        // Replaces the media picker with one that answers at once with a URL, no second value and
        // an empty name, so no picker window has to be operated. The titles are recorded to check
        // which shot the board asked for.
        ShootSeams::instance().pickMedia = [&titles](QWidget *, MediaKind, QString title)
            -> QCoro::Task<std::optional<MediaPick>> {
            titles << title;
            co_return MediaPick{QStringLiteral("http://cdn.test/cat.mp4"), std::nullopt, QString()};
        };
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        auto *log = new ToastLog(win.host()->toastLayer());
        const int before = board->reloadCounter();
        win.clickOn(board->slots_().at(0)->findChild<QWidget *>("slotUpload"));
        QTRY_COMPARE(shop.writes("POST", "/clips").size(), 1);
        QCOMPARE(titles, QStringList{"镜 1 · 选择视频"});
        // The whole object is compared, so a pick with an empty name must not add a name or any
        // other field to the request.
        QCOMPARE(shop.writes("POST", "/clips").first().jsonObject(),
                 (QJsonObject{{"shot_no", 1}, {"raw_url", "http://cdn.test/cat.mp4"}, {"source", "archive"}}));
        QTRY_VERIFY(log->shown.contains(u"镜 1 已回收"_qs));
        QTRY_VERIFY(board->reloadCounter() > before);
        QTest::qWait(30);
        QCOMPARE(f.server.count("POST", "/api/agent/content/analyze-clip"), 0); // no snapshot, no analysis
    }

    void clearAndItsFailure()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots({}, "[{\"id\":41,\"shot_no\":1,\"raw_url\":\"http://v/1.mp4\"}]");
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        auto *log = new ToastLog(win.host()->toastLayer());
        win.clickOn(board->slots_().at(0)->findChild<QWidget *>("slotClear"));
        QTRY_COMPARE(f.server.count("DELETE", "/api/admin/content/clips/41"), 1);
        // The failing answer is installed only after the first DELETE has been counted, so the
        // click above still gets the normal answer. The second removal calls the board directly
        // and does not depend on the slot still having its clear button.
        f.server.on("DELETE", "/api/admin/content/*", Answer::json(QJsonObject{{"error", "不在了"}}, 404));
        auto clearing = board->clearClip(41);
        // A count of exactly one also shows that the successful removal before it raised no toast
        // of its own.
        QTRY_VERIFY(log->shown.size() == 1);
        QCOMPARE(log->shown.first(), QStringLiteral("删除失败:不在了"));
    }

    // The play button opens the player titled by the shot, an AI clip marked as such.
    void playTitledByTheShot()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots({}, "[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://v/1.mp4\"},"
                                      "{\"id\":2,\"shot_no\":2,\"raw_url\":\"http://v/2.mp4\",\"source\":\"i2v\"}]");
        QStringList played;
        auto &hook = MediaHooks::instance().videoPlayer;
        const auto kept = hook;
        hook = [&played](QWidget *, QString url, qint64 catId, QString title) -> QCoro::Task<> {
            played << url + u'|' + QString::number(catId) + u'|' + title;
            co_return;
        };
        // The hook is process-wide and the replacement refers to the local list, so the old one
        // must come back even when a check returns early. The guard is declared after the list and
        // therefore runs before the list is destroyed.
        const auto restore = qScopeGuard([&hook, kept] { hook = kept; });
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        win.clickOn(board->slots_().at(0)->findChild<QWidget *>("slotPlay"));
        win.clickOn(board->slots_().at(1)->findChild<QWidget *>("slotPlay"));
        QCOMPARE(played, (QStringList{"http://v/1.mp4|0|镜 1", "http://v/2.mp4|0|镜 2 · AI 补镜"}));
    }

    void focusCorners_data()
    {
        QTest::addColumn<bool>("farCorner");
        QTest::newRow("top left") << false;
        QTest::newRow("bottom right") << true;
    }
    void focusCorners()
    {
        QFETCH(bool, farCorner);
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots({}, "[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://v/1.mp4\"}]");
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, "5");
        win.clickOn(board->slots_().at(0)->findChild<QWidget *>("slotFocus"));
        QTRY_VERIFY(win.inRoute<FocusPicture>());
        FocusPicture *pic = win.inRoute<FocusPicture>();
        QTRY_VERIFY(pic->isVisible() && pic->width() > 0);
        // QTest takes the point (0, 0) for "the middle": send the press itself.
        const QPointF corner = farCorner ? QPointF(pic->width(), pic->height()) : QPointF(0, 0);
        QMouseEvent press(QEvent::MouseButtonPress, corner, pic->mapToGlobal(corner), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(pic, &press);
        // A point outside the picture is clamped to its edges: x = -10 gives 0, and y = height +
        // 10 gives 1 instead of a value slightly above it.
        QCOMPARE(pic->pointAt(QPointF(-10, pic->height() + 10)), QPointF(0, 1));
        QTRY_VERIFY(win.route()->view()->findChild<QWidget *>("focusLock")->isVisible());
        win.clickOn(win.route()->view()->findChild<QWidget *>("focusLock"));
        QTRY_VERIFY(board->editor()->doc().shotOf(1)->focus.has_value());
        // The focus is stored as fractions of the picture, not as pixels. A press at (width,
        // height) gives 1, 1 and one at the origin gives 0, 0, so both ends of the range can be
        // reached.
        const EdlFocus expected = farCorner ? EdlFocus{1, 1} : EdlFocus{0, 0};
        QCOMPARE(*board->editor()->doc().shotOf(1)->focus, expected);
        QTRY_COMPARE(win.routes().size(), 0);

        // × keeps the point; "满幅 · 模糊填充" removes it.
        win.clickOn(shown(board->slots_().at(0), "slotFocus"));
        // Waits for the new dialog before looking inside it: shown() is given the route itself as
        // its root, which would be null until then.
        QTRY_VERIFY(win.route());
        win.clickOn(shown(win.route(), "focusClose"));
        QTRY_COMPARE(win.routes().size(), 0);
        QVERIFY(board->editor()->doc().shotOf(1)->focus.has_value());
        win.clickOn(shown(board->slots_().at(0), "slotFocus"));
        QTRY_VERIFY(win.route());
        win.clickOn(shown(win.route(), "focusClear"));
        QTRY_VERIFY(!board->editor()->doc().shotOf(1)->focus.has_value());
    }
};
MEWSTEAD_TEST(TestClipSlots)

class TestCompose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The config asks for a recorded voiceover but has no voiceover_url. The board must stop
    // before any compose request and must not begin to poll, since no composition would be running
    // to follow.
    void voiceoverWithoutRecordingSendsNothing()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots("{\"voice_mode\":\"voiceover\"}");
        OverlayWindow win;
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        auto composing = board->compose();
        QTRY_VERIFY(log->shown.contains(u"录旁白模式还没有旁白音频 — 先上传一段"_qs));
        QTest::qWait(20);
        QVERIFY(shop.writes("POST", "/compose").isEmpty());
        QVERIFY(!board->polling());
    }

    // Pending edits go out before the compose request, whose body is the config as stored.
    void pendingEditsBeforeComposeThenPoll()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots("{\"voice_mode\":\"voiceover\",\"voiceover_url\":\"http://a/v.m4a\",\"voiceover_offset\":2}");
        OverlayWindow win;
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        // The two edits belong to different documents: the line goes out with the script, the
        // caption with the compose config. That is why two separate PUT requests are expected
        // before the compose request.
        board->editor()->apply(SetSay(1, QStringLiteral("新台词")));
        board->editor()->apply(SetCaption(QStringLiteral("bar")));
        QByteArray statuses[] = {"composing", "composing", "done"};
        int served = 0;
        bool polledWhilePolling = false; // a reload after the compose came while the board said it polls
        f.server.on("GET", "/api/admin/content/projects/*", [&](const RecordedRequest &) {
            const bool composed = !shop.writes("POST", "/compose").isEmpty();
            if (composed)
                polledWhilePolling = polledWhilePolling || board->polling();
            // Until the compose request has arrived, reloads see "shooting". After it they get
            // "composing", "composing", "done", and qMin keeps the index at 2, so any later reload
            // gets "done" again instead of reading past the array.
            const QByteArray status = composed ? statuses[qMin(served++, 2)] : QByteArray("shooting");
            return Answer::bytes(threeShots("{\"voice_mode\":\"voiceover\",\"voiceover_url\":\"http://a/v.m4a\"}", "[]", status),
                                 "application/json");
        });
        auto composing = board->compose();
        QTRY_COMPARE(shop.writes("POST", "/compose").size(), 1);
        // Reads come at times of their own, so they are left out. Among the three writes the two
        // PUTs may arrive in either order, but compose must be last, or the service would compose
        // from the state before the edits.
        QList<QByteArray> order;
        for (const RecordedRequest &r : f.server.requests())
            if (r.method != "GET")
                order << r.method + ' ' + r.path.section(u'/', -1).toUtf8();
        QCOMPARE(order.last(), QByteArray("POST compose"));
        QCOMPARE(order.size(), 3);
        QVERIFY(order.contains("PUT script") && order.contains("PUT compose-config"));
        // Compared byte by byte, so key order and number format count too: the offset loaded as 2
        // is sent as 2.0. The caption and the offset do not occur in the answers of the handler
        // above; they come from the edit and from the project as first loaded.
        QCOMPARE(shop.writes("POST", "/compose").first().body,
                 QByteArray("{\"caption\":\"bar\",\"voice_mode\":\"voiceover\",\"voiceover_url\":\"http://a/v.m4a\","
                            "\"voiceover_offset\":2.0}"));
        QTRY_VERIFY(log->shown.contains(u"开始成片 · 剪辑师排片中(字幕/声音/画面)"_qs));
        // The three answers can all come while the toast is awaited (a slow machine): the board's
        // polling is read as each reload arrives, not after.
        QTRY_VERIFY(!board->polling());
        QVERIFY(polledWhilePolling);
        // The third answer is the first "done", so at least three reloads are needed for the poll
        // to have ended on the status rather than for some other reason.
        QVERIFY(served >= 3);
        // Ticks already on their way still reload once each; then nothing more comes, where
        // a poll that went on would ask every 20 ms.
        int seen = -1;
        // Measures the time since the request count last changed. Starting seen at -1 makes the
        // first pass restart the clock. The wait succeeds after more than 300 ms of silence, some
        // fifteen ticks of a 20 ms poll, and fails if that silence does not come within five
        // seconds.
        QElapsedTimer quiet;
        quiet.start();
        QVERIFY(QTest::qWaitFor([&] {
            if (f.server.count() != seen) {
                seen = f.server.count();
                quiet.restart();
            }
            return quiet.elapsed() > 300;
        }, 5000));
    }

    // A refused compose shows the error text of the answer exactly as sent, with no prefix, unlike
    // a failed clip removal. The board must not be polling afterwards.
    void failedComposeShowsTheServiceText()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win;
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        f.server.on("POST", "/api/admin/content/projects/5/compose", Answer::json(QJsonObject{{"error", "镜 3 缺素材"}}, 409));
        auto composing = board->compose();
        QTRY_VERIFY(log->shown.contains(u"镜 3 缺素材"_qs));
        QVERIFY(!board->polling());
    }

    // The review board of a project that is composing follows it by itself.
    void reviewBoardPollsAComposingProject()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots({}, "[]", "composing");
        OverlayWindow win;
        ShootBoard *shoot = shop.open(win, "5");
        // The same composing project opened in the default mode is the counter-case: given time to
        // load, that board must not poll, so the polling below comes from the "review" mode.
        QTest::qWait(30);
        QVERIFY(!shoot->polling());
        ShootBoard *review = shop.open(win, "5", QStringLiteral("review"));
        QTRY_VERIFY(review->polling());
        // Later reloads are answered from this field, so changing it is how the test lets the
        // service finish while the board is still polling.
        shop.project = threeShots({}, "[]", "done");
        QTRY_VERIFY(!review->polling());
    }

    // A poll ends on "shooting" too.
    void pollEndsOnShooting()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        shop.project = threeShots({}, "[]", "composing");
        board->startPoll();
        // Waits until several requests have been made, so that the check that follows sees a poll
        // that has kept going on "composing" and not one that was merely started.
        QTRY_VERIFY(f.server.count() >= 3);
        QVERIFY(board->polling());
        shop.project = threeShots({}, "[]", "shooting");
        QTRY_VERIFY(!board->polling());
    }
};
MEWSTEAD_TEST(TestCompose)

#include "test_clip_slots.moc"
