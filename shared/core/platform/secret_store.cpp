/*
 * Keeps one unowned, process-wide store pointer, null until install sets it.
 */
#include "shared/core/platform/secret_store.h"

namespace {
SecretStore *g_store = nullptr;
}

SecretStore *SecretStore::instance()
{
    return g_store;
}

void SecretStore::install(SecretStore *store)
{
    g_store = store;
}
