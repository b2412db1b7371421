/*
 * Holds the editable state of one growth video and applies drafts, user edits, generated captions
 * and sample progress to it. The ordered segments live in config and the facts about each material
 * in infos; the two are joined by key, and a key is meant to appear once in the segment list. A
 * draft enters through adopt, after which edits check their input, change config and call touch.
 * Edits that alter the segment list, its order or the language also run _reslot first, since the
 * data texts depend on them. GvSegEdit does the timing arithmetic on single segments, and the
 * getters compute their answers from the current state.
 */
#include "shared/domain/growth/growth_editor.h"

#include "shared/core/gv4/model/growth_rules.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <algorithm>
#include <cmath>

using gvdesk::GvText;

namespace {

// Both sources get their captions from applyAi, so setCaptionSource leaves the present captions in
// place for them.
bool isAiSource(const QString &s)
{
    return s == u"ai" || s == u"cat_pov";
}

// A missing, zero or negative length counts as unknown, and the timing code then applies no clip
// limit to the duration.
bool known(std::optional<double> clip)
{
    return clip && *clip > 0;
}

} // namespace

// --- segment timing -------------------------------------------------------

double GvSegEdit::tenth(double x)
{
    // Rounds to one decimal: 2.34 gives 2.3 and 2.36 gives 2.4.
    return std::round(x * 10) / 10;
}

double GvSegEdit::maxStart(const GrowthSegCfg &seg, std::optional<double> clip)
{
    if (!known(clip))
        return 0;
    // dur is playing time, so the segment uses dur * speed seconds of the clip. A 10 second clip
    // with dur 3 at speed 2 uses 6 and can start at 4 at the latest. A clip that is too short
    // gives 0, not a negative start.
    return std::max(0.0, *clip - seg.dur * seg.speed);
}

void GvSegEdit::_clampTrim(GrowthSegCfg &seg, std::optional<double> clip)
{
    // maxStart is at least 0, which std::clamp needs for a valid range. A trimStart of -1, the
    // mark for an unset start, becomes 0 here, so callers that want to keep the mark must test for
    // it first.
    seg.trimStart = tenth(std::clamp(seg.trimStart, 0.0, maxStart(seg, clip)));
}

void GvSegEdit::setTrim(GrowthSegCfg &seg, std::optional<double> clip, double start)
{
    seg.trimStart = start;
    _clampTrim(seg, clip);
}

namespace {

double limitByClip(double dur, double speed, std::optional<double> clip)
{
    // Shortens the playing time to what the clip can fill at this speed: 3 seconds of clip at
    // speed 2 last 1.5. The floor of 1 second wins over the clip length, so a clip of 0.8 at speed
    // 1 still gives 1.
    if (known(clip) && *clip < dur * speed)
        return std::max(1.0, *clip / speed);
    return dur;
}

} // namespace

void GvSegEdit::setDur(GrowthSegCfg &seg, std::optional<double> clip, double seconds)
{
    // The range of 1 to 10 seconds is applied before the clip limit: 12 becomes 10, and a clip of
    // 8 at speed 2 then cuts it to 4.
    const double d = limitByClip(std::clamp(seconds, 1.0, 10.0), seg.speed, clip);
    seg.dur = tenth(d);
    // The latest start depends on dur, so the trim can be clamped only after the new duration is
    // stored.
    _clampTrim(seg, clip);
}

void GvSegEdit::setSpeed(GrowthSegCfg &seg, std::optional<double> clip, double speed)
{
    // Only three speeds are stored: up to 0.75 becomes 0.5, from 1.5 becomes 2, and what lies
    // between becomes 1.
    const double snapped = speed <= 0.75 ? 0.5 : speed >= 1.5 ? 2 : 1;
    if (snapped == seg.speed)
        return;
    // Keeps the same stretch of the clip in view: 4 seconds at speed 1 become 2 at speed 2.
    // Slowing 6 seconds to 0.5 would need 12, which is cut to 10. seg.speed must still hold the
    // old speed here, so it is written afterwards.
    const double d = limitByClip(std::clamp(seg.dur * seg.speed / snapped, 1.0, 10.0), snapped, clip);
    seg.dur = tenth(d);
    seg.speed = snapped;
    _clampTrim(seg, clip);
}

// Turns the marks left by newSegment, dur 0 and trimStart -1, into concrete numbers. Values
// already set are kept unless they don't fit the clip.
void GvSegEdit::fill(GrowthSegCfg &seg, bool isVideo, std::optional<double> clip, double defaultDur)
{
    if (seg.dur <= 0)
        seg.dur = defaultDur;
    // A photo has no clip to trim or speed up, so both settings go back to neutral.
    if (!isVideo) {
        seg.trimStart = 0;
        seg.speed = 1;
        return;
    }
    if (known(clip) && *clip < seg.dur * seg.speed)
        seg.dur = std::max(1.0, tenth(*clip / seg.speed));
    // An unset start takes the middle of the clip: 10 seconds with dur 3 at speed 1 starts at 3.5.
    // The duration has to be final by now, because the middle is worked out from it.
    if (seg.trimStart < 0)
        seg.trimStart = known(clip) ? std::max(0.0, tenth((*clip - seg.dur * seg.speed) / 2)) : 0;
    _clampTrim(seg, clip);
}

