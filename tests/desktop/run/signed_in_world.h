#pragma once
// A fresh world of the stand-in on the facade's loopback server, signed in.

#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tools/standin/standin_routes.h"

struct SignedInWorld {
    mewstead::test::BackendFixture f;
    standin::State state = standin::seed();
    SignedInWorld()
    {
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
    }
};
