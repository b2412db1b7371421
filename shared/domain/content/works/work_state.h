#pragma once
// The state of a work (a content project) as the works list and the work detail
// show it. The service's record has no state field: the state is derived from the
// kind, the compose status, the script and the publication record. A published
// work always shows as published; for a video, composing wins over a finished
// compose and over an old failure text.

#include <QJsonObject>
#include <QString>
#include <optional>

enum class WorkState { needMaterial, ready, working, done, published, failed };

// "WorkState.needMaterial" and so on.
QString workStateName(WorkState state);
// The pill's label: "待素材", "可出片", "出片中", "已出片", "已发布", "出片失败".
QString workStateLabel(WorkState state);

struct WorkInfo {
    WorkState state = WorkState::needMaterial;
    QString kind = QStringLiteral("video"); // never empty
    int filled = 0;                         // shots with material; 0 for notes, articles and posters
    std::optional<QString> error;           // set only for `failed`

    // The label of the next step ("出片", "去发布台", "重试"...).
    QString next() const;
};

// True when the record's "published" is a map with at least one entry.
bool workIsPublished(const QJsonObject &work);

// The derivation; `filled` is the caller's count of shots with material.
WorkInfo workInfoOf(const QJsonObject &work, int filled);
