/*
 * Drives one serial queue through four coroutine tasks and checks their order from a shared log.
 * Two gates hold the first and second tasks open, so the test decides when each may end. The
 * second task throws, which must reach its own awaiter without stopping the third.
 */
#include "shared/core/async/serial_queue.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QPromise>
#include <QStringList>
#include <QTest>
#include <stdexcept>

using namespace mewstead::test;

namespace {

// A step whose end the test decides.
struct Gate {
    std::shared_ptr<QPromise<void>> promise = std::make_shared<QPromise<void>>();
    Gate() { promise->start(); }
    QFuture<void> future() const { return promise->future(); }
    void open() { promise->finish(); }
};

// Taking the future by value keeps it in the coroutine's frame for as long as the wait lasts.
QCoro::Task<> awaitFuture(QFuture<void> f)
{
    co_await f;
}

} // namespace

class TestSerialQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsOneAfterAnotherPastAFailure()
    {
        async::SerialQueue queue;
        QStringList log;
        Gate first, second;
        auto one = queue.run([&]() -> QCoro::Task<int> {
            log << "1 start";
            co_await awaitFuture(first.future());
            log << "1 end";
            co_return 1;
        });
        // An idle queue starts the task inside run.
        QCOMPARE(log, QStringList{"1 start"});
        auto two = queue.run([&]() -> QCoro::Task<int> {
            log << "2 start";
            co_await awaitFuture(second.future());
            log << "2 throws";
            throw std::runtime_error("two failed");
        });
        auto three = queue.run([&]() -> QCoro::Task<QString> {
            log << "3 start";
            co_return QStringLiteral("three");
        });
        QVERIFY(queue.busy());
        // Gives a wrongly started second task the chance to run; the log must still hold one entry
        // while the first gate is shut.
        QCoreApplication::processEvents();
        QCOMPARE(log, QStringList{"1 start"});
        first.open();
        QCOMPARE(await(std::move(one)), 1);
        // Polls, since the second task may start only after the first one's result is delivered:
        // "1 start", "1 end", "2 start" make 3.
        QTRY_COMPARE(log.size(), 3);
        QCOMPARE(log.last(), u"2 start"_qs);
        second.open();
        // Stays false if nothing is thrown, so a swallowed exception fails the test too.
        bool failed = false;
        try {
            await(std::move(two));
        } catch (const std::runtime_error &e) {
            failed = QString::fromUtf8(e.what()) == u"two failed";
        }
        QVERIFY(failed);
        QCOMPARE(await(std::move(three)), u"three"_qs);
        QCOMPARE(log, (QStringList{"1 start", "1 end", "2 start", "2 throws", "3 start"}));
        QTRY_VERIFY(!queue.busy());
        // A queue that has gone idle again starts at once.
        bool started = false;
        auto four = queue.run([&]() -> QCoro::Task<> {
            started = true;
            co_return;
        });
        // No event loop turn lies between run and this check, so a deferred start would fail it.
        QVERIFY(started);
        await(std::move(four));
    }
};

MEWSTEAD_TEST(TestSerialQueue)
#include "test_serial_queue.moc"
