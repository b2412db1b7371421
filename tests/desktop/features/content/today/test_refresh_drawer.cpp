// The refresh drawer over the loopback service: what a save sends, the refusal of
// an unchanged version, written titles and their refusal, the frames and the
// source fetch, and answers that arrive after the drawer closed.
#include "desktop/features/content/today/refresh_drawer.h"
#include "desktop/features/content/today/content_chips.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/look.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::WindowSetup;

namespace {

// The 7 is the id that both items below carry, and the 31 in kSave is the queue id that
// Drawer::run passes in. Change one without the other and the requests miss the paths served here.
const QString kRefresh = QStringLiteral("/api/admin/content/library/7/refresh");
const QString kFetch = QStringLiteral("/api/admin/content/library/7/fetch-asset");
const QString kSave = QStringLiteral("/api/admin/content/queue/31/refresh");

// Single quotes stand in for double ones, so a value cannot itself contain an apostrophe. Text
// that does not parse gives an empty object and no error, so a typo shows up later as missing
// fields.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object(); }
// Puts the payload in the service's envelope, {"code": 0, "data": ...}; refusals are built without
// it, by Answer::json with a status or by Answer::status.
Answer wrapped(const QJsonObject &data) { return Answer::json(QJsonObject{{"code", 0}, {"data", data}}); }

// One earlier posting matters here: the intro text counts the coming one as the second.
ContentLibraryItem videoItem()
{
    return ContentLibraryItem::fromJson(obj("{'id': 7, 'title': '布丁第一次见猫爬架', 'times_posted': 1, 'tags': ['布偶', '日常']}"));
}
// An image kind under stats.media marks a note. The blank title leaves the note without one of its
// own.
ContentLibraryItem noteItem()
{
    return ContentLibraryItem::fromJson(obj("{'id': 7, 'title': '', 'stats': {'media': {'kind': 'image'}}}"));
}

// The frames stand at 1.5, 3.5, 5.5 and 7.5 s with pictures f0.jpg to f3.jpg. Tests that pick a
// frame by index rely on these times.
QJsonArray fourFrames()
{
    QJsonArray frames;
    for (int i = 0; i < 4; ++i)
        frames.append(QJsonObject{{"ts", 1.5 + i * 2}, {"url", QStringLiteral("https://cdn.test/f%1.jpg").arg(i)}});
    return frames;
}

// The frames answer by the "want" of the body; titles answer by `titles`.
void serveRefresh(BackendFixture &f, QJsonArray frames, Answer titles = wrapped({}))
{
    // The handler keeps its own copies of the frames and the titles answer, because it runs long
    // after this function has returned.
    f.server.on("POST", kRefresh, [frames, titles](const RecordedRequest &r) {
        // Both kinds of question go to the same path, so the body decides. A request that does not
        // ask for titles gets the frames.
        if (r.jsonObject().value("want").toArray().contains(QStringLiteral("titles")))
            return titles;
        return wrapped({{"frames", frames}, {"duration", 14.6}});
    });
}

// Counts by the body's "want" list, since the server's count for the path would add frame and
// title requests together.
int wanted(const BackendFixture &f, const QString &part)
{
    int n = 0;
    for (const RecordedRequest &r : f.server.requestsTo(kRefresh))
        n += r.jsonObject().value("want").toArray().contains(part) ? 1 : 0;
    return n;
}

// Opens the drawer in a themed window and keeps what it returns. The window is declared first, so
// it is destroyed last, after the task and the result that the coroutine writes to.
struct Drawer {
    OverlayWindow win{WindowSetup{.size = QSize(1200, 900), .themed = true}};
    // Empty while the drawer is open. It becomes true after a save and false after a close without
    // one, so has_value() tells that the dialog ended and the value tells how.
    std::optional<bool> result;
    QCoro::Task<> task;
    // Not owned, and null if the drawer did not appear within 3 s. find and pressSave go through
    // it, so they need a drawer that opened.
    RefreshDrawer *drawer = nullptr;

