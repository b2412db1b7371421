#pragma once
// The save of one change of a page that saves each change at once: it runs on
// the page's queue, one after another, under the page's save state (its error
// toast and "failed"), and hands its outcome to `done` while `owner` lives. A
// save the queue reaches after the page is gone still goes out, silently.

#include "shared/core/async/async.h"
#include "shared/core/async/serial_queue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class PtSaver;
class QWidget;

void queueSettingSave(const std::shared_ptr<void> &owner, async::SerialQueue &queue, PtSaver *saver, QWidget *page,
                      std::function<QCoro::Task<>()> save, std::function<void(bool)> done);

// The saves of a page's settings that wait in its queue, by setting. Kept beside the queue.
class WaitingSaves {
public:
    struct Save {
        std::function<QCoro::Task<>()> save;
        QList<std::function<void(bool)>> done;
    };
    // Whether a save of `key` waits (queued, not started yet).
    bool waiting(const QString &key) const { return m_slots->contains(key); }

private:
    friend void queueLatestSave(const std::shared_ptr<void> &, async::SerialQueue &, WaitingSaves &, const QString &,
                                PtSaver *, QWidget *, std::function<QCoro::Task<>()>, std::function<void(bool)>);
    std::shared_ptr<QHash<QString, std::shared_ptr<Save>>> m_slots = std::make_shared<QHash<QString, std::shared_ptr<Save>>>();
};

// The save of a change whose request sends the setting `key` as it now stands (its latest
// value, or the whole of it): while a save of the same key waits in the queue, the change joins
// it instead of queueing another, and that save sends the newest request. Each change a save
// carries gets its outcome through its own `done`, in the order the changes were made, so
// changes made while a save is on its way cost one more round trip however many they are.
void queueLatestSave(const std::shared_ptr<void> &owner, async::SerialQueue &queue, WaitingSaves &waiting,
                     const QString &key, PtSaver *saver, QWidget *page, std::function<QCoro::Task<>()> save,
                     std::function<void(bool)> done);
