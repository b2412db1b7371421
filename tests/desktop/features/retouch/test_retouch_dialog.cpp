/*
 * Drives the photo retouch dialog and its backdrop picker against a fake server and checks phases,
 * widgets found by object name, toasts, request counts and running animations. The helpers start
 * the dialog as a detached coroutine and wait until the fixture can find it; the tests then tap
 * buttons or await the dialog's own coroutines. A job's progress is played by changing it in the
 * fake server through f.rt and, where the dialog or a banner must follow, awaiting the watcher's
 * poll(). Tests build their own RetouchFixture, so jobs and request counts start afresh. Reduced
 * motion, read-only mode and the colour mode are set through static calls rather than through the
 * fixture.
 */
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/retouch/retouch_backdrops.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/features/uploads/image_upload_tiles.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/theme/at.h"

#include <QLabel>
#include "shared/core/async/async.h"
#include "shared/domain/retouch/retouch_copy.h"
#include "tests/desktop/features/retouch/retouch_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <tuple>

using namespace mewstead::test;
using Phase = RetouchDialog::Phase;

namespace {
// Opens the dialog on a photo that has no job yet, which leaves it in the plan phase. The
// coroutine is detached because it belongs to the dialog's run, while the test has to go on and
// press things in it.
RetouchDialog *openOnPhoto(RetouchFixture &f, std::optional<qint64> catId = 7)
{
    async::detach(showRetouchDialog(&f.win.w, f.source(catId)));
    RetouchDialog *d = nullptr;
    // QTRY_VERIFY leaves its function with a bare return on failure, which a function returning a
    // pointer can't contain. Inside the lambda that return ends just the lambda, and the helper
    // hands back what it has, which is null after a timeout.
    [&] { QTRY_VERIFY((d = f.dialog()) != nullptr); }();
    return d;
}

// Opens the dialog on an existing job. With a job given the dialog has its data from the start;
// with nullopt it has to find the job by id, which is how the tests reach finished, failed and
// unknown jobs.
RetouchDialog *openOnJob(RetouchFixture &f, std::optional<RetouchJob> job, qint64 id)
{
    async::detach(showRetouchJob(&f.win.w, job, id));
    RetouchDialog *d = nullptr;
    [&] { QTRY_VERIFY((d = f.dialog()) != nullptr); }();
    return d;
}

// A dialog showing a finished job's result.
RetouchDialog *openResult(RetouchFixture &f, QJsonObject fields = {})
{
    // The job is finished before the dialog opens, so the dialog meets it already done and reaches
    // the result phase without a poll from the test. The fields override the sample job, for
    // example a null cat_id.
    const qint64 id = f.rt.addJob(fields);
    f.rt.finish(id);
    RetouchDialog *d = openOnJob(f, std::nullopt, id);
    [&] { QTRY_COMPARE(d->phase(), Phase::result); }();
    return d;
}

// Taps the named widget under the given parent. A missing widget is recorded as a failure with its
// name, but QVERIFY2 returns from this helper alone, so the calling test carries on with its next
// line.
void click(RetouchFixture &f, QWidget *in, const QString &name)
{
    QWidget *w = f.find(in, name);
    QVERIFY2(w, qPrintable(name));
    OverlayWindow::tap(w);
}
} // namespace

