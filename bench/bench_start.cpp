// The program's real start: `bench_start_program` is desktop/main.cpp linked as
// the program is (the areas, the export dock, the exit guard, the keychain), with
// a watch that reports its first screens; `bench_frame_bare` a Qt Widgets window
// that paints once. Each run starts both, one after the other (paired, so that the
// load of a shared machine falls on both), in a fresh home, against the stand-in.
// Prints the medians: time from process start to the first painted frame of the
// login screen against the bare window's, resident (RSS) and proportional (PSS)
// memory at the login screen, after signing in, and after the cat register with a
// dossier and the treatment desk have been opened; and how many shared libraries
// each has mapped at its first paint.
//
// Offscreen always; on X11 as well when DISPLAY is set (run it under xvfb-run).
//
//   build/bench/bench_start [runs]
//   xvfb-run -a build/bench/bench_start [runs]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Lines = QHash<QByteArray, std::pair<double, qint64>>; // label: (ms since start, value)

Lines spawn(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Lines lines;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            const qsizetype space = line.indexOf(' ');
            if (space > 0)
                lines.insert(line.left(space), {t.nsecsElapsed() / 1e6, line.mid(space + 1).toLongLong()});
        }
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(60000))
            break;
    }
    if (!p.waitForFinished(10000))
        p.kill();
    if (lines.isEmpty())
        std::fprintf(stderr, "%s printed nothing\n", qPrintable(program));
    return lines;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct StandIn {
    QProcess process;
    QString base;

    StandIn()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(BENCH_STANDIN), {QStringLiteral("--port"), QStringLiteral("0")});
        static const QRegularExpression address(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)"));
        QString said;
        while (base.isEmpty() && process.waitForReadyRead(20000)) {
            said += QString::fromUtf8(process.readAll());
            const QRegularExpressionMatch m = address.match(said);
            if (m.hasMatch())
                base = m.captured(1);
        }
    }
    ~StandIn()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

QProcessEnvironment childEnvironment(const QString &platform, const QString &home, const QString &standIn)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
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

void measure(const QString &platform, int runs, const QString &standIn)
{
    std::vector<double> bareMs, bareRss, barePss, bareLibs, ratio, loginMs, loginRss, loginPss, loginLibs, inRss,
        inPss, viewsRss, viewsPss;
    const auto mib = [](qint64 kib) { return double(kib) / 1024.0; };
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir h1, h2, h3, h4;
        const Lines bare = spawn(QStringLiteral(BENCH_FRAME_BARE), {}, childEnvironment(platform, h1.path(), standIn));
        const Lines login = spawn(QStringLiteral(BENCH_START_PROGRAM), {}, childEnvironment(platform, h2.path(), standIn));
        bareMs.push_back(bare.value("painted").first);
        bareRss.push_back(mib(bare.value("painted").second));
        barePss.push_back(mib(bare.value("painted-pss").second));
        bareLibs.push_back(double(bare.value("painted-libs").second));
        loginMs.push_back(login.value("login").first);
        loginRss.push_back(mib(login.value("login").second));
        loginPss.push_back(mib(login.value("login-pss").second));
        loginLibs.push_back(double(login.value("login-libs").second));
        ratio.push_back(login.value("login").first / std::max(1.0, bare.value("painted").first));
        const Lines in = spawn(QStringLiteral(BENCH_START_PROGRAM), {QStringLiteral("--sign-in"), QStringLiteral("--views")},
                               childEnvironment(platform, h3.path(), standIn));
        inRss.push_back(mib(in.value("workbench").second));
        inPss.push_back(mib(in.value("workbench-pss").second));
        viewsRss.push_back(mib(in.value("views").second));
        viewsPss.push_back(mib(in.value("views-pss").second));
    }
    std::printf("%s, median of %d paired runs:\n", qPrintable(platform), runs);
    std::printf("  start to the first paint: bare window %.1f ms, login screen %.1f ms; ratio %.2f "
                "(median of the pairs' ratios; goal <= 2%s)\n",
                median(bareMs), median(loginMs), median(ratio), platform == u"xcb" ? ", <= 1.5 on X11" : "");
    std::printf("  libraries mapped at the first paint: bare %.0f, login screen %.0f\n", median(bareLibs),
                median(loginLibs));
    std::printf("  memory, RSS / PSS: bare %.1f / %.1f MiB; login screen %.1f / %.1f MiB; after signing in "
                "%.1f / %.1f MiB (goal RSS <= 80); after the cat register, a dossier and the treatment desk "
                "%.1f / %.1f MiB (goal RSS <= 110)\n",
                median(bareRss), median(barePss), median(loginRss), median(loginPss), median(inRss), median(inPss),
                median(viewsRss), median(viewsPss));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    StandIn standIn;
    if (standIn.base.isEmpty()) {
        std::printf("the stand-in service did not start\n");
        return 1;
    }
    measure(QStringLiteral("offscreen"), runs, standIn.base);
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        measure(QStringLiteral("xcb"), runs, standIn.base);
    return 0;
}
