/*
 * Reads and writes single shop pages and the marketing switch through the admin endpoints. The
 * page is fetched with the client directly because `orderedDataOf` needs the raw bytes; the other
 * calls go through `Backend`. Nothing is caught here, so failures reach the caller.
 */
#include "desktop/app/storefront/shop_page_requests.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/cat_doc_requests.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"

#include <QJsonObject>

namespace storefront {

namespace {

const QString kMarketing = QStringLiteral("/api/admin/marketing/settings");
const QString kSpecialZone = QStringLiteral("special_zone");

QString updatePath(qint64 id)
{
    return QStringLiteral("/api/admin/shops/update/") + net::pathSegment(id);
}

} // namespace

QCoro::Task<ojson::Map> fetchShopPage(QString id)
{
    ApiRequest r;
    // Built before the client is looked up, so a refused id fails first, even without a client.
    r.path = QStringLiteral("/api/admin/shops/detail/") + net::pathSegment(id);
    ApiClient *client = Backend::client();
    if (!client)
        throw StateError(QStringLiteral("Backend.init has not run"));
    auto sending = client->send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    co_return orderedDataOf(resp.raw);
}

QCoro::Task<> saveShopPage(qint64 id, QByteArray body)
{
    // The body travels as finished JSON text, so the caller's key order and number forms are not
    // rebuilt on the way.
    auto writing = Backend::putJsonText(updatePath(id), std::move(body));
    co_await std::move(writing);
}

QCoro::Task<> setDefaultShopPage(qint64 id)
{
    auto writing = Backend::put(updatePath(id) + QStringLiteral("/default"));
    co_await std::move(writing);
}

QCoro::Task<std::optional<bool>> fetchSpecialZone()
{
    std::optional<bool> out;
    auto asking = Backend::obj(kMarketing);
    const QJsonObject answer = co_await std::move(asking);
    // A missing key, null or a number such as 1 leaves the result at none, which callers can tell
    // from a switch that is off.
    if (answer.value(kSpecialZone).isBool())
        out = answer.value(kSpecialZone).toBool();
    co_return out;
}

QCoro::Task<bool> putSpecialZone(bool on)
{
    const QJsonObject body{{kSpecialZone, on}};
    auto writing = Backend::put(kMarketing, body);
    const QJsonObject answer = co_await std::move(writing);
    co_return answer.value(kSpecialZone).isBool() ? answer.value(kSpecialZone).toBool() : on;
}

} // namespace storefront
