// The treatment room of the stand-in: three rooms holding cats of the register
// (every cat not sold or dead is on the desk, in a room or none), two recipes,
// a drug library, the shop's treatment settings and running plans. A cat's
// name, number and weight are the register's and its newest weighing's; its
// room, collar and course are the desk's own, kept in its slot of the world.
// Cats move between rooms, plans start from recipes, and tickets are made from
// the recipes with the doses worked out from each cat's weight.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/domain/treatment/rx_dose_calculator.h"
#include "shared/domain/treatment/treatment_dates.h"
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_recipe.h"
#include "shared/domain/treatment/treatment_ticket.h"
#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

struct Room {
    qint64 tagId = 0;
    QString name;
};

struct Cat {
    qint64 id = 0;
    QString name;
    int sex = 1;
    QString catNo;
    QString feature;
    std::optional<qint64> room;
    double kg = 0;
    int weighedDaysAgo = 0;
    std::optional<qint64> planId;
    std::optional<qint64> birthday; // the cat's, in milliseconds as the register keeps it
    int category = 0;               // the register's: 2 at work, 4 retired, 0 and 1 kittens
};

struct Dose {
    qint64 catId = 0;
    qint64 seq = 0;
    bool skipped = false;
    QString batch;
    QString reason; // why a skipped dose was skipped, when it was said
};

// A pause: the doses from `fromSeq` on, none of them given yet, moved back by `days`, asked on `on`.
struct Move {
    qint64 fromSeq = 1;
    qint64 days = 0;
    QDate on;
};

struct Plan {
    qint64 id = 0;
    qint64 recipeId = 0;
    QList<qint64> cats;
    qint64 days = 7;
    std::optional<qint64> daysMin;
    qint64 timesPerDay = 2;
    QDate startOn;
    bool autoRecord = false;
    QString status = QStringLiteral("active");
    QList<Dose> doses;
    QMap<qint64, qint64> stoppedAt; // cat → first dose number it no longer takes
    QMap<qint64, qint64> fromSeq;   // cat added later → its first dose number (the days before are not made up)
    QList<Move> moves;              // the pauses, oldest first: each moves the days not yet come
    // cat → the weight its doses were worked out for (typed at the start, else the register's of
    // that day; again the register's at a recalculation); a cat without one doses by the register's now
    QMap<qint64, double> weights;
    bool extendDecided = false; // the merchant answered whether to go on past the minimum days
    // The plan's own fields as it was started and edited ("title", "reason", "remind_at", "note",
    // "assignee_id" with its "assignee_name", "resume_on" while paused); a null clears one.
    QJsonObject own;
};

struct Treatment {
    QList<Room> rooms;
    QList<Cat> cats;
    QList<QJsonObject> recipes;
    QList<QJsonObject> drugs;
    qint64 nextRecipe = 100;
    QJsonObject settings;
    QMap<qint64, Plan> plans;
    qint64 nextTag = 40;
    qint64 nextPlan = 500;
    qint64 nextBatch = 1;
    bool seeded = false;
    bool imported = false; // the drug names of past care records, taken in once
};

standin::State *g_state = nullptr;

standin::State &world()
{
    return *g_state;
}

// The desk as the world begins: the active dams in 1 号房, the kittens in 2 号房,
// two sneezing kittens on a course in 隔离间 with one more beside them.
void seedDesk(Treatment &s, standin::State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    {
        s.rooms = {{31, QStringLiteral("1 号房")}, {32, QStringLiteral("2 号房")}, {33, QStringLiteral("隔离间")}};
        const QStringList collars{QStringLiteral("粉项圈"), QStringLiteral("蓝项圈"), QString(),
                                  QStringLiteral("黄项圈")};
        QList<qint64> sick;
        int n = 0;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
            const QJsonObject cat = v.toObject();
            const int category = cat.value("category").toInt();
            if (category == 5)
                continue;
            Cat c;
            c.id = cat.value("id").toInteger();
            c.feature = collars.at(n++ % collars.size());
            if (category == 2 && cat.value("sex").toInt() == 2)
                c.room = 31;
            else if ((category == 0 || category == 1) && sick.size() < 2) {
                sick.append(c.id);
                c.room = 33;
            } else if (category == 0 || category == 1)
                c.room = 32;
            else if (category == 4)
                c.room = 33;
            s.cats.append(c);
        }
        s.recipes = {
            QJsonObject{{"id", 1},
                        {"name", QStringLiteral("上呼吸道(鼻支)")},
                        {"reason", QStringLiteral("打喷嚏流鼻涕")},
                        {"times_per_day", 2},
                        {"days_min", 5},
                        {"days_max", 7},
                        {"note", QStringLiteral("还流鼻涕就喂满")},
                        {"items", QJsonArray{QJsonObject{{"name", QStringLiteral("阿莫西林克拉维酸钾")},
                                                         {"rule", "per_kg"},
                                                         {"mg_per_kg", 12.5},
                                                         {"strength_mg", 50},
                                                         {"unit", QStringLiteral("片")},
                                                         {"use", QStringLiteral("饭后")}},
                                             QJsonObject{{"name", QStringLiteral("益生菌")},
                                                         {"rule", "fixed"},
                                                         {"fixed", QStringLiteral("1 包")}}}}},
            QJsonObject{{"id", 2},
                        {"name", QStringLiteral("驱虫")},
                        {"times_per_day", 1},
                        {"days_max", 1},
                        {"items", QJsonArray{QJsonObject{{"name", QStringLiteral("吡喹酮")},
                                                         {"rule", "bands"},
                                                         {"bands", QJsonArray{QJsonObject{{"max_kg", 2.5}, {"dose", "1/2 片"}},
                                                                              QJsonObject{{"dose", "1 片"}}}}}}}},
        };
        // One course under way since three days ago whose yesterday was not recorded.
        Plan running;
        running.id = 499;
        running.recipeId = 1;
        running.cats = sick;
        running.days = 7;
        running.daysMin = 5;
        running.startOn = TreatmentDates::beijingToday().addDays(-3);
        for (qint64 cat : running.cats)
            for (qint64 seq : {1, 2})
                running.doses.append(Dose{cat, seq, false, QStringLiteral("seed")});
        s.plans.insert(running.id, running);
        for (Cat &c : s.cats)
            if (running.cats.contains(c.id))
                c.planId = running.id;
        s.settings = QJsonObject{{"room_group", QStringLiteral("房间")},
                                 {"newborn_follow_mother", true},
                                 {"feature_group", QStringLiteral("特征")},
                                 {"ticket_tail", QStringLiteral("有异常（吐、不吃）先停，拍照发群里")}};
        s.seeded = true;
    }
}

// The day a dose is due: one a day from the start, each pause's days added from its first dose on.
QDate dueOn(const Plan &p, qint64 seq)
{
    qint64 late = 0;
    for (const Move &m : p.moves)
        if (seq >= m.fromSeq)
            late += m.days;
    return p.startOn.addDays(seq - 1 + late);
}

// The dose due on a day, or the first due after it (one past the last when none is).
qint64 seqFrom(const Plan &p, const QDate &day)
{
    qint64 seq = 1;
    while (seq <= p.days && dueOn(p, seq) < day)
        ++seq;
    return seq;
}

Treatment &tx()
{
    return standin::slot<Treatment>(world(), QStringLiteral("treatment"));
}

