/*
 * Carries an edit from the caller to the preview and the saved draft. Operations enter the editor
 * through apply() or live(); a change that reaches onChange() queues one recompute() and, once no
 * live edit is running, goes to the autosave and the voice work. recompute() compiles the
 * document, completed with cached voice lines, into timeline, plan and model, then updates the
 * player and raises the revision last. Operations that arrive through applyAsync() during a live
 * edit wait in m_deferred until it ends. The asynchronous steps share one life flag, which close()
 * sets before it takes anything down.
 */
#include "shared/core/gv4/session/gv_edit_session.h"

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"

#include <QDebug>
#include <QJsonArray>
#include <algorithm>

QString gvsession::errorText(std::exception_ptr error)
{
    // Rethrowing makes the type behind the pointer visible to the handlers, so `error` must not be
    // null. The application's own types are caught before std::exception, so their text() is used
    // even where they derive from it.
    try {
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.text();
    } catch (const GvFontsNotReady &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

namespace {

std::optional<qint64> integerOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // Parsing the text form accepts a number as well as a text: 12 and " 12 " both give 12, while
    // "12.5", "abc" and an empty text give none.
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> textOf(const QVariant &v)
{
    // Only an invalid or null value gives none; an empty text remains a value of its own.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// A list argument is a list only: QVariant turns a text into the list of its characters.
std::optional<QVariantList> listOf(const QVariant &v)
{
    const QMetaType t = v.metaType();
    if (t == QMetaType::fromType<QVariantList>() || t == QMetaType::fromType<QStringList>() ||
        t == QMetaType::fromType<QJsonArray>())
        return v.toList();
    return std::nullopt;
}

} // namespace

GvEditSession::GvEditSession(GvSessionHost *host, GvEditSessionDeps deps, QVariantMap args, QObject *parent)
    : QObject(parent), m_host(host), m_deps(std::move(deps)), m_args(std::move(args))
{
    m_voices.voices = GrowthVoiceList::builtIn();
}

GvEditSession::~GvEditSession()
{
    // A session deleted without an explicit close() is closed here, so steps still waiting find
    // the life flag set.
    close();
}

void GvEditSession::start()
{
    if (m_started || m_life->closed)
        return;
    m_started = true;
    onInit();
}

bool GvEditSession::isClosed() const
{
    return m_life->closed;
}

void GvEditSession::alive(const LifeRef &life)
{
    // Static and given the life itself, because the session may already be deleted when a waiting
    // step resumes.
    if (life->closed)
        throw GvSessionClosed();
}

std::unique_ptr<GvOneShot> GvEditSession::makeTimer() const
{
    return m_deps.timers ? m_deps.timers() : gvQtOneShot();
}

qint64 GvEditSession::nowMs() const
{
    return m_deps.nowMs ? m_deps.nowMs() : Clock::instance().monotonicMs();
}

void GvEditSession::notice(GvStr key, const QVariantList &args, GvNoticeLevel level)
{
    if (m_life->closed)
        return;
    m_host->notify(m_host->text(key, args), GvNoticeOptions{level, std::nullopt, {}});
}

void GvEditSession::onInit()
{
    const QVariantMap &a = m_args;
    if (!m_catIdSet) {
        m_catId = integerOf(a.value(QStringLiteral("cat_id"))).value_or(0);
        m_catIdSet = true;
    }
    // A text only: another value (a number, a list) is no name, and the draft's name is taken.
    const QVariant name = a.value(QStringLiteral("cat_name"));
    m_catName = name.metaType() == QMetaType::fromType<QString>() ? name.toString() : QString();
    const QVariantList items = listOf(a.value(QStringLiteral("items"))).value_or(QVariantList());
    // A non-empty `items` wins over `keys`, and its null entries are skipped. An empty `keys` list
    // still sets m_startKeys to an empty list, which differs from having no start keys.
    if (!items.isEmpty()) {
        QStringList keys;
        for (const QVariant &v : items) {
            if (!v.isValid() || v.isNull())
                continue;
            if (v.metaType() == QMetaType::fromType<MediaWallItem>())
                keys.append(v.value<MediaWallItem>().key);
            else
                keys.append(v.toString());
        }
        m_startKeys = keys;
    } else if (const std::optional<QVariantList> list = listOf(a.value(QStringLiteral("keys")))) {
        QStringList keys;
        for (const QVariant &v : *list)
            keys.append(v.toString());
        m_startKeys = keys;
    }
    m_startTemplate = textOf(a.value(QStringLiteral("template")));
    m_projectId = integerOf(a.value(QStringLiteral("project_id")));
    m_draftId = integerOf(a.value(QStringLiteral("draft_id")));
    m_focusKey = textOf(a.value(QStringLiteral("focus_key")));
    for (const QVariant &v : listOf(a.value(QStringLiteral("drop_keys"))).value_or(QVariantList()))
        m_dropKeys.insert(v.toString());
    m_startCaptionSource = textOf(a.value(QStringLiteral("caption_source")));
    m_startPersona = textOf(a.value(QStringLiteral("persona_key")));
    if (m_startPersona && m_startPersona->isEmpty())
        m_startPersona.reset();
    const QVariant voice = a.value(QStringLiteral("voice"));
    if (voice.metaType() == QMetaType::fromType<QVariantMap>())
        m_startVoice = GrowthVoice::fromJson(QJsonObject::fromVariantMap(voice.toMap()));
    m_startMusicId = integerOf(a.value(QStringLiteral("music_id")));
    const QVariant autoAi = a.value(QStringLiteral("auto_ai"));
    // Only a real boolean turns this on; the text "true" or the number 1 does not.
    m_autoAi = autoAi.metaType() == QMetaType::fromType<bool>() && autoAi.toBool();
    // Set before load() begins, so drafting() already holds while the document loads.
    if (m_autoAi)
        setDraftStep(GeDraftStep::pick);

    // recompute() stamps the layer plan through GvFonts, so a new font generation needs a new plan
    // even when the document did not change.
    m_onFonts = connect(&GvFonts::instance(), &GvFonts::generationChanged, this, [this] { schedule(); });
    async::detach(loadVoices());
    async::detach(load());
}

void GvEditSession::close()
{
    if (m_life->closed)
        return;
    // The flag goes first: if a call below leads back into onChange(), schedule() or
    // flushDeferred(), they see a closed session and do nothing.
    m_life->closed = true;
    // The member is emptied before the toast is closed, so a call that comes back here meanwhile
    // finds no toast to close again.
    if (m_undoToast)
        std::exchange(m_undoToast, nullptr)->close();
    m_undoToastRev.reset();
    m_deferred.clear();
    m_afterDeferred.clear();
    if (m_changeSub && m_editor)
        m_editor->removeListener(*m_changeSub);
    m_changeSub.reset();
    if (m_voiceTimer)
        m_voiceTimer->stop();
    if (m_aiMusicTimer)
        m_aiMusicTimer->stop();
    if (m_exportCancel)
        m_exportCancel->cancel();
    disconnect(m_onFonts);
    stopAudioNow();
    // The player was built with a bare pointer to m_media, so it has to go before the media source
    // does.
    if (m_player) {
        m_player->dispose();
        m_player.reset();
    }
    m_media.reset();
    if (m_mediaCache)
        m_mediaCache->dispose();
    if (m_draftStore)
        m_draftStore->dispose();
    if (m_editor)
        m_editor->dispose();
}

// Getters.

const GvDoc &GvEditSession::doc() const
{
    // Before there is an editor this gives the compiled document, so callers need no null check.
    // The editor's document may lack voice lines that effectiveOf() adds to the compiled one.
    return m_editor ? m_editor->doc() : m_compiledDoc;
}

bool GvEditSession::canUndo() const
{
    return m_editor && m_editor->canUndo();
}

bool GvEditSession::canRedo() const
{
    return m_editor && m_editor->canRedo();
}

int GvEditSession::maxClips() const
{
    // Without facts the limit is 30. With them it is held within 1 to 60, so a stated 0 gives 1
    // and 200 gives 60.
    if (!m_facts)
        return 30;
    return int(std::clamp<qint64>(m_facts->draft.maxSegments, 1, 60));
}

qint64 GvEditSession::minSegments() const
{
    return m_facts ? m_facts->draft.minSegments : 3;
}

bool GvEditSession::atClipLimit() const
{
    return doc().clips.size() >= maxClips();
}

int GvEditSession::noCaptionCount() const
{
    const GvDoc &d = doc();
    int n = 0;
    for (const GvClip &c : d.clips) {
        const GvText *t = d.captionOf(c.id);
        // A caption made only of blanks counts as missing.
        n += !t || text::trim(t->text).isEmpty();
    }
    return n;
}

std::optional<GrowthMusic> GvEditSession::currentMusic() const
{
    if (!m_facts || !doc().music)
        return std::nullopt;
    return m_facts->musicById(doc().music->id);
}

qint64 GvEditSession::playhead() const
{
    return m_player ? m_player->ms() : 0;
}

// Setters of the observables.

void GvEditSession::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    Q_EMIT loadingChanged();
}

void GvEditSession::setRev(int rev)
{
    m_rev = rev;
    Q_EMIT revChanged();
}

void GvEditSession::setPanel(std::optional<GePanel> panel)
{
    if (m_panel == panel)
        return;
    m_panel = panel;
    Q_EMIT panelChanged();
}

void GvEditSession::setFailedClip(std::optional<QString> id, std::optional<ojson::Map> json)
{
    // The JSON is replaced even when the id stays the same; the signal tells only of a changed id.
    m_failedClipJson = std::move(json);
    if (m_failedClip == id)
        return;
    m_failedClip = std::move(id);
    Q_EMIT failedClipChanged();
}

void GvEditSession::setDraftStep(std::optional<GeDraftStep> step)
{
    m_draftStep = step;
    Q_EMIT draftStepChanged();
}

void GvEditSession::setExportState(std::optional<GeExportState> state)
{
    m_exportState = std::move(state);
    Q_EMIT exportStateChanged();
}

void GvEditSession::setVoiceFailed(QStringList ids)
{
    if (m_voiceFailed == ids)
        return;
    m_voiceFailed = std::move(ids);
    Q_EMIT voiceFailedChanged();
}

// The change pipeline.

void GvEditSession::onChange(const GvChange &change)
{
    // Queued before any early return, since the steps of a live edit must show in the preview too.
    // Saving, voice lines and fonts wait until the edit has ended.
    schedule();
    if (!m_editor || m_life->closed)
        return;
    dropStaleUndoToast();
    if (m_editor->inTransient())
        return;
    // The end of a live edit arrives as a transient change with reason commit or cancel. It counts
    // as settled like a document change, so the store also hears of a cancelled edit.
    const bool endedLive = change.kind == GvChangeKind::transient &&
                           (change.reason == GvChangeReason::cancel || change.reason == GvChangeReason::commit);
    if (change.kind == GvChangeKind::doc || endedLive) {
        // The store gets the effective document, so voice lines found in the cache are saved with
        // it.
        if (m_draftStore)
            m_draftStore->onChanged(effectiveOf(m_editor->doc()));
        kickVoice(kVoiceDelayMs);
        if (change.kind == GvChangeKind::doc) {
            const QString pack = m_editor->doc().style.pack;
            if (!GvFonts::isReady(GvFonts::requiredForPack(pack)))
                async::detach(GvFonts::ensureForPack(pack));
        }
    }
    flushDeferred();
}

void GvEditSession::dropStaleUndoToast()
{
    // The toast belongs to the revision noted in m_undoToastRev; once the editor has moved to
    // another revision, it no longer fits and is closed.
    if (m_undoToast && m_editor && m_undoToastRev != m_editor->revision()) {
        std::exchange(m_undoToast, nullptr)->close();
        m_undoToastRev.reset();
    }
}

void GvEditSession::schedule()
{
    if (m_recomputePending || m_life->closed)
        return;
    // All changes before the queued call runs share one recompute. The call checks the flag again
    // because recomputeIfPending() may have done the work already, and Qt drops it if the session
    // is deleted first.
    m_recomputePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_recomputePending)
                recompute();
        },
        Qt::QueuedConnection);
}

