/*
 * Fetches the tab bar document and the active tab bar sets as raw bytes and parses them with the
 * ordered JSON reader. Both go through `rawGet`, which throws without a client and lets request
 * failures pass to the caller. The set list is then searched for in several answer shapes and
 * filtered once more by its own flag.
 */
#include "desktop/app/storefront/tabbar_requests.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/cat_doc_requests.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/errors.h"

#include <string_view>

namespace storefront {

namespace {

QCoro::Task<QByteArray> rawGet(QString path, QJsonObject query)
{
    ApiRequest r;
    r.path = std::move(path);
    r.query = queryFrom(query);
    ApiClient *client = Backend::client();
    if (!client)
        throw StateError(QStringLiteral("Backend.init has not run"));
    auto sending = client->send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    co_return resp.raw;
}

} // namespace

QCoro::Task<ojson::Map> fetchTabbarDoc()
{
    QCoro::Task<QByteArray> reading = rawGet(QStringLiteral("/api/admin/tabbar"), {});
    const QByteArray raw = co_await std::move(reading);
    co_return orderedDataOf(raw);
}

QCoro::Task<QList<ojson::Map>> fetchActiveTabbarSets()
{
    QCoro::Task<QByteArray> reading =
        rawGet(QStringLiteral("/api/admin/tabbar/list"),
               QJsonObject{{QStringLiteral("status"), QStringLiteral("active")}, {QStringLiteral("page"), 1}, {QStringLiteral("page_size"), 50}});
    const QByteArray raw = co_await std::move(reading);
    // The sets come as a bare list, as "data", or as a list inside "data" (as `Backend::list` reads them).
    const std::optional<ojson::Value> body = ojson::read(raw);
    ojson::Value items;
    if (body && body->isList()) {
        items = *body;
    } else if (body && body->isMap()) {
        ojson::Map o = body->toMap();
        // Taken from the outer body before `o` may be replaced by the inner map. For {"data":
        // {"list": […]}} the loop finds "list" in the inner map; for {"data": […]} it finds no
        // "list" and takes `data` itself.
        const ojson::Value data = o.value(QStringLiteral("data"));
        if (data.isMap())
            o = data.toMap();
        for (const char *key : {"list", "data", "records"}) {
            const ojson::Value v = key == std::string_view("data") ? data : o.value(QString::fromLatin1(key));
            if (v.isList()) {
                items = v;
                break;
            }
        }
    }
    QList<ojson::Map> out;
    for (const ojson::Value &v : items.toList()) {
        if (!v.isMap())
            continue;
        // Checked here although the query already asks for active sets. True, 1 and 1.0 pass; the
        // text "1", null or a missing key does not.
        const ojson::Value active = v.toMap().value(QStringLiteral("is_active"));
        if ((active.isBool() && active.toBool()) || (active.isNumber() && active.toDouble() == 1))
            out << v.toMap();
    }
    co_return out;
}

} // namespace storefront
