// Stand-in figures of the overviews, each counted from the world so that a write shows in
// them: the work figures of the home band and of the holdings (the customers, the queue,
// boarding requests, price requests, wishes, orders), the register's holding structure, and
// the storefront's traffic. The traffic is one list of the buyers' visits ("visits": who, when,
// how many pages, which cat or plan, a favourite or a share), seeded over the last 30 days;
// today's figures, the trend, the latest visitors and the two popularity rankings are all
// counted from it, and the consultations and new leads from the customers' leads.

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"
#include "shared/core/utils/calendar_date.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

QJsonArray &table(State &state, const char *name)
{
    return standin::table(state, QLatin1String(name));
}

// A stamp: epoch milliseconds, or a text on Beijing's wall clock unless it names its zone.
QDateTime stampOf(const QJsonValue &v)
{
    if (v.isDouble())
        return CalendarDate::beijingTime(v.toInteger());
    const QString text = v.toString();
    QDateTime at = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        at = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (at.isValid() && at.timeSpec() == Qt::LocalTime)
        at = QDateTime(at.date(), at.time(), QTimeZone(int(CalendarDate::kOffsetMs / 1000)));
    return at;
}

QDate dayOf(const QJsonValue &v)
{
    return CalendarDate::beijingDay(stampOf(v));
}

// A moment of a Beijing day: the world's days are the business days the program counts,
// whatever the machine's zone (now is `CalendarDate::beijingNow()`).
QDateTime beijingAt(const QDate &day, const QTime &time)
{
    return CalendarDate::beijingTime(CalendarDate::beijingMs(day, time));
}

// ---- the visits

// The buyers who look at the storefront: the customers who come back, and guests without a name.
struct Visitor {
    QString key;
    QString name;
    QString channel;
};

// Four weeks and two days of visits, the same on every run seeded on the same day: each day a
// few of the visitors look at a cat for sale, a plan or only the pages around them. A day is
// seeded once; a world that lives past midnight seeds each new day as it comes, so today's
// figures never read an empty day only because the world was made yesterday.
void seedVisits(State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    const QDateTime now = CalendarDate::beijingNow();
    const QDate today = now.date();
    // A world kept from before days were seeded one by one holds its visits as they are.
    if (state.values.value("visits_seeded").toBool() && !state.values.contains("visits_through"))
        state.values.insert("visits_through", today.toString(Qt::ISODate));
    const QDate through = QDate::fromString(state.values.value("visits_through").toString(), Qt::ISODate);
    if (through.isValid() && through >= today)
        return;
    state.values.insert("visits_through", today.toString(Qt::ISODate));
    QList<Visitor> visitors;
    const QStringList channels{QStringLiteral("朋友圈"), QStringLiteral("分享卡片"), QString(), QStringLiteral("搜索"),
                               QStringLiteral("公众号")};
    const QJsonArray &customers = standin::customerRows(state);
    for (qsizetype i = 0; i < customers.size(); ++i) {
        const QJsonObject u = customers.at(i).toObject();
        visitors << Visitor{QStringLiteral("u%1").arg(u.value("id").toInteger()), u.value("user_name").toString(),
                            channels.at(i % channels.size())};
    }
    for (int g = 0; g < 9; ++g)
        visitors << Visitor{QStringLiteral("g%1").arg(g), QString(), channels.at((g + 2) % channels.size())};
    QList<qint64> onSale, plans;
    for (const QJsonValue &v : table(state, "cats"))
        if (v.toObject().value("category").toInt() == 1)
            onSale << v.toObject().value("id").toInteger();
    for (const QJsonValue &v : table(state, "plans"))
        if (v.toObject().value("status").toInt() <= 1)
            plans << v.toObject().value("id").toInteger();
    QJsonArray &visits = table(state, "visits");
    const QDate first = through.isValid() ? std::max(through.addDays(1), today.addDays(-29)) : today.addDays(-29);
    const QDateTime todayStart = beijingAt(today, QTime(0, 0));
    for (QDate day = first; day <= today; day = day.addDays(1)) {
        const int julian = int(day.toJulianDay() % 997);
        const int count = 4 + (julian * 7) % 7;
        for (int n = 0; n < count; ++n) {
            const int who = (julian * 5 + n * 11) % int(visitors.size());
            const Visitor &v = visitors.at(who);
            // Today's visits lie before now, spread over the part of the day gone by.
            QDateTime at = beijingAt(day, QTime(8 + (n * 3 + julian) % 13, (n * 17 + julian) % 60));
            if (at > now)
                at = todayStart.addMSecs(todayStart.msecsTo(now) * (n + 1) / (count + 1));
            QJsonObject visit{{"at", at.toMSecsSinceEpoch()},
                              {"visitor", v.key},
                              {"name", v.name},
                              {"channel", v.channel},
                              {"views", 1 + (julian + n * 3) % 6}};
            const int what = (julian + n) % 4;
            if (what < 2 && !onSale.isEmpty())
                visit.insert("cat_id", onSale.at((julian + n * 2) % onSale.size()));
            else if (what == 2 && !plans.isEmpty())
                visit.insert("plan_id", plans.at((julian + n) % plans.size()));
            visit.insert("favorite", (julian + n) % 5 == 0);
            visit.insert("shared", (julian * 3 + n) % 7 == 0);
            visits.append(visit);
        }
    }
}

