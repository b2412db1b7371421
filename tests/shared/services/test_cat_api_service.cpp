/*
 * Checks how the cat, detail photo and media wall services and the upload credentials read what a
 * server sends. Service tests go through a BackendFixture whose loopback server gives a set answer
 * and records the request; the tests of parsing alone feed JSON straight to the reader. That JSON
 * is written with single quotes and turned into values by helpers. Much of it turns on how a
 * failure is reported: some calls throw, while others return an empty result and print one console
 * line, and callers depend on the difference.
 */
#include "desktop/app/backend/backend.h"
#include "shared/data/services/cat/cat_api_service.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/upload/sts_credentials.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;
using namespace domain_test;

class TestCatApiService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catCountAsksForOneCat()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", Answer::json(jo("{'cats': [{'id': 1, 'name': '团子'}], 'total': 37}")));
        QVERIFY(Backend::cats());
        const PaginatedResponse<Cat> page = await(Backend::cats()->getCats());
        // Pages count from 0 in the request but from 1 in the result, so the first page is sent as
        // 0 and comes back as page 1.
        QCOMPARE(f.server.last().queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(f.server.last().queryValue("page_size"), QStringLiteral("1"));
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items[0].name, QStringLiteral("团子"));
        QCOMPARE(page.total, 37);
        // With a page size of 1 there are as many pages as cats, so one small request gives the
        // whole count.
        QCOMPARE(page.totalPages, 37);
        QCOMPARE(page.page, 1);
        QCOMPARE(page.pageSize, 1);
        QVERIFY(page.hasMore);
    }

    void countPages_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("pages");
        QTest::addColumn<int>("items");
        // There is at least one page even when the count is 0, so hasMore is false and not the
        // result of comparing with zero pages.
        QTest::newRow("total 0") << "{'cats': [], 'total': 0}" << qint64(0) << qint64(1) << 0;
        // Without a total the count is 0, although a cat was read: it is not made up from the
        // length of the list.
        QTest::newRow("total missing") << "{'cats': [{'id': 1}]}" << qint64(0) << qint64(1) << 1;
        // The count stands even when its cats do not read.
        QTest::newRow("a cat that fails") << "{'cats': [{'id': 1, 'name': 5}, 3, {'id': 2}], 'total': 9}"
                                          << qint64(9) << qint64(9) << 1;
        QTest::newRow("cats not a list") << "{'cats': 'none', 'total': 4}" << qint64(4) << qint64(4) << 0;
    }
    // Reads the page from JSON without a server. Cats that can't be read are skipped one by one:
    // of a cat whose name is 5, the bare number 3 and a cat with only an id, just the last is
    // kept, while the total of 9 stands.
    void countPages()
    {
        QFETCH(QString, body);
        QFETCH(qint64, total);
        QFETCH(qint64, pages);
        QFETCH(int, items);
        ConsoleLines console;
        const PaginatedResponse<Cat> page = CatApiService::readCountPage(jv(body.toUtf8().constData()));
        QCOMPARE(page.total, total);
        QCOMPARE(page.totalPages, pages);
        QCOMPARE(page.hasMore, pages > 1);
        QCOMPARE(page.items.size(), items);
    }

    // A count that could not be read is an error for the caller, never "0 cats".
    void countFailuresReachTheCaller()
    {
        BackendFixture f;
        // The total is text here and is not converted. Each later answer for this path takes the
        // place of the one before.
        f.server.on("GET", "/api/admin/cats", Answer::json(jo("{'cats': [], 'total': '37'}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(Backend::cats()->getCats()));
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonArray{1, 2}));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(Backend::cats()->getCats()));
        f.server.on("GET", "/api/admin/cats", Answer::status(500));
        QVERIFY_THROWS_EXCEPTION(TransportError, await(Backend::cats()->getCats()));
        // The body would be readable, but status 202 is not accepted, and it fails as a
        // PlainException, not as a transport error.
        f.server.on("GET", "/api/admin/cats", Answer::json(jo("{'total': 3}"), 202));
        QVERIFY_THROWS_EXCEPTION(PlainException, await(Backend::cats()->getCats()));
        // With no server left to answer, the failure has the same type as the 500 above.
        f.server.stop();
        QVERIFY_THROWS_EXCEPTION(TransportError, await(Backend::cats()->getCats()));
    }

    void detailPhotos()
    {
        BackendFixture f;
        // A photo may be a bare address or an object. The object with an empty url and the number
        // 5 are dropped, which leaves two of the four entries.
        f.server.on("GET", "/api/admin/poster/cat/42/detail-photos",
                    Answer::json(jo("{'photos': ['https://p/1.jpg', {'url': ''}, {'url': 'https://p/2.jpg', 'part': 3, 'id': 8}, 5]}")));
        const auto items = await(Backend::cats()->tryGetDetailPhotoItems(42));
        QVERIFY(items);
        QCOMPARE(items->size(), 2);
        QCOMPARE(items->at(0), CatDetailPhoto("https://p/1.jpg", ""));
        // The part and the id came as numbers and are turned into text.
        QCOMPARE(items->at(1).part, QStringLiteral("3"));
        QCOMPARE(items->at(1).id, QStringLiteral("8"));
        QCOMPARE(f.server.last().method, QByteArray("GET"));

        // An object without photos is a valid answer with no photos: the optional holds an empty
        // list, which callers must tell from the empty optional of a failure.
        f.server.on("GET", "/api/admin/poster/cat/42/detail-photos", Answer::json(jo("{'code': 0}")));
        QCOMPARE(await(Backend::cats()->tryGetDetailPhotoItems(42)), QList<CatDetailPhoto>{});

        // Photos given as text are refused with an exception, even though saving sends them in
        // just that form.
        f.server.on("GET", "/api/admin/poster/cat/42/detail-photos", Answer::json(jo("{'photos': '[]'}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(Backend::cats()->tryGetDetailPhotoItems(42)));

        // Empty body: nothing, and no complaint.
        f.server.on("GET", "/api/admin/poster/cat/42/detail-photos", Answer::status(200));
        {
            // The console is watched in a scope of its own, so that lines printed by other calls
            // don't count.
            ConsoleLines console;
            QVERIFY(!await(Backend::cats()->getDetailPhotos(42)));
            QVERIFY(console.lines().isEmpty());
        }
        // A list as the body or a 404 gives an empty optional and exactly one console line. So
        // this call can end in three ways: a list, nothing, or a JsonTypeError for photos of the
        // wrong type.
        for (const Answer &bad : {Answer::json(QJsonArray{1}), Answer::status(404)}) {
            f.server.on("GET", "/api/admin/poster/cat/42/detail-photos", bad);
            ConsoleLines console;
            QVERIFY(!await(Backend::cats()->tryGetDetailPhotoItems(42)));
            QCOMPARE(console.starting(QStringLiteral("❌ API: 获取细节图失败 - ")).size(), 1);
        }
    }

    void savingDetailPhotos()
    {
        BackendFixture f;
        f.server.on("PUT", "/api/admin/poster/cat/7/detail-photos", Answer::json(jo("{'ok': true}")));
        QVERIFY(await(Backend::cats()->putDetailPhotoItems(7, {})));
        // The photos are sent as JSON text inside the JSON body, so an empty list becomes the two
        // characters [] in a string.
        QCOMPARE(f.server.last().jsonObject(), jo("{'photos': '[]'}"));

        QList<CatDetailPhoto> items{CatDetailPhoto("https://p/1.jpg", "脸"), CatDetailPhoto("https://p/2.jpg", "")};
        // The id is set only to show that it isn't sent: the comparison below has url and part
        // alone.
        items[0].id = QStringLiteral("9");
        QVERIFY(await(Backend::cats()->putDetailPhotoItems(7, items)));
        const QString sent = f.server.last().jsonObject().value("photos").toString();
        // The text is decoded before it is compared, so spacing and the order of keys don't
        // matter.
        QCOMPARE(jsonread::decode(sent), jv("[{'url': 'https://p/1.jpg', 'part': '脸'}, {'url': 'https://p/2.jpg', 'part': ''}]"));

        f.server.on("PUT", "/api/admin/poster/cat/7/detail-photos", Answer::status(500));
        ConsoleLines console;
        QVERIFY(!await(Backend::cats()->putDetailPhotoItems(7, items)));
        QCOMPARE(console.starting(QStringLiteral("❌ API: 保存细节图失败 - ")).size(), 1);
        // Status 200 is not enough: without a body to confirm the save, the result is false.
        f.server.on("PUT", "/api/admin/poster/cat/7/detail-photos", Answer::status(200));
        QVERIFY(!await(Backend::cats()->putDetailPhotoItems(7, items)));
    }

    void detailPhotoItems()
    {
        QVERIFY(!CatDetailPhoto::fromAny(jv("''")));
        QVERIFY(!CatDetailPhoto::fromAny(jv("3")));
        QVERIFY(!CatDetailPhoto::fromAny(jv("null")));
        // An object needs a url that is text; another type gives no photo and throws nothing.
        QVERIFY(!CatDetailPhoto::fromAny(jv("{'url': 5}")));
        const auto p = CatDetailPhoto::fromAny(jv("{'url': 'https://p/x.jpg'}"));
        QCOMPARE(p->part, QString());
        QVERIFY(!p->id);
        // A missing part is written out as an empty text, while a missing id adds no key.
        QCOMPARE(p->toJson(), jo("{'url': 'https://p/x.jpg', 'part': ''}"));
    }
};
MEWSTEAD_TEST(TestCatApiService)

class TestMediaWallService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesWithTheirQuery()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats/42/media",
                    Answer::json(jo("{'code': 0, 'data': {'items': [{'key': 'a', 'kind': 'video'}], 'next_cursor': 'c+2', 'total': 5}}")));
        MediaExportApiService *media = Backend::media();
        const MediaWallPage first = await(media->getCatMedia(42, QStringLiteral("video")));
        QCOMPARE(first.items.size(), 1);
        QVERIFY(first.items[0].isVideo());
        QCOMPARE(first.nextCursor, QStringLiteral("c+2"));
        const RecordedRequest r = f.server.last();
        QCOMPARE(r.queryValue("kind"), QStringLiteral("video"));
        // The caller gave neither source nor limit; these are the defaults, and they are always
        // spelled out in the query. Cursor and dates, in contrast, are left out when not given.
        QCOMPARE(r.queryValue("source"), QStringLiteral("all"));
        QCOMPARE(r.queryValue("limit"), QStringLiteral("120"));
        QVERIFY(!r.hasQuery("cursor") && !r.hasQuery("from") && !r.hasQuery("to"));

        // The cursor has a plus sign, which many servers read as a space in a query unless it is
        // escaped. It must arrive as it was received, or the next page can't be found.
        await(media->getCatMedia(42, QStringLiteral("all"), *first.nextCursor, QDate(2024, 1, 1), QDate(2024, 1, 31)));
        const RecordedRequest next = f.server.last();
        QCOMPARE(next.queryValue("cursor"), QStringLiteral("c+2"));
        // The days travel as the numbers that CalendarDate makes of them, so both sides have to
        // use the same encoding.
        QCOMPARE(next.queryValue("from"), QString::number(*CalendarDate::encode(QDate(2024, 1, 1))));
        QCOMPARE(next.queryValue("to"), QString::number(*CalendarDate::encode(QDate(2024, 1, 31))));

        // An empty cursor is treated like none, so the key is left out rather than sent without a
        // value.
        await(media->getCatMedia(42, QStringLiteral("photo"), QString()));
        QVERIFY(!f.server.last().hasQuery("cursor"));
    }

    // Wrong types and a failed request all throw here, so a caller never takes a failure for an
    // empty page. This differs from the detail photos, where some failures only leave a console
    // line.
    void failuresThrow()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats/42/media", Answer::json(jo("{'data': {'total': '5'}}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(Backend::media()->getCatMedia(42, QStringLiteral("all"))));
        f.server.on("GET", "/api/admin/cats/42/media", Answer::json(jo("{'data': [1]}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, await(Backend::media()->getCatMedia(42, QStringLiteral("all"))));
        f.server.on("GET", "/api/admin/cats/42/media", Answer::status(503));
        QVERIFY_THROWS_EXCEPTION(TransportError, await(Backend::media()->getCatMedia(42, QStringLiteral("all"))));
    }
};
MEWSTEAD_TEST(TestMediaWallService)

class TestStsCredentials : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAndHidesTheSecret()
    {
        // The credentials read the time from this clock although it isn't passed to them, so it
        // has to exist before they are asked.
        FakeClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        const STSCredentials s = STSCredentials::fromJson(jo("{'credentials': {'tmpSecretId': 'AKID1',"
            " 'tmpSecretKey': 'SECRET-KEY', 'sessionToken': 'TOKEN-XYZ'}, 'startTime': 1699999000,"
            " 'expiredTime': 1700000120, 'bucket': 'b-1', 'region': 'ap-shanghai', 'cdnUrl': 'https://cdn.x'}"));
        QCOMPARE(s.timeToExpire(), 120);
        // The clock moves in milliseconds: 121 s after a start 120 s before the expiry gives -1.
        // The result is not held at 0, so a negative value means expired.
        clock.advance(121'000);
        QCOMPARE(s.timeToExpire(), -1);
        const QString text = s.toString();
        QCOMPARE(text, QStringLiteral("STSCredentials(tmpSecretId: AKID1, bucket: b-1, region: ap-shanghai)"));
        QString logged;
        // The debug object is a temporary that ends with this statement, so its text is complete
        // before the checks. It is a way out separate from toString() and is tested for the
        // secrets by itself.
        QDebug(&logged) << s;
        QVERIFY(!logged.contains("SECRET-KEY") && !logged.contains("TOKEN-XYZ"));
        QVERIFY(logged.contains("AKID1"));
    }

    void refusesWhatIsMissing_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message"); // empty: a type error
        // A valid part shared by several rows, so that each of them has a single fault and can
        // fail for that alone.
        const char *ok = "'credentials': {'tmpSecretId': 'a', 'tmpSecretKey': 'b', 'sessionToken': 'c'}";
        // An empty text counts as missing and gets the same kind of message as a key that is
        // absent, as in the next row.
        QTest::newRow("empty cdnUrl") << QString("{%1, 'expiredTime': 1, 'bucket': 'b', 'region': 'r', 'cdnUrl': ''}").arg(ok)
                                      << "上传凭证缺少 cdnUrl(服务端未返回存储配置)";
        QTest::newRow("no bucket") << QString("{%1, 'expiredTime': 1, 'region': 'r', 'cdnUrl': 'u'}").arg(ok)
                                   << "上传凭证缺少 bucket(服务端未返回存储配置)";
        QTest::newRow("expiredTime text") << QString("{%1, 'expiredTime': '1', 'bucket': 'b', 'region': 'r', 'cdnUrl': 'u'}").arg(ok)
                                          << QString();
        QTest::newRow("startTime text") << QString("{%1, 'startTime': '0', 'expiredTime': 1, 'bucket': 'b', 'region': 'r', 'cdnUrl': 'u'}").arg(ok)
                                        << QString();
        QTest::newRow("no credentials") << "{'expiredTime': 1, 'bucket': 'b', 'region': 'r', 'cdnUrl': 'u'}" << QString();
        // The double backslashes leave JSON escapes in the text, so the token holds a real line
        // break only after parsing. A check on the raw text would not see it.
        QTest::newRow("token that breaks a header line")
            << "{'credentials': {'tmpSecretId': 'a', 'tmpSecretKey': 'b', 'sessionToken': 't\\r\\nX-Injected: 1'}, 'expiredTime': 1, 'bucket': 'b', 'region': 'r', 'cdnUrl': 'u'}"
            << "上传凭证的 sessionToken 含有控制字符(服务端返回的凭证无效)";
        QTest::newRow("secret id with a control character")
            << "{'credentials': {'tmpSecretId': 'a\\u0001', 'tmpSecretKey': 'b', 'sessionToken': 'c'}, 'expiredTime': 1, 'bucket': 'b', 'region': 'r', 'cdnUrl': 'u'}"
            << "上传凭证的 tmpSecretId 含有控制字符(服务端返回的凭证无效)";
        QTest::newRow("token number")
            << "{'credentials': {'tmpSecretId': 'a', 'tmpSecretKey': 'b', 'sessionToken': 3}, 'expiredTime': 1, 'bucket': 'b', 'region': 'r', 'cdnUrl': 'u'}"
            << QString();
    }
    // Each row must fail. A value of the wrong type ends in JsonTypeError and has no message in
    // the table; a missing or unusable value ends in an AppError whose text must match in full.
    void refusesWhatIsMissing()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        try {
            STSCredentials::fromJson(jo(json.toUtf8().constData()));
            QFAIL("read");
        } catch (const JsonTypeError &) {
            // A type error passes only where the table expects one, so it can't stand in for a
            // missing message.
            QVERIFY(message.isEmpty());
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
    }
};
MEWSTEAD_TEST(TestStsCredentials)
#include "test_cat_api_service.moc"
