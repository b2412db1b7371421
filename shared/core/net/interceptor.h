#pragma once
// One stage of a client's chain. Requests pass the stages in order, then go out;
// answers and errors pass them in the same order. A request stage may throw to
// fail the call; an error stage may replace the error it is handed.

#include "shared/core/net/http_types.h"

class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual void onRequest(ApiRequest &request) { Q_UNUSED(request); }
    virtual void onResponse(ApiResponse &response, const ApiRequest &request)
    {
        Q_UNUSED(response);
        Q_UNUSED(request);
    }
    virtual void onError(TransportError &error) { Q_UNUSED(error); }
};
