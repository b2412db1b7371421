#pragma once

#include "shared/data/services/api_service.h"
#include "shared/domain/growth/growth_task.h"

#include <optional>

class GrowthVideoApiService : public ApiService {
public:
    using ApiService::ApiService;
    // The task, a "gone" task when the service answers 404, nothing on any other failure.
    QCoro::Task<std::optional<GrowthTask>> task(QString id) const;
};
