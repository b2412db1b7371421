// Stand-in home figures, reminders and calendar: the finance statistics, the
// weight-alert settings, the hot topics, the store services' work figures and
// the home page's breeding plans (one pregnancy 62 days in); the reminder
// detail, its creation, editing, deletion, status and assignment (the list
// itself and its confirmations are the care area's); and the month and day
// answers of the operations calendar, computed from today.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/loopback_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

struct HomeArea {
    QHash<qint64, QJsonObject> created; // reminders added or edited here, by id
    qint64 nextId = 500;
};

HomeArea &area()
{
    static HomeArea a;
    return a;
}

Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("请求的资源不存在")}}, 404);
}

std::optional<qint64> idOf(const QString &text)
{
    bool good = false;
    const qint64 id = text.toLongLong(&good);
    if (!good || id < 1 || QString::number(id) != text)
        return std::nullopt;
    return id;
}

QJsonObject statistics()
{
    QJsonArray trend;
    const QDate today = QDate::currentDate();
    for (int i = 5; i >= 0; --i) {
        const QDate m = today.addMonths(-i);
        trend.append(QJsonObject{{"month", m.month()}, {"total_income", 8000 + (m.month() * 1375) % 9000}});
    }
    return QJsonObject{{"net_income", 12680.5}, {"total_income", 18400}, {"total_expense", 5719.5},
                       {"monthly_trend", trend}};
}

QJsonObject plans()
{
    const QDate today = QDate::currentDate();
    const auto day = [](const QDate &d) { return QJsonValue(*CalendarDate::encode(d)); };
    return QJsonObject{
        {"list",
         QJsonArray{QJsonObject{{"id", "801"},
                                {"status", 1},
                                {"expected_production_days", 65},
                                {"countdownDay", 3},
                                {"actual_breeding_date", day(today.addDays(-62))},
                                {"plane_breeding_date", day(today.addDays(-62))},
                                {"mother", QJsonObject{{"id", "1001"}, {"name", QStringLiteral("奶糖")}}},
                                {"father", QJsonObject{{"id", "1002"}, {"name", QStringLiteral("黑豆")}}}},
                    QJsonObject{{"id", "802"},
                                {"status", 1},
                                {"expected_production_days", 65},
                                {"countdownDay", 40},
                                {"plane_breeding_date", day(today.addDays(-25))},
                                {"mother", QJsonObject{{"id", "1004"}, {"name", QStringLiteral("团子")}}}}}}};
}

// A reminder as the detail endpoint answers it (the body itself, no envelope).
QJsonObject detailOf(qint64 id)
{
    if (area().created.contains(id))
        return area().created.value(id);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return QJsonObject{{"id", id},
                       {"admin_id", 1},
                       {"name", QString(QStringLiteral("待办 #") + QString::number(id))},
                       {"icon", QString()},
                       {"event_time", now},
                       {"notify_time", now - 3'600'000},
                       {"need_remind", 1},
                       {"event_status", 0},
                       {"status", "0"},
                       {"event_id", 1},
                       {"extra", QJsonObject{}},
                       {"linked_records", QJsonArray{}},
                       {"linked_count", 0}};
}

QJsonObject stored(qint64 id, const QJsonObject &body)
{
    QJsonObject r = detailOf(id);
    r.insert("name", body.value("name"));
    r.insert("desc", body.value("desc"));
    r.insert("icon", body.value("icon").toString());
    r.insert("event_time", body.value("event_date"));
    r.insert("notify_time", body.value("remind_date"));
    r.insert("need_remind", body.value("need_remind").toBool() ? 1 : 0);
    if (body.contains("event_id"))
        r.insert("event_id", body.value("event_id"));
    r.insert("priority", body.value("priority"));
    return r;
}

