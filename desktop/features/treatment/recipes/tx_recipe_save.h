#pragma once
// Saving the recipe editor's working copy: create or update through the desk's
// repository, reload the desk's recipes, open the saved recipe and mark the other
// pages stale. A spec conflict asks `showTxSpecConflictDialog`: "rename" gives the
// line a new drug name for the user to save again, "library" corrects the library's
// spec and saves again.
//
// The saver belongs to the page that shows the editor; every step after a wait
// ends quietly once that page is gone.

#include "desktop/features/treatment/recipes/tx_recipe_form.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class TxDesk;
class TxSpecConflict;

class TxRecipeSaver {
public:
    using Ask = std::function<QCoro::Task<std::optional<QString>>(QWidget *, const TxSpecConflict &)>;

    // `redraw` runs after every change of the form; `ask` defaults to the dialog.
    TxRecipeSaver(QWidget *page, TxDesk *desk, TxRecipeForm *form, std::function<void()> redraw, Ask ask = {});

    QCoro::Task<> save();
    QCoro::Task<> resolveConflict(TxSpecConflict conflict, QString answer);

private:
    bool gone() const;
    void redraw() const;

    QPointer<QWidget> m_page;
    QPointer<TxDesk> m_desk;
    TxRecipeForm *m_form;
    std::function<void()> m_redraw;
    Ask m_ask;
};
