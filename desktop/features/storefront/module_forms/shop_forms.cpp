// The forms of the shop modules: goods shelf (200), goods tabs (201), coupons
// (202), parent foods (203) and the notice (26).

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shop_panels.h"
#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/goods/shelf_view.h"
#include "shared/domain/storefront/modules/decor_care.h"
#include "shared/domain/storefront/modules/notice_bar.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace storefront {

namespace {

// Builds the settings forms of five storefront modules, each as an ordered list of titled sections
// returned to the caller. A form first resolves the stored settings into a view, so its controls
// show resolved values, while edits go back into the editor under the raw setting key. Callbacks
// that write straight into the settings call _bump afterwards to report the change. Controls
// obtained through keep are identified by a string key. Where that key contains the shown value, a
// new value makes a new control; where it is fixed, the panel stays and is fed the current data on
// each build.
constexpr int kParentFoodsTitleMax = 16;

// A switch over `key` showing `on`; drawn again only when the shown value moves.
QWidget *switchRow(ModuleEditor &e, const QString &label, const QString &key, bool on, const QString &tip = {})
{
    // The callback lives as long as the switch and may run after the editor is gone. QPointer
    // turns null when the editor is destroyed, so the check inside the callback can stop before
    // touching it. The other callbacks here use the same guard.
    QPointer<ModuleEditor> self(&e);
    // The state is part of the key: showAll turned on gives "switch#showAll#1", turned off
    // "switch#showAll#0". The factory reads `on` and `tip` only when it runs, so without that last
    // part a kept switch would go on showing its old state. The outer lambda may capture by
    // reference because it is used during this call; the inner one outlives it and therefore
    // copies `self` and `key`.
    return e.keep<QWidget>(QStringLiteral("switch#") + key + u'#' + (on ? u'1' : u'0'), [&] {
        QWidget *w = panelSwitch(label,
                                 [self, key](bool v) {
                                     if (!self)
                                         return;
                                     self->settings().insert(key, v);
                                     self->_bump();
                                 },
                                 on, tip);
        // The object name leaves the state out, so a lookup by name finds the switch whether it is
        // on or off.
        w->setObjectName(QStringLiteral("switch-") + key);
        return w;
    });
}

// A choice over `key` that stores the picked text.
QWidget *choiceRow(ModuleEditor &e, const QString &label, const QString &key, const QList<std::pair<QString, QString>> &options,
                   const QString &selected, const QString &tip = {})
{
    QPointer<ModuleEditor> self(&e);
    // What gets stored is the first half of an option pair, such as "two", and not its label.
    // `selected` has to be one of those ids too.
    return choiceField(e, key, label, options, selected, tip, [self, key](const QString &v) {
        if (!self)
            return;
        self->settings().insert(key, v);
        self->_bump();
    });
}

// Shared by the goods shelf and the goods tabs. The key is the same for both values of `inTabs`,
// and the flag is read only when the panel is created, so one editor must keep passing the same
// value.
CommodityShowPanel *showPanel(ModuleEditor &e, bool inTabs)
{
    QPointer<ModuleEditor> self(&e);
    const ojson::Map s = e.settings();
    auto *panel = e.keep<CommodityShowPanel>(QStringLiteral("panel#show"), [&] {
        return new CommodityShowPanel(s, [self] {
            if (self)
                self->_bump();
        }, inTabs);
    });
    // The constructor sees the settings only on the first build. A kept panel needs the current
    // ones handed over on every later build, and before refresh, which would otherwise work from
    // the previous set.
    panel->setSettings(s);
    panel->refresh();
    return panel;
}

} // namespace

