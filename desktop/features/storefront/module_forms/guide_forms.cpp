// The forms of the guide navigation (23), the magic cube (24) and the goods
// search (25).

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shop_panels.h"
#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace storefront {

namespace {

// A switch over a settings key, shown `on`; drawn again only when the shown value moves.
QWidget *flagRow(ModuleEditor &e, const QString &name, const QString &label, bool on, std::function<void(bool)> onToggle,
                 const QString &tip = {})
{
    // The shown state is part of the key: when the border goes from off to on,
    // `switch#border.show#0` becomes `switch#border.show#1` and a new switch is built. While the
    // state stands, the kept switch also keeps the callback of its first build, so `onToggle` must
    // look up what it needs when it runs.
    return e.keep<QWidget>(QStringLiteral("switch#") + name + u'#' + (on ? u'1' : u'0'), [&] {
        QWidget *w = panelSwitch(label, std::move(onToggle), on, tip);
        w->setObjectName(QStringLiteral("switch-") + name);
        return w;
    });
}

ojson::Map newGuideItem(const ojson::Map &module)
{
    return newListItem(module, ojson::Map{{QStringLiteral("name"), QStringLiteral("新导流")}, {QStringLiteral("icon"), ojson::List()},
                                          {QStringLiteral("iconText"), QString()}, {QStringLiteral("linkType"), QStringLiteral("shop")},
                                          {QStringLiteral("link"), QString()}});
}

ojson::Map blankCubeCell()
{
    // `query` is a new map on each call, so cells padded in one go don't share it and filling one
    // can't change another.
    return ojson::Map{{QStringLiteral("url"), QString()},      {QStringLiteral("title"), QString()},
                      {QStringLiteral("subtitle"), QString()}, {QStringLiteral("linkType"), QString()},
                      {QStringLiteral("link"), QString()},     {QStringLiteral("query"), ojson::Map()}};
}

// A field with `trailing` beside it at its right, level with its input. The row is kept under
// `key`, so the field stays in it through a redraw (and keeps the focus and the caret); the
// trailing control is made anew each time.
QWidget *keptBesideField(ModuleEditor &e, const QString &key, QWidget *field, QWidget *trailing)
{
    auto *row = e.keep<QWidget>(key, [] {
        auto *w = new QWidget;
        auto *lay = new QHBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(8);
        return w;
    });
    // What goes here is the holder of the last draw with its old trailing control. This has to
    // come before `beside` is created, or the loop would retire the new holder too.
    for (QWidget *child : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != field)
            kit::retire(child);
    auto *lay = static_cast<QHBoxLayout *>(row->layout());
    while (QLayoutItem *item = lay->takeAt(0))
        delete item;
    lay->addWidget(field, 1);
    // Centred on the field's input line, which is the field's bottom part.
    auto *beside = new QWidget(row);
    auto *bl = new QVBoxLayout(beside);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(trailing, 0, Qt::AlignCenter);
    // The holder takes the height of the input line alone and sits at the bottom of the row, so a
    // label above the input doesn't pull the control upward. A field without a QLineEdit leaves
    // the holder at its natural height.
    if (const QLineEdit *input = field->findChild<QLineEdit *>())
        beside->setFixedHeight(input->sizeHint().height());
    lay->addWidget(beside, 0, Qt::AlignBottom);
    field->show();
    beside->show();
    trailing->show();
    return row;
}

// Adds the rows of one entry to `out`. The callbacks hold `item` and `list` as shared handles, so
// an insert reaches the module's own data, and the editor is needed only to announce the change.
// Texts call `report`; the picture and the removal call `_bump`, as they change what the form has
// to show.
void guideItemRows(ModuleEditor &e, ojson::List list, qsizetype position, QList<QWidget *> &out)
{
    QPointer<ModuleEditor> self(&e);
    ojson::Map item = list.at(position).toMap();
    panelList(item, QStringLiteral("icon"));
    // Field keys come from the entry and not from its position, so after a removal the entries
    // that move up keep their own fields and texts. Cube cells are keyed by place and need their
    // texts moved by hand.
    const QString id = ModuleEditor::itemKey(item);
    out << itemHead(QStringLiteral("导流项 ") + QString::number(position + 1), {});
    out << itemImageField(e, QStringLiteral("gi_") + id, {}, picUrls(item.value(QStringLiteral("icon"))).value(0), 60,
                          [self, item](const QString &url) {
                              setItemIcon(item, url);
                              if (self)
                                  self->_bump();
                          });
    QWidget *name = itemTextField(e, QStringLiteral("gn_") + id, QStringLiteral("名称"), formText(item.value(QStringLiteral("name"))),
                                  {}, [self, item](const QString &t) mutable {
                                      item.insert(QStringLiteral("name"), t);
                                      if (self)
                                          self->report();
                                  });
    // The entry's delete mark stands beside its name.
    auto *remove = new Clickable(Glyphs::label(Glyph::close, 14, AT::textDim), [self, list, position]() mutable {
        if (!self)
            return;
        // `position` is the index at the time of drawing. It stays right because `_bump` follows
        // the removal and the mark is made anew on each draw; a mark kept from before could delete
        // a neighbour.
        list.removeAt(position);
        self->_bump();
    });
    remove->setObjectName(QStringLiteral("removeItem"));
    out << keptBesideField(e, QStringLiteral("gr_") + id, name, remove);
    out << itemTextField(e, QStringLiteral("gt_") + id, QStringLiteral("图标文字"), formText(item.value(QStringLiteral("iconText"))), {},
                         [self, item](const QString &t) mutable {
                             item.insert(QStringLiteral("iconText"), t);
                             if (self)
                                 self->report();
                         });
    out << e._linkRow(QStringLiteral("跳转页面"), item, QStringList{QStringLiteral("shop")});
}

// The text of the cell at `index` under `key`, "" when there is none.
QString cellText(const ojson::List &list, qsizetype index, const QString &key)
{
    // A place past the end gives a null value instead of an out-of-range read. The cell removal
    // counts on this to empty the fields of the last place.
    const ojson::Value entry = index < list.size() ? list.at(index) : ojson::Value();
    return entry.isMap() ? formText(entry.toMap().value(key)) : QString();
}

// Draws one place of the cube, which may have no entry behind it yet. Such a place is read through
// a detached empty map, leaving the list as it is. The write callbacks fetch the stored map
// through cubeItemAt, which fills the list up to that place on the first edit.
void cubeCellRows(ModuleEditor &e, ojson::List list, int index, bool tiles, QList<QWidget *> &out)
{
    QPointer<ModuleEditor> self(&e);
    const ojson::Value entry = index < list.size() ? list.at(index) : ojson::Value();
    const bool configured = entry.isMap();
    const ojson::Map cell = configured ? entry.toMap() : ojson::Map();
    // The cell's fields are named by place: a removal hands each moved-up place its own entry's texts.
    const QString id = QStringLiteral("cc_") + QString::number(index) + u'_';
    std::function<void()> remove;
    // Removal is offered for tiles with more than two entries, so this control can't cut the list
    // below two. Otherwise `remove` stays empty, also for a place that has no entry to delete.
    if (tiles && configured && list.size() > 2)
        remove = [self, list, index]() mutable {
            if (!self)
                return;
            list.removeAt(index);
            // The list is already one shorter, so `size() + 1` is the old length and the loop also
            // reaches the place that has just fallen free. Removing index 1 of four entries leaves
            // three and visits places 1, 2 and 3; place 3 has no entry, so its texts become empty.
            // This comes before `_bump`, so the redraw finds the kept fields with the right texts.
            for (qsizetype j = index; j < list.size() + 1; ++j)
                for (const QString &key : {QStringLiteral("title"), QStringLiteral("subtitle")})
                    self->_c(QStringLiteral("cc_") + QString::number(j) + u'_' + key, QString())->setText(cellText(list, j, key));
            self->_bump();
        };
    QWidget *head = itemHead(QStringLiteral("第 ") + QString::number(index + 1) + QStringLiteral(" 格") +
                                 (configured ? QString() : QStringLiteral(" · 还没配")),
                             remove, QStringLiteral("删掉这一格"));
    out << head;
    QWidget *picture = itemImageField(e, id + QStringLiteral("url"), {}, formText(cell.value(QStringLiteral("url"))), 72,
                                      [self, list, index](const QString &url) {
                                          // The entry is fetched at the moment of the edit, since
                                          // `cell` may be the detached map. With an empty list, a
                                          // picture for index 2 first creates places 0, 1 and 2.
                                          cubeItemAt(list, index).insert(QStringLiteral("url"), url);
                                          if (self)
                                              self->_bump();
                                      });
    // Makes one callback per key for the text fields. Like the picture's, it holds the list and
    // the index rather than a map, but it only reports, so typing doesn't ask for a `_bump`.
    const auto writer = [self, list, index](const QString &key) {
        return [self, list, index, key](const QString &t) {
            cubeItemAt(list, index).insert(key, t);
            if (self)
                self->report();
        };
    };
    // The title, and under it the subtitle (or the note that stands for it), beside the picture.
    QList<QWidget *> words{itemTextField(e, id + QStringLiteral("title"), QStringLiteral("标题"), formText(cell.value(QStringLiteral("title"))),
                                         QStringLiteral("比如:幼猫专区"), writer(QStringLiteral("title")))};
    // For tiles linked to a category, brand or group, the note takes the place of the subtitle
    // field. The stored subtitle isn't cleared, so it is still there when the cell gets another
    // kind of link. keptBesidePicture retires the widget that is no longer in `words`.
    const QString kind = formText(cell.value(QStringLiteral("linkType")));
    if (tiles && (kind == u"goods_category" || kind == u"goods_brand" || kind == u"goods_group"))
        words << panelTip(QStringLiteral("下面那行小字自动写这一类在售几件。"));
    else
        words << itemTextField(e, id + QStringLiteral("subtitle"), QStringLiteral("副标题"), formText(cell.value(QStringLiteral("subtitle"))),
                               QStringLiteral("一句话,可以不写"), writer(QStringLiteral("subtitle")));
    out << keptBesidePicture(e, id + QStringLiteral("row"), picture, words);
    out << panelTip(QStringLiteral("图里不用写字,标题由组件写。"));
    // For a place without an entry, `cell` isn't part of the list, and a link written into it
    // would not reach the module. The last argument supplies the map that is stored there,
    // creating it when called.
    out << e._linkRow(QStringLiteral("点了去哪"), cell, std::nullopt, true, [list, index] { return cubeItemAt(list, index); });
}

} // namespace

