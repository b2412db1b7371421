#pragma once
// The pieces several module forms repeat: the remote notice, the data and link
// sections, a colour field over a settings key, a setting as text.

#include "desktop/features/storefront/module_editor/module_editor.h"

namespace storefront {

// The remote caution under the data-source choice.
QWidget *remoteNotice();
// A colour field over the settings key `key`, showing what is stored.
QWidget *formColor(ModuleEditor &e, const QString &label, const QString &key);
// The editor's `_bump` for a panel or list control, doing nothing once the editor is gone.
std::function<void()> formBump(ModuleEditor &e);
// A new entry of a module's list: a deep copy of its "defaultItem" when that is a map, else `fallback`.
ojson::Map newListItem(const ojson::Map &module, ojson::Map fallback);
// An entry's own icon: "icon" holds at most one {"url"}; "" empties it.
void setItemIcon(ojson::Map item, const QString &url);
// A setting as the text a field starts with: texts as they stand, nothing as "".
QString formText(const ojson::Value &v);
// "数据": the load mode, then while remote the notice and `remoteExtra`, else `localExtra`; then
// `after` and the data note.
EditorSection formDataSection(ModuleEditor &e, QList<QWidget *> remoteExtra = {}, QList<QWidget *> localExtra = {},
                              QList<QWidget *> after = {});
// A picture field with `fields` one under the other beside it, both from the top. The row is kept
// under `key`, so on a redraw the fields it holds stay in it (a field taken out of its parent loses
// the focus, its caret and the input method); what it held and no longer holds goes.
QWidget *keptBesidePicture(ModuleEditor &e, const QString &key, QWidget *picture, const QList<QWidget *> &fields);
// "链接": the module's category link row.
EditorSection formLinkSection(ModuleEditor &e);

} // namespace storefront