// --- lifecycle --------------------------------------------------------------

GrowthSegCfg GrowthEditor::newSegment(const QString &key, const QString &position)
{
    GrowthSegCfg s;
    s.key = key;
    // -1 means no start chosen yet and dur 0 means the template's length. GvSegEdit::fill, durOf
    // and lengthText rely on these marks, so 0 cannot stand for an unset start.
    s.trimStart = -1;
    s.dur = 0;
    s.speed = 1;
    s.caption.position = position;
    return s;
}

// Returns to the state without a draft. sampleUsed and sampleLimit are not cleared here; the next
// adopt overwrites them.
void GrowthEditor::reset()
{
    draft.reset();
    config = GrowthConfig{};
    infos.clear();
    seenHooks.clear();
    musicTouched = false;
    focusKey.reset();
    lastHook.reset();
    aiSession.reset();
    aiLanguage.reset();
    personaKey.reset();
    sampleTask.reset();
    sampleConfig.reset();
    aiHooks.clear();
    sampleJustDone = false;
    touch();
}

// Takes in a first or refreshed draft. With takeConfig false the user's settings stay as they are
// and only the facts, counters and hook memory are updated.
void GrowthEditor::adopt(const GrowthDraft &next, bool takeConfig)
{
    // Has to be read before draft is assigned, or a first draft would look like a refresh.
    const bool refresh = draft.has_value();
    draft = next;
    if (takeConfig) {
        config = next.config;
        // On a refresh, a hook that an earlier draft offered and this one no longer does is
        // replaced by the first new hook of the same type. Custom hooks and hooks from applyAi are
        // left out, since their absence from the draft's list says nothing about them. With no
        // hook of that type the old one stays.
        if (refresh && config.hook && config.hook->type != u"custom" && !aiHooks.contains(*config.hook) &&
            seenHooks.contains(*config.hook) && !next.hooks.contains(*config.hook)) {
            const QString type = config.hook->type;
            const auto same = std::find_if(next.hooks.cbegin(), next.hooks.cend(),
                                           [&type](const GrowthHook &h) { return h.type == type; });
            if (same != next.hooks.cend())
                config.hook = *same;
        }
    }
    // The set grows over successive drafts, so a hook offered two drafts ago is still recognised
    // as one of the service's.
    for (const GrowthHook &h : next.hooks)
        seenHooks.insert(h);
    // A saved configuration counts as the user's own music choice, which keeps switchTemplate from
    // replacing the track.
    if (next.picked == u"saved")
        musicTouched = true;
    // Facts are merged, not replaced: materials that this draft doesn't list keep what is known
    // about them.
    for (const GrowthSegInfo &info : next.segments)
        infos.insert(info.key, info);
    sampleUsed = next.sampleUsed;
    sampleLimit = next.sampleLimit;
    // setCustomHook returns to this hook when the custom line is cleared.
    if (config.hook && config.hook->type != u"custom")
        lastHook = config.hook;
    _reslot();
}

void GrowthEditor::saveTo(Memo &memo) const
{
    // Without a draft, config holds no adopted settings, so the configuration already in the memo
    // is left untouched.
    if (draft)
        memo.config = gvCopyConfig(config);
    memo.musicTouched = musicTouched;
    memo.lastHook = lastHook;
    memo.aiSession = aiSession;
    memo.aiLanguage = aiLanguage;
    memo.aiHooks = aiHooks;
    memo.personaKey = personaKey;
}

// Brings back the choices around the configuration but not memo.config itself, and does not call
// touch.
void GrowthEditor::restoreFrom(const Memo &memo)
{
    musicTouched = memo.musicTouched;
    lastHook = memo.lastHook;
    aiSession = memo.aiSession;
    aiLanguage = memo.aiLanguage;
    personaKey = memo.personaKey;
    aiHooks = memo.aiHooks;
}

void GrowthEditor::_reslot()
{
    // orderedInfos copies the facts out in segment order, so writing to infos inside the loop
    // doesn't disturb the input. Run this after the segments or the language have changed, not
    // before.
    for (const GrowthSegInfo &info : GrowthRules::reslot(orderedInfos(), config.language))
        infos.insert(info.key, info);
}

// --- segments ---------------------------------------------------------------

qsizetype GrowthEditor::indexOfKey(const QString &key) const
{
    for (qsizetype i = 0; i < config.segments.size(); ++i) {
        if (config.segments[i].key == key)
            return i;
    }
    return -1;
}

