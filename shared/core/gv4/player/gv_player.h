#pragma once
// The editor's preview player: a playhead on a millisecond clock that an
// injected frame ticker drives, the transport (play, pause, seek, scrub), and
// pools of playback engines ("slots") kept on that playhead: at most three for
// the video segments at or just ahead of it, three for voice lines and one for
// the music. It draws nothing: views ask it what is on screen (`describe`,
// `layersOf`, `globalLayers`, `sizeOf`, `shownSourceOf`, `videoFor`) and repaint
// on `changed`.
//
// Every drive step only compares numbers and short signatures and sends an
// engine command when something changed. Engines complete later; each
// continuation first checks that neither the slot was released nor the player
// disposed, so late answers after `update`, eviction or `dispose` change nothing.
// No engine failure is raised: it is logged and the player goes on; video that
// never becomes ready holds the playhead for at most 4000 ms.

#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/gv4/player/gv_frame.h"
#include "shared/core/gv4/player/gv_media_cache.h"
#include "shared/core/gv4/player/gv_media_engine.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class GvMediaSource;

enum class GvLifecycle { Resumed, Inactive, Hidden, Paused, Detached };

// One engine and the bookkeeping that lets the drive loop command it without flooding it.
struct GvPlayerSlot {
    QString key;
    GvMediaRef ref;
    std::unique_ptr<GvMediaEngine> engine;
    bool ready = false;
    bool failed = false;
    bool released = false;
    bool playing = false;
    bool starting = false;
    bool seeking = false;
    std::optional<qint64> pendingSeek;
    std::function<void()> then;
    std::optional<qint64> parkedAt;
    bool hasFrame = false;
    double rate = 1;
    double baseSpeed = 1;
    double driftRate = 1;
    double volume = -1;
    std::optional<bool> looping;
    QString sig;
    double lastUsed = -1e9;
    double lastSeekAt = -1e9;
    double lastDriftCheck = -1e9;
    double settleUntil = -1e9;
};

class GvPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kVideoAhead = 1500;
    static constexpr qint64 kVoiceAhead = 3000;
    static constexpr int kMaxVideo = 3;
    static constexpr int kMaxVoice = 3;
    static constexpr double kHoldMs = 4000;
    static constexpr double kScrubFocusMs = 120;
    static constexpr double kScrubSeekGapMs = 80;
    static constexpr double kDriftEveryMs = 500;
    static constexpr double kBgmDriftEveryMs = 1000;
    static constexpr double kSettleMs = 1000;

    // `source` must outlive the player (the edit session owns both); an empty `tickers` gives
    // `gvTimerTicker`.
    GvPlayer(GvLayerPlan plan, GvMediaSource *source, GvTimeline timeline, GvEngineFactory engines,
             GvTickerFactory tickers = {}, QObject *parent = nullptr);
    ~GvPlayer() override;

    qint64 ms() const { return m_ms; }
    bool playing() const { return m_playingValue; }
    bool waiting() const { return m_waiting; }
    bool isPlaying() const { return m_isPlaying; }
    bool isScrubbing() const { return m_isScrubbing; }
    bool isDisposed() const { return m_disposed; }
    double pos() const { return m_pos; }
    double clock() const { return m_clock; }
    const GvTimeline &timeline() const { return m_timeline; }

    void play();
    void pause();
    void toggle();
    void seek(qint64 ms);
    void scrubStart();
    void scrubUpdate(qint64 ms);
    void scrubEnd();
    void update(GvTimeline timeline, GvLayerPlan plan);
    void lifecycleChanged(GvLifecycle state);
    void dispose();

    std::optional<qint64> durationOf(const QString &asset) const;
    GvFrameDesc describe(qint64 t) const;
    QList<GvLayer> layersOf(const QString &segId) const { return m_index.of(segId); }
    const QList<GvLayer> &globalLayers() const { return m_index.globals(); }
    std::optional<QSizeF> sizeOf(const QString &asset) const;
    void reportImageSize(const QString &asset, QSizeF size);
    // Where a video segment's paused engine stands, when known.
    std::optional<qint64> shownSourceOf(const QString &segId) const;
    // The engine of a video segment once it has shown a frame; else null.
    GvMediaEngine *videoFor(const QString &segId) const;

    // For tests and diagnostics: the keys of the live slots, in pool order.
    QStringList videoSlotKeys() const;
    QStringList voiceSlotKeys() const;
    bool hasMusicSlot() const { return bool(m_bgmSlot); }
    const GvPlayerSlot *videoSlot(const QString &segId) const;

