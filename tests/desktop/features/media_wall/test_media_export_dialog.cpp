// The export dialog against a loopback service, with folders in a temporary home.

#include "desktop/app/media/media_export_center.h"
#include "desktop/app/media/media_export_location.h"
#include "desktop/app/media/media_files.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QJsonArray>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

using namespace mewstead::test;

namespace {

// Tests that expect tickets register their own answer for this exact path; Rig only answers the
// paths below it.
const QString kTicket = QStringLiteral("/api/admin/media/download-ticket");

// Without a name the export builds one from the cat and the key, so photo("p:1") ends up as
// 团子_p_1.jpg. The default day puts an item under 2024-03/ when the export sorts by month;
// std::nullopt makes an undated item.
MediaWallItem photo(const QString &key, const QString &name = {}, std::optional<QDate> day = QDate(2024, 3, 5))
{
    MediaWallItem i;
    i.key = key;
    i.url = i.rawUrl = i.liteUrl = "https://store/" + key + ".jpg";
    i.rawName = i.liteName = name;
    i.date = day;
    // Two such photos add up to 4096 bytes, the "4 KB" that startsATaskWithTickets expects on the
    // start button.
    i.sizeRaw = 2048;
    return i;
}

// Holds what a dialog test needs: the window, the loopback server, the temporary home and an
// export base inside it. The base preference is set in the constructor, so it must be built before
// MediaExportFlow::open.
struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(900, 800)})
    {
        base = f.home.root() + "/exports";
        Prefs::setExportBase(base);
        f.server.on("POST", kTicket + "/*", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
    }
    // The body runs before the members are destroyed, so the export center is reset while the
    // fixture's server and home still exist.
    ~Rig() { MediaExportCenter::resetForTests(); }

    // Looked up afresh on each call and null once the route is gone, so waits test the pointer
    // before they ask the dialog anything.
    MediaExportDialog *dialog() const { return route() ? route()->findChild<MediaExportDialog *>() : nullptr; }
    // Finds the main button by the start of its label, either "开始导出 · 4 KB" or "都在文件夹里 · 只更新清单".
    // It needs an open dialog and returns null while the button carries another text, so a test
    // that taps twice keeps the pointer from before the first tap.
    QWidget *primary() const
    {
        for (QWidget *w : dialog()->findChildren<QWidget *>("mediaAction"))
            if (w->property("label").toString().startsWith("开始导出") || w->property("label").toString().startsWith("都在"))
                return w;
        return nullptr;
    }
    QString primaryLabel() const { return dialog()->primaryAction().first; }
    // Creates an empty file in the export folder, along with any missing parent folders. A failed
    // QVERIFY returns from this helper only; the calling test is marked failed but runs on.
    void touch(const QString &rel)
    {
        // Before the dialog is open its root can't be asked, so the path is put together the way
        // the dialog does it for the cat 团子: base, then the cat's name.
        const QString path = dialog() ? QString(dialog()->root() + "/" + rel) : QString(base + "/团子/" + rel);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    BackendFixture f;
    QString base;
};

// Grants each key the request asked for: keys p:1 and p:2 give two items, both under ticket 4, the
// number startsATaskWithTickets reads back from the task. The reply also reports p:9 as missing, a
// key that none of the tests request.
Answer grantAll(const RecordedRequest &r)
{
    QJsonArray items;
    for (const QJsonValue &k : r.jsonObject().value("keys").toArray())
        items.append(QJsonObject{{"key", k}, {"url", QString("http://127.0.0.1:9/" + k.toString())}});
    return Answer::json(QJsonObject{{"data", QJsonObject{{"ok", true}, {"ticket_id", 4}, {"items", items},
                                                         {"missing", QJsonArray{"p:9"}}}}});
}

// Folders under `under` are a drive that went away: their write probe waits for the test,
// then fails.
class SlowGoneFolder : public MediaFiles {
public:
    explicit SlowGoneFolder(QString under) : m_under(std::move(under)) {}
    // Gains one permit when a probe reaches the gone folder, so a test can tell that the check is
    // really under way before it acts.
    QSemaphore entered;
    // Starts with no permits, so each blocked makeDirs call needs one release from the test.
    // Without it the thread doing the probe would stay stuck.
    QSemaphore gate;
    void makeDirs(const QString &path) override
    {
        // Paths may arrive with native separators, while the prefix is kept as the test gave it,
        // with forward slashes; without the conversion a backslash path would not match.
        if (QDir::fromNativeSeparators(path).startsWith(m_under)) {
            // Signalled before blocking: the test waits for this permit first and opens the gate
            // afterwards, so the reverse order would leave both sides waiting.
            entered.release();
            gate.acquire();
            throw FileError("gone " + path, 2);
        }
        MediaFiles::makeDirs(path);
    }

private:
    QString m_under;
};

// Write probes wait for the test while `held` is set; the probes written are counted.
class HeldProbes : public MediaFiles {
public:
    // Atomic because the test thread sets it while a probe may be reading it on another thread.
    std::atomic<bool> held{false};
    std::atomic<int> probes{0};
    QSemaphore gate;
    void writeText(const QString &path, const QString &text) override
    {
        // Only the probe file is held back; other text files are written straight away. The count
        // rises before the wait, so a test can see that a probe is blocked, and once through the
        // gate the real write still happens and the probe succeeds.
        if (path.endsWith(ExportLocation::kProbeName) && held) {
            ++probes;
            gate.acquire();
        }
        MediaFiles::writeText(path, text);
    }
};

} // namespace

