/*
 * Plays a document's shots as one continuous film on a timeline the code calls paper time, with
 * looping background music and a voice track beside it. A play or a seek waits for the shared
 * boot, then prepare opens the shot's clip, seeks it, sets the sound and arms a cut timer; when
 * that fires, advance prepares the next shot. While playing, a ticker reads the clip's position
 * back into the playhead. Changes in the document are gathered by a delay timer, compared by
 * signatures, and lead to a new axis, new audio or both. Much of the work is in coroutines, so
 * after a wait they check that the controller still lives, and where needed that no newer request
 * has overtaken them.
 */
#include "desktop/features/content/review/review_player.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/core/text/text.h"
#include "shared/data/services/content/content_host_service.h"

#include <algorithm>
#include <cmath>

// ---- the voice preview request ----

QByteArray ttsPreviewBody(const TtsPreviewRequest &request)
{
    ojson::List shots;
    for (const TtsShotLine &l : request.lines) {
        ojson::Map m;
        m.insert(QStringLiteral("no"), ojson::Value(l.no));
        // Durations are kept in milliseconds but sent in seconds, so 2500 goes out as 2.5.
        m.insert(QStringLiteral("dur"), ojson::Value(double(l.durMs) / 1000.0));
        m.insert(QStringLiteral("say"), ojson::Value(l.say));
        shots.append(ojson::Value(m));
    }
    ojson::Map body;
    body.insert(QStringLiteral("shots"), ojson::Value(shots));
    body.insert(QStringLiteral("voice"), ojson::Value(request.voice));
    // A speed within 0.01 of zero counts as not set, and the key is left out of the body.
    if (std::abs(request.speed) > 0.01)
        body.insert(QStringLiteral("speed"), ojson::Value(request.speed));
    return ojson::write(ojson::Value(body));
}

// Posts the request and hands back the url from the reply. A reply that is no object, or has no
// text under url, gives an empty string, which synthesize reports as an unavailable preview; an
// exception from the call passes through to synthesize, which catches it.
QCoro::Task<TtsPreviewOutcome> defaultTtsSynthesizer(TtsPreviewRequest request)
{
    ApiRequest r;
    r.method = "POST";
    QString base = request.base;
    // The path below starts with its own slash, so trailing ones are cut from the base first,
    // however many there are.
    while (base.endsWith(u'/'))
        base.chop(1);
    r.path = base + QStringLiteral("/api/tts/preview");
    r.rawBody = ttsPreviewBody(request);
    const ContentHostService service(Backend::client());
    auto sending = service.send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    const QJsonObject body = resp.body.isObject() ? resp.body.toObject() : QJsonObject{};
    const QJsonValue url = body.value(QStringLiteral("url"));
    co_return TtsPreviewOutcome{url.isString() ? url.toString() : QString()};
}

// ---- the playhead driver ----

namespace {

// Calls the tick about sixty times a second while running. The timer is made at the first start
// and keeps the callback given then: a callback passed to a later start is ignored until dispose.
// That works because the controller passes an equal one each time.
class TickerDriver final : public PlayheadDriver {
public:
    void start(std::function<void()> tick) override
    {
        if (!m_timer) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setTimerType(Qt::PreciseTimer);
            m_timer->setInterval(16);
            // The timer is also the context object of the connection, so the callback goes away
            // with it.
            QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), std::move(tick));
        }
        if (!m_timer->isActive())
            m_timer->start();
    }
    void stop() override
    {
        if (m_timer && m_timer->isActive())
            m_timer->stop();
    }
    void dispose() override
    {
        stop();
        m_timer.reset();
    }

private:
    std::unique_ptr<QTimer> m_timer;
};

qint64 clampMs(qint64 v, qint64 lo, qint64 hi)
{
    return std::max(lo, std::min(v, hi));
}

// Scales a time within a shot to a time within its clip. With a planned length of 2000 and a clip
// length of 2400, 500 becomes 2400 * 500 / 2000 = 600. A shot without length gives 0 instead of a
// division by zero.
qint64 paperToClip(qint64 p, qint64 dur, qint64 eff)
{
    if (dur <= 0)
        return 0;
    return std::llround(double(eff) * double(p) / double(dur));
}

// Disposes the player before dropping this reference, since other holders of the pointer may keep
// the object itself alive. A null handle is fine.
void release(MediaHandlePtr &h)
{
    if (h)
        h->dispose();
    h.reset();
}

// Adds the exception's own message to the general failure text, so that the caller can search it
// for an error code. An exception_ptr can't be read directly, hence the rethrow; one not derived
// from std::exception adds nothing. The pointer must not be null.
QString failureTextOf(const std::exception_ptr &e)
{
    QString text = shoot::failureText(e);
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        text += u' ' + QString::fromUtf8(x.what());
    } catch (...) {
    }
    return text;
}

} // namespace

std::unique_ptr<PlayheadDriver> tickerPlayheadDriver()
{
    return std::make_unique<TickerDriver>();
}

// ---- the controller ----

