/*
 * Loads one picture note, lets the user edit it and writes it back as a whole script. load() reads
 * the answer into m_n, build() lays out the screen once, and refresh() then replaces the contents
 * of its slots from m_n after a change. The two text fields stay outside refresh() and are kept in
 * step with m_n by setTitleText() and setBodyText(). Edits go through m_saver, which is armed only
 * after a successful load. The coroutines hold a QPointer to the widget and check it after
 * waiting, because the view may be closed in the meantime.
 */
#include "desktop/features/content/note/note_workbench.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/article/article_requests.h"
#include "desktop/features/content/article/article_seams.h"
#include "desktop/features/content/works/work_pick.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/image_url.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/creation_err.h"
#include "shared/domain/content/editing/script_saver.h"
#include "shared/domain/outputs/format_error.h"

#include <utility>
#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The work's id is appended for loading, and the id plus /script for saving.
const QString kNoteProjects = QStringLiteral("/api/admin/content/projects/");

// A field that grows with its wrapped lines from `minLines` to `maxLines` and scrolls inside beyond.
QPlainTextEdit *noteField(const QString &hint, const QString &text, const QString &name, int minLines, int maxLines)
{
    // Returns a field without a parent; the layout it is put into adopts it. The text is set here,
    // before the caller connects textChanged, so filling the field does not count as an edit.
    auto *e = new QPlainTextEdit;
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont f = e->font();
    f.setPixelSize(13);
    e->setFont(f);
    e->setPlainText(text);
    const int line = QFontMetrics(f).lineSpacing();
    const auto fit = [e, line, minLines, maxLines](const QSizeF &size) {
        // A plain text layout measures its document in lines, wrapped ones counted.
        const int lines = qBound(minLines, int(std::ceil(size.height())), maxLines);
        // With a line spacing of 17 and limits of 1 and 2, one line gives 35 pixels and three
        // lines give 52, after which the field scrolls.
        e->setFixedHeight(line * lines + 18);
    };
    // Called once by hand, since the size of the initial text was settled before the connection
    // below exists.
    fit(e->document()->documentLayout()->documentSize());
    QObject::connect(e->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, e, fit);
    return e;
}

QScrollArea *noteScroll(QWidget *content)
{
    QScrollArea *s = kit::scrollArea(QString());
    s->setWidget(content);
    // Has to follow setWidget(), which turns the background fill on for the widget it receives.
    content->setAutoFillBackground(false);
    return s;
}

QWidget *noteGap(int h)
{
    auto *w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

// The cover's picture area (3:4): the composed cover, the photo under a veil, or the placeholder.
class CoverArea : public QWidget {
public:
    // The kind decides the layers: composed is the picture alone, photo is the picture with a text
    // over it, and empty is an icon and a text with no picture.
    enum class Kind { composed, photo, empty };
    CoverArea(Kind kind, const QString &url)
    {
        setObjectName(QStringLiteral("noteCoverArea"));
        // Set before the overlay is made, because the overlay takes its geometry from rect().
        setFixedSize(210, 280);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        if (kind != Kind::empty) {
            auto *img = new NetImg({.url = cdnImage(url, QStringLiteral("600x")), .width = 210, .height = 280, .radius = 10});
            l->addWidget(img);
        }
        if (kind != Kind::composed) {
            // Positioned by hand instead of through the layout, so that it lies over the picture
            // and not below it.
            auto *over = new QWidget(this);
            over->setGeometry(rect());
            auto *ol = new QVBoxLayout(over);
            ol->addStretch(1);
            if (kind == Kind::empty)
                ol->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe3f4)), 28, AT::textFaint), 0, Qt::AlignHCenter); // image
            QLabel *t = articlekit::label(kind == Kind::empty ? QStringLiteral("选一张真实猫图做封面") : QStringLiteral("未合成\n点下方「合成封面」"),
                                          12, kind == Kind::empty ? AT::textFaint : QColor(Qt::white), 500, true);
            t->setAlignment(Qt::AlignCenter);
            // coverCard() finds the label by this name to slide the veil under it, so the two must
            // change together.
            t->setObjectName(QStringLiteral("noteCoverText"));
            ol->addWidget(t);
            ol->addStretch(1);
            over->raise();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Fills the rounded box behind the children, which is what shows when there is no picture.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::cardHi());
        p.drawRoundedRect(rect(), 10, 10);
    }
};

