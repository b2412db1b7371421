/*
 * Answers the treatment routes from a map of JSON plans that tests fill and read directly. The
 * board handler sorts the plans into groups, while route() takes the calls on a single plan and
 * writes its changes back into the same map, so a reload after a call sees them. The public flags
 * bend single answers, and calls() looks up what the client sent. The handlers capture this
 * object, so it must stay in place while requests can arrive, and the fixture must outlive it.
 */
#pragma once
// Plans on the loopback service, kept as documents that the routes really change:
// recording a slot adds dose records (with a batch id), undoing takes them out, a
// skip marks them skipped, and the board is built from the plans on every request.
//
//   BackendFixture f;
//   TxPlanShop shop(f);
//   shop.plans.insert(1, TxPlanShop::sample(1));   // the grid fixture of the tests
//
// Today is 2025-03-20.

#include "tests/desktop/app/backend_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

namespace txshop {

using mewstead::test::Answer;
using mewstead::test::RecordedRequest;

class TxPlanShop {
public:
    // Dates are ISO text, so comparing the strings compares the days. day(-6) is 2025-03-14 and
    // day(2) is 2025-03-22.
    static QString day(int offset)
    {
        return QDate(2025, 3, 20).addDays(offset).toString(Qt::ISODate);
    }

    // Nine slots, the seventh due today: A has dose 1, dose 2 skipped, misses 4 to 6;
    // B takes part from dose 3 and left at 5; slot 3 was skipped as a whole; doses
    // after 8 are optional (eight must be given).
    static QJsonObject sample(qint64 id, int slotCount = 9)
    {
        QJsonArray slots;
        for (int s = 1; s <= slotCount; ++s) {
            // The offset s - 7 puts slot 1 on 2025-03-14, the same day as start_on, slot 7 on
            // today and slot 9 on 2025-03-22. Another slotCount adds or drops slots at the end and
            // leaves the rest where they are.
            QJsonObject o{{"seq", s}, {"due_on", day(s - 7)}};
            if (s == 3)
                o.insert("skipped", true);
            slots.append(o);
        }
        // The records given here carry no batch, so undoing a batch made by a later completion
        // leaves them alone.
        return QJsonObject{
            {"id", id},
            {"title", QStringLiteral("阿莫 + 益生菌")},
            {"category", "drug"},
            {"status", "active"},
            {"recipe_id", 5},
            {"start_on", day(-6)},
            {"doses", slotCount},
            {"days_min", 8},
            {"times_per_day", 2},
            {"interval_days", 1},
            {"remind_at", "09:00"},
            {"reason", QStringLiteral("打喷嚏")},
            {"slots", slots},
            {"cats",
             QJsonArray{QJsonObject{{"cat_id", 1},
                                    {"name", "A"},
                                    {"weight", QJsonObject{{"kg", 4.2}}},
                                    {"regrow", QJsonObject{{"from_kg", 5.0}, {"now_kg", 4.2}}},
                                    {"rx", QJsonArray{QJsonObject{{"name", "阿莫"}, {"dose", "1 片"}}}}},
                        QJsonObject{{"cat_id", 2}, {"name", "B"}, {"from_seq", 3}, {"to_seq", 5}}}},
            {"records", QJsonArray{QJsonObject{{"cat_id", 1}, {"seq", 1}},
                                   QJsonObject{{"cat_id", 1}, {"seq", 2}, {"skipped", true}},
                                   QJsonObject{{"cat_id", 2}, {"seq", 4}}}}};
    }

    explicit TxPlanShop(mewstead::test::BackendFixture &f) : m_f(f)
    {
        auto &s = f.server;
        // A handler, not a fixed answer, so the board reflects the plans as they are when the
        // request comes in.
        s.on("GET", "/api/admin/treatments", [this](const RecordedRequest &) { return Answer::json(board()); });
        s.on("GET", "/api/admin/treatment-recipes", Answer::json(QJsonObject{{"recipes", QJsonArray{}}}));
        s.on("*", "/api/admin/treatments/*", [this](const RecordedRequest &r) { return route(r); });
    }

    QJsonObject board() const
    {
        QJsonArray today, missed, upcoming;
        for (const QJsonObject &p : plans) {
            const QString status = p.value("status").toString();
            // Ended plans appear in no group. endedTotal is a number the test sets, not a count of
            // them.
            if (status == u"done" || status == u"stopped")
                continue;
            // A start after today wins over boardMissed; a plan starting today is not upcoming.
            // Whether a plan counts as missed is decided by the test through boardMissed, not
            // worked out from slots and records.
            if (p.value("start_on").toString() > day(0))
                upcoming.append(p);
            else if (boardMissed.contains(p.value("id").toInteger()))
                missed.append(p);
            else
                today.append(p);
        }
        return QJsonObject{{"date", day(0)},
                           {"groups", QJsonObject{{"today", today}, {"missed", missed}, {"upcoming", upcoming}}},
                           {"ended_total", endedTotal}};
    }

