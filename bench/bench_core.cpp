// Core-service costs: container and preference writes, and the facade's list
// decoding. Prints UI-thread time per operation and the number of file writes.
//
//   build/bench/bench_core

#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QJsonArray>
#include <cstdio>

using namespace mewstead::test;

namespace {
// `nanos` is the total for all `n` calls: 2,000,000 ns over 1,000 calls prints as 2.00 us/op. `n`
// must not be 0.
void report(const char *what, qint64 nanos, int n, int fileWrites)
{
    std::printf("%-34s %9.2f us/op   file writes: %d for %d calls\n", what, double(nanos) / 1000.0 / n,
                fileWrites, n);
}
} // namespace

// Runs three parts in order: a container of its own, a preference write through the default
// container, and a list fetched from a loopback server. The temporary home is made first and
// outlives them all. A list of the wrong length ends the run with 1.
int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TempHome home;
    constexpr int kWrites = 1000;

    {
        KvBox box(QStringLiteral("bench"), home.documents());
        box.load();
        // The container already holds 200 entries when the measuring starts. They are flushed
        // before `before` is read, so their writes stay out of the difference.
        for (int i = 0; i < 200; ++i)
            box.put(QStringLiteral("filler_%1").arg(i), QStringLiteral("value %1").arg(i));
        box.flush();
        const int before = box.fileWrites();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kWrites; ++i)
            box.put(QStringLiteral("counter"), i);
        // The time is read before the events are handled, so work the puts left to the event loop
        // is not in it; the file writes are counted afterwards, so that work's writes are.
        const qint64 ns = t.nsecsElapsed();
        QCoreApplication::processEvents();
        report("container put (coalesced)", ns, kWrites, box.fileWrites() - before);
        t.restart();
        // The values run from -1 to -100, so each put differs from the one before it and from the
        // 999 the first loop left. The write count reported for this part is the number of flushes
        // asked for, not a reading of fileWrites().
        for (int i = 0; i < kWrites / 10; ++i) {
            box.put(QStringLiteral("counter"), -i - 1);
            box.flush();
        }
        report("container put + flush (baseline)", t.nsecsElapsed(), kWrites / 10, kWrites / 10);
    }

    // Both are reset before open(), and the default container is asked for only once open() has
    // been awaited.
    StoragePaths::resetForTests();
    StorageService::resetForTests();
    await(StoragePaths::open());
    Prefs::markReady();
    {
        KvBox *box = StoragePaths::defaultBox();
        const int before = box->fileWrites();
        QElapsedTimer t;
        t.start();
        // The two orders alternate, so no call repeats the value set just before it.
        for (int i = 0; i < kWrites; ++i)
            Prefs::setHomeSlots(i % 2 ? QStringLiteral("fin,ring,weight,panel") : QStringLiteral("ring,fin,weight,panel"));
        const qint64 ns = t.nsecsElapsed();
        QCoreApplication::processEvents();
        report("preference write", ns, kWrites, box->fileWrites() - before);
    }

    {
        LoopbackServer server;
        QJsonArray records;
        for (int i = 0; i < 1000; ++i)
            records.append(QJsonObject{{"id", i}, {"name", QStringLiteral("猫咪 %1").arg(i)}, {"sex", 1 + i % 2},
                                       {"birthday", 1704038400000LL}, {"photos", "[\"https://x/a.jpg\"]"}});
        server.setRecording(false);
        server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", records}, {"total", 1000}}));
        // The server's address is handed on only through this variable, so it is set before the
        // client is made and the first request goes out.
        qputenv("MEWSTEAD_API_BASE", server.baseUrl().toUtf8());
        ApiClient *client = ApiClientFactory::createClient();
        Backend::adoptClient(client);
        await(Backend::list(QStringLiteral("/api/admin/cats"))); // warm the connection
        constexpr int kRounds = 20;
        qint64 decodeNs = 0;
        for (int r = 0; r < kRounds; ++r) {
            QElapsedTimer t;
            t.start();
            const auto list = await(Backend::list(QStringLiteral("/api/admin/cats")));
            // Despite the variable's name this is the whole round trip: request, answer and
            // decoding. The length is checked after the time is taken.
            decodeNs += t.nsecsElapsed();
            if (list.size() != 1000)
                return 1;
        }
        std::printf("%-34s %9.2f us/record (round trip incl. loopback, %d rounds)\n", "Backend::list 1,000 records",
                    double(decodeNs) / 1000.0 / (kRounds * 1000), kRounds);
        // The same records as a body of their own, serialised before the timer starts, so the loop
        // below times decoding with no network in it.
        const QByteArray raw = QJsonDocument(QJsonObject{{"list", records}}).toJson(QJsonDocument::Compact);
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < kRounds; ++r)
            (void)ApiClient::decodeBody(raw);
        std::printf("%-34s %9.2f us/record (JSON decode alone)\n", "decode 1,000 records",
                    double(t.nsecsElapsed()) / 1000.0 / (kRounds * 1000));
        // Backend lets go of the adopted client before the client is deleted.
        Backend::resetForTests();
        delete client;
    }
    StoragePaths::resetForTests();
    return 0;
}
