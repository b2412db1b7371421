#pragma once
// The dossier's doors into areas that open their own forms and views: the
// breeding-plan form, the daily care forms (a care record, a weighing, a diet
// record) and the care area's pieces of the health tab (the weight trend, the
// diet summary, the shop goods next to the cat). Each area installs its pieces
// when it registers; until then opening answers false and shows nothing, and a
// missing piece is left out, so the dossier never includes another area.

#include <QJsonObject>
#include <QList>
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

// What the dossier hands the care area's diet summary ("口粮" of the health tab).
struct DietSummaryParams {
    QString catId;
    QString catName;
    QString catThumb;
    int version = 0;              // raised by the dossier: reloads in place
    std::function<void()> onSaved; // a diet record was saved from the summary
};

struct DossierHooks {
    // The plan form: a new plan when `plan` is none, else that plan in edit
    // mode; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, std::optional<QJsonObject> plan)> planForm;
    // The daily record form with one cat chosen (`cat`: {"id", "name", "thumb"}); true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, QJsonObject cat)> careRecord;
    // The weighing sheet for one cat; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, QString catId, QString catName)> weighing;
    // The section "它在吃、在用" of the health tab: made once, then handed new
    // parameters (another cat hides it until that cat's goods have loaded; a
    // raised version reloads it in place). Both are installed together.
    std::function<QWidget *(CatGoodsSectionParams params)> catGoodsSection;
    std::function<void(QWidget *section, CatGoodsSectionParams params)> setCatGoodsParams;
    // The cat's diet summary: every tap that records opens the daily record
    // form for the cat, seeded; `onSaved` runs after a save. Installed together.
    std::function<QWidget *(DietSummaryParams params)> dietSummary;
    std::function<void(QWidget *summary, DietSummaryParams params)> setDietSummaryParams;
    // The daily record form on the diet type for `cat` ({"id", "name", "thumb"}),
    // with no food chosen; true after a save.
    std::function<QCoro::Task<bool>(QWidget *context, QJsonObject cat)> dietRecord;
    // The weight trend chart over (time, grams) pairs in ascending time.
    std::function<QWidget *(QList<std::pair<qint64, double>> points)> weightTrend;
    static DossierHooks &instance();
};

// The section, or null while the care area has not installed it.
QWidget *makeCatGoodsSection(CatGoodsSectionParams params);
// Hands a section made by `makeCatGoodsSection` new parameters; nothing without one.
void setCatGoodsParams(QWidget *section, CatGoodsSectionParams params);
// The diet summary, or null while the care area has not installed it.
QWidget *makeDietSummary(DietSummaryParams params);
void setDietSummaryParams(QWidget *summary, DietSummaryParams params);

QCoro::Task<bool> openPlanForm(QWidget *context, std::optional<QJsonObject> plan);
QCoro::Task<bool> openCareRecord(QWidget *context, QJsonObject cat);
QCoro::Task<bool> openWeighing(QWidget *context, QString catId, QString catName);
QCoro::Task<bool> openDossierDietRecord(QWidget *context, QJsonObject cat);
