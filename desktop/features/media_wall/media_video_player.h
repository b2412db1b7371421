#pragma once
// The full-window viewers of a cat's media with "另存为": `showVideoPlayer`
// plays one video with our own control bar, `showMediaImages` pages through
// photos (the kit's viewer) with a save button for the shown one.

#include "desktop/app/media_save_spec.h"

#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<> showVideoPlayer(QWidget *context, QString url, QString title, std::optional<MediaSaveSpec> save);
QCoro::Task<> showMediaImages(QWidget *context, QStringList urls, int index, std::optional<MediaSaveSpec> save);
