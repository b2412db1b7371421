/*
 * Shows a modal dialog and gives the caller one chosen image or video, or nothing when it is
 * closed without a choice. A picked file, a dropped file and an archive tile all end in finish(),
 * which pops the route with a MediaPick that showMediaPicker unpacks. The upload tab leads picks
 * and drops into uploadLocal, where m_busy admits one upload at a time. The archive tab loads its
 * lists in detached coroutines and redraws itself whole in rebuild() when its state changes. The
 * widgets' coroutines keep a QPointer to their widget and test it after an await before they touch
 * members again.
 */
#include "desktop/features/uploads/media_picker.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/features/uploads/image_upload_tiles.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/backend/backend.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/image_url.h"
#include "shared/core/utils/loose_json.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {


// Icon font code points that the kit's glyph table does not name.
const QChar kVideoIcon(0xE04B); // videocam
const QChar kPhotoIcon(0xE410); // photo_library

// A pill of the tab row.
class Pill : public QWidget {
public:
    explicit Pill(const QString &text) : m_label(kit::text(text, 13, 500, AT::textMut))
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(14, 6, 14, 6);
        l->addWidget(m_label);
    }
    void setSelected(bool on)
    {
        m_selected = on;
        kit::setColor(m_label, on ? AT::text : AT::textMut);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An unselected pill paints no background, so only its muted label shows.
        if (!m_selected)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::whiteA10);
        // A corner radius of half the height turns the box into a capsule whatever the font size
        // makes of it.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    QLabel *m_label;
    bool m_selected = false;
};

// Turns any JSON value into text, so that fields arriving as a string, a number or a structure can
// be read alike. Undefined and null give an empty string, which callers treat as "no value".
QString textOfValue(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isUndefined() || v.isNull())
        return {};
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers are printed through qint64 so that 12.0 becomes "12" and a long id such as
        // 1234567890 does not turn into "1.23457e+09". The bound lies just under 2^53, below which
        // a double holds every integer exactly; larger values and fractions take the general form
        // below.
        if (d == std::floor(d) && std::abs(d) < 9e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Only arrays and objects get this far; they become compact JSON text.
    return QString::fromUtf8(
        QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
            .toJson(QJsonDocument::Compact));
}

// The first present key among `keys`; an empty but present value is taken.
QString firstPresent(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QString key = QString::fromLatin1(k);
        if (o.contains(key))
            return textOfValue(o.value(key));
    }
    return {};
}

// Opens the file dialog without blocking and returns the chosen path. Cancelling yields an empty
// string inside the optional rather than nullopt, because pickAndUpload ends quietly on the former
// and reports an error on the latter.
QCoro::Task<std::optional<QString>> defaultPickFile(QWidget *parent, QString title, QStringList exts)
{
    QStringList patterns;
    for (const QString &e : exts)
        patterns << QStringLiteral("*.") + e;
    // Awaited through its signal: the flow never runs a nested event loop.
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    // The dialog deletes itself when it closes, so no code here frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Qt reads the patterns from the parentheses: title "选择图片" with jpg and png gives "选择图片 (*.jpg
    // *.png)".
    dialog->setNameFilter(title + QStringLiteral(" (") + patterns.join(u' ') + u')');
    auto running = runFileDialog(dialog);
    const std::optional<QStringList> files = co_await std::move(running);
    co_return files && files->size() == 1 ? files->first() : QString();
}

} // namespace

// ---- helpers ----

QString mediaNoun(MediaKind kind)
{
    return kind == MediaKind::image ? QStringLiteral("图片") : QStringLiteral("视频");
}

// The entries are bare and lower case because they are compared with the result of mediaExtOf and
// also prefixed with "*." for the file dialog. The lists are static, so the returned reference
// stays valid.
const QStringList &mediaAllowedExts(MediaKind kind)
{
    static const QStringList images{"jpg", "jpeg", "png", "webp", "gif", "heic", "bmp"};
    static const QStringList videos{"mp4", "mov", "m4v", "webm", "avi", "mkv"};
    return kind == MediaKind::image ? images : videos;
}

