#pragma once
// The content project as the shoot board reads it, and the calls the content
// views make on the web host (the service's base address: image-to-video jobs,
// the assistant's content calls, scene images, clip matching, provisioning).
//
// The project is read raw with the order-keeping reader, so the stored script
// and compose config keep their key order and number forms for the edit list.
// Web-host calls go through the shared client with absolute addresses, so they
// carry the admin calls' headers; they bypass the facade (no "data" unwrapping,
// no read-only refusal: callers that write refuse themselves).

#include "shared/core/json/ordered_value.h"
#include "shared/data/services/api_service.h"

#include <QJsonObject>
#include <QList>
#include <optional>

// GET /api/admin/content/projects/<id>, as the board reads it.
struct ContentProjectAnswer {
    QJsonObject project;          // "project", or an empty map
    QList<QJsonObject> clips;     // the map elements of "clips", in order
    ojson::Map script;            // the project's "script" map, order kept
    std::optional<ojson::Map> composeConfig; // "compose_config" when it is a map

    // The raw body of the answer (a "data" map is unwrapped).
    static ContentProjectAnswer fromRaw(const QByteArray &raw);
};

class ContentHostService : public ApiService {
public:
    using ApiService::ApiService;

    static constexpr int kShortTimeoutMs = 120'000;
    static constexpr int kLongTimeoutMs = 180'000;

    // The service's base address without a trailing "/".
    QString webBase() const;

    QCoro::Task<ContentProjectAnswer> project(QString id) const;

    // POST of a JSON body to the web host's `path` (none: a POST without a body); the answer
    // as the service sent it. Failures, HTTP errors included, reach the caller unchanged.
    QCoro::Task<ApiResponse> filePostFB(QString path, std::optional<QJsonObject> body,
                                        int receiveTimeoutMs = kShortTimeoutMs) const;
    // The same, the answer's body as a map (a body that is no map fails with FormatError).
    QCoro::Task<QJsonObject> postMap(QString path, std::optional<QJsonObject> body,
                                     int receiveTimeoutMs = kShortTimeoutMs) const;
    // GET on the web host; the body as a map (FormatError for anything else).
    QCoro::Task<QJsonObject> getMap(QString path) const;
};
