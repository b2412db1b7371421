/*
 * Reads the service's JSON into the library, queue, today, import and hand-off records, and writes
 * the tiering and cadence settings back. Records that contain others pass the nested maps to those
 * types' own fromJson, and beneath them sit a few tolerant readers that accept numbers, texts and
 * missing values alike. They report no error: a missing field becomes a default or an empty
 * optional, so callers must judge the values and not wait for a failure. The defaults therefore
 * decide what an incomplete answer means.
 */
#include "shared/domain/content/works/content_library.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

namespace {

using contentread::asMap;
using contentread::asMapList;
using contentread::integer;
using contentread::str;
using contentread::strOrNull;

std::optional<QString> textOf(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    return json::textForm(v);
}

// A JSON number is read directly; any other value goes through its text form, so an id or count
// sent as a string can still be read.
std::optional<qint64> intOf(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    if (v.isDouble())
        return jsonread::integerOf(v);
    return jsonread::lenientInteger(QJsonValue(json::textForm(v)));
}

std::optional<qint64> intOrNull(const QJsonObject &map, const QString &key)
{
    return intOf(map.value(key));
}

// Follows intOf for reals: the empty result keeps a value that was not sent apart from a real 0.
std::optional<double> dblOrNull(const QJsonObject &map, const QString &key)
{
    const QJsonValue v = map.value(key);
    if (json::isAbsent(v))
        return std::nullopt;
    if (v.isDouble())
        return v.toDouble();
    return jsonread::parseReal(json::textForm(v));
}

// The fallback applies only to a missing, null, list or map value. A text is decided on the spot:
// "true" and "1" are true, and any other, "TRUE" or "yes" included, is false even where the
// fallback is true.
bool flag(const QJsonObject &map, const QString &key, bool fallback = false)
{
    const QJsonValue v = map.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString())
        return v.toString() == QLatin1String("true") || v.toString() == QLatin1String("1");
    return fallback;
}

// A value that is no list reads as an empty one. Unreadable elements are dropped, not replaced by
// 0, so positions need not match the source list.
QList<qint64> intList(const QJsonValue &v)
{
    QList<qint64> out;
    for (const QJsonValue &e : v.toArray())
        if (const auto n = intOf(e))
            out << *n;
    return out;
}

// Elements are trimmed and blank ones dropped, so the result can be shorter than the source; cat
// names and cat ids read this way must not be paired by index.
QStringList strList(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        const QString t = text::trim(json::textForm(e));
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Cuts "2027-03-05T00:00:00" to "2027-03-05", the form stripCells uses as its key; with the time
// left on, the slot would not be found for its day.
QString dayOf(const QJsonObject &map, const QString &key)
{
    const QString s = str(map, key);
    const qsizetype t = s.indexOf(u'T');
    return t < 0 ? s : s.left(t);
}

// A record read from a map, or none when the value is no map or an empty one.
template <typename Record> std::optional<Record> nonEmpty(const QJsonValue &v)
{
    const QJsonObject m = asMap(v);
    // Without this test {} would become a record of defaults, for instance a planned rest slot,
    // and the views could not tell it from having no slot.
    if (m.isEmpty())
        return std::nullopt;
    return Record::fromJson(m);
}

// The counts of the named grades, read from a map (0 where missing).
QMap<QString, qint64> gradeCounts(const QJsonObject &map, QStringList grades)
{
    QMap<QString, qint64> out;
    // Each named grade gets an entry even when the map lacks it, so readers find 0 instead of a
    // missing key.
    for (const QString &g : grades)
        out.insert(g, integer(map, g));
    return out;
}

// The order matters: ContentImportTask takes the first three as its verified grades, so
// "unverified" has to stay behind them.
const QStringList kGrades{QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("unverified")};

QString lk(const char *key)
{
    return QString::fromLatin1(key);
}

} // namespace

