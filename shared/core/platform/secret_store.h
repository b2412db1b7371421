#pragma once
// The operating system's credential store. The desktop program installs the
// real one at start-up; without one (or when it does not answer) secrets fall
// back to the local container.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class SecretStore {
public:
    enum class Status { Ok, NotFound, Unavailable };
    struct ReadResult {
        Status status = Status::Unavailable;
        QString value;
    };

    virtual ~SecretStore() = default;
    virtual QCoro::Task<ReadResult> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;

    // The installed store, or nullptr when none is. The caller keeps ownership.
    static SecretStore *instance();
    static void install(SecretStore *store);
};
