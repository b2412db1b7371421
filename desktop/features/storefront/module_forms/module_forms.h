#pragma once
// The property forms of the storefront modules, one per type code, built from
// the module editor's field builders. `installModuleForms` hands them to the
// editor (`setModuleForm`); a code without a form keeps the read-only view.
//
// A form holds no state: each redraw reads the module map afresh, so sections
// that hang on the style, the variant or the load mode come and go at once.

#include "desktop/features/storefront/module_editor/module_editor.h"

namespace storefront {

void installModuleForms();

// The pet modules 100 to 104: cats, statistics, cat list, cat slide, auto-scroll.
QList<EditorSection> petForm100(ModuleEditor &e);
QList<EditorSection> petForm101(ModuleEditor &e);
QList<EditorSection> petForm102(ModuleEditor &e);
QList<EditorSection> petForm103(ModuleEditor &e);
QList<EditorSection> petForm104(ModuleEditor &e);
// Introduction (105), showcase (106) and magic record (107).
QList<EditorSection> petForm105(ModuleEditor &e);
QList<EditorSection> petForm106(ModuleEditor &e);
QList<EditorSection> petForm107(ModuleEditor &e);

// Planet (108), cat scroll (109), video wall (110) and footprint (111).
QList<EditorSection> petForm108(ModuleEditor &e);
QList<EditorSection> petForm109(ModuleEditor &e);
QList<EditorSection> petForm110(ModuleEditor &e);
QList<EditorSection> petForm111(ModuleEditor &e);

// ---- fields the pet forms share ----
// A segmented choice named "seg-<name>" showing `selected`. It draws its selection once: kept while
// the selection stays, made anew when it moves.
QWidget *choiceField(ModuleEditor &e, const QString &name, const QString &label, const QList<std::pair<QString, QString>> &options,
                     const QString &selected, const QString &tip, std::function<void(const QString &)> onPick);
// "照片比例" over "card"."ratio"; an absent or unlisted ratio shows `fallback` and stays unwritten.
QWidget *cardRatioField(ModuleEditor &e, const QList<std::pair<QString, QString>> &options, const QString &fallback,
                        const QString &tip);
// A choice of whole numbers over `key` (1 when absent); a pick stores the number.
QWidget *segNumField(ModuleEditor &e, const QString &label, const QString &key, const QList<std::pair<int, QString>> &options,
                     int fallback = 1, const QString &tip = {});
// "切换模式" over "mode": 普通 stores the number 0, the others their text.
QWidget *modeField(ModuleEditor &e);
// "布局" 双列 / 单列, written into both "variant" and "layoutMode".
QWidget *listLayoutField(ModuleEditor &e);
// A text field of a list item: its controller lives under `ctrlKey` (named after the item's
// identity), so the typed text stays with its item whatever is deleted before it.
QWidget *itemTextField(ModuleEditor &e, const QString &ctrlKey, const QString &label, const QString &initial,
                       const QString &hint, std::function<void(const QString &)> onChanged, int lines = 1,
                       bool numeric = false);
// One picture of a list item in a `tile`-px tile; `onSet` gets the added address, or "" when removed.
QWidget *itemImageField(ModuleEditor &e, const QString &key, const QString &label, const QString &url, qreal tile,
                        std::function<void(const QString &)> onSet);

} // namespace storefront
