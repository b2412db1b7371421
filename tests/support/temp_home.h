#pragma once
// A fresh home folder for one test.
//
// The test runner turns on QStandardPaths' test mode. On Linux that mode ignores
// XDG_DATA_HOME / XDG_CONFIG_HOME / XDG_CACHE_HOME and puts the writable
// locations under "$HOME/.qttest/" (share, config, cache), and the documents
// folder is "$HOME/Documents"; QStandardPaths reads HOME on every call. So
// pointing HOME at a new folder is what gives a test its own application-data,
// configuration, cache and documents locations. The XDG variables and
// USERPROFILE are set as well (to folders inside the same home) for code and
// libraries that read them directly. QSettings fixes its folder on first use,
// so its user-scope path is redirected to the new configuration folder too.
//
// Everything is restored, and the folder removed, on destruction. Do not nest
// two of them out of order (restore is last-in, first-out).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <vector>

namespace mewstead::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // The temporary folder itself; home() is a folder inside it.
    QString root() const { return m_dir.path(); }
    QString home() const { return m_home; }
    // QStandardPaths::DocumentsLocation ("<home>/Documents"), created.
    QString documents() const { return m_documents; }
    // QStandardPaths::AppDataLocation, the program's storage folder outside the
    // test runner ("<home>/.qttest/share/<app name>"), created.
    QString storage() const { return m_storage; }
    // QStandardPaths::AppConfigLocation and CacheLocation (not created).
    QString config() const { return m_config; }
    QString cache() const { return m_cache; }
    // A path under root(); the parent folders are created.
    QString path(const QString &relative) const;

private:
    struct Saved {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    void set(const char *name, const QString &value);

    QTemporaryDir m_dir;
    QString m_home;
    QString m_documents;
    QString m_storage;
    QString m_config;
    QString m_cache;
    QString m_previousSettingsPath;
    std::vector<Saved> m_saved;
};

} // namespace mewstead::test
