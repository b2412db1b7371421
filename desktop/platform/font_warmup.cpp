#include "desktop/platform/font_warmup.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QLibrary>

#include <future>

namespace {
std::shared_future<void> g_warmup;

// fontconfig's own start (FcInit) reads the configuration, then parses every file of its folder of
// optional configurations as well, only to describe them to its listing tools (a quarter of its
// time here, 25 more files). The same configuration is made here without that pass: the user's and
// the system's files, the font folders' caches, then made current, so that Qt's first call finds it
// ready. Anything missing or failing falls back to FcInit, which also covers a machine with no
// configuration file at all.
void loadFontconfig()
{
    // The library Qt's font database loads with the program: found, not loaded anew.
    QLibrary fontconfig(QStringLiteral("fontconfig"), 1);
    using Create = void *(*)();
    using ParseAndLoad = int (*)(void *, const unsigned char *, int);
    using BuildFonts = int (*)(void *);
    using SetCurrent = int (*)(void *);
    using Destroy = void (*)(void *);
    using CacheDirs = void *(*)(void *);
    using StrListNext = unsigned char *(*)(void *);
    using StrListDone = void (*)(void *);
    const auto create = reinterpret_cast<Create>(fontconfig.resolve("FcConfigCreate"));
    const auto parseAndLoad = reinterpret_cast<ParseAndLoad>(fontconfig.resolve("FcConfigParseAndLoad"));
    const auto buildFonts = reinterpret_cast<BuildFonts>(fontconfig.resolve("FcConfigBuildFonts"));
    const auto setCurrent = reinterpret_cast<SetCurrent>(fontconfig.resolve("FcConfigSetCurrent"));
    const auto destroy = reinterpret_cast<Destroy>(fontconfig.resolve("FcConfigDestroy"));
    const auto cacheDirs = reinterpret_cast<CacheDirs>(fontconfig.resolve("FcConfigGetCacheDirs"));
    const auto next = reinterpret_cast<StrListNext>(fontconfig.resolve("FcStrListNext"));
    const auto done = reinterpret_cast<StrListDone>(fontconfig.resolve("FcStrListDone"));
    const auto init = reinterpret_cast<int (*)()>(fontconfig.resolve("FcInit"));
    if (create && parseAndLoad && buildFonts && setCurrent && destroy && cacheDirs && next && done) {
        if (void *config = create()) {
            // A null name is the configuration fontconfig would read itself (FONTCONFIG_FILE, or
            // its fonts.conf with conf.d). Without a cache folder named, FcInit would add its
            // default one; that case is left to FcInit.
            bool made = parseAndLoad(config, nullptr, 1) != 0;
            if (made) {
                void *dirs = cacheDirs(config);
                made = dirs && next(dirs) != nullptr;
                if (dirs)
                    done(dirs);
            }
            // The current configuration holds a reference of its own since fontconfig 2.13;
            // the one made here is kept (a single configuration, for the process's life), so that
            // older versions, which took it over, are served as well.
            if (made && buildFonts(config) && setCurrent(config))
                return;
            destroy(config);
        }
    }
    if (init)
        init();
}
} // namespace

void startFontWarmup()
{
    if (g_warmup.valid())
        return;
    g_warmup = std::async(std::launch::async, [] { loadFontconfig(); }).share();
}

QFuture<void> fontsReady(std::function<void()> then)
{
    return QtConcurrent::run([warmup = g_warmup, then = std::move(then)] {
        if (warmup.valid())
            warmup.wait();
        then();
    });
}
#else
void startFontWarmup() {}

QFuture<void> fontsReady(std::function<void()> then)
{
    return QtConcurrent::run(std::move(then));
}
#endif
