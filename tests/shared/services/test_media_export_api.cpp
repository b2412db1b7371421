// The media endpoints and the chunked issue of download tickets with its rollback.

#include "shared/data/services/media_wall/media_export_api_service.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {
const QString kTicket = QStringLiteral("/api/admin/media/download-ticket");

// Reads the keys back out of a recorded ticket request. A body that is not JSON or has no "keys"
// array gives an empty list, because Qt's JSON accessors fall back to empty values instead of
// failing.
QStringList keysIn(const RecordedRequest &r)
{
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.body).object().value("keys").toArray())
        out.append(v.toString());
    return out;
}

// Keys count up from zero, so entries(3) holds p:0, p:1 and p:2. The order matters, since the
// tests use it to tell which chunk a key went out in.
QList<MediaTicketEntry> entries(int n)
{
    QList<MediaTicketEntry> out;
    for (int i = 0; i < n; ++i)
        out.append({10, QStringLiteral("p:%1").arg(i)});
    return out;
}

// Grants every key asked for under the next ticket id.
Answer grant(const RecordedRequest &r, int ticketId)
{
    // Echoes the requested keys, so the granted items match whatever chunk the code under test
    // chose to send.
    QJsonArray items;
    for (const QString &k : keysIn(r))
        items.append(QJsonObject{{"key", k}, {"url", QString("https://cdn/" + k)}});
    return Answer::json(QJsonObject{{"code", 0},
                                    {"data", QJsonObject{{"ok", true}, {"ticket_id", ticketId}, {"items", items}}}});
}

// A refusal is a JSON answer whose data has ok set to false, unlike Answer::status(500) or 502.
// The tests depend on the difference: a refusal comes back as a result, a failed status as an
// exception.
Answer refuse(const QString &reason)
{
    return Answer::json(QJsonObject{{"data", QJsonObject{{"ok", false}, {"reason", reason}, {"message", "不行"}}}});
}
} // namespace

class TestMediaExportApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ticketBodiesAndReports()
    {
        ApiLoopbackFixture f;
        MediaExportApiService api(f.client.get());
        f.server.on("POST", kTicket, [](const RecordedRequest &r) { return grant(r, 5); });
        f.server.on("POST", kTicket + "/*", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        const MediaTicketResult t = await(api.createTicket({3}, {"p:1", "v:2"}, QStringLiteral("lite")));
        QVERIFY(t.ok);
        QCOMPARE(t.items.size(), 2);
        const QJsonObject body = QJsonDocument::fromJson(f.server.last().body).object();
        QCOMPARE(body.value("cat_ids").toArray(), QJsonArray{3});
        QCOMPARE(body.value("quality").toString(), QStringLiteral("lite"));
        QCOMPARE(body.value("source").toString(), QStringLiteral("export"));
        // Without a quality the field has to be absent from the body, not sent as null or an empty
        // string.
        await(api.createTicket({3}, {"p:1"}, std::nullopt));
        QVERIFY(!QJsonDocument::fromJson(f.server.last().body).object().contains("quality"));

        await(api.reportTicket(5, {"c"}, {"d"}));
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/media/download-ticket/5/report"));
        const QJsonObject report = QJsonDocument::fromJson(f.server.last().body).object();
        // QJsonObject::keys() returns its keys sorted, hence the alphabetical list. All four are
        // expected although only two lists were passed; "failed" goes out as an empty array.
        QCOMPARE(report.keys(), (QStringList{"cancelled", "done", "failed", "skipped"}));
        QCOMPARE(report.value("done").toArray(), QJsonArray{"d"});
        QCOMPARE(report.value("failed").toArray(), QJsonArray{});

        f.server.on("POST", kTicket, Answer::status(500));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(api.createTicket({3}, {"p:1"}, std::nullopt)));
    }

    void tooLargeChunksAreHalved()
    {
        ApiLoopbackFixture f;
        MediaExportApiService api(f.client.get());
        int next = 1;
        // Only a grant advances next, so a refused request uses up no ticket id. Five keys are
        // refused, then split into 5 / 2 = 2 and the remaining 3; three is not above the limit, so
        // both halves are granted and three requests are made in total.
        f.server.on("POST", kTicket, [&next](const RecordedRequest &r) {
            return keysIn(r).size() > 3 ? refuse("ticket_max") : grant(r, next++);
        });
        const TicketIssue issue = await(issueDownloadTickets(&api, {3}, entries(5), "raw", 0));
        // A refusal that halving gets past must not show up in the final result.
        QVERIFY(!issue.refusal);
        QCOMPARE(issue.tickets.size(), 2);
        const QList<RecordedRequest> asked = f.server.requestsTo(kTicket);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(keysIn(asked.at(1)), (QStringList{"p:0", "p:1"}));
        QCOMPARE(keysIn(asked.at(2)), (QStringList{"p:2", "p:3", "p:4"}));

        // A single file too large for any ticket ends the issue.
        f.server.on("POST", kTicket, refuse("ticket_max"));
        const TicketIssue single = await(issueDownloadTickets(&api, {3}, entries(1), "raw", 0));
        QVERIFY(single.refusal && single.tickets.isEmpty());

        // Drops the requests recorded so far; otherwise the count below would include them and
        // could not show that an empty list sends nothing.
        f.server.clear();
        QVERIFY(await(issueDownloadTickets(&api, {3}, {}, "raw", 0)).tickets.isEmpty());
        QCOMPARE(f.server.count(), 0);
    }

    void refusalAndFailureHandBackWhatWasGranted_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("refused") << false;
        QTest::newRow("request-fails") << true;
    }
    void refusalAndFailureHandBackWhatWasGranted()
    {
        QFETCH(bool, fails);
        ApiLoopbackFixture f;
        MediaExportApiService api(f.client.get());
        int calls = 0;
        // The first two requests are granted as tickets 101 and 102, and the third is refused or
        // fails. With 12 as the last argument the three entries go out one per request, whereas 0
        // sent five together in the test above.
        f.server.on("POST", kTicket, [&](const RecordedRequest &r) {
            ++calls;
            if (calls < 3)
                return grant(r, 100 + calls);
            return fails ? Answer::status(502) : refuse("quota");
        });
        // The first report fails: the second ticket is handed back all the same.
        f.server.queue("POST", kTicket + "/*", {Answer::status(500), Answer::json(QJsonObject{{"data", QJsonObject{}}})});
        QList<MediaTicketEntry> list = entries(3);
        if (fails) {
            // Handing tickets back must not swallow the original error: the caller still gets the
            // exception. In the refused case it gets the reason and an empty ticket list, as
            // nothing granted remains usable.
            QVERIFY_THROWS_EXCEPTION(std::exception, await(issueDownloadTickets(&api, {3}, list, "raw", 12)));
        } else {
            const TicketIssue issue = await(issueDownloadTickets(&api, {3}, list, "raw", 12));
            QVERIFY(issue.tickets.isEmpty());
            QCOMPARE(issue.refusal->reason, QStringLiteral("quota"));
        }
        // The server also recorded the three ticket requests, so the reports are picked out by
        // their path before their number and order are checked.
        QList<RecordedRequest> reports;
        for (const RecordedRequest &r : f.server.requests()) {
            if (r.path.endsWith("/report"))
                reports.append(r);
        }
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.at(0).path, QStringLiteral("/api/admin/media/download-ticket/101/report"));
        QCOMPARE(reports.at(1).path, QStringLiteral("/api/admin/media/download-ticket/102/report"));
        // The key granted under ticket 102 is returned as cancelled.
        QCOMPARE(QJsonDocument::fromJson(reports.at(1).body).object().value("cancelled").toArray(), QJsonArray{"p:1"});
    }
};

MEWSTEAD_TEST(TestMediaExportApi)
#include "test_media_export_api.moc"
