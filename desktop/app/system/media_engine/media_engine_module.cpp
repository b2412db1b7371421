// The program's sound and video module (see desktop/app/system/media_engine.h): Qt
// Multimedia's player behind the abstract player the program knows. The players live on a
// thread of their own; the program's side hands its calls over and reads the latest news.

#include "desktop/app/system/media_engine.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace {

// What a player is and does, on the media thread. It tells its owner through its hooks.
class Engine {
public:
    // Without a sound device the player gets no output and plays muted: Qt's FFmpeg backend
    // opens a sink on the null device for an output and its audio thread then ends the process.
    Engine(bool video, bool sound, MediaPlayerHooks hooks) : m_hooks(std::move(hooks)), m_video(video)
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
            // The picture is made here, off the window's thread.
            QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame &f) {
                if (m_hooks.frame)
                    m_hooks.frame(f.toImage());
            });
        }
    }
    ~Engine()
    {
        m_hooks = {};
        m_player.stop();
    }

    void setSource(const QUrl &url)
    {
        m_running = false;
        m_tick.stop();
        m_clockAt = 0;
        m_player.setSource(url);
    }
    void play()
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
    void pause()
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
    void stop()
    {
        m_wantPlay = false;
        m_running = false;
        m_tick.stop();
        m_clockAt = 0;
        m_player.stop();
    }
    void setPosition(qint64 ms)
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
    qint64 position() const { return ownClock() ? clockNow() : m_player.position(); }
    qint64 duration() const { return m_player.duration(); }
    qint64 bufferedTo() const
    {
        const QMediaTimeRange buffered = m_player.bufferedTimeRange();
        return buffered.isEmpty() ? 0 : buffered.latestTime();
    }
    bool isPlaying() const
    {
        return ownClock() ? m_running : m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    void setVolume(float volume)
    {
        if (m_output)
            m_output->setVolume(volume);
    }
    void setLooping(bool on)
    {
        m_loop = on;
        m_player.setLoops(on ? QMediaPlayer::Infinite : 1);
    }
    void setPlaybackRate(double rate)
    {
        if (m_running) {
            m_clockAt = clockNow();
            m_clock.restart();
        }
        m_rate = rate > 0 ? rate : 1;
        m_player.setPlaybackRate(rate);
    }
    QSize videoSize() const
    {
        const QSize known = m_player.metaData().value(QMediaMetaData::Resolution).toSize();
        return known.isValid() && !known.isEmpty() ? known : m_sink.videoSize();
    }
    // Tells the owner where it stands now.
    void tell()
    {
        if (m_hooks.changed)
            m_hooks.changed();
    }

private:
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

// The thread every player of the module lives on. Qt's FFmpeg backend opens a medium inside
// `setSource`, on the calling thread: on the window's thread the window stood still while a slow
// or unreachable host was connected to and the medium probed. Made with the first player; at the
// application's end the players still there are let go and the thread ends.
class MediaThread {
public:
    // Runs `work` on the media thread, after what was handed over before; false (and nothing runs)
    // once the application has ended.
    static bool run(std::function<void()> work)
    {
        MediaThread &t = the();
        QMutexLocker lock(&t.m_mutex);
        if (t.m_ended)
            return false;
        if (!t.m_thread) {
            t.m_thread = new QThread;
            t.m_thread->setObjectName(QStringLiteral("media"));
            t.m_receiver = new QObject;
            t.m_receiver->moveToThread(t.m_thread);
            t.m_thread->start();
            qAddPostRoutine(&MediaThread::end);
        }
        QMetaObject::invokeMethod(t.m_receiver, std::move(work), Qt::QueuedConnection);
        return true;
    }

    // The engines alive, on the media thread only; the end lets them go.
    static std::set<std::unique_ptr<Engine> *> &engines()
    {
        static std::set<std::unique_ptr<Engine> *> all;
        return all;
    }

private:
    static MediaThread &the()
    {
        static MediaThread t;
        return t;
    }
    static void end()
    {
        MediaThread &t = the();
        {
            QMutexLocker lock(&t.m_mutex);
            t.m_ended = true;
        }
        // The thread ends once it has let the engines go, after what was handed over before.
        QMetaObject::invokeMethod(t.m_receiver, [] {
            for (std::unique_ptr<Engine> *engine : engines())
                engine->reset();
            engines().clear();
            QThread::currentThread()->quit();
        }, Qt::QueuedConnection);
        // A medium still being opened holds the thread until its host answers: the process then
        // ends without waiting for it.
        if (t.m_thread->wait(QDeadlineTimer(2000))) {
            delete t.m_receiver;
            delete t.m_thread;
        }
        t.m_receiver = nullptr;
        t.m_thread = nullptr;
    }

    QMutex m_mutex;
    QThread *m_thread = nullptr;
    QObject *m_receiver = nullptr;
    bool m_ended = false;
};

// Where a player stands, as its owner reads it between the engine's news.
struct Standing {
    qint64 position = 0;
    qint64 duration = 0;
    qint64 buffered = 0;
    bool playing = false;
    QSize videoSize;
    // The owner's last call the engine had carried out when this was taken.
    quint64 call = 0;
};

// What the owner and the engine share: the engine itself (made, used and let go on the media
// thread), the way to the owner (on the owner's thread, null once the owner lets go) and the
// newest picture not yet handed over.
struct Link {
    std::unique_ptr<Engine> engine;
    quint64 callsDone = 0;
    QMutex mutex;
    QObject *owner = nullptr;
    QImage frame;
    bool framePending = false;

    Standing standing() const
    {
        Standing s;
        s.position = engine->position();
        s.duration = engine->duration();
        s.buffered = engine->bufferedTo();
        s.playing = engine->isPlaying();
        s.videoSize = engine->videoSize();
        s.call = callsDone;
        return s;
    }
    // Runs `f` on the owner's thread, unless the owner has let go by then.
    void toOwner(std::function<void()> f)
    {
        QMutexLocker lock(&mutex);
        if (owner)
            QMetaObject::invokeMethod(owner, std::move(f), Qt::QueuedConnection);
    }
};

// The player the program holds: it hands each call to the engine on the media thread and answers
// from the engine's latest news, so no call waits for the medium.
class Player : public MediaModulePlayer {
public:
    Player(bool video, bool sound, MediaPlayerHooks hooks)
        : m_hooks(std::move(hooks)), m_sound(sound), m_owner(std::make_unique<QObject>()),
          m_link(std::make_shared<Link>())
    {
        m_link->owner = m_owner.get();
        m_sinceNews.start();
        Link *link = m_link.get();
        MediaPlayerHooks engineHooks;
        engineHooks.changed = [this, link] {
            const Standing s = link->standing();
            link->toOwner([this, s] { hear(s, true); });
        };
        engineHooks.loaded = [this, link](bool ready) {
            const Standing s = link->standing();
            link->toOwner([this, s, ready] {
                hear(s, false);
                if (m_hooks.loaded)
                    m_hooks.loaded(ready);
            });
        };
        engineHooks.failed = [this, link](const QString &text) {
            link->toOwner([this, text] {
                if (m_hooks.failed)
                    m_hooks.failed(text);
            });
        };
        if (video) {
            // Pictures faster than the owner takes them are dropped for the newest.
            engineHooks.frame = [this, link](const QImage &frame) {
                {
                    QMutexLocker lock(&link->mutex);
                    link->frame = frame;
                    if (link->framePending)
                        return;
                    link->framePending = true;
                }
                const Standing s = link->standing();
                link->toOwner([this, link, s] {
                    QImage newest;
                    {
                        QMutexLocker lock(&link->mutex);
                        newest = std::move(link->frame);
                        link->frame = QImage();
                        link->framePending = false;
                    }
                    hear(s, false);
                    if (m_hooks.frame && !newest.isNull())
                        m_hooks.frame(newest);
                });
            };
        }
        std::shared_ptr<Link> kept = m_link;
        MediaThread::run([kept, video, sound, engineHooks] {
            kept->engine = std::make_unique<Engine>(video, sound, engineHooks);
            MediaThread::engines().insert(&kept->engine);
        });
    }
    ~Player() override
    {
        // Nothing is told once the owner lets go: what is on its way is dropped with the owner's object.
        m_hooks = {};
        {
            QMutexLocker lock(&m_link->mutex);
            m_link->owner = nullptr;
        }
        m_owner.reset();
        std::shared_ptr<Link> kept = m_link;
        MediaThread::run([kept] {
            MediaThread::engines().erase(&kept->engine);
            kept->engine.reset();
        });
    }

    void setSource(const QUrl &url) override
    {
        m_now.position = m_now.duration = m_now.buffered = 0;
        m_now.playing = false;
        call([url](Engine &e) { e.setSource(url); });
    }
    void play() override
    {
        m_now.playing = true;
        call([](Engine &e) { e.play(); });
    }
    void pause() override
    {
        m_now.position = position();
        m_now.playing = false;
        call([](Engine &e) { e.pause(); });
    }
    void stop() override
    {
        m_now.position = 0;
        m_now.playing = false;
        call([](Engine &e) { e.stop(); });
    }
    void setPosition(qint64 ms) override
    {
        m_now.position = std::clamp<qint64>(ms, 0, m_now.duration > 0 ? m_now.duration : std::max<qint64>(ms, 0));
        call([ms](Engine &e) { e.setPosition(ms); });
    }
    qint64 position() const override
    {
        // Before the medium is known (no length yet) it stands where it was set.
        if (!m_now.playing || m_now.duration <= 0)
            return m_now.position;
        // On from the last news at the playing rate, for a short while: a medium that stalls stands still.
        const qint64 since = std::min<qint64>(m_sinceNews.elapsed(), kRunOnMs);
        qint64 t = m_now.position + qint64(double(since) * m_rate);
        const qint64 d = m_now.duration;
        if (d > 0 && t >= d)
            t = m_loop ? t % d : d;
        return t;
    }
    qint64 duration() const override { return m_now.duration; }
    qint64 bufferedTo() const override { return m_now.buffered; }
    bool isPlaying() const override { return m_now.playing; }
    void setVolume(float volume) override
    {
        call([volume](Engine &e) { e.setVolume(volume); });
    }
    void setLooping(bool on) override
    {
        m_loop = on;
        call([on](Engine &e) { e.setLooping(on); });
    }
    void setPlaybackRate(double rate) override
    {
        m_now.position = position();
        m_rate = rate > 0 ? rate : 1;
        call([rate](Engine &e) { e.setPlaybackRate(rate); });
    }
    QSize videoSize() const override { return m_now.videoSize; }
    bool hasSound() const override { return m_sound; }

private:
    static constexpr qint64 kRunOnMs = 250;

    // Hands a call to the engine; the engine tells where it stands once it has carried it out.
    void call(std::function<void(Engine &)> f)
    {
        m_sinceNews.restart();
        const quint64 n = ++m_calls;
        std::shared_ptr<Link> kept = m_link;
        MediaThread::run([kept, n, f = std::move(f)] {
            if (!kept->engine)
                return;
            f(*kept->engine);
            kept->callsDone = n;
            kept->engine->tell();
        });
    }
    // The engine's news. News taken before the owner's last call was carried out is passed over
    // (it would undo what that call set); the news taken after it follows.
    void hear(const Standing &s, bool tell)
    {
        if (s.call < m_calls)
            return;
        m_now = s;
        m_sinceNews.restart();
        if (tell && m_hooks.changed)
            m_hooks.changed();
    }

    MediaPlayerHooks m_hooks;
    const bool m_sound;
    std::unique_ptr<QObject> m_owner;
    std::shared_ptr<Link> m_link;
    Standing m_now;
    // What the owner set: the engine keeps the same.
    bool m_loop = false;
    double m_rate = 1;
    QElapsedTimer m_sinceNews;
    quint64 m_calls = 0;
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
