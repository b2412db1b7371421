/*
 * Decodes the JSON of a growth video draft into value types, from the top down.
 * GrowthDraft::fromJson walks the root object and hands nested objects and list elements to the
 * fromJson of their own type, so each level knows just its own keys. Values that may be missing
 * either stay as empty optionals or get a default through value_or. Nothing is kept between calls,
 * and templateByKey is the one lookup on the finished result.
 */
#include "shared/domain/growth/growth_draft.h"

#include "shared/core/json/json_value.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/growth/growth_values.h"

using namespace growthjson;

GrowthSlots GrowthSlots::fromJson(const QJsonObject &m)
{
    GrowthSlots s;
    s.day = _int(m.value(QStringLiteral("day")));
    s.dayText = textOf(m, QStringLiteral("day_text"));
    s.weightText = _str(m.value(QStringLiteral("weight_text")));
    s.deltaText = _str(m.value(QStringLiteral("delta_text")));
    s.dateText = _str(m.value(QStringLiteral("date_text")));
    s.chapter = _str(m.value(QStringLiteral("chapter")));
    s.english = _str(m.value(QStringLiteral("english")));
    s.curveIndex = _int(m.value(QStringLiteral("curve_index")));
    s.progressPos = _double(m.value(QStringLiteral("progress_pos")));
    s.progressLabel = _str(m.value(QStringLiteral("progress_label")));
    s.marker = _str(m.value(QStringLiteral("marker")));
    return s;
}

GrowthRecordRef GrowthRecordRef::fromJson(const QJsonObject &m)
{
    // The braces fill the members by position, so this order has to match the declaration: type,
    // title, note.
    return GrowthRecordRef{_str(m.value(QStringLiteral("type"))), _str(m.value(QStringLiteral("title"))),
                           _str(m.value(QStringLiteral("note")))};
}

GrowthSegInfo GrowthSegInfo::fromJson(const QJsonObject &m)
{
    GrowthSegInfo i;
    i.key = textOf(m, QStringLiteral("key"));
    i.kind = _str(m.value(QStringLiteral("kind"))).value_or(QStringLiteral("photo"));
    i.url = textOf(m, QStringLiteral("url"));
    // Falls back to the full picture, so url has to be read before this line.
    i.thumbUrl = _str(m.value(QStringLiteral("thumb_url"))).value_or(i.url);
    i.previewUrl = textOf(m, QStringLiteral("preview_url"));
    i.duration = _double(m.value(QStringLiteral("duration")));
    i.width = _int(m.value(QStringLiteral("width")));
    i.height = _int(m.value(QStringLiteral("height")));
    const std::optional<qint64> date = _int(m.value(QStringLiteral("date")));
    // Only a number from 1 up is decoded. Zero, a negative number or no number leaves the date
    // empty, which GrowthEditor treats as undated.
    if (date && *date >= 1)
        i.date = CalendarDate::decode(*date);
    i.dayNo = _int(m.value(QStringLiteral("day_no")));
    i.weightG = _int(m.value(QStringLiteral("weight_g")));
    i.milestone = _str(m.value(QStringLiteral("milestone")));
    i.milestoneLabel = _str(m.value(QStringLiteral("milestone_label")));
    const QJsonValue record = m.value(QStringLiteral("record"));
    // Leaving the optional empty keeps "no record" apart from a record whose own fields are all
    // empty.
    if (record.isObject())
        i.record = GrowthRecordRef::fromJson(record.toObject());
    i.inAlbum = trueOnly(m.value(QStringLiteral("in_album")));
    i.captionTruncated = trueOnly(m.value(QStringLiteral("caption_truncated")));
    i.slots = GrowthSlots::fromJson(_map(m.value(QStringLiteral("slots"))));
    return i;
}

GrowthCurve GrowthCurve::fromJson(const QJsonObject &m)
{
    GrowthCurve c;
    // A coordinate that cannot be read becomes 0 and the point stays in the curve: a point with
    // only x 0.5 is stored as (0.5, 0).
    for (const QJsonObject &p : listOf(m, QStringLiteral("points")))
        c.points.append({_double(p.value(QStringLiteral("x"))).value_or(0), _double(p.value(QStringLiteral("y"))).value_or(0)});
    c.range = textOf(m, QStringLiteral("range"));
    return c;
}

GrowthNode GrowthNode::fromJson(const QJsonObject &m)
{
    // Filled by position as well: label first, then pos.
    return GrowthNode{textOf(m, QStringLiteral("label")), _double(m.value(QStringLiteral("pos"))).value_or(0)};
}

