// The program as it starts, and the stage as it switches.
//
// 1. Start-up: from process start to the first painted frame of the login
//    screen, against a bare Qt Widgets window that paints once, both as child
//    programs of this one: `bench_frame_bare` links QtWidgets alone, the probe
//    `bench_frame_probe` is the program's start linked as the program is. The
//    resident memory of each once it has shown, and the probe's after it has
//    signed in against the stand-in service (started here). The same figures
//    for `bench_frame_probe_linked`, the probe linked with Qt WebEngine as the
//    program was before the browser became a module of its own.
// 2. Switching back to a kept view with five views kept: time per switch,
//    with the entrance animation on (it grabs the entering view) and off.
//
//   build/bench/bench_frame [runs] [switches]

#include "bench/frame/child_runs.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QProcessEnvironment childEnvironment(const QString &home, const QString &standIn)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    for (const char *xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.remove(QString::fromLatin1(xdg));
    env.remove(QStringLiteral("MEWSTEAD_TEST_MODE"));
    env.insert(QStringLiteral("MEWSTEAD_API_BASE"), standIn);
    env.insert(QStringLiteral("MEWSTEAD_WEB_HOST"), standIn);
    env.insert(QStringLiteral("MEWSTEAD_CDN_HOST"), standIn);
    env.insert(QStringLiteral("MEWSTEAD_OSS_HOST"), standIn + QStringLiteral("/oss"));
    env.insert(QStringLiteral("MEWSTEAD_UPDATE_MANIFEST"), standIn + QStringLiteral("/static/desktop/manifest.json"));
    return env;
}

struct StartFigures {
    double startMs = 0;
    double loginMib = 0;
    double signedInMib = 0;
};

// Median start time and memory of one probe over `runs` runs, each in a fresh home.
StartFigures measureProbe(const QString &probe, int runs, const QString &standIn)
{
    std::vector<double> start, login, signedIn;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        const auto shown = bench::runChild(probe, {}, childEnvironment(home.path(), standIn));
        start.push_back(shown.value("login").ms);
        login.push_back(shown.value("login").value / 1024.0);
        QTemporaryDir home2;
        const auto in = bench::runChild(probe, {QStringLiteral("--sign-in")}, childEnvironment(home2.path(), standIn));
        signedIn.push_back(in.value("workbench").value / 1024.0);
    }
    return {bench::median(start), bench::median(login), bench::median(signedIn)};
}

void benchStartup(int runs)
{
    bench::StandInProcess standIn(QStringLiteral(BENCH_STANDIN));
    if (standIn.base.isEmpty()) {
        std::printf("start-up: the stand-in service did not start\n");
        return;
    }
    std::vector<double> bareMs, bareMib;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        const bench::ChildLine b =
            bench::runChild(QStringLiteral(BENCH_FRAME_BARE), {}, childEnvironment(home.path(), standIn.base)).value("painted");
        bareMs.push_back(b.ms);
        bareMib.push_back(b.value / 1024.0);
    }
    const double bt = bench::median(bareMs), bm = bench::median(bareMib);
    const StartFigures now = measureProbe(QStringLiteral(BENCH_FRAME_PROBE), runs, standIn.base);
    const StartFigures linked = measureProbe(QStringLiteral(BENCH_FRAME_PROBE_LINKED), runs, standIn.base);
    std::printf("start-up to first paint (median of %d): bare Qt Widgets window %.1f ms, login screen %.1f ms, "
                "ratio %.2f (goal <= 2)\n",
                runs, bt, now.startMs, bt > 0 ? now.startMs / bt : 0.0);
    std::printf("resident memory: bare window %.1f MiB, login screen %.1f MiB (%.2f x), after signing in %.1f MiB "
                "(goal <= 90)\n",
                bm, now.loginMib, bm > 0 ? now.loginMib / bm : 0.0, now.signedInMib);
    std::printf("  linked with Qt WebEngine (as before): login screen %.1f ms (ratio %.2f), %.1f MiB, "
                "after signing in %.1f MiB\n",
                linked.startMs, bt > 0 ? linked.startMs / bt : 0.0, linked.loginMib, linked.signedInMib);
}