// The desk's cats as the register has them now: a new cat joins with no room, a
// sold or dead one leaves; names, numbers and weights are read afresh.
void syncCats(standin::State &state)
{
    Treatment &t = standin::slot<Treatment>(state, QStringLiteral("treatment"));
    QHash<qint64, Cat> before;
    for (const Cat &c : std::as_const(t.cats))
        before.insert(c.id, c);
    const qint64 todayMs = *CalendarDate::encode(TreatmentDates::beijingToday());
    QList<Cat> now;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        const QJsonValue died = cat.value("deceased_at");
        if (cat.value("category").toInt() == 5 || !(died.isNull() || died.isUndefined()))
            continue;
        Cat c = before.value(cat.value("id").toInteger());
        c.id = cat.value("id").toInteger();
        c.name = cat.value("name").toString();
        c.sex = cat.value("sex").toInt();
        c.category = cat.value("category").toInt();
        c.catNo = cat.value("cat_no").toString();
        const QJsonValue born = cat.value("birthday");
        c.birthday = born.isDouble() ? std::optional<qint64>(born.toInteger()) : std::nullopt;
        const auto [kg, at] = standin::latestWeight(state, c.id);
        c.kg = kg > 0 ? kg : 3.0;
        c.weighedDaysAgo = at > 0 ? int(std::max<qint64>(0, (todayMs - CalendarDate::normalize(at)) / CalendarDate::kDayMs)) : 30;
        now.append(c);
    }
    t.cats = now;
}

QDate today()
{
    return TreatmentDates::beijingToday();
}

QString roomName(std::optional<qint64> tagId)
{
    for (const Room &r : tx().rooms) {
        if (tagId && r.tagId == *tagId)
            return r.name;
    }
    return {};
}

QJsonObject roomList()
{
    QJsonArray rooms;
    qint64 freeCount = 0;
    qint64 freeMed = 0;
    for (const Room &r : tx().rooms) {
        qint64 count = 0;
        qint64 med = 0;
        for (const Cat &c : tx().cats) {
            if (c.room == r.tagId) {
                ++count;
                med += c.planId ? 1 : 0;
            }
        }
        rooms.append(QJsonObject{{"tag_id", r.tagId}, {"name", r.name}, {"count", count}, {"med_count", med}});
    }
    for (const Cat &c : tx().cats) {
        if (!c.room) {
            ++freeCount;
            freeMed += c.planId ? 1 : 0;
        }
    }
    return QJsonObject{{"group", tx().settings.value("room_group")},
                       {"settings", tx().settings},
                       {"rooms", rooms},
                       {"unassigned", QJsonObject{{"count", freeCount}, {"med_count", freeMed}}},
                       {"tag_groups", QJsonArray{QJsonObject{{"name", QStringLiteral("房间")}},
                                                 QJsonObject{{"name", QStringLiteral("特征")}},
                                                 QJsonObject{{"name", QStringLiteral("花色")}}}}};
}

std::optional<TreatmentRecipe> recipeOf(qint64 id)
{
    for (const QJsonObject &r : tx().recipes) {
        if (r.value("id").toInteger() == id)
            return TreatmentRecipe::fromJson(r);
    }
    return std::nullopt;
}

// The days of a cat's care records of one kind (疫苗 or 驱虫), oldest first, as the register has them.
QList<QDate> careDays(qint64 catId, const QString &kind)
{
    QList<QDate> out;
    for (const QJsonValue &v : standin::table(world(), QStringLiteral("records"))) {
        const QJsonObject r = v.toObject();
        if (!r.value("event_name").toString().contains(kind))
            continue;
        bool mine = false;
        for (const QJsonValue &id : r.value("cat_ids").toArray())
            mine = mine || id.toInteger() == catId;
        for (const QJsonValue &cat : r.value("cats").toArray())
            mine = mine || cat.toObject().value("id").toInteger() == catId;
        const std::optional<QDate> on = CalendarDate::decode(CalendarDate::normalize(r.value("event_date").toInteger()));
        if (mine && on)
            out.append(*on);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A cat's vaccination by its 疫苗 records, as the world gives them: the core series of two shots
// (at 8 and 12 weeks), then a booster each year.
QJsonObject vaccineCell(const Cat &c)
{
    const QList<QDate> shots = careDays(c.id, QStringLiteral("疫苗"));
    const std::optional<QDate> born = c.birthday ? CalendarDate::decode(CalendarDate::normalize(*c.birthday)) : std::nullopt;
    const qint64 age = born ? born->daysTo(today()) : 365;
    QJsonObject cell{{"shots", shots.size()}, {"of", 2}};
    QString state;
    bool overdue = false;
    if (shots.isEmpty()) {
        state = age < 8 * 7 ? QStringLiteral("not_due") : QStringLiteral("none");
        overdue = age >= 8 * 7;
    } else if (shots.size() == 1) {
        state = QStringLiteral("partial");
        overdue = age > 12 * 7;
    } else if (shots.last().daysTo(today()) > 365) {
        state = QStringLiteral("booster_due");
        overdue = true;
    } else {
        state = QStringLiteral("complete");
    }
    cell.insert("state", state);
    cell.insert("overdue", overdue);
    if (!shots.isEmpty())
        cell.insert("last_date", TreatmentDates::encode(shots.last()));
    return cell;
}

// A cat's deworming by its 驱虫 records: due again after 90 days; a cat past 8 weeks that was
// never dewormed is due now. Nothing for a younger cat without a record.
std::optional<QJsonObject> dewormCell(const Cat &c)
{
    const QList<QDate> done = careDays(c.id, QStringLiteral("驱虫"));
    if (done.isEmpty()) {
        const std::optional<QDate> born = c.birthday ? CalendarDate::decode(CalendarDate::normalize(*c.birthday)) : std::nullopt;
        if (born && born->daysTo(today()) < 8 * 7)
            return std::nullopt;
        return QJsonObject{{"text", QStringLiteral("还没驱过")}, {"overdue", true}};
    }
    const qint64 days = done.last().daysTo(today());
    return QJsonObject{{"last_date", TreatmentDates::encode(done.last())}, {"days", days}, {"overdue", days > 90}};
}

std::optional<QJsonObject> regrowOf(const Plan &p, const Cat &c);

QJsonObject overviewRow(const Cat &c)
{
    QJsonObject row{{"cat_id", c.id},
                    {"name", c.name},
                    {"sex", c.sex},
                    {"cat_no", c.catNo},
                    {"weight", QJsonObject{{"kg", c.kg},
                                           {"at", TreatmentDates::encode(today().addDays(-c.weighedDaysAgo))},
                                           {"days_ago", c.weighedDaysAgo},
                                           {"stale", c.weighedDaysAgo > 14}}}};
    if (!c.feature.isEmpty())
        row.insert("feature", c.feature);
    if (c.birthday)
        row.insert("birthday", *c.birthday);
    if (c.room)
        row.insert("room", QJsonObject{{"tag_id", *c.room}, {"name", roomName(c.room)}});
    row.insert("vaccine", vaccineCell(c));
    if (const std::optional<QJsonObject> deworm = dewormCell(c))
        row.insert("deworm", *deworm);
    if (c.planId && tx().plans.contains(*c.planId)) {
        const Plan &p = tx().plans.value(*c.planId);
        const std::optional<TreatmentRecipe> r = recipeOf(p.recipeId);
        // The course's day: the last dose due by today (the first before it starts).
        const qint64 from = seqFrom(p, today());
        const qint64 day = std::max<qint64>(seqFrom(p, today().addDays(1)) - 1, 1);
        // The next dose day: the first dose from today on that the cat has not had.
        std::optional<qint64> next;
        for (qint64 seq = from; seq <= p.days && !next; ++seq) {
            const bool had = std::any_of(p.doses.begin(), p.doses.end(),
                                         [&](const Dose &d) { return d.catId == c.id && d.seq == seq; });
            if (!had)
                next = seq;
        }
        const QString ownTitle = p.own.value("title").toString();
        QJsonObject med{{"plan_id", p.id},
                        {"title", !ownTitle.isEmpty() ? ownTitle : (r ? r->name : QStringLiteral("方案"))},
                        {"seq", day},
                        {"total", p.days},
                        {"state", "active"}};
        if (next)
            med.insert("next_on", TreatmentDates::encode(dueOn(p, *next)));
        row.insert("on_med", true);
        row.insert("med", QJsonArray{med});
        if (const std::optional<QJsonObject> regrow = regrowOf(p, c))
            row.insert("regrow", *regrow);
    }
    return row;
}

// The default grouping of the overview: the breeders (at work or retired) by sex, every
// other cat a kitten.
QString breederGroupOf(const Cat &c)
{
    if (c.category == 2 || c.category == 4)
        return c.sex == 1 ? QStringLiteral("stud") : QStringLiteral("queen");
    return QStringLiteral("kitten");
}

// The overview of one room ("room:<tag>", "room:none"), of every cat grouped by room ("room"),
// or of every cat in the default grouping (no group). The rows of a grouping come group by
// group, in the groups' order, as the service sends them: each group is one band.
QJsonObject overview(const QString &group)
{
    QList<const Cat *> cats;
    for (const Cat &c : tx().cats) {
        if (group == u"room:none" && c.room)
            continue;
        if (group.startsWith(u"room:") && group != u"room:none") {
            bool ok = false;
            const qint64 tag = group.mid(5).toLongLong(&ok);
            if (!ok || c.room != tag)
                continue;
        }
        cats.append(&c);
    }
    const QStringList breeders{QStringLiteral("stud"), QStringLiteral("queen"), QStringLiteral("kitten")};
    if (group == u"room") {
        // Rooms in the shop's order, then the cats in no room.
        auto rank = [](const Cat *c) {
            for (qsizetype i = 0; i < tx().rooms.size(); ++i)
                if (c->room && tx().rooms.at(i).tagId == *c->room)
                    return i;
            return tx().rooms.size();
        };
        std::stable_sort(cats.begin(), cats.end(), [&](const Cat *a, const Cat *b) { return rank(a) < rank(b); });
    } else if (group.isEmpty()) {
        std::stable_sort(cats.begin(), cats.end(), [&](const Cat *a, const Cat *b) {
            return breeders.indexOf(breederGroupOf(*a)) < breeders.indexOf(breederGroupOf(*b));
        });
    }
    QJsonArray rows;
    for (const Cat *c : cats) {
        QJsonObject row = overviewRow(*c);
        if (group.isEmpty())
            row.insert("group", breederGroupOf(*c));
        rows.append(row);
    }
    QJsonArray groups{QJsonObject{{"key", "room"}, {"label", QStringLiteral("按房间")}}};
    if (group.isEmpty())
        groups = QJsonArray{QJsonObject{{"key", "stud"}, {"label", QStringLiteral("种公")}},
                            QJsonObject{{"key", "queen"}, {"label", QStringLiteral("种母")}},
                            QJsonObject{{"key", "kitten"}, {"label", QStringLiteral("幼崽")}}};
    return QJsonObject{{"today", TreatmentDates::encode(today())}, {"groups", groups}, {"rows", rows}};
}

Cat *catById(qint64 id)
{
    for (Cat &c : tx().cats) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

// A ticket of a recipe for some cats, doses worked out from their weights.
QJsonObject ticketOf(const TreatmentRecipe &recipe, const QList<qint64> &catIds, qint64 days,
                     std::optional<qint64> daysMin, qint64 timesPerDay, const QMap<qint64, double> &weights,
                     std::optional<qint64> planId, const QDate &start)
{
    TreatmentTicket t;
    t.planId = planId;
    t.recipeId = recipe.id;
    QStringList names;
    for (const TreatmentRecipeItem &i : recipe.items)
        names.append(i.name);
    t.title = names.join(QStringLiteral(" + "));
    t.recipeName = recipe.name;
    t.reason = recipe.reason;
    t.note = recipe.note;
    t.merchantName = world().merchant.value("mewstead_name").toString();
    t.ownerName = world().user.value("name").toString();
    t.issuedOn = today();
    t.startOn = start;
    t.days = days;
    t.daysMin = daysMin;
    t.timesPerDay = timesPerDay;
    t.tail = tx().settings.value("ticket_tail").toString();
    for (qint64 id : catIds) {
        const Cat *c = catById(id);
        if (!c)
            continue;
        TreatmentTicketCat tc;
        tc.catId = c->id;
        tc.name = c->name;
        tc.sex = c->sex;
        tc.catNo = c->catNo;
        if (!c->feature.isEmpty())
            tc.feature = c->feature;
        if (c->room)
            tc.room = roomName(c->room);
        TreatmentCatWeight w;
        w.kg = weights.value(id, c->kg);
        w.at = weights.contains(id) ? start : today().addDays(-c->weighedDaysAgo);
        tc.weight = w;
        tc.rx = RxDoseCalculator::forRecipe(recipe, w.kg);
        tc.zero = RxDoseCalculator::anyZero(tc.rx);
        t.cats.append(tc);
    }
    return t.toJson();
}

QList<qint64> idsOf(const QJsonValue &v)
{
    QList<qint64> out;
    for (const QJsonValue &e : v.toArray())
        out.append(e.toInteger());
    return out;
}

qint64 idAfter(const QString &rest)
{
    return rest.section(u'/', 0, 0).toLongLong();
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("没有这个")}}, 404);
}