// Sections appear in the order they are appended. The layout picker and the colour rows work on
// the settings, while the goods source panel is handed the whole module.
QList<EditorSection> shopForm200(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    const auto shelf = resolveShelfLayout(s);
    const bool classic = shelf.first;
    // A reference into `shelf`, which must therefore stay alive until the end of the function.
    const QString &layout = shelf.second;
    QList<EditorSection> out;

    // The key carries both the layout and the classic flag. With layout "two" it is
    // "thumbs#layout#two#", and in the classic case it ends in "#legacy". Without the suffix,
    // leaving the classic look for a layout of the same name would keep the old picker, along with
    // its tip about the original small cards.
    auto *tiles = e.keep<ThumbPicker>(QStringLiteral("thumbs#layout#") + layout + (classic ? u"#legacy" : u"#"), [&] {
        auto *t = new ThumbPicker({.options = {{QStringLiteral("big"), QStringLiteral("大图")},
                                               {QStringLiteral("two"), QStringLiteral("两列")},
                                               {QStringLiteral("three"), QStringLiteral("三列")},
                                               {QStringLiteral("list"), QStringLiteral("列表")},
                                               {QStringLiteral("scroll"), QStringLiteral("横滑")}},
                                   .selected = layout,
                                   .onChange = [self](const QString &v) {
                                       if (!self)
                                           return;
                                       self->settings().insert(QStringLiteral("layout"), v);
                                       self->_bump();
                                   },
                                   .art = commodityLayoutArt,
                                   .tileWidth = 56,
                                   .tileHeight = 56,
                                   .tip = classic ? QStringLiteral("现在是原来的横滑小卡。") : QString()});
        t->setObjectName(QStringLiteral("shelfLayout"));
        return t;
    });
    out << EditorSection{QStringLiteral("排法"), {tiles}};

    // This key is fixed, so the panel survives edits made elsewhere in the form. That is why the
    // module is set again and the panel refreshed on every build.
    auto *source = e.keep<CommoditySourcePanel>(QStringLiteral("panel#source"), [&] { return new CommoditySourcePanel(e.module(), formBump(e)); });
    source->setModule(e.module());
    source->refresh();
    out << EditorSection{QStringLiteral("取哪些商品"), {source}};
    out << EditorSection{QStringLiteral("显示什么"), {showPanel(e, false)}};
    out << EditorSection{QStringLiteral("标题"),
                         {e._txt(QStringLiteral("标题"), QStringLiteral("title")), e._txt(QStringLiteral("英文标题"), QStringLiteral("enTitle")),
                          e._txt(QStringLiteral("链接文字"), QStringLiteral("linkText")), e._linkRow(QStringLiteral("跳转链接"), s)}};
    QList<QWidget *> colors;
    // Each pair is the visible label and the setting key it edits, and the rows follow this order.
    // Another colour needs only another pair.
    for (const auto &[label, key] : QList<std::pair<QString, QString>>{{QStringLiteral("模块背景"), QStringLiteral("background")},
                                                                       {QStringLiteral("标题色"), QStringLiteral("titleColor")},
                                                                       {QStringLiteral("链接文字色"), QStringLiteral("linkTextColor")},
                                                                       {QStringLiteral("商品卡背景"), QStringLiteral("itemBackground")},
                                                                       {QStringLiteral("标签背景"), QStringLiteral("tagBgColor")},
                                                                       {QStringLiteral("标签文字"), QStringLiteral("tagTextColor")}})
        colors << e._colorField(label, key, s.value(key));
    out << EditorSection{QStringLiteral("颜色"), colors};
    // The two margin fields are offered only while _v2Space() is false; otherwise the form ends
    // with the colours.
    if (!e._v2Space())
        out << EditorSection{QStringLiteral("外观"),
                             {e._numField(QStringLiteral("上边距"), QStringLiteral("vMarginTop"), 24),
                              e._numField(QStringLiteral("下边距"), QStringLiteral("vMarginBottom"), 30)}};
    return out;
}

