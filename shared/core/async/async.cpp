/*
 * Holds the process-wide handler for errors that escape detached tasks: `runDetached` catches what
 * its task throws and passes it to `reportUncaught`, which calls the handler or logs the error.
 */
#include "shared/core/async/async.h"

#include <QDebug>

namespace async {
namespace {
UncaughtHandler &handler()
{
    // Built on first use, so static initialisers elsewhere may install a handler.
    static UncaughtHandler h;
    return h;
}
} // namespace

void setUncaughtHandler(UncaughtHandler h)
{
    handler() = std::move(h);
}

void reportUncaught(std::exception_ptr error)
{
    if (handler()) {
        handler()(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qWarning().noquote() << "uncaught asynchronous error:" << e.what();
    } catch (...) {
        qWarning() << "uncaught asynchronous error";
    }
}

namespace detail {
QCoro::Task<> runDetached(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}
} // namespace detail

} // namespace async
