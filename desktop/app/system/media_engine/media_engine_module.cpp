// The program's sound and video module (see desktop/app/system/media_engine.h): Qt
// Multimedia's player behind the abstract player the program knows.

#include "desktop/app/system/media_engine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QObject>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <optional>

namespace {

class Player : public MediaModulePlayer {
public:
    // Without a sound device the player gets no output and plays muted: Qt's FFmpeg backend
    // opens a sink on the null device for an output and its audio thread then ends the process.
    Player(bool video, bool sound, MediaPlayerHooks hooks) : m_hooks(std::move(hooks)), m_video(video)
    {
        if (sound) {
            m_output.emplace();
            m_player.setAudioOutput(&*m_output);
        }
        const auto changed = [this] { tell(); };
        m_tick.setInterval(50);
        QObject::connect(&m_tick, &QTimer::timeout, &m_player, [this] {
            const qint64 d = m_player.duration();
            if (m_running && !m_loop && d > 0 && clockNow() >= d) {
                m_clockAt = d;
                m_running = false;
                m_tick.stop();
            }
            tell();
        });
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::bufferProgressChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus s) {
            if ((s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia) && !m_output && m_wantPlay)
                startPlaying();
            if (!m_hooks.loaded)
                return;
            if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia)
                m_hooks.loaded(true);
            else if (s == QMediaPlayer::InvalidMedia)
                m_hooks.loaded(false);
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error, const QString &text) {
                             if (m_hooks.failed)
                                 m_hooks.failed(text);
                         });
        if (video) {
            m_player.setVideoSink(&m_sink);
            QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame &f) {
                if (m_hooks.frame)
                    m_hooks.frame(f.toImage());
            });
        }
    }
    ~Player() override
    {
        // Nothing is told once the owner lets go.
        m_hooks = {};
        m_player.stop();
    }

    void setSource(const QUrl &url) override
    {
        m_running = false;
        m_tick.stop();
        m_clockAt = 0;
        m_player.setSource(url);
    }
    void play() override
    {
        if (m_output) {
            m_player.play();
            return;
        }
        // Muted, the player decides how to keep time once it knows whether the media has pictures.
        m_wantPlay = true;
        if (loadedMedia())
            startPlaying();
    }
    void pause() override
    {
        m_wantPlay = false;
        if (ownClock()) {
            if (m_running) {
                m_clockAt = clockNow();
                m_running = false;
                m_tick.stop();
                tell();
            }
            return;
        }
        m_player.pause();
    }
    void stop() override
    {
        m_wantPlay = false;
        m_running = false;
        m_tick.stop();
        m_clockAt = 0;
        m_player.stop();
    }
    void setPosition(qint64 ms) override
    {
        if (!ownClock()) {
            m_player.setPosition(ms);
            return;
        }
        const qint64 d = m_player.duration();
        m_clockAt = std::clamp<qint64>(ms, 0, d > 0 ? d : std::max<qint64>(ms, 0));
        m_clock.restart();
        tell();
    }
    qint64 position() const override { return ownClock() ? clockNow() : m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    qint64 bufferedTo() const override
    {
        const QMediaTimeRange buffered = m_player.bufferedTimeRange();
        return buffered.isEmpty() ? 0 : buffered.latestTime();
    }
    bool isPlaying() const override
    {
        return ownClock() ? m_running : m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    void setVolume(float volume) override
    {
        if (m_output)
            m_output->setVolume(volume);
    }
    void setLooping(bool on) override
    {
        m_loop = on;
        m_player.setLoops(on ? QMediaPlayer::Infinite : 1);
    }
    void setPlaybackRate(double rate) override
    {
        if (m_running) {
            m_clockAt = clockNow();
            m_clock.restart();
        }
        m_rate = rate > 0 ? rate : 1;
        m_player.setPlaybackRate(rate);
    }
    QSize videoSize() const override
    {
        const QSize known = m_player.metaData().value(QMediaMetaData::Resolution).toSize();
        return known.isValid() && !known.isEmpty() ? known : m_sink.videoSize();
    }
    bool hasSound() const override { return m_output.has_value(); }

private:
    void tell()
    {
        if (m_hooks.changed)
            m_hooks.changed();
    }
    bool loadedMedia() const
    {
        const QMediaPlayer::MediaStatus s = m_player.mediaStatus();
        return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::BufferingMedia ||
               s == QMediaPlayer::StalledMedia || s == QMediaPlayer::EndOfMedia;
    }
    // Muted media with no pictures shown has no clock in Qt's FFmpeg backend (it keeps time by the
    // sound, else by the pictures), so its position would stand still: the player keeps the time.
    bool ownClock() const { return !m_output && loadedMedia() && !(m_video && m_player.hasVideo()); }
    qint64 clockNow() const
    {
        if (!m_running)
            return m_clockAt;
        qint64 t = m_clockAt + qint64(double(m_clock.elapsed()) * m_rate);
        const qint64 d = m_player.duration();
        if (d > 0 && t >= d)
            t = m_loop ? t % d : d;
        return t;
    }
    void startPlaying()
    {
        if (!ownClock()) {
            m_player.play();
            return;
        }
        if (m_running)
            return;
        const qint64 d = m_player.duration();
        if (d > 0 && m_clockAt >= d)
            m_clockAt = 0; // played to the end: from the start again
        m_clock.start();
        m_running = true;
        m_tick.start();
        tell();
    }

    MediaPlayerHooks m_hooks;
    bool m_video = false;
    // The muted player's own time: where it stood when last started or moved, and since when.
    bool m_wantPlay = false;
    bool m_running = false;
    bool m_loop = false;
    double m_rate = 1;
    qint64 m_clockAt = 0;
    QElapsedTimer m_clock;
    QTimer m_tick;
    // The output and the sink outlive the player that draws on them.
    std::optional<QAudioOutput> m_output;
    QVideoSink m_sink;
    QMediaPlayer m_player;
};

} // namespace

class MediaEngine : public QObject, public MediaEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MEWSTEAD_MEDIA_ENGINE_IID)
    Q_INTERFACES(MediaEngineModule)
public:
    std::unique_ptr<MediaModulePlayer> createPlayer(bool video, MediaPlayerHooks hooks) override
    {
        // Asked for each player: a device plugged in later is used from the next player on.
        const bool sound = !QMediaDevices::defaultAudioOutput().isNull();
        return std::make_unique<Player>(video, sound, std::move(hooks));
    }
};

#include "media_engine_module.moc"
