#pragma once
// The service's five-second low-resolution sample of the current settings, as
// the style drawer shows it: what to do while there is none, while it runs or
// after it failed, and the finished sample as a looping video in its frame.
// The view follows the editor's sample state whenever its owner calls `sync`
// (it never polls). It owns at most one player: a new address releases the old
// one first, and an opening that is no longer the current one stops silently.
// Only http(s) addresses are opened.

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class GrowthEditor;
class QLabel;
class QVBoxLayout;

class GvSamplePlayer {
public:
    virtual ~GvSamplePlayer() = default;
    // Opens and prepares the address; throws when it cannot be played.
    virtual QCoro::Task<> open(QUrl url) = 0;
    virtual void setLooping(bool on) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isPlaying() const = 0;
    virtual std::optional<double> aspectRatio() const = 0;
    virtual QImage frame() const = 0;
    // Called for every new picture.
    std::function<void()> onFrame;
};
using GvSamplePlayerFactory = std::function<std::unique_ptr<GvSamplePlayer>()>;
// The program's player (the media module's, as the media area's player).
std::unique_ptr<GvSamplePlayer> makeGvSamplePlayer();

class GrowthSampleView : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        GrowthEditor *editor = nullptr;
        double width = 280;
        std::function<void()> onStart;
        std::function<void()> onBack;
        bool starting = false;
        GvSamplePlayerFactory players; // the program's when empty
    };
    explicit GrowthSampleView(Fields fields, QWidget *parent = nullptr);
    ~GrowthSampleView() override;

    // The owner rebuilt: follow the editor's sample again.
    void sync(bool starting);
    // Main and secondary lines of the panel on show; empty while the video plays.
    QString stateText() const;
    bool showsVideo() const;
    const QUrl &address() const { return m_address; }
    GvSamplePlayer *player() const { return m_player.get(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QCoro::Task<> _open(QUrl url);
    void rebuild();

    Fields m_f;
    std::unique_ptr<GvSamplePlayer> m_player;
    QUrl m_address;
    bool m_failed = false;
    quint64 m_openSerial = 0;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QString m_state;
    class VideoBox *m_video = nullptr;
};
