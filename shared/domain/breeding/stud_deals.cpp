/*
 * Turns loosely typed deal objects into row texts, totals and offered actions, and typed form text
 * into request bodies. Reading is lenient, so a missing name or fee falls back to a default;
 * writing runs numbers through the strict wholeNumber and decimal parsers, and a body whose
 * required input does not parse comes back as nullopt. The numeric status drives studStatus,
 * StudFigures::of and studActions alike, so a new status code has to be placed in all three. No
 * state is kept between calls beyond the compiled patterns.
 */
#include "shared/domain/breeding/stud_deals.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/money_fen.h"
#include "shared/domain/cat/breeding_age.h"
#include "shared/domain/cat/cat_money.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace {

std::optional<qint64> wholeNumber(const QString &text)
{
    // The pattern admits a minus but no plus, so " 12 " gives 12 and "+12" gives nothing. What is
    // left for toLongLong to refuse is overflow: twenty digits match here and then clear `ok`.
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    return ok ? std::optional(n) : std::nullopt;
}

std::optional<double> decimal(const QString &text)
{
    // Accepts "5.", ".5" and "+5"; refuses a lone ".", exponents such as "1e3" and grouped digits
    // such as "1,000". A digit run too long for a double is dropped by the `ok` and isfinite
    // checks below.
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional(d) : std::nullopt;
}

} // namespace

StudStatus studStatus(qint64 status)
{
    switch (status) {
    // 0 and 1 share one label here, and StudFigures::of counts both as waiting.
    case 0:
    case 1:
        return {QStringLiteral("待配种"), StudTone::neutral};
    case 2:
        return {QStringLiteral("已配种"), StudTone::neutral};
    case 3:
        return {QStringLiteral("已怀孕"), StudTone::neutral};
    case 4:
        return {QStringLiteral("已生产"), StudTone::emerald};
    case 5:
        return {QStringLiteral("失败"), StudTone::rose};
    case 9:
        return {QStringLiteral("已取消"), StudTone::zinc500};
    default:
        return {QStringLiteral("—"), StudTone::zinc400};
    }
}

QString studPair(const QJsonObject &d)
{
    QString dam = mapStr(d, QStringLiteral("dam_cat_name"));
    // The placeholder is passed only to the second lookup; given to the first, it would hide
    // external_dam_name.
    if (dam.isEmpty())
        dam = mapStr(d, QStringLiteral("external_dam_name"), QStringLiteral("待定"));
    return mapStr(d, QStringLiteral("stud_cat_name"), QStringLiteral("种公")) + QStringLiteral(" × ") + dam;
}

QString studSubtitle(const QJsonObject &d)
{
    QStringList parts;
    // A deal without the key counts as type 1, the same default studCreateBody sends. Values other
    // than 2 and 3 also read as a cash deal.
    const qint64 type = d.contains(QStringLiteral("transaction_type")) ? mapInt(d, QStringLiteral("transaction_type")) : 1;
    parts << (type == 2 ? QStringLiteral("分窝") : type == 3 ? QStringLiteral("免费/置换") : QStringLiteral("现金交易"));
    if (mapStr(d, QStringLiteral("link_status")) == u"linked") {
        const QString who = mapStr(d, QStringLiteral("counterpart_mewstead_name"));
        parts << (who.isEmpty() ? QStringLiteral("已关联") : QString(QStringLiteral("已关联 · ") + who));
    } else {
        const QString client = mapStr(d, QStringLiteral("external_client_name"));
        if (!client.isEmpty())
            parts << client;
    }
    parts << mapDate(d, QStringLiteral("created_at"));
    return parts.join(QStringLiteral(" · "));
}

double studPrice(const QJsonObject &d)
{
    // The fee may arrive as a JSON number or as text. For other kinds toString() is empty, which
    // decimal refuses, so they read as 0. A negative fee passes through; studPriceText hides it.
    const QJsonValue v = d.value(QStringLiteral("price"));
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? v.toDouble() : 0;
    return decimal(v.toString()).value_or(0);
}

QString studPriceText(const QJsonObject &d)
{
    const double p = studPrice(d);
    if (!(p > 0))
        return {};
    return cat_money::yuan(QString::number(p, 'f', 2));
}

StudFigures StudFigures::of(const QList<QJsonObject> &deals)
{
    StudFigures f;
    double income = 0;
    // Only the first 50 deals enter the figures. The groups below overlap: statuses 1, 3 and 4
    // with fees 100, 200 and 300 give active 2, waiting 1, pregnant 1 and an income of 500, as the
    // fee counts from status 2 to 4.
    for (qsizetype i = 0; i < deals.size() && i < 50; ++i) {
        const QJsonObject &d = deals.at(i);
        const qint64 s = mapInt(d, QStringLiteral("status"));
        if (s >= 0 && s <= 3)
            ++f.active;
        if (s == 0 || s == 1)
            ++f.waiting;
        if (s == 3)
            ++f.pregnant;
        if (s >= 2 && s <= 4)
            income += studPrice(d);
    }
    // Rounded to whole yuan after summing: two fees of 99.40 make 198.80 and show as 199, where
    // rounding each first would give 198.
    f.income = cat_money::yuan(QString::number(income, 'f', 0));
    return f;
}

