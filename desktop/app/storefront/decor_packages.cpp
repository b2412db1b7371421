/*
 * Finds out with three requests whether decoration packages are offered, how many are published
 * and whether used ones are kept as schemes. `load` starts all three, waits for each and folds the
 * results into one entry, from which `sub` builds a short line of text. The two probes look at the
 * status alone, while the count reads the body through `countOf`. Failures become none inside the
 * helpers, so `load` has no error path of its own.
 */
#include "desktop/app/storefront/decor_packages.h"

#include "desktop/app/backend/backend.h"
#include "shared/core/net/api_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace storefront {

namespace {

// True: the endpoint answered (any status but 404); false: 404; none: no answer at all.
QCoro::Task<std::optional<bool>> endpointExists(QString path)
{
    ApiClient *client = Backend::client();
    if (!client)
        co_return std::nullopt;
    ApiRequest r;
    r.path = std::move(path);
    try {
        QCoro::Task<ApiResponse> sending = client->send(std::move(r));
        co_await std::move(sending);
        co_return true;
    } catch (const TransportError &e) {
        // An error status arrives as an exception that carries a response: 403 or 500 gives true
        // and 404 gives false. A lost connection carries none and gives none.
        if (!e.response())
            co_return std::nullopt;
        co_return e.response()->status != 404;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<int>> publishedCount()
{
    ApiClient *client = Backend::client();
    if (!client)
        co_return std::nullopt;
    ApiRequest r;
    r.path = QStringLiteral("/api/admin/template-distributions/published");
    // This one page is all that is read, so the count covers the rows it returns, not a total told
    // by the service.
    r.query = {{QStringLiteral("catalogVersion"), QStringLiteral("3")},
               {QStringLiteral("distributionType"), QStringLiteral("decoration_package")},
               {QStringLiteral("status"), QStringLiteral("published")},
               {QStringLiteral("page"), QStringLiteral("1")},
               {QStringLiteral("pageSize"), QStringLiteral("50")}};
    try {
        QCoro::Task<ApiResponse> sending = client->send(std::move(r));
        const ApiResponse answer = co_await std::move(sending);
        co_return DecorPackages::countOf(answer.body);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

QString DecorPackagesEntry::sub() const
{
    QStringList parts;
    // A count of 0 is left out like a missing one.
    if (count && *count > 0)
        parts << QString::number(*count) + QStringLiteral(" 套可选");
    if (schemes)
        parts << QStringLiteral("用过的会存成方案");
    return parts.join(QStringLiteral(" · "));
}

std::optional<int> DecorPackages::countOf(const QJsonValue &body)
{
    QJsonValue v = body;
    if (v.isObject() && v.toObject().value(QStringLiteral("data")).isObject())
        v = v.toObject().value(QStringLiteral("data"));
    if (v.isObject())
        v = v.toObject().value(QStringLiteral("items"));
    if (!v.isArray())
        return std::nullopt;
    int n = 0;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        // The camelCase key wins whenever it is present, even as null, and null does not count. So
        // {}, {"distribution_type": "decoration_package"} and {"distributionType": null} together
        // give 2.
        const QJsonValue kind =
            o.contains(QStringLiteral("distributionType")) ? o.value(QStringLiteral("distributionType"))
                                                           : o.value(QStringLiteral("distribution_type"));
        if (kind.isUndefined() || kind == QJsonValue(QStringLiteral("decoration_package")))
            ++n;
    }
    return n;
}

QCoro::Task<DecorPackagesEntry> DecorPackages::load()
{
    // The three requests run side by side.
    QCoro::Task<std::optional<bool>> pending = endpointExists(QStringLiteral("/api/admin/decor-fill/pending"));
    QCoro::Task<std::optional<int>> counting = publishedCount();
    QCoro::Task<std::optional<bool>> schemes = endpointExists(QStringLiteral("/api/admin/decor-schemes"));
    const std::optional<bool> offered = co_await std::move(pending);
    const std::optional<int> count = co_await std::move(counting);
    const std::optional<bool> kept = co_await std::move(schemes);
    DecorPackagesEntry entry;
    // False and none both end here with the default entry, even when a count came back.
    if (offered != true)
        co_return entry;
    entry.available = true;
    entry.count = count;
    entry.schemes = kept == true;
    co_return entry;
}

} // namespace storefront
