// The breeding side of the stand-in: the inbreeding check of one sire–dam
// pair (from the ancestors the two share in the register), the breed
// standards and the offspring simulation; the world's breeding plans
// ("plans": listed, saved, mated, born, archived), estrus cycles with their
// mating logs ("cycles"), stud deals ("deals") and wishes ("wishes"). Every
// seventh pair has no genetic records to simulate from.

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/breeding_age.h"

#include <QJsonArray>
#include <limits>
#include <QSet>
#include <QJsonDocument>
#include <QHash>
#include <cmath>
#include <functional>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;


// Adds up what each shared ancestor contributes to the pair's inbreeding. Both trees come from
// ancestorSteps as lists of step counts per cat, one count for each way the ancestor is reached,
// so a cat found along two lines counts twice. Ids of zero or below are refused before the
// register is read.
Answer pairCheck(State &state, const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 sire = body.value("sire_id").toInteger();
    const qint64 dam = body.value("dam_id").toInteger();
    // The default of 5 applies only when the key is absent; a value that was sent is used as it
    // stands.
    const qint64 generations = body.contains("generations") ? body.value("generations").toInteger() : 5;
    if (sire <= 0 || dam <= 0)
        return Answer::json(QJsonObject{{"message", QStringLiteral("请选择种公和种母")}}, 400);
    QHash<qint64, QList<int>> up = standin::ancestorSteps(state, sire, int(generations));
    // Each parent is then entered in its own tree at step 0. Without this, a sire who is also the
    // dam's father would be missed: he stands at 0 on his side and 1 on hers, which adds 100 ×
    // 0.5^2 = 25.
    QHash<qint64, QList<int>> down = standin::ancestorSteps(state, dam, int(generations));
    up[sire].append(0);
    down[dam].append(0);
    double coi = 0;
    QJsonArray shared;
    int known = 0;
    for (auto it = up.cbegin(); it != up.cend(); ++it) {
        known = std::max(known, *std::max_element(it->begin(), it->end()));
        if (!down.contains(it.key()))
            continue;
        double part = 0;
        QJsonArray sireDepths, damDepths;
        for (int a : *it)
            sireDepths.append(a);
        for (int b : down.value(it.key()))
            damDepths.append(b);
        // Every way up from the sire is paired with every way up from the dam. One ancestor a
        // single step above both gives 100 × 0.5^3 = 12.5; one two steps above both gives 100 ×
        // 0.5^5 = 3.125.
        for (int a : *it)
            for (int b : down.value(it.key()))
                part += 100.0 * std::pow(0.5, a + b + 1);
        coi += part;
        // The contribution is rounded for display only, while the total adds the unrounded parts.
        // Four parts of 0.78125 each show as 0.78, yet the total is 3.125 and shows as 3.13, so
        // the rows need not add up to it exactly.
        shared.append(QJsonObject{{"cat_id", it.key()},
                                  {"name", standin::catName(state, it.key())},
                                  {"sire_depths", sireDepths},
                                  {"dam_depths", damDepths},
                                  {"contribution", std::round(part * 100) / 100}});
    }
    // A parent's pedigree counts as known when its register row names a father; the mother is not
    // looked at. A cat that is not in the register reads as an empty object and so as unknown.
    const bool sireKnown = standin::catById(state, sire).value_or(QJsonObject{}).value("father_id").toInteger() > 0;
    const bool damKnown = standin::catById(state, dam).value_or(QJsonObject{}).value("father_id").toInteger() > 0;
    const QString pedigree = sireKnown && damKnown ? QStringLiteral("full") : (sireKnown || damKnown ? QStringLiteral("partial") : QStringLiteral("none"));
    // Rounding comes before the risk test, so the level always agrees with the figure shown:
    // 12.496 becomes 12.5 and is reported as high.
    coi = std::round(coi * 100) / 100;
    return Answer::json(QJsonObject{{"code", 0},
                                    {"data", QJsonObject{{"coi_percent", coi},
                                                         {"risk_level", coi >= 12.5 ? "high" : "low"},
                                                         {"pedigree", pedigree},
                                                         {"generations", generations},
                                                         {"known_depth", std::min<qint64>(generations, known)},
                                                         {"deeper_exists", false},
                                                         {"common_ancestors", shared}}}});
}

