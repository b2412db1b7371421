// The program as it starts, and the stage as it switches.
//
// 1. Start-up: from process start to the first painted frame of the login
//    screen (core services, root view, auth gate), against a bare Qt window
//    that paints once, both measured in the same run as child processes of
//    this program; with the resident memory of each once it has shown.
// 2. Switching back to a kept view with five views kept: time per switch,
//    with the entrance animation on (it grabs the entering view) and off.
//
//   build/bench/bench_frame [runs] [switches]

#include "desktop/app/backend.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/root_view.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Reports once, after the first paint of the watched widget has been delivered.
class FirstPaint : public QObject {
public:
    bool done = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !done) {
            done = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %lld\n", static_cast<long long>(mewstead::test::statusKib("VmRSS:")));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow w;
    FirstPaint watch;
    w.installEventFilter(&watch);
    w.resize(1440, 900);
    w.show();
    return app.exec();
}

QCoro::Task<> startLogin(std::unique_ptr<RootView> *root, FirstPaint *watch)
{
    co_await Backend::init();
    *root = std::make_unique<RootView>();
    RootView *r = root->get();
    auto hook = [r, watch](AuthGate::Screen s) {
        if (s == AuthGate::Screen::login && r->gate()->content())
            r->gate()->content()->installEventFilter(watch);
    };
    QObject::connect(r->gate(), &AuthGate::screenChanged, r, hook);
    hook(r->gate()->screen());
    r->resize(1440, 900);
    r->show();
}

int runLogin(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewstead"));
    std::unique_ptr<RootView> root;
    FirstPaint watch;
    async::detach(startLogin(&root, &watch));
    const int code = app.exec();
    root.reset();
    return code;
}

struct Sample {
    double ms = 0;
    qint64 rssKib = 0;
};

Sample spawn(const QString &mode, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("MEWSTEAD_TEST_MODE"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {mode});
    Sample s;
    while (p.waitForReadyRead(30000)) {
        const QByteArray line = p.readLine();
        if (line.startsWith("painted")) {
            s.ms = t.nsecsElapsed() / 1e6;
            s.rssKib = line.mid(8).trimmed().toLongLong();
            break;
        }
    }
    p.waitForFinished(10000);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void benchStartup(int runs)
{
    QTemporaryDir home;
    std::vector<double> bare, login, bareRss, loginRss;
    for (int i = 0; i < runs; ++i) {
        const Sample b = spawn(QStringLiteral("--bare"), home.path());
        const Sample l = spawn(QStringLiteral("--login"), home.path());
        bare.push_back(b.ms);
        login.push_back(l.ms);
        bareRss.push_back(double(b.rssKib));
        loginRss.push_back(double(l.rssKib));
    }
    const double bt = median(bare), lt = median(login), bm = median(bareRss), lm = median(loginRss);
    std::printf("start-up to first paint (median of %d): bare window %.1f ms, login screen %.1f ms, ratio %.2f\n",
                runs, bt, lt, bt > 0 ? lt / bt : 0.0);
    std::printf("resident memory once shown: bare window %.1f MiB, login screen %.1f MiB, ratio %.2f\n", bm / 1024,
                lm / 1024, bm > 0 ? lm / bm : 0.0);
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
// and every step is painted, so each frame's cost is measured alone.
void benchEntranceFrames(int entrances)
{
    AT::setReduceMotion(false);
    KeptFrame kept;
    WorkbenchController &c = kept.c;
    StageFrame &frame = kept.frame;
    const QStringList &views = kept.views;
    auto *anim = frame.transition()->findChild<QVariantAnimation *>();
    const int steps = 12;
    qint64 inFrames = 0;
    int frames = 0;
    for (int i = 0; i < entrances; ++i) {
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
            inFrames += f.nsecsElapsed();
            ++frames;
        }
        anim->setCurrentTime(anim->duration());
        QCoreApplication::processEvents();
    }
    std::printf("entrance frames: %.3f ms per frame (%d frames in %d entrances)\n",
                frames ? inFrames / 1e6 / frames : 0.0, frames, entrances);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--login") == 0)
        return runLogin(argc, argv);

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
