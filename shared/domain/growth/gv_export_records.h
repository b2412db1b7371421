#pragma once
// Records of the growth-video export and its document drafts on the service.

#include "shared/core/json/ordered_value.h"
#include "shared/core/net/errors.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct GvDraftSaved {
    qint64 draftId = 0;
};

// Stored with a draft for the draft list.
struct GvDraftMeta {
    std::optional<QString> title;
    std::optional<QString> thumbUrl;
    std::optional<qint64> durationMs; // sent whenever given, 0 included
};

struct GvDraftFull {
    qint64 draftId = 0;
    std::optional<qint64> projectId;
    ojson::Map doc; // empty when the service sent none
};

struct GvDraftSummary {
    qint64 draftId = 0;
    qint64 catId = 0;
    QString catName;
    QString title;
    std::optional<QString> thumbUrl;
    qint64 durationMs = 0;
    QDateTime updatedAt;
    std::optional<qint64> projectId;
};

// The service refused a render (HTTP 400).
class GvRenderRejected : public AppError {
public:
    GvRenderRejected(QString code, std::optional<QString> field, QString message, ojson::Map extra);

    const QString &code() const { return m_code; }
    const std::optional<QString> &field() const { return m_field; }
    const ojson::Map &extra() const { return m_extra; }
    // The material keys listed under "missing": non-empty items in their text form, in order.
    QStringList missing() const;
    // "GvRenderRejected(code, field): message"
    QString text() const override;

private:
    QString m_code;
    std::optional<QString> m_field;
    ojson::Map m_extra;
};