// "IMG.1.JPG" gives "jpg" and ".png" gives "png". A name ending in a dot gives an empty string,
// which is in neither list of allowed extensions and is therefore refused.
QString mediaExtOf(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QString droppedFileName(const QString &path)
{
    // Splitting at both separators in turn handles mixed paths: "C:\a/b.png" becomes "a/b.png",
    // then "b.png". split() keeps empty parts, so last() has an element even for an empty path,
    // and a path ending in a separator gives an empty name.
    QString name = path.split(u'\\').last();
    return name.split(u'/').last();
}

QList<PickerMedia> parseMediaField(const QJsonValue &value)
{
    QList<PickerMedia> out;
    for (const QJsonObject &o : json::mapElements(json::listOrJsonText(value))) {
        PickerMedia m;
        // The first key present decides, even if its value is empty: {"url": "", "file_url": "x"}
        // yields an empty address and the entry is skipped. Entries without an address are left
        // out because they could not be picked.
        m.url = firstPresent(o, {"url", "file_url", "raw_url"});
        if (m.url.isEmpty())
            continue;
        m.previewUrl = firstPresent(o, {"thumb_url", "snapshot_url", "cover"});
        // Without a stored thumbnail the cover address is derived from the video's own address.
        if (m.previewUrl.isEmpty())
            m.previewUrl = videoCoverUrl(m.url);
        m.label = textOfValue(o.value(QStringLiteral("name")));
        out.append(m);
    }
    return out;
}

// The label is shown as a tile's corner chip and is also matched by the search in visiblePhotos,
// so changing a text here changes what users can search for.
QString photoKindLabel(const QString &kind)
{
    if (kind == QLatin1String("cat_photos"))
        return QStringLiteral("档案照");
    if (kind == QLatin1String("record_photos"))
        return QStringLiteral("记录照");
    if (kind == QLatin1String("upload"))
        return QStringLiteral("上传");
    if (kind == QLatin1String("editor_create"))
        return QStringLiteral("创作");
    return {};
}

QCoro::Task<std::optional<MediaPick>> showMediaPicker(QWidget *context, MediaKind kind, QString title,
                                                      MediaPickerOptions options)
{
    // The builder copies its inputs and receives the route, which the dialog later uses to close
    // itself and to deliver its result.
    DialogBuilder build = [kind, title, options](DialogRoute *route) -> QWidget * {
        return escDismissible(new MediaPickerDialog(kind, title, options, route));
    };
    QCoro::Task<QVariant> showing = showDesktopDialog(context, build);
    const QVariant result = co_await std::move(showing);
    // Closing through the close button pops the route without a value, which arrives here as an
    // invalid QVariant and becomes nullopt. Only finish() supplies a MediaPick.
    if (!result.isValid() || !result.canConvert<MediaPick>())
        co_return std::nullopt;
    co_return result.value<MediaPick>();
}

// ---- drop zone ----

DottedZone::DottedZone(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 24, 24, 24);
    l->addWidget(child);
    // Expanding both ways lets the box fill the whole upload tab, which makes all of it clickable.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DottedZone::setActive(bool on)
{
    if (m_active == on)
        return;
    m_active = on;
    update();
}

void DottedZone::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_active ? AT::accent : AT::surface;
    fill.setAlphaF(m_active ? 0.07 : 0.40);
    const qreal w = m_active ? 1.4 : 1.2;
    p.setPen(QPen(m_active ? AT::accent : AT::textFaint, w));
    p.setBrush(fill);
    // A pen is centred on its path, so the rectangle is drawn in by half the pen width (0.7 for
    // 1.4) to keep the outer half of the stroke from being clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), 16, 16);
}

// ---- archive tab ----

CatArchiveTab::CatArchiveTab(MediaKind kind, std::function<void(MediaPick)> onPick, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_onPick(std::move(onPick))
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("archiveSearch"));
    m_search->setPlaceholderText(kind == MediaKind::image
                                     ? QStringLiteral("搜猫咪名筛它的照片 · 或搜 档案照/记录照/上传")
                                     : QStringLiteral("搜索猫咪名 / 品种"));
    m_search->setFont(kit::uiFont(13));
    m_search->setClearButtonEnabled(true);
    // Typing and calls from code both pass through setQuery, which keeps m_query and the field in
    // step.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &q) { setQuery(q); });
    col->addWidget(m_search);
    m_body = new QWidget;
    m_stack = new QStackedLayout(m_body);
    col->addWidget(m_body, 1);
    // A load ends in rebuild(), which uses m_search and m_stack, so both have to exist before one
    // is started. Each kind loads only its own list; the other optional stays unset for the life
    // of the tab.
    if (kind == MediaKind::image)
        async::detach(loadPhotos());
    else
        async::detach(loadCats());
    // Shows the spinner page at once, as long as the list has not arrived.
    rebuild();
}

