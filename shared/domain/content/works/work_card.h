#pragma once
// What a work's card in the works list shows and where it leads: its title,
// cover address and one-line summary, and the view that continues the work
// (the note or article editor, the shoot board, the work detail, the publish
// desk, or the growth-video desk for a work made from a growth video).

#include "shared/domain/content/works/work_state.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// Script "title", else the first of "titles", else "topic_title", else "未命名".
QString workCardTitle(const QJsonObject &work);
// The cover address by the derived kind; empty when there is none.
QString workCardCover(const QJsonObject &work, const QString &kind);
// The summary line under the title.
QString workCardSummary(const QJsonObject &work, const WorkInfo &info);

struct WorkRoute {
    QString viewId;       // empty when the growth-video desk opens instead
    QJsonObject params;
    qint64 growthCatId = 0; // > 0: open the growth-video desk for this cat
    std::optional<qint64> workId;
};
WorkRoute workRouteOf(const QJsonObject &work, const WorkInfo &info);
