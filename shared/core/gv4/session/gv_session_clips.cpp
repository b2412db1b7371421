// The edit session's clip operations: add from the media wall, replace,
// delete with an undo notice, duplicate, split, freeze a frame, reorder,
// speed, sound, framing and the original sound.

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"

#include <algorithm>

// Turns user actions on the selected clip, and picks from the media wall, into edit operations.
// Methods that wait on the wall pause the player first, keep ids rather than clip pointers, and
// recheck the session afterwards. Duplicating, splitting and freezing ask for room first: with a
// limit of 10 and 9 clips, one more fits, while two give the limit notice. Where an operation also
// moves the selection or clears the failed-clip mark, that happens after apply succeeds.
bool GvEditSession::roomFor(int n)
{
    if (maxClips() >= n + doc().clips.size())
        return true;
    explainClipLimit();
    return false;
}

GvNotice GvEditSession::explainClipLimit()
{
    if (m_life->closed)
        return nullptr;
    return m_host->notify(m_host->text(GvStr::clipsAtMax, {maxClips()}));
}

// Treats the wall's selection as the full set of wanted assets: clips whose asset was unticked are
// dropped and new ones are slotted in by date. Everything lands in one batch after the waits.
QCoro::Task<> GvEditSession::addFromWall()
{
    if (!m_editor || !m_facts)
        co_return;
    const LifeRef l = life();
    pausePlayer();
    QStringList preselected;
    for (const GvClip &c : doc().clips)
        if (!preselected.contains(c.asset))
            preselected.append(c.asset);
    auto picking = pick(preselected);
    const std::optional<QList<MediaWallItem>> picked = co_await std::move(picking);
    if (!picked || l->closed || !m_editor)
        co_return;
    QSet<QString> keys;
    for (const MediaWallItem &m : *picked)
        keys.insert(m.key);
    QSet<QString> used;
    for (const GvClip &c : doc().clips)
        used.insert(c.asset);
    QList<MediaWallItem> fresh;
    for (const MediaWallItem &m : *picked)
        if (!used.contains(m.key))
            fresh.append(m);
    // Matched by asset, so all clips sharing an unticked asset go together.
    QStringList dropped;
    for (const GvClip &c : doc().clips)
        if (!keys.contains(c.asset))
            dropped.append(c.id);
    // Dropped clips free their places: a limit of 10 with 9 clips and 2 dropped leaves 3. Five new
    // picks then give the notice, and the first three in picked order are kept.
    const qint64 room = maxClips() + dropped.size() - doc().clips.size();
    if (room < fresh.size())
        m_host->notify(m_host->text(GvStr::clipsMaxHit, {maxClips()}));
    // Clamped at 0 because mid() with a negative length would return the whole list.
    fresh = fresh.mid(0, std::max<qint64>(room, 0));
    QStringList freshKeys;
    for (const MediaWallItem &m : fresh)
        freshKeys.append(m.key);
    auto ensuring = ensureFacts(freshKeys);
    co_await std::move(ensuring);
    if (l->closed || !m_editor || !m_facts)
        co_return;

    const GvDoc &d = doc();
    // Mirrors the clip order as it will be once the removals have run, so an index found here is
    // right for AddClips when its turn in the batch comes. The removals must therefore stay first.
    QList<std::pair<QString, std::optional<QDate>>> pairs;
    for (const GvClip &c : d.clips) {
        if (dropped.contains(c.id))
            continue;
        const GrowthSegInfo *info = m_facts->assetOf(c.asset);
        pairs.append({c.asset, info ? info->date : std::nullopt});
    }
    QList<GvOpPtr> ops;
    for (const QString &id : dropped)
        ops.append(std::make_shared<RemoveClip>(id));
    std::stable_sort(fresh.begin(), fresh.end(), [](const MediaWallItem &a, const MediaWallItem &b) {
        return a.date && b.date && *a.date < *b.date;
    });
    for (const MediaWallItem &m : fresh) {
        const GrowthSegInfo *info = m_facts->assetOf(m.key);
        if (!info)
            continue;
        const std::optional<QDate> date = m.date ? m.date : info->date;
        // Goes before the first later-dated clip: with days 1, 3 and 5, a new clip of day 3 gets
        // index 2. Undated clips are passed over, and a new clip without a date goes last.
        qsizetype at = pairs.size();
        if (date) {
            for (qsizetype i = 0; i < pairs.size(); ++i) {
                if (pairs.at(i).second && *pairs.at(i).second > *date) {
                    at = i;
                    break;
                }
            }
        }
        pairs.insert(at, {m.key, date});
        ops.append(std::make_shared<AddClips>(at, QStringList{m.key}, *m_facts));
    }
    if (!ops.isEmpty())
        apply(Batch(ops, m_host->text(GvStr::opAddClips, {qint64(fresh.size())})));
}

