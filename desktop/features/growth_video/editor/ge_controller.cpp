/*
 * Ties the shared edit session to the desktop: it fills in the session's services, answers its
 * questions with dialogs and toasts, and hands accepted exports to the task center. The session
 * calls the hooks here when it needs the user; they look up the current window each time and
 * return an empty or negative answer when there is none or the user dismisses. Actions that a
 * read-only account may not take are stopped before they reach the session. One member, the pick
 * mode, tells the shared material picker what a pick is for, and it must be set before the picker
 * opens and reset afterwards. The rest turns the document into the short texts that the bar and
 * the panels show.
 */
#include "desktop/features/growth_video/editor/ge_controller.h"

#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/gv_material_picker.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_desk_services.h"
#include "desktop/features/growth_video/editor/ge_export.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/player/gv_module_engine.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/gv4/export/gv_voice_synth.h"
#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/player/gv_media_cache.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/reply_watch.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "shared/domain/growth/growth_task.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>

// Shared by blockedReadOnly() and the export button's tooltip, so both give the same reason.
const QString kGeReadOnly = QStringLiteral("只读账号,无编辑权限");

namespace {

// Lets the session close a toast it asked for. The callback is taken out of the member before it
// is called, so a second close(), or one that comes back during the first, does nothing.
class GeToastHandle final : public GvNoticeHandle {
public:
    explicit GeToastHandle(std::function<void()> dismiss) : m_dismiss(std::move(dismiss)) {}
    void close() override
    {
        if (m_dismiss)
            std::exchange(m_dismiss, nullptr)();
    }

private:
    std::function<void()> m_dismiss;
};

// Completes the session's dependencies. The API, draft, project and voice entries are overwritten
// from the services, while the image loader and the draft store factory are filled in just when
// the caller gave none, so a caller can supply its own. With no services the entries stay as the
// caller passed them, apart from the image loader.
GvEditSessionDeps geDepsOf(GeDeskServices *s, GvEditSessionDeps d, bool readOnly)
{
    // The clips' pictures (photos, and a video's thumbnail until its engine has a frame) come
    // through the program's network image loader; without one the canvas stays black.
    if (!d.images)
        d.images = [](const QString &url, QSize box, QObject *context, std::function<void(const QImage &)> done) {
            NetImageLoader::instance().load(url, context, std::move(done), box);
        };
    if (!s)
        return d;
    d.api = &s->growth();
    d.draftsV2 = &s->v2();
    d.projectsV2 = &s->v2();
    // For a read-only account the exporter is null and the draft store factory is cleared, even
    // one that the caller supplied. saveLabel() relies on this when it tests read-only before the
    // draft store.
    d.exporter = readOnly ? nullptr : &s->exporter();
    d.synth = &s->voice();
    if (readOnly)
        d.draftStoreOf = {};
    else if (!d.draftStoreOf)
        d.draftStoreOf = [s](qint64 catId, std::optional<qint64> draftId, std::optional<qint64> projectId,
                             std::optional<GvDoc> saved, std::function<GvDraftMetaOf(const GvDoc &)> meta) {
            return s->draftStore(catId, draftId, projectId, std::move(saved), std::move(meta));
        };
    return d;
}

} // namespace

// The base class is built before the members, so parts.services still holds its pointer when
// geDepsOf() reads it, and is moved into m_services afterwards. Code in the base constructor runs
// before this class's members exist and must not depend on them.
DeskGrowthEditorController::DeskGrowthEditorController(QVariantMap args, Parts parts)
    : GvEditSession(this, geDepsOf(parts.services.get(), std::move(parts.deps), parts.readOnly), std::move(args)),
      m_services(std::move(parts.services)), m_readOnly(parts.readOnly)
{
    // Null without services; defaultGrab() checks this and then gives no frame for a video.
    m_frameApi = m_services ? &m_services->v2() : nullptr;
}

// Members are destroyed before the base class, so without this call m_services could be released
// while the session part still holds pointers into it.
DeskGrowthEditorController::~DeskGrowthEditorController()
{
    // The session's parts refer to the services: they go first.
    close();
}

