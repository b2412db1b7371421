// What the proposals' buttons do, and the preflight step after a made video.
#include "desktop/features/content/make/make_desk.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/works/preflight_panel.h"
#include "desktop/features/content/works/work_pieces.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/creation_err.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A positive whole number of a reply's key, or none.
std::optional<qint64> idOf(const QJsonObject &reply, const char *key)
{
    // Only a JSON number counts: 12 gives 12 and 12.7 is cut to 12, while a missing key, null or
    // the string "12" gives none. The callers treat none as a work that was not created.
    const QJsonValue v = reply.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return qint64(std::trunc(v.toDouble()));
}

QString nameIn(const QList<MakeCat> &cats, qint64 id, const QString &fallback)
{
    for (const MakeCat &c : cats)
        if (c.id == id)
            return c.name;
    return fallback;
}

void openGrowth(const GrowthEditorOpen &o)
{
    if (const auto &seam = MakeSeams::instance().openGrowth)
        seam(o);
    else
        openGrowthEditor(o);
}

} // namespace

QCoro::Task<QJsonArray> MakeDesk::catFactsFor(QList<qint64> ids)
{
    // The awaits below may outlive the desk, so it is watched through a QPointer and m_s is
    // touched only while self is set.
    QPointer<MakeDesk> self(this);
    QJsonArray out;
    for (qint64 id : ids) {
        if (!self)
            co_return out;
        std::optional<QJsonObject> detail;
        // A hit in catDetails saves the request. Only a successful read is stored, so a cat whose
        // read failed is asked for again on the next call.
        if (m_s.catDetails.contains(id)) {
            detail = m_s.catDetails.value(id);
        } else {
            try {
                auto reading = Backend::obj(QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(id));
                const QJsonObject read = co_await std::move(reading);
                detail = read;
                if (self)
                    m_s.catDetails.insert(id, read);
            } catch (...) {
                // A cat whose detail cannot be read goes without facts.
            }
        }
        if (detail)
            out.append(catFactsOf(id, *detail));
    }
    co_return out;
}

QCoro::Task<> MakeDesk::makeVideo()
{
    // making names the one job in progress and is shared with makeNote. It is checked and set
    // before the first await, so a second press of either button cannot start another job.
    if (!m_s.making.isEmpty())
        co_return;
    const QList<MakeMaterial> videos = pickedVideos().mid(0, kMakeVideoClipsMax);
    if (videos.size() < 2) {
        toast(this, QStringLiteral("短片至少要 2 段视频"), {.error = true});
        co_return;
    }
    QPointer<MakeDesk> self(this);
    m_s.making = QStringLiteral("video");
    refreshPicks();
    try {
        QList<qint64> ids;
        for (const MakeCat &c : pickedCats())
            ids << c.id;
        auto gathering = catFactsFor(ids);
        const QJsonArray facts = co_await std::move(gathering);
        if (!self)
            co_return;
        const QJsonObject body = autoCreateBody(videos, facts, ids);
        AgentApiService *agent = Backend::agent();
        if (!agent)
            throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
        auto planning = agent->contentAutoCreate(body);
        const QJsonObject plan = co_await std::move(planning);
        const std::optional<qint64> id = idOf(plan, "project_id");
        if (!id)
            throw AppError(QStringLiteral("没有建出作品"));
        const ContentHostService service(Backend::client());
        auto reading = service.project(QString::number(*id));
        const ContentProjectAnswer work = co_await std::move(reading);
        if (!self)
            co_return;
        // State is written only after both replies are in, so a failure in either request leaves
        // the earlier project, clips and script as they were.
        m_s.projectId = id;
        m_s.project = work.project;
        m_s.clips = work.clips;
        m_s.why = json::textOrEmpty(plan.value(QLatin1String("why")));
        m_script = work.script;
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("短片没做成"));
        if (self)
            toastCreationError(self, text);
    }
    if (!self)
        co_return;
    // Success and failure both end here. making has to be empty before the rebuild, because
    // proposalLooks reads it and would still show the button as running.
    m_s.making.clear();
    rebuild();
}

