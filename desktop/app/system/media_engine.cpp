#include "desktop/app/system/media_engine.h"

#include "desktop/app/system/module_loader.h"

#ifndef MEWSTEAD_MEDIA_ENGINE_BUILD_PATH
#define MEWSTEAD_MEDIA_ENGINE_BUILD_PATH ""
#endif

namespace mediaengine {
namespace {

const QString kFileName = QStringLiteral("mewstead_media.so");

modules::Module<MediaEngineModule> &slot()
{
    // Never unloaded, not even at exit: players may still be going then.
    static modules::Module<MediaEngineModule> m(QStringLiteral("播放组件"));
    return m;
}

} // namespace

QString modulePath()
{
    return modules::locate("MEWSTEAD_MEDIA_MODULE", kFileName, QStringLiteral(MEWSTEAD_MEDIA_ENGINE_BUILD_PATH));
}

MediaEngineModule *module()
{
    return slot().get(modulePath());
}

bool loaded()
{
    return slot().loaded();
}

QString loadError()
{
    return slot().error();
}

} // namespace mediaengine