QList<QJsonObject> &drugs()
{
    if (tx().drugs.isEmpty()) {
        tx().drugs = {QJsonObject{{"id", 1},
                                  {"name", QStringLiteral("阿莫西林克拉维酸钾")},
                                  {"category", "drug"},
                                  {"kind", "oral"},
                                  {"strength_mg", 50},
                                  {"unit", QStringLiteral("片")},
                                  {"usage_note", QStringLiteral("饭后")},
                                  {"use_count", 14},
                                  {"active_plans", 1}},
                      QJsonObject{{"id", 2},
                                  {"name", QStringLiteral("益生菌")},
                                  {"category", "supplement"},
                                  {"kind", "oral"},
                                  {"unit", QStringLiteral("包")},
                                  {"use_count", 9}},
                      QJsonObject{{"id", 3},
                                  {"name", QStringLiteral("吡喹酮")},
                                  {"category", "dewormer"},
                                  {"kind", "oral"},
                                  {"strength_mg", 50},
                                  {"unit", QStringLiteral("片")},
                                  {"min_step", 0.5},
                                  {"use_count", 3}},
                      QJsonObject{{"id", 4},
                                  {"name", QStringLiteral("猫三联")},
                                  {"category", "vaccine"},
                                  {"kind", "injection"},
                                  {"unit", QStringLiteral("支")},
                                  {"use_count", 6}},
                      QJsonObject{{"id", 5},
                                  {"name", QStringLiteral("旧版眼药水")},
                                  {"category", "drug"},
                                  {"kind", "eye"},
                                  {"unit", QStringLiteral("滴")},
                                  {"disabled", true}}};
    }
    return tx().drugs;
}

// Creates (id 0) or updates a recipe the way the service does: another recipe's name is
// refused, and so is a line whose strength differs from its library drug's.
Answer saveRecipe(qint64 id, const QJsonObject &body)
{
    const QString name = body.value("name").toString().trimmed();
    for (const QJsonObject &o : tx().recipes) {
        if (o.value("id").toInteger() != id && !o.value("disabled").toBool() && o.value("name").toString() == name)
            return Answer::json(QJsonObject{{"code", "name_taken"}, {"message", QString(QStringLiteral("「") + name + QStringLiteral("」已经有了"))}},
                                409);
    }
    for (const QJsonValue &v : body.value("items").toArray()) {
        const QJsonObject item = v.toObject();
        if (!item.contains("strength_mg") || item.value("strength_mg").isNull())
            continue;
        for (const QJsonObject &d : drugs()) {
            const bool same = (item.contains("drug_id") && d.value("id") == item.value("drug_id")) ||
                              d.value("name") == item.value("name");
            if (!same || d.value("strength_mg").isNull() ||
                qFuzzyCompare(d.value("strength_mg").toDouble(), item.value("strength_mg").toDouble()))
                continue;
            return Answer::json(QJsonObject{{"code", "spec_conflict"},
                                            {"message", QString(QStringLiteral("「") + d.value("name").toString() +
                                                                QStringLiteral("」的规格和药品库里的不一样"))},
                                            {"name", item.value("name")},
                                            {"drug_id", d.value("id")},
                                            {"library", QJsonObject{{"strength_mg", d.value("strength_mg")}, {"unit", d.value("unit")}}},
                                            {"given", QJsonObject{{"strength_mg", item.value("strength_mg")}, {"unit", item.value("unit")}}}},
                                409);
        }
    }
    QJsonObject saved = body;
    saved.insert("id", id > 0 ? id : tx().nextRecipe++);
    bool replaced = false;
    for (QJsonObject &o : tx().recipes) {
        if (o.value("id").toInteger() == id && id > 0) {
            o = saved;
            replaced = true;
        }
    }
    if (!replaced)
        tx().recipes.append(saved);
    return Answer::json(QJsonObject{{"data", QJsonObject{{"id", saved.value("id")}}}});
}

