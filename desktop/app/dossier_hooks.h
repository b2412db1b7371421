#pragma once
// The dossier's doors into areas that open their own forms: the breeding-plan
// form and the daily care forms (a care record, a weighing). Each area installs
// its opener when it registers; until then opening answers false and shows
// nothing, so the dossier never includes another area.

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// What the dossier hands the care area's section of a cat's shop goods.
struct CatGoodsSectionParams {
    QString catId;
    QString catName;
    int version = 0;                 // raised when the dossier's side data should reload
    std::function<void()> onChanged; // after a diet record was linked to an item
    qreal topGap = 30;               // 30 in the filled health tab, 8 under its empty state
};

struct DossierHooks {
    // The plan form: a new plan when `plan` is none, else that plan in edit
    // mode; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, std::optional<QJsonObject> plan)> planForm;
    // The daily record form for one cat; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, QString catId, QString catName)> careRecord;
    // The weighing sheet for one cat; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, QString catId, QString catName)> weighing;
    // The section "它在吃、在用" of the health tab: made once, then handed new
    // parameters (another cat hides it until that cat's goods have loaded; a
    // raised version reloads it in place). Both are installed together.
    std::function<QWidget *(CatGoodsSectionParams params)> catGoodsSection;
    std::function<void(QWidget *section, CatGoodsSectionParams params)> setCatGoodsParams;
    static DossierHooks &instance();
};

// The section, or null while the care area has not installed it.
QWidget *makeCatGoodsSection(CatGoodsSectionParams params);
// Hands a section made by `makeCatGoodsSection` new parameters; nothing without one.
void setCatGoodsParams(QWidget *section, CatGoodsSectionParams params);

QCoro::Task<bool> openPlanForm(QWidget *context, std::optional<QJsonObject> plan);
QCoro::Task<bool> openCareRecord(QWidget *context, QString catId, QString catName);
QCoro::Task<bool> openWeighing(QWidget *context, QString catId, QString catName);
