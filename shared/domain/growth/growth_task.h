#pragma once
// A growth-video generation task as the service reports it.

#include <QJsonObject>
#include <QString>

struct GrowthTask {
    QString id;
    QString status; // "pending", "running", "done", "failed", or "gone" once the service forgot it
    int progress = 0;
    QString videoUrl;
    QString error;
    QJsonObject raw;

    static GrowthTask fromJson(const QJsonObject &json);
    static GrowthTask gone(const QString &id);
};