// Switches, layout choice and limit all show values from the resolved view, so a setting that is
// missing from the map still gets a definite state on screen.
QList<EditorSection> shopForm201(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    const GoodsTabsView view = resolveGoodsTabsView(s);
    QList<EditorSection> out;

    auto *tabs = e.keep<GoodsTabsPanel>(QStringLiteral("panel#tabs"), [&] { return new GoodsTabsPanel(s, formBump(e)); });
    tabs->setObject(s);
    tabs->refresh();
    out << EditorSection{QStringLiteral("Tab"),
                         {tabs, switchRow(e, QStringLiteral("第一个是「全部」"), QStringLiteral("showAll"), view.showAll),
                          switchRow(e, QStringLiteral("吸顶"), QStringLiteral("sticky"), view.sticky, QStringLiteral("Tab 那一行停在页面顶上。"))}};

    // The number is part of the key. Stepping from 6 to 7 stores 7 and bumps; the next build asks
    // for "stepper#limit#7" instead of "stepper#limit#6" and so gets a stepper created with the
    // new value. The stepper is given 1 and 20 as its bounds.
    auto *limit = e.keep<PanelStepper>(QStringLiteral("stepper#limit#") + QString::number(view.limit), [&] {
        auto *st = new PanelStepper(QStringLiteral("每个 Tab 最多几件"), view.limit, 1, 20, QStringLiteral("件"), [self](qint64 v) {
            if (!self)
                return;
            self->settings().insert(QStringLiteral("limit"), v);
            self->_bump();
        });
        st->setObjectName(QStringLiteral("stepper-limit"));
        return st;
    });
    out << EditorSection{QStringLiteral("商品"),
                         {choiceRow(e, QStringLiteral("排法"), QStringLiteral("layout"),
                                    {{QStringLiteral("two"), QStringLiteral("两列")}, {QStringLiteral("list"), QStringLiteral("列表")}},
                                    view.layout),
                          limit}};
    out << EditorSection{QStringLiteral("显示什么"), {showPanel(e, true)}};
    out << EditorSection{QStringLiteral("标题"),
                         QList<QWidget *>{e._hdrText(QStringLiteral("标题"), QStringLiteral("title"), QStringLiteral("空着就不画标题"))}
                             + e._hdrActionRows()};
    return out;
}

// The view is resolved from two places: the settings, and the coupon entries under the module's
// "list" key.
QList<EditorSection> shopForm202(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    const CouponsView view = resolveCouponsView(s, e.module().value(QStringLiteral("list")));
    QList<EditorSection> out;

    auto *coupons = e.keep<CouponsPanel>(QStringLiteral("panel#coupons"), [&] { return new CouponsPanel(e.module(), formBump(e)); });
    coupons->setModule(e.module());
    coupons->refresh();
    // The tip follows the resolved mode: "pick" explains the limit of 1–6 coupons and their order,
    // any other value the automatic list. The coupons panel is placed below the choice in both
    // modes.
    out << EditorSection{QStringLiteral("放哪些券"),
                         {choiceRow(e, QString(), QStringLiteral("mode"),
                                    {{QStringLiteral("auto"), QStringLiteral("本店现在能领的")}, {QStringLiteral("pick"), QStringLiteral("自己挑")}},
                                    view.mode,
                                    view.mode == u"pick" ? QStringLiteral("挑 1–6 张,按挑的顺序排")
                                                         : QStringLiteral("买家能领的券自动列出来;停发、领完、过期的不出")),
                          coupons}};
    out << EditorSection{QStringLiteral("排法"),
                         {choiceRow(e, QString(), QStringLiteral("layout"),
                                    {{QStringLiteral("row"), QStringLiteral("横排,可以滑")}, {QStringLiteral("list"), QStringLiteral("一行一张")}},
                                    view.layout)}};
    // The text shown is the title of the resolved header, and edits go through _setHdr rather than
    // into the settings map directly.
    QWidget *title = itemTextField(e, QStringLiteral("hdr#title"), QStringLiteral("标题"), view.header.title,
                                   QStringLiteral("空着就不画标题"), [self](const QString &t) {
                                       if (self)
                                           self->_setHdr(QStringLiteral("title"), t);
                                   });
    out << EditorSection{QStringLiteral("标题"), QList<QWidget *>{title} + e._hdrActionRows()};
    return out;
}