QList<QJsonObject> visitsBetween(State &state, const QDateTime &from, const QDateTime &until)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : table(state, "visits")) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(v.toObject().value("at").toInteger());
        if (at >= from && at < until)
            out << v.toObject();
    }
    return out;
}

struct Traffic {
    int pv = 0;
    int uv = 0;
    int shares = 0;
};

Traffic trafficOf(const QList<QJsonObject> &visits)
{
    Traffic t;
    QSet<QString> who;
    for (const QJsonObject &v : visits) {
        t.pv += v.value("views").toInt();
        who.insert(v.value("visitor").toString());
        t.shares += v.value("shared").toBool() ? 1 : 0;
    }
    t.uv = int(who.size());
    return t;
}

bool consultation(const QJsonObject &lead)
{
    const QString kind = lead.value("lead_type_name").toString();
    return kind == QStringLiteral("复制微信") || kind == QStringLiteral("拨打电话");
}

// The leads that were active in a span: all of them, and the consultations among them.
std::pair<int, int> leadsBetween(State &state, const QDateTime &from, const QDateTime &until)
{
    int leads = 0, consults = 0;
    for (const QJsonValue &v : table(state, "leads")) {
        const QJsonObject lead = v.toObject();
        const QDateTime at = stampOf(lead.value("last_active_time"));
        if (at < from || at >= until)
            continue;
        ++leads;
        consults += consultation(lead) ? 1 : 0;
    }
    return {leads, consults};
}

// "+12%", "-4%" or "0%": today against the same hours of yesterday.
QString rate(int now, int before)
{
    if (before == 0)
        return now > 0 ? QStringLiteral("+100%") : QStringLiteral("0%");
    const int change = int(std::lround((now - before) * 100.0 / before));
    return change > 0 ? QStringLiteral("+%1%").arg(change) : QStringLiteral("%1%").arg(change);
}

QJsonObject overview(State &state)
{
    const QDateTime now = CalendarDate::beijingNow();
    const QDateTime midnight = beijingAt(now.date(), QTime(0, 0));
    const QDateTime yesterday = midnight.addDays(-1);
    const Traffic today = trafficOf(visitsBetween(state, midnight, now.addSecs(1)));
    const Traffic before = trafficOf(visitsBetween(state, yesterday, now.addDays(-1).addSecs(1)));
    const auto [leads, consults] = leadsBetween(state, midnight, now.addSecs(1));
    const auto [leadsBefore, consultsBefore] = leadsBetween(state, yesterday, now.addDays(-1).addSecs(1));
    Q_UNUSED(leadsBefore);
    // The merchant's variety entries (the dictionary) whose name is no standard breed's.
    QSet<QString> standard;
    for (const QJsonValue &b : standin::breedStandards())
        standard.insert(b.toObject().value("standard_name_zh").toString());
    int unmapped = 0;
    for (const QJsonValue &v : table(state, "cat_varieties"))
        unmapped += standard.contains(v.toObject().value("name").toString().trimmed()) ? 0 : 1;
    return QJsonObject{{"today", QJsonObject{{"pv", today.pv}, {"uv", today.uv}, {"consult_count", consults},
                                             {"share_count", today.shares}, {"lead_count", leads}}},
                       {"compare", QJsonObject{{"pv_rate", rate(today.pv, before.pv)}, {"uv_rate", rate(today.uv, before.uv)},
                                               {"consult_rate", rate(consults, consultsBefore)}, {"basis", "same_time"}}},
                       {"unmapped_variety_count", unmapped}};
}

