// One assistant reply of 5,000 streamed pieces of 5 characters, end to end:
// loopback service → event stream → the workbench controller's chat → the
// reply turn. The baseline is the same stream drained by the bare client in the
// same run; the chat should add little time and keep one copy of the text.
// Also counts the reply's change signals (coalesced to one per frame).
//
//   build/bench/bench_chat

#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <cstdio>

using namespace mewstead::test;

namespace {
constexpr int kPieces = 5000;

QByteArray body()
{
    QByteArray out;
    for (int i = 0; i < kPieces; ++i)
        out += "event: content_delta\ndata: {\"text\":\"喵" +
               QByteArray::number(i % 10000).rightJustified(4, '0') + "\"}\n\n";
    out += "event: turn_end\ndata: {\"sessionId\":7}\n\n";
    return out;
}

struct Run {
    double ms = 0;
    qint64 peakGrowthKib = 0;
    int signals = 0;
    qsizetype chars = 0;
};

Run baseline(BackendFixture &f, const QByteArray &stream)
{
    f.server.on("POST", "/api/agent/chat", Answer::bytes(stream, "text/event-stream"));
    const qint64 before = peakKib();
    QElapsedTimer t;
    t.start();
    AgentChatRequest req;
    req.message = QStringLiteral("讲个长故事");
    auto sse = await(Backend::agent()->chat(req));
    QString text;
    while (auto e = await(sse->next(), 60000))
        text += e->data().value(QStringLiteral("text")).toString();
    Run r;
    r.ms = t.nsecsElapsed() / 1e6;
    r.peakGrowthKib = peakKib() - before;
    r.chars = text.size();
    return r;
}

Run chat(BackendFixture &f, const QByteArray &stream)
{
    f.server.on("POST", "/api/agent/chat", Answer::bytes(stream, "text/event-stream"));
    f.server.on("POST", "/api/agent/session", Answer::json(QJsonObject{{"id", 7}}));
    WorkbenchController c;
    c.chat()->service = [] { return Backend::agent(); };
    Run r;
    QObject::connect(c.chat(), &AgentChat::itemAppended, [&](int row) {
        if (auto *reply = qobject_cast<AgentTextTurn *>(c.thread().at(row).get()))
            QObject::connect(reply, &ThreadItem::changed, [&r] { ++r.signals; });
    });
    const qint64 before = peakKib();
    QElapsedTimer t;
    t.start();
    await(c.send(QStringLiteral("讲个长故事")), 60000);
    r.ms = t.nsecsElapsed() / 1e6;
    r.peakGrowthKib = peakKib() - before;
    for (const ThreadItemPtr &item : c.thread())
        if (auto *reply = qobject_cast<AgentTextTurn *>(item.get()))
            r.chars = reply->text().size();
    return r;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    std::printf("start: peak %lld KiB\n", peakKib());
    const QByteArray stream = body();
    std::printf("stream: %d pieces, %.1f KB\n", kPieces, stream.size() / 1e3);

    BackendFixture f;
    // Warm both roads once (connections, first allocations), then measure.
    (void)baseline(f, stream);
    (void)chat(f, stream);
    const Run base = baseline(f, stream);
    const Run run = chat(f, stream);
    std::printf("%-28s %8.1f ms  peak +%lld KiB  chars %lld\n", "baseline (client only)", base.ms,
                base.peakGrowthKib, qint64(base.chars));
    std::printf("%-28s %8.1f ms  peak +%lld KiB  chars %lld  reply signals %d\n", "chat controller", run.ms,
                run.peakGrowthKib, qint64(run.chars), run.signals);
    std::printf("time ratio chat/baseline: %.2f\n", base.ms > 0 ? run.ms / base.ms : 0.0);
    std::printf("final peak %lld KiB\n", peakKib());
    return run.chars == kPieces * 5 ? 0 : 1;
}
