/*
 * Reads the service's ticket answers leniently and prints byte counts for the views.
 * MediaTicketResult::fromJson builds the ticket and passes its array entries through
 * mediaticket::map to MediaTicketItem::fromJson. Values of a wrong type mostly turn into a default
 * here, except the texts read by jsonread::text, which throws on them.
 */
#include "shared/domain/media_wall/media_ticket.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <cmath>

namespace mediaticket {

bool flag(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    // Besides true, the number 1 counts as set; texts such as "true" or "1" do not.
    return v.isDouble() && v.toDouble() == 1.0;
}

qint64 integer(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = std::trunc(v.toDouble());
        // Converting a double outside the range of qint64 is undefined, so values beyond 9.2e18,
        // just under 2^63, give 0. Truncation goes toward zero: -3.9 gives -3.
        if (!std::isfinite(d) || std::abs(d) > 9.2e18)
            return 0;
        return qint64(d);
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    return 0;
}

QJsonObject map(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

} // namespace mediaticket

namespace {
QString textOr(const QJsonObject &m, const char *key, const QString &fallback = {})
{
    return jsonread::textFormOrNone(m.value(QLatin1String(key))).value_or(fallback);
}
} // namespace

MediaTicketItem MediaTicketItem::fromJson(const QJsonObject &json)
{
    MediaTicketItem i;
    i.key = textOr(json, "key");
    i.kind = textOr(json, "kind", QStringLiteral("photo"));
    i.url = textOr(json, "url");
    i.liveVideoUrl = jsonread::text(json, QStringLiteral("live_video_url"));
    i.bytes = mediaticket::integer(json.value(QLatin1String("bytes")));
    i.name = textOr(json, "name");
    const QJsonValue cat = json.value(QLatin1String("cat_id"));
    // Missing and null leave catId unset, while a value that cannot be read as a number sets it to
    // 0.
    if (!cat.isUndefined() && !cat.isNull())
        i.catId = mediaticket::integer(cat);
    return i;
}

QJsonObject MediaTicketItem::toJson() const
{
    QJsonObject o{{"key", key}, {"kind", kind}, {"url", url}, {"bytes", bytes}, {"name", name}};
    if (liveVideoUrl)
        o.insert(QStringLiteral("live_video_url"), *liveVideoUrl);
    if (catId)
        o.insert(QStringLiteral("cat_id"), *catId);
    return o;
}

MediaTicketResult MediaTicketResult::fromJson(const QJsonObject &json)
{
    MediaTicketResult r;
    r.ok = mediaticket::flag(json.value(QLatin1String("ok")));
    r.reason = jsonread::text(json, QStringLiteral("reason"));
    r.message = jsonread::text(json, QStringLiteral("message"));
    r.ticketId = mediaticket::integer(json.value(QLatin1String("ticket_id")));
    // Zero, negative and unreadable times leave expiresAt unset.
    if (const qint64 at = mediaticket::integer(json.value(QLatin1String("expires_at"))); at >= 1)
        r.expiresAt = at;
    r.quality = textOr(json, "quality", QStringLiteral("raw"));
    // A non-array reads as no items, and an entry that is not an object still yields an item, with
    // default fields.
    for (const QJsonValue &v : json.value(QLatin1String("items")).toArray())
        r.items.append(MediaTicketItem::fromJson(mediaticket::map(v)));
    for (const QJsonValue &v : json.value(QLatin1String("missing")).toArray())
        r.missing.append(jsonread::textFormOrNone(v).value_or(QStringLiteral("null")));
    return r;
}

QStringList TicketIssue::missing() const
{
    QStringList out;
    for (const MediaTicketResult &t : tickets)
        out += t.missing;
    return out;
}

QString formatMediaBytes(qint64 n)
{
    constexpr qint64 kib = 1024, mib = 1024 * 1024, gib = 1024 * 1024 * 1024;
    const auto scaled = [](double x) {
        if (x >= 10)
            return QString::number(std::llround(x));
        // Rounding can reach 10 here: 9.96 becomes "10.0" and, without its ".0", "10".
        QString s = QString::number(std::llround(x * 10) / 10.0, 'f', 1);
        if (s.endsWith(QStringLiteral(".0")))
            s.chop(2);
        return s;
    };
    if (n >= gib)
        return scaled(double(n) / double(gib)) + QStringLiteral(" GB");
    if (n < mib) {
        if (n < kib)
            return QString::number(n) + QStringLiteral(" B");
        // Kilobytes have no decimals: 1536 bytes are 1.5 and round up to "2 KB".
        return QString::number(std::llround(double(n) / double(kib))) + QStringLiteral(" KB");
    }
    return scaled(double(n) / double(mib)) + QStringLiteral(" MB");
}