ReviewPlayerController::ReviewPlayerController(ClipOf clipOf, std::unique_ptr<EdlDocSource> source,
                                               ReviewPlayerSeams seams, QObject *parent)
    : QObject(parent), m_clipOf(std::move(clipOf)), m_source(std::move(source)), m_seams(std::move(seams))
{
    // Seams left empty by the caller fall back to the real network player, voice request and
    // ticker.
    if (!m_seams.open)
        m_seams.open = openNetworkMedia;
    if (!m_seams.synth)
        m_seams.synth = defaultTtsSynthesizer;
    m_driver = m_seams.driver ? m_seams.driver() : tickerPlayheadDriver();
    for (QTimer *t : {&m_cut, &m_voiceStart, &m_change})
        t->setSingleShot(true);
    m_cut.setTimerType(Qt::PreciseTimer);
    m_voiceStart.setTimerType(Qt::PreciseTimer);
    // The next shot is counted from m_cutFrom, the shot the timer was armed for, not from whatever
    // is current when it fires.
    connect(&m_cut, &QTimer::timeout, this, [this] {
        if (m_playing && !m_disposed)
            advance(m_cutFrom + 1, true);
    });
    connect(&m_voiceStart, &QTimer::timeout, this, [this] {
        if (m_playing && !m_disposed && m_voice)
            m_voice->play();
    });
    connect(&m_change, &QTimer::timeout, this, [this] { evaluateChange(); });
    buildAxis();
    // The signatures are the baseline for evaluateChange and must describe the same document state
    // as the axis just built.
    m_structureSig = structureSig();
    m_audioSig = audioSig();
    QPointer<ReviewPlayerController> self(this);
    // The listener holds a guarded pointer, so a call that comes after the controller is gone does
    // nothing.
    m_listener = m_source->addListener([self] {
        if (self)
            self->onSourceChanged();
    });
}

ReviewPlayerController::~ReviewPlayerController()
{
    dispose();
}

// An address given through the seams wins over the one from the backend. Without either the result
// is empty, and askTts then sends no request.
QString ReviewPlayerController::ttsBase() const
{
    if (!m_seams.ttsBase.isEmpty())
        return m_seams.ttsBase;
    if (!Backend::client())
        return {};
    return ContentHostService(Backend::client()).webBase();
}

void ReviewPlayerController::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

// Lays the shots end to end. A shot for which m_clipOf finds no clip is left out and takes no
// time: with lengths 2000, 3000 and 1500 and no clip for the second, the starts are 0 and 2000 and
// the total is 3500. A clip without a raw_url still gets its entry, with an empty address.
void ReviewPlayerController::buildAxis()
{
    m_axis.clear();
    qint64 start = 0;
    for (const EdlShot &s : doc().shots) {
        const std::optional<QJsonObject> clip = m_clipOf ? m_clipOf(s.no) : std::nullopt;
        if (!clip)
            continue;
        const QJsonValue raw = clip->value(QStringLiteral("raw_url"));
        m_axis.push_back({s.no, start, s.durMs, raw.isString() ? raw.toString() : QString(), s.srcInMs});
        start += s.durMs;
    }
}

// Covers the same fields, and skips the same shots, as buildAxis. A field added to the axis must
// be added here too, or a change to it will not rebuild the axis.
QString ReviewPlayerController::structureSig() const
{
    QString sig;
    for (const EdlShot &s : doc().shots) {
        const std::optional<QJsonObject> clip = m_clipOf ? m_clipOf(s.no) : std::nullopt;
        if (!clip)
            continue;
        const QJsonValue raw = clip->value(QStringLiteral("raw_url"));
        sig += QString::number(s.no) + u':' + QString::number(s.durMs) + u':' + QString::number(s.srcInMs) + u':' +
               (raw.isString() ? raw.toString() : QString()) + u'|';
    }
    return sig;
}

// Holds the settings whose change calls for rebuildAudio. The spoken lines are not among them: a
// change to those is noticed through ttsFingerprint at the next play.
QString ReviewPlayerController::audioSig() const
{
    const EdlDoc &d = doc();
    return QStringList{d.voiceMode, d.bgmUrl.value_or(QString()), d.voiceoverUrl.value_or(QString()),
                       QString::number(d.voiceoverOffsetMs), d.ttsVoice, json::realText(d.ttsSpeed)}
        .join(u'|');
}

// Identifies one synthesized voice. It takes in the shots without a clip as well, because
// synthesize sends the lines of the whole document.
QString ReviewPlayerController::ttsFingerprint() const
{
    const EdlDoc &d = doc();
    // The speed in full (six figures would give 1.0000001 and 1.0000002 one voice).
    QString fp = d.voiceMode + u'|' + d.ttsVoice + u'|' + json::realText(d.ttsSpeed) + u'|';
    for (const EdlShot &s : d.shots)
        fp += QString::number(s.no) + u':' + QString::number(s.durMs) + u':' + s.say + u'|';
    return fp;
}

QList<qint64> ReviewPlayerController::axisShotNos() const
{
    QList<qint64> out;
    for (const AxisEntry &e : m_axis)
        out << e.no;
    return out;
}

std::optional<qint64> ReviewPlayerController::currentShotNo() const
{
    if (m_axis.empty() || m_current < 0 || m_current >= int(m_axis.size()))
        return std::nullopt;
    return m_axis[size_t(m_current)].no;
}

