// How an edit session comes to life: the document from a server draft, a
// project or a fresh proposal; facts, editor, autosave, media and player; the
// notices about clips that had to go; the offer to resume a local copy; and
// the one-tap first draft.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/edit/gv_limits.h"
#include "shared/core/gv4/gv_migrate.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"

#include <QDebug>
#include <QTimer>
#include <qcoro/qcorotimer.h>

void GvEditSession::reload()
{
    // One load at a time: load() raises the flag before its first suspension, so a second call
    // returns here.
    if (m_loading || m_life->closed)
        return;
    async::detach(load());
}

// Wraps loadSteps and decides what an error means. On success loadSteps itself ends the loading
// state, part of the way through, so that the editor can be shown before the resume question is
// answered.
QCoro::Task<> GvEditSession::load()
{
    const LifeRef l = life();
    setLoading(true);
    if (m_loadError) {
        m_loadError.reset();
        Q_EMIT loadErrorChanged();
    }
    try {
        auto loading = loadSteps(l);
        // The session was closed during the load, so this ends without an error and without
        // touching members or sending signals.
        co_await std::move(loading);
    } catch (const GvSessionClosed &) {
        co_return;
    } catch (...) {
        if (l->closed)
            co_return;
        const QString text = gvsession::errorText(std::current_exception());
        qDebug().noquote() << QStringLiteral("[GrowthEditor] load: ") + text + u'\n';
        m_loadError = text;
        Q_EMIT loadErrorChanged();
        // The draft step and the loading flag are both cleared on failure; with the flag still up,
        // reload() would refuse to try again.
        setDraftStep(std::nullopt);
        setLoading(false);
    }
}

