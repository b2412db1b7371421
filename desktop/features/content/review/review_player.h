#pragma once
// The review player: plays a project's cut as the phone will show it, without
// rendering anything. The shots that have a clip stand on one "paper" axis (the
// shot list's time); each clip plays from its in-point for the shot's duration,
// with the music looping under it and the voice track (an uploaded voice-over or
// an AI voice preview) on top. The playhead is in paper milliseconds.
//
// It reads its document through an `EdlDocSource` and follows its changes,
// folded into one look 200 ms after the last: only a change of the clips on the
// axis or of the sound settings touches the players. Players open lazily (the
// first at boot, then the current and the next) and stay open until their shot
// leaves the axis or the controller is disposed. Every step that waits checks
// afterwards that the controller is not disposed and that no newer preparation
// began, so only the latest acts and nothing touches a released player.
//
// The opener, the voice synthesizer and the playhead driver are seams.

#include "desktop/features/content/review/media_handle.h"
#include "shared/domain/content/editing/edl_doc_source.h"
#include "shared/core/async/async.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct TtsShotLine {
    qint64 no = 0;
    qint64 durMs = 0;
    QString say;
};
struct TtsPreviewRequest {
    QString base;
    std::vector<TtsShotLine> lines;
    QString voice;
    double speed = 0;
};
struct TtsPreviewOutcome {
    QString url;
};
using TtsSynthesizer = std::function<QCoro::Task<TtsPreviewOutcome>(TtsPreviewRequest)>;
// POST <base>/api/tts/preview through the program's client.
QCoro::Task<TtsPreviewOutcome> defaultTtsSynthesizer(TtsPreviewRequest request);
// The body of that request: "shots" ({"no", "dur" in seconds, "say"}), "voice", and
// "speed" only when it is away from 0 by more than 0.01.
QByteArray ttsPreviewBody(const TtsPreviewRequest &request);

// Ticks while the cut plays.
class PlayheadDriver {
public:
    virtual ~PlayheadDriver() = default;
    virtual void start(std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual void dispose() = 0;
};
// A precise 16-ms timer.
std::unique_ptr<PlayheadDriver> tickerPlayheadDriver();

struct ReviewPlayerSeams {
    QString ttsBase;             // the web host; empty: the program's base address
    MediaOpener open;            // openNetworkMedia unless set
    TtsSynthesizer synth;        // defaultTtsSynthesizer unless set
    std::function<std::unique_ptr<PlayheadDriver>()> driver; // tickerPlayheadDriver unless set
    int changeDelayMs = 200;
};

struct PaperHit {
    int index = 0;
    qint64 offsetMs = 0;
};

class ReviewPlayerController : public QObject {
    Q_OBJECT
public:
    using ClipOf = std::function<std::optional<QJsonObject>(qint64 shotNo)>;

    ReviewPlayerController(ClipOf clipOf, std::unique_ptr<EdlDocSource> source, ReviewPlayerSeams seams = {},
                           QObject *parent = nullptr);
    ~ReviewPlayerController() override;

    const EdlDoc &doc() const { return m_source->doc(); }
    QList<qint64> axisShotNos() const;
    std::optional<qint64> currentShotNo() const;
    MediaHandlePtr currentHandle() const;
    int currentIndex() const { return m_current; }
    qint64 totalPaperMs() const;
    qint64 currentAssetMsIntoShot() const;
    qint64 paperStartMsOf(qint64 no) const;
    qint64 paperDurMsOf(qint64 no) const;
    std::optional<PaperHit> locate(qint64 ms) const;
    bool playing() const { return m_playing; }
    bool ended() const { return m_ended; }
    bool booted() const { return m_booted; }
    bool disposed() const { return m_disposed; }
    const std::optional<QString> &stageMessage() const { return m_stage; }
    const std::optional<QString> &voiceNote() const { return m_voiceNote; }
    qint64 effectiveMs() const { return m_eff; }
    qint64 position() const { return m_position; }
    int revision() const { return m_revision; }
    // The in-point of a shot in the document (0 when it has none).
    qint64 srcInOf(qint64 no) const;
    // What the last arming of the cut and of the voice start asked for (ms).
    qint64 lastCutMs() const { return m_lastCutMs; }
    qint64 lastVoiceStartMs() const { return m_lastVoiceStartMs; }
    bool voiceStartPending() const { return m_voiceStart.isActive(); }
    MediaHandlePtr voiceHandle() const { return m_voice; }
    MediaHandlePtr bgmHandle() const { return m_bgm; }
    // The TTS fingerprint of the document now.
    QString ttsFingerprint() const;