std::optional<GrowthSegInfo> GrowthEditor::infoOf(const QString &key) const
{
    const auto it = infos.constFind(key);
    if (it == infos.cend())
        return std::nullopt;
    return *it;
}

// Finds the place that keeps the list in date order, searching from the end. With segments dated
// the 1st, 5th and 9th, a new one of the 5th goes to index 2, behind its equal. Segments without a
// known date are skipped, an undated item goes last, and an item older than all dated segments
// goes first.
qsizetype GrowthEditor::_insertAt(const std::optional<QDate> &date) const
{
    if (!date)
        return config.segments.size();
    for (qsizetype i = config.segments.size() - 1; i >= 0; --i) {
        const auto it = infos.constFind(config.segments[i].key);
        if (it == infos.cend() || !it->date)
            continue;
        if (*it->date <= *date)
            return i + 1;
    }
    return 0;
}

// Makes the segments match the picker. Segments that stay keep their edits and order, and only
// items can add new ones: a key found just in keys protects an existing segment but creates none.
// Returns the number added.
int GrowthEditor::mergePicked(const QStringList &keys, const QList<GvPickedItem> &items)
{
    QSet<QString> keep(keys.cbegin(), keys.cend());
    for (const GvPickedItem &item : items)
        keep.insert(item.key);
    config.segments.removeIf([&keep](const GrowthSegCfg &s) { return !keep.contains(s.key); });
    if (config.cover.key && !keep.contains(*config.cover.key))
        config.cover.key.reset();
    QSet<QString> present;
    for (const GrowthSegCfg &s : config.segments)
        present.insert(s.key);
    int added = 0;
    for (const GvPickedItem &item : items) {
        if (present.contains(item.key))
            continue;
        config.segments.insert(_insertAt(item.date), newSegment(item.key));
        // Recording the key at once also stops a second item with the same key from being
        // inserted.
        present.insert(item.key);
        ++added;
    }
    if (focusKey && !keep.contains(*focusKey))
        focusKey.reset();
    _reslot();
    touch();
    return added;
}

bool GrowthEditor::replaceAt(qsizetype index, const QString &key)
{
    // Refuses a key that is already in the list, the replaced segment's own key included, because
    // lookups by key find only the first match.
    if (index < 0 || index >= config.segments.size() || indexOfKey(key) >= 0)
        return false;
    // Copied before the segment is overwritten, as the cover and focus checks below still need it.
    const QString old = config.segments[index].key;
    // Only the caption position carries over; text, timing and speed start afresh for the new
    // material.
    config.segments[index] = newSegment(key, config.segments[index].caption.position);
    if (config.cover.key == old)
        config.cover.key.reset();
    if (focusKey == old)
        focusKey.reset();
    _reslot();
    touch();
    return true;
}

std::optional<GvRemoval> GrowthEditor::removeAt(qsizetype index)
{
    if (index < 0 || index >= config.segments.size())
        return std::nullopt;
    GvRemoval removal;
    removal.index = index;
    removal.segment = config.segments.takeAt(index);
    if (config.cover.key == removal.segment.key) {
        config.cover.key.reset();
        removal.wasCover = true;
    }
    if (focusKey == removal.segment.key)
        focusKey.reset();
    // Only setCoverKey raises this counter, so undoRemove can tell whether the user has chosen a
    // cover in the meantime.
    removal.coverEpoch = coverEpoch;
    _reslot();
    touch();
    return removal;
}

void GrowthEditor::undoRemove(const GvRemoval &removal)
{
    // The material may have been added again since the removal; inserting it twice would break the
    // one segment per key rule.
    if (indexOfKey(removal.segment.key) >= 0)
        return;
    // The list may have shrunk since: index 5 with 3 segments left becomes 3, the end.
    const qsizetype at = std::clamp<qsizetype>(removal.index, 0, config.segments.size());
    config.segments.insert(at, removal.segment);
    // If the counter was 4 at the removal and setCoverKey has made it 5, the newer cover choice is
    // kept.
    if (removal.wasCover && coverEpoch == removal.coverEpoch)
        config.cover.key = removal.segment.key;
    _reslot();
    touch();
}

void GrowthEditor::move(qsizetype from, qsizetype to)
{
    const qsizetype n = config.segments.size();
    // Also catches an empty list, so the upper bound of the clamp below is at least 0.
    if (from < 0 || from >= n)
        return;
    to = std::clamp<qsizetype>(to, 0, n - 1);
    if (from == to)
        return;
    config.segments.move(from, to);
    _reslot();
    touch();
}

void GrowthEditor::reorderFromList(qsizetype oldIndex, qsizetype newIndex)
{
    // newIndex counts positions with the dragged item still in the list, so a move down is one too
    // high: from 1 to 4 becomes move(1, 3), and from 1 to 2 changes nothing.
    move(oldIndex, oldIndex < newIndex ? newIndex - 1 : newIndex);
}

