// Selection, panels, playback and the audio preview of the edit session.

#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"

#include <QDebug>

namespace {

// Decides whether the open panel still fits a new selection. With nothing selected only the audio
// panel stays; a sticker, hook, voice or end card keeps none.
bool keepsPanel(const std::optional<GeSel> &sel, GePanel panel)
{
    const bool clipPanel = panel == GePanel::speed || panel == GePanel::clipVolume || panel == GePanel::frame ||
                           panel == GePanel::transition;
    if (!sel)
        return panel == GePanel::audio;
    switch (sel->kind) {
    case GeSelKind::clip: return clipPanel;
    case GeSelKind::text: return panel == GePanel::textTime;
    case GeSelKind::music: return panel == GePanel::musicParams || panel == GePanel::audio;
    default: return false;
    }
}

} // namespace

// An equal selection returns early, so no signal is sent and the panel is left as it is. The new
// selection is stored before the panel closes, so code reacting to setPanel already reads the new
// one.
void GvEditSession::select(const std::optional<GeSel> &sel)
{
    if (m_sel == sel)
        return;
    m_sel = sel;
    Q_EMIT selChanged();
    if (m_panel && !keepsPanel(sel, *m_panel))
        setPanel(std::nullopt);
}

void GvEditSession::setFocusField(const std::optional<QString> &field)
{
    if (m_focusField == field)
        return;
    m_focusField = field;
    Q_EMIT focusFieldChanged();
}

// Clears the selection when the document passed in no longer has its object. A voice is identified
// by its text's id, so it needs both that text and the voice switched on.
void GvEditSession::validateSelection(const GvDoc &d)
{
    if (!m_sel)
        return;
    const GeSel &s = *m_sel;
    bool ok = true;
    switch (s.kind) {
    case GeSelKind::clip: ok = d.clipById(s.id) != nullptr; break;
    case GeSelKind::text: ok = d.textById(s.id) != nullptr; break;
    case GeSelKind::sticker: ok = d.stickerOf(s.id).on; break;
    case GeSelKind::hook: ok = d.hook.has_value(); break;
    case GeSelKind::music: ok = d.music.has_value(); break;
    case GeSelKind::voice: ok = d.textById(s.id) != nullptr && d.voice.on; break;
    case GeSelKind::endCard: ok = d.endCard.visible(); break;
    }
    if (!ok)
        select(std::nullopt);
}

// Moves the playhead only if the selected item is not under it. Clips, stickers and music are
// selected without a seek.
void GvEditSession::selectAndReveal(const GeSel &sel)
{
    select(sel);
    const qint64 p = playhead();
    switch (sel.kind) {
    case GeSelKind::text:
        for (const GvTrackText &row : m_model.texts) {
            if (row.id != sel.id)
                continue;
            // Lands a third of the way into the text, but at most 400 ms in. A text at 2000 to
            // 2900 gives 2300; one at 2000 to 5000 would give 3000 and is held to 2400.
            if (p < row.start || p >= row.end)
                seek(row.start + std::min<qint64>((row.end - row.start) / 3, 400));
            break;
        }
        break;
    case GeSelKind::hook: {
        // The hook ends where the first segment says; with no segments that is 0. The target stays
        // inside the hook: an end of 3000 gives 200, an end of 150 gives 149.
        const qint64 h = m_timeline.segments.isEmpty() ? 0 : m_timeline.segments.first().hookEnd;
        if (p >= h)
            seek(std::min<qint64>(std::max<qint64>(h - 1, 0), 200));
        break;
    }
    case GeSelKind::voice:
        if (const GvTrackVoice *v = m_model.voiceOf(sel.id)) {
            if (p < v->start || p >= v->end)
                seek(v->start);
        }
        break;
    case GeSelKind::endCard:
        if (m_model.endCard && p < m_model.endCard->start)
            seek(m_model.endCard->start + 200);
        break;
    default: break;
    }
}

// The result points into the current timeline, so use it at once and do not keep it across an edit
// that may rebuild the segments. A clip with no segment gives null.
const GvSegment *GvEditSession::segOf(const QString &clipId) const
{
    const qsizetype i = m_timeline.indexOf(clipId);
    return i >= 0 && i < m_timeline.segments.size() ? &m_timeline.segments.at(i) : nullptr;
}

// Skips the hook part of the segment: a start of 0 with a hook end of 3000 seeks to 3000.
void GvEditSession::seekToClip(const QString &clipId)
{
    if (const GvSegment *s = segOf(clipId))
        seek(s->start + s->hookEnd);
}

const GvClip *GvEditSession::selClip() const
{
    if (!m_sel || m_sel->kind != GeSelKind::clip)
        return nullptr;
    return doc().clipById(m_sel->id);
}

int GvEditSession::clipIndexOf(const QString &clipId) const
{
    return int(doc().indexOfClip(clipId));
}

void GvEditSession::togglePlay()
{
    if (!m_player)
        return;
    // The preview is silenced only when the film is about to play, so the two are not heard
    // together.
    if (!m_player->isPlaying())
        stopAudioNow();
    m_player->toggle();
}