void GvEditSession::recomputeIfPending()
{
    if (m_recomputePending)
        recompute();
}

bool GvEditSession::usesAi(const GvDoc &d) const
{
    // The caption source or a switched-on voice is enough, whatever the texts hold. An AI text
    // counts only when it is not blank, and music only when the facts know it.
    if (d.captionSource == u"ai" || d.captionSource == u"cat_pov" || d.voice.on)
        return true;
    for (const GvText &t : d.texts)
        if (t.ai && !text::trim(t.text).isEmpty())
            return true;
    if (d.music && m_facts) {
        if (const auto m = m_facts->musicById(d.music->id))
            return m->aiGenerated || m->mine;
    }
    return false;
}

void GvEditSession::recompute()
{
    // Cleared even when there is nothing to compile yet; otherwise schedule() would take a call
    // for pending and never queue another.
    m_recomputePending = false;
    if (!m_editor || !m_facts || m_life->closed)
        return;
    const GvDoc d = effectiveOf(m_editor->doc());
    GvTimeline tl = GvCompiler::compile(d, *m_facts, engine());
    GvLayerPlan plan = GvFonts::stamp(GvOverlayPlanner::plan(tl, d, *m_facts, usesAi(d)));
    m_compiledDoc = d;
    m_timeline = tl;
    m_plan = plan;
    m_model = GvTimelineModel::build(d, tl, *m_facts);
    // The first recompute with a media source makes the player; later ones hand the existing
    // player the new timeline and plan.
    if (!m_player && m_media) {
        m_player = std::make_unique<GvPlayer>(plan, m_media.get(), tl, m_deps.engines, m_deps.tickers);
    } else if (m_player) {
        m_player->update(tl, plan);
    }
    validateSelection(d);
    // The mark holds only while the clip equals the JSON kept with it. Editing or deleting the
    // clip, or having no JSON, clears the mark.
    if (m_failedClip) {
        const GvClip *c = m_editor->doc().clipById(*m_failedClip);
        if (!c || !m_failedClipJson || !gvJsonEquals(c->toJson(), *m_failedClipJson))
            setFailedClip(std::nullopt, std::nullopt);
    }
    // Raised last, so whoever listens to revChanged() reads a timeline, plan, model and player
    // that belong together.
    setRev(m_rev + 1);
}