// Counts back from today's Beijing day and returns it in the encoded form the tables hold; 0 means
// today. The encoded value is taken without a test, so the day must be one that encode accepts.
qint64 dayBefore(int days)
{
    return *CalendarDate::encode(CalendarDate::beijingToday().addDays(-days));
}

// Hands out the world's own array by reference, so an assignment or prepend through it changes
// what later requests see.
QJsonArray &plans(State &state)
{
    return standin::table(state, QStringLiteral("plans"));
}

// Reads the id from the last path segment, so "a/12" gives 12. Text that is no whole number, such
// as "12a" or the empty end of "12/", gives 0, which the callers then look up like any other id.
qint64 idAt(const QString &rest)
{
    const QString last = rest.section(u'/', -1);
    bool ok = false;
    const qint64 id = last.toLongLong(&ok, 10);
    return ok ? id : 0;
}

// Changes one plan in place (false: none with that id).
bool changePlan(State &state, qint64 id, const std::function<void(QJsonObject &)> &change)
{
    const qsizetype at = standin::indexById(plans(state), id);
    if (at < 0)
        return false;
    // The row is copied out, changed and put back at the same index, since a Qt JSON array hands
    // out values. The callback may therefore do what it likes to the plan, but must not add or
    // remove plans, or the index would point at another row.
    QJsonObject p = plans(state).at(at).toObject();
    change(p);
    plans(state)[at] = p;
    return true;
}

// The one answer of the plan routes for an id that has no plan; they reach it through a negative
// index or a false from changePlan or setDueReminder.
Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("计划不存在")}}, 404);
}

// A plan's due-date reminder is one of the world's to-dos ("reminders", listed by the
// reminder list and the calendar): on the day asked, at 09:00 in Beijing, for the dam, with
// the note as its name. Setting it again moves that same to-do.
bool setDueReminder(State &state, qint64 planId, const QJsonObject &body)
{
    const qsizetype at = standin::indexById(plans(state), planId);
    if (at < 0)
        return false;
    QJsonObject plan = plans(state).at(at).toObject();
    const qint64 day = CalendarDate::normalize(body.value("reminder_date").toInteger());
    // The date is reduced to its day first, so a time of day in the request cannot move the
    // reminder; 9 hours, or 32,400,000 ms, are then added.
    const qint64 when = day + 9 * 3'600'000LL;
    const QString note = body.value("message").toString().trimmed();
    // The nested mother's id is only the fallback for a plan that has no numeric "mother_id". With
    // neither, the dam is 0 and the to-do gets no cat.
    const qint64 dam = plan.value("mother_id").toInteger(plan.value("mother").toObject().value("id").toInteger());
    const QJsonObject brief = standin::catBrief(state, dam);
    const QString name = note.isEmpty() ? QString(QStringLiteral("产期提醒 · ") + brief.value("name").toString()) : note;
    QJsonArray &todos = standin::table(state, QStringLiteral("reminders"));
    // The earlier to-do is recognised by its source and plan id in "extra", not by its name,
    // because the name follows the note and may change each time.
    qsizetype existing = -1;
    for (qsizetype i = 0; i < todos.size(); ++i) {
        const QJsonObject extra = todos.at(i).toObject().value("extra").toObject();
        if (extra.value("source").toString() == u"breeding_plan" && extra.value("plan_id").toInteger() == planId)
            existing = i;
    }
    // An existing to-do keeps its id, its progress and its linked records; only the fields set
    // below are replaced. A new id is drawn only in the second branch, so moving a reminder uses
    // none up.
    QJsonObject todo = existing >= 0 ? todos.at(existing).toObject()
                                     : QJsonObject{{"id", standin::nextId(state, QStringLiteral("reminder"), 31)},
                                                   {"admin_id", state.user.value("id")},
                                                   {"creator_id", state.user.value("id")},
                                                   {"event_status", 0},
                                                   {"task_status", "pending"},
                                                   {"status", "pending"},
                                                   {"priority", "normal"},
                                                   {"assignee_id", QJsonValue::Null},
                                                   {"completed_cat_ids", QJsonArray{}},
                                                   {"linked_records", QJsonArray{}},
                                                   {"linked_count", 0},
                                                   {"extra", QJsonObject{{"source", "breeding_plan"}, {"plan_id", planId}}}};
    todo.insert("name", name);
    todo.insert("desc", QString(brief.value("name").toString() + QStringLiteral(" 的繁育计划 · 产期提醒")));
    todo.insert("icon", QString());
    // The three time fields must carry the same moment, or the to-do would be dated on one day and
    // notified on another.
    todo.insert("event_time", when);
    todo.insert("event_date", when);
    todo.insert("notify_time", when);
    todo.insert("need_remind", 1);
    QJsonArray cats;
    if (dam > 0)
        cats.append(QJsonObject{{"cat_id", dam}, {"cat_name", brief.value("name")}, {"id", dam},
                                {"name", brief.value("name")}, {"thumb", brief.value("thumb")}});
    todo.insert("cats", cats);
    todo.insert("cat_ids", dam > 0 ? QString::number(dam) : QString());
    if (existing >= 0)
        todos[existing] = todo;
    else
        todos.append(todo);
    // The plan remembers the day without the 09:00, and the note as typed, which may be empty,
    // rather than the name made up for the to-do. Only the reminders table changed in between, so
    // the index found at the start still fits.
    plan.insert("reminder_date", day);
    plan.insert("reminder_message", note);
    plans(state)[at] = plan;
    return true;
}

