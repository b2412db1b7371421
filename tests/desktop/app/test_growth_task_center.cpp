// The growth-task center: polling rounds with a fake fetch that can hold its
// answer, at a 10 ms period; announcements, presentation and desk sessions.

#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorosignal.h>

namespace {

// Sets just the fields the tests vary. Tests that need a project add projectId themselves.
GrowthTask taskOf(qint64 id, const QString &status, bool sample = false)
{
    GrowthTask t;
    t.id = id;
    t.status = status;
    t.sample = sample;
    return t;
}

// Answers fetches from a table; a held id waits until released.
class FakeService : public QObject {
    Q_OBJECT
public:
    QHash<qint64, std::optional<GrowthTask>> answers;
    QList<qint64> fetched;
    bool hold = false;

    // The id is noted before any waiting, so a test can see that a fetch has begun while its
    // answer is still held. Id 404 stands for a task the service no longer has; an id without an
    // entry in the table answers nullopt.
    QCoro::Task<std::optional<GrowthTask>> fetch(QString id)
    {
        const qint64 n = id.toLongLong();
        fetched.append(n);
        if (hold) {
            auto waiting = qCoro(this, &FakeService::released);
            // Suspends until released is emitted. The answer is looked up after this point, so
            // what counts is the table as it stands at release, not at the call.
            co_await std::move(waiting);
        }
        if (n == 404)
            co_return GrowthTask::gone(n);
        co_return answers.value(n);
    }

Q_SIGNALS:
    void released();
};

} // namespace

class TestGrowthTaskCenter : public QObject {
    Q_OBJECT

    GrowthTaskCenter &c() { return GrowthTaskCenter::instance(); }

private Q_SLOTS:
    // The center is one instance shared by the tests, so it is reset before the hooks are set. The
    // hooks read m_signedIn and m_account at each call, which lets a test sign out or switch
    // account in the middle by changing the member.
    void init()
    {
        m_service = std::make_unique<FakeService>();
        m_ended.clear();
        m_signedIn = true;
        m_account = 1;
        c().reset();
        c().interval = 10;
        c().fetchTask = [this](QString id) { return m_service->fetch(std::move(id)); };
        c().isSignedIn = [this] { return m_signedIn; };
        c().currentAccount = [this] { return m_account; };
        c().onEnded = [this](const GrowthTaskEnd &e) { m_ended.append(e); };
    }
    // The hooks hold a pointer to this test object, so they must not stay at work in the shared
    // center after the test.
    void cleanup() { c().reset(); }

    void endedTaskIsRecordedOnly()
    {
        // A task that is already done when it is handed over has nothing to poll for: it is stored
        // as the latest state but starts no timer.
        c().watch(taskOf(1, QStringLiteral("done")), 7, QStringLiteral("咪咪"), QStringLiteral("v1"));
        QVERIFY(!c().timerRunning());
        QCOMPARE(c().latest(1)->status, QStringLiteral("done"));
        QVERIFY(!c().isWatching(1));
    }

    // An ended render tells its work changed (the works lists show it done), once.
    void pollsUntilDoneAndPresents()
    {
        QSignalSpy updates(&c(), &GrowthTaskCenter::updated);
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        m_service->answers.insert(5, taskOf(5, QStringLiteral("processing")));
        c().watch(taskOf(5, QStringLiteral("pending")), 7, QStringLiteral("咪咪"), QStringLiteral("v1"));
        QVERIFY(c().timerRunning());
        QVERIFY(m_service->fetched.isEmpty()); // the first poll comes one period later
        QTRY_VERIFY(updates.count() >= 2);
        QVERIFY(m_ended.isEmpty());
        GrowthTask done = taskOf(5, QStringLiteral("done"));
        // The project is what links the task to a work: its 33 arrives below as the text "33" in
        // the told change.
        done.projectId = 33;
        m_service->answers.insert(5, done);
        QTRY_COMPARE(m_ended.size(), 1);
        QCOMPARE(told.size(), 1);
        // Compares the kind and the id alone; whatever follows them in the signal's arguments is
        // left out.
        QCOMPARE(told.first().mid(0, 2), (QVariantList{RecordChanges::work, QStringLiteral("33")}));
        // The fetched task knows nothing of the view or the cat. These come from the watch call
        // and have to be kept with the task until it ends.
        QCOMPARE(m_ended.at(0).viewId, QStringLiteral("v1"));
        QCOMPARE(m_ended.at(0).catId, 7);
        QCOMPARE(m_ended.at(0).catName, QStringLiteral("咪咪"));
        QVERIFY(!c().isWatching(5));
        QTRY_VERIFY(!c().timerRunning());
        QTRY_COMPARE(updates.last().at(0).value<GrowthTask>().status, QStringLiteral("done"));
    }

