/*
 * Computes the content calendar's month arithmetic and composes its texts from loosely typed item
 * and reply fields. Months are numbered from 1 to 12 throughout, and `shiftMonth` is what brings a
 * step back into that range before a key is made. Field values become text through `fieldText`,
 * with `calText` in front where a null must stay visible. Nothing is kept between calls.
 */
#include "shared/domain/content/planning/calendar_rules.h"

#include <QJsonArray>

#include <cmath>

namespace calendar {

namespace {

// An explicit null reads "null", while a missing field is undefined and comes out empty.
QString calText(const QJsonValue &v)
{
    return v.isNull() ? QStringLiteral("null") : fieldText(v);
}

} // namespace

QString fieldText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The bound keeps the cast to an integer exact: 3.0 gives "3" and 2.5 stays "2.5". Larger
        // or fractional numbers take Qt's default six significant digits.
        return std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// The zero padding makes keys of four-digit years sort as text in date order.
QString dateKey(int year, int month, int day)
{
    return QString::number(year) + u'-' + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + u'-'
           + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
}

std::pair<QString, QString> monthRange(int year, int month)
{
    // Qt supplies the month's length, leap years included: February 2024 ends on "2024-02-29".
    const QDate first(year, month, 1);
    return {dateKey(year, month, 1), dateKey(year, month, first.daysInMonth())};
}

int leadingCells(int year, int month)
{
    // Qt numbers Monday 1 and Sunday 7. 1 March 2025 is a Saturday, 6, so five cells stay empty.
    return QDate(year, month, 1).dayOfWeek() - 1;
}

std::pair<int, int> shiftMonth(int year, int month, int delta)
{
    // Loops rather than a single correction allow steps of several years: November 2025 plus 14 is
    // 25, then 13, then 1, giving January 2027.
    int m = month + delta;
    while (m < 1) {
        m += 12;
        --year;
    }
    while (m > 12) {
        m -= 12;
        ++year;
    }
    return {year, m};
}

QString monthKey(int year, int month)
{
    return QString::number(year) + u'-' + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString prevMonthKey(int year, int month)
{
    const auto [y, m] = shiftMonth(year, month, -1);
    return monthKey(y, m);
}

QStringList dotSources(const QList<QJsonObject> &dayItems)
{
    QStringList out;
    for (const QJsonObject &item : dayItems) {
        // An item without a status isn't skipped and takes one of the three places, even if its
        // source is empty.
        if (item.value(QStringLiteral("status")).toString() == u"skipped")
            continue;
        out << calText(item.value(QStringLiteral("source")));
        if (out.size() == 3)
            break;
    }
    return out;
}

QString archetypeLabel(const QString &archetype)
{
    if (archetype == u"owner_ip")
        return QStringLiteral("主理人 IP 号");
    if (archetype == u"breed_expert")
        return QStringLiteral("品种垂类号");
    if (archetype == u"litter_serial")
        return QStringLiteral("成长连载号");
    if (archetype == u"fun")
        return QStringLiteral("泛萌宠娱乐号");
    return archetype;
}

QString generatedToast(const QJsonObject &reply)
{
    QStringList adjustments;
    for (const QJsonValue &v : reply.value(QStringLiteral("adjustments")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject a = v.toObject();
        QString s = calText(a.value(QStringLiteral("label")));
        const QJsonValue delta = a.value(QStringLiteral("delta"));
        if (!delta.isUndefined() && !delta.isNull()) {
            // Only positive numbers need a sign added, as negative ones bring their own: 2 shows
            // as "+2", -1 as "-1". A text delta is appended unchanged.
            if (delta.isDouble() && delta.toDouble() > 0)
                s += u'+';
            s += calText(delta);
        }
        adjustments << s;
    }
    const QString inserted = calText(reply.value(QStringLiteral("inserted")));
    // With adjustments the toast lists them; otherwise it reports the count of breeding events
    // instead.
    if (!adjustments.isEmpty())
        return QStringLiteral("已编排 ") + inserted + QStringLiteral(" 条 · 据上月表现微调:") + adjustments.join(QStringLiteral("、"));
    return QStringLiteral("已编排 ") + inserted + QStringLiteral(" 条(繁育事件 ") + calText(reply.value(QStringLiteral("events")))
           + QStringLiteral(" 条,保留手动/已转条目)");
}

} // namespace calendar