QCoro::Task<> GvEditSession::replaceClip()
{
    const GvClip *c = selClip();
    if (!c || !m_facts)
        co_return;
    const QString id = c->id;
    const LifeRef l = life();
    pausePlayer();
    auto picking = pick({});
    const std::optional<QList<MediaWallItem>> picked = co_await std::move(picking);
    if (!picked || picked->isEmpty() || l->closed)
        co_return;
    if (picked->size() > 1)
        notice(GvStr::replaceFirstOnly);
    const QString key = picked->first().key;
    auto ensuring = ensureFacts({key});
    co_await std::move(ensuring);
    if (l->closed || !m_facts || !m_facts->hasAsset(key))
        co_return;
    if (apply(ReplaceClip(id, key, *m_facts)) && m_failedClip == id)
        setFailedClip(std::nullopt, std::nullopt);
}

void GvEditSession::deleteClip()
{
    const GvClip *c = selClip();
    if (!c || !m_editor)
        return;
    if (doc().clips.size() <= 1) {
        notice(GvStr::keepOneClip);
        return;
    }
    const QString id = c->id;
    if (!apply(RemoveClip(id)))
        return;
    if (m_failedClip == id)
        setFailedClip(std::nullopt, std::nullopt);
    select(std::nullopt);
    // Read after the removal. The notice's undo acts only while the document is still at this
    // revision, so it can't revert a later edit instead.
    const qint64 rev = m_editor->revision();
    if (m_undoToast)
        std::exchange(m_undoToast, nullptr)->close();
    const LifeRef l = life();
    GvNoticeOptions o;
    o.actionLabel = m_host->text(GvStr::undo);
    o.onAction = [this, l, rev] {
        if (l->closed || !m_editor || m_editor->inTransient() || m_editor->revision() != rev)
            return;
        m_editor->undo();
    };
    m_undoToast = m_host->notify(m_host->text(GvStr::removedOne), o);
    m_undoToastRev = rev;
}

void GvEditSession::duplicate()
{
    const GvClip *c = selClip();
    if (!c || !roomFor(1))
        return;
    // Drawn over the document's ids: the operation would give a taken id another one, and the
    // selection would then land on the clip that already had it.
    const QSet<QString> taken = doc().takenIds();
    const QString newId = gvNewId(QStringLiteral("c"), taken);
    if (apply(DuplicateClip(c->id, newId, gvNewId(QStringLiteral("t"), taken))))
        select(GeSel::clip(newId));
}

// Offset from the clip's start, given only if at least 300 remains on both sides. In a clip
// starting at 1000 with length 800, playhead 1400 gives 400; playhead 1600 leaves 200 and gives
// nothing.
std::optional<qint64> GvEditSession::splitAt() const
{
    const GvClip *c = selClip();
    const GvSegment *s = c ? segOf(c->id) : nullptr;
    if (!s)
        return std::nullopt;
    const qint64 offset = playhead() - s->start;
    if (offset >= 300 && s->dur - offset >= 300)
        return offset;
    return std::nullopt;
}

void GvEditSession::split()
{
    const GvClip *c = selClip();
    const std::optional<qint64> at = splitAt();
    if (!c || !at || !roomFor(1))
        return;
    apply(SplitClip(c->id, *at, gvRandomId(QStringLiteral("c"))));
}

