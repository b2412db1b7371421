// The desk's finished card and its actions, and the hand-off card of a work that
// lives in the growth editor. Saving and sharing go through the media wall's own
// pieces (the export dialog and queue, save-as, the video player); their file
// names pass the export queue's sanitiser there. A failed request leaves the work
// as it was and says so in an error toast.

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_compose.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/features/growth_video/editor/ge_desk_services.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "desktop/features/media_wall/media_save.h"
#include "desktop/features/media_wall/media_video_player.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "shared/domain/growth/gv_desk_rules.h"
#include "shared/domain/growth/gv_desk_text.h"
#include "shared/domain/growth/gv_export_records.h"

#include <QScopedValueRollback>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>


namespace gvdone {

// The tappable cover: a near-black box, the 9:16 cover (or the opening frame) and a play disc.
class Player : public GvPressable {
public:
    // The player paints just the dark ground. Cover, opening frame and play disc are child widgets
    // added by buildDoneCard, which make themselves transparent to the mouse, so a press anywhere
    // on the box lands here and runs onTap.
    Player(int width, int height, QWidget *parent) : GvPressable(parent)
    {
        setFixedSize(width, height);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // The 14 px corner equals the radius buildDoneCard gives the cover image. Change both
        // together, or the dark ground shows at the corners.
        clip.addRoundedRect(QRectF(rect()), 14, 14);
        p.setClipPath(clip);
        p.fillRect(rect(), QColor::fromRgba(0xFF111111));
    }
};

// The play disc over the player.
class PlayDisc : public QWidget {
public:
    explicit PlayDisc(QWidget *parent) : QWidget(parent)
    {
        // buildDoneCard centres the disc with the same 48, so a new size has to be changed there
        // too.
        setFixedSize(48, 48);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // int() truncates: 255 * 0.45 is 114.75, so the disc is black at alpha 114 and the cover
        // stays visible through it.
        p.setBrush(QColor(0, 0, 0, int(255 * 0.45)));
        p.drawEllipse(QRectF(rect()));
        p.setFont(Glyphs::font(22));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, Glyphs::text(gvui::kPlay));
    }
};

class Strip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        gvui::roundedBox(p, QRectF(rect()), 10, AT::whiteA03, AT::hairline, 1);
    }
};

// An absent text and one of blanks both come back as an empty string, so callers need a single
// isEmpty() test to choose their fallback.
QString trimmed(const std::optional<QString> &s)
{
    return s ? text::trim(*s) : QString();
}

} // namespace gvdone

// Describes the finished video for the player and for save-as, so both carry the same key and
// name. The lists keys and names hold one entry each and belong together by position.
MediaSaveSpec GrowthVideoDesk::_videoSpec(const GrowthProject &p) const
{
    MediaSaveSpec spec;
    spec.catId = m_params.catId;
    spec.catName = m_catName;
    // The project id gets a prefix: project 42 has the key "gv:42".
    spec.keys = {QStringLiteral("gv:") + QString::number(p.id)};
    spec.names = {p.videoName};
    return spec;
}

