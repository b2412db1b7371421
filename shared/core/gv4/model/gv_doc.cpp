/*
 * Reads a growth-video document from JSON, writes it back and finds its parts by id or kind.
 * Reading is tolerant: numbers are clamped, unknown words become defaults, and a part that can't
 * be used is dropped without failing the whole. Readers returning an optional report such a part
 * as absent, while the others always deliver a value. Style, clips, texts and the document itself
 * carry keys they don't know in `extra` from reading to writing. Copies take the same route
 * through JSON, so they are normalised as well. Lookups return pointers or references into the
 * document's own lists, which hold only until those lists change.
 */
#include "shared/core/gv4/model/gv_doc.h"

#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/text/text.h"

bool ojson::operator==(const Map &a, const Map &b)
{
    // The full comparison of both trees runs only when the first test says no.
    return a.sameAs(b) || gvJsonEquals(Value(a), Value(b));
}

using ojson::Map;
using ojson::Value;

namespace {

// Bounds positions and lengths inside a source file, which may be far longer than the film.
constexpr qint64 kMaxInMs = 2147483648LL;
// Three minutes, the limit for every time measured on the film itself.
constexpr qint64 kMaxFilmMs = 180000;

qint64 intOr(const Value &v, qint64 fallback)
{
    // Only replaces a value that can't be read as an integer; callers clamp the result themselves
    // where a range applies.
    return gvInt(v).value_or(fallback);
}

// An end in film time, or in a clip's slot: never past what a film holds, so
// that nothing downstream adds or loops past 64 bits.
std::optional<qint64> filmTime(const Value &v)
{
    // Unset and 0 are different answers: a missing end stays open, while -5 becomes 0 and 200000
    // becomes 180000.
    const std::optional<qint64> t = gvInt(v);
    if (!t)
        return std::nullopt;
    return gvClampInt(*t, 0, kMaxFilmMs);
}

double doubleOr(const Value &v, double fallback)
{
    return gvDouble(v).value_or(fallback);
}

Value posOrNull(const std::optional<GvPos> &p)
{
    // Writes an explicit null for an unset position, so the key is present in the output;
    // GvPos::fromJson reads that null back as unset.
    return p ? Value(p->toJson()) : Value();
}

const QStringList &transitionTypes()
{
    // The accepted names. GvTransition::fromJson treats any other type as no transition at all.
    static const QStringList types{
        QStringLiteral("cut"), QStringLiteral("fade"), QStringLiteral("fadeblack"), QStringLiteral("fadewhite"),
        QStringLiteral("slideleft"), QStringLiteral("slideright"), QStringLiteral("slideup"),
        QStringLiteral("slidedown"), QStringLiteral("wipeleft"), QStringLiteral("wiperight"),
        QStringLiteral("circleopen"), QStringLiteral("zoomin")};
    return types;
}

bool anyVisible(const QStringList &lines)
{
    for (const QString &l : lines) {
        // Lines made up of blanks alone don't count as text.
        if (!text::trim(l).isEmpty())
            return true;
    }
    return false;
}

GvSticker defaultSticker(const QString &kind)
{
    // Sets just the kind; everything else keeps the initial values of GvSticker.
    GvSticker s;
    s.kind = kind;
    return s;
}

} // namespace

// --- GvPos ---

std::optional<GvPos> GvPos::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    const std::optional<double> x = gvDouble(m.value(QStringLiteral("x")));
    const std::optional<double> y = gvDouble(m.value(QStringLiteral("y")));
    // Half a position is useless, so both coordinates are required. Values out of range are pulled
    // in instead: (1.4, 0.2) becomes (1, 0.2).
    if (!x || !y)
        return std::nullopt;
    return GvPos{gvClampDouble(*x, 0, 1), gvClampDouble(*y, 0, 1)};
}

