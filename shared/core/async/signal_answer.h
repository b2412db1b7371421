#pragma once
// The answer of an object that reports once through a signal (a dialog's `finished`, a job's
// `finished`), read while the signal is being emitted.
//
// Awaiting the signal itself (`qCoro(obj, &Class::finished)`) resumes through a call queued to
// `obj`: an object that deletes itself on that signal (a dialog with WA_DeleteOnClose, a job
// with auto-delete) is gone before the awaiting code reads it, or takes the queued resume with
// it and the await never ends. Here `read` runs inside the signal's own call, before anything
// the signal set off has run, and the waiting code gets its copy of the answer:
//
//   auto answer = signalAnswer<QStringList>(dialog, &QDialog::finished,
//                                           [dialog] { return dialog->selectedFiles(); },
//                                           [dialog] { dialog->open(); });
//   const std::optional<QStringList> files = co_await std::move(answer);
//
// Nothing when `obj` is destroyed without signalling. `start` runs once the connections are
// made, so a signal emitted at once from it is not missed. Only the first signal counts.

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

template <typename T, typename Obj, typename Signal>
QCoro::Task<std::optional<T>> signalAnswer(Obj *obj, Signal signal, std::function<T()> read,
                                           std::function<void()> start = {})
{
    if (!obj)
        co_return std::nullopt;
    auto promise = std::make_shared<QPromise<std::optional<T>>>();
    promise->start();
    QFuture<std::optional<T>> answer = promise->future();
    const auto settle = [promise](std::optional<T> value) {
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(value));
        promise->finish();
    };
    QObject::connect(
        obj, signal, QCoreApplication::instance(), [settle, read] { settle(read()); }, Qt::DirectConnection);
    QObject::connect(
        obj, &QObject::destroyed, QCoreApplication::instance(), [settle] { settle(std::nullopt); },
        Qt::DirectConnection);
    if (start)
        start();
    co_await answer;
    const std::optional<T> result = answer.result();
    co_return result;
}
