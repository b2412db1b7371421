/*
 * Derives the texts, kinds and tabs of the customer views from one loosely read JSON object,
 * keeping no changing state between calls. isParent and hasInteraction are the two base tests: the
 * kind, the tab rules, the detail's tabs and the empty figures card build on them, so a change to
 * either moves several views at once. Days are relative to a `now` that the caller passes in. The
 * input functions near the end turn typed text into a value to send, or into nothing when it is
 * refused.
 */
#include "shared/domain/customers/customer_record.h"

#include "shared/core/utils/calendar_date.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/core/utils/iso_time.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/care/storefront_stats.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QJsonArray>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace customers {

namespace {
// The true minus sign, shared by yuan and pointsAmount so that negative money and outgoing points
// look alike. Code that compares these texts must not expect an ASCII hyphen.
const QString kMinus = QStringLiteral("\u2212");
} // namespace

QString userName(const QJsonObject &customer)
{
    for (const char *key : {"user_name", "nickname", "phone"}) {
        const QString s = mapStr(customer, QString::fromLatin1(key));
        if (!s.isEmpty())
            return s;
    }
    return QStringLiteral("客户");
}

QList<QJsonObject> userCats(const QJsonObject &customer)
{
    return json::mapElements(customer.value(QStringLiteral("cats")));
}

QList<QJsonObject> parentsOfPet(const QList<QJsonObject> &customers, qint64 catId)
{
    QList<QJsonObject> out;
    // A pet without an id reads as 0, so a cat id of 0 would otherwise match customers who have no
    // such cat.
    if (catId < 1)
        return out;
    for (const QJsonObject &c : customers) {
        const QList<QJsonObject> pets = userCats(c);
        // any_of stops at the first match, so a customer who lists the cat twice is still added
        // once.
        if (std::any_of(pets.begin(), pets.end(), [catId](const QJsonObject &p) { return mapInt(p, QStringLiteral("id")) == catId; }))
            out << c;
    }
    return out;
}

bool isParent(const QJsonObject &customer)
{
    return !userCats(customer).isEmpty() || customerTagsOf(customer).contains(QStringLiteral("parent"));
}

QString levelLabel(qint64 level)
{
    switch (level) {
    case 0:
        return QStringLiteral("普通");
    case 1:
        return QStringLiteral("金卡");
    case 2:
    case 3:
        return QStringLiteral("黑钻");
    default:
        return QStringLiteral("会员");
    }
}

CustomerKind custKind(const QJsonObject &customer)
{
    // The order of the tests decides the kind. Having a pet or the parent tag wins over the card:
    // level 1 with a cat is a parent, level 1 without one is a member labelled "金卡". Level 0 is a
    // lead after any interaction, otherwise a visitor.
    if (isParent(customer))
        return {QStringLiteral("parent"), QStringLiteral("家长"), KindTone::gold};
    const qint64 level = mapInt(customer, QStringLiteral("member_level"));
    if (level < 1) {
        if (hasInteraction(customer))
            return {QStringLiteral("lead"), QStringLiteral("线索"), KindTone::emerald};
        return {QStringLiteral("visitor"), QStringLiteral("访客"), KindTone::faint};
    }
    return {QStringLiteral("member"), levelLabel(level), KindTone::primary};
}

QStringList extraTags(const QJsonObject &customer)
{
    QStringList out;
    for (const QString &tag : customerTagsOf(customer))
        if (tag != u"parent")
            out << customerTagLabel(tag);
    return out;
}

QString groupLabel(const QString &kindKey)
{
    if (kindKey == u"parent")
        return QStringLiteral("家长");
    if (kindKey == u"member")
        return QStringLiteral("会员");
    if (kindKey == u"lead")
        return QStringLiteral("潜在客户");
    if (kindKey == u"visitor")
        return QStringLiteral("访客");
    return kindKey;
}

const QStringList &groupOrder()
{
    static const QStringList order{QStringLiteral("parent"), QStringLiteral("member"), QStringLiteral("lead"),
                                   QStringLiteral("visitor")};
    return order;
}

QList<std::pair<QString, QString>> filterTabs(bool tagsSupported)
{
    QList<std::pair<QString, QString>> tabs{{QString(), QStringLiteral("全部")},
                                            {QStringLiteral("parent"), QStringLiteral("家长")}};
    if (tagsSupported)
        tabs << std::pair{QStringLiteral("goods_buyer"), QStringLiteral("买过用品")}
             << std::pair{QStringLiteral("stored_value"), QStringLiteral("储值客户")};
    tabs << std::pair{QStringLiteral("potential"), QStringLiteral("潜在客户")}
         << std::pair{QStringLiteral("gold"), QStringLiteral("金卡")}
         << std::pair{QStringLiteral("black"), QStringLiteral("黑钻")};
    return tabs;
}