// Qt Test runs the private slots as tests, and a slot with a partner ending in _data runs once for
// each row that partner adds. These tests follow a job's path through the dialog: plan, custom
// choice, processing, result and failure, with closing and reopening in between.
class TestRetouchDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startProcessingResultSeenOnce()
    {
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        QCOMPARE(d->phase(), Phase::plan);
        QCOMPARE(d->findChild<RtButton *>("startButton")->label(), QStringLiteral("开始修图 · 约 1 分钟"));
        // Two presses in a row must create one job. The first one makes the button busy before its
        // request is answered, and the count of posts below stays at 1.
        click(f, d, "startButton");
        click(f, d, "startButton"); // the second press meets the busy button
        QTRY_COMPARE(d->phase(), Phase::processing);
        QCOMPARE(f.posts("/api/admin/retouch/jobs"), 1);
        const QJsonObject sent = f.rt.createdBodies().first();
        QCOMPARE(sent.value("cat_id").toInteger(), 7);
        // The preset plan sends an empty task list; the custom plan is the one that names its
        // tasks, as customChoiceAndTone shows.
        QCOMPARE(sent.value("tasks").toArray(), QJsonArray{});
        const qint64 id = d->job()->id;
        RetouchWatcher *w = f.watcher();
        // While the dialog shows a job its id stands in openJobIds, which tells the watcher that
        // the job's end needs no banner.
        QVERIFY(w->openJobIds.contains(id));

        // Changing the fake job tells nobody; poll() is what carries the new status to the watcher
        // and from there to the dialog. At "matting" two steps are done and one is current, so it
        // counts as the third step.
        f.rt.setStatus(id, "running", "matting");
        await(w->poll());
        QTRY_VERIFY(d->tickerRunning());
        QCOMPARE(d->findChildren<QWidget *>("stepDone").size(), 2);
        QCOMPARE(d->findChildren<QWidget *>("stepCurrent").size(), 1);

        f.rt.finish(id);
        await(w->poll());
        QTRY_COMPARE(d->phase(), Phase::result);
        QVERIFY(!d->tickerRunning());
        // With nothing chosen by hand, the finished job's primary variant is the one selected.
        QCOMPARE(d->selected()->id, f.job(id).primaryVariant()->id);
        QTRY_COMPARE(f.posts(QStringLiteral("/api/admin/retouch/jobs/%1/seen").arg(id)), 1);
        // A second poll brings the same finished job again. The events are processed before
        // counting, so that a repeated "seen" post would have had its chance to go out.
        await(w->poll());
        QCoreApplication::processEvents();
        QCOMPARE(f.posts(QStringLiteral("/api/admin/retouch/jobs/%1/seen").arg(id)), 1);
        QVERIFY(f.toasts().isEmpty()); // shown in the dialog: no banner
    }

    void customChoiceAndTone()
    {
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        // Choosing the custom plan changes what the start button does: it leads on to the task
        // choice instead of creating a job, and its label says so.
        d->choosePlan(RetouchPlan::custom);
        QCOMPARE(d->findChild<RtButton *>("startButton")->label(), QStringLiteral("下一步"));
        click(f, d, "startButton");
        QCOMPARE(d->phase(), Phase::custom);
        QCOMPARE(d->findChild<QLabel *>("selectedCount")->text(), QStringLiteral("已选 3"));
        // Blur and replacement of the background can't both be on. Turning bgReplace back on
        // further down leaves a list without bgBlur.
        d->toggle(RetouchTask::bgBlur);
        QVERIFY(!d->customTasks().contains(RetouchTask::bgReplace));
        d->toggle(RetouchTask::declutter);
        d->toggle(RetouchTask::bgReplace);
        // The list keeps a fixed order rather than the order of the toggles: declutter was
        // switched on before bgReplace, yet comes after it. The tasks went from 3 to 4.
        QCOMPARE(d->customTasks(), (QList<RetouchTask>{RetouchTask::enhance, RetouchTask::eyeClean, RetouchTask::bgReplace,
                                                       RetouchTask::declutter}));
        // The tone chips exist just while the style_tone task is chosen, so their absence is
        // checked before the toggle and their presence after it.
        QVERIFY(!d->findChild<QWidget *>("toneChips"));
        d->toggle(RetouchTask::styleTone);
        QVERIFY(d->findChild<QWidget *>("toneChips"));
        // Two tiles to a row, each half of the column less 4 px, 8 px apart both ways.
        QVERIFY(settleFor(0));
        // Tiles are named "task:" plus the wire name of their task, the same name that is sent in
        // the request's task list.
        const auto tile = [d](const char *wire) { return d->findChild<QWidget *>(QStringLiteral("task:") + QLatin1String(wire)); };
        QWidget *enhance = tile("enhance"), *quality = tile("quality"), *tone = tile("style_tone");
        QVERIFY(enhance && quality && tone);
        const QWidget *column = enhance->parentWidget();
        // Gives a tile's rectangle in the column's coordinates, so that tiles in different rows
        // can be compared even if they sit in different parents.
        const auto at = [column](QWidget *w) { return QRect(w->mapTo(column, QPoint(0, 0)), w->size()); };
        // Half a pixel of slack covers an odd column width. With 501 px the exact tile width is
        // 246.5, and both 246 and 247 pass.
        for (QWidget *w : {enhance, quality, tone})
            QVERIFY2(std::abs(w->width() - (column->width() / 2.0 - 4)) <= 0.5,
                     qPrintable(w->objectName() + QStringLiteral(": %1 of %2").arg(w->width()).arg(column->width())));
        QCOMPARE(at(enhance).left(), 0);
        // QRect::right() is left plus width minus 1, hence the extra 1. A tile at 0 that is 100
        // wide has right() 99; the next one at 108 gives 108 - 99 - 1 = 8. The same holds for
        // bottom() in the next check.
        QCOMPARE(at(quality).left() - at(enhance).right() - 1, 8);
        QCOMPARE(at(tone).top() - at(enhance).bottom() - 1, 8);
        // The tone is picked first and then the tasks are all switched off, style_tone among them.
        // Switching that task on again must still send "film", so the tone outlives its task's
        // deselection.
        d->chooseTone(RetouchStyleTone::film);
        for (RetouchTask t : d->customTasks())
            d->toggle(t);
        const RtButton *none = d->findChild<RtButton *>("startButton");
        QCOMPARE(none->label(), QStringLiteral("至少选一项"));
        // With no task chosen the button both says so and refuses taps, so an empty custom plan
        // can't be started from it.
        QVERIFY(!none->enabledForTap());
        d->toggle(RetouchTask::styleTone);
        // Awaiting start() directly, rather than tapping, means the request has been answered by
        // the time its body is read.
        await(d->start());
        QCOMPARE(f.lastBody().value("style_tone").toString(), QStringLiteral("film"));
        QCOMPARE(f.lastBody().value("tasks").toArray(), QJsonArray{"style_tone"});
    }

    // A change of phase that changes the dialog's height moves it there over the base duration
    // (ease-in-out cubic); once there, the content sizes the dialog again.
    void phaseChangeEasesTheHeight()
    {
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        QTRY_VERIFY(d->isVisible());
        // The height is read once the layout has come to rest; a height taken earlier might not be
        // the one the ease starts from.
        QVERIFY(settleFor(0));
        const int before = d->height();
        d->choosePlan(RetouchPlan::custom);
        click(f, d, "startButton");
        QCOMPARE(d->phase(), Phase::custom);
        QVariantAnimation *ease = nullptr;
        // Other animations may be running under the dialog, so the right one is picked out by its
        // start value, which must be the height measured before the change.
        for (QVariantAnimation *a : d->findChildren<QVariantAnimation *>())
            if (a->state() == QAbstractAnimation::Running && a->startValue().toInt() == before)
                ease = a;
        QVERIFY2(ease, "no running ease from the height before");
        const int after = ease->endValue().toInt();
        QVERIFY2(after != before, qPrintable(QString::number(after)));
        // The curve is copied out and captured by value, so the comparison doesn't reach back into
        // the animation. differs() gives an empty string when duration and curve match, otherwise
        // the text of the mismatch.
        const QEasingCurve c = ease->easingCurve();
        const QString off = differs({ease->duration(), [c](qreal t) { return c.valueForProgress(t); }}, 200, kEaseInOutCubic);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        // The animation may be deleted when it ends, and a plain pointer would then dangle. The
        // QPointer turns null in that case, and the wait accepts either a null pointer or a
        // stopped animation.
        QPointer<QVariantAnimation> running(ease);
        QTRY_VERIFY(!running || running->state() != QAbstractAnimation::Running);
        QTRY_COMPARE(d->height(), after);
        // QWIDGETSIZE_MAX is Qt's value for no limit. If the height were still capped after the
        // ease, later content could not make the dialog grow.
        QCOMPARE(d->maximumHeight(), QWIDGETSIZE_MAX);
    }

    void busyNotice_data()
    {
        QTest::addColumn<qint64>("busyId");
        QTest::addColumn<bool>("action");
        // An id of 0 stands for a busy answer that names no job. The notice then has no action,
        // although job 42 is running on the server in both rows.
        QTest::newRow("with job id") << qint64(42) << true;
        QTest::newRow("without") << qint64(0) << false;
    }
    void busyNotice()
    {
        QFETCH(qint64, busyId);
        RetouchFixture f;
        const qint64 earlier = f.rt.addJob({{"id", 42}, {"status", "running"}, {"cat", QJsonObject{{"name", "墨砚"}}}});
        RetouchDialog *d = openOnPhoto(f);
        // Makes the next creation come back as busy with this id. The start fails softly: the
        // dialog stays in the plan phase and shows a notice.
        f.rt.busyNext = busyId;
        await(d->start());
        QCOMPARE(d->phase(), Phase::plan);
        QCOMPARE(d->busyMessage(), QStringLiteral("上一张还在处理,好了再修下一张"));
        QWidget *notice = d->findChild<QWidget *>("busyNotice");
        QVERIFY(notice);
        QFETCH(bool, action);
        QCOMPARE(notice->findChild<QWidget *>("noticeAction") != nullptr, action);
        if (!action)
            return;
        // The notice's action turns this same dialog over to the running job. The header must then
        // name the cat of that job, not the one of the photo the dialog was opened with.
        OverlayWindow::tap(notice->findChild<QWidget *>("noticeAction"));
        QTRY_COMPARE(d->phase(), Phase::processing);
        QCOMPARE(d->job()->id, earlier);
        QCOMPARE(d->findChild<PtTextLine *>("dialogCat")->text(), QStringLiteral("· 墨砚"));
    }

    // A long cat name is cut in the header: the dialog keeps its width and the close cross stays in it.
    void longCatNameIsCutInTheHeader()
    {
        RetouchFixture f;
        RetouchSource source = f.source();
        // 120 wide characters are far more than a 760 px dialog can show in one line, so the name
        // has to be shortened.
        source.catName = QString(120, QChar(u'喵'));
        async::detach(showRetouchDialog(&f.win.w, source));
        RetouchDialog *d = nullptr;
        QTRY_VERIFY((d = f.dialog()) != nullptr);
        QTRY_VERIFY(d->isVisible());
        QTRY_COMPARE(d->width(), 760);
        auto *name = d->findChild<PtTextLine *>("dialogCat");
        QVERIFY(name);
        // shownText() is what is painted after cutting; text(), used in busyNotice, is the line's
        // full content.
        QVERIFY(name->shownText().endsWith(QChar(u'…')));
        QWidget *cross = d->findChild<QWidget *>("closeCross");
        QVERIFY(cross);
        // The cross may be nested inside the header, so its rectangle is mapped to the dialog
        // before testing that it lies fully within.
        const QRect inDialog(cross->mapTo(d, QPoint(0, 0)), cross->size());
        QVERIFY2(d->rect().contains(inDialog), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(inDialog.x()).arg(inDialog.y()).arg(inDialog.width()).arg(inDialog.height())));
    }

    // The start waits for the watcher's first restore; a dialog closed meanwhile is gone by the
    // time it answers, and the start still sends what was chosen and hands the job to the watcher.
    void startOutlivesTheDialogClosedWhileRestoring()
    {
        RetouchFixture f;
        // Holds back the answer to the watcher's first request until complete() is called, which
        // keeps the start waiting for as long as the test needs.
        auto restoring = std::make_shared<DeferredAnswer>();
        f.backend.server.on("GET", "/api/admin/retouch/active", Answer::later(restoring));
        // The QPointer becomes null when the dialog is destroyed, so the wait below proves that it
        // is really gone and not just hidden. From there on the pending start can't read anything
        // from the dialog.
        QPointer<RetouchDialog> d = openOnPhoto(f);
        d->choosePlan(RetouchPlan::scene);
        click(f, d, "startButton");
        click(f, d, "closeButton"); // "取消"
        QTRY_VERIFY(!d);
        // An empty list means there is no active job to restore. This answer releases the waiting
        // start, and its post goes out with the plan and photo chosen before the close.
        restoring->complete(Answer::json(QJsonArray{}));
        QTRY_COMPARE(f.posts("/api/admin/retouch/jobs"), 1);
        QCOMPARE(f.rt.createdBodies().first().value("plan").toString(), QStringLiteral("scene"));
        QCOMPARE(f.rt.createdBodies().first().value("source_url").toString(), f.source().photoUrl);
        RetouchWatcher *w = f.watcher();
        QTRY_VERIFY(w->unfinished()); // followed, so its end gets a banner
    }

    void otherStartFailureShowsLine()
    {
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        // The failure is used up by one creation: nothing resets it here, and yet the second start
        // below succeeds.
        f.rt.createFailsWith = QStringLiteral("照片打不开");
        await(d->start());
        // The server's own text is shown in the dialog, and the phase stays where a new start is
        // possible without any step in between.
        QCOMPARE(d->errorText(), QStringLiteral("照片打不开"));
        QVERIFY(d->findChild<QWidget *>("errorLine"));
        await(d->start()); // at once again
        QCOMPARE(d->phase(), Phase::processing);
    }

    void cancelRefusedOnceRunning()
    {
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        await(d->start());
        const qint64 id = d->job()->id;
        QVERIFY(d->findChild<QWidget *>("cancelJobButton"));
        // The job starts on the server after the dialog has offered its cancel button. The refusal
        // arrives as a toast and the dialog stays open, because the job is still going on.
        f.rt.setStatus(id, "running", "analyze");
        await(d->cancel());
        QVERIFY(f.toastWith(QStringLiteral("已开始处理,无法取消")));
        QVERIFY(f.dialog());
        // Back in the queue, the same call succeeds: the dialog closes, and the watcher drops the
        // job so that it is no longer followed.
        f.rt.setStatus(id, "queued");
        await(d->cancel());
        QTRY_VERIFY(!f.dialog());
        QVERIFY(f.toastWith(QStringLiteral("已取消")));
        QVERIFY(!f.watcher()->jobOf(id));
    }

    void coverClosesAndUndoReloads()
    {
        RetouchFixture f;
        // Adoptions ask the current workbench controller to reload its stage. One is registered
        // here so that those requests can be counted.
        WorkbenchController controller;
        controller.registerAsCurrent();
        RetouchDialog *d = openResult(f, {{"cat_id", 7}});
        // Taken as a baseline, since the counter need not start at 0. Album and cover add one
        // each, giving +2, and the undo brings it to +3.
        const qint64 reloads = controller.stageReload();
        click(f, d, "albumButton");
        QTRY_VERIFY(f.toastWith(QStringLiteral("已加入照片集")));
        QVERIFY(f.dialog()); // the album keeps it open
        // The toast can appear before the album action has wound up. The next button is pressed
        // only after runningAction() is empty, so that the press doesn't fall into the previous
        // action.
        QTRY_VERIFY(!d->runningAction());
        click(f, d, "coverButton");
        QTRY_VERIFY(!f.dialog());
        ToastView *t = f.toastWith(QStringLiteral("已设为封面,并放在照片集第一张"));
        QVERIFY(t);
        QCOMPARE(t->options().actionLabel, QStringLiteral("撤销"));
        QCOMPARE(t->options().duration, 5000);
        QCOMPARE(controller.stageReload(), reloads + 2);
        // By now the dialog is closed, so the undo has to work from the toast alone. It posts to
        // the adoption's own undo address and then reloads the stage once more.
        t->triggerAction();
        QTRY_VERIFY(f.toastWith(QStringLiteral("已撤销")));
        QCOMPARE(controller.stageReload(), reloads + 3);
        QCOMPARE(f.backend.server.count("POST", "/api/admin/retouch/adoptions/501/undo"), 1);
    }

    void coverWithoutCatAsks()
    {
        RetouchFixture f;
        int asked = 0;
        // Stands in for the cat chooser and answers nullopt, as if it had been left without a
        // choice. The counter is captured by reference, so it shows how often the dialog asked.
        setRtCatAsker([&asked](QWidget *, QString title) -> QCoro::Task<std::optional<QJsonObject>> {
            ++asked;
            Q_UNUSED(title);
            co_return std::nullopt;
        });
        // A job without a cat can't be given a cover straight away. The button's label ends in an
        // ellipsis to say that a question comes first.
        RetouchDialog *d = openResult(f, {{"cat_id", QJsonValue::Null}});
        QCOMPARE(d->findChild<RtButton *>("coverButton")->label(), QStringLiteral("设为封面…"));
        await(d->adopt(QStringLiteral("cover")));
        QCOMPARE(asked, 1);
        // Without a cat no adoption is sent, and the dialog stays open for another try.
        QCOMPARE(f.backend.server.count("POST", QStringLiteral("/api/admin/retouch/variants/%1/adopt").arg(d->selected()->id)), 0);
        QVERIFY(f.dialog());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("primary");
        // What can't be mended by trying again, a photo without a pet or one that is no real
        // photo, offers another picture. An engine failure offers a retry.
        QTest::newRow("no_pet") << "no_pet" << "没有找到宠物" << "换一张";
        QTest::newRow("not_photo") << "not_photo" << "这张不是实拍照片" << "换一张";
        QTest::newRow("engine") << "engine_failed" << "这次没有修好" << "重试";
    }
    void failures()
    {
        QFETCH(QString, code);
        RetouchFixture f;
        const qint64 id = f.rt.addJob({});
        f.rt.fail(id, code);
        RetouchDialog *d = openOnJob(f, std::nullopt, id);
        QTRY_COMPARE(d->phase(), Phase::failed);
        QTEST(d->findChild<QLabel *>("failedHeading")->text(), "heading");
        QFETCH(QString, primary);
        // The primary button's object name depends on its role: "重试" belongs to retryButton, while
        // "换一张" is the label of closeButton, since changing the picture begins by leaving this
        // dialog.
        const RtButton *b = d->findChild<RtButton *>(primary == QStringLiteral("重试") ? "retryButton" : "closeButton");
        QVERIFY(b);
        QCOMPARE(b->label(), primary);
    }

    void unknownJob()
    {
        RetouchFixture f;
        // Job 999 was not added to the fake server, so the lookup by id finds nothing. The dialog
        // shows this in its failed phase instead of staying empty.
        RetouchDialog *d = openOnJob(f, std::nullopt, 999);
        QTRY_COMPARE(d->phase(), Phase::failed);
        QCOMPARE(d->findChild<QLabel *>("failedText")->text(), QStringLiteral("没有找到这次修图"));
    }

    void elapsedFromPlausibleStart_data()
    {
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<qint64>("elapsed");
        // A start 10 minutes ago is believed and gives 600 s. One 20 minutes ago or one in the
        // future is not, and the count begins at 0 when the dialog shows the job.
        QTest::newRow("10 minutes") << 10 << qint64(600);
        QTest::newRow("20 minutes") << 20 << qint64(0);
        QTest::newRow("future") << -3 << qint64(0);
    }
    void elapsedFromPlausibleStart()
    {
        QFETCH(int, minutesAgo);
        // The fake clock is set up before the fixture and the dialog, so that the elapsed time is
        // measured on it and moves just by what advance() adds.
        FakeClock clock;
        RetouchFixture f;
        // The sign does the work for the future row: -60 * -3 is +180 seconds, a creation time
        // three minutes ahead.
        const qint64 created = clock.now().addSecs(-60 * minutesAgo).toMSecsSinceEpoch();
        const qint64 id = f.rt.addJob({{"status", "running"}, {"created_at", created}, {"eta_seconds", 40}});
        RetouchDialog *d = openOnJob(f, f.job(id), id);
        QTRY_COMPARE(d->phase(), Phase::processing);
        QTEST(d->elapsedSeconds(), "elapsed");
        // Moves time on by 30 s. The status line must then say 630 s for the 10 minute row and 30
        // s for the other two, so an implausible start still counts onwards from 0.
        clock.advance(30'000);
        QFETCH(qint64, elapsed);
        QCOMPARE(d->statusLine(), QStringLiteral("约 40 秒 · 已用 %1 秒").arg(elapsed + 30));
    }

    void queuedStatusLine()
    {
        RetouchFixture f;
        const qint64 id = f.rt.addJob({{"status", "queued"}, {"queue_ahead", 2}});
        RetouchDialog *d = openOnJob(f, f.job(id), id);
        QTRY_COMPARE(d->phase(), Phase::processing);
        // A queued job shows its place in the queue instead of the time used, and none of its
        // steps is marked as done or current.
        QCOMPARE(d->statusLine(), QStringLiteral("前面还有 2 张,约 3 分钟"));
        QCOMPARE(d->findChildren<QWidget *>("stepDone").size() + d->findChildren<QWidget *>("stepCurrent").size(), 0);
    }

    // The close slides the dialog out for a moment: a job ending meanwhile is no longer shown.
    void endingWhileTheDialogClosesIsAnnounced()
    {
        // With motion on, the closing takes time, so the test can act between the press and the
        // dialog's disappearance.
        AT::setReduceMotion(false);
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        await(d->start());
        const qint64 id = d->job()->id;
        RetouchWatcher *w = f.watcher();
        QVERIFY(w->openJobIds.contains(id));
        // The route is fetched before the press, while the dialog surely still stands in it.
        DialogRoute *route = DialogRoute::of(d);
        QVERIFY(route);
        click(f, d, "closeButton");
        QVERIFY(route->isClosing());
        // The id must leave openJobIds when the closing begins, not when it ends. Otherwise a job
        // finishing during the slide would count as shown and nobody would be told.
        QVERIFY(!w->openJobIds.contains(id));
        f.rt.finish(id);
        await(w->poll());
        QTRY_VERIFY(f.toastWith(QStringLiteral("云朵的卖相图好了")));
    }

    void closedWhileQueuedIsAnnounced()
    {
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        await(d->start());
        const qint64 id = d->job()->id;
        // Closing a queued job's dialog sends it to the background. The server still has it as
        // queued, and the watcher takes over announcing its end.
        click(f, d, "closeButton"); // "后台处理"
        QTRY_VERIFY(!f.dialog());
        RetouchWatcher *w = f.watcher();
        QVERIFY(!w->openJobIds.contains(id));
        QCOMPARE(f.rt.jobs.value(id).value("status").toString(), QStringLiteral("queued")); // not cancelled
        f.rt.finish(id);
        await(w->poll());
        ToastView *t = f.toastWith(QStringLiteral("云朵的卖相图好了"));
        QVERIFY(t);
        QCOMPARE(t->options().actionLabel, QStringLiteral("查看"));
        // The banner's action opens a new dialog on the finished job, which goes to the result
        // phase.
        t->triggerAction();
        QTRY_VERIFY(f.dialog());
        QTRY_COMPARE(f.dialog()->phase(), Phase::result);
    }

    void readOnly()
    {
        RetouchFixture f;
        Backend::setReadOnly(true);
        // Called directly because openOnPhoto() would wait for a dialog, and here none may appear.
        async::detach(showRetouchDialog(&f.win.w, f.source()));
        QTRY_VERIFY(f.toastWith(QStringLiteral("只读账号,无编辑权限")));
        QVERIFY(!f.dialog());
        // A job still opens to be looked at; its writes are refused before sending.
        const qint64 id = f.rt.addJob({{"cat_id", 7}});
        f.rt.finish(id);
        RetouchDialog *d = openOnJob(f, std::nullopt, id);
        QTRY_COMPARE(d->phase(), Phase::result);
        // Counted from here, after the result is shown, so that only the adoption and the rerun
        // below are measured.
        const int before = f.rt.writes();
        await(d->adopt(QStringLiteral("cover")));
        await(d->rerunWith(RetouchPlan::scene));
        QCOMPARE(f.rt.writes() - before, 0);
        // The read-only mode is set on Backend itself and not on the fixture, so it has to be
        // taken back for the tests that follow.
        Backend::setReadOnly(false);
    }

    void resultDetails()
    {
        RetouchFixture f;
        // Only ASCII blanks and the six marks are set aside: an ideographic space makes another note.
        RetouchDialog *d = openResult(
            f, {{"notes", QJsonArray{"照片里有 2 只，会一起出现在图里。", "光线偏暗", "照片里有人脸\u3000为保护肖像没换背景"}}});
        const qint64 id = d->job()->id;
        // value() returns a copy, so the changed job has to be inserted again. The open dialog has
        // already loaded the old one, which is why it is closed and opened anew below.
        QJsonObject j = f.rt.jobs.value(id);
        j.insert("analysis", QJsonObject{{"faces", true}, {"pets", 2}, {"edge_quality", "poor"}});
        f.rt.jobs.insert(id, j);
        d->closeDialog();
        QTRY_VERIFY(!f.dialog());
        d = openOnJob(f, std::nullopt, id);
        QTRY_COMPARE(d->phase(), Phase::result);
        // Faces and the two pets give one notice each. The poor edge quality is reported apart
        // from them, in edgeNotice.
        QTRY_COMPARE(d->noticeTexts().size(), 2);
        QCOMPARE(d->extraNotes(), (QStringList{QStringLiteral("光线偏暗"), QStringLiteral("照片里有人脸\u3000为保护肖像没换背景")}));
        QVERIFY(d->findChild<QWidget *>("edgeNotice"));
        QVERIFY(d->findChild<QWidget *>("moreBackdrops")); // sale
        QCOMPARE(d->moreMenuValues(), (QStringList{"rerun", "delete"}));
        QCOMPARE(d->bodyHeight(), 634); // 0.86 × 900 − 140
        // The notices stand 8 px apart.
        QList<QWidget *> notices{d->findChild<QWidget *>("edgeNotice")};
        // The edge notice is put first because it stands on top; the others follow in the order
        // findChildren gives. The loop measures from the bottom of one to the top of the next.
        notices += d->findChildren<QWidget *>("notice");
        QCOMPARE(notices.size(), 3);
        for (int i = 1; i < notices.size(); ++i) {
            const QWidget *up = notices.at(i - 1), *down = notices.at(i);
            QCOMPARE(down->mapTo(d, QPoint(0, 0)).y() - (up->mapTo(d, QPoint(0, 0)).y() + up->height()), 8);
        }
        // The more menu opens 32 px below its button: entries 48 high, the divider's band 16.
        QWidget *moreButton = d->findChild<QWidget *>("moreButton");
        OverlayWindow::tap(moreButton);
        ThumbMenu *menu = nullptr;
        QTRY_VERIFY((menu = d->findChild<ThumbMenu *>("moreMenu")) != nullptr);
        QCOMPARE(menu->pos(), moreButton->mapToGlobal(QPoint(0, 32)));
        QCOMPARE(menu->entries().size(), 3);
        // The menu has 3 entries but moreMenuValues() lists 2: the third is the divider, known by
        // its empty value and only 16 px high.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(menu->entryRect(i).height(), menu->entries().at(i).value.isEmpty() ? 16.0 : 48.0);
        menu->close();
        // Selecting another variant keeps it across an update of the same job.
        const qint64 other = d->job()->variants.first().id;
        d->selectVariant(other);
        // Hands the watcher the same job again, as a poll would. The dialog must not fall back to
        // the primary variant when that happens.
        f.watcher()->upsert(*d->job());
        QCoreApplication::processEvents();
        QCOMPARE(d->selected()->id, other);
    }

    void deleteAsksFirst()
    {
        RetouchFixture f;
        RetouchDialog *d = openResult(f);
        const qint64 id = d->job()->id;
        // remove() waits for an answer in a confirmation. Awaiting it here would block the test
        // before it could tap that confirmation, so it runs detached.
        async::detach(d->remove());
        // The second route is the confirmation lying over the dialog; being the newest, it is the
        // last in the list.
        QTRY_COMPARE(f.win.routes().size(), 2);
        QWidget *confirm = f.win.routes().last()->view()->findChild<QWidget *>(QStringLiteral("confirm"));
        QVERIFY(confirm);
        OverlayWindow::tap(confirm);
        QTRY_VERIFY(f.toastWith(QStringLiteral("已删除")));
        QTRY_VERIFY(!f.dialog());
        QVERIFY(!f.rt.jobs.contains(id));
    }
};

