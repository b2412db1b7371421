// The program's sound and video module (see desktop/app/system/media_engine.h): Qt
// Multimedia's player behind the abstract player the program knows.

#include "desktop/app/system/media_engine.h"

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QObject>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

class Player : public MediaModulePlayer {
public:
    Player(bool video, MediaPlayerHooks hooks) : m_hooks(std::move(hooks))
    {
        m_player.setAudioOutput(&m_output);
        const auto changed = [this] {
            if (m_hooks.changed)
                m_hooks.changed();
        };
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::bufferProgressChanged, &m_player, changed);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus s) {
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

    void setSource(const QUrl &url) override { m_player.setSource(url); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void setPosition(qint64 ms) override { m_player.setPosition(ms); }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    qint64 bufferedTo() const override
    {
        const QMediaTimeRange buffered = m_player.bufferedTimeRange();
        return buffered.isEmpty() ? 0 : buffered.latestTime();
    }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    void setVolume(float volume) override { m_output.setVolume(volume); }
    void setLooping(bool on) override { m_player.setLoops(on ? QMediaPlayer::Infinite : 1); }
    void setPlaybackRate(double rate) override { m_player.setPlaybackRate(rate); }
    QSize videoSize() const override
    {
        const QSize known = m_player.metaData().value(QMediaMetaData::Resolution).toSize();
        return known.isValid() && !known.isEmpty() ? known : m_sink.videoSize();
    }

private:
    MediaPlayerHooks m_hooks;
    // The output and the sink outlive the player that draws on them.
    QAudioOutput m_output;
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
        return std::make_unique<Player>(video, std::move(hooks));
    }
};

#include "media_engine_module.moc"
