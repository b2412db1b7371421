// The timeline's thumbnail cache with a fake loader that holds each answer, and
// one real load from the loopback service.

#include "shared/core/gv4/timeline/gv_timeline_images.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;

namespace {

// Encodes a real PNG in memory so that the cache's own decoding and scaling run on it. The tests
// look only at the size, so one flat colour is enough.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Images that cost w × h × 4 by the cache's count but little real memory.
QImage cheap(int w, int h)
{
    // One bit per pixel: a 2000 × 2000 image takes about 0.5 MB here but counts as 16,000,000
    // bytes against the budget. The pixels are never filled in, since only the dimensions matter.
    return QImage(w, h, QImage::Format_Mono);
}

// Each call is recorded and then suspended on a promise filed under its URL, until deliver()
// answers it. A test thus decides when and in which order loads finish.
class FakeLoader {
public:
    QStringList calls;

    GvTimelineImages::Loader fn()
    {
        return [this](QString url) -> QCoro::Task<QByteArray> {
            // Runs before the first suspension, so a test can check calls straight after image()
            // without turning the event loop.
            calls.append(url);
            auto promise = std::make_shared<QPromise<QByteArray>>();
            promise->start();
            // One pending promise per URL: a second call for the same URL would replace the entry,
            // and deliver() could no longer answer the first.
            m_promises.insert(url, promise);
            QFuture<QByteArray> future = promise->future();
            // After this point only locals of the coroutine are used, so resuming does not reach
            // back into the loader.
            const QByteArray bytes = co_await future;
            co_return bytes;
        };
    }

    // The URL must have been requested and not yet answered, because take() gives an empty pointer
    // otherwise. The waiting coroutine resumes from the event loop, which is why the tests wait
    // with QTRY macros after a delivery.
    void deliver(const QString &url, const QByteArray &bytes)
    {
        const std::shared_ptr<QPromise<QByteArray>> p = m_promises.take(url);
        p->addResult(bytes);
        p->finish();
    }

private:
    QHash<QString, std::shared_ptr<QPromise<QByteArray>>> m_promises;
};

} // namespace

