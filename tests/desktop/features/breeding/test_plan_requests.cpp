// The plan form's requests against a loopback service: the add and update
// bodies and paths, and the mother's litter history.
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/breeding/plan_requests.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_dates.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {
// The day passed as today to both the draft and the save, so the results don't depend on the
// machine's clock. The encoded value is dereferenced unchecked, which a real calendar day allows.
const qint64 kToday = *CalendarDate::encode(QDate(2026, 12, 15));
}

// Each test owns its BackendFixture, so routes and recorded requests start afresh. The read-only
// switch and the RecordChanges signal belong to the whole process, and a test that touches them
// has to undo it before it ends.
class TestPlanRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsAndUpdates()
    {
        BackendFixture f;
        f.server.on("POST", "/api/admin/cat/planes/add", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("PUT", "/api/admin/cat/planes/update/*", Answer::json(QJsonObject{{"code", 0}}));
        // A draft made from no plan has no id and is saved by POST to the add path. One made from
        // a plan with an id goes by PUT to that id's path.
        PlanDraft fresh = PlanDraft::fromPlan(std::nullopt, kToday);
        fresh.motherId = 5;
        await(savePlan(fresh, kToday));
        const auto added = f.server.requestsTo("/api/admin/cat/planes/add");
        QCOMPARE(added.size(), 1);
        // The expected body comes from planBody too, so this proves that savePlan sends it
        // unchanged, not that each value is right. Comparing QJsonObjects ignores key order, hence
        // the search through the raw bytes below.
        QCOMPARE(added[0].jsonObject(), planBody(fresh, kToday));
        // The keys go out in the form's order.
        qsizetype at = -1;
        for (const char *key : {"mother_id", "father_id", "father_visual_id", "secondary_father_ids", "status",
                                "plane_breeding_date", "actual_breeding_date", "actual_production_date",
                                "expected_production_days", "estrus_cycle_id", "is_show", "is_show_forecast",
                                "descendant"}) {
            // The quotes and the colon belong to the search: without them is_show would also match
            // inside is_show_forecast. A missing key gives -1, which is not above the last
            // position and so fails as well.
            const qsizetype next = added[0].body.indexOf(QByteArray(QByteArray("\"") + key + "\":"));
            QVERIFY2(next > at, key);
            at = next;
        }

        PlanDraft edited = PlanDraft::fromPlan(QJsonObject{{"id", 42}, {"mother", QJsonObject{{"id", 5}}}}, kToday);
        await(savePlan(edited, kToday));
        QCOMPARE(f.server.requestsTo("/api/admin/cat/planes/update/42").size(), 1);

        // The saved plan is read back, for the views that follow it.
        QCOMPARE(f.server.count("GET", "/api/admin/cat/planes/detail/42"), 1);

        // A hostile id stays one segment of the plan's path.
        const auto writes = [&f] {
            // GETs are left out because a save may be followed by a read-back, and last() must be
            // the write itself.
            QList<RecordedRequest> out;
            for (const RecordedRequest &r : f.server.requests())
                if (r.method != "GET")
                    out << r;
            return out;
        };
        PlanDraft hostile = PlanDraft::fromPlan(QJsonObject{{"id", "../7?x=1"}}, kToday);
        await(savePlan(hostile, kToday));
        QCOMPARE(writes().last().target, QByteArray("/api/admin/cat/planes/update/..%2F7%3Fx%3D1"));
        // Two dots contain nothing to percent-encode, yet as a whole segment they mean the parent
        // path. The save must throw before sending, so the writes stay at three: one add and two
        // updates.
        PlanDraft dots = PlanDraft::fromPlan(QJsonObject{{"id", ".."}}, kToday);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(savePlan(dots, kToday)));
        QCOMPARE(writes().size(), 3);
    }

    void aSavedPlanIsAnnouncedAsTheServiceHoldsIt()
    {
        BackendFixture f;
        // The add answer carries only the id. The status compared below can come only from the
        // detail answer, which proves that the announced record was read back.
        f.server.on("POST", "/api/admin/cat/planes/add", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 77}}}}));
        f.server.on("GET", "/api/admin/cat/planes/detail/77",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 77}, {"status", 0}}}}));
        QList<std::pair<QString, QJsonObject>> told;
        // The connection has no receiver object to end it, and the lambda refers to a local list,
        // so it is cut by its handle before the list goes away.
        const QMetaObject::Connection c = QObject::connect(
            &RecordChanges::instance(), &RecordChanges::changed,
            [&told](const QString &kind, const QString &id, const QJsonObject &record) {
                if (kind == RecordChanges::breedingPlan)
                    told.append({id, record});
            });
        PlanDraft fresh = PlanDraft::fromPlan(std::nullopt, kToday);
        fresh.motherId = 5;
        await(savePlan(fresh, kToday));
        QObject::disconnect(c);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first, u"77"_qs);
        QCOMPARE(told.first().second.value("status"), QJsonValue(0));
    }

    void readOnlySendsNothing()
    {
        BackendFixture f;
        // Everything would be answered, so a request that slipped through would succeed and show
        // up in the count.
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{}); });
        Backend::setReadOnly(true);
        PlanDraft d = PlanDraft::fromPlan(std::nullopt, kToday);
        QVERIFY_THROWS_EXCEPTION(std::exception, await(savePlan(d, kToday)));
        Backend::setReadOnly(false);
        QCOMPARE(f.server.count(), 0);
    }

    void motherHistory()
    {
        BackendFixture f;
        const qint64 born = *CalendarDate::encode(QDate(2026, 5, 1));
        const auto litter = [&](qint64 id, qint64 bornMs) {
            return QJsonObject{{"id", id}, {"actual_breeding_date", bornMs - 63 * kPlanDayMs},
                               {"actual_production_date", bornMs}};
        };
        // Plan 3 would be the newest litter but is the one passed as excluded, and plan 4 has no
        // dates. That leaves two, with 2 ahead of 1 although the service lists 1 first.
        const QJsonArray planes{litter(1, born - 300 * kPlanDayMs), litter(2, born), litter(3, born + kPlanDayMs),
                                QJsonObject{{"id", 4}}};
        f.server.on("GET", "/api/admin/cats/detail/77",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 77}, {"planes", planes}}}}));
        f.server.on("GET", "/api/admin/cats/detail/78",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"planes", "none"}}}}));
        const MotherHistory h = await(loadMotherHistory(77, 3));
        QCOMPARE(h.motherId, 77);
        QCOMPARE(h.litters.size(), 2);
        QCOMPARE(h.litters[0].value("id"), QJsonValue(2));
        // A planes value that is not an array gives an empty history instead of an error.
        QVERIFY(await(loadMotherHistory(78, 0)).litters.isEmpty());
    }
};
MEWSTEAD_TEST(TestPlanRequests)

#include "test_plan_requests.moc"
