#include "shared/core/storage/kv_box.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>

namespace {
bool readObject(const QString &path, QJsonObject &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    if (ownerOnly)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
} // namespace

KvBox::KvBox(QString name, QString directory, QObject *parent)
    : QObject(parent), m_name(std::move(name)), m_dir(std::move(directory))
{
}

KvBox::~KvBox()
{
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

void KvBox::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QDir().mkpath(m_dir);
    QFile main(mainPath());
    if (!main.exists())
        return;
    if (main.size() == 0) {
        writeFile(mainPath(), QByteArrayLiteral("{}"), m_ownerOnly);
        return;
    }
    if (readObject(mainPath(), m_data))
        return;
    QJsonObject fromBackup;
    m_data = readObject(backupPath(), fromBackup) ? fromBackup : QJsonObject{};
    m_dirty = true;
    flush();
}

QJsonValue KvBox::value(const QString &key) const
{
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
    Q_EMIT changed(QString());
}

void KvBox::scheduleWrite()
{
    m_dirty = true;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(m_writeDelayMs, this, [this] {
        m_scheduled = false;
        if (m_dirty)
            flush();
    });
}

bool KvBox::flush()
{
    if (!m_dirty)
        return true;
    m_dirty = false;
    QDir().mkpath(m_dir);
    const QByteArray bytes = QJsonDocument(m_data).toJson(QJsonDocument::Compact);
    ++m_fileWrites;
    if (!writeFile(mainPath(), bytes, m_ownerOnly))
        return false;
    writeFile(backupPath(), bytes, m_ownerOnly);
    return true;
}

void KvBox::restrictToOwner()
{
    m_ownerOnly = true;
    for (const QString &p : {mainPath(), backupPath()}) {
        if (QFile::exists(p))
            QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    }
}
