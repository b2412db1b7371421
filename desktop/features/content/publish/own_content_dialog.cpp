/*
 * Lets the user put a video or a set of pictures of their own on the publish desk as a new work.
 * The dialog's pickers and uploads fill its members, and submit takes a snapshot of them, checks
 * it with ownContentProblem, turns it into JSON with ownContentBody and posts it. On success the
 * new id closes the dialog and becomes the result of showOwnContentDialog. OwnContentSeams can
 * replace the file dialog, the media picker and the upload. Coroutines that outlast a wait check
 * that the dialog still exists before they touch it.
 */
#include "desktop/features/content/publish/own_content_dialog.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/creation_err.h"
#include "shared/domain/content/works/publish_payload.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// One object for the whole process. The helpers below look at it on each call, so a seam set later
// takes effect at the next pick or upload.
OwnContentSeams &OwnContentSeams::instance()
{
    static OwnContentSeams seams;
    return seams;
}

// Gives the first problem found, or nullopt when the content can be sent. The order decides which
// message shows: a video with neither title nor file is told about the title first. The media
// check looks only at the chosen kind.
std::optional<QString> ownContentProblem(const OwnContent &c, int uploadsInFlight)
{
    if (c.title.trimmed().isEmpty())
        return QStringLiteral("写个标题");
    if (c.kind == QLatin1String("video") && c.video.isEmpty())
        return QStringLiteral("先选一段视频");
    if (c.kind == QLatin1String("note") && c.images.isEmpty())
        return QStringLiteral("至少加一张图");
    // A picture still uploading has no URL in images yet, so sending now would leave it out
    // without a word.
    if (uploadsInFlight > 0)
        return QStringLiteral("还有图片在上传,稍等一下");
    return std::nullopt;
}

// Expects content that ownContentProblem has passed; it checks nothing itself. The two kinds give
// different scripts: a video has a list of titles and its text under "hook", a note has one title,
// a body, its images and a cover.
QByteArray ownContentBody(const OwnContent &c)
{
    const QString title = c.title.trimmed();
    const QString body = c.body.trimmed();
    ojson::List tags;
    for (const QString &t : topicTags(c.topics))
        tags.append(t);
    const bool video = c.kind == QLatin1String("video");
    ojson::Map script;
    if (video) {
        ojson::List titles;
        // The one title typed becomes a list of one, as a video script holds its titles in a list.
        titles.append(title);
        script.insert(QStringLiteral("titles"), titles);
        script.insert(QStringLiteral("hook"), body);
        script.insert(QStringLiteral("tags"), tags);
    } else {
        script.insert(QStringLiteral("title"), title);
        script.insert(QStringLiteral("body"), body);
        script.insert(QStringLiteral("tags"), tags);
        ojson::List images;
        for (const QString &i : c.images)
            images.append(i);
        script.insert(QStringLiteral("images"), images);
        ojson::Map cover;
        // The first picture is the cover, under both keys. value(0) gives an empty string on an
        // empty list where at(0) would assert.
        cover.insert(QStringLiteral("url"), c.images.value(0));
        cover.insert(QStringLiteral("photo"), c.images.value(0));
        script.insert(QStringLiteral("cover"), cover);
    }
    script.insert(QStringLiteral("source"), QStringLiteral("own"));
    ojson::Map out;
    out.insert(QStringLiteral("topic_title"), title);
    out.insert(QStringLiteral("kind"), c.kind);
    // The text of a video is written twice, here at the top level and inside the script; a change
    // to one needs the other.
    if (video)
        out.insert(QStringLiteral("hook"), body);
    out.insert(QStringLiteral("script"), script);
    if (video) {
        out.insert(QStringLiteral("output_url"), c.video);
        // The key is left out rather than sent empty when no cover is known.
        if (!c.cover.isEmpty())
            out.insert(QStringLiteral("cover"), c.cover);
    }
    ojson::List ids;
    for (const QJsonObject &cat : c.cats)
        if (cat.value(QLatin1String("id")).isDouble())
            ids.append(qint64(cat.value(QLatin1String("id")).toDouble()));
    if (!ids.isEmpty())
        out.insert(QStringLiteral("cat_ids"), ids);
    return ojson::write(out);
}