// Puts a still of the current frame inside the selected video clip or beside it. In a clip of
// length 5000, position 2000 splits it and uses two places; position 100 puts the still before the
// clip and 4900 after it, using one.
void GvEditSession::freezeAtPlayhead()
{
    const GvClip *c = selClip();
    if (!c || !c->isVideo() || c->freeze || !m_facts)
        return;
    const GvSegment *s = segOf(c->id);
    if (!s)
        return;
    const QString id = c->id;
    const QString asset = c->asset;
    // The playhead may be outside the selected clip, so it is held to the clip's own range.
    const qint64 b = std::clamp<qint64>(playhead() - s->start, 0, s->dur);
    const qint64 source = s->sourceAt(b);
    const qsizetype d = doc().indexOfClip(id);
    QSet<QString> taken = doc().takenIds();
    const QString freezeId = gvNewId(QStringLiteral("c"), taken);
    taken.insert(freezeId);
    const bool edge = b < 300 || s->dur - b < 300;
    if (!roomFor(edge ? 1 : 2))
        return;
    QList<GvOpPtr> ops;
    qsizetype at = d + 1;
    if (b < 300) {
        at = d;
    } else if (!edge) {
        // Drawn over the document's ids and the freeze frame's: a taken one would be drawn again
        // inside the split, and could then take the freeze frame's id from it.
        const QString second = gvNewId(QStringLiteral("c"), taken);
        ops.append(std::make_shared<SplitClip>(id, b, second));
    }
    // After a split, d + 1 lies between the two halves, so the split has to run first. The clip
    // must also exist before the next three operations can name it.
    ops.append(std::make_shared<AddClips>(at, QStringList{asset}, *m_facts, QStringList{freezeId}));
    ops.append(std::make_shared<SetFreeze>(freezeId, true, *m_facts));
    ops.append(std::make_shared<TrimClip>(freezeId, source, 2000, *m_facts));
    ops.append(std::make_shared<SetTransition>(freezeId, GvTransition{QStringLiteral("cut"), 0}));
    if (apply(Batch(ops, m_host->text(GvStr::opFreeze))))
        select(GeSel::clip(freezeId));
}

void GvEditSession::reorder(int from, int to)
{
    const GvDoc &d = doc();
    if (from < 0 || from >= d.clips.size())
        return;
    apply(MoveClip(d.clips.at(from).id, to));
}

void GvEditSession::setSpeed(double speed, bool isLive)
{
    const GvClip *c = selClip();
    if (!c || !m_facts)
        return;
    const SetSpeed op(c->id, speed, *m_facts);
    isLive ? live(op) : void(apply(op));
}

void GvEditSession::setClipAudio(std::optional<double> volume, std::optional<qint64> fadeIn,
                                 std::optional<qint64> fadeOut)
{
    if (const GvClip *c = selClip())
        live(SetClipAudio(c->id, volume, fadeIn, fadeOut));
}

void GvEditSession::setFrame(const GvFrame &frame, bool isLive)
{
    const GvClip *c = selClip();
    if (!c)
        return;
    const SetFrame op(c->id, frame.copy());
    isLive ? live(op) : void(apply(op));
}

void GvEditSession::resetFrame()
{
    const GvClip *c = selClip();
    if (!c || !m_facts)
        return;
    const GvFocal focal = m_facts->focalOf(c->asset);
    GvFrame frame;
    // Without facts for the asset the frame falls back to cover at the focal point, zoom 1 and no
    // motion.
    if (const GrowthSegInfo *info = m_facts->assetOf(c->asset)) {
        frame = GvDefaults::frameOf(*info, focal.x, focal.y);
    } else {
        frame.fit = QStringLiteral("cover");
        frame.x = focal.x;
        frame.y = focal.y;
        frame.zoom = 1;
        frame.motion = QStringLiteral("none");
    }
    apply(SetFrame(c->id, frame));
}

void GvEditSession::selectClipAtPlayhead()
{
    if (m_model.clips.isEmpty())
        return;
    const int i = m_model.clipIndexAt(playhead());
    // An index outside the list, in either direction, picks the last clip; the check for an empty
    // list above makes last() valid.
    const GvTrackClip &c = i < 0 || i >= m_model.clips.size() ? m_model.clips.last() : m_model.clips.at(i);
    select(GeSel::clip(c.id));
}

// Turning the original sound off needs music in the document; without it the setting stays and a
// notice is shown. Turning it on has no such condition.
void GvEditSession::setKeepOriginal(bool keep)
{
    if (!keep && !doc().music) {
        notice(GvStr::keepOriginalNoMusic);
        return;
    }
    apply(SetKeepOriginal(keep));
}

void GvEditSession::toggleOriginal()
{
    setKeepOriginal(!doc().keepOriginal);
}