void CatArchiveTab::setQuery(const QString &q)
{
    if (m_query == q)
        return;
    // Store the query before touching the field: setText emits textChanged, which calls setQuery
    // again, and that inner call must find the query equal and return. In the other order each
    // call would call itself anew through the signal.
    m_query = q;
    if (m_search->text() != q)
        m_search->setText(q);
    rebuild();
}

// Filters by cat name, kind label or file name; the match is case-sensitive and an empty query
// keeps everything. The query "档案" finds photos of kind "cat_photos" because their label is "档案照".
// The result is empty before the load too, so rebuild() checks m_photos itself to tell loading
// from no match.
QList<QJsonObject> CatArchiveTab::visiblePhotos() const
{
    QList<QJsonObject> out;
    if (!m_photos)
        return out;
    for (const QJsonObject &p : *m_photos) {
        if (m_query.isEmpty() || mapStr(p, "cat_name").contains(m_query) ||
            photoKindLabel(mapStr(p, "kind")).contains(m_query) || mapStr(p, "file_name").contains(m_query))
            out.append(p);
    }
    return out;
}

// Same scheme as visiblePhotos, matching the cat's name or variety. The order of m_cats is kept,
// which tapRow relies on when it turns a row back into a cat.
QList<QJsonObject> CatArchiveTab::visibleCats() const
{
    QList<QJsonObject> out;
    if (!m_cats)
        return out;
    for (const QJsonObject &c : *m_cats) {
        if (m_query.isEmpty() || mapStr(c, "name").contains(m_query) ||
            mapStr(c, "variety").contains(m_query))
            out.append(c);
    }
    return out;
}