namespace {

// Returns an empty list when there is no parent or the user cancels, so callers need no separate
// case for either. The strings are taken by value so that they live in the coroutine's frame while
// it waits.
QCoro::Task<QStringList> pickLocalFiles(QWidget *parent, QString title, QStringList exts)
{
    if (const auto &seam = OwnContentSeams::instance().pickFiles) {
        QStringList files = co_await seam(parent, std::move(title), std::move(exts));
        co_return files;
    }
    QStringList patterns;
    for (const QString &e : exts)
        patterns << QStringLiteral("*.") + e;
    if (!parent)
        co_return QStringList();
    // The patterns are joined with spaces into one filter: jpg and png give "*.jpg *.png" inside
    // the brackets.
    auto asking = askForFilesToOpen(parent, title, QStringLiteral("图片 (%1)").arg(patterns.join(u' ')),
                                    QFileDialog::ExistingFiles);
    const std::optional<QStringList> files = co_await std::move(asking);
    co_return files.value_or(QStringList());
}

// Uses the seam when one is set, else the real picker. Both give nullopt for no pick, which the
// dialog's methods take as leaving everything as it was.
QCoro::Task<std::optional<MediaPick>> pickMedia(QWidget *context, MediaKind kind, QString title)
{
    if (const auto &seam = OwnContentSeams::instance().pickMedia) {
        std::optional<MediaPick> pick = co_await seam(context, kind, std::move(title));
        co_return pick;
    }
    std::optional<MediaPick> pick = co_await showMediaPicker(context, kind, std::move(title));
    co_return pick;
}

// Nothing is caught here: an exception from the seam or the upload centre goes on to
// pickImagesLocal, which treats it like an empty URL.
QCoro::Task<QString> uploadFile(QString name, QString path)
{
    if (const auto &seam = OwnContentSeams::instance().upload) {
        QString url = co_await seam(std::move(name), std::move(path));
        co_return url;
    }
    QString url = co_await UploadCenter::instance().enqueueAndWait(std::move(name), std::move(path));
    co_return url;
}

// Accepts two shapes of answer, {"id": 12} and {"project": {"id": 12}}, and the top-level id wins
// if both are there. An id sent as text does not count, and the result is then nullopt.
std::optional<qint64> createdId(const QJsonObject &answer)
{
    const QJsonValue id = answer.value(QLatin1String("id"));
    if (id.isDouble())
        return qint64(id.toDouble());
    const QJsonValue nested = answer.value(QLatin1String("project")).toObject().value(QLatin1String("id"));
    if (nested.isDouble())
        return qint64(nested.toDouble());
    return std::nullopt;
}

QWidget *fieldLabel(const QString &text) { return kit::text(text, 12, 600, AT::textMut); }

// Holds the form's state in its members and draws the changing parts from them. The media block
// and the row of cats are thrown away and rebuilt after a change, so their widgets must not be
// kept in members; the text fields are made once and keep what was typed when the kind is
// switched.
class OwnContentDialog : public QWidget {
public:
    explicit OwnContentDialog(DialogRoute *route) : m_route(route)
    {
        setObjectName(QStringLiteral("ownContentDialog"));
        m_title = new QLineEdit;
        m_title->setObjectName(QStringLiteral("ownTitle"));
        m_title->setPlaceholderText(QStringLiteral("一句话标题"));
        m_body = new QPlainTextEdit;
        m_body->setObjectName(QStringLiteral("ownBody"));
        m_body->setPlaceholderText(QStringLiteral("发布时填进平台的正文,留空也行"));
        // Room for four lines of the current font plus 16 px: a line spacing of 18 gives 88.
        m_body->setFixedHeight(QFontMetrics(m_body->font()).lineSpacing() * 4 + 16);
        m_topics = new QLineEdit;
        m_topics->setObjectName(QStringLiteral("ownTopics"));
        m_topics->setPlaceholderText(QStringLiteral("用空格或逗号分开,不用带 #"));

        auto *form = new QWidget;
        auto *fl = new QVBoxLayout(form);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->setSpacing(8);
        fl->addWidget(fieldLabel(QStringLiteral("体裁")));
        m_media = kit::holder();
        fl->addWidget(m_media);
        fl->addWidget(fieldLabel(QStringLiteral("标题")));
        fl->addWidget(m_title);
        fl->addWidget(fieldLabel(QStringLiteral("正文 · 文案")));
        fl->addWidget(m_body);
        fl->addWidget(fieldLabel(QStringLiteral("话题")));
        fl->addWidget(m_topics);
        fl->addWidget(fieldLabel(QStringLiteral("出镜的猫 · 可选")));
        m_catsRow = kit::holder();
        fl->addWidget(m_catsRow);

        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        m_shell = new DialogShell({.title = QStringLiteral("发自己的内容"),
                                   .icon = Glyphs::text(Glyph::plus),
                                   .children = {form},
                                   .primaryLabel = QStringLiteral("放进发布台"),
                                   .onPrimary = [this] { async::detach(submit()); },
                                   .width = 560});
        l->addWidget(m_shell);
        // The two rebuilds fill m_media and m_catsRow, so they have to come after both holders are
        // made.
        rebuildMedia();
        rebuildCats();
    }

