#pragma once
// One opened media file as the review player sees it: a clip, the music or the
// voice track. `ModuleMediaHandle` plays it through the program's media module
// (Qt Multimedia); tests hand the player handles of their own.

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class MediaHandle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaHandle() override = default;

    virtual qint64 position() const = 0; // ms
    virtual qint64 duration() const = 0; // ms; 0 while unknown
    virtual bool ready() const = 0;
    // Width over height of the picture (9:16 until known).
    virtual double aspect() const { return 9.0 / 16.0; }
    // Completes once the player reports the new position, or after a short time-out.
    virtual QCoro::Task<> seekTo(qint64 ms) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual QCoro::Task<> setVolume(double volume) = 0;
    virtual void setLooping(bool on) = 0;
    // The latest picture of a video (null for sound, or before the first picture).
    virtual QImage frame() const { return {}; }
    // Stops and lets go of the player; nothing is told afterwards.
    virtual void dispose() = 0;

Q_SIGNALS:
    // A new picture, a new position, or playing/paused changed.
    void changed();
};
using MediaHandlePtr = std::shared_ptr<MediaHandle>;
// Opens an address; nothing when it cannot be played.
using MediaOpener = std::function<QCoro::Task<MediaHandlePtr>(QString url)>;

// The program's opener: only "http" addresses; nothing when the module cannot be
// loaded or the media does not become ready within `readyTimeoutMs`.
QCoro::Task<MediaHandlePtr> openNetworkMedia(QString url);
// The same for any address the player can read (a local file in the smoke test).
QCoro::Task<MediaHandlePtr> openMediaAt(QString url, int readyTimeoutMs = 20000);
