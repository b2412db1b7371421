// Clip operations and the helpers that keep sticker ranges, captions, voice
// lines and the cover consistent when clips come and go.

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/edit/gv_ops_support.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/model/gv_timeline.h"

#include <algorithm>
#include <cmath>

using ojson::List;
using ojson::Map;
using ojson::Value;

GvOp::~GvOp() = default;

// Adds up the film's length in milliseconds from each clip's dur, which is film time, so speed
// plays no part here. The end card counts only while it is visible, and transitions take nothing
// off the sum. SetEndCard compares this value before and after its edit.
qint64 gvSumMs(const GvDoc &doc)
{
    qint64 sum = 0;
    for (const GvClip &c : doc.clips)
        sum += c.dur;
    if (doc.endCard.visible())
        sum += doc.endCard.dur;
    return sum;
}

// What is left of the 180000 ms limit. The result goes negative on a film that is already too
// long: 185000 ms gives -5000. Callers that resize a clip add that clip's own dur back, since the
// sum already contains it.
qint64 gvRoomMs(const GvDoc &doc)
{
    return gvops::kMaxFilmMs - gvSumMs(doc);
}

namespace gvops {

QString fresh(const GvDoc &doc, const QString &id, const QString &prefix)
{
    // The taken set is read from the document as it stands now, so an item that has just been
    // inserted blocks its id for the next call. An empty id counts as none given.
    const QSet<QString> taken = doc.takenIds();
    if (!id.isEmpty() && !taken.contains(id))
        return id;
    return gvNewId(prefix, taken);
}

namespace {

QStringList clipIds(const GvDoc &doc)
{
    QStringList ids;
    ids.reserve(doc.clips.size());
    for (const GvClip &c : doc.clips)
        ids.append(c.id);
    return ids;
}

} // namespace

// Shrinks sticker ranges that lose an end clip. It has to run while the clip is still in
// doc.clips, because the neighbours that take over are found by position. With clips A B C D and
// range B..D, removing B gives C..D, removing D gives B..C, and removing C leaves the range as it
// is.
void rangesOnRemove(GvDoc &doc, const QString &clipId)
{
    const QStringList ids = clipIds(doc);
    const qsizetype r = ids.indexOf(clipId);
    for (GvSticker &s : doc.stickers) {
        // A sticker without a two-ended range is not tied to particular clips, so there is nothing
        // to repair.
        if (!s.range || s.range->size() != 2)
            continue;
        const qsizetype a = ids.indexOf(s.range->at(0));
        const qsizetype b = ids.indexOf(s.range->at(1));
        if (a < 0 || b < 0)
            continue;
        // The ends are compared by position, so a range stored back to front is handled too and
        // comes out in film order when it is rewritten. An unknown clipId gives r = -1, which is
        // below lo and changes nothing.
        const qsizetype lo = std::min(a, b), hi = std::max(a, b);
        if (r < lo || r > hi)
            continue;
        // The range covered just this clip. Clearing it alone would make the sticker span the
        // whole film, so the sticker is switched off as well.
        if (lo == hi) {
            s.range.reset();
            s.on = false;
        } else if (r == lo) {
            s.range = QStringList{ids.at(lo + 1), ids.at(hi)};
        } else if (r == hi) {
            s.range = QStringList{ids.at(lo), ids.at(hi - 1)};
        }
    }
}

// Stretches a range that ends at clipId so that it takes in the clip placed right after it. Call
// it once newId is in doc.clips. A range that ends further on needs no edit, because the new clip
// already lies between its two ends.
void rangesOnInsertAfter(GvDoc &doc, const QString &clipId, const QString &newId)
{
    const QStringList ids = clipIds(doc);
    const qsizetype p = ids.indexOf(clipId);
    for (GvSticker &s : doc.stickers) {
        if (!s.range || s.range->size() != 2)
            continue;
        const qsizetype a = ids.indexOf(s.range->at(0));
        const qsizetype b = ids.indexOf(s.range->at(1));
        if (a < 0 || b < 0 || std::max(a, b) != p)
            continue;
        s.range = QStringList{ids.at(std::min(a, b)), newId};
    }
}

// Puts the ends of each range back in film order after a move. With A B C and range A..C, moving A
// to the end gives B C A, and the range becomes C..A, which leaves B out. Ranges naming an unknown
// clip stay untouched.
void normalizeRanges(GvDoc &doc)
{
    const QStringList ids = clipIds(doc);
    for (GvSticker &s : doc.stickers) {
        if (!s.range || s.range->size() != 2)
            continue;
        const qsizetype a = ids.indexOf(s.range->at(0));
        const qsizetype b = ids.indexOf(s.range->at(1));
        if (a >= 0 && b >= 0 && b < a)
            s.range = QStringList{s.range->at(1), s.range->at(0)};
    }
}

// Clears the cover's picture once no clip uses its asset. It scans the clips that remain, so the
// caller must have removed or replaced its clip first, or that clip would still count as a user.
// The rest of the cover, such as its title, is kept.
void coverOnAssetGone(GvDoc &doc, const QString &asset)
{
    if (!doc.cover || doc.cover->asset != asset)
        return;
    for (const GvClip &c : doc.clips) {
        if (c.asset == asset)
            return;
    }
    doc.cover->asset.reset();
    doc.cover->at = 0;
}

// A voice line points at its text by id. Run this after texts have been removed, since it keeps
// just the lines whose text is still present.
void dropOrphanLines(GvDoc &doc)
{
    QSet<QString> textIds;
    for (const GvText &t : doc.texts)
        textIds.insert(t.id);
    doc.voice.lines.removeIf([&](const GvVoiceLine &l) { return !textIds.contains(l.text); });
}

// Moves the in point back when the clip would read past the end of its source, leaving dur alone.
// Photos, frozen clips and sources of unknown length are skipped.
void fitInPoint(GvClip &clip, const GvFacts *facts)
{
    if (!clip.isVideo() || clip.freeze || !facts)
        return;
    const std::optional<qint64> source = facts->durationMsOf(clip.asset);
    if (!source || *source <= 0)
        return;
    // Source time used is film time multiplied by speed. A 2000 ms clip at speed 2 uses 4000 ms,
    // so with a 5000 ms source an in point of 3000 moves back to 1000. If the span exceeds the
    // source, the in point stops at 0.
    const qint64 span = gvRoundHalfAway(double(clip.dur) * clip.speed);
    if (clip.inMs + span > *source)
        clip.inMs = std::max<qint64>(*source - span, 0);
}

// Returns the first caption tied to the clip, or nullptr. The pointer goes into doc.texts, so it
// must not be kept across an insert or removal there.
GvText *captionOf(GvDoc &doc, const QString &clipId)
{
    for (GvText &t : doc.texts) {
        if (t.isCaption() && t.clip == clipId)
            return &t;
    }
    return nullptr;
}

// An absent position passes, as it stands for the default place. Callers test this before
// clampPos, because comparisons with NaN are false and std::clamp would let a NaN through.
bool okPos(const std::optional<GvPos> &p)
{
    return !p || (isFinite(p->x) && isFinite(p->y));
}

std::optional<GvPos> clampPos(const std::optional<GvPos> &p)
{
    if (!p)
        return std::nullopt;
    return GvPos{std::clamp(p->x, 0.0, 1.0), std::clamp(p->y, 0.0, 1.0)};
}

double textScale(double s)
{
    return std::clamp(s, 0.5, 3.0);
}

Map opJson(const char16_t *name, std::initializer_list<Map::Entry> fields)
{
    Map m{{QStringLiteral("op"), Value(name)}};
    for (const Map::Entry &e : fields)
        m.insert(e.first, e.second);
    return m;
}

// An absent value is written as JSON null, so the key stays present and the record shows that the
// field was left alone.
Value orNull(const std::optional<bool> &v) { return v ? Value(*v) : Value(); }
Value orNull(const std::optional<double> &v) { return v ? Value(*v) : Value(); }
Value orNull(const std::optional<qint64> &v) { return v ? Value(*v) : Value(); }
Value orNull(const std::optional<QString> &v) { return v ? Value(*v) : Value(); }

} // namespace gvops