    // A plain copy of the current state. Video and pictures both survive a switch of kind, so both
    // can be filled here; ownContentProblem and ownContentBody use only those of the chosen kind.
    OwnContent content() const
    {
        OwnContent c;
        c.kind = m_kind;
        c.video = m_video.value_or(QString());
        c.cover = m_cover.value_or(QString());
        c.images = m_images;
        c.title = m_title->text();
        c.body = m_body->toPlainText();
        c.topics = m_topics->text();
        c.cats = m_cats;
        return c;
    }

private:
    // An empty text clears the message, so nullopt stands for no error.
    void setError(const std::optional<QString> &e) { m_shell->setError(e.value_or(QString())); }

    // Builds the whole block anew from m_kind, m_video, m_images and m_inFlight and swaps it into
    // the holder. Whoever changes one of these has to call it, or the screen stays behind.
    void rebuildMedia()
    {
        auto *box = new QWidget;
        auto *bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(8);
        const bool video = m_kind == QLatin1String("video");
        // The choice shows its value only as it is made: rebuilt with the media.
        bl->addWidget(new Segmented({{QStringLiteral("video"), QStringLiteral("视频")}, {QStringLiteral("note"), QStringLiteral("图文")}},
                                    m_kind, [this](const QString &kind) {
                                        QPointer<OwnContentDialog> self(this);
                                        // Not inside the segment's own click: it is rebuilt.
                                        QTimer::singleShot(0, this, [self, kind] {
                                            if (!self)
                                                return;
                                            self->m_kind = kind;
                                            self->rebuildMedia();
                                        });
                                    }),
                      0, Qt::AlignLeft);
        bl->addWidget(fieldLabel(video ? QStringLiteral("视频") : QStringLiteral("图片")));
        if (video) {
            if (!m_video) {
                bl->addWidget(button(QStringLiteral("选视频 · 本机上传或从相册选"), QStringLiteral("ownPickVideo"),
                                     [this] { async::detach(pickVideo()); }),
                              0, Qt::AlignLeft);
            } else {
                auto *row = new QHBoxLayout;
                row->setSpacing(10);
                NetImg::Settings s;
                s.url = m_cover ? *m_cover : videoCoverUrl(*m_video);
                s.width = 96;
                s.height = 64;
                s.radius = 8;
                row->addWidget(new NetImg(s));
                QString name = m_videoName.value_or(QString());
                // Without a label the last part of the URL is shown: "a/b/clip.mp4" gives
                // "clip.mp4".
                if (name.isEmpty())
                    name = m_video->section(u'/', -1);
                // Two lines at most, the second cut with an ellipsis.
                auto *n = new ClampedText(name, kit::uiFont(12, 500), AT::text, 2);
                n->setObjectName(QStringLiteral("ownVideoName"));
                row->addWidget(n, 1);
                row->addWidget(button(QStringLiteral("换一段"), QStringLiteral("ownPickVideo"),
                                      [this] { async::detach(pickVideo()); }));
                bl->addLayout(row);
            }
        } else {
            // The strip of tiles is left out when there is nothing to show; a first upload brings
            // it up before any picture is done.
            if (!m_images.isEmpty() || m_inFlight > 0) {
                // Eighteen tiles do not fit one line of the dialog: they wrap, 6 px apart both ways.
                QList<QWidget *> thumbs;
                for (const QString &url : std::as_const(m_images)) {
                    auto *tile = new QWidget;
                    tile->setObjectName(QStringLiteral("ownImage"));
                    tile->setFixedSize(64, 64);
                    NetImg::Settings s;
                    s.url = url;
                    s.width = 64;
                    s.height = 64;
                    s.radius = 8;
                    auto *img = new NetImg(s, tile);
                    img->setGeometry(0, 0, 64, 64);
                    // The handler removes by URL and not by position, since positions shift as
                    // pictures come and go. addImage keeps URLs unique, so this takes out one
                    // picture. The URL is copied because the loop's reference ends with the build.
                    auto *remove = new Clickable(Glyphs::label(Glyph::close, 12, AT::text), [this, url] {
                        m_images.removeAll(url);
                        rebuildMedia();
                    }, tile);
                    remove->setObjectName(QStringLiteral("ownRemove"));
                    // A 16 px target in the top right corner: 46 + 16 = 62, which leaves 2 px to
                    // the tile's edge.
                    remove->setGeometry(46, 2, 16, 16);
                    thumbs << tile;
                }
                if (m_inFlight > 0) {
                    // One run of pickImagesLocal adds at most one to this number, as it uploads
                    // file by file; a higher number comes from runs that overlap.
                    QLabel *t = kit::text(QStringLiteral("传 ") + QString::number(m_inFlight), 12, 500, AT::textMut);
                    t->setObjectName(QStringLiteral("ownInFlight"));
                    t->setFixedSize(64, 64);
                    t->setAlignment(Qt::AlignCenter);
                    thumbs << t;
                }
                bl->addWidget(kit::flowRow(thumbs, 6, 6));
            }
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(button(QStringLiteral("从电脑选"), QStringLiteral("ownPickLocal"),
                                  [this] { async::detach(pickImagesLocal()); }));
            row->addWidget(button(QStringLiteral("从相册加一张"), QStringLiteral("ownPickAlbum"),
                                  [this] { async::detach(pickImageAlbum()); }));
            // Counts finished pictures only; those still uploading show in the tile above.
            QLabel *count = kit::text(QString::number(m_images.size()) + QStringLiteral(" / ") +
                                          QString::number(kOwnImagesMax) + QStringLiteral(" 张"),
                                      12, 400, AT::textMut);
            count->setObjectName(QStringLiteral("ownCount"));
            row->addWidget(count);
            row->addStretch(1);
            bl->addLayout(row);
        }
        kit::setContent(m_media, box);
    }

