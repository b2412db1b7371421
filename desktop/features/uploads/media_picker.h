#pragma once
// The media picker: a modal dialog through which a view obtains the address of
// exactly one photo or one video. Two tabs: upload a new file (picked or
// dropped), waiting here until the upload queue has stored it, or reuse media
// from the merchant's archives (photo assets for images, one cat's videos for
// videos). The picker changes no record; the caller decides what to do with
// the address.
//
// Closing the dialog never cancels an upload it started: the task finishes in
// the queue and stays in the transfer list. Every answer that arrives after an
// await is dropped when the dialog is gone, and a cat's video list that comes
// back after the user went back or opened another cat is dropped too (a load
// generation per opened cat).

#include "desktop/kit/lists/thumb_grid.h"
#include "desktop/app/uploads/upload_center.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QStackedLayout;
class DialogRoute;
class Interactive;

enum class MediaKind { image, video };

struct MediaPick {
    QString url;
    std::optional<QString> label; // absent for archive items without a name
    QString previewUrl;
    // A file of this computer uploaded from the first tab (an archive pick may carry a name too).
    bool uploaded = false;
};
Q_DECLARE_METATYPE(MediaPick)

// One video of a cat's archive.
struct PickerMedia {
    QString url;
    QString previewUrl;
    QString label;
};

// Seams for tests and special callers; the program uses the defaults.
struct MediaPickerOptions {
    UploadCenter *queue = nullptr; // the program's queue when null
    // Asks for one local file; an empty text is a cancelled dialog, none means no dialog can open.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *parent, QString title, QStringList exts)>
        pickFile;
};

QString mediaNoun(MediaKind kind);
const QStringList &mediaAllowedExts(MediaKind kind);
// The lower-cased text after the last "." of a file name; empty without one.
QString mediaExtOf(const QString &fileName);
// The last segment of a dropped path, split at "\" (and "/").
QString droppedFileName(const QString &path);
// A cat's "videos" member as video items (text, list, broken or empty forms alike).
QList<PickerMedia> parseMediaField(const QJsonValue &value);
// The kind label of a photo asset ("档案照", "记录照", "上传", "创作"), empty for others.
QString photoKindLabel(const QString &kind);

QCoro::Task<std::optional<MediaPick>> showMediaPicker(QWidget *context, MediaKind kind, QString title,
                                                      MediaPickerOptions options = {});

// ---- the pieces (public for tests) ----

// The drop zone's box: accent wash and border while active.
class DottedZone : public QWidget {
    Q_OBJECT
public:
    explicit DottedZone(QWidget *child, QWidget *parent = nullptr);
    void setActive(bool on);
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_active = false;
};

// The second tab: the merchant's photo assets, or its cats and one cat's videos.
class CatArchiveTab : public QWidget {
    Q_OBJECT
public:
    CatArchiveTab(MediaKind kind, std::function<void(MediaPick)> onPick, QWidget *parent = nullptr);

    // Image kind.
    const std::optional<QList<QJsonObject>> &photos() const { return m_photos; }
    QList<QJsonObject> visiblePhotos() const;
    // Video kind.
    const std::optional<QList<QJsonObject>> &cats() const { return m_cats; }
    QList<QJsonObject> visibleCats() const;
    const std::optional<QJsonObject> &openedCat() const { return m_openCat; }
    const std::optional<QList<PickerMedia>> &media() const { return m_media; }
    bool mediaLoading() const { return m_mediaLoading; }
    QString mediaError() const { return m_mediaError; }
    QString loadError() const { return m_loadError; }
    void setQuery(const QString &q);
    QString query() const { return m_query; }

    void openCat(const QJsonObject &cat);
    void closeCat();
    // Picks the visible item at `row` of the current grid.
    void tapRow(int row);

private:
    QCoro::Task<> loadPhotos();
    QCoro::Task<> loadCats();
    QCoro::Task<> loadMedia(QJsonObject cat, int generation);
    void rebuild();
    QWidget *hint(const QString &title, const QString &sub);

    MediaKind m_kind;
    std::function<void(MediaPick)> m_onPick;
    std::optional<QList<QJsonObject>> m_photos;
    std::optional<QList<QJsonObject>> m_cats;
    QString m_loadError;
    QString m_query;
    std::optional<QJsonObject> m_openCat;
    std::optional<QList<PickerMedia>> m_media;
    bool m_mediaLoading = false;
    QString m_mediaError;
    int m_mediaGeneration = 0;
    QLineEdit *m_search = nullptr;
    QWidget *m_body = nullptr;
    QStackedLayout *m_stack = nullptr;
};

class MediaPickerDialog : public QWidget {
    Q_OBJECT
public:
    MediaPickerDialog(MediaKind kind, QString title, MediaPickerOptions options, DialogRoute *route,
                      QWidget *parent = nullptr);

    int tab() const { return m_tab; }
    void setTab(int tab);
    bool busy() const { return m_busy; }
    double progress() const { return m_progress; }
    CatArchiveTab *archive() const { return m_archive; }
    DottedZone *zone() const { return m_zone; }
    Interactive *zoneTap() const { return m_zoneTap; }
    QString zoneLine() const;

    // The drop steps with already collected (path, file name) pairs.
    QCoro::Task<> onDropPairs(PathNamePairs pairs);
    QCoro::Task<> uploadLocal(QString path, QString fileName);
    QCoro::Task<> pickAndUpload();

    QSize sizeHint() const override { return {660, 560}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragLeaveEvent(QDragLeaveEvent *) override;
    void dropEvent(QDropEvent *) override;

private:
    void refreshPills();
    void refreshZone();
    void finish(const MediaPick &pick);
    UploadCenter &queue() const;

    MediaKind m_kind;
    QString m_title;
    MediaPickerOptions m_options;
    QPointer<DialogRoute> m_route;
    int m_tab = 0;
    bool m_busy = false;
    bool m_hover = false;
    double m_progress = 0;
    QList<QWidget *> m_pills;
    QStackedLayout *m_tabs = nullptr;
    DottedZone *m_zone = nullptr;
    Interactive *m_zoneTap = nullptr; // takes the click only while no upload runs
    QLabel *m_zoneIcon = nullptr;
    QLabel *m_zoneLine = nullptr;
    QLabel *m_zoneHint = nullptr;
    QWidget *m_zoneSpinner = nullptr;
    QPointer<CatArchiveTab> m_archive;
    QWidget *m_archiveHolder = nullptr;
};
