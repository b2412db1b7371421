// The latest-wins saver of the workbenches' scripts: one body in flight, the
// newest waiting one replacing older ones, the debounce, flush and close.
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/domain/content/editing/script_saver.h"
#include "tests/support/await.h"
#include "tests/support/fakes/hand_timers.h"
#include "tests/support/test_registry.h"

#include <QFuture>
#include <QPromise>
#include <QTest>
#include <qcoro/qcorofuture.h>

using mewstead::test::await;

namespace {

// Timers that fire only when the test moves time.
using SaverClock = mewstead::test::HandTimers;

// A store whose saves end when the test says so.
struct GatedStore {
    // Bodies in the order they reached the store, noted when a save starts and not when it ends.
    QList<QByteArray> bodies;
    // One promise per save still waiting for releaseAll.
    QList<std::shared_ptr<QPromise<void>>> open;
    // Read when a save starts, so set it before the call that sends the body.
    bool fail = false;

    // The returned function holds a pointer to this object, so the store must outlive the saver
    // and any save in flight. The tests declare the store before the saver for that reason.
    ScriptSaver::Store store()
    {
        return [this](QByteArray body) { return save(std::move(body)); };
    }
    // A QCoro task runs at once up to its first suspension, so the body is already in the list
    // when the call returns. That lets the tests check it without turning the event loop.
    QCoro::Task<> save(QByteArray body)
    {
        bodies << body;
        // Shared by the list and this coroutine, so the promise stays alive when releaseAll
        // empties the list.
        auto p = std::make_shared<QPromise<void>>();
        p->start();
        open << p;
        QFuture<void> done = p->future();
        // Copied before the suspension: changing the flag while a save is open does not alter how
        // that save ends.
        const bool failing = fail;
        co_await done;
        if (failing)
            throw PlainException(QStringLiteral("save refused"));
    }
    void releaseAll()
    {
        // The list is copied and emptied first because ending a save can start the next one, which
        // adds its own promise. That one must stay open for a later release.
        const auto promises = open;
        open.clear();
        for (const auto &p : promises)
            p->finish();
        // Waiting coroutines resume through the event loop; the second round delivers what the
        // first one queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestScriptSaver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The edits fall at 0, 100 up to 900 ms and the loop ends at 1000, 100 ms after the last.
    // Adding 499 makes 599 with nothing sent, and one more reaches the delay of 600 ms. Since
    // edits restart the wait, the first one's 600 ms pass without a save.
    void tenEditsOneSaveAfterTheLast()
    {
        SaverClock clock;
        GatedStore store;
        int version = 0;
        ScriptSaver saver(store.store(), [&] { return QByteArray::number(version); }, clock.timers());
        // Nothing is sent before this call; nothingBeforeLoadOrForReadOnly covers that rule.
        saver.arm();
        for (int i = 1; i <= 10; ++i) {
            version = i;
            saver.schedule();
            clock.advance(100);
        }
        QVERIFY(store.bodies.isEmpty());
        clock.advance(499);
        QVERIFY(store.bodies.isEmpty());
        clock.advance(1);
        QCOMPARE(store.bodies, QList<QByteArray>{"10"});
        store.releaseAll();
    }

    void newestWaitingBodyReplacesOlder()
    {
        SaverClock clock;
        GatedStore store;
        int version = 1;
        ScriptSaver saver(store.store(), [&] { return QByteArray::number(version); }, clock.timers());
        saver.arm();
        saver.saveNow(); // "1" in flight, slow
        // "2" has to wait behind "1" and is replaced by "3" before its turn, so it never reaches
        // the store and just two sends are counted.
        version = 2;
        saver.saveNow();
        version = 3;
        saver.saveNow();
        QCOMPARE(store.bodies, QList<QByteArray>{"1"});
        store.releaseAll();
        // The waiting body goes out only after the first save has ended, which takes turns of the
        // event loop, hence the retrying compare.
        QTRY_COMPARE(store.bodies, (QList<QByteArray>{"1", "3"}));
        store.releaseAll();
        QVERIFY(!saver.dirty());
        QCOMPARE(saver.sentCount(), 2);
    }

    void flushSavesWhatIsUnsavedAndReportsFailure()
    {
        SaverClock clock;
        GatedStore store;
        ScriptSaver saver(store.store(), [] { return QByteArray("s"); }, clock.timers());
        saver.arm();
        saver.schedule();
        store.fail = true;
        bool failed = false;
        // The pointers are passed as parameters and not captured: the lambda object is a temporary
        // that is gone before the coroutine resumes, while parameters are kept in the coroutine's
        // own frame.
        auto flushing = [](ScriptSaver *s, bool *failed) -> QCoro::Task<> {
            try {
                auto f = s->flush();
                co_await std::move(f);
            } catch (const PlainException &) {
                *failed = true;
            }
        }(&saver, &failed);
        QCOMPARE(store.bodies.size(), 1); // sent at once, not after the delay
        store.releaseAll();
        await(std::move(flushing));
        QVERIFY(failed);
        QVERIFY(saver.dirty());
        // A failed last save is sent again by the next flush.
        store.fail = false;
        // No new edit was made. The failed save left the saver dirty, and that alone makes this
        // flush send again.
        auto again = saver.flush();
        QCOMPARE(store.bodies.size(), 2);
        store.releaseAll();
        await(std::move(again));
        QVERIFY(!saver.dirty());
    }

    void closingSendsThePendingSave()
    {
        SaverClock clock;
        GatedStore store;
        {
            // The inner block exists to destroy the saver while its delay is still running; the
            // destructor has to hand the body to the store before it returns.
            ScriptSaver saver(store.store(), [] { return QByteArray("last edit"); }, clock.timers());
            saver.arm();
            saver.schedule();
        }
        QCOMPARE(store.bodies, QList<QByteArray>{"last edit"});
        store.releaseAll();
        // Moves past the delay to show that the timer died with the saver; a live one would send a
        // second time.
        clock.advance(1000);
        QCOMPARE(store.bodies.size(), 1);
    }

    void nothingBeforeLoadOrForReadOnly()
    {
        SaverClock clock;
        GatedStore store;
        bool writable = false;
        ScriptSaver saver(store.store(), [] { return QByteArray("x"); }, clock.timers());
        // The saver asks this function again later, so flipping the captured flag below is enough
        // to open it.
        saver.setWritable([&] { return writable; });
        saver.saveNow();
        saver.schedule();
        clock.advance(1000);
        saver.arm();
        saver.saveNow();
        // Nothing may be sent here, so the flush has to end by itself; no promise is open that
        // could be released for it.
        await(saver.flush());
        QVERIFY(store.bodies.isEmpty());
        writable = true;
        saver.saveNow();
        QCOMPARE(store.bodies.size(), 1);
        store.releaseAll();
    }
};

MEWSTEAD_TEST(TestScriptSaver)
#include "test_script_saver.moc"
