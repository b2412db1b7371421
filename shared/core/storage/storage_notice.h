#pragma once
// What the merchant is told about the containers kept on disk: a container that could not be read,
// one found damaged or empty and set right, a save that did not land.
//
// Each problem of a container is told once (a failed save again only after one has landed). What
// is told before the window can show it (the default container opens before any window) is held
// until a presenter is set; problems told in one turn of the event loop go out together, one text
// per kind of problem naming every container it touched.

#include <QString>
#include <QStringList>
#include <functional>

namespace storagenotice {

enum class Problem {
    Unreadable,      // a container file that could not be read: left as it was, nothing written over it
    DamagedRestored, // a damaged file kept aside, the backup taken
    DamagedReset,    // a damaged file kept aside, no usable backup: started empty
    EmptyRestored,   // an empty file kept aside, the backup taken
    SaveFailed,      // a write that did not land; tried again
    BackupFailed,    // the main file was written, its backup could not be
};

// Tells `problem` of the container `name` (its file name without the extension); `detail` (paths,
// the system's words) goes to the log only.
void tell(const QString &name, Problem problem, const QString &detail);
// A problem of the container that is over (a save landed): told again when it comes back.
void settled(const QString &name, Problem problem);

// Where the texts go (the window's toasts); the ones held so far go at the next turn.
void setPresenter(std::function<void(const QString &)> presenter);

// The merchant's words for a problem of the given containers.
QString textFor(Problem problem, const QStringList &names);

// Forgets what was told, held and the presenter (tests only).
void resetForTests();

} // namespace storagenotice
