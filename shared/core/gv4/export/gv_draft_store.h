#pragma once
// Autosaving of one edited growth video: the document is written to a local
// box shortly after each change and saved on the service as a stored draft a
// little later, retried with back-off while the service cannot be reached. The
// editor reads the save status. A local copy can be set aside when the user
// declines to resume it, and is then kept apart from the live copy.

#include "shared/core/async/async.h"
#include "shared/core/gv4/export/gv_one_shot.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/json/ordered_value.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class GrowthVideoV2ApiService;

enum class GvSaveStatus { saved, saving, offline, error };

// What the caller's meta function says about a document.
struct GvDraftMetaOf {
    std::optional<QString> title;
    std::optional<QString> thumbUrl;
    qint64 durationMs = 0;
};

// A local copy set aside for later.
struct GvKeptDraft {
    QString key;
    qint64 at = 0;
    GvDoc doc;
};

class GvDraftStore : public QObject {
    Q_OBJECT
public:
    struct Timing {
        qint64 localDebounceMs = 1500;
        qint64 localMaxMs = 5000;
        qint64 serverDebounceMs = 5000;
        qint64 serverMaxMs = 30000;
        qint64 firstRetryMs = 5000;
        qint64 longestRetryMs = 60000;
    };
    struct Options {
        qint64 catId = 0;
        std::optional<qint64> draftId;
        std::optional<qint64> projectId;
        std::function<GvDraftMetaOf(const GvDoc &)> meta;
        std::optional<GvDoc> saved; // the document the editor starts from
        Timing timing;
        GvOneShotFactory timers;              // default: QTimer
        std::function<qint64()> nowMs;        // wall time of local entries; default: the process clock
    };

    static inline const QString kBoxName = QStringLiteral("gv4_drafts");

    // `api` stays the caller's.
    GvDraftStore(GrowthVideoV2ApiService *api, Options options, QObject *parent = nullptr);
    ~GvDraftStore() override;

    void onChanged(const GvDoc &doc);
    QCoro::Task<bool> flush(GvDoc doc);
    QCoro::Task<std::optional<GvDoc>> localDraft();
    QCoro::Task<> clearLocal();
    void dispose();

    // Moves the live local copy aside ("gv4_draft_kept:…:<at>"); writes, drops and
    // clearLocal never touch it.
    QCoro::Task<bool> keepLocalAside();
    // The usable set-aside copies of this cat and draft or project, newest first.
    QCoro::Task<QList<GvKeptDraft>> keptDrafts();
    QCoro::Task<> dropKept(QString key);

    GvSaveStatus status() const { return m_status; }
    std::optional<qint64> draftId() const { return m_draftId; }
    bool isDisposed() const { return m_disposed; }
    QString key() const { return keyOf(m_catId, m_draftId, m_projectId); }

    static QString keyOf(qint64 catId, std::optional<qint64> draftId, std::optional<qint64> projectId);

Q_SIGNALS:
    void statusChanged(GvSaveStatus status);

private:
    void fireLocal();
    void fireServer();
    QCoro::Task<bool> save();
    QCoro::Task<bool> chained(async::Shared<bool> previous);
    QCoro::Task<bool> saveOnce();
    void scheduleRetry();
    static bool offline(std::exception_ptr error);
    QCoro::Task<qint64> put(ojson::Map snapshot, std::optional<GvDraftMetaOf> meta);
    std::optional<GvDraftMetaOf> metaOf(const GvDoc &doc);
    void set(GvSaveStatus s);
    QCoro::Task<> writeLocal();
    QCoro::Task<> dropLocal();
    void cancelTimers();
    bool usable(const ojson::Map &entry) const;

    GrowthVideoV2ApiService *m_api;
    qint64 m_catId;
    std::optional<qint64> m_draftId;
    std::optional<qint64> m_projectId;
    std::function<GvDraftMetaOf(const GvDoc &)> m_meta;
    Timing m_timing;
    std::function<qint64()> m_now;
    GvSaveStatus m_status = GvSaveStatus::saved;
    std::optional<ojson::Map> m_savedSnapshot;
    std::optional<GvDoc> m_pending;
    qint64 m_counter = 0;
    std::optional<QString> m_lastLocalKey;
    std::optional<ojson::Map> m_lastLocalSnapshot;
    std::unique_ptr<GvOneShot> m_localDebounce, m_localMax, m_serverDebounce, m_serverMax, m_retry;
    std::optional<qint64> m_retryDelay;
    async::Shared<bool> m_chain;
    bool m_disposed = false;
};
