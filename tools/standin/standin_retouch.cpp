// Stand-in photo retouch: the tests' fake retouch service with its jobs moving
// on by themselves (each read of a job takes it one step: queued, analysing,
// checking, done), so that a local run can retouch a photo or a batch. The
// variants show the sample photos; the backdrop catalogue is left empty, so
// the views offer their built-in backdrops.

#include "tools/standin/standin_routes.h"

#include "tests/support/fake_retouch_service.h"
#include "tests/support/loopback_server.h"

using mewstead::test::FakeRetouchService;
using mewstead::test::LoopbackServer;

namespace {

void install(LoopbackServer &server, standin::State &)
{
    static FakeRetouchService *service = nullptr;
    delete service;
    service = new FakeRetouchService(server, server.baseUrl() + QStringLiteral("/oss/mewstead-mini"));
    service->autoAdvance = true;
    const QString sample = server.baseUrl() + QStringLiteral("/oss/mewstead-mini/sample/");
    service->sampleUrls = {sample + QStringLiteral("yunduo_1.jpg"), sample + QStringLiteral("yunduo_2.jpg"),
                           sample + QStringLiteral("moyan_1.jpg")};
}

const standin::Area registered("retouch", install);
} // namespace
