/*
 * Drives the watcher that polls retouch jobs and batches against a fake service, checking what it
 * requests, what it announces and when its timer runs. Jobs come in through the restore at start
 * or through track; poll then reads the unfinished ones, and a job seen to end is announced at
 * most once. Mostly the tests call poll themselves instead of waiting for the timer. Desk,
 * foreground and presenter are set through static calls, so each test works inside a Desk object
 * that resets them.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_retouch_service.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {
class FakeForeground : public RetouchForeground {
public:
    bool foreground() const override { return on; }
    // The value changes before the signal goes out, so a slot that asks foreground() already gets
    // the new state.
    void set(bool v)
    {
        on = v;
        Q_EMIT changed(v);
    }
    bool on = true;
};

// Keeps ids in the order announced, repeats included, so a second banner for the same job would
// show as a second entry.
struct Recorder : RetouchPresenter {
    QList<qint64> jobs;
    QStringList batches;
    void jobFinished(const RetouchJob &job) override { jobs.append(job.id); }
    void batchFinished(const RetouchBatch &batch) override { batches.append(batch.batchId); }
};

// The desk over a loopback fake retouch service, signed in, window in front.
struct Desk {
    // f must stay declared before rt, whose initializer uses f.server.
    BackendFixture f;
    FakeRetouchService rt{f.server};
    FakeForeground fg;
    std::shared_ptr<Recorder> shown = std::make_shared<Recorder>();

    Desk()
    {
        // The reset comes before the fakes are installed. The token is needed as well, since poll
        // without one sends nothing and stops the timer.
        RetouchDesk::resetForTests();
        StorageService::setToken(QStringLiteral("t"));
        RetouchDesk::setForegroundForTests(&fg);
        RetouchWatcher::setPresenter(shown);
    }
    // The desk was given the address of fg. This body runs before the members are destroyed, so
    // the reset comes while fg still exists.
    ~Desk() { RetouchDesk::resetForTests(); }

    // The first call restores the jobs named in rt.active, so a test that needs them fills it
    // beforehand.
    RetouchWatcher *watcher() { return await(RetouchDesk::watcher()); }
    int jobReads(qint64 id) const { return f.server.count("GET", QStringLiteral("/api/admin/retouch/jobs/%1").arg(id)); }
    // Built from the service's data at the moment of the call, so a later finish or setStatus does
    // not reach a job already handed to track.
    RetouchJob job(qint64 id) const { return RetouchJob::fromJson(rt.jobs.value(id)); }
};
} // namespace

class TestRetouchWatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restorePollsOnlyActiveJobs()
    {
        Desk d;
        const qint64 running = d.rt.addJob({{"status", "running"}, {"stage", "analyze"}});
        const qint64 done = d.rt.addJob({{"status", "done"}});
        d.rt.active = {running, done};
        RetouchWatcher *w = d.watcher();
        QCOMPARE(w->jobs().size(), 2);
        QVERIFY(w->announcedJobIds().contains(done)); // finished work found at start is never announced
        QVERIFY(w->timerRunning());
        QCOMPARE(w->periodMs(), 3000);

        await(w->poll());
        QCOMPARE(d.jobReads(running), 1);
        QCOMPARE(d.jobReads(done), 0);

        d.rt.finish(running);
        await(w->poll());
        QCOMPARE(d.shown->jobs, QList<qint64>{running}); // active one announced when it ends
        QVERIFY(!w->timerRunning());                     // nothing unfinished
        // The job was read once while running and once when it had ended. This third poll must not
        // read it again, so the count stays at 2 and the banners at 1.
        await(w->poll());
        QCOMPARE(d.jobReads(running), 2);
        QCOMPARE(d.shown->jobs.size(), 1);
    }

    void unchangedPollsWakeNobody()
    {
        Desk d;
        const qint64 id = d.rt.addJob({{"status", "queued"}, {"queue_ahead", 2}});
        RetouchWatcher *w = d.watcher();
        w->track(d.job(id));
        QSignalSpy updates(w, &RetouchWatcher::jobUpdated);
        // The spy is attached after track and still receives its update, so jobUpdated arrives
        // through the event loop and not inside the call.
        QTRY_COMPARE(updates.size(), 1); // the track itself
        await(w->poll());
        await(w->poll());
        // Updates arrive late, so pending events are run first; otherwise a count of 1 would prove
        // nothing about the two polls.
        QCoreApplication::processEvents();
        QCOMPARE(updates.size(), 1);
        d.rt.setStatus(id, QStringLiteral("queued"));
        QJsonObject j = d.rt.jobs.value(id);
        // The status stays queued and the queue place goes from 2 to 1, which is enough to count
        // as a change.
        j.insert("queue_ahead", 1);
        d.rt.jobs.insert(id, j);
        await(w->poll());
        QTRY_COMPARE(updates.size(), 2);
        QCOMPARE(updates.last().first().value<RetouchJob>().queueAhead, 1);
    }

    void batchesEverySecondPoll()
    {
        Desk d;
        const qint64 a = d.rt.addJob({{"status", "running"}});
        const qint64 b = d.rt.addJob({{"status", "queued"}});
        const QString batch = d.rt.addBatch({a, b});
        RetouchWatcher *w = d.watcher();
        w->trackBatch(RetouchBatch::fromJson(d.rt.batches.value(batch)));
        const QString path = QStringLiteral("/api/admin/retouch/batch/") + batch;
        await(w->poll());
        // Batches are read on the second poll, the fourth and so on, so the first one leaves the
        // path untouched.
        QCOMPARE(d.f.server.count(path), 0);
        d.rt.finish(a);
        d.rt.finish(b);
        await(w->poll());
        QCOMPARE(d.f.server.count(path), 1);
        QCOMPARE(d.shown->batches, QStringList{batch});
        QVERIFY(d.shown->jobs.isEmpty()); // a tracked batch's jobs get no banners of their own
        // Two polls, because the third has no batch turn; only the fourth could show a needless
        // read.
        await(w->poll());
        await(w->poll());
        QCOMPARE(d.f.server.count(path), 1); // finished: no longer polled
        QCOMPARE(d.shown->batches.size(), 1);
    }

    void openBatchAndTotalZero()
    {
        Desk d;
        const qint64 a = d.rt.addJob({{"status", "running"}});
        const QString open = d.rt.addBatch({a});
        // Zero jobs done out of a total of zero must not pass for a finished batch, even with the
        // total fixed.
        QJsonObject empty{{"batch_id", "b0"}, {"jobs", QJsonArray{}}, {"total", 0}, {"fixed_total", true}};
        d.rt.batches.insert("b0", empty);
        RetouchWatcher *w = d.watcher();
        w->openBatchIds.insert(open);
        w->trackBatch(RetouchBatch::fromJson(d.rt.batches.value(open)));
        w->trackBatch(RetouchBatch::fromJson(empty));
        d.rt.finish(a);
        // Four polls hold two batch turns, so both batches get their chance to be announced.
        for (int i = 0; i < 4; ++i)
            await(w->poll());
        QVERIFY(d.shown->batches.isEmpty()); // open one not announced, total 0 never finished
        // A batch that ends while open is marked as announced without a banner, so none can follow
        // later.
        QVERIFY(w->announcedBatchIds().contains(open));
        QVERIFY(w->timerRunning()); // the batch with total 0 keeps it running
    }

    void bannersOncePerJob()
    {
        Desk d;
        const qint64 shownInDialog = d.rt.addJob({{"status", "running"}});
        const qint64 plain = d.rt.addJob({{"status", "running"}});
        const qint64 newPet = d.rt.addJob({{"status", "running"}, {"scene", "new_pet"}});
        const qint64 over = d.rt.addJob({{"status", "done"}});
        RetouchWatcher *w = d.watcher();
        // The id must be in the set before the poll that sees the job end. That poll marks it as
        // announced silently, which is why removing the id and tracking the job again brings
        // nothing.
        w->openJobIds.insert(shownInDialog);
        for (qint64 id : {shownInDialog, plain, newPet, over})
            w->track(d.job(id));
        QVERIFY(w->announcedJobIds().contains(over)); // tracked when already finished: no banner
        for (qint64 id : {shownInDialog, plain, newPet})
            d.rt.finish(id);
        await(w->poll());
        // One banner for four jobs: the first is open in a dialog, newPet is kept quiet by its
        // scene, and over had ended before it was tracked.
        QCOMPARE(d.shown->jobs, QList<qint64>{plain});
        // The dialog closes afterwards: nothing follows.
        w->openJobIds.remove(shownInDialog);
        w->track(d.job(shownInDialog));
        await(w->poll());
        QCOMPARE(d.shown->jobs, QList<qint64>{plain});
    }

    void foregroundAndSession()
    {
        Desk d;
        const qint64 id = d.rt.addJob({{"status", "running"}});
        RetouchWatcher *w = d.watcher();
        w->track(d.job(id));
        QVERIFY(w->timerRunning());
        d.fg.set(false); // minimised
        QVERIFY(!w->timerRunning());
        QCOMPARE(d.jobReads(id), 0);
        // The stage moves while the timer is stopped, so only the read set off by coming back can
        // show it. That poll is not awaited here, hence the QTRY below.
        d.rt.setStatus(id, QStringLiteral("running"), QStringLiteral("check"));
        d.fg.set(true); // back: one poll at once
        QVERIFY(w->timerRunning());
        QTRY_VERIFY(w->jobOf(id)->stage == RetouchStage::check);
        QCOMPARE(d.jobReads(id), 1);

        StorageService::clearToken();
        // Counts requests to any path, so the comparison shows that a signed-out poll sends
        // nothing at all.
        const int before = d.f.server.count();
        await(w->poll());
        QVERIFY(!w->timerRunning());
        QCOMPARE(d.f.server.count(), before);
    }

    void tenantSwitchDropsAnswers()
    {
        Desk d;
        WorkbenchController controller;
        // The controller is registered before ensure, which is expected to hook into its
        // authEpochChanged.
        controller.registerAsCurrent();
        const qint64 id = d.rt.addJob({{"status", "running"}});
        RetouchWatcher *w = await(RetouchDesk::ensure());
        QVERIFY(RetouchDesk::tenantHookInstalled());
        w->track(d.job(id));
        d.rt.finish(id);
        const QString path = QStringLiteral("/api/admin/retouch/jobs/%1").arg(id);
        // The held answer keeps the poll open across the switch. Its body already says the job is
        // finished, so accepting it by mistake could bring the job back or raise a banner.
        d.f.server.on("GET", path, Answer::json(d.rt.jobs.value(id)).held());
        auto polling = w->poll();
        QVERIFY(d.f.server.waitForPath(path));
        const int generation = w->generation();
        Q_EMIT controller.authEpochChanged(); // tenant switch while the answer is out
        // The switch raises the generation by exactly one and empties the watcher. The answer
        // released below was asked for under the old generation and must change nothing.
        QCOMPARE(w->generation(), generation + 1);
        QVERIFY(w->jobs().isEmpty() && !w->timerRunning());
        d.f.server.releaseHeld();
        await(std::move(polling));
        QVERIFY(w->jobs().isEmpty());
        QVERIFY(d.shown->jobs.isEmpty());

        // The next view restores for the new tenant.
        const qint64 other = d.rt.addJob({{"status", "queued"}});
        d.rt.active = {other};
        // The same watcher object is used again, but its jobs are restored afresh from the active
        // list, so only the new job is there.
        QCOMPARE(await(RetouchDesk::ensure()), w);
        QCOMPARE(w->jobs().keys(), QList<qint64>{other});
    }

    void readOnlyWritesNothing()
    {
        Desk d;
        // Set before the restore, so restoring, polling and announcing are all shown to work
        // read-only, while deleteJob reports false and no write reaches the service.
        Backend::setReadOnly(true);
        const qint64 id = d.rt.addJob({{"status", "running"}});
        d.rt.active = {id};
        RetouchWatcher *w = d.watcher();
        d.rt.finish(id);
        await(w->poll());
        QCOMPARE(d.shown->jobs, QList<qint64>{id});
        QCOMPARE(d.rt.writes(), 0);
        QVERIFY(!await(RetouchDesk::api()->deleteJob(id)));
        QCOMPARE(d.rt.writes(), 0);
        Backend::setReadOnly(false);
    }

    void deskCatalogAndCatChanges()
    {
        Desk d;
        QVERIFY(await(RetouchDesk::catalog()).isEmpty());
        d.rt.backdrops = QJsonArray{QJsonObject{{"id", "studio:x"}, {"kind", "studio"}}};
        QCOMPARE(await(RetouchDesk::catalog()).size(), 1); // asked again after an empty load
        d.rt.backdrops = QJsonArray{};
        QCOMPARE(await(RetouchDesk::catalog()).size(), 1); // kept
        // Three calls made two requests: the empty result was not kept, the first filled one was.
        QCOMPARE(d.f.server.count("/api/admin/retouch/backdrops"), 2);

        QSignalSpy changed(&RetouchDesk::instance(), &RetouchDesk::catChanged);
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        // Neither nullopt nor 0 names a cat, so of these three calls only the one with 7 may be
        // signalled.
        RetouchDesk::notifyCatChanged(std::nullopt);
        RetouchDesk::notifyCatChanged(0);
        RetouchDesk::notifyCatChanged(7);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toLongLong(), 7);
        // The register's row and the media wall follow the cat told changed, without its record.
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.first().at(0).toString(), RecordChanges::cat);
        QCOMPARE(told.first().at(1).toString(), u"7"_qs);
        QVERIFY(told.first().at(2).toJsonObject().isEmpty());
    }
};

MEWSTEAD_TEST(TestRetouchWatcher)
#include "test_retouch_watcher.moc"
