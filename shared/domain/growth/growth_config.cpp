/*
 * Converts a growth video's settings between JSON and the structs that are edited. Reading goes
 * top down: GrowthConfig::fromJson hands each nested object to the fromJson of its part and fills
 * gaps with defaults. Writing mirrors it through the parts' toJson, with the order of the entries
 * in the code fixing the order of the keys. Both toJson and fingerprint of the whole config start
 * from toOrderedJson, so a setting left out there is missing from the sent data and from
 * comparisons alike.
 */
#include "shared/domain/growth/growth_config.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/growth_values.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <algorithm>

using namespace growthjson;

namespace {

using ojson::Map;
using ojson::Value;

ojson::List cfgTextList(const QStringList &l)
{
    ojson::List out;
    for (const QString &t : l)
        out.append(t);
    return out;
}

// An unset text is written as an explicit null, so the key stays present.
Value cfgOrNull(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}

} // namespace

GrowthLayers GrowthLayers::fromJson(const QJsonObject &m)
{
    GrowthLayers l;
    // Layers default to on, hence the test for false rather than for true: a missing key leaves
    // the layer shown.
    l.day = !falseOnly(m.value(QStringLiteral("day")));
    l.weight = !falseOnly(m.value(QStringLiteral("weight")));
    l.curve = !falseOnly(m.value(QStringLiteral("curve")));
    l.progress = !falseOnly(m.value(QStringLiteral("progress")));
    l.chapter = !falseOnly(m.value(QStringLiteral("chapter")));
    return l;
}

Map GrowthLayers::toJson() const
{
    return Map{{QStringLiteral("day"), day}, {QStringLiteral("weight"), weight},
               {QStringLiteral("curve"), curve}, {QStringLiteral("progress"), progress},
               {QStringLiteral("chapter"), chapter}};
}

GrowthHook GrowthHook::fromJson(const QJsonObject &m)
{
    GrowthHook h;
    h.type = _str(m.value(QStringLiteral("type"))).value_or(QStringLiteral("custom"));
    h.lines = _strList(m.value(QStringLiteral("lines")));
    return h;
}

Map GrowthHook::toJson() const
{
    return Map{{QStringLiteral("type"), type}, {QStringLiteral("lines"), cfgTextList(lines)}};
}

// Hashes the joined text because operator== compares it: the lines "a,b" and "a", "b" are equal
// hooks and must hash alike. Their JSON lists differ all the same, so they give different config
// fingerprints.
size_t qHash(const GrowthHook &h, size_t seed)
{
    return qHashMulti(seed, h.type, h.text());
}

GrowthCover GrowthCover::fromJson(const QJsonObject &m)
{
    GrowthCover c;
    c.key = _str(m.value(QStringLiteral("key")));
    const QJsonValue lines = m.value(QStringLiteral("lines"));
    // Anything but an array leaves the lines unset, which is distinct from an empty list: unset is
    // written as null, empty as an empty array.
    if (lines.isArray())
        c.lines = _strList(lines);
    return c;
}

Map GrowthCover::toJson() const
{
    return Map{{QStringLiteral("key"), cfgOrNull(key)}, {QStringLiteral("lines"), lines ? Value(cfgTextList(*lines)) : Value()}};
}

GrowthAudio GrowthAudio::fromJson(const QJsonObject &m)
{
    GrowthAudio a;
    a.mode = _str(m.value(QStringLiteral("mode"))).value_or(QStringLiteral("sync"));
    a.musicId = _int(m.value(QStringLiteral("music_id")));
    return a;
}

Map GrowthAudio::toJson() const
{
    return Map{{QStringLiteral("mode"), mode}, {QStringLiteral("music_id"), musicId ? Value(*musicId) : Value()}};
}

