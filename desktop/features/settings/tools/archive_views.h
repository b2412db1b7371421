#pragma once
// The read-only archives of the "tools" rail: the template library, the album,
// record hand-overs, contracts and the image-recognition notice. None of them
// writes to the service; the one action with an effect outside the view is
// copying a hand-over code.

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

// Label and colour of a contract document's status tag.
std::pair<QString, QColor> contractStatus(const QJsonObject &doc);
// The pet part of a contract row's subtitle; none when the record names no pet.
std::optional<QString> contractPetSegment(const QJsonObject &doc);
// A contract row's title and subtitle.
std::pair<QString, QString> contractRowText(const QJsonObject &doc);
// Whether an album file is a video.
bool albumFileIsVideo(const QJsonObject &file);

QWidget *templatesView();
QWidget *transferView();
QWidget *contractView();
QWidget *aiScanView();

class GalleryView : public QWidget {
    Q_OBJECT
public:
    explicit GalleryView(QWidget *parent = nullptr);
    const std::optional<qint64> &folder() const { return m_folder; }
    void chooseFolder(std::optional<qint64> folder);

private:
    class AsyncBoxBase *m_box = nullptr;
    std::optional<qint64> m_folder;
};
