/*
 * Reads the number of cats and reads or stores a cat's detail photos. For the count, getCats sends
 * the request and readCountPage checks the body, with errors passing to the caller. The photo
 * calls have two layers: getDetailPhotos and putDetailPhotos move raw objects and turn exceptions
 * into an empty optional, and the item calls convert to and from CatDetailPhoto on top of them.
 */
#include "shared/data/services/cat/cat_api_service.h"

#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/path_segment.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

namespace {

QString detailPhotosPath(qint64 catId)
{
    return QStringLiteral("/api/admin/poster/cat/") + net::pathSegment(catId) + QStringLiteral("/detail-photos");
}

// The two casts come first because those types carry their own text; what() is the last resort and
// is read as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *t = dynamic_cast<const TransportError *>(&e))
        return t->text();
    if (const auto *a = dynamic_cast<const AppError *>(&e))
        return a->text();
    return QString::fromUtf8(e.what());
}

// The answer body as an object; nothing for an empty body; throws for any other body.
std::optional<QJsonObject> objectBody(const ApiResponse &r)
{
    if (r.body.isObject())
        return r.body.toObject();
    if (r.body.isNull() || r.body.isUndefined())
        return std::nullopt;
    // Both callers run this inside their try block, so a list body ends as a console line and an
    // empty optional, while an empty body gives the same result without the line.
    throw JsonTypeError(QStringLiteral("answer body is a %1, not a map").arg(jsonread::kindName(r.body)));
}

QJsonValue photosBody(const QString &photosText)
{
    // The photos travel as text inside the object, not as a nested array; the caller encodes the
    // list beforehand.
    return QJsonObject{{QStringLiteral("photos"), photosText}};
}

} // namespace

PaginatedResponse<Cat> CatApiService::readCountPage(const QJsonValue &body)
{
    if (!body.isObject())
        throw JsonTypeError(QStringLiteral("cat list answer is a %1, not a map").arg(jsonread::kindName(body)));
    const QJsonObject o = body.toObject();

    const QJsonValue t = o.value(QStringLiteral("total"));
    qint64 total = 0;
    // A missing or null total counts as 0, but a value of another kind throws, so it can't pass
    // for "no cats".
    if (json::isInteger(t))
        total = t.toInteger();
    else if (!t.isUndefined() && !t.isNull())
        jsonread::throwKind(QStringLiteral("total"), t, "int?");

    PaginatedResponse<Cat> page;
    // toArray() gives an empty array for anything that is not a list, so a bad "cats" value leaves
    // the count intact.
    for (const QJsonValue &e : o.value(QStringLiteral("cats")).toArray()) {
        if (!e.isObject())
            continue;
        try {
            page.items << Cat::fromJson(e.toObject());
        } catch (const std::exception &) {
            // Cat::fromJson has printed the record; the count does not depend on it.
        }
    }
    // The paging fields are derived, not read from the answer. With one cat per page, a total of
    // 12 gives 12 pages and hasMore true; a total of 0 still gives one page and hasMore false.
    page.page = 1;
    page.total = total;
    page.pageSize = 1;
    page.totalPages = std::max<qint64>(1, total);
    page.hasMore = page.totalPages > 1;
    return page;
}

QCoro::Task<PaginatedResponse<Cat>> CatApiService::getCats(std::optional<int> category) const
{
    QueryList query;
    query.append({QStringLiteral("page_num"), QStringLiteral("0")});
    query.append({QStringLiteral("page_size"), QStringLiteral("1")});
    // Tests for presence, not value, so category 0 is sent too.
    if (category)
        query.append({QStringLiteral("category"), QString::number(*category)});
    auto fetching = m_client->get(QStringLiteral("/api/admin/cats"), std::move(query));
    const ApiResponse r = co_await std::move(fetching);
    if (r.status != 200)
        throw PlainException(QStringLiteral("API request failed with status: ") + QString::number(r.status));
    co_return readCountPage(r.body);
}

QCoro::Task<std::optional<QJsonObject>> CatApiService::getDetailPhotos(qint64 catId) const
{
    try {
        auto fetching = m_client->get(detailPhotosPath(catId));
        // Awaited inside the try block, so that a failure of the request itself is also caught.
        const ApiResponse r = co_await std::move(fetching);
        co_return objectBody(r);
    } catch (const std::exception &e) {
        jsonread::debugLine(QStringLiteral("❌ API: 获取细节图失败 - ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<CatDetailPhoto>>> CatApiService::tryGetDetailPhotoItems(qint64 catId) const
{
    auto fetching = getDetailPhotos(catId);
    const std::optional<QJsonObject> answer = co_await std::move(fetching);
    // Nothing means there was no object to read; an empty list means the answer came but held no
    // usable photo.
    if (!answer)
        co_return std::nullopt;
    // This runs outside the try block of getDetailPhotos, so its exception reaches the caller.
    const auto photos = jsonread::list(*answer, QStringLiteral("photos"));
    QList<CatDetailPhoto> out;
    if (photos) {
        for (const QJsonValue &e : *photos) {
            if (auto p = CatDetailPhoto::fromAny(e))
                out << std::move(*p);
        }
    }
    co_return out;
}

QCoro::Task<std::optional<QJsonObject>> CatApiService::putDetailPhotos(qint64 catId, QString photosText) const
{
    try {
        auto sending = m_client->put(detailPhotosPath(catId), photosBody(photosText));
        const ApiResponse r = co_await std::move(sending);
        co_return objectBody(r);
    } catch (const std::exception &e) {
        jsonread::debugLine(QStringLiteral("❌ API: 保存细节图失败 - ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> CatApiService::putDetailPhotoItems(qint64 catId, QList<CatDetailPhoto> items) const
{
    QJsonArray list;
    for (const CatDetailPhoto &p : items)
        list.append(p.toJson());
    auto saving = putDetailPhotos(catId, jsonread::encode(list));
    const auto answer = co_await std::move(saving);
    // An empty answer body counts as false, just as a failed request does.
    co_return answer.has_value();
}
