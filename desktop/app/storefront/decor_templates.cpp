/*
 * Reads how the list and detail pages are decorated and tells listeners when that may have
 * changed. `load` fetches the rows first and asks for the deleted revisions of both page types
 * only when the rows are supported; `rowOf` stops after the rows. Requests go through `bodyOf`,
 * which swallows failures, so support is judged from the bodies. Apart from that, the single
 * instance holds just the epoch, which `bump` raises and announces.
 */
#include "desktop/app/storefront/decor_templates.h"

#include "desktop/app/backend/backend.h"
#include "shared/core/net/api_client.h"

#include <QJsonArray>

namespace storefront {

namespace {

// Null stands for a missing client as well as a failed request, so callers check the shape of the
// body and catch nothing.
QCoro::Task<QJsonValue> bodyOf(QString path, QueryList query)
{
    ApiClient *client = Backend::client();
    if (!client)
        co_return QJsonValue();
    ApiRequest r;
    r.path = std::move(path);
    r.query = std::move(query);
    try {
        auto sending = client->send(std::move(r));
        const ApiResponse resp = co_await std::move(sending);
        co_return resp.body;
    } catch (...) {
        co_return QJsonValue();
    }
}

QCoro::Task<DecorRows> fetchRows()
{
    const QueryList query{{QStringLiteral("types"), QStringLiteral("list,detail")}};
    QCoro::Task<QJsonValue> asking = bodyOf(QStringLiteral("/api/admin/shops"), query);
    const QJsonValue body = co_await std::move(asking);
    co_return decorRowsOf(body);
}

QCoro::Task<std::optional<int>> deletedCount(QString pageType)
{
    const QueryList query{{QStringLiteral("type"), pageType}};
    QCoro::Task<QJsonValue> asking = bodyOf(QStringLiteral("/api/admin/shops/deleted"), query);
    const QJsonValue body = co_await std::move(asking);
    const QJsonValue revisions = body.toObject().value(QStringLiteral("revisions"));
    if (!body.isObject() || !revisions.isArray())
        co_return std::nullopt;
    // An empty list gives 0, which is an answer; none means there was no usable one. `load` relies
    // on the difference.
    co_return int(revisions.toArray().size());
}

} // namespace

DecorTemplates &DecorTemplates::instance()
{
    // Never deleted, so it can still be reached while other statics are destroyed at exit.
    static DecorTemplates *self = new DecorTemplates;
    return *self;
}

int DecorTemplates::epoch()
{
    return instance().m_epoch;
}

void DecorTemplates::bump()
{
    DecorTemplates &d = instance();
    // Raised before the signal, so a listener that calls `epoch` already reads the new number.
    ++d.m_epoch;
    Q_EMIT d.epochChanged(d.m_epoch);
}

QCoro::Task<DecorTemplateState> DecorTemplates::load()
{
    QCoro::Task<DecorRows> fetching = fetchRows();
    const DecorRows rows = co_await std::move(fetching);
    DecorTemplateState state;
    state.supported = rows.supported;
    if (rows.supported != true)
        co_return state;
    // Both counts are asked side by side.
    QCoro::Task<std::optional<int>> listCount = deletedCount(QStringLiteral("list"));
    QCoro::Task<std::optional<int>> detailCount = deletedCount(QStringLiteral("detail"));
    const std::optional<int> list = co_await std::move(listCount);
    const std::optional<int> detail = co_await std::move(detailCount);
    // Without rows, one answered count is enough to stay supported: no rows with counts 0 and none
    // goes on, no rows with none and none ends here.
    if (rows.rows.isEmpty() && !list && !detail) {
        state.supported = false;
        co_return state;
    }
    for (const QString &type : {QStringLiteral("list"), QStringLiteral("detail")})
        state.rows.insert(type, pickDecorRow(rows.rows, type));
    state.deleted.insert(QStringLiteral("list"), list);
    state.deleted.insert(QStringLiteral("detail"), detail);
    co_return state;
}

QCoro::Task<std::optional<DecorTemplateRow>> DecorTemplates::rowOf(QString pageType)
{
    QCoro::Task<DecorRows> fetching = fetchRows();
    const DecorRows rows = co_await std::move(fetching);
    if (rows.supported != true)
        co_return std::nullopt;
    co_return pickDecorRow(rows.rows, pageType);
}

} // namespace storefront