// The veil over an uncomposed photo, painted above the picture.
class Veil : public QWidget {
public:
    explicit Veil(QWidget *parent) : QWidget(parent)
    {
        // Clicks pass through to what lies below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Taken once from the parent, so the parent must already have its final size. CoverArea is
        // fixed at 210 by 280, so this holds.
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, qRound(255 * 0.35)));
        p.drawRoundedRect(rect(), 10, 10);
    }
};

} // namespace

// Sets up the saver, shows a spinner and starts loading; the editing screen comes later from
// build(). The title given here is the heading in the top bar, separate from the note's own title
// in m_n.
NoteWorkbench::NoteWorkbench(qint64 id, QString title, QWidget *parent) : QWidget(parent), m_id(id), m_title(std::move(title))
{
    setObjectName(QStringLiteral("noteWorkbench"));
    // A save the service did not take is told once, until a save goes through again: the edit
    // stays on screen, and the next change saves the whole script again.
    QPointer<NoteWorkbench> self(this);
    // The script is produced by a callback, so what is sent is the state of m_n when the saver
    // asks, not when the edit was made. That callback uses the widget directly, which is why the
    // destructor drops the saver first.
    m_saver = articlereq::scriptSaver(
        kNoteProjects + QString::number(m_id) + QStringLiteral("/script"), [this] { return ojson::write(buildScript()); },
        [id] { workchanges::tellWork(id); },
        [self](const QString &why) {
            if (!self)
                return;
            toast(self, QStringLiteral("图文稿没存上:") + why + QStringLiteral(" · 改动还在,再改一下会重新保存"),
                  {.error = true});
        });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 20, 20, 20);
    lay->addStretch(1);
    lay->addWidget(new Spinner(16, 2, AT::accent), 0, Qt::AlignCenter);
    lay->addStretch(1);
    async::detach(load());
}

NoteWorkbench::~NoteWorkbench()
{
    // Dropped while the widget's members still exist, because its callback builds the script from
    // them.
    m_saver.reset();
}

void NoteWorkbench::errorToast(const QString &text)
{
    toast(this, text, ToastOptions{.error = true});
}

// Runs from the constructor and again from the retry in showFailure(). Both outcomes clear
// m_loading and emit refreshed(), but only success sets m_loaded, arms the saver and builds the
// screen.
QCoro::Task<> NoteWorkbench::load()
{
    QPointer<NoteWorkbench> self(this);
    try {
        const ContentHostService service(Backend::client());
        auto getting = service.get(kNoteProjects + QString::number(m_id));
        const ApiResponse resp = co_await std::move(getting);
        if (!self)
            co_return;
        const std::optional<ojson::Value> body = ojson::read(resp.raw);
        // An unreadable answer is thrown so that it ends in the same failure screen as a network
        // error.
        if (!body || !body->isMap())
            throw FormatError(QStringLiteral("the work's answer is no map"));
        ojson::Map payload = body->toMap();
        // The project may sit inside a "data" map or directly at the top level; both forms are
        // read.
        if (const ojson::Value data = payload.value(QStringLiteral("data")); data.isMap())
            payload = data.toMap();
        const ojson::Map project = payload.value(QStringLiteral("project")).toMap();
        // A null topic is passed on as an empty string, not as the text form of null.
        const ojson::Value topic = project.value(QStringLiteral("topic_title"));
        m_n = NoteScript::read(project.value(QStringLiteral("script")).toMap(), topic.isNull() ? QString() : ojson::textForm(topic));
    } catch (...) {
        if (!self)
            co_return;
        m_loading = false;
        // Nothing is saved before a load succeeded: empty fields to type into would lose what is
        // typed. The failure stays on screen with its retry instead.
        showFailure(std::current_exception());
        errorToast(QStringLiteral("图文稿加载失败"));
        Q_EMIT refreshed();
        co_return;
    }
    m_loading = false;
    m_loaded = true;
    // Reached only with a script in m_n, so an empty note cannot be written over the stored one
    // after a failed load.
    m_saver->arm();
    build();
    Q_EMIT refreshed();
}

// ---- edits ----

void NoteWorkbench::setTitleText(const QString &text)
{
    // Shared by typing and by the candidate chips. m_n is changed first, since the chips and the
    // saved script are made from it.
    m_n.title = text;
    // When the user types, the field already holds this text and is left alone: setPlainText()
    // would throw away the cursor position and the undo history.
    if (m_titleEdit && m_titleEdit->toPlainText() != text) {
        // Setting the text fires textChanged. The flag makes the handler in draftPanel() ignore
        // it, so the edit is not processed a second time.
        m_syncingFields = true;
        m_titleEdit->setPlainText(text);
        m_syncingFields = false;
    }
    if (m_titleChips)
        m_titleChips->setContent(titleChips());
    m_saver->schedule();
}