MediaHandlePtr ReviewPlayerController::currentHandle() const
{
    const std::optional<qint64> no = currentShotNo();
    if (!no)
        return nullptr;
    const auto it = m_handles.find(*no);
    return it == m_handles.end() ? nullptr : it->second;
}

// Entries follow each other without gaps, so the end of the last one is the total length.
qint64 ReviewPlayerController::totalPaperMs() const
{
    return m_axis.empty() ? 0 : m_axis.back().start + m_axis.back().dur;
}

int ReviewPlayerController::indexOf(qint64 no) const
{
    for (size_t i = 0; i < m_axis.size(); ++i)
        if (m_axis[i].no == no)
            return int(i);
    return -1;
}

// Gives -1 for a shot that is not on the axis, which seekShot takes as nothing to do.
qint64 ReviewPlayerController::paperStartMsOf(qint64 no) const
{
    const int i = indexOf(no);
    return i < 0 ? -1 : m_axis[size_t(i)].start;
}

qint64 ReviewPlayerController::paperDurMsOf(qint64 no) const
{
    const int i = indexOf(no);
    return i < 0 ? -1 : m_axis[size_t(i)].dur;
}

qint64 ReviewPlayerController::srcInOf(qint64 no) const
{
    const EdlShot *s = doc().shotOf(no);
    return s ? s->srcInMs : 0;
}

// Finds the first shot that ends after the given time, so a boundary belongs to the later shot.
// With shots of 2000 and 3000, time 2000 gives index 1 and offset 0. Time 9000 is clamped to 5000,
// which no shot ends after, so the preset last shot stays, with offset 3000. The result is empty
// only for an empty axis.
std::optional<PaperHit> ReviewPlayerController::locate(qint64 ms) const
{
    if (m_axis.empty())
        return std::nullopt;
    const qint64 pos = clampMs(ms, 0, totalPaperMs());
    int hit = int(m_axis.size()) - 1;
    for (size_t i = 0; i < m_axis.size(); ++i)
        if (m_axis[i].start + m_axis[i].dur > pos) {
            hit = int(i);
            break;
        }
    const AxisEntry &e = m_axis[size_t(hit)];
    return PaperHit{hit, clampMs(pos - e.start, 0, e.dur)};
}

// Decides how much of the clip fills the shot. What remains after the source start is used whole
// if it is over 100 ms and at most 1.25 times the planned length. For a shot of 2000, a remainder
// of 2400 gives 2400 and one of 1500 gives 1500, with the playhead running slower or faster to
// match; a remainder of 3000 is over the limit of 2500, so 2000 is used and the rest is cut off.
// An unready clip gives the planned length.
qint64 ReviewPlayerController::effectiveFor(int index, const MediaHandlePtr &h) const
{
    const AxisEntry &e = m_axis[size_t(index)];
    if (h && h->ready()) {
        const qint64 a = h->duration() - srcInOf(e.no);
        if (a > 100 && a <= std::llround(1.25 * double(e.dur)))
            return a;
    }
    return e.dur;
}

qint64 ReviewPlayerController::currentAssetMsIntoShot() const
{
    if (m_axis.empty() || m_current >= int(m_axis.size()))
        return 0;
    const AxisEntry &e = m_axis[size_t(m_current)];
    if (e.dur <= 0)
        return 0;
    // A ready player knows its position exactly; otherwise the place in the clip is worked out
    // from the playhead.
    const MediaHandlePtr h = currentHandle();
    if (h && h->ready())
        return clampMs(h->position() - srcInOf(e.no), 0, m_eff);
    return paperToClip(clampMs(m_position - e.start, 0, e.dur), e.dur, m_eff);
}

// An unchanged position emits no signal, so frequent ticks on a clip that stands still cost the
// listeners nothing.
void ReviewPlayerController::setPlayhead(qint64 ms)
{
    if (m_position == ms)
        return;
    m_position = ms;
    if (!m_disposed)
        Q_EMIT positionChanged(ms);
}

// ---- boot and opening ----

QCoro::Task<> ReviewPlayerController::ensureBooted()
{
    // The first caller starts the boot and later ones wait for the same run, so play, seekMs and
    // scrubAsset can each call this without order between them.
    if (!m_boot)
        m_boot.emplace(boot());
    const async::Shared<void> b = *m_boot;
    auto waiting = b.wait();
    co_await std::move(waiting);
}

QCoro::Task<> ReviewPlayerController::boot()
{
    QPointer<ReviewPlayerController> self(this);
    if (m_axis.empty()) {
        m_booted = true;
        // The message says there is no material to preview yet. While m_stage is set, play and
        // seekMs return early; evaluateChange clears it once the axis has entries.
        m_stage = QStringLiteral("还没有可预览的素材");
        notify();
        co_return;
    }
    // Sound comes before the picture, so that prepare finds the music and voice ready to be lined
    // up with the first clip.
    auto audio = rebuildAudio();
    co_await std::move(audio);
    if (!self || m_disposed)
        co_return;
    auto opening = openHandle(0);
    const MediaHandlePtr h = co_await std::move(opening);
    if (!self || m_disposed)
        co_return;
    m_booted = true;
    if (!h) {
        m_stage = QStringLiteral("素材加载失败");
        notify();
        co_return;
    }
    auto preparing = prepare(0, 0, false);
    co_await std::move(preparing);
}

