/*
 * Forwards the dossier's requests to the functions that other areas placed in the one
 * `DossierHooks`. Forms are coroutines that pass on the opener's answer, or false for an empty
 * slot; widget makers give null instead, and setters do nothing.
 */
#include "desktop/app/hooks/dossier_hooks.h"

DossierHooks &DossierHooks::instance()
{
    static DossierHooks hooks;
    return hooks;
}

// Parameters are taken by value because the coroutine outlives the caller's expression; its frame
// must own them while the form is open.
QCoro::Task<bool> openPlanForm(QWidget *context, std::optional<QJsonObject> plan)
{
    const auto &open = DossierHooks::instance().planForm;
    if (!open)
        co_return false;
    auto opening = open(context, std::move(plan));
    co_return co_await std::move(opening);
}

QCoro::Task<bool> openCareRecord(QWidget *context, QJsonObject cat)
{
    const auto &open = DossierHooks::instance().careRecord;
    if (!open)
        co_return false;
    auto opening = open(context, std::move(cat));
    co_return co_await std::move(opening);
}

QCoro::Task<bool> openWeighing(QWidget *context, QString catId, QString catName)
{
    const auto &open = DossierHooks::instance().weighing;
    if (!open)
        co_return false;
    auto opening = open(context, std::move(catId), std::move(catName));
    co_return co_await std::move(opening);
}

// Callers must expect null and leave the section out.
QWidget *makeCatGoodsSection(CatGoodsSectionParams params)
{
    const auto &make = DossierHooks::instance().catGoodsSection;
    return make ? make(std::move(params)) : nullptr;
}

void setCatGoodsParams(QWidget *section, CatGoodsSectionParams params)
{
    const auto &set = DossierHooks::instance().setCatGoodsParams;
    // Both tests are needed: `makeCatGoodsSection` may have given null, and the setter is a
    // separate slot that may be empty by itself.
    if (section && set)
        set(section, std::move(params));
}

QWidget *makeDietSummary(DietSummaryParams params)
{
    const auto &make = DossierHooks::instance().dietSummary;
    return make ? make(std::move(params)) : nullptr;
}

void setDietSummaryParams(QWidget *summary, DietSummaryParams params)
{
    const auto &set = DossierHooks::instance().setDietSummaryParams;
    if (summary && set)
        set(summary, std::move(params));
}

QCoro::Task<bool> openDossierDietRecord(QWidget *context, QJsonObject cat)
{
    const auto &open = DossierHooks::instance().dietRecord;
    if (!open)
        co_return false;
    auto opening = open(context, std::move(cat));
    co_return co_await std::move(opening);
}
