// The update manifest of the stand-in, which names the program's own build: nothing newer. Its
// "linux" entry offers the Debian package that scripts/package built (the newest .deb in
// MEWSTEAD_STANDIN_PACKAGE_DIR, else in the build folder's package/), with its size and SHA-256,
// served at /static/desktop/packages/<file name>; with none built, the manifest has no entry for this
// system, and the program offers the download page. (The account sheet's password change is the
// auth area's, which keeps the accounts.)

#include "tools/standin/standin_routes.h"

#include "shared/core/services/analytics.h"
#include "tests/support/net/loopback_server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QUrl>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

QString packageFolder()
{
    const QString configured = qEnvironmentVariable("MEWSTEAD_STANDIN_PACKAGE_DIR");
    if (!configured.isEmpty())
        return configured;
    // The stand-in is built at <build>/tools/standin; the package goes to <build>/package.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../package"));
}

// The newest package there, a regular file (not a link).
QFileInfo builtPackage()
{
    const QFileInfoList found = QDir(packageFolder()).entryInfoList({QStringLiteral("*.deb")}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : found)
        if (!info.isSymLink())
            return info;
    return {};
}

struct PackageDigest {
    QString path;
    QDateTime modified;
    qint64 size = 0;
    QString sha256;
};

// The package's digest, worked out again only when the file changed.
const PackageDigest *digestOf(const QFileInfo &info)
{
    static PackageDigest kept;
    if (kept.path == info.absoluteFilePath() && kept.modified == info.lastModified() && kept.size == info.size())
        return &kept;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return nullptr;
    kept = PackageDigest{info.absoluteFilePath(), info.lastModified(), info.size(),
                         QString::fromLatin1(hash.result().toHex())};
    return &kept;
}

void install(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/static/desktop/manifest.json"), [&state](const RecordedRequest &) {
        QJsonObject manifest{{"build", Analytics::buildNumber()}, {"notes", QString()}};
        const QFileInfo package = builtPackage();
        if (const PackageDigest *digest = package.exists() ? digestOf(package) : nullptr) {
            const QString url = state.base + QStringLiteral("/static/desktop/packages/") +
                                QString::fromLatin1(QUrl::toPercentEncoding(package.fileName()));
            manifest.insert("linux", QJsonObject{{"url", url},
                                                 {"size", digest->size},
                                                 {"sha256", digest->sha256}});
        }
        return Answer::json(manifest);
    });
    server.on("GET", QStringLiteral("/static/desktop/packages/*"), [](const RecordedRequest &r) {
        const QFileInfo package = builtPackage();
        if (!package.exists() || r.rest != package.fileName())
            return Answer::status(404);
        QFile file(package.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return Answer::status(404);
        return Answer::bytes(file.readAll(), "application/vnd.debian.binary-package");
    });
}

static standin::Area area("account", install);

} // namespace
