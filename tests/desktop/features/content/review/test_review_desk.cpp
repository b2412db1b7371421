// The review desk of a shoot board: its keys, the save chip, the AI highlight,
// the voice list and the stored voice, the AI music job, the publish record's
// body, the caption copy, the whole-film preview's frozen document and box, and
// files from the disk dropped on the timeline.
#include "desktop/features/content/review/creation_timeline.h"
#include "desktop/features/content/review/review_pane.h"
#include "desktop/features/content/shoot/preview_dialog.h"
#include "desktop/features/content/shoot/result_card.h"
#include "desktop/features/content/shoot/review_desk.h"
#include "desktop/features/content/works/work_detail.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/platform/shortcut_text.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/desktop/features/content/review_fakes.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

using namespace mewstead::test;
using namespace contentshop;
using namespace reviewfakes;

namespace {

// Holds one clip for each of shots 1 to 3, with the clip's id equal to its shot number. Only the
// first record carries a duration, so a board opened on this list meets clips with and without a
// known length. The closing bracket must stay the last byte: stepsAndPlayerEpoch cuts it off to
// append a fourth record.
const QByteArray kTwoClips = "[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://clips.test/1.mp4\",\"duration\":3},"
                             "{\"id\":2,\"shot_no\":2,\"raw_url\":\"http://clips.test/2.mp4\"},"
                             "{\"id\":3,\"shot_no\":3,\"raw_url\":\"http://clips.test/3.mp4\"}]";

// The three-shot work in `status` with these clips, a film at its address and a failed last compose.
QByteArray filmedWork(const QByteArray &clips, const QByteArray &status)
{
    QByteArray project = threeShots({}, clips, status);
    // QByteArray::replace changes each "status" key it finds in the text, not just the first. The
    // inserted text ends with the same key, so the value after it still has its name and the JSON
    // stays valid. The error is there whatever the status, which lets composeBanners show that a
    // finished film hides it.
    project.replace("\"status\":", "\"output_url\":\"http://v.test/out.mp4\",\"compose_result\":{\"error\":\"镜 2 素材太短\"},\"status\":");
    return project;
}

// Sends the press straight to the widget, so it needs no keyboard focus in the window. sendEvent
// returns once the handlers have run, so a caller may check the document on the next line. With
// `repeat` set the event looks like a key held down, which undo and Delete must ignore and the
// Shift+arrow steps must obey.
void key(QWidget *to, int k, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    QKeyEvent e(QEvent::KeyPress, k, mods, QString(), repeat);
    QApplication::sendEvent(to, &e);
}

} // namespace

// Most tests build a BackendFixture, then a ContentShop on it, then an OverlayWindow. Locals are
// destroyed in reverse order, so the window and its widgets go first, while the shop and server
// they talk to still exist. Keep that order in a new test. A slot whose name ends in _data fills
// the rows for the slot of the same name without the suffix, which QtTest then runs once per row.
class TestReviewDesk : public QObject {
    Q_OBJECT

    FakeMedia m_media;