// Returns a plain pointer that the caller has to own. A caller that passes its own engines keeps
// its media cache settings too; otherwise both are set here as a pair.
DeskGrowthEditorController *DeskGrowthEditorController::forCurrentMerchant(QVariantMap args, GvEditSessionDeps base)
{
    Parts parts;
    parts.services = GeDeskServices::current();
    parts.readOnly = accountReadOnly();
    if (!base.engines) {
        // The preview plays cached files of this session's own media cache.
        auto cache = std::make_shared<QPointer<GvMediaCache>>();
        base.mediaCache = [cache] {
            auto c = std::make_unique<GvMediaCache>();
            *cache = c.get();
            return c;
        };
        // The slot is read at the time of the call, not when this lambda is made, because the
        // cache doesn't exist yet at that point.
        base.engines = [cache](const GvMediaRef &ref) { return gvModuleEngines(*cache)(ref); };
    }
    parts.deps = std::move(base);
    return new DeskGrowthEditorController(std::move(args), std::move(parts));
}

DeskGrowthEditorController *DeskGrowthEditorController::make(QVariantMap args)
{
    // A factory, when set, replaces the normal construction completely and receives the arguments
    // untouched.
    return factory ? factory(std::move(args)) : forCurrentMerchant(std::move(args));
}

// Asked anew for each dialog or toast instead of being stored, since the window can change or go
// away during a session. A null result means nobody can be asked.
QWidget *DeskGrowthEditorController::ctx() const
{
    return contextProvider ? contextProvider() : nullptr;
}

// Returns true when the caller must stop, and has then already told the user why. Call it once per
// action, or the toast appears twice.
bool DeskGrowthEditorController::blockedReadOnly()
{
    if (!m_readOnly)
        return false;
    notify(kGeReadOnly);
    return true;
}

// Cuts the query and fragment from web addresses inside a text, so that parameters carried there
// don't end up in messages. The part up to the first ? or # is kept and the rest is dropped up to
// the next space: an address ending in a.jpg?x=1 ends in a.jpg afterwards, and the words around it
// stay.
QString DeskGrowthEditorController::logSafe(const QString &text)
{
    static const QRegularExpression query(QStringLiteral("(https?://[^\\s?#]*)[?#][^\\s]*"));
    QString out = text;
    out.replace(query, QStringLiteral("\\1"));
    return out;
}

// --- hooks ---------------------------------------------------------------------

GvNotice DeskGrowthEditorController::notify(const QString &message, const GvNoticeOptions &o)
{
    // With no window there is no toast and the handle is null, so whoever keeps the handle has to
    // check it before closing.
    QWidget *c = ctx();
    if (!c)
        return nullptr;
    ToastOptions t;
    t.error = o.level == GvNoticeLevel::error;
    t.actionLabel = o.actionLabel.value_or(QString());
    t.onAction = o.onAction;
    // A toast with an action stays 5 seconds instead of 2.4, to leave time to press it.
    t.duration = o.actionLabel ? 5000 : 2400;
    return std::make_shared<GeToastHandle>(toast(c, message, t));
}

QString DeskGrowthEditorController::text(GvStr key, const QVariantList &args)
{
    return gvStrZh(key, args);
}

// Has three outcomes: true to go on with the local changes, false to drop them, and none when the
// dialog was dismissed or couldn't be shown. Don't fold none into false: dismissing is not the
// same as choosing to drop the work.
QCoro::Task<std::optional<bool>> DeskGrowthEditorController::askResume()
{
    QWidget *c = ctx();
    if (!c)
        co_return std::nullopt;
    QList<GeAction> actions{{QStringLiteral("drop"), QStringLiteral("不用了")},
                            {QStringLiteral("go"), QStringLiteral("接着剪"), true}};
    auto asking = geAsk(c, actions, QStringLiteral("接着上次的剪吗?"),
                        QStringLiteral("上次有改动还没存上服务器,留在了这台电脑上。"));
    const std::optional<QString> key = co_await std::move(asking);
    if (!key)
        co_return std::nullopt;
    co_return *key == u"go";
}

// Here a dismissal and a missing window do count as no, since leaving the template as it is loses
// nothing. The bullet lines come from templateChanges() and describe the document as it is when
// the dialog opens.
QCoro::Task<bool> DeskGrowthEditorController::confirmTemplate(QString templateName)
{
    QWidget *c = ctx();
    if (!c)
        co_return false;
    QList<GeAction> actions{{QStringLiteral("no"), QStringLiteral("取消")},
                            {QStringLiteral("go"), QStringLiteral("换"), true}};
    auto asking = geAsk(c, actions, QString(QStringLiteral("换成「") + GeText::templateLabel(templateName) + u'」'),
                        QString(), templateChanges(templateName));
    const std::optional<QString> key = co_await std::move(asking);
    // An empty optional never equals a string, so a dismissed dialog gives false without a
    // separate check.
    co_return key == u"go";
}