GrowthVoice GrowthVoice::fromJson(const QJsonObject &m)
{
    GrowthVoice v;
    v.mode = _str(m.value(QStringLiteral("mode"))).value_or(QStringLiteral("none"));
    v.voice = _str(m.value(QStringLiteral("voice"))).value_or(QStringLiteral("101001"));
    const QJsonValue speed = m.value(QStringLiteral("speed"));
    // Only a number or a string is tried as a speed; other JSON types go straight to 0.
    const std::optional<qint64> s = (speed.isDouble() || speed.isString()) ? _int(speed) : std::nullopt;
    // Out-of-range values are pulled to the nearest limit rather than rejected, so 9 becomes 2 and
    // -5 becomes -2.
    v.speed = std::clamp<qint64>(s.value_or(0), -2, 2);
    return v;
}

Map GrowthVoice::toJson() const
{
    return Map{{QStringLiteral("mode"), mode}, {QStringLiteral("voice"), voice}, {QStringLiteral("speed"), speed}};
}

bool GrowthCaption::hasText() const
{
    // A caption of blanks counts as having no text. The name before :: is looked up among
    // namespaces and types only, so text::trim finds the namespace although the member text hides
    // it elsewhere.
    return text && !text::trim(*text).isEmpty();
}

GrowthCaption GrowthCaption::fromJson(const QJsonObject &m)
{
    GrowthCaption c;
    c.text = _str(m.value(QStringLiteral("text")));
    const QJsonValue emphasis = m.value(QStringLiteral("emphasis"));
    if (emphasis.isArray())
        c.emphasis = _strList(emphasis);
    c.position = _str(m.value(QStringLiteral("position"))).value_or(QStringLiteral("auto"));
    c.edited = trueOnly(m.value(QStringLiteral("edited")));
    c.ai = trueOnly(m.value(QStringLiteral("ai")));
    return c;
}

Map GrowthCaption::toJson() const
{
    Map o{{QStringLiteral("text"), cfgOrNull(text)}};
    // Unset emphasis leaves the key out altogether, unlike the caption's text, which is written as
    // null. An empty list is still written.
    if (emphasis)
        o.insert(QStringLiteral("emphasis"), cfgTextList(*emphasis));
    o.insert(QStringLiteral("position"), position);
    o.insert(QStringLiteral("edited"), edited);
    o.insert(QStringLiteral("ai"), ai);
    return o;
}

// The fallbacks 0, 3 and 1 repeat the member initialisers in the header, so a default has to be
// changed in both places.
GrowthSegCfg GrowthSegCfg::fromJson(const QJsonObject &m)
{
    GrowthSegCfg s;
    s.key = textOf(m, QStringLiteral("key"));
    s.trimStart = _double(m.value(QStringLiteral("trim_start"))).value_or(0);
    s.dur = _double(m.value(QStringLiteral("dur"))).value_or(3);
    s.speed = _double(m.value(QStringLiteral("speed"))).value_or(1);
    s.caption = GrowthCaption::fromJson(_map(m.value(QStringLiteral("caption"))));
    const QJsonValue focus = m.value(QStringLiteral("focus"));
    if (focus.isObject())
        s.focus = focus.toObject();
    s.mute = trueOnly(m.value(QStringLiteral("mute")));
    return s;
}

Map GrowthSegCfg::toJson() const
{
    Map o{{QStringLiteral("key"), key},
          {QStringLiteral("trim_start"), trimStart < 0 ? Value() : Value(trimStart)},
          {QStringLiteral("dur"), dur <= 0 ? Value() : Value(dur)},
          {QStringLiteral("speed"), speed},
          {QStringLiteral("caption"), caption.toJson()}};
    if (focus)
        o.insert(QStringLiteral("focus"), ojson::fromQt(*focus));
    // Written only when set, so an unmuted segment carries no such key; reading a missing key
    // gives false again.
    if (mute)
        o.insert(QStringLiteral("mute"), true);
    return o;
}