// Returns the stored map of a place, so an insert on the result changes the list itself. Missing
// places are padded with blank cells: a list of one entry asked for index 3 grows to four. An
// entry that isn't a map is replaced by an empty one and its old value is lost; the missing keys
// then read as empty texts through formText. `index` must not be negative.
ojson::Map cubeItemAt(ojson::List list, qsizetype index)
{
    while (list.size() <= index)
        list.append(blankCubeCell());
    if (!list.at(index).isMap())
        list[index] = ojson::Map();
    return list.at(index).toMap();
}

QList<EditorSection> guideNavForm(ModuleEditor &e)
{
    ojson::List list = panelList(e.module(), QStringLiteral("list"));
    ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);

    QList<QWidget *> items;
    // Entries that aren't maps get no rows, but the index passed on is still the place in the full
    // list, so a removal hits the right entry. With a map at 0, a number at 1 and a map at 2, the
    // heads read 1 and 3.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).isMap())
            guideItemRows(e, list, i, items);
    items << e._addItemRow(QStringLiteral("添加导流项"), [self, list]() mutable {
        if (!self)
            return;
        list.append(newGuideItem(self->module()));
        self->_bump();
    });

    QList<QWidget *> layout{e._segField(QStringLiteral("布局"), QStringLiteral("layout"),
                                        {{QStringLiteral("top"), QStringLiteral("顶部")}, {QStringLiteral("side"), QStringLiteral("侧边")}},
                                        QStringLiteral("top")),
                            e._switchField(QStringLiteral("吸顶"), QStringLiteral("sticky"), false),
                            e._switchField(QStringLiteral("阴影"), QStringLiteral("shadow"), false),
                            e._switchField(QStringLiteral("选中加粗"), QStringLiteral("activeBold"), false)};
    QList<QWidget *> colors;
    for (const auto &[label, key] : QList<std::pair<QString, QString>>{{QStringLiteral("背景"), QStringLiteral("background")},
                                                                       {QStringLiteral("文字色"), QStringLiteral("textColor")},
                                                                       {QStringLiteral("激活色"), QStringLiteral("activeColor")},
                                                                       {QStringLiteral("项默认背景"), QStringLiteral("itemBgColor")},
                                                                       {QStringLiteral("项选中背景"), QStringLiteral("itemActiveBgColor")}})
        colors << formColor(e, label, key);

    // The border map, made when missing (no report: it travels with the next save).
    ojson::Map border = e._nb(QStringLiteral("border"));
    // Only a boolean true counts as shown: a missing value, the number 1 or the text "true" leaves
    // the border off. The type check stands first, so toBool is asked only of a boolean.
    const bool shown = border.value(QStringLiteral("show")).isBool() && border.value(QStringLiteral("show")).toBool();
    QList<QWidget *> borderRows{flagRow(e, QStringLiteral("border.show"), QStringLiteral("显示边框"), shown, [self](bool v) {
        if (!self)
            return;
        self->_nb(QStringLiteral("border")).insert(QStringLiteral("show"), v);
        self->_bump();
    })};
    // The colour field is there only while the border is shown. Switching the border off leaves
    // the stored colour in the map.
    if (shown)
        borderRows << itemTextField(e, QStringLiteral("border#color"), QStringLiteral("边框颜色"),
                                    ModuleEditor::_hexOf(border.value(QStringLiteral("color")), QStringLiteral("#e8e8e8")),
                                    QStringLiteral("例如 #FF6A3D"), [self](const QString &t) {
                                        if (!self)
                                            return;
                                        // The colour is stored as a map with the single key `hex`,
                                        // replacing the value that was there. A missing `#` is
                                        // added, so `FF6A3D` and `#FF6A3D` both end up as
                                        // `#FF6A3D`.
                                        self->_nb(QStringLiteral("border"))
                                            .insert(QStringLiteral("color"), ojson::Map{{QStringLiteral("hex"), t.startsWith(u'#') ? t : u'#' + t}});
                                        self->report();
                                    });

    QList<QWidget *> size;
    for (const auto &[label, key, fallback] : QList<std::tuple<QString, QString, double>>{
             {QStringLiteral("间距"), QStringLiteral("gap"), 16},
             {QStringLiteral("图标大小"), QStringLiteral("iconSize"), 44},
             {QStringLiteral("文字大小"), QStringLiteral("nameSize"), 24},
             {QStringLiteral("圆角"), QStringLiteral("radius"), 12},
             {QStringLiteral("项左右内边距"), QStringLiteral("itemPaddingHorizontal"), 16},
             {QStringLiteral("项上下内边距"), QStringLiteral("itemPaddingVertical"), 10},
             {QStringLiteral("侧栏宽"), QStringLiteral("sideWidth"), 180},
             {QStringLiteral("顶栏高"), QStringLiteral("topHeight"), 100}})
        size << e._numField(label, key, fallback);

    return QList<EditorSection>({{QStringLiteral("导流项 · ") + QString::number(list.size()), items},
                        {QStringLiteral("布局"), layout},
                        {QStringLiteral("颜色"), colors},
                        {QStringLiteral("边框"), borderRows},
                        {QStringLiteral("尺寸"), size}});
}

