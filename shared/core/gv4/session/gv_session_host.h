#pragma once
// What the edit session asks of its host: notices, questions, pickers, frame
// grabs and navigation. The session shows nothing itself. The growth editor
// desk's controller implements this; tests give a scripted fake.

#include "shared/core/gv4/session/gv_session_types.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class GvFacts;
struct GrowthTask;
struct MediaWallItem;

// A shown notice; `close` removes it (again: nothing).
class GvNoticeHandle {
public:
    virtual ~GvNoticeHandle() = default;
    virtual void close() = 0;
};
using GvNotice = std::shared_ptr<GvNoticeHandle>;

struct GvNoticeOptions {
    GvNoticeLevel level = GvNoticeLevel::info;
    std::optional<QString> actionLabel;
    std::function<void()> onAction;
};

class GvSessionHost {
public:
    virtual ~GvSessionHost() = default;

    // Null when nothing could be shown.
    virtual GvNotice notify(const QString &message, const GvNoticeOptions &options = {}) = 0;
    // The message of a key; the desk answers gvStrZh.
    virtual QString text(GvStr key, const QVariantList &args = {}) = 0;
    // true: continue the local copy; false: drop it; none: dismissed.
    virtual QCoro::Task<std::optional<bool>> askResume() = 0;
    // "retry" saves again; anything else leaves.
    virtual QCoro::Task<std::optional<QString>> askLeaveUnsaved() = 0;
    // Export while AI captions are chosen but not written: "skip" exports without them (not asked
    // again in this session), "write" writes them instead; anything else cancels.
    virtual QCoro::Task<std::optional<QString>> askAiGate() = 0;
    // "export" or "write"; anything else cancels.
    virtual QCoro::Task<std::optional<QString>> askExportConfirm() = 0;
    virtual QCoro::Task<bool> confirmTemplate(QString templateName) = 0;
    // "retry", "skip", or anything else (the export stops).
    virtual QCoro::Task<std::optional<QString>> askVoiceFailed(qint64 count) = 0;
    // The image bytes of a frame of an asset, or none.
    virtual QCoro::Task<std::optional<QByteArray>> defaultGrab(std::shared_ptr<const GvFacts> facts, QString asset,
                                                               qint64 ms) = 0;
    // The picked media-wall items, or none when cancelled.
    virtual QCoro::Task<std::optional<QList<MediaWallItem>>> pickFromWall(QStringList preselected) = 0;
    virtual void onExportAccepted(const GrowthTask &task) = 0;
    virtual void leave() = 0;
};