    // Puts a fake media opener and an idle driver into the seams the review player uses. A test
    // calls it after building its ContentShop and before opening the board, so that the desk's
    // player is made with the fakes. m_media belongs to the test object, so it is shared by the
    // tests that call this, and the same three clips are added again each time.
    void fakePlayer()
    {
        for (int i = 1; i <= 3; ++i)
            m_media.add(clipUrl(i), 3000);
        ShootSeams::instance().reviewPlayer.open = m_media.opener();
        ShootSeams::instance().reviewPlayer.driver = [] { return std::make_unique<IdleDriver>(); };
        // The base is a loopback address, so a speech request built on it stays on this machine
        // instead of reaching a real service.
        ShootSeams::instance().reviewPlayer.ttsBase = QStringLiteral("http://127.0.0.1:1");
    }

private Q_SLOTS:
    // ⌘Z and ⌘⇧Z once per press; Space without a player is taken; Delete held removes one shot;
    // ⌘Z in a text field is the field's.
    void keys()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        auto *toasts = new ToastLog(win.host()->toastLayer());
        // This board has no fake player and no clips set, and the check below that the desk has no
        // player depends on it. The Space and Left checks test the keys in exactly that state.
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        ReviewDesk *desk = board->desk();
        QVERIFY(desk && board->editor());
        QWidget *scope = board->findChild<QWidget *>(QStringLiteral("reviewDeskKeys"));
        QVERIFY(scope);
        QVERIFY(!desk->player());
        EditorController *ed = board->editor();
        // Two edits of the same line must give two undo steps, not one merged step. Shot 1 goes 早,
        // 一, 二, so the depth is 2. The held Ctrl+Z leaves it at 2, the first real press gives 一,
        // the press with Meta gives 早, and Ctrl+Shift+Z brings 一 back.
        ed->apply(SetSay(1, QStringLiteral("一")));
        ed->apply(SetSay(1, QStringLiteral("二")));
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {});
        QVERIFY(desk->onKey(&space));
        key(scope, Qt::Key_Z, Qt::ControlModifier, true);
        QCOMPARE(ed->undoDepth(), 2);
        key(scope, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ed->doc().shots[0].say, QStringLiteral("一"));
        // The desk must take Meta as well as Ctrl. Qt swaps the two on macOS, where
        // ControlModifier stands for the Command key and MetaModifier for the Control key.
        key(scope, Qt::Key_Z, Qt::MetaModifier);
        QCOMPARE(ed->doc().shots[0].say, QStringLiteral("早"));
        key(scope, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ed->doc().shots[0].say, QStringLiteral("一"));
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, {});
        QVERIFY(!desk->onKey(&left)); // no player: passed on

        // Delete works on the selected shot and clears the selection afterwards, which the check
        // further down confirms. Without that a second press would act on a number that is no
        // longer in the document.
        desk->selection()->set(2);
        key(scope, Qt::Key_Delete);
        QCOMPARE(ed->doc().shots.size(), size_t(2));
        // The hints name the keys of this platform (Ctrl here), never ⌘.
        const QString undoKey = shortcutText(QStringLiteral("Z"));
        // The expected text is built with shortcutText, the same helper the tooltips are compared
        // with, so it follows the platform's key names. The later check that there is no ⌘ in it
        // holds only on a platform where that helper gives none.
        QTRY_VERIFY2(toasts->shown.contains(QStringLiteral("已删除镜 2 · ") + undoKey + QStringLiteral(" 撤销")),
                     qPrintable(toasts->shown.join(u'|')));
        QTRY_VERIFY(board->findChild<QToolButton *>(QStringLiteral("undoButton")));
        QCOMPARE(board->findChild<QToolButton *>(QStringLiteral("undoButton"))->toolTip(),
                 QStringLiteral("撤销 ") + undoKey);
        QCOMPARE(board->findChild<QToolButton *>(QStringLiteral("redoButton"))->toolTip(),
                 QStringLiteral("重做 ") + shortcutText(QStringLiteral("Shift+Z")));
        QVERIFY(!undoKey.contains(u'⌘'));
        QVERIFY(!desk->selection()->value());
        // Shot 1 is selected again so that the held Delete has something to remove. The count
        // staying at 2 then shows that the repeat was ignored, not that nothing was selected.
        // Escape afterwards must be taken by the desk and must clear this selection.
        desk->selection()->set(1);
        key(scope, Qt::Key_Delete, {}, true);
        QCOMPARE(ed->doc().shots.size(), size_t(2));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, {});
        QVERIFY(desk->onKey(&esc));
        QVERIFY(!desk->selection()->value());

        QTextEdit *field = nullptr;
        desk->selection()->set(1);
        // QTRY_VERIFY evaluates its expression anew on each try, so the assignment inside it
        // repeats the search until the panel has built the field. The same pattern is used in the
        // other tests for widgets that appear later.
        QTRY_VERIFY((field = desk->timeline()->findChild<QTextEdit *>(QStringLiteral("panelSay"))) && field->isVisible());
        field->setFocus();
        // The desk gives the key up because a text field has the focus, so the focus must really
        // have arrived before onKey is called. If it had not, the desk would undo a document step
        // and the depth check below would fail.
        QTRY_VERIFY(field->hasFocus());
        const int depth = ed->undoDepth();
        QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        // onKey is called directly, so a false result means the desk leaves the event for the
        // field. The field's own undo is not run here; the unchanged depth shows that the
        // document's history was not touched.
        QVERIFY(!desk->onKey(&undo));
        QCOMPARE(ed->undoDepth(), depth);
    }

    // Shift+arrows stop at the ends of the axis; an upload gives a new pane, a reorder does not.
    void stepsAndPlayerEpoch()
    {
        BackendFixture f;
        ContentShop shop(f);
        fakePlayer();
        shop.project = threeShots({}, kTwoClips);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        ReviewDesk *desk = board->desk();
        QVERIFY(desk->player());
        // Booting is a coroutine. waitFor spins the event loop until it ends, so the steps below
        // act on a player that is ready.
        QCoro::waitFor(desk->player()->ensureBooted());
        QWidget *scope = board->findChild<QWidget *>(QStringLiteral("reviewDeskKeys"));
        key(scope, Qt::Key_Left, Qt::ShiftModifier);
        QTRY_COMPARE(desk->player()->currentShotNo(), std::optional<qint64>(1));
        // Four presses are sent for three shots. From shot 1 the first two reach shot 3, and the
        // other two must stop there and not wrap round. The presses after the first are marked as
        // repeats, so holding the key has to keep stepping: if repeats were ignored, the player
        // would stay on shot 2.
        for (int i = 0; i < 4; ++i) {
            key(scope, Qt::Key_Right, Qt::ShiftModifier, i > 0);
            QTest::qWait(20);
        }
        QTRY_COMPARE(desk->player()->currentShotNo(), std::optional<qint64>(3));
        // The epoch changes when the desk has to build a new player pane, and the pane's object
        // name ends with it. An equal epoch together with an equal pane pointer means the running
        // player was kept.
        const int epoch = desk->playerEpoch();
        ReviewPlayerPane *pane = desk->pane();
        QCOMPARE(pane->objectName(), QStringLiteral("clock") + QString::number(epoch));
        // Moving the first shot to the end changes the document but not the clips. The reload
        // after it makes the board read the work again with the same clip list, and neither step
        // may replace the pane.
        board->editor()->apply(ReorderShot(0, 2));
        ContentShop::reload(board);
        QCOMPARE(desk->playerEpoch(), epoch);
        QCOMPARE(desk->pane(), pane);
        // left(size - 1) drops the closing bracket, then a fourth record and a new bracket are
        // appended, so the array stays valid JSON. The clip belongs to a shot 9, outside the three
        // shots of the script, and the changed clip list still has to raise the epoch by exactly
        // one.
        shop.project = threeShots({}, kTwoClips.left(kTwoClips.size() - 1) + ",{\"id\":4,\"shot_no\":9,\"raw_url\":\"http://clips.test/9.mp4\"}]");
        ContentShop::reload(board);
        QCOMPARE(desk->playerEpoch(), epoch + 1);
        QVERIFY(desk->pane() != pane);
    }

    // Files from the disk dropped on a shot's block: the first video goes to that shot's
    // upload, whatever its case; no video shows the toast; under a dialog or inside the
    // quick-drop panel the timeline leaves the drop alone.
    void filesDroppedOnTheTimeline_data()
    {
        // A row expects one of three outcomes. A name in "enqueued" means an upload and a clip
        // record; a toast alone means the drop was refused with a reason; both empty means the
        // timeline stayed out of it and said nothing.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("where"); // "", "dialog" or "quickdrop"
        QTest::addColumn<QString>("enqueued");
        QTest::addColumn<QString>("toast");
        QTest::newRow("upper case MOV") << QStringList{"CLIP.MOV"} << "" << "CLIP.MOV" << "镜 2 已回收";
        QTest::newRow("two videos") << QStringList{"a.mp4", "b.webm"} << "" << "a.mp4" << "镜 2 已回收";
        QTest::newRow("an image before the video") << QStringList{"p.jpg", "v.mkv"} << "" << "v.mkv" << "镜 2 已回收";
        QTest::newRow("images only") << QStringList{"p.PNG", "q.jpg"} << "" << "" << "请放视频文件";
        QTest::newRow("no extension") << QStringList{"movie"} << "" << "" << "请放视频文件";
        QTest::newRow("under a dialog") << QStringList{"a.mp4"} << "dialog" << "" << "";
        QTest::newRow("inside the quick-drop panel") << QStringList{"a.mp4"} << "quickdrop" << "" << "";
    }
    void filesDroppedOnTheTimeline()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, where);
        QFETCH(QString, enqueued);
        QFETCH(QString, toast);
        QTemporaryDir dir;
        QList<QUrl> urls;
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The bytes are the same in each row and are no real video, so a different outcome
            // between rows of names can come only from the file's extension. The files exist on
            // disk because the drop passes local file addresses.
            file.write("clip");
            urls << QUrl::fromLocalFile(file.fileName());
        }
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860), .activate = true});
        ToastLog log(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        CreationTimeline *timeline = board->desk()->timeline();
        QVERIFY(timeline);
        QWidget *canvas = timeline->canvas();
        // The drop point is computed from the second segment's left edge and width, so the
        // timeline must have laid out its three segments first. A point taken too early could miss
        // shot 2's block.
        QTRY_VERIFY(canvas->isVisible() && timeline->segs().size() == 3);
        const TimelineSeg seg = timeline->segs()[1];
        QCOMPARE(seg.no, 2);
        // The dialog is left unanswered, so it is still open when the drop arrives. The events
        // below go straight to the canvas and skip the window's own routing, so it is the timeline
        // that has to notice the dialog.
        if (where == u"dialog") {
            (void)confirmDialog(&win.w, QStringLiteral("别的对话框"));
            QTRY_VERIFY(win.route());
        }
        // The panel's rectangle is kept in the guard's static state and outlives a row. It is
        // cleared before and after the drop so that one row cannot swallow the next row's files.
        // No check stands between setting and clearing it, because a failing QVERIFY returns at
        // once and would leave the rectangle behind.
        QuickDropGuard::reset();
        if (where == u"quickdrop")
            QuickDropGuard::setPanelRect(QRectF(QPointF(0, 0), QSizeF(win.w.size())));
        QMimeData mime;
        mime.setUrls(urls);
        // This is the middle of shot 2's block: half the segment's width from its left edge, and
        // half a block's height below the top of the lane.
        const QPoint at(int(seg.left + seg.width / 2), int(timeline::kLaneTop + timeline::kBlockH / 2));
        // A drop follows an accepted drag-enter in Qt, so both events are sent in that order with
        // the same data and point. The events hold just a pointer to the mime data, which works
        // here because sendEvent finishes before the local object is destroyed.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &drop);
        QuickDropGuard::reset();
        if (!toast.isEmpty())
            QTRY_VERIFY2(log.shown.contains(toast), qPrintable(log.shown.join(u" / ")));
        // The rows that expect silence have no toast to wait for. This short turn of the event
        // loop gives an unwanted upload or toast time to appear before the checks.
        QTest::qWait(20);
        // The fake shop records an upload as name, bar, path. The whole list is compared, so in
        // the "two videos" row a.mp4 must be there exactly once and b.webm must not have been
        // queued at all.
        QCOMPARE(shop.enqueued, enqueued.isEmpty() ? QStringList{} : QStringList{enqueued + u'|' + dir.filePath(enqueued)});
        if (!enqueued.isEmpty()) {
            // After the upload the clip has to be recorded on the shot under the drop point. The
            // request's shot_no of 2 ties the record to the block that was hit, not to the first
            // shot or to the selected one.
            QTRY_COMPARE(shop.writes("POST", "/projects/5/clips").size(), 1);
            QCOMPARE(shop.writes("POST", "/projects/5/clips").first().jsonObject().value("shot_no").toInt(), 2);
        } else if (toast.isEmpty()) {
            QVERIFY2(log.shown.isEmpty(), qPrintable(log.shown.join(u" / ")));
        }
    }

    void highlight_data()
    {
        // The answer gives seconds, the document keeps whole milliseconds and the toast shows one
        // decimal. So 1.2344 becomes 1234 in the document and 1.2 in the toast. A missing
        // best_start counts as 0, and a missing reason leaves nothing after the dash.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("in");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no best_start") << QByteArray("{\"reason\":\"开头最好\"}") << qint64(0)
                                       << QStringLiteral("AI 选段:从 0.0s 起 — 开头最好");
        // A start 5 ms into the clip is expected as 0, not 5, so a start this close to the
        // beginning means the beginning.
        QTest::newRow("0.005 s") << QByteArray("{\"best_start\":0.005}") << qint64(0) << QStringLiteral("AI 选段:从 0.0s 起 — ");
        QTest::newRow("1.2344 s") << QByteArray("{\"best_start\":1.2344,\"reason\":\"抬头\"}") << qint64(1234)
                                  << QStringLiteral("AI 选段:从 1.2s 起 — 抬头");
    }
    void highlight()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, in);
        QFETCH(QString, toast);
        BackendFixture f;
        ContentShop shop(f);
        fakePlayer();
        shop.project = threeShots({}, kTwoClips);
        f.server.on("POST", "/api/agent/content/highlight", Answer::bytes(answer, "application/json"));
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ToastLog log(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        // The in-point is moved to 700 first, so the rows that expect 0 pass only if the highlight
        // really writes it. With the in-point left at its starting value they could pass without
        // any write.
        board->editor()->apply(SetSrcIn(2, 700));
        QCoro::waitFor(board->desk()->highlightShot(2));
        QCOMPARE(board->editor()->doc().shotOf(2)->srcInMs, in);
        QVERIFY2(log.shown.contains(toast), qPrintable(log.shown.join(u'|')));
        // The request has to describe the shot that was asked about: its planned length, in
        // seconds and not milliseconds, and its intent. Both values are those expected for shot 2.
        const QJsonObject body = f.server.requestsTo("/api/agent/content/highlight").last().jsonObject();
        QCOMPARE(body.value("paper_dur").toDouble(), 2.5);
        QCOMPARE(body.value("intent").toString(), QStringLiteral("伸懒腰"));
    }

    // The stored 101002 gives way to the service's default only in "tts", once the list is in.
    void storedVoiceReconciled()
    {
        BackendFixture f;
        ContentShop shop(f);
        // The list does not contain the work's stored 101002, and its second voice has no name.
        // The desk then shows that voice under its id, as the check on the second entry expects.
        f.server.on("GET", "/api/tts/voices",
                    Answer::json(QJsonObject{{"voices", QJsonArray{QJsonObject{{"id", "101001"}, {"name", "A"}},
                                                                   QJsonObject{{"id", "101004"}}}},
                                             {"default", "101001"}}));
        shop.project = threeShots("{\"voice_mode\":\"sync\",\"tts_voice\":\"101002\"}");
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        ReviewDesk *desk = board->desk();
        // The voices arrive through a request after the board has opened. Waiting for both makes
        // the next check meaningful: in "sync" mode the unlisted voice stays in the document even
        // with the list present.
        QTRY_COMPARE(desk->voices().size(), 2);
        QCOMPARE(desk->voices()[1].second, QStringLiteral("101004"));
        QCOMPARE(board->editor()->doc().ttsVoice, QStringLiteral("101002"));
        win.clickOn(board->findChild<QWidget *>(QStringLiteral("voice_tts")));
        QCOMPARE(board->editor()->doc().voiceMode, QStringLiteral("tts"));
        QCOMPARE(board->editor()->doc().ttsVoice, QStringLiteral("101001"));
        // One undo after the click must bring 101002 back, so the replaced voice has to be part of
        // the same undo step as the click that chose "tts". If it were stored outside the history,
        // undo would leave the merchant with a voice they did not pick.
        board->editor()->undo();
        QCOMPARE(board->editor()->doc().ttsVoice, QStringLiteral("101002"));
    }

    // A long voice name and a long music label are cut with "…" on their chips: the settings
    // panel keeps the width of the column, which does not scroll sideways.
    void longVoiceAndMusicNamesAreCut()
    {
        BackendFixture f;
        ContentShop shop(f);
        const QString longName = QStringLiteral("温柔知性的成熟女声,适合讲述猫咪从出生到离家的每一个成长瞬间,语速稍慢,带一点笑意,"
                                                "录过三百多条猫舍的成长视频,念名字和日龄都不会出错")
                                     .repeated(2);
        f.server.on("GET", "/api/tts/voices",
                    Answer::json(QJsonObject{{"voices", QJsonArray{QJsonObject{{"id", "v1"}, {"name", longName}}}}, {"default", "v1"}}));
        shop.project = threeShots(QJsonDocument(QJsonObject{{"voice_mode", "tts"}, {"tts_voice", "v1"},
                                                            {"bgm_url", "http://127.0.0.1:9/a.mp3"}, {"bgm_label", longName}})
                                      .toJson(QJsonDocument::Compact));
        // The window is narrow on purpose, 760 px against 1280 in most other tests, and the name
        // is doubled, so neither chip could show the whole of it.
        OverlayWindow win(WindowSetup{.size = QSize(760, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        QTRY_COMPARE(board->desk()->voices().size(), 1);
        auto *column = board->findChild<QScrollArea *>(QStringLiteral("reviewColumn"));
        QVERIFY(column);
        for (const char *name : {"ttsVoice_v1", "bgmUpload"}) {
            QWidget *chip = nullptr;
            QTRY_VERIFY((chip = visibleChild<QWidget>(board, QString::fromLatin1(name))));
            QWidget *panel = board->findChild<QWidget *>(QStringLiteral("composeSettings"));
            QVERIFY(panel);
            // The panel's right edge is mapped into the scroll area's viewport, so the comparison
            // is in one coordinate system. An edge beyond the viewport's width would mean that a
            // long name has widened the panel.
            QTRY_VERIFY2(panel->mapTo(column->viewport(), QPoint(panel->width(), 0)).x() <= column->viewport()->width(),
                         qPrintable(QStringLiteral("%1: panel %2 wide in %3").arg(name).arg(panel->width()).arg(column->viewport()->width())));
            QLabel *label = nullptr;
            // The label is found by its full text, so text() must still hold the whole name while
            // the painted line is cut. That is why the ellipsis is looked for in what paintedLine
            // reports and not in text(). The half pixel allows for fractional text widths.
            for (QLabel *l : chip->findChildren<QLabel *>())
                if (l->text().contains(longName))
                    label = l;
            QVERIFY(label);
            const auto [painted, right] = paintedLine(label);
            QVERIFY2(painted.endsWith(u'…') && right <= label->width() + 0.5, qPrintable(painted));
        }
    }

    // Opening the desk on a work with its own caption and voice shows them and writes nothing,
    // though its voice is not among the service's and the persona would pick another caption;
    // a save sends what the merchant changed, the rest as the work held it.
    void openingWritesNothing()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.persona = QStringLiteral("warm");
        f.server.on("GET", "/api/tts/voices",
                    Answer::json(QJsonObject{{"voices", QJsonArray{QJsonObject{{"id", "101001"}, {"name", "A"}},
                                                                   QJsonObject{{"id", "101004"}, {"name", "B"}}}},
                                             {"default", "101001"}}));
        // The mode is already "tts" when the work opens and 101002 is not in the list. Opening
        // must keep it all the same; the change to the default in storedVoiceReconciled comes from
        // a click on the mode.
        shop.project = threeShots("{\"caption\":\"bar\",\"voice_mode\":\"tts\",\"tts_voice\":\"101002\",\"tts_speed\":1.0}");
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        ReviewDesk *desk = board->desk();
        QTRY_COMPARE(desk->voices().size(), 2);
        // Returns false for a control that is missing or hidden, so the QTRY below can keep asking
        // while the desk is still being built. The widget is looked up on each call, because a
        // rebuilt desk would make a kept pointer stale.
        const auto selected = [board](const char *name) {
            QWidget *w = board->findChild<QWidget *>(QString::fromLatin1(name));
            return w && w->isVisible() && w->property("selected").toBool();
        };
        QTRY_VERIFY(selected("caption_bar"));
        QVERIFY(selected("voice_tts"));
        QVERIFY(selected("ttsVoice_101002"));
        QVERIFY(selected("ttsSpeed_1"));
        // The service's list lacks 101002, so this name cannot have come from its answer. The desk
        // must know a label for the stored voice itself and show it as the selected chip.
        QCOMPARE(board->findChild<QWidget *>(QStringLiteral("ttsVoice_101002"))->findChild<QLabel *>()->text(),
                 QStringLiteral("亲切女声"));
        QCOMPARE(board->editor()->undoDepth(), 0);
        QCOMPARE(board->editor()->saveState(), SaveState::clean);
        // Saves wait on the shop's own clock, which moves when the test advances it. In this file
        // 600 and 1000 ms are enough to send a pending save, so after 2000 ms a save started by
        // opening the desk would have been sent.
        shop.timeline.advance(2000);
        // Counts requests of any method but GET under the content path, not just those to
        // compose-config. A write to some other address of the work would therefore fail the test
        // too. Used again at the end, it shows that the one click caused exactly one write.
        const auto writes = [&f] {
            int n = 0;
            for (const RecordedRequest &r : f.server.requests())
                n += r.method != "GET" && r.path.startsWith(u"/api/admin/content/") ? 1 : 0;
            return n;
        };
        QCOMPARE(writes(), 0);

        win.clickOn(board->findChild<QWidget *>(QStringLiteral("caption_stroke")));
        QCOMPARE(board->editor()->doc().captionStyle, QStringLiteral("stroke"));
        shop.timeline.advance(1000);
        QTRY_COMPARE(shop.writes("PUT", "/compose-config").size(), 1);
        // The body is compared as a whole object, so an extra key fails as surely as a lost one.
        // Caption went from bar to stroke; the other three values go back as stored, including the
        // voice that the service does not list.
        QCOMPARE(QJsonDocument::fromJson(shop.writes("PUT", "/compose-config").first().body).object(),
                 QJsonObject({{"caption", "stroke"}, {"voice_mode", "tts"}, {"tts_voice", "101002"}, {"tts_speed", 1.0}}));
        QTRY_COMPARE(board->editor()->saveState(), SaveState::saved);
        QCOMPARE(writes(), 1);
    }

    // A line edited in the review desk reaches the work's detail shown elsewhere (kept on the
    // stage): once the service took the script, the detail reads the work again and its last
    // check shows the new line.
    void theDetailFollowsALineEdited()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots({}, kTwoClips);
        // The fake server plays the service's part: the stored work changes when the script with
        // the new line arrives, so a read before the save still gives 早 and a read after it gives
        // 晚安. The detail can therefore show the new line only by reading again after the save. The
        // pattern also catches other PUTs, which are answered with ok and change nothing.
        f.server.on("PUT", "/api/admin/content/projects/*", [&shop](const RecordedRequest &r) {
            if (r.path.endsWith(u"/script") && r.body.contains("晚安"))
                shop.project.replace("\"早\"", "\"晚安\"");
            return Answer::json(QJsonObject{{"ok", true}});
        });
        // The detail's seams are one shared instance that outlives the test. They start from their
        // defaults here and are put back at the end, after the detail has been deleted, so that
        // later tests do not inherit this override.
        WorkDetailSeams::instance() = WorkDetailSeams{};
        WorkDetailSeams::instance().routable = [](const QString &) { return false; };
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        QPointer<WorkDetail> detail = new WorkDetail(5, &win.w);
        detail->resize(1200, 860);
        detail->show();
        QTRY_COMPARE(detail->panelName(), QStringLiteral("ready"));
        // Looks the field up on each call and gives an empty text when there is none. The detail
        // may rebuild its panel when it reads the work again, and this lets the checks wait
        // through that.
        const auto line = [&detail]() -> QString {
            QLineEdit *e = detail->findChild<QLineEdit *>(QStringLiteral("pfSay:1"));
            return e ? e->text() : QString();
        };
        QTRY_COMPARE(line(), QStringLiteral("早"));
        detail->hide(); // another view's turn on the stage
        // Taken after the detail has loaded and before the board opens. One more read is allowed
        // for the board itself, so the later check asks for more than reads + 1: with a count of 1
        // here, at least 3 are needed, and the third shows a read beyond the opening.
        const int reads = f.server.count("GET", "/api/admin/content/projects/5");

        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        board->editor()->apply(SetSay(1, QStringLiteral("晚安")));
        shop.timeline.advance(600);
        QTRY_COMPARE(shop.writes("PUT", "/script").size(), 1);
        QTRY_VERIFY(f.server.count("GET", "/api/admin/content/projects/5") > reads + 1);
        QTRY_COMPARE(line(), QStringLiteral("晚安"));
        QCOMPARE(detail->panelName(), QStringLiteral("ready"));
        QTRY_COMPARE(board->editor()->saveState(), SaveState::saved);
        delete detail.data();
        WorkDetailSeams::instance() = WorkDetailSeams{};
    }

    // The music job: 45 polls then a time-out; a "done" without an address fails; an unreachable host.
    void musicJob()
    {
        BackendFixture f;
        ContentShop shop(f);
        // Polls come 1 ms apart, so the 45 polls up to the time-out take a moment instead of
        // minutes. The prompt dialog is replaced by a coroutine that answers at once; its text has
        // blanks on both sides, and the request must carry it trimmed.
        ShootSeams::instance().bgmPollMs = 1;
        ShootSeams::instance().askBgmPrompt = [](QWidget *) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral(" 轻快 ");
        };
        f.server.on("POST", "/api/bgm/generate", Answer::json(QJsonObject{{"task_id", "t1"}}));
        f.server.on("GET", "/api/bgm/status/t1", Answer::json(QJsonObject{{"status", "running"}}));
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ToastLog log(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        ReviewDesk *desk = board->desk();
        QCoro::waitFor(desk->generateBgm());
        QCOMPARE(f.server.count("/api/bgm/status/t1"), 45);
        QVERIFY(log.shown.contains(QStringLiteral("AI 生成 BGM 失败:生成超时,稍后重试")));
        QCOMPARE(f.server.requestsTo("/api/bgm/generate").last().jsonObject().value("prompt").toString(), QStringLiteral("轻快"));
        // The flag must fall after a failure as well as after a success. The same desk starts
        // three more jobs below.
        QVERIFY(!desk->musicGenerating());

        // Registering the route again gives the same task a new answer. "done" without an address
        // must count as a failure: the document gets no music, and the success toast must not have
        // been shown at any point so far.
        f.server.on("GET", "/api/bgm/status/t1", Answer::json(QJsonObject{{"status", "done"}}));
        QCoro::waitFor(desk->generateBgm());
        QVERIFY(log.shown.contains(QStringLiteral("AI 生成 BGM 失败:生成失败")));
        QVERIFY(!board->editor()->doc().bgmUrl);
        QVERIFY(!log.shown.contains(QStringLiteral("BGM 已生成,随下次出片生效")));

        // A finished job with an address writes both the address and a label into the document.
        // The two values are optional there, and the earlier failure left the address unset.
        f.server.on("GET", "/api/bgm/status/t1", Answer::json(QJsonObject{{"status", "done"}, {"url", "http://m.test/a.mp3"}}));
        QCoro::waitFor(desk->generateBgm());
        QCOMPARE(board->editor()->doc().bgmUrl, std::optional<QString>(QStringLiteral("http://m.test/a.mp3")));
        QCOMPARE(board->editor()->doc().bgmLabel, std::optional<QString>(QStringLiteral("AI 生成")));

        // With the server stopped the very first request fails, so the toast speaks of the
        // connection and not of a failed generation. This case has to come last, because the
        // server is not started again in this test.
        f.server.stop();
        QCoro::waitFor(desk->generateBgm());
        QTRY_VERIFY(log.shown.contains(
            QStringLiteral("成片服务连不上,请检查网络后重试")));
    }

    // The compose area's banners: composing, and the last failure unless the film is done.
    void composeBanners_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("error");
        // The work carries a failed last compose in each of these rows, so the status alone
        // decides. While composing the progress banner replaces the old failure, "shooting" shows
        // the failure, and "done" hides it because a film now exists.
        QTest::newRow("composing") << QByteArray("composing") << true << false;
        QTest::newRow("shooting after a failure") << QByteArray("shooting") << false << true;
        QTest::newRow("done after a failure") << QByteArray("done") << false << false;
    }
    void composeBanners()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, composing);
        QFETCH(bool, error);
        BackendFixture f;
        ContentShop shop(f);
        // With a minute between polls the board does not ask for the compose status again while
        // the test runs, so the banners are checked in the state they opened in.
        ShootSeams::instance().composePollMs = 60'000;
        shop.project = filmedWork(kTwoClips, status);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        QWidget *banner = board->findChild<QWidget *>(QStringLiteral("composingBanner"));
        QCOMPARE(banner != nullptr, composing);
        if (banner) {
            QStringList texts;
            for (QLabel *l : banner->findChildren<QLabel *>())
                texts << l->text();
            // The whole list of texts is compared, so the banner may hold these two labels and no
            // others. The compose button must be gone at the same time, which keeps a second job
            // from being started from here.
            QCOMPARE(texts, (QStringList{"成片中 · 归一化拼接 / 抽封面…", "自动刷新"}));
            QVERIFY(!board->findChild<QWidget *>(QStringLiteral("composeButton")));
        }
        QWidget *failure = board->findChild<QWidget *>(QStringLiteral("composeErrorText"));
        QCOMPARE(failure != nullptr, error);
        if (failure)
            QCOMPARE(failure->accessibleName(), QStringLiteral("上次出片失败:镜 2 素材太短"));
    }

    // The desk composes the shots that have a clip, as the last check does: with one shot of three
    // filled the buttons are on and a note says the others are skipped; a button is off (and says
    // why) only while no shot has a clip.
    void composesTheShotsThatHaveAClip_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("clips");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("note");
        // The number in the note is the shots without a clip: three shots less the one clip in
        // `one` gives 2. With a clip on each shot, or on none, no note is expected.
        const QString two = QStringLiteral("还有 2 镜没有素材,会跳过;想补可以回拍摄页传,不补也能出。");
        const QByteArray one = "[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://clips.test/1.mp4\"}]";
        QTest::newRow("not composed, two shots empty")
            << QByteArray("shooting") << one << QStringList{"composeButton", "previewFilm"} << true << QString() << two;
        // Once a film exists the action sits on another button, "recompose". It must follow the
        // same rule as the two buttons shown before the first film.
        QTest::newRow("composed, two shots empty") << QByteArray("done") << one << QStringList{"recompose"} << true << QString() << two;
        QTest::newRow("every shot has its clip") << QByteArray("shooting") << kTwoClips
                                                 << QStringList{"composeButton", "previewFilm"} << true << QString() << QString();
        QTest::newRow("no clip yet") << QByteArray("shooting") << QByteArray("[]") << QStringList{"composeButton", "previewFilm"}
                                     << false << QStringLiteral("还没有一镜有素材,回拍摄页传上再出片") << QString();
    }
    void composesTheShotsThatHaveAClip()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, clips);
        QFETCH(QStringList, buttons);
        QFETCH(bool, on);
        QFETCH(QString, says);
        QFETCH(QString, note);
        BackendFixture f;
        ContentShop shop(f);
        ShootSeams::instance().composePollMs = 60'000;
        shop.project = filmedWork(clips, status);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        for (const QString &name : buttons) {
            QWidget *button = board->findChild<QWidget *>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->toolTip(), says);
            // The tooltip carries the reason a button is off, so an empty tooltip goes with a
            // button that is on. The row's `on` and `says` therefore have to agree: true with no
            // text, false with one.
            QCOMPARE(button->toolTip().isEmpty(), on);
        }
        // A missing label is read as an empty note, so the rows without a note pass whether the
        // desk leaves the label out or keeps it empty.
        auto *skip = board->findChild<QLabel *>(QStringLiteral("composeSkipNote"));
        QCOMPARE(skip ? skip->text() : QString(), note);
    }

    // A failed save shows the chip, and a tap on it saves again.
    void saveChipRetry()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        // In the top bar the undo/redo pair and the chip are each followed by 12 px; a clean
        // state's chip is empty and leaves both gaps.
        QWidget *redo = nullptr;
        QTRY_VERIFY((redo = board->findChild<QWidget *>(QStringLiteral("redoButton"))) && redo->isVisible());
        QWidget *count = board->findChild<QWidget *>(QStringLiteral("shootCount"));
        // Measures from the right edge of the first widget to the left edge of the second, both in
        // the board's coordinates, since the two may have different parents.
        const auto gap = [board](QWidget *a, QWidget *b) {
            return b->mapTo(board, QPoint()).x() - (a->mapTo(board, QPoint()).x() + a->width());
        };
        QVERIFY(mewstead::test::settleFor(0));
        // With no text the chip takes no width, so the two gaps of 12 px around it add up to 24.
        // Once the chip has text, the same space is measured as 12 on each side of it.
        QCOMPARE(gap(redo, count), 24);
        // The queue is used up in order: the save caused by the edit gets the 500 and the one
        // caused by the tap gets the ok. The chip can reach its saved text only through a second
        // request.
        f.server.queue("PUT", "/api/admin/content/projects/*",
                       {Answer::json(QJsonObject{{"error", "坏了"}}, 500), Answer::json(QJsonObject{{"ok", true}})});
        board->editor()->apply(SetSay(1, QStringLiteral("改")));
        shop.timeline.advance(600);
        auto *chip = board->findChild<QLabel *>(QStringLiteral("saveChipText"));
        QVERIFY(chip);
        QTRY_COMPARE(chip->text(), QStringLiteral("保存失败 · 点此重试"));
        QWidget *control = board->findChild<QWidget *>(QStringLiteral("saveChip"));
        // The chip has just grown from nothing to a line of text. The layout has to settle again
        // before its position is measured, or the old geometry would be read.
        QVERIFY(mewstead::test::settleFor(0));
        QCOMPARE(gap(redo, control), 12);
        QCOMPARE(gap(control, count), 12);
        win.clickOn(control);
        QTRY_COMPARE(chip->text(), QStringLiteral("已保存"));
    }

    void publishBody_data()
    {
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("like");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body");
        // Counts are parsed after trimming and sent as numbers, so " 800 " becomes 800. Text with
        // a comma is not taken as a number, so "1,000" leaves out the play key altogether instead
        // of sending 1 or 0, while the valid 12 likes still go through.
        QTest::newRow("blanks around a number") << QStringLiteral(" 800 ") << QString() << QString() << QString()
                                                << QByteArray("{\"performance\":\"hit\",\"platform\":\"douyin\",\"play\":800}");
        QTest::newRow("thousands separator left out") << QStringLiteral("1,000") << QStringLiteral("12") << QString() << QString()
                                                      << QByteArray("{\"like\":12,\"performance\":\"hit\",\"platform\":\"douyin\"}");
        QTest::newRow("blank note and link left out") << QString() << QString() << QStringLiteral("  ") << QStringLiteral(" ")
                                                      << QByteArray("{\"performance\":\"hit\",\"platform\":\"douyin\"}");
        QTest::newRow("note and link trimmed") << QString() << QString() << QStringLiteral(" 好 ") << QStringLiteral(" http://x ")
                                               << QByteArray("{\"note\":\"好\",\"performance\":\"hit\",\"platform\":\"douyin\",\"url\":\"http://x\"}");
    }
    // What the publish record dialog refuses on 保存 rather than dropping unsaid.
    void publishRefusal_data()
    {
        QTest::addColumn<QString>("play");
        QTest::addColumn<QString>("like");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("all empty") << QString() << QString() << QString() << QString();
        // Zero is a valid count and blanks around a number are accepted, so a row with both saves.
        // An empty field means that nothing was entered and is no reason to refuse either.
        QTest::newRow("counts and a link") << QStringLiteral(" 800 ") << QStringLiteral("0") << QStringLiteral("https://v.douyin.com/x")
                                           << QString();
        QTest::newRow("letters for plays") << QStringLiteral("abc") << QString() << QString() << QStringLiteral("播放量要填 0 或以上的整数");
        QTest::newRow("negative likes") << QString() << QStringLiteral("-3") << QString() << QStringLiteral("点赞要填 0 或以上的整数");
        QTest::newRow("no address") << QString() << QString() << QStringLiteral("not a url")
                                    << QStringLiteral("发布链接要以 http:// 或 https:// 开头");
    }
    void publishRefusal()
    {
        QFETCH(QString, play);
        QFETCH(QString, like);
        QFETCH(QString, url);
        QFETCH(QString, refusal);
        // No refusal comes back as an empty optional, which value_or turns into the empty text
        // that the rows use for "saved".
        QCOMPARE(result::publishRefusal(play, like, url).value_or(QString()), refusal);
    }

    // 发布登记 with plays that are no count stays open with the reason and sends nothing; mended,
    // it saves.
    void publishRecordSaysWhyItStays()
    {
        BackendFixture f;
        ContentShop shop(f);
        ShootSeams::instance().composePollMs = 60'000;
        shop.project = filmedWork(kTwoClips, "done");
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        QWidget *record = nullptr;
        QTRY_VERIFY((record = board->findChild<QWidget *>(QStringLiteral("resultRecord"))));
        win.clickOn(record);
        QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>(QStringLiteral("publishForm")));
        QWidget *form = win.route()->findChild<QWidget *>(QStringLiteral("publishForm"));
        QTRY_VERIFY(form->findChild<QWidget *>(QStringLiteral("performance_hit")));
        // The dialog rebuilds its chips and buttons after the tap: the old save did nothing.
        QPointer<QWidget> before = form->findChild<QWidget *>(QStringLiteral("publishSave"));
        OverlayWindow::tap(form->findChild<QWidget *>(QStringLiteral("performance_hit")));
        // A QPointer turns null when its widget is destroyed, so this waits until the old button
        // has really gone. The input fields are looked up after that, for the same reason.
        QTRY_VERIFY(!before);
        auto *play = form->findChild<QLineEdit *>(QStringLiteral("publishPlay"));
        auto *link = form->findChild<QLineEdit *>(QStringLiteral("publishUrl"));
        play->setText(QStringLiteral("abc"));
        link->setText(QStringLiteral("https://v.douyin.com/x"));
        // Finds the button anew for each save, since the form may have replaced it in between, and
        // waits until it is visible before tapping it.
        const auto save = [&] {
            QWidget *button = nullptr;
            QTRY_VERIFY((button = form->findChild<QWidget *>(QStringLiteral("publishSave"))) && button->isVisible());
            OverlayWindow::tap(button);
        };
        save();
        auto *error = form->findChild<QLabel *>(QStringLiteral("publishError"));
        QTRY_VERIFY(error && error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("播放量要填 0 或以上的整数"));
        QVERIFY(win.route());
        // The count of requests is what proves the refusal: the dialog is still open, the reason
        // is shown and nothing reached the service. The link typed before the refused save is not
        // entered again below, so its arrival in the sent body shows that the form kept it.
        QCOMPARE(f.server.count("PUT", "/api/admin/content/projects/5/publish"), 0);
        play->setText(QStringLiteral("800"));
        save();
        QTRY_COMPARE(f.server.count("PUT", "/api/admin/content/projects/5/publish"), 1);
        const QJsonObject sent = f.server.requestsTo("/api/admin/content/projects/5/publish").first().jsonObject();
        // Compared as a JSON value, so the count must be sent as the number 800; the text "800"
        // would fail.
        QCOMPARE(sent.value("play"), QJsonValue(800));
        QCOMPARE(sent.value("url"), QJsonValue(QStringLiteral("https://v.douyin.com/x")));
    }

    void publishBody()
    {
        QFETCH(QString, play);
        QFETCH(QString, like);
        QFETCH(QString, note);
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        // The note comes before play, like and url here, while the columns above have it third.
        // All four are strings, so the compiler would not notice a swap.
        const QJsonObject b = result::publishBody(QStringLiteral("douyin"), QStringLiteral("hit"), note, play, like, url);
        // QJsonObject keeps its keys sorted, so the compact text is the same on each run and can
        // be compared byte by byte. The expected bodies must therefore list their keys in
        // alphabetical order.
        QCOMPARE(QJsonDocument(b).toJson(QJsonDocument::Compact), body);
    }

    void captionAndBadge()
    {
        const QJsonObject script{{"titles", QJsonArray{"A", "B"}}, {"hook", "H"}, {"tags", QJsonArray{"#x", "#y"}}};
        // Only the first title is used, so B does not appear. The hook follows on the next line,
        // and the tags come after a blank line, joined by spaces. An empty script must give an
        // empty text, without stray line breaks.
        QCOMPARE(result::captionText(script), QStringLiteral("A\nH\n\n#x #y"));
        QCOMPARE(result::captionText(QJsonObject{}), QString());
        QCOMPARE(result::badgeText(QJsonObject{{"platform", "kuaishou"}, {"performance", "hit"}}), QStringLiteral("快手 · 爆了 🔥"));
        // A platform the badge has no name for is shown by its raw id, so an unknown value still
        // gives a readable badge.
        QCOMPARE(result::badgeText(QJsonObject{{"platform", "tiktok"}, {"performance", "hit"}}), QStringLiteral("tiktok · 爆了 🔥"));
    }

    // The phone pickup copies the caption first and offers "好" alone, the code 216 px on its card;
    // the decisions sheet has "好" alone too, a decision's 12 px lines 1.5 times their size apart.
    void phoneAndDecisionsHaveOneButton()
    {
        BackendFixture f;
        ContentShop shop(f);
        fakePlayer();
        // The script has a title but no hook and no tags, so the copied caption must be exactly
        // that title. The second decision is 90 characters long so that it wraps over several
        // lines, which the line-height check below needs.
        shop.project = "{\"project\":{\"id\":5,\"status\":\"done\",\"output_url\":\"http://film.test/5.mp4\","
                       "\"compose_result\":{\"decisions\":[\"开头加速\",\"" + QString(90, u'剪').toUtf8() + "\"]},"
                       "\"script\":{\"titles\":[\"一天\"],\"shots\":[{\"no\":1,\"dur\":\"3s\"}]}},\"clips\":" + kTwoClips + "}";
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ToastLog log(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        QWidget *phone = nullptr;
        QTRY_VERIFY((phone = board->findChild<QWidget *>(QStringLiteral("resultPhone"))) && phone->isVisible());
        win.clickOn(phone);
        DialogShell *shell = nullptr;
        QTRY_VERIFY((shell = win.host()->dialogLayer()->findChild<DialogShell *>()) && shell->isVisible());
        QVERIFY(log.shown.contains(QStringLiteral("文案+话题已复制,粘贴到发布页即可")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("一天"));
        QVERIFY(!shell->cancelButton());
        // The card is recognised by its size alone: the 216 px code plus 24 px of margin in each
        // direction makes 240 by 240.
        bool card = false;
        for (QWidget *w : shell->findChildren<QWidget *>())
            card = card || w->size() == QSize(240, 240);
        QVERIFY(card);
        QTest::qWait(100);
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(QStringLiteral("%1/phone-pickup.png").arg(screenshotDir(QStringLiteral("content")))));
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, shell, 300, u"dark"_qs, u"手机取片"_qs));
        }
        win.clickOn(shell->primaryButton());
        // The first dialog must have left before the next one is opened. Otherwise the search for
        // a DialogShell could return the old one, and the checks would run on the wrong sheet.
        QTRY_VERIFY(win.routes().isEmpty());
        win.clickOn(board->findChild<QWidget *>(QStringLiteral("resultDecisions")));
        QTRY_VERIFY((shell = win.host()->dialogLayer()->findChild<DialogShell *>()) && shell->isVisible());
        QVERIFY(!shell->cancelButton());
        QTest::qWait(100);
        MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(Drawn(&win.w), shell, 480, u"dark"_qs, u"剪辑师决策 · 2 条"_qs));
        const QList<QWidget *> decisions = shell->findChildren<QWidget *>(QStringLiteral("decisionText"));
        QCOMPARE(decisions.size(), 2);
        // Finds where the ink of each painted line begins. The text repeats one character, so the
        // ink starts at the same height within each line and the distance between tops is the line
        // height itself: 12 px times 1.5 gives 18. At least three lines are asked for, so that two
        // or more distances are compared.
        const QList<int> tops = inkedBandTops(decisions[1]->grab().toImage());
        QVERIFY2(tops.size() >= 3, qPrintable(QString::number(tops.size())));
        for (qsizetype i = 1; i < tops.size(); ++i)
            QCOMPARE(tops[i] - tops[i - 1], 18);
        win.clickOn(shell->primaryButton());
        QTRY_VERIFY(win.routes().isEmpty());
    }

    // The preview's frozen document and its box on 800- and 400-px screens.
    void previewDocAndBox()
    {
        TimelinePreviewInput in;
        // The second shot's number is a text that is no number, so its shot gets -1. The trim and
        // the focus below are stored under -1 on purpose: they must not be picked up for such a
        // shot, which keeps an in-point of 0 and no focus.
        in.shots = {ojson::Map{{QStringLiteral("no"), ojson::Value(qint64(1))}, {QStringLiteral("dur"), ojson::Value(QStringLiteral("2.5s"))}},
                    ojson::Map{{QStringLiteral("no"), ojson::Value(QStringLiteral("x"))}, {QStringLiteral("say"), ojson::Value(QStringLiteral("嗨"))}}};
        in.trims.insert(1, 0.3337);
        in.trims.insert(-1, 2.0);
        in.focus.insert(-1, EdlFocus{0.2, 0.2});
        in.voiceoverOffsetSec = 0.5;
        const EdlDoc d = previewDoc(in);
        // Seconds are rounded to the nearest millisecond, not cut: 0.3337 s is 333.7 ms and
        // becomes 334.
        QCOMPARE(d.shots[0].srcInMs, 334);
        QCOMPARE(d.shots[0].durMs, 2500);
        QCOMPARE(d.shots[1].no, -1);
        QCOMPARE(d.shots[1].srcInMs, 0);
        QVERIFY(!d.shots[1].focus);
        QCOMPARE(d.voiceoverOffsetMs, 500);
        // At 800 the box is 86 % of the height, 688. Its width of 326.25 is 9/16 of 580, which
        // leaves 108 px of the height beside a 9:16 picture of that width. At 400 the same share
        // would give 344, but 352 is expected, so a low screen follows another limit; the width of
        // 180 is 9/16 of 320.
        QCOMPARE(previewBox(800), QSizeF(326.25, 688));
        QCOMPARE(previewBox(400), QSizeF(180, 352));
    }

    // The preview plays the copy taken when it opened; later edits do not reach it.
    void previewFrozen()
    {
        BackendFixture f;
        ContentShop shop(f);
        fakePlayer();
        shop.project = threeShots({}, kTwoClips);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        // The task is detached and not waited for, because the test has to act while the preview
        // is still open.
        async::detach(board->desk()->openPreview());
        ReviewPlayerPane *pane = nullptr;
        QTRY_VERIFY((pane = win.inRoute<ReviewPlayerPane>()));
        // The edit goes through the board's editor while the pane is playing its own document. The
        // pane must still say 早; if the two shared one document, the new line would show up here.
        board->editor()->apply(SetSay(1, QStringLiteral("之后改的")));
        QCOMPARE(pane->player()->doc().shotOf(1)->say, QStringLiteral("早"));
        QVERIFY(board->findChild<QWidget *>(QStringLiteral("previewFilm")));
        // The preview is closed and its route is waited out before the test ends, so it does not
        // outlast the window and board it was opened from.
        win.route()->pop();
        QTRY_VERIFY(!win.route());
    }

    // The player box follows the window it opens in, not the screen: on a window lower
    // than the screen its transport stays inside, and it grows when the window does.
    void previewFitsTheWindow()
    {
        BackendFixture f;
        ContentShop shop(f);
        fakePlayer();
        shop.project = threeShots({}, kTwoClips);
        OverlayWindow win(WindowSetup{.size = QSize(1280, 500)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        async::detach(board->desk()->openPreview());
        QWidget *frame = nullptr;
        QTRY_VERIFY(win.route() && (frame = win.route()->findChild<QWidget *>(QStringLiteral("timelinePreview"))));
        // Maps the frame into the window's coordinates on each call, so the same check serves
        // before and after the resize.
        auto inside = [&] {
            const QRect r(frame->mapTo(&win.w, QPoint()), frame->size());
            return win.w.rect().contains(r);
        };
        // 86 % of the 500 px window is 430; after the resize to 900 px the same share gives 774.
        // The frame found at the start is used for both, so the open box has to change its size in
        // place and not be replaced by a new one.
        QTRY_COMPARE(frame->height(), 430);
        QVERIFY(inside());
        QWidget *compose = frame->findChild<QWidget *>(QStringLiteral("reviewCompose"));
        QVERIFY(compose);
        // The compose button is checked on its own, since a child can lie outside a frame that
        // itself fits into the window.
        QVERIFY(win.w.rect().contains(QRect(compose->mapTo(&win.w, QPoint()), compose->size())));
        win.w.resize(1280, 900);
        QTRY_COMPARE(frame->height(), 774);
        QVERIFY(inside());
        win.route()->pop();
        QTRY_VERIFY(!win.route());
    }

    // Screenshots for a person: the desk at 1280 and 1000 px in each caption style, and the result card.
    void screenshots()
    {
        BackendFixture f;
        ContentShop shop(f);
        fakePlayer();
        // Four caption styles at two widths give eight pictures, each from a window and board of
        // its own, so no selection or player carries over from one to the next.
        for (const QString &style : {QStringLiteral("karaoke"), QStringLiteral("stroke"), QStringLiteral("bar"), QStringLiteral("minimal")}) {
            for (int width : {1280, 1000}) {
                shop.project = threeShots("{\"caption\":\"" + style.toUtf8() + "\",\"voice_mode\":\"tts\"}", kTwoClips);
                OverlayWindow win(WindowSetup{.size = QSize(width, 860)});
                ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
                QCoro::waitFor(board->desk()->player()->ensureBooted());
                board->desk()->selection()->set(1);
                QTest::qWait(150);
                const Drawn shot(&win.w);
                QVERIFY(shot.save(QStringLiteral("%1/desk-%2-%3.png").arg(screenshotDir(QStringLiteral("content"))).arg(width).arg(style)));
                // The stage: a 9:16 box on the near-black ground, as wide as the stage's height allows,
                // centred across it.
                QWidget *stage = board->findChild<QWidget *>(QStringLiteral("reviewStage"));
                const QRect r = shot.rectOf(stage);
                // 0.5625 is 9/16. The box is as wide as the stage's height allows, but not wider
                // than the stage: for a stage 400 px high that is 225 px, unless the stage is
                // narrower.
                const int boxW = int(std::min<double>(r.width(), r.height() * 0.5625));
                const int left = r.left() + (r.width() - boxW) / 2, y = r.center().y();
                const QColor ground = QColor::fromRgba(0xFF0B0B0D);
                // The samples lie one pixel inside the left and right edges of the box at
                // mid-height, where the ground must show. The next check takes points just outside
                // both edges, where it must not, so together they fix the box's width and its
                // position.
                QVERIFY2(shot.at(QPoint(left + 1, y)) == ground && shot.at(QPoint(left + boxW - 2, y)) == ground,
                         qPrintable(colourText(shot.at(QPoint(left + 1, y))) + u" "_qs + colourText(shot.at(QPoint(left + boxW - 2, y)))));
                QVERIFY(shot.at(QPoint(left - 2, y)) != ground && shot.at(QPoint(left + boxW + 1, y)) != ground);
            }
        }
        // The decisions include a number among the texts. The card must cope with that and still
        // offer its decisions button.
        shop.project = "{\"project\":{\"id\":5,\"status\":\"done\",\"output_url\":\"http://film.test/5.mp4\","
                       "\"compose_result\":{\"duration\":10.5,\"decisions\":[\"开头加速\",\"结尾留白\",3]},"
                       "\"published\":{\"platform\":\"xhs\",\"performance\":\"hit\"},"
                       "\"script\":{\"shots\":[{\"no\":1,\"dur\":\"3s\",\"say\":\"早\"}]}},\"clips\":" + kTwoClips + "}";
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        QWidget *card = board->findChild<QWidget *>(QStringLiteral("resultCard"));
        QVERIFY(card);
        QTRY_VERIFY(card->isVisible());
        QVERIFY(board->findChild<QWidget *>(QStringLiteral("resultDecisions")));
        // "成片就绪" follows the font's check mark; the thumbnail shows the font's play icon.
        QVERIFY(drawsIcon(board->findChild<QLabel *>(QStringLiteral("resultReadyMark"))->text().toUcs4().value(0),
                          QStringLiteral("check")));
        const QList<ScreenText> thumb = screenTexts(board->findChild<QWidget *>(QStringLiteral("resultThumb")));
        // Looks at texts of exactly one character and asks which icon that character is drawn as,
        // so the check does not depend on the icon's code in the font.
        QVERIFY(std::any_of(thumb.begin(), thumb.end(), [](const ScreenText &t) {
            return t.text.size() == 1 && drawsIcon(t.text.at(0).unicode(), QStringLiteral("play_arrow"));
        }));
        QCOMPARE(board->findChild<QLabel *>(QStringLiteral("publishedBadge"))->text(), QStringLiteral("小红书 · 爆了 🔥"));
        QTest::qWait(100);
        win.w.grab().save(QStringLiteral("%1/result-card.png").arg(screenshotDir(QStringLiteral("content"))));
        // A hit's badge: a pill filled with amber at 15 %.
        QLabel *badge = board->findChild<QLabel *>(QStringLiteral("publishedBadge"));
        // The point lies 3 px from the left edge at half the height, where the pill is filled and
        // the text has not begun, so the colour read is the tint alone.
        MEWSTEAD_VERIFY_NO_FAULTS(tintDiffers(drawnColourAt(badge, QPoint(3, badge->height() / 2)), kit::withAlpha(AT::amber, 0.15)));

        // The whole-film preview in a window lower than most screens.
        shop.project = threeShots({}, kTwoClips);
        // The project is swapped before this second window is opened, so its board starts on the
        // unfinished work with three clips, where the preview can be opened. The first window
        // keeps the result card it already shows.
        OverlayWindow low(WindowSetup{.size = QSize(1280, 640)});
        ShootBoard *lowBoard = shop.open(low, "5", QStringLiteral("review"));
        async::detach(lowBoard->desk()->openPreview());
        QTRY_VERIFY(low.route() && low.route()->findChild<QWidget *>(QStringLiteral("timelinePreview")));
        // The pixels are read next, so the preview needs time to finish opening; a half-shown box
        // would not count as opaque.
        QTest::qWait(400);
        {
            // The box of a 640-high window, centred both ways and opaque.
            const Drawn shot(&low.w);
            QVERIFY(shot.save(QStringLiteral("%1/preview-640.png").arg(screenshotDir(QStringLiteral("content")))));
            QWidget *box = low.route()->findChild<QWidget *>(QStringLiteral("timelinePreview"));
            // previewBox gives fractional sizes while a widget has whole pixels, so the expected
            // height is rounded by toSize before it is compared.
            QCOMPARE(box->height(), previewBox(640).toSize().height());
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, box, box->size()));
        }
        low.route()->pop();
        QTRY_VERIFY(!low.route());
    }
};
MEWSTEAD_TEST(TestReviewDesk)

#include "test_review_desk.moc"