// Builds the card from the desk's state at this moment. While there is no project with a video it
// returns a waiting row with a spinner; everything after that branch may rely on m_project being
// set.
QWidget *GrowthVideoDesk::buildDoneCard(QWidget *parent)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("gvDoneCard"));
    if (!m_project || !m_project->hasVideo()) {
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new Spinner(16, 2, AT::textMut, content));
        auto *l = gvText(QStringLiteral("成片正在取回…"), 13, 400, AT::textMut, content);
        l->setObjectName(QStringLiteral("gvResultTitle"));
        row->addWidget(l, 1);
        return new Bento(content, 24, 16, parent);
    }
    // A local copy that ends with this method. The click handlers must not capture it by
    // reference; they hold the guarded desk pointer and read m_project afresh, or carry their own
    // copies of the values.
    const GrowthProject p = *m_project;
    // The width is read once, while building. The choice between three columns and one stacked
    // column therefore changes when the card is built again, not while it is being resized.
    const bool wide = width() >= 820;
    // The work's own ratio wins; when it is absent or empty, the arrangement's ratio stands in.
    const QString ratio = p.ratio && !p.ratio->isEmpty() ? *p.ratio : m_editor.config.ratio;
    const int pw = wide ? 240 : 200;
    // Only 1:1 gives a square; any other ratio is shown as 9:16. A width of 240 gives 426.67,
    // rounded to 427, and a width of 200 gives 355.56, rounded to 356.
    const int ph = ratio == u"1:1" ? pw : int(std::lround(pw * 16.0 / 9.0));
    auto *player = new gvdone::Player(pw, ph, content);
    player->setObjectName(QStringLiteral("gvPlayer"));
    const QString cover = gvdone::trimmed(p.coverUrl);
    if (!cover.isEmpty()) {
        auto *img = new NetImg({.url = cover, .width = qreal(pw), .height = qreal(ph), .radius = 14}, player);
        img->setGeometry(0, 0, pw, ph);
        // Without this the image would be the widget under the cursor instead of the player that
        // holds the tap callback.
        img->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        // With no cover address the opening frame is drawn from the arrangement in m_editor, so
        // the player has a picture even then.
        auto *frame = new gvdesk::GvFrame(m_editor, -1, pw, 0, player);
        frame->move(0, 0);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Created after the cover or frame, because later siblings stack above earlier ones; built
    // first, the disc would be hidden under the picture.
    auto *disc = new gvdone::PlayDisc(player);
    // Integer halves: a 240 by 427 player puts the disc at 96, 189.
    disc->move((pw - 48) / 2, (ph - 48) / 2);
    QPointer<GrowthVideoDesk> self(this);
    // _play is a coroutine, so the tap starts it detached and returns at once. _play tests the
    // project again, since it may have changed after the card was built.
    player->onTap = [self] {
        if (self)
            async::detach(self->_play());
    };

    auto *texts = new QWidget(content);
    auto *tc = new QVBoxLayout(texts);
    tc->setContentsMargins(0, 0, 0, 0);
    tc->setSpacing(0);
    QLabel *t = gvText(title(), 18, 600, AT::text, texts);
    t->setObjectName(QStringLiteral("gvResultTitle"));
    t->setWordWrap(true);
    tc->addWidget(t);
    // The parts are collected first and joined afterwards, so a missing duration or date takes its
    // separator with it. The ratio is added in every case, which keeps the line from being empty.
    QStringList meta;
    if (p.duration)
        meta.append(gvdesk::GvText::mmss(*p.duration));
    meta.append(ratio);
    if (p.updatedAt)
        meta.append(gvdesk::GvText::date(CalendarDate::beijingDay(*p.updatedAt)) + QStringLiteral("出片"));
    tc->addSpacing(4);
    QLabel *m = gvText(meta.join(QStringLiteral(" · ")), 12, 400, AT::textDim, texts);
    m->setObjectName(QStringLiteral("gvResultMeta"));
    tc->addWidget(m);
    // Trimming serves the test for a blank hook; the label shows the text with its own spaces.
    if (!gvdone::trimmed(p.hook).isEmpty()) {
        tc->addSpacing(10);
        QLabel *h = gvText(QStringLiteral("开头:") + *p.hook, 13, 400, AT::textMut, texts);
        h->setObjectName(QStringLiteral("gvResultHook"));
        h->setWordWrap(true);
        tc->addWidget(h);
    }
    if (!p.decisions.isEmpty()) {
        tc->addSpacing(12);
        tc->addWidget(gvLabel(QStringLiteral("剪辑说明"), texts));
        // At most six notes are shown: of nine, the first six in their order. The explicit
        // qsizetype is needed because std::min cannot deduce one type from an int and a qsizetype.
        for (qsizetype i = 0; i < std::min<qsizetype>(6, p.decisions.size()); ++i) {
            QLabel *d = gvLines(QStringLiteral("· ") + p.decisions[i], 12, 400, AT::textMut, 1.5, texts);
            d->setObjectName(QStringLiteral("gvDecision"));
            tc->addWidget(d);
        }
    }
    // A null return means the work has no cover address. The gap is added inside the branch so
    // that no empty space is left in that case.
    if (QWidget *covers = buildCoversRow(p, texts)) {
        tc->addSpacing(14);
        tc->addWidget(covers);
    }
    // Takes up spare height, so the texts stay at the top when the player or the actions beside
    // them are taller.
    tc->addStretch(1);
    QWidget *actions = buildDoneActions(p, content);
    // content gets its layout here and not earlier, because a widget holds one layout and the two
    // widths need different ones. Player, texts and actions are already its children and are
    // merely arranged.
    if (wide) {
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(24);
        row->addWidget(player, 0, Qt::AlignTop);
        row->addWidget(texts, 1);
        actions->setFixedWidth(240);
        row->addWidget(actions, 0, Qt::AlignTop);
    } else {
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        col->addWidget(player, 0, Qt::AlignHCenter);
        col->addWidget(texts);
        col->addWidget(actions);
    }
    return new Bento(content, 24, 16, parent);
}

