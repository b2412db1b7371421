/*
 * Reads, replaces, moves aside and creates files at names where something other than a regular
 * file may sit. The POSIX half looks at the entry without following it, then opens with flags that
 * refuse a link, because the name can change between the two steps. The Windows half takes its
 * look through Qt and then works by path. In both, replace fills a temporary file and moves it
 * over the name, so a failed write leaves the old content in place. Failures come back in the
 * results, and no state is kept between calls.
 */
#include "shared/core/storage/own_file.h"

#include "shared/core/utils/calendar_date.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <QSaveFile>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ownfile {
namespace {

// Builds a candidate only; keepAside finds out whether it is taken. Attempt 0 adds just the tag
// and the time, attempt 1 also adds "-2", attempt 2 "-3". The clock is read on each call, so the
// time may move on between attempts.
QString freeAsideName(const QString &path, const QString &tag, int attempt)
{
    QString name = path + u'.' + tag + u'-' + CalendarDate::beijingNow().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (attempt > 0)
        name += u'-' + QString::number(attempt + 1);
    return name;
}

#ifndef Q_OS_WIN

QString osError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// What sits at the name, the name itself not followed: 0 when nothing, 1 a regular file, -1 anything
// else; -2 when the name cannot be looked at (errno set).
int entryAt(const QByteArray &path, struct stat *st)
{
    // ENOENT also covers a missing parent folder, which therefore counts as nothing at the name.
    if (::lstat(path.constData(), st) != 0)
        return errno == ENOENT ? 0 : -2;
    return S_ISREG(st->st_mode) ? 1 : -1;
}

// write may take fewer bytes than offered: if 4 of 10 are taken, the loop goes on with the other
// 6. On false, errno still holds the cause for the caller.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

#endif

} // namespace

#ifndef Q_OS_WIN

ReadResult read(const QString &path)
{
    ReadResult r;
    const QByteArray p = native(path);
    struct stat st {};
    switch (entryAt(p, &st)) {
    case 0:
        return r;
    case -1:
        r.state = ReadResult::State::Refused;
        r.error = QStringLiteral("not a regular file");
        return r;
    case -2:
        r.state = ReadResult::State::Unreadable;
        r.error = osError(errno);
        return r;
    default:
        break;
    }
    // Not blocking and not following: a pipe or a link swapped in after the look is still refused.
    const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since later calls may change errno.
        const int code = errno;
        // With O_NOFOLLOW a link at the last part of the path gives ELOOP, so it is refused like
        // the links found by the look. Links among the parent folders are still followed.
        r.state = code == ELOOP ? ReadResult::State::Refused : ReadResult::State::Unreadable;
        r.error = osError(code);
        return r;
    }
    // Checks the opened file itself, which a change at the name can no longer affect.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.state = ReadResult::State::Refused;
        r.error = QStringLiteral("not a regular file");
        return r;
    }
    QByteArray bytes;
    // The size is only a hint; the loop reads to the end, so a file that grows or shrinks
    // meanwhile is still taken as it is found.
    bytes.reserve(qsizetype(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            r.state = ReadResult::State::Unreadable;
            r.error = osError(code);
            return r;
        }
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    ::close(fd);
    r.state = ReadResult::State::Read;
    r.bytes = std::move(bytes);
    return r;
}

// The order matters: look, fill a temporary file, set its mode, sync it, then rename. Up to the
// rename the old file is untouched, and a step that fails on the way removes the temporary.
WriteResult replace(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    WriteResult r;
    const QByteArray p = native(path);
    struct stat st {};
    const int at = entryAt(p, &st);
    if (at == -1) {
        r.refused = true;
        r.error = QStringLiteral("not a regular file");
        return r;
    }
    if (at == -2) {
        r.error = osError(errno);
        return r;
    }
    // A fresh file of ours beside it: O_EXCL makes it anew or fails, a link at the name included.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The temporary shares the target's folder because a rename works only within one file
        // system. A name already taken gives EEXIST and another random one is tried, up to 16 in
        // all.
        temp = p + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // Starts at 0600 when a file is being replaced, so the new content is not readable more
        // widely than the old before the mode is copied. A wholly new file without the owner limit
        // gets 0666 less the umask.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    ownerOnly || at == 1 ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        r.error = osError(errno);
        return r;
    }
    // The code is passed in as an argument so that it is read before close and unlink can change
    // errno.
    const auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temp.constData());
        r.error = osError(code);
        return r;
    };
    if (!writeAll(fd, bytes))
        return fail(errno);
    // Gives the new file the old one's mode; the mask drops the file type, so 0100644 becomes
    // 0644. With ownerOnly the file stays at 0600 whatever the old mode was.
    if (!ownerOnly && at == 1 && ::fchmod(fd, st.st_mode & 07777) != 0)
        return fail(errno);
    // The data must reach the disk before the rename, or a power cut could leave the name on a
    // file whose content was never stored.
    if (::fdatasync(fd) != 0)
        return fail(errno);
    // Does not go through fail, which would close the same descriptor a second time.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        r.error = osError(code);
        return r;
    }
    // The rename replaces the entry at the name (a link swapped in meanwhile is replaced, not
    // followed; a folder refuses it).
    if (::rename(temp.constData(), p.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        // These codes mean that a folder came to sit at the name after the look, so the result is
        // a refusal and not a plain write error.
        r.refused = code == EISDIR || code == ENOTEMPTY || code == EEXIST;
        r.error = osError(code);
        return r;
    }
    r.ok = true;
    return r;
}

