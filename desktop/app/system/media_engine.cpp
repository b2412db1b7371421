#include "desktop/app/system/media_engine.h"

#include "desktop/app/system/module_loader.h"

#include <QFileInfo>

#ifndef MEWSTEAD_MEDIA_ENGINE_BUILD_PATH
#define MEWSTEAD_MEDIA_ENGINE_BUILD_PATH ""
#endif

namespace mediaengine {
namespace {

const QString kFileName = QStringLiteral("mewstead_media.so");

struct State {
    MediaEngineModule *module = nullptr;
    QString error;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

QString modulePath()
{
    return modules::locate("MEWSTEAD_MEDIA_MODULE", kFileName, QStringLiteral(MEWSTEAD_MEDIA_ENGINE_BUILD_PATH));
}

MediaEngineModule *module()
{
    State &s = state();
    if (s.module)
        return s.module;
    const QString path = modulePath();
    if (!QFileInfo(path).isFile()) {
        s.error = QStringLiteral("播放组件不存在:") + path;
        return nullptr;
    }
    // Never unloaded, not even at exit: players may still be going then.
    QString why;
    QObject *root = modules::loadRoot(path, &why);
    auto *m = root ? qobject_cast<MediaEngineModule *>(root) : nullptr;
    if (!m) {
        s.error = root ? QStringLiteral("不是播放组件:") + path : why;
        return nullptr;
    }
    s.module = m;
    s.error.clear();
    return m;
}

bool loaded()
{
    return state().module != nullptr;
}

QString loadError()
{
    return state().error;
}

} // namespace mediaengine
