/*
 * Downloads a small file through the backend client from loopback servers and checks what is left
 * on disk and which headers were sent. One test serves the file from the service or from a second
 * server and compares the authorization header that arrived. The other cuts or refuses the answer
 * and expects a TransportError with neither the target nor its .part file remaining. Each case
 * works in its own temporary folder, so a file found there can come from that case alone.
 */
#include "shared/core/net/api_client.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mewstead::test;

namespace {

const QByteArray kSheet = QByteArray(4096, 'x');

// A file that cannot be opened gives empty bytes, which differ from kSheet, so a missing target
// fails the comparison.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDownloadToFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Credentials go to the service's own origin only; the file appears whole, by one rename.
    void credentialsOnlyToTheService_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("service") << false;
        QTest::newRow("another port") << true;
    }
    void credentialsOnlyToTheService()
    {
        QFETCH(bool, foreign);
        BackendFixture f;
        StorageService::setToken(QStringLiteral("Bearer t"));
        // A second server on the same machine differs from the service by its port, which is
        // enough to make it a foreign origin.
        LoopbackServer other;
        LoopbackServer &serving = foreign ? other : f.server;
        serving.on("GET", "/files/backup.xlsx", Answer::bytes(kSheet, "application/octet-stream"));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("backup.xlsx"));
        // The service's file is asked for by a bare path that the client resolves; the foreign one
        // needs its full address.
        const QString address = foreign ? other.url(QStringLiteral("/files/backup.xlsx")).toString()
                                        : QStringLiteral("/files/backup.xlsx");
        QCOMPARE(await(f.client->downloadToFile(address, target)), qint64(kSheet.size()));
        QCOMPARE(contentOf(target), kSheet);
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
        QCOMPARE(serving.last().header("authorization"), foreign ? QByteArray() : QByteArray("Bearer t"));
    }

    // A cut body or a refused one leaves no file at all.
    void failuresLeaveNothing_data()
    {
        QTest::addColumn<Answer>("answer");
        // 100 of the 4096 bytes arrive before the connection ends, so a partial body has been
        // received when the download fails.
        QTest::newRow("cut") << Answer::bytes(kSheet, "application/octet-stream").cutAfterBodyBytes(100);
        QTest::newRow("not found") << Answer::status(404);
    }
    void failuresLeaveNothing()
    {
        QFETCH(Answer, answer);
        BackendFixture f;
        f.server.on("GET", "/files/backup.xlsx", answer);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("backup.xlsx"));
        // Without this flag a download that returned normally would skip the catch and go
        // unnoticed.
        bool threw = false;
        try {
            await(f.client->downloadToFile(QStringLiteral("/files/backup.xlsx"), target));
        } catch (const TransportError &) {
            threw = true;
        }
        QVERIFY(threw);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }
};

MEWSTEAD_TEST(TestDownloadToFile)
#include "test_download_to_file.moc"
