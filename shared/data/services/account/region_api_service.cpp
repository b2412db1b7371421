/*
 * Looks for the region list in process memory first, then in the stored copy, then on the server,
 * and whichever source delivers fills memory for the next call. A fetch that yields nothing usable
 * leaves memory and the stored copy untouched and returns whatever memory holds. The city lookup
 * reads memory alone, so it finds nothing until getRegions() has filled it. Exceptions from
 * reading, fetching or writing are caught here, so callers get a list, perhaps an empty one.
 */
#include "shared/data/services/account/region_api_service.h"

#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/time/clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
struct RegionState {
    // Unset means nothing was had yet. Neither the cache reader nor the fetch puts an empty list
    // here, so a set value has at least one entry.
    std::optional<QList<ChinaRegion>> loaded;
    async::Shared<QList<ChinaRegion>> inFlight;
};

RegionState &rs()
{
    static RegionState s;
    return s;
}

QString asText(const QJsonValue &v)
{
    // Missing and null values become empty text, which the callers' isEmpty() checks then use to
    // drop the entry. A number comes out as its text form.
    if (v.isUndefined() || v.isNull())
        return {};
    return v.isString() ? v.toString() : json::textForm(v);
}

QStringList citiesOf(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &c : v.toArray())
        out << asText(c);
    return out;
}

// One entry of the answer: named by "short", else "province".
std::optional<ChinaRegion> entryOf(const QJsonValue &v, bool overseas)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    // A "short" that holds null is as good as missing: the full name still names the entry.
    const QJsonValue shortName = o.value(QLatin1String("short"));
    const bool noShort = shortName.isUndefined() || shortName.isNull();
    ChinaRegion r;
    r.province = asText(noShort ? o.value(QLatin1String("province")) : shortName);
    r.cities = citiesOf(o.value(QLatin1String("cities")));
    r.overseas = overseas;
    // An entry needs both a name and at least one city. {"short": null, "province": "A", "cities":
    // ["B"]} gives A with B; with "cities" missing the entry is dropped.
    if (r.province.isEmpty() || r.cities.isEmpty())
        return std::nullopt;
    return r;
}

QList<ChinaRegion> memoryOrEmpty()
{
    return rs().loaded.value_or(QList<ChinaRegion>{});
}
} // namespace

RegionApiService::RegionApiService(ApiClient *client, KvBox *storage) : ApiService(client), m_storage(storage)
{
}

QCoro::Task<QList<ChinaRegion>> RegionApiService::getRegions()
{
    RegionState &s = rs();
    if (s.loaded) {
        // A copy: co_return of a non-local lvalue moves from it.
        const QList<ChinaRegion> kept = *s.loaded;
        co_return kept;
    }
    if (std::optional<QList<ChinaRegion>> cached = _readCache()) {
        s.loaded = cached;
        QList<ChinaRegion> read = std::move(*cached);
        co_return read;
    }
    // A caller that arrives during a request joins it. After a failed one nothing is running and
    // memory is still unset, so the next call tries again.
    if (!s.inFlight.isRunning())
        s.inFlight = async::Shared<QList<ChinaRegion>>(_fetch(QPointer<ApiClient>(client()), m_storage));
    // The wait uses a local handle, since the static one can be overwritten while this coroutine
    // is suspended.
    const async::Shared<QList<ChinaRegion>> joined = s.inFlight;
    QList<ChinaRegion> result;
    try {
        result = co_await joined.wait();
    } catch (...) {
        result = memoryOrEmpty();
    }
    co_return result;
}

std::optional<QString> RegionApiService::provinceOfCity(const QString &city)
{
    const RegionState &s = rs();
    if (city.isEmpty() || !s.loaded)
        return std::nullopt;
    for (const ChinaRegion &r : *s.loaded) {
        if (r.cities.contains(city))
            return r.province;
    }
    return std::nullopt;
}

std::optional<QList<ChinaRegion>> RegionApiService::_readCache() const
{
    try {
        if (!m_storage)
            return std::nullopt;
        const auto parsed = json::objectOrJsonText(m_storage->value(kCacheKey));
        if (!parsed)
            return std::nullopt;
        const QJsonObject o = *parsed;
        const QJsonValue at = o.value(QLatin1String("at"));
        if (!json::isInteger(at))
            return std::nullopt;
        const qint64 age = Clock::instance().now().toMSecsSinceEpoch() - at.toInteger();
        // An entry exactly 604'800'000 ms old still counts; one millisecond more sends
        // getRegions() to the server.
        if (age > kCacheMaxAgeMs)
            return std::nullopt;
        QList<ChinaRegion> out;
        for (const QJsonValue &e : o.value(QLatin1String("regions")).toArray()) {
            if (!e.isObject())
                continue;
            const QJsonObject r = e.toObject();
            ChinaRegion region{asText(r.value(QLatin1String("province"))),
                               citiesOf(r.value(QLatin1String("cities"))),
                               r.value(QLatin1String("overseas")) == QJsonValue(true)};
            if (!region.province.isEmpty() && !region.cities.isEmpty())
                out << region;
        }
        // A stored copy with no usable entry counts as a miss, so a fetch follows.
        if (out.isEmpty())
            return std::nullopt;
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

// Static and given guarded pointers, because the shared run may outlast the service that started
// it. The storage is tested after the wait for the same reason.
QCoro::Task<QList<ChinaRegion>> RegionApiService::_fetch(QPointer<ApiClient> client, QPointer<KvBox> storage)
{
    try {
        if (!client)
            co_return memoryOrEmpty();
        auto fetching = client->get(kPath);
        const ApiResponse answer = co_await std::move(fetching);
        if (!answer.body.isObject())
            co_return memoryOrEmpty();
        const QJsonObject body = answer.body.toObject();
        QList<ChinaRegion> list;
        for (const QJsonValue &p : body.value(QLatin1String("provinces")).toArray()) {
            if (auto r = entryOf(p, false))
                list << *r;
        }
        if (auto r = entryOf(body.value(QLatin1String("overseas")), true))
            list << *r;
        if (list.isEmpty())
            co_return memoryOrEmpty();
        // Memory is set before the stored copy is written, so a failing write does not cost this
        // process the list.
        rs().loaded = list;
        if (storage)
            _writeCache(storage, list, body.value(QLatin1String("version")));
        co_return list;
    } catch (...) {
    }
    co_return memoryOrEmpty();
}

void RegionApiService::_writeCache(KvBox *storage, const QList<ChinaRegion> &regions,
                                   const QJsonValue &version)
{
    try {
        QJsonArray list;
        for (const ChinaRegion &r : regions)
            list.append(QJsonObject{{QStringLiteral("province"), r.province},
                                    {QStringLiteral("cities"), QJsonArray::fromStringList(r.cities)},
                                    {QStringLiteral("overseas"), r.overseas}});
        // _readCache() needs "at" as an integer and reads "regions"; it does not look at
        // "version".
        const QJsonObject cache{
            {QStringLiteral("at"), Clock::instance().now().toMSecsSinceEpoch()},
            {QStringLiteral("version"),
             version.isUndefined() || version.isNull() ? QJsonValue() : asText(version)},
            {QStringLiteral("regions"), list},
        };
        storage->put(kCacheKey, QString::fromUtf8(QJsonDocument(cache).toJson(QJsonDocument::Compact)));
    } catch (...) {
    }
}

void RegionApiService::resetForTests()
{
    rs() = RegionState{};
}
