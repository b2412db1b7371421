/*
 * Builds the add row of a settings list in its folded or unfolded shape, and carries half-typed
 * text over when that list is rebuilt. The row keeps no state: its look comes from the settings,
 * and taps and commits leave through their callbacks. Both typing helpers find the input by its
 * object name, so they work only while the name set in inlineAddRow() matches the one they search
 * for.
 */
#include "desktop/features/storefront/settings/inline_add_row.h"

#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_row.h"

#include <QHBoxLayout>
#include <QLineEdit>

QWidget *inlineAddRow(InlineAddRowSettings s)
{
    if (!s.open) {
        // A disabled row also gets an empty onTap, so onOpen can't be reached through it.
        auto *row = new PtRow({.leading = new PtPlusBox(),
                               .title = s.title,
                               .onTap = s.enabled ? s.onOpen : std::function<void()>(),
                               .chevron = false,
                               .enabled = s.enabled});
        row->setObjectName(QStringLiteral("inlineAddRow"));
        return row;
    }
    auto *input = new PtInput({.value = s.draft,
                               .hint = s.hint,
                               .maxLength = s.maxLength,
                               .width = 220,
                               .onCommit = s.onCommit,
                               .label = s.label});
    input->setObjectName(QStringLiteral("inlineAddInput"));
    auto *buttons = new QWidget;
    auto *h = new QHBoxLayout(buttons);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto *cancel = new PtTextButton({.label = QStringLiteral("取消"), .onTap = s.onCancel});
    cancel->setObjectName(QStringLiteral("inlineAddCancel"));
    h->addWidget(cancel);
    auto *confirm = new PtButton({.label = s.confirmLabel, .onTap = s.onConfirm, .primary = true, .busy = s.busy,
                                  .height = 34, .fontSize = 13});
    confirm->setObjectName(QStringLiteral("inlineAddConfirm"));
    h->addWidget(confirm);
    auto *row = new PtRow({.leading = new PtPlusBox(), .field = input, .trailing = buttons, .chevron = false});
    row->setObjectName(QStringLiteral("inlineAddForm"));
    return row;
}

InlineAddTyping inlineAddTyping(const QWidget *within)
{
    // A null parent, a folded row and an input nobody is editing give the same default result; its
    // typing flag is false, and resumeInlineAddTyping() then does nothing.
    const PtInput *input = within ? within->findChild<PtInput *>(QStringLiteral("inlineAddInput")) : nullptr;
    if (!input || !input->editing())
        return {};
    return {true, input->lineEdit()->text(), input->lineEdit()->cursorPosition()};
}

void resumeInlineAddTyping(QWidget *within, const InlineAddTyping &typing)
{
    if (!typing.typing || !within)
        return;
    PtInput *input = within->findChild<PtInput *>(QStringLiteral("inlineAddInput"));
    if (!input)
        return;
    // A widget just put in a shown layout is shown a turn later, and a hidden one takes no focus.
    for (QWidget *w = input; w && w != within; w = w->parentWidget())
        if (w->parentWidget() == within && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    // The caret is set last because setText() moves it to the end: with "abcd" and a saved caret
    // of 2, the other order would leave it at 4.
    QLineEdit *edit = input->lineEdit();
    edit->setFocus(Qt::OtherFocusReason);
    edit->setText(typing.text);
    edit->setCursorPosition(typing.cursor);
}
