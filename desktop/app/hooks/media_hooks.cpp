/*
 * Forwards video playback and tile making to the functions installed in `MediaHooks`, doing
 * nothing while they are absent.
 */
#include "desktop/app/hooks/media_hooks.h"

MediaHooks &MediaHooks::instance()
{
    static MediaHooks hooks;
    return hooks;
}

QCoro::Task<> openVideoPlayer(QWidget *context, QString url, qint64 catId, QString catName)
{
    const auto &play = MediaHooks::instance().videoPlayer;
    if (!play || !url.startsWith(QLatin1String("http")))
        co_return;
    auto playing = play(context, std::move(url), catId, std::move(catName));
    co_await std::move(playing);
}

QWidget *makeVideoTile(QString url, QString posterUrl, int durationSeconds, std::optional<MediaSaveSpec> save,
                       qreal size)
{
    const auto &make = MediaHooks::instance().videoTile;
    return make ? make(std::move(url), std::move(posterUrl), durationSeconds, std::move(save), size) : nullptr;
}