// `view`, the settings as resolveMagicCubeView reads them, decides which controls and cells
// appear, while `s` is read directly where the stored choice itself is shown. The tiles layout
// gets the automatic switch and cells that can be added and removed; the other layouts get a text
// style and a tip about surplus entries.
QList<EditorSection> magicCubeForm(ModuleEditor &e)
{
    ojson::List list = panelList(e.module(), QStringLiteral("list"));
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    const MagicCubeView view = resolveMagicCubeView(s, list);
    const bool tiles = view.layout == u"tiles";
    const bool automatic = !view.autoFill.isEmpty();
    // Shared by the controls that write a single setting. It asks the editor for its settings at
    // the time of the change, so a kept control doesn't write into a map from an earlier draw. It
    // ends in `_bump`, since the layout and the automatic filling decide which rows are drawn.
    const auto store = [self](const QString &key, ojson::Value v) {
        if (!self)
            return;
        self->settings().insert(key, std::move(v));
        self->_bump();
    };

    // The picker is given its selection when it is built, so the layout is part of its key. Going
    // from `row2` to `tiles` changes the key and builds a picker with the new choice marked; a
    // redraw with the same layout finds the old one.
    auto *thumbs = e.keep<ThumbPicker>(QStringLiteral("thumbs#cube#") + view.layout, [&] {
        auto *t = new ThumbPicker({.options = {{QStringLiteral("row2"), QStringLiteral("一行两个")},
                                               {QStringLiteral("row3"), QStringLiteral("一行三个")},
                                               {QStringLiteral("row4"), QStringLiteral("一行四个")},
                                               {QStringLiteral("left1right2"), QStringLiteral("左一右二")},
                                               {QStringLiteral("top1bottom2"), QStringLiteral("上一下二")},
                                               {QStringLiteral("tiles"), QStringLiteral("图文格")}},
                                   .selected = view.layout,
                                   .onChange = [store](const QString &v) { store(QStringLiteral("layout"), v); },
                                   .art = magicCubeLayoutArt,
                                   .tileWidth = 56,
                                   .tileHeight = 56});
        t->setObjectName(QStringLiteral("cubeLayout"));
        return t;
    });
    // The gap is cut to a whole number to match the choices, so 8.0 becomes `8`, and a pick is
    // written back as an integer, not as text. A gap of 6 would match none of the four.
    QList<QWidget *> look{thumbs,
                          choiceField(e, QStringLiteral("gap"), QStringLiteral("格间距"),
                                      {{QStringLiteral("0"), QStringLiteral("0")}, {QStringLiteral("4"), QStringLiteral("4")},
                                       {QStringLiteral("8"), QStringLiteral("8")}, {QStringLiteral("12"), QStringLiteral("12")}},
                                      QString::number(int(view.gap)), {},
                                      [store](const QString &v) { store(QStringLiteral("gap"), qint64(v.toInt())); })};
    if (!tiles) {
        // A missing or unknown style is shown as `overlay`, but nothing is written until a choice
        // is made. In the two tight layouts the stored choice still stands and only the hint
        // changes.
        const QString stored = formText(s.value(QStringLiteral("textStyle")));
        const bool known = stored == u"overlay" || stored == u"below" || stored == u"none";
        const bool tight = view.layout == u"left1right2" || view.layout == u"top1bottom2";
        look << choiceField(e, QStringLiteral("textStyle"), QStringLiteral("格上的字"),
                            {{QStringLiteral("overlay"), QStringLiteral("压在图上")}, {QStringLiteral("below"), QStringLiteral("图下")},
                             {QStringLiteral("none"), QStringLiteral("不写")}},
                            known ? stored : QStringLiteral("overlay"),
                            tight ? QStringLiteral("这种版式格子挤,「图下」按「压在图上」画。") : QString(),
                            [store](const QString &v) { store(QStringLiteral("textStyle"), v); });
    } else {
        look << flagRow(e, QStringLiteral("auto"), QStringLiteral("自动用商品分类"), automatic,
                        [store](bool on) { store(QStringLiteral("auto"), on ? QStringLiteral("categories") : QString()); },
                        QStringLiteral("按商城的一级分类自动排。"));
    }

    QList<EditorSection> sections{{QStringLiteral("版式"), look}};
    // Automatic filling replaces the hand-made cells in the form but doesn't touch `list`, so they
    // are back when it is switched off. The note is kept between draws and therefore refreshed
    // here.
    if (automatic) {
        auto *note = e.keep<AutoCategoriesNote>(QStringLiteral("panel#cubeAuto"), [] { return new AutoCategoriesNote(8, true); });
        note->refresh();
        sections << EditorSection{QStringLiteral("格子"), {note}};
    } else {
        const int count = cubeCellCount(view.layout, double(list.size()));
        QList<QWidget *> cells;
        for (int i = 0; i < count; ++i)
            cubeCellRows(e, list, i, tiles, cells);
        // With a count of 3 and five entries the tip names 2. The surplus entries stay stored and
        // are only left out of the form.
        if (!tiles && list.size() > count) {
            auto *tip = panelTip(QStringLiteral("多出来的 ") + QString::number(list.size() - count) + QStringLiteral(" 格不显示。"));
            tip->setObjectName(QStringLiteral("cubeSurplus"));
            cells << tip;
        }
        if (tiles && count < 8)
            cells << panelAddRow(QStringLiteral("加两格"), [self, list, count]() mutable {
                if (!self)
                    return;
                // The target is two past the places shown, not two past the list. With four places
                // shown and one stored entry, five blanks are appended to reach six; appending
                // just two would leave the list shorter than what is already on view.
                while (list.size() < count + 2)
                    list.append(blankCubeCell());
                self->_bump();
            }, QStringLiteral("cubeAddTwo"));
        sections << EditorSection{QStringLiteral("格子 · ") + QString::number(count), cells};
    }
    QList<QWidget *> title{e._hdrText(QStringLiteral("标题"), QStringLiteral("title"), QStringLiteral("空着就不画标题")),
                           e._hdrText(QStringLiteral("说明"), QStringLiteral("description"), QStringLiteral("标题下面一行小字,空着就不画"))};
    title << e._hdrActionRows();
    sections << EditorSection{QStringLiteral("标题"), title};
    return QList<EditorSection>(sections);
}

