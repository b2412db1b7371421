#pragma once
// Sound and video, in a module of its own that the program loads the first time
// something plays: until then no library of Qt Multimedia (nor the sound server's
// and the codecs' that it pulls in) is mapped, which kept a dozen libraries off
// the start. The program reaches the module only through the abstract classes
// below; the module links Qt alone and tells the program what happens only
// through the hooks it is handed.
//
// Where the module is looked for, first to last: the file named by
// MEWSTEAD_MEDIA_MODULE, the module beside the executable, the module of the
// build that made the program.

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

// What a player tells its owner. Every hook may be empty; all are called on the
// thread the player was made on. The player's calls return at once (the module opens
// and plays the media on a thread of its own): its readings are what it was last told,
// and a call's effect is read at once, before the media has carried it out.
struct MediaPlayerHooks {
    // The position, the length, the buffered part or playing/paused changed.
    std::function<void()> changed;
    // The media can be played (true) or cannot be read at all (false).
    std::function<void(bool ready)> loaded;
    std::function<void(const QString &error)> failed;
    // Each new picture of a video.
    std::function<void(const QImage &frame)> frame;
};

class MediaModulePlayer {
public:
    virtual ~MediaModulePlayer() = default;
    virtual void setSource(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0; // 0 while unknown
    // How far from the start the media is buffered, in ms; 0 while the engine does not say.
    virtual qint64 bufferedTo() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(float volume) = 0; // 0..1
    virtual void setLooping(bool on) = 0;
    virtual void setPlaybackRate(double rate) = 0; // 1 is normal speed
    // The video's picture size once known (from the media's facts, else the first picture); empty before.
    virtual QSize videoSize() const = 0;
    // False when the machine had no sound device as the player was made: it then plays muted.
    virtual bool hasSound() const = 0;
};

class MediaEngineModule {
public:
    virtual ~MediaEngineModule() = default;
    // A player with a sound output, or muted without a sound device; with `video`, its pictures
    // go to `hooks.frame`.
    virtual std::unique_ptr<MediaModulePlayer> createPlayer(bool video, MediaPlayerHooks hooks) = 0;
};

#define MEWSTEAD_MEDIA_ENGINE_IID "org.mewstead.MediaEngineModule/5"
Q_DECLARE_INTERFACE(MediaEngineModule, MEWSTEAD_MEDIA_ENGINE_IID)

namespace mediaengine {

// The module, loaded on the first call; nullptr when it cannot be loaded (the
// next call tries again), with the reason in `loadError()`.
MediaEngineModule *module();
// True once the module has been loaded; never loads it.
bool loaded();
QString loadError();
QString modulePath();

// The one road to a player: the module's, or nullptr when the module cannot be loaded.
// Without a sound device the player plays muted, and the first such player of the run
// is told to the soundless notice.
std::unique_ptr<MediaModulePlayer> createPlayer(bool video, MediaPlayerHooks hooks);
// Where that note goes (the program shows it as a toast); without one it is logged.
void setSoundlessNotice(std::function<void(const QString &note)> notice);
QString soundlessNote();

} // namespace mediaengine
