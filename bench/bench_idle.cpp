// The program at rest after a web page: a workbench-sized window with the mascot (a 96-px rig at
// rest in its corner), idle for a while (default 60 s) before any page, then again after a page of
// the web host was opened in the window, loaded and closed; then a small film (180 x 320, 30 frames
// a second, made by ffmpeg, longer than the stretch) playing in a pane of the window for as long, its frames painted as the
// program's player paints them. For each stretch: the CPU time of the process, of the browser's
// helper processes and of the X server (Xvfb) as a share of a core, the mascot's paints a second
// and whether the window's surface is raster or OpenGL. Meant for a real X server: the offscreen
// platform has no OpenGL, so the difference does not show there. Under QSG_RHI_BACKEND=opengl the
// pages are drawn through OpenGL whatever the machine has, as before they were drawn in software.
//
//   taskset -c 0,1 xvfb-run -a -s '-screen 0 1600x1000x24' build/bench/bench_idle [seconds]

#include "desktop/app/system/media_engine.h"
#include "desktop/features/companion/rilo_rig.h"
#include "desktop/web/web_host.h"
#include "tests/desktop/web/engine_view.h"
#include "tests/support/net/loopback_server.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <unistd.h>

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

// The film's pane: the last frame, scaled into the pane.
class FilmPane : public QWidget {
public:
    using QWidget::QWidget;
    QImage frame;
    int frames = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(rect(), frame);
    }
};

void rest(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// User and system time of each process below this one (the browser's helpers), in seconds.
QHash<qint64, double> helperSeconds()
{
    const long tick = sysconf(_SC_CLK_TCK);
    QHash<qint64, qint64> parentOf;
    QHash<qint64, double> secondsOf;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        const int close = line.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        parentOf[pid] = fields[1].toLongLong();
        secondsOf[pid] = double(fields[11].toLongLong() + fields[12].toLongLong()) / double(tick);
    }
    const qint64 self = getpid();
    QHash<qint64, double> helpers;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        for (qint64 p = it.value(), hops = 0; p > 1 && hops < 16; p = parentOf.value(p, 0), ++hops) {
            if (p == self) {
                helpers[it.key()] = secondsOf.value(it.key());
                break;
            }
        }
    }
    return helpers;
}

// The X server's user and system time (Xvfb, found by the display it serves), in seconds; -1 when not found.
double serverSeconds()
{
    static qint64 server = -1;
    if (server < 0) {
        const QString display = qEnvironmentVariable("DISPLAY");
        for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(name));
            if (display.isEmpty() || !f.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> args = f.readAll().split('\0');
            if (args.size() > 1 && args[0].endsWith("Xvfb") && QString::fromLatin1(args[1]) == display) {
                server = name.toLongLong();
                break;
            }
        }
        if (server < 0)
            server = 0;
    }
    if (server == 0)
        return -1;
    QFile f(QStringLiteral("/proc/%1/stat").arg(server));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// What the helpers alive at the end used since `before` (a helper that ended meanwhile is left out).
double helperSecondsSince(const QHash<qint64, double> &before)
{
    double sum = 0;
    const QHash<qint64, double> now = helperSeconds();
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        sum += it.value() - before.value(it.key(), 0);
    return sum;
}

const char *surfaceOf(const QWidget &window)
{
    return window.windowHandle() && window.windowHandle()->surfaceType() == QSurface::OpenGLSurface ? "OpenGL"
                                                                                                   : "raster";
}