void NoteWorkbench::setBodyText(const QString &text)
{
    // Works as setTitleText() does, but nothing else on the screen is drawn from the body, so no
    // slot needs redrawing.
    m_n.body = text;
    if (m_bodyEdit && m_bodyEdit->toPlainText() != text) {
        m_syncingFields = true;
        m_bodyEdit->setPlainText(text);
        m_syncingFields = false;
    }
    m_saver->schedule();
}

void NoteWorkbench::chooseTitle(const QString &candidate)
{
    setTitleText(candidate);
}

void NoteWorkbench::chooseStyle(const QString &key)
{
    // Changes just the style entry. Unlike pickCoverPhoto() it leaves the composed cover's address
    // in place; a new picture comes from composeCover().
    m_n.cover.insert(QStringLiteral("style"), key);
    refresh();
    m_saver->schedule();
}

void NoteWorkbench::removeTag(int index)
{
    // The index was captured when the chip was drawn, so it is checked against the current list.
    if (index < 0 || index >= m_n.tags.size())
        return;
    m_n.tags.removeAt(index);
    refresh();
    // Text, tag and style edits use schedule(), while changes to pictures and addresses use
    // saveNow().
    m_saver->schedule();
}

void NoteWorkbench::removeImage(int index)
{
    // The index comes from the tile drawn by gallery(); one outside the list is ignored without a
    // redraw or a save.
    if (index < 0 || index >= m_n.images.size())
        return;
    m_n.images.removeAt(index);
    refresh();
    m_saver->saveNow();
}

void NoteWorkbench::copyText()
{
    ArticleSeams::instance().copyText(m_n.copyText());
    toast(this, QStringLiteral("文案已复制,去小红书粘贴即可"));
}

QCoro::Task<> NoteWorkbench::pickCoverPhoto()
{
    // Taken before the wait: while the picker is open the workbench may be destroyed, and then the
    // choice is dropped.
    QPointer<NoteWorkbench> self(this);
    auto picking = ArticleSeams::instance().pickImage(this, QStringLiteral("选封面照片"));
    const std::optional<QString> url = co_await std::move(picking);
    if (!url || !self)
        co_return;
    m_n.cover.insert(QStringLiteral("photo"), *url);
    // A first photo gets a default style, so the cover map has one when it is saved. A style that
    // is stored as null counts as missing.
    if (!m_n.cover.contains(QStringLiteral("style")) || m_n.cover.value(QStringLiteral("style")).isNull())
        m_n.cover.insert(QStringLiteral("style"), QStringLiteral("meng"));
    // The old composition no longer matches the photo.
    m_n.cover.insert(QStringLiteral("url"), nullptr);
    refresh();
    m_saver->saveNow();
}

QCoro::Task<> NoteWorkbench::addImage()
{
    QPointer<NoteWorkbench> self(this);
    auto picking = ArticleSeams::instance().pickImage(this, QStringLiteral("选内页图片"));
    const std::optional<QString> url = co_await std::move(picking);
    if (!url || !self)
        co_return;
    // Appended at the end; the position in this list is the order in the gallery and the index
    // removeImage() takes.
    m_n.images << *url;
    refresh();
    m_saver->saveNow();
}

QCoro::Task<> NoteWorkbench::addTag()
{
    QPointer<NoteWorkbench> self(this);
    auto asking = ArticleSeams::instance().askTag(this);
    const std::optional<QString> typed = co_await std::move(asking);
    if (!typed || !self)
        co_return;
    // The note itself decides whether the typed text becomes a tag. No value means nothing is
    // changed, drawn or saved.
    const std::optional<QString> tag = m_n.newTag(*typed);
    if (!tag)
        co_return;
    m_n.tags << *tag;
    refresh();
    m_saver->schedule();
}

