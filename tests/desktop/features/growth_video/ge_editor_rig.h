#pragma once
// One growth editor's world for tests and benchmarks: the service on loopback
// (a draft of cat 9: four photos, the first downloadable from the loopback, the
// second a local address, and a video the facts know), the program's backend
// over it, merchant 7 stored, and controllers built with fake engines,
// hand-moved timers and an autosave on them.
//
//   EditorRig rig;
//   auto c = rig.open();                         // started and loaded
//   GrowthEditorDesk desk(params);               // builds through rig.build

#include "desktop/app/backend/backend.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_desk_services.h"
#include "shared/core/gv4/player/gv_media_cache.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/gv/gv_session_rig.h"

namespace getest {

using namespace mewstead::test;

inline const QByteArray kJpeg("\xFF\xD8\xFF\xE0jpegbody", 12);

// One editor's world: the service on loopback, the program's backend over it, and
// controllers built with fake engines and hand-moved timers.
struct EditorRig {
    BackendFixture f;
    gvtest::FakeEngineHub engines;
    gvtest::HandTicker *ticker = nullptr;
    gvtest::HandOneShots timers;
    QTemporaryDir cache;
    int built = 0;

    explicit EditorRig(int photoCount = 4)
    {
        StorageService::write(StorageService::kMerchantId, 7);
        const QString base = f.server.baseUrl();
        QJsonObject draft = gvtest::draftJson(gvtest::photos(photoCount), 60);
        QJsonArray segments = draft.value("segments").toArray();
        segments.append(QJsonObject{{"key", "v1"}, {"kind", "video"}, {"url", QString(base + "/media/v1.mp4")},
                                    {"duration", 6}});
        QJsonObject p1 = segments.at(0).toObject();
        p1.insert("url", QString(base + "/photo/p1.jpg?sig=secret"));
        segments.replace(0, p1);
        QJsonObject p2 = segments.at(1).toObject();
        p2.insert("url", QStringLiteral("file:///etc/hostname"));
        segments.replace(1, p2);
        draft.insert("segments", segments);
        f.server.on("POST", "/api/admin/cats/9/growth-video/draft", gvtest::data(draft));
        f.server.on("POST", "/api/admin/growth-video/focal", gvtest::data(QJsonObject{{"points", QJsonObject{}}}));
        f.server.on("GET", "/api/tts/voices", Answer::status(404));
        f.server.on("GET", "/photo/p1.jpg", Answer::bytes(kJpeg, "image/jpeg"));
        DeskGrowthEditorController::factory = [this](QVariantMap args) { return build(std::move(args)); };
    }
    ~EditorRig()
    {
        DeskGrowthEditorController::factory = {};
        Backend::setReadOnly(false);
    }

    DeskGrowthEditorController *build(QVariantMap args)
    {
        return new DeskGrowthEditorController(std::move(args), parts());
    }

    // What `build` makes a controller of (a test's own controller class takes them too).
    DeskGrowthEditorController::Parts parts()
    {
        ++built;
        DeskGrowthEditorController::Parts parts;
        parts.services = GeDeskServices::current();
        parts.readOnly = Backend::readOnly();
        GvEditSessionDeps &d = parts.deps;
        GeDeskServices *services = parts.services.get();
        // The autosave on the hand-moved timers.
        d.draftStoreOf = [this, services](qint64 catId, std::optional<qint64> draftId, std::optional<qint64> projectId,
                                          std::optional<GvDoc> saved, std::function<GvDraftMetaOf(const GvDoc &)> meta) {
            GvDraftStore::Options o;
            o.catId = catId;
            o.draftId = draftId;
            o.projectId = projectId;
            o.saved = saved;
            o.meta = meta;
            o.timers = timers.factory();
            o.nowMs = [this] { return 1'700'000'000'000 + timers.now; };
            return std::make_unique<GvDraftStore>(&services->v2(), o);
        };
        d.engines = engines.factory();
        d.tickers = gvtest::handTickers(&ticker);
        d.timers = timers.factory();
        d.nowMs = [this] { return timers.now; };
        d.mediaCache = [this] {
            return std::make_unique<GvMediaCache>(
                [this] { return cache.path(); },
                [](QString, QString, GvMediaCache::Progress, std::shared_ptr<CancelToken>) -> QCoro::Task<> { co_return; });
        };
        return parts;
    }

    // A started controller that has loaded.
    std::unique_ptr<DeskGrowthEditorController> open(QVariantMap args = {{"cat_id", 9}, {"cat_name", "团子"}})
    {
        std::unique_ptr<DeskGrowthEditorController> c(build(std::move(args)));
        c->start();
        if (!QTest::qWaitFor([&] { return !c->loading(); }, 10000))
            QTest::qFail("the editor did not load", __FILE__, __LINE__);
        QCoreApplication::processEvents();
        return c;
    }
};

} // namespace getest
