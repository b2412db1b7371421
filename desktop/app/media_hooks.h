#pragma once
// The media area's players that other areas open without including it: the
// full-window video player. The media area installs it when it registers;
// until then opening a video shows nothing.

#include <QString>

#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

struct MediaHooks {
    // The player for one video address; `catId` and `catName` let it offer
    // saving the file (0 and empty: no cat).
    std::function<QCoro::Task<>(QWidget *context, QString url, qint64 catId, QString catName)> videoPlayer;
    static MediaHooks &instance();
};

// Opens the video player for an address that begins with "http"; does nothing
// for any other address or while no player is installed.
QCoro::Task<> openVideoPlayer(QWidget *context, QString url, qint64 catId = 0, QString catName = {});
