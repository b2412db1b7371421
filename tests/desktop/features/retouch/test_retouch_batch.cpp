/*
 * Drives the batch dialog, the finished-job toasts, the agent's result card and the smaller
 * retouch parts against a fake service. The tests that need a server or a window build their own
 * fixture, and pure helpers are called directly. For batches, a test opens the dialog, starts it,
 * changes jobs on the fake server and hands the new state to the watcher, from which the dialog
 * updates. The watcher also keeps the ids of batches open in a dialog, which decides whether an
 * ending is announced by a toast. Answers are held back where the order of closing and replying
 * matters.
 */
#include "desktop/features/retouch/retouch_agent_card.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_test_page.h"
#include "shared/core/async/async.h"
#include "shared/domain/retouch/retouch_copy.h"
#include "tests/desktop/features/retouch/retouch_fixture.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLayout>
#include <QLabel>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <QClipboard>
#include <QGuiApplication>
#include "desktop/kit/base/interactive.h"
#include "desktop/features/uploads/image_upload_tiles.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "shared/data/services/retouch/retouch_api_service.h"

using namespace mewstead::test;
using BPhase = RetouchBatchDialog::Phase;

namespace {
// The id is a raw JSON value so that tests can pass text, null or fractions. Without a thumb the
// cover is made from the id, 7 giving ".../cats/7.jpg", which does not count as already retouched.
QJsonObject cat(QJsonValue id, const QString &name = QStringLiteral("小白"), const QString &thumb = {})
{
    return QJsonObject{{"id", id},
                       {"name", name},
                       {"thumb", thumb.isEmpty() ? QStringLiteral("https://img.example.com/cats/%1.jpg").arg(id.toVariant().toString()) : thumb}};
}

RetouchBatchDialog *openBatch(RetouchFixture &f, QList<QJsonObject> cats)
{
    // Detached, since the call lasts as long as the dialog is open.
    async::detach(showRetouchBatch(&f.win.w, cats, QStringLiteral("list")));
    RetouchBatchDialog *d = nullptr;
    // QTRY_VERIFY leaves its function with a plain return on failure, which a function returning a
    // pointer cannot do; the lambda gives it a void one. After a failure the caller gets a null
    // pointer.
    [&] { QTRY_VERIFY((d = f.opened<RetouchBatchDialog>()) != nullptr); }();
    return d;
}

// A started batch of the given cats, in review.
RetouchBatchDialog *started(RetouchFixture &f, QList<QJsonObject> cats)
{
    RetouchBatchDialog *d = openBatch(f, cats);
    await(d->start());
    // In a lambda for the same reason as in openBatch().
    [&] { QTRY_COMPARE(d->phase(), BPhase::review); }();
    return d;
}

// The running fast-duration fades under `w` between the levels `from` and `to`, each held to the
// written duration and its linear curve.
int fadesUnder(QWidget *w, qreal from, qreal to)
{
    int n = 0;
    for (QVariantAnimation *a : w->findChildren<QVariantAnimation *>()) {
        // The levels are compared exactly, which works because callers pass the same written
        // constants, such as 0.55, and not computed values.
        if (a->state() != QAbstractAnimation::Running || a->startValue().toReal() != from || a->endValue().toReal() != to)
            continue;
        const QEasingCurve c = a->easingCurve();
        const QString off = differs({a->duration(), [c](qreal t) { return c.valueForProgress(t); }}, 120, kLinear);
        if (!off.isEmpty()) {
            qWarning("%s", qPrintable(off));
            // A fade with the wrong duration or curve makes the count -1, so a caller expecting 1
            // fails, and the warning says what was off.
            return -1;
        }
        ++n;
    }
    return n;
}

// Brings the dialog up to date without waiting for a poll. The fake's counts are worked out again
// from its jobs first; otherwise the watcher would be handed finished jobs beside old totals.
void refreshBatch(RetouchFixture &f, RetouchBatchDialog *d)
{
    f.rt.refreshBatchCounts(d->batch()->batchId);
    f.watcher()->trackBatch(RetouchBatch::fromJson(f.rt.batches.value(d->batch()->batchId)));
}
} // namespace

