#pragma once
// One named key-value container: a JSON object kept in memory and persisted as
// "<dir>/<name>.gs" with a copy in "<dir>/<name>.bak".
//
// Reads are served from memory. Writes are coalesced: any number of changes in
// one turn of the event loop (or, with a write delay, within that delay of the
// first change) become one write of the main file (atomic, through a temporary
// file and a rename, so a write killed half-way leaves the previous file intact)
// followed by the backup. `flush` writes at once, and so does the destructor.

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <algorithm>

class KvBox : public QObject {
    Q_OBJECT
public:
    KvBox(QString name, QString directory, QObject *parent = nullptr);
    ~KvBox() override;

    const QString &name() const { return m_name; }
    QString mainPath() const;
    QString backupPath() const;

    // Loads the container once (later calls do nothing). A main file that does not
    // parse as an object is replaced by the backup, or by an empty map, and the
    // result is written back; a zero-length main file is an empty container.
    void load();
    bool isLoaded() const { return m_loaded; }

    QJsonValue value(const QString &key) const;
    bool contains(const QString &key) const;
    QJsonObject all() const;
    void put(const QString &key, const QJsonValue &value);
    void remove(const QString &key);
    void clear();

    // Writes pending changes now. Returns false when the main file could not be written.
    bool flush();
    bool hasPendingWrite() const { return m_dirty; }
    // How long after a change the write waits for more (0, the default: the end of the turn).
    // The owner of a container written often flushes it itself where it must be on disk.
    void setWriteDelay(int ms) { m_writeDelayMs = std::max(0, ms); }
    // Number of main-file writes so far (for benchmarks).
    int fileWrites() const { return m_fileWrites; }
    // Limits the files to the owner (used when a secret has to live here).
    void restrictToOwner();

Q_SIGNALS:
    void changed(const QString &key);

private:
    void scheduleWrite();

    QString m_name;
    QString m_dir;
    QJsonObject m_data;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_ownerOnly = false;
    int m_writeDelayMs = 0;
    int m_fileWrites = 0;
};