// The answer is the raw key, "skip" or "retry", or none for cancel. The session receives these
// strings, so they are part of the contract and can't be renamed here alone. Retry is the primary
// answer, which makes it the one that Enter chooses.
QCoro::Task<std::optional<QString>> DeskGrowthEditorController::askVoiceFailed(qint64 count)
{
    QWidget *c = ctx();
    if (!c)
        co_return std::nullopt;
    QList<GeAction> actions{{QStringLiteral("skip"), QStringLiteral("不念这几句,继续导出")},
                            {QStringLiteral("retry"), QStringLiteral("重试合成"), true}};
    auto asking = geAsk(c, actions, QString(QStringLiteral("有 ") + QString::number(count) + QStringLiteral(" 句配音没合成好")),
                        QStringLiteral("这几句导出后没有配音。可以再合成一次;或者这几句不念,直接导出。"));
    co_return co_await std::move(asking);
}

// Answers "leave" or "retry", or none to stay. Enter tries to save again, so leaving with unsaved
// changes takes a deliberate click.
QCoro::Task<std::optional<QString>> DeskGrowthEditorController::askLeaveUnsaved()
{
    QWidget *c = ctx();
    if (!c)
        co_return std::nullopt;
    QList<GeAction> actions{{QStringLiteral("leave"), QStringLiteral("仍然离开")},
                            {QStringLiteral("retry"), QStringLiteral("再试一次"), true}};
    auto asking = geAsk(c, actions, QStringLiteral("离开会丢掉最近的改动吗?"),
                        QStringLiteral("没存上服务器。改动先留在这台电脑上,下次打开会问你要不要接着剪。"));
    co_return co_await std::move(asking);
}

