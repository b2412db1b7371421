/*
 * Lets a test decide when and in what order asynchronous loads finish. Code under test awaits the
 * task it gets from call, which logs the arguments and hands out the future of a fresh promise;
 * the test then picks that call by its index and settles it, which resumes the waiter.
 */
#pragma once
// Loaders whose answers the test gives by hand, in any order: every call
// records its arguments and waits for `answer` or `fail` of its index.

#include <QCoreApplication>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QPromise>

#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace mewstead::test {

template <typename T> class Gate {
public:
    struct Call {
        int page = 0;
        int size = 0;
        QJsonObject query;
        // Shared because QPromise can only be moved, while Call has to be copyable.
        std::shared_ptr<QPromise<T>> promise;
    };

    Gate() = default;
    Gate(const Gate &) = delete;
    // Calls left unanswered fail, so that no waiter reads a cancelled future.
    ~Gate()
    {
        for (int i = 0; i < m_calls.size(); ++i)
            if (!m_calls[i].promise->future().isFinished())
                fail(i, "Exception: abandoned");
    }

    // Not a coroutine itself: the call is in the list before this returns, so count() sees it at
    // once.
    QCoro::Task<T> call(int page = 0, int size = 0, QJsonObject query = {})
    {
        auto p = std::make_shared<QPromise<T>>();
        p->start();
        m_calls.append(Call{page, size, query, p});
        return wait(p->future());
    }

    int count() const { return int(m_calls.size()); }
    const Call &at(int i) const { return m_calls.at(i); }
    const Call &last() const { return m_calls.last(); }

    void answer(int i, T value)
    {
        m_calls[i].promise->addResult(std::move(value));
        m_calls[i].promise->finish();
    }
    void fail(int i, const char *message = "Exception: 连接超时")
    {
        m_calls[i].promise->setException(std::make_exception_ptr(std::runtime_error(message)));
        m_calls[i].promise->finish();
    }

private:
    // Static, with the future by value: the coroutine holds its own copy and needs nothing of the
    // gate later.
    static QCoro::Task<T> wait(QFuture<T> f)
    {
        co_await f;
        co_return f.result();
    }
    QList<Call> m_calls;
};

using PageGate = Gate<QList<QJsonObject>>;

// rowsFrom(3, 2) gives ids 3 and 4, named 猫3 and 猫4.
inline QList<QJsonObject> rowsFrom(int first, int count, const QString &prefix = QStringLiteral("猫"))
{
    QList<QJsonObject> out;
    for (int i = first; i < first + count; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), i},
                               {QStringLiteral("name"), QString(prefix + QString::number(i))}});
    return out;
}

} // namespace mewstead::test
