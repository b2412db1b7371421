#pragma once
// "日常影像": the photos and videos of the cat's daily records, newest first.
// Each can be viewed, taken into the cat's album or video collection with one
// click ("收进档案", once at a time per address; the writes go through the
// upload queue's per-cat lock), retouched (photos, for an account that may
// edit) and followed to the record it comes from.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class UploadCenter;

// One picture of a daily record.
struct RecordShot {
    QString url;
    QString recordId;
    qint64 eventDate = 0;
    bool video = false;
    QString thumb; // videos only, may be empty
    // The thumbnail of a video when it has one, else the address.
    QString displayUrl() const { return video && !thumb.isEmpty() ? thumb : url; }
};

namespace record_media {
// The addresses of a record's "photos": a list, or the JSON text of one; texts,
// and maps by "url" else "file_url"; empty ones dropped.
QStringList urls(const QJsonValue &photos);
// The maps of a record's "videos", read the same way.
QList<QJsonObject> objs(const QJsonValue &videos);
// The pictures of a page of records, newest event first.
QList<RecordShot> shotsOf(const QList<QJsonObject> &records);
} // namespace record_media

struct CatRecordMediaSettings {
    QString catId;
    QString catName;
    int limit = 12;
    int version = 0;
    std::function<void()> onChanged;
    std::function<void()> onAddRecord;
    UploadCenter *queue = nullptr; // the program's queue unless given
};

class CatRecordMediaSection : public QWidget {
    Q_OBJECT
public:
    explicit CatRecordMediaSection(CatRecordMediaSettings settings, QWidget *parent = nullptr);
    // Takes a picture into the album or the video collection.
    QCoro::Task<> addToAlbum(RecordShot shot);
    const QSet<QString> &adding() const { return m_adding; }
    // A new detail version reloads the pictures quietly.
    void setVersion(int version);
    AsyncBoxBase *box() const { return m_box; }

private:
    QWidget *build(const QList<RecordShot> &shots);
    void redraw();
    QWidget *tile(const RecordShot &shot, const QStringList &photoUrls);

    CatRecordMediaSettings m_s;
    QSet<QString> m_adding;
    QList<RecordShot> m_shots;
    AsyncBoxBase *m_box = nullptr;
    QPointer<QWidget> m_body;
};
