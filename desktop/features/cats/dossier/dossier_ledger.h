#pragma once
// The cat's content ledger as the album tab shows it: three figures of the
// last week (views, consultations, wishes), the hint that buyers look at a cat
// without content, and the first six pieces of content recorded under its
// name with their kind, platform, performance and reach.

#include <QJsonObject>

class QWidget;

// The ledger of an answer map; an empty map (a failed load) gives three zeros,
// no hint and the empty text.
QWidget *ledgerBody(const QJsonObject &ledger);
// One content entry: kind glyph, title, platform and performance tags, reach.
QWidget *ledgerItemRow(const QJsonObject &entry);
