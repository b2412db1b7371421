// The edit session's voice-over: the voice list, the delayed synthesis after
// edits, the cache of lines by signature, the check before an export, fitting
// clips to their lines and auditions.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/export/gv_voice_synth.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/data/services/growth/growth_video_api_service.h"

#include <QDebug>

// Counts from the last compiled document, not from the editor's current one. A text that is not
// spoken, or has nothing to say in the current language, is in neither number: four spoken texts,
// one with nothing to say and two with a fresh line, give {2, 3}.
std::pair<qint64, qint64> GvEditSession::voiceReadiness() const
{
    const GvDoc &d = m_compiledDoc;
    if (!d.voice.on)
        return {0, 0};
    qint64 total = 0, ready = 0;
    for (const GvText &t : d.texts) {
        if (!t.speak || GvCompiler::sayOf(t.text, d.style.language).isEmpty())
            continue;
        ++total;
        ready += GvCompiler::freshLineOf(d, t, engine()).has_value();
    }
    return {ready, total};
}

bool GvEditSession::voiceTimerActive() const
{
    return m_voiceTimer && m_voiceTimer->isActive();
}

// Every call stops the waiting timer first, so a burst of edits ends in one synthesis, counted
// from the last edit: calls at 0 and 500 with a delay of 800 fire once, at 1300. The timer is
// created on first need and starts only if some text still lacks its line.
void GvEditSession::kickVoice(qint64 delayMs)
{
    if (m_voiceTimer)
        m_voiceTimer->stop();
    if (!m_editor || !m_editor->doc().voice.on || m_life->closed)
        return;
    if (!GvCompiler::voicePending(effectiveOf(m_editor->doc()), engine()).isEmpty()) {
        if (!m_voiceTimer)
            m_voiceTimer = makeTimer();
        m_voiceTimer->start(delayMs, [this] { async::detach(synthVoiceNow()); });
    } else if (!m_voiceFailed.isEmpty()) {
        // Nothing is pending any more, so failure marks of an earlier run no longer apply.
        setVoiceFailed({});
    }
}

void GvEditSession::retryVoice()
{
    kickVoice(0);
}

// Only one run goes at a time. A call during a run just leaves a note in m_voiceRerun and returns
// at once, without waiting; the end of synthRun picks the note up.
QCoro::Task<> GvEditSession::synthVoiceNow()
{
    if (!m_editor || m_life->closed || !m_editor->doc().voice.on)
        co_return;
    if (m_voiceBusy) {
        m_voiceRerun = true;
        co_return;
    }
    const GvDoc d = effectiveOf(m_editor->doc()).copy();
    const QList<GvText> pending = GvCompiler::voicePending(d, engine());
    if (pending.isEmpty()) {
        setVoiceFailed({});
        co_return;
    }
    // Set before the run starts, so that a call arriving while it waits takes the rerun path
    // above.
    m_voiceBusy = true;
    Q_EMIT voiceBusyChanged();
    m_voiceProgress = {0, pending.size()};
    Q_EMIT voiceProgressChanged();
    // The run is kept as a shared task so that voiceReadyForExport can wait for this same run
    // instead of starting another.
    m_voiceRun = async::Shared<void>(synthRun(life()));
    auto waiting = m_voiceRun.wait();
    co_await std::move(waiting);
}

