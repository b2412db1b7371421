#pragma once
// The role cards the script generation writes from: a cat's card (archetype,
// desire and flaw, voice, relations, boundaries, running gags) and the owner's
// card (identity, stances, voice, camera mode, red lines). Both open as modal
// dialogs over the caller, start from the stored card, can be drafted by the AI
// (the draft only fills the form) and are saved with one PUT. A read-only
// account gets a toast and no dialog.

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <exception>
#include <qcoro/qcorotask.h>

class QWidget;

// True when the card was saved.
QCoro::Task<bool> showCatRoleCard(QWidget *context, qint64 catId, QString name);
QCoro::Task<bool> showOwnerCard(QWidget *context);

namespace rolecard {
// The text of a failed draft request: the service's "message", else its "error", else a fixed text.
QString draftErrMsg(const std::exception_ptr &error);
// A fact number: "—" when not a number, an integer when whole, else one decimal.
QString factNum(const QJsonValue &v);
// The relation choices of a row: the four, and the row's own fifth when it is another.
QStringList relationChoices(const QString &current);
} // namespace rolecard