Map GvPos::toJson() const
{
    return Map{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

// --- GvFrame ---

GvFrame GvFrame::fromJson(const Map &m)
{
    // An empty map gives a complete frame: cover, centred across, slightly above the middle, zoom
    // 1, no motion. Unknown words for fit and motion fall back the same way.
    GvFrame f;
    f.fit = gvStr(m.value(QStringLiteral("fit"))) == u"contain" ? QStringLiteral("contain") : QStringLiteral("cover");
    f.x = gvClampDouble(doubleOr(m.value(QStringLiteral("x")), 0.5), 0, 1);
    f.y = gvClampDouble(doubleOr(m.value(QStringLiteral("y")), 0.45), 0, 1);
    f.zoom = gvClampDouble(doubleOr(m.value(QStringLiteral("zoom")), 1), 1, 3);
    f.motion = gvStr(m.value(QStringLiteral("motion"))) == u"pan" ? QStringLiteral("pan") : QStringLiteral("none");
    return f;
}

Map GvFrame::toJson() const
{
    return Map{{QStringLiteral("fit"), fit}, {QStringLiteral("x"), x}, {QStringLiteral("y"), y},
               {QStringLiteral("zoom"), zoom}, {QStringLiteral("motion"), motion}};
}

// --- GvTransition ---

std::optional<GvTransition> GvTransition::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    const std::optional<QString> type = gvStr(m.value(QStringLiteral("type")));
    // An unknown type makes the transition unset, not a cut, so that it reads as if none had been
    // chosen.
    if (!type || !transitionTypes().contains(*type))
        return std::nullopt;
    // A cut has no length; a stored one is ignored here and left out again by toJson.
    if (*type == u"cut")
        return GvTransition{*type, 0};
    return GvTransition{*type, gvClampInt(intOr(m.value(QStringLiteral("dur")), 400), 0, kMaxFilmMs)};
}

Map GvTransition::toJson() const
{
    if (isCut())
        return Map{{QStringLiteral("type"), type}};
    return Map{{QStringLiteral("type"), type}, {QStringLiteral("dur"), dur}};
}

// --- GvStyle ---

GvStyle GvStyle::fromJson(const Map &m)
{
    // The keys read below, given to gvExtra to fill `extra`. A new field must be added here, in
    // the reader and in toJson together, or it would be handled as an unknown key.
    static const QSet<QString> known{QStringLiteral("template"), QStringLiteral("pack"), QStringLiteral("accent"),
                                     QStringLiteral("language"), QStringLiteral("platform")};
    GvStyle s;
    // Each field has its own list and default, so one bad value doesn't disturb the others.
    // GvMigrate::fromConfig relies on this to check old settings.
    s.templateName = gvOneOf(m.value(QStringLiteral("template")), {u"diary", u"home", u"sale"}, QStringLiteral("diary"));
    s.pack = gvOneOf(m.value(QStringLiteral("pack")),
                     {u"hud", u"editorial", u"poster", u"minimal", u"journal", u"film", u"bubble", u"seal"},
                     QStringLiteral("hud"));
    s.accent = gvOneOf(m.value(QStringLiteral("accent")), {u"gold", u"mint", u"pink", u"white"}, QStringLiteral("gold"));
    s.language = gvOneOf(m.value(QStringLiteral("language")), {u"zh", u"zh_hant", u"en", u"bilingual"},
                         QStringLiteral("zh"));
    s.platform = gvOneOf(m.value(QStringLiteral("platform")), {u"douyin", u"xhs", u"channels", u"none"},
                         QStringLiteral("douyin"));
    s.extra = gvExtra(m, known);
    return s;
}

Map GvStyle::toJson() const
{
    return gvWithExtra(extra, Map{{QStringLiteral("template"), templateName}, {QStringLiteral("pack"), pack},
                                  {QStringLiteral("accent"), accent}, {QStringLiteral("language"), language},
                                  {QStringLiteral("platform"), platform}});
}

// --- GvClip ---

GvClip GvClip::fromJson(const Map &m)
{
    static const QSet<QString> known{
        QStringLiteral("id"), QStringLiteral("asset"), QStringLiteral("kind"), QStringLiteral("in"),
        QStringLiteral("dur"), QStringLiteral("speed"), QStringLiteral("freeze"), QStringLiteral("volume"),
        QStringLiteral("fadeIn"), QStringLiteral("fadeOut"), QStringLiteral("frame"), QStringLiteral("transition")};
    GvClip c;
    // The kind is settled first because start, speed and freeze depend on it.
    c.kind = gvStr(m.value(QStringLiteral("kind"))) == u"video" ? QStringLiteral("video") : QStringLiteral("photo");
    const bool video = c.isVideo();
    c.id = gvStr(m.value(QStringLiteral("id"))).value_or(QString());
    // A clip can't stay without an id, since captions refer to it. This random id is made without
    // a look at the other ids in the document.
    if (c.id.isEmpty())
        c.id = gvRandomId(QStringLiteral("c"));
    c.asset = gvStrOrEmpty(m.value(QStringLiteral("asset")));
    // Photos have no source time: whatever is stored, they get start 0, speed 1 and no freeze.
    c.inMs = video ? gvClampInt(intOr(m.value(QStringLiteral("in")), 0), 0, kMaxInMs) : 0;
    // A missing length becomes 2500 and 100 becomes 300, so a clip read from JSON is never empty.
    c.dur = gvClampInt(intOr(m.value(QStringLiteral("dur")), 2500), 300, kMaxFilmMs);
    c.speed = video ? gvClampDouble(doubleOr(m.value(QStringLiteral("speed")), 1), 0.25, 4) : 1.0;
    c.freeze = video && gvBool(m.value(QStringLiteral("freeze")), false);
    // Unlike the music volume, this may go above 1, up to double.
    c.volume = gvClampDouble(doubleOr(m.value(QStringLiteral("volume")), 1), 0, 2);
    c.fadeIn = gvClampInt(intOr(m.value(QStringLiteral("fadeIn")), 0), 0, 10000);
    c.fadeOut = gvClampInt(intOr(m.value(QStringLiteral("fadeOut")), 0), 0, 10000);
    c.frame = GvFrame::fromJson(gvMap(m.value(QStringLiteral("frame"))));
    // Unset is kept apart from a cut, and toJson writes it as null.
    c.transition = GvTransition::fromJson(m.value(QStringLiteral("transition")));
    c.extra = gvExtra(m, known);
    return c;
}

Map GvClip::toJson() const
{
    return gvWithExtra(extra, Map{{QStringLiteral("id"), id},
                                  {QStringLiteral("asset"), asset},
                                  {QStringLiteral("kind"), kind},
                                  {QStringLiteral("in"), inMs},
                                  {QStringLiteral("dur"), dur},
                                  {QStringLiteral("speed"), speed},
                                  {QStringLiteral("freeze"), freeze},
                                  {QStringLiteral("volume"), volume},
                                  {QStringLiteral("fadeIn"), fadeIn},
                                  {QStringLiteral("fadeOut"), fadeOut},
                                  {QStringLiteral("frame"), frame.toJson()},
                                  {QStringLiteral("transition"), transition ? Value(transition->toJson()) : Value()}});
}

GvClip GvClip::copy() const
{
    // The detour through JSON applies the limits of fromJson to the copy: a length of 100 comes
    // back as 300, and an empty id is replaced by a new one. A field missing from toJson would be
    // lost here.
    return fromJson(gvJsonCopy(toJson()).toMap());
}

// --- GvText ---

GvText GvText::fromJson(const Map &m)
{
    static const QSet<QString> known{
        QStringLiteral("id"), QStringLiteral("role"), QStringLiteral("clip"), QStringLiteral("start"),
        QStringLiteral("end"), QStringLiteral("text"), QStringLiteral("emphasis"), QStringLiteral("pos"),
        QStringLiteral("scale"), QStringLiteral("ai"), QStringLiteral("edited"), QStringLiteral("speak")};
    GvText t;
    // Anything but "free" is a caption. The role comes first because it decides whether a clip is
    // read and whether the text is spoken by default.
    t.role = gvStr(m.value(QStringLiteral("role"))) == u"free" ? QStringLiteral("free") : QStringLiteral("caption");
    const bool caption = t.isCaption();
    t.id = gvStr(m.value(QStringLiteral("id"))).value_or(QString());
    if (t.id.isEmpty())
        t.id = gvRandomId(QStringLiteral("t"));
    // A free text is placed by film time alone, so a clip id stored with it is ignored.
    if (caption)
        t.clip = gvStr(m.value(QStringLiteral("clip")));
    t.start = gvClampInt(intOr(m.value(QStringLiteral("start")), 0), 0, kMaxFilmMs);
    t.end = filmTime(m.value(QStringLiteral("end")));
    t.text = gvStrOrEmpty(m.value(QStringLiteral("text")));
    t.emphasis = gvStrList(m.value(QStringLiteral("emphasis")));
    t.pos = GvPos::fromJson(m.value(QStringLiteral("pos")));
    t.scale = gvClampDouble(doubleOr(m.value(QStringLiteral("scale")), 1), 0.5, 3);
    t.ai = gvBool(m.value(QStringLiteral("ai")), false);
    t.edited = gvBool(m.value(QStringLiteral("edited")), false);
    // Without a stored choice captions are read aloud and free texts are not.
    t.speak = gvBool(m.value(QStringLiteral("speak")), caption);
    t.extra = gvExtra(m, known);
    return t;
}

Map GvText::toJson() const
{
    return gvWithExtra(extra, Map{{QStringLiteral("id"), id},
                                  {QStringLiteral("role"), role},
                                  {QStringLiteral("clip"), gvOrNull(clip)},
                                  {QStringLiteral("start"), start},
                                  {QStringLiteral("end"), gvOrNull(end)},
                                  {QStringLiteral("text"), text},
                                  {QStringLiteral("emphasis"), gvTextList(emphasis)},
                                  {QStringLiteral("pos"), posOrNull(pos)},
                                  {QStringLiteral("scale"), scale},
                                  {QStringLiteral("ai"), ai},
                                  {QStringLiteral("edited"), edited},
                                  {QStringLiteral("speak"), speak}});
}

GvText GvText::copy() const
{
    // Follows the same path as GvClip::copy, with the same limits and the same new id for an empty
    // one.
    return fromJson(gvJsonCopy(toJson()).toMap());
}

// --- GvHook ---

bool GvHook::hasText() const
{
    // A hook can exist with blank lines only; this tells whether there is anything to show.
    return anyVisible(lines);
}

std::optional<GvHook> GvHook::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    GvHook h;
    // The type isn't checked against a list here, so an unfamiliar word survives reading and
    // writing.
    h.type = gvStr(m.value(QStringLiteral("type"))).value_or(QStringLiteral("custom"));
    // Lines past the second are cut off.
    h.lines = gvStrList(m.value(QStringLiteral("lines"))).mid(0, 2);
    h.pos = GvPos::fromJson(m.value(QStringLiteral("pos")));
    h.scale = gvClampDouble(doubleOr(m.value(QStringLiteral("scale")), 1), 0.5, 3);
    return h;
}

