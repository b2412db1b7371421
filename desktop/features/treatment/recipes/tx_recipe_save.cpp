/*
 * Sends the form's recipe to the repository and then shows the stored result, with `saving` held
 * on the form while the request runs. A refusal over a drug's spec leaves the form editable and
 * puts a question to the user. The answer goes to `resolveConflict`, which either renames the line
 * and stops, or corrects the library and calls `save` again. Other failures end in a toast and
 * keep the edits.
 */
#include "desktop/features/treatment/recipes/tx_recipe_save.h"

#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_spec_conflict_dialog.h"
#include "desktop/kit/overlay/toast.h"

TxRecipeSaver::TxRecipeSaver(QWidget *page, TxDesk *desk, TxRecipeForm *form, std::function<void()> redraw,
                             Ask ask)
    : m_page(page), m_desk(desk), m_form(form), m_redraw(std::move(redraw)), m_ask(std::move(ask))
{
    if (!m_ask) {
        m_ask = [](QWidget *context, const TxSpecConflict &conflict) {
            return showTxSpecConflictDialog(context, conflict);
        };
    }
}

bool TxRecipeSaver::gone() const
{
    // A desk that still exists but is disposed counts as gone too.
    return !m_page || !m_desk || m_desk->disposed();
}

void TxRecipeSaver::redraw() const
{
    if (!gone() && m_redraw)
        m_redraw();
}

QCoro::Task<> TxRecipeSaver::save()
{
    // `saving` also locks out a second save while the first one waits. `changed` is not asked
    // here; the page's save button asks it through `canSave`.
    if (gone() || m_form->saving || m_form->blocker())
        co_return;
    m_form->saving = true;
    redraw();
    const qint64 openId = m_form->openId.value_or(0);
    const std::optional<TreatmentRecipe> known = openId > 0 ? m_desk->recipeById(openId) : std::nullopt;
    // The form does not hold `sort`, so it is taken from the desk's copy; otherwise saving an
    // existing recipe would send 0. A new recipe does send 0.
    TreatmentRecipe recipe = m_form->build(known ? known->sort : 0);
    std::optional<TxSpecConflict> conflict;
    QPointer<TxDesk> desk = m_desk;
    try {
        auto saving = desk->repo().saveRecipe(std::move(recipe));
        const TreatmentRecipe saved = co_await std::move(saving);
        if (gone())
            co_return;
        auto reloading = desk->loadRecipes();
        co_await std::move(reloading);
        if (gone())
            co_return;
        toast(m_page, QStringLiteral("已存 · 改了只影响以后开的药"));
        // `open` leaves `saving` alone, so it has to be cleared separately.
        m_form->saving = false;
        // The reloaded list's version is preferred; the repository's answer serves when the list
        // does not hold that id.
        m_form->open(m_desk->recipeById(saved.id).value_or(saved));
        m_desk->touched(QStringLiteral("recipes"));
        redraw();
        co_return;
    } catch (const TxSpecConflict &e) {
        // Carried out of the handler because C++ allows no co_await inside a catch block, and the
        // question below has to wait for an answer.
        conflict = e;
    } catch (...) {
        if (!gone())
            toast(m_page, txError(std::current_exception()), ToastOptions{.error = true});
    }
    if (gone())
        co_return;
    // Cleared before the question is asked: `resolveConflict` may call `save` again, which returns
    // at once while `saving` is set.
    m_form->saving = false;
    redraw();
    if (!conflict)
        co_return;
    auto asking = m_ask(m_page, *conflict);
    const std::optional<QString> answer = co_await std::move(asking);
    if (gone() || !answer)
        co_return;
    auto resolving = resolveConflict(*conflict, *answer);
    co_await std::move(resolving);
}

QCoro::Task<> TxRecipeSaver::resolveConflict(TxSpecConflict conflict, QString answer)
{
    if (gone())
        co_return;
    const QString drugName = conflict.drugName.value_or(QString());
    const int at = m_form->lineOf(drugName);
    // The line may have been removed or renamed while the question was open; there is then nothing
    // to resolve.
    if (at < 0)
        co_return;
    // Renaming does not save by itself, the user presses save again. Whatever other answer arrives
    // takes the library road below.
    if (answer == u"rename") {
        const std::optional<QString> renamed = m_form->renameForConflict(drugName);
        toast(m_page, QString(QStringLiteral("改成了「") + renamed.value_or(QString()) +
                              QStringLiteral("」,再点一次保存会当新药入库")));
        redraw();
        co_return;
    }
    // A copy, because the form's rows can change during the waits below and a reference into them
    // could dangle.
    const TxRecipeLine line = m_form->rows[at];
    QPointer<TxDesk> desk = m_desk;
    try {
        auto listing = desk->repo().drugs();
        const TreatmentDrugList library = co_await std::move(listing);
        if (gone())
            co_return;
        const std::optional<TreatmentDrug> drug = txConflictDrug(library.drugs, conflict.drugId, drugName);
        // Thrown to reach the handler below, which shows the message and ends without saving
        // again.
        if (!drug)
            throw AppError(QString(QStringLiteral("药品库里没找到「") + drugName + QStringLiteral("」")));
        // Strength and unit come from the line where it has them, else from the library. Step and
        // usage note are handed back as the library has them, since the call takes the whole spec.
        auto updating = desk->repo().updateDrugSpec(drug->id, drug->minStep,
                                                    line.strengthMg ? line.strengthMg : drug->strengthMg,
                                                    line.unit ? *line.unit : drug->unit.value_or(QString()),
                                                    drug->usageNote.value_or(QString()));
        co_await std::move(updating);
        // The library changed whether or not this page is still there to save again.
        if (desk && !desk->disposed())
            desk->touched();
        if (gone())
            co_return;
        toast(m_page, QString(QStringLiteral("药品库里的「") + drug->name + QStringLiteral("」改成了 ") +
                              line.specText().value_or(QString())));
    } catch (...) {
        if (!gone())
            toast(m_page, txError(std::current_exception()), ToastOptions{.error = true});
        co_return;
    }
    // This save can be refused over another line's drug, which brings a new question, so several
    // conflicts are settled one after the other.
    auto again = save();
    co_await std::move(again);
}