QJsonObject trend(State &state, int days)
{
    QJsonArray dates, pv, uv, consult;
    const QDate today = CalendarDate::beijingToday();
    for (int i = days - 1; i >= 0; --i) {
        const QDate d = today.addDays(-i);
        const QDateTime from = beijingAt(d, QTime(0, 0));
        const Traffic t = trafficOf(visitsBetween(state, from, from.addDays(1)));
        dates.append(d.toString(QStringLiteral("yyyy-MM-dd")));
        pv.append(t.pv);
        uv.append(t.uv);
        consult.append(leadsBetween(state, from, from.addDays(1)).second);
    }
    return QJsonObject{{"dates", dates}, {"pv", pv}, {"uv", uv}, {"consult", consult}};
}

// One row per visitor, the latest first.
QJsonObject visitors(State &state, const RecordedRequest &r)
{
    struct Row {
        QJsonObject visit;
        int views = 0, catViews = 0, favorites = 0;
        qint64 last = 0;
    };
    QHash<QString, Row> rows;
    for (const QJsonValue &v : table(state, "visits")) {
        const QJsonObject visit = v.toObject();
        Row &row = rows[visit.value("visitor").toString()];
        row.views += visit.value("views").toInt();
        row.catViews += visit.contains("cat_id") ? 1 : 0;
        row.favorites += visit.value("favorite").toBool() ? 1 : 0;
        if (visit.value("at").toInteger() >= row.last) {
            row.last = visit.value("at").toInteger();
            row.visit = visit;
        }
    }
    QList<Row> ordered = rows.values();
    std::sort(ordered.begin(), ordered.end(), [](const Row &a, const Row &b) { return a.last > b.last; });
    const int size = std::clamp(r.queryValue("page_size").toInt(), 1, 50);
    const int page = std::max(1, r.queryValue("page").toInt()) - 1;
    QJsonArray list;
    for (qsizetype i = qsizetype(page) * size; i < ordered.size() && list.size() < size; ++i) {
        const Row &row = ordered.at(i);
        list.append(QJsonObject{{"user_nickname", row.visit.value("name")},
                                {"user_avatar", QString()},
                                {"total_views", row.views},
                                {"cat_views", row.catViews},
                                {"favorite_count", row.favorites},
                                {"source_channel", row.visit.value("channel")},
                                {"last_visit_time", CalendarDate::beijingTime(row.last).toString(Qt::ISODate)}});
    }
    return QJsonObject{{"visitors", list}, {"total", ordered.size()}};
}

struct Popularity {
    int views = 0, shares = 0, favorites = 0;
};

// What the visits of the last `days` days did to each cat (or plan) of `key`.
QHash<qint64, Popularity> popularity(State &state, const char *key, int days)
{
    QHash<qint64, Popularity> out;
    const QDateTime now = CalendarDate::beijingNow();
    for (const QJsonObject &v : visitsBetween(state, beijingAt(now.date().addDays(-(days - 1)), QTime(0, 0)), now.addSecs(1))) {
        if (!v.contains(QLatin1String(key)))
            continue;
        Popularity &p = out[v.value(QLatin1String(key)).toInteger()];
        p.views += v.value("views").toInt();
        p.shares += v.value("shared").toBool() ? 1 : 0;
        p.favorites += v.value("favorite").toBool() ? 1 : 0;
    }
    return out;
}

