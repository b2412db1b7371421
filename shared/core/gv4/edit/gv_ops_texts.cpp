// Text and overlay operations: captions, free texts, the hook, data stickers,
// the end card, the cover, the style and the ratio.

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/edit/gv_ops_support.h"
#include "shared/core/gv4/model/gv_json.h"

#include <algorithm>

using ojson::Map;
using ojson::Value;
using namespace gvops;

namespace {

Value posOrNull(const std::optional<GvPos> &p)
{
    return p ? Value(p->toJson()) : Value();
}

const QStringList kHookTypes{QStringLiteral("data"), QStringLiteral("story"), QStringLiteral("suspense"),
                             QStringLiteral("custom")};

// An unknown hook type becomes "custom" instead of refusing the hook, unlike sticker kinds and
// style values, which are refused.
QString hookType(const QString &type)
{
    return kHookTypes.contains(type) ? type : QStringLiteral("custom");
}

} // namespace

// --- AddText ---

AddText::AddText(const GvText &text)
    : m_text(text.copy()), m_given(gvJsonCopy(text.toJson()).toMap()), m_numbersOk(okPos(text.pos) && isFinite(text.scale))
{
}

void AddText::apply(GvDoc &doc) const
{
    // A taken id refuses the text, where clips would get a fresh one. Applying the same operation
    // twice therefore adds the text once.
    if (!m_numbersOk || doc.takenIds().contains(m_text.id))
        return;
    GvText t = m_text.copy();
    // The text is cleaned first because the emphasis is worked out against the cleaned wording.
    t.text = GvDefaults::textOf(t.text);
    t.emphasis = GvDefaults::emphasisOf(t.emphasis, t.text);
    t.pos = clampPos(t.pos);
    t.scale = textScale(t.scale);
    if (t.isCaption()) {
        const GvClip *c = t.clip ? doc.clipById(*t.clip) : nullptr;
        // A caption needs an existing clip, and a clip takes one caption at most, so a second is
        // refused.
        if (!c || doc.captionOf(c->id))
            return;
        // Caption times are bounded by the clip's length, leaving at least 100 ms after the start.
        // On a 2000 ms clip a start of 5000 becomes 1900, and a given end is at least 2000. An
        // absent end stays absent.
        t.start = t.start < 0 ? 0 : std::min(t.start, std::max<qint64>(c->dur - 100, 0));
        if (t.end)
            t.end = std::max(*t.end, t.start + 100);
    } else {
        // Any other text runs on film time and belongs to no clip, so a clip id passed with it is
        // dropped.
        t.clip.reset();
        // The start stops at 179900, which keeps start + 100 within the film limit. The std::clamp
        // on the end relies on this, as its lower bound must not exceed its upper one.
        t.start = std::clamp<qint64>(t.start, 0, kMaxFilmMs - 100);
        // A missing end, or one not after the start, gives the default 3000 ms, cut at the film
        // limit: a start of 179000 ends at 180000. An end that is merely too close, such as start
        // + 50, is stretched to start + 100.
        if (!t.end || *t.end <= t.start)
            t.end = std::min(t.start + 3000, kMaxFilmMs);
        else
            t.end = std::clamp(*t.end, t.start + 100, kMaxFilmMs);
    }
    doc.texts.append(t);
}

Map AddText::toJson() const
{
    return opJson(u"addText", {{QStringLiteral("text"), gvJsonCopy(m_given)}});
}

QString AddText::describe() const
{
    return m_text.isCaption() ? QStringLiteral("添加字幕") : QStringLiteral("添加文字");
}

// --- UpdateText ---

void UpdateText::apply(GvDoc &doc) const
{
    GvText *t = doc.textById(m_id);
    if (!t)
        return;
    t->text = GvDefaults::textOf(m_text);
    // Uses the cleaned text just stored, not m_text, so the emphasis matches what the document
    // holds. An absent flag below leaves its field as it was, and time and position aren't
    // touched.
    t->emphasis = GvDefaults::emphasisOf(m_emphasis, t->text);
    if (m_ai)
        t->ai = *m_ai;
    if (m_edited)
        t->edited = *m_edited;
}

Map UpdateText::toJson() const
{
    return opJson(u"updateText", {{QStringLiteral("id"), m_id},
                              {QStringLiteral("text"), m_text},
                              {QStringLiteral("emphasis"), gvTextList(m_emphasis)},
                              {QStringLiteral("ai"), orNull(m_ai)},
                              {QStringLiteral("edited"), orNull(m_edited)}});
}

QString UpdateText::describe() const
{
    return QStringLiteral("修改文字");
}

// --- MoveText ---

void MoveText::apply(GvDoc &doc) const
{
    GvText *t = doc.textById(m_id);
    if (!t || !okPos(m_pos) || !isFinite(m_scale))
        return;
    // An absent position is meaningful here: it clears the stored one and sends the text back to
    // its default place. The scale is written either way.
    t->pos = clampPos(m_pos);
    t->scale = textScale(m_scale);
}

