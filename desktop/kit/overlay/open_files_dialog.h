#pragma once
// The system dialog for choosing files to open, awaited through its signal so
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
