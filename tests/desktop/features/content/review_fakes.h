#pragma once
// Scripted media for the review player's tests: handles whose length, readiness
// and seeks the test sets, an opener that hands them out (optionally held until
// the test lets it go), a driver that never ticks, and documents built in a line.

#include "desktop/features/content/review/review_player.h"
#include "shared/domain/content/editing/editor_controller.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QTimer>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace reviewfakes {

class FakeHandle : public MediaHandle {
public:
    qint64 pos = 0;
    qint64 len = 0;
    bool isReady = true;
    QList<qint64> seeks;
    double volume = -1;
    bool playingNow = false;
    bool looping = false;
    bool released = false;
    int seekDelayMs = 0;

    qint64 position() const override { return pos; }
    qint64 duration() const override { return len; }
    bool ready() const override { return isReady; }
    QCoro::Task<> seekTo(qint64 ms) override
    {
        seeks << ms;
        if (seekDelayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(seekDelayMs));
        pos = ms;
    }
    void play() override { playingNow = true; }
    void pause() override { playingNow = false; }
    QCoro::Task<> setVolume(double v) override
    {
        volume = v;
        co_return;
    }
    void setLooping(bool on) override { looping = on; }
    void dispose() override { released = true; }
};
using FakePtr = std::shared_ptr<FakeHandle>;

class FakeMedia {
public:
    QHash<QString, FakePtr> handles; // an address without a handle opens to nothing
    QStringList opened;
    bool hold = false;               // opens wait until release()
    std::shared_ptr<QPromise<void>> gate;

    FakePtr add(const QString &url, qint64 len)
    {
        auto h = std::make_shared<FakeHandle>();
        h->len = len;
        handles.insert(url, h);
        return h;
    }
    void release()
    {
        if (gate) {
            gate->finish();
            gate.reset();
        }
    }
    MediaOpener opener()
    {
        return [this](QString url) -> QCoro::Task<MediaHandlePtr> {
            opened << url;
            if (hold) {
                if (!gate) {
                    gate = std::make_shared<QPromise<void>>();
                    gate->start();
                }
                QFuture<void> f = gate->future();
                co_await f;
            }
            MediaHandlePtr h = handles.value(url);
            co_return h;
        };
    }
};

class IdleDriver : public PlayheadDriver {
public:
    void start(std::function<void()>) override {}
    void stop() override {}
    void dispose() override {}
};

struct ShotSpec {
    qint64 no;
    qint64 durMs;
    bool clip;
    QString say = {};
};

inline EdlDoc docOf(const QList<ShotSpec> &shots)
{
    EdlDoc d;
    for (const ShotSpec &s : shots) {
        EdlShot e;
        e.no = s.no;
        e.durMs = s.durMs;
        e.say = s.say;
        d.shots.push_back(std::move(e));
    }
    return d;
}

inline QString clipUrl(qint64 no)
{
    return QStringLiteral("http://clips.test/%1.mp4").arg(no);
}

// Shots listed with a clip have one at clipUrl(no); the set can change later.
struct Clips {
    std::shared_ptr<QSet<qint64>> with = std::make_shared<QSet<qint64>>();
    ReviewPlayerController::ClipOf lookup() const
    {
        auto w = with;
        return [w](qint64 no) -> std::optional<QJsonObject> {
            if (!w->contains(no))
                return std::nullopt;
            return QJsonObject{{QStringLiteral("raw_url"), clipUrl(no)}};
        };
    }
};

inline std::unique_ptr<EditorController> editorOf(EdlDoc doc)
{
    const auto none = [](ojson::Map) -> QCoro::Task<> { co_return; };
    return std::make_unique<EditorController>(std::move(doc), none, none);
}

} // namespace reviewfakes
