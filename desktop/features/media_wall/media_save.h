#pragma once
// "另存为" of one photo or video of a cat: through a one-item download ticket
// when the cat is known (the service hands out the full-quality address and
// learns what became of it), else from the address the caller holds. The file
// is streamed to "<path>.part" and moved over the target in one step only when
// complete, so a failed save keeps an existing file.

#include "desktop/app/media/media_save_spec.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

// Asks for a save path (title, suggested name, starting folder); empty when cancelled. Tests replace it.
using MediaSavePathAsker = std::function<QCoro::Task<QString>(QWidget *parent, QString title, QString suggested, QString start)>;
MediaSavePathAsker &mediaSavePathAsker();

QCoro::Task<> saveMediaAs(QWidget *context, bool isVideo, MediaSaveSpec spec, QString url, int index = 0);
// The name a save suggests when neither the ticket nor the spec gives one.
QString mediaFallbackName(const QString &url, bool isVideo);
