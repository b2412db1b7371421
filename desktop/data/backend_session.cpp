// Session, login and merchant calls of the facade.

#include "desktop/data/backend.h"

#include "shared/core/storage/storage_service.h"

void Backend::logout()
{
    StorageService::clearToken();
    StorageService::clearUserInfo();
    StorageService::remove(StorageService::kMerchantId);
}
