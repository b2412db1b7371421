/*
 * Follows the region list from the backend's answer through parsing into two caches: one in
 * memory, good for the rest of the process, and one in storage, good for about seven days. Service
 * objects are made anew for each call, so the memory copy and a request under way are shared
 * between them. That is why the static state must be reset around each test. An answer without
 * usable regions reaches neither cache, and the next call asks again.
 */
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_service.h"
#include "shared/data/services/account/region_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {
// Mixes usable and unusable entries: a complete province, a plain string, a province with no
// cities, and one with no short name and a number among its cities. 宁波 is in two provinces, so
// looking it up also depends on their order.
QJsonObject answer()
{
    return QJsonObject{
        {QStringLiteral("version"), 3},
        {QStringLiteral("provinces"),
         QJsonArray{
             QJsonObject{
                 {QStringLiteral("short"), QStringLiteral("浙江")},
                 {QStringLiteral("province"), QStringLiteral("浙江省")},
                 {QStringLiteral("cities"), QJsonArray{QStringLiteral("杭州"), QStringLiteral("宁波")}}},
             QStringLiteral("not an object"),
             QJsonObject{{QStringLiteral("province"), QStringLiteral("空省")},
                         {QStringLiteral("cities"), QJsonArray{}}},
             QJsonObject{{QStringLiteral("province"), QStringLiteral("数字省")},
                         {QStringLiteral("cities"), QJsonArray{12, QStringLiteral("宁波")}}},
         }},
        {QStringLiteral("overseas"),
         QJsonObject{{QStringLiteral("short"), QStringLiteral("海外")},
                     {QStringLiteral("cities"), QJsonArray{QStringLiteral("东京")}}}},
    };
}

// What must be left of answer(): the short name wins over the province, the number 12 becomes the
// text "12", and the overseas entry comes last with its flag set.
const QList<ChinaRegion> kParsed{
    {QStringLiteral("浙江"), {QStringLiteral("杭州"), QStringLiteral("宁波")}, false},
    {QStringLiteral("数字省"), {QStringLiteral("12"), QStringLiteral("宁波")}, false},
    {QStringLiteral("海外"), {QStringLiteral("东京")}, true},
};

// Stores an entry that looks ageMs old by the current clock. A given "at" replaces the computed
// time, and ageMs then has no effect; the default argument is a JSON null, which counts as not
// given.
void writeCache(qint64 ageMs, const QJsonValue &at = {})
{
    const QJsonObject cache{
        {QStringLiteral("at"), at.isUndefined() || at.isNull()
                                   ? QJsonValue(Clock::instance().now().toMSecsSinceEpoch() - ageMs)
                                   : at},
        {QStringLiteral("version"), QJsonValue()},
        {QStringLiteral("regions"),
         QJsonArray{QJsonObject{{QStringLiteral("province"), QStringLiteral("缓存省")},
                                {QStringLiteral("cities"), QJsonArray{QStringLiteral("缓存市")}},
                                {QStringLiteral("overseas"), 1}}}},
    };
    StorageService::write(RegionApiService::kCacheKey,
                          QString::fromUtf8(QJsonDocument(cache).toJson(QJsonDocument::Compact)));
}

// The service's static state is cleared on the way in and on the way out, so a test neither
// inherits a list nor leaves one behind. Both resets run while clock and f exist, as members are
// built before the constructor's body and destroyed after the destructor's.
struct RegionsFixture {
    RegionsFixture() { RegionApiService::resetForTests(); }
    ~RegionsFixture() { RegionApiService::resetForTests(); }
    // A new object each time, so whatever a later call still knows must come from shared state or
    // storage.
    RegionApiService service() { return RegionApiService(f.client.get(), StorageService::storage()); }

    FakeClock clock;
    BackendFixture f;
};
} // namespace

