/*
 * Derives the texts and states shown for shop campaigns from their loosely typed JSON records.
 * Times given as seconds, milliseconds or text are first brought to epoch milliseconds by
 * campaignMs, and the state, the state line and the litter text build on that. Materials are
 * decoded to a list of objects before the content line picks the wording for the campaign kind.
 * Dates are shown and days counted in Beijing time, and the functions keep no state apart from
 * constant tables and patterns, so the caller supplies the current time.
 */
#include "shared/domain/shop/campaigns.h"
#include "shared/domain/shop/order_helpers.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/core/utils/calendar_date.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace shop {

namespace {

// Eight hours, a fixed offset with no daylight saving.
constexpr qint64 kBeijingMs = 8 * 3600 * 1000;
constexpr qint64 kDayMs = 86'400'000;

// Shifts the instant by eight hours and labels it UTC, so that its date and time fields read as
// the Beijing clock. Use the result for those fields only: its own epoch value is eight hours off
// the real instant.
QDateTime bj(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms + kBeijingMs, Qt::UTC);
}

// Numbers the Beijing calendar days, so that subtracting two results counts midnights passed.
// 23:00 and 01:00 the next morning differ by 1, though only two hours apart.
qint64 bjDay(qint64 ms)
{
    const QDate d = bj(ms).date();
    return QDateTime(d, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() / kDayMs;
}

std::optional<qint64> fromNumber(double d)
{
    // The range is checked before the cast, because converting a double that does not fit into
    // qint64 is undefined.
    if (!std::isfinite(d) || d <= 0 || d > 9e18)
        return std::nullopt;
    const qint64 whole = qint64(std::trunc(d));
    // A fraction such as 0.5 passes the first check but is cut to 0, which is no time either.
    if (whole <= 0)
        return std::nullopt;
    // Values below 100,000,000,000 are taken as seconds: 1,700,000,000 becomes 1,700,000,000,000,
    // while that larger number is kept as it is. As seconds the limit lies beyond the year 5000;
    // as milliseconds it falls in 1973, so earlier millisecond values would be misread.
    return whole < 100'000'000'000LL ? whole * 1000 : whole;
}

// A whole number from its text ("5", not "5.5"); 0 when it is not one.
qint64 wholeOfText(const QJsonValue &v)
{
    // Going through text lets the number 5 and the text "5" give the same result.
    bool ok = false;
    const qint64 n = text::trim(json::isAbsent(v) ? QString() : json::textForm(v)).toLongLong(&ok);
    return ok ? n : 0;
}

// True for a JSON false alone. Missing, null and 0 do not count, so a queue is open unless it is
// explicitly closed.
bool isFalse(const QJsonValue &v)
{
    return v.isBool() && !v.toBool();
}

} // namespace

QString campaignStateLabel(CampaignState state)
{
    switch (state) {
    case CampaignState::live: return QStringLiteral("进行中");
    case CampaignState::scheduled: return QStringLiteral("未开始");
    case CampaignState::off: return QStringLiteral("已下架");
    case CampaignState::ended: return QStringLiteral("已结束");
    }
    return {};
}

QString campaignTypeName(const QString &kind)
{
    if (kind == u"cat_special_offer")
        return QStringLiteral("特价与角标");
    if (kind == u"popup_ad")
        return QStringLiteral("首页弹窗");
    if (kind == u"litter_preview")
        return QStringLiteral("新窝预告");
    return QStringLiteral("活动");
}

std::optional<qint64> campaignMs(const QJsonValue &v)
{
    if (v.isDouble())
        return fromNumber(v.toDouble());
    if (!v.isString())
        return std::nullopt;
    const QString t = text::trim(v.toString());
    if (t.isEmpty())
        return std::nullopt;
    bool whole = false;
    // Text made of digits follows the same seconds-or-milliseconds rule as a number. Text such as
    // "2024-05-01" is not a whole number and goes on to the date parser.
    const qint64 n = t.toLongLong(&whole);
    if (whole)
        return fromNumber(double(n));
    return CalendarDate::serviceMs(t);
}