// Gives the open player of a shot, joins an opening already under way, or starts one. An index
// outside the axis gives null, which lets callers ask for the shot after the last.
QCoro::Task<MediaHandlePtr> ReviewPlayerController::openHandle(int index)
{
    if (index < 0 || index >= int(m_axis.size()))
        co_return MediaHandlePtr();
    const qint64 no = m_axis[size_t(index)].no;
    if (const auto it = m_handles.find(no); it != m_handles.end()) {
        MediaHandlePtr h = it->second;
        co_return h;
    }
    if (!m_opening.count(no)) {
        async::Shared<MediaHandlePtr> opening(openAndStore(no, m_axis[size_t(index)].url));
        // The opening may finish before control returns here, and openAndStore has then already
        // run its erase. An entry stored now would never be removed and would be handed out again
        // later, so only an unfinished opening is kept.
        if (!opening.isFinished())
            m_opening[no] = opening;
        else {
            auto waiting = opening.wait();
            co_return co_await std::move(waiting);
        }
    }
    const async::Shared<MediaHandlePtr> shared = m_opening[no];
    auto waiting = shared.wait();
    co_return co_await std::move(waiting);
}

// Opens one clip and files it under its shot number. A failure becomes null instead of an
// exception, so the callers test just the handle.
QCoro::Task<MediaHandlePtr> ReviewPlayerController::openAndStore(qint64 no, QString url)
{
    QPointer<ReviewPlayerController> self(this);
    MediaHandlePtr h;
    try {
        auto opening = m_seams.open(url);
        h = co_await std::move(opening);
    } catch (...) {
        h = nullptr;
    }
    // Nobody is left to own the player, so it is disposed here rather than stored.
    if (!self || m_disposed) {
        if (h)
            h->dispose();
        co_return MediaHandlePtr();
    }
    // The entry goes whether or not the opening succeeded, so a failed clip can be tried again on
    // the next request.
    m_opening.erase(no);
    if (h) {
        if (indexOf(no) < 0) { // the shot left the axis meanwhile
            h->dispose();
            co_return MediaHandlePtr();
        }
        m_handles[no] = h;
        connect(h.get(), &MediaHandle::changed, this, [this] {
            if (!m_disposed)
                Q_EMIT changed();
        });
    }
    co_return h;
}

// ---- preparing, cutting, advancing ----

QCoro::Task<> ReviewPlayerController::prepare(int index, qint64 offset, bool play)
{
    if (m_axis.empty())
        co_return;
    QPointer<ReviewPlayerController> self(this);
    // Each call takes a new number and gives up after a wait if the number has moved on. Of two
    // quick seeks only the second gets to place the playhead; scrubAsset raises the number too, to
    // stop a prepare under way.
    const int gen = ++m_gen;
    m_cut.stop();
    m_voiceStart.stop();
    // Set before the first wait, because pause does not raise m_gen: a pause that comes meanwhile
    // clears this flag, and the steps below read it again instead of trusting the argument.
    m_playing = play;
    if (!play)
        m_driver->stop();
    auto opening = openHandle(index);
    const MediaHandlePtr h = co_await std::move(opening);
    if (!self || m_disposed || gen != m_gen)
        co_return;
    // A clip that can't be opened is skipped; if it was the last, advance ends the film.
    if (!h) {
        advance(index + 1, play);
        co_return;
    }
    // currentHandle follows m_current, so the old clip has to be paused before the index changes.
    if (index != m_current)
        if (const MediaHandlePtr cur = currentHandle())
            cur->pause();
    m_current = index;
    keepHandlesNear(index);
    const AxisEntry e = m_axis[size_t(index)];
    m_eff = effectiveFor(index, h);
    offset = clampMs(offset, 0, e.dur);
    setPlayhead(e.start + offset);
    // For a shot of 2000 with an effective length of 2400 and a source start of 500, an offset of
    // 500 gives clip time 600. The seek goes to 1100 in the file, and the cut is armed for the
    // remaining 1800.
    const qint64 clipT = paperToClip(offset, e.dur, m_eff);
    auto seeking = h->seekTo(clipT + srcInOf(e.no));
    co_await std::move(seeking);
    if (!self || m_disposed || gen != m_gen)
        co_return;
    // The clip's own sound is heard only in sync mode; in the other modes it is muted.
    auto volume = h->setVolume(doc().voiceMode == u"sync" ? 1.0 : 0.0);
    co_await std::move(volume);
    if (!self || m_disposed || gen != m_gen)
        co_return;
    alignVoice(m_position, m_playing);
    if (m_playing) {
        h->play();
        if (m_bgm)
            m_bgm->play();
        armCut(m_eff - clipT);
        QPointer<ReviewPlayerController> me(this);
        m_driver->start([me] {
            if (me)
                me->tick();
        });
    } else {
        h->pause();
        if (m_bgm)
            m_bgm->pause();
    }
    // Opens the next clip ahead, without waiting, so the coming cut finds it ready or on its way.
    // After the last shot this does nothing.
    async::detach(openHandle(index + 1));
    notify();
}

