#pragma once
// A small button that previews one audio address (a voice-over, a music track):
// the first press loads it, later presses play and stop, and only one preview in
// the whole program plays at a time. A load failure shows "音频加载失败" and
// leaves the button idle, so the next press tries again. Only http(s) addresses
// with a host are played; any other fails as a load does.
//
// The sound goes through `AudioPlayer`, a small interface over Qt Multimedia;
// tests install a fake factory and need no sound device.

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace kit {
class Box;
}
class Interactive;

struct AudioPlayerValue {
    qint64 position = 0; // ms
    qint64 duration = 0; // ms; 0 while unknown
    bool playing = false;
};

class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Completes when the media is ready; throws when it cannot be loaded.
    virtual QCoro::Task<> initialize() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual AudioPlayerValue value() const = 0;

Q_SIGNALS:
    void changed();
};

using AudioPlayerFactory = std::function<std::unique_ptr<AudioPlayer>(const QUrl &url)>;

// The Qt Multimedia player behind the previews.
std::unique_ptr<AudioPlayer> makeMediaAudioPlayer(const QUrl &url);

class AudioPreviewButton : public QWidget {
    Q_OBJECT
public:
    enum class State { idle, loading, paused, playing };

    AudioPreviewButton(QString url, std::optional<QString> label = std::nullopt, QWidget *parent = nullptr);
    ~AudioPreviewButton() override;

    State state() const;
    bool loading() const { return m_loading; }
    bool playing() const;
    AudioPlayer *player() const { return m_player.get(); }
    // The press: play, stop, or load first.
    void toggle();

    // The button that last started playing, if it is still there.
    static AudioPreviewButton *activePreview();
    // Tests put a fake player here; none restores the real one.
    static void setPlayerFactory(AudioPlayerFactory factory);

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<> runToggle();
    void stopByOther();
    void onPlayerChanged();
    void rebuild();

    QString m_url;
    std::optional<QString> m_label;
    std::unique_ptr<AudioPlayer> m_player;
    bool m_loading = false;
    QWidget *m_content = nullptr;
};
