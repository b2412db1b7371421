#pragma once
// The dialogs the article and note workbenches ask with (the seams' defaults).

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace articledialogs {

// The direction of a rewrite: none when cancelled, "整体更自然" for a blank field,
// else the field trimmed.
QCoro::Task<std::optional<QString>> askDirection(QWidget *context, QString question);
// The angle picker: an alternative tapped, the typed angle trimmed, "__auto__" for
// a blank field, none when cancelled.
QCoro::Task<std::optional<QString>> pickAngle(QWidget *context, QString angle, QStringList alts);
// The note's tag dialog: the typed text, none when cancelled.
QCoro::Task<std::optional<QString>> askTag(QWidget *context);
// The media picker for an image: the picked address.
QCoro::Task<std::optional<QString>> pickImage(QWidget *context, QString title);

// What a blank direction becomes.
QString directionOf(const QString &typed);
// What the picker's field gives when confirmed.
QString angleOf(const QString &typed);

} // namespace articledialogs
