// The edit session's facts: built for a loaded document, extended for new
// media, focal points in batches, refreshes, the failed clip and frame grabs.

#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"

#include <QDebug>

namespace {

void logFacts(const QString &prefix, std::exception_ptr error)
{
    qDebug().noquote() << prefix + gvsession::errorText(error);
}

} // namespace

// Errors of the draft request are not caught here; they travel through loadSteps to load(), which
// turns them into the load error. Focal points are fetched on top, and a failure there is only
// logged.
QCoro::Task<std::shared_ptr<GvFacts>> GvEditSession::factsForDoc(GvDoc d)
{
    const LifeRef l = life();
    GrowthVideoApiService::DraftArgs args;
    args.config = legacyConfigOf(d);
    auto asking = m_deps.api->draft(m_catId, args);
    GrowthDraft draft = co_await std::move(asking);
    alive(l);
    auto facts = std::make_shared<GvFacts>(std::move(draft));
    QStringList keys;
    for (const GvClip &c : d.clips)
        keys.append(c.asset);
    auto fetching = fetchFocal(facts, keys, true);
    co_await std::move(fetching);
    alive(l);
    co_return facts;
}

// Changes `d` directly, before an editor exists, and returns how many clips had no media. The ids
// are collected first because removing while walking the list would upset the loop.
int GvEditSession::dropMissing(GvDoc &d, const GvFacts &facts)
{
    QStringList ids;
    for (const GvClip &c : d.clips)
        if (!facts.hasAsset(c.asset))
            ids.append(c.id);
    for (const QString &id : ids)
        RemoveClip(id).apply(d);
    // RemoveClip leaves the last clip standing, so a single clip without media is cleared by hand,
    // together with the captions. With three clips all missing, two go above and one here, and the
    // result is 3.
    if (d.clips.size() == 1 && !facts.hasAsset(d.clips.first().asset)) {
        d.texts.removeIf([](const GvText &t) { return t.isCaption(); });
        d.clips.clear();
    }
    return int(ids.size());
}

QCoro::Task<> GvEditSession::ensureFacts(QStringList keys)
{
    if (!m_facts)
        co_return;
    const LifeRef l = life();
    // This reference keeps the facts object alive across the awaits, even if m_facts is replaced
    // meanwhile.
    const std::shared_ptr<GvFacts> facts = m_facts;
    QStringList unknown;
    for (const QString &k : keys)
        if (!facts->hasAsset(k) && !unknown.contains(k))
            unknown.append(k);
    if (!unknown.isEmpty()) {
        GrowthConfig config = legacyConfigOf(doc());
        QSet<QString> present;
        for (const GrowthSegCfg &s : config.segments)
            present.insert(s.key);
        // New media is not in the document yet, so each unknown key is added to the request as a
        // segment of its own to have the reply describe it. Keys the config already has are not
        // added twice.
        for (const QString &k : unknown) {
            if (present.contains(k))
                continue;
            present.insert(k);
            GrowthSegCfg s;
            s.key = k;
            s.trimStart = -1;
            s.dur = 0;
            s.speed = 1;
            s.caption.position = QStringLiteral("auto");
            config.segments.append(s);
        }
        try {
            GrowthVideoApiService::DraftArgs args;
            args.config = config;
            args.projectId = m_projectId;
            auto asking = m_deps.api->draft(m_catId, args);
            GrowthDraft draft = co_await std::move(asking);
            if (l->closed)
                co_return;
            // Merged into the existing object rather than replacing it, so others that hold the
            // same facts see the new assets as well.
            facts->merge(std::move(draft));
        } catch (...) {
            // A failed request is logged and the method goes on. Keys that still have no asset are
            // then skipped by fetchFocal.
            if (l->closed)
                co_return;
            logFacts(QStringLiteral("[GrowthEditor] facts: "), std::current_exception());
        }
    }
    auto fetching = fetchFocal(facts, keys, true);
    co_await std::move(fetching);
}

// Asks just for keys that have an asset, no focal point yet and no earlier request. With `wait`
// false the run is started and left to finish by itself.
QCoro::Task<> GvEditSession::fetchFocal(std::shared_ptr<GvFacts> facts, QStringList keys, bool wait)
{
    QStringList kept;
    for (const QString &k : keys) {
        if (kept.contains(k) || facts->focal.contains(k) || m_focalAsked.contains(k) || !facts->hasAsset(k))
            continue;
        kept.append(k);
    }
    if (kept.isEmpty())
        co_return;
    // Marked before the run starts, so a second call during the request does not ask for the same
    // keys. Neither this method nor focalRun takes the mark away again, also not after a failed
    // batch.
    for (const QString &k : kept)
        m_focalAsked.insert(k);
    const LifeRef l = life();
    async::Shared<void> run(focalRun(l, facts, kept));
    if (!wait)
        co_return;
    const auto waiting = [](async::Shared<void> r) -> QCoro::Task<bool> {
        co_await r.wait();
        co_return true;
    };
    // The limit ends the waiting, not the run. After a timeout the caller continues without the
    // points, and focalRun still puts them into the facts when they arrive.
    auto bounding = bounded<bool>(waiting(run), kFocalWaitMs);
    co_await std::move(bounding);
}

