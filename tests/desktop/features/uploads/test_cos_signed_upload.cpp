/*
 * Checks how a file reaches object storage in one signed PUT, from the signature text up to the
 * whole call. The first three tests call static helpers with fixed input; the others take the
 * FileApiService from a fixture's queue, fetch credentials from the loopback server and upload to
 * the fake store, which checks the signatures. Answers set with server.on replace earlier ones for
 * the same path, so the order of steps inside a test matters.
 */
#include "shared/data/services/upload/file_api_service.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

namespace {
STSCredentials creds(const QString &id, const QString &secret)
{
    STSCredentials c;
    c.tmpSecretId = id;
    c.tmpSecretKey = secret;
    c.sessionToken = QStringLiteral("tok");
    c.expiredTime = 4'000'000'000;
    c.bucket = QStringLiteral("mew-1250000000");
    c.region = QStringLiteral("ap-shanghai");
    return c;
}

// Awaits the task and gives the error text, or an empty string when nothing was thrown. A
// comparison with an expected message therefore fails too when the upload unexpectedly succeeds.
QString errorOf(QCoro::Task<QString> task)
{
    try {
        await(std::move(task));
    } catch (const std::exception &e) {
        return uploadErrorText(e);
    }
    return {};
}

// A Qt message handler is a plain function pointer and can capture nothing, so the lines live in a
// static list. It outlasts a test, which is why its user clears it first.
QStringList &logLines()
{
    static QStringList lines;
    return lines;
}

void collectLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines() << message;
}

// No value means that the caller gave no merchant, which differs from an empty string: in
// credentialsAnswers the first falls back to the login's id and the second sends no id.
QString stsErrorOf(FileApiService &api, std::optional<QString> merchant = std::nullopt)
{
    try {
        await(api.getStsCredentials(merchant));
    } catch (const std::exception &e) {
        return uploadErrorText(e);
    }
    return {};
}
} // namespace