QJsonObject serverFilter(const QString &key)
{
    // Only the tag tabs narrow the request. The other keys give an empty object, and their rows
    // are told apart by rowMatches on the loaded records.
    if (key == u"goods_buyer" || key == u"stored_value")
        return QJsonObject{{QStringLiteral("tag"), key}};
    return {};
}

bool rowMatches(const QJsonObject &customer, const QString &key)
{
    if (key == u"parent")
        return isParent(customer);
    // This tab is the exact complement of the "parent" tab, so it is wider than the "lead" kind,
    // whose group heading has the same label: members and visitors without a pet or parent tag
    // match too.
    if (key == u"potential")
        return !isParent(customer);
    if (key == u"goods_buyer" || key == u"stored_value")
        return customerTagsOf(customer).contains(key);
    if (key == u"gold")
        return mapInt(customer, QStringLiteral("member_level")) == 1;
    // A tab counts the customers whose level its name is: a level the service numbers past the
    // two card levels reads "会员" in the row, and is counted under neither card.
    if (key == u"black") {
        const qint64 level = mapInt(customer, QStringLiteral("member_level"));
        return level == 2 || level == 3;
    }
    // The tab for all customers has an empty key and ends here, as does an unknown key.
    return true;
}

bool noCustomers(int page, const QJsonObject &query, qsizetype rows)
{
    // All three conditions are needed: an empty later page or a search without hits does not mean
    // that there are no customers.
    return page == 0 && query.isEmpty() && rows == 0;
}

QString rowSubtitle(const QJsonObject &customer, const QDateTime &now)
{
    QStringList parts;
    const qsizetype pets = userCats(customer).size();
    if (pets > 0)
        parts << QString::number(pets) + QStringLiteral(" 只爱宠");
    const QString lastVisit = mapDate(customer, QStringLiteral("last_visit"));
    const qint64 visits = mapInt(customer, QStringLiteral("visit_count"));
    // The visit count only stands in for a missing last visit. With a last visit of yesterday and
    // 5 visits the part is "来访 昨天", and the count is not shown.
    if (!lastVisit.isEmpty())
        parts << QStringLiteral("来访 ") + rel(lastVisit, now);
    else if (visits > 0)
        parts << QStringLiteral("浏览 ") + QString::number(visits) + QStringLiteral(" 次");
    const qint64 points = mapInt(customer, QStringLiteral("points"));
    if (points > 0)
        parts << QString::number(points) + QStringLiteral(" 积分");
    const QString created = mapDate(customer, QStringLiteral("created_at"));
    // Registration is a fallback, used only when no other part was added, so that the row still
    // has a subtitle.
    if (parts.isEmpty() && !created.isEmpty())
        parts << QStringLiteral("注册 ") + created;
    return parts.join(QStringLiteral(" · "));
}

QString rel(const QString &text, const QDateTime &now)
{
    const std::optional<IsoTimeParts> parts = parseIsoTimeParts(text::trim(text));
    if (!parts)
        return text;
    QDate day = parts->day;
    // A time with an offset is an instant and may fall on another day in Beijing: 17:00 UTC on 1
    // March is 01:00 on 2 March there. Without an offset the written day is taken as it stands.
    if (parts->offsetSeconds) {
        const QDateTime at(parts->day, QTime(parts->hour, parts->minute, parts->second, parts->millisecond),
                           QTimeZone(*parts->offsetSeconds));
        day = CalendarDate::beijingDay(at);
    }
    const qint64 d = day.daysTo(CalendarDate::beijingDay(now));
    // Days still to come give a negative difference and also read as today.
    if (d < 1)
        return QStringLiteral("今天");
    if (d == 1)
        return QStringLiteral("昨天");
    if (d < 30)
        return QString::number(d) + QStringLiteral(" 天前");
    // Whole division by 30 makes a month: 45 days give 1, 364 days give 12. From 365 days on the
    // caller's text is returned unchanged.
    if (d < 365)
        return QString::number(d / 30) + QStringLiteral(" 个月前");
    return text;
}

double num(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (json::isAbsent(value))
        return 0;
    return cat_money::decimalOf(json::textForm(value)).value_or(0);
}

