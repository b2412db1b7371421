/*
 * Each operation first checks that a session bus can be reached, then runs one QtKeychain job,
 * waits for its finished signal and turns the job's error code into the caller's result. The
 * operation that creates a job also releases it, after its last read from it.
 */
#include "desktop/platform/keychain_secret_store.h"

#include "shared/core/async/signal_answer.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("mewstead");

// Connected before the job starts: a job without a usable store may finish inside `start()`.
template <typename Job>
QCoro::Task<Job *> runJob(Job *job)
{
    // A QtKeychain job deletes itself after finishing by default; the callers still read its error
    // and text after the wait.
    job->setAutoDelete(false);
    auto answer = signalAnswer<bool>(job, &QKeychain::Job::finished, [] { return true; }, [job] { job->start(); });
    co_await std::move(answer);
    co_return job;
}
} // namespace

bool KeychainSecretStore::sessionBusReachable()
{
#if defined(Q_OS_LINUX)
    // An address that is set settles it without touching the disk; the search for the program
    // along the path comes last.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return true;
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty();
#else
    return true;
#endif
}

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read(QString key)
{
    if (!sessionBusReachable())
        co_return ReadResult{}; // unavailable
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    auto running = runJob(job);
    co_await std::move(running);
    ReadResult r;
    if (job->error() == QKeychain::NoError) {
        r.status = Status::Ok;
        r.value = job->textData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        // Any other error, such as a denied access, leaves the status as the default result has
        // it, so a caller can tell it from an absent entry.
        r.status = Status::NotFound;
    }
    job->deleteLater();
    co_return r;
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value)
{
    if (!sessionBusReachable())
        co_return false;
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(value);
    auto running = runJob(job);
    co_await std::move(running);
    const bool ok = job->error() == QKeychain::NoError;
    job->deleteLater();
    co_return ok;
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key)
{
    if (!sessionBusReachable())
        co_return false;
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    auto running = runJob(job);
    co_await std::move(running);
    // An entry that was not there counts as removed, so removing the same key twice gives true
    // both times.
    const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    job->deleteLater();
    co_return ok;
}
