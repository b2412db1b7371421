#pragma once
// Requests of the storefront settings that never fail: a side request of a
// settings page turns any failure (network, status, read-only refusal, a
// malformed answer) into an empty result and shows nothing. A caller that must
// tell the merchant about a failure calls `Backend` itself.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace storefront {

QCoro::Task<QList<QJsonObject>> safeList(QString path, QJsonObject query = {});
QCoro::Task<QJsonObject> safeObj(QString path);

} // namespace storefront