QString bjDateTime(qint64 ms)
{
    return bj(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString bjMonthDay(qint64 ms)
{
    const QDate d = bj(ms).date();
    return QString::number(d.month()) + u'月' + QString::number(d.day()) + u'日';
}

CampaignState campaignStateOf(const QJsonObject &c, qint64 nowMs)
{
    // The end is tested first, so a campaign past its end is ended even when it is switched off.
    // The comparison is strict: at the exact end moment it is not ended yet. Without a readable
    // end it does not end by time.
    const std::optional<qint64> end = campaignMs(c.value(QStringLiteral("end_time")));
    if (end && *end < nowMs)
        return CampaignState::ended;
    const QJsonValue active = c.value(QStringLiteral("is_active"));
    // The switch may come as a boolean or as the number 1; the text "1" counts as off.
    const bool on = (active.isBool() && active.toBool()) || (active.isDouble() && active.toDouble() == 1);
    if (!on)
        return CampaignState::off;
    const std::optional<qint64> start = campaignMs(c.value(QStringLiteral("start_time")));
    // The start moment itself is already live, and a campaign without a readable start is live as
    // soon as it is on.
    if (!start || nowMs >= *start)
        return CampaignState::live;
    return CampaignState::scheduled;
}

QString campaignStateLine(const QJsonObject &c, qint64 nowMs)
{
    const std::optional<qint64> start = campaignMs(c.value(QStringLiteral("start_time")));
    const std::optional<qint64> end = campaignMs(c.value(QStringLiteral("end_time")));
    const QString endText = end ? bjMonthDay(*end) : QString();
    switch (campaignStateOf(c, nowMs)) {
    case CampaignState::ended:
        return end ? endText + QStringLiteral("结束") : QStringLiteral("已结束");
    case CampaignState::off:
        return end ? QStringLiteral("原定到 ") + endText : QStringLiteral("已下架");
    case CampaignState::scheduled:
        // With both times this reads like "5月1日开始 · 到 5月7日"; a missing end leaves just the first
        // part.
        return joinNonEmpty({start ? bjMonthDay(*start) + QStringLiteral("开始") : QString(),
                       end ? QStringLiteral("到 ") + endText : QString()},
                      QStringLiteral(" · "));
    case CampaignState::live: {
        QString head = QStringLiteral("进行中");
        if (end) {
            // Counts calendar days, not spans of 24 hours, so an end at 01:00 tomorrow still shows
            // one day left at 23:00 today. A live campaign has not passed its end, so 0 is the
            // lowest result and means it ends today.
            const qint64 days = bjDay(*end) - bjDay(nowMs);
            head = days > 0 ? QStringLiteral("还剩 ") + QString::number(days) + QStringLiteral(" 天") : QStringLiteral("今天结束");
        }
        const QString range = joinNonEmpty({start ? bjMonthDay(*start) : QString(), endText}, QStringLiteral(" – "));
        return range.isEmpty() ? head : head + QStringLiteral(" · ") + range;
    }
    }
    return {};
}

QList<QJsonObject> campaignMaterials(const QJsonValue &v)
{
    QJsonValue list = v;
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.isEmpty())
            return {};
        // No error check is needed: a failed parse gives a null document, which is not an array
        // and so ends as an empty list.
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
        list = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
    }
    return json::mapElements(list);
}

// Zero counts are kept in the pairs; campaignStatsLine is the one that leaves them out. An unknown
// kind or a value that is not an object gives no pairs.
QList<std::pair<QString, qint64>> campaignStatsPairs(const QString &kind, const QJsonValue &value)
{
    if (!value.isObject())
        return {};
    const QJsonObject stats = value.toObject();
    const auto n = [&stats](const char *key) { return mapInt(stats, QString::fromLatin1(key)); };
    if (kind == u"popup_ad")
        return {{QStringLiteral("弹出"), n("popup_view")}, {QStringLiteral("点击"), n("popup_click")}};
    if (kind == u"cat_special_offer")
        return {{QStringLiteral("详情浏览"), n("offer_view")}};
    if (kind == u"litter_preview")
        return {{QStringLiteral("首页看到"), n("litter_view")}, {QStringLiteral("排队"), n("queue_apply")}};
    return {};
}