Map MoveText::toJson() const
{
    return opJson(u"moveText", {{QStringLiteral("id"), m_id}, {QStringLiteral("pos"), posOrNull(m_pos)},
                            {QStringLiteral("scale"), m_scale}});
}

QString MoveText::describe() const
{
    return m_pos ? QStringLiteral("移动文字") : QStringLiteral("文字回到默认位置");
}

// --- SetTextSpeak ---

void SetTextSpeak::apply(GvDoc &doc) const
{
    if (GvText *t = doc.textById(m_id))
        t->speak = m_speak;
}

Map SetTextSpeak::toJson() const
{
    return opJson(u"setTextSpeak", {{QStringLiteral("id"), m_id}, {QStringLiteral("speak"), m_speak}});
}

QString SetTextSpeak::describe() const
{
    return m_speak ? QStringLiteral("这句配音时念") : QStringLiteral("这句配音时不念");
}

// --- SetTextTime ---

void SetTextTime::apply(GvDoc &doc) const
{
    GvText *t = doc.textById(m_id);
    if (!t)
        return;
    // Captions follow the rules AddText uses, measured against the clip's current length. Here a
    // missing end clears the stored one, where free texts need an explicit end.
    if (t->isCaption()) {
        const GvClip *c = t->clip ? doc.clipById(*t->clip) : nullptr;
        if (!c)
            return;
        t->start = m_start < 0 ? 0 : std::min(m_start, std::max<qint64>(c->dur - 100, 0));
        if (m_end)
            t->end = std::max(*m_end, t->start + 100);
        else
            t->end.reset();
        return;
    }
    // A free text must have an end, so a request without one is ignored, its start included.
    if (!m_end)
        return;
    t->start = std::clamp<qint64>(m_start, 0, kMaxFilmMs - 100);
    t->end = std::clamp(*m_end, t->start + 100, kMaxFilmMs);
}

Map SetTextTime::toJson() const
{
    return opJson(u"setTextTime",
              {{QStringLiteral("id"), m_id}, {QStringLiteral("start"), m_start}, {QStringLiteral("end"), orNull(m_end)}});
}

QString SetTextTime::describe() const
{
    return QStringLiteral("调整文字时间");
}

// --- RemoveText ---

void RemoveText::apply(GvDoc &doc) const
{
    // Lines spoken for the text go with it, as they refer to it by id. They are removed only if
    // the text was found.
    if (doc.texts.removeIf([&](const GvText &t) { return t.id == m_id; }) > 0)
        doc.voice.lines.removeIf([&](const GvVoiceLine &l) { return l.text == m_id; });
}

Map RemoveText::toJson() const
{
    return opJson(u"removeText", {{QStringLiteral("id"), m_id}});
}

QString RemoveText::describe() const
{
    return QStringLiteral("删除文字");
}

// --- SetHook ---

void SetHook::apply(GvDoc &doc) const
{
    // No hook given means take the hook off. A hook with non-finite numbers is refused instead,
    // and the old one stays.
    if (!m_hook) {
        doc.hook.reset();
        return;
    }
    if (!okPos(m_hook->pos) || !isFinite(m_hook->scale))
        return;
    const QStringList lines = GvDefaults::hookLinesOf(m_hook->lines);
    // When cleaning leaves no lines, the result is the same as removing the hook, so the document
    // never receives an empty one from here.
    if (lines.isEmpty()) {
        doc.hook.reset();
        return;
    }
    GvHook h;
    h.type = hookType(m_hook->type);
    h.lines = lines;
    h.pos = clampPos(m_hook->pos);
    h.scale = textScale(m_hook->scale);
    doc.hook = h;
}

Map SetHook::toJson() const
{
    return opJson(u"setHook", {{QStringLiteral("hook"), m_hook ? Value(m_hook->toJson()) : Value()}});
}

QString SetHook::describe() const
{
    return m_hook ? QStringLiteral("修改开头") : QStringLiteral("去掉开头");
}

// --- SetSticker ---