QList<EditorSection> shopForm203(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    const ParentFoodsView view = resolveParentFoodsView(s);
    QList<EditorSection> out;

    // This row shows fixed text and holds no state, so it is built anew on each call instead of
    // going through keep. It has no parent when it leaves here; the icon and the tip become its
    // children through the layout.
    auto *who = new QWidget;
    auto *lay = new QHBoxLayout(who);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    auto *icon = Glyphs::label(Glyph::lock, 13, AT::textDim);
    icon->setContentsMargins(0, 2, 0, 0);
    // Top alignment keeps the lock beside the first line when the text wraps over several lines;
    // the default would centre it against the whole block.
    lay->addWidget(icon, 0, Qt::AlignTop);
    auto *tip = panelTip(QStringLiteral("只有本店家长看得到 · 只有从你这里接走猫的家长打开才看得到:列他家每只猫口粮本里本店有卖的口粮,点「再来一包」直接下单。别人打开,这一块不出现。"));
    tip->setWordWrap(true);
    // The stretch of 1 gives the text all the width the icon leaves, and the wrapping adapts to
    // that width.
    lay->addWidget(tip, 1);
    out << EditorSection{QStringLiteral("谁看得到"), {who}};

    QWidget *title = itemTextField(e, QStringLiteral("t_title"), QStringLiteral("标题"), view.title, QStringLiteral("不写就不显示标题"),
                                   [self](const QString &t) {
                                       // Trimming comes before cutting, so outer spaces do not use
                                       // up the limit: three leading spaces and 16 characters keep
                                       // all 16, while cutting first would lose the last three.
                                       // Counting code points rather than UTF-16 units means an
                                       // emoji stored as a surrogate pair is never split in half.
                                       if (self)
                                           self->_set(QStringLiteral("title"), text::leftCodePoints(text::trim(t), kParentFoodsTitleMax));
                                   });
    // The 16 in this tip is plain text and has to be changed together with kParentFoodsTitleMax.
    out << EditorSection{QStringLiteral("标题"), {title, panelTip(QStringLiteral("没改过是「你家的猫在吃」,最多 16 个字。"))}};
    out << EditorSection{QStringLiteral("排法"),
                         {choiceRow(e, QString(), QStringLiteral("layout"),
                                    {{QStringLiteral("card"), QStringLiteral("一只猫一张卡")}, {QStringLiteral("row"), QStringLiteral("横排,可以滑")}},
                                    view.layout)}};
    out << EditorSection{QStringLiteral("吃完日期"),
                         {switchRow(e, QStringLiteral("显示「约 X 月 X 日吃完」"), QStringLiteral("showRunOut"), view.showRunOut,
                                    QStringLiteral("按家长的喂法和开包那天算;算不出来的不写。"))}};
    return out;
}

// The view is resolved from the module itself and its "list" entries, whereas the three choices
// below write their keys into the settings.
QList<EditorSection> noticeForm26(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    const NoticeView view = resolveNoticeView(e.module(), e.module().value(QStringLiteral("list")));
    QList<EditorSection> out;

    auto *items = e.keep<NoticeItemsPanel>(QStringLiteral("panel#notice"), [&] {
        // Lets the panel get a link row for a single notice: the row is handed that notice's own
        // map, not the module settings. Once the editor is gone the result is null, so the panel
        // has to cope with getting no widget.
        return new NoticeItemsPanel(e.module(), formBump(e), [self](ojson::Map item) -> QWidget * {
            return self ? self->_linkRow(QStringLiteral("点了去哪"), item) : nullptr;
        });
    });
    items->setModule(e.module());
    items->refresh();
    out << EditorSection{QStringLiteral("公告"), {items}};
    // Of the three choices, only the display mode has a tip that changes with its value: "block"
    // describes one paragraph per notice, anything else the notices taking turns.
    out << EditorSection{
        QStringLiteral("样子"),
        {choiceRow(e, QStringLiteral("怎么显示"), QStringLiteral("mode"),
                   {{QStringLiteral("scroll"), QStringLiteral("一行滚动")}, {QStringLiteral("block"), QStringLiteral("整段显示")}}, view.mode,
                   view.mode == u"block" ? QStringLiteral("每条一段,字多了折行") : QStringLiteral("多条轮流出")),
         choiceRow(e, QStringLiteral("底色"), QStringLiteral("tone"),
                   {{QStringLiteral("auto"), QStringLiteral("跟页面风格")}, {QStringLiteral("plate"), QStringLiteral("浅底")},
                    {QStringLiteral("ink"), QStringLiteral("墨底")}},
                   view.tone, QStringLiteral("跟页面风格:纸白页面是浅底,墨夜页面是墨底。")),
         choiceRow(e, QStringLiteral("前面的图标"), QStringLiteral("icon"),
                   {{QStringLiteral("bell"), QStringLiteral("放")}, {QStringLiteral("none"), QStringLiteral("不放")}}, view.icon)}};
    return out;
}

} // namespace storefront
