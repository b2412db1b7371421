/*
 * Plays a timeline by moving its own position with a ticker and making the media engines follow.
 * Each tick adds to m_clock, advance() derives the position from it, and drive() then brings the
 * video, music and voice slots in line with that position. A slot owns one engine; its commands
 * finish later through callbacks that first check that the player and slot still exist, and often
 * end in another drive(). The position stands still while a video under it is not ready. Transport
 * calls change the state first and call drive() afterwards.
 */
#include "shared/core/gv4/player/gv_player.h"

#include "shared/core/gv4/player/gv_audio_math.h"
#include "shared/core/gv4/player/gv_media_source.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString kLog = QStringLiteral("成长视频预览:");

void logLine(const QString &text)
{
    qDebug().noquote() << kLog + text;
}

QString bool01(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Joins the segment fields that decide which source moment belongs to a timeline position. When
// the text differs from the one stored in the slot, the engine has to seek again. Seventeen digits
// keep the speed exact, so even a tiny change is noticed.
QString videoSig(const GvSegment &s)
{
    return QString::number(s.start) + u'|' + QString::number(s.inMs) + u'|' + QString::number(s.speed, 'g', 17) +
           u'|' + bool01(s.freeze) + u'|' + QString::number(s.dur);
}

// Linear search over a pool of key and slot pairs; gives a null slot when the key is absent.
template <typename Pool>
typename Pool::value_type::second_type slotIn(const Pool &pool, const QString &key)
{
    for (const auto &e : pool) {
        if (e.first == key)
            return e.second;
    }
    return nullptr;
}

template <typename Pool>
void dropFrom(Pool &pool, const QString &key)
{
    pool.removeIf([&](const auto &e) { return e.first == key; });
}

bool liveAndReady(const GvPlayerSlot &s)
{
    return s.ready && !s.failed && !s.released;
}

} // namespace

GvPlayer::GvPlayer(GvLayerPlan plan, GvMediaSource *source, GvTimeline timeline, GvEngineFactory engines,
                   GvTickerFactory tickers, QObject *parent)
    : QObject(parent), m_source(source), m_engines(std::move(engines)), m_timeline(std::move(timeline)),
      m_index(std::move(plan))
{
    m_ticker = tickers ? tickers() : gvTimerTicker();
    QPointer<GvPlayer> self = this;
    m_ticker->setCallback([self](qint64 elapsedUs) {
        if (self)
            self->onTick(elapsedUs);
    });
    if (m_source && m_source->cache())
        m_cacheLink = connect(m_source->cache(), &GvMediaCache::changed, this, &GvPlayer::onMediaChanged);
    // Without a GUI application the cast gives null and the player simply does not follow the
    // application state.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lifecycleLink = connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            switch (s) {
            case Qt::ApplicationSuspended:
                lifecycleChanged(GvLifecycle::Paused);
                break;
            case Qt::ApplicationHidden:
                lifecycleChanged(GvLifecycle::Hidden);
                break;
            case Qt::ApplicationInactive:
                lifecycleChanged(GvLifecycle::Inactive);
                break;
            case Qt::ApplicationActive:
                lifecycleChanged(GvLifecycle::Resumed);
                break;
            }
        });
        m_observing = true;
    }
    // The music slot is created by syncBgmPlan() and not by drive(), so this call has to come
    // first.
    syncBgmPlan();
    drive();
}

GvPlayer::~GvPlayer()
{
    dispose();
}

// ---- transport -------------------------------------------------------------

void GvPlayer::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

qint64 GvPlayer::roundedPos() const
{
    return std::llround(m_pos);
}

// Segments cover start up to, but not including, start + dur, so the last position with content is
// total - 1. With a total of 10000 the end position 10000 is drawn as 9999; an empty timeline
// gives 0.
qint64 GvPlayer::clampT(qint64 t) const
{
    return std::clamp<qint64>(t, 0, std::max<qint64>(m_timeline.total - 1, 0));
}

void GvPlayer::setPos(double x)
{
    m_pos = x;
    const qint64 ms = std::llround(x);
    // The fractional position changes on every tick, the signal follows whole milliseconds: 100.2
    // to 100.4 stays silent, 100.4 to 100.6 reports 101.
    if (ms != m_ms) {
        m_ms = ms;
        Q_EMIT msChanged(ms);
    }
}

void GvPlayer::setPlaying(bool on)
{
    m_isPlaying = on;
    if (m_playingValue != on) {
        m_playingValue = on;
        Q_EMIT playingChanged(on);
    }
}

// Makes the current position the new base and drops the base time, which the next advance() takes
// afresh. Without this, clock time spent waiting or scrubbing would be added to the position as a
// jump.
void GvPlayer::reanchor()
{
    m_anchorPos = m_pos;
    m_anchorClock.reset();
}

void GvPlayer::startTicker()
{
    if (!m_ticker->isActive())
        m_ticker->start();
}

void GvPlayer::stopTicker()
{
    if (m_ticker->isActive())
        m_ticker->stop();
}

void GvPlayer::onTick(qint64 elapsedUs)
{
    if (m_disposed)
        return;
    const double e = double(elapsedUs) / 1000.0;
    // The ticker counts from zero after each start, so a value below the last one means a restart
    // and is itself the time passed: 500 followed by 16 adds 16 ms.
    const double delta = e >= m_lastElapsed ? e - m_lastElapsed : e;
    m_lastElapsed = e;
    m_clock += delta;
    // m_clock runs on while scrubbing, since seek spacing and the focus delay are measured with
    // it; only the position is left to the user.
    if (m_isPlaying && !m_isScrubbing)
        advance();
    drive();
}

