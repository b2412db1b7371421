#pragma once
// The preview player's playback engine over the program's media module
// (app/system/media_engine.h): one module player per engine, its commands
// completed on the next turn of the event loop, a seek completed at the next
// picture (the next position report for sound) or after a short cap. Plays
// only http(s) addresses and files inside the media cache's folder.

#include "shared/core/gv4/player/gv_media_engine.h"

#include <QPointer>
#include <QUrl>

#include <optional>

class GvMediaCache;

// Where the engine of `ref` plays from: its cached file when that lies inside `cacheDir`, else
// its address when it is http(s); none otherwise.
std::optional<QUrl> gvEngineSource(const GvMediaRef &ref, const std::optional<QString> &cacheDir);

class GvModuleEngine : public GvMediaEngine {
public:
    static constexpr int kSeekCapMs = 300;

    // Throws when the media module cannot be loaded or the source is not one that is played.
    GvModuleEngine(const GvMediaRef &ref, const std::optional<QString> &cacheDir);
    ~GvModuleEngine() override;

    void initialize(Done done) override;
    qint64 durationMs() const override;
    QSize naturalSize() const override;
    void seekTo(qint64 ms, Done done) override;
    void play(Done done) override;
    void pause(Done done) override;
    void setVolume(double volume, Done done) override;
    void setPlaybackSpeed(double rate, Done done) override;
    void setLooping(bool on, Done done) override;
    void position(PositionDone done) override;
    void dispose() override;
    QImage frame() const override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The program's engine factory: engines over the media module, local files only from `cache`'s folder.
GvEngineFactory gvModuleEngines(QPointer<GvMediaCache> cache);
