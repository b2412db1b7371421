#pragma once
// The credential store of the operating system (Windows Credential Manager,
// Secret Service on Linux) through QtKeychain.

#include "shared/core/platform/secret_store.h"

class KeychainSecretStore : public SecretStore {
public:
    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
};
