/*
 * Reads a content project from the admin API and sends the content views' other calls to absolute
 * addresses on the web host. The project goes through raw bytes into
 * ContentProjectAnswer::fromRaw, while postMap builds on filePostFB and getMap sends its own GET.
 * Those two accept only a map as the answer.
 */
#include "shared/data/services/content/content_host_service.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/path_segment.h"
#include "shared/domain/outputs/format_error.h"

#include <QJsonValue>

ContentProjectAnswer ContentProjectAnswer::fromRaw(const QByteArray &raw)
{
    ContentProjectAnswer a;
    const std::optional<ojson::Value> body = ojson::read(raw);
    // An unreadable body, or one that is not a map, gives an empty answer and no error.
    if (!body || !body->isMap())
        return a;
    ojson::Map payload = body->toMap();
    // A body with the fields under "data" and one with them at the top level read the same; a
    // "data" that is no map is ignored.
    if (const ojson::Value data = payload.value(QStringLiteral("data")); data.isMap())
        payload = data.toMap();
    const ojson::Value project = payload.value(QStringLiteral("project"));
    if (project.isMap()) {
        const ojson::Map p = project.toMap();
        // Qt JSON sorts keys, so script and compose config are taken from p and not from this
        // converted copy.
        a.project = ojson::toQt(p).toObject();
        if (const ojson::Value s = p.value(QStringLiteral("script")); s.isMap())
            a.script = s.toMap();
        if (const ojson::Value c = p.value(QStringLiteral("compose_config")); c.isMap())
            a.composeConfig = c.toMap();
    }
    for (const ojson::Value &c : payload.value(QStringLiteral("clips")).toList())
        if (c.isMap())
            a.clips.append(ojson::toQt(c).toObject());
    return a;
}

QString ContentHostService::webBase() const
{
    QString base = client()->settings().baseUrl.toString();
    // The paths appended to this base must start with "/", as no slash is left here; a base ending
    // in "//" loses both.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QCoro::Task<ContentProjectAnswer> ContentHostService::project(QString id) const
{
    ApiRequest r;
    r.path = QStringLiteral("/api/admin/content/projects/") + net::pathSegment(id);
    auto sending = send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    co_return ContentProjectAnswer::fromRaw(resp.raw);
}

QCoro::Task<ApiResponse> ContentHostService::filePostFB(QString path, std::optional<QJsonObject> body, int receiveTimeoutMs) const
{
    ApiRequest r;
    r.method = "POST";
    r.path = webBase() + path;
    if (body)
        r.body = QJsonValue(*body);
    r.receiveTimeoutMs = receiveTimeoutMs;
    auto sending = send(std::move(r));
    co_return co_await std::move(sending);
}

QCoro::Task<QJsonObject> ContentHostService::postMap(QString path, std::optional<QJsonObject> body, int receiveTimeoutMs) const
{
    auto posting = filePostFB(std::move(path), std::move(body), receiveTimeoutMs);
    const ApiResponse resp = co_await std::move(posting);
    if (!resp.body.isObject())
        throw FormatError(QStringLiteral("answer is not a map"));
    co_return resp.body.toObject();
}

QCoro::Task<QJsonObject> ContentHostService::getMap(QString path) const
{
    ApiRequest r;
    r.path = webBase() + path;
    auto sending = send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    if (!resp.body.isObject())
        throw FormatError(QStringLiteral("answer is not a map"));
    co_return resp.body.toObject();
}