// Moves the position by one tick, or holds it while a video under it is loading. After a hold the
// first tick only sets the anchor: ready at clock 1400, the tick at 1416 moves the position by 16
// ms, however long the wait was.
void GvPlayer::advance()
{
    const QStringList waitingFor = notReadyActive(clampT(roundedPos()));
    if (!waitingFor.isEmpty()) {
        if (!m_waitStart)
            m_waitStart = m_clock;
        if (m_clock - *m_waitStart >= kHoldMs) {
            // After kHoldMs the late segments are put aside and playback goes on without their
            // picture; play(), seek() and update() clear the set and give them a new chance.
            for (const QString &id : waitingFor)
                m_givenUp.insert(id);
        } else {
            reanchor();
            return;
        }
    }
    if (m_waitStart) {
        m_waitStart.reset();
        reanchor();
    }
    if (!m_anchorClock) {
        m_anchorClock = m_clock;
        m_anchorPos = m_pos;
        return;
    }
    // Computed from the anchor instead of summed per tick, so rounding errors do not build up.
    const double t = m_anchorPos + (m_clock - *m_anchorClock);
    if (t >= double(m_timeline.total)) {
        // The position rests on total itself, which play() takes as the cue to start over. The
        // drive() that follows in onTick() sees m_isPlaying false and pauses the engines.
        setPos(double(m_timeline.total));
        setPlaying(false);
        stopTicker();
    } else {
        setPos(t);
    }
}

// Lists the video segments at `t` worth waiting for. A slot still initialising counts, and so does
// a segment without a slot whose media has an address or file. Failed slots, segments given up on
// and segments without usable media do not hold playback.
QStringList GvPlayer::notReadyActive(qint64 t) const
{
    QStringList out;
    for (const GvSegment &s : m_timeline.segments) {
        if (s.kind != u"video" || !(s.start <= t && t < s.start + s.dur) || m_givenUp.contains(s.id))
            continue;
        if (const SlotPtr slot = slotIn(m_videoSlots, s.id)) {
            if (!slot->ready && !slot->failed)
                out.append(s.id);
        } else if (m_source) {
            const std::optional<GvMediaRef> ref = m_source->refOf(s.asset);
            if (ref && (!ref->url.isEmpty() || ref->localPath))
                out.append(s.id);
        }
    }
    return out;
}

// Brings all slots in line with the current position; repeated calls without changes send few
// commands. `force` makes engines that are already playing seek, which they otherwise do only
// after a plan change or too much drift.
void GvPlayer::drive(bool force)
{
    if (m_disposed)
        return;
    const qint64 t = clampT(roundedPos());
    driveVideos(t, force);
    driveBgm(t, force);
    driveVoices(t, force);
    // Signals sent while driving can run a handler that disposes the player, hence the second
    // check.
    if (m_disposed)
        return;
    const bool waiting = !notReadyActive(t).isEmpty();
    if (waiting != m_waiting) {
        m_waiting = waiting;
        Q_EMIT waitingChanged(waiting);
    }
}

void GvPlayer::play()
{
    if (m_disposed || m_timeline.segments.isEmpty() || m_isPlaying)
        return;
    if (m_isScrubbing)
        scrubEnd();
    // Play from the last millisecond or the end starts at the beginning.
    if (m_pos >= double(m_timeline.total - 1))
        setPos(0);
    setPlaying(true);
    m_waitStart.reset();
    m_givenUp.clear();
    reanchor();
    startTicker();
    drive();
}

void GvPlayer::pause()
{
    if (m_disposed || !m_isPlaying)
        return;
    setPlaying(false);
    m_waitStart.reset();
    if (!m_isScrubbing)
        stopTicker();
    drive();
}

void GvPlayer::toggle()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

void GvPlayer::seek(qint64 ms)
{
    if (m_disposed)
        return;
    // Accepts total as a position, unlike clampT(), so the end can be reached by seeking.
    setPos(double(std::clamp<qint64>(ms, 0, std::max<qint64>(m_timeline.total, 0))));
    reanchor();
    m_waitStart.reset();
    m_givenUp.clear();
    // Running engines have no other sign of the jump until their next drift check, so the seek is
    // forced.
    drive(true);
}

void GvPlayer::scrubStart()
{
    if (m_disposed)
        return;
    if (m_isPlaying)
        pause();
    m_isScrubbing = true;
    // Scrubbing needs ticks although nothing plays: m_clock advances only in onTick(), and without
    // it a throttled seek would never come due.
    startTicker();
    notify();
}

void GvPlayer::scrubUpdate(qint64 ms)
{
    if (m_disposed)
        return;
    if (!m_isScrubbing)
        scrubStart();
    setPos(double(std::clamp<qint64>(ms, 0, std::max<qint64>(m_timeline.total, 0))));
    drive();
}

void GvPlayer::scrubEnd()
{
    if (m_disposed || !m_isScrubbing)
        return;
    // Cleared before drive(), so the final position is sought without the scrub throttle and slots
    // outside the wanted range are dropped again.
    m_isScrubbing = false;
    if (!m_isPlaying)
        stopTicker();
    reanchor();
    drive();
    notify();
}

