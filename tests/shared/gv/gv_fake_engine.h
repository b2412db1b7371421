#pragma once
// Stand-ins for the preview player's playback engines and frame ticker.
//
// `FakeEngineHub` is the engine factory: every engine it makes is kept (in
// creation order, with its reference) and writes its commands to one shared
// log ("seek 1200", "play", "volume 0", "speed 0.9", "loop true", "dispose"...).
// Initialising, seeking and position queries complete only when the test says
// so, so a test scripts latencies exactly; the other commands complete at
// once. Callbacks are kept even after `dispose`, so a test can deliver a late
// completion and check that it is ignored.
//
// `HandTicker` is moved by hand: `advance(ms)` adds to its elapsed time and
// ticks once when it is running.

#include "shared/core/gv4/player/gv_media_cache.h"
#include "shared/core/gv4/player/gv_media_engine.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace gvtest {

class FakeEngine : public GvMediaEngine {
public:
    FakeEngine(GvMediaRef ref, QStringList *log) : ref(std::move(ref)), m_log(log) {}

    GvMediaRef ref;
    qint64 duration = 0;
    QSize size;
    bool disposed = false;
    QStringList commands;
    std::optional<qint64> lastSeek;
    Done initDone;
    QList<std::pair<qint64, Done>> seeks;
    QList<PositionDone> positions;

    void initialize(Done done) override { initDone = std::move(done); }
    qint64 durationMs() const override { return duration; }
    QSize naturalSize() const override { return size; }
    void seekTo(qint64 ms, Done done) override
    {
        record(QStringLiteral("seek ") + QString::number(ms));
        lastSeek = ms;
        seeks.append({ms, std::move(done)});
    }
    void play(Done done) override { now(QStringLiteral("play"), done); }
    void pause(Done done) override { now(QStringLiteral("pause"), done); }
    void setVolume(double v, Done done) override { now(QStringLiteral("volume ") + QString::number(v), done); }
    void setPlaybackSpeed(double r, Done done) override { now(QStringLiteral("speed ") + QString::number(r), done); }
    void setLooping(bool on, Done done) override
    {
        now(QStringLiteral("loop ") + (on ? QStringLiteral("true") : QStringLiteral("false")), done);
    }
    void position(PositionDone done) override
    {
        record(QStringLiteral("position"));
        positions.append(std::move(done));
    }
    bool failDispose = false; // disposal throws (after releasing)
    void dispose() override
    {
        record(QStringLiteral("dispose"));
        disposed = true;
        if (failDispose)
            throw std::runtime_error("dispose failed");
    }
    QImage picture; // what the engine shows
    QImage frame() const override { return picture; }

    // Completes initialising (an error text makes it fail).
    void ready(qint64 durationMs = 0, QSize natural = {}, const QString &error = {})
    {
        duration = durationMs;
        size = natural;
        if (Done d = std::exchange(initDone, {}))
            d(error);
    }
    // Completes the seeks in flight now, oldest first; seeks they cause stay pending.
    int landSeeks(const QString &error = {})
    {
        const auto now = std::exchange(seeks, {});
        for (const auto &[ms, done] : now)
            done(error);
        return int(now.size());
    }
    // Answers the oldest position query.
    void answerPosition(std::optional<qint64> ms, const QString &error = {})
    {
        if (!positions.isEmpty())
            positions.takeFirst()(ms, error);
    }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &c : commands)
            n += c.startsWith(prefix);
        return n;
    }
    bool has(const QString &command) const { return commands.contains(command); }
    void clearCommands() { commands.clear(); }

private:
    void record(const QString &c)
    {
        commands.append(c);
        if (m_log)
            m_log->append(ref.asset + u' ' + c);
    }
    void now(const QString &c, const Done &done)
    {
        record(c);
        if (done)
            done(QString());
    }

    QStringList *m_log;
};

// What the player owns: forwards to a fake the hub keeps, so a released engine can still be inspected.
class FakeEngineHandle : public GvMediaEngine {
public:
    explicit FakeEngineHandle(std::shared_ptr<FakeEngine> e) : m_e(std::move(e)) {}
    void initialize(Done done) override { m_e->initialize(std::move(done)); }
    qint64 durationMs() const override { return m_e->durationMs(); }
    QSize naturalSize() const override { return m_e->naturalSize(); }
    void seekTo(qint64 ms, Done done) override { m_e->seekTo(ms, std::move(done)); }
    void play(Done done) override { m_e->play(std::move(done)); }
    void pause(Done done) override { m_e->pause(std::move(done)); }
    void setVolume(double v, Done done) override { m_e->setVolume(v, std::move(done)); }
    void setPlaybackSpeed(double r, Done done) override { m_e->setPlaybackSpeed(r, std::move(done)); }
    void setLooping(bool on, Done done) override { m_e->setLooping(on, std::move(done)); }
    void position(PositionDone done) override { m_e->position(std::move(done)); }
    void dispose() override { m_e->dispose(); }
    QImage frame() const override { return m_e->frame(); }

private:
    std::shared_ptr<FakeEngine> m_e;
};

class FakeEngineHub {
public:
    QList<std::shared_ptr<FakeEngine>> made;
    QList<FakeEngine *> engines; // in creation order; the hub keeps them alive
    QStringList log;
    QStringList refusing; // assets whose engine cannot be made

    GvEngineFactory factory()
    {
        return [this](const GvMediaRef &ref) -> std::unique_ptr<GvMediaEngine> {
            if (refusing.contains(ref.asset))
                throw std::runtime_error("refused");
            auto e = std::make_shared<FakeEngine>(ref, &log);
            made.append(e);
            engines.append(e.get());
            return std::make_unique<FakeEngineHandle>(e);
        };
    }
    // The latest engine made for an asset (null when none).
    FakeEngine *of(const QString &asset) const
    {
        for (qsizetype i = engines.size() - 1; i >= 0; --i) {
            if (engines.at(i)->ref.asset == asset)
                return engines.at(i);
        }
        return nullptr;
    }
    int madeFor(const QString &asset) const
    {
        int n = 0;
        for (const FakeEngine *e : engines)
            n += e->ref.asset == asset;
        return n;
    }
    int alive() const
    {
        int n = 0;
        for (const FakeEngine *e : engines)
            n += !e->disposed;
        return n;
    }
};

class HandTicker : public GvTicker {
public:
    void setCallback(Tick tick) override { m_tick = std::move(tick); }
    void start() override
    {
        m_active = true;
        m_elapsedUs = 0;
        ++starts;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // Moves time on by `ms` and ticks once when running.
    void advance(double ms)
    {
        m_elapsedUs += qint64(ms * 1000);
        if (m_active && m_tick)
            m_tick(m_elapsedUs);
    }
    // Ticks once with a given elapsed time (a restarted ticker counts from 0 again).
    void tickAt(double elapsedMs)
    {
        m_elapsedUs = qint64(elapsedMs * 1000);
        if (m_active && m_tick)
            m_tick(m_elapsedUs);
    }

    int starts = 0;

private:
    Tick m_tick;
    qint64 m_elapsedUs = 0;
    bool m_active = false;
};

// A ticker factory that leaves the made ticker in `*out`.
inline GvTickerFactory handTickers(HandTicker **out)
{
    return [out]() -> std::unique_ptr<GvTicker> {
        auto t = std::make_unique<HandTicker>();
        *out = t.get();
        return t;
    };
}

} // namespace gvtest