// The plan with its litter in "cats": the kittens it was seeded with and every cat of the register
// since born of its dam (and of its sire, when it has one) on the day of the birth, as a kitten
// registered from the plan's detail is.
QJsonObject withLitter(State &state, QJsonObject plan)
{
    // Works on a copy of the plan, so the litter found here goes into the answer and is never
    // stored. It is gathered anew on each call, and a kitten registered or corrected later shows
    // up the next time the detail is read. Without a positive birth day and dam id the plan comes
    // back unchanged.
    const qint64 born = CalendarDate::normalize(plan.value("actual_production_date").toInteger());
    const qint64 dam = plan.value("mother_id").toInteger(plan.value("mother").toObject().value("id").toInteger());
    const qint64 sire = plan.value("father_id").toInteger(plan.value("father").toObject().value("id").toInteger());
    if (born <= 0 || dam <= 0)
        return plan;
    QJsonArray cats = plan.value("cats").toArray();
    // Kittens already in the plan are noted first, because the same cats may also stand in the
    // register and would otherwise appear twice.
    QSet<qint64> listed;
    for (const QJsonValue &v : cats)
        listed.insert(v.toObject().value("id").toInteger());
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject c = v.toObject();
        const qint64 id = c.value("id").toInteger();
        // The dam and the day must match; the sire is compared only when the plan knows one. Both
        // dates are normalized, so a birthday stamped at noon still matches a birth stamped at
        // midnight of that day.
        if (listed.contains(id) || c.value("mother_id").toInteger() != dam
            || (sire > 0 && c.value("father_id").toInteger() != sire)
            || CalendarDate::normalize(c.value("birthday").toInteger()) != born)
            continue;
        listed.insert(id);
        cats.append(standin::catBrief(state, id));
    }
    plan.insert("cats", cats);
    return plan;
}

// A cat's plans come first in the list of one asked for by "cat_id".
Answer planList(State &state, const RecordedRequest &r)
{
    // The status stays text because an empty filter must differ from "0", the status of a new
    // plan. Read as a number, a missing filter would also be 0 and would hide every plan that has
    // moved on.
    const QString status = r.queryValue(QStringLiteral("status"));
    const QString name = r.queryValue(QStringLiteral("name"));
    const qint64 cat = r.queryValue(QStringLiteral("cat_id")).toLongLong();
    const int page = std::max(0, r.queryValue(QStringLiteral("page_num")).toInt());
    // Pages count from 0 and a negative one is read as 0. A missing, unreadable or non-positive
    // size falls back to 20.
    const int size = r.queryValue(QStringLiteral("page_size")).toInt() > 0 ? r.queryValue(QStringLiteral("page_size")).toInt() : 20;
    QJsonArray all;
    for (const QJsonValue &v : plans(state)) {
        const QJsonObject p = v.toObject();
        if (!status.isEmpty() && QString::number(p.value("status").toInteger()) != status)
            continue;
        if (!name.isEmpty() && !p.value("mother").toObject().value("name").toString().contains(name)
            && !p.value("father").toObject().value("name").toString().contains(name))
            continue;
        // A cat id keeps only the plans where it is the mother or the father; the others are left
        // out, not moved to the end. A missing or unreadable id is 0 and filters nothing.
        if (cat > 0 && p.value("mother_id").toInteger() != cat && p.value("father_id").toInteger() != cat)
            continue;
        all.append(p);
    }
    QJsonArray pageList;
    // With 45 matches and a size of 20, page 1 holds rows 20 to 39 and page 2 the last five. A
    // page past the end is empty, while the total still counts all 45.
    for (int i = page * size; i < all.size() && i < (page + 1) * size; ++i)
        pageList.append(all.at(i));
    return Answer::json(QJsonObject{{"code", 0}, {"list", pageList}, {"total", all.size()}});
}

