/*
 * Drives the upload dock, its chip and its panel, along with the list model, status lines and row
 * actions behind them, with tasks whose states are written by hand. Each test builds its own
 * stopped queue, adds tasks in the state it needs, then lets the widgets catch up through the
 * queue's change signal, a refresh() or a model sync before it compares texts, marks, rows and
 * geometry. Clicks travel the other way, from a row button through the panel to the queue, and the
 * test reads the result off the shared task pointers. The last test renders both looks to PNG
 * files and checks sizes and background colours.
 */
#include "desktop/features/uploads/upload_panel.h"
#include "desktop/theme/at.h"
#include "shared/core/net/interceptors.h"
#include "shared/data/services/upload/upload_resume_store.h"
#include "tests/support/await.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/test_registry.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace {
// A queue of its own that starts nothing: the tests set the tasks' states by hand.
struct StillQueue {
    // Declared before the queue, so it is destroyed after it: the directory still exists while the
    // queue shuts down.
    QTemporaryDir dir;
    std::unique_ptr<UploadCenter> queue;

    StillQueue()
    {
        // Resume records go into this instance's own temporary directory, so one test's records
        // can't be counted by another.
        UploadCenter::Options o;
        o.resumeDirectory = dir.path();
        o.fileClient = [] { return ApiClientFactory::createFileServiceClient(); };
        queue = UploadCenter::create(o);
        // Has to come before the first add(), so that enqueue() finds the queue already paused and
        // the state set by hand stays as it was set.
        queue->pauseAllForExit();
    }

    // State, progress and size are plain writes made after enqueue() has returned, and no signal
    // follows them. A widget that must show them needs notify() or its own refresh() afterwards.
    UploadTaskPtr add(const QString &name, UploadState state, double progress = 0, qint64 size = 0,
                      UploadTarget target = {})
    {
        UploadTaskPtr t = queue->enqueue(name, QString(), std::move(target));
        t->state = state;
        t->progress = progress;
        t->size = size;
        return t;
    }
    void notify() { Q_EMIT queue->changed(); }
};

UploadTarget album()
{
    return UploadTarget::catPhoto(7, QStringLiteral("团子"));
}

QString screenshotDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/upload");
    // Creates missing parent directories too, and succeeds when the path already exists.
    QDir().mkpath(dir);
    return dir;
}

// Keeps the order of the actions, so comparing the lists checks the order of the buttons as well
// as which ones are there.
QStringList tooltips(const UploadTask &t)
{
    QStringList out;
    for (const auto &a : uploadRowActions(t))
        out << a.tooltip;
    return out;
}

