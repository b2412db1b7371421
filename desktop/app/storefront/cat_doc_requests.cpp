/*
 * Loads the category document from the raw bytes of a GET and writes it back as ojson text;
 * neither coroutine catches errors, so they reach the awaiting caller.
 */
#include "desktop/app/storefront/cat_doc_requests.h"

#include "desktop/app/backend/backend.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/errors.h"

namespace storefront {

ojson::Map orderedDataOf(const QByteArray &raw)
{
    // The body {"data":{"a":1}} gives {"a":1}. A map whose "data" is absent or no map is returned
    // whole, so {"a":1} gives itself.
    const std::optional<ojson::Value> body = ojson::read(raw);
    if (!body || !body->isMap())
        return ojson::Map();
    const ojson::Value data = body->toMap().value(QStringLiteral("data"));
    return data.isMap() ? data.toMap() : body->toMap();
}

QCoro::Task<CatDoc> fetchCatDoc()
{
    ApiRequest r;
    r.path = QStringLiteral("/api/admin/category");
    ApiClient *client = Backend::client();
    // Thrown inside a coroutine, this surfaces when the caller awaits the task.
    if (!client)
        throw StateError(QStringLiteral("Backend.init has not run"));
    auto sending = client->send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    co_return CatDoc::parse(orderedDataOf(resp.raw));
}

QCoro::Task<> putCatDoc(CatDoc doc, CatDocChange change)
{
    const QByteArray body = ojson::write(catDocBody(doc, change));
    auto writing = Backend::putJsonText(QStringLiteral("/api/admin/category/update"), body);
    co_await std::move(writing);
}

} // namespace storefront
