/*
 * Hands each verb to the client and returns the answer as it came, so a service applies
 * payloadOf() itself. The read-only check is one function for the whole process. The verbs do not
 * consult it, so a service calls requireWritable() ahead of a write.
 */
#include "shared/data/services/api_service.h"

#include "shared/core/net/api_client.h"

#include <QJsonObject>

QCoro::Task<ApiResponse> ApiService::get(QString path, QueryList queryParameters) const
{
    auto fetching = m_client->get(std::move(path), std::move(queryParameters));
    co_return co_await std::move(fetching);
}

QCoro::Task<ApiResponse> ApiService::post(QString path, std::optional<QJsonValue> data, RequestOptions options) const
{
    ApiRequest r;
    r.method = "POST";
    r.path = std::move(path);
    r.body = std::move(data);
    r.headers = options.headers;
    r.receiveTimeoutMs = options.receiveTimeoutMs;
    auto sending = m_client->send(std::move(r));
    co_return co_await std::move(sending);
}

QCoro::Task<ApiResponse> ApiService::put(QString path, std::optional<QJsonValue> data) const
{
    auto sending = m_client->put(std::move(path), std::move(data));
    co_return co_await std::move(sending);
}

QCoro::Task<ApiResponse> ApiService::deleteRequest(QString path) const
{
    auto sending = m_client->del(std::move(path));
    co_return co_await std::move(sending);
}

QCoro::Task<ApiResponse> ApiService::send(ApiRequest request) const
{
    auto sending = m_client->send(std::move(request));
    co_return co_await std::move(sending);
}

namespace {
std::function<bool()> &readOnlyCheck()
{
    // Built on first use, so the check can be installed at any point of the program's start.
    static std::function<bool()> check;
    return check;
}
} // namespace

void ApiService::setReadOnlyCheck(std::function<bool()> check)
{
    readOnlyCheck() = std::move(check);
}

void ApiService::requireWritable()
{
    // The first test asks whether a check is installed; calling an empty std::function would throw
    // std::bad_function_call.
    if (readOnlyCheck() && readOnlyCheck()())
        throw ReadOnlyException();
}

QJsonValue ApiService::payloadOf(const ApiResponse &response)
{
    if (response.status != 200)
        throw PlainException(QStringLiteral("API request failed with status: ") + QString::number(response.status));
    if (response.body.isObject()) {
        const QJsonObject o = response.body.toObject();
        // Tests for the key, not its value: {"data": null} gives null, while {"id": 5} gives the
        // whole map.
        if (o.contains(QStringLiteral("data")))
            return o.value(QStringLiteral("data"));
    }
    return response.body;
}

QCoro::Task<QStringList> LocalServices::ensureAll()
{
    co_return QStringList{};
}