// A player holds its decoder's threads (six) and some 3 MB: kept for every clip played, a review
// of thirty clips held 180 threads. Only the clip that plays and the next (opened ahead) keep one;
// going back opens a clip's player again.
void ReviewPlayerController::keepHandlesNear(int index)
{
    std::optional<qint64> next;
    if (index + 1 < int(m_axis.size()))
        next = m_axis[size_t(index + 1)].no;
    const qint64 now = m_axis[size_t(index)].no;
    for (auto it = m_handles.begin(); it != m_handles.end();) {
        // After the last shot next is empty and equals no number, so just the current clip's
        // player is kept.
        if (it->first != now && it->first != next) {
            it->second->dispose();
            it = m_handles.erase(it);
        } else {
            ++it;
        }
    }
}

// At least 50 ms pass before a cut, even if the clip has 10 ms or nothing left, and at most
// 120000. m_cutFrom records the shot this cut belongs to.
void ReviewPlayerController::armCut(qint64 ms)
{
    m_cut.stop();
    m_lastCutMs = clampMs(ms, 50, 120000);
    m_cutFrom = m_current;
    m_cut.start(int(m_lastCutMs));
}

void ReviewPlayerController::advance(int index, bool play)
{
    if (m_disposed)
        return;
    if (const MediaHandlePtr cur = currentHandle())
        cur->pause();
    if (index >= 0 && index < int(m_axis.size())) {
        async::detach(prepare(index, 0, play));
        return;
    }
    // Past the last shot the film has ended: the playhead stands at the total length, and m_ended
    // makes the next play start from the beginning.
    stopTransport();
    m_playing = false;
    m_ended = true;
    setPlayhead(totalPaperMs());
    notify();
}

// The reverse of paperToClip, fed by the player's position instead of a clock, so the playhead
// follows what the clip really shows. With start 5000, planned length 2000, effective length 2400
// and source start 500, a position of 1100 is clip time 600, hence 500 into the shot and a
// playhead of 5500.
void ReviewPlayerController::playheadFromPlayer()
{
    if (m_axis.empty() || m_current >= int(m_axis.size()))
        return;
    const MediaHandlePtr h = currentHandle();
    if (!h || !h->ready() || m_eff <= 0)
        return;
    const AxisEntry &e = m_axis[size_t(m_current)];
    const qint64 c = clampMs(h->position() - srcInOf(e.no), 0, m_eff);
    const qint64 p = std::llround(double(e.dur) * double(c) / double(m_eff));
    setPlayhead(clampMs(e.start + p, e.start, e.start + e.dur));
}

void ReviewPlayerController::tick()
{
    if (m_playing && !m_axis.empty())
        playheadFromPlayer();
}

// Stops the timers and the sources of sound and picture but leaves m_playing and m_ended as they
// are; the callers set those.
void ReviewPlayerController::stopTransport()
{
    m_cut.stop();
    m_voiceStart.stop();
    m_driver->stop();
    if (const MediaHandlePtr cur = currentHandle())
        cur->pause();
    if (m_bgm)
        m_bgm->pause();
    if (m_voice)
        m_voice->pause();
}

// ---- the transport ----

QCoro::Task<> ReviewPlayerController::play()
{
    QPointer<ReviewPlayerController> self(this);
    auto booting = ensureBooted();
    co_await std::move(booting);
    if (!self || m_disposed || m_axis.empty() || m_stage)
        co_return;
    // The request runs alongside. The film starts without waiting for the voice, which synthesize
    // lines up with the playhead when it arrives.
    askTts();
    if (m_ended) {
        m_ended = false;
        auto preparing = prepare(0, 0, true);
        co_await std::move(preparing);
        co_return;
    }
    const MediaHandlePtr h = currentHandle();
    const AxisEntry e = m_axis[size_t(m_current)];
    // A ready clip resumes where it stands, with no new seek; just the cut is armed again for the
    // part that remains.
    if (h && h->ready()) {
        m_playing = true;
        const qint64 clipT = clampMs(h->position() - srcInOf(e.no), 0, m_eff);
        auto volume = h->setVolume(doc().voiceMode == u"sync" ? 1.0 : 0.0);
        co_await std::move(volume);
        // m_playing was set before the wait, so finding it cleared here means a pause came in
        // between.
        if (!self || m_disposed || !m_playing)
            co_return;
        h->play();
        if (m_bgm)
            m_bgm->play();
        alignVoice(m_position, true);
        armCut(m_eff - clipT);
        QPointer<ReviewPlayerController> me(this);
        m_driver->start([me] {
            if (me)
                me->tick();
        });
        notify();
        co_return;
    }
    // The player is missing or not ready, so the shot is prepared anew at the playhead's place in
    // it.
    auto preparing = prepare(m_current, clampMs(m_position - e.start, 0, e.dur), true);
    co_await std::move(preparing);
}