void GvPlayer::update(GvTimeline timeline, GvLayerPlan plan)
{
    if (m_disposed)
        return;
    m_timeline = std::move(timeline);
    m_index = GvLayerIndex(std::move(plan));
    // The position survives an edit unless the timeline became shorter; then it moves to the new
    // end.
    setPos(std::clamp(m_pos, 0.0, double(std::max<qint64>(m_timeline.total, 0))));
    reanchor();
    m_givenUp.clear();
    syncBgmPlan();
    drive();
    notify();
}

// Gives failed videos a second try once their file is in the cache. The slot is dropped only when
// the cached path differs from what its engine was made from, so a broken cached file is not
// reopened on each cache signal.
void GvPlayer::onMediaChanged()
{
    if (m_disposed || !m_source)
        return;
    bool removed = false;
    // Works on a copy, because dropFrom() changes the pool inside the loop.
    const Pool slots = m_videoSlots;
    for (const auto &[id, slot] : slots) {
        if (!slot->failed)
            continue;
        const std::optional<GvMediaRef> ref = m_source->refOf(slot->ref.asset);
        if (ref && ref->localPath && *ref->localPath != slot->ref.where()) {
            releaseSlot(slot);
            dropFrom(m_videoSlots, id);
            // The replacement may hold playback again.
            m_givenUp.remove(id);
            removed = true;
        }
    }
    if (removed)
        drive();
}

void GvPlayer::lifecycleChanged(GvLifecycle state)
{
    if (m_disposed)
        return;
    // Inactive leaves playback running, and Resumed does not restart it: after a pause in the
    // background the user has to press play.
    if (state != GvLifecycle::Hidden && state != GvLifecycle::Paused && state != GvLifecycle::Detached)
        return;
    if (m_isScrubbing)
        scrubEnd();
    if (m_isPlaying)
        pause();
    stopTicker();
}

void GvPlayer::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is torn down, so callbacks and signals triggered by the teardown find
    // the player closed. The destructor calls dispose() again, which the check above turns into a
    // no-op.
    m_disposed = true;
    disconnect(m_lifecycleLink);
    m_observing = false;
    m_ticker->stop();
    m_ticker->setCallback({});
    disconnect(m_cacheLink);
    for (const auto &e : m_videoSlots)
        releaseSlot(e.second);
    for (const auto &e : m_voiceSlots)
        releaseSlot(e.second);
    if (m_bgmSlot)
        releaseSlot(m_bgmSlot);
    m_videoSlots.clear();
    m_voiceSlots.clear();
    m_bgmSlot.reset();
}

// ---- what the view asks ------------------------------------------------------

std::optional<qint64> GvPlayer::durationOf(const QString &asset) const
{
    for (const auto &[id, slot] : m_videoSlots) {
        // A length measured by a ready engine takes precedence over the one in the facts; 0 means
        // the engine does not know it.
        if (slot->ref.asset == asset && slot->ready && !slot->released && slot->engine->durationMs() > 0)
            return slot->engine->durationMs();
    }
    return m_source ? m_source->durationOf(asset) : std::nullopt;
}

GvFrameDesc GvPlayer::describe(qint64 t) const
{
    return GvFrameComposer::describeIndexed(
        m_timeline, m_index, t, [this](const QString &a) { return durationOf(a); },
        [this](const QString &a) { return sizeOf(a); });
}

// The size an engine reported comes first, then the facts, then the size of a decoded picture.
std::optional<QSizeF> GvPlayer::sizeOf(const QString &asset) const
{
    if (const auto it = m_videoSizes.constFind(asset); it != m_videoSizes.cend())
        return *it;
    if (m_source) {
        if (std::optional<QSizeF> s = m_source->sizeOf(asset))
            return s;
    }
    if (const auto it = m_imageSizes.constFind(asset); it != m_imageSizes.cend())
        return *it;
    return std::nullopt;
}

void GvPlayer::reportImageSize(const QString &asset, QSizeF size)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative sides.
    if (m_disposed || !(size.width() > 0) || !(size.height() > 0))
        return;
    if (const auto it = m_imageSizes.constFind(asset); it != m_imageSizes.cend() && *it == size)
        return;
    m_imageSizes.insert(asset, size);
    // The size is stored in either case, but a redraw is requested only when sizeOf() would
    // actually answer with it.
    if (m_source && m_source->sizeOf(asset))
        return;
    if (!m_videoSizes.contains(asset))
        notify();
}

// The source time in ms of the still picture a slot shows; none while it plays or while a seek is
// under way.
std::optional<qint64> GvPlayer::shownSourceOf(const QString &segId) const
{
    const SlotPtr slot = slotIn(m_videoSlots, segId);
    return slot ? slot->parkedAt : std::nullopt;
}

// Hands out an engine only after its first completed seek or start, so the view does not paint a
// video that has no picture yet.
GvMediaEngine *GvPlayer::videoFor(const QString &segId) const
{
    const SlotPtr slot = slotIn(m_videoSlots, segId);
    if (!slot || !liveAndReady(*slot) || !slot->hasFrame)
        return nullptr;
    return slot->engine.get();
}

QStringList GvPlayer::videoSlotKeys() const
{
    QStringList out;
    for (const auto &e : m_videoSlots)
        out.append(e.first);
    return out;
}

QStringList GvPlayer::voiceSlotKeys() const
{
    QStringList out;
    for (const auto &e : m_voiceSlots)
        out.append(e.first);
    return out;
}

// The pointer is valid only as long as the slot lives; a later drive() may drop it.
const GvPlayerSlot *GvPlayer::videoSlot(const QString &segId) const
{
    return slotIn(m_videoSlots, segId).get();
}