// The document comes from a server draft, a project or a new proposal, in that order of
// preference. It is then trimmed to the limits and to the media that exists, and after that the
// editor, autosave, media and notices are set up. Errors are left to load().
QCoro::Task<> GvEditSession::loadSteps(LifeRef l)
{
    GvDoc d;
    std::optional<GvDoc> saved;
    std::shared_ptr<GvFacts> facts;
    int missing = 0;
    GvLimitCut cut;
    bool fresh = false;
    bool haveDoc = false;
    if (m_draftId) {
        auto fetching = m_deps.draftsV2->draft(*m_draftId);
        const GvDraftFull full = co_await std::move(fetching);
        alive(l);
        m_draftId = full.draftId;
        // A project id given from outside is kept; the draft's own fills in when there was none.
        if (!m_projectId)
            m_projectId = full.projectId;
        d = GvDoc::fromJson(ojson::deepCopy(full.doc).toMap());
        // Parsed a second time on purpose. `d` is cut to the limits and loses clips below, while
        // `saved` stays as the server has it and is handed to the draft store in that form.
        saved = GvDoc::fromJson(ojson::deepCopy(full.doc).toMap());
        cut = gvKeepWithinLimits(d);
        haveDoc = true;
    } else if (m_projectId) {
        std::optional<ojson::Map> projectDoc;
        try {
            auto fetching = m_deps.projectsV2->projectDoc(*m_projectId);
            projectDoc = co_await std::move(fetching);
        } catch (...) {
            if (l->closed)
                co_return;
            // Not fatal: `haveDoc` stays false, and the document is then built from the project's
            // draft in the branch further down.
            qDebug().noquote() << QStringLiteral("[GrowthEditor] projectDoc: ") +
                                      gvsession::errorText(std::current_exception());
        }
        alive(l);
        if (projectDoc) {
            d = GvDoc::fromJson(*projectDoc);
            cut = gvKeepWithinLimits(d);
            haveDoc = true;
        }
    } else {
        fresh = true;
    }
    if (haveDoc) {
        auto building = factsForDoc(d);
        facts = co_await std::move(building);
        alive(l);
        // Needs the facts, since a clip counts as missing when they hold no asset for it.
        missing = dropMissing(d, *facts);
    } else {
        GrowthVideoApiService::DraftArgs args;
        if (fresh) {
            args.keys = m_startKeys.value_or(QStringList());
            args.templateName = m_startTemplate;
        } else {
            args.projectId = m_projectId;
        }
        auto asking = m_deps.api->draft(m_catId, args);
        GrowthDraft draft = co_await std::move(asking);
        alive(l);
        facts = std::make_shared<GvFacts>(draft);
        QStringList keys;
        for (const GrowthSegInfo &s : draft.segments)
            keys.append(s.key);
        auto focal = fetchFocal(facts, keys, true);
        co_await std::move(focal);
        alive(l);
        // Comes after the bounded focal wait, so the facts passed in hold whatever points arrived
        // in time.
        d = GvMigrate::fromDraft(draft, *facts);
        cut = gvKeepWithinLimits(d);
        // Here the server names the missing media itself, so its list is counted and dropMissing
        // is not needed.
        missing = int(draft.missing.size());
        // Start choices apply to a new proposal alone; a project or a saved draft keeps its own
        // settings.
        if (fresh)
            applyStartChoices(d, *facts);
    }

    if (m_catName.isEmpty())
        m_catName = facts->draft.catName;
    int parentDropped = 0;
    if (!m_dropKeys.isEmpty()) {
        QStringList ids;
        for (const GvClip &c : d.clips)
            if (m_dropKeys.contains(c.asset))
                ids.append(c.id);
        const qsizetype before = d.clips.size();
        for (const QString &id : ids)
            RemoveClip(id).apply(d);
        // Measured on the document because RemoveClip may leave the last clip in place: if both of
        // two clips are to go, this gives 1. The keys are cleared afterwards so that a reload does
        // not drop them again.
        parentDropped = int(before - d.clips.size());
        m_dropKeys.clear();
    }
    m_facts = facts;
    seedVoiceCache(d);
    // The facts and the voice cache are in place before the editor exists, so a change reported to
    // the listener finds both.
    m_editor = std::make_unique<GvEditor>(d);
    m_changeSub = m_editor->addListener([this](const GvChange &c) { onChange(c); });
    if (m_deps.draftStoreOf) {
        m_draftStore = m_deps.draftStoreOf(m_catId, m_draftId, m_projectId, saved,
                                           [this](const GvDoc &doc) { return draftMeta(doc); });
        if (m_draftStore) {
            // The status is read once by hand because the connection below reports later changes,
            // not the one the store already has.
            m_saveStatus = m_draftStore->status();
            Q_EMIT saveStatusChanged();
            connect(m_draftStore.get(), &GvDraftStore::statusChanged, this, [this](GvSaveStatus s) {
                m_saveStatus = s;
                Q_EMIT saveStatusChanged();
            });
        }
    }
    m_mediaCache = m_deps.mediaCache ? m_deps.mediaCache() : std::make_unique<GvMediaCache>();
    m_media = std::make_unique<GvFactsMediaSource>(m_facts, m_mediaCache.get(), m_deps.images);
    {
        // The pointers are plain, so the life is asked after the await and before `media` is used.
        // A cache that cannot be opened just means that no videos are fetched ahead.
        const auto opening = [](GvMediaCache *cache, GvFactsMediaSource *media, LifeRef life,
                                QStringList keys) -> QCoro::Task<> {
            try {
                co_await cache->open();
            } catch (...) {
                co_return;
            }
            if (!life->closed)
                media->prefetchVideos(keys);
        };
        async::detach(opening(m_mediaCache.get(), m_media.get(), l, m_facts->assetKeys()));
    }
    // Runs before loading is declared over, so whoever reacts to that finds the computed state
    // ready.
    recompute();
    setLoading(false);

    const QString pack = m_editor->doc().style.pack;
    // Fonts are fetched in the background and not waited for; the editor opens without them.
    if (!GvFonts::isReady(GvFonts::requiredForPack(pack)))
        async::detach(GvFonts::ensureForPack(pack));
    // Keys already asked for during the load are filtered out in fetchFocal, so this covers what
    // is left, again without waiting.
    async::detach(fetchFocal(m_facts, m_facts->assetKeys(), false));

    // The exchange empties m_focusKey, so a later reload does not jump to the clip again. Marking
    // the clip happens whatever notice is chosen below.
    const std::optional<QString> focus = std::exchange(m_focusKey, std::nullopt);
    const bool focusFound = focus && markFailed(*focus);
    // At most one notice is shown, the most important first. If one clip was dropped for the
    // parent and two were missing, just the first of these is told.
    if (cut.any())
        noticeCut(cut, m_editor->doc());
    else if (focus && !focusFound)
        notice(GvStr::segGone);
    else if (parentDropped > 0)
        notice(GvStr::parentDropped, {parentDropped});
    else if (missing > 0)
        notice(GvStr::missingDropped, {missing});

    auto offering = offerResume();
    const bool resumed = co_await std::move(offering);
    alive(l);
    // The one-tap draft runs when it was asked for and no local copy was resumed, because a
    // resumed document is the user's own work. The flag is cleared on both paths, so a reload does
    // not start it again.
    if (!m_autoAi || resumed) {
        m_autoAi = false;
        setDraftStep(std::nullopt);
        kickVoice(0);
    } else {
        m_autoAi = false;
        auto running = runOneTap();
        co_await std::move(running);
    }
}