QCoro::Task<> GvEditSession::focalRun(LifeRef l, std::shared_ptr<GvFacts> facts, QStringList keys)
{
    // Batches go one after another. A failed one is logged and the loop moves on, so the points of
    // the other batches are still kept.
    for (qsizetype at = 0; at < keys.size(); at += GrowthVideoV2ApiService::kFocalBatch) {
        if (l->closed)
            co_return;
        const QStringList batch = keys.mid(at, GrowthVideoV2ApiService::kFocalBatch);
        try {
            auto asking = m_deps.projectsV2->focal(m_catId, batch);
            const QList<std::pair<QString, GvFocal>> points = co_await std::move(asking);
            if (l->closed)
                co_return;
            for (const auto &[key, point] : points)
                facts->focal.put(key, point);
        } catch (...) {
            if (l->closed)
                co_return;
            logFacts(QStringLiteral("[GrowthEditor] focal: "), std::current_exception());
        }
    }
    // During a first load there is no editor yet, and loadSteps does its own recompute later.
    // After that, new points need a fresh schedule() to take effect.
    if (!l->closed && m_editor)
        schedule();
}

QCoro::Task<> GvEditSession::refreshFacts()
{
    if (!m_facts)
        co_return;
    const LifeRef l = life();
    const std::shared_ptr<GvFacts> facts = m_facts;
    try {
        GrowthVideoApiService::DraftArgs args;
        args.config = legacyConfigOf(doc());
        args.projectId = m_projectId;
        auto asking = m_deps.api->draft(m_catId, args);
        GrowthDraft draft = co_await std::move(asking);
        if (l->closed)
            co_return;
        facts->merge(std::move(draft));
        // Stands inside the try, so a failed refresh leaves the old facts and schedules nothing.
        schedule();
    } catch (...) {
        if (l->closed)
            co_return;
        logFacts(QStringLiteral("[GrowthEditor] refresh: "), std::current_exception());
    }
}

// Takes the first clip that uses the asset; later clips with the same asset are not marked. The
// clip's JSON is stored beside its id as it was at this moment.
std::optional<QString> GvEditSession::markFailed(const QString &asset)
{
    if (!m_editor)
        return std::nullopt;
    for (const GvClip &c : m_editor->doc().clips) {
        if (c.asset != asset)
            continue;
        // Copied because `c` refers into the document, and the calls below are given the id after
        // that.
        const QString id = c.id;
        setFailedClip(id, c.toJson());
        select(GeSel::clip(id));
        seekToClip(id);
        return id;
    }
    return std::nullopt;
}

void GvEditSession::focusAsset(const QString &asset)
{
    if (!m_editor || !m_facts || m_life->closed)
        return;
    if (!markFailed(asset))
        notice(GvStr::segGone);
}

QCoro::Task<std::optional<QByteArray>> GvEditSession::grabFrame(QString asset, qint64 ms)
{
    if (!m_facts)
        co_return std::nullopt;
    // Captures nothing and takes what it needs as parameters, which live in the coroutine's own
    // frame. A grab that outlasts the time limit therefore does not depend on this call's locals.
    const auto grabbing = [](GvSessionHost *host, std::shared_ptr<const GvFacts> facts, QString key,
                             qint64 at) -> QCoro::Task<std::optional<QByteArray>> {
        try {
            auto asking = host->defaultGrab(std::move(facts), std::move(key), at);
            co_return co_await std::move(asking);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("[GrowthEditor] grab: ") +
                                      gvsession::errorText(std::current_exception());
            co_return std::nullopt;
        }
    };
    auto bounding = bounded<std::optional<QByteArray>>(grabbing(m_host, m_facts, asset, ms), kGrabWaitMs);
    const std::optional<std::optional<QByteArray>> got = co_await std::move(bounding);
    // The outer optional tells whether the grab ended in time, the inner one whether it gave a
    // frame. A timeout, a failure and a host without a frame all reach the caller as no value.
    if (!got) {
        qDebug().noquote() << QStringLiteral("[GrowthEditor] grab: timed out");
        co_return std::nullopt;
    }
    co_return std::optional<QByteArray>(*got);
}
