/*
 * Shows a form's image addresses as tiles and sends new images to the upload queue. Dropped and
 * picked files meet in _enqueuePaths, which expands and filters them, applies the count and size
 * limits and queues the rest with a target that hands the finished address to the form. When
 * picking files fails, the user can type an address instead. Additions, removals and reorderings
 * go out through the settings' callbacks, and setSettings brings in the resulting list.
 */
#include "desktop/features/uploads/image_upload.h"

#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/features/uploads/upload_panel.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/text.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace {
// Builds a dialog filter that lists each extension in lower and upper case, since file matching
// can be case-sensitive: jpg and png give "title (*.jpg *.JPG *.png *.PNG)".
QCoro::Task<std::optional<QStringList>> defaultPickFiles(QWidget *context, QString title,
                                                         QStringList extensions)
{
    QStringList patterns;
    for (const QString &e : extensions)
        patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
    const QString filter = title + QStringLiteral(" (") + patterns.join(u' ') + u')';
    QCoro::Task<std::optional<QStringList>> asking =
        askForFilesToOpen(context, title, filter, QFileDialog::ExistingFiles);
    co_return co_await std::move(asking);
}

QCoro::Task<> defaultOpenViewer(QWidget *context, QStringList urls, int index)
{
    QCoro::Task<> viewer = showImageViewer(context, std::move(urls), index);
    co_await std::move(viewer);
}

// The target's handler: the form's current `onAdded`, while the field lives.
QCoro::Task<> handToForm(QPointer<ImageUploadField> field, QString url)
{
    if (!field)
        co_return; // the field is gone: the address reaches no form
    // The handler is looked up when the address arrives, so the form's latest one is used. It is
    // copied because setSettings may replace the original during the wait.
    const auto onAdded = field->settings().onAdded;
    if (!onAdded)
        co_return;
    QCoro::Task<> taking = onAdded(url);
    co_await std::move(taking);
}

// Hands a typed address straight to the form, without the upload queue. Throwing refuses the
// entry.
QCoro::Task<> submitTypedUrl(QPointer<ImageUploadField> field, QJsonObject values)
{
    const QString url = text::trim(values.value(QStringLiteral("url")).toString());
    // An empty entry fails this prefix test too, so it is refused in the same way.
    if (!url.startsWith(QLatin1String("http")))
        throw ValidationException(QStringLiteral("请输入有效的图片 URL"));
    if (!field)
        co_return;
    const auto onAdded = field->settings().onAdded;
    if (!onAdded)
        co_return;
    QCoro::Task<> taking = onAdded(url);
    co_await std::move(taking);
}

// Pairs each path with its bare file name, as in /a/b.png with b.png; the name is what the
// extension filter reads later.
PathNamePairs pairsOfPaths(const QStringList &paths)
{
    PathNamePairs out;
    for (const QString &p : paths)
        out.append({p, QFileInfo(p).fileName()});
    return out;
}
} // namespace

static void defaultToast(QWidget *context, QString text)
{
    toast(context, text, {.error = true});
}

// The field reaches its dialogs and messages through these replaceable functions. A hook added
// here needs its default restored in reset as well.
UploadFieldHooks::PickFiles UploadFieldHooks::pickFiles = defaultPickFiles;
UploadFieldHooks::OpenViewer UploadFieldHooks::openViewer = defaultOpenViewer;
UploadFieldHooks::ShowToast UploadFieldHooks::showToast = defaultToast;

void UploadFieldHooks::reset()
{
    pickFiles = defaultPickFiles;
    openViewer = defaultOpenViewer;
    showToast = defaultToast;
}

// Expansion comes before the filter, so the extension test applies to the files that come out of
// it and not to the dropped entries themselves. The parameters are taken by value because the
// coroutine still needs them after its wait.
QCoro::Task<PathNamePairs> uploadCandidates(PathNamePairs pairs, QStringList extensions)
{
    auto expanding = UploadCenter::expandDroppedPaths(pairs);
    const PathNamePairs files = co_await std::move(expanding);
    PathNamePairs candidates;
    for (const auto &pair : files)
        if (extensions.contains(extOf(pair.second)))
            candidates.append(pair);
    co_return candidates;
}

// Keeps three outcomes apart: a picker that throws sets `unavailable`, one that returns no value
// leaves `files` empty, and a returned list becomes path and name pairs. Failures of the picker do
// not reach the caller as exceptions.
QCoro::Task<UploadFilePick> pickUploadFiles(QWidget *context, QString title, QStringList extensions)
{
    UploadFilePick out;
    std::optional<QStringList> picked;
    try {
        QCoro::Task<std::optional<QStringList>> picking =
            UploadFieldHooks::pickFiles(context, std::move(title), std::move(extensions));
        picked = co_await std::move(picking);
    } catch (...) {
        out.unavailable = true;
    }
    if (picked)
        out.files = pairsOfPaths(*picked);
    co_return out;
}