QJsonObject catRanking(State &state, const RecordedRequest &r)
{
    const int limit = std::clamp(r.queryValue("limit").toInt(), 1, 20);
    const int days = std::clamp(r.hasQuery("days") ? r.queryValue("days").toInt() : 30, 1, 30);
    const QHash<qint64, Popularity> seen = popularity(state, "cat_id", days);
    QList<qint64> ids = seen.keys();
    std::sort(ids.begin(), ids.end(), [&seen](qint64 a, qint64 b) {
        return seen.value(a).views != seen.value(b).views ? seen.value(a).views > seen.value(b).views : a < b;
    });
    QJsonArray cats;
    for (qint64 id : std::as_const(ids)) {
        const std::optional<QJsonObject> cat = standin::catById(state, id);
        if (!cat || cats.size() >= limit)
            continue;
        const Popularity p = seen.value(id);
        cats.append(QJsonObject{{"cat_id", id}, {"cat_name", cat->value("name")}, {"cover_photo", cat->value("thumb")},
                                {"view_count", p.views}, {"share_count", p.shares}, {"favorite_count", p.favorites}});
    }
    return QJsonObject{{"cats", cats}};
}

QJsonObject breedingRanking(State &state, const RecordedRequest &r)
{
    const int limit = std::clamp(r.queryValue("limit").toInt(), 1, 20);
    const int days = std::clamp(r.hasQuery("days") ? r.queryValue("days").toInt() : 30, 1, 30);
    const QHash<qint64, Popularity> seen = popularity(state, "plan_id", days);
    QList<QJsonObject> plans;
    for (const QJsonValue &v : table(state, "plans"))
        if (v.toObject().value("status").toInt() <= 1 && seen.contains(v.toObject().value("id").toInteger()))
            plans << v.toObject();
    std::stable_sort(plans.begin(), plans.end(), [&seen](const QJsonObject &a, const QJsonObject &b) {
        return seen.value(a.value("id").toInteger()).views > seen.value(b.value("id").toInteger()).views;
    });
    QJsonArray list;
    for (const QJsonObject &p : std::as_const(plans)) {
        if (list.size() >= limit)
            break;
        const QJsonObject father = standin::catBrief(state, p.value("father_id").toInteger());
        const QJsonObject mother = standin::catBrief(state, p.value("mother_id").toInteger());
        const Popularity seenOf = seen.value(p.value("id").toInteger());
        list.append(QJsonObject{{"breeding_name", QStringLiteral("%1 × %2").arg(father.value("name").toString(),
                                                                               mother.value("name").toString())},
                                {"stud_cat_name", father.value("name")}, {"dam_cat_name", mother.value("name")},
                                {"stud_cat_photo", father.value("thumb")}, {"dam_cat_photo", mother.value("thumb")},
                                {"view_count", seenOf.views}, {"expect_count", seenOf.favorites}});
    }
    return QJsonObject{{"breedings", list}};
}

// ---- the work figures and the register's holding structure

bool living(const QJsonObject &cat)
{
    return cat.value("deceased_at").isNull() || cat.value("deceased_at").isUndefined();
}

