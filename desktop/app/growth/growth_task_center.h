#pragma once
// Follows growth-video generation tasks after the desk that started them was
// left: every watched task is polled once a period (4 s) while a user is signed
// in; each fresh state goes to `updated` (queued, so receivers see it after the
// round's step), ended full videos go to `onEnded`. It also keeps each desk
// view's working state so that a rebuilt desk can resume.
//
// Watches are kept in the order they were made. A round is one coroutine guarded
// by `_busy`: a tick during a slow round does nothing. A task unwatched or
// re-watched while its fetch runs is neither stored nor announced by that round;
// watches made under another account are dropped, not polled.

#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_task.h"

#include <QMetaType>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct GrowthTaskEnd {
    GrowthTask task;
    QString viewId;
    qint64 catId = 0;
    QString catName;
};

struct GrowthDeskSession {
    qint64 catId = 0;
    qint64 account = 0;
    QString catName;
    QString origin;
    std::optional<qint64> projectId;
    std::optional<qint64> taskId;
    std::optional<GrowthConfig> config;
    QString stage = QStringLiteral("compose");
    bool musicChosen = false;
    std::optional<GrowthHook> lastHook;
    std::optional<QString> aiSession;
    std::optional<QString> aiLanguage;
    QList<GrowthHook> aiHooks;
    std::optional<QString> personaKey;
    qint64 touched = 0;
};

class GrowthTaskCenter : public QObject {
    Q_OBJECT

public:
    static GrowthTaskCenter &instance();
    // Back to a fresh state (the backend's reset between tests).
    void reset();

    static constexpr int kMaxSessions = 30;

    int interval = 4000; // ms
    std::function<QCoro::Task<std::optional<GrowthTask>>(QString id)> fetchTask;
    std::function<bool()> isSignedIn;
    std::function<qint64()> currentAccount;
    // Presents a full video that ended; set by the program's start.
    std::function<void(const GrowthTaskEnd &)> onEnded;

    void watch(const GrowthTask &task, qint64 catId, const QString &catName, const QString &viewId);
    void unwatch(qint64 taskId);
    std::optional<GrowthTask> latest(qint64 taskId) const;
    bool isWatching(qint64 taskId) const { return findWatch(taskId) != nullptr; }
    bool timerRunning() const { return m_timer != nullptr; }

    // Sessions are kept per desk view and returned only to their account and cat.
    std::shared_ptr<GrowthDeskSession> sessionFor(const QString &viewId, qint64 catId);
    std::shared_ptr<GrowthDeskSession> findSession(const QString &viewId, qint64 catId) const;
    qsizetype sessionCount() const { return m_sessions.size(); }

    // One poll round (the timer's work; tests may call it).
    QCoro::Task<> tick();

Q_SIGNALS:
    // Every poll result of a watched task, active or ended.
    void updated(const GrowthTask &task);

private:
    GrowthTaskCenter();
    struct Watch {
        QString viewId;
        qint64 catId = 0;
        QString catName;
        qint64 account = 0;
        bool sample = false;
        quint64 serial = 0; // tells a re-watch from the watch a round fetched for
    };

    const Watch *findWatch(qint64 taskId) const;
    void removeWatch(qint64 taskId);
    bool signedIn();
    void stopTimer();
    void stopIfIdle();
    void trimSessions();
    void announce(const GrowthTask &task);

    QList<std::pair<qint64, Watch>> m_watches; // in the order they were made
    QHash<qint64, GrowthTask> m_latest;
    QHash<QString, std::shared_ptr<GrowthDeskSession>> m_sessions;
    qint64 m_seq = 0;
    quint64 m_serial = 0;
    QTimer *m_timer = nullptr;
    bool m_busy = false;
};
Q_DECLARE_METATYPE(GrowthTask)
