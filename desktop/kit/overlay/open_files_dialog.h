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
QCoro::Task<std::optional<QStringList>> runFileDialog(QFileDialog *dialog);