QCoro::Task<> MakeDesk::makeNote()
{
    if (!m_s.making.isEmpty())
        co_return;
    // The pick is fixed here, before any await, so ticking other materials while the text is being
    // written does not change the pictures that are saved.
    const MakeNoteUse use = noteUseOf(pickedPhotos(), pickedVideos());
    if (use.empty()) {
        toast(this, QStringLiteral("图文至少要一张照片或一段视频"), {.error = true});
        co_return;
    }
    QPointer<MakeDesk> self(this);
    m_s.making = QStringLiteral("note");
    refreshPicks();
    try {
        QStringList names;
        for (const MakeCat &c : pickedCats())
            if (!c.name.isEmpty())
                names << c.name;
        const QString topic = m_topic.value_or(QString());
        const QString title = noteTitleOf(topic, names);
        AgentApiService *agent = Backend::agent();
        if (!agent)
            throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
        // Cats without a name were skipped above; if no name remains, cats is passed as nullopt,
        // not as an empty array.
        const std::optional<QJsonArray> cats = names.isEmpty() ? std::nullopt
                                                               : std::optional<QJsonArray>(QJsonArray::fromStringList(names));
        auto writing = agent->contentNote(topic, cats, title);
        // No check of self follows this await: the title, topic, note and images are held in
        // locals, so the work is still posted when the desk has gone meanwhile. The check comes
        // after the save, before the desk is needed again.
        const QJsonObject reply = co_await std::move(writing);
        const QJsonValue note = reply.value(QLatin1String("note"));
        // A reply without a note object, or with a body of nothing but white space, counts as a
        // failure before anything is saved.
        if (!note.isObject() || text::trim(json::textOrEmpty(note.toObject().value(QLatin1String("body")))).isEmpty())
            throw AppError(QStringLiteral("图文稿没有生成"));
        const QJsonObject work = noteWorkBody(title, topic, note.toObject(), use.images());
        auto saving = Backend::post(QStringLiteral("/api/admin/content/projects"), work);
        const QJsonObject created = co_await std::move(saving);
        if (!self)
            co_return;
        // A reply without the new work's id made nothing that could be opened.
        const std::optional<qint64> id = idOf(created, "id");
        if (!id)
            throw AppError(QStringLiteral("没有建出作品"));
        workchanges::tellWork(*id);
        toast(self, QStringLiteral("图文稿已生成"));
        goView(QStringLiteral("creationNote"), QJsonObject{{QStringLiteral("id"), *id}, {QStringLiteral("title"), title}});
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("没有做成"));
        if (self)
            toastCreationError(self, text);
    }
    if (!self)
        co_return;
    m_s.making.clear();
    refreshPicks();
}

QCoro::Task<> MakeDesk::makePoster()
{
    const QList<MakeCat> cats = pickedCats();
    const std::optional<qint64> cat = posterChoice();
    // A missing choice has two causes, and the cats tell them apart: with no cat among the picks
    // the user is asked for a material that has one, otherwise to pick one.
    if (!cat) {
        toast(this, cats.isEmpty() ? QStringLiteral("先勾一段有猫的素材") : QStringLiteral("先挑一只"), {.error = true});
        co_return;
    }
    QStringList photos;
    for (const MakeMaterial &m : pickedPhotos())
        if (m.shows(*cat))
            photos << m.url;
    co_await showPosterDialog(this, *cat, nameIn(cats, *cat, QStringLiteral("猫")), photos);
}

void MakeDesk::makeGrowth()
{
    const QList<MakeCat> cats = pickedCats();
    const std::optional<qint64> cat = growthChoice();
    if (!cat) {
        toast(this, cats.isEmpty() ? QStringLiteral("先勾上某只猫的素材") : QStringLiteral("先挑一只"), {.error = true});
        return;
    }
    GrowthEditorOpen o;
    o.catId = *cat;
    o.catName = nameIn(cats, *cat, QString());
    o.source = QStringLiteral("make");
    // The same materialsOf list gives the growth card its count and thumbnails, so the editor
    // opens with what the card was showing.
    o.keys = growthKeysOf(materialsOf(cat));
    openGrowth(o);
}

