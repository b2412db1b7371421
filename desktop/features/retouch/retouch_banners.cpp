/*
 * Reports finished jobs and batches as toasts in the root window, whose action opens the matching
 * dialog. ensureRetouchWatcher installs this presenter before it asks RetouchDesk for the watcher.
 */
#include "desktop/features/retouch/retouch_banners.h"

#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_dialog.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/async/async.h"
#include "shared/domain/retouch/retouch_copy.h"

void DeskRetouchPresenter::jobFinished(const RetouchJob &job)
{
    // Without a root window there is nowhere to show a toast, so the event is dropped.
    QWidget *root = rtRootContext();
    if (!root || job.status == RetouchJobStatus::canceled)
        return;
    const QString name = job.catName().isEmpty() ? QStringLiteral("这张照片") : job.catName();
    // A made job gets an action and 6 seconds; what is left after this branch is shown as an error
    // for 4 seconds, with no action.
    if (retouch::isMade(job.status)) {
        toast(root, job.plan == RetouchPlan::sale ? RtCopy::bannerSale(name) : RtCopy::bannerOther(name),
              {.actionLabel = QStringLiteral("查看"), .duration = 6000, .onAction = [job] { openJob(job); }});
        return;
    }
    toast(root, RtCopy::bannerFailed(name), {.duration = 4000, .error = true});
}

void DeskRetouchPresenter::batchFinished(const RetouchBatch &batch)
{
    QWidget *root = rtRootContext();
    if (!root)
        return;
    // The batch is captured by value, since the action can run long after this call has returned.
    toast(root, RtCopy::bannerBatch(batch.done),
          {.actionLabel = QStringLiteral("去确认"), .duration = 6000, .onAction = [batch] { openBatch(batch); }});
}

void DeskRetouchPresenter::openJob(const RetouchJob &job)
{
    // The root is looked up again, as it may have changed or gone since the toast appeared.
    if (QWidget *root = rtRootContext())
        async::detach(showRetouchJob(root, job, job.id));
}

void DeskRetouchPresenter::openBatch(const RetouchBatch &batch)
{
    if (QWidget *root = rtRootContext())
        async::detach(showRetouchBatchReview(root, batch, batch.batchId));
}

QCoro::Task<RetouchWatcher *> ensureRetouchWatcher()
{
    // A presenter that is already set is kept, so repeated calls do not replace it.
    if (!RetouchWatcher::presenter())
        RetouchWatcher::setPresenter(std::make_shared<DeskRetouchPresenter>());
    auto ensuring = RetouchDesk::ensure();
    co_return co_await std::move(ensuring);
}
