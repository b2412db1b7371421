// 50 skeleton rows on screen driven by the shared motion clock: CPU time per
// second of wall time while a retainer keeps the clock running, and the timer
// events and repaints delivered while nothing retains it (expected: zero).
//
//   build/bench/bench_skeletons [seconds]

#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

namespace {
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class EventCounter : public QObject {
public:
    int timers = 0;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Timer)
            ++timers;
        else if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    AT::applyMode(QStringLiteral("dark"));

    QWidget window;
    window.resize(480, 50 * 60 + 20);
    auto *lay = new QVBoxLayout(&window);
    lay->setSpacing(0);
    for (int i = 0; i < 50; ++i)
        lay->addWidget(skeletonRow());
    window.show();
    runFor(200);

    EventCounter counter;
    app.installEventFilter(&counter);

    MotionClock::I().retain();
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double cpu = cpuSeconds() - cpu0;
    const double wallS = wall.elapsed() / 1000.0;
    const int animPaints = counter.paints;
    MotionClock::I().release();

    runFor(100); // let the last frame land
    // The measuring loop's own single-shot timer is one timer event; count it out.
    counter.timers = 0;
    counter.paints = 0;
    const double idle0 = cpuSeconds();
    runFor(seconds * 1000);
    const double idleCpu = cpuSeconds() - idle0;
    const int idleTimers = counter.timers - 1;

    std::printf("animating: %.2f ms CPU per second over %.1f s, %.0f paints/s (50 skeleton rows, one clock)\n",
                1000.0 * cpu / wallS, wallS, animPaints / wallS);
    std::printf("idle (clock not retained): %d timer wake-ups, %d paints, %.2f ms CPU per second\n",
                std::max(0, idleTimers), counter.paints, 1000.0 * idleCpu / seconds);
    return idleTimers > 0 || counter.paints > 0 ? 1 : 0;
}
