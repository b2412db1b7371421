/*
 * Keeps a JSON object in memory and mirrors it to a main file and a backup. Accessors load on
 * first use; a change marks the box dirty and schedules a flush, which writes the main file and
 * goes on to the backup only when that worked. A failed main write leaves the box dirty and hands
 * over to a retry timer. A held box still takes changes in memory, but flush refuses to write
 * them.
 */
#include "shared/core/storage/kv_box.h"

#include "shared/core/storage/own_file.h"

#include <QDir>
#include <QJsonDocument>
#include <QTimer>

#include <optional>
#include <utility>

using storagenotice::Problem;

namespace {
constexpr int kRetryCapMs = 60'000;

std::optional<QJsonObject> parseObject(const QByteArray &bytes)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString stateText(const ownfile::ReadResult &r)
{
    switch (r.state) {
    case ownfile::ReadResult::State::Refused:
        return QStringLiteral("not a regular file, left as it is");
    case ownfile::ReadResult::State::Unreadable:
        return QStringLiteral("cannot be read (") + r.error + QStringLiteral("), left as it is");
    default:
        return {};
    }
}
} // namespace

KvBox::KvBox(QString name, QString directory, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_dir(std::move(directory))
{
}

KvBox::~KvBox()
{
    // The timers end with the object, so a pending change gets its last chance here; a failure now
    // is not retried.
    if (m_dirty)
        flush();
}

QString KvBox::mainPath() const
{
    return m_dir + u'/' + m_name + QStringLiteral(".gs");
}

QString KvBox::backupPath() const
{
    return m_dir + u'/' + m_name + QStringLiteral(".bak");
}

void KvBox::tell(Problem problem, const QString &detail)
{
    if (!m_quiet)
        storagenotice::tell(m_name, problem, detail);
}

void KvBox::hold(const QString &why)
{
    m_held = true;
    tell(Problem::Unreadable, mainPath() + u' ' + why);
}

// The backup when it is a regular file holding an object (true); else an empty map. A damaged
// backup is kept aside before anything is written over it.
bool KvBox::takeBackupOrEmpty()
{
    const ownfile::ReadResult b = ownfile::read(backupPath());
    if (b.state == ownfile::ReadResult::State::Read && !b.bytes.isEmpty()) {
        if (const auto o = parseObject(b.bytes)) {
            m_data = *o;
            return true;
        }
        // A held box leaves both files as they are, so its damaged backup keeps its name.
        if (!m_held)
            ownfile::keepAside(backupPath(), QStringLiteral("damaged"));
    }
    m_data = {};
    return false;
}

void KvBox::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QDir().mkpath(m_dir);
    const ownfile::ReadResult main = ownfile::read(mainPath());
    using State = ownfile::ReadResult::State;
    if (main.state == State::Missing)
        return;
    if (main.state != State::Read) {
        hold(stateText(main));
        takeBackupOrEmpty();
        return;
    }
    if (main.bytes.isEmpty()) {
        const ownfile::ReadResult b = ownfile::read(backupPath());
        // A missing, refused or unreadable backup counts the same as one that does not parse.
        const auto backup = b.state == State::Read ? parseObject(b.bytes) : std::nullopt;
        if (!backup) {
            // Leaves a valid empty object, so that the next load parses it instead of meeting zero
            // bytes again.
            ownfile::replace(mainPath(), QByteArrayLiteral("{}"), m_ownerOnly);
            return;
        }
        const auto aside = ownfile::keepAside(mainPath(), QStringLiteral("empty"));
        m_data = *backup;
        const QString kept = aside ? QString(QStringLiteral(", the empty file kept as ") + *aside) : QString();
        tell(Problem::EmptyRestored, mainPath() + QStringLiteral(" was empty; the backup was taken") + kept);
        // flush does nothing on a clean box, so the flag is set by hand to write the restored map
        // to both files.
        m_dirty = true;
        flush();
        return;
    }
    if (const auto o = parseObject(main.bytes)) {
        m_data = *o;
        return;
    }
    // Damaged: kept under a new name before anything is written over it.
    const auto aside = ownfile::keepAside(mainPath(), QStringLiteral("damaged"));
    // With no copy set aside, a later write would destroy the damaged bytes, so the box is held.
    // hold has to come before takeBackupOrEmpty, which reads m_held to decide whether it may move
    // the backup.
    if (!aside) {
        hold(QStringLiteral("does not parse and cannot be moved aside, left as it is"));
        takeBackupOrEmpty();
        return;
    }
    const bool fromBackup = takeBackupOrEmpty();
    tell(fromBackup ? Problem::DamagedRestored : Problem::DamagedReset,
         mainPath() + QStringLiteral(" does not parse; kept as ") + *aside);
    m_dirty = true;
    flush();
}