QCoro::Task<> NoteWorkbench::composeCover()
{
    // Copied before the request, because the cover may get another photo while the answer is
    // awaited; the copy is compared with the current one afterwards.
    const QString photo = m_n.coverPhoto();
    if (photo.isEmpty()) {
        errorToast(QStringLiteral("先选一张封面照片"));
        co_return;
    }
    // One composition at a time. refresh() replaces the button with an inactive one, and this
    // check covers calls made by another way.
    if (m_composing)
        co_return;
    QPointer<NoteWorkbench> self(this);
    m_composing = true;
    refresh();
    try {
        ojson::List keywords;
        for (const QString &k : m_n.composeKeywords())
            keywords.append(k);
        ojson::Map body;
        body.insert(QStringLiteral("photo_url"), photo);
        body.insert(QStringLiteral("title"), text::trim(m_n.title));
        body.insert(QStringLiteral("style"), m_n.coverStyle());
        body.insert(QStringLiteral("keywords"), keywords);
        auto posting = articlereq::postWeb(QStringLiteral("/api/cover/compose"), body, 0, true);
        const ojson::Map answer = co_await std::move(posting);
        const ojson::Value url = answer.value(QStringLiteral("url"));
        // An answer without an address is treated like a failed request and ends in the handler
        // below, which checks the widget itself.
        if (!url.isString())
            throw PlainException(QStringLiteral("no url"));
        if (!self)
            co_return;
        // Cleared before refresh() on each path, since coverCard() reads it to choose between the
        // working button and the busy one.
        m_composing = false;
        // A photo picked while this one was composed makes the answer the old photo's cover:
        // it is dropped, and the card asks for a composition of the new photo.
        if (m_n.coverPhoto() != photo) {
            refresh();
            co_return;
        }
        m_n.cover.insert(QStringLiteral("url"), url.toString());
        refresh();
        // Saved at once, so the stored script refers to the new cover without waiting for another
        // edit.
        m_saver->saveNow();
    } catch (...) {
        if (!self)
            co_return;
        m_composing = false;
        refresh();
        errorToast(creationErr(std::current_exception(), QStringLiteral("封面合成失败,请重试")));
    }
}

// Sends the note to be packed, stores the address it gets back, waits for that to be saved and
// then shows the pickup dialog. A title may be empty, but a body of nothing but white space is
// refused before any request.
QCoro::Task<> NoteWorkbench::pack()
{
    if (text::trim(m_n.body).isEmpty()) {
        errorToast(QStringLiteral("正文不能为空"));
        co_return;
    }
    if (m_packing)
        co_return;
    QPointer<NoteWorkbench> self(this);
    m_packing = true;
    refresh();
    // Declared outside the try block so that the steps after a successful request run outside it:
    // trouble there is not reported as a failed packing.
    QString address;
    try {
        ojson::List tags, images;
        for (const QString &t : m_n.tags)
            tags.append(t);
        // The list comes from packImages(), not straight from m_n.images, so the note decides what
        // goes into the pack.
        for (const QString &i : m_n.packImages())
            images.append(i);
        ojson::Map body;
        body.insert(QStringLiteral("title"), text::trim(m_n.title));
        body.insert(QStringLiteral("body"), text::trim(m_n.body));
        body.insert(QStringLiteral("tags"), tags);
        body.insert(QStringLiteral("images"), images);
        auto posting = articlereq::postWeb(QStringLiteral("/api/note/pack"), body, 0, true);
        const ojson::Map answer = co_await std::move(posting);
        const ojson::Value url = answer.value(QStringLiteral("url"));
        if (!url.isString())
            throw PlainException(QStringLiteral("no url"));
        address = url.toString();
    } catch (...) {
        if (!self)
            co_return;
        m_packing = false;
        refresh();
        errorToast(creationErr(std::current_exception(), QStringLiteral("打包取件失败,请重试")));
        co_return;
    }
    if (!self)
        co_return;
    // From here on topButtons() offers to pack again, because the label depends on whether an
    // address is set.
    m_n.packUrl = address;
    m_packing = false;
    refresh();
    m_saver->saveNow();
    try {
        // Waits for the save before the dialog opens. The address is already in hand, so a failed
        // save does not keep the user from seeing it.
        auto flushing = m_saver->flush();
        co_await std::move(flushing);
    } catch (...) {
        // A failed save is silent; the next change saves the whole note again.
    }
    // Checked again because the flush was another wait, and the dialog needs a living parent.
    if (!self)
        co_return;
    auto showing = showTakeaway(address);
    co_await std::move(showing);
}