namespace contentread {

QString str(const QJsonObject &map, const QString &key, const QString &fallback)
{
    // Missing and empty are one case here: a queue item with an empty "kind" gets "rest" just like
    // one without the key.
    const auto t = textOf(map.value(key));
    return t && !t->isEmpty() ? *t : fallback;
}

std::optional<QString> strOrNull(const QJsonObject &map, const QString &key)
{
    const auto t = textOf(map.value(key));
    if (!t || t->isEmpty())
        return std::nullopt;
    return t;
}

qint64 integer(const QJsonObject &map, const QString &key, qint64 fallback)
{
    return intOf(map.value(key)).value_or(fallback);
}

QJsonObject asMap(const QJsonValue &value)
{
    // Qt gives an empty object for any other type, so a missing nested map makes the next fromJson
    // run on its defaults.
    return value.toObject();
}

QList<QJsonObject> asMapList(const QJsonValue &value)
{
    return json::mapElements(value);
}

} // namespace contentread

ContentTiering ContentTiering::fromJson(const QJsonObject &json)
{
    ContentTiering t;
    t.sPct = int(integer(json, lk("s_pct"), 10));
    t.aMult = dblOrNull(json, lk("a_mult")).value_or(3.0);
    t.bMult = dblOrNull(json, lk("b_mult")).value_or(1.5);
    t.minLikes = int(integer(json, lk("min_likes"), 100));
    return t;
}

QJsonObject ContentTiering::toJson() const
{
    return {{lk("s_pct"), sPct}, {lk("a_mult"), aMult}, {lk("b_mult"), bMult}, {lk("min_likes"), minLikes}};
}

ContentTiering ContentTiering::copyWith(std::optional<int> newSPct, std::optional<double> newAMult,
                                        std::optional<int> newMinLikes) const
{
    // bMult has no parameter, so it carries over from this object unchanged.
    ContentTiering t = *this;
    t.sPct = newSPct.value_or(sPct);
    t.aMult = newAMult.value_or(aMult);
    t.minLikes = newMinLikes.value_or(minLikes);
    return t;
}

ContentCadence ContentCadence::fromJson(const QJsonObject &json)
{
    ContentCadence c;
    const QList<qint64> days = intList(json.value(lk("weekdays")));
    // A missing, empty or wholly unreadable list leaves the weekdays a new ContentCadence starts
    // with. Otherwise those are cleared first, since the days are appended and would mix with
    // them.
    if (!days.isEmpty()) {
        c.weekdays.clear();
        for (qint64 d : days)
            c.weekdays << int(d);
    }
    c.noRepeatDays = int(integer(json, lk("no_repeat_days"), 180));
    c.eventShare = int(integer(json, lk("event_share"), 20));
    c.remindAt = str(json, lk("remind_at"), QStringLiteral("08:30"));
    // A time with seconds, "08:30:00", is kept as "08:30". Shorter text stays as sent and may not
    // parse later, which statusLine allows for.
    if (c.remindAt.size() >= 5)
        c.remindAt = c.remindAt.left(5);
    c.tierFirst = flag(json, lk("tier_first"), true);
    c.primaryPlatform = str(json, lk("primary_platform"), QStringLiteral("douyin"));
    c.shootsPerWeek = int(integer(json, lk("shoots_per_week"), 3));
    c.onCamera = flag(json, lk("on_camera"));
    return c;
}

QJsonObject ContentCadence::toJson() const
{
    QJsonArray days;
    for (int d : weekdays)
        days.append(d);
    // All eight fields are written under the keys fromJson reads, also those copyWith cannot
    // change, so an edited copy still yields the full cadence.
    return {{lk("weekdays"), days},          {lk("no_repeat_days"), noRepeatDays},
            {lk("event_share"), eventShare}, {lk("remind_at"), remindAt},
            {lk("tier_first"), tierFirst},   {lk("primary_platform"), primaryPlatform},
            {lk("shoots_per_week"), shootsPerWeek}, {lk("on_camera"), onCamera}};
}

ContentCadence ContentCadence::copyWith(std::optional<QList<int>> newWeekdays, std::optional<int> newNoRepeatDays,
                                        std::optional<int> newEventShare, std::optional<QString> newRemindAt,
                                        std::optional<bool> newTierFirst) const
{
    // Starts from a full copy so that the primary platform, the shoots per week and onCamera
    // survive an edit. An empty weekday list passed in counts as a value and replaces the old one.
    ContentCadence c = *this;
    c.weekdays = newWeekdays.value_or(weekdays);
    c.noRepeatDays = newNoRepeatDays.value_or(noRepeatDays);
    c.eventShare = newEventShare.value_or(eventShare);
    c.remindAt = newRemindAt.value_or(remindAt);
    c.tierFirst = newTierFirst.value_or(tierFirst);
    return c;
}

