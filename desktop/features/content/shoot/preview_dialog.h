#pragma once
// The whole-film preview: a large dark dialog that plays a frozen copy of the
// edit list, taken when it opens, with the review player, and offers to compose
// from there. Edits made on the board meanwhile do not reach it.

#include "shared/domain/content/editing/edl_doc.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct TimelinePreviewInput {
    QList<ojson::Map> shots; // the script form of the shots
    QString caption;
    QString voiceMode;
    QString ttsVoice;
    double ttsSpeed = 0;
    std::optional<QString> voiceoverUrl;
    double voiceoverOffsetSec = 0;
    std::optional<QString> bgmUrl;
    QHash<qint64, EdlFocus> focus;
    QHash<qint64, double> trims; // seconds
    std::function<std::optional<QJsonObject>(qint64)> clipOf;
    std::function<void()> compose;
};

// The frozen document the preview plays.
EdlDoc previewDoc(const TimelinePreviewInput &in);
// The player box for a window `windowHeight` high.
QSizeF previewBox(double windowHeight);
QCoro::Task<> showTimelinePreview(QWidget *context, TimelinePreviewInput in);
