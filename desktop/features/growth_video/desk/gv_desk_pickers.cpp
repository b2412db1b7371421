// The desk's own methods around its dialogs and the re-render: editing one
// segment in the segment dialog, swapping a segment's material through the
// material picker, and rendering a growth-editor work again from its stored
// document.

#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_desk_rerender.h"
#include "desktop/features/growth_video/desk/gv_material_picker.h"
#include "desktop/features/growth_video/desk/gv_music_picker.h"
#include "desktop/features/growth_video/desk/gv_segment_dialog.h"
#include "desktop/features/growth_video/editor/ge_desk_services.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/export/gv_rerender.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/domain/growth/gv_export_records.h"

#include <QPointer>

namespace {

// Coroutine methods that suspend on a dialog or a re-render and then apply the answer to the
// shared m_editor state. Each takes a QPointer to the desk before it waits and checks it
// afterwards, because the desk can be destroyed in between. Re-renders go through _rerenderV2,
// whose bool tells the caller whether to stop or to fall back to the plain generation. It runs on
// a GvRerenderTool, which is the live one below unless rerenderTools() holds a factory.
class LiveRerenderTool final : public GvRerenderTool {
public:
    LiveRerenderTool() : m_services(GeDeskServices::current())
    {
        // A plain pointer is enough for the callback: it is kept by m_rerender, which this object
        // destroys before m_services.
        GrowthVideoApiService *growth = &m_services->growth();
        m_rerender = std::make_unique<GvRerender>(
            &m_services->v2(), &m_services->exporter(),
            [growth](qint64 catId, QStringList keys, QString language) -> QCoro::Task<GrowthDraft> {
                // Settings only: the defaults in that caption language, one plain segment per key.
                GrowthConfig config;
                config.language = language;
                for (const QString &key : keys) {
                    GrowthSegCfg seg;
                    seg.key = key;
                    seg.trimStart = -1;
                    seg.dur = 0;
                    seg.speed = 1;
                    config.segments.append(seg);
                }
                GrowthVideoApiService::DraftArgs args;
                args.config = config;
                auto asking = growth->draft(catId, args);
                co_return co_await std::move(asking);
            });
    }
    QCoro::Task<QString> engine() override
    {
        auto asking = m_services->growth().ttsVoices();
        const std::optional<GrowthVoiceList> voices = co_await std::move(asking);
        co_return voices ? voices->engine : QStringLiteral("tencent");
    }
    QCoro::Task<std::optional<GvExportResult>> run(qint64 catId, qint64 projectId, std::optional<QString> dropAsset,
                                                   QString engine, int minClips) override
    {
        auto running = m_rerender->run(catId, projectId, dropAsset, engine, minClips);
        co_return co_await std::move(running);
    }

private:
    // Must stay declared before m_rerender: members are destroyed in reverse order, and m_rerender
    // holds pointers into these services.
    std::unique_ptr<GeDeskServices> m_services;
    std::unique_ptr<GvRerender> m_rerender;
};

} // namespace

std::unique_ptr<GvRerenderTool> gvLiveRerenderTool()
{
    return std::make_unique<LiveRerenderTool>();
}

std::function<std::unique_ptr<GvRerenderTool>()> &GrowthVideoDesk::rerenderTools()
{
    // One factory shared by all desks, empty at first. The caller assigns through the returned
    // reference, and the assignment stays until it is replaced.
    static std::function<std::unique_ptr<GvRerenderTool>()> tools;
    return tools;
}

QCoro::Task<> GrowthVideoDesk::openSegmentDialog(int index)
{
    if (index < 0 || index >= m_editor.config.segments.size())
        co_return;
    QPointer<GrowthVideoDesk> self(this);
    // The preview moves to the segment before the dialog opens and stays there even when the
    // dialog returns no patch.
    if (m_previewed != index) {
        m_previewed = index;
        redraw();
    }
    // Stays empty without an AI session or without a rerollCaption callback.
    GvReroll reroll;
    if (m_editor.aiSession && rerollCaption)
        reroll = rerollCaption;
    auto showing = showGrowthSegmentDialog(this, m_editor, index, reroll);
    const std::optional<GvSegPatch> patch = co_await std::move(showing);
    if (!self || !patch || patch->empty())
        co_return;
    // The arrangement can change while the dialog is open, so the patch may no longer find its
    // segment; then nothing is redrawn or saved.
    if (m_editor.applySegmentPatch(*patch)) {
        redraw();
        _saveSession();
    } else {
        toast(this, QStringLiteral("这一段已经不在编排里了(素材可能被删除)"), {.error = true});
    }
}

// The segment is identified by key because its index can shift while the picker is open. If it
// starts at index 1 and the first segment is removed meanwhile, the second lookup gives 0 and the
// replacement goes there.
QCoro::Task<> GrowthVideoDesk::openSwapPicker(QString key)
{
    const qsizetype index = m_editor.indexOfKey(key);
    if (index < 0)
        co_return;
    QPointer<GrowthVideoDesk> self(this);
    // The stage changes before the picker opens, so the desk stays on the arrangement even when
    // nothing is picked.
    m_stage = GvStage::compose;
    m_previewed = index;
    redraw();
    QStringList used;
    for (const GrowthSegCfg &s : m_editor.config.segments)
        used.append(s.key);
    GvPickerOptions options;
    options.single = true;
    options.replaceIndex = int(index);
    auto picking = showGrowthMaterialPicker(this, m_params.catId, m_catName, used, options);
    const std::optional<GvPickResult> pick = co_await std::move(picking);
    if (!self || !pick || pick->keys.isEmpty())
        co_return;
    const qsizetype now = m_editor.indexOfKey(key);
    if (now < 0) {
        toast(this, QStringLiteral("这一段已经不在编排里了"), {.error = true});
        co_return;
    }
    m_editor.replaceAt(now, pick->keys.first());
    redraw();
    async::Shared<void> refreshing = refresh();
    co_await refreshing.wait();
}

