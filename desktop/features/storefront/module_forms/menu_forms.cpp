// The forms of the modules that carry rows of items or a banner: the menus (11
// multi-row, 20 one row), the banner (12), the horizontal scroll (21) and the
// video grid (22).

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shop_panels.h"
#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace storefront {

namespace {

// These four values are also the choices menuForm offers. Stored text outside this list counts as
// no style at all in menuIconStyle, so a style added to one place has to be added to the other.
const QStringList kIconStyles{QStringLiteral("line"), QStringLiteral("chip"), QStringLiteral("text"), QStringLiteral("ring")};

// The icon style a menu shows: the stored one, else "chip" when an icon background of its own is set.
QString menuIconStyle(ModuleEditor &e, int code)
{
    // A stored "ring" comes back as it is. With nothing stored, or with an unlisted word, the icon
    // background decides: a color set there gives "chip", none gives "line". The result is only
    // shown; nothing is written until the user picks.
    const ojson::Map s = e.settings();
    const QString stored = formText(s.value(QStringLiteral("iconStyle")));
    if (kIconStyles.contains(stored))
        return stored;
    // The background is looked up per module kind, so the two menus sharing this form must each
    // pass their own name here.
    const QString kind = code == 11 ? QStringLiteral("multi-menu") : QStringLiteral("menu");
    return basicColor(s, kind, QStringLiteral("iconBackground")).isEmpty() ? QStringLiteral("line") : QStringLiteral("chip");
}

// A new item carries the keys the item rows edit, with only the name filled in. The icon is an
// empty list, not empty text, because the rows read it as a list of pictures.
ojson::Map newMenuItem(const ojson::Map &module)
{
    return newListItem(module, ojson::Map{{QStringLiteral("name"), QStringLiteral("菜单")}, {QStringLiteral("iconText"), QString()},
                                          {QStringLiteral("icon"), ojson::List()}, {QStringLiteral("linkType"), QString()},
                                          {QStringLiteral("link"), QString()}});
}

// Appends the rows of one item straight to `out`, with no container around them. The entry at
// `position` must be a map; menuForm checks that before calling. Callbacks work on captured copies
// of `list` and `item`, which act as handles on the module's data, so an edit through a copy
// reaches the module.
void menuItemRows(ModuleEditor &e, ojson::List list, qsizetype position, QList<QWidget *> &out)
{
    // Rows can outlive the editor, so the callbacks hold a guarded pointer that turns null when
    // the editor is destroyed, and test it before touching the editor.
    QPointer<ModuleEditor> self(&e);
    ojson::Map item = list.at(position).toMap();
    panelList(item, QStringLiteral("icon"));
    // The key belongs to the item, not to its position, and goes into the name of each kept field
    // below. With items A, B and C, removing A leaves B with its own text, picker and badge
    // although it moves from place 2 to 1.
    const QString id = ModuleEditor::itemKey(item);
    out << itemHead(QStringLiteral("菜单项 ") + QString::number(position + 1), [self, list, item]() mutable {
        if (!self)
            return;
        // The item is searched for again at the click, since its index may differ from the one
        // this row was built with. The loop stops at the first match, so the shortened list is not
        // walked further; with no match the list stays as it is.
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list.at(i).isMap() && list.at(i).toMap().sameAs(item)) {
                list.removeAt(i);
                break;
            }
        self->_bump();
    });
    out << itemTextField(e, QStringLiteral("mn_") + id, QStringLiteral("名称"), formText(item.value(QStringLiteral("name"))), {},
                         [self, item](const QString &t) mutable {
                             // The write goes to the item itself and needs no editor; only the
                             // report that follows does, hence the check comes second.
                             item.insert(QStringLiteral("name"), t);
                             if (self)
                                 self->_bump();
                         });
    // The picker's callback and the text field further down share this key and so the same text
    // controller. Changing it in one place alone would cut the link between them.
    const QString iconKey = QStringLiteral("mi_") + id;
    // Kept under the item's key, so a redraw reuses the picker along with the item, list and
    // callback it was first made with.
    auto *picker = e.keep<DecorIconPicker>(QStringLiteral("icon#") + id, [&] {
        return new DecorIconPicker(item, list, [self, item, iconKey] {
            if (!self)
                return;
            // Picking an icon may change the item's icon text behind the text field's back. The
            // kept field does not read its initial text again, so the new text is pushed into its
            // controller by hand.
            self->_c(iconKey, QString())->setText(formText(item.value(QStringLiteral("iconText"))));
            self->_bump();
        });
    });
    // A picker kept from an earlier redraw still shows its old state; refreshing brings it in line
    // with the item.
    picker->refresh();
    out << kit::column({fieldLabel(QStringLiteral("图标")), picker}, 0);
    out << itemTextField(e, iconKey, QStringLiteral("图标里的字"), formText(item.value(QStringLiteral("iconText"))), {},
                         [self, item](const QString &t) mutable {
                             item.insert(QStringLiteral("iconText"), t);
                             if (self)
                                 self->_bump();
                         });
    // An item without pictures gives an empty list, and `value(0)` then yields an empty string
    // instead of failing, which the image field takes as no picture. Only the first address is
    // shown.
    const QStringList own = picUrls(item.value(QStringLiteral("icon")));
    QWidget *ownIcon = itemImageField(e, QStringLiteral("mu_") + id, QStringLiteral("自己传图标"), own.value(0), 60,
                                      [self, item](const QString &url) {
                                          // Removing the picture arrives here too, as an empty
                                          // `url`.
                                          setItemIcon(item, url);
                                          if (self)
                                              self->_bump();
                                      });
    out << kit::column({ownIcon, panelTip(QStringLiteral("传了就用你的图,不用上面的图标"))}, 4);
    out << e._linkRow(QStringLiteral("链接"), item);
    // The badge field survives redraws, so it is given the current item first and refreshed
    // afterwards; the other way round it would redraw from the item it held before.
    auto *badge = e.keep<MenuBadgeField>(QStringLiteral("mb_") + id, [&] { return new MenuBadgeField(item, formBump(e)); });
    badge->setItem(item);
    badge->refresh();
    out << badge;
}

} // namespace