void GvEditSession::noticeCut(const GvLimitCut &cut, const GvDoc &kept)
{
    qDebug().noquote() << QStringLiteral("[GrowthEditor] over the limits: %1 clips, %2 dropped%3")
                              .arg(cut.clipsBefore)
                              .arg(cut.clipsDropped)
                              .arg(cut.lastShortened ? QStringLiteral(", the last shortened") : QString());
    // The log carries the details of the cut, while the notice gives the number of clips that were
    // kept.
    notice(GvStr::overLimitCut, {qint64(kept.clips.size())});
}

void GvEditSession::applyStartChoices(GvDoc &d, const GvFacts &facts)
{
    static const QStringList sources{QStringLiteral("auto"), QStringLiteral("record"), QStringLiteral("ai"),
                                     QStringLiteral("cat_pov")};
    // A source outside the list is ignored and the proposal keeps its own.
    if (m_startCaptionSource && sources.contains(*m_startCaptionSource))
        d.captionSource = *m_startCaptionSource;
    if (m_startPersona) {
        m_persona = m_startPersona;
        Q_EMIT personaChanged();
    }
    if (m_startVoice) {
        d.voice.on = m_startVoice->on();
        d.voice.voice = m_startVoice->voice;
        // Speeds beyond the range are pulled to its ends: 5 becomes 2 and -7 becomes -2.
        d.voice.speed = std::clamp<qint64>(m_startVoice->speed, -2, 2);
    }
    if (m_startMusicId) {
        // A negative id means no music, with the clips' own sound kept. An id the facts do not
        // know changes nothing, so the proposed music stays.
        if (*m_startMusicId < 0) {
            d.music.reset();
            d.keepOriginal = true;
        } else if (const auto m = facts.musicById(*m_startMusicId)) {
            d.music = GvMigrate::musicOf(*m);
        }
    }
    // Used once: after this a reload starts from the plain proposal and does not apply the choices
    // again.
    m_startCaptionSource.reset();
    m_startPersona.reset();
    m_startVoice.reset();
    m_startMusicId.reset();
}