QString key(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonObject monthData(int year, int month)
{
    QJsonObject days;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QJsonObject{{"daily_summary", days}};
    const QStringList kinds{"breeding_mating", "production_due", "vaccine_booster", "reminder", "health_check"};
    int total = 0;
    for (int d = 3; d <= first.daysInMonth(); d += 4) {
        QJsonArray types;
        for (int k = 0; k <= (d % 4); ++k)
            types.append(kinds.at((d + k) % kinds.size()));
        days.insert(key(QDate(year, month, d)), QJsonObject{{"event_types", types}});
        total += int(types.size());
    }
    const QDate now = QDate::currentDate();
    const bool past = first < QDate(now.year(), now.month(), 1);
    return QJsonObject{{"daily_summary", days},
                       {"statistics", QJsonObject{{"total_events", total}, {"overdue_events", past ? 2 : 0}}}};
}

QJsonObject dateDetail(const QString &dayKey)
{
    const QDate day = QDate::fromString(dayKey, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid() || day.day() % 4 != 3)
        return QJsonObject{{"events", QJsonArray{}}, {"suggestions", QJsonArray{}}};
    const qint64 until = QDate::currentDate().daysTo(day);
    return QJsonObject{
        {"events",
         QJsonArray{QJsonObject{{"event_type", "vaccine_booster"},
                                {"short_title", QStringLiteral("猫三联加强针")},
                                {"related_cats", QJsonArray{QJsonObject{{"name", QStringLiteral("奶糖")}},
                                                            QJsonObject{{"name", QStringLiteral("团子")}}}},
                                {"is_overdue", until < 0},
                                {"days_until", until}},
                    QJsonObject{{"event_type", "production_due"},
                                {"title", QStringLiteral("奶糖 预产")},
                                {"related_cats", QJsonArray{QJsonObject{{"name", QStringLiteral("奶糖")}}}},
                                {"days_until", until},
                                {"status", until < 0 ? "completed" : "pending"}}}},
        {"suggestions", QJsonArray{QJsonObject{{"title", QStringLiteral("提前备好产箱")},
                                               {"description", QStringLiteral("预产前 3 天把产箱放到安静角落")}}}}};
}

void install(LoopbackServer &server, standin::State &state)
{
    const auto guarded = [&state](std::function<Answer(const RecordedRequest &)> answer) {
        return [&state, answer](const RecordedRequest &r) {
            if (QString::fromUtf8(r.header("authorization")) != state.token)
                return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
            return answer(r);
        };
    };

    server.on("GET", QStringLiteral("/api/admin/accounting/statistics"),
              guarded([](const RecordedRequest &) { return ok(statistics()); }));
    server.on("GET", QStringLiteral("/api/admin/weight-alert/settings"), guarded([](const RecordedRequest &) {
                  return ok(QJsonObject{{"enabled", true}, {"min_drop_grams", 50}, {"window_days", 3}, {"notify_app", false}});
              }));
    server.on("GET", QStringLiteral("/api/admin/hot-topics"), guarded([](const RecordedRequest &) {
                  return ok(QJsonArray{QJsonObject{{"title", QStringLiteral("布偶幼猫换毛期")}, {"rising", 3}},
                                       QJsonObject{{"title", QStringLiteral("英短蓝白配色")}, {"rising", 2}},
                                       QJsonObject{{"title", QStringLiteral("缅因体型")}, {"rising", 0}}});
              }));
    server.on("GET", QStringLiteral("/api/admin/work/statis"), guarded([](const RecordedRequest &) {
                  return ok(QJsonObject{{"user_count", 120}, {"user_count_today", 3}, {"apply_boarding_count", 2},
                                        {"wish_count", 7}, {"grooming_configured", false},
                                        {"boarding_configured", true}, {"shop_on", true}});
              }));
    server.on("GET", QStringLiteral("/api/admin/cat/bepro/planes"),
              guarded([](const RecordedRequest &) { return ok(plans()); }));

    server.on("GET", QStringLiteral("/api/admin/common/event/reminds/detail/*"), guarded([](const RecordedRequest &r) {
                  const auto id = idOf(r.rest);
                  return id ? Answer::json(detailOf(*id)) : notFound();
              }));
    server.on("PUT", QStringLiteral("/api/admin/common/event/reminds/detail/*"), guarded([](const RecordedRequest &r) {
                  const auto id = idOf(r.rest);
                  if (!id)
                      return notFound();
                  area().created.insert(*id, stored(*id, r.jsonObject()));
                  return ok();
              }));
    server.on("DELETE", QStringLiteral("/api/admin/common/event/reminds/detail/*"),
              guarded([](const RecordedRequest &r) {
                  const auto id = idOf(r.rest);
                  if (!id)
                      return notFound();
                  area().created.remove(*id);
                  return ok();
              }));
    server.on("POST", QStringLiteral("/api/admin/common/event/add"), guarded([](const RecordedRequest &r) {
                  const qint64 id = area().nextId++;
                  area().created.insert(id, stored(id, r.jsonObject()));
                  return ok(QJsonObject{{"id", id}});
              }));
    // Undoing one cat's confirmation (the care area confirms).
    server.on("DELETE", QStringLiteral("/api/admin/common/event/reminds/*"), guarded([](const RecordedRequest &) {
                  return ok();
              }));
    // Status and assignment of the care area's sample reminders (its prefix route owns the rest).
    for (int id : {31, 32}) {
        const QString base = QStringLiteral("/api/admin/common/event/reminds/") + QString::number(id);
        server.on("PUT", base + QStringLiteral("/status"), guarded([](const RecordedRequest &) { return ok(); }));
        server.on("PUT", base + QStringLiteral("/assign"), guarded([](const RecordedRequest &) { return ok(); }));
    }

    server.on("GET", QStringLiteral("/api/admin/calendar/month-data"), guarded([](const RecordedRequest &r) {
                  return ok(monthData(r.queryValue("year").toInt(), r.queryValue("month").toInt()));
              }));
    server.on("GET", QStringLiteral("/api/admin/calendar/date-detail"),
              guarded([](const RecordedRequest &r) { return ok(dateDetail(r.queryValue("date"))); }));
}

const standin::Area registered("home", install);

} // namespace