Map GvHook::toJson() const
{
    return Map{{QStringLiteral("type"), type}, {QStringLiteral("lines"), gvTextList(lines)},
               {QStringLiteral("pos"), posOrNull(pos)}, {QStringLiteral("scale"), scale}};
}

// --- GvSticker ---

std::optional<GvSticker> GvSticker::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    const std::optional<QString> kind = gvStr(m.value(QStringLiteral("kind")));
    // A sticker of unknown kind is dropped, which lets the document hold one entry per known kind.
    if (!kind || !GvDoc::stickerKinds().contains(*kind))
        return std::nullopt;
    GvSticker s;
    s.kind = *kind;
    s.on = gvBool(m.value(QStringLiteral("on")), true);
    s.pos = GvPos::fromJson(m.value(QStringLiteral("pos")));
    s.scale = gvClampDouble(doubleOr(m.value(QStringLiteral("scale")), 1), 0.5, 3);
    // A range is a pair; one with any other number of entries counts as unset.
    const QStringList range = gvStrList(m.value(QStringLiteral("range")));
    if (range.size() == 2)
        s.range = range;
    return s;
}

Map GvSticker::toJson() const
{
    return Map{{QStringLiteral("kind"), kind},
               {QStringLiteral("on"), on},
               {QStringLiteral("pos"), posOrNull(pos)},
               {QStringLiteral("scale"), scale},
               {QStringLiteral("range"), range ? Value(gvTextList(*range)) : Value()}};
}

