#pragma once
// The album tab: the album photos (the first is the cover), the detail photos
// for the introduction image, the video collection, the gene reports, the
// pictures of the daily records, the stored outputs and the content ledger.
//
// The tab lives across the panel's redraws and only hands its fields their new
// lists, so an upload a field started still reaches it. The list writes of one
// cat (add, remove, reorder of photos and gene reports, video removal, the
// queue's own attach after an upload) run one after another under the upload
// queue's per-cat lock; a reorder or a removal builds its list inside the lock
// from a fresh read of the record, so an attach that finished meanwhile is kept.
// Until the detail photos have been read, that section offers no change, so no
// save can replace a stored list the panel could not read.

#include "shared/domain/cat/cat_detail_photo.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class CatDetailPanel;
class CatOutputsSection;
class CatRecordMediaSection;
class ImageUploadField;
class VideoUploadField;

class DossierAlbumTab : public QWidget {
    Q_OBJECT
public:
    explicit DossierAlbumTab(CatDetailPanel *panel, QWidget *parent = nullptr);
    // The panel's state again: notes, lists, versions.
    void refresh();

    ImageUploadField *photoField() const { return m_photos; }
    ImageUploadField *detailField() const;
    VideoUploadField *videoField() const { return m_videos; }
    ImageUploadField *geneField() const { return m_genes; }
    CatRecordMediaSection *recordMedia() const { return m_recordMedia; }
    CatOutputsSection *outputs() const { return m_outputs; }

private:
    QWidget *sectionFrame(const QString &title, QWidget *body, QWidget **head);
    void setHead(QWidget *&head, const QString &title, const QString &note, QWidget *action);
    void refreshDetail();

    QPointer<CatDetailPanel> m_panel;
    QWidget *m_photoHead = nullptr, *m_detailHead = nullptr, *m_videoHead = nullptr, *m_geneHead = nullptr;
    QWidget *m_detailBody = nullptr;
    QPointer<QWidget> m_detailContent;
    int m_detailState = -1;
    ImageUploadField *m_photos = nullptr;
    QPointer<ImageUploadField> m_detail;
    QPointer<QWidget> m_detailHint;
    VideoUploadField *m_videos = nullptr;
    ImageUploadField *m_genes = nullptr;
    CatRecordMediaSection *m_recordMedia = nullptr;
    CatOutputsSection *m_outputs = nullptr;
};

// The album's writes; each applies its result only while the panel lives.
namespace dossier_album {
QCoro::Task<> addPhotoUrl(QPointer<CatDetailPanel> panel, QString url);
QCoro::Task<> deletePhoto(QPointer<CatDetailPanel> panel, QString url);
QCoro::Task<> reorderPhotos(QPointer<CatDetailPanel> panel, QStringList urls);
QCoro::Task<> addDetailPhoto(QPointer<CatDetailPanel> panel, QString url);
QCoro::Task<> removeDetailPhoto(QPointer<CatDetailPanel> panel, QString url);
QCoro::Task<> reorderDetailPhotos(QPointer<CatDetailPanel> panel, QStringList urls);
QCoro::Task<> deleteVideo(QPointer<CatDetailPanel> panel, QJsonObject video);
QCoro::Task<> addGenePhoto(QPointer<CatDetailPanel> panel, QString url);
QCoro::Task<> removeGenePhoto(QPointer<CatDetailPanel> panel, QString url);
QCoro::Task<> reorderGenePhotos(QPointer<CatDetailPanel> panel, QStringList urls);
QCoro::Task<> batchRetouch(QPointer<CatDetailPanel> panel);
// A video's address: "url", else "file_url".
QString videoAddress(const QJsonObject &video);
// The "videos" of a record: a list or its JSON text; maps only.
QList<QJsonObject> videoObjs(const QJsonValue &value);
} // namespace dossier_album