// Applies only the parts the patch carries. The result tells whether the segment still exists, so
// an empty patch for a present segment returns true without a touch.
bool GrowthEditor::applySegmentPatch(const GvSegPatch &patch)
{
    const qsizetype i = indexOfKey(patch.key);
    if (i < 0)
        return false;
    if (patch.empty())
        return true;
    GrowthSegCfg &seg = config.segments[i];
    if (patch.timing) {
        // The three values are stored together and as given; no clamping against the clip takes
        // place here.
        seg.dur = patch.timing->dur;
        seg.speed = patch.timing->speed;
        seg.trimStart = patch.timing->trimStart;
    }
    if (patch.mute)
        seg.mute = *patch.mute;
    if (patch.caption) {
        // The position inside the patch's caption is ignored. It changes only through
        // patch.position, which is why that is applied after the caption.
        const QString position = seg.caption.position;
        seg.caption = gvCopyCaption(*patch.caption);
        seg.caption.position = position;
    }
    if (patch.position)
        seg.caption.position = *patch.position;
    // Once the segment that made a task fail has been edited, it no longer needs to be pointed
    // out.
    if (focusKey == patch.key)
        focusKey.reset();
    touch();
    return true;
}

int GrowthEditor::dropMissing(const QStringList &keys)
{
    const QSet<QString> gone(keys.cbegin(), keys.cend());
    const int removed = int(config.segments.removeIf([&gone](const GrowthSegCfg &s) { return gone.contains(s.key); }));
    if (config.cover.key && gone.contains(*config.cover.key))
        config.cover.key.reset();
    if (focusKey && gone.contains(*focusKey))
        focusKey.reset();
    // Keys that match no segment leave the order as it was, so no new data texts are needed.
    if (removed > 0) {
        _reslot();
        touch();
    }
    return removed;
}

// Points the editor at the segment a failed task names. The result separates a task that names
// none from one whose segment has since left the list; both clear the focus.
GvFailFocus GrowthEditor::focusFailed(const std::optional<GrowthTask> &task)
{
    const QString key = task && task->failedKey ? text::trim(*task->failedKey) : QString();
    if (key.isEmpty()) {
        focusKey.reset();
        return GvFailFocus::none;
    }
    if (indexOfKey(key) < 0) {
        focusKey.reset();
        return GvFailFocus::gone;
    }
    focusKey = key;
    return GvFailFocus::found;
}

// --- captions ---------------------------------------------------------------

bool GrowthEditor::setCaptionSource(const QString &source)
{
    static const QStringList accepted{QStringLiteral("auto"), QStringLiteral("record"), QStringLiteral("ai"),
                                      QStringLiteral("cat_pov")};
    // False means that no captions were cleared, not that the source was refused: a switch to "ai"
    // or "cat_pov" is stored and returns false too.
    if (source == config.captionSource || !accepted.contains(source))
        return false;
    config.captionSource = source;
    if (isAiSource(source)) {
        touch();
        return false;
    }
    for (GrowthSegCfg &seg : config.segments) {
        // Captions the user has edited survive a change of source; the others are emptied but keep
        // their position.
        if (seg.caption.edited)
            continue;
        GrowthCaption empty;
        empty.position = seg.caption.position;
        seg.caption = empty;
    }
    touch();
    return true;
}

bool GrowthEditor::setCaptionText(const QString &key, const QString &value)
{
    const qsizetype i = indexOfKey(key);
    if (i < 0)
        return false;
    GrowthCaption &c = config.segments[i].caption;
    const QString next = text::trim(value);
    // Both sides are compared trimmed, so added spaces alone don't mark the caption as edited.
    if (next == text::trim(c.text.value_or(QString())))
        return false;
    c.text = next.isEmpty() ? std::nullopt : std::optional<QString>(next);
    // Set for a cleared text as well, so applyAi and setCaptionSource leave a caption blank that
    // the user emptied.
    c.edited = true;
    c.ai = false;
    // The emphasis goes with the replaced text.
    c.emphasis.reset();
    touch();
    return true;
}

// Merges a generated reply into the segments by key. Edited captions are skipped, and a segment
// with no text or a blank one in the reply keeps its caption.
void GrowthEditor::applyAi(const GrowthAiResult &reply, const QString &language)
{
    for (GrowthSegCfg &seg : config.segments) {
        if (seg.caption.edited)
            continue;
        QString said;
        for (const auto &[key, value] : reply.texts) {
            if (key == seg.key) {
                said = text::trim(value);
                break;
            }
        }
        if (said.isEmpty())
            continue;
        GrowthCaption c;
        c.text = said;
        c.position = seg.caption.position;
        c.ai = true;
        seg.caption = c;
    }
    aiHooks = reply.hooks;
    // The first generated hook is taken over right away, unless the user has written a custom one.
    if (!aiHooks.isEmpty() && (!config.hook || config.hook->type != u"custom"))
        config.hook = aiHooks.first();
    // A reply without a session keeps the earlier one, so aiButtonLabel still offers to generate
    // again.
    if (reply.session && !reply.session->isEmpty())
        aiSession = reply.session;
    // aiStale compares this with the current language to tell whether the captions were made for
    // another one.
    aiLanguage = language;
    touch();
}

