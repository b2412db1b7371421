// The media module's players open their media off the window's thread: Qt 6.4's FFmpeg
// backend connects to a network medium's host and probes it inside `setSource`, and on
// the window's thread a slow host held the whole window.
//
// It runs in a CTest entry of its own (test_app_media_thread), which names the backend
// before the process starts: the backend's threads read the environment.

#include "desktop/app/system/media_engine.h"
#include "tests/desktop/app/media_samples.h"
#include "tests/support/test_registry.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <thread>

namespace {

// A host that takes its time: it serves `body` on 127.0.0.1 from a thread of its own, and
// holds its first answer until `release()` or until five seconds have passed.
class HeldHost {
public:
    explicit HeldHost(QByteArray body) : m_body(std::move(body))
    {
        m_thread = std::thread([this] { serve(); });
        m_ready.acquire();
    }
    ~HeldHost()
    {
        m_stop = true;
        m_release.release();
        m_thread.join();
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/tone.wav").arg(m_port)); }
    void release() { m_release.release(); }
    // The first answer went out because five seconds passed, not because it was released.
    bool timedOut() const { return m_timedOut; }

private:
    void serve()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        m_ready.release();
        bool first = true;
        while (!m_stop) {
            if (!server.waitForNewConnection(100))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            QByteArray head;
            while (!head.contains("\r\n\r\n") && socket->waitForReadyRead(2000))
                head += socket->readAll();
            if (first) {
                first = false;
                m_timedOut = !m_release.tryAcquire(1, 5000);
            }
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(2000)) {
            }
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(1000);
        }
    }

    const QByteArray m_body;
    std::thread m_thread;
    QSemaphore m_ready;
    QSemaphore m_release;
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_timedOut{false};
    std::atomic<bool> m_stop{false};
};

} // namespace

class TestMediaThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            QSKIP("runs as test_app_media_thread, which names the media backend at start");
        if (!mediaengine::module())
            QSKIP(qPrintable(QStringLiteral("no media module: ") + mediaengine::loadError()));
    }

    // While the host holds its answer, the window's thread turns on: the host is released from
    // it, and the medium then loads and plays, told on the window's thread.
    void aSlowHostHoldsNotTheWindow()
    {
        HeldHost host(mewstead::test::toneWav());
        bool loaded = false;
        bool toldOnTheWindowsThread = true;
        qint64 furthest = 0;
        MediaModulePlayer *playing = nullptr;
        MediaPlayerHooks hooks;
        hooks.loaded = [&](bool ok) {
            loaded = loaded || ok;
            toldOnTheWindowsThread = toldOnTheWindowsThread && QThread::currentThread() == thread();
        };
        hooks.changed = [&] {
            toldOnTheWindowsThread = toldOnTheWindowsThread && QThread::currentThread() == thread();
            if (playing)
                furthest = std::max(furthest, playing->position());
        };
        std::unique_ptr<MediaModulePlayer> player = mediaengine::createPlayer(false, std::move(hooks));
        QVERIFY(player);
        playing = player.get();
        player->setVolume(0);
        player->setSource(host.url());
        QVERIFY2(!host.timedOut(), "the window's thread stood still until the host answered by itself");
        player->play();
        // Asked while the medium opens, the player answers from what it was told last.
        QVERIFY(player->isPlaying());
        QCOMPARE(player->duration(), 0);
        QTimer::singleShot(0, this, [&host] { host.release(); });
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 20000);
        QVERIFY(!host.timedOut());
        QTRY_VERIFY_WITH_TIMEOUT(player->duration() > 1900, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(furthest >= 500, 20000);
        QVERIFY(toldOnTheWindowsThread);
    }

    // A player let go while its medium is still being opened tells nothing afterwards, and the
    // next player plays.
    void lettingGoWhileTheMediumOpens()
    {
        int toldAfter = 0;
        {
            HeldHost host(mewstead::test::toneWav());
            bool gone = false;
            MediaPlayerHooks hooks;
            hooks.changed = [&] { toldAfter += gone ? 1 : 0; };
            hooks.loaded = [&](bool) { toldAfter += gone ? 1 : 0; };
            hooks.failed = [&](const QString &) { toldAfter += gone ? 1 : 0; };
            std::unique_ptr<MediaModulePlayer> player = mediaengine::createPlayer(false, std::move(hooks));
            QVERIFY(player);
            player->setSource(host.url());
            player->play();
            player.reset();
            gone = true;
            host.release();
            QTest::qWait(300);
        }
        QCOMPARE(toldAfter, 0);
        HeldHost host(mewstead::test::toneWav());
        host.release();
        bool loaded = false;
        MediaPlayerHooks hooks;
        hooks.loaded = [&loaded](bool ok) { loaded = loaded || ok; };
        std::unique_ptr<MediaModulePlayer> player = mediaengine::createPlayer(false, std::move(hooks));
        player->setSource(host.url());
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 20000);
    }
};

MEWSTEAD_TEST(TestMediaThread)
#include "test_media_thread.moc"
