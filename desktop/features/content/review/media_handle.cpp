/*
 * Opens one media address on a player from the media module and offers it as a `MediaHandle`. The
 * module reports back through hooks, which update the handle's state, emit `changed` and end
 * whatever wait is pending. Waiting is built on `Waiter`, so loading and seeking finish at the
 * first hook, time-out or disposal. `openMediaAt` starts a handle, waits until it is ready and
 * gives back a null pointer on failure; `openNetworkMedia` puts an address check in front of it.
 */
#include "desktop/features/content/review/media_handle.h"

#include "desktop/app/system/media_engine.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorofuture.h>
#include <vector>

namespace {

// A one-shot wait that a hook or a time-out ends, whichever comes first.
class Waiter {
public:
    // Copies share one promise through the `shared_ptr`, so settling a copy held in a list also
    // ends the wait of the coroutine that made it.
    Waiter()
    {
        m_promise = std::make_shared<QPromise<bool>>();
        m_promise->start();
    }
    void settle(bool value) const
    {
        // The first result wins. A hook that arrives after the time-out, or the reverse, must not
        // finish the promise twice.
        if (m_promise->future().isFinished())
            return;
        m_promise->addResult(value);
        m_promise->finish();
    }
    QCoro::Task<bool> wait(int timeoutMs) const
    {
        // The timer and the awaited future hold the promise themselves, so the `Waiter` may be
        // gone before the wait ends.
        auto p = m_promise;
        QTimer::singleShot(timeoutMs, QCoreApplication::instance(), [p] {
            if (!p->future().isFinished()) {
                p->addResult(false);
                p->finish();
            }
        });
        QFuture<bool> f = p->future();
        co_await f;
        co_return f.result();
    }

private:
    std::shared_ptr<QPromise<bool>> m_promise;
};

class ModuleMediaHandle final : public MediaHandle {
public:
    bool start(const QString &url)
    {
        // The hooks can outlive the handle, so they hold a guarded pointer and do nothing once it
        // is null.
        QPointer<ModuleMediaHandle> self(this);
        MediaPlayerHooks hooks;
        hooks.changed = [self] {
            if (!self)
                return;
            // The list is emptied before settling, so a seek added meanwhile waits for the next
            // report. Any change ends the pending seeks, not just a new position.
            for (const Waiter &w : std::exchange(self->m_seekWaiters, {}))
                w.settle(true);
            Q_EMIT self->changed();
        };
        hooks.loaded = [self](bool ok) {
            if (!self)
                return;
            self->m_known = true;
            self->m_ready = ok;
            self->m_loaded.settle(ok);
            Q_EMIT self->changed();
        };
        hooks.failed = [self](const QString &) {
            if (!self)
                return;
            // A failure counts only before the media is ready; later ones leave `m_ready` and the
            // finished wait as they are.
            if (!self->m_ready) {
                self->m_known = true;
                self->m_loaded.settle(false);
            }
        };
        hooks.frame = [self](const QImage &frame) {
            if (!self || frame.isNull())
                return;
            self->m_frame = frame;
            Q_EMIT self->changed();
        };
        m_player = mediaengine::createPlayer(true, std::move(hooks));
        if (!m_player)
            return false;
        m_player->setSource(QUrl(url));
        return true;
    }
    QCoro::Task<bool> waitReady(int timeoutMs) const
    {
        // Once the outcome is known it is returned at once, without a timer.
        if (m_known)
            co_return m_ready;
        auto waiting = m_loaded.wait(timeoutMs);
        co_return co_await std::move(waiting);
    }

    qint64 position() const override { return m_player ? m_player->position() : 0; }
    qint64 duration() const override { return m_player ? m_player->duration() : 0; }
    bool ready() const override { return m_player && m_ready; }
    double aspect() const override
    {
        return m_frame.isNull() || m_frame.height() == 0 ? 9.0 / 16.0 : double(m_frame.width()) / m_frame.height();
    }
    QCoro::Task<> seekTo(qint64 ms) override
    {
        if (!m_player)
            co_return;
        Waiter w;
        // Registered before `setPosition`, so a change reported from inside that call still finds
        // the waiter. With no report the seek completes after 250 ms all the same.
        m_seekWaiters.push_back(w);
        m_player->setPosition(ms);
        auto waiting = w.wait(250);
        co_await std::move(waiting);
    }
    void play() override
    {
        if (m_player)
            m_player->play();
    }
    void pause() override
    {
        if (m_player)
            m_player->pause();
    }
    QCoro::Task<> setVolume(double volume) override
    {
        if (m_player)
            m_player->setVolume(float(volume));
        co_return;
    }
    void setLooping(bool on) override
    {
        if (m_player)
            m_player->setLooping(on);
    }
    QImage frame() const override { return m_frame; }
    void dispose() override
    {
        m_player.reset();
        // Seeks still waiting end now instead of running into their time-out, and so does a
        // pending load.
        for (const Waiter &w : std::exchange(m_seekWaiters, {}))
            w.settle(false);
        m_loaded.settle(false);
    }

private:
    std::unique_ptr<MediaModulePlayer> m_player;
    bool m_known = false;
    bool m_ready = false;
    Waiter m_loaded;
    std::vector<Waiter> m_seekWaiters;
    QImage m_frame;
};

} // namespace

QCoro::Task<MediaHandlePtr> openMediaAt(QString url, int readyTimeoutMs)
{
    auto handle = std::make_shared<ModuleMediaHandle>();
    if (!handle->start(url))
        co_return MediaHandlePtr();
    auto waiting = handle->waitReady(readyTimeoutMs);
    const bool ok = co_await std::move(waiting);
    if (!ok) {
        handle->dispose();
        co_return MediaHandlePtr();
    }
    MediaHandlePtr out = handle;
    co_return out;
}

QCoro::Task<MediaHandlePtr> openNetworkMedia(QString url)
{
    // The prefix test is case-sensitive and lets "https" through as well.
    if (!url.startsWith(u"http"))
        co_return MediaHandlePtr();
    auto opening = openMediaAt(url);
    co_return co_await std::move(opening);
}
