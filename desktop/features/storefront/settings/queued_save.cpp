#include "desktop/features/storefront/settings/queued_save.h"

#include "desktop/kit/settings/pt_save.h"

#include <QPointer>
#include <QWidget>

namespace {

QCoro::Task<bool> runSaveSilently(std::function<QCoro::Task<>()> save)
{
    try {
        QCoro::Task<> s = save();
        co_await std::move(s);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<> reportQueuedSave(QCoro::Task<bool> run, std::weak_ptr<void> owner, std::function<void(bool)> done)
{
    const bool ok = co_await std::move(run);
    if (owner.lock())
        done(ok);
}

} // namespace

void queueSettingSave(const std::shared_ptr<void> &owner, async::SerialQueue &queue, PtSaver *saver, QWidget *page,
                      std::function<QCoro::Task<>()> save, std::function<void(bool)> done)
{
    QPointer<PtSaver> saverGuard(saver);
    QPointer<QWidget> pageGuard(page);
    async::detach(reportQueuedSave(queue.run([saverGuard, pageGuard, save]() -> QCoro::Task<bool> {
                             if (!saverGuard)
                                 return runSaveSilently(save);
                             return saverGuard->run(pageGuard.data(), save);
                         }),
                         owner, std::move(done)));
}
