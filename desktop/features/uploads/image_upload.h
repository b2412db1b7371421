#pragma once
// Upload fields of forms: `ImageUploadField` for an ordered list of image
// addresses, `VideoUploadField` for a list of video objects.
//
// The form owns the list; a field never changes it. It reports additions,
// removals and new orders through the form's callbacks and shows whatever list
// the form passes back through `setSettings`. What a field owns is the uploads
// it started: each file goes through the one upload queue with a target whose
// handler hands the finished address to the form while the field lives. A
// field that goes away cancels nothing: its uploads finish in the queue and
// their addresses are dropped (a target of the form's own still attaches them).
//
// Free slots are counted, file sizes read and the accepted uploads taken into
// the field's list in one step without a wait in between, so quick drops and
// picks together never exceed `maxCount`. A drop is ignored while a dialog lies
// above the field's own route, and when it lands in the open quick-drop panel.

#include "desktop/features/uploads/image_upload_tiles.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

struct ImageUploadFieldSettings {
    QStringList urls;
    // Each newly available address; completes when the form has taken it.
    std::function<QCoro::Task<>(QString url)> onAdded;
    std::function<void(QString url)> onRemove;
    int maxCount = 0;
    qreal tileSize = 96;
    // When given, thumbnails can be dragged to reorder; receives the whole new list.
    std::function<void(QStringList urls)> onReorder;
    // When given, thumbnails offer the retouch pill and a context menu.
    std::function<QCoro::Task<>(QString url)> onRetouch;
    // The upload queue; the program's one queue unless given.
    UploadCenter *queue = nullptr;
};

class ImageUploadField : public UploadFieldBase {
    Q_OBJECT
public:
    explicit ImageUploadField(ImageUploadFieldSettings settings, QWidget *parent = nullptr);
    // The form's next build: its current list and callbacks.
    void setSettings(ImageUploadFieldSettings settings);
    const ImageUploadFieldSettings &settings() const { return m_s; }

    static const QStringList &acceptedExtensions();
    static constexpr qint64 kMaxBytes = kImageUploadLimit;

    // Starts uploads for (path, file name) pairs, as a drop or a pick does.
    QCoro::Task<> _enqueuePaths(PathNamePairs pairs);
    QCoro::Task<> _pickFiles();
    QCoro::Task<> _promptUrl();
    void _move(int from, int to);
    int _remainingSlots() const;

protected:
    QList<TileEntry> itemTiles() override;
    int itemCount() const override { return int(m_s.urls.size()); }
    int maxCount() const override { return m_s.maxCount; }
    void dropped(PathNamePairs pairs) override;
    bool isVideoField() const override { return false; }
    QString addLabel() const override { return QStringLiteral("添加 / 拖入"); }
    void addTapped() override;

private:
    QCoro::Task<> openViewer(int index);
    QCoro::Task<> contextMenu(QString url, int index, QPoint globalPos);
    ImageUploadFieldSettings m_s;
};

struct VideoUploadFieldSettings {
    QList<QJsonObject> videos;
    // The video object of each finished upload, when no `targetFor` is given.
    std::function<QCoro::Task<>(QJsonObject video)> onAdded;
    std::function<void(QJsonObject video)> onRemove;
    // When given, asked once per new file for the upload's target; `onAdded` is then not called.
    std::function<std::optional<UploadTarget>()> targetFor;
    int maxCount = 0;
    qreal tileSize = 96;
    UploadCenter *queue = nullptr;
};

class VideoUploadField : public UploadFieldBase {
    Q_OBJECT
public:
    explicit VideoUploadField(VideoUploadFieldSettings settings, QWidget *parent = nullptr);
    void setSettings(VideoUploadFieldSettings settings);
    const VideoUploadFieldSettings &settings() const { return m_s; }

    static const QStringList &acceptedExtensions();

    QCoro::Task<> _enqueuePaths(PathNamePairs pairs);
    QCoro::Task<> _pickFiles();
    int _remainingSlots() const;
    // The video object of a finished upload; `now` is the moment it is built, on Beijing's clock.
    static QJsonObject _videoObj(const UploadTask &task, const QString &url, const QDateTime &now);
    // The address and the cover of a video object as shown.
    static QString videoUrlOf(const QJsonObject &video);
    static QString videoCoverOf(const QJsonObject &video);

protected:
    QList<TileEntry> itemTiles() override;
    int itemCount() const override { return int(m_s.videos.size()); }
    int maxCount() const override { return m_s.maxCount; }
    void dropped(PathNamePairs pairs) override;
    bool isVideoField() const override { return true; }
    QString addLabel() const override { return QStringLiteral("添加视频"); }
    void addTapped() override;
    QCoro::Task<> taskDone(UploadTaskPtr task) override;

private:
    VideoUploadFieldSettings m_s;
};

// The seams of the fields: the system file picker and the image viewer. Tests
// replace them; by default a file dialog and `showImageViewer`.
struct UploadFieldHooks {
    // The chosen paths, none when cancelled; throws when no picker can be opened.
    using PickFiles = std::function<QCoro::Task<std::optional<QStringList>>(QWidget *context, QString title,
                                                                            QStringList extensions)>;
    using OpenViewer = std::function<QCoro::Task<>(QWidget *context, QStringList urls, int index)>;
    // The fields' error toasts (the kit's toast by default).
    using ShowToast = std::function<void(QWidget *context, QString text)>;
    static PickFiles pickFiles;
    static OpenViewer openViewer;
    static ShowToast showToast;
    static void reset();
};

// What both fields do with files before their own checks.
// The files of a drop or a pick a field can take: folders opened, then only
// the names ending in one of `extensions`.
QCoro::Task<PathNamePairs> uploadCandidates(PathNamePairs pairs, QStringList extensions);
// A pick through `UploadFieldHooks::pickFiles`: the chosen files, none when
// cancelled; `unavailable` when no picker could be opened.
struct UploadFilePick {
    bool unavailable = false;
    PathNamePairs files;
};
QCoro::Task<UploadFilePick> pickUploadFiles(QWidget *context, QString title, QStringList extensions);