    Answer route(const RecordedRequest &r)
    {
        // The rest of the path starts with the plan id, so 1/slots/7/complete gives four parts.
        // The branches below tell calls apart by method, number of parts and a few fixed words.
        const QStringList parts = r.rest.split(u'/', Qt::SkipEmptyParts);
        const qint64 id = parts.value(0).toLongLong();
        if (!plans.contains(id))
            return Answer::json(QJsonObject{{"message", "没有这个方案"}}, 404);
        // Works once, for the next call on a plan that exists, reads included. An unknown id is
        // answered 404 above and does not use it up.
        if (failNext) {
            failNext = false;
            return Answer::json(QJsonObject{{"message", "服务器走神了"}}, 500);
        }
        // A reference into the map, so inserts change the stored plan. The records array is a
        // copy, and a branch that edits it has to insert it again.
        QJsonObject &p = plans[id];
        QJsonArray records = p.value("records").toArray();
        // Sends the plan wrapped in an array, a shape that differs from the usual object. It has
        // to come before the normal read, which would otherwise match first.
        if (r.method == "GET" && parts.size() == 1 && listInsteadOfPlan)
            return Answer::json(QJsonArray{p});
        if (r.method == "GET" && parts.size() == 1)
            return Answer::json(QJsonObject{{"plan", p}, {"today", day(0)}});
        // POST <id>/slots/<seq>/complete {cat_ids?}
        if (r.method == "POST" && parts.size() == 4 && parts.at(1) == u"slots" && parts.at(3) == u"complete") {
            const qint64 seq = parts.at(2).toLongLong();
            // An empty or absent cat_ids means all cats of the plan. from_seq and to_seq play no
            // part here: completing slot 7 of the sample without ids records both A and B and
            // answers a count of 2.
            QList<qint64> ids;
            for (const QJsonValue &v : r.jsonObject().value("cat_ids").toArray())
                ids.append(v.toInteger());
            // Numbered across all plans of this shop: b1, b2 and so on, so an undo cannot mix up
            // two completions.
            const QString batch = QStringLiteral("b%1").arg(++m_batches);
            int count = 0;
            for (const QJsonValue &c : p.value("cats").toArray()) {
                const qint64 cat = c.toObject().value("cat_id").toInteger();
                if (!ids.isEmpty() && !ids.contains(cat))
                    continue;
                records.append(QJsonObject{{"cat_id", cat}, {"seq", seq}, {"batch", batch}});
                ++count;
            }
            p.insert("records", records);
            QJsonObject answer{{"count", count}};
            // Without giveBatch the answer lacks the id, although the stored records still carry
            // it.
            if (giveBatch)
                answer.insert("batch_id", batch);
            return Answer::json(answer);
        }
        // DELETE <id>/slots/<seq>/cats/<cat>
        if (r.method == "DELETE" && parts.size() == 5) {
            const qint64 seq = parts.at(2).toLongLong();
            const qint64 cat = parts.at(4).toLongLong();
            // Keeps whatever differs in slot or in cat. Should a cat have several records for the
            // slot, they all go, unlike in an undo, which removes one batch.
            QJsonArray kept;
            for (const QJsonValue &v : records) {
                const QJsonObject o = v.toObject();
                if (!(o.value("seq").toInteger() == seq && o.value("cat_id").toInteger() == cat))
                    kept.append(o);
            }
            p.insert("records", kept);
            return Answer::json(QJsonObject{{"ok", true}});
        }
        // POST <id>/undo {batch_id}
        if (r.method == "POST" && parts.value(1) == u"undo") {
            const QString batch = r.jsonObject().value("batch_id").toString();
            QJsonArray kept;
            for (const QJsonValue &v : records)
                if (v.toObject().value("batch").toString() != batch)
                    kept.append(v);
            p.insert("records", kept);
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (r.method == "PATCH" && parts.size() == 1) {
            // A shallow merge: a key in the body replaces the whole stored value, nested arrays
            // included. Patching status to stopped takes the plan off the next board.
            const QJsonObject body = r.jsonObject();
            for (auto it = body.begin(); it != body.end(); ++it)
                p.insert(it.key(), it.value());
            return Answer::json(QJsonObject{{"ok", true}});
        }
        if (r.method == "GET" && parts.value(1) == u"recipe-draft")
            return Answer::json(QJsonObject{{"recipe", QJsonObject{{"name", p.value("title")}}}, {"name_taken", true}});
        // Calls that no branch above took are acknowledged and leave the plan as it was.
        return Answer::json(QJsonObject{{"ok", true}});
    }

    // Matches the end of the path, so a tail such as /complete collects the calls for all plans
    // and slots, in the order the server lists its requests.
    QList<RecordedRequest> calls(const QByteArray &method, const QString &tail) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : m_f.server.requests())
            if (r.method == method && r.path.endsWith(tail))
                out.append(r);
        return out;
    }

    // The key should equal the document's own id: route() finds plans by the key, while board()
    // checks boardMissed against the id inside.
    QMap<qint64, QJsonObject> plans;
    QSet<qint64> boardMissed;
    qint64 endedTotal = 0;
    bool giveBatch = true;
    bool failNext = false;
    bool listInsteadOfPlan = false;

private:
    mewstead::test::BackendFixture &m_f;
    int m_batches = 0;
};

} // namespace txshop