void ReviewPlayerController::pause()
{
    m_playing = false;
    m_cut.stop();
    m_voiceStart.stop();
    m_driver->stop();
    if (const MediaHandlePtr cur = currentHandle())
        cur->pause();
    if (m_bgm)
        m_bgm->pause();
    if (m_voice)
        m_voice->pause();
    // The ticker has stopped, so the playhead is read once more to match the frame the clip
    // stopped on.
    playheadFromPlayer();
    notify();
}

void ReviewPlayerController::togglePlay()
{
    if (m_playing)
        pause();
    else
        async::detach(play());
}

QCoro::Task<> ReviewPlayerController::seekMs(qint64 ms)
{
    QPointer<ReviewPlayerController> self(this);
    auto booting = ensureBooted();
    co_await std::move(booting);
    if (!self || m_disposed || m_axis.empty() || m_stage)
        co_return;
    // The axis was just found not to be empty, so locate has a result. It also clamps times before
    // the start or past the end, which nudgeMs relies on.
    const std::optional<PaperHit> hit = locate(ms);
    // A seek keeps the film playing or paused as it was.
    const bool play = m_playing && !m_ended;
    m_ended = false;
    auto preparing = prepare(hit->index, hit->offsetMs, play);
    co_await std::move(preparing);
}

void ReviewPlayerController::seekShot(qint64 no)
{
    const qint64 start = paperStartMsOf(no);
    if (start < 0)
        return;
    async::detach(seekMs(start));
}

void ReviewPlayerController::nudgeMs(qint64 delta)
{
    async::detach(seekMs(m_position + delta));
}

// Shows a frame of one shot's clip while the film is paused. clipMs counts from the start of the
// file, not from the shot's source start, so no offset is added to the seek.
QCoro::Task<> ReviewPlayerController::scrubAsset(qint64 no, qint64 clipMs)
{
    QPointer<ReviewPlayerController> self(this);
    auto booting = ensureBooted();
    co_await std::move(booting);
    if (!self || m_disposed || m_axis.empty())
        co_return;
    ++m_gen;
    if (m_playing) {
        m_playing = false;
        notify();
    }
    stopTransport();
    // Only the newest request is kept. If scrubs to 100, 200 and 300 arrive while a seek is
    // running, they return here, and the loop of the first call goes straight to 300.
    m_pendingScrub = std::make_pair(no, clipMs);
    if (m_scrubbing)
        co_return;
    m_scrubbing = true;
    while (m_pendingScrub) {
        const auto [shot, ms] = *m_pendingScrub;
        m_pendingScrub.reset();
        const int idx = indexOf(shot);
        if (idx < 0)
            continue;
        auto opening = openHandle(idx);
        const MediaHandlePtr h = co_await std::move(opening);
        if (!self)
            co_return;
        if (m_disposed)
            break;
        // The axis may have been rebuilt during the wait, so the index is used only if it still
        // stands for the same shot.
        if (!h || indexOf(shot) != idx)
            continue;
        if (idx != m_current) {
            if (const MediaHandlePtr cur = currentHandle())
                cur->pause();
            m_current = idx;
            notify();
        }
        m_eff = effectiveFor(idx, h);
        const qint64 len = h->duration();
        // A length of zero or less is taken as unknown, and then only negative times are held
        // back.
        auto seeking = h->seekTo(len > 0 ? clampMs(ms, 0, len) : std::max<qint64>(ms, 0));
        co_await std::move(seeking);
        if (!self)
            co_return;
        if (m_disposed)
            break;
        // Scrubbing moves within the clip, so the playhead stays at the start of its shot.
        if (idx < int(m_axis.size()))
            setPlayhead(m_axis[size_t(idx)].start);
        notify();
    }
    m_scrubbing = false;
}

// ---- sound ----

void ReviewPlayerController::alignVoice(qint64 playhead, bool playing)
{
    if (!m_voice)
        return;
    m_voiceStart.stop();
    // The offset belongs to a recorded voice-over; a synthesized voice starts with the film.
    const qint64 offset = doc().voiceMode == u"voiceover" ? doc().voiceoverOffsetMs : 0;
    // The voice has not begun yet. With an offset of 1500 and the playhead at 500 it is set to its
    // start and, if playing, begins after 1000 ms. With the playhead at 2000 the code below seeks
    // it to 500 instead.
    if (playhead - offset < 0) {
        async::detach(m_voice->seekTo(0));
        m_voice->pause();
        if (playing) {
            m_lastVoiceStartMs = offset - playhead;
            m_voiceStart.start(int(m_lastVoiceStartMs));
        }
        return;
    }
    async::detach(m_voice->seekTo(playhead - offset));
    if (playing)
        m_voice->play();
    else
        m_voice->pause();
}

void ReviewPlayerController::releaseVoice()
{
    m_voiceStart.stop();
    release(m_voice);
    m_voiceUrl.clear();
}

