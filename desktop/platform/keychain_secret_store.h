#pragma once
// The credential store of the operating system (Windows Credential Manager,
// Secret Service on Linux) through QtKeychain.

#include "shared/core/platform/secret_store.h"

class KeychainSecretStore : public SecretStore {
public:
    // On Linux the store answers on the session's message bus. With no bus address, no bus socket
    // in the runtime folder and no `dbus-launch` to start one, no bus can be reached: the message
    // library would still fork the program to look for `dbus-launch` (milliseconds of a large
    // process, on the start's path) and then fail. False then, from the environment as it is now;
    // the store is then unavailable at once. True elsewhere.
    static bool sessionBusReachable();

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;
};