    Drawer(ContentRefresh start, ContentLibraryItem item)
    {
        // A QCoro task starts at once and runs up to its first suspension, so the dialog is
        // already being opened when the wait below begins to turn the event loop.
        task = run(std::move(start), std::move(item));
        (void)QTest::qWaitFor([this] { return (drawer = win.inRoute<RefreshDrawer>()) != nullptr; }, 3000);
    }
    // The drawer closes before the window goes, so that the awaiting frame ends while this lives.
    ~Drawer()
    {
        // After a successful save the route is already gone, so there may be nothing to pop.
        // Either way the wait lets run() store its result before the members go.
        if (DialogRoute *r = win.route())
            r->pop();
        (void)QTest::qWaitFor([this] { return result.has_value(); }, 5000);
    }
    // The item and the start values are taken by value, so they live in the coroutine's frame and
    // survive the constructor that passed them.
    QCoro::Task<> run(ContentRefresh start, ContentLibraryItem item)
    {
        auto showing = showRefreshDrawer(&win.w, std::move(start), std::move(item), 31);
        result = co_await std::move(showing);
    }
    // Waits up to 3 s for a child that exists and is not hidden inside the drawer. When time runs
    // out it returns the last lookup: null if there is no such child, or the child even though it
    // is still hidden.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *w = nullptr;
        (void)QTest::qWaitFor([&] { return (w = drawer->findChild<T *>(name)) && w->isVisibleTo(drawer); }, 3000);
        return w;
    }
    void press(const QString &name) { OverlayWindow::tap(find(name)); }
    void pressSave() { OverlayWindow::tap(drawer->shell()->primaryButton()); }
};

} // namespace