GvDraftMetaOf GvEditSession::draftMeta(const GvDoc &d) const
{
    GvDraftMetaOf meta;
    const QString &tpl = d.style.templateName;
    // A template name other than "home" or "sale" gets the diary label.
    const GvStr label = tpl == u"home" ? GvStr::tplHome : tpl == u"sale" ? GvStr::tplSale : GvStr::tplDiary;
    meta.title = gvStrZh(GvStr::editorTitle, {m_catName, gvStrZh(label)});
    if (!m_facts)
        return meta;
    // The cover's asset goes first, then the first clip's. With neither the key is empty, and the
    // thumbnail is set just when the facts find something for it.
    QString asset;
    if (d.cover && d.cover->asset)
        asset = *d.cover->asset;
    else if (!d.clips.isEmpty())
        asset = d.clips.first().asset;
    if (const GrowthSegInfo *info = m_facts->assetOf(asset)) {
        const QString thumb = info->thumbUrl.isEmpty() ? info->url : info->thumbUrl;
        // An address that does not begin with "http" is left out of the metadata.
        if (thumb.startsWith(u"http"))
            meta.thumbUrl = thumb;
    }
    try {
        meta.durationMs = GvCompiler::timing(d, *m_facts).total;
    } catch (...) {
        // The timing can throw, and a draft's metadata should not fail for that, so the length is
        // given as 0.
        meta.durationMs = 0;
    }
    return meta;
}

// Returns true when a local copy has replaced the document, which tells loadSteps to leave out the
// one-tap draft. The current local copy is offered first, then those set aside earlier.
QCoro::Task<bool> GvEditSession::offerResume()
{
    if (!m_draftStore || !m_editor)
        co_return false;
    const LifeRef l = life();
    GvDraftStore *store = m_draftStore.get();

    // Continues from `local`: facts for its media first, then it replaces the document.
    const auto resume = [this, l](GvDoc local) -> QCoro::Task<bool> {
        // A copy in another language needs facts asked for with its own config. If that request
        // fails, the resume goes on with the facts at hand.
        if (local.style.language != m_editor->doc().style.language && m_facts) {
            try {
                GrowthVideoApiService::DraftArgs args;
                args.config = legacyConfigOf(local);
                args.projectId = m_projectId;
                auto asking = m_deps.api->draft(m_catId, args);
                GrowthDraft draft = co_await std::move(asking);
                if (l->closed)
                    co_return false;
                m_facts->merge(std::move(draft));
            } catch (...) {
                if (l->closed)
                    co_return false;
                qDebug().noquote() << QStringLiteral("[GrowthEditor] resume facts: ") +
                                          gvsession::errorText(std::current_exception());
            }
        }
        if (l->closed)
            co_return false;
        const GvLimitCut cut = gvKeepWithinLimits(local);
        QStringList keys;
        for (const GvClip &c : local.clips)
            keys.append(c.asset);
        // Waits for the facts before replaceDoc, so that clips the loaded document did not have
        // find their assets when the new one is compiled.
        auto ensuring = ensureFacts(keys);
        co_await std::move(ensuring);
        if (l->closed || !m_editor)
            co_return false;
        seedVoiceCache(local);
        m_editor->replaceDoc(local);
        if (cut.any())
            noticeCut(cut, m_editor->doc());
        // Hands the resumed and possibly shortened document to the autosave explicitly, so the
        // store works from this version.
        if (m_draftStore)
            m_draftStore->onChanged(effectiveOf(m_editor->doc()));
        setDraftStep(std::nullopt);
        co_return true;
    };

    std::optional<GvDoc> local;
    try {
        auto reading = store->localDraft();
        local = co_await std::move(reading);
    } catch (...) {
        local.reset();
    }
    if (l->closed)
        co_return false;
    // Compared by content: a copy equal to the loaded document brings up no question.
    if (local && !gvJsonEquals(local->toJson(), m_editor->doc().toJson())) {
        std::optional<bool> answer;
        try {
            auto asking = m_host->askResume();
            answer = co_await std::move(asking);
        } catch (...) {
        }
        if (l->closed)
            co_return false;
        if (!answer) {
            // Dismissed: the copy goes aside, where this session's writes never reach it.
            try {
                auto keeping = store->keepLocalAside();
                co_await std::move(keeping);
            } catch (...) {
            }
            // Dismissing this question ends the offer; the older copies are not asked about in the
            // same load.
            co_return false;
        }
        if (*answer) {
            auto resuming = resume(*local);
            co_return co_await std::move(resuming);
        }
        // The answer was to drop the copy. A failure to clear it is ignored, and the copies set
        // aside earlier are offered next.
        try {
            auto clearing = store->clearLocal();
            co_await std::move(clearing);
        } catch (...) {
        }
        if (l->closed)
            co_return false;
    }

    // Copies set aside by earlier dismissals, newest first.
    QList<GvKeptDraft> kept;
    try {
        auto listing = store->keptDrafts();
        kept = co_await std::move(listing);
    } catch (...) {
    }
    for (const GvKeptDraft &k : kept) {
        if (l->closed || !m_editor)
            co_return false;
        // Passed over without a question and left in the store.
        if (gvJsonEquals(k.doc.toJson(), m_editor->doc().toJson()))
            continue;
        std::optional<bool> answer;
        try {
            auto asking = m_host->askResume();
            answer = co_await std::move(asking);
        } catch (...) {
        }
        if (l->closed)
            co_return false;
        // Unlike the question above, a dismissal here moves on to the next copy and keeps this one
        // for a later session.
        if (!answer)
            continue;
        // Both yes and no remove the stored copy. Resuming still works because `k.doc` is already
        // in memory.
        try {
            auto dropping = store->dropKept(k.key);
            co_await std::move(dropping);
        } catch (...) {
        }
        if (l->closed)
            co_return false;
        if (*answer) {
            auto resuming = resume(k.doc);
            co_return co_await std::move(resuming);
        }
    }
    co_return false;
}

