#pragma once
// The one background export queue of cats' media. A task downloads its files
// three at a time through the signed addresses of its download tickets into
// its folder, renames each finished file into place, tells the service what
// became of every file ticket by ticket, renews expired tickets, pauses on a
// full disk or a refused folder, writes the manifest when it ends, and is kept
// in local storage so that it survives a restart. Views follow `changed`
// (at most every 200 ms, with one trailing call; state changes at once).

#include "shared/domain/media_wall/export_task.h"
#include "shared/domain/media_wall/media_ticket.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class KvBox;
class MediaCancel;
class MediaExportApiService;
class QNetworkAccessManager;

class MediaExportCenter : public QObject {
    Q_OBJECT
public:
    static MediaExportCenter &instance();
    // A fresh queue with the default hooks (tests and the end of a session).
    static void resetForTests();

    // Hooks that start-up (or a test) fills.
    std::function<MediaExportApiService *()> api;
    std::function<QNetworkAccessManager *()> httpFactory; // default: a plain client
    std::function<qint64()> merchantId = [] { return qint64(0); };
    std::function<QString(double grams)> weightFormatter = [](double grams) {
        return QString::number(grams) + QStringLiteral(" g");
    };
    std::function<qint64()> nowMs; // wall clock in epoch ms; default the real one
    bool persistEnabled = false;   // off under the test runner unless a test turns it on
    std::function<void(const std::shared_ptr<ExportTask> &)> onFinished;
    const void *onFinishedOwner = nullptr;

    struct Timing {
        int notifyMs = 200;
        int persistMs = 800;
        int flushMs = 3000;
        int restoreFlushMs = 5000;
        int exitReportMs = 2000;
        int connectMs = 20'000;
        int receiveMs = 120'000;
    } timing;

    // The API service, or a state error when start-up has not connected it yet.
    MediaExportApiService *apiService() const;

    QList<std::shared_ptr<ExportTask>> tasks;

    std::shared_ptr<ExportTask> start(bool byMonth, qint64 catId, QString catName, bool manifest,
                                      QList<ExportItem> items, bool overwrite, QString quality, QString root,
                                      qint64 ticketMaxBytes, QList<MediaTicketResult> tickets);
    QCoro::Task<> restore();
    QCoro::Task<> resume(QString id);
    QCoro::Task<> cancel(QString id);
    QCoro::Task<> retryFailed(QString id);
    QCoro::Task<> relocate(QString id, QString root);
    // None on success, else the text to show.
    QCoro::Task<std::optional<QString>> switchRemainingToLite(QString id);
    void dismiss(const QString &id);
    std::shared_ptr<ExportTask> find(const QString &id) const;

    // Running or paused tasks that still have pending, running or retryable items.
    QList<std::shared_ptr<ExportTask>> unfinished() const;
    // The session ended: what runs stops where it is and waits, as after an exit, for the next
    // login of its merchant to be offered again (`resumable`); the reports stay queued.
    void holdForSessionEnd();
    // Pauses everything for the exit, gives the reports up to two seconds and stores the queue.
    QCoro::Task<> pauseAllForExit();
    // Tasks the last exit paused that still have files to fetch, of the current merchant.
    QList<std::shared_ptr<ExportTask>> resumable() const;
    QCoro::Task<> dropResumable();

    // Reports not yet taken by the service (those being sent included).
    QList<std::pair<qint64, PendingReport>> pendingReports() const;
    bool isRunning(const QString &id) const { return m_runningIds.contains(id); }
    // Writes the queue now (what the storage timer does).
    QCoro::Task<> persistNow();
    QCoro::Task<> flushReports();

Q_SIGNALS:
    void changed();

private:
    struct Busy;
    MediaExportCenter();

    qint64 now() const;
    QNetworkAccessManager *cdn();
    QCoro::Task<> run(std::shared_ptr<ExportTask> task);
    QCoro::Task<> worker(std::shared_ptr<ExportTask> task);
    QCoro::Task<> fetchOne(std::shared_ptr<ExportTask> task, int index);
    QCoro::Task<> refreshExpiredTickets(std::shared_ptr<ExportTask> task);
    QCoro::Task<std::optional<QString>> reissue(std::shared_ptr<ExportTask> task, QList<int> files,
                                                QString quality);
    QCoro::Task<> finish(std::shared_ptr<ExportTask> task);
    QCoro::Task<> writeManifest(std::shared_ptr<ExportTask> task);
    void applyTicketItem(ExportTask &task, int index, const MediaTicketItem &ticketItem, qint64 ticketId);
    void queueReport(const ExportTask &task, qint64 ticketId, const QString &key, QStringList PendingReport::*set);
    void putBack(qint64 ticketId, const PendingReport &report);
    void pause(ExportTask &task, ExportPause reason);
    void scheduleRun(const std::shared_ptr<ExportTask> &task);
    void notify(bool force = false);
    void persist();
    KvBox *openedBox();
    void readStored(KvBox *box);
    QJsonObject snapshot() const;

    QHash<QString, QList<std::shared_ptr<MediaCancel>>> m_cancelTokens;
    QSet<QString> m_runningIds;
    QList<std::pair<qint64, PendingReport>> m_reports;
    QList<std::pair<qint64, PendingReport>> m_sending;
    QTimer m_flushTimer;
    QTimer m_persistTimer;
    QTimer m_notifyTimer;
    qint64 m_lastNotify = 0;
    qint64 m_lastPersistMs = 0; // how long the last write of the queue took
    bool m_restored = false;
    bool m_read = false;
    bool m_boxOpened = false;
    int m_busy = 0; // operations in flight outside the run loops
    QNetworkAccessManager *m_cdn = nullptr;
};
