#pragma once
// What the preview player needs of a playback engine (it plays video and
// audio files alike) and of its frame ticker. Both are injected: the program
// gives engines over its media module and a timer-driven ticker, tests give
// scripted fakes and a ticker moved by hand.
//
// Engine commands complete later through their callback (an empty error text
// for success). After `dispose` an engine calls no callback any more, so a
// command in flight when its slot goes simply never completes.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct GvMediaRef;

class GvMediaEngine {
public:
    using Done = std::function<void(const QString &error)>;
    using PositionDone = std::function<void(std::optional<qint64> ms, const QString &error)>;

    virtual ~GvMediaEngine() = default;
    virtual void initialize(Done done) = 0;
    // After initialising: the media's length in ms (0 while unknown) and natural size.
    virtual qint64 durationMs() const = 0;
    virtual QSize naturalSize() const = 0;
    virtual void seekTo(qint64 ms, Done done) = 0;
    virtual void play(Done done) = 0;
    virtual void pause(Done done) = 0;
    virtual void setVolume(double volume, Done done) = 0; // 0..1
    virtual void setPlaybackSpeed(double rate, Done done) = 0;
    virtual void setLooping(bool on, Done done) = 0;
    virtual void position(PositionDone done) = 0;
    virtual void dispose() = 0;
    // The latest picture of a video (null before the first).
    virtual QImage frame() const = 0;
};

// Makes the engine of one media reference; throws when it cannot.
using GvEngineFactory = std::function<std::unique_ptr<GvMediaEngine>(const GvMediaRef &ref)>;

// Calls its callback once per displayed frame with the time since it was started.
class GvTicker {
public:
    using Tick = std::function<void(qint64 elapsedUs)>;
    virtual ~GvTicker() = default;
    virtual void setCallback(Tick tick) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using GvTickerFactory = std::function<std::unique_ptr<GvTicker>()>;

// A ticker on a precise 16-ms timer, elapsed time from a monotonic clock.
std::unique_ptr<GvTicker> gvTimerTicker();
