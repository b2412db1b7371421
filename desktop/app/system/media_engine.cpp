/*
 * Gives the program its media players by loading the media module on demand. `createPlayer` goes
 * through `module`, which hands the located path to one module slot kept for the whole run, and
 * then passes the hooks on to the new player. Shared state also holds the notice for machines
 * without sound and whether it was given.
 */
#include "desktop/app/system/media_engine.h"

#include "desktop/app/system/module_loader.h"
#include "shared/core/net/app_logger.h"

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

struct Soundless {
    std::function<void(const QString &)> notice;
    bool told = false;
};

Soundless &soundless()
{
    static Soundless s;
    return s;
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

QString soundlessNote()
{
    return QStringLiteral("这台电脑没有可用的声音设备,先静音播放");
}

void setSoundlessNotice(std::function<void(const QString &)> notice)
{
    soundless().notice = std::move(notice);
}

std::unique_ptr<MediaModulePlayer> createPlayer(bool video, MediaPlayerHooks hooks)
{
    MediaEngineModule *engine = module();
    if (!engine)
        return nullptr;
    std::unique_ptr<MediaModulePlayer> player = engine->createPlayer(video, std::move(hooks));
    // Once a run: a machine without sound stays so, and every preview telling it again is noise.
    Soundless &s = soundless();
    // The flag is set only when a player has no sound, as the left side is tested first. It is
    // spent even if the note is merely logged, so a notice set after the first muted player is not
    // called in this run.
    if (!player->hasSound() && !std::exchange(s.told, true)) {
        if (s.notice)
            s.notice(soundlessNote());
        else
            AppLogger::w(soundlessNote());
    }
    return player;
}

} // namespace mediaengine