QStringList studActions(const QJsonObject &d, bool readOnly)
{
    if (readOnly)
        return {};
    const qint64 s = mapInt(d, QStringLiteral("status"));
    QStringList out;
    // The order of these checks is the order of the pills. An unlinked deal in status 2 gets 录入配种,
    // 确认怀孕, 标记失败, 取消借配 and 删除; in status 4, 5 or 9 it keeps only 删除, which depends on the link and
    // not on the status.
    if (s >= 0 && s <= 2)
        out << QStringLiteral("录入配种");
    if (s == 2)
        out << QStringLiteral("确认怀孕");
    if (s == 3)
        out << QStringLiteral("确认生产");
    if (s == 2 || s == 3)
        out << QStringLiteral("标记失败");
    if (s >= 0 && s <= 3)
        out << QStringLiteral("取消借配");
    if (mapStr(d, QStringLiteral("link_status")) != u"linked")
        out << QStringLiteral("删除");
    return out;
}

std::optional<int> studParseHhmm(const QString &text)
{
    // The separator is optional, so the hour group gives a digit back when needed: "930" matches
    // as 9 and 30 and returns 570. "8:5" fails because minutes need two digits, and "24:00" passes
    // the pattern but fails the range check.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,2})[:.点]?([0-9]{2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return std::nullopt;
    return h * 60 + min;
}

std::optional<QJsonObject> studMatingBody(qint64 day, const QString &time, const QString &duration, const QString &notes)
{
    const std::optional<int> minutes = studParseHhmm(time);
    if (!minutes)
        return std::nullopt;
    // The day comes in milliseconds and is brought to seconds before the time is added: 20:30 is
    // 1230 minutes, so 73800 is added.
    QJsonObject body{{QStringLiteral("mating_date"), CalendarDate::normalize(day) / 1000 + qint64(*minutes) * 60}};
    // Unlike the time, an unreadable or non-positive duration does not refuse the request; the key
    // is left out.
    if (const std::optional<qint64> d = wholeNumber(duration); d && *d > 0)
        body.insert(QStringLiteral("mating_duration"), *d);
    const QString n = notes.trimmed();
    if (!n.isEmpty())
        body.insert(QStringLiteral("notes"), n);
    return body;
}

QJsonObject studPregnancyBody(qint64 day)
{
    return QJsonObject{{QStringLiteral("confirmed_at"), CalendarDate::normalize(day) / 1000}};
}

std::optional<QJsonObject> studDeliveryBody(qint64 day, const QString &count)
{
    const std::optional<qint64> n = wholeNumber(count);
    if (!n || *n < 0)
        return std::nullopt;
    // The one typed count goes out both as born and as alive. Zero is allowed and is sent.
    return QJsonObject{{QStringLiteral("actual_delivery_date"), CalendarDate::normalize(day) / 1000},
                       {QStringLiteral("offspring_count"), *n},
                       {QStringLiteral("offspring_alive"), *n}};
}

QJsonObject studStatusBody(qint64 status)
{
    return QJsonObject{{QStringLiteral("status"), status}};
}

std::optional<QByteArray> studCreateBody(const StudCreateForm &f)
{
    const std::optional<qint64> stud = wholeNumber(f.studCatId);
    if (!stud)
        return std::nullopt;
    // An unreadable type falls back to 1. A fee that does not parse or is not above 0 is left out
    // of the body rather than refused.
    ojson::Map body{{QStringLiteral("stud_cat_id"), ojson::Value(*stud)},
                    {QStringLiteral("transaction_type"), ojson::Value(wholeNumber(f.type).value_or(1))}};
    // Fees are reals on the wire, always with a fraction: 300 goes out as 300.0.
    for (const auto &[key, text] : {std::pair{QStringLiteral("price"), f.price}, std::pair{QStringLiteral("deposit"), f.deposit}})
        if (const std::optional<double> v = decimal(text); v && *v > 0)
            body.insert(key, ojson::Value(*v));
    const std::pair<QString, QString> copied[] = {{QStringLiteral("external_client_name"), f.clientName},
                                                  {QStringLiteral("external_client_contact"), f.clientContact},
                                                  {QStringLiteral("external_dam_name"), f.damName},
                                                  {QStringLiteral("memo"), f.memo}};
    for (const auto &[key, text] : copied)
        if (!text.trimmed().isEmpty())
            body.insert(key, ojson::Value(text.trimmed()));
    return ojson::write(ojson::Value(body));
}

std::optional<QString> studFeeRefusal(const StudCreateForm &f)
{
    // The fee is checked before the deposit, so when both are refused only the 借配费 message comes
    // back.
    for (const auto &[name, text] : {std::pair{QStringLiteral("借配费"), f.price}, std::pair{QStringLiteral("定金"), f.deposit}})
        if (const std::optional<QString> why = MoneyFen::refusal(text))
            return name + *why;
    return std::nullopt;
}

QList<std::pair<QString, QString>> studChoices(const QList<QJsonObject> &cats, const QDate &today)
{
    QList<std::pair<QString, QString>> out;
    for (const QJsonObject &c : cats)
        if (mapInt(c, QStringLiteral("sex")) == 1 && breeding_age::breedable(c, today))
            out.append({QString::number(mapInt(c, QStringLiteral("id"))), mapStr(c, QStringLiteral("name"), QStringLiteral("种公"))});
    return out;
}
