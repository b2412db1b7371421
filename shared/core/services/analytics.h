#pragma once
// Usage events: the program's telemetry. Events are queued in the
// "analytics_desk" container, survive restarts and go to the service in
// batches for the signed-in merchant, through a client of their own.
//
// Nothing is collected under the test runner; the events recorded there are
// kept in memory instead (`takeRecorded`), so that tests of the callers can
// read them. Tests of the reporting itself turn collection on with
// `setCollectUnderTestRunner`.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class ApiClient;

using AnalyticsMeta = QList<std::pair<QString, QJsonValue>>;

struct AnalyticsEvent {
    QString name;
    AnalyticsMeta meta;
};

class Analytics {
public:
    static inline const QString kContainer = QStringLiteral("analytics_desk");
    static inline const QString kQueueKey = QStringLiteral("queue_v1");
    static inline const QString kBatchPath = QStringLiteral("/api/admin/feature-events/batch");
    static constexpr int kMaxQueued = 500;
    static constexpr int kBatchSize = 100;
    static constexpr int kFlushAtQueued = 20;
    static constexpr int kFlushIntervalMs = 30'000;
    // The queue reaches its file at most once in this time; a forced flush,
    // logout and quit write it at once.
    static constexpr int kWriteEveryMs = 1'000;
    static constexpr qint64 kSessionIdleMs = 30LL * 60 * 1000;

    // Opens the queue and starts the periodic flush; reporting stays off for the
    // process when the container cannot be opened.
    static QCoro::Task<> start();
    static void track(const QString &name, AnalyticsMeta meta = {});
    static void pageView(const QString &viewId, const QString &module, const QString &source);
    static void onLoggedIn();
    // A forced flush (ignores the back-off): window blur or minimise, close, exit,
    // logout, merchant switch. Writes the queue to its file before it returns to
    // the caller's turn; callers that must not wait long for the send bound it themselves.
    static QCoro::Task<> flushNow();
    // The part before "?", every purely numeric path segment replaced by ":id".
    static QString pathPattern(const QString &path);

    // The version and build sent as "app_version" (the updater sets them once read).
    static void setAppVersion(QString version, int build);
    static QString appVersion();
    static int buildNumber();
    // The system the program runs on, as the usage reports name it: "win", "mac" or "linux".
    static QString osName();

    // Under the test runner: events recorded since the last call (nothing is queued there).
    static QList<AnalyticsEvent> takeRecorded();

    // Tests only.
    static void setCollectUnderTestRunner(bool on);
    static void resetForTests();
    static QString sessionId();
    static int failedSends();
    static bool isStarted();
    static ApiClient *client();

    // Internals, public for the tests of their rules.
    static QJsonObject _clean(const AnalyticsMeta &meta);
    static void _trim(QList<QJsonObject> &queue);
    static qint64 _backoffMs(int failures);
    static bool _isDevCopy(const QString &executablePath);

private:
    static QCoro::Task<> _flush(bool force);
    static QList<QJsonObject> _readQueue();
    static void _persist();
    static void _writeQueue(const QList<QJsonObject> &queue);
    static void _record(const QString &name, const AnalyticsMeta &meta);
    static void _newSession();
    static bool _canCollect();
    static bool _canSend();
    static bool _inTest();
};