// Apart from the data slot and controls(), each test builds its own Rig and calls
// MediaExportFlow::open, whose result stays pending while the dialog is up. The test waits until
// loading() is false, drives the dialog, then awaits that result: true when an export was started,
// false when the dialog was cancelled or closed. Preferences and the export center are shared
// state, so tests check both to see what a click stored or started.
class TestMediaExportDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With an empty item list both entry points answer false at once, without showing a dialog, so
    // they can be awaited directly.
    void nothingToExport()
    {
        Rig rig;
        QVERIFY(!await(MediaExportFlow::open(&rig.w, {3, "团子", {}})));
        QVERIFY(!await(MediaExportFlow::quickLite(&rig.w, {3, "团子", {}})));
        QVERIFY(!rig.route());
    }

    void startsATaskWithTickets()
    {
        Rig rig;
        rig.f.server.on("POST", kTicket, grantAll);
        // Kept rather than awaited here: the result only arrives when the dialog is finished with,
        // and the test has to operate it first.
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1"), photo("p:2")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        QCOMPARE(rig.dialog()->root(), QDir::toNativeSeparators(rig.base + "/团子"));
        QCOMPARE(rig.primaryLabel(), QStringLiteral("开始导出 · 4 KB"));
        QCOMPARE(rig.dialog()->findChild<QLabel *>("exportSubtitle")->text(), QStringLiteral("团子 · 2 项 · 2 张照片"));
        // Choices are stored only when the export starts.
        rig.dialog()->setByMonth(false);
        // Changing the folder mode plans the files again, so the dialog goes through loading once
        // more before the button can be used.
        QTRY_VERIFY(!rig.dialog()->loading());
        QVERIFY(Prefs::exportByMonth());
        rig.tap(rig.primary());
        QVERIFY(await(std::move(opened)));
        QVERIFY(!Prefs::exportByMonth());
        QCOMPARE(MediaExportCenter::instance().tasks.size(), 1);
        const auto task = MediaExportCenter::instance().tasks.first();
        QCOMPARE(task->items.first().ticketId, 4);
        // No month folder, since setByMonth(false) was chosen before the start, and the colon in
        // p:1 has become an underscore, as it can't stand in a Windows file name.
        QCOMPARE(task->items.first().relPath, QStringLiteral("团子_p_1.jpg"));
        QCOMPARE(rig.f.server.requestsTo(kTicket).first().jsonObject().value("quality").toString(), QStringLiteral("raw"));
        // Stops the task before the Rig and its server go away.
        await(MediaExportCenter::instance().cancel(task->id));
    }

    void everythingAlreadyThere()
    {
        Rig rig;
        // Placed before the dialog opens so that its first look finds it. The month folder matches
        // the default day of photo() with sorting by month on.
        rig.touch("2024-03/a.jpg");
        // Both items have the same name and month and so lead to the one file 2024-03/a.jpg.
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1", "a.jpg"), photo("p:2", "a.jpg")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        QCOMPARE(rig.dialog()->existing(true), 2); // the duplicate counts too
        QCOMPARE(rig.primaryLabel(), QStringLiteral("都在文件夹里 · 只更新清单"));
        QVERIFY(rig.dialog()->findChild<QLabel *>("existingLine")->text().contains("文件夹里已有 2 项,这次跳过"));
        // The skip note stands in full-width parentheses.
        QStringList skipNote;
        for (QLabel *l : rig.dialog()->findChildren<QLabel *>())
            if (l->text().contains(u"文件夹里已有的不再下载"_qs))
                skipNote << l->text();
        QCOMPARE(skipNote, QStringList{QStringLiteral("\uFF08文件夹里已有的不再下载\uFF09")});
        // With the list file switched off as well, nothing is left to do, and the second half of
        // the action turns false.
        rig.dialog()->setCsv(false);
        QCOMPARE(rig.dialog()->primaryAction(), std::pair(QStringLiteral("都在文件夹里"), false));
        rig.dialog()->setOverwrite(true);
        QTRY_VERIFY(!rig.dialog()->loading());
        // Both items are to be overwritten, yet they share one target, so a single download covers
        // them.
        QCOMPARE(rig.dialog()->side(true)->toFetch.size(), 1);
        QVERIFY(rig.dialog()->findChild<QLabel *>("existingLine")->text().contains("2 项会重新下载覆盖"));
        // Back to skipping and writing the list, so the start below has nothing to download and
        // only the list to update.
        rig.dialog()->setOverwrite(false);
        rig.dialog()->setCsv(true);
        QTRY_VERIFY(!rig.dialog()->loading());
        rig.tap(rig.primary());
        QVERIFY(await(std::move(opened)));
        const auto task = MediaExportCenter::instance().tasks.first();
        // Nothing has to be fetched, so no ticket is requested; this test registers no answer for
        // one either.
        QCOMPARE(rig.f.server.requestsTo(kTicket).size(), 0);
        QVERIFY(task->items.at(0).existed && task->items.at(1).existed);
        QTRY_COMPARE(task->state, ExportTaskState::done);
        QTRY_VERIFY(QFile::exists(rig.base + "/团子/清单.csv")); // written on a writer's thread once done
    }

    // The first two rows are successful replies that carry ok = false and a reason; the last is a
    // failed HTTP status. Each must lead to its own message in the dialog.
    void refusalsAndFailuresKeepTheDialog_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("error");
        const auto refuse = [](const char *reason) {
            return Answer::json(QJsonObject{{"data", QJsonObject{{"ok", false}, {"reason", reason}}}});
        };
        QTest::newRow("too-large") << refuse("ticket_max") << "有一项超过单次 5 GB 的上限,没法导出";
        QTest::newRow("missing") << refuse("missing") << "选中的文件都读不到了";
        QTest::newRow("offline") << Answer::status(502) << "没连上服务器,稍后再试";
    }
    void refusalsAndFailuresKeepTheDialog()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, error);
        Rig rig;
        rig.f.server.on("POST", kTicket, answer);
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        rig.tap(rig.primary());
        // The error is optional and unset until the reply has been handled, so an empty string
        // stands for "none yet" while polling.
        QTRY_COMPARE(rig.dialog()->error().value_or(QString()), error);
        QVERIFY(!rig.dialog()->busy());
        QVERIFY(MediaExportCenter::instance().tasks.isEmpty());
        // A failed start leaves the dialog open and the flow pending; cancelling ends it with
        // false.
        rig.tap(rig.dialog()->findChild<QWidget *>("cancelButton"));
        QVERIFY(!await(std::move(opened)));
    }

    // A double click on 开始导出 while the folder is still being checked (a slow drive) checks it
    // once and starts one export.
    void aSecondClickWhileTheFolderIsCheckedDoesNothing()
    {
        Rig rig;
        rig.f.server.on("POST", kTicket, grantAll);
        auto files = std::make_shared<HeldProbes>();
        MediaFiles::setInstance(files);
        // A scope guard, because a failing QVERIFY returns early and the replaced file layer would
        // otherwise leak into later tests. Declared after the Rig, it runs before the Rig is
        // destroyed.
        const auto restore = qScopeGuard([] { MediaFiles::setInstance(nullptr); });
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        QWidget *primary = rig.primary();
        // Set only after loading has ended, so the opening check passes freely and isn't counted;
        // from here on only probes caused by the taps are.
        files->held = true;
        rig.tap(primary);
        rig.tap(primary);
        // Two permits although one probe is expected: if the second tap did start another, it
        // would get through and show up in the count instead of hanging.
        files->gate.release(2);
        QVERIFY(await(std::move(opened)));
        files->held = false;
        // Lets work still on the pool finish, so a late second probe can't slip past the count
        // below.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(files->probes.load(), 1);
        QCOMPARE(MediaExportCenter::instance().tasks.size(), 1);
        await(MediaExportCenter::instance().cancel(MediaExportCenter::instance().tasks.first()->id));
    }

    // Another folder mode chosen while the start still checks the folder: the start, planned for
    // the old mode, starts nothing and stores nothing; the next start exports what the rows show.
    void aChoiceChangedWhileTheFolderIsCheckedStartsNothing()
    {
        Rig rig;
        rig.f.server.on("POST", kTicket, grantAll);
        auto files = std::make_shared<HeldProbes>();
        MediaFiles::setInstance(files);
        const auto restore = qScopeGuard([] { MediaFiles::setInstance(nullptr); });
        QVERIFY(Prefs::exportByMonth());
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        // In place before the first tap, so the toast raised by the refused start is recorded.
        auto *log = new ToastLog(rig.host()->toastLayer());
        files->held = true;
        rig.tap(rig.primary());
        QTRY_COMPARE(files->probes.load(), 1); // the start's check waits
        rig.tap(rig.dialog()->findChild<QWidget *>("oneFolderOption"));
        QTRY_COMPARE(files->probes.load(), 2); // and the refresh's
        // Cleared before the gate opens, so a probe that begins later runs through. The two
        // permits are for the two probes already waiting, the start's and the refresh's.
        files->held = false;
        files->gate.release(2);
        // A missing dialog ends the wait too: if the export had started after all, the checks
        // below fail at once instead of this line timing out.
        QTRY_VERIFY(!rig.dialog() || (!rig.dialog()->loading() && !rig.dialog()->checking()));
        QCOMPARE(MediaExportCenter::instance().tasks.size(), 0);
        // The click that started nothing says so.
        QTRY_VERIFY(log->shown.contains(QStringLiteral("导出的选项刚改过,这次没有开始,再点一次「开始导出」")));
        QVERIFY(Prefs::exportByMonth());
        QVERIFY(rig.dialog());
        // The refreshed plan already follows the one-folder mode: the path no longer begins with
        // 2024-03/, though the stored preference still says by month.
        QVERIFY(!rig.dialog()->side(true)->plan.first().relPath.startsWith("2024-03/"));
        rig.tap(rig.primary());
        QVERIFY(await(std::move(opened)));
        QVERIFY(!Prefs::exportByMonth());
        QCOMPARE(MediaExportCenter::instance().tasks.size(), 1);
        QVERIFY(!MediaExportCenter::instance().tasks.first()->byMonth);
        await(MediaExportCenter::instance().cancel(MediaExportCenter::instance().tasks.first()->id));
    }

    void closingWhileFetchingStartsNothing()
    {
        Rig rig;
        // The server keeps the reply back, which holds the dialog in its busy state until
        // releaseHeld().
        rig.f.server.on("POST", kTicket, Answer::json(QJsonObject{}).held());
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        rig.tap(rig.primary());
        QTRY_VERIFY(rig.dialog()->busy());
        QCOMPARE(rig.primaryLabel(), QStringLiteral("正在领取下载地址…"));
        // Makes sure the request has reached the server before the dialog is closed, so the close
        // really falls in the middle of fetching.
        QTRY_COMPARE(rig.f.server.heldCount(), 1);
        rig.tap(rig.dialog()->findChild<QWidget *>("closeButton"));
        QVERIFY(!await(std::move(opened)));
        // The reply arrives after the flow has already answered false, and must not create a task.
        rig.f.server.releaseHeld();
        QTRY_COMPARE(rig.f.server.count(kTicket), 1);
        QVERIFY(MediaExportCenter::instance().tasks.isEmpty());
    }

    void anUnwritableBaseFallsBackToTheDefault()
    {
        Rig rig;
        // A plain file where the base folder should be: no folder can be created below it, so the
        // dialog finds the base unwritable.
        QFile blocker(rig.f.home.root() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Prefs::setExportBase(blocker.fileName());
        // Keeps the default base inside the temporary home instead of the real user's profile.
        qputenv("USERPROFILE", rig.f.home.root().toUtf8());
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1"), photo("p:2", {}, std::nullopt)}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        QCOMPARE(rig.dialog()->base(), ExportLocation::defaultBase());
        QVERIFY(rig.dialog()->notice()->contains(blocker.fileName()));
        QVERIFY(rig.dialog()->writable());
        QCOMPARE(Prefs::exportBase(), blocker.fileName()); // stored only when an export starts
        // Photos only: both qualities the same.
        QCOMPARE(rig.dialog()->sizeText(true), rig.dialog()->sizeText(false));
        qunsetenv("USERPROFILE");
        rig.tap(rig.dialog()->findChild<QWidget *>("cancelButton"));
        QVERIFY(!await(std::move(opened)));
    }

    void pickingTheCatsOwnFolder()
    {
        Rig rig;
        const QString other = rig.f.home.root() + "/other";
        const auto previous = MediaExportFlow::folderPicker();
        // Answers only for the expected title; any other title gets an empty string, and the base
        // check below then fails.
        MediaExportFlow::folderPicker() = [other](QWidget *, QString title, QString) -> QCoro::Task<QString> {
            co_return title == QStringLiteral("选择导出位置") ? QString(other + "/团子/") : QString();
        };
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        await(rig.dialog()->pickLocation());
        // The picked path ends in 团子, which is taken as the cat's own folder: the base becomes its
        // parent, and the root is other/团子 rather than other/团子/团子.
        QCOMPARE(rig.dialog()->base(), other);
        QCOMPARE(rig.dialog()->root(), QDir::toNativeSeparators(other + "/团子"));
        QVERIFY(!rig.dialog()->loading());
        MediaExportFlow::folderPicker() = previous;
        rig.tap(rig.dialog()->findChild<QWidget *>("cancelButton"));
        QVERIFY(!await(std::move(opened)));
        QCOMPARE(Prefs::exportBase(), rig.base); // stored only when an export starts
    }

    // A folder picked while the first look at an unreachable base still runs stays picked: the
    // default only stands in for the base that look was about.
    void aFolderPickedWhileTheOldBaseIsProbedStays()
    {
        Rig rig;
        const QString gone = rig.f.home.root() + "/gone";
        const QString other = rig.f.home.root() + "/other";
        auto files = std::make_shared<SlowGoneFolder>(gone);
        MediaFiles::setInstance(files);
        Prefs::setExportBase(gone);
        qputenv("USERPROFILE", rig.f.home.root().toUtf8());
        const auto previous = MediaExportFlow::folderPicker();
        // Three process-wide settings are changed here, so one guard restores them all, even when
        // a check fails half-way.
        const auto restore = qScopeGuard([previous] {
            MediaExportFlow::folderPicker() = previous;
            MediaFiles::setInstance(nullptr);
            qunsetenv("USERPROFILE");
        });
        MediaExportFlow::folderPicker() = [other](QWidget *, QString, QString) -> QCoro::Task<QString> { co_return other; };
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        // Waits until the check of the old base is blocked inside makeDirs; picking earlier would
        // not test the overlap.
        QTRY_VERIFY(files->entered.available() > 0);
        QVERIFY(rig.dialog() && rig.dialog()->loading());
        // The picked folder lies outside the gone prefix, so its own check runs through while the
        // old one is still blocked.
        await(rig.dialog()->pickLocation());
        QCOMPARE(rig.dialog()->base(), other);
        files->gate.release();
        // The first look ends; had it stood in the default, that probe ends on the next turn.
        for (int turn = 0; turn < 2; ++turn) {
            // The pool finishes the probe first, then the event loop delivers its result to the
            // dialog; both are needed before the base is compared again.
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
        QCOMPARE(rig.dialog()->base(), other);
        QVERIFY(!rig.dialog()->notice());
        QVERIFY(rig.dialog()->writable());
        QCOMPARE(rig.dialog()->side(true)->plan.size(), 1);
        rig.tap(rig.dialog()->findChild<QWidget *>("cancelButton"));
        QVERIFY(!await(std::move(opened)));
    }

    // The real folder dialog, as "更改…" opens it: its answer is read before it deletes itself.
    void aFolderPickedInTheSystemDialogChangesTheLocation()
    {
        // A native dialog is not made of Qt widgets, so the test could not find its button box or
        // click in it.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        const auto native = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); });
        Rig rig;
        const QString other = rig.f.home.root() + "/picked";
        QVERIFY(QDir().mkpath(other));
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        QWidget *change = nullptr;
        for (QWidget *b : rig.dialog()->findChildren<QWidget *>("mediaAction"))
            if (b->property("label").toString() == QStringLiteral("更改…"))
                change = b;
        QVERIFY(change);
        QTRY_VERIFY(change->isVisible()); // the route shows its view once it has slid in
        rig.clickOn(change);
        QFileDialog *picker = nullptr;
        // The assignment sits inside the condition because the macro evaluates it repeatedly until
        // the picker exists and is visible.
        QTRY_VERIFY((picker = rig.w.findChild<QFileDialog *>()) && picker->isVisible());
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择导出位置"));
        picker->setDirectory(other);
        QPushButton *choose = picker->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
        QVERIFY(choose);
        QTest::mouseClick(choose, Qt::LeftButton);
        QTRY_COMPARE(rig.dialog()->base(), other);
        QCOMPARE(rig.dialog()->root(), QDir::toNativeSeparators(other + "/团子"));
        QTRY_VERIFY(!rig.w.findChild<QFileDialog *>()); // deleted once it answered
        QTRY_VERIFY(!rig.dialog()->loading());
        rig.tap(rig.dialog()->findChild<QWidget *>("cancelButton"));
        QVERIFY(!await(std::move(opened)));
    }

    void aLongFolderIsCutWithAnEllipsis()
    {
        Rig rig;
        const QString deep = rig.base + "/" + QString(30, u'深') + "/" + QString(40, u'x');
        Prefs::setExportBase(deep);
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        auto *line = rig.dialog()->findChild<ExportOneLine *>("exportRoot");
        QVERIFY(line);
        // The label has no width until the layout has run, and the cut depends on the width.
        QTRY_VERIFY(line->width() > 0);
        // text() keeps the whole path; only shownText() is shortened to fit.
        QCOMPARE(line->text(), rig.dialog()->root());
        QVERIFY(line->shownText().endsWith(QChar(0x2026)));
        QVERIFY(line->shownText().size() < line->text().size());
        QVERIFY(line->fontMetrics().horizontalAdvance(line->shownText()) <= line->contentsRect().width());
        rig.tap(rig.dialog()->findChild<QWidget *>("cancelButton"));
        QVERIFY(!await(std::move(opened)));
    }

    // The dialog shows whole where the window has room; in a low window only the option rows
    // scroll: the title stays at the top and the buttons at the foot, in sight.
    void inALowWindowOnlyTheRowsScroll()
    {
        Rig rig;
        auto opened = MediaExportFlow::open(&rig.w, {3, "团子", {photo("p:1"), photo("p:2")}});
        QTRY_VERIFY(rig.dialog() && !rig.dialog()->loading());
        QWidget *primary = rig.primary();
        QVERIFY(primary);
        QTRY_VERIFY(primary->isVisible());
        ExportDialogFrame *frame = nullptr;
        // Climbs from the dialog through its parents to the frame around it, whose height is what
        // the window limits.
        for (QWidget *w = rig.dialog(); w && !frame; w = w->parentWidget())
            frame = qobject_cast<ExportDialogFrame *>(w);
        QVERIFY(frame);
        auto *rows = rig.dialog()->findChild<QScrollArea *>("exportRows");
        QVERIFY(rows);
        // With 800 pixels of window height the frame gets the full height its content asks for,
        // and the rows have nothing to scroll.
        QTRY_COMPARE(frame->height(), rig.dialog()->heightForWidth(frame->width()));
        QCOMPARE(rows->verticalScrollBar()->maximum(), 0);
        rig.w.resize(900, 400);
        // 90 % of the 400 pixel window is 360.
        QTRY_VERIFY(frame->height() <= 360);
        // Maps a widget's rectangle into the frame's coordinates; contains() is true only if all
        // of it lies inside, so a half-hidden button fails.
        const auto inFrame = [frame](const QWidget *w) {
            return frame->rect().contains(QRect(w->mapTo(frame, QPoint(0, 0)), w->size()));
        };
        QTRY_VERIFY(inFrame(primary));
        QVERIFY(inFrame(rig.dialog()->findChild<QWidget *>("closeButton")));
        QVERIFY(inFrame(rig.dialog()->findChild<QWidget *>("cancelButton")));
        QTRY_VERIFY(rows->verticalScrollBar()->maximum() > 0);
        rig.tap(rig.dialog()->findChild<QWidget *>("cancelButton"));
        QVERIFY(!await(std::move(opened)));
    }

    void controls()
    {
        // The flag tells whether the size is exact: false puts 约 in front, true leaves it out.
        // 5368709120 is 5 × 1024³, hence "5 GB".
        QCOMPARE(approxBytes(0, false), QStringLiteral("约 0 B"));
        QCOMPARE(approxBytes(5368709120, true), QStringLiteral("5 GB"));
        int taps = 0;
        std::unique_ptr<QWidget> off(mediaActionButton("x", {.enabled = false, .onTap = [&taps] { ++taps; }}));
        off->resize(120, 40);
        // The tap reaches a disabled button, but its callback must not run, so the counter stays
        // at 0.
        OverlayWindow::tap(off.get());
        QCOMPARE(taps, 0);
        QVERIFY(!off->property("actionEnabled").toBool());
        // A label too long for its button is cut with an ellipsis.
        std::unique_ptr<QWidget> narrow(mediaActionButton(QString(20, u'长'), {.full = true}));
        narrow->resize(120, 40);
        narrow->show();
        QTRY_VERIFY(narrow->findChild<ExportOneLine *>());
        auto *cut = narrow->findChild<ExportOneLine *>();
        QTRY_VERIFY(cut->width() > 0);
        QVERIFY(cut->shownText().endsWith(QChar(0x2026)));
        // A frame in a low window keeps to 90 % of it and scrolls its content.
        QWidget low;
        low.resize(800, 600);
        auto *tall = new QWidget;
        tall->setMinimumHeight(2000);
        auto *frame = new ExportDialogFrame(tall, 520, &low);
        // The content wants at least 2000 pixels, but 90 % of the 600 pixel window is 540, so the
        // frame stops there and needs the scroll area checked next.
        QCOMPARE(frame->heightForWidth(520), 540);
        QVERIFY(frame->findChild<QScrollArea *>("exportDialogScroll"));
    }
};

MEWSTEAD_TEST(TestMediaExportDialog)
#include "test_media_export_dialog.moc"
