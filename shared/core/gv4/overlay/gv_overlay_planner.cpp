/*
 * Turns a document and its timeline into the overlay's layers. For each segment that is not a
 * card, a `SegPlanner` collects drafts through `add`, shifts them to the user's position with
 * `place`, separates successive states in `relay` and hands them out as layers, whose stacking
 * follows the order of adding. `plan` joins these with end cards and free texts. `planCover` runs
 * the same planner on a made-up segment, keeps the settled drafts that suit a still picture and
 * puts the title on top. Segment layers are timed from their segment's start, free texts from the
 * start of the timeline.
 */
#include "shared/core/gv4/overlay/gv_overlay_planner.h"

#include "shared/core/gv4/overlay/elements/gv_element_kinds.h"
#include "shared/core/gv4/overlay/gv_seg_planner_p.h"
#include "shared/core/text/text.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace gvplan;
using ojson::Map;
using ojson::Value;

namespace gvplan {

Map dropNulls(std::initializer_list<Map::Entry> entries)
{
    Map m;
    for (const Map::Entry &e : entries) {
        if (!e.second.isNull())
            m.insert(e.first, e.second);
    }
    return m;
}

Value optStr(const std::optional<QString> &s)
{
    return s ? Value(*s) : Value();
}

GvSticker Ctx::sticker(const QString &kind) const
{
    for (const GvSticker &s : doc->stickers) {
        if (s.kind == kind)
            return s;
    }
    // A kind the document does not list still gets a usable sticker with default settings, so
    // callers need no check for a missing one.
    GvSticker d;
    d.kind = kind;
    return d;
}

Owner Ctx::stickerOwner(const QString &kind) const
{
    const GvSticker s = sticker(kind);
    return Owner{QStringLiteral("sticker:") + kind, s.pos, s.scale};
}

bool Ctx::stickerOn(const QString &kind, qsizetype segIndex) const
{
    const GvSticker s = sticker(kind);
    if (!s.on)
        return false;
    // Without a timeline or a proper pair of ids the sticker is not limited to a range.
    if (!s.range || s.range->size() != 2 || !timeline)
        return true;
    // The range names two segments by id. One that is no longer found widens the range to that end
    // of the timeline, and the two may come in either order: ids at positions 4 and 1 cover
    // segments 1 to 4.
    qsizetype a = timeline->indexOf(s.range->at(0));
    qsizetype b = timeline->indexOf(s.range->at(1));
    if (a < 0)
        a = 0;
    if (b < 0)
        b = timeline->segments.size() - 1;
    return segIndex >= std::min(a, b) && segIndex <= std::max(a, b);
}

GvElementSpec SegPlanner::spec(const QString &kind, const Map &params) const
{
    GvElementSpec s;
    s.kind = kind;
    s.pack = pack();
    for (const auto &[k, v] : params) {
        // An absent parameter and a null one thus make the same spec, and with it the same element
        // to measure and paint.
        if (!v.isNull())
            s.params.insert(k, v);
    }
    return s;
}

// Adds one draft, cut at the segment's end, and returns a pointer to it, or null when no time is
// left: a start of 2000 in a segment of 1800 adds nothing. `place` accepts such nulls. The pointer
// leads into `drafts`, so it relies on that container keeping its elements in place. Without a
// size in the options the element is measured here.
Draft *SegPlanner::add(const QString &id, const GvElementSpec &spec, qint64 start, qint64 end, double x, double y,
                       AddOpts o)
{
    end = std::min(end, seg.dur);
    if (start >= end)
        return nullptr;
    Draft d;
    d.id = id;
    d.spec = spec;
    d.size = o.size ? *o.size : GvElements::measure(spec);
    d.x = x;
    d.y = y;
    d.start = start;
    d.end = end;
    d.fadeIn = o.fadeIn;
    d.fadeOut = o.fadeOut;
    d.enter = o.enter;
    d.move = o.move;
    d.target = o.target;
    d.previewOnly = o.previewOnly;
    drafts.push_back(d);
    return &drafts.back();
}

void SegPlanner::place(const QList<Draft *> &group, const Draft *anchor, const std::optional<GvPos> &pos)
{
    // A position that is not a finite point counts as none.
    if (!pos || !anchor || !std::isfinite(pos->x) || !std::isfinite(pos->y))
        return;
    // The position is where the anchor's centre goes, as fractions of the canvas. With x 0.5 on a
    // 1080 wide canvas, an anchor at 100 with width 200 has its centre at 200 and moves by 340;
    // the rest of the group moves by the same amount and keeps its arrangement.
    const double dx = pos->x * ctx.w - (anchor->x + anchor->size.width() / 2);
    const double dy = pos->y * ctx.h - (anchor->y + anchor->size.height() / 2);
    for (Draft *d : group) {
        if (!d)
            continue;
        d->x += dx;
        d->y += dy;
        // The end point of a move is in canvas coordinates too, so it has to shift along, or the
        // draft would glide back to its old place.
        if (d->move)
            d->move = GvMove{d->move->x1 + dx, d->move->y1 + dy, d->move->t0, 600};
    }
}

// The caption's time window within the segment, counted from the end of the hook. With a hook end
// of 1500, a caption from 200 to 3000, a lead of 100 and a duration of 4000, it runs from 1800 to
// 4000, as 4500 is cut off. The lead delays the start alone. The window can come out empty, which
// `add` then refuses.
std::pair<qint64, qint64> SegPlanner::capWindow(qint64 lead) const
{
    const qint64 h0 = std::max<qint64>(0, seg.hookEnd);
    const qint64 start = (caption ? caption->start : 0) + h0 + lead;
    const qint64 end = (caption && caption->end) ? std::min(seg.dur, h0 + *caption->end) : seg.dur;
    return {start, end};
}

QString SegPlanner::text() const
{
    return caption ? text::trim(caption->text) : QString();
}

Owner SegPlanner::capOwner() const
{
    // A missing caption also gives an empty text, so this check covers the dereference below.
    if (text().isEmpty())
        return Owner{};
    return Owner{caption->id, caption->pos, caption->scale};
}

std::optional<QString> SegPlanner::chapter() const
{
    if (seg.slots.chapter && !seg.slots.chapter->isEmpty())
        return seg.slots.chapter;
    return std::nullopt;
}

QString SegPlanner::accent() const
{
    return ctx.doc->style.accent;
}

QString SegPlanner::lang() const
{
    return ctx.doc->style.language;
}

QString SegPlanner::pack() const
{
    // The cover uses the override to draw its stickers in another pack without touching the
    // document.
    return packOverride ? *packOverride : ctx.doc->style.pack;
}

double SegPlanner::bottomY() const
{
    return ctx.h - ctx.safe.bottom;
}

const GrowthSegInfo *SegPlanner::info() const
{
    return ctx.facts->assetOf(seg.asset);
}

GvFocal SegPlanner::focal() const
{
    const GrowthSegInfo *i = info();
    std::optional<double> mw, mh;
    if (i && i->width)
        mw = double(*i->width);
    if (i && i->height)
        mh = double(*i->height);
    // Width or height may be unknown here; the focal point then comes back as it was, not mapped
    // into the frame.
    return GvOverlayPlanner::focalInFrame(ctx.facts->focalOf(seg.asset), seg.frame, mw, mh, ctx.w, ctx.h);
}

std::optional<QString> SegPlanner::dayText() const
{
    if (!seg.slots.day)
        return std::nullopt;
    return GvOverlayPlanner::dayTextOf(*seg.slots.day, lang());
}

std::optional<QString> SegPlanner::dateText() const
{
    // The asset's own valid date comes first; the text from the slots is the fallback.
    if (const GrowthSegInfo *i = info(); i && i->date && i->date->isValid())
        return GvOverlayPlanner::dateTextOf(*i->date, lang());
    if (seg.slots.dateText && !seg.slots.dateText->isEmpty())
        return seg.slots.dateText;
    return std::nullopt;
}

ojson::List SegPlanner::emphasisList() const
{
    ojson::List out;
    if (caption) {
        for (const QString &w : caption->emphasis)
            out.append(w);
    }
    return out;
}

// The order of calls is the stacking order: the scrim lies lowest, then the hook, the pack's own
// drafts and the badge on top. A pack name not listed here is drawn as hud. `relay` comes last
// because it needs the complete set of drafts.
void SegPlanner::build()
{
    if (withScrim)
        scrim();
    if (withHook)
        hook();
    const QString p = pack();
    if (p == u"editorial")
        editorial();
    else if (p == u"poster")
        poster();
    else if (p == u"journal")
        journal();
    else if (p == u"film")
        film();
    else if (p == u"bubble")
        bubble();
    else if (p == u"seal")
        seal();
    else if (p == u"minimal")
        minimal();
    else
        hud();
    if (aigc)
        aigcBadge();
    relay();
}

// Drafts whose ids share the part before '#' are successive states of one thing, such as `a#0` and
// `a#1`. Sorted by start, each one that would overlap the next is cut off just before it, so two
// states are not shown together. Ids without '#' are left alone.
void SegPlanner::relay()
{
    QList<QString> order;
    QHash<QString, QList<Draft *>> groups;
    for (Draft &d : drafts) {
        const qsizetype hash = d.id.indexOf(u'#');
        if (hash <= 0)
            continue;
        const QString g = d.id.left(hash);
        if (!groups.contains(g))
            order.append(g);
        groups[g].append(&d);
    }
    for (const QString &g : order) {
        QList<Draft *> list = groups.value(g);
        std::stable_sort(list.begin(), list.end(), [](const Draft *a, const Draft *b) { return a->start < b->start; });
        for (qsizetype i = 0; i + 1 < list.size(); ++i) {
            Draft *a = list.at(i), *b = list.at(i + 1);
            if (a->end < b->start)
                continue;
            const qint64 s = b->start;
            const qint64 f = s * 30 / 1000;
            const double t = double(f) * 1000.0 / 30.0;
            // Ending one state at s - 1 and starting the next at s leaves a gap of a millisecond,
            // and an instant of the 1/30 second grid may fall inside it. For s = 34 the grid has
            // 33.33, between 33 and 34, where neither would show; so the first runs to 34 and the
            // next starts at 35. For s = 1000 the grid instant is 1000 itself and the plain cut
            // will do.
            if (double(s - 1) < t && t < double(s)) {
                b->start = s + 1;
                a->end = s;
            } else {
                b->start = s;
                a->end = s - 1;
            }
        }
    }
}

QList<GvLayer> SegPlanner::layers() const
{
    QList<GvLayer> out;
    qint64 k = 0;
    for (const Draft &d : drafts) {
        GvLayer l;
        l.id = seg.id + u'/' + d.id;
        l.seg = seg.id;
        l.element = d.spec;
        l.rect = GvRect{d.x, d.y, d.size.width(), d.size.height()};
        l.start = d.start;
        l.end = d.end;
        l.fadeIn = d.fadeIn;
        l.fadeOut = d.fadeOut;
        l.enter = d.enter;
        l.move = d.move;
        // Stacking restarts at 0 in each segment.
        l.z = k++;
        l.previewOnly = d.previewOnly;
        l.target = d.target;
        out.append(l);
    }
    return out;
}

// Reduces the drafts to what remains once everything has played: from each '#' group the one that
// ends last, the later added on a tie, in order of first appearance. A draft with a move is put at
// its end point and the move removed, since a still picture has no time for it.
QList<Draft> SegPlanner::finals() const
{
    QList<QString> order;
    QHash<QString, const Draft *> best;
    for (const Draft &d : drafts) {
        const qsizetype hash = d.id.indexOf(u'#');
        const QString g = hash >= 0 ? d.id.left(hash) : d.id;
        auto it = best.find(g);
        if (it == best.end()) {
            order.append(g);
            best.insert(g, &d);
        } else if (d.end >= it.value()->end) {
            it.value() = &d;
        }
    }
    QList<Draft> out;
    for (const QString &g : order) {
        Draft d = *best.value(g);
        if (d.move) {
            d.x = d.move->x1;
            d.y = d.move->y1;
            d.move.reset();
        }
        out.append(d);
    }
    return out;
}

// ---- shared layers -------------------------------------------------------------

void SegPlanner::scrim()
{
    const QString p = pack();
    const QString kind = p == u"film" ? QStringLiteral("film_leak") : (p == u"seal" ? QStringLiteral("seal_scrim") : QStringLiteral("scrim"));
    const QString id = p == u"film" ? QStringLiteral("leak") : QStringLiteral("scrim");
    AddOpts o;
    // The size is the canvas itself, so nothing is measured. No owner is set either, which keeps
    // hit testing from picking this layer in front of the picture.
    o.size = QSizeF(ctx.w, ctx.h);
    add(id, spec(kind, Map{{QStringLiteral("w"), ctx.w}, {QStringLiteral("h"), ctx.h}}), 0, seg.dur, 0, 0, o);
}

void SegPlanner::hook()
{
    const std::optional<GvHook> &hk = ctx.doc->hook;
    // The hook belongs to the opening segment and needs both time and text.
    if (!first || seg.hookEnd <= 0 || !hk || !hk->hasText())
        return;
    GvElementSpec s;
    s.kind = QStringLiteral("hook");
    // The hook looks the same in every pack, so the document's own pack is not used here.
    s.pack = QStringLiteral("poster");
    ojson::List lines;
    for (const QString &l : hk->lines)
        lines.append(l);
    s.params = Map{{QStringLiteral("lines"), lines}, {QStringLiteral("width"), ctx.w}, {QStringLiteral("scale"), hk->scale}};
    // A canvas 1920 high puts the hook at 499, one 1440 high at 432. This is only the default:
    // `place` overrides it when the user has set a position, and does nothing if `add` returned
    // null.
    const double y = gvRound(ctx.h * (ctx.h >= 1920 ? 0.26 : 0.30));
    AddOpts o;
    o.fadeIn = 150;
    o.fadeOut = 250;
    o.target = QStringLiteral("hook");
    Draft *d = add(QStringLiteral("hook"), s, 0, seg.hookEnd, 0, y, o);
    place({d}, d, hk->pos);
}

void SegPlanner::aigcBadge()
{
    const QPointF at = GvAigcBadgeElement::positionFor(ctx.w);
    AddOpts o;
    // Marked for the preview only and without an owner, so it cannot be selected. It lasts 3000 ms
    // at most.
    o.previewOnly = true;
    add(QStringLiteral("aigc"), spec(QStringLiteral("aigc_badge"), Map{{QStringLiteral("frameWidth"), ctx.w}}), 0,
        std::min<qint64>(seg.dur, 3000), at.x(), at.y(), o);
}

} // namespace gvplan

