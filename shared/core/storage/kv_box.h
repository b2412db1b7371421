#pragma once
// One named key-value container: a JSON object kept in memory and persisted as
// "<dir>/<name>.gs" with a copy in "<dir>/<name>.bak".
//
// Reads are served from memory. Writes are coalesced: any number of changes in
// one turn of the event loop (or, with a write delay, within that delay of the
// first change) become one write of the main file (atomic, through a temporary
// file and a rename, so a write killed half-way leaves the previous file intact)
// followed by the backup. `flush` writes at once, and so does the destructor.
//
// Both files are read and written only as regular files of the program's own
// (shared/core/storage/own_file.h): a link, a folder, a pipe or a device at
// either name is never followed. A write that fails stays pending, is told once
// (storage_notice.h) and is tried again later.

#include "shared/core/storage/storage_notice.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>

class KvBox : public QObject {
    Q_OBJECT
public:
    KvBox(QString name, QString directory, QObject *parent = nullptr);
    ~KvBox() override;

    const QString &name() const { return m_name; }
    QString mainPath() const;
    QString backupPath() const;

    // Loads the container once (later calls do nothing), telling what it met:
    // - a main file that cannot be read (no permission, or anything but a regular
    //   file at its name) is left as it is and the box is held: it runs on the
    //   backup when that reads, else empty, and writes neither file this run;
    // - a main file that does not parse as an object is kept aside under a new
    //   name, the backup (or an empty map) is taken and written back;
    // - a zero-length main file with a backup that parses is kept aside and the
    //   backup taken (a write cut between truncating and writing leaves this);
    //   with no such backup it is an empty container.
    void load();
    bool isLoaded() const { return m_loaded; }
    // True when the box found its main file unreadable and writes nothing this run.
    bool isHeld() const { return m_held; }
    // For a box opened only to clean a stale copy: what it meets is mended or held
    // as above, but told to no one (it is not the merchant's live data).
    void setQuiet() { m_quiet = true; }

    QJsonValue value(const QString &key) const;
    bool contains(const QString &key) const;
    QJsonObject all() const;
    void put(const QString &key, const QJsonValue &value);
    void remove(const QString &key);
    void clear();

    // Writes pending changes now. Returns false when the main file could not be written
    // (the changes stay pending and are tried again) or the box is held.
    bool flush();
    bool hasPendingWrite() const { return m_dirty; }
    // How long after a change the write waits for more (0, the default: the end of the turn).
    // The owner of a container written often flushes it itself where it must be on disk.
    void setWriteDelay(int ms) { m_writeDelayMs = std::max(0, ms); }
    // Number of main-file writes so far (for benchmarks).
    int fileWrites() const { return m_fileWrites; }
    // Limits the files to the owner (used when a secret has to live here); a held box's
    // files are left as they are.
    void restrictToOwner();
    // How long after a failed write it is tried again (doubled after each failure, to a minute).
    static constexpr int kRetryMs = 2000;

Q_SIGNALS:
    void changed(const QString &key);

private:
    void scheduleWrite();
    void hold(const QString &why);
    bool takeBackupOrEmpty();
    void failed(const QString &why);
    void tell(storagenotice::Problem problem, const QString &detail);

    QString m_name;
    QString m_dir;
    QJsonObject m_data;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_ownerOnly = false;
    bool m_held = false;
    bool m_quiet = false;
    bool m_failing = false;
    bool m_toldBackup = false;
    int m_writeDelayMs = 0;
    int m_retryMs = kRetryMs;
    int m_fileWrites = 0;
    QTimer *m_retry = nullptr;
};
