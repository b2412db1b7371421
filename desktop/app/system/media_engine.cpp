#include "desktop/app/system/media_engine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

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
    const QString configured = qEnvironmentVariable("MEWSTEAD_MEDIA_MODULE");
    if (!configured.isEmpty())
        return configured;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u'/' + kFileName;
        if (QFileInfo::exists(beside))
            return beside;
    }
    const QString built = QStringLiteral(MEWSTEAD_MEDIA_ENGINE_BUILD_PATH);
    return built.isEmpty() ? kFileName : built;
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
    auto *loader = new QPluginLoader(path, QCoreApplication::instance());
    loader->setLoadHints(QLibrary::PreventUnloadHint);
    QObject *root = loader->instance();
    auto *m = root ? qobject_cast<MediaEngineModule *>(root) : nullptr;
    if (!m) {
        s.error = root ? QStringLiteral("不是播放组件:") + path : loader->errorString();
        delete loader;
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