const QStringList &ImageUploadField::acceptedExtensions()
{
    static const QStringList exts = {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                     QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("heic"),
                                     QStringLiteral("bmp")};
    return exts;
}

// The base is initialised before m_s takes the settings over, so the queue and tile size are read
// while the argument is still intact.
ImageUploadField::ImageUploadField(ImageUploadFieldSettings settings, QWidget *parent)
    : UploadFieldBase(settings.queue, settings.tileSize, parent), m_s(std::move(settings))
{
    setObjectName(QStringLiteral("imageUploadField"));
    rebuild();
}

void ImageUploadField::setSettings(ImageUploadFieldSettings settings)
{
    settings.queue = m_s.queue; // the queue is fixed for the field's life
    m_s = std::move(settings);
    setTileSize(m_s.tileSize);
    rebuild();
}

// Active uploads hold slots too: with a maximum of 9, 5 addresses and 2 active uploads, 2 remain.
// The result is negative when a new maximum lies below what is already there, so callers test for
// zero or less.
int ImageUploadField::_remainingSlots() const
{
    return m_s.maxCount - int(m_s.urls.size()) - _activeCount();
}

// Describes the tiles without making them: each entry has a key built from the address, a function
// that creates the tile and one that refreshes an existing tile. Both call `spec`, so the tile
// gets the handlers that fit the settings at that moment.
QList<TileEntry> ImageUploadField::itemTiles()
{
    QList<TileEntry> out;
    // The object's own address in hex tells this field's tiles from those of any other living
    // field.
    const QString fieldId = QString::number(quintptr(this), 16);
    QPointer<ImageUploadField> self(this);
    for (int i = 0; i < m_s.urls.size(); ++i) {
        const QString url = m_s.urls.at(i);
        auto spec = [self, url, i, fieldId]() {
            MediaThumbSpec s;
            s.image = url;
            s.fieldId = fieldId;
            s.index = i;
            // The handlers test the field and its callback again when they run, since either may
            // have gone since the tile was built.
            s.onRemove = [self, url] {
                if (self && self->m_s.onRemove)
                    self->m_s.onRemove(url);
            };
            s.onView = [self, i] {
                if (self)
                    async::detach(self->openViewer(i));
            };
            // The context menu comes only together with retouching; without onRetouch neither is
            // offered.
            if (self && self->m_s.onRetouch) {
                s.onRetouch = [self, url] {
                    if (self && self->m_s.onRetouch)
                        async::detach(self->m_s.onRetouch(url));
                };
                s.onContext = [self, url, i](QPoint at) {
                    if (self)
                        async::detach(self->contextMenu(url, i, at));
                };
            }
            if (self && self->m_s.onReorder)
                s.onMove = [self](int from, int to) {
                    if (self)
                        self->_move(from, to);
                };
            return s;
        };
        const qreal size = m_s.tileSize;
        out.append(TileEntry{QStringLiteral("u_") + url,
                             [spec, size]() -> FieldTile * { return new MediaThumb(size, spec()); },
                             [spec](FieldTile *t) { static_cast<MediaThumb *>(t)->setSpec(spec()); }});
    }
    return out;
}

QCoro::Task<> ImageUploadField::openViewer(int index)
{
    // A copy, so the viewer's list and index still match if the settings change while it is open.
    const QStringList urls = m_s.urls;
    QCoro::Task<> viewer = UploadFieldHooks::openViewer(this, urls, index);
    co_await std::move(viewer);
}

// Finishes as soon as the menu is up; the choice arrives later through the menu's closed signal.
QCoro::Task<> ImageUploadField::contextMenu(QString url, int index, QPoint globalPos)
{
    QPointer<ImageUploadField> self(this);
    auto *menu =
        new ThumbMenu({{upload_marks::wand(), QStringLiteral("修图"), QStringLiteral("retouch")},
                       {upload_marks::photo(), QStringLiteral("查看大图"), QStringLiteral("view")},
                       {QString(), QString(), QString()},
                       {upload_marks::remove(), QStringLiteral("删除"), QStringLiteral("remove"), true}},
                      this);
    connect(menu, &ThumbMenu::closed, this, [self, url, index](const QString &value) {
        // Only a field that is still shown acts on the choice.
        if (!self)
            return;
        if (value == QLatin1String("retouch") && self->m_s.onRetouch)
            async::detach(self->m_s.onRetouch(url));
        else if (value == QLatin1String("view"))
            async::detach(self->openViewer(index));
        else if (value == QLatin1String("remove") && self->m_s.onRemove)
            self->m_s.onRemove(url);
    });
    menu->popupAt(globalPos);
    co_return;
}

// Reports the new order through onReorder and leaves the field's own list alone. `to` counts
// positions after the moved item has been taken out: in a, b, c, d, moving 0 to 2 gives b, c, a,
// d. A target past the end is clamped, so 9 puts the item last.
void ImageUploadField::_move(int from, int to)
{
    if (from == to || !m_s.onReorder || from < 0 || from >= m_s.urls.size())
        return;
    QStringList next = m_s.urls;
    const QString moved = next.takeAt(from);
    next.insert(std::clamp(to, 0, int(next.size())), moved);
    m_s.onReorder(next);
}

