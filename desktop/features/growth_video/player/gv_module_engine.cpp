/*
 * Adapts a media module player to the GvMediaEngine interface. Construction resolves a playable
 * source and creates the player, initialize() hands it that source, and the player's hooks report
 * back. Commands run at once, but their completions are queued on a context object, so a caller
 * hears back only after its call has returned. Initialization and seeking each hold one pending
 * completion in State, ended by a hook or, for a seek, also by a cap timer. dispose() drops the
 * completions, the context and the player.
 */
#include "desktop/features/growth_video/player/gv_module_engine.h"

#include "desktop/app/system/media_engine.h"
#include "shared/core/gv4/player/gv_media_cache.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QObject>
#include <QTimer>

#include <stdexcept>

std::optional<QUrl> gvEngineSource(const GvMediaRef &ref, const std::optional<QString> &cacheDir)
{
    // A local path decides alone: if it is refused, the address is not tried instead.
    if (ref.localPath) {
        if (!cacheDir || cacheDir->isEmpty())
            return std::nullopt;
        // Compared after resolving links and "..", so no path leads out of the folder.
        const QString dir = QFileInfo(*cacheDir).canonicalFilePath();
        // The canonical path is empty for a file that does not exist, so a missing file is refused
        // too. The added slash keeps a sibling folder out: "/cache2/a" does not start with
        // "/cache/".
        const QString file = QFileInfo(*ref.localPath).canonicalFilePath();
        if (dir.isEmpty() || file.isEmpty() || !file.startsWith(dir + u'/'))
            return std::nullopt;
        return QUrl::fromLocalFile(file);
    }
    if (!gvIsWebAddress(ref.url))
        return std::nullopt;
    return QUrl(ref.url);
}

struct GvModuleEngine::State {
    QUrl source;
    bool video = false;
    std::unique_ptr<MediaModulePlayer> player;
    // Owns every queued completion and the seek cap: gone with `dispose`, so nothing is called after.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    Done initDone;
    Done seekDone;
    QTimer seekCap;
    QImage frame;
    bool disposed = false;

    void later(std::function<void()> f)
    {
        QTimer::singleShot(0, context.get(), std::move(f));
    }
    void finishInit(const QString &error)
    {
        // Emptied before use, so a second loaded or failed report finds nothing and the caller is
        // told once.
        if (Done d = std::exchange(initDone, {}))
            later([d, error] { d(error); });
    }
    // Pictures that arrive while no seek is pending pass through here without effect.
    void landSeek()
    {
        seekCap.stop();
        if (Done d = std::exchange(seekDone, {}))
            d(QString());
    }
};

GvModuleEngine::GvModuleEngine(const GvMediaRef &ref, const std::optional<QString> &cacheDir)
    : m_state(std::make_shared<State>())
{
    const std::optional<QUrl> source = gvEngineSource(ref, cacheDir);
    if (!source)
        throw std::runtime_error("不播放这个来源");
    State *s = m_state.get();
    s->source = *source;
    s->video = ref.kind == u"video";
    s->seekCap.setSingleShot(true);
    s->seekCap.setInterval(kSeekCapMs);
    QObject::connect(&s->seekCap, &QTimer::timeout, s->context.get(), [s] { s->landSeek(); });
    MediaPlayerHooks hooks;
    hooks.loaded = [s](bool ok) {
        // A stopped player shows no picture and lands no seek: paused, it shows where it stands.
        if (ok && s->initDone)
            s->player->pause();
        s->finishInit(ok ? QString() : QStringLiteral("媒体无法读取"));
    };
    hooks.failed = [s](const QString &error) {
        // A seek pending at a failure is also ended, and its caller gets an empty error.
        s->finishInit(error.isEmpty() ? QStringLiteral("媒体无法播放") : error);
        s->landSeek();
    };
    hooks.frame = [s](const QImage &image) {
        s->frame = image;
        s->landSeek();
    };
    hooks.changed = [s] {
        // Sound delivers no pictures, so a change report lands its seek.
        if (!s->video)
            s->landSeek();
    };
    s->player = mediaengine::createPlayer(s->video, std::move(hooks));
    if (!s->player)
        throw std::runtime_error(mediaengine::loadError().toStdString());
}

