#pragma once
// The recipe editor's working copy: the texts being typed for the open recipe and
// its drug lines, what blocks saving, the recipe a save sends, and renaming a line
// whose spec the drug library disputes. No widgets: the editor's fields write here.

#include "shared/domain/treatment/treatment_drug.h"
#include "shared/domain/treatment/treatment_recipe.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One drug line being edited.
struct TxRecipeLine {
    std::optional<qint64> drugId;
    QString rule = RxRule::perKg.toString();
    std::optional<QString> spec;
    std::optional<QString> unit;
    std::optional<double> strengthMg;
    std::optional<double> minStep;
    std::optional<QString> usageNote;
    QString name;
    QString mgPerKg;
    QString fixed;
    QString use;
    QList<std::pair<QString, QString>> bands; // (max kg, dose), the fallback band last
    bool needsConfirm = false;
    bool confirmed = false;

    static TxRecipeLine of(const TreatmentRecipeItem &item, bool needsConfirm = false);
    static TxRecipeLine blank() { return of(TreatmentRecipeItem{}); }
    // `spec`, else the strength and unit written as a spec; nothing without a strength.
    std::optional<QString> specText() const;
    TreatmentRecipeItem toItem() const;
};

struct TxRecipeForm {
    std::optional<qint64> openId; // 0: unsaved or a draft
    QString name;
    QString note;
    QString daysMin;
    QString daysMax;
    QString trialKg = QStringLiteral("1.20");
    std::optional<QString> reason;
    qint64 timesPerDay = 1;
    QList<TxRecipeLine> rows;
    QStringList warnings;
    bool draftMode = false;
    bool changed = false;
    bool saving = false;

    // A recipe with id 0, no lines, once a day for 7 days.
    static TreatmentRecipe newRecipe();
    // Loads a recipe; the trial weight keeps its text.
    void open(const TreatmentRecipe &recipe, bool draft = false, const QStringList &draftWarnings = {});
    // The first reason the recipe cannot be saved.
    std::optional<QString> blocker() const;
    bool canSave() const { return !saving && changed && !blocker(); }
    // "保存方子", or "正在存…" while saving.
    QString saveLabel() const;
    // The recipe a save sends; `sort` is the saved recipe's own.
    TreatmentRecipe build(qint64 sort = 0) const;
    // The first line whose trimmed drug name is `drugName`.
    int lineOf(const QString &drugName) const;
    // Gives that line the name "X(spec)" (or "X(新规格)") and unlinks it from the library;
    // the new name, or nothing when no line has the drug.
    std::optional<QString> renameForConflict(const QString &drugName);
};

// The library entry a spec conflict is about: the first with the id or the name.
std::optional<TreatmentDrug> txConflictDrug(const QList<TreatmentDrug> &drugs, std::optional<qint64> drugId,
                                            const QString &drugName);

// A whole number typed in a field ("7", " 12 "); nothing for "", "7.5" or "七".
std::optional<qint64> txWholeNumber(const QString &text);
// A finite number typed in a field.
std::optional<double> txNumber(const QString &text);
