#pragma once
// The system dialogs for files and folders, awaited through their signal so
// the caller never runs a nested event loop.

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// Opens the dialog over `context`'s window with `nameFilter` and `mode`; the
// chosen files, or nothing when the dialog was dismissed or went away. Throws
// when there is no window to show it over.
QCoro::Task<std::optional<QStringList>> askForFilesToOpen(QWidget *context, QString title, QString nameFilter,
                                                          QFileDialog::FileMode mode);

// Opens `dialog` (window-modal) and gives the files chosen when it is accepted; nothing when it
// is dismissed or goes away. The files are read while the dialog reports its end, before a
// dialog that deletes itself on close is gone; the dialog is deleted once it has answered.
// The dialog is first dressed (`dressFileDialog`), and the folder of what was chosen is
// remembered for the next dialog that names no folder of its own.
QCoro::Task<std::optional<QStringList>> runFileDialog(QFileDialog *dialog);

// Qt's own file dialog as the program shows it: wide enough for its columns, a file's size,
// kind and date in Chinese (Debian's catalogue of Qt leaves "Folder" untranslated, and the
// model writes sizes and dates in the machine's locale: "4.88 KiB", "30 Dec 2026"), and, when
// the caller named no folder (the dialog would open in the process's working folder), opening
// in the folder last chosen in such a dialog, else the user's pictures folder. A native dialog
// of the platform keeps its own looks; the folder still applies.
void dressFileDialog(QFileDialog *dialog);
