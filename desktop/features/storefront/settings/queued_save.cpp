/*
 * Puts settings saves on a caller's serial queue and reports how each ended, as long as the owner
 * still lives. One entry point queues every save it is given; the other keeps a single waiting
 * save per key and lets later changes join it. Both run the save through the page's PtSaver, or
 * without it once that is gone, so closing the page does not cancel a queued save.
 */
#include "desktop/features/storefront/settings/queued_save.h"

#include "desktop/kit/settings/pt_save.h"

#include <QPointer>
#include <QWidget>

namespace {

// Any exception becomes false, since there is no saver left to show it.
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

QCoro::Task<bool> runSave(QPointer<PtSaver> saver, QPointer<QWidget> page, std::function<QCoro::Task<>()> save)
{
    if (!saver)
        return runSaveSilently(std::move(save));
    return saver->run(page.data(), std::move(save));
}

// The owner is held weakly, so a waiting save does not keep it alive; `done` is skipped once it is
// gone.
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
                                       return runSave(saverGuard, pageGuard, save);
                                   }),
                                   owner, std::move(done)));
}

void queueLatestSave(const std::shared_ptr<void> &owner, async::SerialQueue &queue, WaitingSaves &waiting,
                     const QString &key, PtSaver *saver, QWidget *page, std::function<QCoro::Task<>()> save,
                     std::function<void(bool)> done)
{
    // Three changes of one key before its turn make one write with the third's content, and all
    // three callbacks get its result.
    if (const std::shared_ptr<WaitingSaves::Save> joined = waiting.m_slots->value(key)) {
        joined->save = std::move(save);
        joined->done.append(std::move(done));
        return;
    }
    auto slot = std::make_shared<WaitingSaves::Save>();
    slot->save = std::move(save);
    slot->done.append(std::move(done));
    waiting.m_slots->insert(key, slot);
    // The table may go before the save's turn; the slot is held strongly by the job, so the save
    // still runs.
    std::weak_ptr<QHash<QString, std::shared_ptr<WaitingSaves::Save>>> slots = waiting.m_slots;
    QPointer<PtSaver> saverGuard(saver);
    QPointer<QWidget> pageGuard(page);
    async::detach(reportQueuedSave(queue.run([saverGuard, pageGuard, slots, key, slot]() -> QCoro::Task<bool> {
                                       // From here on a change of the key queues a save of its own.
                                       if (const auto held = slots.lock(); held && held->value(key) == slot)
                                           held->remove(key);
                                       // Read only now, so it is the latest save that joined.
                                       return runSave(saverGuard, pageGuard, slot->save);
                                   }),
                                   owner, [slot](bool ok) {
                                       for (const std::function<void(bool)> &d : slot->done)
                                           d(ok);
                                   }));
}
