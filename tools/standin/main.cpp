// The local stand-in for the maker's service: the test harness's loopback
// server with seeded sample data and in-memory state, so that the program can
// run on one machine. Each area of the service adds its routes in
// its own standin_<area>.cpp.

#include "tools/standin/standin_routes.h"
#include "tests/support/loopback_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in service for mewstead"));
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                      QStringLiteral("18480")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Folder for files the stand-in keeps."),
                      QStringLiteral("dir")});
    parser.addHelpOption();
    parser.process(app);

    bool ok = false;
    const quint16 port = quint16(parser.value(QStringLiteral("port")).toUShort(&ok));
    if (!ok) {
        std::fprintf(stderr, "invalid port\n");
        return 2;
    }
    mewstead::test::LoopbackServer server(nullptr, port);
    if (!server.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    server.setRecording(false);
    standin::State state = standin::seed();
    state.dataDir = parser.value(QStringLiteral("data"));
    standin::installRoutes(server, state);
    std::printf("stand-in service on %s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