// Each fallback text must agree with the member's initialiser in the header, or a config read from
// an empty object would differ from a newly constructed one.
GrowthConfig GrowthConfig::fromJson(const QJsonObject &m)
{
    GrowthConfig c;
    c.templateName = _str(m.value(QStringLiteral("template"))).value_or(QStringLiteral("diary"));
    c.pack = _str(m.value(QStringLiteral("pack"))).value_or(QStringLiteral("hud"));
    c.packManual = trueOnly(m.value(QStringLiteral("pack_manual")));
    c.accent = _str(m.value(QStringLiteral("accent"))).value_or(QStringLiteral("gold"));
    c.ratio = _str(m.value(QStringLiteral("ratio"))).value_or(QStringLiteral("9:16"));
    c.platform = _str(m.value(QStringLiteral("platform"))).value_or(QStringLiteral("douyin"));
    c.layers = GrowthLayers::fromJson(_map(m.value(QStringLiteral("layers"))));
    c.captionSource = _str(m.value(QStringLiteral("caption_source"))).value_or(QStringLiteral("auto"));
    const QJsonValue hook = m.value(QStringLiteral("hook"));
    // Without an object here the hook stays unset, which differs from a hook with no lines: the
    // former has no key when written, the latter is written with an empty list.
    if (hook.isObject())
        c.hook = GrowthHook::fromJson(hook.toObject());
    c.cover = GrowthCover::fromJson(_map(m.value(QStringLiteral("cover"))));
    c.endCard = !falseOnly(m.value(QStringLiteral("end_card")));
    c.audio = GrowthAudio::fromJson(_map(m.value(QStringLiteral("audio"))));
    // Segments keep the order of the JSON list, and toOrderedJson writes them back in that order.
    for (const QJsonObject &s : listOf(m, QStringLiteral("segments")))
        c.segments.append(GrowthSegCfg::fromJson(s));
    c.language = _str(m.value(QStringLiteral("language"))).value_or(QStringLiteral("zh"));
    c.transition = _str(m.value(QStringLiteral("transition"))).value_or(QStringLiteral("auto"));
    c.beatSync = trueOnly(m.value(QStringLiteral("beat_sync")));
    const QJsonValue voice = m.value(QStringLiteral("voice"));
    // With no object under this key the voice keeps its initial values: mode "none" and speed 0.
    if (voice.isObject())
        c.voice = GrowthVoice::fromJson(voice.toObject());
    return c;
}

Map GrowthConfig::toOrderedJson() const
{
    ojson::List segs;
    for (const GrowthSegCfg &s : segments)
        segs.append(s.toJson());
    Map o{{QStringLiteral("template"), templateName}, {QStringLiteral("pack"), pack},
          {QStringLiteral("pack_manual"), packManual}, {QStringLiteral("accent"), accent},
          {QStringLiteral("ratio"), ratio},         {QStringLiteral("platform"), platform},
          {QStringLiteral("layers"), layers.toJson()}, {QStringLiteral("caption_source"), captionSource}};
    // The position of this insert matters: it places the key between "caption_source" and "cover".
    // Moving it would change the fingerprint of any config that has a hook.
    if (hook)
        o.insert(QStringLiteral("hook"), hook->toJson());
    o.insert(QStringLiteral("cover"), cover.toJson());
    o.insert(QStringLiteral("end_card"), endCard);
    o.insert(QStringLiteral("audio"), audio.toJson());
    o.insert(QStringLiteral("segments"), segs);
    o.insert(QStringLiteral("language"), language);
    o.insert(QStringLiteral("transition"), transition);
    o.insert(QStringLiteral("beat_sync"), beatSync);
    o.insert(QStringLiteral("voice"), voice.toJson());
    return o;
}

// Goes through the ordered form, so the rules for null and omitted keys are kept in one place. The
// fixed key order is lost in the Qt object, so use toOrderedJson where order counts.
QJsonObject GrowthConfig::toJson() const
{
    return ojson::toQt(toOrderedJson()).toObject();
}

// Covers every key that toOrderedJson writes, nested parts included, so changing one caption or
// segment changes the text. Values written alike compare equal: segment durations of 0 and -1 are
// both null and give the same fingerprint.
QString GrowthConfig::fingerprint() const
{
    // The keys in their fixed order, so equal JSON forms always give equal texts.
    return QString::fromUtf8(ojson::write(toOrderedJson()));
}
