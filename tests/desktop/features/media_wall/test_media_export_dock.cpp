// The export dock and the save-as of single items.

#include "desktop/app/media/media_export_center.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/features/media_wall/media_export_dock.h"
#include "desktop/features/media_wall/media_save.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/base/interactive.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QChildEvent>
#include <QJsonArray>
#include <QSet>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

const QString kTicket = QStringLiteral("/api/admin/media/download-ticket");

// Builds a task in memory without touching the queue. The pending items come first and the done
// ones after them, with the id and index as key: id "2" with 2 pending and 1 done gives "20" and
// "21" pending, "22" done.
std::shared_ptr<ExportTask> task(const QString &id, ExportTaskState state, ExportPause pause, int pending, int done = 0)
{
    QList<ExportItem> items;
    for (int i = 0; i < pending + done; ++i) {
        ExportItem it;
        it.key = id + QString::number(i);
        it.fileName = it.relPath = it.key + ".jpg";
        it.state = i < pending ? ExportItemState::pending : ExportItemState::done;
        items.append(it);
    }
    auto t = std::make_shared<ExportTask>(id, 0, 3, "团子", "raw", "/tmp/x", true, true, false, 0, items,
                                          QMap<qint64, qint64>{});
    // State and pause are set after construction, so a test gets exactly the pair it asked for.
    // The constructor is told neither.
    t->state = state;
    t->pause = pause;
    return t;
}

// A running task of two files to fetch, handed to the queue: the dock follows it.
std::shared_ptr<ExportTask> startRunning(MediaExportCenter &center, const QString &id)
{
    const auto t = task(id, ExportTaskState::paused, ExportPause::none, 2);
    t->state = ExportTaskState::running;
    center.tasks.append(t);
    // Tasks are put straight into the list here, so the signal has to be emitted by hand for the
    // dock to notice the new one.
    Q_EMIT center.changed();
    return t;
}

// The window, toast log and backend that a test runs in. The export center is a singleton and
// would carry its tasks into the next test, so the destructor resets it. A destructor's body runs
// before members and bases are destroyed, so the backend and the window still exist at that point.
struct Win : OverlayWindow {
    Win() : OverlayWindow(WindowSetup{.size = QSize(1000, 700)}) { log = new ToastLog(host()->toastLayer()); }
    ToastLog *log = nullptr;
    ~Win() { MediaExportCenter::resetForTests(); }
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
    BackendFixture f;
};

} // namespace

