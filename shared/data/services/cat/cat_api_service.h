#pragma once
// The cat calls on the shared client: the number of cats (a one-cat page of the
// cat list) and a cat's detail photos.
//
// The detail-photo calls never fail: a failure prints one console line and
// gives nothing. The cat count lets failures through, so that a dashboard
// never shows "0 cats" for an answer it could not read.

#include "shared/domain/cat/cat.h"
#include "shared/domain/cat/cat_detail_photo.h"
#include "shared/domain/common/paginated_response.h"

#include <QJsonObject>
#include <optional>
#include <qcoro/qcorotask.h>

class ApiClient;

class CatApiService {
public:
    explicit CatApiService(ApiClient *client) : m_client(client) {}

    ApiClient *client() const { return m_client; }

    // GET /api/admin/cats?page_num=0&page_size=1; `total` is the number of cats (of the category
    // given, with "category").
    // Throws on a failed request and on an answer whose "total" is not an integer;
    // cats that do not read are left out without affecting `total`.
    QCoro::Task<PaginatedResponse<Cat>> getCats(std::optional<int> category = std::nullopt) const;
    // The count page of an answer body (throws as getCats does).
    static PaginatedResponse<Cat> readCountPage(const QJsonValue &body);

    QCoro::Task<std::optional<QJsonObject>> getDetailPhotos(qint64 catId) const;
    // Throws JsonTypeError when "photos" holds something other than a list.
    QCoro::Task<std::optional<QList<CatDetailPhoto>>> tryGetDetailPhotoItems(qint64 catId) const;
    QCoro::Task<std::optional<QJsonObject>> putDetailPhotos(qint64 catId, QString photosText) const;
    // True when the service answered with an object.
    QCoro::Task<bool> putDetailPhotoItems(qint64 catId, QList<CatDetailPhoto> items) const;

private:
    ApiClient *m_client;
};