QString GrowthEditor::aiButtonLabel() const
{
    return aiSession ? QStringLiteral("重新生成") : QStringLiteral("生成字幕");
}

// --- texts ------------------------------------------------------------------

bool GrowthEditor::isVideo(const QString &key) const
{
    const auto it = infos.constFind(key);
    return it != infos.cend() && it->kind == u"video";
}

// Gives a length only for a video whose duration is known. Photos and unknown clips both come back
// empty, so the timing code treats them alike.
std::optional<double> GrowthEditor::clipOf(const QString &key) const
{
    const auto it = infos.constFind(key);
    if (it == infos.cend() || it->kind != u"video" || !known(it->duration))
        return std::nullopt;
    return it->duration;
}

// The segment's own length wins, then the template's, then the same 3.5 and 2.5 seconds that
// GrowthTemplate uses as defaults.
double GrowthEditor::durOf(const GrowthSegCfg &seg) const
{
    if (seg.dur > 0)
        return seg.dur;
    const std::optional<GrowthTemplate> t = templateEntry();
    if (isVideo(seg.key))
        return t ? t->videoDur : 3.5;
    return t ? t->photoDur : 2.5;
}

QString GrowthEditor::lengthText(qsizetype index) const
{
    if (index < 0 || index >= config.segments.size())
        return {};
    const GrowthSegCfg &seg = config.segments[index];
    if (!isVideo(seg.key))
        return QStringLiteral("照片 · ") + GvText::secs(durOf(seg)) + QStringLiteral(" 秒 · 缓推");
    const std::optional<double> clip = clipOf(seg.key);
    const QString head = clip ? QStringLiteral("视频 ") + GvText::mmss(*clip) : QStringLiteral("视频");
    // The exact range is shown only when both duration and start are set. Its end is counted in
    // clip time: start 2, dur 3 and speed 2 gives 2 to 8 seconds. Otherwise the text says the
    // middle will be taken.
    if (seg.dur > 0 && seg.trimStart >= 0) {
        QStringList parts{head, QStringLiteral("取 ") + GvText::mmss(seg.trimStart) + u'–' +
                                    GvText::mmss(seg.trimStart + seg.dur * seg.speed)};
        if (seg.speed < 1)
            parts.append(QStringLiteral("慢放 0.5×"));
        else if (seg.speed > 1)
            parts.append(QStringLiteral("快放 2×"));
        return parts.join(QStringLiteral(" · "));
    }
    return head + QStringLiteral(" · 取中间 ") + GvText::secs(durOf(seg)) + QStringLiteral(" 秒");
}

QString GrowthEditor::sourceText(qsizetype index) const
{
    if (index < 0 || index >= config.segments.size())
        return {};
    const std::optional<GrowthSegInfo> info = infoOf(config.segments[index].key);
    if (!info)
        return {};
    QStringList parts;
    // Empty texts are dropped here, so the joined line has no doubled separators.
    const auto add = [&parts](const QString &s) {
        if (!s.isEmpty())
            parts.append(s);
    };
    add(info->date ? GvText::date(info->date) : info->slots.dateText.value_or(QString()));
    add(info->milestoneLabel.value_or(QString()));
    if (info->slots.marker) {
        // The title of the linked record is preferred; if it is missing or blank, a fixed word is
        // chosen by the marker.
        QString title = info->record && info->record->title ? text::trim(*info->record->title) : QString();
        if (title.isEmpty())
            title = *info->slots.marker == u"deworm" ? QStringLiteral("驱虫") : QStringLiteral("疫苗");
        // The record title can equal the milestone label added above, and should not be shown
        // twice.
        if (!parts.contains(title))
            parts.append(title);
    }
    add(GvText::compactWeight(info->slots.weightText));
    if (parts.isEmpty())
        add(info->slots.dayText);
    return parts.join(QStringLiteral(" · "));
}

// --- getters ----------------------------------------------------------------

std::optional<GrowthTemplate> GrowthEditor::templateEntry() const
{
    if (!draft)
        return std::nullopt;
    return draft->templateByKey(config.templateName);
}

// Segments without known facts are left out, so an index into this list may differ from the
// segment's index in config.
QList<GrowthSegInfo> GrowthEditor::orderedInfos() const
{
    QList<GrowthSegInfo> out;
    for (const GrowthSegCfg &seg : config.segments) {
        const auto it = infos.constFind(seg.key);
        if (it != infos.cend())
            out.append(*it);
    }
    return out;
}