// The plan as the service sends it: its slots day by day, its cats with their doses.
// The shop's staff, who can be put in charge of a plan.
// The staff: the signed-in owner as the profile names them, and 阿梅.
QJsonArray members()
{
    return QJsonArray{standin::signedInMember(world()),
                      QJsonObject{{"admin_id", 2}, {"nickname", QStringLiteral("阿梅")}, {"role", "member"},
                                  {"phone", "13900002222"}, {"avatar", QString()}}};
}

// A plan's own fields from a start or an edit: what the body gives, the person in charge with
// the name the staff list has for them.
void takeOwnFields(Plan &p, const QJsonObject &body)
{
    for (const char *key : {"title", "reason", "remind_at", "note"}) {
        if (body.contains(QLatin1String(key)))
            p.own.insert(QLatin1String(key), body.value(QLatin1String(key)));
    }
    if (body.contains("assignee_id")) {
        const QJsonValue id = body.value("assignee_id");
        QJsonValue name;
        for (const QJsonValue &m : members())
            if (!id.isNull() && m.toObject().value("admin_id").toInteger() == id.toInteger())
                name = m.toObject().value("nickname");
        p.own.insert("assignee_id", id);
        p.own.insert("assignee_name", name);
    }
}

// The care record a dose with a note leaves on the cat: "看病" of today, the course's name, the
// dose number and the note.
void writeDoseRecord(const Plan &p, qint64 catId, qint64 seq, const QString &note)
{
    standin::State &state = world();
    const Cat *c = catById(catId);
    if (!c)
        return;
    const std::optional<TreatmentRecipe> recipe = recipeOf(p.recipeId);
    const QString own = p.own.value("title").toString();
    const QString title = !own.isEmpty() ? own : (recipe ? recipe->shortName() : QStringLiteral("方案"));
    const qint64 day = CalendarDate::beijingMs(today());
    const QJsonObject cat{{"id", catId}, {"name", c->name}};
    standin::table(state, QStringLiteral("records"))
        .append(QJsonObject{{"id", standin::nextId(state, QStringLiteral("record"), 20001)},
                            {"cat_ids", QJsonArray{catId}},
                            {"cats", QJsonArray{cat}},
                            {"cat", cat},
                            {"event_id", 4},
                            {"event_name", QStringLiteral("看病")},
                            {"event_date", day},
                            {"created_at", QDateTime::currentMSecsSinceEpoch()},
                            {"event_desc", QString(title + QStringLiteral(" 第 ") + QString::number(seq) +
                                                       QStringLiteral(" 天 · ") + note)},
                            {"admin_name", state.user.value("name")},
                            {"is_public", 1},
                            {"photos", QStringLiteral("[]")}});
}

// A cat whose weight moved by 15 % or more since its doses were worked out: its doses want
// working out again ("重出小票").
std::optional<QJsonObject> regrowOf(const Plan &p, const Cat &c)
{
    const double from = p.weights.value(c.id, 0);
    if (from <= 0)
        return std::nullopt;
    const qint64 pct = std::lround((c.kg - from) / from * 100);
    if (std::abs(pct) < 15)
        return std::nullopt;
    return QJsonObject{{"from_kg", from}, {"now_kg", c.kg}, {"pct", pct}, {"plan_id", p.id}};
}

// Whether the service asks to go on past the minimum days: the course runs, has a minimum below
// its length, each cat of that dose has it recorded (given or skipped), and nobody answered yet.
bool asksToExtend(const Plan &p)
{
    if (p.status != u"active" || !p.daysMin || *p.daysMin >= p.days || p.extendDecided)
        return false;
    const qint64 m = *p.daysMin;
    bool any = false;
    for (qint64 cat : p.cats) {
        if ((p.stoppedAt.contains(cat) && m >= p.stoppedAt.value(cat)) || m < p.fromSeq.value(cat, 1))
            continue;
        any = true;
        if (!std::any_of(p.doses.begin(), p.doses.end(), [&](const Dose &d) { return d.catId == cat && d.seq == m; }))
            return false;
    }
    return any;
}

QJsonObject planBody(const Plan &p)
{
    const std::optional<TreatmentRecipe> recipe = recipeOf(p.recipeId);
    QJsonArray slots;
    for (qint64 s = 1; s <= p.days; ++s)
        slots.append(QJsonObject{{"seq", s}, {"due_on", TreatmentDates::encode(dueOn(p, s))}});
    QJsonArray cats;
    for (qint64 id : p.cats) {
        const Cat *c = catById(id);
        if (!c)
            continue;
        const double kg = p.weights.value(id, c->kg);
        QJsonObject o{{"cat_id", id}, {"name", c->name}, {"weight", QJsonObject{{"kg", kg}}}};
        if (recipe) {
            QJsonArray rx;
            for (const RxItem &line : RxDoseCalculator::forRecipe(*recipe, kg))
                rx.append(line.toJson());
            o.insert("rx", rx);
        }
        if (const std::optional<QJsonObject> regrow = regrowOf(p, *c))
            o.insert("regrow", *regrow);
        if (p.stoppedAt.contains(id))
            o.insert("to_seq", p.stoppedAt.value(id));
        if (p.fromSeq.contains(id))
            o.insert("from_seq", p.fromSeq.value(id));
        cats.append(o);
    }
    QJsonArray records;
    for (const Dose &d : p.doses) {
        QJsonObject rec{{"cat_id", d.catId}, {"seq", d.seq}, {"skipped", d.skipped}};
        if (!d.reason.isEmpty())
            rec.insert("skip_reason", d.reason);
        records.append(rec);
    }
    QJsonObject doc{{"id", p.id},
                    {"title", recipe ? recipe->shortName() : QStringLiteral("方案")},
                    {"category", "drug"},
                    {"status", p.status},
                    {"start_on", TreatmentDates::encode(p.startOn)},
                    {"doses", p.days},
                    {"times_per_day", p.timesPerDay},
                    {"interval_days", 1},
                    {"remind_at", "09:00"},
                    {"auto_record", p.autoRecord},
                    {"extend_ask", asksToExtend(p)},
                    {"slots", slots},
                    {"cats", cats},
                    {"records", records}};
    if (recipe) {
        doc.insert("recipe_id", recipe->id);
        if (recipe->reason)
            doc.insert("reason", *recipe->reason);
        if (recipe->note)
            doc.insert("note", *recipe->note);
    }
    if (p.daysMin)
        doc.insert("days_min", *p.daysMin);
    for (auto it = p.own.begin(); it != p.own.end(); ++it)
        doc.insert(it.key(), it.value());
    return doc;
}

// The dose the course is at: today's while it runs, else the next to come (a paused course's, or
// one not yet started), else its last.
qint64 currentSeq(const Plan &p)
{
    const qint64 from = seqFrom(p, today());
    if (from > p.days)
        return std::max<qint64>(p.days, 1);
    return from;
}

