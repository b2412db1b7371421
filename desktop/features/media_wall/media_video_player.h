#pragma once
// The full-window viewers of a cat's media with "另存为": `showVideoPlayer`
// plays one video with its controls (play/pause, the times, the position bar),
// `showMediaImages` pages through photos (the kit's viewer) with the viewers'
// save button for the shown one.

#include "desktop/app/media/media_save_spec.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<> showVideoPlayer(QWidget *context, QString url, QString title, std::optional<MediaSaveSpec> save);
QCoro::Task<> showMediaImages(QWidget *context, QStringList urls, int index, std::optional<MediaSaveSpec> save);

// A video's length as its tile shows it: whole minutes, ":", two-digit seconds; empty below 1 s.
QString videoDurationText(int seconds);

// A square tile of a video (its cover, the length) that opens the player.
class VideoTile : public QWidget {
    Q_OBJECT
public:
    VideoTile(QString url, QString thumbUrl, int durationSeconds, std::optional<MediaSaveSpec> save, qreal size = 140,
              QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_url;
    int m_duration;
    std::optional<MediaSaveSpec> m_save;
    qreal m_size;
};
