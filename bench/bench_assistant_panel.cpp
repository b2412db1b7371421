// The assistant panel and the companion:
//  1. a reply of 20 K and of 200 K characters with tables and code arriving in
//     pieces of ten (one a millisecond) into a reply view: CPU per piece and the
//     longest single re-render, against rendering the whole text once;
//  2. one frame of the mascot rig at 96 and 140 px, device ratio 1 and 2;
//  3. idle CPU with the companion shown over a stage, as a share of one core,
//     against the same window without it.
//
//   4. a session opened with a finished reply of 20 K and of 200 K characters:
//      the window thread's longest busy stretch (bench::runUntil), the time to
//      its first screen painted and to the whole reply in place, and whether
//      the view landed at the end.
//
//   5. a session opened with ten finished replies of 2 K and of 20 K characters
//      each: the longest busy stretch until all of them are whole, and whether
//      every reply then stands as tall as its text with the thread at its end
//      (BENCH_GAPS=1 lists every stretch over 4 ms, with its CLOCK_MONOTONIC end
//      for `perf record -k CLOCK_MONOTONIC` and `perf report --time`).
//
//   6. a reply that calls a tool 2,000 and 10,000 times (a tool_use and a tool_result
//      each, in one answer on loopback) with the panel open: the window thread's
//      longest busy stretch until the turn has ended and the end is drawn, the whole
//      time, and the tool rows built as widgets (BENCH_GAPS=1 lists every stretch over
//      8 ms with the thread's length at its end).
//
//   build/bench/bench_assistant_panel [reply|open [20000|200000]] [many [count size]] [tools [count]]
//   (`reply` runs part 1 only, `open` part 4 only, at one size when one is given;
//   `many` part 5 only, `tools` part 6 only)

#include "bench/bench_timing.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/assistant/agent_markdown.h"
#include "desktop/features/assistant/agent_panel.h"
#include "desktop/features/assistant/turn_views.h"
#include "desktop/features/companion/rilo_companion.h"
#include "desktop/features/companion/rilo_rig.h"
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <time.h>

using namespace mewstead::test;