std::optional<QString> campaignStatsLine(const QString &kind, const QJsonValue &stats)
{
    QStringList parts;
    for (const auto &[label, count] : campaignStatsPairs(kind, stats))
        if (count > 0)
            parts << label + u' ' + QString::number(count);
    // Nothing is returned when no count is above zero, so the caller can tell this from a line. A
    // popup with 12 views and no clicks gives "弹出 12".
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QString campaignContentLine(const QString &kind, const QList<QJsonObject> &materials)
{
    if (materials.isEmpty())
        return {};
    // Safe to refer to because the empty list has returned above. Popups and litter previews are
    // described by this first material alone.
    const QJsonObject &first = materials.first();
    if (kind == u"cat_special_offer") {
        QStringList names;
        // At most three names are listed, but the number after them counts all materials: five
        // named cats give three names and " 等 5 只". When none of the first three has a name, only
        // the count is shown.
        for (int i = 0; i < qMin<qsizetype>(3, materials.size()); ++i)
            names << mapStr(materials.at(i), QStringLiteral("cat_name"));
        const QString head = joinNonEmpty(names, QStringLiteral("、"));
        if (head.isEmpty())
            return QString::number(materials.size()) + QStringLiteral(" 只");
        return materials.size() > 3 ? head + QStringLiteral(" 等 ") + QString::number(materials.size()) + QStringLiteral(" 只")
                                    : head;
    }
    if (kind == u"popup_ad") {
        const QString jump = popupJumpText(first);
        // Recognises "no jump" by the very text popupJumpText returns, so the two wordings must be
        // changed together.
        return popupFrequencyText(first.value(QStringLiteral("frequency"))) + QStringLiteral(" · ")
            + (jump == u"不跳转" ? QStringLiteral("点击不跳转") : QString(QStringLiteral("点击跳到") + jump));
    }
    if (kind == u"litter_preview")
        return queueText(first);
    return {};
}

qint64 queueLimit(const QJsonObject &material)
{
    return wholeOfText(material.value(QStringLiteral("queue_limit")));
}

QString queueText(const QJsonObject &material)
{
    if (isFalse(material.value(QStringLiteral("open_queue"))))
        return QStringLiteral("不开放排队");
    const qint64 limit = queueLimit(material);
    // A limit below 1, which includes a missing or unreadable one, means no cap. queueState
    // decides by the same rules in other words, so a change to one belongs in both.
    return limit < 1 ? QStringLiteral("开放排队") : QString(QStringLiteral("开放排队 · 最多 ") + QString::number(limit) + QStringLiteral(" 人"));
}

QString queueState(const QJsonObject &material)
{
    if (isFalse(material.value(QStringLiteral("open_queue"))))
        return QStringLiteral("不开放");
    const qint64 limit = queueLimit(material);
    return limit < 1 ? QStringLiteral("开放 · 不限人数") : QString(QStringLiteral("开放 · 最多 ") + QString::number(limit) + QStringLiteral(" 人"));
}

QString popupJumpText(const QJsonObject &material)
{
    static const QHash<QString, QString> kinds{{QStringLiteral("cat"), QStringLiteral("宠物详情")},
                                               {QStringLiteral("category"), QStringLiteral("宠物分类")},
                                               {QStringLiteral("article"), QStringLiteral("文章")},
                                               {QStringLiteral("wechat"), QStringLiteral("公众号文章")},
                                               {QStringLiteral("function"), QStringLiteral("功能页面")},
                                               {QStringLiteral("goods"), QStringLiteral("商品")},
                                               {QStringLiteral("special"), QStringLiteral("特价列表")}};
    // A missing link type and one without an entry both read as "不跳转".
    return kinds.value(mapStr(material, QStringLiteral("linkType"), QStringLiteral("none")), QStringLiteral("不跳转"));
}

QString popupFrequencyText(const QJsonValue &frequency)
{
    // Missing, unreadable and unlisted values all end in the last wording, a popup at each
    // opening.
    const qint64 n = json::isAbsent(frequency) ? 0 : wholeOfText(frequency);
    if (n == 1)
        return QStringLiteral("每天一次");
    if (n == 2)
        return QStringLiteral("只弹一次");
    return QStringLiteral("每次打开小程序");
}

QString popupLinkDetail(const QJsonObject &material)
{
    const QString link = text::trim(mapStr(material, QStringLiteral("link")));
    if (link.isEmpty())
        return {};
    const QString type = mapStr(material, QStringLiteral("linkType"));
    if (type == u"cat" || type == u"article" || type == u"goods") {
        // The name must follow ? or &, so "?id=42" gives "ID 42" but "?catid=42" does not match.
        // Without a match the whole link is shown.
        static const QRegularExpression id(QStringLiteral("[?&]id=([0-9]+)"));
        const QRegularExpressionMatch m = id.match(link);
        return m.hasMatch() ? QString(QStringLiteral("ID ") + m.captured(1)) : link;
    }
    if (type == u"wechat") {
        static const QRegularExpression url(QStringLiteral("[?&]url=([^&]+)"));
        const QRegularExpressionMatch m = url.match(link);
        // The captured value stops at the next & and is shown decoded, or as captured when
        // decoding yields nothing.
        return m.hasMatch() ? storefront::percentDecoded(m.captured(1)).value_or(m.captured(1)) : link;
    }
    if (type == u"function") {
        QString path = link;
        // Removes every leading slash and then puts one back, so "pages/a" and "//pages/a" both
        // show as "/pages/a".
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        return u'/' + path;
    }
    if (type == u"special" || type == u"none")
        return {};
    return link;
}

std::optional<QString> campaignDiscountLabel(const QString &special, const QString &regular)
{
    bool okS = false, okR = false;
    const double s = text::trim(special).toDouble(&okS);
    const double r = text::trim(regular).toDouble(&okR);
    // A regular price of zero or less is refused before it is used as the divisor.
    if (!okS || !okR || !std::isfinite(s) || !std::isfinite(r) || r <= 0)
        return std::nullopt;
    const double ratio = s / r;
    // Only a real reduction gets a label; a free item or a special price at or above the regular
    // one gets none.
    if (!(ratio > 0 && ratio < 1))
        return std::nullopt;
    // The label counts tenths of the regular price: 68 of 80 is 0.85 and gives "8.5 折", while 80
    // of 100 gives "8.0", shortened to "8 折".
    QString t = QString::number(ratio * 10, 'f', 1);
    if (t.endsWith(QStringLiteral(".0")))
        t.chop(2);
    return t + QStringLiteral(" 折");
}

QString litterWhen(const QJsonObject &plan)
{
    const qint64 status = mapInt(plan, QStringLiteral("status"));
    const std::optional<qint64> born = campaignMs(plan.value(QStringLiteral("actual_production_date")));
    // A birth needs both the status and a readable date. If either is missing, the text falls back
    // to the expected date.
    if (status >= 2 && born) {
        QString out = bjMonthDay(*born) + QStringLiteral("出生");
        const qint64 count = mapInt(plan, QStringLiteral("production_count"));
        if (count >= 1)
            out += QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" 只");
        return out;
    }
    const qint64 due = cat_display::dueMs(plan);
    // Without an expected date only status 0 has something to say; other states give an empty
    // text.
    if (due < 1)
        return status == 0 ? QStringLiteral("还没配种") : QString();
    const QDate d = bj(due).date();
    // Splits the month after the 10th and the 20th, so a date of May 14 gives "预计 5月中旬出生".
    const QString period = d.day() <= 10 ? QStringLiteral("上旬") : d.day() <= 20 ? QStringLiteral("中旬") : QStringLiteral("下旬");
    return QStringLiteral("预计 ") + QString::number(d.month()) + u'月' + period + QStringLiteral("出生");
}

} // namespace shop