void SetSticker::apply(GvDoc &doc) const
{
    // All checks come before ensureSticker, so a refused operation leaves the stickers as they
    // were.
    if (!GvDoc::stickerKinds().contains(m_kind) || !okPos(m_a.pos) || (m_a.scale && !isFinite(*m_a.scale)))
        return;
    std::optional<QStringList> range;
    if (m_a.range) {
        // A range needs exactly two ends that both name existing clips. A malformed range refuses
        // the operation even when wholeFilm is set.
        if (m_a.range->size() != 2)
            return;
        const qsizetype a = doc.indexOfClip(m_a.range->at(0));
        const qsizetype b = doc.indexOfClip(m_a.range->at(1));
        if (a < 0 || b < 0)
            return;
        // Stored in film order, which is the order normalizeRanges restores after a move. For
        // clips A B C, a request of C, A is saved as A, C.
        range = a <= b ? *m_a.range : QStringList{m_a.range->at(1), m_a.range->at(0)};
    }
    GvSticker &s = doc.ensureSticker(m_kind);
    if (m_a.on)
        s.on = *m_a.on;
    // The reset flags win over values sent with them: resetPos over pos, and wholeFilm over range.
    // Fields not given keep their present value.
    if (m_a.resetPos)
        s.pos.reset();
    else if (m_a.pos)
        s.pos = clampPos(m_a.pos);
    if (m_a.scale)
        s.scale = textScale(*m_a.scale);
    if (m_a.wholeFilm)
        s.range.reset();
    else if (range)
        s.range = range;
}

Map SetSticker::toJson() const
{
    // Null here means the field was not given, so it can't also mean "clear it". That is why
    // resetPos and wholeFilm are written as flags of their own.
    return opJson(u"setSticker", {{QStringLiteral("kind"), m_kind},
                              {QStringLiteral("on"), orNull(m_a.on)},
                              {QStringLiteral("pos"), posOrNull(m_a.pos)},
                              {QStringLiteral("resetPos"), m_a.resetPos},
                              {QStringLiteral("scale"), orNull(m_a.scale)},
                              {QStringLiteral("range"), m_a.range ? Value(gvTextList(*m_a.range)) : Value()},
                              {QStringLiteral("wholeFilm"), m_a.wholeFilm}});
}

QString SetSticker::describe() const
{
    static const QHash<QString, QString> names{{QStringLiteral("day"), QStringLiteral("日龄")},
                                               {QStringLiteral("weight"), QStringLiteral("体重")},
                                               {QStringLiteral("curve"), QStringLiteral("体重曲线")},
                                               {QStringLiteral("progress"), QStringLiteral("成长进度")},
                                               {QStringLiteral("chapter"), QStringLiteral("章节")}};
    // With no on value the operation only adjusts the sticker, so the label must not say that it
    // was shown or hidden.
    const QString verb = !m_a.on ? QStringLiteral("调整") : (*m_a.on ? QStringLiteral("显示") : QStringLiteral("隐藏"));
    return verb + names.value(m_kind, QStringLiteral("数据贴纸"));
}

// --- SetEndCard ---

void SetEndCard::apply(GvDoc &doc) const
{
    // The edit is made directly and then measured, so the old card is kept to undo it. The film's
    // length is taken first, because whether the card is visible affects the sum.
    const GvEndCard kept = doc.endCard;
    const qint64 before = gvSumMs(doc);
    if (m_a.on)
        doc.endCard.on = *m_a.on;
    if (m_a.title)
        doc.endCard.title = GvDefaults::lineOf(*m_a.title);
    // clearSub wins over a new subtitle. A subtitle that is empty after cleaning is stored as
    // absent, not as an empty string.
    if (m_a.clearSub) {
        doc.endCard.sub.reset();
    } else if (m_a.sub) {
        const QString sub = GvDefaults::lineOf(*m_a.sub);
        if (sub.isEmpty())
            doc.endCard.sub.reset();
        else
            doc.endCard.sub = sub;
    }
    // Only a change that made the film longer is taken back: on a film that is
    // already too long, switching the card off or retitling it stays.
    const qint64 after = gvSumMs(doc);
    // Restores the whole card, so a title sent in the same operation is taken back too. Switching
    // on a 2000 ms card on a 179000 ms film gives 181000 and is undone; on 178000 it gives exactly
    // 180000 and stays.
    if (after > before && after > kMaxFilmMs)
        doc.endCard = kept;
}

Map SetEndCard::toJson() const
{
    return opJson(u"setEndCard", {{QStringLiteral("on"), orNull(m_a.on)},
                              {QStringLiteral("title"), orNull(m_a.title)},
                              {QStringLiteral("sub"), orNull(m_a.sub)},
                              {QStringLiteral("clearSub"), m_a.clearSub},
                              {QStringLiteral("dur"), orNull(m_a.dur)}});
}

QString SetEndCard::describe() const
{
    if (!m_a.on)
        return QStringLiteral("修改片尾");
    return *m_a.on ? QStringLiteral("加上片尾") : QStringLiteral("去掉片尾");
}

// --- SetCover ---

SetCover::SetCover(std::optional<GvCover> cover)
{
    // The cover is held as JSON, and apply parses a new copy of it each time, so cleaning the
    // title there doesn't alter what toJson writes.
    if (cover)
        m_cover = cover->toJson();
}

