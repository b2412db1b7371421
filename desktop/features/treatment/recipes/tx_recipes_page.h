#pragma once
// The desk's "recipes" page: the shop's recipes on the left, the open recipe's
// editor on the right. The working copy lives in `TxRecipeForm`; the editor's
// fields write into it, and saving goes through `TxRecipeSaver`. Commands from the
// desk: "newRecipe" (a blank recipe, or a draft to check) and "recipe" (by name).

#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_recipe_form.h"
#include "desktop/features/treatment/recipes/tx_recipe_save.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QResizeEvent;

class TxRecipesPage : public QWidget {
    Q_OBJECT
public:
    explicit TxRecipesPage(TxDesk *desk, QWidget *parent = nullptr);
    ~TxRecipesPage() override;

    TxRecipeForm &form() { return m_form; }
    TxRecipeSaver &saver() { return *m_saver; }
    // Loads a recipe into the editor.
    void open(const TreatmentRecipe &recipe, bool draft = false, const QStringList &warnings = {});
    // The user picked a recipe in the list; unsaved edits ask first.
    QCoro::Task<> pick(TreatmentRecipe recipe);
    // Takes a "newRecipe" or "recipe" command; true when one was taken.
    bool takeCommand();
    QCoro::Task<> disable();
    void redraw();

    // A photo of a prescription: uploaded, read by the assistant, opened as a draft.
    // One at a time; another photo while one is read is ignored.
    QCoro::Task<> readPhoto(QString path, QString fileName);
    QCoro::Task<> pickPhoto();
    // Dropped files: the first photo among them is read; without one, an error toast.
    void dropFiles(const QStringList &paths);
    bool reading() const { return m_reading; }
    bool dropHover() const { return m_dropHover; }

protected:
    // The page itself takes the drops over its editor: it outlives every rebuild of the pane.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The list column keeps the width the kit's rule gives for the page's width.
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> boot();
    void afterLoad();
    void onDesk();
    void edited();
    void live();
    QWidget *listColumn();
    QWidget *editor();
    QWidget *table();
    QWidget *tableLine(int index);
    // One line drawn again in place (its rule, bands or check changed).
    void redrawLine(int index);
    // A blank line added under the others, which stay as they are.
    void addLine();
    void fitTable();
    QWidget *amount(int index);
    QWidget *photoZone();
    void zoneLook();
    bool overEditor(const QPoint &pos) const;
    void setDropHover(bool on);
    QLineEdit *field(QString *text, const QString &hint, const QString &key, bool mono = false, bool number = false,
                     int width = 0, bool marksChanged = true);
    QLineEdit *lineField(int line, QString TxRecipeLine::*member, const QString &hint, const QString &key,
                         bool mono = false, bool number = false, int width = 0);
    QLineEdit *bandField(int line, int band, bool maximum, const QString &hint, const QString &key, bool mono = false,
                         bool number = false, int width = 0);
    QLineEdit *boundField(std::function<QString *()> text, const QString &hint, const QString &key, bool mono,
                          bool number, int width, bool marksChanged);

    QPointer<TxDesk> m_desk;
    TxRecipeForm m_form;
    std::unique_ptr<TxRecipeSaver> m_saver;
    int m_seenCommandNo = -1;
    // The recipes (or their failure) the page was last drawn from.
    std::optional<QList<TreatmentRecipe>> m_drawnRecipes;
    std::exception_ptr m_drawnError;
    QWidget *m_saveSlot = nullptr;
    QLabel *m_blockerLabel = nullptr;
    QPointer<QWidget> m_listColumn;
    QLabel *m_unsavedTitle = nullptr;
    QLabel *m_unsavedCount = nullptr;
    QLabel *m_trialHead = nullptr;
    QList<QLabel *> m_trials;
    QList<QLabel *> m_trialWarns;
    struct BandMarks {
        int line;
        int band;
        QLabel *atMost; // "≤" while the band has a maximum
        QLabel *kg;     // " kg " while it has one
    };
    QList<BandMarks> m_bandMarks;
    QPointer<QWidget> m_editorHost;
    // The table's scroll wrapper and one widget per line, in the form's order.
    QPointer<QWidget> m_table;
    QList<QPointer<QWidget>> m_lines;
    QWidget *m_zone = nullptr;
    bool m_reading = false;
    bool m_dropHover = false;
};