// --- GvMusic ---

std::optional<GvMusic> GvMusic::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    const std::optional<qint64> id = gvInt(m.value(QStringLiteral("id")));
    // The id is the one thing a track can't do without; a missing address or title just becomes
    // empty.
    if (!id)
        return std::nullopt;
    GvMusic mu;
    mu.id = *id;
    mu.url = gvStrOrEmpty(m.value(QStringLiteral("url")));
    mu.title = gvStrOrEmpty(m.value(QStringLiteral("title")));
    // An unknown length stays unset, so it can't be mistaken for a track of 0 ms.
    if (const std::optional<qint64> dur = gvInt(m.value(QStringLiteral("duration"))))
        mu.duration = gvClampInt(*dur, 0, kMaxInMs);
    mu.inMs = gvClampInt(intOr(m.value(QStringLiteral("in")), 0), 0, kMaxInMs);
    // `in` is a position inside the track and has the source limit, while `start` and `end` lie on
    // the film and are held to three minutes.
    mu.start = gvClampInt(intOr(m.value(QStringLiteral("start")), 0), 0, kMaxFilmMs);
    mu.end = filmTime(m.value(QStringLiteral("end")));
    // Defaults to half volume and can't exceed 1.
    mu.volume = gvClampDouble(doubleOr(m.value(QStringLiteral("volume")), 0.5), 0, 1);
    mu.fadeIn = gvClampInt(intOr(m.value(QStringLiteral("fadeIn")), 500), 0, 10000);
    mu.fadeOut = gvClampInt(intOr(m.value(QStringLiteral("fadeOut")), 1500), 0, 10000);
    mu.loop = gvBool(m.value(QStringLiteral("loop")), true);
    return mu;
}

