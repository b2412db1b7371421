// The local stand-in for the maker's service: the test harness's loopback
// server with one seeded world (standin_world.cpp) behind every route, so that
// the program can run on one machine. Each area of the service adds its
// routes in its own standin_<area>.cpp.
//
// With --data the world is kept in that folder (world.json, uploads/) across
// runs; --fresh starts it again from the seed.

#include "tools/standin/standin_routes.h"
#include "tests/support/net/loopback_server.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Pictures are painted with text: that takes a GUI application, and no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in service for mewstead"));
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                      QStringLiteral("18480")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Folder for the world and the uploads it keeps."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("fresh"), QStringLiteral("Start again from the seeded world.")});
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
    state.base = server.baseUrl();
    state.printUnserved = true;
    if (!state.dataDir.isEmpty() && parser.isSet(QStringLiteral("fresh"))) {
        QFile::remove(standin::worldFile(state));
        QDir(QDir(state.dataDir).absoluteFilePath(QStringLiteral("uploads"))).removeRecursively();
    }
    const bool kept = standin::loadWorld(state);
    standin::installRoutes(server, state);
    if (!kept)
        standin::saveWorld(state);
    std::printf("stand-in service on %s (%s)\n", qPrintable(server.baseUrl()),
                state.dataDir.isEmpty() ? "in memory"
                : kept                  ? "the kept world"
                                        : "a fresh world");
    std::fflush(stdout);
    return app.exec();
}
