// The content-library client against a loopback service: what each operation
// sends, how replies are unwrapped, the two refusals and the error text.
#include "shared/core/net/path_segment.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/editing/creation_err.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>
#include <functional>

using namespace mewstead::test;

namespace {
// JSON written with single quotes.
QJsonValue parsed(const char *json)
{
    // The swap works on bytes and hits each single quote, so a fixture cannot hold an apostrophe:
    // {'id': 9} becomes {"id": 9}. Non-Latin text survives, since no byte of a multi-byte UTF-8
    // character equals a quote.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json).replace('\'', '"'));
    // QJsonDocument holds either an array or an object at the top. Text that does not parse gives
    // a null document, which ends up here as an empty object, so a typo in a fixture shows up as a
    // reply of {} and not as a parse error.
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

Answer answer(const char *json, int status = 200)
{
    return Answer::jsonValue(parsed(json), status);
}

using Call = std::function<void(const ContentLibraryApiService &)>;

// The failure a call ends in, as the exception the caller catches.
template <typename T> std::exception_ptr failureOf(QCoro::Task<T> task)
{
    // await blocks until the task has finished and throws what the task threw, so a plain test
    // slot can use it without being a coroutine. The value is dropped because just the failure
    // matters here.
    try {
        (void)await(std::move(task));
    } catch (...) {
        // The exception_ptr keeps the exception alive after this handler ends, so a test can hand
        // the same failure to kindOf, isRefreshRequired or contentErrorText one after another.
        return std::current_exception();
    }
    return nullptr;
}

// Overload for calls that give no value. Being a non-template, it is preferred over the template
// above for Task<>.
std::exception_ptr failureOf(QCoro::Task<> task)
{
    try {
        await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    // Null says the call succeeded. Callers pass the result straight to kindOf, so they use this
    // where a failure is expected.
    return nullptr;
}

// Turns a failure into a short text, so that a data row can name the expected type together with
// its status or message. e must hold an exception, because rethrowing a null pointer is undefined.
QString kindOf(const std::exception_ptr &e)
{
    // Rethrowing is how the type behind an exception_ptr is found. Handlers are tried from top to
    // bottom, so a type that derives from another one listed here has to stand above it.
    try {
        std::rethrow_exception(e);
    } catch (const RefreshRequiredException &) {
        return QStringLiteral("refresh-required");
    } catch (const RefreshTitlesRejectedException &x) {
        return QStringLiteral("rejected:") + x.message();
    } catch (const TransportError &x) {
        // A reply with status 403 gives "transport:403"; 0 stands for a failure in which no reply
        // arrived.
        return QStringLiteral("transport:") + QString::number(x.response() ? x.response()->status : 0);
    } catch (const ReadOnlyException &) {
        return QStringLiteral("read-only");
    } catch (const PathSegmentError &) {
        return QStringLiteral("bad-segment");
    } catch (...) {
    }
    return QStringLiteral("other");
}

// Builds the failure by hand, so the error text can be tested without a server. With no status the
// response stays empty and body is ignored, which is how a time-out or a lost connection looks.
std::exception_ptr transport(TransportKind kind, std::optional<int> status, const QJsonValue &body)
{
    std::optional<ApiResponse> response;
    if (status) {
        response = ApiResponse{};
        response->status = *status;
        response->body = body;
    }
    return std::make_exception_ptr(TransportError(kind, ApiRequest{}, response, QStringLiteral("failed")));
}
} // namespace

// Both types travel through QTest's data table as column values, which needs them known to the
// meta-type system. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(std::exception_ptr)

class TestContentLibraryApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this once and then calls requests() for each row. Expected bodies list their keys
    // in alphabetical order, because QJsonObject writes them sorted; a new row in another order
    // would fail even if the request were right.
    void requests_data()
    {
        // requests() looks the columns up by these names and types, so a rename has to be made in
        // both places.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("body"); // "-": none sent
        // Each row's lambda has a type of its own, while the column takes exactly Call. The
        // wrapper converts it, which also fixes the lambda's auto parameter to the service type.
        const auto run = [](auto f) { return Call(f); };
        QTest::newRow("works") << run([](const auto &api) { (void)await(api.works()); }) << "GET"
                               << "/api/admin/content/projects" << "-";
        QTest::newRow("today") << run([](const auto &api) { await(api.today()); }) << "GET"
                               << "/api/admin/content/today" << "-";
        QTest::newRow("queue") << run([](const auto &api) { await(api.queue(QStringLiteral("2026-12-16"), QStringLiteral("2026-12-29"))); })
                               << "GET" << "/api/admin/content/queue?from=2026-12-16&to=2026-12-29" << "-";
        // Empty platform and source are left out of the query altogether, not sent as "source=".
        // Page 1 is sent although the call does not name it.
        QTest::newRow("library, empty source")
            << run([](const auto &api) { await(api.library(60, {}, {}, QStringLiteral("S"))); }) << "GET"
            << "/api/admin/content/library?tier=S&page=1&size=60" << "-";
        // The arguments run size, platform, source, tier, but the query runs source, tier,
        // platform, page, size. Three of them are strings, so a mix-up would compile; distinct
        // values here expose it.
        QTest::newRow("library, all filters")
            << run([](const auto &api) { await(api.library(100, QStringLiteral("xhs"), QStringLiteral("archive"), QStringLiteral("A"))); })
            << "GET" << "/api/admin/content/library?source=archive&tier=A&platform=xhs&page=1&size=100" << "-";
        QTest::newRow("update item")
            << run([](const auto &api) { await(api.updateLibraryItem(7, QList<qint64>{3, 4}, QStringLiteral("frozen"))); })
            << "PUT" << "/api/admin/content/library/7" << "{\"cat_ids\":[3,4],\"status\":\"frozen\"}";
        // nullopt leaves cat_ids out of the body, so the request says nothing about the
        // categories.
        QTest::newRow("update item status only")
            << run([](const auto &api) { await(api.updateLibraryItem(7, std::nullopt, QStringLiteral("active"))); })
            << "PUT" << "/api/admin/content/library/7" << "{\"status\":\"active\"}";
        // This call sends an empty JSON object, while fetchAsset below sends no body at all. The
        // rows keep the two cases apart.
        QTest::newRow("enqueue") << run([](const auto &api) { await(api.enqueue(7)); }) << "POST"
                                 << "/api/admin/content/library/7/enqueue" << "{}";
        QTest::newRow("fetch asset") << run([](const auto &api) { await(api.fetchAsset(7)); }) << "POST"
                                     << "/api/admin/content/library/7/fetch-asset" << "-";
        QTest::newRow("refresh options")
            << run([](const auto &api) { await(api.refreshOptions(7, {QStringLiteral("titles")})); }) << "POST"
            << "/api/admin/content/library/7/refresh" << "{\"want\":[\"titles\"]}";
        // The nullopt argument leaves no key behind, and the other three values arrive as
        // cover_ts, cover_url and title.
        QTest::newRow("save refresh")
            << run([](const auto &api) { await(api.saveRefresh(9, QStringLiteral("新"), 2.5, std::nullopt, QStringLiteral("https://c/f.jpg"))); })
            << "PUT" << "/api/admin/content/queue/9/refresh"
            << "{\"cover_ts\":2.5,\"cover_url\":\"https://c/f.jpg\",\"title\":\"新\"}";
        QTest::newRow("handoff") << run([](const auto &api) { await(api.handoff(9)); }) << "POST"
                                 << "/api/admin/content/queue/9/handoff" << "-";
        // The first id goes into the path and the second into the body. Both are plain numbers, so
        // the different values 9 and 7 are what reveals a swapped pair.
        QTest::newRow("swap") << run([](const auto &api) { await(api.swapSlot(9, 7)); }) << "POST"
                              << "/api/admin/content/queue/9/swap" << "{\"library_item_id\":7}";
        // "kind" is not among the arguments; the client fills in "post" when the caller names
        // none.
        QTest::newRow("manual")
            << run([](const auto &api) { await(api.manualSlot(7, QStringLiteral("2026-12-20"))); }) << "POST"
            << "/api/admin/content/queue/manual" << "{\"kind\":\"post\",\"library_item_id\":7,\"slot_date\":\"2026-12-20\"}";
        QTest::newRow("skip") << run([](const auto &api) { await(api.skipSlot(9)); }) << "POST"
                              << "/api/admin/content/queue/9/skip" << "-";
        QTest::newRow("retire") << run([](const auto &api) { await(api.retireSlot(9)); }) << "POST"
                                << "/api/admin/content/queue/9/retire" << "-";
        QTest::newRow("fill") << run([](const auto &api) { await(api.fillQueue()); }) << "POST"
                              << "/api/admin/content/queue/fill" << "-";
        // The body is that of a default-constructed cadence, so this row also pins the defaults:
        // changing one in ContentCadence means changing it here.
        QTest::newRow("cadence") << run([](const auto &api) { await(api.saveCadence(ContentCadence{})); }) << "PUT"
                                 << "/api/admin/content/cadence"
                                 << "{\"event_share\":20,\"no_repeat_days\":180,\"on_camera\":false,"
                                    "\"primary_platform\":\"douyin\",\"remind_at\":\"08:30\",\"shoots_per_week\":3,"
                                    "\"tier_first\":true,\"weekdays\":[1,2,4,5,7]}";
        QTest::newRow("accounts") << run([](const auto &api) { await(api.accounts()); }) << "GET"
                                  << "/api/admin/content/accounts" << "-";
        // The two flags are given as stats, then case: false and true become consent_stats false
        // and consent_case true. is_primary is sent as true without being passed.
        QTest::newRow("bind")
            << run([](const auto &api) { await(api.bindAccount(QStringLiteral("xhs"), QStringLiteral("https://x/u/1"), false, true)); })
            << "POST" << "/api/admin/content/accounts/bind"
            << "{\"consent_case\":true,\"consent_stats\":false,\"is_primary\":true,\"platform\":\"xhs\","
               "\"profile_url\":\"https://x/u/1\"}";
        // The 20 lands in s_pct, and the remaining tiering values are sent along with it, so the
        // service gets the whole set and not just the change.
        QTest::newRow("update account")
            << run([](const auto &api) { await(api.updateAccount(4, ContentTiering{}.copyWith(20))); }) << "PUT"
            << "/api/admin/content/accounts/4" << "{\"tiering\":{\"a_mult\":3,\"b_mult\":1.5,\"min_likes\":100,\"s_pct\":20}}";
        QTest::newRow("sync") << run([](const auto &api) { await(api.syncAccount(4)); }) << "POST"
                              << "/api/admin/content/accounts/4/sync" << "-";
        QTest::newRow("reimport") << run([](const auto &api) { await(api.reimportAccount(4)); }) << "POST"
                                  << "/api/admin/content/accounts/4/import" << "-";
        // The slash and the question mark are percent-encoded, so the id stays one path segment.
        // Left raw, "a/b?c" would become two segments and a query.
        QTest::newRow("import status, one segment")
            << run([](const auto &api) { await(api.importStatus(QStringLiteral("a/b?c"))); }) << "GET"
            << "/api/admin/content/import/a%2Fb%3Fc" << "-";
        QTest::newRow("import archive") << run([](const auto &api) { await(api.importArchive()); }) << "POST"
                                        << "/api/admin/content/library/import-archive" << "-";
    }
    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QString, body);
        ApiLoopbackFixture f;
        // Any path gets a successful reply, so a wrong method or target shows up in the
        // comparisons below and not as a failed call.
        f.server.onAny([](const RecordedRequest &) { return answer("{}"); });
        const ContentLibraryApiService api(f.client.get());
        call(api);
        // Checked before last() is read: it proves that something was sent, and that the operation
        // took one request and not several.
        QCOMPARE(f.server.count(), 1);
        const RecordedRequest r = f.server.last();
        QTEST(QString::fromLatin1(r.method), "method");
        QTEST(QString::fromLatin1(r.target), "target");
        // "-" demands a body of zero bytes, which "{}" would not satisfy. Other bodies are parsed
        // and written again, so spacing and key order on the wire do not matter.
        if (body == QLatin1String("-"))
            QVERIFY2(r.body.isEmpty(), r.body.constData());
        else
            QCOMPARE(QJsonDocument(r.jsonObject()).toJson(QJsonDocument::Compact), body.toUtf8());
    }

    void badIdsAndReadOnlySendNothing()
    {
        ApiLoopbackFixture f;
        f.server.onAny([](const RecordedRequest &) { return answer("{}"); });
        const ContentLibraryApiService api(f.client.get());
        // ".." would climb out of the import path, so it is refused before a request is made.
        QCOMPARE(kindOf(failureOf(api.importStatus(QStringLiteral("..")))), QStringLiteral("bad-segment"));
        // The check is static and so shared by each ApiService in the process, including those of
        // later tests.
        ApiService::setReadOnlyCheck([] { return true; });
        // A failing QCOMPARE returns from the slot at once. The guard still runs then, so the
        // read-only state does not leak into the tests that follow.
        const auto restore = qScopeGuard([] { ApiService::setReadOnlyCheck({}); });
        QCOMPARE(kindOf(failureOf(api.handoff(9))), QStringLiteral("read-only"));
        QCOMPARE(kindOf(failureOf(api.saveCadence(ContentCadence{}))), QStringLiteral("read-only"));
        (void)await(api.today()); // reads go on
        // The one request is the read; the bad id and the two refused writes never reached the
        // server.
        QCOMPARE(f.server.count(), 1);
    }

    void replies()
    {
        ApiLoopbackFixture f;
        // The fields sit under "data" and mix number forms on purpose: '12' as text is read as 12,
        // 3.7 is cut to 3, and the missing B counts as 0.
        f.server.on("GET", "/api/admin/content/today",
                    answer("{'data': {'date': '2026-12-16', 'queue': {}, 'account': {},"
                           " 'stock': {'S': '12', 'A': 3.7, 'ready': 4}, 'mode': 'warm'}}"));
        f.server.on("POST", "/api/admin/content/library/7/enqueue", answer("{'queue_item': {'id': 31, 'kind': 'post'}}"));
        f.server.on("PUT", "/api/admin/content/queue/9/refresh", answer("{'id': 9, 'refresh': {'title': '新'}}"));
        f.server.on("POST", "/api/admin/content/accounts/bind",
                    answer("{'account': {'id': 4, 'platform': 'xhs'}, 'import_task_id': 'imp-1'}"));
        f.server.on("POST", "/api/admin/content/accounts/4/import", answer("{'data': null}"));
        f.server.on("GET", "/api/admin/content/import/t1",
                    answer("{'state': 'done', 'summary': {'total': 40, 'verified': {'S': 2}, 'median': '85'}}"));
        const ContentLibraryApiService api(f.client.get());

        const ContentToday today = await(api.today());
        QCOMPARE(today.date, QStringLiteral("2026-12-16"));
        // An empty map counts as no queue item and no account, not as an object full of defaults.
        QVERIFY(!today.queue);
        QVERIFY(!today.account);
        QCOMPARE(today.stock.s(), 12);
        QCOMPARE(today.stock.a(), 3);
        QCOMPARE(today.stock.b(), 0);
        QCOMPARE(today.stock.ready, 4);
        // In the reply "mode" stands beside "stock", not inside it, yet the client stores it with
        // the stock.
        QCOMPARE(today.stock.mode, QStringLiteral("warm"));
        // The item is taken out of "queue_item" here, whereas the refresh reply below is the item
        // itself with no wrapper.
        QCOMPARE(await(api.enqueue(7)).id, 31);
        const ContentQueueItem saved = await(api.saveRefresh(9, QStringLiteral("新")));
        QCOMPARE(saved.id, 9);
        // A refresh map that holds just a title is enough to count as done.
        QVERIFY(saved.refresh.done());
        const auto bound = await(api.bindAccount(QStringLiteral("xhs"), QStringLiteral("https://x"), true, false));
        QCOMPARE(bound.first.id, 4);
        QCOMPARE(bound.second, std::optional<QString>(QStringLiteral("imp-1")));
        // A null "data" is a successful reply without a task id, so the result is empty and
        // nothing is thrown.
        QVERIFY(!await(api.reimportAccount(4)));
        const ContentImportTask task = await(api.importStatus(QStringLiteral("t1")));
        QVERIFY(task.done());
        // The figures come from "summary", while the state is read from the level above it.
        QCOMPARE(task.total, 40);
        QCOMPARE(task.verified.value(QStringLiteral("S")), 2);
        // The reply names S alone, but all three tiers have a key, so code that lists the tiers
        // need not handle a missing one.
        QCOMPARE(task.verified.keys(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("S")}));
        QCOMPARE(task.median, std::optional<qint64>(85));
    }

    void accountsList_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("count");
        // The bare number 2 is skipped without an error, leaving the two maps.
        QTest::newRow("plain list, maps only") << "[{'id': 1}, 2, {'id': 3}]" << 2;
        QTest::newRow("items under data") << "{'data': {'items': [{'id': 1}]}}" << 1;
        // A null "data" does not hide its neighbours: the outer map stays in use and its "items"
        // are read.
        QTest::newRow("null data is not unwrapped") << "{'data': null, 'items': [{'id': 1}, {'id': 2}]}" << 2;
        QTest::newRow("list under data") << "{'data': [{'id': 1}]}" << 1;
        // A map in place of the list gives an empty result, not a failure.
        QTest::newRow("items not a list") << "{'items': {'id': 1}}" << 0;
    }
    void accountsList()
    {
        QFETCH(QString, reply);
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/content/accounts", answer(reply.toUtf8().constData()));
        const ContentLibraryApiService api(f.client.get());
        QTEST(int(await(api.accounts()).size()), "count");
    }

    // The works list's read: the rows with a "project" map as they came, in order, and the state of each.
    void worksList_data()
    {
        // Six entries, of which three count: the second has no "project", the third is a number
        // and the fourth has text where the map should be. That leaves the ids 1, 2 and 3.
        const char *rows = "[{'project': {'id': 1, 'kind': 'video', 'status': 'draft', 'script': {'shots': [{'no': 1}]}},"
                           "  'filled': 1, 'total': 1},"
                           " {'filled': 2}, 3, {'project': 'x'},"
                           " {'project': {'id': 2, 'kind': 'note', 'published': {'platform': 'xhs'}}},"
                           " {'project': {'id': 3, 'kind': 'video', 'compose_result': {'error': '坏'}}, 'filled': 0}]";
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("rest");
        // "rest" is what remains of the unwrapped map once the list is taken out. "code" lies
        // outside "data" and is therefore gone, which leaves {"total":3}.
        QTest::newRow("under data") << QStringLiteral("{'code': 0, 'data': {'list': %1, 'total': 3}}").arg(rows)
                                    << QList<int>{1, 2, 3} << "{\"total\":3}";
        // Without unwrapping, the outer map is the source, so the null "data" itself stays in the
        // rest.
        QTest::newRow("null data is not unwrapped") << QStringLiteral("{'data': null, 'list': %1}").arg(rows)
                                                    << QList<int>{1, 2, 3} << "{\"data\":null}";
        // Unlike the accounts reply, "items" is not accepted as the list here; it stays in the
        // rest and no rows come out.
        QTest::newRow("no list") << "{'data': {'items': []}}" << QList<int>{} << "{\"items\":[]}";
        QTest::newRow("not a map") << QString::fromLatin1(rows) << QList<int>{} << "{}";
    }
    void worksList()
    {
        QFETCH(QString, reply);
        QFETCH(QList<int>, ids);
        QFETCH(QString, rest);
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/content/projects", answer(reply.toUtf8().constData()));
        const ContentLibraryApiService api(f.client.get());
        const ContentWorks works = await(api.works());
        QList<int> got;
        for (const QJsonObject &row : works.rows)
            got << row.value("project").toObject().value("id").toInt();
        QCOMPARE(got, ids);
        // rows and states are parallel lists joined by index, so equal sizes have to be settled
        // before the loop reads both.
        QCOMPARE(works.states.size(), works.rows.size());
        for (qsizetype i = 0; i < works.rows.size(); ++i) {
            const QJsonObject &row = works.rows.at(i);
            // The state is worked out again from the row itself. A row without "filled", such as
            // the one with id 2, counts as 0.
            QCOMPARE(works.states.at(i), workInfoOf(row.value("project").toObject(), row.value("filled").toInt()).state);
        }
        // The fixed indexes below need the three rows; the data rows with no list skip them.
        if (ids.size() == 3) {
            QCOMPARE(works.rows.at(0).value("total").toInt(), 1); // the row as it came
            // A "published" map makes the work published, and an error under "compose_result"
            // makes it failed.
            QCOMPARE(works.states.at(1), WorkState::published);
            QCOMPARE(works.states.at(2), WorkState::failed);
        }
        QCOMPARE(QJsonDocument(works.rest).toJson(QJsonDocument::Compact), rest.toUtf8());
    }
    void worksListFailures()
    {
        ApiLoopbackFixture f;
        f.server.on("GET", "/api/admin/content/projects", answer("{'message': '没有权限'}", 403));
        const ContentLibraryApiService api(f.client.get());
        const std::exception_ptr refused = failureOf(api.works());
        QCOMPARE(kindOf(refused), QStringLiteral("transport:403"));
        // The service's own message is preferred to the fallback passed in.
        QCOMPARE(creationErr(refused, QStringLiteral("加载失败")), QStringLiteral("没有权限"));
        // Answering the same route again replaces the first answer, so the next call meets the
        // 500.
        f.server.on("GET", "/api/admin/content/projects", Answer::text(QStringLiteral("oops"), 500));
        QCOMPARE(kindOf(failureOf(api.works())), QStringLiteral("transport:500")); // a text answer too
    }

    void importArchiveCount_data()
    {
        // The values need the qint64 casts below, because QTest wants the exact column type and a
        // plain 7 would be an int.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<qint64>("added");
        QTest::newRow("count only") << "{'count': 7}" << qint64(7);
        // "added" is looked at before "count", and text is read as a number: '3' gives 3 although
        // count says 7.
        QTest::newRow("added as text wins") << "{'added': '3', 'count': 7}" << qint64(3);
        QTest::newRow("neither") << "{}" << qint64(0);
    }
    void importArchiveCount()
    {
        QFETCH(QString, reply);
        ApiLoopbackFixture f;
        f.server.on("POST", "/api/admin/content/library/import-archive", answer(reply.toUtf8().constData()));
        const ContentLibraryApiService api(f.client.get());
        QTEST(await(api.importArchive()), "added");
    }

    void handoffRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("kind");
        // The word is searched for inside the code, so a prefix or a suffix does not hide it.
        QTest::newRow("code contains the word") << 409 << "{'code': 'E_REFRESH_REQUIRED_1'}" << "refresh-required";
        QTest::newRow("error when code is null") << 409 << "{'code': null, 'error': 'REFRESH_REQUIRED'}"
                                                 << "refresh-required";
        // "error" is consulted when "code" is null, not when it holds some other value. BUSY
        // therefore stays an ordinary transport failure.
        QTest::newRow("code present wins over error") << 409 << "{'code': 'BUSY', 'error': 'REFRESH_REQUIRED'}"
                                                      << "transport:409";
        QTest::newRow("409 without a map") << 409 << "['REFRESH_REQUIRED']" << "transport:409";
        // The same code under status 400 is not turned into the refresh refusal.
        QTest::newRow("other status") << 400 << "{'code': 'REFRESH_REQUIRED'}" << "transport:400";
    }
    void handoffRefusals()
    {
        QFETCH(int, status);
        QFETCH(QString, reply);
        ApiLoopbackFixture f;
        f.server.on("POST", "/api/admin/content/queue/9/handoff", answer(reply.toUtf8().constData(), status));
        const ContentLibraryApiService api(f.client.get());
        const std::exception_ptr e = failureOf(api.handoff(9));
        QTEST(kindOf(e), "kind");
        // The helper that callers use has to agree with the exception type in each row, the
        // negative ones included.
        QCOMPARE(isRefreshRequired(e), kindOf(e) == QLatin1String("refresh-required"));
    }

    void handoffPayload()
    {
        ApiLoopbackFixture f;
        // "queue_id" lies outside "payload" while the rest is inside. The empty media list is
        // filled from asset_url, the tag is trimmed, the blank tag is dropped, and the missing
        // platform becomes douyin.
        f.server.on("POST", "/api/admin/content/queue/9/handoff",
                    answer("{'queue_id': 9, 'publish_job_id': 2, 'payload': {'kind': 'video', 'media': [],"
                           " 'asset_url': 'https://c/v.mp4', 'tags': [' 猫 ', ''], 'title': 't'}}"));
        // Here the fields lie at the top with no "payload". Neither the text in "media" nor the
        // asset_url without a scheme makes it into the media list.
        f.server.on("POST", "/api/admin/content/queue/8/handoff",
                    answer("{'media': 'x', 'asset_url': 'oss/v.mp4', 'platform': 'xhs'}"));
        const ContentLibraryApiService api(f.client.get());
        const ContentHandoff h = await(api.handoff(9));
        QCOMPARE(h.media, QStringList{QStringLiteral("https://c/v.mp4")});
        QCOMPARE(h.queueId, std::optional<qint64>(9));
        QCOMPARE(h.tags, QStringList{QStringLiteral("猫")});
        QCOMPARE(h.platform, QStringLiteral("douyin"));
        const ContentHandoff bare = await(api.handoff(8));
        QVERIFY(bare.media.isEmpty());
        QCOMPARE(bare.platform, QStringLiteral("xhs"));
        QVERIFY(!bare.queueId);
    }

    void rejectedTitles_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("kind");
        // Candidates are tried in turn and a blank one is passed over: two spaces in "rejected"
        // lead on to "message", which is trimmed before use.
        QTest::newRow("blank rejected, message") << 422 << "{'rejected': '  ', 'message': ' 太像原标题 '}"
                                                 << "rejected:太像原标题";
        QTest::newRow("rejected first") << 422 << "{'rejected': '重复', 'message': 'm', 'error': 'e'}"
                                        << "rejected:重复";
        // With no usable text the exception carries a built-in sentence, so the user is never
        // shown an empty message.
        QTest::newRow("nothing usable") << 422 << "{'error': ''}" << "rejected:这次写出来的都没过闸,再试一次";
        QTest::newRow("not a map") << 422 << "['x']" << "rejected:这次写出来的都没过闸,再试一次";
        // Status 500 stays a transport failure even though it has a message; the 422 rows are the
        // ones turned into a rejection.
        QTest::newRow("other status passes") << 500 << "{'message': 'x'}" << "transport:500";
    }
    void rejectedTitles()
    {
        QFETCH(int, status);
        QFETCH(QString, reply);
        ApiLoopbackFixture f;
        f.server.on("POST", "/api/admin/content/library/7/refresh", answer(reply.toUtf8().constData(), status));
        const ContentLibraryApiService api(f.client.get());
        QTEST(kindOf(failureOf(api.refreshOptions(7, {QStringLiteral("titles")}))), "kind");
    }

    void errorTextFromTheService()
    {
        ApiLoopbackFixture f;
        // The blank message is passed over and the error is trimmed, just as a rejected title's
        // text is.
        f.server.on("POST", "/api/admin/content/queue/9/skip", answer("{'message': '  ', 'error': ' 已发过 '}", 400));
        f.server.on("POST", "/api/admin/content/queue/9/retire", Answer::text(QStringLiteral("oops"), 500));
        f.server.on("POST", "/api/admin/content/queue/9/handoff", answer("{'code': 'REFRESH_REQUIRED'}", 409));
        const ContentLibraryApiService api(f.client.get());
        QCOMPARE(contentErrorText(failureOf(api.skipSlot(9)), QStringLiteral("没做成")), QStringLiteral("已发过"));
        // A body that is not JSON offers no message, so the status is shown, ahead of both the raw
        // "oops" and the fallback.
        QCOMPARE(contentErrorText(failureOf(api.retireSlot(9)), QStringLiteral("没改成")), QStringLiteral("HTTP 500"));
        // A needed refresh has a sentence of its own, which is used in place of the fallback.
        QCOMPARE(contentErrorText(failureOf(api.handoff(9)), QStringLiteral("交接没成")),
                 QStringLiteral("这条要先翻新再发"));
    }

    void errorText_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        // With neither a reply nor a connection error there is nothing specific to say, so the
        // caller's fallback is used.
        QTest::newRow("time-out without a reply")
            << transport(TransportKind::ReceiveTimeout, std::nullopt, {}) << "没成";
        QTest::newRow("connection error") << transport(TransportKind::ConnectionError, std::nullopt, {}) << "网络连接失败";
        QTest::newRow("message first") << transport(TransportKind::BadResponse, 400, parsed("{'message': 'm', 'error': 'e'}"))
                                       << "m";
        QTest::newRow("a number's text form") << transport(TransportKind::BadResponse, 400, parsed("{'error': 42}")) << "42";
        // An empty map has neither message nor error, but a reply did arrive, so its status is
        // shown and not the fallback.
        QTest::newRow("status") << transport(TransportKind::BadResponse, 502, parsed("{}")) << "HTTP 502";
        QTest::newRow("rejected titles") << std::make_exception_ptr(RefreshTitlesRejectedException(QStringLiteral("太长")))
                                         << "太长";
        // The text inside a general AppError is not passed on; the fallback replaces it.
        QTest::newRow("not a request") << std::make_exception_ptr(AppError(QStringLiteral("服务还没准备好,请稍后再试"))) << "没成";
        // A write refused for a read-only account says so, as every other refusal of the program does.
        QTest::newRow("read-only account") << std::make_exception_ptr(ReadOnlyException()) << "只读账号,无编辑权限";
    }
    void errorText()
    {
        QFETCH(std::exception_ptr, error);
        QTEST(contentErrorText(error, QStringLiteral("没成")), "text");
    }
};
// Registers the class with the test runner. The .moc include below is needed because a Q_OBJECT
// class is defined in a .cpp file, and it has to come after the class.
MEWSTEAD_TEST(TestContentLibraryApi)

#include "test_content_library_api.moc"