// Builds a new head on each call and does not keep it in the editor, so its title number and
// remove callback match the current redraw. The widget has no parent yet; whoever lays it out
// takes it over.
QWidget *itemHead(const QString &title, std::function<void()> onRemove, const QString &removeLabel)
{
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("itemHead"));
    auto *lay = new QHBoxLayout(head);
    lay->setContentsMargins(0, 6, 0, 0);
    // The stretch of 1 gives the title all spare width and pushes the remove mark to the right
    // edge.
    lay->addWidget(kit::text(title, 12, 600, AT::textMut), 1);
    // An empty callback means the group can't be removed, and the mark is left out altogether.
    if (onRemove) {
        // Without a label the mark is a close glyph, otherwise the label's text. The cast gives
        // both branches of the choice one pointer type.
        QWidget *mark = removeLabel.isEmpty() ? static_cast<QWidget *>(Glyphs::label(Glyph::close, 14, AT::textDim))
                                              : kit::text(removeLabel, 11, 500, AT::rose);
        auto *remove = new Clickable(mark, std::move(onRemove));
        remove->setObjectName(QStringLiteral("removeItem"));
        lay->addWidget(remove);
    }
    return head;
}

// Codes 11 and 20 both end up here and differ in the column count and in the kind used to find the
// icon background. The form is rebuilt from the module on each redraw, while the fields inside
// come from the editor's kept widgets where possible.
QList<EditorSection> menuForm(ModuleEditor &e)
{
    const int code = moduleType(e.module());
    ojson::List list = panelList(e.module(), QStringLiteral("list"));
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);

    // Shows the derived style, so setting an icon background on a menu without a stored style
    // moves the choice from "line" to "chip". After a pick the stored style wins and the
    // background no longer matters.
    QList<QWidget *> look{choiceField(e, QStringLiteral("iconStyle"), QStringLiteral("图标样式"),
                                      {{QStringLiteral("line"), QStringLiteral("线性")}, {QStringLiteral("chip"), QStringLiteral("浅底方圆")},
                                       {QStringLiteral("text"), QStringLiteral("纯文字")}, {QStringLiteral("ring"), QStringLiteral("描边圆")}},
                                      menuIconStyle(e, code), QStringLiteral("颜色不改就跟页面风格;页面是墨夜时图标自动换浅色。"),
                                      [self](const QString &v) {
                                          if (!self)
                                              return;
                                          self->settings().insert(QStringLiteral("iconStyle"), v);
                                          self->_bump();
                                      })};
    // The one-row menu gets no column field.
    if (code == 11)
        look << e._numField(QStringLiteral("每行列数"), QStringLiteral("column"), 4);
    look << formColor(e, QStringLiteral("文字色"), QStringLiteral("nameColor"))
         << formColor(e, QStringLiteral("图标色"), QStringLiteral("iconColor"))
         << formColor(e, QStringLiteral("图标底色"), QStringLiteral("iconBackground"))
         << e._sliderField(QStringLiteral("图标大小"), QStringLiteral("iconSize"), 20, 100, 50)
         << e._sliderField(QStringLiteral("文字大小"), QStringLiteral("nameSize"), 10, 40, 24);

    QList<QWidget *> items;
    // Entries that are not maps get no rows but still count: in a list of map, text, map the heads
    // read 1 and 3, and the section title says 3.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).isMap())
            menuItemRows(e, list, i, items);
    items << e._addItemRow(QStringLiteral("添加菜单项"), [self, list]() mutable {
        if (!self)
            return;
        // The module is read through the editor at the click, not captured when the form was
        // built.
        list.append(newMenuItem(self->module()));
        self->_bump();
    });
    return QList<EditorSection>({{QStringLiteral("外观"), look},
                        {QStringLiteral("菜单项 · ") + QString::number(list.size()), items}});
}