// Collects into locals and writes to members only after the check of self, since the tab can be
// destroyed while the request runs. Catching everything keeps a failure from leaving the detached
// task; it becomes text for the hint page instead.
QCoro::Task<> CatArchiveTab::loadPhotos()
{
    QPointer<CatArchiveTab> self(this);
    QList<QJsonObject> photos;
    QString error;
    try {
        const QString path = QStringLiteral("/api/admin/content/photo-assets");
        auto fetching = Backend::obj(path);
        const QJsonObject answer = co_await std::move(fetching);
        // A missing or non-array "list" reads as an empty array, so m_photos is set to an empty
        // list and the page shows "no match" rather than a lasting spinner. Elements that are not
        // objects are dropped.
        for (const QJsonValue &v : answer.value(QStringLiteral("list")).toArray())
            if (v.isObject())
                photos.append(v.toObject());
    } catch (...) {
        error = plainFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Exactly one of the list and the error is set. An empty error text is what marks success.
    if (error.isEmpty())
        m_photos = photos;
    else
        m_loadError = error;
    rebuild();
}

QCoro::Task<> CatArchiveTab::loadCats()
{
    QPointer<CatArchiveTab> self(this);
    QList<QJsonObject> cats;
    QString error;
    try {
        // One request fetches the whole list shown; there is no further paging, so the search
        // covers at most these 300 cats.
        const QJsonObject query{{"page_num", 0}, {"page_size", 300}};
        const QString path = QStringLiteral("/api/admin/cats");
        auto fetching = Backend::list(path, query);
        cats = co_await std::move(fetching);
    } catch (...) {
        error = plainFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // The cap holds even if the answer carries more entries than were asked for.
    if (error.isEmpty())
        m_cats = cats.mid(0, 300);
    else
        m_loadError = error;
    rebuild();
}

// Clears what the previous cat left and marks the load as running before starting it. If the flag
// were set after the start, a load that finished at once would have its result hidden behind the
// spinner.
void CatArchiveTab::openCat(const QJsonObject &cat)
{
    m_openCat = cat;
    m_media.reset();
    m_mediaError.clear();
    m_mediaLoading = true;
    rebuild();
    // The new number makes any earlier load stale. Opening A (1), going back (2) and opening B (3)
    // means that A's late answer, carrying 1, no longer matches.
    async::detach(loadMedia(cat, ++m_mediaGeneration));
}

void CatArchiveTab::closeCat()
{
    // An answer still on its way belongs to a cat that is no longer shown.
    ++m_mediaGeneration;
    m_openCat.reset();
    m_media.reset();
    m_mediaError.clear();
    m_mediaLoading = false;
    rebuild();
}

// Takes the cat by value because the coroutine outlives the caller's reference. The generation is
// fixed at the start and compared with the current one when the answer arrives.
QCoro::Task<> CatArchiveTab::loadMedia(QJsonObject cat, int generation)
{
    QPointer<CatArchiveTab> self(this);
    QList<PickerMedia> media;
    QString error;
    try {
        const QString path =
            QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(mapInt(cat, "id", 0));
        auto pending = Backend::obj(path);
        const QJsonObject detail = co_await std::move(pending);
        media = parseMediaField(detail.value(QStringLiteral("videos")));
    } catch (...) {
        error = plainFailureText(std::current_exception());
    }
    // Test self first, since reading the generation needs a living tab. A stale answer must leave
    // before m_mediaLoading is cleared, or it would end the spinner of the cat opened after it.
    if (!self || generation != self->m_mediaGeneration)
        co_return;
    m_mediaLoading = false;
    if (error.isEmpty())
        m_media = media;
    else
        m_mediaError = error;
    rebuild();
}

// The row counts within what the grid shows, not within the full list, so the same filter is run
// again here. If the query leaves photos 3 and 7, row 1 is photo 7. This works because changes of
// the list or the query rebuild the grid.
void CatArchiveTab::tapRow(int row)
{
    if (m_kind == MediaKind::image) {
        const QList<QJsonObject> shown = visiblePhotos();
        if (row < 0 || row >= shown.size())
            return;
        const QJsonObject &p = shown[row];
        const QString url = mapStr(p, "file_url");
        const QString name = mapStr(p, "cat_name");
        // An image serves as its own preview, and an empty cat name becomes an absent label.
        m_onPick(MediaPick{url, name.isEmpty() ? std::nullopt : std::optional<QString>(name), url});
        return;
    }
    // For videos the same grid callback serves two levels: with no cat open a tap opens one,
    // otherwise it picks one of that cat's videos.
    if (!m_openCat) {
        const QList<QJsonObject> shown = visibleCats();
        if (row >= 0 && row < shown.size())
            openCat(shown[row]);
        return;
    }
    // Covers a tap before the videos have arrived or after their load failed, when m_media is
    // unset.
    if (!m_media || row < 0 || row >= m_media->size())
        return;
    const PickerMedia &m = (*m_media)[row];
    m_onPick(
        MediaPick{m.url, m.label.isEmpty() ? std::nullopt : std::optional<QString>(m.label), m.previewUrl});
}

// Builds a message page centred between two stretches; an empty sub text leaves the second line
// out.
QWidget *CatArchiveTab::hint(const QString &title, const QString &sub)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->addStretch(1);
    auto *t = kit::text(title, 14, 600, AT::textBody);
    t->setAlignment(Qt::AlignCenter);
    col->addWidget(t);
    if (!sub.isEmpty()) {
        auto *s = kit::text(sub, 12, 400, AT::textDim);
        s->setAlignment(Qt::AlignCenter);
        s->setWordWrap(true);
        col->addWidget(s);
    }
    col->addStretch(1);
    return w;
}

// Replaces the whole page from the current state. In each view an error wins over loading, loading
// over an empty result, and the grid comes last. Members therefore have to be up to date before
// the call, and no pointer to a widget of the old page may be kept across it.
void CatArchiveTab::rebuild()
{
    while (m_stack->count() > 0) {
        QWidget *w = m_stack->widget(0);
        m_stack->removeWidget(w);
        // The old page can hold the very widget whose click led here, as when the back row calls
        // closeCat(). deleteLater lets that handler return before its widget is destroyed.
        w->deleteLater();
    }
    const auto spinnerPage = [] {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->addStretch(1);
        l->addWidget(new Spinner(22, 2), 0, Qt::AlignCenter);
        l->addStretch(1);
        return w;
    };
    const auto makeGrid = [this](int cols, qreal aspect, qreal caption, QList<ThumbGridModel::Item> items) {
        auto *grid = new ThumbGrid(cols, aspect, caption);
        grid->setObjectName(QStringLiteral("archiveGrid"));
        grid->model()->setItems(std::move(items));
        grid->onTap = [this](int row) { tapRow(row); };
        return grid;
    };
    // The search filters photos and cats but not the videos of an open cat, so it is hidden there.
    // The query itself is kept and applies again after going back.
    m_search->setVisible(!m_openCat);
    QWidget *page = nullptr;
    if (m_kind == MediaKind::image) {
        if (!m_loadError.isEmpty())
            page = hint(QStringLiteral("照片加载失败"), m_loadError);
        else if (!m_photos)
            page = spinnerPage();
        else {
            const QList<QJsonObject> shown = visiblePhotos();
            if (shown.isEmpty())
                page =
                    hint(QStringLiteral("没有匹配的照片"), QStringLiteral("换个词试试,或切「上传新图片」"));
            else {
                QList<ThumbGridModel::Item> items;
                for (const QJsonObject &p : shown) {
                    ThumbGridModel::Item it;
                    it.imageUrl = mapStr(p, "file_url");
                    const QString kind = mapStr(p, "kind");
                    // Uploaded photos carry no chip, although their label "上传" still matches in
                    // the search.
                    if (kind != QLatin1String("upload"))
                        it.cornerChip = photoKindLabel(kind);
                    it.badgeText = mapStr(p, "cat_name");
                    it.badgeAvatar = mapStr(p, "cat_avatar");
                    items.append(it);
                }
                page = makeGrid(4, 1.0, 0, items);
            }
        }
    } else if (!m_openCat) {
        if (!m_loadError.isEmpty())
            page = hint(QStringLiteral("猫咪加载失败"), m_loadError);
        else if (!m_cats)
            page = spinnerPage();
        else {
            const QList<QJsonObject> shown = visibleCats();
            if (shown.isEmpty())
                page = hint(QStringLiteral("没有匹配的猫咪"), QStringLiteral("换个词试试"));
            else {
                QList<ThumbGridModel::Item> items;
                for (const QJsonObject &c : shown) {
                    ThumbGridModel::Item it;
                    it.imageUrl = mapStr(c, "thumb");
                    it.placeholder = Glyphs::text(Glyph::pets);
                    // The fallback name is for display only; visibleCats compares the stored name,
                    // so searching for this text does not find unnamed cats.
                    it.caption = mapStr(c, "name", QStringLiteral("未命名"));
                    items.append(it);
                }
                page = makeGrid(4, 0.82, 22, items);
            }
        }
    } else {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        auto *head = new QHBoxLayout;
        auto *backRow = new QWidget;
        auto *br = new QHBoxLayout(backRow);
        br->setContentsMargins(6, 4, 8, 4);
        br->setSpacing(4);
        br->addWidget(Glyphs::label(Glyph::arrowLeft, 14, AT::textMut));
        br->addWidget(kit::text(QStringLiteral("返回选崽"), 12, 500, AT::textMut));
        auto *back = new Clickable(backRow, [this] { closeCat(); });
        back->setObjectName(QStringLiteral("archiveBack"));
        head->addWidget(back);
        const QString name = mapStr(*m_openCat, "name", QStringLiteral("这只崽"));
        head->addWidget(kit::text(name + QStringLiteral(" 的") + mediaNoun(m_kind), 14, 600, AT::text), 1);
        col->addLayout(head);
        QWidget *inner = nullptr;
        // Loading is tested first because openCat clears both the media and the error, a state
        // that would otherwise read as a cat without videos.
        if (m_mediaLoading)
            inner = spinnerPage();
        else if (!m_mediaError.isEmpty())
            inner = hint(QStringLiteral("素材加载失败"), m_mediaError);
        else if (!m_media || m_media->isEmpty())
            inner = hint(QStringLiteral("这只崽还没有") + mediaNoun(m_kind) + QStringLiteral("素材"),
                         QStringLiteral("先切到「上传新视频」拍一条,或去 App 给它录段视频"));
        else {
            QList<ThumbGridModel::Item> items;
            for (const PickerMedia &m : *m_media) {
                ThumbGridModel::Item it;
                it.imageUrl = m.previewUrl;
                it.playMark = true;
                it.placeholder = QString(kVideoIcon);
                items.append(it);
            }
            inner = makeGrid(3, 0.78, 0, items);
        }
        col->addWidget(inner, 1);
        page = w;
    }
    if (page)
        m_stack->addWidget(page);
    // The stack holds just the page added above, so index 0 is the new page.
    m_stack->setCurrentIndex(0);
}

// ---- dialog ----

MediaPickerDialog::MediaPickerDialog(MediaKind kind, QString title, MediaPickerOptions options,
                                     DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_title(std::move(title)), m_options(std::move(options)), m_route(route)
{
    setObjectName(QStringLiteral("MediaPicker"));
    setFixedSize(660, 560);
    setAcceptDrops(true);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 16, 20);
    col->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(kit::text(m_title, 15, 600, AT::text), 1);
    // Pops without a value, which showMediaPicker reports as no pick. The route is held in a
    // QPointer and is skipped once it is gone.
    auto *close = new Clickable(Glyphs::label(Glyph::close, 18, AT::zinc500), [this] {
        if (m_route)
            m_route->pop();
    });
    close->setObjectName(QStringLiteral("close"));
    header->addWidget(close);
    col->addLayout(header);

    auto *pills = new QHBoxLayout;
    pills->setSpacing(6);
    const QStringList names{QStringLiteral("上传新") + mediaNoun(kind), QStringLiteral("从猫咪档案")};
    for (int i = 0; i < 2; ++i) {
        auto *pill = new Pill(names[i]);
        auto *tap = new Clickable(pill, [this, i] { setTab(i); });
        tap->setObjectName(QStringLiteral("pill%1").arg(i));
        // A pill's position in this list equals its tab index, which refreshPills depends on; the
        // same index is captured by the click handler.
        m_pills.append(pill);
        pills->addWidget(tap);
    }
    pills->addStretch(1);
    col->addLayout(pills);

    auto *tabs = new QWidget;
    m_tabs = new QStackedLayout(tabs);
    col->addWidget(tabs, 1);

    // Upload tab.
    auto *zoneContent = new QWidget;
    auto *zc = new QVBoxLayout(zoneContent);
    zc->setSpacing(10);
    zc->addStretch(1);
    m_zoneSpinner = new Spinner(22, 2, AT::accent);
    zc->addWidget(m_zoneSpinner, 0, Qt::AlignCenter);
    m_zoneIcon = new QLabel(QString(kind == MediaKind::image ? kPhotoIcon : kVideoIcon));
    m_zoneIcon->setFont(Glyphs::font(40));
    m_zoneIcon->setAlignment(Qt::AlignCenter);
    zc->addWidget(m_zoneIcon, 0, Qt::AlignCenter);
    m_zoneLine = kit::text(QString(), 14, 600, AT::textBody);
    m_zoneLine->setAlignment(Qt::AlignCenter);
    zc->addWidget(m_zoneLine);
    m_zoneHint = kit::text(QString(), 12, 400, AT::textDim);
    m_zoneHint->setAlignment(Qt::AlignCenter);
    m_zoneHint->setWordWrap(true);
    zc->addWidget(m_zoneHint);
    zc->addStretch(1);
    m_zone = new DottedZone(zoneContent);
    // The handler is empty at first; refreshZone() below installs the real one and swaps it as
    // uploads start and end.
    m_zoneTap = new Clickable(m_zone, [] {});
    m_zoneTap->setObjectName(QStringLiteral("zone"));
    m_tabs->addWidget(m_zoneTap);

    // Stays empty until the second tab is first opened, so the archive requests are not sent for a
    // user who only uploads.
    m_archiveHolder = new QWidget;
    auto *ah = new QVBoxLayout(m_archiveHolder);
    ah->setContentsMargins(0, 0, 0, 0);
    m_tabs->addWidget(m_archiveHolder);

    // Both functions use the widgets made above, so they have to come last.
    refreshPills();
    refreshZone();
}

UploadCenter &MediaPickerDialog::queue() const
{
    return m_options.queue ? *m_options.queue : UploadCenter::instance();
}

// Selecting the archive tab again while it is open also rebuilds it and resets its search. Going
// back to the upload tab leaves the old archive alive but hidden.
void MediaPickerDialog::setTab(int tab)
{
    if (tab != 0 && tab != 1)
        return;
    m_tab = tab;
    if (tab == 1) {
        // Built afresh on every visit: lists loaded again, empty query, no cat open.
        if (m_archive)
            m_archive->deleteLater();
        m_archive = new CatArchiveTab(m_kind, [this](MediaPick pick) { finish(pick); });
        m_archiveHolder->layout()->addWidget(m_archive);
    }
    m_tabs->setCurrentIndex(tab);
    refreshPills();
}

void MediaPickerDialog::refreshPills()
{
    for (int i = 0; i < m_pills.size(); ++i)
        static_cast<Pill *>(m_pills[i])->setSelected(i == m_tab);
}

QString MediaPickerDialog::zoneLine() const
{
    return m_zoneLine->text();
}

// Derives the whole look of the zone from m_busy, m_hover and m_progress. It has to be called
// after a change to any of them, since nothing else updates the icon, the texts or the click
// handler. While busy, the upload texts win over the hover texts.
void MediaPickerDialog::refreshZone()
{
    const QString noun = mediaNoun(m_kind);
    m_zone->setActive(m_hover);
    m_zoneSpinner->setVisible(m_busy);
    m_zoneIcon->setVisible(!m_busy);
    // While an upload runs a click on the zone does nothing: no hand, no press over it.
    if (m_busy)
        m_zoneTap->setOnTap({});
    else
        m_zoneTap->setOnTap([this] {
            // Checked once more at the time of the click, and again in pickAndUpload.
            if (!m_busy)
                async::detach(pickAndUpload());
        });
    kit::setColor(m_zoneIcon, m_hover ? AT::accent : AT::textDim);
    if (m_busy) {
        // The progress is a fraction: 0.4 shows "40%". Exactly 0 means nothing has been reported
        // yet and shows the text without a number.
        const QString line =
            m_progress > 0
                ? QString(QStringLiteral("上传中 ") + QString::number(std::lround(m_progress * 100)) + u'%')
                : QStringLiteral("上传中…");
        m_zoneLine->setText(line);
        m_zoneHint->setText(QStringLiteral("关闭面板不会中断 · 任务在右下角传输坞继续"));
    } else {
        const QString line = m_hover
                                 ? QString(QStringLiteral("松手上传") + noun)
                                 : QString(QStringLiteral("点击选择或把") + noun + QStringLiteral("拖进来"));
        m_zoneLine->setText(line);
        m_zoneHint->setText(
            m_kind == MediaKind::image
                ? QStringLiteral(
                      "支持 jpg / png / webp(≤30MB,大图自动压缩)· 或切到「从猫咪档案」复用已有照片")
                : QStringLiteral(
                      "支持 mp4 / mov / m4v · 大文件自动分片,断网可续传 · 也可切「从猫咪档案」复用"));
    }
}

// The one place where a result leaves the dialog. Popping the route closes it and lets
// showMediaPicker resume with this value.
void MediaPickerDialog::finish(const MediaPick &pick)
{
    if (m_route)
        m_route->pop(QVariant::fromValue(pick));
}

void MediaPickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // The half-pixel inset puts the 1-pixel border on whole pixels inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void MediaPickerDialog::dragEnterEvent(QDragEnterEvent *e)
{
    // Without an accepted enter event Qt delivers no drop, so this test also keeps files from
    // being dropped on the archive tab.
    if (m_tab != 0 || !e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    m_hover = true;
    refreshZone();
}

void MediaPickerDialog::dragLeaveEvent(QDragLeaveEvent *)
{
    m_hover = false;
    refreshZone();
}

void MediaPickerDialog::dropEvent(QDropEvent *e)
{
    // Qt sends no leave event after a drop, so the highlight has to be cleared here, before any
    // early return.
    m_hover = false;
    refreshZone();
    if (!dropTargetOnTop(this))
        return;
    e->acceptProposedAction();
    // The paths are read out now because the mime data belongs to the event and may be gone once
    // the coroutine suspends.
    async::detach(onDropPairs(droppedPairs(e->mimeData())));
}

QCoro::Task<> MediaPickerDialog::onDropPairs(PathNamePairs pairs)
{
    QPointer<MediaPickerDialog> self(this);
    if (!dropTargetOnTop(this))
        co_return;
    auto expanding = UploadCenter::expandDroppedPaths(pairs);
    const PathNamePairs expanded = co_await std::move(expanding);
    if (!self)
        co_return;
    PathNamePairs kept;
    // Sorts by the file name's extension. Dropping a.txt, b.PNG and c.jpg on an image picker keeps
    // the last two; b.PNG is uploaded and the toast names it.
    for (const auto &pair : expanded)
        if (mediaAllowedExts(m_kind).contains(mediaExtOf(pair.second)))
            kept.append(pair);
    if (kept.isEmpty()) {
        toast(this, QStringLiteral("请拖入") + mediaNoun(m_kind) + QStringLiteral("文件"), {.error = true});
        co_return;
    }
    if (kept.size() > 1)
        toast(this, QStringLiteral("这里一次选一个,已取第一个:") + kept.first().second);
    QCoro::Task<> upload = uploadLocal(kept.first().first, kept.first().second);
    co_await std::move(upload);
}

// Tells three results apart: no value or an exception shows an error, an empty path is a cancelled
// dialog and ends silently, and a path goes on to uploadLocal.
QCoro::Task<> MediaPickerDialog::pickAndUpload()
{
    if (m_busy)
        co_return;
    QPointer<MediaPickerDialog> self(this);
    auto pick = m_options.pickFile ? m_options.pickFile : defaultPickFile;
    const QString title = QStringLiteral("选择") + mediaNoun(m_kind);
    const QStringList exts = mediaAllowedExts(m_kind);
    std::optional<QString> path;
    try {
        QCoro::Task<std::optional<QString>> asking = pick(this, title, exts);
        path = co_await std::move(asking);
    } catch (...) {
        path.reset();
    }
    if (!self)
        co_return;
    if (!path) {
        toast(this, QStringLiteral("文件选择不可用"), {.error = true});
        co_return;
    }
    if (path->isEmpty())
        co_return;
    QCoro::Task<> upload = uploadLocal(*path, droppedFileName(*path));
    co_await std::move(upload);
}

// The shared end of picking and dropping: checks the file, waits for the queue to store it, then
// closes the dialog with the address.
QCoro::Task<> MediaPickerDialog::uploadLocal(QString path, QString fileName)
{
    // The callers awaited something before coming here, and another upload may have started
    // meanwhile, so their own checks are not enough.
    if (m_busy)
        co_return;
    const QString noun = mediaNoun(m_kind);
    if (!mediaAllowedExts(m_kind).contains(mediaExtOf(fileName))) {
        toast(this, QStringLiteral("请选择") + noun + QStringLiteral("文件"), {.error = true});
        co_return;
    }
    if (m_kind == MediaKind::image) {
        const QFileInfo info(path);
        // A file that cannot be found counts as size 0 and passes on to the queue. The comparison
        // is strict, so an image of exactly the limit is accepted.
        const qint64 size = info.exists() ? info.size() : 0;
        if (size > kImageUploadLimit) {
            toast(this, QStringLiteral("图片超过 30MB,无法上传"), {.error = true});
            co_return;
        }
    }
    // Nothing is awaited between the busy check at the top and this line, so two calls on the GUI
    // thread cannot both get past it.
    m_busy = true;
    m_progress = 0;
    refreshZone();
    QPointer<MediaPickerDialog> self(this);
    QString url;
    QString error;
    try {
        // The upload goes on after the dialog is closed, so the progress callback holds a QPointer
        // instead of this and does nothing once the dialog is gone.
        QCoro::Task<QString> sending = queue().enqueueAndWait(fileName, path, [self](double f) {
            if (!self)
                return;
            self->m_progress = f;
            self->refreshZone();
        });
        url = co_await std::move(sending);
    } catch (...) {
        error = UploadCenter::_shortErr(errorTextForm(std::current_exception()));
        // An empty error means success further down, so a failure without a text has to be given
        // one; otherwise the dialog would finish with an empty address.
        if (error.isEmpty())
            error = QStringLiteral("上传失败");
    }
    if (!self)
        co_return; // the file stays uploaded and listed by the queue
    if (!error.isEmpty()) {
        // Only a failure clears the flag, which lets the user try again. After success it stays
        // set while finish() closes the dialog, so no second upload can begin.
        m_busy = false;
        refreshZone();
        toast(this, QStringLiteral("上传失败:") + error, {.error = true});
        co_return;
    }
    // An image is its own preview, while a video gets a derived cover address. The last field
    // marks the pick as a new upload, in contrast to the archive picks, which leave it false.
    finish(MediaPick{url, fileName, m_kind == MediaKind::image ? url : videoCoverUrl(url), true});
}
