#include "desktop/platform/system_settings.h"

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool SystemSettings::animationsDisabled()
{
#ifdef Q_OS_WIN
    BOOL enabled = TRUE;
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0))
        return !enabled;
    return false;
#else
    // Desktops expose this through their own settings daemons; GTK's switch is
    // the common one and is also set by GNOME's "reduce animation".
    const QByteArray gtk = qgetenv("GTK_ENABLE_ANIMATIONS");
    return gtk == "0" || gtk.compare("false", Qt::CaseInsensitive) == 0;
#endif
}