// A banner has a single title, text and picture, so its fields use fixed keys instead of item
// keys. The description's field is kept under "desc" while its setting is "description".
QList<EditorSection> bannerForm(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    // Here the callbacks write through the editor, so the guard covers the write itself and not
    // just the report.
    QPointer<ModuleEditor> self(&e);
    const ojson::List image = panelList(s, QStringLiteral("image"));
    QList<QWidget *> content{
        itemTextField(e, QStringLiteral("title"), QStringLiteral("标题"), formText(s.value(QStringLiteral("title"))), {},
                      [self](const QString &t) { if (self) self->_set(QStringLiteral("title"), t); }),
        itemTextField(e, QStringLiteral("desc"), QStringLiteral("描述"), formText(s.value(QStringLiteral("description"))), {},
                      [self](const QString &t) { if (self) self->_set(QStringLiteral("description"), t); }, 3),
        picsField(e, image, QStringLiteral("横幅图"), 1)};
    QList<QWidget *> look{
        bfSeg(e, QStringLiteral("版式"), QStringLiteral("layout"),
              {{QStringLiteral("side"), QStringLiteral("左图右文")}, {QStringLiteral("top"), QStringLiteral("图在上")}},
              QStringLiteral("side"), QStringLiteral("入口文字要配了链接才显示;底色不改就跟页面风格")),
        formColor(e, QStringLiteral("背景色"), QStringLiteral("background"))};
    // Under the v2 spacing model the form leaves its margin fields out. Margins already stored are
    // not touched by that.
    if (!e._v2Space())
        look << e._numField(QStringLiteral("上"), QStringLiteral("topMargin"), 10) << e._numField(QStringLiteral("下"), QStringLiteral("bottomMargin"), 10)
             << e._numField(QStringLiteral("左右"), QStringLiteral("hMargin"), 10);
    return QList<EditorSection>({{QStringLiteral("内容"), content},
                        {QStringLiteral("按钮"), {e._nbText(), e._linkRow(QStringLiteral("按钮链接"), e._nb(QStringLiteral("button")))}},
                        {QStringLiteral("外观"), look}});
}