void runEvents()
{
    // Handling one event can post others, such as a layout request, so several passes are made.
    // The fixed count ends the loop even while an animation keeps posting.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TestUploadDock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The motion setting is static and outlives a test. A failed QVERIFY returns from the test at
    // once and skips any reset further down, which is why the reset is done both here and in
    // cleanup().
    void init() { AT::setReduceMotion(false); }
    void cleanup() { AT::setReduceMotion(false); }

    void emptyQueueShowsNothingAndOneTaskShowsTheChip()
    {
        StillQueue q;
        QWidget page;
        page.resize(1200, 800);
        // The page owns the dock and is declared after q, so the dock is gone before the queue it
        // refers to.
        auto *dock = new UploadDock(*q.queue, &page);
        page.show();
        // isVisible() is also false while a parent is hidden, so this check means something only
        // after page.show().
        QVERIFY(!dock->isVisible());

        q.add("a.jpg", UploadState::queued);
        QVERIFY(dock->isVisible());
        // A task that is still queued counts as uploading, here at 0%.
        QCOMPARE(dock->chipFace()->summary().text, "1 个上传中 · 0%");
        QVERIFY(dock->chipFace()->ring()->isVisible());
        // With neither size nor progress the ring has no share to draw and spins. The next test,
        // with size 100 and progress 0.5, expects a standing ring.
        QVERIFY(dock->chipFace()->ring()->spinning());
        AT::setReduceMotion(true); // the ring stands still, and picks up again
        QVERIFY(!dock->chipFace()->ring()->spinning());
        AT::setReduceMotion(false);
        QVERIFY(dock->chipFace()->ring()->spinning());
        // The column sits 18 px from the page's right and bottom edges.
        const QRect chip(dock->chip()->mapTo(&page, QPoint(0, 0)), dock->chip()->size());
        // QRect::right() is the last column inside the rectangle, hence the extra 1. On a page
        // 1200 wide the chip's last column is 1181, and 1200 - 1181 - 1 = 18. bottom() works the
        // same way.
        QCOMPARE(page.width() - chip.right() - 1, UploadDock::kEdge);
        QCOMPARE(page.height() - chip.bottom() - 1, UploadDock::kEdge);

        // Open, cleared away, then back: the panel is open again.
        QTest::mouseClick(dock->chip(), Qt::LeftButton);
        QVERIFY(dock->isOpen());
        QVERIFY(dock->panel()->isVisible());
        // Only the state is written here; it is clearFinished() that empties the queue and makes
        // the dock hide.
        q.queue->tasks().first()->state = UploadState::done;
        q.queue->clearFinished();
        QVERIFY(!dock->isVisible());
        q.add("b.jpg", UploadState::queued);
        QVERIFY(dock->isVisible());
        // Hiding the dock for an empty queue doesn't reset its open flag, so no second click is
        // needed.
        QVERIFY(dock->panel()->isVisible());
        QTest::mouseClick(dock->chip(), Qt::LeftButton);
        QVERIFY(!dock->isOpen());
        QVERIFY(!dock->panel()->isVisible());
    }

    void chipFollowsTheFirstRuleThatApplies()
    {
        StillQueue q;
        QWidget page;
        page.resize(1000, 700);
        auto *dock = new UploadDock(*q.queue, &page);
        page.show();
        const UploadTaskPtr running = q.add("a.jpg", UploadState::uploading, 0.5, 100);
        q.add("b.jpg", UploadState::failed, 0, 100);
        q.notify();
        // The failed task stays out of the percentage: counting its 100 bytes at progress 0 would
        // give 25% instead of 50%.
        QCOMPARE(dock->chipFace()->summary().text, "1 个上传中 · 50%");
        QVERIFY(dock->chipFace()->ring()->determinate());
        QVERIFY(!dock->chipFace()->ring()->spinning());

        running->state = UploadState::done;
        q.notify();
        // With nothing running any more, the failure outranks the finished task beside it.
        QCOMPARE(dock->chipFace()->summary().text, "1 个失败");
        QCOMPARE(dock->chipFace()->summary().mark.glyph, upload_marks::failed());
        QVERIFY(!dock->chipFace()->ring()->isVisible());

        StillQueue p;
        p.add("c.mp4", UploadState::done);
        // uploadChipSummary() works from the queue alone, so no dock and no notify() are needed
        // for these cases.
        QCOMPARE(uploadChipSummary(*p.queue).text, "上传完成");
        QCOMPARE(uploadChipSummary(*p.queue).mark.glyph, upload_marks::done());
        p.add("d.mp4", UploadState::paused, 0.3, 100);
        // The finished task is still in the queue, but a paused one comes before it.
        QCOMPARE(uploadChipSummary(*p.queue).text, "1 个已暂停");
        QCOMPARE(uploadChipSummary(*p.queue).mark.glyph, upload_marks::paused());
    }

    void statusLines_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("toAlbum");
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("speed");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        // The states travel through the table as int, a type the test data already knows, and
        // statusLines() casts them back.
        const int queued = int(UploadState::queued), uploading = int(UploadState::uploading),
                  paused = int(UploadState::paused), failed = int(UploadState::failed),
                  done = int(UploadState::done), canceled = int(UploadState::canceled);
        QTest::newRow("queued, album")
            << queued << true << "" << 0.0 << qint64(0) << "→ 团子 的相册 · 排队中";
        QTest::newRow("queued, none target") << queued << false << "" << 0.0 << qint64(0) << "排队中";
        QTest::newRow("queued with note") << queued << false << "等待重试" << 0.0 << qint64(0) << "等待重试";
        // The note is ignored while uploading, and a known size without a speed gives no time
        // left. The 25% comes from the progress of 0.25 that statusLines() gives every row.
        QTest::newRow("uploading, no speed")
            << uploading << false << "正在压缩…" << 0.0 << qint64(2048) << "25%";
        QTest::newRow("uploading, speed, no size")
            << uploading << false << "" << 2048.0 << qint64(0) << "25% · 2 KB/s";
        // A quarter of 4096 bytes is done, so 3072 remain; at 1024 bytes per second that is 3 s.
        QTest::newRow("uploading, speed and size")
            << uploading << true << "" << 1024.0 << qint64(4096) << "→ 团子 的相册 · 25% · 1 KB/s · 剩 3s";
        QTest::newRow("paused") << paused << false << "" << 0.0 << qint64(0) << "已暂停,可随时继续";
        QTest::newRow("failed without error") << failed << false << "" << 0.0 << qint64(0) << "失败";
        QTest::newRow("done, reused")
            << done << false << "秒传 · 复用已上传文件" << 0.0 << qint64(0) << "秒传 · 复用已上传文件";
        QTest::newRow("done") << done << true << "" << 0.0 << qint64(0) << "→ 团子 的相册 · 完成";
        // A note left over from an earlier state must not hide that the task was canceled.
        QTest::newRow("canceled with note") << canceled << false << "排队中" << 0.0 << qint64(0) << "已取消";
    }

    void statusLines()
    {
        QFETCH(int, state);
        QFETCH(bool, toAlbum);
        QFETCH(QString, note);
        QFETCH(double, speed);
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        StillQueue q;
        const UploadTaskPtr t =
            q.add("a.jpg", UploadState(state), 0.25, size, toAlbum ? album() : UploadTarget{});
        // An empty note column leaves the task with whatever note enqueue() gave it, rather than
        // clearing it.
        if (!note.isEmpty())
            t->note = note;
        t->speedBps = speed;
        QCOMPARE(uploadStatusLine(*t), expected);
    }

    void failedRowShowsItsError()
    {
        StillQueue q;
        const UploadTaskPtr t = q.add("a.jpg", UploadState::failed);
        t->error = QStringLiteral("上传失败: 网络异常: HTTP 500");
        QCOMPARE(uploadStatusLine(*t), "上传失败: 网络异常: HTTP 500");
        QCOMPARE(uploadStateMark(*t).color, AT::rose);
    }

    void actionsFitTheState()
    {
        StillQueue q;
        // Exactly 10 × 1,048,576 bytes: the largest size that offers no pause. One byte more, in
        // the next task, adds it.
        const UploadTaskPtr single = q.add("a.mp4", UploadState::uploading, 0.2, 10'485'760);
        QCOMPARE(tooltips(*single), QStringList{"取消"});
        const UploadTaskPtr multi = q.add("b.mp4", UploadState::uploading, 0.2, 10'485'761);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(tooltips(*multi), (QStringList{"暂停(进度保留)", "取消"}));
        multi->cosUrl = QStringLiteral("https://c/b.mp4");
        // Once the file has its address there is nothing left to pause, so only cancel remains.
        QCOMPARE(tooltips(*multi), QStringList{"取消"});
        QCOMPARE(tooltips(*q.add("c", UploadState::queued)), QStringList{"取消"});
        QCOMPARE(tooltips(*q.add("d", UploadState::paused)), (QStringList{"继续上传", "取消并清除进度"}));
        QCOMPARE(tooltips(*q.add("e", UploadState::failed)), (QStringList{"重试", "移除"}));
        QCOMPARE(tooltips(*q.add("f", UploadState::canceled)), (QStringList{"重试", "移除"}));
        QCOMPARE(tooltips(*q.add("g", UploadState::done)), (QStringList{"复制 URL", "移除"}));

        // Once the target is being applied the queue refuses a cancel, and none is offered.
        single->applyingTarget = true;
        QVERIFY(tooltips(*single).isEmpty());
        // A second state, to show that the flag overrides the list for queued as well as for
        // uploading.
        const UploadTaskPtr applying = q.add("h", UploadState::queued);
        applying->applyingTarget = true;
        QVERIFY(tooltips(*applying).isEmpty());
    }

    void modelFollowsTheQueueWithExactRows()
    {
        StillQueue q;
        UploadTaskModel model;
        // Watches the model's signals and checks its consistency at every change, reporting a
        // breach as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        const UploadTaskPtr a = q.add("a", UploadState::done);
        const UploadTaskPtr b = q.add("b", UploadState::queued);
        const UploadTaskPtr c = q.add("c", UploadState::failed);
        model.sync(q.queue->tasks());
        QCOMPARE(model.rowCount(), 3);
        // Three new tasks arrive as one insertion of a range, not as three signals. The newest
        // task takes row 0.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.task(0), c);

        q.queue->remove(c);
        q.queue->remove(a);
        const UploadTaskPtr d = q.add("d", UploadState::queued);
        // Forgets the first insertion, so the counts below belong to the second sync alone.
        inserted.clear();
        model.sync(q.queue->tasks());
        // The rows were c, b, a. Removing c and a takes rows 0 and 2, which don't touch, so two
        // signals are needed and b is never removed and inserted again.
        QCOMPARE(removed.size(), 2);
        QCOMPARE(inserted.size(), 1);
        // Argument 0 of rowsInserted is the parent index; argument 1 is the first new row.
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.task(0), d);
        QCOMPARE(model.task(1), b);
        QCOMPARE(model.index(1).data(UploadTaskModel::StateRole).toString(), "queued");
    }

    void panelHeaderAndClearFinished()
    {
        StillQueue q;
        UploadPanel panel(*q.queue);
        q.add("a", UploadState::queued);
        q.add("b", UploadState::uploading, 0.4, 100);
        q.add("c", UploadState::paused, 0.4, 100);
        panel.refresh();
        QCOMPARE(panel.countLabel()->text(), "3");
        // The panel is never shown here, so isVisible() would be false in any case. isHidden()
        // tells whether the button itself was hidden.
        QVERIFY(panel.clearButton()->isHidden());

        q.add("d", UploadState::done);
        q.add("e", UploadState::failed);
        q.add("f", UploadState::canceled);
        panel.refresh();
        QVERIFY(!panel.clearButton()->isHidden());
        QTest::mouseClick(panel.clearButton(), Qt::LeftButton);
        panel.refresh();
        // Done, failed and canceled tasks are cleared; the queued, uploading and paused ones stay.
        QCOMPARE(q.queue->tasks().size(), 3);
        QCOMPARE(panel.model()->rowCount(), 3);
        QVERIFY(panel.clearButton()->isHidden());
    }

    void rowButtonsCallTheQueue()
    {
        StillQueue q;
        QWidget page;
        page.resize(1000, 800);
        auto *dock = new UploadDock(*q.queue, &page);
        const UploadTaskPtr done = q.add("done.jpg", UploadState::done);
        done->cosUrl = QStringLiteral("https://cdn.example/mewstead-mini/done.jpg");
        const UploadTaskPtr failed = q.add("failed.jpg", UploadState::failed);
        const UploadTaskPtr queued = q.add("queued.jpg", UploadState::queued);
        dock->setOpen(true);
        page.show();
        // The click positions come from the list's laid-out rows, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        UploadPanel *panel = dock->panel();
        QWidget *viewport = panel->list()->viewport();

        // Rows are newest first: queued, failed, done.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, panel->actionRect(0, UploadAction::cancel).center());
        // Polled, as the state may change only after the click has returned. The canceled task
        // keeps row 0, so rows 1 and 2 below still hold.
        QTRY_COMPARE(queued->state, UploadState::canceled);

        QTest::mouseClick(viewport, Qt::LeftButton, {}, panel->actionRect(1, UploadAction::retry).center());
        // Goes back to queued and stays there, because this queue starts nothing.
        QCOMPARE(failed->state, UploadState::queued);

        QTest::mouseClick(viewport, Qt::LeftButton, {}, panel->actionRect(2, UploadAction::copy).center());
        QCOMPARE(QGuiApplication::clipboard()->text(), "https://cdn.example/mewstead-mini/done.jpg");
        QTest::mouseClick(viewport, Qt::LeftButton, {}, panel->actionRect(2, UploadAction::remove).center());
        QVERIFY(!q.queue->tasks().contains(done));

        // A finished task without an address copies the empty text.
        const UploadTaskPtr bare = q.add("bare.jpg", UploadState::done);
        panel->trigger(bare, UploadAction::copy);
        // The clipboard still held the address copied above, so an empty text shows that this copy
        // really wrote to it.
        QCOMPARE(QGuiApplication::clipboard()->text(), "");
    }

    void resumeHintCountsStoredRecords()
    {
        StillQueue q;
        q.add("big.mp4", UploadState::paused, 0.5, 50'000'000);
        UploadPanel panel(*q.queue);
        panel.show();
        // The hint is expected to stay hidden, and polling for that would pass at once, so a late
        // change is given time to appear.
        QTest::qWait(50);
        // The hint is hidden through its parent widget, so that is the one to ask. The paused task
        // has no stored record and doesn't count.
        QVERIFY(panel.resumeHint()->parentWidget()->isHidden());

        for (const char *fp : {"fp-1", "fp-2"}) {
            ResumeRecord r;
            r.fingerprint = QString::fromLatin1(fp);
            r.cosKey = QStringLiteral("mewstead-mini/") + r.fingerprint;
            r.uploadId = QStringLiteral("u-") + r.fingerprint;
            r.fileSize = 50'000'000;
            r.partSize = 5 * 1'048'576;
            r.createdAtMs = QDateTime::currentMSecsSinceEpoch();
            // Waits for each save to finish, so both records are in the store before refresh() is
            // called.
            mewstead::test::await(q.queue->resumeStore()->save(r));
        }
        panel.refresh();
        // Polled, since the hint may appear only after refresh() has returned. The 2 in its text
        // is the number of records, not of paused tasks, of which there is one.
        QTRY_VERIFY(!panel.resumeHint()->parentWidget()->isHidden());
        QCOMPARE(panel.resumeHint()->text(), "有 2 个中断的大文件上传 · 重新拖入同一文件将从断点继续");
    }

    // The dock's chip and its panel in both looks: the chip a pill on the panel colour, the
    // panel 400 wide, at most 460 high, on the panel colour. Pictures for a person to look at
    // are kept as well.
    void screenshots_data() { mewstead::test::addBothLooks(); }
    void screenshots()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        // One directory per look, so the second row doesn't overwrite the pictures of the first.
        const QString dir = screenshotDir() + u'/' + mode;
        QDir().mkpath(dir);
        struct Case {
            const char *file;
            std::function<void(StillQueue &)> fill;
        };
        const QList<Case> chips = {
            {"chip_uploading.png", [](StillQueue &q) { q.add("a.jpg", UploadState::uploading, 0.42, 100); }},
            {"chip_failed.png", [](StillQueue &q) { q.add("a.jpg", UploadState::failed); }},
            {"chip_paused.png", [](StillQueue &q) { q.add("a.mp4", UploadState::paused, 0.3, 100); }},
            {"chip_done.png", [](StillQueue &q) { q.add("a.jpg", UploadState::done); }},
        };
        for (const auto &c : chips) {
            // A new queue and page for each picture, so the chip sums up just the one task that
            // fill adds.
            StillQueue q;
            QWidget page;
            page.resize(420, 120);
            auto *dock = new UploadDock(*q.queue, &page);
            c.fill(q);
            // fill() writes the states after enqueueing, so the chip needs this signal to pick
            // them up before the grab.
            q.notify();
            page.show();
            runEvents();
            QVERIFY(dock->isVisible());
            QVERIFY(page.grab().save(dir + u'/' + QString::fromLatin1(c.file)));
            auto *chip = dock->findChild<UploadChipFace *>();
            QVERIFY(chip);
            QCOMPARE(chip->height(), 36);
            // At half height the rounded end reaches furthest left, so a point 3 px in lies on the
            // pill, where a corner would lie outside it. HexArgb includes alpha, so a translucent
            // fill fails too.
            QCOMPARE(mewstead::test::drawnColourAt(chip, QPoint(3, chip->height() / 2)).name(QColor::HexArgb),
                     AT::panel.name(QColor::HexArgb));
        }

        StillQueue q;
        const UploadTaskPtr done = q.add("IMG_2041.jpg", UploadState::done, 1, 2'400'000, album());
        done->note = QStringLiteral("秒传 · 复用已上传文件");
        const UploadTaskPtr failed = q.add("IMG_2042.heic", UploadState::failed, 0, 3'100'000, album());
        failed->error = QStringLiteral("上传失败: 网络异常: HTTP 500");
        q.add("已取消的照片.png", UploadState::canceled, 0, 800'000);
        q.add("成长记录_第三周.mp4", UploadState::paused, 0.36, 160'000'000,
              UploadTarget::catVideo(7, QStringLiteral("团子")));
        const UploadTaskPtr big = q.add("窗台上的团子_4K原片.mov", UploadState::uploading, 0.62, 420'000'000,
                                        UploadTarget::catVideo(7, QStringLiteral("团子")));
        // 38% of 420,000,000 bytes is 159,600,000, so at this speed the row has about 45.6 s left
        // to show.
        big->speedBps = 3'500'000;
        q.add("IMG_2050.jpg", UploadState::uploading, 0.18, 1'200'000);
        // The null callback is never reached, as no task in this queue runs to its end.
        q.add("IMG_2051.jpg", UploadState::queued, 0, 900'000, UploadTarget::callback("表单图片", nullptr));
        QWidget page;
        page.resize(480, 640);
        auto *dock = new UploadDock(*q.queue, &page);
        dock->setOpen(true);
        page.show();
        runEvents();
        QVERIFY(page.grab().save(dir + QStringLiteral("/panel_rows.png")));
        auto *panel = dock->findChild<UploadPanel *>();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->width(), 400);
        QVERIFY(panel->height() <= 460);
        const QString seen = mewstead::test::seeThroughText(panel);
        // The helper returns a description of what it found, which doubles as the failure message;
        // empty means nothing was found.
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QCOMPARE(mewstead::test::drawnColourAt(panel, QPoint(4, panel->height() / 2)).name(QColor::HexArgb),
                 AT::panel.name(QColor::HexArgb));
        // The look is static state and cleanup() resets only the motion setting, so dark is put
        // back here for the tests that follow.
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, so its
// generated code must be compiled where the class is known.
MEWSTEAD_TEST(TestUploadDock)
#include "test_upload_dock.moc"
