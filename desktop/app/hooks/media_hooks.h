#pragma once
// The media area's viewers that other areas open without including it: the
// full-window video player, the photo viewer with saving, and the video tile.
// The media area installs them when it registers; until then a video opens
// nothing, no tile is made and callers show photos in the kit's plain viewer.

#include "desktop/app/media/media_save_spec.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct MediaHooks {
    // The player for one video address; `catId` and `catName` let it offer
    // saving the file (0 and empty: no cat).
    std::function<QCoro::Task<>(QWidget *context, QString url, qint64 catId, QString catName)> videoPlayer;
    // The photo viewer over `urls` at `index`, offering "另存为" when `save` is given.
    std::function<QCoro::Task<>(QWidget *context, QStringList urls, int index, std::optional<MediaSaveSpec> save)>
        imageViewer;
    // A square tile of `size` showing a video's poster and duration that plays it when pressed.
    std::function<QWidget *(QString url, QString posterUrl, int durationSeconds, std::optional<MediaSaveSpec> save,
                            qreal size)>
        videoTile;
    static MediaHooks &instance();
};

// Opens the video player for an address that begins with "http"; does nothing
// for any other address or while no player is installed.
QCoro::Task<> openVideoPlayer(QWidget *context, QString url, qint64 catId = 0, QString catName = {});
// The media area's video tile, or null while it is not installed.
QWidget *makeVideoTile(QString url, QString posterUrl, int durationSeconds, std::optional<MediaSaveSpec> save,
                       qreal size);