GvDoc GvEditSession::effectiveOf(const GvDoc &d) const
{
    // Fills in cached voice lines for spoken texts that have no fresh line, on a copy: the
    // editor's document and its undo history stay untouched. With the voice off, an empty cache or
    // no hits, the document comes back as it was.
    if (!d.voice.on || m_voiceCache.isEmpty())
        return d;
    const QString eng = engine();
    QList<GvVoiceLine> hits;
    for (const GvText &t : d.texts) {
        if (!t.speak || GvCompiler::freshLineOf(d, t, eng))
            continue;
        const QString say = GvCompiler::sayOf(t.text, d.style.language);
        if (say.isEmpty())
            continue;
        // The signature covers the spoken text, voice, speed and engine, so a change to one of
        // them looks for another cache entry.
        const QString sig = GvCompiler::voiceSig(say, d.voice.voice, d.voice.speed, eng);
        const auto it = m_voiceCache.constFind(sig);
        if (it == m_voiceCache.cend())
            continue;
        // Texts that say the same share one cache entry, so the line is copied and given this
        // text's id before use.
        GvVoiceLine line = *it;
        line.text = t.id;
        hits.append(line);
    }
    if (hits.isEmpty())
        return d;
    GvDoc copy = d; // shares all but the voice lines it is given
    SetVoiceLines(hits).apply(copy);
    return copy;
}

