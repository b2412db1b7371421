#pragma once
// The requests of the daily record form, through the facade's main client:
// event types, parents bound to cats, saving a record, and the pending to-dos
// a new record completes. Writes of a read-only account are refused by the
// facade before anything is sent.

#include "shared/domain/care/care_goods.h"
#include "shared/domain/care/storefront_stats.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

namespace care_api {

// The served event types; a failure gives an empty list.
QCoro::Task<QList<QJsonObject>> eventTypes();
// The ids among `catIds` (those above 0) whose cats have a parent bound; nothing is
// asked without such an id. Throws on failure.
QCoro::Task<QSet<qint64>> parentBound(QList<qint64> catIds);
// POST of a new record, or PUT of the record whose id is `recordId` (a positive
// decimal integer: anything else throws before sending).
QCoro::Task<QJsonObject> saveRecord(std::optional<QJsonValue> recordId, QJsonObject body);
// The first page of at most 50 pending to-dos, wrapped in "data" or not; a failure
// gives an empty list.
QCoro::Task<QList<QJsonObject>> pendingTodos();
// Marks `todo` done: for the record's cats among its own, one by one, else the whole
// to-do. True when every confirmation went through; the first failure ends the run.
// Any confirmation that went through tells the to-do changed (`RecordChanges::reminder`).
// A to-do without a usable id confirms nothing and gives false.
QCoro::Task<bool> completeTodo(QJsonObject todo, QList<qint64> recordCatIds);

// A page of saved records: `pageIndex` from 0 goes out as "page_num" counting from 1;
// "event_ids" only when given.
QCoro::Task<QList<QJsonObject>> recordsPage(int pageIndex, int pageSize, QString eventIds = {});
// One saved record; an id that is not a positive decimal integer throws before sending.
QCoro::Task<QJsonObject> record(QString id);
// Deletes one saved record; an unusable id throws before sending.
QCoro::Task<> deleteRecord(QString id);

// A cat's weighings as served. The cat id must be a positive decimal integer:
// anything else throws before sending.
QCoro::Task<QList<QJsonObject>> weighings(QJsonValue catId);
// Records one weighing of `grams` (sent as the shortest text with a fraction,
// "4200.0") at `createdAt` (epoch milliseconds). The weighing is told (`RecordChanges::weighing`
// with the cat's id).
QCoro::Task<> recordWeighing(qint64 catId, double grams, qint64 createdAt);
// Deletes the weighing whose "id" is `entryId`; an unusable id throws before sending. With the
// cat's id (above 0) the change is told as `recordWeighing` tells it.
QCoro::Task<> deleteWeighing(QJsonValue entryId, qint64 catId = 0);

// Care goods. Answers 404, 405 and 501 mean the service does not offer the
// feature: the readers give none and callers hide what depends on it. Cat and
// record ids must be positive decimal integers, else nothing is sent (a throw).
QCoro::Task<std::optional<care::CatGoods>> fetchCatGoods(QString catId);
QCoro::Task<> addCatGoods(QString catId, qint64 goodsId, QString kind);
QCoro::Task<> removeCatGoods(QString catId, qint64 goodsId, QString kind);
QCoro::Task<> linkDietGoods(QString recordId, qint64 goodsId);
// Never fails: an empty list instead.
QCoro::Task<QList<care::DietLinkHint>> fetchDietLinkHints(QString catId);
// A blank text gives an empty list without asking.
QCoro::Task<std::optional<QList<care::GoodsBrief>>> matchFoodGoods(QString text);

// The storefront's click statistics of the last 7 days; none for a shop id below 1
// (nothing is asked) and for any failure or malformed answer.
QCoro::Task<std::optional<DecorClicks>> fetchDecorClicks(qint64 shopId);

} // namespace care_api
