#pragma once
// The media wall area at start: registers the view "catMediaWall". Also the one
// entry into the growth editor that the wall uses, and the wall's video player.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

void registerMediaWallArea();

struct GrowthEditorOpen {
    qint64 catId = 0;
    QString catName;
    QString source;
    QStringList keys;
    std::optional<qint64> draftId;
    std::optional<qint64> projectId;
    std::optional<QString> focusKey;
};
// Opens the view "growthEditor" for a new draft seeded with `keys` (or the given draft or project).
void openGrowthEditor(const GrowthEditorOpen &open);
// The view parameters `openGrowthEditor` sends, at the time `nowMs`.
QJsonObject growthEditorParams(const GrowthEditorOpen &open, qint64 nowMs);