    // Like rebuildMedia, for the chosen cats: to be called after each change of m_cats.
    void rebuildCats()
    {
        auto *cats = new QWidget;
        auto *row = new QHBoxLayout(cats);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (const QJsonObject &cat : std::as_const(m_cats))
            row->addWidget(tagW(cat.value(QLatin1String("name")).toVariant().toString()));
        // The button exists only while the hook is set. pickCats calls the hook without a test of
        // its own and relies on this.
        if (CareServices::instance().pickCats)
            row->addWidget(button(m_cats.isEmpty() ? QStringLiteral("选猫") : QStringLiteral("改"),
                                  QStringLiteral("ownPickCats"), [this] { async::detach(pickCats()); }));
        row->addStretch(1);
        kit::setContent(m_catsRow, cats);
    }

    static QWidget *button(const QString &label, const QString &name, std::function<void()> onTap)
    {
        auto *c = new Clickable(ghostButton(label), std::move(onTap));
        c->setObjectName(name);
        return c;
    }

    void failedUpload(const QString &name)
    {
        ToastOptions o;
        o.error = true;
        toast(this, QStringLiteral("上传失败:") + name, o);
    }

    // A URL already in the list, or one beyond kOwnImagesMax, is dropped without a message. The
    // error is cleared either way, and redrawing is left to the caller.
    void addImage(const QString &url)
    {
        if (!m_images.contains(url) && m_images.size() < kOwnImagesMax)
            m_images.append(url);
        setError(std::nullopt);
    }

    // The dialog can be closed while the picker is open, so it is watched through a QPointer taken
    // before the wait.
    QCoro::Task<> pickVideo()
    {
        QPointer<OwnContentDialog> self(this);
        std::optional<MediaPick> pick = co_await pickMedia(this, MediaKind::video, QStringLiteral("选一段自己的成片 · 本机或相册"));
        // The test of self comes before any use of a member. A cancelled pick keeps the earlier
        // video.
        if (!self || !pick)
            co_return;
        m_video = pick->url;
        // The preview serves as cover only if it starts with "http", which covers https too; any
        // other value, an empty one included, gives way to a cover derived from the video's URL.
        m_cover = pick->previewUrl.startsWith(QLatin1String("http")) ? pick->previewUrl : videoCoverUrl(pick->url);
        m_videoName = pick->label;
        setError(std::nullopt);
        rebuildMedia();
    }

    // Adds one picture for each call. The pick brings a URL, so nothing is uploaded here and
    // m_inFlight stays as it is.
    QCoro::Task<> pickImageAlbum()
    {
        QPointer<OwnContentDialog> self(this);
        std::optional<MediaPick> pick = co_await pickMedia(this, MediaKind::image, QStringLiteral("从相册加一张"));
        if (!self || !pick)
            co_return;
        addImage(pick->url);
        rebuildMedia();
    }

