/*
 * Turns a list of unsaved works into one question and the answer into a single result: true lets
 * the caller leave, false keeps it where it is. settleUnsaved() takes its texts from
 * unsavedPromptFor(), waits for the choice, then runs the works' own discard or save callbacks in
 * list order.
 */
#include "desktop/shell/unsaved_guard.h"

#include "desktop/shell/exit_guard.h"
#include "desktop/theme/at.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace {
enum Choice { kStay = 0, kDiscard = 1, kSave = 2 };
} // namespace

UnsavedPrompt unsavedPromptFor(const QList<UnsavedWork> &works)
{
    QStringList what;
    for (const UnsavedWork &w : works)
        what << w.what;
    return UnsavedPrompt{QStringLiteral("还有修改没保存"),
                         what.join(QStringLiteral("、")) + QStringLiteral("还没保存。不保存就离开,这些修改会丢掉。")};
}

QCoro::Task<bool> settleUnsaved(QWidget *window, QList<UnsavedWork> works)
{
    if (works.isEmpty())
        co_return true;
    const UnsavedPrompt prompt = unsavedPromptFor(works);
    const QList<QuestionChoice> choices{{QStringLiteral("不保存"), AT::rose, QStringLiteral("unsavedDiscard"), int(kDiscard)},
                                        {QStringLiteral("留在这里"), AT::textMut, QStringLiteral("unsavedStay"), int(kStay)},
                                        {QStringLiteral("保存"), AT::accent, QStringLiteral("unsavedSave"), int(kSave)}};
    QCoro::Task<QVariant> asking = showQuestion(window, QStringLiteral("unsaved"), prompt.title, prompt.body, choices);
    const QVariant answer = co_await std::move(asking);
    // An invalid answer counts as staying, so no work is dropped without an explicit choice.
    const int choice = answer.isValid() ? answer.toInt() : int(kStay);
    if (choice == kDiscard) {
        for (const UnsavedWork &w : std::as_const(works))
            if (w.discard)
                w.discard();
        co_return true;
    }
    if (choice != kSave)
        co_return false;
    for (const UnsavedWork &w : std::as_const(works)) {
        // Asked afresh for each work, after the question and the earlier saves: one that is no
        // longer pending needs no second save.
        if (!w.pending || !w.pending())
            continue;
        // Pending work without a save callback cannot be stored, so the exit is refused; works
        // saved before it stay saved.
        if (!w.save)
            co_return false;
        QCoro::Task<bool> saving = w.save();
        const bool stored = co_await std::move(saving);
        if (!stored)
            co_return false;
    }
    co_return true;
}