// Returns null when both addresses are blank, which the caller must test. Otherwise the strip
// shows one or two thumbnails, their count and a button that exports without the video.
QWidget *GrowthVideoDesk::buildCoversRow(const GrowthProject &p, QWidget *parent)
{
    const QString tall = gvdone::trimmed(p.coverUrl);
    const QString xhs = gvdone::trimmed(p.coverXhsUrl);
    if (tall.isEmpty() && xhs.isEmpty())
        return nullptr;
    auto *w = new gvdone::Strip(parent);
    w->setObjectName(QStringLiteral("gvCoversRow"));
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(6);
    int count = 0;
    // Both thumbnails are 60 px high, and the widths follow from the shapes: 60 * 9 / 16 is 33.75,
    // rounded to 34, and 60 * 3 / 4 is 45.
    for (const auto &[url, width] : {std::pair{tall, 34}, std::pair{xhs, 45}}) {
        if (url.isEmpty())
            continue;
        // Counts the addresses that are not blank, so the line beside the thumbnails gives the
        // number actually drawn.
        ++count;
        auto *img = new NetImg({.url = url, .width = qreal(width), .height = 60, .radius = 4,
                                .icon = Glyphs::text(gvui::kImage)},
                               w);
        img->setObjectName(QStringLiteral("gvCoverThumb"));
        img->setFixedSize(width, 60);
        row->addWidget(img);
    }
    row->addSpacing(6);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel *n = gvText(QStringLiteral("封面 ") + QString::number(count) + QStringLiteral(" 张"), 13, 600, AT::text, w);
    n->setObjectName(QStringLiteral("gvCoversCount"));
    col->addWidget(n);
    col->addWidget(gvText(QStringLiteral("抖音 · 视频号 9:16 / 小红书 3:4"), 11, 400, AT::textDim, w));
    row->addLayout(col, 1);
    QPointer<GrowthVideoDesk> self(this);
    // The same export as the folder button of the actions column, with false to leave the video
    // out.
    auto *save = new GvButton(QStringLiteral("存封面"), [self] {
        if (self)
            async::detach(self->_exportToFolder(false));
    }, {.height = 32}, w);
    save->setObjectName(QStringLiteral("gvSaveCovers"));
    row->addWidget(save);
    return w;
}

// Builds the column of actions for the finished work. A read-only account keeps export, save-as,
// copy and edit, while the album button is disabled and the delete link is not built.
QWidget *GrowthVideoDesk::buildDoneActions(const GrowthProject &p, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("gvDoneActions"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    QPointer<GrowthVideoDesk> self(this);
    const bool readOnly = accountReadOnly();
    // An absent id and an id of 0 both mean not in the album. _addToAlbum stores at least 1 on
    // success, so this test turns true with the next build.
    const bool inAlbum = p.albumVideoId && *p.albumVideoId > 0;
    auto *folder = new GvButton(QStringLiteral("存到文件夹…"), [self] {
        if (self)
            async::detach(self->_exportToFolder(true));
    }, {.expand = true, .icon = Glyphs::text(gvui::kFolder), .primary = true}, w);
    folder->setObjectName(QStringLiteral("gvExportFolder"));
    col->addWidget(folder);
    auto *note = gvText(QStringLiteral("成片和 2 张封面一起存"), 11, 400, AT::textDim, w);
    note->setAlignment(Qt::AlignCenter);
    col->addSpacing(-4);
    col->addWidget(note);
    auto *saveAs = new GvButton(QStringLiteral("另存为…"), [self] {
        if (self)
            async::detach(self->_saveAs());
    }, {.expand = true, .icon = Glyphs::text(gvui::kSave)}, w);
    saveAs->setObjectName(QStringLiteral("gvSaveAs"));
    col->addWidget(saveAs);
    auto *copy = new GvButton(QStringLiteral("复制文案"), [self] {
        if (self)
            self->_copyText();
    }, {.expand = true, .icon = Glyphs::text(gvui::kCopy)}, w);
    copy->setObjectName(QStringLiteral("gvCopyText"));
    col->addWidget(copy);
    // Label and enabled state come from the work, the busy state from m_albumBusy. _addToAlbum
    // changes these and then redraws, so the button needs no update of its own.
    auto *album = new GvButton(inAlbum ? QStringLiteral("已在视频集") : QStringLiteral("加入视频集"), [self] {
        if (self)
            async::detach(self->_addToAlbum());
    }, {.busy = m_albumBusy, .enabled = !inAlbum && !readOnly, .expand = true, .icon = Glyphs::text(gvui::kAlbum)}, w);
    album->setObjectName(QStringLiteral("gvAlbum"));
    col->addWidget(album);
    const bool toEditor = handoff();
    auto *again = new GvButton(QStringLiteral("重新编辑"), [self] {
        if (self)
            self->_leaveResult();
    }, {.expand = true, .icon = Glyphs::text(gvui::kEdit)}, w);
    again->setObjectName(QStringLiteral("gvEditAgain"));
    col->addWidget(again);
    auto *links = new QHBoxLayout;
    links->setSpacing(16);
    links->addStretch(1);
    if (!toEditor) {
        // Id and title are copied into the callback, which therefore needs neither the desk nor p
        // when the link is clicked. The title is the one shown when the card was built.
        const qint64 id = p.id;
        const QString t = title();
        QWidget *review = exportLinkLike(QStringLiteral("在审片台微调 ›"), [id, t] {
            goView(QStringLiteral("creationReview"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), t}});
        }, false, w);
        review->setObjectName(QStringLiteral("gvReviewLink"));
        links->addWidget(review);
    }
    if (!readOnly) {
        QWidget *del = exportLinkLike(QStringLiteral("删除"), [self] {
            if (self)
                async::detach(self->_delete());
        }, true, w);
        del->setObjectName(QStringLiteral("gvDeleteLink"));
        links->addWidget(del);
    }
    // Together with the stretch in front, this centres the links whether the row holds two, one or
    // none.
    links->addStretch(1);
    col->addSpacing(4);
    col->addLayout(links);
    return w;
}