ContentRefresh ContentRefresh::fromJson(const QJsonObject &json)
{
    ContentRefresh r;
    r.title = strOrNull(json, lk("title"));
    r.coverTs = dblOrNull(json, lk("cover_ts"));
    r.trimStart = dblOrNull(json, lk("trim_start"));
    r.coverUrl = strOrNull(json, lk("cover_pick"));
    if (!r.coverUrl)
        r.coverUrl = strOrNull(json, lk("cover_url"));
    r.titles = strList(json.value(lk("titles")));
    return r;
}

bool ContentRefresh::done() const
{
    // The suggested titles do not count as a change. A cover time of 0 does, since only its
    // presence is tested, while a trim start of 0 cuts nothing and does not.
    return (title && !title->isEmpty()) || coverTs || (coverUrl && !coverUrl->isEmpty())
           || (trimStart && *trimStart > 0);
}

ContentQueueItem ContentQueueItem::fromJson(const QJsonObject &json)
{
    ContentQueueItem q;
    q.id = integer(json, lk("id"));
    q.slotDate = dayOf(json, lk("slot_date"));
    q.kind = str(json, lk("kind"), QStringLiteral("rest"));
    q.source = str(json, lk("source"), QStringLiteral("rotation"));
    q.state = str(json, lk("state"), QStringLiteral("planned"));
    q.eventRef = asMap(json.value(lk("event_ref")));
    q.refresh = ContentRefresh::fromJson(asMap(json.value(lk("refresh"))));
    q.reason = str(json, lk("reason"));
    return q;
}

QString ContentQueueItem::eventLabel() const
{
    // The event's own label wins. Otherwise cat name and kind are joined, with the kind left as
    // its raw key; when both are empty the result is too, and stripCells then puts in its general
    // wording.
    const QString label = str(eventRef, lk("label"));
    if (!label.isEmpty())
        return label;
    QStringList parts;
    for (const QString &part : {str(eventRef, lk("cat_name")), str(eventRef, lk("kind"))})
        if (!part.isEmpty())
            parts << part;
    return parts.join(u' ');
}

ContentAccount ContentAccount::fromJson(const QJsonObject &json)
{
    ContentAccount a;
    a.id = integer(json, lk("id"));
    a.platform = str(json, lk("platform"));
    a.nickname = str(json, lk("nickname"));
    a.isPrimary = flag(json, lk("is_primary"));
    a.tiering = ContentTiering::fromJson(asMap(json.value(lk("tiering"))));
    return a;
}

ContentEvent ContentEvent::fromJson(const QJsonObject &json)
{
    ContentEvent e;
    e.kind = str(json, lk("kind"));
    e.date = dayOf(json, lk("date"));
    e.catId = intOrNull(json, lk("cat_id"));
    e.catName = str(json, lk("cat_name"));
    e.label = str(json, lk("label"));
    e.note = str(json, lk("note"));
    e.reason = str(json, lk("reason"));
    return e;
}

ContentYesterday ContentYesterday::fromJson(const QJsonObject &json)
{
    ContentYesterday y;
    y.detected = flag(json, lk("detected"));
    y.likes = integer(json, lk("likes"));
    y.postedAt = strOrNull(json, lk("posted_at"));
    y.title = strOrNull(json, lk("title"));
    return y;
}