// Takes the address by value, so the coroutine has its own copy for as long as the dialog is open;
// the builder and the copy button hold copies of their own.
QCoro::Task<> NoteWorkbench::showTakeaway(QString url)
{
    auto showing = showDesktopDialog(this, [url](DialogRoute *) -> QWidget * {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("noteTakeaway"));
        content->setFixedWidth(360);
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(24, 22, 24, 22);
        l->setSpacing(10);
        l->addWidget(articlekit::label(QStringLiteral("手机取件"), 17, AT::text, 700));
        l->addWidget(articlekit::label(QStringLiteral("手机扫码 → 存图 + 复制文案 → 去小红书发"), 12, AT::textDim, 400, true));
        l->addWidget(articlekit::qrTile(url, 200), 0, Qt::AlignHCenter);
        // The link can be copied without the dialog's content, but the toast needs a widget to
        // appear on and is skipped once that is gone.
        QPointer<QWidget> context(content);
        l->addWidget(articlekit::tap(QStringLiteral("copyPackLink"), ghostButton(QStringLiteral("复制取件链接")), [context, url] {
                         ArticleSeams::instance().copyText(url);
                         if (context)
                             toast(context, QStringLiteral("取件链接已复制"));
                     }),
                     0, Qt::AlignHCenter);
        return escDismissible(articlekit::card(content, 0, 16, AT::surface, AT::hairline));
    });
    co_await std::move(showing);
}

// ---- the screen ----

void NoteWorkbench::showFailure(std::exception_ptr error)
{
    QPointer<NoteWorkbench> self(this);
    // The retry marks the screen as loading and starts load() again. If that succeeds, build()
    // clears whatever the layout still holds.
    articlekit::showLoadFailure(this, error, [self](Spinner *) {
        if (!self)
            return;
        self->m_loading = true;
        async::detach(self->load());
    });
}

// Swaps the spinner or the failure screen for the editing screen. It takes effect once: with
// m_body set, later calls return at once and changes go through refresh().
void NoteWorkbench::build()
{
    if (m_body)
        return;
    // The constructor installed a QVBoxLayout on this widget, which is what makes the cast valid.
    auto *lay = static_cast<QVBoxLayout *>(layout());
    // takeAt() hands over the item, so it is deleted here, while its widget is deleted separately.
    // Stretches have no widget. deleteLater() lets a widget finish an event it may still be
    // handling.
    while (QLayoutItem *item = lay->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // From this point refresh() no longer returns early, yet the slots it fills are created by
    // topBar(), draftPanel() and imagePanel() below. Nothing may call it until those three have
    // run.
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    body->addWidget(topBar());
    auto *columns = new QHBoxLayout;
    columns->setSpacing(24);
    // The draft and the pictures scroll separately and share the width 3 to 2.
    columns->addWidget(noteScroll(draftPanel()), 3);
    columns->addWidget(noteScroll(imagePanel()), 2);
    body->addLayout(columns, 1);
    lay->addWidget(m_body);
    refresh();
    // In Qt a child created under an already visible parent has to be shown explicitly.
    m_body->show();
}

// Redraws what depends on m_n and the busy flags by giving each slot a newly built widget. The
// text fields are left out on purpose: rebuilding them would lose the cursor and the focus while
// typing. Before build() it does nothing, so the signal is not emitted either.
void NoteWorkbench::refresh()
{
    if (!m_body)
        return;
    m_buttons->setContent(topButtons());
    m_titleChips->setContent(titleChips());
    m_tags->setContent(tagChips());
    // An empty widget takes the place of the line when there are no keywords, so an earlier line
    // does not stay behind.
    m_keywords->setContent(m_n.keywordsUsed.isEmpty()
                               ? new QWidget
                               : articlekit::label(QStringLiteral("已埋入搜索词:") + m_n.keywordsUsed.join(QStringLiteral("、")), 11,
                                                   AT::textFaint, 400, true));
    m_cover->setContent(coverCard());
    m_plan->setContent(planHint());
    m_gallery->setContent(gallery());
    Q_EMIT refreshed();
}

QWidget *NoteWorkbench::topBar()
{
    auto *bar = new QWidget;
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    const ViewSpec *works = findViewSpec(QStringLiteral("creationProjects"));
    // The way back is offered only where the list view is registered and has a builder.
    if (works && works->builder)
        l->addWidget(articlekit::tap(QStringLiteral("noteBack"), Glyphs::label(Glyph::arrowLeft, 16, AT::textBody),
                                     [] { goView(QStringLiteral("creationProjects")); }));
    auto *title = new ElideLabel(m_title, 15, AT::text, 600);
    l->addWidget(title, 1);
    l->addWidget(tagW(QStringLiteral("图文"), AT::blue));
    // Left empty here; refresh() fills it at the end of build() and again when packing starts or
    // ends.
    m_buttons = new ContentSlot;
    l->addWidget(m_buttons);
    return bar;
}

// Builds the row anew on each refresh(), so its labels follow m_packing and packUrl. A read-only
// account gets an empty row.
QWidget *NoteWorkbench::topButtons()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    if (accountReadOnly())
        return w;
    QPointer<NoteWorkbench> self(this);
    l->addWidget(articlekit::tap(QStringLiteral("noteCopyText"), ghostButton(QStringLiteral("复制文案")), [self] {
        if (self)
            self->copyText();
    }));
    const ViewSpec *desk = findViewSpec(QStringLiteral("publishChannels"));
    // The publish desk opens only where it is built.
    if (desk && desk->builder) {
        // Copied so that the handler needs nothing from the workbench.
        const qint64 id = m_id;
        l->addWidget(articlekit::tap(QStringLiteral("notePublishDesk"), ghostButton(QStringLiteral("去发布台")), [id] {
            goView(QStringLiteral("publishChannels"), QJsonObject{{QStringLiteral("projectId"), id}});
        }));
    }
    if (m_packing) {
        // While packing, the button keeps its name and place but is drawn inactive and has no
        // handler.
        l->addWidget(articlekit::tap(QStringLiteral("notePack"), ghostButton(QStringLiteral("打包中…"), false), nullptr));
    } else {
        l->addWidget(articlekit::tap(QStringLiteral("notePack"),
                                     primaryButton(m_n.packUrl ? QStringLiteral("重新打包") : QStringLiteral("打包取件")), [self] {
                                         if (self)
                                             async::detach(self->pack());
                                     }));
    }
    return w;
}