Map GvMusic::toJson() const
{
    return Map{{QStringLiteral("id"), id},
               {QStringLiteral("url"), url},
               {QStringLiteral("title"), title},
               {QStringLiteral("duration"), gvOrNull(duration)},
               {QStringLiteral("in"), inMs},
               {QStringLiteral("start"), start},
               {QStringLiteral("end"), gvOrNull(end)},
               {QStringLiteral("volume"), volume},
               {QStringLiteral("fadeIn"), fadeIn},
               {QStringLiteral("fadeOut"), fadeOut},
               {QStringLiteral("loop"), loop}};
}

// --- GvVoiceLine, GvVoice ---

std::optional<GvVoiceLine> GvVoiceLine::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    const std::optional<QString> textId = gvStr(m.value(QStringLiteral("text")));
    const std::optional<QString> url = gvStr(m.value(QStringLiteral("url")));
    // A line needs the text it belongs to and the address of its sound. `text` holds the id of
    // that text, not the words.
    if (!textId || !url)
        return std::nullopt;
    GvVoiceLine l;
    l.text = *textId;
    l.url = *url;
    l.say = gvStrOrEmpty(m.value(QStringLiteral("say")));
    // A missing length reads as 0, and one over a minute is cut to 60000.
    l.dur = gvClampInt(intOr(m.value(QStringLiteral("dur")), 0), 0, 60000);
    l.sig = gvStrOrEmpty(m.value(QStringLiteral("sig")));
    return l;
}

Map GvVoiceLine::toJson() const
{
    return Map{{QStringLiteral("text"), text}, {QStringLiteral("say"), say}, {QStringLiteral("url"), url},
               {QStringLiteral("dur"), dur}, {QStringLiteral("sig"), sig}};
}

const GvVoiceLine *GvVoice::lineOf(const QString &textId) const
{
    // The first line for the text wins. The pointer leads into `lines` and is lost once that list
    // changes; null means there is no line.
    for (const GvVoiceLine &l : lines) {
        if (l.text == textId)
            return &l;
    }
    return nullptr;
}

GvVoice GvVoice::fromJson(const Value &v)
{
    // Missing settings read as voice off, with no lines.
    const Map m = gvMap(v);
    GvVoice vo;
    vo.on = gvBool(m.value(QStringLiteral("on")), false);
    vo.voice = gvStrOrEmpty(m.value(QStringLiteral("voice")));
    vo.speed = intOr(m.value(QStringLiteral("speed")), 0);
    const Value lines = m.value(QStringLiteral("lines"));
    if (lines.isList()) {
        for (const Value &e : lines.toList()) {
            // An unusable line is skipped on its own and the others are kept in order.
            if (std::optional<GvVoiceLine> l = GvVoiceLine::fromJson(e))
                vo.lines.append(std::move(*l));
        }
    }
    return vo;
}

