/*
 * Builds wall pages, and the items, counts and litter in them, from the service's JSON, and
 * estimates download sizes. MediaWallPage::fromJson is the entry point and calls the fromJson of
 * the nested types. Array entries that are not objects are left out, and absent values become a
 * default or stay unset. MediaWallItem::bytesFor works later on the sizes, duration and addresses
 * that fromJson stored, so the fallbacks chosen while reading also shape the estimate.
 */
#include "shared/domain/media_wall/media_wall.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

// Text form of a value, `fallback` when it is missing or null.
QString textFormOr(const QJsonObject &m, const QString &key, const QString &fallback = {})
{
    return jsonread::textFormOrNone(m.value(key)).value_or(fallback);
}

std::optional<QDate> dayOf(std::optional<qint64> code)
{
    // No code gives no day; otherwise CalendarDate::decode decides whether the code is a date.
    return code ? CalendarDate::decode(*code) : std::nullopt;
}

} // namespace

MediaWallRecord MediaWallRecord::fromJson(const QJsonObject &json)
{
    MediaWallRecord r;
    r.id = jsonread::truncated(json, QStringLiteral("id"));
    r.type = jsonread::text(json, QStringLiteral("type"));
    r.action = jsonread::text(json, QStringLiteral("action"));
    r.title = jsonread::text(json, QStringLiteral("title"));
    r.note = jsonread::text(json, QStringLiteral("note"));
    return r;
}

// Arguments are taken by value and moved in; fields without a parameter, such as sizes, date and
// duration, keep their defaults.
MediaWallItem::MediaWallItem(QString key_, QString kind_, QString url_, QString thumbUrl_, QString rawUrl_,
                             QString liteUrl_, QString source_, bool inAlbum_, QString rawName_, QString liteName_)
    : key(std::move(key_)), kind(std::move(kind_)), url(std::move(url_)), thumbUrl(std::move(thumbUrl_)),
      rawUrl(std::move(rawUrl_)), liteUrl(std::move(liteUrl_)), source(std::move(source_)), inAlbum(inAlbum_),
      rawName(std::move(rawName_)), liteName(std::move(liteName_))
{
}

MediaWallItem MediaWallItem::fromJson(const QJsonObject &json)
{
    const auto at = [&json](const char *key) { return json.value(QLatin1String(key)); };
    MediaWallItem i;
    i.key = textFormOr(json, QStringLiteral("key"));
    i.kind = textFormOr(json, QStringLiteral("kind"), QStringLiteral("photo"));
    i.url = textFormOr(json, QStringLiteral("url"));
    i.thumbUrl = textFormOr(json, QStringLiteral("thumb_url"));
    const auto url = jsonread::textFormOrNone(at("url"));
    // Without an address of its own, a quality takes the general one. When both do, rawUrl equals
    // liteUrl, which bytesFor reads as both qualities being the same file.
    i.rawUrl = jsonread::textFormOrNone(at("raw_url")).value_or(url.value_or(QString()));
    i.liteUrl = jsonread::textFormOrNone(at("lite_url")).value_or(url.value_or(QString()));
    // A blank address counts as none; any other is stored as it came, untrimmed.
    if (const auto live = jsonread::text(json, QStringLiteral("live_video_url")); live && !text::trim(*live).isEmpty())
        i.liveVideoUrl = live;
    i.duration = jsonread::number(json, QStringLiteral("duration"));
    i.width = jsonread::lenientInteger(at("width"));
    i.height = jsonread::lenientInteger(at("height"));
    i.sizeRaw = jsonread::lenientInteger(at("size_raw"));
    i.sizeLite = jsonread::lenientInteger(at("size_lite"));
    i.date = dayOf(jsonread::lenientInteger(at("date")));
    i.dayNo = jsonread::lenientInteger(at("day_no"));
    i.weightG = jsonread::lenientInteger(at("weight_g"));
    i.milestone = jsonread::text(json, QStringLiteral("milestone"));
    i.milestoneLabel = jsonread::text(json, QStringLiteral("milestone_label"));
    // A record that is not an object is ignored and leaves the field at its default.
    if (at("record").isObject())
        i.record = MediaWallRecord::fromJson(at("record").toObject());
    i.source = textFormOr(json, QStringLiteral("source"), QStringLiteral("record"));
    // JSON true alone counts; the number 1 does not, unlike in mediaticket::flag.
    i.inAlbum = at("in_album").isBool() && at("in_album").toBool();
    if (const auto names = jsonread::object(json, QStringLiteral("names"))) {
        i.rawName = textFormOr(*names, QStringLiteral("raw"));
        i.liteName = textFormOr(*names, QStringLiteral("lite"));
    }
    i.catId = jsonread::lenientInteger(at("cat_id"));
    if (const auto name = jsonread::text(json, QStringLiteral("cat_name"))) {
        const QString t = text::trim(*name);
        // catName is trimmed and stays unset for a blank name.
        if (!t.isEmpty())
            i.catName = t;
    }
    return i;
}

