/*
 * Gives the application's device pixel ratio, or 1 without an application.
 */
#include "desktop/platform/screen_ratio.h"

#include <QGuiApplication>

#include <algorithm>

qreal sharpestScreenRatio()
{
    return qGuiApp ? std::max<qreal>(1, qGuiApp->devicePixelRatio()) : 1;
}
