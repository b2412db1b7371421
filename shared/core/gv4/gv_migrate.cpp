/*
 * Builds a growth-video document from the older settings in one pass. The segment loop turns each
 * segment with a known asset into a clip and, where its caption has text, into a text tied to that
 * clip by id; both kinds of id come from one shared set. Hook, music, style, stickers, voice, end
 * card and cover follow. The order matters in two places: the music has to be looked up before the
 * original sound is decided, and the cover reads the finished clips. Values outside the accepted
 * lists fall back to a default instead of stopping the migration.
 */
#include "shared/core/gv4/gv_migrate.h"

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_values.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype kMaxClips = 60;

// Seconds from the service as whole ms, held within a track's reach (a figure past
// 64 bits would round to the lowest one).
qint64 msOfSeconds(double s)
{
    // The test is written as a negation so that NaN, which fails every comparison, also ends as 0.
    // An infinite figure passes it and is cut to the cap before rounding; 1.5 s gives 1500.
    const double ms = s * 1000;
    if (!(ms > 0))
        return 0;
    return qint64(std::llround(std::min(ms, 2147483648.0)));
}

} // namespace

GvDoc GvMigrate::fromDraft(const GrowthDraft &draft, const GvFacts &facts)
{
    // Only the config is taken from the draft passed in; the texts of the end card come from
    // `facts.draft`.
    return fromConfig(draft.config, facts);
}

GvDoc GvMigrate::fromConfig(const GrowthConfig &settings, const GvFacts &facts)
{
    // Clips and texts draw on the same set, so an id is entered right after it is made, before the
    // next one is asked for.
    QSet<QString> taken;
    const GvTemplate tpl = GvConst::templateOf(settings.templateName);
    const bool allCuts = settings.transition == u"cut";

    GvDoc doc;
    for (const GrowthSegCfg &seg : settings.segments) {
        // The cap counts clips made, not segments read, so segments skipped below for want of an
        // asset use up none of it.
        if (doc.clips.size() >= kMaxClips)
            break;
        const GrowthSegInfo *info = facts.assetOf(seg.key);
        if (!info)
            continue;
        const bool video = info->kind == u"video";
        // A usable focus on the segment itself wins; otherwise the focal point known for the asset
        // is used.
        const GvFocal focal = _focusOf(seg.focus).value_or(facts.focalOf(seg.key));
        const double speed = !video ? 1.0 : (std::isfinite(seg.speed) ? std::clamp(seg.speed, 0.25, 4.0) : 1.0);
        const bool durGiven = std::isfinite(seg.dur) && seg.dur > 0;
        // A given length wins over the template's default. With neither `home` nor `sale` as
        // template, a video starts from 3500 ms and a photo from 2500 ms.
        qint64 dur = durGiven ? msOfSeconds(seg.dur) : (video ? tpl.videoMs : tpl.photoMs);
        qint64 inMs = 0;
        if (video) {
            const std::optional<qint64> source =
                info->duration ? std::optional<qint64>(msOfSeconds(*info->duration)) : std::nullopt;
            // A default length must not outrun the source: 4 s of footage at speed 2 lasts 2000 ms
            // on film, so 3500 becomes 2000. A length set by the user is left alone.
            if (!durGiven && source && *source > 0)
                dur = std::min<qint64>(dur, qint64(std::floor(double(*source) / speed)));
            // The minimum has to be applied before the start is worked out, because the centred
            // start depends on the final length.
            dur = std::max<qint64>(dur, 300);
            if (std::isfinite(seg.trimStart) && seg.trimStart >= 0)
                inMs = msOfSeconds(seg.trimStart);
            else if (source)
                inMs = std::max<qint64>(0, qint64(std::floor((double(*source) - double(dur) * speed) / 2)));
        } else {
            dur = std::clamp<qint64>(dur, 300, 30000);
        }

        GvClip clip;
        clip.id = gvNewId(QStringLiteral("c"), taken);
        taken.insert(clip.id);
        clip.asset = seg.key;
        clip.kind = video ? QStringLiteral("video") : QStringLiteral("photo");
        clip.inMs = inMs;
        clip.dur = dur;
        clip.speed = speed;
        clip.volume = seg.mute ? 0.0 : 1.0;
        clip.frame = GvDefaults::frameOf(*info, focal.x, focal.y);
        // For any other setting the clip's transition stays unset, which is not the same as an
        // explicit cut.
        if (allCuts)
            clip.transition = GvTransition{QStringLiteral("cut"), 0};

        const QString caption = GvDefaults::cleanTextOf(seg.caption.text.value_or(QString()));
        if (!caption.isEmpty()) {
            GvText t;
            t.id = gvNewId(QStringLiteral("t"), taken);
            taken.insert(t.id);
            t.role = QStringLiteral("caption");
            t.clip = clip.id;
            t.text = caption;
            // Emphasis chosen in the settings is matched against the cleaned caption; without a
            // choice, a default is derived from the caption and the milestone label.
            t.emphasis = (seg.caption.emphasis && !seg.caption.emphasis->isEmpty())
                ? GvDefaults::emphasisOf(*seg.caption.emphasis, caption)
                : GvDefaults::defaultEmphasis(caption, info->milestoneLabel);
            t.ai = seg.caption.ai;
            t.edited = seg.caption.edited;
            doc.texts.append(std::move(t));
        }
        // The move comes last because the caption above still reads the clip's id.
        doc.clips.append(std::move(clip));
    }

    // Dereferencing `settings.hook` below relies on an empty list of lines yielding no hook lines.
    const QStringList hookLines = GvDefaults::hookLinesOf(settings.hook ? settings.hook->lines : QStringList());
    if (!hookLines.isEmpty()) {
        GvHook h;
        const QString type = settings.hook->type;
        h.type = (type == u"data" || type == u"story" || type == u"suspense" || type == u"custom")
            ? type : QStringLiteral("custom");
        h.lines = hookLines;
        doc.hook = h;
    }

    // An id the facts don't know leaves the document without music, which also affects the
    // original sound further down.
    if (settings.audio.musicId) {
        if (const std::optional<GrowthMusic> entry = facts.musicById(*settings.audio.musicId))
            doc.music = musicOf(*entry);
    }

    // Going through the JSON reader applies its lists of accepted values, so an unknown accent,
    // for instance, becomes gold.
    doc.style = GvStyle::fromJson(ojson::Map{{QStringLiteral("template"), settings.templateName},
                                             {QStringLiteral("pack"), settings.pack},
                                             {QStringLiteral("accent"), settings.accent},
                                             {QStringLiteral("language"), settings.language},
                                             {QStringLiteral("platform"), settings.platform}});

    const GrowthLayers &l = settings.layers;
    // The flags are matched by position and must stay in the order of GvDoc::stickerKinds(), with
    // one flag for each kind.
    const bool on[] = {l.day, l.weight, l.curve, l.progress, l.chapter};
    // A new document already holds the default stickers; without clearing, each kind would appear
    // twice.
    doc.stickers.clear();
    for (qsizetype i = 0; i < GvDoc::stickerKinds().size(); ++i) {
        GvSticker s;
        s.kind = GvDoc::stickerKinds().at(i);
        s.on = on[i];
        doc.stickers.append(s);
    }

    // The original sound is dropped only if music was really found. Mode "music" with an unknown
    // track keeps it, so that the film isn't left silent.
    doc.keepOriginal = !(settings.audio.mode == u"music" && doc.music);
    doc.voice.on = settings.voice.on();
    doc.voice.voice = settings.voice.voice;
    doc.voice.speed = std::clamp<qint64>(settings.voice.speed, -2, 2);

    doc.endCard.on = settings.endCard;
    doc.endCard.title = GvDefaults::lineOf(facts.draft.endCardTitle.value_or(QString()));
    if (facts.draft.endCardSub) {
        // A blank subtitle stays unset instead of becoming an empty string.
        const QString sub = text::trim(GvDefaults::lineOf(*facts.draft.endCardSub));
        if (!sub.isEmpty())
            doc.endCard.sub = sub;
    }
    doc.endCard.dur = 3000;

    // The cover takes its asset, moment and framing from a clip, so the clips must be complete by
    // now.
    doc.cover = _coverOf(settings.cover, doc.clips);
    doc.ratio = (settings.ratio == u"9:16" || settings.ratio == u"1:1" || settings.ratio == u"3:4")
        ? settings.ratio : QStringLiteral("9:16");
    const QString &cs = settings.captionSource;
    doc.captionSource = (cs == u"auto" || cs == u"record" || cs == u"ai" || cs == u"cat_pov") ? cs : QStringLiteral("auto");
    return doc;
}

