/*
 * Builds a player whose media, engines and time are all under the test's control. Timelines are
 * put together from short segment descriptions, and the source answers the player's questions from
 * sets and maps that the test fills by asset name. Segment ids and assets are tied by the prefix
 * "a_", which both the segment builder and the engine lookup add. Time passes when the test runs
 * the ticker, so a player has to be made first.
 */
#pragma once
// A player over fake engines, a hand-moved ticker and a source that knows
// every asset as an https address (tests of the player and its views).

#include "shared/core/gv4/player/gv_media_source.h"
#include "shared/core/gv4/player/gv_player.h"
#include "tests/shared/gv/gv_fake_engine.h"

#include <QHash>
#include <QSet>

namespace gvtest {

class FakeSource : public GvMediaSource {
public:
    // The directory is empty and the fetch callback finishes at once without writing a file.
    GvMediaCache mediaCache{[] { return QString(); }, [](QString, QString, GvMediaCache::Progress,
                                                         std::shared_ptr<CancelToken>) -> QCoro::Task<> { co_return; }};
    QSet<QString> unknown;                 // assets the facts do not know
    QSet<QString> noAddress;               // known, without any address
    QHash<QString, QString> localFiles;    // asset -> cached file
    QHash<QString, qint64> durations;
    QHash<QString, QSizeF> sizes;

    // An entry in unknown wins over the other tables. An asset in noAddress still gets a
    // reference, with an empty address, and it can carry a local path as well.
    std::optional<GvMediaRef> refOf(const QString &asset) override
    {
        if (unknown.contains(asset))
            return std::nullopt;
        GvMediaRef r{asset, QStringLiteral("video"),
                     noAddress.contains(asset) ? QString() : QStringLiteral("https://cdn.test/") + asset + ".mp4",
                     std::nullopt};
        if (localFiles.contains(asset))
            r.localPath = localFiles.value(asset);
        return r;
    }
    GvMediaRef audioRef(const QString &url) override { return {url, QStringLiteral("audio"), url, std::nullopt}; }
    GvImageRef imageOf(const QString &, int) override { return nullptr; }
    GvImageRef thumbOf(const QString &) override { return nullptr; }
    std::optional<qint64> durationOf(const QString &asset) const override
    {
        return durations.contains(asset) ? std::optional<qint64>(durations.value(asset)) : std::nullopt;
    }
    std::optional<QSizeF> sizeOf(const QString &asset) const override
    {
        return sizes.contains(asset) ? std::optional<QSizeF>(sizes.value(asset)) : std::nullopt;
    }
    void prefetchVideos(const QStringList &) override {}
    GvMediaCache *cache() const override { return const_cast<GvMediaCache *>(&mediaCache); }
};

inline GvSegment seg(const QString &id, const QString &kind, qint64 start, qint64 dur, qint64 in = 0)
{
    GvSegment s;
    s.id = id;
    s.kind = kind;
    s.asset = QStringLiteral("a_") + id;
    s.start = start;
    s.dur = dur;
    s.inMs = in;
    return s;
}

// A negative total means the latest segment end, so segments at 0+1000 and 1500+500 give 2000. An
// explicit 0 is kept.
inline GvTimeline timelineOf(QList<GvSegment> segs, qint64 total = -1)
{
    GvTimeline t;
    t.h = 1920;
    t.segments = std::move(segs);
    qint64 end = 0;
    for (const GvSegment &s : t.segments)
        end = std::max(end, s.start + s.dur);
    t.total = total >= 0 ? total : end;
    // One default transition for each pair of neighbours: three segments get two, one segment gets
    // none.
    for (qsizetype i = 1; i < t.segments.size(); ++i)
        t.transitions.append(GvTransitionSpec{});
    return t;
}

struct PlayerRig {
    FakeEngineHub hub;
    FakeSource source;
    HandTicker *ticker = nullptr;
    std::unique_ptr<GvPlayer> player;

    // The player keeps a pointer to this rig's source, so the rig must outlive its use.
    GvPlayer &make(GvTimeline timeline, GvLayerPlan plan = {})
    {
        player = std::make_unique<GvPlayer>(std::move(plan), &source, std::move(timeline), hub.factory(),
                                            handTickers(&ticker));
        return *player;
    }
    FakeEngine *engine(const QString &segId) const { return hub.of(QStringLiteral("a_") + segId); }
    // Ticks in steps of at most 16 ms until `ms` of clock have passed.
    void run(double ms)
    {
        // 40 ms becomes steps of 16, 16 and 8. Zero or less does nothing.
        while (ms > 0) {
            const double step = std::min(ms, 16.0);
            ticker->advance(step);
            ms -= step;
        }
    }
};

} // namespace gvtest
