#pragma once
// What the shoot board waits for and hands work to, set by tests: the poll
// periods, the editor's save timers, the media picker and the upload queue.
// The program runs with the defaults.

#include "desktop/app/uploads/upload_center.h"
#include "desktop/features/content/review/review_player.h"
#include "shared/domain/content/editing/editor_controller.h"

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;
struct MediaPick;
enum class MediaKind;

struct ShootSeams {
    int composePollMs = 4000;
    int i2vPollMs = 5000;
    int i2vPolls = 72;
    SaveTimers saveTimers; // none: real timers
    // The queue whose finished tasks reload the board (the program's unless set).
    UploadCenter *queue = nullptr;
    // The media picker (showMediaPicker unless set).
    std::function<QCoro::Task<std::optional<MediaPick>>(QWidget *context, MediaKind kind, QString title)> pickMedia;
    // A file handed to the upload queue; the task is the queue's (UploadCenter::enqueue unless set).
    std::function<UploadTaskPtr(QString name, QString path, UploadTarget target)> enqueue;
    // A plain upload awaited for its address (CosUploader::upload unless set).
    std::function<QCoro::Task<QString>(QString name, QString path)> upload;
    // An address already stored bound to a target (UploadCenter::enqueuePrebound unless set).
    std::function<UploadTaskPtr(QString name, UploadTarget target, QString url)> enqueuePrebound;
    // Whether a drop at the window point is for `target` (dropTargetTakes unless set).
    std::function<bool(const QWidget *target, QPointF localPos)> dropTakes;
    // The files picked for batch recovery; none: no picker could open (a platform dialog unless set).
    std::function<QCoro::Task<std::optional<QStringList>>(QWidget *context, QString title)> pickVideos;

    // The pets of a provisioning run (pickCatsMulti unless set); nothing when dismissed.
    std::function<QCoro::Task<std::optional<QList<QJsonObject>>>(QWidget *context, QString title, QList<QJsonObject> preselected)>
        pickCats;

    // The review desk: the own audio file picked (a local path; nothing when none was
    // chosen; throws when no picker opens), the AI music prompt asked (nothing: dismissed),
    // and the music job's polls.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, QString title)> pickAudio;
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context)> askBgmPrompt;
    int bgmPollMs = 4000;
    int bgmPolls = 45;
    // The review player's opener, synthesizer and driver (the program's unless set).
    ReviewPlayerSeams reviewPlayer;

    static ShootSeams &instance();
};

// The seams' calls with the defaults filled in.
namespace shoot {
QCoro::Task<std::optional<MediaPick>> pickMedia(QWidget *context, MediaKind kind, QString title);
UploadTaskPtr enqueue(const QString &name, const QString &path, UploadTarget target);
QCoro::Task<QString> upload(QString name, QString path);
UploadTaskPtr enqueuePrebound(const QString &name, UploadTarget target, const QString &url);
bool dropTakes(const QWidget *target, QPointF localPos);
SaveTimers saveTimers();
UploadCenter &queue();
// Completes with the task's address, or fails with its failure text.
QCoro::Task<QString> taskResult(UploadTaskPtr task);
} // namespace shoot
