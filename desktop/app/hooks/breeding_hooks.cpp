/*
 * Passes the breeding area's requests for a cat picker on to whichever picker is installed, and
 * answers nothing when there is none.
 */
#include "desktop/app/hooks/breeding_hooks.h"

BreedingServices &BreedingServices::instance()
{
    static BreedingServices services;
    return services;
}

QCoro::Task<std::optional<QJsonObject>> breedingPickCat(QWidget *context, QString title, int sex,
                                                        std::optional<BreedingPairing> pairing)
{
    // A copy, not a reference: the callable stays alive in this coroutine while the picker is
    // open, even if the hook is replaced meanwhile.
    const auto open = BreedingServices::instance().pickCat;
    if (!open)
        co_return std::nullopt;
    auto picking = open(context, title, sex, pairing);
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<QList<QJsonObject>>> breedingPickCats(QWidget *context, QString title, int sex,
                                                                QList<QJsonObject> preselected)
{
    const auto open = BreedingServices::instance().pickCats;
    if (!open)
        co_return std::nullopt;
    auto picking = open(context, title, sex, preselected);
    co_return co_await std::move(picking);
}