class TestRegions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cacheAge_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<QJsonValue>("at");
        QTest::addColumn<bool>("fetched");
        const qint64 day = 86'400'000;
        // The limit is approached from both sides. Seven days are 604,800,000 ms: the second row
        // is an hour short of that and served from the cache, the third a minute past it and
        // fetched.
        QTest::newRow("6 days") << 6 * day << QJsonValue() << false;
        QTest::newRow("6 days 23 hours") << 7 * day - 3'600'000 << QJsonValue() << false;
        QTest::newRow("7 days 1 minute") << 7 * day + 60'000 << QJsonValue() << true;
        // The digits would do as a time, but text is not accepted for "at", so the entry is
        // unusable even at age 0.
        QTest::newRow("at as text") << qint64(0) << QJsonValue(QStringLiteral("1717200000000")) << true;
    }
    void cacheAge()
    {
        QFETCH(qint64, ageMs);
        QFETCH(QJsonValue, at);
        QFETCH(bool, fetched);
        RegionsFixture r;
        r.f.server.on("GET", RegionApiService::kPath, Answer::json(answer()));
        writeCache(ageMs, at);
        const QList<ChinaRegion> list = await(r.service().getRegions());
        QCOMPARE(r.f.server.count(RegionApiService::kPath), fetched ? 1 : 0);
        // The stored overseas value is the number 1, not a JSON true, and is read as false.
        const QList<ChinaRegion> cached{{QStringLiteral("缓存省"), {QStringLiteral("缓存市")}, false}};
        QCOMPARE(list, fetched ? kParsed : cached);
    }

    void answerIsReadCachedAndKept()
    {
        RegionsFixture r;
        r.f.server.on("GET", RegionApiService::kPath, Answer::json(answer()));
        // The lookup returns at once and cannot wait for a load, so before the first getRegions
        // the city is unknown.
        QCOMPARE(RegionApiService::provinceOfCity(QStringLiteral("宁波")), std::nullopt);
        QCOMPARE(await(r.service().getRegions()), kParsed);
        // Answered from memory, more than once: the kept list must not be given away.
        QCOMPARE(await(r.service().getRegions()), kParsed);
        QCOMPARE(await(r.service().getRegions()), kParsed);
        // 数字省 lists 宁波 as well; the first match in list order wins.
        QCOMPARE(RegionApiService::provinceOfCity(QStringLiteral("宁波")),
                 std::optional<QString>(QStringLiteral("浙江")));
        QCOMPARE(RegionApiService::provinceOfCity(QStringLiteral("")), std::nullopt);
        QCOMPARE(RegionApiService::provinceOfCity(QStringLiteral("巴黎")), std::nullopt);

        const QJsonObject cache =
            QJsonDocument::fromJson(
                StorageService::readString(RegionApiService::kCacheKey).value_or(QString()).toUtf8())
                .object();
        // toString gives an empty string for a JSON number, so this passes only if the version is
        // stored as text, although the answer held the number 3.
        QCOMPARE(cache.value(QLatin1String("version")).toString(), QStringLiteral("3"));
        QCOMPARE(cache.value(QLatin1String("at")).toInteger(), Clock::instance().now().toMSecsSinceEpoch());
        // The parsed list is stored, not the raw answer, which has four province entries besides
        // overseas.
        QCOMPARE(cache.value(QLatin1String("regions")).toArray().size(), 3);

        // In memory for the rest of the process, however old.
        StorageService::remove(RegionApiService::kCacheKey);
        r.clock.advance(30LL * 86'400'000);
        QCOMPARE(await(r.service().getRegions()), kParsed);
        QCOMPARE(r.f.server.count(RegionApiService::kPath), 1);

        // A new process reads the cache the first one wrote.
        r.f.server.clear();
        RegionApiService::resetForTests();
        // With the memory copy dropped, the single region written here can only come from storage,
        // and no request may follow.
        writeCache(1'000);
        QCOMPARE(await(r.service().getRegions()).size(), 1);
        QCOMPARE(r.f.server.count(), 0);
    }

    // A short name that is present but null must count like a missing one, the case 数字省 covers in
    // answer().
    void nullShortNameFallsBackToProvince()
    {
        RegionsFixture r;
        const QJsonObject body{
            {QStringLiteral("provinces"),
             QJsonArray{QJsonObject{{QStringLiteral("short"), QJsonValue()},
                                    {QStringLiteral("province"), QStringLiteral("北京市")},
                                    {QStringLiteral("cities"), QJsonArray{QStringLiteral("北京")}}}}}};
        r.f.server.on("GET", RegionApiService::kPath, Answer::json(body));
        const QList<ChinaRegion> expected{{QStringLiteral("北京市"), {QStringLiteral("北京")}, false}};
        QCOMPARE(await(r.service().getRegions()), expected);
    }

    void unusableAnswersGiveEmptyAndRetry_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<int>("status");
        // A short name without cities is not enough, so parsing leaves nothing of this answer.
        QTest::newRow("no usable entry")
            << QJsonValue(
                   QJsonObject{{QStringLiteral("provinces"),
                                QJsonArray{QJsonObject{{QStringLiteral("short"), QStringLiteral("空")}}}}})
            << 200;
        QTest::newRow("not an object") << QJsonValue(QJsonArray{1}) << 200;
        QTest::newRow("server error") << QJsonValue(QJsonObject{}) << 500;
    }
    void unusableAnswersGiveEmptyAndRetry()
    {
        QFETCH(QJsonValue, body);
        QFETCH(int, status);
        RegionsFixture r;
        r.f.server.on("GET", RegionApiService::kPath, Answer::jsonValue(body, status));
        QVERIFY(await(r.service().getRegions()).isEmpty());
        // An empty result must not be kept. Stored, it would hide the regions for days; in memory,
        // until the process ends. The second call below therefore makes a second request.
        QVERIFY(!StorageService::read(RegionApiService::kCacheKey));
        r.f.server.on("GET", RegionApiService::kPath, Answer::json(answer()));
        QCOMPARE(await(r.service().getRegions()), kParsed);
        QCOMPARE(r.f.server.count(RegionApiService::kPath), 2);
    }

    void concurrentCallersShareOneRequest()
    {
        RegionsFixture r;
        auto pending = std::make_shared<DeferredAnswer>();
        // The answer is held back so that the second caller arrives while the first request is
        // still open.
        r.f.server.on("GET", RegionApiService::kPath, Answer::later(pending));
        auto results = std::make_shared<QList<QList<ChinaRegion>>>();
        // The service is taken by value because a coroutine keeps such parameters in its own
        // frame; a reference to the temporary from r.service() would dangle after the first
        // suspension. The lambda captures nothing, since its captures would not be kept that way.
        const auto ask = [](RegionApiService service,
                            std::shared_ptr<QList<QList<ChinaRegion>>> out) -> QCoro::Task<> {
            out->append(co_await service.getRegions());
        };
        // QCoro tasks start at once and run on after the returned Task is dropped, so both calls
        // are under way before the answer is completed.
        ask(r.service(), results);
        ask(r.service(), results);
        QTRY_VERIFY(pending->isAttached());
        pending->complete(Answer::json(answer()));
        QTRY_COMPARE(results->size(), 2);
        QCOMPARE(results->at(0), kParsed);
        QCOMPARE(results->at(1), kParsed);
        QCOMPARE(r.f.server.count(RegionApiService::kPath), 1);
    }
};
MEWSTEAD_TEST(TestRegions)
#include "test_regions.moc"
