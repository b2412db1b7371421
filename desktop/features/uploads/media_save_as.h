#pragma once
// Saving media to a folder the user picks. `saveRemoteImage` saves one image
// given by its address: the user chooses the path in the save dialog, the bytes
// are downloaded into memory with a plain client (no API credentials), then
// written to the chosen file, and the outcome is shown as a toast.
// Every failure is caught and shown; a cancelled dialog ends it silently.

#include "desktop/app/media/media_save_spec.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Asks for a save path (title, suggested file name); empty when cancelled. Tests replace it.
using SavePathAsker = std::function<QCoro::Task<QString>(QWidget *parent, QString title, QString suggested)>;
void setSavePathAsker(SavePathAsker asker);

// The file name a download of `url` is offered under: `suggested` (the caller's words), with the
// extension of the address's last path segment when that has a plain one.
QString saveNameFor(const QString &url, const QString &suggested);

QCoro::Task<> saveRemoteImage(QWidget *context, QString url, QString suggestedName);

// Asks for a save path through the installed asker, else the platform save
// dialog (awaited); empty when cancelled.
QCoro::Task<QString> askSavePath(QWidget *parent, QString title, QString suggested);