// Follows the batch dialog from choosing cats through creation and review to adoption, including
// being closed at awkward moments.
class TestRetouchBatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catsOncePerIdAndNothingWithoutOne()
    {
        // Ids 7 and "7" are the same cat and the first one wins, so the name is "a". Zero,
        // negative, non-numeric and null ids are dropped, and 7.6 does not add a second cat.
        const QList<QJsonObject> kept = retouchBatchCats(
            {cat(7, "a"), cat("7", "b"), cat(0), cat(-3), cat("x"), cat(7.6, "c"), cat(QJsonValue::Null)});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().value("name").toString(), QStringLiteral("a"));

        RetouchFixture f;
        // With no usable cat the call is finished at once and opens no dialog, so a caller
        // awaiting it is not left hanging.
        auto t = showRetouchBatch(&f.win.w, {cat(0), cat("no")}, QStringLiteral("list"));
        QVERIFY(t.isReady());
        QVERIFY(!f.opened<RetouchBatchDialog>());
    }

    void covers()
    {
        // An empty thumb falls through to the photos, which may come as JSON text instead of an
        // array.
        QCOMPARE(retouchCoverOf(QJsonObject{{"thumb", ""}, {"photos", "[{\"file_url\": \"https://a/1.jpg\"}]"}}),
                 QStringLiteral("https://a/1.jpg"));
        QCOMPARE(retouchCoverOf(QJsonObject{{"photos", "not json"}}), QString());
        // An entry that is not an http address is passed over and the next is tried. In the case
        // after this one, a null url falls back to file_url in the same entry.
        QCOMPARE(retouchCoverOf(QJsonObject{{"photos", QJsonArray{"ftp://x", QJsonObject{{"url", "https://b/2.jpg"}}}}}),
                 QStringLiteral("https://b/2.jpg"));
        QCOMPARE(retouchCoverOf(QJsonObject{{"photos", QJsonArray{QJsonObject{{"url", QJsonValue::Null}, {"file_url", "https://c/3.jpg"}}}}}),
                 QStringLiteral("https://c/3.jpg"));
        // A cover is recognised as already retouched by its address alone.
        QVERIFY(retouchCoverDone(QJsonObject{{"thumb", "https://img/retouch/1.jpg"}}));
    }

    void settingsAndByCoat()
    {
        RetouchFixture f;
        RetouchBatchDialog *d = openBatch(f, {cat(7), cat(8, "阿橘", "https://img.example.com/retouch/8.jpg")});
        QCOMPARE(d->checked(), QSet<qint64>{7}); // the retouched cover starts unticked
        QVERIFY(d->findChild<QWidget *>("coverDone"));
        // Ticking 8 makes two cats. Unticking 7 and 8 then leaves none, which is how the title
        // reaches 0.
        d->toggleCat(8);
        QCOMPARE(d->findChild<PtTextLine *>("batchTitle")->text(), QStringLiteral("批量修图 · 2 只"));
        d->toggleCat(7);
        d->toggleCat(8);
        QCOMPARE(d->findChild<PtTextLine *>("batchTitle")->text(), QStringLiteral("批量修图 · 0 只"));
        // With nothing ticked the estimate still reads as for one cat, while the start button
        // changes its label and refuses taps.
        QCOMPARE(d->findChild<QLabel *>("batchEta")->text(), RtCopy::batchEta(1));
        const RtButton *start = d->findChild<RtButton *>("startButton");
        QCOMPARE(start->label(), QStringLiteral("先勾选要用的"));
        QVERIFY(!start->enabledForTap());
        d->toggleCat(7);
        // With a backdrop by coat the request has to leave out "backdrop" and send the mode
        // instead. Light and tear cleaning are switched off too, so the background replacement is
        // the one task left.
        d->setUniform(false);
        d->setLight(false);
        d->setTearClean(false);
        await(d->start());
        const QJsonObject body = f.rt.createdBodies().last();
        QVERIFY(!body.contains("backdrop"));
        QCOMPARE(body.value("backdrop_mode").toString(), QStringLiteral("by_coat"));
        QCOMPARE(body.value("tasks").toArray(), QJsonArray{"bg_replace"});
        QCOMPARE(body.value("cat_ids").toArray(), QJsonArray{7});
    }

    // A cat ticked or unticked by a click moves its cover between full and 55 % over the fast duration;
    // the other covers stand.
    void coverDimsAsItTurns_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qreal>("from");
        QTest::addColumn<qreal>("to");
        // Cat 7 starts ticked, so a click dims it from 1.0 to 0.55. Cat 8 has a retouched cover
        // and starts unticked, so its click goes the other way.
        QTest::newRow("unticked") << qint64(7) << 1.0 << 0.55;
        QTest::newRow("ticked") << qint64(8) << 0.55 << 1.0;
    }
    void coverDimsAsItTurns()
    {
        QFETCH(qint64, id);
        QFETCH(qreal, from);
        QFETCH(qreal, to);
        // Fades are looked for while they run, so reduced motion has to be off.
        AT::setReduceMotion(false);
        RetouchFixture f;
        RetouchBatchDialog *d = openBatch(f, {cat(7), cat(8, "阿橘", "https://img.example.com/retouch/8.jpg")});
        const QString name = QStringLiteral("cat:%1").arg(id);
        QTRY_VERIFY(d->findChild<QWidget *>(name) && d->findChild<QWidget *>(name)->isVisible());
        QTest::mouseClick(d->findChild<QWidget *>(name), Qt::LeftButton, {}, QPoint(32, 32));
        // The tile is looked up again by name after the click, since the pointer from before may
        // belong to a tile that has been replaced.
        QTRY_VERIFY(d->findChild<QWidget *>(name));
        QCOMPARE(fadesUnder(d->findChild<QWidget *>(name), from, to), 1);
        const QString other = QStringLiteral("cat:%1").arg(id == 7 ? 8 : 7);
        // The other cat is checked in both directions, because it may be the ticked or the
        // unticked one.
        QCOMPARE(fadesUnder(d->findChild<QWidget *>(other), 1, 0.55) + fadesUnder(d->findChild<QWidget *>(other), 0.55, 1), 0);
    }

    void catalogueReplacesBuiltIns()
    {
        RetouchFixture f;
        // Of the two entries just the stage is offered for a batch. The scene is left out, and the
        // remaining backdrop becomes the chosen one.
        f.rt.backdrops = QJsonArray{QJsonObject{{"id", "stage:x"}, {"kind", "stage"}}, QJsonObject{{"id", "scene:y"}, {"kind", "scene"}}};
        RetouchBatchDialog *d = openBatch(f, {cat(7)});
        QTRY_COMPARE(d->backdrops().size(), 1);
        QCOMPARE(d->backdropId(), QStringLiteral("stage:x"));
    }

    void closingDuringCreationStillTracks()
    {
        RetouchFixture f;
        // The watcher is fetched first, so its restore is over and creation is the single request
        // still open later.
        RetouchWatcher *w = f.watcher();
        RetouchBatchDialog *d = openBatch(f, {cat(7), cat(8)});
        const QJsonObject answer{{"batch_id", "bx"}, {"total", 2}, {"jobs", QJsonArray{QJsonObject{{"id", 1}, {"status", "queued"}}}}};
        f.backend.server.on("POST", "/api/admin/retouch/batch", Answer::json(answer).held());
        async::detach(d->start());
        // The dialog may be closed only after the request has reached the server; closed earlier,
        // the test would cover a different case.
        QVERIFY(f.backend.server.waitForPath("/api/admin/retouch/batch"));
        d->closeDialog();
        QTRY_VERIFY(!f.opened<RetouchBatchDialog>());
        f.backend.server.releaseHeld();
        // The answer arrives with no dialog left, yet the watcher learns of the batch. Its id must
        // not be among the open ones, or its ending would be taken as already seen.
        QTRY_VERIFY(w->batchOf("bx").has_value());
        QVERIFY(!w->openBatchIds.contains("bx"));
    }

    // Closed while the watcher's first restore is still out: the dialog is gone when it answers,
    // and the batch it was asked for is still sent and followed.
    void closingBeforeTheWatcherRestoresStillSends()
    {
        RetouchFixture f;
        auto restoring = std::make_shared<DeferredAnswer>();
        // Registered before anything asks for the watcher, so the restore request meets the
        // deferred answer.
        f.backend.server.on("GET", "/api/admin/retouch/active", Answer::later(restoring));
        // The guarded pointer turns null when the dialog is deleted, which is what the wait below
        // looks for.
        QPointer<RetouchBatchDialog> d = openBatch(f, {cat(7), cat(8)});
        async::detach(d->start());
        d->closeDialog();
        QTRY_VERIFY(!d);
        // Only now can start() go on, and its dialog no longer exists. The request must still
        // carry both cats, so they cannot be read from the dialog at this point.
        restoring->complete(Answer::json(QJsonArray{}));
        QTRY_COMPARE(f.posts("/api/admin/retouch/batch"), 1);
        const QJsonObject sent =
            QJsonDocument::fromJson(f.backend.server.requestsTo("/api/admin/retouch/batch").first().body).object();
        QCOMPARE(sent.value("cat_ids").toArray(), (QJsonArray{7, 8}));
        RetouchWatcher *w = f.watcher();
        QTRY_VERIFY(w->unfinished());
    }

    // The close slides the dialog out for a moment: a batch ending meanwhile is no longer shown.
    void endingWhileTheDialogClosesIsAnnounced()
    {
        // With motion reduced the closing might be over at once, and there would be no moment
        // between the tap and the removal to test.
        AT::setReduceMotion(false);
        RetouchFixture f;
        RetouchBatchDialog *d = started(f, {cat(7)});
        const QString id = d->batch()->batchId;
        QList<qint64> jobs;
        for (const RetouchJob &j : d->batch()->jobs)
            jobs.append(j.id);
        RetouchWatcher *w = f.watcher();
        QVERIFY(w->openBatchIds.contains(id));
        DialogRoute *route = DialogRoute::of(d);
        QVERIFY(route);
        OverlayWindow::tap(d->findChild<QWidget *>("closeCross"));
        QVERIFY(route->isClosing());
        // The id is released when closing begins, not when the dialog is gone; a batch ending
        // during the slide would otherwise get neither a tile nor a toast.
        QVERIFY(!w->openBatchIds.contains(id));
        for (qint64 j : jobs)
            f.rt.finish(j);
        f.rt.refreshBatchCounts(id);
        await(w->poll());
        await(w->poll()); // batches are asked for every second poll
        QTRY_VERIFY(f.toastWith(RtCopy::bannerBatch(int(jobs.size()))));
    }

    void finishedJobsTickedOncePoorNot()
    {
        RetouchFixture f;
        RetouchBatchDialog *d = started(f, {cat(7), cat(8), cat(9)});
        const QList<RetouchJob> jobs = d->batch()->jobs;
        QCOMPARE(jobs.size(), 3);
        QVERIFY(f.watcher()->openBatchIds.contains(d->batch()->batchId));
        // One job finishes well and one with poor edges. Both are done, but just the good one is
        // ticked by itself; the other gets a warning and is left for the user to decide.
        f.rt.finish(jobs[0].id);
        f.rt.finish(jobs[1].id, "done", QJsonObject{{"edge_quality", "poor"}});
        refreshBatch(f, d);
        QTRY_COMPARE(d->picked().size(), 1);
        // uniform mode: the variant on the chosen backdrop ("studio:paper")
        const auto shown = d->variantOf(RetouchJob::fromJson(f.rt.jobs.value(jobs[0].id)));
        QCOMPARE(shown->backdrop, QStringLiteral("studio:paper"));
        QVERIFY(d->picked().contains(shown->id));
        QVERIFY(d->findChild<QWidget *>("edgeWarning"));
        d->togglePick(shown->id); // unticked by hand
        // The third job arrives after the first was unticked by hand. The count is 1 again, but
        // for the new variant: automatic ticking happens once per job and does not overrule the
        // user.
        f.rt.finish(jobs[2].id);
        refreshBatch(f, d);
        QTRY_COMPARE(d->picked().size(), 1);
        QVERIFY(!d->picked().contains(shown->id)); // stays unticked
        QCOMPARE(d->tilesRebuilt(), 1);                 // only the tile of the job that changed
        QCOMPARE(d->findChild<QLabel *>("batchProgress")->text(), QStringLiteral("3 / 3 完成"));
        QCOMPARE(d->findChild<QLabel *>("pickedCount")->text(), QStringLiteral("已选 1 只"));
    }

    // A finished tile's ring fades out as its variant is unticked by a click and back in as it is ticked.
    void pickRingFadesAsItTurns()
    {
        AT::setReduceMotion(false);
        RetouchFixture f;
        RetouchBatchDialog *d = started(f, {cat(7)});
        const qint64 job = d->batch()->jobs.at(0).id;
        f.rt.finish(job);
        refreshBatch(f, d);
        QTRY_COMPARE(d->picked().size(), 1);
        const QString name = QStringLiteral("job:%1").arg(job);
        // The finished variant has been ticked automatically, so the first round unticks it (1 to
        // 0) and the second ticks it again (0 to 1).
        for (const bool ticking : {false, true}) {
            QWidget *ring = d->findChild<QWidget *>(name);
            QTRY_VERIFY(ring->isVisible());
            // The picture is the first item in the ring's layout; the click goes to its centre,
            // where a user would press.
            QWidget *picture = ring->layout()->itemAt(0)->widget();
            QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
            // Checked without waiting: the pick changes within the click, and just the fade takes
            // time.
            QCOMPARE(d->picked().size(), ticking ? 1 : 0);
            QCOMPARE(fadesUnder(d->findChild<QWidget *>(name), ticking ? 0 : 1, ticking ? 1 : 0), 1);
        }
    }

    void retryLowersFailed()
    {
        RetouchFixture f;
        RetouchBatchDialog *d = started(f, {cat(7), cat(8)});
        const qint64 failedJob = d->batch()->jobs[1].id;
        f.rt.fail(failedJob, "engine_failed");
        refreshBatch(f, d);
        QTRY_COMPARE(d->batch()->failed, 1);
        QVERIFY(d->findChild<RtButton *>(QStringLiteral("retry:%1").arg(failedJob)));
        // A successful retry has to show in three places: the failed count falls from 1 to 0, the
        // job is queued again, and its id leaves the set of running retries.
        await(d->retry(failedJob));
        QTRY_COMPARE(d->batch()->failed, 0);
        QCOMPARE(d->batch()->jobs[1].status, RetouchJobStatus::queued);
        QVERIFY(d->retrying().isEmpty());
    }

    void partialAdoptionToast_data()
    {
        QTest::addColumn<bool>("none");
        QTest::addColumn<QString>("text");
        // Some successes with failures make an ordinary toast; no success at all makes an error
        // toast. The text and the time shown, 4000 ms, follow the same pattern in both.
        QTest::newRow("some adopted") << false << "已为 2 只换了封面 · 1 只没有成功:封面被锁定";
        QTest::newRow("none adopted") << true << "已为 0 只换了封面 · 1 只没有成功:封面被锁定";
    }
    void partialAdoptionToast()
    {
        QFETCH(bool, none);
        QFETCH(QString, text);
        RetouchFixture f;
        RetouchBatchDialog *d = started(f, {cat(7), cat(8)});
        for (const RetouchJob &j : d->batch()->jobs)
            f.rt.finish(j.id);
        refreshBatch(f, d);
        QTRY_COMPARE(d->picked().size(), 2);
        // The failure is added by hand to the server's answer, which is why the text can report 2
        // adopted and 1 failed although two variants were picked.
        f.rt.adoptFailures = {QJsonObject{{"variant_id", 1}, {"reason", "封面被锁定"}}};
        f.rt.adoptNone = none;
        await(d->adopt(QStringLiteral("cover")));
        ToastView *t = f.toastWith(text);
        QVERIFY(t);
        QCOMPARE(t->options().duration, 4000);
        QCOMPARE(t->options().error, none);
        // The dialog closes even when nothing was adopted; the toast is what remains to tell the
        // user.
        QTRY_VERIFY(!f.opened<RetouchBatchDialog>());
    }

    void reviewColumns()
    {
        // At 477 there is no longer room for three columns, and even 100 gives two, not one.
        QCOMPARE(retouchReviewColumns(600), 3);
        QCOMPARE(retouchReviewColumns(477), 2);
        QCOMPARE(retouchReviewColumns(100), 2);
    }

    void reviewFromBanner()
    {
        RetouchFixture f;
        // No batch is handed over, just an id the server does not know. The dialog opens all the
        // same, shows the error inside and keeps the cover button disabled.
        async::detach(showRetouchBatchReview(&f.win.w, std::nullopt, QStringLiteral("nope")));
        RetouchBatchDialog *d = nullptr;
        QTRY_VERIFY((d = f.opened<RetouchBatchDialog>()) != nullptr);
        QTRY_VERIFY(d->error());
        QCOMPARE(*d->error(), QStringLiteral("没有找到这一批"));
        QVERIFY(!d->findChild<RtButton *>("coverButton")->enabledForTap());
        d->closeDialog();
        // The first dialog has to be gone before the second opens, or the search below could find
        // the old one.
        QTRY_VERIFY(!f.opened<RetouchBatchDialog>());
        // A batch that exists but has no jobs gets its own empty state and not the error.
        f.rt.batches.insert("b0", QJsonObject{{"batch_id", "b0"}, {"jobs", QJsonArray{}}});
        async::detach(showRetouchBatchReview(&f.win.w, std::nullopt, QStringLiteral("b0")));
        QTRY_VERIFY((d = f.opened<RetouchBatchDialog>()) != nullptr);
        QTRY_VERIFY(d->findChild<QWidget *>("noJobs"));
    }
};