QCoro::Task<> GrowthVideoDesk::_play()
{
    if (!m_project || !m_project->hasVideo())
        co_return;
    // Address, title and spec are copied before the wait, so the player works on steady values
    // even if the project is replaced or reset while it is open.
    const QString url = *m_project->url;
    const QString t = title();
    const MediaSaveSpec spec = _videoSpec(*m_project);
    // A handler set in links takes the place of the real player. _saveAs and _exportToFolder
    // choose in the same way.
    if (links.play)
        co_await links.play(this, url, t, spec);
    else
        co_await showVideoPlayer(this, url, t, spec);
}

QCoro::Task<> GrowthVideoDesk::_saveAs()
{
    if (!m_project || !m_project->hasVideo())
        co_return;
    const QString url = *m_project->url;
    const MediaSaveSpec spec = _videoSpec(*m_project);
    if (links.saveAs)
        co_await links.saveAs(this, true, spec, url);
    else
        co_await saveMediaAs(this, true, spec, url);
}

// Serves both export buttons: true for the video with its covers, false for the covers alone. A
// project without a video is not refused here; gvExportItems decides what there is to export, and
// an empty list ends the call silently.
QCoro::Task<> GrowthVideoDesk::_exportToFolder(bool video)
{
    if (!m_project)
        co_return;
    MediaExportRequest request;
    request.catId = m_params.catId;
    request.catName = m_catName;
    QList<GrowthSegInfo> materials;
    // Gathers what is known about the materials in the order of the arrangement. A segment whose
    // key has no entry in infos is skipped, so the film facts rest on the known ones.
    for (const GrowthSegCfg &seg : m_editor.config.segments) {
        const auto it = m_editor.infos.constFind(seg.key);
        if (it != m_editor.infos.cend())
            materials.append(*it);
    }
    request.items = gvExportItems(*m_project, video, gvFilmFacts(materials));
    if (request.items.isEmpty())
        co_return;
    if (links.exportToFolder)
        co_await links.exportToFolder(this, request);
    else
        co_await MediaExportFlow::open(this, request);
}

void GrowthVideoDesk::_copyText()
{
    if (!m_project)
        return;
    // title() supplies the cat's name with a fixed ending when the work has no title of its own.
    QGuiApplication::clipboard()->setText(gvPostText(*m_project, m_catName, title()));
    toast(this, QStringLiteral("文案已复制,去抖音 / 小红书粘贴就行"));
}