// Every test declares its backend before its drawer. Locals are destroyed in reverse, so the
// drawer closes while the server it talks to still runs.
class TestRefreshDrawer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyATrimSendsTrimStart()
    {
        BackendFixture f;
        serveRefresh(f, fourFrames());
        // The answer has to be in place before the drawer is saved; here it holds the updated
        // queue entry.
        f.server.on("PUT", kSave, wrapped({{"queue", obj("{'id': 31}")}}));
        // An empty ContentRefresh means nothing is carried over, so whatever the save sends comes
        // from the presses below.
        Drawer d({}, videoItem());
        QVERIFY(d.drawer);
        QTRY_COMPARE(d.drawer->frameCount(), 4);
        // The item's times_posted of 1 makes this the second appearance, hence 第 2 次.
        QCOMPARE(d.find<QLabel>(QStringLiteral("refreshIntro"))->text(),
                 QStringLiteral("同一条第 2 次出场。换个标题和封面帧,掐掉开头的静止,平台不会当成原样重发。"));
        // Choosing a length switches trim on; switching it off keeps the length.
        d.press(QStringLiteral("segment_5"));
        QTRY_VERIFY(d.drawer->trimOn());
        QCOMPARE(d.drawer->trimSeconds(), 5.0);
        d.find<ToggleTile>(QStringLiteral("refreshTrimToggle"))->tap();
        QTRY_VERIFY(!d.drawer->trimOn());
        QCOMPARE(d.drawer->trimSeconds(), 5.0);
        d.find<ToggleTile>(QStringLiteral("refreshTrimToggle"))->tap();
        QTRY_VERIFY(d.drawer->trimOn());
        d.pressSave();
        QTRY_VERIFY(d.result.has_value());
        QVERIFY(*d.result);
        // Comparing the whole body, not one key, also proves that the untouched title and cover
        // were left out of it.
        const QList<RecordedRequest> puts = f.server.requestsTo(kSave);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].jsonObject(), QJsonObject({{"trim_start", 5.0}}));
        // The first answer brought frames, so there was no reason to fetch the source.
        QCOMPARE(f.server.count(kFetch), 0);
    }

    // The wording differs because the choices do: a video can change its title, cover frame or
    // opening, a note its title or leading picture.
    void anUnchangedVersionIsRefused_data()
    {
        QTest::addColumn<bool>("note");
        QTest::addColumn<QString>("error");
        QTest::newRow("video") << false << QStringLiteral("至少换一项:标题、封面帧,或者掐掉开头");
        QTest::newRow("note") << true << QStringLiteral("至少换一项:标题,或者换一张图打头");
    }
    void anUnchangedVersionIsRefused()
    {
        QFETCH(bool, note);
        QFETCH(QString, error);
        BackendFixture f;
        // Frames are served for the note as well, so their absence from its drawer comes from its
        // kind and not from missing data.
        f.server.on("POST", kRefresh, wrapped({{"frames", fourFrames()}, {"kind", note ? "note" : "video"},
                                               {"images", QJsonArray{"https://cdn.test/a.jpg", "https://cdn.test/b.jpg"}}}));
        f.server.on("PUT", kSave, wrapped({}));
        Drawer d({}, note ? noteItem() : videoItem());
        // The request count stands beside loading() so that the wait cannot end before the
        // question has reached the server.
        QTRY_VERIFY(!d.drawer->loading() && f.server.count(kRefresh) == 1);
        QCOMPARE(d.drawer->isNote(), note);
        // A note shows neither frames nor trim.
        QCOMPARE(d.drawer->findChild<QWidget *>(QStringLiteral("refreshTrimToggle")) != nullptr, !note);
        QCOMPARE(d.drawer->findChild<QWidget *>(QStringLiteral("refreshFrame:0")) != nullptr, !note);
        d.pressSave();
        QTRY_COMPARE(d.drawer->shell()->error(), error);
        // The refusal happens in the drawer itself, before a request goes out.
        QCOMPARE(f.server.count(kSave), 0);
        if (note) {
            // A lead image picked, then picked again, is no change either.
            d.press(QStringLiteral("refreshImage:1"));
            QTRY_COMPARE(d.drawer->coverPick().value_or(QString()), QStringLiteral("https://cdn.test/b.jpg"));
            d.press(QStringLiteral("refreshImage:1"));
            QTRY_VERIFY(!d.drawer->coverPick());
            d.press(QStringLiteral("refreshImage:0"));
            QTRY_VERIFY(d.drawer->coverPick());
            d.pressSave();
            QTRY_VERIFY(d.result.has_value());
            // Picking the first picture counts as a change, and its address goes out as cover_url.
            // value(0) gives a default request if none was recorded, so a missing save fails the
            // comparison instead of reading past the list.
            QCOMPARE(f.server.requestsTo(kSave).value(0).jsonObject(), QJsonObject({{"cover_url", "https://cdn.test/a.jpg"}}));
        }
    }

    void rejectedTitlesOfferAnotherTry()
    {
        BackendFixture f;
        // The rejected text is blanks alone, so the drawer has to fall back on the message.
        serveRefresh(f, fourFrames(),
                     Answer::json(QJsonObject{{"rejected", "  "}, {"message", QStringLiteral("标题里编了没有的事")}}, 422));
        Drawer d({}, videoItem());
        QTRY_COMPARE(d.drawer->frameCount(), 4);
        d.press(QStringLiteral("refreshWriteTitles"));
        QTRY_COMPARE(d.find<QLabel>(QStringLiteral("refreshRejected"))->text(), QStringLiteral("标题里编了没有的事"));
        // A refusal of titles has its own label; the shell's error line stays free for the save.
        QVERIFY(d.drawer->shell()->error().isEmpty());
        // The same button serves both tries, but after a refusal its label turns into 再试一次.
        auto *again = d.find(QStringLiteral("refreshWriteTitles"));
        QVERIFY(again->findChild<QLabel *>());
        QStringList labels;
        for (QLabel *l : again->findChildren<QLabel *>())
            labels << l->text();
        QVERIFY2(labels.contains(QStringLiteral("再试一次")), qPrintable(labels.join(u',')));

        // The second try writes two titles, one left out: the first goes into the empty field.
        serveRefresh(f, fourFrames(), wrapped({{"titles", QJsonArray{"布丁的新玩具", "猫爬架开箱"}}, {"dropped", 1}}));
        d.press(QStringLiteral("refreshWriteTitles"));
        QTRY_COMPARE(d.drawer->titleText(), QStringLiteral("布丁的新玩具"));
        QTRY_VERIFY(!d.drawer->rejected());
        QCOMPARE(d.find(QStringLiteral("refreshTitleOption:0"))->property("chosen").toBool(), true);
        QStringList head;
        for (QLabel *l : d.find(QStringLiteral("refreshTitleHead"))->findChildren<QLabel *>())
            head << l->text();
        // Two titles came back and "dropped" is 1, which gives 2 条 and 另有 1 条.
        QVERIFY2(head.contains(QStringLiteral("2 条 · 另有 1 条没过闸")), qPrintable(head.join(u',')));

        // A typed title equal to an option but for its blanks highlights it; new titles leave it be.
        d.drawer->titleField()->lineEdit()->setText(QStringLiteral("  猫爬架开箱 "));
        QTRY_VERIFY(d.find(QStringLiteral("refreshTitleOption:1"))->property("chosen").toBool());
        d.press(QStringLiteral("refreshWriteTitles"));
        // Three requests for titles: the refused one, the one that wrote two, and this one. The
        // frames request on the same path is not counted.
        QTRY_COMPARE(wanted(f, QStringLiteral("titles")), 3);
        QTRY_VERIFY(d.find(QStringLiteral("refreshTitleOption:1"))->property("chosen").toBool());
        QCOMPARE(d.drawer->titleText(), QStringLiteral("  猫爬架开箱 "));
    }

    void noFramesFetchTheSourceOnce()
    {
        BackendFixture f;
        int framesAsked = 0;
        // The first question gets an empty list and the second gets four frames, so the drawer
        // fills only if it asks again after the fetch.
        f.server.on("POST", kRefresh, [&framesAsked](const RecordedRequest &) {
            ++framesAsked;
            return wrapped({{"frames", framesAsked == 1 ? QJsonArray{} : fourFrames()}});
        });
        // An asset_url in the answer means that the source is ready, so the drawer asks for frames
        // again without a press.
        f.server.on("POST", kFetch, wrapped({{"asset_url", "https://cdn.test/src.mp4"}, {"task_id", "t1"}}));
        Drawer d({}, videoItem());
        QTRY_COMPARE(d.drawer->frameCount(), 4);
        QCOMPARE(f.server.count(kFetch), 1);
        QCOMPARE(framesAsked, 2);
        QVERIFY(!d.drawer->preparing());
    }

    void aSourceNotReadyWaitsForTheLink()
    {
        BackendFixture f;
        // Queued answers are used in turn: the first question fails with 500, the second brings
        // frames. The failure leads to the source fetch just as an empty list does.
        f.server.queue("POST", kRefresh, {Answer::status(500), wrapped({{"frames", fourFrames()}})});
        // A task_id without an asset_url means that the source is still on its way, which keeps
        // the drawer in its preparing state.
        f.server.on("POST", kFetch, wrapped({{"task_id", "t1"}}));
        Drawer d({}, videoItem());
        QVERIFY(d.find(QStringLiteral("refreshPreparing")));
        QVERIFY(d.drawer->preparing());
        QCOMPARE(f.server.count(kFetch), 1);
        QCOMPARE(f.server.count(kRefresh), 1);
        // The button repeats the question for frames and does not start a second fetch, as the
        // unchanged count below shows.
        d.press(QStringLiteral("refreshCheckReady"));
        QTRY_COMPARE(d.drawer->frameCount(), 4);
        QCOMPARE(f.server.count(kFetch), 1);
    }

    void carriedOverChoicesSaveAsTheyAre()
    {
        BackendFixture f;
        serveRefresh(f, fourFrames());
        f.server.on("PUT", kSave, wrapped({}));
        const ContentRefresh start = ContentRefresh::fromJson(
            obj("{'title': '上次的标题', 'cover_ts': 3.504, 'trim_start': 2.5, 'cover_pick': 'https://cdn.test/f1.jpg'}"));
        Drawer d(start, videoItem());
        QTRY_COMPARE(d.drawer->frameCount(), 4);
        QCOMPARE(d.drawer->titleText(), QStringLiteral("上次的标题"));
        QVERIFY(d.drawer->trimOn());
        // 3.504 lies within 0.01 s of the frame at 3.5; a trim of 2.5 s highlights no length.
        QVERIFY(d.find(QStringLiteral("refreshFrame:1"))->property("picked").toBool());
        QVERIFY(!d.find(QStringLiteral("refreshFrame:0"))->property("picked").toBool());
        d.pressSave();
        QTRY_VERIFY(d.result.has_value());
        // Carried values go out unrounded: the cover time stays 3.504 although the frame shown as
        // picked is at 3.5. The stored cover_pick is sent under the name cover_url.
        QCOMPARE(f.server.requestsTo(kSave).value(0).jsonObject(),
                 QJsonObject({{"title", QStringLiteral("上次的标题")}, {"cover_ts", 3.504}, {"trim_start", 2.5},
                              {"cover_url", "https://cdn.test/f1.jpg"}}));
    }

    void aFailedSaveKeepsTheChoices()
    {
        BackendFixture f;
        serveRefresh(f, fourFrames());
        // The first refusal carries a message to show; the second has a bare status, so the drawer
        // falls back on "HTTP 502".
        f.server.queue("PUT", kSave, {Answer::json(QJsonObject{{"message", QStringLiteral("这格已经发过了")}}, 409),
                                      Answer::status(502)});
        Drawer d({}, videoItem());
        QTRY_COMPARE(d.drawer->frameCount(), 4);
        d.press(QStringLiteral("refreshFrame:2"));
        QTRY_VERIFY(d.drawer->coverTime());
        d.pressSave();
        QTRY_COMPARE(d.drawer->shell()->error(), QStringLiteral("这格已经发过了"));
        // The shell must leave its busy state after a failure, or the second press would do
        // nothing.
        QVERIFY(!d.drawer->shell()->busy());
        d.pressSave();
        QTRY_COMPARE(d.drawer->shell()->error(), QStringLiteral("HTTP 502"));
        // Frame 2 stands at 1.5 + 2 × 2 = 5.5 s, and two failed saves have not cleared it.
        QCOMPARE(*d.drawer->coverTime(), 5.5);
        QVERIFY(!d.result.has_value());
    }

    void answersAfterClosingChangeNothing()
    {
        BackendFixture f;
        // No frames: a drawer still open would go on to fetch the source.
        f.server.on("POST", kRefresh, wrapped({{"frames", QJsonArray{}}}).held());
        Drawer d({}, videoItem());
        // Closing waits until the question has arrived; otherwise there might be no held answer to
        // come late.
        QVERIFY(f.server.waitForPath(kRefresh));
        d.win.route()->pop();
        QTRY_VERIFY(d.result.has_value());
        QVERIFY(!*d.result);
        QTRY_VERIFY(!d.win.route());
        f.server.releaseHeld();
        // Zero held answers means that they were let go, not that the client has read them, hence
        // the pause that follows.
        QTRY_COMPARE(f.server.heldCount(), 0);
        // Nothing to wait for: give the late answer a moment to be read.
        QTest::qWait(100);
        QCOMPARE(f.server.count(kFetch), 0);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("note");
        QTest::newRow("dark video") << "dark" << false;
        QTest::newRow("light video") << "light" << false;
        QTest::newRow("dark note") << "dark" << true;
        QTest::newRow("light note") << "light" << true;
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        QFETCH(bool, note);
        AT::applyMode(mode);
        BackendFixture f;
        // Three titles and three pictures fill the drawer for the picture; the kind in the answer
        // follows the row.
        f.server.on("POST", kRefresh, [note](const RecordedRequest &r) {
            if (r.jsonObject().value("want").toArray().contains(QStringLiteral("titles")))
                return wrapped({{"titles", QJsonArray{"布丁的新玩具", "第一次见猫爬架的布丁", "猫爬架开箱"}}});
            return wrapped({{"frames", fourFrames()}, {"duration", 14.6}, {"kind", note ? "note" : "video"},
                            {"images", QJsonArray{"https://cdn.test/a.jpg", "https://cdn.test/b.jpg", "https://cdn.test/c.jpg"}}});
        });
        Drawer d({}, note ? noteItem() : videoItem());
        QTRY_VERIFY(!d.drawer->loading() && f.server.count(kRefresh) == 1);
        d.press(QStringLiteral("refreshWriteTitles"));
        // Options count from 0, so the appearance of option 2 means that all three titles are
        // shown.
        QTRY_VERIFY(d.drawer->findChild<QWidget *>(QStringLiteral("refreshTitleOption:2")));
        // Index 1 is picked in both kinds because the loop below looks for the gold border on that
        // tile.
        d.press(note ? QStringLiteral("refreshImage:1") : QStringLiteral("refreshFrame:1"));
        QTRY_VERIFY(d.drawer->isVisible());
        const QString name = QStringLiteral("/refresh-drawer-%1-%2.png").arg(note ? "note" : "video", mode);
        QVERIFY(mewstead::test::settleFor(350)); // the dialog's opening fade
        const mewstead::test::Drawn shot(&d.win.w);
        QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + name));
        // At most 840 wide, centred, on the panel colour, the primary button on the accent.
        QStringList faults{
            mewstead::test::dialogShellFaults(shot, d.drawer->findChild<DialogShell *>(), 840, mode, QStringLiteral("改一下再发"))};
        // The note's pictures: tiles 96 wide; the video's four frames: tiles of one width with
        // pictures 118 high. Both 10 px apart, the picked one in a 2-px gold border.
        const int count = note ? 3 : 4;
        QRect before;
        // Faults are gathered instead of stopping at the first, so one run reports every tile that
        // is off.
        for (int i = 0; i < count; ++i) {
            QWidget *tile = d.find(QStringLiteral("%1:%2").arg(note ? "refreshImage" : "refreshFrame").arg(i));
            const QRect r = shot.rectOf(tile);
            auto *frame = tile->findChild<kit::Box *>();
            const QString name = QStringLiteral("tile %1 (%2,%3 %4×%5)").arg(i).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            if (note && r.width() != 96)
                faults << name + QStringLiteral(" is not 96 wide");
            if (!note && frame->findChild<NetImg *>()->height() != 118)
                faults << name + QStringLiteral(": its picture is not 118 high");
            // QRect::right() is the last pixel inside, hence the extra 1: a tile 96 wide from x =
            // 100 ends at 195, and the next at 206 gives 206 - 195 - 1 = 10. Video tiles may
            // differ by one pixel in width.
            if (i > 0 && (r.left() - before.right() - 1 != 10 || r.top() != before.top() || (!note && qAbs(r.width() - before.width()) > 1)))
                faults << name + QStringLiteral(" does not stand 10 px after the one before, as wide");
            // x = 1 lies inside the 2-px left border, and half the height keeps the sample away
            // from the corners.
            if (i == 1)
                faults << mewstead::test::tintDiffers(shot.at(frame, QPoint(1, frame->height() / 2)), contentchips::gold());
            before = r;
        }
        // A check that finds nothing adds an empty string. These are removed so that a clean
        // picture joins to an empty text.
        faults.removeAll(QString());
        // The theme is shared by the whole process, so it is put back before the final check can
        // end the test.
        AT::applyMode(QStringLiteral("dark"));
        MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, which is why its moc
// output has to be included after it.
MEWSTEAD_TEST(TestRefreshDrawer)
#include "test_refresh_drawer.moc"
