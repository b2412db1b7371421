#include "shared/data/services/api_service.h"

#include "shared/core/net/api_client.h"

#include <QJsonObject>

QCoro::Task<ApiResponse> ApiService::get(QString path, QueryList queryParameters) const
{
    co_return co_await m_client->get(std::move(path), std::move(queryParameters));
}

QCoro::Task<ApiResponse> ApiService::post(QString path, std::optional<QJsonValue> data, RequestOptions options) const
{
    ApiRequest r;
    r.method = "POST";
    r.path = std::move(path);
    r.body = std::move(data);
    r.headers = options.headers;
    r.receiveTimeoutMs = options.receiveTimeoutMs;
    co_return co_await m_client->send(std::move(r));
}

QCoro::Task<ApiResponse> ApiService::put(QString path, std::optional<QJsonValue> data) const
{
    co_return co_await m_client->put(std::move(path), std::move(data));
}

QCoro::Task<ApiResponse> ApiService::deleteRequest(QString path) const
{
    co_return co_await m_client->del(std::move(path));
}

QJsonValue ApiService::payloadOf(const ApiResponse &response)
{
    if (response.status != 200)
        throw PlainException(QStringLiteral("API request failed with status: ") + QString::number(response.status));
    if (response.body.isObject()) {
        const QJsonObject o = response.body.toObject();
        if (o.contains(QStringLiteral("data")))
            return o.value(QStringLiteral("data"));
    }
    return response.body;
}

QCoro::Task<QStringList> LocalServices::ensureAll()
{
    co_return QStringList{};
}