bool GvEditSession::apply(const GvOp &op)
{
    if (!m_editor || m_life->closed)
        return false;
    return m_editor->apply(op);
}

void GvEditSession::live(const GvOp &op)
{
    if (!m_editor || m_life->closed)
        return;
    m_editor->updateTransient(op);
}

void GvEditSession::commitLive()
{
    if (!m_editor)
        return;
    // onChange() also flushes, but only if ending the edit raises a change. The call after this
    // one covers the other case and finds an empty list when the work is done.
    m_editor->commitTransient();
    flushDeferred();
}

void GvEditSession::cancelLive()
{
    if (!m_editor)
        return;
    m_editor->cancelTransient();
    flushDeferred();
}

void GvEditSession::endTimelineEdit()
{
    m_musicDrag.reset();
    commitLive();
}

void GvEditSession::flushDeferred()
{
    if (!m_editor || m_life->closed || m_editor->inTransient() || m_deferred.isEmpty())
        return;
    // Both lists are emptied before the first operation runs, because apply() can lead back here
    // through onChange() and would otherwise apply the same operations twice. The callbacks run
    // after all the operations, so a notice speaks of something already applied. The life is
    // checked each time, as an operation or a callback may close the session.
    const QList<GvOpPtr> ops = std::exchange(m_deferred, {});
    const QList<std::function<void()>> after = std::exchange(m_afterDeferred, {});
    for (const GvOpPtr &op : ops) {
        if (m_life->closed || !m_editor)
            return;
        m_editor->apply(*op);
    }
    for (const std::function<void()> &f : after) {
        if (m_life->closed)
            return;
        f();
    }
}

