#include "desktop/platform/font_warmup.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QLibrary>

#include <future>

namespace {
std::shared_future<void> g_warmup;
} // namespace

void startFontWarmup()
{
    if (g_warmup.valid())
        return;
    g_warmup = std::async(std::launch::async, [] {
        // The library Qt's font database loads with the program: found, not loaded anew.
        QLibrary fontconfig(QStringLiteral("fontconfig"), 1);
        if (auto init = reinterpret_cast<int (*)()>(fontconfig.resolve("FcInit")))
            init();
    }).share();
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