// Rows follow the list order, then the add row. Unlike the menu, an item here is just a picture
// and a link, with no text fields.
QList<EditorSection> hscrollForm(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    ojson::List items = panelList(s, QStringLiteral("items"));
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items.at(i).isMap())
            continue;
        ojson::Map item = items.at(i).toMap();
        // Image fields are kept under the item's own key, so each picture field stays with its
        // item when an earlier one is removed.
        const QString id = ModuleEditor::itemKey(item);
        // This removal goes by index, where the menu searches for the item. The head is made anew
        // with each build of the form, so `i` is the place the item had in that build.
        rows << itemHead(QStringLiteral("项目 ") + QString::number(i + 1), [self, items, i]() mutable {
            if (!self)
                return;
            items.removeAt(i);
            self->_bump();
        });
        rows << itemImageField(e, QStringLiteral("hs_") + id, {}, imageUrlOf(item.value(QStringLiteral("image"))), 60,
                               [self, item](const QString &url) mutable {
                                   // A removed picture is stored as null, not as "", which is the
                                   // state a newly added item starts in.
                                   item.insert(QStringLiteral("image"), url.isEmpty() ? ojson::Value() : ojson::Value(url));
                                   if (self)
                                       self->_bump();
                               });
        rows << e._linkRow(QStringLiteral("跳转链接"), item);
    }
    rows << e._addItemRow(QStringLiteral("添加项目"), [self, items]() mutable {
        if (!self)
            return;
        items.append(ojson::Map{{QStringLiteral("image"), ojson::Value()}, {QStringLiteral("link"), ojson::Value()},
                                {QStringLiteral("linkType"), ojson::Value()}});
        self->_bump();
    });
    QList<QWidget *> title{e._hdrText(QStringLiteral("标题"), QStringLiteral("title"), QStringLiteral("空着就不画标题"))};
    title << e._hdrActionRows();
    QList<QWidget *> size{e._numField(QStringLiteral("高度"), QStringLiteral("height"), 0),
                          e._numField(QStringLiteral("项宽"), QStringLiteral("itemWidth"), 0),
                          e._numField(QStringLiteral("项高"), QStringLiteral("itemHeight"), 0),
                          e._numField(QStringLiteral("项间距"), QStringLiteral("itemGap"), 0),
                          bfNum(e, QStringLiteral("圆角"), QStringLiteral("radius"), 10)};
    // The same spacing rule as in the banner, but with these three margins falling back to 0 there
    // instead of 10.
    if (!e._v2Space())
        size << e._numField(QStringLiteral("上边距"), QStringLiteral("topMargin"), 0)
             << e._numField(QStringLiteral("下边距"), QStringLiteral("bottomMargin"), 0)
             << e._numField(QStringLiteral("左右边距"), QStringLiteral("hMargin"), 0);
    return QList<EditorSection>({{QStringLiteral("项目 · ") + QString::number(items.size()), rows},
                        {QStringLiteral("标题"), title},
                        {QStringLiteral("尺寸"), size},
                        {QStringLiteral("颜色/背景"),
                         {formColor(e, QStringLiteral("背景"), QStringLiteral("background")),
                          formColor(e, QStringLiteral("项背景"), QStringLiteral("itemBackground")),
                          e._imgStr(QStringLiteral("背景图"), QStringLiteral("backgroundImage"))}}});
}

// Edits only looks and playback; the list of videos has no rows here, and the note at the end
// sends the user to the app for uploads.
QList<EditorSection> videoGridForm(ModuleEditor &e)
{
    QList<QWidget *> size{bfNum(e, QStringLiteral("圆角"), QStringLiteral("radius"), 12),
                          e._numField(QStringLiteral("间距"), QStringLiteral("gap"), 0)};
    // The margin keys differ from those of the banner and the horizontal scroll: "margin",
    // "vMarginTop" and "vMarginBottom", so the fields can't be shared as they stand.
    if (!e._v2Space())
        size << e._numField(QStringLiteral("左右边距"), QStringLiteral("margin"), 0)
             << e._numField(QStringLiteral("上边距"), QStringLiteral("vMarginTop"), 0)
             << e._numField(QStringLiteral("下边距"), QStringLiteral("vMarginBottom"), 0);
    auto *note = kit::text(QStringLiteral("视频文件上传请在 App 装修台完成;此处编外观与播放。"), 11, 400, AT::textFaint);
    // The note is a full sentence and would otherwise stay on one line and widen the panel.
    note->setWordWrap(true);
    return QList<EditorSection>({{QStringLiteral("标题"), {e._hdrText(QStringLiteral("标题"), QStringLiteral("title"), QStringLiteral("空着就不画标题"))}},
                        {QStringLiteral("尺寸"), size},
                        {QStringLiteral("播放"),
                         {e._switchField(QStringLiteral("静音"), QStringLiteral("muted"), true),
                          e._switchField(QStringLiteral("显示控件"), QStringLiteral("showControls"), false),
                          e._switchField(QStringLiteral("离开重置"), QStringLiteral("resetOnLeave"), true)}},
                        {QStringLiteral("说明"), {note}}});
}

} // namespace storefront