// The flag is set before the first wait and tested at the start, so a second tap during the
// request returns without sending another one.
QCoro::Task<> GrowthVideoDesk::_addToAlbum()
{
    if (m_albumBusy || !m_project)
        co_return;
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return;
    }
    QPointer<GrowthVideoDesk> self(this);
    m_albumBusy = true;
    redraw();
    // Kept to compare after the wait: if the desk holds another project by then, that project must
    // not be marked as being in the album.
    const qint64 id = m_project->id;
    // Empty means the request threw. A reply of any value, 0 included, counts as success, so the
    // number itself cannot serve as the failure mark.
    std::optional<qint64> reply;
    try {
        const qint64 got = co_await Backend::growth()->addToAlbum(id);
        reply = got;
    } catch (...) {
    }
    // The desk can be destroyed while the request runs, so this test has to come before any member
    // is touched. The other coroutines here follow the same rule after their requests.
    if (!self)
        co_return;
    m_albumBusy = false;
    if (!reply) {
        redraw();
        toast(this, QStringLiteral("没加进去,稍后再试"), {.error = true});
        co_return;
    }
    // A reply without a usable id still marks the work as in the album.
    if (m_project && m_project->id == id)
        m_project->albumVideoId = *reply >= 1 ? *reply : 1;
    redraw();
    // The cat's video album changed: its dossier, its media wall and its row follow.
    _tell(RecordChanges::cat, QString::number(m_params.catId));
    toast(this, QStringLiteral("已加入视频集"), {.duration = 2000});
}

// An arrangement that has no project yet has no id to announce, so nothing is sent.
void GrowthVideoDesk::_tellWork() const
{
    if (m_projectId)
        _tell(RecordChanges::work, QString::number(*m_projectId));
}

// All change notices of the desk go through here. m_telling is raised for the length of the call
// and then gets its former value back, also on an exception, so a listener called directly sees it
// set.
void GrowthVideoDesk::_tell(const QString &kind, const QString &id, bool removed) const
{
    // The desk already shows what it wrote: its own notice is not read back.
    const QScopedValueRollback<bool> telling(m_telling, true);
    if (removed)
        RecordChanges::instance().tellRemoved(kind, id);
    else
        RecordChanges::instance().tell(kind, id);
}

// Runs in a fixed order: confirm, keep a draft if the work belongs to the editor, delete on the
// service, tell the other views, clear the desk, reload the works. Nothing on the desk is cleared
// before the deletion has succeeded.
QCoro::Task<> GrowthVideoDesk::_delete()
{
    if (!m_project)
        co_return;
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return;
    }
    QPointer<GrowthVideoDesk> self(this);
    ConfirmOptions ask;
    ask.confirmLabel = QStringLiteral("删除");
    ask.message = QStringLiteral("成片和两张封面一起删掉,已经存到文件夹的不受影响。");
    const QString askTitle = QStringLiteral("删除这条成长视频?");
    const bool sure = co_await confirmDialog(this, askTitle, ask);
    // The desk stays alive to other events while the question is open, so both the desk and its
    // project are tested again, not just the answer.
    if (!self || !sure || !m_project)
        co_return;
    // Id, cover, duration and album id are needed after further waits, during which m_project can
    // change; the copy keeps them those of the work that was confirmed.
    const GrowthProject p = *m_project;
    // Stays empty when the work is not the editor's, when there is no document or when saving
    // fails. It later decides both the desk's draft id and the wording of the toast.
    std::optional<qint64> kept;
    if (handoff()) {
        // The arrangement is kept as a draft first; whatever fails here, the deletion goes on.
        try {
            // Held by the coroutine across both requests, since reading the document and saving
            // the draft use the same services object.
            std::unique_ptr<GeDeskServices> services = GeDeskServices::current();
            const qint64 pid = p.id;
            std::optional<ojson::Map> doc = co_await services->v2().projectDoc(pid);
            // The desk is tested inside the block because the title and the cat id are read from
            // it; an absent document simply leaves no draft.
            if (self && doc) {
                GvDraftMeta meta;
                meta.title = title();
                meta.thumbUrl = p.coverUrl;
                // Seconds become whole milliseconds: 12.5 gives 12500. An unknown duration is
                // stored as 0.
                meta.durationMs = p.duration ? std::llround(*p.duration * 1000) : 0;
                const qint64 catId = m_params.catId;
                const ojson::Map body = *doc;
                GvDraftSaved saved = co_await services->v2().saveDraft(catId, body, meta);
                kept = saved.draftId;
            }
        } catch (...) {
        }
        // If the desk went away during the draft step, the work ends here, before the delete
        // request is sent.
        if (!self)
            co_return;
    }
    bool deleted = false;
    try {
        const qint64 pid = p.id;
        co_await Backend::growth()->deleteProject(pid);
        // Reached only when the request returned without throwing, so the flag separates success
        // from the swallowed exception.
        deleted = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    if (!deleted) {
        toast(this, QStringLiteral("没删掉,稍后再试"), {.error = true});
        co_return;
    }
    // The work is gone from every works list (a peek on it closes); a work that was in the
    // video album takes its album entry with it, which the cat's views then show.
    _tell(RecordChanges::work, QString::number(p.id), true);
    if (p.albumVideoId && *p.albumVideoId > 0)
        _tell(RecordChanges::cat, QString::number(m_params.catId));
    // With the project id gone, the next generate() sends no project id instead of pointing at the
    // deleted work.
    m_projectId.reset();
    m_project.reset();
    m_task.reset();
    m_stage = GvStage::compose;
    m_editor.focusKey.reset();
    // Assigned even when empty, so a draft id from before does not survive the deletion.
    m_draftId = kept;
    // buildHandoff puts the notice in place of its own heading, so it must be set before the
    // redraw.
    m_notice = QStringLiteral("已删除");
    redraw();
    _saveSession();
    toast(this, kept ? QStringLiteral("已删除 · 编排存成了草稿,可以接着改") : QStringLiteral("已删除"));
    co_await _loadWorks();
}

