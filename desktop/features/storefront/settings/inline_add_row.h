#pragma once
// The add row of a settings list: folded, a dashed plus box and a title that
// unfolds it; unfolded, the plus box, an input whose commit keeps the draft,
// "取消" and a filled button that runs the add (busy while it runs). The
// pages list and the tester list of the mini-program overview use it.

#include <QString>
#include <QWidget>

#include <functional>

struct InlineAddRowSettings {
    QString title;        // of the folded row
    bool open = false;
    bool enabled = true;  // the folded row unfolds only when enabled
    std::function<void()> onOpen;
    QString draft;
    QString hint;
    int maxLength = 20;
    QString label;        // accessibility label of the input
    QString confirmLabel; // the filled button
    bool busy = false;
    std::function<void(const QString &)> onCommit;
    std::function<void()> onCancel;
    std::function<void()> onConfirm;
};

// Object names: "inlineAddRow" (folded), "inlineAddInput" (a PtInput), "inlineAddCancel", "inlineAddConfirm".
QWidget *inlineAddRow(InlineAddRowSettings s);

// The add row's input while it is typed in. A page that builds its list again meanwhile (an
// answer that arrived, a busy state) takes this from the old input first and gives it to the
// new one, so the typing goes on where it was: the text as typed, the caret and the focus.
struct InlineAddTyping {
    bool typing = false;
    QString text;
    int cursor = 0;
};
InlineAddTyping inlineAddTyping(const QWidget *within);
void resumeInlineAddTyping(QWidget *within, const InlineAddTyping &typing);