// The live edit is committed before its panel goes away, so what was set there is kept. select
// closes a panel through setPanel alone, without this commit and without stopping the preview.
void GvEditSession::closePanel()
{
    commitLive();
    setPanel(std::nullopt);
    stopAudioNow();
}

void GvEditSession::openPanel(GePanel panel)
{
    commitLive();
    setPanel(panel);
}

void GvEditSession::togglePanel()
{
    pausePlayer();
    if (m_panel == GePanel::frame) {
        closePanel();
        return;
    }
    commitLive();
    setPanel(GePanel::frame);
    if (const GvClip *c = selClip()) {
        if (const GvSegment *s = segOf(c->id)) {
            // The frame panel needs the playhead on its clip. If it is outside, it goes to the
            // middle: a segment at 4000 lasting 3000 gives 5500.
            const qint64 p = playhead();
            if (p < s->start || p >= s->start + s->dur)
                seek(s->start + s->dur / 2);
        }
    }
}

QCoro::Task<std::optional<QList<MediaWallItem>>> GvEditSession::pickMedia()
{
    return pick({});
}

QCoro::Task<std::optional<QList<MediaWallItem>>> GvEditSession::pick(QStringList preselected)
{
    return m_host->pickFromWall(std::move(preselected));
}

// The audio preview: one engine for a music preview or a voice audition.

namespace {

// A failing disposal must not end a preview's callback with an exception.
void disposeQuietly(GvMediaEngine &engine)
{
    try {
        engine.dispose();
    } catch (...) {
    }
}

} // namespace

// The engine is taken out of m_audio first, so pending callbacks that compare against it see they
// are out of date and stop. The marks are cleared here directly, because a stopped preview does
// not get its onEnd.
void GvEditSession::stopAudioNow()
{
    std::shared_ptr<GvMediaEngine> taken = std::exchange(m_audio, nullptr);
    if (m_audioPoll)
        m_audioPoll->stop();
    if (m_auditioning) {
        m_auditioning.reset();
        Q_EMIT auditioningChanged();
    }
    if (m_previewingMusic) {
        m_previewingMusic.reset();
        Q_EMIT previewingMusicChanged();
    }
    if (taken)
        disposeQuietly(*taken);
}

QCoro::Task<> GvEditSession::stopAudio()
{
    stopAudioNow();
    co_return;
}

// Returns once playback has begun, not when it ends; the end reaches onEnd through pollAudioEnd.
// m_audio names the current engine, and each later step compares with it. A failure also calls
// onEnd while the session is open, so the caller's mark does not stay set.
QCoro::Task<> GvEditSession::playAudio(QString url, std::function<void()> onEnd)
{
    if (m_audio)
        disposeQuietly(*std::exchange(m_audio, nullptr));
    if (!m_deps.engines) {
        onEnd();
        co_return;
    }
    const LifeRef l = life();
    std::shared_ptr<GvMediaEngine> engine;
    try {
        const GvMediaRef ref = m_media ? m_media->audioRef(url) : GvMediaRef{url, QStringLiteral("audio"), url, {}};
        engine = std::shared_ptr<GvMediaEngine>(m_deps.engines(ref));
        m_audio = engine;
        auto promise = std::make_shared<QPromise<QString>>();
        QFuture<QString> initialised = promise->future();
        promise->start();
        // The promise turns the callback into something to await. An empty text means success.
        engine->initialize([promise](const QString &error) {
            promise->addResult(error);
            promise->finish();
        });
        co_await initialised;
        const QString error = initialised.result();
        // A stop or another preview may have replaced this engine during the wait. It is then
        // disposed without onEnd, which belongs to a preview no longer current.
        if (l->closed || m_audio != engine) {
            disposeQuietly(*engine);
            co_return;
        }
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        pollAudioEnd(engine, onEnd);
        engine->play({});
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[GrowthEditor] audio: ") + gvsession::errorText(std::current_exception());
        if (engine) {
            // m_audio is reset only if it still holds this engine, so a newer preview is left
            // alone.
            if (!l->closed && m_audio == engine)
                m_audio.reset();
            disposeQuietly(*engine);
        }
        if (!l->closed)
            onEnd();
    }
}

// The engine reports no end of playback: its position is asked four times a second.
void GvEditSession::pollAudioEnd(std::shared_ptr<GvMediaEngine> engine, std::function<void()> onEnd)
{
    if (!m_audioPoll)
        m_audioPoll = makeTimer();
    const LifeRef l = life();
    // The next round is armed only after the position has been answered, so questions do not
    // overlap. The chain ends by itself once m_audio holds another engine or none.
    m_audioPoll->start(250, [this, l, engine, onEnd] {
        if (l->closed || m_audio != engine)
            return;
        engine->position([this, l, engine, onEnd](std::optional<qint64> ms, const QString &) {
            if (l->closed || m_audio != engine)
                return;
            const qint64 d = engine->durationMs();
            // A duration of 0 or less counts as not known yet and polling goes on, as it does when
            // no position comes back. With a duration of 30000, a position of 29900 leads to one
            // more round.
            if (d > 0 && ms && *ms >= d) {
                m_audio.reset();
                disposeQuietly(*engine);
                onEnd();
                return;
            }
            pollAudioEnd(engine, onEnd);
        });
    });
}
