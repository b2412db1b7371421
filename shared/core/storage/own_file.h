#pragma once
// The program's own files on disk, read and written without following what sits at their names.
//
// Qt follows links: `QSaveFile` writes beside a link's target and renames over it, `QFile` opened
// for writing truncates the target, `QFile::setPermissions` changes the target's mode. A link, a
// folder, a pipe or a device planted at a name of ours would so be written, emptied or waited on.
// These functions refuse any entry that is not a regular file (never follow it, never change its
// mode) and write a file only as a fresh one of ours, renamed into place within its folder.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace ownfile {

struct ReadResult {
    enum class State {
        Missing,    // nothing at the name
        Refused,    // a link, a folder, a pipe, a device or a socket at the name
        Unreadable, // a regular file that could not be opened or read
        Read,       // bytes holds its content
    };
    State state = State::Missing;
    QByteArray bytes;
    QString error; // what the system said, for the log
};

// Reads a regular file at `path` whole.
ReadResult read(const QString &path);

struct WriteResult {
    bool ok = false;
    bool refused = false; // something other than a regular file sits at the name: left as it is
    QString error;
};

// Replaces the regular file at `path` (or makes it) with `bytes`: written to a fresh temporary
// file beside it, synced and renamed over it, so a write cut short leaves the previous file
// whole. The new file keeps the old one's mode; with `ownerOnly` it is readable by the owner alone
// from its first byte.
WriteResult replace(const QString &path, const QByteArray &bytes, bool ownerOnly);

// Limits a regular file at `path` to its owner (changed on the opened file, never through a link).
// True when there is nothing at the name or the mode was set.
bool restrictToOwner(const QString &path);

// Moves a regular file within its folder to a name of its own ("<file>.<tag>-<stamp>", never over
// another entry) and returns that path; none when it is not a regular file or cannot be moved.
std::optional<QString> keepAside(const QString &path, const QString &tag);

// Opens `file` for writing at `path` as a new, empty regular file of ours: a file or a link left at
// the name (a temporary name of ours) is removed first, never followed; anything else there
// refuses. False with `error` set when it cannot.
bool openFresh(QFile &file, const QString &path, QString *error);

} // namespace ownfile