namespace {
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The window thread's own CPU time: under load a busy stretch also holds the time the thread waited
// for a core.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

QString longReply(qsizetype size)
{
    QString out;
    int n = 0;
    while (out.size() < size) {
        out += QStringLiteral("## 第 %1 节\n\n这一窝的体重都在正常范围,**豆豆**偏轻,记得加餐。\n\n").arg(++n);
        out += QStringLiteral("| 猫 | 体重 | 备注 |\n|---|---|---|\n| 豆豆 | 3.2 kg | 偏轻 |\n| 年糕 | 3.8 kg | 正常 |\n\n");
        out += QStringLiteral("```\nweight(kg) = grams / 1000\n```\n\n- 驱虫 `每月`\n- 疫苗 `每年`\n\n");
    }
    return out;
}

// Runs the event loop for `ms` without spinning.
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows `scroll` as the panel shows a reply: a scroll area of the panel's size that follows the end
// (a window of its own would grow to the reply's height and paint all of it at every change).
void showAsThePanel(QScrollArea &scroll)
{
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setWidgetResizable(true);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(scroll.verticalScrollBar(), &QScrollBar::rangeChanged, &scroll,
                     [&scroll](int, int max) { scroll.verticalScrollBar()->setValue(max); });
    scroll.resize(388, 600);
    scroll.show();
}

// The panel has drawn a reply before (its fonts are loaded): the first reply a process draws
// pays about 40 ms more, once.
void drawOneReplyFirst(QScrollArea &scroll)
{
    {
        AgentMarkdown warm(&scroll);
        warm.setMarkdownText(longReply(300));
        warm.show();
        warm.grab();
    }
    pump(50);
}

void streamedReply(qsizetype size)
{
    const QString text = longReply(size);
    const int kPieces = int(size / 10);
    const qsizetype step = (text.size() + kPieces - 1) / kPieces;

    auto turn = std::make_shared<AgentTextTurn>();
    QElapsedTimer render;
    qint64 longest = 0;
    int renders = 0;
    QObject::connect(turn.get(), &ThreadItem::changed, [&] { render.start(); });
    QScrollArea scroll;
    auto *view = new AgentTextView(turn);
    scroll.setWidget(view);
    showAsThePanel(scroll);
    QObject::connect(turn.get(), &ThreadItem::changed, [&] {
        longest = std::max(longest, render.nsecsElapsed());
        ++renders;
    });
    turn->appendText(QStringLiteral("开"));
    pump(20);
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    for (qsizetype at = 0; at < text.size(); at += step) {
        turn->appendText(text.mid(at, step));
        pump(1);
    }
    turn->setStreaming(false);
    pump(20);
    const double cpu = cpuMs() - cpu0;

    const double once = bench::medianMs(5, [&] {
        AgentMarkdown md;
        md.resize(388, 600);
        md.setMarkdownText(text);
        md.finishRendering();
        (void)md.heightForWidth(388);
    });
    std::printf("reply of %lld chars in %d pieces: %.1f ms wall, %.3f ms CPU per piece, %d renders, "
                "longest render %.2f ms; whole text once %.2f ms (longest/once %.2f)\n",
                qint64(text.size()), kPieces, double(wall.elapsed()), cpu / kPieces, renders, longest / 1e6, once,
                longest / 1e6 / once);
    const std::string at = "reply_" + std::to_string(qint64(size));
    bench::figure((at + "_cpu_per_piece").c_str(), cpu / kPieces, "ms");
    bench::figure((at + "_longest_render").c_str(), longest / 1e6, "ms");
}

// A session opened with a finished reply: the view made and shown in a turn of the event loop, in
// a scroll area of the panel's size that follows the end, as the panel shows a session it opens.
void openedReply(qsizetype size)
{
    const QString text = longReply(size);
    auto turn = std::make_shared<AgentTextTurn>();
    turn->appendText(text);
    turn->setStreaming(false);
    QScrollArea scroll;
    showAsThePanel(scroll);
    drawOneReplyFirst(scroll);

    // The order of the document's last change and the view's last paint: done once the whole reply
    // is in and a paint has followed its last change.
    struct PaintSeen : QObject {
        int seq = 0, paintedAt = -1, changedAt = -1;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                paintedAt = ++seq;
            return false;
        }
    } seen;
    AgentTextView *view = nullptr;
    QElapsedTimer clock;
    double firstScreen = -1;
    clock.start();
    QTimer::singleShot(0, &scroll, [&] {
        clock.restart();
        view = new AgentTextView(turn);
        AgentMarkdown *md = view->markdown();
        md->viewport()->installEventFilter(&seen);
        QObject::connect(md->document(), &QTextDocument::contentsChanged, &seen,
                         [&] { seen.changedAt = ++seen.seq; });
        scroll.setWidget(view);
    });
    // Where the longest stretch fell (from the ticks' own gaps): at the start or among the later turns.
    QElapsedTimer beat;
    beat.start();
    qint64 worstGap = 0;
    double worstAt = 0;
    qint64 cpuAtBeat = threadCpuNs();
    qint64 worstGapCpu = 0, worstCpu = 0;
    const bench::Stretch s = bench::runUntil([&] {
        const qint64 cpu = threadCpuNs() - cpuAtBeat;
        worstCpu = std::max(worstCpu, cpu);
        if (beat.nsecsElapsed() > worstGap) {
            worstGap = beat.nsecsElapsed();
            worstAt = clock.nsecsElapsed() / 1e6;
            worstGapCpu = cpu;
        }
        beat.restart();
        cpuAtBeat = threadCpuNs();
        if (!view)
            return false;
        if (seen.paintedAt > 0 && firstScreen < 0)
            firstScreen = clock.nsecsElapsed() / 1e6;
        return !view->markdown()->rendering() && seen.paintedAt > seen.changedAt;
    });
    const double whole = clock.nsecsElapsed() / 1e6;
    QScrollBar *bar = scroll.verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    std::printf("session opened with a reply of %lld chars: longest busy stretch %.2f ms (ending %.0f ms in, %.2f ms of "
                "it on a core; the most CPU in a stretch %.2f ms), first screen %.1f ms, whole reply in %.1f ms, %s\n",
                qint64(text.size()), s.worstMs, worstAt, worstGapCpu / 1e6, worstCpu / 1e6, firstScreen, whole,
                atEnd ? "at the end" : "NOT at the end");
    view->markdown()->viewport()->removeEventFilter(&seen);
}