// The life reference is held by value so that it can still be read after the session has closed.
// After each wait, closed is checked before any member is touched.
QCoro::Task<> GvEditSession::synthRun(LifeRef l)
{
    const GvDoc d = effectiveOf(m_editor->doc()).copy();
    const QList<GvText> pending = GvCompiler::voicePending(d, engine());
    const QString eng = engine();
    std::optional<GvVoiceSynthResult> result;
    std::exception_ptr failure;
    try {
        auto synthesizing = m_deps.synth->synth(d, eng, [this, l](qint64 done, qint64 total) {
            if (l->closed)
                return;
            m_voiceProgress = {done, total};
            Q_EMIT voiceProgressChanged();
        });
        result = co_await std::move(synthesizing);
    } catch (...) {
        // Kept for later, so that the closed check comes first for success and failure alike.
        failure = std::current_exception();
    }
    if (l->closed)
        co_return;
    if (result) {
        // A line without a url, a length or a signature cannot be played or found again, so it
        // stays out of the cache.
        for (const GvVoiceLine &line : result->lines)
            if (!line.url.isEmpty() && line.dur > 0 && !line.sig.isEmpty())
                m_voiceCache.insert(line.sig, line);
        setVoiceFailed(result->failed);
    } else {
        qDebug().noquote() << QStringLiteral("[GrowthEditor] voice synth: ") + gvsession::errorText(failure);
        QStringList ids;
        for (const GvText &t : pending)
            ids.append(t.id);
        // The call failed as a whole and names no texts, so every text that was pending at the
        // start counts as failed.
        setVoiceFailed(ids);
    }
    m_voiceBusy = false;
    Q_EMIT voiceBusyChanged();
    if (m_editor) {
        recompute();
        // In the middle of a transient edit, such as a drag, the half-way document is not handed
        // to the draft store.
        if (!m_editor->inTransient() && m_draftStore)
            m_draftStore->onChanged(effectiveOf(m_editor->doc()));
        // Reads and clears the note in one step. Any number of requests during the run become one
        // kick, which does nothing if no text is pending by then.
        if (std::exchange(m_voiceRerun, false))
            kickVoice(0);
    }
}

// Takes over the lines a document brings along, with the same test as synthRun.
void GvEditSession::seedVoiceCache(const GvDoc &d)
{
    for (const GvVoiceLine &line : d.voice.lines)
        if (!line.url.isEmpty() && line.dur > 0 && !line.sig.isEmpty())
            m_voiceCache.insert(line.sig, line);
}

// Asks the compiler for each text's fresh line in the effective document instead of reading the
// cache itself. The lines come in the order of the texts, and texts without a fresh line are
// skipped.
QList<GvVoiceLine> GvEditSession::freshCachedLines() const
{
    QList<GvVoiceLine> out;
    if (!m_editor)
        return out;
    const GvDoc d = effectiveOf(m_editor->doc());
    for (const GvText &t : d.texts)
        if (const auto line = GvCompiler::freshLineOf(d, t, engine()))
            out.append(*line);
    return out;
}

// A failed or empty answer is passed over in silence, and the voices known so far stay.
QCoro::Task<> GvEditSession::loadVoices()
{
    const LifeRef l = life();
    try {
        auto asking = m_deps.api->ttsVoices();
        const std::optional<GrowthVoiceList> list = co_await std::move(asking);
        if (l->closed || !list)
            co_return;
        m_voices = *list;
        Q_EMIT voicesChanged();
        schedule();
    } catch (...) {
    }
}

// Each round of the outer loop makes at most one synthesis attempt of its own and then asks the
// user. With 3 texts pending and 1 left after the attempt, the host is asked about 1. The editor,
// the closed flag and the voice switch are checked again after every wait, since they may have
// changed meanwhile.
QCoro::Task<bool> GvEditSession::voiceReadyForExport()
{
    // Keeps the delayed synthesis from starting beside the one made here.
    if (m_voiceTimer)
        m_voiceTimer->stop();
    const LifeRef l = life();
    for (;;) {
        bool tried = false;
        QList<GvText> pending;
        for (;;) {
            if (!m_editor || l->closed)
                co_return false;
            if (!m_editor->doc().voice.on)
                co_return true;
            if (m_voiceRun.isRunning()) {
                auto waiting = m_voiceRun.wait();
                co_await std::move(waiting);
                // Waiting for a run that was already going does not count as the attempt of this
                // round.
                continue;
            }
            pending = GvCompiler::voicePending(effectiveOf(m_editor->doc()), engine());
            if (pending.isEmpty())
                co_return true;
            if (tried)
                break;
            auto synthesizing = synthVoiceNow();
            co_await std::move(synthesizing);
            tried = true;
        }
        std::optional<QString> answer;
        try {
            auto asking = m_host->askVoiceFailed(pending.size());
            answer = co_await std::move(asking);
        } catch (...) {
        }
        if (l->closed || !m_editor)
            co_return false;
        // A new round resets tried, so synthesis gets another attempt. No answer, or a question
        // that threw, matches neither word and ends in false.
        if (answer == u"retry")
            continue;
        if (answer == u"skip") {
            QList<GvOpPtr> ops;
            for (const GvText &t : pending)
                ops.append(std::make_shared<SetTextSpeak>(t.id, false));
            // One batch silences all the failed texts together under a single label.
            m_editor->apply(Batch(ops, m_host->text(GvStr::opSkipFailedVoice)));
            setVoiceFailed({});
            co_return true;
        }
        co_return false;
    }
}

