/*
 * Turns a form's list of video objects into thumbnails and feeds new files into the upload queue.
 * Dropped files and files chosen in the picker meet in one coroutine, which filters them by
 * extension, cuts them to the free slots and has the base class adopt a task for each. Once a task
 * is done, its address is wrapped in a JSON object and handed to the form, unless the form
 * supplied targets of its own. The form owns the list: removals and additions are only reported
 * through callbacks, and new contents come in through the settings.
 */
#include "desktop/features/uploads/image_upload.h"

#include "shared/core/async/async.h"
#include "shared/core/utils/calendar_date.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>

namespace {
// Numbers are written with up to 17 significant digits, enough to restore the same double; 12345
// gives "12345". Null, booleans, arrays and objects give an empty text.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return QString();
}
} // namespace

const QStringList &VideoUploadField::acceptedExtensions()
{
    static const QStringList exts = {QStringLiteral("mp4"),  QStringLiteral("mov"), QStringLiteral("m4v"),
                                     QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("mkv")};
    return exts;
}

// The base is built first, so it reads the queue and the tile size before the settings are moved
// into the member. The first rebuild waits for this body because it relies on virtuals that the
// base constructor can't reach.
VideoUploadField::VideoUploadField(VideoUploadFieldSettings settings, QWidget *parent)
    : UploadFieldBase(settings.queue, settings.tileSize, parent), m_s(std::move(settings))
{
    setObjectName(QStringLiteral("videoUploadField"));
    rebuild();
}

void VideoUploadField::setSettings(VideoUploadFieldSettings settings)
{
    // The base keeps the queue it was constructed with, so a different one in the new settings is
    // ignored.
    settings.queue = m_s.queue;
    m_s = std::move(settings);
    setTileSize(m_s.tileSize);
    rebuild();
}

int VideoUploadField::_remainingSlots() const
{
    // With a maximum of 5, 3 stored videos and 1 active upload, 1 slot is left. The result goes
    // negative when the form holds more than the maximum, so callers clamp it or test for <= 0.
    return m_s.maxCount - int(m_s.videos.size()) - _activeCount();
}

QString VideoUploadField::videoUrlOf(const QJsonObject &video)
{
    // A null "url" is as good as none: the address is then the "file_url".
    const QJsonValue url = video.value(QStringLiteral("url"));
    // An empty string counts as present and does not fall back to "file_url".
    if (!url.isUndefined() && !url.isNull())
        return textOf(url);
    return textOf(video.value(QStringLiteral("file_url")));
}

QString VideoUploadField::videoCoverOf(const QJsonObject &video)
{
    const QString thumb = textOf(video.value(QStringLiteral("thumb_url")));
    return thumb.startsWith(QLatin1String("http")) ? thumb : videoCoverUrl(videoUrlOf(video));
}