bool GrowthEditor::tooMany() const
{
    // Exactly the maximum is still allowed: with a limit of 30, the 31st segment is the first too
    // many.
    return config.segments.size() > maxSegments();
}

bool GrowthEditor::enoughSegments() const
{
    return config.segments.size() >= minSegments();
}

int GrowthEditor::noCaptionCount() const
{
    return int(std::count_if(config.segments.cbegin(), config.segments.cend(),
                             [](const GrowthSegCfg &s) { return !s.caption.hasText(); }));
}

qsizetype GrowthEditor::firstNoCaption() const
{
    for (qsizetype i = 0; i < config.segments.size(); ++i) {
        if (!config.segments[i].caption.hasText())
            return i;
    }
    return -1;
}

double GrowthEditor::estSeconds() const
{
    double sum = 0;
    for (const GrowthSegCfg &seg : config.segments)
        sum += durOf(seg);
    // The end card counts as 3 seconds: two photos of 2.5 with an end card give 8.
    return sum + (hasEndCard() ? 3 : 0);
}

qsizetype GrowthEditor::previewIndex() const
{
    // Picks the third segment, or the first when there are fewer than three. An empty list gives 0
    // too, so check for segments before using it as an index.
    return config.segments.size() < 3 ? 0 : 2;
}

std::optional<qsizetype> GrowthEditor::focusIndex() const
{
    if (!focusKey)
        return std::nullopt;
    const qsizetype i = indexOfKey(*focusKey);
    if (i < 0)
        return std::nullopt;
    return i;
}

bool GrowthEditor::hasEndCard() const
{
    // The switch alone is not enough; the draft has to supply a title to show.
    return config.endCard && draft && draft->endCardTitle && !draft->endCardTitle->isEmpty();
}

bool GrowthEditor::aiSource() const
{
    return isAiSource(config.captionSource);
}

bool GrowthEditor::aiStale() const
{
    return aiSession && aiLanguage && *aiLanguage != config.language;
}

// --- style, hook, cover, stickers -------------------------------------------

bool GrowthEditor::switchTemplate(const QString &key)
{
    // Only the three purposes are templates; any other key leaves the settings alone.
    static const QStringList purposes{QStringLiteral("diary"), QStringLiteral("home"), QStringLiteral("sale")};
    if (key == config.templateName || !purposes.contains(key))
        return false;
    // templateEntry looks up this name, so it must be set first. If the draft has no such
    // template, only the name changes.
    config.templateName = key;
    if (const std::optional<GrowthTemplate> t = templateEntry()) {
        // A pack chosen through setPack outlives the switch, together with its accent.
        if (!config.packManual) {
            config.pack = t->pack;
            config.accent = t->accent;
        }
        // Lengths set by hand are overwritten too, while speeds stay. A video is held to what its
        // clip can fill at its speed.
        for (GrowthSegCfg &seg : config.segments) {
            if (isVideo(seg.key)) {
                const std::optional<double> clip = clipOf(seg.key);
                seg.dur = limitByClip(t->videoDur, seg.speed, clip);
                // Clamping would turn the -1 of an unset start into 0 and lose the choice of the
                // middle.
                if (seg.trimStart >= 0)
                    GvSegEdit::_clampTrim(seg, clip);
            } else {
                seg.dur = t->photoDur;
            }
        }
        if (!musicTouched)
            _defaultMusicFor(key, t->audio);
    }
    touch();
    return true;
}

// Picks the first track with the mood of the template, or the first track of the library when none
// has it. The track is stored in "sync" mode too, so setAudioMode can later switch to music.
void GrowthEditor::_defaultMusicFor(const QString &templateKey, const QString &mode)
{
    if (!draft || draft->music.isEmpty()) {
        config.audio = GrowthAudio{};
        return;
    }
    const QString mood = templateKey == u"home" ? QStringLiteral("calm")
                         : templateKey == u"sale" ? QStringLiteral("light")
                                                  : QStringLiteral("warm");
    const auto it = std::find_if(draft->music.cbegin(), draft->music.cend(),
                                 [&mood](const GrowthMusic &m) { return m.mood == mood; });
    const GrowthMusic &track = it != draft->music.cend() ? *it : draft->music.first();
    config.audio.mode = mode == u"music" ? QStringLiteral("music") : QStringLiteral("sync");
    config.audio.musicId = track.id;
}

void GrowthEditor::setPack(const QString &pack)
{
    if (!GvText::packLive(pack) || pack == config.pack)
        return;
    config.pack = pack;
    // From now on switchTemplate leaves pack and accent alone.
    config.packManual = true;
    // Each pack brings its own accent, which replaces an earlier choice; setAccent can change it
    // afterwards.
    config.accent = pack == u"minimal" ? QStringLiteral("white")
                    : pack == u"bubble" ? QStringLiteral("pink")
                                        : QStringLiteral("gold");
    touch();
}

