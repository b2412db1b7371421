#pragma once
// A work written here is told to every view that shows works.
//
// Each write of a work (a script or config save, a compose, a publication
// record, a new work) ends with `tellWork` (an article's with `tellArticle`),
// once the service has taken it; the work detail, the works list and the
// library follow `followWorks`. The teller may name itself, so that a view
// that wrote the change can leave its own writes alone (`teller()` while the
// change is delivered: the delivery is direct, on the UI thread).

#include <QJsonObject>
#include <QMetaObject>
#include <QString>
#include <functional>

class QObject;

namespace workchanges {

void tellWork(const QString &id, const QJsonObject &record = {}, const QObject *from = nullptr);
void tellWork(qint64 id, const QJsonObject &record = {}, const QObject *from = nullptr);
void tellArticle(const QString &id, const QJsonObject &record = {}, const QObject *from = nullptr);

// The object that named itself in the change being delivered; null outside a delivery.
const QObject *teller();

// Calls `onChange` with the work's id for every change of a work or an article, for as long as
// `receiver` lives.
QMetaObject::Connection followWorks(QObject *receiver, std::function<void(const QString &id, const QJsonObject &record)> onChange);
// Calls `onRemoved` with the work's id for every work deleted (the growth-video desk deletes its
// works), for as long as `receiver` lives.
QMetaObject::Connection followWorkRemovals(QObject *receiver, std::function<void(const QString &id)> onRemoved);

} // namespace workchanges
