// The program's real start: `bench_start_program` is desktop/main.cpp linked as
// the program is (the areas, the export dock, the exit guard, the keychain), with
// a watch that reports its first screens; `bench_frame_bare` a Qt Widgets window
// that paints once, and the same window drawing the login screen's lines of text in
// its faces (`--text`: what Qt's text stack costs, which the plain window does not
// pay). Each run starts all three, one after the other (paired, so that the
// load of a shared machine falls on all), in a fresh home, against the stand-in.
// Prints the medians: time from process start to the first painted frame of the
// login screen against the bare window's, resident (RSS) and proportional (PSS)
// memory at the login screen, after signing in, and after the cat register with a
// dossier and the treatment desk have been opened; and how many shared libraries
// each has mapped at its first paint.
//
// Offscreen always; on X11 as well when DISPLAY is set (run it under xvfb-run).
// BENCH_START_OTHER=<program> starts another build of `bench_start_program` (an
// earlier commit's, copied aside) in each run as well, for builds compared side by side.
//
//   build/bench/bench_start [runs]
//   xvfb-run -a build/bench/bench_start [runs]

#include "bench/bench_timing.h"
#include "bench/frame/child_runs.h"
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
        inPss, viewsRss, viewsPss, textMs, textRatio, loginToText, bareLastMs, loginLastMs, otherMs, otherLastMs, otherRatio, otherLastRatio;
    // Another build of the program, started in turn with these (its path in BENCH_START_OTHER):
    // builds compared in the same minutes, as the machine's load falls on all three alike.
    const QString other = qEnvironmentVariable("BENCH_START_OTHER");
    const auto mib = [](qint64 kib) { return double(kib) / 1024.0; };
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir h1, h2, h3, h4, h6;
        const bench::ChildLines bare = bench::runChild(QStringLiteral(BENCH_FRAME_BARE), {}, childEnvironment(platform, h1.path(), standIn));
        const bench::ChildLines login = bench::runChild(QStringLiteral(BENCH_START_PROGRAM), {}, childEnvironment(platform, h2.path(), standIn));
        const bench::ChildLines text = bench::runChild(QStringLiteral(BENCH_FRAME_BARE), {QStringLiteral("--text")},
                                                       childEnvironment(platform, h6.path(), standIn));
        textMs.push_back(text.value("painted").ms);
        textRatio.push_back(text.value("painted").ms / std::max(1.0, bare.value("painted").ms));
        loginToText.push_back(login.value("login").ms / std::max(1.0, text.value("painted").ms));
        bareMs.push_back(bare.value("painted").ms);
        bareRss.push_back(mib(bare.value("painted").value));
        barePss.push_back(mib(bare.value("painted-pss").value));
        bareLibs.push_back(double(bare.value("painted-libs").value));
        loginMs.push_back(login.value("login").ms);
        loginRss.push_back(mib(login.value("login").value));
        loginPss.push_back(mib(login.value("login-pss").value));
        loginLibs.push_back(double(login.value("login-libs").value));
        ratio.push_back(login.value("login").ms / std::max(1.0, bare.value("painted").ms));
        // The last line of the report: the moment plus the walk of the mappings for the library
        // count and the proportional memory (what the moment's line waited for before).
        bareLastMs.push_back(bare.value("painted-libs").ms);
        loginLastMs.push_back(login.value("login-pss").ms);
        if (!other.isEmpty()) {
            QTemporaryDir h5;
            const bench::ChildLines o = bench::runChild(other, {}, childEnvironment(platform, h5.path(), standIn));
            otherMs.push_back(o.value("login").ms);
            otherLastMs.push_back(o.value("login-pss").ms);
            otherRatio.push_back(o.value("login").ms / std::max(1.0, bare.value("painted").ms));
            otherLastRatio.push_back(o.value("login-pss").ms / std::max(1.0, bare.value("painted-libs").ms));
        }
        const bench::ChildLines in = bench::runChild(QStringLiteral(BENCH_START_PROGRAM), {QStringLiteral("--sign-in"), QStringLiteral("--views")},
                               childEnvironment(platform, h3.path(), standIn));
        inRss.push_back(mib(in.value("workbench").value));
        inPss.push_back(mib(in.value("workbench-pss").value));
        viewsRss.push_back(mib(in.value("views").value));
        viewsPss.push_back(mib(in.value("views-pss").value));
    }
    std::printf("%s, median of %d paired runs:\n", qPrintable(platform), runs);
    std::printf("  start to the first paint: bare window %.1f ms, login screen %.1f ms; ratio %.2f "
                "(median of the pairs' ratios; goal <= 2%s)\n",
                bench::median(bareMs), bench::median(loginMs), bench::median(ratio), platform == u"xcb" ? ", <= 1.5 on X11" : "");
    std::printf("  the bare window drawing the login screen's text: %.1f ms, ratio %.2f to the bare window; "
                "the login screen %.2f times it\n",
                bench::median(textMs), bench::median(textRatio), bench::median(loginToText));
    std::printf("  to the report's last line: bare window %.1f ms, login screen %.1f ms\n", bench::median(bareLastMs),
                bench::median(loginLastMs));
    if (!other.isEmpty())
        std::printf("  the other build: login screen %.1f ms, ratio %.2f; to its report's last line %.1f ms, ratio %.2f\n",
                    bench::median(otherMs), bench::median(otherRatio), bench::median(otherLastMs),
                    bench::median(otherLastRatio));
    std::printf("  libraries mapped at the first paint: bare %.0f, login screen %.0f\n", bench::median(bareLibs),
                bench::median(loginLibs));
    std::printf("  memory, RSS / PSS: bare %.1f / %.1f MiB; login screen %.1f / %.1f MiB; after signing in "
                "%.1f / %.1f MiB (goal RSS <= 80); after the cat register, a dossier and the treatment desk "
                "%.1f / %.1f MiB (goal RSS <= 110)\n",
                bench::median(bareRss), bench::median(barePss), bench::median(loginRss), bench::median(loginPss), bench::median(inRss), bench::median(inPss),
                bench::median(viewsRss), bench::median(viewsPss));
    const std::string on = platform == u"xcb" ? "x11" : "offscreen";
    bench::figure(("start_ratio_" + on).c_str(), bench::median(ratio), "x");
    bench::figure(("libraries_" + on).c_str(), bench::median(loginLibs), "count");
    // A run that never signed in reports nothing: no figure, so the check says it is missing
    // rather than holding a resident size of 0 to its goal.
    if (bench::median(inRss) > 0)
        bench::figure(("rss_signed_in_" + on).c_str(), bench::median(inRss), "MiB");
    if (bench::median(viewsRss) > 0)
        bench::figure(("rss_three_views_" + on).c_str(), bench::median(viewsRss), "MiB");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    bench::StandInProcess standIn(QStringLiteral(BENCH_STANDIN));
    if (standIn.base.isEmpty()) {
        std::printf("the stand-in service did not start\n");
        return 1;
    }
    measure(QStringLiteral("offscreen"), runs, standIn.base);
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        measure(QStringLiteral("xcb"), runs, standIn.base);
    return 0;
}