// Calls the presenter directly with finished jobs and batches, and reads the toasts it puts up.
class TestRetouchBanners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        QTest::newRow("failed named") << "{'status': 'failed', 'cat': {'name': '小白'}}" << "小白的修图没有完成" << true;
        QTest::newRow("sale without cat") << "{'status': 'done', 'plan': 'sale'}" << "这张照片的卖相图好了" << false;
        // An empty cat name counts as no name, so the wording falls back to "this photo".
        QTest::newRow("scene") << "{'status': 'partial', 'plan': 'scene', 'cat': {'name': ''}}" << "这张照片的照片修好了" << false;
        QTest::newRow("canceled") << "{'status': 'canceled'}" << "" << false;
    }
    void texts()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        RetouchFixture f;
        DeskRetouchPresenter p;
        // The rows are written with single quotes to stay readable and become valid JSON here.
        // This works as long as no value contains an apostrophe.
        p.jobFinished(RetouchJob::fromJson(QJsonDocument::fromJson(json.replace('\'', '"').toUtf8()).object()));
        if (text.isEmpty()) {
            // A cancelled job puts up no toast at all.
            QVERIFY(f.toasts().isEmpty());
            return;
        }
        ToastView *t = f.toastWith(text);
        QVERIFY(t);
        QTEST(t->options().error, "error");
        // A failure stays for 4000 ms and offers no action; a success stays for 6000 ms and has
        // one.
        QCOMPARE(t->options().duration, t->options().error ? 4000 : 6000);
        QCOMPARE(t->hasAction(), !t->options().error);
    }

    void batchBannerOpensReview()
    {
        RetouchFixture f;
        const qint64 a = f.rt.addJob({{"status", "done"}});
        const QString id = f.rt.addBatch({a});
        DeskRetouchPresenter p;
        RetouchBatch b = RetouchBatch::fromJson(f.rt.batches.value(id));
        // The number is changed in the local copy alone, while the server's batch holds one job. A
        // toast reading 7 therefore shows that the count comes from the batch passed in.
        b.done = 7;
        p.batchFinished(b);
        ToastView *t = f.toastWith(QStringLiteral("批量修图完成 · 7 只已做好"));
        QVERIFY(t);
        QCOMPARE(t->options().actionLabel, QStringLiteral("去确认"));
        QCOMPARE(t->options().duration, 6000);
        QVERIFY(!f.opened<RetouchBatchDialog>());
        // The toast opens nothing by itself. Its action loads the batch by id and goes straight to
        // the review phase, skipping the settings.
        t->triggerAction();
        QTRY_VERIFY(f.opened<RetouchBatchDialog>());
        QTRY_COMPARE(f.opened<RetouchBatchDialog>()->phase(), BPhase::review);
    }
};

