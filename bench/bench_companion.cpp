// The mascot at rest: a rig of the companion's size shown in a window, nobody touching it,
// for some seconds (default 5) and for ten times as long: the process's CPU time as a share
// of a core, and the rig's paints per second.
//
//   build/bench/bench_companion [seconds]

#include "desktop/features/companion/rilo_rig.h"
#include "desktop/theme/at.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void rest(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(0.5, QByteArray(argv[1]).toDouble()) : 5.0;

    QWidget window;
    window.resize(400, 400);
    auto *rig = new RiloRig({.size = 96, .onTap = [] {}}, &window);
    rig->move(150, 150);
    PaintCount count;
    rig->installEventFilter(&count);
    window.show();
    rest(1.0); // shown, laid out, the first paints done
    for (const double s : {seconds, seconds * 10}) {
        count.paints = 0;
        const std::clock_t start = std::clock();
        rest(s);
        const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
        std::printf("the mascot at rest, %.0f s: %.1f %% of a core, %.1f paints a second\n", s, 100 * cpu / s,
                    count.paints / s);
    }
    return 0;
}