// ---- slots -----------------------------------------------------------------

GvMediaEngine::Done GvPlayer::quiet(const QString &what) const
{
    // Captures nothing but the text, so the callback may outlive the player and the slot.
    return [what](const QString &error) {
        if (!error.isEmpty())
            logLine(what + QStringLiteral(" 失败 ") + error);
    };
}

// Makes an engine and starts its initialisation; returns null when the factory is missing or
// throws. The callers put the slot in its pool after this returns, which relies on `initialize`
// answering later and not within the call.
GvPlayer::SlotPtr GvPlayer::create(const QString &key, const GvMediaRef &ref, bool learnSize)
{
    std::unique_ptr<GvMediaEngine> engine;
    try {
        engine = m_engines ? m_engines(ref) : nullptr;
        if (!engine)
            throw std::runtime_error("no engine");
    } catch (const std::exception &e) {
        logLine(QStringLiteral("建播放器失败 ") + ref.kind + u' ' + gvLoggedAddress(ref.where()) + u' ' +
                QString::fromUtf8(e.what()));
        return nullptr;
    }
    auto slot = std::make_shared<GvPlayerSlot>();
    slot->key = key;
    slot->ref = ref;
    slot->engine = std::move(engine);
    QPointer<GvPlayer> self = this;
    // The slot owns the engine and the engine may hold this callback, so a strong pointer here
    // would keep both alive for good.
    std::weak_ptr<GvPlayerSlot> weak = slot;
    slot->engine->initialize([self, weak, learnSize](const QString &error) {
        const SlotPtr s = weak.lock();
        if (!self || self->m_disposed || !s || s->released)
            return;
        if (error.isEmpty()) {
            s->ready = true;
            if (learnSize) {
                // Stored by asset and not by slot, so the size is still known after the engine was
                // evicted.
                const QSize n = s->engine->naturalSize();
                if (n.width() > 0 && n.height() > 0)
                    self->m_videoSizes.insert(s->ref.asset, QSizeF(n));
            }
            // Mute first; the drive() below sets the real gain once the slot is placed.
            self->setVolume(s, 0);
        } else {
            s->failed = true;
            logLine(QStringLiteral("播放器初始化失败 ") + s->ref.kind + u' ' + gvLoggedAddress(s->ref.where()) + u' ' +
                    error);
        }
        self->drive();
        self->notify();
    });
    return slot;
}

// Sends at most one seek at a time. With a seek to 1000 in flight, requests for 1200 and 1500
// leave only 1500 waiting, and seekDone() sends it. With `throttle`, a request sooner than
// kScrubSeekGapMs after the last one waits too. `then` runs once the last target is reached.
void GvPlayer::seekSlot(const SlotPtr &slot, qint64 ms, std::function<void()> then, bool throttle)
{
    if (slot->released)
        return;
    // An empty `then` keeps an earlier one, so a start in progress can be given a new target and
    // still begins to play.
    if (then)
        slot->then = std::move(then);
    ms = std::max<qint64>(ms, 0);
    if (!slot->seeking && (!throttle || m_clock - slot->lastSeekAt >= kScrubSeekGapMs)) {
        slot->seeking = true;
        slot->pendingSeek.reset();
        slot->lastSeekAt = m_clock;
        if (!slot->playing)
            slot->parkedAt.reset();
        QPointer<GvPlayer> self = this;
        std::weak_ptr<GvPlayerSlot> weak = slot;
        slot->engine->seekTo(ms, [self, weak, ms](const QString &error) {
            const SlotPtr s = weak.lock();
            if (!self || !s)
                return;
            if (!error.isEmpty())
                logLine(QStringLiteral("seek 失败 ") + gvLoggedAddress(s->ref.where()) + u' ' + error);
            // A failed seek also ends here; otherwise `seeking` would stay set and block later
            // seeks of the slot.
            self->seekDone(s, ms);
        });
    } else {
        slot->pendingSeek = ms;
    }
}

void GvPlayer::seekDone(const SlotPtr &slot, qint64 target)
{
    slot->seeking = false;
    if (slot->released || m_disposed)
        return;
    // Recorded only for a standing engine; a playing one has already moved on.
    if (!slot->playing)
        slot->parkedAt = target;
    const bool first = !slot->hasFrame;
    slot->hasFrame = true;
    const std::optional<qint64> pending = slot->pendingSeek;
    slot->pendingSeek.reset();
    // May set `seeking` or `pendingSeek` again, in which case the check below leaves `then` for
    // the next round.
    if (pending && *pending != target)
        seekSlot(slot, *pending, {}, m_isScrubbing);
    if (!slot->seeking && !slot->pendingSeek && slot->then) {
        // Taken out of the slot before the call, because the function may itself start another
        // seek with a new `then`.
        const std::function<void()> then = std::move(slot->then);
        slot->then = {};
        then();
    }
    if (first || m_isScrubbing || !m_isPlaying)
        notify();
}

