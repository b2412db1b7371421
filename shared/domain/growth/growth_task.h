#pragma once
// Growth-video generation tasks and the projects they leave, as the service
// reports them. Read with the tolerant readers of growth_values.h.

#include "shared/core/json/ordered_value.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <optional>

struct GrowthTask {
    qint64 id = 0;
    QString status = QStringLiteral("pending"); // "pending", "processing", "done", "failed", "cancelled"; "gone" from the client
    bool sample = false;                        // the 5-second low-resolution sample
    qint64 catId = 0;
    std::optional<qint64> projectId;
    std::optional<QString> resultUrl;
    std::optional<QString> coverUrl;
    std::optional<QString> coverXhsUrl;
    std::optional<double> duration; // seconds
    QStringList decisions;
    std::optional<QString> error;
    std::optional<qint64> failedSegment;
    std::optional<QString> failedKey;
    std::optional<qint64> queueAhead;
    std::optional<qint64> etaSeconds;
    std::optional<QDateTime> createdAt;

    bool isActive() const { return status == u"pending" || status == u"processing"; }
    bool isDone() const { return status == u"done"; }
    bool isFailed() const { return status == u"failed"; }
    bool isCancelled() const { return status == u"cancelled"; }
    bool isGone() const { return status == u"gone"; }

    static GrowthTask fromJson(const QJsonObject &json);
    // The record of a task the service no longer knows.
    static GrowthTask gone(qint64 id);
    // The keys in their fixed order, "id" first and "created_at" (epoch ms) last; the queue
    // figures are not written.
    ojson::Map toJson() const;
};

struct GrowthProject {
    qint64 id = 0;
    std::optional<qint64> catId;
    std::optional<QString> catName;
    QString title;
    std::optional<QString> hook;
    std::optional<QString> ratio;
    QString status = QStringLiteral("done");
    std::optional<QString> url;
    std::optional<QString> coverUrl;
    std::optional<QString> coverXhsUrl;
    std::optional<double> duration;
    QStringList decisions;
    std::optional<QString> error;
    std::optional<qint64> albumVideoId;
    std::optional<QString> videoName;
    std::optional<QString> coverName;
    std::optional<QString> coverXhsName;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<GrowthTask> task;

    bool hasVideo() const { return url && !url->isEmpty(); }
    // Throws JsonTypeError when "names" is present and not a map.
    static GrowthProject fromJson(const QJsonObject &json);
};