// Covers the result card from the check of raw data, through loading its job, to its buttons, its
// layout and the press that shows the source picture.
class TestRetouchCard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void canRender_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("list") << QJsonValue(QJsonArray{1}) << false;
        QTest::newRow("non-http url") << QJsonValue(QJsonObject{{"url", "ftp://x"}}) << false;
        QTest::newRow("http url") << QJsonValue(QJsonObject{{"url", "https://x/1.jpg"}}) << true;
        QTest::newRow("variants") << QJsonValue(QJsonObject{{"variants", QJsonArray{1}}}) << true;
        QTest::newRow("empty variants") << QJsonValue(QJsonObject{{"variants", QJsonArray{}}}) << false;
        // A job id has to be positive. A fraction is accepted as a number (12.7) but not as text
        // ("12.5").
        QTest::newRow("job 0") << QJsonValue(QJsonObject{{"job_id", 0}}) << false;
        QTest::newRow("job -3") << QJsonValue(QJsonObject{{"job_id", -3}}) << false;
        QTest::newRow("job text") << QJsonValue(QJsonObject{{"job_id", "12"}}) << true;
        QTest::newRow("job text 12.5") << QJsonValue(QJsonObject{{"job_id", "12.5"}}) << false;
        QTest::newRow("job 12.7") << QJsonValue(QJsonObject{{"job_id", 12.7}}) << true;
        QTest::newRow("job word") << QJsonValue(QJsonObject{{"job_id", "abc"}}) << false;
    }
    void canRender()
    {
        QFETCH(QJsonValue, value);
        QTEST(RetouchAgentCard::canRender(value), "ok");
    }

    void artifactOnly()
    {
        RetouchFixture f;
        // A result without a job becomes a single variant with id 0, which the server does not
        // know. The cover button is therefore missing, while saving and copying the link remain.
        RetouchAgentCard card(QJsonObject{{"url", "https://x/1.jpg"}, {"applied", QJsonArray{"enhance", "glow"}},
                                          {"notes", QJsonArray{"注意"}}});
        QCOMPARE(card.variants().size(), 1);
        QCOMPARE(card.selected()->id, 0);
        QVERIFY(card.coverLabel().isEmpty());
        QVERIFY(!card.findChild<QWidget *>("coverButton"));
        QVERIFY(card.findChild<QWidget *>("saveButton") && card.findChild<QWidget *>("linkButton"));
        // A known task gets its label, and an unknown one such as "glow" is shown as it came.
        QCOMPARE(card.doneTexts(), (QStringList{"调光线", "glow"}));
        QCOMPARE(card.notes(), QStringList{"注意"});
        await(card.copyLink());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://x/1.jpg"));
        QCOMPARE(f.backend.server.count(), 0); // no request for id 0
        QVERIFY(!card.findChild<QWidget *>("comparePill"));
    }

    void jobLoadedOnceAndCompare()
    {
        RetouchFixture f;
        const qint64 id = f.rt.addJob({{"cat_id", 7}, {"cat", QJsonObject{{"name", "小白"}}}});
        f.rt.finish(id);
        QJsonArray five;
        for (int i = 1; i <= 5; ++i)
            five.append(QJsonObject{{"id", i}, {"url", QStringLiteral("https://x/%1.jpg").arg(i)}});
        // The sixth variant has no usable address and is dropped, leaving five. Three of those get
        // a thumbnail.
        five.append(QJsonObject{{"id", 9}, {"url", "nope"}});
        RetouchAgentCard card(QJsonObject{{"job_id", id}, {"variants", five}, {"url", "https://x/2.jpg"}});
        QCOMPARE(card.variants().size(), 5);
        // Before the job is loaded, the selection follows the card's own address, which matches
        // variant 2. The job's variants then take over, and as none has that address the primary
        // one is chosen.
        QCOMPARE(card.selected()->id, 2);
        QCOMPARE(card.findChildren<RtVariantThumb *>().size(), 3);
        QTRY_VERIFY(card.job().has_value());
        QCOMPARE(card.selected()->id, card.job()->primaryVariant()->id); // no match: the job's primary
        QCOMPARE(card.coverLabel(), QStringLiteral("设为小白封面"));
        // The job is requested once, although the card is updated after it arrives.
        QCOMPARE(f.backend.server.count(QStringLiteral("/api/admin/retouch/jobs/%1").arg(id)), 1);
        QWidget *pill = card.findChild<QWidget *>("comparePill");
        QVERIFY(pill);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), pill->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(pill, &press);
        QVERIFY(card.showingSource());
        QCOMPARE(card.mainUrl(), card.job()->sourceUrl);
        card.setShowingSource(false);
        QCOMPARE(card.mainUrl(), card.selected()->url);
    }

    // Held on the pill, the pointer may leave it before the release: the source shows until then.
    void comparePillHeldAndReleasedAnywhere()
    {
        RetouchFixture f;
        const qint64 id = f.rt.addJob({{"cat_id", 7}});
        f.rt.finish(id);
        RetouchAgentCard card(QJsonObject{{"job_id", id}});
        card.resize(520, 420);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The pill needs the job's source picture, so it appears after the job has loaded.
        QTRY_VERIFY(card.findChild<QWidget *>("comparePill"));
        QWidget *pill = card.findChild<QWidget *>("comparePill");
        // Through the window, so that the press and the release are routed as the system's are.
        QWindow *win = card.windowHandle();
        QTest::mousePress(win, Qt::LeftButton, {}, pill->mapTo(&card, QPoint(6, 6)));
        QVERIFY(card.showingSource());
        QCOMPARE(card.mainUrl(), card.job()->sourceUrl);
        // The top right corner, 4 px in from both edges, lies away from the pill pressed near the
        // left of its own area.
        QTest::mouseMove(win, QPoint(card.width() - 4, 4));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(card.width() - 4, 4));
        QTRY_VERIFY(!card.showingSource());
        QCOMPARE(card.mainUrl(), card.selected()->url);
    }

    // A press that never meets its release ends too: the card rebuilt while held, the window left.
    void comparePillPressCancelled()
    {
        RetouchFixture f;
        const qint64 id = f.rt.addJob({{"cat_id", 7}});
        f.rt.finish(id);
        RetouchAgentCard card(QJsonObject{{"job_id", id}});
        card.resize(520, 420);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_VERIFY(card.findChild<QWidget *>("comparePill"));
        QWindow *win = card.windowHandle();
        // The position is mapped into the card because the event is sent to the window and not to
        // the pill.
        QTest::mousePress(win, Qt::LeftButton, {}, card.findChild<QWidget *>("comparePill")->mapTo(&card, QPoint(6, 6)));
        QVERIFY(card.showingSource());
        card.select(0); // rebuilds the card under the held pointer
        QVERIFY(!card.showingSource());
        QCOMPARE(card.mainUrl(), card.selected()->url);
        // Ends the press for the window as well, so that the next one starts with no button held.
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(4, 4));

        // Selecting rebuilt the card, so the earlier pill is not reused but looked up again.
        QWidget *pill = card.findChild<QWidget *>("comparePill");
        QTest::mousePress(win, Qt::LeftButton, {}, pill->mapTo(&card, QPoint(6, 6)));
        QVERIFY(card.showingSource());
        // Sent straight to the pill, this stands for the window losing its activation while the
        // button is held.
        QEvent away(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(pill, &away);
        QVERIFY(!card.showingSource());
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(4, 4));
    }

    // A long variant name takes one line and ends with "…" inside the card, as the card paints;
    // the tag "推荐" follows it, inside the card too.
    void longVariantNameIsCut()
    {
        RetouchFixture f;
        // Sixty wide characters cannot fit in a card of 360 px, so the name has to be cut.
        const QString name = QString(60, u'名');
        RetouchAgentCard card(QJsonObject{{"url", "https://x/1.jpg"},
                                          {"variants", QJsonArray{QJsonObject{{"id", 0}, {"url", "https://x/1.jpg"},
                                                                              {"name", name}, {"recommended", true}}}}});
        card.resize(360, 480);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_COMPARE(card.width(), 360);
        QString shown;
        QRectF nameAt, tagAt;
        // The name may be painted in several pieces; their texts are joined and their areas united
        // before anything is checked.
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(&card)) {
            if (t.text.contains(u'名')) {
                shown += t.text;
                nameAt = nameAt.united(t.rect);
            } else if (t.text == u"推荐") {
                tagAt = t.rect;
            }
        }
        // More than one character rules out a name reduced to the ellipsis alone, and no line
        // break may remain.
        QVERIFY2(shown.endsWith(u'…') && shown.size() > 1 && !shown.contains(u'\n'), qPrintable(shown));
        QVERIFY2(nameAt.right() <= card.width(), qPrintable(QString::number(nameAt.right())));
        QVERIFY(!tagAt.isNull() && tagAt.left() >= nameAt.right() && tagAt.right() <= card.width());
    }

    // In a narrow card the action buttons wrap onto a second line, 6 px apart both ways, inside
    // the card; the link "打开修图" stays at the right end, 6 px after the buttons' area.
    void actionsWrapInANarrowCard()
    {
        RetouchFixture f;
        const qint64 id = f.rt.addJob({{"cat_id", 7}, {"cat", QJsonObject{{"name", "小白"}}}});
        f.rt.finish(id);
        RetouchAgentCard card(QJsonObject{{"job_id", id}});
        card.resize(300, 480);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QTRY_VERIFY(card.findChild<QWidget *>("coverButton"));
        // Lets pending layout work run, so the positions below are final.
        QVERIFY(mewstead::test::settleFor(0));
        QCOMPARE(card.width(), 300);
        // Gives a widget's area in the card's coordinates, whatever its parent, and a null
        // rectangle if it is missing.
        const auto at = [&card](const char *name) {
            QWidget *w = card.findChild<QWidget *>(QLatin1String(name));
            return w ? QRect(w->mapTo(&card, QPoint(0, 0)), w->size()) : QRect();
        };
        const QRect save = at("saveButton"), cover = at("coverButton"), link = at("linkButton");
        const QRect area = at("actionButtons"), open = at("openRetouch");
        // QRect::right() names the last pixel inside, hence the extra 1: with save ending at 99
        // and cover starting at 106, the gap is 6.
        QCOMPARE(cover.left() - save.right() - 1, 6);
        QCOMPARE(link.left(), save.left()); // the third button opens the second line
        QCOMPARE(link.top() - save.bottom() - 1, 6);
        QCOMPARE(open.left() - area.right() - 1, 6);
        for (const QRect &r : {save, cover, link, open})
            QVERIFY2(r.right() < card.width() - 10, qPrintable(QString::number(r.right())));
    }

    void longNameAndRunningAction()
    {
        RetouchFixture f;
        const qint64 id = f.rt.addJob({{"cat", QJsonObject{{"name", "非常长的猫咪名字"}}}});
        f.rt.finish(id);
        RetouchAgentCard card(QJsonObject{{"job_id", QString::number(id)}});
        QVERIFY(!card.findChild<QWidget *>("actions")); // nothing to act on until the job is in
        QTRY_VERIFY(card.job().has_value());
        // The name is too long for the button, so the general label is used. The job id is passed
        // as text here and still loads.
        QCOMPARE(card.coverLabel(), QStringLiteral("设为封面…"));
        // Holding the answer keeps the copy action running while a second one is tried.
        f.backend.server.on("POST", QStringLiteral("/api/admin/retouch/variants/%1/export").arg(card.selected()->id),
                            Answer::json(QJsonObject{{"url", "https://x/e.jpg"}}).held());
        async::detach(card.copyLink());
        QCOMPARE(card.runningAction(), QStringLiteral("link"));
        await(card.save()); // a second action while one runs does nothing
        const QString exportPath = QStringLiteral("/api/admin/retouch/variants/%1/export").arg(card.selected()->id);
        QVERIFY(f.backend.server.waitForPath(exportPath));
        // One request although two actions were asked for: save() returned without sending its
        // own, which is also why awaiting it did not block.
        QCOMPARE(f.backend.server.count("POST", exportPath), 1);
        f.backend.server.releaseHeld();
        QTRY_VERIFY(!card.runningAction());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://x/e.jpg"));
    }
};

class TestRetouchParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The callers wrap tiles that take every press themselves; a right click on one still opens the menu.
    void rightClickOnAPressableTileOpensTheMenu()
    {
        RetouchFixture f;
        auto *img = new NetImg({.url = "https://img.example.com/cats/a.jpg", .width = 112, .height = 112, .radius = 10});
        int viewed = 0;
        // The inner tile accepts presses itself, so the menu has to open without relying on an
        // event the tile passes on.
        auto *tile = new Clickable(img, [] {});
        auto *hover = new RetouchHoverAction(tile, [] {}, [&viewed] { ++viewed; }, false, &f.win.w);
        hover->setFixedSize(112, 112);
        hover->show();
        QVERIFY(QTest::qWaitForWindowExposed(hover->window()));
        // Sent to the native window, so that Qt routes the press down to the tile as it would a
        // real one.
        QTest::mousePress(hover->window()->windowHandle(), Qt::RightButton, {}, hover->mapTo(hover->window(), QPoint(56, 56)));
        ThumbMenu *menu = nullptr;
        QTRY_VERIFY((menu = hover->findChild<ThumbMenu *>("retouchMenu")) != nullptr);
        QCOMPARE(menu->entries().size(), 2);
        menu->choose(QStringLiteral("view"));
        QTRY_COMPARE(viewed, 1);
    }

    void infoRowsAndSkipped()
    {
        // With nothing applied the first row shows a dash, and the row of what stays unmodified is
        // still there.
        QCOMPARE(rtInfoOf({}, {}), (QList<RtInfoRow>{{"已处理", "—"}, {"未修改", "毛色、花纹、五官、体态"}}));
        // One skipped task has a reason and an unknown name, the other a known name and no reason.
        // They become "name:reason" and the label alone.
        RetouchJob j = RetouchJob::fromJson(QJsonObject{
            {"applied", QJsonArray{"enhance", "declutter"}},
            {"skipped", QJsonArray{QJsonObject{{"task", "sparkle"}, {"reason", "不支持"}}, QJsonObject{{"task", "bg_blur"}}}}});
        QCOMPARE(rtSkippedOf(j), (QStringList{"sparkle:不支持", "背景虚化"}));
        // The skipped row goes in second place, and its entries are joined with a full-width
        // semicolon.
        QCOMPARE(rtInfoOf(rtAppliedOf(j), rtSkippedOf(j)).at(1), (RtInfoRow{"未处理", "sparkle:不支持;背景虚化"}));
        RetouchVariant v;
        v.aigc = true;
        v.kind = RetouchBackdropKind::stage;
        QCOMPARE(rtAigcNotes(&j, &v), (QStringList{"台面背景由 AI 生成", "背景由 AI 补画"}));
        QVERIFY(rtAigcNotes(nullptr, nullptr).isEmpty());
    }

    void saveNamesAndErrors()
    {
        // A name without an extension gets ".jpg", an existing extension is kept, and an empty
        // name is replaced by a default one.
        QCOMPARE(rtSaveName(QStringLiteral("cover")), QStringLiteral("cover.jpg"));
        QCOMPARE(rtSaveName(QStringLiteral("a.png")), QStringLiteral("a.png"));
        QCOMPARE(rtSaveName(QString()), QStringLiteral("精修图.jpg"));
        // Empty messages fall back to a fixed text: a busy service has its own, and a failed
        // request gets the general one.
        QCOMPARE(rtErrorText(std::make_exception_ptr(RetouchBusyException(std::nullopt, QString()))),
                 QStringLiteral("上一张还在处理,好了再修下一张"));
        QCOMPARE(rtErrorText(std::make_exception_ptr(RetouchRequestException(QString()))), QStringLiteral("操作失败,请稍后再试"));
        QCOMPARE(rtErrorText(std::make_exception_ptr(ReadOnlyException())), QStringLiteral("只读账号,无编辑权限"));
    }

    void undoRefusedStillReloads()
    {
        RetouchFixture f;
        f.rt.undoFails = true;
        // The refusal does not reach the caller as an exception: the await returns normally and a
        // toast tells the user.
        await(rtUndoAdoption(RetouchAdoption{5, 7}, 7));
        QVERIFY(f.toastWith(QStringLiteral("撤销没有成功,已超过 10 分钟或网络不通")));
    }

    void buttonBusyIgnoresClicks()
    {
        int taps = 0;
        RtButton busy({.label = QStringLiteral("保存"), .icon = rt_icons::save(), .onTap = [&taps] { ++taps; }, .busy = true});
        busy.show();
        OverlayWindow::tap(&busy);
        QCOMPARE(taps, 0);
        QVERIFY(busy.findChild<Spinner *>());
        // Busy is disabled: the spinner is drawn in the faint content colour, not the body text's.
        RtButton busyPlain({.label = QStringLiteral("保存"), .onTap = [] {}, .busy = true});
        busyPlain.resize(busyPlain.sizeHint());
        QImage drawn(busyPlain.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::black);
        // DrawChildren alone leaves out the button's window background, so the black filling stays
        // behind the spinner.
        busyPlain.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect spin = busyPlain.findChild<Spinner *>()->geometry();
        // The spinner's edges are blended with the black, so its brightest pixel comes closest to
        // the colour it was drawn in.
        QColor strongest = Qt::black;
        for (int y = spin.top(); y <= spin.bottom(); ++y)
            for (int x = spin.left(); x <= spin.right(); ++x)
                if (QColor c = drawn.pixelColor(x, y); c.lightness() > strongest.lightness())
                    strongest = c;
        // Adds up the differences of the three channels. The test asks which of two theme colours
        // is nearer, as blending may keep the pixel from matching exactly.
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        QVERIFY2(distance(strongest, AT::textFaint) < distance(strongest, AT::textBody), qPrintable(strongest.name()));
        RtButton on({.label = QStringLiteral("保存"), .onTap = [&taps] { ++taps; }});
        on.show();
        OverlayWindow::tap(&on);
        // The same tap on a button that is not busy counts once, so the zero above comes from the
        // busy state and not from a tap that missed.
        QCOMPARE(taps, 1);
    }

    void testPageEntryPoints()
    {
        RetouchFixture f;
        auto *page = new RetouchTestPage({.photoUrl = "https://img.example.com/cats/a.jpg", .catId = 7, .catName = "云朵",
                                          .selectedCats = {cat(7), cat(8)}, .artifact = QJsonObject{{"url", "https://x/1.jpg"}},
                                          .jobId = 0},
                                         &f.win.w);
        page->resize(900, 700);
        page->show();
        RetouchHoverAction *hover = page->hoverAction();
        QVERIFY(hover && !hover->pillTakesPointer()); // hidden until hovered: cannot be clicked
        hover->setHovered(true);
        QVERIFY(hover->pillTakesPointer());
        hover->setHovered(false);
        QVERIFY(!hover->pillTakesPointer()); // at once, while it fades
        hover->setHovered(true);
        OverlayWindow::tap(hover->pill());
        QTRY_VERIFY(f.dialog());
        // The tag tells the dialog which entry point it was opened from.
        QCOMPARE(f.dialog()->source()->sourceTag, QStringLiteral("record"));
        f.dialog()->closeDialog();
        QTRY_VERIFY(!f.dialog());
        // The count comes from the two selected cats handed to the page.
        QCOMPARE(static_cast<RtButton *>(page->batchButton())->label(), QStringLiteral("修图 2 只"));
        OverlayWindow::tap(page->batchButton());
        QTRY_VERIFY(f.opened<RetouchBatchDialog>());
        QVERIFY(page->card());

        // Read-only accounts get no pill.
        Backend::setReadOnly(true);
        // Built after the switch to read-only, and it has no hover action at all, not a disabled
        // one.
        RetouchTestPage ro({.photoUrl = "https://img.example.com/cats/a.jpg"});
        QVERIFY(!ro.hoverAction());
        // The flag is global, so it is turned off again for the tests that run later.
        Backend::setReadOnly(false);
    }
};

MEWSTEAD_TEST(TestRetouchBatch)
MEWSTEAD_TEST(TestRetouchBanners)
MEWSTEAD_TEST(TestRetouchCard)
MEWSTEAD_TEST(TestRetouchParts)
#include "test_retouch_batch.moc"