// A stage frame shown with five views kept, the last one in front.
struct KeptFrame {
    const QStringList views{"cats", "goods", "finance", "orders", "calendar"};
    WorkbenchController c;
    StageFrame frame{c};

    KeptFrame()
    {
        frame.resize(1200, 800);
        frame.show();
        for (const QString &v : views)
            c.dispatch(ViewIntent{v, {}, ViewSource::rail});
        QCoreApplication::processEvents();
    }
};

void benchSwitch(int switches, bool motion)
{
    AT::setReduceMotion(!motion);
    KeptFrame kept;
    WorkbenchController &c = kept.c;
    StageFrame &frame = kept.frame;
    const QStringList &views = kept.views;
    QElapsedTimer t;
    qint64 inDispatch = 0;
    t.start();
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer d;
        d.start();
        c.dispatch(ViewIntent{views[i % 2 ? 1 : 3], {}, ViewSource::rail});
        inDispatch += d.nsecsElapsed();
        QCoreApplication::processEvents();
    }
    const double perSwitch = t.nsecsElapsed() / 1e6 / switches;
    std::printf("  (of which the switch itself: %.3f ms)\n", inDispatch / 1e6 / switches);
    std::printf("switch back to a kept view (5 kept, entrance %s): %.3f ms per switch, %lld kept\n",
                motion ? "on" : "off", perSwitch, static_cast<long long>(frame.stage()->order().size()));
    AT::setReduceMotion(false);
}

// The entrance's frames: the animation is stepped by hand through its 200 ms
// and every step is painted, so each frame's cost is measured alone. The first
// step draws the entering view into its picture and is shown apart.
void benchEntranceFrames(int entrances)
{
    AT::setReduceMotion(false);
    KeptFrame kept;
    WorkbenchController &c = kept.c;
    StageFrame &frame = kept.frame;
    const QStringList &views = kept.views;
    auto *anim = frame.transition()->findChild<QVariantAnimation *>();
    const int steps = 12;
    qint64 inFrames = 0, inFirst = 0, inSwitch = 0;
    int frames = 0, firsts = 0;
    for (int i = 0; i < entrances; ++i) {
        QElapsedTimer sw;
        sw.start();
        c.dispatch(ViewIntent{views[i % 2 ? 1 : 3], {}, ViewSource::rail});
        QCoreApplication::processEvents();
        if (!anim || anim->state() != QAbstractAnimation::Running)
            continue;
        anim->pause();
        for (int s = 1; s < steps; ++s) {
            QElapsedTimer f;
            f.start();
            anim->setCurrentTime(anim->duration() * s / steps);
            QCoreApplication::processEvents();
            if (s == 1) {
                inFirst += f.nsecsElapsed();
                inSwitch += sw.nsecsElapsed();
                ++firsts;
            } else {
                inFrames += f.nsecsElapsed();
                ++frames;
            }
        }
        anim->setCurrentTime(anim->duration());
        QCoreApplication::processEvents();
    }
    std::printf("entrance: first frame (draws the entering view) %.3f ms, from the switch through it %.3f ms; "
                "later frames %.3f ms each (%d entrances)\n",
                firsts ? inFirst / 1e6 / firsts : 0.0, firsts ? inSwitch / 1e6 / firsts : 0.0,
                frames ? inFrames / 1e6 / frames : 0.0, firsts);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int switches = argc > 2 ? std::max(2, atoi(argv[2])) : 200;
    benchStartup(runs);
    benchSwitch(switches, true);
    benchSwitch(switches, false);
    benchEntranceFrames(std::max(2, switches / 10));
    return 0;
}