MediaBytes MediaWallItem::bytesFor(bool raw) const
{
    if (isVideo()) {
        const std::optional<qint64> known = raw ? sizeRaw : sizeLite;
        // A zero or negative size counts as unknown and leads to the estimate.
        if (known && *known > 0)
            return {*known, true};
        // A missing duration counts as 15 seconds, and a given one is kept between 1 second and 10
        // hours. A raw video without size or duration is thus put at 15 * 1,875,000 = 28,125,000
        // bytes, its lite form at 1,500,000.
        const double seconds = std::clamp(duration.value_or(15.0), 1.0, 36'000.0);
        // With equal addresses the lite download is the raw file, so the raw rate applies.
        const double rate = (raw || liteUrl == rawUrl) ? 1'875'000.0 : 100'000.0;
        return {qint64(std::llround(seconds * rate)), false};
    }
    // `raw` plays no part for photos: both qualities report sizeRaw, or an estimate of 204,800
    // bytes, and sizeLite is not looked at.
    if (sizeRaw && *sizeRaw > 0)
        return {*sizeRaw, true};
    return {204'800, false};
}

MediaWallCounts MediaWallCounts::fromJson(const QJsonObject &json)
{
    MediaWallCounts c;
    c.all = jsonread::truncated(json, QStringLiteral("all")).value_or(0);
    c.video = jsonread::truncated(json, QStringLiteral("video")).value_or(0);
    c.photo = jsonread::truncated(json, QStringLiteral("photo")).value_or(0);
    c.featured = jsonread::truncated(json, QStringLiteral("featured")).value_or(0);
    c.milestone = jsonread::truncated(json, QStringLiteral("milestone")).value_or(0);
    return c;
}

MediaLitterCat MediaLitterCat::fromJson(const QJsonObject &json)
{
    MediaLitterCat c;
    c.id = jsonread::truncated(json, QStringLiteral("id"));
    c.name = textFormOr(json, QStringLiteral("name"));
    // Taken as read, without the 0 that MediaWallCounts puts in for a missing count.
    c.count = jsonread::truncated(json, QStringLiteral("count"));
    return c;
}

MediaLitterInfo MediaLitterInfo::fromJson(const QJsonObject &json)
{
    MediaLitterInfo l;
    l.id = jsonread::truncated(json, QStringLiteral("id"));
    if (const auto mother = jsonread::text(json, QStringLiteral("mother_name")))
        l.motherName = text::trim(*mother);
    l.label = jsonread::textFormOrNone(json.value(QStringLiteral("label")));
    l.born = dayOf(jsonread::truncated(json, QStringLiteral("born")));
    if (const auto cats = jsonread::list(json, QStringLiteral("cats"))) {
        for (const QJsonValue &e : *cats) {
            // Entries of another type are passed over, so `cats` can be shorter than the list
            // sent.
            if (e.isObject())
                l.cats << MediaLitterCat::fromJson(e.toObject());
        }
    }
    return l;
}

MediaWallPage MediaWallPage::fromJson(const QJsonObject &json)
{
    MediaWallPage p;
    if (const auto cat = jsonread::object(json, QStringLiteral("cat"))) {
        p.catId = jsonread::truncated(*cat, QStringLiteral("id"));
        p.name = textFormOr(*cat, QStringLiteral("name"));
        p.birthday = dayOf(jsonread::truncated(*cat, QStringLiteral("birthday")));
    }
    if (const auto items = jsonread::list(json, QStringLiteral("items"))) {
        // Room for the whole list; skipped entries just leave some of it unused.
        p.items.reserve(items->size());
        for (const QJsonValue &e : *items) {
            if (e.isObject())
                p.items << MediaWallItem::fromJson(e.toObject());
        }
    }
    p.nextCursor = jsonread::text(json, QStringLiteral("next_cursor"));
    p.total = jsonread::truncated(json, QStringLiteral("total")).value_or(0);
    // Without counts, p.counts keeps its defaults, whereas the total falls back to 0.
    if (const auto counts = jsonread::object(json, QStringLiteral("counts")))
        p.counts = MediaWallCounts::fromJson(*counts);
    if (json.value(QStringLiteral("litter")).isObject())
        p.litter = MediaLitterInfo::fromJson(json.value(QStringLiteral("litter")).toObject());
    return p;
}
