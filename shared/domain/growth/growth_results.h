#pragma once
// Answers of the AI caption service and of a generation or render request.

#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_task.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <utility>

// Made by the client, which fills each field from the service's answer.
struct GrowthAiResult {
    bool ok = false;
    std::optional<QString> code;
    std::optional<QString> error;
    QList<GrowthHook> hooks;
    QList<std::pair<QString, QString>> texts; // material key -> caption, in the answer's order
    std::optional<QString> session;
    std::optional<QString> text;
};

struct GrowthGenerateResult {
    bool ok = false;
    std::optional<QString> reason;
    std::optional<QString> message;
    std::optional<GrowthTask> task;
    std::optional<qint64> projectId;
    QStringList missing;
    // Samples used and allowed today, from the reply's "sample" map or the reply itself.
    std::optional<qint64> used;
    std::optional<qint64> limit;

    static GrowthGenerateResult fromJson(const QJsonObject &m);
};