// Starts playback at source time `ms`. An engine parked within 40 ms plays at once: parked at
// 2000, a start at 2033 needs no seek, one at 2100 does. Otherwise it seeks first and asks
// `shouldPlay` afterwards, as the user may have paused or moved away meanwhile.
void GvPlayer::startSlot(const SlotPtr &slot, qint64 ms, std::function<bool()> shouldPlay)
{
    if (slot->parkedAt && !slot->seeking && std::abs(*slot->parkedAt - ms) <= 40) {
        playSlot(slot);
        return;
    }
    slot->starting = true;
    QPointer<GvPlayer> self = this;
    std::weak_ptr<GvPlayerSlot> weak = slot;
    seekSlot(slot, ms, [self, weak, shouldPlay = std::move(shouldPlay)] {
        const SlotPtr s = weak.lock();
        // Driving the slot into a stopped state clears `starting`, which cancels the start even
        // though the seek still completes.
        if (!self || !s || !s->starting)
            return;
        s->starting = false;
        if (!s->released && !self->m_disposed && shouldPlay())
            self->playSlot(s);
    });
}

void GvPlayer::playSlot(const SlotPtr &slot)
{
    slot->playing = true;
    slot->parkedAt.reset();
    // Delays the first drift check by a full interval, giving the engine time to get going.
    slot->lastDriftCheck = m_clock;
    if (!slot->hasFrame) {
        slot->hasFrame = true;
        notify();
    }
    slot->engine->play(quiet(QStringLiteral("play")));
}

void GvPlayer::pauseSlot(const SlotPtr &slot)
{
    slot->playing = false;
    // Where the engine really stops is unknown, so the parked time is cleared; the drive code then
    // sees a mismatch and seeks to the exact picture.
    slot->parkedAt.reset();
    slot->engine->pause(quiet(QStringLiteral("pause")));
}

void GvPlayer::releaseSlot(const SlotPtr &slot)
{
    if (slot->released)
        return;
    // Marked before the engine goes, since callbacks and copies of the pool can still hold the
    // slot. Clearing `then` also frees what it captured. A second call does nothing.
    slot->released = true;
    slot->playing = false;
    slot->then = {};
    slot->engine->dispose();
}

void GvPlayer::setVolume(const SlotPtr &slot, double v)
{
    v = std::clamp(v, 0.0, 1.0);
    // Changes below 0.01 are skipped to spare the engine during fades, except for the step to
    // exactly 0 or 1: 0.5 to 0.505 is dropped, 0.995 to 1 is sent. A negative stored volume lets
    // the first value through.
    const bool toEdge = (v == 0 && slot->volume != 0) || (v == 1 && slot->volume != 1);
    if (slot->volume >= 0 && !toEdge && std::abs(v - slot->volume) < 0.01)
        return;
    slot->volume = v;
    slot->engine->setVolume(v, quiet(QStringLiteral("setVolume")));
}

void GvPlayer::applySpeed(const SlotPtr &slot)
{
    // The rate is the clip speed times the drift correction, for example 2.0 * 0.9 = 1.8, and is
    // sent only when it differs from the last one.
    const double r = slot->baseSpeed * slot->driftRate;
    if (std::abs(slot->rate - r) > 1e-6) {
        slot->rate = r;
        slot->engine->setPlaybackSpeed(r, quiet(QStringLiteral("setPlaybackSpeed ") + QString::number(r)));
    }
}

// ---- video -----------------------------------------------------------------

void GvPlayer::driveVideos(qint64 t, bool force)
{
    struct Want {
        QString id;
        qsizetype index;
        bool active;
    };
    // Segments under the position, and those starting within kVideoAhead, which are opened early
    // so that a cut does not have to wait.
    QList<Want> active;
    QList<Want> upcoming;
    const QList<GvSegment> &segs = m_timeline.segments;
    for (qsizetype i = 0; i < segs.size(); ++i) {
        const GvSegment &s = segs.at(i);
        if (s.kind != u"video")
            continue;
        if (s.start <= t && t < s.start + s.dur)
            active.append({s.id, i, true});
        else if (t < s.start && s.start - t <= kVideoAhead)
            upcoming.append({s.id, i, false});
    }
    if (m_isScrubbing) {
        const std::optional<QString> focus = active.isEmpty() ? std::nullopt : std::optional<QString>(active[0].id);
        // Remembers since when the first clip under the finger has been the same one; the creation
        // check below needs that time.
        if (focus != m_scrubFocus) {
            m_scrubFocus = focus;
            m_scrubFocusSince = m_clock;
        }
    } else {
        m_scrubFocus.reset();
    }
    QList<Want> wanted = active;
    if (!m_isScrubbing)
        wanted.append(upcoming);
    // Active segments stand first in the list, so the cap cuts upcoming ones before them.
    if (wanted.size() > kMaxVideo)
        wanted.resize(kMaxVideo);
    QStringList wantedIds;
    for (const Want &w : wanted)
        wantedIds.append(w.id);

    bool poolChanged = false;
    const Pool existing = m_videoSlots;
    for (const auto &[id, slot] : existing) {
        const qsizetype i = m_timeline.indexOf(id);
        // A slot goes when its segment vanished or shows another asset. Merely being out of range
        // drops it only outside scrubbing, so dragging back finds the engine still open.
        const bool drop = i < 0 || segs.at(i).asset != slot->ref.asset || (!m_isScrubbing && !wantedIds.contains(id));
        if (drop) {
            releaseSlot(slot);
            dropFrom(m_videoSlots, id);
            poolChanged = true;
        }
    }
    for (const Want &w : wanted) {
        if (m_disposed)
            return;
        const GvSegment seg = segs.at(w.index);
        if (const SlotPtr slot = slotIn(m_videoSlots, w.id)) {
            slot->lastUsed = m_clock;
            driveVideoSlot(slot, seg, w.index, t, w.active, force);
            continue;
        }
        // While scrubbing, a new engine is opened only for the clip that has kept the focus for
        // kScrubFocusMs; a fast drag over many clips would otherwise open one for each.
        if (m_isScrubbing && (m_scrubFocus != w.id || m_clock - m_scrubFocusSince < kScrubFocusMs))
            continue;
        const std::optional<GvMediaRef> ref = m_source ? m_source->refOf(seg.asset) : std::nullopt;
        if (!ref || (ref->url.isEmpty() && !ref->localPath))
            continue;
        // Room is made before creating, which keeps the number of open engines within kMaxVideo.
        if (evictVideoSlots(wantedIds))
            poolChanged = true;
        if (const SlotPtr made = create(w.id, *ref, true)) {
            made->lastUsed = m_clock;
            m_videoSlots.append({w.id, made});
            poolChanged = true;
        }
    }
    if (poolChanged)
        notify();
}