void measure(const char *what, QWidget &window, PaintCount &count, double seconds, const int *frames = nullptr)
{
    rest(2.0); // whatever the last step started has settled
    count.paints = 0;
    const int framesBefore = frames ? *frames : 0;
    const double server = serverSeconds();
    const double process = processSeconds();
    const QHash<qint64, double> helpers = helperSeconds();
    rest(seconds);
    const double p = processSeconds() - process;
    const double h = helperSecondsSince(helpers);
    const double x = server < 0 ? -1 : serverSeconds() - server;
    std::printf("%s, %.0f s: the program %.1f %% of a core, the browser's helpers %.1f %%; the mascot %.1f paints a "
                "second; the window's surface %s\n",
                what, seconds, 100 * p / seconds, 100 * h / seconds, count.paints / seconds, surfaceOf(window));
    if (x >= 0)
        std::printf("  the X server %.1f %% of a core\n", 100 * x / seconds);
    if (frames)
        std::printf("  the film: %.1f frames a second\n", (*frames - framesBefore) / seconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    mewstead::test::LoopbackServer server;
    server.on("GET", QStringLiteral("/page"),
              mewstead::test::Answer::bytes(
                  QByteArrayLiteral("<html><head><title>drawn</title></head><body><h1>装修</h1><p>a page of the web host</p></body></html>"),
                  QByteArrayLiteral("text/html; charset=utf-8")));
    qputenv("MEWSTEAD_WEB_HOST", server.baseUrl().toUtf8());
    const double seconds = argc > 1 ? std::max(1.0, QByteArray(argv[1]).toDouble()) : 60.0;
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));

    QWidget window;
    window.resize(1440, 900);
    auto *layout = new QVBoxLayout(&window);
    for (int i = 0; i < 12; ++i)
        layout->addWidget(new QLabel(QStringLiteral("工作台的一行字 %1").arg(i)));
    auto *rig = new RiloRig({.size = 96, .onTap = [] {}}, &window);
    rig->move(window.width() - 140, window.height() - 140);
    PaintCount count;
    rig->installEventFilter(&count);
    window.show();
    rig->raise();

    measure("before any page", window, count, seconds);

    DesktopWebViewSettings s;
    s.url = server.baseUrl() + QStringLiteral("/page");
    auto *view = new DesktopWebView(std::move(s), &window);
    view->setGeometry(200, 100, 400, 700);
    view->show();
    rig->raise();
    // Loaded once the page's title is there (the host's after-load steps ask the service).
    auto loaded = [view] { return mewstead::test::titleOf(*view) == QLatin1String("drawn"); };
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (loaded() || !view->engineError().isEmpty())
            wait.quit();
    });
    poll.start(20);
    QTimer::singleShot(qEnvironmentVariableIntValue("BENCH_IDLE_LOAD_MS") ? qEnvironmentVariableIntValue("BENCH_IDLE_LOAD_MS") : 60000, &wait, &QEventLoop::quit);
    wait.exec();
    poll.stop();
    if (!loaded()) {
        QObject *engine = mewstead::test::engineView(*view);
        std::printf("the page did not load: %s (at %s, titled %s)\n", qPrintable(view->engineError()),
                    engine ? qPrintable(engine->property("url").toString()) : "no engine",
                    qPrintable(mewstead::test::titleOf(*view)));
        return 1;
    }
    rest(1.0);
    std::printf("page loaded; the window's surface %s\n", surfaceOf(window));
    delete view;

    measure("after a page was opened and closed", window, count, seconds);

    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("film.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc=size=180x320:rate=30"), QStringLiteral("-t"),
                  QString::number(int(seconds) + 10), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), clip});
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
        std::printf("no film: ffmpeg could not make one\n");
        return 1;
    }
    auto *pane = new FilmPane(&window);
    pane->setGeometry(700, 200, 180, 320);
    pane->show();
    rig->raise();
    MediaPlayerHooks hooks;
    hooks.frame = [pane](const QImage &f) {
        pane->frame = f;
        ++pane->frames;
        pane->update();
    };
    std::unique_ptr<MediaModulePlayer> player = mediaengine::createPlayer(true, std::move(hooks));
    if (!player) {
        std::printf("no film: %s\n", qPrintable(mediaengine::loadError()));
        return 1;
    }
    player->setVolume(0);
    player->setLooping(true);
    player->setSource(QUrl::fromLocalFile(clip));
    player->play();
    measure("a 180 x 320 film playing, after the page", window, count, seconds, &pane->frames);
    player.reset();
    return 0;
}
