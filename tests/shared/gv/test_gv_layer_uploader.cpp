// The layer uploader against a loopback object store: content-hash keys, one
// transfer per content, credentials shared and renewed, foreign hosts refused
// before anything is sent; and the worker pool's limits.

#include "shared/core/gv4/export/gv_run_pool.h"
#include "shared/core/net/http_types.h"
#include "shared/data/services/upload/file_api_service.h"
#include "tests/shared/gv/gv_upload_rig.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>
#include <qcoro/qcorotimer.h>

using namespace mewstead::test;
using gvtest::UploaderRig;

namespace {

// Bytes no other test uploads (the memo of finished uploads lives for the process).
std::pair<QByteArray, QString> freshBytes()
{
    // A new UUID for each call gives content, and so a SHA-1, that the memo has not seen. With
    // fixed bytes a second run in the same process could be answered without a transfer, and the
    // PUT counts below would be 0.
    const QByteArray b = QUuid::createUuid().toByteArray();
    return {b, QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex())};
}

} // namespace

// The key and host cases call static functions and need no server. Each upload case builds its own
// UploaderRig, so its counts of PUTs and credential requests belong to that case alone. The pool
// cases use local counters and timed jobs only.
class TestGvLayerUploader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("admin");
        QTest::addColumn<QString>("merchant");
        QTest::addColumn<QString>("sha1");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("key"); // or the error text
        // Forty hex letters pass the length and digit check that turns "abc" away. The lower-case
        // form is also what the upper-case row expects back, so one content cannot end up under
        // two keys.
        const QString h(40, u'a');
        QTest::newRow("png") << "7" << "1024" << h << "png" << "/mewstead-mini/7/1024/growth-layers/" + h + ".png";
        // The extension is trimmed and lower-cased, and jpeg is stored as jpg, so both spellings
        // of the type lead to the same object.
        QTest::newRow("JPEG with a space") << " 7 " << "1024" << h << "JPEG " << "/mewstead-mini/7/1024/growth-layers/" + h + ".jpg";
        QTest::newRow("upper-case hash") << "7" << "1024" << QString(40, u'A') << "jpg" << "/mewstead-mini/7/1024/growth-layers/" + h + ".jpg";
        QTest::newRow("webp") << "7" << "1024" << h << "webp" << "ext: 图层只能是 png / jpg (webp)";
        QTest::newRow("no admin") << "" << "1024" << h << "png" << "没有管理员号,传不了成长视频图层";
        QTest::newRow("merchant not digits") << "7" << "10a" << h << "png" << "商家号不对,传不了成长视频图层";
        QTest::newRow("short hash") << "7" << "1024" << "abc" << "png" << "sha1: 要是 40 位十六进制 (abc)";
    }
    void keys()
    {
        QFETCH(QString, admin);
        QFETCH(QString, merchant);
        QFETCH(QString, sha1);
        QFETCH(QString, ext);
        QFETCH(QString, key);
        QString got;
        // A key and an error text land in the same string. A row that expects a refusal therefore
        // fails if a key comes back, and the other way round, without a second column.
        try {
            got = GvStsLayerUploader::cosKeyOf(admin, ext, merchant, sha1);
        } catch (const AppError &e) {
            got = e.message();
        }
        QCOMPARE(got, key);
    }

    void sameBytesGoUpOnce()
    {
        UploaderRig rig;
        GvStsLayerUploader up = rig.uploader();
        const auto fresh = freshBytes();
        const QByteArray bytes = fresh.first;
        const QString sha = fresh.second;
        QString a;
        QString b;
        // The coroutine reaches a, b and the uploader through the lambda's captures, which live in
        // the lambda object and not in the coroutine frame. Keeping it in a named local that
        // outlasts the await is what keeps those references valid.
        auto both = [&]() -> QCoro::Task<> {
            // Both uploads are begun before the first is waited for, so the second can meet the
            // first in flight. Awaiting them one after the other would exercise only the memo.
            async::Shared<QString> first(up.upload(bytes, nullptr, QStringLiteral("png"), sha));
            async::Shared<QString> second(up.upload(bytes, nullptr, QStringLiteral("png"), sha));
            a = co_await first.wait();
            b = co_await second.wait();
        };
        await(both());
        // The address is where the store serves the object: the pointed-at storage and the key.
        QCOMPARE(a, rig.store.endpoint() + QStringLiteral("/mewstead-mini/7/1024/growth-layers/") + sha + QStringLiteral(".png"));
        QCOMPARE(b, a);
        QCOMPARE(rig.puts(), 1);
        QCOMPARE(rig.stsRequests(), 1);
        // Later, the memo answers without a request.
        QCOMPARE(await(up.upload(bytes, nullptr, QStringLiteral("png"), sha)), a);
        QCOMPARE(rig.puts(), 1);
        QCOMPARE(rig.store.objectKeys().size(), 1);
        // Nothing is left in the temporary folder.
        QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("gv4_*")}, QDir::Files), QStringList());
    }

    void credentialsRenewal_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<int>("requests");
        // The limit itself counts as too short: at 120 s the credentials just received are dropped
        // and asked for once more, at 121 s they are used. A count of 2 also shows that the
        // renewal is not repeated over and over.
        QTest::newRow("120 s left: renewed") << qint64(120) << 2;
        QTest::newRow("121 s left: used") << qint64(121) << 1;
    }
    void credentialsRenewal()
    {
        QFETCH(qint64, left);
        QFETCH(int, requests);
        FakeClock clock; // the seconds left do not tick away under the test
        UploaderRig rig;
        rig.answerSts(left);
        GvStsLayerUploader up = rig.uploader();
        const auto fresh = freshBytes();
        const QByteArray bytes = fresh.first;
        const QString sha = fresh.second;
        await(up.upload(bytes, nullptr, QStringLiteral("png"), sha));
        QCOMPARE(rig.stsRequests(), requests);
        QCOMPARE(rig.puts(), 1);
    }

    // A layer's address lies on a host the program is pointed at (the API base, the web host,
    // the content host, the storage endpoint), by the origin rule the API client trusts by: the
    // content address of the credentials, else the bucket formed under the storage endpoint.
    void acceptedHosts_data()
    {
        QTest::addColumn<QString>("cdnSetting"); // MEWSTEAD_CDN_HOST, empty: the built-in one
        QTest::addColumn<QString>("ossSetting"); // MEWSTEAD_OSS_HOST, empty: the built-in one
        QTest::addColumn<QString>("cdnUrl");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("address"); // or the refusal
        const QString local = QStringLiteral("http://127.0.0.1:18580");
        QTest::newRow("the configured loopback content host")
            << local << "" << local + "/oss/" << "" << local + "/oss/k.png";
        // The credentials' content host is not accepted here, so the storage endpoint takes over.
        // A loopback endpoint serves the key directly below its own path, and the empty bucket is
        // no obstacle.
        QTest::newRow("the configured loopback storage")
            << "" << local + "/oss" << "https://elsewhere.example" << "" << local + "/oss/k.png";
        // The address is trimmed and its host compared without regard to case, while its path /x
        // stays in front of the key. The bucket goes unused because the content address comes
        // first.
        QTest::newRow("the built-in content host, in any case")
            << "" << "" << " https://CDN.mewstead.example/x " << "mew-1" << "https://cdn.mewstead.example/x/k.png";
        // The fallback puts bucket and region before the storage host: mew-1, then cos, then
        // ap-shanghai, then the host.
        QTest::newRow("a foreign content host, the bucket of our storage")
            << "" << "" << "https://elsewhere.example" << "mew-1" << "https://mew-1.cos.ap-shanghai.oss.mewstead.example/k.png";
        QTest::newRow("a foreign content host and no bucket")
            << "" << "" << "https://elsewhere.example" << "" << "图层存储 elsewhere.example 不在出片认的主机里";
        // An origin includes the port, so 9 does not match the configured 18580. The bucket name
        // with a space in it gives no fallback address, and the refusal names the port too.
        QTest::newRow("another port of the loopback host")
            << local << "" << "http://127.0.0.1:9/oss" << "no bucket" << "图层存储 127.0.0.1:9 不在出片认的主机里";
        // The host matches but the scheme does not, and that alone makes it another origin.
        QTest::newRow("our content host over plain http")
            << "" << "" << "http://cdn.mewstead.example" << "" << "图层存储 cdn.mewstead.example 不在出片认的主机里";
    }
    void acceptedHosts()
    {
        QFETCH(QString, cdnSetting);
        QFETCH(QString, ossSetting);
        QFETCH(QString, cdnUrl);
        QFETCH(QString, bucket);
        QFETCH(QString, address);
        // The environment belongs to the whole process. The guard is set before the variables are,
        // so they are emptied even when a comparison leaves the function early, and the next row
        // starts from the built-in hosts.
        const auto restore = qScopeGuard([] {
            qputenv("MEWSTEAD_CDN_HOST", QByteArray());
            qputenv("MEWSTEAD_OSS_HOST", QByteArray());
        });
        if (!cdnSetting.isEmpty())
            qputenv("MEWSTEAD_CDN_HOST", cdnSetting.toUtf8());
        if (!ossSetting.isEmpty())
            qputenv("MEWSTEAD_OSS_HOST", ossSetting.toUtf8());
        STSCredentials c;
        c.cdnUrl = cdnUrl;
        c.bucket = bucket;
        c.region = QStringLiteral("ap-shanghai");
        QString got;
        try {
            got = GvStsLayerUploader::urlOf(c, QStringLiteral("/k.png"));
        } catch (const GvLayerHostRefused &e) {
            got = e.message();
        }
        QCOMPARE(got, address);
    }

    void refusedBeforeAnyPut()
    {
        UploaderRig rig;
        // Storage elsewhere, and no bucket of ours to fall back on.
        rig.answerSts(1800, QJsonObject{{"cdnUrl", "https://elsewhere.example"}, {"bucket", "no bucket"}});
        // With the storage endpoint on the loopback server the fallback would be accepted, as the
        // loopback storage row above shows, and no refusal would come.
        qputenv("MEWSTEAD_OSS_HOST", "https://oss.mewstead.example");
        GvStsLayerUploader up = rig.uploader();
        const auto fresh = freshBytes();
        const QByteArray bytes = fresh.first;
        const QString sha = fresh.second;
        try {
            await(up.upload(bytes, nullptr, QStringLiteral("png"), sha));
            QFAIL("uploaded to a foreign host");
        } catch (const GvLayerHostRefused &e) {
            QCOMPARE(e.message(), QStringLiteral("图层存储 elsewhere.example 不在出片认的主机里"));
        }
        QCOMPARE(rig.puts(), 0);

        // A cancelled token: nothing is sent, and the failure is not remembered.
        qputenv("MEWSTEAD_OSS_HOST", rig.store.endpoint().toUtf8());
        rig.answerSts();
        auto token = std::make_shared<CancelToken>();
        token->cancel();
        try {
            await(up.upload(bytes, token, QStringLiteral("png"), sha));
            QFAIL("uploaded with a cancelled token");
        } catch (const TransportError &e) {
            QCOMPARE(e.kind(), TransportKind::Cancel);
        }
        QCOMPARE(rig.puts(), 0);
        // The same uploader, bytes and hash have now met a refusal and a cancel. Exactly one PUT
        // shows that neither outcome was kept as the answer for this content.
        await(up.upload(bytes, nullptr, QStringLiteral("png"), sha));
        QCOMPARE(rig.puts(), 1);
    }

    void pool_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("failAt"); // -1: none
        QTest::addColumn<int>("started");
        QTest::addColumn<int>("peak");
        QTest::newRow("10 items, 4 workers") << 10 << -1 << 10 << 4;
        // Two items cannot fill four workers, so the peak is the smaller of the two numbers.
        QTest::newRow("2 items") << 2 << -1 << 2 << 2;
        QTest::newRow("no items") << 0 << -1 << 0 << 0;
        // Items 0 to 3 start together and item 2 fails after 5 ms, while the others need at least
        // 20 ms. No worker takes a fifth item after that, so 4 have started.
        QTest::newRow("the third fails") << 10 << 2 << 4 << 4;
    }
    void pool()
    {
        QFETCH(int, items);
        QFETCH(int, failAt);
        QFETCH(int, started);
        QFETCH(int, peak);
        QList<int> list;
        for (int i = 0; i < items; ++i)
            list.append(i);
        // Plain integers are enough only while the jobs take turns on one thread; jobs on several
        // threads would need atomic counters.
        int running = 0;
        int most = 0;
        int begun = 0;
        int finished = 0;
        std::function<QCoro::Task<>(int)> job = [&](int i) -> QCoro::Task<> {
            ++begun;
            // Counted before the job first suspends, so the peak includes a job from the moment it
            // starts.
            most = std::max(most, ++running);
            if (i == failAt) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                // Lowered before the throw, because nothing after the throw runs and the final
                // check for 0 would otherwise fail on the failing job itself.
                --running;
                throw AppError(QStringLiteral("job ") + QString::number(i));
            }
            // Jobs last 20, 25 or 30 ms, so places come free at different times and are refilled
            // one by one.
            co_await QCoro::sleepFor(std::chrono::milliseconds(20 + 5 * (i % 3)));
            --running;
            ++finished;
        };
        QString error;
        try {
            await(gvRunPool<int>(list, 4, job));
        } catch (const AppError &e) {
            error = e.message();
        }
        QCOMPARE(begun, started);
        QCOMPARE(most, peak);
        QCOMPARE(running, 0); // the pool ended after every job it started
        QCOMPARE(error, failAt < 0 ? QString() : QStringLiteral("job 2"));
        // After a failure the other started jobs still run to their end: 4 started less the one
        // that threw makes 3.
        QCOMPARE(finished, failAt < 0 ? items : started - 1);
    }

    void poolStops()
    {
        int begun = 0;
        std::function<QCoro::Task<>(int)> job = [&](int) -> QCoro::Task<> {
            ++begun;
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        };
        // The stop condition is asked before a further item is taken. Two workers begin items 1
        // and 2, begun reaches 2, and the remaining four are left alone; the pool then ends
        // normally, without an error.
        await(gvRunPool<int>({1, 2, 3, 4, 5, 6}, 2, job, [&] { return begun >= 2; }));
        QCOMPARE(begun, 2);
    }
};

MEWSTEAD_TEST(TestGvLayerUploader)
#include "test_gv_layer_uploader.moc"