QString yuan(double x)
{
    // This test comes before any formatting, so an amount that finance::holdsFen refuses shows a
    // fixed text instead of digits.
    if (!finance::holdsFen(x))
        return figure::tooLargeMoney();
    QString fixed = QString::number(std::fabs(x), 'f', 2);
    // The sign is settled after rounding: -0.004 becomes "0.00" and shows "¥0" without a minus.
    // Formatting the absolute value keeps the sign out of groupDigits.
    const bool negative = x < 0 && fixed != u"0.00";
    const qsizetype dot = fixed.indexOf(u'.');
    QString out = finance::groupDigits(fixed.left(dot)) + fixed.mid(dot);
    // Only a zero fraction is dropped: 1200 becomes "¥1,200", while 1234.5 keeps both decimals as
    // "¥1,234.50".
    if (out.endsWith(QStringLiteral(".00")))
        out.chop(3);
    return (negative ? kMinus : QString()) + u'¥' + out;
}

QString maskPhone(const QString &text)
{
    const QString t = text::trim(text);
    // For 11 digits, left(3) and mid(7) leave out the middle four: "12345678901" becomes "123 ****
    // 8901".
    if (t.size() == 11 && integer_text::decimal(t))
        return t.left(3) + QStringLiteral(" **** ") + t.mid(7);
    return t;
}

PointType pointType(const QString &type)
{
    if (type == u"earn")
        return {QStringLiteral("earn"), QStringLiteral("获取"), PointTone::emerald};
    // The returned key is a normalised one: "redeem" is folded into "spend", and an unknown type
    // becomes "other".
    if (type == u"spend" || type == u"redeem")
        return {QStringLiteral("spend"), QStringLiteral("消费"), PointTone::accent};
    if (type == u"expire")
        return {QStringLiteral("expire"), QStringLiteral("过期"), PointTone::zinc500};
    if (type == u"refund")
        return {QStringLiteral("refund"), QStringLiteral("返还"), PointTone::amber};
    return {QStringLiteral("other"), QStringLiteral("变动"), PointTone::zinc400};
}

QString entryType(const QJsonObject &entry)
{
    return mapStr(entry, QStringLiteral("type"), QStringLiteral("earn"));
}

QString pointsAmount(const QJsonObject &entry)
{
    const QString type = entryType(entry);
    const qint64 points = mapInt(entry, QStringLiteral("points"));
    // The sign comes from the type alone and the stored sign is dropped by magnitude, so a spend
    // of 50 and one of -50 both show "−50". An entry without a type counts as earned and gets a
    // plus.
    const QString sign = (type == u"earn" || type == u"refund") ? QStringLiteral("+") : kMinus;
    return sign + figure::magnitude(points);
}

QString petCategoryLabel(qint64 category)
{
    switch (category) {
    case 0:
        return QStringLiteral("成长中");
    case 1:
        return QStringLiteral("待售");
    case 2:
        return QStringLiteral("现役种猫");
    case 4:
        return QStringLiteral("已退役");
    case 5:
        return QStringLiteral("已有家长");
    // Category 3 has no label and lands here with the unknown numbers; the empty text means there
    // is nothing to show.
    default:
        return {};
    }
}

QList<TimelineEntry> events(const QJsonObject &customer)
{
    QList<TimelineEntry> out;
    const QString lastVisit = mapDate(customer, QStringLiteral("last_visit"));
    if (!lastVisit.isEmpty()) {
        const qint64 visits = mapInt(customer, QStringLiteral("visit_count"));
        // The count is mentioned from the second visit on, since a total of 1 would add nothing.
        out << TimelineEntry{lastVisit, QStringLiteral("来访"),
                             visits < 2 ? QStringLiteral("小程序")
                                        : QStringLiteral("小程序 · 累计 ") + QString::number(visits) +
                                              QStringLiteral(" 次浏览")};
    }
    const QString reserved = mapDate(customer, QStringLiteral("reserved_at"));
    // A "reserved_at" of "0" is not a date, so it gives no entry; heroDates leaves it out in the
    // same way.
    if (!reserved.isEmpty() && reserved != u"0")
        out << TimelineEntry{reserved, QStringLiteral("预约"), QStringLiteral("在小程序提交了预约")};
    const QString created = mapDate(customer, QStringLiteral("created_at"));
    if (!created.isEmpty())
        out << TimelineEntry{created, QStringLiteral("注册"), QStringLiteral("首次建档")};
    // The dates are compared as texts, which gives time order only while they are written year
    // first with padded digits. The sort is stable, so entries of the same date stay in the order
    // added: visit, booking, registration.
    std::stable_sort(out.begin(), out.end(),
                     [](const TimelineEntry &a, const TimelineEntry &b) { return a.date > b.date; });
    return out;
}

bool hasInteraction(const QJsonObject &customer)
{
    // Any one of the three is enough. The result turns a visitor into a lead, opens the "acts" tab
    // and keeps the figures card from counting as empty.
    return mapInt(customer, QStringLiteral("visit_count")) > 0 ||
           !mapDate(customer, QStringLiteral("last_visit")).isEmpty() ||
           !mapDate(customer, QStringLiteral("reserved_at")).isEmpty();
}

