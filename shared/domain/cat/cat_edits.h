#pragma once
// Request bodies of the dossier's small edits and of the sale, and the
// reading of the dossier's side lists. Pure functions; the views send them.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace cat_edits {

// {"price": the typed number} as JSON text, the number always with a fraction
// ("1200.0"): the service reads the price as a real in yuan. Letters give 0.
QByteArray priceBody(const QString &typed);
// The after-the-fact sale record: only the fields that carry a value.
QJsonObject saleInfoBody(const QJsonObject &values);
// The sale of the confirmation sheet. "sold_at" is 00:00 in Beijing of the chosen day
// (`CalendarDate`, the business day): the sheet's untouched start value (`startSoldAt`, today's)
// stands for today; a picked value is a calendar day; none for the Beijing day of `now`.
QJsonObject saleBody(const QJsonObject &values, qint64 startSoldAt, const QDateTime &now);
// {"restore_category": the previous category clamped to 0..4}.
QJsonObject undoBody(qint64 previousCategory);
// The kittens of an offspring wall, each id once, in order of appearance.
QList<QJsonObject> flattenOffspring(const QJsonObject &wall);
// Weight entries by "created_at" ascending (stable).
QList<QJsonObject> sortedWeights(QList<QJsonObject> entries);
// The cat's own plans: those whose "father" or "mother" has the id.
QList<QJsonObject> plansOf(const QList<QJsonObject> &plans, qint64 catId);

} // namespace cat_edits
