// The edit session's texts, hook, data stickers and end card, and the data
// line, chapter and care-record note of a clip.

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/core/text/text.h"

std::optional<QString> GvEditSession::addFreeText()
{
    if (!m_editor)
        return std::nullopt;
    const qint64 total = m_timeline.total;
    // The start keeps 300 free before the film's end where the film is that long, and the end is
    // at most 3000 later. With a total of 10000, a playhead at 2000 gives 2000 to 5000, and one at
    // 9900 gives 9700 to 10000. An empty film gives 0 to 300, so the text never has zero length.
    const qint64 start = std::clamp<qint64>(playhead(), 0, std::max<qint64>(total - 300, 0));
    const qint64 end = std::min(start + 3000, std::max(start + 300, total));
    GvText t;
    t.id = doc().newTextId();
    t.text = m_host->text(GvStr::textDefault);
    t.role = QStringLiteral("free");
    t.start = start;
    t.end = end;
    t.speak = false;
    if (!apply(AddText(t)))
        return std::nullopt;
    select(GeSel::text(t.id));
    return t.id;
}

// An existing text wins over the clip: when textId is found, clipId is not looked at. Words that
// are empty after cleaning remove that text. A textId the document no longer has falls through to
// adding a new caption, which needs both a clip and some words. The ai and edited flags are set as
// opposites from fromAi.
void GvEditSession::saveText(const std::optional<QString> &clipId, const QStringList &emphasis, const QString &words,
                             const std::optional<QString> &textId, bool fromAi)
{
    const QString cleaned = GvDefaults::cleanTextOf(words);
    if (textId && doc().textById(*textId)) {
        if (!cleaned.isEmpty())
            apply(UpdateText(*textId, cleaned, emphasis, fromAi, !fromAi));
        else
            apply(RemoveText(*textId));
        return;
    }
    if (!clipId || cleaned.isEmpty())
        return;
    GvText t;
    // An id no clip or text of the document has: a drawn id that is taken makes AddText refuse,
    // and the caption typed would be lost without a word.
    t.id = doc().newTextId();
    t.text = cleaned;
    t.clip = clipId;
    t.emphasis = emphasis;
    t.ai = fromAi;
    t.edited = !fromAi;
    if (apply(AddText(t)))
        select(GeSel::text(t.id));
}

void GvEditSession::removeText(const QString &textId)
{
    if (apply(RemoveText(textId)))
        select(std::nullopt);
}

// Passing no position drops the one the user dragged to, and the scale goes back to 1 in the same
// op.
bool GvEditSession::resetTextPos(const QString &textId)
{
    return apply(MoveText(textId, std::nullopt, 1));
}

void GvEditSession::setTextTime(const QString &textId, qint64 start, std::optional<qint64> end, bool isLive)
{
    const SetTextTime op(textId, start, end);
    // The cast drops apply's bool, because both arms of the conditional have to be void.
    isLive ? live(op) : void(apply(op));
}

// UpdateText takes words and emphasis together, so the current words are passed back unchanged. An
// unknown id does nothing.
void GvEditSession::setEmphasis(const QString &textId, const QStringList &emphasis)
{
    if (const GvText *t = doc().textById(textId))
        apply(UpdateText(textId, t->text, emphasis));
}

QList<GrowthHook> GvEditSession::hookCandidates() const
{
    QList<GrowthHook> all = m_facts ? m_facts->draft.hooks : QList<GrowthHook>();
    all.append(m_hookIdeas);
    QList<GrowthHook> out;
    for (const GrowthHook &h : all) {
        // Two hooks are the same when their lines match, whatever their types. The first one
        // stays, so a hook of the draft wins over an equal idea: draft A, B and ideas B, C give A,
        // B, C.
        const bool seen = std::any_of(out.cbegin(), out.cend(), [&h](const GrowthHook &o) { return o.lines == h.lines; });
        if (!seen)
            out.append(h);
    }
    return out;
}

// Blank input does not mean "no hook": it falls back to the first candidate, and the hook is only
// taken away when there is no candidate either. Position and scale of the current hook carry over
// in both cases, so typing does not move it.
void GvEditSession::typeCustomHook(const QString &line)
{
    const QString trimmed = text::trim(line);
    const std::optional<GvHook> &current = doc().hook;
    std::optional<GvHook> hook;
    if (!trimmed.isEmpty()) {
        hook = GvHook{QStringLiteral("custom"), {trimmed}, current ? current->pos : std::nullopt,
                      current ? current->scale : 1.0};
    } else {
        const QList<GrowthHook> candidates = hookCandidates();
        if (!candidates.isEmpty())
            hook = GvHook{candidates.first().type, candidates.first().lines, current ? current->pos : std::nullopt,
                          current ? current->scale : 1.0};
    }
    live(SetHook(hook));
}

// Only the type and the lines change; a hook the user has already placed and sized keeps its
// position and scale.
void GvEditSession::pickHook(const GrowthHook &candidate)
{
    const std::optional<GvHook> &current = doc().hook;
    apply(SetHook(GvHook{candidate.type, candidate.lines, current ? current->pos : std::nullopt,
                         current ? current->scale : 1.0}));
}

bool GvEditSession::removeHook()
{
    return apply(SetHook(std::nullopt));
}

void GvEditSession::resetHookPos()
{
    const std::optional<GvHook> &current = doc().hook;
    // Without this return there would be no type or lines to rebuild the hook from.
    if (!current)
        return;
    apply(SetHook(GvHook{current->type, current->lines, std::nullopt, 1.0}));
}

bool GvEditSession::setStickerOn(const QString &kind, bool on)
{
    SetSticker::Args a;
    a.on = on;
    return apply(SetSticker(kind, a));
}

