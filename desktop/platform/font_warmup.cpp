#include "desktop/platform/font_warmup.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QLibrary>

#include <future>

namespace {
std::future<void> g_warmup;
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
    });
}

void awaitFontWarmup()
{
    if (g_warmup.valid())
        g_warmup.wait();
}
#else
void startFontWarmup() {}
void awaitFontWarmup() {}
#endif