// The form's body: parents as ids, turned into the register's cats.
QJsonObject planFromBody(State &state, const QJsonObject &body, QJsonObject plan)
{
    // The sent fields are laid over the given plan, so on an update those not sent keep their old
    // values, apart from the father, who is treated below.
    for (auto it = body.begin(); it != body.end(); ++it)
        plan.insert(it.key(), it.value());
    const qint64 mother = body.value("mother_id").toInteger();
    const qint64 father = body.value("father_id").toInteger();
    if (mother > 0)
        plan.insert("mother", standin::catBrief(state, mother));
    if (father > 0) {
        plan.insert("father", standin::catBrief(state, father));
    } else {
        // A body without a positive father_id clears the sire, both id and brief, even from a plan
        // that had one. A form must send him again on every save to keep him, whereas a mother_id
        // left out leaves the dam as she was.
        plan.remove("father");
        plan.remove("father_id");
    }
    return plan;
}

// The list of cycles leaves the mating logs out, so this is where a client gets them. A cycle that
// has none yet answers with an empty array, and an unknown one with 404.
Answer matingLogs(State &state, qint64 cycleId)
{
    const QJsonArray &cycles = standin::table(state, QStringLiteral("cycles"));
    const qsizetype at = standin::indexById(cycles, cycleId);
    if (at < 0)
        return Answer::json(QJsonObject{{"message", QStringLiteral("周期不存在")}}, 404);
    return Answer::json(QJsonObject{{"code", 0},
                                    {"data", QJsonObject{{"mating_logs", cycles.at(at).toObject().value("mating_logs").toArray()}}}});
}

Answer dealAction(State &state, const RecordedRequest &r)
{
    // The path after the route is the id and then the action: "81/mating" gives 81 and "mating".
    // The id alone is enough for a DELETE, which is handled before the action is looked at.
    const QStringList parts = r.rest.split(u'/', Qt::SkipEmptyParts);
    const qint64 id = parts.isEmpty() ? 0 : parts.first().toLongLong();
    const QString what = parts.size() > 1 ? parts.at(1) : QString();
    QJsonArray &deals = standin::table(state, QStringLiteral("deals"));
    const qsizetype at = standin::indexById(deals, id);
    if (at < 0)
        return Answer::json(QJsonObject{{"message", QStringLiteral("借配记录不存在")}}, 404);
    if (r.method == "DELETE") {
        deals.removeAt(at);
        return Answer::json(QJsonObject{{"code", 0}});
    }
    QJsonObject d = deals.at(at).toObject();
    if (what == u"mating") {
        // A further mating raises the count but never takes a deal back: one at status 1 moves to
        // 2, and one already at 3 stays at 3. The pregnancy and delivery steps set their status
        // outright.
        d.insert("status", std::max<qint64>(2, d.value("status").toInteger()));
        d.insert("mating_count", d.value("mating_count").toInteger() + 1);
    } else if (what == u"pregnancy") {
        d.insert("status", 3);
    } else if (what == u"delivery") {
        d.insert("status", 4);
    } else if (what == u"status") {
        d.insert("status", r.jsonObject().value("status"));
    }
    deals[at] = d;
    return Answer::json(QJsonObject{{"code", 0}});
}

