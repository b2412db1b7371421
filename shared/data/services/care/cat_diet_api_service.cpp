/*
 * Asks the service for diet summaries and turns the JSON answers into domain objects. Both
 * endpoints' bodies pass through _unwrap before they are parsed. The single-cat call goes through
 * the list call, so it shares that call's filtering and its errors. No exception is caught here,
 * so a failure reaches whoever awaits the task.
 */
#include "shared/data/services/care/cat_diet_api_service.h"

#include "shared/core/net/api_client.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

QJsonObject CatDietApiService::_unwrap(const QJsonValue &body)
{
    if (!body.isObject())
        return {};
    const QJsonObject o = body.toObject();
    const QJsonValue data = o.value(QStringLiteral("data"));
    // The envelope is opened only when neither payload key sits beside it: {"data": {...}} gives
    // the inner object, while {"cats": [...], "data": {...}} comes back whole.
    if (data.isObject() && !o.contains(QStringLiteral("cats")) && !o.contains(QStringLiteral("proteins")))
        return data.toObject();
    return o;
}

QCoro::Task<QList<CatDietSummary>> CatDietApiService::getCatsSummary(QStringList catIds) const
{
    QStringList ids;
    for (const QString &id : catIds) {
        // Trimming serves the test only; an id that is kept goes out with its spaces.
        if (!text::trim(id).isEmpty())
            ids.append(id);
    }
    if (ids.isEmpty())
        co_return QList<CatDietSummary>{};
    QueryList query;
    query.append({QString::fromLatin1("cat_ids"), ids.join(u',')});
    auto fetching = m_client->get(QStringLiteral("/api/admin/cat/diet/summary"), std::move(query));
    const ApiResponse r = co_await std::move(fetching);
    const QJsonObject body = _unwrap(r.body);
    QList<CatDietSummary> out;
    const std::optional<QJsonArray> cats = jsonread::list(body, QStringLiteral("cats"));
    if (!cats)
        co_return out;
    for (const QJsonValue &e : *cats) {
        // One entry that is not an object fails the whole list; it is not skipped.
        if (!e.isObject())
            jsonread::throwKind(QStringLiteral("cats"), e, "Map<String, dynamic>");
        out.append(CatDietSummary::fromJson(e.toObject()));
    }
    co_return out;
}

QCoro::Task<CatDietSummary> CatDietApiService::getCatSummary(QString catId) const
{
    auto fetching = getCatsSummary(QStringList(catId));
    const QList<CatDietSummary> all = co_await std::move(fetching);
    CatDietSummary picked;
    // The first entry is only the fallback: for an answer of A and B, asking for B gives B and
    // asking for C gives A. Compare catId where that matters.
    if (!all.isEmpty())
        picked = all.first();
    for (const CatDietSummary &s : all) {
        if (s.catId == catId) {
            picked = s;
            break;
        }
    }
    co_return picked;
}

QCoro::Task<PlaneDietSummary> CatDietApiService::getPlaneSummary(QString planeId) const
{
    const QString path =
        QStringLiteral("/api/admin/cat/planes/") + net::pathSegment(planeId) + QStringLiteral("/diet/summary");
    auto pending = m_client->get(path);
    const ApiResponse r = co_await std::move(pending);
    co_return PlaneDietSummary::fromJson(_unwrap(r.body));
}