GvModuleEngine::~GvModuleEngine()
{
    dispose();
}

void GvModuleEngine::initialize(Done done)
{
    if (m_state->disposed)
        return;
    m_state->initDone = std::move(done);
    m_state->player->setSource(m_state->source);
}

qint64 GvModuleEngine::durationMs() const
{
    // After dispose() there is no player and the length is 0; a negative length also reads as 0.
    return m_state->player ? std::max<qint64>(m_state->player->duration(), 0) : 0;
}

QSize GvModuleEngine::naturalSize() const
{
    return m_state->player ? m_state->player->videoSize() : QSize();
}

void GvModuleEngine::seekTo(qint64 ms, Done done)
{
    State *s = m_state.get();
    if (s->disposed)
        return;
    // A newer seek takes over the one in flight, which is told it landed.
    if (Done earlier = std::exchange(s->seekDone, {}))
        s->later([earlier] { earlier(QString()); });
    // Stored before setPosition(), so a picture delivered within that call can already land this
    // seek.
    s->seekDone = [s, done = std::move(done)](const QString &error) {
        if (done)
            s->later([done, error] { done(error); });
    };
    s->player->setPosition(std::max<qint64>(ms, 0));
    // Starting again restarts the cap, so the newest seek gets its full 300 ms.
    s->seekCap.start();
}

namespace {

template <typename F>
void runThen(GvModuleEngine::Done done, const std::function<void(std::function<void()>)> &later, F command)
{
    // The completion says that the command was issued, not that its effect has shown, and carries
    // no error. After dispose() the callers below skip both command and completion.
    command();
    if (done)
        later([done = std::move(done)] { done(QString()); });
}

} // namespace

void GvModuleEngine::play(Done done)
{
    State *s = m_state.get();
    if (!s->disposed)
        runThen(std::move(done), [s](auto f) { s->later(std::move(f)); }, [s] { s->player->play(); });
}

void GvModuleEngine::pause(Done done)
{
    State *s = m_state.get();
    if (!s->disposed)
        runThen(std::move(done), [s](auto f) { s->later(std::move(f)); }, [s] { s->player->pause(); });
}

void GvModuleEngine::setVolume(double volume, Done done)
{
    State *s = m_state.get();
    if (!s->disposed)
        runThen(std::move(done), [s](auto f) { s->later(std::move(f)); },
                [s, volume] { s->player->setVolume(float(std::clamp(volume, 0.0, 1.0))); });
}

void GvModuleEngine::setPlaybackSpeed(double rate, Done done)
{
    State *s = m_state.get();
    if (!s->disposed)
        runThen(std::move(done), [s](auto f) { s->later(std::move(f)); }, [s, rate] { s->player->setPlaybackRate(rate); });
}

void GvModuleEngine::setLooping(bool on, Done done)
{
    State *s = m_state.get();
    if (!s->disposed)
        runThen(std::move(done), [s](auto f) { s->later(std::move(f)); }, [s, on] { s->player->setLooping(on); });
}

void GvModuleEngine::position(PositionDone done)
{
    State *s = m_state.get();
    if (s->disposed || !done)
        return;
    // Read now and delivered on the next turn, so the value can be slightly behind by then.
    const qint64 at = s->player->position();
    s->later([done = std::move(done), at] { done(at, QString()); });
}

void GvModuleEngine::dispose()
{
    State *s = m_state.get();
    if (s->disposed)
        return;
    // The flag and the emptied completions come before the player's end, so a hook or call that
    // runs during the teardown finds nothing to complete.
    s->disposed = true;
    s->initDone = {};
    s->seekDone = {};
    s->seekCap.stop();
    s->context.reset(); // queued completions go with it
    s->player.reset();
}

QImage GvModuleEngine::frame() const
{
    // The last picture stays readable after dispose(), which does not clear it.
    return m_state->frame;
}

GvEngineFactory gvModuleEngines(QPointer<GvMediaCache> cache)
{
    // The folder is looked up for each engine. Once the cache object is gone, local files are
    // refused by an exception while web addresses still play.
    return [cache](const GvMediaRef &ref) -> std::unique_ptr<GvMediaEngine> {
        return std::make_unique<GvModuleEngine>(ref, cache ? cache->dirPath() : std::nullopt);
    };
}
