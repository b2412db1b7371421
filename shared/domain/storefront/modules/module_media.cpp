/*
 * Reads the settings of a media wall and flattens the videos and pictures of a list of pets into
 * one list of tiles. buildModuleMedia walks the pets in order, putting each pet's videos before
 * its pictures, and only then applies the kind filter and the limit. countModuleMedia and
 * resolveMediaLabel work on the resulting tiles. _toNumber underlies the limits and lengths
 * throughout, with null meaning that there is no usable number.
 */
#include "shared/domain/storefront/modules/module_media.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/pets/pet_record.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QSet>

#include <algorithm>

#include <cmath>

namespace storefront {

namespace media_impl {

// The script's truthiness: null, false, 0, NaN and "" are false.
bool truthy(const ojson::Value &v)
{
    if (v.isDouble() && std::isnan(v.toDouble()))
        return false;
    return !_jsFalsy(v);
}

// Anything but a text or a map gives a blank address, which buildModuleMedia skips.
QString entryAddress(const ojson::Value &e)
{
    if (e.isString())
        return text::trim(e.toString());
    if (e.isMap())
        return toText(e.toMap().value(u"url"_qs));
    return {};
}

// The first key with text wins, in the order listed, so a blank "cover" does not hide a good
// "thumb". When none has text, buildModuleMedia uses the pet's own thumb.
QString videoPoster(const ojson::Value &e)
{
    if (!e.isMap())
        return {};
    const ojson::Map m = e.toMap();
    for (const char16_t *k : {u"cover", u"poster", u"thumb_url", u"thumb"}) {
        const QString t = toText(m.value(QString::fromUtf16(k)));
        if (!t.isEmpty())
            return t;
    }
    return {};
}

// Gives seconds. A positive "duration" wins; otherwise milliseconds are divided: "duration" 0 with
// "duration_ms" 12500 gives 12.5.
ojson::Value videoDuration(const ojson::Value &e)
{
    if (!e.isMap())
        return {};
    const ojson::Map m = e.toMap();
    const ojson::Value seconds = _toNumber(m.value(u"duration"_qs));
    if (!seconds.isNull() && seconds.toDouble() > 0)
        return seconds;
    ojson::Value ms = _toNumber(m.value(u"duration_ms"_qs));
    // The second spelling is tried when the first does not read as a number; a "duration_ms" of 0
    // does read, and so ends the search.
    if (ms.isNull())
        ms = _toNumber(m.value(u"durationMs"_qs));
    if (!ms.isNull() && ms.toDouble() > 0)
        return ms.toDouble() / 1000;
    return {};
}

// Compares exactly, including case. The fallback need not be among the allowed words.
QString oneOf(const QString &v, std::initializer_list<const char16_t *> allowed, const char16_t *fallback)
{
    for (const char16_t *a : allowed) {
        if (v == QStringView(a))
            return v;
    }
    return QString::fromUtf16(fallback);
}

} // namespace media_impl

ojson::Map ModuleMediaConfig::toJson() const
{
    return ojson::Map{{u"variant"_qs, variant},           {u"filter"_qs, filter}, {u"maxItems"_qs, maxItems},
                      {u"featuredFirst"_qs, featuredFirst}, {u"muted"_qs, muted},   {u"caption"_qs, caption}};
}

ojson::Map ModuleMediaItem::toJson() const
{
    ojson::Map m{{u"id"_qs, id},         {u"type"_qs, type},       {u"url"_qs, url},
                 {u"poster"_qs, poster}, {u"petId"_qs, petId},     {u"petName"_qs, petName}};
    // The key is left out entirely when the length is unknown, so readers must not count on
    // finding it.
    if (!duration.isNull())
        m.insert(u"duration"_qs, duration);
    return m;
}

ojson::Map ModuleMediaCounts::toJson() const
{
    return ojson::Map{{u"all"_qs, qint64(all)}, {u"video"_qs, qint64(video)}, {u"photo"_qs, qint64(photo)}};
}

// Null and 0 must be kept apart by callers: null means nothing was read, 0 is a value. Numbers
// that are not finite also become null, so callers can compare, floor and clamp the result
// directly.
ojson::Value _toNumber(const ojson::Value &v)
{
    if (v.isNull() || (v.isString() && v.toString().isEmpty()))
        return {};
    if (v.isNumber())
        return std::isfinite(v.toDouble()) ? v : ojson::Value();
    if (v.isBool())
        return qint64(v.toBool() ? 1 : 0);
    return _jsNumber(toText(v));
}

// Also takes a list stored as JSON text: the text [1,2] gives two elements. Text that does not
// parse, or parses to something other than a list, gives an empty list.
ojson::List _toList(const ojson::Value &v)
{
    if (v.isList())
        return v.toList();
    if (v.isString() && !v.toString().isEmpty()) {
        const std::optional<ojson::Value> read = ojson::read(v.toString().toUtf8());
        if (read && read->isList())
            return read->toList();
    }
    return {};
}

ModuleMediaConfig resolveModuleMediaConfig(const ojson::Value &moduleOrObject)
{
    using media_impl::truthy, media_impl::oneOf;
    const ojson::Map o = _asObject(moduleOrObject);
    ModuleMediaConfig c;
    const QString variant = toText(o.value(u"variant"_qs));
    // Unlike the filter and the caption, the variant is not checked against a set of known words.
    if (!variant.isEmpty())
        c.variant = variant;
    c.filter = oneOf(toText(o.value(u"mediaFilter"_qs)), {u"all", u"video", u"photo"}, u"all");
    const ojson::Value max = _toNumber(o.value(u"maxItems"_qs));
    // The clamp comes before the cast so that a huge number cannot overflow the int: 7.9 gives 7,
    // 0 gives 1 and 500 gives 60.
    if (!max.isNull())
        c.maxItems = int(std::clamp(std::floor(max.toDouble()), 1.0, 60.0));
    // Presence matters here: a missing key keeps the default of true, while a key holding null
    // turns the option off. The same goes for "muted".
    if (o.contains(u"featuredFirst"_qs))
        c.featuredFirst = truthy(o.value(u"featuredFirst"_qs));
    if (o.contains(u"muted"_qs))
        c.muted = truthy(o.value(u"muted"_qs));
    c.caption = oneOf(toText(o.value(u"caption"_qs)), {u"name", u"date", u"record"}, u"name");
    return c;
}

QList<ModuleMediaItem> buildModuleMedia(const ojson::Value &cats, const ojson::Value &filterV, const ojson::Value &maxItems)
{
    using media_impl::entryAddress, media_impl::videoPoster, media_impl::videoDuration, media_impl::oneOf;
    const QString filter = oneOf(text::trim(filterV.isString() ? filterV.toString() : QString()),
                                 {u"all", u"video", u"photo"}, u"all");
    const ojson::Value limitV = _toNumber(maxItems);
    // Here 0 means no limit, and a negative, unreadable or fractional value below 1 ends up the
    // same way. The cap is taken before the cast to keep it in range.
    const qsizetype limit =
        !limitV.isNull() && limitV.toDouble() > 0 ? qsizetype(std::floor(std::min(limitV.toDouble(), 1e9))) : 0;
    QList<ModuleMediaItem> out;
    if (!cats.isList())
        return out;
    // Shared by all pets and by both kinds, so the first tile with an address keeps it: a picture
    // also used by a later pet appears under the earlier one.
    QSet<QString> seen;
    qsizetype i = -1;
    for (const ojson::Value &entry : cats.toList()) {
        ++i;
        const std::optional<NormalizedPet> pet = normalizePet(entry);
        if (!pet)
            continue;
        // The tile keeps the id as the record has it; only its key is the trimmed id.
        const QString petId = pet->id.isNull() ? QString() : _jsString(pet->id);
        const QString trimmedId = text::trim(petId);
        const QString key = trimmedId.isEmpty() ? u'i' + QString::number(i) : trimmedId;
        const QString name = text::trim(pet->name);
        const QString thumb = text::trim(pet->thumb);
        const ojson::Value nested = pet->raw.value(u"cat"_qs);
        ojson::List videos = nested.isMap() ? _toList(nested.toMap().value(u"videos"_qs)) : ojson::List();
        // The pet's own list is read when the nested one is missing or empty; the two are not
        // merged.
        if (videos.isEmpty())
            videos = _toList(pet->raw.value(u"videos"_qs));
        qsizetype j = -1;
        for (const ojson::Value &v : videos) {
            // Advances for skipped videos too, so the number in the id is the place in the record:
            // if video 0 is a repeat, the next tile still ends in "-1".
            ++j;
            const QString url = entryAddress(v);
            if (url.isEmpty() || seen.contains(url))
                continue;
            seen.insert(url);
            const QString poster = videoPoster(v);
            out << ModuleMediaItem{u"v-"_qs + key + u'-' + QString::number(j), u"video"_qs, url,
                                   poster.isEmpty() ? thumb : poster, petId, name, videoDuration(v)};
        }
        // The thumb takes place 0, so the photos are numbered from 1 even when the thumb is blank
        // or already seen.
        QStringList pictures{thumb};
        pictures << pet->photos;
        for (qsizetype k = 0; k < pictures.size(); ++k) {
            const QString url = text::trim(pictures[k]);
            if (url.isEmpty() || seen.contains(url))
                continue;
            seen.insert(url);
            out << ModuleMediaItem{u"p-"_qs + key + u'-' + QString::number(k), u"photo"_qs, url, url, petId, name, {}};
        }
    }
    // Filtering after the repeats are removed means that an address first seen as a video does not
    // come back as a photo when photos alone are asked for.
    if (filter != u"all") {
        QList<ModuleMediaItem> kept;
        for (const ModuleMediaItem &m : out) {
            if (m.type == filter)
                kept << m;
        }
        out = kept;
    }
    // Must follow the filter, so that the limit counts tiles of the wanted kind.
    if (limit > 0 && limit < out.size())
        out = out.mid(0, limit);
    return out;
}

ModuleMediaCounts countModuleMedia(const QList<ModuleMediaItem> &media)
{
    ModuleMediaCounts c;
    c.all = media.size();
    for (const ModuleMediaItem &m : media)
        c.video += m.type == u"video";
    // Whatever is not a video counts as a photo, which keeps the two sums equal to the total.
    c.photo = c.all - c.video;
    return c;
}

// Entries that are not maps, or have no text "type", still count in the total and therefore as
// photos.
ModuleMediaCounts countModuleMedia(const ojson::Value &media)
{
    ModuleMediaCounts c;
    if (!media.isList())
        return c;
    c.all = media.toList().size();
    for (const ojson::Value &m : media.toList()) {
        const ojson::Value t = m.isMap() ? m.toMap().value(u"type"_qs) : ojson::Value();
        c.video += t.isString() && t.toString() == u"video";
    }
    c.photo = c.all - c.video;
    return c;
}

// Rounds to whole seconds before splitting, so 59.6 gives "1:00" rather than a minute of 60
// seconds; 3725 gives "1:02:05".
QString formatMediaDuration(const ojson::Value &seconds)
{
    const ojson::Value n = _toNumber(seconds);
    if (n.isNull() || n.toDouble() <= 0)
        return {};
    // Lengths past 2^53 s have no whole-second text of their own; they are held there.
    const qint64 s = qint64(jsRoundReal(std::min(n.toDouble(), 9007199254740992.0)));
    const qint64 h = s / 3600, m = (s / 60) % 60, sec = s % 60;
    if (h == 0)
        return QString::number(m) + u':' + _pad2(sec);
    return QString::number(h) + u':' + _pad2(m) + u':' + _pad2(sec);
}

// A video shows its length, or the plain word for video when the length is unknown.
QString resolveMediaLabel(const ModuleMediaItem &item)
{
    if (item.type == u"photo")
        return u"照片"_qs;
    const QString d = formatMediaDuration(item.duration);
    return d.isEmpty() ? u"视频"_qs : d;
}

} // namespace storefront
