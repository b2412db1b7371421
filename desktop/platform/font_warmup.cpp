#include "desktop/platform/font_warmup.h"

#include <QPromise>
#include <QThreadPool>
#include <QtGlobal>

#include <memory>
#include <thread>

namespace {

// Runs `then`, its exception (if any) going to the promise, which is finished.
void runThen(const std::function<void()> &then, QPromise<void> &promise)
{
    try {
        then();
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

} // namespace

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <fontconfig/fontconfig.h>

#include <future>
#include <pthread.h>
#include <sched.h>
#include <mutex>

namespace {
std::shared_future<void> g_warmup;

// What `fontsReady` hands to the warm-up's thread: run there right after the configuration, so
// that no other thread has to be started or woken for it (a pool thread waiting on the
// configuration took 0.1 to 1.8 ms to resume here).
struct Handover {
    std::mutex lock;
    bool loaded = false; // the configuration is made
    std::function<void()> then;
    std::function<void()> afterwards;
    std::shared_ptr<QPromise<void>> promise;
};
Handover g_handover;

// fontconfig's own start (FcInit) reads the configuration, then parses every file of its folder of
// optional configurations as well, only to describe them to its listing tools (a quarter of its
// time here, 25 more files). The same configuration is made here without that pass: the user's and
// the system's files, the font folders' caches, then made current, so that Qt's first call finds it
// ready. Anything missing or failing falls back to FcInit, which also covers a machine with no
// configuration file at all.
void loadFontconfig()
{
    // Called directly (the library is Qt's font database's, loaded with the program): resolving
    // by name waits for the loader's lock, which the window's thread holds while Qt loads its
    // platform plugin.
    if (FcConfig *config = FcConfigCreate()) {
        // A null name is the configuration fontconfig would read itself (FONTCONFIG_FILE, or
        // its fonts.conf with conf.d). Without a cache folder named, FcInit would add its
        // default one; that case is left to FcInit.
        bool made = FcConfigParseAndLoad(config, nullptr, FcTrue) != FcFalse;
        if (made) {
            FcStrList *dirs = FcConfigGetCacheDirs(config);
            made = dirs && FcStrListNext(dirs) != nullptr;
            if (dirs)
                FcStrListDone(dirs);
        }
        // The current configuration holds a reference of its own since fontconfig 2.13;
        // the one made here is kept (a single configuration, for the process's life), so that
        // older versions, which took it over, are served as well.
        if (made && FcConfigBuildFonts(config) && FcConfigSetCurrent(config))
            return;
        FcConfigDestroy(config);
    }
    FcInit();
}

// The warm-up's own work: the configuration, then what `fontsReady` handed over meanwhile.
void warmUp()
{
    loadFontconfig();
    std::function<void()> then;
    std::function<void()> afterwards;
    std::shared_ptr<QPromise<void>> promise;
    {
        std::lock_guard guard(g_handover.lock);
        g_handover.loaded = true;
        then = std::move(g_handover.then);
        afterwards = std::move(g_handover.afterwards);
        promise = std::move(g_handover.promise);
    }
    if (promise) {
        runThen(then, *promise);
        if (afterwards)
            afterwards();
    }
}

struct Aside {
    std::promise<void> done;
    cpu_set_t cores;      // where the starting thread may run
    bool placed = false; // the new thread was placed on the others
};

void *runAside(void *arg)
{
    std::unique_ptr<Aside> aside(static_cast<Aside *>(arg));
    if (aside->placed) // running now: free to go anywhere the program may
        pthread_setaffinity_np(pthread_self(), sizeof aside->cores, &aside->cores);
    warmUp();
    aside->done.set_value();
    return nullptr;
}

// The warm-up's thread starts on another core than this one where the program may use one: a new
// thread waits on its creator's core until the scheduler moves it, 3 to 6 ms here while the
// creator stays busy (as the window's thread does, building the application object), where on
// another core it runs within a tenth of a millisecond.
std::shared_future<void> startAside()
{
    auto aside = std::make_unique<Aside>();
    std::shared_future<void> done = aside->done.get_future().share();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    const int here = sched_getcpu();
    if (here >= 0 && pthread_getaffinity_np(pthread_self(), sizeof aside->cores, &aside->cores) == 0
        && CPU_ISSET(here, &aside->cores) && CPU_COUNT(&aside->cores) > 1) {
        cpu_set_t others = aside->cores;
        CPU_CLR(here, &others);
        aside->placed = pthread_attr_setaffinity_np(&attr, sizeof others, &others) == 0;
    }
    pthread_t thread;
    if (pthread_create(&thread, &attr, runAside, aside.get()) == 0) {
        aside.release();
        pthread_detach(thread);
    } else {
        warmUp(); // no thread to be had: read here, as fontconfig would at the first font
        aside->done.set_value();
    }
    pthread_attr_destroy(&attr);
    return done;
}
} // namespace

void startFontWarmup()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::shared_future<void> started = startAside();
        std::lock_guard guard(g_handover.lock);
        g_warmup = std::move(started);
    });
}

QFuture<void> fontsReady(std::function<void()> then, std::function<void()> afterwards)
{
    std::shared_future<void> warmup;
    {
        std::lock_guard guard(g_handover.lock);
        // The first call while the configuration is still being made hands its work to the
        // warm-up's own thread, which runs it as soon as it is made.
        if (g_warmup.valid() && !g_handover.loaded && !g_handover.promise) {
            g_handover.promise = std::make_shared<QPromise<void>>();
            g_handover.promise->start();
            g_handover.then = std::move(then);
            g_handover.afterwards = std::move(afterwards);
            return g_handover.promise->future();
        }
        warmup = g_warmup;
    }
    // Later, or again: on a thread of Qt's pool, once the warm-up (and any work handed to it) has ended.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> ready = promise->future();
    QThreadPool::globalInstance()->start([warmup = std::move(warmup), then = std::move(then),
                                          afterwards = std::move(afterwards), promise] {
        if (warmup.valid())
            warmup.wait();
        runThen(then, *promise);
        // On a thread of its own, never one of the pool's: it may wait for the window's thread,
        // which may be waiting for the pool.
        if (afterwards)
            std::thread(afterwards).detach();
    });
    return ready;
}
#else
void startFontWarmup() {}

QFuture<void> fontsReady(std::function<void()> then, std::function<void()> afterwards)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> ready = promise->future();
    QThreadPool::globalInstance()->start([then = std::move(then), afterwards = std::move(afterwards), promise] {
        runThen(then, *promise);
        if (afterwards)
            std::thread(afterwards).detach(); // as above: never on the pool
    });
    return ready;
}
#endif
