#pragma once
// Follows growth-video generation tasks. Start-up hands it its providers.

#include "shared/domain/growth/growth_task.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class GrowthTaskCenter {
public:
    static GrowthTaskCenter &instance();

    std::function<QCoro::Task<std::optional<GrowthTask>>(QString id)> fetchTask = [](QString) -> QCoro::Task<std::optional<GrowthTask>> {
        co_return std::nullopt;
    };
    std::function<bool()> isLoggedIn = [] { return true; };
    std::function<qint64()> merchantId = [] { return qint64(0); };
    // Shows a finished task to the user; registered by the program start.
    std::function<void(const GrowthTask &)> presenter;
};