// The resolved style picks the extra rows: a button text for `outline`, the hot words for
// `hotwords`, neither for `plate`. Changing the style ends in `_bump`, so these rows are swapped
// at once, while the settings behind a row that is left out stay stored.
QList<EditorSection> goodsSearchForm(ModuleEditor &e)
{
    ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    const QString style = resolveGoodsSearchView(s).style;
    QList<QWidget *> rows{choiceField(e, QStringLiteral("style"), QStringLiteral("样式"),
                                      {{QStringLiteral("plate"), QStringLiteral("浅底圆角")},
                                       {QStringLiteral("outline"), QStringLiteral("描边带按钮")},
                                       {QStringLiteral("hotwords"), QStringLiteral("带热词")}},
                                      style, {}, [self](const QString &v) {
                                          if (!self)
                                              return;
                                          self->settings().insert(QStringLiteral("style"), v);
                                          self->_bump();
                                      }),
                          itemTextField(e, QStringLiteral("t_placeholder"), QStringLiteral("框里的字"),
                                        formText(s.value(QStringLiteral("placeholder"))), QStringLiteral("搜索商品"),
                                        [self](const QString &t) { if (self) self->_set(QStringLiteral("placeholder"), t); })};
    if (style == u"outline")
        rows << itemTextField(e, QStringLiteral("t_buttonText"), QStringLiteral("按钮上的字"), formText(s.value(QStringLiteral("buttonText"))),
                              QStringLiteral("搜索"), [self](const QString &t) { if (self) self->_set(QStringLiteral("buttonText"), t); });
    if (style == u"hotwords") {
        auto *words = e.keep<HotwordsField>(QStringLiteral("panel#hotwords"), [&] { return new HotwordsField(s, formBump(e)); });
        // A kept field may still hold the settings map of an earlier draw, so it is given the
        // current one before it is refreshed.
        words->setObject(s);
        words->refresh();
        rows << words;
    }
    return QList<EditorSection>({{QStringLiteral("搜索框"), rows}});
}

// Ties module numbers to the functions that build their forms. Numbers 11 and 20 share menuForm,
// so a change to it reaches both.
void installItemForms()
{
    setModuleForm(11, menuForm);
    setModuleForm(20, menuForm);
    setModuleForm(12, bannerForm);
    setModuleForm(21, hscrollForm);
    setModuleForm(22, videoGridForm);
    setModuleForm(23, guideNavForm);
    setModuleForm(24, magicCubeForm);
    setModuleForm(25, goodsSearchForm);
}

} // namespace storefront