// Releases the least recently used slots outside `wanted` until there is room for one more. Stops
// when every remaining slot is wanted.
bool GvPlayer::evictVideoSlots(const QStringList &wanted)
{
    bool evicted = false;
    while (m_videoSlots.size() >= kMaxVideo) {
        qsizetype victim = -1;
        for (qsizetype i = 0; i < m_videoSlots.size(); ++i) {
            const auto &[id, slot] = m_videoSlots.at(i);
            if (wanted.contains(id))
                continue;
            if (victim < 0 || slot->lastUsed < m_videoSlots.at(victim).second->lastUsed)
                victim = i;
        }
        if (victim < 0)
            break;
        releaseSlot(m_videoSlots.at(victim).second);
        m_videoSlots.removeAt(victim);
        evicted = true;
    }
    return evicted;
}

// Uses the position of this moment, since it is asked after a seek that may have taken a while.
bool GvPlayer::segActiveNow(const QString &key) const
{
    const qsizetype i = m_timeline.indexOf(key);
    if (i < 0)
        return false;
    const GvSegment &s = m_timeline.segments.at(i);
    const qint64 t = clampT(roundedPos());
    return s.start <= t && t < s.start + s.dur;
}

void GvPlayer::driveVideoSlot(const SlotPtr &slot, const GvSegment &seg, qsizetype index, qint64 t, bool active,
                              bool force)
{
    if (!liveAndReady(*slot))
        return;
    // An upcoming clip is prepared at its first picture, offset 0.
    const qint64 offset = active ? t - seg.start : 0;
    const GvSourceTime st = GvFrameComposer::sourceOf(seg, offset, durationOf(seg.asset));
    const QString sig = videoSig(seg);
    const bool changed = sig != slot->sig;
    slot->sig = sig;
    const double speed = seg.freeze ? 1.0 : seg.speed;
    if (std::abs(slot->baseSpeed - speed) > 1e-6) {
        // A correction measured at the old speed says nothing about the new one, so it is dropped.
        slot->baseSpeed = speed;
        slot->driftRate = 1;
    }
    applySpeed(slot);
    // A frozen segment or a clamped source time shows a still picture, so the engine is parked
    // there even during playback.
    const bool run = active && m_isPlaying && !m_isScrubbing && !m_waitStart && !seg.freeze && !st.clamped;
    if (run) {
        if (slot->playing) {
            if (force || changed) {
                slot->driftRate = 1;
                seekSlot(slot, st.source);
                // Right after a seek the reported position is unreliable, so drift checks pause
                // until this time.
                slot->settleUntil = m_clock + kSettleMs;
            } else if (!slot->seeking && m_clock - slot->lastDriftCheck >= kDriftEveryMs &&
                       m_clock >= slot->settleUntil) {
                slot->lastDriftCheck = m_clock;
                checkVideoDrift(slot, seg);
            }
        } else if (!slot->starting) {
            QPointer<GvPlayer> self = this;
            const QString key = slot->key;
            startSlot(slot, st.source, [self, key] {
                return self && self->m_isPlaying && !self->m_isScrubbing && !self->m_waitStart &&
                       self->segActiveNow(key);
            });
        } else if (force || changed) {
            // The engine is still seeking towards its start: this changes the target and keeps the
            // pending start.
            seekSlot(slot, st.source);
        }
    } else {
        // Cancels a start whose seek has not finished yet.
        slot->starting = false;
        slot->driftRate = 1;
        if (slot->playing)
            pauseSlot(slot);
        if (slot->parkedAt != st.source || changed)
            seekSlot(slot, st.source, {}, m_isScrubbing);
    }
    // Applied again, because the branches above may have reset the drift correction.
    applySpeed(slot);
    setVolume(slot, active ? GvAudioMath::originalGain(m_timeline, index, t) : 0.0);
}