Map GvVoice::toJson() const
{
    ojson::List ls;
    for (const GvVoiceLine &l : lines)
        ls.append(l.toJson());
    return Map{{QStringLiteral("on"), on}, {QStringLiteral("voice"), voice}, {QStringLiteral("speed"), speed},
               {QStringLiteral("lines"), ls}};
}

// --- GvEndCard ---

bool GvEndCard::visible() const
{
    // The card is on by default, so the title decides: without visible text there is no card to
    // show.
    return on && !text::trim(title).isEmpty();
}

GvEndCard GvEndCard::fromJson(const Value &v)
{
    const Map m = gvMap(v);
    GvEndCard e;
    e.on = gvBool(m.value(QStringLiteral("on")), true);
    e.title = gvStrOrEmpty(m.value(QStringLiteral("title")));
    e.sub = gvStr(m.value(QStringLiteral("sub")));
    // A missing length becomes 3000; others are held between one and ten seconds.
    e.dur = gvClampInt(intOr(m.value(QStringLiteral("dur")), 3000), 1000, 10000);
    return e;
}

Map GvEndCard::toJson() const
{
    return Map{{QStringLiteral("on"), on}, {QStringLiteral("title"), title}, {QStringLiteral("sub"), gvOrNull(sub)},
               {QStringLiteral("dur"), dur}};
}

// --- GvCoverTitle, GvCover ---

GvCoverTitle GvCoverTitle::fromJson(const Value &v)
{
    const Map m = gvMap(v);
    GvCoverTitle t;
    // A cover title may have three lines, one more than a hook.
    t.lines = gvStrList(m.value(QStringLiteral("lines"))).mid(0, 3);
    // Without a stored choice the title follows the hook.
    t.followHook = gvBool(m.value(QStringLiteral("followHook")), true);
    t.pos = GvPos::fromJson(m.value(QStringLiteral("pos")));
    t.scale = gvClampDouble(doubleOr(m.value(QStringLiteral("scale")), 1), 0.5, 3);
    t.style = gvStr(m.value(QStringLiteral("style"))) == u"pack" ? QStringLiteral("pack") : QStringLiteral("poster");
    return t;
}

Map GvCoverTitle::toJson() const
{
    return Map{{QStringLiteral("lines"), gvTextList(lines)}, {QStringLiteral("followHook"), followHook},
               {QStringLiteral("pos"), posOrNull(pos)}, {QStringLiteral("scale"), scale},
               {QStringLiteral("style"), style}};
}

std::optional<GvCover> GvCover::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    GvCover c;
    const Map source = gvMap(m.value(QStringLiteral("source")));
    // A cover may lack an asset, as GvMigrate::_coverOf produces when no clip matches; it still
    // has a frame and a title.
    c.asset = gvStr(source.value(QStringLiteral("asset")));
    c.at = gvClampInt(intOr(source.value(QStringLiteral("at")), 0), 0, kMaxInMs);
    c.frame = GvFrame::fromJson(gvMap(m.value(QStringLiteral("frame"))));
    c.title = GvCoverTitle::fromJson(m.value(QStringLiteral("title")));
    for (const QString &k : gvStrList(m.value(QStringLiteral("stickers")))) {
        // Unknown kinds are left out; the order of the rest is kept.
        if (GvDoc::stickerKinds().contains(k))
            c.stickers.append(k);
    }
    for (const auto &[k, e] : gvMap(m.value(QStringLiteral("rendered"))))
        c.rendered.append({k, e.isString() ? e.toString() : ojson::textForm(e)});
    return c;
}

Map GvCover::toJson() const
{
    Map r;
    for (const auto &[k, e] : rendered)
        r.insert(k, e);
    return Map{{QStringLiteral("source"), Map{{QStringLiteral("asset"), gvOrNull(asset)}, {QStringLiteral("at"), at}}},
               {QStringLiteral("frame"), frame.toJson()},
               {QStringLiteral("title"), title.toJson()},
               {QStringLiteral("stickers"), gvTextList(stickers)},
               {QStringLiteral("rendered"), r}};
}

// --- GvAi ---