ContentLibraryItem ContentLibraryItem::fromJson(const QJsonObject &json)
{
    ContentLibraryItem i;
    i.id = integer(json, lk("id"));
    i.source = str(json, lk("source"), QStringLiteral("imported"));
    i.platform = str(json, lk("platform"));
    i.url = str(json, lk("url"));
    i.title = str(json, lk("title"));
    i.description = str(json, lk("description"));
    i.coverUrl = str(json, lk("cover_url"));
    i.durationS = dblOrNull(json, lk("duration_s"));
    i.publishedAt = strOrNull(json, lk("published_at"));
    // Kept as the raw map because isNote, collects and comments read from it on demand; likes has
    // a field of its own.
    i.stats = asMap(json.value(lk("stats")));
    i.likes = integer(json, lk("likes"));
    // An override that is present and not empty wins over "tier"; with neither, the item is
    // "unverified".
    i.tier = strOrNull(json, lk("tier_override")).value_or(str(json, lk("tier"), QStringLiteral("unverified")));
    i.timesPosted = integer(json, lk("times_posted"));
    i.lastPostedAt = strOrNull(json, lk("last_posted_at"));
    i.cooldownUntil = strOrNull(json, lk("cooldown_until"));
    i.catIds = intList(json.value(lk("cat_ids")));
    i.catNames = strList(json.value(lk("cat_names")));
    i.nextSlotId = intOrNull(json, lk("next_slot_id"));
    i.tags = strList(json.value(lk("tags")));
    i.assetUrl = strOrNull(json, lk("asset_url"));
    i.status = str(json, lk("status"), QStringLiteral("active"));
    i.createdAt = strOrNull(json, lk("created_at"));
    return i;
}

bool ContentLibraryItem::verified() const
{
    return tier == QLatin1String("S") || tier == QLatin1String("A") || tier == QLatin1String("B");
}

bool ContentLibraryItem::isNote() const
{
    const QJsonValue media = stats.value(lk("media"));
    return media.isObject() && json::textOrEmpty(media.toObject().value(lk("kind"))) == QLatin1String("image");
}

qint64 ContentLibraryItem::collects() const
{
    return integer(stats, lk("collect"));
}

qint64 ContentLibraryItem::comments() const
{
    return integer(stats, lk("comment"));
}

ContentLibrarySummary ContentLibrarySummary::fromJson(const QJsonObject &json)
{
    ContentLibrarySummary s;
    s.counts = gradeCounts(asMap(json.value(lk("counts"))), kGrades);
    s.median = intOrNull(json, lk("median"));
    s.thresholds = ContentTiering::fromJson(asMap(json.value(lk("thresholds"))));
    s.stockUntil = strOrNull(json, lk("stock_until"));
    s.mode = str(json, lk("mode"), QStringLiteral("cold"));
    s.ready = integer(json, lk("ready"));
    s.total = integer(json, lk("total"));
    s.history = integer(json, lk("history"));
    return s;
}

ContentLibraryPage ContentLibraryPage::fromJson(const QJsonObject &json)
{
    ContentLibraryPage p;
    for (const QJsonObject &m : asMapList(json.value(lk("items"))))
        p.items << ContentLibraryItem::fromJson(m);
    p.total = integer(json, lk("total"));
    p.summary = ContentLibrarySummary::fromJson(asMap(json.value(lk("summary"))));
    return p;
}

ContentToday ContentToday::fromJson(const QJsonObject &json)
{
    ContentToday t;
    t.date = str(json, lk("date"));
    t.queue = nonEmpty<ContentQueueItem>(json.value(lk("queue")));
    t.item = nonEmpty<ContentLibraryItem>(json.value(lk("item")));
    // Separate from the refresh inside the queue item; displayTitle reads this one.
    t.refresh = ContentRefresh::fromJson(asMap(json.value(lk("refresh"))));
    // Today's stock: the grade counts sit in "stock" itself, the mode at the top.
    const QJsonObject stock = asMap(json.value(lk("stock")));
    t.stock.counts = gradeCounts(stock, kGrades);
    t.stock.stockUntil = strOrNull(stock, lk("stock_until"));
    t.stock.ready = integer(stock, lk("ready"));
    t.stock.mode = str(json, lk("mode"), QStringLiteral("cold"));
    t.cadence = ContentCadence::fromJson(asMap(json.value(lk("cadence"))));
    t.yesterday = ContentYesterday::fromJson(asMap(json.value(lk("yesterday"))));
    t.account = nonEmpty<ContentAccount>(json.value(lk("account")));
    t.caption = str(json, lk("caption"));
    for (const QJsonObject &m : asMapList(json.value(lk("events"))))
        t.events << ContentEvent::fromJson(m);
    return t;
}