void GvEditSession::toggleSpeak(const QString &textId)
{
    const GvText *t = doc().textById(textId);
    if (!t || !m_editor)
        return;
    // Read before the op is applied, because t points into the document that the op changes.
    const bool speak = !t->speak;
    QList<GvOpPtr> ops{std::make_shared<SetTextSpeak>(textId, speak)};
    apply(Batch(ops, m_host->text(speak ? GvStr::opSpeakOn : GvStr::opSpeakOff)));
    select(GeSel::text(textId));
}

void GvEditSession::setVoiceOn(bool on)
{
    if (!m_editor)
        return;
    QString voice = doc().voice.voice;
    // A voice chosen earlier is kept; the default fills in only when none is set, and is itself
    // only as good as the voice list loaded so far.
    if (on && voice.isEmpty())
        voice = m_voices.defaultVoice;
    apply(SetVoice(on, voice, std::nullopt));
    if (on)
        async::detach(synthVoiceNow());
}

void GvEditSession::setVoiceId(const QString &voiceId)
{
    // Only the voice is given; the switch and the speed are left unset.
    apply(SetVoice(std::nullopt, voiceId, std::nullopt));
}

bool GvEditSession::setVoiceSpeed(qint64 speed)
{
    return apply(SetVoice(std::nullopt, std::nullopt, speed));
}

void GvEditSession::fitVoice()
{
    if (!m_editor || !m_facts || !doc().voice.on)
        return;
    const QList<GvVoiceLine> lines = freshCachedLines();
    // The order matters: FitVoice is handed no lines, so the op before it puts the fresh ones into
    // the document first.
    QList<GvOpPtr> ops{std::make_shared<SetVoiceLines>(lines), std::make_shared<FitVoice>(*m_facts, engine())};
    if (!apply(Batch(ops, m_host->text(GvStr::opFitVoice))))
        notice(GvStr::fitVoiceNoop);
}

// Asking for the voice that is already being auditioned just stops it, so the same button starts
// and stops.
QCoro::Task<> GvEditSession::audition(QString voiceId)
{
    // Taken before the wait, as m_auditioning may change while the audio stops.
    const std::optional<QString> previous = m_auditioning;
    co_await stopAudio();
    if (previous == voiceId || m_life->closed)
        co_return;
    const LifeRef l = life();
    m_auditioning = voiceId;
    Q_EMIT auditioningChanged();
    pausePlayer();
    const GvDoc &d = doc();
    QString sample;
    for (const GvClip &c : d.clips) {
        // The sample is the first caption with something to say, in the order of the clips.
        if (const GvText *t = d.captionOf(c.id)) {
            sample = GvCompiler::sayOf(t->text, d.style.language);
            if (!sample.isEmpty())
                break;
        }
    }
    if (sample.isEmpty())
        sample = m_host->text(GvStr::voiceSampleLine, {m_catName.isEmpty() ? QStringLiteral("它") : m_catName});
    std::optional<QString> url;
    try {
        auto asking = m_deps.synth->audition(sample, d.voice.speed, voiceId);
        url = co_await std::move(asking);
    } catch (...) {
        url.reset();
    }
    // Another audition may have begun while the url was on its way: if B is asked for before A's
    // url arrives, A's result is dropped here and B's state is left alone.
    if (l->closed || m_auditioning != voiceId)
        co_return;
    if (url && !url->isEmpty()) {
        auto playing = playAudio(*url, [this, l, voiceId] {
            // The end of playback clears the mark only if it still belongs to this voice.
            if (!l->closed && m_auditioning == voiceId) {
                m_auditioning.reset();
                Q_EMIT auditioningChanged();
            }
        });
        co_await std::move(playing);
    } else {
        m_auditioning.reset();
        Q_EMIT auditioningChanged();
        notice(GvStr::voiceAuditionFailed);
    }
}
