#pragma once
// The content-library client of the re-posting views, made anew for each use over
// the shared API client; none while that client is not set up yet (a load then
// fails with "服务还没准备好,请稍后再试", an action does nothing or ends in its fallback text).

#include "desktop/app/backend/backend.h"
#include "shared/data/services/content/content_library_api_service.h"

#include <optional>

inline std::optional<ContentLibraryApiService> contentLibraryApi()
{
    if (!Backend::client())
        return std::nullopt;
    return ContentLibraryApiService(Backend::client());
}
