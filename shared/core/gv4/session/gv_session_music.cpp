// The edit session's music: the list, previews, picking and shaping, beat
// sync, removal, and music generated on demand and followed until it is used.

#include "shared/core/gv4/gv_migrate.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/data/services/growth/growth_video_api_service.h"

QList<GrowthMusic> GvEditSession::musicList() const
{
    return m_facts ? m_facts->music() : QList<GrowthMusic>();
}

// At least two beats are required, since a single beat marks no interval. Without facts the answer
// is false too, so beatSync reports missing beats instead of trying.
bool GvEditSession::beatsOf(qint64 musicId) const
{
    return m_facts && m_facts->beatsOf(musicId).size() >= 2;
}

// The mood startAiMusic falls back on when its caller gives none. Any template other than home or
// sale ends in "warm", including an unknown name.
QString GvEditSession::templateMood() const
{
    const QString &t = doc().style.templateName;
    return t == u"home" ? QStringLiteral("calm") : t == u"sale" ? QStringLiteral("light") : QStringLiteral("warm");
}

bool GvEditSession::aiMusicRunning() const
{
    return m_aiMusicJob && m_aiMusicJob->isRunning();
}

// Swaps the track but keeps the shaping already done: volume, fades, range and loop come from the
// current music, the rest from the entry. With no music set, the entry's own values stand. The op
// is only built here, so pickMusic can apply it at once while pollAiMusicOnce hands it to
// applyAsync.
GvOpPtr GvEditSession::musicOp(const GrowthMusic &entry) const
{
    GvMusic music = GvMigrate::musicOf(entry);
    if (const std::optional<GvMusic> &old = doc().music) {
        music.volume = old->volume;
        music.fadeIn = old->fadeIn;
        music.fadeOut = old->fadeOut;
        music.start = old->start;
        music.end = old->end;
        music.loop = old->loop;
    }
    return std::make_shared<SetMusic>(music);
}

bool GvEditSession::pickMusic(const GrowthMusic &entry)
{
    return apply(*musicOp(entry));
}

QCoro::Task<> GvEditSession::previewMusic(GrowthMusic entry)
{
    // Read before stopAudio, which resets m_previewingMusic; read afterwards, the comparison could
    // not recognise a second tap. With track 7 playing, asking for 7 again stops it and returns,
    // while asking for 8 goes on to play 8.
    const std::optional<qint64> previous = m_previewingMusic;
    co_await stopAudio();
    if (previous == entry.id || m_life->closed)
        co_return;
    const LifeRef l = life();
    pausePlayer();
    m_previewingMusic = entry.id;
    Q_EMIT previewingMusicChanged();
    const qint64 id = entry.id;
    // The end callback may arrive after another preview has begun, so it clears the mark only if
    // it still names this track.
    auto playing = playAudio(entry.url, [this, l, id] {
        if (!l->closed && m_previewingMusic == id) {
            m_previewingMusic.reset();
            Q_EMIT previewingMusicChanged();
        }
    });
    co_await std::move(playing);
}

// The start and the film-end flag are dropped, so this path shapes the music without moving it;
// musicMove is the one that sets the start.
void GvEditSession::setMusicParams(const SetMusicParams::Args &args)
{
    SetMusicParams::Args a = args;
    a.start.reset();
    a.toFilmEnd = false;
    live(SetMusicParams(a));
}

// Moves the music while keeping its length. Music at 1000 to 5000 moved to 2500 gets the end 2500
// + (5000 - 1000) = 6500. Music without an end stays open.
void GvEditSession::musicMove(qint64 start)
{
    if (!m_editor || !doc().music)
        return;
    const GvMusic &m = *doc().music;
    // The range is noted when a live edit begins and reused until it ends, so the length is taken
    // from before the drag and not from the values its earlier steps left in the document.
    if (!m_editor->inTransient() || !m_musicDrag)
        m_musicDrag = std::pair<qint64, std::optional<qint64>>{m.start, m.end};
    SetMusicParams::Args a;
    a.start = start;
    if (m.end && m_musicDrag->second)
        a.end = start + (*m_musicDrag->second - m_musicDrag->first);
    live(SetMusicParams(a));
}