GrowthAvailability GrowthAvailability::fromJson(const QJsonObject &m)
{
    GrowthAvailability a;
    a.birthday = trueOnly(m.value(QStringLiteral("birthday")));
    a.weights = _int(m.value(QStringLiteral("weights"))).value_or(0);
    a.milestones = _int(m.value(QStringLiteral("milestones"))).value_or(0);
    a.music = _int(m.value(QStringLiteral("music"))).value_or(0);
    return a;
}

GrowthTemplate GrowthTemplate::fromJson(const QJsonObject &m)
{
    GrowthTemplate t;
    const QJsonValue key = m.value(QStringLiteral("key"));
    // Only an absent key becomes "diary". A present one is converted to text, so it is not
    // replaced by the default for having another JSON type.
    t.key = json::isAbsent(key) ? QStringLiteral("diary") : json::textForm(key);
    t.pack = _str(m.value(QStringLiteral("pack"))).value_or(QStringLiteral("hud"));
    t.accent = _str(m.value(QStringLiteral("accent"))).value_or(QStringLiteral("gold"));
    // These fallbacks repeat the member initialisers of GrowthTemplate. value_or overwrites those,
    // so a changed default has to be changed in both places.
    t.photoDur = _double(m.value(QStringLiteral("photo_dur"))).value_or(2.5);
    t.videoDur = _double(m.value(QStringLiteral("video_dur"))).value_or(3.5);
    t.audio = _str(m.value(QStringLiteral("audio"))).value_or(QStringLiteral("sync"));
    return t;
}

GrowthDraft GrowthDraft::fromJson(const QJsonObject &m)
{
    GrowthDraft d;
    d.catName = textOf(_map(m.value(QStringLiteral("cat"))), QStringLiteral("name"));
    d.picked = _str(m.value(QStringLiteral("picked"))).value_or(QStringLiteral("auto"));
    d.config = GrowthConfig::fromJson(_map(m.value(QStringLiteral("config"))));
    for (const QJsonObject &s : listOf(m, QStringLiteral("segments")))
        d.segments.append(GrowthSegInfo::fromJson(s));
    d.missing = _strList(m.value(QStringLiteral("missing")));
    for (const QJsonObject &h : listOf(m, QStringLiteral("hooks")))
        d.hooks.append(GrowthHook::fromJson(h));
    const QJsonValue curve = m.value(QStringLiteral("curve"));
    // Without a curve object the optional stays empty, which differs from a curve that has no
    // points.
    if (curve.isObject())
        d.curve = GrowthCurve::fromJson(curve.toObject());
    for (const QJsonObject &n : listOf(m, QStringLiteral("progress_nodes")))
        d.progressNodes.append(GrowthNode::fromJson(n));
    const QJsonValue endCard = m.value(QStringLiteral("end_card"));
    // Both texts stay empty without an end_card object, and GrowthEditor::hasEndCard then reports
    // no end card.
    if (endCard.isObject()) {
        const QJsonObject e = endCard.toObject();
        d.endCardTitle = _str(e.value(QStringLiteral("title")));
        d.endCardSub = _str(e.value(QStringLiteral("sub")));
    }
    d.availability = GrowthAvailability::fromJson(_map(m.value(QStringLiteral("availability"))));
    const QJsonObject limits = _map(m.value(QStringLiteral("limits")));
    // Each limit falls back on its own: a limits object with just a max of 20 gives a range of 3
    // to 20.
    d.minSegments = _int(limits.value(QStringLiteral("min"))).value_or(3);
    d.maxSegments = _int(limits.value(QStringLiteral("max"))).value_or(30);
    const QJsonObject sample = _map(m.value(QStringLiteral("sample")));
    d.sampleUsed = _int(sample.value(QStringLiteral("used"))).value_or(0);
    d.sampleLimit = _int(sample.value(QStringLiteral("limit"))).value_or(10);
    for (const QJsonObject &mu : listOf(m, QStringLiteral("music")))
        d.music.append(GrowthMusic::fromJson(mu));
    for (const QJsonObject &t : listOf(m, QStringLiteral("templates")))
        d.templates.append(GrowthTemplate::fromJson(t));
    return d;
}

// Scans in list order and returns a copy, so the result stays valid when the draft is replaced
// later. An unknown key gives an empty optional, and callers need a fallback for it.
std::optional<GrowthTemplate> GrowthDraft::templateByKey(const QString &key) const
{
    for (const GrowthTemplate &t : templates) {
        if (t.key == key)
            return t;
    }
    return std::nullopt;
}