void SetCover::apply(GvDoc &doc) const
{
    if (!m_cover) {
        doc.cover.reset();
        return;
    }
    std::optional<GvCover> c = GvCover::fromJson(gvJsonCopy(*m_cover));
    // A cover that can't be read back leaves the present one in place, whereas no cover at all
    // removes it above.
    if (!c)
        return;
    // A cover picture must come from an asset that some clip uses, the same rule coverOnAssetGone
    // keeps when clips go. A cover that names no asset passes.
    if (c->asset) {
        const bool used = std::any_of(doc.clips.cbegin(), doc.clips.cend(),
                                      [&](const GvClip &clip) { return clip.asset == *c->asset; });
        if (!used)
            return;
    }
    c->title.lines = GvDefaults::coverLinesOf(c->title.lines);
    doc.cover = std::move(c);
}

Map SetCover::toJson() const
{
    return opJson(u"setCover", {{QStringLiteral("cover"), m_cover ? Value(gvJsonCopy(*m_cover)) : Value()}});
}

QString SetCover::describe() const
{
    return m_cover ? QStringLiteral("修改封面") : QStringLiteral("封面恢复默认");
}

// --- SetStyle ---

void SetStyle::apply(GvDoc &doc) const
{
    static const QStringList templates{QStringLiteral("diary"), QStringLiteral("home"), QStringLiteral("sale")};
    static const QStringList packs{QStringLiteral("hud"),   QStringLiteral("editorial"), QStringLiteral("poster"),
                                   QStringLiteral("minimal"), QStringLiteral("journal"), QStringLiteral("film"),
                                   QStringLiteral("bubble"), QStringLiteral("seal")};
    static const QStringList accents{QStringLiteral("gold"), QStringLiteral("mint"), QStringLiteral("pink"),
                                     QStringLiteral("white")};
    static const QStringList languages{QStringLiteral("zh"), QStringLiteral("zh_hant"), QStringLiteral("en"),
                                       QStringLiteral("bilingual")};
    static const QStringList platforms{QStringLiteral("douyin"), QStringLiteral("xhs"), QStringLiteral("channels"),
                                       QStringLiteral("none")};
    // An absent value passes, since it means no change. Everything is checked before the first
    // write, so one unknown value refuses the whole operation and a style is never half applied.
    const auto ok = [](const std::optional<QString> &v, const QStringList &list) { return !v || list.contains(*v); };
    if (!ok(m_a.templateName, templates) || !ok(m_a.pack, packs) || !ok(m_a.accent, accents) ||
        !ok(m_a.language, languages) || !ok(m_a.platform, platforms))
        return;
    GvStyle &s = doc.style;
    if (m_a.templateName)
        s.templateName = *m_a.templateName;
    // Changing the pack also resets the accent unless one is given. Going from hud with mint to
    // bubble gives pink, and to minimal gives white. Sending the present pack again isn't a
    // change, so a chosen accent survives.
    if (m_a.pack && *m_a.pack != s.pack) {
        s.pack = *m_a.pack;
        if (m_a.accent)
            s.accent = *m_a.accent;
        else if (s.pack == u"minimal")
            s.accent = QStringLiteral("white");
        else if (s.pack == u"bubble")
            s.accent = QStringLiteral("pink");
        else
            s.accent = QStringLiteral("gold");
    } else if (m_a.accent) {
        s.accent = *m_a.accent;
    }
    if (m_a.language)
        s.language = *m_a.language;
    if (m_a.platform)
        s.platform = *m_a.platform;
}

Map SetStyle::toJson() const
{
    return opJson(u"setStyle", {{QStringLiteral("template"), orNull(m_a.templateName)},
                            {QStringLiteral("pack"), orNull(m_a.pack)},
                            {QStringLiteral("accent"), orNull(m_a.accent)},
                            {QStringLiteral("language"), orNull(m_a.language)},
                            {QStringLiteral("platform"), orNull(m_a.platform)}});
}

QString SetStyle::describe() const
{
    // One label has to stand for several changes, so the first match wins: a pack change that also
    // sets the accent is described as a pack change.
    if (m_a.pack)
        return QStringLiteral("换风格");
    if (m_a.templateName)
        return QStringLiteral("换用途");
    if (m_a.language)
        return QStringLiteral("换字幕语言");
    if (m_a.accent)
        return QStringLiteral("换强调色");
    if (m_a.platform)
        return QStringLiteral("换发布平台");
    return QStringLiteral("修改风格");
}

// --- SetRatio ---

void SetRatio::apply(GvDoc &doc) const
{
    // Any other ratio is ignored, and the document keeps the one it has.
    if (m_ratio == u"9:16" || m_ratio == u"1:1" || m_ratio == u"3:4")
        doc.ratio = m_ratio;
}

Map SetRatio::toJson() const
{
    return opJson(u"setRatio", {{QStringLiteral("ratio"), m_ratio}});
}

QString SetRatio::describe() const
{
    return QStringLiteral("比例改为 ") + m_ratio;
}