// The plan as the board and the detail read it, with its summary: the cats on it, the current
// dose with its progress (recorded cats; recorded and still pending), the next dose after today,
// and the doses left unrecorded one after another before the current one.
QJsonObject planDoc(const Plan &p)
{
    QJsonObject doc = planBody(p);
    const TreatmentPlan plan = TreatmentPlan::fromJson(doc);
    const qint64 seq = currentSeq(p);
    const TreatmentProgress progress = plan.progressOf(seq);
    qint64 skipped = 0, onIt = 0;
    QString first;
    for (const TreatmentPlanCat &c : plan.cats) {
        if (c.toSeq)
            continue;
        ++onIt;
        if (first.isEmpty())
            first = c.name;
    }
    for (const Dose &d : p.doses)
        skipped += d.seq == seq && d.skipped ? 1 : 0;
    qint64 streak = 0;
    for (qint64 back = seq - 1; back >= 1 && dueOn(p, back) < today() && !plan.pendingAt(back).isEmpty(); --back)
        ++streak;
    QJsonObject summary{{"cat_count", onIt},
                        {"seq", seq},
                        {"due_on", TreatmentDates::encode(dueOn(p, seq))},
                        {"done_count", progress.done},
                        {"active_count", progress.total},
                        {"skipped", skipped},
                        {"missed_streak", streak}};
    if (!first.isEmpty())
        summary.insert("first_cat_name", first);
    const qint64 next = seqFrom(p, today().addDays(1));
    if (!TreatmentStatus::ended(p.status) && next <= p.days)
        summary.insert("next", QJsonObject{{"seq", next}, {"due_on", TreatmentDates::encode(dueOn(p, next))}});
    doc.insert("summary", summary);
    return doc;
}

// On its resume day a paused course goes on by itself.
void resumeDuePlans()
{
    for (Plan &p : tx().plans) {
        if (p.status != u"paused")
            continue;
        std::optional<QDate> back;
        try {
            back = TreatmentDates::parse(p.own.value("resume_on"));
        } catch (const std::range_error &) {
        }
        if (back && *back <= today()) {
            p.status = QStringLiteral("active");
            p.own.remove("resume_on");
        }
    }
}

// ---- the desk in the saved world

QJsonValue dumpDesk(standin::State &state)
{
    const Treatment &t = standin::slot<Treatment>(state, QStringLiteral("treatment"));
    QJsonArray rooms, cats, recipes, drugs, plans;
    for (const Room &r : t.rooms)
        rooms.append(QJsonObject{{"tag_id", r.tagId}, {"name", r.name}});
    for (const Cat &c : t.cats) {
        QJsonObject o{{"id", c.id}, {"feature", c.feature}};
        if (c.room)
            o.insert("room", *c.room);
        if (c.planId)
            o.insert("plan_id", *c.planId);
        cats.append(o);
    }
    for (const QJsonObject &r : t.recipes)
        recipes.append(r);
    for (const QJsonObject &d : t.drugs)
        drugs.append(d);
    for (const Plan &p : t.plans) {
        QJsonArray doses, stopped;
        for (const Dose &d : p.doses)
            doses.append(QJsonObject{{"cat_id", d.catId}, {"seq", d.seq}, {"skipped", d.skipped}, {"batch", d.batch},
                                     {"reason", d.reason}});
        for (auto it = p.stoppedAt.cbegin(); it != p.stoppedAt.cend(); ++it)
            stopped.append(QJsonObject{{"cat_id", it.key()}, {"seq", it.value()}});
        QJsonArray joinedLater;
        for (auto it = p.fromSeq.cbegin(); it != p.fromSeq.cend(); ++it)
            joinedLater.append(QJsonObject{{"cat_id", it.key()}, {"seq", it.value()}});
        QJsonArray planCats;
        for (qint64 c : p.cats)
            planCats.append(c);
        QJsonArray moves;
        for (const Move &m : p.moves)
            moves.append(QJsonObject{{"from_seq", m.fromSeq}, {"days", m.days}, {"on", m.on.toString(Qt::ISODate)}});
        QJsonObject o{{"id", p.id}, {"recipe_id", p.recipeId}, {"cats", planCats}, {"days", p.days},
                      {"times_per_day", p.timesPerDay}, {"start_on", p.startOn.toString(Qt::ISODate)},
                      {"auto_record", p.autoRecord}, {"status", p.status}, {"doses", doses}, {"stopped", stopped}};
        if (p.daysMin)
            o.insert("days_min", *p.daysMin);
        if (!p.own.isEmpty())
            o.insert("own", p.own);
        if (!joinedLater.isEmpty())
            o.insert("from", joinedLater);
        if (!moves.isEmpty())
            o.insert("moves", moves);
        QJsonObject weights;
        for (auto it = p.weights.cbegin(); it != p.weights.cend(); ++it)
            weights.insert(QString::number(it.key()), it.value());
        if (!weights.isEmpty())
            o.insert("weights", weights);
        if (p.extendDecided)
            o.insert("extend_decided", true);
        plans.append(o);
    }
    return QJsonObject{{"rooms", rooms}, {"cats", cats}, {"recipes", recipes}, {"drugs", drugs}, {"plans", plans},
                       {"settings", t.settings}, {"next_recipe", t.nextRecipe}, {"next_tag", t.nextTag},
                       {"next_plan", t.nextPlan}, {"next_batch", t.nextBatch}, {"imported", t.imported}};
}

void restoreDesk(standin::State &state, const QJsonValue &saved)
{
    const QJsonObject o = saved.toObject();
    Treatment t;
    for (const QJsonValue &v : o.value("rooms").toArray())
        t.rooms.append({v.toObject().value("tag_id").toInteger(), v.toObject().value("name").toString()});
    for (const QJsonValue &v : o.value("cats").toArray()) {
        const QJsonObject c = v.toObject();
        Cat cat;
        cat.id = c.value("id").toInteger();
        cat.feature = c.value("feature").toString();
        if (c.contains("room"))
            cat.room = c.value("room").toInteger();
        if (c.contains("plan_id"))
            cat.planId = c.value("plan_id").toInteger();
        t.cats.append(cat);
    }
    for (const QJsonValue &v : o.value("recipes").toArray())
        t.recipes.append(v.toObject());
    for (const QJsonValue &v : o.value("drugs").toArray())
        t.drugs.append(v.toObject());
    for (const QJsonValue &v : o.value("plans").toArray()) {
        const QJsonObject j = v.toObject();
        Plan p;
        p.id = j.value("id").toInteger();
        p.recipeId = j.value("recipe_id").toInteger();
        for (const QJsonValue &c : j.value("cats").toArray())
            p.cats.append(c.toInteger());
        p.days = j.value("days").toInteger(7);
        if (j.contains("days_min"))
            p.daysMin = j.value("days_min").toInteger();
        p.timesPerDay = j.value("times_per_day").toInteger(2);
        p.startOn = QDate::fromString(j.value("start_on").toString(), Qt::ISODate);
        p.autoRecord = j.value("auto_record").toBool();
        p.status = j.value("status").toString();
        for (const QJsonValue &d : j.value("doses").toArray()) {
            const QJsonObject dose = d.toObject();
            p.doses.append(Dose{dose.value("cat_id").toInteger(), dose.value("seq").toInteger(), dose.value("skipped").toBool(),
                                dose.value("batch").toString(), dose.value("reason").toString()});
        }
        for (const QJsonValue &d : j.value("stopped").toArray())
            p.stoppedAt.insert(d.toObject().value("cat_id").toInteger(), d.toObject().value("seq").toInteger());
        p.own = j.value("own").toObject();
        for (const QJsonValue &d : j.value("from").toArray())
            p.fromSeq.insert(d.toObject().value("cat_id").toInteger(), d.toObject().value("seq").toInteger());
        for (const QJsonValue &d : j.value("moves").toArray()) {
            const QJsonObject m = d.toObject();
            p.moves.append(Move{m.value("from_seq").toInteger(1), m.value("days").toInteger(),
                                QDate::fromString(m.value("on").toString(), Qt::ISODate)});
        }
        const QJsonObject weights = j.value("weights").toObject();
        for (auto it = weights.begin(); it != weights.end(); ++it)
            p.weights.insert(it.key().toLongLong(), it.value().toDouble());
        p.extendDecided = j.value("extend_decided").toBool();
        t.plans.insert(p.id, p);
    }
    t.settings = o.value("settings").toObject();
    t.nextRecipe = o.value("next_recipe").toInteger(100);
    t.nextTag = o.value("next_tag").toInteger(40);
    t.nextPlan = o.value("next_plan").toInteger(500);
    t.nextBatch = o.value("next_batch").toInteger(1);
    t.imported = o.value("imported").toBool();
    t.seeded = true;
    standin::slot<Treatment>(state, QStringLiteral("treatment")) = t;
}

