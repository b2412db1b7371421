#include "desktop/theme/at.h"

namespace {
struct ThemeState {
    bool dark = true;
    int epoch = 0;
    bool reduceMotion = false;
};
ThemeState &theme()
{
    static ThemeState s;
    return s;
}
} // namespace

ThemeNotifier *AT::notifier()
{
    static ThemeNotifier n;
    return &n;
}

void AT::applyMode(const QString &mode)
{
    theme().dark = mode != QLatin1String("light");
    ++theme().epoch;
    Q_EMIT notifier()->epochChanged(theme().epoch);
}

bool AT::isDark()
{
    return theme().dark;
}

int AT::epoch()
{
    return theme().epoch;
}

bool AT::reduceMotion()
{
    return theme().reduceMotion;
}

void AT::setReduceMotion(bool on)
{
    if (theme().reduceMotion == on)
        return;
    theme().reduceMotion = on;
    Q_EMIT notifier()->reduceMotionChanged(on);
}

int AT::d(int ms)
{
    return theme().reduceMotion ? 0 : ms;
}
