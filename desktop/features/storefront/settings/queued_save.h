#pragma once
// The save of one change of a page that saves each change at once: it runs on
// the page's queue, one after another, under the page's save state (its error
// toast and "failed"), and hands its outcome to `done` while `owner` lives. A
// save the queue reaches after the page is gone still goes out, silently.

#include "shared/core/async/async.h"
#include "shared/core/async/serial_queue.h"

#include <functional>
#include <memory>

class PtSaver;
class QWidget;

void queueSettingSave(const std::shared_ptr<void> &owner, async::SerialQueue &queue, PtSaver *saver, QWidget *page,
                      std::function<QCoro::Task<>()> save, std::function<void(bool)> done);
