#pragma once
// What the one-goods picker lists: the catalogue's rows that match the search,
// on-sale items before those off sale, each read as a brief.

#include "shared/domain/care/care_goods.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace care {

// The lower-cased pieces of a query split at runs of white space, empty ones dropped.
QStringList goodsQueryPieces(const QString &query);
// True when the row's "name" (as text, lower-cased) holds every piece; no pieces match all.
bool goodsNameHit(const QJsonObject &row, const QStringList &pieces);
// The matching rows in the catalogue's order, on-sale ones first; rows that read
// as no brief are skipped.
QList<GoodsBrief> goodsPickRows(const QList<QJsonObject> &rows, const QString &query);

} // namespace care