// The result depends on the request alone, so a pair gives the same answer on every run. Sire 8
// and dam 1 give 111 % 97 = 14, a multiple of 7, and so no records. Sire 1 and dam 2 give 27,
// which is simulated and, being a multiple of 3, also carries the health risk.
Answer simulate(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 father = body.value("father_id").toInteger();
    const qint64 mother = body.value("mother_id").toInteger();
    const qint64 n = (father * 13 + mother * 7) % 97;
    // This case still answers code 0, with a message and no "data"; a caller has to look for the
    // data and not rely on the code.
    if (n % 7 == 0)
        return Answer::json(QJsonObject{{"code", 0}, {"message", QStringLiteral("种公还没有基因档案,无法模拟")}});
    // 14 is the id of the Ragdoll in breedStandards, so the two must change together. Any other
    // id, or none, gets the second set of coats.
    const bool ragdoll = body.value("standard_id").toInteger() == 14;
    const QStringList coats = ragdoll ? QStringList{QStringLiteral("海豹双色"), QStringLiteral("蓝色手套"),
                                                    QStringLiteral("海豹重点色")}
                                      : QStringList{QStringLiteral("蓝色"), QStringLiteral("蓝白"),
                                                    QStringLiteral("金渐层")};
    // The first coat gets 0.375, 0.5, 0.625 or 0.75, and the other two split the rest three to
    // one, so the three always sum to 1. For n = 27 they are 0.75, 0.1875 and 0.0625. Only the
    // second row has a confidence.
    const double first = 0.375 + double(n % 4) * 0.125;
    QJsonArray summary{QJsonObject{{"phenotype", coats.at(0)}, {"probability", first}},
                       QJsonObject{{"phenotype", coats.at(1)}, {"probability", (1 - first) * 0.75}, {"confidence", 0.8}},
                       QJsonObject{{"phenotype", coats.at(2)}, {"probability", (1 - first) * 0.25}}};
    QJsonArray risks;
    if (n % 3 == 0)
        risks.append(QJsonObject{{"disease_name", QStringLiteral("多囊肾")}, {"marker_name", "PKD1"},
                                 {"risk_level", QStringLiteral("携带")}});
    return Answer::json(QJsonObject{
        {"code", 0},
        {"data", QJsonObject{{"summary", summary},
                             {"blood_compatibility",
                              QJsonObject{{"risk_level", QStringLiteral("低")},
                                          {"description", QStringLiteral("双亲均为 A 型,无溶血风险")}}},
                             {"health_risks", risks},
                             {"warnings", QJsonArray{QStringLiteral("毛长基因未检测,长毛概率未计入")}}}}});
}

