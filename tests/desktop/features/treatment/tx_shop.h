/*
 * Keeps cats, recipes and created plans in public fields and builds most answers from them at
 * request time, so what a test changes shows in the next load. A POST stores a plan, the overview
 * then marks its cats as on medication, and a DELETE removes the plan and with it the mark.
 * Tickets are made either for a stored plan or for a bare list of cats. The handlers capture this
 * object, so it must not go away while requests can arrive.
 */
#pragma once
// A small treatment shop on the loopback service for the room and plan tests: one
// room of three cats, two recipes, and plans that are really made and taken back, so
// that a start, an undo and the reloads after them see the state they changed.
//
//   BackendFixture f;
//   TxShop shop(f);            // routes installed; shop.plans holds what was created
//   shop.holdCreate = true;    // the next plan creation waits for f.server.releaseHeld()

#include "tests/desktop/app/backend_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <optional>

namespace txshop {

using mewstead::test::Answer;
using mewstead::test::RecordedRequest;

// Without kg the overview row has no weight at all, and daysAgo is then ignored. catNo comes last
// with a default, so the short initialisers can leave it out.
struct ShopCat {
    qint64 id;
    QString name;
    int sex;
    std::optional<double> kg;
    qint64 daysAgo;
    std::optional<QString> catNo = std::nullopt;
};

// cats repeats the cat_ids of body as numbers, so the overview and the ticket can look cats up
// without parsing JSON again.
struct ShopPlan {
    qint64 id;
    QList<qint64> cats;
    QJsonObject body;
};

class TxShop {
public:
    explicit TxShop(mewstead::test::BackendFixture &f) : m_f(f)
    {
        cats = {{1, QStringLiteral("A"), 1, 4.2, 7}, {2, QStringLiteral("B"), 2, 3.0, 8},
                {3, QStringLiteral("C"), 0, std::nullopt, 0}};
        // The first recipe is dosed by weight: at 12.5 mg per kg, cat A with 4.2 kg comes to 52.5
        // mg, or 1.05 of a 50 mg tablet. The shop does no such sums itself; its tickets carry a
        // fixed dose. The note has spaces at both ends, and the second recipe leaves out reason,
        // note and days_min, so a reader has to cope with both.
        recipes = QJsonArray{
            QJsonObject{{"id", 5},
                        {"name", QStringLiteral("鼻支(轻)")},
                        {"reason", QStringLiteral("打喷嚏")},
                        {"note", QStringLiteral("  喂满  ")},
                        {"times_per_day", 2},
                        {"days_min", 5},
                        {"days_max", 7},
                        {"items", QJsonArray{QJsonObject{{"name", QStringLiteral("阿莫")},
                                                         {"rule", "per_kg"},
                                                         {"mg_per_kg", 12.5},
                                                         {"strength_mg", 50},
                                                         {"unit", QStringLiteral("片")}}}}},
            QJsonObject{{"id", 6},
                        {"name", QStringLiteral("驱虫")},
                        {"times_per_day", 1},
                        {"days_max", 1},
                        {"items", QJsonArray{QJsonObject{{"name", QStringLiteral("吡喹酮")},
                                                         {"rule", "fixed"},
                                                         {"fixed", QStringLiteral("1 片")}}}}}};
        auto &s = f.server;
        // The room's count follows cats, so adding a cat in a test changes the next answer.
        s.on("GET", "/api/admin/treatment-rooms", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{
                {"rooms", QJsonArray{QJsonObject{{"tag_id", 31}, {"name", "1 号房"}, {"count", cats.size()}}}},
                {"unassigned", QJsonObject{{"count", 0}}},
                {"settings", QJsonObject{{"room_group", "房间"}}}});
        });
        s.on("GET", "/api/admin/treatment-recipes",
             [this](const RecordedRequest &) { return Answer::json(QJsonObject{{"recipes", recipes}}); });
        s.on("GET", "/api/admin/structure/members", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"list", members}});
        });
        // The wildcard route further down fits this path too, but would read overview as plan id 0
        // and answer 404, so this one has to win.
        s.on("GET", "/api/admin/treatments/overview",
             [this](const RecordedRequest &) { return Answer::json(overview()); });
        s.on("POST", "/api/admin/treatments", [this](const RecordedRequest &r) {
            // Ids count up from nextPlan: the first plan is 900, the next 901. A removed id is not
            // given out again.
            ShopPlan p{nextPlan++, {}, r.jsonObject()};
            for (const QJsonValue &v : p.body.value("cat_ids").toArray())
                p.cats.append(v.toInteger());
            // Stored before the answer is held back, so while the client still waits, the plan
            // already exists and shows in the overview.
            plans.insert(p.id, p);
            Answer a = Answer::json(QJsonObject{{"id", p.id}, {"start_on", p.body.value("start_on")}}, 201);
            // Holds one creation and switches itself off, so a second POST is answered at once.
            if (holdCreate) {
                holdCreate = false;
                return a.held();
            }
            return a;
        });
        s.on("*", "/api/admin/treatments/*", [this](const RecordedRequest &r) {
            // Takes the text before the first slash, so both 900 and 900/ticket lead to plan 900.
            const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
            if (!plans.contains(id))
                return Answer::json(QJsonObject{{"message", "没有这个方案"}}, 404);
            // Only a bare id deletes the plan; a DELETE on a longer path falls through to the
            // answers below.
            if (r.method == "DELETE" && !r.rest.contains(u'/')) {
                plans.remove(id);
                return Answer::json(QJsonObject{{"ok", true}});
            }
            if (r.rest.endsWith(u"/ticket")) {
                // Unlike holdCreate this stays on until the test clears it, so retries fail as
                // well.
                if (failTicket)
                    return Answer::json(QJsonObject{{"message", "小票出不来"}}, 500);
                return Answer::json(ticket(id, plans.value(id).cats));
            }
            return Answer::json(QJsonObject{{"id", id}});
        });
        // A ticket without a plan: it is made for the cats named in the body, the recipe in the
        // path is not looked at, and nothing is stored.
        s.on("POST", "/api/admin/treatment-recipes/*", [this](const RecordedRequest &r) {
            QList<qint64> ids;
            for (const QJsonValue &v : r.jsonObject().value("cat_ids").toArray())
                ids.append(v.toInteger());
            return Answer::json(ticket(std::nullopt, ids));
        });
    }

    QJsonObject overview() const
    {
        QJsonArray rows;
        for (const ShopCat &c : cats) {
            QJsonObject row{{"cat_id", c.id},
                            {"name", c.name},
                            {"sex", c.sex},
                            {"room", QJsonObject{{"tag_id", 31}, {"name", "1 号房"}}}};
            if (c.catNo)
                row.insert("cat_no", *c.catNo);
            if (c.kg)
                row.insert("weight", QJsonObject{{"kg", *c.kg}, {"days_ago", c.daysAgo}});
            // Plans are visited by ascending id and each insert replaces the one before, so a cat
            // in plans 900 and 901 shows 901. A cat in no plan has neither on_med nor med.
            for (const ShopPlan &p : plans) {
                if (p.cats.contains(c.id)) {
                    row.insert("on_med", true);
                    row.insert("med", QJsonArray{QJsonObject{
                                          {"plan_id", p.id}, {"title", "阿莫"}, {"state", "active"}, {"seq", 1},
                                          {"total", p.body.value("doses")}}});
                }
            }
            rows.append(row);
        }
        return QJsonObject{{"today", "2025-03-20"}, {"rows", rows}};
    }

    // Walks the shop's cats, not the ids, so the lines come in shop order, and ids the shop does
    // not know are dropped. Title, days and dose are fixed, whatever the plan's body says.
    QJsonObject ticket(std::optional<qint64> planId, const QList<qint64> &ids) const
    {
        QJsonArray list;
        for (const ShopCat &c : cats) {
            if (ids.contains(c.id))
                list.append(QJsonObject{{"cat_id", c.id},
                                        {"name", c.name},
                                        {"rx", QJsonArray{QJsonObject{{"name", "阿莫"}, {"dose", "1 片"}}}}});
        }
        QJsonObject t{{"title", "阿莫"}, {"start_on", "2025-03-20"}, {"days", 7}, {"times_per_day", 2},
                      {"cats", list}};
        // Its absence is how a client can tell a recipe ticket from the ticket of a stored plan.
        if (planId)
            t.insert("plan_id", *planId);
        return t;
    }

    // Read from the recorded requests, not from plans, so a creation that was undone later is
    // still in the list. The path is matched without regard to method, hence the check for POST.
    QList<QJsonObject> createBodies() const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : m_f.server.requestsTo(QStringLiteral("/api/admin/treatments")))
            if (r.method == "POST")
                out.append(r.jsonObject());
        return out;
    }

    QList<ShopCat> cats;
    QJsonArray recipes;
    // Empty unless a test fills it; the members route then answers an empty list.
    QJsonArray members;
    QMap<qint64, ShopPlan> plans;
    qint64 nextPlan = 900;
    bool holdCreate = false;
    bool failTicket = false;

private:
    mewstead::test::BackendFixture &m_f;
};

} // namespace txshop
