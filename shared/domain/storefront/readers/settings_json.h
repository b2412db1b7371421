#pragma once
// Tolerant readers of the loosely typed maps the storefront settings endpoints
// answer with: they accept anything and never fail.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace storefront {

// "" for null or a missing value; else the value's text form, trimmed.
QString strOf(const QJsonValue &v);
// A map as it is (Qt JSON keys are text already); anything else gives an empty map.
QJsonObject asMap(const QJsonValue &v);
// The map elements of a list, in order; anything but a list gives an empty list.
QList<QJsonObject> asMapList(const QJsonValue &v);
// A deep copy of the list's maps (encoded and decoded again): nested maps and lists are new.
QList<QJsonObject> copyMaps(const QJsonValue &v);

} // namespace storefront
