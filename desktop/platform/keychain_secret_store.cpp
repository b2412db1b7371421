#include "desktop/platform/keychain_secret_store.h"

#include <qt6keychain/keychain.h>
#include <qcoro/qcorosignal.h>

namespace {
const QString kService = QStringLiteral("mewstead");

template <typename Job>
QCoro::Task<Job *> runJob(Job *job)
{
    job->setAutoDelete(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return job;
}
} // namespace

QCoro::Task<SecretStore::ReadResult> KeychainSecretStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    auto running = runJob(job);
    co_await std::move(running);
    ReadResult r;
    if (job->error() == QKeychain::NoError) {
        r.status = Status::Ok;
        r.value = job->textData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        r.status = Status::NotFound;
    }
    job->deleteLater();
    co_return r;
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value)
{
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
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    auto running = runJob(job);
    co_await std::move(running);
    const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    job->deleteLater();
    co_return ok;
}