QString heroDates(const QJsonObject &customer, const QDateTime &now)
{
    QStringList parts;
    const QString created = mapDate(customer, QStringLiteral("created_at"));
    if (!created.isEmpty())
        parts << QStringLiteral("注册 ") + created;
    const QString lastVisit = mapDate(customer, QStringLiteral("last_visit"));
    if (!lastVisit.isEmpty())
        parts << QStringLiteral("来访 ") + rel(lastVisit, now);
    const QString reserved = mapDate(customer, QStringLiteral("reserved_at"));
    if (!reserved.isEmpty() && reserved != u"0")
        parts << QStringLiteral("预约 ") + reserved;
    return parts.join(QStringLiteral(" · "));
}

QString timelineDate(const QString &date, int currentYear)
{
    // The length test demands a full date: in 2024 "2024-05-01" becomes "05-01", but the shorter
    // "2024-05" stays whole, as do dates of other years.
    if (date.size() > 9 && date.startsWith(QString::number(currentYear) + u'-'))
        return date.mid(5);
    return date;
}

bool factsEmpty(const QJsonObject &customer)
{
    // Amounts that cannot be read come out of num as 0, so they do not keep the card on screen.
    return num(customer.value(QStringLiteral("total_spent"))) <= 0 &&
           num(customer.value(QStringLiteral("balance"))) <= 0 &&
           mapInt(customer, QStringLiteral("points")) == 0 && !hasInteraction(customer);
}

QList<DetailTab> detailTabs(const QJsonObject &customer, int ledgerCount)
{
    // The overview tab has no count at all, which differs from a count of 0. The ledger count is
    // supplied by the caller, while the pets are counted from the record.
    QList<DetailTab> tabs{{QStringLiteral("overview"), QStringLiteral("概览"), std::nullopt},
                          {QStringLiteral("pets"), QStringLiteral("爱宠"), int(userCats(customer).size())},
                          {QStringLiteral("logs"), QStringLiteral("流水"), ledgerCount}};
    if (hasInteraction(customer))
        tabs << DetailTab{QStringLiteral("acts"), QStringLiteral("互动"), int(events(customer).size())};
    return tabs;
}

QString shownTab(const QList<DetailTab> &tabs, const QString &selected)
{
    // The stored key may name a tab this customer lacks, such as "acts" when there is no
    // interaction, so it is checked against the tabs actually built.
    for (const DetailTab &t : tabs)
        if (t.key == selected)
            return selected;
    return QStringLiteral("overview");
}

std::optional<qint64> pointsInput(const QString &text)
{
    const std::optional<qint64> n = integer_text::decimal(text::trim(text));
    // Zero is refused because it would change nothing; "-50" passes as a deduction.
    if (!n || *n == 0)
        return std::nullopt;
    return n;
}

std::optional<QString> balanceAmount(const QString &text)
{
    const std::optional<double> x = cat_money::decimalOf(text);
    if (!x || *x <= 0)
        return std::nullopt;
    // Rounding can turn a positive amount into nothing, so zero is tested again on the text to be
    // sent: 0.004 gives "0.00" and is refused, 0.006 gives "0.01" and passes.
    const QString sent = QString::number(*x, 'f', 2);
    if (sent == u"0.00")
        return std::nullopt;
    return sent;
}

QList<std::pair<QString, QString>> bindChoices(const QList<QJsonObject> &cats, const QJsonObject &customer)
{
    // Only this customer's own pets are excluded; a cat bound to another customer is still
    // offered.
    QSet<qint64> bound;
    for (const QJsonObject &pet : userCats(customer))
        bound.insert(mapInt(pet, QStringLiteral("id")));
    QList<std::pair<QString, QString>> out;
    for (const QJsonObject &cat : cats) {
        const qint64 id = mapInt(cat, QStringLiteral("id"));
        if (!bound.contains(id))
            out << std::pair{QString::number(id), mapStr(cat, QStringLiteral("name"), QStringLiteral("爱宠"))};
    }
    return out;
}

QList<std::pair<QString, QString>> levelChoices(const QList<QJsonObject> &levels)
{
    // The clearing choice is present even when `levels` is empty. Its id "0" is the level that
    // levelLabel calls "普通". A level 3 without a name is listed as "等级 3".
    QList<std::pair<QString, QString>> out{{QStringLiteral("0"), QStringLiteral("普通(清除等级)")}};
    for (const QJsonObject &level : levels) {
        const QString id = QString::number(mapInt(level, QStringLiteral("id")));
        out << std::pair{id, mapStr(level, QStringLiteral("name"), QStringLiteral("等级 ") + id)};
    }
    return out;
}

} // namespace customers
