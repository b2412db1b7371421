// A request's round trip from the program's client (ApiClient over QNetworkAccessManager) to the
// tests' loopback service, on a kept-alive connection, at answer sizes from a few bytes to 600 KB
// (18 KB is the article workbench's 20-section project): a GET, and a PUT whose body is as big as
// the answer. Nothing but the two sockets and the event loop costs here, so a figure well above a
// millisecond is the sockets waiting on each other (a segment held back until an acknowledgement).
//
//   build/bench/bench_loopback [rounds]
//   build/bench/bench_loopback <rounds> <base URL> <token> <path>...   (GETs against a running
//       stand-in: scripts/standin.sh, signed in with the token its sign-in gave)

#include "bench/bench_timing.h"
#include "shared/core/net/api_client.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>
#include <cstdlib>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::await;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    if (argc > 4) {
        ApiClient client(ApiClient::Settings{QUrl(QString::fromLocal8Bit(argv[2]))});
        const QByteArray bearer = "Bearer " + QByteArray(argv[3]);
        for (int i = 4; i < argc; ++i) {
            ApiRequest request;
            request.method = "GET";
            request.path = QString::fromLocal8Bit(argv[i]);
            request.headers.set("Authorization", bearer);
            const qsizetype size = await(client.send(request)).raw.size();
            const double get = bench::medianMs(rounds, [&] { (void)await(client.send(request)); });
            std::printf("%7lld bytes: a GET %7.2f ms  %s\n", qlonglong(size), get, argv[i]);
        }
        return 0;
    }
    LoopbackServer server;
    ApiClient client(ApiClient::Settings{QUrl(server.baseUrl())});
    for (const int size : {100, 1'000, 18'000, 60'000, 200'000, 600'000}) {
        const QString path = QStringLiteral("/api/size/%1").arg(size);
        const QJsonObject payload{{QStringLiteral("text"), QString(size, u'x')}};
        server.on("GET", path, Answer::json(payload));
        server.on("PUT", path, Answer::json(QJsonObject{{QStringLiteral("ok"), true}}));
        (void)await(client.get(path)); // the connection is open and warm before the timing
        const double get = bench::medianMs(rounds, [&] { (void)await(client.get(path)); });
        const double put = bench::medianMs(rounds, [&] { (void)await(client.put(path, QJsonValue(payload))); });
        std::printf("%7d bytes: a GET %7.2f ms, a PUT of as many bytes %7.2f ms\n", size, get, put);
    }
    std::printf("connections accepted: %d\n", server.acceptedConnections());
    return 0;
}