void GrowthEditor::setAccent(const QString &accent)
{
    // packManual is not set here, so switchTemplate may replace this accent while the pack was not
    // chosen by hand.
    if (accent == config.accent)
        return;
    config.accent = accent;
    touch();
}

void GrowthEditor::setRatio(const QString &ratio)
{
    if (ratio == config.ratio)
        return;
    config.ratio = ratio;
    touch();
}

void GrowthEditor::setPlatform(const QString &platform)
{
    if (platform == config.platform)
        return;
    config.platform = platform;
    touch();
}

void GrowthEditor::setTransition(const QString &mode)
{
    // Normalised before the comparison: an unknown mode counts as "auto" and causes no change if
    // that is already set.
    const QString next = mode == u"cut" ? QStringLiteral("cut") : QStringLiteral("auto");
    if (next == config.transition)
        return;
    config.transition = next;
    touch();
}

bool GrowthEditor::setLanguage(const QString &language)
{
    static const QStringList accepted{QStringLiteral("zh"), QStringLiteral("zh_hant"), QStringLiteral("en"),
                                      QStringLiteral("bilingual")};
    if (language == config.language || !accepted.contains(language))
        return false;
    config.language = language;
    // The data texts are made for one language and have to be built again.
    _reslot();
    touch();
    return true;
}

void GrowthEditor::setEndCard(bool on)
{
    if (on == config.endCard)
        return;
    config.endCard = on;
    touch();
}

void GrowthEditor::setHook(const GrowthHook &hook)
{
    config.hook = hook;
    // Custom hooks are not remembered, so clearing a custom line leads back to an offered hook.
    if (hook.type != u"custom")
        lastHook = hook;
    touch();
}

void GrowthEditor::setCustomHook(const QString &value)
{
    // Cuts after 14 code points, not UTF-16 units, so a character outside the basic plane is not
    // split in half.
    const QString line = text::leftCodePoints(text::trim(value), 14);
    if (!line.isEmpty()) {
        GrowthHook h;
        h.type = QStringLiteral("custom");
        h.lines = QStringList{line};
        config.hook = h;
    } else if (lastHook) {
        config.hook = lastHook;
    } else if (draft && !draft->hooks.isEmpty()) {
        config.hook = draft->hooks.first();
    } else {
        config.hook.reset();
    }
    touch();
}

void GrowthEditor::setCoverKey(const std::optional<QString> &key)
{
    config.cover.key = key;
    // Raised even when the key is the same or empty: any explicit choice stops undoRemove from
    // restoring an older cover.
    ++coverEpoch;
    touch();
}

void GrowthEditor::setCoverLines(const std::optional<QStringList> &lines)
{
    // No value and an empty list are stored differently; lines that are all blank end up as an
    // empty list, not as no value.
    if (!lines) {
        config.cover.lines.reset();
    } else {
        QStringList kept;
        for (const QString &l : *lines) {
            const QString t = text::trim(l);
            // Blank lines don't use up a place: a blank, "A", "B" and "C" give "A" and "B".
            if (!t.isEmpty() && kept.size() < 2)
                kept.append(t);
        }
        config.cover.lines = kept;
    }
    touch();
}

bool GrowthEditor::layerOn(const QString &kind) const
{
    const GrowthLayers &l = config.layers;
    if (kind == u"weight")
        return l.weight;
    if (kind == u"curve")
        return l.curve;
    if (kind == u"progress")
        return l.progress;
    if (kind == u"chapter")
        return l.chapter;
    // Reached for "day" and for any kind not tested above.
    return l.day;
}

std::optional<QString> GrowthEditor::layerDisabledReason(const QString &kind) const
{
    // Without a draft the default availability applies, so day, weight, curve and chapter each
    // report a reason.
    const GrowthAvailability a = draft ? draft->availability : GrowthAvailability{};
    if (kind == u"day" && !a.birthday)
        return QStringLiteral("没填生日");
    if ((kind == u"weight" || kind == u"curve") && a.weights <= 0)
        return QStringLiteral("没有称重记录");
    // A curve needs two weighings. The case of none was answered above, with its own text.
    if (kind == u"curve" && a.weights == 1)
        return QStringLiteral("称重不到两次");
    if (kind == u"chapter" && a.milestones <= 0)
        return QStringLiteral("还没标成长节点");
    return std::nullopt;
}

bool GrowthEditor::setLayer(const QString &kind, bool on)
{
    // Only switching on needs the data. Switching off is accepted regardless, so a layer can be
    // turned off after its data has gone.
    if (on && layerDisabledReason(kind))
        return false;
    GrowthLayers &l = config.layers;
    if (kind == u"day")
        l.day = on;
    else if (kind == u"weight")
        l.weight = on;
    else if (kind == u"curve")
        l.curve = on;
    else if (kind == u"progress")
        l.progress = on;
    else if (kind == u"chapter")
        l.chapter = on;
    touch();
    return true;
}