// Compares the engine's position with the timeline and corrects it: beyond 1000 ms by a seek,
// beyond 150 ms by a slightly changed speed that stays until the difference is 40 ms or less. The
// two limits keep the speed from switching back and forth around one value.
void GvPlayer::checkVideoDrift(const SlotPtr &slot, const GvSegment &seg)
{
    // The answer comes later, so it is compared with the position at the time of asking.
    const qint64 t0 = roundedPos();
    QPointer<GvPlayer> self = this;
    std::weak_ptr<GvPlayerSlot> weak = slot;
    slot->engine->position([self, weak, seg, t0](std::optional<qint64> position, const QString &error) {
        if (!error.isEmpty()) {
            logLine(QStringLiteral("取播放位置失败 ") + error);
            return;
        }
        const SlotPtr s = weak.lock();
        if (!position || !self || !s || s->released || self->m_disposed || !s->playing || s->seeking ||
            !self->m_isPlaying || self->m_isScrubbing || self->m_waitStart)
            return;
        const GvSourceTime expected = GvFrameComposer::sourceOf(seg, t0 - seg.start, self->durationOf(seg.asset));
        if (expected.clamped)
            return;
        const double speed = seg.speed > 0 ? seg.speed : 1.0;
        // Converted to timeline time: at speed 2 an engine at 5300 instead of 5000 is 150 ms
        // ahead. Positive means ahead.
        const double d = double(*position - expected.source) / speed;
        if (std::abs(d) > 1000) {
            s->driftRate = 1;
            self->applySpeed(s);
            // A seek has to aim at where the timeline is now, not at where it was when the
            // question was sent.
            const qint64 now = self->clampT(self->roundedPos());
            self->seekSlot(s, GvFrameComposer::sourceOf(seg, now - seg.start, self->durationOf(seg.asset)).source);
            s->settleUntil = self->m_clock + kSettleMs;
        } else if (std::abs(d) <= 40) {
            if (s->driftRate != 1) {
                s->driftRate = 1;
                self->applySpeed(s);
            }
        } else if (s->driftRate == 1 && std::abs(d) <= 150) {
            // Within tolerance: a correction only starts beyond 150 ms.
        } else {
            // Being ahead slows the engine down, being behind speeds it up: d = 180 gives 0.88, d
            // = -240 gives 1.16. The limits cap larger differences, so d = 600 gives 0.85 and not
            // 0.6.
            s->driftRate = std::clamp(1.0 - d / 1500.0, 0.85, 1.2);
            self->applySpeed(s);
        }
    });
}

// ---- audio -----------------------------------------------------------------

bool GvPlayer::audioMayRun() const
{
    // m_waitStart silences the sound too while the picture is being waited for, so both resume
    // together.
    return m_isPlaying && !m_isScrubbing && !m_waitStart;
}

void GvPlayer::syncBgmPlan()
{
    std::optional<QString> url;
    if (m_timeline.audio.bgm && !m_timeline.audio.bgm->url.isEmpty())
        url = m_timeline.audio.bgm->url;
    // An edit that keeps the music address keeps the running engine; changed times or looping are
    // handled by driveBgm().
    if (url == m_bgmUrl)
        return;
    m_bgmUrl = url;
    if (m_bgmSlot) {
        releaseSlot(m_bgmSlot);
        m_bgmSlot.reset();
    }
    if (url && m_source) {
        const GvMediaRef ref = m_source->audioRef(*url);
        if (!ref.url.isEmpty() || ref.localPath)
            m_bgmSlot = create(QStringLiteral("bgm"), ref, false);
    }
}

// Maps a timeline position to a position in the music file; none outside the plan or after a file
// that does not loop. With inMs 5000, start 2000 and a 30000 ms file, t = 40000 gives 43000, which
// looping wraps to 13000.
std::optional<qint64> GvPlayer::bgmOffset(qint64 t) const
{
    const std::optional<GvBgmPlan> &plan = m_timeline.audio.bgm;
    if (!plan || t < plan->start || t >= plan->end)
        return std::nullopt;
    const qint64 off = plan->inMs + (t - plan->start);
    const qint64 m = m_bgmSlot && m_bgmSlot->ready ? m_bgmSlot->engine->durationMs() : 0;
    // While the length is unknown the offset is returned unwrapped.
    if (m < 1 || off < m)
        return off;
    if (plan->loop)
        return off % m;
    return std::nullopt;
}

void GvPlayer::driveBgm(qint64 t, bool force)
{
    const SlotPtr slot = m_bgmSlot;
    const std::optional<GvBgmPlan> plan = m_timeline.audio.bgm;
    if (!slot || !plan || !liveAndReady(*slot))
        return;
    const qint64 m = slot->engine->durationMs();
    if (slot->looping != plan->loop) {
        slot->looping = plan->loop;
        slot->engine->setLooping(plan->loop, quiet(QStringLiteral("setLooping")));
    }
    const QString sig = QString::number(plan->inMs) + u'|' + QString::number(plan->start) + u'|' +
                        QString::number(plan->end) + u'|' + bool01(plan->loop);
    const bool changed = sig != slot->sig;
    slot->sig = sig;
    const std::optional<qint64> s = bgmOffset(t);
    if (!audioMayRun() || !s) {
        slot->starting = false;
        if (slot->playing)
            pauseSlot(slot);
        // Nothing is audible while scrubbing, so seeks are saved until the finger lifts.
        if (!m_isScrubbing) {
            // Before its start the music is parked at its entry point, ready to begin; after its
            // end there is no target.
            const std::optional<qint64> target = s ? s : (t < plan->start ? std::optional<qint64>(plan->inMs) : std::nullopt);
            if (target && target != slot->parkedAt)
                seekSlot(slot, *target);
        }
    } else if (slot->playing) {
        if (force || changed) {
            seekSlot(slot, *s);
            slot->settleUntil = m_clock + kSettleMs;
        } else if (!slot->seeking && m_clock - slot->lastDriftCheck >= kBgmDriftEveryMs &&
                   m_clock >= slot->settleUntil) {
            slot->lastDriftCheck = m_clock;
            QPointer<GvPlayer> self = this;
            checkAudioDrift(
                slot,
                [self]() -> std::optional<qint64> {
                    return self ? self->bgmOffset(self->clampT(self->roundedPos())) : std::nullopt;
                },
                m);
        }
    } else if (!slot->starting) {
        QPointer<GvPlayer> self = this;
        startSlot(slot, *s, [self] {
            return self && self->audioMayRun() && self->bgmOffset(self->clampT(self->roundedPos())).has_value();
        });
    }
    // Set on each drive, so gain changes along the timeline take effect while the music plays.
    setVolume(slot, GvAudioMath::bgmGain(m_timeline, t));
}

