// Stand-in photo retouch: the tests' fake retouch service with its jobs moving
// on by themselves (each read of a job takes it one step: queued, analysing,
// checking, done), so that a local run can retouch a photo or a batch. A job
// names the register's cat and its variants are pictures of that cat; the
// backdrop catalogue is left empty, so the views offer their built-in backdrops.

#include "tools/standin/standin_routes.h"

#include "tests/support/fakes/fake_retouch_service.h"
#include "tests/support/net/loopback_server.h"

using mewstead::test::FakeRetouchService;
using mewstead::test::LoopbackServer;

namespace {

void install(LoopbackServer &server, standin::State &state)
{
    static FakeRetouchService *service = nullptr;
    delete service;
    service = new FakeRetouchService(server, server.baseUrl() + QStringLiteral("/oss/mewstead-mini"));
    service->autoAdvance = true;
    const QString sample = server.baseUrl() + QStringLiteral("/oss/mewstead-mini/sample/");
    service->sampleUrls = {sample + QStringLiteral("yunduo_1.jpg"), sample + QStringLiteral("yunduo_2.jpg"),
                           sample + QStringLiteral("moyan_1.jpg")};
    service->catOf = [&state](qint64 catId) { return standin::catBrief(state, catId); };
    // An adopted picture joins the cat's album (or becomes its cover) in the register.
    service->onAdopt = [&state](qint64 catId, const QString &action, const QString &url) {
        return standin::adoptPicture(state, catId, action, url);
    };
    service->variantUrlsOf = [&state](qint64 catId, qint64 jobId) {
        QStringList urls;
        if (standin::catById(state, catId))
            for (int i = 0; i < 3; ++i)
                urls << standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(catId).arg(jobId * 3 + i));
        return urls;
    };
}

const standin::Area registered("retouch", install);
} // namespace
