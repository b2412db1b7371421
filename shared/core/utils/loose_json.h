#pragma once
// Loose readers of answer maps: never fail, fall back to a default.

#include <QJsonObject>
#include <QString>

QString mapStr(const QJsonObject &map, const QString &key, const QString &fallback = {});
qint64 mapInt(const QJsonObject &map, const QString &key, qint64 fallback = 0);
QString mapDate(const QJsonObject &map, const QString &key);