    // Nor is any work told for them.
    void goneAndSamplesAreNotPresented()
    {
        QSignalSpy updates(&c(), &GrowthTaskCenter::updated);
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        GrowthTask sample = taskOf(6, QStringLiteral("done"), true);
        sample.projectId = 33;
        m_service->answers.insert(6, sample);
        // This answer does not carry the sample flag, but the watch call for 8 did. Either one is
        // enough to keep the end from being presented.
        m_service->answers.insert(8, taskOf(8, QStringLiteral("failed")));
        c().watch(taskOf(404, QStringLiteral("pending")), 7, QString(), QStringLiteral("v1"));
        c().watch(taskOf(6, QStringLiteral("pending"), true), 7, QString(), QStringLiteral("v1"));
        c().watch(taskOf(8, QStringLiteral("pending"), true), 7, QString(), QStringLiteral("v1")); // made for a sample
        QTRY_VERIFY(!c().timerRunning());
        // One update for each of the three: views still learn the final state even though no end
        // is presented.
        QTRY_COMPARE(updates.count(), 3);
        QCOMPARE(c().latest(404)->status, QStringLiteral("gone"));
        QVERIFY(m_ended.isEmpty());
        QCOMPARE(m_service->fetched, (QList<qint64>{404, 6, 8})); // in the order watched
        QCOMPARE(told.size(), 0);
    }

    void otherAccountAndSignOut()
    {
        m_service->answers.insert(1, taskOf(1, QStringLiteral("processing")));
        m_service->answers.insert(2, taskOf(2, QStringLiteral("processing")));
        c().watch(taskOf(1, QStringLiteral("pending")), 7, QString(), QStringLiteral("v1"));
        // The account changes before the first period has passed, so task 1 is dropped by the
        // first round and not by the watch call for task 2.
        m_account = 2;
        c().watch(taskOf(2, QStringLiteral("pending")), 7, QString(), QStringLiteral("v2"));
        // A first fetch shows that a round has run; before that, task 1 could still be waiting to
        // be looked at.
        QTRY_VERIFY(!m_service->fetched.isEmpty());
        QVERIFY(!c().isWatching(1)); // dropped without a fetch
        QVERIFY(!m_service->fetched.contains(1));
        QVERIFY(c().isWatching(2));
        m_signedIn = false;
        QTRY_VERIFY(!c().timerRunning());
        QVERIFY(!c().isWatching(2));
    }

    void heldRound()
    {
        QSignalSpy updates(&c(), &GrowthTaskCenter::updated);
        m_service->hold = true;
        m_service->answers.insert(3, taskOf(3, QStringLiteral("done")));
        m_service->answers.insert(4, taskOf(4, QStringLiteral("processing")));
        c().watch(taskOf(3, QStringLiteral("pending")), 7, QString(), QStringLiteral("v1"));
        c().watch(taskOf(4, QStringLiteral("pending")), 7, QString(), QStringLiteral("v1"));
        // A round fetches one task after another: with the first answer held, task 4 has not been
        // asked for yet.
        QTRY_COMPARE(m_service->fetched.size(), 1);
        // Ticks while the round waits do nothing.
        for (int i = 0; i < 3; ++i) {
            // Called by hand in addition to the timer. A second round started alongside the first
            // would make fetched grow past 1.
            auto t = c().tick();
            Q_UNUSED(t);
        }
        QCOMPARE(m_service->fetched.size(), 1);
        c().unwatch(3); // during its fetch: neither stored nor announced
        // Cleared before the release, or the fetch for task 4 in the same round would wait for a
        // signal that does not come again.
        m_service->hold = false;
        Q_EMIT m_service->released();
        QTRY_VERIFY(m_service->fetched.size() >= 2);
        QTRY_VERIFY(updates.count() >= 1);
        // The service said done, but the task was let go before the answer arrived, so it keeps
        // the status it was watched with.
        QCOMPARE(c().latest(3)->status, QStringLiteral("pending"));
        QVERIFY(m_ended.isEmpty());
        for (const QList<QVariant> &args : updates)
            QCOMPARE(args.at(0).value<GrowthTask>().id, 4);
    }

    void sessions()
    {
        QVERIFY(!c().findSession(QString(), 7));
        std::shared_ptr<GrowthDeskSession> first = c().sessionFor(QStringLiteral("v0"), 7);
        first->catName = QStringLiteral("咪咪");
        QCOMPARE(c().sessionFor(QStringLiteral("v0"), 7).get(), first.get());
        QCOMPARE(c().findSession(QStringLiteral("v0"), 7).get(), first.get());
        QVERIFY(!c().findSession(QStringLiteral("v0"), 8));
        m_account = 9;
        QVERIFY(!c().findSession(QStringLiteral("v0"), 7)); // another account's
        m_account = 1;
        QVERIFY(c().sessionFor(QStringLiteral("v0"), 8).get() != first.get()); // another cat replaces it
        // 31 sessions: the one used longest ago goes; findSession is no use.
        for (int i = 0; i < 30; ++i)
            c().sessionFor(QStringLiteral("w%1").arg(i), 1);
        // The session of v0 for cat 8 and w0 to w29 make 31, one above the limit of 30. The one
        // for cat 7 is not counted, as cat 8 took its place under the same view.
        QCOMPARE(c().sessionCount(), 30);
        QVERIFY(!c().findSession(QStringLiteral("v0"), 8));
        QVERIFY(c().findSession(QStringLiteral("w0"), 1));
        // Does not renew w0. It stays the one used longest ago, so making the session for x pushes
        // it out.
        c().findSession(QStringLiteral("w0"), 1);
        c().sessionFor(QStringLiteral("x"), 1);
        QVERIFY(!c().findSession(QStringLiteral("w0"), 1));
    }

private:
    std::unique_ptr<FakeService> m_service;
    QList<GrowthTaskEnd> m_ended;
    bool m_signedIn = true;
    qint64 m_account = 1;
};

MEWSTEAD_TEST(TestGrowthTaskCenter)
#include "test_growth_task_center.moc"