QWidget *NoteWorkbench::titleChips()
{
    // A single candidate leaves nothing to choose, so the heading is left out as well.
    if (m_n.titles.size() < 2)
        return new QWidget;
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    articlekit::followWidth(chips);
    flow->setContentsMargins(0, 0, 0, 0);
    QPointer<NoteWorkbench> self(this);
    for (const QString &t : m_n.titles) {
        // The chip is marked when its text equals the current title exactly, so editing the title
        // by one character unmarks it. The candidate is captured by value, as the chip may outlive
        // this pass over the list.
        auto *chip = new ChipW(t, m_n.title == t, [self, t] {
            if (self)
                self->chooseTitle(t);
        });
        chip->setObjectName(QStringLiteral("noteTitleChip"));
        flow->addWidget(chip);
    }
    return kit::column({sectionLabel(QStringLiteral("标题候选(点选替换,可再改)")), chips, noteGap(16)}, 0);
}

// Creates the two fields and the slots for chips, tags and keywords. It runs once from build();
// afterwards the slots are refilled, but the fields keep their identity, which setTitleText() and
// setBodyText() rely on.
QWidget *NoteWorkbench::draftPanel()
{
    auto *col = new QWidget;
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 6, 0);
    l->setSpacing(0);
    m_titleChips = new ContentSlot;
    l->addWidget(m_titleChips);
    l->addWidget(sectionLabel(QStringLiteral("标题")));
    m_titleEdit = noteField(QStringLiteral("20 字内,带钩子"), m_n.title, QStringLiteral("noteTitleField"), 1, 2);
    l->addWidget(articlekit::fieldBox(m_titleEdit));
    l->addWidget(noteGap(16));
    l->addWidget(sectionLabel(QStringLiteral("正文")));
    m_bodyEdit = noteField(QStringLiteral("分段正文,搜索词自然埋入,结尾一句互动引导"), m_n.body, QStringLiteral("noteBodyField"), 4, 14);
    l->addWidget(articlekit::fieldBox(m_bodyEdit));
    l->addWidget(noteGap(16));
    QPointer<NoteWorkbench> self(this);
    l->addWidget(sectionLabel(QStringLiteral("标签"), addButton(QStringLiteral("加标签"), [self] {
                                  if (self)
                                      async::detach(self->addTag());
                              })));
    m_tags = new ContentSlot;
    l->addWidget(m_tags);
    l->addWidget(noteGap(12));
    m_keywords = new ContentSlot;
    l->addWidget(m_keywords);
    l->addStretch(1);
    // Connected after the fields were filled, so opening a note schedules no save. Typing goes
    // through the same setters as other changes, and changes made by those setters are held back
    // by m_syncingFields.
    connect(m_titleEdit, &QPlainTextEdit::textChanged, this, [self] {
        if (self && !self->m_syncingFields)
            self->setTitleText(self->m_titleEdit->toPlainText());
    });
    connect(m_bodyEdit, &QPlainTextEdit::textChanged, this, [self] {
        if (self && !self->m_syncingFields)
            self->setBodyText(self->m_bodyEdit->toPlainText());
    });
    return col;
}

