#pragma once
// A backend on loopback with a fake object store behind "/oss" and the
// credentials route, and a queue of its own (its resume container in the
// test's documents folder):
//
//   UploadFixture f;
//   auto queue = f.makeQueue();
//   const QString url = await(queue->enqueueAndWait("a.jpg", f.file("a.jpg", 1024)));

#include "desktop/app/uploads/upload_center.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/desktop/features/uploads/fake_object_store.h"

#include <QFile>
#include <QRandomGenerator>

namespace mewstead::test {

class UploadFixture {
public:
    explicit UploadFixture(qint64 merchantId = 1024)
    {
        if (qEnvironmentVariableIsSet("MEWSTEAD_OSS_HOST"))
            m_previousOss = qgetenv("MEWSTEAD_OSS_HOST");
        qputenv("MEWSTEAD_OSS_HOST", store.endpoint().toUtf8());
        StorageService::write(StorageService::kMerchantId, merchantId);
        StorageService::setToken(QStringLiteral("Bearer api-token"));
        backend.server.on("GET", "/api/filems/sts", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{QStringLiteral("data"), store.stsAnswer()}});
        });
    }
    ~UploadFixture()
    {
        if (m_previousOss)
            qputenv("MEWSTEAD_OSS_HOST", *m_previousOss);
        else
            qunsetenv("MEWSTEAD_OSS_HOST");
    }

    // A queue of its own; fast retries unless told otherwise.
    std::unique_ptr<UploadCenter> makeQueue(int retryBaseMs = 40, int partRetryBaseMs = 30)
    {
        UploadCenter::Options o;
        o.fileClient = [] { return ApiClientFactory::createFileServiceClient(); };
        o.resumeDirectory = backend.home.documents();
        o.retryBaseMs = retryBaseMs;
        o.partRetryBaseMs = partRetryBaseMs;
        return UploadCenter::create(o);
    }

    // A file of random bytes under the test's home.
    QString file(const QString &name, qint64 size)
    {
        const QString path = backend.home.path(QStringLiteral("files/") + name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 left = size; left > 0;) {
            const qint64 n = std::min<qint64>(left, chunk.size());
            QRandomGenerator::global()->generate(reinterpret_cast<quint32 *>(chunk.data()),
                                                 reinterpret_cast<quint32 *>(chunk.data() + chunk.size()));
            f.write(chunk.constData(), n);
            left -= n;
        }
        return path;
    }

    static QByteArray md5Of(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QCryptographicHash h(QCryptographicHash::Md5);
        h.addData(&f);
        return h.result().toHex();
    }

    // Declared in this order so that the store's routes go before the server.
    BackendFixture backend;
    FakeObjectStore store{backend.server};

private:
    std::optional<QByteArray> m_previousOss;
};

} // namespace mewstead::test