// --- hand-off card ------------------------------------------------------------------------

QWidget *GrowthVideoDesk::buildHandoff()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("gvHandoff"));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(24, 24, 24, 24);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Three states choose the texts below: the work exists, just a draft is left, or neither.
    // After a deletion that kept a draft the heading is the notice, the body speaks of the draft
    // and the button opens the editor.
    const bool work = m_projectId.has_value();
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(gvui::icon(gvui::kEditor, 20, AT::textMut, content));
    QLabel *t = gvText(!m_notice.isEmpty() ? m_notice
                       : work            ? QStringLiteral("编排在剪辑器里改")
                                         : QStringLiteral("这条成长视频已经不在了"),
                       18, 600, AT::text, content);
    t->setObjectName(QStringLiteral("gvHandoffTitle"));
    head->addWidget(t, 1);
    col->addLayout(head);
    col->addSpacing(8);
    const QString body = work ? QStringLiteral("画面、字幕、配音、音乐都在剪辑器里改,改完点「导出」出新版本(还是这一条作品)。")
                         : m_draftId ? QStringLiteral("编排存成了草稿,打开剪辑器接着改,再导出就是新的一条。")
                                     : QStringLiteral("可以用原来这些素材重新做一条,或回「做一条」重新挑。");
    QLabel *b = gvLines(body, 13, 400, AT::textMut, 1.6, content);
    b->setObjectName(QStringLiteral("gvHandoffBody"));
    col->addWidget(b);
    col->addSpacing(18);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPointer<GrowthVideoDesk> self(this);
    // Just the wording differs; every variant calls _openEditor. With neither work nor draft, an
    // arrangement of three or more segments offers to reuse its materials, while two or fewer
    // offer a plain new start.
    const QString primary = work || m_draftId                    ? QStringLiteral("打开剪辑器")
                            : m_editor.config.segments.size() >= 3 ? QStringLiteral("用这些素材重新做一条")
                                                                   : QStringLiteral("重新做一条");
    auto *open = new GvButton(primary, [self] {
        if (self)
            self->_openEditor();
    }, {.icon = Glyphs::text(gvui::kEditor), .primary = true}, content);
    open->setObjectName(QStringLiteral("gvHandoffOpen"));
    buttons->addWidget(open);
    // Copied so that the callback needs no desk pointer; it does nothing but navigate.
    const qint64 catId = m_params.catId;
    auto *make = new GvButton(QStringLiteral("回做一条"), [catId] {
        goView(QStringLiteral("creationMake"), QJsonObject{{QStringLiteral("catId"), catId}});
    }, {}, content);
    buttons->addWidget(make);
    buttons->addStretch(1);
    col->addLayout(buttons);
    auto *card = new Bento(content, 24, 16, page);
    card->setMaximumWidth(440);
    // In the middle of the desk, across and down. Centred between stretches, not by alignment: an
    // aligned item gets the height of its guessed width, and the wrapped body's second line pushed
    // the buttons out of the card.
    outer->addStretch(1);
    outer->addLayout(gvui::centredRow(card));
    outer->addStretch(1);
    return page;
}
