/*
 * Gives typed access to the default container and keeps the session token apart from it. Until
 * initToken has finished, the token is read from and written to the container; afterwards getToken
 * answers from memory, and changes go to the credential store or, without one, to the container.
 * Store writes pass through one pending slot drained by a single coroutine, so the latest value
 * wins. settleToken waits for that coroutine. The token state is static and has no lock.
 */
#include "shared/core/storage/storage_service.h"

#include "shared/core/async/async.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/platform/secret_store.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/json/json_value.h"

#include <QStandardPaths>

namespace {
struct TokenState {
    bool initialised = false;
    bool secure = false; // the token lives in the credential store
    // The current token once initialised, updated at once even while the store is still being
    // written; empty means signed out.
    QString token;
    // Latest value still to be written to the credential store (empty text: remove).
    std::optional<QString> pending;
    async::Shared<void> writer;
};

TokenState &tokenState()
{
    static TokenState s;
    return s;
}

QCoro::Task<> drainWrites()
{
    TokenState &s = tokenState();
    // Checked again after each await. If A is being written while B and then C are set, C replaces
    // B in the slot: A and C reach the store, B never does.
    while (s.pending) {
        // Emptied before the await, so a value queued during the write is seen by the next round
        // instead of being erased.
        const QString value = *std::exchange(s.pending, std::nullopt);
        SecretStore *store = SecretStore::instance();
        if (!store)
            co_return;
        auto storing = value.isEmpty() ? store->remove(StorageService::kToken)
                                       : store->write(StorageService::kToken, value);
        const bool ok = co_await std::move(storing);
        if (!ok && !value.isEmpty()) {
            // The store stopped answering: keep the session usable from the container.
            AppLogger::w(QStringLiteral("credential store refused the session token; keeping it locally"));
            s.secure = false;
            // The files are limited to the owner before the token is put into them.
            StorageService::storage()->restrictToOwner();
            // Uses s.token, not the refused value, as a newer token may have been set during the
            // await.
            StorageService::storage()->put(StorageService::kToken, s.token);
            // That newer token has just gone to the container, so the loop must not offer it to
            // the store again.
            s.pending.reset();
        }
    }
}

void queueWrite(const QString &value)
{
    TokenState &s = tokenState();
    s.pending = value;
    // A running drain picks the new value up by itself; a second one could finish its writes out
    // of order.
    if (!s.writer.isRunning())
        s.writer = async::Shared<void>(drainWrites());
}

void scrubToken(KvBox *box)
{
    if (box->contains(StorageService::kToken)) {
        box->remove(StorageService::kToken);
        box->flush(); // rewrites the backup without it too
    }
}
} // namespace

KvBox *StorageService::storage()
{
    KvBox *box = StoragePaths::defaultBox();
    // Loaded on each access, so callers need not have opened the container first.
    box->load();
    return box;
}

std::optional<QJsonValue> StorageService::read(const QString &key)
{
    KvBox *box = storage();
    if (!box->contains(key))
        return std::nullopt;
    return box->value(key);
}

std::optional<QString> StorageService::readString(const QString &key)
{
    const auto v = read(key);
    // A value of another type counts as absent: a stored 5 gives none here. The other typed
    // readers do the same.
    if (v && v->isString())
        return v->toString();
    return std::nullopt;
}

std::optional<qint64> StorageService::readInt(const QString &key)
{
    const auto v = read(key);
    if (v && json::isInteger(*v))
        return v->toInteger();
    return std::nullopt;
}

std::optional<bool> StorageService::readBool(const QString &key)
{
    const auto v = read(key);
    if (v && v->isBool())
        return v->toBool();
    return std::nullopt;
}

std::optional<QJsonObject> StorageService::readMap(const QString &key)
{
    const auto v = read(key);
    if (v && v->isObject())
        return v->toObject();
    return std::nullopt;
}

void StorageService::write(const QString &key, const QJsonValue &value)
{
    // The token's key is diverted, so a generic write cannot leave the token in the container
    // while the credential store is in use.
    if (key == kToken) {
        setToken(value.toString());
        return;
    }
    storage()->put(key, value);
}

void StorageService::remove(const QString &key)
{
    if (key == kToken) {
        clearToken();
        return;
    }
    storage()->remove(key);
}

QCoro::Task<> StorageService::initToken()
{
    TokenState &s = tokenState();
    KvBox *box = storage();
    const QString stored = box->value(kToken).toString();
    SecretStore *store = SecretStore::instance();
    SecretStore::ReadResult r;
    if (store) {
        auto reading = store->read(kToken);
        r = co_await std::move(reading);
    }
    if (r.status != SecretStore::Status::Unavailable) {
        s.secure = true;
        // A store that answers but returns no token still counts as usable; the token is then
        // empty and may be filled from the container below.
        s.token = r.status == SecretStore::Status::Ok ? r.value : QString();
        if (!stored.isEmpty()) {
            bool moved = true;
            // The store's own token wins. If it holds T2 and the container T1, T1 is just
            // scrubbed; if it holds none, T1 is written to it first.
            if (s.token.isEmpty()) {
                auto writing = store->write(kToken, stored);
                moved = co_await std::move(writing);
                if (moved)
                    s.token = stored;
            }
            if (moved) {
                // Done only once the store holds a token, otherwise the sole copy would be lost.
                scrubToken(box);
            } else {
                s.secure = false;
                s.token = stored;
            }
        }
    } else {
        s.secure = false;
        s.token = stored;
    }
    if (!s.secure) {
        box->restrictToOwner();
        AppLogger::w(QStringLiteral("no credential store answers; the session token stays in the local container"));
    }
    // An earlier version kept its container in the documents folder; the copy left
    // there after the move must not keep the token either.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a separate storage folder, this second KvBox would work on the same files as the
    // default box.
    if (StoragePaths::directory() && *StoragePaths::directory() != documents) {
        KvBox legacy(StoragePaths::kDefaultName, documents);
        legacy.setQuiet();
        legacy.load();
        scrubToken(&legacy);
    }
    // Set last: while the store is awaited above, getToken still answers from the container.
    s.initialised = true;
}

std::optional<QString> StorageService::getToken()
{
    const TokenState &s = tokenState();
    if (!s.initialised)
        return readString(kToken);
    if (s.token.isEmpty())
        return std::nullopt;
    return s.token;
}

void StorageService::setToken(const QString &token)
{
    TokenState &s = tokenState();
    if (!s.initialised) {
        // initToken finds the token here and moves it to the store.
        storage()->put(kToken, token);
        return;
    }
    s.token = token;
    if (s.secure)
        queueWrite(token);
    else
        storage()->put(kToken, token);
}

void StorageService::clearToken()
{
    TokenState &s = tokenState();
    s.token.clear();
    // The empty text makes drainWrites remove the entry; replacing a pending token this way also
    // keeps that token from being written.
    if (s.initialised && s.secure)
        queueWrite(QString());
    // Removed in both modes, so no copy put there before the store was in use remains.
    storage()->remove(kToken);
}

bool StorageService::tokenInCredentialStore()
{
    return tokenState().initialised && tokenState().secure;
}

QCoro::Task<> StorageService::settleToken()
{
    TokenState &s = tokenState();
    // One wait covers values queued meanwhile, as the drain runs until its slot is empty.
    if (s.writer.isRunning())
        co_await s.writer.wait();
}

std::optional<QJsonObject> StorageService::getUserInfo()
{
    return readMap(kUserInfo);
}

void StorageService::clearUserInfo()
{
    storage()->remove(kUserInfo);
}

void StorageService::resetForTests()
{
    tokenState() = TokenState{};
}