// Brings the music and the voice in line with the document. A source whose address is unchanged is
// left alone and plays on.
QCoro::Task<> ReviewPlayerController::rebuildAudio()
{
    QPointer<ReviewPlayerController> self(this);
    const QString bgm = text::trim(doc().bgmUrl.value_or(QString()));
    if (bgm != m_bgmUrl) {
        release(m_bgm);
        // The address is stored before the opening is awaited and so marks the wanted source. If
        // it differs afterwards, a newer call has replaced it and this player is disposed.
        m_bgmUrl = bgm;
        if (!bgm.isEmpty()) {
            MediaHandlePtr h;
            try {
                auto opening = m_seams.open(bgm);
                h = co_await std::move(opening);
            } catch (...) {
            }
            // With the controller gone no member may be touched, not even m_disposed, so this test
            // stands apart from the next one.
            if (!self) {
                if (h)
                    h->dispose();
                co_return;
            }
            if (h && (m_disposed || m_bgmUrl != bgm)) {
                h->dispose();
            } else if (h) {
                h->setLooping(true);
                auto volume = h->setVolume(0.25);
                co_await std::move(volume);
                if (!self) {
                    h->dispose();
                    co_return;
                }
                if (m_disposed || m_bgmUrl != bgm) {
                    h->dispose();
                } else {
                    m_bgm = h;
                    if (m_playing)
                        h->play();
                }
            }
        }
    }
    if (m_disposed)
        co_return;
    const QString mode = doc().voiceMode;
    if (mode == u"voiceover") {
        const QString vo = text::trim(doc().voiceoverUrl.value_or(QString()));
        if (vo != m_voiceUrl) {
            releaseVoice();
            m_voiceUrl = vo;
            m_voiceFailedUrl.clear();
            // The voice slot is shared with the synthesized voice, so forgetting the fingerprint
            // makes a return to tts ask for it again.
            m_ttsDone.clear();
            if (!vo.isEmpty()) {
                MediaHandlePtr h;
                try {
                    auto opening = m_seams.open(vo);
                    h = co_await std::move(opening);
                } catch (...) {
                }
                if (!self) {
                    if (h)
                        h->dispose();
                    co_return;
                }
                // The failure is noted only while this address is still the wanted one and no
                // other voice has taken its place.
                if (!h && !m_disposed && m_voiceUrl == vo && !m_voice)
                    m_voiceFailedUrl = vo;
                if (h && (m_disposed || m_voiceUrl != vo || m_voice)) {
                    h->dispose();
                } else if (h) {
                    auto volume = h->setVolume(1.0);
                    co_await std::move(volume);
                    if (!self) {
                        h->dispose();
                        co_return;
                    }
                    if (m_disposed || m_voiceUrl != vo)
                        h->dispose();
                    else
                        m_voice = h;
                }
            }
        }
        m_voiceNote.reset();
    } else if (mode == u"tts") {
        // A voice that no longer fits the text or settings is dropped, but the new one is not
        // requested here: askTts does that on the next play.
        if (ttsFingerprint() != m_ttsDone && !m_voiceUrl.isEmpty()) {
            releaseVoice();
            m_voiceNote.reset();
        }
    } else {
        if (m_voice) {
            releaseVoice();
            m_ttsDone.clear();
        }
        // An opening still on its way is let go (its address forgotten, so it is released when it
        // comes); a voice-over that failed to open keeps its address and is not tried again.
        if (m_voiceUrl != m_voiceFailedUrl)
            m_voiceUrl.clear();
        m_voiceNote.reset();
    }
    if (m_disposed)
        co_return;
    alignVoice(m_position, m_playing);
}

// ---- following the document ----

void ReviewPlayerController::onSourceChanged()
{
    if (m_disposed)
        return;
    // The revision goes out at once for each change, while the costly comparison waits. Starting a
    // running timer begins its delay again, so a burst of edits leads to one evaluation.
    ++m_revision;
    Q_EMIT revisionChanged(m_revision);
    m_change.start(m_seams.changeDelayMs);
}

