/*
 * Drives the quick-drop layer, its cards, the media picker and the quick record dialog as real
 * widgets, with loopback servers and a local upload store answering their requests. Tests put
 * their own upload queue and coroutine hooks into the QuickDropServices singleton, send drag
 * events or call the widgets directly, and then read back widget state, queue tasks and recorded
 * requests. QuickDropServices, QuickDropGuard, the save path asker, the theme and the read-only
 * switch are process-wide, so what a test sets there has to be put back before the next one.
 * Dialogs are coroutine tasks: a test closes the route, or lets the dialog close itself, and
 * awaits the task to see the result.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/uploads/media_picker.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/features/uploads/quick_drop.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/thumb_grid.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/loose_json.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/temp_home.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/net/raw_tcp_server.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace mewstead::test;

namespace {
// The videos field is a string holding JSON text, not a nested array, so callers go through the
// text form of the media field. With id 2 the single entry is named 视频2 and carries the given
// address.
QJsonObject videoDetail(qint64 id, const QString &url)
{
    const QJsonArray videos{QJsonObject{{"url", url}, {"name", QStringLiteral("视频%1").arg(id)}}};
    return QJsonObject{
        {"data", QJsonObject{{"id", id}, {"videos", QString::fromUtf8(QJsonDocument(videos).toJson())}}}};
}

// The quick record dialog over a window of its own, fed by a queue of the test.
struct RecordDialogFixture {
    // The queue is built in the initialiser list, before the body publishes its raw pointer.
    // Anything that reads QuickDropServices during the test therefore finds a live queue, as long
    // as the fixture itself lives.
    explicit RecordDialogFixture(UploadFixture &f) : queue(f.makeQueue())
    {
        QuickDropServices::instance().queue = queue.get();
        window.resize(900, 700);
        window.show();
    }
    // The services are reset first, so the singleton no longer points at the queue that is about
    // to be destroyed. Only then is a dialog that is still open closed, while window and queue
    // both still exist.
    ~RecordDialogFixture()
    {
        QuickDropServices::instance() = QuickDropServices();
        // A dialog closed during the test has finished with it; one still open is closed here.
        if (dialog && DialogRoute::of(dialog)) {
            DialogRoute::of(dialog)->pop();
            // Closing the route lets the dialog's task finish; awaiting it runs the coroutine to
            // its end before the members it works with are destroyed. The task is moved out, so
            // the optional then holds only a moved-from task.
            await(std::move(*opened));
        }
    }
    // Callers use the returned pointer at once, so this relies on the builder having run by the
    // time showDesktopDialog hands back its task. Call it once per fixture: a second call would
    // replace the task of the first dialog.
    QuickRecordDialog *open(const QJsonObject &cat, const PathNamePairs &files)
    {
        // The cat and the files are captured by value, so the builder does not depend on the
        // caller's temporaries. It also captures this and writes the dialog member, so the fixture
        // must stay at its address.
        opened.emplace(showDesktopDialog(&window, [this, cat, files](DialogRoute *route) {
            dialog = new QuickRecordDialog(cat, files, route);
            return escDismissible(dialog.data());
        }));
        return dialog;
    }
    // Members are destroyed in reverse order: the task first, then the dialog pointer, the window
    // with its child widgets, and the queue last. Moving the queue below the window would let
    // widgets outlive the queue they were given.
    std::unique_ptr<UploadCenter> queue;
    QWidget window;
    // Becomes null when the widget is deleted, which is how tests tell a closed dialog (!r.dialog)
    // from one that kept its entries.
    QPointer<QuickRecordDialog> dialog;
    // Empty until open() is called. The task has to be kept for as long as the dialog is up, since
    // the destructor awaits it to finish the close.
    std::optional<QCoro::Task<QVariant>> opened;
};
// A window whose page carries the quick-drop layer, shown.
struct DropPage {
    QWidget window;
    QWidget *page;
    QuickDropLayer *layer;

    DropPage()
    {
        window.resize(1200, 800);
        page = new QWidget(&window);
        // There is no layout, so the page takes the window's rectangle just this once. The window
        // must have its size before this line, and a later resize would leave the page at
        // 1200×800.
        page->setGeometry(window.rect());
        layer = new QuickDropLayer(page);
        window.show();
    }
};
} // namespace

class TestQuickDropViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. With motion reduced, animated
    // values jump to their end, so tests can compare them at once; a test that turns motion on
    // again relies on the next init to undo it.
    void init()
    {
        AT::setReduceMotion(true);
        QuickDropGuard::reset();
    }
    // The guard's rectangle and its deactivation count are static. Without a reset, a rectangle
    // left by one test could swallow points in the next, and the exact counts compared below would
    // start too high.
    void cleanup() { QuickDropGuard::reset(); }

    // A cat's video list that comes back after the user moved on never shows under another cat.
    void pickerDropsVideosOfACatNoLongerShown()
    {
        BackendFixture f;
        f.server.on(
            "GET", "/api/admin/cats",
            Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", "团子"}},
                                                         QJsonObject{{"id", 2}, {"name", "可乐"}}}}}));
        // Only cat 1's answer is delayed, by 300 ms, while cat 2's comes at once. That turns the
        // order round: the request sent first is answered last, which is the case where a stale
        // list could overwrite the current one.
        f.server.on("GET", "/api/admin/cats/detail/1",
                    Answer::json(videoDetail(1, "https://cdn.test/one.mp4")).delayed(300));
        f.server.on("GET", "/api/admin/cats/detail/2",
                    Answer::json(videoDetail(2, "https://cdn.test/two.mp4")));

        CatArchiveTab tab(MediaKind::video, [](MediaPick) {});
        QTRY_VERIFY(tab.cats().has_value());
        QCOMPARE(tab.visibleCats().size(), 2);

        // Cat 1 opened, then the user goes back and opens cat 2 before cat 1's answer.
        tab.openCat(tab.visibleCats()[0]);
        // Closing and opening again without a turn of the event loop in between leaves cat 1's
        // request no chance to be answered before cat 2 is the open one.
        tab.closeCat();
        tab.openCat(tab.visibleCats()[1]);
        QTRY_VERIFY(tab.media().has_value());
        QCOMPARE(tab.media()->first().url, QStringLiteral("https://cdn.test/two.mp4"));
        // Shows that cat 1's request really reached the server. If it had never been sent, the
        // checks after the wait would pass without a late answer having been tried.
        QTRY_COMPARE(f.server.count("/api/admin/cats/detail/1"), 1);
        // Longer than the 300 ms delay, so cat 1's answer has had time to come in before the state
        // is compared again. The same checks made straight away would only show that it was still
        // on its way.
        QTest::qWait(400);
        QCOMPARE(mapInt(*tab.openedCat(), "id"), 2);
        QCOMPARE(tab.media()->size(), 1);
        QCOMPARE(tab.media()->first().url, QStringLiteral("https://cdn.test/two.mp4"));

        // Back to the grid while a list is on its way: nothing arrives there either.
        tab.openCat(tab.visibleCats()[0]);
        tab.closeCat();
        // Again outlasts the 300 ms delay. The tab must by then have no open cat, no media and no
        // loading flag: an ignored answer must not leave the spinner state behind.
        QTest::qWait(450);
        QVERIFY(!tab.openedCat());
        QVERIFY(!tab.media());
        QVERIFY(!tab.mediaLoading());
    }

    // The archive tab while its list is late shows its spinner and no failure; when the list
    // fails it shows the failure's title and, under it, the failure's text: the photos, the cats,
    // a cat's videos.
    void archiveTabLateAndFailing_data()
    {
        // The path column names the request that is held or made to fail. For the videos of a cat,
        // the cat list itself has to succeed first, so only the detail request is disturbed there.
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("openCat");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("failed");
        QTest::newRow("photos") << false << false << "/api/admin/content/photo-assets" << "照片加载失败";
        QTest::newRow("cats") << true << false << "/api/admin/cats" << "猫咪加载失败";
        QTest::newRow("a cat's videos") << true << true << "/api/admin/cats/detail/1" << "素材加载失败";
    }
    void archiveTabLateAndFailing()
    {
        QFETCH(bool, video);
        QFETCH(bool, openCat);
        QFETCH(QString, path);
        QFETCH(QString, failed);
        // Collects the label texts in object-tree order. isVisibleTo(root) is used because the tab
        // is never shown here: isVisible() would be false for every child, while this asks whether
        // the label would appear once root does.
        const auto texts = [](QWidget *root) {
            QStringList out;
            for (QLabel *l : root->findChildren<QLabel *>())
                if (l->isVisibleTo(root))
                    out << l->text();
            return out;
        };
        const auto spinning = [](QWidget *root) {
            for (Spinner *s : root->findChildren<Spinner *>())
                if (s->isVisibleTo(root))
                    return true;
            return false;
        };
        // Each pass builds its own backend and tab, so a held request or a failure of one pass
        // cannot leak into the other.
        for (const bool late : {true, false}) {
            BackendFixture f;
            f.server.on("GET", "/api/admin/cats",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", "团子"}}}}}));
            // In the "cats" row the path equals the route registered just above, so the test
            // counts on the later registration taking over from the earlier one. The order of the
            // two calls matters.
            if (late)
                f.server.on("GET", path, Answer::json(QJsonObject{{"list", QJsonArray{}}}).held());
            else
                f.server.on("GET", path, Answer::json(QJsonObject{{"code", 500}, {"message", "坏了"}}, 500));
            CatArchiveTab tab(video ? MediaKind::video : MediaKind::image, [](MediaPick) {});
            tab.resize(600, 500);
            if (openCat) {
                QTRY_VERIFY(tab.cats().has_value() && !tab.visibleCats().isEmpty());
                tab.openCat(tab.visibleCats().first());
            }
            if (late) {
                // A held request proves that the tab has asked and is still waiting. Checking for
                // the spinner before that could look at a tab that had not started loading.
                QTRY_VERIFY(f.server.heldCount() > 0);
                QVERIFY(spinning(&tab));
                QVERIFY(!texts(&tab).contains(failed));
            } else {
                QTRY_VERIFY(texts(&tab).contains(failed));
                // Under the title, the failure's own text.
                const QStringList shown = texts(&tab);
                // The message is found as the label right after the title in tree order, not by
                // its wording. A label placed between the two in the widget tree would be taken
                // for the message.
                const qsizetype at = shown.indexOf(failed);
                QVERIFY2(at + 1 < shown.size() && !shown.at(at + 1).isEmpty(), qPrintable(shown.join(u'|')));
                QVERIFY(!spinning(&tab));
            }
        }
    }

    // The archive's grids: photos in 4 square columns, cats in 4 columns of cells 0.82 wide to high
    // (their names inside the cell), a cat's videos in 3 columns of 0.78; 12 px between cells.
    void archiveGridsKeepTheirColumnsAndCells_data()
    {
        // The aspect is width divided by height: 0.78 means a cell 100 px high is 78 px wide.
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("openCat");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("aspect");
        QTest::newRow("photos") << false << false << 4 << 1.0;
        QTest::newRow("cats") << true << false << 4 << 0.82;
        QTest::newRow("a cat's videos") << true << true << 3 << 0.78;
    }
    void archiveGridsKeepTheirColumnsAndCells()
    {
        QFETCH(bool, video);
        QFETCH(bool, openCat);
        QFETCH(int, columns);
        QFETCH(qreal, aspect);
        BackendFixture f;
        QJsonArray photos, cats, videos;
        // Five entries are enough for a second row in each layout: with 4 columns the cell at
        // index 4 starts it, with 3 columns the one at index 3. Fewer than five would leave
        // cell(columns) without an item in the 4-column rows.
        for (int i = 0; i < 5; ++i) {
            photos.append(QJsonObject{{"file_url", QStringLiteral("local/%1.jpg").arg(i)}, {"kind", "upload"}});
            cats.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("猫%1").arg(i)}});
            videos.append(QJsonObject{{"url", QStringLiteral("https://cdn.test/%1.mp4").arg(i)}});
        }
        f.server.on("GET", "/api/admin/content/photo-assets",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"list", photos}}}}));
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", cats}}));
        f.server.on("GET", "/api/admin/cats/detail/1",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"id", 1}, {"videos", QString::fromUtf8(
                                                                               QJsonDocument(videos).toJson())}}}}));
        CatArchiveTab tab(video ? MediaKind::video : MediaKind::image, [](MediaPick) {});
        tab.resize(620, 900);
        tab.show();
        if (video)
            QTRY_VERIFY(tab.cats().has_value() && !tab.visibleCats().isEmpty());
        if (openCat) {
            tab.openCat(tab.visibleCats().first());
            QTRY_VERIFY(tab.media().has_value());
        }
        QListView *view = nullptr;
        // The lambda runs again on each retry, and its result is assigned to view inside the
        // condition. The loop therefore ends only when the named grid exists, is visible within
        // the tab and has its list view, and view then points at that one.
        QTRY_VERIFY((view = [&tab]() -> QListView * {
            auto *grid = tab.findChild<ThumbGrid *>(QStringLiteral("archiveGrid"));
            return grid && grid->isVisibleTo(&tab) ? grid->findChild<QListView *>() : nullptr;
        }()));
        QVERIFY(settleFor(0));
        QCOMPARE(view->model()->rowCount(), 5);
        const auto cell = [view](int row) { return view->visualRect(view->model()->index(row, 0)); };
        for (int c = 1; c < columns; ++c) {
            QCOMPARE(cell(c).top(), cell(0).top());
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A cell at
            // left 0 and 100 px wide has right 99; with the next one at 112 the gap is 112 - 99 -
            // 1 = 12.
            QCOMPARE(cell(c).left() - cell(c - 1).right() - 1, 12);
        }
        // The first cell past the column count must start a new row under cell 0. This catches a
        // grid that fits more columns than wanted, which the loop above would not notice.
        QCOMPARE(cell(columns).left(), cell(0).left());
        QCOMPARE(cell(columns).top() - cell(0).bottom() - 1, 12);
        const QRect first = cell(0);
        // Cells have whole-pixel sizes, so one pixel of rounding is allowed. At aspect 0.78 and
        // height 200 the exact width is 156, and 155 to 157 pass.
        QVERIFY2(std::abs(first.width() - aspect * first.height()) <= 1.0,
                 qPrintable(QStringLiteral("%1×%2").arg(first.width()).arg(first.height())));
    }

    void mediaFieldForms_data()
    {
        // The field may arrive as an array or as a string holding JSON, so the rows cover both.
        // Input that does not hold a list has to give an empty result.
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("previews");
        QTest::newRow("null text") << QJsonValue("null") << QStringList() << QStringList();
        QTest::newRow("empty list text") << QJsonValue(" [] ") << QStringList() << QStringList();
        QTest::newRow("broken json") << QJsonValue("[{\"url\":") << QStringList() << QStringList();
        QTest::newRow("not a list") << QJsonValue(QJsonObject{{"url", "https://a/x.mp4"}}) << QStringList()
                                    << QStringList();
        // The first entry has an empty url and is expected to vanish altogether: its file_url is
        // not used instead. The second has a cover, which becomes its preview; the third has none,
        // so its preview is built from the video address with a snapshot query. The last is a
        // number, not an object, and is passed over.
        const QJsonArray items{QJsonObject{{"url", ""}, {"file_url", "https://a/skipped.mp4"}},
                               QJsonObject{{"raw_url", "https://a/raw.mp4"}, {"cover", "https://a/c.jpg"}},
                               QJsonObject{{"file_url", "https://a/f.mp4"}}, QJsonValue(3)};
        QTest::newRow("keys in order")
            << QJsonValue(items) << QStringList{"https://a/raw.mp4", "https://a/f.mp4"}
            << QStringList{"https://a/c.jpg", "https://a/f.mp4?ci-process=snapshot&time=1&format=jpg"};
        // The same list as text with blanks before and a newline after it, so the result must
        // equal the array row exactly: surrounding white space may not make the text count as
        // broken.
        QTest::newRow("keys in order, as JSON text")
            << QJsonValue(QStringLiteral("  ") + QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact)) + QStringLiteral("\n"))
            << QStringList{"https://a/raw.mp4", "https://a/f.mp4"}
            << QStringList{"https://a/c.jpg", "https://a/f.mp4?ci-process=snapshot&time=1&format=jpg"};
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList() << QStringList();
        QTest::newRow("a number") << QJsonValue(3) << QStringList() << QStringList();
    }
    void mediaFieldForms()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, urls);
        QFETCH(QStringList, previews);
        QStringList gotUrls, gotPreviews;
        for (const PickerMedia &m : parseMediaField(value)) {
            gotUrls << m.url;
            gotPreviews << m.previewUrl;
        }
        QCOMPARE(gotUrls, urls);
        QCOMPARE(gotPreviews, previews);
    }

    // The upload tab's rules: kind by extension of the name, 30 MiB for images, the pick once stored.
    void pickerUploadsOneFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("uploads");
        QTest::newRow("upper-case image") << int(MediaKind::image) << "CAT.JPG" << qint64(2048) << true;
        QTest::newRow("no extension") << int(MediaKind::image) << "cat" << qint64(2048) << false;
        QTest::newRow("text file") << int(MediaKind::image) << "cat.txt" << qint64(2048) << false;
        // One byte over the limit: 30 × 1024 × 1024 = 31457280, and the row uses 31457281.
        QTest::newRow("image over 30 MiB")
            << int(MediaKind::image) << "huge.png" << qint64(31457281) << false;
        QTest::newRow("video on image picker")
            << int(MediaKind::image) << "clip.mp4" << qint64(2048) << false;
        QTest::newRow("video") << int(MediaKind::video) << "clip.mov" << qint64(4096) << true;
    }
    void pickerUploadsOneFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, uploads);
        UploadFixture f;
        auto queue = f.makeQueue();
        const QString path = f.backend.home.path(QStringLiteral("pick/") + name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The oversized file only gets its length set, since the rule under test looks at the
            // size; writing more than 30 MiB would just cost time. The small rows hold real bytes,
            // as two of them are uploaded.
            if (size > 1 << 20)
                file.resize(size);
            else
                file.write(QByteArray(int(size), 'x'));
        }
        QWidget window;
        window.resize(1000, 800);
        window.show();
        MediaPickerOptions o;
        o.queue = queue.get();
        // Takes the place of the system's file dialog and answers with the row's path without
        // waiting for a person. Name and size are judged by the picker afterwards, so every row
        // gets past this hook.
        o.pickFile = [path](QWidget *, QString, QStringList) -> QCoro::Task<std::optional<QString>> {
            co_return path;
        };
        std::optional<MediaPick> pick;
        bool closed = false;
        // The coroutine reaches its captures through the lambda object, so run has to be a named
        // variable that lives until the task has ended; calling a temporary lambda would leave the
        // coroutine with dangling captures.
        auto run = [&]() -> QCoro::Task<> {
            const QString title = QStringLiteral("选封面照片");
            QCoro::Task<std::optional<MediaPick>> showing =
                showMediaPicker(&window, MediaKind(kind), title, o);
            pick = co_await std::move(showing);
            // Set after the await, so it tells a picker closed without a choice (closed true, pick
            // empty) from one that has not finished; pick is empty in both cases.
            closed = true;
        };
        QCoro::Task<> running = run();
        QTRY_VERIFY(window.findChild<MediaPickerDialog *>());
        auto *dialog = window.findChild<MediaPickerDialog *>();
        QCoro::Task<> picking = dialog->pickAndUpload();
        if (!uploads) {
            // A refused file must leave nothing behind: the picker is not busy and the queue holds
            // no task. The dialog stays open in that case, so the test closes it itself and
            // expects the showing to end without a pick.
            QVERIFY(!dialog->busy());
            QVERIFY(queue->tasks().isEmpty());
            DialogRoute::of(dialog)->pop();
            await(std::move(running));
            QVERIFY(closed);
            QVERIFY(!pick);
            return;
        }
        // Nobody pops the route on this path: the task ends only if the dialog closes by itself
        // once the file is stored.
        await(std::move(running));
        QVERIFY(closed);
        QVERIFY(pick);
        QCOMPARE(pick->label, std::optional<QString>(name));
        QVERIFY(pick->uploaded);
        QVERIFY(pick->url.startsWith(f.store.endpoint()));
        // An image is its own preview. A video cannot be drawn as a picture, so its preview must
        // be the cover address derived from the stored address.
        QCOMPARE(pick->previewUrl,
                 MediaKind(kind) == MediaKind::image ? pick->url : videoCoverUrl(pick->url));
    }

    void saveRemoteImageWritesTheDownload()
    {
        TempHome home;
        LoopbackServer server;
        server.on("GET", "/img/cat.png", Answer::bytes(QByteArray("PNGDATA"), "image/png"));
        server.on("GET", "/img/empty", Answer::bytes(QByteArray(), "image/png"));
        QWidget window;
        window.resize(600, 400);
        window.show();
        QStringList suggested;
        const QString target = home.path(QStringLiteral("saved/out.png"));
        // Replaces the save dialog for the whole process and records the name it was offered. It
        // holds references to locals of this test, so it has to be taken out before they go out of
        // scope.
        setSavePathAsker([&](QWidget *, QString, QString name) -> QCoro::Task<QString> {
            suggested << name;
            co_return target;
        });
        await(saveRemoteImage(&window, server.baseUrl() + "/img/cat.png", QStringLiteral("默认.png")));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("PNGDATA"));
        saved.close();
        // The download is written beside the target under a .part name; after a success only the
        // finished file may remain.
        QVERIFY(!QFile::exists(target + ".part"));

        // An empty download writes nothing; a name without a dot gives the suggested one.
        QFile::remove(target);
        await(saveRemoteImage(&window, server.baseUrl() + "/img/empty", QStringLiteral("默认.png")));
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
        // Both calls offered the name passed in by the caller, also for the address that ends in
        // cat.png.
        QCOMPARE(suggested, (QStringList{"默认.png", "默认.png"}));
        setSavePathAsker({});
    }

    // The body goes to the part file as it arrives (a picture of a gigabyte is never held whole),
    // and the chosen file appears only once the body is complete.
    void saveRemoteImageStreamsToThePartFile()
    {
        TempHome home;
        const QByteArray half(1 << 20, 'p');
        RawTcpServer raw;
        // The announced length is 2 × 1048576 = 2097152 bytes, but only the first half is sent
        // before a pause of 8 s. During the pause the transfer is open and incomplete, which is
        // the state the test looks at.
        raw.setScript({RawStep::send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                     QByteArray::number(2 * half.size()) + "\r\n\r\n"),
                       RawStep::send(half), RawStep::pause(8000), RawStep::send(half), RawStep::close()});
        const QString target = home.path(QStringLiteral("big.png"));
        setSavePathAsker([&](QWidget *, QString, QString) -> QCoro::Task<QString> { co_return target; });
        // The checks below return from the function when they fail. The guard takes the hook out
        // on those paths too, so no later test calls into locals that are gone.
        const auto restore = qScopeGuard([] { setSavePathAsker({}); });
        QWidget window;
        auto saving = saveRemoteImage(&window, raw.baseUrl() + "/big.png", QStringLiteral("默认.png"));
        // The 7 s limit is shorter than the 8 s pause. A download held in memory until complete
        // would have no part file of this size within that time, so the check passes only if the
        // first half was written while the second was still to come.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(target + ".part").size(), qint64(half.size()), 7000);
        QVERIFY(!QFile::exists(target));
        await(std::move(saving));
        QCOMPARE(QFileInfo(target).size(), qint64(2 * half.size()));
        QVERIFY(!QFile::exists(target + ".part"));
    }

    // Qt's error text holds the whole address: the toast never shows the signed query.
    void saveRemoteImageFailureHidesTheSignedQuery()
    {
        TempHome home;
        LoopbackServer server;
        server.on("GET", "/img/gone.png", Answer::status(404));
        OverlayWindow win;
        // Records what the toast layer shows, so the test can compare the exact text after the
        // save has ended.
        auto *log = new ToastLog(win.host()->toastLayer());
        setSavePathAsker([&](QWidget *, QString, QString) -> QCoro::Task<QString> {
            co_return home.path(QStringLiteral("gone.png"));
        });
        const auto restore = qScopeGuard([] { setSavePathAsker({}); });
        // The query carries a recognisable word in place of a real signature. The 404 makes the
        // request fail with an error that knows the full address, and the toast is then searched
        // for that word.
        await(saveRemoteImage(&win.w, server.baseUrl() + "/img/gone.png?sign=SECRETSIG&t=1",
                              QStringLiteral("默认.png")));
        QTRY_COMPARE(log->shown.size(), 1);
        QVERIFY2(log->shown.first().startsWith(QStringLiteral("保存失败:")), qPrintable(log->shown.first()));
        QVERIFY2(!log->shown.first().contains(QStringLiteral("SECRETSIG")), qPrintable(log->shown.first()));
    }

    // An image address from the service is fetched only from the web: never a local
    // file, a resource of the program or inline data copied to where the user saves.
    void saveRemoteImageFetchesOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << QStringLiteral("file://%1");
        QTest::newRow("local file, upper-case scheme") << QStringLiteral("FILE://%1");
        QTest::newRow("program resource") << QStringLiteral("qrc:/mewstead/icons.ttf");
        QTest::newRow("inline data") << QStringLiteral("data:image/png;base64,UE5HREFUQQ==");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/cat.png");
        // Has an accepted scheme but no host, so a check of the scheme alone would let it through.
        QTest::newRow("http without a host") << QStringLiteral("http:%1");
    }
    void saveRemoteImageFetchesOnlyWebAddresses()
    {
        QFETCH(QString, address);
        TempHome home;
        const QString secret = home.path(QStringLiteral("secret.png"));
        QFile local(secret);
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write("PRIVATE");
        local.close();
        QWidget window;
        window.resize(600, 400);
        window.show();
        const QString target = home.path(QStringLiteral("saved.png"));
        int asked = 0;
        setSavePathAsker([&](QWidget *, QString, QString) -> QCoro::Task<QString> {
            ++asked;
            co_return target;
        });
        // Only addresses with the marker go through arg(): QString warns when there is no place
        // for the argument, and the resource, inline data and ftp rows have none.
        await(saveRemoteImage(&window, address.contains(u'%') ? address.arg(secret) : address,
                              QStringLiteral("默认.png")));
        setSavePathAsker({});
        // The refusal has to come before the user is asked where to save: zero calls of the hook,
        // and no file at the path it would have given.
        QCOMPARE(asked, 0);
        QVERIFY(!QFile::exists(target));
    }

    // Photos paused in the queue count as pending; saving without them is asked first.
    void quickRecordAsksBeforeLeavingPausedPhotosOut()
    {
        UploadFixture f;
        f.backend.server.on(
            "GET", "/api/admin/common/events",
            Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 7}, {"name", "日常"}}}}}));
        f.backend.server.on("POST", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"id", 1}}));
        RecordDialogFixture r(f);
        int asked = 0;
        bool answer = false;
        // The hook receives the number of paused photos and returns the test's current answer,
        // which is read at call time. The same hook can therefore refuse the first save and allow
        // the second.
        QuickDropServices::instance().confirmWithoutPaused = [&](QWidget *, int paused) -> QCoro::Task<bool> {
            asked = paused;
            const bool given = answer; // co_return of a capture moves from it
            co_return given;
        };
        QuickRecordDialog *d = r.open(QJsonObject{{"id", 42}},
                                      {{f.file("a.jpg", 2048), "a.jpg"}, {f.file("b.jpg", 4096), "b.jpg"}});
        // The only event type on offer is chosen without a click. Waiting for it, and for both
        // uploads, means the save below is decided by the paused photo and not by data still
        // loading.
        QTRY_COMPARE(d->eventId(), std::optional<qint64>(7));
        QTRY_COMPARE(d->doneUrls().size(), 2);
        QCOMPARE(d->primaryLabel(), QStringLiteral("保存记录"));

        // The second photo stands paused in the queue.
        d->tasks()[1]->state = UploadState::paused;
        Q_EMIT r.queue->changed();
        QCOMPARE(d->pausedCount(), 1);
        QVERIFY(!d->uploading());
        QVERIFY(d->photoLine().contains(QStringLiteral("1 张已暂停")));
        QVERIFY(d->primaryLabel() != QStringLiteral("保存记录"));

        await(d->save());
        // asked holds the paused count given to the hook, not a number of calls. With the answer
        // false, nothing is sent and the dialog stays open.
        QCOMPARE(asked, 1);
        QCOMPARE(f.backend.server.count("/api/admin/cat/record/v2"), 0);
        QVERIFY(r.dialog);

        answer = true;
        // Copied now because the dialog is gone after a successful save, and its tasks can no
        // longer be read from it then.
        const QString kept = *d->tasks()[0]->cosUrl;
        QStringList careToldIds;
        // The connection has no receiver object that would end it, and the lambda writes to a
        // local list. RecordChanges is a singleton that outlives the test, so the guard below has
        // to disconnect it.
        const QMetaObject::Connection told =
            QObject::connect(&RecordChanges::instance(), &RecordChanges::changed,
                             [&](const QString &kind, const QString &id, const QJsonObject &) {
                                 if (kind == RecordChanges::careRecord)
                                     careToldIds << id;
                             });
        const auto untell = qScopeGuard([told] { QObject::disconnect(told); });
        QCoro::Task<> saving = d->save();
        QTRY_VERIFY(saving.isReady());
        QTRY_COMPARE(f.backend.server.count("/api/admin/cat/record/v2"), 1);
        // The record's own request: the photo tiles fetch their pictures from the same server, in
        // an order the network decides, so the latest request need not be this one.
        const QJsonObject body = f.backend.server.requestsTo("/api/admin/cat/record/v2").last().jsonObject();
        // The photos travel as JSON text inside the JSON body, so they need a second parse.
        // Reading the value directly as an array would give an empty one.
        const QJsonArray photos = QJsonDocument::fromJson(body.value("photos").toString().toUtf8()).array();
        // Two photos were uploaded, yet only the one that is not paused is sent, with the same
        // address under both url and file_url.
        QCOMPARE(photos.size(), 1);
        QCOMPARE(photos[0].toObject().value("url").toString(), kept);
        QCOMPARE(photos[0].toObject().value("file_url").toString(), kept);
        QCOMPARE(body.value("cat_ids").toArray(), QJsonArray{42});
        QCOMPARE(body.value("is_public").toBool(), true);
        QTRY_VERIFY(!r.dialog);
        // The new record is told, so the cat's journal and the care views show it.
        QCOMPARE(careToldIds, QStringList{QStringLiteral("1")});
    }

    // However many photos were dropped, the tiles wrap inside the dialog's width; past three rows
    // they scroll, so the dialog keeps its footer on screen.
    void quickRecordPhotoTilesWrap_data()
    {
        // Twelve tiles have to be entirely in view without scrolling. With forty only the width is
        // checked for each tile, as the lower rows may lie outside the viewport.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("allShown");
        QTest::newRow("two rows") << 12 << true;
        QTest::newRow("more than three rows") << 40 << false;
    }
    void quickRecordPhotoTilesWrap()
    {
        QFETCH(int, count);
        QFETCH(bool, allShown);
        UploadFixture f;
        f.backend.server.on("GET", "/api/admin/common/events", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
        RecordDialogFixture r(f);
        PathNamePairs files;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            files.append({f.file(name, 1024), name});
        }
        QuickRecordDialog *d = r.open(QJsonObject{{"id", 42}}, files);
        QVERIFY(d);
        QTRY_COMPARE(d->doneUrls().size(), count);
        QList<QWidget *> tiles;
        QTRY_VERIFY([&] {
            // The condition may run several times while tiles are being rebuilt. Clearing first
            // keeps tiles of an earlier try, possibly deleted since, out of the count and out of
            // the list used below.
            tiles.clear();
            for (QWidget *w : d->findChildren<QWidget *>())
                if (w->property("tileKey").toString().startsWith(u"done:") && w->isVisibleTo(d))
                    tiles << w;
            return tiles.size() == count;
        }());
        // Delivers pending layout requests now. Tile positions read before that could still be
        // those of an unfinished layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *scroll = d->findChild<QScrollArea *>(QStringLiteral("photoTiles"));
        QVERIFY(scroll);
        // Viewport and tiles have different parents, so both are mapped into the dialog's
        // coordinates before they are compared. The viewport is used rather than the scroll area,
        // so that frame and scroll bars do not count as room for tiles.
        const QRect view(scroll->viewport()->mapTo(d, QPoint(0, 0)), scroll->viewport()->size());
        for (QWidget *t : std::as_const(tiles)) {
            const QRect at(t->mapTo(d, QPoint(0, 0)), t->size());
            const QString where = QStringLiteral("a tile at %1,%2 outside %3,%4 %5×%6")
                                      .arg(at.x()).arg(at.y()).arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height());
            QVERIFY2(at.left() >= view.left() && at.right() <= view.right(), qPrintable(where));
            if (allShown)
                QVERIFY2(view.contains(at), qPrintable(where));
        }
        // The footer stays inside the dialog, and the dialog inside the window.
        QWidget *save = d->findChild<QWidget *>(QStringLiteral("save"));
        QVERIFY(save);
        QVERIFY(d->rect().contains(QRect(save->mapTo(d, QPoint(0, 0)), save->size())));
        // The window is 700 px high, set by the fixture. With forty photos the dialog would exceed
        // that if the tile area grew with each row.
        QVERIFY2(d->height() <= r.window.height(), qPrintable(QString::number(d->height())));
    }

    // A failed load of the event types says so and offers a reload, instead of "加载中…" for ever.
    void quickRecordEventTypesReload()
    {
        UploadFixture f;
        // The answers are handed out in order: the first request fails and the second succeeds, so
        // the reload meets a working service. One id is a string and the other a number, and the
        // dialog has to understand both forms.
        f.backend.server.queue(
            "GET", "/api/admin/common/events",
            {Answer::json(QJsonObject{{"message", "boom"}}, 500),
             Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", "3"}, {"name", "用药"}},
                                                          QJsonObject{{"id", 4}, {"name", "洗澡"}}}}})});
        RecordDialogFixture r(f);
        QuickRecordDialog *d =
            r.open(QJsonObject{{"id", 5}, {"name", ""}}, {{f.file("p.png", 1024), "p.png"}});
        QTRY_VERIFY(!d->eventsError().isEmpty());
        auto *failure = d->findChild<QWidget *>("eventsFailure");
        QVERIFY(failure && failure->isVisibleTo(d));
        QVERIFY(!d->eventId());

        QTest::mouseClick(d->findChild<QWidget *>("reloadEvents"), Qt::LeftButton);
        // The first type of the list is chosen after the reload as well, and its id "3" is read as
        // the number 3.
        QTRY_COMPARE(d->eventId(), std::optional<qint64>(3));
        QVERIFY(d->eventsError().isEmpty());
        QVERIFY(!failure->isVisibleTo(d));
        // Exactly two requests, the failed one and the one from the click. The dialog must not
        // retry on its own.
        QCOMPARE(f.backend.server.count("/api/admin/common/events"), 2);
        // A medical first type starts private; a plain one turns the record public until the switch is
        // touched.
        QVERIFY(!d->isPublic());
        d->chooseEvent(4);
        QVERIFY(d->isPublic());
        // The record is public at this point, so the flip makes it private by hand. Going to type
        // 3 and back to 4 would turn it public again if the dialog did not remember that the
        // switch had been touched.
        d->flipPublic();
        d->chooseEvent(3);
        d->chooseEvent(4);
        QVERIFY(!d->isPublic());
        QCOMPARE(d->catName(), QStringLiteral("猫咪"));

        // A read-only account is refused before anything is sent; the dialog keeps its entries.
        QTRY_VERIFY(!d->uploading());
        d->setDescription(QStringLiteral("今天很乖"));
        auto *log = new ToastLog(OverlayHost::of(&r.window)->toastLayer());
        Backend::setReadOnly(true);
        QCoro::Task<> saving = d->save();
        QTRY_VERIFY(saving.isReady());
        // The switch is process-wide, and a failing comparison returns from the test. It is turned
        // back before the comparisons below so that a failure there does not carry over into later
        // tests.
        Backend::setReadOnly(false);
        QCOMPARE(log->errors, QStringList{QStringLiteral("保存失败:只读账号,无编辑权限")});
        QVERIFY(r.dialog);
        QVERIFY(!d->saving());
        QCOMPARE(f.backend.server.count("/api/admin/cat/record/v2"), 0);
        QCOMPARE(d->findChild<QPlainTextEdit *>("desc")->toPlainText(), QStringLiteral("今天很乖"));
    }

    // The layer follows the window's drag events without taking them: enter shows the panel, a
    // leave of the window or a drop anywhere hides it; a leave followed by an enter is a move inside.
    // A drop on a card runs the card's action, which is awaited before the test goes on.
    void layerFollowsTheWindowsDrags()
    {
        DropPage f;
        QWidget &window = f.window;
        QWidget *page = f.page;
        QuickDropLayer *layer = f.layer;
        QVERIFY(page->acceptDrops());
        QVERIFY(layer->isHidden()); // clicks reach the views while nothing is dragged
        // The drop below lands on a card, whose action opens the cat form: a stand-in here.
        bool formOpened = false;
        PathNamePairs formPhotos;
        // The reference captures reach locals, so the hook must be gone before the function ends;
        // the guard below replaces the whole set of services on each way out.
        QuickDropServices::instance().newCatForm = [&](QWidget *, PathNamePairs photos) -> QCoro::Task<bool> {
            formOpened = true;
            formPhotos = photos;
            co_return false;
        };
        const auto restore = qScopeGuard([] { QuickDropServices::instance() = QuickDropServices(); });
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("a.jpg"));
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("jpg") == 3);
        file.close();

        // The window hands drag events to the drop target under the pointer: here the page.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(photo)});
        // The event is sent straight to the given widget, without the platform's drag handling.
        // The test decides by the target alone whether the pointer is over the page or over a
        // card.
        const auto enter = [&](QWidget *target) {
            QDragEnterEvent e(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &e);
        };
        const auto leave = [](QObject *target) {
            QDragLeaveEvent e;
            QCoreApplication::sendEvent(target, &e);
        };
        enter(page);
        QVERIFY(layer->active());
        QVERIFY(layer->panelShown());
        // The layer's mask leaves this point out, so even with the panel up the page stays the
        // widget under the pointer there.
        QVERIFY(!layer->mask().contains(QPoint(20, 20)));

        // From the page onto a card: a leave and an enter in one go, no leave of the window.
        leave(page);
        enter(layer->panel()->cards()[0]);
        // Lets the event loop turn, so that a hide queued by the leave would have run by now.
        // Checked at once, the panel could still be up merely because that hide was pending.
        QTest::qWait(20);
        QVERIFY(layer->panelShown());

        // Qt hands a drop to the widget that took the drag's enter: the card, not the page. Its
        // action lists the files off the UI thread and opens the form when that is done; it is
        // awaited here, so that nothing of it runs on into the rest of the test or the next one.
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &drop);
        QTRY_VERIFY(!layer->active());
        QVERIFY(layer->isHidden());
        // One deactivation for the whole drag so far: the move from page to card was not counted
        // as an end of the drag.
        QCOMPARE(QuickDropGuard::deactivationCount(), 1);
        QTRY_VERIFY(formOpened);
        QCOMPARE(formPhotos.size(), 1);
        QCOMPARE(formPhotos[0].second, QStringLiteral("a.jpg"));

        // The drag leaves the window: the platform's leave reaches the window itself.
        enter(page);
        QVERIFY(layer->active());
        // Sent to the QWindow, not to a widget. A widget's leave may just be a move to its
        // neighbour, while this one means that the drag has left the window.
        leave(window.windowHandle());
        QTRY_VERIFY(!layer->active());
        QCOMPARE(QuickDropGuard::deactivationCount(), 2);
    }

    // An activation within the grace of a deactivation keeps the open panel's rectangle.
    void layerKeepsItsRectangleWhileActive()
    {
        DropPage f;
        QWidget &window = f.window;
        QuickDropLayer *layer = f.layer;
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        layer->setActive(true);
        QVERIFY(layer->panelShown());
        // The rectangle is reported only after the panel has been laid out, so it may come some
        // time after setActive(true). The value is then copied, as the guard drops its own later.
        QTRY_VERIFY(QuickDropGuard::panelRect().has_value());
        const QRectF rect = *QuickDropGuard::panelRect();
        // The page is 800 px high and the panel ends 26 px above its lower edge, so the bottom is
        // expected at 774.
        QCOMPARE(rect.bottom(), 800.0 - 26);
        QVERIFY(QuickDropGuard::swallows(rect.center()));

        // Off and on again within one turn: the clearing is a timer, so nothing here can
        // have run it, however loaded the machine (a sleep before the check could outlast
        // the grace).
        layer->setActive(false);
        QVERIFY(!layer->panelShown());
        QVERIFY(QuickDropGuard::swallows(rect.center())); // the grace after the panel has gone
        layer->setActive(true);
        QTest::qWait(QuickDropGuard::kGraceMs + 150); // past the grace: the clearing was called off
        QVERIFY(layer->active());
        QVERIFY(QuickDropGuard::swallows(rect.center()));

        layer->setActive(false);
        QTRY_VERIFY_WITH_TIMEOUT(!QuickDropGuard::swallows(rect.center()), 1000);

        // No panel over an open dialog, and no rectangle that would take the dialog's drops.
        bool built = false;
        QCoro::Task<QVariant> dialog = showDesktopDialog(&window, [&built](DialogRoute *) {
            built = true;
            auto *v = new QWidget;
            v->resize(300, 200);
            return v;
        });
        QTRY_VERIFY(built);
        layer->setActive(true);
        QVERIFY(!layer->panelShown());
        // Gives a rectangle that is reported late the time to turn up. Without the wait, its
        // absence would prove nothing, since the rectangle does not appear at once for an open
        // panel either.
        QTest::qWait(50);
        QVERIFY(!QuickDropGuard::panelRect());
        layer->setActive(false);
        // The dialog was opened without keeping its route, so the route is looked up among the
        // window's children. The task must be finished before the function ends, because its
        // builder refers to a local.
        for (auto *route : window.findChildren<DialogRoute *>())
            route->pop();
        await(std::move(dialog));
    }

    // Images of at most 30 MiB go on to the card's action; everything else is counted as skipped.
    void addCatTakesTheImagesAndCountsTheRest()
    {
        TempHome home;
        // Only the name and the length count for the sorting, so the files get their size by
        // resize and no real picture data.
        const auto sized = [&home](const QString &name, qint64 size) {
            const QString path = home.path(QStringLiteral("drop/") + name);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.resize(size);
            return path;
        };
        // The sizes sit on both sides of the limit: 31457280 bytes is exactly 30 MiB and goes
        // through, one byte more does not. Upper-case PNG and heic count as images. That leaves
        // three photos for the form, with big.jpg and clip.mp4 skipped.
        const PathNamePairs dropped{{sized("a.jpg", 10), "a.jpg"},
                                    {sized("edge.PNG", 31457280), "edge.PNG"},
                                    {sized("big.jpg", 31457281), "big.jpg"},
                                    {sized("clip.mp4", 100), "clip.mp4"},
                                    {sized("c.heic", 10), "c.heic"}};
        QWidget window;
        window.resize(900, 700);
        auto *layer = new QuickDropLayer(&window);
        window.show();
        PathNamePairs opened;
        QuickDropServices::instance().newCatForm = [&opened](QWidget *,
                                                             PathNamePairs photos) -> QCoro::Task<bool> {
            opened = photos;
            co_return false;
        };
        await(layer->onAddCat(dropped));
        QuickDropServices::instance() = QuickDropServices();
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[0].second, QStringLiteral("a.jpg"));
        QCOMPARE(opened[1].second, QStringLiteral("edge.PNG"));
        QCOMPARE(opened[2].second, QStringLiteral("c.heic"));
        // The form hook only sees the accepted photos, so the number skipped is read from a direct
        // call with the same files.
        const auto skipped = await(QuickDropLayer::collectImages(dropped)).skipped;
        QCOMPARE(skipped, 2);
    }

    // The media picker (both tabs) and the quick record dialog stand opaque on the panel colour
    // in both looks; pictures for a person to look at are kept in <build>/screenshots.
    void pickerAndRecordScreenshots_data() { addBothLooks(); }
    void pickerAndRecordScreenshots()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        // Both helpers return an empty text when all is well and a description otherwise, which
        // becomes the failure message. A QVERIFY2 that fails in here returns from the lambda, not
        // from the test function.
        const auto panelFrame = [](QWidget *frame) {
            const QString seen = seeThroughText(frame);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QString fill = fillDiffers(frame, AT::panel);
            QVERIFY2(fill.isEmpty(), qPrintable(fill));
        };
        UploadFixture f;
        QJsonArray photos;
        const char *kinds[] = {"cat_photos", "record_photos", "upload", "editor_create", "other"};
        // The kinds repeat every five photos, so record_photos falls on numbers 1 and 6, the two
        // that the search for 记录照 has to find. Numbers divisible by 3 have no cat name; number 1
        // has one.
        for (int i = 0; i < 10; ++i)
            photos.append(QJsonObject{{"file_url", QStringLiteral("local/%1.jpg").arg(i)},
                                      {"kind", kinds[i % 5]},
                                      {"cat_name", i % 3 ? QStringLiteral("团子") : QString()}});
        f.backend.server.on("GET", "/api/admin/content/photo-assets",
                            Answer::json(QJsonObject{{"data", QJsonObject{{"list", photos}}}}));
        f.backend.server.on(
            "GET", "/api/admin/common/events",
            Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}, {"name", "日常"}}}}}));
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);

        QWidget window;
        window.resize(1100, 800);
        window.show();
        const QString title = QStringLiteral("选封面照片");
        QCoro::Task<std::optional<MediaPick>> picking = showMediaPicker(&window, MediaKind::image, title);
        QTRY_VERIFY(window.findChild<MediaPickerDialog *>());
        auto *picker = window.findChild<MediaPickerDialog *>();
        QTest::qWait(50);
        QVERIFY(picker->grab().save(dir + u'/' + mode + QStringLiteral("_media_picker_upload.png")));
        panelFrame(picker);
        picker->setTab(1);
        QTRY_VERIFY(picker->archive()->photos().has_value());
        picker->archive()->setQuery(QStringLiteral("记录照"));
        QCOMPARE(picker->archive()->visiblePhotos().size(), 2);
        // The search is cleared first, so that row 1 below counts in the full list. There it is
        // local/1.jpg with the cat name 团子, which becomes the pick's label. An archive pick is not
        // marked as uploaded.
        picker->archive()->setQuery(QString());
        QTest::qWait(50);
        QVERIFY(picker->grab().save(dir + u'/' + mode + QStringLiteral("_media_picker_archive.png")));
        panelFrame(picker);
        picker->archive()->tapRow(1);
        const std::optional<MediaPick> pick = await(std::move(picking));
        QVERIFY(pick);
        QCOMPARE(pick->url, QStringLiteral("local/1.jpg"));
        QCOMPARE(pick->label, std::optional<QString>(QStringLiteral("团子")));
        QVERIFY(!pick->uploaded);

        RecordDialogFixture r(f);
        QuickRecordDialog *d = r.open(QJsonObject{{"id", 3}, {"name", "团子"}},
                                      {{f.file("a.jpg", 1024), "a.jpg"}, {f.file("b.png", 1024), "b.png"}});
        QTRY_VERIFY(d->eventId().has_value());
        QTRY_VERIFY(!d->uploading());
        // The upload has succeeded, and its state is changed by hand to show the look of a
        // failure. As with any direct change of a task, the dialog learns of it only through the
        // signal sent next.
        d->tasks()[1]->state = UploadState::failed;
        Q_EMIT r.queue->changed();
        QTest::qWait(50);
        QVERIFY(d->grab().save(dir + u'/' + mode + QStringLiteral("_quick_record.png")));
        // The total still counts the failed photo: 2 in all, with the 1 that will not be saved
        // named in brackets.
        QCOMPARE(d->photoLine(), QStringLiteral("照片 · 2 张(1 张失败,不随记录保存)"));
        panelFrame(d);
        // init does not set the look, so the row for the other one would otherwise leave it on for
        // the tests that follow.
        AT::applyMode(QStringLiteral("dark"));
    }

    // Photos and videos of a drop go to the chosen cat, under "这只猫" when it has no name.
    void sendToCatQueuesTheDropForTheCat()
    {
        UploadFixture f;
        f.backend.server.on("GET", "/api/admin/cats/detail/9",
                            Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        f.backend.server.on("POST", "/api/admin/cats/9/*", Answer::json(QJsonObject{{"ok", true}}));
        auto queue = f.makeQueue();
        QuickDropServices::instance().queue = queue.get();
        QStringList titles;
        // Returns a cat with an id but no name, and the id is a string. The target has to be built
        // from that alone, since the detail answer above holds no name either.
        QuickDropServices::instance().pickCat =
            [&titles](QWidget *, QString title) -> QCoro::Task<std::optional<QJsonObject>> {
            titles << title;
            co_return QJsonObject{{"id", "9"}};
        };
        QWidget window;
        window.resize(900, 700);
        auto *layer = new QuickDropLayer(&window);
        window.show();
        await(layer->onSendToCat({{f.file("a.jpg", 1024), "a.jpg"},
                                  {f.file("v.mp4", 2048), "v.mp4"},
                                  {f.file("n.txt", 10), "n.txt"}}));
        QCOMPARE(titles, QStringList{QStringLiteral("传给哪只猫?")});
        // The photo and the video are queued; the text file is left out.
        QCOMPARE(queue->tasks().size(), 2);
        QStringList labels;
        for (const auto &t : queue->tasks())
            labels << t->target.label;
        QVERIFY(labels.join(u'|').contains(QStringLiteral("这只猫")));
        // The uploads must be over before the services are reset and the queue, a local of this
        // test, is destroyed. They go through a real transfer, hence the longer limit.
        QTRY_VERIFY_WITH_TIMEOUT(!queue->hasActive(), 10000);

        // Dropping only videos for a quick record asks for no cat.
        titles.clear();
        // A quick record takes photos only, so with nothing usable in the drop the cat chooser
        // must not open at all.
        await(layer->onAddRecord({{f.file("w.mp4", 10), "w.mp4"}}));
        QVERIFY(titles.isEmpty());
        QuickDropServices::instance() = QuickDropServices();
    }

    void cardHighlightFades()
    {
        QuickDropCard card(QStringLiteral("+"), QStringLiteral("添加随手记"), QStringLiteral("选猫 · 照片随记录"), {});
        card.show();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/cat.jpg"))});
        const auto enter = [&] {
            QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&card, &e);
        };
        const auto leave = [&] {
            QDragLeaveEvent e;
            QCoreApplication::sendEvent(&card, &e);
        };

        // Motion is reduced by init, so the level has to reach its end value within the event
        // itself, without a turn of the event loop.
        enter();
        QCOMPARE(card.highlightLevel(), 1.0);
        leave();
        QCOMPARE(card.highlightLevel(), 0.0);

        // From here on the highlight is animated. The text changes at once, but right after the
        // enter the level is still below 1.0, and right after the leave still above 0.0; the
        // retrying checks then wait for each fade to end.
        AT::setReduceMotion(false);
        enter();
        QCOMPARE(card.subtitleText(), QStringLiteral("松手!"));
        QVERIFY(card.highlightLevel() < 1.0);
        QTRY_VERIFY(card.highlightLevel() > 0.0);
        QTRY_COMPARE(card.highlightLevel(), 1.0);
        leave();
        QVERIFY(card.highlightLevel() > 0.0);
        QTRY_COMPARE(card.highlightLevel(), 0.0);
    }

    void layerScreenshot()
    {
        QWidget window;
        window.resize(1200, 760);
        auto *page = new QWidget(&window);
        page->setGeometry(window.rect());
        // A plain child widget does not paint its palette's window colour unless this is set, so
        // the saved picture would lack the page background.
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, AT::bg);
        page->setPalette(pal);
        auto *layer = new QuickDropLayer(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        layer->setActive(true);
        QuickDropCard *card = layer->panel()->cards()[1];
        // The rectangle's arrival shows that the panel has been measured; the card is hovered and
        // the picture taken only after that.
        QTRY_VERIFY(QuickDropGuard::panelRect().has_value());
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/cat.jpg"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(card, &enter);
        QVERIFY(card->hovered());
        QCOMPARE(card->subtitleText(), QStringLiteral("松手!"));
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        QVERIFY(window.grab().save(dir + QStringLiteral("/quick_drop_layer.png")));
        // At rest the panel's box is centred across the page, 26 px above its bottom edge.
        QuickDropPanel *panel = layer->panel();
        // box() is in the panel's own coordinates, so it is moved by the panel's position before
        // it is compared with the layer. With a layer as high as the 760 px page, the bottom must
        // come to 734. It is retried because the panel may not be at rest yet.
        QTRY_COMPARE(panel->box().translated(panel->pos()).bottom(), qreal(layer->height() - 26));
        QCOMPARE(panel->box().translated(panel->pos()).center().x(), layer->width() / 2.0);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(card, &leave);
        // The leave must bring back the card's own text, which the hover had replaced.
        QCOMPARE(card->subtitleText(), QStringLiteral("选猫 · 照片随记录"));
        layer->setActive(false);
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the .moc include has to follow in this same
// file, after the class definition; without it the meta-object that finds and runs the slots is
// undefined.
MEWSTEAD_TEST(TestQuickDropViews)
#include "test_quick_drop_views.moc"