QJsonObject workStatistics(State &state)
{
    const QDate today = CalendarDate::beijingToday();
    const QJsonArray &customers = standin::customerRows(state);
    int newToday = 0;
    for (const QJsonValue &v : customers)
        newToday += dayOf(v.toObject().value("created_at")) == today ? 1 : 0;
    int queueing = 0;
    for (const QJsonValue &v : table(state, "queue")) {
        const int status = v.toObject().value("queue_status").toInt();
        queueing += status == 0 || status == 1 ? 1 : 0; // 等待中, 叫号中
    }
    int boardingAsked = 0;
    for (const QJsonValue &v : table(state, "boarding_orders"))
        boardingAsked += v.toObject().value("status").toInt() == -1 ? 1 : 0; // 申请中
    int pricesOpen = 0;
    for (const QJsonValue &v : table(state, "price_requests"))
        pricesOpen += v.toObject().value("reply").toString().isEmpty() ? 1 : 0;
    int doorsAhead = 0, doorsToday = 0;
    for (const QJsonValue &v : table(state, "door_visits")) {
        const QDate on = dayOf(v.toObject().value("door_date"));
        doorsAhead += on >= today ? 1 : 0;
        doorsToday += on == today ? 1 : 0;
    }
    int groomingAhead = 0;
    for (const QJsonValue &v : table(state, "grooming"))
        groomingAhead += dayOf(v.toObject().value("appointment_date")) >= today ? 1 : 0;
    int toShip = 0, paidToday = 0;
    double takenToday = 0;
    for (const QJsonValue &v : standin::shopOrders(state)) {
        const QJsonObject o = v.toObject();
        const int status = o.value("status").toInt();
        toShip += status == 1 && o.value("delivery_type").toInt() == 1 ? 1 : 0;
        if (status >= 1 && status <= 3 && dayOf(o.value("paid_at")) == today) {
            ++paidToday;
            takenToday += o.value("pay_price").toDouble();
        }
    }
    return QJsonObject{{"user_count", customers.size()},
                       {"user_count_today", newToday},
                       {"queue_count", queueing},
                       {"price_count", pricesOpen},
                       {"apply_door_count", doorsAhead},
                       {"be_door_count", doorsToday},
                       {"apply_grooming_count", groomingAhead},
                       {"apply_boarding_count", boardingAsked},
                       {"wish_count", table(state, "wishes").size()},
                       {"grooming_configured", !table(state, "grooming").isEmpty()},
                       {"boarding_configured", !table(state, "boarding_orders").isEmpty()},
                       {"shop_on", true},
                       {"order_to_ship", toShip},
                       {"order_today_amount", takenToday},
                       {"order_today_count", paidToday}};
}

// The cats in the house, as the home band counts them (the cat list's total less the cats sold):
// every living cat but the kittens gone to their new homes (category 5), which the register keeps.
// "待售" are the kittens for sale (category 1).
QJsonObject catHolding(State &state)
{
    int sale = 0, unsale = 0, fathers = 0, mothers = 0;
    for (const QJsonValue &v : table(state, "cats")) {
        const QJsonObject cat = v.toObject();
        const int category = cat.value("category").toInt();
        if (!living(cat) || category == 5)
            continue;
        (category == 1 ? unsale : sale) += 1;
        if (category == 2)
            (cat.value("sex").toInt() == 1 ? fathers : mothers) += 1;
    }
    return QJsonObject{{"sale_count", sale}, {"unsale_count", unsale}, {"father_count", fathers}, {"mother_count", mothers}};
}

void install(LoopbackServer &server, State &state)
{
    state.beforeEach.append([&state](const RecordedRequest &) { seedVisits(state); });
    server.on("GET", QStringLiteral("/api/admin/work/statis"),
              [&state](const RecordedRequest &) { return standin::ok(workStatistics(state)); });
    server.on("GET", QStringLiteral("/api/admin/work/cat/statis"),
              [&state](const RecordedRequest &) { return standin::ok(catHolding(state)); });
    server.on("GET", QStringLiteral("/api/admin/analytics/overview"),
              [&state](const RecordedRequest &) { return standin::ok(overview(state)); });
    server.on("GET", QStringLiteral("/api/admin/analytics/trend"), [&state](const RecordedRequest &r) {
        return standin::ok(trend(state, r.queryValue("days").toInt() == 30 ? 30 : 7));
    });
    server.on("GET", QStringLiteral("/api/admin/analytics/visitors"),
              [&state](const RecordedRequest &r) { return standin::ok(visitors(state, r)); });
    server.on("GET", QStringLiteral("/api/admin/analytics/cat/ranking"),
              [&state](const RecordedRequest &r) { return standin::ok(catRanking(state, r)); });
    server.on("GET", QStringLiteral("/api/admin/analytics/breeding/ranking"),
              [&state](const RecordedRequest &r) { return standin::ok(breedingRanking(state, r)); });
}

const standin::Area registered("analytics", install);

} // namespace
