#include "desktop/features/storefront/settings/inline_add_row.h"

#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_row.h"

#include <QHBoxLayout>

QWidget *inlineAddRow(InlineAddRowSettings s)
{
    if (!s.open) {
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