void GvPlayer::driveVoices(qint64 t, bool force)
{
    struct Want {
        QString key;
        qsizetype index;
    };
    QList<Want> wanted;
    const QList<GvVoicePlan> &lines = m_timeline.audio.voice;
    for (qsizetype i = 0; i < lines.size() && wanted.size() < kMaxVoice; ++i) {
        const GvVoicePlan &l = lines.at(i);
        if (l.url.isEmpty())
            continue;
        const bool active = l.start <= t && t < l.start + l.dur;
        const bool upcoming = t < l.start && l.start - t <= kVoiceAhead;
        // The index keeps two lines with the same recording apart, and the address makes an edited
        // line get a new engine.
        if (active || upcoming)
            wanted.append({QStringLiteral("voice:") + QString::number(i) + u'|' + l.url, i});
    }
    const Pool existing = m_voiceSlots;
    for (const auto &[key, slot] : existing) {
        const bool kept = std::any_of(wanted.cbegin(), wanted.cend(), [&k = key](const Want &w) { return w.key == k; });
        if (!kept) {
            releaseSlot(slot);
            dropFrom(m_voiceSlots, key);
        }
    }
    for (const Want &w : wanted) {
        if (m_disposed)
            return;
        const GvVoicePlan line = lines.at(w.index);
        const SlotPtr slot = slotIn(m_voiceSlots, w.key);
        if (!slot) {
            if (!m_source)
                continue;
            const GvMediaRef ref = m_source->audioRef(line.url);
            if (ref.url.isEmpty() && !ref.localPath)
                continue;
            if (const SlotPtr made = create(w.key, ref, false))
                m_voiceSlots.append({w.key, made});
            // A new slot needs no driving yet: its initialisation callback calls drive() when it
            // is ready.
            continue;
        }
        if (!liveAndReady(*slot))
            continue;
        const QString sig = QString::number(line.start) + u'|' + QString::number(line.dur);
        const bool changed = sig != slot->sig;
        slot->sig = sig;
        const std::optional<qint64> s = GvAudioMath::voiceOffsetAt(line, t);
        if (!audioMayRun() || !s) {
            slot->starting = false;
            if (slot->playing)
                pauseSlot(slot);
            if (!m_isScrubbing) {
                // A line that is not being spoken waits at its beginning.
                const qint64 target = s ? *s : 0;
                if (target != slot->parkedAt)
                    seekSlot(slot, target);
            }
        } else if (slot->playing) {
            if (force || changed) {
                seekSlot(slot, *s);
                slot->settleUntil = m_clock + kSettleMs;
            } else if (!slot->seeking && m_clock - slot->lastDriftCheck >= kDriftEveryMs &&
                       m_clock >= slot->settleUntil) {
                slot->lastDriftCheck = m_clock;
                QPointer<GvPlayer> self = this;
                checkAudioDrift(
                    slot,
                    [self, line]() -> std::optional<qint64> {
                        return self ? GvAudioMath::voiceOffsetAt(line, self->clampT(self->roundedPos()))
                                    : std::nullopt;
                    },
                    0);
            }
        } else if (!slot->starting) {
            QPointer<GvPlayer> self = this;
            startSlot(slot, *s, [self, line] {
                return self && self->audioMayRun() &&
                       GvAudioMath::voiceOffsetAt(line, self->clampT(self->roundedPos())).has_value();
            });
        }
        setVolume(slot, 1.0);
    }
}

// Corrects sound by seeking once it is more than 150 ms off; the speed is left alone.
// `expectedNow` is asked twice: at the request for comparison, and after the answer for the seek
// target.
void GvPlayer::checkAudioDrift(const SlotPtr &slot, std::function<std::optional<qint64>()> expectedNow,
                               qint64 loopLength)
{
    const std::optional<qint64> e0 = expectedNow();
    if (!e0)
        return;
    QPointer<GvPlayer> self = this;
    std::weak_ptr<GvPlayerSlot> weak = slot;
    slot->engine->position([self, weak, expectedNow, loopLength, e0](std::optional<qint64> position,
                                                                        const QString &error) {
        if (!error.isEmpty()) {
            logLine(QStringLiteral("取音频位置失败 ") + error);
            return;
        }
        const SlotPtr s = weak.lock();
        if (!position || !self || !s || s->released || self->m_disposed || !s->playing || s->seeking ||
            !self->audioMayRun())
            return;
        qint64 d = *position - *e0;
        if (loopLength >= 1) {
            // Takes the shorter way round the loop. In a 30000 ms loop, position 100 against an
            // expected 29950 is 150 ms ahead, not 29850 behind; 29900 against 100 is 200 ms
            // behind.
            d = ((d % loopLength) + loopLength) % loopLength;
            if (double(d) > double(loopLength) / 2)
                d -= loopLength;
        }
        if (std::abs(d) <= 150)
            return;
        if (const std::optional<qint64> e = expectedNow()) {
            self->seekSlot(s, *e);
            s->settleUntil = self->m_clock + kSettleMs;
        }
    });
}