class TestGvTimelineImages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsOnceAndDecodes80Wide()
    {
        FakeLoader loader;
        GvTimelineImages images(loader.fn());
        QSignalSpy changed(&images, &GvTimelineImages::changed);
        // An empty URL gives a null image and starts no load; the call list below holds only "a".
        QVERIFY(images.image(QString()).isNull());
        QVERIFY(images.image(QStringLiteral("a")).isNull());
        // Asked again while the first load is still pending, which must not start a second one.
        QVERIFY(images.image(QStringLiteral("a")).isNull());
        QCOMPARE(loader.calls, QStringList{QStringLiteral("a")});
        images.image(QStringLiteral("b"));
        images.image(QStringLiteral("c"));
        loader.deliver(QStringLiteral("a"), png(160, 90));
        loader.deliver(QStringLiteral("b"), png(40, 40));
        loader.deliver(QStringLiteral("c"), png(300, 600));
        QTRY_COMPARE(images.count(), 3);
        QTRY_COMPARE(changed.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1); // three arrivals, one notification
        // Only the width is limited to 80: 160 × 90 is halved to 80 × 45, while 300 × 600 below
        // becomes 80 × 160, taller than it is wide.
        QCOMPARE(images.image(QStringLiteral("a")).size(), QSize(80, 45));
        QCOMPARE(images.image(QStringLiteral("b")).size(), QSize(40, 40)); // never enlarged
        QCOMPARE(images.image(QStringLiteral("c")).size(), QSize(80, 160));
        QCOMPARE(loader.calls.size(), 3);
    }

    void failedStaysBlank()
    {
        FakeLoader loader;
        GvTimelineImages images(loader.fn());
        QSignalSpy changed(&images, &GvTimelineImages::changed);
        images.image(QStringLiteral("x"));
        loader.deliver(QStringLiteral("x"), QByteArray("not an image"));
        QTRY_VERIFY(images.hasFailed(QStringLiteral("x")));
        // A failure is remembered: asking again gives a null image and starts no new load.
        QVERIFY(images.image(QStringLiteral("x")).isNull());
        QCOMPARE(loader.calls.size(), 1);
        QCoreApplication::processEvents();
        // Nothing new can be drawn after a failure, so no notification is sent.
        QCOMPARE(changed.count(), 0);
    }

    void evictsLeastRecentlyAskedFor()
    {
        GvTimelineImages images([](QString) -> QCoro::Task<QByteArray> { co_return QByteArray(); });
        QSignalSpy changed(&images, &GvTimelineImages::changed);
        // 2000 × 2000 × 4 = 16 MB each: three fit in 48 MiB, four do not.
        for (const char *k : {"a", "b", "c"})
            images.store(QString::fromLatin1(k), cheap(2000, 2000));
        QTRY_COMPARE(changed.count(), 1);
        // The order of last use is now b, c, a. Adding "d" brings the total to 64,000,000 bytes,
        // and dropping "b" alone returns it to 48,000,000.
        QVERIFY(!images.image(QStringLiteral("a")).isNull()); // asked for again
        images.store(QStringLiteral("d"), cheap(2000, 2000));
        QCOMPARE(images.count(), 4); // eviction waits for the notification
        QTRY_COMPARE(changed.count(), 2);
        // Checked with contains(), since image() counts as a use and would request the missing "b"
        // again.
        QVERIFY(images.contains(QStringLiteral("a")));
        QVERIFY(!images.contains(QStringLiteral("b")));
        QVERIFY(images.contains(QStringLiteral("c")));
        QVERIFY(images.bytes() <= GvTimelineImages::kBudgetBytes);
        // A single image beyond the budget stays.
        images.store(QStringLiteral("huge"), cheap(5000, 5000));
        // The huge image counts as 100,000,000 bytes, so the others are all evicted and it still
        // exceeds the budget.
        QTRY_COMPARE(changed.count(), 3);
        QCOMPARE(images.count(), 1);
        QVERIFY(images.contains(QStringLiteral("huge")));
    }

    void replacedImageGoesAtTheNextNotification()
    {
        GvTimelineImages images([](QString) -> QCoro::Task<QByteArray> { co_return QByteArray(); });
        QSignalSpy changed(&images, &GvTimelineImages::changed);
        images.store(QStringLiteral("a"), cheap(10, 10));
        images.store(QStringLiteral("a"), cheap(20, 10));
        // The replaced image is held as retired until the notification, but no longer counted: 20
        // × 10 × 4 = 800 bytes, without the 400 of the first.
        QCOMPARE(images.retiredCount(), 1);
        QCOMPARE(images.bytes(), 800);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(images.retiredCount(), 0);
    }

    void disposed()
    {
        FakeLoader loader;
        auto images = std::make_unique<GvTimelineImages>(loader.fn());
        QSignalSpy changed(images.get(), &GvTimelineImages::changed);
        images->image(QStringLiteral("a"));
        images->image(QStringLiteral("b"));
        loader.deliver(QStringLiteral("a"), png(100, 100));
        // "a" has been answered but the event loop has not run since, so disposal comes before its
        // result can be stored.
        images->dispose();
        QVERIFY(images->image(QStringLiteral("a")).isNull());
        loader.deliver(QStringLiteral("b"), png(100, 100)); // late: dropped at once
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(images->count(), 0);
        // A load that ends after the cache is gone touches nothing.
        images.reset();
        FakeLoader other;
        auto later = std::make_unique<GvTimelineImages>(other.fn());
        later->image(QStringLiteral("d"));
        // Destroys the cache while "d" is still pending. The delivery that follows has no value to
        // compare; the test passes if resuming the load does no harm.
        later.reset();
        other.deliver(QStringLiteral("d"), png(10, 10));
        QCoreApplication::processEvents();
    }

    void realLoadFromLoopback()
    {
        LoopbackServer server;
        server.on("GET", QStringLiteral("/thumb.png"), Answer::bytes(png(400, 300), "image/png"));
        QNetworkAccessManager manager;
        // The lambda holds the manager by reference, so the manager is declared first and outlives
        // the cache.
        GvTimelineImages images([&manager](QString url) -> QCoro::Task<QByteArray> {
            QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
            auto finishing = qCoro(reply).waitForFinished();
            co_await std::move(finishing);
            // Scheduled before the error check so that both the throw and the normal return
            // release the reply. Deletion waits for the event loop, so error() and readAll() can
            // still use it.
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError)
                throw std::runtime_error("load failed");
            co_return reply->readAll();
        });
        QSignalSpy changed(&images, &GvTimelineImages::changed);
        const QString url = server.url(QStringLiteral("/thumb.png")).toString();
        QVERIFY(images.image(url).isNull());
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(images.image(url).size(), QSize(80, 60));
        // The second image() call was served from the cache, so the server saw a single request.
        QCOMPARE(server.count(), 1);
    }
};

MEWSTEAD_TEST(TestGvTimelineImages)
#include "test_gv_timeline_images.moc"