void GvEditSession::noMusic()
{
    // Removing the track and turning the original sound on go in one batch, so they are applied
    // together under one label.
    QList<GvOpPtr> ops{std::make_shared<SetMusic>(std::nullopt), std::make_shared<SetKeepOriginal>(true)};
    apply(Batch(ops, m_host->text(GvStr::opNoMusic)));
    if (m_sel && m_sel->kind == GeSelKind::music)
        select(std::nullopt);
}

void GvEditSession::beatSync()
{
    if (!doc().music || !m_facts)
        return;
    if (beatsOf(doc().music->id)) {
        if (!apply(BeatSync(*m_facts)))
            notice(GvStr::beatSyncNoop);
    } else {
        notice(GvStr::musicNoBeats);
    }
}

void GvEditSession::setAiMusicJob(std::optional<GrowthMusicJob> job)
{
    m_aiMusicJob = std::move(job);
    Q_EMIT aiMusicJobChanged();
}

// Starts a job and hands it to pollAiMusic, which follows it. The life reference is taken before
// the wait and checked first after it, because the session may close while the server answers.
QCoro::Task<> GvEditSession::startAiMusic(std::optional<QString> mood)
{
    if (aiMusicRunning() || m_life->closed)
        co_return;
    const LifeRef l = life();
    auto asking = m_deps.api->aiMusic(mood.value_or(templateMood()));
    const GrowthMusicJobResult reply = co_await std::move(asking);
    if (l->closed)
        co_return;
    if (reply.ok && reply.job) {
        setAiMusicJob(reply.job);
        pollAiMusic(reply.job->id, nowMs());
        co_return;
    }
    const QString code = reply.code.value_or(QString());
    // A message from the server wins over the built-in texts; the code is looked at only when
    // there is none.
    if (reply.message && !reply.message->isEmpty())
        m_host->notify(*reply.message);
    else
        notice(code == u"TOO_MANY" || code == u"TOO_MANY_RUNNING" ? GvStr::aiMusicTooMany : GvStr::aiMusicFailed);
}

// Arms one look at the job; pollAiMusicOnce arms the next one while the job runs. The single timer
// is stopped before it is started again, so rounds do not pile up. The first start time is passed
// on unchanged, which makes the follow limit count from the beginning and not from the last round.
void GvEditSession::pollAiMusic(qint64 jobId, qint64 startedAt)
{
    if (m_aiMusicTimer)
        m_aiMusicTimer->stop();
    else
        m_aiMusicTimer = makeTimer();
    const LifeRef l = life();
    m_aiMusicTimer->start(kMusicPollMs, [this, l, jobId, startedAt] {
        if (!l->closed)
            async::detach(pollAiMusicOnce(jobId, startedAt));
    });
}

QCoro::Task<> GvEditSession::pollAiMusicOnce(qint64 jobId, qint64 startedAt)
{
    const LifeRef l = life();
    auto asking = m_deps.api->aiMusicJob(jobId);
    const std::optional<GrowthMusicJob> job = co_await std::move(asking);
    if (l->closed)
        co_return;
    const bool over = nowMs() - startedAt >= kMusicFollowMs;
    // An empty reply is not taken as a failed job: the last known state stays and the question is
    // repeated within the follow limit.
    if (!job) {
        if (!over)
            pollAiMusic(jobId, startedAt);
        co_return;
    }
    setAiMusicJob(job);
    if (job->isRunning()) {
        if (over)
            notice(GvStr::aiMusicSlow);
        else
            pollAiMusic(jobId, startedAt);
        co_return;
    }
    if (job->isDone() && m_facts) {
        // The track enters the facts before the op that uses it is applied. The title is copied
        // because the deferred notice can run after this coroutine has ended.
        const GrowthMusic &music = m_facts->putMusic(*job->music);
        const QString title = music.title;
        // Said once it is in use: during a live edit (a drag, a caption being typed) the music
        // waits for the edit to end, and the lane shows none until then.
        const bool waits = m_editor && m_editor->inTransient();
        applyAsync(musicOp(music));
        if (waits)
            m_afterDeferred.append([this, title] { notice(GvStr::aiMusicDone, {title}, GvNoticeLevel::success); });
        else
            notice(GvStr::aiMusicDone, {title}, GvNoticeLevel::success);
        async::detach(refreshFacts());
        co_return;
    }
    if (job->error && !job->error->isEmpty())
        m_host->notify(*job->error);
    else
        notice(GvStr::aiMusicFailed);
}