// Without a first clip the sticker covers the whole film and lastId is ignored. Otherwise the
// range is a pair of clip ids, first then last.
void GvEditSession::setStickerRange(const QString &kind, const std::optional<QString> &firstId, const QString &lastId)
{
    SetSticker::Args a;
    if (!firstId)
        a.wholeFilm = true;
    else
        a.range = QStringList{*firstId, lastId};
    apply(SetSticker(kind, a));
}

bool GvEditSession::resetStickerPos(const QString &kind)
{
    SetSticker::Args a;
    // A flag asks for the reset because leaving pos unset cannot: setStickerOn leaves it unset
    // too, when it only switches the sticker.
    a.resetPos = true;
    a.scale = 1.0;
    return apply(SetSticker(kind, a));
}

void GvEditSession::setEndCardOn(bool on)
{
    SetEndCard::Args a;
    a.on = on;
    // A title is proposed only when the card is switched on with a blank one, so switching it off
    // and on again keeps what the user typed. The draft's title comes first, and the cat's name
    // stands in when that is absent or empty.
    if (on && text::trim(doc().endCard.title).isEmpty()) {
        const std::optional<QString> proposed = m_facts ? m_facts->draft.endCardTitle : std::nullopt;
        a.title = proposed && !proposed->isEmpty() ? *proposed : m_catName;
    }
    apply(SetEndCard(a));
}

void GvEditSession::typeEndCard(const QString &title, const QString &subtitle)
{
    SetEndCard::Args a;
    a.title = title;
    // A blank subtitle is cleared explicitly, since an unset sub alone would not tell "clear it"
    // from "not given". A subtitle that is not blank goes in as typed, outer spaces included.
    if (text::trim(subtitle).isEmpty())
        a.clearSub = true;
    else
        a.sub = subtitle;
    live(SetEndCard(a));
}

QString GvEditSession::dataLineOf(const QString &clipId) const
{
    const GvClip *c = doc().clipById(clipId);
    if (!c)
        return {};
    const GrowthSegInfo *info = m_facts ? m_facts->assetOf(c->asset) : nullptr;
    const GvSegment *seg = segOf(clipId);
    GrowthSlots slots;
    const GrowthSlots empty;
    // A compiled segment always carries a slots value: one with no day, day text or weight text is
    // read as "the segment has none", and the asset's own slots give the line.
    const bool segHas = seg && (!seg->slots.dayText.isEmpty() || seg->slots.weightText || seg->slots.day);
    // The slots are taken whole from one source and never mixed: a segment that has only a day
    // text hides the asset's weight text. The milestone label below comes from the asset in either
    // case.
    if (segHas)
        slots = seg->slots;
    else if (info)
        slots = info->slots;
    QStringList parts;
    if (info && info->milestoneLabel && !info->milestoneLabel->isEmpty())
        parts.append(*info->milestoneLabel);
    if (!slots.dayText.isEmpty())
        parts.append(slots.dayText);
    if (slots.weightText && !slots.weightText->isEmpty())
        parts.append(*slots.weightText);
    // Empty parts were skipped above, so no separator is left dangling: a label A, no day text and
    // a weight B give "A · B".
    return parts.join(QStringLiteral(" · "));
}

// Gives nothing for an unknown clip, before the facts are there, or for an asset they do not hold.
std::optional<QString> GvEditSession::chapterOf(const QString &clipId) const
{
    const GvClip *c = doc().clipById(clipId);
    const GrowthSegInfo *info = c && m_facts ? m_facts->assetOf(c->asset) : nullptr;
    return info ? info->milestoneLabel : std::nullopt;
}

std::optional<QString> GvEditSession::recordNoteOf(const QString &clipId) const
{
    const GvClip *c = doc().clipById(clipId);
    const GrowthSegInfo *info = c && m_facts ? m_facts->assetOf(c->asset) : nullptr;
    if (!info || !info->record || !info->record->note)
        return std::nullopt;
    const QString note = text::trim(*info->record->note);
    // A note of nothing but white space counts as no note.
    return note.isEmpty() ? std::nullopt : std::optional<QString>(note);
}

void GvEditSession::moveTarget(const GeSel &sel, GvPos pos, double scale)
{
    // Positions are fractions of the frame, so a drag past the edge stops there: x of 1.2 becomes
    // 1.0. The scale is passed on as it comes.
    pos.x = std::clamp(pos.x, 0.0, 1.0);
    pos.y = std::clamp(pos.y, 0.0, 1.0);
    switch (sel.kind) {
    case GeSelKind::text: live(MoveText(sel.id, pos, scale)); break;
    case GeSelKind::sticker: {
        SetSticker::Args a;
        a.pos = pos;
        a.scale = scale;
        live(SetSticker(sel.id, a));
        break;
    }
    case GeSelKind::hook:
        // SetHook replaces the whole hook, so type and lines are copied from the current one. If
        // the hook is gone, the drag does nothing.
        if (const std::optional<GvHook> &h = doc().hook)
            live(SetHook(GvHook{h->type, h->lines, pos, scale}));
        break;
    default: break;
    }
}

// Falls back to 1 when the selected item is no longer in the document or its kind has no scale, so
// a caller can multiply by the result without a check.
double GvEditSession::scaleOf(const GeSel &sel) const
{
    const GvDoc &d = doc();
    switch (sel.kind) {
    case GeSelKind::text:
        if (const GvText *t = d.textById(sel.id))
            return t->scale;
        return 1;
    case GeSelKind::sticker:
        for (const GvSticker &s : d.stickers)
            if (s.kind == sel.id)
                return s.scale;
        return 1;
    case GeSelKind::hook: return d.hook ? d.hook->scale : 1;
    default: return 1;
    }
}
