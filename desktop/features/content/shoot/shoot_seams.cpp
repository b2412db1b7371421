/*
 * Routes the shoot board's outside calls through one table of replaceable functions, looked up
 * anew at each call, with the real picker, queue or uploader used where an entry is empty.
 */
#include "desktop/features/content/shoot/shoot_seams.h"

#include "desktop/features/uploads/media_picker.h"
#include "desktop/features/uploads/quick_drop_guard.h"

#include <qcoro/qcorofuture.h>

ShootSeams &ShootSeams::instance()
{
    // Built on first use and shared by the whole process, so a changed entry stays in force until
    // it is set back.
    static ShootSeams s;
    return s;
}

namespace shoot {

// Not a coroutine itself: the entry is chosen when this is called, not when the returned task is
// awaited.
QCoro::Task<std::optional<MediaPick>> pickMedia(QWidget *context, MediaKind kind, QString title)
{
    if (const auto &f = ShootSeams::instance().pickMedia)
        return f(context, kind, std::move(title));
    return showMediaPicker(context, kind, std::move(title));
}

UploadTaskPtr enqueue(const QString &name, const QString &path, UploadTarget target)
{
    if (const auto &f = ShootSeams::instance().enqueue)
        return f(name, path, std::move(target));
    return queue().enqueue(name, path, std::move(target));
}

QCoro::Task<QString> upload(QString name, QString path)
{
    if (const auto &f = ShootSeams::instance().upload)
        return f(std::move(name), std::move(path));
    return CosUploader::upload(std::move(name), std::move(path));
}

UploadTaskPtr enqueuePrebound(const QString &name, UploadTarget target, const QString &url)
{
    if (const auto &f = ShootSeams::instance().enqueuePrebound)
        return f(name, std::move(target), url);
    return queue().enqueuePrebound(name, std::move(target), url);
}

bool dropTakes(const QWidget *target, QPointF localPos)
{
    if (const auto &f = ShootSeams::instance().dropTakes)
        return f(target, localPos);
    return dropTargetTakes(target, localPos);
}

UploadCenter &queue()
{
    // Also serves the default paths of enqueue and enqueuePrebound; their own entries, when set,
    // bypass it.
    UploadCenter *q = ShootSeams::instance().queue;
    return q ? *q : UploadCenter::instance();
}

SaveTimers saveTimers()
{
    const SaveTimers &t = ShootSeams::instance().saveTimers;
    return t ? t : realSaveTimers();
}

QCoro::Task<QString> taskResult(UploadTaskPtr task)
{
    QFuture<QString> f = task->completion();
    // Suspends without blocking the thread; an exception stored in the future is rethrown to the
    // awaiting caller.
    co_await f;
    co_return f.result();
}

} // namespace shoot