Q_SIGNALS:
    void changed();
    void msChanged(qint64 ms);
    void playingChanged(bool playing);
    void waitingChanged(bool waiting);

private:
    using SlotPtr = std::shared_ptr<GvPlayerSlot>;
    using Pool = QList<std::pair<QString, SlotPtr>>;

    void notify();
    void onTick(qint64 elapsedUs);
    void advance();
    void reanchor();
    void setPos(double x);
    void setPlaying(bool on);
    void startTicker();
    void stopTicker();
    qint64 clampT(qint64 t) const;
    qint64 roundedPos() const;
    QStringList notReadyActive(qint64 t) const;
    void drive(bool force = false);
    void onMediaChanged();

    // Slots.
    SlotPtr create(const QString &key, const GvMediaRef &ref, bool learnSize);
    void seekSlot(const SlotPtr &slot, qint64 ms, std::function<void()> then = {}, bool throttle = false);
    void seekDone(const SlotPtr &slot, qint64 target);
    void startSlot(const SlotPtr &slot, qint64 ms, std::function<bool()> shouldPlay);
    void playSlot(const SlotPtr &slot);
    void pauseSlot(const SlotPtr &slot);
    void releaseSlot(const SlotPtr &slot);
    void setVolume(const SlotPtr &slot, double v);
    void applySpeed(const SlotPtr &slot);
    GvMediaEngine::Done quiet(const QString &what) const;

    // Video.
    void driveVideos(qint64 t, bool force);
    void driveVideoSlot(const SlotPtr &slot, const GvSegment &seg, qsizetype index, qint64 t, bool active, bool force);
    bool evictVideoSlots(const QStringList &wanted);
    bool segActiveNow(const QString &key) const;
    void checkVideoDrift(const SlotPtr &slot, const GvSegment &seg);

    // Audio.
    void syncBgmPlan();
    std::optional<qint64> bgmOffset(qint64 t) const;
    void driveBgm(qint64 t, bool force);
    void driveVoices(qint64 t, bool force);
    void checkAudioDrift(const SlotPtr &slot, std::function<std::optional<qint64>()> expectedNow, qint64 loopLength);
    bool audioMayRun() const;

    GvMediaSource *m_source;
    GvEngineFactory m_engines;
    GvTimeline m_timeline;
    GvLayerIndex m_index;
    std::unique_ptr<GvTicker> m_ticker;
    qint64 m_ms = 0;
    bool m_playingValue = false;
    bool m_waiting = false;
    double m_pos = 0;
    bool m_isPlaying = false;
    bool m_isScrubbing = false;
    bool m_disposed = false;
    double m_clock = 0;
    double m_lastElapsed = 0;
    double m_anchorPos = 0;
    std::optional<double> m_anchorClock;
    std::optional<double> m_waitStart;
    QSet<QString> m_givenUp;
    bool m_observing = false;
    std::optional<QString> m_scrubFocus;
    double m_scrubFocusSince = 0;
    Pool m_videoSlots;
    Pool m_voiceSlots;
    SlotPtr m_bgmSlot;
    std::optional<QString> m_bgmUrl;
    QHash<QString, QSizeF> m_videoSizes;
    QHash<QString, QSizeF> m_imageSizes;
    QMetaObject::Connection m_cacheLink;
    QMetaObject::Connection m_lifecycleLink;
};