void GvEditSession::undo()
{
    if (!m_editor)
        return;
    // A running live edit is committed first, so that undo() works on settled history that
    // includes it.
    if (m_editor->inTransient())
        commitLive();
    // Read before undo(), since afterwards the label would be that of the next step in the
    // history.
    const QString label = m_editor->undoLabel().value_or(QString());
    if (m_editor->undo())
        notice(GvStr::undone, {label});
}

void GvEditSession::redo()
{
    if (!m_editor)
        return;
    const QString label = m_editor->redoLabel().value_or(QString());
    if (m_editor->redo())
        notice(GvStr::redone, {label});
}

bool GvEditSession::needsFlush() const
{
    return m_draftStore && m_saveStatus != GvSaveStatus::saved;
}

QCoro::Task<> GvEditSession::requestLeave()
{
    // Ignored during an export and while an earlier request is still saving or asking.
    if (m_exportState || m_leaving || m_life->closed)
        co_return;
    // This copy lives in the coroutine's frame and outlasts the session. After each wait it is
    // checked before a member is touched.
    const LifeRef l = life();
    if (m_panel)
        closePanel();
    m_leaving = true;
    pausePlayer();
    co_await stopAudio();
    if (l->closed)
        co_return;
    if (m_draftStore && m_editor && (needsFlush() || m_editor->inTransient())) {
        // Brings a running gesture into the document, so the flush below includes it.
        commitLive();
        // Repeats until the save succeeds, the session closes or the host answers something other
        // than "retry". If asking fails, the answer stays empty, which ends the loop as well, and
        // the session leaves without that save.
        for (;;) {
            bool saved = false;
            try {
                auto flushing = m_draftStore->flush(effectiveOf(m_editor->doc()));
                saved = co_await std::move(flushing);
            } catch (...) {
                saved = false;
            }
            if (saved || l->closed)
                break;
            std::optional<QString> answer;
            try {
                auto asking = m_host->askLeaveUnsaved();
                answer = co_await std::move(asking);
            } catch (...) {
            }
            if (l->closed || answer != u"retry")
                break;
        }
    }
    if (!l->closed)
        m_host->leave();
}

QCoro::Task<bool> GvEditSession::flushNow()
{
    if (m_life->closed)
        co_return false;
    const LifeRef l = life();
    pausePlayer();
    co_await stopAudio();
    if (l->closed)
        co_return false;
    // Having nothing to save counts as success; false means that the session closed during the
    // audio stop, or that the save failed or threw.
    if (m_draftStore && m_editor) {
        commitLive();
        if (needsFlush()) {
            try {
                auto flushing = m_draftStore->flush(effectiveOf(m_editor->doc()));
                // The life needs no check after this wait, because only the local result is used.
                const bool saved = co_await std::move(flushing);
                co_return saved;
            } catch (...) {
                co_return false;
            }
        }
    }
    co_return true;
}

namespace {

// Takes the task by value, so it stays in this coroutine's frame until the flush ends. Errors stop
// here because the caller detaches the result and nobody would receive them.
QCoro::Task<> flushQuietly(QCoro::Task<bool> flushing)
{
    try {
        co_await std::move(flushing);
    } catch (...) {
    }
}

} // namespace

void GvEditSession::onBackground()
{
    if (m_life->closed)
        return;
    pausePlayer();
    stopAudioNow();
    // During a live edit nothing is saved here: the gesture is neither ended nor stored half done.
    // The flush runs on without being waited for.
    if (m_draftStore && m_editor && !m_editor->inTransient() && needsFlush())
        async::detach(flushQuietly(m_draftStore->flush(effectiveOf(m_editor->doc()))));
}

void GvEditSession::pausePlayer()
{
    if (m_player)
        m_player->pause();
}

void GvEditSession::seek(qint64 ms)
{
    if (m_player)
        m_player->seek(ms);
}

// The older settings record and deferred operations.