void ReviewPlayerController::evaluateChange()
{
    if (m_disposed)
        return;
    const QString sSig = structureSig();
    const QString aSig = audioSig();
    const bool structure = sSig != m_structureSig;
    const bool audio = aSig != m_audioSig;
    if (!structure && !audio)
        return;
    m_structureSig = sSig;
    m_audioSig = aSig;
    if (structure) {
        const std::optional<qint64> oldNo = currentShotNo();
        qint64 offset = 0;
        QString oldShotSig;
        // Taken down before buildAxis replaces the entries. The offset keeps the viewer's place:
        // at 4700 in a shot that starts at 4000 it is 700, and if an earlier shot loses 1000 ms
        // the playhead moves to 3700.
        if (oldNo) {
            const AxisEntry &old = m_axis[size_t(m_current)];
            offset = clampMs(m_position - old.start, 0, old.dur);
            oldShotSig = QString::number(old.dur) + u':' + QString::number(old.srcIn) + u':' + old.url;
        }
        buildAxis();
        if (m_current >= int(m_axis.size()))
            m_current = m_axis.empty() ? 0 : int(m_axis.size()) - 1;
        // Players of shots that have left the axis would otherwise stay open with nothing leading
        // to them.
        for (auto it = m_handles.begin(); it != m_handles.end();) {
            if (indexOf(it->first) < 0) {
                it->second->dispose();
                it = m_handles.erase(it);
            } else {
                ++it;
            }
        }
        if (m_axis.empty()) {
            stopTransport();
            m_playing = false;
            setPlayhead(0);
            m_stage = QStringLiteral("还没有可预览的素材");
            notify();
            return;
        }
        m_stage.reset();
        const int kept = oldNo ? indexOf(*oldNo) : -1;
        QString newShotSig;
        if (kept >= 0) {
            m_current = kept;
            const AxisEntry &e = m_axis[size_t(kept)];
            setPlayhead(e.start + clampMs(offset, 0, e.dur));
            newShotSig = QString::number(e.dur) + u':' + QString::number(e.srcIn) + u':' + e.url;
        } else {
            // The shot being watched is gone, so the one now at its index, or the last, takes its
            // place from its start.
            m_current = std::clamp(m_current, 0, int(m_axis.size()) - 1);
            setPlayhead(clampMs(m_axis[size_t(m_current)].start, 0, totalPaperMs()));
        }
        m_ended = false;
        // The watched shot itself has not changed, perhaps just its place in the film, so the clip
        // goes on without a new seek. Otherwise it is prepared again with the same play state.
        if (kept >= 0 && newShotSig == oldShotSig) {
            m_eff = effectiveFor(m_current, currentHandle());
        } else {
            const AxisEntry &e = m_axis[size_t(m_current)];
            async::detach(prepare(m_current, clampMs(m_position - e.start, 0, e.dur), m_playing));
        }
    }
    if (audio)
        async::detach(rebuildAudio());
    notify();
}

// ---- the AI voice preview ----

void ReviewPlayerController::askTts()
{
    const QString base = text::trim(ttsBase());
    if (doc().voiceMode != u"tts" || base.isEmpty())
        return;
    const QString fp = ttsFingerprint();
    // One voice is asked for once: not again while its request runs, nor after it has been
    // answered for the same text and settings.
    if (fp == m_ttsDone || fp == m_ttsRunning)
        return;
    m_ttsRunning = fp;
    m_voiceNote = QStringLiteral("正在合成 AI 配音预览…");
    notify();
    async::detach(synthesize(base, fp));
}

QCoro::Task<> ReviewPlayerController::synthesize(QString base, QString fingerprint)
{
    QPointer<ReviewPlayerController> self(this);
    TtsPreviewRequest request;
    request.base = base;
    for (const EdlShot &s : doc().shots)
        request.lines.push_back({s.no, s.durMs, s.say});
    request.voice = doc().ttsVoice;
    request.speed = doc().ttsSpeed;
    std::optional<TtsPreviewOutcome> outcome;
    // The exception is kept and dealt with after the try block, where both outcomes share the same
    // check that the controller is still there.
    std::exception_ptr failure;
    try {
        auto asking = m_seams.synth(std::move(request));
        outcome = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        co_return;
    const QString unavailable = QStringLiteral("AI 配音预览不可用,无声预览");
    if (failure) {
        // This code in the error text gets its own note, because the user can do something about
        // it: the speech quota is used up. Other failures get a general note; in both cases the
        // preview goes on without the voice.
        m_voiceNote = failureTextOf(failure).contains(u"PkgExhausted")
                          ? QStringLiteral("TTS 资源包额度用尽 — 去腾讯云领资源包或开后付费;先无声预览")
                          : QStringLiteral("AI 配音合成失败,无声预览(成片时会再试)");
    } else if (!outcome->url.startsWith(u"http")) {
        // Reached for the empty url of an unusable reply as well as for any text that does not
        // begin with http.
        m_voiceNote = unavailable;
    } else {
        MediaHandlePtr h;
        try {
            auto opening = m_seams.open(outcome->url);
            h = co_await std::move(opening);
        } catch (...) {
        }
        if (!self || m_disposed) {
            if (h)
                h->dispose();
            co_return;
        }
        if (!h) {
            m_voiceNote = unavailable;
        } else {
            auto volume = h->setVolume(1.0);
            co_await std::move(volume);
            if (!self || m_disposed) {
                h->dispose();
                co_return;
            }
            // The former voice is let go only when its successor is open and has its volume, and
            // the new one is then brought to the current playhead.
            releaseVoice();
            m_voice = h;
            m_voiceUrl = outcome->url;
            m_voiceNote.reset();
            alignVoice(m_position, m_playing);
        }
    }
    m_ttsRunning.clear();
    // Set after a failure too, so pressing play again does not repeat a failed request until the
    // text, the settings or the mode change.
    m_ttsDone = fingerprint;
    notify();
}

// ---- disposal ----

void ReviewPlayerController::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is torn down: it silences the signals the players may send while
    // closing, and tells coroutines still waiting to dispose what they open and stop. A second
    // call, such as the destructor's after an explicit one, returns above.
    m_disposed = true;
    if (m_source)
        m_source->removeListener(m_listener);
    m_change.stop();
    m_cut.stop();
    m_voiceStart.stop();
    if (m_driver)
        m_driver->dispose();
    for (auto &[no, h] : m_handles)
        h->dispose();
    m_handles.clear();
    release(m_bgm);
    release(m_voice);
}
