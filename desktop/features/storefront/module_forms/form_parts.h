#pragma once
// The pieces several module forms repeat: the remote notice, the data and link
// sections, a colour field over a settings key, a setting as text.

#include "desktop/features/storefront/module_editor/module_editor.h"

namespace storefront {

// The remote caution under the data-source choice.
QWidget *remoteNotice();
// A colour field over the settings key `key`, showing what is stored.
QWidget *formColor(ModuleEditor &e, const QString &label, const QString &key);
// A setting as the text a field starts with: texts as they stand, nothing as "".
QString formText(const ojson::Value &v);
// "数据": the load mode, then while remote the notice and `remoteExtra`, else `localExtra`; then
// `after` and the data note.
EditorSection formDataSection(ModuleEditor &e, QList<QWidget *> remoteExtra = {}, QList<QWidget *> localExtra = {},
                              QList<QWidget *> after = {});
// "链接": the module's category link row.
EditorSection formLinkSection(ModuleEditor &e);

} // namespace storefront
