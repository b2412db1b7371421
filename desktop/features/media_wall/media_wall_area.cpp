/*
 * Connects the media wall with the rest of the desktop: it registers the wall's view and fills the
 * MediaHooks through which other areas open the video player, the photo viewer or a video tile. It
 * also turns a request for the growth editor into view parameters. registerMediaWallArea has to
 * run before the view is asked for or one of these hooks is called.
 */
#include "desktop/features/media_wall/media_wall_area.h"

#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/media_wall/media_video_player.h"

#include <QDateTime>
#include <QJsonArray>

void registerMediaWallArea()
{
    registerViewBuilder(QStringLiteral("catMediaWall"), [](QWidget *context, const ViewParams &params) -> QWidget * {
        return catMediaWallView(context, params);
    });
    // The other areas' videos (the dossier's album, say) play in the same player; a video of a
    // cat can be saved with its ticket, any other by its address.
    MediaHooks::instance().videoPlayer = [](QWidget *context, QString url, qint64 catId,
                                            QString catName) -> QCoro::Task<> {
        MediaSaveSpec save;
        if (catId > 0) {
            save.catId = catId;
            save.catName = catName;
        }
        // One entry each, with neither key nor name known: the player shows a single video and
        // saves it as index 0.
        save.keys = {std::nullopt};
        save.names = {std::nullopt};
        auto showing = showVideoPlayer(context, std::move(url), std::move(catName), std::move(save));
        co_await std::move(showing);
    };
    MediaHooks::instance().imageViewer = [](QWidget *context, QStringList urls, int index,
                                            std::optional<MediaSaveSpec> save) -> QCoro::Task<> {
        auto showing = showMediaImages(context, std::move(urls), index, std::move(save));
        co_await std::move(showing);
    };
    MediaHooks::instance().videoTile = [](QString url, QString posterUrl, int durationSeconds,
                                          std::optional<MediaSaveSpec> save, qreal size) -> QWidget * {
        return new VideoTile(std::move(url), std::move(posterUrl), durationSeconds, std::move(save), size);
    };
}

QJsonObject growthEditorParams(const GrowthEditorOpen &open, qint64 nowMs)
{
    // A project goes before a draft, and either gives the same id at every opening. A new draft
    // gets the cat and the time: cat 7 at 1000 ms becomes "7@1000", so a later opening has an id
    // of its own.
    QString id;
    if (open.projectId)
        id = QStringLiteral("project:") + QString::number(*open.projectId);
    else if (open.draftId)
        id = QStringLiteral("draft:") + QString::number(*open.draftId);
    else
        id = QString::number(open.catId) + u'@' + QString::number(nowMs);
    QJsonObject p{{"id", id}, {"catId", open.catId}, {"name", open.catName}};
    if (!open.keys.isEmpty())
        p.insert(QStringLiteral("keys"), QJsonArray::fromStringList(open.keys));
    if (open.projectId)
        p.insert(QStringLiteral("projectId"), *open.projectId);
    if (open.draftId)
        p.insert(QStringLiteral("draftId"), *open.draftId);
    if (!open.source.isEmpty())
        p.insert(QStringLiteral("from"), open.source);
    if (open.focusKey) {
        p.insert(QStringLiteral("focusKey"), *open.focusKey);
        // The time makes the parameters differ even when the same key is to be focused twice in a
        // row.
        p.insert(QStringLiteral("at"), nowMs);
    }
    return p;
}

void openGrowthEditor(const GrowthEditorOpen &open)
{
    goView(QStringLiteral("growthEditor"), growthEditorParams(open, QDateTime::currentMSecsSinceEpoch()));
}
