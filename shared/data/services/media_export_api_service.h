#pragma once
// The media-export endpoints (download tickets); its calls grow with the export queue.

#include "shared/data/services/api_service.h"

class MediaExportApiService : public ApiService {
public:
    using ApiService::ApiService;
};