QJsonValue KvBox::value(const QString &key) const
{
    // The first read may do the whole load with its repairs, so even a const reader can move and
    // write files.
    const_cast<KvBox *>(this)->load();
    return m_data.value(key);
}

bool KvBox::contains(const QString &key) const
{
    const_cast<KvBox *>(this)->load();
    return m_data.contains(key);
}

QJsonObject KvBox::all() const
{
    const_cast<KvBox *>(this)->load();
    return m_data;
}

void KvBox::put(const QString &key, const QJsonValue &value)
{
    load();
    // Storing an equal value causes neither a write nor a signal.
    if (m_data.contains(key) && m_data.value(key) == value)
        return;
    m_data.insert(key, value);
    scheduleWrite();
    Q_EMIT changed(key);
}

void KvBox::remove(const QString &key)
{
    load();
    if (!m_data.contains(key))
        return;
    m_data.remove(key);
    scheduleWrite();
    Q_EMIT changed(key);
}

void KvBox::clear()
{
    load();
    if (m_data.isEmpty())
        return;
    m_data = {};
    scheduleWrite();
    // The null key stands for the whole map, as no single entry is meant.
    Q_EMIT changed(QString());
}

void KvBox::scheduleWrite()
{
    m_dirty = true;
    if (m_scheduled || m_held)
        return;
    m_scheduled = true;
    // A direct flush does not cancel this timer. It then finds the box clean and does nothing, or
    // writes a newer change sooner than that change's own delay.
    QTimer::singleShot(m_writeDelayMs, this, [this] {
        m_scheduled = false;
        if (m_dirty)
            flush();
    });
}

void KvBox::failed(const QString &why)
{
    m_dirty = true;
    // Only the first failure of a streak is told; flush clears the flag at the next success.
    if (!std::exchange(m_failing, true))
        tell(Problem::SaveFailed, mainPath() + QStringLiteral(" not written: ") + why);
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] {
            if (m_dirty)
                flush();
        });
    }
    // A write that fails while a retry waits (a change, a flush) leaves that retry as it is.
    if (!m_retry->isActive()) {
        // The waits run 2, 4, 8, 16 and 32 seconds, then stay at 60, since 64 is over the cap.
        m_retry->start(m_retryMs);
        m_retryMs = std::min(m_retryMs * 2, kRetryCapMs);
    }
}

bool KvBox::flush()
{
    if (!m_dirty)
        return true;
    if (m_held)
        return false;
    // Cleared before the write; failed sets it again, so the change stays pending.
    m_dirty = false;
    QDir().mkpath(m_dir);
    const QByteArray bytes = QJsonDocument(m_data).toJson(QJsonDocument::Compact);
    ++m_fileWrites;
    const ownfile::WriteResult main = ownfile::replace(mainPath(), bytes, m_ownerOnly);
    if (!main.ok) {
        failed(main.refused ? QStringLiteral("not a regular file at the name") : main.error);
        return false;
    }
    if (std::exchange(m_failing, false)) {
        if (!m_quiet)
            storagenotice::settled(m_name, Problem::SaveFailed);
        // A success ends the streak: the next failure waits the shortest time again, and a waiting
        // retry has nothing left to do.
        m_retryMs = kRetryMs;
        if (m_retry)
            m_retry->stop();
    }
    const ownfile::WriteResult backup = ownfile::replace(backupPath(), bytes, m_ownerOnly);
    // The main file already holds the data, so a failed backup does not fail the flush. It is told
    // once per box and written again with the next change.
    if (!backup.ok && !std::exchange(m_toldBackup, true))
        tell(Problem::BackupFailed,
             backupPath() + QStringLiteral(" not written: ") +
                                (backup.refused ? QStringLiteral("not a regular file at the name") : backup.error));
    return true;
}

void KvBox::restrictToOwner()
{
    // Remembered because each write puts a new file at the name; the loop below covers only the
    // files already there.
    m_ownerOnly = true;
    if (m_held)
        return;
    for (const QString &p : {mainPath(), backupPath()})
        ownfile::restrictToOwner(p);
}