class TestCosSignedUpload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In each expected text the second time is the first plus 3600, as 1700000000 gives
    // 1700003600, and host is the one signed header. Parameter names are listed in lower case,
    // sorted and joined with semicolons.
    void signatureMatchesReference_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<qint64>("t");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single put") << "AKIDexample" << "secretKEY123" << qint64(1700000000) << "PUT"
                                    << "/mewstead-mini/1024/desk_1718000000000_3.jpg" << ""
                                    << "mew-1250000000.cos.ap-guangzhou.myqcloud.com"
                                    << "q-sign-algorithm=sha1&q-ak=AKIDexample&q-sign-time=1700000000;1700003600&q-key-time=1700000000;1700003600&q-header-list=host&q-url-param-list=&q-signature=f5e780df9a39e5fe65d480d53943054735873c4c";
        QTest::newRow("part") << "AKIDexample" << "secretKEY123" << qint64(1700000000) << "PUT"
                              << "/mewstead-mini/0/desk_1_1.mp4" << "partNumber=2&uploadId=abc" << "127.0.0.1:8080"
                              << "q-sign-algorithm=sha1&q-ak=AKIDexample&q-sign-time=1700000000;1700003600&q-key-time=1700000000;1700003600&q-header-list=host&q-url-param-list=partnumber;uploadid&q-signature=1dfde9aaffe25f7102c54d19bbfd4e35668f42f1";
        QTest::newRow("list") << "AK2" << "k" << qint64(1234567890) << "GET" << "/a/b.bin"
                              << "uploadId=u1&max-parts=1000&part-number-marker=0" << "127.0.0.1:9"
                              << "q-sign-algorithm=sha1&q-ak=AK2&q-sign-time=1234567890;1234571490&q-key-time=1234567890;1234571490&q-header-list=host&q-url-param-list=max-parts;part-number-marker;uploadid&q-signature=58cf92b3d03d20f70a671676dad40b9c3ae0051a";
        QTest::newRow("name only") << "AK2" << "k" << qint64(1234567890) << "POST" << "/a/b.bin" << "uploads"
                                   << "127.0.0.1:9"
                                   << "q-sign-algorithm=sha1&q-ak=AK2&q-sign-time=1234567890;1234571490&q-key-time=1234567890;1234571490&q-header-list=host&q-url-param-list=uploads&q-signature=fa8d5ba5fecbb2872ff5b0ca255c6a10fa9a3759";
        // B occurs twice but is listed once, as b, after a. Whether its values and the second
        // equals sign are handled as expected shows in the signature alone.
        QTest::newRow("duplicates, extra equals") << "AK2" << "k" << qint64(1234567890) << "POST" << "/a/b.bin"
                                                  << "B=2&a=1=x&B=3" << "h"
                                                  << "q-sign-algorithm=sha1&q-ak=AK2&q-sign-time=1234567890;1234571490&q-key-time=1234567890;1234571490&q-header-list=host&q-url-param-list=a;b&q-signature=a2faf064165117aa60f7bd4c77761807e7ebf460";
    }
    void signatureMatchesReference()
    {
        QFETCH(QString, id);
        QFETCH(QString, secret);
        QFETCH(qint64, t);
        QFETCH(QString, method);
        QFETCH(QString, key);
        QFETCH(QString, params);
        QFETCH(QString, host);
        QFETCH(QString, expected);
        QCOMPARE(FileApiService::buildAuthorization(creds(id, secret), method, key, params, host, t), expected);
    }

    void contentTypeAndKeyExtension()
    {
        QCOMPARE(FileApiService::_getContentType("IMG.JPG"), "image/jpeg");
        QCOMPARE(FileApiService::_getContentType("clip.MOV"), "video/quicktime");
        QCOMPARE(FileApiService::_getContentType("a.heic"), "application/octet-stream");
        // A name without a dot is looked up whole, so png finds a type while noext falls back to
        // the default.
        QCOMPARE(FileApiService::_getContentType("png"), "image/png");
        QCOMPARE(FileApiService::_getContentType("noext"), "application/octet-stream");
        QCOMPARE(UploadCenter::objectKeyExtension("a.HEIC"), "heic");
        // The extension becomes part of the object key, so what follows the last dot must be plain
        // and short. Here that is /x, below it is jpg?x=1, then eleven letters; each gives bin.
        QCOMPARE(UploadCenter::objectKeyExtension("a.b/../x"), "bin");
        QCOMPARE(UploadCenter::objectKeyExtension("a.jpg?x=1"), "bin");
        QCOMPARE(UploadCenter::objectKeyExtension("a.abcdefghijk"), "bin");
        QCOMPARE(UploadCenter::objectKeyExtension("noext"), "bin");
    }

    void endpointComesFromTheSetting()
    {
        // The setting is read when a URL is built, so changing the variable in mid-test takes
        // effect. With this host the bucket, cos and the region are put in front as labels.
        qputenv("MEWSTEAD_OSS_HOST", "https://myqcloud.com");
        STSCredentials c = creds("a", "b");
        QCOMPARE(FileApiService::objectUrl(c, "/k/x.jpg").toString(),
                 "https://mew-1250000000.cos.ap-shanghai.myqcloud.com/k/x.jpg");
        // Bucket and region from an answer cannot move the request elsewhere.
        c.bucket = QStringLiteral("evil.example.com/x");
        QVERIFY_THROWS_EXCEPTION(AppError, FileApiService::bucketEndpoint(c));
        c.bucket = QStringLiteral("mew");
        c.region = QStringLiteral("a@b");
        QVERIFY_THROWS_EXCEPTION(AppError, FileApiService::bucketEndpoint(c));
        qputenv("MEWSTEAD_OSS_HOST", "http://127.0.0.1:9/oss");
        // This host is used as it stands: c still holds the region that was refused just above,
        // yet the URL comes out, with nothing of bucket or region in it.
        QCOMPARE(FileApiService::objectUrl(c, "/k").toString(), "http://127.0.0.1:9/oss/k");
        QCOMPARE(FileApiService::signedHost(QUrl("http://127.0.0.1:9/oss")), "127.0.0.1:9");
        // HTTP clients leave the scheme's default port out of the Host header, and the signature
        // covers that header. So 443 goes for https, while port 9 above stays.
        QCOMPARE(FileApiService::signedHost(QUrl("https://h.example:443/")), "h.example");
        qunsetenv("MEWSTEAD_OSS_HOST");
    }

    void credentialsAnswers()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        FileApiService &api = *queue->fileApi();
        auto &server = f.backend.server;

        const STSCredentials wrapped = await(api.getStsCredentials(QStringLiteral("1024")));
        QCOMPARE(wrapped.tmpSecretId, "AKIDtest");
        QCOMPARE(server.last().queryValue("merchant_id"), "1024");

        // Here the credentials stand at the top level of the answer, with no data object around
        // them; this form must be read as well.
        server.on("GET", "/api/filems/sts", Answer::json(f.store.stsAnswer()));
        QCOMPARE(await(api.getStsCredentials(QString())).bucket, "mew-1250000000");
        QVERIFY(server.last().rawQuery.isEmpty());
        // No id given: the one kept for the login (the fixture's 1024).
        await(api.getStsCredentials());
        QCOMPARE(server.last().queryValue("merchant_id"), "1024");

        QJsonObject noCdn = f.store.stsAnswer();
        noCdn.remove("cdnUrl");
        server.on("GET", "/api/filems/sts", Answer::json(noCdn));
        // The repeated Exception shows two layers: the missing field raises one error, and its
        // text is wrapped in another.
        QCOMPARE(stsErrorOf(api), "Exception: 获取STS凭证失败: Exception: 上传凭证缺少 cdnUrl(服务端未返回存储配置)");

        // 204 counts as success in HTTP, so the service itself has to turn it into an error.
        server.on("GET", "/api/filems/sts", Answer::json(QJsonObject{}, 204));
        QCOMPARE(stsErrorOf(api), "Exception: 获取STS凭证失败: Exception: 获取STS凭证失败: HTTP 204");

        server.on("GET", "/api/filems/sts", Answer::status(500));
        QCOMPARE(stsErrorOf(api), "Exception: 网络错误: 服务器内部错误");
    }

    void singlePutIsSignedAndClean()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        FileApiService &api = *queue->fileApi();
        const STSCredentials c = await(api.getStsCredentials(QStringLiteral("1024")));
        const QString path = f.file("p.JPG", 300'000);
        QList<double> seen;
        const QString url = await(api.uploadToCOS(std::make_shared<CancelToken>(), "/mewstead-mini/1024/x.jpg", c,
                                                  "p.JPG", path, [&seen](double v) { seen << v; }));
        QCOMPARE(url, f.store.endpoint() + "/mewstead-mini/1024/x.jpg");
        QCOMPARE(f.store.objectMd5("/mewstead-mini/1024/x.jpg"), UploadFixture::md5Of(path));
        QCOMPARE(f.store.lastContentType(), "image/jpeg");
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 1.0);
        QCOMPARE(f.store.signatureFailures(), 0);
        // Zero tells something only together with the next check, which shows that the API client
        // did have a token to send. Storage requests must go without it.
        QCOMPARE(f.store.foreignHeaderRequests(), 0);
        // The file service itself did get the API token.
        QCOMPARE(f.backend.server.requestsTo("/api/filems/sts").last().header("authorization"), "Bearer api-token");
    }

    void nothingSecretReachesTheLog()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        logLines().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectLog);
        const QString small = f.file("s.jpg", 1000);
        const QString big = f.file("b.mp4", 10 * 1'048'576 + 1);
        QString url;
        // An exception leaving the test here would skip the line that restores the message
        // handler, so it is swallowed.
        try {
            url = await(queue->enqueueAndWait("s.jpg", small));
            url = await(queue->enqueueAndWait("b.mp4", big), 20000);
        } catch (...) {
        }
        f.backend.server.on("GET", "/api/filems/sts", Answer::status(401));
        stsErrorOf(*queue->fileApi());
        qInstallMessageHandler(previous);
        QVERIFY(!url.isEmpty());
        // With an empty log the loop below would pass without testing anything.
        QVERIFY(logLines().size() > 3);
        for (const QString &line : logLines()) {
            for (const char *secret : {"secret-test-key", "token-test", "q-signature", "api-token", "AKIDtest"})
                QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
        }
    }

    void singlePutFailures()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        FileApiService &api = *queue->fileApi();
        const STSCredentials good = await(api.getStsCredentials(QStringLiteral("1024")));
        const QString path = f.file("a.png", 1000);
        auto token = [] { return std::make_shared<CancelToken>(); };

        // Id and session token stay right, so the signature is what makes the store answer 403.
        STSCredentials tampered = good;
        tampered.tmpSecretKey = QStringLiteral("wrong");
        QCOMPARE(errorOf(api.uploadToCOS(token(), "/k/a.png", tampered, "a.png", path)),
                 "Exception: 上传失败: TransportError: HTTP 403");
        QCOMPARE(f.store.signatureFailures(), 1);

        // 201 passes the transport but not the service's own check, hence the different inner
        // text; 204 below is accepted.
        f.store.setSinglePutStatus(201);
        QCOMPARE(errorOf(api.uploadToCOS(token(), "/k/a.png", good, "a.png", path)),
                 "Exception: 上传失败: Exception: COS上传失败: HTTP 201");
        f.store.setSinglePutStatus(204);
        QCOMPARE(await(api.uploadToCOS(token(), "/k/a.png", good, "a.png", path)), f.store.endpoint() + "/k/a.png");

        const QString gone = f.backend.home.path("files/gone.png");
        QCOMPARE(errorOf(api.uploadToCOS(token(), "/k/g.png", good, "g.png", gone)),
                 "Exception: 上传失败: Exception: 文件不存在: " + gone);

        // A cancel is a cancel, never an upload failure.
        f.store.setSinglePutStatus(200);
        // This route takes the place of the store's for keys under /slow/ and holds its answer, so
        // the upload is still running when the timer cancels it after 50 ms.
        f.backend.server.on("PUT", "/oss/slow/*", Answer::status(200).held());
        auto cancel = token();
        QTimer::singleShot(50, [cancel] { cancel->cancel(); });
        // Just TransportError is caught: a cancel wrapped as an upload failure has another type
        // and would escape, failing the test.
        try {
            await(api.uploadToCOS(cancel, "/slow/a.png", good, "a.png", path));
            QFAIL("no cancellation");
        } catch (const TransportError &e) {
            QCOMPARE(e.kind(), TransportKind::Cancel);
        }
    }
};
MEWSTEAD_TEST(TestCosSignedUpload)
#include "test_cos_signed_upload.moc"