QCoro::Task<> MakeDesk::openGrowthDrafts()
{
    // Unlike in makeGrowth, having no chosen cat is fine here: cat stays empty, the name is empty
    // and the drafts are still shown.
    const std::optional<qint64> cat = growthChoice();
    const QString name = cat ? nameIn(pickedCats(), *cat, QString()) : QString();
    const auto open = [](const GvDraftSummary &d) { openGrowth(geOpenOfDraft(d, QStringLiteral("make"))); };
    if (const auto &seam = MakeSeams::instance().showDrafts) {
        co_await seam(this, cat, name, open);
        co_return;
    }
    GeDraftsOptions o;
    o.catId = cat;
    o.catName = name;
    co_await showGeDrafts(this, open, o);
}

QCoro::Task<> MakeDesk::reloadProject()
{
    if (!m_s.projectId)
        co_return;
    QPointer<MakeDesk> self(this);
    const qint64 id = *m_s.projectId;
    try {
        const ContentHostService service(Backend::client());
        auto reading = service.project(QString::number(id));
        const ContentProjectAnswer work = co_await std::move(reading);
        // The user may have gone back or made another project during the await. An empty projectId
        // also differs from id, so a late reply for 7 is dropped whether projectId is now empty or
        // 8.
        if (!self || m_s.projectId != id)
            co_return;
        // An empty project in the reply keeps the one on hand, while the clips are taken as they
        // come, even an empty list.
        if (!work.project.isEmpty())
            m_s.project = work.project;
        m_s.clips = work.clips;
        if (m_preflight)
            m_preflight->setClips(m_s.clips);
    } catch (...) {
        // The panel keeps what it has.
    }
}

void MakeDesk::backFromPreflight()
{
    m_s.projectId.reset();
    m_s.project.reset();
    m_s.clips.clear();
    rebuild();
}

QWidget *MakeDesk::buildPreflight()
{
    // Needs projectId to be set, and project too when a new panel is made, as both are
    // dereferenced without a check; makeVideo sets them together.
    const qint64 id = *m_s.projectId;
    QPointer<MakeDesk> self(this);
    auto *top = new QWidget;
    auto *tl = new QHBoxLayout(top);
    tl->setContentsMargins(4, 0, 4, 0);
    tl->setSpacing(10);
    QLabel *arrow = kit::text(Glyphs::text(Glyph::arrowLeft), 18, 400, AT::textMut);
    arrow->setFont(Glyphs::font(18));
    auto *back = new Clickable(arrow, [self] {
        if (self)
            self->backFromPreflight();
    });
    back->setObjectName(QStringLiteral("makeBack"));
    tl->addWidget(back);
    // One line cut with an ellipsis; the whole reason in the tooltip.
    const QString whyText = m_s.why.isEmpty() ? QStringLiteral("作品已建好,核对后出片") : m_s.why;
    auto *why = new ElidedText(whyText, 13, 500, AT::textBody);
    why->setObjectName(QStringLiteral("makeWhy"));
    why->setToolTip(kit::plainToolTip(whyText));
    tl->addWidget(why, 1);

    // A rebuild for the same project reuses the panel with whatever state it holds; another id
    // gets a fresh one. deleteLater lets a handler of the old panel that is still running finish
    // first.
    if (!m_preflight || m_preflightFor != id) {
        if (m_preflight)
            m_preflight->deleteLater();
        const QString title = json::textOrEmpty(m_s.project->value(QLatin1String("topic_title")));
        // Holds the id and title by value and not the desk, so it does not depend on the desk
        // being alive. The title is the one known when the panel was built.
        const auto composed = [id, title] {
            goView(QStringLiteral("workDetail"), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title}});
        };
        const auto changed = [self] {
            if (self)
                async::detach(self->reloadProject());
        };
        m_preflight = new PreflightPanel(id, *m_s.project, m_script, m_s.clips, composed, changed);
        m_preflight->setObjectName(QStringLiteral("make-pf-") + QString::number(id));
        m_preflightFor = id;
    }
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("makePreflightScroll"));
    // setWidget makes the scroll area the panel's owner. To be reused, the panel has to be taken
    // out before that scroll area is deleted, or it is deleted along with it.
    scroll->setWidget(m_preflight);
    m_preflightScroll = scroll;
    // Qt hides a widget when its parent changes, so a reused panel has to be shown again.
    m_preflight->show();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("makePreflight"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(top);
    v->addWidget(scroll, 1);
    return w;
}