bool restrictToOwner(const QString &path)
{
    const QByteArray p = native(path);
    struct stat st {};
    const int at = entryAt(p, &st);
    // Nothing at the name means nothing to restrict, which counts as success.
    if (at == 0)
        return true;
    if (at != 1)
        return false;
    const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The mode is changed through the descriptor, so it lands on the very file that was checked.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

std::optional<QString> keepAside(const QString &path, const QString &tag)
{
    const QByteArray p = native(path);
    struct stat st {};
    // Only a regular file is moved; a missing one gives no name, just like a failure.
    if (entryAt(p, &st) != 1)
        return std::nullopt;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = freeAsideName(path, tag, attempt);
        const QByteArray a = native(aside);
        // RENAME_NOREPLACE fails with EEXIST rather than overwrite a file kept earlier, and the
        // next attempt takes another suffix.
        if (::renameat2(AT_FDCWD, p.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return std::nullopt;
        // A file system without the no-replace rename: a second name, then the first one goes.
        if (::link(p.constData(), a.constData()) == 0) {
            ::unlink(p.constData());
            return aside;
        }
        // link does not overwrite either, so a taken name leads to the next attempt here too.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {
// Removes a regular file or a link at the name (the link itself, not its target), then creates the
// file anew. Unlike replace, it gives up the old content before anything new is written. Returns a
// descriptor the caller must close, or -1.
int createFresh(const QString &path, QString *error)
{
    const QByteArray p = native(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            if (error)
                *error = QStringLiteral("not a regular file");
            return -1;
        }
        // ENOENT means the entry went away by itself, which is just as good.
        if (::unlink(p.constData()) != 0 && errno != ENOENT) {
            if (error)
                *error = osError(errno);
            return -1;
        }
    }
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && error)
        *error = osError(errno);
    return fd;
}
} // namespace

bool openFresh(QFile &file, const QString &path, QString *error)
{
    const int fd = createFresh(path, error);
    if (fd < 0)
        return false;
    // With AutoCloseHandle the QFile closes the descriptor from here on; only when open fails is
    // it closed by hand.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

#else

// Windows: what Qt offers, with a look at the entry first (a link or a junction is refused).
namespace {
// exists follows links and is false for one whose target is gone, so isSymLink is asked as well. A
// missing entry also returns true, and callers read the flag to tell the two apart.
bool plainOrMissing(const QFileInfo &info, bool *exists)
{
    *exists = info.exists() || info.isSymLink();
    return !*exists || (info.isFile() && !info.isSymLink() && !info.isJunction());
}
} // namespace

ReadResult read(const QString &path)
{
    ReadResult r;
    bool exists = false;
    if (!plainOrMissing(QFileInfo(path), &exists)) {
        r.state = ReadResult::State::Refused;
        return r;
    }
    if (!exists)
        return r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.state = ReadResult::State::Unreadable;
        r.error = f.errorString();
        return r;
    }
    r.bytes = f.readAll();
    r.state = ReadResult::State::Read;
    return r;
}

WriteResult replace(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    WriteResult r;
    bool exists = false;
    if (!plainOrMissing(QFileInfo(path), &exists)) {
        r.refused = true;
        return r;
    }
    QSaveFile f(path);
    // A short write counts as a failure. QSaveFile writes to a temporary file, so the old content
    // stays until commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        r.error = f.errorString();
        f.cancelWriting();
        return r;
    }
    if (!f.commit()) {
        r.error = f.errorString();
        return r;
    }
    if (ownerOnly)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    r.ok = true;
    return r;
}

bool restrictToOwner(const QString &path)
{
    bool exists = false;
    if (!plainOrMissing(QFileInfo(path), &exists))
        return false;
    return !exists || QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

std::optional<QString> keepAside(const QString &path, const QString &tag)
{
    bool exists = false;
    if (!plainOrMissing(QFileInfo(path), &exists) || !exists)
        return std::nullopt;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = freeAsideName(path, tag, attempt);
        if (QFileInfo::exists(aside))
            continue;
        // QFile::rename does not overwrite, so a name taken since the check makes it fail, and
        // that ends the search.
        if (QFile::rename(path, aside))
            return aside;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {
int createFresh(const QString &path, QString *error)
{
    const QFileInfo info(path);
    bool exists = false;
    // A link is let through here because the removal below deletes the link and not its target; a
    // junction or a folder is refused.
    if (!plainOrMissing(info, &exists) && !info.isSymLink()) {
        if (error)
            *error = QStringLiteral("not a regular file");
        return -1;
    }
    if (exists && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("cannot remove the old file");
        return -1;
    }
    // _O_EXCL fails if something has taken the name since the removal, and _O_BINARY keeps line
    // ends from being translated.
    const int fd = ::_wopen(reinterpret_cast<const wchar_t *>(path.utf16()),
                            _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0 && error)
        *error = QStringLiteral("cannot create the file");
    return fd;
}
} // namespace

bool openFresh(QFile &file, const QString &path, QString *error)
{
    const int fd = createFresh(path, error);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

#endif

} // namespace ownfile