// --- sound ------------------------------------------------------------------

std::optional<GrowthMusic> GrowthEditor::trackOf(std::optional<qint64> id) const
{
    // Needs both an id and a draft, because the tracks live in the draft's library.
    if (!id || !draft)
        return std::nullopt;
    for (const GrowthMusic &m : draft->music) {
        if (m.id == *id)
            return m;
    }
    return std::nullopt;
}

void GrowthEditor::setAudioMode(const QString &mode)
{
    // Music mode needs a chosen track; without one a request for "music" ends as "sync".
    const QString wanted = !config.audio.musicId ? QStringLiteral("sync")
                           : mode == u"music"    ? QStringLiteral("music")
                                                 : QStringLiteral("sync");
    if (wanted == config.audio.mode)
        return;
    // Set only when the mode really changes, and then keeps switchTemplate from choosing the
    // music.
    musicTouched = true;
    config.audio.mode = wanted;
    touch();
}

void GrowthEditor::setMusic(std::optional<qint64> musicId)
{
    musicTouched = true;
    config.audio.musicId = musicId;
    // Removing the track forces "sync", while choosing one leaves the mode as it is.
    if (!musicId)
        config.audio.mode = QStringLiteral("sync");
    // Beat sync cannot outlast a track with beats, so it is dropped when the new track has none or
    // is not in the library.
    if (config.beatSync) {
        const std::optional<GrowthMusic> track = trackOf(musicId);
        if (!track || !track->hasBeats)
            config.beatSync = false;
    }
    touch();
}

bool GrowthEditor::setBeatSync(bool on)
{
    const std::optional<GrowthMusic> track = music();
    // Stores what the current track permits. Asking for beat sync on a track without beats while
    // it is off changes nothing and returns false.
    const bool stored = on && track && track->hasBeats;
    if (stored == config.beatSync)
        return false;
    config.beatSync = stored;
    touch();
    return true;
}

// --- sample -----------------------------------------------------------------

void GrowthEditor::sampleStarted(const GrowthTask &task, std::optional<qint64> used)
{
    sampleTask = task;
    // Remembers which settings the sample shows, so later edits make it out of date.
    sampleConfig = config.fingerprint();
    sampleJustDone = false;
    if (used)
        sampleUsed = *used;
    // Taken after the reported count is applied; sampleUpdated works out the refund from it.
    sampleUsedAtStart = sampleUsed;
}

bool GrowthEditor::sampleUpdated(const GrowthTask &task)
{
    // Updates of an older or foreign task must not overwrite the current one.
    if (!sampleTask || sampleTask->id != task.id)
        return false;
    // Compares the previous state with the new one, so it has to come before the assignment. It is
    // true only on the step from active to done, not on repeated done updates.
    const bool finished = sampleTask->isActive() && task.isDone();
    sampleTask = task;
    if (finished)
        sampleJustDone = true;
    if (task.isFailed() || task.isCancelled() || task.isGone())
        sampleUsed = std::max<qint64>(0, std::min(sampleUsed, sampleUsedAtStart - 1));
    return finished;
}

qsizetype GrowthEditor::coverIndex() const
{
    if (!config.cover.key)
        return 0;
    // A cover key that is no longer in the list gives the first segment; coverFallback tells that
    // case from a real choice of it.
    return std::max<qsizetype>(0, indexOfKey(*config.cover.key));
}

bool GrowthEditor::coverFallback() const
{
    return !config.cover.key || indexOfKey(*config.cover.key) < 0;
}

// The draft's hooks come first, followed by those from applyAi that aren't already among them.
QList<GrowthHook> GrowthEditor::hookCandidates() const
{
    QList<GrowthHook> out = draft ? draft->hooks : QList<GrowthHook>{};
    for (const GrowthHook &h : aiHooks) {
        if (!out.contains(h))
            out.append(h);
    }
    return out;
}

bool GrowthEditor::hasMusicLibrary() const
{
    return draft && !draft->music.isEmpty();
}

std::optional<GrowthMusic> GrowthEditor::music() const
{
    return trackOf(config.audio.musicId);
}

bool GrowthEditor::sampleFresh() const
{
    // Compares settings, not edits made: going back to the same fingerprint makes the sample fresh
    // again.
    return sampleTask && sampleConfig && *sampleConfig == config.fingerprint();
}

bool GrowthEditor::sampleReady() const
{
    // sampleFresh has to be tested first, as it also ensures that sampleTask holds a value; the
    // next two getters rely on the same order.
    return sampleFresh() && sampleTask->isDone();
}

bool GrowthEditor::sampleActive() const
{
    return sampleFresh() && sampleTask->isActive();
}

bool GrowthEditor::sampleFailed() const
{
    return sampleFresh() && (sampleTask->isFailed() || sampleTask->isCancelled() || sampleTask->isGone());
}
