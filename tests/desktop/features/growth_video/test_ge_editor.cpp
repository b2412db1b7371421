// The growth editor view on loopback: its parameters and session arguments,
// the controller's life (reuse, focus, leaving, the closing save), its
// services and frame grabs, the layout, the keyboard, the top bar and the
// export summary and overlay.
#include "desktop/features/growth_video/desk/gv_material_picker.h"
#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"
#include "desktop/features/growth_video/editor/ge_bars.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_desk_services.h"
#include "desktop/features/growth_video/editor/ge_export.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_bar.h"
#include "desktop/app/backend/backend.h"
#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;
using getest::EditorRig;
using getest::kJpeg;

namespace {

// Tabular figures as the face draws them: Qt 6.4 cannot ask a face for "tnum", and the sans faces
// the theme names draw every digit at one advance.
bool figuresOfOneWidth(const QFont &f)
{
    // Every digit's advance is compared with that of "0". A font that measured all ten at nothing
    // would pass the loop, because qFuzzyCompare holds 0 equal to 0, so the last line also asks
    // for a real width.
    const QFontMetricsF m(f);
    const qreal zero = m.horizontalAdvance(QLatin1Char('0'));
    for (char d = '1'; d <= '9'; ++d)
        if (!qFuzzyCompare(m.horizontalAdvance(QLatin1Char(d)), zero))
            return false;
    return zero > 0;
}

// The default cat 9 is the one in the /api/admin/cats/9/ routes that these tests script. There is
// no "at" here, so a test that wants a focus has to add both "focusKey" and "at" itself.
QJsonObject params(qint64 cat = 9)
{
    return QJsonObject{{"id", "9@1"}, {"catId", cat}, {"name", "团子"}, {"from", "wall"}};
}

// The desk has its controller before its screen reads "editor", because the film first loads over
// the loopback server. This spins the event loop for up to ten seconds and returns false on a
// timeout, so callers wrap it in QVERIFY.
bool waitEditor(GrowthEditorDesk &desk)
{
    return QTest::qWaitFor([&] { return desk.screen() == u"editor"; }, 10000);
}

// The event goes straight to the widget and is handled before this returns, with no hit test by
// the window. `at` is in the widget's own coordinates. As with a real mouse, a move names no
// button but has the left one held, and a release names the button with none held.
void sendMouse(QWidget *w, QEvent::Type type, QPointF at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The bar as it shows now, next to one built afresh over the same session (the pointer elsewhere).
bool sameAsFresh(GeTopBar *bar, DeskGrowthEditorController *c)
{
    // The fresh bar gets the size of the kept one, since images of different sizes are never
    // equal. WA_DontShowOnScreen lets show() lay it out without a window appearing, and the event
    // pass lets pending layout work finish before the grab. Both images go to one pixel format so
    // that only their content can differ.
    GeTopBar fresh(c, [] {});
    fresh.resize(bar->size());
    fresh.setAttribute(Qt::WA_DontShowOnScreen);
    fresh.show();
    QCoreApplication::processEvents();
    return bar->grab().toImage().convertToFormat(QImage::Format_ARGB32) ==
           fresh.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The event carries no text, so a handler can go only by key code, modifiers and the repeat flag.
// Returning the temporary directly builds it in the caller's variable; a named local would not do,
// as QKeyEvent has no public copy constructor.
QKeyEvent press(int key, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    return QKeyEvent(QEvent::KeyPress, key, mods, QString(), repeat);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table of its namesake, which then runs once per row. GrowthEditorDesk::closeWaitMs and the
// task centre's singleton outlive a slot, so the tests that change them put them back for those
// that follow.
class TestGeEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionArgs_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QVariantMap>("args");
        // The digits "12" are read as the number 12 and "name" becomes "cat_name", while "from"
        // and "at" leave no entry in the session's arguments.
        QTest::newRow("digits as text") << QJsonObject{{"catId", "12"}, {"name", "团子"}, {"from", "wall"}, {"at", 5}}
                                        << QVariantMap{{"cat_id", 12}, {"cat_name", "团子"}};
        // The two cat entries are there whatever the input: letters read as 0 and an absent name
        // as an empty one. The other arguments are left out when they have no usable value.
        QTest::newRow("letters") << QJsonObject{{"catId", "abc"}} << QVariantMap{{"cat_id", 0}, {"cat_name", ""}};
        // Each id is judged by itself. The project "x" is no number and gives no entry, yet the
        // draft "41" beside it still arrives as 41.
        QTest::newRow("bad project, good draft")
            << QJsonObject{{"catId", 3}, {"projectId", "x"}, {"draftId", "41"}}
            << QVariantMap{{"cat_id", 3}, {"cat_name", ""}, {"draft_id", 41}};
        // The elements of a key list become text, so the number 2 turns up as "2" next to "a", in
        // the same order.
        QTest::newRow("keys and focus") << QJsonObject{{"catId", 3}, {"keys", QJsonArray{"a", 2}}, {"focusKey", "a"},
                                                       {"template", "home"}, {"dropKeys", QJsonArray{"b"}}}
                                        << QVariantMap{{"cat_id", 3},         {"cat_name", ""},
                                                       {"keys", QStringList{"a", "2"}}, {"focus_key", "a"},
                                                       {"template", "home"},  {"drop_keys", QStringList{"b"}}};
        // An empty list gives no entry at all, so the session cannot tell it from a list that was
        // never sent.
        QTest::newRow("empty lists") << QJsonObject{{"catId", 3}, {"keys", QJsonArray{}}, {"dropKeys", QJsonArray{}}}
                                     << QVariantMap{{"cat_id", 3}, {"cat_name", ""}};
    }
    void sessionArgs()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QVariantMap, args);
        const QVariantMap got = geSessionArgsOf(params);
        // The key lists are compared first, because the loop below visits only the expected
        // entries and would not notice an extra one. QVariantMap keeps its keys sorted, so the two
        // lists line up. The values are then compared as text, which lets an expected int match an
        // id held in a wider integer type.
        QCOMPARE(got.keys(), args.keys());
        for (auto it = args.cbegin(); it != args.cend(); ++it)
            QCOMPARE(got.value(it.key()).toString() + got.value(it.key()).toStringList().join(u','),
                     it.value().toString() + it.value().toStringList().join(u','));
    }

