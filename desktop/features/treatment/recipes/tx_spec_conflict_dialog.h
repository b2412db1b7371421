#pragma once
// The question asked when a recipe is refused because a drug line's spec differs
// from the drug library: give this recipe's drug another name ("rename"), correct
// the library ("library"), or leave the recipe unsaved (no answer).

#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class TxSpecConflict;

// "库里 50 mg/片 · 这张 25 mg/片"; nothing when neither spec is known.
std::optional<QString> txSpecConflictLine(const TxSpecConflict &conflict);

// The dialog's frame and buttons; `answer` gets "rename", "library" or an empty text.
QWidget *txSpecConflictView(const TxSpecConflict &conflict, std::function<void(const QString &)> answer);

// Opens the dialog; completes when it closes with "rename", "library" or nothing.
QCoro::Task<std::optional<QString>> showTxSpecConflictDialog(QWidget *context, TxSpecConflict conflict);