// Covers the backdrop side of a result: loading the catalogue, choosing and composing a backdrop,
// the eases that accompany a choice, and the colours of the swatches. It needs a finished job, so
// most tests begin with openResult().
class TestRetouchBackdrops : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyCatalogueGivesBuiltInsOnce()
    {
        RetouchFixture f;
        RetouchDialog *d = openResult(f);
        await(d->openPicker());
        // The fake server offers no backdrops here, and the 12 built-in ones step in.
        QCOMPARE(d->catalog().size(), 12);
        QCOMPARE(d->findChildren<QWidget *>().size() > 0, true);
        int studio = 0;
        for (QWidget *w : d->findChildren<QWidget *>())
            studio += w->objectName().startsWith(QLatin1String("backdrop:studio:")) ? 1 : 0;
        // Half of the 12 built-ins are studio backdrops; the other six have ids beginning with
        // "stage:". The tiles are counted by the prefix of their object names.
        QCOMPARE(studio, 6);
        d->closePicker();
        await(d->openPicker());
        // Opening the picker again asks the server nothing, even though its first answer was
        // empty.
        QCOMPARE(f.backend.server.count("/api/admin/retouch/backdrops"), 1);
    }

    void dimmedTilesIgnoreClicks()
    {
        RetouchFixture f;
        // The studio backdrop lists the eye and top angles but no close one, and the scene
        // backdrop is of a kind this job's picker leaves out.
        f.rt.backdrops = QJsonArray{
            QJsonObject{{"id", "studio:odd"}, {"kind", "studio"}, {"name", "怪"}, {"angles", QJsonArray{"eye", "top"}}},
            QJsonObject{{"id", "scene:park"}, {"kind", "scene"}, {"name", "公园"}}};
        RetouchDialog *d = openResult(f);
        await(d->openPicker());
        QVERIFY(!d->findChild<QWidget *>("backdrop:scene:park"));
        d->chooseAngle(RetouchAngle::close);
        // Looked up after the angle was chosen, since a new choice builds the picker again and a
        // tile found earlier would belong to the old one.
        QWidget *tile = d->findChild<QWidget *>("backdrop:studio:odd");
        QVERIFY(tile);
        QVERIFY(tile->property("dimmed").toBool());
        QVERIFY(tile->toolTip().contains(QStringLiteral("这个背景没有特写机位")));
        // The dimmed tile explains itself in its tooltip, but a tap on it must not send a compose
        // request. Events are processed first, so that a request would show in the count.
        OverlayWindow::tap(tile);
        QCoreApplication::processEvents();
        QCOMPARE(f.posts(QStringLiteral("/api/admin/retouch/jobs/%1/compose").arg(d->job()->id)), 0);
    }

    void existingVariantWithoutRequestAndComposeReplaces()
    {
        RetouchFixture f;
        RetouchDialog *d = openResult(f);
        const qint64 id = d->job()->id;
        await(d->openPicker());
        const RetouchBackdrop paper = RetouchBackdrop::builtIn().first();
        // The job already has this backdrop at this angle, so compose() just selects that variant.
        await(d->compose(paper)); // the sample variants hold "studio:paper" at eye level
        QCOMPARE(d->selected()->backdrop, QStringLiteral("studio:paper"));
        QCOMPARE(f.posts(QStringLiteral("/api/admin/retouch/jobs/%1/compose").arg(id)), 0);

        const RetouchBackdrop ink = RetouchBackdrop::builtIn().at(2);
        const int before = int(d->job()->variants.size());
        await(d->compose(ink));
        QCOMPARE(d->job()->variants.size(), before + 1);
        QCOMPARE(d->selected()->backdrop, QStringLiteral("studio:ink"));
        // The new variant must reach the watcher's copy of the job as well, or the next update
        // from there would take it away from the dialog.
        QCOMPARE(f.watcher()->jobOf(id)->variants.size(), before + 1);
        // An answer whose variant id is already in the job replaces it.
        const qint64 vid = d->selected()->id;
        // Overrides the compose answer so that it carries an id the job already holds. The count
        // stays at before + 1, and the variant that was ink now reads blue.
        f.backend.server.on("POST", QStringLiteral("/api/admin/retouch/jobs/%1/compose").arg(id),
                            Answer::json(QJsonObject{{"id", vid}, {"backdrop", "studio:blue"}, {"angle", "eye"}}));
        await(d->compose(RetouchBackdrop::builtIn().at(3)));
        QCOMPARE(d->job()->variants.size(), before + 1);
        QCOMPARE(d->selected()->backdrop, QStringLiteral("studio:blue"));
    }

    // The picker is built again for a new choice; the frames of the tile that took the choice and
    // of the one that gave it up, and the options of its controls, move from the look the picker
    // showed, over 120 ms.
    void pickerChoicesEase()
    {
        AT::setReduceMotion(false);
        RetouchFixture f;
        RetouchDialog *d = openResult(f);
        await(d->openPicker());
        // Paper comes first to fix the starting point; going on to ink then makes paper the tile
        // that gives up the choice and ink the one that takes it.
        await(d->compose(RetouchBackdrop::builtIn().first()));
        await(d->compose(RetouchBackdrop::builtIn().at(2)));
        QCOMPARE(d->selected()->backdrop, QStringLiteral("studio:ink"));
        for (const char *tile : {"backdrop:studio:ink", "backdrop:studio:paper"}) {
            QWidget *t = d->findChild<QWidget *>(QLatin1String(tile));
            auto *frame = t ? t->findChild<kit::Box *>(QStringLiteral("backdropFrame")) : nullptr;
            QVERIFY2(frame, tile);
            const QString off = mewstead::test::differs(mewstead::test::runningUnder(frame, 120), 120, mewstead::test::kEaseOutCubic);
            QVERIFY2(off.isEmpty(), qPrintable(QLatin1String(tile) + QStringLiteral(": ") + off));
        }
        // Blue was neither chosen before nor after, so its tile must stand still. An ease here
        // would mean that the rebuild animates more than the change.
        QVERIFY(!mewstead::test::runningUnder(d->findChild<QWidget *>(QStringLiteral("backdrop:studio:blue")), 120).eased);
        // So do the options of the angle control.
        d->chooseAngle(RetouchAngle::top);
        for (const char *option : {"angle:top", "angle:eye"}) {
            QWidget *o = d->findChild<QWidget *>(QLatin1String(option));
            auto *box = o ? o->findChild<kit::Box *>(QStringLiteral("segOption")) : nullptr;
            QVERIFY2(box, option);
            const QString off = mewstead::test::differs(mewstead::test::runningUnder(box, 120), 120, mewstead::test::kEaseOutCubic);
            QVERIFY2(off.isEmpty(), qPrintable(QLatin1String(option) + QStringLiteral(": ") + off));
        }
        QVERIFY(!mewstead::test::runningUnder(d->findChild<QWidget *>(QStringLiteral("angle:close")), 120).eased);
    }

    // The result's variant strip is built again for another variant; the rings of the thumbnail
    // that takes the selection and of the one that gives it up ease over 120 ms.
    void variantRingsEase()
    {
        AT::setReduceMotion(false);
        RetouchFixture f;
        RetouchDialog *d = openResult(f);
        // A second variant is needed, otherwise the search below would leave next at 0 and there
        // would be nothing to select.
        QVERIFY(d->selected() && d->job()->variants.size() >= 2);
        const qint64 was = d->selected()->id;
        qint64 next = 0;
        for (const RetouchVariant &v : d->job()->variants)
            if (v.id != was)
                next = v.id;
        // The thumbnails are looked up after this call, because the strip is built again by it.
        d->selectVariant(next);
        for (const qint64 id : {next, was}) {
            auto *thumb = d->findChild<RtVariantThumb *>(QStringLiteral("variant:%1").arg(id));
            QVERIFY(thumb);
            const QString off = mewstead::test::differs(mewstead::test::runningUnder(thumb, 120), 120, mewstead::test::kEaseOutCubic);
            QVERIFY2(off.isEmpty(), qPrintable(QString::number(id) + QStringLiteral(": ") + off));
        }
        // Waits for the end of the ease. Both rings started together and take 120 ms, so the other
        // one can be compared at once.
        QTRY_COMPARE(d->findChild<RtVariantThumb *>(QStringLiteral("variant:%1").arg(next))->ring(), 1.0);
        QCOMPARE(d->findChild<RtVariantThumb *>(QStringLiteral("variant:%1").arg(was))->ring(), 0.0);
    }

    // The plan cards are built again for another plan; the card that takes the choice and the one
    // that gives it up ease their fill, border and radio over 120 ms.
    void planCardsEase()
    {
        AT::setReduceMotion(false);
        RetouchFixture f;
        RetouchDialog *d = openOnPhoto(f);
        // The sale plan is chosen when the dialog opens, so going to scene makes sale the card
        // that gives up the choice.
        d->choosePlan(RetouchPlan::scene);
        for (const char *card : {"plan:scene", "plan:sale"}) {
            QWidget *c = d->findChild<QWidget *>(QLatin1String(card));
            QVERIFY2(c, card);
            auto *box = c->findChild<kit::Box *>();
            QWidget *radio = c->findChild<QWidget *>(QStringLiteral("planRadio"));
            QVERIFY(box && radio);
            // A braced list needs one common type, hence the casts. The box carries the fill and
            // border, the radio its own mark, and the two ease separately.
            for (QObject *part : {static_cast<QObject *>(box), static_cast<QObject *>(radio)}) {
                const QString off = mewstead::test::differs(mewstead::test::runningUnder(part, 120), 120, mewstead::test::kEaseOutCubic);
                QVERIFY2(off.isEmpty(), qPrintable(QLatin1String(card) + QStringLiteral(": ") + off));
            }
        }
        // The custom card takes no part in the change and must show no ease.
        QVERIFY(!mewstead::test::runningUnder(d->findChild<QWidget *>(QStringLiteral("plan:custom"))->findChild<QWidget *>(QStringLiteral("planRadio")), 120).eased);
    }

    void composeFailureKeepsJob()
    {
        RetouchFixture f;
        RetouchDialog *d = openResult(f);
        f.rt.composeFails = true;
        // Showing the result marks the job seen; the job is compared once that has landed.
        QTRY_VERIFY(d->job()->seen);
        // A full copy to compare with: a failed compose may alter nothing in the job, neither its
        // variants nor its other fields.
        const RetouchJob before = *d->job();
        await(d->compose(RetouchBackdrop::builtIn().at(2)));
        QCOMPARE(*d->job(), before);
        QVERIFY(f.toastWith(QStringLiteral("换背景失败")));
        // The busy state has to end on failure too, or no further backdrop could be composed.
        QVERIFY(!d->composing());
    }

    void swatches_data()
    {
        QTest::addColumn<QStringList>("swatch");
        QTest::addColumn<int>("colours");
        QTest::addColumn<bool>("flat");
        // "#fff" is dropped for being short, while "B6BEC9" is accepted without its hash. One
        // colour is left and is used for both ends, which makes the swatch flat.
        QTest::newRow("short code skipped") << QStringList{"#fff", "B6BEC9"} << 2 << true;
        // Blanks around a code are ignored. With no usable code at all, as in the next row, two
        // different colours come back, the first being AT::sunken.
        QTest::newRow("two") << QStringList{" #EFEFEC ", "#E2E1DD"} << 2 << false;
        QTest::newRow("empty") << QStringList{} << 2 << false;
    }
    void swatches()
    {
        QFETCH(QStringList, swatch);
        RetouchBackdrop b;
        b.swatch = swatch;
        const QList<QColor> c = rtSwatchColors(b);
        QTEST(int(c.size()), "colours");
        QFETCH(bool, flat);
        QCOMPARE(c[0] == c[1], flat);
        if (swatch.isEmpty())
            QCOMPARE(c[0], AT::sunken);
    }

    // Each built-in backdrop's swatch, drawn, runs from its written top colour to its bottom one
    // (top centre to bottom centre), the same in both looks.
    void builtInSwatchesAsDrawn_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QRgb>("top");
        QTest::addColumn<QRgb>("bottom");
        const QList<std::tuple<const char *, QRgb, QRgb>> rows{
            {"studio:paper", 0xEFEFEC, 0xE2E1DD}, {"studio:mist", 0xD3D4D2, 0xC1C2C0}, {"studio:ink", 0x2A2B2E, 0x1B1C1E},
            {"studio:blue", 0xB6BEC9, 0xA2AAB5}, {"studio:sage", 0xB5BFB0, 0xA1AB9C}, {"studio:mauve", 0xC4BCC7, 0xB0A8B3},
            {"stage:velvet", 0x2E2E31, 0x1E1E21}, {"stage:marble", 0xF1F0ED, 0xD9D7D2}, {"stage:white", 0xF6F6F4, 0xE5E4E0},
            {"stage:linen", 0xD8D7D3, 0xC5C3BE}, {"stage:slate", 0xB8C0CA, 0x9AA3AE}, {"stage:walnut", 0x6A5444, 0x4A3B30}};
        // Crosses 12 backdrops with 2 modes into 24 rows. The expected colours don't depend on the
        // mode, which is how a swatch that follows the theme would be caught.
        for (const char *mode : {"light", "dark"})
            for (const auto &[id, top, bottom] : rows)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(id), QLatin1String(mode))))
                    << QString::fromLatin1(id) << QString::fromLatin1(mode) << top << bottom;
    }
    void builtInSwatchesAsDrawn()
    {
        QFETCH(QString, id);
        QFETCH(QString, mode);
        QFETCH(QRgb, top);
        QFETCH(QRgb, bottom);
        AT::applyMode(mode);
        const QList<RetouchBackdrop> &all = RetouchBackdrop::builtIn();
        const auto b = std::find_if(all.begin(), all.end(), [&id](const RetouchBackdrop &r) { return r.id == id; });
        QVERIFY(b != all.end());
        RtBackdropSwatch swatch(*b, 60, 60);
        QImage img(swatch.size(), QImage::Format_ARGB32);
        // A pixel the swatch leaves unpainted stays transparent and fails the alpha check.
        // DrawChildren without DrawWindowBackground keeps the window background out of the
        // picture.
        img.fill(Qt::transparent);
        swatch.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // The expected colours are written without alpha, as in 0xEFEFEC, so alpha is checked on
        // the seen pixel alone. One step of tolerance per channel allows for the gradient having
        // moved on slightly.
        const auto near = [](QRgb seen, QRgb want) {
            return qAlpha(seen) == 255 && qAbs(qRed(seen) - qRed(want)) <= 1 && qAbs(qGreen(seen) - qGreen(want)) <= 1
                && qAbs(qBlue(seen) - qBlue(want)) <= 1;
        };
        // Samples the middle column one pixel inside the top and bottom edges of the 60 px image.
        // For walnut red falls by 32 over the height, about half a step per pixel, which stays
        // within the tolerance.
        const QRgb seenTop = img.pixel(30, 1), seenBottom = img.pixel(30, 58);
        QVERIFY2(near(seenTop, top), qPrintable(QColor(seenTop).name() + u" at the top"));
        QVERIFY2(near(seenBottom, bottom), qPrintable(QColor(seenBottom).name() + u" at the bottom"));
        // Leaves the dark mode in place after a row, whichever mode it tested.
        AT::applyMode(QStringLiteral("dark"));
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the moc file has to be included here, after
// their definitions; without it their meta-objects would be missing at link time.
MEWSTEAD_TEST(TestRetouchDialog)
MEWSTEAD_TEST(TestRetouchBackdrops)
#include "test_retouch_dialog.moc"