QJsonArray usageDays(qint64 drugId);
bool planUses(const Plan &p, qint64 drugId);

void install(LoopbackServer &server, standin::State &state)
{
    g_state = &state;
    if (!tx().seeded)
        seedDesk(tx(), state);
    state.beforeEach.append([&state](const RecordedRequest &r) {
        if (r.path.startsWith(QLatin1String("/api/admin/treatment")) || r.path == u"/api/admin/cats/room")
        {
            syncCats(state);
            resumeDuePlans();
        }
    });
    server.on("GET", QStringLiteral("/api/admin/treatment-rooms"), [](const RecordedRequest &) {
        return Answer::json(roomList());
    });
    server.on("POST", QStringLiteral("/api/admin/treatment-rooms"), [](const RecordedRequest &r) {
        const QString name = r.jsonObject().value("name").toString().trimmed();
        if (name.isEmpty())
            return Answer::json(QJsonObject{{"message", QStringLiteral("房间名不能空")}}, 422);
        tx().rooms.append({tx().nextTag++, name});
        return Answer::json(roomList());
    });
    server.on("PUT", QStringLiteral("/api/admin/treatment-rooms/order"), [](const RecordedRequest &r) {
        QList<Room> ordered;
        for (qint64 id : idsOf(r.jsonObject().value("tag_ids"))) {
            for (const Room &room : tx().rooms) {
                if (room.tagId == id)
                    ordered.append(room);
            }
        }
        if (ordered.size() == tx().rooms.size())
            tx().rooms = ordered;
        return Answer::json(roomList());
    });
    server.on("*", QStringLiteral("/api/admin/treatment-rooms/*"), [](const RecordedRequest &r) {
        const qint64 id = idAfter(r.rest);
        for (qsizetype i = 0; i < tx().rooms.size(); ++i) {
            if (tx().rooms.at(i).tagId != id)
                continue;
            if (r.method == "PATCH") {
                const QString name = r.jsonObject().value("name").toString().trimmed();
                if (name.isEmpty())
                    return Answer::json(QJsonObject{{"message", QStringLiteral("房间名不能空")}}, 422);
                tx().rooms[i].name = name;
            } else if (r.method == "DELETE") {
                tx().rooms.removeAt(i);
                for (Cat &c : tx().cats) {
                    if (c.room == id)
                        c.room.reset();
                }
            }
            return Answer::json(roomList());
        }
        return notFound();
    });
    server.on("POST", QStringLiteral("/api/admin/cats/room"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QJsonValue tag = body.value("tag_id");
        // A room gone (or never made) takes no cat: they would be in no room and out of 未分房.
        if (!tag.isNull() && std::none_of(tx().rooms.begin(), tx().rooms.end(),
                                          [&](const Room &room) { return room.tagId == tag.toInteger(); }))
            return notFound();
        for (qint64 id : idsOf(body.value("cat_ids"))) {
            if (Cat *c = catById(id))
                c->room = tag.isNull() ? std::nullopt : std::optional<qint64>(tag.toInteger());
        }
        return Answer::json(roomList());
    });
    server.on("GET", QStringLiteral("/api/admin/treatments/overview"), [](const RecordedRequest &r) {
        return Answer::json(overview(r.queryValue(QStringLiteral("group"))));
    });
    server.on("GET", QStringLiteral("/api/admin/treatment-settings"), [](const RecordedRequest &) {
        return Answer::json(tx().settings);
    });
    server.on("PUT", QStringLiteral("/api/admin/treatment-settings"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        for (auto it = body.begin(); it != body.end(); ++it)
            tx().settings.insert(it.key(), it.value());
        return Answer::json(tx().settings);
    });
    server.on("GET", QStringLiteral("/api/admin/treatment-recipes"), [](const RecordedRequest &) {
        QJsonArray list;
        for (const QJsonObject &r : tx().recipes)
            if (!r.value("disabled").toBool())
                list.append(r);
        return Answer::json(QJsonObject{{"recipes", list}});
    });
    server.on("*", QStringLiteral("/api/admin/treatment-recipes/*"), [](const RecordedRequest &r) {
        const std::optional<TreatmentRecipe> recipe = recipeOf(idAfter(r.rest));
        if (!recipe)
            return notFound();
        if (r.method == "POST" && r.rest.endsWith(u"/ticket")) {
            const QJsonObject body = r.jsonObject();
            QMap<qint64, double> weights;
            const QJsonObject w = body.value("weights").toObject();
            for (auto it = w.begin(); it != w.end(); ++it)
                weights.insert(it.key().toLongLong(), it.value().toDouble());
            const std::optional<qint64> daysMin =
                body.contains("days_min") ? std::optional<qint64>(body.value("days_min").toInteger()) : std::nullopt;
            return Answer::json(ticketOf(*recipe, idsOf(body.value("cat_ids")), body.value("days").toInteger(7),
                                         daysMin, body.value("times_per_day").toInteger(1), weights, std::nullopt,
                                         today()));
        }
        if (r.method == "PATCH")
            return saveRecipe(recipe->id, r.jsonObject());
        if (r.method == "DELETE") {
            // Taken off the list, not out of the courses started from it: their doses and tickets stay.
            for (QJsonObject &o : tx().recipes)
                if (o.value("id").toInteger() == recipe->id)
                    o.insert("disabled", true);
            return Answer::json(QJsonObject{{"ok", true}});
        }
        return Answer::json(QJsonObject{{"id", recipe->id}, {"name", recipe->name}});
    });
    server.on("GET", QStringLiteral("/api/admin/treatment-drugs"), [](const RecordedRequest &) {
        // 用过 and 进行中的方案 are counted from the plans, as its days of use are.
        QJsonArray list;
        for (QJsonObject d : drugs()) {
            const qint64 id = d.value("id").toInteger();
            qint64 given = 0;
            for (const QJsonValue &day : usageDays(id))
                given += day.toObject().value("cat_count").toInteger();
            const auto active = std::count_if(tx().plans.begin(), tx().plans.end(),
                                              [id](const Plan &p) { return p.status == u"active" && planUses(p, id); });
            d.insert("use_count", given);
            d.insert("active_plans", qint64(active));
            list.append(d);
        }
        return Answer::json(QJsonObject{{"drugs", list}});
    });
    // Correcting a drug's spec: the fields sent replace the library's.
    server.on("PATCH", QStringLiteral("/api/admin/treatment-drugs/*"), [](const RecordedRequest &r) {
        const qint64 id = idAfter(r.rest);
        for (QJsonObject &d : drugs()) {
            if (d.value("id").toInteger() != id)
                continue;
            const QJsonObject body = r.jsonObject();
            for (auto it = body.begin(); it != body.end(); ++it)
                d.insert(it.key(), it.value());
            return Answer::json(d);
        }
        return notFound();
    });
    server.on("POST", QStringLiteral("/api/admin/treatment-recipes"), [](const RecordedRequest &r) {
        return saveRecipe(0, r.jsonObject());
    });
    server.on("GET", QStringLiteral("/api/admin/structure/members"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"list", members()}});
    });
    server.on("GET", QStringLiteral("/api/admin/treatments"), [](const RecordedRequest &) {
        QJsonArray due, missed, upcoming;
        qint64 ended = 0;
        for (const Plan &p : tx().plans) {
            if (p.status == u"done" || p.status == u"stopped")
                ++ended;
            else if (p.startOn > today())
                upcoming.append(planDoc(p));
            else if (const TreatmentPlan plan = TreatmentPlan::fromJson(planDoc(p)); plan.recentMissed(today()))
                missed.append(planDoc(p));
            // Today's are the courses with a dose due today; a paused one waits for its next.
            else if (!plan.todaySlot(today()) && seqFrom(p, today().addDays(1)) <= p.days)
                upcoming.append(planDoc(p));
            else
                due.append(planDoc(p));
        }
        return Answer::json(QJsonObject{{"date", TreatmentDates::encode(today())},
                                        {"groups", QJsonObject{{"today", due}, {"missed", missed}, {"upcoming", upcoming}}},
                                        {"ended_total", ended}});
    });
    server.on("POST", QStringLiteral("/api/admin/treatments"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        Plan p;
        p.id = tx().nextPlan++;
        p.recipeId = body.value("recipe_id").toInteger();
        p.cats = idsOf(body.value("cat_ids"));
        p.days = body.value("doses").toInteger(7);
        p.timesPerDay = body.value("times_per_day").toInteger(2);
        if (body.contains("days_min"))
            p.daysMin = body.value("days_min").toInteger();
        p.startOn = today();
        p.autoRecord = body.value("auto_record").toBool();
        takeOwnFields(p, body);
        // Each cat doses by the weight typed at the start, else by the register's of today.
        const QJsonObject typed = body.value("weights").toObject();
        for (qint64 id : p.cats) {
            if (Cat *c = catById(id)) {
                c->planId = p.id;
                const double kg = typed.value(QString::number(id)).toDouble();
                p.weights.insert(id, kg > 0 ? kg : c->kg);
            }
        }
        tx().plans.insert(p.id, p);
        return Answer::json(QJsonObject{{"id", p.id}, {"start_on", TreatmentDates::encode(p.startOn)}}, 201);
    });
    server.on("GET", QStringLiteral("/api/admin/treatments/*"), [](const RecordedRequest &r) {
        const qint64 id = idAfter(r.rest);
        if (!tx().plans.contains(id))
            return notFound();
        const Plan p = tx().plans.value(id);
        if (r.rest.endsWith(u"/ticket")) {
            const QString wanted = r.queryValue(QStringLiteral("cat_ids"));
            QList<qint64> cats;
            for (const QString &part : wanted.split(u',', Qt::SkipEmptyParts))
                cats.append(part.toLongLong());
            const std::optional<TreatmentRecipe> recipe = recipeOf(p.recipeId);
            if (!recipe)
                return notFound();
            // The ticket's days are the course's own: a pause moves them as it moves the plan's.
            QJsonObject ticket = ticketOf(*recipe, cats.isEmpty() ? p.cats : cats, p.days, p.daysMin, p.timesPerDay,
                                          p.weights, p.id, p.startOn);
            QJsonArray slots;
            for (qint64 seq = 1; seq <= p.days; ++seq)
                slots.append(TreatmentTicketSlot{seq, dueOn(p, seq), !p.daysMin || seq <= *p.daysMin}.toJson());
            ticket.insert("slots", slots);
            return Answer::json(ticket);
        }
        if (r.rest.endsWith(u"/recipe-draft")) {
            // This course's doses as a recipe: the recipe it was started from, with the plan's own
            // name, days and doses a day; the name is taken when a recipe already has it.
            QJsonObject draft;
            for (const QJsonObject &rec : tx().recipes)
                if (rec.value("id").toInteger() == p.recipeId)
                    draft = rec;
            draft.remove("id");
            const QString own = p.own.value("title").toString();
            if (!own.isEmpty())
                draft.insert("name", own);
            draft.insert("days_max", p.days);
            draft.insert("days_min", p.daysMin ? QJsonValue(*p.daysMin) : QJsonValue());
            draft.insert("times_per_day", p.timesPerDay);
            const QString name = draft.value("name").toString();
            const bool taken = std::any_of(tx().recipes.begin(), tx().recipes.end(), [&](const QJsonObject &rec) {
                return !rec.value("disabled").toBool() && rec.value("name").toString() == name;
            });
            return Answer::json(QJsonObject{{"recipe", draft}, {"name_taken", taken}});
        }
        return Answer::json(QJsonObject{{"plan", planDoc(p)}, {"today", TreatmentDates::encode(today())}});
    });
    // Recording, skipping and undoing doses; the plan's own changes.
    server.on("POST", QStringLiteral("/api/admin/treatments/*"), [](const RecordedRequest &r) {
        const QStringList parts = r.rest.split(u'/', Qt::SkipEmptyParts);
        const qint64 id = parts.value(0).toLongLong();
        if (!tx().plans.contains(id))
            return notFound();
        Plan &p = tx().plans[id];
        const QJsonObject body = r.jsonObject();
        if (parts.size() == 4 && parts.at(1) == u"slots" && (parts.at(3) == u"complete" || parts.at(3) == u"skip")) {
            const qint64 seq = parts.at(2).toLongLong();
            const QList<qint64> wanted = idsOf(body.value("cat_ids"));
            const QString batch = QStringLiteral("b") + QString::number(tx().nextBatch++);
            qint64 count = 0;
            for (qint64 cat : p.cats) {
                if ((!wanted.isEmpty() && !wanted.contains(cat)) || (p.stoppedAt.contains(cat) && seq >= p.stoppedAt.value(cat)) ||
                    seq < p.fromSeq.value(cat, 1))
                    continue;
                const bool known = std::any_of(p.doses.begin(), p.doses.end(),
                                               [&](const Dose &d) { return d.catId == cat && d.seq == seq; });
                if (known)
                    continue;
                p.doses.append(Dose{cat, seq, parts.at(3) == u"skip", batch,
                                    parts.at(3) == u"skip" ? body.value("reason").toString() : QString()});
                ++count;
                // A dose recorded with a note is written on the cat as a care record of the day.
                const QString note = body.value("note").toString().trimmed();
                if (parts.at(3) == u"complete" && !note.isEmpty())
                    writeDoseRecord(p, cat, seq, note);
            }
            return Answer::json(QJsonObject{{"batch_id", batch}, {"count", count}});
        }
        if (parts.value(1) == u"undo") {
            const QString batch = body.value("batch_id").toString();
            p.doses.removeIf([&](const Dose &d) { return d.batch == batch; });
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (parts.value(1) == u"slots") {
            p.days = std::min<qint64>(60, p.days + body.value("count").toInteger(1));
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (parts.value(1) == u"cats") {
            const qint64 next = seqFrom(p, today());
            for (qint64 cat : idsOf(body.value("add"))) {
                p.stoppedAt.remove(cat);
                p.fromSeq.insert(cat, next);
                if (const Cat *c = catById(cat))
                    p.weights.insert(cat, c->kg);
                if (!p.cats.contains(cat))
                    p.cats.append(cat);
            }
            for (const QJsonValue &v : body.value("stop").toArray())
                p.stoppedAt.insert(v.toObject().value("cat_id").toInteger(), next);
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (parts.value(1) == u"recalc") {
            // The cats' doses worked out again from their latest weights.
            for (qint64 cat : idsOf(body.value("cat_ids")))
                if (const Cat *c = catById(cat); c && p.cats.contains(cat))
                    p.weights.insert(cat, c->kg);
            return Answer::json(QJsonObject{{"plan", planDoc(p)}, {"today", TreatmentDates::encode(today())}});
        }
        if (parts.value(1) == u"extend-decision") {
            // Going on feeds the whole course; ending it here ends the plan at its minimum days,
            // so the days not come are no longer reminded.
            p.extendDecided = true;
            if (!body.value("continue").toBool()) {
                p.status = QStringLiteral("done");
                for (Cat &c : tx().cats)
                    if (c.planId == id)
                        c.planId.reset();
            }
            return Answer::json(QJsonObject{{"plan", planDoc(p)}, {"today", TreatmentDates::encode(today())}});
        }
        if (parts.value(1) == u"finish") {
            p.status = QStringLiteral("done");
            for (Cat &c : tx().cats)
                if (c.planId == id)
                    c.planId.reset();
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (parts.value(1) == u"pause") {
            // The days not yet come move back as a whole, by the days paused: from today's dose on
            // (or the first after it), never a dose already given or skipped.
            std::optional<QDate> back;
            try {
                back = TreatmentDates::parse(body.value("resume_on"));
            } catch (const std::range_error &) {
            }
            const qint64 days = back ? std::min<qint64>(today().daysTo(*back), 366) : 0;
            qint64 first = seqFrom(p, today());
            for (const Dose &d : p.doses)
                first = std::max(first, d.seq + 1);
            if (p.status != u"paused" && days > 0 && first <= p.days)
                p.moves.append(Move{first, days, today()});
            p.status = QStringLiteral("paused");
            p.own.insert("resume_on", body.value("resume_on"));
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (parts.value(1) == u"resume") {
            // Going on before the day: the days moved are the days it was paused.
            if (p.status == u"paused" && !p.moves.isEmpty()) {
                Move &m = p.moves.last();
                m.days = std::clamp<qint64>(m.on.daysTo(today()), 0, m.days);
            }
            p.status = QStringLiteral("active");
            p.own.remove("resume_on");
            return Answer::json(QJsonObject{{"ok", true}});
        }
        return Answer::json(QJsonObject{{"plan", planDoc(p)}});
    });
    server.on("PATCH", QStringLiteral("/api/admin/treatments/*"), [](const RecordedRequest &r) {
        const qint64 id = idAfter(r.rest);
        if (!tx().plans.contains(id))
            return notFound();
        const QJsonObject body = r.jsonObject();
        if (body.contains("auto_record"))
            tx().plans[id].autoRecord = body.value("auto_record").toBool();
        takeOwnFields(tx().plans[id], body);
        return Answer::json(QJsonObject{{"ok", true}});
    });
    // Taking a plan back (the undo of a start): the plan goes and its cats are off medication.
    server.on("DELETE", QStringLiteral("/api/admin/treatments/*"), [](const RecordedRequest &r) {
        const qint64 id = idAfter(r.rest);
        if (!tx().plans.contains(id))
            return notFound();
        const QStringList parts = r.rest.split(u'/', Qt::SkipEmptyParts);
        if (parts.size() == 5 && parts.at(1) == u"slots") {
            const qint64 seq = parts.at(2).toLongLong();
            const qint64 cat = parts.at(4).toLongLong();
            tx().plans[id].doses.removeIf([&](const Dose &d) { return d.catId == cat && d.seq == seq; });
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (parts.size() != 1)
            return notFound();
        tx().plans.remove(id);
        for (Cat &c : tx().cats) {
            if (c.planId == id)
                c.planId.reset();
        }
        return Answer::json(QJsonObject{{"ok", true}});
    });
}

standin::Area area("treatment", install, dumpDesk, restoreDesk);

// ---- the drug library's additions and the assistant's prescription reader

// A drug's days of use, newest first, counted from the plans' dose grids: one day per dose number
// of a plan whose recipe holds the drug on which some cat was given it (a skipped dose is no use),
// with the cats given it that day, the plan's title as its grid shows it and its number of doses.
// Whether the plan's recipe holds the drug (by its id, or by its name as the seeded recipes write it).
bool planUses(const Plan &p, qint64 drugId)
{
    const std::optional<TreatmentRecipe> recipe = recipeOf(p.recipeId);
    if (!recipe)
        return false;
    QString name;
    for (const QJsonObject &d : drugs())
        if (d.value("id").toInteger() == drugId)
            name = d.value("name").toString();
    return std::any_of(recipe->items.begin(), recipe->items.end(), [&](const TreatmentRecipeItem &item) {
        return item.drugId == drugId || (!name.isEmpty() && item.name == name);
    });
}

QJsonArray usageDays(qint64 drugId)
{
    QList<QJsonObject> days;
    for (const Plan &p : tx().plans) {
        const std::optional<TreatmentRecipe> recipe = recipeOf(p.recipeId);
        if (!recipe || !planUses(p, drugId))
            continue;
        for (qint64 seq = 1; seq <= p.days; ++seq) {
            QSet<qint64> given;
            for (const Dose &d : p.doses)
                if (d.seq == seq && !d.skipped)
                    given.insert(d.catId);
            if (given.isEmpty())
                continue;
            days.append(QJsonObject{{"date", TreatmentDates::encode(dueOn(p, seq))},
                                    {"cat_count", given.size()},
                                    {"seq", seq},
                                    {"total", p.days},
                                    {"plan_title", recipe->shortName()}});
        }
    }
    std::stable_sort(days.begin(), days.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("date").toString() > b.value("date").toString(); // ISO days sort as text
    });
    QJsonArray out;
    for (const QJsonObject &d : days)
        out.append(d);
    return out;
}

void installLibrary(LoopbackServer &server, standin::State &)
{
    server.on("GET", QStringLiteral("/api/admin/treatment-drugs/*"), [](const RecordedRequest &r) {
        if (!r.rest.endsWith(u"/usage"))
            return notFound();
        return Answer::json(QJsonObject{{"days", usageDays(idAfter(r.rest))}});
    });
    server.on("POST", QStringLiteral("/api/admin/treatment-drugs"), [](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty())
            return Answer::json(QJsonObject{{"message", QStringLiteral("名字没填")}}, 422);
        for (const QJsonObject &d : drugs()) {
            if (d.value("name").toString() == name && !d.value("disabled").toBool())
                return Answer::json(QJsonObject{{"message", QString(QStringLiteral("「") + name + QStringLiteral("」已经在库里了"))}}, 409);
        }
        qint64 id = 0;
        for (const QJsonObject &d : drugs())
            id = std::max(id, d.value("id").toInteger());
        QJsonObject drug = body;
        drug.insert("id", id + 1);
        drug.insert("name", name);
        drugs().append(drug);
        return Answer::json(QJsonObject{{"data", drug}}, 201);
    });
    server.on("POST", QStringLiteral("/api/admin/treatment-drugs/import"), [](const RecordedRequest &) {
        // Names the service finds in past care records, taken into the library once.
        if (tx().imported)
            return Answer::json(QJsonObject{{"count", 0}});
        tx().imported = true;
        const qint64 base = drugs().size() + 10;
        drugs().append(QJsonObject{{"id", base}, {"name", QStringLiteral("泼尼松龙")}, {"category", "drug"}, {"kind", "oral"}});
        drugs().append(QJsonObject{{"id", base + 1}, {"name", QStringLiteral("狂犬疫苗")}, {"category", "vaccine"}, {"kind", "injection"}});
        drugs().append(QJsonObject{{"id", base + 2}, {"name", QStringLiteral("大宠爱")}, {"category", "dewormer"}, {"kind", "topical"}});
        return Answer::json(QJsonObject{{"drug", 1}, {"vaccine", 1}, {"dewormer", 1}});
    });
    // The assistant reads a photo slowly, and misses what the paper does not say.
    server.on("POST", QStringLiteral("/api/agent/treatment-recipe/draft-from-photo"), [](const RecordedRequest &r) {
        if (!r.jsonObject().value("image_url").toString().startsWith(u"http"))
            return Answer::json(QJsonObject{{"message", QStringLiteral("没收到图片")}}, 422);
        const QJsonObject draft{
            {"name", QStringLiteral("上呼吸道(猫鼻支)")},
            {"reason", QStringLiteral("呼吸道")},
            {"times_per_day", 2},
            {"items", QJsonArray{QJsonObject{{"name", QStringLiteral("阿莫西林克拉维酸钾")}, {"rule", "per_kg"}, {"mg_per_kg", 12.5},
                                             {"strength_mg", 62.5}, {"unit", QStringLiteral("片")}},
                                 QJsonObject{{"name", QStringLiteral("赖氨酸")}, {"rule", "fixed"}, {"fixed", QStringLiteral("1 包")}},
                                 QJsonObject{{"name", QStringLiteral("泰乐菌素眼药")}, {"rule", "fixed"}, {"fixed", QStringLiteral("每侧 2 滴")},
                                             {"use", QStringLiteral("滴眼")}}}}};
        return Answer::json(QJsonObject{{"draft", draft}, {"warnings", QJsonArray{QStringLiteral("第一味药的规格和库里的不一样")}}})
            .delayed(1500);
    });
}

standin::Area library("treatment-library", installLibrary);

} // namespace