void ImageUploadField::dropped(PathNamePairs pairs)
{
    async::detach(_enqueuePaths(std::move(pairs)));
}

void ImageUploadField::addTapped()
{
    async::detach(_pickFiles());
}

QCoro::Task<> ImageUploadField::_enqueuePaths(PathNamePairs pairs)
{
    // An empty drop or pick ends silently; the message below is for input in which no file has an
    // accepted extension.
    if (pairs.isEmpty())
        co_return;
    QPointer<ImageUploadField> self(this);
    QCoro::Task<PathNamePairs> reading = uploadCandidates(std::move(pairs), acceptedExtensions());
    const PathNamePairs candidates = co_await std::move(reading);
    if (!self)
        co_return;
    if (candidates.isEmpty()) {
        errorToast(QStringLiteral("没有可用的图片文件"));
        co_return;
    }
    // From here to the last enqueue nothing waits: slots counted now stay true.
    const int remaining = _remainingSlots();
    if (remaining <= 0) {
        errorToast(QStringLiteral("最多 ") + QString::number(m_s.maxCount) + QStringLiteral(" 张"));
        co_return;
    }
    PathNamePairs accepted;
    int tooBig = 0;
    for (const auto &pair : std::as_const(candidates)) {
        // Only accepted files use up slots, so an oversized one makes room for the next. Files
        // after the last free slot are not measured and count as overflow, whatever their size.
        if (accepted.size() >= remaining)
            break;
        const QFileInfo info(pair.first);
        const qint64 size = info.isFile() ? info.size() : 0; // unreadable counts as 0
        if (size > kMaxBytes)
            ++tooBig;
        else
            accepted.append(pair);
    }
    if (tooBig > 0)
        errorToast(QString::number(tooBig) + QStringLiteral(" 张超过 30MB 已跳过"));
    // With 10 candidates, 4 slots and 1 oversized file met before the slots ran out, 10 - 4 - 1
    // leaves 5 reported as ignored.
    const int overflow = int(candidates.size() - accepted.size()) - tooBig;
    if (overflow > 0)
        errorToast(QStringLiteral("超出数量上限,多余 ") + QString::number(overflow) +
                   QStringLiteral(" 张已忽略"));
    for (const auto &[path, name] : std::as_const(accepted)) {
        // The lambda only forwards: handToForm holds its own copies of the guard and the address,
        // so its task does not depend on how long the lambda lives.
        UploadTarget target = UploadTarget::callback(QStringLiteral("表单图片"),
                                                     [self](QString url) { return handToForm(self, url); });
        adopt(queue().enqueue(name, path, std::move(target)));
    }
    rebuild();
}

// Checks for a free slot before opening the dialog. _enqueuePaths counts again afterwards, because
// uploads and settings can change while the dialog is open.
QCoro::Task<> ImageUploadField::_pickFiles()
{
    if (_remainingSlots() <= 0) {
        errorToast(QStringLiteral("最多 ") + QString::number(m_s.maxCount) + QStringLiteral(" 张"));
        co_return;
    }
    QPointer<ImageUploadField> self(this);
    QCoro::Task<UploadFilePick> picking = pickUploadFiles(this, QStringLiteral("选择图片(可多选)"), acceptedExtensions());
    UploadFilePick pick = co_await std::move(picking);
    if (!self)
        co_return;
    // A picker that failed leads to the address prompt; one that returned no files ends quietly
    // below.
    if (pick.unavailable) {
        errorToast(QStringLiteral("文件选择不可用,改用粘贴图片地址"));
        co_await _promptUrl();
        co_return;
    }
    if (pick.files.isEmpty())
        co_return;
    auto enqueuing = _enqueuePaths(std::move(pick.files));
    co_await std::move(enqueuing);
}

// Asks for one address in a form sheet. The key "url" must match the one submitTypedUrl reads from
// the submitted values.
QCoro::Task<> ImageUploadField::_promptUrl()
{
    QPointer<ImageUploadField> self(this);
    FieldSpec url;
    url.key = QStringLiteral("url");
    url.label = QStringLiteral("图片 URL");
    url.kind = FieldKind::text;
    url.hint = QStringLiteral("https://…/photo.jpg");
    // The guard is passed on because the field can disappear while the sheet is open;
    // submitTypedUrl then drops the address.
    FormSubmit submit = [self](QJsonObject values) { return submitTypedUrl(self, std::move(values)); };
    FormSheetOptions options;
    options.submitLabel = QStringLiteral("添加");
    const QList<FieldSpec> fields{url};
    auto shown = showFormSheet(this, fields, submit, QStringLiteral("添加图片地址"), options);
    co_await std::move(shown);
}