// Answers "skip" to export without the AI captions or "write" to make them first; none cancels.
// Enter chooses to write.
QCoro::Task<std::optional<QString>> DeskGrowthEditorController::askAiGate()
{
    QWidget *c = ctx();
    if (!c)
        co_return std::nullopt;
    QList<GeAction> actions{{QStringLiteral("skip"), QStringLiteral("直接导出")},
                            {QStringLiteral("write"), QStringLiteral("先写字幕"), true}};
    auto asking = geAsk(c, actions, QStringLiteral("AI 字幕还没写"),
                        QStringLiteral("你选了「AI 按口吻写」,但还没点「生成字幕」。现在导出,画面上只有日龄、体重这些数据。"));
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> DeskGrowthEditorController::askExportConfirm()
{
    QWidget *c = ctx();
    if (!c)
        co_return std::nullopt;
    auto asking = showGeExportConfirm(c, this);
    co_return co_await std::move(asking);
}

// Fetches the picture for a cover. A video's frame at `ms` comes from the service; a photo is
// downloaded whole and `ms` plays no part. None means that there is nothing to use, such as an
// unknown asset, an unusable address or an empty body, while a failed download throws, so callers
// have to handle both.
QCoro::Task<std::optional<QByteArray>> DeskGrowthEditorController::defaultGrab(std::shared_ptr<const GvFacts> facts,
                                                                               QString asset, qint64 ms)
{
    if (!facts)
        co_return std::nullopt;
    const GrowthSegInfo *info = facts->assetOf(asset);
    if (!info)
        co_return std::nullopt;
    if (info->kind == u"video") {
        if (!m_frameApi)
            co_return std::nullopt;
        auto asking = m_frameApi->frame(catId(), asset, ms);
        co_return co_await std::move(asking);
    }
    // An asset without an address of its own falls back to the preview address that the facts hold
    // for it.
    const QString address = info->url.isEmpty() ? facts->previewUrlOf(asset) : info->url;
    const QUrl url(address);
    // Only a web address: no local file becomes a cover frame that export would upload.
    if (address.isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        co_return std::nullopt;
    // A plain client: no API headers go to the picture's host.
    auto nam = std::make_unique<QNetworkAccessManager>();
    // The reply is a child of the access manager and could be destroyed during the wait, so it is
    // watched through a QPointer and checked again afterwards.
    QPointer<QNetworkReply> reply = nam->get(QNetworkRequest(url));
    co_await replyEnded(reply.data());
    if (!reply)
        co_return std::nullopt;
    // Declared after `nam`, so it is destroyed first. The reply then leaves its parent before the
    // manager goes, and isn't deleted twice.
    std::unique_ptr<QNetworkReply> owned(reply.data());
    if (owned->error() != QNetworkReply::NoError)
        throw StateError(logSafe(owned->errorString()));
    const QByteArray bytes = owned->readAll();
    if (bytes.isEmpty())
        co_return std::nullopt;
    co_return bytes;
}

// One picker serves three purposes, and m_pickMode decides which: choosing the film's clips,
// replacing the selected clip or picking a cover. The mode and the document are read before the
// wait. None means cancelled; otherwise the items keep the order of the picked keys.
QCoro::Task<std::optional<QList<MediaWallItem>>> DeskGrowthEditorController::pickFromWall(QStringList preselected)
{
    QWidget *c = ctx();
    if (!c)
        co_return std::nullopt;
    GvPickerOptions o;
    o.min = 1;
    o.max = maxClips();
    QStringList used;
    switch (m_pickMode) {
    case GePickMode::many:
        // Choosing many starts from the clips already in the film and asks for at least the
        // session's minimum number of segments.
        used = std::move(preselected);
        o.min = int(minSegments());
        break;
    // The picker gets the assets in film order plus the place of the one to be replaced: with
    // clips A, B, C and B selected, `used` lists the three assets and replaceIndex is 1. If no
    // clip is selected, replaceIndex keeps its default.
    case GePickMode::replace: {
        o.single = true;
        const QList<GvClip> &clips = doc().clips;
        for (qsizetype i = 0; i < clips.size(); ++i) {
            used.append(clips.at(i).asset);
            if (sel() && sel()->kind == GeSelKind::clip && sel()->id == clips.at(i).id)
                o.replaceIndex = int(i);
        }
        break;
    }
    // `used` stays empty here, so a cover pick starts with nothing marked as taken from the film.
    case GePickMode::cover:
        o.single = true;
        o.title = QStringLiteral("封面换一张");
        o.sub = QStringLiteral("点一格当封面;片外的只在这次导出里用,不进剪辑");
        o.confirmLabel = QStringLiteral("用这一张");
        break;
    }
    const bool single = o.single;
    auto picking = showGrowthMaterialPicker(c, catId(), catName(), used, o);
    const std::optional<GvPickResult> picked = co_await std::move(picking);
    // Only the answer is read from here on: the editor may have closed meanwhile.
    if (!picked)
        co_return std::nullopt;
    QList<MediaWallItem> items;
    for (const QString &key : picked->keys) {
        MediaWallItem item;
        item.key = key;
        // The kind is read from the key's first letter: a key starting with v is a video, any
        // other a photo.
        item.kind = key.startsWith(u'v') ? QStringLiteral("video") : QStringLiteral("photo");
        // The date comes from the picker's matching entry; a key without one keeps the item's
        // default date.
        for (const GvPicked &p : picked->picked) {
            if (p.key == key) {
                item.date = p.date;
                break;
            }
        }
        item.source = QStringLiteral("record");
        items.append(std::move(item));
        // Keeps a single pick to one item, even if the picker returned more keys.
        if (single)
            break;
    }
    co_return items;
}

void DeskGrowthEditorController::onExportAccepted(const GrowthTask &task)
{
    // The session's own project id wins; the id in the task is used when the session has none yet.
    const std::optional<qint64> project = projectId() ? projectId() : task.projectId;
    // Cat 12 at clock value 5000 gives "12@5000". The same string goes to the task center and to
    // the view opened below, so the two can be matched, and the time keeps two exports of one cat
    // apart.
    const QString origin = QString::number(catId()) + u'@' + QString::number(QDateTime::currentMSecsSinceEpoch());
    GrowthTaskCenter::instance().watch(task, catId(), catName(), origin);
    // The render was taken: its work (new, or this one re-rendered) shows in the works lists.
    if (project)
        RecordChanges::instance().tell(RecordChanges::work, QString::number(*project));
    QJsonObject params{{QStringLiteral("id"), origin},
                       {QStringLiteral("catId"), catId()},
                       {QStringLiteral("name"), catName()}};
    if (project)
        params.insert(QStringLiteral("projectId"), *project);
    goView(QStringLiteral("growthVideo"), params);
}

void DeskGrowthEditorController::leave()
{
    // The flag is set before left() is emitted, so a slot that calls leave() again returns here
    // and the editor doesn't go back twice.
    if (m_left)
        return;
    m_left = true;
    Q_EMIT left();
    goBack();
}

// --- guarded -------------------------------------------------------------------

QCoro::Task<> DeskGrowthEditorController::openExport()
{
    // This and the three overrides below put the read-only check in front of the session's
    // version. A blocked call returns the empty answer of its type: nothing, false for the
    // captions and none for a rerolled line, so callers see it as an action that didn't happen.
    if (blockedReadOnly())
        co_return;
    co_await GvEditSession::openExport();
}

QCoro::Task<> DeskGrowthEditorController::startAiMusic(std::optional<QString> mood)
{
    if (blockedReadOnly())
        co_return;
    co_await GvEditSession::startAiMusic(std::move(mood));
}

QCoro::Task<bool> DeskGrowthEditorController::generateAiCaptions(bool announce)
{
    if (blockedReadOnly())
        co_return false;
    co_return co_await GvEditSession::generateAiCaptions(announce);
}

QCoro::Task<std::optional<QString>> DeskGrowthEditorController::rerollLine(QString textId)
{
    if (blockedReadOnly())
        co_return std::nullopt;
    co_return co_await GvEditSession::rerollLine(std::move(textId));
}

// --- panels --------------------------------------------------------------------

QCoro::Task<> DeskGrowthEditorController::replaceClip()
{
    // The session's replaceClip() has no parameter for the kind of pick, so the mode is passed
    // through the member. Exceptions are swallowed so that the reset below is reached on that path
    // too; otherwise the next pick of many clips would open as a single replacement.
    m_pickMode = GePickMode::replace;
    try {
        co_await GvEditSession::replaceClip();
    } catch (...) {
    }
    m_pickMode = GePickMode::many;
}

QCoro::Task<std::optional<QList<MediaWallItem>>> DeskGrowthEditorController::pickCoverMedia()
{
    m_pickMode = GePickMode::cover;
    std::optional<QList<MediaWallItem>> out;
    // Same pattern as replaceClip(): a failure is treated like a cancel, `out` stays empty and the
    // mode is reset in both cases.
    try {
        auto picking = pickMedia();
        out = co_await std::move(picking);
    } catch (...) {
    }
    m_pickMode = GePickMode::many;
    co_return out;
}

void DeskGrowthEditorController::setTransitionOf(int clipIndex, const std::optional<GvTransition> &transition, bool live)
{
    // The session's setTransition() takes no index and works on the open junction, so the junction
    // has to be set first. It stays open afterwards.
    setOpenJunction(clipIndex);
    setTransition(transition, live);
}

void DeskGrowthEditorController::applyTransitionToAllFrom(int clipIndex)
{
    // The junction opened here is the one whose transition the session then applies to all.
    setOpenJunction(clipIndex);
    applyTransitionToAll();
}

// Lists what a switch to this template would do, for the confirm dialog. It changes nothing
// itself, so its lines must be kept in step with what the session really does on a switch.
QStringList DeskGrowthEditorController::templateChanges(const QString &templateKey) const
{
    const GvDoc &d = doc();
    const GvTemplate now = GvConst::templateOf(d.style.templateName);
    const GvTemplate next = GvConst::templateOf(templateKey);
    QStringList lines;
    // A new style is announced just when the document still has its present template's own pack
    // and the next template brings another. With a pack chosen by hand, the two differ at the
    // first test and the line is left out.
    if (d.style.pack == now.pack && next.pack != d.style.pack)
        lines.append(QString(QStringLiteral("风格换成「") + GeText::pack(next.pack) + u'」'));
    lines.append(QString(QStringLiteral("每段时长按新节奏重排(照片 ") + GeText::secs(next.photoMs) + QStringLiteral(" 秒、视频 ")
                         + GeText::secs(next.videoMs) + QStringLiteral(" 秒),手调过的也会变")));
    lines.append(QStringLiteral("片尾文字换成这个用途的"));
    lines.append(QStringLiteral("字幕不动;换完不满意可以撤销"));
    return lines;
}

// None means that the sticker can be used, which is also the answer for a kind not listed here.
// One weighing is enough for the weight sticker, but the curve needs two points: with a.weights at
// 1, weight passes and curve is refused. Before the facts have loaded, a default availability is
// tested.
std::optional<QString> DeskGrowthEditorController::stickerBlockedReason(const QString &kind) const
{
    GrowthAvailability a;
    if (facts())
        a = facts()->draft.availability;
    if (kind == u"day" && !a.birthday)
        return QStringLiteral("没填生日");
    if (kind == u"weight" && a.weights < 1)
        return QStringLiteral("没有称重记录");
    if (kind == u"curve" && a.weights < 2)
        return QStringLiteral("称重不到两次");
    if (kind == u"chapter" && a.milestones < 1)
        return QStringLiteral("还没标成长节点");
    return std::nullopt;
}

// Builds the line under a clip from the parts that exist, in a fixed order: milestone, age,
// weight, record type, then what the clip takes from its source. An unknown clip id gives an empty
// string; a clip whose asset is unknown still gets its timing.
QString DeskGrowthEditorController::clipSub(const QString &clipId) const
{
    const GvDoc &d = doc();
    const GvClip *clip = nullptr;
    for (const GvClip &c : d.clips)
        if (c.id == clipId)
            clip = &c;
    if (!clip)
        return {};
    const GrowthSegInfo *info = facts() ? facts()->assetOf(clip->asset) : nullptr;
    QStringList parts;
    if (info && info->milestoneLabel && !info->milestoneLabel->isEmpty())
        parts.append(*info->milestoneLabel);
    GrowthSlots slots;
    // The clip's segment is preferred for the age and weight texts; the asset's own slots stand in
    // while the clip has no segment.
    if (const GvSegment *seg = segOf(clipId))
        slots = seg->slots;
    else if (info)
        slots = info->slots;
    if (!slots.dayText.isEmpty())
        parts.append(slots.dayText);
    if (slots.weightText && !slots.weightText->isEmpty())
        parts.append(*slots.weightText);
    if (info && info->record && info->record->type && !info->record->type->isEmpty())
        parts.append(*info->record->type);
    if (clip->isVideo()) {
        // A frozen clip shows one moment of its source, so it has a single time instead of a
        // range.
        if (clip->freeze) {
            parts.append(QString(QStringLiteral("定格在 ") + GeText::mmss(clip->inMs)));
        } else {
            // `dur` is the length in the film, so the stretch taken from the source is dur ×
            // speed. A clip from 2000 ms that plays 3000 ms at speed 2 uses 6000 ms of the source
            // and ends at 8000.
            const qint64 out = clip->inMs + GeText::roundHalfAway(double(clip->dur) * clip->speed);
            parts.append(QString(QStringLiteral("取 ") + GeText::mmss(clip->inMs) + u'–' + GeText::mmss(out)));
        }
        if (clip->speed != 1)
            parts.append(QString(GeText::speed(clip->speed) + u'×'));
    } else {
        parts.append(QString(QStringLiteral("照片 · ") + GeText::secs(clip->dur) + QStringLiteral(" 秒")));
    }
    return parts.join(QStringLiteral(" · "));
}

QString DeskGrowthEditorController::title() const
{
    const QString name = catName().isEmpty() ? QStringLiteral("成长视频") : catName();
    return name + QStringLiteral(" · ") + GeText::templateLabel(doc().style.templateName);
}

// Read-only is tested first because such an account has no draft store either, and the second test
// would hide the reason behind an empty label. An empty label means that there is nothing to say
// about saving.
QString DeskGrowthEditorController::saveLabel() const
{
    if (m_readOnly)
        return QStringLiteral("只读 · 不保存");
    if (!draftStore())
        return {};
    switch (saveStatus()) {
    case GvSaveStatus::saved:
        return QStringLiteral("已保存");
    case GvSaveStatus::saving:
        return QStringLiteral("保存中…");
    case GvSaveStatus::offline:
        return QStringLiteral("没联网,已存在本机");
    case GvSaveStatus::error:
        return QStringLiteral("没存上,已存在本机");
    }
    return {};
}

QString DeskGrowthEditorController::subtitle() const
{
    // The total is in milliseconds and is rounded to whole seconds, halves away from zero: 12500
    // ms and 5 clips give "13 秒 · 5 段". The top bar compares this string with the last one, so an
    // edit that leaves it the same doesn't touch the label.
    QString out = QString::number(GeText::roundHalfAway(double(timeline().total) / 1000)) + QStringLiteral(" 秒 · ")
                  + QString::number(doc().clips.size()) + QStringLiteral(" 段");
    const QString save = saveLabel();
    // Skips the separator along with the label, so the line doesn't end in a loose dot.
    if (!save.isEmpty())
        out += QStringLiteral(" · ") + save;
    return out;
}
