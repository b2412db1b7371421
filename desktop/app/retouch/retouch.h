#pragma once
// Photo retouch, program side: the watcher that follows unfinished retouch
// work in the background and the desk, the static facade the retouch views
// reach everything through.
//
// `RetouchWatcher` holds the latest known state of every followed job and
// batch. While something is unfinished, a session token is stored and the
// window is in front, it polls every 3 s: each active job once per poll, each
// unfinished batch every second poll, strictly one request after another. A
// job is published (`jobUpdated`, queued, after the current step) only when it
// is new or its status, stage or queue position changed; a batch only when it
// differs from the one held. Finished work goes to the presenter, at most once
// per job or batch (the announced sets), never for work an open dialog shows
// (the open sets), for finished work found at restore, or for the jobs of a
// tracked batch.
//
// What is followed belongs to the tenant signed in: every change of the
// workbench controller's auth epoch resets the watcher and the next retouch
// view restores it for the tenant then current. A reset starts a new
// generation; a poll or restore begun before it drops its answers.
//
// Reads never fail (the API client gives none or an empty list), so neither a
// poll nor a restore ever fails; an entry keeps its last known state.

#include "shared/domain/retouch/retouch.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
class QWidget;
class RetouchApiService;
class WorkbenchController;

// Where the watcher hands finished work.
class RetouchPresenter {
public:
    virtual ~RetouchPresenter() = default;
    virtual void jobFinished(const RetouchJob &job) = 0;
    virtual void batchFinished(const RetouchBatch &batch) = 0;
};

// Whether the window is in front: resumed or inactive (visible, focused or
// not), and not minimised. Tests install their own.
class RetouchForeground : public QObject {
    Q_OBJECT
public:
    virtual bool foreground() const = 0;
Q_SIGNALS:
    void changed(bool foreground);
};

// The application's state (QGuiApplication::applicationStateChanged) together
// with its top-level windows being minimised, which Qt reports only as inactive.
class AppForeground : public RetouchForeground {
    Q_OBJECT
public:
    AppForeground();
    bool foreground() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recheck();
    bool m_last = true;
};

class RetouchWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 3000;

    explicit RetouchWatcher(RetouchApiService *api, RetouchForeground *foreground = nullptr, QObject *parent = nullptr);
    ~RetouchWatcher() override;

    // The one presenter slot (none until the desktop installs its own).
    static RetouchPresenter *presenter();
    static void setPresenter(std::shared_ptr<RetouchPresenter> presenter);

    const QHash<qint64, RetouchJob> &jobs() const { return m_jobs; }
    const QHash<QString, RetouchBatch> &batches() const { return m_batches; }
    std::optional<RetouchJob> jobOf(qint64 jobId) const;
    std::optional<RetouchBatch> batchOf(const QString &batchId) const;

    // Jobs and batches an open dialog shows: their end is not announced.
    QSet<qint64> openJobIds;
    QSet<QString> openBatchIds;
    const QSet<qint64> &announcedJobIds() const { return m_announcedJobs; }
    const QSet<QString> &announcedBatchIds() const { return m_announcedBatches; }

    // Follows the job and publishes it; a finished one is only marked as announced.
    void track(const RetouchJob &job);
    // Follows the batch and its jobs (which never get banners of their own); publishes nothing.
    void trackBatch(const RetouchBatch &batch);
    // Stores and publishes a job changed here (a composed variant, the seen flag).
    void upsert(const RetouchJob &job);
    // Stops following the job; nothing is published.
    void forget(qint64 jobId);
    // Replaces the followed jobs with the service's active ones; finished ones are never announced.
    QCoro::Task<> restore();
    // Forgets everything followed and stops the timer; a new generation begins.
    void reset();

    // One poll, as a timer tick runs it.
    QCoro::Task<> poll();

    bool foreground() const { return m_foreground; }
    bool timerRunning() const;
    int periodMs() const { return m_periodMs; }
    void setPeriodMs(int ms) { m_periodMs = ms; }
    int pollCount() const { return m_pollCount; }
    int generation() const { return m_generation; }
    // Something is unfinished: an active job or a batch not finished.
    bool unfinished() const;

Q_SIGNALS:
    void jobUpdated(const RetouchJob &job);
    void batchUpdated(const QString &batchId);

private:
    void setForeground(bool on);
    void ensureTimer();
    void stopTimer();
    void publish(const RetouchJob &job);
    void storeBatch(const RetouchBatch &batch, bool publishJobs);
    void finish(const RetouchJob &job, bool polled);

    RetouchApiService *m_api;
    QPointer<RetouchForeground> m_foregroundSource;
    std::unique_ptr<RetouchForeground> m_ownForeground;
    QHash<qint64, RetouchJob> m_jobs;
    QHash<QString, RetouchBatch> m_batches;
    QSet<qint64> m_announcedJobs;
    QSet<QString> m_announcedBatches;
    QTimer *m_timer = nullptr;
    int m_periodMs = kPeriodMs;
    bool m_foreground = true;
    int m_pollCount = 0;
    int m_generation = 0;
};

// The static facade of the retouch views.
class RetouchDesk : public QObject {
    Q_OBJECT
public:
    static RetouchDesk &instance();

    // The one API client, over the shared client of Backend; refuses writes of read-only accounts.
    static RetouchApiService *api();
    // The watcher, created, registered and restored on first use; a pending
    // restore (after a tenant reset) runs first. Concurrent callers wait for the same restore.
    static QCoro::Task<RetouchWatcher *> watcher();
    static RetouchWatcher *watcherOrNull();
    // Installs the tenant hook once a workbench controller is registered, then `watcher()`.
    static QCoro::Task<RetouchWatcher *> ensure();
    static bool tenantHookInstalled();
    // Resets the watcher for a new tenant; the next `watcher()` restores.
    static void resetForTenant();
    // The service's backdrops, kept once a load gave any.
    static QCoro::Task<QList<RetouchBackdrop>> catalog();
    // Announces that a cat's photos changed through retouching (ids above 0 only).
    static void notifyCatChanged(std::optional<qint64> catId);

    // Opens batch retouch for cat maps (each with an "id" of 1 or more, each cat once; `src`
    // names the opener). Other areas reach it here; the retouch views install it when the
    // program starts (until then a batch opens nothing).
    std::function<void(QWidget *context, const QList<QJsonObject> &cats, const QString &src)> openBatch;
    // Opens the single-photo dialog on a photo of a cat (`sourceTag` sent as the
    // source kind, `src` names the opener); installed like `openBatch`.
    std::function<void(QWidget *context, QString photoUrl, std::optional<qint64> catId, QString catName,
                       QString sourceTag, QString src)>
        openSingle;
    // Wraps a photo tile in the hover action ("修图", "查看大图"): the labelled pill, or the
    // icon-only compact one for small tiles (the dossier's moments); until installed the tile stays
    // as it is.
    std::function<QWidget *(QWidget *tile, std::function<void()> onRetouch, std::function<void()> onView,
                            bool compact)>
        hoverAction;

    // The foreground source new watchers take (tests install a fake; null: the application's).
    static void setForegroundForTests(RetouchForeground *source);
    static void resetForTests();

Q_SIGNALS:
    void catChanged(qint64 catId);

private:
    RetouchDesk() = default;
};
