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

// The shop modules: goods shelf (200), goods tabs (201), coupons (202), parent foods (203); the notice (26).
QList<EditorSection> shopForm200(ModuleEditor &e);
QList<EditorSection> shopForm201(ModuleEditor &e);
QList<EditorSection> shopForm202(ModuleEditor &e);
QList<EditorSection> shopForm203(ModuleEditor &e);
QList<EditorSection> noticeForm26(ModuleEditor &e);

// The basic modules: slide show (0), title (1), text (2), picture (3), video (4), button (5),
// separator (9).
QList<EditorSection> basicForm0(ModuleEditor &e);
QList<EditorSection> basicForm1(ModuleEditor &e);
QList<EditorSection> basicForm2(ModuleEditor &e);
QList<EditorSection> basicForm3(ModuleEditor &e);
QList<EditorSection> basicForm4(ModuleEditor &e);
QList<EditorSection> basicForm5(ModuleEditor &e);
QList<EditorSection> basicForm9(ModuleEditor &e);
void installBasicForms();

// The menus (11 and 20 share one form), banner (12), horizontal scroll (21), video grid (22).
QList<EditorSection> menuForm(ModuleEditor &e);
QList<EditorSection> bannerForm(ModuleEditor &e);
QList<EditorSection> hscrollForm(ModuleEditor &e);
QList<EditorSection> videoGridForm(ModuleEditor &e);
// Guide navigation (23), magic cube (24), goods search (25).
QList<EditorSection> guideNavForm(ModuleEditor &e);
QList<EditorSection> magicCubeForm(ModuleEditor &e);
QList<EditorSection> goodsSearchForm(ModuleEditor &e);
// The cell at `index` of a cube's list, made (blank cells padded before it) when missing.
ojson::Map cubeItemAt(ojson::List list, qsizetype index);
void installItemForms();
// The first row of a list item's group: its title and, with `onRemove`, the remove mark.
// Item groups are flat rows of their section, so the fields they keep stay put on a redraw.
QWidget *itemHead(const QString &title, std::function<void()> onRemove, const QString &removeLabel = {});

// ---- fields the basic forms share ----
// The settings value under `key`, or `fallback` when it is missing or "".
ojson::Value bfValue(ModuleEditor &e, const QString &key, const ojson::Value &fallback);
// Stores `value` under `key` (none removes the key) and reports.
void setBf(ModuleEditor &e, const QString &key, const std::optional<ojson::Value> &value);
// A choice showing the stored value when it is one of `choices`, else `fallback`; a pick of
// `unset` removes the key.
QWidget *bfSeg(ModuleEditor &e, const QString &label, const QString &key, const QList<std::pair<QString, QString>> &choices,
               const QString &fallback, const QString &tip = {}, const std::optional<QString> &unset = std::nullopt);
// A number field limited to 0..40; text that is no number changes nothing.
QWidget *bfNum(ModuleEditor &e, const QString &label, const QString &key, double fallback);
// Pictures of `list` as {"url"} entries; removing one removes every entry of that address.
QWidget *picsField(ModuleEditor &e, ojson::List list, const QString &label = QStringLiteral("图片(第一张主显)"), int most = 9);
// "内缩圆角" over "inset".
QWidget *insetSwitch(ModuleEditor &e, const QString &tip);
// 整张一个链接 / 分区域,各去各的 over `map`'s "heatmapEnabled" (an empty area list made when on).
QWidget *hotModeField(ModuleEditor &e, std::function<void()> onChange, ojson::Map map);
// The picture module's side margin: the laid-out copy's under the spacing model v2.
double photoMargin(ModuleEditor &e);
// The title's size S / M / L: the header's, else read from "fontSize".
QString titleSize(const ojson::Map &settings);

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