    void noCat_data()
    {
        QTest::addColumn<QJsonValue>("catId");
        QTest::newRow("letters") << QJsonValue("abc");
        QTest::newRow("zero") << QJsonValue(0);
        // Undefined stands for a parameter that is absent. The test below sees it and leaves
        // "catId" out of the object.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    }
    void noCat()
    {
        QFETCH(QJsonValue, catId);
        EditorRig rig;
        QJsonObject p{{"id", "x"}};
        if (!catId.isUndefined())
            p.insert("catId", catId);
        GrowthEditorDesk desk(p);
        // No wait is needed: without a usable cat the desk shows this screen from its constructor.
        // The rig's count of built controllers stays at 0, so nothing was created and then thrown
        // away.
        QCOMPARE(desk.screen(), QStringLiteral("noCat"));
        QVERIFY(!desk.controller());
        QCOMPARE(rig.built, 0);
        QCOMPARE(desk.findChild<QLabel *>("geEmptyTitle")->text(), QStringLiteral("没有指定是哪只猫"));
    }

    void reuseFocusLeaveAndRebuild()
    {
        EditorRig rig;
        GrowthEditorDesk desk(params());
        desk.resize(1200, 800);
        QVERIFY(waitEditor(desk));
        // The QPointer turns null when the controller is destroyed, which is how the deletion is
        // observed further down without reading a dangling pointer.
        QPointer<DeskGrowthEditorController> first = desk.controller();
        // The same project again with a focus: the clip of that material, once per "at".
        QJsonObject again = params();
        again.insert("focusKey", "p3");
        again.insert("at", 100);
        desk.setParams(again);
        QVERIFY(first->sel());
        const QString clip = first->sel()->id;
        QCOMPARE(first->failedClip(), std::optional<QString>(clip));
        // The selection is cleared so that a second focus would show. With the same "at" of 100
        // the desk must leave it cleared, although "focusKey" is still among the parameters.
        first->select(std::nullopt);
        desk.setParams(again); // the same "at": nothing
        QVERIFY(!first->sel());
        // The same pointer and a build count of 1 together show that the running session was kept,
        // not replaced by an equal one.
        QCOMPARE(desk.controller(), first.data());
        QCOMPARE(rig.built, 1);
        // Leaving: the closed state, the controller deleted after the repaint.
        first->leave();
        // The screen changes within leave() itself, while the controller lives on a little longer.
        // That is why the screen is checked at once and the pointer with a waiting check.
        QCOMPARE(desk.screen(), QStringLiteral("closed"));
        QCOMPARE(desk.findChild<QLabel *>("geEmptyTitle")->text(), QStringLiteral("剪辑器已经关了"));
        QTRY_VERIFY(!first);
        // New parameters build a new controller.
        desk.setParams(params());
        QVERIFY(desk.controller());
        QCOMPARE(rig.built, 2);
        QVERIFY(waitEditor(desk));
    }

    void dropWaitsForAHungSaveThenDeletes()
    {
        EditorRig rig;
        // This answer is never completed, so the save stays open for as long as the test runs.
        // Only the time limit on closing can end the wait.
        auto hung = std::make_shared<DeferredAnswer>();
        rig.f.server.on("PUT", "/api/admin/cats/9/growth-video/v2/draft", Answer::later(hung));
        // The limit is lowered from the 12000 restored at the end to 300 ms, so the controller
        // goes well within the five seconds allowed for it below.
        GrowthEditorDesk::closeWaitMs = 300;
        QPointer<DeskGrowthEditorController> c;
        {
            // The desk lives in its own block so that leaving the block destroys it while the edit
            // is still unsaved. The QPointer declared outside goes on watching the controller.
            auto desk = std::make_unique<GrowthEditorDesk>(params());
            QVERIFY(waitEditor(*desk));
            c = desk->controller();
            QVERIFY(c->draftStore());
            c->addFreeText(); // something to save
        }
        QVERIFY(c); // the save runs on after the view went
        QTRY_VERIFY(rig.f.server.count("/api/admin/cats/9/growth-video/v2/draft") >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(!c, 5000);
        GrowthEditorDesk::closeWaitMs = 12000;
    }

    void pinnedMerchantAndGrabs()
    {
        EditorRig rig;
        // The session is opened before the stored merchant changes to 9. The grab below must still
        // carry 7, the merchant it was opened with.
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        StorageService::write(StorageService::kMerchantId, 9);
        const auto facts = std::make_shared<const GvFacts>(*c->facts());
        // A video frame: the v2 client pinned to merchant 7; a JPEG answer is the image.
        rig.f.server.on("POST", "/api/admin/growth-video/frame", Answer::bytes(kJpeg, "image/jpeg"));
        QCOMPARE(await(c->defaultGrab(facts, "v1", 1200)), std::optional<QByteArray>(kJpeg));
        QCOMPARE(rig.f.server.last().header("x-merchant-id"), QByteArray("7"));
        // A photo: a plain download, no API headers; a local address is never read.
        StorageService::write(StorageService::kToken, QStringLiteral("tok"));
        // A token is stored just before this. Without one, an empty authorization header further
        // down would prove nothing about the download.
        QCOMPARE(await(c->defaultGrab(facts, "p1", 0)), std::optional<QByteArray>(kJpeg));
        QCOMPARE(rig.f.server.last().path, QStringLiteral("/photo/p1.jpg"));
        QVERIFY(rig.f.server.last().header("authorization").isEmpty());
        QVERIFY(rig.f.server.last().header("x-merchant-id").isEmpty());
        QVERIFY(!await(c->defaultGrab(facts, "p2", 0)));
        QVERIFY(!await(c->defaultGrab(facts, "nope", 0)));
    }

    // The material picker in its three modes: what it is opened with, what a pick answers.
    void pickerModes()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // The moment is noon UTC, which is 20:00 in Beijing and so the same calendar day. The date
        // of the pick can therefore be compared with 4 March at the end without a shift of a day.
        const auto item = [](const char *key, const char *kind) {
            return QJsonObject{{"key", key}, {"kind", kind}, {"url", QString::fromLatin1("https://img.example/%1").arg(key)},
                               {"date", QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()}};
        };
        rig.f.server.on("GET", "/api/admin/cats/9/media",
                        Answer::json(QJsonObject{{"code", 0},
                                                 {"data", QJsonObject{{"items", QJsonArray{item("v7", "video"), item("p8", "photo")}}}}}));
        OverlayWindow win({.size = QSize(1000, 800), .activate = true});
        // The controller asks this function which window to open its panels in. Pointing it at the
        // overlay window is what makes the picker findable through the window's routes.
        c->contextProvider = [&win] { return &win.w; };
        // The picker is looked up anew at every use, because each opening creates another one and
        // a stored pointer would not outlast the first.
        const auto picker = [&win] { return win.inRoute<GvMaterialPicker>(); };

        // Adding: the keys the session passes, at least the film's minimum.
        auto adding = c->pickFromWall({QStringLiteral("p8")});
        // The picker exists before its media have arrived, so the wait is for both items and not
        // just for the widget. Tapping earlier would find nothing to pick.
        QTRY_VERIFY(picker() && picker()->items().size() == 2);
        QCOMPARE(picker()->usedKeys(), QStringList{QStringLiteral("p8")});
        QVERIFY(!picker()->single());
        picker()->tap(QStringLiteral("v7"));
        // The key the session passed in stays first and the tapped one follows it, so opening with
        // p8 and tapping v7 gives p8, v7.
        QCOMPARE(picker()->keys(), (QStringList{QStringLiteral("p8"), QStringLiteral("v7")}));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(picker(), &esc);
        QTRY_VERIFY(adding.isReady());
        QVERIFY(!await(std::move(adding))); // closed: nothing picked

        // The cover: one pick, under its own title.
        auto replacing = c->pickCoverMedia();
        QTRY_VERIFY(picker() && picker()->items().size() == 2);
        QVERIFY(picker()->single());
        bool titled = false;
        // The title is searched for by its text among all the labels of the picker, wherever it
        // stands in the layout.
        for (QLabel *l : picker()->findChildren<QLabel *>())
            titled = titled || l->text() == u"封面换一张";
        QVERIFY(titled);
        // The mode is "cover" only while this picker is open. The check at the end of the test
        // finds it back at "many", the mode for adding.
        QCOMPARE(c->pickMode(), GePickMode::cover);
        picker()->tap(QStringLiteral("v7"));
        // Only v7 is held after the tap. In the adding mode the same tap joined the key that was
        // already there.
        QCOMPARE(picker()->keys(), QStringList{QStringLiteral("v7")});
        // The confirm button of the redrawn part shows one turn later.
        const auto confirm = [&] {
            // The button is fetched again on every call, and counts only once it is visible and
            // enabled. Choosing an item redraws that part of the picker, so a button kept from
            // before the tap could be the replaced one.
            QWidget *b = picker() ? picker()->findChild<QWidget *>(QStringLiteral("pickerConfirm")) : nullptr;
            return b && b->isVisible() && b->isEnabled() ? b : nullptr;
        };
        QTRY_VERIFY(confirm());
        QTest::mouseClick(confirm(), Qt::LeftButton, {}, confirm()->rect().center());
        QTRY_VERIFY(replacing.isReady());
        // Awaiting takes the task by move and can be done once. The readiness is therefore waited
        // for first, while the task is still in its variable.
        const std::optional<QList<MediaWallItem>> chosen = await(std::move(replacing));
        QVERIFY(chosen && chosen->size() == 1);
        const MediaWallItem picked = chosen->first();
        QCOMPARE(picked.key, QStringLiteral("v7"));
        QCOMPARE(picked.kind, QStringLiteral("video"));
        QCOMPARE(picked.source, QStringLiteral("record"));
        QCOMPARE(picked.date, std::optional<QDate>(QDate(2026, 3, 4)));
        // The server's item had an address, but the pick does not pass it on. What identifies the
        // material afterwards is its key, its kind and its source.
        QVERIFY(picked.url.isEmpty());
        QCOMPARE(c->pickMode(), GePickMode::many);
    }

    void frameRepliesThatAreNoImage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // These are the bytes a JPEG begins with, and nothing more: a right beginning alone is not
        // taken as an image. The lengths are written out here and in the next row, so the data
        // does not depend on a terminating zero.
        QTest::newRow("3 bytes") << 200 << QByteArray("\xFF\xD8\xFF", 3);
        QTest::newRow("png") << 200 << QByteArray("\x89PNG\r\n\x1a\nxxxx", 12);
        QTest::newRow("404") << 404 << QByteArray("gone");
    }
    void frameRepliesThatAreNoImage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // All three rows are sent as "image/jpeg", so a reply cannot be turned down by its
        // declared type. The bytes decide in the first two rows and the status in the third.
        rig.f.server.on("POST", "/api/admin/growth-video/frame", Answer::bytes(body, "image/jpeg", status));
        // Qt Test fails the row if this debug line does not come, so the test also requires that a
        // refused grab leaves a trace in the log.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[GrowthEditor\\] grab: "));
        QVERIFY(!await(c->grabFrame("v1", 500)));
    }

    // An accepted export tells its work (new, or the one re-rendered) to the works lists, and the
    // task centre follows its render.
    void acceptedExportTellsItsWork()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // The task centre is shared by the whole process, so tasks followed earlier are dropped
        // before the test. Its fetch is then replaced by one that answers with nothing, so
        // following the render does not ask the server.
        GrowthTaskCenter::instance().reset();
        GrowthTaskCenter::instance().fetchTask = [](QString) -> QCoro::Task<std::optional<GrowthTask>> {
            co_return std::nullopt;
        };
        // The spy is in place before the export is reported, as a signal sent earlier is not
        // recorded later.
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        GrowthTask task;
        // The two ids differ on purpose: the centre must follow the task, 31, while the works
        // lists must be told of the project, 77. Mixing them up would fail one of the checks
        // below.
        task.id = 31;
        task.projectId = 77;
        c->onExportAccepted(task);
        QVERIFY(GrowthTaskCenter::instance().isWatching(31));
        QCOMPARE(told.size(), 1);
        // Only the first two arguments of the signal are compared, the kind of record and its id
        // as text. Further arguments may vary without breaking this test.
        QCOMPARE(told.first().mid(0, 2), (QVariantList{RecordChanges::work, QStringLiteral("77")}));
        GrowthTaskCenter::instance().reset();
    }

    void readOnlySendsNoWrite()
    {
        EditorRig rig;
        // The mode is set before the desk is made, so that the controller starts read-only and
        // gets no draft store.
        Backend::setReadOnly(true);
        OverlayWindow win({.size = QSize(1200, 800), .activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        auto *desk = new GrowthEditorDesk(params(), &win.w);
        desk->resize(1200, 800);
        desk->show();
        QVERIFY(waitEditor(*desk));
        DeskGrowthEditorController *c = desk->controller();
        QVERIFY(c->readOnly());
        QVERIFY(!c->draftStore());
        QCOMPARE(c->saveLabel(), QStringLiteral("只读 · 不保存"));
        QVERIFY(desk->findChild<QWidget *>("geReadOnlyBanner"));
        // Opening an editor can itself send a POST for the draft, so only the requests after this
        // mark count. From here on every one of them has to be a GET.
        const int from = rig.f.server.count();
        c->addFreeText();
        QKeyEvent e = press(Qt::Key_E, Qt::ControlModifier);
        // The key is still taken and named "export"; the refusal comes as a toast. The missing
        // route at the end shows that the confirmation never opened.
        QCOMPARE(desk->onKey(&e), QStringLiteral("export"));
        QTRY_COMPARE(log->shown, QStringList{kGeReadOnly});
        QVERIFY(!await(c->generateAiCaptions()));
        QCOMPARE(log->shown.size(), 2);
        // A request sent by mistake would reach the server a little later, so the loop gives it 50
        // ms before the list is read.
        QTest::qWait(50);
        for (int i = from; i < rig.f.server.count(); ++i)
            QCOMPARE(rig.f.server.requests().at(i).method, QByteArray("GET"));
        QVERIFY(!win.route());
    }

    void layout_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("timeline");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("left");
        // The largest timeline in these rows is the height less 282: 700 gives 418 and 900 gives
        // 618. Read-only takes another 28 off, hence 390. At a height of 400 the sum would be 118,
        // but the row expects 170, which is as small as it gets here.
        QTest::newRow("1119") << 1119 << 700 << false << -1 << false << 280 << 418 << 280;
        QTest::newRow("1120") << 1120 << 700 << false << -1 << true << 280 << 418 << 300;
        QTest::newRow("read-only") << 1120 << 700 << true << -1 << true << 280 << 390 << 300;
        // The left panel is 300 wide in the wide layout. In the narrow one it is 280 at a width of
        // 1119 but 252 at 700, which is 36 percent of that width.
        QTest::newRow("narrow 700") << 700 << 700 << false << -1 << false << 280 << 418 << 252;
        QTest::newRow("H 400, dragged") << 1200 << 400 << false << 350 << true << 170 << 170 << 300;
        QTest::newRow("dragged past the cap") << 1200 << 900 << false << 700 << true << 618 << 618 << 300;
    }
    void layout()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, readOnly);
        QFETCH(int, chosen);
        QFETCH(bool, wide);
        QFETCH(int, timeline);
        QFETCH(int, max);
        QFETCH(int, left);
        // The table holds plain ints, so -1 is turned into "no height chosen" here. The rows with
        // 350 and 700 pass a dragged height, and both end at the cap.
        const GeDeskLayout l = GeDeskLayout::of(w, h, readOnly, chosen < 0 ? std::nullopt : std::optional<int>(chosen));
        QCOMPARE(l.wide, wide);
        QCOMPARE(l.timeline, timeline);
        QCOMPARE(l.maxTimeline, max);
        QCOMPARE(l.leftWidth, left);
    }

    void regionsAndTabs()
    {
        EditorRig rig;
        GrowthEditorDesk desk(params());
        // 1119 is the widest narrow layout and 1120, set further down, the narrowest wide one, so
        // a single pixel moves the inspector from the left panel to the right.
        desk.resize(1119, 900);
        desk.show();
        QVERIFY(waitEditor(desk));
        QVERIFY(!desk.findChild<QWidget *>("geRightInspector"));
        // A selection takes the left panel in the narrow layout; a tab gives it back.
        desk.controller()->select(GeSel::clip(desk.controller()->doc().clips.first().id));
        QVERIFY(desk.inspectorLeft());
        QVERIFY(desk.findChild<QWidget *>("geInspector"));
        desk.goTab(GeDeskTab::audio);
        QVERIFY(!desk.inspectorLeft());
        QVERIFY(desk.findChild<QWidget *>("ge-tab-audio"));
        // Opening the tab only takes the left panel back. The clip stays selected, which is why
        // the right inspector has something to show once the desk is wide.
        QVERIFY(desk.controller()->sel());
        desk.goTab(GeDeskTab::audio); // the open tab again closes the panel
        QVERIFY(!desk.tabOpen());
        QVERIFY(!desk.findChild<QWidget *>("geLeftPanel"));
        desk.goTab(GeDeskTab::audio);
        QVERIFY(desk.tabOpen());
        // Wide: the right inspector; the timeline follows the drag, within its cap.
        desk.resize(1120, 900);
        QVERIFY(desk.findChild<QWidget *>("geRightInspector"));
        // A negative distance drags upwards and makes the timeline taller. The first drag ends at
        // 400; 1000 more would pass the cap, so it stops at 618, the height of 900 less 282.
        desk.dragTimeline(-100);
        QCOMPARE(desk.findChild<QWidget *>("geTimelineArea")->height(), 400);
        desk.dragTimeline(-1000);
        QCOMPARE(desk.findChild<QWidget *>("geTimelineArea")->height(), 618);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("readOnly");
        // The two kinds of "nothing happened" differ. "none" means that the editor takes the key
        // and does nothing with it, while an empty name means that the key goes on to whoever is
        // next, such as a field or the workbench.
        QTest::addColumn<QString>("action"); // empty: passed on
        const int ctrl = Qt::ControlModifier, meta = Qt::MetaModifier, shift = Qt::ShiftModifier;
        QTest::newRow("ctrl z") << int(Qt::Key_Z) << ctrl << false << false << false << "undo";
        QTest::newRow("meta shift z") << int(Qt::Key_Z) << (meta | shift) << false << false << false << "redo";
        QTest::newRow("ctrl z repeat") << int(Qt::Key_Z) << ctrl << true << false << false << "undo";
        QTest::newRow("ctrl y") << int(Qt::Key_Y) << ctrl << false << false << false << "redo";
        // A held S is taken but reported as "repeat" in place of its own action. Held undo and
        // held arrows, in the rows around it, act again on each repeat.
        QTest::newRow("s repeat") << int(Qt::Key_S) << 0 << true << false << false << "repeat";
        QTest::newRow("right repeat") << int(Qt::Key_Right) << 0 << true << false << false << "forward";
        QTest::newRow("ctrl e") << int(Qt::Key_E) << ctrl << false << false << false << "export";
        QTest::newRow("ctrl e read-only") << int(Qt::Key_E) << ctrl << false << false << true << "export";
        QTest::newRow("ctrl d without a clip") << int(Qt::Key_D) << ctrl << false << false << false << "none";
        QTest::newRow("ctrl plus") << int(Qt::Key_Plus) << ctrl << false << false << false << "zoomIn";
        QTest::newRow("ctrl minus") << int(Qt::Key_Minus) << ctrl << false << false << false << "zoomOut";
        // Space with Ctrl is not the editor's and passes on, whereas Shift does not change what
        // Space does.
        QTest::newRow("ctrl space") << int(Qt::Key_Space) << ctrl << false << false << false << "";
        QTest::newRow("shift space") << int(Qt::Key_Space) << shift << false << false << false << "play";
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << false << false << false << "home";
        QTest::newRow("s read-only") << int(Qt::Key_S) << 0 << false << false << true << "none";
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false << false << "none";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << false << false << false << "delete";
        // While a field has the focus, Backspace and Ctrl+Z must pass on to it. Otherwise
        // correcting a word would delete a clip or undo an edit of the film.
        QTest::newRow("backspace typing") << int(Qt::Key_Backspace) << 0 << false << true << false << "";
        QTest::newRow("ctrl z typing") << int(Qt::Key_Z) << ctrl << false << true << false << "";
        QTest::newRow("escape, nothing open") << int(Qt::Key_Escape) << 0 << false << false << false << "";
        QTest::newRow("letter q") << int(Qt::Key_Q) << 0 << false << false << false << "";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, repeat);
        QFETCH(bool, typing);
        QFETCH(bool, readOnly);
        QFETCH(QString, action);
        EditorRig rig;
        Backend::setReadOnly(readOnly);
        OverlayWindow win({.size = QSize(1200, 800), .activate = true});
        auto *desk = new GrowthEditorDesk(params(), &win.w);
        desk->resize(1200, 800);
        desk->show();
        QVERIFY(waitEditor(*desk));
        // The field is a child of the desk, so in the typing rows the focus is inside the editor
        // but not on the editor itself.
        auto *field = new QLineEdit(desk);
        field->show();
        if (typing)
            field->setFocus();
        else
            desk->setFocus();
        // The focus arrives only once the window is active, so it is waited for. A key sent
        // earlier would be judged as if nobody were typing, or the other way round.
        QTRY_VERIFY(typing ? field->hasFocus() : desk->hasFocus());
        QKeyEvent e = press(key, Qt::KeyboardModifiers(mods), repeat);
        QCOMPARE(desk->onKey(&e, false), action);
    }

    void consumedKeysNeverReachAShortcut()
    {
        EditorRig rig;
        OverlayWindow win({.size = QSize(1200, 800), .activate = true});
        int fired = 0;
        // The window claims Space and Q as shortcuts, and both add to one counter. QTest::keyClick
        // offers a key to shortcuts before delivering it, as the system does, so the editor has to
        // claim Space at that stage.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Space), &win.w);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, [&] { ++fired; });
        auto *q = new QShortcut(QKeySequence(Qt::Key_Q), &win.w);
        connect(q, &QShortcut::activated, [&] { ++fired; });
        auto *desk = new GrowthEditorDesk(params(), &win.w);
        desk->resize(1200, 800);
        desk->show();
        QVERIFY(waitEditor(*desk));
        desk->setFocus();
        QTRY_VERIFY(desk->hasFocus());
        QTest::keyClick(desk, Qt::Key_Space);
        QCOMPARE(fired, 0);
        // The counter alone would also stay at 0 if the key were lost, so the player must be
        // running as well.
        QVERIFY(desk->controller()->player()->playing());
        QTest::keyClick(desk, Qt::Key_Q); // not the editor's: the workbench gets it
        QCOMPARE(fired, 1);
    }

    void takesTheKeysOnStageAndBackFromAField()
    {
        EditorRig rig;
        OverlayWindow win({.size = QSize(1200, 800), .activate = true});
        auto *desk = new GrowthEditorDesk(params(), &win.w);
        desk->resize(1200, 800);
        desk->show();
        QVERIFY(waitEditor(*desk));
        // Shown, the editor holds the keys without a click.
        QTRY_VERIFY(desk->hasFocus());
        // A field takes them; a press on the picture (which takes no focus) gives them back.
        auto *field = new QLineEdit(desk);
        field->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QWidget *surface = desk->canvas()->surface();
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
        QTRY_VERIFY(desk->hasFocus());
        // The state is read after the click on the picture and not before it, so the check on
        // Space holds whatever the click itself did to playback.
        const bool playing = desk->controller()->player()->playing();
        // The key goes to whichever widget has the focus now. Had the field kept it, the space
        // would land there, and the empty text checked next would catch that.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(desk->controller()->player()->playing(), !playing);
        QCOMPARE(field->text(), QString());
        // A button of the timeline bar does the same.
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QWidget *fit = desk->findChild<QWidget *>("geFit");
        QVERIFY(fit);
        QTest::mouseClick(fit, Qt::LeftButton, {}, fit->rect().center());
        QTRY_VERIFY(desk->hasFocus());
    }

    void arrowsSeekAndStop()
    {
        EditorRig rig;
        GrowthEditorDesk desk(params());
        QVERIFY(waitEditor(desk));
        DeskGrowthEditorController *c = desk.controller();
        // The total is one past the last moment of the film, so End goes to total - 1. A step
        // right from there stays put, and Shift with left goes back 1000 ms, to total - 1001.
        const qint64 total = c->timeline().total;
        QKeyEvent end = press(Qt::Key_End);
        desk.onKey(&end);
        QCOMPARE(c->playhead(), total - 1);
        QKeyEvent right = press(Qt::Key_Right, {}, true);
        desk.onKey(&right);
        QCOMPARE(c->playhead(), total - 1);
        QKeyEvent back = press(Qt::Key_Left, Qt::ShiftModifier);
        desk.onKey(&back);
        QCOMPARE(c->playhead(), total - 1001);
        // Escape: closes a panel first, then clears the selection, then passes on.
        c->select(GeSel::clip(c->doc().clips.first().id));
        c->openPanel(GePanel::speed);
        QKeyEvent esc = press(Qt::Key_Escape);
        // One event is used three times, and only the state of the session changes the answer: the
        // panel goes first with the selection kept, then the selection, and with both gone the
        // name is empty and the key passes on.
        QCOMPARE(desk.onKey(&esc), QStringLiteral("closePanel"));
        QVERIFY(c->sel());
        QCOMPARE(desk.onKey(&esc), QStringLiteral("deselect"));
        QCOMPARE(desk.onKey(&esc), QString());
    }

    void topBar()
    {
        EditorRig rig;
        // A cat without a name anywhere.
        QJsonObject draft = gvtest::draftJson(gvtest::photos(4));
        // The name is taken out of the answer before the session asks for it, and the argument is
        // empty too, so the title can only use its fallback.
        draft.remove("cat");
        rig.f.server.on("POST", "/api/admin/cats/9/growth-video/draft", gvtest::data(draft));
        std::unique_ptr<DeskGrowthEditorController> c = rig.open({{"cat_id", 9}, {"cat_name", ""}});
        GeTopBar bar(c.get(), [] {});
        QCOMPARE(bar.findChild<QLabel *>("geTitle")->text(), QStringLiteral("成长视频 · 成长日记"));
        // Adding 500 before the division rounds to the nearest second, with halves going up: 12499
        // ms reads as 12 and 12500 as 13.
        const qint64 secs = (c->timeline().total + 500) / 1000;
        const QString clips = QString::number(c->doc().clips.size());
        QCOMPARE(c->subtitle(), QString::number(secs) + QStringLiteral(" 秒 · ") + clips + QStringLiteral(" 段 · 已保存"));
        QVERIFY(figuresOfOneWidth(bar.findChild<QLabel *>("geSubtitle")->font()));
        QCOMPARE(bar.findChild<QWidget *>("geUndo")->toolTip(), kit::plainToolTip(QStringLiteral("没有可撤销的")));
        QVERIFY(!static_cast<GeIconBtn *>(bar.findChild<QWidget *>("geUndo"))->enabled());
        c->addFreeText();
        // The keys as this platform names them: Ctrl here, ⌘ on macOS.
        QTRY_COMPARE(bar.findChild<QWidget *>("geUndo")->toolTip(), kit::plainToolTip(QStringLiteral("撤销(Ctrl+Z)")));
        QVERIFY(static_cast<GeIconBtn *>(bar.findChild<QWidget *>("geUndo"))->enabled());
        QCOMPARE(bar.findChild<QWidget *>("geExport")->toolTip(), kit::plainToolTip(QStringLiteral("导出成片(Ctrl+E)")));
    }

    // A text dragged on the picture is a revision every step: the top bar, the timeline bar and the
    // lanes show nothing of it and touch nothing; undo and redo by their buttons build only the button
    // whose state changed, and the kept bar looks as a fresh one.
    void aDragOnThePictureLeavesTheBarsAlone()
    {
        EditorRig rig;
        GrowthEditorDesk desk(params());
        desk.resize(1400, 900);
        desk.show();
        QVERIFY(waitEditor(desk));
        DeskGrowthEditorController *c = desk.controller();
        const QString id = *c->addFreeText();
        // Edits are worked out a little later. Flushing them here and running the event loop
        // settles the bars before any pointer or count is kept.
        c->recomputeIfPending();
        QCoreApplication::processEvents();
        auto *bar = desk.findChild<GeTopBar *>();
        auto *area = desk.findChild<GeTimelineArea *>();
        auto *canvas = desk.findChild<GeDeskCanvas *>();
        QVERIFY(bar && area && canvas);
        QTRY_VERIFY(canvas->playerView());
        // These pointers tell a kept button from a rebuilt one: a button that was built again is a
        // different widget under the same object name.
        QWidget *undo = bar->findChild<QWidget *>("geUndo");
        QWidget *redo = bar->findChild<QWidget *>("geRedo");
        QWidget *exportButton = bar->findChild<QWidget *>("geExport");
        auto *subtitle = bar->findChild<QLabel *>("geSubtitle");
        QVERIFY(static_cast<GeIconBtn *>(undo)->enabled());
        QVERIFY(!static_cast<GeIconBtn *>(redo)->enabled());

        // The text's place on the surface.
        const double k = canvas->state().viewWidth / 1080;
        const GvFrameDesc desc = c->player()->describe(c->player()->ms());
        const std::optional<QRectF> rest = GeDeskCanvasState::restRectOf(*c->player(), desc, id);
        QVERIFY(rest);
        const QPointF from = rest->center() * k;
        QWidget *surface = canvas->surface();
        sendMouse(surface, QEvent::MouseButtonPress, from);
        sendMouse(surface, QEvent::MouseMove, from + QPointF(6, 3));
        c->recomputeIfPending();
        QCoreApplication::processEvents();
        // The counts are taken after the press and the first move, so anything that starting a
        // drag redraws is not charged to its steps.
        const int builds = bar->builds(), rows = area->bar()->rowBuilds();
        const int lanes = area->timeline()->lanePaints();
        const int rev = c->rev();
        for (int i = 2; i <= 12; ++i) {
            sendMouse(surface, QEvent::MouseMove, from + QPointF(6 * i, 3 * i));
            c->recomputeIfPending();
            QCoreApplication::processEvents();
            // repaint() paints at once, so every step gives the timeline a chance to draw its
            // lanes. An unchanged count then means that they really were not drawn again, not that
            // no painting took place.
            area->timeline()->repaint();
        }
        // Unchanged counters would prove nothing if the moves had gone nowhere. Eleven moves must
        // therefore have made more than five revisions.
        QVERIFY(c->rev() > rev + 5);
        QCOMPARE(bar->builds(), builds);
        QCOMPARE(area->bar()->rowBuilds(), rows);
        QCOMPARE(area->timeline()->lanePaints(), lanes);
        QCOMPARE(bar->findChild<QWidget *>("geUndo"), undo);
        QCOMPARE(bar->findChild<QWidget *>("geExport"), exportButton);
        sendMouse(surface, QEvent::MouseButtonRelease, from + QPointF(72, 36));
        c->recomputeIfPending();
        QCoreApplication::processEvents();
        // The last move was 6 * 12 and 3 * 12, or (72, 36), the same point as the release, so this
        // is where the drag left the text. Undo must leave it and redo must return to it exactly.
        const GvPos moved = *c->doc().texts.constLast().pos;

        // Undo by its button: redo is built again, undo stays (the text added is one more step).
        QTest::mouseClick(undo, Qt::LeftButton);
        c->recomputeIfPending();
        QTRY_VERIFY(static_cast<GeIconBtn *>(bar->findChild<QWidget *>("geRedo"))->enabled());
        // After the undo the text may have no position of its own, or another one than the drag
        // gave it. The optional is tested first because reading an empty one is undefined.
        QVERIFY(!c->doc().texts.constLast().pos || *c->doc().texts.constLast().pos != moved);
        QCOMPARE(bar->findChild<QWidget *>("geUndo"), undo);
        QCOMPARE(bar->findChild<QWidget *>("geSubtitle"), subtitle);
        QWidget *redoNow = bar->findChild<QWidget *>("geRedo");
        QVERIFY(redoNow != redo);
        QCOMPARE(redoNow->toolTip(), kit::plainToolTip(QStringLiteral("重做(%1)").arg(shortcutText(QStringLiteral("Shift+Z")))));
        // The replaced button must be gone and not just hidden behind the new one, or the lookup
        // by name could return either.
        QCOMPARE(bar->findChildren<QWidget *>("geRedo").size(), 1);
        // A button under the pointer looks different, and the fresh bar has no pointer over it.
        // The pointer moves to the title and twice the hover time passes before the pixels are
        // compared.
        QTest::mouseMove(desk.findChild<QWidget *>("geTitle"));
        QTest::qWait(GvPressable::kHoverMs * 2);
        QVERIFY(sameAsFresh(bar, c));
        // Redo by its button: the text is where the drag left it and redo is off again.
        QTest::mouseClick(redoNow, Qt::LeftButton);
        c->recomputeIfPending();
        QTRY_VERIFY(!static_cast<GeIconBtn *>(bar->findChild<QWidget *>("geRedo"))->enabled());
        QCOMPARE(*c->doc().texts.constLast().pos, moved);
        QTest::mouseMove(desk.findChild<QWidget *>("geTitle"));
        QTest::qWait(GvPressable::kHoverMs * 2);
        QVERIFY(sameAsFresh(bar, c));
        QCOMPARE(area->timeline()->lanePaints(), lanes);

        // A clip duplicated by the timeline bar's button: the lanes and the summary follow, the
        // row keeps its buttons (the selection is still a clip).
        c->select(GeSel::clip(c->doc().clips.first().id));
        QCoreApplication::processEvents();
        // Selecting a clip may change the buttons in this row, so the count is taken after the
        // selection. Duplicating then has to leave the row as it is.
        const int rowsWithClip = area->bar()->rowBuilds();
        auto *summary = area->bar()->findChild<QLabel *>("geTimelineSummary");
        const qsizetype clips = c->doc().clips.size();
        QTest::mouseClick(area->bar()->findChild<QWidget *>("geDuplicate"), Qt::LeftButton);
        c->recomputeIfPending();
        QCoreApplication::processEvents();
        QCOMPARE(c->doc().clips.size(), clips + 1);
        QCOMPARE(area->bar()->rowBuilds(), rowsWithClip);
        QCOMPARE(area->bar()->findChild<QLabel *>("geTimelineSummary"), summary);
        QCOMPARE(summary->text(), QString::number(clips + 1) + QStringLiteral(" 段 · ") + GeText::clock(c->timeline().total));
        area->timeline()->repaint();
        // This is the counterpart of the equal counts above: a real change to the clips does raise
        // the number, so the counter is able to show a redraw.
        QVERIFY(area->timeline()->lanePaints() > lanes);
    }

    void saveLabels()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        QVERIFY(c->draftStore());
        QCOMPARE(c->saveLabel(), QStringLiteral("已保存"));
        QVERIFY(c->subtitle().endsWith(QStringLiteral(" · 已保存")));
        // A failed save: the label and the rose subtitle.
        rig.f.server.on("PUT", "/api/admin/cats/9/growth-video/v2/draft", Answer::status(500));
        c->addFreeText();
        rig.timers.advance(5000); // the save's debounce; its retries wait on the same timers
        QTRY_VERIFY(c->saveStatus() == GvSaveStatus::error);
        QCOMPARE(c->saveLabel(), QStringLiteral("没存上,已存在本机"));
        // The bar is built only after the save has failed, so it has to take the colour from the
        // present state and cannot rely on seeing the change.
        GeTopBar bar(c.get(), [] {});
        QCOMPARE(bar.findChild<QLabel *>("geSubtitle")->palette().color(QPalette::WindowText), AT::rose);
    }

    void exportSummary()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        QList<GeExportRow> rows = geExportRows(*c);
        QCOMPARE(rows.size(), 6);
        const qint64 secs = (c->timeline().total + 500) / 1000;
        QCOMPARE(rows[0].value, QString::number(secs) + QStringLiteral(" 秒 · ") + QString::number(c->doc().clips.size())
                                    + QStringLiteral(" 段 · 9:16"));
        QCOMPARE(rows[1].value, QStringLiteral("按数据自动"));
        QCOMPARE(rows[2].value, QStringLiteral("不配音"));
        QCOMPARE(rows[3].value, QStringLiteral("只留原声"));
        QCOMPARE(rows[4].value, QStringLiteral("数据看板 · 暖金"));
        c->pickHook(GrowthHook{QStringLiteral("story"), {QStringLiteral("A"), QStringLiteral("B")}});
        c->removeHook();
        QCOMPARE(geExportRows(*c)[5].value, QStringLiteral("不加开头"));
        // Picking the hook and removing it were two steps. One undo takes back only the removal,
        // so the row shows both lines of the hook again.
        c->undo();
        QCOMPARE(geExportRows(*c)[5].value, QStringLiteral("A,B"));
        // AI captions chosen and not written: persona, the note, rose.
        c->setPersona(QStringLiteral("warm"));
        await(c->setCaptionSource(QStringLiteral("cat_pov")));
        rows = geExportRows(*c);
        QCOMPARE(rows[1].value, QStringLiteral("猫的内心戏 · 温柔知性 · 选了 AI 还没写"));
        // The flag marks the row as a warning, as the captions come from AI but have not been
        // written. The same state gives the confirmation its write button and its note.
        QVERIFY(rows[1].warn);

        // The confirmation: Enter exports.
        OverlayWindow win({.size = QSize(1000, 800), .activate = true});
        auto asking = showGeExportConfirm(&win.w, c.get());
        QTRY_VERIFY(win.inRoute<GeExportConfirm>());
        GeExportConfirm *confirm = win.inRoute<GeExportConfirm>();
        QVERIFY(confirm->findChild<QWidget *>("geExportWrite"));
        QVERIFY(confirm->findChild<QWidget *>("geExportAiNote"));
        // The last argument marks this Enter as an automatic repeat, and the confirmation still
        // takes it as a yes.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(confirm, &enter);
        QTRY_VERIFY(asking.isReady());
        QCOMPARE(await(std::move(asking)), std::optional<QString>(QStringLiteral("export")));
    }

    // An Enter pressed the moment the confirmation opens, while it still fades in, exports.
    void exportConfirmTakesAnEnterAsItOpens()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        OverlayWindow win({.size = QSize(1000, 800), .activate = true});
        auto asking = showGeExportConfirm(&win.w, c.get());
        // This must hold at the moment of the key press, so it is checked without waiting. Waiting
        // for the dialog to show would test the ordinary case instead.
        QVERIFY(win.route() && !win.route()->view()->isVisible()); // still fading in
        // The key is sent to the window and not to the dialog, so it arrives only if the focus was
        // already moved there during the fade.
        QTest::keyClick(win.w.windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(asking.isReady());
        QCOMPARE(await(std::move(asking)), std::optional<QString>(QStringLiteral("export")));
    }

    // The cover row follows the summary rows without their 5-px margins: 5 px under the last value,
    // and the ten under it before what comes next.
    void exportConfirmCoverRowHasNoRowMargin()
    {
        EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        // The measurement below assumes no pending AI captions. With some pending, the dialog has
        // a note and a write button as well, which could stand between the rows it measures.
        QVERIFY(!c->aiPending());
        OverlayWindow win({.size = QSize(1000, 800), .activate = true});
        auto asking = showGeExportConfirm(&win.w, c.get());
        QTRY_VERIFY(win.inRoute<GeExportConfirm>() && win.inRoute<GeExportConfirm>()->isVisible());
        GeExportConfirm *confirm = win.inRoute<GeExportConfirm>();
        const QList<QLabel *> values = confirm->findChildren<QLabel *>("geExportValue");
        QCOMPARE(values.size(), 6);
        const QWidget *cover = confirm->findChild<QWidget *>("geExportCover");
        // Both edges are mapped to the confirmation's coordinates, as the labels may sit in
        // different parents. The cover starts 5 px under the last value, so only the margin of
        // that row lies between them.
        const int valuesEnd = values.last()->mapTo(confirm, QPoint(0, values.last()->height())).y();
        QCOMPARE(cover->mapTo(confirm, QPoint()).y(), valuesEnd + 5);
        QTest::keyClick(win.w.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(asking.isReady());
        QCOMPARE(await(std::move(asking)), std::nullopt);
    }

    void overlayFollowsTheState()
    {
        QWidget host;
        host.resize(800, 600);
        auto *feed = new GeExportFeed(&host);
        std::optional<GeExportState> state;
        std::pair<qint64, qint64> voice{0, 0};
        bool voiceOn = true;
        int closed = 0, retried = 0;
        // The overlay reads everything through these functions, which look at the locals above.
        // The test changes a local and then emits changed(); without the signal the overlay would
        // keep its old rows.
        feed->state = [&] { return state; };
        feed->voiceProgress = [&] { return voice; };
        feed->voiceOn = [&] { return voiceOn; };
        feed->closeError = [&] { ++closed; };
        feed->retry = [&] { ++retried; };
        GeExportOverlay overlay(feed, &host);
        QVERIFY(overlay.isHidden());
        using S = GeExportOverlay::RowState;
        const auto shape = [&] {
            QStringList out;
            for (const GeExportOverlay::Row &r : overlay.rows())
                out.append(r.label + u':' + QString::number(int(r.state)));
            return out.join(u'|');
        };
        // The stage is already "fonts", but the last field is true, and that makes the voice row
        // the running one with its 2/5 while the fonts wait. In the strings below 0 is a finished
        // row, 1 the current one and 2 one still to come.
        state = GeExportState{GvExportStage::fonts, 0, 0, std::nullopt, true};
        voice = {2, 5};
        Q_EMIT feed->changed();
        QVERIFY(!overlay.isHidden());
        QCOMPARE(overlay.title(), QStringLiteral("正在导出"));
        QCOMPARE(shape(), QStringLiteral("合成配音 2/5:1|准备字体:2|准备画面:2|上传:2|提交:2"));
        // With the last field false the stage alone decides: upload is current and shows its 3/8,
        // and every row before it is finished, the voice included.
        state = GeExportState{GvExportStage::upload, 3, 8, std::nullopt, false};
        Q_EMIT feed->changed();
        QCOMPARE(shape(), QStringLiteral("合成配音:0|准备字体:0|准备画面:0|上传 3/8:1|提交:2"));
        QVERIFY(figuresOfOneWidth(overlay.findChild<QLabel *>("geExportStep")->font()));
        voiceOn = false;
        // failed() gives back a state with the message, and the counts of 3 and 8 go along with
        // it. Moved to the render stage, they appear on that row. Without a voice the list is one
        // row shorter.
        state = state->failed(QStringLiteral("画面没准备好,再试一次"));
        state->stage = GvExportStage::render;
        Q_EMIT feed->changed();
        QCOMPARE(overlay.title(), QStringLiteral("没导出去"));
        QCOMPARE(shape(), QStringLiteral("准备字体:0|准备画面 3/8:1|上传:2|提交:2"));
        QCOMPARE(overlay.findChild<QLabel *>("geExportError")->text(), QStringLiteral("画面没准备好,再试一次"));
        // One tap on retry makes both calls: the failed state is closed and the export is started
        // again.
        static_cast<GvButton *>(overlay.findChild<QWidget *>("geExportRetry"))->onTap();
        QCOMPARE(closed, 1);
        QCOMPARE(retried, 1);
        (void)S::done;
        state.reset();
        Q_EMIT feed->changed();
        QVERIFY(overlay.isHidden());
    }

    // While the overlay shows, running or failed, the keys stop at it: a field of the desk that had
    // the focus takes no typing (nor does Tab hand the focus on to it), and has the focus back when
    // the export state clears.
    void overlayTakesTheKeys()
    {
        OverlayWindow win({.size = QSize(800, 600), .activate = true});
        auto *host = new QWidget(&win.w);
        host->setGeometry(0, 0, 800, 600);
        auto *field = new QLineEdit(host);
        field->setGeometry(20, 20, 200, 30);
        auto *feed = new GeExportFeed(host);
        std::optional<GeExportState> state;
        feed->state = [&] { return state; };
        feed->voiceProgress = [] { return std::pair<qint64, qint64>{0, 0}; };
        feed->voiceOn = [] { return false; };
        feed->closeError = [] {};
        feed->retry = [] {};
        auto *overlay = new GeExportOverlay(feed, host);
        overlay->setGeometry(host->rect());
        host->show();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Keys are sent to the window, so Qt picks the receiver by focus as it does for real
        // typing. Sending them to the field would go around the very thing being tested.
        QWindow *window = win.w.windowHandle();
        // This first letter shows that typing does reach the field while there is no overlay. The
        // later checks on an unchanged text mean something only because of it.
        QTest::keyClick(window, 'a');
        QCOMPARE(field->text(), QStringLiteral("a"));
        state = GeExportState{GvExportStage::render, 1, 4, std::nullopt, false};
        Q_EMIT feed->changed();
        QVERIFY(!overlay->isHidden());
        QTest::keyClick(window, 'b');
        // If Tab could move the focus back to the field, the "c" after it would be typed there.
        // The text is read after the failure as well, so it covers both states of the overlay.
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, 'c');
        state = state->failed(QStringLiteral("画面没准备好,再试一次"));
        Q_EMIT feed->changed();
        QTest::keyClick(window, 'd');
        QCOMPARE(field->text(), QStringLiteral("a"));
        state.reset();
        Q_EMIT feed->changed();
        QVERIFY(overlay->isHidden());
        // The focus is back as soon as the signal has been handled, so there is no wait. The "e"
        // then joins the "a", and none of b, c or d was held back and delivered late.
        QVERIFY(field->hasFocus());
        QTest::keyClick(window, 'e');
        QCOMPARE(field->text(), QStringLiteral("ae"));
    }
};

MEWSTEAD_TEST(TestGeEditor)
#include "test_ge_editor.moc"