    QCoro::Task<> ensureBooted();
    QCoro::Task<> play();
    void pause();
    void togglePlay();
    QCoro::Task<> seekMs(qint64 ms);
    void seekShot(qint64 no);
    void nudgeMs(qint64 delta);
    QCoro::Task<> scrubAsset(qint64 no, qint64 clipMs);
    void dispose();

Q_SIGNALS:
    // After every change a view shows.
    void changed();
    void positionChanged(qint64 ms);
    // Every notification of the document (captions follow the text at once).
    void revisionChanged(int revision);

private:
    struct AxisEntry {
        qint64 no = 0;
        qint64 start = 0;
        qint64 dur = 0;
        QString url;
        qint64 srcIn = 0; // when the axis was built (the signature of the current shot)
    };
    void buildAxis();
    QString structureSig() const;
    QString audioSig() const;
    int indexOf(qint64 no) const;
    qint64 effectiveFor(int index, const MediaHandlePtr &h) const;
    QCoro::Task<> boot();
    QCoro::Task<MediaHandlePtr> openHandle(int index);
    // Lets go of the players of every clip but the one at `index` and the next.
    void keepHandlesNear(int index);
    QCoro::Task<MediaHandlePtr> openAndStore(qint64 no, QString url);
    QCoro::Task<> prepare(int index, qint64 offset, bool play);
    void armCut(qint64 ms);
    void advance(int index, bool play);
    void tick();
    void stopTransport();
    void setPlayhead(qint64 ms);
    void playheadFromPlayer();
    void alignVoice(qint64 playhead, bool playing);
    QCoro::Task<> rebuildAudio();
    void releaseVoice();
    void onSourceChanged();
    void evaluateChange();
    void askTts();
    QCoro::Task<> synthesize(QString base, QString fingerprint);
    void notify();
    QString ttsBase() const;

    ClipOf m_clipOf;
    std::unique_ptr<EdlDocSource> m_source;
    int m_listener = 0;
    ReviewPlayerSeams m_seams;
    std::unique_ptr<PlayheadDriver> m_driver;
    std::vector<AxisEntry> m_axis;
    QString m_structureSig, m_audioSig;
    std::map<qint64, MediaHandlePtr> m_handles;
    std::map<qint64, async::Shared<MediaHandlePtr>> m_opening;
    MediaHandlePtr m_bgm, m_voice;
    QString m_bgmUrl, m_voiceUrl;
    // The voice-over address whose opening gave nothing: kept through a change of mode, so it is
    // not tried again while the controller lives.
    QString m_voiceFailedUrl;
    int m_current = 0;
    bool m_playing = false, m_ended = false, m_booted = false, m_disposed = false;
    std::optional<async::Shared<void>> m_boot;
    std::optional<QString> m_stage, m_voiceNote;
    qint64 m_eff = 0;
    QTimer m_cut, m_voiceStart, m_change;
    int m_cutFrom = 0;
    qint64 m_lastCutMs = -1, m_lastVoiceStartMs = -1;
    int m_gen = 0;
    std::optional<std::pair<qint64, qint64>> m_pendingScrub;
    bool m_scrubbing = false;
    QString m_ttsDone, m_ttsRunning;
    qint64 m_position = 0;
    int m_revision = 0;
};