// Drives the dock mostly by writing into the center's task list and emitting `changed()`, then
// reading the widgets by object name. Tests that touch the center create a `Win` first, whose
// destructor clears the queue again.
class TestMediaExportDock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts()
    {
        // The time left is given in milliseconds and rounded up to whole minutes: 59,000 is less
        // than one minute, 61,000 is already "about 2". With no estimate the text is empty, so
        // nothing is appended to the line.
        QCOMPARE(MediaExportDock::etaText(59'000), QStringLiteral(" · 还剩不到 1 分钟"));
        QCOMPARE(MediaExportDock::etaText(61'000), QStringLiteral(" · 还剩约 2 分钟"));
        QCOMPARE(MediaExportDock::etaText(std::nullopt), QString());
        auto allThere = task("a", ExportTaskState::done, ExportPause::none, 0);
        ExportItem skipped;
        skipped.state = ExportItemState::skipped;
        allThere->items = {skipped, skipped};
        // Starts as true so that the later `QVERIFY(!error)` proves that finishedText writes false
        // itself. The failed items further down then have to turn it back to true.
        bool error = true;
        // The manifest is named only once it was written (the task ends, then it is merged).
        QCOMPARE(MediaExportDock::finishedText(*allThere, &error), QStringLiteral("这 2 项文件夹里都有了"));
        allThere->manifestWritten = true;
        QCOMPARE(MediaExportDock::finishedText(*allThere, &error), QStringLiteral("这 2 项文件夹里都有了 · 清单已更新"));
        QVERIFY(!error);
        ExportItem failed;
        failed.state = ExportItemState::failed;
        // `manifestWritten` is still true from the step before, yet the expected text for a task
        // with failures does not name the manifest.
        allThere->items = {failed, failed, failed};
        QCOMPARE(MediaExportDock::finishedText(*allThere, &error), QStringLiteral("已导出 0 项 · 3 项没导出"));
        QVERIFY(error);
    }

    void resumeQuestion_data()
    {
        // "answer" is the object name of the button to press in the question, "state" the one the
        // task is to reach from it.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<ExportTaskState>("state");
        QTest::newRow("no") << "resumeNo" << ExportTaskState::cancelled;
        QTest::newRow("yes") << "resumeYes" << ExportTaskState::running;
    }
    void resumeQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(ExportTaskState, state);
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        // The center reaches the service through this function. The "yes" row needs it, because
        // there the task really runs.
        center.api = [] { return Backend::media(); };
        win.f.server.on("POST", kTicket + "/*", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        const auto paused = task("1", ExportTaskState::paused, ExportPause::relaunch, 3);
        center.tasks.append(paused);
        // The task is already in the queue, paused by a relaunch, when the dock is built. That
        // alone brings up the question, with no `changed()` emitted; its 3 is the number of
        // pending items.
        auto *dock = new MediaExportDock(&win.w);
        QTRY_VERIFY(win.route());
        QCOMPARE(win.route()->findChild<QLabel *>("resumeMessage")->text(),
                 QStringLiteral("导出到「团子」还有 3 项没导完,继续吗?"));
        win.tap(win.route()->findChild<QWidget *>(answer));
        // While the task is still paused the left side differs from the expected state, so the
        // wait goes on. It ends once the task has left paused, because a resumed run may pass
        // through running between two polls.
        QTRY_COMPARE(paused->state == ExportTaskState::paused ? ExportTaskState::paused : state, state);
        // A resumed run is waited out before the dock and the window it belongs to are taken down.
        if (state == ExportTaskState::running)
            QTRY_VERIFY(!center.isRunning(paused->id));
        delete dock;
        // The center outlives the dock, so a handler left behind here would be called on a deleted
        // object.
        QVERIFY(!center.onFinished);
    }

    void panelAndChip()
    {
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        auto *dock = new MediaExportDock(&win.w);
        QVERIFY(!dock->isVisible()); // nothing to show
        center.tasks.append(task("1", ExportTaskState::done, ExportPause::none, 0, 2));
        // Paused for lack of space with 2 files to go. It is second in the queue, which makes the
        // position "2/2" below.
        const auto second = task("2", ExportTaskState::paused, ExportPause::noSpace, 2, 1);
        second->quality = "lite";
        center.tasks.append(second);
        Q_EMIT center.changed();
        QVERIFY(dock->isVisible());
        QCOMPARE(dock->current(), second); // the newest live task
        QCOMPARE(dock->findChild<QLabel *>("dockPosition")->text(), QStringLiteral("2/2"));
        QVERIFY(dock->findChild<QWidget *>("pauseBanner"));
        // The buttons of the panel share one object name, so they are told apart by their "label"
        // property.
        QStringList labels;
        for (QWidget *b : dock->findChildren<QWidget *>("mediaAction"))
            labels << b->property("label").toString();
        QVERIFY(labels.contains("清理好了,继续"));
        QVERIFY(!labels.contains("剩下的改导出省流量版")); // already light
        QVERIFY(!dock->findChild<QWidget *>("dockDismiss"));
        // Task "1" is the first in the queue, so there is nothing before it and the back button is
        // disabled. It is also finished, which is why it can be dismissed while the paused task
        // could not.
        dock->select("1");
        QVERIFY(!dock->findChild<QWidget *>("dockPrev")->property("actionEnabled").toBool());
        QVERIFY(dock->findChild<QWidget *>("dockDismiss"));
        QCOMPARE(dock->findChild<QLabel *>("dockProgress")->text(), QStringLiteral("已导出 2 项"));
        // The finished line and each exported row: the font's check mark before the words.
        QVERIFY(mewstead::test::drawsIcon(dock->findChild<QLabel *>("dockProgressCheck")->text().toUcs4().value(0),
                                          QStringLiteral("check")));
        // The positions of the drawn texts are compared next, so the layout has to have settled
        // first.
        QVERIFY(mewstead::test::settleFor(0));
        const QList<mewstead::test::ScreenText> runs = mewstead::test::screenTexts(dock);
        int marked = 0;
        // For each row's "已导出", looks for a single check glyph that ends left of the word and
        // whose centre is less than 3 px off its own in height. The finished line reads "已导出 2 项",
        // does not equal the word and is not counted, so the two exported rows give 2.
        for (const auto &words : runs) {
            if (words.text != u"已导出")
                continue;
            for (const auto &mark : runs)
                if (mark.text.size() == 1 && mewstead::test::drawsIcon(mark.text.at(0).unicode(), QStringLiteral("check"))
                    && mark.rect.right() <= words.rect.left() && qAbs(mark.rect.center().y() - words.rect.center().y()) < 3)
                    ++marked;
        }
        QCOMPARE(marked, 2);
        dock->setCollapsed(true);
        QCOMPARE(dock->findChild<QLabel *>("dockChipText")->text(), QStringLiteral("已导出 2 项"));
        // One task stays in the list but is hidden, the other is removed. The dock must go by what
        // it can show, not by whether the list is empty.
        center.tasks.first()->hidden = true;
        center.tasks.removeLast();
        Q_EMIT center.changed();
        QVERIFY(!dock->isVisible());
    }

    void aRunningChipShowsItsProgress()
    {
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        auto *dock = new MediaExportDock(&win.w);
        // Not started yet: the mark spins.
        const auto t = task("1", ExportTaskState::paused, ExportPause::none, 2, 0);
        t->state = ExportTaskState::running;
        center.tasks.append(t);
        Q_EMIT center.changed();
        QVERIFY(!dock->collapsed()); // a new running task opens the panel
        dock->setCollapsed(true);
        QVERIFY(qobject_cast<Spinner *>(dock->findChild<QWidget *>("dockChipMark")));
        QCOMPARE(dock->findChild<QLabel *>("dockChipText")->text(), QStringLiteral("导出 0/2 · 团子"));
        // Half of it done: a ring at that point in place of the spinner.
        t->items[0].state = ExportItemState::done;
        Q_EMIT center.changed();
        // A replaced chip lives on until its deferred deletion is delivered. Without this, the
        // lookup below could find the old spinner under the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the chip it replaced
        QWidget *mark = dock->findChild<QWidget *>("dockChipMark");
        QVERIFY(mark && !qobject_cast<Spinner *>(mark));
        QCOMPARE(mark->size(), QSize(16, 16));
        // A click on the chip opens the panel, the chip fading out over it.
        OverlayWindow::tap(dock->findChild<QWidget *>("dockChip"));
        QVERIFY(!dock->collapsed());
        QVERIFY(win.w.findChild<QLabel *>("dockFadingOut"));
        QTRY_VERIFY(!win.w.findChild<QLabel *>("dockFadingOut"));
        // The opacity effect belongs to the fade alone and must be gone from the panel once the
        // fade is over.
        QVERIFY(!dock->findChild<QWidget *>("dockPanel")->graphicsEffect());
        t->state = ExportTaskState::cancelled;
    }

    // The dock collapsed on a task that is then closed hides for want of tasks; the next export
    // started still opens the panel on it.
    void aNewRunningTaskOpensTheHiddenCollapsedDock()
    {
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        auto *dock = new MediaExportDock(&win.w);
        center.tasks.append(task("1", ExportTaskState::done, ExportPause::none, 0, 2));
        Q_EMIT center.changed();
        dock->setCollapsed(true);
        // No signal is emitted by hand here: dismissing a task has to reach the dock by itself.
        center.dismiss("1");
        QTRY_VERIFY(!dock->isVisible());
        const auto next = startRunning(center, "2");
        QVERIFY(dock->isVisible());
        // The dock was still set to collapsed when it was hidden, so the new task has to undo that
        // as well as show it.
        QVERIFY(!dock->collapsed());
        QVERIFY(dock->findChild<QWidget *>("dockPanel"));
        next->state = ExportTaskState::cancelled;
    }

    // A task started while the dock shows the chip of another opens the panel on it as a click
    // on the chip does: the chip fades out over the panel fading in.
    void aNewRunningTaskFadesThePanelIn()
    {
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        auto *dock = new MediaExportDock(&win.w);
        center.tasks.append(task("1", ExportTaskState::done, ExportPause::none, 0, 2));
        Q_EMIT center.changed();
        dock->setCollapsed(true);
        // Waiting here matters for the check further down: a label left from this fade would pass
        // for the one that the new task starts.
        QTRY_VERIFY(!win.w.findChild<QLabel *>("dockFadingOut")); // the collapse's own fade
        QVERIFY(dock->findChild<QWidget *>("dockChip"));
        const auto next = startRunning(center, "2");
        QVERIFY(!dock->collapsed());
        QCOMPARE(dock->current(), next);
        QWidget *panel = dock->findChild<QWidget *>("dockPanel");
        QVERIFY(panel && panel->graphicsEffect());
        QVERIFY(win.w.findChild<QLabel *>("dockFadingOut"));
        QTRY_VERIFY(!win.w.findChild<QLabel *>("dockFadingOut"));
        QVERIFY(!dock->findChild<QWidget *>("dockPanel")->graphicsEffect());
        next->state = ExportTaskState::cancelled;
    }

    // The dock keeps the place among its siblings it was given: a drawer stacked over it stays
    // over it while the dock follows the queue.
    void theDockStaysBelowWhatIsStackedOverIt()
    {
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        // Declared after `win`, so it is destroyed first and takes the dock and the drawer with it
        // before the center is reset.
        QWidget stage(&win.w);
        stage.resize(900, 600);
        stage.show();
        auto *dock = new MediaExportDock(&stage);
        auto *drawer = new QWidget(&stage);
        drawer->setGeometry(stage.rect());
        drawer->show();
        const auto t = startRunning(center, "1");
        QVERIFY(dock->isVisible());
        Q_EMIT center.changed();
        // Qt keeps sibling widgets in stacking order in `children()`, the topmost last, and
        // `raise()` moves a widget to the end. A smaller index therefore means the dock is still
        // underneath.
        const QObjectList order = stage.children();
        QVERIFY(order.indexOf(dock) < order.indexOf(drawer));
        t->state = ExportTaskState::cancelled;
    }

    // A running task with files to retry shows "取消" and the retry button 8 px apart at the
    // footer's right end.
    void footerButtonsStandEightApart()
    {
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        auto *dock = new MediaExportDock(&win.w);
        const auto t = task("1", ExportTaskState::paused, ExportPause::none, 2, 1);
        t->state = ExportTaskState::running;
        // The three items are now pending, failed and done: one keeps the task busy, and the
        // failed one, being retryable, brings up the retry button.
        t->items[1].state = ExportItemState::failed;
        t->items[1].retryable = true;
        center.tasks.append(t);
        Q_EMIT center.changed();
        QVERIFY(!dock->collapsed());
        QVERIFY(settleFor(0));
        QWidget *cancel = nullptr, *retry = nullptr;
        for (QWidget *b : dock->findChildren<QWidget *>("mediaAction")) {
            const QString label = b->property("label").toString();
            if (label == u"取消")
                cancel = b;
            else if (label.startsWith(u"重试没导出的"))
                retry = b;
        }
        QVERIFY(cancel && retry);
        // Both edges are mapped into the dock's coordinates, so the distance holds whatever
        // widgets the two buttons sit in.
        const int cancelRight = cancel->mapTo(dock, QPoint(cancel->width(), 0)).x();
        QCOMPARE(retry->mapTo(dock, QPoint(0, 0)).x() - cancelRight, 8);
        t->state = ExportTaskState::cancelled;
    }

    void aRefusedFolderIsReplaced()
    {
        Win win;
        MediaExportCenter &center = MediaExportCenter::instance();
        // Nothing is pending and one item is done, so the task has no file left to fetch and can
        // finish as soon as it gets a usable folder.
        const auto refused = task("1", ExportTaskState::paused, ExportPause::noAccess, 0, 1);
        center.tasks.append(refused);
        auto *dock = new MediaExportDock(&win.w);
        QVERIFY(dock->findChild<QWidget *>("pauseBanner"));
        // A plain file stands where a folder is expected, so nothing can be written below it.
        const QString blocker = win.f.home.root() + "/file";
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString picked = blocker;
        const auto previous = MediaExportDock::folderPicker();
        // The picker holds `picked` by reference, so assigning to that variable changes the next
        // answer without installing another picker.
        MediaExportDock::folderPicker() = [&picked](QWidget *, QString) -> QCoro::Task<QString> { co_return QString(picked); };
        await(dock->relocate("1"));
        QCOMPARE(refused->root, QStringLiteral("/tmp/x")); // not writable: nothing changes
        QCOMPARE(refused->state, ExportTaskState::paused);
        picked = win.f.home.root() + "/new/团子";
        await(dock->relocate("1"));
        // The task takes the picked folder itself, while the remembered base is its parent:
        // picking ".../new/团子" stores ".../new", and the task's root is kept with native
        // separators.
        QCOMPARE(refused->root, QDir::toNativeSeparators(win.f.home.root() + "/new/团子"));
        QCOMPARE(Prefs::exportBase(), win.f.home.root() + "/new");
        QTRY_COMPARE(refused->state, ExportTaskState::done);
        // The picker is shared by the whole process, and the replacement refers to a local of this
        // test, so it must not stay installed.
        MediaExportDock::folderPicker() = previous;
        delete dock;
    }

    void saveAsThroughATicket()
    {
        Win win;
        LoopbackServer cdn;
        QString chosen = win.f.home.root() + "/saved.jpg";
        const MediaSavePathAsker previous = mediaSavePathAsker();
        mediaSavePathAsker() = [&chosen](QWidget *, QString title, QString suggested, QString) -> QCoro::Task<QString> {
            Q_UNUSED(title);
            Q_UNUSED(suggested);
            co_return QString(chosen); // a copy: co_return moves from an lvalue
        };
        QString fileUrl = cdn.baseUrl() + "/f/a.jpg";
        // Echoes the requested key back, so that the answer matches the item asked for. `fileUrl`
        // is read at each request, which lets the last part of the test hand out another address.
        win.f.server.on("POST", kTicket, [&fileUrl](const RecordedRequest &r) {
            const QString key = r.jsonObject().value("keys").toArray().first().toString();
            const QJsonArray items{QJsonObject{{"key", key}, {"url", fileUrl}, {"name", "a.jpg"}}};
            return Answer::json(QJsonObject{{"data", QJsonObject{{"ok", true}, {"ticket_id", 9}, {"items", items}}}});
        });
        win.f.server.on("POST", kTicket + "/*", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        QFile old(chosen);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The spec carries no keys, so the item is asked for by its address: the key sent is
        // "url:" followed by the address, as checked below.
        const MediaSaveSpec spec{3, "团子", {}, {}};
        // A cut body keeps the old file.
        cdn.on("GET", "/f/a.jpg", Answer::bytes(QByteArray(5000, 'n'), "image/jpeg").cutAfterBodyBytes(100));
        await(saveMediaAs(&win.w, false, spec, "https://store/x.jpg"));
        QCOMPARE(win.f.server.requestsTo(kTicket).first().jsonObject().value("keys").toArray().first().toString(),
                 QStringLiteral("url:https://store/x.jpg"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        old.close();
        // The failed download must leave neither a changed target nor a partial file beside it.
        QVERIFY(!QFile::exists(chosen + ".part"));
        QVERIFY(win.log->shown.contains("保存失败,稍后再试"));
        // Replaces the cut answer for the same path, so the same save now succeeds and overwrites
        // "old".
        cdn.on("GET", "/f/a.jpg", Answer::bytes("new", "image/jpeg"));
        await(saveMediaAs(&win.w, false, spec, "https://store/x.jpg"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("new"));
        old.close();
        // The folder of the saved file is remembered, not the file: ".../saved.jpg" leaves the
        // home root.
        QCOMPARE(Prefs::saveAsDir(), win.f.home.root());
        // A signed address that is not on the web is never fetched.
        fileUrl = "file:///etc/hostname";
        await(saveMediaAs(&win.w, false, spec, "https://store/x.jpg"));
        // The outcome is posted to the path ending in "/report", with the items that could not be
        // saved in its "failed" list. It is polled, so the report may arrive after the save has
        // returned.
        QTRY_VERIFY(std::any_of(win.f.server.requests().cbegin(), win.f.server.requests().cend(), [](const RecordedRequest &r) {
            return r.path.endsWith("/report") && !r.jsonObject().value("failed").toArray().isEmpty();
        }));
        // The replaced asker refers to `chosen`, a local of this test, so the previous one is put
        // back before that goes out of scope.
        mediaSavePathAsker() = previous;
    }
};

MEWSTEAD_TEST(TestMediaExportDock)
#include "test_media_export_dock.moc"