GvMusic GvMigrate::musicOf(const GrowthMusic &entry)
{
    // Only what the library entry knows is filled in, with seconds turned into ms; start, volume,
    // fades and the rest keep the initial values of GvMusic.
    GvMusic m;
    m.id = entry.id;
    m.url = entry.url;
    m.title = entry.title;
    if (entry.duration)
        m.duration = msOfSeconds(*entry.duration);
    return m;
}

std::optional<GvCover> GvMigrate::_coverOf(const GrowthCover &choice, const QList<GvClip> &clips)
{
    if (!choice.key && !choice.lines)
        return std::nullopt;
    // Stays null if no key was chosen or no clip shows that asset; the cover is then made without
    // an asset. With repeated assets the first clip counts.
    const GvClip *clip = nullptr;
    if (choice.key) {
        for (const GvClip &c : clips) {
            if (c.asset == *choice.key) {
                clip = &c;
                break;
            }
        }
    }
    GvCover cover;
    if (clip) {
        cover.asset = clip->asset;
        // The still is taken 40 % into the part of the source that is shown: start 1000, length
        // 3000 at speed 2 gives 1000 + 2400 = 3400 ms.
        if (clip->isVideo())
            cover.at = std::llround(double(clip->inMs) + double(clip->dur) * clip->speed * 0.4);
        cover.frame.x = clip->frame.x;
        cover.frame.y = clip->frame.y;
    }
    cover.frame.fit = QStringLiteral("cover");
    cover.frame.zoom = 1;
    cover.frame.motion = QStringLiteral("none");
    // Lines picked by the user detach the title from the hook; an absent or empty list lets it
    // follow the hook.
    const bool chosen = choice.lines && !choice.lines->isEmpty();
    cover.title.lines = GvDefaults::coverLinesOf(choice.lines.value_or(QStringList()));
    cover.title.followHook = !chosen;
    return cover;
}

std::optional<GvFocal> GvMigrate::_focusOf(const std::optional<QJsonObject> &focus)
{
    if (!focus)
        return std::nullopt;
    const std::optional<double> x = growthjson::_double(focus->value(QStringLiteral("x")));
    const std::optional<double> y = growthjson::_double(focus->value(QStringLiteral("y")));
    // A pair with a coordinate outside 0 to 1 is rejected whole, not clamped, so that the caller
    // can use the asset's own focal point.
    if (!x || !y || *x < 0 || *x > 1 || *y < 0 || *y > 1)
        return std::nullopt;
    return GvFocal{*x, *y};
}