QCoro::Task<> GrowthVideoDesk::openMaterialsPicker()
{
    QPointer<GrowthVideoDesk> self(this);
    QStringList used;
    for (const GrowthSegCfg &s : m_editor.config.segments)
        used.append(s.key);
    GvPickerOptions options;
    options.min = int(m_editor.minSegments());
    options.max = int(m_editor.maxSegments());
    auto picking = showGrowthMaterialPicker(this, m_params.catId, m_catName, used, options);
    const std::optional<GvPickResult> pick = co_await std::move(picking);
    // Unlike the swap, an empty list of keys is not dropped here but handed to applyPicked.
    if (!self || !pick)
        co_return;
    applyPicked(pick->keys, pick->picked);
}

QCoro::Task<> GrowthVideoDesk::openMusicPicker()
{
    if (!m_editor.draft)
        co_return;
    QPointer<GrowthVideoDesk> self(this);
    // A copy of the list, since the draft can be replaced while the picker is open.
    const QList<GrowthMusic> tracks = m_editor.draft->music;
    // The purpose template of the settings (a template switched since opening included), not the
    // view's "template" parameter, which only seeded the first draft.
    auto picking = showGrowthMusicPicker(this, m_editor.config.audio.musicId, tracks, m_editor.config.templateName,
                                         m_editor.estSeconds());
    const std::optional<GvMusicChoice> choice = co_await std::move(picking);
    if (!self || !choice)
        co_return;
    applyMusic(choice->musicId);
}

QCoro::Task<> GrowthVideoDesk::_regenerate()
{
    QPointer<GrowthVideoDesk> self(this);
    // No asset to drop, so the stored document is rendered with all its segments.
    const bool handled = co_await _rerenderV2(std::nullopt);
    if (handled || !self)
        co_return;
    co_await generate();
}

// True means the request is dealt with, which includes refusals, failures and a desk that is gone.
// False means there is no hand-off work with a project, or the tool returned nothing, and the
// caller goes on to the plain generation.
QCoro::Task<bool> GrowthVideoDesk::_rerenderV2(std::optional<QString> dropAsset)
{
    if (!handoff() || !m_projectId)
        co_return false;
    // A second request during a run counts as handled; false here would start a plain generation
    // beside it.
    if (m_rerendering)
        co_return true;
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return true;
    }
    std::unique_ptr<GvRerenderTool> tool = rerenderTools() ? rerenderTools()() : gvLiveRerenderTool();
    QPointer<GrowthVideoDesk> self(this);
    m_rerendering = true;
    redraw();
    // Both ids are copied up front because the desk's members can change during the waits.
    const qint64 catId = m_params.catId;
    const qint64 projectId = *m_projectId;
    // Dropping a segment must leave at least 3: taking one from a work of three leaves 2, which
    // ends in the too-few branch below.
    const int minClips = dropAsset ? 3 : 1;
    std::optional<QString> failure;
    bool tooFew = false;
    try {
        auto asking = tool->engine();
        const QString engine = co_await std::move(asking);
        if (!self)
            co_return true;
        auto running = tool->run(catId, projectId, dropAsset, engine, minClips);
        const std::optional<GvExportResult> out = co_await std::move(running);
        if (!self)
            co_return true;
        // The flag is cleared before returning, otherwise the buttons would stay busy and the next
        // call would stop at the m_rerendering check.
        if (!out) {
            m_rerendering = false;
            redraw();
            co_return false;
        }
        const GrowthGenerateResult &reply = out->result;
        // A reply that is ok but carries no task is refused too, as there would be nothing to
        // watch.
        if (!reply.ok || !reply.task) {
            _refused(reply);
        } else {
            m_task = *reply.task;
            m_stage = GvStage::generating;
            // Forgets the segment that failed last time, so a later failure card does not point at
            // it.
            m_editor.focusKey.reset();
            m_rerendering = false;
            redraw();
            _watch(*reply.task);
            _startTicker();
            _saveSession();
            _tellWork();
            async::detach(_loadWorks());
        }
    } catch (const GvRerenderTooFew &) {
        tooFew = true;
    } catch (const GvRerenderOverLimits &e) {
        failure = e.message();
    } catch (const GvRenderRejected &e) {
        failure = e.message();
    } catch (...) {
        failure = QStringLiteral("这次没生成出来,稍后再试");
    }
    // An exception can also arrive after the desk is gone, so the check is repeated before any
    // member is touched.
    if (!self)
        co_return true;
    m_rerendering = false;
    redraw();
    // Handled after the flag is cleared and the desk redrawn. The editor opens on the segment that
    // was to be dropped, which is still in the work.
    if (tooFew) {
        toast(this, QStringLiteral("去掉之后不够 3 段了,进剪辑器换一段"));
        _openEditor(dropAsset);
    } else if (failure) {
        toast(this, *failure, {.error = true});
    }
    co_return true;
}
