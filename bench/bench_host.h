#pragma once

// The loopback service on a thread of its own, for benchmarks that time the window's thread: served
// there, the service's writing of a large answer would count as the program's time, stretch the
// thread's busy spans and slow a baseline (curl) that shares the process. It keeps no record of
// requests.

#include "tests/support/net/loopback_server.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace bench {

class ThreadedHost {
public:
    ThreadedHost()
    {
        m_thread.start();
        m_side.moveToThread(&m_thread);
        run([this] {
            m_server = new mewstead::test::LoopbackServer;
            m_server->setRecording(false);
        });
    }
    ~ThreadedHost()
    {
        run([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
    }
    ThreadedHost(const ThreadedHost &) = delete;
    ThreadedHost &operator=(const ThreadedHost &) = delete;

    QString baseUrl() const { return m_server->baseUrl(); }
    QUrl url(const QString &pathAndQuery) const { return m_server->url(pathAndQuery); }
    void on(const QByteArray &method, const QString &path, const mewstead::test::Answer &answer)
    {
        run([&] { m_server->on(method, path, answer); });
    }

private:
    template <typename F> void run(F &&f) { QMetaObject::invokeMethod(&m_side, std::forward<F>(f), Qt::BlockingQueuedConnection); }

    QThread m_thread;
    QObject m_side;
    mewstead::test::LoopbackServer *m_server = nullptr;
};

} // namespace bench