    // Uploads the chosen files one at a time, in the order given, and redraws before and after
    // each. One failed file gets a toast and the rest go on.
    QCoro::Task<> pickImagesLocal()
    {
        QPointer<OwnContentDialog> self(this);
        QStringList exts{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp")};
        auto picking = pickLocalFiles(this, QStringLiteral("从电脑选图片"), std::move(exts));
        const QStringList files = co_await std::move(picking);
        if (!self)
            co_return;
        for (const QString &path : files) {
            // Tested anew for each file, because pictures can be added or removed during an
            // upload. With one place left and three files chosen, the loop ends after the first
            // that succeeds.
            if (m_images.size() >= kOwnImagesMax)
                break;
            const QString name = QFileInfo(path).fileName();
            // Raised before the wait, so that the tile shows at once and submit refuses to send in
            // the meantime.
            ++m_inFlight;
            rebuildMedia();
            std::optional<QString> url;
            try {
                url = co_await uploadFile(name, path);
            } catch (...) {
            }
            // If the dialog is gone, the counter went with it, so leaving without lowering it is
            // right.
            if (!self)
                co_return;
            if (url && !url->isEmpty())
                addImage(*url);
            else
                failedUpload(name);
            // Lowered after the picture is added and before the redraw, so one redraw swaps the
            // waiting tile for the picture.
            --m_inFlight;
            rebuildMedia();
        }
    }

    // The hook gets the present choice to start from. nullopt means no change, while an empty list
    // clears the choice.
    QCoro::Task<> pickCats()
    {
        QPointer<OwnContentDialog> self(this);
        auto picking = CareServices::instance().pickCats(this, QStringLiteral("出镜的猫(可选)"), m_cats);
        std::optional<QList<QJsonObject>> cats = co_await std::move(picking);
        if (!self || !cats)
            co_return;
        m_cats = *cats;
        rebuildCats();
    }

    // Runs from the check to the post and ends in one of two ways: the route is popped with the
    // new id, or the dialog stays open with an error and all its input.
    QCoro::Task<> submit()
    {
        // A second click during a post ends here, so one press can't create two works.
        if (m_busy)
            co_return;
        const OwnContent c = content();
        if (const auto problem = ownContentProblem(c, m_inFlight)) {
            setError(problem);
            co_return;
        }
        // The body is fixed before the wait; edits made while the request runs do not reach it.
        const QByteArray body = ownContentBody(c);
        QPointer<OwnContentDialog> self(this);
        m_busy = true;
        m_shell->setBusy(true);
        setError(std::nullopt);
        try {
            auto posting = Backend::postJsonText(QStringLiteral("/api/admin/content/projects"), body);
            const QJsonObject answer = co_await std::move(posting);
            if (!self)
                co_return;
            // On success m_busy stays set, since the dialog is closing and must not send again.
            // Other parts are told of the work before the pop hands its id to the waiting caller.
            if (const auto id = createdId(answer); id && m_route) {
                workchanges::tellWork(*id);
                m_route->pop(*id);
                co_return;
            }
            // An answer without a usable id counts as a failure even though the request itself
            // went through.
            setError(QStringLiteral("作品没建成,稍后再试"));
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            setError(creationErr(e, QStringLiteral("没放进去")));
        }
        // Reached only after a failure; it opens the dialog for another try.
        m_busy = false;
        m_shell->setBusy(false);
    }

    // A QPointer turns null when the route is destroyed, which submit tests before it pops.
    QPointer<DialogRoute> m_route;
    DialogShell *m_shell = nullptr;
    QWidget *m_media = nullptr;
    QWidget *m_catsRow = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QLineEdit *m_topics = nullptr;
    QString m_kind = QStringLiteral("video");
    // The three are set together by pickVideo. m_video decides whether a video counts as chosen;
    // the other two only add to its display, and the cover also goes into the body.
    std::optional<QString> m_video, m_cover, m_videoName;
    QStringList m_images;
    QList<QJsonObject> m_cats;
    // Uploads begun and not yet finished; their URLs are not in m_images.
    int m_inFlight = 0;
    bool m_busy = false;
};

} // namespace

// Gives the new work's id, or nullopt when the dialog ends without one: a route closed with no
// value yields an invalid QVariant, which must be told apart here, as toLongLong would make it 0.
QCoro::Task<std::optional<qint64>> showOwnContentDialog(QWidget *context)
{
    auto showing = showDesktopDialog(context, [](DialogRoute *route) { return escDismissible(new OwnContentDialog(route)); });
    const QVariant result = co_await std::move(showing);
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toLongLong();
}