using namespace gvops;

namespace {

Value transitionOrNull(const std::optional<GvTransition> &t)
{
    return t ? Value(t->toJson()) : Value();
}

// Checks the type against the known list and brings the duration into line: a cut is stored with
// 0, and other types last at least 100 ms. An unknown type gives nullopt, which callers must keep
// apart from a transition that was deliberately left unset.
std::optional<GvTransition> validTransition(const GvTransition &t)
{
    static const QSet<QString> types{QStringLiteral("cut"),       QStringLiteral("fade"),
                                     QStringLiteral("fadeblack"), QStringLiteral("fadewhite"),
                                     QStringLiteral("slideleft"), QStringLiteral("slideright"),
                                     QStringLiteral("slideup"),   QStringLiteral("slidedown"),
                                     QStringLiteral("wipeleft"),  QStringLiteral("wiperight"),
                                     QStringLiteral("circleopen"), QStringLiteral("zoomin")};
    if (!types.contains(t.type))
        return std::nullopt;
    if (t.isCut())
        return GvTransition{QStringLiteral("cut"), 0};
    return GvTransition{t.type, std::max<qint64>(t.dur, 100)};
}

} // namespace

// --- AddClips ---

AddClips::AddClips(qint64 at, QStringList assets, const GvFacts &facts, const QStringList &ids)
    : m_at(at), m_assets(std::move(assets)), m_facts(&facts)
{
    // Ids are settled here rather than in apply, so applying the operation again and writing it
    // out use the same ones. A missing or empty id gets a random one. The facts are held by
    // pointer and must outlive the operation.
    for (qsizetype i = 0; i < m_assets.size(); ++i)
        m_ids.append(i < ids.size() && !ids.at(i).isEmpty() ? ids.at(i) : gvRandomId(QStringLiteral("c")));
}