// Draws the tags with their positions. A cross carries the index it was drawn with, and
// removeTag() redraws them: after removing 0 from a, b, c, the new cross on b carries 0.
QWidget *NoteWorkbench::tagChips()
{
    if (m_n.tags.isEmpty())
        return articlekit::label(QStringLiteral("还没有标签"), 12, AT::textFaint);
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, 8, 8);
    articlekit::followWidth(w);
    flow->setContentsMargins(0, 0, 0, 0);
    const bool editable = !accountReadOnly();
    QPointer<NoteWorkbench> self(this);
    for (int i = 0; i < m_n.tags.size(); ++i) {
        auto *chip = new QWidget;
        auto *cl = new QHBoxLayout(chip);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(4);
        // The hash form is for display; the list keeps the tag as it was stored.
        QLabel *text = articlekit::label(NoteScript::hashTag(m_n.tags.at(i)), 12, AT::textBody);
        text->setObjectName(QStringLiteral("noteTagText"));
        cl->addWidget(text);
        if (editable)
            cl->addWidget(articlekit::tap(QStringLiteral("removeTag"), Glyphs::label(Glyph::close, 11, AT::textDim), [self, i] {
                if (self)
                    self->removeTag(i);
            }));
        auto *pill = articlekit::card(chip, 0, 12);
        // Replaces the card's even padding with a narrower right side, next to the cross.
        pill->layout()->setContentsMargins(10, 3, 8, 3);
        flow->addWidget(pill);
    }
    return w;
}

// Lays out empty slots for the cover, the picture plan and the gallery, to be filled by refresh().
// The add button stands outside them, so it is not rebuilt with the pictures.
QWidget *NoteWorkbench::imagePanel()
{
    auto *col = new QWidget;
    auto *l = new QVBoxLayout(col);
    l->setContentsMargins(0, 0, 6, 0);
    l->setSpacing(0);
    l->addWidget(sectionLabel(QStringLiteral("封面")));
    m_cover = new ContentSlot;
    l->addWidget(m_cover);
    l->addWidget(noteGap(20));
    QPointer<NoteWorkbench> self(this);
    l->addWidget(sectionLabel(QStringLiteral("图集"), addButton(QStringLiteral("加图片"), [self] {
                                  if (self)
                                      async::detach(self->addImage());
                              })));
    m_plan = new ContentSlot;
    l->addWidget(m_plan);
    m_gallery = new ContentSlot;
    l->addWidget(m_gallery);
    l->addStretch(1);
    return col;
}

// Shows the cover in its present state, with the controls that change it. A composed cover wins
// over the photo it was made from; a photo alone appears veiled with a note that it is not
// composed; with neither, the placeholder is shown.
QWidget *NoteWorkbench::coverCard()
{
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    const QString url = m_n.coverUrl();
    const QString photo = m_n.coverPhoto();
    CoverArea *area = nullptr;
    if (!url.isEmpty()) {
        area = new CoverArea(CoverArea::Kind::composed, url);
    } else if (photo.isEmpty()) {
        area = new CoverArea(CoverArea::Kind::empty, QString());
    } else {
        area = new CoverArea(CoverArea::Kind::photo, photo);
        // The veil goes between the photo and the text.
        auto *veil = new Veil(area);
        // The label's parent is the overlay, a sibling of the veil, and stackUnder() works between
        // siblings. The order from the bottom becomes photo, veil, text; without this the veil,
        // made last, would dim the text too.
        veil->stackUnder(area->findChild<QLabel *>(QStringLiteral("noteCoverText"))->parentWidget());
    }
    l->addWidget(area, 0, Qt::AlignHCenter);
    // A read-only account sees the picture without the controls.
    if (!accountReadOnly()) {
        QPointer<NoteWorkbench> self(this);
        l->addWidget(articlekit::tap(QStringLiteral("pickCoverPhoto"),
                                     ghostButton(photo.isEmpty() ? QStringLiteral("选封面照片") : QStringLiteral("换照片")), [self] {
                                         if (self)
                                             async::detach(self->pickCoverPhoto());
                                     }));
        l->addWidget(articlekit::label(QStringLiteral("气质"), 11, AT::textDim));
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8, 8);
        articlekit::followWidth(chips);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const note::CoverStyle &s : note::coverStyles()) {
            // The key is copied into the handler because s refers to the loop's current element.
            auto *chip = new ChipW(s.label, m_n.coverStyle() == s.key, [self, key = s.key] {
                if (self)
                    self->chooseStyle(key);
            });
            chip->setObjectName(QStringLiteral("coverStyle_") + s.key);
            flow->addWidget(chip);
        }
        l->addWidget(chips);
        if (m_composing) {
            l->addWidget(articlekit::tap(QStringLiteral("composeCover"), ghostButton(QStringLiteral("合成中…"), false), nullptr));
        } else {
            // Stays empty without a photo, matching the inactive look of the button. That also
            // holds when a composed cover is present, since composing again needs the photo.
            std::function<void()> compose;
            if (!photo.isEmpty())
                compose = [self] {
                    if (self)
                        async::detach(self->composeCover());
                };
            l->addWidget(articlekit::tap(QStringLiteral("composeCover"),
                                         primaryButton(url.isEmpty() ? QStringLiteral("合成封面") : QStringLiteral("重新合成"),
                                                       !photo.isEmpty(), true),
                                         compose));
        }
    }
    return new Bento(content, 14, 14);
}