namespace {

QList<GvLayer> endCard(const Ctx &ctx, const GvSegment &seg)
{
    const GvEndCard &card = ctx.doc->endCard;
    if (!card.visible())
        return {};
    GvElementSpec s;
    s.kind = QStringLiteral("end_card");
    s.pack = ctx.doc->style.pack;
    s.params.insert(QStringLiteral("title"), text::trim(card.title));
    // A blank subtitle is left out altogether and does not reach the element as an empty string.
    if (card.sub && !text::trim(*card.sub).isEmpty())
        s.params.insert(QStringLiteral("sub"), text::trim(*card.sub));
    s.params.insert(QStringLiteral("w"), ctx.w);
    const QSizeF size = GvElements::measure(s);
    GvLayer l;
    l.id = seg.id + QStringLiteral("/card");
    l.seg = seg.id;
    l.element = s;
    l.rect = GvRect{0, GvEndCardElement::titleBaselineY(ctx.h) - 110, size.width(), size.height()};
    l.start = 0;
    l.end = seg.dur;
    l.z = 0;
    l.target = QStringLiteral("endcard");
    return {l};
}

QList<GvLayer> freeTexts(const Ctx &ctx, qint64 total)
{
    QList<GvLayer> out;
    qint64 n = 0;
    for (const GvText &t : ctx.doc->texts) {
        if (t.role != u"free")
            continue;
        const QString body = text::trim(t.text);
        if (body.isEmpty())
            continue;
        // Both times are limited to the timeline, and a missing end means its end. With a total of
        // 8000, -500 to 9000 becomes 0 to 8000, while a text starting at 9000 shrinks to nothing
        // and is skipped. The inner `max` keeps the clamp's upper bound from dropping below its
        // lower one, which `std::clamp` does not allow.
        const qint64 start = std::clamp<qint64>(t.start, 0, std::max<qint64>(0, total));
        const qint64 end = std::clamp<qint64>(t.end.value_or(total), 0, std::max<qint64>(0, total));
        if (start >= end)
            continue;
        GvElementSpec s;
        s.kind = QStringLiteral("free_text");
        s.pack = ctx.doc->style.pack;
        ojson::List emphasis;
        for (const QString &w : t.emphasis)
            emphasis.append(w);
        s.params = Map{{QStringLiteral("pack"), ctx.doc->style.pack}, {QStringLiteral("text"), body},
                       {QStringLiteral("emphasis"), emphasis},     {QStringLiteral("accent"), ctx.doc->style.accent},
                       {QStringLiteral("width"), ctx.w},           {QStringLiteral("scale"), t.scale}};
        const QSizeF size = GvElements::measure(s);
        GvPos pos = t.pos.value_or(GvPos{0.5, 0.5});
        if (!std::isfinite(pos.x) || !std::isfinite(pos.y))
            pos = GvPos{0.5, 0.5};
        GvLayer l;
        l.id = QStringLiteral("free/") + t.id;
        l.element = s;
        // The position names the centre of the text, so half the measured size is taken off.
        l.rect = GvRect{pos.x * ctx.w - size.width() / 2, pos.y * ctx.h - size.height() / 2, size.width(), size.height()};
        l.start = start;
        l.end = end;
        l.fadeIn = 250;
        l.fadeOut = 200;
        // Segment layers count from 0, so starting at 1000 keeps free texts above them; among
        // themselves they keep the document's order.
        l.z = 1000 + n++;
        l.target = t.id;
        out.append(l);
    }
    return out;
}

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

GvLayerPlan GvOverlayPlanner::plan(const GvTimeline &timeline, const GvDoc &doc, const GvFacts &facts, bool aigcBadge)
{
    Ctx ctx;
    ctx.w = 1080;
    ctx.h = double(timeline.h);
    ctx.doc = &doc;
    ctx.facts = &facts;
    ctx.timeline = &timeline;
    ctx.safe = GvConst::safeOf(doc.style.platform, int(gvRoundHalfAway(ctx.h)));
    GvLayerPlan out;
    // Each clip's first caption, found in one pass over the texts.
    QHash<QString, const GvText *> captionOf;
    for (const GvText &t : doc.texts) {
        // The first caption of a clip wins. The lookup below uses the segment's id, so a segment
        // must carry the id of its clip. The stored pointers lead into `doc.texts`.
        if (t.role == u"caption" && t.clip && !captionOf.contains(*t.clip))
            captionOf.insert(*t.clip, &t);
    }
    const GvSegment *prev = nullptr;
    for (qsizetype i = 0; i < timeline.segments.size(); ++i) {
        const GvSegment &seg = timeline.segments.at(i);
        if (seg.kind == u"card") {
            out.layers += endCard(ctx, seg);
            continue;
        }
        const GvText *caption = captionOf.value(seg.id);
        SegPlanner sp(ctx, seg);
        sp.first = i == 0;
        // The index counts cards as well, because `stickerOn` compares it with positions in the
        // whole segment list.
        sp.isOn = [&ctx, i](const QString &kind) { return ctx.stickerOn(kind, i); };
        sp.ownerOf = [&ctx](const QString &kind) { return ctx.stickerOwner(kind); };
        sp.prev = prev;
        sp.caption = caption;
        sp.aigc = aigcBadge && i == 0;
        sp.build();
        out.layers += sp.layers();
        // Cards skip this line, so `prev` is the last segment that was not a card.
        prev = &seg;
    }
    out.layers += freeTexts(ctx, timeline.total);
    return out;
}

QList<GvLayer> GvOverlayPlanner::planCover(const GvDoc &doc, const GvFacts &facts, double height)
{
    Ctx ctx;
    ctx.w = 1080;
    ctx.h = height;
    ctx.doc = &doc;
    ctx.facts = &facts;
    ctx.safe = GvConst::safeOf(doc.style.platform, int(gvRoundHalfAway(height)));
    const GvCover cover = doc.cover.value_or(GvCover{});
    QList<GvLayer> out;
    qint64 z = 0;
    // Adds one still layer. The stacking follows the order of the calls: scrim, stickers, title.
    auto stat = [&](const QString &id, const GvElementSpec &spec, const GvRect &rect, std::optional<QString> target) {
        GvLayer l;
        l.id = QStringLiteral("cover/") + id;
        l.seg = QStringLiteral("cover");
        l.element = spec;
        l.rect = rect;
        l.start = 0;
        l.end = 1;
        l.z = z++;
        l.target = std::move(target);
        out.append(l);
    };
    GvElementSpec scrim;
    scrim.kind = QStringLiteral("scrim");
    scrim.pack = doc.style.pack;
    scrim.params = Map{{QStringLiteral("w"), ctx.w}, {QStringLiteral("h"), ctx.h}, {QStringLiteral("top"), 0.15},
                       {QStringLiteral("bottom"), 0.7}};
    stat(QStringLiteral("scrim"), scrim, GvRect{0, 0, ctx.w, ctx.h}, std::nullopt);

    if (!cover.stickers.isEmpty() && !doc.clips.isEmpty()) {
        // The cover's picture decides whose facts the stickers show; the first clip serves when no
        // asset is chosen or no clip uses it.
        const GvClip *clip = &doc.clips.first();
        if (cover.asset) {
            for (const GvClip &c : doc.clips) {
                if (c.asset == *cover.asset) {
                    clip = &c;
                    break;
                }
            }
        }
        GvSegment seg;
        seg.id = QStringLiteral("cover");
        seg.kind = clip->kind;
        seg.asset = clip->asset;
        seg.start = 0;
        // A plain segment for the planner: no hook time, no motion and a second of duration, so
        // that drafts have room to start and `finals` can take their settled state.
        seg.dur = 1000;
        seg.inMs = 0;
        seg.speed = 1;
        seg.freeze = false;
        seg.frame.fit = QStringLiteral("cover");
        seg.frame.x = finiteOr(cover.frame.x, 0.5);
        seg.frame.y = finiteOr(cover.frame.y, 0.45);
        seg.frame.zoom = finiteOr(cover.frame.zoom, 1);
        seg.frame.motion = QStringLiteral("none");
        seg.frame.panDir = 1;
        seg.orig.on = false;
        seg.hookEnd = 0;
        seg.slots = facts.slotsFor(doc.clips, doc.style.language).value(clip->id);
        const QStringList kinds = cover.stickers;
        auto top = [&](std::optional<QString> override) {
            SegPlanner sp(ctx, seg);
            sp.first = false;
            sp.isOn = [&kinds](const QString &k) { return kinds.contains(k); };
            sp.ownerOf = [](const QString &k) { return Owner{QStringLiteral("cover:sticker:") + k, std::nullopt, 1}; };
            sp.withScrim = false;
            sp.withHook = false;
            sp.coverMode = true;
            sp.packOverride = std::move(override);
            sp.build();
            QList<Draft> kept;
            for (const Draft &d : sp.finals()) {
                // Only drafts with an owner and their middle in the top 45% are kept: above 648 on
                // a cover 1440 high. The title starts at 893 there by default, so the two stay
                // apart.
                if (d.target && d.y + d.size.height() / 2 < 0.45 * ctx.h)
                    kept.append(d);
            }
            return kept;
        };
        QList<Draft> kept = top(std::nullopt);
        // A pack may place nothing in that area. If one of these three stickers was asked for, the
        // hud pack draws them instead, so the choice does not vanish from the cover.
        if (kept.isEmpty() && (kinds.contains(QStringLiteral("day")) || kinds.contains(QStringLiteral("weight")) ||
                               kinds.contains(QStringLiteral("curve"))))
            kept = top(QStringLiteral("hud"));
        for (const Draft &d : kept)
            stat(d.id, d.spec, GvRect{d.x, d.y, d.size.width(), d.size.height()}, d.target);
    }

    QStringList lines;
    const QStringList source = cover.title.followHook ? (doc.hook ? doc.hook->lines : QStringList()) : cover.title.lines;
    for (const QString &l : source) {
        if (!text::trim(l).isEmpty())
            lines.append(l);
    }
    // Without a title the cover still keeps its scrim and stickers.
    if (lines.isEmpty())
        return out;
    GvElementSpec title;
    if (cover.title.style == u"pack") {
        title.kind = QStringLiteral("free_text");
        title.pack = doc.style.pack;
        title.params = Map{{QStringLiteral("pack"), doc.style.pack}, {QStringLiteral("text"), lines.join(u'\n')},
                           {QStringLiteral("accent"), doc.style.accent}, {QStringLiteral("width"), ctx.w},
                           {QStringLiteral("scale"), cover.title.scale}};
    } else {
        title.kind = QStringLiteral("hook");
        title.pack = QStringLiteral("poster");
        ojson::List l;
        for (const QString &s : lines)
            l.append(s);
        title.params = Map{{QStringLiteral("lines"), l}, {QStringLiteral("width"), ctx.w},
                           {QStringLiteral("scale"), cover.title.scale}};
    }
    const QSizeF size = GvElements::measure(title);
    GvRect r{(ctx.w - size.width()) / 2, gvRound(0.62 * ctx.h), size.width(), size.height()};
    // A position set by the user is the title's centre; a value that is not finite leaves the
    // default place.
    if (cover.title.pos && std::isfinite(cover.title.pos->x) && std::isfinite(cover.title.pos->y)) {
        r.x = cover.title.pos->x * ctx.w - size.width() / 2;
        r.y = cover.title.pos->y * ctx.h - size.height() / 2;
    }
    stat(QStringLiteral("title"), title, r, QStringLiteral("cover:title"));
    return out;
}

// Maps a focal point given as fractions of the media to fractions of the canvas, following the way
// the frame scales and crops it. Unknown or unusable sizes return the point unchanged; the negated
// comparisons catch NaN as well.
GvFocal GvOverlayPlanner::focalInFrame(GvFocal focal, const GvSegFrame &frame, std::optional<double> mw,
                                       std::optional<double> mh, double cw, double ch)
{
    if (!mw || !mh || !(*mw > 0) || !(*mh > 0) || !(cw > 0) || !(ch > 0))
        return focal;
    const double w = *mw, h = *mh;
    GvFocal out;
    if (frame.fit == u"cover") {
        // With 1.0 as the first argument, `std::max` also turns a NaN zoom into 1.
        double s = std::max(cw / w, ch / h) * std::max(1.0, frame.zoom);
        const bool pan = frame.motion == u"pan";
        if (pan)
            s *= 1.12;
        const double ox = w * s - cw, oy = h * s - ch;
        double offX, offY;
        if (pan) {
            // A pan stays within the middle half of the overflow: x from 0 to 1 gives 0.25 to 0.75
            // of it, mirrored when `panDir` is -1.
            offX = ox * ((frame.x - 0.5) * 0.5 * double(frame.panDir) + 0.5);
            offY = oy * ((frame.y - 0.5) * 0.5 + 0.5);
        } else {
            // Brings the chosen point to the middle of the canvas as far as the picture still
            // covers it. Media of 1920 x 1080 on 1080 x 1920 is scaled to 3413 wide; x 0.5 gives
            // an offset of 1167, and a focal x of 0.6 lands at 881, or 0.82 of the canvas.
            offX = std::clamp(frame.x * w * s - cw / 2, 0.0, std::max(0.0, ox));
            offY = std::clamp(frame.y * h * s - ch / 2, 0.0, std::max(0.0, oy));
        }
        out.x = (focal.x * w * s - offX) / cw;
        out.y = (focal.y * h * s - offY) / ch;
    } else {
        const double s = std::min(cw / w, ch / h);
        // Here the whole picture fits and leaves bars. The same media is 607.5 high with bars of
        // 656.25, so a focal y of 0 becomes 0.34.
        out.x = ((cw - w * s) / 2 + focal.x * w * s) / cw;
        out.y = ((ch - h * s) / 2 + focal.y * h * s) / ch;
    }
    out.x = std::isfinite(out.x) ? std::clamp(out.x, 0.0, 1.0) : focal.x;
    out.y = std::isfinite(out.y) ? std::clamp(out.y, 0.0, 1.0) : focal.y;
    return out;
}

QString GvOverlayPlanner::dayTextOf(qint64 day, const QString &language)
{
    if (language == u"en")
        return QStringLiteral("Day ") + QString::number(day);
    return QStringLiteral("第 ") + QString::number(day) + QStringLiteral(" 天");
}

QString GvOverlayPlanner::dateTextOf(const QDate &date, const QString &language)
{
    if (language == u"en") {
        static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // An invalid `QDate` reports month 0, and the clamp keeps the index inside the table.
        return QString::fromLatin1(months[std::clamp(date.month(), 1, 12) - 1]) + u' ' + QString::number(date.day());
    }
    return QString::number(date.month()) + QStringLiteral("月") + QString::number(date.day()) + QStringLiteral("日");
}

// Chooses the height of the stamp's centre so that it stays away from the focal point. The limits
// keep the whole stamp between `minY` and `maxY`; if that space is too small, the lower limit
// wins.
double GvOverlayPlanner::sealStampY(GvFocal focal, double h, double maxY, double sh, double minY)
{
    const double lo = minY + sh / 2;
    const double hi = std::max(lo, maxY - sh / 2);
    const double def = gvRound(std::clamp(0.38 * h, lo, hi));
    if (focal.x < 0.4)
        return def;
    double best = -1, result = def;
    for (double fr : {0.38, 0.24, 0.58}) {
        const double c = gvRound(std::clamp(fr * h, lo, hi));
        const double d = std::abs(c - focal.y * h);
        // A later candidate must be farther away by more than a quarter of the stamp's height, so
        // small gains do not move it. With h 1920, a stamp of 200, limits 200 and 1700 and focal y
        // 0.4 (768), the distances are 38, 307 and 346: 461 is taken, and 1114 gains too little to
        // replace it.
        if (d > best + sh * 0.25) {
            best = d;
            result = c;
        }
    }
    return result;
}

QString GvOverlayPlanner::dateStampOf(const QDate &date)
{
    // 5 March 2024 gives '24 3 5: the year is padded to two digits, month and day are not.
    return u'\'' + QString::number(date.year() % 100).rightJustified(2, u'0') + u' ' + QString::number(date.month()) +
           u' ' + QString::number(date.day());
}

QString GvOverlayPlanner::journalLabelOf(const QString &language, const QString &catName)
{
    const QString name = text::trim(catName);
    if (name.isEmpty())
        return QString();
    if (language == u"zh_hant")
        return name + QStringLiteral("成長誌");
    if (language == u"en")
        return name + QStringLiteral("'s Journal");
    return name + QStringLiteral("成长志");
}

QString gvCnNum(qint64 n)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (n < 0)
        n = 0;
    // Each place is read as (n / place) mod 10, so a number past 9999 (a broken
    // weighing) drops its higher places instead of reading past the digit table.
    if (n < 10)
        return digits.at(n);
    // From 10 to 19 the leading 一 is dropped, so 15 reads 十五; 110 below keeps it as 一百一十.
    if (n < 20)
        return QStringLiteral("十") + (n % 10 ? QString(digits.at(n % 10)) : QString());
    QString out;
    bool zero = false;
    const std::pair<qint64, QChar> places[] = {{1000, u'千'}, {100, u'百'}, {10, u'十'}};
    for (const auto &[place, ch] : places) {
        const qint64 d = (n / place) % 10;
        if (d > 0) {
            if (zero)
                out += u'零';
            out += digits.at(d);
            out += ch;
            zero = false;
        } else if (!out.isEmpty()) {
            // A gap is only remembered here and written as a single 零 once another digit follows:
            // 1005 has two empty places and reads 一千零五, while 1500 ends without one.
            zero = true;
        }
    }
    if (n % 10 != 0) {
        if (zero)
            out += u'零';
        out += digits.at(n % 10);
    }
    return out;
}

QString gvCnWeight(qint64 grams)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (grams < 1000)
        return gvCnNum(grams) + QStringLiteral("克");
    QString kg = QString::number(double(grams) / 1000.0, 'f', 2);
    // Two decimals guarantee a point, which stops the trimming: 10.00 becomes 10. and then 10, not
    // 1.
    while (kg.endsWith(u'0'))
        kg.chop(1);
    if (kg.endsWith(u'.'))
        kg.chop(1);
    const qsizetype dot = kg.indexOf(u'.');
    QString out = gvCnNum(kg.left(dot < 0 ? kg.size() : dot).toLongLong());
    if (dot >= 0) {
        out += u'点';
        // Decimals are read digit by digit, so 4250 grams, or 4.25, gives 四点二五公斤.
        for (const QChar c : kg.mid(dot + 1))
            out += digits.at(c.digitValue());
    }
    return out + QStringLiteral("公斤");
}