// Builds the accepted clips in a separate list first, then inserts them together, so their order
// follows the asset list. The document is untouched if none is accepted.
void AddClips::apply(GvDoc &doc) const
{
    QSet<QString> taken = doc.takenIds();
    qint64 room = gvRoomMs(doc);
    // This can be zero or negative when the film is full, in which case the loop doesn't run.
    qint64 slots = kMaxClips - doc.clips.size();
    QList<GvClip> kept;
    for (qsizetype i = 0; i < m_assets.size() && slots > 0; ++i) {
        QString id = m_ids.at(i);
        // A clash is settled for this document only; m_ids keeps the id it had. Accepted ids join
        // the taken set below, so two clips of one batch can't share an id.
        if (taken.contains(id))
            id = gvNewId(QStringLiteral("c"), taken);
        std::optional<GvClip> c = GvDefaults::clip(m_assets.at(i), *m_facts, id, doc.style.templateName);
        if (!c)
            continue;
        // The batch stops at the first clip that doesn't fit, so a later, shorter one can't jump
        // ahead. With 10000 ms of room and three 4000 ms clips, two go in and the third is refused
        // with 2000 left. An asset that yields no clip is merely skipped.
        if (c->dur > room)
            break;
        taken.insert(id);
        room -= c->dur;
        --slots;
        kept.append(std::move(*c));
    }
    if (kept.isEmpty())
        return;
    const qsizetype at = std::clamp<qint64>(m_at, 0, doc.clips.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        doc.clips.insert(at + i, kept.at(i));
}

Map AddClips::toJson() const
{
    return opJson(u"addClips", {{QStringLiteral("at"), m_at},
                            {QStringLiteral("assets"), gvTextList(m_assets)},
                            {QStringLiteral("ids"), gvTextList(m_ids)}});
}

QString AddClips::describe() const
{
    return QStringLiteral("添加 %1 段").arg(m_assets.size());
}

// --- RemoveClip ---

void RemoveClip::apply(GvDoc &doc) const
{
    const qsizetype i = doc.indexOfClip(m_id);
    // The last remaining clip can't be removed, so this operation never empties the film.
    if (i < 0 || doc.clips.size() <= 1)
        return;
    // The order matters. Ranges are repaired while the clip still has a position, and its asset is
    // copied before the clip goes. Captions leave before their voice lines are looked for, and the
    // cover is checked last, against the clips that remain.
    rangesOnRemove(doc, m_id);
    const QString asset = doc.clips.at(i).asset;
    doc.clips.removeAt(i);
    doc.texts.removeIf([&](const GvText &t) { return t.isCaption() && t.clip == m_id; });
    dropOrphanLines(doc);
    coverOnAssetGone(doc, asset);
}

Map RemoveClip::toJson() const
{
    return opJson(u"removeClip", {{QStringLiteral("id"), m_id}});
}

QString RemoveClip::describe() const
{
    return QStringLiteral("删除片段");
}

// --- MoveClip ---

void MoveClip::apply(GvDoc &doc) const
{
    const qsizetype i = doc.indexOfClip(m_id);
    if (i < 0)
        return;
    // The target is the clip's final index, counted with the clip already taken out. Moving A to 2
    // in A B C D gives B C A D.
    const qsizetype to = std::clamp<qint64>(m_to, 0, doc.clips.size() - 1);
    if (to == i)
        return;
    const GvClip c = doc.clips.takeAt(i);
    doc.clips.insert(to, c);
    normalizeRanges(doc);
}

Map MoveClip::toJson() const
{
    return opJson(u"moveClip", {{QStringLiteral("id"), m_id}, {QStringLiteral("toIndex"), m_to}});
}

QString MoveClip::describe() const
{
    return QStringLiteral("移动片段");
}

// --- TrimClip ---

void TrimClip::apply(GvDoc &doc) const
{
    GvClip *c = doc.clipById(m_id);
    if (!c)
        return;
    // On a film already over the limit the room is negative: the clip gives that time back.
    const qint64 limit = gvRoomMs(doc) + c->dur;
    // A photo has no in point, so only its length changes, between 300 and 30000 ms and within the
    // room. If less than 300 ms is available, the clip stays as it was.
    if (!c->isVideo()) {
        const qint64 d = std::min(std::clamp(m_dur, kMinClipMs, kMaxPhotoMs), limit);
        if (d < kMinClipMs)
            return;
        c->dur = d;
        return;
    }
    qint64 i = std::max<qint64>(m_in, 0);
    qint64 d = std::max(m_dur, kMinClipMs);
    // Without facts or a known duration, the source sets no bound and just the film limit applies.
    const std::optional<qint64> source = m_facts ? m_facts->durationMsOf(c->asset) : std::nullopt;
    if (source && *source > 0) {
        const qint64 s = *source;
        // A frozen clip shows a single frame, so its length isn't tied to the source. Only the in
        // point is held back, to 33 ms before the end.
        if (c->freeze) {
            i = std::min(i, std::max<qint64>(s - 33, 0));
        } else {
            // Leaves enough source for a minimum clip at this speed. At speed 2 with a 10000 ms
            // source, the in point goes no further than 9400. From an in point of 4000, the 6000
            // ms left give at most 3000 ms of film.
            i = std::min(i, std::max<qint64>(s - qint64(std::ceil(300 * c->speed)), 0));
            d = std::min(d, std::max<qint64>(qint64(std::floor(double(s - i) / c->speed)), kMinClipMs));
        }
    }
    // The film limit comes last, after the source bounds, and may push the length below the
    // minimum. The whole trim is then dropped, with the in point unchanged too.
    d = std::min(d, limit);
    if (d < kMinClipMs)
        return;
    c->inMs = i;
    c->dur = d;
}

Map TrimClip::toJson() const
{
    return opJson(u"trimClip", {{QStringLiteral("id"), m_id}, {QStringLiteral("in"), m_in}, {QStringLiteral("dur"), m_dur}});
}

QString TrimClip::describe() const
{
    return QStringLiteral("裁剪片段");
}

// --- SplitClip ---

void SplitClip::apply(GvDoc &doc) const
{
    const qsizetype i = doc.indexOfClip(m_id);
    // Both halves must be at least 300 ms, so a clip under 600 ms can't be split. Room isn't
    // checked, because the two halves add up to the old length.
    if (i < 0 || doc.clips.size() >= kMaxClips || m_at < kMinClipMs || doc.clips.at(i).dur - m_at < kMinClipMs)
        return;
    GvClip &first = doc.clips[i];
    GvClip second = first.copy();
    second.id = fresh(doc, m_newId, QStringLiteral("c"));
    second.dur = first.dur - m_at;
    // The fade-in stays with the first half and the fade-out with the second, and a cut joins
    // them, so playback runs on across the split. The second half keeps the clip's transition,
    // copied before the first is changed.
    second.fadeIn = 0;
    // The second half starts where the first stops in the source. Splitting at 1000 ms with speed
    // 2 and in point 500 gives 2500. A frozen clip keeps the same frame in both halves.
    if (first.isVideo() && !first.freeze)
        second.inMs = first.inMs + gvRoundHalfAway(double(m_at) * first.speed);
    first.dur = m_at;
    first.fadeOut = 0;
    first.transition = GvTransition{QStringLiteral("cut"), 0};
    // The insert can move the list's storage, after which the reference first must not be used.
    // Everything it had to change is done by now.
    const QString newId = second.id;
    doc.clips.insert(i + 1, second);
    rangesOnInsertAfter(doc, m_id, newId);
}

Map SplitClip::toJson() const
{
    return opJson(u"splitClip",
              {{QStringLiteral("id"), m_id}, {QStringLiteral("atMs"), m_at}, {QStringLiteral("newId"), m_newId}});
}

QString SplitClip::describe() const
{
    return QStringLiteral("分割片段");
}

// --- DuplicateClip ---

void DuplicateClip::apply(GvDoc &doc) const
{
    const qsizetype i = doc.indexOfClip(m_id);
    // The copy has to fit whole, as it is never shortened; otherwise nothing happens.
    if (i < 0 || doc.clips.size() >= kMaxClips || doc.clips.at(i).dur > gvRoomMs(doc))
        return;
    GvClip copy = doc.clips.at(i).copy();
    copy.id = fresh(doc, m_newId, QStringLiteral("c"));
    const QString newId = copy.id;
    doc.clips.insert(i + 1, copy);
    for (qsizetype t = 0; t < doc.texts.size(); ++t) {
        const GvText &cap = doc.texts.at(t);
        if (!cap.isCaption() || cap.clip != m_id)
            continue;
        GvText text = cap.copy();
        // The new clip is already in the document, so its id is taken and the caption can't end up
        // with the same one.
        text.id = fresh(doc, m_newTextId, QStringLiteral("t"));
        text.clip = newId;
        // The id is copied out because cap refers into doc.texts, which the insert below changes.
        // The voice line is likewise copied before the append to its own list.
        const QString oldTextId = cap.id;
        doc.texts.insert(t + 1, text);
        if (const GvVoiceLine *line = doc.voice.lineOf(oldTextId)) {
            GvVoiceLine l = *line;
            l.text = text.id;
            doc.voice.lines.append(l);
        }
        break;
    }
    rangesOnInsertAfter(doc, m_id, newId);
}

Map DuplicateClip::toJson() const
{
    return opJson(u"duplicateClip", {{QStringLiteral("id"), m_id},
                                 {QStringLiteral("newId"), m_newId},
                                 {QStringLiteral("newTextId"), m_newTextId}});
}

QString DuplicateClip::describe() const
{
    return QStringLiteral("复制片段");
}

// --- ReplaceClip ---

void ReplaceClip::apply(GvDoc &doc) const
{
    GvClip *c = doc.clipById(m_id);
    if (!c)
        return;
    // The default clip is built only to learn the new asset's kind and framing. If none can be
    // built, the clip keeps its old material. The id stays the same, so captions and sticker
    // ranges still point at this clip.
    const std::optional<GvClip> built = GvDefaults::clip(m_asset, *m_facts, m_id, doc.style.templateName);
    if (!built)
        return;
    const QString old = c->asset;
    c->asset = m_asset;
    c->kind = built->kind;
    c->inMs = 0;
    c->frame = built->frame;
    // Speed and freeze apply to video alone, and a photo has its own length limit: a 40000 ms
    // video clip turned into a photo becomes 30000 ms.
    if (!c->isVideo()) {
        c->speed = 1;
        c->freeze = false;
        c->dur = std::clamp(c->dur, kMinClipMs, kMaxPhotoMs);
    }
    coverOnAssetGone(doc, old);
}

Map ReplaceClip::toJson() const
{
    return opJson(u"replaceClip", {{QStringLiteral("id"), m_id}, {QStringLiteral("asset"), m_asset}});
}

QString ReplaceClip::describe() const
{
    return QStringLiteral("替换素材");
}

// --- SetSpeed ---

void SetSpeed::apply(GvDoc &doc) const
{
    GvClip *c = doc.clipById(m_id);
    if (!c || !c->isVideo() || !isFinite(m_speed))
        return;
    const double speed = std::clamp(m_speed, 0.25, 4.0);
    // The length of a frozen clip doesn't depend on speed, so only the value is stored.
    if (c->freeze) {
        c->speed = speed;
        return;
    }
    // Keeps the same stretch of source and changes how long it lasts: 4000 ms at speed 1 becomes
    // 2000 at speed 2, or 16000 at 0.25. When the film has less room than that, the clip is cut
    // shorter.
    qint64 d = std::max(gvRoundHalfAway(double(c->dur) * c->speed / speed), kMinClipMs);
    d = std::min(d, gvRoomMs(doc) + c->dur);
    if (d < kMinClipMs)
        return;
    c->speed = speed;
    c->dur = d;
    // The 300 ms minimum can make the clip use more source than before. 1000 ms at speed 4 would
    // be 250, is raised to 300, and now needs 1200 ms of source, so the in point may have to move
    // back.
    fitInPoint(*c, m_facts);
}

Map SetSpeed::toJson() const
{
    return opJson(u"setSpeed", {{QStringLiteral("id"), m_id}, {QStringLiteral("speed"), m_speed}});
}

QString SetSpeed::describe() const
{
    // Clamped as in apply, so the label shows the speed that is set. Whole speeds print without
    // decimals, others in their shortest form, such as 1.5.
    const double s = isFinite(m_speed) ? std::clamp(m_speed, 0.25, 4.0) : 1.0;
    const QString n = s == std::floor(s) ? QString::number(qint64(s)) : QString::number(s, 'g', QLocale::FloatingPointShortest);
    return QStringLiteral("速度改为 ") + n + QStringLiteral("×");
}

// --- SetFreeze ---

void SetFreeze::apply(GvDoc &doc) const
{
    GvClip *c = doc.clipById(m_id);
    // This operation works one way: m_freeze false changes nothing, and a clip that is already
    // frozen is left alone.
    if (!m_freeze || !c || !c->isVideo() || c->freeze)
        return;
    c->freeze = true;
    fitInPoint(*c, m_facts);
}

Map SetFreeze::toJson() const
{
    return opJson(u"setFreeze", {{QStringLiteral("id"), m_id}, {QStringLiteral("freeze"), m_freeze}});
}

QString SetFreeze::describe() const
{
    return QStringLiteral("定格画面");
}

// --- SetClipAudio ---

void SetClipAudio::apply(GvDoc &doc) const
{
    GvClip *c = doc.clipById(m_id);
    // A volume that isn't finite refuses the whole operation, fades included, before anything is
    // written.
    if (!c || !c->isVideo() || (m_volume && !isFinite(*m_volume)))
        return;
    // Each fade is bounded on its own by the clip's length and 10000 ms. For a 2000 ms clip,
    // either can reach 2000.
    const qint64 maxFade = std::min<qint64>(c->dur, 10000);
    if (m_volume)
        c->volume = std::clamp(*m_volume, 0.0, 2.0);
    if (m_fadeIn)
        c->fadeIn = std::clamp<qint64>(*m_fadeIn, 0, maxFade);
    if (m_fadeOut)
        c->fadeOut = std::clamp<qint64>(*m_fadeOut, 0, maxFade);
}

Map SetClipAudio::toJson() const
{
    return opJson(u"setClipAudio", {{QStringLiteral("id"), m_id},
                                {QStringLiteral("volume"), orNull(m_volume)},
                                {QStringLiteral("fadeIn"), orNull(m_fadeIn)},
                                {QStringLiteral("fadeOut"), orNull(m_fadeOut)}});
}

QString SetClipAudio::describe() const
{
    return m_volume && *m_volume == 0 ? QStringLiteral("这一段静音") : QStringLiteral("调整原声");
}

// --- SetFrame ---

void SetFrame::apply(GvDoc &doc) const
{
    GvClip *c = doc.clipById(m_id);
    const GvFrame &f = m_frame;
    // Unknown words and non-finite numbers refuse the frame, while finite numbers out of range are
    // merely clamped below.
    if (!c || (f.fit != u"cover" && f.fit != u"contain") || (f.motion != u"none" && f.motion != u"pan") ||
        !isFinite(f.x) || !isFinite(f.y) || !isFinite(f.zoom))
        return;
    GvFrame out;
    out.fit = f.fit;
    out.x = std::clamp(f.x, 0.0, 1.0);
    out.y = std::clamp(f.y, 0.0, 1.0);
    out.zoom = std::clamp(f.zoom, 1.0, 3.0);
    // Motion is for photos; a video stores "none" whatever was asked.
    out.motion = c->isVideo() ? QStringLiteral("none") : f.motion;
    c->frame = out;
}

Map SetFrame::toJson() const
{
    return opJson(u"setFrame", {{QStringLiteral("id"), m_id}, {QStringLiteral("frame"), m_frame.toJson()}});
}

QString SetFrame::describe() const
{
    return QStringLiteral("调整取景");
}

// --- SetTransition, SetAllTransitions ---

void SetTransition::apply(GvDoc &doc) const
{
    GvClip *c = doc.clipById(m_id);
    if (!c)
        return;
    // No transition means the clip follows the style again. That differs from an invalid one,
    // which leaves the clip's present setting in place.
    if (!m_transition) {
        c->transition.reset();
        return;
    }
    if (const std::optional<GvTransition> t = validTransition(*m_transition))
        c->transition = t;
}

Map SetTransition::toJson() const
{
    return opJson(u"setTransition", {{QStringLiteral("id"), m_id}, {QStringLiteral("transition"), transitionOrNull(m_transition)}});
}

QString SetTransition::describe() const
{
    return m_transition ? QStringLiteral("设置转场") : QStringLiteral("转场跟随风格");
}

void SetAllTransitions::apply(GvDoc &doc) const
{
    std::optional<GvTransition> t;
    // Validated once before the loop, so an unknown type changes no clip at all. With no
    // transition given, t stays empty and each clip goes back to the style's.
    if (m_transition) {
        t = validTransition(*m_transition);
        if (!t)
            return;
    }
    for (GvClip &c : doc.clips)
        c.transition = t;
}

Map SetAllTransitions::toJson() const
{
    return opJson(u"setAllTransitions", {{QStringLiteral("transition"), transitionOrNull(m_transition)}});
}

QString SetAllTransitions::describe() const
{
    if (!m_transition)
        return QStringLiteral("全片转场跟随风格");
    return m_transition->type == u"cut" ? QStringLiteral("全片硬切") : QStringLiteral("全片统一转场");
}