// Lists the planned pictures above the gallery, one line per entry, or gives an empty widget when
// there is no plan.
QWidget *NoteWorkbench::planHint()
{
    if (m_n.imagePlan.isEmpty())
        return new QWidget;
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(6);
    hl->addWidget(Glyphs::label(Glyph::sparkle, 12, AT::accent));
    hl->addWidget(articlekit::label(QStringLiteral("AI 配图计划(照着拍)"), 12, AT::text, 600), 1);
    l->addWidget(head);
    for (const ojson::Value &e : m_n.imagePlan) {
        const ojson::Map entry = e.toMap();
        const ojson::Value no = entry.value(QStringLiteral("no"));
        const ojson::Value desc = entry.value(QStringLiteral("desc"));
        // Missing parts become empty text, not a printed null: an entry without a number starts
        // with just the dot.
        l->addWidget(articlekit::label((no.isNull() ? QString() : ojson::textForm(no)) + QStringLiteral(". ") +
                                           (desc.isNull() ? QString() : ojson::textForm(desc)),
                                       12, AT::textMut, 400, true));
    }
    return kit::column({articlekit::card(content, 12, 10), noteGap(10)}, 0);
}

// Draws the pictures in list order as 96 pixel tiles. The indices in the remove handlers stay
// right because removeImage() and addImage() both redraw the gallery.
QWidget *NoteWorkbench::gallery()
{
    if (m_n.images.isEmpty())
        return emptyBento(QStringLiteral("还没有图集图片,按上面的配图计划加图"));
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, 10, 10);
    articlekit::followWidth(w);
    flow->setContentsMargins(0, 0, 0, 0);
    const bool editable = !accountReadOnly();
    QPointer<NoteWorkbench> self(this);
    for (int i = 0; i < m_n.images.size(); ++i) {
        auto *tile = new QWidget;
        tile->setObjectName(QStringLiteral("noteImage"));
        tile->setFixedSize(96, 96);
        auto *img = new NetImg({.url = cdnImage(m_n.images.at(i), QStringLiteral("200x")), .width = 96, .height = 96, .radius = 10}, tile);
        img->setGeometry(0, 0, 96, 96);
        if (editable) {
            // Radius 9 on an 18 pixel square makes the card a circle.
            auto *dot = articlekit::card(Glyphs::label(Glyph::close, 10, Qt::white), 0, 9, QColor(0, 0, 0, 150), QColor(0, 0, 0, 0));
            dot->setFixedSize(18, 18);
            auto *remove = articlekit::tap(QStringLiteral("removeImage"), dot, [self, i] {
                if (self)
                    self->removeImage(i);
            });
            // Given to the tile after the picture, so it lies above it. At x 74 and 18 wide it
            // ends at 92, leaving 4 pixels to the right edge, the same as at the top.
            remove->setParent(tile);
            remove->setGeometry(74, 4, 18, 18);
        }
        flow->addWidget(tile);
    }
    return w;
}

// ---- the view's builder ----

QWidget *creationNoteView(QWidget *context, const QJsonObject &params)
{
    // A missing id reads as 0 and so falls into the case below.
    const qint64 id = mapInt(params, QStringLiteral("id"), 0);
    if (id < 1) // opened by name alone: the note is asked for
        return new WorkPick(QStringLiteral("creationNote"), context);
    // Used for the heading in the top bar while the note's own title is loaded with the script.
    const QString title = params.contains(QStringLiteral("title")) ? json::textForm(params.value(QStringLiteral("title")))
                                                                    : QStringLiteral("图文稿");
    return new NoteWorkbench(id, title);
}