// Goes through captions, voice and music one after another, with the step shown to the user. A
// failed caption run raises a flag and does not stop the rest, so the user still ends up with a
// draft.
QCoro::Task<> GvEditSession::runOneTap()
{
    const LifeRef l = life();
    setDraftStep(GeDraftStep::caption);
    m_draftCaptionFailed = false;
    Q_EMIT draftCaptionFailedChanged();
    const GvDoc &d = doc();
    const bool aiSource = d.captionSource == u"ai" || d.captionSource == u"cat_pov";
    // Captions are written when the source is "ai" or "cat_pov" and some are still pending; with
    // another source this step passes at once.
    if (aiSource && aiPending()) {
        bool ok = false;
        try {
            auto writing = generateAiCaptions(false);
            ok = co_await std::move(writing);
        } catch (...) {
        }
        if (l->closed)
            co_return;
        if (!ok) {
            m_draftCaptionFailed = true;
            Q_EMIT draftCaptionFailedChanged();
        }
    }
    setDraftStep(GeDraftStep::voice);
    // Read from the editor again, because `d` was taken before the awaits and the voice may have
    // been switched off since.
    if (m_editor && m_editor->doc().voice.on) {
        auto synthesizing = synthVoiceNow();
        co_await std::move(synthesizing);
        if (l->closed)
            co_return;
    }
    setDraftStep(GeDraftStep::music);
    {
        // The music step has no work to wait for here, so a timer holds it on view for
        // kOneTapPauseMs. The promise is shared with the timer's callback, which finishes it and
        // lets the coroutine continue.
        const std::shared_ptr<GvOneShot> pause(makeTimer());
        auto promise = std::make_shared<QPromise<void>>();
        QFuture<void> paused = promise->future();
        promise->start();
        pause->start(kOneTapPauseMs, [promise] { promise->finish(); });
        co_await paused;
    }
    if (l->closed)
        co_return;
    setDraftStep(std::nullopt);
    // Skipping does not stop the steps above; it just keeps the film from starting to play by
    // itself at the end.
    if (!m_draftSkipped && m_player)
        m_player->play();
}

void GvEditSession::skipDrafting()
{
    // The flag is set before the step is passed on again unchanged, so code run by setDraftStep
    // already sees the skip.
    m_draftSkipped = true;
    setDraftStep(m_draftStep);
}
