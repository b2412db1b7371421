#pragma once
// A loopback service with the uploads' object store behind "/oss", the
// credentials route and a file service, for the layer uploader and the export:
//
//   gvtest::UploaderRig rig;
//   GvStsLayerUploader up = rig.uploader();   // admin 7, merchant 1024

#include "shared/core/gv4/export/gv_layer_uploader.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/data/services/upload/file_api_service.h"
#include "tests/desktop/features/uploads/fake_object_store.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/net/scripted_answer.h"

#include <QJsonObject>

namespace gvtest {

using mewstead::test::Answer;
using mewstead::test::ApiLoopbackFixture;
using mewstead::test::FakeObjectStore;
using mewstead::test::RecordedRequest;

struct UploaderRig {
    UploaderRig()
    {
        // The store is the storage the program is pointed at, so its addresses are ours.
        qputenv("MEWSTEAD_OSS_HOST", store.endpoint().toUtf8());
        client.reset(ApiClientFactory::createFileServiceClient());
        files = std::make_unique<FileApiService>(client.get());
        answerSts();
    }
    ~UploaderRig()
    {
        qunsetenv("MEWSTEAD_OSS_HOST");
        files.reset();
    }
    // `overrides` replaces keys of the store's answer ("cdnUrl", "bucket"…).
    void answerSts(qint64 expiresIn = 1800, QJsonObject overrides = {})
    {
        fix.server.on("GET", "/api/filems/sts", [this, expiresIn, overrides](const RecordedRequest &) {
            QJsonObject body = store.stsAnswer(QStringLiteral("AKIDtest"), expiresIn);
            for (auto it = overrides.begin(); it != overrides.end(); ++it)
                body.insert(it.key(), it.value());
            return Answer::json(QJsonObject{{QStringLiteral("data"), body}});
        });
    }
    GvStsLayerUploader uploader()
    {
        return GvStsLayerUploader(files.get(), []() -> QCoro::Task<GvUploadIdentity> {
            co_return GvUploadIdentity{QStringLiteral("7"), QStringLiteral(" 1024 ")};
        });
    }
    int puts() const { return store.count(QStringLiteral("put")); }
    int stsRequests() const { return fix.server.count("GET", QStringLiteral("/api/filems/sts")); }

    ApiLoopbackFixture fix;
    FakeObjectStore store{fix.server};
    // The file service leaves its client to its owner.
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<FileApiService> files;
};


} // namespace gvtest
