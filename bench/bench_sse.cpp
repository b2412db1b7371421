// Event-stream reading: 50,000 small events and one event of 5 and of 50 MiB, fed
// in 16 KiB chunks as the network delivers them; one delta of 50 MiB through the
// parser and the assistant's read of its piece; then the same small events end to
// end through the assistant client against loopback. Prints time and the process's
// peak resident memory (VmHWM) after each part, and for the parser's and the
// reader's parts the peak above the memory resident when it began (the peak is
// reset first), as a multiple of the event (and of the piece, UTF-16). The parser
// should stay linear in the bytes and hold one event once, as its text; the reader
// that text and the piece it keeps.
//
//   build/bench/bench_sse

#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/backend/backend.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptors.h"
#include "shared/core/net/sse_parser.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "tests/support/await.h"
#include "tests/support/process_memory.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>

using namespace mewstead::test;

namespace {
QByteArray smallEvents(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += "event: content_delta\ndata: {\"t\":\"喵" + QByteArray::number(i) + "\"}\n\n";
    return body;
}

// Resets the peak to what is resident now (Linux), so that a part's own peak shows.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Feeds `body` to a parser in 16 KiB chunks, as the network delivers it, then its end; each
// event read goes to `take` as soon as its chunk is in.
template <typename Take>
void feedInChunks(const QByteArray &body, Take take)
{
    SseParser parser;
    QList<SseEvent> out;
    for (qsizetype at = 0; at < body.size(); at += 16384) {
        parser.feed(QByteArrayView(body.constData() + at, std::min<qsizetype>(16384, body.size() - at)), out);
        for (const SseEvent &e : out)
            take(e);
        out.clear();
    }
    parser.finish(out);
    for (const SseEvent &e : out)
        take(e);
}

void parse(const char *what, const QByteArray &body, int expected, qint64 eventBytes = 0)
{
    resetPeak();
    const long before = peakKib();
    QElapsedTimer t;
    t.start();
    int events = 0;
    feedInChunks(body, [&events](const SseEvent &) { ++events; });
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%-30s %8.1f ms  %7.1f MB/s  events %d/%d  peak %lld KiB (+%lld", what, ms,
                body.size() / 1e6 / (ms / 1000.0), events, expected, peakKib(), peakKib() - before);
    if (eventBytes > 0)
        std::printf(", %.2fx the event", (peakKib() - before) * 1024.0 / eventBytes);
    std::printf(")\n");
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    std::printf("start: peak %lld KiB\n", peakKib());

    {
        const QByteArray body = smallEvents(50'000);
        std::printf("small events: %.1f MB of stream\n", body.size() / 1e6);
        parse("parser, 50,000 small events", body, 50'000);
    }
    for (const qint64 mib : {5, 50}) {
        QByteArray body;
        body.reserve(mib * 1024 * 1024 + 64);
        body += "event: content_delta\ndata: {\"t\":\"";
        body += QByteArray(mib * 1024 * 1024, 'a');
        body += "\"}\n\n";
        const QByteArray what = "parser, one " + QByteArray::number(mib) + " MiB event";
        parse(what.constData(), body, 1, body.size());
    }

    {
        // The reader's path: the delta's piece read as the assistant's chat reads it and kept as
        // the reply shows it. Its own size (UTF-16) is the floor; the event's text once is the rest.
        QByteArray body;
        const qint64 n = 50ll * 1024 * 1024;
        body.reserve(n + 64);
        body += "event: content_delta\ndata: {\"delta\":\"";
        body += QByteArray(n, 'a');
        body += "\"}\n\n";
        resetPeak();
        const long before = peakKib();
        QElapsedTimer t;
        t.start();
        QString shown;
        feedInChunks(body, [&shown](const SseEvent &e) { shown += agentDeltaPiece(e); });
        const double ms = t.nsecsElapsed() / 1e6;
        const double above = (peakKib() - before) * 1024.0;
        std::printf("%-30s %8.1f ms  %7.1f MB/s  chars %lld  peak %lld KiB (+%lld, %.2fx the event, %.2fx the piece)\n",
                    "reader, one 50 MiB delta", ms, body.size() / 1e6 / (ms / 1000.0), (long long)shown.size(),
                    peakKib(), peakKib() - before, above / body.size(), above / (shown.size() * 2.0));
    }
    {
        TempHome home;
        LoopbackServer server;
        qputenv("MEWSTEAD_API_BASE", server.baseUrl().toUtf8());
        StoragePaths::resetForTests();
        StorageService::resetForTests();
        await(StoragePaths::open());
        std::unique_ptr<ApiClient> client(ApiClientFactory::createClient());
        AgentApiService agent(client.get());
        auto sse = std::make_shared<BodyStream>();
        server.on("POST", "/api/agent/chat", Answer::streamed(sse));
        const QByteArray body = smallEvents(50'000);
        resetPeak();
        const long before = peakKib();
        QElapsedTimer t;
        t.start();
        AgentChatRequest req;
        req.sessionId = QStringLiteral("s");
        req.message = QStringLiteral("m");
        auto stream = await(agent.chat(req));
        for (qsizetype at = 0; at < body.size(); at += 16384)
            sse->write(body.mid(at, 16384));
        sse->end();
        int events = 0;
        while (await(stream->next(), 60000))
            ++events;
        const double ms = t.nsecsElapsed() / 1e6;
        std::printf("%-30s %8.1f ms  events %d  peak %lld KiB (+%lld)\n", "loopback, 50,000 small events", ms,
                    events, peakKib(), peakKib() - before);
        stream.reset();
        StoragePaths::resetForTests();
        StorageService::resetForTests();
    }
    return 0;
}
