#pragma once
// Music tracks the service offers, AI music jobs and the answer to a request for one.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct GrowthMusic {
    qint64 id = 0;
    QString title;
    std::optional<QString> mood;
    QString url;
    std::optional<double> duration; // seconds
    bool aiGenerated = false;
    bool hasBeats = false;
    QList<double> beats; // seconds
    bool mine = false;

    static GrowthMusic fromJson(const QJsonObject &m);
};

struct GrowthMusicJob {
    qint64 id = 0;
    QString status = QStringLiteral("running");
    std::optional<QString> error;
    std::optional<GrowthMusic> music;

    bool isRunning() const;
    bool isDone() const { return status == u"done" && music.has_value(); }
    static GrowthMusicJob fromJson(const QJsonObject &m);
};

// Made by the client, not read from one object.
struct GrowthMusicJobResult {
    bool ok = false;
    std::optional<GrowthMusicJob> job;
    std::optional<QString> code;
    std::optional<QString> message;
};