// A session opened with `count` finished replies of `size` characters each, one under the other in
// the scroll area: the longest busy stretch until every reply is whole.
void manyReplies(int count, qsizetype size)
{
    QScrollArea scroll;
    showAsThePanel(scroll);
    drawOneReplyFirst(scroll);
    std::vector<std::shared_ptr<AgentTextTurn>> turns;
    for (int i = 0; i < count; ++i) {
        auto turn = std::make_shared<AgentTextTurn>();
        turn->appendText(longReply(size));
        turn->setStreaming(false);
        turns.push_back(turn);
    }
    QList<AgentTextView *> views;
    QTimer::singleShot(0, &scroll, [&] {
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        for (const auto &turn : turns) {
            views << new AgentTextView(turn);
            rows->addWidget(views.last());
        }
        scroll.setWidget(list);
    });
    // Where the longest stretch fell (from the ticks' own gaps), and the stretches over 12 ms.
    QElapsedTimer clock, beat;
    clock.start();
    beat.start();
    qint64 worstGap = 0;
    double worstAt = 0;
    qint64 cpuAtBeat = threadCpuNs();
    qint64 worstGapCpu = 0, worstCpu = 0;
    int over = 0;
    const bool listGaps = qEnvironmentVariableIsSet("BENCH_GAPS");
    const bench::Stretch s = bench::runUntil([&] {
        if (beat.nsecsElapsed() > 12'000'000)
            ++over;
        if (listGaps && beat.nsecsElapsed() > 4'000'000) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("  stretch %.2f ms ending %.1f ms in (monotonic %.6f s)\n", beat.nsecsElapsed() / 1e6,
                        clock.nsecsElapsed() / 1e6, double(now.tv_sec) + now.tv_nsec / 1e9);
        }
        const qint64 cpu = threadCpuNs() - cpuAtBeat;
        worstCpu = std::max(worstCpu, cpu);
        if (beat.nsecsElapsed() > worstGap) {
            worstGap = beat.nsecsElapsed();
            worstAt = clock.nsecsElapsed() / 1e6;
            worstGapCpu = cpu;
        }
        beat.restart();
        cpuAtBeat = threadCpuNs();
        return !views.isEmpty() &&
               std::none_of(views.begin(), views.end(), [](AgentTextView *v) { return v->markdown()->rendering(); });
    });
    std::printf("session opened with %d replies of %lld chars: longest busy stretch %.2f ms (ending %.0f ms in, %.2f ms "
                "of it on a core), %d over 12 ms, all whole in %.1f ms; the most CPU in a stretch %.2f ms\n",
                count, qint64(size), s.worstMs, worstAt, worstGapCpu / 1e6, over, s.totalMs, worstCpu / 1e6);
    // Settled: every reply as tall as its text at its width, the thread at its end.
    pump(300);
    const qsizetype fit = std::count_if(views.begin(), views.end(), [](AgentTextView *v) {
        return v->markdown()->height() == v->markdown()->heightForWidth(v->markdown()->width());
    });
    const QScrollBar *bar = scroll.verticalScrollBar();
    std::printf("  settled: %lld of %d replies as tall as their text, %s\n", qint64(fit), count,
                bar->value() == bar->maximum() ? "at the end" : "NOT at the end");
}

