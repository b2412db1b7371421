/*
 * Loads a project's stored document, checks it against the film limits, optionally removes one
 * asset's clips, then compiles, plans and exports the result. The same edited document feeds the
 * facts request, the timeline, the layer plan and the job, so the removal must come before all of
 * them.
 */
#include "shared/core/gv4/export/gv_rerender.h"

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/edit/gv_limits.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"

QCoro::Task<std::optional<GvExportResult>> GvRerender::run(qint64 catId, qint64 projectId,
                                                            std::optional<QString> dropAsset, QString engine,
                                                            int minClips)
{
    QCoro::Task<std::optional<ojson::Map>> fetching = m_api->projectDoc(projectId);
    const std::optional<ojson::Map> stored = co_await std::move(fetching);
    if (!stored)
        co_return std::nullopt;
    GvDoc doc = GvDoc::fromJson(*stored);
    {
        // The limits are applied to a copy, so doc stays as stored. The check precedes the
        // removal, so an oversized project is refused even if dropping the asset would shorten it
        // enough.
        GvDoc within = doc;
        if (gvKeepWithinLimits(within).any())
            throw GvRerenderOverLimits();
    }
    if (dropAsset) {
        // Ids are gathered first because removing a clip changes the list being walked.
        QStringList ids;
        for (const GvClip &c : doc.clips)
            if (c.asset == *dropAsset)
                ids.append(c.id);
        for (const QString &id : ids)
            RemoveClip(id).apply(doc);
        // The outcome is checked, not assumed: the run ends if a clip of the asset remains or
        // fewer than minClips are left.
        bool stillUsed = false;
        for (const GvClip &c : doc.clips)
            stillUsed = stillUsed || c.asset == *dropAsset;
        if (stillUsed || doc.clips.size() < minClips)
            throw GvRerenderTooFew();
    }
    // Each asset is requested once, in order of first use.
    QStringList keys;
    for (const GvClip &c : doc.clips)
        if (!keys.contains(c.asset))
            keys.append(c.asset);
    QCoro::Task<GrowthDraft> loading = m_facts(catId, keys, doc.style.language);
    const GvFacts facts(co_await std::move(loading));
    const GvTimeline timeline = GvCompiler::compile(doc, facts, engine);
    const GvLayerPlan plan = GvFonts::stamp(GvOverlayPlanner::plan(timeline, doc, facts));
    GvExporter::Job job;
    job.catId = catId;
    job.doc = doc;
    job.facts = facts;
    job.plan = plan;
    job.projectId = projectId;
    job.timeline = timeline;
    QCoro::Task<GvExportResult> exporting = m_exporter->exportVideo(job);
    co_return co_await std::move(exporting);
}
