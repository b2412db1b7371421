#pragma once
// The finish banners: the desktop presenter the retouch watcher hands finished
// work to. A finished job or batch that no open dialog shows becomes a toast
// in the root window whose action reopens it; a canceled job shows nothing.
// `ensureRetouchWatcher` is the one way a retouch view obtains the watcher: it
// installs this presenter and the tenant hook first.

#include "desktop/app/retouch/retouch.h"

#include <qcoro/qcorotask.h>

class DeskRetouchPresenter : public RetouchPresenter {
public:
    void jobFinished(const RetouchJob &job) override;
    void batchFinished(const RetouchBatch &batch) override;
    static void openJob(const RetouchJob &job);
    static void openBatch(const RetouchBatch &batch);
};

QCoro::Task<RetouchWatcher *> ensureRetouchWatcher();