void rigFrames()
{
    for (const qreal size : {96.0, 140.0}) {
        for (const qreal ratio : {1.0, 2.0}) {
            RiloRig rig({.size = size, .onTap = [] {}});
            rig.show();
            QImage image((QSizeF(rig.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            const double ns = bench::medianNs(200, [&] {
                image.fill(Qt::transparent);
                QPainter p(&image);
                rig.render(&p);
            });
            std::printf("rig frame at %3.0f px, ratio %.0f: %.3f ms\n", size, ratio, ns / 1e6);
        }
    }
}

void idleCompanion()
{
    BackendFixture f;
    WorkbenchController c;
    auto measure = [&](bool withCompanion) {
        QWidget stage;
        stage.resize(1000, 700);
        stage.show();
        RiloCompanion *companion = nullptr;
        if (withCompanion) {
            companion = new RiloCompanion(c, &stage);
            companion->setGeometry(stage.rect());
            companion->show();
        }
        pump(300);
        const double cpu0 = cpuMs();
        QElapsedTimer wall;
        wall.start();
        pump(3000);
        const double share = (cpuMs() - cpu0) / double(wall.elapsed());
        delete companion;
        return share;
    };
    const double without = measure(false);
    const double with = measure(true);
    std::printf("idle CPU over 3 s: %.1f %% of a core with the companion, %.1f %% without\n", with * 100,
                without * 100);
}
} // namespace

void manyToolCalls(int count)
{
    ChatFixture s;
    QByteArray body = sse({{"content_delta", {{"text", "好的"}}}});
    for (int i = 0; i < count; ++i)
        body += sse({{"tool_use", {{"id", QStringLiteral("t%1").arg(i)}, {"name", "get_overview_stats"}}},
                     {"tool_result", {{"tool_use_id", QStringLiteral("t%1").arg(i)}, {"content", "{}"}}}});
    s.answer(body);
    QWidget window;
    window.resize(AgentPanel::kWidth, 640);
    auto *panel = new AgentPanel(s.c, &window);
    panel->setGeometry(0, 0, AgentPanel::kWidth, 640);
    window.show();
    pump(100);
    QScrollBar *bar = panel->threadArea()->verticalScrollBar();
    bool sent = false;
    QTimer::singleShot(0, panel, [&] {
        panel->send(QStringLiteral("查一下"));
        sent = true;
    });
    QElapsedTimer beat;
    beat.start();
    // The window thread's own CPU time in each stretch: under load a stretch also holds the wait for a core.
    qint64 cpuAt = threadCpuNs();
    qint64 longestWall = 0, cpuOfLongest = 0, mostCpu = 0;
    const bool listGaps = qEnvironmentVariableIsSet("BENCH_GAPS");
    const bench::Stretch st = bench::runUntil(
        [&] {
            const qint64 wall = beat.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            mostCpu = std::max(mostCpu, cpu - cpuAt);
            if (wall > longestWall) {
                longestWall = wall;
                cpuOfLongest = cpu - cpuAt;
            }
            cpuAt = cpu;
            if (listGaps && wall > 8'000'000)
                std::printf("  stretch %.1f ms, %lld turns in the thread\n", wall / 1e6,
                            qlonglong(s.c.thread().size()));
            beat.restart();
            return sent && !s.c.replying() && bar->maximum() > 0 && bar->value() == bar->maximum();
        },
        600'000);
    pump(50);
    const qsizetype views = panel->findChildren<ToolTurnView *>().size();
    std::printf("tools, %5d calls with the panel open: longest busy stretch %.1f ms (%.1f ms of it on a core; the "
                "most CPU in a stretch %.1f ms), all in %.0f ms, %lld tool rows built, thread rows %lld\n",
                count, st.worstMs, cpuOfLongest / 1e6, mostCpu / 1e6, st.totalMs, qlonglong(views),
                qlonglong(panel->rows().size()));
    bench::figure(("tools_" + std::to_string(count) + "_longest_stretch").c_str(), st.worstMs, "ms");
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && args.at(1) == QLatin1String("reply")) {
        if (args.size() > 2) {
            streamedReply(args.at(2).toLongLong());
        } else {
            streamedReply(20'000);
            streamedReply(200'000);
        }
        return 0;
    }
    if (args.size() > 1 && args.at(1) == QLatin1String("many")) {
        if (args.size() > 3) {
            manyReplies(args.at(2).toInt(), args.at(3).toLongLong());
        } else {
            manyReplies(10, 2'000);
            manyReplies(10, 20'000);
        }
        return 0;
    }
    if (args.size() > 1 && args.at(1) == QLatin1String("tools")) {
        if (args.size() > 2) {
            manyToolCalls(args.at(2).toInt());
        } else {
            manyToolCalls(2'000);
            manyToolCalls(10'000);
        }
        return 0;
    }
    if (args.size() > 1 && args.at(1) == QLatin1String("open")) {
        if (args.size() > 2) {
            openedReply(args.at(2).toLongLong());
        } else {
            openedReply(20'000);
            openedReply(200'000);
        }
        return 0;
    }
    streamedReply(20'000);
    streamedReply(200'000);
    rigFrames();
    idleCompanion();
    openedReply(20'000);
    openedReply(200'000);
    manyReplies(10, 2'000);
    manyReplies(10, 20'000);
    manyToolCalls(2'000);
    manyToolCalls(10'000);
    return 0;
}