std::optional<GvAi> GvAi::fromJson(const Value &v)
{
    if (!v.isMap())
        return std::nullopt;
    const Map m = v.toMap();
    const std::optional<QString> session = gvStr(m.value(QStringLiteral("session")));
    // Without a session there is nothing to refer to, so the language alone isn't kept.
    if (!session)
        return std::nullopt;
    return GvAi{*session, gvStr(m.value(QStringLiteral("language"))).value_or(QStringLiteral("zh"))};
}

Map GvAi::toJson() const
{
    return Map{{QStringLiteral("session"), session}, {QStringLiteral("language"), language}};
}

// --- GvDoc ---

GvDoc::GvDoc() : stickers(defaultStickers()) {}

const QStringList &GvDoc::stickerKinds()
{
    // The order is relied on elsewhere: it is the default sticker order, and GvMigrate::fromConfig
    // pairs its flags with it by position. The list also decides which kinds the readers accept.
    static const QStringList kinds{QStringLiteral("day"), QStringLiteral("weight"), QStringLiteral("curve"),
                                   QStringLiteral("progress"), QStringLiteral("chapter")};
    return kinds;
}

QList<GvSticker> GvDoc::defaultStickers()
{
    // One sticker per known kind, in that order; the constructor uses it, so a new document is
    // never without them.
    QList<GvSticker> out;
    for (const QString &k : stickerKinds())
        out.append(defaultSticker(k));
    return out;
}

GvDoc GvDoc::fromJson(const Map &m)
{
    // Works as in GvStyle: these keys are read below, and gvExtra gets the set to fill `extra`.
    static const QSet<QString> known{
        QStringLiteral("v"), QStringLiteral("ratio"), QStringLiteral("style"), QStringLiteral("clips"),
        QStringLiteral("texts"), QStringLiteral("hook"), QStringLiteral("stickers"), QStringLiteral("music"),
        QStringLiteral("voice"), QStringLiteral("keepOriginal"), QStringLiteral("endCard"), QStringLiteral("cover"),
        QStringLiteral("captionSource"), QStringLiteral("ai")};
    GvDoc d;
    // A document without a version counts as 2; a stored number is kept unchecked.
    d.v = intOr(m.value(QStringLiteral("v")), 2);
    d.ratio = gvOneOf(m.value(QStringLiteral("ratio")), {u"9:16", u"1:1", u"3:4"}, QStringLiteral("9:16"));
    d.style = GvStyle::fromJson(gvMap(m.value(QStringLiteral("style"))));
    for (const Map &c : gvMapList(m.value(QStringLiteral("clips"))))
        d.clips.append(GvClip::fromJson(c));
    for (const Map &t : gvMapList(m.value(QStringLiteral("texts"))))
        d.texts.append(GvText::fromJson(t));
    d.hook = GvHook::fromJson(m.value(QStringLiteral("hook")));
    const Value stickers = m.value(QStringLiteral("stickers"));
    // If there is no list, the stickers set by the constructor stay as they are.
    if (stickers.isList()) {
        d.stickers.clear();
        QSet<QString> seen;
        for (const Value &e : stickers.toList()) {
            std::optional<GvSticker> s = GvSticker::fromJson(e);
            // The first entry of a kind wins; unusable entries and repeats are skipped.
            if (!s || seen.contains(s->kind))
                continue;
            seen.insert(s->kind);
            d.stickers.append(std::move(*s));
        }
        // Missing kinds are added at the end, so that each kind occurs exactly once. A list with
        // just `curve` becomes curve, day, weight, progress, chapter.
        for (const QString &k : stickerKinds()) {
            if (!seen.contains(k))
                d.stickers.append(defaultSticker(k));
        }
    }
    d.music = GvMusic::fromJson(m.value(QStringLiteral("music")));
    d.voice = GvVoice::fromJson(m.value(QStringLiteral("voice")));
    d.keepOriginal = gvBool(m.value(QStringLiteral("keepOriginal")), true);
    d.endCard = GvEndCard::fromJson(m.value(QStringLiteral("endCard")));
    d.cover = GvCover::fromJson(m.value(QStringLiteral("cover")));
    d.captionSource = gvOneOf(m.value(QStringLiteral("captionSource")), {u"auto", u"record", u"ai", u"cat_pov"},
                              QStringLiteral("auto"));
    d.ai = GvAi::fromJson(m.value(QStringLiteral("ai")));
    d.extra = gvExtra(m, known);
    return d;
}