GrowthConfig GvEditSession::legacyConfigOf(const GvDoc &d, const std::optional<QString> &language,
                                           const std::optional<QString> &templateName)
{
    GrowthConfig c;
    c.templateName = templateName.value_or(d.style.templateName);
    c.pack = d.style.pack;
    c.packManual = true;
    c.accent = d.style.accent;
    // A ratio other than "1:1" is recorded as "9:16".
    c.ratio = d.ratio == u"1:1" ? QStringLiteral("1:1") : QStringLiteral("9:16");
    c.platform = d.style.platform;
    c.layers.day = d.stickerOf(QStringLiteral("day")).on;
    c.layers.weight = d.stickerOf(QStringLiteral("weight")).on;
    c.layers.curve = d.stickerOf(QStringLiteral("curve")).on;
    c.layers.progress = d.stickerOf(QStringLiteral("progress")).on;
    c.layers.chapter = d.stickerOf(QStringLiteral("chapter")).on;
    c.captionSource = d.captionSource;
    if (d.hook && d.hook->hasText()) {
        GrowthHook h;
        h.type = d.hook->type;
        h.lines = d.hook->lines;
        c.hook = h;
    }
    // The older record always carries a cover; a document without one leaves it empty (no source,
    // no title lines), which says as much as no cover would.
    if (d.cover) {
        c.cover.key = d.cover->asset;
        if (!d.cover->title.followHook)
            c.cover.lines = d.cover->title.lines;
    }
    c.endCard = d.endCard.on;
    // Keeping the clips' own sound gives "sync" even when music is set; the music id is still
    // recorded below.
    c.audio.mode = (d.keepOriginal || !d.music) ? QStringLiteral("sync") : QStringLiteral("music");
    if (d.music)
        c.audio.musicId = d.music->id;
    QSet<QString> seen;
    for (const GvClip &clip : d.clips) {
        // The older record holds one segment per asset. When an asset is used by two clips, only
        // the first one's trim, length, speed and caption are carried over.
        if (seen.contains(clip.asset))
            continue;
        seen.insert(clip.asset);
        GrowthSegCfg s;
        s.key = clip.asset;
        // The record counts in seconds: an inMs of 1500 becomes 1.5. A clip that is not a video
        // gets trim 0 and, below, speed 1.
        s.trimStart = clip.isVideo() ? double(clip.inMs) / 1000.0 : 0.0;
        s.dur = double(clip.dur) / 1000.0;
        s.speed = clip.isVideo() ? clip.speed : 1.0;
        const GvText *caption = nullptr;
        for (const GvText &t : d.texts) {
            if (t.isCaption() && t.clip == clip.id) {
                caption = &t;
                break;
            }
        }
        if (caption) {
            // A blank caption leaves the text unset, yet its emphasis and flags are still carried.
            if (!text::trim(caption->text).isEmpty())
                s.caption.text = caption->text;
            s.caption.emphasis = caption->emphasis;
            s.caption.edited = caption->edited;
            s.caption.ai = caption->ai;
        }
        s.caption.position = QStringLiteral("auto");
        s.focus = QJsonObject{{QStringLiteral("x"), clip.frame.x}, {QStringLiteral("y"), clip.frame.y}};
        s.mute = clip.volume <= 0;
        c.segments.append(s);
    }
    c.language = language.value_or(d.style.language);
    // "cut" needs at least one clip and an explicit cut on every clip, the last included. A single
    // clip without a transition makes it "auto".
    bool allCut = !d.clips.isEmpty();
    for (const GvClip &clip : d.clips)
        allCut = allCut && clip.transition && clip.transition->isCut();
    c.transition = allCut ? QStringLiteral("cut") : QStringLiteral("auto");
    c.voice.mode = d.voice.on ? QStringLiteral("tts") : QStringLiteral("none");
    c.voice.voice = d.voice.voice.isEmpty() ? QStringLiteral("101001") : d.voice.voice;
    c.voice.speed = d.voice.speed;
    return c;
}

bool GvEditSession::applyAsync(GvOpPtr op)
{
    if (!m_editor || m_life->closed)
        return false;
    if (m_editor->inTransient()) {
        // Here true means queued, not applied. flushDeferred() applies the operation later without
        // reporting its result, and close() discards what is still waiting.
        m_deferred.append(std::move(op));
        return true;
    }
    return m_editor->apply(*op);
}
