/*
 * Exports resolve in two steps: a base is chosen, stored or default, and the cat's folder name is
 * joined below it. `baseFromPicked` undoes that join for a picked folder, so both must use the
 * same folder name. Disk and file manager failures end here as false or as nothing shown, never as
 * exceptions.
 */
#include "desktop/app/media/media_export_location.h"

#include "desktop/app/media/media_files.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/system/updater.h"
#include "shared/core/text/text.h"
#include "shared/domain/media_wall/media_export_plan.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

QString ExportLocation::realHome()
{
    QString home = qEnvironmentVariable("USERPROFILE");
#ifndef Q_OS_WIN
    if (home.isEmpty())
        home = qEnvironmentVariable("HOME");
#endif
    return home;
}

QString ExportLocation::defaultBase()
{
    const QString home = realHome();
    // Without this check the path would become "/Pictures/…" at the root of the drive.
    if (home.isEmpty())
        return {};
    return QDir::toNativeSeparators(home + QStringLiteral("/Pictures/栖爪工坊"));
}

QString ExportLocation::base()
{
    const QString stored = text::trim(Prefs::exportBase());
    return stored.isEmpty() ? defaultBase() : stored;
}

QString ExportLocation::catDir(const QString &base, const QString &catName)
{
    return mediaexport::joinExportPath(base, mediaexport::exportFolderName(catName));
}

QString ExportLocation::remember(const QString &base)
{
    Prefs::setExportBase(base);
    return base;
}

QCoro::Task<bool> ExportLocation::probeWritable(QString folder)
{
    if (text::trim(folder).isEmpty())
        co_return false;
    MediaFiles &files = MediaFiles::instance();
    try {
        files.makeDirs(folder);
        // Creating a folder that already exists succeeds even where writing is refused, so only a
        // real write tells. A probe that can't be deleted also gives false.
        const QString probe = mediaexport::joinExportPath(folder, kProbeName);
        files.writeText(probe, QStringLiteral("ok"));
        files.remove(probe);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

QString ExportLocation::baseFromPicked(const QString &picked, const QString &catName)
{
    QString path = picked;
    // Trailing separators would leave the last name empty; a lone "/" is kept.
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const qsizetype cut = path.lastIndexOf(separators);
    const QString last = path.mid(cut + 1);
    // With the folder name "Mimi", "D:/Out/Mimi/" gives "D:/Out", so `catDir` doesn't build
    // "Mimi/Mimi". For "/Mimi" the parent is empty and the path itself is returned.
    if (cut >= 0 && last == mediaexport::exportFolderName(catName)) {
        const QString parent = path.left(cut);
        if (!parent.isEmpty())
            return parent;
    }
    return path;
}

QCoro::Task<> ExportLocation::openFolder(QString folder)
{
    MediaFiles &files = MediaFiles::instance();
    try {
        files.makeDirs(folder);
    } catch (...) {
    }
    // This check, not the swallowed error above, decides whether there is a folder to open.
    if (!files.isDir(folder))
        co_return;
    try {
        auto opening = Updater::openExternal(QUrl::fromLocalFile(folder).toString());
        co_await std::move(opening);
    } catch (...) {
    }
}

QCoro::Task<> ExportLocation::reveal(QString path)
{
    try {
        auto revealing = Updater::revealInFolder(path);
        co_await std::move(revealing);
    } catch (...) {
    }
}