Map GvDoc::toJson() const
{
    ojson::List cs, ts, ss;
    for (const GvClip &c : clips)
        cs.append(c.toJson());
    for (const GvText &t : texts)
        ts.append(t.toJson());
    for (const GvSticker &s : stickers)
        ss.append(s.toJson());
    // Absent parts such as hook, music, cover and `ai` are written as null, which their readers
    // turn back into absent.
    return gvWithExtra(extra, Map{{QStringLiteral("v"), v},
                                  {QStringLiteral("ratio"), ratio},
                                  {QStringLiteral("style"), style.toJson()},
                                  {QStringLiteral("clips"), cs},
                                  {QStringLiteral("texts"), ts},
                                  {QStringLiteral("hook"), hook ? Value(hook->toJson()) : Value()},
                                  {QStringLiteral("stickers"), ss},
                                  {QStringLiteral("music"), music ? Value(music->toJson()) : Value()},
                                  {QStringLiteral("voice"), voice.toJson()},
                                  {QStringLiteral("keepOriginal"), keepOriginal},
                                  {QStringLiteral("endCard"), endCard.toJson()},
                                  {QStringLiteral("cover"), cover ? Value(cover->toJson()) : Value()},
                                  {QStringLiteral("captionSource"), captionSource},
                                  {QStringLiteral("ai"), ai ? Value(ai->toJson()) : Value()}});
}

GvDoc GvDoc::copy() const
{
    // Besides the limits applied to clips and texts, this also fills in missing stickers and drops
    // repeated ones.
    return fromJson(gvJsonCopy(toJson()).toMap());
}

const GvClip *GvDoc::clipById(const QString &id) const
{
    // Returns null if no clip has the id. Adding or removing clips makes the pointer invalid.
    for (const GvClip &c : clips) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

GvClip *GvDoc::clipById(const QString &id)
{
    // The variant for changes in place: iterating the non-const list detaches it from shared
    // copies first, so an edit reaches this document only.
    for (GvClip &c : clips) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

qsizetype GvDoc::indexOfClip(const QString &id) const
{
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (clips.at(i).id == id)
            return i;
    }
    // Callers have to check for -1 before using the result as an index.
    return -1;
}

const GvText *GvDoc::textById(const QString &id) const
{
    // Null if no text has the id; captions and free texts are searched alike.
    for (const GvText &t : texts) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

GvText *GvDoc::textById(const QString &id)
{
    // Detaches the list like the non-const clipById, so the text can be edited without touching a
    // copy of the document.
    for (GvText &t : texts) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

const GvText *GvDoc::captionOf(const QString &clipId) const
{
    for (const GvText &t : texts) {
        // A text with no clip set never matches, not even an empty id. If several captions name
        // the clip, the first one counts.
        if (t.isCaption() && t.clip == clipId)
            return &t;
    }
    return nullptr;
}

GvSticker GvDoc::stickerOf(const QString &kind) const
{
    // Returns a copy, and a default one for a kind not in the list, so asking leaves the document
    // unchanged. To edit a sticker, use ensureSticker.
    for (const GvSticker &s : stickers) {
        if (s.kind == kind)
            return s;
    }
    return defaultSticker(kind);
}

GvSticker &GvDoc::ensureSticker(const QString &kind)
{
    // An existing sticker is returned as it is; otherwise one is added first. The reference holds
    // until the list of stickers changes.
    for (GvSticker &s : stickers) {
        if (s.kind == kind)
            return s;
    }
    GvSticker s;
    s.kind = kind;
    stickers.append(s);
    return stickers.last();
}

QSet<QString> GvDoc::takenIds() const
{
    // Clips and texts share one set of ids, so an id must be unique across both.
    QSet<QString> ids;
    for (const GvClip &c : clips)
        ids.insert(c.id);
    for (const GvText &t : texts)
        ids.insert(t.id);
    return ids;
}

QString GvDoc::newTextId() const
{
    // The new id isn't recorded anywhere: the text must be added to the document before the next
    // call, or that call won't know about it.
    return gvNewId(QStringLiteral("t"), takenIds());
}
