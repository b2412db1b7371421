#include "tests/support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace mewstead::test {

namespace {
void setSettingsPath(const QString &path)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
}
} // namespace

TempHome::TempHome()
{
    if (!m_dir.isValid()) {
        qWarning("TempHome: cannot create a temporary folder: %s", qPrintable(m_dir.errorString()));
        return;
    }
    m_previousSettingsPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_home = m_dir.path() + QStringLiteral("/home");
    QDir().mkpath(m_home);
    set("HOME", m_home);
    set("USERPROFILE", m_home);
    set("XDG_DATA_HOME", m_home + QStringLiteral("/.local/share"));
    set("XDG_CONFIG_HOME", m_home + QStringLiteral("/.config"));
    set("XDG_CACHE_HOME", m_home + QStringLiteral("/.cache"));

    m_documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_storage = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    m_config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    m_cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Without test mode (a tool using the harness) the same variables still apply;
    // a location outside the new home would mean it leaks into the real one.
    if (!m_documents.startsWith(m_home) || !m_storage.startsWith(m_home))
        qWarning("TempHome: standard locations are outside the temporary home (%s, %s)",
                 qPrintable(m_documents), qPrintable(m_storage));
    QDir().mkpath(m_documents);
    QDir().mkpath(m_storage);
    setSettingsPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

TempHome::~TempHome()
{
    if (!m_dir.isValid())
        return;
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        // A name that was not set is given back empty, not removed: adding it again later would
        // move the environment's table under threads that read it (see test_main.cpp).
        qputenv(it->name.constData(), it->value.value_or(QByteArray("")));
    }
    setSettingsPath(m_previousSettingsPath);
}

void TempHome::set(const char *name, const QString &value)
{
    Saved saved{name, std::nullopt};
    if (qEnvironmentVariableIsSet(name))
        saved.value = qgetenv(name);
    m_saved.push_back(std::move(saved));
    qputenv(name, value.toLocal8Bit());
}

QString TempHome::path(const QString &relative) const
{
    const QString full = QDir(m_dir.path()).filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

} // namespace mewstead::test