// Binds the routes to the functions above. The handlers hold the state by reference, so it must
// live as long as the server may call them.
void install(LoopbackServer &server, State &state)
{
    server.on("GET", QStringLiteral("/api/admin/genetic/breed-standards"), [](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"code", 0}, {"data", standin::breedStandards()}});
    });
    server.on("POST", QStringLiteral("/api/admin/genetic/breeding/simulate"), simulate);
    server.on("GET", QStringLiteral("/api/admin/cat/planes"), [&state](const RecordedRequest &r) { return planList(state, r); });
    server.on("GET", QStringLiteral("/api/admin/cat/planes/detail/*"), [&state](const RecordedRequest &r) {
        const qsizetype at = standin::indexById(plans(state), idAt(r.rest));
        // Only the detail adds the litter; the plan list returns the rows as they are stored.
        return at >= 0 ? Answer::json(QJsonObject{{"code", 0}, {"data", withLitter(state, plans(state).at(at).toObject())}})
                       : notFound();
    });
    server.on("POST", QStringLiteral("/api/admin/cat/planes/add"), [&state](const RecordedRequest &r) {
        const qint64 next = standin::nextId(state, QStringLiteral("plan"), 501);
        // The new id and status 0 lie beneath the body, so the status holds unless the form sends
        // its own. New plans go in front, which puts them on the first page of the list.
        plans(state).prepend(planFromBody(state, r.jsonObject(), QJsonObject{{"id", next}, {"status", 0}}));
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next}}}});
    });
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/update/*"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        return changePlan(state, idAt(r.rest), [&](QJsonObject &p) { p = planFromBody(state, body, p); })
                   ? Answer::json(QJsonObject{{"code", 0}})
                   : notFound();
    });
    server.on("GET", QStringLiteral("/api/admin/estrus/cycles"), [&state](const RecordedRequest &r) {
        const QString mother = r.queryValue(QStringLiteral("mother_id"));
        QJsonArray list;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cycles"))) {
            QJsonObject c = v.toObject();
            if (!mother.isEmpty() && QString::number(c.value("mother_id").toInteger()) != mother)
                continue;
            // Removed from a copy of the row; the stored cycle keeps its logs for the detail
            // route.
            c.remove("mating_logs");
            list.append(c);
        }
        return Answer::json(QJsonObject{{"code", 0}, {"data", list}});
    });
    server.on("GET", QStringLiteral("/api/admin/estrus/cycles/*"), [&state](const RecordedRequest &r) {
        const QStringList parts = r.rest.split(u'/', Qt::SkipEmptyParts);
        return matingLogs(state, parts.isEmpty() ? 0 : parts.first().toLongLong());
    });
    server.on("POST", QStringLiteral("/api/admin/estrus/cycles"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const qint64 mother = body.value("mother_id").toInteger();
        // The service keeps cycles only of the cattery's own queens that may be bred.
        const std::optional<QJsonObject> queen = standin::catById(state, mother);
        // This test must come before the next one, which dereferences the queen. An unknown id and
        // a cat that is not female get the same refusal.
        if (!queen || queen->value("sex").toInt() != 2)
            return Answer::json(QJsonObject{{"code", 422}, {"message", QStringLiteral("请选择母猫")}}, 422);
        // An empty text means that she may be bred; any other text is the reason and goes to the
        // client as it is. Both refusals come before the id is drawn, so a refused request changes
        // nothing.
        if (const QString refused = breeding_age::refusal(*queen, CalendarDate::beijingToday()); !refused.isEmpty())
            return Answer::json(QJsonObject{{"code", 422}, {"message", refused}}, 422);
        const qint64 next = standin::nextId(state, QStringLiteral("cycle"), 41);
        standin::table(state, QStringLiteral("cycles"))
            .prepend(QJsonObject{{"id", next}, {"mother_id", mother}, {"mother_name", standin::catName(state, mother)},
                                 {"status", 1}, {"start_date", body.value("start_date")}, {"mating_logs", QJsonArray{}}});
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next}}}});
    });
    server.on("DELETE", QStringLiteral("/api/admin/estrus/cycles/*"), [&state](const RecordedRequest &r) {
        QJsonArray &cycles = standin::table(state, QStringLiteral("cycles"));
        const qsizetype at = standin::indexById(cycles, idAt(r.rest));
        // Deleting a cycle that is not there also answers with code 0, so a repeated delete does
        // no harm, unlike a deal, where the second one gets 404.
        if (at >= 0)
            cycles.removeAt(at);
        return Answer::json(QJsonObject{{"code", 0}});
    });
    server.on("GET", QStringLiteral("/api/admin/wishes"), [&state](const RecordedRequest &r) {
        // The asked page ("page_num" from 0) of the wishes of the asked status; all of them
        // when no page size is asked.
        const QString status = r.queryValue(QStringLiteral("status"));
        const int asked = r.queryValue(QStringLiteral("page_size")).toInt();
        const qsizetype size = asked > 0 ? asked : std::numeric_limits<int>::max();
        const qsizetype first = asked > 0 ? qsizetype(std::max(0, r.queryValue(QStringLiteral("page_num")).toInt())) * size : 0;
        QJsonArray list;
        qsizetype n = 0;
        for (const QJsonValue &w : standin::table(state, QStringLiteral("wishes")))
            if (status.isEmpty() || QString::number(w.toObject().value("status").toInteger()) == status)
                if (n++ >= first && list.size() < size)
                    list.append(w);
        return Answer::json(QJsonObject{{"code", 0}, {"data", list}});
    });
    server.on("GET", QStringLiteral("/api/admin/breeding/transaction/list"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"code", 0}, {"data", standin::table(state, QStringLiteral("deals"))}});
    });
    server.on("POST", QStringLiteral("/api/admin/breeding/transaction/create"), [&state](const RecordedRequest &r) {
        QJsonObject d = r.jsonObject();
        const qint64 next = standin::nextId(state, QStringLiteral("deal"), 81);
        // These fields are set after the body was read, so the service's id, first status, date
        // and stud name replace whatever the client sent under the same keys.
        d.insert("id", next);
        d.insert("status", 1);
        d.insert("created_at", dayBefore(0));
        d.insert("stud_cat_name", standin::catName(state, d.value("stud_cat_id").toInteger()));
        standin::table(state, QStringLiteral("deals")).prepend(d);
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next}}}});
    });
    // One handler serves all three methods. Only DELETE is told apart by method; POST and PUT with
    // the same action do the same thing.
    const auto deal = [&state](const RecordedRequest &r) { return dealAction(state, r); };
    server.on("POST", QStringLiteral("/api/admin/breeding/transaction/*"), deal);
    server.on("PUT", QStringLiteral("/api/admin/breeding/transaction/*"), deal);
    server.on("DELETE", QStringLiteral("/api/admin/breeding/transaction/*"), deal);
    // The four actions; the service decides the new status.
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/archive/*"), [&state](const RecordedRequest &r) {
        // A plan's status runs 0 new, 1 mated, 2 born, 3 archived. The actions set it without
        // looking at the present one, so they may come in any order and the last one wins.
        return changePlan(state, idAt(r.rest), [](QJsonObject &p) { p.insert("status", 3); })
                   ? Answer::json(QJsonObject{{"code", 0}})
                   : notFound();
    });
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/remind/*"), [&state](const RecordedRequest &r) {
        return setDueReminder(state, idAt(r.rest), r.jsonObject()) ? Answer::json(QJsonObject{{"code", 0}}) : notFound();
    });
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/breeding/*"), [&state](const RecordedRequest &r) {
        const qint64 at = r.jsonObject().value("breed_date").toInteger();
        return changePlan(state, idAt(r.rest),
                          [at](QJsonObject &p) {
                              p.insert("status", 1);
                              // The mating day is normalized when stored, whereas the confirm
                              // route keeps the birthday as sent and withLitter normalizes it on
                              // reading.
                              p.insert("actual_breeding_date", CalendarDate::normalize(at));
                          })
                   ? Answer::json(QJsonObject{{"code", 0}})
                   : notFound();
    });
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/confirm/*"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        return changePlan(state, idAt(r.rest),
                          [&body](QJsonObject &p) {
                              // Confirming a birth creates no cats. The count is kept as sent, and
                              // the litter fills up as kittens with this dam and birthday enter
                              // the register.
                              p.insert("status", 2);
                              p.insert("actual_production_date", body.value("birthday"));
                              p.insert("production_count", body.value("production_count"));
                          })
                   ? Answer::json(QJsonObject{{"code", 0}})
                   : notFound();
    });
    // The 0 in the path is fixed; the pair to check comes in the body.
    server.on("POST", QStringLiteral("/api/admin/cat/0/breeding-check"), [&state](const RecordedRequest &r) { return pairCheck(state, r); });
}

// Nothing here calls install directly; it is handed over through this object, which is built with
// the program's other static objects. Their order across source files is not defined, so install
// should not count on another area having come first.
const standin::Area registered("breeding", install);

} // namespace

// Defined outside the unnamed namespace because the analytics overview uses it too: it compares
// the merchant's varieties with "standard_name_zh", so a changed name here also changes the count
// of unmapped varieties there.
QJsonArray standin::breedStandards()
{
    return QJsonArray{QJsonObject{{"id", 12}, {"standard_name_zh", QStringLiteral("英国短毛猫")}, {"ems_code", "BRI"}},
                      QJsonObject{{"id", 13}, {"standard_name_zh", QStringLiteral("美国短毛猫")}, {"ems_code", "ASH"}},
                      QJsonObject{{"id", 14}, {"standard_name_zh", QStringLiteral("布偶猫")}, {"ems_code", "RAG"}},
                      QJsonObject{{"id", 15}, {"standard_name_zh", QStringLiteral("缅因猫")}, {"ems_code", "MCO"}},
                      QJsonObject{{"id", 16}, {"standard_name_zh", QStringLiteral("暹罗猫")}, {"ems_code", "SIA"}}};
}