ContentQueueSlot ContentQueueSlot::fromJson(const QJsonObject &json)
{
    ContentQueueSlot s;
    const QJsonValue queue = json.value(lk("queue"));
    // Accepts two shapes: a map with the slot under "queue", or a flat map whose own keys are the
    // slot's fields. The item is read from the outer map in both.
    s.queue = ContentQueueItem::fromJson(queue.isObject() ? queue.toObject() : json);
    s.item = nonEmpty<ContentLibraryItem>(json.value(lk("item")));
    return s;
}

ContentQueuePage ContentQueuePage::fromJson(const QJsonObject &json)
{
    ContentQueuePage p;
    for (const QJsonObject &m : asMapList(json.value(lk("items"))))
        p.items << ContentQueueSlot::fromJson(m);
    return p;
}

ContentRefreshOptions ContentRefreshOptions::fromJson(const QJsonObject &json)
{
    ContentRefreshOptions o;
    o.titles = strList(json.value(lk("titles")));
    for (const QJsonObject &m : asMapList(json.value(lk("frames")))) {
        // A frame with no time is kept at 0, but one without an address is dropped below, since
        // there would be no picture to show.
        const ContentRefreshFrame f{dblOrNull(m, lk("ts")).value_or(0), str(m, lk("url"))};
        if (!f.url.isEmpty())
            o.frames << f;
    }
    o.duration = dblOrNull(json, lk("duration"));
    o.dropped = integer(json, lk("dropped"));
    for (const QString &image : strList(json.value(lk("images"))))
        if (image.startsWith(QLatin1String("http")))
            o.images << image;
    o.kind = str(json, lk("kind"));
    return o;
}

ContentAssetFetch ContentAssetFetch::fromJson(const QJsonObject &json)
{
    return {strOrNull(json, lk("asset_url"))};
}

ContentImportTask ContentImportTask::fromJson(const QJsonObject &json)
{
    ContentImportTask t;
    t.state = str(json, lk("state"), QStringLiteral("running"));
    t.fetched = integer(json, lk("fetched"));
    t.pages = integer(json, lk("pages"));
    t.error = strOrNull(json, lk("error"));
    const QJsonObject summary = asMap(json.value(lk("summary")));
    t.total = integer(summary, lk("total"));
    t.verified = gradeCounts(asMap(summary.value(lk("verified"))), kGrades.mid(0, 3));
    t.median = intOrNull(summary, lk("median"));
    return t;
}

ContentHandoff ContentHandoff::fromJson(const QJsonObject &json)
{
    const QJsonValue payload = json.value(lk("payload"));
    // The fields may sit in "payload" or at the top. p is whichever applies, and the reads below
    // use it, except for the second try at the queue id.
    const QJsonObject p = payload.isObject() ? payload.toObject() : json;
    ContentHandoff h;
    h.kind = str(p, lk("kind"), QStringLiteral("video"));
    h.assetUrl = str(p, lk("asset_url"));
    const QJsonValue media = p.value(lk("media"));
    for (const QJsonValue &e : media.toArray()) {
        const QString address = text::trim(json::textForm(e));
        // Entries without an http prefix, such as a relative path, are dropped; a "media" that is
        // no list gives none.
        if (address.startsWith(QLatin1String("http")))
            h.media << address;
    }
    // A hand-off with only an asset address still gets one medium. When the list has usable
    // entries the asset is not added, so it may be absent from media.
    if (h.media.isEmpty() && h.assetUrl.startsWith(QLatin1String("http")))
        h.media << h.assetUrl;
    h.title = str(p, lk("title"));
    h.description = str(p, lk("description"));
    h.tags = strList(p.value(lk("tags")));
    h.platform = str(p, lk("platform"), QStringLiteral("douyin"));
    h.coverUrl = strOrNull(p, lk("cover_url"));
    h.queueId = intOrNull(p, lk("queue_id"));
    // With a payload, the id may sit beside it instead of inside. If neither place has it, it
    // stays empty and handoffParams uses the slot's id.
    if (!h.queueId)
        h.queueId = intOrNull(json, lk("queue_id"));
    return h;
}