QJsonObject VideoUploadField::_videoObj(const UploadTask &task, const QString &url, const QDateTime &now)
{
    // Qt keeps milliseconds only, so the microseconds are always zero and never written.
    return QJsonObject{
        {QStringLiteral("url"), url},
        {QStringLiteral("file_url"), url},
        {QStringLiteral("file_name"), task.name},
        {QStringLiteral("file_size"), task.size},
        {QStringLiteral("file_type"), QStringLiteral("video")},
        {QStringLiteral("thumb_url"), videoCoverUrl(url)},
        {QStringLiteral("created_at"), now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
    };
}

QList<TileEntry> VideoUploadField::itemTiles()
{
    QList<TileEntry> out;
    QPointer<VideoUploadField> self(this);
    for (const QJsonObject &video : std::as_const(m_s.videos)) {
        // Shared by creation and update, so a kept tile also gets callbacks bound to the current
        // video object.
        auto spec = [self, video]() {
            MediaThumbSpec s;
            s.image = videoCoverOf(video);
            s.video = true;
            s.onRemove = [self, video] {
                if (self && self->m_s.onRemove)
                    self->m_s.onRemove(video);
            };
            return s; // no viewer, no reordering, no menu
        };
        const qreal size = m_s.tileSize;
        // Keyed by the address shown: objects that carry it only as "file_url" keep a tile each.
        out.append(TileEntry{QStringLiteral("v_") + videoUrlOf(video),
                             [spec, size]() -> FieldTile * { return new MediaThumb(size, spec()); },
                             [spec](FieldTile *t) { static_cast<MediaThumb *>(t)->setSpec(spec()); }});
    }
    return out;
}

void VideoUploadField::dropped(PathNamePairs pairs)
{
    async::detach(_enqueuePaths(std::move(pairs)));
}

void VideoUploadField::addTapped()
{
    async::detach(_pickFiles());
}

QCoro::Task<> VideoUploadField::_enqueuePaths(PathNamePairs pairs)
{
    if (pairs.isEmpty())
        co_return;
    // The field may be destroyed during the wait, so no member is touched afterwards until this
    // pointer is checked.
    QPointer<VideoUploadField> self(this);
    QCoro::Task<PathNamePairs> reading = uploadCandidates(std::move(pairs), acceptedExtensions());
    const PathNamePairs candidates = co_await std::move(reading);
    if (!self)
        co_return;
    if (candidates.isEmpty()) {
        errorToast(QStringLiteral("没有可用的视频文件"));
        co_return;
    }
    // Counted and taken in one step, without a wait in between.
    const int k = std::max(0, _remainingSlots());
    // With 5 candidates and 2 free slots, the first 2 are taken and the message reports 3 ignored.
    const PathNamePairs taken = candidates.mid(0, k);
    if (taken.size() < candidates.size())
        errorToast(QStringLiteral("超出数量上限,多余 ") + QString::number(candidates.size() - taken.size()) +
                   QStringLiteral(" 个已忽略"));
    for (const auto &[path, name] : taken) {
        // Asked anew for each file. The fallback's callback does nothing, since without targetFor
        // the result reaches the form through taskDone.
        std::optional<UploadTarget> target = m_s.targetFor ? m_s.targetFor() : std::nullopt;
        if (!target)
            target = UploadTarget::callback(QStringLiteral("表单视频"),
                                            [](QString) -> QCoro::Task<> { co_return; });
        adopt(queue().enqueue(name, path, std::move(*target)));
    }
    rebuild();
}

QCoro::Task<> VideoUploadField::taskDone(UploadTaskPtr task)
{
    // With a target of the form's own the video is already attached; only the tile leaves.
    if (m_s.targetFor || !task->cosUrl)
        co_return;
    const QJsonObject video = _videoObj(*task, *task->cosUrl, CalendarDate::beijingNow());
    // The local copy keeps the callable alive across the wait, even if setSettings replaces the
    // member meanwhile.
    const auto onAdded = m_s.onAdded;
    if (!onAdded)
        co_return;
    QCoro::Task<> taking = onAdded(video);
    co_await std::move(taking);
}

QCoro::Task<> VideoUploadField::_pickFiles()
{
    if (_remainingSlots() <= 0) {
        errorToast(QStringLiteral("最多 ") + QString::number(m_s.maxCount) + QStringLiteral(" 个视频"));
        co_return;
    }
    QPointer<VideoUploadField> self(this);
    QCoro::Task<UploadFilePick> picking = pickUploadFiles(this, QStringLiteral("选择视频(可多选)"), acceptedExtensions());
    UploadFilePick pick = co_await std::move(picking);
    if (!self)
        co_return;
    if (pick.unavailable) {
        errorToast(QStringLiteral("文件选择不可用"));
        co_return;
    }
    // A picker closed without a choice ends quietly.
    if (pick.files.isEmpty())
        co_return;
    // Slots are counted again in there, as uploads or the form's list may have changed while the
    // picker was open.
    auto enqueuing = _enqueuePaths(std::move(pick.files));
    co_await std::move(enqueuing);
}
